// The drop list: its entries, the selection and its label, the popup's
// opening, highlight and closing, the layout and the natural size, and the
// typed messages.

#include "Engine/Controls/CtlDropList.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/List.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"

#include <algorithm>
#include <cstring>

namespace {

// The popup: a press outside it or Escape closes it; a change of its
// natural size lays the drop list out again.
constexpr uint32_t CTL_DROP_LIST_POPUP_STYLE = FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t CTL_DROP_LIST_CONTENT_STYLE = CTL_FRAME_LIST_STYLE_FIT_WIDTH;
constexpr uint32_t CTL_DROP_LIST_MEASURE_STYLE =
    uint32_t(CTL_FRAME_LIST_STYLE_FIT_WIDTH) | FRAME_STYLE_NATIVE_TO_PARENT;
// Added to the entry's style for the label: 0x100 tells the entry frame it
// shows the selection.
constexpr uint32_t CTL_DROP_LIST_LABEL_STYLE = 0x100 | FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;

// The byte count of the entry decides ownership. When it is not 0, createParamData is a block this
// node must free. When it is 0, the pointer still belongs to the caller and has to stay usable as
// long as the entry exists, because the label, the popup's items and the measuring list's items
// are each created from it later.
struct CtlDropListNode {
    TLink<CtlDropListNode> link;
    CtlDropListEntry entry;  // createParamData is the node's own copy when it has bytes
};

// A procedure the stacked classes answer; null when none did.
FFrameProc CtlDropListAsk(uint32_t frameId, uint32_t msgId) {
    // Starts null because the drop list's own handler leaves these questions unanswered and writes
    // nothing, so null survives when no stacked class replies.
    FFrameProc proc = nullptr;
    FrameSendMsg(frameId, msgId, nullptr, &proc);
    return proc;
}

// The low edges belong to the rectangle and the high edges do not. With items at y 0 to 20 and 20
// to 40, a point at y 20 is in the second one only.
bool CtlDropListContains(const FrameRect& r, Vec2 point) {
    return r.x0 <= point.x && point.x < r.x1 && r.y0 <= point.y && point.y < r.y1;
}

// The laid-out size.
Vec2 CtlDropListSize(uint32_t frameId) {
    const FrameRect r = FrameGetRect(frameId);
    return {r.x1 - r.x0, r.y1 - r.y0};
}

// Rectangles that don't meet give one turned inside out: x 0 to 10 cut with x 20 to 30 gives x0 =
// 20 and x1 = 10, which CtlDropListContains rejects for every point.
FrameRect CtlDropListClip(const FrameRect& a, const FrameRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Sending a message or a notification, or creating or destroying a child, can run code that
// destroys this frame and this object with it. The methods therefore keep ThisFrame() in a local
// and test FrameIsValid on it before they touch a member again. New code must do the same after
// each such call.
class CCtlDropList final : public TCtlInstance<CCtlDropList> {
public:
    CCtlDropList() = default;
    CCtlDropList(const CCtlDropList&) = delete;
    CCtlDropList& operator=(const CCtlDropList&) = delete;
    ~CCtlDropList() { FreeEntries(); }

private:
    friend class TCtlInstance<CCtlDropList>;
    using Node = CtlDropListNode;
    struct Record {};  // none

    void OnCreate(const Record*) {
        FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
    }
    // A null parameter means the frame is being disabled, or hidden in the handler below; the
    // popup must not outlast either.
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void* param, void*) { CloseUnless(param); }
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) { CloseUnless(param); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // Entries.
    void AddBasicEntry(const CtlDropListBasicEntry* record);
    void AddEntry(const CtlDropListEntry* entry);
    Node* Find(uint32_t entryCode) const;
    void Clear();
    void FreeEntries();

    // The selection. Each ends its caller: the frame may die inside it.
    void Select(Node* node, uint32_t byUser);
    void ClearSelection();

    // The popup.
    uint32_t Popup() const;
    void Open();
    void Close();
    void CloseUnless(const void* stillActive) {
        if (!stillActive)
            Close();
    }
    // Null takes the highlight away. The node must be one of m_entries.
    void Highlight(Node* node);
    Node* EntryAt(Vec2 local) const;
    void OnPopupNotify(const FrameNotifyMsg& msg);
    void OnItemNotify(const FrameNotifyMsg& item);

    // Layout and size.
    CtlDropListMargins Margins() const;
    void Layout(Vec2 size);
    void PlacePopup(Vec2 size);
    uint32_t MeasuringList();

    TList<Node> m_entries{0};
    // Points into m_entries, null without a selection. FreeEntries resets it together with the
    // highlight before it releases the nodes.
    Node* m_selected = nullptr;
    Node* m_highlighted = nullptr;
    // The pointer from the decoration message, kept as it is and neither copied nor freed here. It
    // is stored even while the popup is closed, so that Open can hand it over.
    void* m_decoration = nullptr;
};

// ---- Messages ----

void CCtlDropList::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_DROP_LIST_MSG_ADD_BASIC_ENTRY: AddBasicEntry(static_cast<const CtlDropListBasicEntry*>(param)); break;
    case CTL_DROP_LIST_MSG_ADD_ENTRY: AddEntry(static_cast<const CtlDropListEntry*>(param)); break;
    case CTL_DROP_LIST_MSG_CLEAR: Clear(); break;
    case CTL_DROP_LIST_MSG_CLEAR_SELECTION: ClearSelection(); break;
    case CTL_DROP_LIST_MSG_IS_OPEN: {
        ASSERTMSG(out, "popupListIsOpen");
        // A popup that is already being destroyed counts as closed, even if it can still be found
        // by its child code.
        const uint32_t popup = Popup();
        if (out)
            *static_cast<uint32_t*>(out) = popup && !FrameIsDestroying(popup);
        break;
    }
    case CTL_DROP_LIST_MSG_HAS_ENTRY:
        ASSERTMSG(param && out, "entryExists");
        if (param && out)
            *static_cast<uint32_t*>(out) = Find(*static_cast<const uint32_t*>(param)) != nullptr;
        break;
    // Without a selection the code is written as 0, which may also be a real entry's code, so
    // haveSelection has to be looked at first.
    case CTL_DROP_LIST_MSG_GET_SELECTION:
        ASSERTMSG(out, "selection");
        if (out)
            *static_cast<CtlDropListSelection*>(out) = {m_selected != nullptr,
                                                        m_selected ? m_selected->entry.entryCode : 0};
        break;
    // A null parameter or an unknown code is asserted and leaves the present selection alone. The
    // 0 marks a selection made by the program rather than the user.
    case CTL_DROP_LIST_MSG_SELECT: {
        Node* node = param ? Find(*static_cast<const uint32_t*>(param)) : nullptr;
        ASSERTMSG(node, "entry");
        if (node)
            Select(node, 0);
        break;
    }
    case CTL_DROP_LIST_MSG_SET_DECORATION:
        m_decoration = param;
        if (const uint32_t popup = Popup())
            FrameSendMsg(popup, CTL_DROP_LIST_POPUP_MSG_DECORATION, m_decoration, nullptr);
        break;
    // Its own questions that no stacked class answered.
    case CTL_DROP_LIST_MSG_GET_ENTRY_PROC:
    // Doing nothing leaves the asker's preset in place: a null procedure, margins of 0 or the
    // inside-out popup rectangle. Each asker recognises its preset or can work with it.
    case CTL_DROP_LIST_MSG_GET_CONTENT_PROC:
    case CTL_DROP_LIST_MSG_GET_POPUP_RECT:
    case CTL_DROP_LIST_MSG_GET_VIEW_PROC:
    case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS:
    case CTL_DROP_LIST_MSG_POPUP_CHANGED: break;
    // Message ids below FRAME_MSG_FOCUS_CHANGED may go unhandled here; an unknown one from there
    // on is asserted.
    default:
        if (hdr.msgId >= FRAME_MSG_FOCUS_CHANGED)
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
        break;
    }
}

// ---- Entries ----

void CCtlDropList::AddBasicEntry(const CtlDropListBasicEntry* record) {
    ASSERTMSG(record && record->codedText, "codedText");
    if (!record || !record->codedText)
        return;
    const FFrameProc proc = CtlDropListAsk(ThisFrame(), CTL_DROP_LIST_MSG_GET_ENTRY_PROC);
    ASSERTMSG(proc, "basicEntryFrameProc");
    if (!proc)
        return;
    // Counts the terminator too: "ab" takes (2 + 1) * 2 = 6 bytes. The count is therefore never 0,
    // and AddEntry always copies the text, so the caller's string need only last for this call.
    const uint32_t bytes = (StrLen(record->codedText) + 1) * uint32_t(sizeof(char16_t));
    const CtlDropListEntry entry{0, record->entryCode, proc, record->codedText, bytes};
    // Goes through the frame instead of calling AddEntry directly, so the stacked classes meet a
    // basic entry as message 73, like any other entry.
    FrameSendMsg(ThisFrame(), CTL_DROP_LIST_MSG_ADD_ENTRY, const_cast<CtlDropListEntry*>(&entry), nullptr);
}

void CCtlDropList::AddEntry(const CtlDropListEntry* entry) {
    ASSERTMSG(entry, "entry");
    if (!entry)
        return;
    // Codes have to be unique: Find stops at the first match, and the code is also the child code
    // by which an item's notifications are traced back to its entry. A duplicate is asserted and
    // then dropped, and the older entry stays as it was.
    ASSERTMSG(!Find(entry->entryCode), "!FindEntryWithEntryCode(entry.entryCode)");
    ASSERTMSG(entry->createParamData || !entry->createParamByteCount, "entry.createParamData");
    if (Find(entry->entryCode) || (!entry->createParamData && entry->createParamByteCount))
        return;
    // Raw memory with the node constructed in place, which is why FreeEntries calls the destructor
    // itself before MemFree.
    void* memory =
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(Node), alignof(Node), false, __FILE__, __LINE__, CTL_MEM_CATEGORY, 0);
    Node* node = new (memory) Node{{}, *entry};
    // Until here the node holds the caller's pointer. The copy is of the bytes alone: a pointer
    // inside the data still leads to the caller's memory.
    if (const uint32_t bytes = entry->createParamByteCount) {
        void* copy = MemAllocDefaultAlign(MEM_ARENA_DEFAULT, bytes, false, __FILE__, __LINE__, CTL_MEM_CATEGORY, 0);
        std::memcpy(copy, entry->createParamData, bytes);
        node->entry.createParamData = copy;
    }
    m_entries.InsertTail(node);
    const uint32_t id = ThisFrame();
    FrameInvalidateNativeSize(id);
    // The open popup and the measuring list show it at once.
    const CtlDropListEntry item = node->entry;
    // The items are made from a local copy of the entry, since creating the first one can run code
    // that clears the entries and frees the node. A list that does not exist yet is skipped; Open
    // and MeasuringList fill theirs from m_entries when they create it.
    for (const uint32_t list : {Popup(), FrameGetChild(id, CTL_DROP_LIST_CHILD_MEASURE)}) {
        if (list && FrameIsValid(id))
            CtlFrameListAddItem(list, item.style, item.entryCode, item.frameProc,
                                const_cast<void*>(item.createParamData));
    }
}

CtlDropListNode* CCtlDropList::Find(uint32_t entryCode) const {
    for (Node* node = m_entries.Head(); node; node = m_entries.Next(node)) {
        if (node->entry.entryCode == entryCode)
            return node;
    }
    return nullptr;
}

// The order matters: the popup, the label and the measuring list are dealt with while the nodes
// still live, because their item frames were created with data the nodes own. The parent hears of
// the cleared selection even if there was none, and at that moment the entries can still be found.
void CCtlDropList::Clear() {
    const uint32_t id = ThisFrame();
    Close();
    if (!FrameIsValid(id))
        return;
    ClearSelection();
    if (!FrameIsValid(id))
        return;
    if (const uint32_t list = FrameGetChild(id, CTL_DROP_LIST_CHILD_MEASURE))
        CtlSendMsg72(list);
    if (!FrameIsValid(id))
        return;
    FreeEntries();
    FrameInvalidateNativeSize(id);
}

// Also runs from the destructor, so it only releases memory and sends no messages. Frames that use
// the entries must be dealt with by the caller beforehand.
void CCtlDropList::FreeEntries() {
    m_selected = m_highlighted = nullptr;
    while (Node* node = m_entries.Head()) {
        if (node->entry.createParamByteCount)
            MemFree(const_cast<void*>(node->entry.createParamData));
        node->~Node();  // unlinks it
        MemFree(node);
    }
}

// ---- Selection ----

void CCtlDropList::Select(Node* node, uint32_t byUser) {
    const uint32_t id = ThisFrame();
    const uint32_t oldLabel = FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL);
    ASSERTMSG(!m_selected || oldLabel, "selectionLabelFrameId");
    // Set before the old label goes, so anyone who asks for the selection while the label is being
    // destroyed gets the new entry. The entry is copied next because the calls below can free the
    // node. Selecting the entry that is already selected rebuilds the label and notifies again.
    m_selected = node;
    const CtlDropListEntry entry = node->entry;
    if (oldLabel)
        FrameDestroy(oldLabel);
    if (!FrameIsValid(id))
        return;
    FrameCreate(id, entry.style | CTL_DROP_LIST_LABEL_STYLE, CTL_DROP_LIST_CHILD_LABEL, entry.frameProc,
                const_cast<void*>(entry.createParamData));
    if (!FrameIsValid(id))
        return;
    Layout(CtlDropListSize(id));
    // The notification comes last, with the new label in place, since the parent may change or
    // destroy the drop list in answer to it.
    if (FrameIsValid(id))
        NotifyParent(CTL_DROP_LIST_NOTIFY_SELECTION, byUser, nullptr);
}

// Sends the same notification as a new selection, with 0 for the user flag, so the parent has to
// ask for the selection to tell the two apart.
void CCtlDropList::ClearSelection() {
    const uint32_t id = ThisFrame();
    m_selected = nullptr;
    if (const uint32_t label = FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL))
        FrameDestroy(label);
    if (FrameIsValid(id))
        NotifyParent(CTL_DROP_LIST_NOTIFY_SELECTION, 0, nullptr);
}

// ---- The popup ----

uint32_t CCtlDropList::Popup() const {
    return FrameGetChild(ThisFrame(), CTL_DROP_LIST_CHILD_POPUP);
}

void CCtlDropList::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    if (!msg || msg->button != 0)
        return;
    if (Popup())
        Close();
    else
        Open();
}

// Dragging from the press over the popup highlights the entry under the
// cursor; releasing over one picks it.
void CCtlDropList::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    if (!msg || !(msg->buttons & 1) || !Popup())
        return;
    // Off the entries the highlight stays on the last one instead of going out.
    if (Node* node = EntryAt({msg->x, msg->y}))
        Highlight(node);
}

void CCtlDropList::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    if (!msg || msg->button != 0 || !Popup())
        return;
    Node* node = EntryAt({msg->x, msg->y});
    // A release over no entry leaves the popup open. That is what lets a plain click on the
    // control open it and a second click pick, beside the drag from press to release.
    if (!node)
        return;
    const uint32_t id = ThisFrame();
    // The selection is made first, so the parent gets its notification while the popup is still
    // open.
    Select(node, 1);
    if (FrameIsValid(id))
        Close();
}

void CCtlDropList::Open() {
    const uint32_t id = ThisFrame();
    ASSERTMSG(!Popup(), "!GetChildFrame(CHILD_LIST_POPUP)");
    if (Popup())
        return;
    const FFrameProc viewProc = CtlDropListAsk(id, CTL_DROP_LIST_MSG_GET_VIEW_PROC);
    ASSERTMSG(viewProc, "viewFrameProc");
    // Both procedures must be known before a frame is created, so a missing answer leaves nothing
    // half built.
    const FFrameProc contentProc = viewProc ? CtlDropListAsk(id, CTL_DROP_LIST_MSG_GET_CONTENT_PROC) : nullptr;
    ASSERTMSG(!viewProc || contentProc, "listFrameProc");
    if (!contentProc || !FrameIsValid(id))
        return;
    const uint32_t popup = FrameCreate(id, CTL_DROP_LIST_POPUP_STYLE, CTL_DROP_LIST_CHILD_POPUP, viewProc, nullptr);
    // Each step runs other classes, which may close the popup or destroy
    // the drop list.
    const auto open = [id, popup]() { return FrameIsValid(id) && FrameIsValid(popup) && !FrameIsDestroying(popup); };
    if (!open())
        return;
    CtlViewSetContent(popup, CTL_DROP_LIST_CONTENT_STYLE, contentProc, nullptr);
    if (open())
        FrameSendMsg(popup, CTL_DROP_LIST_POPUP_MSG_DECORATION, m_decoration, nullptr);
    // open() is tested again before the step to the next node. Adding an item can run Clear, which
    // closes the popup and frees the nodes, and the current node's link would then be gone.
    for (Node* node = m_entries.Head(); node && open(); node = open() ? m_entries.Next(node) : nullptr) {
        const CtlDropListEntry& entry = node->entry;
        CtlFrameListAddItem(popup, entry.style, entry.entryCode, entry.frameProc,
                            const_cast<void*>(entry.createParamData));
    }
    if (!open())
        return;
    // Has to follow the loop, because Highlight looks up the item frame by its entry's code.
    Highlight(m_selected);
    if (!open())
        return;
    // Placed only once the items are in, as the stacked class is given the popup's natural size to
    // work with.
    PlacePopup(CtlDropListSize(id));
    FrameInvalidate(id);
    FrameSendMsg(id, CTL_DROP_LIST_MSG_POPUP_CHANGED, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
}

void CCtlDropList::Close() {
    const uint32_t id = ThisFrame();
    const uint32_t popup = Popup();
    if (!popup)
        return;
    // Done while the items still exist, so the highlighted one is told that it loses the
    // highlight.
    Highlight(nullptr);
    if (!FrameIsValid(id))
        return;
    // Its destruction notice forgets the highlight and tells the stacked
    // classes.
    FrameDestroy(popup);
    if (FrameIsValid(id))
        FrameInvalidate(id);
}

// The new node is stored first, then the old item is told to go dark and only then the new one to
// light up, so two items are not lit together. Without a popup only the pointer changes. The node
// is read after the old item's message only if the drop list and the popup both survived it.
void CCtlDropList::Highlight(Node* node) {
    Node* old = m_highlighted;
    m_highlighted = node;
    const uint32_t popup = Popup();
    if (node == old || !popup)
        return;
    const uint32_t id = ThisFrame();
    if (old) {
        if (const uint32_t item = CtlFrameListGetItemFrameId(popup, old->entry.entryCode))
            FrameSendMsg(item, CTL_DROP_LIST_ITEM_MSG_HIGHLIGHT, nullptr, nullptr);
    }
    if (!node || !FrameIsValid(id) || !FrameIsValid(popup))
        return;
    const uint32_t item = CtlFrameListGetItemFrameId(popup, node->entry.entryCode);
    ASSERTMSG(item, "entryFrameId");
    if (item)
        FrameSendMsg(item, CTL_DROP_LIST_ITEM_MSG_HIGHLIGHT, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
}

// The entry whose item, cut to the popup, holds the point of the drop
// list; null for none.
CtlDropListNode* CCtlDropList::EntryAt(Vec2 local) const {
    const uint32_t popup = Popup();
    if (!popup)
        return nullptr;
    // The mouse position is in the drop list's own coordinates, while the rectangles it is
    // compared with are on the screen.
    const Vec2 point = FrameLocalToScreen(ThisFrame(), local);
    const FrameRect popupRect = FrameGetRect(popup);
    for (Node* node = m_entries.Head(); node; node = m_entries.Next(node)) {
        FrameRect item{};
        if (!CtlFrameListGetItemFrameId(popup, node->entry.entryCode))
            continue;
        CtlFrameListGetItemRect(popup, node->entry.entryCode, &item);
        // The cut keeps scrolled-off parts from being hit. With a popup at y 100 to 200 and an
        // item at y 190 to 210, only 190 to 200 counts, and a point at y 205 finds nothing.
        if (CtlDropListContains(CtlDropListClip(item, popupRect), point))
            return node;
    }
    return nullptr;
}

void CCtlDropList::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // The label and the measuring list hold frames made by the same entry procedures, and what
    // those notify must not pick or highlight anything, so only the popup is listened to.
    if (msg && msg->childCode == CTL_DROP_LIST_CHILD_POPUP)
        OnPopupNotify(*msg);
}

void CCtlDropList::OnPopupNotify(const FrameNotifyMsg& msg) {
    // Covers each way the popup can go, Escape or a press outside it as well as Close, so the
    // highlight is reset here and not only in Close.
    if (msg.notifyId == FRAME_NOTIFY_DESTROY) {
        m_highlighted = nullptr;
        FrameSendMsg(ThisFrame(), CTL_DROP_LIST_MSG_POPUP_CHANGED, nullptr, nullptr);
    } else if (msg.notifyId == CTL_FRAME_LIST_NOTIFY_ITEM && msg.data) {
        // Two notifications are nested: the outer one carries the popup's child code, and the
        // inner one in its data comes from the item, with the entry's code as child code.
        OnItemNotify(*static_cast<const FrameNotifyMsg*>(msg.data));
    }
}

// An item's own notification; its child code is its entry's code.
void CCtlDropList::OnItemNotify(const FrameNotifyMsg& item) {
    Node* node = Find(item.childCode);
    if (!node)
        return;
    const uint32_t id = ThisFrame();
    switch (item.notifyId) {
    case CTL_DROP_LIST_ITEM_NOTIFY_PICKED:
        Select(node, 1);
        if (FrameIsValid(id))
            Close();
        break;
    case CTL_DROP_LIST_ITEM_NOTIFY_HOVERED:
        // Leaving an item changes nothing, so the highlight stays until another entry is entered.
        if (item.param)
            Highlight(node);
        break;
    case CTL_DROP_LIST_ITEM_NOTIFY_RESORT: {
        uint32_t code = item.childCode;
        // Only the popup's list is put in order again; m_entries keeps the order in which the
        // entries were added.
        if (const uint32_t popup = Popup())
            FrameSendMsg(popup, CTL_FRAME_LIST_MSG_RESORT_ITEM, &code, nullptr);
        break;
    }
    default: break;
    }
}

// ---- Layout and natural size ----

CtlDropListMargins CCtlDropList::Margins() const {
    CtlDropListMargins margins{};
    FrameSendMsg(ThisFrame(), CTL_DROP_LIST_MSG_GET_LABEL_MARGINS, nullptr, &margins);
    return margins;
}

void CCtlDropList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (const auto* msg = static_cast<const FrameSizedMsg*>(param))
        Layout({msg->width, msg->height});
}

// The label fills the drop list less the margins (a unit square at the
// centre when they leave nothing); the popup goes where the stacked class
// says.
void CCtlDropList::Layout(Vec2 size) {
    const uint32_t id = ThisFrame();
    const CtlDropListMargins m = Margins();
    if (!FrameIsValid(id))
        return;
    if (const uint32_t label = FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL)) {
        // y grows upwards, so bottom goes with y0. A size of 100 by 24 with left 4, bottom 2,
        // right 20 and top 2 gives {4, 2, 80, 22}. At a width of 20 the right edge would be 0,
        // left of 4, and the label becomes {9.5, 11.5, 10.5, 12.5}.
        FrameRect r{m.left, m.bottom, size.x - m.right, size.y - m.top};
        if (!(r.x1 > r.x0 && r.y1 > r.y0))
            r = {size.x / 2 - 0.5f, size.y / 2 - 0.5f, size.x / 2 + 0.5f, size.y / 2 + 0.5f};
        FrameSetRect(label, r);
    }
    PlacePopup(size);
}

void CCtlDropList::PlacePopup(Vec2 size) {
    const uint32_t id = ThisFrame();
    const uint32_t popup = Popup();
    if (!popup)
        return;
    const Vec2 native = FrameGetNativeSize(popup);
    if (!FrameIsValid(id) || !FrameIsValid(popup))
        return;
    // A rectangle turned inside out: nobody answered.
    FrameRect rect{0, 0, -1, -1};
    // The stacked class writes through the pointer to rect. If it doesn't, the test below fails on
    // -1 against 0 and the popup keeps its present rectangle; one of zero width or height is
    // accepted.
    CtlDropListPopupRectMsg msg{{0, 0, size.x, size.y}, native, &rect};
    FrameSendMsg(id, CTL_DROP_LIST_MSG_GET_POPUP_RECT, &msg, nullptr);
    if (FrameIsValid(popup) && rect.x1 >= rect.x0 && rect.y1 >= rect.y0)
        FrameSetRect(popup, rect);
}

// The hidden list of every entry that measures the widest.
uint32_t CCtlDropList::MeasuringList() {
    const uint32_t id = ThisFrame();
    // Created once and then kept: AddEntry adds later entries to it, and Clear sends it a message
    // before the entries are freed.
    if (const uint32_t list = FrameGetChild(id, CTL_DROP_LIST_CHILD_MEASURE))
        return list;
    const uint32_t list = FrameCreate(id, CTL_DROP_LIST_MEASURE_STYLE, CTL_DROP_LIST_CHILD_MEASURE, CtlFrameListProc,
                                      nullptr);
    if (!FrameIsValid(list))
        return 0;
    FrameShow(list, false);
    for (Node* node = m_entries.Head(); node && FrameIsValid(list); node = m_entries.Next(node)) {
        const CtlDropListEntry& entry = node->entry;
        CtlFrameListAddItem(list, entry.style, entry.entryCode, entry.frameProc,
                            const_cast<void*>(entry.createParamData));
    }
    return FrameIsValid(list) ? list : 0;
}

// With CTL_DROP_LIST_STYLE_LABEL_SIZE the label's size (1 by 1 without
// one), else the widest entry by the first one's height (1 when empty);
// the margins around it.
void CCtlDropList::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (!msg || !msg->answer)
        return;
    const uint32_t id = ThisFrame();
    const Vec2 max{msg->maxWidth, msg->maxHeight};
    Vec2 size{1, 1};
    if (hdr.style & CTL_DROP_LIST_STYLE_LABEL_SIZE) {
        if (const uint32_t label = FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL))
            size = FrameGetNativeSizeFit(label, max);
    } else if (const uint32_t list = MeasuringList()) {
        size.x = FrameGetNativeSizeFit(list, max).x;
        // The list's first child gives the height for all. With entries 40, 70 and 55 wide, the
        // first 16 high, and margins of left 4, right 20, bottom 2 and top 2, the answer is 94 by
        // 20.
        if (const uint32_t first = FrameIsValid(list) ? FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0) : 0)
            size.y = FrameGetNativeSizeFit(first, {max.x, 0}).y;
    }
    if (!FrameIsValid(id))
        return;
    const CtlDropListMargins m = Margins();
    msg->answer[0] = size.x + m.left + m.right;
    msg->answer[1] = size.y + m.bottom + m.top;
}

}  // namespace

void CtlDropListBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlDropList>::FrameProc(hdr, param, out);
}

// ---- Typed messages ----

void CtlDropListAddEntry(uint32_t dropListId, uint32_t entryCode, const char16_t* codedText) {
    CtlDropListBasicEntry record{entryCode, codedText};
    FrameSendMsg(dropListId, CTL_DROP_LIST_MSG_ADD_BASIC_ENTRY, &record, nullptr);
}

void CtlDropListAddEntryEx(uint32_t dropListId, const CtlDropListEntry& entry) {
    FrameSendMsg(dropListId, CTL_DROP_LIST_MSG_ADD_ENTRY, const_cast<CtlDropListEntry*>(&entry), nullptr);
}

void CtlDropListClear(uint32_t dropListId) {
    FrameSendMsgEx2(dropListId, nullptr);
}

void CtlDropListClearSelection(uint32_t dropListId) {
    TCtlSendVoid<CTL_DROP_LIST_MSG_CLEAR_SELECTION>(dropListId);
}

bool CtlDropListIsOpen(uint32_t dropListId) {
    return CtlGetMsg76(dropListId) != 0;
}

bool CtlDropListHasEntry(uint32_t dropListId, uint32_t entryCode) {
    return CtlGetMsg77(dropListId, &entryCode) != 0;
}

bool CtlDropListGetSelection(uint32_t dropListId, uint32_t* entryCode) {
    CtlDropListSelection selection{};
    TCtlGetRecord<CTL_DROP_LIST_MSG_GET_SELECTION>(dropListId, &selection);
    // Replaces the message's 0 by CTL_DROP_LIST_NO_ENTRY, so a caller who looks only at the code
    // can tell no selection from an entry with code 0. The pointer may be null when just the
    // answer is wanted.
    if (entryCode)
        *entryCode = selection.haveSelection ? selection.entryCode : CTL_DROP_LIST_NO_ENTRY;
    return selection.haveSelection;
}

uint32_t CtlDropListGetSelectionValue(uint32_t dropListId) {
    uint32_t entryCode = CTL_DROP_LIST_NO_ENTRY;
    const bool haveSelection = CtlDropListGetSelection(dropListId, &entryCode);
    ASSERTMSG(haveSelection, "selection.haveSelection");
    return entryCode;
}

void CtlDropListSelect(uint32_t dropListId, uint32_t entryCode) {
    CtlSendMsg79(dropListId, &entryCode);
}

void CtlDropListSetDecoration(uint32_t dropListId, void* decoration) {
    CtlSendMsg80(dropListId, decoration);
}
