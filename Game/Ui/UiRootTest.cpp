/*
 * Drives a live root frame with key presses, broadcasts and direct messages, then judges it by
 * what it leaves behind: child frames under their codes, log lines, caught assertions and global
 * switches. A test calls MakeRoot first, and the helpers then find the root's children by child
 * code, where 0 means no such child. UiRootTest covers scenes, dialogs, keys and mouse buttons,
 * and UiRootGraphTest derives from it to give the network graphs a device of their own. Several
 * switches outlive a root, so TearDown puts them back and the order of steps inside a test
 * matters. Dialogs that close with a wipe need simulated time before their frame is gone.
 */
#include "Game/Ui/UiRoot.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Game/Net/GcTransInt.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Scenes/GameLoad/GlFrame.h"
#include "Game/Ui/Scenes/GameMapCinematic/GameMapCinematic.h"
#include "Game/Ui/Scenes/ScnBlank.h"
#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Game/Ui/Scenes/ScnCharSelect.h"
#include "Game/Ui/Scenes/ScnCinema.h"
#include "Game/Ui/Scenes/ScnDialogManager.h"
#include "Game/Ui/Scenes/ScnLogin.h"
#include "Game/Ui/Scenes/ScnPasswordChange.h"
#include "Game/Ui/Scenes/ScnPersistent.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Scenes/ScnLogin.h"
#include "Game/Ui/Scenes/ScnPasswordChange.h"
#include "Kits/Win32/Win32.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Short names for the chord tables. They are bit flags, joined with | for a chord and 0 for a bare
// key.
constexpr uint32_t MOD_CTRL = EVT_OS_MOD_CTRL, MOD_SHIFT = EVT_OS_MOD_SHIFT, MOD_ALT = EVT_OS_MOD_ALT;

// Widens text char by char into the UTF-16 form the log catcher compares. This holds for ASCII
// only, where one char is one code unit; a multi-byte character would come out as several wrong
// units.
std::u16string UiRootTestText(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The common fixture. The constructor only sets flags of the base, so a derived fixture can still
// change them in its own constructor, before SetUp runs.
class UiRootTest : public CUiRootTestBase {
protected:
    // The login scene's edit boxes and window buttons.
    UiRootTest() {
        m_withArchive = true;
        m_withDevice = true;
    }
    // The account kind, the render cache switch and the mouse-button swap live outside the
    // fixture, so a test that fails halfway would otherwise pass its state on to the next one. The
    // swap is a setting of the whole Windows session, not just of this process. The base is torn
    // down last.
    void TearDown() override {
        GcAccount().accountKind = 0;
        FrameSetCacheEnabled(true);
        WinSwapMouseButton(false);
        CUiRootTestBase::TearDown();
    }
    // The procedure the frame was made with, of the classes it carries;
    // null for no frame.
    static FFrameProc ProcOf(uint32_t frameId) {
        const CFrame* frame = FrameIdGet(frameId);
        if (!frame)
            return nullptr;
        // A frame can carry several classes, so the list is searched for the first known scene
        // procedure. A frame with none of them yields FrameDefProc, which keeps "some other frame"
        // apart from "no frame". A new scene kind needs its procedure added here, or its frame is
        // reported as FrameDefProc.
        for (const FrameClassEntry& entry : frame->classes) {
            if (entry.proc == UiScnBlankProc || entry.proc == UiScnPreloadProc || entry.proc == UiScnCinemaProc ||
                entry.proc == UiScnPersistentProc || entry.proc == UiScnLoginProc || entry.proc == UiScnPasswordChangeProc ||
                entry.proc == UiScnCharSelectProc || entry.proc == UiScnCharCreateProc || entry.proc == UiScnGameLoadProc ||
                entry.proc == UiGameMapCinematicProc)
                return entry.proc;
        }
        return FrameDefProc;
    }
    // A frame under the root with a child code, as other parts put theirs.
    uint32_t MakeChild(uint32_t childCode) const { return FrameCreate(m_root, 0, childCode, FrameDefProc, nullptr); }
    // The quit prompt's button in a position (the child code of its page).
    uint32_t QuitButton(uint32_t buttonCode) const {
        // The buttons sit on the page inside the prompt, not on the prompt itself, hence the two
        // steps down. The lookup is done afresh on each call because every prompt has new frames.
        return FrameGetChild(FrameGetChild(Child(UI_ROOT_CHILD_QUIT_PROMPT), CHILD_PAGE), buttonCode);
    }
    // Lets a closing dialog's wipe run out.
    static void SettleDialogs() { AdvanceBy(2.0f); }
};

TEST_F(UiRootTest, CreationMakesThePersistentSceneOnLayerOneAndNoSceneFrame) {
    MakeRoot();
    const uint32_t persistent = Child(UI_ROOT_CHILD_PERSISTENT);
    ASSERT_TRUE(persistent);
    EXPECT_EQ(ProcOf(persistent), UiScnPersistentProc);
    EXPECT_EQ(FrameIdGet(persistent)->layer, 1);
    EXPECT_TRUE(FrameTestStyles(persistent, FRAME_STYLE_ROOT_CHILD));
    // Making the root is not enough to get a scene frame; that takes a scene change or a reload.
    EXPECT_FALSE(Child(UI_ROOT_CHILD_SCENE));
}

// Each scene kind gets its scene frame, or none with a log line until its
// scene exists; an unknown kind is asserted.
TEST_F(UiRootTest, SceneChangesMakeTheKindsSceneFrame) {
    struct Case {
        uint32_t kind;
        FFrameProc proc;  // null: no scene frame
    };
    // Several kinds share one procedure: five go to the blank scene, and both game load and
    // relocate go to the game-load scene. The cinema kinds are left to their own test because
    // their result depends on a playing cinematic.
    const Case cases[] = {
        {VIEW_CHAR_CREATE_CINEMA_LOAD, UiScnBlankProc}, {VIEW_LOGIN_WAIT, UiScnBlankProc},
        {VIEW_CINEMA_LOAD, UiScnBlankProc},             {VIEW_GAME_CINEMA_LOAD, UiScnBlankProc},
        {VIEW_BLANK, UiScnBlankProc},                   {VIEW_CHAR_SELECT_LOAD, UiScnPreloadProc},
        {VIEW_PERSISTENT, UiScnPasswordChangeProc},     {VIEW_CHAR_CREATE, UiScnCharCreateProc},
        {VIEW_CHAR_SELECT, UiScnCharSelectProc},        {VIEW_GAME_LOAD, UiScnGameLoadProc},
        {VIEW_MAP_CINEMATIC, UiGameMapCinematicProc},   {VIEW_GAME_RELOCATE, UiScnGameLoadProc},
        {VIEW_LOGIN, UiScnLoginProc},
    };
    MakeRoot(VIEW_BLANK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh catcher for each case, so a line logged for an earlier kind cannot satisfy a
        // later one.
        CLogCatcher log;
        ChangeScene(c.kind);
        const uint32_t scene = Child(UI_ROOT_CHILD_SCENE);
        EXPECT_EQ(ProcOf(scene), c.proc);
        if (scene)
            EXPECT_TRUE(FrameTestStyles(scene, FRAME_STYLE_ROOT_CHILD));
        else
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                                UiRootTestText("Scene kind " + std::to_string(c.kind) + " has no scene frame in this client.")));
    }
    CAssertCatcher catcher;
    // The blank scene comes first so that there is a frame to lose; without it the last check
    // would pass even if the unknown kind left the old scene standing.
    ChangeScene(VIEW_BLANK);
    Broadcast(UI_ROOT_MSG_SCENE_CHANGED, uint32_t(VIEWS));
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'sceneKind'"));
    EXPECT_FALSE(Child(UI_ROOT_CHILD_SCENE));
}

TEST_F(UiRootTest, ASceneKindWithoutFrameLeavesNoneAndTheNextChangeMakesOneAgain) {
    MakeRoot();
    ChangeScene(VIEW_BLANK);
    const uint32_t first = Child(UI_ROOT_CHILD_SCENE);
    ASSERT_TRUE(first);
    // No cinematic plays, so the cinema kind has no scene.
    ChangeScene(VIEW_CINEMA);
    // The old id must be dead, not merely missing under its child code: the scene is destroyed
    // even when no new one takes its place.
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_FALSE(Child(UI_ROOT_CHILD_SCENE));
    ChangeScene(VIEW_BLANK);
    EXPECT_TRUE(Child(UI_ROOT_CHILD_SCENE));
}

// The cinema scene follows the current cinematic: without one there is no
// scene and an error line instead of the scene's fatal assertion.
TEST_F(UiRootTest, CinemaKindsMakeTheCinemaSceneOnlyWhileACinematicPlays) {
    MakeRoot();
    for (const uint32_t kind : {VIEW_CHAR_CREATE_CINEMA, VIEW_CINEMA, VIEW_GAME_CINEMA}) {
        SCOPED_TRACE(kind);
        {
            // This catcher lives in its own block, so it counts just the one error line of the
            // attempt without a cinematic.
            CLogCatcher log;
            ChangeScene(kind);
            EXPECT_FALSE(Child(UI_ROOT_CHILD_SCENE));
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        }
        CUiTestCinemaScene scene;
        m_cinematics.m_scene = &scene;
        // The view already has this kind from the failed attempt, so the detour over the blank
        // kind makes the next call a real change.
        ChangeScene(VIEW_BLANK);
        ChangeScene(kind);
        EXPECT_EQ(ProcOf(Child(UI_ROOT_CHILD_SCENE)), UiScnCinemaProc);
        // The order matters: the cinema frame goes first, then the pointer is cleared, and only
        // then does the local scene object end with the loop body. Otherwise the frame or the
        // cinematics object could be left with a dangling pointer.
        ChangeScene(VIEW_BLANK);
        m_cinematics.m_scene = nullptr;
    }
}

TEST_F(UiRootTest, TheEditorSceneCannotBeMade) {
    MakeRoot();
    CAssertCatcher catcher;
    ChangeScene(VIEW_SCENE_EDITOR);
    // The caught text is the asserted condition as written in the source, so the exclamation mark
    // and the inner quotes belong to it.
    EXPECT_TRUE(catcher.Saw("!\"Editor frame cannot be created outside of KxTest\""));
}

TEST_F(UiRootTest, ReloadMakesANewSceneFrameOfTheViewsKind) {
    MakeRoot();
    ChangeScene(VIEW_BLANK);
    const uint32_t first = Child(UI_ROOT_CHILD_SCENE);
    Broadcast(UI_ROOT_MSG_RELOAD_SCENE);
    const uint32_t second = Child(UI_ROOT_CHILD_SCENE);
    EXPECT_TRUE(second);
    // The view's kind is the same before and after, so only a different id shows that the frame
    // was made again rather than kept.
    EXPECT_NE(second, first);
    EXPECT_FALSE(FrameIsValid(first));
}

// The UI manager's LeaveGame: the scene goes, except the game-load scene;
// the view's kind 6 is asserted and loses its scene all the same.
TEST_F(UiRootTest, LeavingTheGameDropsTheSceneFrameExceptWhileLoading) {
    struct Case {
        uint32_t kind;
        bool stays;
        bool asserted;
    };
    const Case cases[] = {
        {VIEW_BLANK, false, false},
        {VIEW_GAME_LOAD, true, false},
        {VIEW_LOGIN_WAIT, false, true},
    };
    MakeRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetScene(c.kind);
        Broadcast(UI_ROOT_MSG_RELOAD_SCENE);
        const uint32_t scene = MakeChild(UI_ROOT_CHILD_SCENE);
        // Set up after the scene is in place, so that the count covers the leave message alone.
        CAssertCatcher catcher;
        FrameSendMsg(m_root, UI_ROOT_MSG_LEAVE_GAME, nullptr, nullptr);
        EXPECT_EQ(FrameIsValid(scene), c.stays);
        EXPECT_EQ(catcher.Count(), c.asserted ? 1u : 0u);
        // The frame that outlives the message, as in the game-load case, is removed by hand so the
        // next case does not start with it.
        if (FrameIsValid(scene))
            FrameDestroy(scene);
    }
}

TEST_F(UiRootTest, MapTravelAndJoinFailureDropTheTransientDialog) {
    MakeRoot();
    for (const uint32_t msgId : {UI_ROOT_MSG_MAP_TRAVEL, UI_ROOT_MSG_JOIN_FAILED}) {
        SCOPED_TRACE(msgId);
        const uint32_t transient = MakeChild(UI_ROOT_CHILD_TRANSIENT);
        CLogCatcher log;
        // A failed join carries a record, map travel carries nothing. Result 1 is a quiet one, so
        // this also shows that the transient dialog goes even when no error box replaces it.
        if (msgId == UI_ROOT_MSG_JOIN_FAILED)
            Broadcast(msgId, ViewJoinFailedMsg{{1, 0, 0, 0}, {}});
        else
            Broadcast(msgId);
        EXPECT_FALSE(FrameIsValid(transient));
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty()) << "result 1 shows nothing";
    }
}

// Which broadcast record shows what: an error box of the error service
// under its child code, or the reconnect dialog, which is not part of this
// client yet and says so in the log.
TEST_F(UiRootTest, ErrorBroadcastsShowTheirDialogUnlessTheResultIsQuiet) {
    // Zero cannot stand for "no box" here, because UI_ROOT_CHILD_ERROR is itself 0. All bits set
    // matches neither error code.
    constexpr uint32_t NONE = ~0u;
    // The sender is a stored function because the broadcasts carry records of different types,
    // which one table column could not hold.
    struct Case {
        const char* name;
        std::function<void()> send;
        uint32_t errorChild;   // NONE: no error box
        const char16_t* line;  // null: nothing logged
    };
    // A set reconnect flag wins over the error result: account result 7 opens a box with flag 0,
    // but with flag 1 it gives only the log line. Results 0 and 1 stay quiet for an account error.
    const Case cases[] = {
        {"account error 0", [] { Broadcast(UI_ROOT_MSG_ACCOUNT_ERROR, UiRootAccountErrorMsg{{0, 0, 0, 0}, 0}); }, NONE,
         nullptr},
        {"account error 1", [] { Broadcast(UI_ROOT_MSG_ACCOUNT_ERROR, UiRootAccountErrorMsg{{1, 0, 0, 0}, 0}); }, NONE,
         nullptr},
        {"account error 7", [] { Broadcast(UI_ROOT_MSG_ACCOUNT_ERROR, UiRootAccountErrorMsg{{7, 2, 3, 4}, 0}); },
         UI_ROOT_CHILD_ERROR, nullptr},
        {"account reconnect", [] { Broadcast(UI_ROOT_MSG_ACCOUNT_ERROR, UiRootAccountErrorMsg{{7, 0, 0, 0}, 1}); }, NONE,
         u"Reconnect dialog 6 (mode 0) not shown: no reconnect dialog."},
        {"join failure 9",
         [] {
             ViewJoinFailedMsg msg{{9, 1, 2, 3}, {}};
             Broadcast(UI_ROOT_MSG_JOIN_FAILED, msg);
         },
         UI_ROOT_CHILD_JOIN_ERROR, nullptr},
        {"join reconnect",
         [] {
             // The same result 9 as in the case above, but the 1 in the second member turns the
             // box into the reconnect line, here with mode 1 where the account and character
             // broadcasts give mode 0.
             ViewJoinFailedMsg msg{{9, 0, 0, 0}, {1}};
             Broadcast(UI_ROOT_MSG_JOIN_FAILED, msg);
         },
         NONE, u"Reconnect dialog 6 (mode 1) not shown: no reconnect dialog."},
        {"characters reconnect", [] { Broadcast(UI_ROOT_MSG_CHARACTERS, uint32_t(1)); }, NONE,
         u"Reconnect dialog 6 (mode 0) not shown: no reconnect dialog."},
        {"characters", [] { Broadcast(UI_ROOT_MSG_CHARACTERS, uint32_t(0)); }, NONE, nullptr},
        {"disconnect 1", [] { Broadcast(UI_ROOT_MSG_DISCONNECTED, ViewErrorMsg{{1, 0, 0, 0}, 0, {}}); }, NONE, nullptr},
        {"disconnect 5", [] { Broadcast(UI_ROOT_MSG_DISCONNECTED, ViewErrorMsg{{5, 6, 7, 8}, 0, u"Gone"}); },
         UI_ROOT_CHILD_ERROR, nullptr},
        {"disconnect of no known code", [] { Broadcast(UI_ROOT_MSG_DISCONNECTED, ViewErrorMsg{{4321, 6, 7, 8}, 0, {}}); },
         UI_ROOT_CHILD_ERROR, u"Error 4321 (server 6, module 7, line 8) has no text of its own: shown with the generic one."},
        {"join done", [] { Broadcast(UI_ROOT_MSG_JOIN_DONE); }, NONE, nullptr},
    };
    MakeRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        c.send();
        const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_ERROR);
        // The whole list is compared, so an extra error line fails the case as much as a missing
        // one.
        if (c.line)
            EXPECT_EQ(lines, std::vector<std::u16string>{c.line});
        else
            EXPECT_TRUE(lines.empty());
        // Both codes are checked in every case, so a box under the wrong code fails too. For "join
        // failure 9", code 0 must have no box and code 2 must have one; for NONE both must be
        // empty.
        for (const uint32_t code : {uint32_t(UI_ROOT_CHILD_ERROR), uint32_t(UI_ROOT_CHILD_JOIN_ERROR)}) {
            const uint32_t box = Child(code);
            EXPECT_EQ(box != 0, code == c.errorChild) << code;
            // A box left standing would be found again by the next case.
            if (box)
                FrameDestroy(box);
        }
    }
}

// Keys 72 (Ctrl+Shift) and 41 (Shift, staff only) are registered for their
// chords; other chords reach the root and do nothing.
TEST_F(UiRootTest, TheRenderCacheKeyTogglesOnlyWithCtrlAndShift) {
    MakeRoot();
    // The key toggles, so the checks below mean something only from a known starting state.
    ASSERT_TRUE(FrameIsCacheEnabled());
    // The chord must match exactly: adding Alt to Ctrl+Shift is refused just like leaving one of
    // the two out. Checking after each press keeps two wrong toggles from cancelling out.
    for (const uint32_t modifiers : {0u, MOD_CTRL, MOD_SHIFT, MOD_CTRL | MOD_SHIFT | MOD_ALT}) {
        PressCode(UI_ROOT_KEY_RENDER_CACHE, modifiers);
        EXPECT_TRUE(FrameIsCacheEnabled()) << modifiers;
    }
    PressCode(UI_ROOT_KEY_RENDER_CACHE, MOD_CTRL | MOD_SHIFT);
    EXPECT_FALSE(FrameIsCacheEnabled());
    PressCode(UI_ROOT_KEY_RENDER_CACHE, MOD_CTRL | MOD_SHIFT);
    EXPECT_TRUE(FrameIsCacheEnabled());
}

// The graphs draw on the graphics device: one on the recording driver.
class UiRootGraphTest : public UiRootTest {
protected:
    // Runs after the base constructor has asked for a device and before SetUp, so this value is
    // the one that counts.
    UiRootGraphTest() { m_withDevice = false; }  // its own device
    void SetUp() override {
        UiRootTest::SetUp();
        m_device = GrDevCreate(0, 0);
        ASSERT_TRUE(m_device);
    }
    void TearDown() override {
        // The root goes before the device its graphs draw on. Some tests have destroyed it
        // already, hence the check.
        if (FrameIsValid(m_root))
            FrameDestroy(m_root);
        GrDevRelease(m_device);
        UiRootTest::TearDown();
    }

    // A member rather than a local of SetUp, so it exists before the device is created and is
    // still there when TearDown releases it.
    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
};

TEST_F(UiRootGraphTest, TheNetworkGraphKeyTogglesTheDebugModeForStaffWithShiftOnly) {
    struct Case {
        uint32_t accountKind;
        uint32_t modifiers;
        bool toggles;
    };
    // Kind 1 alone passes, so the test is for equality and not for "1 or more": kind 2 is refused.
    // Shift must be the only modifier.
    const Case cases[] = {
        {1, MOD_SHIFT, true},
        {1, MOD_CTRL | MOD_SHIFT, false},
        {1, 0, false},
        {0, MOD_SHIFT, false},
        {2, MOD_SHIFT, false},
    };
    MakeRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.accountKind << " " << c.modifiers);
        // Set after the root was made, and changed from case to case, so the account kind has to
        // be read when the key is pressed.
        GcAccount().accountKind = c.accountKind;
        PressCode(UI_ROOT_KEY_NET_GRAPHS, c.modifiers);
        EXPECT_EQ(GrDevGetDebugMode(), c.toggles ? 1u : 0u);
        // The second press returns the mode to 0, which the following cases rely on when they
        // expect 0.
        if (c.toggles) {
            PressCode(UI_ROOT_KEY_NET_GRAPHS, c.modifiers);
            EXPECT_EQ(GrDevGetDebugMode(), 0u);
        }
    }
}

// Shown, hidden and shown again: one set of graphs, sampled on the timer
// until the root goes.
TEST_F(UiRootGraphTest, GraphsAreMadeOnceAndSampledWhileTheyExist) {
    MakeRoot();
    GcAccount().accountKind = 1;
    CAssertCatcher catcher;
    // Three presses show, hide and show the graphs again, so the mode ends at 1. After each press
    // the clock moves on by 1500 to let the sampling timer run; graphs made a second time would
    // show up as an assertion.
    for (int round = 0; round < 3; ++round) {
        PressCode(UI_ROOT_KEY_NET_GRAPHS, MOD_SHIFT);
        EvtFrame(m_events->lastTick + 1500, m_events);
    }
    EXPECT_EQ(catcher.Count(), 0u);
    EXPECT_EQ(GrDevGetDebugMode(), 1u);
    FrameDestroy(m_root);
    // The clock moves on once more with the root gone: a timer still sampling destroyed graphs
    // would be caught here.
    EvtFrame(m_events->lastTick + 1500, m_events);
    EXPECT_EQ(catcher.Count(), 0u) << "the timer went with the graphs";
}

// A root that goes while the graphs show takes them down: on the next root
// one press shows them again.
TEST_F(UiRootGraphTest, TheNextRootStartsWithTheGraphsHidden) {
    MakeRoot();
    GcAccount().accountKind = 1;
    PressCode(UI_ROOT_KEY_NET_GRAPHS, MOD_SHIFT);
    ASSERT_EQ(GrDevGetDebugMode(), 1u);
    FrameDestroy(m_root);
    // With the mode at 0, the final 1 can only come from the press on the new root. Had the
    // "shown" state survived the old root, that press would have hidden the graphs and left 0.
    GrDevSetDebugMode(0);
    MakeRoot();
    PressCode(UI_ROOT_KEY_NET_GRAPHS, MOD_SHIFT);
    EXPECT_EQ(GrDevGetDebugMode(), 1u);
}

TEST_F(UiRootTest, ScreenshotKeysTakeTheirShotsByShift) {
    struct Case {
        uint32_t key;
        uint32_t modifiers;
        const char16_t* line;
    };
    // Shift adds 1 to the flags of the two ordinary keys: 0x0 becomes 0x1 and stereo 0x2 becomes
    // 0x3. Ctrl and Alt add nothing. The high-resolution key gives 0x5 with or without Shift.
    const Case cases[] = {
        {UI_ROOT_KEY_SCREENSHOT_HIGH_RES, 0, u"Screenshot (flags 0x5) not taken: no screenshot service."},
        {UI_ROOT_KEY_SCREENSHOT_HIGH_RES, MOD_SHIFT, u"Screenshot (flags 0x5) not taken: no screenshot service."},
        {UI_ROOT_KEY_SCREENSHOT, 0, u"Screenshot (flags 0x0) not taken: no screenshot service."},
        {UI_ROOT_KEY_SCREENSHOT, MOD_SHIFT | MOD_CTRL, u"Screenshot (flags 0x1) not taken: no screenshot service."},
        {UI_ROOT_KEY_SCREENSHOT_STEREO, MOD_ALT, u"Screenshot (flags 0x2) not taken: no screenshot service."},
        {UI_ROOT_KEY_SCREENSHOT_STEREO, MOD_SHIFT, u"Screenshot (flags 0x3) not taken: no screenshot service."},
    };
    MakeRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers);
        CLogCatcher log;
        PressCode(c.key, c.modifiers);
        // Exactly one debug line is allowed, so a key that took two shots would fail.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>{c.line});
    }
}

// The quit prompt only where the view lets the player leave; its first
// button logs out, its second one only closes it.
TEST_F(UiRootTest, TheQuitPromptAsksBeforeLoggingOut) {
    MakeRoot(VIEW_LOGIN);
    PressCode(UI_ROOT_KEY_QUIT);
    EXPECT_FALSE(Child(UI_ROOT_CHILD_QUIT_PROMPT)) << "the login cannot be left";

    // The same root now answers differently, so whether the player may leave is decided at the
    // press, not when the root is made.
    SetScene(VIEW_CHAR_SELECT);
    PressCode(UI_ROOT_KEY_QUIT);
    ASSERT_TRUE(Child(UI_ROOT_CHILD_QUIT_PROMPT));
    CtlBtnClick(QuitButton(CTL_MESSAGE_BOX_CHILD_CANCEL));
    // No time has to pass here: unlike the options dialog, the prompt is gone as soon as its
    // button is clicked.
    EXPECT_FALSE(Child(UI_ROOT_CHILD_QUIT_PROMPT));
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT));

    PressCode(UI_ROOT_KEY_QUIT);
    ASSERT_TRUE(Child(UI_ROOT_CHILD_QUIT_PROMPT));
    CtlBtnClick(QuitButton(CTL_MESSAGE_BOX_CHILD_ACCEPT));
    EXPECT_FALSE(Child(UI_ROOT_CHILD_QUIT_PROMPT));
    // The logout is seen through the view, whose kind falls back from character selection to the
    // login.
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_LOGIN)) << "logged out";
}

// The quit prompt over the game menu: the menu gives way, and a second
// press keeps the one prompt.
TEST_F(UiRootTest, TheQuitPromptTakesTheGameMenusPlace) {
    MakeRoot(VIEW_LOGIN);
    SetScene(VIEW_CHAR_SELECT);
    // A scene's dialogs: the game menu among them.
    const uint32_t scene = FrameCreate(m_root, 0, UI_ROOT_CHILD_SCENE, FrameDefProc, nullptr);
    Ui::CDialogManager dialogs;
    dialogs.Init(scene, 0, Ui::DIALOGS, 0);
    UiDialogMgr()->OpenAccountDialog();
    ASSERT_TRUE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_ACCOUNT));
    PressCode(UI_ROOT_KEY_QUIT);
    const uint32_t prompt = Child(UI_ROOT_CHILD_QUIT_PROMPT);
    ASSERT_TRUE(prompt);
    // The prompt is there at once, but the menu closes with a wipe and counts as open until that
    // has run out.
    SettleDialogs();
    EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_ACCOUNT)) << "the menu gave way";
    PressCode(UI_ROOT_KEY_QUIT);
    EXPECT_EQ(Child(UI_ROOT_CHILD_QUIT_PROMPT), prompt);
    CtlBtnClick(QuitButton(CTL_MESSAGE_BOX_CHILD_CANCEL));
    // Comparing ids above could miss a second prompt made under the same child code, since the
    // lookup returns one frame. Closing the first would uncover it.
    EXPECT_FALSE(Child(UI_ROOT_CHILD_QUIT_PROMPT)) << "no second prompt under the first";
    // The frame is destroyed while the dialog manager set up on it still exists, since the local
    // ends only after this line.
    FrameDestroy(scene);
}

// The options dialog: centred at its native size, toggled by its key and
// its broadcast, opened and closed by the others.
TEST_F(UiRootTest, TheOptionsDialogOpensCentredAndClosesByKeyAndBroadcasts) {
    MakeRoot();
    PressCode(UI_ROOT_KEY_OPTIONS);
    const uint32_t options = Child(UI_ROOT_CHILD_OPTIONS);
    ASSERT_TRUE(options);
    // One step lets the layout run, so the rectangle is valid when it is read. On a screen 1000
    // wide, a dialog 400 wide must start at (1000 - 400) / 2 = 300.
    Advance();
    const FrameRect rect = FrameGetRect(options);
    const Vec2 size = FrameGetNativeSize(options);
    EXPECT_FLOAT_EQ(rect.x0, (m_screen.x - size.x) / 2);
    EXPECT_FLOAT_EQ(rect.y0, (m_screen.y - size.y) / 2);
    Broadcast(UI_ROOT_MSG_OPEN_OPTIONS);
    // An unchanged id shows that opening twice neither replaces the dialog nor closes it, unlike
    // the toggle.
    EXPECT_EQ(Child(UI_ROOT_CHILD_OPTIONS), options) << "already open";

    PressCode(UI_ROOT_KEY_OPTIONS);
    SettleDialogs();
    EXPECT_FALSE(Child(UI_ROOT_CHILD_OPTIONS));

    Broadcast(UI_ROOT_MSG_TOGGLE_OPTIONS);
    ASSERT_TRUE(Child(UI_ROOT_CHILD_OPTIONS));
    Broadcast(UI_ROOT_MSG_CLOSE_OPTIONS);
    SettleDialogs();
    EXPECT_FALSE(Child(UI_ROOT_CHILD_OPTIONS));
    // Closing with nothing open must be harmless and must not keep the next open from working.
    Broadcast(UI_ROOT_MSG_CLOSE_OPTIONS);
    Broadcast(UI_ROOT_MSG_OPEN_OPTIONS);
    EXPECT_TRUE(Child(UI_ROOT_CHILD_OPTIONS));
}

TEST_F(UiRootTest, InADemonstrationTheOptionsKeyWorksOnlyInGameplay) {
    // The arguments are set before the root is made, so it sees the demonstration switch from the
    // start. Character selection stands for a view outside gameplay.
    SetArgs({"Kx2", "-demo"});
    MakeRoot(VIEW_CHAR_SELECT);
    PressCode(UI_ROOT_KEY_OPTIONS);
    EXPECT_FALSE(Child(UI_ROOT_CHILD_OPTIONS));
    Broadcast(UI_ROOT_MSG_OPEN_OPTIONS);
    EXPECT_TRUE(Child(UI_ROOT_CHILD_OPTIONS)) << "the broadcast is not gated";
}

// The mouse-button swap the root found is put back when it goes, and in a
// demonstration when the login comes back.
TEST_F(UiRootTest, TheMouseButtonSwapIsRestored) {
    MakeRoot();
    // Swapped after the root was made, so the state the root found is "not swapped", and that is
    // what it must put back.
    WinSwapMouseButton(true);
    ChangeScene(VIEW_LOGIN);
    EXPECT_TRUE(WinGetMouseButtonsSwapped()) << "not a demonstration";
    FrameDestroy(m_root);
    EXPECT_FALSE(WinGetMouseButtonsSwapped());

    SetArgs({"Kx2", "-demo"});
    MakeRoot(VIEW_CHAR_SELECT);
    WinSwapMouseButton(true);
    // In a demonstration too, a change to another scene leaves the swap alone; the login is what
    // restores it, with the root still alive.
    ChangeScene(VIEW_BLANK);
    EXPECT_TRUE(WinGetMouseButtonsSwapped());
    ChangeScene(VIEW_LOGIN);
    EXPECT_FALSE(WinGetMouseButtonsSwapped());
}

}  // namespace
