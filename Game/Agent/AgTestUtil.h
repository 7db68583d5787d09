#pragma once
// Test pieces for the agent world: a client thread context with its agent
// world started on a collision scene over the real kit, a factory whose
// client objects log every event, a test agent kind over a real dynamic
// collider and a test command that logs its life.

#include "Core/Common/Prop.h"
#include "Game/Agent/AgAgentBase.h"
#include "Game/Agent/AgCommand.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"
#include "Tests/AgentTestScene.h"

#include <functional>
#include <string>
#include <vector>

namespace AgentTest {

inline constexpr uint32_t AGENT_TEST_TYPE = 7;

using AgentTestLog = std::vector<std::string>;

// Logs each event with its agent id.
class CAgTestClient final : public IAgentNotify {
public:
    CAgTestClient(AgentTestLog* log, uint32_t agentId) : m_log(log), m_id(std::to_string(agentId) + " ") {}

    void OnDestroy() override { Note("OnDestroy"); }
    void OnCreated() override { Note("OnCreated"); }
    void OnConcealed() override { Note("OnConcealed"); }
    void OnEnteredWorld() override { Note("OnEnteredWorld"); }
    void OnLeftWorld() override { Note("OnLeftWorld"); }
    void OnRevealed() override { Note("OnRevealed"); }
    void OnDestroyRequested() override { Note("OnDestroyRequested"); }
    void OnUnbound() override {
        Note("OnUnbound");
        delete this;
    }
    void OnCommandInterrupted(uint32_t flags, const AgentBehavior&) override { Note("OnCommandInterrupted"); }
    void OnCommandBegin(uint32_t flags, const AgentBehavior&) override { Note("OnCommandBegin"); }
    void OnCommandComplete(uint32_t flags, const AgentBehavior&) override { Note("OnCommandComplete"); }
    void OnAbort(uint32_t) override { Note("OnAbort"); }
    void OnAction(const Vec3&, uint32_t durationMs, uint32_t, const AgentBehavior&) override {
        Note("OnAction " + std::to_string(durationMs));
    }
    void OnEffect(uint32_t, const AgentBehavior&) override { Note("OnEffect"); }
    void OnSignal(uint32_t, const AgentBehavior& behavior) override {
        Note("OnSignal " + std::to_string(behavior.bytes));
    }

private:
    void Note(const std::string& text) { m_log->push_back(m_id + text); }

    AgentTestLog* m_log;
    std::string m_id;
};

class CAgTestFactory final : public IAgentFactoryNotify {
public:
    explicit CAgTestFactory(AgentTestLog* log) : m_log(log) {}
    IAgentNotify* Create(IAgent* agent, const AgentBehavior&) override {
        return new CAgTestClient(m_log, agent->GetAgentId());
    }

private:
    AgentTestLog* m_log;
};

// An agent over a real dynamic collider of the scene: it is where its
// collider is while it is active, and logs its steps' ends, its controlled
// mark and its deletion.
class CAgTestAgent final : public Agent::TAgent<IAgent> {
public:
    CAgTestAgent(Agent::CWorld* world, uint32_t agentId, const Point3f& at, AgentTestLog* log,
                 uint8_t category = AGENT_CATEGORY_DYNAMIC)
        : TAgent(world, Setup(agentId, category)), m_log(log) {
        Register(this);
        ICollideScene* scene = world->GetScene();
        m_dynamic = scene ? AgentTestDynamicCreate(scene, at, this, GetRadiusValue()) : nullptr;
        SetCollider(m_dynamic);
        BindClient(AgentBehavior());
    }
    ~CAgTestAgent() override { Note("deleted"); }

    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    Vec3 GetPosition() override { return IsActive() && m_dynamic ? AgentTestDynamicPosition(m_dynamic) : Vec3{}; }
    void Advance(uint32_t stepMs) override {
        ++advances;
        CAgentBase::Advance(stepMs);
    }
    void AdvanceEnd(uint32_t) override { ++advanceEnds; }
    void SetControlled(bool controlled) override { Note(controlled ? "controlled" : "not controlled"); }
    void SetClientControlLayer(uint32_t layer, bool enabled) override {
        Note("client control " + std::to_string(layer) + (enabled ? " on" : " off"));
    }
    bool AcceptClientCommand(Agent::CCommand*) override { return accepts; }

    // Enters and reveals at once, as the world-enter and reveal commands do.
    void Place() {
        EnterWorld({GetSecondSize(), GetSecondSize(), GetSecondSize() * 0.5f}, false);
        Reveal();
    }

    // Whether the collider's body is in the kit world (not held by a batch).
    bool InKitWorld() const { return m_dynamic && AgentTestDynamicInKitWorld(m_dynamic); }

    uint32_t advances = 0;
    uint32_t advanceEnds = 0;
    bool accepts = true;

protected:
    void ColliderEnterScene() override { AgentTestDynamicEnter(m_dynamic); }
    void ColliderLeaveScene() override { AgentTestDynamicLeave(m_dynamic); }
    void ColliderRelease() override {
        ICollider* dynamic = m_dynamic;
        m_dynamic = nullptr;
        AgentTestDynamicDestroy(dynamic);
    }

private:
    static Agent::AgentBaseSetup Setup(uint32_t agentId, uint8_t category) {
        Agent::AgentBaseSetup setup;
        setup.agentId = agentId;
        setup.agentType = AGENT_TEST_TYPE;
        setup.category = category;
        setup.radius = 16.0f;
        return setup;
    }
    void Note(const std::string& text) {
        if (m_log)
            m_log->push_back(std::to_string(GetAgentIdValue()) + " " + text);
    }

    AgentTestLog* m_log;
    ICollider* m_dynamic = nullptr;
};

// A command whose life is logged by name; Apply runs the hook when set.
// Without an agent it deletes itself when it finishes, as the kinds that
// create their agent do.
class CAgTestCommand final : public Agent::CCommand {
public:
    CAgTestCommand(AgentTestLog* log, std::string name, uint32_t flags, uint8_t kind = Agent::COMMAND_KIND_SIGNAL)
        : CCommand(kind, flags), m_log(log), m_name(std::move(name)) {}
    ~CAgTestCommand() override { m_log->push_back(m_name + " deleted"); }

    void Apply() override {
        m_log->push_back(m_name + " applied");
        if (apply)
            apply(this);
    }
    // Without an agent nothing else deletes the command.
    void Finish() override {
        m_log->push_back(m_name + " finished");
        if (!m_agent)
            delete this;
    }
    void Write(uint32_t contextType, Agent::IMsgSender* sender) override {
        m_log->push_back(m_name + " written");
        const uint16_t record = 0xABCD;
        sender->Send(sizeof(record), &record);
    }

    std::function<void(CAgTestCommand*)> apply;

private:
    AgentTestLog* m_log;
    std::string m_name;
};

// Records what the world sends.
class CAgTestSender final : public Agent::IMsgSender {
public:
    void Send(uint32_t bytes, const void* record) override {
        const auto* data = static_cast<const uint8_t*>(record);
        records.emplace_back(data, data + bytes);
    }
    std::vector<std::vector<uint8_t>> records;
};

// A client thread context whose agent world runs on a scene over the kit
// (the colliders' test box); the test factory serves AGENT_TEST_TYPE.
class CAgTestWorld {
public:
    CAgTestWorld() : m_context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)), m_factory(&log) {
        m_previous = PropContextGet();
        PropContextSet(m_context);
        m_scene = AgentTestSceneCreate();
        AgentRegisterFactory(AGENT_TEST_TYPE, &m_factory);
        world = AgentWorldGet();
        world->SetSender(&sender);
        world->Start(AgentContextGet(), m_scene);
    }
    ~CAgTestWorld() {
        world->Stop();
        world->SetSender(nullptr);
        AgentTestSceneDestroy(m_scene);
        PropContextDestroy(m_context);
        PropContextSet(m_previous);
    }
    CAgTestWorld(const CAgTestWorld&) = delete;
    CAgTestWorld& operator=(const CAgTestWorld&) = delete;

    ICollideScene* GetScene() const { return m_scene; }
    // One scene step of 40 ms.
    void Step() { AgentTestSceneStep(m_scene); }
    AgentTestLog Take() {
        AgentTestLog taken;
        taken.swap(log);
        return taken;
    }

    AgentTestLog log;
    CAgTestSender sender;
    Agent::CWorld* world = nullptr;

private:
    PropContext* m_context;
    PropContext* m_previous = nullptr;
    CAgTestFactory m_factory;
    ICollideScene* m_scene;
};

}  // namespace AgentTest
