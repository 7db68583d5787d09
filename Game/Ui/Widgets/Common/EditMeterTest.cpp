// The edit meters: the field's length and the number it reads, typing into
// a field (its limit, the rewrite to the maximum, the focus passed on when
// full), a new maximum, and the money edit meter's split, read-back and
// focus order.

#include "Game/Ui/Widgets/Common/EditMeter.h"

#include "Engine/Controls/CtlEdit.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Builds meters under the base's m_parent and reads them back only through control messages and
// child frames, so the tests depend on nothing inside the meters.
class EditMeterTest : public CCtlSkinTestBase {
protected:
    // The record is a local, so its address is good only while FrameCreate runs; the meter must
    // take what it needs from it during creation.
    uint32_t MakeField(uint32_t value, uint32_t maximum, uint32_t style = ICON_EDIT_METER_STYLE_AUTO_ADVANCE) {
        IconEditMeterRecord record{nullptr, 0, value, maximum};
        const uint32_t frame = FrameCreate(m_parent, style | 0x30, m_nextCode++, IconEditMeterProc, &record);
        FrameSetPosAndSize(frame, {10, 10}, {120, 30});
        return frame;
    }
    // The cast is there only because the create parameter is a plain void*; the amount itself is
    // declared const by the meter's contract and may be a const object.
    uint32_t MakeMoney(const uint32_t* amount) {
        const uint32_t frame =
            FrameCreate(m_parent, 0x30, m_nextCode++, MoneyEditMeterProc, const_cast<uint32_t*>(amount));
        FrameSetPosAndSize(frame, {10, 100}, {300, 30});
        return frame;
    }
    static std::u16string Text(uint32_t field) {
        char16_t text[32] = {};
        CtlEditGetText(FrameGetChild(field, ICON_EDIT_METER_CHILD_EDIT), text, 32);
        return text;
    }
    // The variable starts at a filler that no case expects, so a meter that leaves the message
    // unanswered fails the comparison instead of passing by chance on 0.
    static uint32_t Value(uint32_t meter) {
        uint32_t value = 0xDEADBEEF;
        FrameSendMsg(meter, EDIT_METER_MSG_GET_VALUE, nullptr, &value);
        return value;
    }
    static void Set(uint32_t meter, uint32_t msg, uint32_t value) { FrameSendMsg(meter, msg, &value, nullptr); }
    // The focus sits on a frame inside the meter, not on the meter itself, hence the ancestor
    // test. The first operand keeps a focus of 0 from reaching it.
    static bool Focused(uint32_t frame) { return FrameGetFocus() && FrameIsAncestor(frame, FrameGetFocus()); }
    // What the field's edit tells its box, as a Tab or Shift-Tab would.
    static void Tab(uint32_t field, bool backward) {
        // The edit sits two levels down, meter to box to edit, and the notification has to start
        // at the innermost one to travel the way a real key would. The bool goes out as param 0 or
        // 1.
        const uint32_t box = FrameGetChild(field, ICON_EDIT_METER_CHILD_EDIT);
        FrameNotify(FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT), CTL_EDIT_NOTIFY_NEXT_FIELD, backward, nullptr);
    }

    // Raised for each meter made, so that several can live under one parent without sharing a
    // child code.
    uint32_t m_nextCode = 1;
};

}  // namespace

TEST(EditMeterFieldTest, TheLengthHoldsTheMaximumsDigitsAndTheParseReadsLeadingDigits) {
    // Each length is the digit count plus one: 100000 has six digits and gives 7, the largest
    // 32-bit number has ten and gives 11. A maximum of 0 gives 1, which leaves no room for a
    // character.
    const std::pair<uint32_t, uint32_t> lengths[] = {{0, 1},      {9, 2},       {99, 3},
                                                     {100, 4},    {100000, 7},  {4294967295u, 11}};
    for (const auto& [maximum, length] : lengths)
        EXPECT_EQ(IconEditMeterFieldLength(maximum), length) << maximum;
    // Reading stops at the first non-digit, so 12x4 gives 12. The number one past the 32-bit range
    // must come back whole, because clamping to the maximum needs the real size; a run too long
    // for 64 bits stops at the 64-bit limit instead of wrapping.
    const std::pair<const char16_t*, uint64_t> numbers[] = {
        {u"", 0},        {u"abc", 0},       {u"12x4", 12},
        {u"007", 7},     {u"4294967296", 4294967296ull},
        {u"99999999999999999999999", std::numeric_limits<uint64_t>::max()},
        {nullptr, 0},
    };
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(IconEditMeterParse(text), number);
}

TEST_F(EditMeterTest, TypingStaysWithinTheFieldAndTheMaximum) {
    struct Case {
        uint32_t maximum;
        const char16_t* typed;
        const char16_t* shown;
        uint32_t value;
        bool advanced;
    };
    // Two limits act in turn: the character count, then the maximum. With 100000 the field takes
    // six of the seven nines, and 999999 is then rewritten to 100000. With 50 both characters of
    // 75 fit and the value is cut to 50. The focus moves on only when the field is full, so 123
    // under 100000 stays.
    const Case cases[] = {
        {99, u"150", u"15", 15, true},       // two characters only, and full
        {99, u"7", u"7", 7, false},
        {50, u"75", u"50", 50, true},        // rewritten to the maximum
        {100000, u"123", u"123", 123, false},
        {100000, u"9999999", u"100000", 100000, true},
        {0, u"5", u"", 0, false},
    };
    for (const Case& c : cases) {
        const uint32_t field = MakeField(0, c.maximum);
        CtlEditSetText(FrameGetChild(field, ICON_EDIT_METER_CHILD_EDIT), u"");
        FrameSendMsg(field, EDIT_METER_MSG_FOCUS, nullptr, nullptr);
        ASSERT_TRUE(Focused(field));
        // Called for its effect: it drops the notices gathered during setup, so the loop below
        // sees only those caused by typing.
        Notices();
        Type(c.typed);
        EXPECT_EQ(Text(field), c.shown) << c.maximum;
        EXPECT_EQ(Value(field), c.value) << c.maximum;
        // The flags record whether a notice of each kind came at all; their number and order are
        // left open, since every accepted character may report a change.
        bool advanced = false, changed = false;
        for (const CtlTextTestNotify& notice : Notices()) {
            advanced |= notice.notifyId == EDIT_METER_NOTIFY_NEXT_FIELD && notice.param == 0;
            changed |= notice.notifyId == EDIT_METER_NOTIFY_CHANGED;
        }
        EXPECT_EQ(advanced, c.advanced) << c.maximum;
        EXPECT_EQ(changed, c.maximum != 0) << "a field of no characters never changes";
        FrameDestroy(field);
    }
}

TEST_F(EditMeterTest, AFullFieldStaysWithoutAutoAdvance) {
    // Style 0 replaces the helper's default and so leaves out the auto-advance bit. The typed 99
    // fills both characters, which is the very state that would otherwise pass the focus on.
    const uint32_t field = MakeField(0, 99, 0);
    CtlEditSetText(FrameGetChild(field, ICON_EDIT_METER_CHILD_EDIT), u"");
    FrameSendMsg(field, EDIT_METER_MSG_FOCUS, nullptr, nullptr);
    Notices();
    Type(u"99");
    for (const CtlTextTestNotify& notice : Notices())
        EXPECT_NE(notice.notifyId, EDIT_METER_NOTIFY_NEXT_FIELD);
    EXPECT_EQ(Value(field), 99u);
}

TEST_F(EditMeterTest, SettingAValueOrAMaximumClampsIt) {
    const uint32_t field = MakeField(120, 99);
    EXPECT_EQ(Text(field), u"99") << "the initial value clamped";
    EXPECT_EQ(Value(field), 99u);
    Set(field, EDIT_METER_MSG_SET_VALUE, 75);
    EXPECT_EQ(Text(field), u"75");
    // Lowering the maximum rewrites the shown text, so the former 75 is gone for good: raising the
    // limit to 60 afterwards still gives 50.
    Set(field, EDIT_METER_MSG_SET_MAXIMUM, 50);
    EXPECT_EQ(Text(field), u"50");
    EXPECT_EQ(Value(field), 50u);
    Set(field, EDIT_METER_MSG_SET_MAXIMUM, 60);
    EXPECT_EQ(Value(field), 50u) << "read again from the text";
    const float icon = ICON_EDIT_METER_ICON;
    // Three character widths of 9 plus the icon's 16 make 43; the three is the field length for
    // 99, two digits and one more.
    EXPECT_FLOAT_EQ(FrameGetNativeSize(field).x, 9 * 3 + icon) << "the length of the create-time maximum";
    // The catcher has to exist before the create call, as the missing record is reported during
    // creation.
    CAssertCatcher asserts;
    FrameCreate(m_parent, 0x30, 99, IconEditMeterProc, nullptr);
    EXPECT_TRUE(asserts.Saw("msg.createParam"));
}

TEST_F(EditMeterTest, TheMoneyMeterSplitsAndReadsBackTheAmount) {
    struct Case {
        uint32_t amount;
        const char16_t* fields[3];
        uint32_t readBack;
    };
    // The last two digits are copper, the two before them silver and the rest gold: 1234567 splits
    // into 123, 45 and 67. The largest 32-bit amount would need 429496 gold, so gold holds 100000
    // while silver and copper keep 72 and 95, and the read-back is 100000 * 10000 + 7295.
    const Case cases[] = {
        {1234567, {u"123", u"45", u"67"}, 1234567},
        {0, {u"0", u"0", u"0"}, 0},
        {1000009999, {u"100000", u"99", u"99"}, 1000009999},
        // Past 100000 gold the gold field holds its maximum.
        {4294967295u, {u"100000", u"72", u"95"}, 1000007295},
    };
    for (const Case& c : cases) {
        const uint32_t meter = MakeMoney(&c.amount);
        for (uint32_t field = 0; field < 3; ++field)
            EXPECT_EQ(Text(FrameGetChild(meter, field)), c.fields[field]) << c.amount << " field " << field;
        EXPECT_EQ(Value(meter), c.readBack);
        // Moves the fields away from the created amount first; without this step the second set
        // could do nothing and the check would still pass.
        Set(meter, EDIT_METER_MSG_SET_VALUE, 1);
        Set(meter, EDIT_METER_MSG_SET_VALUE, c.amount);
        EXPECT_EQ(Value(meter), c.readBack);
        FrameDestroy(meter);
    }
}

TEST_F(EditMeterTest, TheFocusMovesAcrossTheFieldsAndLeavesPastEitherEnd) {
    const uint32_t amount = 1234567;
    const uint32_t meter = MakeMoney(&amount);
    const uint32_t gold = FrameGetChild(meter, MONEY_EDIT_METER_GOLD);
    const uint32_t silver = FrameGetChild(meter, MONEY_EDIT_METER_SILVER);
    const uint32_t copper = FrameGetChild(meter, MONEY_EDIT_METER_COPPER);
    FrameSendMsg(meter, EDIT_METER_MSG_FOCUS, nullptr, nullptr);
    EXPECT_TRUE(Focused(gold));

    // Filling silver passes the focus to copper and reports the amount.
    CtlEditSetText(FrameGetChild(silver, ICON_EDIT_METER_CHILD_EDIT), u"");
    // Silver starts at 45, so after typing 99 the amount is 123 * 10000 + 99 * 100 + 67 = 1239967,
    // with gold and copper untouched.
    FrameSendMsg(silver, EDIT_METER_MSG_FOCUS, nullptr, nullptr);
    Notices();
    Type(u"99");
    EXPECT_TRUE(Focused(copper));
    EXPECT_EQ(Value(meter), 1239967u);
    // Must stop the test on null, because the next line reads through the pointer.
    ASSERT_NE(s_ctlTextTestData, nullptr);
    EXPECT_EQ(*static_cast<const uint32_t*>(s_ctlTextTestData), 1239967u);
    for (const CtlTextTestNotify& notice : Notices())
        EXPECT_EQ(notice.notifyId, EDIT_METER_NOTIFY_CHANGED) << "nothing leaves the meter";

    // One notification from a field, and where the focus should be afterwards.
    struct Step {
        uint32_t field;
        bool backward;
        uint32_t focused;  // 0: the meter tells its parent
    };
    const Step steps[] = {
        {MONEY_EDIT_METER_SILVER, true, gold},
        {MONEY_EDIT_METER_GOLD, false, silver},
        {MONEY_EDIT_METER_COPPER, true, silver},
        {MONEY_EDIT_METER_GOLD, true, 0},
        {MONEY_EDIT_METER_COPPER, false, 0},
    };
    for (const Step& step : steps) {
        // Clearing the focus before each step means that a focused field can only be the result of
        // this step, not a leftover of the one before.
        FrameSetFocus(0);
        Tab(FrameGetChild(meter, step.field), step.backward);
        const CtlBtnTestNotices notices = Notices();
        if (step.focused) {
            EXPECT_TRUE(Focused(step.focused)) << step.field;
            EXPECT_TRUE(notices.empty());
        } else {
            // Exactly one notice may reach the parent at either end, and its param must keep the
            // direction: 1 from gold backward, 0 from copper forward.
            ASSERT_EQ(notices.size(), 1u) << step.field;
            EXPECT_EQ(notices[0], (CtlTextTestNotify{EDIT_METER_NOTIFY_NEXT_FIELD, step.backward}));
        }
    }
}

TEST_F(EditMeterTest, AToolTipTextMakesEitherMeterTakeTheMouse) {
    const uint32_t amount = 5;
    for (const uint32_t meter : {MakeField(1, 9), MakeMoney(&amount)}) {
        // Looks the frame up again on each call, so both checks see its present flags rather than
        // a copy taken before the message.
        const auto takesTheMouse = [meter] { return (FrameIdGet(meter)->mouseFlags & 16u) != 0; };
        EXPECT_FALSE(takesTheMouse());
        FrameSendMsg(meter, EDIT_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(TextGetCoded(49780)), nullptr);
        EXPECT_TRUE(takesTheMouse());
        FrameSendMsg(meter, EDIT_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(u""), nullptr);
        EXPECT_FALSE(takesTheMouse());
    }
}
