#pragma once
// An integer grid over a float area: a window of cells with a toroidal ring
// index (cells that scroll out are reused by cells that scroll in), the
// cells a float rectangle covers, and the difference between two cell
// rectangles.

#include "Engine/Services/Polygon/AreaRect.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

struct GridCell {
    int32_t x, y;
    bool operator==(const GridCell&) const = default;
};

// Cells x0 <= x < x1, y0 <= y < y1; empty when either end is not above its
// start.
struct GridCellRect {
    int32_t x0, y0, x1, y1;
    bool operator==(const GridCellRect&) const = default;
};

struct GridCellArea {
    float size;
    GridCellRect rect;
};

struct GridWindow {
    float size;
    GridCellRect rect;
    uint32_t width, height;  // of the ring, in cells
    uint32_t totals[2];
};

// The window over the area, each bound divided by the cell size and rounded
// to the nearest integer, totals zeroed. Refuses (asserts, answers false and
// leaves an empty window whose cells all index 0) zero ring dimensions, a
// ring of more than 2^32 cells, and a cell size that is not positive and
// finite.
bool GridWindowInit(GridWindow* window, const AreaRect& area, uint32_t width, uint32_t height, float size);
// The cell's square, offset by base.
AreaRect GridWindowCellRect(const GridWindow& window, const GridCell& cell, const Vec2& base);
// (x - x0) mod width + width * ((y - y0) mod height), with non-negative
// remainders for cells left of or below the window.
uint32_t GridWindowCellIndex(const GridWindow& window, const GridCell& cell);
void GridWindowAddTotals(GridWindow* window, uint32_t a, uint32_t b);

// The cells the area's bounds fall in (each bound divided by the cell size
// and rounded down), within the record's rectangle; empty for a cell size
// that is not positive.
GridCellRect GridCellsOfRect(const GridCellArea& cells, const AreaRect& area);

// Appends the cells of a outside b to listA and those of b outside a to
// listB: the column band left and right of the overlap (every row), then
// the row band below and above it (the overlap's columns); all cells when
// the two do not overlap. Row by row, by increasing x within a row.
void GridRectDiff(const GridCellRect& a, const GridCellRect& b, TFArray<GridCell>* listA, TFArray<GridCell>* listB);
