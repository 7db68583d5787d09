#pragma once
// The mail lesson: four seconds after a parcel with a content definition
// arrives the hint shows (out of combat); opening the mail dialog while
// parcels are there counts as learned.

#include "Game/Hint/HintKind.h"
#include "Game/Mail/Cli/MailCliContext.h"

namespace HintClient {

class CHintMail final : public CHintKind, public MailClient::IContextNotify {
public:
    explicit CHintMail(CContext* context);

    void OnMailDialogOpened() override;

    // MailClient::IContextNotify
    void OnMailReset() override { Stop(); }
    void OnParcelAdded(MailClient::IParcel* parcel) override;

private:
    enum : uint32_t { TIMER_SHOW = 0 };

    void Watch() override;
    void Unwatch() override { m_mail.Clear(); }
    void OnHintTimer(uint32_t id) override;

    THintWatch<MailClient::IContext, MailClient::IContextNotify> m_mail{this};
};

}  // namespace HintClient
