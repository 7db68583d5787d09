/*
 * Gives the rest of the client plain uint32_t constants for item rarities and weapon types. The
 * enums are unnamed, so the constants sit directly in namespace Content and compare with stored
 * fields without a cast.
 */
#pragma once
// The item enumerations the rest of the client tests values against.

#include <cstdint>

namespace Content {

// Rarities; ITEM_RARITIES is their count.
enum : uint32_t {
    ITEM_RARITY_JUNK      = 0,
    ITEM_RARITY_BASIC     = 1,
    ITEM_RARITY_COMMON    = 2,
    ITEM_RARITY_UNCOMMON  = 3,
    ITEM_RARITY_RARE      = 4,
    ITEM_RARITY_EXOTIC    = 5,
    ITEM_RARITY_LEGENDARY = 6,
    // Written out rather than derived, so a new rarity needs this raised by hand; values run from
    // 0 to 6, hence 7.
    ITEM_RARITIES         = 7,
};

// Weapon types; ITEM_WEAPON_TYPES is their count.
enum : uint32_t {
    ITEM_WEAPON_TYPE_SWORD        = 0,
    ITEM_WEAPON_TYPE_HAMMER       = 1,
    ITEM_WEAPON_TYPE_BOW_LONG     = 2,
    ITEM_WEAPON_TYPE_BOW_SHORT    = 3,
    ITEM_WEAPON_TYPE_AXE          = 4,
    ITEM_WEAPON_TYPE_DAGGER       = 5,
    ITEM_WEAPON_TYPE_GREATSWORD   = 6,
    ITEM_WEAPON_TYPE_MACE         = 7,
    ITEM_WEAPON_TYPE_PISTOL       = 8,
    ITEM_WEAPON_TYPE_POLEARM      = 9,
    ITEM_WEAPON_TYPE_RIFLE        = 10,
    ITEM_WEAPON_TYPE_SCEPTER      = 11,
    ITEM_WEAPON_TYPE_STAFF        = 12,
    ITEM_WEAPON_TYPE_FOCUS        = 13,
    ITEM_WEAPON_TYPE_TORCH        = 14,
    ITEM_WEAPON_TYPE_WARHORN      = 15,
    ITEM_WEAPON_TYPE_SHIELD       = 16,
    // CItemWeapon::GetItemWeaponBundle answers for this type and the next one, and null for the
    // others.
    ITEM_WEAPON_TYPE_BUNDLE_SMALL = 17,
    ITEM_WEAPON_TYPE_BUNDLE_LARGE = 18,
    ITEM_WEAPON_TYPE_HARPOON      = 19,
    ITEM_WEAPON_TYPE_SPEARGUN     = 20,
    ITEM_WEAPON_TYPE_TRIDENT      = 21,
    ITEM_WEAPON_TYPE_TOY          = 22,
    ITEM_WEAPON_TYPES             = 23,
};

}  // namespace Content
