#pragma once
// Test gadgets for the widgets over agents: a gadget and an attack target
// whose answers the test sets, and a gadget context that knows them by
// agent id while it lives (set as the thread's with GdCliContextSet).

#include "Game/Gadget/Cli/GdCliContext.h"

#include <cstdint>
#include <map>

class CAsTestGadget final : public GadgetClient::IGadget {
public:
    IAgent* GetAgent() override { return agent; }
    uint32_t GetGadgetKind() override { return kind; }
    uint32_t GetLevel() override { return 0; }
    bool ShowsName() override { return true; }
    bool HasHealth() override { return hasHealth; }
    bool IsCombatant() override { return hasHealth; }
    bool IsAliveCombatant() override { return hasHealth && current > 0; }
    void GetHealth(float* currentOut, float* maximumOut) override {
        *currentOut = current;
        *maximumOut = maximum;
    }
    const char16_t* GetPortraitTexture() override { return u""; }
    void GetGuildId(uint8_t* guildId) override {
        for (uint32_t i = 0; i < GadgetClient::GADGET_GUILD_ID_BYTES; ++i)
            guildId[i] = 0;
    }
    Vec3 GetBangAnchor() override { return position; }
    Vec3 GetPosition() override { return position; }
    uint32_t GetFlags() override { return flags; }
    uint32_t GetFlags2() override { return flags2; }
    bool IsInteractive() override { return false; }
    void AddNotify(GadgetClient::IGadgetNotify*) override {}
    void RemoveNotify(GadgetClient::IGadgetNotify*) override {}

    IAgent* agent = nullptr;
    uint32_t kind = 0;
    bool hasHealth = true;
    float current = 100, maximum = 100;
    Vec3 position = {0, 0, 0};
    uint32_t flags = 0, flags2 = 0;
};

class CAsTestAttackTarget final : public GadgetClient::IGadgetAttackTarget {
public:
    bool IsActive() override { return true; }
    GadgetClient::IGadget* GetGadget() override { return gadget; }
    Vec3 GetPosition() override { return {0, 0, 0}; }
    uint32_t GetFlags() override { return flags; }

    GadgetClient::IGadget* gadget = nullptr;
    uint32_t flags = 0;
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

    std::map<uint32_t, GadgetClient::IGadget*> gadgets;
    std::map<uint32_t, GadgetClient::IGadgetAttackTarget*> attackTargets;
};
