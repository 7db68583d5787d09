// The auto-complete edit through frame messages, keys, the mouse and
// notifications: completion and its ranking, Backspace, the candidates and
// their rows, walking the list with Up and Down, focus, the list's place,
// style 0x200000 and candidate arrays that end early.

#include "Engine/Controls/CtlEditAutoComplete.h"

#include "Engine/Controls/CtlEditTestUtil.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Controls/CtlView.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t ALWAYS = CTL_EDIT_STYLE_AUTOCOMPLETE_ALWAYS;

const std::vector<std::u16string> ITEMS = {u"Item 10", u"item 1", u"Item 2"};

using Texts = std::vector<std::u16string>;

// The look a class stacked on the auto-complete edit answers.
CtlEditAutoCompleteLook s_ctlEditAutoCompleteTestLook;

void CtlEditAutoCompleteTestLookProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlEditAutoCompleteFrameProc;
        return;
    }
    if (hdr->msgId == CTL_EDIT_AUTOCOMPLETE_MSG_GET_LOOK) {
        *static_cast<CtlEditAutoCompleteLook*>(out) = s_ctlEditAutoCompleteTestLook;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// The strings, each followed by a 0.
TFArray<char16_t> CtlEditAutoCompleteTestArray(const std::vector<std::u16string>& strings) {
    TFArray<char16_t> array;
    for (const std::u16string& text : strings) {
        for (const char16_t unit : text)
            array.Add(unit);
        array.Add(0);
    }
    return array;
}

class CtlEditAutoCompleteTest : public CCtlEditTest {
protected:
    void TearDown() override {
        CCtlEditTest::TearDown();
        s_ctlEditAutoCompleteTestLook = {};
    }
    // A focused auto-complete edit with the candidates.
    uint32_t MakeWith(const std::vector<std::u16string>& candidates, uint32_t style = 0,
                      FFrameProc proc = CtlEditAutoCompleteFrameProc) {
        const uint32_t id = Make(style, proc);
        SetCandidates(id, candidates);
        FrameSetFocus(id);
        Advance();
        Notices();
        return id;
    }
    static void SetCandidates(uint32_t id, const std::vector<std::u16string>& candidates) {
        CtlEditAutoCompleteSetCandidates(id, CtlEditAutoCompleteTestArray(candidates));
    }
    static uint32_t View(uint32_t id) { return FrameGetChild(id, CTL_EDIT_AUTOCOMPLETE_CHILD_LIST); }
    static uint32_t Content(uint32_t id) {
        const uint32_t view = View(id);
        return view ? CtlViewGetContentFrameId(view) : 0;
    }
    static std::u16string RowText(uint32_t row) {
        TFArray<char16_t> text;
        CtlTextSelectableGetText(row, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    // The rows from the top, each {frame, child code, text, shown}.
    struct Row {
        uint32_t frame;
        uint32_t code;
        std::u16string text;
        bool shown;
        bool operator==(const Row&) const = default;
    };
    static std::vector<Row> Rows(uint32_t id) {
        std::vector<Row> rows;
        const uint32_t content = Content(id);
        for (uint32_t row = content ? FrameGetRelated(content, FRAME_REL_FIRST_CHILD, 0) : 0; row;
             row = FrameGetRelated(content, FRAME_REL_NEXT_CHILD, row))
            rows.push_back({row, FrameGetChildCode(row), RowText(row), FrameIsShown(row)});
        return rows;
    }
    static Texts Shown(uint32_t id) {
        Texts texts;
        for (const Row& row : Rows(id)) {
            if (row.shown)
                texts.push_back(row.text);
        }
        return texts;
    }
    // The selected row's text, "<none>" without a selection.
    static std::u16string SelectedRow(uint32_t id) {
        uint32_t code = 0;
        if (!CtlFrameListGetSelection(Content(id), &code))
            return u"<none>";
        return RowText(CtlFrameListGetItemFrameId(Content(id), code));
    }
    static FrameRect ListRect(uint32_t id) { return FrameGetRect(View(id)); }
};

}  // namespace

// ---- Completion ----

// Typing shows the candidates that begin with the text, without regard to
// case, sorted by code unit with numbers by value; a text that grew takes
// the first of them and the added part is selected, so the next character
// types over it. The edit still tells its owner of each change.
TEST_F(CtlEditAutoCompleteTest, TypingShowsSortedCandidatesAndCompletesWithTheAddedPartSelected) {
    const uint32_t id = MakeWith(ITEMS);
    EXPECT_FALSE(View(id));
    Type(u"item");
    EXPECT_EQ(Shown(id), (Texts{u"Item 2", u"Item 10", u"item 1"}));
    EXPECT_EQ(Text(id), u"Item 2");
    EXPECT_EQ(Selection(id), (std::pair<uint32_t, uint32_t>{6, 4}));
    EXPECT_EQ(SelectedRow(id), u"<none>");
    EXPECT_EQ(Notices(), CtlBtnTestNotices(4, {CTL_EDIT_NOTIFY_CHANGED, 0}));
    Type(u" 1");
    EXPECT_EQ(Shown(id), (Texts{u"Item 10", u"item 1"}));
    EXPECT_EQ(Text(id), u"Item 10");
    EXPECT_EQ(Selection(id), (std::pair<uint32_t, uint32_t>{7, 6}));
}

// Which candidate completes the typed text and what is selected.
TEST_F(CtlEditAutoCompleteTest, TheFirstShownCandidateCompletesTheText) {
    struct Case {
        const char* name;
        std::vector<std::u16string> candidates;
        std::u16string typed;
        Texts shown;
        std::u16string text;
        std::pair<uint32_t, uint32_t> selection;
    };
    const Case cases[] = {
        {"a common start", {u"banana", u"apricot", u"apple"}, u"ap", {u"apple", u"apricot"}, u"apple", {5, 2}},
        {"the first character", {u"apple", u"zebra"}, u"z", {u"zebra"}, u"zebra", {5, 1}},
        {"numbers by value", {u"Item 10", u"Item 9", u"Item 1"}, u"item ", {u"Item 1", u"Item 9", u"Item 10"},
         u"Item 1", {6, 5}},
        {"the candidate's case", {u"HELLO"}, u"he", {u"HELLO"}, u"HELLO", {5, 2}},
        {"a whole candidate", {u"ab", u"abc"}, u"ab", {u"ab", u"abc"}, u"ab", {2, 2}},
        {"no candidate left", {u"abc", u"x"}, u"abd", {}, u"abd", {3, 3}},
        {"octal and hexadecimal runs", {u"v 0x10", u"v 9", u"v 010"}, u"v", {u"v 010", u"v 9", u"v 0x10"},
         u"v 010", {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = MakeWith(c.candidates);
        Type(c.typed);
        EXPECT_EQ(Shown(id), c.shown);
        EXPECT_EQ(Text(id), c.text);
        EXPECT_EQ(Selection(id), c.selection);
        FrameDestroy(id);
    }
}

// Deleting filters the list again but never completes.
TEST_F(CtlEditAutoCompleteTest, BackspaceFiltersWithoutCompleting) {
    const uint32_t id = MakeWith({u"Item 2", u"Other", u"Item 10"});
    Type(u"ix");
    EXPECT_EQ(Shown(id), Texts{});
    EXPECT_EQ(Text(id), u"Ix");
    Press(KEY_BACKSPACE);
    EXPECT_EQ(Shown(id), (Texts{u"Item 2", u"Item 10"}));
    EXPECT_EQ(Text(id), u"I");
    EXPECT_EQ(Selection(id), (std::pair<uint32_t, uint32_t>{1, 1}));
    Type(u"t");
    EXPECT_EQ(Text(id), u"Item 2");
    // The completed part goes first, then a typed character.
    Press(KEY_BACKSPACE);
    EXPECT_EQ(Text(id), u"It");
    Press(KEY_BACKSPACE);
    EXPECT_EQ(Text(id), u"I");
    EXPECT_EQ(Shown(id), (Texts{u"Item 2", u"Item 10"}));
    // The row under the mouse is selected; an edit that adds nothing takes
    // the selection away.
    Type(u"t");
    Advance();
    const FrameRect r = FrameGetRect(Rows(id)[1].frame);
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, 0);
    EXPECT_EQ(SelectedRow(id), u"Item 10");
    Press(KEY_BACKSPACE);
    EXPECT_EQ(Text(id), u"It");
    EXPECT_EQ(SelectedRow(id), u"<none>");
}

// A completion the edit's limit cuts keeps its selection within the text.
TEST_F(CtlEditAutoCompleteTest, TheEditsLimitCutsACompletion) {
    const uint32_t id = MakeWith(ITEMS);
    const uint32_t count = 4;
    Send(id, CTL_EDIT_MSG_SET_MAX_CHARS, &count);
    CAssertCatcher asserts;
    Type(u"i");
    EXPECT_EQ(Text(id), u"Ite");
    EXPECT_EQ(Selection(id), (std::pair<uint32_t, uint32_t>{3, 1}));
    EXPECT_EQ(asserts.Count(), 0u);
}

// An empty text removes the list, unless the style lists every candidate
// for it.
TEST_F(CtlEditAutoCompleteTest, AnEmptyTextRemovesTheListUnlessEveryCandidateShows) {
    for (const uint32_t style : {0u, uint32_t(ALWAYS)}) {
        SCOPED_TRACE(style);
        const uint32_t id = MakeWith(ITEMS, style);
        Type(u"o");
        EXPECT_TRUE(View(id));
        EXPECT_EQ(Shown(id), Texts{});
        Press(KEY_BACKSPACE);
        EXPECT_EQ(Text(id), u"");
        EXPECT_EQ(View(id) != 0, style == ALWAYS);
        if (style == ALWAYS) {
            EXPECT_EQ(Shown(id), (Texts{u"Item 2", u"Item 10", u"item 1"}));
        }
        FrameDestroy(id);
    }
}

// Texts the owner sets are no edits by the player: no list comes of them.
TEST_F(CtlEditAutoCompleteTest, TheOwnersTextMakesNoList) {
    const uint32_t id = MakeWith(ITEMS);
    CtlEditSetText(id, u"item");
    EXPECT_FALSE(View(id));
    EXPECT_EQ(Text(id), u"item");
}

// ---- Candidates ----

// Candidates that stay (also in another case) keep their rows and ids; a
// candidate that goes takes its row; a new one comes in its place in the
// order, shown when it fits the typed text.
TEST_F(CtlEditAutoCompleteTest, SettingTheCandidatesAgainKeepsTheirRows) {
    const uint32_t id = MakeWith(ITEMS);
    Type(u"i");
    const std::vector<Row> before = Rows(id);
    ASSERT_EQ(before.size(), 3u);
    SetCandidates(id, ITEMS);
    EXPECT_EQ(Rows(id), before);
    SetCandidates(id, {u"ITEM 10", u"item 1", u"Item 2"});
    EXPECT_EQ(Rows(id), before);
    SetCandidates(id, {u"Item 2", u"item 1"});
    EXPECT_EQ(Rows(id), (std::vector<Row>{before[0], before[2]}));
    SetCandidates(id, {u"Item 2", u"item 1", u"Item 3", u"Zebra"});
    const std::vector<Row> after = Rows(id);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ((std::pair{after[1].text, after[1].shown}), (std::pair{std::u16string(u"Item 3"), true}));
    EXPECT_EQ((std::pair{after[2].text, after[2].shown}), (std::pair{std::u16string(u"Zebra"), false}));
    EXPECT_EQ(after[3], before[2]);
    EXPECT_GT(after[2].code, after[1].code);
}

// Strings run to each 0 or to the array's count, whichever comes first;
// what lies past the count is never read. Empty strings are none, and an
// empty array removes every candidate.
TEST_F(CtlEditAutoCompleteTest, CandidateArraysAreReadWithinTheirCount) {
    struct Case {
        const char* name;
        std::u16string units;  // the array's block, its count the first ones
        uint32_t count;
        Texts rows;
    };
    const Case cases[] = {
        {"strings ended by 0", std::u16string(u"ab\0cd\0", 6), 6, {u"ab", u"cd"}},
        {"no final 0", std::u16string(u"ab\0cdXY\0", 8), 5, {u"ab", u"cd"}},
        {"a count inside a string", std::u16string(u"ab\0cdef\0", 8), 4, {u"ab", u"c"}},
        {"empty strings", std::u16string(u"\0\0ab\0\0", 6), 6, {u"ab"}},
        {"only zeros", std::u16string(u"\0\0", 2), 2, {}},
        {"a count of 0", std::u16string(u"ab\0", 3), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = MakeWith({u"old"}, ALWAYS);
        TFArray<char16_t> array;
        array.Set(c.units.data(), uint32_t(c.units.size()));
        array.Trim(c.count);
        CtlEditAutoCompleteSetCandidates(id, array);
        Texts rows;
        for (const Row& row : Rows(id))
            rows.push_back(row.text);
        EXPECT_EQ(rows, c.rows);
        FrameDestroy(id);
    }
}

TEST_F(CtlEditAutoCompleteTest, MissingRecordsAreAssertedAndChangeNothing) {
    const uint32_t id = MakeWith(ITEMS, ALWAYS);
    const std::vector<Row> before = Rows(id);
    CAssertCatcher asserts;
    FrameSendMsg(id, CTL_EDIT_AUTOCOMPLETE_MSG_SET_CANDIDATES, nullptr, nullptr);
    FrameSendMsg(id, CTL_EDIT_AUTOCOMPLETE_MSG_GET_LOOK, nullptr, nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"candidates", "look"}));
    EXPECT_EQ(Rows(id), before);
}

// ---- Keys ----

// Down and Up walk the shown rows, each taking its text; past either end
// the selection goes and the typed text comes back. The edit hears neither
// key, so the owner gets no Down or Up notification.
TEST_F(CtlEditAutoCompleteTest, UpAndDownWalkTheShownRowsAndRestoreTheTypedText) {
    const uint32_t id = MakeWith({u"Item 2", u"Other", u"Item 10", u"item 1"});
    Type(u"i");
    Notices();
    struct Step {
        uint32_t key;
        std::u16string selected;
        std::u16string text;
    };
    const Step steps[] = {
        {KEY_DOWN, u"Item 2", u"Item 2"},  {KEY_DOWN, u"Item 10", u"Item 10"}, {KEY_DOWN, u"item 1", u"item 1"},
        {KEY_DOWN, u"<none>", u"i"},       {KEY_UP, u"item 1", u"item 1"},     {KEY_UP, u"Item 10", u"Item 10"},
        {KEY_UP, u"Item 2", u"Item 2"},    {KEY_UP, u"<none>", u"i"},          {KEY_UP, u"item 1", u"item 1"},
    };
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(SelectedRow(id), step.selected);
        EXPECT_EQ(Text(id), step.text);
    }
    EXPECT_EQ(Notices(), CtlBtnTestNotices{});
}

// Without a list the keys do nothing, and still do not reach the edit.
TEST_F(CtlEditAutoCompleteTest, UpAndDownWithoutAListDoNothing) {
    const uint32_t id = MakeWith(ITEMS);
    Press(KEY_DOWN);
    Press(KEY_UP);
    EXPECT_EQ(Notices(), CtlBtnTestNotices{});
    EXPECT_EQ(Text(id), u"");
    EXPECT_FALSE(View(id));
}

// The row walked to is scrolled into view.
TEST_F(CtlEditAutoCompleteTest, TheWalkedToRowIsScrolledIntoView) {
    std::vector<std::u16string> many;
    for (int i = 1; i <= 20; ++i)
        many.push_back(u"Row " + std::u16string(1, char16_t(u'a' + i)));
    const uint32_t id = MakeWith(many);
    Type(u"r");
    Advance();
    ASSERT_TRUE(CtlViewGetScrollInfo(View(id)).present);
    EXPECT_EQ(CtlViewGetScrollInfo(View(id)).position, 0u);
    Press(KEY_UP);
    EXPECT_EQ(SelectedRow(id), u"Row u");
    Advance();
    const CtlViewScrollInfo info = CtlViewGetScrollInfo(View(id));
    EXPECT_EQ(info.position, info.max - info.page);
}

// ---- Focus and the mouse ----

TEST_F(CtlEditAutoCompleteTest, FocusMakesAndEndsTheList) {
    struct Case {
        uint32_t style;
        bool listOnFocus;
    };
    for (const Case c : {Case{0, false}, Case{ALWAYS, true}}) {
        SCOPED_TRACE(c.style);
        const uint32_t id = MakeWith(ITEMS, c.style);
        EXPECT_EQ(View(id) != 0, c.listOnFocus);
        if (c.listOnFocus) {
            EXPECT_EQ(Shown(id), (Texts{u"Item 2", u"Item 10", u"item 1"}));
        }
        Type(u"it");
        EXPECT_TRUE(View(id));
        FrameSetFocus(m_parent);
        EXPECT_FALSE(View(id));
        // Without the focus an edit makes no list.
        Send(id, CTL_EDIT_MSG_SET_TEXT, u"");
        FrameNotify(id, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
        EXPECT_FALSE(View(id));
        FrameDestroy(id);
    }
}

// The list shows beside the edit, which clips its children, and a click on
// a row takes the row's text whole, selected, and closes the list.
TEST_F(CtlEditAutoCompleteTest, ClickingARowTakesItsText) {
    const uint32_t id = MakeWith(ITEMS);
    Type(u"i");
    Advance();
    const std::vector<Row> rows = Rows(id);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(FrameIsVisible(View(id)));
    const FrameRect r = FrameGetRect(rows[1].frame);
    const Vec2 at{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, 0);
    MouseAt(EVENT_OS_MOUSE_DOWN, 0, at, 1);
    EXPECT_TRUE(View(id));
    MouseAt(EVENT_OS_MOUSE_UP, 0, at, 0);
    EXPECT_EQ(Text(id), u"Item 10");
    EXPECT_EQ(Selection(id), (std::pair<uint32_t, uint32_t>{7, 0}));
    EXPECT_FALSE(View(id));
    EXPECT_EQ(FrameGetFocus(), id);
}

// A press on the edit keeps the list; Escape closes it.
TEST_F(CtlEditAutoCompleteTest, EscapeClosesTheList) {
    const uint32_t id = MakeWith(ITEMS);
    Type(u"i");
    Advance();
    ClickAt(10);
    EXPECT_TRUE(View(id));
    Press(CTL_EDIT_KEY_ESCAPE);
    EXPECT_FALSE(View(id));
}

// ---- Place ----

// Under the edit, as wide, within the maximum height; with a look: moved,
// widened, raised; where the lower corner would leave the screen, above the
// edit, its bottom edge the flipped y above the edit's top.
TEST_F(CtlEditAutoCompleteTest, TheListHangsUnderTheEditOrAboveItNearTheScreensBottom) {
    const CtlEditAutoCompleteLook look = {CtlTextSelectableFrameProc, CtlViewBaseProc, 10, 30, 5, 4, 40};
    struct Case {
        const char* name;
        bool withLook;
        Vec2 pos;
        float x0, x1;
        bool above;
        float edge;  // the top edge under the edit, the bottom edge above it
    };
    const Case cases[] = {
        {"under the edit", false, {100, 300}, 100, 300, false, 300},
        {"with a look", true, {100, 300}, 110, 330, false, 304},
        {"above near the bottom", false, {100, 10}, 100, 300, true, 40},
        {"above with a look", true, {100, 20}, 110, 330, true, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_ctlEditAutoCompleteTestLook = look;
        const uint32_t id = Make(0, c.withLook ? CtlEditAutoCompleteTestLookProc : CtlEditAutoCompleteFrameProc);
        FrameSetPosAndSize(id, c.pos, CTL_EDIT_TEST_SIZE);
        SetCandidates(id, ITEMS);
        FrameSetFocus(id);
        Type(u"i");
        Advance();
        const FrameRect r = ListRect(id);
        EXPECT_EQ(r.x0, c.x0);
        EXPECT_EQ(r.x1, c.x1);
        EXPECT_EQ(c.above ? r.y0 : r.y1, c.edge);
        if (c.withLook) {
            EXPECT_EQ(r.y1 - r.y0, look.maxHeight);
        } else {
            EXPECT_TRUE(r.y1 - r.y0 > 20 && r.y1 - r.y0 < 100) << r.y1 - r.y0;
        }
        FrameDestroy(id);
    }
}

// A look without classes makes no list.
TEST_F(CtlEditAutoCompleteTest, ALookWithoutClassesMakesNoList) {
    s_ctlEditAutoCompleteTestLook = {nullptr, CtlViewBaseProc, 0, 0, 0, 0, 100};
    const uint32_t id = MakeWith(ITEMS, 0, CtlEditAutoCompleteTestLookProc);
    CAssertCatcher asserts;
    Type(u"i");
    EXPECT_TRUE(asserts.Saw("look.listProc && look.rowProc"));
    EXPECT_FALSE(View(id));
    EXPECT_EQ(Text(id), u"i");
}
