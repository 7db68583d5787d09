// The window tool of the start/stop tests: the ids it takes, and the tool
// itself on a virtual display, closing and destroying windows named in
// decimal and in hexadecimal, and refusing ids it cannot take or find.

// First: it includes GoogleTest before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Apps/Kx2/Kx2WindowToolId.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Kx2WindowToolId, DecimalOrHexadecimalAndNothingElse) {
    struct Case {
        const char* text;
        uint32_t id;  // 0: no id
    } cases[] = {
        {"12582919", 12582919},
        {"0xc00007", 0xC00007},
        {"0XC00007", 0xC00007},
        {"0x00C00007", 0xC00007},
        {"4294967295", 0xFFFFFFFF},
        {"0xffffffff", 0xFFFFFFFF},
        {"4294967296", 0},  // X ids have 32 bits
        {"0x100000000", 0},
        {"99999999999999999999999", 0},
        {"0", 0},  // no window
        {"0x0", 0},
        {"", 0},
        {"0x", 0},
        {"-1", 0},
        {"+5", 0},
        {" 5", 0},
        {"5 ", 0},
        {"12abc", 0},
        {"c00007", 0},  // hexadecimal needs its 0x
        {"0xg", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(WindowToolParseId(c.text), c.id);
    }
}

class Kx2WindowToolTest : public ::testing::Test {
protected:
    void SetUp() override { TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed"); }

    // The tool's exit code and what it wrote.
    static std::pair<int, std::string> Run(const std::string& command, const std::string& id) {
        int out = -1;
        CTestProgram tool({KX_WINDOW_TOOL, command, id}, &out, true);
        if (!tool.Started())
            return {-1, "not started"};
        std::string text = TestReadProgram(out, false);
        return {tool.Wait(), std::move(text)};
    }
    Window MakeWindow() {
        const Window window = XCreateSimpleWindow(m_client.Get(), DefaultRootWindow(m_client.Get()), 0, 0, 10,
                                                  10, 0, 0, 0);
        XSync(m_client.Get(), False);
        return window;
    }
    static std::string Decimal(Window window) { return std::to_string(window); }
    static std::string Hexadecimal(Window window) {
        char text[32];
        snprintf(text, sizeof(text), "0x%lx", window);
        return text;
    }

    CWin32TestClient m_client;
};

TEST_F(Kx2WindowToolTest, CloseReachesTheWindowByEitherId) {
    for (const auto id : {Decimal, Hexadecimal}) {
        const Window window = MakeWindow();
        SCOPED_TRACE(id(window));
        const auto [code, output] = Run("close", id(window));
        EXPECT_EQ(code, 0) << output;
        long first = 0;
        EXPECT_TRUE(m_client.WaitRootMessage("WM_PROTOCOLS", window, &first));
        EXPECT_EQ(first, long(XInternAtom(m_client.Get(), "WM_DELETE_WINDOW", False)));
        XDestroyWindow(m_client.Get(), window);
    }
}

TEST_F(Kx2WindowToolTest, DestroyTakesAHexadecimalId) {
    const Window window = MakeWindow();
    const auto [code, output] = Run("destroy", Hexadecimal(window));
    EXPECT_EQ(code, 0) << output;
    XWindowAttributes attributes{};
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    EXPECT_FALSE(XGetWindowAttributes(m_client.Get(), window, &attributes));
    XSetErrorHandler(nullptr);
}

// An id it cannot read or whose window is not there ends the tool with a
// line and an exit code, and nothing is sent.
TEST_F(Kx2WindowToolTest, AnIdItCannotTakeOrFindIsAnError) {
    const Window gone = MakeWindow();
    XDestroyWindow(m_client.Get(), gone);
    XSync(m_client.Get(), False);
    struct Case {
        std::string command;
        std::string id;
        int code;
        std::string line;
    } cases[] = {
        {"close", "12abc", 2, "not a window id: 12abc (decimal, or hexadecimal with 0x)\n"},
        {"kill", "0x", 2, "not a window id: 0x (decimal, or hexadecimal with 0x)\n"},
        {"destroy", "c00007", 2, "not a window id: c00007 (decimal, or hexadecimal with 0x)\n"},
        {"close", Decimal(gone), 1, "no window " + Decimal(gone) + " (" + Hexadecimal(gone) + ")\n"},
        {"kill", Hexadecimal(gone), 1, "no window " + Hexadecimal(gone) + " (" + Hexadecimal(gone) + ")\n"},
        {"open", "1", 2, "unknown command open\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.id);
        const auto [code, output] = Run(c.command, c.id);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(output, c.line);
    }
}

}  // namespace
