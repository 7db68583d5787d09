// The edit through its messages and notifications: the style checks, the
// character filter, room and limits, typing, the text messages and
// wrappers, tokens, the hint, marks, and an owner that ends the edit from
// a notification.

#include "Engine/Controls/CtlEditTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives edits through the shared fixture and compares what they then hold, show and report; the
// filter table alone calls its function directly, without an edit. Type, TypeUnit and Press take
// no id and act on the focused edit, while Send and the CtlEdit wrappers name theirs and work
// without focus. Text gives the stored characters with tokens as single units, Display gives them
// decoded, or the hint when there is no text, and Selection gives the cursor first, then the other
// end. Reading Notices also empties the list, so a test drains it before the step it measures.
constexpr uint32_t EDIT_ALPHA = CTL_EDIT_STYLE_ALPHA;
constexpr uint32_t EDIT_LOWER = CTL_EDIT_STYLE_LOWERCASE;
constexpr uint32_t EDIT_UPPER = CTL_EDIT_STYLE_UPPERCASE;
constexpr uint32_t EDIT_MULTIWORD = CTL_EDIT_STYLE_MULTIWORD;
constexpr uint32_t EDIT_NUMERIC = CTL_EDIT_STYLE_NUMERIC;
constexpr uint32_t EDIT_MULTILINE = CTL_EDIT_STYLE_MULTILINE;

// The notification a player's edit raises, one for each accepted character or deletion, with 0 as
// its second value. Tests repeat it to count changes: four typed letters must give four of these.
const CtlTextTestNotify CTL_EDIT_TEST_CHANGED = {CTL_EDIT_NOTIFY_CHANGED, 0};

// Adds the two setups that the tests below repeat. Messages take their argument by pointer, so the
// wrappers hide the address-taking and the tests can pass plain values.
class CtlEditTest : public CCtlEditTest {
protected:
    // A focused edit with the text typed into it.
    uint32_t Typed(uint32_t style, const std::u16string& text) {
        const uint32_t id = Make(style);
        FrameSetFocus(id);
        Type(text);
        // Gaining the focus and typing both raise notifications. They are dropped here so that the
        // caller's next Notices() holds only what its own steps caused.
        Notices();
        return id;
    }
    static void SetMax(uint32_t id, uint32_t count) { Send(id, CTL_EDIT_MSG_SET_MAX_CHARS, &count); }
    static void Insert(uint32_t id, const char16_t* text) { Send(id, CTL_EDIT_MSG_INSERT_TEXT, text); }
};

}  // namespace

// ---- The filter ----

TEST(CtlEditFilter, EachStyleAcceptsMapsOrRejects) {
    // The three characters of a row go to CtlEditFilterChar in the order written. A result of 0
    // means the character is rejected; otherwise the result is what is stored, which may differ
    // from what came in.
    struct Case {
        uint32_t style;
        char16_t c, p, n;
        char16_t result;
    };
    // Styles combine by OR and some pairs mean more than their parts. Lower and upper together
    // capitalise words, so u'E' behind u'h' becomes u'e', while 0xE9 behind a space becomes 0xC9.
    // That mapping reaches beyond ASCII, though EDIT_LOWER alone leaves 0xC9 as it is. Alpha with
    // numeric accepts either kind, but still no space without the multiword style.
    const Case cases[] = {
        {0, u'a', 0, 0, u'a'},
        {0, u'\t', 0, 0, u' '},             // control characters become spaces
        {0, u'\r', u'a', 0, u' '},
        {0, 0x7F, 0, 0, u' '},
        {0, u'\n', 0, 0, u' '},
        {EDIT_MULTILINE, u'\n', 0, 0, u'\n'},    // a line break is text in a multi-line edit
        {EDIT_MULTILINE | CTL_EDIT_STYLE_NO_NEWLINE, u'\n', 0, 0, 0},
        {EDIT_LOWER, u'Q', 0, 0, u'q'},
        {EDIT_LOWER, 0xC9, 0, 0, 0xC9},          // only ASCII alone
        {EDIT_UPPER, u'q', 0, 0, u'Q'},
        {EDIT_LOWER | EDIT_UPPER, u'h', 0, 0, u'H'},  // capitalised words
        {EDIT_LOWER | EDIT_UPPER, u'E', u'h', 0, u'e'},
        {EDIT_LOWER | EDIT_UPPER, 0xE9, u' ', 0, 0xC9},
        {EDIT_LOWER | EDIT_UPPER, u'W', u'\t', 0, u'W'},
        {CTL_EDIT_STYLE_NO_WHITESPACE, u' ', u'a', u'b', 0},
        {CTL_EDIT_STYLE_NO_WHITESPACE, u'\t', u'a', u'b', 0},
        {CTL_EDIT_STYLE_NO_WHITESPACE, u'x', u'a', u'b', u'x'},
        {EDIT_MULTIWORD | EDIT_ALPHA, u' ', u'a', u'b', u' '},
        {EDIT_MULTIWORD | EDIT_ALPHA, u'\t', u'a', u'b', u' '},
        {EDIT_MULTIWORD | EDIT_ALPHA, u' ', 0, u'b', 0},     // not at the start
        {EDIT_MULTIWORD | EDIT_ALPHA, u' ', u' ', u'b', 0},  // not after a space
        {EDIT_MULTIWORD | EDIT_ALPHA, u' ', u'a', u' ', 0},  // not before one
        {EDIT_MULTIWORD | EDIT_ALPHA, u' ', u'a', 0, u' '},  // at the end
        {EDIT_ALPHA, u'a', 0, 0, u'a'},
        {EDIT_ALPHA, 0x3042, 0, 0, 0x3042},  // hiragana
        {EDIT_ALPHA, u'1', 0, 0, 0},
        {EDIT_ALPHA, u'-', 0, 0, 0},
        {EDIT_NUMERIC, u'7', 0, 0, u'7'},
        {EDIT_NUMERIC, u'a', 0, 0, 0},
        {EDIT_ALPHA | EDIT_NUMERIC, u'7', 0, 0, u'7'},
        {EDIT_ALPHA | EDIT_NUMERIC, u'z', 0, 0, u'z'},
        {EDIT_ALPHA | EDIT_NUMERIC, u' ', u'a', u'b', 0},
        {EDIT_ALPHA | EDIT_LOWER, u'Q', 0, 0, u'q'},
    };
    for (const Case& c : cases) {
        // Both values print as decimal numbers, so a failure in the first row is labelled "0 97"
        // for style 0 and u'a'.
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.c));
        EXPECT_EQ(CtlEditFilterChar(c.style, c.c, c.p, c.n), c.result);
    }
}

// ---- Creation ----

TEST_F(CtlEditTest, TheForbiddenStyleCombinationsAreAssertedAndTheEditIsMade) {
    // The assertion is matched as the exact source text of the failed condition, so rewording a
    // condition in the edit's creation code means changing its row here.
    struct Case {
        uint32_t style;
        const char* assertion;
    };
    // Each row trips exactly one check. The last adds EDIT_ALPHA because multiword without alpha
    // or numeric would raise the second row's assertion as well.
    const Case cases[] = {
        {CTL_EDIT_STYLE_ENABLE_IME | CTL_EDIT_STYLE_PASSWORD,
         "!( (*msg.styles & CTL_EDIT_STYLE_ENABLE_IME) && (*msg.styles & CTL_EDIT_STYLE_PASSWORD) )"},
        {EDIT_MULTIWORD,
         "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && !(*msg.styles & (CTL_EDIT_STYLE_ALPHA | "
         "CTL_EDIT_STYLE_NUMERIC)) )"},
        {EDIT_MULTIWORD | EDIT_ALPHA | CTL_EDIT_STYLE_NO_WHITESPACE,
         "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && (*msg.styles & CTL_EDIT_STYLE_NO_WHITESPACE) )"},
    };
    for (const Case& c : cases) {
        // A new catcher for each case keeps the texts of earlier cases out of the comparison. It
        // has to exist before Make, since the checks run during creation.
        CAssertCatcher asserts;
        const uint32_t id = Make(c.style);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion});
        EXPECT_NE(Object(id), nullptr);
        FrameDestroy(id);
    }
    // The counterpart to the table: multiword with alpha is a legal pair, so creation raises
    // nothing. The same edit then shows the state a new one starts in.
    CAssertCatcher asserts;
    const uint32_t id = Make(EDIT_MULTIWORD | EDIT_ALPHA);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(Text(id), u"");
    EXPECT_EQ(Word(id, CTL_EDIT_MSG_GET_TEXT_LENGTH), 0u);
    EXPECT_EQ(CtlEditGetTextStyle(id), -1);
    EXPECT_FALSE(CtlEditIsReadOnly(id));
}

// ---- Typing, room and limits ----

TEST_F(CtlEditTest, TypedCharactersGoInAtTheCursorAndTellTheOwner) {
    const uint32_t id = Make();
    FrameSetFocus(id);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_FOCUS_GAINED, 0}}));
    Type(u"helo");
    EXPECT_EQ(Notices(), CtlBtnTestNotices(4, CTL_EDIT_TEST_CHANGED));
    // Moves the cursor from 4 to 3, between the second "l" position and the "o": "hel" + "l" + "o"
    // gives "hello" and leaves the cursor at 4.
    Press(CTL_EDIT_KEY_LEFT);
    Type(u"l");
    EXPECT_EQ(Text(id), u"hello");
    EXPECT_EQ(Selection(id), (std::pair{4u, 4u}));
    // The owner's own changes are not told.
    CtlEditSetText(id, u"set");
    // Setting the text left the cursor at its end, so the insertion appends. The single
    // notification expected below belongs to the "l" typed earlier; the cursor key, the set and
    // the insertion add none.
    Insert(id, u" more");
    EXPECT_EQ(Text(id), u"set more");
    EXPECT_EQ(Notices(), CtlBtnTestNotices{CTL_EDIT_TEST_CHANGED});
}

// A maximum of 10 leaves 9 characters of text, and the room for new ones is that limit less what
// stays once the selection is replaced.
TEST_F(CtlEditTest, TheMaximumCountsTheTerminatorAndASelectionMakesRoom) {
    const uint32_t id = Make();
    SetMax(id, 10);
    FrameSetFocus(id);
    Type(u"abcdefghijkl");
    EXPECT_EQ(Text(id), u"abcdefghi");
    Notices();
    // Three selected characters make room for three.
    CtlEditSetSelection(id, 6, 3);
    // The selection covers "def". X replaces all of it and leaves 7 characters, Y and Z bring the
    // text back to 9, and W finds no room. Refused characters are not notified, hence three
    // notifications for four keys.
    Type(u"XYZW");
    EXPECT_EQ(Text(id), u"abcXYZghi");
    EXPECT_EQ(Notices(), CtlBtnTestNotices(3, CTL_EDIT_TEST_CHANGED));
    // Inserted and set texts are cut to the room.
    CtlEditSetSelection(id, 0, 0);
    // With nothing selected the full text has no room, so even the start of the string is refused.
    // With "ab" selected below, two characters are freed and "12345" is cut to "12".
    Insert(id, u"12");
    EXPECT_EQ(Text(id), u"abcXYZghi");
    CtlEditSetSelection(id, 0, 2);
    Insert(id, u"12345");
    EXPECT_EQ(Text(id), u"12cXYZghi");
    CtlEditSetText(id, u"0123456789abc");
    EXPECT_EQ(Text(id), u"012345678");
    EXPECT_EQ(Selection(id), (std::pair{9u, 9u}));
    // A lower maximum cuts the text.
    SetMax(id, 4);
    EXPECT_EQ(Text(id), u"012");
    EXPECT_EQ(Selection(id), (std::pair{3u, 3u}));
    CAssertCatcher asserts;
    // Zero could not even hold the terminator. It is asserted and ignored: the text stays "012"
    // instead of being cut, and it still fills the maximum of 4, so the typed "z" is refused.
    SetMax(id, 0);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"charCount >= 1"});
    Type(u"z");
    EXPECT_EQ(Text(id), u"012");
}

// Runs the same input through the three ways text can enter, each on its own edit, because typing
// filters character by character while the other two receive a whole string. All three must agree.
TEST_F(CtlEditTest, StylesFilterWhatIsTypedPastedAndSet) {
    struct Case {
        uint32_t style;
        const char16_t* typed;
        const char16_t* text;
    };
    // The first row shows that whole strings cannot be judged by their raw neighbours alone. In "
    // ab  cd" each of the two inner spaces has another space beside it, so that would drop both
    // and give "abcd"; one has to survive.
    const Case cases[] = {
        {EDIT_MULTIWORD | EDIT_ALPHA, u"  ab  cd", u"ab cd"},
        {EDIT_LOWER | EDIT_UPPER, u"hELLO wORLD", u"Hello World"},
        {EDIT_LOWER, u"MiXeD", u"mixed"},
        {EDIT_UPPER, u"MiXeD", u"MIXED"},
        {0, u"a\tb\rc", u"a b c"},
        {EDIT_MULTILINE, u"a\nb", u"a\nb"},
        {EDIT_MULTILINE | CTL_EDIT_STYLE_NO_NEWLINE, u"a\nb", u"ab"},
        {EDIT_NUMERIC, u"a1b2", u"12"},
        {CTL_EDIT_STYLE_NO_WHITESPACE, u"a b\tc", u"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style));
        const uint32_t typed = Typed(c.style, c.typed);
        EXPECT_EQ(Text(typed), c.text);
        const uint32_t inserted = Make(c.style);
        Insert(inserted, c.typed);
        EXPECT_EQ(Text(inserted), c.text);
        const uint32_t set = Make(c.style);
        CtlEditSetText(set, c.typed);
        EXPECT_EQ(Text(set), c.text);
        for (const uint32_t id : {typed, inserted, set})
            FrameDestroy(id);
    }
}

// The filter judges characters as they arrive, but a deletion can bring two accepted spaces
// together, so the rule has to be restored after the removal too.
TEST_F(CtlEditTest, MultiwordRefusesLeadingAndDoubleSpacesAndMendsThemAfterADeletion) {
    const uint32_t id = Typed(EDIT_MULTIWORD | EDIT_ALPHA, u" ");
    EXPECT_EQ(Text(id), u"");
    EXPECT_TRUE(Notices().empty());
    Type(u"ab  cd ef");
    EXPECT_EQ(Text(id), u"ab cd ef");
    // Deleting "cd" leaves two spaces; one goes.
    CtlEditSetSelection(id, 5, 3);
    // Removes positions 3 and 4 of "ab cd ef", which leaves "ab  ef" with the cursor between the
    // spaces. One space is dropped and the cursor ends at 2, in front of the one that remains.
    Press(CTL_EDIT_KEY_BACKSPACE);
    EXPECT_EQ(Text(id), u"ab ef");
    EXPECT_EQ(Selection(id), (std::pair{2u, 2u}));
    // One trailing space is kept but not reported.
    Press(CTL_EDIT_KEY_END);
    Type(u" ");
    // The block really holds "ab ef " and its terminator, 6 + 1 = 7. The trailing space must stay
    // stored or a second word could never be typed, but text, display and length all leave it out.
    EXPECT_EQ(Object(id)->Text().Count(), 7u);
    EXPECT_EQ(Text(id), u"ab ef");
    EXPECT_EQ(Display(id), u"ab ef");
    EXPECT_EQ(Word(id, CTL_EDIT_MSG_GET_TEXT_LENGTH), 5u);
}

// Private-use characters are the edit's tokens: neither typing, inserting,
// setting nor pasting brings one in.
TEST_F(CtlEditTest, PrivateUseCharactersAreDroppedFromPlayerText) {
    const uint32_t id = Make();
    FrameSetFocus(id);
    // U+E000 and U+F8FF are the two ends of the private-use area, so both limits of the range
    // check are covered.
    Type(u"a\uE000b\uF8FFc");
    // The value does not fit in 16 bits. It must be dropped whole; cutting it down to its low 16
    // bits would store 0xF600, which lies in the token range.
    TypeUnit(0x1F600);  // no code unit
    EXPECT_EQ(Text(id), u"abc");
    Insert(id, u"\uE123x\uE000");
    CtlEditSetText(id, (Text(id) + u"\uE001y").c_str());
    EXPECT_EQ(Text(id), u"abcxy");
    // Surrogates and the units around the area are text.
    const std::u16string units = {0xD83D, 0xDE00, 0xDFFF, 0xDFFF, 0xF900, 0xD800};
    // 0xDFFF and 0xF900 are the units just outside the area on either side. The unpaired
    // surrogates pass as well, so the filter asks for no valid pairs.
    Type(units);
    EXPECT_EQ(Text(id), u"abcxy" + units);
    // Not even a copy of a live token.
    CtlEditSetText(id, u"");
    const char16_t token = CtlEditInsertToken(id, TextGetCoded(1));
    // The text already holds the live token, and the string brings a second copy of it. Only the
    // u'!' may enter: a token's character must come from CtlEditInsertToken, which ties it to its
    // coded text.
    Insert(id, std::u16string{token, u'!'}.c_str());
    TypeUnit(token);
    EXPECT_EQ(Text(id), (std::u16string{token, u'!'}));
}

// ---- Text messages ----

TEST_F(CtlEditTest, CopiesFitTheCallersCapacity) {
    const uint32_t id = Make();
    CtlEditSetText(id, u"hello");
    struct Case {
        uint32_t capacity;
        const char16_t* copied;
    };
    // The capacity includes the terminator, so 1 leaves room for an empty string only and "hello"
    // first fits at 6.
    const Case cases[] = {{1, u""}, {2, u"h"}, {5, u"hell"}, {6, u"hello"}, {100, u"hello"}};
    for (const Case& c : cases) {
        char16_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        CtlEditGetText(id, buffer, c.capacity);
        EXPECT_EQ(std::u16string(buffer), c.copied) << c.capacity;
        // Looks at the unit after the terminator. For "hello" that is index 6, which must still be
        // the filler even when the stated capacity is 100: the copy stops at the terminator and
        // does not pad.
        EXPECT_EQ(buffer[std::u16string(c.copied).size() + 1], u'#') << c.capacity;
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        CtlEditGetDisplayText(id, buffer, c.capacity);
        EXPECT_EQ(std::u16string(buffer), c.copied) << c.capacity;
    }
    // A capacity of 0 leaves no room even for a terminator, so nothing at all may be written.
    char16_t untouched = u'#';
    CtlEditGetText(id, &untouched, 0);
    EXPECT_EQ(untouched, u'#');
    TFArray<char16_t> array;
    // Puts old content in the array first. The count of 6 below, five characters and the
    // terminator, shows that the text replaces it instead of being appended.
    array.Add(u'x');
    CtlEditGetTextArray(id, &array);
    ASSERT_EQ(array.Count(), 6u);
    EXPECT_EQ(std::u16string(array.Ptr()), u"hello");
}

// Read-only guards against the player and against insertions, but the owner can still replace the
// whole text with CtlEditSetText.
TEST_F(CtlEditTest, ReadOnlyRefusesTypingInsertingAndDeletingButNotSetting) {
    const uint32_t id = Typed(0, u"abc");
    const uint32_t on = 1;
    Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &on);
    EXPECT_TRUE(CtlEditIsReadOnly(id));
    Type(u"d");
    Press(CTL_EDIT_KEY_BACKSPACE);
    // Comes before the delete key because at the end of the text that key would have nothing to
    // remove, and the check would pass for the wrong reason.
    Press(CTL_EDIT_KEY_LEFT);
    Press(CTL_EDIT_KEY_DELETE);
    EXPECT_EQ(Word(id, CTL_EDIT_MSG_INSERT_TEXT, u"x"), 0u);
    EXPECT_EQ(CtlEditInsertToken(id, TextGetCoded(1)), 0);
    EXPECT_EQ(Text(id), u"abc");
    EXPECT_TRUE(Notices().empty());
    CtlEditSetText(id, u"set");
    EXPECT_EQ(Text(id), u"set");
    const uint32_t off = 0;
    Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &off);
    EXPECT_EQ(Word(id, CTL_EDIT_MSG_INSERT_TEXT, u"x"), 1u);
    EXPECT_EQ(Text(id), u"setx");
}

// The "ab" that Typed puts in is the half of the test that shows typing is still accepted.
TEST_F(CtlEditTest, NoPasteRefusesInsertedTextAndTokensButTakesTyping) {
    const uint32_t id = Typed(CTL_EDIT_STYLE_NO_PASTE, u"ab");
    EXPECT_EQ(Word(id, CTL_EDIT_MSG_INSERT_TEXT, u"x"), 0u);
    EXPECT_EQ(CtlEditInsertToken(id, TextGetCoded(1)), 0);
    EXPECT_EQ(Text(id), u"ab");
}

TEST_F(CtlEditTest, SelectionsFromMessagesStayInsideTheText) {
    const uint32_t id = Make();
    CtlEditSetText(id, u"abc");
    CtlEditSetSelection(id, 1, 2);
    EXPECT_EQ(Selection(id), (std::pair{1u, 2u}));
    CAssertCatcher asserts;
    // The count of "abc" includes the terminator, so it is 4 and the valid positions are 0 to 3.
    // Both values are asserted, the cursor first, and then limited to 3.
    CtlEditSetSelection(id, 4, 0xFFFFFFFF);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"cursorIndex < m_text.Count()",
                                                         "selectionIndex < m_text.Count()"}));
    EXPECT_EQ(Selection(id), (std::pair{3u, 3u}));
    // Focus selects everything; the selection set then is typed over.
    FrameSetFocus(id);
    // The cursor goes to the end and the other end of the selection to 0. Because focus overwrites
    // the selection, one that has to last is set after the focus, as the next step does.
    EXPECT_EQ(Selection(id), (std::pair{3u, 0u}));
    CtlEditSetSelection(id, 1, 1);
    Type(u"d");
    EXPECT_EQ(Text(id), u"adbc");
}

// One message per expected text, in the order sent. The last one passes a valid capacity but no
// buffer, so there it is the output pointer that is checked.
TEST_F(CtlEditTest, MissingRecordsAreAssertedAndChangeNothing) {
    const uint32_t id = Make();
    CtlEditSetText(id, u"abc");
    CAssertCatcher asserts;
    Send(id, CTL_EDIT_MSG_SET_TEXT, nullptr);
    Send(id, CTL_EDIT_MSG_INSERT_TEXT, nullptr);
    Send(id, CTL_EDIT_MSG_SET_SELECTION, nullptr);
    Send(id, CTL_EDIT_MSG_SET_MAX_CHARS, nullptr);
    Send(id, CTL_EDIT_MSG_IS_READ_ONLY, nullptr);
    Send(id, CTL_EDIT_MSG_GET_IME_CLASSES, nullptr);
    uint32_t capacity = 10;
    Send(id, CTL_EDIT_MSG_GET_TEXT, &capacity, nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"text", "text", "selection", "param", "readOnly",
                                                         "metrics", "text"}));
    EXPECT_EQ(Text(id), u"abc");
}

// The answer to an insertion says whether there was room, not whether
// characters went in.
TEST_F(CtlEditTest, InsertingAnswersOneOnceThereIsRoom) {
    // The two rows that answer 1 and still leave "ab" separate having room from having changed
    // something. "No room" uses a maximum of 3, which "ab" and its terminator already fill.
    struct Case {
        const char* name;
        uint32_t style;
        uint32_t max;
        uint32_t readOnly;
        const char16_t* inserted;
        uint32_t answer;
        std::u16string text;
    } cases[] = {
        {"characters", 0, 100, 0, u"xy", 1, u"abxy"},
        {"an empty text", 0, 100, 0, u"", 1, u"ab"},
        {"only characters that may not stay", 0, 100, 0, u"\uE123", 1, u"ab"},
        {"no room", 0, 3, 0, u"xy", 0, u"ab"},
        {"read-only", 0, 100, 1, u"xy", 0, u"ab"},
        {"no paste", CTL_EDIT_STYLE_NO_PASTE, 100, 0, u"xy", 0, u"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = Typed(c.style, u"ab");
        SetMax(id, c.max);
        // Sent only after Typed has put "ab" in, since a read-only edit would have refused that
        // typing.
        Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &c.readOnly);
        EXPECT_EQ(Word(id, CTL_EDIT_MSG_INSERT_TEXT, c.inserted), c.answer);
        EXPECT_EQ(Text(id), c.text);
        FrameDestroy(id);
    }
}

// ---- Tokens ----

TEST_F(CtlEditTest, ATokenShowsItsDecodedTextAndIsToldWhenItLeaves) {
    const uint32_t id = Make();
    FrameSetFocus(id);
    Type(u"ab");
    // Holds decoded texts back until Finish(), so that the "..." shown for a token still waiting
    // can be observed.
    m_decoder.m_atOnce = false;
    const char16_t token = CtlEditInsertToken(id, TextGetCoded(5));
    EXPECT_EQ(token, CHAR_PRIVATE_USE_MIN);
    EXPECT_EQ(Text(id), u"ab\uE000");
    EXPECT_EQ(Display(id), u"ab...");
    m_decoder.Finish();
    EXPECT_EQ(Display(id), u"abEn 5");
    Type(u"c");
    EXPECT_EQ(Display(id), u"abEn 5c");
    Notices();
    // Backspace twice: the token goes, the owner hears which.
    Press(CTL_EDIT_KEY_BACKSPACE);
    Press(CTL_EDIT_KEY_BACKSPACE);
    // The first backspace removes the "c" and gives one change. The second removes the token, and
    // the owner hears which token left before it hears of the change.
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{CTL_EDIT_TEST_CHANGED,
                                            {CTL_EDIT_NOTIFY_TOKEN_REMOVED, CHAR_PRIVATE_USE_MIN},
                                            CTL_EDIT_TEST_CHANGED}));
    EXPECT_EQ(Text(id), u"ab");
    // The character is never handed out again; a late decode finds no entry.
    m_decoder.m_atOnce = true;
    EXPECT_EQ(CtlEditInsertToken(id, TextGetCoded(6)), CHAR_PRIVATE_USE_MIN + 1);
    EXPECT_EQ(Display(id), u"abEn 6");
    // A token refused for room leaves no entry and no notification.
    // A lower maximum cuts it off.
    const uint32_t three = 3;
    Send(id, CTL_EDIT_MSG_SET_MAX_CHARS, &three);
    // "ab" with the token needs 4 units and the new maximum allows 3. The owner asked for the cut,
    // so no change is reported, but the lost token still is.
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_TOKEN_REMOVED, CHAR_PRIVATE_USE_MIN + 1}}));
    // A token refused for room leaves no entry and no notification.
    EXPECT_EQ(CtlEditInsertToken(id, TextGetCoded(7)), 0);
    EXPECT_EQ(Text(id), u"ab");
    CtlEditSetText(id, u"");
    EXPECT_TRUE(Notices().empty());
    // The refused insertion used up a character as well: coded text 5 got the minimum, 6 got + 1,
    // the refused 7 took + 2, so 8 gets + 3. Uniqueness matters here, gaps do not.
    EXPECT_EQ(CtlEditInsertToken(id, TextGetCoded(8)), CHAR_PRIVATE_USE_MIN + 3);
}

// A token takes the place of the selection as a typed character does; what
// refuses it refuses before the text is touched.
TEST_F(CtlEditTest, ATokenReplacesTheSelectionOrLeavesTheTextAlone) {
    struct Case {
        const char* name;
        uint32_t style;
        uint32_t max;
        uint32_t readOnly;
        char16_t token;  // 0: refused
    } cases[] = {
        {"room for one character", 0, 5, 0, CHAR_PRIVATE_USE_MIN},
        {"room to spare", 0, 100, 0, CHAR_PRIVATE_USE_MIN},
        {"read-only", 0, 100, 1, 0},
        {"no paste", CTL_EDIT_STYLE_NO_PASTE, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = Typed(c.style, u"abcd");
        SetMax(id, c.max);
        CtlEditSetSelection(id, 2, 1);
        Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &c.readOnly);
        EXPECT_EQ(CtlEditInsertToken(id, TextGetCoded(5)), c.token);
        EXPECT_EQ(Text(id), c.token ? u"a\uE000cd" : u"abcd");
        EXPECT_EQ(Display(id), c.token ? u"aEn 5cd" : u"abcd");
        // On success the selection collapses behind the token. On refusal it is still (2, 1), so
        // the refusal came before the selection was touched.
        EXPECT_EQ(Selection(id), c.token ? std::pair(2u, 2u) : std::pair(2u, 1u));
        // The owner hears of no token leaving.
        EXPECT_TRUE(Notices().empty());
        FrameDestroy(id);
    }
}

// Decoded texts are kept for display, so a new language has to start the decoding again; otherwise
// the old prefix would remain visible.
TEST_F(CtlEditTest, ALanguageChangeDecodesTheTokensAndTheHintAgain) {
    const uint32_t id = Make();
    CtlEditInsertToken(id, TextGetCoded(5));
    const uint32_t started = m_decoder.m_started;
    m_decoder.m_prefix = u"Fr ";
    FrameSetLanguage(2, 0);
    // One token and no hint means exactly one new decode.
    EXPECT_EQ(m_decoder.m_started, started + 1);
    EXPECT_EQ(Display(id), u"Fr 5");
    CtlEditSetText(id, u"");
    Send(id, CTL_EDIT_MSG_SET_HINT, TextGetCoded(9));
    EXPECT_EQ(Display(id), u"Fr 9");
    m_decoder.m_prefix = u"De ";
    FrameSetLanguage(3, 0);
    EXPECT_EQ(Display(id), u"De 9");
}

// A copy carries the token as one unit while the display spells it out: two stored characters show
// as "xEn 12". A null coded text is asserted, answers 0 and leaves the text alone.
TEST_F(CtlEditTest, CopiesOfTheTextKeepTokensAndTheDisplayShowsThem) {
    const uint32_t id = Make();
    CtlEditSetText(id, u"x");
    const char16_t token = CtlEditInsertToken(id, TextGetCoded(12));
    CAssertCatcher asserts;
    EXPECT_EQ(CtlEditInsertToken(id, nullptr), 0);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"codedText"});
    EXPECT_EQ(Text(id), std::u16string(u"x") + token);
    EXPECT_EQ(Display(id), u"xEn 12");
}

// ---- Hint ----

TEST_F(CtlEditTest, TheHintShowsWhileTheEditIsEmpty) {
    const uint32_t id = Make();
    Send(id, CTL_EDIT_MSG_SET_HINT, TextGetCoded(3));
    EXPECT_EQ(Display(id), u"En 3");
    EXPECT_EQ(Text(id), u"");
    ClickAt(150);
    EXPECT_TRUE(FrameHasFocus(id));
    // The click lands while the hint is displayed, but the hint is not text: the cursor must stay
    // at 0 and not at a position within the hint.
    EXPECT_EQ(Selection(id), (std::pair{0u, 0u}));
    Type(u"a");
    EXPECT_EQ(Display(id), u"a");
    Press(CTL_EDIT_KEY_BACKSPACE);
    EXPECT_EQ(Display(id), u"En 3");
    Send(id, CTL_EDIT_MSG_SET_HINT, u"");
    EXPECT_EQ(Display(id), u"");
    // Puts a hint back first, so that the null in the next message has something to remove.
    Send(id, CTL_EDIT_MSG_SET_HINT, TextGetCoded(4));
    Send(id, CTL_EDIT_MSG_SET_HINT, nullptr);
    EXPECT_EQ(Display(id), u"");
}

// ---- Notifications ----

// The owner may end the edit from any notification: nothing of it is
// touched afterwards.
TEST_F(CtlEditTest, AnOwnerThatDestroysTheEditInANotificationEndsTheStep) {
    struct Case {
        uint32_t notify;
        std::function<void(uint32_t)> act;
    };
    // Each row pairs a notification with the step that raises it. The edit holds "ab" and a token,
    // with the cursor behind the token, so backspace tells of the token first and of the change
    // second. That one key therefore serves two rows, which end the edit at different points of
    // the same step.
    const Case cases[] = {
        {CTL_EDIT_NOTIFY_FOCUS_GAINED, [](uint32_t id) { FrameSetFocus(id); }},
        {CTL_EDIT_NOTIFY_CHANGED, [](uint32_t) { Type(u"x"); }},
        {CTL_EDIT_NOTIFY_CHANGED, [](uint32_t) { Press(CTL_EDIT_KEY_BACKSPACE); }},
        {CTL_EDIT_NOTIFY_ENTER, [](uint32_t) { Press(CTL_EDIT_KEY_ENTER); }},
        {CTL_EDIT_NOTIFY_ESCAPE, [](uint32_t) { Press(CTL_EDIT_KEY_ESCAPE); }},
        {CTL_EDIT_NOTIFY_NEXT_FIELD, [](uint32_t) { Press(CTL_EDIT_KEY_TAB); }},
        {CTL_EDIT_NOTIFY_TOKEN_REMOVED, [](uint32_t) { Press(CTL_EDIT_KEY_BACKSPACE); }},
        {CTL_EDIT_NOTIFY_TOKEN_REMOVED, [](uint32_t id) { CtlEditSetText(id, u"new"); }},
        {CTL_EDIT_NOTIFY_FOCUS_LOST, [](uint32_t) { FrameSetFocus(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notify);
        const uint32_t id = Make();
        // The focus row must start unfocused, or its own FrameSetFocus would bring no gain to
        // report.
        if (c.notify != CTL_EDIT_NOTIFY_FOCUS_GAINED)
            FrameSetFocus(id);
        Type(u"ab");
        CtlEditInsertToken(id, TextGetCoded(2));
        Notices();
        // Installed only after the setup, because the typing there raises changes too and would
        // destroy the edit before the step under test.
        s_ctlTextTestActions[c.notify] = [id] { FrameDestroy(id); };
        CAssertCatcher asserts;
        c.act(id);
        EXPECT_FALSE(FrameIsValid(id));
        const CtlBtnTestNotices notices = Notices();
        ASSERT_FALSE(notices.empty());
        // The notification that ended the edit must also be the last one. When the owner destroys
        // it on hearing of the removed token, the change that would normally follow is not sent.
        EXPECT_EQ(notices.back().notifyId, c.notify);
        EXPECT_EQ(asserts.Count(), 0u);
        // The actions are shared between cases and hold the id of an edit that no longer exists,
        // so a later case's setup typing would otherwise run them.
        s_ctlTextTestActions.clear();
        Advance();
    }
}
