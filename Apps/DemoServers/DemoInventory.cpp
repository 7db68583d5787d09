#include "Apps/DemoServers/DemoInventory.h"

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include <array>
#include <string>

namespace {

std::string DemoInventoryAgent(uint16_t agentId) {
    return "agent " + std::to_string(agentId);
}

std::string DemoInventoryItem(uint32_t itemId, const DemoItemDef& item) {
    return "item " + std::to_string(itemId) + " " + item.name;
}

}  // namespace

bool DemoInventorySendItem(CDemoMsgStream& stream, uint32_t itemId, const DemoItemDef& item) {
    switch (item.kind) {
        case EDemoItemKind::WEAPON:
            return stream.Send("ItemCreateWeapon(332)",
                               CDemoMsgWriter(DEMO_ITEM_MSG_CREATE_WEAPON)
                                   .Varint(itemId)
                                   .Varint(item.dataId)
                                   .Byte(0)
                                   .Varint(0)
                                   .Varint(0)
                                   .Byte(0)
                                   .Varint(0),
                               "ok " + DemoInventoryItem(itemId, item) + " definition " + std::to_string(item.dataId));
    }
    return false;
}

uint32_t DemoInventoryActiveWeaponSet(const DemoItemSlots& slots) {
    if (slots[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY] || slots[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY])
        return CHAR_WEAPON_SET_TERRESTRIAL_A;
    if (slots[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY] || slots[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY])
        return CHAR_WEAPON_SET_TERRESTRIAL_B;
    return CHAR_WEAPON_SETS;
}

bool DemoInventorySendBuildUp(CDemoMsgStream& stream, uint16_t agentId, const DemoCharacter& character) {
    const std::string agent = DemoInventoryAgent(agentId);
    // The server's item id of each equipment slot's item.
    std::array<uint32_t, CHAR_EQUIP_SLOTS> itemIds{};
    uint32_t nextId = 1;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        const DemoItemDef* item = DemoItemFindId(character.items[slot]);
        if (!item)
            continue;
        itemIds[slot] = nextId++;
        if (!DemoInventorySendItem(stream, itemIds[slot], *item))
            return false;
    }
    if (!stream.Send("InventoryCreate(94)", CDemoMsgWriter(DEMO_INVENTORY_MSG_CREATE).Varint(agentId), "ok " + agent))
        return false;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        const DemoItemDef* item = DemoItemFindId(character.items[slot]);
        if (item && !stream.Send("InventoryEquip(98)",
                                 CDemoMsgWriter(DEMO_INVENTORY_MSG_EQUIP)
                                     .Varint(agentId)
                                     .Varint(itemIds[slot])
                                     .Byte(uint8_t(slot)),
                                 "ok " + agent + " " + DemoInventoryItem(itemIds[slot], *item) + " equipment slot " +
                                     std::to_string(slot)))
            return false;
    }
    const uint32_t weaponSet = DemoInventoryActiveWeaponSet(character.items);
    if (weaponSet != CHAR_WEAPON_SETS &&
        !stream.Send("InventoryWeaponSet(104)",
                     CDemoMsgWriter(DEMO_INVENTORY_MSG_WEAPON_SET).Varint(agentId).Byte(uint8_t(weaponSet)),
                     "ok " + agent + " weapon set " + std::to_string(weaponSet)))
        return false;
    return stream.Send("InventoryReady(95)", CDemoMsgWriter(DEMO_INVENTORY_MSG_READY).Varint(agentId), "ok " + agent);
}

bool DemoInventoryPlaceGroundItems(CDemoMsgStream& stream, const DemoGameStart& start,
                                   const std::vector<DemoWorldItem>& items, uint32_t tick) {
    for (size_t i = 0; i < items.size() && i < DEMO_WORLD_ITEMS_MAX; ++i) {
        const DemoItemDef* item = DemoItemFindId(items[i].itemId);
        const uint32_t itemId = DEMO_INVENTORY_GROUND_ITEM_ID + uint32_t(i);
        if (item && (!DemoInventorySendItem(stream, itemId, *item) ||
                     !DemoAgentsPlaceItem(stream, start, uint16_t(DEMO_AGENT_ITEM + i), itemId, items[i].x,
                                          items[i].y, tick)))
            return false;
    }
    return true;
}
