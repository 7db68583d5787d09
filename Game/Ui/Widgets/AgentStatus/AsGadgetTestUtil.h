#pragma once
// Test gadgets for the widgets over agents: a gadget and an attack target
// whose answers the test sets, each of a given agent or of an agent of its
// own, and a gadget context that knows them by agent id while it lives (set
// as the thread's with GdCliContextSet).

#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CAsTestGadget final : public GadgetClient::IGadget {
public:
    // A gadget of the agent (null: the test sets it later).
    explicit CAsTestGadget(IAgent* gadgetAgent = nullptr, uint32_t gadgetKind = 0)
        : agent(gadgetAgent), kind(gadgetKind) {}
    // A gadget of the kind with a gadget agent of its own, of the id, at
    // the origin.
    CAsTestGadget(uint32_t agentId, uint32_t gadgetKind)
        : kind(gadgetKind), m_ownAgent(std::make_unique<CAsFloaterTestAgent>(agentId, AGENT_TYPE_GADGET, Vec3{})) {
        agent = m_ownAgent.get();
    }

    IAgent* GetAgent() override { return agent; }
    uint32_t GetGadgetKind() override { return kind; }
    uint32_t GetLevel() override { return level; }
    bool ShowsName() override { return showsName; }
    bool HasHealth() override { return hasHealth; }
    // Only a gadget with health fights.
    bool IsCombatant() override { return hasHealth && combatant; }
    bool IsAliveCombatant() override { return IsCombatant() && current > 0; }
    // A gadget that does not fight has no health to tell.
    void GetHealth(float* currentOut, float* maximumOut) override {
        *currentOut = IsCombatant() ? current : 0;
        *maximumOut = IsCombatant() ? maximum : 0;
    }
    const char16_t* GetPortraitTexture() override { return portrait; }
    void GetGuildId(uint8_t* guildId) override {
        std::fill(guildId, guildId + GadgetClient::GADGET_GUILD_ID_BYTES, uint8_t(0));
    }
    // Its bangs hang where it stands.
    Vec3 GetBangAnchor() override { return position; }
    Vec3 GetPosition() override { return position; }
    uint32_t GetFlags() override { return flags; }
    uint32_t GetFlags2() override { return flags2; }
    bool IsInteractive() override { return false; }
    const char16_t* GetNameToken() override { return nameToken; }
    uint32_t GetAttitude() override { return attitude; }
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
        for (GadgetClient::IGadgetNotify* notify : std::vector(listeners))
            if (Listens(notify))
                notify->OnHealthChanged(this);
    }
    void TellDestroyed() {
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
    float current = 100, maximum = 100;
    const char16_t* portrait = u"";
    Vec3 position = {0, 0, 0};
    uint32_t flags = 0, flags2 = 0;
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

    bool IsActive() override { return active; }
    GadgetClient::IGadget* GetGadget() override { return gadget; }
    Vec3 GetPosition() override { return position; }
    uint32_t GetFlags() override { return flags; }

    // Its own agent, or null.
    IAgent* agent = nullptr;
    GadgetClient::IGadget* gadget = nullptr;
    Vec3 position = {0, 0, 0};
    bool active = true;
    uint32_t flags = 0;

private:
    std::unique_ptr<CAsFloaterTestAgent> m_ownAgent;
};

// The thread's gadget context while it lives.
class CAsTestGadgetContext final : public GadgetClient::IContext {
public:
    CAsTestGadgetContext() { GdCliContextSet(this); }
    ~CAsTestGadgetContext() { GdCliContextSet(nullptr); }
    CAsTestGadgetContext(const CAsTestGadgetContext&) = delete;
    CAsTestGadgetContext& operator=(const CAsTestGadgetContext&) = delete;

    GadgetClient::IGadget* GetGadget(uint32_t agentId) override {
        const auto found = gadgets.find(agentId);
        return found == gadgets.end() ? nullptr : found->second;
    }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(uint32_t agentId) override {
        const auto found = attackTargets.find(agentId);
        return found == attackTargets.end() ? nullptr : found->second;
    }
    // Known by the id of its agent.
    void Add(CAsTestGadget* gadget) { gadgets[gadget->agent->GetAgentId()] = gadget; }
    void Add(CAsTestAttackTarget* target) { attackTargets[target->agent->GetAgentId()] = target; }

    std::map<uint32_t, GadgetClient::IGadget*> gadgets;
    std::map<uint32_t, GadgetClient::IGadgetAttackTarget*> attackTargets;
};
