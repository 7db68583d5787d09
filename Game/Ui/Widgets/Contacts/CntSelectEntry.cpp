/*
 * Builds one row from up to two status widgets and turns the mouse input on it into notifications
 * to the parent. OnCreate decides by the style which children exist and whether the row takes the
 * mouse; layout and measuring look the children up by code and skip a missing one, so they need no
 * style test. Hovering comes from the mouse and the highlight from the drop list's message. The
 * two flags are kept apart, so that the end of one does not put out the other, and painting lights
 * the row while either is set.
 */
#include "Game/Ui/Widgets/Contacts/CntSelectEntry.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"

#include <algorithm>

namespace Ui::Contacts {

namespace {

constexpr uint32_t SELECT_ENTRY_ICON_STYLE = 0x2B0;
constexpr uint32_t SELECT_ENTRY_NAME_STYLE = 0x3B0;
constexpr uint32_t SELECT_ENTRY_HOVER_COLOR = 0x40FFFFFF;
// Room after the name.
constexpr float SELECT_ENTRY_PAD = 3;

// Icon and name are the same widget and differ only by style bit 0x100. If the frame cannot be
// made this answers 0 and the entry just lacks that child.
uint32_t SelectEntryMakeStatus(uint32_t parent, uint32_t style, uint32_t childCode, uint32_t status) {
    const uint32_t frame = FrameCreate(parent, style, childCode, UserStatusProc, nullptr);
    if (!frame)
        return 0;
    CtlInstanceFromFrame<User::IStatus>(frame)->SetStatus(status, 0);
    // The entry takes the pointer: a status icon that opened its own tool
    // tip over the drop list's popup would close the popup before a click
    // chose the entry.
    FrameEnableMouse(frame, 0);
    return frame;
}

}  // namespace

// A null record gives the default status. Styles 0 and 0x200 make both children and enable the
// mouse, 0x100 makes the icon alone, and 0x300 makes both but leaves the mouse off.
void CSelectEntry::OnCreate(const SelectEntryRecord* record) {
    const uint32_t status = record ? record->status : PortalClient::PORTAL_STATUS_DEFAULT;
    const uint32_t self = ThisFrame();
    SelectEntryMakeStatus(self, SELECT_ENTRY_ICON_STYLE, SELECT_ENTRY_CHILD_ICON, status);
    const bool label = FrameTestStyles(self, SELECT_ENTRY_STYLE_LABEL);
    if (!label || FrameTestStyles(self, SELECT_ENTRY_STYLE_COMPACT))
        SelectEntryMakeStatus(self, SELECT_ENTRY_NAME_STYLE, SELECT_ENTRY_CHILD_NAME, status);
    if (!label)
        FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
}

void CSelectEntry::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    if (!m_hovered && !m_highlighted)
        return;
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    UiCommonDrawSolid(ThisFrame(), {msg->x0, msg->y0, msg->x1, msg->y1}, 0, SELECT_ENTRY_HOVER_COLOR);
}

void CSelectEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    m_hovered = param != nullptr;
    NotifyParent(CTL_DROP_LIST_ITEM_NOTIFY_HOVERED, m_hovered ? 1 : 0, nullptr);
    FrameInvalidate(ThisFrame());
}

void CSelectEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    // Dragging off the entry before the release picks nothing, nor does another button.
    if (msg->button == 0 && msg->inside)
        NotifyParent(CTL_DROP_LIST_ITEM_NOTIFY_PICKED, 0, nullptr);
}

void CSelectEntry::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CTL_DROP_LIST_ITEM_MSG_HIGHLIGHT)
        return;
    // The pointer is only a flag here: null means off.
    m_highlighted = param != nullptr;
    FrameInvalidate(ThisFrame());
}

// The icon, then the name, left to right and vertically centred.
void CSelectEntry::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area{0, 0, msg->width + SELECT_ENTRY_PAD, msg->height};
    // The order of the codes is the order on screen, since each placed child takes its width from
    // the area left for the next.
    for (const uint32_t code : {SELECT_ENTRY_CHILD_ICON, SELECT_ENTRY_CHILD_NAME}) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X,
                            &area, nullptr);
    }
}

void CSelectEntry::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // An icon of 16 x 16 and a name of 60 x 14 measure 3 + 16 + 60 = 79 by 16; without the name,
    // 19 by 16.
    float width = SELECT_ENTRY_PAD;
    float height = 0;
    for (const uint32_t code : {SELECT_ENTRY_CHILD_ICON, SELECT_ENTRY_CHILD_NAME}) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            width += size.x;
            height = std::max(height, size.y);
        }
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

}  // namespace Ui::Contacts

void SelectEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Contacts::CSelectEntry::FrameProc(hdr, param, out);
}
