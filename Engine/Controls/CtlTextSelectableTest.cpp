/*
 * Drives a selectable text row with messages, mouse events, paints and language changes, and
 * checks its state and what it notifies. Most tests make a row, provoke it and compare Notified(),
 * which also empties the log, so a check covers what came since the last one. Paint tests stack
 * CtlTextSelectableHookProc on the row; it records the paint hooks in s_hooksSeen, or runs a
 * test's own action from s_hookActions. Both are statics, shared by the proc and the fixture, and
 * are cleared after every test.
 */
#include "Engine/Controls/CtlTextSelectable.h"

#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Frame/FrameText.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Notes = std::vector<CtlTextTestNotify>;

constexpr uint32_t ROW_ON_RELEASE = CTL_TEXT_SELECTABLE_STYLE_ACTIVATE_ON_RELEASE;
constexpr uint32_t ROW_SINGLE_LINE = CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE;
constexpr uint32_t ROW_ON_HOVER = CTL_TEXT_SELECTABLE_STYLE_SELECT_ON_HOVER;

// What a class stacked on a row saw of the row's paint hooks.
struct HookSeen {
    uint32_t msgId;
    std::u16string text;  // 83 and 84
    // Copied from the text record for 83 and 84; the background hook is logged with 0 and no text.
    uint32_t value;
    FrameRect rect;
    bool operator==(const HookSeen& o) const {
        return msgId == o.msgId && text == o.text && value == o.value && rect.x0 == o.rect.x0 &&
               rect.y0 == o.rect.y0 && rect.x1 == o.rect.x1 && rect.y1 == o.rect.y1;
    }
};
std::vector<HookSeen> s_hooksSeen;
// Run at a hook instead of logging it.
using HookAction = std::function<void(const FrameMsgHdr* hdr, void* param, void* out)>;
// Keyed by message id. An action replaces the proc's whole handling of that message, so it must
// call FrameDefProc itself if the row is still to answer.
std::map<uint32_t, HookAction> s_hookActions;

// Stacked on a row: logs the paint hooks without drawing, runs actions.
void CtlTextSelectableHookProc(const FrameMsgHdr* hdr, void* param, void* out) {
    const uint32_t msgId = hdr->msgId;
    // Naming the row's proc as the base puts this class on top of it, so that FrameDefProc at the
    // end passes the remaining messages down to the row.
    if (msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlTextSelectableFrameProc;
        return;
    }
    if (const auto action = s_hookActions.find(msgId); action != s_hookActions.end()) {
        // A copy is run, so that an action which changes s_hookActions does not destroy the
        // function being executed.
        const HookAction run = action->second;
        run(hdr, param, out);
        return;
    }
    if (msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT || msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER) {
        const auto* msg = static_cast<const FrameTextMsg*>(param);
        // The log takes its own copy of the text, so an entry stays valid after the paint that
        // sent the record.
        s_hooksSeen.push_back({msgId, msg->text, msg->value, {msg->x0, msg->y0, msg->x1, msg->y1}});
        return;
    }
    if (msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        s_hooksSeen.push_back({msgId, {}, 0, {msg->x0, msg->y0, msg->x1, msg->y1}});
        return;
    }
    FrameDefProc(hdr, param, out);
}

class CtlTextSelectableTest : public CCtlTextTest {
protected:
    // The base runs first, so whatever the hook proc still logs during its teardown is cleared as
    // well. Both statics outlive the fixture and would otherwise leak into the next test.
    void TearDown() override {
        CCtlTextTest::TearDown();
        s_hooksSeen.clear();
        s_hookActions.clear();
    }
    uint32_t MakeRow(uint32_t style = 0, const char16_t* codedText = nullptr) {
        return Make(CtlTextSelectableFrameProc, style, codedText);
    }
    // The parent answers "select me" as a selection list does.
    static void SelectOnRequest() {
        s_ctlTextTestActions[CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME] = [] {
            // Sent from inside the notification, so the row is already selected when its own
            // notify call returns.
            FrameSendMsg(s_ctlTextTestChild, CTL_TEXT_SELECTABLE_MSG_SELECT, nullptr, nullptr);
        };
    }
    // An array without elements reads as "(none)", which tells a missing text from an empty one:
    // the empty one still holds its terminator. The whole count is copied, terminator included, so
    // expected values go through Terminated.
    static std::u16string Text(uint32_t id) {
        TFArray<char16_t> text;
        CtlTextSelectableGetText(id, &text);
        return text.Count() ? std::u16string(text.Ptr(), text.Count()) : u"(none)";
    }
    static void SetText(uint32_t id, const char16_t* text) {
        FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_SET_TEXT, const_cast<char16_t*>(text), nullptr);
    }
    static void SetCodedText(uint32_t id, const char16_t* text) {
        FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_SET_CODED_TEXT, const_cast<char16_t*>(text), nullptr);
    }
    // The record is the address of the by-value parameter and is valid only until the send
    // returns.
    static void SetSelectable(uint32_t id, uint32_t selectable) { CtlSendMsg79(id, &selectable); }
    // Delivers a paint of a 200 by 40 area straight to the row, so the hooks' rectangles depend
    // neither on the row's real placement nor on a drawn frame.
    static void Paint(uint32_t id) {
        FramePaintMsg paint{200, 40, 0, 0, 200, 40, 0, 0};
        FrameDeliver(FrameIdGet(id), FRAME_MSG_PAINT, &paint, nullptr);
    }
};

// The text of a display-text array, terminator included.
std::u16string Terminated(const char16_t* text) {
    // Appending the zero makes it part of the length: "En 9" becomes five units, like a display
    // array that counts its terminator.
    return std::u16string(text) + u'\0';
}

TEST_F(CtlTextSelectableTest, ACodedRowTextIsDecodedAtCreationAndAgainForANewLanguage) {
    const uint32_t id = MakeRow(0, TextGetCoded(9));
    // While the decode is pending the text is empty but present, so this is a lone terminator and
    // not "(none)".
    EXPECT_EQ(Text(id), Terminated(u""));
    m_decoder.Finish();
    EXPECT_EQ(Text(id), Terminated(u"En 9"));
    EXPECT_EQ(Notified(), (Notes{{CTL_TEXT_SELECTABLE_NOTIFY_TEXT_SET, 0}}));
    m_decoder.m_prefix = u"De ";
    // No text is sent again here: the row must have kept its coded string to start the second
    // decode from it.
    FrameRefreshLanguage();
    m_decoder.Finish();
    EXPECT_EQ(Text(id), Terminated(u"De 9"));
    EXPECT_EQ(Notified(), (Notes{{CTL_TEXT_SELECTABLE_NOTIFY_TEXT_SET, 0}}));
}

TEST_F(CtlTextSelectableTest, TheSameTextAgainChangesNothingAndNullClears) {
    m_decoder.m_atOnce = true;
    const uint32_t id = MakeRow();
    const std::u16string coded = TextGetCoded(4);
    SetCodedText(id, coded.c_str());
    EXPECT_EQ(m_decoder.m_started, 1u);
    SetCodedText(id, coded.c_str());
    EXPECT_EQ(m_decoder.m_started, 1u);  // not decoded again
    EXPECT_EQ(Text(id), Terminated(u"En 4"));
    Notified();
    SetText(id, u"Plain");
    SetText(id, u"Plain");
    EXPECT_EQ(Text(id), Terminated(u"Plain"));
    EXPECT_EQ(Notified(), (Notes{{CTL_TEXT_SELECTABLE_NOTIFY_TEXT_SET, 0}}));
    // A coded text equal to the literal one is still a new text.
    SetText(id, coded.c_str());
    SetCodedText(id, coded.c_str());
    EXPECT_EQ(m_decoder.m_started, 2u);
    Notified();
    SetText(id, nullptr);
    EXPECT_EQ(Text(id), Terminated(u""));
    SetText(id, u"Again");
    SetCodedText(id, nullptr);
    EXPECT_EQ(Text(id), Terminated(u""));
    // Three calls give two notifications, for the literal clear and for the new text; the clear
    // through the coded message adds none.
    EXPECT_EQ(Notified(), (Notes{{8, 0}, {8, 0}}));  // cleared, set
}

TEST_F(CtlTextSelectableTest, SelectionFollowsMessages72And73WithinItsRules) {
    const uint32_t id = MakeRow();
    // Message 75 reads whether the row can be selected and 76 whether it is; a new row answers 1
    // and 0.
    EXPECT_EQ(CtlGetMsg75Word(id), 1u);
    EXPECT_EQ(CtlGetMsg76Word(id), 0u);
    // Each misuse is named by its assertion: deselecting needs m_selected, selecting needs
    // !m_selected and m_selectable. Valid messages in between still work, so a refused one does
    // not upset the state.
    CAssertCatcher asserts;
    FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_DESELECT, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("m_selected"));
    FrameSendMsgEx1(id, nullptr);
    EXPECT_EQ(CtlGetMsg76Word(id), 1u);
    FrameSendMsgEx1(id, nullptr);
    EXPECT_TRUE(asserts.Saw("!m_selected"));
    CtlSendMsg72(id);
    EXPECT_EQ(CtlGetMsg76Word(id), 0u);
    SetSelectable(id, 0);
    EXPECT_EQ(CtlGetMsg75Word(id), 0u);
    FrameSendMsgEx1(id, nullptr);
    EXPECT_TRUE(asserts.Saw("m_selectable"));
    EXPECT_EQ(CtlGetMsg76Word(id), 0u);
    // Made unselectable while not selected: no news.
    EXPECT_TRUE(Notified().empty());
}

TEST_F(CtlTextSelectableTest, ASelectedRowThatIsDisabledOrMadeUnselectableTellsItsOwner) {
    struct Case {
        const char* name;
        bool selected;
        std::function<void(uint32_t)> change;
        Notes expected;
    } cases[] = {
        {"disabled while selected", true, [](uint32_t id) { FrameEnable(id, false); }, {{3, 0}}},
        {"disabled while not selected", false, [](uint32_t id) { FrameEnable(id, false); }, {}},
        {"made unselectable while selected", true, [](uint32_t id) { SetSelectable(id, 0); }, {{3, 0}}},
        {"made unselectable while not", false, [](uint32_t id) { SetSelectable(id, 0); }, {}},
        {"made selectable again", true, [](uint32_t id) { SetSelectable(id, 1); }, {}},
    };
    // Only the loss of a held selection is news: notification 3 comes when a selected row is
    // disabled or made unselectable. Nothing comes when the row was not selected, or when a
    // selectable row is set to 1 again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = MakeRow();
        if (c.selected)
            FrameSendMsgEx1(id, nullptr);
        c.change(id);
        EXPECT_EQ(Notified(), c.expected);
        FrameDestroy(id);
    }
}

TEST_F(CtlTextSelectableTest, APressAsksToBeSelectedAndActivatesOnThePressOrWithStyle0x100OnTheRelease) {
    struct Case {
        const char* name;
        uint32_t style;
        bool selected, selectable;
        Vec2 release;
        Notes afterPress, afterRelease;
    } cases[] = {
        {"unselected", 0, false, true, INSIDE, {{5, 0}, {7, 0}}, {}},
        {"selected", 0, true, true, INSIDE, {{7, 0}}, {}},
        {"unselectable", 0, false, false, INSIDE, {}, {}},
        {"on release", ROW_ON_RELEASE, false, true, INSIDE, {{5, 0}}, {{7, 0}}},
        {"on release, released elsewhere", ROW_ON_RELEASE, false, true, OUTSIDE, {{5, 0}}, {}},
        {"on release, unselectable", ROW_ON_RELEASE, false, false, INSIDE, {}, {}},
    };
    // Notification 5 asks to be selected and 7 is the activation. Nobody answers the 5 in this
    // test, yet the 7 follows, so activation does not wait for the selection. With the on-release
    // style the 7 moves to the release and needs it to be inside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = MakeRow(c.style);
        SetSelectable(id, c.selectable);
        if (c.selected)
            FrameSendMsgEx1(id, nullptr);
        Move(INSIDE);
        // The activation carries the mouse record.
        FrameMouseMsg activation{};
        s_ctlTextTestActions[CTL_TEXT_SELECTABLE_NOTIFY_ACTIVATED] = [&activation] {
            // Copied during the notification, because the record belongs to the sender.
            activation = *static_cast<const FrameMouseMsg*>(s_ctlTextTestData);
        };
        Down(0, INSIDE);
        EXPECT_EQ(Notified(), c.afterPress);
        Up(0, c.release);
        EXPECT_EQ(Notified(), c.afterRelease);
        const Notes activated = {{CTL_TEXT_SELECTABLE_NOTIFY_ACTIVATED, 0}};
        // Looks at the record only where an activation came, on the release or as the last
        // notification of the press. In the other cases it is still zeroed and inside would read
        // 0.
        if (c.afterRelease == activated || (!c.afterPress.empty() && c.afterPress.back().notifyId == 7)) {
            EXPECT_EQ(activation.inside, 1u);
        }
        // The next round's row then starts with the mouse outside.
        Move(OUTSIDE);
        FrameDestroy(id);
    }
}

TEST_F(CtlTextSelectableTest, WithStyle0x400HoveringAsksToBeSelectedUntilItIs) {
    const uint32_t id = MakeRow(ROW_ON_HOVER);
    Move(INSIDE);
    Move({160, 125});
    // Every move over an unselected row asks again, so two moves give two requests. Once the
    // parent answers, the first move selects the row and the second one is silent, which leaves a
    // single request below.
    EXPECT_EQ(Notified(), (Notes{{5, 0}, {5, 0}}));
    SelectOnRequest();
    Move({170, 125});
    Move({180, 125});
    EXPECT_EQ(CtlGetMsg76Word(id), 1u);
    EXPECT_EQ(Notified(), (Notes{{5, 0}}));
    // Without the style hovering asks nothing.
    Move(OUTSIDE);
    FrameDestroy(id);
    MakeRow();
    Move(INSIDE);
    EXPECT_TRUE(Notified().empty());
}

TEST_F(CtlTextSelectableTest, ARowDestroyedWhenAskingToBeSelectedReportsNoActivation) {
    MakeRow();
    // The row is destroyed while its press handling is still running. That handling must stop
    // there: an unselected row would otherwise go on to send its activation, 7.
    s_ctlTextTestActions[CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME] = [] { FrameDestroy(s_ctlTextTestChild); };
    Move(INSIDE);
    Down(0, INSIDE);
    EXPECT_EQ(Notified(), (Notes{{5, 0}}));
}

TEST_F(CtlTextSelectableTest, TheNaturalSizeIsTheTextsWithTheNumberColumnAndTheMargins) {
    const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    ASSERT_GT(line, 0);
    // The limit of 498 by 998 is the 500 by 1000 offered to the row below, less a margin of 1 on
    // each side.
    const Vec2 text =
        FrameMeasureText(1, u"Row text", 8, {0, 0, 498, 998}, 0, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    ASSERT_GT(text.x, 0);
    struct Case {
        const char* name;
        uint32_t style;
        const char16_t* text;
        int32_t number;
        Vec2 size;
    } cases[] = {
        {"no text", 0, nullptr, -1, {2, 2}},
        {"empty, one line", ROW_SINGLE_LINE, u"", -1, {2, line + 2}},
        {"a number only", 0, u"", 7, {32, line + 2}},
        {"text", 0, u"Row text", -1, {text.x + 2, text.y + 2}},
        {"text after a number", 0, u"Row text", 12, {text.x + 32, text.y + 2}},
    };
    // The margins add 2 both ways and a number column adds its full width: text after a number is
    // text.x + 30 + 2 wide. A number with an empty text still takes one line, while a row with
    // neither is just its margins, 2 by 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = MakeRow(c.style);
        // Null means that the row is never given a text, which differs from giving it an empty
        // one.
        if (c.text)
            SetText(id, c.text);
        if (c.number >= 0)
            CtlTextSelectableSetNumber(id, c.number, 30);
        EXPECT_EQ(FrameGetNativeSizeFit(id, {500, 1000}), c.size);
        FrameDestroy(id);
    }
}

TEST_F(CtlTextSelectableTest, TheNumberColumnIsSetAndRead) {
    const uint32_t id = MakeRow();
    CtlTextSelectableNumber number{};
    FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, nullptr, &number);
    // -1 is how a row without a number answers.
    EXPECT_EQ(number.number, -1);
    CtlTextSelectableSetNumber(id, 7, 30);
    FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_GET_NUMBER, nullptr, &number);
    EXPECT_EQ(number.number, 7);
    EXPECT_EQ(number.width, 30);
}

TEST_F(CtlTextSelectableTest, PaintingInsetsByTheMarginsAndDrawsTheNumberTheTextAndTheBackground) {
    const uint32_t id = MakeRow(ROW_SINGLE_LINE);
    FrameAddClass(id, CtlTextSelectableHookProc, 0);
    struct Case {
        const char* name;
        int32_t number;
        float width;
        const char16_t* text;
        std::vector<HookSeen> expected;
    } cases[] = {
        {"text only", -1, 0, u"Row", {{83, u"Row", 0x10, {1, 1, 199, 39}}, {85, u"", 0, {0, 0, 200, 40}}}},
        {"a number in the first 30 units",
         7,
         30,
         u"Row",
         {{84, u"7", 0x10, {1, 1, 31, 39}}, {83, u"Row", 0x10, {31, 1, 199, 39}}, {85, u"", 0, {0, 0, 200, 40}}}},
        {"a column wider than the row",
         -12,
         500,
         u"Row",
         {{84, u"-12", 0x10, {1, 1, 199, 39}}, {83, u"Row", 0x10, {199, 1, 199, 39}}, {85, u"", 0, {0, 0, 200, 40}}}},
        {"no text yet", -1, 0, nullptr, {{85, u"", 0, {0, 0, 200, 40}}}},
    };
    // The margin turns 200 by 40 into 1 to 199 by 1 to 39. A 30-unit column ends at 31, where the
    // text begins. A 500-unit column is cut off at 199 and leaves the text no width, yet the
    // text's hook still runs. The background gets the full area and comes last. Only -1 means no
    // number: -12 is drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One row serves all the cases, so number and width are set each time; -1 takes the
        // previous column away.
        CtlTextSelectableSetNumber(id, c.number, c.width);
        // The case without a text starts a decode that is never finished, and such a row paints
        // its background alone.
        if (c.text)
            SetText(id, c.text);
        else
            SetCodedText(id, TextGetCoded(3));  // waits for its decode
        s_hooksSeen.clear();
        Paint(id);
        EXPECT_EQ(s_hooksSeen, c.expected);
    }
}

TEST_F(CtlTextSelectableTest, AHookThatDestroysTheRowEndsThePaint) {
    for (const uint32_t hook : {CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER, CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT}) {
        const uint32_t id = MakeRow();
        FrameAddClass(id, CtlTextSelectableHookProc, 0);
        SetText(id, u"Row");
        CtlTextSelectableSetNumber(id, 3, 20);
        // The frame goes in the middle of its own paint, so after each hook the row has to find
        // out whether it still exists before it touches its state or calls the next hook.
        s_hookActions[hook] = [id](const FrameMsgHdr*, void*, void*) { FrameDestroy(id); };
        s_hooksSeen.clear();
        Paint(id);
        EXPECT_FALSE(FrameIsValid(id));
        // The number comes first, the background last.
        const std::vector<uint32_t> before = hook == CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER
                                                 ? std::vector<uint32_t>{}
                                                 : std::vector<uint32_t>{CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER};
        std::vector<uint32_t> seen;
        for (const HookSeen& hookSeen : s_hooksSeen)
            seen.push_back(hookSeen.msgId);
        EXPECT_EQ(seen, before) << hook;
        // Left in place, the number hook's action would also run in the second round, and the
        // number expected there would not be logged.
        s_hookActions.clear();
    }
}

TEST_F(CtlTextSelectableTest, TheSortPredicateOrdersRowsByTheirTexts) {
    const uint32_t a = MakeRow(), b = MakeRow(), c = MakeRow();
    SetText(a, u"Item 10");
    SetText(b, u"Item 9");
    SetText(c, u"Item 9");
    // True means that the first row's text is the greater one, 10 over 9, the opposite of a usual
    // less-than. Equal texts give false.
    EXPECT_TRUE(CtlTextSelectableSortPredicate(a, b));
    EXPECT_FALSE(CtlTextSelectableSortPredicate(b, a));
    EXPECT_FALSE(CtlTextSelectableSortPredicate(b, c));
    // A frame that is no row has no text.
    const uint32_t other = FrameCreate(m_parent, 0, 0, FrameDefProc, nullptr);
    // The other frame's proc does not fill the array, so its text counts as empty and any row with
    // a text is greater.
    EXPECT_TRUE(CtlTextSelectableSortPredicate(a, other));
    EXPECT_FALSE(CtlTextSelectableSortPredicate(other, a));
}

TEST_F(CtlTextSelectableTest, TheSortPredicateRefusesToRunInsideItself) {
    const uint32_t a = MakeRow(), b = MakeRow();
    SetText(a, u"b");
    SetText(b, u"a");
    FrameAddClass(a, CtlTextSelectableHookProc, 0);
    CAssertCatcher asserts;
    bool inner = true;
    // Reading row a's text sorts again, then lets the row answer.
    s_hookActions[CTL_TEXT_SELECTABLE_MSG_GET_TEXT] = [&](const FrameMsgHdr* hdr, void* param, void* out) {
        // The outer call holds the shared scratch at this point. The inner one must assert and
        // return before reading any text, since reading row a would lead straight back into this
        // action.
        inner = CtlTextSelectableSortPredicate(b, a);
        FrameDefProc(hdr, param, out);
    };
    EXPECT_TRUE(CtlTextSelectableSortPredicate(a, b));
    EXPECT_FALSE(inner);
    EXPECT_TRUE(asserts.Saw("!s_scratchInUse"));
    EXPECT_EQ(asserts.Count(), 1u);
    // The scratch is free again.
    s_hookActions.clear();
    EXPECT_FALSE(CtlTextSelectableSortPredicate(b, a));
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(CtlTextSelectableTest, MissingRecordsAreAssertedAndChangeNothing) {
    const uint32_t id = MakeRow();
    SetText(id, u"kept");
    CAssertCatcher asserts;
    for (const uint32_t msgId : {74u, 75u, 76u, 77u, 78u, 79u, 80u, 83u, 84u, 85u})
        FrameSendMsg(id, msgId, nullptr, nullptr);
    CtlTextSelectableGetText(id, nullptr);
    // Ten messages and the null array make eleven assertions. Messages for which null is valid are
    // not in the list, such as select, deselect and the text setter, where null clears.
    EXPECT_EQ(asserts.Count(), 11u);
    EXPECT_TRUE(asserts.Saw("param"));
    EXPECT_TRUE(asserts.Saw("unencodedText"));
    EXPECT_EQ(Text(id), Terminated(u"kept"));
    EXPECT_EQ(CtlGetMsg75Word(id), 1u);
}

}  // namespace
