#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/MapLayout/Cli/MlCliTestUtil.h"
#include "Game/Marker/Cli/MkrCliContextTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace MarkerClient {
namespace {

using Lines = std::vector<std::string>;

// Harbour (15, public) and Hills (16, public) on the first continent's
// floor, with the tutorial Meadow (18) and the instance Grotto (17); map
// and continent rectangles as the map layout's tests have them. Sectors
// Quay and Pier lie on Harbour, Ridge and Slope on Hills.
const char* const s_mkrMapContent =
    "<MapDef Name='Harbour' DataId='15' Type='Public' WorldMapFloorDefault='2'/>"
    "<MapDef Name='Hills' DataId='16' Type='Public'/>"
    "<MapDef Name='Grotto' DataId='17' Type='Instance'/>"
    "<MapDef Name='Meadow' DataId='18' Type='Tutorial'/>"
    "<SectorDef Name='Quay' DataId='3' Map='Harbour'/>"
    "<SectorDef Name='Ridge' DataId='4' Map='Hills'/>"
    "<SectorDef Name='Pier' DataId='5' Map='Harbour'/>"
    "<SectorDef Name='Slope' DataId='6' Map='Hills'/>"
    "<SectorDef Name='Cavern' DataId='7' Map='Grotto'/>"
    "<SectorDef Name='Lawn' DataId='8' Map='Meadow'/>"
    "<TaskSubRegionCommonDef Name='Farming' DataId='6'/>"
    "<TaskSubRegionCommonDef Name='Fishing' DataId='7'/>"
    "<TaskSubRegionCommonDef Name='Mining' DataId='8'/>"
    "<MapLayoutDef Name='Layout'><Continent><Floor Floor='1'><Region>"
    "<Map Name='Harbour' MapRect='-1000,-2000,1000,2000' ContinentRectColor='100,200,300,600'>"
    "<PacingTask CommonSubRegionDef='Farming' WorldPosition='0,0,0'/>"
    "<SkillChallenge ProgressBitMaskBit='Climb' Sector='Quay' WorldPosition='-1000,2000,0'/>"
    "<SkillChallenge ProgressBitMaskBit='Swim' Sector='Pier' WorldPosition='0,0,0'/>"
    "<SkillChallenge Sector='Pier' WorldPosition='0,0,0'/>"
    "<SkillChallenge ProgressBitMaskBit='Unknown' Sector='Pier' WorldPosition='0,0,0'/>"
    "</Map>"
    "<Map Name='Hills' MapRect='0,0,4800,4800' ContinentRectColor='1000,1000,1200,1200'>"
    "<PacingTask CommonSubRegionDef='Farming' WorldPosition='2400,2400,0'/>"
    "<PacingTask CommonSubRegionDef='Fishing' WorldPosition='0,4800,0'/>"
    "<PacingTask CommonSubRegionDef='Mining' WorldPosition='0,0,0'/>"
    "<SkillChallenge ProgressBitMaskBit='Climb' Sector='Slope' WorldPosition='0,0,0'/>"
    "<SkillChallenge ProgressBitMaskBit='Run' Sector='Slope' WorldPosition='2400,2400,0'/>"
    "<SkillChallenge ProgressBitMaskBit='Jump' Sector='Ridge' WorldPosition='0,0,0'/>"
    "</Map>"
    "<Map Name='Grotto' MapRect='0,0,100,100' ContinentRectColor='0,0,10,10'>"
    "<PacingTask CommonSubRegionDef='Fishing' WorldPosition='0,0,0'/>"
    "<SkillChallenge ProgressBitMaskBit='Dive' Sector='Cavern' WorldPosition='50,50,0'/>"
    "</Map>"
    "<Map Name='Meadow' MapRect='0,0,100,100' ContinentRectColor='20,20,30,30'>"
    "<SkillChallenge ProgressBitMaskBit='Crawl' Sector='Lawn' WorldPosition='50,50,0'/>"
    "</Map>"
    "</Region></Floor></Continent></MapLayoutDef>";

const char* const s_mkrMapMarkers =
    "<MarkerDef Name='Marker Skill Challenge'/>"
    "<MarkerDef Name='Marker Skill Challenge Complete'/>"
    "<MarkerDef Name='Marker Sub Region Unchecked No Sticky'/>"
    "<MarkerDef Name='Marker Sub Region Checked'/>";

// A skill manager that knows the challenges' indices the test gives it and
// reports those it marks completed; it tells its listeners of a completion.
class CMkrTestSkillMgr final : public CharClient::ISkillMgr {
public:
    bool GetNextUnlockableSkill(uint32_t, const Content::IUnlockableSkill**, const Content::ISkillPaletteDef**,
                                uint32_t*) override {
        return false;
    }
    bool CanPurchaseSkill(const Content::ISkillDef*) override { return false; }
    bool IsSkillLocked(const Content::ISkillDef*) override { return true; }
    uint32_t GetSkillPaletteType(const Content::ISkillDef*, uint32_t*) override { return 0; }
    uint32_t GetSkillPaletteType(const Content::ISkillDef*) override { return 0; }
    uint32_t GetSkillPoints() override { return 0; }
    uint32_t GetTotalSkillPoints() override { return 0; }
    uint32_t GetSkillChallengeBit(const char16_t* name) override {
        const auto found = indices.find(name);
        return found == indices.end() ? CharClient::SKILL_CHALLENGE_BIT_NONE : found->second;
    }
    float GetSkillUnlockProgress(const Content::ISkillDef*, uint32_t) override { return 0; }
    const Content::ISkillPaletteDef* GetStandardSlotPalette(uint32_t) override { return nullptr; }
    bool IsSkillChallengeCompleteByName(const char16_t* name) override {
        return IsSkillChallengeComplete(GetSkillChallengeBit(name));
    }
    bool IsSkillChallengeComplete(uint32_t bitIndex) override { return completed.count(bitIndex) != 0; }
    bool CountSkillChallenges(const Content::IMapDef*, uint32_t*, uint32_t*) override { return false; }
    bool IsSkillUnlocked(const Content::ISkillDef*) override { return false; }
    void PurchaseSkill(const Content::ISkillDef*) override {}
    void SetSkillbarSlotSkill(const Content::ISkillDef*, uint32_t) override {}
    void AddNotify(CharClient::ISkillMgrNotify* notify) override { listeners.insert(notify); }
    void RemoveNotify(CharClient::ISkillMgrNotify* notify) override { listeners.erase(notify); }

    void Complete(uint32_t bitIndex) {
        completed.insert(bitIndex);
        for (CharClient::ISkillMgrNotify* notify : std::set(listeners))
            notify->OnSkillChallengeCompleted(bitIndex, nullptr);
    }

    std::map<std::u16string, uint32_t> indices;
    std::set<uint32_t> completed;
    std::set<CharClient::ISkillMgrNotify*> listeners;
};

// The map layout's content and a controlled player whose task manager
// knows Farming (done) and Fishing, on Harbour unless a test moves; the
// context follows the test's skill manager, which knows Climb (3, done),
// Swim (4), Run (5), Jump (7) and Dive (6), Crawl (8).
class MkrCliContextMapTest : public CMkrCliTest {
protected:
    ContentPackSource Source() override { return MkrTestContentSource(s_mkrMapContent, s_mkrMapMarkers); }
    void SetUp() override {
        CMkrCliTest::SetUp();
        m_areas.areas = {{1, -10, -10, 10, 10, 4, 0}};
        m_map = std::make_unique<CMlTestMap>(&m_areas);
        m_current = std::make_unique<CMlTestCurrentMap>(15);
        m_player = std::make_unique<ChCliTest::CChCliTestControlledPlayer>(30);
        const uint32_t known = 1u << 6 | 1u << 7, done = 1u << 6;
        CharClient::CTaskMgr* tasks = CharClientContext()->GetControlledPlayer()->GetTaskMgr();
        tasks->SetKnownBits(&known, 1);
        tasks->SetTaskState(0, 1, &done, 1);
        m_skills.indices = {{u"Climb", 3}, {u"Swim", 4}, {u"Run", 5}, {u"Dive", 6}, {u"Jump", 7}, {u"Crawl", 8}};
        m_skills.completed = {3};
        m_context->FollowSkillMgr(&m_skills);
    }
    void TearDown() override {
        if (m_context) {
            m_context->FollowSkillMgr(nullptr);
            m_context->Disconnect();
        }
        m_player.reset();
        m_current.reset();
        m_map.reset();
        CMkrCliTest::TearDown();
    }
    void MoveTo(uint32_t mapId) {
        m_current.reset();
        m_current = std::make_unique<CMlTestCurrentMap>(mapId);
    }
    const Content::ISectorDef* Sector(uint32_t id) { return CnContextGet()->GetSector(id); }
    // "c13:4" (client type and skill-challenge index or sub-region id),
    // sorted: client position markers keep no order of their own.
    Lines Made() {
        Lines labels;
        uint32_t iterator = 0;
        while (IMarker* marker = m_context->EnumMarkers(&iterator)) {
            const uint32_t id = marker->IsSubRegionMarker() ? marker->GetSubRegionId()
                                                            : static_cast<CMarker*>(marker)->GetContentId();
            labels.push_back(MkrTestLabel(marker) + ":" + std::to_string(id));
        }
        std::sort(labels.begin(), labels.end());
        return labels;
    }
    // The client position or sub-region marker of the label.
    IMarker* Find(const std::string& label) {
        uint32_t iterator = 0;
        while (IMarker* marker = m_context->EnumMarkers(&iterator)) {
            const uint32_t id = marker->IsSubRegionMarker() ? marker->GetSubRegionId()
                                                            : static_cast<CMarker*>(marker)->GetContentId();
            if (MkrTestLabel(marker) + ":" + std::to_string(id) == label)
                return marker;
        }
        return nullptr;
    }

    CMlTestAreas m_areas;
    std::unique_ptr<CMlTestMap> m_map;
    std::unique_ptr<CMlTestCurrentMap> m_current;
    std::unique_ptr<ChCliTest::CChCliTestControlledPlayer> m_player;
    CMkrTestSkillMgr m_skills;
};

// Client markers take their floor from the current map's areas, a
// continent position converted to the map first; a position outside every
// area lies on the map's default floor.
TEST_F(MkrCliContextMapTest, ClientMarkersLieOnTheFloorOfTheirPlace) {
    const struct {
        const char* name;
        uint32_t kind;
        Vec3 position;
        int32_t floor;
    } cases[] = {
        {"continent, in the area", MARKER_CLIENT_WAYPOINT, {200, 400, 0}, 4},
        {"continent, outside", MARKER_CLIENT_WAYPOINT, {100, 600, 0}, 2},
        {"world, in the area", MARKER_CLIENT_PLAYER_REVIVE, {5, -5, 0}, 4},
        {"world, outside", MARKER_CLIENT_PLAYER_REVIVE, {200, 400, 0}, 2},
    };
    for (const auto& c : cases) {
        IMarker* marker = m_context->CreateStandardMarker(c.position, c.kind);
        ASSERT_NE(marker, nullptr) << c.name;
        EXPECT_EQ(marker->GetFloor(), c.floor) << c.name;
        EXPECT_EQ(MkrCliPositionOf(marker), c.position) << c.name << ": kept as given";
        m_context->RemoveMarker(marker);
    }
    CMlTestAgent agent(40);
    agent.position = {5, 5, 0};
    m_context->AddAgentMarker(&agent, MARKER_CLIENT_PLAYER_REVIVE, 0);
    EXPECT_EQ(m_context->GetAgentMarker(40)->GetFloor(), 4) << "an agent marker at the agent's place";
    m_context->RemoveAgentMarkers(&agent);
}

// The complete player data makes the current continent's markers: which
// depends on the current map's type.
TEST_F(MkrCliContextMapTest, TheCompletePlayerDataMakesTheContinentsMarkers) {
    const struct {
        const char* name;
        uint32_t mapId;
        Lines made;
    } cases[] = {
        // Sub-regions of the other public maps the player knows (done:
        // checked); challenges of every map, each index once.
        {"public", 15, {"c11:6", "c13:4", "c13:5", "c13:6", "c13:7", "c13:8", "c15:3", "c9:7"}},
        {"instance: its own challenges only", 17, {"c13:6"}},
        {"tutorial: sub-regions only", 18, {"c11:6", "c9:7"}},
    };
    for (const auto& c : cases) {
        MoveTo(c.mapId);
        m_context->OnControlledCharacterReady();
        EXPECT_EQ(Made(), c.made) << c.name;
        EXPECT_TRUE(m_context->GetFlags() & CContext::BIT_SECTOR_REGISTERED) << c.name;
        m_context->Disconnect();
    }
}

// Where the markers lie: skill challenges in continent coordinates, those
// of another map on floor 0 and flagged; sub-regions at their map's
// continent position with their id.
TEST_F(MkrCliContextMapTest, MarkersFromTheLayoutLieInContinentCoordinates) {
    m_context->OnControlledCharacterReady();
    const struct {
        const char* label;
        Vec3 position;
        int32_t floor;
        uint32_t flags;
        uint32_t markerType;
    } cases[] = {
        {"c13:4", {200, 400, 0}, 4, 0, MarkerCommon::MARKER_TYPE_CLIENT},
        {"c15:3", {100, 200, 0}, 2, 0, MarkerCommon::MARKER_TYPE_CLIENT},
        {"c13:5", {1100, 1100, 0}, 0, MARKER_FLAG_OTHER_MAP_SKILL_CHALLENGE, MarkerCommon::MARKER_TYPE_CLIENT},
        {"c11:6", {1100, 1100, 0}, 2, 0, MarkerCommon::MARKER_TYPE_SUB_REGION},
        {"c9:7", {1000, 1000, 0}, 2, 0, MarkerCommon::MARKER_TYPE_SUB_REGION},
    };
    for (const auto& c : cases) {
        IMarker* marker = Find(c.label);
        ASSERT_NE(marker, nullptr) << c.label;
        EXPECT_EQ(MkrCliPositionOf(marker), c.position) << c.label;
        EXPECT_EQ(marker->GetCoordType(), MarkerCommon::MARKER_COORD_CONTINENT) << c.label;
        EXPECT_EQ(marker->GetFloor(), c.floor) << c.label;
        EXPECT_EQ(marker->GetFlags(), c.flags) << c.label;
        EXPECT_EQ(marker->GetMarkerType(), c.markerType) << c.label;
    }
    EXPECT_EQ(Find("c13:4")->GetSkillChallengeIndex(), 4);
    EXPECT_EQ(m_context->FindSubRegionMarker(7), nullptr) << "the server's sub-region markers only";
}

// A second complete player data keeps the markers it finds: none twice.
TEST_F(MkrCliContextMapTest, ASecondCompletePlayerDataMakesNoMarkerTwice) {
    m_context->OnControlledCharacterReady();
    const Lines first = Made();
    m_notify.Take();
    m_context->OnControlledCharacterReady();
    EXPECT_EQ(Made(), first);
    EXPECT_EQ(m_notify.Take(), Lines{});
}

// A revealed sector gives its challenges markers, unless one is there (a
// completed one too) or the current map is a tutorial.
TEST_F(MkrCliContextMapTest, ARevealedSectorMarksItsChallengesOnce) {
    m_skills.indices.erase(u"Climb");
    m_skills.indices.erase(u"Jump");
    m_context->OnControlledCharacterReady();
    m_skills.indices[u"Climb"] = 3;
    m_skills.indices[u"Jump"] = 7;
    const struct {
        const char* name;
        uint32_t mapId;
        uint32_t sectorId;
        Lines added;
    } steps[] = {
        {"a tutorial reveals nothing", 18, 3, {}},
        {"Quay: Climb, completed", 15, 3, {"added c15"}},
        {"Quay again", 15, 3, {}},
        {"Ridge: Jump of Hills", 15, 4, {"added c13"}},
    };
    for (const auto& step : steps) {
        MoveTo(step.mapId);
        m_notify.Take();
        m_context->OnSectorRevealed(Sector(step.sectorId), 1);
        EXPECT_EQ(m_notify.Take(), step.added) << step.name;
    }
    EXPECT_EQ(Find("c13:7")->GetFlags(), uint32_t(MARKER_FLAG_OTHER_MAP_SKILL_CHALLENGE));
    CAssertCatcher asserts;
    m_context->OnSectorRevealed(nullptr, 1);
    EXPECT_TRUE(asserts.Saw("sectorDef"));
}

// A completed challenge: the first open marker the skill manager now
// reports completed becomes a completed marker at its place.
TEST_F(MkrCliContextMapTest, ACompletedChallengesMarkerIsReplaced) {
    m_context->OnControlledCharacterReady();
    m_notify.Take();
    m_skills.Complete(5);
    EXPECT_EQ(m_notify.Take(), (Lines{"added c15", "removed c13"}));
    IMarker* completed = Find("c15:5");
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(MkrCliPositionOf(completed), (Vec3{1100, 1100, 0}));
    EXPECT_EQ(Find("c13:5"), nullptr);
    m_skills.completed.insert(99);
    m_skills.Complete(99);
    EXPECT_EQ(m_notify.Take(), Lines{}) << "no marker of that index";
}

// The sector context's end: the context leaves it and joins again with
// the next complete player data.
TEST_F(MkrCliContextMapTest, TheSectorContextsEndIsFollowed) {
    m_context->OnControlledCharacterReady();
    m_context->OnSectorContextDestroyed();
    EXPECT_FALSE(m_context->GetFlags() & CContext::BIT_SECTOR_REGISTERED);
    m_context->OnControlledCharacterReady();
    EXPECT_TRUE(m_context->GetFlags() & CContext::BIT_SECTOR_REGISTERED);
}

}  // namespace
}  // namespace MarkerClient
