// The quest manager's hints on floor changers: the route the map layout
// gives from the controlled character's floor to the redirector point's
// floor, each changer hinted at the end where the route enters it, the old
// hints dropped on every refresh and on a change of floor.

#include "Game/Char/Cli/ChCliQuestTestContent.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Mission/MsnState.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

using MapLayoutClient::IFloorChanger;

// A changer that writes what it is told ("hint 2 bottom", "reset 2").
class CQuestTestChanger final : public IFloorChanger {
public:
    CQuestTestChanger(uint32_t id, int32_t bottom, int32_t top, std::vector<std::string>* log)
        : m_id(id), m_bottom(bottom), m_top(top), m_log(log) {}
    int32_t GetBottomFloor() const override { return m_bottom; }
    uint32_t GetId() const override { return m_id; }
    int32_t GetTopFloor() const override { return m_top; }
    const Vec3& GetBottomPosition() const override { return m_position; }
    const Vec3& GetTopPosition() const override { return m_position; }
    void ResetMarkers() override { m_log->push_back("reset " + std::to_string(m_id)); }
    void SetQuestMarker(const Content::IQuestDef* questDef, bool atBottom) override {
        m_log->push_back("hint " + std::to_string(m_id) + (atBottom ? " bottom" : " top") + (questDef ? "" : " none"));
    }

private:
    uint32_t m_id;
    int32_t m_bottom;
    int32_t m_top;
    Vec3 m_position = {0, 0, 0};
    std::vector<std::string>* m_log;
};

// A map layout whose current floor and route the test sets; it writes the
// floors of each route query ("route 0>2").
class CQuestTestLayout final : public MapLayoutClient::IContext {
public:
    void Advance(float) override {}
    void Connect() override {}
    void Disconnect() override {}
    void AddNotify(MapLayoutClient::IContextNotify*) override {}
    void RemoveNotify(MapLayoutClient::IContextNotify*) override {}
    bool FindFloorChangerPath(const Vec3&, int32_t floorA, const Vec3&, int32_t floorB,
                              TFArray<IFloorChanger*>* path) override {
        log.push_back("route " + std::to_string(floorA) + ">" + std::to_string(floorB));
        for (IFloorChanger* changer : route)
            path->Push(changer);
        return !route.empty();
    }
    IFloorChanger* GetFloorChanger(uint32_t id) override {
        for (CQuestTestChanger& changer : changers) {
            if (changer.GetId() == id)
                return &changer;
        }
        return nullptr;
    }
    int32_t GetCurrentFloor() override { return floor; }
    uint32_t GetCurrentAreaFlags() override { return 0; }
    uint64_t GetCurrentAreaId() override { return MapLayoutClient::MAP_LAYOUT_AREA_NONE; }
    void CloseMapCinematic() override {}
    MapLayoutClient::IMapCinematic* GetLastMapCinematic(uint32_t*) override { return nullptr; }

    std::vector<std::string> log;
    std::vector<CQuestTestChanger> changers;
    std::vector<IFloorChanger*> route;
    int32_t floor = 0;
};

// The quest content with the current map (default floor 2), so the
// redirector point lies on floor 2; the test's map layout answers.
class ChCliQuestFloorChangerTest : public ChCliTest::CChCliQuestTest {
protected:
    const char* TestContent() const override { return s_content.c_str(); }
    void SetUp() override {
        ChCliTest::CChCliQuestTest::SetUp();
        MissionClient::CContext* mission = MsCliContextEnsure();
        m_previousMap = mission->m_mapDef;
        mission->m_mapDef = CnContextGet()->GetMap(15);
        m_layout.changers = {{1, 0, 1, &m_layout.log}, {2, 1, 2, &m_layout.log}, {3, 2, 3, &m_layout.log}};
        MlCliContextSet(&m_layout);
        Control();
        StartQuest(ChCliTest::QUEST_TEST_TALE);
        Mgr()->SetActiveGoal(ChCliTest::QUEST_TEST_GATE);
        Mgr()->CompleteStep(ChCliTest::QUEST_TEST_SNEAK);
    }
    void TearDown() override {
        MlCliContextSet(nullptr);
        MsCliContextEnsure()->m_mapDef = m_previousMap;
        ChCliTest::CChCliQuestTest::TearDown();
    }
    void Route(std::initializer_list<uint32_t> ids) {
        m_layout.route.clear();
        for (uint32_t id : ids)
            m_layout.route.push_back(m_layout.GetFloorChanger(id));
    }
    std::vector<uint32_t> Hinted() {
        const TFArray<uint32_t>& ids = Mgr()->GetHintedFloorChangers();
        return std::vector<uint32_t>(ids.begin(), ids.end());
    }

    static inline const std::string s_content =
        std::string(ChCliTest::QUEST_TEST_CONTENT) + "<MapDef Name='Harbour' DataId='15' Type='Public' WorldMapFloorDefault='2'/>";
    CQuestTestLayout m_layout;
    const Content::IMapDef* m_previousMap = nullptr;
};

TEST_F(ChCliQuestFloorChangerTest, TheRouteToTheRedirectorFloorIsHinted) {
    const struct {
        const char* name;
        int32_t floor;                   // the character's floor
        std::vector<uint32_t> route;     // what the layout answers
        bool changeFloor;                // told as a floor change, else new destinations
        std::vector<std::string> log;    // what the layout and its changers were told
        std::vector<uint32_t> hinted;
        bool noRoute;                    // the redirector marker's flag afterwards
    } steps[] = {
        {"up two floors", 0, {1, 2}, false, {"route 0>2", "hint 1 bottom", "hint 2 bottom"}, {1, 2}, false},
        {"one floor up", 1, {2}, true, {"reset 1", "reset 2", "route 1>2", "hint 2 bottom"}, {2}, false},
        {"down from above", 3, {3}, true, {"reset 2", "route 3>2", "hint 3 top"}, {3}, false},
        {"on the redirector's floor", 2, {3}, true, {"reset 3"}, {}, false},
        {"no route", 0, {}, false, {"route 0>2"}, {}, true},
        {"no route yet, still flagged", 2, {}, true, {}, {}, true},
        {"a route again", 1, {2}, true, {"route 1>2", "hint 2 bottom"}, {2}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        m_layout.log.clear();
        const int32_t previous = m_layout.floor;
        m_layout.floor = step.floor;
        Route({});
        for (uint32_t id : step.route)
            m_layout.route.push_back(m_layout.GetFloorChanger(id));
        if (step.changeFloor)
            Mgr()->OnMapChanged(previous, MapLayoutClient::MAP_LAYOUT_AREA_NONE, 0);
        else
            Mgr()->SetDestinations({1, 2, 3}, QUEST_POSITION_UNSET);
        EXPECT_EQ(m_layout.log, step.log);
        EXPECT_EQ(Hinted(), step.hinted);
        const uint32_t flags = m_markers.flags[Mgr()->GetRedirectorMarker()];
        EXPECT_EQ((flags & POINT_MARKER_FLAG_NO_FLOOR_ROUTE) != 0, step.noRoute);
    }
}

// A notice that leaves the floor as it was refreshes nothing; a changer
// gone with the map layout's reset is skipped when the hints are dropped.
TEST_F(ChCliQuestFloorChangerTest, TheSameFloorOrAChangerGoneChangesNothing) {
    Route({1, 2});
    Mgr()->SetDestinations({1, 2, 3}, QUEST_POSITION_UNSET);
    m_layout.log.clear();
    Mgr()->OnMapChanged(0, MapLayoutClient::MAP_LAYOUT_AREA_NONE, 0);
    EXPECT_TRUE(m_layout.log.empty());
    m_layout.changers.erase(m_layout.changers.begin());
    m_layout.floor = 1;
    Route({});
    Mgr()->OnMapChanged(0, MapLayoutClient::MAP_LAYOUT_AREA_NONE, 0);
    EXPECT_EQ(m_layout.log, (std::vector<std::string>{"reset 2", "route 1>2"}));
    EXPECT_TRUE(Hinted().empty());
}

}  // namespace
}  // namespace CharClient
