// The map layout context following a controlled character: the start on
// the map's default floor, the area check as the character moves or
// changes medium, the listeners, and the end of the game connection.

#include "Game/MapLayout/Cli/MlCliContextInt.h"

#include "Game/MapLayout/Cli/MlCliTestUtil.h"
#include "Game/Mission/Mission.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace MapLayoutClient {
namespace {

// Map 15 (default floor 2) is current; areas 7 (x below 50, floor 3), 8
// (x 50 to 1000, the map's floor), 9 (x 3000 to 4000, floor 5, flag 4).
class MlCliContextTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_packs.Write(ContentTestCommonSource(s_mlTestContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_current = std::make_unique<CMlTestCurrentMap>(15);
        m_areas.areas = {{7, -1000, -1000, 50, 1000, 3, 0},
                         {8, 50, -1000, 1000, 1000, 9, MAP_LAYOUT_AREA_FLAG_DEFAULT_FLOOR},
                         {9, 3000, -1000, 4000, 1000, 5, MAP_LAYOUT_AREA_FLAG_EXCLUDE_MEDIUM_1}};
        m_map = std::make_unique<CMlTestMap>(&m_areas);
        m_context = MlCliContextOwn();
        m_context->Connect();
        m_context->AddNotify(&m_listener);
    }
    void TearDown() override {
        m_context->RemoveNotify(&m_listener);
        m_context->Disconnect();
        m_map.reset();
        m_current.reset();
        CTestPropContext::TearDown();
    }

    CContentTestPacks m_packs;
    std::unique_ptr<CMlTestCurrentMap> m_current;
    CMlTestAreas m_areas;
    std::unique_ptr<CMlTestMap> m_map;
    CContext* m_context = nullptr;
    CMlTestListener m_listener;
};

TEST_F(MlCliContextTest, ANewControlledCharacterStartsOnTheMapsDefaultFloor) {
    CLogCatcher lines;
    CMlTestCharacter first(1);
    first.SetControlled();
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"none/none/0 -> 2/none/0"}));
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_DEBUG, u"Map layout: floor 2 (area none, flags 0x0), was floor none"));
    first.agent.position = {0, 0, 0};
    m_context->Advance(0.1f);
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_DEBUG, u"Map layout: floor 3 (area 7, flags 0x0), was floor 2"));
    // The next character starts over, whatever the first had reached.
    CMlTestCharacter second(2);
    second.SetControlled();
    EXPECT_EQ(m_listener.log.back(), "none/none/0 -> 2/none/0");
    EXPECT_EQ(m_context->GetCurrentAreaId(), MAP_LAYOUT_AREA_NONE);
    // Without a controlled character nothing is checked or told.
    CharClientContext()->SetControlledCharacter(nullptr);
    const size_t told = m_listener.log.size();
    m_context->Advance(0.1f);
    EXPECT_EQ(m_listener.log.size(), told);
    EXPECT_EQ(m_context->GetCurrentFloor(), MAP_LAYOUT_FLOOR_NONE);
}

// Each step moves the character (or changes its medium); the area is
// looked up only past 60 units from the last lookup or on a new medium,
// and only a new area is told.
TEST_F(MlCliContextTest, TheAreaIsCheckedAfterAMoveOf60OrANewMedium) {
    CMlTestCharacter character(1);
    character.SetControlled();
    m_listener.log.clear();
    const struct {
        const char* name;
        Vec3 position;
        uint32_t medium;
        std::vector<uint32_t> lookups;  // the excluded flags, all so far
        std::vector<std::string> told;  // all so far
    } steps[] = {
        {"the first check", {0, 0, 0}, 0, {8}, {"2/none/0 -> 3/7/0"}},
        {"59 units over the border: no lookup", {59, 0, 0}, 0, {8}, {"2/none/0 -> 3/7/0"}},
        {"60.1 units inside the area: a lookup, no notice", {-60.1f, 0, 0}, 0, {8, 8}, {"2/none/0 -> 3/7/0"}},
        {"medium 1 in place: a lookup without flag 4", {-60.1f, 0, 0}, 1, {8, 8, 4}, {"2/none/0 -> 3/7/0"}},
        {"into the default-floor area", {60, 0, 0}, 1, {8, 8, 4, 4}, {"2/none/0 -> 3/7/0", "3/7/0 -> 2/8/256"}},
        {"out of every area",
         {2000, 0, 0},
         1,
         {8, 8, 4, 4, 4},
         {"2/none/0 -> 3/7/0", "3/7/0 -> 2/8/256", "2/8/256 -> 2/none/0"}},
        {"an area of flag 4 left out in medium 1",
         {3500, 0, 0},
         1,
         {8, 8, 4, 4, 4, 4},
         {"2/none/0 -> 3/7/0", "3/7/0 -> 2/8/256", "2/8/256 -> 2/none/0"}},
        {"and found in medium 2",
         {3500, 0, 0},
         2,
         {8, 8, 4, 4, 4, 4, 8},
         {"2/none/0 -> 3/7/0", "3/7/0 -> 2/8/256", "2/8/256 -> 2/none/0", "2/none/0 -> 5/9/4"}},
        {"a position that is not a number: no lookup",
         {std::nanf(""), 0, 0},
         0,
         {8, 8, 4, 4, 4, 4, 8},
         {"2/none/0 -> 3/7/0", "3/7/0 -> 2/8/256", "2/8/256 -> 2/none/0", "2/none/0 -> 5/9/4"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        character.agent.position = step.position;
        character.agent.medium = step.medium;
        m_context->Advance(0.1f);
        EXPECT_EQ(m_areas.lookups, step.lookups);
        EXPECT_EQ(m_listener.log, step.told);
    }
}

// A listener that leaves during its notice, and one added twice, which
// hears each notice once and leaves with one removal.
TEST_F(MlCliContextTest, ListenersAreKeptOnceAndMayLeaveDuringANotice) {
    class CLeaving final : public IContextNotify {
    public:
        void OnMapChanged(int32_t, const uint64_t&, uint32_t) override {
            ++told;
            MlCliContextGet()->RemoveNotify(this);
        }
        int told = 0;
    } leaving;
    CMlTestListener twice;
    m_context->AddNotify(&leaving);
    m_context->AddNotify(&twice);
    m_context->AddNotify(&twice);
    m_context->RemoveNotify(&twice);
    m_context->AddNotify(&twice);
    CMlTestCharacter first(1);
    first.SetControlled();
    CMlTestCharacter second(2);
    second.SetControlled();
    EXPECT_EQ(leaving.told, 1);
    EXPECT_EQ(twice.log.size(), 2u);
    EXPECT_EQ(m_listener.log.size(), 2u);
    m_context->RemoveNotify(&twice);
    m_context->RemoveNotify(&twice);  // not listed: ignored
    CMlTestCharacter third(3);
    third.SetControlled();
    EXPECT_EQ(twice.log.size(), 2u);
}

// After the end of the game connection the context follows no character
// and holds no changer; connecting again follows the next one.
TEST_F(MlCliContextTest, DisconnectingForgetsTheCharacterAndTheChangers) {
    CAssertCatcher asserts;  // the changers' marker definitions are absent
    CMlTestCharacter character(1);
    character.SetControlled();
    const FloorChangerCreate changers[] = {{1, 2, {0, 0, 0}, {0, 0, 10}, FLOOR_CHANGER_TYPE_STAIRS}};
    m_context->SetFloorChangers(changers, 1);
    ASSERT_NE(m_context->GetFloorChanger(1), nullptr);
    m_context->Disconnect();
    EXPECT_EQ(m_context->GetFloorChanger(1), nullptr);
    EXPECT_EQ(m_context->GetCurrentFloor(), MAP_LAYOUT_FLOOR_NONE);
    m_listener.log.clear();
    CMlTestCharacter next(2);
    next.SetControlled();
    EXPECT_TRUE(m_listener.log.empty());
    m_context->Connect();
    m_context->Connect();
    CMlTestCharacter last(3);
    last.SetControlled();
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"none/none/0 -> 2/none/0"}));
}

// The mission clients connect and disconnect the context with the game
// connection and pass the frame step on.
TEST_F(MlCliContextTest, TheMissionClientsFollowTheGameConnection) {
    CAssertCatcher asserts;
    Mission::IClients* clients = MissionClientsGet();
    clients->OnGameDisconnected(MISSION_MAP_LAYOUT);
    const FloorChangerCreate changer = {1, 2, {0, 0, 0}, {0, 0, 10}, FLOOR_CHANGER_TYPE_STAIRS};
    m_context->SetFloorChangers(&changer, 1);
    CMlTestListener subscribed;
    clients->MapLayoutSubscribe(&subscribed);
    clients->OnGameConnected(MISSION_MAP_LAYOUT);
    CMlTestCharacter character(1);
    character.SetControlled();
    clients->MapLayoutAdvance(0.1f);
    EXPECT_EQ(subscribed.log, (std::vector<std::string>{"none/none/0 -> 2/none/0", "2/none/0 -> 3/7/0"}));
    EXPECT_EQ(m_context->GetFloorChanger(1), nullptr) << "the new character's reset took the changers";
    m_context->SetFloorChangers(&changer, 1);
    clients->OnGameDisconnected(MISSION_MAP_LAYOUT);
    EXPECT_EQ(m_context->GetFloorChangerLookup().FloorCount(), 0u);
    clients->MapLayoutUnsubscribe(&subscribed);
    clients->OnGameConnected(MISSION_MAP_LAYOUT);
}

// The changers of a second list replace the first (ids keep counting); a
// reset keeps the count too; id 0 is reported.
TEST_F(MlCliContextTest, ASecondChangerListReplacesTheFirst) {
    CAssertCatcher asserts;
    const FloorChangerCreate first[] = {{1, 2, {0, 0, 0}, {0, 0, 10}, FLOOR_CHANGER_TYPE_STAIRS},
                                        {2, 3, {5, 0, 0}, {5, 0, 10}, FLOOR_CHANGER_TYPE_RAMP}};
    const FloorChangerCreate second[] = {{4, 6, {7, 8, 9}, {1, 2, 3}, FLOOR_CHANGER_TYPE_CAVE}};
    m_context->SetFloorChangers(first, 2);
    m_context->SetFloorChangers(second, 1);
    EXPECT_EQ(m_context->GetFloorChanger(1), nullptr);
    EXPECT_EQ(m_context->GetFloorChanger(2), nullptr);
    IFloorChanger* changer = m_context->GetFloorChanger(3);
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(changer->GetBottomFloor(), 4);
    EXPECT_EQ(changer->GetTopFloor(), 6);
    EXPECT_EQ(changer->GetBottomPosition(), (Vec3{7, 8, 9}));
    EXPECT_EQ(changer->GetTopPosition(), (Vec3{1, 2, 3}));
    int count = 0;
    m_context->GetFloorChangerLookup().ForEach([&](CFloorChanger*) { ++count; });
    EXPECT_EQ(count, 1);
    TFArray<IFloorChanger*> route;
    EXPECT_TRUE(m_context->FindFloorChangerPath({0, 0, 0}, 6, {0, 0, 0}, 4, &route));
    ASSERT_EQ(route.Count(), 1u);
    EXPECT_EQ(route[0], changer);
    m_context->Disconnect();
    m_context->SetFloorChangers(first, 1);
    EXPECT_NE(m_context->GetFloorChanger(4), nullptr);
    EXPECT_EQ(m_context->GetFloorChanger(0), nullptr);
    EXPECT_TRUE(asserts.Saw("floorChangerId"));
}

}  // namespace
}  // namespace MapLayoutClient
