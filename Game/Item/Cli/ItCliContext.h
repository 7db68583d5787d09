#pragma once
// The item client context: every item object of the calling thread, kept
// in a table by the item id the game server assigns, their creation from
// the server's item messages and their removal, lookups, the listeners of
// items going away, and the armour colour table that armour's dye ids
// index. Lives in per-thread context slot 31. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/NotifyList.h"
#include "Game/Item/Cli/ItCliAgent.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <cstdint>

namespace Content {
class IColorDef;
}

namespace ItemClient {

enum : uint32_t {
    // Item ids are dense; an id at or past this is refused rather than
    // grow the table to gigabytes.
    ITEM_ID_LIMIT = 1u << 24,
};

// Listeners of the context. Every event has an empty default.
class IContextNotify {
public:
    // The agent of a world item became ready; the item is at LOCATION_AGENT.
    virtual void OnItemAgentCreated(IItem* item) {}
    // The item is about to be deleted.
    virtual void OnItemRemoved(IItem* item) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // Null when index is past the armour colour table.
    virtual const Content::IColorDef* GetArmorColorDef(uint32_t index) = 0;
    // The position of the first entry not below colorId; 0 when every
    // entry is below it.
    virtual uint32_t GetArmorColorIndex(uint32_t colorId) = 0;
    virtual bool CanStack(IItem* sourceItem, IItem* destItem) = 0;
    // The item of a world item's agent (see the notes of GetItemAgent).
    virtual IItemAgent* GetItemAgent(uint32_t agentId) = 0;
    // Null for an id without an item.
    virtual CItem* GetItem(uint32_t itemId) = 0;
    virtual void Reset() = 0;
    // Deletes every item, the older objects of double reports too, without
    // OnItemRemoved.
    virtual void DestroyAllItems() = 0;
    virtual void AddNotify(IContextNotify* listener) = 0;
    virtual void RemoveNotify(IContextNotify* listener) = 0;

protected:
    ~IContext() = default;
};

class CContext final : public IContext {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    const Content::IColorDef* GetArmorColorDef(uint32_t index) override;
    uint32_t GetArmorColorIndex(uint32_t colorId) override;
    bool CanStack(IItem* sourceItem, IItem* destItem) override;
    IItemAgent* GetItemAgent(uint32_t agentId) override;
    CItem* GetItem(uint32_t itemId) override;
    void Reset() override { DestroyAllItems(); }
    void DestroyAllItems() override;
    void AddNotify(IContextNotify* listener) override;
    void RemoveNotify(IContextNotify* listener) override;

    // A new item of the definition's item type, stored under its id; null
    // for an id of 0 or past ITEM_ID_LIMIT, a missing definition or an
    // item type without a kind. A second item under one id is logged as a
    // double report; the older object stays alive until it is removed.
    CItem* CreateItem(uint32_t itemId, uint32_t itemDefId);
    // Tells the listeners OnItemRemoved, then deletes the item.
    void RemoveItem(IItem* item);
    // The sorted colour ids of the armour colour table.
    const TFArray<uint32_t>& GetArmorColorTable();
    // The item definition with that data id; asserts "itemDef" when none.
    const Content::IItemDef* GetItemDef(uint32_t itemDefId) const;
    // The factory of the item agents, registered with the thread's agent
    // world for AGENT_TYPE_ITEM while the context lives.
    IAgentFactoryNotify* GetAgentFactory() { return &m_agentFactory; }
    // The item agent of item became ready.
    void NotifyItemAgentCreated(IItem* item);

private:
    void BuildArmorColorTable();
    void ReportDoubleItem(const CItem& existing, const Content::IItemDef& newDef);
    void ReportCollision(IItem* item) const;
    void ForgetDisplacedItem(IItem* item);

    TFArray<uint32_t> m_armorColorTable;
    TFArray<CItem*> m_itemArray;
    // The older objects of double reports, alive until removed; they go
    // with the table in DestroyAllItems.
    TFArray<CItem*> m_displacedItems;
    CItemAgentFactory m_agentFactory;
    TNotifyList<IContextNotify> m_notifyList;
    uint32_t m_collisionItemId = 0;
    uint32_t m_collisionTime = 0;
};

}  // namespace ItemClient

// The calling thread's item context, or null when it has none.
ItemClient::CContext* ItCliContextGet();
