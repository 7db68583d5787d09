// The change-password panel: current password, new password and its
// confirmation. Its parent turns the submit notification into the change
// request; the panel wipes every copy of the passwords it read.

#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/Account/ActLoginLayout.h"
#include "Game/Ui/Widgets/Account/ActLoginSecret.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlEditBox.h"

namespace {

enum : uint32_t {
    PASSWORD_EDIT_STYLE = 0x80030,
    PASSWORD_TEXT_STYLE = 48,
    PASSWORD_BUTTON_STYLE = 560,
    PASSWORD_TEXT_SUBMIT = 48707,
    PASSWORD_TEXT_NEW = 47908,
    PASSWORD_TEXT_CURRENT = 46832,
    PASSWORD_TEXT_TITLE = 46577,
    PASSWORD_TEXT_CONFIRM = 47125,
};

// The focus order of Tab: current, new, confirmation.
constexpr uint32_t kPasswordOrder[] = {ACT_PASSWORD_CHILD_CURRENT, ACT_PASSWORD_CHILD_NEW, ACT_PASSWORD_CHILD_CONFIRM};

void PasswordText(uint32_t parent, uint32_t childCode, uint32_t textId) {
    CtlTextRecord record{TextGetCoded(textId)};
    FrameCreate(parent, PASSWORD_TEXT_STYLE, childCode, CtlEditLabelProc, &record);
}

// A field that takes as much of a password as the portal's change does.
uint32_t PasswordEdit(uint32_t parent, uint32_t childCode) {
    const uint32_t id = FrameCreate(parent, PASSWORD_EDIT_STYLE, childCode, CtlEditBoxProc, nullptr);
    // The limit counts the terminator: 16 lets 15 characters be typed.
    uint32_t maxChars = ACT_PASSWORD_CHARS;
    FrameSendMsg(id, CTL_EDIT_MSG_SET_MAX_CHARS, &maxChars, nullptr);
    return id;
}

}  // namespace

// Holds no state of its own. The passwords live in the edit fields and are read afresh for each
// decision, so nothing here can fall out of step with what was typed.
class CChangePasswordFrame final : public TCtlInstance<CChangePasswordFrame> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        PasswordText(self, ACT_PASSWORD_CHILD_TITLE, PASSWORD_TEXT_TITLE);
        PasswordText(self, ACT_PASSWORD_CHILD_CURRENT_LABEL, PASSWORD_TEXT_CURRENT);
        PasswordText(self, ACT_PASSWORD_CHILD_NEW_LABEL, PASSWORD_TEXT_NEW);
        PasswordText(self, ACT_PASSWORD_CHILD_CONFIRM_LABEL, PASSWORD_TEXT_CONFIRM);
        FrameSetFocus(PasswordEdit(self, ACT_PASSWORD_CHILD_CURRENT));
        PasswordEdit(self, ACT_PASSWORD_CHILD_NEW);
        PasswordEdit(self, ACT_PASSWORD_CHILD_CONFIRM);
        const uint32_t submit = CtlBtnCreate(self, PASSWORD_BUTTON_STYLE, ACT_PASSWORD_CHILD_SUBMIT,
                                             CtlDialogButtonProc, TextGetCoded(PASSWORD_TEXT_SUBMIT));
        // The new password starts empty, so the button starts off. UpdateSubmit is the one place
        // that turns it on.
        FrameEnable(submit, false);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg)
            return;
        if (msg->childCode == ACT_PASSWORD_CHILD_SUBMIT) {
            if (msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
                Submit();
            // Returns for the button's other notifications too, so that none of them is taken for
            // an edit field's below.
            return;
        }
        // A change to the current password lands here as well, although the rule reads only the
        // new one and its confirmation; an empty current password does not hold the button back.
        if (msg->notifyId == CTL_EDIT_NOTIFY_CHANGED)
            UpdateSubmit();
        else if (msg->notifyId == CTL_EDIT_NOTIFY_NEXT_FIELD)
            MoveFocus(msg->childCode, msg->param != 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (msg)
            ActPasswordLayOut(ThisFrame(), msg->width, msg->height);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
        if (!msg || !msg->answer)
            return;
        // Measured from the children on each request, with the same gap and title that
        // ActPasswordLayOut uses once the size is given.
        const Vec2 size = ActPasswordMeasure(ThisFrame());
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

private:
    // A new password longer than six characters, confirmed exactly.
    void UpdateSubmit() const {
        const CActSecretText next(GetChildFrame(ACT_PASSWORD_CHILD_NEW));
        const CActSecretText confirm(GetChildFrame(ACT_PASSWORD_CHILD_CONFIRM));
        // The length test also rejects two empty fields, which would compare equal. The comparison
        // minds case: "seven77" against "Seven77" leaves the button off.
        const bool ok = StrLen(next.Get()) >= ACT_PASSWORD_MIN_CHARS && StrCmp(next.Get(), confirm.Get()) == 0;
        FrameEnable(GetChildFrame(ACT_PASSWORD_CHILD_SUBMIT), ok);
    }

    void MoveFocus(uint32_t childCode, bool backwards) const {
        constexpr unsigned count = sizeof(kPasswordOrder) / sizeof(kPasswordOrder[0]);
        for (unsigned i = 0; i < count; ++i) {
            if (kPasswordOrder[i] != childCode)
                continue;
            // Wraps at both ends: forwards from index 2 gives 3 % 3 = 0, backwards from index 0
            // gives (0 + 3 - 1) % 3 = 2. Adding count before subtracting matters because i is
            // unsigned; 0 - 1 would become 4294967295, whose remainder by 3 is 0, and the focus
            // would stay where it is.
            const unsigned next = backwards ? (i + count - 1) % count : (i + 1) % count;
            FrameSetFocus(GetChildFrame(kPasswordOrder[next]));
            return;
        }
    }

    // Hands the passwords to the parent first and clears the fields after, since the text is read
    // from those same fields. The confirmation is not sent, because UpdateSubmit enabled the
    // button only when it equalled the new password.
    void Submit() {
        // Turned off before the parent is told, so the button is already disabled while the parent
        // handles the notification.
        FrameEnable(GetChildFrame(ACT_PASSWORD_CHILD_SUBMIT), false);
        {
            const CActSecretText current(GetChildFrame(ACT_PASSWORD_CHILD_CURRENT));
            const CActSecretText next(GetChildFrame(ACT_PASSWORD_CHILD_NEW));
            // Points into the two local copies, which end with this block. The parent must take
            // its own copy during the notification if it needs the text later.
            ActPasswordChange change{current.Get(), next.Get()};
            NotifyParent(ACT_PASSWORD_NOTIFY_SUBMIT, 0, &change);
        }
        // Emptied whatever the parent did with the request, so a refused change has to be typed
        // again in full.
        for (uint32_t edit : kPasswordOrder) {
            // Looked up again after the notification, and a field that is no longer there is
            // skipped.
            if (const uint32_t id = GetChildFrame(edit))
                CtlEditSetText(id, u"");
        }
        if (const uint32_t current = GetChildFrame(ACT_PASSWORD_CHILD_CURRENT))
            FrameSetFocus(current);
    }
};

void ActChangePasswordProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CChangePasswordFrame>::FrameProc(hdr, param, out);
}
