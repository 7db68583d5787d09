// The story entrance: the server's spot, the quest's way through the map
// connections, the quest's events, the instance's flag 0, and the lookup
// of a map's connections.

#include "Game/Instance/Cli/InsCliTestUtil.h"

#include "Tests/AssertCatcher.h"

namespace InsCliTest {
namespace {

using InstanceClient::CEntrance;
using InstanceClient::INSTANCE_QUEST_ROUTE_HIDDEN;
using Lines = std::vector<std::string>;

constexpr float MAX = std::numeric_limits<float>::max();

// A quest whose active goal the test sets; it keeps its listeners.
class CTestQuest final : public CharClient::IQuest {
public:
    const Content::IQuestDef* GetGuestCompletionSuccessorQuestDef() override { return nullptr; }
    CharClient::IQuestMgr* GetQuestMgr() override { return nullptr; }
    const Content::IQuestDef* GetQuestDef() override { return nullptr; }
    const Content::IQuestGoal* GetActiveGoal() override { return goal; }
    CharClient::IQuestStep* GetQuestStep(uint32_t) override { return nullptr; }
    bool IsComplete() override { return false; }
    bool IsGoalComplete(const Content::IQuestGoal*) override { return false; }
    bool IsGuestCompletionAvailable() override { return false; }
    bool IsFinalGoalActive() override { return false; }
    void AddNotify(CharClient::IQuestNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(CharClient::IQuestNotify* notify) override { std::erase(listeners, notify); }
    void RequestGuestCompletion(uint8_t) override {}
    void ChooseReward(uint32_t) override {}
    void PrintDebugInfo() override {}

    const Content::IQuestGoal* goal = nullptr;
    std::vector<CharClient::IQuestNotify*> listeners;
};

class CTestQuestMgr final : public CharClient::IQuestMgr {
public:
    CharClient::IQuest* GetActiveQuest() override { return quest; }
    const Content::IQuestDef* GetCompletedQuest(uint32_t) override { return nullptr; }
    uint32_t GetCompletedQuestCount() override { return 0; }
    CharClient::CPlayer* GetPlayer() override { return nullptr; }
    void AddNotify(CharClient::IQuestMgrNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(CharClient::IQuestMgrNotify* notify) override { std::erase(listeners, notify); }

    CharClient::IQuest* quest = nullptr;
    std::vector<CharClient::IQuestMgrNotify*> listeners;
};

InstanceMapConnection Connection(uint16_t source, uint16_t destination, int32_t x, int32_t y, int32_t z) {
    return {source, destination, uint32_t(source * 100 + destination), x, y, z, {}};
}

class InsCliEntranceTest : public CInsCliTest {
protected:
    void SetUp() override {
        CInsCliTest::SetUp();
        const Content::IQuestDef* tale = CnContextGet()->GetQuest(11);
        ASSERT_NE(tale, nullptr);
        m_keepGoal = tale->GetGoal(0);
        m_denGoal = tale->GetGoal(1);
        m_quest.goal = m_denGoal;
        m_questMgr.quest = &m_quest;
        m_entranceWorld.questMgr = &m_questMgr;
        m_entranceWorld.routes = {{INS_TEST_MAP_KEEP, INS_TEST_MAP_DEN, 0}};
        m_entranceWorld.connections = {Connection(3, 7, 1, 1, 1), Connection(5, 6, 2, 2, 2),
                                       Connection(5, 7, 10, 20, 30), Connection(5, 7, 40, 50, 60),
                                       Connection(6, 7, 3, 3, 3)};
    }

    const Content::IQuestGoal* m_keepGoal = nullptr;
    const Content::IQuestGoal* m_denGoal = nullptr;
    CTestQuest m_quest;
    CTestQuestMgr m_questMgr;
};

// All three axes at the largest float are no spot; any other value, even
// in one axis, is shown once the definition is loaded.
TEST_F(InsCliEntranceTest, TheServersSpotIsShownUnlessEveryAxisIsTheLargestFloat) {
    struct Case {
        Vec3 position;
        Lines shown;
    };
    const Case cases[] = {
        {{MAX, MAX, MAX}, {}},
        {{MAX, MAX, 0}, {"place max max 0"}},
        {{-4, MAX, MAX}, {"place -4 max max"}},
        {{1, 2, 3}, {"place 1 2 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.empty() ? "none" : c.shown[0]);
        m_entranceWorld.Take();
        CEntrance entrance(&m_entranceWorld);
        entrance.PlaceAt(c.position);
        EXPECT_EQ(m_entranceWorld.Take(), Lines{}) << "shown before the definition was loaded";
        entrance.Update(false);
        EXPECT_EQ(m_entranceWorld.Take(), c.shown);
        EXPECT_EQ(entrance.GetEffect() != nullptr, !c.shown.empty());
        entrance.PlaceAt({7, 8, 9});
        EXPECT_EQ(m_entranceWorld.Take(), (c.shown.empty() ? Lines{"place 7 8 9"} : Lines{"remove", "place 7 8 9"}));
    }
    EXPECT_EQ(m_entranceWorld.LiveEffects(), 0u);
}

// The quest's way: the first route from this map to the goal's map that
// is not hidden, then the first connection of this map to the goal's map
// in table order.
TEST_F(InsCliEntranceTest, TheQuestIsFollowedThroughItsRouteAndTheFirstConnection) {
    using Routes = std::vector<InstanceQuestRoute>;
    struct Case {
        const char* name;
        bool goalOnThisMap;
        Routes routes;
        std::vector<InstanceMapConnection> connections;
        Lines shown;
    };
    const std::vector<InstanceMapConnection> table = m_entranceWorld.connections;
    const Case cases[] = {
        {"the first connection", false, {{5, 7, 0}}, table, {"place 10 20 30"}},
        {"a hidden route is passed over", false, {{5, 7, INSTANCE_QUEST_ROUTE_HIDDEN}, {5, 7, 0}}, table,
         {"place 10 20 30"}},
        {"only a hidden route", false, {{5, 7, INSTANCE_QUEST_ROUTE_HIDDEN}}, table, {}},
        {"a route from another map", false, {{6, 7, 0}}, table, {}},
        {"a route to another map", false, {{5, 6, 0}}, table, {}},
        {"no connection to the goal's map", false, {{5, 7, 0}}, {Connection(5, 6, 2, 2, 2)}, {}},
        {"the goal lies on this map", true, {{5, 5, 0}}, {Connection(5, 5, 2, 2, 2)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_quest.goal = c.goalOnThisMap ? m_keepGoal : m_denGoal;
        m_entranceWorld.routes = c.routes;
        m_entranceWorld.connections = c.connections;
        m_entranceWorld.Take();
        CEntrance entrance(&m_entranceWorld);
        entrance.Update(true);
        EXPECT_EQ(m_entranceWorld.Take(), c.shown);
    }
}

// While flag 0 is set only the server's spot shows and the quest is not
// watched; otherwise the quest's way replaces it.
TEST_F(InsCliEntranceTest, FlagZeroKeepsToTheServersSpot) {
    CMsgTestBytes spot;
    Receive(INS_MSG_RECV_ENTRANCE, InsTestPosition(spot, {4, 5, 6}));
    EXPECT_EQ(m_entranceWorld.Take(), Lines{});
    CMsgTestBytes flagZero{uint8_t(INSTANCE_FLAG_0), 0};
    Receive(INS_MSG_RECV_INSTANCE_INFO, flagZero);
    EXPECT_EQ(m_entranceWorld.Take(), Lines{"place 4 5 6"});
    EXPECT_TRUE(m_questMgr.listeners.empty());
    EXPECT_TRUE(m_quest.listeners.empty());

    CMsgTestBytes noFlags{0, 0};
    Receive(INS_MSG_RECV_INSTANCE_INFO, noFlags);
    EXPECT_EQ(m_entranceWorld.Take(), (Lines{"remove", "place 4 5 6", "remove", "place 10 20 30"}));
    EXPECT_EQ(m_questMgr.listeners.size(), 1u);
    EXPECT_EQ(m_quest.listeners.size(), 1u);
    CMsgTestBytes newSpot;
    Receive(INS_MSG_RECV_ENTRANCE, InsTestPosition(newSpot, {1, 1, 1}));
    EXPECT_EQ(m_entranceWorld.Take(), (Lines{"remove", "place 1 1 1"}));
}

// The quest's events: a new active quest is followed, the goal's change
// follows the quest again, a destroyed quest or a reset manager takes the
// effect away and is no longer watched.
TEST_F(InsCliEntranceTest, TheQuestsEventsMoveOrRemoveTheEffect) {
    CEntrance entrance(&m_entranceWorld);
    entrance.Update(true);
    EXPECT_EQ(m_entranceWorld.Take(), Lines{"place 10 20 30"});

    m_quest.goal = m_keepGoal;
    entrance.OnActiveGoalChanged(&m_quest, m_denGoal);
    EXPECT_EQ(m_entranceWorld.Take(), Lines{"remove"});

    CTestQuest next;
    next.goal = m_denGoal;
    m_questMgr.quest = &next;
    entrance.OnActiveQuestChanged(&m_questMgr, &m_quest);
    EXPECT_EQ(m_entranceWorld.Take(), Lines{"place 10 20 30"});
    EXPECT_TRUE(m_quest.listeners.empty());
    EXPECT_EQ(next.listeners.size(), 1u);

    CAssertCatcher asserts;
    entrance.OnQuestDestroyed(&m_quest);
    EXPECT_TRUE(asserts.Saw("m_quest == quest"));
    EXPECT_NE(entrance.GetEffect(), nullptr);
    entrance.OnQuestDestroyed(&next);
    EXPECT_EQ(m_entranceWorld.Take(), Lines{"remove"});
    EXPECT_TRUE(next.listeners.empty());

    entrance.OnQuestMgrReset(&m_questMgr);
    EXPECT_TRUE(m_questMgr.listeners.empty());
    CTestQuestMgr other;
    entrance.OnQuestMgrReset(&other);
    EXPECT_TRUE(asserts.Saw("m_questMgr == questMgr"));
}

// Without the effect's definition nothing is shown or watched; without a
// quest manager the server's spot still shows.
TEST_F(InsCliEntranceTest, NothingShowsWithoutTheDefinition) {
    m_entranceWorld.noDefinition = true;
    CEntrance entrance(&m_entranceWorld);
    entrance.PlaceAt({1, 2, 3});
    entrance.Update(true);
    EXPECT_EQ(m_entranceWorld.Take(), Lines{});
    EXPECT_TRUE(m_questMgr.listeners.empty());

    m_entranceWorld.noDefinition = false;
    m_entranceWorld.questMgr = nullptr;
    entrance.Update(true);
    EXPECT_EQ(m_entranceWorld.Take(), Lines{"place 1 2 3"});
}

// The reset of the position and the destruction remove the effect and
// leave the quest and its manager.
TEST_F(InsCliEntranceTest, ResetAndDestructionTakeTheEffectAway) {
    {
        CEntrance entrance(&m_entranceWorld);
        entrance.PlaceAt({1, 2, 3});
        entrance.Update(true);
        m_entranceWorld.Take();
        entrance.ResetPosition();
        EXPECT_FALSE(entrance.HasPosition());
        EXPECT_EQ(m_entranceWorld.Take(), Lines{"remove"});
        entrance.FollowQuest();
        EXPECT_EQ(m_entranceWorld.Take(), Lines{"place 10 20 30"});
    }
    EXPECT_EQ(m_entranceWorld.Take(), Lines{"remove"});
    EXPECT_EQ(m_entranceWorld.LiveEffects(), 0u);
    EXPECT_TRUE(m_questMgr.listeners.empty());
    EXPECT_TRUE(m_quest.listeners.empty());
}

// A map's run of a table sorted by source map.
TEST(InsCliMapConnectionsTest, ALookupAnswersTheRunOfTheSourceMap) {
    const InstanceMapConnection table[] = {Connection(3, 7, 0, 0, 0), Connection(5, 6, 0, 0, 0),
                                           Connection(5, 7, 0, 0, 0), Connection(5, 9, 0, 0, 0),
                                           Connection(8, 1, 0, 0, 0)};
    struct Case {
        uint32_t sourceMapId;
        size_t first;
        size_t count;
    };
    for (const Case& c : {Case{3, 0, 1}, Case{5, 1, 3}, Case{8, 4, 1}, Case{1, 0, 0}, Case{4, 1, 0}, Case{9, 5, 0}}) {
        SCOPED_TRACE(c.sourceMapId);
        const std::span<const InstanceMapConnection> run = InstanceClient::InsCliMapConnectionsOf(table, c.sourceMapId);
        EXPECT_EQ(run.size(), c.count);
        if (c.count) {
            EXPECT_EQ(run.data(), &table[c.first]);
        }
    }
    EXPECT_TRUE(InstanceClient::InsCliMapConnectionsOf({}, 5).empty());
}

}  // namespace
}  // namespace InsCliTest
