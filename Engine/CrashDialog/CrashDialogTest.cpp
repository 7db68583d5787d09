/*
 * Tests the crash dialog by acting as its user: keys, clicks and close requests go to the real
 * window through m_client, and the dialog takes them in while PumpDialog turns its pump. Sends go
 * to loopback servers owned by the test, so the mail, or its absence, can be checked from the
 * receiving end. With KX_CRASH_REPORTER defined, further tests start separate processes: one
 * faults and brings up the dialog of a reporter, another runs the reporter without a display.
 * There the evidence is exit codes, log text, files left in a temporary folder and connections
 * made to the listener.
 */
#include "Engine/CrashDialog/CrashDialog.h"

#include "Core/Platform/Common/Env.h"
#include "Engine/Dialog/DialogTestBase.h"
#include "Tests/SmtpTestServer.h"
#include "Tests/TestLoopback.h"
#include "Tests/TestProgram.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const s_crashDialogTestText = "*--> Crash <--*\r\nsecond line";

// A listening socket that never answers: a mail job connects and then waits.
class CCrashDialogTestListener {
public:
    CCrashDialogTestListener() {
        // Assigned in the body, after both member initialisers. In an initialiser list this call
        // would run before m_port's own "= 0", which would then wipe the port just stored.
        m_socket = TestLoopbackListen(&m_port);
    }
    ~CCrashDialogTestListener() { close(m_socket); }
    std::string Server() const { return "127.0.0.1:" + std::to_string(m_port); }
    // A connection made so far, or -1.
    int TakeConnection() {
        // A poll with timeout 0 asks whether a connection is waiting, since accept alone would
        // block when there is none. The caller owns the returned socket and closes it.
        pollfd watch{m_socket, POLLIN, 0};
        return poll(&watch, 1, 0) == 1 ? accept(m_socket, nullptr, nullptr) : -1;
    }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};

// Reads a control's data as text. A control without data gives an empty string, because a
// std::string must not be built from null.
std::string CrashDialogTestLabel(CCtl& control) {
    const uint8_t* data = control.GetData();
    return data ? reinterpret_cast<const char*>(data) : "";
}

class CrashDialogTest : public CDialogTestBase {
protected:
    void SetUp() override {
        CDialogTestBase::SetUp();
        ErrorSetReplyAddress(u"me@example.com");
    }
    // Call it before the send: the dialog holds the address of m_settings and hands it to the mail
    // job on the click. The sender set here is also the address the mail names when the reply box
    // is unticked.
    void UseServer(const std::string& server) {
        strcpy(m_settings.server, server.c_str());
        strcpy(m_settings.recipients, "reports@example.com");
        strcpy(m_settings.sender, "noreply@example.com");
        strcpy(m_settings.domain, "example.com");
    }
    // Presses and releases at the middle of the control. The send button spans 371 to 581 across
    // and 86 to 110 down, so the click lands at 476, 98. The click takes effect once the dialog is
    // pumped.
    void Click(CCrashDlg& window, CCtl& control) {
        const WinRect& rect = control.GetRect();
        const int x = (rect.left + rect.right) / 2;
        const int y = (rect.top + rect.bottom) / 2;
        m_client.Button(Native(window), x, y, true);
        m_client.Button(Native(window), x, y, false);
    }
    CCtl& Control(CCrashDlg& window, unsigned id) {
        for (unsigned i = 0; i < window.GetControlCount(); ++i) {
            if (window.GetControl(i)->GetId() == id)
                return *window.GetControl(i);
        }
        // The failure is recorded without leaving the test, so a valid reference is still needed;
        // the first control serves.
        ADD_FAILURE() << "no control " << id;
        return *window.GetControl(0);
    }
    // Pumps the dialog until pred holds. Use as ASSERT_TRUE(PumpDialog(...)).
    template <class F>
    [[nodiscard]] static ::testing::AssertionResult PumpDialog(CCrashDialog& dialog, F pred,
                                                               const char* what = "the condition") {
        // Pump(false) does not wait for input, so pred is tested again after each turn even when
        // no event arrives.
        return Win32TestPumpUntil(what, pred, [&] { dialog.Pump(false); });
    }
    [[nodiscard]] static ::testing::AssertionResult PumpDialogToEnd(CCrashDialog& dialog) {
        // End() drops the window, so a null window marks the end. References to the window or its
        // controls are dead from then on.
        return PumpDialog(dialog, [&] { return dialog.GetWindow() == nullptr; }, "the dialog to end");
    }
    // The text of the result box.
    std::string BoxMessage(CCrashDialog& dialog) { return CrashDialogTestLabel(*dialog.GetResultBox()->GetControl(1)); }

    // The path mixes both kinds of separator on purpose; the mail subject is expected to keep just
    // "File.cpp". The dialog stores a reference to this report, which as a fixture member outlives
    // the dialogs made in the test bodies.
    ErrorMailReport m_report{"Exception", "CrashDialogTest", 14058, "Core\\Some/File.cpp", 77,
                             s_crashDialogTestText};
    ErrorMailSettings m_settings{};
};

TEST_F(CrashDialogTest, StartsWithTheControlsOfTheTemplate) {
    CCrashDialog dialog(m_report, nullptr);
    CCrashDlg& window = *dialog.GetWindow();
    ASSERT_TRUE(WaitShown(window));
    // 420 units give 735 pixels and 122 give 214; the window raises both to a multiple of 4.
    EXPECT_EQ(window.GetWidth(), 736u);   // 420 x 122 units
    EXPECT_EQ(window.GetHeight(), 216u);
    // In the order in which the CCrashDlg constructor adds its controls, since the loop below
    // pairs the two by index.
    const struct {
        unsigned id;
        int32_t x, y, width, height;
        const char* label;
    } expected[] = {
        {CRASH_DLG_MESSAGE, 10, 3, 399, 24, ErrorGetDialogText(2)},
        {CRASH_DLG_THANKS, 10, 30, 399, 16, ErrorGetDialogText(3)},
        {CRASH_DLG_DETAILS, 10, 49, 66, 14, "Show details >>"},
        {CRASH_DLG_SEND, 212, 49, 120, 14, "Send report to Corvanth"},
        {CRASH_DLG_DONT_SEND, 339, 49, 70, 14, "Don't send"},
        {CRASH_DLG_INCLUDE_REPLY, 212, 64, 185, 10, "Include email reply address"},
        {CRASH_DLG_NOTES_LABEL, 10, 73, 399, 8,
         "Please enter any notes you think might be helpful to solving this problem."},
        {CRASH_DLG_NOTES, 10, 84, 399, 33, ""},
        {CRASH_DLG_REPORT, 10, 121, 399, 126, s_crashDialogTestText},
    };
    // Fatal on a mismatch, because the loop indexes nine controls without checking.
    ASSERT_EQ(window.GetControlCount(), 9u);
    for (unsigned i = 0; i < 9; ++i) {
        CCtl& control = *window.GetControl(i);
        const auto& e = expected[i];
        EXPECT_EQ(control.GetId(), e.id);
        EXPECT_EQ(control.GetRect().left, CrashDlgPixels(e.x)) << e.id;
        EXPECT_EQ(control.GetRect().top, CrashDlgPixels(e.y)) << e.id;
        // The right edge is converted from x + width, not from a converted width. For the details
        // button 76 units give 133, whereas 18 + 116 would give 134.
        EXPECT_EQ(control.GetRect().right, CrashDlgPixels(e.x + e.width)) << e.id;
        EXPECT_EQ(control.GetRect().bottom, CrashDlgPixels(e.y + e.height)) << e.id;
        EXPECT_EQ(CrashDialogTestLabel(control), e.label) << e.id;
        // Only the report is hidden, and nothing is disabled: "Don't send"
        // can always be pressed.
        EXPECT_EQ(bool(control.GetFlags() & CTL_HIDDEN), e.id == CRASH_DLG_REPORT) << e.id;
        EXPECT_FALSE(control.GetFlags() & CTL_DISABLED) << e.id;
    }
    EXPECT_FALSE(window.IncludeReply().IsChecked());
    EXPECT_TRUE(window.Notes().GetFlags() & CTL_FOCUS);
    EXPECT_TRUE(window.SendButton().GetFlags() & CTL_DEFAULT_MARK);
}

TEST_F(CrashDialogTest, SendsTheNotesAndTheReplyAddressOnlyWhenTicked) {
    // Each pass needs its own dialog, as one dialog sends at most once.
    for (const bool ticked : {false, true}) {
        CSmtpTestServer server("250 queued\r\n");
        UseServer(server.Server());
        CCrashDialog dialog(m_report, &m_settings);
        CCrashDlg& window = *dialog.GetWindow();
        ASSERT_TRUE(WaitShown(window));
        for (KeySym key : {XK_h, XK_i, XK_Return})
            m_client.Tap(Native(window), key);
        // Return enters "\r\n" in the notes. All three keys must have arrived before the next
        // line, which bypasses the event queue and would otherwise put its character ahead of
        // them.
        ASSERT_TRUE(PumpDialog(dialog, [&] { return std::string(window.Notes().GetText()) == "hi\r\n"; }));
        // This leaves a last line made of a single dot, which in SMTP would end the message. The
        // sender has to double it, hence the ".." looked for in the mail.
        window.Notes().OnInput({INPUT_EVENT_CHAR, 0, 0, '.', 0, 0});
        if (ticked) {
            Click(window, window.IncludeReply());
            // Send() reads the box once, at the click, so the tick must be in place by then.
            ASSERT_TRUE(PumpDialog(dialog, [&] { return window.IncludeReply().IsChecked(); }));
        }
        Click(window, window.SendButton());
        ASSERT_TRUE(PumpDialog(dialog, [&] { return dialog.GetResultBox() != nullptr; }));
        EXPECT_EQ(BoxMessage(dialog), ErrorGetDialogText(6));
        // While sending, the choices are gone and the notes are fixed.
        EXPECT_TRUE(window.IncludeReply().GetFlags() & CTL_HIDDEN);
        EXPECT_TRUE(Control(window, CRASH_DLG_DONT_SEND).GetFlags() & CTL_HIDDEN);
        EXPECT_TRUE(window.Notes().GetFlags() & CTL_DISABLED);
        EXPECT_TRUE(window.SendButton().GetFlags() & CTL_HIDDEN);

        const std::string mail = server.Received();
        EXPECT_NE(mail.find("Subject: Error:Exception CrashDialogTest:14058 (File.cpp:77) (notes)\r\n"),
                  std::string::npos);
        EXPECT_NE(mail.find("User notes:\r\nhi\r\n..\r\n"), std::string::npos) << mail;
        const std::string from = ticked ? "me@example.com" : "noreply@example.com";
        EXPECT_NE(mail.find("*--> Email from <--*\r\n" + from + "\r\n"), std::string::npos) << ticked;

        // The box's button ends the dialog.
        ASSERT_TRUE(WaitShown(*dialog.GetResultBox()));
        // Success sets m_endAfterBox, so closing the box also ends the dialog, unlike after a
        // failure.
        m_client.Tap(Native(*dialog.GetResultBox()), XK_Return);
        EXPECT_TRUE(PumpDialogToEnd(dialog));
        EXPECT_EQ(dialog.GetWindow(), nullptr);
    }
}

TEST_F(CrashDialogTest, AFailedSendShowsText7AndTheDialogStaysUntilClosed) {
    // No mail settings, a refused message, a connection closed instead of
    // an answer.
    for (const char* reply : {static_cast<const char*>(nullptr), "554 refused\r\n", ""}) {
        // Declared before the dialog and so destroyed after it: the dialog gives up its mail job
        // while the server still exists. It stays null in the pass without settings.
        std::unique_ptr<CSmtpTestServer> server;
        if (reply) {
            server = std::make_unique<CSmtpTestServer>(reply);
            UseServer(server->Server());
        }
        // With null settings no job is started; the first tick counts as done with exit code 1 and
        // leads to text 7.
        CCrashDialog dialog(m_report, reply ? &m_settings : nullptr);
        CCrashDlg& window = *dialog.GetWindow();
        ASSERT_TRUE(WaitShown(window));
        Click(window, window.SendButton());
        ASSERT_TRUE(PumpDialog(dialog, [&] { return dialog.GetResultBox() != nullptr; }));
        EXPECT_EQ(BoxMessage(dialog), ErrorGetDialogText(7));
        EXPECT_TRUE(window.SendButton().GetFlags() & CTL_HIDDEN);
        ASSERT_TRUE(WaitShown(*dialog.GetResultBox()));
        m_client.Tap(Native(*dialog.GetResultBox()), XK_Return);
        ASSERT_TRUE(PumpDialog(dialog, [&] { return dialog.GetResultBox() == nullptr; }));
        EXPECT_NE(window.GetHandle(), nullptr);
        // A second send never starts.
        dialog.OnCommand(CRASH_DLG_SEND);
        // Tested before the next Pump. Without a job, Send() returns at its m_sends check; with a
        // job still held, the command becomes a request to end, which the next Pump carries out.
        EXPECT_TRUE(window.SendButton().GetFlags() & CTL_HIDDEN);
        m_client.Close(Native(window));
        EXPECT_TRUE(PumpDialogToEnd(dialog));
    }
}

TEST_F(CrashDialogTest, TheButtonCountsDownAndCancelSendStopsTheWorker) {
    CCrashDialogTestListener listener;
    UseServer(listener.Server());
    CCrashDialog dialog(m_report, &m_settings);
    CCrashDlg& window = *dialog.GetWindow();
    ASSERT_TRUE(WaitShown(window));
    Click(window, window.SendButton());
    auto label = [&] { return CrashDialogTestLabel(window.SendButton()); };
    ASSERT_TRUE(PumpDialog(dialog, [&] { return label() != "Send report to Corvanth"; }));
    // Whole seconds left of the 60: 60 for the first millisecond only, then
    // 59 for a second, then 58.
    const std::string first = label();
    ASSERT_TRUE(first == "Cancel send:60" || first == "Cancel send:59") << first;
    // Excludes both values because the first label seen may be 60, in which case 59 still has to
    // pass before 58.
    ASSERT_TRUE(PumpDialog(dialog, [&] { return label() != first && label() != "Cancel send:59"; }));
    EXPECT_EQ(label(), "Cancel send:58");
    EXPECT_EQ(dialog.GetResultBox(), nullptr);

    // The same button now cancels: with a job running, its command asks for the end instead of a
    // send.
    Click(window, window.SendButton());
    EXPECT_TRUE(PumpDialogToEnd(dialog));
    // The worker had connected; it closed the connection when stopped.
    const int peer = listener.TakeConnection();
    // The connection can be taken after the worker has gone, because the system keeps it and its
    // bytes queued on the listening socket.
    ASSERT_GE(peer, 0);
    // Bounds each recv, so a connection left open cannot hang the test. The loop below ends on 0,
    // an orderly close, and on a negative result, an error or this timeout.
    timeval timeout{30, 0};
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::string received;
    char chunk[64];
    for (ssize_t got; (got = recv(peer, chunk, sizeof(chunk), 0)) > 0;)
        received.append(chunk, size_t(got));
    EXPECT_EQ(received, "\x08");  // the byte for a port other than 25, then the end
    close(peer);
}

TEST_F(CrashDialogTest, DetailsGrowTheDialogAroundItsCentreAndShowTheReport) {
    CCrashDialog dialog(m_report, nullptr);
    CCrashDlg* small = dialog.GetWindow();
    ASSERT_TRUE(WaitShown(*small));
    for (KeySym key : {XK_a, XK_b, XK_c})
        m_client.Tap(Native(*small), key);
    ASSERT_TRUE(PumpDialog(dialog, [&] { return std::string(small->Notes().GetText()) == "abc"; }));
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_TRUE(m_client.Geometry(Native(*small), &x, &y, &width, &height));
    const int centre = y + int(height) / 2;
    Click(*small, Control(*small, CRASH_DLG_DETAILS));
    // Grow() sets the flag before it swaps the windows, but the flag is read between pumps, when
    // the swap is complete. The old window is destroyed by then, so small must not be used below.
    ASSERT_TRUE(PumpDialog(dialog, [&] { return dialog.IsGrown(); }));

    CCrashDlg& grown = *dialog.GetWindow();
    ASSERT_TRUE(WaitShown(grown));
    // By the distance between the bottoms of the report and the notes:
    // 214 + 432 - 205 pixels, raised to a multiple of 4.
    EXPECT_EQ(grown.GetHeight(), 444u);
    ASSERT_TRUE(m_client.Geometry(Native(grown), &x, &y, &width, &height));
    EXPECT_NEAR(y + int(height) / 2, centre, 2);
    EXPECT_FALSE(grown.Report().GetFlags() & CTL_HIDDEN);
    // The larger window never gets SetText; its report text arrives through CopyControlStates,
    // like the notes and the caret.
    EXPECT_STREQ(grown.Report().GetText(), s_crashDialogTestText);
    EXPECT_TRUE(Control(grown, CRASH_DLG_DETAILS).GetFlags() & CTL_HIDDEN);
    EXPECT_STREQ(grown.Notes().GetText(), "abc");
    EXPECT_EQ(grown.Notes().GetCaret(), 3u);
    EXPECT_TRUE(grown.Notes().GetFlags() & CTL_FOCUS);
    m_client.Close(Native(grown));
    EXPECT_TRUE(PumpDialogToEnd(dialog));
}

#ifdef KX_CRASH_REPORTER

// The pointer itself is volatile, so the compiler must load it at run time and cannot assume null
// and drop the store.
int* volatile s_crashDialogTestNull = nullptr;

// Kept out of line, and exempt from the undefined-behaviour sanitizer, so that the store raises
// the signal itself instead of a sanitizer report.
__attribute__((noinline, no_sanitize("undefined"))) void CrashDialogTestFault() {
    *s_crashDialogTestNull = 1;
    asm volatile("");
}

struct CrashDialogTestFolder {
    std::string path;
    CrashDialogTestFolder() {
        char pattern[] = "/tmp/CrashDialogXXXXXX";
        // mkdtemp writes the final name over the X characters, which is why pattern is a writable
        // array.
        path = mkdtemp(pattern);
    }
    ~CrashDialogTestFolder() { std::filesystem::remove_all(path); }
    // A missing file reads as empty text, so a search in it fails the test's expectation.
    std::string Read(const char* name) const {
        std::ifstream file(path + "/" + name, std::ios::binary);
        std::stringstream stream;
        stream << file.rdbuf();
        return stream.str();
    }
};

// Ends in "=" so that the folder can be appended; the name must match the one CrashReporterChild
// passes to getenv.
const std::string CRASH_TEST_FOLDER_ENV = "KX_CRASH_TEST_FOLDER=";

// The environment of a child that reports to the listener, with more changes.
std::vector<std::string> CrashDialogTestChildEnv(const CCrashDialogTestListener& listener,
                                                 std::vector<std::string> changes) {
    changes.insert(changes.end(), TEST_CHILD_ENV.begin(), TEST_CHILD_ENV.end());
    changes.push_back("KX_CRASH_MAIL_SERVER=" + listener.Server());
    changes.push_back("KX_CRASH_MAIL_TO=reports@example.com");
    return changes;
}

class CrashReporterTest : public CrashDialogTest {};

// A crashing process starts the reporter; the user declines, the reporter
// ends, and with it the crashed process. Nothing is sent.
TEST_F(CrashReporterTest, ACrashShowsTheDialogAndEndsWhenTheUserDeclines) {
    for (const bool closeBox : {false, true}) {
        CrashDialogTestFolder folder;
        CCrashDialogTestListener listener;
        CTestProgram child(TestChildTestArgs("CrashReporterChild.DISABLED_Faults"), nullptr, false,
                           CrashDialogTestChildEnv(listener, {CRASH_TEST_FOLDER_ENV + folder.path}));
        ASSERT_TRUE(child.Started());
        Window window = 0;
        // The window belongs to another process, so there are no control objects to ask. It is
        // found by its title, the report's app name.
        ASSERT_TRUE(m_client.WaitMapped("EngineTests", &window));
        if (closeBox) {
            m_client.Close(window);
        } else {
            // The middle of "Don't send": its corner plus half of 70 by 14 units, which gives
            // pixel 655, 98.
            const int x = CrashDlgPixels(339 + 35);
            const int y = CrashDlgPixels(49 + 7);
            m_client.Button(window, x, y, true);
            m_client.Button(window, x, y, false);
        }
        // 1 and not 99, the code the child would return if it ran on past the fault.
        EXPECT_EQ(child.Wait(), 1);
        EXPECT_NE(folder.Read("Corvanth.log").find("SIGSEGV"), std::string::npos);
        // The reporter deleted its copy of the report.
        EXPECT_FALSE(std::filesystem::exists(folder.path + "/CrashReport.txt"));
        EXPECT_LT(listener.TakeConnection(), 0) << closeBox;
    }
}

TEST(CrashReporterNoDisplayTest, EndsAtOnceWithALogLineAndSendsNothing) {
    CrashDialogTestFolder folder;
    const std::string report = folder.path + "/CrashReport.txt";
    // The temporary stream closes at the end of this statement, so the report is complete on disk
    // before the reporter starts.
    std::ofstream(report) << "*--> Crash <--*\r\n";
    CCrashDialogTestListener listener;
    // Positional arguments: the report's path, the fields describing the crash and the reply
    // address, followed by the dialog texts in index order.
    std::vector<std::string> args = {KX_CRASH_REPORTER, "--crash-report", report, "Exception", "Kx2",
                                     "14058", "File.cpp", "7", "me@example.com"};
    for (unsigned i = 0; i < ERROR_DIALOG_TEXTS; ++i)
        args.push_back(ErrorGetDialogText(i));
    int output = -1;
    CTestProgram reporter(std::move(args), &output, true, CrashDialogTestChildEnv(listener, {"DISPLAY"}));
    ASSERT_TRUE(reporter.Started());
    // Read before Wait, so the reporter cannot block on a full pipe while the test waits for it to
    // exit.
    const std::string log = TestReadProgram(output, false);
    EXPECT_EQ(reporter.Wait(), 1);
    EXPECT_NE(log.find("CrashReporter: no display, the crash report is neither shown nor sent"), std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(report));
    EXPECT_LT(listener.TakeConnection(), 0);
}

// Run only by the test above, in a process of its own: faults with the crash
// handler and its data in the folder named in the environment.
TEST(CrashReporterChild, DISABLED_Faults) {
    // The variable must be set, as a std::string cannot be made from null. The DISABLED_ prefix
    // keeps googletest from running this in an ordinary pass.
    const std::string folder = getenv("KX_CRASH_TEST_FOLDER");
    // Widens byte by byte, which is right for ASCII paths such as those CrashDialogTestFolder
    // makes.
    const std::u16string wide(folder.begin(), folder.end());
    PlatformSetUserDataPath(wide.c_str());
    ErrorSetReporterPath(KX_CRASH_REPORTER);
    ErrorSetReportHandler(ErrorCrashHandler, ErrorLogRingAppend, ERROR_ASSERT_BEHAVIOR_RAISE,
                          ERROR_EXCEPT_BEHAVIOR_TERMINATE);
    ErrorSetReportConfig(14058, 101, 0);
    CrashDialogTestFault();
    // Reached only if the fault did not end the process; the code differs from the expected 1, so
    // the parent test fails.
    _exit(99);
}

#endif

}  // namespace
