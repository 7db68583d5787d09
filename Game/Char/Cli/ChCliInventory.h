#pragma once
// A character's inventory as the character client mirrors it: the items worn
// in the equipment slots, the bags and the items in their positions, the
// account storage, the overflow, coins, supply, the weapon sets, the outfit,
// the active gathering slot, the hidden equipment slots and the crests of
// the equipped items. The server decides every change; its updates arrive
// through the update operations of CInventory, which keep each item's
// location and subscription right and tell the listeners. Everything that
// comes from the server is checked: an index past its table, an occupied
// target or an item that is not where it says is logged at Error and not
// applied. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliInventoryCrests.h"
#include "Game/Char/ConstChar.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <cstdint>

namespace ChatClient {
class IContext;
}

namespace Content {
class IItemDef;
}

namespace CharClient {

class CCharacter;

enum : uint32_t {
    CHAR_INVENTORY_BAG_MAX_SIZE      = 20,
    CHAR_INVENTORY_BAGS_MAX          = 8,
    CHAR_INVENTORY_SLOTS_MAX         = CHAR_INVENTORY_BAGS_MAX * CHAR_INVENTORY_BAG_MAX_SIZE,
    CHAR_INVENTORY_ACCOUNT_SLOTS_MAX = 240,
    CHAR_INVENTORY_BAG_SLOTS_INITIAL = 5,
    // The slot look-ups answer this when the item is not there.
    CHAR_INVENTORY_INVALID_SLOT = 0xffffffffu,
    CHAR_OUTFITS                = 4,
    // Units of one definition in one stack.
    CHAR_INVENTORY_STACK_MAX = 250,
    // The hidden-slot words a server update may carry.
    CHAR_INVENTORY_HIDDEN_WORDS_MAX = 4,
};

// Why an item may not be equipped, beyond the item restriction flags
// (CHAR_ITEM_RESTRICT_...): no slot takes it at all, the owner may not
// change equipment now, or the competitive rules forbid it.
enum : uint32_t {
    CHAR_EQUIP_FAIL_NO_SLOT   = 0x4,
    CHAR_EQUIP_FAIL_OWNER     = 0x4000,
    CHAR_EQUIP_FAIL_PVP_STATE = 0x8000,
};

// How SortInventory orders the bags.
enum : uint32_t {
    // Most valuable first, then rarest, then in the current order.
    CHAR_INVENTORY_SORT_BY_WORTH = 0,
    // Stacks of one definition merged, then every item packed to the front
    // in its current order.
    CHAR_INVENTORY_SORT_COMPACT = 1,
};

// The lines the inventory adds to the chat: the refusal of an equip
// request, and an item received.
enum : uint32_t {
    CHAR_INVENTORY_TEXT_CANNOT_EQUIP = 169522,
    CHAR_INVENTORY_TEXT_RECEIVED     = 47271,
    CHAR_INVENTORY_CHAT_CHANNEL_EQUIP    = 4,
    CHAR_INVENTORY_CHAT_KIND_EQUIP       = 6,
    CHAR_INVENTORY_CHAT_CHANNEL_RECEIVED = 7,
    CHAR_INVENTORY_CHAT_KIND_RECEIVED    = 17,
};

// Character locales: only the underwater one chooses the aquatic sets.
enum : uint32_t {
    CHAR_LOCALE_LAND          = 0,
    CHAR_LOCALE_UNDERWATER    = 1,
    CHAR_LOCALE_WATER_SURFACE = 2,
};

// Listeners of one inventory, in slot order. Every event passes the owner
// character first; every operation has an empty default.
class IInventoryNotify {
public:
    // 1: the overflow took its first item; 0: it emptied and was reset.
    virtual void OnOverflowChanged(CCharacter* owner, bool hasOverflow) {}
    virtual void OnItemEquipped(CCharacter* owner, uint32_t equipSlot) {}
    // The item is still alive during the call.
    virtual void OnItemUnequipped(CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) {}
    // sourceLocationType 0 marks a newly received item.
    virtual void OnItemAdded(CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                             uint32_t slotIndex, uint32_t sourceLocationType) {}
    virtual void OnWeaponSwap(CCharacter* owner) {}
    virtual void OnItemSignalled(CCharacter* owner, ItemClient::CItem* item) {}
    virtual void OnItemMoved(CCharacter* owner, uint32_t sourceLocationType, uint32_t sourceSlot,
                             uint32_t destLocationType, uint32_t destSlot) {}
    virtual void OnItemRemoved(CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                               uint32_t slotIndex) {}
    virtual void OnItemStackChanged(CCharacter* owner, ItemClient::IItem* item, uint32_t oldQuantity) {}
    virtual void OnItemReceived(CCharacter* owner, ItemClient::CItem* item, uint32_t quantity) {}
    virtual void OnItemsSwapped(CCharacter* owner, uint32_t sourceLocationType, uint32_t sourceSlot,
                                uint32_t destLocationType, uint32_t destSlot) {}
    virtual void OnBagChanged(CCharacter* owner, ItemClient::CItem* bagItem, uint32_t bagSlot) {}
    virtual void OnBagSlotCountChanged(CCharacter* owner, uint32_t oldCount, uint32_t newCount) {}
    virtual void OnCoinsChanged(CCharacter* owner, uint32_t oldCoins) {}
    virtual void OnEquipSlotHiddenChanged(CCharacter* owner, uint32_t equipSlot, bool hidden) {}
    // The slots of the locale's selected set before the change.
    virtual void OnSelectedWeaponSetChanged(CCharacter* owner, uint32_t oldMainHandSlot, uint32_t oldOffHandSlot) {}
    // The capacity, or the inventory slot count, before the change.
    virtual void OnInventorySizeChanged(CCharacter* owner, uint32_t oldSize) {}
    virtual void OnActiveWeaponSetChanged(CCharacter* owner, uint32_t oldMainHandSlot, uint32_t oldOffHandSlot) {}
    // Listeners remove themselves here.
    virtual void OnInventoryDestroyed(CCharacter* owner) {}
    // Whether the slot may be used may have changed.
    virtual void OnEquipSlotBlockChanged(CCharacter* owner, uint32_t equipSlot) {}
    virtual void OnItemTimer(CCharacter* owner, ItemClient::IItem* item) {}
    virtual void OnItemEvent3(CCharacter* owner, ItemClient::IItem* item, uint32_t oldValue, uint32_t newValue) {}
    virtual void OnItemTransmuted(CCharacter* owner, ItemClient::IItem* item) {}
    virtual void OnItemDefSignalled(CCharacter* owner, const Content::IItemDef* itemDef) {}
    virtual void OnOutfitChanged(CCharacter* owner, uint32_t oldOutfit) {}
    virtual void OnGatherSlotChanged(CCharacter* owner, uint32_t oldGatherSlot) {}
    virtual void OnSupplyChanged(CCharacter* owner, uint32_t supply) {}

protected:
    ~IInventoryNotify() = default;
};

// What the UI and the other components read of an inventory. A caller's
// index past its table reports an assertion and answers null, 0 or false.
class IInventory {
public:
    virtual bool CanAddBagSlot() const = 0;
    virtual bool CanOpenContainer(const ItemClient::CItem* item) const = 0;
    virtual bool CanRemoveItemDef(const Content::IItemDef* itemDef, uint32_t quantityToRemove) const = 0;
    virtual bool HasItemDef(const Content::IItemDef* itemDef, uint32_t count) const = 0;
    // Bag slots do not count.
    virtual bool ContainsItem(const ItemClient::CItem* item) const = 0;
    virtual ItemClient::CItem* GetActiveGatheringTool() const = 0;
    virtual uint32_t GetActiveGatherSlot() const = 0;
    virtual uint32_t GetActiveWeaponSet() const = 0;
    virtual ItemClient::CItem* GetActiveMainHandItem() const = 0;
    // An empty hand of the active set shows the same hand of the other set.
    virtual uint32_t GetActiveMainHandSlot() const = 0;
    virtual ItemClient::CItem* GetActiveOffHandItem() const = 0;
    virtual uint32_t GetActiveOffHandSlot() const = 0;
    virtual uint32_t GetOutfit() const = 0;
    virtual ItemClient::CItem* GetBagItem(uint32_t bagIndex) const = 0;
    // 0 beyond the bag slot count or for an empty bag slot.
    virtual uint32_t GetBagSize(uint32_t bagIndex) const = 0;
    virtual uint32_t GetBagSlotCount() const = 0;
    virtual uint32_t CountConsumables(uint32_t consumableType) const = 0;
    virtual uint32_t GetCrestCount(const Content::IItemCrestDef* crest) const = 0;
    virtual ItemClient::CItem* GetBundleItem() const = 0;
    virtual ItemClient::CItem* GetAccountSlotItem(uint32_t slotIndex) const = 0;
    virtual ItemClient::CItem* GetEquippedItem(uint32_t equipSlot) const = 0;
    virtual const Content::IItemDef* GetEquippedItemDef(uint32_t equipSlot) const = 0;
    // By location type: equipment, inventory, account, bag slot, overflow.
    virtual ItemClient::CItem* GetItemAt(uint32_t locationType, uint32_t slotIndex) const = 0;
    virtual ItemClient::CItem* GetInventorySlotItem(uint32_t inventorySlot) const = 0;
    // The next item at or after *enumIndex; *enumIndex moves past it. Null
    // at the end.
    virtual ItemClient::CItem* EnumInventoryItems(uint32_t* enumIndex) const = 0;
    virtual uint32_t GetAccountSlotCount() const = 0;
    virtual uint32_t GetFreeAccountSlotCount() const = 0;
    virtual uint32_t GetUsedAccountSlotCount() const = 0;
    virtual ItemClient::CItem* EnumAccountItems(uint32_t* enumIndex) const = 0;
    // The address range: bag slot count × bag positions, holes included.
    virtual uint32_t GetInventorySlotCount() const = 0;
    virtual uint32_t GetFreeInventorySlotCount() const = 0;
    virtual uint32_t GetUsedInventorySlotCount() const = 0;
    // The sum of the sizes of the bags in use.
    virtual uint32_t GetInventoryCapacity() const = 0;
    virtual uint32_t GetCoins() const = 0;
    // Units of the definition in the inventory and overflow slots.
    virtual uint32_t CountItemDef(const Content::IItemDef* itemDef) const = 0;
    virtual CCharacter* GetOwnerCharacter() const = 0;
    virtual ItemClient::CItem* GetOverflowSlotItem(uint32_t slotIndex) const = 0;
    virtual uint32_t GetOverflowSlotCount() const = 0;
    virtual ItemClient::CItem* EnumOverflowItems(uint32_t* enumIndex) const = 0;
    virtual ItemClient::CItem* GetMainHandItem(uint32_t charLocale) const = 0;
    virtual ItemClient::CItem* GetOffHandItem(uint32_t charLocale) const = 0;
    virtual uint32_t GetSelectedWeaponSet(uint32_t charLocale) const = 0;
    virtual uint32_t GetMainHandSlot(uint32_t charLocale) const = 0;
    virtual uint32_t GetOffHandSlot(uint32_t charLocale) const = 0;
    virtual uint32_t GetSupply() const = 0;
    virtual bool HasAccountSlots() const = 0;
    virtual bool BagHasItems(uint32_t bagIndex) const = 0;
    virtual bool IsBagSlotUsable(uint32_t bagIndex, uint32_t bagSlotIndex) const = 0;
    virtual bool IsCrestCountAbove(const Content::IItemCrestDef* crest, uint32_t count) const = 0;
    virtual bool HasOverflowItems() const = 0;
    virtual bool IsEquipSlotHidden(uint32_t equipSlot) const = 0;
    virtual bool IsWeaponSetSelected(uint32_t equipSlot) const = 0;
    // The tool in the gathering slot of the type is of that type.
    virtual bool IsGatheringToolEquipped(uint32_t gatheringType) const = 0;
    virtual bool IsInventorySlotUsable(uint32_t slotIndex) const = 0;
    virtual bool FindFreeInventorySlot(uint32_t* slotIndex) const = 0;
    // Inventory, bag-slot and overflow locations; *slotIndex is
    // CHAR_INVENTORY_INVALID_SLOT when none is free.
    virtual bool FindFreeSlot(uint32_t locationType, uint32_t* slotIndex) const = 0;
    virtual uint32_t GetBagIndexOfSlot(uint32_t slotIndex) const = 0;
    // Whether the owner may wear the item (held here) or the definition in
    // the slot; *failFlags (may be null) gets the reasons: item restriction
    // flags and CHAR_EQUIP_FAIL_... .
    virtual bool CanEquipItem(const ItemClient::CItem* item, uint32_t equipSlot, uint32_t* failFlags) const = 0;
    virtual bool CanEquipItemDef(const Content::IItemDef* itemDef, uint32_t equipSlot, uint32_t* failFlags) const = 0;
    // moduleName tags the listener in the diagnostics; the caller keeps it
    // alive while subscribed.
    virtual void AddNotify(IInventoryNotify* listener, const char* moduleName) = 0;
    virtual void RemoveNotify(IInventoryNotify* listener, const char* moduleName) = 0;

    // The player's requests. The inventory never changes by itself: each
    // request tests its preconditions against the mirror, asserting the text
    // of the first that fails and then sending nothing, and otherwise goes to
    // the server, whose updates change the inventory later. True when sent.
    // A quantity of 0 moves or hands over the whole stack (1 for an item that
    // is no stack).
    // dyeColorIds: one colour id per dye slot, 0 for an empty one.
    virtual bool RequestDyeArmor(const uint32_t* dyeColorIds, uint32_t dyeCount, ItemClient::CItem* armorItem) = 0;
    virtual bool RequestOutfit(uint32_t outfit) = 0;
    virtual bool RequestDiscardItem(ItemClient::CItem* item, uint32_t quantity) = 0;
    // Only head pieces outside slot 0 and shoulder pieces may be hidden.
    virtual bool RequestSetEquipSlotHidden(uint32_t equipSlot, bool hidden) = 0;
    // destLocationType: inventory, account or an occupied overflow slot.
    virtual bool RequestMoveItem(ItemClient::CItem* sourceItem, uint32_t movementQuantity, uint32_t destLocationType,
                                 uint32_t destSlotIndex) = 0;
    // To the bag's first empty position; nothing when the item is there
    // already or the bag is full.
    virtual bool RequestMoveItemToBag(ItemClient::CItem* sourceItem, uint32_t movementQuantity, uint32_t bagIndex) = 0;
    // The bag requests keep the bag display preferences with their bags.
    virtual bool RequestSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) = 0;
    virtual bool RequestEquipBag(ItemClient::CItem* bagItem, uint32_t destBagSlot) = 0;
    virtual bool RequestSoulbind(ItemClient::CItem* item) = 0;
    // The art, stat and upgrade roles are filled by exactly two items.
    virtual bool RequestTransmute(ItemClient::CItem* transmuteItem, ItemClient::CItem* artItem,
                                  ItemClient::CItem* statItem, ItemClient::CItem* upgradeItem) = 0;
    virtual bool RequestUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot) = 0;
    virtual bool RequestApplyUpgrade(ItemClient::CItem* targetItem, ItemClient::CItem* upgradeItem) = 0;
    virtual bool RequestUseItem(ItemClient::CItem* item) = 0;
    virtual bool RequestSalvage(ItemClient::CItem* salvageItem, ItemClient::CItem* targetItem) = 0;
    // Tells the listeners OnWeaponSwap after sending.
    virtual bool RequestWeaponSwap() = 0;
    // A refusal because of the owner's state adds its line to the chat.
    virtual bool RequestEquipItem(ItemClient::CItem* item, uint32_t equipSlot) = 0;
    // To the first usable empty inventory slot.
    virtual bool RequestUnequipItem(ItemClient::CItem* item) = 0;
    virtual bool RequestUnequipItemToSlot(ItemClient::CItem* sourceItem, uint32_t destInventorySlotIndex) = 0;
    // CHAR_INVENTORY_SORT_...: the moves of ChCliInventoryPlanSort, sent in
    // order. Answers the moves sent.
    virtual uint32_t SortInventory(uint32_t sortMethod) = 0;

protected:
    ~IInventory() = default;
};

// One move of a sort: the units of the item to the inventory slot.
struct InventorySortMove {
    ItemClient::CItem* item;
    uint32_t quantity;
    uint32_t destSlot;
    bool operator==(const InventorySortMove&) const = default;
};

// The moves that sort the inventory slots by the method. Only sortable
// addresses take part: usable, of a bag whose definition does not forbid
// sorting. The compact method first merges the stacks of one definition
// (the mirror does not change meanwhile: the server answers each move
// later). moves is cleared first; an unknown method asserts and plans
// nothing.
void ChCliInventoryPlanSort(const IInventory& inventory, uint32_t sortMethod, TFArray<InventorySortMove>* moves);

// Where the inventory's chat lines go: the chat context, or a test's
// (null restores the chat context).
void ChCliInventorySetChat(ChatClient::IContext* chat);
ChatClient::IContext* ChCliInventoryGetChat();

class CInventory final : public IInventory, public ItemClient::IItemNotify {
public:
    // owner: the character the server gave the inventory to.
    explicit CInventory(CCharacter* owner);
    // Tells the listeners OnInventoryDestroyed, names the ones still
    // subscribed, and releases every held item.
    ~CInventory();
    CInventory(const CInventory&) = delete;
    CInventory& operator=(const CInventory&) = delete;

    // IInventory
    bool CanAddBagSlot() const override;
    bool CanOpenContainer(const ItemClient::CItem* item) const override;
    bool CanRemoveItemDef(const Content::IItemDef* itemDef, uint32_t quantityToRemove) const override;
    bool HasItemDef(const Content::IItemDef* itemDef, uint32_t count) const override;
    bool ContainsItem(const ItemClient::CItem* item) const override;
    ItemClient::CItem* GetActiveGatheringTool() const override;
    uint32_t GetActiveGatherSlot() const override { return m_activeGatherSlot; }
    uint32_t GetActiveWeaponSet() const override { return m_activeWeaponSet; }
    ItemClient::CItem* GetActiveMainHandItem() const override;
    uint32_t GetActiveMainHandSlot() const override;
    ItemClient::CItem* GetActiveOffHandItem() const override;
    uint32_t GetActiveOffHandSlot() const override;
    uint32_t GetOutfit() const override { return m_outfit; }
    ItemClient::CItem* GetBagItem(uint32_t bagIndex) const override;
    uint32_t GetBagSize(uint32_t bagIndex) const override;
    uint32_t GetBagSlotCount() const override { return m_bagSlotCount; }
    uint32_t CountConsumables(uint32_t consumableType) const override;
    uint32_t GetCrestCount(const Content::IItemCrestDef* crest) const override;
    ItemClient::CItem* GetBundleItem() const override;
    ItemClient::CItem* GetAccountSlotItem(uint32_t slotIndex) const override;
    ItemClient::CItem* GetEquippedItem(uint32_t equipSlot) const override;
    const Content::IItemDef* GetEquippedItemDef(uint32_t equipSlot) const override;
    ItemClient::CItem* GetItemAt(uint32_t locationType, uint32_t slotIndex) const override;
    ItemClient::CItem* GetInventorySlotItem(uint32_t inventorySlot) const override;
    ItemClient::CItem* EnumInventoryItems(uint32_t* enumIndex) const override;
    uint32_t GetAccountSlotCount() const override { return m_accountSlots.Count(); }
    uint32_t GetFreeAccountSlotCount() const override;
    uint32_t GetUsedAccountSlotCount() const override;
    ItemClient::CItem* EnumAccountItems(uint32_t* enumIndex) const override;
    uint32_t GetInventorySlotCount() const override;
    uint32_t GetFreeInventorySlotCount() const override;
    uint32_t GetUsedInventorySlotCount() const override;
    uint32_t GetInventoryCapacity() const override;
    uint32_t GetCoins() const override { return m_coins; }
    uint32_t CountItemDef(const Content::IItemDef* itemDef) const override;
    CCharacter* GetOwnerCharacter() const override { return m_ownerCharacter; }
    ItemClient::CItem* GetOverflowSlotItem(uint32_t slotIndex) const override;
    uint32_t GetOverflowSlotCount() const override { return m_overflowSlots.Count(); }
    ItemClient::CItem* EnumOverflowItems(uint32_t* enumIndex) const override;
    ItemClient::CItem* GetMainHandItem(uint32_t charLocale) const override;
    ItemClient::CItem* GetOffHandItem(uint32_t charLocale) const override;
    uint32_t GetSelectedWeaponSet(uint32_t charLocale) const override;
    uint32_t GetMainHandSlot(uint32_t charLocale) const override;
    uint32_t GetOffHandSlot(uint32_t charLocale) const override;
    uint32_t GetSupply() const override { return m_supply; }
    bool HasAccountSlots() const override { return true; }
    bool BagHasItems(uint32_t bagIndex) const override;
    bool IsBagSlotUsable(uint32_t bagIndex, uint32_t bagSlotIndex) const override;
    bool IsCrestCountAbove(const Content::IItemCrestDef* crest, uint32_t count) const override;
    bool HasOverflowItems() const override { return m_overflowSlots.Count() != 0; }
    bool IsEquipSlotHidden(uint32_t equipSlot) const override;
    bool IsWeaponSetSelected(uint32_t equipSlot) const override;
    bool IsGatheringToolEquipped(uint32_t gatheringType) const override;
    bool IsInventorySlotUsable(uint32_t slotIndex) const override;
    bool FindFreeInventorySlot(uint32_t* slotIndex) const override;
    bool FindFreeSlot(uint32_t locationType, uint32_t* slotIndex) const override;
    uint32_t GetBagIndexOfSlot(uint32_t slotIndex) const override;
    void AddNotify(IInventoryNotify* listener, const char* moduleName) override;
    void RemoveNotify(IInventoryNotify* listener, const char* moduleName) override;
    bool HasNotify(const IInventoryNotify* listener) const { return m_notifyList.Contains(listener); }

    // Capacity rules before a request is offered.
    bool CanAcquireItemDef(const Content::IItemDef* itemDef, uint32_t quantity) const;
    bool CanAddItem(const ItemClient::CItem* item) const;
    bool CanAddItemToSlot(const Content::IItemDef* itemDef, uint32_t quantity, uint32_t locationType,
                          uint32_t slotIndex) const;
    // Where the item lies in this inventory: CHAR_EQUIP_SLOTS or
    // CHAR_INVENTORY_INVALID_SLOT when it is not there.
    uint32_t GetEquipSlotOfItem(const ItemClient::CItem* item) const;
    uint32_t GetSlotOfItem(const ItemClient::CItem* item, uint32_t locationType) const;

    // The server's updates. Each answers whether it was applied; what it
    // refuses is logged at Error.
    bool AddInventoryItem(ItemClient::CItem* item, uint32_t slotIndex, uint32_t sourceLocationType);
    bool AddAccountItem(ItemClient::CItem* item, uint32_t slotIndex, uint32_t sourceLocationType);
    bool AddOverflowItem(ItemClient::CItem* item, uint32_t slotIndex, uint32_t sourceLocationType);
    bool EquipItem(ItemClient::CItem* item, uint32_t equipSlot);
    bool UnequipItem(ItemClient::CItem* item);
    bool RemoveItem(ItemClient::CItem* item);
    bool RemoveBag(ItemClient::CItem* bagItem);
    bool MoveItem(ItemClient::CItem* item, uint32_t destLocationType, uint32_t destSlot);
    bool MoveItemToItem(ItemClient::CItem* sourceItem, ItemClient::CItem* destItem);
    bool SetBag(uint32_t bagSlot, ItemClient::CItem* bagItem);
    bool SwapBag(uint32_t bagSlot, ItemClient::CItem* bagItem);
    bool MoveBagToInventory(uint32_t bagSlot, uint32_t destSlot);
    bool SetBagSlotCount(uint32_t count);
    bool SetInventorySlotCount(uint32_t count);
    bool GrowAccountSlots(uint32_t count);
    void SetCoins(uint32_t coins);
    void SetSupply(uint32_t supply);
    bool SetOutfit(uint32_t outfit);
    bool SetActiveGatherSlot(uint32_t gatherSlot);
    bool SetActiveWeaponSet(uint32_t weaponSet);
    bool SelectWeaponSet(uint32_t charLocale, uint32_t weaponSet);
    bool SetHiddenEquipSlots(const uint32_t* words, uint32_t count);
    void SignalItem(ItemClient::CItem* item);
    void SignalItemDef(const Content::IItemDef* itemDef);
    // Only once the owner is finalized: the received line, then
    // OnItemReceived.
    void AnnounceItemReceived(ItemClient::CItem* item, uint32_t quantity);
    // The account slots follow the storage of the owner's player.
    bool UpdateAccountSlotCount();

    // The player's requests (ChCliInventoryRequests.cpp).
    bool CanEquipItem(const ItemClient::CItem* item, uint32_t equipSlot, uint32_t* failFlags) const override;
    bool CanEquipItemDef(const Content::IItemDef* itemDef, uint32_t equipSlot, uint32_t* failFlags) const override;
    bool RequestDyeArmor(const uint32_t* dyeColorIds, uint32_t dyeCount, ItemClient::CItem* armorItem) override;
    bool RequestOutfit(uint32_t outfit) override;
    bool RequestDiscardItem(ItemClient::CItem* item, uint32_t quantity) override;
    bool RequestSetEquipSlotHidden(uint32_t equipSlot, bool hidden) override;
    bool RequestMoveItem(ItemClient::CItem* sourceItem, uint32_t movementQuantity, uint32_t destLocationType,
                         uint32_t destSlotIndex) override;
    bool RequestMoveItemToBag(ItemClient::CItem* sourceItem, uint32_t movementQuantity, uint32_t bagIndex) override;
    bool RequestSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) override;
    bool RequestEquipBag(ItemClient::CItem* bagItem, uint32_t destBagSlot) override;
    bool RequestSoulbind(ItemClient::CItem* item) override;
    bool RequestTransmute(ItemClient::CItem* transmuteItem, ItemClient::CItem* artItem, ItemClient::CItem* statItem,
                          ItemClient::CItem* upgradeItem) override;
    bool RequestUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot) override;
    bool RequestApplyUpgrade(ItemClient::CItem* targetItem, ItemClient::CItem* upgradeItem) override;
    bool RequestUseItem(ItemClient::CItem* item) override;
    bool RequestSalvage(ItemClient::CItem* salvageItem, ItemClient::CItem* targetItem) override;
    bool RequestWeaponSwap() override;
    bool RequestEquipItem(ItemClient::CItem* item, uint32_t equipSlot) override;
    bool RequestUnequipItem(ItemClient::CItem* item) override;
    bool RequestUnequipItemToSlot(ItemClient::CItem* sourceItem, uint32_t destInventorySlotIndex) override;
    uint32_t SortInventory(uint32_t sortMethod) override;

    // ItemClient::IItemNotify: the events of the held items.
    void OnItemStateChanged(ItemClient::IItem* item) override;
    void OnItemBindStateChanged(ItemClient::IItem* item, uint32_t oldState, uint32_t newState) override;
    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) override;
    void OnItemSkinChanged(ItemClient::IItem* item) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    template <class M, class... A>
    void Broadcast(M method, const A&... args) {
        m_notifyList.ForEach([&](IInventoryNotify* notify) { (notify->*method)(m_ownerCharacter, args...); });
    }
    // The slot of a location type and index, or null past its table.
    ItemClient::CItem** SlotAt(uint32_t locationType, uint32_t slotIndex);
    ItemClient::CItem* const* SlotAt(uint32_t locationType, uint32_t slotIndex) const;
    uint32_t LocationRange(uint32_t locationType) const;
    bool IsLocationSlotUsable(uint32_t locationType, uint32_t slotIndex) const;
    // Stores the item, records its location and listens to it.
    void Place(ItemClient::CItem* item, uint32_t locationType, uint32_t slotIndex);
    uint32_t Unhold(ItemClient::CItem* item);
    // Stops listening, clears the slot and the item's location.
    void Forget(ItemClient::CItem* item, ItemClient::CItem** slot);
    void TrimOverflow();
    bool IsOwnerFinalized() const;
    uint32_t FreeSlotsNeeded(const Content::IItemDef* itemDef, uint32_t quantity) const;
    uint32_t HandSlot(uint32_t mainSlot, uint32_t offSlot, bool offHand) const;
    void CountCrest(const ItemClient::CItem* item, int delta);

    TTagList<IInventoryNotify> m_notifyList;
    TTagList<const char> m_moduleNames;
    CCharacter* const m_ownerCharacter;
    CInventoryCrests m_crests;
    uint32_t m_coins = 0;
    TFArray<ItemClient::CItem*> m_accountSlots;
    TFArray<ItemClient::CItem*> m_inventorySlots;
    TFArray<ItemClient::CItem*> m_overflowSlots;
    ItemClient::CItem* m_equipmentSlots[CHAR_EQUIP_SLOTS] = {};
    ItemClient::CItem* m_bags[CHAR_INVENTORY_BAGS_MAX] = {};
    uint32_t m_bagSlotCount = CHAR_INVENTORY_BAG_SLOTS_INITIAL;
    TFArray<uint32_t> m_hiddenEquipSlots;
    uint32_t m_activeGatherSlot = CHAR_EQUIP_SLOT_GATHER_FORAGING;
    uint32_t m_activeWeaponSet = CHAR_WEAPON_SETS;
    uint32_t m_selectedUnderwaterWeaponSet = CHAR_WEAPON_SETS;
    uint32_t m_selectedLandWeaponSet = CHAR_WEAPON_SETS;
    uint32_t m_outfit = 0;
    uint32_t m_supply = 0;
};

}  // namespace CharClient
