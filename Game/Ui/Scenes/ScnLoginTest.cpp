// The login scene: what it shows in and out of a demonstration, its busy
// state and wait box between the view's sign-in broadcasts, the error of a
// refusal, the background cut-scene's loop (with a test context, and played
// by the cinema's own context from the archive), the driver warning's rule
// and the password-change scene with its broadcasts.

#include "Game/Ui/Scenes/ScnLogin.h"
#include "Game/Ui/Scenes/ScnPasswordChange.h"

#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinContextTestUtil.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Account/ActLoginTestUtil.h"
#include "Game/Ui/Widgets/System/DlgNetCancel.h"
#include "Game/View/ViewSession.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileNameTable.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Scenes that the test ends.
class CScnTestCinema final : public CCinTestContext {
public:
    Cinema::IScene* CreateSceneFromFile(const char16_t* file, Cinema::INotify* notify) override {
        files.push_back(file ? file : u"");
        host = notify;
        return &scene;
    }
    std::vector<std::u16string> files;
    Cinema::INotify* host = nullptr;
    CCinTestScene scene;
};

class ScnLoginTest : public CActLoginTestBase {
protected:
    void TearDown() override {
        CinemaContextOverride(nullptr);
        CActLoginTestBase::TearDown();
    }
    // The root frame showing the scene of that kind.
    void Show(uint32_t sceneKind) {
        MakeRoot(VIEW_BLANK);
        ChangeScene(sceneKind);
    }
    uint32_t Scene() const { return Child(UI_ROOT_CHILD_SCENE); }
    uint32_t SceneChild(uint32_t childCode) const { return FrameGetChild(Scene(), childCode); }
    bool Sent(uint32_t msgId) const {
        const std::vector<uint32_t>& sent = m_viewModules.frame.messages;
        return std::find(sent.begin(), sent.end(), msgId) != sent.end();
    }
    static CtlDialogWipeTiming Timing(uint32_t dialogId) {
        const Ui::CDialogFrame* dialog = CtlDialogTestObject(dialogId);
        return dialog ? dialog->GetWipeTiming() : CtlDialogWipeTiming{};
    }
};

bool ScnSameTiming(const CtlDialogWipeTiming& a, const CtlDialogWipeTiming& b) {
    return a.wipeIn == b.wipeIn && a.wipeOut == b.wipeOut && a.delay == b.delay && a.fade == b.fade &&
           a.minOpacity == b.minOpacity;
}

const CtlDialogWipeTiming kScnPanelWaits = {0, 0, 60, 0, 0.6f};
const CtlDialogWipeTiming kScnPanelShows = {2, 0, 4, 2, 0.6f};

// The cinema's own context, initialised, with frames of a tenth of a
// second.
class ScnLoginCinemaTest : public ScnLoginTest {
protected:
    void SetUp() override {
        ScnLoginTest::SetUp();
        m_cinema.emplace();
    }
    void TearDown() override {
        if (FrameIsValid(m_root))
            FrameDestroy(m_root);
        m_cinema.reset();
        ScnLoginTest::TearDown();
    }
    static void CinemaFrame() { CCinTestOwnContext::Frame(0.1f); }
    // Frames until the test's condition holds.
    template <class FDone>
    static testing::AssertionResult CinemaUntil(const char* what, FDone done) {
        return TestPumpUntil(what, done, [](int) { CinemaFrame(); });
    }
    uint32_t PanelDialog() const { return SceneChild(SCN_LOGIN_CHILD_PANEL); }
    bool PanelShows() const { return ScnSameTiming(Timing(PanelDialog()), kScnPanelShows); }

    std::optional<CCinTestOwnContext> m_cinema;
};

// A background of one sequence of half a second, as stored in the archive.
std::vector<uint8_t> ScnLoginBackgroundFile() {
    CinTestScene scene;
    scene.sequences.resize(1);
    scene.sequences[0].name = 0x100;
    scene.sequences[0].length = 0.5f;
    return CinTestSceneBytes(scene);
}

}  // namespace

TEST_F(ScnLoginTest, TheSceneShowsThePanelOrTheDemoStart) {
    struct Case {
        const char* label;
        std::vector<const char*> args;
        bool demoStart;
    };
    const Case cases[] = {
        {"no demonstration", {"Kx2"}, false},
        {"demonstration with an e-mail", {"Kx2", "-demo", "-email", "visitor@example.com"}, true},
        {"press demonstration", {"Kx2", "-demo", "-email", "visitor@example.com", "-pressdemo"}, false},
        {"demonstration without an e-mail", {"Kx2", "-demo"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetArgs(c.args);
        m_sounds.Take();
        Show(VIEW_LOGIN);
        ASSERT_TRUE(Scene());
        EXPECT_EQ(SceneChild(SCN_LOGIN_CHILD_DEMO) != 0, c.demoStart);
        EXPECT_EQ(SceneChild(SCN_LOGIN_CHILD_PANEL) != 0, !c.demoStart);
        EXPECT_EQ(SceneChild(SCN_LOGIN_CHILD_WINDOW) != 0, !c.demoStart);
        EXPECT_TRUE(SceneChild(SCN_LOGIN_CHILD_TRAY));
        EXPECT_FALSE(SceneChild(SCN_LOGIN_CHILD_DRIVER)) << "the recording device's driver is not the warned one";
        const std::vector<uint32_t> sounds = m_sounds.Take();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), uint32_t(SCN_LOGIN_SOUND)), sounds.end());
        FrameDestroy(m_root);
    }
}

// Between the view's two broadcasts the scene is busy: the wait box shows
// and still takes its click, everything else is disabled; a refusal
// shows its error (not for the quiet code 1) and enables the scene again.
TEST_F(ScnLoginTest, TheSignInBroadcastsMakeTheSceneBusyAndShowTheRefusal) {
    struct Case {
        const char* label;
        uint16_t code;
        bool error;
    };
    for (const Case& c : {Case{"refused", 11, true}, Case{"quiet", 1, false}}) {
        SCOPED_TRACE(c.label);
        Show(VIEW_LOGIN);
        const uint32_t panel = CtlDialogGetPage(SceneChild(SCN_LOGIN_CHILD_PANEL));
        ActTestType(FrameGetChild(panel, ACT_LOGIN_CHILD_NAME), u"player@example.com");
        Broadcast(VIEW_MSG_REQUEST_SENT);
        const uint32_t wait = SceneChild(SCN_LOGIN_CHILD_CANCEL);
        ASSERT_TRUE(wait);
        EXPECT_TRUE(FrameIsEnabled(wait));
        EXPECT_TRUE(FrameIsEnabled(Scene()));
        EXPECT_FALSE(FrameIsEnabled(SceneChild(SCN_LOGIN_CHILD_PANEL)));
        EXPECT_FALSE(FrameIsEnabled(SceneChild(SCN_LOGIN_CHILD_WINDOW)));
        ViewLoginFailedMsg failed{};
        failed.result.code = c.code;
        Broadcast(VIEW_MSG_LOGIN_FAILED, failed);
        EXPECT_FALSE(FrameIsValid(wait));
        EXPECT_EQ(SceneChild(SCN_LOGIN_CHILD_ERROR) != 0, c.error);
        EXPECT_TRUE(FrameIsEnabled(SceneChild(SCN_LOGIN_CHILD_PANEL)));
        EXPECT_TRUE(FrameIsEnabled(SceneChild(SCN_LOGIN_CHILD_WINDOW)));
        const uint32_t password = FrameGetChild(panel, ACT_LOGIN_CHILD_PASSWORD);
        EXPECT_TRUE(FrameIsAncestor(password, FrameGetFocus())) << "the player types the password again";
        FrameDestroy(m_root);
    }
}

// The scene with the error service's structural decoder: a box's text
// reads as the texts it was built of.
class ScnLoginErrorTest : public ScnLoginTest {
protected:
    void SetUp() override {
        ScnLoginTest::SetUp();
        TextSetDecoder(&m_render);
    }
    CErrorTestDecoder m_render;
};

// A refused login's box says what the login server said: the length of a
// suspension and the server's address.
TEST_F(ScnLoginErrorTest, ARefusedLoginsBoxCarriesTheServersSuspensionAndAddress) {
    Show(VIEW_LOGIN);
    ViewLoginFailedMsg failed{};
    failed.result = {45, 0, 0, 0};
    AddressSetIPv4(&failed.address, 0x0A010203, 6112);
    failed.values[0] = 90;  // minutes: two hours once rounded up
    failed.values[1] = 2;
    Broadcast(VIEW_MSG_LOGIN_FAILED, failed);
    AdvanceBy(0.05f);
    const uint32_t box = SceneChild(SCN_LOGIN_CHILD_ERROR);
    ASSERT_TRUE(box);
    const std::u16string shown = ErrorTestBoxMessage(box);
    EXPECT_EQ(shown, u"49122(s1=[49388(s1=[46631(n1=2)],s2=[49787(l1='10.1.2.3:6112')])],l2='45:0:0:0:101')")
        << std::string(shown.begin(), shown.end());
}

TEST_F(ScnLoginTest, TheWaitBoxsCancelAsksTheViewToStopAndDisablesTheBox) {
    Show(VIEW_LOGIN);
    Broadcast(VIEW_MSG_REQUEST_SENT);
    const uint32_t wait = SceneChild(SCN_LOGIN_CHILD_CANCEL);
    ASSERT_TRUE(wait);
    FrameNotify(wait, NET_CANCEL_NOTIFY_CANCEL, 0, nullptr);
    EXPECT_FALSE(FrameIsEnabled(wait));
}

// The background cut-scene starts with the scene; each time it ends, the
// panel gets its wipe-in timing again and the same cut-scene plays again.
// The first end is told in the log, once.
TEST_F(ScnLoginTest, TheBackgroundLoopsAndThePanelWipesInAfterEachRound) {
    CLogCatcher log;
    CScnTestCinema cinema;
    CinemaContextOverride(&cinema);
    Show(VIEW_LOGIN);
    ASSERT_EQ(cinema.files.size(), 1u);
    char16_t file[4];
    MakeArchiveFileIdPath(SCN_LOGIN_SCENE_FILE, file);
    EXPECT_EQ(cinema.files[0], std::u16string(FileUtilResolvePath(file)));
    const uint32_t panel = SceneChild(SCN_LOGIN_CHILD_PANEL);
    EXPECT_TRUE(ScnSameTiming(Timing(panel), kScnPanelWaits)) << "the panel waits for the cut-scene";
    ASSERT_TRUE(cinema.host);
    cinema.host->OnSceneReady();
    EXPECT_EQ(cinema.scene.plays, 1u) << "played once ready";
    cinema.host->OnSceneEnded();
    EXPECT_TRUE(ScnSameTiming(Timing(panel), kScnPanelShows));
    EXPECT_EQ(cinema.scene.plays, 2u) << "played again";
    EXPECT_EQ(cinema.files.size(), 1u) << "not read again";
    cinema.host->OnSceneEnded();
    EXPECT_EQ(cinema.scene.plays, 3u);
    const std::vector<std::u16string> debug = log.Texts(LOG_SEVERITY_DEBUG);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), u"Login: the panels wipe in."), 1);
    FrameDestroy(m_root);
    EXPECT_EQ(cinema.scene.releases, 1u) << "released with the login scene";
}

// A context that makes no scenes (not initialised).
TEST_F(ScnLoginTest, WithoutABackgroundThePanelShowsAtOnce) {
    Show(VIEW_LOGIN);
    EXPECT_TRUE(ScnSameTiming(Timing(SceneChild(SCN_LOGIN_CHILD_PANEL)), kScnPanelShows));
}

// The background read from the archive is ready: the login scene plays it,
// and the panel waits for its end; then the panel wipes in and the same
// scene plays on from its start in that frame, so that the background never
// goes missing. Destroying the login scene lets go of it.
TEST_F(ScnLoginCinemaTest, TheCinemaPlaysTheBackgroundFromTheArchiveBeforeThePanelShows) {
    m_files.Store(SCN_LOGIN_SCENE_FILE, ScnLoginBackgroundFile());
    Cinema::CContext* cinema = CinemaContextGet();
    Show(VIEW_LOGIN);
    ASSERT_EQ(cinema->GetSceneCount(), 1u);
    Cinema::CScene* scene = cinema->GetSceneAt(0);
    EXPECT_EQ(scene->GetRefCount(), 2u) << "the login scene's and the list's";
    ASSERT_TRUE(CinemaUntil("the background to play", [&] { return cinema->GetActiveScene() == scene; }));
    EXPECT_TRUE(ScnSameTiming(Timing(PanelDialog()), kScnPanelWaits)) << "the panel waits for the cut-scene";
    ASSERT_TRUE(CinemaUntil("the panel after the background", [&] { return PanelShows(); }));
    ASSERT_EQ(cinema->GetSceneCount(), 1u);
    EXPECT_EQ(cinema->GetSceneAt(0), scene) << "the same scene, not read again";
    EXPECT_TRUE(scene->IsPlaying()) << "it plays on in the frame it ended";
    EXPECT_EQ(cinema->GetActiveScene(), scene);

    FrameDestroy(m_root);
    CinemaFrame();
    EXPECT_EQ(cinema->GetSceneCount(), 0u) << "the login scene let go of its background";
}

// No such file in the archive: the failed load shows the panel, and the
// login scene does not start over.
TEST_F(ScnLoginCinemaTest, ABackgroundThatCannotBeReadShowsThePanel) {
    Show(VIEW_LOGIN);
    Cinema::CContext* cinema = CinemaContextGet();
    ASSERT_EQ(cinema->GetSceneCount(), 1u);
    ASSERT_TRUE(CinemaUntil("the panel after the failed read", [&] { return PanelShows(); }));
    EXPECT_EQ(cinema->GetSceneAt(0)->GetState(), Cinema::ESceneState::FAILED);
    CinemaFrame();
    EXPECT_EQ(cinema->GetSceneCount(), 1u) << "held by the login scene, not started again";
}

TEST_F(ScnLoginTest, OnlyTheWarnedDriverShowsTheWarning) {
    struct Case {
        uint32_t vendor;
        uint64_t version;
        bool warns;
    };
    const Case cases[] = {
        {0x10DE, 0x00080011000C1F5Aull, true},
        {0x10DE, 0x00080011000C1F5Bull, false},  // another low word
        {0x10DE, 0x00080012000C1F5Aull, false},  // another high word
        {0x1002, 0x00080011000C1F5Aull, false},  // another vendor
        {0x10DE, 0x000C1F5A00080011ull, false},  // the words swapped
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScnLoginDriverNeedsWarning(c.vendor, c.version), c.warns) << std::hex << c.vendor << " " << c.version;
}

TEST_F(ScnLoginTest, ThePasswordChangeSceneTogglesItsDialogAndFollowsTheChange) {
    Show(VIEW_PERSISTENT);
    ASSERT_TRUE(Scene());
    const uint32_t toggle = SceneChild(SCN_PASSWORD_CHILD_TOGGLE);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(SceneChild(SCN_PASSWORD_CHILD_BACK));
    EXPECT_TRUE(SceneChild(SCN_PASSWORD_CHILD_WINDOW));
    CtlBtnClick(toggle);
    const uint32_t dialog = SceneChild(SCN_PASSWORD_CHILD_DIALOG);
    ASSERT_TRUE(dialog) << "the first press opens the dialog";
    CtlBtnClick(toggle);
    AdvanceBy(2.0f);
    EXPECT_FALSE(FrameIsValid(dialog)) << "the second closes it";
    CtlBtnClick(toggle);
    ASSERT_TRUE(SceneChild(SCN_PASSWORD_CHILD_DIALOG));

    // The panel's submit reaches the view, which tells everyone.
    const uint32_t page = CtlDialogGetPage(SceneChild(SCN_PASSWORD_CHILD_DIALOG));
    ActTestType(FrameGetChild(page, ACT_PASSWORD_CHILD_CURRENT), u"old-pass-1");
    ActTestType(FrameGetChild(page, ACT_PASSWORD_CHILD_NEW), u"new-pass-22");
    ActTestType(FrameGetChild(page, ACT_PASSWORD_CHILD_CONFIRM), u"new-pass-22");
    CtlBtnClick(FrameGetChild(page, ACT_PASSWORD_CHILD_SUBMIT));
    EXPECT_TRUE(Sent(VIEW_MSG_PASSWORD_REQUESTED));

    Broadcast(VIEW_MSG_PASSWORD_REQUESTED);
    EXPECT_FALSE(FrameIsEnabled(Scene()));
    Broadcast(VIEW_MSG_PASSWORD_FAILED, StsErrorPacked{11, 0, 0, 0});
    const uint32_t error = SceneChild(SCN_PASSWORD_CHILD_ERROR);
    ASSERT_TRUE(error);
    FrameNotify(error, ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(Scene()));

    Broadcast(VIEW_MSG_PASSWORD_REQUESTED);
    Broadcast(VIEW_MSG_PASSWORD_DONE);
    EXPECT_FALSE(CtlBtnIsChecked(toggle)) << "the toggle is cleared";
    EXPECT_TRUE(SceneChild(SCN_PASSWORD_CHILD_DONE));
    AdvanceBy(2.0f);
    EXPECT_FALSE(SceneChild(SCN_PASSWORD_CHILD_DIALOG));
}
