// The grid view, its headers and its rows: columns, rows and cells,
// fitting the columns to the width, the layout and the sorting.

#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlGridViewInt.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <cstdint>

namespace {

// Headers notify the grid, sized to it; cells, rows' backgrounds and header
// contents are plain children.
constexpr uint32_t CTL_GRID_VIEW_HEADER_STYLE = 176;
constexpr uint32_t CTL_GRID_VIEW_CHILD_STYLE = 48;
constexpr uint32_t CTL_GRID_ROW_BACKGROUND_STYLE = FRAME_STYLE_ROOT_CHILD;
// The scroll view of the rows: its bar on the right, its list as wide as it.
constexpr uint32_t CTL_GRID_VIEW_VIEW_STYLE = CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_FILL_WIDTH |
                                              FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
// FrameSetMargins flags: the view fills; a header is centred, or sits at
// the left of its column; a header's content takes it, its arrow centred.
constexpr uint32_t CTL_GRID_VIEW_PLACE_VIEW = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t CTL_GRID_VIEW_PLACE_HEADER_CENTER = FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t CTL_GRID_VIEW_PLACE_HEADER = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT;
constexpr uint32_t CTL_COLUMN_HEADER_PLACE_CONTENT = 134;
constexpr uint32_t CTL_COLUMN_HEADER_PLACE_ARROW = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT;
// A header without content: the arrow's width, at least the band's height.
constexpr float CTL_COLUMN_HEADER_ARROW_WIDTH = 22;
// The sort arrow's part of its art.
constexpr float CTL_COLUMN_HEADER_ARROW_RECT[4] = {5, 0, 27, 32};
constexpr uint32_t CTL_GRID_VIEW_COLUMN_GROWTH = 10;

Ui::GridView::IGridRow* CtlGridRowFromFrame(uint32_t rowFrame) {
    return CtlInstanceFromFrame<Ui::GridView::IGridRow>(rowFrame);
}

// Answers 0, the value for equal rows, when either frame has no row object, so neither sort
// handler moves such a row.
int32_t CtlGridViewCompareRows(uint32_t rowA, uint32_t rowB) {
    Ui::GridView::IGridRow* a = CtlGridRowFromFrame(rowA);
    Ui::GridView::IGridRow* b = CtlGridRowFromFrame(rowB);
    return a && b ? a->Compare(b) : 0;
}

// The list's sort handlers: true when row a belongs after row b.
bool CtlGridViewAscending(uint32_t rowA, uint32_t rowB) {
    return CtlGridViewCompareRows(rowA, rowB) > 0;
}

// Swaps the rows instead of negating the ascending answer. Equal rows thus give false in both
// directions, and neither is said to belong after the other.
bool CtlGridViewDescending(uint32_t rowA, uint32_t rowB) {
    return CtlGridViewCompareRows(rowB, rowA) > 0;
}

// The list's rows in order.
template <class F>
void CtlGridViewForEachRow(uint32_t list, F&& visit) {
    // The next row is looked up from the current one after the visit, so a visitor must not
    // destroy the row it is given.
    for (uint32_t row = FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0); row;
         row = FrameGetRelated(list, FRAME_REL_NEXT_CHILD, row))
        visit(row);
}

}  // namespace

// Spreads the difference between the columns' own widths and the space into their extra parts,
// leaving the widths alone, so a repeated fit starts from the same figures. Take widths 100
// (stretching) and 60. With 200 left after the gaps, the spare 40 goes to the first, giving 140
// and 60. With 120 left, the fit is 0.75 and the extras are -25 and -15, giving 75 and 45. Hidden
// columns are not touched.
void CtlGridViewFitColumns(CtlGridViewColumn* columns, unsigned count, float available) {
    float total = 0;
    unsigned stretching = 0;
    for (unsigned n = 0; n < count; ++n) {
        if (!columns[n].shown)
            continue;
        // A gap is charged for every shown column, the last one included. CtlGridViewColumnsWidth
        // and the layouts of headers and rows count it the same way.
        available -= CTL_GRID_VIEW_COLUMN_GAP;
        total += columns[n].width;
        stretching += (columns[n].flags & CTL_GRID_COLUMN_STRETCH) ? 1 : 0;
    }
    if (available > total && stretching) {
        const float share = (available - total) / float(stretching);
        for (unsigned n = 0; n < count; ++n) {
            if (columns[n].shown)
                columns[n].extra = (columns[n].flags & CTL_GRID_COLUMN_STRETCH) ? share : 0;
        }
        return;
    }
    // Columns of no width at all have nothing to give.
    const float fit = total > 0 ? std::clamp(available / total, 0.0f, 1.0f) : 1.0f;
    // With room to spare but no stretching column the fit is 1, which clears any earlier extra.
    // When the gaps alone use up the space the fit is 0, and the columns shrink to nothing instead
    // of going negative.
    for (unsigned n = 0; n < count; ++n) {
        if (columns[n].shown)
            columns[n].extra = -(1 - fit) * columns[n].width;
    }
}

// Counts the extras, so the result describes the columns as last fitted. Columns that were
// squeezed add up to the space they were fitted to, gaps included.
float CtlGridViewColumnsWidth(const CtlGridViewColumn* columns, unsigned count) {
    float width = 0;
    for (unsigned n = 0; n < count; ++n) {
        if (columns[n].shown)
            width += columns[n].width + columns[n].extra + CTL_GRID_VIEW_COLUMN_GAP;
    }
    return width;
}

// Places a cell of its natural width within its column. In a column at 10 that spans 100, a cell
// of width 40 starts at 70 when right-aligned, at 40 when centred and at 10 otherwise. Right wins
// if both flags are set. A centred cell wider than its column sticks out evenly on both sides.
CtlGridCellSpan CtlGridViewPlaceCell(float x, float span, float cellWidth, uint32_t flags) {
    float at = x;
    if (flags & CTL_GRID_COLUMN_RIGHT)
        at = x + span - cellWidth;
    else if (flags & CTL_GRID_COLUMN_CENTER)
        at = x + (span - cellWidth) / 2;
    return {at, (flags & CTL_GRID_COLUMN_FILL) ? span : cellWidth};
}

namespace Ui {
namespace GridView {

// ---- The grid ----

CCtlGridView::CCtlGridView() : m_columns(MEM_ARENA_DEFAULT) {
    m_columns.SetGrowSize(CTL_GRID_VIEW_COLUMN_GROWTH);
}

void CCtlGridView::OnCreate(const void*) {
    CtlViewFrameRecord content{CTL_GRID_VIEW_CHILD_STYLE, CtlStripedListProc, nullptr};
    const uint32_t view =
        FrameCreate(ThisFrame(), CTL_GRID_VIEW_VIEW_STYLE, CTL_GRID_VIEW_CHILD_VIEW, CtlScrollViewProc, &content);
    // AddColumn puts the headers on layer 1, apart from the rows' view.
    FrameSetLayer(view, 0);
}

// The list belongs to the scroll view and is asked for on each call, so no frame id is kept that
// could go stale. The answer is 0 without a view.
uint32_t CCtlGridView::RowList() const {
    const uint32_t view = GetChildFrame(CTL_GRID_VIEW_CHILD_VIEW);
    return view ? CtlViewGetContentFrameId(view) : 0;
}

// Being within the array is not enough. Adding column 3 to an empty grid leaves entries 0 to 2 as
// placeholders marked INVALID_COL, and these are refused until they are added themselves. The text
// passed in is what the assertion reports.
bool CCtlGridView::IsColumn(int32_t col, const char* what) const {
    const bool known = col >= 0 && unsigned(col) < m_columns.Count() &&
                       m_columns[unsigned(col)].childCode != INVALID_COL;
    ASSERTMSG(known, what);
    return known;
}

// Columns may be added in any order and with holes between them, but each number only once. A
// column's child code is its number plus one, and the same code names its header in the grid and
// its cells in the rows.
void CCtlGridView::AddColumn(int32_t col, FCtlGridCellCompare sortHandler, FFrameProc headerContentProc,
                             uint32_t flags) {
    ASSERTMSG(col >= 0, "col >= 0");
    if (col < 0)
        return;
    const bool free = m_columns.Count() <= unsigned(col) || m_columns[unsigned(col)].childCode == INVALID_COL;
    ASSERTMSG(free, "m_columns.Count() <= col || m_columns[col].childCode == INVALID_COL");
    if (!free)
        return;
    while (m_columns.Count() <= unsigned(col))
        m_columns.Add(CtlGridViewColumn{INVALID_COL, 0, nullptr, 0, 0, 0});
    // The record is written before the header is made. If the header fails, the column still
    // exists and its cells are still laid out. Both widths start at 0 and grow from the header and
    // the cells.
    m_columns[unsigned(col)] = {col + 1, 1, sortHandler, flags, 0, 0};
    // The pointer travels through an untyped parameter, so it must be converted to the interface
    // the header will read it back as. In a class with several bases that address can differ from
    // the object's own.
    auto* headerTarget = static_cast<IColumnHeaderNotify*>(this);
    const uint32_t header =
        FrameCreate(ThisFrame(), CTL_GRID_VIEW_HEADER_STYLE, uint32_t(col + 1), CtlColumnHeaderProc, headerTarget);
    if (!FrameIsValid(header))
        return;
    FrameSetLayer(header, 1);
    IColumnHeader* object = CtlInstanceFromFrame<IColumnHeader>(header);
    object->SetColumn(col, sortHandler != nullptr);
    object->SetContent(headerContentProc);
    FrameInvalidateLayout(ThisFrame());
}

void CCtlGridView::AddColumn(int32_t col, FCtlGridCellCompare sortHandler, uint32_t flags) {
    AddColumn(col, sortHandler, nullptr, flags);
}

void CCtlGridView::RemoveAllRows() {
    FrameSendMsg(RowList(), CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
}

// Does not assert, unlike IsColumn: rows ask about every index during layout, placeholders
// included, and those simply answer 0.
uint32_t CCtlGridView::IsColumnShown(int32_t col) {
    if (col < 0 || unsigned(col) >= m_columns.Count())
        return 0;
    return m_columns[unsigned(col)].shown;
}

void CCtlGridView::RemoveRow(int32_t rowCode) {
    // This message takes the row code itself in place of a pointer, while the resort message in
    // ResortRow takes the address of one.
    FrameSendMsg(RowList(), CTL_FRAME_LIST_MSG_REMOVE_ITEM,
                 reinterpret_cast<void*>(uintptr_t(uint32_t(rowCode))), nullptr);
}

// Walks the rows in list order: INVALID_ROW as input asks for the first row, and INVALID_ROW as
// the answer means the end. A code that names no row also ends the walk, because the frame then
// stays 0.
int32_t CCtlGridView::GetNextRow(int32_t rowCode) {
    uint32_t frame = 0, code = 0;
    if (rowCode == INVALID_ROW)
        CtlFrameListGetRelatedItem(RowList(), CTL_FRAME_LIST_FIRST, 0, &frame, &code);
    else if (RowFrame(rowCode))
        CtlFrameListGetRelatedItem(RowList(), CTL_FRAME_LIST_AFTER, uint32_t(rowCode), &frame, &code);
    return frame ? int32_t(code) : INVALID_ROW;
}

uint32_t CCtlGridView::RowFrame(int32_t rowCode) const {
    if (rowCode == INVALID_ROW)
        return 0;
    return CtlFrameListGetItemFrameId(RowList(), uint32_t(rowCode));
}

// Asserts when the row does not exist, as do the calls built on it. A caller that is not sure
// should ask HasRow first.
IGridRow* CCtlGridView::GetRow(int32_t rowCode) {
    const uint32_t row = RowFrame(rowCode);
    ASSERTMSG(row, "rowFrameId");
    return row ? CtlGridRowFromFrame(row) : nullptr;
}

uint32_t CCtlGridView::GetCellFrame(int32_t rowCode, int32_t col) {
    IGridRow* row = GetRow(rowCode);
    return row ? row->GetCellFrame(col) : 0;
}

bool CCtlGridView::HasRow(int32_t rowCode) {
    return RowFrame(rowCode) != 0;
}

uint32_t CCtlGridView::GetRowBackgroundFrame(int32_t rowCode) {
    IGridRow* row = GetRow(rowCode);
    return row ? row->GetBackgroundFrame() : 0;
}

// Works through the header, whose SetSorted turns the arrow and then calls OnSortChanged here. The
// arrow, the remembered column and the list's order thus change together. Without a header frame
// nothing is sorted.
void CCtlGridView::SetSortColumn(int32_t col, bool descending) {
    if (!IsColumn(col, "col < m_columns.Count()"))
        return;
    // A column without a sort function cannot order the rows.
    const bool sortable = m_columns[unsigned(col)].sortHandler != nullptr;
    ASSERTMSG(sortable, "sortHandler");
    if (!sortable)
        return;
    if (const uint32_t header = GetChildFrame(uint32_t(col + 1)))
        CtlInstanceFromFrame<IColumnHeader>(header)->SetSorted(descending);
}

// Updates the header and the cells that already exist. Cells created later take their visibility
// from IsColumnShown in CGridRow::CreateCell, so the column's own record has to be right as well.
void CCtlGridView::ShowColumn(int32_t col, bool shown) {
    if (!IsColumn(col, "col < m_columns.Count()"))
        return;
    CtlGridViewColumn& column = m_columns[unsigned(col)];
    if (bool(column.shown) == shown)
        return;
    column.shown = shown;
    FrameShow(GetChildFrame(uint32_t(col + 1)), shown);
    CtlGridViewForEachRow(RowList(), [&](uint32_t row) { CtlGridRowFromFrame(row)->ShowCell(col, shown); });
    // The remaining columns are fitted to the width again and their headers moved.
    FrameInvalidateLayout(ThisFrame());
}

void CCtlGridView::ShowRow(int32_t rowCode, bool shown) {
    CtlFrameListShowItem(RowList(), uint32_t(rowCode), shown);
}

// Gives the existing row or adds one under this code, so calling it twice with the same code
// yields the same row. Null comes back for INVALID_ROW or when the list cannot add the row.
IGridRow* CCtlGridView::FindOrAddRow(int32_t rowCode) {
    ASSERTMSG(rowCode != INVALID_ROW, "rowCode != INVALID_ROW");
    if (rowCode == INVALID_ROW)
        return nullptr;
    if (const uint32_t row = RowFrame(rowCode))
        return CtlGridRowFromFrame(row);
    const uint32_t row = CtlFrameListAddItem(RowList(), CTL_GRID_VIEW_CHILD_STYLE, uint32_t(rowCode), CtlGridRowProc,
                                             nullptr);
    ASSERTMSG(row, "frameId");
    if (!row)
        return nullptr;
    // The row is already in the list before it knows its grid, which is why the row's Compare,
    // Layout and ResortSelf all allow for a missing notify target. The cast matters here as it
    // does for the headers.
    FrameSetNotifyTarget(row, static_cast<IGridRowNotify*>(this));
    IGridRow* object = CtlGridRowFromFrame(row);
    object->SetRowCode(rowCode);
    return object;
}

// The row is made on demand, so callers need not add rows first. The column is checked before
// that, so a bad column number does not leave an empty row behind.
uint32_t CCtlGridView::CreateCell(int32_t rowCode, int32_t col, FFrameProc cellProc) {
    if (!IsColumn(col, "col < m_columns.Count()"))
        return 0;
    IGridRow* row = FindOrAddRow(rowCode);
    return row ? row->CreateCell(cellProc, col) : 0;
}

void CCtlGridView::SetRowBackground(int32_t rowCode, FFrameProc proc) {
    if (IGridRow* row = FindOrAddRow(rowCode))
        row->SetBackground(proc);
}

// Called by a header that was clicked or told to sort. Only the previous header is cleared, and
// its ClearSort does not report back, so this does not call itself again.
void CCtlGridView::OnSortChanged(int32_t col, bool descending) {
    if (!IsColumn(col, "col < m_columns.Count()"))
        return;
    if (m_sortColumn != INVALID_COL && m_sortColumn != col) {
        if (const uint32_t old = GetChildFrame(uint32_t(m_sortColumn + 1)))
            CtlInstanceFromFrame<IColumnHeader>(old)->ClearSort();
    }
    // Must be set before the list gets its handler: comparing two rows asks GetSortColumn which
    // cells to compare.
    m_sortColumn = col;
    // Cleared first, so that the same comparator sorts again.
    const uint32_t list = RowList();
    // The same two handlers serve every column. Going from column 1 ascending to column 2
    // ascending would otherwise hand the list the pointer it already has.
    FCtlFrameListSortHandler handler = nullptr;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &handler, nullptr);
    handler = descending ? CtlGridViewDescending : CtlGridViewAscending;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &handler, nullptr);
    // Told last, when the column is recorded and the list has its new handler.
    if (ICtlGridViewNotify* target = GetNotifyTarget())
        target->OnGridViewChanged(col, descending);
}

uint32_t CCtlGridView::GetColumnFlags(int32_t col) {
    return IsColumn(col, "col < m_columns.Count()") ? m_columns[unsigned(col)].flags : 0;
}

// The width as last fitted, less than the column's own width when the columns had to be squeezed.
float CCtlGridView::GetColumnWidth(int32_t col) {
    if (!IsColumn(col, "col < m_columns.Count()"))
        return 0;
    return m_columns[unsigned(col)].width + m_columns[unsigned(col)].extra;
}

// False means no column is sorted; the outputs are still written then, as INVALID_COL and null.
// They stay untouched only when one of the pointers is missing.
bool CCtlGridView::GetSortColumn(int32_t* outCol, FCtlGridCellCompare* outSortHandler) {
    ASSERTMSG(outCol, "outCol");
    ASSERTMSG(outSortHandler, "outSortHandler");
    if (!outCol || !outSortHandler)
        return false;
    *outCol = m_sortColumn;
    *outSortHandler = m_sortColumn == INVALID_COL ? nullptr : m_columns[unsigned(m_sortColumn)].sortHandler;
    return m_sortColumn != INVALID_COL;
}

void CCtlGridView::ResortRow(int32_t rowCode) {
    uint32_t code = uint32_t(rowCode);
    FrameSendMsg(RowList(), CTL_FRAME_LIST_MSG_RESORT_ITEM, &code, nullptr);
}

// A row reports each cell's natural width here during its layout. Columns only widen: at 80, a
// cell of 95 raises the column to 95, and a later one of 90 changes nothing. This lets the
// exchange settle, since the rows laid out again because of the growth find the column wide enough
// and cause no further round.
void CCtlGridView::GrowColumn(int32_t col, float cellWidth) {
    if (!IsColumn(col, "col < m_columns.Count()"))
        return;
    CtlGridViewColumn& column = m_columns[unsigned(col)];
    // Written as a negated comparison so that a width that is not a number is turned away too.
    if (!(cellWidth > column.width))
        return;
    column.width = cellWidth;
    RelayoutRows();
    FrameInvalidateLayout(ThisFrame());
}

void CCtlGridView::RelayoutRows() const {
    CtlGridViewForEachRow(RowList(), [](uint32_t row) { FrameInvalidateLayout(row); });
}

// Raises each shown column to at least its header's natural width, then fits all of them to the
// space. The rows are laid out again each time, because their cells are placed from these widths.
void CCtlGridView::Fit(float available) {
    for (CtlGridViewColumn& column : m_columns) {
        if (!column.shown)
            continue;
        if (const uint32_t header = GetChildFrame(uint32_t(column.childCode)))
            column.width = std::max(column.width, FrameGetNativeSize(header).x);
    }
    CtlGridViewFitColumns(m_columns.Ptr(), m_columns.Count(), available);
    RelayoutRows();
}

// Fits the columns to the real width, then places headers from left to right in a band at the top
// and the rows' view underneath. Y runs upwards, so the band ends at the full height.
void CCtlGridView::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    Fit(sized->width);
    const float top = sized->height;
    // In a grid lower than the header band, the band starts at 0 and the view is left with no
    // height.
    const float bandBottom = std::max(0.0f, top - CTL_GRID_VIEW_HEADER_HEIGHT);
    float x = 0;
    for (const CtlGridViewColumn& column : m_columns) {
        if (!column.shown)
            continue;
        const float span = column.width + column.extra;
        if (const uint32_t header = GetChildFrame(uint32_t(column.childCode))) {
            FrameRect margins{x, bandBottom, x + span, top};
            const bool centred = column.flags & CTL_GRID_COLUMN_CENTER;
            FrameSetMargins(header, centred ? CTL_GRID_VIEW_PLACE_HEADER_CENTER : CTL_GRID_VIEW_PLACE_HEADER,
                            &margins, nullptr);
        }
        // Advances in the same steps as CGridRow::Layout, which keeps the cells under their
        // headers. It moves on even when a column has no header frame.
        x += span + CTL_GRID_VIEW_COLUMN_GAP;
    }
    // The rows scroll below the headers.
    FrameRect margins{0, 0, sized->width, bandBottom};
    if (const uint32_t view = GetChildFrame(CTL_GRID_VIEW_CHILD_VIEW))
        FrameSetMargins(view, CTL_GRID_VIEW_PLACE_VIEW, &margins, nullptr);
}

// The fit made here is for the width on offer and changes the columns' extras. The sized message
// fits them again once the real width is known.
void CCtlGridView::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    Fit(msg->maxWidth);
    // Keeps the height offered to the rows positive when the limit is no more than the header
    // band.
    const float rowsMax = std::max(1.0f, msg->maxHeight - CTL_GRID_VIEW_HEADER_HEIGHT);
    const Vec2 rows = FrameGetNativeSizeFit(GetChildFrame(CTL_GRID_VIEW_CHILD_VIEW), {msg->maxWidth, rowsMax});
    // The grid is as wide as the wider of rows and columns, so a grid without rows still has room
    // for its headers. The height is the rows' plus the band, cut at the limit.
    msg->answer[0] = std::max(rows.x, CtlGridViewColumnsWidth(m_columns.Ptr(), m_columns.Count()));
    msg->answer[1] = std::min(rows.y + CTL_GRID_VIEW_HEADER_HEIGHT, msg->maxHeight);
}

// ---- The headers ----

void CColumnHeader::OnCreate(const void*) {
    const uint32_t arrow =
        FrameCreate(ThisFrame(), CTL_GRID_VIEW_HEADER_STYLE, CTL_COLUMN_HEADER_CHILD_ARROW, SimpleImageFrameProc, nullptr);
    if (!FrameIsValid(arrow))
        return;
    const float art[2] = {CTL_GRID_VIEW_ARROW_ART.x, CTL_GRID_VIEW_ARROW_ART.y};
    CtlInstanceFromFrame<ISimpleImageFrame>(arrow)->SetImage(nullptr, art, CTL_COLUMN_HEADER_ARROW_RECT);
    Refresh();
}

// The first press sorts ascending and each further press turns the direction round. The grid
// clears the flags when another column takes over, so coming back to this one starts ascending
// again.
void CColumnHeader::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    if (!(m_flags & FLAG_SORTABLE))
        return;
    if (m_flags & FLAG_SORTED)
        m_flags ^= FLAG_DESCENDING;
    else
        m_flags = (m_flags | FLAG_SORTED) & ~FLAG_DESCENDING;
    Refresh();
    TellGrid();
}

void CColumnHeader::TellGrid() const {
    if (IColumnHeaderNotify* grid = GetNotifyTarget())
        grid->OnSortChanged(m_column, m_flags & FLAG_DESCENDING);
}

// Reports to the grid even if the flags did not change, so asking for the current order again
// sorts the rows afresh.
void CColumnHeader::SetSorted(bool descending) {
    m_flags = descending ? (m_flags | FLAG_SORTED | FLAG_DESCENDING) : ((m_flags | FLAG_SORTED) & ~FLAG_DESCENDING);
    Refresh();
    TellGrid();
}

// Stays silent towards the grid, which calls this from within OnSortChanged; reporting from here
// would start a second sort change inside the first.
void CColumnHeader::ClearSort() {
    m_flags &= ~(FLAG_SORTED | FLAG_DESCENDING);
    Refresh();
}

void CColumnHeader::SetColumn(int32_t col, bool sortable) {
    m_column = col;
    m_flags = sortable ? (m_flags | FLAG_SORTABLE) : (m_flags & ~FLAG_SORTABLE);
    FrameEnableMouse(ThisFrame(), sortable ? uint32_t(FRAME_MOUSE_ENABLE_BUTTONS) : 0u);
    Refresh();
}

// Replaces the content; a null procedure just removes it. The old frame goes first because both
// use the same child code. The flag is raised before the attempt and lowered only on success, so a
// failed creation leaves the header in the same state as one without content.
void CColumnHeader::SetContent(FFrameProc proc) {
    const uint32_t self = ThisFrame();
    if (const uint32_t old = GetChildFrame(CTL_COLUMN_HEADER_CHILD_CONTENT))
        FrameDestroy(old);
    m_flags |= FLAG_NO_CONTENT;
    if (proc && FrameIsValid(FrameCreate(self, CTL_GRID_VIEW_CHILD_STYLE, CTL_COLUMN_HEADER_CHILD_CONTENT, proc,
                                         nullptr)))
        m_flags &= ~FLAG_NO_CONTENT;
    // The header's size comes from its content, and the grid uses that size as the least width of
    // the column.
    FrameInvalidateNativeSize(self);
    Refresh();
}

void CColumnHeader::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins{0, 0, sized->width, sized->height};
    // Content takes the place of the arrow here: when there is any, the arrow is not positioned.
    if (const uint32_t content = GetChildFrame(CTL_COLUMN_HEADER_CHILD_CONTENT))
        FrameSetMargins(content, CTL_COLUMN_HEADER_PLACE_CONTENT, &margins, nullptr);
    else if (const uint32_t arrow = GetChildFrame(CTL_COLUMN_HEADER_CHILD_ARROW))
        FrameSetMargins(arrow, CTL_COLUMN_HEADER_PLACE_ARROW, &margins, nullptr);
}

void CColumnHeader::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (const uint32_t content = GetChildFrame(CTL_COLUMN_HEADER_CHILD_CONTENT)) {
        const Vec2 size = FrameGetNativeSizeFit(content, {msg->maxWidth, msg->maxHeight});
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
        return;
    }
    // Without content the values already in the answer are built upon: the arrow's width is added
    // to the first, and the second is raised to the band's height if it is lower.
    msg->answer[0] += CTL_COLUMN_HEADER_ARROW_WIDTH;
    msg->answer[1] = std::max(msg->answer[1], CTL_GRID_VIEW_HEADER_HEIGHT);
}

// ---- The rows ----

void CGridRow::ResortSelf() {
    if (IGridRowNotify* grid = GetNotifyTarget())
        grid->ResortRow(m_rowCode);
}

// One cell per column: a second request for the same column asserts and gives 0. The old cell is
// not replaced.
uint32_t CGridRow::CreateCell(FFrameProc cellProc, int32_t col) {
    const bool free = !GetCellFrame(col);
    ASSERTMSG(free, "!GetColumnFrame(col)");
    // A negative column passes the test for a free place, because GetCellFrame answers 0 for it,
    // so it has to be refused here.
    if (!free || col < 0)
        return 0;
    const uint32_t cell = FrameCreate(ThisFrame(), CTL_GRID_VIEW_CHILD_STYLE, uint32_t(col + 1), cellProc, nullptr);
    if (!FrameIsValid(cell))
        return 0;
    FrameSetLayer(cell, 1);
    // A cell made for a hidden column starts hidden, and so does one made before the row has a
    // grid to ask.
    IGridRowNotify* grid = GetNotifyTarget();
    FrameShow(cell, grid && grid->IsColumnShown(col));
    FrameInvalidateLayout(ThisFrame());
    return cell;
}

uint32_t CGridRow::GetCellFrame(int32_t col) {
    return col >= 0 ? GetChildFrame(uint32_t(col + 1)) : 0;
}

uint32_t CGridRow::GetBackgroundFrame() {
    return GetChildFrame(CTL_GRID_ROW_CHILD_BACKGROUND);
}

// The old background has to go before the new one is created under the same child code. A null
// procedure leaves the row without one.
void CGridRow::SetBackground(FFrameProc proc) {
    if (const uint32_t old = GetBackgroundFrame())
        FrameDestroy(old);
    if (!proc)
        return;
    const uint32_t background =
        FrameCreate(ThisFrame(), CTL_GRID_ROW_BACKGROUND_STYLE, CTL_GRID_ROW_CHILD_BACKGROUND, proc, nullptr);
    if (FrameIsValid(background))
        FrameSetLayer(background, 0);
}

void CGridRow::ShowCell(int32_t col, bool shown) {
    if (const uint32_t cell = GetCellFrame(col))
        FrameShow(cell, shown);
    FrameInvalidateLayout(ThisFrame());
}

// Orders this row against another by their cells in the grid's sort column: negative for before,
// positive for after, 0 for equal or when there is nothing to sort by. The grid supplies both the
// column and the function, so the row keeps no sorting state of its own.
int32_t CGridRow::Compare(IGridRow* otherRow) {
    IGridRowNotify* grid = GetNotifyTarget();
    if (m_rowCode == ICtlGridView::INVALID_ROW || !grid || !otherRow)
        return 0;
    int32_t col = ICtlGridView::INVALID_COL;
    FCtlGridCellCompare handler = nullptr;
    if (!grid->GetSortColumn(&col, &handler))
        return 0;
    ASSERTMSG(col != ICtlGridView::INVALID_COL, "sortColumn != ICtlGridView::INVALID_COL");
    ASSERTMSG(handler, "sortHandler");
    if (col == ICtlGridView::INVALID_COL || !handler)
        return 0;
    // A row without a cell in the column (one still being filled) goes
    // first; the sort function only ever sees cells.
    const uint32_t own = GetCellFrame(col), other = otherRow->GetCellFrame(col);
    // With only the other cell present this is 0 - 1 = -1, and with both missing it is 0. For a
    // descending sort the handler swaps the rows, so a row without a cell ends up last there.
    if (!own || !other)
        return int32_t(own != 0) - int32_t(other != 0);
    return handler(own, other);
}

void CGridRow::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    Layout(*static_cast<const FrameSizedMsg*>(param));
}

// Places the cells by the grid's column widths and reports their natural widths back on the way.
// Without a grid there are no columns to go by, and the cells stay where they are.
void CGridRow::Layout(const FrameSizedMsg& sized) const {
    IGridRowNotify* grid = GetNotifyTarget();
    if (!grid)
        return;
    float x = 0;
    const uint32_t count = grid->GetColumnCount();
    for (uint32_t n = 0; n < count; ++n) {
        const auto col = int32_t(n);
        if (!grid->IsColumnShown(col))
            continue;
        // Read once, before GrowColumn can change it, so the cell and the step to the next column
        // use the same width in this pass. If the column did grow, the grid has asked for the
        // row's layout again.
        const float span = grid->GetColumnWidth(col);
        if (const uint32_t cell = GetChildFrame(n + 1)) {
            const Vec2 natural = FrameGetNativeSize(cell);
            const CtlGridCellSpan placed = CtlGridViewPlaceCell(x, span, natural.x, grid->GetColumnFlags(col));
            // The cell keeps its natural height and is centred in the row: 20 high in a row of 30,
            // it sits at 5.
            FrameSetPosAndSize(cell, {placed.x, (sized.height - natural.y) / 2}, {placed.width, natural.y});
            // The layout above may have taken the grid with it.
            if (!FrameIsValid(cell))
                return;
            grid->GrowColumn(col, natural.x);
        }
        x += span + CTL_GRID_VIEW_COLUMN_GAP;
    }
}

// A row takes the full width on offer and is as high as its tallest cell, so a row without cells
// has height 0. The background is left out of the measuring, so it cannot decide the row's height.
void CGridRow::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float height = 0;
    for (uint32_t cell = FrameGetRelated(ThisFrame(), FRAME_REL_FIRST_CHILD, 0); cell;
         cell = FrameGetRelated(ThisFrame(), FRAME_REL_NEXT_CHILD, cell)) {
        if (FrameGetChildCode(cell) != CTL_GRID_ROW_CHILD_BACKGROUND)
            height = std::max(height, FrameGetNativeSize(cell).y);
    }
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = height;
}

}  // namespace GridView
}  // namespace Ui

void CtlGridViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GridView::CCtlGridView::FrameProc(hdr, param, out);
}

void CtlColumnHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GridView::CColumnHeader::FrameProc(hdr, param, out);
}

// FindOrAddRow gives this procedure to the list for every row it adds, so the rows' frames carry
// the CGridRow objects that CtlGridRowFromFrame looks up.
void CtlGridRowProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GridView::CGridRow::FrameProc(hdr, param, out);
}
