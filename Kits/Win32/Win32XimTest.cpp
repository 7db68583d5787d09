// The plain windows' X input method: the preedit callbacks' translation
// into input-method messages (a table of the callbacks' data), plain
// windows without an input method, and ibus's XIM server typed into with
// pinyin.

// GoogleTest before Xlib, whose macros clash with its names.
#include "Tests/TestRequire.h"

#include "Kits/Win32/Win32Xim.h"

#include "Kits/Win32/Win32Ime.h"
#include "Kits/Win32/Win32ImeTestUtil.h"
#include "Kits/Win32/Win32Sdl.h"
#include "Kits/Win32/Win32TestDisplay.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestIbus.h"
#include "Tests/TestWait.h"

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using FWin32XimAction = std::function<void(CWinXimTranslator&, std::vector<WinMsg>*)>;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), as the length of an XIMText
// is in characters: the six bytes of "你好" give 2, the four of "😀" give 1. The text must be valid
// UTF-8 for that to hold.
uint16_t Win32XimCharacters(const std::string& text) {
    return uint16_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// A draw of the server: text null deletes, an empty feedback gives none.
FWin32XimAction Win32XimDraw(int caret, int first, int length, const char* text,
                             std::vector<XIMFeedback> feedback = {}) {
    // The feedback is captured by value, and the lambda is mutable because XIMText wants a pointer
    // it could write through. The text is captured as a bare pointer, so it has to live until the
    // action runs: the callers pass literals, or a string that outlives the call.
    return [=](CWinXimTranslator& translator, std::vector<WinMsg>* messages) mutable {
        std::string bytes = text ? text : "";
        // Zeroed, so encoding_is_wchar is 0 and the translator reads the multi_byte member of the
        // union.
        XIMText ximText{};
        ximText.length = Win32XimCharacters(bytes);
        // XIMText carries one length for both arrays: a feedback that is given needs one entry per
        // character, or a reader would run past its end.
        ximText.feedback = feedback.empty() ? nullptr : feedback.data();
        ximText.string.multi_byte = bytes.data();
        // The fields are the caret, the first changed character and the number of characters
        // replaced, all in characters. A null text leaves a pure deletion; a length of 0 with a
        // text is a pure insertion.
        const XIMPreeditDrawCallbackStruct draw{caret, first, length, text ? &ximText : nullptr};
        translator.Draw(draw, messages);
    };
}

// A draw that changes the feedback only.
FWin32XimAction Win32XimFeedback(int first, std::vector<XIMFeedback> feedback) {
    // The XIMText is there but its string stays null, which tells a change of feedback from a
    // deletion, where the XIMText itself is null. As many characters are changed as there are
    // feedback entries, and the caret goes to 0.
    return [=](CWinXimTranslator& translator, std::vector<WinMsg>* messages) mutable {
        XIMText ximText{};
        ximText.length = uint16_t(feedback.size());
        ximText.feedback = feedback.data();
        const XIMPreeditDrawCallbackStruct draw{0, first, int(feedback.size()), &ximText};
        translator.Draw(draw, messages);
    };
}

// A draw in wide characters.
FWin32XimAction Win32XimWideDraw(int caret, const wchar_t* text) {
    // The wide string is copied inside the call because wide_char is a pointer to non-const; the
    // copy lives until Draw returns. With encoding_is_wchar set, the other member of the union
    // must not be read.
    return [=](CWinXimTranslator& translator, std::vector<WinMsg>* messages) {
        std::wstring wide = text;
        XIMText ximText{};
        ximText.length = uint16_t(wide.size());
        ximText.encoding_is_wchar = 1;
        ximText.string.wide_char = wide.data();
        const XIMPreeditDrawCallbackStruct draw{caret, 0, 0, &ximText};
        translator.Draw(draw, messages);
    };
}

// The position counts for XIMAbsolutePosition; the other directions leave it at 0 here. Caret
// writes its answer into the local struct, which is dropped, so the caret test further down builds
// the struct itself.
FWin32XimAction Win32XimCaret(XIMCaretDirection direction, int position = 0) {
    return [=](CWinXimTranslator& translator, std::vector<WinMsg>* messages) {
        XIMPreeditCaretCallbackStruct caret{position, direction, XIMIsPrimary};
        translator.Caret(&caret, messages);
    };
}

FWin32XimAction Win32XimDone() {
    return [](CWinXimTranslator& translator, std::vector<WinMsg>* messages) { translator.Done(messages); };
}

FWin32XimAction Win32XimCommit(const char* text) {
    return [=](CWinXimTranslator& translator, std::vector<WinMsg>* messages) { translator.Commit(text, messages); };
}

// Runs one action on the caller's translator, which keeps its state for the next, and returns the
// messages in their order. The window must be null in each: the translator does not know which
// window it works for.
std::vector<Win32TestMessage> Win32XimRun(CWinXimTranslator& translator, const FWin32XimAction& action) {
    std::vector<WinMsg> messages;
    action(translator, &messages);
    std::vector<Win32TestMessage> out;
    for (const WinMsg& msg : messages) {
        EXPECT_EQ(msg.window, nullptr);
        out.push_back({msg.message, msg.wParam, msg.lParam});
    }
    return out;
}

// Attributes are counted per UTF-16 unit in the composition, though the server gives one feedback
// per character: "😀好" has three of them.
constexpr uint8_t WIN32_XIM_I = ATTR_INPUT;
constexpr uint8_t WIN32_XIM_T = ATTR_TARGET_CONVERTED;

}  // namespace

// The rows are one session and depend on their order: each starts from the text, caret and
// attributes the row before left. Clauses are the borders of the attribute runs in UTF-16 units,
// from 0 to the length: target, target, input gives {0, 2, 3}. Ranges are cut in characters: "😀好"
// has two, so an insertion at 7 lands at 2, and a caret of 99 becomes 3 characters, which is 4
// units with the new "x".
TEST(Win32XimTranslator, PreeditDrawsBecomeACompositionAndCommitsEndIt) {
    const Win32TestMessage start = WIN32_TEST_IME_START;
    const Win32TestMessage changed = WIN32_TEST_IME_CHANGED;
    const Win32TestMessage end = WIN32_TEST_IME_END;
    const struct {
        const char* name;
        FWin32XimAction action;
        std::vector<Win32TestMessage> messages;
        std::u16string composition;
        uint32_t cursor;
        std::vector<uint8_t> attributes;
        std::vector<uint32_t> clauses;
    } steps[] = {
        {"the start makes nothing", [](CWinXimTranslator& t, std::vector<WinMsg>*) { t.Start(); }, {}, u"", 0,
         {}, {}},
        {"the first text starts the composition", Win32XimDraw(1, 0, 0, "年", {XIMUnderline}), {start, changed},
         u"年", 1, {WIN32_XIM_I}, {0, 1}},
        {"a replacement", Win32XimDraw(1, 0, 1, "你", {XIMUnderline}), {changed}, u"你", 1, {WIN32_XIM_I}, {0, 1}},
        {"an insertion", Win32XimDraw(2, 1, 0, "好", {XIMUnderline}), {changed}, u"你好", 2,
         {WIN32_XIM_I, WIN32_XIM_I}, {0, 2}},
        {"reverse and highlight are the converted target, clauses their runs",
         Win32XimDraw(0, 0, 2, "今日は", {XIMReverse, XIMHighlight | XIMUnderline, XIMUnderline}), {changed},
         u"今日は", 0, {WIN32_XIM_T, WIN32_XIM_T, WIN32_XIM_I}, {0, 2, 3}},
        {"feedback alone changes the attributes", Win32XimFeedback(1, {XIMUnderline}), {changed}, u"今日は", 0,
         {WIN32_XIM_T, WIN32_XIM_I, WIN32_XIM_I}, {0, 1, 3}},
        {"the caret forward", Win32XimCaret(XIMForwardChar), {changed}, u"今日は", 1,
         {WIN32_XIM_T, WIN32_XIM_I, WIN32_XIM_I}, {0, 1, 3}},
        {"the caret to the line's end", Win32XimCaret(XIMLineEnd), {changed}, u"今日は", 3,
         {WIN32_XIM_T, WIN32_XIM_I, WIN32_XIM_I}, {0, 1, 3}},
        {"the caret counts characters, as units", Win32XimDraw(1, 0, 3, "😀好"), {changed}, u"😀好", 2,
         {WIN32_XIM_I, WIN32_XIM_I, WIN32_XIM_I}, {0, 3}},
        {"a range past the text is cut to its end", Win32XimDraw(99, 7, 99, "x"), {changed}, u"😀好x", 4,
         {WIN32_XIM_I, WIN32_XIM_I, WIN32_XIM_I, WIN32_XIM_I}, {0, 4}},
        {"a range before the text starts at its start", Win32XimDraw(-4, -1, -3, "y", {XIMReverse}), {changed},
         u"y😀好x", 0, {WIN32_XIM_T, WIN32_XIM_I, WIN32_XIM_I, WIN32_XIM_I, WIN32_XIM_I}, {0, 1, 5}},
        {"deleting every character ends the composition", Win32XimDraw(0, 0, 99, nullptr), {changed, end}, u"", 0,
         {}, {}},
        {"the end without a composition makes nothing", Win32XimDone(), {}, u"", 0, {}, {}},
        {"wide characters", Win32XimWideDraw(2, L"ni"), {start, changed}, u"ni", 2, {WIN32_XIM_I, WIN32_XIM_I},
         {0, 2}},
        {"a commit ends the composition, then comes as characters", Win32XimCommit("你好"),
         {changed, end, {WM_IME_CHAR, 0x4F60, 1}, {WM_IME_CHAR, 0x597D, 1}}, u"", 0, {}, {}},
        {"the server's deletion after the commit makes nothing", Win32XimDraw(0, 0, 2, nullptr), {}, u"", 0, {},
         {}},
        {"a commit without a composition, in units", Win32XimCommit("😀"),
         {{WM_IME_CHAR, 0xD83D, 1}, {WM_IME_CHAR, 0xDE00, 1}}, u"", 0, {}, {}},
        {"a new preedit", Win32XimDraw(1, 0, 0, "h"), {start, changed}, u"h", 1, {WIN32_XIM_I}, {0, 1}},
        {"its end ends the composition", Win32XimDone(), {changed, end}, u"", 0, {}, {}},
    };
    // One translator for the whole table; a new one per row would lose the preedit that the next
    // row changes.
    CWinXimTranslator translator;
    for (const auto& step : steps) {
        EXPECT_EQ(Win32XimRun(translator, step.action), step.messages) << step.name;
        // The composition is read after all of the row's messages were made, so this is the state
        // at the row's end, not the one at each message.
        EXPECT_EQ(Win32TestImePart(GCS_COMPSTR), step.composition) << step.name;
        EXPECT_EQ(WinImeGetCompositionString(GCS_CURSORPOS, nullptr, 0), step.cursor) << step.name;
        EXPECT_EQ(Win32TestImeAttributes(), step.attributes) << step.name;
        EXPECT_EQ(Win32TestImeClauses(), step.clauses) << step.name;
        // There is a composition exactly while there is text: the start of a preedit alone does
        // not make one, and deleting the last character ends it.
        EXPECT_EQ(WinImeIsComposing(), !step.composition.empty()) << step.name;
    }
    // The result is the last commit. The preedit "h" that came and ended after it was not
    // committed, and so leaves the result alone.
    EXPECT_EQ(Win32TestImePart(GCS_RESULTSTR), u"😀");
}

// The caret starts at 2 in "abc" and each move goes on from the one before: back to 1, to 0, and
// then it stays at 0. Positions outside the text are cut to it (9 gives 3, -2 gives 0), and
// XIMDontChange ignores its position and reports the caret as it is.
TEST(Win32XimTranslator, TheCaretMovesWithinThePreeditAndIsWrittenBack) {
    const struct {
        XIMCaretDirection direction;
        int position;
        int expected;
    } moves[] = {
        {XIMBackwardChar, 0, 1},     {XIMBackwardChar, 0, 0},     {XIMBackwardChar, 0, 0},
        {XIMForwardChar, 0, 1},      {XIMLineEnd, 0, 3},          {XIMForwardChar, 0, 3},
        {XIMAbsolutePosition, 1, 1}, {XIMAbsolutePosition, 9, 3}, {XIMAbsolutePosition, -2, 0},
        {XIMLineEnd, 0, 3},          {XIMLineStart, 0, 0},        {XIMDontChange, 5, 0},
    };
    CWinXimTranslator translator;
    std::vector<WinMsg> messages;
    Win32XimDraw(2, 0, 0, "abc")(translator, &messages);
    for (const auto& move : moves) {
        XIMPreeditCaretCallbackStruct caret{move.position, move.direction, XIMIsPrimary};
        // Drops the messages of the draw or of the move before, so that the count below is this
        // move's own.
        messages.clear();
        translator.Caret(&caret, &messages);
        EXPECT_EQ(caret.position, move.expected) << move.direction << " " << move.position;
        // The cursor is in UTF-16 units and the caret in characters; the two agree here because
        // "abc" has one unit per character.
        EXPECT_EQ(WinImeGetCompositionString(GCS_CURSORPOS, nullptr, 0), uint32_t(move.expected));
        // A move that changes nothing, such as a step back at 0, still makes its one message. The
        // check is an ASSERT because the next line reads the first element.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, WM_IME_COMPOSITION);
    }
    messages.clear();
    translator.Done(&messages);
    // Without a preedit the caret stays at 0 and makes nothing.
    XIMPreeditCaretCallbackStruct caret{0, XIMForwardChar, XIMIsPrimary};
    messages.clear();
    translator.Caret(&caret, &messages);
    EXPECT_EQ(caret.position, 0);
    EXPECT_TRUE(messages.empty());
}

// The limit is 1024 UTF-16 units, seen here as 2048 bytes because GCS_COMPSTR is measured in
// bytes.
TEST(Win32XimTranslator, AServersPreeditIsKeptToItsLimit) {
    CWinXimTranslator translator;
    std::vector<WinMsg> messages;
    const std::string many(1500, 'a');
    Win32XimDraw(0, 0, 0, many.c_str())(translator, &messages);
    EXPECT_EQ(WinImeGetCompositionString(GCS_COMPSTR, nullptr, 0), 2048u);
    // An insertion into a full preedit replaces nothing, so it finds no room and the size stays
    // the same.
    Win32XimDraw(0, 0, 0, "bb")(translator, &messages);
    EXPECT_EQ(WinImeGetCompositionString(GCS_COMPSTR, nullptr, 0), 2048u);
    // What is replaced makes room.
    Win32XimDraw(0, 0, 1000, "c")(translator, &messages);
    // From 1024 characters 1000 are replaced by one: 1024 - 1000 + 1 = 25 units of two bytes.
    EXPECT_EQ(WinImeGetCompositionString(GCS_COMPSTR, nullptr, 0), 2 * 25u);
    // The composition is read without naming a translator, so it does not go with this one; ending
    // it leaves none behind for the next test.
    translator.Done(&messages);
}

namespace {

// One recorded message. The composition is copied while the message is handled, since a later draw
// changes what the same query returns.
struct Win32XimSeen {
    uint32_t message;
    uint64_t wParam;
    std::u16string composition;  // at WM_IME_COMPOSITION
};
// Outside the fixture because the window procedure is a plain function without access to it. It
// outlives a test, so SetUp empties it, and tests empty it again before each stage they look at.
std::vector<Win32XimSeen> s_win32XimSeen;

// Recording takes nothing away: every message still goes on to WinDefWindowProc, recorded or not.
int64_t Win32XimProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_ACTIVATEAPP:
        case WM_IME_SETCONTEXT:
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
        case WM_IME_CHAR: s_win32XimSeen.push_back({message, wParam, u""}); break;
        case WM_IME_COMPOSITION:
            s_win32XimSeen.push_back({message, wParam, Win32TestImePart(GCS_COMPSTR)});
            break;
        default: break;
    }
    return WinDefWindowProc(window, message, wParam, lParam);
}

// A shown plain window of the test's thread whose messages are recorded.
class Win32Xim : public ::testing::Test {
protected:
    // Makes no window: each test calls Show itself, after it has set up what has to come first,
    // such as the ibus session.
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        WinRegisterClass({"Win32XimTest", 0, Win32XimProc, WIN_BACKGROUND_NONE});
        s_win32XimSeen.clear();
    }
    // The input method's server outlives the window's input context.
    void TearDown() override {
        // The ibus session is a member and goes with the fixture object, after TearDown has
        // returned, so the context is given up while its server still runs. The window goes before
        // its class, and is null when a test ended before Show.
        WinImeDetach();
        if (m_window)
            WinDestroyWindow(m_window);
        WinUnregisterClass("Win32XimTest");
    }

    // Returns the reason instead of failing itself, so the caller has to wrap it in ASSERT_TRUE to
    // stop there. The wait pumps the window's messages, as the window lives on this same thread.
    [[nodiscard]] ::testing::AssertionResult Show() {
        m_window = WinCreateWindow(0, "Win32XimTest", "Win32Xim", WS_VISIBLE, {0, 0, 320, 200}, nullptr);
        if (!m_window)
            return ::testing::AssertionFailure() << "no window";
        m_xid = WinGetNativeWindow(m_window);
        return Win32TestWaitShown(m_client, m_xid, [] { Step(); });
    }
    // Handles one message at most and returns at once when there is none; the waits call it again
    // and again.
    static void Step() {
        WinMsg msg;
        if (WinPeekMessage(&msg, true)) {
            WinTranslateMessage(msg);
            WinDispatchMessage(msg);
        }
    }
    // Pumps until a recorded message satisfies done.
    template <class FDone>
    [[nodiscard]] static ::testing::AssertionResult PumpUntil(const char* what, FDone done) {
        // Searches the whole record and not just what is new: a message left from an earlier stage
        // would end the wait at once, so clear the record first.
        return Win32TestPumpUntil(what, [&] { return std::any_of(s_win32XimSeen.begin(), s_win32XimSeen.end(), done); },
                                  [] { Step(); });
    }
    // Keeps the order of arrival and repeats, and leaves out other kinds, so a test can compare a
    // sequence without listing unrelated messages.
    static std::vector<uint32_t> Seen(std::initializer_list<uint32_t> kinds) {
        std::vector<uint32_t> seen;
        for (const Win32XimSeen& msg : s_win32XimSeen) {
            if (std::find(kinds.begin(), kinds.end(), msg.message) != kinds.end())
                seen.push_back(msg.message);
        }
        return seen;
    }
    // What came, for a failure's message.
    static std::string Dump() {
        // Each message gives " message:wParam", then "/" and the decimal value of each unit of its
        // composition: 你 (0x4F60) shows as "/20320".
        std::string seen;
        for (const Win32XimSeen& msg : s_win32XimSeen) {
            seen += " " + std::to_string(msg.message) + ":" + std::to_string(msg.wParam);
            for (char16_t c : msg.composition)
                seen += "/" + std::to_string(uint32_t(c));
        }
        return seen;
    }
    // The pointer goes into the record, so it is good until the next message is recorded or the
    // record is cleared. Null when no such message came.
    static const Win32XimSeen* First(uint32_t message) {
        for (const Win32XimSeen& msg : s_win32XimSeen) {
            if (msg.message == message)
                return &msg;
        }
        return nullptr;
    }
    // Joins the wParam of each such message, one UTF-16 unit apiece, so a character outside the
    // BMP comes together again from its two messages. Empty when none came.
    static std::u16string Characters(uint32_t message) {
        std::u16string text;
        for (const Win32XimSeen& msg : s_win32XimSeen) {
            if (msg.message == message)
                text += char16_t(msg.wParam);
        }
        return text;
    }

    // Declared before the client, so it is destroyed after it. Null in the tests that do not use
    // ibus.
    std::unique_ptr<CTestIbusSession> m_ibus;
    CWin32TestClient m_client;
    HWND m_window = nullptr;
    uint64_t m_xid = 0;
};

}  // namespace

TEST_F(Win32Xim, WithoutAnInputMethodKeysTypeAsWithTheContextOff) {
    // With a null locale setlocale just asks. The answer is copied, as a later setlocale may
    // overwrite the string it returned.
    const std::string locale = setlocale(LC_CTYPE, nullptr);
    ASSERT_TRUE(Show());
    const char* cases[] = {nullptr, "", "@im=none", "@im=kxnosuch", "@im="};
    for (const char* modifiers : cases) {
        // Set before the context goes on, since that is when the input method is looked for;
        // attaching and detaching within the loop makes each value start anew.
        CTestEnvVar env("XMODIFIERS", modifiers);
        s_win32XimSeen.clear();
        WinImeAttach(m_window);
        WinImeSetContext(true);
        // The context counts as on although the window got no input context; the characters below
        // show the difference, coming as WM_CHAR and not as WM_IME_CHAR.
        EXPECT_TRUE(WinImeIsContextOn());
        m_client.Tap(m_xid, XK_a);
        ASSERT_TRUE(PumpUntil("the character", [](const Win32XimSeen& m) { return m.message == WM_CHAR; }))
            << (modifiers ? modifiers : "-");
        EXPECT_EQ(Characters(WM_CHAR), u"a") << (modifiers ? modifiers : "-");
        EXPECT_EQ(Characters(WM_IME_CHAR), u"") << (modifiers ? modifiers : "-");
        WinImeDetach();
    }
    EXPECT_EQ(setlocale(LC_CTYPE, nullptr), locale) << "the character type is set only for an input method";
}

TEST_F(Win32Xim, EventsWaitWhileACompositionMessageIsQueued) {
    ASSERT_TRUE(Show());
    // The key has to be up at the start, or its state further down would say nothing about when
    // the press was read.
    ASSERT_FALSE(WinIsKeyDownAsync('Q'));
    ASSERT_TRUE(WinPostMessage(m_window, WM_IME_COMPOSITION, 0, WIN32_TEST_IME_PARTS));
    m_client.Key(m_xid, XK_q, true);
    WinMsg msg;
    // Looks without removing, so the composition message is still queued when the key state is
    // checked. Were the X events read now, a later preedit could replace the composition before
    // its message is handled.
    ASSERT_TRUE(WinPeekMessage(&msg, false));
    EXPECT_EQ(msg.message, WM_IME_COMPOSITION);
    EXPECT_FALSE(WinIsKeyDownAsync('Q')) << "the key was read while the composition waited";
    Step();
    ASSERT_TRUE(PumpUntil("the key", [](const Win32XimSeen& m) { return m.message == WM_KEYDOWN; }));
    EXPECT_TRUE(WinIsKeyDownAsync('Q'));
    m_client.Key(m_xid, XK_q, false);
    // Waits for the release too, so that no later test starts with Q held down.
    ASSERT_TRUE(Win32TestPumpUntil("the key's release", [] { return !WinIsKeyDownAsync('Q'); }, [] { Step(); }));
}

// Goes through the focus twice: gained with the context on, it brings WM_ACTIVATEAPP and then
// WM_IME_SETCONTEXT; lost with the context off, WM_ACTIVATEAPP alone.
TEST_F(Win32Xim, TheFocusReportsTheContextOfTheAttachedWindowWhileItIsOn) {
    ASSERT_TRUE(Show());
    // No window has the focus, whatever the pointer's place.
    XSetInputFocus(m_client.Get(), 0, RevertToParent, CurrentTime);
    XSync(m_client.Get(), False);
    ASSERT_TRUE(Win32TestWaitShown(m_client, m_xid, [] { Step(); }));
    s_win32XimSeen.clear();
    WinImeAttach(m_window);
    WinImeSetContext(true);
    // The candidate window is measured from the bottom of the attached window.
    WinImeSetCandidateRect({10, 150, 100, 130});
    const WinRect applied = WinImeGetCandidateRect();
    EXPECT_EQ(applied.left, 10);
    EXPECT_EQ(applied.top, 50);
    EXPECT_EQ(applied.right, 100);
    EXPECT_EQ(applied.bottom, 70);

    XSetInputFocus(m_client.Get(), m_xid, RevertToParent, CurrentTime);
    XSync(m_client.Get(), False);
    ASSERT_TRUE(PumpUntil("the context", [](const Win32XimSeen& m) { return m.message == WM_IME_SETCONTEXT; }));
    EXPECT_EQ(s_win32XimSeen.back().wParam, 1u);
    EXPECT_EQ(Seen({WM_ACTIVATEAPP, WM_IME_SETCONTEXT}), (std::vector<uint32_t>{WM_ACTIVATEAPP, WM_IME_SETCONTEXT}));

    WinImeSetContext(false);
    // Emptied before the focus goes, or the WM_ACTIVATEAPP of the gain would satisfy the wait
    // below.
    s_win32XimSeen.clear();
    XSetInputFocus(m_client.Get(), 0, RevertToParent, CurrentTime);
    XSync(m_client.Get(), False);
    ASSERT_TRUE(PumpUntil("the focus's end", [](const Win32XimSeen& m) { return m.message == WM_ACTIVATEAPP; }));
    EXPECT_EQ(Seen({WM_ACTIVATEAPP, WM_IME_SETCONTEXT}), (std::vector<uint32_t>{WM_ACTIVATEAPP}));
}

TEST_F(Win32Xim, AServerThatNeverAnswersIsNotWaitedFor) {
    // The second connection announces a server, owns its selection and
    // reads nothing.
    Display* server = m_client.Get();
    const Window root = DefaultRootWindow(server);
    const Window owner = XCreateSimpleWindow(server, root, 0, 0, 1, 1, 0, 0, 0);
    // An XIM client finds a server by an atom of this form: it is listed in XIM_SERVERS on the
    // root window, and its selection has an owner. Both are made here, so the server looks present
    // until it is asked something.
    Atom name = XInternAtom(server, "@server=kxsilent", False);
    const Atom servers = XInternAtom(server, "XIM_SERVERS", False);
    XInternAtom(server, "LOCALES", False);  // what a client asks it first
    XSetSelectionOwner(server, name, owner, CurrentTime);
    // Xlib takes data of format 32 as an array of longs, which an Atom is, so its address can be
    // passed as it stands.
    XChangeProperty(server, root, servers, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&name), 1);
    // The window's thread uses another connection; without the sync it could look before the X
    // server has handled the announcement.
    XSync(server, False);
    CTestEnvVar env("XMODIFIERS", "@im=kxsilent");
    // On a thread of its own, with a window of its own: a wait for ever
    // fails the test instead of holding it.
    bool on = false;
    CTestCall call("switching the context on", [&on] {
        // The input method belongs to the thread, so the new thread opens its own. The window is
        // not shown, as it needs no keys for this.
        const HWND window = WinCreateWindow(0, "Win32XimTest", "Win32Xim", 0, {0, 0, 320, 200}, nullptr);
        WinImeAttach(window);
        WinImeSetContext(true);
        // Read before detaching, and checked by the test after Finish; the variable lives in the
        // test's frame.
        on = WinImeIsContextOn();
        WinImeDetach();
        WinDestroyWindow(window);
    });
    call.Finish();
    EXPECT_TRUE(on);
    // Takes the announcement back, so that later tests on this display do not find the server;
    // destroying the owner window gives up its selection.
    XDeleteProperty(server, root, servers);
    XDestroyWindow(server, owner);
    XSync(server, False);
}

namespace {

// Tells the two runs of the test below apart: unset, the test starts itself in a fresh process and
// returns; set, it does the work. Its value is not looked at.
const char* const WIN32_XIM_IBUS_CHILD = "KX_WIN32_XIM_IBUS_CHILD";

}  // namespace

// ibus's XIM server on a display of the fresh process's own, with its pinyin
// engine, typed into with xdotool.
TEST_F(Win32Xim, PinyinComposesOnTheSpotAndCommitsAsInputMethodCharacters) {
    if (!getenv(WIN32_XIM_IBUS_CHILD)) {
        const char* missing = TestIbusMissing();
        TEST_REQUIRE(!missing, missing);
        TestIbusRunAlone(WIN32_XIM_IBUS_CHILD);
        return;
    }
    CTestEnvVar modifiers("XMODIFIERS", "@im=ibus");
    m_ibus = std::make_unique<CTestIbusSession>();
    ASSERT_TRUE(m_ibus->Start(true)) << "ibus with libpinyin did not start";
    Display* client = m_client.Get();
    const Atom server = XInternAtom(client, "@server=ibus", False);
    // The input method is opened only when its server answers in time, so switching the context on
    // before ibus owns its selection could leave the window without an input context.
    ASSERT_TRUE(TestPumpUntil(
        "ibus's XIM server", [&] { return XGetSelectionOwner(client, server) != 0; },
        [](int) { usleep(TEST_PROGRAM_POLL_MS * 1000); }, TEST_PROGRAM_WAIT));
    ASSERT_TRUE(Show());
    WinImeAttach(m_window);
    WinImeSetContext(true);
    ASSERT_TRUE(TestIbusFocus(m_xid));
    ASSERT_TRUE(PumpUntil("the context", [](const Win32XimSeen& m) { return m.message == WM_IME_SETCONTEXT; }));
    WinImeSetCandidateRect({10, 150, 100, 130});

    s_win32XimSeen.clear();
    ASSERT_TRUE(TestIbusType("nihao"));
    ASSERT_TRUE(PumpUntil("the composition 你好", [](const Win32XimSeen& m) {
        return m.message == WM_IME_COMPOSITION && m.composition == u"你好";
    }));
    const std::vector<uint32_t> composing = Seen({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_CHAR});
    // One start and at least three changes. The count below then requires everything after the
    // start to be a change: no second start, and no character before the commit.
    ASSERT_GE(composing.size(), 4u) << "each typed letter changes the composition";
    EXPECT_EQ(composing[0], WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(std::count(composing.begin(), composing.end(), WM_IME_COMPOSITION), int(composing.size() - 1));
    // Each message is handled while the state is still the one it reports:
    // the first letter's preedit is one character.
    EXPECT_EQ(First(WM_IME_COMPOSITION)->composition.size(), 1u) << Dump();
    EXPECT_EQ(Seen({WM_KEYDOWN, WM_CHAR}), std::vector<uint32_t>()) << "the input method took the keys";
    EXPECT_EQ(WinImeGetCompositionString(GCS_CURSORPOS, nullptr, 0), 2u);

    s_win32XimSeen.clear();
    ASSERT_TRUE(TestIbusType("space", true));
    // Waits for the whole text, as each character is a message of its own and a wait for the first
    // would end at 你.
    ASSERT_TRUE(Win32TestPumpUntil("the committed characters", [] { return Characters(WM_IME_CHAR) == u"你好"; },
                                   [] { Step(); }));
    // An emptied composition and its end came before the characters.
    EXPECT_EQ(Seen({WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR}),
              (std::vector<uint32_t>{WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR, WM_IME_CHAR}));
    ASSERT_NE(First(WM_IME_COMPOSITION), nullptr);
    EXPECT_EQ(First(WM_IME_COMPOSITION)->composition, u"");
    EXPECT_EQ(Win32TestImePart(GCS_RESULTSTR), u"你好");

    // A cancel clears the server's preedit too: a space then types itself.
    s_win32XimSeen.clear();
    ASSERT_TRUE(TestIbusType("ni"));
    ASSERT_TRUE(PumpUntil("the composition 你", [](const Win32XimSeen& m) {
        return m.message == WM_IME_COMPOSITION && m.composition == u"你";
    })) << Dump();
    // Had the server kept "ni", the space would commit 你; with its preedit cleared it comes back
    // as a plain space, as WM_IME_CHAR because the server still handles the key.
    EXPECT_TRUE(WinImeCancelComposition());
    EXPECT_FALSE(WinImeIsComposing());
    // Drops what the typing recorded, so that the check for no new composition covers the space
    // alone.
    s_win32XimSeen.clear();
    ASSERT_TRUE(TestIbusType("space", true));
    ASSERT_TRUE(PumpUntil("the space", [](const Win32XimSeen& m) { return m.message == WM_IME_CHAR; }));
    EXPECT_EQ(Characters(WM_IME_CHAR), u" ") << Dump();
    EXPECT_EQ(Seen({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}), std::vector<uint32_t>()) << Dump();

    // With the context off the window has no input context: keys type.
    WinImeSetContext(false);
    s_win32XimSeen.clear();
    ASSERT_TRUE(TestIbusType("a"));
    ASSERT_TRUE(PumpUntil("the character", [](const Win32XimSeen& m) { return m.message == WM_CHAR; }));
    EXPECT_EQ(Characters(WM_CHAR), u"a");
    EXPECT_EQ(Seen({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_CHAR}), std::vector<uint32_t>());
}
