#pragma once
// The mail window, dialog 29: the page of a dialog frame with the inbox on
// the left and, on the right, the mail read from it or the compose page.
// Other windows start a mail through the open window's IMailDialogFrame
// (the dialog manager's GetMailDialog) or, in one call, through
// MailDialogComposeToName / MailDialogComposeToRecipient /
// MailDialogComposeItem, which open the window first. Client context
// thread only.

#include "Core/Common/Guid.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace ItemClient {
class CItem;
}

namespace Ui {

// Each operation shows the compose page first, then hands its arguments on
// to it unchanged.
class IMailDialogFrame {
public:
    // Puts the item into the first free attachment slot; nothing when it is
    // attached already or all five slots are taken.
    virtual void ComposeAttachItem(ItemClient::CItem* item) = 0;
    // Addresses the mail to a portal user by id and name.
    virtual void ComposeToRecipient(const Guid& recipientId, const char16_t* name) = 0;
    // Addresses the mail to a name; a recipient id given before stays.
    virtual void ComposeToName(const char16_t* name) = 0;

protected:
    ~IMailDialogFrame() = default;
};

}  // namespace Ui

// The dialog page's frame procedure (the dialog manager's table, dialog 29).
void MailDialogProc(const FrameMsgHdr* hdr, void* param, void* out);

// Open the mail window through the dialog manager (or keep the open one)
// and address or fill its compose page. Each answers the window's
// interface, or null when the window could not be opened (then nothing
// else happens). A null name or item is ignored after the window opens.
Ui::IMailDialogFrame* MailDialogComposeToName(const char16_t* name);
Ui::IMailDialogFrame* MailDialogComposeToRecipient(const Guid& recipientId, const char16_t* name);
Ui::IMailDialogFrame* MailDialogComposeItem(ItemClient::CItem* item);
