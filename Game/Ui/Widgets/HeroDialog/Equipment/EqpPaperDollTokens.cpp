// The paper doll's tables: camera values by race and the bones held items
// link to.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDollInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <iterator>

namespace {

// Rows stand in race-number order, because EqpPaperDollRaceOf indexes the table with the race
// itself. A row moved or left out would hand the races after it another race's width and camera.
constexpr EqpPaperDollRace EQP_TOKENS_RACES[] = {
    {300, {310, 0.46f, 37}},  // Tiblet
    {400, {510, 0.51f, 73}},  // Krevv
    {250, {360, 0.69f, 70}},  // Human
    {320, {510, 0.67f, 96}},  // Jotvar
    {250, {360, 0.62f, 64}},  // Fernling
};

// Joins two 32-bit halves into one token: EqpTokensOf(0x00000082, 0x5177D26C) gives
// 0x000000825177D26C. The cast comes before the shift because shifting a 32-bit value by 32 is
// undefined.
constexpr Token64 EqpTokensOf(uint32_t high, uint32_t low) {
    return (Token64(high) << 32) | low;
}

// The bones of the character's model.
constexpr Token64 EQP_ATTACH_BACK = EqpTokensOf(0x058C2291, 0x69363D03);
// This shares its low half, 0x69363D0C, with EQP_ATTACH_MAIN_HAND; only the high half tells them
// apart, so tokens must be compared as whole 64-bit values.
constexpr Token64 EQP_ATTACH_TWO_HANDED = EqpTokensOf(0x058C2291, 0x69363D0C);
constexpr Token64 EQP_ATTACH_RANGED_TWO_HANDED = EqpTokensOf(0x058C2291, 0x69363D12);
constexpr Token64 EQP_ATTACH_GATHERING = EqpTokensOf(0x00000470, 0x51441D32);
constexpr Token64 EQP_ATTACH_MAIN_HAND = EqpTokensOf(0x00412891, 0x69363D0C);
constexpr Token64 EQP_ATTACH_OFF_HAND = EqpTokensOf(0x00412891, 0x69363D12);

// Pairs a bone of the character's model with the token EqpPaperDollHoldToken answers for it.
// EQP_ATTACH_BACK has no row, so its hold token is 0.
struct EqpTokensHold {
    Token64 attach;
    Token64 hold;
};
constexpr EqpTokensHold EQP_TOKENS_HOLDS[] = {
    {EQP_ATTACH_TWO_HANDED, EqpTokensOf(0x00000B18, 0x4577D26C)},
    {EQP_ATTACH_RANGED_TWO_HANDED, EqpTokensOf(0x00000B18, 0x4577D272)},
    {EQP_ATTACH_GATHERING, EqpTokensOf(0x00000470, 0x5104C8F2)},
    {EQP_ATTACH_MAIN_HAND, EqpTokensOf(0x00000082, 0x5177D26C)},
    {EQP_ATTACH_OFF_HAND, EqpTokensOf(0x00000082, 0x5177D272)},
};

// The hand bone of a one-handed weapon by the slot it is worn in.
Token64 EqpTokensOfSlot(uint32_t equipSlot) {
    switch (equipSlot) {
    case CHAR_EQUIP_SLOT_WEAPON_BUNDLE:
    case CHAR_EQUIP_SLOT_WEAPON_SHAPESHIFT_PRIMARY:
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY:
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_PRIMARY:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_PRIMARY:
        return EQP_ATTACH_MAIN_HAND;
    case CHAR_EQUIP_SLOT_WEAPON_SHAPESHIFT_SECONDARY:
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY:
    case CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_SECONDARY:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_SECONDARY:
        return EQP_ATTACH_OFF_HAND;
    // EqpTokensOfWeapon is expected to settle these by weapon type before the slot is asked. The
    // return after the assertion still gives a usable bone if execution goes on.
    case CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A:
    case CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A:
    case CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_B:
        ASSERT_ALWAYS("Aquatic weapons should always be handled by weapon-type");
        return EQP_ATTACH_MAIN_HAND;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'item->GetLocationEquipment().equipSlot'");
        return EQP_ATTACH_BACK;
    }
}

// The weapon type decides first and the slot only for types not listed here. A greatsword
// therefore gets the ranged two-handed bone whichever slot it is worn in.
Token64 EqpTokensOfWeapon(uint32_t weaponType, uint32_t equipSlot) {
    switch (weaponType) {
    case Content::ITEM_WEAPON_TYPE_HAMMER:
    case Content::ITEM_WEAPON_TYPE_POLEARM:
    case Content::ITEM_WEAPON_TYPE_STAFF:
    case Content::ITEM_WEAPON_TYPE_HARPOON:
    case Content::ITEM_WEAPON_TYPE_TRIDENT:
        return EQP_ATTACH_TWO_HANDED;
    case Content::ITEM_WEAPON_TYPE_BOW_LONG:
    case Content::ITEM_WEAPON_TYPE_BOW_SHORT:
    case Content::ITEM_WEAPON_TYPE_GREATSWORD:
    case Content::ITEM_WEAPON_TYPE_RIFLE:
    case Content::ITEM_WEAPON_TYPE_SPEARGUN:
        return EQP_ATTACH_RANGED_TWO_HANDED;
    case Content::ITEM_WEAPON_TYPE_SHIELD:
        return EQP_ATTACH_BACK;
    case Content::ITEM_WEAPON_TYPE_TOY:
        return EQP_ATTACH_MAIN_HAND;
    default:
        return EqpTokensOfSlot(equipSlot);
    }
}

}  // namespace

EqpPaperDollRace EqpPaperDollRaceOf(uint32_t race) {
    // The table has five rows, so races 0 to 4 pass and 5 is the first to be logged and shown as a
    // human.
    if (race < std::size(EQP_TOKENS_RACES))
        return EQP_TOKENS_RACES[race];
    // Every race's doll is equally tall; only the width and camera differ.
    LogMsg(LOG_SEVERITY_ERROR, "Paper doll: unknown race %u, shown as a human.", race);
    return EQP_TOKENS_RACES[CHAR_RACE_HUMAN];
}

Token64 EqpPaperDollAttachToken(const ItemClient::IItem& item, uint32_t equipSlot) {
    const Content::IItemDef* def = item.GetDef();
    // An item without a definition counts as armor, which matches none of the type tests below.
    // That is why those branches can use def without another null check.
    const uint32_t type = def ? def->GetItemType() : Content::ITEM_TYPE_ARMOR;
    if (type == Content::ITEM_TYPE_BACK)
        return EQP_ATTACH_BACK;
    if (type == Content::ITEM_TYPE_GATHERING) {
        const Content::IItemGathering* gathering = def->GetItemGathering();
        // A gathering item with no gathering data, or with a type out of range, falls through to
        // the slot lookup, whose switch lists only weapon slots; for another slot it asserts and
        // answers the back.
        if (gathering && gathering->GetType() < CHAR_GATHERING_TYPES)
            return EQP_ATTACH_GATHERING;
    }
    if (type == Content::ITEM_TYPE_WEAPON && def->GetItemWeapon())
        return EqpTokensOfWeapon(def->GetItemWeapon()->GetType(), equipSlot);
    return EqpTokensOfSlot(equipSlot);
}

// Scans the table for an exact match. Zero means the bone has no hold token, as with
// EQP_ATTACH_BACK.
Token64 EqpPaperDollHoldToken(Token64 attachToken) {
    for (const EqpTokensHold& hold : EQP_TOKENS_HOLDS)
        if (hold.attach == attachToken)
            return hold.hold;
    return 0;
}
