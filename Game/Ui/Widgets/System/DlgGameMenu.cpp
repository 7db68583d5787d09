// The game menu and the login menu.

#include "Game/Ui/Widgets/System/DlgGameMenu.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Event/Evt.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Options/OptionsDialog.h"
#include "Game/Ui/Widgets/System/DlgAccessButton.h"
#include "Game/View/ViewContext.h"
#include "Services/Url/Url.h"

#include <algorithm>

namespace {

// The children a stack may hold: the buttons lie below the message box.
constexpr uint32_t GAME_MENU_STACK_CODES = GAME_MENU_CHILD_LOG_OUT_QUESTION;

// The stay-open style leaves the log-out question standing after it is answered, so OnQuestion has
// to destroy it.
enum : uint32_t {
    GAME_MENU_BACKGROUND = 7,
    GAME_MENU_WIPE = 0,
    GAME_MENU_MASK = 5,
    GAME_MENU_BORDER = 0,
    GAME_MENU_TEXT_LOG_OUT_QUESTION = 48807,
    GAME_MENU_TEXT_YES = 47921,
    GAME_MENU_TEXT_NO = 49370,
    GAME_MENU_QUESTION_STYLE = CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1,
};

struct SMenuButton {
    uint32_t childCode;
    uint32_t textId;
    uint32_t icon;
};
// The order of the rows sets only the order of creation; the place on screen follows the child
// code, because MenuForEachButton walks the codes. A new button needs a code below
// GAME_MENU_STACK_CODES, a case in OnPressed and, unless it suits all scenes, one in Shows.
constexpr SMenuButton GAME_MENU_BUTTONS[] = {
    {GAME_MENU_CHILD_WEB, 176286, ACCESS_ICON_WEB},         {GAME_MENU_CHILD_RESUME, 47458, ACCESS_ICON_RESUME},
    {GAME_MENU_CHILD_OPTIONS, 47707, ACCESS_ICON_OPTIONS},  {GAME_MENU_CHILD_DEMO_END, 46391, ACCESS_ICON_DEMO_END},
    {GAME_MENU_CHILD_LOG_OUT, 47734, ACCESS_ICON_LOG_OUT},  {GAME_MENU_CHILD_QUIT, 48641, ACCESS_ICON_QUIT},
};
constexpr SMenuButton LOGIN_MENU_START = {LOGIN_MENU_CHILD_START, 46400, ACCESS_ICON_START};

// The dialog frame around a menu page: its look.
void MenuSetLook(uint32_t page) {
    // The page is a child of the dialog frame, and the look belongs to that parent.
    const uint32_t dialog = FrameGetParent(page);
    CtlDialogSetBackground(dialog, GAME_MENU_BACKGROUND);
    CtlDialogSetBackgroundWipe(dialog, GAME_MENU_WIPE);
    CtlDialogSetBackgroundMask(dialog, GAME_MENU_MASK);
    CtlDialogSetBackgroundMask2(dialog, GAME_MENU_MASK);
}

void MenuCreateButton(uint32_t page, const SMenuButton& button) {
    AccessButtonCreate(page, 0, button.childCode, TextGetCoded(button.textId), button.icon);
}

// The buttons in child-code order, top to bottom, each the menu's width.
template <class F>
void MenuForEachButton(uint32_t page, F&& each) {
    // Walks codes 0 to 8. A code without a child, such as 4, gives 0 and is skipped, so a button
    // that is not shown leaves no hole; the class test keeps other kinds of children out of the
    // stack.
    for (uint32_t code = 0; code < GAME_MENU_STACK_CODES; ++code) {
        const uint32_t button = FrameGetChild(page, code);
        if (button && FrameHasClass(button, AccessButtonProc))
            each(button);
    }
}

void MenuLayout(uint32_t page, const FrameSizedMsg& sized) {
    // Heights count up from the bottom, so the walk starts at the page's height and goes down. Two
    // buttons 32 high on a page of about 65.84 land at y 33.84 and 0, with the gap of about 1.84
    // between them.
    float top = sized.height;
    MenuForEachButton(page, [&top](uint32_t button) {
        const float height = FrameGetNativeSize(button).y;
        FrameSetPosAndSize(button, {0, top - height}, {GAME_MENU_WIDTH, height});
        top -= height + GAME_MENU_GAP;
    });
}

void MenuMeasure(uint32_t page, FrameNativeSizeMsg* msg) {
    float height = 0;
    uint32_t buttons = 0;
    MenuForEachButton(page, [&](uint32_t button) {
        height += FrameGetNativeSize(button).y;
        ++buttons;
    });
    msg->answer[0] = GAME_MENU_WIDTH;
    // Five buttons 32 high need 160 plus four gaps, about 167.35. The max keeps an empty menu at
    // zero gaps, where 0u - 1 would wrap to a huge unsigned number.
    msg->answer[1] = height + GAME_MENU_GAP * float(std::max(buttons, 1u) - 1);
}

// Demonstration builds: a demonstration that is not the press's.
bool MenuIsPlainDemo() {
    // The press flag cancels the demonstration flag here, so a press demonstration gets the same
    // menus as a run with neither flag.
    return ParamGetFlag(PARAM_FLAG_DEMO) && !ParamGetFlag(PARAM_FLAG_PRESSDEMO);
}

// The scenes of a signed-in account.
bool MenuIsInGame() {
    const uint32_t kind = ViewGetSceneKind();
    return kind == VIEW_GAMEPLAY || kind == VIEW_CHAR_SELECT || kind == VIEW_CHAR_CREATE;
}

bool MenuIsPressed(const FrameNotifyMsg& msg) {
    return msg.notifyId == ACCESS_BUTTON_NOTIFY_PRESSED && msg.childCode < GAME_MENU_STACK_CODES;
}

}  // namespace

namespace Ui {

// What both menus do: stack their buttons.
class CMenuStack {
public:
    // The frame comes from the message header, so this base needs nothing from the instance class
    // it is mixed into. Both menus name these overloads in a using declaration, since their own
    // OnMsg would otherwise hide them.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void*) {
        MenuLayout(hdr.frameId, *static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        MenuMeasure(hdr.frameId, static_cast<FrameNativeSizeMsg*>(param));
    }
};

// The buttons are chosen once, at creation; a change of scene while the menu is open does not add
// or remove any.
class CGameMenuDialog final : public TCtlInstance<CGameMenuDialog>, public CDialogBase, public CMenuStack {
public:
    using CMenuStack::OnMsg;
    CGameMenuDialog() : CDialogBase(GAME_MENU_DIALOG_ID) {}

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        MenuSetLook(self);
        CtlDialogSetBorder(FrameGetParent(self), GAME_MENU_BORDER);
        FrameRegisterKey(self, GAME_MENU_KEY_CLOSE, FRAME_KEY_ANY_MODIFIERS);
        const bool full = !MenuIsPlainDemo(), inGame = MenuIsInGame();
        for (const SMenuButton& button : GAME_MENU_BUTTONS) {
            // Creating a child can run other handlers, so the page is checked before each button;
            // once it is gone, no more are made.
            if (Shows(button.childCode, full, inGame) && FrameIsValid(self))
                MenuCreateButton(self, button);
        }
        // Disabled rather than left out, so the button keeps its place in the stack while the
        // options have no pages.
        if (const uint32_t options = GetChildFrame(GAME_MENU_CHILD_OPTIONS))
            FrameEnable(options, OptionsDialogHasPages());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameKeyMsg*>(param)->key == GAME_MENU_KEY_CLOSE)
            Close();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto& msg = *static_cast<const FrameNotifyMsg*>(param);
        // Tested first, because the question's code 9 lies outside the range MenuIsPressed accepts
        // and its answers would be dropped there.
        if (msg.childCode == GAME_MENU_CHILD_LOG_OUT_QUESTION)
            OnQuestion(msg);
        else if (MenuIsPressed(msg))
            OnPressed(msg.childCode);
    }

private:
    // full: not a plain demonstration; inGame: an account's scene.
    static bool Shows(uint32_t childCode, bool full, bool inGame) {
        // A plain demonstration in gameplay (full false, inGame true) gets web, resume, options
        // and demo end; the login scene without a demonstration gets resume, options and quit.
        switch (childCode) {
        case GAME_MENU_CHILD_WEB: return inGame;
        case GAME_MENU_CHILD_DEMO_END: return !full;
        case GAME_MENU_CHILD_LOG_OUT: return full && inGame;
        case GAME_MENU_CHILD_QUIT: return full;
        default: return true;
        }
    }
    void OnPressed(uint32_t childCode) {
        switch (childCode) {
        case GAME_MENU_CHILD_WEB: UrlOpen(URL_ID_SUPPORT_GAME_HOME); break;
        case GAME_MENU_CHILD_RESUME: Close(); break;
        case GAME_MENU_CHILD_OPTIONS:
            // The options open first and Close comes last, since it ends the dialog that holds
            // this page.
            UiDialogMgr()->OpenOptions();
            Close();
            break;
        case GAME_MENU_CHILD_DEMO_END: UiDialogMgr()->OpenDialog8(); break;
        case GAME_MENU_CHILD_LOG_OUT:
            // A second press while the question stands must not create another child under the
            // same code.
            if (!GetChildFrame(GAME_MENU_CHILD_LOG_OUT_QUESTION))
                CtlMessageBoxCreate2Btn(ThisFrame(), GAME_MENU_QUESTION_STYLE, GAME_MENU_CHILD_LOG_OUT_QUESTION,
                                        TextGetCoded(GAME_MENU_TEXT_LOG_OUT_QUESTION), TextGetCoded(GAME_MENU_TEXT_YES),
                                        TextGetCoded(GAME_MENU_TEXT_NO));
            break;
        case GAME_MENU_CHILD_QUIT:
            EvtQuit();
            Close();
            break;
        default: break;
        }
    }
    void OnQuestion(const FrameNotifyMsg& msg) {
        if (msg.notifyId != CTL_MESSAGE_BOX_NOTIFY_ACCEPT && msg.notifyId != CTL_MESSAGE_BOX_NOTIFY_CANCEL)
            return;
        // Either answer removes the box; on a yes the logout follows last, as it leaves the scene
        // the menu was opened in.
        FrameDestroy(msg.childId);
        if (msg.notifyId == CTL_MESSAGE_BOX_NOTIFY_ACCEPT)
            ViewLogout();
    }
    void Close() const { FrameClose(FrameGetParent(ThisFrame())); }
};

class CLoginMenuDialog final : public TCtlInstance<CLoginMenuDialog>, public CDialogBase, public CMenuStack {
public:
    using CMenuStack::OnMsg;
    CLoginMenuDialog() : CDialogBase(LOGIN_MENU_DIALOG_ID) {}

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        MenuSetLook(self);
        MenuCreateButton(self, LOGIN_MENU_START);
        // No button is made when no demonstration language is named, so code 2 may be missing even
        // outside a plain demonstration.
        if (FrameIsValid(self) && !MenuIsPlainDemo())
            AccessButtonCreateDemoLanguage(self, LOGIN_MENU_CHILD_LANGUAGE, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto& msg = *static_cast<const FrameNotifyMsg*>(param);
        if (!MenuIsPressed(msg))
            return;
        // A press on start leaves the menu open; the notification goes up through the dialog
        // frame, and what follows is for its owner to decide.
        if (msg.childCode == LOGIN_MENU_CHILD_START)
            NotifyParent(LOGIN_MENU_NOTIFY_START, 0, nullptr);
        else if (msg.childCode == LOGIN_MENU_CHILD_LANGUAGE)
            LanguageToggleDemo();
    }
};

}  // namespace Ui

void GameMenuDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CGameMenuDialog>::FrameProc(hdr, param, out);
}

void LoginMenuDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CLoginMenuDialog>::FrameProc(hdr, param, out);
}
