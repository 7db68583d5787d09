// The party bar's two buttons: the party button with its popup and error
// response, and the tournament-invite button.
#include "Game/Ui/Widgets/QuickLaunch/QlParty.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/QuickLaunch/QlFace.h"
#include "Game/Ui/Widgets/QuickLaunch/QlPartyInt.h"

namespace Ui::QuickLaunch {

namespace {

// Borrowed, not owned: nothing here deletes it, and the interface's protected destructor rules
// that out. Whoever registers it must set it back to null before the object dies, because both the
// visibility query and a click on the button call through it.
ITournamentInvites* s_tournamentInvites = nullptr;

// With nothing registered the count is zero, so callers need no null check of their own.
uint32_t TournamentInviteCount() {
    return s_tournamentInvites ? s_tournamentInvites->GetIncomingInviteCount() : 0;
}

// The third art slot, which holds the pressed art in TOURNAMENT_FACE, repeats the hover art here
// because the party button has only two pictures.
constexpr FaceLook PARTY_FACE = {PARTY_FACE_ART,
                                 PARTY_FACE_RECT,
                                 {PARTY_ART_NORMAL, PARTY_ART_HOVER, PARTY_ART_HOVER, PARTY_ART_NORMAL},
                                 PARTY_TEXT_BUTTON,
                                 PARTY_BUTTON_GAME_CONTROL};
constexpr FaceLook TOURNAMENT_FACE = {
    TOURNAMENT_FACE_ART,
    TOURNAMENT_FACE_RECT,
    {TOURNAMENT_ART_NORMAL, TOURNAMENT_ART_HOVER, TOURNAMENT_ART_PRESSED, TOURNAMENT_ART_NORMAL},
    TOURNAMENT_TEXT_BUTTON,
    CTL_BTN_ICON_NO_KEY};

}  // namespace

// ---- The party button ------------------------------------------------------

void CBtnParty::OnCreate(const void*) {
    // Paired with RemovePartyNotify in the destructor; the two must stay balanced because the
    // context is handed a pointer to this widget.
    PlCliContextGet()->AddPartyNotify(this);
    CreateFace();
    AnchorPointSetFlags(PARTY_BUTTON_ANCHOR_POINT, ANCHOR_POINT_FLAG_USABLE);
}

void CBtnParty::CreateFace() const {
    QuickLaunchCreateFace(ThisFrame(), PARTY_BUTTON_CHILD_FACE, PARTY_BUTTON_FACE_STYLE, PARTY_FACE);
    // A new face knows nothing of sign-in or the popup, so its enabled state is set at once
    // instead of waiting for the next enable message.
    UpdateFace();
}

CBtnParty::~CBtnParty() {
    PlCliContextGet()->RemovePartyNotify(this);
    // Withdraws the usable flag set in OnCreate, so that the anchor point does not outlive its
    // button as a valid target.
    AnchorPointSetFlags(PARTY_BUTTON_ANCHOR_POINT, 0);
}

// The enabled state feeds both the face and the anchor point; visibility, handled below, feeds
// only the anchor point.
void CBtnParty::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
    UpdateFace();
    UpdateAnchor();
}

void CBtnParty::OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void*, void*) {
    UpdateAnchor();
}

void CBtnParty::OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
    const auto* moved = static_cast<const FrameMovedMsg*>(param);
    AnchorPointSetFromFrame(ThisFrame(), PARTY_BUTTON_ANCHOR_POINT, QuickLaunchCentre(*moved));
}

void CBtnParty::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    QuickLaunchFillWithFace(ThisFrame(), PARTY_BUTTON_CHILD_FACE, *static_cast<const FrameSizedMsg*>(param));
    PlacePopup();
}

void CBtnParty::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    QuickLaunchAnswerSize(param, QuickLaunchFaceSize(PARTY_FACE));
}

void CBtnParty::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // A notification is identified by child code and id together, since each child's control
    // numbers its own notifications.
    if (msg->childCode == PARTY_BUTTON_CHILD_FACE && msg->notifyId == CTL_BTN_NOTIFY_CLICKED) {
        TogglePopup();
    } else if (msg->childCode == PARTY_BUTTON_CHILD_POPUP && msg->notifyId == FRAME_NOTIFY_DESTROY) {
        // The popup can still be found as a child while it reports its own destruction. UpdateFace
        // counts a frame being destroyed as closed, and so enables the face again here.
        UpdateFace();
    } else if (msg->childCode == PARTY_BUTTON_CHILD_POPUP && msg->notifyId == QUICK_LAUNCH_PARTY_NOTIFY_NO_TARGET) {
        ErrorResponseShow(ThisFrame(), PARTY_BUTTON_CHILD_ERROR, true, TextGetCoded(PARTY_TEXT_NO_TARGET));
        AuPlayUiSound(PARTY_BUTTON_SOUND_NO_TARGET);
    }
}

void CBtnParty::TogglePopup() {
    if (const uint32_t popup = GetChildFrame(PARTY_BUTTON_CHILD_POPUP)) {
        FrameDestroy(popup);
        return;
    }
    // The dialog is made under the popup's child code and no id is stored: the other methods find
    // it through GetChildFrame, which therefore also tells whether a popup exists.
    const uint32_t dialog = CtlDialogCreate(ThisFrame(), PARTY_POPUP_DIALOG_STYLE, PARTY_BUTTON_CHILD_POPUP,
                                            PARTY_POPUP_PAGE_STYLE, QuickLaunchPartyPopupProc, nullptr);
    // On failure the face has not been touched yet, so it stays enabled and the player can click
    // again.
    if (!dialog)
        return;
    // All four margins are zero, so the dialog adds no border to the one the page keeps itself.
    // They are set before PlacePopup reads the native size.
    const float margins[4] = {};
    CtlDialogSetMargins(dialog, margins);
    // The popup now exists, so this call turns the face off until the popup's destroy notification
    // turns it on again.
    UpdateFace();
    PlacePopup();
}

void CBtnParty::UpdateFace() const {
    const uint32_t face = GetChildFrame(PARTY_BUTTON_CHILD_FACE);
    if (!face)
        return;
    const uint32_t popup = GetChildFrame(PARTY_BUTTON_CHILD_POPUP);
    const bool popupOpen = popup && !FrameIsDestroying(popup);
    FrameEnable(face, FrameIsEnabled(ThisFrame()) && PlCliContextGet()->GetClientUser() && !popupOpen);
}

void CBtnParty::UpdateAnchor() const {
    const uint32_t self = ThisFrame();
    // Only the button's own frame counts here: an open popup or a missing user disables the face
    // but leaves the anchor point usable.
    const bool usable = FrameIsEnabled(self) && FrameIsVisible(self);
    AnchorPointSetFlags(PARTY_BUTTON_ANCHOR_POINT, usable ? uint32_t(ANCHOR_POINT_FLAG_USABLE) : 0u);
}

// At its natural size, its left edge at the button's and its top edge the
// gap below the button's bottom edge.
void CBtnParty::PlacePopup() const {
    const uint32_t popup = GetChildFrame(PARTY_BUTTON_CHILD_POPUP);
    if (!popup || FrameIsDestroying(popup))
        return;
    const Vec2 size = FrameGetNativeSize(popup);
    // The y axis points up from the button's bottom edge. A popup 120 high with the gap of 8 gets
    // y = -128, which puts its top edge at -8.
    FrameSetPosAndSize(popup, {0, -size.y - PARTY_POPUP_GAP}, size);
}

// ---- The tournament-invite button -------------------------------------------

void CBtnTournamentInvite::OnCreate(const void*) {
    // Reusing the party button's child code is harmless, as child codes are looked up within each
    // button's own frame.
    QuickLaunchCreateFace(ThisFrame(), PARTY_BUTTON_CHILD_FACE, TOURNAMENT_BUTTON_FACE_STYLE, TOURNAMENT_FACE);
}

void CBtnTournamentInvite::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
    if (const uint32_t face = GetChildFrame(PARTY_BUTTON_CHILD_FACE))
        FrameEnable(face, FrameIsEnabled(ThisFrame()));
}

void CBtnTournamentInvite::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    QuickLaunchFillWithFace(ThisFrame(), PARTY_BUTTON_CHILD_FACE, *static_cast<const FrameSizedMsg*>(param));
}

void CBtnTournamentInvite::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    QuickLaunchAnswerSize(param, QuickLaunchFaceSize(TOURNAMENT_FACE));
}

// One invitation opens its dialog; more open the hero window's page of
// competitive play, which lists them.
void CBtnTournamentInvite::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg->childCode != PARTY_BUTTON_CHILD_FACE || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // The count is read at the click, not when the button was shown, so it may have changed since.
    // One invitation opens the dialog; zero, like two or more, falls through to the hero window.
    if (TournamentInviteCount() == 1) {
        UiDialogMgr()->OpenDialog40();
        return;
    }
    // Must come before OpenHero, which takes no page argument: the stored last tab is how the page
    // is passed on.
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, TOURNAMENT_HERO_PAGE);
    UiDialogMgr()->OpenHero();
}

}  // namespace Ui::QuickLaunch

void QuickLaunchBtnPartyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnParty::FrameProc(hdr, param, out);
}

void QuickLaunchBtnTournamentInviteProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnTournamentInvite::FrameProc(hdr, param, out);
}

namespace {

// Shared by both creators, so the buttons differ only in child code and frame procedure. If
// creation fails the layer is skipped and the caller receives zero.
uint32_t CreateBarButton(uint32_t partyBarFrame, uint32_t childCode, FFrameProc proc) {
    const uint32_t frame = FrameCreate(partyBarFrame, QUICK_LAUNCH_PARTY_BUTTON_STYLE, childCode, proc, nullptr);
    if (frame)
        FrameSetLayer(frame, QUICK_LAUNCH_PARTY_BUTTON_LAYER);
    return frame;
}

}  // namespace

uint32_t QuickLaunchCreatePartyButton(uint32_t partyBarFrame) {
    return CreateBarButton(partyBarFrame, QUICK_LAUNCH_PARTY_CHILD_BUTTON, QuickLaunchBtnPartyProc);
}

uint32_t QuickLaunchCreateTournamentInviteButton(uint32_t partyBarFrame) {
    return CreateBarButton(partyBarFrame, QUICK_LAUNCH_PARTY_CHILD_TOURNAMENT, QuickLaunchBtnTournamentInviteProc);
}

// Computed afresh on each call; nothing here tells the bar when the count changes, so it has to
// ask again.
bool QuickLaunchTournamentInviteShown() {
    return Ui::QuickLaunch::TournamentInviteCount() != 0;
}

void QuickLaunchSetTournamentInvites(Ui::QuickLaunch::ITournamentInvites* invites) {
    // A plain overwrite: the latest registration replaces any earlier one.
    Ui::QuickLaunch::s_tournamentInvites = invites;
}
