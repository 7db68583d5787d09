// The game pad and the edit: the buttons that move to another field, and
// text entry through a scripted on-screen keyboard that the edit polls
// until it is idle again.

#include "Engine/Controls/CtlEditTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An on-screen keyboard whose answers the test sets.
class CCtlEditTestKeyboard final : public IAlternateTextInputDevice {
public:
    uintptr_t Show(const char16_t* text, uint32_t length, uint32_t reserved, uint32_t flags) override {
        m_shown.push_back({std::u16string(text, length), reserved, flags});
        m_available = false;
        return m_request;
    }
    bool IsAvailable() override {
        ++m_polls;
        return m_available;
    }
    uint32_t TextLength() override { return uint32_t(m_result.size()); }
    void GetText(char16_t* dest, uint32_t count) override {
        std::copy_n(m_result.begin(), std::min<size_t>(count, m_result.size()), dest);
    }
    void Dismiss() override {}

    struct Shown {
        std::u16string text;
        uint32_t reserved;
        uint32_t flags;
    };
    std::vector<Shown> m_shown;
    std::u16string m_result;  // without a terminator, as a device may hand it
    uint32_t m_request = 7;
    bool m_available = true;
    uint32_t m_polls = 0;
};

class CtlEditPadTest : public CCtlEditTest {
protected:
    void SetUp() override {
        CCtlEditTest::SetUp();
        m_previous = CtlEditSetAlternateTextDevice(&m_keyboard);
    }
    void TearDown() override {
        CtlEditSetAlternateTextDevice(nullptr);
        CCtlEditTest::TearDown();
    }
    static void Pad(uint32_t button) {
        for (const uint32_t eventId : {EVENT_OS_PAD_DOWN, EVENT_OS_PAD_UP}) {
            const EvtOsPadPayload payload{0, button, 1};
            Dispatch(FrameOnPadEvent, eventId, &payload, sizeof(payload));
        }
    }
    static void Seconds(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }
    // A focused edit with the text, the keyboard opened on it.
    uint32_t Opened(uint32_t style, const char16_t* text) {
        const uint32_t id = Make(style);
        CtlEditSetText(id, text);
        FrameSetFocus(id);
        Pad(CTL_EDIT_PAD_TEXT_ENTRY);
        Notices();
        return id;
    }

    CCtlEditTestKeyboard m_keyboard;
    IAlternateTextInputDevice* m_previous = nullptr;
};

}  // namespace

TEST_F(CtlEditPadTest, TheProcessKeyboardIsTheNullDevice) {
    EXPECT_EQ(m_previous, InputGetAlternateTextDevice());
    CtlEditSetAlternateTextDevice(nullptr);
    const uint32_t id = Make();
    FrameSetFocus(id);
    Pad(CTL_EDIT_PAD_TEXT_ENTRY);
    Seconds(1);
    EXPECT_TRUE(m_keyboard.m_shown.empty());
    EXPECT_EQ(Text(id), u"");
}

TEST_F(CtlEditPadTest, ButtonsMoveToTheNextFieldOnlyWhileFocused) {
    const uint32_t id = Make();
    Pad(CTL_EDIT_PAD_PREVIOUS_FIELD);
    EXPECT_TRUE(Notices().empty());
    FrameSetFocus(id);
    Notices();
    Pad(CTL_EDIT_PAD_PREVIOUS_FIELD);
    Pad(CTL_EDIT_PAD_NEXT_FIELD);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_NEXT_FIELD, 1}, {CTL_EDIT_NOTIFY_NEXT_FIELD, 0}}));
    FrameSetFocus(0);
    Notices();
    Pad(CTL_EDIT_PAD_NEXT_FIELD);
    Pad(CTL_EDIT_PAD_TEXT_ENTRY);
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(m_keyboard.m_shown.empty());
}

// The keyboard gets the text; the edit polls every 0.3 s while it is busy
// and takes its text once it is idle.
TEST_F(CtlEditPadTest, TheKeyboardsTextReplacesTheEditsOnceItIsIdle) {
    const uint32_t id = Opened(0, u"old");
    ASSERT_EQ(m_keyboard.m_shown.size(), 1u);
    EXPECT_EQ(m_keyboard.m_shown[0].text, u"old");
    EXPECT_EQ(m_keyboard.m_shown[0].flags, 0u);
    // A second press while the request is open opens nothing.
    Pad(CTL_EDIT_PAD_TEXT_ENTRY);
    EXPECT_EQ(m_keyboard.m_shown.size(), 1u);
    Seconds(0.2f);
    EXPECT_EQ(m_keyboard.m_polls, 1u);  // the press asked once
    Seconds(0.1f);
    EXPECT_EQ(m_keyboard.m_polls, 2u);
    Seconds(0.3f);
    EXPECT_EQ(m_keyboard.m_polls, 3u);
    EXPECT_EQ(Text(id), u"old");
    m_keyboard.m_result = u"from the pad";
    m_keyboard.m_available = true;
    Seconds(0.3f);
    EXPECT_EQ(Text(id), u"from the pad");
    EXPECT_EQ(Selection(id), (std::pair{12u, 12u}));
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_CHANGED, 0}}));
    Seconds(1);
    EXPECT_EQ(m_keyboard.m_polls, 4u);
}

// What comes from the keyboard is player text like any other.
TEST_F(CtlEditPadTest, TheKeyboardsTextPassesTheFiltersAndTheLimit) {
    struct Case {
        uint32_t style;
        std::u16string result;
        const char16_t* text;
    };
    const Case cases[] = {
        {CTL_EDIT_STYLE_NUMERIC, u"a1b2", u"12"},
        {0, std::u16string{u'x', 0xE000, u'y'}, u"xy"},
        {0, std::u16string(u"a\0b", 3), u"a b"},
        {0, std::u16string(300, u'z'), u"zzzzzzzzz"},
    };
    for (const Case& c : cases) {
        const uint32_t id = Opened(c.style, u"");
        const uint32_t ten = 10;
        Send(id, CTL_EDIT_MSG_SET_MAX_CHARS, &ten);
        m_keyboard.m_result = c.result;
        m_keyboard.m_available = true;
        Seconds(0.3f);
        EXPECT_EQ(Text(id), c.text);
        FrameDestroy(id);
    }
}

TEST_F(CtlEditPadTest, APasswordOpensTheKeyboardForAPassword) {
    Opened(CTL_EDIT_STYLE_PASSWORD, u"pw");
    ASSERT_EQ(m_keyboard.m_shown.size(), 1u);
    EXPECT_NE(m_keyboard.m_shown[0].flags, 0u);
}

TEST_F(CtlEditPadTest, AKeyboardThatGivesNoRequestLeavesNothingPending) {
    m_keyboard.m_request = 0;
    const uint32_t id = Opened(0, u"keep");
    m_keyboard.m_result = u"never";
    m_keyboard.m_available = true;
    Seconds(1);
    EXPECT_EQ(Text(id), u"keep");
    // Another press asks again.
    Pad(CTL_EDIT_PAD_TEXT_ENTRY);
    EXPECT_EQ(m_keyboard.m_shown.size(), 2u);
}
