// The completion query over a content set of the test's own: the player's
// task manager counts the map's listed tasks, a point-of-interest context
// of the test's own answers per kind and map, and the sums add the four.

#include "Game/Ui/Widgets/MapCompletion/MapCompletionCount.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliGuildRecord.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Hills (20) lists three tasks and Town (22) none, so the two maps separate a real count from an
// empty one. Barn's id is above 31, which puts its state bit in a second 32-bit word.
const char* const s_completionTestContent =
    "<TaskSubRegionCommonDef Name='Well' DataId='3' Level='5'/>"
    "<TaskSubRegionCommonDef Name='Mill' DataId='4' Level='6'/>"
    "<TaskSubRegionCommonDef Name='Barn' DataId='40' Level='7'/>"
    "<MapDef Name='Hills' DataId='20' Type='Public' Flags='TrackProgress'/>"
    "<MapDef Name='Town' DataId='22' Type='Public'/>"
    "<MapLayoutDef Name='Layout'><Continent><Floor><Region>"
    "<Map Name='Hills'><PacingTask CommonSubRegionDef='Well'/><PacingTask CommonSubRegionDef='Mill'/>"
    "<PacingTask CommonSubRegionDef='Barn'/></Map>"
    "<Map Name='Town'/>"
    "</Region></Floor></Continent></MapLayoutDef>";

// Answers the counts of its table by kind and map id (0: no map) and
// writes down what it was asked.
class CCompletionTestPoi final : public PointOfInterestClient::IContext {
public:
    void Clear() override {}
    uint32_t GetTravelCost(uint32_t, bool) override { return 0; }
    PointOfInterestClient::IPointOfInterest* FindPointOfInterest(uint32_t) override { return nullptr; }
    PointOfInterestClient::IPointOfInterest* GetNextPointOfInterest(uint32_t*) override { return nullptr; }
    // Stands in for the real count: the answer depends only on the kind and the map id, and each
    // call is appended to asked so that a test can check both which questions came and in what
    // order.
    bool CountPointsOfInterest(uint32_t type, const Content::IMapDef* map, uint32_t* revealed,
                               uint32_t* total) override {
        const uint32_t mapId = map ? map->GetDataId() : 0;
        asked.push_back({type, mapId});
        // Indexing the map inserts a zeroed pair for an unknown key, so Town, which has no entry,
        // answers 0 of 0.
        const MapCompletionPair pair = counts[{type, mapId}];
        *revealed = pair.done;
        *total = pair.total;
        // True when everything is revealed, which includes 0 of 0.
        return pair.done == pair.total;
    }
    bool IsRevealed(uint32_t) override { return false; }
    bool IsPointOfInterestRevealed(const Content::IPointOfInterestDef*) override { return false; }
    bool IsAnyShrineFlagBSet() override { return false; }
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    PointOfInterestClient::IPointOfInterest* FindNearestAvailableShrine() override { return nullptr; }

    // Keyed by kind, then map id.
    std::map<std::pair<uint32_t, uint32_t>, MapCompletionPair> counts;
    std::vector<std::pair<uint32_t, uint32_t>> asked;
};

class MapCompletionCountTest : public ::testing::Test {
protected:
    // The packs have to be written before the content is loaded from them. Each pair set here has
    // its own numbers, so a count stored in the wrong place of the record shows up in the
    // comparison.
    void SetUp() override {
        m_packs.Write(ContentTestCommonSource(s_completionTestContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        PoiCliContextSet(&m_poi);
        m_poi.counts[{Content::POINT_OF_INTEREST_TYPE_LANDMARK, 20}] = {2, 5};
        m_poi.counts[{Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, 20}] = {1, 3};
        m_poi.counts[{Content::POINT_OF_INTEREST_TYPE_LANDMARK, 0}] = {7, 9};
        m_poi.counts[{Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, 0}] = {4, 4};
    }
    // The controlled player is cleared before the players are destroyed, so that the context is
    // not left pointing at a destroyed one. The point-of-interest context is reset because m_poi
    // ends with the fixture.
    void TearDown() override {
        CharClientContext()->SetControlledPlayer(nullptr);
        CharClientContext()->DestroyAll();
        PoiCliContextSet(nullptr);
    }
    // The controlled player, with tasks 3 and 40 (of Well, Mill, Barn) done.
    void Player() {
        CharClient::CContext* characters = CharClientContext();
        CharClient::CPlayer* player = characters->CreatePlayer(4, u"Alda", CharClient::PlayerGuid{}.bytes);
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_NE(player, nullptr);
        // One bit per task id, 32 to a word: 0x8 is bit 3 of word 0, task 3; 0x100 is bit 8 of
        // word 1, task 32 + 8 = 40. Mill's bit 4 stays clear, hence 2 of 3 tasks on Hills.
        const uint32_t words[] = {0x8, 0x100};
        player->GetTaskMgr()->SetTaskState(0, 0, words, 2);
        characters->SetControlledPlayer(player);
    }
    static const Content::IMapDef* Map(uint32_t id) { return CnContextGet()->GetMap(id); }
    // Lays the record out as ten numbers, done before total for each pair, so that one vector
    // comparison covers the whole record and a failure prints all of it.
    static std::vector<uint32_t> Flat(const MapCompletionCounts& counts) {
        std::vector<uint32_t> flat;
        for (const MapCompletionPair& pair : counts.pairs) {
            flat.push_back(pair.done);
            flat.push_back(pair.total);
        }
        return flat;
    }

    // Members are built in this order and destroyed in reverse, so the thread context exists
    // before the packs and outlasts them.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CCompletionTestPoi m_poi;
};

// Pairs in record order: landmarks, skill challenges, tasks, shrines, sums.
TEST_F(MapCompletionCountTest, ThePairsComeFromTheirContextsInRecordOrder) {
    Player();
    // The last two numbers of each row are the sums: for Hills 2 + 0 + 2 + 1 = 5 done and 5 + 0 +
    // 3 + 3 = 11 total. Map id 0 stands for a null map.
    const struct {
        const char* name;
        uint32_t mapId;
        std::vector<uint32_t> counts;
    } cases[] = {
        {"Hills: 2 of 5 landmarks, 2 of 3 tasks, 1 of 3 shrines", 20, {2, 5, 0, 0, 2, 3, 1, 3, 5, 11}},
        {"Town: nothing listed, nothing counted", 22, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no map: the contexts' own region", 0, {7, 9, 0, 0, 0, 0, 4, 4, 11, 13}},
    };
    for (const auto& c : cases) {
        // Left uninitialised on purpose of the check: the zeros expected for Town can only come
        // from the query writing every pair.
        MapCompletionCounts counts;
        // The cases share one fixture, so the questions of the previous case have to go first.
        m_poi.asked.clear();
        UiMapCompletionGet(&counts, c.mapId ? Map(c.mapId) : nullptr);
        EXPECT_EQ(Flat(counts), c.counts) << c.name;
        // Exactly one question per kind, landmarks before shrines, each with the map that was
        // given.
        const std::vector<std::pair<uint32_t, uint32_t>> asked = {
            {Content::POINT_OF_INTEREST_TYPE_LANDMARK, c.mapId},
            {Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, c.mapId}};
        EXPECT_EQ(m_poi.asked, asked) << c.name;
    }
}

TEST_F(MapCompletionCountTest, WithoutAPlayerEveryPairIsZero) {
    MapCompletionCounts counts;
    // A sum that is not 0 beforehand shows that the query clears the record even when it has
    // nothing to count.
    counts.pairs[MAP_COMPLETION_SUM] = {1, 1};
    UiMapCompletionGet(&counts, Map(20));
    EXPECT_EQ(Flat(counts), std::vector<uint32_t>(2 * MAP_COMPLETION_PAIRS, 0));
    // The query returns before it reaches the point-of-interest context.
    EXPECT_TRUE(m_poi.asked.empty());
}

TEST_F(MapCompletionCountTest, ANullRecordIsReported) {
    Player();
    // Collects the assertion's text, so the test can go on past the report and see that the null
    // record is not written to.
    CAssertCatcher asserts;
    UiMapCompletionGet(nullptr, Map(20));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"completion"});
}

MapCompletionCounts s_completionTestSet;
void CompletionTestQuery(MapCompletionCounts* out, const Content::IMapDef*) {
    *out = s_completionTestSet;
}

TEST_F(MapCompletionCountTest, TheWidgetsAskTheQueryATestSets) {
    Player();
    // The total of 8 differs from the 3 tasks that Hills really lists, so the total alone tells
    // which query answered.
    s_completionTestSet.pairs[MAP_COMPLETION_TASKS] = {6, 8};
    UiMapCompletionSetQuery(CompletionTestQuery);
    MapCompletionCounts counts;
    UiMapCompletionQuery(&counts, Map(20));
    EXPECT_EQ(counts.pairs[MAP_COMPLETION_TASKS].total, 8u);
    // The query pointer outlives the fixture, so this also keeps the test's query from reaching
    // later tests.
    UiMapCompletionSetQuery(nullptr);
    UiMapCompletionQuery(&counts, Map(20));
    EXPECT_EQ(counts.pairs[MAP_COMPLETION_TASKS].total, 3u) << "null restores the query";
}

}  // namespace
