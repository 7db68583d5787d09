// The tray's contacts and mail buttons with their badges.
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTrayInt.h"

namespace Ui::QuickLaunch {

namespace {

// The contacts counted: friends (kind 5 and up) who are online.
constexpr uint32_t QL_CONTACT_COUNTED_KIND = PortalClient::PORTAL_CONTACT_KIND_FOLLOWING;
constexpr uint32_t QL_CONTACT_COUNTED_STATUS = PortalClient::PORTAL_STATUS_ONLINE;
constexpr uint32_t QL_CONTACTS_BADGE_COLOR = 1;

// Gives null when the button has no such child, so callers that have not just created the badge
// must test the result.
IAlertIcon* Badge(uint32_t button, uint32_t childCode) {
    const uint32_t badge = FrameGetChild(button, childCode);
    return badge ? CtlInstanceFromFrame<IAlertIcon>(badge) : nullptr;
}

}  // namespace

// ---- Contacts ---------------------------------------------------------------------

void CBtnContacts::OnCreate(const void*) {
    CreateFace();
    PortalClient::IContext* portal = PlCliContextGet();
    if (const uint32_t face = Face())
        FrameEnable(face, FaceEnabled());
    // The lookup can't come back empty here, as it runs only after the badge was created under the
    // same code.
    if (QlCreateBadge(ThisFrame(), CHILD_BADGE, 1))
        Badge(ThisFrame(), CHILD_BADGE)->SetColor(QL_CONTACTS_BADGE_COLOR);
    portal->AddNotify(this);
    // Notifications cover later changes only, so the contacts already known are counted once here.
    Count();
}

CBtnContacts::~CBtnContacts() {
    PlCliContextGet()->RemoveNotify(this);
}

// The face needs both an enabled button and a signed-in client user; either one missing disables
// it.
bool CBtnContacts::FaceEnabled() const {
    return FrameIsEnabled(ThisFrame()) && PlCliContextGet()->GetClientUser() != nullptr;
}

void CBtnContacts::OnClick() {
    UiDialogMgr()->ToggleContacts();
}

void CBtnContacts::PlaceChildren(const FrameSizedMsg& sized) {
    QlPlaceBadge(ThisFrame(), CHILD_BADGE, sized);
}

// A friend who is not online ends the walk and the badge keeps what it
// showed.
void CBtnContacts::Count() const {
    IAlertIcon* badge = Badge(ThisFrame(), CHILD_BADGE);
    if (!badge)
        return;
    PortalClient::IContext* portal = PlCliContextGet();
    uint32_t count = 0;
    // Null starts the walk, and each contact is passed back in to get the next until null ends it.
    for (PortalClient::IContact* contact = portal->EnumContacts(nullptr); contact;
         contact = portal->EnumContacts(contact)) {
        if (contact->GetKind() < QL_CONTACT_COUNTED_KIND)
            continue;
        if (contact->GetUserStatus() != QL_CONTACT_COUNTED_STATUS)
            return;
        ++count;
    }
    badge->SetCount(count);
}

// ---- Mail -------------------------------------------------------------------------

void CBtnMail::OnCreate(const void*) {
    CreateFace();
    QlCreateBadge(ThisFrame(), CHILD_BADGE, 2);
    m_mail = MailCliContextGet();
    m_mail->AddNotify(this);
    UiDialogMgr()->AddNotify(this);
    // Parcels that arrived before the button was created are counted here.
    Count();
}

CBtnMail::~CBtnMail() {
    UiDialogMgr()->RemoveNotify(this);
    // Null once OnMailReset has run, which has then already unregistered this button.
    if (m_mail)
        m_mail->RemoveNotify(this);
}

void CBtnMail::OnClick() {
    UiDialogMgr()->ToggleMail();
}

void CBtnMail::PlaceChildren(const FrameSizedMsg& sized) {
    QlPlaceBadge(ThisFrame(), CHILD_BADGE, sized);
    QlPlaceAttention(ThisFrame(), sized, QL_MAIL_ATTENTION_OFFSET);
}

void CBtnMail::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t timerId = static_cast<const FrameTimerMsg*>(param)->timerId;
    // OnParcelAdded starts timers 0 and 1 only; other ids are not this button's pulses.
    if (timerId > 1)
        return;
    const bool open = UiDialogMgr()->IsDialogOpen(DIALOG_ID_MAIL);
    // A pulse while the mail dialog is already open uses its own style.
    QlPulse(ThisFrame(), open ? QUICK_LAUNCH_ATTENTION_MAIL_OPEN : QUICK_LAUNCH_ATTENTION_MAIL, 0,
            QL_MAIL_ATTENTION_OFFSET);
    // The badge is recounted when the delay ends, not when the parcel arrives, so the number
    // changes together with the pulse.
    Count();
    // Timer 1 pulses without the sound.
    if (timerId == 0)
        AuPlayUiSound(QUICK_LAUNCH_SOUND_MAIL);
}

void CBtnMail::OnMailReset() {
    if (!m_mail)
        return;
    m_mail->RemoveNotify(this);
    // From here on Count finds no parcels, and the destructor does not unregister a second time.
    m_mail = nullptr;
}

void CBtnMail::OnParcelAdded(MailClient::IParcel* parcel) {
    uint32_t flags = 0;
    parcel->GetFlags(&flags);
    // One flag bit chooses the timer, and with it whether the sound plays. If the bit were 3,
    // flags of 8 would start timer 1 and flags of 4 timer 0.
    FrameSetTimer(ThisFrame(), (flags >> QL_MAIL_TIMER_BIT) & 1, QL_MAIL_PULSE_DELAY);
}

void CBtnMail::OnDialogOpened(uint32_t dialogId) {
    if (dialogId == DIALOG_ID_MAIL)
        QlEndPulse(ThisFrame());
}

// Below the limit the badge shows the number of unread parcels, from it
// on "!"; none hides it.
void CBtnMail::Count() const {
    uint32_t unread = 0;
    if (m_mail)
        for (uint32_t index = 0; index < m_mail->GetParcelCount(); ++index)
            if (const MailClient::IParcel* parcel = m_mail->GetParcel(index)) {
                // Reset for each parcel so that no flags carry over from the one before.
                uint32_t flags = 0;
                parcel->GetFlags(&flags);
                unread += (flags & MailClient::PARCEL_FLAG_READ) ? 0 : 1;
            }
    // Set before the badge is looked up, so the animation state is right even when there is no
    // badge.
    UiAnimController()->SetStateFlag2(unread != 0);
    const uint32_t badgeFrame = GetChildFrame(CHILD_BADGE);
    if (!badgeFrame)
        return;
    IAlertIcon* badge = CtlInstanceFromFrame<IAlertIcon>(badgeFrame);
    // With a limit of 10, 9 unread parcels show "9" and 10 show "!". A limit of 0 chooses the
    // symbol for every count.
    if (unread < QlMailCountHigh())
        badge->SetCount(unread);
    else
        badge->SetSymbol(IAlertIcon::SYMBOL_EXCLAMATION);
    // Comes after the content is set and has the last word: with no unread parcels the badge is
    // hidden whatever it holds.
    FrameShow(badgeFrame, unread != 0);
}

}  // namespace Ui::QuickLaunch

void QuickLaunchBtnContactsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnContacts::FrameProc(hdr, param, out);
}

void QuickLaunchBtnMailProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnMail::FrameProc(hdr, param, out);
}
