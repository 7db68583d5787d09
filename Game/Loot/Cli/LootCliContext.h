#pragma once
// The loot client, as far as it exists: nothing is ever looted, so its
// listeners are never told anything. Client context thread only.

#include <cstdint>

namespace LootClient {

// Something that can be looted (a corpse, a chest).
class ILootable {
public:
    // The agent the loot lies on.
    virtual uint32_t GetAgentId() = 0;
    // Whether anything is left to take.
    virtual bool HasLoot() = 0;

protected:
    ~ILootable() = default;
};

// Listeners of the loot client; every operation has an empty default.
class IContextNotify {
public:
    // Looting started; the lootable is marked as being looted already.
    virtual void OnLootingStarted(ILootable* lootable) {}
    // The lootable goes away; still valid during the call.
    virtual void OnLootableRemoved(ILootable* lootable) {}
    // Its state changed; 1 while it can be looted.
    virtual void OnLootableStateChanged(ILootable* lootable, uint32_t state) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // The lootable of an agent, or null (always, while nothing is looted).
    virtual ILootable* GetLootable(uint32_t agentId) { return nullptr; }
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace LootClient

LootClient::IContext* LootCliContextGet();
