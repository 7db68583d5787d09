/*
 * Turns screen space, entry counts and a scroll value into the shape of the doll grid and the
 * places of its dolls, keeping no state between calls. The entry count and the rows give the
 * entries per row, which paging and placement both take from CharAppearanceDollPerRow so that they
 * agree on where a row ends. The scroll value counts columns: its whole part picks the first
 * column shown, and its fraction shifts and fades the dolls during a glide.
 */
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollLayout.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

// How many of the space's units a doll fits, capped by the content.
uint32_t DollLayoutFit(float space, float dollExtent, int32_t maximum) {
    const uint32_t cap = maximum > 0 ? uint32_t(maximum) : 1;
    // Written as a negation so that a NaN extent is caught along with zero and negative ones
    // before the division.
    if (!(dollExtent > 0) || dollExtent > space)
        return 1;
    const float fit = std::floor(space / dollExtent);
    // The ratio is limited to 4096 while still a float, because converting a float too large for
    // uint32_t is undefined. With 450 of space and dolls of 128, 3.51 floors to 3.
    return std::max(1u, std::min(uint32_t(std::min(fit, 4096.0f)), cap));
}

// The opacity, enabled and live state of a column slot: the leaving one
// shows (1 - f)^3, the incoming one f^3, those between in full.
void DollLayoutFade(uint32_t slot, uint32_t columns, float fraction, CharAppearanceDollSlot* out) {
    if (slot > 0 && slot < columns) {
        out->opacity = 1;
        out->enabled = out->live = true;
        return;
    }
    if (slot == 0) {
        const float staying = 1 - fraction;
        out->opacity = staying * staying * staying;
        // The leaving column is judged by its linear share, the incoming one by its cubed opacity.
        // So a leaving doll at opacity 0.857 (share 0.95) is enabled, while an incoming one at the
        // same opacity is not.
        out->enabled = staying > 0.9f;
        out->live = staying > 0.5f;
        return;
    }
    out->opacity = fraction * fraction * fraction;
    out->enabled = out->opacity > 0.9f;
    out->live = out->opacity > 0.5f;
}

}  // namespace

uint32_t CharAppearanceDollKindOf(uint32_t adjustmentType) {
    return adjustmentType == CHAR_APPEARANCE_ADJUST_BODY_TYPE || adjustmentType == CHAR_APPEARANCE_ADJUST_SKIN_PATTERN
               ? CHAR_APPEARANCE_DOLL_BODY
               : CHAR_APPEARANCE_DOLL_HEAD;
}

Vec2 CharAppearanceDollSize(uint32_t kind) {
    return kind == CHAR_APPEARANCE_DOLL_BODY ? CHAR_APPEARANCE_DOLL_BODY_SIZE : CHAR_APPEARANCE_DOLL_HEAD_SIZE;
}

std::vector<CharAppearanceDollEntry> CharAppearanceDollExpandItems(const std::vector<uint32_t>& variationCounts) {
    std::vector<CharAppearanceDollEntry> entries;
    for (size_t item = 0; item < variationCounts.size(); ++item) {
        ASSERTMSG(variationCounts[item], "variationCount");
        const uint32_t count = std::max(variationCounts[item], 1u);
        // Both numbers are stored in a byte, so entries stay distinct only up to 256 items and 256
        // variations each.
        for (uint32_t variation = 0; variation < count; ++variation)
            entries.push_back({uint8_t(item), uint8_t(variation)});
    }
    return entries;
}

std::vector<uint32_t> CharAppearanceDollTokenOrder(uint32_t count, uint32_t rows) {
    std::vector<uint32_t> order(count);
    if (!count)
        return order;
    const uint32_t columns = (count + std::max(rows, 1u) - 1) / std::max(rows, 1u);
    // The rows the row-major grid fills, and the columns that reach the
    // last of them; the others hold one token less.
    const uint32_t filledRows = (count + columns - 1) / columns;
    // For 10 tokens over 3 rows there are 4 columns, 3 filled rows and 10 - 2 * 4 = 2 full
    // columns. Grid position 6 is row 1, column 2, past the full ones, so it shows token 2 * 3 + 0
    // * 2 + 1 = 7.
    const uint32_t fullColumns = count - (filledRows - 1) * columns;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t row = k / columns;
        const uint32_t column = k % columns;
        order[k] = column < fullColumns
                       ? column * filledRows + row
                       : fullColumns * filledRows + (column - fullColumns) * (filledRows - 1) + row;
    }
    return order;
}

uint32_t CharAppearanceDollVisibleColumns(float spaceRight, float dollWidth, int32_t maxColumns) {
    const float width =
        spaceRight - (2 * CHAR_APPEARANCE_DOLL_SIDE_MARGIN + dollWidth + CHAR_APPEARANCE_DOLL_ARROW_MARGIN);
    return DollLayoutFit(width, dollWidth, maxColumns);
}

uint32_t CharAppearanceDollVisibleRows(float spaceBelow, float dollHeight, int32_t maxRows) {
    return DollLayoutFit(spaceBelow - 2 * CHAR_APPEARANCE_DOLL_VERTICAL_MARGIN, dollHeight, maxRows);
}

// Adds the same margins and spare doll width that CharAppearanceDollVisibleColumns takes off, so
// the two must change together: one column of 128 needs 128 + 148 + 30 = 306, exactly the space in
// which one column fits.
Vec2 CharAppearanceDollNativeSize(Vec2 dollSize, uint32_t columns, uint32_t rows) {
    return {dollSize.x + (float(columns) * dollSize.x + CHAR_APPEARANCE_DOLL_ARROW_MARGIN) +
                2 * CHAR_APPEARANCE_DOLL_SIDE_MARGIN,
            float(rows) * dollSize.y + 2 * CHAR_APPEARANCE_DOLL_VERTICAL_MARGIN};
}

uint32_t CharAppearanceDollPerRow(uint32_t entries, uint32_t rows) {
    return rows ? (entries + rows - 1) / rows : 0;
}

float CharAppearanceDollPageTarget(float target, bool right, uint32_t entries, uint32_t columns, uint32_t rows) {
    const uint32_t perRow = CharAppearanceDollPerRow(entries, rows);
    // The comparison keeps the unsigned subtraction from wrapping when a row has fewer entries
    // than the grid has columns.
    const float last = perRow > columns ? float(perRow - columns) : 0.0f;
    const float moved = right ? target + float(columns) : target - float(columns);
    return std::clamp(moved, 0.0f, last);
}

std::vector<CharAppearanceDollSlot> CharAppearanceDollSlots(uint32_t entries, uint32_t columns, uint32_t rows,
                                                            float scroll, Vec2 dollSize, float leftArrowWidth,
                                                            float gridHeight) {
    std::vector<CharAppearanceDollSlot> slots;
    const uint32_t perRow = CharAppearanceDollPerRow(entries, rows);
    if (!columns || !rows || !perRow || !(scroll >= 0))
        return slots;
    const float first = std::floor(scroll);
    const float fraction = scroll - first;
    // Limited to perRow before the conversion; a scroll past the end then gives the inner loop
    // nothing to do, and the list comes back empty.
    const uint32_t start = uint32_t(std::min(first, float(perRow)));
    const float x0 = leftArrowWidth + CHAR_APPEARANCE_DOLL_ARROW_GAP;
    for (uint32_t row = 0; row < rows; ++row) {
        // One slot more than the visible columns is walked, for the doll coming in on the right.
        // On the last page the row ends first and that slot is left out.
        for (uint32_t slot = 0; slot <= columns && start + slot < perRow; ++slot) {
            const uint32_t entry = row * perRow + start + slot;
            // Entry numbers only grow from here, through this row and the later ones, so the first
            // one past the end finishes the whole grid.
            if (entry >= entries)
                return slots;
            CharAppearanceDollSlot placed = {entry, {}, 0, false, false};
            // Row 0 has the largest y: in a grid 306 high with dolls of 128, row 0 stands at 153
            // and row 1 at 25.
            placed.position = {x0 + dollSize.x * (float(slot) - fraction) + CHAR_APPEARANCE_DOLL_SIDE_MARGIN,
                               gridHeight - dollSize.y * float(row + 1) - CHAR_APPEARANCE_DOLL_VERTICAL_MARGIN};
            DollLayoutFade(slot, columns, fraction, &placed);
            slots.push_back(placed);
        }
    }
    return slots;
}

}  // namespace Ui
