#include "Game/Ui/Widgets/Mail/MailDialog.h"

void MailDialogProc(const FrameMsgHdr*, void*, void*) {}

Ui::IMailDialogFrame* MailDialogComposeToName(const char16_t*) {
    return nullptr;
}

Ui::IMailDialogFrame* MailDialogComposeToRecipient(const Guid&, const char16_t*) {
    return nullptr;
}

Ui::IMailDialogFrame* MailDialogComposeItem(ItemClient::CItem*) {
    return nullptr;
}
