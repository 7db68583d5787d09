#pragma once
// The loot client's classes: the lootables by id and their entries.

#include "Core/Collections/NotifyList.h"
#include "Game/Loot/Cli/LootCliContext.h"

#include <map>
#include <memory>
#include <vector>

namespace LootClient {

class CContext;

// The lootable's bits.
enum : uint32_t {
    LOOTABLE_BIT_OTHER_OWNER = 1u << 0,
    LOOTABLE_BIT_IS_LOOTING  = 1u << 1,
    LOOTABLE_BIT_HAS_LOOT    = 1u << 2,
    LOOTABLE_BIT_FINISHED    = 1u << 3,
    LOOTABLE_BIT_WAS_OPENED  = 1u << 4,
};

class CLootable final : public ILootable {
public:
    CLootable(CContext* context, uint32_t lootableId, uint32_t agentId, uint32_t kind);

    uint32_t GetLootingValue() const override { return m_lootingValue; }
    LootItemEntry GetItem(uint32_t index) const override;
    uint32_t GetItemCount() const override { return uint32_t(m_itemList.size()); }
    uint32_t GetKind() const override { return m_kind; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetLootableId() const override { return m_lootableId; }
    uint32_t GetOwnerPlayerId() const override { return m_ownerPlayerId; }
    bool IsOwnedByOther() const override { return TestBit(LOOTABLE_BIT_OTHER_OWNER); }
    bool WasOpened() const override { return TestBit(LOOTABLE_BIT_WAS_OPENED); }
    bool IsFinished() const override { return TestBit(LOOTABLE_BIT_FINISHED); }
    bool IsLooting() const override { return TestBit(LOOTABLE_BIT_IS_LOOTING); }
    bool IsWaitingForContents() const override;
    bool HasLoot() const override { return TestBit(LOOTABLE_BIT_HAS_LOOT); }
    void Close() override;
    void Open() override;
    void Finish() override;
    void TakeItem(uint32_t itemId) override;
    void TakeAll() override;

    // The server's messages.
    void AddItem(uint32_t itemId, uint32_t playerId);
    void StartLooting(uint32_t lootingValue);
    void StopLooting();
    void SetHasLoot(uint32_t value);
    void SetOwner(uint32_t ownerPlayerId);
    void RemoveItem(uint32_t itemId);
    void MarkItem(uint32_t itemId, uint32_t flag);

private:
    bool TestBit(uint32_t bit) const { return (m_flags & bit) != 0; }
    void SetBit(uint32_t bit, bool on) { m_flags = on ? m_flags | bit : m_flags & ~bit; }
    // The index of the item's entry, or the count when it is not listed.
    uint32_t FindItem(uint32_t itemId) const;

    CContext* m_context;
    std::vector<LootItemEntry> m_itemList;
    uint32_t m_flags = 0;
    uint32_t m_lootingValue = 0;
    uint32_t m_ownerPlayerId = 0;
    uint32_t m_lootableId;
    uint32_t m_agentId;
    uint32_t m_kind;
};

// The id of the player the game controls; 0 without one.
using FLootControlledPlayer = uint32_t (*)();

class CContext final : public IContext {
public:
    // The controlled player's id from the character client unless given.
    explicit CContext(FLootControlledPlayer controlledPlayer = nullptr);
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Reset() override;
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;
    ILootable* FindLootableByAgent(uint32_t agentId) override;
    ILootable* GetActiveLootable() override { return m_activeLootable; }

    // The server's messages.
    void AddLootable(uint32_t lootableId, uint32_t agentId, uint32_t kind);
    void RemoveLootable(uint32_t lootableId);
    CLootable* FindLootable(uint32_t lootableId);
    uint32_t GetLootableCount() const { return uint32_t(m_lootables.size()); }

    // The lootables' part.
    uint32_t GetControlledPlayerId() const;
    void SetActiveLootable(CLootable* lootable) { m_activeLootable = lootable; }
    template <class F>
    void Broadcast(F call) {
        m_notifyList.Walk(call);
    }

private:
    // Announces the lootable removed, forgets it as active and deletes it.
    void DeleteLootable(std::unique_ptr<CLootable> lootable);

    TNotifyList<IContextNotify> m_notifyList;
    std::map<uint32_t, std::unique_ptr<CLootable>> m_lootables;
    CLootable* m_activeLootable = nullptr;
    FLootControlledPlayer m_controlledPlayer;
};

// The calling thread's context itself (made on first use).
CContext* LootCliContextOwn();

}  // namespace LootClient
