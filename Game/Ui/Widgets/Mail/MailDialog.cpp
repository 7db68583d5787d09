/*
 * Puts the mail window together from five children (picture, compose page, inbox page, read page,
 * compose button) and decides which right-hand page shows. Control runs through SetMode, which
 * turns a mode into page visibility and picture colour. The inbox and read pages call back through
 * the notify interfaces, other windows come in through IMailDialogFrame, and both paths switch the
 * mode before handing data to a page. Pages are looked up by child code on each use, so the mode
 * is the only state held here. The free functions at the end open the window through the dialog
 * manager before using that interface.
 */
#include "Game/Ui/Widgets/Mail/MailDialog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace Ui::Mail {

namespace {

constexpr uint32_t MAIL_DIALOG_CORNER_ICON = 11;
constexpr uint32_t MAIL_DIALOG_BACKGROUND = 21;
// Indices 0 and 2 come off the width and 1 and 3 off the height, as the native size answer below
// subtracts them.
constexpr float MAIL_DIALOG_MARGINS[4] = {15, 15, 15, 15};
constexpr uint32_t MAIL_CHILD_STYLE = 0x30;
constexpr uint32_t MAIL_PAGE_STYLE = MAIL_CHILD_STYLE | FRAME_STYLE_NOTIFY;

// Which children show in a mode, and the picture's colour.
struct MailModeLook {
    bool compose;
    bool read;
    // The picture is not hidden in any mode; it only changes colour when a page shows over its
    // area.
    uint32_t imageColor;
};
// Indexed directly by mode, so the rows must stay in the order of the mode values: read, compose,
// none. MAIL_MODE_CREATING bounds the table and has no row of its own.
constexpr MailModeLook MAIL_MODE_LOOKS[MAIL_MODE_CREATING] = {
    {false, true, MAIL_IMAGE_COLOR_BEHIND},
    {true, false, MAIL_IMAGE_COLOR_BEHIND},
    {false, false, MAIL_IMAGE_COLOR_ALONE},
};

class CMailDialogFrame final : public TFrame<CMailDialogFrame, IMailDialogFrame>,
                               public IInboxPageFrameNotify,
                               public IReadPageFrameNotify,
                               public CDialogBase {
public:
    CMailDialogFrame() : CDialogBase(DIALOG_ID_MAIL) {}

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IMailDialogFrame
    void ComposeAttachItem(ItemClient::CItem* item) override;
    void ComposeToRecipient(const Guid& recipientId, const char16_t* name) override;
    void ComposeToName(const char16_t* name) override;
    // IInboxPageFrameNotify
    void OnInboxParcelSelected(IParcel* parcel) override;
    // IReadPageFrameNotify
    void OnReadPageClosed() override;
    void OnReplyRequested(IParcel* parcel) override;

private:
    void SetMode(uint32_t mode);
    IComposePageFrame* Compose() const;

    // Starts outside the look table so that the first SetMode in OnCreate differs from it and
    // really applies a look. Starting at MAIL_MODE_NONE would make that call return early and
    // leave the pages as created.
    uint32_t m_mode = MAIL_MODE_CREATING;
};

void CMailDialogFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t image = FrameCreate(self, MAIL_CHILD_STYLE, MAIL_DIALOG_CHILD_IMAGE, SimpleImageFrameProc, nullptr)) {
        const float size[2] = {MAIL_ART_IMAGE_SIZE, MAIL_ART_IMAGE_SIZE};
        CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetImageFull(CUiArtName(MAIL_ART_IMAGE).Get(), size);
    }
    FrameCreate(self, MAIL_CHILD_STYLE, MAIL_DIALOG_CHILD_COMPOSE_PAGE, MailComposePageProc, nullptr);
    // The callback travels as an untyped pointer, so it is cast to the exact interface first. With
    // several bases a plain this could point at a different subobject than the page expects.
    FrameCreate(self, MAIL_PAGE_STYLE, MAIL_DIALOG_CHILD_INBOX_PAGE, MailInboxPageProc,
                static_cast<IInboxPageFrameNotify*>(this));
    FrameCreate(self, MAIL_PAGE_STYLE, MAIL_DIALOG_CHILD_READ_PAGE, MailReadPageProc,
                static_cast<IReadPageFrameNotify*>(this));
    // Must come after the pages exist and before SelectFirst. Selecting a mail calls back into
    // OnInboxParcelSelected, which switches to the read page; setting the none mode afterwards
    // would hide that mail again. With an empty inbox this mode simply stays.
    SetMode(MAIL_MODE_NONE);
    if (const uint32_t inbox = GetChildFrame(MAIL_DIALOG_CHILD_INBOX_PAGE))
        CtlInstanceFromFrame<IInboxPageFrame>(inbox)->SelectFirst();
    CtlBtnCreate(self, MAIL_CHILD_STYLE, MAIL_DIALOG_CHILD_COMPOSE_BUTTON, CtlDialogButtonProc,
                 TextGetCoded(MAIL_TEXT_COMPOSE));
}

// The dialog frame's look and title, once the page is in it.
void CMailDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    // This frame is only the page inside the dialog, so the look is set on its parent.
    const uint32_t dialog = FrameGetParent(ThisFrame());
    CtlDialogSetCornerIcon(dialog, MAIL_DIALOG_CORNER_ICON);
    CtlDialogSetBackground(dialog, MAIL_DIALOG_BACKGROUND);
    CtlDialogSetBackgroundMask(dialog, 0);
    CtlDialogSetBackgroundMask2(dialog, 0);
    CtlDialogSetTitle(dialog, TextGetCoded(MAIL_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
    CtlDialogSetMargins(dialog, MAIL_DIALOG_MARGINS);
}

void CMailDialogFrame::SetMode(uint32_t mode) {
    // A repeated mode is a no-op, and the unsigned bound keeps the table index valid. It also
    // means the creating mode can't be entered again.
    if (mode == m_mode || mode >= MAIL_MODE_CREATING)
        return;
    m_mode = mode;
    const MailModeLook& look = MAIL_MODE_LOOKS[mode];
    FrameShow(GetChildFrame(MAIL_DIALOG_CHILD_COMPOSE_PAGE), look.compose);
    FrameShow(GetChildFrame(MAIL_DIALOG_CHILD_READ_PAGE), look.read);
    if (const uint32_t image = GetChildFrame(MAIL_DIALOG_CHILD_IMAGE))
        CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetColor(look.imageColor);
    FrameInvalidateLayout(ThisFrame());
}

// Null when the compose page was not created; callers have then switched the mode but hand nothing
// on.
IComposePageFrame* CMailDialogFrame::Compose() const {
    const uint32_t page = GetChildFrame(MAIL_DIALOG_CHILD_COMPOSE_PAGE);
    return page ? CtlInstanceFromFrame<IComposePageFrame>(page) : nullptr;
}

// The page is switched even for a null item; only the attaching is skipped.
void CMailDialogFrame::ComposeAttachItem(ItemClient::CItem* item) {
    SetMode(MAIL_MODE_COMPOSE);
    if (IComposePageFrame* compose = Compose(); compose && item)
        compose->AttachItem(item);
}

// A null name reaches the compose page as an empty string, with the id still passed along.
void CMailDialogFrame::ComposeToRecipient(const Guid& recipientId, const char16_t* name) {
    SetMode(MAIL_MODE_COMPOSE);
    if (IComposePageFrame* compose = Compose())
        compose->SetRecipient(recipientId, name ? name : u"");
}

void CMailDialogFrame::ComposeToName(const char16_t* name) {
    SetMode(MAIL_MODE_COMPOSE);
    if (IComposePageFrame* compose = Compose())
        compose->SetRecipientName(name ? name : u"");
}

// When a mail is already being read, SetMode returns early and ShowParcel alone swaps the content.
void CMailDialogFrame::OnInboxParcelSelected(IParcel* parcel) {
    SetMode(MAIL_MODE_READ);
    if (const uint32_t page = GetChildFrame(MAIL_DIALOG_CHILD_READ_PAGE))
        CtlInstanceFromFrame<IReadPageFrame>(page)->ShowParcel(parcel);
}

void CMailDialogFrame::OnReadPageClosed() {
    SetMode(MAIL_MODE_NONE);
}

void CMailDialogFrame::OnReplyRequested(IParcel* parcel) {
    SetMode(MAIL_MODE_COMPOSE);
    if (IComposePageFrame* compose = Compose(); compose && parcel)
        compose->Reply(parcel);
}

// The compose button keeps what the compose page holds.
void CMailDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // Both the child and the event are checked, since other children's notifications can arrive
    // here too. A click while composing ends in SetMode's early return.
    if (msg && msg->childCode == MAIL_DIALOG_CHILD_COMPOSE_BUTTON && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
        SetMode(MAIL_MODE_COMPOSE);
}

// A column of the compose button over the inbox at the left; the pages
// fill the rest beyond a gap, the picture centred there.
void CMailDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {MAIL_DIALOG_INSET, MAIL_DIALOG_INSET, sized->width - MAIL_DIALOG_INSET,
                      sized->height - MAIL_DIALOG_INSET};
    // A window smaller than its two insets keeps the children's previous placement.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0)
        return;
    const uint32_t button = GetChildFrame(MAIL_DIALOG_CHILD_COMPOSE_BUTTON);
    // Without a button the height is 0 and the inbox takes the whole column. With 400 of inner
    // height and a button 30 high, the inbox gets 370 from the bottom and the button sits above
    // it, as y grows upwards.
    const float buttonHeight = button ? FrameGetNativeSize(button).y : 0;
    const float left = rect.x0 + MAIL_INBOX_WIDTH;
    if (button)
        FrameSetPosAndSize(button, {rect.x0, rect.y1 - buttonHeight}, {MAIL_INBOX_WIDTH, buttonHeight});
    if (const uint32_t inbox = GetChildFrame(MAIL_DIALOG_CHILD_INBOX_PAGE))
        FrameSetPosAndSize(inbox, {rect.x0, rect.y0}, {MAIL_INBOX_WIDTH, std::max(0.0f, rect.y1 - rect.y0 - buttonHeight)});
    FrameRect pages = {left + MAIL_DIALOG_GAP, rect.y0, rect.x1, rect.y1};
    // Keeps the width from going negative in a narrow window: if the pages would start at 240 but
    // the inner edge is at 200, the right edge moves to 240 and the width is 0.
    if (pages.x1 < pages.x0)
        pages.x1 = pages.x0;
    const Vec2 pagesSize = {pages.x1 - pages.x0, pages.y1 - pages.y0};
    // Both pages get the same rectangle, shown or not, so a mode switch needs no placement of its
    // own.
    for (const uint32_t code : {MAIL_DIALOG_CHILD_COMPOSE_PAGE, MAIL_DIALOG_CHILD_READ_PAGE}) {
        if (const uint32_t page = GetChildFrame(code))
            FrameSetPosAndSize(page, {pages.x0, pages.y0}, pagesSize);
    }
    if (const uint32_t image = GetChildFrame(MAIL_DIALOG_CHILD_IMAGE)) {
        // The fitted size is centred by halving what is left over: a picture 300 wide in an area
        // of 500 starts 100 in.
        const Vec2 size = FrameGetNativeSizeFit(image, pagesSize);
        FrameSetPosAndSize(image, {pages.x0 + (pagesSize.x - size.x) / 2, pages.y0 + (pagesSize.y - size.y) / 2}, size);
    }
}

// Answers the size of the page, not of the window: the dialog's margins are taken off the fixed
// outer size. With margins of 15 all round, both width and height come out 30 smaller.
void CMailDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float margins[4] = {};
    CtlDialogGetMargins(FrameGetParent(ThisFrame()), margins);
    msg->answer[0] = MAIL_DIALOG_WIDTH - margins[0] - margins[2];
    msg->answer[1] = MAIL_DIALOG_HEIGHT - margins[1] - margins[3];
}

// The open window's interface, opening it first; null when it cannot open.
IMailDialogFrame* MailDialogOpen() {
    CDialogMgr* manager = UiDialogMgr();
    if (!manager || !manager->OpenMail())
        return nullptr;
    return manager->GetMailDialog();
}

}  // namespace

}  // namespace Ui::Mail

// Gives code outside a way to create the frame class, which is local to this source file.
void MailDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Mail::CMailDialogFrame::FrameProc(hdr, param, out);
}

// The name is tested before the interface is called, so a null name leaves the current page
// showing, unlike calling ComposeToName directly. The window is still returned, so a non-null
// answer doesn't prove that a name was set.
Ui::IMailDialogFrame* MailDialogComposeToName(const char16_t* name) {
    Ui::IMailDialogFrame* dialog = Ui::Mail::MailDialogOpen();
    if (dialog && name)
        dialog->ComposeToName(name);
    return dialog;
}

Ui::IMailDialogFrame* MailDialogComposeToRecipient(const Guid& recipientId, const char16_t* name) {
    Ui::IMailDialogFrame* dialog = Ui::Mail::MailDialogOpen();
    if (dialog && name)
        dialog->ComposeToRecipient(recipientId, name);
    return dialog;
}

// As with the names, a null item opens the window without switching to the compose page.
Ui::IMailDialogFrame* MailDialogComposeItem(ItemClient::CItem* item) {
    Ui::IMailDialogFrame* dialog = Ui::Mail::MailDialogOpen();
    if (dialog && item)
        dialog->ComposeAttachItem(item);
    return dialog;
}
