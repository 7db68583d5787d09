// The frame list: its object, its control messages, the stack layout and
// measure, and the typed wrappers.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlFrameListInt.h"

#include <algorithm>

namespace {

constexpr unsigned CTL_FRAME_LIST_GROW_SIZE = 64;

// A new order is laid out. The sort handler may have destroyed the list.
void CtlFrameListOrdered(uint32_t listId, bool changed) {
    if (changed && FrameIsValid(listId))
        FrameInvalidateLayout(listId);
}

// The item of a code; 0 (asserted) when the list has none.
uint32_t CtlFrameListRequireItem(uint32_t listId, uint32_t childCode) {
    const uint32_t itemId = FrameGetChild(listId, childCode);
    ASSERTMSG(itemId, "itemFrameId");
    return itemId;
}

// Message 75 or 76 with the outs cleared first, so that a list that does not
// answer leaves none.
void CtlFrameListSendRelated(uint32_t listId, uint32_t msgId, uint32_t relation,
                             uint32_t siblingCode, uint32_t* frameIdOut, uint32_t* childCodeOut) {
    if (frameIdOut)
        *frameIdOut = 0;
    if (childCodeOut)
        *childCodeOut = 0;
    CtlFrameListRelatedMsg msg{relation, siblingCode, frameIdOut, childCodeOut};
    FrameSendMsg(listId, msgId, &msg, nullptr);
}

// Hands each item with its natural size at the width (any height) to
// visit; false when measuring, which runs the items' classes, destroyed the
// list.
template <class FVisit>
bool CtlFrameListMeasureEach(uint32_t listId, const CtlFrameListItems& items, float width,
                             FVisit visit) {
    for (const uint32_t itemId : items) {
        if (!FrameIsValid(itemId))
            continue;
        const Vec2 native = FrameGetNativeSizeFit(itemId, {width, 0});
        if (!FrameIsValid(listId))
            return false;
        if (FrameIsValid(itemId))
            visit(itemId, native);
    }
    return true;
}

// Takes the handler the message's parameter points to; false when it is
// missing (asserted) or the one already held.
template <class F>
bool CtlFrameListTakeHandler(const void* param, F* handler, const char* what) {
    ASSERTMSG(param, what);
    if (!param || *static_cast<const F*>(param) == *handler)
        return false;
    *handler = *static_cast<const F*>(param);
    return true;
}

class CCtlFrameList final : public TCtlInstance<CCtlFrameList> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

private:
    void AddItem(const CtlFrameListItem* item, uint32_t* frameIdOut);
    void RemoveItem(uint32_t childCode);
    void GetRelated(const CtlFrameListRelatedMsg* param, bool shownOnly);
    void GetItemRect(const uint32_t* childCode, FrameRect* rect);
    void IsItemShown(const uint32_t* childCode, uint32_t* shown);
    void MoveItem(const CtlFrameListMoveMsg* param);
    void Sort();
    void ResortItem(const uint32_t* childCode);
    void ShowItem(const CtlFrameListShowMsg* param, uint32_t style);
    void Layout(Vec2 size, uint32_t style);
    void Measure(FrameNativeSizeMsg* query, uint32_t style);

    FCtlFrameListLayout m_layoutHandler = nullptr;
    FCtlFrameListMeasure m_measureHandler = nullptr;
    FCtlFrameListSortHandler m_sortHandler = nullptr;
};

void CCtlFrameList::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNotifyMsg*>(param);
    if (msg && msg->notifyId >= FRAME_NOTIFY_EX)
        NotifyParent(CTL_FRAME_LIST_NOTIFY_ITEM, 0, msg);
}

void CCtlFrameList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    if (msg)
        Layout({msg->width, msg->height}, hdr.style);
}

void CCtlFrameList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param,
                          void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    ASSERT(msg && msg->answer);
    if (msg && msg->answer)
        Measure(msg, hdr.style);
}

void CCtlFrameList::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_FRAME_LIST_MSG_CLEAR: FrameDestroyChildren(ThisFrame()); break;
    case CTL_FRAME_LIST_MSG_ADD_ITEM:
        AddItem(static_cast<const CtlFrameListItem*>(param), static_cast<uint32_t*>(out));
        break;
    case CTL_FRAME_LIST_MSG_REMOVE_ITEM:
        RemoveItem(uint32_t(reinterpret_cast<uintptr_t>(param)));
        break;
    case CTL_FRAME_LIST_MSG_GET_RELATED_ITEM:
    case CTL_FRAME_LIST_MSG_GET_RELATED_SHOWN_ITEM:
        GetRelated(static_cast<const CtlFrameListRelatedMsg*>(param),
                   hdr.msgId == CTL_FRAME_LIST_MSG_GET_RELATED_SHOWN_ITEM);
        break;
    case CTL_FRAME_LIST_MSG_GET_ITEM_FRAME_ID: {
        const uint32_t* childCode = CtlFrameListCodeParam(param);
        ASSERTMSG(out, "itemFrameId");
        if (childCode && out)
            *static_cast<uint32_t*>(out) = FrameGetChild(ThisFrame(), *childCode);
        break;
    }
    case CTL_FRAME_LIST_MSG_GET_ITEM_RECT:
        GetItemRect(CtlFrameListCodeParam(param), static_cast<FrameRect*>(out));
        break;
    case CTL_FRAME_LIST_MSG_IS_EMPTY:
        ASSERTMSG(out, "isEmpty");
        if (out)
            *static_cast<uint32_t*>(out) = !FrameGetRelated(ThisFrame(), FRAME_REL_FIRST_CHILD, 0);
        break;
    case CTL_FRAME_LIST_MSG_IS_ITEM_SHOWN:
        IsItemShown(CtlFrameListCodeParam(param), static_cast<uint32_t*>(out));
        break;
    case CTL_FRAME_LIST_MSG_MOVE_ITEM:
        MoveItem(static_cast<const CtlFrameListMoveMsg*>(param));
        break;
    case CTL_FRAME_LIST_MSG_SORT: Sort(); break;
    case CTL_FRAME_LIST_MSG_RESORT_ITEM: ResortItem(CtlFrameListCodeParam(param)); break;
    case CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER:
        if (CtlFrameListTakeHandler(param, &m_layoutHandler, "layoutHandler"))
            FrameInvalidateLayout(ThisFrame());
        break;
    case CTL_FRAME_LIST_MSG_SET_MEASURE_HANDLER:
        if (CtlFrameListTakeHandler(param, &m_measureHandler, "measureHandler"))
            FrameInvalidateNativeSize(ThisFrame());
        break;
    case CTL_FRAME_LIST_MSG_SET_SORT_HANDLER:
        if (CtlFrameListTakeHandler(param, &m_sortHandler, "sortHandler"))
            Sort();
        break;
    case CTL_FRAME_LIST_MSG_SHOW_ITEM:
        ShowItem(static_cast<const CtlFrameListShowMsg*>(param), hdr.style);
        break;
    default: break;  // not the list's: nothing happens
    }
}

void CCtlFrameList::AddItem(const CtlFrameListItem* item, uint32_t* frameIdOut) {
    ASSERTMSG(item, "item");
    if (!item)
        return;
    const uint32_t listId = ThisFrame();
    // A second item of a code could not be told apart from the first.
    ASSERTMSG(!FrameGetChild(listId, item->childCode), "!FrameGetChild(m_frameId, item.childCode)");
    if (FrameGetChild(listId, item->childCode))
        return;
    const FCtlFrameListSortHandler sort = m_sortHandler;
    const uint32_t itemId =
        FrameCreate(listId, item->style | FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT,
                    item->childCode, item->proc, item->createParam);
    // The item's classes may have destroyed the list, this object with it.
    if (!FrameIsValid(itemId))
        return;
    if (frameIdOut)
        *frameIdOut = itemId;
    if (sort)
        CtlFrameListOrdered(listId, CtlFrameListPlaceNewItem(itemId, sort));
}

void CCtlFrameList::RemoveItem(uint32_t childCode) {
    if (const uint32_t itemId = CtlFrameListRequireItem(ThisFrame(), childCode))
        FrameDestroy(itemId);
}

void CCtlFrameList::GetRelated(const CtlFrameListRelatedMsg* param, bool shownOnly) {
    ASSERTMSG(param, "msg");
    if (!param)
        return;
    const CtlFrameListRelatedMsg& msg = *param;
    const uint32_t listId = ThisFrame();
    uint32_t start = 0, relation = FRAME_REL_NEXT_CHILD;
    switch (msg.relation) {
    case CTL_FRAME_LIST_AFTER:
    case CTL_FRAME_LIST_BEFORE:
        start = FrameGetChild(listId, msg.siblingCode);
        ASSERTMSG(start, "siblingFrameId");
        relation =
            msg.relation == CTL_FRAME_LIST_AFTER ? FRAME_REL_NEXT_CHILD : FRAME_REL_PREV_CHILD;
        break;
    case CTL_FRAME_LIST_FIRST: break;
    case CTL_FRAME_LIST_LAST: relation = FRAME_REL_PREV_CHILD; break;
    default: ASSERT_SWITCH_DEFAULT(msg.relation); break;
    }
    uint32_t found = 0;
    const bool known = msg.relation <= CTL_FRAME_LIST_LAST;
    if (known && (start || msg.relation >= CTL_FRAME_LIST_FIRST)) {
        // With no start the walk begins at the first or the last item.
        found = FrameGetRelated(listId, relation, start);
        while (found && shownOnly && !FrameIsShown(found))
            found = FrameGetRelated(listId, relation, found);
    }
    if (msg.frameIdOut)
        *msg.frameIdOut = found;
    if (msg.childCodeOut)
        *msg.childCodeOut = found ? FrameGetChildCode(found) : 0;
}

void CCtlFrameList::GetItemRect(const uint32_t* childCode, FrameRect* rect) {
    ASSERTMSG(rect, "itemRect");
    if (!childCode || !rect)
        return;
    const uint32_t itemId = CtlFrameListRequireItem(ThisFrame(), *childCode);
    if (!itemId)
        return;
    const Vec2 corner = FrameLocalToScreen(ThisFrame(), FrameGetPosition(itemId));
    const Vec2 size = FrameGetSize(itemId);
    *rect = {corner.x, corner.y, corner.x + size.x, corner.y + size.y};
}

void CCtlFrameList::IsItemShown(const uint32_t* childCode, uint32_t* shown) {
    ASSERTMSG(shown, "isShown");
    if (!childCode || !shown)
        return;
    if (const uint32_t itemId = CtlFrameListRequireItem(ThisFrame(), *childCode))
        *shown = FrameIsShown(itemId);
}

void CCtlFrameList::MoveItem(const CtlFrameListMoveMsg* param) {
    ASSERTMSG(param, "msg");
    if (!param)
        return;
    const CtlFrameListMoveMsg& msg = *param;
    const uint32_t listId = ThisFrame();
    const uint32_t itemId = CtlFrameListRequireItem(listId, msg.childCode);
    if (!itemId)
        return;
    uint32_t mode = FRAME_ORDER_AFTER, siblingId = 0;
    switch (msg.relation) {
    case CTL_FRAME_LIST_AFTER:
    case CTL_FRAME_LIST_BEFORE:
        siblingId = FrameGetChild(listId, msg.siblingCode);
        ASSERTMSG(siblingId, "siblingFrameId");
        if (!siblingId)
            return;
        mode = msg.relation == CTL_FRAME_LIST_AFTER ? FRAME_ORDER_AFTER : FRAME_ORDER_BEFORE;
        break;
    case CTL_FRAME_LIST_FIRST: break;                            // to the front
    case CTL_FRAME_LIST_LAST: mode = FRAME_ORDER_BEFORE; break;  // to the end
    default: ASSERT_SWITCH_DEFAULT(msg.relation); return;
    }
    if (siblingId != itemId)
        FrameSetChildOrder(itemId, mode, siblingId);
    FrameInvalidateLayout(listId);
}

void CCtlFrameList::Sort() {
    const uint32_t listId = ThisFrame();
    if (m_sortHandler)
        CtlFrameListOrdered(listId, CtlFrameListSortAll(listId, m_sortHandler));
}

void CCtlFrameList::ResortItem(const uint32_t* childCode) {
    ASSERTMSG(m_sortHandler, "m_sortHandler");
    if (!childCode || !m_sortHandler)
        return;
    const uint32_t listId = ThisFrame();
    if (const uint32_t itemId = CtlFrameListRequireItem(listId, *childCode))
        CtlFrameListOrdered(listId, CtlFrameListPlaceItem(itemId, m_sortHandler));
}

void CCtlFrameList::ShowItem(const CtlFrameListShowMsg* param, uint32_t style) {
    ASSERTMSG(param, "msg");
    if (!param)
        return;
    const uint32_t listId = ThisFrame();
    const uint32_t itemId = CtlFrameListRequireItem(listId, param->childCode);
    const bool show = param->show;
    if (!itemId || FrameIsShown(itemId) == show)
        return;
    FrameShow(itemId, show);
    if ((style & CTL_FRAME_LIST_STYLE_KEEP_HIDDEN) || !FrameIsValid(listId))
        return;
    FrameInvalidateNativeSize(listId);
    FrameInvalidateLayout(listId);
}

void CCtlFrameList::Layout(Vec2 size, uint32_t style) {
    const uint32_t listId = ThisFrame();
    CtlFrameListItems items(MEM_ARENA_DEFAULT);
    CtlFrameListCollect(listId, !(style & CTL_FRAME_LIST_STYLE_KEEP_HIDDEN), &items);
    if (m_layoutHandler) {
        m_layoutHandler(items, size);
        return;
    }
    float top = size.y;
    CtlFrameListMeasureEach(listId, items, size.x, [&top, size](uint32_t itemId, Vec2 native) {
        top -= native.y;
        FrameSetPosAndSize(itemId, {0, top}, {size.x, native.y});
    });
}

void CCtlFrameList::Measure(FrameNativeSizeMsg* query, uint32_t style) {
    const uint32_t listId = ThisFrame();
    CtlFrameListItems items(MEM_ARENA_DEFAULT);
    CtlFrameListCollect(listId, !(style & CTL_FRAME_LIST_STYLE_KEEP_HIDDEN), &items);
    if (m_measureHandler) {
        m_measureHandler(items, query);
        return;
    }
    Vec2 extent{0, 0};
    const bool measured =
        CtlFrameListMeasureEach(listId, items, query->maxWidth, [&extent](uint32_t, Vec2 native) {
            extent = {std::max(extent.x, native.x), extent.y + native.y};
        });
    if (!measured)
        return;
    query->answer[0] = (style & CTL_FRAME_LIST_STYLE_FIT_WIDTH) ? extent.x : query->maxWidth;
    query->answer[1] = extent.y;
}

}  // namespace

const uint32_t* CtlFrameListCodeParam(const void* param) {
    ASSERTMSG(param, "childCode");
    return static_cast<const uint32_t*>(param);
}

void CtlFrameListCollect(uint32_t listId, bool shownOnly, CtlFrameListItems* items) {
    items->SetGrowSize(CTL_FRAME_LIST_GROW_SIZE);
    items->Trim(0);
    for (uint32_t item = FrameGetRelated(listId, FRAME_REL_FIRST_CHILD, 0); item;
         item = FrameGetRelated(listId, FRAME_REL_NEXT_CHILD, item)) {
        if (!shownOnly || FrameIsShown(item))
            items->Add(item);
    }
}

void CtlFrameListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlFrameList>::FrameProc(hdr, param, out);
}

uint32_t CtlFrameListAddItem(uint32_t listId, uint32_t style, uint32_t childCode, FFrameProc proc,
                             void* createParam) {
    CtlFrameListItem item{style, childCode, proc, createParam};
    uint32_t frameId = 0;
    FrameSendMsg(listId, CTL_FRAME_LIST_MSG_ADD_ITEM, &item, &frameId);
    return frameId;
}

void CtlFrameListGetRelatedItem(uint32_t listId, uint32_t relation, uint32_t siblingCode,
                                uint32_t* frameIdOut, uint32_t* childCodeOut) {
    CtlFrameListSendRelated(listId, CTL_FRAME_LIST_MSG_GET_RELATED_ITEM, relation, siblingCode,
                            frameIdOut, childCodeOut);
}

void CtlFrameListGetRelatedShownItem(uint32_t listId, uint32_t relation, uint32_t siblingCode,
                                     uint32_t* frameIdOut, uint32_t* childCodeOut) {
    CtlFrameListSendRelated(listId, CTL_FRAME_LIST_MSG_GET_RELATED_SHOWN_ITEM, relation,
                            siblingCode, frameIdOut, childCodeOut);
}

uint32_t CtlFrameListGetItemFrameId(uint32_t listId, uint32_t childCode) {
    uint32_t frameId = 0;
    FrameSendMsg(listId, CTL_FRAME_LIST_MSG_GET_ITEM_FRAME_ID, &childCode, &frameId);
    return frameId;
}

void CtlFrameListGetItemRect(uint32_t listId, uint32_t childCode, FrameRect* rect) {
    ASSERTMSG(rect, "itemRect");
    if (!rect)
        return;
    *rect = {};
    FrameSendMsg(listId, CTL_FRAME_LIST_MSG_GET_ITEM_RECT, &childCode, rect);
}

void CtlFrameListShowItem(uint32_t listId, uint32_t childCode, bool show) {
    CtlFrameListShowMsg msg{childCode, show};
    FrameSendMsg(listId, CTL_FRAME_LIST_MSG_SHOW_ITEM, &msg, nullptr);
}

bool CtlFrameListGetSelection(uint32_t listId, uint32_t* selectedCode) {
    ASSERTMSG(selectedCode, "selectedCode");
    CtlFrameListSelection selection{0, 0};
    FrameSendMsg(listId, CTL_FRAME_LIST_MSG_GET_SELECTION, nullptr, &selection);
    if (selectedCode)
        *selectedCode = selection.selectedCode;
    return selection.haveSelection;
}
