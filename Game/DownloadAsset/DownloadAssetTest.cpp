/*
 * Exercises the patch dialogs and the loops above them with patchers whose state changes only
 * through Cancel, so that the dialog or a quit request decides how a run ends. Cases that would
 * mark the process's stub as failed, or raise a signal's quit request, run in child processes. The
 * launcher forwarder is checked through a log of calls, and the plain splash through its controls,
 * its state and a screenshot. For whole runs the loop gets a thread of its own, while the test
 * finds the window by its caption and acts as the player. The dialog in use is shared by the
 * process, so each such run has to put the stub back.
 */
#include "Game/DownloadAsset/DownloadAsset.h"

#include "Engine/Dialog/DialogTestBase.h"
#include "Core/Platform/Common/Platform.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtContext.h"
#include "Game/Const/ConstTxtEmb.h"
#include "Game/Launcher/Launcher.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A patcher that stays in the state it is given; it records cancels.
class CSplashTestPatcher : public IPatcher {
public:
    explicit CSplashTestPatcher(uint32_t state, PatchProgress progress = {}) : m_state(state), m_progress(progress) {}
    void Cancel() override {
        // Each call is counted, even on a patcher that has ended, so a test can see a repeated or
        // needless cancel.
        ++m_cancels;
        // An ended patcher keeps its state. A running one must move on, because SplashRunPatcher
        // loops until neither job is running.
        if (m_state < PATCH_STATE_DONE)
            m_state = PATCH_STATE_CANCELLED;
    }
    uint32_t GetState() override {
        // Counting the reads lets another thread tell how far SplashRunPatcher has come.
        ++m_stateReads;
        return m_state;
    }
    void GetProgress(PatchProgress* progress, uint32_t* phase) override {
        *progress = m_progress;
        *phase = 0;
    }

    // Atomic because the loop's thread changes these while the test's thread reads them. The
    // progress is set at construction and only read afterwards, so it needs no such care.
    std::atomic<uint32_t> m_state;
    PatchProgress m_progress;
    std::atomic<unsigned> m_cancels{0};
    std::atomic<unsigned> m_stateReads{0};
};

// A marker in the secondaryState column; it is compared before the run and that patcher is then
// not passed on.
constexpr uint32_t s_splashTestNoJob = ~0u;

struct SplashStubCase {
    const char* name;
    uint32_t state;
    uint32_t secondaryState;  // s_splashTestNoJob: no secondary job
    uint32_t result;
    unsigned cancels;
};

// Runs one case under the process's stub; exits 0 when all is as expected.
// A failure marks the stub for the process's life, hence a process each.
[[noreturn]] void SplashTestStubCase(const SplashStubCase& c) {
    // Taken before the run, so that the end can check that SplashDestroy left the same stub in
    // use.
    ISplashDlg* stub = SplashGetDialog();
    CSplashTestPatcher patcher(c.state);
    CSplashTestPatcher secondary(c.secondaryState);
    SplashBeginStep(SPLASH_STEP_ARCHIVE);
    const uint32_t result =
        SplashRunPatcher(&patcher, c.secondaryState == s_splashTestNoJob ? nullptr : &secondary);
    SplashDestroy();
    // Goes to stderr because googletest prints a death test child's stderr when the expectation
    // fails.
    fprintf(stderr, "result %u, cancels %u\n", result, patcher.m_cancels.load());
    // _exit ends the child at once, without running exit handlers or static destructors inherited
    // from the test program.
    _exit(result == c.result && patcher.m_cancels == c.cancels && SplashGetDialog() == stub ? 0 : 1);
}

TEST(SplashStubDeathTest, PatchersRunUnderTheStubWithoutADialog) {
    const SplashStubCase cases[] = {
        {"done", PATCH_STATE_DONE, s_splashTestNoJob, SPLASH_RESULT_DONE, 0},
        {"done with a secondary job", PATCH_STATE_DONE, PATCH_STATE_DONE, SPLASH_RESULT_DONE, 0},
        // The failure shown sets the stub's flag: the same round's Advance
        // answers 0 and the patcher is cancelled.
        {"failed", PATCH_STATE_FAILED, s_splashTestNoJob, SPLASH_RESULT_CANCELLED, 1},
        // The dialog hears only of the main patcher's states: the failure
        // is shown after the run, and the stub closes at once.
        {"the secondary job failed", PATCH_STATE_DONE, PATCH_STATE_FAILED, SPLASH_RESULT_FAILED, 0},
    };
    for (const SplashStubCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a child process, so a stub marked as failed in one case is unmarked in
        // the next and in the parent.
        EXPECT_EXIT(SplashTestStubCase(c), ::testing::ExitedWithCode(0), "");
    }
}

// A quit requested while patching (SIGTERM) cancels the patcher and its
// secondary job and ends the loop cancelled; the alarm ends a child whose
// loop never returns.
[[noreturn]] void SplashTestQuitWhilePatching() {
    alarm(20);
    CSplashTestPatcher patcher(PATCH_STATE_DOWNLOADING);
    CSplashTestPatcher secondary(PATCH_STATE_NOT_STARTED);
    // Requested before the run, so the first round already sees it. That round cancels both jobs,
    // their states become cancelled, and the loop ends after one pass.
    EvtQuitFromSignal();
    const uint32_t result = SplashRunPatcher(&patcher, &secondary);
    fprintf(stderr, "result %u, cancels %u %u\n", result, patcher.m_cancels.load(),
            secondary.m_cancels.load());
    _exit(result == SPLASH_RESULT_CANCELLED && patcher.m_cancels == 1 && secondary.m_cancels == 1 ? 0 : 1);
}

TEST(SplashStubDeathTest, AQuitRequestCancelsThePatchers) {
    EXPECT_EXIT(SplashTestQuitWhilePatching(), ::testing::ExitedWithCode(0), "");
}

// Records what the forwarder passes on.
class CSplashTestLauncher : public Launcher::ILauncher {
public:
    explicit CSplashTestLauncher(std::string* log) : m_log(log) {}
    // Written while the dialog is being destroyed, so the string must outlive the dialog.
    ~CSplashTestLauncher() override { *m_log += "destroyed;"; }
    int Advance(uint64_t bytes, uint32_t files) override {
        *m_log += "advance " + std::to_string(bytes) + " " + std::to_string(files) + ";";
        // Neither 0 nor 1, so the test can tell a result passed through unchanged from one turned
        // into a plain yes.
        return 7;
    }
    void BeginDownloading(uint32_t kind) override { *m_log += "downloading " + std::to_string(kind) + ";"; }
    void ShowLoading() override { *m_log += "loading;"; }
    void ShowDownloadFailed() override { *m_log += "failed;"; }
    void ShowUnableToConnect() override { *m_log += "unable;"; }
    void DownloadComplete() override { *m_log += "complete;"; }
    int IsPlayRequested() override {
        *m_log += "play?;";
        // Differs from the 1 that the forwarder answers without a launcher, so the answer must
        // have come from here.
        return 0;
    }

private:
    std::string* m_log;
};

TEST(SplashLauncherTest, TheLauncherDialogForwardsAndOwnsTheLauncher) {
    std::string log;
    {
        // The inner block destroys the dialog before the log is compared, which brings the
        // launcher's own destruction into the log.
        CLauncherDlg dlg(new CSplashTestLauncher(&log));
        EXPECT_EQ(dlg.Advance(5, 3), 7);
        dlg.ShowDownloading(SPLASH_STEP_MANIFESTS);
        dlg.ShowLoading();
        dlg.ShowDownloadFailed();
        dlg.ShowUnableToConnect();
        // This call and the next leave no entry in the expected log: the forwarder has nothing to
        // pass on for them.
        dlg.ShowConnecting();
        dlg.ShowReconnecting();
        dlg.ShowDownloadComplete();
        EXPECT_EQ(dlg.IsReadyToContinue(), 0);
    }
    EXPECT_EQ(log, "advance 5 3;downloading 4;loading;failed;unable;complete;play?;destroyed;");

    // Without a launcher the Show calls do nothing, and the dialog counts as open and ready.
    CLauncherDlg none(nullptr);
    EXPECT_EQ(none.Advance(1, 1), 1);
    none.ShowDownloadFailed();
    EXPECT_EQ(none.IsReadyToContinue(), 1);
}

TEST(SplashStubTest, TheStubAnswersAsTheStartUpExpects) {
    CSplashDlgStub stub;
    EXPECT_EQ(stub.Advance(10, 1), 1);
    EXPECT_EQ(stub.IsReadyToContinue(), 1);
    stub.ShowUnableToConnect();
    EXPECT_EQ(stub.Advance(10, 1), 0);
    // Set up just before the call that is expected to assert, so that the failed check is recorded
    // and the answer after it can still be tested.
    CAssertCatcher catcher;
    EXPECT_EQ(stub.IsReadyToContinue(), 1);
    EXPECT_TRUE(catcher.Saw("!m_failed"));

    // Uses the process's own stub, not the local one marked above. It is still unmarked, so play
    // is allowed at once.
    EXPECT_EQ(SplashWaitForPlay(), SPLASH_RESULT_DONE);
    // Any non-null pointer serves, to show that the output is overwritten; it is never
    // dereferenced.
    IPatcher* job = reinterpret_cast<IPatcher*>(&stub);
    EXPECT_EQ(SplashGetSecondaryJob(&job), nullptr);
    EXPECT_EQ(job, nullptr);
}

TEST(SplashStatusTest, TheDownloadStatusReadsAsZeros) {
    DownloadAssetStatus status;
    // A non-zero fill, so that any byte the call left unwritten would show in the comparison.
    memset(&status, 0xA5, sizeof(status));
    DownloadAssetGetStatus(&status);
    const DownloadAssetStatus zero{};
    EXPECT_EQ(memcmp(&status, &zero, sizeof(status)), 0);
}

class SplashDlgTest : public CDialogTestBase {
protected:
    void SetUp() override {
        CDialogTestBase::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it has
        // to be checked before a window is made.
        if (HasFatalFailure() || IsSkipped())
            return;
        m_dlg = std::make_unique<CSplashDlg>();
        // The first Advance adds the controls; the helpers below read them by index and would find
        // none without it.
        ASSERT_EQ(m_dlg->Advance(0, 0), 1);
        ASSERT_TRUE(WaitShown(*m_dlg));
    }
    // Also right when SetUp stopped early, since resetting an empty pointer does nothing.
    void TearDown() override { m_dlg.reset(); }

    std::string Text(unsigned index) {
        // The index is the place in the control list, not the control id: the status has index 2
        // but id 3.
        const CCtl* control = m_dlg->GetControl(index);
        // A control without data reads as an empty string instead of through its data pointer.
        return control->GetDataSize() ? reinterpret_cast<const char*>(control->GetData()) : "";
    }
    std::string Status() { return Text(2); }
    std::string Files() { return Text(3); }
    uint32_t Bar() {
        uint32_t value = 0;
        memcpy(&value, m_dlg->GetControl(4)->GetData(), sizeof(value));
        return value;
    }

    std::unique_ptr<CSplashDlg> m_dlg;
};

TEST_F(SplashDlgTest, TheFirstAdvanceLaysOutTheControls) {
    ASSERT_EQ(m_dlg->GetControlCount(), 5u);
    // The stripes and the image both have id 0, so only their position tells them apart.
    const unsigned ids[] = {0, 0, SPLASH_CTL_STATUS, SPLASH_CTL_FILES, SPLASH_CTL_BAR};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(m_dlg->GetControl(i)->GetId(), ids[i]) << i;
    EXPECT_EQ(m_dlg->GetControl(4)->GetRect().top, 234);
    EXPECT_EQ(m_dlg->GetState(), CSplashDlg::STATE_CONNECTING);
    EXPECT_EQ(Status(), "Connecting to Corvanth");
    EXPECT_EQ(Files(), "");
    EXPECT_EQ(m_dlg->IsReadyToContinue(), 1);
}

TEST_F(SplashDlgTest, ProgressShowsMegabytesFilesAndTheBar) {
    m_dlg->ShowDownloading(SPLASH_STEP_ARCHIVE);
    EXPECT_EQ(Status(), "Downloading...");
    // 1000 bytes are less than one KB and show as 0KB. The 4096 files become the largest count
    // seen, so the bar stands at 0.
    ASSERT_EQ(m_dlg->Advance(1000, 4096), 1);
    EXPECT_EQ(Status(), "Downloading 0KB (0KB/sec)");
    EXPECT_EQ(Files(), "4096 files remaining");
    EXPECT_EQ(Bar(), 0u);

    ASSERT_EQ(m_dlg->Advance(1572864, 2048), 1);
    // Only the start is compared, because the second sample's rate depends on the time that passed
    // between the two calls.
    EXPECT_EQ(Status().rfind("Downloading 1.5MB (", 0), 0u) << Status();
    EXPECT_EQ(Files(), "2048 files remaining");
    EXPECT_EQ(Bar(), 50u);
    EXPECT_EQ(m_dlg->GetPercent(), 50u);

    // More files remaining than before never lower the bar.
    const std::string before = Status();
    // 3000 files left of 4096 would be 26 %, below the 50 % already shown, so the whole update is
    // dropped, texts included.
    ASSERT_EQ(m_dlg->Advance(1600000, 3000), 1);
    EXPECT_EQ(Bar(), 50u);
    EXPECT_EQ(Files(), "2048 files remaining");
    EXPECT_EQ(Status(), before);
}

TEST_F(SplashDlgTest, TheTextsFollowTheCounts) {
    // The byte counts sit on the edges of the format: 1048575 is the last one shown in KB and
    // 1048576 the first in MB. The last case leaves 1023 KB beyond 10 MB, which truncates to 9
    // tenths instead of rounding up to 11.0MB.
    struct Case {
        uint64_t bytes;
        uint32_t files;
        const char* status;
        const char* filesText;
    } cases[] = {
        {512 * 1024, 1, "Downloading 512KB (0KB/sec)", "1 file remaining"},
        {1048575, 0, "Downloading 1023KB (0KB/sec)", ""},
        {1048576, 0xFFFFFFFF, "Downloading 1.0MB (0KB/sec)", ""},
        {10 * 1048576 + 1048575, 2, "Downloading 10.9MB (0KB/sec)", "2 files remaining"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A new step starts the rate again.
        m_dlg->ShowDownloading(SPLASH_STEP_ARCHIVE);
        // The first sample of a step only starts the rate, so 0KB/sec is certain and the whole
        // text can be compared.
        ASSERT_EQ(m_dlg->Advance(c.bytes, c.files), 1);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Files(), c.filesText);
    }
}

// A step that reached 100 % leaves the next step's bar and texts free: each
// step starts from its own progress.
TEST_F(SplashDlgTest, EachStepStartsItsBarFromItsOwnProgress) {
    m_dlg->ShowDownloading(SPLASH_STEP_MANIFESTS);
    ASSERT_EQ(m_dlg->Advance(1000, 4), 1);
    // No files left of the 4 first seen gives 100 %, the highest value a step could leave behind
    // for the next.
    ASSERT_EQ(m_dlg->Advance(2000, 0), 1);
    EXPECT_EQ(Bar(), 100u);
    m_dlg->ShowDownloading(SPLASH_STEP_ARCHIVE);
    // The bar is already back at zero before any progress of the new step arrives.
    EXPECT_EQ(Bar(), 0u);
    ASSERT_EQ(m_dlg->Advance(1000, 10), 1);
    EXPECT_EQ(Files(), "10 files remaining");
    EXPECT_EQ(Status(), "Downloading 0KB (0KB/sec)");
    // 5 files left of this step's 10 give 50 %. Measured against the first step's 4 files, the
    // count would make no sense.
    ASSERT_EQ(m_dlg->Advance(4096, 5), 1);
    EXPECT_EQ(Bar(), 50u);
    EXPECT_EQ(Files(), "5 files remaining");
    EXPECT_EQ(Status().rfind("Downloading 4KB (", 0), 0u) << Status();
}

TEST_F(SplashDlgTest, ZeroTotalsAndRepeatedBytesChangeNothing) {
    m_dlg->ShowDownloading(SPLASH_STEP_MANIFESTS);
    ASSERT_EQ(m_dlg->Advance(0, 0), 1);  // the same byte count as at the start
    EXPECT_EQ(Status(), "Downloading...");
    ASSERT_EQ(m_dlg->Advance(100, 0), 1);  // no file known: the bar stays
    EXPECT_EQ(Bar(), 0u);
    EXPECT_EQ(Status(), "Downloading 0KB (0KB/sec)");
}

TEST_F(SplashDlgTest, TheStatesSetTheirTexts) {
    // ShowConnecting and ShowReconnecting share a text and differ only in state, so both columns
    // are needed to tell them apart.
    struct Case {
        void (CSplashDlg::*show)();
        CSplashDlg::State state;
        uint32_t text;
    } cases[] = {
        {&CSplashDlg::ShowLoading, CSplashDlg::STATE_LOADING, SPLASH_TEXT_LOADING},
        {&CSplashDlg::ShowDownloadFailed, CSplashDlg::STATE_FAILED, SPLASH_TEXT_DOWNLOAD_FAILED},
        {&CSplashDlg::ShowUnableToConnect, CSplashDlg::STATE_FAILED, SPLASH_TEXT_UNABLE_TO_CONNECT},
        {&CSplashDlg::ShowConnecting, CSplashDlg::STATE_CONNECTING, SPLASH_TEXT_CONNECTING},
        {&CSplashDlg::ShowReconnecting, CSplashDlg::STATE_DOWNLOADING, SPLASH_TEXT_CONNECTING},
    };
    for (const Case& c : cases) {
        (m_dlg.get()->*c.show)();
        EXPECT_EQ(m_dlg->GetState(), c.state);
        EXPECT_EQ(Status(), ConstTxtEmbGet(c.text));
    }
}

TEST_F(SplashDlgTest, TheCloseBoxEndsTheDialog) {
    m_client.Close(Native(*m_dlg));
    // The close request comes from another client and takes effect when its event is handled, so
    // the test pumps until the handle is gone.
    ASSERT_TRUE(PumpUntil([&] { return !m_dlg->GetHandle(); }));
    EXPECT_EQ(m_dlg->Advance(0, 0), 0);
    EXPECT_EQ(m_dlg->GetState(), CSplashDlg::STATE_CLOSED);
    // New progress does not reopen the dialog: once closed, it keeps answering 0.
    EXPECT_EQ(m_dlg->Advance(10, 1), 0);
}

// The download splash against its expected picture, compared in 4 x 4
// averages.
TEST_F(SplashDlgTest, TheDownloadSplashLooksAsExpected) {
    m_dlg->ShowDownloading(SPLASH_STEP_ARCHIVE);
    // The first update of a step, so the picture does not depend on timing: the rate is 0, and
    // with 2048 as the largest count seen the bar stands at 0 %.
    ASSERT_EQ(m_dlg->Advance(1572864, 2048), 1);
    // The drawing has to be sent to the display before another client takes the screenshot.
    m_dlg->Redraw();
    WinFlush();
    const std::string shot = m_client.Screenshot(Native(*m_dlg), 512, 360);
    // Three bytes a pixel; the loops below index the string on this basis, so a wrong size must
    // stop the test here.
    ASSERT_EQ(shot.size(), 512u * 360 * 3);
    // Cells of 4 x 4 pixels reduce the 512 x 360 picture to 128 x 90.
    constexpr unsigned cell = 4, width = 512 / cell, height = 360 / cell;
    std::string reduced(width * height * 3, '\0');
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            for (unsigned k = 0; k < 3; ++k) {
                // Sums 16 samples of one colour channel, at most 4080. Each char is read as
                // uint8_t because a signed char would make bright values negative.
                unsigned sum = 0;
                for (unsigned dy = 0; dy < cell; ++dy) {
                    for (unsigned dx = 0; dx < cell; ++dx)
                        sum += uint8_t(shot[((y * cell + dy) * 512 + x * cell + dx) * 3 + k]);
                }
                reduced[(y * width + x) * 3 + k] = char(sum / (cell * cell));
            }
        }
    }
#ifndef KX_SOURCE_DIR
    // Without the source path the test fails openly instead of passing with nothing compared.
    FAIL() << "GameTests needs KX_SOURCE_DIR to find its expected pictures";
#else
    // Glyph edges may differ between FreeType versions: a few cells may.
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/DownloadAsset/DownloadAssetSplash.ppm",
                                   width, height, reduced, 24, width * height / 50));
#endif
}

// The splash of the create handler, run on a thread of its own as the
// client context thread runs it; the test plays the player.
class SplashRunTest : public CDialogTestBase {
protected:
    // Puts the stub back if a run left its dialog in use; after the run's own SplashDestroy it
    // does nothing.
    void TearDown() override { SplashDestroy(); }
};

// A failed patcher run under the plain splash on a thread of its own.
struct CSplashFailedRun {
    CSplashTestPatcher patcher{PATCH_STATE_FAILED, {2048, 1, 4}};
    // None of the SPLASH_RESULT values, so a run that never stored its result cannot pass for one
    // that did.
    std::atomic<uint32_t> result{~0u};
    // Declared last on purpose: members are initialised in order and destroyed in reverse, so the
    // patcher and the result exist for as long as the call that uses them.
    CTestCall run{"SplashRunPatcher", [this] {
        SplashCreate(nullptr);
        SplashBeginStep(SPLASH_STEP_EXE);
        result = SplashRunPatcher(&patcher, nullptr);
        SplashDestroy();
    }};

    // Waits for the window and then for the failure shown: the patcher's
    // state is read a third time once it is.
    [[nodiscard]] ::testing::AssertionResult AwaitFailureShown(CWin32TestClient& client, Window* shown) {
        if (!client.WaitMapped(s_splashCaption, shown))
            return ::testing::AssertionFailure() << "the splash never showed";
        // The reads come in a fixed order: the first at the top of the round, the second in the
        // loop's condition, the third in SplashHasFailed, just before the failure is shown until
        // closed.
        return TestWaitUntil("the failure shown", [this] { return patcher.m_stateReads >= 3; });
    }
};

TEST_F(SplashRunTest, AFailedPatchStaysShownUntilThePlayerClosesIt) {
    CSplashFailedRun failed;
    Window shown = 0;
    ASSERT_TRUE(failed.AwaitFailureShown(m_client, &shown));
    // Still waiting, although the patcher ended long ago: the failure holds the call until the
    // window is closed.
    EXPECT_FALSE(failed.run.Returned());
    m_client.Close(shown);
    failed.run.Finish();
    EXPECT_EQ(failed.result.load(), SPLASH_RESULT_FAILED);
    // The loop had ended before the window was closed, so closing it no longer reaches Cancel.
    EXPECT_EQ(failed.patcher.m_cancels.load(), 0u);
}

// A quit request ends the failure shown as closing the dialog does.
TEST_F(SplashRunTest, AQuitRequestEndsTheFailureShown) {
    CSplashFailedRun failed;
    Window shown = 0;
    ASSERT_TRUE(failed.AwaitFailureShown(m_client, &shown));
    EXPECT_FALSE(failed.run.Returned());
    EvtQuit();
    failed.run.Finish();
    PlatformWaitQuit();
    // Clears the request only after the run has returned. Cleared earlier, the loop might miss it;
    // left set, it would cancel the runs of later tests.
    EvtQuitReset();
    // Still failed, not cancelled: a quit during the failure display ends the wait without
    // changing the outcome.
    EXPECT_EQ(failed.result.load(), SPLASH_RESULT_FAILED);
}

TEST_F(SplashRunTest, ClosingTheSplashCancelsThePatcher) {
    // Neither job ends by itself, so the run can return only if closing the window cancels both.
    CSplashTestPatcher patcher(PATCH_STATE_DOWNLOADING, {4096, 2, 8});
    CSplashTestPatcher secondary(PATCH_STATE_NOT_STARTED);
    std::atomic<uint32_t> result{~0u};
    CTestCall run("SplashRunPatcher", [&] {
        SplashCreate(nullptr);
        SplashBeginStep(SPLASH_STEP_ARCHIVE);
        result = SplashRunPatcher(&patcher, &secondary);
        SplashDestroy();
    });
    Window shown = 0;
    ASSERT_TRUE(m_client.WaitMapped(s_splashCaption, &shown));
    m_client.Close(shown);
    run.Finish();
    EXPECT_EQ(result.load(), SPLASH_RESULT_CANCELLED);
    EXPECT_EQ(patcher.m_cancels.load(), 1u);
    EXPECT_EQ(secondary.m_cancels.load(), 1u);
}

TEST_F(SplashRunTest, ThePlainSplashAllowsPlayAtOnce) {
    std::atomic<uint32_t> result{~0u};
    std::atomic<bool> plain{false};
    CTestCall run("SplashWaitForPlay", [&] {
        SplashCreate(nullptr);
        // Checked on the run's own thread, before SplashDestroy deletes the dialog it looks at.
        plain = dynamic_cast<CSplashDlg*>(SplashGetDialog()) != nullptr;
        result = SplashWaitForPlay();
        SplashDestroy();
    });
    // Nobody closes or clicks anything here: the plain splash is ready from the start, so the call
    // returns unaided.
    run.Finish();
    EXPECT_TRUE(plain.load());
    EXPECT_EQ(result.load(), SPLASH_RESULT_DONE);
}

TEST_F(SplashRunTest, TheAlreadyRunningErrorEndsWithItsButton) {
    // The error dialog blocks its caller until dismissed, so it needs a thread of its own while
    // the test presses the key.
    CTestCall show("SplashShowAlreadyRunning", [] { SplashShowAlreadyRunning(); });
    Window shown = 0;
    ASSERT_TRUE(m_client.WaitMapped(s_splashCaption, &shown));
    EXPECT_FALSE(show.Returned());
    m_client.Tap(shown, XK_Return);
    show.Finish();
}

}  // namespace
