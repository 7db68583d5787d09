// The party popup: the name line, Invite, Join and Leave, and the squad
// panel below them. It closes itself after every invite, join or leave.
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Ui/Controls/CtlTextButton.h"
#include "Game/Ui/Widgets/QuickLaunch/QlPartyInt.h"

#include <algorithm>

namespace Ui::QuickLaunch {

namespace {

// Runs the party popup from its creation to its closing. The party state decides which buttons are
// enabled, and the selected agent fills the name line with a suggestion. An Invite or Join click,
// or a submitted name, goes through Ask, which compares the line with the current selection, picks
// an account id or a scoped name and sends the portal request. The popup listens to the portal,
// the squad and the selection from OnCreate until its destructor. The two size handlers share one
// arrangement and have to change together.
constexpr uint32_t POPUP_BUTTONS[] = {PARTY_POPUP_CHILD_INVITE, PARTY_POPUP_CHILD_JOIN, PARTY_POPUP_CHILD_LEAVE};

}  // namespace

PartyPopupButtons QuickLaunchPartyButtons(bool hasParty, uint32_t role) {
    // Having a party channel is not enough to invite: an invitee has one too, and gets Invite off,
    // Join off and Leave on.
    const bool ranked = role == PortalClient::PORTAL_CHANNEL_ROLE_MEMBER || role == PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
    return {!hasParty || ranked, !hasParty, hasParty};
}

PartyTarget QuickLaunchPartyTarget(const PartySelected& selected, const char16_t* lineText) {
    PartyTarget target;
    const std::u16string_view line = lineText ? lineText : u"";
    // The id is used just while the line still equals the selected name, so typing Bob over a
    // suggested Ann asks for Bob. The empty-name check keeps a blank line from matching a nameless
    // selection.
    if (!PortalClient::PlGuidIsZero(selected.userId) && !selected.name.empty() && line == selected.name) {
        target.userId = selected.userId;
        return target;
    }
    // A blank or null line leaves the id and the name empty, which Ask treats as no target. The
    // view is copied into a string because PortalNameScope takes a bare pointer without a length.
    if (!line.empty())
        PortalNameScope(std::u16string(line).c_str(), target.name, PortalClient::PORTAL_USER_IDENTITY_NAME_CHARS);
    return target;
}

PartySelected QuickLaunchPartySelected() {
    PartySelected selected;
    IAgent* agent = AgentSelectionContextGet()->GetSelection();
    CharClient::CContext* characters = CharClientContext();
    if (!agent || agent->GetType() != AGENT_TYPE_CHAR || !characters)
        return selected;
    CharClient::CCharacter* character = characters->GetCharacter(agent->GetAgentId());
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    if (!player || !player->GetName()[0])
        return selected;
    // The name is filled even when the portal finds no user for the player; the id then stays zero
    // and the request goes by name.
    selected.name = player->GetName();
    if (PortalClient::IUser* user = PlCliContextGet()->FindUserByPlayer(player))
        selected.userId = user->GetId();
    return selected;
}

void CPartyPopupFrame::OnCreate(const void*) {
    PortalClient::IContext* portal = PlCliContextGet();
    portal->AddNotify(this);
    portal->AddSquadNotify(this);
    AgentSelectionContextGet()->AddNotify(this);
    CreateButtons();
    // The cast to the base comes before the pointer turns untyped, so that the receiver gets the
    // address of the INameEditNotify part.
    FrameCreate(ThisFrame(), PARTY_POPUP_NAME_STYLE, PARTY_POPUP_CHILD_NAME, NameEditProc,
                static_cast<INameEditNotify*>(this));
    // Has to follow the name line's creation, since NameEdit() looks the child up by its code.
    SuggestName();
    FrameCreate(ThisFrame(), PARTY_POPUP_CHILD_STYLE, PARTY_POPUP_CHILD_SQUAD, QuickLaunchPartySquadPanelProc, nullptr);
    // The panel comes up without a status text or a second label; this first refresh fills them
    // in.
    RefreshSquad();
}

void CPartyPopupFrame::CreateButtons() const {
    PortalClient::IContext* portal = PlCliContextGet();
    const PartyPopupButtons enabled = QuickLaunchPartyButtons(portal->GetPartyChannel() != nullptr, portal->GetPartyRole());
    const struct {
        uint32_t code;
        uint32_t label;
        bool enabled;
    } buttons[] = {
        {PARTY_POPUP_CHILD_INVITE, PARTY_TEXT_INVITE, enabled.invite},
        {PARTY_POPUP_CHILD_JOIN, PARTY_TEXT_JOIN, enabled.join},
        {PARTY_POPUP_CHILD_LEAVE, PARTY_TEXT_LEAVE, enabled.leave},
    };
    for (const auto& button : buttons) {
        const uint32_t id = CtlBtnCreate(ThisFrame(), PARTY_POPUP_CHILD_STYLE, button.code, UiTextButtonProc,
                                         TextGetCoded(button.label));
        FrameEnable(id, button.enabled);
    }
}

// Undoes the three registrations of OnCreate, so that no notifier keeps a pointer to a destroyed
// popup.
CPartyPopupFrame::~CPartyPopupFrame() {
    PortalClient::IContext* portal = PlCliContextGet();
    portal->RemoveNotify(this);
    portal->RemoveSquadNotify(this);
    AgentSelectionContextGet()->RemoveNotify(this);
}

INameEdit* CPartyPopupFrame::NameEdit() const {
    const uint32_t line = GetChildFrame(PARTY_POPUP_CHILD_NAME);
    return line ? CtlInstanceFromFrame<INameEdit>(line) : nullptr;
}

std::u16string CPartyPopupFrame::LineText() const {
    // Zeroed, so a missing name line reads as an empty text.
    char16_t text[PortalClient::PORTAL_USER_IDENTITY_NAME_CHARS]{};
    if (INameEdit* edit = NameEdit())
        edit->GetText(text, PortalClient::PORTAL_USER_IDENTITY_NAME_CHARS);
    return text;
}

// A name the player typed stays: only the popup's own suggestion follows
// the selection.
void CPartyPopupFrame::SuggestName() {
    INameEdit* edit = NameEdit();
    // On the first call both texts are empty, so the line gets filled. With Ann suggested and
    // still in the line, selecting Bob changes it to Bob; once it reads Cid or has been cleared,
    // it is left alone.
    if (!edit || LineText() != m_suggested)
        return;
    m_suggested = QuickLaunchPartySelected().name;
    edit->SetText(m_suggested.c_str());
    if (m_suggested.empty())
        edit->SetHintText(TextGetCoded(PARTY_TEXT_NAME_HINT));
}

void CPartyPopupFrame::RefreshSquad() const {
    if (const uint32_t panel = GetChildFrame(PARTY_POPUP_CHILD_SQUAD))
        CtlInstanceFromFrame<IPartySquadPanel>(panel)->Refresh();
}

// Without a target the owner hears of it (the party button shows the error
// response); with one the portal is asked. Either way the popup closes.
void CPartyPopupFrame::Ask(FById byId, FByName byName) {
    // Reads the selection afresh, so a typed name that happens to match the selected player goes
    // by id too.
    const PartyTarget target = QuickLaunchPartyTarget(QuickLaunchPartySelected(), LineText().c_str());
    PortalClient::IContext* portal = PlCliContextGet();
    if (target.ById())
        (portal->*byId)(target.userId);
    else if (target.ByName())
        (portal->*byName)(target.name);
    else if (!NotifyTarget(&Notify::OnPartyPopupNoTarget))
        NotifyParent(QUICK_LAUNCH_PARTY_NOTIFY_NO_TARGET, 0, nullptr);
    FrameDestroy(ThisFrame());
}

void CPartyPopupFrame::Leave() {
    PortalClient::IChannel* party = PlCliContextGet()->GetPartyChannel();
    // Without a party channel there is nothing to leave, and the popup stays open.
    if (!party)
        return;
    party->Leave();
    FrameDestroy(ThisFrame());
}

void CPartyPopupFrame::OnNameSubmitted(uint32_t, INameEdit*) {
    // Enter on a blank line just closes, unlike a click on Invite, which reports the missing
    // target.
    if (LineText().empty()) {
        FrameDestroy(ThisFrame());
        return;
    }
    const uint32_t invite = GetChildFrame(PARTY_POPUP_CHILD_INVITE);
    if (invite && FrameIsEnabled(invite))
        Ask(&PortalClient::IContext::InviteToParty, &PortalClient::IContext::InviteToParty);
}

void CPartyPopupFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (msg->childCode) {
    case PARTY_POPUP_CHILD_INVITE:
        // One name given twice: the parameter types pick the overload by id for the first and the
        // one by name for the second.
        Ask(&PortalClient::IContext::InviteToParty, &PortalClient::IContext::InviteToParty);
        return;
    case PARTY_POPUP_CHILD_JOIN: Ask(&PortalClient::IContext::JoinParty, &PortalClient::IContext::JoinParty); return;
    case PARTY_POPUP_CHILD_LEAVE: Leave(); return;
    default: return;
    }
}

// Inside the margin: the name line at the top left, the squad panel at the
// bottom left, the buttons in a row from the left just below the line.
void CPartyPopupFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    float top = sized->height - PARTY_POPUP_MARGIN;
    if (const uint32_t line = GetChildFrame(PARTY_POPUP_CHILD_NAME)) {
        const Vec2 size = FrameGetNativeSize(line);
        top -= size.y;
        FrameSetPosAndSize(line, {PARTY_POPUP_MARGIN, top}, size);
    }
    if (const uint32_t panel = GetChildFrame(PARTY_POPUP_CHILD_SQUAD))
        FrameSetPosAndSize(panel, {PARTY_POPUP_MARGIN, PARTY_POPUP_MARGIN}, FrameGetNativeSize(panel));
    float left = PARTY_POPUP_MARGIN;
    for (const uint32_t code : POPUP_BUTTONS) {
        if (const uint32_t button = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(button);
            FrameSetPosAndSize(button, {left, top - size.y}, size);
            left += size.x;
        }
    }
}

void CPartyPopupFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float buttonsWidth = 0;
    float buttonsHeight = 0;
    for (const uint32_t code : POPUP_BUTTONS) {
        const Vec2 size = FrameGetNativeSize(GetChildFrame(code));
        buttonsWidth += size.x;
        buttonsHeight = std::max(buttonsHeight, size.y);
    }
    const Vec2 line = FrameGetNativeSize(GetChildFrame(PARTY_POPUP_CHILD_NAME));
    const Vec2 panel = FrameGetNativeSize(GetChildFrame(PARTY_POPUP_CHILD_SQUAD));
    msg->answer[0] = std::max({buttonsWidth, line.x, panel.x}) + 2 * PARTY_POPUP_MARGIN;
    // Three margins: below the panel, between panel and buttons, and above the name line. The line
    // and the buttons touch.
    msg->answer[1] = buttonsHeight + line.y + panel.y + PARTY_POPUP_MARGIN + 2 * PARTY_POPUP_MARGIN;
}

}  // namespace Ui::QuickLaunch

void QuickLaunchPartyPopupProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CPartyPopupFrame::FrameProc(hdr, param, out);
}
