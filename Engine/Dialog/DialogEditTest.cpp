/*
 * Tests the edit box inside a real dialog, in two ways. Keys and clicks sent through m_client pass
 * through the native window, so those tests wait with PumpUntil until the effect has arrived.
 * Others call OnInput directly with hand-made events and check the result at once. Show builds the
 * dialog for nearly all of them and paints it once, because wrapping and caret placement by mouse
 * depend on font measurements made during a paint.
 */
#include "Engine/Dialog/Dialog.h"
#include "Engine/Dialog/DialogTestBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned s_editId = 3;
constexpr unsigned s_editButtonId = 7;

// An edit box over a default button.
class CEditTestDlg : public CDlg {
public:
    // The edit is added first and the button second, so GetControl(1) is the button in the tests
    // below. m_edit keeps the pointer for direct access to the edit.
    CEditTestDlg(unsigned style, unsigned limit, const WinRect& rect = {10, 10, 290, 70})
        : CDlg("Edit test", {300, 120}, true, false) {
        m_edit = new CCtlEdit(s_editId, rect, style, 0, limit);
        CCtl* const controls[] = {
            m_edit,
            new CCtlButton(s_editButtonId, {10, 80, 90, 104}, 0xFFD4D0C8, 0xFF000000, CTL_DEFAULT, "OK"),
            nullptr};
        AddControls(controls);
    }
    // Keeps the ids in order, so a test can check that the button fired or that it did not.
    void OnCommand(unsigned id) override { m_commands.push_back(id); }

    CCtlEdit* m_edit;
    std::vector<unsigned> m_commands;
};

// The key goes in the second field, which OnInput reads as event.a; the character and click
// helpers fill the fields it reads for those kinds.
InputEvent EditKey(uint32_t key) {
    return {INPUT_EVENT_KEY_DOWN, key, 0, 0, 0, 0};
}

InputEvent EditChar(uint32_t character) {
    return {INPUT_EVENT_CHAR, 0, 0, character, 0, 0};
}

// The coordinates travel as unsigned values and OnInput casts them back to signed ones.
InputEvent EditClick(int32_t x, int32_t y) {
    return {INPUT_EVENT_MOUSE_DOWN, uint32_t(x), uint32_t(y), 0, 0, 0};
}

class DialogEditTest : public CDialogTestBase {
protected:
    // Shows the dialog and paints it once, so the edit knows its font; null,
    // with a failure, when it does not show.
    std::unique_ptr<CEditTestDlg> Show(unsigned style, unsigned limit = 0,
                                       const WinRect& rect = {10, 10, 290, 70}) {
        auto dlg = std::make_unique<CEditTestDlg>(style, limit, rect);
        const ::testing::AssertionResult shown = WaitShown(*dlg);
        if (!shown) {
            // ADD_FAILURE instead of an ASSERT macro, which cannot be used in a function that
            // returns a value. The caller's own ASSERT_TRUE on the pointer then ends the test.
            ADD_FAILURE() << shown.message();
            return nullptr;
        }
        // Without this paint the layout would split lines only at breaks, and a click would leave
        // the caret where it is.
        dlg->Redraw();
        return dlg;
    }
    // The keys arrive as window events some time later, so every caller has to pump before it
    // checks the text.
    void Type(CEditTestDlg& dlg, const std::vector<KeySym>& keys) {
        for (KeySym key : keys)
            m_client.Tap(Native(dlg), key);
    }
};

TEST_F(DialogEditTest, TypingThroughTheWindowEditsAtTheCaret) {
    auto dlg = Show(EDIT_BORDER);
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->m_edit->GetFlags() & CTL_FOCUS);
    // The text goes "ab c", then Left and Backspace remove the blank, Home and Delete remove the
    // "a", "x" goes in front, and End and "d" complete "xbcd" with the caret at 4.
    Type(*dlg, {XK_a, XK_b, XK_space, XK_c, XK_Left, XK_BackSpace, XK_Home, XK_Delete, XK_x, XK_End, XK_d});
    ASSERT_TRUE(PumpUntil([&] { return std::string(dlg->m_edit->GetText()) == "xbcd"; }));
    EXPECT_EQ(dlg->m_edit->GetCaret(), 4u);
    EXPECT_TRUE(dlg->m_commands.empty());  // Space typed a blank, pressed nothing
}

TEST_F(DialogEditTest, EnterStartsALineOnlyWithWantReturn) {
    const struct {
        unsigned style;
        const char* text;
        std::vector<unsigned> commands;
    } cases[] = {{EDIT_WANT_RETURN, "a\r\nb", {}}, {0, "ab", {s_editButtonId}}};
    for (const auto& c : cases) {
        auto dlg = Show(c.style);
        ASSERT_TRUE(dlg);
        Type(*dlg, {XK_a, XK_Return, XK_b});
        // Waits for the length rather than the text, so a wrong text of the right length shows up
        // in the comparison below instead of as a timeout.
        ASSERT_TRUE(PumpUntil([&] { return std::string(dlg->m_edit->GetText()).size() == strlen(c.text); }));
        EXPECT_EQ(std::string(dlg->m_edit->GetText()), c.text);
        // The button fires on the key-up, which came before the "b".
        EXPECT_EQ(dlg->m_commands, c.commands) << c.style;
    }
}

// Carets are byte offsets: in "ab\r\ncd" the "c" is at 4. Down from 1 therefore gives 5, one
// character into the second line, and a two-byte "\xC3\xA9" is passed or deleted in one step.
TEST_F(DialogEditTest, EditingKeysTreatALineBreakAsOneCharacter) {
    const struct {
        unsigned style;
        const char* text;
        unsigned caret;
        uint32_t key;
        const char* after;
        unsigned caretAfter;
    } cases[] = {
        {0, "abc", 3, KEY_BACKSPACE, "ab", 2},
        {0, "a\r\nb", 3, KEY_BACKSPACE, "ab", 1},
        {0, "a\r\nb", 1, KEY_DELETE, "ab", 1},
        {0, "a\r\nb", 1, KEY_RIGHT, "a\r\nb", 3},
        {0, "a\r\nb", 3, KEY_LEFT, "a\r\nb", 1},
        {0, "x\xC3\xA9", 3, KEY_LEFT, "x\xC3\xA9", 1},
        {0, "x\xC3\xA9", 1, KEY_DELETE, "x", 1},
        {0, "ab\r\ncd", 1, KEY_DOWN, "ab\r\ncd", 5},
        {0, "ab\r\ncd", 6, KEY_UP, "ab\r\ncd", 2},
        {0, "ab\r\ncd", 5, KEY_HOME, "ab\r\ncd", 4},
        {0, "ab\r\ncd", 4, KEY_END, "ab\r\ncd", 6},
        {0, "ab", 0, KEY_BACKSPACE, "ab", 0},
        {0, "ab", 2, KEY_DELETE, "ab", 2},
        {EDIT_READ_ONLY, "ab", 2, KEY_BACKSPACE, "ab", 2},
        {EDIT_READ_ONLY, "ab\r\ncd", 0, KEY_DOWN, "ab\r\ncd", 4},
    };
    for (const auto& c : cases) {
        auto dlg = Show(c.style);
        ASSERT_TRUE(dlg);
        CCtlEdit& edit = *dlg->m_edit;
        edit.SetText(c.text);
        edit.SetCaret(c.caret);
        // True is expected in every row, also where nothing can change: a key at the end of the
        // text or in a read-only box still counts as used.
        EXPECT_TRUE(edit.OnInput(EditKey(c.key)));
        EXPECT_EQ(std::string(edit.GetText()), c.after) << c.text << " key " << c.key;
        EXPECT_EQ(edit.GetCaret(), c.caretAfter) << c.text << " key " << c.key;
    }
}

TEST_F(DialogEditTest, ReadOnlyTakesNoCharactersAndTabIsLeftToTheDialog) {
    auto dlg = Show(EDIT_READ_ONLY | EDIT_WANT_RETURN);
    ASSERT_TRUE(dlg);
    CCtlEdit& edit = *dlg->m_edit;
    edit.SetText("fixed");
    // Used but without effect, as Insert refuses any change to a read-only box.
    EXPECT_TRUE(edit.OnInput(EditChar('x')));
    EXPECT_TRUE(edit.OnInput(EditKey(KEY_ENTER)));
    EXPECT_STREQ(edit.GetText(), "fixed");
    // OnKey has no case for Tab and returns false. The key sent through the window then has to
    // move the focus from the edit to the button.
    EXPECT_FALSE(edit.OnInput(EditKey(KEY_TAB)));
    m_client.Tap(Native(*dlg), XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return !(edit.GetFlags() & CTL_FOCUS); }));
    EXPECT_TRUE(dlg->GetControl(1)->GetFlags() & CTL_FOCUS);
}

TEST_F(DialogEditTest, TheLimitCountsUtf16UnitsAndHoldsForTyping) {
    auto dlg = Show(EDIT_WANT_RETURN, 4);
    ASSERT_TRUE(dlg);
    CCtlEdit& edit = *dlg->m_edit;
    // 1 + 1 + 2 units fill the limit of 4, so the "c" is refused.
    for (uint32_t character : {uint32_t('a'), uint32_t('b'), uint32_t(0x1F600), uint32_t('c')})
        edit.OnInput(EditChar(character));
    EXPECT_STREQ(edit.GetText(), "ab\xF0\x9F\x98\x80");  // the emoji counts two
    // One Backspace removes all four bytes of the emoji and frees two units, just enough for the
    // line break that follows; the "x" after it no longer fits.
    edit.OnInput(EditKey(KEY_BACKSPACE));
    EXPECT_STREQ(edit.GetText(), "ab");
    edit.OnInput(EditKey(KEY_ENTER));
    edit.OnInput(EditChar('x'));
    EXPECT_STREQ(edit.GetText(), "ab\r\n");  // the line break counts two
    // Control characters and DEL are never typed.
    edit.SetLimit(0);
    // With the limit lifted, only the character filter in OnInput can keep these two out.
    for (uint32_t character : {uint32_t(9), uint32_t(127)})
        edit.OnInput(EditChar(character));
    EXPECT_STREQ(edit.GetText(), "ab\r\n");
    // A text set from the program may exceed the limit.
    edit.SetLimit(2);
    edit.SetText("longer");
    EXPECT_STREQ(edit.GetText(), "longer");
}

TEST_F(DialogEditTest, LongTextWrapsAtBlanksAndTheViewFollowsTheCaret) {
    // Three lines fit. The line step is the first font's height and line
    // gap (the gap depends on the locale).
    const int32_t step = [] {
        // A dialog that is never shown is enough to ask for the font metrics, and it is gone again
        // before the real one is built.
        CEditTestDlg probe(0, 0);
        return int32_t(probe.GetFontHeight(0) + probe.GetLineGap(0));
    }();
    // Border and margins take 6 pixels of the height 3 * step + 9, which leaves 3 * step + 3: room
    // for three whole lines but not for a fourth.
    auto dlg = Show(EDIT_READ_ONLY | EDIT_VSCROLL | EDIT_BORDER, 0, {10, 10, 150, 10 + 2 + 2 + 3 * step + 5});
    ASSERT_TRUE(dlg);
    CCtlEdit& edit = *dlg->m_edit;
    std::string text;
    for (int i = 1; i <= 10; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    text += "many short words that cannot all fit on one line";
    edit.SetText(text.c_str());
    dlg->Redraw();
    const unsigned lines = edit.GetLineCount();
    // The paragraph starts at line index 10 and has to wrap into at least three lines in this
    // narrow box.
    EXPECT_GE(lines, 13u);  // ten lines and the wrapped paragraph
    EXPECT_EQ(edit.GetFirstLine(), 0u);
    for (int i = 0; i < 5; ++i)
        edit.OnInput(EditKey(KEY_DOWN));
    EXPECT_EQ(edit.GetCaret(), text.find("line 6"));
    // The caret is on line index 5, and 5 - 3 + 1 = 3.
    EXPECT_EQ(edit.GetFirstLine(), 3u);  // line 6 is the last visible one
    // Wrapped lines end after a blank: End on the first paragraph line
    // stops before the blank that ends it.
    edit.SetCaret(unsigned(text.find("many")));
    edit.OnInput(EditKey(KEY_END));
    const std::string wrapped = text.substr(text.find("many"), edit.GetCaret() - text.find("many") + 1);
    EXPECT_EQ(wrapped.back(), ' ') << wrapped;
    // The paragraph starts at index 10, and 10 - 3 + 1 = 8.
    EXPECT_EQ(edit.GetFirstLine(), 8u);  // the paragraph's first line is the last visible one

    // The scroll bar: arrows step a line, the track a page, never too far.
    edit.SetCaret(0);
    EXPECT_EQ(edit.GetFirstLine(), 0u);
    const WinRect& rect = edit.GetRect();
    // Five pixels from the right and bottom edges is inside the lower arrow box. The caret stays
    // at 0, so this also checks that a scroll click does not pull the view back to the caret.
    edit.OnInput(EditClick(rect.right - 5, rect.bottom - 5));
    EXPECT_EQ(edit.GetFirstLine(), 1u);
    edit.OnInput(EditClick(rect.right - 5, rect.top + 5));
    EXPECT_EQ(edit.GetFirstLine(), 0u);
    // With the border, the lower arrow box starts 17 pixels above the bottom edge, so 20 hits the
    // track below the thumb and moves a page of three lines.
    edit.OnInput(EditClick(rect.right - 5, rect.bottom - 20));
    EXPECT_EQ(edit.GetFirstLine(), 3u);
    for (int i = 0; i < 20; ++i)
        edit.OnInput(EditClick(rect.right - 5, rect.bottom - 5));
    // Repeated clicks end at the last full page, since ScrollTo stops there.
    EXPECT_EQ(edit.GetFirstLine(), lines - 3);
}

TEST_F(DialogEditTest, AClickFocusesTheEditAndPlacesTheCaret) {
    auto dlg = Show(EDIT_BORDER);
    ASSERT_TRUE(dlg);
    CCtlEdit& edit = *dlg->m_edit;
    edit.SetText("first\r\nsecond");
    // The edit has the focus at first, so it is moved away to make the click bring it back.
    m_client.Tap(Native(*dlg), XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return !(edit.GetFlags() & CTL_FOCUS); }));
    // Far right of the second line: the caret goes to its end.
    m_client.Button(Native(*dlg), 280, 10 + 1 + 2 + 15 + 5, true);
    m_client.Button(Native(*dlg), 280, 10 + 1 + 2 + 15 + 5, false);
    ASSERT_TRUE(PumpUntil([&] { return (edit.GetFlags() & CTL_FOCUS) != 0; }));
    // "first\r\n" takes 7 bytes and "second" 6, so the end of the second line is offset 13.
    EXPECT_EQ(edit.GetCaret(), 13u);
    // The click must act on the edit alone: no command is sent, and the edit does not stay pressed
    // after the release.
    EXPECT_TRUE(dlg->m_commands.empty());
    EXPECT_FALSE(edit.GetFlags() & CTL_PRESSED);
}

TEST_F(DialogEditTest, TheCaretAndTextArePainted) {
    auto dlg = Show(EDIT_BORDER);
    ASSERT_TRUE(dlg);
    CCtlEdit& edit = *dlg->m_edit;
    // Paints, then flushes the drawing out before the picture of the 300 by 120 window is taken.
    auto shot = [&] {
        dlg->Redraw();
        WinFlush();
        return m_client.Screenshot(Native(*dlg), 300, 120);
    };
    const std::string empty = shot();
    auto pixel = [](const std::string& image, unsigned x, unsigned y) {
        // Three bytes per pixel, red first, in rows of 300 pixels without padding.
        const size_t at = (size_t(y) * 300 + x) * 3;
        return uint32_t(uint8_t(image[at])) << 16 | uint32_t(uint8_t(image[at + 1])) << 8 | uint8_t(image[at + 2]);
    };
    EXPECT_EQ(pixel(empty, 10, 10), 0x808080u);  // the border
    EXPECT_EQ(pixel(empty, 20, 30), 0xFFFFFFu);  // the white field
    // The text area starts at x 10 + 1 + 3 = 14 and y 10 + 1 + 2 = 13, so this point lies in the
    // caret's one-pixel column.
    EXPECT_EQ(pixel(empty, 14, 14), 0u);         // the caret at the start
    edit.OnInput(EditChar('W'));
    const std::string typed = shot();
    EXPECT_NE(pixel(typed, 14, 14), 0u);  // the caret moved on
    unsigned dark = 0;
    // Starts at 11 to leave out the grey border at 10.
    for (unsigned x = 11; x < 30; ++x) {
        for (unsigned y = 11; y < 30; ++y)
            dark += pixel(typed, x, y) < 0x404040u;
    }
    EXPECT_GT(dark, 10u);  // the "W"
}

TEST_F(DialogEditTest, ARebuiltDialogTakesOverTextCaretAndFocus) {
    auto dlg = Show(EDIT_BORDER);
    ASSERT_TRUE(dlg);
    dlg->m_edit->SetText("kept");
    dlg->m_edit->SetCaret(2);
    dlg->ShowControl(s_editButtonId, false);
    // The copy is never shown or painted, so the state has to carry over into an edit that has not
    // measured its font.
    CEditTestDlg copy(EDIT_BORDER, 0);
    copy.CopyControlStates(*dlg);
    EXPECT_STREQ(copy.m_edit->GetText(), "kept");
    EXPECT_EQ(copy.m_edit->GetCaret(), 2u);
    EXPECT_TRUE(copy.m_edit->GetFlags() & CTL_FOCUS);
    // The hidden state of the button is copied as well, not only that of the edit.
    EXPECT_TRUE(copy.GetControl(1)->GetFlags() & CTL_HIDDEN);
}

}  // namespace
