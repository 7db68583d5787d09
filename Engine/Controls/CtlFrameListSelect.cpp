// The frame list's selection layer: one selected item, kept by its child
// code, and the rules that move the selection on when that item hides,
// can no longer be selected or goes away. Every item, message and
// notification may run code that destroys the list, so each step reads the
// list's id first and checks it before touching the object again.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlFrameListInt.h"

namespace {

class CCtlFrameListSelect final : public TCtlInstance<CCtlFrameListSelect> {
public:
    // What the layer does before, after or instead of the list.
    void Handle(const FrameMsgHdr& hdr, void* param, void* out);

private:
    // True when the notification was the layer's and goes no further.
    bool OnItemNotify(const FrameNotifyMsg& msg, uint32_t style);
    void OnAdded(uint32_t style);
    void Select(uint32_t childCode);
    void Deselect();
    // The selected item is going or hiding: the selection moves on.
    void Leaving(uint32_t childCode, uint32_t style);
    bool IsSelected(uint32_t childCode) const {
        return m_haveSelection && m_selectedCode == childCode;
    }

    bool m_haveSelection = false;
    uint32_t m_selectedCode = 0;
};

void CCtlFrameListSelect::Handle(const FrameMsgHdr& hdr, void* param, void* out) {
    const uint32_t listId = ThisFrame();
    switch (hdr.msgId) {
    case FRAME_MSG_CHILD_NOTIFY:
        if (param && OnItemNotify(*static_cast<const FrameNotifyMsg*>(param), hdr.style))
            return;
        break;
    case CTL_FRAME_LIST_MSG_CLEAR: Deselect(); break;
    case CTL_FRAME_LIST_MSG_ADD_ITEM:
        FrameDefProc(&hdr, param, out);
        if (FrameIsValid(listId))
            OnAdded(hdr.style);
        return;
    case CTL_FRAME_LIST_MSG_REMOVE_ITEM:
        Leaving(uint32_t(reinterpret_cast<uintptr_t>(param)), hdr.style);
        break;
    case CTL_FRAME_LIST_MSG_SHOW_ITEM:
        if (const auto* msg = static_cast<const CtlFrameListShowMsg*>(param); msg && !msg->show)
            Leaving(msg->childCode, hdr.style);
        break;
    case CTL_FRAME_LIST_MSG_CLEAR_SELECTION: Deselect(); return;
    case CTL_FRAME_LIST_MSG_GET_SELECTION:
        ASSERTMSG(out, "selection");
        if (out)
            *static_cast<CtlFrameListSelection*>(out) = {m_haveSelection,
                                                         m_haveSelection ? m_selectedCode : 0};
        return;
    case CTL_FRAME_LIST_MSG_SELECT:
        if (const uint32_t* childCode = CtlFrameListCodeParam(param))
            Select(*childCode);
        return;
    default: break;
    }
    // The list acts last; FrameDefProc finds nothing when the list died.
    FrameDefProc(&hdr, param, out);
}

bool CCtlFrameListSelect::OnItemNotify(const FrameNotifyMsg& msg, uint32_t style) {
    const uint32_t listId = ThisFrame();
    switch (msg.notifyId) {
    case FRAME_NOTIFY_DESTROY:
        if (!IsSelected(msg.childCode))
            return false;
        // A dying list only forgets its selection.
        if (FrameIsDestroying(listId)) {
            m_haveSelection = false;
            m_selectedCode = 0;
        } else {
            Leaving(msg.childCode, style);
        }
        return false;
    case CTL_FRAME_LIST_ITEM_NOTIFY_UNSELECTABLE: Leaving(msg.childCode, style); return true;
    case CTL_FRAME_LIST_ITEM_NOTIFY_HIDE:
    case CTL_FRAME_LIST_ITEM_NOTIFY_SHOW:
        CtlFrameListShowItem(listId, msg.childCode,
                             msg.notifyId == CTL_FRAME_LIST_ITEM_NOTIFY_SHOW);
        return true;
    case CTL_FRAME_LIST_ITEM_NOTIFY_SELECT: Select(msg.childCode); return true;
    default: return false;
    }
}

void CCtlFrameListSelect::OnAdded(uint32_t style) {
    if (!(style & CTL_FRAME_LIST_STYLE_SELECT_FIRST))
        return;
    const uint32_t listId = ThisFrame();
    const uint32_t first = FrameGetRelated(listId, FRAME_REL_FIRST_CHILD, 0);
    // An item that came hidden waits to be selected by its owner.
    if (first && !FrameGetRelated(listId, FRAME_REL_NEXT_CHILD, first) && FrameIsShown(first))
        Select(FrameGetChildCode(first));
}

void CCtlFrameListSelect::Select(uint32_t childCode) {
    if (IsSelected(childCode))
        return;
    const uint32_t listId = ThisFrame();
    const uint32_t itemId = FrameGetChild(listId, childCode);
    ASSERTMSG(itemId, "itemFrameId");
    ASSERTMSG(!itemId || FrameIsShown(itemId), "FrameIsShown(itemFrameId)");
    if (!itemId || !FrameIsShown(itemId))
        return;
    Deselect();
    // The old item or the parent may have chosen another selection, or
    // taken this item or the list away.
    if (!FrameIsValid(listId) || m_haveSelection || !FrameIsValid(itemId))
        return;
    m_haveSelection = true;
    m_selectedCode = childCode;
    FrameSendMsg(itemId, CTL_FRAME_LIST_ITEM_MSG_SELECT, nullptr, nullptr);
    if (FrameIsValid(listId) && IsSelected(childCode))
        FrameNotify(listId, CTL_FRAME_LIST_NOTIFY_SELECTED, childCode, nullptr);
}

void CCtlFrameListSelect::Deselect() {
    if (!m_haveSelection)
        return;
    const uint32_t listId = ThisFrame();
    const uint32_t childCode = m_selectedCode;
    m_haveSelection = false;
    m_selectedCode = 0;
    if (const uint32_t itemId = FrameGetChild(listId, childCode))
        FrameSendMsg(itemId, CTL_FRAME_LIST_ITEM_MSG_DESELECT, nullptr, nullptr);
    if (FrameIsValid(listId))
        FrameNotify(listId, CTL_FRAME_LIST_NOTIFY_DESELECTED, childCode, nullptr);
}

void CCtlFrameListSelect::Leaving(uint32_t childCode, uint32_t style) {
    if (!IsSelected(childCode))
        return;
    uint32_t nextId = 0, nextCode = 0;
    if (style & CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR) {
        // The messages pass every class of the list's frame.
        const uint32_t listId = ThisFrame();
        CtlFrameListGetRelatedShownItem(listId, CTL_FRAME_LIST_AFTER, childCode, &nextId,
                                        &nextCode);
        if (!nextId && FrameIsValid(listId))
            CtlFrameListGetRelatedShownItem(listId, CTL_FRAME_LIST_BEFORE, childCode, &nextId,
                                            &nextCode);
        if (!FrameIsValid(listId))
            return;
    }
    if (nextId)
        Select(nextCode);
    else
        Deselect();
}

}  // namespace

void CtlFrameListSelectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE_CLASS:
        if (param)
            *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlFrameListProc;
        return;
    case FRAME_MSG_CREATE:
    case FRAME_MSG_DESTROY: TCtlInstance<CCtlFrameListSelect>::FrameProc(hdr, param, out); return;
    case FRAME_MSG_CHILD_NOTIFY:
    case CTL_FRAME_LIST_MSG_CLEAR:
    case CTL_FRAME_LIST_MSG_ADD_ITEM:
    case CTL_FRAME_LIST_MSG_REMOVE_ITEM:
    case CTL_FRAME_LIST_MSG_SHOW_ITEM:
    case CTL_FRAME_LIST_MSG_CLEAR_SELECTION:
    case CTL_FRAME_LIST_MSG_GET_SELECTION:
    case CTL_FRAME_LIST_MSG_SELECT:
        if (CCtlFrameListSelect* layer = TCtlInstance<CCtlFrameListSelect>::GetInstance(hdr))
            layer->Handle(*hdr, param, out);
        return;
    default: FrameDefProc(hdr, param, out); return;
    }
}
