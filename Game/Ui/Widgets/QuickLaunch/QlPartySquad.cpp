// The party popup's squad panel: the squad state in a line of text (the
// leader's between two emblems), Create, and Leave or Disband.
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Ui/Controls/CtlTextButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/QuickLaunch/QlPartyInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace Ui::QuickLaunch {

namespace {

// Shows the player's squad state and lets them create or leave a squad. Refresh asks the portal
// for the state, turns it into a look (status text, two button states and a label) and applies it.
// A click just sends a request, so the panel changes when Refresh is called after the portal's
// state has moved. The layout code reads the same m_state, giving the leader a row with emblems,
// and so depends on the last refresh.
constexpr char16_t SQUAD_CREATE_LABEL[] = u"Create";
constexpr uint32_t SQUAD_EMBLEMS[] = {SQUAD_PANEL_CHILD_EMBLEM_LEFT, SQUAD_PANEL_CHILD_EMBLEM_RIGHT};

// The controlled player may lead a squad.
bool PlayerHasSquadFlag() {
    // Without a character context or a controlled player the answer is false, which leaves Create
    // disabled.
    CharClient::CContext* characters = CharClientContext();
    CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    return player && player->HasPlayerFlag2();
}

// The member's line: the squad's name, or the text for a squad without one.
const char16_t* SquadMemberText(PortalClient::IChannel* squad) {
    const char16_t* name = squad ? squad->GetName() : nullptr;
    // The squad's name goes in as literal text, and the result is then nested as a segment of the
    // member text. A null channel, a null name and an empty name all end in the unnamed text.
    const char16_t* shown = name && name[0]
                                ? TextFormat(SQUAD_TEXT_LITERAL, TEXT_PARAM_LITERAL1, name, TEXT_PARAM_END)
                                : TextGetCoded(SQUAD_TEXT_UNNAMED);
    return TextFormat(SQUAD_TEXT_MEMBER, TEXT_PARAM_SEGMENT1, shown, TEXT_PARAM_END);
}

}  // namespace

uint32_t QuickLaunchSquadState(PortalClient::IContext* portal) {
    // A signed-out user counts as having no squad, even if a channel is still there.
    if (!portal || !portal->GetClientUser() || !portal->GetSquadChannel())
        return SQUAD_STATE_NONE;
    return portal->IsSquadLeader() ? SQUAD_STATE_LEADER : SQUAD_STATE_MEMBER;
}

SquadPanelLook QuickLaunchSquadLook(uint32_t state, bool squadFlag) {
    switch (state) {
    case SQUAD_STATE_MEMBER: return {SQUAD_TEXT_MEMBER, false, true, SQUAD_TEXT_LEAVE};
    case SQUAD_STATE_LEADER: return {SQUAD_TEXT_LEADER, false, true, SQUAD_TEXT_DISBAND};
    // Outside a squad Create depends on the flag alone. The second button keeps the Leave label
    // but is disabled. An unknown state is treated the same.
    default: return {SQUAD_TEXT_NONE, squadFlag, false, SQUAD_TEXT_LEAVE};
    }
}

void CPartySquadPanel::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const CUiArtName emblem(SQUAD_ART_EMBLEM);
    for (const uint32_t code : SQUAD_EMBLEMS) {
        const uint32_t image = FrameCreate(self, SQUAD_PANEL_CHILD_STYLE, code, SimpleImageFrameProc, nullptr);
        CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetImage(emblem.Get(), SQUAD_EMBLEM_ART, SQUAD_EMBLEM_CONTENT);
        // Hidden until Show finds the player leading.
        FrameShow(image, false);
    }
    // An empty record: the status text arrives with the first Refresh.
    const CtlTextRecord status{};
    const uint32_t text = FrameCreate(self, SQUAD_PANEL_CHILD_STYLE, SQUAD_PANEL_CHILD_STATUS, CtlTextFrameProc,
                                      const_cast<CtlTextRecord*>(&status));
    CtlTextSetStyle(text, SQUAD_PANEL_STATUS_TEXT_STYLE);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(SQUAD_PANEL_STATUS_TEXT_FLAGS)),
                 nullptr);
    const uint32_t create = CtlBtnCreate(self, SQUAD_PANEL_CHILD_STYLE, SQUAD_PANEL_CHILD_CREATE, UiTextButtonProc, nullptr);
    CtlBtnSetLabel(create, SQUAD_CREATE_LABEL);
    // Gets no label here; Show sets Leave or Disband by the state.
    CtlBtnCreate(self, SQUAD_PANEL_CHILD_STYLE, SQUAD_PANEL_CHILD_SECOND, UiTextButtonProc, nullptr);
}

// The first refresh shows the state it finds; later ones only a change.
void CPartySquadPanel::Refresh() {
    PortalClient::IContext* portal = PlCliContextGet();
    const uint32_t state = QuickLaunchSquadState(portal);
    // m_shown keeps the first call from being skipped when the state found equals the value
    // m_state starts with.
    if (m_shown && state == m_state)
        return;
    // Set before Show, which reads it to decide on the emblems.
    m_state = state;
    m_shown = true;
    const SquadPanelLook look = QuickLaunchSquadLook(state, PlayerHasSquadFlag());
    Show(look);
    if (const uint32_t text = GetChildFrame(SQUAD_PANEL_CHILD_STATUS))
        CtlTextSetCodedText(text, state == SQUAD_STATE_MEMBER ? SquadMemberText(portal->GetSquadChannel())
                                                              : TextGetCoded(look.statusText));
    // Row height, width and emblem places depend on the state and the text just set, so the old
    // layout may no longer fit.
    FrameInvalidateLayout(ThisFrame());
}

void CPartySquadPanel::Show(const SquadPanelLook& look) const {
    if (const uint32_t create = GetChildFrame(SQUAD_PANEL_CHILD_CREATE))
        FrameEnable(create, look.createEnabled);
    if (const uint32_t second = GetChildFrame(SQUAD_PANEL_CHILD_SECOND)) {
        FrameEnable(second, look.secondEnabled);
        CtlBtnSetCodedLabel(second, TextGetCoded(look.secondLabel));
    }
    for (const uint32_t code : SQUAD_EMBLEMS) {
        if (const uint32_t emblem = GetChildFrame(code))
            FrameShow(emblem, m_state == SQUAD_STATE_LEADER);
    }
}

void CPartySquadPanel::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // The second button sends LeaveSquad under either label, Leave or Disband.
    if (msg->childCode == SQUAD_PANEL_CHILD_CREATE)
        PlCliContextGet()->RequestSquad();
    else if (msg->childCode == SQUAD_PANEL_CHILD_SECOND)
        PlCliContextGet()->LeaveSquad();
}

// The leader's row is at least an emblem high.
float CPartySquadPanel::RowHeight() const {
    // Both the layout and the native size take the row from here, so the two agree.
    const float text = FrameGetNativeSize(GetChildFrame(SQUAD_PANEL_CHILD_STATUS)).y;
    return m_state == SQUAD_STATE_LEADER ? std::max(text, SQUAD_PANEL_EMBLEM_SIDE) : text;
}

// The buttons in the bottom row; above them the status, left-aligned, or
// for the leader centred between the emblems at the row's two ends.
void CPartySquadPanel::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameSetPosAndSize(GetChildFrame(SQUAD_PANEL_CHILD_CREATE), {0, 0}, SQUAD_PANEL_BUTTON);
    FrameSetPosAndSize(GetChildFrame(SQUAD_PANEL_CHILD_SECOND), {SQUAD_PANEL_SECOND_X, 0}, SQUAD_PANEL_BUTTON);
    const float row = RowHeight();
    const float rowBottom = SQUAD_PANEL_BUTTON.y;
    const uint32_t text = GetChildFrame(SQUAD_PANEL_CHILD_STATUS);
    const Vec2 textSize = FrameGetNativeSize(text);
    if (m_state != SQUAD_STATE_LEADER) {
        // Here the row equals the text's height, so the offset is 0 and the text sits right on the
        // buttons. The emblems are hidden and need no place.
        FrameSetPosAndSize(text, {0, rowBottom + (row - textSize.y) / 2}, textSize);
        return;
    }
    // Centres the lower of the two in the row: emblems 32 high beside a text 16 high give a row of
    // 32, an offset of 0 for the emblems and one of 8 for the text.
    const float emblemY = rowBottom + (row - SQUAD_PANEL_EMBLEM_SIDE) / 2;
    const Vec2 emblem = {SQUAD_PANEL_EMBLEM_SIDE, SQUAD_PANEL_EMBLEM_SIDE};
    FrameSetPosAndSize(GetChildFrame(SQUAD_PANEL_CHILD_EMBLEM_LEFT), {0, emblemY}, emblem);
    // Right-aligned: in a panel 200 wide, a side of 32 puts the emblem at 168.
    FrameSetPosAndSize(GetChildFrame(SQUAD_PANEL_CHILD_EMBLEM_RIGHT), {sized->width - SQUAD_PANEL_EMBLEM_SIDE, emblemY},
                       emblem);
    FrameSetPosAndSize(text, {(sized->width - textSize.x) / 2, rowBottom + (row - textSize.y) / 2}, textSize);
}

void CPartySquadPanel::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float text = FrameGetNativeSize(GetChildFrame(SQUAD_PANEL_CHILD_STATUS)).x;
    const float extra = m_state == SQUAD_STATE_LEADER ? SQUAD_PANEL_LEADER_EXTRA : 0;
    // A short text still gets the minimum. With a minimum of 150 and an extra of 40, a leader's
    // text of 90 gives 150 and one of 130 gives 170.
    msg->answer[0] = std::max(SQUAD_PANEL_MIN_WIDTH, text + extra);
    msg->answer[1] = SQUAD_PANEL_BUTTON.y + RowHeight();
}

}  // namespace Ui::QuickLaunch

void QuickLaunchPartySquadPanelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CPartySquadPanel::FrameProc(hdr, param, out);
}
