#pragma once
// The party bar's two quick-launch buttons. The party button opens a small
// popup to invite a player to the party (by the typed name or the selected
// character's account), to join a player's party, to leave the party, and
// to create or leave a squad. The tournament-invite button, shown while
// tournament invitations wait, opens the invitation dialog for a single
// one, else the hero window's competitive-play page. The party bar creates
// them with QuickLaunchCreatePartyButton (child 0) and
// QuickLaunchCreateTournamentInviteButton (child 3), and shows the second
// only while QuickLaunchTournamentInviteShown answers true. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The party bar's child codes of the two buttons, their style and layer.
    QUICK_LAUNCH_PARTY_CHILD_BUTTON = 0,
    QUICK_LAUNCH_PARTY_CHILD_TOURNAMENT = 3,
    QUICK_LAUNCH_PARTY_BUTTON_STYLE = 48,
    QUICK_LAUNCH_PARTY_BUTTON_LAYER = 1,
    // The popup's notification to its parent: an invite or join was asked
    // for without any name.
    QUICK_LAUNCH_PARTY_NOTIFY_NO_TARGET = 3,
};

// The party button: creates its face, the popup (its child 1) on a click,
// and the error response when the popup had no target.
void QuickLaunchBtnPartyProc(const FrameMsgHdr* hdr, void* param, void* out);
// The tournament-invite button.
void QuickLaunchBtnTournamentInviteProc(const FrameMsgHdr* hdr, void* param, void* out);
// The popup's page (the party button wraps it in a dialog frame).
void QuickLaunchPartyPopupProc(const FrameMsgHdr* hdr, void* param, void* out);
// The popup's squad panel.
void QuickLaunchPartySquadPanelProc(const FrameMsgHdr* hdr, void* param, void* out);

// Creates the party button as the bar's child 0 (style 48, layer 1) and
// answers its frame id.
uint32_t QuickLaunchCreatePartyButton(uint32_t partyBarFrame);
// Creates the tournament-invite button as the bar's child 3 (style 48,
// layer 1) and answers its frame id.
uint32_t QuickLaunchCreateTournamentInviteButton(uint32_t partyBarFrame);
// Whether at least one tournament invitation waits: the bar shows the
// tournament-invite button only then.
bool QuickLaunchTournamentInviteShown();

namespace Ui::QuickLaunch {

// The tournament context's incoming invitations, as the tournament-invite
// button reads them.
class ITournamentInvites {
public:
    virtual uint32_t GetIncomingInviteCount() = 0;

protected:
    ~ITournamentInvites() = default;
};

// The popup's public interface; it declares no operation of its own.
class IPartyPopupFrame {
public:
    class Notify {
    public:
        // An invite or join was asked for without any name (instead of the
        // parent notification).
        virtual void OnPartyPopupNoTarget(uint32_t childCode) = 0;

    protected:
        ~Notify() = default;
    };

protected:
    ~IPartyPopupFrame() = default;
};

// The squad panel's public interface.
class IPartySquadPanel {
public:
    // Reads the squad state from the portal context and relabels the panel.
    virtual void Refresh() = 0;

protected:
    ~IPartySquadPanel() = default;
};

}  // namespace Ui::QuickLaunch

// The tournament context registers its invitations here while it exists
// (null: none, the start); without one no invitation waits.
void QuickLaunchSetTournamentInvites(Ui::QuickLaunch::ITournamentInvites* invites);
