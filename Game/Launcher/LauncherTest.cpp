/*
 * Runs the launcher against a fake movie kit, recorded Direct3D calls, test preferences and a
 * sign-in table that only notes what it was given. A typical test creates the launcher through the
 * fixture, plays the movie's part with Call or the user's with window messages and X events, then
 * steps it with Advance, where queued sign-in results and posted input take effect. What came of
 * it is read from the fake view's recorded steps, the launcher's getters, the preferences or the
 * Direct3D log. The sign-in record is shared by the whole file, so SetUp resets it, and TearDown
 * destroys the launcher before the things it runs on.
 */
#include "Game/Launcher/LauncherInt.h"

// GoogleTest (through the display helper) before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Core/Basics/Str.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Dx9/DxWindowTestUtil.h"
#include "Game/Launcher/LauncherTestMovieKit.h"
#include "Game/Main/LoginRecord.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Services/PortalCli/PortalCliAuth.h"
#include "Services/Url/UrlTestOpener.h"
#include "Tests/AssertCatcher.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Passed with sizeof, so the movie is 15 bytes long: 14 characters and the terminating zero.
constexpr char kLauncherTestMovie[] = "launcher movie";

// What the sign-in calls received, and the notify to answer through.
struct LauncherTestSignIn {
    int calls = 0;
    std::u16string userName;
    std::u16string password;
    // The caller's own buffer, not a copy. It lets a test look at the memory again after the
    // sign-in call has returned.
    const char16_t* passwordStorage = nullptr;
    // Stays 99 until a sign-in call overwrites it, so a status that was not passed on does not
    // look like a zero.
    unsigned status = 99;
    bool withKey = false;
    unsigned srpVersion = 0;
    std::vector<uint8_t> credential;
    // Holds the latest call's notify only. A test with two sign-ins under way must save the first
    // before making the second.
    IPortalCliLoginNotify* notify = nullptr;
};

LauncherTestSignIn s_launcherSignedIn;

// Answers nothing by itself: the test decides later, through the noted notify, whether and how the
// sign-in ends.
void LauncherTestLogin(const char16_t* userName, const char16_t* password, unsigned status,
                       IPortalCliLoginNotify* notify) {
    LauncherTestSignIn& heard = s_launcherSignedIn;
    ++heard.calls;
    heard.userName = userName;
    // Copied during the call, because the launcher zeroes its password buffer as soon as this
    // returns. The next line keeps the address for checking just that.
    heard.password = password;
    heard.passwordStorage = password;
    heard.status = status;
    heard.notify = notify;
}

void LauncherTestLoginWithKey(const char16_t* userName, unsigned srpVersion, const uint8_t* credential,
                              unsigned credentialBytes, unsigned status, IPortalCliLoginNotify* notify) {
    LauncherTestSignIn& heard = s_launcherSignedIn;
    ++heard.calls;
    heard.withKey = true;
    heard.userName = userName;
    heard.srpVersion = srpVersion;
    // Has to be a copy as well: the launcher wipes the decoded bytes right after the call.
    heard.credential.assign(credential, credential + credentialBytes);
    heard.status = status;
    heard.notify = notify;
}

// The order follows the table's members: the password sign-in first, then the one with a key.
constexpr LauncherSignIn kLauncherTestSignIn = {LauncherTestLogin, LauncherTestLoginWithKey};

// Whether every pixel of the launcher's last frame is color.
::testing::AssertionResult LauncherTestFrameIs(const Launcher::CLauncher* launcher, uint32_t color) {
    const uint8_t* frame = launcher->GetFrame();
    if (!frame)
        return ::testing::AssertionFailure() << "no frame";
    for (uint32_t i = 0; i < LAUNCHER_MOVIE_WIDTH * LAUNCHER_MOVIE_HEIGHT; ++i) {
        uint32_t pixel = 0;
        // The frame is read as tightly packed rows of four bytes a pixel, so pixel i starts at
        // byte 4 * i. Copying avoids reading a uint32_t through a byte pointer that may not be
        // aligned for it.
        memcpy(&pixel, frame + size_t(i) * 4, 4);
        if (pixel != color)
            return ::testing::AssertionFailure() << "pixel " << i << " is " << std::hex << pixel;
    }
    return ::testing::AssertionSuccess();
}

// Ends the notify's transaction as the portal client does.
void LauncherTestFinish(IPortalCliLoginNotify* notify) {
    // Comes last for a notify: the tests deliver the outcome first and send nothing through it
    // afterwards.
    notify->OnTransFinished();
}

class LauncherTest : public ::testing::Test {
protected:
    // Preferences, the sign-in table, the movie bytes and the Direct3D session must be in place
    // before a test creates a launcher, since creation already reads or uses them.
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        m_prefs.Start();
        s_launcherSignedIn = {};
        LauncherSetSignIn(&kLauncherTestSignIn);
        LauncherSetMovieResource(kLauncherTestMovie, sizeof(kLauncherTestMovie));
        CDxWindowTestSession::Begin();
    }
    void TearDown() override {
        // Goes first, while the device session, the movie bytes and the preferences are still up.
        // The pointer is null here in tests that made no launcher or destroyed it themselves.
        LauncherDestroy(m_launcher);
        CDxWindowTestSession::End();
        LauncherSetMovieResource(nullptr, 0);
        // Null puts the portal's own calls back, so the fake table does not stay installed after
        // the test.
        LauncherSetSignIn(nullptr);
        m_prefs.Stop();
    }

    // Keeps the interface pointer for TearDown and returns the concrete launcher, whose window,
    // cursor and frame the tests inspect. A failed creation is reported here, but the test goes
    // on, so callers assert on the result before using it.
    Launcher::CLauncher* Create(const LoginRecord* record = nullptr) {
        m_launcher = LauncherCreate(record);
        EXPECT_NE(m_launcher, nullptr);
        return LauncherGet();
    }
    // Dereferences without a check, so it is for use after a launcher has made its view. The view
    // can still be read after the launcher is destroyed, which the creation test relies on.
    CFakeMovieView& View() { return *m_kit.View(); }
    // Plays the movie's side: the command arrives at the launcher the way a call out of the movie
    // would.
    void Call(const char* command, const std::vector<MovieValue>& args = {}) { View().CallExternal(command, args); }
    // Advances the launcher until done holds.
    template <class Done>
    ::testing::AssertionResult AdvanceUntil(const char* what, Done done) {
        // Advances the launcher between checks, because X events reach the window only when it
        // gets to handle its messages.
        return Win32TestPumpUntil(what, done, [this] { m_launcher->Advance(0, 0); });
    }

    // The preferences as the client context thread has them.
    CPrefStoreTestRig m_prefs;
    CFakeMovieKit m_kit;
    Launcher::ILauncher* m_launcher = nullptr;
};

// Takes away one requirement at a time. The kit is put back before the movie bytes are removed, so
// the second refusal can only come from the missing movie.
TEST_F(LauncherTest, WithoutAMoviePlayerTheLauncherCannotStart) {
    MovieKitInstall(nullptr);
    EXPECT_EQ(LauncherCreate(nullptr), nullptr);
    EXPECT_EQ(LauncherGet(), nullptr);
    MovieKitInstall(&m_kit);
    LauncherSetMovieResource(nullptr, 0);
    EXPECT_EQ(LauncherCreate(nullptr), nullptr);
}

TEST_F(LauncherTest, CreationPlaysTheEmbeddedMovieInALayeredWindow) {
    Launcher::CLauncher* launcher = Create();
    ASSERT_NE(launcher, nullptr);
    // Built with an explicit length so that the terminating zero is compared too. A plain string
    // literal would stop at 14 bytes.
    EXPECT_EQ(m_kit.loader.movieBytes, std::string(kLauncherTestMovie, sizeof(kLauncherTestMovie)));
    EXPECT_EQ(View().viewport.width, int32_t(LAUNCHER_MOVIE_WIDTH));
    EXPECT_EQ(View().viewport.height, int32_t(LAUNCHER_MOVIE_HEIGHT));
    EXPECT_EQ(View().viewport.flags, 3u);
    EXPECT_NE(View().external, nullptr);
    // The device's window stays hidden; the movie draws into a render target
    // and the built-in texture is the default one (after the driver layer's
    // three placeholders and twice its six built-in shaders: the shader
    // options' change after the creation makes them again).
    ASSERT_TRUE(GrDeviceIsAvailable());
    EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODE_HIDDEN));
    // The filter sees the whole log line with the object's name in front, while the returned text
    // starts at the call. The texture numbers count objects of other kinds as well: placeholders
    // take 3 to 5, twelve shaders take 6 to 17, so the render target is 18.
    EXPECT_EQ(D3dRecordTestCallsIf([](const std::string& line) { return line.find(".CreateTexture(") != std::string::npos; }),
              (std::vector<std::string>{
                  "CreateTexture(4, 4, 1, 0x0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED) -> D3D_OK tex3",
                  "CreateTexture(4, 4, 1, 0x0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED) -> D3D_OK tex4",
                  "CreateTexture(4, 4, 1, 0x0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED) -> D3D_OK tex5",
                  "CreateTexture(1136, 976, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT) -> D3D_OK tex18",
                  "CreateTexture(32, 32, 1, 0x0, D3DFMT_DXT1, D3DPOOL_MANAGED) -> D3D_OK tex19"}));
    EXPECT_NE(GrTexture2dGetDefault(), nullptr);
    EXPECT_NE(m_kit.renderer.nativeDevice, nullptr);
    EXPECT_NE(launcher->GetWindow(), nullptr);
    // No preference was set by this test, so play is requested from the default auto play setting.
    EXPECT_EQ(launcher->IsPlayRequested(), 1);

    LauncherDestroy(m_launcher);
    // Cleared so that TearDown does not destroy the same launcher a second time.
    m_launcher = nullptr;
    EXPECT_EQ(LauncherGet(), nullptr);
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_EQ(GrTexture2dGetDefault(), nullptr);
    // Counts whatever the recorder still holds, so a texture, shader or state block left
    // unreleased fails here even if the device is gone.
    EXPECT_EQ(D3dRecordLiveObjects(), 0u);
    EXPECT_FALSE(m_kit.memoryUp);
    EXPECT_TRUE(View().released);
    // The window class went with the window.
    ASSERT_TRUE(WinRegisterClass({"Launcher_Window_Class", 0, WinDefWindowProc, WIN_BACKGROUND_NONE}));
    // Removes the class this test has just registered, so that the name is free for the next
    // launcher.
    EXPECT_TRUE(WinUnregisterClass("Launcher_Window_Class"));
}

TEST_F(LauncherTest, PreferencesGoToTheMovieWithTheStartRecord) {
    LoginRecord record{};
    StrCopy(record.email, u"pilot@example.com", LOGIN_EMAIL_CHARS);
    // Longer than the movie is given: of these 22 characters only the first 15, "fifteen-chars-a",
    // are passed on.
    StrCopy(record.password, u"fifteen-chars-and-more", LOGIN_PASSWORD_CHARS);
    // The two flags get opposite values, so mixing up saveEmail and savePassword would show.
    PrefSetFlagInternal(PREF_FLAG_EMAIL_ADDRESS, 1);
    PrefSetFlagInternal(PREF_FLAG_PASSWORD, 0);
    ASSERT_NE(Create(&record), nullptr);
    const std::vector<FakeMovieInvoke> sent = View().Steps("setPreferences");
    ASSERT_EQ(sent.size(), 1u);
    // The step name is the first argument and the object with the preferences the second, hence
    // args[1] below.
    ASSERT_EQ(sent[0].args.size(), 2u);
    const std::vector<std::pair<std::string, FakeMovieValue>> expected = {
        {"autoPlay", FakeMovieValue::Of(FakeKitBool(true))},
        {"email", FakeMovieValue::Of(FakeKitString("pilot@example.com"))},
        {"password", FakeMovieValue::Of(FakeKitString("fifteen-chars-a"))},  // 15 bytes at most
        {"saveEmail", FakeMovieValue::Of(FakeKitBool(true))},
        {"savePassword", FakeMovieValue::Of(FakeKitBool(false))},
        {"useLogin", FakeMovieValue::Of(FakeKitBool(false))},
    };
    // Compares an ordered list of pairs, so a member that is missing, added or moved fails as well
    // as a wrong value.
    EXPECT_EQ(sent[0].args[1].members, expected);
}

// Without a record the email and password members are absent altogether, not sent as empty
// strings. Comparing the list of names tells the two apart.
TEST_F(LauncherTest, PreferencesWithoutARecordLeaveOutTheSignIn) {
    ASSERT_NE(Create(), nullptr);
    const std::vector<FakeMovieInvoke> sent = View().Steps("setPreferences");
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> names;
    for (const auto& member : sent[0].args[1].members)
        names.push_back(member.first);
    EXPECT_EQ(names, (std::vector<std::string>{"autoPlay", "saveEmail", "savePassword", "useLogin"}));
}

TEST_F(LauncherTest, AdvanceSendsProgressAndShowsTheFrame) {
    Launcher::CLauncher* launcher = Create();
    ASSERT_NE(launcher, nullptr);
    // Creation has already drawn and logged calls. Both logs are emptied so that the lists below
    // hold this one step only.
    m_kit.calls.clear();
    D3dRecordClearLog();
    // The first count needs more than 32 bits, so cutting it to uint32_t on the way would show. A
    // double still holds it exactly, which lets the check below ask for equality.
    EXPECT_EQ(m_launcher->Advance(0x123456789ull, 42), 1);
    const std::vector<FakeMovieInvoke> progress = View().Steps("setProgress");
    ASSERT_EQ(progress.size(), 1u);
    ASSERT_EQ(progress[0].args.size(), 4u);
    // The elapsed time depends on the machine, so only its range is checked. The same value must
    // then reach the movie's own advance, narrowed to float.
    const double seconds = progress[0].args[1].number;
    EXPECT_GE(seconds, 0.0);
    EXPECT_LE(seconds, 1.0);
    EXPECT_EQ(progress[0].args[2], FakeMovieValue::Of(FakeKitNumber(double(0x123456789ull))));
    EXPECT_EQ(progress[0].args[3], FakeMovieValue::Of(FakeKitNumber(42)));
    EXPECT_EQ(View().advances.back().second, 2u);
    EXPECT_FLOAT_EQ(View().advances.back().first, float(seconds));
    // The frame is drawn into the cleared render target, between the state
    // block's capture and apply, and read back.
    EXPECT_EQ(m_kit.calls, (std::vector<std::string>{"renderer.BeginFrame", "renderer.Draw", "renderer.EndFrame"}));
    // Keeps lines holding one of the four fragments, and lines that begin with "sb", which is how
    // the state block's calls are logged. rfind with position 0 matches at the start only, so "sb"
    // elsewhere in a line does not count.
    EXPECT_EQ(D3dRecordTestCallsIf([](const std::string& line) {
                  for (const char* call : {"SetRenderTarget(", ".Clear(", "TEXTUREFACTOR", "GetRenderTargetData("})
                      if (line.find(call) != std::string::npos)
                          return true;
                  return line.rfind("sb", 0) == 0;
              }),
              (std::vector<std::string>{"SetRenderTarget(0, tex18.L0) -> D3D_OK",
                                        "Clear(0, null, 0x1, 0x0, 1, 0) -> D3D_OK", "Capture() -> D3D_OK",
                                        "SetRenderState(D3DRS_TEXTUREFACTOR, 1) -> D3D_OK",
                                        "SetRenderState(D3DRS_TEXTUREFACTOR, 2) -> D3D_OK",
                                        "Clear(0, null, 0x1, 0x80402010, 1, 0) -> D3D_OK",
                                        "SetRenderState(D3DRS_TEXTUREFACTOR, 3) -> D3D_OK", "Apply() -> D3D_OK",
                                        "GetRenderTargetData(tex18.L0, tex21.L0) -> D3D_OK"}));
    // Checks the pixels after the read back, so it covers the copy into the launcher's frame and
    // not just the order of the calls.
    EXPECT_TRUE(LauncherTestFrameIs(launcher, m_kit.renderer.drawColor));
}

// Five calls go in and three steps come out: ShowLoading and ShowUnableToConnect send the movie
// nothing.
TEST_F(LauncherTest, DownloadStepsReachTheMovie) {
    ASSERT_NE(Create(), nullptr);
    m_launcher->BeginDownloading(1);
    m_launcher->ShowLoading();
    m_launcher->ShowDownloadFailed();
    m_launcher->ShowUnableToConnect();
    m_launcher->DownloadComplete();
    std::vector<std::string> steps;
    for (const FakeMovieInvoke& call : View().invokes) {
        // Creation sends the preferences before any download step, so they are left out of the
        // comparison.
        if (call.args[0].text != "setPreferences")
            steps.push_back(call.args[0].text);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"beginDownloading", "showDownloadFailed", "downloadComplete"}));
    EXPECT_EQ(View().Steps("beginDownloading")[0].args[1], FakeMovieValue::Of(FakeKitNumber(1)));
}

// Follows one flag through its changes. Turning auto play off clears it, download kind 1 leaves it
// at 0, and playGame sets it. It is then cleared again so that kind 2 can be seen to set it by
// itself.
TEST_F(LauncherTest, PlayFlagFollowsAutoPlayPlayGameAndDownloadKindTwo) {
    ASSERT_NE(Create(), nullptr);
    Call("setAutoPlay", {FakeKitBool(false)});
    EXPECT_EQ(m_launcher->IsPlayRequested(), 0);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_PLAY_LAUNCHER), 0);
    m_launcher->BeginDownloading(1);
    EXPECT_EQ(m_launcher->IsPlayRequested(), 0);
    Call("playGame");
    EXPECT_EQ(m_launcher->IsPlayRequested(), 1);
    Call("setAutoPlay", {FakeKitBool(false)});
    m_launcher->BeginDownloading(2);
    EXPECT_EQ(m_launcher->IsPlayRequested(), 1);
    Call("setAutoPlay", {FakeKitBool(true)});
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_AUTO_PLAY_LAUNCHER), 1);
}

TEST_F(LauncherTest, RememberCommandsSetThePreferenceFlags) {
    ASSERT_NE(Create(), nullptr);
    const struct {
        const char* command;
        uint32_t flag;
    } cases[] = {{"rememberEmail", PREF_FLAG_EMAIL_ADDRESS}, {"rememberPassword", PREF_FLAG_PASSWORD}};
    // Switches each flag on and then off, so the result cannot come from the value the preference
    // happened to start with.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Call(c.command, {FakeKitBool(true)});
        EXPECT_EQ(PrefGetFlag(c.flag), 1);
        Call(c.command, {FakeKitBool(false)});
        EXPECT_EQ(PrefGetFlag(c.flag), 0);
    }
}

// Names match in any mix of cases. A name the launcher does not know, such as "pointer", and a
// call without arguments both give the arrow.
TEST_F(LauncherTest, CursorCommandsSelectByNameWithoutCase) {
    Launcher::CLauncher* launcher = Create();
    ASSERT_NE(launcher, nullptr);
    const struct {
        std::vector<MovieValue> args;
        uint32_t cursor;
    } cases[] = {
        {{FakeKitString("HAND")}, LAUNCHER_CURSOR_HAND},
        {{FakeKitString("ibeam")}, LAUNCHER_CURSOR_IBEAM},
        {{FakeKitString("Wait")}, LAUNCHER_CURSOR_WAIT},
        {{FakeKitString("pointer")}, LAUNCHER_CURSOR_ARROW},
        {{FakeKitString("move")}, LAUNCHER_CURSOR_MOVE},
        {{}, LAUNCHER_CURSOR_ARROW},
    };
    for (const auto& c : cases) {
        // Starts each case from the hand, so the cases that expect an arrow prove that the cursor
        // was changed.
        Call("setCursor", {FakeKitString("hand")});
        Call("setCursor", c.args);
        EXPECT_EQ(launcher->GetCursor(), c.cursor);
    }
    // Dragging also picks the cursor: turning it on selects the move shape and turning it off the
    // arrow.
    Call("setDraggable", {FakeKitBool(true)});
    EXPECT_TRUE(launcher->IsDraggable());
    EXPECT_EQ(launcher->GetCursor(), uint32_t(LAUNCHER_CURSOR_MOVE));
    Call("setDraggable", {FakeKitBool(false)});
    EXPECT_FALSE(launcher->IsDraggable());
    EXPECT_EQ(launcher->GetCursor(), uint32_t(LAUNCHER_CURSOR_ARROW));
}

TEST_F(LauncherTest, MalformedCommandsAssertAndChangeNothing) {
    Launcher::CLauncher* launcher = Create();
    ASSERT_NE(launcher, nullptr);
    // Puts the state where a wrongly accepted command would show. For example, playGame with a
    // stray argument would raise the play flag from 0 to 1.
    Call("setAutoPlay", {FakeKitBool(false)});
    PrefSetFlagInternal(PREF_FLAG_EMAIL_ADDRESS, 0);
    const struct {
        const char* command;
        std::vector<MovieValue> args;
        const char* assertion;
    } cases[] = {
        {"close", {FakeKitBool(true)}, "argCount == 0"},
        {"playGame", {FakeKitNumber(1)}, "argCount == 0"},
        {"setAutoPlay", {}, "argCount == 1"},
        {"setAutoPlay", {FakeKitString("true")}, "type == SFVALUE_TYPE_BOOL"},
        {"rememberEmail", {FakeKitBool(true), FakeKitBool(true)}, "argCount == 1"},
        {"setDraggable", {FakeKitNumber(1)}, "type == SFVALUE_TYPE_BOOL"},
        {"setCursor", {FakeKitNumber(1)}, "type == SFVALUE_TYPE_STRING"},
        {"attemptLogin", {FakeKitString("a@b.c")}, "argCount == 2"},
        {"attemptLogin", {FakeKitString("a@b.c"), FakeKitBool(true)}, "type == SFVALUE_TYPE_STRING"},
        {"url", {FakeKitNumber(3)}, "type == SFVALUE_TYPE_STRING"},
        {"minimize", {FakeKitNumber(3)}, "argCount == 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Made anew for each case, so the comparison demands exactly one assertion, with the text
        // of the check that refused the command. A wrong count is reported as a count even where
        // the type is fine.
        CAssertCatcher asserts;
        Call(c.command, c.args);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion});
    }
    EXPECT_EQ(m_launcher->IsPlayRequested(), 0);
    EXPECT_FALSE(launcher->IsDraggable());
    EXPECT_EQ(launcher->GetCursor(), uint32_t(LAUNCHER_CURSOR_ARROW));
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS), 0);
    EXPECT_EQ(s_launcherSignedIn.calls, 0);
    EXPECT_EQ(m_launcher->Advance(0, 0), 1);  // not closed
}

// Command names are matched with their case, unlike cursor names: "Close" is unknown and does not
// close the launcher. Unknown commands are ignored without an assertion.
TEST_F(LauncherTest, UnknownAndTestCommandsDoNothing) {
    ASSERT_NE(Create(), nullptr);
    CAssertCatcher asserts;
    Call("test", {FakeKitNumber(1), FakeKitString("x")});
    Call("Close");
    Call("launchRockets", {FakeKitBool(true)});
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(m_launcher->Advance(0, 0), 1);
}

TEST_F(LauncherTest, CloseDuringTheMovieAdvanceStillDrawsThatFrame) {
    ASSERT_NE(Create(), nullptr);
    // Sends close from inside the movie's advance, in the middle of the launcher's own step. That
    // step returns 0, yet it still draws and reads back the frame before it ends.
    View().onAdvance = [this] { Call("close"); };
    EXPECT_EQ(m_launcher->Advance(0, 0), 0);
    EXPECT_TRUE(LauncherTestFrameIs(LauncherGet(), m_kit.renderer.drawColor));
}

TEST_F(LauncherTest, UrlOpensTheAddressAndRefusesAnEmptyOne) {
    ASSERT_NE(Create(), nullptr);
    CUrlTestOpener opener;
    {
        // Limited to the empty address, so that an assertion raised by the valid one is not caught
        // here.
        CAssertCatcher asserts;
        Call("url", {FakeKitString("")});
        EXPECT_EQ(asserts.Count(), 1u);
    }
    Call("url", {FakeKitString("https://example.com/news")});
    // The empty address started no opener: the first run is this one.
    EXPECT_EQ(opener.NextRun(), (std::vector<std::string>{"1", "https://example.com/news"}));
}

TEST_F(LauncherTest, SignInResultsQueueAndReachTheMovieInOrder) {
    ASSERT_NE(Create(), nullptr);
    // The last two bytes are one character in UTF-8, so eight bytes of password become seven
    // char16_t units, ending in u00e9.
    Call("attemptLogin", {FakeKitString("pilot@example.com"), FakeKitString("s3cret\xc3\xa9")});
    ASSERT_EQ(s_launcherSignedIn.calls, 1);
    EXPECT_FALSE(s_launcherSignedIn.withKey);
    EXPECT_EQ(s_launcherSignedIn.userName, u"pilot@example.com");
    EXPECT_EQ(s_launcherSignedIn.password, u"s3cret\u00e9");
    EXPECT_EQ(s_launcherSignedIn.status, unsigned(PORTAL_CLI_LOGIN_NONE));
    // Saved now, because the second sign-in overwrites the noted notify.
    IPortalCliLoginNotify* first = s_launcherSignedIn.notify;

    Call("attemptLogin", {FakeKitString("pilot@example.com"), FakeKitString("again")});
    IPortalCliLoginNotify* second = s_launcherSignedIn.notify;
    // The first sign-in fails and the second succeeds, both before any step. The movie must then
    // hear false before true, in the order the answers were queued.
    first->OnTransResult(StsErrorPacked{-3, 1, 7006, 12});
    LauncherTestFinish(first);
    second->OnLoginSucceeded(Guid{});
    LauncherTestFinish(second);
    EXPECT_TRUE(View().Steps("loginResult").empty());  // only the next step shows them

    EXPECT_EQ(m_launcher->Advance(0, 0), 1);
    const std::vector<FakeMovieInvoke> results = View().Steps("loginResult");
    ASSERT_EQ(results.size(), 2u);
    // Checks the full argument list once: step name, outcome and an empty string. The second
    // result differs in the outcome, so only that is looked at.
    EXPECT_EQ(results[0].args, (std::vector<FakeMovieValue>{FakeMovieValue::Of(FakeKitString("loginResult")),
                                                            FakeMovieValue::Of(FakeKitBool(false)), FakeMovieValue::Of(FakeKitString(""))}));
    EXPECT_EQ(results[1].args[1], FakeMovieValue::Of(FakeKitBool(true)));
    m_launcher->Advance(0, 0);
    EXPECT_EQ(View().Steps("loginResult").size(), 2u);  // the queue was emptied
}

TEST_F(LauncherTest, PasswordIsWipedOnceTheSignInHasIt) {
    ASSERT_NE(Create(), nullptr);
    Call("attemptLogin", {FakeKitString("pilot@example.com"), FakeKitString("hunter2")});
    // This copy was taken during the call. It shows that the password was there, so the zeros
    // found below come from the wipe.
    ASSERT_EQ(s_launcherSignedIn.password, u"hunter2");
    const char16_t* storage = s_launcherSignedIn.passwordStorage;
    ASSERT_NE(storage, nullptr);
    // The pointer leads into a member of the launcher, so it can still be read while the launcher
    // exists. The whole buffer is checked, not just the seven characters and the terminator that
    // were used.
    EXPECT_TRUE(std::all_of(storage, storage + LAUNCHER_PASSWORD_CHARS, [](char16_t c) { return c == 0; }));
    LauncherTestFinish(s_launcherSignedIn.notify);
}

TEST_F(LauncherTest, EmptyPasswordSignsInWithTheRememberedSession) {
    ASSERT_NE(Create(), nullptr);
    PrefSetFlagInternal(PREF_FLAG_PASSWORD, 1);
    PrefSetValueInternal(PREF_VALUE_PASSWORD_HASH_VERSION, 2);
    // Base64 for the bytes 1, 2, 3 and 4: "AQID" gives the first three, and "BA==" gives the last,
    // with two padding signs.
    PrefSetStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"AQIDBA==");
    Call("attemptLogin", {FakeKitString("pilot@example.com"), FakeKitString("")});
    ASSERT_EQ(s_launcherSignedIn.calls, 1);
    EXPECT_TRUE(s_launcherSignedIn.withKey);
    // The sign-in with a key has no password parameter, so text here would mean that the password
    // call was made as well.
    EXPECT_TRUE(s_launcherSignedIn.password.empty());
    EXPECT_EQ(s_launcherSignedIn.srpVersion, 2u);
    EXPECT_EQ(s_launcherSignedIn.credential, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(s_launcherSignedIn.status, unsigned(PORTAL_CLI_LOGIN_NONE));
    LauncherTestFinish(s_launcherSignedIn.notify);
}

// Each case breaks one condition of the remembered sign-in: first the flag is off though a session
// is stored, then the flag is on but the session is empty. Both fall back to the password call
// with an empty password.
TEST_F(LauncherTest, EmptyPasswordWithoutRememberingSendsThePasswordSignIn) {
    ASSERT_NE(Create(), nullptr);
    const struct {
        int32_t remember;
        const char16_t* session;
    } cases[] = {{0, u"AQIDBA=="}, {1, u""}};
    for (const auto& c : cases) {
        // Reset for each case, so the call count of 1 and the key flag belong to this case alone.
        s_launcherSignedIn = {};
        PrefSetFlagInternal(PREF_FLAG_PASSWORD, c.remember);
        PrefSetStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, c.session);
        Call("attemptLogin", {FakeKitString("pilot@example.com"), FakeKitString("")});
        EXPECT_EQ(s_launcherSignedIn.calls, 1);
        EXPECT_FALSE(s_launcherSignedIn.withKey);
        LauncherTestFinish(s_launcherSignedIn.notify);
    }
}

// Answers both ways while there is no launcher, then creates one. The outcomes must not have been
// kept for it, since they belong to sign-ins it did not start.
TEST_F(LauncherTest, LoginNotifyWithoutALauncherDropsItsOutcome) {
    IPortalCliLoginNotify* notify = LauncherNewLoginNotify();
    notify->OnLoginSucceeded(Guid{});
    notify->OnTransResult(StsErrorPacked{});
    LauncherTestFinish(notify);
    ASSERT_NE(Create(), nullptr);
    m_launcher->Advance(0, 0);
    EXPECT_TRUE(View().Steps("loginResult").empty());
}

TEST_F(LauncherTest, WindowInputReachesTheMovie) {
    Launcher::CLauncher* launcher = Create();
    ASSERT_NE(launcher, nullptr);
    HWND window = launcher->GetWindow();
    ASSERT_NE(window, nullptr);
    // Events already recorded during creation are skipped by counting from here.
    const size_t before = View().events.size();
    // The position packs x in the low 16 bits and y in the high 16. The x of -5 travels as 0xFFFB
    // and has to be read back as signed: taken as unsigned, it would arrive as 65531.
    WinSendMessage(window, WM_MOUSEMOVE, 0, int64_t(uint16_t(int16_t(-5))) | int64_t(40) << 16);
    WinSendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, int64_t(7) | int64_t(8) << 16);
    WinSendMessage(window, WM_LBUTTONUP, 0, int64_t(7) | int64_t(8) << 16);
    WinSendMessage(window, WM_KEYDOWN, 'Q', 0);
    WinSendMessage(window, WM_CHAR, 'q', 0);
    WinSendMessage(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);  // not the movie's
    const std::vector<MovieEvent> events(View().events.begin() + long(before), View().events.end());
    // Six messages were sent and five arrive, because the right button is not passed to the movie.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, MOVIE_EVENT_MOUSE_MOVE);
    EXPECT_EQ(events[0].x, -5.0f);
    EXPECT_EQ(events[0].y, 40.0f);
    EXPECT_EQ(events[1].kind, MOVIE_EVENT_MOUSE_DOWN);
    EXPECT_EQ(events[1].button, 0u);
    EXPECT_EQ(events[2].kind, MOVIE_EVENT_MOUSE_UP);
    EXPECT_EQ(events[3].kind, MOVIE_EVENT_KEY_DOWN);
    EXPECT_EQ(events[3].keyCode, uint32_t('Q'));
    EXPECT_EQ(events[4].kind, MOVIE_EVENT_CHAR);
    EXPECT_EQ(events[4].character, uint32_t('q'));
}

// A window rectangle's top-left corner.
std::pair<int32_t, int32_t> LauncherTestCorner(HWND window) {
    WinRect rect{};
    EXPECT_TRUE(WinGetWindowRect(window, &rect));
    return {rect.left, rect.top};
}

TEST_F(LauncherTest, DraggableWindowFollowsTheCursorWhileTheButtonIsHeld) {
    Launcher::CLauncher* launcher = Create();
    ASSERT_NE(launcher, nullptr);
    HWND window = launcher->GetWindow();
    const Window xid = Window(WinGetNativeWindow(window));
    CWin32TestClient client;
    // The window must be on screen before the test client sends it input. Advancing meanwhile lets
    // the launcher handle what showing it brings.
    ASSERT_TRUE(Win32TestWaitShown(client, xid, [this] { m_launcher->Advance(0, 0); }));
    const std::pair<int32_t, int32_t> start = LauncherTestCorner(window);
    auto at = [start](int32_t dx, int32_t dy) {
        return std::pair<int32_t, int32_t>{start.first + dx, start.second + dy};
    };

    // Not draggable: the button and the cursor move nothing.
    client.Button(xid, 10, 10, true);
    client.Move(xid, 30, 25, Button1Mask);
    client.Button(xid, 30, 25, false);
    // Input comes through the X server with a delay. Once the button up has arrived, the move
    // before it has been handled too, so an unchanged corner means something.
    ASSERT_TRUE(AdvanceUntil("the button up", [&] {
        return !View().events.empty() && View().events.back().kind == MOVIE_EVENT_MOUSE_UP;
    }));
    EXPECT_EQ(LauncherTestCorner(window), at(0, 0));

    Call("setDraggable", {FakeKitBool(true)});
    client.Button(xid, 10, 10, true);
    // The capture marks the start of the drag, with the cursor at (10, 10). The moves below are
    // measured from that point.
    ASSERT_TRUE(AdvanceUntil("the capture", [&] { return WinGetCapture() == window; }));
    // Positions are the window's own: each move carries the cursor's travel
    // since the button went down.
    client.Move(xid, 30, 25, Button1Mask);
    // From (10, 10) to (30, 25) is 20 across and 15 down, so the window moves by just that.
    ASSERT_TRUE(AdvanceUntil("the first move", [&] { return LauncherTestCorner(window) == at(20, 15); }));
    client.Move(xid, 30, 25, Button1Mask);
    // The same window position counts as a new move of (20, 15), because the window has moved
    // along since. The corner is now at (40, 30).
    ASSERT_TRUE(AdvanceUntil("the second move", [&] { return LauncherTestCorner(window) == at(40, 30); }));
    client.Move(xid, 5, 40, Button1Mask);
    // From (10, 10) to (5, 40) is -5 across and 30 down, which takes the corner from (40, 30) to
    // (35, 60).
    ASSERT_TRUE(AdvanceUntil("the third move", [&] { return LauncherTestCorner(window) == at(35, 60); }));
    client.Button(xid, 5, 40, false, Button1);
    ASSERT_TRUE(AdvanceUntil("the release", [&] { return WinGetCapture() == nullptr; }));
    // Moves without the button, or after it was released, leave it there.
    client.Move(xid, 50, 50, 0);
    client.Move(xid, 60, 60, Button1Mask);
    const size_t before = View().events.size();
    // A window that stays put proves nothing until both moves have been handled, so the test waits
    // for their events before it looks at the corner.
    ASSERT_TRUE(AdvanceUntil("both moves", [&] { return View().events.size() >= before + 2; }));
    EXPECT_EQ(LauncherTestCorner(window), at(35, 60));
}

TEST_F(LauncherTest, CursorOverTheWindowIsTheMoviesChoice) {
    Launcher::CLauncher* launcher = Create();
    ASSERT_NE(launcher, nullptr);
    const Window xid = Window(WinGetNativeWindow(launcher->GetWindow()));
    CWin32TestClient client;
    // The cases share one launcher and build on each other. "wait" is set while the window is
    // draggable and replaces the move shape, and ending the dragging then replaces "wait" with the
    // arrow.
    const struct {
        const char* command;
        std::vector<MovieValue> args;
        uint32_t shape;
    } cases[] = {
        {"setCursor", {FakeKitString("Hand")}, IDC_HAND},
        {"setCursor", {FakeKitString("ibeam")}, IDC_IBEAM},
        {"setCursor", {}, IDC_ARROW},
        {"setDraggable", {FakeKitBool(true)}, IDC_SIZEALL},
        {"setCursor", {FakeKitString("wait")}, IDC_WAIT},
        {"setDraggable", {FakeKitBool(false)}, IDC_ARROW},
    };
    int x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Call(c.command, c.args);
        // Moves to a new x for each case, from 1 to 6, so the launcher has a fresh mouse move to
        // answer with the chosen cursor.
        client.Move(xid, ++x, 5);
        const HCURSOR expected = WinLoadCursor(c.shape);
        ASSERT_NE(expected, nullptr);
        ASSERT_TRUE(AdvanceUntil("the cursor", [&] { return WinGetCursor() == expected; }));
    }
}

TEST_F(LauncherTest, MinimizeAsksForTheWindowIconified) {
    Launcher::CLauncher* launcher = Create();
    ASSERT_NE(launcher, nullptr);
    const Window xid = Window(WinGetNativeWindow(launcher->GetWindow()));
    CWin32TestClient client;
    // Starts watching before the command is sent, or the message could pass unseen. Window
    // managers are asked to iconify through a message to the root window, so that is where to
    // listen.
    client.WatchRoot();
    Call("minimize");
    // Begins at 0, which is not IconicState, so the check passes only on a value taken from the
    // message.
    long state = 0;
    ASSERT_TRUE(client.WaitRootMessage("WM_CHANGE_STATE", xid, &state));
    EXPECT_EQ(state, IconicState);
}

TEST_F(LauncherTest, DeviceWithoutOffScreenDrawingIsDropped) {
    // No texture format renders: the render target falls back to a placeholder.
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                             D3DFMT_A4R4G4B4, D3DFMT_A2B10G10R10, D3DFMT_G16R16, D3DFMT_A16B16G16R16F,
                             D3DFMT_G16R16F, D3DFMT_R16F, D3DFMT_G32R32F, D3DFMT_R32F})
        D3dRecordSetFormatUsages(format, D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_QUERY_FILTER |
                                             D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING |
                                             D3DUSAGE_QUERY_VERTEXTEXTURE);
    // Made directly and not through LauncherCreate, so the test can look at a launcher that has
    // given up its device. The usages set above leave out D3DUSAGE_RENDERTARGET, which is what
    // makes the render target fail.
    Launcher::CLauncher launcher;
    EXPECT_FALSE(launcher.HasDevice());
    EXPECT_FALSE(GrDeviceIsAvailable());
    // Without a device the step reports the end at once, the same 0 that closing gives.
    EXPECT_EQ(launcher.Advance(0, 0), 0);
}

// The quit message is taken from the queue by the step that sees it. That step returns 0, and the
// next one returns 1 again, so a caller has to act on the first 0.
TEST_F(LauncherTest, QuitMessageEndsTheLauncher) {
    ASSERT_NE(Create(), nullptr);
    WinPostQuitMessage(0);
    EXPECT_EQ(m_launcher->Advance(0, 0), 0);
    EXPECT_EQ(m_launcher->Advance(0, 0), 1);
}

}  // namespace
