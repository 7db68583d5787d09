#pragma once
// The loot client: the lootables the game server offers this thread's
// player, by lootable id. Each lootable belongs to an agent of the world and
// lists item ids, each reserved for one player; the items themselves are
// objects of the item context. The context follows the server's loot
// messages (LootCliMsg.h), sends the player's four requests (open, take one
// item, take all, close) and tells its listeners of every change. Client
// context thread only.

#include <cstdint>

namespace LootClient {

class ILootable;

// One listed item and the player it is reserved for.
struct LootItemEntry {
    uint32_t itemId;
    uint32_t playerId;

    bool operator==(const LootItemEntry&) const = default;
};

enum : uint32_t {
    // A lootable of this kind is opened as soon as it arrives.
    LOOT_KIND_OPEN_AT_ONCE = 1,
};

// Something that can be looted (a corpse, a chest).
class ILootable {
public:
    // The server's looting value; 0 once the player has finished.
    virtual uint32_t GetLootingValue() const = 0;
    // The entry at index in arrival order; out of range an assertion and
    // the empty entry {0, 0}.
    virtual LootItemEntry GetItem(uint32_t index) const = 0;
    virtual uint32_t GetItemCount() const = 0;
    virtual uint32_t GetKind() const = 0;
    // The agent it lies on or belongs to.
    virtual uint32_t GetAgentId() const = 0;
    virtual uint32_t GetLootableId() const = 0;
    // The player it belongs to; 0 for nobody.
    virtual uint32_t GetOwnerPlayerId() const = 0;
    // It belongs to a player other than the controlled one.
    virtual bool IsOwnedByOther() const = 0;
    // Looting was started at least once.
    virtual bool WasOpened() const = 0;
    // The player has finished with it.
    virtual bool IsFinished() const = 0;
    // The player is looting it now.
    virtual bool IsLooting() const = 0;
    // Nobody owns it, it has loot and no entry has arrived yet.
    virtual bool IsWaitingForContents() const = 0;
    // The server says it holds loot.
    virtual bool HasLoot() const = 0;
    // Empties the list and asks the server to close it (83).
    virtual void Close() = 0;
    // Asks the server to open it (86) with the auto-loot preference.
    virtual void Open() = 0;
    // Once: marks it finished, clears the looting value, tells the server
    // (84) and the listeners.
    virtual void Finish() = 0;
    // Asks for one listed item (85); an item not listed, or one reserved
    // for another player, sends nothing (the latter with a Warning line).
    virtual void TakeItem(uint32_t itemId) = 0;
    // Asks for every entry from the first up to the first reserved for
    // another player, then finishes.
    virtual void TakeAll() = 0;

protected:
    ~ILootable() = default;
};

// Listeners of the loot client; every event has an empty default.
class IContextNotify {
public:
    virtual void OnLootableAdded(ILootable* lootable) {}
    // The lootable goes away; still valid during the call.
    virtual void OnLootableRemoved(ILootable* lootable) {}
    virtual void OnLootItemAdded(ILootable* lootable, uint32_t itemId, uint32_t playerId) {}
    // Looting started; the lootable is marked as being looted already.
    virtual void OnLootingStarted(ILootable* lootable) {}
    // Looting stops; the lootable is still marked as being looted.
    virtual void OnLootingStopped(ILootable* lootable) {}
    // The server's has-loot flag; non-zero while it holds loot.
    virtual void OnLootableHasLootChanged(ILootable* lootable, uint32_t value) {}
    virtual void OnLootableOwnerChanged(ILootable* lootable, uint32_t ownerPlayerId) {}
    // The entry was taken out of the list; entry points to a copy of it.
    virtual void OnLootItemRemoved(ILootable* lootable, const LootItemEntry* entry) {}
    virtual void OnLootableFinished(ILootable* lootable) {}
    virtual void OnLootItemMarked(ILootable* lootable, uint32_t itemId, uint32_t flag) {}
    // Every lootable is about to go.
    virtual void OnLootReset() {}

protected:
    ~IContextNotify() = default;
};

// The loot client of a thread. The queries answer a context that holds
// nothing by default, so test contexts need only the listener operations.
class IContext {
public:
    // Tells the listeners, then deletes every lootable; nothing is active.
    virtual void Reset() {}
    // A listener is added once.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // The first lootable of the agent, or null; agent 0 asserts "agentId".
    virtual ILootable* FindLootableByAgent(uint32_t agentId) { return nullptr; }
    // The lootable the player is looting, or null.
    virtual ILootable* GetActiveLootable() { return nullptr; }

protected:
    ~IContext() = default;
};

}  // namespace LootClient

// The calling thread's loot client (made on first use).
LootClient::IContext* LootCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void LootCliContextSet(LootClient::IContext* context);
