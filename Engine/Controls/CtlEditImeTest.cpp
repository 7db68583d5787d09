// The edit and the input method, through synthetic input-method events and
// the test driver's device: engaging and disengaging with their device
// codes and state pair, compositions committed and cancelled, indices and
// clauses that lie outside the text, the input layer's mirror and caret
// rectangle, the reading and candidate windows, and the edits that take no
// input method.

#include "Engine/Controls/CtlEditTestUtil.h"

#include "Engine/Controls/CtlImeCand.h"
#include "Engine/Controls/CtlImeReading.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Input/InputIme.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t EDIT_IME = CTL_EDIT_STYLE_ENABLE_IME;

class CtlEditImeTest : public CCtlEditDeviceTest {
protected:
    void TearDown() override {
        CCtlEditDeviceTest::TearDown();
        EvtOsSetImeStatus(0, 0);
        InputImeSetText(nullptr, 0);
    }
    // The device codes queued since the last call.
    std::vector<uint32_t> Codes() {
        std::vector<uint32_t> codes;
        for (const GrTestRecord& record : m_driver.Records()) {
            if (record.type == GR_CMD_IME)
                codes.push_back(record.As<GrCmdIme>().operation);
        }
        m_driver.ClearRecords();
        return codes;
    }
    // A window record: the header words and one data word behind them.
    static void Window(uint32_t eventId, uint32_t headerWords) {
        std::vector<uint32_t> words(headerWords + 1, 1);
        Dispatch(FrameOnImeEvent, eventId, words.data(), uint32_t(words.size() * 4));
    }
    static std::u16string Mirrored() {
        const std::vector<char16_t>& text = InputImeGetComposition().text;
        return std::u16string(text.data(), text.size() - 1);
    }
    // A focused input-method edit with a Japanese input method open.
    uint32_t MakeComposing(FFrameProc proc = CtlEdit) {
        const uint32_t id = Make(EDIT_IME, proc);
        FrameSetFocus(id);
        Status(1, IME_LANG_JPN);
        Notices();
        Codes();
        return id;
    }
};

}  // namespace

// ---- Engaging ----

TEST_F(CtlEditImeTest, FocusEngagesTheInputMethodAndLosingItDisengages) {
    const uint32_t id = Make(EDIT_IME);
    CtlEditSetText(id, u"abc");
    EXPECT_TRUE(Codes().empty());
    FrameSetFocus(id);
    EXPECT_EQ(Codes(), std::vector<uint32_t>{IME_COMMAND_ENABLE});
    EXPECT_EQ(EvtOsGetImeMode(), 0u);
    EXPECT_EQ(EvtOsGetImeLanguage(), 5u);
    EXPECT_EQ(Mirrored(), u"abc");
    EXPECT_EQ(InputImeGetComposition().caret, 3u);
    EXPECT_EQ(InputImeGetComposition().start, 0u);
    EXPECT_EQ(InputImeGetComposition().end, 3u);
    // Typing and moving are mirrored.
    Type(u"d");
    Press(CTL_EDIT_KEY_LEFT);
    EXPECT_EQ(Mirrored(), u"d");
    EXPECT_EQ(InputImeGetComposition().caret, 0u);
    Status(1, IME_LANG_KOR);
    FrameSetFocus(0);
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{IME_COMMAND_CLOSE_CANDIDATES, IME_COMMAND_DISABLE}));
    EXPECT_EQ(EvtOsGetImeMode(), 1u);
    EXPECT_EQ(EvtOsGetImeLanguage(), 0u);
    // Focused again: the open flag it kept goes with the state pair.
    FrameSetFocus(id);
    EXPECT_EQ(Codes(), std::vector<uint32_t>{IME_COMMAND_ENABLE});
    EXPECT_EQ(EvtOsGetImeMode(), 1u);
}

// A password never takes the input method, even when asked to; other edits
// without ENABLE_IME neither.
TEST_F(CtlEditImeTest, EditsWithoutTheInputMethodIgnoreItsMessages) {
    for (const uint32_t style : {0u, uint32_t(EDIT_IME | CTL_EDIT_STYLE_PASSWORD)}) {
        SCOPED_TRACE(style);
        CAssertCatcher asserts;
        s_ctlEditTestNamesImeClasses = true;
        s_ctlEditTestImeClasses = {CtlEditTestWindowProc, CtlEditTestWindowProc, nullptr};
        const uint32_t id = Make(style, CtlEditTestSkinProc);
        CtlEditSetText(id, u"ab");
        InputImeSetText(u"before", 7);
        FrameSetFocus(id);
        Status(1, IME_LANG_JPN);
        Composition(u"xyz", 0, 3, true);
        ImeSelection(0, 0, 1);
        Window(EVENT_OS_IME_CANDIDATES_OPENED, 8);
        Window(EVENT_OS_IME_READING, 4);
        FrameSetFocus(0);
        EXPECT_EQ(Text(id), u"ab");
        EXPECT_EQ(Selection(id), (std::pair{2u, 2u}));
        EXPECT_EQ(FrameGetChild(id, CTL_EDIT_CHILD_CANDIDATES), 0u);
        EXPECT_EQ(FrameGetChild(id, CTL_EDIT_CHILD_READING), 0u);
        EXPECT_EQ(Object(id)->Flags() & CTL_EDIT_FLAG_IME_ENGAGED, 0u);
        EXPECT_TRUE(Codes().empty());
        EXPECT_EQ(Mirrored(), u"before");
        EXPECT_EQ(asserts.Count(), style ? 1u : 0u);
        FrameDestroy(id);
    }
}

// An edit that never engaged leaves the input method of the one that did
// alone, also when it dies.
TEST_F(CtlEditImeTest, OnlyTheEngagedEditTellsTheInputMethod) {
    const uint32_t first = Make(EDIT_IME);
    const uint32_t second = Make(EDIT_IME);
    FrameSetFocus(first);
    Codes();
    FrameDestroy(second);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(EvtOsGetImeLanguage(), 5u);
    FrameDestroy(first);
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{IME_COMMAND_CLOSE_CANDIDATES, IME_COMMAND_DISABLE}));
    EXPECT_EQ(EvtOsGetImeLanguage(), 0u);
    EXPECT_EQ(Ctl::CCtlEdit::FocusedEdit(), 0u);
}

// ---- Compositions ----

TEST_F(CtlEditImeTest, ACompositionReplacesTheTextThenIsCommittedOrCancelled) {
    const uint32_t id = MakeComposing();
    Type(u"ab");
    Notices();
    // Composing at the end: the input method's whole text comes back.
    Composition(u"abにほ", 2, 4, true, false, {{2, 3, 1}, {3, 4, 0}});
    EXPECT_EQ(Text(id), u"abにほ");
    EXPECT_EQ(Selection(id), (std::pair{2u, 4u}));
    const Ctl::CCtlEdit* edit = Object(id);
    EXPECT_TRUE(edit->Flags() & CTL_EDIT_FLAG_COMPOSING);
    ASSERT_EQ(edit->Clauses().Count(), 2u);
    EXPECT_EQ(edit->Clauses()[0].attribute, 1u);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_EDIT_NOTIFY_CHANGED, 0}}));
    // A selection of the input method: the caret, and the far end.
    ImeSelection(3, 2, 3);
    EXPECT_EQ(Selection(id), (std::pair{3u, 2u}));
    ImeSelection(3, 2, 4);
    EXPECT_EQ(Selection(id), (std::pair{3u, 4u}));
    // Committed.
    Composition(u"ab日本", 4, 4, false);
    EXPECT_EQ(Text(id), u"ab日本");
    EXPECT_FALSE(edit->Flags() & CTL_EDIT_FLAG_COMPOSING);
    EXPECT_EQ(edit->Clauses().Count(), 0u);
    // Another one, cancelled: the text as it was.
    Composition(u"ab日本か", 4, 5, true);
    Composition(u"ab日本", 4, 4, false);
    EXPECT_EQ(Text(id), u"ab日本");
    EXPECT_EQ(Notices().size(), 3u);
    EXPECT_TRUE(Codes().empty());
}

// While composing, what would end the composition asks the input method to
// complete it: a typed character, text set or inserted, read-only, and a
// press of the mouse, which does nothing else.
TEST_F(CtlEditImeTest, WhatEndsACompositionAsksTheInputMethodToCompleteIt) {
    const uint32_t id = MakeComposing();
    const auto compose = [] { Composition(u"かな", 0, 2, true); };
    compose();
    ClickAt(1);
    EXPECT_EQ(Selection(id), (std::pair{0u, 2u}));
    EXPECT_EQ(Codes(), std::vector<uint32_t>{IME_COMMAND_COMPLETE_COMPOSITION});
    Type(u"x");
    EXPECT_EQ(Codes(), std::vector<uint32_t>{IME_COMMAND_COMPLETE_COMPOSITION});
    compose();
    Send(id, CTL_EDIT_MSG_INSERT_TEXT, u"y");
    EXPECT_EQ(Codes(), std::vector<uint32_t>{IME_COMMAND_COMPLETE_COMPOSITION});
    compose();
    CtlEditSetText(id, u"z");
    EXPECT_EQ(Codes(), std::vector<uint32_t>{IME_COMMAND_COMPLETE_COMPOSITION});
    compose();
    const uint32_t on = 1;
    Send(id, CTL_EDIT_MSG_SET_READ_ONLY, &on);
    EXPECT_EQ(Codes(), std::vector<uint32_t>{IME_COMMAND_COMPLETE_COMPOSITION});
    // A read-only edit takes no composition.
    Composition(u"ignored", 0, 0, true);
    EXPECT_EQ(Text(id), u"かな");
    // Losing the focus while composing cancels.
    FrameSetFocus(0);
    EXPECT_EQ(Codes(), (std::vector<uint32_t>{IME_COMMAND_CANCEL_COMPOSITION, IME_COMMAND_CLOSE_CANDIDATES,
                                              IME_COMMAND_DISABLE}));
    EXPECT_FALSE(Object(id)->Flags() & CTL_EDIT_FLAG_COMPOSING);
}

TEST_F(CtlEditImeTest, WithoutAnInputLanguageACompositionIsIgnored) {
    const uint32_t id = Make(EDIT_IME);
    FrameSetFocus(id);
    Composition(u"abc", 0, 3, true);
    EXPECT_EQ(Text(id), u"");
    Status(1, IME_LANG_CHS);
    Composition(u"abc", 0, 3, true);
    EXPECT_EQ(Text(id), u"abc");
    Status(0, IME_LANG_NONE);
    Composition(u"", 0, 0, false);
    EXPECT_EQ(Text(id), u"abc");
}

// Indices, clauses and text past what the record holds never reach past the
// edit's text.
TEST_F(CtlEditImeTest, OutOfRangeIndicesAndClausesAreTakenAsTheTextsEnd) {
    const uint32_t id = MakeComposing(CtlEditTestSkinProc);
    Composition(u"abc", 7, 0xFFFFFFFF, true, false, {{1, 99, 9}, {5, 2, 3}, {0xFFFFFFF0, 0xFFFFFFFF, 1}});
    EXPECT_EQ(Selection(id), (std::pair{3u, 3u}));
    const TFArray<CtlEditClause>& clauses = Object(id)->Clauses();
    ASSERT_EQ(clauses.Count(), 3u);
    const CtlEditClause expected[] = {{1, 3, CTL_EDIT_CLAUSE_OTHER}, {3, 3, 3}, {3, 3, 1}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(clauses[i].start, expected[i].start) << i;
        EXPECT_EQ(clauses[i].end, expected[i].end) << i;
        EXPECT_EQ(clauses[i].attribute, expected[i].attribute) << i;
    }
    ImeSelection(50, 60, 70);
    EXPECT_EQ(Selection(id), (std::pair{3u, 3u}));
    // A text with a 0 inside ends there; more clauses than the record holds
    // drop the record.
    Composition(std::u16string(u"de\0fg", 5), 1, 2, true);
    EXPECT_EQ(Text(id), u"de");
    Composition(u"hij", 0, 1, true, false, {{0, 1, 1}}, 1000);
    EXPECT_EQ(Text(id), u"de");
    // Painting the clamped clauses reaches no character past the text.
    Composition(u"abc", 7, 0xFFFFFFFF, true, false, {{1, 99, 9}, {5, 2, 3}});
    Paint();
    ASSERT_FALSE(s_ctlEditTestParts.empty());
}

// Private-use characters of the input method's text stay only when they
// are this edit's tokens; the indices after them follow.
TEST_F(CtlEditImeTest, ACompositionKeepsTokensAndDropsOtherPrivateUseCharacters) {
    const uint32_t id = MakeComposing();
    const char16_t token = CtlEditInsertToken(id, TextGetCoded(4));
    ASSERT_EQ(token, CHAR_PRIVATE_USE_MIN);
    std::u16string text = {token, 0xE100, u'a', 0xE001, u'b'};
    Composition(text, 3, 5, true, false, {{3, 5, 1}});
    EXPECT_EQ(Text(id), (std::u16string{token, u'a', u'b'}));
    EXPECT_EQ(Display(id), u"En 4ab");
    EXPECT_EQ(Selection(id), (std::pair{2u, 3u}));
    EXPECT_EQ(Object(id)->Clauses()[0].start, 2u);
    EXPECT_EQ(Object(id)->Clauses()[0].end, 3u);
    // While composing the styles filter nothing, yet no stray private-use
    // character comes in, and a shorter text keeps the clauses inside it.
    CtlEditSetText(id, (std::u16string{u'x', 0xE100, u'y', token, 0xE002}).c_str());
    EXPECT_EQ(Text(id), (std::u16string{u'x', u'y', token}));
    const uint32_t two = 2;
    Send(id, CTL_EDIT_MSG_SET_MAX_CHARS, &two);
    EXPECT_EQ(Text(id), u"x");
    EXPECT_EQ(Object(id)->Clauses()[0].start, 1u);
    EXPECT_EQ(Object(id)->Clauses()[0].end, 1u);
}

// ---- Windows ----

TEST_F(CtlEditImeTest, TheReadingAndCandidateWindowsComeAndGoWithTheirMessages) {
    s_ctlEditTestNamesImeClasses = true;
    s_ctlEditTestImeClasses = {CtlEditTestWindowProc, CtlEditTestWindowProc, nullptr};
    const uint32_t id = Make(EDIT_IME, CtlEditTestSkinProc);
    FrameSetFocus(id);
    Status(1, IME_LANG_CHT);
    Window(EVENT_OS_IME_CANDIDATES, 8);  // no window yet: nothing
    EXPECT_EQ(FrameGetChild(id, CTL_EDIT_CHILD_CANDIDATES), 0u);
    Window(EVENT_OS_IME_CANDIDATES_OPENED, 8);
    const uint32_t candidates = FrameGetChild(id, CTL_EDIT_CHILD_CANDIDATES);
    ASSERT_NE(candidates, 0u);
    EXPECT_EQ(FrameTestStyles(candidates, 0xFF), uint32_t(FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_POPUP));
    Window(EVENT_OS_IME_CANDIDATES, 8);
    Window(EVENT_OS_IME_READING, 4);
    const uint32_t reading = FrameGetChild(id, CTL_EDIT_CHILD_READING);
    ASSERT_NE(reading, 0u);
    ASSERT_EQ(s_ctlEditTestWindowRecords.size(), 3u);
    EXPECT_EQ(s_ctlEditTestWindowRecords[0].first, CTL_EDIT_CHILD_CANDIDATES);
    EXPECT_EQ(s_ctlEditTestWindowRecords[1].first, CTL_EDIT_CHILD_CANDIDATES);
    EXPECT_EQ(s_ctlEditTestWindowRecords[2].first, CTL_EDIT_CHILD_READING);
    EXPECT_NE(s_ctlEditTestWindowRecords[2].second, nullptr);
    // Placed after the paint: the reading window at the caret, the candidates
    // after it, below the edit and inside its width.
    Type(u"abc");
    Paint();
    Advance();
    const float caret = Width(u"abc") + Object(id)->TextOffset();
    EXPECT_EQ(Object(id)->ImeAnchor().x, caret);
    // Layouts snap to 1/128.
    EXPECT_NEAR(FrameGetRect(reading).x0, CTL_EDIT_TEST_POS.x + caret, 0.01);
    EXPECT_NEAR(FrameGetRect(reading).y1, CTL_EDIT_TEST_POS.y, 0.01);
    EXPECT_NEAR(FrameGetRect(candidates).x0,
                CTL_EDIT_TEST_POS.x + std::min(caret + s_ctlEditTestWindowSize.x,
                                               CTL_EDIT_TEST_SIZE.x - s_ctlEditTestWindowSize.x),
                0.01);
    // The input layer's caret rectangle: from the caret to the right edge, one
    // line high from the edit's bottom, in window pixels with y measured from
    // the bottom (the input layer turns it over for the window).
    const InputImeCaretRect rect = InputImeGetComposition().caretRect;
    const float pixel = FrameGetPixelSize();
    EXPECT_EQ(rect.left, int32_t((CTL_EDIT_TEST_POS.x + caret) / pixel));
    EXPECT_EQ(rect.right, int32_t((CTL_EDIT_TEST_POS.x + CTL_EDIT_TEST_SIZE.x) / pixel));
    EXPECT_EQ(rect.bottom, int32_t(CTL_EDIT_TEST_POS.y / pixel));
    EXPECT_GT(rect.top, rect.bottom);
    Window(EVENT_OS_IME_CANDIDATES_CLOSED, 0);
    EXPECT_FALSE(FrameIsValid(candidates));
    Window(EVENT_OS_IME_READING_CLOSED, 0);
    EXPECT_FALSE(FrameIsValid(reading));
    // Losing the focus closes both.
    Window(EVENT_OS_IME_CANDIDATES_OPENED, 8);
    Window(EVENT_OS_IME_READING, 4);
    FrameSetFocus(0);
    EXPECT_EQ(FrameGetChild(id, CTL_EDIT_CHILD_CANDIDATES), 0u);
    EXPECT_EQ(FrameGetChild(id, CTL_EDIT_CHILD_READING), 0u);
}

// The default classes are the toolkit's windows and scroll bar. A class
// stacked on the edit names others; where it names none, no window is made.
TEST_F(CtlEditImeTest, WithoutWindowClassesNoWindowIsMade) {
    const uint32_t plain = Make(EDIT_IME);
    CtlEditImeClasses classes{};
    Send(plain, CTL_EDIT_MSG_GET_IME_CLASSES, nullptr, &classes);
    EXPECT_EQ(classes.candidates, CtlImeCandProc);
    EXPECT_EQ(classes.reading, CtlImeReadingProc);
    EXPECT_EQ(classes.scrollBar, CtlScrollProc);
    FrameDestroy(plain);
    s_ctlEditTestNamesImeClasses = true;
    s_ctlEditTestImeClasses = {nullptr, nullptr, nullptr};
    const uint32_t id = Make(EDIT_IME, CtlEditTestSkinProc);
    FrameSetFocus(id);
    Status(1, IME_LANG_JPN);
    Window(EVENT_OS_IME_CANDIDATES_OPENED, 8);
    Window(EVENT_OS_IME_READING, 4);
    Window(EVENT_OS_IME_CANDIDATES, 8);
    EXPECT_EQ(FrameGetChild(id, CTL_EDIT_CHILD_CANDIDATES), 0u);
    EXPECT_EQ(FrameGetChild(id, CTL_EDIT_CHILD_READING), 0u);
    Paint();
    EXPECT_TRUE(FrameIsValid(id));
}
