/*
 * Feeds server messages to the context and checks its answers, the notices it sends and the
 * assertions it raises. In most tests a message built by a PoiTest helper goes in through
 * PoiTestSend, m_listener.Take returns and empties the lines recorded since the last call, and
 * Context() is then queried. The position, purse and price that the context sees come from
 * s_poiTestWorld, and CAssertCatcher lets a test look for an assertion by its text. Several case
 * tables run against one shrine whose state carries over, so the order of their rows matters.
 */
#include "Game/PointOfInterest/Cli/PoiCliTestUtil.h"

#include "Game/Mission/Mission.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PointOfInterestClient {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing to the shared fixture; it gives the tests below their suite name.
class PoiCliContextTest : public CPoiTestFixture {};

TEST_F(PoiCliContextTest, AShrineTakesItsPositionOwnerAndFlags) {
    const struct {
        uint32_t dataId;
        uint32_t teamId;
        // Bit 0 is flag A and bit 1 is flag B: 3 sets both, 1 only A, 2 only B, and 0xFC leaves
        // both clear.
        uint8_t flags;
        bool available;
        uint32_t flagA, flagB;
        const char* owner;
    } cases[] = {
        {POI_TEST_GATE, POI_TEST_TEAM_RED, 3, true, 1, 1, "red"},
        {POI_TEST_WELL, 0, 1, false, 1, 0, "none"},
        {POI_TEST_PEAK, POI_TEST_TEAM_BLUE, 2, false, 0, 1, "blue"},
        {POI_TEST_CAVE, 99, 0xFC, false, 0, 0, "none"},  // a team content lacks; the higher bits mean nothing
    };
    // The shrines pile up from case to case, and the walk after the loop expects all four.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataId);
        EXPECT_TRUE(PoiTestSend(PoiTestAddShrine(c.dataId, {1.0f, 2.0f, 3.0f}, c.teamId, c.flags)));
        EXPECT_EQ(m_listener.Take(), Lines{"added " + std::to_string(c.dataId)});
        IPointOfInterest* pointOfInterest = Context()->FindPointOfInterest(c.dataId);
        // Fatal on failure, because the lines below dereference the pointer.
        ASSERT_NE(pointOfInterest, nullptr);
        EXPECT_EQ(pointOfInterest->GetDef(), Def(c.dataId));
        Vec3 position;
        pointOfInterest->GetPosition(&position);
        EXPECT_EQ(position.x, 1.0f);
        EXPECT_EQ(position.z, 3.0f);
        const IPointOfInterestResurrectionShrine* shrine = pointOfInterest->GetResurrectionShrine();
        EXPECT_EQ(shrine->IsAvailable(), c.available);
        EXPECT_EQ(shrine->GetFlagA(), c.flagA);
        EXPECT_EQ(shrine->GetFlagB(), c.flagB);
        EXPECT_EQ(PoiTestTeamName(shrine->GetOwnerTeam()), c.owner);
    }
    // The table walks in data id order.
    uint32_t cursor = 0;
    std::vector<uint32_t> walked;
    while (IPointOfInterest* pointOfInterest = Context()->GetNextPointOfInterest(&cursor))
        walked.push_back(PoiTestId(pointOfInterest));
    EXPECT_EQ(walked, (std::vector<uint32_t>{POI_TEST_GATE, POI_TEST_WELL, POI_TEST_PEAK, POI_TEST_CAVE}));
}

TEST_F(PoiCliContextTest, AnAddForAnUnknownIdIsDroppedAndOneOfAnotherTypeOrTwiceIsAsserted) {
    // Must exist before the first send, since the texts checked below are raised while the
    // messages are handled.
    CAssertCatcher catcher;
    EXPECT_TRUE(PoiTestSend(PoiTestAddShrine(77, {}, 0, 3)));
    EXPECT_TRUE(catcher.Saw("pointOfInterestDef != NULL"));
    EXPECT_EQ(Context()->GetShrineCount(), 0u);
    EXPECT_EQ(m_listener.Take(), Lines{});

    // The tower has a definition but is no resurrection shrine. That is asserted only; the shrine
    // is stored and announced all the same.
    EXPECT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_TOWER, {}, 0, 3)));
    EXPECT_TRUE(catcher.Saw("pointOfInterestDef->GetType() == Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE"));
    EXPECT_NE(Context()->FindPointOfInterest(POI_TEST_TOWER), nullptr);

    EXPECT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {1.0f, 0.0f, 0.0f}, 0, 3)));
    // The second add for the same id asserts, yet it replaces the stored shrine and is announced
    // like a first one.
    EXPECT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {5.0f, 0.0f, 0.0f}, 0, 1)));
    EXPECT_TRUE(catcher.Saw("!m_pointsOfInterest.Contains(pointOfInterestDef->GetDataId())"));
    // Covers all three adds since the last Take: the tower under id 9, then the gate under id 3
    // twice.
    EXPECT_EQ(m_listener.Take(), (Lines{"added 9", "added 3", "added 3"}));
    // The tower and one gate; the repeated add made no second entry.
    EXPECT_EQ(Context()->GetShrineCount(), 2u);
    Vec3 position;
    Context()->FindPointOfInterest(POI_TEST_GATE)->GetPosition(&position);
    EXPECT_EQ(position.x, 5.0f) << "the second replaces the first";

    EXPECT_EQ(Context()->FindPointOfInterest(0), nullptr);
    EXPECT_TRUE(catcher.Saw("pointOfInterestId"));
}

TEST_F(PoiCliContextTest, FlagAChangesOnlyWhenItDiffers) {
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {}, 0, 0)));
    // Discards the notice of the add, so that the first case starts with an empty record.
    m_listener.Take();
    // Each row starts from the flag the row before left: 0 to 0 is silent, 0 to 1 is told, 7
    // counts as 1 and is silent, and 1 to 0 is told again.
    const struct {
        uint8_t flag;
        uint32_t flagA;
        Lines lines;
    } cases[] = {
        {0, 0, {}},
        {1, 1, {"state 3"}},
        {7, 1, {}},  // any byte but 0 is set, and it is set already
        {0, 0, {"state 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.flag));
        EXPECT_TRUE(PoiTestSend(PoiTestShrineState(POI_TEST_GATE, c.flag)));
        EXPECT_EQ(m_listener.Take(), c.lines);
        EXPECT_EQ(Context()->FindPointOfInterest(POI_TEST_GATE)->GetResurrectionShrine()->GetFlagA(), c.flagA);
    }
    CAssertCatcher catcher;
    // The well has a definition but no shrine was added for it, while 77 has no definition at all.
    // The two fail at different checks, and neither reaches the listeners.
    EXPECT_TRUE(PoiTestSend(PoiTestShrineState(POI_TEST_WELL, 1)));
    EXPECT_TRUE(catcher.Saw("pointOfInterest != NULL"));
    EXPECT_TRUE(PoiTestSend(PoiTestShrineState(77, 1)));
    EXPECT_TRUE(catcher.Saw("pointOfInterestDef != NULL"));
    EXPECT_EQ(m_listener.Take(), Lines{});
}

TEST_F(PoiCliContextTest, AnOwnerChangeOrAForcedOneSetsFlagBAndTellsThePreviousOwner) {
    // Flags 1 leaves flag B clear, so the first case can show that an ignored message does not set
    // it.
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {}, POI_TEST_TEAM_RED, 1)));
    m_listener.Take();
    // The owner carries over from row to row: red, red, red, blue, none, none. In the last row
    // team 99 resolves to no owner, which equals the current one, so the unforced message is
    // dropped whole and flag B stays 1 although 0 was sent.
    const struct {
        const char* name;
        uint32_t teamId;
        uint8_t flagB, force;
        Lines lines;
        uint32_t expectedFlagB;
    } cases[] = {
        {"the same owner, not forced: nothing, flag B included", POI_TEST_TEAM_RED, 1, 0, {}, 0},
        {"the same owner, forced", POI_TEST_TEAM_RED, 1, 1, {"owner 3 red>red"}, 1},
        {"another owner", POI_TEST_TEAM_BLUE, 0, 0, {"owner 3 red>blue"}, 0},
        {"no owner", 0, 1, 0, {"owner 3 blue>none"}, 1},
        {"a team content lacks is no owner", 99, 0, 0, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PoiTestSend(PoiTestShrineOwner(POI_TEST_GATE, c.teamId, c.flagB, c.force)));
        EXPECT_EQ(m_listener.Take(), c.lines);
        EXPECT_EQ(Context()->FindPointOfInterest(POI_TEST_GATE)->GetResurrectionShrine()->GetFlagB(), c.expectedFlagB);
    }
    // Holds because the last case left flag B of the gate set.
    EXPECT_TRUE(Context()->IsAnyShrineFlagBSet());
    CAssertCatcher catcher;
    // Even a forced change does not create a shrine that was never added.
    EXPECT_TRUE(PoiTestSend(PoiTestShrineOwner(POI_TEST_WELL, POI_TEST_TEAM_RED, 1, 1)));
    EXPECT_TRUE(catcher.Saw("pointOfInterest != NULL"));
    EXPECT_EQ(m_listener.Take(), Lines{});
}

TEST_F(PoiCliContextTest, TheRevealBitsAreSizedForContentAndGrowOneByOne) {
    // Before the account's bits, one reveal grows the array.
    EXPECT_FALSE(Context()->IsRevealed(POI_TEST_CAVE));
    EXPECT_TRUE(PoiTestSend(PoiTestReveal(POI_TEST_CAVE, 2)));
    // The second number is the byte of the message, handed on unchanged.
    EXPECT_EQ(m_listener.Take(), Lines{"revealed 20 2"});
    EXPECT_TRUE(Context()->IsRevealed(POI_TEST_CAVE));
    EXPECT_TRUE(Context()->IsPointOfInterestRevealed(Def(POI_TEST_CAVE)));

    // The largest data id is 20: one word, replaced whole.
    const uint32_t gateAndTower = (1u << POI_TEST_GATE) | (1u << POI_TEST_TOWER);
    // Bits 3 and 9 are set, and the cave's bit from the single reveal above is lost, because the
    // message replaces the array instead of adding to it.
    EXPECT_TRUE(PoiTestSend(PoiTestRevealBits({gateAndTower})));
    EXPECT_EQ(m_listener.Take(), Lines{"reveal bits"});
    // Bit 31 lies inside the single word but above the largest id; 32 and 0xFFFFFFFF lie past the
    // word and must read as clear.
    const struct {
        uint32_t bit;
        bool revealed;
    } cases[] = {
        {POI_TEST_GATE, true}, {POI_TEST_TOWER, true}, {POI_TEST_CAVE, false}, {POI_TEST_WELL, false},
        {31, false},           {32, false},            {0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bit);
        EXPECT_EQ(Context()->IsRevealed(c.bit), c.revealed);
    }
    // Ids up to 20 need 21 bits, which round up to one word.
    EXPECT_EQ(Context()->GetRevealBits().WordCount(), 1u);

    // A count that does not fit is asserted; the words that fit are kept.
    CAssertCatcher catcher;
    // Three words arrive where one fits. The second is all ones, so bit 32 would read as set if it
    // had been kept.
    EXPECT_TRUE(PoiTestSend(PoiTestRevealBits({1u << POI_TEST_WELL, 0xFFFFFFFFu, 7})));
    EXPECT_TRUE(catcher.Saw("(pointsOfInterestCount * sizeof(dword) == m_revealBits.Bytes())"));
    EXPECT_TRUE(Context()->IsRevealed(POI_TEST_WELL));
    EXPECT_FALSE(Context()->IsRevealed(POI_TEST_GATE));
    EXPECT_FALSE(Context()->IsRevealed(32));
    // An empty message still replaces everything: the array keeps its one word, now zero.
    EXPECT_TRUE(PoiTestSend(PoiTestRevealBits({})));
    EXPECT_FALSE(Context()->IsRevealed(POI_TEST_WELL));
    EXPECT_EQ(Context()->GetRevealBits().WordCount(), 1u);

    // No definition has id 77, so the reveal is dropped and the array does not grow for it.
    EXPECT_TRUE(PoiTestSend(PoiTestReveal(77, 1)));
    EXPECT_TRUE(catcher.Saw("pointOfInterestDef"));
    EXPECT_FALSE(Context()->IsRevealed(77));
    EXPECT_FALSE(Context()->IsPointOfInterestRevealed(nullptr));
    EXPECT_TRUE(catcher.Saw("pointOfInterest != NULL"));
}

TEST_F(PoiCliContextTest, TheCountsTakeTheMapsThatTrackProgress) {
    // Reveals three of the four shrines and leaves the peak hidden, so the count over every map
    // falls one short.
    ASSERT_TRUE(PoiTestSend(PoiTestReveal(POI_TEST_GATE, 0)));
    ASSERT_TRUE(PoiTestSend(PoiTestReveal(POI_TEST_WELL, 0)));
    ASSERT_TRUE(PoiTestSend(PoiTestReveal(POI_TEST_CAVE, 0)));
    const struct {
        const char* name;
        uint32_t type;
        uint32_t mapId;  // 0: any map
        uint32_t revealed, total;
        bool all;
    } cases[] = {
        // Gate, Well and Peak; Cave's map does not count.
        {"shrines of every map", Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, 0, 2, 3, false},
        {"shrines of the harbour", Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, POI_TEST_MAP_HARBOUR, 2, 2,
         true},
        {"landmarks of the harbour", Content::POINT_OF_INTEREST_TYPE_LANDMARK, POI_TEST_MAP_HARBOUR, 0, 1, false},
        {"shrines of a map that does not count", Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE,
         POI_TEST_MAP_OTHER, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 99 proves that both counts are written even where the answer is 0.
        uint32_t revealed = 99, total = 99;
        EXPECT_EQ(Context()->CountPointsOfInterest(c.type, c.mapId ? Map(c.mapId) : nullptr, &revealed, &total),
                  c.all);
        EXPECT_EQ(revealed, c.revealed);
        EXPECT_EQ(total, c.total);
        // The result must not depend on whether the caller asks for the counts.
        EXPECT_EQ(Context()->CountPointsOfInterest(c.type, c.mapId ? Map(c.mapId) : nullptr, nullptr, nullptr), c.all);
    }
    CAssertCatcher catcher;
    uint32_t revealed = 99, total = 99;
    // Nothing is counted for a type out of range, and 0 of 0 counts as all revealed, hence true.
    // The same holds for the map in the last case above.
    EXPECT_TRUE(Context()->CountPointsOfInterest(Content::POINT_OF_INTEREST_TYPES, nullptr, &revealed, &total));
    EXPECT_TRUE(catcher.Saw("type < Content::POINT_OF_INTEREST_TYPES"));
    EXPECT_EQ(revealed, 0u);
    EXPECT_EQ(total, 0u);
}

TEST_F(PoiCliContextTest, TheNearestAvailableShrineIsRevealedOnTheCurrentMapAndTheFirstOnATie) {
    // One word of ones reveals each id up to 31, which covers the largest one, 20.
    ASSERT_TRUE(PoiTestSend(PoiTestRevealBits({~0u})));
    // Flags 2 sets only flag B, which is enough for the search even though flag A is clear.
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {10.0f, 0.0f, 0.0f}, 0, 2)));
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_WELL, {0.0f, -10.0f, 0.0f}, 0, 2)));
    // At 1 unit from the origin it would win the first case if the map were not compared.
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_PEAK, {1.0f, 0.0f, 0.0f}, 0, 2)));  // another map
    // In squared distances, the first row gives 100 for both shrines, the second 136 against 16,
    // the third 4 against 164, and the last 66 for both.
    const struct {
        const char* name;
        Vec3 position;
        uint32_t nearest;
    } cases[] = {
        {"equal distances: the first in table order", {0.0f, 0.0f, 0.0f}, POI_TEST_GATE},
        {"nearer the second", {0.0f, -6.0f, 0.0f}, POI_TEST_WELL},
        {"nearer the first", {8.0f, 0.0f, 0.0f}, POI_TEST_GATE},
        {"a tie off the axes", {5.0f, -5.0f, 4.0f}, POI_TEST_GATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_poiTestWorld.position = c.position;
        IPointOfInterest* nearest = Context()->FindNearestAvailableShrine();
        ASSERT_NE(nearest, nullptr);
        EXPECT_EQ(PoiTestId(nearest), c.nearest);
    }
    // Flag B clear, or not revealed: not available.
    s_poiTestWorld.position = Vec3{0.0f, 0.0f, 0.0f};
    // The gate had no owner, so naming red is a real change and flag B is cleared without forcing
    // it.
    ASSERT_TRUE(PoiTestSend(PoiTestShrineOwner(POI_TEST_GATE, POI_TEST_TEAM_RED, 0, 0)));
    EXPECT_EQ(PoiTestId(Context()->FindNearestAvailableShrine()), uint32_t(POI_TEST_WELL));
    // Now each shrine fails on a different condition: the gate is revealed but has flag B clear,
    // and the well has flag B set but is no longer revealed.
    ASSERT_TRUE(PoiTestSend(PoiTestRevealBits({1u << POI_TEST_GATE})));
    EXPECT_EQ(Context()->FindNearestAvailableShrine(), nullptr);
    // No controlled character.
    ASSERT_TRUE(PoiTestSend(PoiTestRevealBits({~0u})));
    // An empty position stands for having no controlled character.
    s_poiTestWorld.position.reset();
    EXPECT_EQ(Context()->FindNearestAvailableShrine(), nullptr);
}

TEST_F(PoiCliContextTest, TravelToTheNearestShrineNeverCostsMoreThanThePlayerHas) {
    ASSERT_TRUE(PoiTestSend(PoiTestRevealBits({~0u})));
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {10.0f, 0.0f, 0.0f}, 0, 3)));
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_WELL, {90.0f, 0.0f, 0.0f}, 0, 3)));
    s_poiTestWorld.travelCost = 300;
    // The price is 300 throughout. Purses of 5 and 10 cap it at 15, whereas 100 and 200 meet it
    // exactly and are not capped. Without an inventory the full price is shown, whatever the
    // account holds.
    const struct {
        const char* name;
        uint32_t dataId;
        PoiPurse purse;
        uint32_t shown;
    } cases[] = {
        {"the nearest, more than both purses", POI_TEST_GATE, {1, true, 5, 10}, 15},
        {"another shrine", POI_TEST_WELL, {1, true, 5, 10}, 300},
        {"enough in the inventory", POI_TEST_GATE, {1, true, 300, 0}, 300},
        {"enough with the account", POI_TEST_GATE, {1, true, 100, 200}, 300},
        {"no inventory", POI_TEST_GATE, {1, false, 0, 10}, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_poiTestWorld.purse = c.purse;
        EXPECT_EQ(Context()->GetTravelCost(c.dataId, false), c.shown);
    }
    // The two purses together pass the 32-bit range: they pay.
    s_poiTestWorld.travelCost = 0xFFFFFFFFu;
    // The sum is 0x100000010. Added in 32 bits it would wrap to 0x10, and the price would be
    // capped at 16.
    s_poiTestWorld.purse = PoiPurse{1, true, 0xFFFFFFF0u, 0x20};
    EXPECT_EQ(Context()->GetTravelCost(POI_TEST_GATE, true), 0xFFFFFFFFu);
    // Without a controlled player nothing is priced.
    s_poiTestWorld.purse.reset();
    EXPECT_EQ(Context()->GetTravelCost(POI_TEST_GATE, false), 0u);
}

TEST_F(PoiCliContextTest, TheGamesSiteWithoutACharacterFindsAndPricesNothing) {
    ASSERT_TRUE(PoiTestSend(PoiTestRevealBits({~0u})));
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {}, 0, 3)));
    // Puts the game's own functions back, which find no controlled player in this test.
    PoiCliSiteSet(nullptr);
    CAssertCatcher catcher;
    EXPECT_EQ(Context()->FindNearestAvailableShrine(), nullptr);
    EXPECT_EQ(Context()->GetTravelCost(POI_TEST_GATE, false), 0u);
    // Comes from the purse lookup; the position lookup fails without asserting.
    EXPECT_TRUE(catcher.Saw("player"));
}

TEST_F(PoiCliContextTest, AClearTellsNobodyAndLeavesEmptyTables) {
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {}, 0, 3)));
    ASSERT_TRUE(PoiTestSend(PoiTestReveal(POI_TEST_GATE, 0)));
    // Drops the notices of the add and the reveal, so the empty record after the clear speaks for
    // the clear alone.
    m_listener.Take();
    EXPECT_TRUE(PoiTestSend(PoiTestClear()));
    EXPECT_EQ(m_listener.Take(), Lines{});
    EXPECT_EQ(Context()->FindPointOfInterest(POI_TEST_GATE), nullptr);
    EXPECT_FALSE(Context()->IsRevealed(POI_TEST_GATE));
    EXPECT_FALSE(Context()->IsAnyShrineFlagBSet());
    uint32_t cursor = 0;
    EXPECT_EQ(Context()->GetNextPointOfInterest(&cursor), nullptr);
    // The listeners stay.
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {}, 0, 3)));
    EXPECT_EQ(m_listener.Take(), Lines{"added 3"});
}

TEST_F(PoiCliContextTest, TheEndOfTheGameConnectionClearsIt) {
    ASSERT_TRUE(PoiTestSend(PoiTestAddShrine(POI_TEST_GATE, {}, 0, 3)));
    ASSERT_TRUE(PoiTestSend(PoiTestReveal(POI_TEST_GATE, 0)));
    // The end of another mission client's connection must leave the shrines and bits alone.
    MissionClientsGet()->OnGameDisconnected(MISSION_OBJECTIVE);
    EXPECT_NE(Context()->FindPointOfInterest(POI_TEST_GATE), nullptr);
    MissionClientsGet()->OnGameDisconnected(MISSION_POINT_OF_INTEREST);
    EXPECT_EQ(Context()->FindPointOfInterest(POI_TEST_GATE), nullptr);
    EXPECT_FALSE(Context()->IsRevealed(POI_TEST_GATE));
}

TEST_F(PoiCliContextTest, AListenerIsKeptOnceAndMayRemoveItselfDuringANotice) {
    CAssertCatcher catcher;
    // The fixture has listed m_listener already, so this second add must be refused.
    Context()->AddNotify(&m_listener);
    EXPECT_TRUE(catcher.Saw("!iter.IsValid()"));
    // Leaves the list from inside its own notice, while the context is still walking that list.
    struct CLeaving final : IPointOfInterestNotify {
        void OnRevealBitsChanged() override {
            ++calls;
            PoiCliContextOwn()->RemoveNotify(this);
        }
        int calls = 0;
    } leaving;
    Context()->AddNotify(&leaving);
    ASSERT_TRUE(PoiTestSend(PoiTestRevealBits({0})));
    // The second message shows that the removal took effect and that the remaining listener is
    // still called.
    ASSERT_TRUE(PoiTestSend(PoiTestRevealBits({0})));
    EXPECT_EQ(leaving.calls, 1);
    // One line for each message also proves that the refused second add did not list it twice.
    EXPECT_EQ(m_listener.Take(), (Lines{"reveal bits", "reveal bits"}));
    // It removed itself during the first notice, so removing it again asserts.
    Context()->RemoveNotify(&leaving);
    EXPECT_TRUE(catcher.Saw("iter.IsValid()"));
}

// Runs without the fixture, so it makes and installs a prop context of its own.
TEST(PoiCliSlotTest, TheThreadsContextLivesInItsSlotAndATestsAnswersInstead) {
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(context);
    // The slot of the new prop context is filled by this first call; the comparisons below must
    // find the same object there.
    IContext* own = PoiCliContextGet();
    EXPECT_EQ(static_cast<void*>(PoiCliContextOwn()), GetContextSafe()->slots[PROP_SLOT_POINT_OF_INTEREST_CLIENT]);
    EXPECT_EQ(own, PoiCliContextOwn());
    CContext other;
    PoiCliContextSet(&other);
    EXPECT_EQ(PoiCliContextGet(), &other);
    // Has to happen before the local context goes out of scope, because only its address was kept.
    PoiCliContextSet(nullptr);
    EXPECT_EQ(PoiCliContextGet(), own);
    // Detaches the prop context from the thread before destroying it, so the thread is not left
    // pointing at a dead one.
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

}  // namespace
}  // namespace PointOfInterestClient
