/*
 * Computes the layout and art choices of the dye widgets from constant tables and plain
 * arithmetic, with no state kept between calls. Rectangles have y pointing up, so rows that read
 * from the top are measured down from the height or from y1.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArrange.h"

#include <algorithm>

namespace Ui::Dye {

namespace {

constexpr std::array<uint32_t, 8> kDyeHueTitles = {46559, 46859, 46868, 48870, 47457, 47138, 46203, 47429};
constexpr std::array<uint32_t, 3> kDyeMaterialTitles = {49421, 47981, 47636};
constexpr std::array<uint32_t, 16> kDyeSetTitles = {47167, 48176, 48380, 48004, 46465, 47768, 47945, 46313,
                                                    46486, 48423, 48195, 48030, 49173, 47487, 47722, 49072};

// Indexed by sort order. The spans only view the arrays above, whose static lifetime keeps them
// valid.
constexpr std::array<SortOrderInfo, DYE_SORT_ORDERS> kDyeSortOrders = {{
    {48679, kDyeHueTitles},
    {47273, kDyeMaterialTitles},
    {49190, kDyeSetTitles},
}};

constexpr float DYE_GRID_INSET = 1;
// Keeps rounding from making a square patch wide: 32.005 by 32 still counts as square.
constexpr float DYE_PATCH_WIDE_SLACK = 0.01f;
constexpr float DYE_PATCH_SMALL_WIDTH = 32;

FrameRect DyeRectAt(float x, float y, Vec2 size) {
    return {x, y, x + size.x, y + size.y};
}

}  // namespace

const SortOrderInfo* DyeSortOrder(uint32_t sortOrder) {
    return sortOrder < kDyeSortOrders.size() ? &kDyeSortOrders[sortOrder] : nullptr;
}

uint32_t DyeSortCategory(uint32_t sortKey, uint32_t categoryCount) {
    // Without this, categoryCount - 1 would wrap round to the largest value.
    if (!categoryCount)
        return 0;
    return std::min(sortKey / DYE_SORT_KEYS_PER_CATEGORY, categoryCount - 1);
}

FrameRect DyeGridItemRect(uint32_t index, float gridHeight) {
    const float x = DYE_GRID_INSET + DYE_GRID_PITCH * float(index % DYE_GRID_COLUMNS);
    // Index 13 in a height of 45 is column 3, row 1: x = 1 + 66 = 67 and top = 45 - 1 - 22 = 22,
    // giving {67, 1, 88, 22}.
    const float top = gridHeight - DYE_GRID_INSET - DYE_GRID_PITCH * float(index / DYE_GRID_COLUMNS);
    return {x, top - DYE_GRID_ITEM, x + DYE_GRID_ITEM, top};
}

Vec2 DyeGridSize(uint32_t itemCount) {
    const uint32_t rows = (itemCount + DYE_GRID_COLUMNS - 1) / DYE_GRID_COLUMNS;
    // A single row is only as wide as its items: 7 give 155 by 23, 25 give three full-width rows
    // of 221 by 67, and none give 1 by 1.
    const uint32_t columns = rows == 1 ? itemCount : (rows ? DYE_GRID_COLUMNS : 0);
    return {DYE_GRID_PITCH * float(columns) + DYE_GRID_INSET, DYE_GRID_PITCH * float(rows) + DYE_GRID_INSET};
}

TrayPlacement DyeTrayPlacePatches(uint32_t patchCount, const FrameRect& r) {
    const float w = r.x1 - r.x0;
    const float h = r.y1 - r.y0;
    // Leaves one unit between the halves: a height of 55 gives 27 + 1 + 27.
    const float half = (h - 1) / 2;
    const Vec2 q = {(w - 1) / 2, (h - 1) / 2};
    const Vec2 wide = {w, half};
    TrayPlacement placement;
    switch (patchCount) {
    case 1: placement.rects[0] = r; break;
    case 2:
        placement.rects[0] = DyeRectAt(r.x0, r.y1 - half, wide);
        placement.rects[1] = DyeRectAt(r.x0, r.y0, wide);
        break;
    case 3:
        placement.rects[0] = DyeRectAt(r.x0, r.y1 - half, wide);
        placement.rects[1] = DyeRectAt(r.x0, r.y0, q);
        placement.rects[2] = DyeRectAt(r.x1 - q.x, r.y0, q);
        break;
    case 4:
        placement.rects[0] = DyeRectAt(r.x0, r.y1 - q.y, q);
        placement.rects[1] = DyeRectAt(r.x1 - q.x, r.y1 - q.y, q);
        placement.rects[2] = DyeRectAt(r.x0, r.y0, q);
        placement.rects[3] = DyeRectAt(r.x1 - q.x, r.y0, q);
        break;
    default: return placement;
    }
    placement.count = patchCount;
    return placement;
}

PatchArt DyePatchArt(Vec2 size) {
    if (size.x - size.y > DYE_PATCH_WIDE_SLACK)
        return {DYE_ART_PATCH_WIDE, {64, 32}, 2};
    if (size.x < DYE_PATCH_SMALL_WIDTH)
        return {DYE_ART_PATCH_SMALL, {32, 32}, 1};
    return {DYE_ART_PATCH_LARGE, {64, 64}, 1};
}

uint32_t DyePatchQuarterTurns(uint32_t orientations, uint32_t colorSlot, uint32_t equipSlot) {
    if (!orientations)
        return 0;
    // Slots 1 and 2 with two orientations: 1 XOR 2 is 3, shifted 1, and 2 * (1 % 2) is 2 quarter
    // turns. With one orientation the remainder is 0, so nothing turns.
    const uint32_t bits = ((colorSlot ^ equipSlot) >> 1) & 3;
    return orientations * (bits % orientations);
}

}  // namespace Ui::Dye
