/*
 * Maps float areas to integer cells, maps cells to slots of a fixed-size ring, and lists the cells
 * by which two rectangles differ. GridWindowInit fills the window that the cell square and index
 * functions read; both measure a cell from the window's lower corner. GridRectDiff needs no window
 * and appends to lists the caller owns, leaving earlier entries in place.
 */
#include "Engine/Services/Polygon/GridWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// The non-negative remainder of (value - origin) by a positive modulus.
uint32_t GridWrap(int32_t value, int32_t origin, uint32_t modulus) {
    // Taken in 64 bits because INT32_MIN minus a positive origin does not fit in 32.
    const int64_t offset = int64_t(value) - int64_t(origin);
    // The remainder takes the sign of the offset: -1 by 4 gives -1 here, and the line below turns
    // it into 3.
    const int64_t remainder = offset % int64_t(modulus);
    return uint32_t(remainder < 0 ? remainder + int64_t(modulus) : remainder);
}

GridCellRect GridIntersect(const GridCellRect& a, const GridCellRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool GridIsEmpty(const GridCellRect& rect) {
    return rect.x1 <= rect.x0 || rect.y1 <= rect.y0;
}

void GridAddRow(int32_t y, int32_t x0, int32_t x1, TFArray<GridCell>* list) {
    for (int32_t x = x0; x < x1; ++x)
        list->Add({x, y});
}

// The cells of rect outside its overlap (not empty) with the other.
void GridAddOutside(const GridCellRect& rect, const GridCellRect& overlap, TFArray<GridCell>* list) {
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        GridAddRow(y, rect.x0, overlap.x0, list);
        GridAddRow(y, overlap.x1, rect.x1, list);
    }
    // The side bands above already hold the corner cells, so these rows keep to the overlap's
    // columns; starting at rect.x0 would list the corners twice.
    for (int32_t y = rect.y0; y < overlap.y0; ++y)
        GridAddRow(y, overlap.x0, overlap.x1, list);
    for (int32_t y = overlap.y1; y < rect.y1; ++y)
        GridAddRow(y, overlap.x0, overlap.x1, list);
}

void GridAddAll(const GridCellRect& rect, TFArray<GridCell>* list) {
    for (int32_t y = rect.y0; y < rect.y1; ++y)
        GridAddRow(y, rect.x0, rect.x1, list);
}

}  // namespace

bool GridWindowInit(GridWindow* window, const AreaRect& area, uint32_t width, uint32_t height, float size) {
    *window = {};
    // Widened before multiplying: in 32 bits 65536 * 65537 would wrap to 65536 and pass.
    const bool ringFits = width && height && uint64_t(width) * height <= UINT32_MAX;
    ASSERT(ringFits);
    // NaN fails the first comparison, infinity the second test.
    const bool sizeValid = size > 0 && std::isfinite(size);
    ASSERT(sizeValid);
    if (!ringFits || !sizeValid)
        return false;
    window->size = size;
    window->rect = {MathRoundToInt(area.x0 / size), MathRoundToInt(area.y0 / size), MathRoundToInt(area.x1 / size),
                    MathRoundToInt(area.y1 / size)};
    window->width = width;
    window->height = height;
    return true;
}

AreaRect GridWindowCellRect(const GridWindow& window, const GridCell& cell, const Vec2& base) {
    const float x0 = float(int64_t(cell.x) - window.rect.x0) * window.size + base.x;
    const float y0 = float(int64_t(cell.y) - window.rect.y0) * window.size + base.y;
    return {x0, y0, x0 + window.size, y0 + window.size};
}

uint32_t GridWindowCellIndex(const GridWindow& window, const GridCell& cell) {
    if (!window.width || !window.height)
        return 0;
    return GridWrap(cell.x, window.rect.x0, window.width) +
           window.width * GridWrap(cell.y, window.rect.y0, window.height);
}

void GridWindowAddTotals(GridWindow* window, uint32_t a, uint32_t b) {
    window->totals[0] += a;
    window->totals[1] += b;
}

GridCellRect GridCellsOfRect(const GridCellArea& cells, const AreaRect& area) {
    // Written as a negation so that a NaN size also takes this branch.
    if (!(cells.size > 0))
        return {cells.rect.x0, cells.rect.y0, cells.rect.x0, cells.rect.y0};
    const GridCellRect covered = {MathFloorToInt(area.x0 / cells.size), MathFloorToInt(area.y0 / cells.size),
                                  MathFloorToInt(area.x1 / cells.size), MathFloorToInt(area.y1 / cells.size)};
    return GridIntersect(covered, cells.rect);
}

void GridRectDiff(const GridCellRect& a, const GridCellRect& b, TFArray<GridCell>* listA, TFArray<GridCell>* listB) {
    const GridCellRect overlap = GridIntersect(a, b);
    // Must come before the band loops, which rely on the overlap lying inside both rectangles. For
    // {0,0,2,1} and {5,5,6,7} the overlap is {5,5,2,1}, and the left band would run from 0 to 5,
    // past the rectangle's end at 2.
    if (GridIsEmpty(overlap)) {
        GridAddAll(a, listA);
        GridAddAll(b, listB);
        return;
    }
    GridAddOutside(a, overlap, listA);
    GridAddOutside(b, overlap, listB);
}
