/*
 * Follows a segment through a grid by keeping the current point, the distance left and the four
 * edges of the current cell. Init sets the grid, Begin turns the segment into a unit direction and
 * a length, and Enter finds the first cell. Step then moves the point to the edge the segment
 * leaves by and shifts the edges by one cell. Init must come before Begin, and Restrict after
 * Init, which clears it. After a Step that returns false, column and row may lie outside the grid.
 */
#include "Services/Partition/GridSegmentWalker.h"

#include "Core/Basics/MathQuery.h"
#include "Core/Common/Assert.h"

#include <cmath>
#include <initializer_list>

namespace {

// The edges of a rectangle: top and bottom run in opposite directions, as
// do left and right.
void GridSegmentEdges(const GridSegmentRect& r, GridSegmentEdge* top, GridSegmentEdge* bottom,
                      GridSegmentEdge* left, GridSegmentEdge* right) {
    const float w = r.x1 - r.x0;
    const float h = r.y1 - r.y0;
    *top = {{r.x0, r.y1}, {w, 0}};
    *bottom = {{r.x1, r.y0}, {-w, 0}};
    *left = {{r.x0, r.y0}, {0, h}};
    *right = {{r.x1, r.y1}, {0, -h}};
}

// The cell that holds an offset, held to 0 to count - 1. With cells of 25 and a count of 8, offset
// 60 gives 2, and offset 200, on the far edge, gives 7 instead of 8. count must not be 0, or count
// - 1 would wrap; Enter checks this first.
uint32_t GridSegmentCell(float offset, float size, uint32_t count) {
    const float cells = std::floor(offset / size);
    const uint32_t cell = cells > 0 ? uint32_t(cells) : 0;
    return cell < count ? cell : count - 1;
}

}  // namespace

void GridSegmentWalker::Init(const GridSegmentRect& rect, uint32_t columns, uint32_t rows) {
    ASSERTMSG(columns && rows, "columns && rows");
    m_restricted = 0;
    m_grid = rect;
    m_columns = columns;
    m_rows = rows;
    m_cellWidth = columns ? (rect.x1 - rect.x0) / float(columns) : 0;
    m_cellHeight = rows ? (rect.y1 - rect.y0) / float(rows) : 0;
}

// The segment is not clipped to these cells: a walk whose first cell lies outside them ends at
// once, even if the segment would reach them later.
void GridSegmentWalker::Restrict(uint32_t col0, uint32_t row0, uint32_t col1, uint32_t row1) {
    m_restricted = 1;
    m_restrictCol0 = col0;
    m_restrictRow0 = row0;
    m_restrictCol1 = col1;
    m_restrictRow1 = row1;
}

bool GridSegmentWalker::Begin(const Vec2& from, const Vec2& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // With a unit direction, the s that Crosses solves for is a distance in world units and can be
    // compared with m_distanceLeft. A zero-length segment gets a zero direction, so Step finds no
    // edge to cross and the walk has one cell at most.
    m_direction = length > 0 ? Vec2{dx / length, dy / length} : Vec2{0, 0};
    m_distanceLeft = length > 0 ? length : 0;
    m_point = from;
    return Enter();
}

// A grid without cells, or of cells that are not positive, has no walk.
bool GridSegmentWalker::Enter() {
    if (!m_columns || !m_rows || !(m_cellWidth > 0) || !(m_cellHeight > 0))
        return false;
    // A point on the right or top edge counts as outside, so a segment starting there gets in by
    // crossing that edge at distance 0.
    const bool inside = m_point.x >= m_grid.x0 && m_point.x < m_grid.x1 && m_point.y >= m_grid.y0 &&
                        m_point.y < m_grid.y1;
    if (!inside) {
        if (m_direction.x == 0 && m_direction.y == 0)
            return false;
        GridSegmentEdge edges[4];
        GridSegmentEdges(m_grid, &edges[0], &edges[1], &edges[2], &edges[3]);
        bool hit = false;
        float nearest = 0;
        // A segment that runs right through the grid crosses two edges; the nearer is where it
        // enters.
        for (const GridSegmentEdge& edge : edges) {
            float distance;
            if (Crosses(edge, &distance) && (!hit || distance < nearest)) {
                nearest = distance;
                hit = true;
            }
        }
        if (!hit)
            return false;
        Advance(nearest);
    }
    // Rounding in Advance can leave the point slightly off the grid, so it is pulled back before
    // the offsets are taken.
    m_point.x = m_point.x < m_grid.x0 ? m_grid.x0 : m_point.x > m_grid.x1 ? m_grid.x1 : m_point.x;
    m_point.y = m_point.y < m_grid.y0 ? m_grid.y0 : m_point.y > m_grid.y1 ? m_grid.y1 : m_point.y;
    m_column = GridSegmentCell(m_point.x - m_grid.x0, m_cellWidth, m_columns);
    // Measured down from the top: with y1 at 50 and rows 20 high, y = 10 gives offset 40 and row
    // 2, so a point on a line between rows belongs to the lower one.
    m_row = GridSegmentCell(m_grid.y1 - m_point.y, m_cellHeight, m_rows);
    if (!IsAllowed(m_column, m_row))
        return false;
    const GridSegmentRect cell = {m_grid.x0 + float(m_column) * m_cellWidth,
                                  m_grid.y1 - float(m_row + 1) * m_cellHeight,
                                  m_grid.x0 + float(m_column + 1) * m_cellWidth,
                                  m_grid.y1 - float(m_row) * m_cellHeight};
    GridSegmentEdges(cell, &m_top, &m_bottom, &m_left, &m_right);
    return true;
}

// Solves edge + t * vector = point + s * direction: a hit has t in [0, 1]
// and s from 0 to the distance left; parallel lines never meet.
bool GridSegmentWalker::Crosses(const GridSegmentEdge& edge, float* distance) const {
    float t, s;
    if (!MathLineIntersect2D(edge.start, edge.vector, m_point, m_direction, &t, &s))
        return false;
    // Written as a negated test so that a NaN in t or s also counts as a miss.
    if (!(t >= 0 && t <= 1 && s >= 0 && s <= m_distanceLeft))
        return false;
    *distance = s;
    return true;
}

void GridSegmentWalker::Advance(float distance) {
    m_point = {m_point.x + distance * m_direction.x, m_point.y + distance * m_direction.y};
    m_distanceLeft -= distance;
}

void GridSegmentWalker::ShiftEdges(float dx, float dy) {
    for (GridSegmentEdge* edge : {&m_top, &m_bottom, &m_left, &m_right}) {
        edge->start.x += dx;
        edge->start.y += dy;
    }
}

bool GridSegmentWalker::Step() {
    float distance;
    // Just the edges ahead are tried. After a step right the point lies on the new cell's left
    // edge, which would otherwise be hit again at distance 0. At a corner the row edge wins, and
    // the next Step crosses the side edge at distance 0.
    if (m_direction.y > 0 && Crosses(m_top, &distance)) {
        Advance(distance);
        // From row 0 this wraps to 4294967295, which IsAllowed refuses.
        --m_row;
        ShiftEdges(0, m_cellHeight);
    } else if (m_direction.y < 0 && Crosses(m_bottom, &distance)) {
        Advance(distance);
        ++m_row;
        ShiftEdges(0, -m_cellHeight);
    } else if (m_direction.x > 0 && Crosses(m_right, &distance)) {
        Advance(distance);
        ++m_column;
        ShiftEdges(m_cellWidth, 0);
    } else if (m_direction.x < 0 && Crosses(m_left, &distance)) {
        Advance(distance);
        --m_column;
        ShiftEdges(-m_cellWidth, 0);
    } else {
        return false;
    }
    return IsAllowed(m_column, m_row);
}

// Inside the grid (past column or row 0 wraps above it) and the restriction.
bool GridSegmentWalker::IsAllowed(uint32_t column, uint32_t row) const {
    if (column >= m_columns || row >= m_rows)
        return false;
    return !m_restricted || (column >= m_restrictCol0 && column < m_restrictCol1 && row >= m_restrictRow0 &&
                             row < m_restrictRow1);
}

// Each edge starts at a different corner, so the four starts together hold all four sides and
// follow every ShiftEdges.
GridSegmentRect GridSegmentWalker::GetCellRect() const {
    return {m_top.start.x, m_left.start.y, m_bottom.start.x, m_right.start.y};
}
