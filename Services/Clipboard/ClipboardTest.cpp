#include "Services/Clipboard/Clipboard.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestWait.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int CLIPBOARD_TEST_TIMEOUT_MS = 30000;

// A child process with optional pipes to its standard input and output.
class CClipboardTestChild {
public:
    CClipboardTestChild(const std::vector<std::string>& arguments, bool input, bool output,
                        int extraFd = -1, int extraTarget = -1) {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        if ((input && pipe2(in, O_CLOEXEC)) || (output && pipe2(out, O_CLOEXEC)))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input)
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        if (output)
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (extraFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, extraFd, extraTarget);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ))
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (input) {
            close(in[0]);
            m_input = in[1];
        }
        if (output) {
            close(out[1]);
            m_output = out[0];
        }
    }
    ~CClipboardTestChild() {
        CloseInput();
        if (m_output >= 0)
            close(m_output);
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool Started() const { return m_pid > 0; }
    void Send(const std::string& text) {
        [[maybe_unused]] const ssize_t written = write(m_input, text.data(), text.size());
        CloseInput();
    }
    // Whether the child has ended; with wait, waits for it.
    bool Exited(bool wait) {
        if (!m_exited && m_pid > 0 && waitpid(m_pid, nullptr, wait ? 0 : WNOHANG) == m_pid)
            m_exited = true;
        return m_exited;
    }
    // Everything the child writes until it closes its output.
    std::string ReadAll() {
        std::string text;
        char buffer[4096];
        ssize_t bytes;
        while ((bytes = read(m_output, buffer, sizeof(buffer))) > 0)
            text.append(buffer, size_t(bytes));
        return text;
    }

private:
    void CloseInput() {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    bool m_exited = false;
};

// An X server of its own (Xvfb, on a display number it picks) for each
// test; tests skip where Xvfb is not installed.
class ClipboardDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(TestHasProgram("Xvfb"), "Xvfb is not installed");
        int ready[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        // Above the standard descriptors, so that it can become descriptor 3.
        const int writeEnd = fcntl(ready[1], F_DUPFD_CLOEXEC, 10);
        close(ready[1]);
        m_server = std::make_unique<CClipboardTestChild>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                                     "320x240x24"},
            false, false, writeEnd, 3);
        close(writeEnd);
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd wait = {ready[0], POLLIN, 0};
        char c;
        while (number.find('\n') == std::string::npos &&
               poll(&wait, 1, CLIPBOARD_TEST_TIMEOUT_MS) > 0 && read(ready[0], &c, 1) == 1)
            number += c;
        close(ready[0]);
        ASSERT_TRUE(m_server->Started());
        ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
        number.pop_back();
        m_display = std::make_unique<CTestEnvVar>("DISPLAY", (":" + number).c_str());
        m_wayland = std::make_unique<CTestEnvVar>("WAYLAND_DISPLAY", nullptr);
        // Nor has it a session bus, which SDL would otherwise try to start
        // (and that failed start leaks a block of the bus library).
        m_bus = std::make_unique<CTestEnvVar>("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    void TearDown() override {
        // The clipboard lets go of the display before it goes away.
        ClipboardShutdown();
        m_server.reset();
        m_bus.reset();
        m_wayland.reset();
        m_display.reset();
    }

    static std::u16string Get(unsigned maxChars) {
        TFArray<char16_t> text;
        ClipboardGetText(maxChars, &text);
        EXPECT_GE(text.Count(), 1u);
        EXPECT_EQ(text.Count() ? text[text.Count() - 1] : 1, 0);
        return std::u16string(text.Ptr(), text.Count() ? text.Count() - 1 : 0);
    }

private:
    std::unique_ptr<CClipboardTestChild> m_server;
    std::unique_ptr<CTestEnvVar> m_display;
    std::unique_ptr<CTestEnvVar> m_wayland;
    std::unique_ptr<CTestEnvVar> m_bus;
};

TEST_F(ClipboardDisplay, AFreshClipboardIsEmpty) {
    EXPECT_EQ(Get(100), u"");
}

TEST_F(ClipboardDisplay, TextGoesInAndComesBack) {
    const std::u16string texts[] = {u"Hello", u"Grüße, 世界 \U0001F600", u"two\nlines\ttab", u""};
    for (const std::u16string& text : texts) {
        EXPECT_EQ(ClipboardSetText(text.c_str()), 1);
        EXPECT_EQ(Get(1000), text);
    }
}

TEST_F(ClipboardDisplay, GetKeepsAtMostMaxCharsLessOne) {
    ASSERT_EQ(ClipboardSetText(u"0123456789"), 1);
    const struct {
        unsigned maxChars;
        const char16_t* text;
    } cases[] = {{1, u""},           {2, u"0"},           {5, u"0123"},
                 {10, u"012345678"}, {11, u"0123456789"}, {100, u"0123456789"}};
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.maxChars), c.text) << c.maxChars;
}

// Another X client reads what the program placed on the clipboard; the
// program answers its request while it pumps its events.
TEST_F(ClipboardDisplay, AnotherClientReadsTheText) {
    TEST_REQUIRE(TestHasProgram("xclip"), "xclip is not installed");
    ASSERT_EQ(ClipboardSetText(u"from the game: Grüße 世界"), 1);
    // The ownership reaches the server with the next pump, as it does in
    // the program's frame loop; before that another client finds no owner.
    SDL_PumpEvents();
    CClipboardTestChild reader({"xclip", "-o", "-selection", "clipboard"}, false, true);
    ASSERT_TRUE(reader.Started());
    // Only polling shows that xclip has ended.
    ASSERT_TRUE(TestPumpUntil("xclip to end", [&] { return reader.Exited(false); }, [](int milliseconds) {
        SDL_WaitEventTimeout(nullptr, std::min(milliseconds, 100));
    }));
    // The source file is UTF-8, and so are narrow literals.
    EXPECT_EQ(reader.ReadAll(), "from the game: Grüße 世界");
}

// The program reads what another X client placed on the clipboard. That
// client takes the clipboard some time after it starts, with no sign of it.
TEST_F(ClipboardDisplay, TheProgramReadsAnotherClientsText) {
    TEST_REQUIRE(TestHasProgram("xclip"), "xclip is not installed");
    const std::u16string text = u"from elsewhere: Ærø 日本";
    CClipboardTestChild owner({"xclip", "-i", "-quiet", "-selection", "clipboard"}, true, false);
    ASSERT_TRUE(owner.Started());
    owner.Send("from elsewhere: Ærø 日本");
    std::u16string got;
    ASSERT_TRUE(TestPumpUntil("xclip to own the clipboard or end",
                              [&] { return got == text || owner.Exited(false); },
                              [&](int) { got = Get(1000); }));
    EXPECT_EQ(got, text);
}

TEST(Clipboard, WithoutADisplayTheClipboardIsEmptyAndRefusesText) {
    ClipboardShutdown();
    CTestEnvVar display("DISPLAY", nullptr);
    CTestEnvVar wayland("WAYLAND_DISPLAY", nullptr);
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_EQ(ClipboardSetText(u"lost"), 0);
    TFArray<char16_t> text;
    ClipboardGetText(100, &text);
    ASSERT_EQ(text.Count(), 1u);
    EXPECT_EQ(text[0], 0);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

TEST(Clipboard, MisuseAssertsAndStillTerminates) {
    CTestEnvVar display("DISPLAY", nullptr);
    CTestEnvVar wayland("WAYLAND_DISPLAY", nullptr);
    CAssertCatcher catcher;
    EXPECT_EQ(ClipboardSetText(nullptr), 0);
    TFArray<char16_t> text;
    ClipboardGetText(0, &text);
    EXPECT_EQ(text.Count(), 1u);
    ClipboardGetText(5, &text);
    EXPECT_EQ(text.Count(), 2u);
    ClipboardGetText(5, nullptr);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"text", "maxChars", "!text->Count()", "text"}));
}

}  // namespace
