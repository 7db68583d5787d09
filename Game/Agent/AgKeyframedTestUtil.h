#pragma once
// Test pieces for dynamic and keyframed agents: the agent world's test
// world with client objects of these kinds that note every event as text,
// and a sender that hands each record written to a hook.

#include "Game/Agent/AgCommandsKeyframed.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgDynamic.h"
#include "Game/Agent/AgKeyframed.h"
#include "Game/Agent/AgTestUtil.h"
#include "Game/Agent/AgWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Agent {
namespace KfTest {

using KfLog = std::vector<std::string>;

// Game units: the middle of the test scene.
inline constexpr Point3f KF_TEST_ORIGIN = {3072.0f, 3072.0f, 0.0f, 0};
// A type no client context claims (the item context registers 13).
inline constexpr uint32_t KF_TEST_TYPE = 78;

inline std::string KfText(const char* format, double a = 0, double b = 0, double c = 0) {
    char text[128];
    snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

class CKfTestKeyframedNotify final : public IAgentKeyframedNotify {
public:
    CKfTestKeyframedNotify(KfLog* log, uint32_t id) : m_log(log), m_id(id) {}
    void OnDestroy() override { Note("Destroy"); }
    void OnUnbound() override { Note("Unbound"); }
    void OnCommandBegin(uint32_t, const AgentBehavior&) override { Note("CommandBegin"); }
    void OnCommandComplete(uint32_t, const AgentBehavior&) override { Note("CommandComplete"); }
    void OnCommandInterrupted(uint32_t, const AgentBehavior&) override { Note("CommandInterrupted"); }
    void OnMoveOnRailBegin(IAgentPath*, uint32_t, const AgentBehavior&) override { Note("RailBegin"); }
    void OnMoveOnRailEnd(IAgentPath*, uint32_t, const AgentBehavior&) override { Note("RailEnd"); }
    void OnMoveToPointRotTimed(const Point3f& target, const Vec3&, uint32_t durationMs, uint32_t,
                               const AgentBehavior&) override {
        Note(KfText("PointRotTimed %.0f %.0f ms", target.x, durationMs));
    }
    void OnSetRotation(const Vec3& angles, uint32_t, const AgentBehavior&) override {
        Note(KfText("Rotation %.2f %.2f %.2f", angles.x, angles.y, angles.z));
    }
    void OnSetSequence(uint32_t first, uint32_t second, uint32_t, const AgentBehavior&) override {
        Note(KfText("Sequence %.0f %.0f", first, second));
    }

private:
    void Note(const std::string& text) { m_log->push_back(std::to_string(m_id) + " " + text); }

    KfLog* m_log;
    uint32_t m_id;
};

class CKfTestDynamicNotify final : public IAgentDynamicNotify {
public:
    CKfTestDynamicNotify(KfLog* log, uint32_t id) : m_log(log), m_id(id) {}
    void OnDestroy() override { m_log->push_back(std::to_string(m_id) + " Destroy"); }
    void OnEnteredWorld() override { m_log->push_back(std::to_string(m_id) + " EnteredWorld"); }
    void OnContact(const AgentDynamicContact& contact) override {
        m_log->push_back(std::to_string(m_id) + " Contact " + std::to_string(contact.otherId) + " " +
                         std::to_string(contact.sampleCount));
    }

private:
    KfLog* m_log;
    uint32_t m_id;
};

// One client object per agent, kept until the test ends.
class CKfTestFactory final : public IAgentFactoryNotify {
public:
    explicit CKfTestFactory(KfLog* log) : m_log(log) {}
    IAgentNotify* Create(IAgent* agent, const AgentBehavior&) override {
        if (agent->GetCategory() == AGENT_CATEGORY_DYNAMIC) {
            m_dynamic.push_back(std::make_unique<CKfTestDynamicNotify>(m_log, agent->GetAgentId()));
            return m_dynamic.back().get();
        }
        m_keyframed.push_back(std::make_unique<CKfTestKeyframedNotify>(m_log, agent->GetAgentId()));
        return m_keyframed.back().get();
    }

private:
    KfLog* m_log;
    std::vector<std::unique_ptr<CKfTestKeyframedNotify>> m_keyframed;
    std::vector<std::unique_ptr<CKfTestDynamicNotify>> m_dynamic;
};

// Keeps the id of every record written and hands the record, whose pointer
// slots live only during the call, to the hook.
class CKfTestSender final : public IMsgSender {
public:
    void Send(uint32_t bytes, const void* record) override {
        uint16_t id = 0;
        memcpy(&id, record, sizeof(id));
        ids.push_back(id);
        if (onSend)
            onSend(record, bytes);
    }
    std::vector<uint16_t> ids;
    std::function<void(const void*, uint32_t)> onSend;
};

// The agent world's test world, with client objects of these kinds for
// KF_TEST_TYPE.
class CKfTestWorld : public testing::Test {
protected:
    void SetUp() override {
        m_base = std::make_unique<AgentTest::CAgTestWorld>();
        AgentRegisterFactory(KF_TEST_TYPE, &m_factory);
        m_world = m_base->world;
        Steps(1);
    }
    void TearDown() override { m_base.reset(); }

    void Steps(uint32_t count) {
        for (uint32_t step = 0; step < count; ++step)
            m_base->Step();
    }
    // The header of a message due at the world's current tick.
    AgMsgHeader Head(uint32_t agentId) const {
        AgMsgHeader head;
        head.agentId = static_cast<uint16_t>(agentId);
        head.tick = m_world->GetTick();
        return head;
    }
    AgMsgCreateKeyframed Keyframed(uint32_t agentId, const Point3f& at = KF_TEST_ORIGIN) const {
        AgMsgCreateKeyframed msg;
        msg.agent.head = Head(agentId);
        msg.agent.type = KF_TEST_TYPE;
        msg.position = AgentPointToMsg(at);
        return msg;
    }
    AgMsgCreateDynamic Dynamic(uint32_t agentId, const Point3f& at = KF_TEST_ORIGIN) const {
        AgMsgCreateDynamic msg;
        msg.agent.head = Head(agentId);
        msg.agent.type = KF_TEST_TYPE;
        msg.radius = 8.0f;
        msg.position = AgentPointToMsg(at);
        return msg;
    }
    CAgentKeyframed* KeyframedAgent(uint32_t agentId) const {
        CAgentBase* agent = m_world->GetAgent(agentId);
        return agent && agent->GetCategoryValue() == AGENT_CATEGORY_KEYFRAMED ? static_cast<CAgentKeyframed*>(agent)
                                                                               : nullptr;
    }
    CAgentDynamic* DynamicAgent(uint32_t agentId) const {
        CAgentBase* agent = m_world->GetAgent(agentId);
        return agent && agent->GetCategoryValue() == AGENT_CATEGORY_DYNAMIC ? static_cast<CAgentDynamic*>(agent)
                                                                             : nullptr;
    }
    // Steps until the test holds, at most the count; whether it held.
    template <class F>
    bool StepUntil(uint32_t count, F test) {
        for (uint32_t step = 0; step < count && !test(); ++step)
            Steps(1);
        return test();
    }

    KfLog m_log;
    CKfTestFactory m_factory{&m_log};
    std::unique_ptr<AgentTest::CAgTestWorld> m_base;
    CWorld* m_world = nullptr;
};

}  // namespace KfTest
}  // namespace Agent
