// The scroll view's class: creation, its messages, the content and the
// header, and the clipping frame that passes the content's notifications on.

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlViewInt.h"
#include "Engine/Frame/FrameMouse.h"

namespace {

// Style of the frames the view makes: sized by and sizing their parent.
constexpr uint32_t CTL_VIEW_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;

// The clipping frame: passes its children's notifications on to the view.
void CtlViewClipProc(const FrameMsgHdr* hdr, void* param, void*) {
    // Only child notifications that carry a record get through; every other message to the
    // clipping frame ends here without an answer.
    if (!hdr || hdr->msgId != FRAME_MSG_CHILD_NOTIFY || !param)
        return;
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // Ids below FRAME_NOTIFY_EX stay here. The rest are sent again from the clipping frame itself,
    // so the view meets them under CTL_VIEW_CHILD_CLIP and not under the content's own child code.
    if (msg->notifyId >= FRAME_NOTIFY_EX)
        FrameNotify(hdr->frameId, msg->notifyId, msg->param, msg->data);
}

// Asserts on a null record, naming it by text, and still returns the null. Callers therefore test
// the result again and skip the request when execution continues past the assert.
template <class T>
T* CtlViewRecord(void* pointer, const char* text) {
    ASSERTMSG(pointer, text);
    return static_cast<T*>(pointer);
}

CtlViewAxis CtlViewAxisOf(bool vertical) {
    return vertical ? CTL_VIEW_VERTICAL : CTL_VIEW_HORIZONTAL;
}

}  // namespace

// Besides dispatching, this function's address serves as the class's identity: CtlViewFromContent
// compares against it to recognise a view.
void CtlViewBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlView>::FrameProc(hdr, param, out);
}

// Climbs two levels, because the content's parent is the clipping frame and that frame's parent is
// the view. Passing the clipping frame or the header instead lands one level too high. Returns 0
// when the frame found isn't a view.
uint32_t CtlViewFromContent(uint32_t contentFrameId) {
    const uint32_t viewFrameId = FrameGetParent(FrameGetParent(contentFrameId));
    const bool isView = viewFrameId && FrameHasClass(viewFrameId, CtlViewBaseProc);
    ASSERTMSG(isView, "FrameHasClass(viewFrameId, CtlViewBaseProc)");
    return isView ? viewFrameId : 0;
}

void CCtlView::OnCreate(const CtlViewFrameRecord* record) {
    const uint32_t self = ThisFrame();
    // A bar can be on one side only for each axis, so the two styles of a pair exclude each other.
    ASSERTMSG(!(FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ON_LEFT) &&
                FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ON_RIGHT)),
              "!(FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_LEFT) && "
              "FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_RIGHT))");
    ASSERTMSG(!(FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) &&
                FrameTestStyles(self, CTL_VIEW_STYLE_SCROLL_ON_TOP)),
              "!(FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) && "
              "FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_TOP))");
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
    const uint32_t clip = FrameCreate(self, CTL_VIEW_CHILD_STYLE, CTL_VIEW_CHILD_CLIP, CtlViewClipProc, nullptr);
    // Creating a child can run other handlers, so both frames are checked again before either is
    // used.
    if (!FrameIsValid(self) || !FrameIsValid(clip))
        return;
    FrameSetScroll(clip, {0, 0});
    // The record is optional: without one the clipping frame stays empty until
    // CTL_VIEW_MSG_SET_CONTENT arrives.
    if (record)
        ReplaceContent(record);
}

uint32_t CCtlView::Clip() const {
    return FrameGetChild(ThisFrame(), CTL_VIEW_CHILD_CLIP);
}

// Looks up child code 0 under the clipping frame, the code ReplaceContent creates it with. Returns
// 0 when either frame is absent.
uint32_t CCtlView::Content() const {
    const uint32_t clip = Clip();
    return clip ? FrameGetChild(clip, 0) : 0;
}

uint32_t CCtlView::Header() const {
    return FrameGetChild(ThisFrame(), CTL_VIEW_CHILD_HEADER);
}

// A hidden header counts as no header here, while Header still finds it.
uint32_t CCtlView::ShownHeader() const {
    const uint32_t header = Header();
    return header && FrameIsShown(header) ? header : 0;
}

// Returns false when a handler destroyed the view during the notification; a caller must then
// leave without touching members. The id is kept in a local so that the check afterwards needs
// nothing from this object.
bool CCtlView::NotifyOwner(uint32_t notifyId, uint32_t param, void* data) const {
    const uint32_t self = ThisFrame();
    FrameNotify(self, notifyId, param, data);
    return FrameIsValid(self);
}

// The record must not be null, but its proc may be: that just removes the content.
void CCtlView::ReplaceContent(const CtlViewFrameRecord* record) {
    const uint32_t clip = Clip();
    if (!clip)
        return;
    // The old content and anything else under the clipping frame.
    FrameDestroyChildren(clip);
    // Destroying the old children can run their handlers, so the clipping frame is checked again
    // before it gets a new child.
    if (record->proc && FrameIsValid(clip))
        FrameCreate(clip, record->style | CTL_VIEW_CHILD_STYLE, 0, record->proc, record->createParam);
}

void CCtlView::ReplaceHeader(const CtlViewFrameRecord* record) {
    const uint32_t self = ThisFrame();
    // The old header goes first, since the new one takes the same child code.
    if (const uint32_t old = Header())
        FrameDestroy(old);
    if (record->proc && FrameIsValid(self))
        FrameCreate(self, record->style | CTL_VIEW_CHILD_STYLE, CTL_VIEW_CHILD_HEADER, record->proc,
                    record->createParam);
}

// Hiding keeps the header frame, so it can be shown again without a new record. The layout is
// invalidated because the room left for the content changes.
void CCtlView::ShowHeader(bool shown) {
    if (const uint32_t header = Header()) {
        FrameShow(header, shown);
        FrameInvalidateLayout(ThisFrame());
    }
}

void CCtlView::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void* param, void*) {
    // The parameter is the flag itself, not a record: any non-null value enables the content.
    if (const uint32_t content = Content())
        FrameEnable(content, param != nullptr);
}

void CCtlView::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->notifyId < FRAME_NOTIFY_EX)
        return;
    switch (msg->childCode) {
    // The result can be ignored, as nothing after this call uses the view.
    case CTL_VIEW_CHILD_CLIP: NotifyOwner(msg->notifyId, msg->param, msg->data); break;
    case CTL_VIEW_CHILD_HORIZONTAL_BAR: OnBarNotify(CTL_VIEW_HORIZONTAL, msg->notifyId, msg->param); break;
    case CTL_VIEW_CHILD_VERTICAL_BAR: OnBarNotify(CTL_VIEW_VERTICAL, msg->notifyId, msg->param); break;
    default: break;
    }
}

void CCtlView::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (const auto* msg = static_cast<const FrameSizedMsg*>(param))
        Layout({msg->width, msg->height});
}

void CCtlView::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    if (!msg || !msg->answer)
        return;
    float* answer = msg->answer;
    const Vec2 size = NaturalSize({msg->maxWidth, msg->maxHeight});
    answer[0] = size.x;
    answer[1] = size.y;
}

void CCtlView::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t self = ThisFrame();
    const auto* msg = static_cast<const FramePairMsg*>(param);
    // Acts only when exactly one of the two frames is below the view, that is, on crossing its
    // border. Moving from one frame inside it to another changes nothing.
    if (msg && FrameIsAncestor(self, msg->first) != FrameIsAncestor(self, msg->second))
        SetMouseInside(msg->first);
}

void CCtlView::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    // Tested before the forwarding below, and returns even for an id OnViewMsg doesn't handle, so
    // ids in the view's own range never reach the content.
    if (hdr.msgId >= CTL_VIEW_MSG_BASE && hdr.msgId <= CTL_VIEW_MSG_LAST) {
        OnViewMsg(hdr.msgId, param, out);
        return;
    }
    // The view is transparent to its content's control messages.
    if (hdr.msgId >= FRAME_MSG_EX) {
        if (const uint32_t content = Content())
            FrameSendMsg(content, hdr.msgId, param, out);
    }
}

// Getters write their answer through out; the other requests read their record from param.
void CCtlView::OnViewMsg(uint32_t msgId, void* param, void* out) {
    switch (msgId) {
    case CTL_VIEW_MSG_GET_HEADER:
        if (auto* id = CtlViewRecord<uint32_t>(out, "headerId"))
            *id = Header();
        break;
    case CTL_VIEW_MSG_GET_CONTENT:
        if (auto* id = CtlViewRecord<uint32_t>(out, "pageId"))
            *id = Content();
        break;
    case CTL_VIEW_MSG_GET_HORIZONTAL_SCROLL_INFO:
    case CTL_VIEW_MSG_GET_VERTICAL_SCROLL_INFO:
        if (auto* info = CtlViewRecord<CtlViewScrollInfo>(out, "scrollData"))
            *info = ScrollInfo(CtlViewAxisOf(msgId == CTL_VIEW_MSG_GET_VERTICAL_SCROLL_INFO));
        break;
    case CTL_VIEW_MSG_GET_BAR_CLASS:
        // A class stacked above may have answered first.
        if (auto* proc = static_cast<FFrameProc*>(out); proc && !*proc)
            *proc = CtlScrollProc;
        break;
    case CTL_VIEW_MSG_SCROLL_TO_RECT: {
        const auto* rect = static_cast<const FrameRect*>(param);
        // Equal edges pass: x from 10 to 10 is valid, while x from 20 to 10 asserts and is not
        // scrolled to.
        const bool valid = rect && rect->x0 <= rect->x1 && rect->y0 <= rect->y1;
        ASSERTMSG(valid, "MathRectIsValid(data)");
        if (valid)
            ScrollToRect(*rect);
        break;
    }
    case CTL_VIEW_MSG_SET_HEADER:
        if (const auto* record = CtlViewRecord<const CtlViewFrameRecord>(param, "headerData"))
            ReplaceHeader(record);
        break;
    case CTL_VIEW_MSG_SET_CONTENT:
        if (const auto* record = CtlViewRecord<const CtlViewFrameRecord>(param, "pageData"))
            ReplaceContent(record);
        break;
    case CTL_VIEW_MSG_SHOW_HEADER:
        if (const auto* shown = CtlViewRecord<const uint32_t>(param, "show"))
            ShowHeader(*shown != 0);
        break;
    case CTL_VIEW_MSG_SET_WHEEL_STEP:
        if (const auto* step = CtlViewRecord<const uint32_t>(param, "step"))
            m_wheelStep = *step;
        break;
    case CTL_VIEW_MSG_SET_HORIZONTAL_SLACK:
    case CTL_VIEW_MSG_SET_VERTICAL_SLACK:
        if (const auto* slack = CtlViewRecord<const uint32_t>(param, "slack")) {
            // Slack is kept per axis, and unlike the wheel step above, a change asks for a new
            // layout.
            m_slack[CtlViewAxisOf(msgId == CTL_VIEW_MSG_SET_VERTICAL_SLACK)] = *slack;
            FrameInvalidateLayout(ThisFrame());
        }
        break;
    case CTL_VIEW_MSG_SCROLL_HORIZONTAL_TO:
    case CTL_VIEW_MSG_SCROLL_VERTICAL_TO:
        if (const auto* request = CtlViewRecord<const CtlViewScrollRequest>(param, "scrollTo"))
            ScrollTo(CtlViewAxisOf(msgId == CTL_VIEW_MSG_SCROLL_VERTICAL_TO), *request);
        break;
    default: break;
    }
}
