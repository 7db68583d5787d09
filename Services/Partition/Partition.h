#pragma once
// A uniform grid over a rectangle of the ground plane that lists, for each
// cell, the items that touch it. An item embeds a PartitionRecord at an
// offset the owner sets and is linked into every cell under its rectangle.
// Row 0 is the top row (largest y). No lock: one owner thread.

#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Services/SpareList/SpareList.h"

#include <cstdint>
#include <memory>
#include <optional>

enum : unsigned {
    PARTITION_MAX_DIMS = 255,  // cell coordinates are bytes
    PARTITION_RESULT_GROWTH = 64,
};

// A world rectangle of the ground plane.
struct PartitionRect {
    float minX, minY, maxX, maxY;
    bool operator==(const PartitionRect&) const = default;
};

// Cells x0 to x1 - 1, rows y0 to y1 - 1.
using PartitionCellRect = MathRectU;

struct PartitionByteRect {
    uint8_t x0, y0, x1, y1;
    bool operator==(const PartitionByteRect&) const = default;
};

// One item in one cell.
struct PartitionNode {
    void* item;
    uint8_t x, y;
    CListLink itemLink;  // the item's nodes
    CListLink cellLink;  // the cell's nodes
};

// Embedded in each item; the item owns it.
struct PartitionRecord {
    TList<PartitionNode> nodes;
    PartitionByteRect rect = {};  // all zero while in no cell
    uint32_t word = 0;            // cleared with the rectangle
};

struct PartitionCell {
    TList<PartitionNode> nodes;  // in the order the items reached the cell
    PartitionRect rect = {};
};

class CPartition {
public:
    CPartition() = default;
    ~CPartition();
    CPartition(const CPartition&) = delete;
    CPartition& operator=(const CPartition&) = delete;

    // Not created; nodes come from the arena and category.
    void Init(unsigned arena, unsigned category);
    // Where items hold their PartitionRecord; set before Create.
    void SetItemLinkOffset(uint32_t offset) { m_itemLinkOffset = offset; }
    // Builds a grid of cells scale x chunkSize wide over the bounds; a
    // partition already created first takes every item out.
    void Create(const PartitionRect& bounds, uint32_t chunkSize, float scale);

    // The item's nodes cover exactly the cells under the rectangle.
    void UpdateItem(void* item, const PartitionRect& rect);
    void RemoveItem(void* item);
    // The cells under the rectangle, within the grid; all zero when it
    // misses them.
    PartitionCellRect GetCellRect(const PartitionRect& rect) const;
    // Appends each cell of the rectangle (clipped to the grid) that lists an
    // item, row by row from the top, left to right. An item spanning several
    // cells is listed in each. The caller empties the results first.
    void QueryCells(const PartitionCellRect& rect);
    const TFArray<PartitionCell*>& GetResults() const { return m_results; }
    void ResetResults() { m_results.Trim(0); }

    uint32_t GetDimX() const { return m_dimX; }
    uint32_t GetDimY() const { return m_dimY; }
    const PartitionRect& GetBounds() const { return m_bounds; }
    const PartitionCell* GetCell(uint32_t x, uint32_t y) const;

private:
    PartitionRecord* RecordOf(void* item) const;
    bool IsUsable(const char* expression) const;
    void RemoveAllItems();
    void ReleaseNodes(PartitionRecord* record);
    void RemoveStrip(PartitionRecord* record, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1);
    void AddStrip(void* item, PartitionRecord* record, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1);
    void ChangeCells(void* item, PartitionRecord* record, const PartitionByteRect& from, const PartitionByteRect& to);
    void FreeNode(PartitionNode* node);

    uint32_t m_created = 0;
    uint32_t m_dimX = 0;
    uint32_t m_dimY = 0;
    float m_invCellSize = 0;
    PartitionCellRect m_grid = {};
    PartitionRect m_bounds = {};
    std::unique_ptr<PartitionCell[]> m_cells;
    std::optional<CSpareList> m_nodePool;
    uint32_t m_itemLinkOffset = LINK_OFFSET_UNINIT;
    TFArray<PartitionCell*> m_results;
};
