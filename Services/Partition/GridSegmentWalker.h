#pragma once
// Walks a 2-D segment through a regular grid of cells over a world
// rectangle, cell by cell in the order the segment crosses them. Rows count
// down from the rectangle's top edge (largest y). When the segment passes
// exactly through a cell corner, the row changes first.
//
//     walker.Init(rect, columns, rows);
//     for (bool ok = walker.Begin(from, to); ok; ok = walker.Step())
//         Visit(walker.GetColumn(), walker.GetRow());

#include "Core/Basics/Math.h"

#include <cstdint>

// An edge of the current cell: a start point and the vector along it.
struct GridSegmentEdge {
    Vec2 start;
    Vec2 vector;
};

struct GridSegmentRect {
    float x0, y0, x1, y1;
    bool operator==(const GridSegmentRect&) const = default;
};

class GridSegmentWalker {
public:
    // Clears the restriction.
    void Init(const GridSegmentRect& rect, uint32_t columns, uint32_t rows);
    // Limits the walk to columns col0 to col1 - 1 and rows row0 to row1 - 1.
    void Restrict(uint32_t col0, uint32_t row0, uint32_t col1, uint32_t row1);

    // True when the segment has a first cell: the one it starts in, or the
    // one where it enters the grid.
    bool Begin(const Vec2& from, const Vec2& to);
    // True when the walk moved into the next cell and that cell lies in the
    // grid (and in the restriction).
    bool Step();

    uint32_t GetColumn() const { return m_column; }
    uint32_t GetRow() const { return m_row; }
    GridSegmentRect GetCellRect() const;

private:
    bool Enter();
    // The distance along the direction to the edge, when the rest of the
    // segment meets it.
    bool Crosses(const GridSegmentEdge& edge, float* distance) const;
    void Advance(float distance);
    void ShiftEdges(float dx, float dy);
    bool IsAllowed(uint32_t column, uint32_t row) const;

    uint32_t m_restricted = 0;
    uint32_t m_restrictCol0 = 0, m_restrictRow0 = 0, m_restrictCol1 = 0, m_restrictRow1 = 0;
    float m_distanceLeft = 0;
    uint32_t m_columns = 0, m_rows = 0;
    GridSegmentRect m_grid = {};
    Vec2 m_point = {};
    Vec2 m_direction = {};
    uint32_t m_column = 0, m_row = 0;
    GridSegmentEdge m_top = {}, m_bottom = {}, m_left = {}, m_right = {};
    float m_cellWidth = 0, m_cellHeight = 0;
};
