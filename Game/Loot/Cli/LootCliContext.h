#pragma once
// The loot client, as far as it exists: nothing is ever looted, so its
// listeners are never told anything. Client context thread only.

namespace LootClient {

// Something that can be looted (a corpse, a chest).
class ILootable {
protected:
    ~ILootable() = default;
};

// Listeners of the loot client; every operation has an empty default.
class IContextNotify {
public:
    // Looting started; the lootable is marked as being looted already.
    virtual void OnLootingStarted(ILootable* lootable) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace LootClient

LootClient::IContext* LootCliContextGet();
