/*
 * Supplies gadgets, attack targets, agents and visuals whose answers are constants or values given
 * at construction. A test builds gadgets and targets and registers them with the client object,
 * which installs itself as the gadget context; a lookup by agent id then returns the same object,
 * or null for an id that was not added. The client and the targets hold plain pointers, so what
 * they point to must outlive the lookups. The factory works apart from the client: it wraps an
 * agent in a visual that takes its position and type from that agent.
 */
#pragma once
// Gadgets, attack targets and a gadget client of the target frames' tests:
// each gadget says what the test gives it; the context answers them by
// agent id while it is set (GdCliContextSet).

#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Gadget/Cli/GdCliContext.h"

#include <cstdint>
#include <map>

class CAsTargetTestAgent final : public IAgent {
public:
    CAsTargetTestAgent(uint32_t id, uint32_t type) : m_id(id), m_type(type) {}
    // Its weak references end with it, as the agents' own do.
    ~CAsTargetTestAgent() { ClearRefs(); }
    uint32_t GetCategory() const override { return 0; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return m_type; }

private:
    uint32_t m_id;
    uint32_t m_type;
};

// The health flag answers four questions together: with it the gadget has health, is a combatant,
// is alive and stands at 100 of 100. A combatant at zero health can't be expressed with this
// class.
class CAsTargetTestGadget final : public GadgetClient::IGadget {
public:
    CAsTargetTestGadget(uint32_t agentId, uint32_t kind, bool health, bool name)
        : m_agent(agentId, AGENT_TYPE_GADGET), m_kind(kind), m_health(health), m_name(name) {}
    IAgent* GetAgent() override { return &m_agent; }
    uint32_t GetGadgetKind() override { return m_kind; }
    uint32_t GetLevel() override { return m_level; }
    bool ShowsName() override { return m_name; }
    bool HasHealth() override { return m_health; }
    bool IsCombatant() override { return m_health; }
    bool IsAliveCombatant() override { return m_health; }
    // Both outputs are written without a check, so neither may be null. Without health both are 0,
    // and a caller that divides current by maximum has to test for that first.
    void GetHealth(float* current, float* maximum) override { *current = *maximum = m_health ? 100.0f : 0.0f; }
    const char16_t* GetPortraitTexture() override { return u""; }
    // The buffer must hold GADGET_GUILD_ID_BYTES bytes; all of them are cleared.
    void GetGuildId(uint8_t* guildId) override {
        for (uint32_t i = 0; i < GadgetClient::GADGET_GUILD_ID_BYTES; ++i)
            guildId[i] = 0;
    }
    Vec3 GetBangAnchor() override { return {0, 0, 0}; }
    Vec3 GetPosition() override { return {0, 0, 0}; }
    uint32_t GetFlags() override { return 0; }
    uint32_t GetFlags2() override { return 0; }
    bool IsInteractive() override { return false; }
    // Listeners are dropped, so a test that changes the gadget has to make the reader ask again.
    void AddNotify(GadgetClient::IGadgetNotify*) override {}
    void RemoveNotify(GadgetClient::IGadgetNotify*) override {}

    CAsTargetTestAgent m_agent;
    uint32_t m_kind;
    bool m_health;
    bool m_name;
    // Not a constructor argument: a gadget starts at 7 and a test may overwrite the field.
    uint32_t m_level = 7;
};

class CAsTargetTestAttackTarget final : public GadgetClient::IGadgetAttackTarget {
public:
    // The target has an agent id of its own, apart from its gadget's.
    CAsTargetTestAttackTarget(uint32_t agentId, CAsTargetTestGadget* gadget)
        : m_agent(agentId, AGENT_TYPE_GADGET_ATTACK_TARGET), m_gadget(gadget) {}
    bool IsActive() override { return true; }
    GadgetClient::IGadget* GetGadget() override { return m_gadget; }
    Vec3 GetPosition() override { return {0, 0, 0}; }
    uint32_t GetFlags() override { return 0; }

    CAsTargetTestAgent m_agent;
    CAsTargetTestGadget* m_gadget;
};

// The gadget client of a test while the object lives.
class CAsTargetTestGadgets final : public GadgetClient::IContext {
public:
    CAsTargetTestGadgets() { GdCliContextSet(this); }
    // Sets null and not an earlier context, so the lives of two such objects should not overlap.
    ~CAsTargetTestGadgets() { GdCliContextSet(nullptr); }
    // A copy's destructor would clear the context while the original still lives.
    CAsTargetTestGadgets(const CAsTargetTestGadgets&) = delete;
    CAsTargetTestGadgets& operator=(const CAsTargetTestGadgets&) = delete;

    GadgetClient::IGadget* GetGadget(uint32_t agentId) override {
        const auto found = m_gadgets.find(agentId);
        return found == m_gadgets.end() ? nullptr : found->second;
    }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(uint32_t agentId) override {
        const auto found = m_targets.find(agentId);
        return found == m_targets.end() ? nullptr : found->second;
    }
    // The key is read from the gadget here, and a second gadget with the same id replaces the
    // first. Targets have their own map, so one id may stand in both.
    void Add(CAsTargetTestGadget* gadget) { m_gadgets[gadget->m_agent.GetAgentId()] = gadget; }
    void Add(CAsTargetTestAttackTarget* target) { m_targets[target->m_agent.GetAgentId()] = target; }

private:
    std::map<uint32_t, CAsTargetTestGadget*> m_gadgets;
    std::map<uint32_t, CAsTargetTestAttackTarget*> m_targets;
};

// A character's visual named Thornback: what the name plates read of it
// and what the agent view tells of its end.
class CAsTargetTestVisual final : public AgentView::IAvBase, public IAvCharacter {
public:
    // The agent is borrowed and read without a null check by the position and type getters.
    explicit CAsTargetTestVisual(IAgent* agent) : m_agent(agent) {}
    IAgent* GetAgent() override { return m_agent; }
    IAvCharacter* AsCharacter() override { return this; }
    const char16_t* GetDisplayName() override { return u"Thornback"; }
    Vec3 GetCenter() override { return m_agent->GetPosition(); }
    Vec3 GetTargetPoint() override { return m_agent->GetPosition(); }
    Vec3 GetForward() override { return {1, 0, 0}; }
    float GetYaw() override { return 0; }
    Vec3 GetVelocity() override { return {}; }
    Vec3 GetPosition() override { return m_agent->GetPosition(); }
    void Advance(float, const Vec3&) override {}
    Transform GetTransform() override {
        Transform transform;
        MathTransformIdentity(&transform);
        return transform;
    }
    uint32_t GetType() override { return m_agent->GetType(); }
    CIGrModel* GetModel() override { return nullptr; }

private:
    IAgent* m_agent;
};

class CAsTargetTestFactory final : public IAvFactory {
public:
    // A new visual for every call; the factory keeps no pointer to it, so ending it is up to the
    // receiver.
    AgentView::IAvBase* Create(IAgent* agent) override { return new CAsTargetTestVisual(agent); }
};
