#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoItems.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kDemoInventoryTestAccount =
    "[account a]\nuser-id = 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D\nsalt = 00\nverifier = 02\n";

}  // namespace

// A character's item lines: an equipment slot 0 to 58 that fits the item's
// kind and an item of the demo, each slot once; nothing is taken from a
// refused line.
TEST(DemoInventoryTest, ItemLinesAreReadStrictly) {
    const struct {
        const char* value;
        const char* reason;  // empty when read
    } cases[] = {
        {"29 Recruit Greatblade", ""},
        {"31   Recruit Greatblade", ""},
        {"24 Recruit Greatblade", ""},
        {"53 Recruit Greatblade", ""},
        {"59 Recruit Greatblade", "item is an equipment slot from 0 to 58 and an item's name"},
        {"-1 Recruit Greatblade", "item is an equipment slot"},
        {"hand Recruit Greatblade", "item is an equipment slot"},
        {"29", "item is an equipment slot"},
        {"Recruit Greatblade", "item is an equipment slot"},
        {"29 Recruit greatblade", "item Recruit greatblade is none of the demo content's items"},
        {"29 Minor Healing Potion", "item Minor Healing Potion is none of the demo content's items"},
        {"2 Recruit Greatblade", "item Recruit Greatblade is not worn in equipment slot 2"},
        {"34 Recruit Greatblade", "item Recruit Greatblade is not worn in equipment slot 34"},
        {"47 Recruit Greatblade", "item Recruit Greatblade is not worn in equipment slot 47"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        DemoItemSlots slots{};
        std::string reason = "stale";
        EXPECT_EQ(DemoItemsTakeLine(&slots, c.value, &reason), !*c.reason);
        if (*c.reason) {
            EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
            EXPECT_EQ(slots, DemoItemSlots{}) << "nothing taken";
        } else {
            EXPECT_EQ(reason, "");
        }
    }
    DemoItemSlots slots{};
    std::string reason;
    ASSERT_TRUE(DemoItemsTakeLine(&slots, "29 Recruit Greatblade", &reason));
    EXPECT_FALSE(DemoItemsTakeLine(&slots, "29 Recruit Greatblade", &reason));
    EXPECT_EQ(reason, "equipment slot 29 holds an item already");
    EXPECT_EQ(slots[29], 104u);
}

// Through the world description, and back; a refused line names its line.
TEST(DemoInventoryTest, ItemLinesGoThroughTheWorldDescriptionAndBack) {
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(std::string(kDemoInventoryTestAccount) +
                                   "character = Alda\n  item = 31 Recruit Greatblade\n  item = 29 Recruit Greatblade\n",
                               &world, &error))
        << error;
    const DemoCharacter& alda = world.accounts.at(0).characters.at(0);
    EXPECT_EQ(alda.items[29], 104u);
    EXPECT_EQ(alda.items[31], 104u);
    const std::string written = DemoCharacterFormat(alda);
    EXPECT_NE(written.find("  item = 29 Recruit Greatblade\n  item = 31 Recruit Greatblade\n"), std::string::npos)
        << written;
    EXPECT_FALSE(DemoWorldParse(std::string(kDemoInventoryTestAccount) + "character = Alda\n  item = 5 Recruit Greatblade\n",
                                &world, &error));
    EXPECT_NE(error.find("line 6: item Recruit Greatblade is not worn in equipment slot 5"), std::string::npos) << error;
}

// The land set whose main or off hand holds an item becomes active, the
// first set before the second; other weapon slots choose none.
TEST(DemoInventoryTest, TheActiveWeaponSetIsTheLandSetThatHoldsAWeapon) {
    const struct {
        std::vector<uint32_t> slots;
        uint32_t expected;
    } cases[] = {
        {{}, CHAR_WEAPON_SETS},
        {{CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY}, CHAR_WEAPON_SET_TERRESTRIAL_A},
        {{CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY}, CHAR_WEAPON_SET_TERRESTRIAL_A},
        {{CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY}, CHAR_WEAPON_SET_TERRESTRIAL_B},
        {{CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY}, CHAR_WEAPON_SET_TERRESTRIAL_B},
        {{CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY},
         CHAR_WEAPON_SET_TERRESTRIAL_A},
        {{CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A}, CHAR_WEAPON_SETS},
        {{CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_PRIMARY}, CHAR_WEAPON_SETS},
    };
    for (const auto& c : cases) {
        DemoItemSlots slots{};
        for (const uint32_t slot : c.slots)
            slots[slot] = 104;
        EXPECT_EQ(DemoInventoryActiveWeaponSet(slots), c.expected) << ::testing::PrintToString(c.slots);
    }
}

// The world's item lines (before the first section): the data id of an
// item of the demo and where it lies from the start point, at most four;
// written back as read.
TEST(DemoInventoryTest, TheWorldsItemLinesAreReadStrictly) {
    const struct {
        std::string text;
        std::vector<DemoWorldItem> items;
        const char* error;  // empty when read
    } cases[] = {
        {"item = 105 -120 60\n", {{105, -120.0f, 60.0f}}, ""},
        {"item = 105 -120 60\nitem = 104 50.5 -30\n", {{105, -120.0f, 60.0f}, {104, 50.5f, -30.0f}}, ""},
        {"item = 103 0 0\n", {}, "line 1: item is the data id of one of the demo content's items"},
        {"item = 0 0 0\n", {}, "line 1: item is the data id"},
        {"item = 105 0\n", {}, "line 1: item is the data id"},
        {"item = 105 0 0 0\n", {}, "line 1: item is the data id"},
        {"item = 105 7000 0\n", {}, "line 1: item is the data id"},
        {"item = 105 0 nan\n", {}, "line 1: item is the data id"},
        {"item = Thornwood Axe 0 0\n", {}, "line 1: item is the data id"},
        {"item = 105 0 0\nitem = 105 1 0\nitem = 105 2 0\nitem = 105 3 0\nitem = 105 4 0\n", {},
         "line 5: item stands more than 4 times before the first section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoWorld world;
        std::string error;
        ASSERT_EQ(DemoWorldParse(c.text + kDemoInventoryTestAccount, &world, &error), !*c.error) << error;
        if (*c.error) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            continue;
        }
        EXPECT_EQ(world.items, c.items);
        DemoWorld again;
        ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
        EXPECT_EQ(again.items, c.items);
        EXPECT_EQ(again.accounts.size(), 1u);
    }
}
