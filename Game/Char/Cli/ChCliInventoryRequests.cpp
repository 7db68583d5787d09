// The inventory's requests: the player's wishes, tested here against the
// mirror before they go to the server, which decides. A failed test is the
// caller's error: its text is asserted and nothing is sent.

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/ConstCharEquip.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Pref/Pref.h"

namespace CharClient {

namespace {

using ItemClient::CItem;

// The owner may not change equipment in this state.
constexpr uint32_t INV_OWNER_EQUIP_LOCKED = CHAR_FLAG_5;

// Reports and returns the same test, so the requests can chain calls with ||. The first failure
// ends the chain, which lets an early null test guard the dereferences in later links.
bool ChInvRequire(bool ok, const char* text) {
    ASSERTMSG(ok, text);
    return ok;
}

// The places an item can lie without being worn. LOCATION_EQUIPMENT is absent, so requests that
// use this test refuse worn items.
bool ChInvIsStorage(uint32_t locationType) {
    return locationType == ConstItem::LOCATION_INVENTORY || locationType == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
           locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW;
}

// Gives ~0u when the item or its definition is null, so a comparison with a wanted type fails
// without a null test of its own.
uint32_t ChInvItemType(const CItem* item) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    return def ? def->GetItemType() : ~0u;
}

// 0: the whole stack, or the one item that is no stack.
uint32_t ChInvWholeQuantity(const CItem* item, uint32_t quantity) {
    // The item must not be null here; callers test it first. With a stack of 40, a quantity of 0
    // becomes 40 and 15 stays 15. 50 also passes through unchanged and is left for
    // ChInvQuantityFits to refuse.
    if (quantity)
        return quantity;
    return ItemDefIsStackable(item->GetDef()) ? item->GetQuantity() : 1u;
}

// A quantity of one item that is no stack, or of 1 up to the stack's.
bool ChInvQuantityFits(const CItem* item, uint32_t quantity, const char* text) {
    // A stack of 40 accepts 1 to 40 and refuses 0 and 41; an item that is no stack accepts exactly
    // 1. A 0 that stands for the whole stack must therefore go through ChInvWholeQuantity first.
    const bool stackable = ItemDefIsStackable(item->GetDef());
    return ChInvRequire((!stackable && quantity == 1) || (stackable && 0 < quantity && quantity <= item->GetQuantity()),
                        text);
}

// Shared by RequestMoveItem and RequestMoveItemToBag, which both test the quantity. It spells out
// the condition in ChInvQuantityFits, so the two have to change together.
constexpr const char* INV_MOVE_QUANTITY_TEXT =
    "(!stackableSrc && movementQuantity == 1) || (stackableSrc && 0 < movementQuantity && "
    "movementQuantity <= stackableSrc->GetQuantity())";

// For messages made of two numbers named a and b. Their meaning depends on T, such as item and
// quantity or two bag slots, and the compiler can't notice swapped arguments, so each call must
// keep its message's order.
template <class T>
bool ChInvSendPair(uint32_t a, uint32_t b) {
    T msg;
    msg.a = a;
    msg.b = b;
    return ChCliInventorySendRequest(msg);
}

// T is named by the caller since it can't be deduced from the arguments. The item is dereferenced,
// so it must have been tested for null.
template <class T>
bool ChInvSendItem(const CItem* item) {
    T msg;
    msg.itemId = item->GetId();
    return ChCliInventorySendRequest(msg);
}

// Each bag display preference, read, changed and written on its own.
template <class F>
void ChInvUpdateBagPrefs(F change) {
    // The two values may differ, so change runs once on each one's own bits; computing one result
    // and storing it twice would overwrite one display's state with the other's. The casts let the
    // signed preference be handled as a plain set of 32 bits.
    for (uint32_t pref : {uint32_t{PREF_VALUE_BAG_STATE}, uint32_t{PREF_VALUE_VENDOR_BAG_STATE}})
        PrefSetValue(pref, int32_t(change(uint32_t(PrefGetValue(pref)))));
}

// Shifting a 32-bit value by 32 or more is undefined, so such a slot gets an empty mask: it reads
// as clear, and setting or clearing it changes nothing.
uint32_t ChInvBagBit(uint32_t bagSlot) {
    return bagSlot < 32 ? 1u << bagSlot : 0u;
}

// Both bits are read before either is cleared, otherwise the first write would destroy the second
// value. With bits 0101, a = 0 and b = 1: bit 0 is set and bit 1 is not, clearing both leaves
// 0100, and setting bit 1 gives 0110.
uint32_t ChInvSwapBits(uint32_t bits, uint32_t a, uint32_t b) {
    const bool bitA = bits & ChInvBagBit(a);
    const bool bitB = bits & ChInvBagBit(b);
    bits &= ~(ChInvBagBit(a) | ChInvBagBit(b));
    return bits | (bitA ? ChInvBagBit(b) : 0u) | (bitB ? ChInvBagBit(a) : 0u);
}

ChatClient::IContext* s_inventoryChat = nullptr;

}  // namespace

// Keeps a bare pointer without taking ownership. Whoever sets it has to pass null before that
// context is destroyed; null brings back the context from CtCliContextGet.
void ChCliInventorySetChat(ChatClient::IContext* chat) {
    s_inventoryChat = chat;
}

// The fallback is looked up on each call and not stored, so a context set later takes effect at
// once.
ChatClient::IContext* ChCliInventoryGetChat() {
    return s_inventoryChat ? s_inventoryChat : CtCliContextGet();
}

// The slot's fit, and for a player character the weapon hands and the
// level, profession, race, sex and armour weight of its core stats.
bool CInventory::CanEquipItemDef(const Content::IItemDef* itemDef, uint32_t equipSlot, uint32_t* failFlags) const {
    uint32_t flags = 0;
    // A broken precondition is reported as a slot restriction, so a caller that looks at failFlags
    // sees a reason and not 0. The range test also keeps a bad slot away from the restriction
    // functions.
    if (!ChInvRequire(itemDef, "itemDef != NULL") || !ChInvRequire(equipSlot < CHAR_EQUIP_SLOTS, "equipSlot < CHAR_EQUIP_SLOTS")) {
        flags = CHAR_ITEM_RESTRICT_SLOT;
    } else {
        flags = ConstCharItemGetSlotRestrictions(itemDef, equipSlot);
        // Stays null when there is no owner, the owner is no player or it has no core stats. The
        // slot's own restrictions are then the whole test.
        const CCoreStats* stats = m_ownerCharacter && m_ownerCharacter->IsPlayer() ? m_ownerCharacter->GetCoreStats()
                                                                                   : nullptr;
        if (stats) {
            // The flags are gathered with |= and not returned at the first hit, so the caller
            // learns all the reasons these tests find at once.
            flags |= ConstCharItemGetHandRestrictions(itemDef, equipSlot, stats->GetLevel(), stats->GetProfession());
            flags |= ConstCharItemGetEquipRestrictions(itemDef, stats->GetLevel(), stats->GetProfession(),
                                                       stats->GetRace(), stats->GetSex());
        }
    }
    if (failFlags)
        *failFlags = flags;
    return flags == 0;
}

bool CInventory::CanEquipItem(const CItem* item, uint32_t equipSlot, uint32_t* failFlags) const {
    // Cleared first because several refusals below return false without naming a reason. A caller
    // can thus get false together with flags of 0 and must not take 0 to mean that the item fits.
    if (failFlags)
        *failFlags = 0;
    if (!ChInvRequire(item, "item"))
        return false;
    // Tested before the item's own fit, so a locked owner yields CHAR_EQUIP_FAIL_OWNER alone.
    // RequestEquipItem looks for that flag to decide whether to write a chat line.
    if (m_ownerCharacter && m_ownerCharacter->HasFlag(INV_OWNER_EQUIP_LOCKED)) {
        if (failFlags)
            *failFlags = CHAR_EQUIP_FAIL_OWNER;
        return false;
    }
    // The slots from SECOND_CHEST to SECOND_SHOULDERS are taken as one range, so this relies on
    // the order of the slot constants.
    const bool wardrobeSlot = (equipSlot >= CHAR_EQUIP_SLOT_SECOND_CHEST && equipSlot <= CHAR_EQUIP_SLOT_SECOND_SHOULDERS) ||
                              equipSlot == CHAR_EQUIP_SLOT_WEAPON_SHAPESHIFT_PRIMARY ||
                              equipSlot == CHAR_EQUIP_SLOT_WEAPON_SHAPESHIFT_SECONDARY;
    // Besides refusing the item, the range test here protects the read of
    // m_equipmentSlots[equipSlot] below.
    if (!ContainsItem(item) || equipSlot >= CHAR_EQUIP_SLOTS || wardrobeSlot ||
        (item->GetLocationType() == ConstItem::LOCATION_INVENTORY_ACCOUNT && item->TestFlagBit5WithoutBit0()))
        return false;
    // A worn item trades places with the target's: that item must fit the
    // worn item's slot or the bags.
    uint32_t swapFlags = 0;
    // CHAR_EQUIP_SLOTS as a result means the item isn't worn. Nothing needs to trade places then,
    // and swapFlags stays 0.
    const uint32_t wornSlot = GetEquipSlotOfItem(item);
    const CItem* displaced = m_equipmentSlots[equipSlot];
    // The order of the links matters: CanEquipItemDef fills swapFlags, and CanAddItem is asked
    // only if the displaced item doesn't fit the worn slot. Room in the bags clears the flags
    // again; without it they stay and block the change.
    if (wornSlot != CHAR_EQUIP_SLOTS && displaced && displaced != item &&
        !CanEquipItemDef(displaced->GetDef(), wornSlot, &swapFlags) && CanAddItem(displaced))
        swapFlags = 0;
    uint32_t defFlags = 0;
    const bool fits = CanEquipItemDef(item->GetDef(), equipSlot, &defFlags);
    // Reasons from both sides are merged, so a flag may concern the item being displaced and not
    // the one being equipped.
    if (failFlags)
        *failFlags = swapFlags | defFlags;
    return fits && !swapFlags;
}

bool CInventory::RequestDyeArmor(const uint32_t* dyeColorIds, uint32_t dyeCount, CItem* armorItem) {
    // The null test has to come first: it stops the chain before the type test, and GetId below
    // dereferences the item.
    if (!ChInvRequire(armorItem, "armorItem") ||
        !ChInvRequire(ChInvItemType(armorItem) == Content::ITEM_TYPE_ARMOR,
                      "armorItem->GetDef()->GetItemType() == Content::ITEM_TYPE_ARMOR"))
        return false;
    return ChCliMsgSendInventoryDye(dyeColorIds, dyeCount, armorItem->GetId());
}

// The outfit goes as a byte.
bool CInventory::RequestOutfit(uint32_t outfit) {
    // The range is tested before the cast, which would otherwise drop the high bits and ask for
    // another outfit: 300 would go out as 44.
    if (!ChInvRequire(outfit <= 0xff, "message.outfit == outfit"))
        return false;
    ChMsgSendInventoryOption msg;
    msg.value = uint8_t(outfit);
    return ChCliInventorySendRequest(msg);
}

// Unlike in the move requests, a quantity of 0 doesn't stand for the whole stack here. It fails
// the test, so the caller has to state how much is destroyed.
bool CInventory::RequestDiscardItem(CItem* item, uint32_t quantity) {
    if (!ChInvRequire(item, "item") ||
        !ChInvQuantityFits(item, quantity,
                           "(!stackable && quantity == 1) || (stackable && 0 < quantity && quantity <= "
                           "stackable->GetQuantity())") ||
        !ChInvRequire(ContainsItem(item), "ContainsItem(item)"))
        return false;
    return ChInvSendPair<ChMsgSendInventoryDestroy>(item->GetId(), quantity);
}

bool CInventory::RequestSetEquipSlotHidden(uint32_t equipSlot, bool hidden) {
    // Refused without an assertion, so a caller may ask about any slot and take false as the
    // answer.
    if (!ConstCharEquipSlotCanHide(equipSlot))
        return false;
    return ChCliMsgSendInventoryHideSlot(equipSlot, hidden ? 1u : 0u);
}

// A destination in the overflow must already hold an item at that index. For the other two
// destinations the slot index isn't tested here and goes out as given.
bool CInventory::RequestMoveItem(CItem* sourceItem, uint32_t movementQuantity, uint32_t destLocationType,
                                 uint32_t destSlotIndex) {
    if (!ChInvRequire(sourceItem, "sourceItem") ||
        !ChInvRequire(ChInvIsStorage(destLocationType),
                      "destLocationType == ConstItem::LOCATION_INVENTORY || destLocationType == "
                      "ConstItem::LOCATION_INVENTORY_ACCOUNT || destLocationType == "
                      "ConstItem::LOCATION_INVENTORY_OVERFLOW"))
        return false;
    // Placed after the null test because it reads the item's definition. From here on the resolved
    // quantity is used, so the message carries 40 for a whole stack of 40 and not 0.
    const uint32_t quantity = ChInvWholeQuantity(sourceItem, movementQuantity);
    if (!ChInvQuantityFits(sourceItem, quantity, INV_MOVE_QUANTITY_TEXT) ||
        !ChInvRequire(ContainsItem(sourceItem), "ContainsItem(sourceItem)") ||
        !ChInvRequire(ChInvIsStorage(sourceItem->GetLocationType()),
                      "sourceItem->GetLocationType() == ConstItem::LOCATION_INVENTORY || "
                      "sourceItem->GetLocationType() == ConstItem::LOCATION_INVENTORY_ACCOUNT || "
                      "sourceItem->GetLocationType() == ConstItem::LOCATION_INVENTORY_OVERFLOW") ||
        !ChInvRequire(destLocationType != ConstItem::LOCATION_INVENTORY_OVERFLOW ||
                          GetOverflowSlotItem(destSlotIndex),
                      "destLocationType != ConstItem::LOCATION_INVENTORY_OVERFLOW || destItem"))
        return false;
    return ChCliMsgSendInventoryMove(sourceItem->GetId(), quantity, destLocationType, destSlotIndex);
}

// The bag's first empty position takes the item; worn items are unequipped
// into it.
bool CInventory::RequestMoveItemToBag(CItem* sourceItem, uint32_t movementQuantity, uint32_t bagIndex) {
    if (!ChInvRequire(sourceItem, "sourceItem"))
        return false;
    // Resolved here so that the range test sees the real amount. RequestMoveItem resolves it again
    // below, which changes nothing since the value is no longer 0.
    const uint32_t quantity = ChInvWholeQuantity(sourceItem, movementQuantity);
    if (!ChInvQuantityFits(sourceItem, quantity, INV_MOVE_QUANTITY_TEXT) ||
        !ChInvRequire(ContainsItem(sourceItem), "ContainsItem(sourceItem)") ||
        !ChInvRequire(bagIndex < CHAR_INVENTORY_BAGS_MAX, "bagIndex < CHAR_INVENTORY_BAGS_MAX"))
        return false;
    const uint32_t sourceType = sourceItem->GetLocationType();
    // The item is already in that bag, so there is nothing to send. This is no caller's error and
    // isn't asserted.
    if (sourceType == ConstItem::LOCATION_INVENTORY &&
        GetBagIndexOfSlot(sourceItem->GetLocationSlot()) == bagIndex)
        return false;
    // CHAR_INVENTORY_INVALID_SLOT doubles as the sign that no place was found and as the loop's
    // condition to go on, so the search stops at the first empty position.
    uint32_t address = CHAR_INVENTORY_INVALID_SLOT;
    const uint32_t size = GetBagSize(bagIndex);
    for (uint32_t position = 0; position < size && address == CHAR_INVENTORY_INVALID_SLOT; ++position) {
        // Bags are laid out at a fixed stride of the largest bag size, whatever their real size.
        // If that were 20, position 3 of bag 2 would be slot 43. Stepping by GetBagSize instead
        // would land in another bag's slots.
        const uint32_t slot = bagIndex * CHAR_INVENTORY_BAG_MAX_SIZE + position;
        // The bound is tested first because a slot computed from the bag index may lie past the
        // end of the array.
        if (slot < m_inventorySlots.Count() && !m_inventorySlots[slot])
            address = slot;
    }
    if (address == CHAR_INVENTORY_INVALID_SLOT)
        return false;
    // A worn item needs its own message: RequestMoveItem accepts just the storage locations as a
    // source. The quantity plays no part in unequipping.
    switch (sourceType) {
    case ConstItem::LOCATION_EQUIPMENT:
        return RequestUnequipItemToSlot(sourceItem, address);
    case ConstItem::LOCATION_INVENTORY:
    case ConstItem::LOCATION_INVENTORY_ACCOUNT:
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        return RequestMoveItem(sourceItem, quantity, ConstItem::LOCATION_INVENTORY, address);
    default:
        ASSERTMSG(false, "No valid case for switch variable 'sourceLocationType'");
        return false;
    }
}

bool CInventory::RequestSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) {
    // Swapping a bag with itself changes nothing, so it returns quietly, before the asserted
    // tests.
    if (sourceBagSlot == destBagSlot)
        return false;
    if (!ChInvRequire(sourceBagSlot < GetBagSlotCount(), "sourceBagSlot < GetBagSlotCount()") ||
        !ChInvRequire(destBagSlot < GetBagSlotCount(), "destBagSlot < GetBagSlotCount()") ||
        !ChInvRequire(GetBagItem(sourceBagSlot), "m_bags[sourceBagSlot] != NULL"))
        return false;
    // The preferences are indexed by bag slot, not by bag, so the two bits must trade places along
    // with the bags. Otherwise each bag would take on the display state of the other.
    ChInvUpdateBagPrefs([&](uint32_t bits) { return ChInvSwapBits(bits, sourceBagSlot, destBagSlot); });
    return ChInvSendPair<ChMsgSendInventorySwapBags>(sourceBagSlot, destBagSlot);
}

bool CInventory::RequestEquipBag(CItem* bagItem, uint32_t destBagSlot) {
    if (!bagItem || !ChInvRequire(destBagSlot < GetBagSlotCount(), "destBagSlot < GetBagSlotCount()"))
        return false;
    // Sets the slot's bit whatever it was before, so a newly equipped bag doesn't inherit the
    // state left by an earlier one. RequestUnequipBag clears the same bit.
    ChInvUpdateBagPrefs([&](uint32_t bits) { return bits | ChInvBagBit(destBagSlot); });
    return ChInvSendPair<ChMsgSendInventoryEquipBag>(bagItem->GetId(), destBagSlot);
}

bool CInventory::RequestSoulbind(CItem* item) {
    // A null item is refused quietly, while an item that won't soulbind is asserted as the
    // caller's error.
    if (!item || !ChInvRequire(item->WillSoulbind(), "item->RequiresSoulbindBeforeUse()"))
        return false;
    return ChInvSendItem<ChMsgSendInventorySoulbind>(item);
}

// Two distinct items fill the art, stat and upgrade roles.
bool CInventory::RequestTransmute(CItem* transmuteItem, CItem* artItem, CItem* statItem, CItem* upgradeItem) {
    if (!transmuteItem || !artItem || !statItem || !upgradeItem)
        return false;
    // With items X, Y and Z as art, stat and upgrade: X X Y, X Y Y and X Y X pass, while X X X has
    // one item and X Y Z has three, so both fail.
    const bool twoItems = artItem == statItem ? statItem != upgradeItem
                                              : (statItem == upgradeItem || upgradeItem == artItem);
    // Picks the assertion text by the same condition as the test above, so the text names the half
    // that failed.
    const char* twoItemsText = artItem == statItem
                                   ? "artItem != statItem || statItem != upgradeItem"
                                   : "artItem == statItem || statItem == upgradeItem || upgradeItem == artItem";
    const Content::IItemDef* transmuteDef = transmuteItem->GetDef();
    const Content::IItemConsumable* consumable = transmuteDef ? transmuteDef->GetItemConsumable() : nullptr;
    // The second of the two items, whichever role it fills. For X X Y the stat item is X again, so
    // the upgrade item Y must be compared; for X Y Y and X Y X it is the stat item Y.
    const CItem* other = artItem != statItem ? statItem : upgradeItem;
    if (!ChInvRequire(twoItems, twoItemsText) ||
        !ChInvRequire(ContainsItem(transmuteItem), "ContainsItem(transmuteItem)") ||
        !ChInvRequire(ContainsItem(artItem), "ContainsItem(artItem)") ||
        !ChInvRequire(ContainsItem(statItem), "ContainsItem(statItem)") ||
        !ChInvRequire(ContainsItem(upgradeItem), "ContainsItem(upgradeItem)") ||
        !ChInvRequire(ChInvItemType(transmuteItem) == Content::ITEM_TYPE_CONSUMABLE,
                      "transmuteDef->GetItemType() == Content::ITEM_TYPE_CONSUMABLE") ||
        !ChInvRequire(consumable && consumable->GetConsumableType() == Content::ITEM_CONSUMABLE_TYPE_TRANSMUTATION,
                      "transmuteDef->GetItemConsumable()->GetConsumableType() == "
                      "Content::ITEM_CONSUMABLE_TYPE_TRANSMUTATION") ||
        !ChInvRequire(ConstItem::GetTransmutability(artItem->GetDef(), other->GetDef()) ==
                          ConstItem::TRANSMUTABILITY_GOOD,
                      "ConstItem::GetTransmutability(aItemDef, bItemDef) == ConstItem::TRANSMUTABILITY_GOOD"))
        return false;
    // The three roles are sent in full although two ids are equal; the repeated id tells which
    // roles the same item fills.
    ChMsgSendInventoryTransmute msg;
    msg.transmuteItemId = transmuteItem->GetId();
    msg.artItemId = artItem->GetId();
    msg.statItemId = statItem->GetId();
    msg.upgradeItemId = upgradeItem->GetId();
    return ChCliInventorySendRequest(msg);
}

bool CInventory::RequestUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot) {
    // The upper limit is the largest possible inventory, not the slots this character has, and the
    // slot isn't tested for being empty.
    if (!ChInvRequire(sourceBagSlot < GetBagSlotCount(), "sourceBagSlot < GetBagSlotCount()") ||
        !ChInvRequire(destInventorySlot < CHAR_INVENTORY_SLOTS_MAX, "destInventorySlot < CHAR_INVENTORY_SLOTS_MAX"))
        return false;
    ChInvUpdateBagPrefs([&](uint32_t bits) { return bits & ~ChInvBagBit(sourceBagSlot); });
    return ChInvSendPair<ChMsgSendInventoryUnequipBag>(sourceBagSlot, destInventorySlot);
}

// Sent only when the upgrade fits the target.
bool CInventory::RequestApplyUpgrade(CItem* targetItem, CItem* upgradeItem) {
    if (!targetItem || !upgradeItem)
        return false;
    // An item can't be applied to itself, and both must belong to this inventory. These count as
    // the caller's errors and are asserted.
    if (!ChInvRequire(targetItem != upgradeItem, "targetItem != upgradeItem") ||
        !ChInvRequire(ContainsItem(targetItem), "ContainsItem(targetItem)") ||
        !ChInvRequire(ContainsItem(upgradeItem), "ContainsItem(upgradeItem)") ||
        !ChInvRequire(ChInvItemType(upgradeItem) == Content::ITEM_TYPE_UPGRADE_COMPONENT,
                      "upgradeItemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT"))
        return false;
    // An upgrade that doesn't fit is an ordinary outcome of the player's choice, so it returns
    // false without an assertion.
    if (!ItemCanApplyUpgrade(targetItem->GetDef(), upgradeItem->GetDef()))
        return false;
    return ChInvSendPair<ChMsgSendInventoryUpgrade>(targetItem->GetId(), upgradeItem->GetId());
}

bool CInventory::RequestUseItem(CItem* item) {
    if (!item)
        return false;
    // Ownership alone isn't enough: a worn item passes ContainsItem but fails the storage test, so
    // it can't be used from its equipment slot.
    if (!ChInvRequire(ContainsItem(item), "ContainsItem(item)") ||
        !ChInvRequire(ChInvIsStorage(item->GetLocationType()),
                      "locationType == ConstItem::LOCATION_INVENTORY || locationType == "
                      "ConstItem::LOCATION_INVENTORY_ACCOUNT || locationType == "
                      "ConstItem::LOCATION_INVENTORY_OVERFLOW") ||
        !ChInvRequire(ChInvItemType(item) != Content::ITEM_TYPE_TOOL,
                      "item->GetDef()->GetItemType() != Content::ITEM_TYPE_TOOL"))
        return false;
    return ChInvSendItem<ChMsgSendInventoryUse>(item);
}

bool CInventory::RequestSalvage(CItem* salvageItem, CItem* targetItem) {
    if (!salvageItem || !targetItem)
        return false;
    if (!ChInvRequire(ContainsItem(salvageItem), "ContainsItem(salvageItem)") ||
        !ChInvRequire(ContainsItem(targetItem), "ContainsItem(targetItem)"))
        return false;
    const uint32_t kitAt = salvageItem->GetLocationType();
    const uint32_t targetAt = targetItem->GetLocationType();
    // The two sides have different rules: the salvaging item must lie in the bags or the account
    // slots, while the target may also be worn. Neither may lie in the overflow, which is why
    // ChInvIsStorage isn't used here.
    if (!ChInvRequire(kitAt == ConstItem::LOCATION_INVENTORY || kitAt == ConstItem::LOCATION_INVENTORY_ACCOUNT,
                      "salvageLocationType == ConstItem::LOCATION_INVENTORY || salvageLocationType == "
                      "ConstItem::LOCATION_INVENTORY_ACCOUNT") ||
        !ChInvRequire(targetAt == ConstItem::LOCATION_INVENTORY || targetAt == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
                          targetAt == ConstItem::LOCATION_EQUIPMENT,
                      "targetLocationType == ConstItem::LOCATION_INVENTORY || targetLocationType == "
                      "ConstItem::LOCATION_INVENTORY_ACCOUNT || targetLocationType == ConstItem::LOCATION_EQUIPMENT"))
        return false;
    return ChInvSendPair<ChMsgSendInventorySalvage>(salvageItem->GetId(), targetItem->GetId());
}

bool CInventory::RequestWeaponSwap() {
    const bool sent = ChCliInventorySendRequest(ChMsgSendInventoryQueryAnswer{});
    // Listeners are told right after the send, without waiting for the server's answer. The result
    // was kept beforehand and speaks of the send alone.
    Broadcast(&IInventoryNotify::OnWeaponSwap);
    return sent;
}

// Only the owner's state gets a line; the other reasons are the UI's to show.
bool CInventory::RequestEquipItem(CItem* item, uint32_t equipSlot) {
    // CanEquipItem must run before the flags are read, since it fills them. They can still be 0 on
    // a refusal, in which case no line is written.
    uint32_t failFlags = 0;
    if (CanEquipItem(item, equipSlot, &failFlags))
        return ChInvSendPair<ChMsgSendInventoryItemValue>(item->GetId(), equipSlot);
    if (failFlags & CHAR_EQUIP_FAIL_OWNER)
        ChCliInventoryGetChat()->AddLine(CHAR_INVENTORY_CHAT_CHANNEL_EQUIP, CHAR_INVENTORY_CHAT_KIND_EQUIP,
                                         TextGetCoded(CHAR_INVENTORY_TEXT_CANNOT_EQUIP), nullptr, nullptr);
    return false;
}

bool CInventory::RequestUnequipItem(CItem* item) {
    if (!item || !ContainsItem(item) ||
        !ChInvRequire(item->GetLocationType() == ConstItem::LOCATION_EQUIPMENT,
                      "sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT"))
        return false;
    // Takes the smaller of the two counts, so the loop neither reads past the array nor offers a
    // slot beyond the inventory's own count.
    const uint32_t end = GetInventorySlotCount() < m_inventorySlots.Count() ? GetInventorySlotCount()
                                                                            : m_inventorySlots.Count();
    for (uint32_t slot = 0; slot < end; ++slot) {
        // An empty entry alone isn't enough; the slot must be usable too. The first match is
        // taken, and if there is none the request is dropped quietly with false.
        if (!m_inventorySlots[slot] && IsInventorySlotUsable(slot))
            return RequestUnequipItemToSlot(item, slot);
    }
    return false;
}

// The last step for RequestUnequipItem and for worn items in RequestMoveItemToBag. Both pick an
// empty slot first; a direct caller has to do so itself, because here the index is checked against
// the maximum and not for being free.
bool CInventory::RequestUnequipItemToSlot(CItem* sourceItem, uint32_t destInventorySlotIndex) {
    if (!sourceItem || !ContainsItem(sourceItem))
        return false;
    if (!ChInvRequire(destInventorySlotIndex < CHAR_INVENTORY_SLOTS_MAX,
                      "destInventorySlotIndex < CHAR_INVENTORY_SLOTS_MAX") ||
        !ChInvRequire(sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT,
                      "sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT"))
        return false;
    return ChInvSendPair<ChMsgSendInventoryUnequipToSlot>(sourceItem->GetId(), destInventorySlotIndex);
}

uint32_t CInventory::SortInventory(uint32_t sortMethod) {
    TFArray<InventorySortMove> moves(MEM_ARENA_DEFAULT);
    moves.SetGrowSize(64);
    // The whole plan is made before the first message goes out, so it rests on one state of the
    // inventory. The moves must be sent in the planned order, since a later one may count on what
    // an earlier one did.
    ChCliInventoryPlanSort(*this, sortMethod, &moves);
    // The planner counts the units a stack holds once its merges are in.
    uint32_t sent = 0;
    // Each send's result is added up, so the method returns how many moves were sent, and a failed
    // one doesn't stop those after it. With an empty plan it returns 0.
    for (const InventorySortMove& move : moves)
        sent += ChCliMsgSendInventoryMove(move.item->GetId(), move.quantity, ConstItem::LOCATION_INVENTORY,
                                          move.destSlot);
    return sent;
}

}  // namespace CharClient
