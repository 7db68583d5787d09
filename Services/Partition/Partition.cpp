/*
 * Sorts items into a uniform grid of cells, so that a query by cell rectangle finds the occupied
 * cells. An item has a node for each cell it is placed in, linked into both the item's record and
 * the cell. The record lies inside the item and remembers the covered cells, which lets UpdateItem
 * change just the difference. Init supplies the node pool and must come before Create; Create and
 * the item link offset must both be in place before items are.
 */
#include "Services/Partition/Partition.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"

#include <cmath>
#include <new>

namespace {

PartitionCellRect PartitionWiden(const PartitionByteRect& rect) {
    return {rect.x0, rect.y0, rect.x1, rect.y1};
}

// The values fit in a byte because GetCellRect clamps them to m_dimX and m_dimY, which
// PartitionDim holds to the byte limit.
PartitionByteRect PartitionNarrow(const PartitionCellRect& rect) {
    return {uint8_t(rect.x0), uint8_t(rect.y0), uint8_t(rect.x1), uint8_t(rect.y1)};
}

// A distance in cells clamped to [0, limit]; NaN counts as 0.
float PartitionClampCells(float cells, uint32_t limit) {
    // A float outside the range of an unsigned integer has no defined conversion in C++, so
    // callers clamp before they round.
    if (!(cells > 0))
        return 0;
    return cells < float(limit) ? cells : float(limit);
}

// The number of whole cells across an extent, at most the byte limit.
uint32_t PartitionDim(float cells, const char* expression) {
    // The added half admits sizes that still round down to the limit. A larger or NaN size asserts
    // and gets the limit. Rounding means 8.4 cells become 8, leaving the last 0.4 of the bounds
    // without a cell.
    const bool fits = cells < float(PARTITION_MAX_DIMS) + 0.5f;
    ASSERTMSG(fits, expression);
    return fits ? MathRoundToUnsigned(PartitionClampCells(cells, PARTITION_MAX_DIMS)) : PARTITION_MAX_DIMS;
}

// Calls visit (x0, x1, y0, y1) for each strip of outer outside inner (inner
// lies within outer): the columns left and right of inner at outer's full
// height, then the rows above and below it within inner's columns.
template <class F>
void PartitionEachStrip(const PartitionCellRect& outer, const PartitionCellRect& inner, F visit) {
    // A 4 by 4 outer around a centred 2 by 2 inner gives 4 + 4 + 2 + 2 = 12 cells. No cell comes
    // twice, which matters because AddStrip would give the item a second node there.
    if (outer.x0 < inner.x0)
        visit(outer.x0, inner.x0, outer.y0, outer.y1);
    if (inner.x1 < outer.x1)
        visit(inner.x1, outer.x1, outer.y0, outer.y1);
    if (outer.y0 < inner.y0)
        visit(inner.x0, inner.x1, outer.y0, inner.y0);
    if (inner.y1 < outer.y1)
        visit(inner.x0, inner.x1, inner.y1, outer.y1);
}

}  // namespace

// Clearing reaches into the records of items still placed, so those items must still exist here,
// as they must for Init and Create.
CPartition::~CPartition() {
    RemoveAllItems();
}

void CPartition::Init(unsigned arena, unsigned category) {
    // Must come first: the nodes belong to the pool replaced below, and finding them needs the old
    // cells and dimensions.
    RemoveAllItems();
    m_created = 0;
    m_dimX = m_dimY = 0;
    m_grid = {};
    m_cells.reset();
    m_nodePool.emplace(arena, category);
    m_results.SetGrowSize(PARTITION_RESULT_GROWTH);
    m_results.Trim(0);
}

void CPartition::Create(const PartitionRect& bounds, uint32_t chunkSize, float scale) {
    ASSERTMSG(MathIsPow2(chunkSize), "MathIsPow2(chunkSize)");
    const float cellSize = scale * float(chunkSize);
    ASSERTMSG(cellSize > 0 && std::isfinite(cellSize), "scale * chunkSize > 0");
    ASSERTMSG(m_nodePool, "m_nodePool");
    // Bad arguments return before anything changes, so an earlier grid keeps its items.
    if (!MathIsPow2(chunkSize) || !(cellSize > 0 && std::isfinite(cellSize)) || !m_nodePool)
        return;
    RemoveAllItems();
    m_created = 1;
    m_bounds = bounds;
    m_invCellSize = 1.0f / cellSize;
    m_dimX = PartitionDim((bounds.maxX - bounds.minX) * m_invCellSize, "m_dims.x < 256");
    m_dimY = PartitionDim((bounds.maxY - bounds.minY) * m_invCellSize, "m_dims.y < 256");
    m_grid = {0, 0, m_dimX, m_dimY};
    m_cells = std::make_unique<PartitionCell[]>(size_t(m_dimX) * m_dimY);
    // Row 0 is at the top. With bounds (0, 0) to (100, 60) and cells of 20 there are 5 x 3 cells,
    // and column 2 of row 1 is index 7, with the rectangle (40, 20) to (60, 40).
    float top = bounds.maxY;
    for (uint32_t row = 0; row < m_dimY; ++row) {
        float left = bounds.minX;
        for (uint32_t column = 0; column < m_dimX; ++column) {
            m_cells[row * m_dimX + column].rect = {left, top - cellSize, left + cellSize, top};
            left += cellSize;
        }
        top -= cellSize;
    }
}

const PartitionCell* CPartition::GetCell(uint32_t x, uint32_t y) const {
    ASSERTMSG(x < m_dimX && y < m_dimY, "cell < m_dims");
    return x < m_dimX && y < m_dimY ? &m_cells[y * m_dimX + x] : nullptr;
}

// item must be the address that m_itemLinkOffset is counted from, and every item needs its record
// at that same offset.
PartitionRecord* CPartition::RecordOf(void* item) const {
    return reinterpret_cast<PartitionRecord*>(static_cast<uint8_t*>(item) + m_itemLinkOffset);
}

// Whether items may be placed: created, with the item link offset set.
bool CPartition::IsUsable(const char* expression) const {
    ASSERTMSG(m_created, expression);
    ASSERTMSG(m_itemLinkOffset != LINK_OFFSET_UNINIT, "m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT)");
    return m_created && m_itemLinkOffset != LINK_OFFSET_UNINIT;
}

// Clipped to the bounds, then to the grid, whose last row or column may
// stop short of the bounds.
PartitionCellRect CPartition::GetCellRect(const PartitionRect& rect) const {
    const float minX = rect.minX > m_bounds.minX ? rect.minX : m_bounds.minX;
    const float minY = rect.minY > m_bounds.minY ? rect.minY : m_bounds.minY;
    const float maxX = rect.maxX < m_bounds.maxX ? rect.maxX : m_bounds.maxX;
    const float maxY = rect.maxY < m_bounds.maxY ? rect.maxY : m_bounds.maxY;
    // A rectangle without width or height covers no cell, so UpdateItem takes its item out.
    if (!(minX < maxX) || !(minY < maxY))
        return {};
    const float k = m_invCellSize;
    // The near sides round down and the far sides up, so partly covered cells count. With bounds
    // (0, 0) to (100, 60) and cells of 20, the rectangle (30, 10) to (50, 30) spans 1.5 to 2.5
    // both ways and gives cells 1 to 3, end excluded. y0 comes from maxY because rows count down.
    const PartitionCellRect cells = {
        MathFloorToUnsigned(PartitionClampCells((minX - m_bounds.minX) * k, m_dimX)),
        MathFloorToUnsigned(PartitionClampCells((m_bounds.maxY - maxY) * k, m_dimY)),
        MathCeilToUnsigned(PartitionClampCells((maxX - m_bounds.minX) * k, m_dimX)),
        MathCeilToUnsigned(PartitionClampCells((m_bounds.maxY - minY) * k, m_dimY)),
    };
    // A rectangle wholly past the last row or column has both ends clamped to the same number and
    // ends up empty here.
    return MathRectIsEmpty(cells) ? PartitionCellRect{} : cells;
}

void CPartition::UpdateItem(void* item, const PartitionRect& rect) {
    if (!IsUsable("m_created"))
        return;
    PartitionRecord* record = RecordOf(item);
    const PartitionCellRect cells = GetCellRect(rect);
    if (MathRectIsEmpty(cells)) {
        RemoveItem(item);
        return;
    }
    const PartitionByteRect to = PartitionNarrow(cells);
    // Movement within the same cells touches no list.
    if (to == record->rect)
        return;
    ChangeCells(item, record, record->rect, to);
    // Stored after ChangeCells, because ReleaseNodes clears the record's rectangle on the way.
    record->rect = to;
}

// Moves the item's nodes from the cells of one rectangle to those of
// another. Only the strips left and entered change when the two overlap
// and the new one does not hold the whole old one.
void CPartition::ChangeCells(void* item, PartitionRecord* record, const PartitionByteRect& from,
                             const PartitionByteRect& to) {
    const PartitionCellRect oldCells = PartitionWiden(from);
    const PartitionCellRect newCells = PartitionWiden(to);
    const PartitionCellRect both = MathRectIntersect(oldCells, newCells);
    // No overlap, or growth around all the old cells, rebuilds the item's nodes from nothing. A
    // first placement comes here too, with an empty old rectangle and no nodes to release.
    if (MathRectIsEmpty(both) || both == oldCells) {
        if (!MathRectIsEmpty(oldCells))
            ReleaseNodes(record);
        AddStrip(item, record, newCells.x0, newCells.x1, newCells.y0, newCells.y1);
        return;
    }
    // Going from columns 0 and 1 to columns 1 and 2 of one row frees the node in column 0, adds
    // one in column 2 and leaves the one in column 1 linked.
    PartitionEachStrip(oldCells, both, [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
        RemoveStrip(record, x0, x1, y0, y1);
    });
    PartitionEachStrip(newCells, both, [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
        AddStrip(item, record, x0, x1, y0, y1);
    });
}

// An item that is not placed has an empty node list, so removing it again just clears its record.
void CPartition::RemoveItem(void* item) {
    if (!IsUsable("m_created"))
        return;
    ReleaseNodes(RecordOf(item));
}

// Adds to m_results without clearing it first. The entries point into m_cells and must not be used
// once Create has replaced that array. An item spanning several cells can be met in each of them.
void CPartition::QueryCells(const PartitionCellRect& rect) {
    ASSERTMSG(m_created, "m_created");
    if (!m_created)
        return;
    const PartitionCellRect cells = MathRectIntersect(rect, m_grid);
    if (MathRectIsEmpty(cells))
        return;
    for (uint32_t y = cells.y0; y < cells.y1; ++y) {
        for (uint32_t x = cells.x0; x < cells.x1; ++x) {
            PartitionCell* cell = &m_cells[y * m_dimX + x];
            if (!cell->nodes.IsEmpty())
                m_results.Add(cell);
        }
    }
}

void CPartition::FreeNode(PartitionNode* node) {
    // Both links must leave their lists before the memory goes back to the pool, or their
    // neighbours would point at a freed node. The destructor is called by hand because AddStrip
    // builds nodes with placement new.
    node->itemLink.Unlink();
    node->cellLink.Unlink();
    node->~PartitionNode();
    m_nodePool->Free(node);
}

// Every item of every cell is taken out, its record cleared.
void CPartition::RemoveAllItems() {
    if (!m_cells)
        return;
    const uint32_t count = m_dimX * m_dimY;
    for (uint32_t i = 0; i < count; ++i) {
        // FreeNode unlinks the head, so the loop ends when the cell is empty. An item in several
        // cells has its record cleared once for each.
        while (PartitionNode* node = m_cells[i].nodes.Head()) {
            PartitionRecord* record = RecordOf(node->item);
            record->rect = {};
            record->word = 0;
            FreeNode(node);
        }
    }
}

void CPartition::ReleaseNodes(PartitionRecord* record) {
    record->rect = {};
    record->word = 0;
    while (PartitionNode* node = record->nodes.Head())
        FreeNode(node);
}

void CPartition::RemoveStrip(PartitionRecord* record, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    for (PartitionNode* node = record->nodes.Head(); node;) {
        // Fetched first, since FreeNode may destroy node and its links.
        PartitionNode* next = record->nodes.Next(node);
        if (node->x >= x0 && node->x < x1 && node->y >= y0 && node->y < y1)
            FreeNode(node);
        node = next;
    }
    if (record->nodes.IsEmpty()) {
        record->rect = {};
        record->word = 0;
    }
}

void CPartition::AddStrip(void* item, PartitionRecord* record, uint32_t x0, uint32_t x1, uint32_t y0,
                          uint32_t y1) {
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            void* memory = m_nodePool->Alloc(sizeof(PartitionNode), __FILE__);
            if (!memory)
                return;
            // The node carries its own cell position so that RemoveStrip can pick nodes by strip
            // from the item's list alone.
            auto* node = new (memory) PartitionNode{item, uint8_t(x), uint8_t(y), {}, {}};
            // Being in both lists lets a node be reached from either side: ReleaseNodes and
            // RemoveStrip go through the record, RemoveAllItems through the cells.
            record->nodes.InsertTail(node, node->itemLink);
            m_cells[y * m_dimX + x].nodes.InsertTail(node, node->cellLink);
        }
    }
}
