#pragma once
// The loot client, as far as it exists: nothing is ever looted, so its
// listeners are never told anything. Client context thread only.

#include <cstdint>

namespace LootClient {

// Something that can be looted (a corpse, a chest).
class ILootable {
public:
    // The agent it lies on or belongs to.
    virtual uint32_t GetAgentId() = 0;
    // It holds loot.
    virtual bool HasLoot() = 0;
    // The player may open it now.
    virtual bool CanOpen() = 0;

protected:
    ~ILootable() = default;
};

// Listeners of the loot client; every operation has an empty default.
class IContextNotify {
public:
    // Looting started; the lootable is marked as being looted already.
    virtual void OnLootingStarted(ILootable* lootable) {}
    // The lootable of an agent became known.
    virtual void OnLootableAdded(ILootable* lootable) {}
    // The lootable goes away; still valid during the call.
    virtual void OnLootableRemoved(ILootable* lootable) {}
    // Its state changed; 1 while it can be looted.
    virtual void OnLootableStateChanged(ILootable* lootable, uint32_t state) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // The lootable of an agent, or null; whether a lootable is open. Until
    // the loot client comes, nothing lies anywhere and nothing is open.
    virtual ILootable* GetLootable(uint32_t agentId) { return nullptr; }
    virtual bool IsLooting() { return false; }

protected:
    ~IContext() = default;
};

}  // namespace LootClient

LootClient::IContext* LootCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void LootCliContextSet(LootClient::IContext* context);
