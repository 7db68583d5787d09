#include "Game/Ui/Widgets/User/UsrStatus.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>

namespace Ui::User {

namespace {

// The name's text control: a new name, or a decode that comes after the
// first layout, resizes the frames that size to the status (a drop list's
// label).
constexpr uint32_t USER_STATUS_CHILD_NAME = 0;
constexpr uint32_t USER_STATUS_NAME_STYLE = uint32_t(CTL_TEXT_STYLE_SINGLE_LINE) | FRAME_STYLE_NATIVE_TO_PARENT;
// The plain texture shader.
constexpr uint32_t USER_STATUS_ICON_SHADER = 1;
// The parameter tag of the coded name in the flag notes (%str1%).
constexpr uint32_t USER_STATUS_TEXT_PARAM_NAME = 13;

uint32_t UserStatusValid(uint32_t status) {
    return status < PortalClient::PORTAL_STATUSES ? status : PortalClient::PORTAL_STATUS_DEFAULT;
}

}  // namespace

const char16_t* UserStatusNameText(uint32_t status, uint32_t flags) {
    const char16_t* name = TextGetCoded(USER_STATUS_TEXT_NAME_FIRST + UserStatusValid(status));
    if (flags & USER_STATUS_FLAG_NOT_REPRESENTING)
        return TextFormat(USER_STATUS_TEXT_NOT_REPRESENTING, USER_STATUS_TEXT_PARAM_NAME, name, 0);
    if (flags & USER_STATUS_FLAG_ENEMY_WVW)
        return TextFormat(USER_STATUS_TEXT_ENEMY_WVW, USER_STATUS_TEXT_PARAM_NAME, name, 0);
    return name;
}

void CStatus::OnCreate(const void*) {
    m_status = PortalClient::PORTAL_STATUS_DEFAULT;
    if (!ShowsName())
        return;
    const CtlTextRecord record{UserStatusNameText(m_status, m_flags)};
    FrameCreate(ThisFrame(), USER_STATUS_NAME_STYLE, USER_STATUS_CHILD_NAME, CtlTextFrameProc,
                const_cast<CtlTextRecord*>(&record));
}

bool CStatus::ShowsName() const {
    return FrameTestStyles(ThisFrame(), USER_STATUS_STYLE_NAME);
}

void CStatus::SetStatus(uint32_t status, uint32_t flags) {
    m_status = UserStatusValid(status);
    m_flags = flags;
    if (ShowsName()) {
        if (const uint32_t name = GetChildFrame(USER_STATUS_CHILD_NAME))
            CtlTextSetCodedText(name, UserStatusNameText(m_status, m_flags));
        return;
    }
    FrameInvalidate(ThisFrame());
}

void CStatus::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    if (ShowsName())
        return;
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    const Vec2 art{USER_STATUS_ICON_CELL * float(PortalClient::PORTAL_STATUSES), USER_STATUS_ICON_CELL};
    FrameContentParams params;
    params.Init();
    params.SetTextureRectAll(UiAtlasCellUv(m_status, art, {USER_STATUS_ICON_CELL, USER_STATUS_ICON_CELL}));
    UiArtDrawQuad(ThisFrame(), USER_STATUS_ICON_FILE_ID, USER_STATUS_ICON_SHADER, art, params,
                  {msg->x0, msg->y0, msg->x1, msg->y1}, 0);
}

void CStatus::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t name = GetChildFrame(USER_STATUS_CHILD_NAME))
        FrameSetPosAndSize(name, {0, 0}, {msg->width, msg->height});
}

void CStatus::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (!ShowsName()) {
        msg->answer[0] = USER_STATUS_ICON_SIZE;
        msg->answer[1] = USER_STATUS_ICON_SIZE;
        return;
    }
    TCtlInstanceMeasureFromContent(hdr, param);
}

}  // namespace Ui::User

void UserStatusProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CStatus::FrameProc(hdr, param, out);
}
