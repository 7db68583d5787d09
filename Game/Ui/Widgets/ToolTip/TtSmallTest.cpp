// The small tool tips: the waypoint's cost colour and cost-less style, the
// guild's influence line, the attribute tool tip's refusal of an unknown
// attribute.

#include "Game/Ui/Widgets/ToolTip/TtSmall.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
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
    // The fourth row has 4294967295 twice against 4294967300. A 32-bit sum would wrap to
    // 4294967294 and fall short, while the 64-bit sum of 8589934590 reaches the cost. The second
    // row, 99 against 100, misses by one coin.
    for (const Case& c : {Case{60, 40, 100, true}, Case{60, 39, 100, false}, Case{0, 0, 0, true},
                          Case{UINT32_MAX, UINT32_MAX, uint64_t{UINT32_MAX} + 5, true}, Case{0, 100, 100, true}})
        EXPECT_EQ(WaypointCanAfford(c.character, c.account, c.cost), c.affordable)
            << c.character << " + " << c.account << " against " << c.cost;
}

// Turns null into an empty string, since building a std::u16string from null is undefined. The
// result owns its characters, so a later text call cannot change it before the comparison.
std::u16string TtSmallTestCoded(const char16_t* coded) {
    return coded ? std::u16string(coded) : std::u16string();
}

// 1 and 7 are the ends of the valid range and 8 is the first value past it.
TEST(TtAttributeTest, DescriptionsByAttributeAndUnknownOnesAsserted) {
    EXPECT_EQ(AttributeToolTipDescriptionText(1), 47784u);
    EXPECT_EQ(AttributeToolTipDescriptionText(7), 49696u);
    CAssertCatcher asserts;
    EXPECT_EQ(AttributeToolTipDescriptionText(8), 0u);
    // The message quotes the name of the switch variable, so renaming that variable in the
    // function breaks this expectation.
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
    // The middle rows sit on either side of the limit: 4294967295 still reads as a number and
    // 4294967296 is the first to get the words.
    for (const Case& c : {Case{0, false}, Case{UINT32_MAX, false}, Case{uint64_t{1} << 32, true},
                          Case{UINT64_MAX, true}}) {
        const std::u16string text = TtSmallTestCoded(GuildToolTipInfluenceText(c.influence));
        EXPECT_EQ(text == bunch, c.bunch) << c.influence;
        if (!c.bunch) {
            // The cast to 32 bits loses nothing here, because the rows with bunch false go no
            // higher than UINT32_MAX.
            const std::u16string number = TtSmallTestCoded(
                TextFormat(48855, TEXT_PARAM_NUMERIC1, uint32_t(c.influence), TEXT_PARAM_END));
            EXPECT_EQ(text, number) << c.influence;
        }
    }
}


// With style bit 0x100 there is no money meter; the others have one.
TEST_F(TtSmallFrameTest, AWaypointWithoutCostHasNoMoneyMeter) {
    for (const uint32_t style : {0u, uint32_t{WAYPOINT_TOOL_TIP_STYLE_NO_COST}}) {
        // Neither SetMarker nor SetPoi is called, so the children checked below have to come from
        // the creation itself. The second round creates with 0x130.
        const uint32_t frame = FrameCreate(m_parent, 0x30 | style, 3, WaypointToolTipProc, nullptr);
        ASSERT_TRUE(frame);
        EXPECT_EQ(FrameGetChild(frame, WAYPOINT_CHILD_COST) != 0, style == 0) << style;
        EXPECT_TRUE(FrameGetChild(frame, WAYPOINT_CHILD_TITLE));
        EXPECT_TRUE(FrameGetChild(frame, WAYPOINT_CHILD_STATUS));
        // The next round uses child code 3 under the same parent again, so this frame goes first.
        FrameDestroy(frame);
    }
}

// A point-of-interest client that prices every travel alike and holds one
// shrine, of point 5, usable or not; it writes each price asked for.
class CTtTestPoints final : public PointOfInterestClient::IContext,
                            public PointOfInterestClient::IPointOfInterest,
                            public PointOfInterestClient::IPointOfInterestResurrectionShrine {
public:
    // The object registers itself as the point-of-interest context, and the destructor sets that
    // to null rather than to an earlier one. Two of these must therefore not overlap in lifetime.
    CTtTestPoints() { PoiCliContextSet(this); }
    ~CTtTestPoints() { PoiCliContextSet(nullptr); }
    // A copy's destructor would clear the registration while the original is still in use.
    CTtTestPoints(const CTtTestPoints&) = delete;
    CTtTestPoints& operator=(const CTtTestPoints&) = delete;

    void Clear() override {}
    uint32_t GetTravelCost(uint32_t pointOfInterestId, bool revive) override {
        // Writes one entry per call, such as "5 travel" or "5 revive", so a test can check the
        // number of price requests as well as their arguments.
        asked.push_back(std::to_string(pointOfInterestId) + (revive ? " revive" : " travel"));
        return cost;
    }
    PointOfInterestClient::IPointOfInterest* FindPointOfInterest(uint32_t id) override {
        // The same object serves as context, point and shrine, so the pointers it hands out live
        // as long as it does. Another id gives null, which is how point 6 comes to have no shrine.
        return id == 5 ? this : nullptr;
    }
    PointOfInterestClient::IPointOfInterest* GetNextPointOfInterest(uint32_t*) override { return nullptr; }
    bool CountPointsOfInterest(uint32_t, const Content::IMapDef*, uint32_t*, uint32_t*) override { return false; }
    bool IsRevealed(uint32_t) override { return true; }
    bool IsPointOfInterestRevealed(const Content::IPointOfInterestDef*) override { return true; }
    bool IsAnyShrineFlagBSet() override { return false; }
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    PointOfInterestClient::IPointOfInterest* FindNearestAvailableShrine() override { return nullptr; }

    void GetPosition(Vec3* position) const override { *position = {0, 0, 0}; }
    const Content::IPointOfInterestDef* GetDef() const override { return nullptr; }
    const PointOfInterestClient::IPointOfInterestResurrectionShrine* GetResurrectionShrine() const override {
        return this;
    }
    // This and the two flags follow one switch, so the shrine is either usable by all three
    // answers or by none.
    bool IsAvailable() const override { return available; }
    const Content::ITeamDef* GetOwnerTeam() const override { return nullptr; }
    uint32_t GetFlagA() const override { return available; }
    uint32_t GetFlagB() const override { return available; }

    uint32_t cost = 0;
    bool available = true;
    std::vector<std::string> asked;
};

// Reads the text back from a text control. A count of 1 is treated as empty, being no more than
// the terminator.
std::u16string TtSmallTestText(uint32_t frame) {
    TFArray<char16_t> coded;
    CtlInstanceFromFrame<ICtlText>(frame)->GetCodedText(&coded);
    return coded.Count() > 1 ? std::u16string(coded.Ptr()) : std::u16string();
}

// The money meter shows the point-of-interest client's price of the point
// (a travel without a controlled character); the title names a shrine that
// cannot be used as such.
TEST_F(TtSmallFrameTest, AWaypointShowsItsTravelCostAndUnusableShrine) {
    CContentTestLoaded content(ContentTestCommonSource(
        "<MapDef Name='Field' DataId='2' Type='Public'/>"
        "<PointOfInterestDef Name='Well' DataId='5' Type='Landmark' Map='Field'><TextName Id='71'/></PointOfInterestDef>"
        "<PointOfInterestDef Name='Gate' DataId='6' Type='Landmark' Map='Field'><TextName Id='72'/></PointOfInterestDef>"));
    ASSERT_TRUE(content.Loaded());
    CTtTestPoints points;
    // The coins are the cost split by hundreds: 10203 is 1 gold, 2 silver and 3 copper. The last
    // row has available false like the second, yet expects the plain name, because the lookup of
    // point 6 finds nothing to be unusable.
    const struct {
        uint32_t pointId;
        uint32_t cost;
        bool available;
        uint32_t gold, silver, copper;
        bool unusable;
    } cases[] = {
        {5, 10203, true, 1, 2, 3, false},
        {5, 0, false, 0, 0, 0, true},
        {6, 4, false, 0, 0, 4, false},  // no shrine of the point
    };
    for (const auto& c : cases) {
        // Price and availability have to be set before SetPoi, since the tool tip reads its data
        // once.
        points.cost = c.cost;
        points.available = c.available;
        points.asked.clear();
        const Content::IPointOfInterestDef* poiDef = CnContextGet()->GetPointOfInterest(c.pointId);
        ASSERT_NE(poiDef, nullptr);
        const uint32_t frame = FrameCreate(m_parent, 0x30, 3, WaypointToolTipProc, nullptr);
        ASSERT_TRUE(frame);
        // Has to exist before SetPoi, which asserts when it finds no character.
        CAssertCatcher asserts;  // no controlled character
        CtlInstanceFromFrame<IWaypoint>(frame)->SetPoi(poiDef);
        EXPECT_TRUE(asserts.Saw("character"));
        // Comparing the whole list also proves that the price is asked for exactly once, and not
        // as a revive.
        EXPECT_EQ(points.asked, std::vector<std::string>{std::to_string(c.pointId) + " travel"});
        const uint32_t meter = FrameGetChild(frame, WAYPOINT_CHILD_COST);
        const uint32_t coins[] = {c.gold, c.silver, c.copper};
        for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
            const uint32_t number = FrameGetChild(meter, MoneyMeterNumberChild(coin));
            // A hidden number passes only if its coin's amount is 0, while a shown one must hold
            // the right amount. For a cost of 4, gold and silver may be hidden, but a hidden
            // copper number fails.
            if (FrameIsShown(number))
                EXPECT_EQ(TtSmallTestText(number),
                          TtSmallTestCoded(TextFormat(MONEY_METER_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, coins[coin],
                                                      TEXT_PARAM_END)))
                    << c.cost << " coin " << coin;
            else
                EXPECT_EQ(coins[coin], 0u) << c.cost << " coin " << coin;
        }
        const std::u16string name = TtSmallTestCoded(TextGetCoded(poiDef->GetTextName()));
        // The expected title wraps the point's coded name as a segment of another text, so both
        // are compared in coded form.
        const std::u16string unusable = TtSmallTestCoded(
            TextFormat(158831, TEXT_PARAM_SEGMENT1, name.c_str(), TEXT_PARAM_END));
        EXPECT_EQ(TtSmallTestText(FrameGetChild(frame, WAYPOINT_CHILD_TITLE)), c.unusable ? unusable : name)
            << c.pointId << " " << c.available;
        FrameDestroy(frame);
    }
}

class CTtSmallTestGuild final : public GuildClient::CGldCliTestGuild {
public:
    // 2^33 is past the limit of 2^32, so the influence line is built with the words rather than a
    // number.
    CTtSmallTestGuild() : CGldCliTestGuild(1, u"Ferns") { influence = int64_t{1} << 33; }
};

// Crest, name and the four boxes; without a guild nothing but the
// assertion.
TEST_F(TtSmallFrameTest, TheGuildToolTipShowsCrestNameAndBoxes) {
    CTtSmallTestGuild guild;
    GuildToolTipData data{&guild};
    const uint32_t frame = FrameCreate(m_parent, 0x30, 3, GuildToolTipProc, &data);
    ASSERT_TRUE(frame);
    // Relies on the child codes running without gaps from crest to name; a code added after the
    // name would not be checked.
    for (uint32_t code = GUILD_CHILD_CREST; code <= GUILD_CHILD_NAME; ++code)
        EXPECT_TRUE(FrameGetChild(frame, code)) << code;
    // Lower bounds only: the width has to hold the crest and its gap, the height 100 units.
    const Vec2 size = FrameGetNativeSize(frame);
    EXPECT_GE(size.x, 105.0f) << "the crest and the gap beside it";
    EXPECT_GE(size.y, 100.0f);
    FrameDestroy(frame);

    // Starts after the valid guild's frame is gone, so the assertion seen comes from the creation
    // without a guild.
    CAssertCatcher asserts;
    GuildToolTipData none;
    const uint32_t empty = FrameCreate(m_parent, 0x30, 4, GuildToolTipProc, &none);
    EXPECT_TRUE(asserts.Saw("m_guild"));
    // Creation may either fail with 0 or leave a frame without children; both pass, and only a
    // real frame is destroyed.
    if (empty) {
        EXPECT_FALSE(FrameGetChild(empty, GUILD_CHILD_CREST));
        FrameDestroy(empty);
    }
}

}  // namespace
