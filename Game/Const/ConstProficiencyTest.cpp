/*
 * Checks the proficiency lookup against a second, readable copy of the rules: one string per
 * profession that lists weapons and hands. A helper parses that string for one weapon, and the
 * main test walks the player professions, weapon types and both hands, expecting level 1 for a
 * granted hand and 0 otherwise. Two further tests pin single cases by number and the assertions
 * raised for arguments out of range.
 */
#include "Game/Const/ConstProficiency.h"

#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentItem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Indexed by weapon type, so the order must follow the type numbers. The names must also match the
// spelling in the grants below, since a weapon that is not found there counts as not granted.
const char* const s_proficiencyTestWeapons[Content::ITEM_WEAPON_TYPES] = {
    "Sword",   "Hammer", "BowLong", "BowShort", "Axe",         "Dagger",      "Greatsword", "Mace",
    "Pistol",  "Polearm", "Rifle",  "Scepter",  "Staff",       "Focus",       "Torch",      "Warhorn",
    "Shield",  "BundleSmall", "BundleLarge", "Harpoon", "Speargun", "Trident", "Toy",
};

// The weapons each profession may use from level 1: M main hand, O off
// hand, MO both.
const char* const s_proficiencyTestGrants[] = {
    "",
    "Sword M, Hammer M, Greatsword M, Mace M, Scepter M, Staff M, Focus O, Torch O, Shield O, Harpoon M, "
    "Trident M, Toy M",
    "Sword MO, Hammer M, BowLong M, Axe MO, Greatsword M, Mace MO, Rifle M, Warhorn O, Shield O, Harpoon M, "
    "Speargun M, Toy M",
    "Pistol MO, Rifle M, Shield O, Speargun M, Toy M",
    "Sword M, BowLong M, BowShort M, Axe MO, Dagger O, Greatsword M, Torch O, Warhorn O, Harpoon M, Speargun M, "
    "Toy M",
    "Sword M, BowShort M, Dagger MO, Pistol MO, Harpoon M, Speargun M, Toy M",
    "Dagger MO, Scepter M, Staff M, Focus O, Trident M, Toy M",
    "Sword MO, Greatsword M, Pistol O, Scepter M, Staff M, Focus O, Torch O, Harpoon M, Trident M, Toy M",
    "Axe M, Dagger MO, Scepter M, Staff M, Focus O, Warhorn O, Harpoon M, Trident M, Toy M",
};

// The hands ("M", "O", "MO" or "") a profession's grant names for a weapon.
std::string ConstProficiencyTestHands(uint32_t profession, uint32_t weaponType) {
    std::istringstream grants(s_proficiencyTestGrants[profession]);
    std::string weapon;
    std::string hands;
    // Reading by whitespace yields pairs: "Focus O, Torch O" gives "Focus" with "O," and then
    // "Torch" with "O". The comma sticks to the hands of each pair but the last and is cut off
    // before use.
    while (grants >> weapon >> hands) {
        if (hands.back() == ',')
            hands.pop_back();
        // Compares whole names, so "Sword" does not match "Greatsword".
        if (weapon == s_proficiencyTestWeapons[weaponType])
            return hands;
    }
    return "";
}

TEST(ConstProficiencyTest, EveryProfessionWeaponAndHand) {
    for (uint32_t profession = CHAR_PROFESSION_VIZUDOVO; profession <= CHAR_PROFESSION_NECROMANCER; ++profession) {
        for (uint32_t weaponType = 0; weaponType < Content::ITEM_WEAPON_TYPES; ++weaponType) {
            // Bundles stand in no grant string, so they are granted to both hands here.
            const bool bundle = weaponType == Content::ITEM_WEAPON_TYPE_BUNDLE_SMALL ||
                                weaponType == Content::ITEM_WEAPON_TYPE_BUNDLE_LARGE;
            const std::string hands = ConstProficiencyTestHands(profession, weaponType);
            const uint32_t main = bundle || hands.find('M') != std::string::npos ? 1 : 0;
            const uint32_t off = bundle || hands.find('O') != std::string::npos ? 1 : 0;
            EXPECT_EQ(ConstProficiencyGetMinLevel(profession, weaponType, false), main)
                << "profession " << profession << " " << s_proficiencyTestWeapons[weaponType] << " main hand";
            EXPECT_EQ(ConstProficiencyGetMinLevel(profession, weaponType, true), off)
                << "profession " << profession << " " << s_proficiencyTestWeapons[weaponType] << " off hand";
        }
    }
}

TEST(ConstProficiencyTest, BundlesForEveryoneAndAShieldInTheOffHand) {
    struct Case {
        uint32_t profession;
        uint32_t weaponType;
        bool offHand;
        uint32_t level;
    };
    // Weapon types by number: 17 and 18 are the bundles, 16 is the shield, which profession 1 may
    // hold only in the off hand, and 9 is the polearm, which no grant string names.
    const Case cases[] = {
        {3, 17, false, 1}, {3, 17, true, 1}, {8, 18, false, 1}, {1, 16, false, 0}, {1, 16, true, 1},
        {2, 9, false, 0},  {5, 5, true, 1},  {7, 8, false, 0},  {7, 8, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConstProficiencyGetMinLevel(c.profession, c.weaponType, c.offHand), c.level)
            << c.profession << " " << c.weaponType << " " << c.offHand;
}

TEST(ConstProficiencyTest, ProfessionsAndWeaponsOutOfRangeAssertAndAnswerNever) {
    const std::string professionBound = "profession > CHAR_PROFESSION_NONE && profession < CHAR_PROFESSION_MONSTER";
    const std::string weaponBound = "weaponType < Content::ITEM_WEAPON_TYPES";
    struct Case {
        uint32_t profession;
        uint32_t weaponType;
        std::vector<std::string> assertions;
    };
    // Profession CHAR_PROFESSIONS with bundle 17 still expects 0, so the bundle exemption must not
    // come before the profession check. The last case expects both texts in order: a bad
    // profession must not skip the weapon check.
    const Case cases[] = {
        {CHAR_PROFESSION_NONE, 0, {professionBound}},
        {CHAR_PROFESSION_MONSTER, 0, {professionBound}},
        {CHAR_PROFESSIONS, 17, {professionBound}},
        {0xFFFFFFFF, 0, {professionBound}},
        {2, Content::ITEM_WEAPON_TYPES, {weaponBound}},
        {2, 0xFFFFFFFF, {weaponBound}},
        {0, 99, {professionBound, weaponBound}},
    };
    for (const Case& c : cases) {
        for (bool offHand : {false, true}) {
            CAssertCatcher asserts;
            EXPECT_EQ(ConstProficiencyGetMinLevel(c.profession, c.weaponType, offHand), 0u)
                << c.profession << " " << c.weaponType;
            EXPECT_EQ(asserts.Texts(), c.assertions) << c.profession << " " << c.weaponType;
        }
    }
}

}  // namespace
