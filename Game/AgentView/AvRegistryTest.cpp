#include "Game/AgentView/AvRegistry.h"

#include "Game/Agent/AgAgent.h"
#include "Game/Agent/Agent.h"
#include "Game/AgentView/AvVisual.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An agent of an id and type; nothing else.
class CAvRegistryTestAgent final : public IAgent {
public:
    CAvRegistryTestAgent(uint32_t id, uint32_t type) : m_id(id), m_type(type) {}
    uint32_t GetCategory() const override { return 0; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return m_type; }

private:
    uint32_t m_id;
    uint32_t m_type;
};

// A visual that registers itself on construction and leaves on
// destruction, as the visuals do, and writes what it is told into a log.
class CAvRegistryTestVisual final : public AgentView::IAvBase {
public:
    CAvRegistryTestVisual(AvManager* registry, uint32_t id, uint32_t type, std::vector<std::string>* log)
        : m_registry(registry), m_agent(id, type), m_log(log) {
        m_added = m_registry->Add(this);
    }
    ~CAvRegistryTestVisual() override {
        m_registry->Remove(this);
        if (m_log)
            m_log->push_back("delete " + std::to_string(m_agent.GetAgentId()));
    }
    IAgent* GetAgent() override { return &m_agent; }
    uint32_t GetAgentId() override { return m_agent.GetAgentId(); }
    const char16_t* GetDisplayName() override { return nullptr; }
    Vec3 GetCenter() override { return {}; }
    Vec3 GetTargetPoint() override { return {}; }
    Vec3 GetForward() override { return {1.0f, 0.0f, 0.0f}; }
    float GetYaw() override { return 0.0f; }
    Vec3 GetVelocity() override { return {}; }
    Vec3 GetPosition() override { return {}; }
    void Advance(float dt, const Vec3& camera) override {
        if (m_log)
            m_log->push_back("advance " + std::to_string(m_agent.GetAgentId()) + " " + std::to_string(dt) + " " +
                             std::to_string(camera.x) + "," + std::to_string(camera.y) + "," +
                             std::to_string(camera.z));
    }
    Transform GetTransform() override { return {}; }
    uint32_t GetType() override { return m_agent.GetType(); }
    CIGrModel* GetModel() override { return nullptr; }

    bool m_added = false;

private:
    AvManager* m_registry;
    CAvRegistryTestAgent m_agent;
    std::vector<std::string>* m_log;
};

class CAvRegistryTestCamera final : public IAvCameraSource {
public:
    bool GetCameraPosition(Vec3* position) override {
        *position = m_position;
        return m_available;
    }
    bool m_available = true;
    Vec3 m_position = {1.0f, 2.0f, -3.0f};
};

class AvRegistryTest : public testing::Test {
protected:
    void TearDown() override {
        m_registry.DestroyAll();
        AvSetCameraSource(nullptr);
    }
    CAvRegistryTestVisual* Make(uint32_t id, uint32_t type, std::vector<std::string>* log = nullptr) {
        return new CAvRegistryTestVisual(&m_registry, id, type, log);
    }

    AvManager m_registry;
};

// Lookups by agent and id answer the entry; ids in the gaps and beyond the
// table answer null; a removed visual leaves a null entry and the table
// keeps its length.
TEST_F(AvRegistryTest, AddFindAndRemoveByAgentId) {
    CAvRegistryTestVisual* gadget = Make(7, AGENT_TYPE_GADGET);
    CAvRegistryTestVisual* character = Make(2, AGENT_TYPE_CHAR);
    EXPECT_TRUE(gadget->m_added && character->m_added);
    EXPECT_EQ(m_registry.Count(), 8u);
    EXPECT_EQ(m_registry.Find(gadget->GetAgent()), gadget);
    EXPECT_EQ(m_registry.Find(character->GetAgent()), character);
    const CAvRegistryTestAgent gap(5, AGENT_TYPE_CHAR);
    const CAvRegistryTestAgent beyond(8, AGENT_TYPE_CHAR);
    EXPECT_EQ(m_registry.Find(&gap), nullptr);
    EXPECT_EQ(m_registry.Find(&beyond), nullptr);
    EXPECT_EQ(m_registry.Find(nullptr), nullptr);
    EXPECT_EQ(m_registry.FindById(70000), nullptr);

    delete gadget;
    EXPECT_EQ(m_registry.FindById(7), nullptr);
    EXPECT_EQ(m_registry.FindById(2), character);
    EXPECT_EQ(m_registry.Count(), 8u);
}

// A second visual for one agent id is refused with an Error line: the
// first stays, and the refused one's leaving does not take the first out.
TEST_F(AvRegistryTest, ASecondVisualForOneAgentIsRefused) {
    CAvRegistryTestVisual* first = Make(3, AGENT_TYPE_CHAR);
    CLogCatcher log;
    CAvRegistryTestVisual* second = Make(3, AGENT_TYPE_ITEM);
    EXPECT_FALSE(second->m_added);
    ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_NE(log.Texts(LOG_SEVERITY_ERROR)[0].find(u"!m_agentArray[agentId]"), std::u16string::npos);
    EXPECT_EQ(m_registry.FindById(3), first);
    delete second;
    EXPECT_EQ(m_registry.FindById(3), first);
}

// Ids are 16-bit keys: the last one fits, the next is refused and the
// table does not grow; a null visual is refused; removing a visual whose
// id lies beyond the table is reported and changes nothing.
TEST_F(AvRegistryTest, OutOfRangeIdsAndNullVisualsAreRefused) {
    CLogCatcher log;
    CAvRegistryTestVisual* last = Make(AV_REGISTRY_ID_LIMIT - 1, AGENT_TYPE_ITEM);
    EXPECT_TRUE(last->m_added);
    EXPECT_EQ(m_registry.Count(), AV_REGISTRY_ID_LIMIT);
    delete last;
    m_registry.DestroyAll();
    EXPECT_EQ(m_registry.Count(), 0u);

    CAvRegistryTestVisual* beyond = Make(AV_REGISTRY_ID_LIMIT, AGENT_TYPE_ITEM);
    EXPECT_FALSE(beyond->m_added);
    EXPECT_EQ(m_registry.Count(), 0u);
    EXPECT_FALSE(m_registry.Add(nullptr));
    const size_t refused = log.Texts(LOG_SEVERITY_ERROR).size();
    EXPECT_EQ(refused, 2u);
    delete beyond;  // its Remove lies beyond the table
    ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), refused + 1);
    EXPECT_NE(log.Texts(LOG_SEVERITY_ERROR).back().find(u"index < m_count"), std::u16string::npos);
}

struct AvRegistryNextCase {
    uint32_t type;
    int after;  // index into the made visuals, -1 for null
    int expected;
};

// The visuals by id: 1 item, 4 character, 6 gadget, 9 character.
TEST_F(AvRegistryTest, FindNextOfTypeWalksByIdFromTheOneAfter) {
    const uint32_t ids[] = {9, 4, 1, 6};
    const uint32_t types[] = {AGENT_TYPE_CHAR, AGENT_TYPE_CHAR, AGENT_TYPE_ITEM, AGENT_TYPE_GADGET};
    std::vector<CAvRegistryTestVisual*> visuals;
    for (size_t i = 0; i < std::size(ids); ++i)
        visuals.push_back(Make(ids[i], types[i]));
    const AvRegistryNextCase cases[] = {
        {AV_REGISTRY_TYPE_ANY, -1, 2},  // the lowest agent id
        {AV_REGISTRY_TYPE_ANY, 2, 1},   {AV_REGISTRY_TYPE_ANY, 0, -1},
        {AGENT_TYPE_CHAR, -1, 1},       {AGENT_TYPE_CHAR, 1, 0},
        {AGENT_TYPE_CHAR, 0, -1},       {AGENT_TYPE_GADGET, 2, 3},
        {AGENT_TYPE_GADGET, 3, -1},     {AGENT_TYPE_GADGET_ATTACK_TARGET, -1, -1},
    };
    for (const AvRegistryNextCase& c : cases) {
        AgentView::IAvBase* after = c.after < 0 ? nullptr : visuals[size_t(c.after)];
        AgentView::IAvBase* expected = c.expected < 0 ? nullptr : visuals[size_t(c.expected)];
        EXPECT_EQ(m_registry.FindNextOfType(c.type, after), expected) << c.type << " after " << c.after;
    }
}

// A visual past the end of the table (one that was never added) ends the
// walk with an Error line, the highest id too; the last entry's visual
// ends it quietly.
TEST_F(AvRegistryTest, FindNextOfTypeAfterAVisualBeyondTheTableIsReported) {
    CAvRegistryTestVisual* last = Make(2, AGENT_TYPE_CHAR);
    Make(0, AGENT_TYPE_CHAR);
    AvManager other;
    for (const uint32_t id : {3u, 40u, 0xFFFFFFFFu}) {
        CAvRegistryTestVisual stray(&other, id, AGENT_TYPE_CHAR, nullptr);
        CLogCatcher log;
        EXPECT_EQ(m_registry.FindNextOfType(AV_REGISTRY_TYPE_ANY, &stray), nullptr) << id;
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u) << id;
        EXPECT_NE(log.Texts(LOG_SEVERITY_ERROR)[0].find(u"ptr <= term"), std::u16string::npos) << id;
    }
    CLogCatcher log;
    EXPECT_EQ(m_registry.FindNextOfType(AV_REGISTRY_TYPE_ANY, last), nullptr);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

std::string AvRegistryTestVector(const Vec3& v) {
    return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}

// Every visual advances once, in id order, with the camera's position, or
// the zero vector while no camera is available; without an installed
// source the world view's camera serves.
TEST_F(AvRegistryTest, AdvanceTakesEveryVisualInIdOrderWithTheCamera) {
    std::vector<std::string> log;
    Make(5, AGENT_TYPE_CHAR, &log);
    Make(0, AGENT_TYPE_ITEM, &log);
    Make(3, AGENT_TYPE_GADGET, &log);
    CAvRegistryTestCamera camera;
    AvSetCameraSource(&camera);
    m_registry.Advance(0.5f);
    camera.m_available = false;
    m_registry.Advance(0.25f);
    AvSetCameraSource(nullptr);
    m_registry.Advance(0.125f);
    Vec3 world = {};
    Vec3 target = {};
    if (!WorldViewGet() || !WorldViewGet()->GetCamera(&world, &target))
        world = {};
    const std::string at = "1.000000,2.000000,-3.000000";
    const std::string zero = AvRegistryTestVector({});
    const std::string view = AvRegistryTestVector(world);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "advance 0 0.500000 " + at, "advance 3 0.500000 " + at, "advance 5 0.500000 " + at,
                       "advance 0 0.250000 " + zero, "advance 3 0.250000 " + zero, "advance 5 0.250000 " + zero,
                       "advance 0 0.125000 " + view, "advance 3 0.125000 " + view, "advance 5 0.125000 " + view,
                   }));
}

// The teardown deletes every visual left, by id, without their leaving
// reporting anything, and frees the table.
TEST_F(AvRegistryTest, DestroyAllDeletesEveryVisualAndEmptiesTheTable) {
    std::vector<std::string> log;
    Make(4, AGENT_TYPE_CHAR, &log);
    Make(1, AGENT_TYPE_ITEM, &log);
    CLogCatcher errors;
    m_registry.DestroyAll();
    EXPECT_EQ(log, (std::vector<std::string>{"delete 1", "delete 4"}));
    EXPECT_EQ(m_registry.Count(), 0u);
    EXPECT_EQ(m_registry.FindNextOfType(AV_REGISTRY_TYPE_ANY, nullptr), nullptr);
    EXPECT_TRUE(errors.Texts(LOG_SEVERITY_ERROR).empty());
}

}  // namespace
