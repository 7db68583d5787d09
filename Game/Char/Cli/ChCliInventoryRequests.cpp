// The inventory's requests: the player's wishes, tested here against the
// mirror before they go to the server, which decides. A failed test is the
// caller's error: its text is asserted and nothing is sent.

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Item/Cli/ItCliItem.h"

namespace CharClient {

namespace {

using ItemClient::CItem;

bool ChInvRequire(bool ok, const char* text) {
    ASSERTMSG(ok, text);
    return ok;
}

bool ChInvIsStorage(uint32_t locationType) {
    return locationType == ConstItem::LOCATION_INVENTORY || locationType == ConstItem::LOCATION_INVENTORY_ACCOUNT ||
           locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW;
}

uint32_t ChInvItemType(const CItem* item) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    return def ? def->GetItemType() : ~0u;
}

// A quantity of one item that is no stack, or of 1 up to the stack's.
bool ChInvQuantityFits(const CItem* item, uint32_t quantity, const char* text) {
    const bool stackable = ItemDefIsStackable(item->GetDef());
    return ChInvRequire((!stackable && quantity == 1) || (stackable && 0 < quantity && quantity <= item->GetQuantity()),
                        text);
}

template <class T>
bool ChInvSendPair(uint32_t a, uint32_t b) {
    T msg;
    msg.a = a;
    msg.b = b;
    return ChCliInventorySendRequest(msg);
}

}  // namespace

bool CInventory::RequestDye(CItem* armorItem, const uint32_t* colors, uint32_t dyeCount) {
    if (!ChInvRequire(armorItem, "armorItem") ||
        !ChInvRequire(ChInvItemType(armorItem) == Content::ITEM_TYPE_ARMOR,
                      "armorItem->GetDef()->GetItemType() == Content::ITEM_TYPE_ARMOR"))
        return false;
    return ChCliMsgSendInventoryDye(colors, dyeCount, armorItem->GetId());
}

bool CInventory::RequestDestroyItem(CItem* item, uint32_t quantity) {
    if (!ChInvRequire(item, "item") ||
        !ChInvQuantityFits(item, quantity,
                           "(!stackable && quantity == 1) || (stackable && 0 < quantity && quantity <= "
                           "stackable->GetQuantity())") ||
        !ChInvRequire(ContainsItem(item), "ContainsItem(item)"))
        return false;
    return ChInvSendPair<ChMsgSendInventoryDestroy>(item->GetId(), quantity);
}

bool CInventory::RequestMoveItem(CItem* sourceItem, uint32_t movementQuantity, uint32_t destLocationType,
                                 uint32_t destSlotIndex) {
    if (!ChInvRequire(sourceItem, "sourceItem") ||
        !ChInvRequire(ChInvIsStorage(destLocationType),
                      "destLocationType == ConstItem::LOCATION_INVENTORY || destLocationType == "
                      "ConstItem::LOCATION_INVENTORY_ACCOUNT || destLocationType == "
                      "ConstItem::LOCATION_INVENTORY_OVERFLOW"))
        return false;
    // 0: the whole stack, or the one item that is no stack.
    const uint32_t quantity = movementQuantity ? movementQuantity
                              : ItemDefIsStackable(sourceItem->GetDef()) ? sourceItem->GetQuantity()
                                                                         : 1u;
    if (!ChInvQuantityFits(sourceItem, quantity,
                           "(!stackableSrc && movementQuantity == 1) || (stackableSrc && 0 < movementQuantity && "
                           "movementQuantity <= stackableSrc->GetQuantity())") ||
        !ChInvRequire(ContainsItem(sourceItem), "ContainsItem(sourceItem)") ||
        !ChInvRequire(ChInvIsStorage(sourceItem->GetLocationType()),
                      "sourceLocationType == ConstItem::LOCATION_INVENTORY || sourceLocationType == "
                      "ConstItem::LOCATION_INVENTORY_ACCOUNT || sourceLocationType == "
                      "ConstItem::LOCATION_INVENTORY_OVERFLOW") ||
        !ChInvRequire(destLocationType != ConstItem::LOCATION_INVENTORY_OVERFLOW ||
                          (destSlotIndex < GetOverflowSlotCount() && GetOverflowSlotItem(destSlotIndex)),
                      "destLocationType != ConstItem::LOCATION_INVENTORY_OVERFLOW || destItem"))
        return false;
    return ChCliMsgSendInventoryMove(sourceItem->GetId(), quantity, destLocationType, destSlotIndex);
}

bool CInventory::RequestHideEquipSlot(uint32_t equipSlot, bool hidden) {
    return ChCliMsgSendInventoryHideSlot(equipSlot, hidden ? 1u : 0u);
}

bool CInventory::RequestSetOption(uint8_t value) {
    ChMsgSendInventoryOption msg;
    msg.value = value;
    return ChCliInventorySendRequest(msg);
}

bool CInventory::RequestSwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) {
    if (!ChInvRequire(sourceBagSlot < GetBagSlotCount(), "sourceBagSlot < GetBagSlotCount()") ||
        !ChInvRequire(destBagSlot < GetBagSlotCount(), "destBagSlot < GetBagSlotCount()") ||
        !ChInvRequire(GetBagItem(sourceBagSlot), "m_bags[sourceBagSlot] != NULL"))
        return false;
    return ChInvSendPair<ChMsgSendInventorySwapBags>(sourceBagSlot, destBagSlot);
}

bool CInventory::RequestEquipBag(CItem* bagItem, uint32_t destBagSlot) {
    if (!ChInvRequire(bagItem, "bagItem") ||
        !ChInvRequire(destBagSlot < GetBagSlotCount(), "destBagSlot < GetBagSlotCount()"))
        return false;
    return ChInvSendPair<ChMsgSendInventoryEquipBag>(bagItem->GetId(), destBagSlot);
}

bool CInventory::RequestUnequipBag(uint32_t sourceBagSlot, uint32_t destInventorySlot) {
    if (!ChInvRequire(sourceBagSlot < GetBagSlotCount(), "sourceBagSlot < GetBagSlotCount()") ||
        !ChInvRequire(destInventorySlot < CHAR_INVENTORY_SLOTS_MAX, "destInventorySlot < CHAR_INVENTORY_SLOTS_MAX"))
        return false;
    return ChInvSendPair<ChMsgSendInventoryUnequipBag>(sourceBagSlot, destInventorySlot);
}

bool CInventory::RequestApplyUpgrade(CItem* targetItem, CItem* upgradeItem) {
    if (!ChInvRequire(targetItem && upgradeItem, "targetItem && upgradeItem") ||
        !ChInvRequire(targetItem != upgradeItem, "targetItem != upgradeItem") ||
        !ChInvRequire(ContainsItem(targetItem), "ContainsItem(targetItem)") ||
        !ChInvRequire(ContainsItem(upgradeItem), "ContainsItem(upgradeItem)") ||
        !ChInvRequire(ChInvItemType(upgradeItem) == Content::ITEM_TYPE_UPGRADE_COMPONENT,
                      "upgradeItemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT"))
        return false;
    return ChInvSendPair<ChMsgSendInventoryUpgrade>(targetItem->GetId(), upgradeItem->GetId());
}

bool CInventory::RequestUseItem(CItem* item) {
    if (!ChInvRequire(item, "item") || !ChInvRequire(ContainsItem(item), "ContainsItem(item)") ||
        !ChInvRequire(ChInvIsStorage(item->GetLocationType()),
                      "locationType == ConstItem::LOCATION_INVENTORY || locationType == "
                      "ConstItem::LOCATION_INVENTORY_ACCOUNT || locationType == "
                      "ConstItem::LOCATION_INVENTORY_OVERFLOW") ||
        !ChInvRequire(ChInvItemType(item) != Content::ITEM_TYPE_TOOL,
                      "item->GetDef()->GetItemType() != Content::ITEM_TYPE_TOOL"))
        return false;
    ChMsgSendInventoryUse msg;
    msg.itemId = item->GetId();
    return ChCliInventorySendRequest(msg);
}

bool CInventory::RequestSalvage(CItem* salvageItem, CItem* targetItem) {
    if (!ChInvRequire(salvageItem && targetItem, "salvageItem && targetItem") ||
        !ChInvRequire(ContainsItem(salvageItem), "ContainsItem(salvageItem)") ||
        !ChInvRequire(ContainsItem(targetItem), "ContainsItem(targetItem)"))
        return false;
    const uint32_t kitAt = salvageItem->GetLocationType();
    const uint32_t targetAt = targetItem->GetLocationType();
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

bool CInventory::RequestUnequipToSlot(CItem* sourceItem, uint32_t destInventorySlotIndex) {
    if (!ChInvRequire(sourceItem, "sourceItem") ||
        !ChInvRequire(destInventorySlotIndex < CHAR_INVENTORY_SLOTS_MAX,
                      "destInventorySlotIndex < CHAR_INVENTORY_SLOTS_MAX") ||
        !ChInvRequire(sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT,
                      "sourceItem->GetLocationType() == ConstItem::LOCATION_EQUIPMENT"))
        return false;
    return ChInvSendPair<ChMsgSendInventoryUnequipToSlot>(sourceItem->GetId(), destInventorySlotIndex);
}

bool CInventory::RequestItemValue(CItem* item, uint32_t value) {
    if (!ChInvRequire(item, "item"))
        return false;
    return ChInvSendPair<ChMsgSendInventoryItemValue>(item->GetId(), value);
}

}  // namespace CharClient
