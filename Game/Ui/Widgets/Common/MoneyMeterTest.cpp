// The money meter: the split of an amount into coins and which coins show
// for each style, 64-bit amounts clamped, the numbers, the natural size and
// the places of fixed columns and fitted parts, the tool-tip and the icon
// height override; the coin icon's types and refusals; the currency count
// labels.

#include "Game/Ui/Widgets/Common/MoneyMeter.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr uint32_t FIT = MONEY_METER_STYLE_FIT;
constexpr uint32_t ALL = MONEY_METER_STYLE_ALL;
constexpr uint32_t HIDE = MONEY_METER_STYLE_HIDE_ZEROS;
constexpr uint32_t SINGLE = MONEY_METER_STYLE_SINGLE;
constexpr uint32_t LARGE = MONEY_METER_STYLE_LARGE;

// The shown coins as "g1 s0 c5", gold first.
std::string MoneyMeterDescribe(const MoneyMeterCoins& coins) {
    static const char names[] = {'g', 's', 'c'};
    std::string out;
    for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
        if (!coins.shown[coin])
            continue;
        if (!out.empty())
            out += ' ';
        // A char plus a std::string joins them as text; the letter is not added to the number.
        out += names[coin] + std::to_string(coins.value[coin]);
    }
    return out;
}

// Creates real frames under one parent and reads the results back from the child frames, as the
// meter offers no call that returns its amount.
class MoneyMeterTest : public CCtlSkinTestBase {
protected:
    // The default width of 200 holds three fixed columns in either size, 120 or 180, so the layout
    // checks stay within the frame.
    uint32_t Make(FFrameProc proc, uint32_t style, const void* param = nullptr, Vec2 size = {200, 40}) {
        const uint32_t frame = FrameCreate(m_parent, style, m_nextCode++, proc, const_cast<void*>(param));
        FrameSetPosAndSize(frame, {10, 10}, size);
        return frame;
    }
    // Returns the text as its id and parameters, such as "49780(n1=42)", so the checks don't
    // depend on a language's wording. A coded text of at most one character counts as empty.
    static std::string Shown(uint32_t meter, uint32_t child) {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(FrameGetChild(meter, child))->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    // The numbers of the shown coins, gold first.
    static std::string Numbers(uint32_t meter) {
        std::string out;
        for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
            const uint32_t number = FrameGetChild(meter, MoneyMeterNumberChild(coin));
            // Checked here so that every test reading the numbers also proves that a number and
            // its icon show and hide together.
            EXPECT_EQ(FrameIsShown(number), FrameIsShown(FrameGetChild(meter, MoneyMeterIconChild(coin))));
            if (FrameIsShown(number))
                out += (out.empty() ? "" : " ") + Shown(meter, MoneyMeterNumberChild(coin));
        }
        return out;
    }
    // The bit has the value that the tool-tip helper passes to FrameEnableMouse for a non-empty
    // text.
    static bool TakesTheMouse(uint32_t frame) { return (FrameIdGet(frame)->mouseFlags & 16u) != 0; }
    static void Send(uint32_t frame, uint32_t msg, const void* param) {
        FrameSendMsg(frame, msg, const_cast<void*>(param), nullptr);
    }
    static FrameRect Rect(uint32_t meter, uint32_t child) { return FrameGetRect(FrameGetChild(meter, child)); }

    // Counts up so that frames alive under the same parent have different child codes.
    uint32_t m_nextCode = 1;
};

}  // namespace

// Covers the split without frames. The amounts put a zero in the leading, middle and last place,
// because each place follows a different rule.
TEST(MoneyMeterSplitTest, EachStyleShowsItsCoins) {
    struct Case {
        uint32_t amount;
        uint32_t style;
        const char* shown;
    };
    // The largest amount checks the arithmetic: 429496 gold are 4294960000 copper, which leaves
    // 7295, or 72 silver and 95 copper. With the single style, 4294967200 becomes 429496 x 100 +
    // 72 = 42949672 silver.
    const Case cases[] = {
        {0, 0, "c0"},
        {150, 0, "s1 c50"},
        {10000, 0, "g1 s0 c0"},
        {10005, 0, "g1 s0 c5"},
        {5, 0, "c5"},
        {0, HIDE, "c0"},
        {10005, HIDE, "g1 c5"},
        {10200, HIDE, "g1 s2"},
        {0, ALL, "g0 s0 c0"},
        {150, ALL, "g0 s1 c50"},
        {10203, SINGLE, "c10203"},
        {10200, SINGLE, "s102"},
        {10000, SINGLE, "g1"},
        {10005, SINGLE, "c10005"},
        {0, SINGLE, "c0"},
        // The single coin hides zeros and leading coins whatever else is set.
        {10200, SINGLE | ALL, "s102"},
        {4294967295u, 0, "g429496 s72 c95"},
        {4294967295u, SINGLE, "c4294967295"},
        {4294967200u, SINGLE, "s42949672"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyMeterDescribe(MoneyMeterSplit(c.amount, c.style)), c.shown)
            << c.amount << " style " << c.style;
}

TEST(MoneyMeterSplitTest, WideAmountsAreClampedNotWrapped) {
    // Held in 64 bits so that max32 + 1 in the table really is 4294967296; as a 32-bit value the
    // sum would wrap to 0 before the call.
    constexpr uint64_t max32 = std::numeric_limits<uint32_t>::max();
    struct Case {
        uint64_t amount;
        uint32_t shown;
    };
    const Case cases[] = {
        {0, 0},
        {1234567, 1234567},
        {max32, uint32_t(max32)},
        {max32 + 1, uint32_t(max32)},  // cut modulo 2^32 it would show 0
        {max32 + 6, uint32_t(max32)},  // and here 5 copper
        {std::numeric_limits<uint64_t>::max(), uint32_t(max32)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyClampAmount(c.amount), c.shown) << c.amount;
}

// Each case goes through both ways of giving an amount, the create parameter and the message, and
// expects the same numbers from both.
TEST_F(MoneyMeterTest, TheNumbersShowTheCoinsOfTheAmount) {
    struct Case {
        uint32_t style;
        uint32_t amount;
        const char* numbers;
    };
    const Case cases[] = {
        {0, 0, "49780(n1=0)"},
        {0, 150, "49780(n1=1) 49780(n1=50)"},
        {0, 10000, "49780(n1=1) 49780(n1=0) 49780(n1=0)"},
        {HIDE, 0, "49780(n1=0)"},
        {ALL, 0, "49780(n1=0) 49780(n1=0) 49780(n1=0)"},
        {SINGLE, 10203, "49780(n1=10203)"},
        {SINGLE, 10200, "49780(n1=102)"},
    };
    for (const Case& c : cases) {
        const uint32_t meter = Make(MoneyMeterProc, c.style, &c.amount);
        EXPECT_EQ(Numbers(meter), c.numbers) << "created with " << c.amount;
        // Another amount comes in between, so the second message has to undo what the first
        // changed. With the single style, 10201 shows copper instead of silver, and returning to
        // 10200 must hide the copper and bring back 102 silver.
        const uint32_t other = c.amount + 1;
        Send(meter, MONEY_METER_MSG_SET_AMOUNT, &other);
        Send(meter, MONEY_METER_MSG_SET_AMOUNT, &c.amount);
        EXPECT_EQ(Numbers(meter), c.numbers) << "set to " << c.amount;
        FrameDestroy(meter);
    }
    // Without an amount the meter shows 0 copper.
    EXPECT_EQ(Numbers(Make(MoneyMeterProc, 0)), "49780(n1=0)");
}

// Rebuilds the expected layout from the children's measured sizes, so it doesn't depend on the
// font. The gaps, columns and icon sides are written as plain numbers, so a changed constant in
// the header makes the test fail.
TEST_F(MoneyMeterTest, FixedColumnsAndFittedPartsLineUpFromTheRight) {
    struct Case {
        uint32_t style;
        float column;  // 0: fitted
        float icon;
    };
    const Case cases[] = {{0, 40, 16}, {LARGE, 60, 32}, {FIT, 0, 16}, {FIT | LARGE, 0, 32}};
    // All three coins have a value, so none is hidden and every column and gap is checked.
    const uint32_t amount = 123456;  // 12 gold 34 silver 56 copper
    for (const Case& c : cases) {
        const uint32_t meter = Make(MoneyMeterProc, c.style, &amount);
        Vec2 number[MONEY_METER_COINS];
        // The height starts at the icon's side, which is the same for all three coins, and grows
        // only if a number is taller.
        float fitted = 0, height = c.icon;
        for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
            number[coin] = FrameGetNativeSize(FrameGetChild(meter, MoneyMeterNumberChild(coin)));
            // Gold comes first and has no coin gap before it; the other two add 5.
            fitted += (coin ? 5 : 0) + number[coin].x + 2 + c.icon;
            height = std::max(height, number[coin].y);
        }
        const Vec2 natural = FrameGetNativeSize(meter);
        EXPECT_FLOAT_EQ(natural.x, c.column ? 3 * c.column : fitted) << c.style;
        EXPECT_FLOAT_EQ(natural.y, height) << c.style;
        // The natural size can be asked for at once, but the positions come from the sized
        // handler, so the children's rectangles are read only after this step.
        Advance();
        const FrameRect frame = FrameGetRect(meter);
        float right = frame.x1;
        for (uint32_t coin = MONEY_METER_COINS; coin-- > 0;) {
            // With fixed columns copper's icon ends at the right edge, silver's 40 and gold's 80
            // to the left of it, or 60 and 120 when large. Fitted coins instead follow on from the
            // left edge of the number before.
            if (c.column)
                right = frame.x1 - float(2 - coin) * c.column;
            const FrameRect icon = Rect(meter, MoneyMeterIconChild(coin));
            EXPECT_FLOAT_EQ(icon.x1, right) << c.style << " coin " << coin;
            EXPECT_FLOAT_EQ(icon.x1 - icon.x0, c.icon) << c.style << " coin " << coin;
            EXPECT_FLOAT_EQ((icon.y0 + icon.y1) / 2, (frame.y0 + frame.y1) / 2) << "centred";
            const FrameRect text = Rect(meter, MoneyMeterNumberChild(coin));
            EXPECT_FLOAT_EQ(text.x1, icon.x0 - 2) << c.style << " coin " << coin;
            right = text.x0 - 5;
        }
        FrameDestroy(meter);
    }
}

// Uses the fit style, since with fixed columns a taller icon would leave the natural width at 120
// and the width check would have nothing to see.
TEST_F(MoneyMeterTest, TheToolTipTextDecidesTheMouseAndTheIconHeightMustBePositive) {
    const uint32_t amount = 10203;
    const uint32_t meter = Make(MoneyMeterProc, FIT, &amount);
    EXPECT_FALSE(TakesTheMouse(meter));
    Send(meter, MONEY_METER_MSG_SET_TOOL_TIP, TextGetCoded(49780));
    EXPECT_TRUE(TakesTheMouse(meter));
    // An empty string and not null, because the meter ignores a message without a param.
    Send(meter, MONEY_METER_MSG_SET_TOOL_TIP, u"");
    EXPECT_FALSE(TakesTheMouse(meter));

    const Vec2 before = FrameGetNativeSize(meter);
    const float tall = 50;
    Send(meter, MONEY_METER_MSG_SET_ICON_HEIGHT, &tall);
    const Vec2 after = FrameGetNativeSize(meter);
    // All three coins of 10203 show, and each icon grows from 16 to 50, so the width gains 3 x 34
    // = 102.
    EXPECT_FLOAT_EQ(after.x, before.x + 3 * (tall - 16)) << "every icon counts as 50 x 50";
    EXPECT_FLOAT_EQ(after.y, tall);
    // 0 is the limit itself and has to be refused along with the negative value.
    for (const float refused : {0.0f, -3.0f}) {
        // A new catcher for each value, so that each refusal has to raise its own assertion.
        CAssertCatcher asserts;
        Send(meter, MONEY_METER_MSG_SET_ICON_HEIGHT, &refused);
        EXPECT_TRUE(asserts.Saw("0.0f < overrideHeight")) << refused;
        EXPECT_FLOAT_EQ(FrameGetNativeSize(meter).y, tall) << "the last height stays";
    }
}

// Runs the same checks for small and large icons, each on a new frame, so that the first paint
// happens before a type is set.
TEST_F(MoneyMeterTest, TheCoinIconTakesThreeTypesAndNothingElse) {
    for (const uint32_t style : {0u, uint32_t(MONEY_METER_ICON_STYLE_LARGE)}) {
        const uint32_t icon = Make(MoneyMeterIconProc, style);
        const float side = style ? 32.0f : 16.0f;
        EXPECT_FLOAT_EQ(FrameGetNativeSize(icon).x, side);
        // The offered width of 10 is below both sides, 16 and 32, so it decides in either style.
        EXPECT_FLOAT_EQ(FrameGetNativeSizeFit(icon, {10, 100}).x, 10) << "never past the maximum";
        Paint();
        EXPECT_EQ(Drawn(icon, 0), 0u) << "no type, no art";
        // The types are sent to one icon in turn, so each has to replace the art of the last
        // without adding a second drawing.
        for (uint32_t type = 0; type < 3; ++type) {
            Send(icon, MONEY_METER_ICON_MSG_SET_TYPE, &type);
            Paint();
            EXPECT_EQ(Drawn(icon, 0), 1u) << type;
        }
        {
            CAssertCatcher asserts;
            // 3 is the first value past the valid types.
            const uint32_t bad = 3;
            Send(icon, MONEY_METER_ICON_MSG_SET_TYPE, &bad);
            EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'type'"));
        }
        {
            CAssertCatcher asserts;
            const uint32_t any = 0;
            // Message 72 belongs to the meter and is unknown to the icon. The meter's colour
            // message would not do here, as its number 73 is also the icon's set-type message.
            Send(icon, MONEY_METER_MSG_SET_AMOUNT, &any);
            EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
        }
        // Both refusals have to return before touching the art, so the icon still draws type 2,
        // the last one accepted.
        Paint();
        EXPECT_EQ(Drawn(icon, 0), 1u) << "the last art stays";
        FrameDestroy(icon);
    }
}

TEST_F(MoneyMeterTest, TheCurrencyLabelsAreCountMeters) {
    struct Case {
        FFrameProc proc;
        uint32_t style;
        const char* shown;
        float icon;
    };
    // Style 0x100 doubles the icon's side from 16 to 32, and 0x200 swaps label B's text for the
    // alternative one, 49784.
    const Case cases[] = {
        {CurrencyLabelAProc, 0, "49780(n1=42)", 16},
        {CurrencyLabelAProc, 0x100, "49780(n1=42)", 32},
        {CurrencyLabelBProc, 0, "49780(n1=42)", 16},
        {CurrencyLabelBProc, 0x200, "49784(n1=42)", 16},
    };
    for (const Case& c : cases) {
        const uint32_t label = Make(c.proc, c.style);
        const uint32_t value = 42;
        // 72 sets the value and 75 below sets the tool-tip, the same numbers as the money meter
        // uses for its amount and tool-tip.
        Send(label, 72, &value);
        EXPECT_EQ(Shown(label, 0), c.shown);
        const Vec2 number = FrameGetNativeSize(FrameGetChild(label, 0));
        // The natural width is the number, a gap of 2 and the icon, with no fixed column.
        EXPECT_FLOAT_EQ(FrameGetNativeSize(label).x, number.x + 2 + c.icon);
        Send(label, 75, u"Bank currency");
        EXPECT_TRUE(TakesTheMouse(label));
        Paint();
        // The drawing is counted on the label's own frame, because DrawIcon paints there; the
        // money meter has separate icon frames instead.
        EXPECT_EQ(Drawn(label, 0), 1u) << "the icon";
        FrameDestroy(label);
    }
}
