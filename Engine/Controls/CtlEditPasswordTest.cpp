// Password edits: every block their text passes through is zeroed before
// it is freed, nothing is left behind the terminator, the display is
// masked, copy and cut are refused, and the caps-lock warning fades in and
// out with the Caps Lock toggle, the focus and typing.

#include "Engine/Controls/CtlEditTestUtil.h"

#include "Engine/Controls/CtlText.h"
#include "Kits/Win32/Win32Sdl.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t EDIT_PASSWORD = CTL_EDIT_STYLE_PASSWORD;

// Every wiped block as it was just before it was freed: whether all of it
// was zero.
std::vector<bool> s_ctlEditTestWiped;

void CtlEditTestOnWiped(const void* block, size_t bytes) {
    const auto* first = static_cast<const uint8_t*>(block);
    s_ctlEditTestWiped.push_back(std::all_of(first, first + bytes, [](uint8_t b) { return b == 0; }));
}

// The Caps Lock toggle as the game window's key events last gave it.
void CtlEditTestCapsLock(bool on) {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.keysym.scancode = SDL_SCANCODE_CAPSLOCK;
    event.key.keysym.sym = SDLK_CAPSLOCK;
    event.key.keysym.mod = on ? KMOD_CAPS : KMOD_NONE;
    CWinSdlTranslator translator;
    WinMsg messages[WIN_SDL_MESSAGES_MAX];
    translator.Translate(event, messages);
}

class CtlEditPasswordTest : public CCtlEditTest {
protected:
    void SetUp() override {
        CCtlEditTest::SetUp();
        Ctl::CCtlEditAllocator::s_onWiped = CtlEditTestOnWiped;
    }
    void TearDown() override {
        Ctl::CCtlEditAllocator::s_onWiped = nullptr;
        s_ctlEditTestWiped.clear();
        CtlEditTestCapsLock(false);
        CCtlEditTest::TearDown();
    }
    // Whether the edit's text block holds nothing but zeros behind the
    // terminator.
    static bool TailIsZero(uint32_t id) {
        const Ctl::CCtlEditText& text = Object(id)->Text();
        return std::all_of(text.Ptr() + text.Count(), text.Ptr() + text.Capacity(), [](char16_t c) { return !c; });
    }
    static uint32_t Warning(uint32_t id) { return FrameGetChild(id, CTL_EDIT_CHILD_CAPS_WARNING); }
    static void Seconds(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }
};

}  // namespace

// ---- Wiping ----

TEST_F(CtlEditPasswordTest, EveryBlockTheTextLeavesIsZeroedFirst) {
    const uint32_t id = Make(EDIT_PASSWORD);
    FrameSetFocus(id);
    // Growing one character at a time moves the text to new blocks.
    Type(std::u16string(600, u's'));
    const size_t grown = s_ctlEditTestWiped.size();
    EXPECT_GE(grown, 3u);
    CtlEditSetText(id, u"a new secret");
    char16_t copy[64];
    CtlEditGetDisplayText(id, copy, 64);
    EXPECT_GT(s_ctlEditTestWiped.size(), grown);
    FrameDestroy(id);
    ASSERT_GT(s_ctlEditTestWiped.size(), grown + 1);
    EXPECT_TRUE(std::all_of(s_ctlEditTestWiped.begin(), s_ctlEditTestWiped.end(), [](bool zero) { return zero; }));
    // Other edits' blocks are not their business.
    s_ctlEditTestWiped.clear();
    const uint32_t plain = Make();
    FrameSetFocus(plain);
    Type(std::u16string(600, u'p'));
    FrameDestroy(plain);
    EXPECT_TRUE(s_ctlEditTestWiped.empty());
}

TEST_F(CtlEditPasswordTest, DeletionsLeaveNothingBehindTheTerminator) {
    const uint32_t id = Make(EDIT_PASSWORD);
    FrameSetFocus(id);
    Type(u"hunter22");
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"backspace", [] { Press(CTL_EDIT_KEY_BACKSPACE); }},
        {"delete", [] {
             Press(CTL_EDIT_KEY_HOME);
             Press(CTL_EDIT_KEY_DELETE);
         }},
        {"selection typed over", [id] {
             CtlEditSetSelection(id, 4, 1);
             Type(u"x");
         }},
        {"shorter maximum", [id] {
             const uint32_t three = 3;
             Send(id, CTL_EDIT_MSG_SET_MAX_CHARS, &three);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(TailIsZero(id));
    }
    EXPECT_EQ(Text(id), u"ux");
}

TEST_F(CtlEditPasswordTest, TheDisplayIsMaskedAndCopyAndCutAreRefused) {
    const uint32_t id = Make(EDIT_PASSWORD);
    FrameSetFocus(id);
    Type(u"p4ss");
    Notices();
    EXPECT_EQ(Display(id), u"****");
    EXPECT_EQ(Text(id), u"p4ss");
    Press(CTL_EDIT_KEY_HOME, EVT_OS_MOD_SHIFT);
    Press('X', EVT_OS_MOD_CTRL);
    Press('C', EVT_OS_MOD_CTRL);
    EXPECT_EQ(Text(id), u"p4ss");
    EXPECT_TRUE(Notices().empty());
}

// ---- Caps-lock warning ----

TEST_F(CtlEditPasswordTest, TheWarningFadesInWithCapsLockAndOutWithTypingFocusAndTheKey) {
    s_ctlEditTestWarningClass = CtlEditTestWindowProc;
    const uint32_t id = Make(EDIT_PASSWORD, CtlEditTestSkinProc);
    CtlEditTestCapsLock(true);
    FrameSetFocus(id);
    const uint32_t warning = Warning(id);
    ASSERT_NE(warning, 0u);
    EXPECT_EQ(FrameTestStyles(warning, 0xFF), uint32_t(FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_POPUP));
    EXPECT_EQ(FrameGetOpacity(warning), 0.0f);
    Seconds(0.1f);
    EXPECT_GT(FrameGetOpacity(warning), 0.0f);
    EXPECT_LT(FrameGetOpacity(warning), 1.0f);
    Seconds(0.1f);
    EXPECT_EQ(FrameGetOpacity(warning), 1.0f);
    // Outside the edit, 16 beyond its left edge, at its natural size.
    const FrameRect rect = FrameGetRect(warning);
    EXPECT_NEAR(rect.x1, CTL_EDIT_TEST_POS.x - 16, 0.01);
    EXPECT_NEAR(rect.x1 - rect.x0, s_ctlEditTestWindowSize.x, 0.01);
    EXPECT_NEAR(rect.y1, CTL_EDIT_TEST_POS.y, 0.01);
    // A typed character fades it out, and it dies at the end.
    Type(u"a");
    Seconds(0.1f);
    EXPECT_LT(FrameGetOpacity(warning), 1.0f);
    Seconds(0.1f);
    Seconds(0.01f);
    EXPECT_FALSE(FrameIsValid(warning));
    // The key shows it again, and hides it when toggled off.
    Press(CTL_EDIT_KEY_CAPS_LOCK);
    ASSERT_NE(Warning(id), 0u);
    CtlEditTestCapsLock(false);
    Press(CTL_EDIT_KEY_CAPS_LOCK);
    for (int i = 0; i < 4; ++i)
        Seconds(0.1f);
    EXPECT_EQ(Warning(id), 0u);
    // Losing the focus hides it.
    CtlEditTestCapsLock(true);
    Press(CTL_EDIT_KEY_CAPS_LOCK);
    Seconds(0.2f);
    FrameSetFocus(0);
    for (int i = 0; i < 4; ++i)
        Seconds(0.1f);
    EXPECT_EQ(Warning(id), 0u);
    // Without Caps Lock the focus shows nothing.
    CtlEditTestCapsLock(false);
    FrameSetFocus(id);
    EXPECT_EQ(Warning(id), 0u);
}

TEST_F(CtlEditPasswordTest, OnlyPasswordEditsWarn) {
    CtlEditTestCapsLock(true);
    const uint32_t id = Make();
    FrameSetFocus(id);
    Press(CTL_EDIT_KEY_CAPS_LOCK);
    EXPECT_EQ(Warning(id), 0u);
    // The default warning is the text control.
    const uint32_t password = Make(EDIT_PASSWORD);
    FrameSetFocus(password);
    ASSERT_NE(Warning(password), 0u);
    EXPECT_TRUE(FrameHasClass(Warning(password), CtlTextFrameProc));
}
