// The login panel: account name, password, presence status, the remember
// boxes and the log-in button. It hands the sign-in to the view context
// and keeps no copy of the password: every copy it reads is wiped once the
// request is handed over, and so is the password field.

#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/Account/ActLoginLayout.h"
#include "Game/Ui/Widgets/Account/ActLoginSecret.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Main/LoginRecord.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"
#include "Game/View/ViewContext.h"

namespace {

// Builds a sign-in form out of child frames and turns its state into one of three requests to the
// view context: with a password, with a stored session or with a command-line token. OnCreate
// makes the children, fills them from the preferences and the view's record, and may sign in at
// once. After that the children's notifications arrive through OnChildNotify, which updates the
// preferences, the stored session and the log-in button, or ends in Submit. The class has no data
// members: the fields and preferences hold the state, and the methods read them afresh.
enum : uint32_t {
    LOGIN_BUTTON_STYLE = 560,
    LOGIN_CHECK_STYLE = 1072,
    LOGIN_EDIT_STYLE = 48,
    LOGIN_PASSWORD_STYLE = 0x80030,
    LOGIN_TEXT_STYLE = 48,
    LOGIN_STATUS_STYLE = 688,
    LOGIN_CHROMA_STYLE = FRAME_STYLE_NOTIFY,
    LOGIN_LABEL_FLAGS = 0x40,
    LOGIN_TEXT_BUTTON = 48735,
    LOGIN_TEXT_REMEMBER_NAME = 47766,
    LOGIN_TEXT_REMEMBER_LOGIN = 47280,
    LOGIN_TEXT_NAME = 48081,
    LOGIN_TEXT_PASSWORD = 47132,
    LOGIN_TEXT_STATUS = 116486,
    LOGIN_TEXT_REMEMBERED_HINT = 47820,
    LOGIN_TOKEN_KIND = 3,
    LOGIN_DIALOG_BACKGROUND = 19,
    LOGIN_NOTIFY_CLICKED = CTL_BTN_NOTIFY_CLICKED,
    LOGIN_NOTIFY_PROMPT_DONE = 5,
    LOGIN_NOTIFY_PROMPT_GONE = 2,
};

uint32_t LoginText(uint32_t parent, uint32_t childCode, uint32_t textId) {
    CtlTextRecord record{TextGetCoded(textId)};
    const uint32_t id = FrameCreate(parent, LOGIN_TEXT_STYLE, childCode, CtlEditLabelProc, &record);
    // The flags travel inside the pointer-sized parameter itself, whereas LoginEdit passes the
    // address of its number.
    FrameSendMsg(id, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(LOGIN_LABEL_FLAGS)), nullptr);
    return id;
}

// An edit that takes at most maxChars - 1 characters.
uint32_t LoginEdit(uint32_t parent, uint32_t childCode, uint32_t style, uint32_t maxChars) {
    const uint32_t id = FrameCreate(parent, style, childCode, CtlEditBoxProc, nullptr);
    FrameSendMsg(id, CTL_EDIT_MSG_SET_MAX_CHARS, &maxChars, nullptr);
    return id;
}

bool LoginHasCredential() {
    return !StrIsNullOrEmpty(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION));
}

// A stored session counts as remembered only while the player's preference asks for it too.
// OnCreate shows the hint, and Submit signs in with the session, under this same condition.
bool LoginRemembersCredential() {
    return PrefGetFlag(PREF_FLAG_PASSWORD) && LoginHasCredential();
}

void LoginSetHint(uint32_t editId, const char16_t* codedText) {
    CtlSendMsg82(editId, const_cast<char16_t*>(codedText));
}

void LoginFocus(uint32_t frameId) {
    if (frameId)
        FrameSetFocus(frameId);
}

// The name the field starts with: the command line's, else, while
// "remember account name" is ticked, the name remembered at the last
// sign-in (the record was filled at start-up, before the player signed in
// and out again), else the record's.
const char16_t* LoginStartName(const LoginRecord* record) {
    const char16_t* remembered = PrefGetString(PREF_STRING_EMAIL);
    // The command line's name is only tested here, not returned: when there is one, the function
    // falls through and relies on the record to carry it.
    if (StrIsNullOrEmpty(ParamGetString(PARAM_STRING_EMAIL)) && PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) &&
        !StrIsNullOrEmpty(remembered))
        return remembered;
    // Without a view there is no record; the empty literal lets OnCreate test name[0] without a
    // null check.
    return record ? record->email : u"";
}

}  // namespace

uint32_t PortalStatusFromSelection(uint32_t entry) {
    switch (entry) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
    // Entries 2 and 3 share a status, so the view cannot tell them apart in a sign-in.
    case 3:
        return 0;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'EPortalStatus'");
        return 0;
    }
}

namespace Ui {

class CAccountLogin final : public TFrame<CAccountLogin, IAccountLogin> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        GiveParentTheLoginLook();
        View::IContext* view = ViewContextGet();
        const LoginRecord* record = view ? view->GetLoginRecord() : nullptr;
        const char16_t* name = LoginStartName(record);
        // A password in the record outranks a remembered session: it fills the field in place of
        // the hint, and it signs in without the autologin flag.
        const bool recordPassword = record && record->password[0];

        LoginText(self, ACT_LOGIN_CHILD_NAME_LABEL, LOGIN_TEXT_NAME);
        CtlEditSetText(LoginEdit(self, ACT_LOGIN_CHILD_NAME, LOGIN_EDIT_STYLE, ACT_LOGIN_NAME_CHARS), name);
        LoginText(self, ACT_LOGIN_CHILD_PASSWORD_LABEL, LOGIN_TEXT_PASSWORD);
        const uint32_t password =
            LoginEdit(self, ACT_LOGIN_CHILD_PASSWORD, LOGIN_PASSWORD_STYLE, ACT_LOGIN_PASSWORD_CHARS);
        if (recordPassword)
            CtlEditSetText(password, record->password);
        else if (LoginRemembersCredential())
            LoginSetHint(password, TextGetCoded(LOGIN_TEXT_REMEMBERED_HINT));
        const bool hasPassword = recordPassword || LoginRemembersCredential();

        CtlBtnCreate(self, LOGIN_BUTTON_STYLE, ACT_LOGIN_CHILD_BUTTON, CtlDialogButtonProc,
                     TextGetCoded(LOGIN_TEXT_BUTTON));
        FrameCreate(self, LOGIN_CHROMA_STYLE, ACT_LOGIN_CHILD_CHROMA, ActChromaHashProc, nullptr);
        LoginText(self, ACT_LOGIN_CHILD_STATUS_LABEL, LOGIN_TEXT_STATUS);
        CreateStatusSelector();
        const uint32_t rememberName = CtlBtnCreate(self, LOGIN_CHECK_STYLE, ACT_LOGIN_CHILD_REMEMBER_NAME,
                                                   CtlDialogButtonProc, TextGetCoded(LOGIN_TEXT_REMEMBER_NAME));
        CtlBtnSetChecked(rememberName, PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) != 0);
        const uint32_t rememberLogin = CtlBtnCreate(self, LOGIN_CHECK_STYLE, ACT_LOGIN_CHILD_REMEMBER_LOGIN,
                                                    CtlDialogButtonProc, TextGetCoded(LOGIN_TEXT_REMEMBER_LOGIN));
        const bool namesRemembered = PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) != 0;
        // The same rule as ApplyCheckBoxRule keeps later: the sign-in can be remembered only
        // together with the name. While names are not remembered, this box starts disabled and is
        // not ticked from its preference.
        FrameEnable(rememberLogin, namesRemembered);
        if (namesRemembered)
            CtlBtnSetChecked(rememberLogin, PrefGetFlag(PREF_FLAG_PASSWORD) != 0);

        // The focus moves only when something is left to type. With a name but neither a record
        // password nor a remembered session, it lands in the password field.
        if (!name[0] || !hasPassword)
            ActLoginFocusNextField(self);
        FrameRegisterGamepadButton(self, ACT_LOGIN_GAMEPAD_SUBMIT, 0);
        // Comes after the children are made, because it reads both edits and enables the button.
        UpdateButton();

        // Signs in without a click. A record password is enough by itself; a remembered session
        // also needs the autologin flag, so by default the player sees the filled panel and
        // presses the button. Both cases need a name, and the return below keeps the token sign-in
        // from following as a second request.
        if (name[0] && (recordPassword || (LoginRemembersCredential() && ParamGetFlag(PARAM_FLAG_AUTOLOGIN)))) {
            Submit();
            // The record is the view's own; its password goes with the request.
            LoginRecordWipePassword(const_cast<LoginRecord*>(record));
            return;
        }
        // The token sign-in needs all three parameters; if one is empty, the panel just waits for
        // the player. It goes straight to the view and uses neither the fields nor the status
        // selector.
        if (view && !ParamIsStringEmpty(PARAM_STRING_USERID) && !ParamIsStringEmpty(PARAM_STRING_TOKEN) &&
            !ParamIsStringEmpty(PARAM_STRING_TOKENPASSWORD))
            view->LoginWithToken(ParamGetString(PARAM_STRING_USERID), ParamGetString(PARAM_STRING_TOKEN),
                                 ParamGetString(PARAM_STRING_TOKENPASSWORD), LOGIN_TOKEN_KIND);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg)
            OnChildNotify(msg->childCode, msg->notifyId);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_BUTTON>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePairMsg*>(param);
        if (!msg)
            return;
        if (msg->first == ACT_LOGIN_GAMEPAD_SUBMIT)
            Submit();
        else
            ASSERT_SWITCH_DEFAULT(msg.button);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (msg)
            ActLoginLayOut(ThisFrame(), msg->width, msg->height);
    }

    // The answer is an array of two: width first, then height. A request without one is ignored.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
        if (!msg || !msg->answer)
            return;
        const Vec2 size = ActLoginMeasure(ThisFrame());
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

private:
    // Changes the parent, not this frame, so the panel has to be created as the direct child of a
    // dialog.
    void GiveParentTheLoginLook() const {
        const uint32_t dialog = FrameGetParent(ThisFrame());
        CtlDialogSetBackground(dialog, LOGIN_DIALOG_BACKGROUND);
        CtlDialogSetBackgroundWipe(dialog, 0);
        CtlDialogSetBackgroundMask(dialog, 0);
        CtlDialogSetBackgroundMask2(dialog, 0);
        CtlDialogSetBorder(dialog, 0);
    }

    // Unbound: it needs no portal, and its picks only wait for the sign-in.
    void CreateStatusSelector() const {
        const uint32_t selector = FrameCreate(ThisFrame(), LOGIN_STATUS_STYLE, ACT_LOGIN_CHILD_STATUS,
                                              Ui::Contacts::CStatusSelect::FrameProc, nullptr);
        // The starting entry is 2, which PortalStatusFromSelection turns into status 0.
        // SelectedStatusEntry falls back on the same entry, so a missing selector signs in with
        // the same status as an untouched one.
        CtlInstanceFromFrame<Ui::Contacts::IStatusSelect>(selector)->SelectEntry(ACT_LOGIN_STATUS_ENTRY_FIRST);
    }
    uint32_t SelectedStatusEntry() const {
        const uint32_t selector = GetChildFrame(ACT_LOGIN_CHILD_STATUS);
        return selector ? CtlInstanceFromFrame<Ui::Contacts::IStatusSelect>(selector)->GetSelectedEntry()
                        : uint32_t(ACT_LOGIN_STATUS_ENTRY_FIRST);
    }

    void OnChildNotify(uint32_t childCode, uint32_t notifyId) {
        switch (childCode) {
        case ACT_LOGIN_CHILD_BUTTON:
            if (notifyId == LOGIN_NOTIFY_CLICKED)
                Submit();
            break;
        case ACT_LOGIN_CHILD_REMEMBER_NAME:
            if (notifyId != LOGIN_NOTIFY_CLICKED)
                break;
            // Only the name's preference is written here; the one for the sign-in follows in
            // ApplyCheckBoxRule. That call comes before UpdateButton because it may forget the
            // session that kept the button enabled.
            PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, CtlBtnIsChecked(GetChildFrame(ACT_LOGIN_CHILD_REMEMBER_NAME)));
            ApplyCheckBoxRule();
            UpdateButton();
            break;
        case ACT_LOGIN_CHILD_REMEMBER_LOGIN:
            if (notifyId != LOGIN_NOTIFY_CLICKED)
                break;
            ApplyCheckBoxRule();
            UpdateButton();
            break;
        case ACT_LOGIN_CHILD_NAME:
            OnEditNotify(notifyId, ACT_LOGIN_CHILD_PASSWORD);
            break;
        case ACT_LOGIN_CHILD_PASSWORD:
            // Runs before OnEditNotify so that UpdateButton no longer counts a session that this
            // change has just dropped. If the player types a character and deletes it again, the
            // button goes by the name and the empty field alone.
            if (notifyId == CTL_EDIT_NOTIFY_CHANGED)
                OnPasswordChanged();
            OnEditNotify(notifyId, ACT_LOGIN_CHILD_NAME);
            break;
        case ACT_LOGIN_CHILD_PROMPT:
            // Both notifications enable the panel again, but only this one leaves the prompt's
            // frame for the panel to destroy.
            if (notifyId == LOGIN_NOTIFY_PROMPT_DONE)
                FrameDestroy(GetChildFrame(ACT_LOGIN_CHILD_PROMPT));
            if (notifyId == LOGIN_NOTIFY_PROMPT_DONE || notifyId == LOGIN_NOTIFY_PROMPT_GONE)
                FrameEnable(ThisFrame(), true);
            break;
        default:
            break;
        }
    }

    // Both edits: a change updates the button, Enter presses it, Tab
    // moves to the other edit.
    void OnEditNotify(uint32_t notifyId, uint32_t otherEdit) {
        switch (notifyId) {
        case CTL_EDIT_NOTIFY_CHANGED:
            UpdateButton();
            break;
        case CTL_EDIT_NOTIFY_ENTER:
            // Enter goes through the button, whose click notification then leads to Submit, rather
            // than calling Submit itself.
            CtlBtnClick(GetChildFrame(ACT_LOGIN_CHILD_BUTTON));
            break;
        case CTL_EDIT_NOTIFY_NEXT_FIELD:
            LoginFocus(GetChildFrame(otherEdit));
            break;
        default:
            break;
        }
    }

    // Typing a password forgets a remembered credential at once.
    void OnPasswordChanged() {
        const uint32_t password = GetChildFrame(ACT_LOGIN_CHILD_PASSWORD);
        // The check spares a preference write at each further keystroke. The remember box and its
        // preference stay as they are; only the stored session and the hint go.
        if (LoginHasCredential())
            ForgetCredential();
        const CActSecretText text(password);
        ShowColors(text.Get());
    }

    void ShowColors(const char16_t* text) const {
        // The strip is created after the password field, so a change may be reported while there
        // is no strip yet.
        if (const uint32_t strip = GetChildFrame(ACT_LOGIN_CHILD_CHROMA))
            CtlInstanceFromFrame<IChromaHash>(strip)->SetText(text);
    }

    // The hint and the stored session go together, so the field does not go on promising a
    // credential that is gone.
    void ForgetCredential() const {
        LoginSetHint(GetChildFrame(ACT_LOGIN_CHILD_PASSWORD), u"");
        PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");
    }

    // Makes the second box follow the first, then saves the result. If both are ticked and the
    // name box is cleared, the sign-in box is cleared and disabled, its preference becomes false
    // and the stored session is forgotten. The second box has to be read after it may have been
    // cleared, or the old tick would be saved.
    void ApplyCheckBoxRule() const {
        const uint32_t rememberName = GetChildFrame(ACT_LOGIN_CHILD_REMEMBER_NAME);
        const uint32_t rememberLogin = GetChildFrame(ACT_LOGIN_CHILD_REMEMBER_LOGIN);
        const bool names = CtlBtnIsChecked(rememberName);
        if (!names)
            CtlBtnSetChecked(rememberLogin, false);
        FrameEnable(rememberLogin, names);
        const bool logins = CtlBtnIsChecked(rememberLogin);
        PrefSetFlag(PREF_FLAG_PASSWORD, logins);
        if (!logins)
            ForgetCredential();
    }

    void UpdateButton() const {
        TFArray<char16_t> name;
        CtlEditGetTextArray(GetChildFrame(ACT_LOGIN_CHILD_NAME), &name);
        // Asks the field for a number that is zero when it is empty, so no copy of the password is
        // made just to set the button.
        const uint32_t passwordChars = CtlGetMsg76(GetChildFrame(ACT_LOGIN_CHILD_PASSWORD));
        // The count includes the terminator: a one-letter name gives 2, an empty one at most 1.
        // Testing the count first also keeps name[0] from being read in an empty array.
        const bool named = name.Count() > 1 && name[0];
        // A name with a backslash needs no password here. Any other name needs a typed password or
        // a stored session: "ann" with an empty field and no session leaves the button disabled.
        FrameEnable(GetChildFrame(ACT_LOGIN_CHILD_BUTTON),
                    named && (StrChr(name.Ptr(), u'\\') || passwordChars || LoginHasCredential()));
    }

    // Hands the sign-in to the view, then wipes the password field and
    // every copy of it.
    void Submit() {
        AuPlayUiSound(ACT_LOGIN_SOUND_SUBMIT);
        TFArray<char16_t> name;
        CtlEditGetTextArray(GetChildFrame(ACT_LOGIN_CHILD_NAME), &name);
        // Gives an empty array its terminator, so that name.Ptr() is a valid string for the
        // preference and the view.
        if (!name.Count())
            name.Add(0);
        const uint32_t passwordEdit = GetChildFrame(ACT_LOGIN_CHILD_PASSWORD);
        {
            // The block ends this copy's life before the field itself is cleared below. The
            // pointer from password.Get() must not be kept beyond it.
            const CActSecretText password(passwordEdit);
            // With the name box unticked this overwrites the name of an earlier sign-in, so
            // LoginStartName will not offer it again.
            PrefSetString(PREF_STRING_EMAIL, PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) ? name.Ptr() : u"");
            const uint32_t status = PortalStatusFromSelection(SelectedStatusEntry());
            if (View::IContext* view = ViewContextGet()) {
                // A typed password wins over a remembered session; the session is used only when
                // the field is empty.
                if (password.IsEmpty() && LoginRemembersCredential())
                    view->LoginWithSession(name.Ptr(), uint32_t(PrefGetValue(PREF_VALUE_PASSWORD_HASH_VERSION)),
                                           PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION), status);
                else
                    view->Login(name.Ptr(), password.Get(), status);
            }
        }
        // The view has been called since the id was taken, so the frame is checked before it is
        // touched. A sign-in by session leaves the field empty, and then there is nothing to clear
        // and the hint stays.
        if (FrameIsValid(passwordEdit) && CtlGetMsg76(passwordEdit)) {
            CtlEditSetText(passwordEdit, u"");
            ShowColors(u"");
            UpdateButton();
        }
    }
};

}  // namespace Ui

void ActLoginFocusNextField(uint32_t panelId) {
    const uint32_t name = FrameGetChild(panelId, ACT_LOGIN_CHILD_NAME);
    if (!name)
        return;
    // With the name "ann" filled in, the number is not zero and the password field gets the focus;
    // with an empty name the name field does.
    LoginFocus(CtlGetMsg76(name) ? FrameGetChild(panelId, ACT_LOGIN_CHILD_PASSWORD) : name);
}

void ActLoginProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CAccountLogin::FrameProc(hdr, param, out);
}
