/*
 * Shows a portal status in one of two forms, picked by the frame's USER_STATUS_STYLE_NAME style: a
 * text with the status name, or a coloured square that may carry a cross bar. SetStatus is the way
 * in for both; it stores the status and flags, then refills the text or asks for a repaint. The
 * square's tool tip holds a second widget of the same class in the name form, and later changes
 * are passed on to it while it is open.
 */
#include "Game/Ui/Widgets/User/UsrStatus.h"

#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"

#include <iterator>

namespace Ui::User {

namespace {

// The name: a text control that sizes its widget and tells its owner.
constexpr uint32_t USER_STATUS_NAME_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT |
                                            FRAME_STYLE_SIZE_TO_PARENT;
// The square's margin inside the icon, the cross bar's inset and height.
constexpr float USER_STATUS_SQUARE_INSET = 4;
// Smaller than the square's inset, so the bar sticks out 2 past the square at either end.
constexpr float USER_STATUS_BAR_INSET = 2;
constexpr float USER_STATUS_BAR_HEIGHT = 4;
constexpr uint32_t USER_STATUS_BAR_COLOR = 0xFFA0A0A0;
constexpr uint32_t USER_STATUS_CROSSED = USER_STATUS_FLAG_NOT_REPRESENTING | USER_STATUS_FLAG_ENEMY_WVW;

// Per portal status: colour (ARGB) and sort weight.
struct UserStatusLook {
    uint32_t color;
    uint32_t weight;
};
// Indexed by status, so the rows must keep the order of the status values. Online and looking for
// group share weight 0 and sort as equals.
constexpr UserStatusLook USER_STATUS_LOOKS[] = {
    {0xFF808080, 10},  // offline
    {0xFFFFA500, 20},  // away
    {0xFF00FF00, 0},   // online
    {0xFF2099F2, 0},   // looking for group
    {0x00000000, 30},  // none
};
// Checks the number of rows, not their order: five rows put USER_STATUS_NONE at 4.
static_assert(std::size(USER_STATUS_LOOKS) == USER_STATUS_NONE + 1);

}  // namespace

// Keeps every table index in range: 0 to 4 pass through, 5 and above become offline.
uint32_t UserStatusClamp(uint32_t status) {
    return status <= USER_STATUS_NONE ? status : PortalClient::PORTAL_STATUS_OFFLINE;
}

const char16_t* UserStatusNameText(uint32_t status, uint32_t flags, bool longOffline) {
    const char16_t* name = nullptr;
    switch (status) {
    case PortalClient::PORTAL_STATUS_AWAY: name = TextGetCoded(USER_STATUS_TEXT_AWAY); break;
    case PortalClient::PORTAL_STATUS_ONLINE: name = TextGetCoded(USER_STATUS_TEXT_ONLINE); break;
    case PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP:
        name = TextFormat(USER_STATUS_TEXT_LITERAL, TEXT_PARAM_LITERAL1, u"Looking for Group", TEXT_PARAM_END);
        break;
    default:
        // Offline, and what the portal should never send: a status past its
        // table is shown as offline.
        name = TextGetCoded(longOffline ? USER_STATUS_TEXT_OFFLINE_LONG : USER_STATUS_TEXT_OFFLINE);
        break;
    }
    // One note at most: with both flags set, not representing wins.
    const char16_t* note = (flags & USER_STATUS_FLAG_NOT_REPRESENTING) ? u" (Not Representing)"
                           : (flags & USER_STATUS_FLAG_ENEMY_WVW)      ? u" (Enemy WVW Combatant)"
                                                                       : nullptr;
    if (!note)
        return name;
    return TextConcat(name, USER_STATUS_TEXT_LITERAL, TEXT_PARAM_LITERAL1, note, TEXT_PARAM_END);
}

uint32_t UserStatusColor(uint32_t status) {
    return USER_STATUS_LOOKS[UserStatusClamp(status)].color;
}

uint32_t UserStatusSortWeight(uint32_t status) {
    return USER_STATUS_LOOKS[UserStatusClamp(status)].weight;
}

// The name child starts without text; it is filled by the first SetStatus.
void CStatus::OnCreate(const void*) {
    m_status = USER_STATUS_NONE;
    if (ShowsName())
        FrameCreate(ThisFrame(), USER_STATUS_NAME_STYLE, USER_STATUS_CHILD_NAME, CtlTextFrameProc, nullptr);
}

bool CStatus::ShowsName() const {
    return FrameTestStyles(ThisFrame(), USER_STATUS_STYLE_NAME);
}

void CStatus::ShowName() const {
    if (const uint32_t name = GetChildFrame(USER_STATUS_CHILD_NAME))
        CtlTextSetCodedText(name, UserStatusNameText(m_status, m_flags,
                                                     FrameTestStyles(ThisFrame(), USER_STATUS_STYLE_LONG_OFFLINE)));
}

// Goes from the tool tip dialog to its page and asks that for its content. The content stays 0 if
// there is no dialog or no answer, and the class is checked before the frame is taken for an
// IStatus.
IStatus* CStatus::ToolTipStatus() const {
    const uint32_t dialog = GetChildFrame(USER_STATUS_CHILD_TOOL_TIP);
    uint32_t content = 0;
    if (dialog)
        FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    return content && FrameHasClass(content, UserStatusProc) ? CtlInstanceFromFrame<IStatus>(content) : nullptr;
}

void CStatus::SetStatus(uint32_t status, uint32_t flags) {
    m_status = UserStatusClamp(status);
    m_flags = flags;
    if (ShowsName()) {
        ShowName();
        return;
    }
    // With no status there is nothing to explain, so hover is switched off and no tool tip comes
    // up.
    FrameEnableMouse(ThisFrame(), m_status == USER_STATUS_NONE ? 0u : uint32_t(FRAME_MOUSE_ENABLE_HOVER));
    // This call goes one level deep: the tip has the name style, so its own SetStatus returns
    // above.
    if (IStatus* tip = ToolTipStatus())
        tip->SetStatus(m_status, m_flags);
    FrameInvalidate(ThisFrame());
}

void CStatus::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    if (ShowsName() || m_status == USER_STATUS_NONE)
        return;
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    const float in = USER_STATUS_SQUARE_INSET;
    UiCommonDrawSolid(self, {msg->x0 + in, msg->y0 + in, msg->x1 - in, msg->y1 - in}, 0, UserStatusColor(m_status));
    // The bar marks someone who is connected but not with the group or on the other side; offline
    // users get the plain square even with a flag set.
    if (!(m_flags & USER_STATUS_CROSSED) || m_status == PortalClient::PORTAL_STATUS_OFFLINE)
        return;
    // Drawn after the square and so on top of it. In an icon from 0 to 24 the square covers 4 to
    // 20, and the bar x 2 to 22 and y 10 to 14.
    const float middle = (msg->y0 + msg->y1) / 2;
    UiCommonDrawSolid(self,
                      {msg->x0 + USER_STATUS_BAR_INSET, middle - USER_STATUS_BAR_HEIGHT / 2,
                       msg->x1 - USER_STATUS_BAR_INSET, middle + USER_STATUS_BAR_HEIGHT / 2},
                      0, USER_STATUS_BAR_COLOR);
}

void CStatus::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (!param || ShowsName() || m_status == USER_STATUS_NONE)
        return;
    const uint32_t self = ThisFrame();
    // The name style makes the tip a text and keeps it from opening a tip of its own. The long
    // offline style is carried over so that the tip words an offline status as this widget's owner
    // asked.
    const uint32_t style = (FrameTestStyles(self, USER_STATUS_STYLE_LONG_OFFLINE) ? uint32_t(USER_STATUS_STYLE_LONG_OFFLINE)
                                                                                   : 0u) |
                           USER_STATUS_STYLE_NAME;
    CtlDialogCreateToolTip(self, USER_STATUS_CHILD_TOOL_TIP, {style, UserStatusProc, nullptr});
    // The new widget starts at USER_STATUS_NONE, so it needs the current status right after it is
    // created.
    if (IStatus* tip = ToolTipStatus())
        tip->SetStatus(m_status, m_flags);
}

void CStatus::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t name = GetChildFrame(USER_STATUS_CHILD_NAME))
        FrameSetPosAndSize(name, {0, 0}, {msg->width, msg->height});
}

void CStatus::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    // A name is as large as its text, while the icon has a fixed square size whatever its status.
    if (ShowsName()) {
        TCtlInstanceMeasureFromContent(hdr, param);
        return;
    }
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = USER_STATUS_ICON_SIZE;
    msg->answer[1] = USER_STATUS_ICON_SIZE;
}

}  // namespace Ui::User

// Besides creating the widget, this function is its class identity: ToolTipStatus compares against
// it.
void UserStatusProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CStatus::FrameProc(hdr, param, out);
}
