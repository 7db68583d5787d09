#pragma once
// The party bar buttons' inside: the widgets' classes, their children and
// texts, and the decisions they make (which popup buttons are enabled, who
// an invite goes to, what the squad panel shows), kept apart from the
// frames so that they read as tables. Client context thread only.

#include "Core/Common/Guid.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"
#include "Game/Ui/Widgets/QuickLaunch/QlParty.h"

#include <cstdint>
#include <string>

namespace Ui::QuickLaunch {

enum : uint32_t {
    // The buttons' children.
    PARTY_BUTTON_CHILD_FACE = 0,
    PARTY_BUTTON_CHILD_POPUP = 1,
    PARTY_BUTTON_CHILD_ERROR = 2,
    PARTY_BUTTON_FACE_STYLE = 0,
    TOURNAMENT_BUTTON_FACE_STYLE = 0x4000,
    PARTY_POPUP_DIALOG_STYLE = 16,
    PARTY_POPUP_PAGE_STYLE = 49,
    PARTY_BUTTON_ANCHOR_POINT = 30,
    PARTY_BUTTON_GAME_CONTROL = 160,
    PARTY_BUTTON_SOUND_NO_TARGET = 158,

    // The popup's children.
    PARTY_POPUP_CHILD_INVITE = 0,
    PARTY_POPUP_CHILD_JOIN = 1,
    PARTY_POPUP_CHILD_LEAVE = 2,
    PARTY_POPUP_CHILD_NAME = 3,
    PARTY_POPUP_CHILD_SQUAD = 5,
    PARTY_POPUP_CHILD_STYLE = 48,
    PARTY_POPUP_NAME_STYLE = 176,

    // The squad panel's children.
    SQUAD_PANEL_CHILD_EMBLEM_LEFT = 0,
    SQUAD_PANEL_CHILD_EMBLEM_RIGHT = 1,
    SQUAD_PANEL_CHILD_STATUS = 2,
    SQUAD_PANEL_CHILD_CREATE = 3,
    SQUAD_PANEL_CHILD_SECOND = 4,
    SQUAD_PANEL_CHILD_STYLE = 48,
    SQUAD_PANEL_STATUS_TEXT_STYLE = 5,
    SQUAD_PANEL_STATUS_TEXT_FLAGS = 0x10,

    // The squad states.
    SQUAD_STATE_NONE = 0,
    SQUAD_STATE_MEMBER = 1,
    SQUAD_STATE_LEADER = 2,

    // Texts.
    PARTY_TEXT_BUTTON = 46578,
    TOURNAMENT_TEXT_BUTTON = 177640,
    PARTY_TEXT_INVITE = 48818,
    PARTY_TEXT_JOIN = 48457,
    PARTY_TEXT_LEAVE = 47803,
    PARTY_TEXT_NO_TARGET = 48131,
    PARTY_TEXT_NAME_HINT = 48069,
    SQUAD_TEXT_NONE = 29562,
    SQUAD_TEXT_MEMBER = 191811,  // %str1%: the squad's name
    SQUAD_TEXT_LEADER = 191812,
    SQUAD_TEXT_LEAVE = 191814,
    SQUAD_TEXT_DISBAND = 191815,
    SQUAD_TEXT_UNNAMED = 179817,
    SQUAD_TEXT_LITERAL = 49787,  // %str1% as it stands

    // Art by file id.
    PARTY_ART_NORMAL = 156992,
    PARTY_ART_HOVER = 156993,
    TOURNAMENT_ART_NORMAL = 157119,
    TOURNAMENT_ART_HOVER = 157120,
    TOURNAMENT_ART_PRESSED = 157121,
    SQUAD_ART_EMBLEM = 102613,

    // The tournament invitation dialog, and the hero window's page of
    // competitive play.
    TOURNAMENT_HERO_PAGE = 5,
};

// The popup keeps this margin on every side.
inline constexpr float PARTY_POPUP_MARGIN = 10;
// The popup's top edge stands this far below the button's bottom edge.
inline constexpr float PARTY_POPUP_GAP = 8;
// The faces: artwork size and the part of it that fills the button.
inline constexpr Vec2 PARTY_FACE_ART = {64, 64};
inline constexpr FrameRect PARTY_FACE_RECT = {0, 25, 53, 64};
inline constexpr Vec2 TOURNAMENT_FACE_ART = {32, 32};
inline constexpr FrameRect TOURNAMENT_FACE_RECT = {0, 0, 32, 32};
// The squad panel's measures.
inline constexpr Vec2 SQUAD_PANEL_BUTTON = {75, 28};
inline constexpr float SQUAD_PANEL_SECOND_X = 85;
inline constexpr float SQUAD_PANEL_EMBLEM_SIDE = 30;
inline constexpr float SQUAD_PANEL_MIN_WIDTH = 160;
inline constexpr float SQUAD_PANEL_LEADER_EXTRA = 70;
inline constexpr float SQUAD_EMBLEM_ART[2] = {128, 128};
inline constexpr float SQUAD_EMBLEM_CONTENT[4] = {29, 27, 99, 101};

// ---- Decisions -------------------------------------------------------------

// Which popup buttons are enabled: Invite without a party or as its member
// or leader, Join without a party, Leave with one.
struct PartyPopupButtons {
    bool invite;
    bool join;
    bool leave;

    bool operator==(const PartyPopupButtons&) const = default;
};
PartyPopupButtons QuickLaunchPartyButtons(bool hasParty, uint32_t role);

// The selected player as the popup offers it: the character's name (empty
// when the selection offers none) and its portal user's account id (zero
// when the character has no portal user).
struct PartySelected {
    std::u16string name;
    Guid userId{};
};

// Who an invite or join goes to: the account id, else the name normalised
// as the portal takes it, else nobody.
struct PartyTarget {
    Guid userId{};
    char16_t name[PortalClient::PORTAL_USER_IDENTITY_NAME_CHARS]{};

    bool ById() const { return !PortalClient::PlGuidIsZero(userId); }
    bool ByName() const { return !ById() && name[0] != 0; }
};
// The selected player goes by account id while the line still shows the
// name the popup suggested; otherwise the typed text (at most 72
// characters) goes by name.
PartyTarget QuickLaunchPartyTarget(const PartySelected& selected, const char16_t* lineText);

// The agent selection's player: a selected agent of type 0 for which the
// character client knows a player's character.
PartySelected QuickLaunchPartySelected();

// What the squad panel shows in a state.
struct SquadPanelLook {
    uint32_t statusText;
    bool createEnabled;
    bool secondEnabled;
    uint32_t secondLabel;

    bool operator==(const SquadPanelLook&) const = default;
};
// The state: none without a signed-in user in a squad, else leader or member.
uint32_t QuickLaunchSquadState(PortalClient::IContext* portal);
// The look of a state; Create is offered only outside a squad, to a player
// whose squad flag is set.
SquadPanelLook QuickLaunchSquadLook(uint32_t state, bool squadFlag);

// ---- Widgets ----------------------------------------------------------------

class CBtnParty final : public TCtlInstance<CBtnParty>, public PortalClient::IPartyNotify {
public:
    ~CBtnParty();
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

private:
    void CreateFace() const;
    void TogglePopup();
    // The face takes clicks while the button is enabled, a user is signed
    // in and no popup is open.
    void UpdateFace() const;
    void UpdateAnchor() const;
    void PlacePopup() const;
};

class CBtnTournamentInvite final : public TCtlInstance<CBtnTournamentInvite> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
};

class CPartyPopupFrame final : public TFrame<CPartyPopupFrame, IPartyPopupFrame>,
                               public INameEditNotify,
                               public PortalClient::IContextNotify,
                               public PortalClient::ISquadNotify,
                               public IAgentSelectionNotify {
public:
    ~CPartyPopupFrame();
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

    // INameEditNotify
    uint32_t GetCreatorType(uint32_t, INameEdit*) override { return NAME_CREATOR_TYPE_TEXT; }
    void OnNameChanged(uint32_t, INameEdit*) override {}
    void OnNameSubmitted(uint32_t, INameEdit* edit) override;
    void OnNameStateChanged(uint32_t, INameEdit*) override {}
    void OnNameModeChanged(uint32_t, INameEdit*, uint32_t) override {}
    // PortalClient::ISquadNotify
    void OnSquadJoined(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) override { RefreshSquad(); }
    void OnSquadLeft(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) override { RefreshSquad(); }
    // IAgentSelectionNotify
    void OnLockedSelectionChanged(IAgent*) override { SuggestName(); }

private:
    // The op is the portal's invite or join.
    using FByName = uint32_t (PortalClient::IContext::*)(const char16_t*);
    using FById = uint32_t (PortalClient::IContext::*)(const Guid&);

    void CreateButtons() const;
    // The selected player's name in the line while the player has not
    // typed over the last suggestion.
    void SuggestName();
    std::u16string LineText() const;
    void Ask(FById byId, FByName byName);
    void Leave();
    void RefreshSquad() const;
    INameEdit* NameEdit() const;

    // The name the line showed when the popup last suggested one.
    std::u16string m_suggested;
};

class CPartySquadPanel final : public TFrame<CPartySquadPanel, IPartySquadPanel> {
public:
    void OnCreate(const void*);
    void Refresh() override;
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

    uint32_t GetState() const { return m_state; }

private:
    void Show(const SquadPanelLook& look) const;
    float RowHeight() const;

    uint32_t m_state = SQUAD_STATE_NONE;
    // Refresh has shown a state.
    bool m_shown = false;
};

}  // namespace Ui::QuickLaunch
