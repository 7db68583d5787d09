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
    m_mail = MailCliContextGet();
    if (!m_mail)
        return;
    m_mail->AddNotify(this);
    if (HintMailHasDefinedParcel(m_mail))
        AddTimer(TIMER_SHOW, HINT_MAIL_SHOW_MS);
}

void CHintMail::Unwatch() {
    if (m_mail)
        m_mail->RemoveNotify(this);
    m_mail = nullptr;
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
    if (!HintIsInCombat(HintControlledCharacter()) && !IsPaused())
        Show();
    else
        AddTimer(TIMER_SHOW, HINT_MAIL_RETRY_MS);
}

void CHintMail::OnMailDialogOpened() {
    if (!m_mail || StopWhenDone())
        return;
    if (IsAvailable() && m_mail->GetParcelCount() > 0)
        Complete();
}

}  // namespace HintClient
