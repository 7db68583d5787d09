/*
 * Runs the password-change scene: a toggle opens and closes the dialog, the dialog's submit goes
 * to the view, and the view's broadcasts drive the rest. A request disables the whole scene frame,
 * and a refusal puts up an error box. Success clears the toggle, closes the dialog and puts up a
 * message box. The frame is enabled again only when the player answers one of those boxes, so a
 * broadcast blocks the scene and a child notification frees it.
 */
#include "Game/Ui/Scenes/ScnPasswordChange.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Scenes/ScnLogin.h"
#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/System/WindowButtons.h"
#include "Game/View/ViewContext.h"
#include "Game/View/ViewSession.h"

namespace {

// The PASSWORD_NOTIFY_ names are the button control's own codes. The clicked code is also what the
// message box shown after a change is matched against.
enum : uint32_t {
    PASSWORD_BACK_STYLE = 48,
    PASSWORD_WINDOW_STYLE = 48,
    PASSWORD_TOGGLE_STYLE = 0x1430,
    PASSWORD_DIALOG_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    PASSWORD_DONE_STYLE = 0x8000,
    PASSWORD_TEXT_BACK = 48361,
    PASSWORD_TEXT_TOGGLE = 47211,
    PASSWORD_TEXT_DONE = 47040,
    PASSWORD_TEXT_DONE_BUTTON = 48058,
    PASSWORD_NOTIFY_CLICKED = CTL_BTN_NOTIFY_CLICKED,
    PASSWORD_NOTIFY_CHECKED = CTL_BTN_NOTIFY_CHECKED,
    PASSWORD_NOTIFY_UNCHECKED = CTL_BTN_NOTIFY_UNCHECKED,
    PASSWORD_BACK_PLACE = 0x89,  // bottom right
};

constexpr float kPasswordInset = 100.0f;

}  // namespace

// Keeps no fields: what is open is read from the child frames by code, so each code must stand for
// at most one child at a time.
class CPasswordChangeScene final : public TCtlInstance<CPasswordChangeScene> {
public:
    // The dialog is not made here but on the toggle's first check. Without the three registrations
    // the scene would not follow the view's progress.
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        CtlBtnCreate(self, PASSWORD_BACK_STYLE, SCN_PASSWORD_CHILD_BACK, CtlDialogButtonProc,
                     TextGetCoded(PASSWORD_TEXT_BACK));
        CtlBtnCreate(self, PASSWORD_TOGGLE_STYLE, SCN_PASSWORD_CHILD_TOGGLE, CtlDialogButtonProc,
                     TextGetCoded(PASSWORD_TEXT_TOGGLE));
        CreateWindowButtons();
        FrameRegisterMsg(self, VIEW_MSG_PASSWORD_REQUESTED);
        FrameRegisterMsg(self, VIEW_MSG_PASSWORD_FAILED);
        FrameRegisterMsg(self, VIEW_MSG_PASSWORD_DONE);
    }

    // A refusal's param must point to an StsErrorPacked, which is copied into the record for the
    // error box. The dialog stays open on a refusal, so the player can correct the entries and
    // submit again.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case VIEW_MSG_PASSWORD_REQUESTED:
            FrameEnable(ThisFrame(), false);
            break;
        case VIEW_MSG_PASSWORD_FAILED:
            if (param)
                ErrorShow(ThisFrame(), SCN_PASSWORD_CHILD_ERROR, ErrorRecord{*static_cast<const StsErrorPacked*>(param)});
            break;
        case VIEW_MSG_PASSWORD_DONE:
            OnChanged();
            break;
        default:
            break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg)
            OnChildNotify(*msg);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (msg)
            LayOut(msg->width, msg->height);
    }

private:
    void CreateWindowButtons() const {
        FrameCreate(ThisFrame(), PASSWORD_WINDOW_STYLE, SCN_PASSWORD_CHILD_WINDOW, WindowButtonsFrameProc, nullptr);
    }

    void OnChildNotify(const FrameNotifyMsg& msg) {
        // May be null, so both uses below test it first.
        View::IContext* view = ViewContextGet();
        switch (msg.childCode) {
        case SCN_PASSWORD_CHILD_BACK:
            if (msg.notifyId == PASSWORD_NOTIFY_CLICKED && view)
                view->ShowCharacterSelect();
            break;
        case SCN_PASSWORD_CHILD_TOGGLE:
            // The lookup prevents a second dialog under the same child code. A closed dialog can
            // linger for a while, since FrameClose need not remove it at once.
            if (msg.notifyId == PASSWORD_NOTIFY_CHECKED && !GetChildFrame(SCN_PASSWORD_CHILD_DIALOG))
                CtlDialogCreate(ThisFrame(), PASSWORD_DIALOG_STYLE, SCN_PASSWORD_CHILD_DIALOG, 0,
                                ActChangePasswordProc, nullptr);
            else if (msg.notifyId == PASSWORD_NOTIFY_UNCHECKED)
                CloseDialog();
            break;
        case SCN_PASSWORD_CHILD_DIALOG:
            // The scene is not disabled here; that waits for the view's broadcast that the request
            // was made.
            if (msg.notifyId == ACT_PASSWORD_NOTIFY_SUBMIT && msg.data && view) {
                const auto* change = static_cast<const ActPasswordChange*>(msg.data);
                view->ChangePassword(change->current, change->next);
            }
            break;
        case SCN_PASSWORD_CHILD_ERROR:
            if (msg.notifyId == ERROR_NOTIFY_CLOSED || msg.notifyId == ERROR_NOTIFY_ACCEPTED)
                FrameEnable(ThisFrame(), true);
            break;
        case SCN_PASSWORD_CHILD_DONE:
            if (msg.notifyId == PASSWORD_NOTIFY_CLICKED)
                FrameEnable(ThisFrame(), true);
            break;
        default:
            break;
        }
    }

    void CloseDialog() const {
        if (const uint32_t dialog = GetChildFrame(SCN_PASSWORD_CHILD_DIALOG))
            FrameClose(dialog);
    }

    // The toggle is cleared along with the dialog; left checked, its next press would uncheck it
    // instead of opening a new dialog.
    void OnChanged() {
        if (const uint32_t toggle = GetChildFrame(SCN_PASSWORD_CHILD_TOGGLE))
            CtlBtnSetChecked(toggle, false);
        CloseDialog();
        CtlMessageBoxCreate(ThisFrame(), PASSWORD_DONE_STYLE, SCN_PASSWORD_CHILD_DONE, TextGetCoded(PASSWORD_TEXT_DONE),
                            TextGetCoded(PASSWORD_TEXT_DONE_BUTTON));
    }

    // Runs on each size message, when the dialog and other children may be absent, hence the
    // lookups. The dialog keeps its native size and is centred: 400 by 300 in a scene of 1280 by
    // 720 goes to (440, 210).
    void LayOut(float width, float height) {
        if (const uint32_t dialog = GetChildFrame(SCN_PASSWORD_CHILD_DIALOG)) {
            const Vec2 size = FrameGetNativeSize(dialog);
            FrameSetPosAndSize(dialog, {(width - size.x) / 2, (height - size.y) / 2}, size);
        }
        // The insets add up, so their order matters. The toggle is placed after the left inset
        // alone, centred over the full height; insetting the bottom first would shift it. The back
        // button then gets the rectangle inset at the left, bottom and right.
        FrameRect rect = {0, 0, width, height};
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, kPasswordInset);
        if (const uint32_t toggle = GetChildFrame(SCN_PASSWORD_CHILD_TOGGLE))
            FrameSetMargins(toggle, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT, &rect, nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &rect, kPasswordInset);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, kPasswordInset);
        if (const uint32_t back = GetChildFrame(SCN_PASSWORD_CHILD_BACK))
            FrameSetMargins(back, PASSWORD_BACK_PLACE, &rect, nullptr);
        // Takes the full scene size, not the inset rectangle, so that the buttons sit right in the
        // corner.
        ScnPlaceWindowButtons(GetChildFrame(SCN_PASSWORD_CHILD_WINDOW), width, height);
    }
};

void UiScnPasswordChangeProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CPasswordChangeScene>::FrameProc(hdr, param, out);
}
