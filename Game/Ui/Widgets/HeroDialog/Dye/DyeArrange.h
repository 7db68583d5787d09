#pragma once
// The arithmetic of the dye widgets: the sort orders' names and category
// titles, a dye's category, the swatch grid of a category, the patches of a
// dye slot tray and the art and turn of a patch. No frames here.

#include "Engine/Frame/FrameCore.h"

#include <array>
#include <cstdint>
#include <span>

namespace Ui::Dye {

// One sort order of the dye list: the text of its name and the title
// texts of its categories, in category order.
struct SortOrderInfo {
    uint32_t nameText;
    std::span<const uint32_t> categoryTitles;
};

inline constexpr uint32_t DYE_SORT_ORDERS = 3;
// A dye's sort key per category: the category is the key divided by it.
inline constexpr uint32_t DYE_SORT_KEYS_PER_CATEGORY = 1000;

// Null for an order past the table.
const SortOrderInfo* DyeSortOrder(uint32_t sortOrder);
// The category of a sort key among categoryCount categories: the key's
// thousands, the last category for a key beyond it. 0 without categories.
uint32_t DyeSortCategory(uint32_t sortKey, uint32_t categoryCount);

// The swatch grid of a category: 21 x 21 items, 1 apart, rows of 10 from
// the top-left corner inset 1.
inline constexpr uint32_t DYE_GRID_COLUMNS = 10;
inline constexpr float DYE_GRID_ITEM = 21;
inline constexpr float DYE_GRID_PITCH = 22;
// The item's rectangle in a grid of the height (y up).
FrameRect DyeGridItemRect(uint32_t index, float gridHeight);
Vec2 DyeGridSize(uint32_t itemCount);

// A tray's patches (0..4) in its rectangle inset by 1: the lower-left
// corners and sizes; a count past 4 places none.
inline constexpr uint32_t DYE_TRAY_MAX_PATCHES = 4;
struct TrayPlacement {
    uint32_t count = 0;
    std::array<FrameRect, DYE_TRAY_MAX_PATCHES> rects{};
};
TrayPlacement DyeTrayPlacePatches(uint32_t patchCount, const FrameRect& inner);

// The patch art by the patch's shape: a wide patch takes the wide art with
// two orientations, a small one the small art, else the large art.
enum : uint32_t {
    DYE_ART_PATCH_LARGE = 156885,
    DYE_ART_PATCH_SMALL = 156886,
    DYE_ART_PATCH_WIDE = 156887,
};
struct PatchArt {
    uint32_t fileId;
    Vec2 artSize;
    uint32_t orientations;
};
PatchArt DyePatchArt(Vec2 patchSize);
// The quarter turns of a patch's texture: the orientations times the
// parity chosen by bit 1 of the channel XOR the equipment slot.
uint32_t DyePatchQuarterTurns(uint32_t orientations, uint32_t colorSlot, uint32_t equipSlot);

}  // namespace Ui::Dye
