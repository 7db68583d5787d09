// The program's feeds over a map layout of the test's own: what Start
// builds (labels once per name on every floor that repeats them, map
// labels by the map rule, res shrines whatever the map rule says), the
// subscriptions made once and dropped at Stop, and the point-of-interest
// notices that rebuild shrines and labels.

#include "Game/WorldMapModel/WmmFeeds.h"

#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/MapLayout/Cli/MlCliTestUtil.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmShrine.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace WorldMapModel;

// The text ids tell the labels apart. Region 20 and Harbour 30 stand on both floors, floors 1 and
// 2 have their own ids 10 and 11, and Yard's 31 is on floor 1 alone. The Well carries the name
// text 60, while the Shrine has none, so it is counted as an object and not looked up as a label.
const char* const s_wmmFeedsContent =
    "<MapDef Name='Harbour' DataId='15' Type='Public'/>"
    "<MapDef Name='Yard' DataId='19' Type='Tutorial'/>"
    "<PointOfInterestDef Name='Shrine' DataId='5' Type='ResurrectionShrine' Map='Yard' Floor='1'/>"
    "<PointOfInterestDef Name='Well' DataId='6' Type='Landmark' Map='Harbour'><TextName Id='60'/></PointOfInterestDef>"
    "<MapLayoutDef Name='Layout'><Continent>"
    "<Floor Floor='1'><TextLabel Id='10'/><Region><TextLabel Id='20'/>"
    "<Map Name='Harbour' MapRect='0,0,4800,4800' ContinentRectColor='0,0,200,200'><TextLabel Id='30'/>"
    "<PointOfInterest Name='Well'/></Map>"
    "<Map Name='Yard' MapRect='0,0,4800,4800' ContinentRectColor='200,0,400,200'><TextLabel Id='31'/>"
    "<PointOfInterest Name='Shrine'/></Map>"
    "</Region></Floor>"
    "<Floor Floor='2'><TextLabel Id='11'/><Region><TextLabel Id='20'/>"
    "<Map Name='Harbour' MapRect='0,0,4800,4800' ContinentRectColor='0,0,200,200'><TextLabel Id='30'/></Map>"
    "</Region></Floor>"
    "</Continent></MapLayoutDef>";

// A point-of-interest client whose revealed points the test names.
class CWmmTestPois final : public PointOfInterestClient::IContext {
public:
    void Clear() override {}
    uint32_t GetTravelCost(uint32_t, bool) override { return 0; }
    PointOfInterestClient::IPointOfInterest* FindPointOfInterest(uint32_t) override { return nullptr; }
    PointOfInterestClient::IPointOfInterest* GetNextPointOfInterest(uint32_t*) override { return nullptr; }
    bool CountPointsOfInterest(uint32_t, const Content::IMapDef*, uint32_t*, uint32_t*) override { return false; }
    // Reads the same set as the query by definition below, so one id in `revealed` gives the same
    // answer whichever way the caller asks.
    bool IsRevealed(uint32_t n) override { return revealed.count(n) != 0; }
    bool IsPointOfInterestRevealed(const Content::IPointOfInterestDef* poi) override {
        return poi && revealed.count(poi->GetDataId());
    }
    bool IsAnyShrineFlagBSet() override { return false; }
    // A set keeps a repeated listener once, so a count of 1 says that the listener is in, not how
    // often it was added.
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify* notify) override { notifies.insert(notify); }
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify* notify) override { notifies.erase(notify); }
    PointOfInterestClient::IPointOfInterest* FindNearestAvailableShrine() override { return nullptr; }

    // Data ids of points of interest. Changing the set tells nobody: after Start a test must also
    // send a notice before the model follows.
    std::set<uint32_t> revealed;
    std::set<PointOfInterestClient::IPointOfInterestNotify*> notifies;
};

class WmmFeedsTest : public CTestPropContext {
protected:
    // The order matters: the packs are written before the load reads them, and the fake client is
    // in place before a test calls Start, because that is when the feeds add themselves to it.
    void SetUp() override {
        CTestPropContext::SetUp();
        m_packs.Write(ContentTestCommonSource(s_wmmFeedsContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        PoiCliContextSet(&m_pois);
    }
    // Stop comes first, while the fake client is still set, so the feeds can take their listener
    // out of it. The pointer is then cleared before m_pois is destroyed with the fixture. Some
    // tests have already stopped the model, so a second Stop has to do no harm.
    void TearDown() override {
        WmmContextGetOwn()->Stop();
        PoiCliContextSet(nullptr);
        CTestPropContext::TearDown();
    }
    // Name text id to the floors of its label.
    std::map<uint32_t, std::vector<int32_t>> Labels() {
        std::map<uint32_t, std::vector<int32_t>> labels;
        uint32_t cursor = 0;
        // The cursor starts at 0 and EnumLabels moves it on until it returns null.
        while (IWorldMapLabel* label = WmmContextGetOwn()->EnumLabels(&cursor)) {
            // The interface has no floor list, so the cast relies on each label of the model being
            // a CWorldMapLabel.
            const TFArray<int32_t>& floors = static_cast<CWorldMapLabel*>(label)->GetFloors();
            labels[label->GetNameTextId()] = std::vector<int32_t>(floors.begin(), floors.end());
        }
        return labels;
    }
    uint32_t Count(uint32_t type) { return WmmContextGetOwn()->GetObjects(type).Count(); }

    CContentTestPacks m_packs;
    CWmmTestPois m_pois;
};

TEST_F(WmmFeedsTest, TheProgramsModelHasTheFeeds) { EXPECT_EQ(WmmContextGetOwn()->GetFeeds(), WmmFeedsGet()); }

TEST_F(WmmFeedsTest, LabelsExistOncePerNameOnEveryFloorThatRepeatsThem) {
    // The Well is revealed before Start, so its label 60 is expected in both cases without a
    // notice.
    m_pois.revealed = {6};
    const struct {
        uint32_t current;
        std::map<uint32_t, std::vector<int32_t>> labels;
    } cases[] = {
        // The tutorial map's label only while it is the current map.
        {15, {{10, {1}}, {11, {2}}, {20, {1, 2}}, {30, {1, 2}}, {60, {1}}}},
        {19, {{10, {1}}, {11, {2}}, {20, {1, 2}}, {30, {1, 2}}, {31, {1}}, {60, {1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("current " + std::to_string(c.current));
        // Lives for one pass of the loop and must come before Start, since the map rule looks at
        // the current map while the labels are built.
        CMlTestCurrentMap current(c.current);
        WmmContextGetOwn()->Start();
        EXPECT_EQ(Labels(), c.labels);
        // Empties the model so that the next case builds from nothing; otherwise labels of the
        // first current map could reach the second comparison.
        WmmContextGetOwn()->Stop();
    }
}

TEST_F(WmmFeedsTest, AShrineOnAMapTheRuleHidesIsStillBuiltOnceRevealed) {
    CMlTestCurrentMap current(15);
    WmmContextGetOwn()->Start();
    // With map 15 current the rule hides Yard, yet the shrine is missing here only because nothing
    // is revealed: the same map stays current when it appears below.
    EXPECT_EQ(Count(WORLD_MAP_MODEL_TYPE_RES_SHRINE), 0u);
    EXPECT_EQ(Labels().count(60), 0u);
    m_pois.revealed = {5, 6};
    WmmFeedsGet()->OnRevealBitsChanged();
    ASSERT_EQ(Count(WORLD_MAP_MODEL_TYPE_RES_SHRINE), 1u);
    EXPECT_EQ(WmmContextGetOwn()->GetObjects(WORLD_MAP_MODEL_TYPE_RES_SHRINE)[0]->AsResShrine()->GetPointOfInterestDef()->GetDataId(), 5u);
    EXPECT_EQ(Labels().count(60), 1u);
    // A second notice rebuilds, it does not add.
    WmmFeedsGet()->OnPointOfInterestRevealed(CnContextGet()->GetPointOfInterest(5), 0);
    EXPECT_EQ(Count(WORLD_MAP_MODEL_TYPE_RES_SHRINE), 1u);
    // Taking the Well out again shows that a rebuild also removes: label 60 must go once its point
    // is no longer revealed.
    m_pois.revealed = {5};
    WmmFeedsGet()->OnRevealBitsChanged();
    EXPECT_EQ(Labels().count(60), 0u);
}

TEST_F(WmmFeedsTest, StartSubscribesOnceAndStopDropsEverySubscription) {
    CMlTestCurrentMap current(15);
    WmmContextGetOwn()->Start();
    // The nine bits are compared for equality, so a feed that fails to subscribe and a new bit not
    // listed here both fail the test.
    const uint32_t all = CWmmFeeds::BIT_CHARACTER_REGISTERED | CWmmFeeds::BIT_EVENT_REGISTERED |
                         CWmmFeeds::BIT_GADGET_REGISTERED | CWmmFeeds::BIT_INSTANCE_REGISTERED |
                         CWmmFeeds::BIT_MARKER_REGISTERED | CWmmFeeds::BIT_PORTAL_REGISTERED |
                         CWmmFeeds::BIT_POI_REGISTERED | CWmmFeeds::BIT_PVP_REGISTERED |
                         CWmmFeeds::BIT_SECTOR_REGISTERED;
    EXPECT_EQ(WmmFeedsGet()->GetFlags(), all);
    EXPECT_EQ(m_pois.notifies.count(WmmFeedsGet()), 1u);
    // Start has subscribed already; the repeated call must leave the flags as they were.
    WmmFeedsGet()->Subscribe();
    EXPECT_EQ(WmmFeedsGet()->GetFlags(), all);
    WmmContextGetOwn()->Stop();
    EXPECT_EQ(WmmFeedsGet()->GetFlags(), 0u);
    EXPECT_EQ(m_pois.notifies.count(WmmFeedsGet()), 0u);
    // Stop drops the objects along with the subscriptions, so nothing built from this content
    // stays for the next test.
    EXPECT_EQ(WmmContextGetOwn()->GetObjectCount(), 0u);
}

}  // namespace

namespace {

// Writes no content and sets no point-of-interest client, unlike the fixture above, so the feeds
// meet a world without a layout.
class WmmFeedsNoLayoutTest : public CTestPropContext {};

// A world whose content has no map layout shows nothing of it, and says
// nothing about it.
TEST_F(WmmFeedsNoLayoutTest, StartWithoutAMapLayoutBuildsNoLabelsAndReportsNothing) {
    // Must exist before Start to collect what is reported during the build, the two notices and
    // Stop.
    CAssertCatcher catcher;
    WmmContextGetOwn()->Start();
    EXPECT_EQ(WmmContextGetOwn()->GetObjects(WorldMapModel::WORLD_MAP_MODEL_TYPE_LABEL).Count(), 0u);
    WmmFeedsGet()->OnRevealBitsChanged();
    WmmFeedsGet()->OnSectorRevealReset();
    WmmContextGetOwn()->Stop();
    // Comparing the whole list, not its size, makes a failure print the reported texts.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{});
}

}  // namespace
