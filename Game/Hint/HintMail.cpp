/*
 * Starts a show timer when a parcel with a template is waiting or arrives, and shows the hint when
 * it fires, unless combat or a pause puts it off. Opening the mail dialog completes the lesson.
 */
#include "Game/Hint/HintMail.h"

#include "Core/Common/Assert.h"

namespace HintClient {

namespace {

constexpr uint32_t HINT_MAIL_SHOW_MS = 4000;
constexpr uint32_t HINT_MAIL_RETRY_MS = 10000;

bool HintMailHasDefinedParcel(MailClient::IContext* mail) {
    for (uint32_t i = 0; i < mail->GetParcelCount(); ++i) {
        const MailClient::IParcel* parcel = mail->GetParcel(i);
        if (parcel && parcel->GetTemplate())
            return true;
    }
    return false;
}

}  // namespace

CHintMail::CHintMail(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Mail") {}

void CHintMail::Watch() {
    m_mail.Set(MailCliContextGet());
    // Parcels that were there before the watch began send no added notice to this lesson, so they
    // are looked for here.
    if (m_mail && HintMailHasDefinedParcel(m_mail.Get()))
        AddTimer(TIMER_SHOW, HINT_MAIL_SHOW_MS);
}

void CHintMail::OnParcelAdded(MailClient::IParcel* parcel) {
    ASSERTMSG(parcel, "parcel");
    if (!parcel || StopWhenDone())
        return;
    if (parcel->GetTemplate() && IsAvailable())
        AddTimer(TIMER_SHOW, HINT_MAIL_SHOW_MS);
}

void CHintMail::OnHintTimer(uint32_t) {
    if (StopWhenDone() || !IsAvailable())
        return;
    // Combat or a pause tries again ten seconds later instead of dropping the hint.
    if (!HintIsInCombat(HintControlledCharacter()) && !IsPaused())
        Show();
    else
        AddTimer(TIMER_SHOW, HINT_MAIL_RETRY_MS);
}

void CHintMail::OnMailDialogOpened() {
    if (!m_mail || StopWhenDone())
        return;
    // Opening an empty mailbox does not count as learned.
    if (IsAvailable() && m_mail.Get()->GetParcelCount() > 0)
        Complete();
}

}  // namespace HintClient
