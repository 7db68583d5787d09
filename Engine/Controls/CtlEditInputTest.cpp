// The edit's keys, mouse, focus and caret: selections by keys and by the
// mouse, word moves, the keys that tell the owner, focus gain and loss with
// and without keeping the selection, the caret's blink and the natural
// size.

#include "Engine/Controls/CtlEditTestUtil.h"

#include "Engine/Frame/FrameKey.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the edit with synthetic keys, mouse events, pad buttons and time steps, then compares its
// text, selection, caret flag and notices. Many tests walk a table of cases, either resetting one
// edit's selection or making a new edit for each row. Selection gives the cursor first and the
// anchor second, so {5, 2} is a selection extended rightwards from 2. Notices hands over what has
// queued up and empties the queue, so a bare call discards earlier notices before the step under
// test. Mouse positions come from measured text widths, which ties each x to a character boundary.
constexpr uint32_t SHIFT = EVT_OS_MOD_SHIFT;
constexpr uint32_t CTRL = EVT_OS_MOD_CTRL;
constexpr uint32_t ALT = EVT_OS_MOD_ALT;

class CtlEditInputTest : public CCtlEditTest {
protected:
    // A focused edit holding the text, the cursor at the index.
    uint32_t MakeAt(const char16_t* text, uint32_t cursor, uint32_t style = 0) {
        const uint32_t id = Make(style);
        // The focus comes first because gaining it selects the whole text of an ordinary edit,
        // which would overwrite the cursor set below.
        FrameSetFocus(id);
        CtlEditSetText(id, text);
        CtlEditSetSelection(id, cursor, cursor);
        // Drops the focus notice, so that a test sees just what its own input causes.
        Notices();
        return id;
    }
};

}  // namespace

// ---- Keys ----

TEST_F(CtlEditInputTest, CursorKeysMoveAndShiftExtends) {
    struct Case {
        // The selection before the key. A cursor below the anchor is a selection that was extended
        // leftwards.
        uint32_t cursor, anchor;
        uint32_t key, modifiers;
        uint32_t afterCursor, afterAnchor;
    };
    // Text "one two  three" (14 characters).
    const Case cases[] = {
        {5, 5, CTL_EDIT_KEY_HOME, 0, 0, 0},
        {5, 5, CTL_EDIT_KEY_END, 0, 14, 14},
        {5, 5, CTL_EDIT_KEY_END, SHIFT, 14, 5},
        {0, 0, CTL_EDIT_KEY_LEFT, 0, 0, 0},
        {5, 5, CTL_EDIT_KEY_LEFT, 0, 4, 4},
        {5, 5, CTL_EDIT_KEY_LEFT, SHIFT, 4, 5},
        {2, 6, CTL_EDIT_KEY_LEFT, 0, 2, 2},   // a selection collapses to its start
        {6, 2, CTL_EDIT_KEY_LEFT, 0, 2, 2},
        {6, 2, CTL_EDIT_KEY_LEFT, SHIFT, 5, 2},
        {2, 6, CTL_EDIT_KEY_RIGHT, 0, 6, 6},  // and to its end
        {14, 14, CTL_EDIT_KEY_RIGHT, 0, 14, 14},
        {5, 5, CTL_EDIT_KEY_RIGHT, SHIFT, 6, 5},
        // Words: back to the start of the word before, on to the next word.
        {9, 9, CTL_EDIT_KEY_LEFT, CTRL, 4, 4},
        {6, 6, CTL_EDIT_KEY_LEFT, CTRL, 4, 4},
        {4, 4, CTL_EDIT_KEY_LEFT, CTRL, 0, 0},
        {14, 14, CTL_EDIT_KEY_LEFT, CTRL, 9, 9},
        {1, 1, CTL_EDIT_KEY_LEFT, CTRL, 0, 0},
        {0, 0, CTL_EDIT_KEY_RIGHT, CTRL, 4, 4},
        {4, 4, CTL_EDIT_KEY_RIGHT, CTRL, 9, 9},
        {10, 10, CTL_EDIT_KEY_RIGHT, CTRL, 14, 14},
        {9, 9, CTL_EDIT_KEY_RIGHT, CTRL | SHIFT, 14, 9},
        // Alt keys are not the edit's.
        {5, 5, CTL_EDIT_KEY_HOME, ALT, 5, 5},
        {5, 5, CTL_EDIT_KEY_LEFT, ALT | SHIFT, 5, 5},
    };
    // One edit serves all the rows, since these keys leave the text alone and each row sets its
    // own selection.
    const uint32_t id = MakeAt(u"one two  three", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + " " + std::to_string(c.key) + " " + std::to_string(c.modifiers));
        CtlEditSetSelection(id, c.cursor, c.anchor);
        Press(c.key, c.modifiers);
        EXPECT_EQ(Selection(id), (std::pair{c.afterCursor, c.afterAnchor}));
    }
    // Checked once for the whole table: moving the cursor tells the owner nothing.
    EXPECT_TRUE(Notices().empty());
}

TEST_F(CtlEditInputTest, HomeThenShiftEndSelectsEverythingAndTypingReplacesIt) {
    const uint32_t id = MakeAt(u"select me", 4);
    Press(CTL_EDIT_KEY_HOME);
    Press(CTL_EDIT_KEY_END, SHIFT);
    // Home brings both ends to 0, then Shift+End moves just the cursor to 9, the length of the
    // text.
    EXPECT_EQ(Selection(id), (std::pair{9u, 0u}));
    Type(u"x");
    EXPECT_EQ(Text(id), u"x");
}

TEST_F(CtlEditInputTest, BackspaceAndDeleteRemoveTheSelectionOrOneCharacter) {
    struct Case {
        // With cursor and anchor equal the key removes one character, otherwise the whole
        // selection: 4 and 1 in "abcd" lose "bcd" and leave "a".
        uint32_t cursor, anchor, key;
        const char16_t* text;
        uint32_t after;
        bool changed;
    };
    const Case cases[] = {
        {2, 2, CTL_EDIT_KEY_BACKSPACE, u"acd", 1, true},
        {0, 0, CTL_EDIT_KEY_BACKSPACE, u"abcd", 0, false},
        {1, 3, CTL_EDIT_KEY_BACKSPACE, u"ad", 1, true},
        {2, 2, CTL_EDIT_KEY_DELETE, u"abd", 2, true},
        {4, 4, CTL_EDIT_KEY_DELETE, u"abcd", 4, false},
        {4, 1, CTL_EDIT_KEY_DELETE, u"a", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + " " + std::to_string(c.key));
        // A new edit for each row, because the key may change the text.
        const uint32_t id = MakeAt(u"abcd", c.cursor);
        // MakeAt leaves cursor and anchor together, so the row's anchor has to be set here.
        CtlEditSetSelection(id, c.cursor, c.anchor);
        Press(c.key);
        EXPECT_EQ(Text(id), c.text);
        EXPECT_EQ(Selection(id), (std::pair{c.after, c.after}));
        // One notice for each key that removes something, however many characters go, and none at
        // either end of the text.
        EXPECT_EQ(Notices().size(), c.changed ? 1u : 0u);
        FrameDestroy(id);
    }
}

TEST_F(CtlEditInputTest, KeysThatTellTheOwner) {
    struct Case {
        uint32_t key, modifiers;
        // Each notice is paired with its parameter. For the next field, 1 means Shift was held,
        // which asks for the field before.
        CtlBtnTestNotices notices;
    };
    const Case cases[] = {
        {CTL_EDIT_KEY_ESCAPE, 0, {{CTL_EDIT_NOTIFY_ESCAPE, 0}}},
        {CTL_EDIT_KEY_ENTER, 0, {{CTL_EDIT_NOTIFY_ENTER, 0}}},
        {CTL_EDIT_KEY_PAD_ENTER, 0, {{CTL_EDIT_NOTIFY_ENTER, 0}}},
        {CTL_EDIT_KEY_TAB, 0, {{CTL_EDIT_NOTIFY_NEXT_FIELD, 0}}},
        {CTL_EDIT_KEY_TAB, SHIFT, {{CTL_EDIT_NOTIFY_NEXT_FIELD, 1}}},
        {CTL_EDIT_KEY_DOWN, 0, {{CTL_EDIT_NOTIFY_DOWN, 0}}},
        {CTL_EDIT_KEY_UP, 0, {{CTL_EDIT_NOTIFY_UP, 0}}},
        {CTL_EDIT_KEY_ENTER, ALT, {}},
        {CTL_EDIT_KEY_CAPS_LOCK, 0, {}},  // not a password edit
        {'C', 0, {}},
    };
    const uint32_t id = MakeAt(u"text", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.modifiers));
        Press(c.key, c.modifiers);
        EXPECT_EQ(Notices(), c.notices);
    }
    // None of these keys, a bare C included, puts a character into the text or moves the cursor.
    EXPECT_EQ(Text(id), u"text");
    EXPECT_EQ(Selection(id), (std::pair{2u, 2u}));
}

// ---- Mouse ----

TEST_F(CtlEditInputTest, APressPlacesTheCursorAtTheNearerBoundary) {
    const uint32_t id = Make();
    CtlEditSetText(id, u"abcdef");
    // The x positions of the boundaries on either side of the third character. A quarter of the
    // way across is nearer to index 2, three quarters nearer to index 3.
    const float b = Width(u"ab"), c = Width(u"abc");
    struct Case {
        float x;
        uint32_t cursor;
    };
    const Case cases[] = {
        {0.5f, 0}, {b + 0.25f * (c - b), 2}, {b + 0.75f * (c - b), 3}, {Width(u"abcdef") + 30, 6},
        {CTL_EDIT_TEST_SIZE.x + 10, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ClickAt(c.x);
        EXPECT_TRUE(FrameHasFocus(id));
        EXPECT_EQ(Selection(id), (std::pair{c.cursor, c.cursor}));
    }
    // With Shift the anchor stays.
    ClickAt(b + 0.1f);
    // The plain click before put the anchor at 2, and the Shift click moves the cursor alone to 5.
    ClickAt(Width(u"abcde") + 0.1f, SHIFT);
    EXPECT_EQ(Selection(id), (std::pair{5u, 2u}));
    // All the clicks together give one notice: the focus is gained once, and placing the cursor is
    // not reported.
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_FOCUS_GAINED, 0}}));
}

TEST_F(CtlEditInputTest, DraggingSelectsOnceThePressPointIsLeft) {
    const uint32_t id = Make();
    CtlEditSetText(id, u"abcdefgh");
    // The height stays the same throughout, so the drag distance is purely horizontal.
    const float y = CTL_EDIT_TEST_POS.y + 15;
    const float x0 = CTL_EDIT_TEST_POS.x + Width(u"ab") + 0.1f;
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {x0, y}, 0);
    // The last argument is the mask of held buttons, where 1 is the first button. The edit reads
    // it on each move to tell a drag from a hover.
    MouseAt(EVENT_OS_MOUSE_DOWN, 0, {x0, y}, 1);
    EXPECT_EQ(Selection(id), (std::pair{2u, 2u}));
    // Within two pixels nothing moves, even over another boundary.
    const float pixel = FrameGetPixelSize();
    // In pixels squared, 2.25 is within the limit of 4, so the cursor stays.
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {x0 + 1.5f * pixel, y}, 1);
    EXPECT_EQ(Selection(id), (std::pair{2u, 2u}));
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {CTL_EDIT_TEST_POS.x + Width(u"abcde") + 0.1f, y}, 1);
    EXPECT_EQ(Selection(id), (std::pair{5u, 2u}));
    // Beyond the right edge: the end.
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {CTL_EDIT_TEST_POS.x + 500, y}, 1);
    // The drag goes on outside the edit, and a point beyond the text hits its end, index 8.
    EXPECT_EQ(Selection(id), (std::pair{8u, 2u}));
    MouseAt(EVENT_OS_MOUSE_UP, 0, {CTL_EDIT_TEST_POS.x + 500, y}, 0);
    // With no button held, moving back to the press point must leave the selection as it was.
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {x0, y}, 0);
    EXPECT_EQ(Selection(id), (std::pair{8u, 2u}));
}

TEST_F(CtlEditInputTest, ADoubleClickSelectsTheWordAroundTheCursor) {
    struct Case {
        const char16_t* before;  // the text before the click point
        // The range expected after the double click. In "alpha beta  gamma" a click after "alpha
        // be" gives 6 to 12, which is "beta" and its two spaces.
        uint32_t anchor, cursor;
    };
    // "alpha beta  gamma": the word and the spaces after it.
    const Case cases[] = {
        {u"al", 0, 6},
        {u"alpha be", 6, 12},
        {u"alpha beta ", 6, 12},
        {u"alpha beta  gam", 12, 17},
    };
    const uint32_t id = Make();
    CtlEditSetText(id, u"alpha beta  gamma");
    for (const Case& c : cases) {
        // Narrows each character to a byte for the trace, which works because the samples are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.before, c.before + std::char_traits<char16_t>::length(c.before)));
        // The small offset lands just right of the boundary, which is still the nearest one.
        const float x = Width(c.before) + 0.1f;
        ClickAt(x);
        // The first click places the cursor. The last argument here marks the double click, which
        // selects the word around that cursor.
        ClickAt(x, 0, 1);
        EXPECT_EQ(Selection(id), (std::pair{c.cursor, c.anchor}));
    }
}

TEST_F(CtlEditInputTest, OnlyTheFirstButtonPlacesTheCursor) {
    const uint32_t id = Make();
    CtlEditSetText(id, u"abcdef");
    FrameEnableMouse(id, FRAME_MOUSE_ENABLE_BUTTONS);
    const Vec2 at = {CTL_EDIT_TEST_POS.x + Width(u"abc") + 0.1f, CTL_EDIT_TEST_POS.y + 15};
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, 0);
    // The second button, whose bit in the mask of held buttons is 2.
    MouseAt(EVENT_OS_MOUSE_DOWN, 1, at, 2);
    MouseAt(EVENT_OS_MOUSE_UP, 1, at, 0);
    EXPECT_TRUE(FrameHasFocus(id));
    // Taking the focus selected all six characters. Had this button placed the cursor, both ends
    // would be at 3.
    EXPECT_EQ(Selection(id), (std::pair{6u, 0u}));
}

// ---- Focus ----

TEST_F(CtlEditInputTest, FocusSelectsEverythingUnlessReadOnlyOrKeepingTheSelection) {
    struct Case {
        uint32_t style;
        bool readOnly;
        // Selections of "hello" that start from cursor 2, anchor 1. Losing the focus collapses to
        // the cursor unless the style keeps the selection.
        std::pair<uint32_t, uint32_t> gained, lost;
    };
    const Case cases[] = {
        {0, false, {5, 0}, {5, 5}},
        {0, true, {2, 1}, {2, 2}},
        {CTL_EDIT_STYLE_KEEP_SELECTION, false, {2, 1}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const uint32_t id = Make(c.style);
        CtlEditSetText(id, u"hello");
        // Widened from bool because the message is given the address of a 32-bit value.
        const uint32_t readOnly = c.readOnly;
        Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &readOnly);
        // Set before the focus arrives, so the result shows whether gaining it replaced the
        // selection or left it.
        CtlEditSetSelection(id, 2, 1);
        FrameSetFocus(id);
        EXPECT_EQ(CCtlEdit::FocusedEdit(), id);
        EXPECT_EQ(Selection(id), c.gained);
        FrameSetFocus(0);
        EXPECT_EQ(CCtlEdit::FocusedEdit(), 0u);
        EXPECT_EQ(Selection(id), c.lost);
        EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_FOCUS_GAINED, 0}, {CTL_EDIT_NOTIFY_FOCUS_LOST, 0}}));
        FrameDestroy(id);
    }
}

TEST_F(CtlEditInputTest, TheCaretBlinksEveryHalfSecondWhileFocused) {
    const uint32_t id = MakeAt(u"a", 1);
    const CCtlEdit* edit = Object(id);
    const auto caretOn = [edit] { return (edit->Flags() & CTL_EDIT_FLAG_CARET_ON) != 0; };
    EXPECT_TRUE(caretOn());
    // Steps of a quarter second against a flip every half second: the caret changes on the second,
    // fourth and sixth steps.
    const bool expected[] = {true, false, false, true, true, false};
    for (const bool on : expected) {
        FrameSystemAdvance(0.25f, 0.25f, 0.25f);
        EXPECT_EQ(caretOn(), on);
    }
    // Gaining the focus again starts a single timer in the on phase.
    FrameSetFocus(0);
    FrameSystemAdvance(1, 1, 1);
    const bool still = caretOn();
    FrameSystemAdvance(1, 1, 1);
    EXPECT_EQ(caretOn(), still);
    FrameSetFocus(id);
    EXPECT_TRUE(caretOn());
    // One half-second step must flip the caret once. A timer left over from the earlier focus
    // could flip it a second time and leave it on.
    FrameSystemAdvance(0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(caretOn());
}

TEST_F(CtlEditInputTest, GamePadButtonsMoveToTheNextFieldOnlyWhileFocused) {
    const uint32_t id = Make();
    const auto pad = [](uint32_t button) {
        // Sends a full press and release, of which just one may produce a notice.
        for (const uint32_t eventId : {EVENT_OS_PAD_DOWN, EVENT_OS_PAD_UP}) {
            const EvtOsPadPayload payload{0, button, 1};
            Dispatch(FrameOnPadEvent, eventId, &payload, sizeof(payload));
        }
    };
    // Without the focus the edit must ignore the pad.
    pad(CTL_EDIT_PAD_PREVIOUS_FIELD);
    EXPECT_TRUE(Notices().empty());
    FrameSetFocus(id);
    Notices();
    pad(CTL_EDIT_PAD_PREVIOUS_FIELD);
    pad(CTL_EDIT_PAD_NEXT_FIELD);
    // The pad reports as the Tab key does: 1 for the previous field, 0 for the next.
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_NEXT_FIELD, 1}, {CTL_EDIT_NOTIFY_NEXT_FIELD, 0}}));
    FrameSetFocus(0);
    // Drops the notice of the lost focus, which would otherwise hide whether the button was
    // ignored.
    Notices();
    pad(CTL_EDIT_PAD_NEXT_FIELD);
    EXPECT_TRUE(Notices().empty());
}

// ---- Natural size ----

TEST_F(CtlEditInputTest, TheNaturalSizeIsTheDisplayTextsOrALineSquare) {
    const uint32_t id = Make();
    const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    // With neither text nor hint there is no width to measure, so the line height serves for both
    // sides.
    EXPECT_EQ(FrameGetNativeSizeFit(id, {0, 0}).x, line);
    EXPECT_EQ(FrameGetNativeSizeFit(id, {0, 0}).y, line);
    CtlEditSetText(id, u"wide text");
    // The native size is invalidated by hand after the text changes, so the next query measures
    // again.
    FrameInvalidateNativeSize(id);
    EXPECT_EQ(FrameGetNativeSizeFit(id, {0, 0}).x, Width(u"wide text"));
    Send(id, CTL_EDIT_MSG_SET_HINT, TextGetCoded(1));
    CtlEditSetText(id, u"");
    FrameInvalidateNativeSize(id);
    // With the text empty the hint is what gets displayed, so its width counts.
    EXPECT_EQ(FrameGetNativeSizeFit(id, {0, 0}).x, Width(u"En 1"));
}
