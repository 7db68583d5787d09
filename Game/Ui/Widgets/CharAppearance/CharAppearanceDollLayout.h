#pragma once
// The arithmetic of the appearance doll grid: the entries an option offers,
// the display order of face and hair tokens, how many columns and rows fit
// the screen, the grid's natural size, paging, and where each doll stands
// while the grid glides between pages. Pure functions; the frames are in
// CharAppearanceDollButtons.h.

#include "Core/Basics/Math.h"

#include <cstdint>
#include <vector>

namespace Ui {

// One doll's candidate: the value written to the option's appearance byte
// and the variation written to its variation byte.
struct CharAppearanceDollEntry {
    uint8_t value;
    uint8_t variation;
    bool operator==(const CharAppearanceDollEntry&) const = default;
};

// Doll kinds: a full body for body type and skin pattern, else a head.
enum : uint32_t {
    CHAR_APPEARANCE_DOLL_BODY = 0,
    CHAR_APPEARANCE_DOLL_HEAD = 1,
};

// Adjustment types the grid offers entries for.
enum : uint32_t {
    CHAR_APPEARANCE_ADJUST_BEARD = 0,
    CHAR_APPEARANCE_ADJUST_BODY_TYPE = 1,
    CHAR_APPEARANCE_ADJUST_EARS = 3,
    CHAR_APPEARANCE_ADJUST_FACE = 5,
    CHAR_APPEARANCE_ADJUST_HAIR_STYLE = 8,
    CHAR_APPEARANCE_ADJUST_SKIN_PATTERN = 26,
};

inline constexpr Vec2 CHAR_APPEARANCE_DOLL_HEAD_SIZE = {128, 128};
inline constexpr Vec2 CHAR_APPEARANCE_DOLL_BODY_SIZE = {128, 180};
inline constexpr Vec2 CHAR_APPEARANCE_DOLL_ARROW_SIZE = {64, 128};
// Margins of the grid: 15 beside the dolls, 20 for the arrows' overlap, 25
// above and below, 10 between the left arrow and the first column.
inline constexpr float CHAR_APPEARANCE_DOLL_SIDE_MARGIN = 15;
inline constexpr float CHAR_APPEARANCE_DOLL_ARROW_MARGIN = 20;
inline constexpr float CHAR_APPEARANCE_DOLL_VERTICAL_MARGIN = 25;
inline constexpr float CHAR_APPEARANCE_DOLL_ARROW_GAP = 10;

uint32_t CharAppearanceDollKindOf(uint32_t adjustmentType);
Vec2 CharAppearanceDollSize(uint32_t kind);

// Each item's variations in order: item i gives entries (i, 0) .. (i,
// count - 1). A count of 0 is asserted and gives one entry.
std::vector<CharAppearanceDollEntry> CharAppearanceDollExpandItems(const std::vector<uint32_t>& variationCounts);

// The display order of count sorted tokens over rows rows: element k (grid
// position k, row-major over the columns the tokens need) is the sorted
// token it shows, so that the sorted list reads top to bottom, then left
// to right. Every index is below count.
std::vector<uint32_t> CharAppearanceDollTokenOrder(uint32_t count, uint32_t rows);

// How many columns (rows) fit between the grid's left edge (top edge) and
// the screen's far side, at least 1, at most the content's maximum (a
// maximum below 1 counts as 1). spaceRight: the screen width less the
// grid's left edge; spaceBelow: the grid's top above the screen's bottom.
uint32_t CharAppearanceDollVisibleColumns(float spaceRight, float dollWidth, int32_t maxColumns);
uint32_t CharAppearanceDollVisibleRows(float spaceBelow, float dollHeight, int32_t maxRows);
Vec2 CharAppearanceDollNativeSize(Vec2 dollSize, uint32_t columns, uint32_t rows);

// Entries per row: ceil(entries / rows) (0 without rows).
uint32_t CharAppearanceDollPerRow(uint32_t entries, uint32_t rows);
// The scroll target after an arrow: a page (the visible columns) right or
// left, kept within 0 and the last page's start.
float CharAppearanceDollPageTarget(float target, bool right, uint32_t entries, uint32_t columns, uint32_t rows);

// Where one doll stands while the grid shows the scroll value.
struct CharAppearanceDollSlot {
    uint32_t entry;
    Vec2 position;  // bottom-left corner in the grid
    float opacity;
    bool enabled;
    bool live;
};
// The dolls shown at scroll value scroll: per row the columns from
// floor(scroll), the first fading out and one more fading in as the
// fraction grows. Dolls not listed are transparent and not live.
std::vector<CharAppearanceDollSlot> CharAppearanceDollSlots(uint32_t entries, uint32_t columns, uint32_t rows,
                                                            float scroll, Vec2 dollSize, float leftArrowWidth,
                                                            float gridHeight);

}  // namespace Ui
