#pragma once
// The client's object for one item: its id, its definition, where it is
// (location type, location object and slot), the server's flags byte, a
// timer in agent-world time and its listeners. The item kinds derive from
// it and override what they support; what a kind does not support reports
// an assertion and changes nothing. Client context thread only.

#include "Core/Basics/StrPtr.h"
#include "Core/Collections/NotifyList.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Item/Cli/ItCliItemParts.h"

#include <cstdint>

namespace Content {
class IItemDef;
}  // namespace Content

namespace CharClient {
class CInventory;
}

namespace LootClient {
class CLootable;
}

namespace VendorClient {
class CVendor;
}

namespace ConstItem {

// Where an item is.
enum : uint32_t {
    LOCATION_NONE                = 0,
    LOCATION_AGENT               = 1,
    LOCATION_EQUIPMENT           = 2,
    LOCATION_INVENTORY           = 3,
    LOCATION_INVENTORY_ACCOUNT   = 4,
    LOCATION_INVENTORY_BAG_SLOT  = 5,
    LOCATION_INVENTORY_OVERFLOW  = 6,
    LOCATION_LOOTABLE            = 7,
    LOCATION_VENDOR              = 8,
    LOCATIONS                    = 9,
    // A location slot is below it.
    LOCATION_MAX_SLOT = 4095,
};

enum : uint32_t {
    MAX_STACK_QUANTITY          = 250,
    MINI_DECK_MAX_MINIPET_COUNT = 15,
    MINI_DECK_MAX_ORDER_COUNT   = 20,
};

}  // namespace ConstItem

namespace ItemClient {

class CItem;
class IItem;
class IItemAgent;

// The bits of the server's flags byte that the item reads.
enum : uint32_t {
    ITEM_FLAG_BIT0         = 1u << 0,
    ITEM_FLAG_BIND_OWNER   = 1u << 1,  // with BOUND: bind state 2
    ITEM_FLAG_BOUND        = 1u << 2,
    ITEM_FLAG_NOT_TRADABLE = 1u << 3,
    ITEM_FLAG_BIT4         = 1u << 4,
    ITEM_FLAG_BIT5         = 1u << 5,
};

// The server's item messages as the item reads them: every one names its
// item; the creating messages begin with the definition id and the flags.
struct ItemMsgItem {
    uint32_t itemId;
};

struct ItemMsgFlags {
    uint32_t itemId;
    uint8_t flags;
};

struct ItemMsgCreate {
    uint32_t itemId;
    uint32_t itemDefId;
    uint8_t flags;
};

// Where in an inventory an item is.
struct ItemInventoryLocation {
    uint32_t locationType;
    CharClient::CInventory* inventory;
    uint32_t slot;
};

// Listeners of one item. Every event has an empty default.
class IItemNotify {
public:
    // TestBindAndTimer may have changed.
    virtual void OnItemStateChanged(IItem* item) {}
    virtual void OnItemAnimationIndexChanged(IItem* item, uint32_t index) {}
    virtual void OnItemBagColorChanged(IItem* item) {}
    virtual void OnItemBindStateChanged(IItem* item, uint32_t oldState, uint32_t newState) {}
    virtual void OnItemDyesChanged(IItem* item) {}
    virtual void OnItemMiniDeckChanged(IItem* item) {}
    virtual void OnItemFlagsChanged(IItem* item) {}
    virtual void OnItemLocationChanged(IItem* item, void* oldLocationObject, uint32_t oldLocationType,
                                       uint32_t oldSlot) {}
    virtual void OnItemQuantityChanged(IItem* item, uint32_t oldQuantity) {}
    virtual void OnItemSkinChanged(IItem* item) {}
    // A listener removes itself here: the item goes.
    virtual void OnItemDestroyed(IItem* item) {}
    virtual void OnItemUpgradeChanged(IItem* item, uint32_t newUpgrade, uint32_t oldUpgrade) {}
    virtual void OnItemUsesChanged(IItem* item, uint32_t oldUses) {}

protected:
    ~IItemNotify() = default;
};

class IItem {
public:
    virtual bool CanUse() const = 0;
    // The skin (transmuted appearance) of armour, back items and weapons;
    // null for none and for the other kinds.
    virtual const Content::IItemDef* GetSkinDef() const = 0;
    // 0 unbound, 1 bound, 2 bound to its owner.
    virtual uint32_t GetBindState() const = 0;
    // The coded name text.
    virtual const char16_t* GetName() const = 0;
    virtual const Content::IItemDef* GetDef() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual CStrPtr GetIconFile() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual uint32_t GetLocationType() const = 0;
    virtual CStrPtr GetModelFile() const = 0;
    // Milliseconds of agent-world time until the timer falls due; 0 when
    // it is not scheduled.
    virtual uint32_t GetTimerRemaining() const = 0;
    virtual uint32_t GetQuantity() const = 0;
    // The inventory asks for a confirmation before it equips, slots or
    // uses an item for which this is true.
    virtual bool WillSoulbind() const = 0;
    virtual bool TestBindAndTimer() const = 0;
    virtual bool IsTradable() const = 0;
    virtual bool IsTradableAlt1() const = 0;
    virtual bool IsTradableAlt2() const = 0;
    virtual bool HasDefRestriction() const = 0;
    virtual bool IsTimerActive() const = 0;
    virtual bool GetFlagBit4() const = 0;
    virtual bool GetFlagBit5() const = 0;
    virtual bool GetFlagBit0() const = 0;
    virtual bool TestFlagBit5WithoutBit0() const = 0;
    // The location getters assert when the item is not at that kind of
    // location and answer the stored object all the same.
    virtual IItemAgent* GetItemAgent() const = 0;
    virtual void GetEquipmentLocation(ItemInventoryLocation* out) const = 0;
    virtual void GetInventoryLocation(ItemInventoryLocation* out) const = 0;
    virtual void GetBagSlotLocation(ItemInventoryLocation* out) const = 0;
    virtual void GetAnyInventoryLocation(ItemInventoryLocation* out) const = 0;
    virtual void GetOverflowLocation(ItemInventoryLocation* out) const = 0;
    virtual void GetLootable(LootClient::CLootable** out) const = 0;
    virtual void GetVendor(VendorClient::CVendor** out) const = 0;
    virtual void AddNotify(IItemNotify* listener) = 0;
    virtual void RemoveNotify(IItemNotify* listener) = 0;
    virtual void ClearLocation() = 0;
    virtual void Destroy() = 0;
    virtual void SetVendor(VendorClient::CVendor* vendor) = 0;
    virtual void SetLootable(LootClient::CLootable* lootable) = 0;
    virtual void SetInventoryLocation(const ItemInventoryLocation& location) = 0;
    virtual void SetItemAgent(IItemAgent* itemAgent) = 0;
    // The kinds: the plain item reports the getter's name and answers null.
    virtual IItemArmor* GetItemArmor() = 0;
    virtual const IItemArmor* GetItemArmor() const = 0;
    virtual IItemBag* GetItemBag() = 0;
    virtual const IItemBag* GetItemBag() const = 0;
    virtual IItemContainer* GetItemContainer() = 0;
    virtual const IItemContainer* GetItemContainer() const = 0;
    virtual IItemGathering* GetItemGathering() = 0;
    virtual const IItemGathering* GetItemGathering() const = 0;
    virtual IItemGizmo* GetItemGizmo() = 0;
    virtual const IItemGizmo* GetItemGizmo() const = 0;
    virtual IItemMiniDeck* GetItemMiniDeck() = 0;
    virtual IItemWeapon* GetItemWeapon() = 0;
    virtual const IItemWeapon* GetItemWeapon() const = 0;
    // The parts: null without them, silently.
    virtual IItemStackable* GetItemStackable() = 0;
    virtual const IItemStackable* GetItemStackable() const = 0;
    virtual IItemUpgradeable* GetItemUpgradeable() = 0;
    virtual const IItemUpgradeable* GetItemUpgradeable() const = 0;
    virtual IItemUses* GetItemUses() = 0;
    virtual const IItemUses* GetItemUses() const = 0;
    // A definition whose icon the item shows instead of its own (weapons);
    // null for the other kinds.
    virtual const Content::IItemDef* GetIconOverride() const = 0;
    // The server's item messages.
    virtual void SetAnimationIndex(const ItemMsgItem& msg) = 0;
    virtual void SetBagColor(const ItemMsgItem& msg) = 0;
    virtual void SetColors(const ItemMsgItem& msg) = 0;
    virtual void SetQuantity(const ItemMsgItem& msg) = 0;
    virtual void CreateGeneric(const ItemMsgCreate& msg) = 0;
    virtual void CreateArmor(const ItemMsgCreate& msg) = 0;
    virtual void CreateBack(const ItemMsgCreate& msg) = 0;
    virtual void CreateBag(const ItemMsgCreate& msg) = 0;
    virtual void CreateGathering(const ItemMsgCreate& msg) = 0;
    virtual void CreateMiniDeck(const ItemMsgCreate& msg) = 0;
    virtual void SetMiniDeckMinipet(const ItemMsgItem& msg) = 0;
    virtual void SetMiniDeckOrder(const ItemMsgItem& msg) = 0;
    virtual void CheckItem(const ItemMsgItem& msg) = 0;
    virtual void CreateStackable(const ItemMsgCreate& msg) = 0;
    virtual void CreateTrinket(const ItemMsgCreate& msg) = 0;
    virtual void CreateTool(const ItemMsgCreate& msg) = 0;
    virtual void CreateWeapon(const ItemMsgCreate& msg) = 0;
    virtual void SetTeam(const ItemMsgItem& msg) = 0;
    virtual void SetSkin(const ItemMsgItem& msg) = 0;
    virtual void SetUpgrade(const ItemMsgItem& msg) = 0;
    virtual void SetUses(const ItemMsgItem& msg) = 0;

protected:
    ~IItem() = default;
};

class CItem : public IItem, public Agent::CAgentTimer {
public:
    // Asserts "itemId" for id 0.
    explicit CItem(uint32_t itemId);
    // Tells the listeners OnItemDestroyed; they must have removed themselves.
    ~CItem() override;
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    bool CanUse() const override { return false; }
    const Content::IItemDef* GetSkinDef() const override { return nullptr; }
    uint32_t GetBindState() const override;
    const char16_t* GetName() const override;
    const Content::IItemDef* GetDef() const override;
    uint32_t GetFlags() const override { return m_flags; }
    CStrPtr GetIconFile() const override;
    uint32_t GetId() const override { return m_id; }
    uint32_t GetLocationType() const override;
    // The appearance model of the definition's weapon, back or gathering
    // part; empty for the others. Skinned kinds read their skin's.
    CStrPtr GetModelFile() const override;
    uint32_t GetTimerRemaining() const override;
    uint32_t GetQuantity() const override { return 1; }
    bool WillSoulbind() const override;
    bool TestBindAndTimer() const override;
    bool IsTradable() const override;
    bool IsTradableAlt1() const override { return IsTradable(); }
    bool IsTradableAlt2() const override { return IsTradable(); }
    bool HasDefRestriction() const override;
    bool IsTimerActive() const override { return IsScheduled(); }
    bool GetFlagBit4() const override { return (m_flags & ITEM_FLAG_BIT4) != 0; }
    bool GetFlagBit5() const override { return (m_flags & ITEM_FLAG_BIT5) != 0; }
    bool GetFlagBit0() const override { return (m_flags & ITEM_FLAG_BIT0) != 0; }
    bool TestFlagBit5WithoutBit0() const override { return GetFlagBit5() && !GetFlagBit0(); }
    IItemAgent* GetItemAgent() const override;
    void GetEquipmentLocation(ItemInventoryLocation* out) const override;
    void GetInventoryLocation(ItemInventoryLocation* out) const override;
    void GetBagSlotLocation(ItemInventoryLocation* out) const override;
    void GetAnyInventoryLocation(ItemInventoryLocation* out) const override;
    void GetOverflowLocation(ItemInventoryLocation* out) const override;
    void GetLootable(LootClient::CLootable** out) const override;
    void GetVendor(VendorClient::CVendor** out) const override;
    void AddNotify(IItemNotify* listener) override;
    void RemoveNotify(IItemNotify* listener) override;
    void ClearLocation() override;
    void Destroy() override;
    void SetVendor(VendorClient::CVendor* vendor) override;
    void SetLootable(LootClient::CLootable* lootable) override;
    void SetInventoryLocation(const ItemInventoryLocation& location) override;
    void SetItemAgent(IItemAgent* itemAgent) override;
    IItemArmor* GetItemArmor() override;
    const IItemArmor* GetItemArmor() const override;
    IItemBag* GetItemBag() override;
    const IItemBag* GetItemBag() const override;
    IItemContainer* GetItemContainer() override;
    const IItemContainer* GetItemContainer() const override;
    IItemGathering* GetItemGathering() override;
    const IItemGathering* GetItemGathering() const override;
    IItemGizmo* GetItemGizmo() override;
    const IItemGizmo* GetItemGizmo() const override;
    IItemMiniDeck* GetItemMiniDeck() override;
    IItemWeapon* GetItemWeapon() override;
    const IItemWeapon* GetItemWeapon() const override;
    // The const getters of the parts ask the others, so a kind overrides
    // only those.
    IItemStackable* GetItemStackable() override { return nullptr; }
    const IItemStackable* GetItemStackable() const override;
    IItemUpgradeable* GetItemUpgradeable() override { return nullptr; }
    const IItemUpgradeable* GetItemUpgradeable() const override;
    IItemUses* GetItemUses() override { return nullptr; }
    const IItemUses* GetItemUses() const override;
    const Content::IItemDef* GetIconOverride() const override { return nullptr; }
    void SetAnimationIndex(const ItemMsgItem& msg) override;
    void SetBagColor(const ItemMsgItem& msg) override;
    void SetColors(const ItemMsgItem& msg) override;
    void SetQuantity(const ItemMsgItem& msg) override;
    void CreateGeneric(const ItemMsgCreate& msg) override { Create(msg); }
    void CreateArmor(const ItemMsgCreate& msg) override { Create(msg); }
    void CreateBack(const ItemMsgCreate& msg) override { Create(msg); }
    void CreateBag(const ItemMsgCreate& msg) override { Create(msg); }
    void CreateGathering(const ItemMsgCreate& msg) override { Create(msg); }
    void CreateMiniDeck(const ItemMsgCreate& msg) override { Create(msg); }
    void SetMiniDeckMinipet(const ItemMsgItem& msg) override { MiniDeckChanged(msg); }
    void SetMiniDeckOrder(const ItemMsgItem& msg) override { MiniDeckChanged(msg); }
    void CheckItem(const ItemMsgItem& msg) override { CheckMsgId(msg.itemId); }
    void CreateStackable(const ItemMsgCreate& msg) override { Create(msg); }
    void CreateTrinket(const ItemMsgCreate& msg) override { Create(msg); }
    void CreateTool(const ItemMsgCreate& msg) override { Create(msg); }
    void CreateWeapon(const ItemMsgCreate& msg) override { Create(msg); }
    void SetTeam(const ItemMsgItem& msg) override;
    void SetSkin(const ItemMsgItem& msg) override;
    void SetUpgrade(const ItemMsgItem& msg) override;
    void SetUses(const ItemMsgItem& msg) override;

    // The flags message: bind-state, state and flags events.
    void SetFlags(const ItemMsgFlags& msg);
    // The definition the creating message names.
    void SetDef(const Content::IItemDef* itemDef) { m_itemDef = itemDef; }
    // The location type the server last reported; LOCATIONS until then.
    uint32_t GetReportedLocationType() const { return m_reportedLocationType; }
    void SetReportedLocationType(uint32_t locationType) { m_reportedLocationType = locationType; }
    uint32_t GetLocationSlot() const { return m_location >> 4; }

    // The timer fell due: a bound item's state may have changed.
    void OnTimer() override;

protected:
    template <class F>
    void Broadcast(F call) {
        m_notifyList.Walk(call);
    }
    // Asserts "msg.itemId == GetId()" when the message names another item.
    bool CheckMsgId(uint32_t itemId) const;
    // Definition and flags of a creating message; false (nothing changed)
    // when it names another item.
    bool Create(const ItemMsgCreate& msg);
    void MiniDeckChanged(const ItemMsgItem& msg);
    // Weapons and gathering tools: stores a different index and tells it.
    void ChangeAnimationIndex(uint32_t* stored, uint32_t index);
    // The definition without the "m_itemDef" report; null before one.
    const Content::IItemDef* GetStoredDef() const { return m_itemDef; }

private:
    void SetLocationType(uint32_t locationType);
    // The inventory location after the assertion of its location types.
    void GetInventory(bool atLocation, const char* text, ItemInventoryLocation* out) const;

    uint32_t m_id;
    const Content::IItemDef* m_itemDef = nullptr;
    uint16_t m_location = 0;
    uint32_t m_reportedLocationType = ConstItem::LOCATIONS;
    uint32_t m_flags = 0;
    // One pointer, read under the name of the location type.
    union {
        void* m_locationObject = nullptr;
        CharClient::CInventory* m_inventory;
        IItemAgent* m_itemAgent;
        LootClient::CLootable* m_lootable;
        VendorClient::CVendor* m_vendor;
    };
    TNotifyList<IItemNotify> m_notifyList;
};

}  // namespace ItemClient
