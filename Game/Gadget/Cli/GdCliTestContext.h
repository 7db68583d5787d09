#pragma once
// A gadget client for the tests of its users: the thread's gadget context
// while it lives (set with GdCliContextSet), knowing the gadgets and attack
// targets the test adds by the ids of their agents.

#include "Game/Gadget/Cli/GdCliContext.h"

#include <cstdint>
#include <map>

class CGdCliTestContext final : public GadgetClient::IContext {
public:
    CGdCliTestContext() { GdCliContextSet(this); }
    ~CGdCliTestContext() { GdCliContextSet(nullptr); }
    CGdCliTestContext(const CGdCliTestContext&) = delete;
    CGdCliTestContext& operator=(const CGdCliTestContext&) = delete;

    GadgetClient::IGadget* GetNextGadget(uint32_t*) override { return nullptr; }
    GadgetClient::IGadget* GetGadget(uint32_t agentId) override {
        const auto found = gadgets.find(agentId);
        return found == gadgets.end() ? nullptr : found->second;
    }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(uint32_t agentId) override {
        const auto found = attackTargets.find(agentId);
        return found == attackTargets.end() ? nullptr : found->second;
    }
    void DestroyAllGadgets() override {}
    void AddNotify(GadgetClient::IContextNotify*) override {}
    void RemoveNotify(GadgetClient::IContextNotify*) override {}
    // Known by the id of its agent.
    void Add(GadgetClient::IGadget* gadget) { gadgets[gadget->GetAgent()->GetAgentId()] = gadget; }
    void Add(GadgetClient::IGadgetAttackTarget* target) { attackTargets[target->GetAgent()->GetAgentId()] = target; }

    std::map<uint32_t, GadgetClient::IGadget*> gadgets;
    std::map<uint32_t, GadgetClient::IGadgetAttackTarget*> attackTargets;
};
