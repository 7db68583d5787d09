// The small tool tips: the waypoint's cost colour and cost-less style, the
// guild's influence line, the attribute tool tip's refusal of an unknown
// attribute.

#include "Game/Ui/Widgets/ToolTip/TtSmall.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui::ToolTip;

// Exactly enough coins is enough; sums past 32 bits do not wrap.
TEST(TtWaypointTest, TheCostTurnsRedOnlyWhenTheCoinsFallShort) {
    struct Case {
        uint64_t character, account, cost;
        bool affordable;
    };
    for (const Case& c : {Case{60, 40, 100, true}, Case{60, 39, 100, false}, Case{0, 0, 0, true},
                          Case{UINT32_MAX, UINT32_MAX, uint64_t{UINT32_MAX} + 5, true}, Case{0, 100, 100, true}})
        EXPECT_EQ(WaypointCanAfford(c.character, c.account, c.cost), c.affordable)
            << c.character << " + " << c.account << " against " << c.cost;
}

std::u16string TtSmallTestCoded(const char16_t* coded) {
    return coded ? std::u16string(coded) : std::u16string();
}

TEST(TtAttributeTest, DescriptionsByAttributeAndUnknownOnesAsserted) {
    EXPECT_EQ(AttributeToolTipDescriptionText(1), 47784u);
    EXPECT_EQ(AttributeToolTipDescriptionText(7), 49696u);
    CAssertCatcher asserts;
    EXPECT_EQ(AttributeToolTipDescriptionText(8), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'attribute'"));
}

class TtSmallFrameTest : public CCtlSkinTestBase {};

TEST_F(TtSmallFrameTest, InfluenceFromTwoToTheThirtySecondIsAWholeBunch) {
    const std::u16string bunch =
        TtSmallTestCoded(TextFormat(49787, TEXT_PARAM_LITERAL1, u"A whole bunch (mkstr)", TEXT_PARAM_END));
    struct Case {
        uint64_t influence;
        bool bunch;
    };
    for (const Case& c : {Case{0, false}, Case{UINT32_MAX, false}, Case{uint64_t{1} << 32, true},
                          Case{UINT64_MAX, true}}) {
        const std::u16string text = TtSmallTestCoded(GuildToolTipInfluenceText(c.influence));
        EXPECT_EQ(text == bunch, c.bunch) << c.influence;
        if (!c.bunch) {
            const std::u16string number = TtSmallTestCoded(
                TextFormat(48855, TEXT_PARAM_NUMERIC1, uint32_t(c.influence), TEXT_PARAM_END));
            EXPECT_EQ(text, number) << c.influence;
        }
    }
}


// With style bit 0x100 there is no money meter; the others have one.
TEST_F(TtSmallFrameTest, AWaypointWithoutCostHasNoMoneyMeter) {
    for (const uint32_t style : {0u, uint32_t{WAYPOINT_TOOL_TIP_STYLE_NO_COST}}) {
        const uint32_t frame = FrameCreate(m_parent, 0x30 | style, 3, WaypointToolTipProc, nullptr);
        ASSERT_TRUE(frame);
        EXPECT_EQ(FrameGetChild(frame, WAYPOINT_CHILD_COST) != 0, style == 0) << style;
        EXPECT_TRUE(FrameGetChild(frame, WAYPOINT_CHILD_TITLE));
        EXPECT_TRUE(FrameGetChild(frame, WAYPOINT_CHILD_STATUS));
        FrameDestroy(frame);
    }
}

class CTtSmallTestGuild final : public GuildClient::CGldCliTestGuild {
public:
    CTtSmallTestGuild() : CGldCliTestGuild(1, u"Ferns") { influence = int64_t{1} << 33; }
};

// Crest, name and the four boxes; without a guild nothing but the
// assertion.
TEST_F(TtSmallFrameTest, TheGuildToolTipShowsCrestNameAndBoxes) {
    CTtSmallTestGuild guild;
    GuildToolTipData data{&guild};
    const uint32_t frame = FrameCreate(m_parent, 0x30, 3, GuildToolTipProc, &data);
    ASSERT_TRUE(frame);
    for (uint32_t code = GUILD_CHILD_CREST; code <= GUILD_CHILD_NAME; ++code)
        EXPECT_TRUE(FrameGetChild(frame, code)) << code;
    const Vec2 size = FrameGetNativeSize(frame);
    EXPECT_GE(size.x, 105.0f) << "the crest and the gap beside it";
    EXPECT_GE(size.y, 100.0f);
    FrameDestroy(frame);

    CAssertCatcher asserts;
    GuildToolTipData none;
    const uint32_t empty = FrameCreate(m_parent, 0x30, 4, GuildToolTipProc, &none);
    EXPECT_TRUE(asserts.Saw("m_guild"));
    if (empty) {
        EXPECT_FALSE(FrameGetChild(empty, GUILD_CHILD_CREST));
        FrameDestroy(empty);
    }
}

}  // namespace
