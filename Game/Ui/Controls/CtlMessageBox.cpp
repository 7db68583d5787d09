// The game's message box: the toolkit's body as a dialog frame's page.

#include "Game/Ui/Controls/CtlMessageBox.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"

namespace {

constexpr uint32_t CTL_MESSAGE_BOX_DIALOG_STYLE = FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
// The message-box bits a caller may give.
constexpr uint32_t CTL_MESSAGE_BOX_STYLE_BITS = (CTL_MESSAGE_BOX_STYLE_EX - 1) - (FRAME_STYLE_EX - 1);

// The caller's styles are checked first, while they hold no button bits, and only then joined with
// the buttons the public function chose. The dialog gets frame styles, and the joined bits go to
// the page, so the two sets never mix. The texts, the popup look and the title follow once the
// frame exists.
uint32_t CtlMessageBoxCreateWith(uint32_t parentId, uint32_t styles, uint32_t buttons, uint32_t childCode,
                                 const char16_t* body, const char16_t* label2, const char16_t* label3,
                                 const char16_t* title = nullptr) {
    ASSERTMSG(styles == (styles & CTL_MESSAGE_BOX_STYLE_BITS),
              "messageBoxStyles == (messageBoxStyles & ((CTL_MESSAGE_BOX_STYLE_EX - 1) - (FRAME_STYLE_EX - 1)))");
    ASSERTMSG(!(styles & CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS),
              "!(messageBoxStyles & CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS)");
    // This repeats both asserted conditions as a plain test, so bad styles lead to 0 and no frame
    // even when execution carries on after a failed assertion.
    if (styles != (styles & CTL_MESSAGE_BOX_STYLE_BITS) || (styles & CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS))
        return 0;
    const uint32_t dialogStyle = CTL_MESSAGE_BOX_DIALOG_STYLE | (title ? uint32_t(CTL_DIALOG_STYLE_TITLE) : 0u);
    const uint32_t dialog = CtlDialogCreate(parentId, dialogStyle, childCode, styles | buttons, CtlMessageBoxPageProc,
                                            nullptr);
    CtlMessageBoxSetTexts(dialog, body, label2, label3);
    // The id is tested again before each later step and once more for the answer, so a dialog that
    // could not be made, or that went away during a step, gives 0 and not a dead id.
    if (FrameIsValid(dialog))
        CtlDialogSetPopupLook(dialog);
    if (title && FrameIsValid(dialog))
        CtlDialogSetTitle(dialog, title, CTL_DIALOG_KEY_NONE);
    return FrameIsValid(dialog) ? dialog : 0;
}

}  // namespace

uint32_t CtlMessageBoxCreate(uint32_t parentId, uint32_t styles, uint32_t childCode, const char16_t* body,
                             const char16_t* label2) {
    return CtlMessageBoxCreateWith(parentId, styles, CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT, childCode, body, label2,
                                   nullptr);
}

uint32_t CtlMessageBoxCreateDecline(uint32_t parentId, uint32_t styles, uint32_t childCode, const char16_t* body,
                                    const char16_t* label3) {
    // No button stands in position 2 here, so its label is passed as null and no message is sent
    // for it.
    return CtlMessageBoxCreateWith(parentId, styles, CTL_MESSAGE_BOX_STYLE_BTN_CANCEL, childCode, body, nullptr,
                                   label3);
}

uint32_t CtlMessageBoxCreate2Btn(uint32_t parentId, uint32_t styles, uint32_t childCode, const char16_t* body,
                                 const char16_t* label2, const char16_t* label3) {
    return CtlMessageBoxCreateWith(parentId, styles, CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | CTL_MESSAGE_BOX_STYLE_BTN_CANCEL,
                                   childCode, body, label2, label3);
}

uint32_t CtlMessageBoxCreateTitled(uint32_t parentId, uint32_t styles, uint32_t childCode, const char16_t* title,
                                   const char16_t* body, const char16_t* label2, const char16_t* label3) {
    // The accept button is there even when label2 is null; it then simply receives no label text.
    const uint32_t buttons = CTL_MESSAGE_BOX_STYLE_BTN_ACCEPT | (label3 ? uint32_t(CTL_MESSAGE_BOX_STYLE_BTN_CANCEL) : 0u);
    return CtlMessageBoxCreateWith(parentId, styles, buttons, childCode, body, label2, label3, title);
}

void CtlMessageBoxSetTexts(uint32_t dialogId, const char16_t* body, const char16_t* label2, const char16_t* label3) {
    const struct {
        uint32_t msgId;
        const char16_t* text;
    } texts[] = {{CTL_MESSAGE_BOX_MSG_SET_TEXT, body},
                 {CTL_MESSAGE_BOX_MSG_SET_ACCEPT_LABEL, label2},
                 {CTL_MESSAGE_BOX_MSG_SET_CANCEL_LABEL, label3}};
    for (const auto& [msgId, text] : texts) {
        // The messages go to the dialog's id, not to the page's. Validity is tested for each text,
        // because handling one message may end the frame before the next is sent.
        if (text && FrameIsValid(dialogId))
            FrameSendMsg(dialogId, msgId, const_cast<char16_t*>(text), nullptr);
    }
}

void CtlMessageBoxPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // This one request is answered here and kept from the toolkit's body, which is how the game's
    // button class takes effect. Everything else goes on unchanged. With a null out the request
    // still ends here and nothing is written.
    if (hdr && hdr->msgId == CTL_MESSAGE_BOX_MSG_GET_PROCS) {
        if (out)
            *static_cast<CtlMessageBoxProcs*>(out) = {CtlDialogButtonProc, CtlImgFrameProc, CtlTextFrameProc};
        return;
    }
    CtlMessageBoxFrameProc(hdr, param, out);
}
