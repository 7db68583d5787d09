// Signing in through the login scene's panel against the demo servers in
// this process: the player's typing and clicks reach the view's sign-in
// road, the portal over TLS with SRP and the authentication server. The
// view's broadcasts reach the scene through the frame system, so the
// scene's busy state shows too. No password reaches the log, a crash
// report's user line or the preferences; the password field and the login
// record's password are wiped once the request is handed over.

#include "Apps/DemoServers/DemoPortal.h"
#include "Apps/DemoServers/DemoServers.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Scenes/ScnLogin.h"
#include "Game/Ui/Scenes/ScnPasswordChange.h"
#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Widgets/Account/ActLoginTestUtil.h"
#include "Game/View/ViewLoopbackTestUtil.h"
#include "Services/Msg/MsgConn.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

const char ACT_SIGN_IN_ACCOUNT[] = "player@example.com";
const char ACT_SIGN_IN_PASSWORD[] = "Right-Pass-77";

std::atomic<uint32_t> s_actSignInMs{0};
uint32_t ActSignInClock() {
    return s_actSignInMs += 1000;
}

// The view's frame module: it records the broadcasts and hands them to the
// frame system, where the login scene hears them.
class CActSignInFrame final : public CViewTestFrame {
public:
    void BroadcastMsg(uint32_t id, const void* payload, uint32_t bytes) override {
        CViewTestFrame::BroadcastMsg(id, payload, bytes);
        FrameBroadcastMsg(id, const_cast<void*>(payload), nullptr);
    }
};

// What the remembered-credential case signs in with: the credential the
// typed-password case left behind.
struct ActRemembered {
    std::u16string credential;
    int32_t version = 0;
};

class ActLoginSignInTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Open());
        CCtlDialogTestBase::SetUp();
        UiMaterialCache()->Startup();
        ASSERT_TRUE(m_files.Open());
        DemoWorld world;
        std::string error;
        ASSERT_TRUE(DemoWorldSetPassword(&world, ACT_SIGN_IN_ACCOUNT, ACT_SIGN_IN_PASSWORD, u"Alda", &error)) << error;
        ASSERT_TRUE(m_servers.StartWorld(world, DemoServersOptions{}, &error)) << error;
        MsgConnSetClock(ActSignInClock);
        m_modules = std::make_unique<CViewSessionTestModules>();
        m_frame.log = &m_modules->log;
        m_frame.msgs.clear();
        ParamSetString(PARAM_STRING_PORTAL, m_servers.GetPortalAddressText().c_str());
        GcConnSetAuthServer(m_servers.GetAuthAddressText().c_str());
    }
    void TearDown() override {
        if (FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        ViewLoopbackEnd(&m_view, &m_modules, m_saved);
        ParamReset();
        // The frames and the text go in the fixture's own event context.
        PropContextSet(m_events->propContext);
        CCtlDialogTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        // The view's post-processing leaves its colour texture in the
        // build cache; it goes before the device.
        GrBuildReleaseCachedTextures();
        m_files.Close();
        m_device.Close();
        m_servers.Stop();
    }

    // The view started with the record, then the login scene.
    void Start(const LoginRecord& record) {
        m_record = record;
        View::CNeighbours modules = m_modules->Neighbours();
        modules.frame = &m_frame;
        ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, modules);
        m_view = ViewContextGetDefault();
        ASSERT_EQ(m_view->Initialize(nullptr, &m_record), 1u);
        m_scene = FrameCreate(m_parent, FRAME_STYLE_SIZE_TO_PARENT, 8, UiScnLoginProc, nullptr);
        Advance();
        m_panel = CtlDialogGetPage(FrameGetChild(m_scene, SCN_LOGIN_CHILD_PANEL));
    }
    uint32_t Part(uint32_t childCode) const { return FrameGetChild(m_panel, childCode); }
    void TypeInto(uint32_t childCode, const std::u16string& text) const { ActTestType(Part(childCode), text); }
    [[nodiscard]] testing::AssertionResult StepUntil(const char* what, const std::function<bool()>& done) {
        return TestPumpUntil(what, done, [this](int) {
            m_modules->prefs.Step(1);
            Advance();
            std::this_thread::yield();
        });
    }
    bool Heard(uint32_t msgId) const { return m_frame.Last(msgId) != nullptr; }

    // The scene's art comes from an empty archive, its materials from the
    // recording device.
    CGrTexFileTestArchive m_files;
    CCtlDialogTestDevice m_device;
    CDemoServers m_servers;
    std::unique_ptr<CViewSessionTestModules> m_modules;
    CActSignInFrame m_frame;
    View::CContext* m_view = nullptr;
    LoginRecord m_record{};
    uint32_t m_scene = 0;
    uint32_t m_panel = 0;
    const ViewLoopbackSaved m_saved{};
};

LoginRecord ActSignInRecord(const char16_t* email, const char16_t* password) {
    LoginRecord record{};
    StrCopy(record.email, email, LOGIN_EMAIL_CHARS);
    StrCopy(record.password, password, LOGIN_PASSWORD_CHARS);
    return record;
}

}  // namespace

TEST_F(ActLoginSignInTest, ThePanelSignsInAgainstTheDemoServers) {
    const std::u16string account = TestWiden(ACT_SIGN_IN_ACCOUNT);
    const std::u16string password = TestWiden(ACT_SIGN_IN_PASSWORD);
    ActRemembered remembered;
    struct Case {
        const char* name;
        LoginRecord record;               // from the command line
        std::function<void()> prefs;      // before the panel is made
        std::function<void()> act;        // the player's part
        bool signsIn;
        std::vector<std::string> logged;  // texts of the servers' log lines
    };
    const auto typeAndClick = [&](const std::u16string& name, const std::u16string& typed) {
        TypeInto(ACT_LOGIN_CHILD_NAME, name);
        TypeInto(ACT_LOGIN_CHILD_PASSWORD, typed);
        CtlBtnClick(Part(ACT_LOGIN_CHILD_BUTTON));
    };
    const Case cases[] = {
        {"typed password, remembered for next time", {},
         [] {},
         [&] {
             CtlBtnClick(Part(ACT_LOGIN_CHILD_REMEMBER_NAME));
             CtlBtnClick(Part(ACT_LOGIN_CHILD_REMEMBER_LOGIN));
             typeAndClick(account, password);
         },
         true, {"Auth/LoginFinish c1 200", "auth recv Login c1 ok account=player@example.com"}},
        {"remembered credential", {},
         [&] {
             PrefSetFlagInternal(PREF_FLAG_EMAIL_ADDRESS, 1);
             PrefSetFlagInternal(PREF_FLAG_PASSWORD, 1);
             PrefSetValueInternal(PREF_VALUE_PASSWORD_HASH_VERSION, remembered.version);
             PrefSetStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, remembered.credential.c_str());
         },
         [&] {
             TypeInto(ACT_LOGIN_CHILD_NAME, account);
             CtlBtnClick(Part(ACT_LOGIN_CHILD_BUTTON));
         },
         true, {"Auth/LoginFinish c1 200"}},
        {"command-line password", ActSignInRecord(account.c_str(), password.c_str()), [] {}, [] {}, true,
         {"Auth/LoginFinish c1 200"}},
        {"game-pad button 12", {}, [] {},
         [&] {
             TypeInto(ACT_LOGIN_CHILD_NAME, account);
             TypeInto(ACT_LOGIN_CHILD_PASSWORD, password);
             ActTestPadPress(ACT_LOGIN_GAMEPAD_SUBMIT);
         },
         true, {"Auth/LoginFinish c1 200"}},
        {"wrong password", {}, [] {}, [&] { typeAndClick(account, u"Wrong-Pass-77"); }, false, {"refused sign-in"}},
        {"empty password", {}, [] {},
         [&] {
             TypeInto(ACT_LOGIN_CHILD_NAME, account);
             ActTestPadPress(ACT_LOGIN_GAMEPAD_SUBMIT);
         },
         false, {}},
        {"account name refused", {}, [] {}, [&] { typeAndClick(u"no address", password); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            TearDown();
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        CLogCatcher logged;
        c.prefs();
        ASSERT_NO_FATAL_FAILURE(Start(c.record));
        c.act();
        const bool refusedName = !c.signsIn && !Heard(VIEW_MSG_REQUEST_SENT);
        if (Heard(VIEW_MSG_REQUEST_SENT) && !Heard(VIEW_MSG_LOGIN_FAILED)) {
            EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_scene, SCN_LOGIN_CHILD_PANEL))) << "busy while signing in";
        }
        const uint32_t outcome = c.signsIn ? VIEW_MSG_LOGIN_DONE : VIEW_MSG_LOGIN_FAILED;
        ASSERT_TRUE(StepUntil("the sign-in's end", [&] { return Heard(outcome); }));
        if (c.signsIn) {
            ASSERT_TRUE(StepUntil("character select", [&] { return m_view->GetView() == VIEW_CHAR_SELECT; }));
        } else {
            EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_scene, SCN_LOGIN_CHILD_PANEL))) << "enabled again";
            EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
        }
        if (std::string(c.name) == "account name refused") {
            EXPECT_TRUE(refusedName) << "nothing was sent";
        }
        for (const std::string& text : c.logged)
            EXPECT_TRUE(m_servers.GetLog().WaitFor(text, std::chrono::seconds(10))) << text;

        // What is left of the password.
        if (FrameIsValid(Part(ACT_LOGIN_CHILD_PASSWORD))) {
            EXPECT_EQ(CtlGetMsg76(Part(ACT_LOGIN_CHILD_PASSWORD)), 0u) << "the field is wiped";
        }
        const LoginRecord* record = m_view->GetLoginRecord();
        EXPECT_TRUE(std::all_of(record->password, record->password + LOGIN_PASSWORD_CHARS,
                                [](char16_t unit) { return unit == 0; }));
        for (const LogCaughtLine& line : logged.Lines())
            EXPECT_EQ(line.text.find(password), std::u16string::npos) << "logged";
        for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref)
            EXPECT_EQ(std::u16string(PrefGetString(pref)).find(password), std::u16string::npos) << "preference";
        if (const char16_t* user = ErrorGetUserName()) {
            EXPECT_EQ(std::u16string(user).find(password), std::u16string::npos) << "crash report";
        }
        if (&c == cases) {
            remembered = {PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION),
                          PrefGetValue(PREF_VALUE_PASSWORD_HASH_VERSION)};
            EXPECT_FALSE(remembered.credential.empty()) << "the view kept the server's credential";
        }
    }
}

// After the sign-in the password-change scene's panel hands the change to
// the view; the demo portal refuses it, and the scene shows the error box
// and takes input again once the box closes.
TEST_F(ActLoginSignInTest, ThePasswordChangeScenesRefusedChangeShowsTheErrorBox) {
    const std::u16string password = TestWiden(ACT_SIGN_IN_PASSWORD);
    ASSERT_NO_FATAL_FAILURE(Start(ActSignInRecord(TestWiden(ACT_SIGN_IN_ACCOUNT).c_str(), password.c_str())));
    ASSERT_TRUE(StepUntil("character select", [&] { return m_view->GetView() == VIEW_CHAR_SELECT; }));
    FrameDestroy(m_scene);
    m_scene = FrameCreate(m_parent, FRAME_STYLE_SIZE_TO_PARENT, 9, UiScnPasswordChangeProc, nullptr);
    Advance();
    CtlBtnClick(FrameGetChild(m_scene, SCN_PASSWORD_CHILD_TOGGLE));
    const uint32_t page = CtlDialogGetPage(FrameGetChild(m_scene, SCN_PASSWORD_CHILD_DIALOG));
    ASSERT_TRUE(page);
    ActTestType(FrameGetChild(page, ACT_PASSWORD_CHILD_CURRENT), password);
    ActTestType(FrameGetChild(page, ACT_PASSWORD_CHILD_NEW), u"Newer-Pass-88");
    ActTestType(FrameGetChild(page, ACT_PASSWORD_CHILD_CONFIRM), u"Newer-Pass-88");
    CtlBtnClick(FrameGetChild(page, ACT_PASSWORD_CHILD_SUBMIT));
    ASSERT_TRUE(Heard(VIEW_MSG_PASSWORD_REQUESTED));
    EXPECT_FALSE(FrameIsEnabled(m_scene)) << "busy while the portal answers";

    ASSERT_TRUE(StepUntil("the change's end", [&] { return Heard(VIEW_MSG_PASSWORD_FAILED); }));
    EXPECT_FALSE(Heard(VIEW_MSG_PASSWORD_DONE));
    EXPECT_EQ(m_frame.Last(VIEW_MSG_PASSWORD_FAILED)->As<StsErrorPacked>().server, DEMO_PORTAL_SERVER);
    const uint32_t error = FrameGetChild(m_scene, SCN_PASSWORD_CHILD_ERROR);
    ASSERT_TRUE(error) << "the error box";
    EXPECT_FALSE(FrameGetChild(m_scene, SCN_PASSWORD_CHILD_DONE));
    FrameNotify(error, ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(m_scene));
    EXPECT_TRUE(m_servers.GetLog().WaitFor("Auth/ChangeMyPassword c1 400 error 3", std::chrono::seconds(10)));
}
