/*
 * Lays out and runs one collapsible group: an optional header child above a list child that holds
 * item rows and nested groups. Messages from the owner travel down through OnControlMsg to the
 * header or the list's items, while notifications from the children arrive as
 * FRAME_MSG_CHILD_NOTIFY and are either acted on here or repeated upwards by PassUp. Visibility,
 * layout and measured size all depend on m_expanded, so a change after creation goes through
 * SetExpanded.
 */
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntryHeaderedList.h"

#include "Core/Common/Assert.h"
#include "Game/Ui/Widgets/VendorDialog/VndInt.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemList.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntry.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListHeader.h"

#include <algorithm>

namespace {

constexpr uint32_t VND_GROUP_PART_STYLE = 48;
constexpr uint32_t VND_GROUP_ROW_STYLE = 48;
constexpr uint32_t VND_GROUP_PLACE_HEADER = FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y | FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t VND_GROUP_PLACE_LIST = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;

// An absent frame counts as 0 by 0, so the size sums need no branch for a group without a header.
Vec2 VndGroupSizeOf(uint32_t frame, Vec2 max) {
    return frame ? FrameGetNativeSizeFit(frame, max) : Vec2{0, 0};
}

}  // namespace

namespace Ui::VendorDialog {

class CVndItemListEntryHeaderedListFrame final
    : public TFrame<CVndItemListEntryHeaderedListFrame, IVndItemListEntryHeaderedListFrame> {
public:
    bool IsEmpty() const override {
        const uint32_t list = GetListFrame();
        if (!list)
            return true;
        // Preset to 1, so a list that leaves the answer unwritten reads as empty.
        uint32_t empty = 1;
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_IS_EMPTY, nullptr, &empty);
        return empty != 0;
    }
    bool IsExpanded() const override { return m_expanded; }
    uint32_t GetListFrame() const override { return GetChildFrame(VND_ITEM_LIST_GROUP_CHILD_LIST); }

    void OnCreate(const VndItemListGroupData* data) {
        ASSERTMSG(data, "msg.createParam");
        if (!data)
            return;
        const uint32_t self = ThisFrame();
        m_expanded = data->expanded != 0;
        if (data->header) {
            const uint32_t header = FrameCreate(self, VND_GROUP_PART_STYLE, VND_ITEM_LIST_GROUP_CHILD_HEADER,
                                                VndItemListHeaderProc, const_cast<VndItemListHeaderParams*>(data->header));
            FrameSetLayer(header, 0);
            // The header reads a uint32_t through the pointer, so the bool is widened first. A
            // header starts out expanded, so a 0 changes its state and makes it notify this group;
            // SetExpanded may then run before the list exists, which is why it tests for one.
            uint32_t word = m_expanded;
            FrameSendMsg(header, VND_ITEM_LIST_HEADER_MSG_SET_EXPANDED, &word, nullptr);
        }
        const uint32_t list =
            FrameCreate(self, VND_GROUP_PART_STYLE, VND_ITEM_LIST_GROUP_CHILD_LIST, CtlFrameListProc, nullptr);
        FrameSetLayer(list, 1);
        FCtlFrameListSortHandler sort = data->sortHandler;
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
        FrameShow(list, m_expanded);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg)
            return;
        // For a row's notification, msg->data points to the row's own FrameNotifyMsg, hence the
        // null test before it is unpacked.
        if (msg->childCode == VND_ITEM_LIST_GROUP_CHILD_HEADER && msg->notifyId == VND_ITEM_LIST_HEADER_NOTIFY_EXPANDED)
            SetExpanded(msg->param != 0);
        else if (msg->childCode == VND_ITEM_LIST_GROUP_CHILD_LIST && msg->notifyId == CTL_FRAME_LIST_NOTIFY_ITEM &&
                 msg->data)
            PassUp(*static_cast<const FrameNotifyMsg*>(msg->data));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        if (const uint32_t header = GetChildFrame(VND_ITEM_LIST_GROUP_CHILD_HEADER))
            FrameSetMargins(header, VND_GROUP_PLACE_HEADER, &rect, nullptr);
        // The header is placed before the inset, so it keeps the full width and just the list is
        // indented: a group 300 wide leaves 285 for the list.
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, VND_ITEM_LIST_GROUP_INDENT);
        if (const uint32_t list = GetListFrame(); list && m_expanded)
            FrameSetMargins(list, VND_GROUP_PLACE_LIST, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 max = {msg->maxWidth, msg->maxHeight};
        const Vec2 header = VndGroupSizeOf(GetChildFrame(VND_ITEM_LIST_GROUP_CHILD_HEADER), max);
        msg->answer[0] = header.x;
        msg->answer[1] = header.y;
        if (!m_expanded)
            return;
        // The list is measured in the width left beside the indent, and the clamp keeps a maximum
        // below 15 from going negative. With max.x at 200 the list is offered 185; a list of 180
        // by 90 under a header of 150 by 32 then answers 195 by 122.
        const Vec2 list = VndGroupSizeOf(GetListFrame(), {std::max(0.0f, max.x - VND_ITEM_LIST_GROUP_INDENT), max.y});
        msg->answer[0] = std::max(header.x, list.x + VND_ITEM_LIST_GROUP_INDENT);
        msg->answer[1] = header.y + list.y;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        const uint32_t list = GetListFrame();
        switch (hdr.msgId) {
        case VND_ITEM_LIST_GROUP_MSG_CLEAR:
            if (list)
                FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
            break;
        // A group sorts by its header's title, which the header writes into the caller's array;
        // without a header the array stays as it came.
        case VND_ITEM_LIST_ITEM_MSG_SORT_RECORD:
            if (const uint32_t header = GetChildFrame(VND_ITEM_LIST_GROUP_CHILD_HEADER))
                FrameSendMsg(header, VND_ITEM_LIST_HEADER_MSG_SORT_RECORD, param, nullptr);
            break;
        // Nested groups are items of the same list, so they get these messages too and repeat them
        // to their own rows.
        case VND_ITEM_LIST_ITEM_MSG_ITEM_GONE:
        case VND_ITEM_LIST_ITEM_MSG_SELECT_CODE:
        case VND_ITEM_LIST_ITEM_MSG_USABILITY:
        case VND_ITEM_LIST_ITEM_MSG_AMOUNT:
        case 82: SendToRows(hdr.msgId, param); break;
        case VND_ITEM_LIST_ITEM_MSG_SELECT_FIRST: SendToEnd(CTL_FRAME_LIST_FIRST, hdr.msgId); break;
        case VND_ITEM_LIST_ITEM_MSG_SELECT_LAST: SendToEnd(CTL_FRAME_LIST_LAST, hdr.msgId); break;
        case VND_ITEM_LIST_GROUP_MSG_ADD_ROW: AddRow(static_cast<const VndItemListEntryData*>(param)); break;
        case VND_ITEM_LIST_GROUP_MSG_ADD_GROUP: AddGroup(static_cast<const VndItemListGroupData*>(param)); break;
        default: ASSERT_SWITCH_DEFAULT(hdr.msgId); break;
        }
    }

private:
    void SetExpanded(bool expanded) {
        m_expanded = expanded;
        if (const uint32_t list = GetListFrame())
            FrameShow(list, expanded);
        // The two states differ in height, so the measured size has to be invalidated along with
        // the picture.
        FrameInvalidate(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    // A row's notification as the group's own, its code carried along.
    void PassUp(const FrameNotifyMsg& row) {
        // Held in a field because a pointer to it goes out with the notification; a local would
        // end with this call.
        m_notifiedCode = int32_t(row.childCode);
        switch (row.notifyId) {
        case VND_ITEM_LIST_ITEM_NOTIFY_SELECT:
        case VND_ITEM_LIST_ITEM_NOTIFY_SELECT_CODE:
            NotifyParent(VND_ITEM_LIST_ITEM_NOTIFY_SELECT_CODE, 0, &m_notifiedCode);
            break;
        case VND_ITEM_LIST_ITEM_NOTIFY_GONE:
            NotifyParent(VND_ITEM_LIST_ITEM_NOTIFY_GONE, row.childCode, &m_notifiedCode);
            break;
        case VND_ITEM_LIST_ITEM_NOTIFY_ACTIVATE:
        case VND_ITEM_LIST_ITEM_NOTIFY_SHOW_RECT: NotifyParent(row.notifyId, row.param, row.data); break;
        default: break;
        }
    }

    void SendToRows(uint32_t msgId, void* param) const {
        // The items are collected before the first send and tested again in the loop, since
        // handling the message in one row may destroy another.
        CtlFrameListItems rows(MEM_ARENA_DEFAULT);
        VndIntCollectListItems(GetListFrame(), &rows);
        for (uint32_t i = 0; i < rows.Count(); ++i)
            if (FrameIsValid(rows[i]))
                FrameSendMsg(rows[i], msgId, param, nullptr);
    }

    void SendToEnd(uint32_t relation, uint32_t msgId) const {
        // Stays 0 without a list or a shown item, and then nothing is sent. A nested group at that
        // end hands the message on to its own first or last item.
        uint32_t frame = 0;
        if (const uint32_t list = GetListFrame())
            CtlFrameListGetRelatedShownItem(list, relation, 0, &frame, nullptr);
        if (frame)
            FrameSendMsg(frame, msgId, nullptr, nullptr);
    }

    void AddRow(const VndItemListEntryData* data) {
        ASSERTMSG(data != nullptr, "data != NULL");
        if (data && GetListFrame())
            CtlFrameListAddItem(GetListFrame(), VND_GROUP_ROW_STYLE, uint32_t(data->code), VndItemListEntryProc,
                                const_cast<VndItemListEntryData*>(data));
    }

    void AddGroup(const VndItemListGroupData* data) {
        ASSERTMSG(data != nullptr, "data != NULL");
        if (!data || !GetListFrame())
            return;
        // The signed code wraps to uint32_t and is cast back in PassUp: -1 travels as 0xFFFFFFFF.
        // Counting down gives sibling groups distinct codes, and clearing the list does not
        // restart the count.
        CtlFrameListAddItem(GetListFrame(), VND_GROUP_ROW_STYLE, uint32_t(m_nextGroupCode),
                            VndItemListEntryHeaderedListProc, const_cast<VndItemListGroupData*>(data));
        --m_nextGroupCode;
    }

    bool m_expanded = true;
    int32_t m_nextGroupCode = VND_ITEM_LIST_GROUP_CODE_FIRST;
    int32_t m_notifiedCode = 0;
};

}  // namespace Ui::VendorDialog

void VndItemListEntryHeaderedListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::VendorDialog::CVndItemListEntryHeaderedListFrame::FrameProc(hdr, param, out);
}
