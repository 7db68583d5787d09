/*
 * Three cooperating frame classes make up the table: the grid keeps the columns and the sort
 * choice, and headers and rows reach it only through its two notify interfaces. A sort, by click
 * or by SetSortColumn, passes from the header to the grid's OnSortChanged, and from there to the
 * owner. Rows keep no column data; they ask the grid for widths, flags and the sort function, and
 * report wide cells back to it.
 */
#pragma once
// The grid view's objects: the grid, its column headers and its rows,
// their behaviour (CtlGridView.cpp) and the headers' look, the striped
// list and the divider (CtlGridViewPaint.cpp).

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include <cstdint>

namespace Ui {
namespace GridView {

// The bases are separate subobjects, so a pointer that travels as void* must first be cast to the
// interface its receiver reads.
class CCtlGridView final : public TFrame<CCtlGridView, ICtlGridView>,
                           public IColumnHeaderNotify,
                           public IGridRowNotify {
public:
    CCtlGridView();

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void AddColumn(int32_t col, FCtlGridCellCompare sortHandler, FFrameProc headerContentProc,
                   uint32_t flags) override;
    void AddColumn(int32_t col, FCtlGridCellCompare sortHandler, uint32_t flags) override;
    void RemoveAllRows() override;
    // One override serves both ICtlGridView and IGridRowNotify, which declare the same signature.
    uint32_t IsColumnShown(int32_t col) override;
    void RemoveRow(int32_t rowCode) override;
    int32_t GetNextRow(int32_t rowCode) override;
    uint32_t GetCellFrame(int32_t rowCode, int32_t col) override;
    bool HasRow(int32_t rowCode) override;
    uint32_t GetRowBackgroundFrame(int32_t rowCode) override;
    // Repeating the same column and direction still sorts and notifies, since cell values may have
    // changed.
    void SetSortColumn(int32_t col, bool descending) override;
    void ShowColumn(int32_t col, bool shown) override;
    void ShowRow(int32_t rowCode, bool shown) override;
    uint32_t CreateCell(int32_t rowCode, int32_t col, FFrameProc cellProc) override;
    // A background alone adds the row; null removes the current one.
    void SetRowBackground(int32_t rowCode, FFrameProc proc) override;
    IGridRow* GetRow(int32_t rowCode) override;

    // The previously sorted header loses its sort, so a single header shows as sorted.
    void OnSortChanged(int32_t col, bool descending) override;

    uint32_t GetColumnCount() override { return m_columns.Count(); }
    uint32_t GetColumnFlags(int32_t col) override;
    float GetColumnWidth(int32_t col) override;
    bool GetSortColumn(int32_t* outCol, FCtlGridCellCompare* outSortHandler) override;
    void ResortRow(int32_t rowCode) override;
    // With a gap of 8, a cell 90 wide in column 0 moves column 1 to x = 98 at the next layout.
    void GrowColumn(int32_t col, float cellWidth) override;

    // The striped list of the rows; 0 before creation.
    uint32_t RowList() const;
    // Unchecked: col must be below GetColumnCount().
    const CtlGridViewColumn& Column(int32_t col) const { return m_columns[unsigned(col)]; }

private:
    // Whether col names an added column; asserted with the text when not.
    bool IsColumn(int32_t col, const char* what) const;
    uint32_t RowFrame(int32_t rowCode) const;
    IGridRow* FindOrAddRow(int32_t rowCode);
    // Takes the headers' natural widths and fits the columns to the width;
    // every row is laid out again.
    void Fit(float available);
    void RelayoutRows() const;

    // Indexed by column number, free numbers included: adding only column 3 gives a count of 4.
    TFArray<CtlGridViewColumn> m_columns;
    int32_t m_sortColumn = INVALID_COL;
};

class CColumnHeader final : public TFrame<CColumnHeader, IColumnHeader> {
public:
    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetSorted(bool descending) override;
    void ClearSort() override;
    void SetColumn(int32_t col, bool sortable) override;
    void SetContent(FFrameProc proc) override;

    enum : uint32_t {
        FLAG_SORTED = 1,
        FLAG_SORTABLE = 2,
        FLAG_DESCENDING = 4,
        FLAG_NO_CONTENT = 8,
    };
    uint32_t GetFlags() const { return m_flags; }

private:
    // The arrow's art and turn, the opacity (CtlGridViewPaint.cpp).
    void Refresh() const;
    void TellGrid() const;

    int32_t m_column = -1;
    // Set from the start because Refresh shows the arrow only while there is no content frame.
    uint32_t m_flags = FLAG_NO_CONTENT;
};

class CGridRow final : public TFrame<CGridRow, IGridRow> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void ResortSelf() override;
    uint32_t CreateCell(FFrameProc cellProc, int32_t col) override;
    uint32_t GetCellFrame(int32_t col) override;
    uint32_t GetBackgroundFrame() override;
    // Only stores the code; the row is not sorted by this.
    void SetRowCode(int32_t code) override { m_rowCode = code; }
    void SetBackground(FFrameProc proc) override;
    void ShowCell(int32_t col, bool shown) override;
    // A row without a cell in the sort column goes first ascending, last descending.
    int32_t Compare(IGridRow* otherRow) override;

private:
    void Layout(const FrameSizedMsg& sized) const;

    int32_t m_rowCode = ICtlGridView::INVALID_ROW;
};

}  // namespace GridView
}  // namespace Ui
