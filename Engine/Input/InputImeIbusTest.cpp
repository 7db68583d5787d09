// A real input method: ibus with its pinyin engine on a private session bus,
// typed into an SDL window on the test display. SDL tries the session bus
// once per process (the test display switches it off for the others), so
// the test runs again in a fresh process of its own.

#include "Kits/Win32/Win32TestDisplay.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/InputIme.h"
#include "Engine/Input/InputTestQueue.h"
#include "Kits/Win32/Win32Ime.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

const char* const INPUT_IME_IBUS_CHILD = "KX_INPUT_IME_IBUS_CHILD";
const char* const INPUT_IME_IBUS_ENGINE = "/usr/share/ibus/component/libpinyin.xml";
constexpr int INPUT_IME_IBUS_POLL_MS = 50;
// Each wait of the test proper, and the whole of it.
constexpr std::chrono::seconds INPUT_IME_IBUS_WAIT{10};
constexpr std::chrono::seconds INPUT_IME_IBUS_RUN{120};

// A program run beside the test, ended with the test (and with the process
// if it dies first).
class CInputImeIbusProgram {
public:
    // outFd (optional) receives the read end of a pipe from its output (with
    // its errors when asked); what it does not hand over goes nowhere.
    CInputImeIbusProgram(std::vector<std::string> args, int* outFd = nullptr, bool errors = false) {
        int out[2] = {-1, -1};
        if (outFd && pipe2(out, O_CLOEXEC))
            return;
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(outFd ? out[1] : nowhere, STDOUT_FILENO);
            dup2(outFd && errors ? out[1] : nowhere, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (outFd) {
            close(out[1]);
            *outFd = out[0];
        }
    }
    ~CInputImeIbusProgram() {
        if (m_pid > 0 && kill(m_pid, SIGTERM) == 0)
            Wait();
    }
    CInputImeIbusProgram(const CInputImeIbusProgram&) = delete;
    CInputImeIbusProgram& operator=(const CInputImeIbusProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    // Waits for the end; the exit status, or -1 when it did not end in time
    // (it is then killed).
    int Wait() {
        int status = -1;
        const bool ended = TestPumpUntil(
            "the program's end", [&] { return m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) == m_pid; },
            [](int) { usleep(INPUT_IME_IBUS_POLL_MS * 1000); }, INPUT_IME_IBUS_WAIT);
        if (!ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
};

// Reads what a program writes until it closes its end (or the deadline);
// with a line wanted, stops after the first line.
std::string InputImeIbusRead(int fd, bool lineOnly, std::chrono::seconds limit = INPUT_IME_IBUS_WAIT) {
    std::string text;
    bool closed = false;
    const auto done = [&] { return closed || (lineOnly && text.find('\n') != std::string::npos); };
    const ::testing::AssertionResult read = TestPumpUntil(
        "the program's output", done,
        [&](int ms) {
            pollfd wait{fd, POLLIN, 0};
            if (poll(&wait, 1, ms) <= 0)
                return;
            char buffer[512];
            const ssize_t got = ::read(fd, buffer, sizeof(buffer));
            if (got <= 0)
                closed = true;
            else
                text.append(buffer, size_t(got));
        },
        limit);
    EXPECT_TRUE(read);
    close(fd);
    return lineOnly ? text.substr(0, text.find('\n')) : text;
}

// Runs a command to its end and answers its output.
std::string InputImeIbusOutput(std::vector<std::string> args) {
    int fd = -1;
    CInputImeIbusProgram program(std::move(args), &fd);
    if (!program.Started())
        return {};
    std::string text = InputImeIbusRead(fd, false);
    program.Wait();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool InputImeIbusRun(std::vector<std::string> args) {
    CInputImeIbusProgram program(std::move(args));
    return program.Started() && program.Wait() == 0;
}

std::u16string InputImeIbusText(const InputEvent& record) {
    const auto* header = reinterpret_cast<const uint32_t*>(record.e);
    const auto* text = reinterpret_cast<const char16_t*>(header + 8);
    return std::u16string(text, header[6] / 2 - 1);
}

// A composition record's header and text.
struct InputImeIbusComposition {
    uint32_t start;
    uint32_t end;
    uint32_t composing;
    std::u16string text;
};

// The test proper, in the fresh process: a session bus, ibus with pinyin
// on it, and an SDL window whose input method is switched on.
class InputImeIbusSession {
public:
    bool Start() {
        if (!m_folder.Valid())
            return false;
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = m_folder.Path(name);
            mkdir(folder.c_str(), 0700);
            setenv(name, folder.c_str(), 1);
        }
        int fd = -1;
        m_bus = std::make_unique<CInputImeIbusProgram>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--print-address=1"},
            &fd);
        const std::string address = m_bus->Started() ? InputImeIbusRead(fd, true) : std::string();
        if (address.empty())
            return false;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        m_ibus = std::make_unique<CInputImeIbusProgram>(std::vector<std::string>{
            "ibus-daemon", "--replace", "--panel=disable", "--emoji-extension=disable"});
        // The daemon answers once it runs; the engine is set once it started.
        const bool engine = TestPumpUntil(
            "ibus running libpinyin",
            [] {
                InputImeIbusRun({"timeout", "5", "ibus", "engine", "libpinyin"});
                return InputImeIbusOutput({"timeout", "5", "ibus", "engine"}) == "libpinyin";
            },
            [](int) { usleep(INPUT_IME_IBUS_POLL_MS * 1000); }, INPUT_IME_IBUS_WAIT);
        // SDL finds the daemon through the file it writes under
        // XDG_CONFIG_HOME (it takes IBUS_ADDRESS for a file's name).
        setenv("SDL_IM_MODULE", "ibus", 1);
        return engine;
    }
    ~InputImeIbusSession() {
        if (m_ibus && m_ibus->Started())
            InputImeIbusRun({"timeout", "5", "ibus", "exit"});
    }

private:
    CTestFolder m_folder{"InputImeIbus"};
    std::unique_ptr<CInputImeIbusProgram> m_bus;
    std::unique_ptr<CInputImeIbusProgram> m_ibus;
};

class InputImeIbusTest : public testing::Test {
protected:
    void TearDown() override {
        InputImeShutdown();
        InputSetWindow(nullptr);
        InputTestDrainMessages();
        if (m_sdl)
            SDL_DestroyWindow(m_sdl);
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        for (const InputEvent& record : m_records)
            MemFree(reinterpret_cast<void*>(record.e));
    }

    // Pumps the window into the input layer until a record satisfies done.
    template <class FDone>
    ::testing::AssertionResult PumpUntil(const char* what, FDone done) {
        return TestPumpUntil(
            what,
            [&] {
                bool quit = false;
                while (InputPumpMessages(&quit)) {
                }
                InputEvent record;
                bool found = false;
                while (InputGetNextRecord(&record)) {
                    Keep(record);
                    found = found || done(record);
                }
                return found;
            },
            [](int) { SDL_WaitEventTimeout(nullptr, INPUT_IME_IBUS_POLL_MS); }, INPUT_IME_IBUS_WAIT);
    }
    void Keep(const InputEvent& record) {
        if (record.kind == INPUT_EVENT_IME_COMPOSITION) {
            const auto* header = reinterpret_cast<const uint32_t*>(record.e);
            m_compositions.push_back({header[0], header[1], header[3], InputImeIbusText(record)});
        }
        if (record.kind == INPUT_EVENT_IME_CHAR)
            m_characters += char16_t(record.c);
        m_kinds.push_back(record.kind);
        if (record.e)
            m_records.push_back(record);
    }
    bool Type(const char* what, bool keys = false) {
        return InputImeIbusRun({"timeout", "5", "xdotool", keys ? "key" : "type", "--delay", "30", what});
    }

    // What came, for a failure's message.
    std::string Seen() const {
        std::string seen = "records:";
        for (uint32_t kind : m_kinds)
            seen += " " + std::to_string(kind);
        seen += "; characters:";
        for (char16_t c : m_characters)
            seen += " " + std::to_string(uint32_t(c));
        return seen;
    }

    SDL_Window* m_sdl = nullptr;
    std::vector<InputImeIbusComposition> m_compositions;
    std::u16string m_characters;
    std::vector<uint32_t> m_kinds;
    std::vector<InputEvent> m_records;
};

// Runs this test again in a fresh process and reports what it found.
void InputImeIbusRunAlone() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    CTestEnvVar child(INPUT_IME_IBUS_CHILD, "1");
    // The test runs whole there, not as one shard of a run.
    CTestEnvVar shards("GTEST_TOTAL_SHARDS", nullptr);
    CTestEnvVar shard("GTEST_SHARD_INDEX", nullptr);
    int fd = -1;
    CInputImeIbusProgram program({"/proc/self/exe", filter}, &fd, true);
    ASSERT_TRUE(program.Started());
    const std::string output = InputImeIbusRead(fd, false, INPUT_IME_IBUS_RUN);
    const int status = program.Wait();
    if (status == 0 && output.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace

TEST_F(InputImeIbusTest, PinyinComposesInlineAndCommitsAsInputMethodCharacters) {
    if (!getenv(INPUT_IME_IBUS_CHILD)) {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        TEST_REQUIRE(TestHasProgram("ibus-daemon") && TestHasProgram("ibus"), "ibus is not installed");
        TEST_REQUIRE(access(INPUT_IME_IBUS_ENGINE, R_OK) == 0, "ibus-libpinyin is not installed");
        TEST_REQUIRE(TestHasProgram("dbus-daemon"), "dbus-daemon is not installed");
        TEST_REQUIRE(TestHasProgram("xdotool") && TestHasProgram("timeout"), "xdotool is not installed");
        InputImeIbusRunAlone();
        return;
    }
    InputImeIbusSession session;
    ASSERT_TRUE(session.Start()) << "ibus with libpinyin did not start";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_sdl = SDL_CreateWindow("InputImeIbus", 0, 0, 320, 200, SDL_WINDOW_SHOWN);
    ASSERT_NE(m_sdl, nullptr) << SDL_GetError();
    CWinSdlWindow window(m_sdl);
    InputSetWindow(&window);
    {
        CTestEnvVar chinese("LC_ALL", "zh_CN.UTF-8");
        InputImeInit();
    }
    InputImeAttachWindow(nullptr);
    InputImeCommand(IME_COMMAND_ENABLE, 0, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(m_sdl, &info));
    ASSERT_TRUE(InputImeIbusRun(
        {"timeout", "5", "xdotool", "windowfocus", "--sync", std::to_string(info.info.x11.window)}));
    ASSERT_TRUE(
        PumpUntil("the focus", [](const InputEvent& r) { return r.kind == INPUT_EVENT_FOCUS_GAINED; }));
    // Enabling and the focus each report the open Simplified Chinese input method.
    EXPECT_GE(std::count(m_kinds.begin(), m_kinds.end(), INPUT_EVENT_IME_STATUS), 2);
    EXPECT_EQ(InputImeGetLanguage(), IME_LANG_CHS);
    // The candidate window goes where the edit's caret is, measured from the top.
    InputImeSetCaretRect(10, 150, 100, 130);
    EXPECT_EQ(WinImeGetCandidateRect().top, 50);
    EXPECT_EQ(WinImeGetCandidateRect().bottom, 70);
    EXPECT_EQ(WinImeGetCandidateRect().left, 10);
    EXPECT_EQ(WinImeGetCandidateRect().right, 100);

    ASSERT_TRUE(Type("nihao"));
    ASSERT_TRUE(PumpUntil("the composition 你好", [this](const InputEvent& r) {
        return r.kind == INPUT_EVENT_IME_COMPOSITION && m_compositions.back().text == u"你好";
    })) << Seen();
    EXPECT_GE(m_compositions.size(), 3u) << "each typed letter changes the composition";
    EXPECT_EQ(m_compositions.back().composing, 1u);
    EXPECT_EQ(m_compositions.back().start, 0u);
    EXPECT_EQ(m_compositions.back().end, 2u);
    EXPECT_TRUE(m_characters.empty());

    m_compositions.clear();
    ASSERT_TRUE(Type("space", true));
    ASSERT_TRUE(
        PumpUntil("the committed characters", [this](const InputEvent&) { return m_characters == u"你好"; }));
    // The composition left the text before the characters came.
    ASSERT_FALSE(m_compositions.empty());
    for (const InputImeIbusComposition& composition : m_compositions) {
        EXPECT_EQ(composition.text, u"");
        EXPECT_EQ(composition.composing, 0u);
        EXPECT_EQ(composition.start, composition.end);
    }

    // A cancel ends the next composition.
    m_compositions.clear();
    ASSERT_TRUE(Type("ni"));
    ASSERT_TRUE(PumpUntil("a composition", [this](const InputEvent& r) {
        return r.kind == INPUT_EVENT_IME_COMPOSITION && m_compositions.back().composing;
    }));
    InputImeCommand(IME_COMMAND_CANCEL_COMPOSITION, 0, nullptr);
    ASSERT_TRUE(PumpUntil("the composition's end", [this](const InputEvent& r) {
        return r.kind == INPUT_EVENT_IME_COMPOSITION && !m_compositions.back().composing;
    }));
    // The committed characters stayed in the mirrored text.
    EXPECT_EQ(m_compositions.back().text, u"你好");
    EXPECT_FALSE(WinImeIsComposing());
}
