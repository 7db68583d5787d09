// The error boxes: frames holding the game's message box with the error
// title. The one-button box stays open until its button, the game pad's
// button 2 or its owner ends it; its text's links open the support pages.
// The two-button box asks a question without a title: its first button,
// which carries the error title's text, accepts.

#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Services/Error/ErrorInt.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Services/Url/Url.h"

namespace {

enum : uint32_t {
    ERROR_BOX_CHILD_MESSAGE = 0,
    ERROR_BOX_GAMEPAD_CLOSE = 2,
    ERROR_TEXT_OK = 48058,  // the game's confirming text
    ERROR_TEXT_CANCEL = 49022,
    // The links an error text may hold.
    ERROR_LINK_SUPPORT = 1,
    ERROR_LINK_NEWS = 2,
};

// The message box's kind: a stay-open box with the error icon, without the
// icon for the plain style, wider for the wide one.
uint32_t ErrorBoxKind(uint32_t frameId) {
    uint32_t kind = FrameTestStyles(frameId, ERROR_BOX_STYLE_PLAIN)
                        ? CTL_MESSAGE_BOX_STYLE_STAY_OPEN
                        : CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_ICON_IMAGE0;
    if (FrameTestStyles(frameId, ERROR_BOX_STYLE_WIDE))
        kind |= CTL_MESSAGE_BOX_STYLE_WIDE;
    return kind;
}

// Tells the owner, then ends the box unless the owner already did.
void ErrorBoxEnd(uint32_t frameId, uint32_t notifyId) {
    FrameNotify(frameId, notifyId, 0, nullptr);
    if (FrameIsValid(frameId))
        FrameDestroy(frameId);
}

}  // namespace

namespace Ui {

class CErrorBox final : public TCtlInstance<CErrorBox> {
public:
    void OnCreate(const char16_t* text) {
        const uint32_t self = ThisFrame();
        CtlMessageBoxCreate(self, ErrorBoxKind(self), ERROR_BOX_CHILD_MESSAGE,
                            text ? text : TextGetCoded(ERROR_TEXT_GENERIC), TextGetCoded(ERROR_TEXT_OK));
        if (FrameIsValid(self))
            FrameRegisterGamepadButton(self, ERROR_BOX_GAMEPAD_CLOSE, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode != ERROR_BOX_CHILD_MESSAGE)
            return;
        if (msg->notifyId == CTL_MESSAGE_BOX_NOTIFY_ACCEPT)
            ErrorBoxEnd(ThisFrame(), ERROR_NOTIFY_CLOSED);
        else if (msg->notifyId == CTL_MESSAGE_BOX_NOTIFY_LINK && msg->data)
            OpenLink(static_cast<const CtlTextMouseMsg*>(msg->data)->linkId);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_BUTTON>, const FrameMsgHdr&, void*, void*) {
        ErrorBoxEnd(ThisFrame(), ERROR_NOTIFY_CLOSED);
    }

private:
    static void OpenLink(uint32_t linkId) {
        if (linkId == ERROR_LINK_SUPPORT)
            ErrorOpenWebLink(URL_ID_SUPPORT);
        else if (linkId == ERROR_LINK_NEWS)
            ErrorOpenWebLink(URL_ID_SUPPORT_NETWORK_NEWS);
    }
};

class CErrorBox2Btn final : public TCtlInstance<CErrorBox2Btn> {
public:
    void OnCreate(const char16_t* text) {
        CtlMessageBoxCreate2Btn(ThisFrame(), CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1, ERROR_BOX_CHILD_MESSAGE,
                                text ? text : TextGetCoded(ERROR_TEXT_GENERIC), TextGetCoded(ERROR_TEXT_OK),
                                TextGetCoded(ERROR_TEXT_CANCEL));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode != ERROR_BOX_CHILD_MESSAGE)
            return;
        if (msg->notifyId == CTL_MESSAGE_BOX_NOTIFY_ACCEPT)
            ErrorBoxEnd(ThisFrame(), ERROR_NOTIFY_ACCEPTED);
        else if (msg->notifyId == CTL_MESSAGE_BOX_NOTIFY_CANCEL)
            ErrorBoxEnd(ThisFrame(), ERROR_NOTIFY_CLOSED);
    }
};

}  // namespace Ui

void ErrorBoxProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CErrorBox>::FrameProc(hdr, param, out);
}

void ErrorBox2BtnProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CErrorBox2Btn>::FrameProc(hdr, param, out);
}
