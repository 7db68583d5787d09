#pragma once
// The grid view: the sortable table of the game UI. A row of column
// headers over a scrolling list of rows; each row holds one cell frame per
// column. The owner creates the grid with FrameCreate(parent, style, code,
// CtlGridViewProc, target) (the target its ICtlGridViewNotify with
// FRAME_STYLE_NOTIFY in the style, or null), adds columns with their sort
// functions through ICtlGridView, then fills rows with cell frames of its
// own classes. A click on a sortable header sorts the rows by that column.
// Child 0 of the grid is the scroll view of the rows (its content the
// striped row list, each row's child code its row code); child column + 1
// is that column's header. Also here: the striped frame list and the
// divider line that many widgets use on their own. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The art (archive file ids).
enum : uint32_t {
    CTL_GRID_VIEW_ART_ARROW_SORTED = 154962,  // 32 x 32
    CTL_GRID_VIEW_ART_ARROW = 154963,         // 32 x 32
    CTL_STRIPED_LIST_ART_BAND = 156073,       // 16 x 16
    CTL_DIVIDER_ART = 156052,                 // 512 x 16
};
inline constexpr Vec2 CTL_GRID_VIEW_ARROW_ART = {32, 32};
inline constexpr Vec2 CTL_STRIPED_LIST_BAND_ART = {16, 16};
inline constexpr Vec2 CTL_DIVIDER_ART_SIZE = {512, 16};

// Column flags.
enum : uint32_t {
    CTL_GRID_COLUMN_STRETCH = 1,  // takes a share of spare width
    CTL_GRID_COLUMN_CENTER = 2,   // the cell and the header centred
    CTL_GRID_COLUMN_RIGHT = 4,    // the cell right-aligned
    CTL_GRID_COLUMN_FILL = 8,     // the cell takes the full column width
};

// Children of the grid and of a row: child 0, then column n is n + 1.
enum : uint32_t {
    CTL_GRID_VIEW_CHILD_VIEW = 0,
    CTL_GRID_ROW_CHILD_BACKGROUND = 0,
    CTL_COLUMN_HEADER_CHILD_CONTENT = 0,
    CTL_COLUMN_HEADER_CHILD_ARROW = 1,
};

// The band over the headers, the gap after every column.
inline constexpr float CTL_GRID_VIEW_HEADER_HEIGHT = 32;
inline constexpr float CTL_GRID_VIEW_COLUMN_GAP = 8;
// The header's opacity while it can sort but does not.
inline constexpr float CTL_COLUMN_HEADER_UNSORTED_OPACITY = 0.4f;

// Striped list style: the bands go behind the odd shown items instead of
// the even ones (counted from 0).
inline constexpr uint32_t CTL_STRIPED_LIST_STYLE_ODD = 0x100;
// Divider style: a vertical line.
inline constexpr uint32_t CTL_DIVIDER_STYLE_VERTICAL = 0x100;

void CtlGridViewProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlColumnHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlGridRowProc(const FrameMsgHdr* hdr, void* param, void* out);
// The frame list (CtlFrameListProc) that draws a band behind every other
// shown item; the Alt form stacks on the selectable list
// (CtlFrameListSelectProc).
void CtlStripedListProc(const FrameMsgHdr* hdr, void* param, void* out);
void CtlStripedListProcAlt(const FrameMsgHdr* hdr, void* param, void* out);
// A horizontal line over the frame (vertical with CTL_DIVIDER_STYLE_VERTICAL).
void CtlDividerProc(const FrameMsgHdr* hdr, void* param, void* out);

// Compares two cells of a column (frame ids): negative when the first
// belongs before the second in the list, 0 when they tie, positive after.
using FCtlGridCellCompare = int32_t (*)(uint32_t cellA, uint32_t cellB);

// ---- The grid's arithmetic, shared by its layout, its rows and its native size ----

// One column; a free column number has child code CTL_GRID_COLUMN_FREE.
inline constexpr int32_t CTL_GRID_COLUMN_FREE = -1;
struct CtlGridViewColumn {
    int32_t childCode;  // the column number + 1
    uint32_t shown;
    FCtlGridCellCompare sortHandler;  // null: not sortable
    uint32_t flags;
    float width;  // the widest header or cell seen
    float extra;  // what fitting adds (or, negative, takes)
};

// Fits the shown columns into the available width, each paying its gap:
// spare width goes in equal shares to the stretching columns (and stays
// empty without one); too little shrinks every column by the same factor.
void CtlGridViewFitColumns(CtlGridViewColumn* columns, unsigned count, float available);
// The shown columns' widths with their gaps.
float CtlGridViewColumnsWidth(const CtlGridViewColumn* columns, unsigned count);

// Where a cell of natural width cellWidth goes in a column span of width
// span starting at x, by the column's flags.
struct CtlGridCellSpan {
    float x;
    float width;
};
CtlGridCellSpan CtlGridViewPlaceCell(float x, float span, float cellWidth, uint32_t flags);

// Whether the striped list draws a band behind its shown item of the index.
inline bool CtlStripedListHasBand(uint32_t shownIndex, uint32_t listStyle) {
    return (shownIndex & 1) == ((listStyle & CTL_STRIPED_LIST_STYLE_ODD) ? 1u : 0u);
}

namespace Ui {

namespace GridView {
class IGridRow;
}

// The owner of a grid: told after every sort change.
class ICtlGridViewNotify {
public:
    virtual void OnGridViewChanged(int32_t col, bool descending) = 0;

protected:
    ~ICtlGridViewNotify() = default;
};

class ICtlGridView {
public:
    using Notify = ICtlGridViewNotify;
    static constexpr int32_t INVALID_COL = CTL_GRID_COLUMN_FREE;
    static constexpr int32_t INVALID_ROW = -1;

    // A free column number; headerContentProc (may be null) makes the
    // header's content frame.
    virtual void AddColumn(int32_t col, FCtlGridCellCompare sortHandler, FFrameProc headerContentProc,
                           uint32_t flags) = 0;
    virtual void AddColumn(int32_t col, FCtlGridCellCompare sortHandler, uint32_t flags) = 0;
    virtual void RemoveAllRows() = 0;
    // 0 for a column number past the columns.
    virtual uint32_t IsColumnShown(int32_t col) = 0;
    virtual void RemoveRow(int32_t rowCode) = 0;
    // The row after rowCode in list order, the first for INVALID_ROW;
    // INVALID_ROW at the end.
    virtual int32_t GetNextRow(int32_t rowCode) = 0;
    // 0 for a row or cell that does not exist.
    virtual uint32_t GetCellFrame(int32_t rowCode, int32_t col) = 0;
    virtual bool HasRow(int32_t rowCode) = 0;
    virtual uint32_t GetRowBackgroundFrame(int32_t rowCode) = 0;
    virtual void SetSortColumn(int32_t col, bool descending) = 0;
    virtual void ShowColumn(int32_t col, bool shown) = 0;
    virtual void ShowRow(int32_t rowCode, bool shown) = 0;
    // Adds the row on first use of its code; the cell's id, 0 when refused.
    virtual uint32_t CreateCell(int32_t rowCode, int32_t col, FFrameProc cellProc) = 0;
    virtual void SetRowBackground(int32_t rowCode, FFrameProc proc) = 0;
    virtual GridView::IGridRow* GetRow(int32_t rowCode) = 0;

protected:
    ~ICtlGridView() = default;
};

namespace GridView {

// What a row asks of its grid.
class IGridRowNotify {
public:
    virtual uint32_t GetColumnCount() = 0;
    virtual uint32_t GetColumnFlags(int32_t col) = 0;
    virtual float GetColumnWidth(int32_t col) = 0;
    // False without a sort column.
    virtual bool GetSortColumn(int32_t* outCol, FCtlGridCellCompare* outSortHandler) = 0;
    virtual uint32_t IsColumnShown(int32_t col) = 0;
    virtual void ResortRow(int32_t rowCode) = 0;
    // A cell of the width was seen in the column.
    virtual void GrowColumn(int32_t col, float cellWidth) = 0;

protected:
    ~IGridRowNotify() = default;
};

// What a header tells its grid.
class IColumnHeaderNotify {
public:
    virtual void OnSortChanged(int32_t col, bool descending) = 0;

protected:
    ~IColumnHeaderNotify() = default;
};

class IColumnHeader {
public:
    using Notify = IColumnHeaderNotify;

    // Becomes the sorted header and tells the grid.
    virtual void SetSorted(bool descending) = 0;
    virtual void ClearSort() = 0;
    // A header hears the mouse only when it can sort.
    virtual void SetColumn(int32_t col, bool sortable) = 0;
    // Replaces the content frame; null leaves none (the arrow shows).
    virtual void SetContent(FFrameProc proc) = 0;

protected:
    ~IColumnHeader() = default;
};

class IGridRow {
public:
    using Notify = IGridRowNotify;

    virtual void ResortSelf() = 0;
    // The cell's id; 0 (asserted) when the column has one already.
    virtual uint32_t CreateCell(FFrameProc cellProc, int32_t col) = 0;
    virtual uint32_t GetCellFrame(int32_t col) = 0;
    virtual uint32_t GetBackgroundFrame() = 0;
    virtual void SetRowCode(int32_t code) = 0;
    virtual void SetBackground(FFrameProc proc) = 0;
    virtual void ShowCell(int32_t col, bool shown) = 0;
    // By the grid's sort column: the sort handler of this row's cell and
    // the other's; 0 without a code or a sort column.
    virtual int32_t Compare(IGridRow* otherRow) = 0;

protected:
    ~IGridRow() = default;
};

}  // namespace GridView

}  // namespace Ui
