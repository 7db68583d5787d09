#pragma once
// The weapon hands of the land sets as the inventory pairs them, and
// whether an item's weapon takes both hands.

#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"

#include <cstdint>

namespace CharClient {

// The same hand in the other land set (29 <-> 31, 30 <-> 32, 50 <-> 52,
// 51 <-> 53); CHAR_EQUIP_SLOTS for every other slot.
inline uint32_t ChCliInvPartnerSlot(uint32_t slot) {
    switch (slot) {
    case 29: return 31;
    case 31: return 29;
    case 30: return 32;
    case 32: return 30;
    case 50: return 52;
    case 52: return 50;
    case 51: return 53;
    case 53: return 51;
    default: return CHAR_EQUIP_SLOTS;
    }
}

// The other hand of the same land set (29 <-> 30, 31 <-> 32, 50 <-> 51,
// 52 <-> 53); CHAR_EQUIP_SLOTS for every other slot.
inline uint32_t ChCliInvOtherHandSlot(uint32_t slot) {
    switch (slot) {
    case 29: return 30;
    case 30: return 29;
    case 31: return 32;
    case 32: return 31;
    case 50: return 51;
    case 51: return 50;
    case 52: return 53;
    case 53: return 52;
    default: return CHAR_EQUIP_SLOTS;
    }
}

inline bool ChCliInvIsTwoHanded(const ItemClient::CItem* item) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    const Content::IItemWeapon* weapon = def ? def->GetItemWeapon() : nullptr;
    return weapon && ItemWeaponTypeIsTwoHanded(weapon->GetType());
}

}  // namespace CharClient
