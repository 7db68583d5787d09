// The edit and the clipboard of a virtual X server: copying with tokens
// shown as their text, cutting, pasting cut to the room and without
// private-use characters, the refusals, and a password's paste buffer
// zeroed after use.

#include "Engine/Controls/CtlEditTestUtil.h"

#include "Services/Clipboard/Clipboard.h"
#include "Tests/TestEnvVar.h"

// After GoogleTest: Xlib's macros clash with its names.
#include "Kits/Win32/Win32TestDisplay.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One entry per wiped block: whether every byte was zero, and its size in bytes. It sits at file
// scope because the hook that fills it is a plain function without a test object; TearDown empties
// it between tests.
std::vector<std::pair<bool, size_t>> s_ctlEditClipboardWiped;

// The block is examined during the call and only the verdict and the size are kept, so nothing
// depends on the memory afterwards.
void CtlEditClipboardOnWiped(const void* block, size_t bytes) {
    const auto* first = static_cast<const uint8_t*>(block);
    s_ctlEditClipboardWiped.push_back({std::all_of(first, first + bytes, [](uint8_t b) { return !b; }), bytes});
}

class CtlEditClipboardTest : public CCtlEditTest {
protected:
    void SetUp() override {
        CCtlEditTest::SetUp();
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        // Gives every test the same starting clipboard, and stops it here if the clipboard cannot
        // be set.
        ASSERT_EQ(ClipboardSetText(u""), 1);
    }
    // The clipboard lets go of the display before the next test.
    void TearDown() override {
        ClipboardShutdown();
        // Unhooked before the vector is cleared and the base tears down, so blocks wiped during
        // that teardown leave no entries for the next test.
        Ctl::CCtlEditAllocator::s_onWiped = nullptr;
        s_ctlEditClipboardWiped.clear();
        CCtlEditTest::TearDown();
    }
    static std::u16string Clipboard() {
        TFArray<char16_t> text;
        ClipboardGetText(1000, &text);
        return text.Count() ? std::u16string(text.Ptr(), text.Count() - 1) : u"<none>";
    }
    // A focused edit with the text and a selection.
    uint32_t Selected(uint32_t style, const char16_t* text, uint32_t cursor, uint32_t anchor) {
        const uint32_t id = Make(style);
        FrameSetFocus(id);
        CtlEditSetText(id, text);
        CtlEditSetSelection(id, cursor, anchor);
        // Drops what the setup itself caused, so a test sees only its own notifications.
        Notices();
        return id;
    }

private:
    // A member rather than a local of SetUp, so that it holds from before SetUp until after
    // TearDown.
    CTestEnvVar m_wayland{"WAYLAND_DISPLAY", nullptr};
};

}  // namespace

TEST_F(CtlEditClipboardTest, CopyPutsTheSelectionWithTokensAsTheirText) {
    const uint32_t id = Selected(0, u"say ", 4, 4);
    CtlEditInsertToken(id, TextGetCoded(8));
    Send(id, CTL_EDIT_MSG_INSERT_TEXT, u" now");
    // The token is a single unit at index 4, so 2 to 7 covers "y", a space, the token, a space and
    // "n": five units that copy as eight.
    CtlEditSetSelection(id, 2, 7);
    Press('C', EVT_OS_MOD_CTRL);
    EXPECT_EQ(Clipboard(), u"y En 8 n");
    EXPECT_EQ(Text(id), std::u16string(u"say ") + CHAR_PRIVATE_USE_MIN + u" now");
    // Nothing selected, or no Ctrl: nothing copied.
    ASSERT_EQ(ClipboardSetText(u"before"), 1);
    CtlEditSetSelection(id, 3, 3);
    Press('C', EVT_OS_MOD_CTRL);
    CtlEditSetSelection(id, 0, 3);
    Press('C');
    // Ctrl together with Alt does not count as Ctrl.
    Press('C', EVT_OS_MOD_CTRL | EVT_OS_MOD_ALT);
    EXPECT_EQ(Clipboard(), u"before");
    EXPECT_TRUE(Notices().empty());
}

TEST_F(CtlEditClipboardTest, CutMovesTheSelectionToTheClipboard) {
    const uint32_t id = Selected(0, u"cut this out", 4, 9);
    Press('X', EVT_OS_MOD_CTRL);
    EXPECT_EQ(Clipboard(), u"this ");
    EXPECT_EQ(Text(id), u"cut out");
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_CHANGED, 0}}));
    // Read-only: refused.
    const uint32_t on = 1;
    Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &on);
    ASSERT_EQ(ClipboardSetText(u"before"), 1);
    // A real selection, so that only the read-only state can be the reason for the refusal.
    CtlEditSetSelection(id, 0, 3);
    Press('X', EVT_OS_MOD_CTRL);
    EXPECT_EQ(Clipboard(), u"before");
    EXPECT_EQ(Text(id), u"cut out");
    EXPECT_TRUE(Notices().empty());
}

TEST_F(CtlEditClipboardTest, PasteInsertsAtTheCursorCutToTheRoom) {
    struct Case {
        uint32_t style;
        uint32_t maxChars;
        const char16_t* clipboard;
        const char16_t* text;
        bool changed;
    };
    // Holds the first and last code units of the private-use area, U+E000 and U+F8FF. The table
    // keeps a pointer into this string, so it must outlive the loop.
    const std::u16string privateUse = {u'l', 0xE000, u'i', 0xF8FF, u'n', u'k'};
    // Every paste replaces "cd" in "abcdef". The limit counts the terminator: with 8, seven units
    // fit, "ab" and "ef" take four, and "123" is what remains of "12345".
    const Case cases[] = {
        {0, 100, u"NEW", u"abNEWef", true},
        {0, 100, u"", u"abef", true},  // the selection went
        {0, 8, u"12345", u"ab123ef", true},
        {0, 100, privateUse.c_str(), u"ablinkef", true},
        {0, 100, u"tab\there", u"abtab hereef", true},
        {CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA, 100, u"  x  y  ", u"ab x y ef", true},
        {CTL_EDIT_STYLE_NO_PASTE, 100, u"NEW", u"abcdef", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.maxChars));
        const uint32_t id = Selected(c.style, u"abcdef", 2, 4);
        Send(id, CTL_EDIT_MSG_SET_MAX_CHARS, &c.maxChars);
        ASSERT_EQ(ClipboardSetText(c.clipboard), 1);
        Press('V', EVT_OS_MOD_CTRL);
        EXPECT_EQ(Text(id), c.text);
        EXPECT_EQ(Notices().size(), c.changed ? 1u : 0u);
        FrameDestroy(id);
    }
}

TEST_F(CtlEditClipboardTest, APasswordPastesButNeitherCopiesNorCutsAndWipesWhatItPasted) {
    const uint32_t id = Selected(CTL_EDIT_STYLE_PASSWORD, u"", 0, 0);
    ASSERT_EQ(ClipboardSetText(u"s3cret"), 1);
    // Hooked only after the edit is set up, so the entries start with the paste.
    Ctl::CCtlEditAllocator::s_onWiped = CtlEditClipboardOnWiped;
    Press('V', EVT_OS_MOD_CTRL);
    EXPECT_EQ(Text(id), u"s3cret");
    // The paste buffer held room for the whole clipboard: all of it zeroed.
    const size_t pasteBytes = size_t(CTL_EDIT_DEFAULT_MAX_CHARS) * sizeof(char16_t);
    // Other blocks may be wiped as well, so the paste buffer is looked up by its size. Finding it
    // also proves the list is not empty, without which the check of all entries below would pass
    // on nothing.
    EXPECT_TRUE(std::find(s_ctlEditClipboardWiped.begin(), s_ctlEditClipboardWiped.end(),
                          std::pair{true, pasteBytes}) != s_ctlEditClipboardWiped.end());
    EXPECT_TRUE(std::all_of(s_ctlEditClipboardWiped.begin(), s_ctlEditClipboardWiped.end(),
                            [](const auto& wiped) { return wiped.first; }));
    ASSERT_EQ(ClipboardSetText(u"before"), 1);
    CtlEditSetSelection(id, 0, 6);
    Press('C', EVT_OS_MOD_CTRL);
    Press('X', EVT_OS_MOD_CTRL);
    EXPECT_EQ(Clipboard(), u"before");
    EXPECT_EQ(Text(id), u"s3cret");
}
