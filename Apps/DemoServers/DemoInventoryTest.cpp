#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoItems.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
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
        {"29 Iron Shovel", "item Iron Shovel is none of the demo content's items"},
        {"29 Minor Healing Potion", "item Minor Healing Potion is not worn in equipment slot 29"},
        {"5 Recruit Helm", ""},
        {"11 Recruit Helm", ""},
        {"45 Recruit Helm", ""},
        {"4 Recruit Helm", "item Recruit Helm is not worn in equipment slot 4"},
        {"1 Traveler Cape", ""},
        {"41 Traveler Cape", ""},
        {"0 Leather Satchel", "item Leather Satchel is not worn in equipment slot 0"},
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
        {"item = 109 0 0\n", {}, "line 1: item is the data id of one of the demo content's items"},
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

namespace {

// A warrior whose two bags (a backpack of 20 in bag slot 0, a satchel of 10
// in bag slot 1) hold, by address: 0 five potions (item 202), 1 a helm
// (203), 3 a sword (204), 5 a coat (205), 6 a second satchel (206), 15
// greaves (207), 20 a full stack of potions (208), 21 a cape (209), 22
// three potions (210); the greatblade (1) is worn in slot 29.
const char* const kDemoInventoryTestLines[] = {
    "bag 0 111",  "bag 1 110",      "slot 22 103 3", "slot 0 103 5", "slot 1 106",      "slot 3 101",
    "slot 5 100", "slot 6 110",     "slot 15 108",   "slot 21 102",  "slot 20 103 250", "equipment 29 104",
};

DemoCharacter DemoInventoryTestCharacter() {
    DemoCharacter character = DemoCharacterMake(u"Alda");
    std::string reason;
    for (const char* line : kDemoInventoryTestLines)
        EXPECT_TRUE(DemoItemsTakeInventoryLine(&character.items, &character.held, line, &reason)) << line << reason;
    return character;
}

// The answers as "<kind> <item> <a> [<b>]" texts, created stacks with their
// count.
std::string DemoInventoryTestText(const DemoInventoryAnswers& answers) {
    static const char* const kinds[] = {"create", "quantity", "add",    "move",    "remove",
                                        "equip",  "unequip",  "bagset", "bagswap", "bagtoslot", "coins"};
    std::string text;
    for (const DemoInventoryAnswer& answer : answers) {
        text += text.empty() ? "" : ", ";
        text += std::string(kinds[size_t(answer.kind)]) + " " + std::to_string(answer.itemId);
        switch (answer.kind) {
            case EDemoInventoryAnswer::CREATE:
                text += " x" + std::to_string(answer.count);
                break;
            case EDemoInventoryAnswer::REMOVE:
            case EDemoInventoryAnswer::UNEQUIP:
                break;
            case EDemoInventoryAnswer::BAG_TO_SLOT:
                text += " " + std::to_string(answer.a) + " " + std::to_string(answer.b);
                break;
            default:
                text += " " + std::to_string(answer.a);
        }
    }
    return text;
}

// Where an item lies after the request: "slot N", "equipment N", "bag N",
// or "gone"; a stack with its count.
std::string DemoInventoryTestWhere(const CDemoInventory& inventory, uint32_t itemId) {
    const DemoInventoryItem* item = inventory.Find(itemId);
    if (!item)
        return "gone";
    const char* places[] = {"slot", "equipment", "bag"};
    const uint32_t held[] = {inventory.AtSlot(item->index), inventory.AtEquipment(item->index),
                             inventory.AtBag(item->index)};
    const size_t place = size_t(item->place);
    std::string text = std::string(places[place]) + " " + std::to_string(item->index);
    if (held[place] != itemId)
        text += " (not held there)";
    return DemoItemIsStackable(*item->def) ? text + " x" + std::to_string(item->count) : text;
}

// One request of a table: its result and where the named items lie after.
struct DemoInventoryTestCase {
    const char* request;  // for the trace
    std::function<DemoInventoryResult(CDemoInventory&)> send;
    const char* reason;  // empty when accepted
    const char* answers;
    std::vector<std::pair<uint32_t, const char*>> after;
    // What the copy goes through before the request, when anything.
    std::function<void(CDemoInventory&)> prepare = nullptr;
};

void DemoInventoryTestRun(const std::vector<DemoInventoryTestCase>& cases) {
    for (const DemoInventoryTestCase& c : cases) {
        SCOPED_TRACE(c.request);
        CDemoInventory inventory(DemoInventoryTestCharacter(), nullptr);
        if (c.prepare)
            c.prepare(inventory);
        const CDemoInventory before = inventory;
        const DemoInventoryResult result = c.send(inventory);
        EXPECT_EQ(result.accepted, !*c.reason) << result.reason;
        EXPECT_EQ(result.reason.rfind(c.reason, 0), 0u) << result.reason;
        EXPECT_FALSE(result.text.empty());
        EXPECT_EQ(DemoInventoryTestText(result.answers), c.answers);
        for (const auto& [itemId, where] : c.after)
            EXPECT_EQ(DemoInventoryTestWhere(inventory, itemId), where) << "item " << itemId;
        if (!result.accepted) {
            for (uint32_t itemId : {1u, 200u, 201u, 202u, 203u, 204u, 205u, 206u, 207u, 208u, 209u, 210u})
                EXPECT_EQ(DemoInventoryTestWhere(inventory, itemId), DemoInventoryTestWhere(before, itemId))
                    << "a refused request changes nothing: item " << itemId;
        }
    }
}

}  // namespace

namespace {

// The demo characters' description (what `make run` and the stage tests
// serve) under one account.
void DemoInventoryTestReadCharacters(DemoWorld* world) {
    const std::vector<uint8_t> bytes = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/DemoServers/DemoCharacters.txt");
    ASSERT_FALSE(bytes.empty());
    const std::string characters(bytes.begin(), bytes.end());
    std::string error;
    ASSERT_TRUE(DemoWorldParse(kDemoInventoryTestAccount + characters, world, &error)) << error;
}

}  // namespace

// A character's inventory lines: a bag in a bag slot 0 to 4, an item at an
// address 0 to 99 or worn in an equipment slot it fits (kept with the
// item lines' equipment), a count only for a stack, each place once;
// nothing is taken from a refused line.
TEST(DemoInventoryTest, InventoryLinesAreReadStrictly) {
    const struct {
        const char* value;
        const char* reason;  // empty when read
        DemoItemHeld held;   // what a read bag or slot line holds
    } cases[] = {
        {"bag 0 111", "", {EDemoItemPlace::BAG, 0, 111, 1}},
        {"bag 4 110", "", {EDemoItemPlace::BAG, 4, 110, 1}},
        {"slot 99 106", "", {EDemoItemPlace::SLOT, 99, 106, 1}},
        {"slot 0 103", "", {EDemoItemPlace::SLOT, 0, 103, 1}},
        {"slot 0 103 250", "", {EDemoItemPlace::SLOT, 0, 103, 250}},
        {"slot 6 110", "", {EDemoItemPlace::SLOT, 6, 110, 1}},
        {"equipment 5 106", "", {}},
        {"bag 5 111", "inventory is bag 0-4, slot 0-99 or equipment 0-58", {}},
        {"slot 100 106", "inventory is bag", {}},
        {"equipment 59 106", "inventory is bag", {}},
        {"pocket 0 106", "inventory is bag", {}},
        {"slot 0 109", "inventory is bag", {}},
        {"slot 0", "inventory is bag", {}},
        {"slot -1 106", "inventory is bag", {}},
        {"slot 0 103 5 5", "inventory is bag", {}},
        {"slot 0 103 0", "inventory count is 1 to 250 and only for a stack", {}},
        {"slot 0 103 251", "inventory count is 1 to 250", {}},
        {"slot 0 106 1", "inventory count is 1 to 250 and only for a stack", {}},
        {"bag 0 106", "inventory item Recruit Helm does not go into bag 0", {}},
        {"equipment 4 106", "inventory item Recruit Helm does not go into equipment 4", {}},
        {"equipment 2 110", "inventory item Leather Satchel does not go into equipment 2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        DemoItemSlots slots{};
        DemoItemsHeld held;
        std::string reason = "stale";
        EXPECT_EQ(DemoItemsTakeInventoryLine(&slots, &held, c.value, &reason), !*c.reason) << reason;
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        const bool worn = std::string(c.value).rfind("equipment", 0) == 0 && !*c.reason;
        EXPECT_EQ(held, *c.reason || worn ? DemoItemsHeld{} : DemoItemsHeld{c.held});
        DemoItemSlots expectedSlots{};
        if (worn)
            expectedSlots[5] = 106;
        EXPECT_EQ(slots, expectedSlots);
    }
    // Each place once, the worn ones shared with the item lines.
    DemoItemSlots slots{};
    DemoItemsHeld held;
    std::string reason;
    ASSERT_TRUE(DemoItemsTakeInventoryLine(&slots, &held, "slot 3 106", &reason));
    ASSERT_TRUE(DemoItemsTakeLine(&slots, "29 Recruit Greatblade", &reason));
    EXPECT_FALSE(DemoItemsTakeInventoryLine(&slots, &held, "slot 3 107", &reason));
    EXPECT_EQ(reason, "inventory slot 3 holds an item already");
    EXPECT_TRUE(DemoItemsTakeInventoryLine(&slots, &held, "bag 3 110", &reason)) << "a bag slot is another place";
    EXPECT_FALSE(DemoItemsTakeInventoryLine(&slots, &held, "equipment 29 101", &reason));
    EXPECT_EQ(reason, "inventory equipment 29 holds an item already");
    EXPECT_EQ(held.size(), 2u);
}

// The demo characters' description: Alda's bags and items go through the
// world description and back as they were, and her inventory holds what
// the demo content's docs name.
TEST(DemoInventoryTest, AldasInventoryGoesThroughTheWorldDescriptionAndBack) {
    DemoWorld world;
    ASSERT_NO_FATAL_FAILURE(DemoInventoryTestReadCharacters(&world));
    const DemoCharacter& alda = world.accounts.at(0).characters.at(0);
    DemoWorld again;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.accounts.at(0).characters.at(0).held, alda.held);
    std::vector<std::string> skipped;
    const CDemoInventory inventory(alda, &skipped);
    EXPECT_EQ(skipped, std::vector<std::string>{});
    EXPECT_EQ(inventory.Find(inventory.AtBag(0))->def->bagSize, 20u);
    EXPECT_EQ(inventory.Find(inventory.AtBag(1))->def->bagSize, 10u);
    EXPECT_EQ(inventory.Find(inventory.AtSlot(0))->count, 5u) << "a stack of potions";
    // She wears the starting outfit (ids from 1 in slot order) and the
    // weathered boots, the sword in the second land set, and keeps the
    // dyeable helm and gloves after her other items.
    const struct {
        uint32_t equipSlot;
        uint32_t itemId;
        uint32_t dataId;
    } worn[] = {
        {CHAR_EQUIP_SLOT_ARMOR_BACK, 1, 102},
        {CHAR_EQUIP_SLOT_ARMOR_CHEST, 2, 100},
        {CHAR_EQUIP_SLOT_ARMOR_FEET, 3, 116},
        {CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY, 4, 104},
        {CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY, 5, 101},
    };
    for (const auto& w : worn) {
        SCOPED_TRACE(w.equipSlot);
        EXPECT_EQ(inventory.AtEquipment(w.equipSlot), w.itemId);
        EXPECT_EQ(inventory.Find(w.itemId)->def->dataId, w.dataId);
    }
    EXPECT_EQ(inventory.GetWeaponSet(), uint32_t{CHAR_WEAPON_SET_TERRESTRIAL_A});
    EXPECT_EQ(inventory.Find(inventory.AtSlot(22))->def->name, std::string("Apprentice Helm"));
    EXPECT_EQ(inventory.Find(inventory.AtSlot(23))->def->name, std::string("Apprentice Gloves"));
    EXPECT_EQ(inventory.AtSlot(22), 211u) << "after every other held item";
}

// Alda's requests as docs/demo-servers.md shows their lines, one after the
// other on her inventory: each reads as its line's request.
TEST(DemoInventoryTest, AldasRequestsReadAsTheirLogLines) {
    DemoWorld world;
    ASSERT_NO_FATAL_FAILURE(DemoInventoryTestReadCharacters(&world));
    CDemoInventory alda(world.accounts.at(0).characters.at(0), nullptr);
    const struct {
        std::function<DemoInventoryResult(CDemoInventory&)> send;
        const char* line;  // the log line's result
    } steps[] = {
        {[](CDemoInventory& i) { return i.Move(202, 2, 3, 7); },
         "ok item 202 Minor Healing Potion x2 slot 0 -> slot 7 as item 213"},
        {[](CDemoInventory& i) { return i.Move(209, 0, 3, 0); },
         "ok item 209 Minor Healing Potion x12 slot 20 -> slot 0 merging 12 into item 202"},
        {[](CDemoInventory& i) { return i.Move(203, 1, 3, 5); },
         "ok item 203 Recruit Helm x1 slot 1 -> slot 5 swapping with item 207"},
        {[](CDemoInventory& i) { return i.Move(202, 0, 3, 0); },
         "ok item 202 Minor Healing Potion x15 slot 0 -> slot 0, already there"},
        {[](CDemoInventory& i) { return i.Move(203, 1, 3, 30); },
         "refused: item 203 Recruit Helm x1 slot 5 -> slot 30: slot in no bag"},
        {[](CDemoInventory& i) { return i.Equip(203, 5); }, "ok item 203 Recruit Helm slot 5 -> equipment 5"},
        {[](CDemoInventory& i) { return i.Unequip(4, 9); }, "ok item 4 Recruit Greatblade equipment 29 -> slot 9"},
        {[](CDemoInventory& i) { return i.EquipBag(208, 2); }, "ok item 208 Leather Satchel slot 6 -> bag 2"},
        {[](CDemoInventory& i) { return i.UnequipBag(2, 6); }, "ok bag 2 Leather Satchel -> slot 6"},
        {[](CDemoInventory& i) { return i.SwapBags(0, 1); }, "ok bag 0 Traveler Backpack <-> bag 1 Leather Satchel"},
    };
    for (const auto& step : steps) {
        const DemoInventoryResult result = step.send(alda);
        EXPECT_EQ(DemoInventoryResultLine(result), step.line);
    }
}

// The server's ids: the worn items from 1 in slot order, the bags and held
// items from 200 in bag-slot then address order whatever the lines'
// order; a held item outside every bag or in a taken place is skipped and
// named. The build-up creates every item, then places the bags, the held
// items by address and the worn items.
TEST(DemoInventoryTest, TheServersCopyNumbersAndPlacesTheItems) {
    DemoCharacter character = DemoInventoryTestCharacter();
    character.held.push_back({EDemoItemPlace::SLOT, 30, 106, 1});  // past the satchel's 10
    character.held.push_back({EDemoItemPlace::SLOT, 45, 106, 1});  // bag slot 2 is empty
    std::vector<std::string> skipped;
    const CDemoInventory inventory(character, &skipped);
    EXPECT_EQ(skipped, (std::vector<std::string>{"slot 30 Recruit Helm: slot in no bag or is taken",
                                                 "slot 45 Recruit Helm: slot in no bag or is taken"}));
    EXPECT_EQ(inventory.AtBag(0), 200u);
    EXPECT_EQ(inventory.AtBag(1), 201u);
    const std::pair<uint32_t, uint32_t> slots[] = {{0, 202}, {1, 203}, {3, 204},  {5, 205},  {6, 206},
                                                   {15, 207}, {20, 208}, {21, 209}, {22, 210}, {30, 0}};
    for (const auto& [address, itemId] : slots)
        EXPECT_EQ(inventory.AtSlot(address), itemId) << "slot " << address;
    EXPECT_EQ(DemoInventoryTestText(inventory.BuildUp()),
              "create 1 x1, create 200 x1, create 201 x1, create 202 x5, create 203 x1, create 204 x1, create 205 x1, "
              "create 206 x1, create 207 x1, create 208 x250, create 209 x1, create 210 x3, bagset 200 0, "
              "bagset 201 1, add 202 0, add 203 1, add 204 3, add 205 5, add 206 6, add 207 15, add 208 20, "
              "add 209 21, add 210 22, equip 1 29");
}

// Moves within the inventory's slots: the whole item to an empty slot or
// onto another item (which swaps), a part split off as a new stack, a
// stack merged onto its kind as far as the stack takes it; what the copy
// cannot take is refused and changes nothing.
TEST(DemoInventoryTest, MovesSplitsAndMergesAreCheckedAgainstTheCopy) {
    const auto move = [](uint32_t itemId, uint32_t quantity, uint32_t location, uint32_t address) {
        return [=](CDemoInventory& inventory) { return inventory.Move(itemId, quantity, location, address); };
    };
    DemoInventoryTestRun({
        {"whole stack to an empty slot", move(202, 0, 3, 10), "", "move 202 10", {{202, "slot 10 x5"}}},
        {"all five named", move(202, 5, 3, 29), "", "move 202 29", {{202, "slot 29 x5"}}},
        {"a split", move(202, 2, 3, 10), "", "create 211 x2, quantity 202 3, add 211 10",
         {{202, "slot 0 x3"}, {211, "slot 10 x2"}}},
        {"onto another item", move(203, 1, 3, 5), "", "move 203 5", {{203, "slot 5"}, {205, "slot 1"}}},
        {"a whole merge", move(210, 0, 3, 0), "", "quantity 202 8, remove 210", {{202, "slot 0 x8"}, {210, "gone"}}},
        {"a merge up to 250", move(208, 0, 3, 0), "", "quantity 202 250, quantity 208 5",
         {{202, "slot 0 x250"}, {208, "slot 20 x5"}}},
        {"a part merged", move(202, 2, 3, 22), "", "quantity 210 5, quantity 202 3",
         {{202, "slot 0 x3"}, {210, "slot 22 x5"}}},
        {"onto itself", move(202, 0, 3, 0), "", "", {{202, "slot 0 x5"}}},
        {"a bag item moves as an item", move(206, 0, 3, 7), "", "move 206 7", {{206, "slot 7"}}},
        {"onto a full stack", move(202, 0, 3, 20), "the stack there is full", "", {}},
        {"more than the stack is all of it", move(202, 6, 3, 10), "", "move 202 10", {{202, "slot 10 x5"}}},
        {"two of no stack is the item", move(203, 2, 3, 10), "", "move 203 10", {{203, "slot 10"}}},
        {"more than the stack onto its kind", move(210, 9, 3, 0), "", "quantity 202 8, remove 210",
         {{202, "slot 0 x8"}, {210, "gone"}}},
        {"a part onto another item", move(202, 2, 3, 1), "a part goes to an empty slot or its kind", "", {}},
        {"into the account", move(202, 0, 4, 10), "only within the slots", "", {}},
        {"past the satchel's 10", move(202, 0, 3, 30), "slot in no bag", "", {}},
        {"an empty bag slot", move(202, 0, 3, 45), "slot in no bag", "", {}},
        {"past every bag slot", move(202, 0, 3, 200), "slot in no bag", "", {}},
        {"a worn item", move(1, 0, 3, 10), "not in a slot", "", {}},
        {"an equipped bag", move(200, 0, 3, 10), "not in a slot", "", {}},
        {"an unknown item", move(999, 0, 3, 10), "not in a slot", "", {}},
    });
}

// Wearing and taking off: an item that fits the slot and the warrior's
// heavy armour is worn, what the slot wore going to the item's slot
// (created anew, as the client lets go of a taken-off item); taken off
// onto an empty slot, or onto an item worn there in exchange.
TEST(DemoInventoryTest, EquipAndUnequipAreCheckedAgainstTheCopy) {
    const auto equip = [](uint32_t itemId, uint32_t equipSlot) {
        return [=](CDemoInventory& inventory) { return inventory.Equip(itemId, equipSlot); };
    };
    const auto unequip = [](uint32_t itemId, uint32_t address) {
        return [=](CDemoInventory& inventory) { return inventory.Unequip(itemId, address); };
    };
    DemoInventoryTestRun({
        {"the helm", equip(203, 5), "", "equip 203 5", {{203, "equipment 5"}}},
        {"the helm in the second set", equip(203, 11), "", "equip 203 11", {{203, "equipment 11"}}},
        {"the helm in the match set", equip(203, 45), "", "equip 203 45", {{203, "equipment 45"}}},
        {"the sword for the greatblade", equip(204, 29), "", "unequip 1, equip 204 29, create 1 x1, add 1 3",
         {{204, "equipment 29"}, {1, "slot 3"}}},
        {"the cape", equip(209, 1), "", "equip 209 1", {{209, "equipment 1"}}},
        {"the helm on the hands", equip(203, 4), "not worn there", "", {}},
        {"past the slots", equip(203, 59), "not worn there", "", {}},
        {"a potion", equip(202, 5), "not worn there", "", {}},
        {"the light coat", equip(205, 2), "armour of another weight than the profession's", "", {}},
        {"a worn item", equip(1, 31), "not in a slot", "", {}},
        {"off to an empty slot", unequip(1, 10), "", "unequip 1, create 1 x1, add 1 10", {{1, "slot 10"}}},
        {"off onto the sword", unequip(1, 3), "", "unequip 1, equip 204 29, create 1 x1, add 1 3",
         {{1, "slot 3"}, {204, "equipment 29"}}},
        {"off onto the helm", unequip(1, 1), "the slot's item is not worn there", "", {}},
        {"off past the satchel", unequip(1, 30), "slot in no bag", "", {}},
        {"off an item not worn", unequip(203, 10), "not worn", "", {}},
    });
}

// Bags: one into an empty bag slot, or in place of a bag whose items it
// holds (the old bag taking its slot); an empty bag out to a slot of
// another bag; two bag slots exchanged, their items going with them.
TEST(DemoInventoryTest, BagRequestsAreCheckedAgainstTheCopy) {
    const auto equipBag = [](uint32_t itemId, uint32_t bagSlot) {
        return [=](CDemoInventory& inventory) { return inventory.EquipBag(itemId, bagSlot); };
    };
    const auto unequipBag = [](uint32_t bagSlot, uint32_t address) {
        return [=](CDemoInventory& inventory) { return inventory.UnequipBag(bagSlot, address); };
    };
    // The second satchel in bag slot 2 first: an empty bag.
    const auto satchelIn2 = [](CDemoInventory& inventory) { ASSERT_TRUE(inventory.EquipBag(206, 2).accepted); };
    const auto swapBags = [](uint32_t source, uint32_t dest) {
        return [=](CDemoInventory& inventory) { return inventory.SwapBags(source, dest); };
    };
    DemoInventoryTestRun({
        {"into an empty bag slot", equipBag(206, 2), "", "bagset 206 2", {{206, "bag 2"}}},
        {"in place of the satchel", equipBag(206, 1), "", "bagswap 206 1", {{206, "bag 1"}, {201, "slot 6"}}},
        {"in place of the backpack", equipBag(206, 0), "items past the new bag's 10 slots", "", {}},
        {"no bag", equipBag(203, 2), "no bag", "", {}},
        {"past the bag slots", equipBag(206, 5), "the bag slot is past 4", "", {}},
        {"an equipped bag", equipBag(201, 2), "not in a slot", "", {}},
        {"an empty bag out", unequipBag(2, 7), "", "bagtoslot 206 2 7", {{206, "slot 7"}}, satchelIn2},
        {"a bag with items out", unequipBag(1, 7), "the bag holds items", "", {}, satchelIn2},
        {"out into itself", unequipBag(2, 40), "slot in no other bag", "", {}, satchelIn2},
        {"out onto an item", unequipBag(2, 1), "slot taken", "", {}, satchelIn2},
        {"out of an empty bag slot", unequipBag(3, 7), "no bag there", "", {}, satchelIn2},
        {"two bags exchanged", swapBags(0, 1), "",
         "bagset 0 0, bagset 0 1, bagset 200 1, bagset 201 0, move 202 20, move 203 21, move 210 2, move 204 23, "
         "move 205 25, move 206 26, move 207 35",
         {{200, "bag 1"}, {201, "bag 0"}, {202, "slot 20 x5"}, {208, "slot 0 x250"}, {203, "slot 21"},
          {209, "slot 1"}, {210, "slot 2 x3"}, {207, "slot 35"}}},
        {"to an empty bag slot", swapBags(1, 3), "", "bagset 0 1, bagset 201 3, move 208 60, move 209 61, move 210 62",
         {{201, "bag 3"}, {208, "slot 60 x250"}, {210, "slot 62 x3"}}},
        {"the same bag slot", swapBags(1, 1), "the same bag slot", "", {}},
        {"from an empty bag slot", swapBags(3, 0), "no bag to move", "", {}},
        {"past the bag slots", swapBags(0, 5), "a bag slot is past 4", "", {}},
    });
}
