// The dialog frame's geometry: its parts' rectangles, the hit test, the
// layout of the page, title row and columns, the size limits, the natural
// size, sizing, keeping on screen and the saved placement. Rectangles are
// local to the dialog ({0, 0, width, height}, y up) unless named screen.

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlDialogInt.h"

#include <algorithm>

namespace {

// The low edges belong to the rectangle and the high ones do not, so two rectangles that share an
// edge never both claim a point on it.
bool CtlDialogInside(const FrameRect& r, Vec2 p) {
    return p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1;
}

// std::clamp requires its low bound not to exceed its high one, so the maximum is raised to the
// minimum where they cross. The minimum then wins: a title needing 950 beats a maximum of 910.
Vec2 CtlDialogClamp(Vec2 size, Vec2 min, Vec2 max) {
    return {std::clamp(size.x, min.x, std::max(min.x, max.x)), std::clamp(size.y, min.y, std::max(min.y, max.y))};
}

// The low edge of an axis of the dialog that may leave the screen as long
// as the part from lowestV1 (of its high edge) to highestV0 (of its low
// edge) stays on it.
float CtlDialogKeepAxis(float v0, float v1, float lowestV1, float highestV0) {
    // Only the low edge is returned; the caller adds the size again. With lowestV1 at 200, an axis
    // from -250 to 50 moves up by 150 and starts at -100.
    if (v1 < lowestV1)
        return v0 + (lowestV1 - v1);
    if (v0 > highestV0)
        return highestV0;
    return v0;
}

}  // namespace

namespace Ui {

// Works in coordinates whose origin is the screen's low corner, since the screen comes as a size
// only. Each axis is handled by itself: one too large for the screen is cut to fill it, any other
// keeps its size and is only moved.
FrameRect DialogKeepOnScreen(const FrameRect& requested, Vec2 screen) {
    FrameRect r = requested;
    const float width = r.x1 - r.x0, height = r.y1 - r.y0;
    if (width > screen.x) {
        r.x0 = 0, r.x1 = screen.x;
    } else {
        // A dialog narrower than 200 cannot keep 200 units visible, so its whole width is kept
        // instead and it stays entirely on the screen.
        const float keep = std::min(DIALOG_ONSCREEN_WIDTH, width);
        // Uses the old x1, so the next line must not come first.
        r.x0 = CtlDialogKeepAxis(r.x0, r.x1, keep, screen.x - keep);
        r.x1 = r.x0 + width;
    }
    if (height > screen.y) {
        r.y0 = 0, r.y1 = screen.y;
    } else {
        // The y1 edge never passes the screen's; the title band stays above
        // the screen's y0 edge.
        const float keep = std::min(DIALOG_ONSCREEN_TITLE, height);
        float y1 = std::min(r.y1, screen.y);
        // Raising y1 cannot push it off the screen again, because keep is at most the height,
        // which fits the screen here. A dialog 600 high dragged to y1 = 10 ends with y1 = 32 and
        // y0 = -568.
        y1 = std::max(y1, keep);
        r.y0 = y1 - height;
        r.y1 = y1;
    }
    return r;
}

// The y edges trade places: the dialog's y1 is stored ahead of x1 and its y0 last.
// DialogRectFromWindow undoes the swap, so the two must change together.
PrefWindow DialogWindowFromRect(const FrameRect& screenRect) {
    return {DIALOG_WINDOW_PREF_FLAGS, screenRect.x0, screenRect.y1, screenRect.x1, screenRect.y0};
}

FrameRect DialogRectFromWindow(const PrefWindow& window) {
    return {window.x0, window.y1, window.x1, window.y0};
}

bool CDialogFrame::IsTitled() const {
    return FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE) != 0;
}

bool CDialogFrame::HasColumn() const {
    return Child(CHILD_TABS) || Child(CHILD_LIST_SIDEBAR);
}

// InnerRect, Decorations and the title row all build on this depth. Adding the first tab or
// sidebar to a titled dialog deepens the band from 24 to 32, which takes 8 units from the page
// unless the dialog grows.
float CDialogFrame::TitleBand() const {
    if (!IsTitled())
        return 0;
    return HasColumn() ? DIALOG_TITLE_BAND_COLUMN : DIALOG_TITLE_BAND;
}

// The tab strip's width, or without tabs the sidebar's.
float CDialogFrame::ColumnWidth() const {
    const uint32_t column = Child(CHILD_TABS) ? Child(CHILD_TABS) : Child(CHILD_LIST_SIDEBAR);
    return column ? FrameGetNativeSize(column).x : 0;
}

FrameRect CDialogFrame::LocalRect() const {
    const FrameRect r = FrameGetRect(ThisFrame());
    return {0, 0, r.x1 - r.x0, r.y1 - r.y0};
}

// Without a title the band is 0 and this is the whole rectangle.
FrameRect CDialogFrame::InnerRect(const FrameRect& rect) const {
    return {rect.x0, rect.y0, rect.x1, rect.y1 - TitleBand()};
}

// The button is centred in the band but may be taller than it. In a 400 x 300 dialog with the
// 24-unit band it covers x 358 to 390 and y 272 to 304, so 4 units stand above the y1 edge.
FrameRect CDialogFrame::CloseRect(const FrameRect& rect) const {
    ASSERTMSG(IsTitled(), "FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE)");
    const float centreY = rect.y1 - TitleBand() / 2;
    const float x1 = rect.x1 - DIALOG_CLOSE_INSET;
    return {x1 - DIALOG_CLOSE_SIZE, centreY - DIALOG_CLOSE_SIZE / 2, x1, centreY + DIALOG_CLOSE_SIZE / 2};
}

// The grip lies inside the inner rectangle, so HitTest must ask for it before it answers inside.
FrameRect CDialogFrame::GripRect(const FrameRect& rect) const {
    const FrameRect inner = InnerRect(rect);
    return {inner.x1 - DIALOG_GRIP_SIZE, inner.y0, inner.x1, inner.y0 + DIALOG_GRIP_SIZE};
}

// The order settles overlaps: the close button lies over the caption area and the grip over the
// page area, so the smaller part is asked first. The close style needs the title style with it,
// which CloseRect asserts.
uint32_t CDialogFrame::HitTest(Vec2 point, const FrameRect& rect) const {
    const uint32_t self = ThisFrame();
    if (FrameTestStyles(self, CTL_DIALOG_STYLE_CLOSE) && CtlDialogInside(CloseRect(rect), point))
        return FRAME_ELEMENT_CLOSE;
    if (IsTitled()) {
        // The move area is 32 deep even when the title band is 24, so without a column the first 8
        // units below the band still drag the dialog.
        const FrameRect band = {rect.x0, rect.y1 - DIALOG_CAPTION_DEPTH, rect.x1, rect.y1};
        const FrameRect tab = {rect.x0 + DIALOG_CAPTION_TAB_X0, rect.y1 - DIALOG_CAPTION_DEPTH,
                               rect.x0 + DIALOG_CAPTION_TAB_X1, rect.y1 + DIALOG_CAPTION_TAB_OVERHANG};
        if (CtlDialogInside(band, point) || CtlDialogInside(tab, point))
            return FRAME_ELEMENT_CAPTION;
    }
    if (FrameTestStyles(self, CTL_DIALOG_STYLE_SIZE) && CtlDialogInside(GripRect(rect), point))
        return FRAME_ELEMENT_CORNER_X1_Y0;
    return CtlDialogInside(InnerRect(rect), point) ? FRAME_ELEMENT_INSIDE : FRAME_ELEMENT_NONE;
}

// Uses the size in the message, so the answer does not depend on Layout having stored m_rect.
void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameHitTestMsg*>(param);
    *msg->answer = HitTest({msg->x, msg->y}, {0, 0, msg->width, msg->height});
}

void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_TRACK_ELEMENT>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t element = static_cast<const FramePairMsg*>(param)->second;
    // The paint takes the tracked element as an input, so a change of element needs a repaint.
    FrameInvalidate(ThisFrame());
    FrameSetCursor(ThisFrame(), element == FRAME_ELEMENT_CORNER_X1_Y0 ? 6 : 0);
}

// Margins, title band and the column: what the dialog adds to its page.
Vec2 CDialogFrame::Decorations() const {
    // Must equal what Layout takes off around the page, or natural size and layout disagree. With
    // the default margins, a title and no column it is 45 x 51.
    return {m_margins[0] + m_margins[2] + ColumnWidth(), m_margins[1] + m_margins[3] + TitleBand()};
}

// The title, second line and key hint side by side.
Vec2 CDialogFrame::TitleRowSize() const {
    if (!IsTitled())
        return {0, 0};
    Vec2 row = {0, 0};
    for (const uint32_t code : {CHILD_TITLE, CHILD_TITLE_SECOND, CHILD_TITLE_KEY}) {
        const uint32_t text = Child(code);
        // A hidden text takes no room, so an absent key hint does not widen the minimum size.
        if (!text || !IsTitleTextShown(code))
            continue;
        const Vec2 size = FrameGetNativeSize(text);
        row = {row.x + size.x, std::max(row.y, size.y)};
    }
    return row;
}

Vec2 CDialogFrame::MinSize() const {
    float x = m_margins[0] + m_margins[2];
    // The margins and the title row span the same width, so the larger counts, while the column is
    // added to either. A title row 100 wide gives max(45, 132) = 132 before the column.
    if (IsTitled())
        x = std::max(x, TitleRowSize().x + DIALOG_TITLE_ROW_EXTRA);
    x += ColumnWidth();
    const float y = m_margins[1] + m_margins[3] + TitleBand();
    return {std::max(x, 1.0f), std::max(y, 1.0f)};
}

Vec2 CDialogFrame::MaxSize() const {
    return HasColumn() ? DIALOG_MAX_SIZE_COLUMN : DIALOG_MAX_SIZE;
}

// The limits apply to the request before the page is asked, and the page's answer then stands as
// given. A 400 x 300 request with decorations of 45 x 51 offers the page 355 x 249.
Vec2 CDialogFrame::ConstrainSize(Vec2 requested) {
    const Vec2 size = CtlDialogClamp(requested, MinSize(), MaxSize());
    const Vec2 decorations = Decorations();
    Vec2 page = {std::max(size.x - decorations.x, 0.0f), std::max(size.y - decorations.y, 0.0f)};
    // The page may change the size in place through the pointer; without a page the offered size
    // is used.
    if (const uint32_t pageId = Child(CHILD_PAGE))
        FrameSendMsg(pageId, CTL_DIALOG_PAGE_MSG_SIZING, &page, nullptr);
    return page + decorations;
}

void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZING>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameSizingMsg*>(param);
    const Vec2 size = ConstrainSize({msg->width, msg->height});
    msg->replacement[0] = size.x;
    msg->replacement[1] = size.y;
}

void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 min = MinSize(), max = MaxSize();
    // The space on offer is clamped first, so the page is measured against a size the dialog could
    // really take.
    const Vec2 available = CtlDialogClamp({msg->maxWidth, msg->maxHeight}, min, max);
    const Vec2 decorations = Decorations();
    Vec2 page = {0, 0};
    if (const uint32_t pageId = Child(CHILD_PAGE))
        page = FrameGetNativeSizeFit(pageId, {std::max(available.x - decorations.x, 1.0f),
                                              std::max(available.y - decorations.y, 1.0f)});
    // Clamped again because the page may answer with more than it was offered, or with too little
    // for the title row.
    const Vec2 size = CtlDialogClamp(page + decorations, min, max);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_ADJUST_RECT>, const FrameMsgHdr&, void* param, void*) {
    // An untitled dialog leaves the result untouched, so its placement is not corrected here.
    if (!IsTitled())
        return;
    const auto* msg = static_cast<const FrameAdjustRectMsg*>(param);
    const FrameRect requested = {msg->requested[0], msg->requested[1], msg->requested[2], msg->requested[3]};
    // The helper sees a screen that starts at 0, so the screen's low corner is added to each edge
    // of its answer.
    const FrameRect kept = DialogKeepOnScreen(requested, {msg->screen[2] - msg->screen[0], msg->screen[3] - msg->screen[1]});
    msg->result[0] = kept.x0 + msg->screen[0];
    msg->result[1] = kept.y0 + msg->screen[1];
    msg->result[2] = kept.x1 + msg->screen[0];
    msg->result[3] = kept.y1 + msg->screen[1];
}

void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
    Layout();
}

// Places all the parts from the frame's current size. A titled 400 x 300 dialog with default
// margins and no column gives its page x 25 to 380 and y 17 to 266.
void CDialogFrame::Layout() {
    const FrameRect rect = LocalRect();
    m_rect = rect;
    const FrameRect inner = InnerRect(rect);
    FrameRect page = {inner.x0 + m_margins[0] + ColumnWidth(), inner.y0 + m_margins[1], inner.x1 - m_margins[2],
                      inner.y1 - m_margins[3]};
    // Margins and column can exceed a small dialog. The crossed edges then collapse to their
    // midpoint with a sliver of width, so 60 and 40 become 50 and 50.001 and the page's size stays
    // positive.
    if (page.x0 > page.x1)
        page.x0 = (page.x0 + page.x1) / 2, page.x1 = page.x0 + 0.001f;
    if (page.y0 > page.y1)
        page.y0 = (page.y0 + page.y1) / 2, page.y1 = page.y0 + 0.001f;
    if (const uint32_t pageId = Child(CHILD_PAGE))
        FrameSetPosAndSize(pageId, {page.x0, page.y0}, {page.x1 - page.x0, page.y1 - page.y0});
    if (IsTitled())
        PlaceTitleRow(rect);
    // Runs for untitled dialogs too, as a column does not depend on a title.
    PlaceColumns(rect);
    ApplyOpacity();
}

// The second line shows while it has a text, the key hint while there is
// a key.
bool CDialogFrame::IsTitleTextShown(uint32_t code) const {
    if (code == CHILD_TITLE_SECOND)
        return m_titleSecond.Length() != 0;
    if (code == CHILD_TITLE_KEY)
        return m_titleKey != CTL_DIALOG_KEY_NONE;
    return true;
}

// Title, second line and key hint in a row centred in the title band.
void CDialogFrame::PlaceTitleRow(const FrameRect& rect) {
    const bool column = HasColumn();
    // A corner icon pushes the row further in, and further still beside a column.
    float x = rect.x0 + DIALOG_TITLE_START;
    if (m_cornerIcon)
        x = rect.x0 + (column ? DIALOG_TITLE_START_ICON_COLUMN : DIALOG_TITLE_START_ICON);
    // With y up, the shift of -5 lowers the row: its centre is 21 below the y1 edge with a column
    // and 12 without.
    const float centreY = rect.y1 - TitleBand() / 2 + (column ? DIALOG_TITLE_SHIFT_COLUMN : 0);
    for (const uint32_t code : {CHILD_TITLE, CHILD_TITLE_SECOND, CHILD_TITLE_KEY}) {
        const uint32_t text = Child(code);
        if (!text)
            continue;
        const bool shown = IsTitleTextShown(code);
        // Visibility is set on each layout, so a text that has become empty is hidden and one that
        // has returned shows again.
        FrameShow(text, shown);
        if (!shown)
            continue;
        const Vec2 size = FrameGetNativeSize(text);
        FrameSetPosAndSize(text, {x, centreY - size.y / 2}, size);
        // Only shown texts advance x, so the row closes up: after a title 80 wide with no second
        // line, the key hint starts at 15 + 80 + 16 = 111.
        x += size.x + DIALOG_TITLE_GAP;
    }
}

// The tab strip and the sidebar stand at the x0 edge below the title band.
void CDialogFrame::PlaceColumns(const FrameRect& rect) {
    const float top = InnerRect(rect).y1;
    for (const uint32_t code : {CHILD_TABS, CHILD_LIST_SIDEBAR}) {
        const uint32_t column = Child(code);
        if (!column)
            continue;
        const Vec2 size = FrameGetNativeSize(column);
        const float shift = code == CHILD_LIST_SIDEBAR ? DIALOG_SIDEBAR_SHIFT : 0;
        // Positions name the low corner, so the height comes off to hang the column from the band.
        // In a dialog 300 high, a sidebar 100 high starts at 268 - 100 - 20 = 148.
        FrameSetPosAndSize(column, {rect.x0, top - size.y + shift}, size);
    }
}

// A saved placement keeps its top-left corner; its size is constrained as
// a sizing drag's would be.
void CDialogFrame::PlaceSaved(const PrefWindow& window) {
    const FrameRect saved = DialogRectFromWindow(window);
    // Written as a negated test so that a NaN edge is refused along with empty and inverted
    // rectangles; the dialog then keeps its present place.
    if (!(saved.x1 > saved.x0 && saved.y1 > saved.y0))
        return;
    const Vec2 size = ConstrainSize({saved.x1 - saved.x0, saved.y1 - saved.y0});
    const FrameRect parent = FrameGetRect(FrameGetParent(ThisFrame()));
    // The low edge is derived from the saved y1, so a corrected height grows downwards: y1 = 700
    // with a height of 250 starts at 450. The parent's corner comes off because the saved edges
    // are in screen coordinates.
    FrameSetPosAndSize(ThisFrame(), {saved.x0 - parent.x0, saved.y1 - size.y - parent.y0}, size);
}

}  // namespace Ui
