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
#include "Tests/TestIbus.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const INPUT_IME_IBUS_CHILD = "KX_INPUT_IME_IBUS_CHILD";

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
            [](int) { SDL_WaitEventTimeout(nullptr, TEST_PROGRAM_POLL_MS); }, TEST_PROGRAM_WAIT);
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

}  // namespace

TEST_F(InputImeIbusTest, PinyinComposesInlineAndCommitsAsInputMethodCharacters) {
    if (!getenv(INPUT_IME_IBUS_CHILD)) {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        const char* missing = TestIbusMissing();
        TEST_REQUIRE(!missing, missing);
        TestIbusRunAlone(INPUT_IME_IBUS_CHILD);
        return;
    }
    CTestIbusSession session;
    ASSERT_TRUE(session.Start()) << "ibus with libpinyin did not start";
    // SDL finds the daemon through the file it writes under XDG_CONFIG_HOME
    // (it takes IBUS_ADDRESS for a file's name).
    setenv("SDL_IM_MODULE", "ibus", 1);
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
    ASSERT_TRUE(TestIbusFocus(info.info.x11.window));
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

    ASSERT_TRUE(TestIbusType("nihao"));
    ASSERT_TRUE(PumpUntil("the composition 你好", [this](const InputEvent& r) {
        return r.kind == INPUT_EVENT_IME_COMPOSITION && m_compositions.back().text == u"你好";
    })) << Seen();
    EXPECT_GE(m_compositions.size(), 3u) << "each typed letter changes the composition";
    EXPECT_EQ(m_compositions.back().composing, 1u);
    EXPECT_EQ(m_compositions.back().start, 0u);
    EXPECT_EQ(m_compositions.back().end, 2u);
    EXPECT_TRUE(m_characters.empty());

    m_compositions.clear();
    ASSERT_TRUE(TestIbusType("space", true));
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
    ASSERT_TRUE(TestIbusType("ni"));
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
