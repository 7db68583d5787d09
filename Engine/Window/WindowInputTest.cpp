/*
 * Checks the translation of Win32 messages into InputEvent records, and the choice of code page
 * class and text language from the locale variables. The input tests call InputTranslateMessage
 * directly with a null window handle, so they need no window. The locale tests share a fixture
 * that clears four environment variables, then set them one after another to show which one wins.
 */
#include "Engine/Window/WindowConst.h"
#include "Engine/Window/WindowInput.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(WindowInput, KeysBecomeEngineKeyCodes) {
    const struct {
        uint32_t virtualKey;
        uint32_t key;
    } cases[] = {{VK_SHIFT, KEY_SHIFT}, {VK_RETURN, KEY_ENTER}, {VK_SPACE, KEY_SPACE},
                 {VK_TAB, KEY_TAB},     {VK_DOWN, KEY_DOWN},    {VK_LEFT, KEY_LEFT},
                 {VK_RIGHT, KEY_RIGHT}, {VK_UP, KEY_UP},        {VK_MENU, KEY_ALT}};
    for (const auto& c : cases) {
        InputEvent event{};
        ASSERT_TRUE(InputTranslateMessage(nullptr, WM_KEYDOWN, c.virtualKey, 0, &event));
        EXPECT_EQ(event.kind, INPUT_EVENT_KEY_DOWN);
        EXPECT_EQ(event.a, c.key);
        // Keys pressed while Alt is held arrive as WM_SYSKEY messages, so the release uses that
        // variant to show that both families give the same codes.
        ASSERT_TRUE(InputTranslateMessage(nullptr, WM_SYSKEYUP, c.virtualKey, 0, &event));
        EXPECT_EQ(event.kind, INPUT_EVENT_KEY_UP);
        EXPECT_EQ(event.a, c.key);
    }
    InputEvent event{};
    EXPECT_FALSE(InputTranslateMessage(nullptr, WM_KEYDOWN, 'Q', 0, &event));
}

TEST(WindowInput, MouseTimerAndDeviceMessages) {
    const struct {
        uint32_t message;
        uint64_t wParam;
        uint32_t kind;
        // Expected in event.c: left 0, middle 1, right 2. The X buttons take theirs from the high
        // word of wParam, so 1 << 16 gives 3 and 2 << 16 gives 4.
        uint32_t button;
    } cases[] = {{WM_LBUTTONDOWN, 0, INPUT_EVENT_MOUSE_DOWN, 0},
                 {WM_MBUTTONDOWN, 0, INPUT_EVENT_MOUSE_DOWN, 1},
                 {WM_RBUTTONUP, 0, INPUT_EVENT_MOUSE_UP, 2},
                 {WM_XBUTTONDOWN, 1 << 16, INPUT_EVENT_MOUSE_DOWN, 3},
                 {WM_XBUTTONUP, 2 << 16, INPUT_EVENT_MOUSE_UP, 4},
                 {WM_MOUSEMOVE, 0, INPUT_EVENT_MOUSE_MOVE, 0}};
    for (const auto& c : cases) {
        InputEvent event{};
        // x = -3, y = 700
        ASSERT_TRUE(InputTranslateMessage(nullptr, c.message, c.wParam, 0xFFFD | 700 << 16, &event));
        EXPECT_EQ(event.kind, c.kind);
        // The low word of lParam is a signed 16-bit x, so 0xFFFD is sign-extended to -3.
        EXPECT_EQ(int32_t(event.a), -3);
        EXPECT_EQ(event.b, 700u);
        EXPECT_EQ(event.c, c.button);
    }
    InputEvent event{};
    ASSERT_TRUE(InputTranslateMessage(nullptr, WM_TIMER, 1, 0, &event));
    EXPECT_EQ(event.kind, INPUT_EVENT_TIMER);
    ASSERT_TRUE(InputTranslateMessage(nullptr, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0, &event));
    EXPECT_EQ(event.kind, INPUT_EVENT_DEVICE_CHANGE);
    EXPECT_EQ(event.a, 1u);
    // Other device change codes and WM_CLOSE are not input, and the call answers false.
    EXPECT_FALSE(InputTranslateMessage(nullptr, WM_DEVICECHANGE, 7, 0, &event));
    EXPECT_FALSE(InputTranslateMessage(nullptr, WM_CLOSE, 0, 0, &event));
}

TEST(WindowInput, ShiftQueryAcceptsOnlyShift) {
    EXPECT_FALSE(InputIsShiftDown(KEY_SHIFT));
    CAssertCatcher catcher;
    // Any key but Shift trips the assertion and reads as not held.
    EXPECT_FALSE(InputIsShiftDown(KEY_TAB));
    EXPECT_TRUE(catcher.Saw("key == KEY_SHIFT"));
}

// Starts each test without locale variables and restores them.
class WindowConstTest : public ::testing::Test {
protected:
    CTestEnvVar m_all{"LC_ALL", nullptr};
    CTestEnvVar m_ctype{"LC_CTYPE", nullptr};
    CTestEnvVar m_messages{"LC_MESSAGES", nullptr};
    CTestEnvVar m_lang{"LANG", nullptr};
};

TEST_F(WindowConstTest, CodePageClassFollowsTheLanguage) {
    const struct {
        const char* locale;
        unsigned codePageClass;
    } cases[] = {{"ja_JP.UTF-8", 5}, {"zh_CN.UTF-8", 4}, {"ko_KR", 2},   {"zh_TW.Big5", 3},
                 {"pl_PL", 6},       {"ru_RU.UTF-8", 7}, {"en_US", 1},   {"de", 1},
                 {"C", 0},           {"POSIX", 0},       {"th_TH", 0},   {"english", 0}};
    for (const auto& c : cases) {
        setenv("LANG", c.locale, 1);
        EXPECT_EQ(ConstGetCodePageClass(), c.codePageClass) << c.locale;
    }
    // LANG still holds the last case, "english", so class 5 can only come from LC_ALL.
    setenv("LC_ALL", "ja_JP", 1);
    EXPECT_EQ(ConstGetCodePageClass(), 5u);
}

TEST_F(WindowConstTest, TextLanguageGermanFrenchElseEnglish) {
    EXPECT_EQ(ConstGetTextLanguage(), 0u);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(ConstGetTextLanguage(), 3u);
    // LANG stays German here, so French shows that LC_MESSAGES outranks it; LC_ALL then outranks
    // both.
    setenv("LC_MESSAGES", "fr_CA", 1);
    EXPECT_EQ(ConstGetTextLanguage(), 2u);
    setenv("LC_ALL", "en_GB", 1);
    EXPECT_EQ(ConstGetTextLanguage(), 0u);
}

}  // namespace
