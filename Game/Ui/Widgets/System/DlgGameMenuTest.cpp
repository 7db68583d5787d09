// The access button, the demo language, the game menu, the login menu and
// the network wait box.

#include "Game/Ui/Widgets/System/DlgAccessButton.h"
#include "Game/Ui/Widgets/System/DlgGameMenu.h"
#include "Game/Ui/Widgets/System/DlgNetCancel.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameSystemTestUtil.h"
#include "Game/Language/Language.h"
#include "Engine/Cinema/CinContextTestUtil.h"
#include "Tests/TestAudioContext.h"
#include "Game/Mission/MissionTestUtil.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/UiContext.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The codes of a page's children, in child-code order.
std::vector<uint32_t> MenuChildren(uint32_t page) {
    std::vector<uint32_t> codes;
    // Sixteen codes cover both menus, whose highest child code is 9, the log-out question; a
    // question left open would therefore show up in the list.
    for (uint32_t code = 0; code < 16; ++code) {
        if (FrameGetChild(page, code))
            codes.push_back(code);
    }
    return codes;
}

// The helpers build widgets under m_parent and let time advance once, so that sizes and positions
// are settled before a test reads them or moves the mouse.
class SystemWidgetsTest : public CUiRootTestBase {
protected:
    void TearDown() override {
        // The demo language is remembered between reads, so it is dropped here to keep one test's
        // command line from reaching the next.
        UiForgetDemoLanguage();
        CUiRootTestBase::TearDown();
    }
    // A button of the test label and icon, laid out at (100, 100).
    uint32_t Button() {
        const uint32_t id = AccessButtonCreate(m_parent, 0, 1, TextGetCoded(12), ACCESS_ICON_QUIT);
        // The size of zero leaves the button at its native size: the tests hover it at (120, 116),
        // which is inside.
        FrameSetPosAndSize(id, {100, 100}, {0, 0});
        Advance();
        return id;
    }
    // A menu as its dialog frame holds it, laid out; its page.
    uint32_t Menu(FFrameProc page, uint32_t childCode = 3) {
        // The page has to sit in a real dialog frame, because the menus set the look of their
        // parent and close it. A test that builds several menus destroys this dialog, the page's
        // parent, between them.
        const uint32_t dialog = CtlDialogCreate(m_parent, FRAME_STYLE_POPUP, childCode, 0, page, nullptr);
        FrameSetPosAndSize(dialog, {100, 100}, {0, 0});
        Advance();
        return CtlDialogGetPage(dialog);
    }
    void DemoLanguage(const char* name) {
        // The order matters: forgetting comes after the new arguments are set, so that the next
        // read takes the name from them.
        SetArgs({"kx2", "-demoLang", name});
        UiForgetDemoLanguage();
    }
};

}  // namespace

TEST_F(SystemWidgetsTest, AnAccessButtonNotifiesOnAReleaseWhileHovered) {
    const uint32_t button = Button();
    EXPECT_EQ(FrameGetNativeSize(button).x, ACCESS_BUTTON_WIDTH);
    EXPECT_EQ(FrameGetNativeSize(button).y, ACCESS_BUTTON_HEIGHT);
    // The inside point is 20 right of the button's left edge and 16 along its height of 32; the
    // outside point is far from it on both axes.
    const Vec2 inside = {120, 116}, outside = {600, 400};
    Move(inside);
    EXPECT_EQ(AccessButtonGetState(button), uint32_t(ACCESS_BUTTON_STATE_HOVERED));
    Down(0, inside, 1);
    EXPECT_EQ(AccessButtonGetState(button), uint32_t(ACCESS_BUTTON_STATE_HOVERED | ACCESS_BUTTON_STATE_PRESSED));
    Up(0, inside, 0);
    EXPECT_EQ(AccessButtonGetState(button), uint32_t(ACCESS_BUTTON_STATE_HOVERED));
    // Reading the notices also empties the list. Without this read, the check after the drag would
    // still find the first press.
    EXPECT_EQ(Notices(), (CtlDialogTestNotices{{ACCESS_BUTTON_NOTIFY_PRESSED, 0}}));

    // Pressed, then dragged off and released outside: no notification.
    Down(0, inside, 1);
    Move(outside, 1);
    Up(0, outside, 0);
    EXPECT_EQ(AccessButtonGetState(button), 0u);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(SystemWidgetsTest, ADisabledAccessButtonExplainsItselfWhenHovered) {
    const uint32_t button = Button();
    // The tool-tip is looked for as child 0 of the button itself, so its presence there is the
    // whole test of whether one is shown.
    FrameEnable(button, false);
    Move({120, 116});
    EXPECT_NE(FrameGetChild(button, 0), 0u) << "the tool-tip";
    Move({600, 400});
    FrameEnable(button, true);
    // The second button takes code 2 and stands at x 400, apart from the first, so hovering it
    // tests an enabled button that has never been disabled.
    const uint32_t enabled = AccessButtonCreate(m_parent, 0, 2, TextGetCoded(12), 0);
    FrameSetPosAndSize(enabled, {400, 100}, {0, 0});
    Advance();
    Move({420, 116});
    EXPECT_EQ(FrameGetChild(enabled, 0), 0u);
}

// "demoLang", without regard to case but for "korean", names the button's
// label; no demo language, no button.
TEST_F(SystemWidgetsTest, TheDemoLanguageButtonNamesTheDemoLanguage) {
    struct Case {
        const char* name;
        int32_t language;
    };
    // Language 0 is English and also the answer when no demo language applies, so asking for
    // "english" gives no button either.
    const Case cases[] = {{"german", 3}, {"FRENCH", 2}, {"korean", 1}, {"english", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoLanguage(c.name);
        EXPECT_EQ(UiGetDemoLanguage(), c.language);
        const uint32_t button = AccessButtonCreateDemoLanguage(m_parent, 4, 0);
        EXPECT_EQ(button != 0, c.language != 0);
        // Code 4 is used again by the next case, so the button must go first.
        if (button)
            FrameDestroy(button);
    }
}

// Both slots to the demo language, then back to the locale's (English
// for the C locale).
TEST_F(SystemWidgetsTest, TheDemoLanguageToggles) {
    // LC_ALL and LC_MESSAGES outrank LANG under POSIX rules. All three are overridden, so that the
    // locale of the machine running the test cannot decide what the second toggle returns to.
    CTestEnvVar all{"LC_ALL", nullptr}, messages{"LC_MESSAGES", nullptr}, lang{"LANG", "C"};
    CTestFrameSystem frame;
    CMissionTestClients mission;
    CTestAudioContext audio;
    CCinTestContext cinema;
    // The language code is handed a pointer to this local struct, so the modules are reset to null
    // at the end of the test, before the struct and the four objects it points to go away.
    const Language::CModules modules{&frame, &mission, &audio, &cinema};
    LanguageSetModules(&modules);
    // Both slots are saved here and put back while the modules are still set, so that later tests
    // find the languages as they were.
    const uint32_t text = LanguageGet(LANGUAGE_USE_TEXT), voice = LanguageGet(LANGUAGE_USE_AUDIO);
    DemoLanguage("german");
    LanguageToggleDemo();
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), 3u);
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_AUDIO), 3u);
    LanguageToggleDemo();
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_TEXT), 0u);
    EXPECT_EQ(LanguageGet(LANGUAGE_USE_AUDIO), 0u);
    LanguageSet(text, LANGUAGE_USE_TEXT);
    LanguageSet(voice, LANGUAGE_USE_AUDIO);
    LanguageSetModules(nullptr);
}

// The buttons by scene and demonstration flags; a plain demonstration
// never shows the demo language button.
TEST_F(SystemWidgetsTest, TheGameMenuShowsItsButtonsByScene) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        uint32_t scene;
        std::vector<uint32_t> children;
    };
    // The lists hold child codes. With the demonstration flag alone, gameplay loses log out (5)
    // and quit (6) and gains demo end (3); at login, web (0) is gone as well. Adding the press
    // flag brings the full gameplay list back.
    const Case cases[] = {
        {"gameplay", {"kx2"}, VIEW_GAMEPLAY, {0, 1, 2, 5, 6}},
        {"character select", {"kx2"}, VIEW_CHAR_SELECT, {0, 1, 2, 5, 6}},
        {"character create", {"kx2"}, VIEW_CHAR_CREATE, {0, 1, 2, 5, 6}},
        {"login", {"kx2"}, VIEW_LOGIN, {1, 2, 6}},
        {"demo in gameplay", {"kx2", "-demo", "-demoLang", "german"}, VIEW_GAMEPLAY, {0, 1, 2, 3}},
        {"demo at login", {"kx2", "-demo"}, VIEW_LOGIN, {1, 2, 3}},
        {"press demo", {"kx2", "-demo", "-pressdemo"}, VIEW_GAMEPLAY, {0, 1, 2, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetArgs(c.args);
        UiForgetDemoLanguage();
        SetScene(c.scene);
        const uint32_t page = Menu(GameMenuDialogProc);
        EXPECT_EQ(MenuChildren(page), c.children);
        // The options entry waits for the options dialog's pages.
        for (const uint32_t code : c.children)
            EXPECT_EQ(FrameIsEnabled(FrameGetChild(page, code)), code != GAME_MENU_CHILD_OPTIONS) << code;
        EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(GAME_MENU_DIALOG_ID));
        // Stacked from the top, each 175 wide.
        const uint32_t first = FrameGetChild(page, c.children[0]);
        // y1 is the upper edge, so equal values mean that the first button touches the top of the
        // page.
        EXPECT_EQ(FrameGetRect(first).y1, FrameGetRect(page).y1);
        EXPECT_EQ(FrameGetSize(first).x, GAME_MENU_WIDTH);
        const float buttons = float(c.children.size());
        // Five buttons give 160 plus four gaps, about 167.35; the three at login give 96 plus two
        // gaps, about 99.67.
        EXPECT_FLOAT_EQ(FrameGetNativeSize(page).y, 32 * buttons + GAME_MENU_GAP * (buttons - 1));
        EXPECT_EQ(FrameGetNativeSize(page).x, GAME_MENU_WIDTH);
        // Destroying the dialog frees its child code for the next case, and the dialog manager
        // must stop counting the menu as open at once, without time passing.
        FrameDestroy(FrameGetParent(page));
        EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(GAME_MENU_DIALOG_ID));
    }
}

// The log-out question stays open until answered: yes logs out, no only
// ends the question.
TEST_F(SystemWidgetsTest, TheGameMenuAsksBeforeLoggingOut) {
    // The menu offers log out only in an account's scene, and this one also differs from the login
    // scene that a yes leads to.
    SetScene(VIEW_CHAR_SELECT);
    const uint32_t page = Menu(GameMenuDialogProc);
    // Cancel goes first because it leaves the scene alone, so the same page can ask again; accept
    // ends in the login scene.
    for (const uint32_t answer : {CTL_MESSAGE_BOX_CHILD_CANCEL, CTL_MESSAGE_BOX_CHILD_ACCEPT}) {
        // The notification is sent in the button's name, without the mouse, so only the menu's
        // answer to it is under test.
        FrameNotify(FrameGetChild(page, GAME_MENU_CHILD_LOG_OUT), ACCESS_BUTTON_NOTIFY_PRESSED, 0, nullptr);
        const uint32_t question = FrameGetChild(page, GAME_MENU_CHILD_LOG_OUT_QUESTION);
        ASSERT_NE(question, 0u);
        EXPECT_TRUE(FrameTestStyles(CtlDialogGetPage(question), CTL_MESSAGE_BOX_STYLE_STAY_OPEN));
        // The answer is clicked inside the box's own page; the box then notifies the menu, which
        // destroys it. That is why the question is no longer valid right after the click.
        CtlBtnClick(FrameGetChild(CtlDialogGetPage(question), answer));
        EXPECT_FALSE(FrameIsValid(question)) << answer;
        EXPECT_EQ(ViewGetSceneKind(), answer == CTL_MESSAGE_BOX_CHILD_ACCEPT ? uint32_t(VIEW_LOGIN) : VIEW_CHAR_SELECT)
            << answer;
    }
}

// Resume, the options and quit close the menu; so does the close control.
TEST_F(SystemWidgetsTest, TheGameMenuClosesOnItsButtonsAndItsKey) {
    struct Case {
        const char* name;
        std::function<void(uint32_t page)> act;
        bool quits;
    };
    const Case cases[] = {
        {"resume",
         [](uint32_t page) {
             FrameNotify(FrameGetChild(page, GAME_MENU_CHILD_RESUME), ACCESS_BUTTON_NOTIFY_PRESSED, 0, nullptr);
         },
         false},
        {"options",
         [](uint32_t page) {
             // The options button is disabled while there are no options pages, so a mouse click
             // would not do; the notification sent directly still reaches the menu.
             FrameNotify(FrameGetChild(page, GAME_MENU_CHILD_OPTIONS), ACCESS_BUTTON_NOTIFY_PRESSED, 0, nullptr);
         },
         false},
        {"quit",
         [](uint32_t page) {
             FrameNotify(FrameGetChild(page, GAME_MENU_CHILD_QUIT), ACCESS_BUTTON_NOTIFY_PRESSED, 0, nullptr);
         },
         true},
        {"close control", [](uint32_t) { PressCode(GAME_MENU_KEY_CLOSE); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScene(VIEW_GAMEPLAY);
        const uint32_t page = Menu(GameMenuDialogProc);
        // The dialog's id is taken before the action, since the page may no longer have a parent
        // to ask afterwards.
        const uint32_t dialog = FrameGetParent(page);
        c.act(page);
        // The dialog gets two seconds to finish closing before its frame is checked.
        AdvanceBy(2);
        EXPECT_FALSE(FrameIsValid(dialog));
        EXPECT_EQ(EvtIsQuitRequested(), c.quits);
        // The request would otherwise outlast the quit case, and the close control after it
        // expects none.
        EvtQuitReset();
    }
}

// Its start button tells the login scene; the demo language button shows
// outside a plain demonstration only.
TEST_F(SystemWidgetsTest, TheLoginMenuStartsTheDemonstration) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        std::vector<uint32_t> children;
    };
    // Each row names a demo language except the first, so the missing button in the plain
    // demonstration comes from the flags and not from a missing language.
    const Case cases[] = {
        {"no demo language", {"kx2", "-demo"}, {LOGIN_MENU_CHILD_START}},
        {"plain demo", {"kx2", "-demo", "-demoLang", "french"}, {LOGIN_MENU_CHILD_START}},
        {"press demo", {"kx2", "-demo", "-pressdemo", "-demoLang", "french"},
         {LOGIN_MENU_CHILD_START, LOGIN_MENU_CHILD_LANGUAGE}},
        {"no demo", {"kx2", "-demoLang", "french"}, {LOGIN_MENU_CHILD_START, LOGIN_MENU_CHILD_LANGUAGE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetArgs(c.args);
        UiForgetDemoLanguage();
        const uint32_t page = Menu(LoginMenuDialogProc, 5);
        EXPECT_EQ(MenuChildren(page), c.children);
        EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(LOGIN_MENU_DIALOG_ID));
        // Drops whatever was notified while the menu was built, so that the comparison after the
        // click sees the click's notice alone.
        Notices();
        const FrameRect start = FrameGetRect(FrameGetChild(page, LOGIN_MENU_CHILD_START));
        // A real click at the button's centre tests the whole path: mouse, access button, menu
        // page, dialog frame and owner.
        Click({(start.x0 + start.x1) / 2, (start.y0 + start.y1) / 2});
        EXPECT_EQ(Notices(), (CtlDialogTestNotices{{LOGIN_MENU_NOTIFY_START, 0}}));
        // The owner sees the dialog frame as the sender, not the page inside it.
        EXPECT_EQ(s_ctlTextTestChild, FrameGetParent(page));
        FrameDestroy(FrameGetParent(page));
    }
}

// Hidden and disabled for its first three seconds, then shown; its button
// tells the owner 5.
TEST_F(SystemWidgetsTest, TheWaitBoxShowsOnlyAfterThreeSeconds) {
    const uint32_t wait = NetCancelBoxCreate(m_parent, 1);
    ASSERT_NE(wait, 0u);
    const uint32_t box = FrameGetChild(wait, NET_CANCEL_CHILD_BOX);
    ASSERT_NE(box, 0u);
    const uint32_t cancel = FrameGetChild(CtlDialogGetPage(box), CTL_MESSAGE_BOX_CHILD_CANCEL);
    ASSERT_NE(cancel, 0u);
    // The box is made with a decline button only, so there is no accept child to find.
    EXPECT_EQ(FrameGetChild(CtlDialogGetPage(box), CTL_MESSAGE_BOX_CHILD_ACCEPT), 0u);
    // The two steps bracket the delay: 2.9 seconds is just short of it, and 0.2 more makes 3.1.
    AdvanceBy(2.9f);
    EXPECT_FALSE(FrameIsShown(box));
    EXPECT_FALSE(FrameIsEnabled(box));
    AdvanceBy(0.2f);
    EXPECT_TRUE(FrameIsShown(box));
    EXPECT_TRUE(FrameIsEnabled(box));
    Notices();
    CtlBtnClick(cancel);
    EXPECT_EQ(Notices(), (CtlDialogTestNotices{{NET_CANCEL_NOTIFY_CANCEL, 0}}));
    // The owner hears from the wait frame and not from the message box inside it.
    EXPECT_EQ(s_ctlTextTestChild, wait);
    EXPECT_TRUE(FrameIsValid(box)) << "the owner ends the wait";
}

// A network operation that ends within the three seconds shows nothing.
TEST_F(SystemWidgetsTest, AWaitEndedEarlyNeverShows) {
    const uint32_t wait = NetCancelBoxCreate(m_parent, 1);
    const uint32_t box = FrameGetChild(wait, NET_CANCEL_CHILD_BOX);
    AdvanceBy(1);
    EXPECT_FALSE(FrameIsVisible(box));
    FrameDestroy(wait);
    // One second has passed already, so this goes to four, beyond the moment at which the timer
    // would have shown the box.
    AdvanceBy(3);
    EXPECT_FALSE(FrameIsValid(box));
}
