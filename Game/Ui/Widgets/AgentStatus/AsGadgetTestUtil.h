#pragma once
// Test gadgets for the widgets over agents: a gadget and an attack target
// whose answers the test sets, each of a given agent or of an agent of its
// own; the gadget context that knows them by agent id is CGdCliTestContext.

#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Gadget/Cli/GdCliTestContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The health meter of a test gadget: the value and maximum the test sets.
class CAsTestHealth final : public GadgetClient::IHealth {
public:
    explicit CAsTestHealth(GadgetClient::IGadget* ofGadget) : gadget(ofGadget) {}
    float GetValue() override { return current; }
    float GetMax() override { return maximum; }
    float GetRate() override { return 0; }
    GadgetClient::IGadget* GetOwner() override { return gadget; }
    void AddNotify(GadgetClient::IHealthNotify* notify) override {
        if (!Listens(notify))
            listeners.push_back(notify);
    }
    void RemoveNotify(GadgetClient::IHealthNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    bool Listens(const GadgetClient::IHealthNotify* notify) const {
        return std::find(listeners.begin(), listeners.end(), notify) != listeners.end();
    }

    GadgetClient::IGadget* gadget;
    float current = 100, maximum = 100;
    std::vector<GadgetClient::IHealthNotify*> listeners;
};

class CAsTestGadget final : public GadgetClient::IGadget {
public:
    // A gadget of the agent (null: the test sets it later).
    explicit CAsTestGadget(IAgent* gadgetAgent = nullptr, uint32_t gadgetType = 0)
        : agent(gadgetAgent), kind(gadgetType) {}
    // A gadget of the type with a gadget agent of its own, of the id, at
    // the origin.
    CAsTestGadget(uint32_t agentId, uint32_t gadgetType)
        : kind(gadgetType), m_ownAgent(std::make_unique<CAsFloaterTestAgent>(agentId, AGENT_TYPE_GADGET, Vec3{})) {
        agent = m_ownAgent.get();
    }

    bool CanInteract() override { return false; }
    IAgent* GetAgent() override { return agent; }
    uint64_t GetAnimationToken() override { return 0; }
    IAgent* GetOwner() override { return nullptr; }
    uint32_t GetOwnerId() override { return 0; }
    uint32_t GetAttitude() override { return attitude; }
    const char16_t* GetName() override { return nullptr; }
    const char16_t* GetShortText() override { return u""; }
    CombatClient::ICombatant* GetCombatant() override { return nullptr; }
    // Its bangs hang where it stands.
    void GetMissileTargetPoint(Vec3* out) override { *out = position; }
    const GadgetClient::GadgetTag& GetTag() override { return tag; }
    // Only a gadget with health fights.
    GadgetClient::IHealth* GetHealth() override { return IsCombatant() ? &health : nullptr; }
    float GetCreateFloat() override { return 0; }
    uint32_t GetCreateWord() override { return 0; }
    uint32_t GetLevel() override { return level; }
    const char16_t* GetDisplayName(char16_t*) override { return nameToken; }
    uint64_t GetAgentKey() override { return 0; }
    const char16_t* GetSecondText() override { return nullptr; }
    uint32_t GetAgentModelValue() override { return 0; }
    uint32_t GetGadgetType() override { return kind; }
    bool IsPropBoss() override { return kind == GadgetClient::GADGET_TYPE_PROP_BOSS; }
    GadgetClient::IGadgetCapturePoint* GetCapturePoint() override { return nullptr; }
    GadgetClient::IGadgetContainer* GetContainer() override { return nullptr; }
    GadgetClient::IGadgetCraftingStation* GetCraftingStation() override { return nullptr; }
    GadgetClient::IGadgetMeter* GetMeter() override { return nullptr; }
    GadgetClient::IGadgetPropBoss* GetPropBoss() override { return nullptr; }
    GadgetClient::IGadgetResourceNode* GetResourceNode() override { return nullptr; }
    GadgetClient::IGadgetTurret* GetTurret() override { return nullptr; }
    bool IsAlive() override { return IsCombatant() && health.current >= 1; }
    bool IsAnimationOverride() override { return false; }
    bool IsNoCameraCollision() override { return false; }
    bool IsPlayerOwned() override { return false; }
    bool IsCombatant() override { return hasHealth && combatant; }
    bool IsHealthVisible() override { return hasHealth; }
    bool IsFlag21() override { return false; }
    bool IsInstanceOwnerOnly() override { return false; }
    bool IsMissilesAlwaysHover() override { return false; }
    bool IsNameVisible() override { return showsName; }
    bool IsFlag17() override { return false; }
    bool IsUsable() override { return false; }
    void BroadcastCombatEvent(uint32_t, uint32_t) override {}
    void AddNotify(GadgetClient::IGadgetNotify* notify) override {
        if (!Listens(notify))
            listeners.push_back(notify);
    }
    void RemoveNotify(GadgetClient::IGadgetNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    bool Listens(const GadgetClient::IGadgetNotify* notify) const {
        return std::find(listeners.begin(), listeners.end(), notify) != listeners.end();
    }
    // Tell every listener still listed, as the gadget client does; one
    // removed by an earlier one is not told.
    void TellHealthChanged() {
        for (GadgetClient::IHealthNotify* notify : std::vector(health.listeners))
            if (health.Listens(notify))
                notify->OnHealthChanged(&health, health.current);
    }
    void TellDestroyed() {
        for (GadgetClient::IHealthNotify* notify : std::vector(health.listeners))
            if (health.Listens(notify))
                notify->OnHealthOwnerDestroyed(this);
        for (GadgetClient::IGadgetNotify* notify : std::vector(listeners))
            if (Listens(notify))
                notify->OnGadgetDestroyed(this);
    }

    IAgent* agent = nullptr;
    uint32_t kind = 0;
    uint32_t level = 0;
    bool showsName = true;
    bool hasHealth = true;
    bool combatant = true;
    CAsTestHealth health{this};
    float& current = health.current;
    float& maximum = health.maximum;
    Vec3 position = {0, 0, 0};
    GadgetClient::GadgetTag tag = {};
    const char16_t* nameToken = u"";
    uint32_t attitude = 3;
    std::vector<GadgetClient::IGadgetNotify*> listeners;

private:
    std::unique_ptr<CAsFloaterTestAgent> m_ownAgent;
};

class CAsTestAttackTarget final : public GadgetClient::IGadgetAttackTarget {
public:
    explicit CAsTestAttackTarget(GadgetClient::IGadget* ofGadget = nullptr, Vec3 at = {0, 0, 0})
        : gadget(ofGadget), position(at) {}
    // An attack target of the gadget (or none) with an attack-target agent
    // of its own, of the id, at the origin.
    CAsTestAttackTarget(uint32_t agentId, GadgetClient::IGadget* ofGadget)
        : gadget(ofGadget),
          m_ownAgent(std::make_unique<CAsFloaterTestAgent>(agentId, AGENT_TYPE_GADGET_ATTACK_TARGET, Vec3{})) {
        agent = m_ownAgent.get();
    }

    IAgent* GetAgent() override { return agent; }
    uint64_t GetPartKey() override { return 0; }
    GadgetClient::IGadget* GetOwner() override { return gadget; }
    void GetVisualPosition(Vec3* out) override { *out = position; }
    bool IsFlagSet() override { return flagSet; }
    void AddNotify(GadgetClient::IHealthNotify*) override {}
    void RemoveNotify(GadgetClient::IHealthNotify*) override {}

    // Its own agent, or null.
    IAgent* agent = nullptr;
    GadgetClient::IGadget* gadget = nullptr;
    Vec3 position = {0, 0, 0};
    bool flagSet = true;

private:
    std::unique_ptr<CAsFloaterTestAgent> m_ownAgent;
};
