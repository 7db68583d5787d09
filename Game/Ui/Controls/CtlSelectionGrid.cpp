// The selection grid and its arrows: elements, paging, the glide and the
// arrows' presses.

#include "Game/Ui/Controls/CtlSelectionGrid.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlSelectionGridInt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The arrows are created to notify the grid, sized to it.
constexpr uint32_t CTL_SELECTION_GRID_ARROW_STYLE = 176;
// FrameSetMargins flags of the back and forward arrows.
constexpr uint32_t CTL_SELECTION_GRID_PLACE_BACK = 134;
constexpr uint32_t CTL_SELECTION_GRID_PLACE_FORWARD = 10;
// The arrows hear every button and the cursor.
constexpr uint32_t CTL_GRID_SCROLL_BUTTON_MOUSE = 23;
// The page notification to the parent of a grid without a notify target.
constexpr uint32_t CTL_SELECTION_GRID_NOTIFY_PAGE = FRAME_NOTIFY_EX;

uint32_t CtlSelectionGridFit(float extent, float size) {
    // Written as negated comparisons so that a NaN also answers 0, along with zero and negative
    // sizes.
    if (!(size > 0) || !(extent > 0))
        return 0;
    const float fit = std::floor(extent / size);
    // Converting a float too large for uint32_t is undefined, so a huge quotient is capped before
    // the cast.
    return fit < float(UINT32_MAX) ? uint32_t(fit) : UINT32_MAX;
}

uint32_t CtlSelectionGridCeilDiv(uint32_t a, uint32_t b) {
    // The sum is made in 64 bits so that a large a cannot wrap. b must not be 0. For 8 elements in
    // 3 rows: (8 + 2) / 3 = 3 columns.
    return uint32_t((uint64_t(a) + b - 1) / b);
}

}  // namespace

uint32_t CtlSelectionGridVisibleColumns(uint32_t fixedColumns, float parentWidth, float arrowWidths,
                                        float elementWidth) {
    if (fixedColumns)
        return fixedColumns;
    // The gap is taken off once for each arrow. With a parent 500 wide, two arrows of 30 and
    // elements of 60, about 400.3 is left, which fits 6 columns.
    return CtlSelectionGridFit(parentWidth - arrowWidths - 2 * CTL_SELECTION_GRID_ARROW_GAP, elementWidth);
}

uint32_t CtlSelectionGridRows(uint32_t fixedRows, float parentHeight, float elementHeight) {
    return fixedRows ? fixedRows : CtlSelectionGridFit(parentHeight, elementHeight);
}

uint32_t CtlSelectionGridTotalColumns(uint32_t count, uint32_t columns, uint32_t rows) {
    // Fewer elements than visible columns stay in a single row: 2 elements with 3 columns take 2
    // columns, however many rows there are.
    if (count < columns)
        return count;
    return rows ? CtlSelectionGridCeilDiv(count, rows) : 0;
}

// Steps from the target, not from the value on view, so a second press during a glide adds to the
// first. With 8 elements, 3 columns and 2 rows, 4 columns are needed and the last target is 1:
// forward from 0 gives min(3, 1) = 1, and back from there gives max(-2, 0) = 0.
float CtlSelectionGridPageTarget(float target, bool forward, uint32_t count, uint32_t columns, uint32_t rows) {
    const uint32_t needed = CtlSelectionGridCeilDiv(count, rows);
    // Nothing to scroll while every column is on view.
    const float last = needed > columns ? float(needed - columns) : 0.0f;
    if (forward)
        return std::min(target + float(columns), last);
    return std::max(target - float(columns), 0.0f);
}

uint32_t CtlSelectionGridLayout(float value, uint32_t count, uint32_t columns, uint32_t rows, Vec2 elementSize,
                                float leftMargin, float gridHeight, CtlSelectionGridSlot* slots) {
    // The whole part of the scroll value picks the first column and the fraction shifts all
    // columns left. At 0.25 with elements 60 wide, each column sits 15 to the left of its resting
    // place.
    const float first = std::floor(value);
    const float fraction = value - first;
    const int64_t start = int64_t(first);
    const uint64_t total = CtlSelectionGridTotalColumns(count, columns, rows);
    uint32_t written = 0;
    for (uint32_t row = 0; row < rows; ++row) {
        // Runs one column past the visible ones, because during a glide the next column is already
        // arriving at the right.
        for (uint32_t k = 0; k <= columns; ++k) {
            const int64_t column = start + k;
            // A scroll value below 0 floors to a negative column, which holds no element; the
            // columns after it may still be valid.
            if (column < 0)
                continue;
            if (uint64_t(column) >= total)
                break;
            // Elements are numbered along the rows. With 8 elements in 4 total columns, row 1
            // starts at element 4, and scrolling does not change an element's row.
            const uint64_t index = uint64_t(row) * total + uint64_t(column);
            // The last row may be short. Any later slot would have a still higher index, so the
            // whole layout ends here and not just this row.
            if (index >= count)
                return written;
            float opacity = 1;
            // The leaving column fades linearly, the arriving one by the square and so later: at a
            // fraction of 0.5 they stand at 0.5 and 0.25. At rest the fraction is 0, so the first
            // column is fully opaque and the extra one invisible.
            if (k == 0)
                opacity = 1 - fraction;
            else if (k == columns)
                opacity = fraction * fraction;
            const float x = leftMargin + elementSize.x * (float(k) - fraction) + CTL_SELECTION_GRID_PAD_X;
            // y grows upwards, so row 0 is placed at the top by counting down from the height. In
            // a grid 200 high with elements 60 high, row 0 spans 130 to 190 and row 1 spans 70 to
            // 130.
            const float y = gridHeight - elementSize.y * float(row + 1) - CTL_SELECTION_GRID_PAD_Y;
            slots[written++] = {uint32_t(index), {x, y, x + elementSize.x, y + elementSize.y}, opacity};
        }
    }
    return written;
}

namespace Ui {

// ---- The grid ----

void CCtlSelectionGrid::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The arrows know the grid only through this interface, which they use to ask for the element
    // size and to request a page. The cast is made here, while the grid's type is still known.
    auto* arrowTarget = static_cast<ICtlGridScrollButtonNotify*>(this);
    for (const uint32_t code : {CTL_SELECTION_GRID_CHILD_BACK, CTL_SELECTION_GRID_CHILD_FORWARD})
        FrameCreate(self, CTL_SELECTION_GRID_ARROW_STYLE, code, CtlGridScrollButtonProc, arrowTarget);
    if (const uint32_t back = GetChildFrame(CTL_SELECTION_GRID_CHILD_BACK))
        CtlInstanceFromFrame<ICtlGridScrollButton>(back)->SetBack();
}

uint32_t CCtlSelectionGrid::NextElement(uint32_t* index) {
    ASSERTMSG(index, "index");
    // The index moves on only when it names an element, so a caller's loop can stop at the first 0
    // and further calls stay at the end.
    if (!index || *index >= m_elementCount)
        return 0;
    return GetChildFrame(CTL_SELECTION_GRID_CHILD_ELEMENT + (*index)++);
}

float CCtlSelectionGrid::GetLeftMargin() {
    // The back arrow is half an element wide, so elements of 60 give 30 + 19.8492 = 49.8492. The
    // value therefore depends on SetElementSize.
    return FrameGetNativeSize(GetChildFrame(CTL_SELECTION_GRID_CHILD_BACK)).x + CTL_SELECTION_GRID_ARROW_GAP;
}

void CCtlSelectionGrid::SetElementSize(Vec2 size) {
    // A size of zero in both directions is the mark for "not set yet".
    const bool unset = m_elementSize.x == 0 && m_elementSize.y == 0;
    ASSERTMSG(unset, "m_elementSize.x == 0 && m_elementSize.y == 0");
    if (!unset)
        return;
    m_elementSize = size;
    const uint32_t self = ThisFrame();
    // The arrows derive their natural size from the element size, so theirs is out of date as well
    // as the grid's.
    for (const uint32_t code : {CTL_SELECTION_GRID_CHILD_BACK, CTL_SELECTION_GRID_CHILD_FORWARD})
        FrameInvalidateNativeSize(GetChildFrame(code));
    FrameInvalidateNativeSize(self);
    FrameInvalidate(self);
}

void CCtlSelectionGrid::SetGridSize(uint32_t columns, uint32_t rows) {
    m_fixedColumns = columns;
    m_fixedRows = rows;
    // The elements are not moved here; the next advance reads the new counts and lays them out.
    FrameInvalidateNativeSize(ThisFrame());
}

uint32_t CCtlSelectionGrid::AddElement(uint32_t style, FFrameProc proc) {
    const uint32_t self = ThisFrame();
    // Codes follow the count, 256 for the first element and 257 for the next. NextElement and
    // Layout find elements by this unbroken run.
    const uint32_t element = FrameCreate(self, style, CTL_SELECTION_GRID_CHILD_ELEMENT + m_elementCount, proc, nullptr);
    // A refused element leaves no gap in the codes.
    if (!FrameIsValid(element))
        return 0;
    ++m_elementCount;
    FrameInvalidateLayout(self);
    return element;
}

uint32_t CCtlSelectionGrid::VisibleColumns() const {
    if (m_fixedColumns)
        return m_fixedColumns;
    // Measures the parent's natural size, not its current one, so without a fixed count the
    // columns follow what the parent asks for.
    const float parentWidth = FrameGetNativeSize(FrameGetParent(ThisFrame())).x;
    const float arrows = FrameGetNativeSize(GetChildFrame(CTL_SELECTION_GRID_CHILD_BACK)).x +
                         FrameGetNativeSize(GetChildFrame(CTL_SELECTION_GRID_CHILD_FORWARD)).x;
    return CtlSelectionGridVisibleColumns(0, parentWidth, arrows, m_elementSize.x);
}

uint32_t CCtlSelectionGrid::Rows() const {
    if (m_fixedRows)
        return m_fixedRows;
    return CtlSelectionGridRows(0, FrameGetNativeSize(FrameGetParent(ThisFrame())).y, m_elementSize.y);
}

void CCtlSelectionGrid::ScrollPage(uint32_t direction) {
    const uint32_t columns = VisibleColumns(), rows = Rows();
    ASSERTMSG(columns, "columnCount");
    ASSERTMSG(rows, "rowCount");
    // Without rows the page target would divide by zero.
    if (!columns || !rows)
        return;
    // Only the target changes here; the advance handler then glides the value towards it.
    m_scroll.target = CtlSelectionGridPageTarget(m_scroll.target, direction == CTL_SELECTION_GRID_CHILD_FORWARD,
                                                 m_elementCount, columns, rows);
    // The parent is told only if no notify target took the call. This runs on each page request,
    // even if the target was already at its limit.
    if (!NotifyTarget(&ICtlSelectionGridNotify::OnSelectionGridPage))
        NotifyParent(CTL_SELECTION_GRID_NOTIFY_PAGE, 0, nullptr);
}

void CCtlSelectionGrid::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (!m_elementCount)
        return;
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t places[][2] = {{CTL_SELECTION_GRID_CHILD_BACK, CTL_SELECTION_GRID_PLACE_BACK},
                                  {CTL_SELECTION_GRID_CHILD_FORWARD, CTL_SELECTION_GRID_PLACE_FORWARD}};
    for (const auto& place : places) {
        FrameRect margins{0, 0, sized->width, sized->height};
        if (const uint32_t arrow = GetChildFrame(place[0]))
            FrameSetMargins(arrow, place[1], &margins, nullptr);
    }
}

void CCtlSelectionGrid::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The left margin and padding are doubled to leave the same room for the forward arrow. Three
    // columns of 60 give (49.8492 + 5) * 2 + 180 = 289.6984. Without a fixed count the grid takes
    // all the width offered.
    msg->answer[0] = m_fixedColumns ? (GetLeftMargin() + CTL_SELECTION_GRID_PAD_X) * 2 +
                                          m_elementSize.x * float(m_fixedColumns)
                                    : msg->maxWidth;
    if (!m_fixedRows) {
        msg->answer[1] = msg->maxHeight;
        return;
    }
    const float arrowHeight = FrameGetNativeSize(GetChildFrame(CTL_SELECTION_GRID_CHILD_BACK)).y;
    // The rows never make the grid lower than an arrow. Two rows of 60 give 20 + 120 = 140.
    msg->answer[1] = 2 * CTL_SELECTION_GRID_PAD_Y + std::max(m_elementSize.y * float(m_fixedRows), arrowHeight);
}

void CCtlSelectionGrid::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    if (!m_elementCount)
        return;
    // The value moves before the layout, so the elements are placed by this advance's scroll and
    // not the previous one.
    MathSmoothDamp(&m_scroll, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    const uint32_t columns = VisibleColumns(), rows = Rows();
    ASSERTMSG(columns, "columnCount");
    ASSERTMSG(rows, "rowCount");
    // Counts that are not fixed come out 0 until an element size is set, so the size has to be set
    // before a grid with elements advances.
    if (!columns || !rows)
        return;
    Layout(columns, rows);
}

void CCtlSelectionGrid::Layout(uint32_t columns, uint32_t rows) {
    const uint32_t total = CtlSelectionGridTotalColumns(m_elementCount, columns, rows);
    // Both arrows follow the target and not the gliding value, so an arrow with nowhere left to go
    // disappears as soon as the last page is requested. With 4 total columns and 3 on view,
    // forward shows at target 0 (4 > 3) and hides at target 1 (4 > 4 fails).
    FrameShow(GetChildFrame(CTL_SELECTION_GRID_CHILD_BACK), m_scroll.target > 0);
    FrameShow(GetChildFrame(CTL_SELECTION_GRID_CHILD_FORWARD), float(total) > float(columns) + m_scroll.target);
    std::vector<uint32_t> elements(m_elementCount);
    for (uint32_t index = 0; index < m_elementCount; ++index) {
        elements[index] = GetChildFrame(CTL_SELECTION_GRID_CHILD_ELEMENT + index);
        // All elements start out invisible, so those that get no slot below stay hidden without
        // being tracked.
        FrameSetOpacity(elements[index], 0);
    }
    // Room for the arriving column in each row. The product is made in size_t so that it does not
    // wrap at 32 bits on a 64-bit build.
    std::vector<CtlSelectionGridSlot> slots(size_t(rows) * (size_t(columns) + 1));
    const uint32_t placed = CtlSelectionGridLayout(m_scroll.value, m_elementCount, columns, rows, m_elementSize,
                                                   GetLeftMargin(), FrameGetSize(ThisFrame()).y, slots.data());
    for (uint32_t n = 0; n < placed; ++n) {
        const CtlSelectionGridSlot& slot = slots[n];
        const uint32_t element = elements[slot.index];
        FrameSetPosAndSize(element, {slot.rect.x0, slot.rect.y0}, m_elementSize);
        FrameSetOpacity(element, slot.opacity);
    }
    // Runs after the opacities are final. Hidden elements and columns in mid-fade are disabled: at
    // a fraction of 0.25 the leaving column is at 0.75, below the 0.9 limit.
    for (const uint32_t element : elements)
        FrameEnable(element, FrameGetOpacity(element) > CTL_SELECTION_GRID_ENABLE_OPACITY);
}

// ---- The arrows ----

void CCtlGridScrollButton::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), CTL_GRID_SCROLL_BUTTON_MOUSE);
}

Vec2 CCtlGridScrollButton::ElementSize() const {
    ICtlGridScrollButtonNotify* grid = GetNotifyTarget();
    // Without a notify target the size is zero, and with it the button's natural size.
    return grid ? grid->GetElementSize() : Vec2{0, 0};
}

void CCtlGridScrollButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    // The button's child code doubles as the direction, which is why the grid creates its arrows
    // with the codes ScrollPage compares against.
    if (ICtlGridScrollButtonNotify* grid = GetNotifyTarget())
        grid->ScrollPage(FrameGetChildCode(ThisFrame()));
}

// The hovered art.
void CCtlGridScrollButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) {
    FrameInvalidate(ThisFrame());
}

void CCtlGridScrollButton::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const Vec2 element = ElementSize();
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // A button takes half an element's width and its full height: elements of 60 by 60 give a
    // button of 30 by 60. The grid's margins and column count are built on this width.
    msg->answer[0] = element.x / 2;
    msg->answer[1] = element.y;
}

}  // namespace Ui

void CtlSelectionGridProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCtlSelectionGrid::FrameProc(hdr, param, out);
}

// Serves both arrows; they differ by their child code and by the SetBack call the grid makes on
// one of them.
void CtlGridScrollButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCtlGridScrollButton::FrameProc(hdr, param, out);
}
