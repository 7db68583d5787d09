#include "Apps/DemoServers/DemoDye.h"
#include "Apps/DemoServers/DemoHero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Alda as the demo characters' description dresses her: the cape, coat,
// weathered boots, the greatblade in the first land set and the sword in
// the second (ids 1 to 5), the backpack (200), a potion stack (201) and
// the dyeable helm (202).
DemoCharacter DemoHeroTestAlda() {
    DemoCharacter alda = DemoCharacterMake(u"Alda");
    alda.items[CHAR_EQUIP_SLOT_ARMOR_BACK] = 102;
    alda.items[CHAR_EQUIP_SLOT_ARMOR_CHEST] = 100;
    alda.items[CHAR_EQUIP_SLOT_ARMOR_FEET] = 116;
    alda.items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY] = 104;
    alda.items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY] = 101;
    alda.held = {{EDemoItemPlace::BAG, 0, 111, 1}, {EDemoItemPlace::SLOT, 0, 103, 5}, {EDemoItemPlace::SLOT, 1, 114, 1}};
    return alda;
}

}  // namespace

// The twelve unlocked dyes are colours 2 to 13 of the armour colour table
// (bits 1 to 12); the default dye, Celery and every data id outside the
// table are not unlocked, whatever the words.
TEST(DemoDyeTest, TheUnlockedWordsHoldTheTwelveDyes) {
    const std::vector<uint32_t> words = DemoDyeUnlockedWords();
    EXPECT_EQ(words, std::vector<uint32_t>{0x1FFE});
    const struct {
        uint32_t colorId;
        bool unlocked;
    } cases[] = {{0, false}, {1, false}, {2, true}, {9, true}, {13, true}, {14, false}, {15, false}, {33, false},
                 {0xFFFFFFFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colorId);
        EXPECT_EQ(DemoDyeIsUnlocked(words, c.colorId), c.unlocked);
        EXPECT_FALSE(DemoDyeIsUnlocked({}, c.colorId)) << "no words, no dye";
        EXPECT_EQ(DemoDyeIsUnlocked({0xFFFFFFFF}, c.colorId), c.colorId >= 1 && c.colorId <= DEMO_DYE_LAST);
    }
    const DemoMsgOut message = DemoDyeUnlockedMsg(words);
    EXPECT_EQ(message.message.Bytes(), (std::vector<uint8_t>{73, 0, 1, 0xFE, 0x3F}));
    EXPECT_EQ(message.result, "ok 1 words, colours 2 3 4 5 6 7 8 9 10 11 12 13");
    EXPECT_EQ(DemoDyeUnlockedMsg({}).result, "ok 0 words, colours none");
}

// A dye request takes the default dye, the identity dye and unlocked dyes
// for an armour piece held or worn; a locked or unknown colour, an item
// that is no armour or is not held changes nothing.
TEST(DemoDyeTest, TheRequestIsCheckedAgainstTheUnlockedDyesAndTheItem) {
    const struct {
        uint32_t itemId;
        uint32_t colors[DEMO_ITEM_DYE_CHANNELS];
        const char* line;
        DemoItemDyes dyes{};  // the item's dyes afterwards
    } cases[] = {
        {202, {9, 12, 15, 1}, "ok item 202 Apprentice Helm slot 1 colours 9 12 15 1 -> dyes 8 11 0 0", {8, 11, 0, 0}},
        {2, {2, 13, 1, 1}, "ok item 2 Recruit Coat equipment 2 colours 2 13 1 1 -> dyes 1 12 0 0", {1, 12, 0, 0}},
        {202, {14, 1, 1, 1}, "refused: item 202 Apprentice Helm slot 1 colours 14 1 1 1: colour 14 is no unlocked dye", {}},
        {202, {1, 1, 1, 0}, "refused: item 202 Apprentice Helm slot 1 colours 1 1 1 0: colour 0 is no unlocked dye", {}},
        {202, {1, 99, 1, 1}, "refused: item 202 Apprentice Helm slot 1 colours 1 99 1 1: colour 99 is no unlocked dye", {}},
        {201, {9, 9, 9, 9}, "refused: item 201 Minor Healing Potion slot 0 colours 9 9 9 9 -> dyes 8 8 8 8: no armour", {}},
        {4, {9, 9, 9, 9}, "refused: item 4 Recruit Greatblade equipment 29 colours 9 9 9 9 -> dyes 8 8 8 8: no armour", {}},
        {999, {9, 9, 9, 9}, "refused: item 999 colours 9 9 9 9 -> dyes 8 8 8 8: not held", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CDemoInventory inventory(DemoHeroTestAlda(), nullptr);
        const DemoInventoryResult result = DemoDyeServe(&inventory, c.colors, c.itemId, DemoDyeUnlockedWords());
        EXPECT_EQ(DemoInventoryResultLine(result), c.line);
        const DemoInventoryItem* item = inventory.Find(c.itemId);
        EXPECT_EQ(item ? item->state.dyes : DemoItemDyes{}, c.dyes);
        if (!result.accepted) {
            EXPECT_TRUE(result.answers.empty());
            continue;
        }
        ASSERT_EQ(result.answers.size(), 1u);
        EXPECT_EQ(result.answers[0].kind, EDemoInventoryAnswer::COLORS);
        EXPECT_EQ(result.answers[0].itemId, c.itemId);
        EXPECT_EQ(result.answers[0].state.dyes, c.dyes);
    }
}

// The dyes stay with the item: its creation anew, when it is taken off,
// carries them in the armour's creating message.
TEST(DemoDyeTest, ADyedPieceIsCreatedAnewWithItsDyes) {
    CDemoInventory inventory(DemoHeroTestAlda(), nullptr);
    const uint32_t colors[] = {3, 4, 5, 6};
    ASSERT_TRUE(DemoDyeServe(&inventory, colors, 2, DemoDyeUnlockedWords()).accepted);
    const DemoInventoryResult taken = inventory.Unequip(2, 2);
    ASSERT_TRUE(taken.accepted) << DemoInventoryResultLine(taken);
    const DemoMsgOuts messages = DemoInventoryAnswerMsgs(1, taken.answers);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].message.Bytes(),
              CDemoMsgWriter(321).Varint(2).Varint(100).Byte(0).Varint(0).Word(2).Word(3).Word(4).Word(5).Varint(0).Bytes());
}

// The weapon swap makes the other land set active while it holds a weapon;
// with neither land set active, or the other set empty, nothing changes.
TEST(DemoHeroTest, TheWeaponSwapTakesTheOtherLandSetWhenItHoldsAWeapon) {
    CDemoInventory inventory(DemoHeroTestAlda(), nullptr);
    ASSERT_EQ(inventory.GetWeaponSet(), uint32_t{CHAR_WEAPON_SET_TERRESTRIAL_A});
    for (const uint32_t next : {CHAR_WEAPON_SET_TERRESTRIAL_B, CHAR_WEAPON_SET_TERRESTRIAL_A}) {
        const DemoReply reply = DemoHeroSwapWeapons(&inventory, 1, "Signal(16)");
        EXPECT_EQ(reply.request, "Signal(16)");
        EXPECT_EQ(inventory.GetWeaponSet(), next);
        ASSERT_EQ(reply.answers.size(), 2u) << reply.result;
        EXPECT_EQ(reply.answers[0].message.Bytes(), CDemoMsgWriter(104).Varint(1).Byte(uint8_t(next)).Bytes());
        EXPECT_EQ(reply.answers[1].message.Bytes(), CDemoMsgWriter(108).Varint(1).Byte(0).Byte(uint8_t(next)).Bytes());
    }
    // The sword taken out of the second set: the swap is refused.
    ASSERT_TRUE(inventory.Unequip(5, 2).accepted);
    const DemoReply refused = DemoHeroSwapWeapons(&inventory, 1, "Signal(16)");
    EXPECT_EQ(refused.result,
              "refused: agent 1 weapon swap: weapon set 4 -> 5: the other set holds no weapon; nothing sent");
    EXPECT_TRUE(refused.answers.empty());
    EXPECT_EQ(inventory.GetWeaponSet(), uint32_t{CHAR_WEAPON_SET_TERRESTRIAL_A});

    CDemoInventory unarmed(DemoCharacterMake(u"Bren"), nullptr);
    const DemoReply none = DemoHeroSwapWeapons(&unarmed, 1, "Signal(16)");
    EXPECT_EQ(none.result, "refused: agent 1 weapon swap: weapon set 11: no land set is active; nothing sent");
    EXPECT_EQ(DemoHeroSwapWeapons(nullptr, 1, "Signal(16)").result,
              "refused: agent 1 weapon swap: no inventory yet");
}

// Only the one-byte order signal 40 is the swap.
TEST(DemoHeroTest, OnlyTheOneByteOrderFortyIsTheSwap) {
    const struct {
        std::vector<uint8_t> bytes;
        bool swap;
    } cases[] = {{{40}, true}, {{40, 0}, false}, {{41}, false}, {{0}, false}, {{}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(DemoHeroIsWeaponSwap(c.bytes.data(), uint32_t(c.bytes.size())), c.swap);
    }
    EXPECT_FALSE(DemoHeroIsWeaponSwap(nullptr, 1));
}

// The entry brings the unlocked dyes and, when the weathered boots are
// worn, their damage, which the boots keep when they are created anew;
// without the boots or an inventory only the dyes come.
TEST(DemoHeroTest, TheEntryBringsTheDyesAndTheWornBootsDamage) {
    CDemoInventory inventory(DemoHeroTestAlda(), nullptr);
    const DemoMsgOuts messages = DemoHeroEntryMsgs(&inventory, 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].name, "UnlockedDyes(73)");
    EXPECT_EQ(messages[1].message.Bytes(), CDemoMsgWriter(317).Varint(3).Byte(DEMO_ITEM_FLAGS_DAMAGED).Bytes());
    EXPECT_EQ(messages[1].result, "ok item 3 flags 4");
    EXPECT_EQ(inventory.Find(3)->state.flags, DEMO_ITEM_FLAGS_DAMAGED);
    const DemoInventoryResult taken = inventory.Unequip(3, 2);
    ASSERT_TRUE(taken.accepted);
    EXPECT_EQ(DemoInventoryAnswerMsgs(1, taken.answers).at(1).message.Bytes(),
              CDemoMsgWriter(321).Varint(3).Varint(116).Byte(DEMO_ITEM_FLAGS_DAMAGED).Varint(0).Word(0).Word(0).Word(0)
                  .Word(0).Varint(0).Bytes());

    CDemoInventory barefoot(DemoCharacterMake(u"Bren"), nullptr);
    EXPECT_EQ(DemoHeroEntryMsgs(&barefoot, 1).size(), 1u);
    EXPECT_EQ(DemoHeroEntryMsgs(nullptr, 1).size(), 1u);
}

// The wear of an empty equipment slot is refused; a new wear replaces the
// old one and leaves the item's other flags.
TEST(DemoHeroTest, TheWearChangesOnlyAWornItemsWearBits) {
    CDemoInventory inventory(DemoHeroTestAlda(), nullptr);
    EXPECT_EQ(DemoInventoryResultLine(inventory.SetWear(CHAR_EQUIP_SLOT_ARMOR_HEAD, DEMO_ITEM_FLAGS_DAMAGED)),
              "refused: equipment 5 wear 4: nothing worn there");
    EXPECT_FALSE(inventory.SetWear(CHAR_EQUIP_SLOTS, DEMO_ITEM_FLAGS_DAMAGED).accepted);
    ASSERT_TRUE(inventory.SetWear(CHAR_EQUIP_SLOT_ARMOR_FEET, DEMO_ITEM_FLAGS_BROKEN).accepted);
    EXPECT_EQ(inventory.Find(3)->state.flags, DEMO_ITEM_FLAGS_BROKEN);
    ASSERT_TRUE(inventory.SetWear(CHAR_EQUIP_SLOT_ARMOR_FEET, 0xFF).accepted);
    EXPECT_EQ(inventory.Find(3)->state.flags, DEMO_ITEM_FLAGS_BROKEN) << "only the wear bits";
    ASSERT_TRUE(inventory.SetWear(CHAR_EQUIP_SLOT_ARMOR_FEET, 0).accepted);
    EXPECT_EQ(inventory.Find(3)->state.flags, 0u);
}
