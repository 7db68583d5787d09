// The character vocabulary: tokens and names, show flags, equipment slots,
// weapon sets, armour pieces, gathering and dye slots, the skill bar.

#include "Game/Char/CharEquip.h"
#include "Game/Char/ConstChar.h"

#include "Engine/Text/Text.h"
#include "Game/Char/ConstCharTestUtil.h"
#include "Services/Token/Token.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the character lookup functions against tables written out by hand in the tests: tokens,
// display names, flags, slots and skill bar positions. A typical test walks the valid values, then
// tries some outside the range and expects a fallback result. Where an error is expected, a
// CLogCatcher is alive during the call and ConstCharTestErrors turns what it caught into a list
// that must match line for line. ConstCharTestText turns a null result into the text "(null)", so
// null and real texts go through the same comparison. No test hands a result to another.
std::u16string ConstCharTestText(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

// Fixture for the tests that ask for display names and so run inside CTestPropContext; the tests
// declared with plain TEST do without it. It needs a suite name of its own, because GoogleTest
// does not let TEST and TEST_F share one.
class ConstCharTextTest : public CTestPropContext {};

}  // namespace

TEST(ConstCharTest, RaceAndProfessionTokens) {
    const char16_t* const races[] = {u"Tiblet", u"Krevv", u"Human", u"Jotvar", u"Fernling"};
    // The bound is CHAR_RACES but the table has five entries, so a new race needs a new row here,
    // or the loop reads past the array.
    for (uint32_t race = 0; race < CHAR_RACES; ++race)
        EXPECT_EQ(ConstCharTestText(ConstRaceGetToken(race)), races[race]) << race;
    const char16_t* const professions[] = {u"Vizudovo", u"Warrior", u"Engineer", u"Ranger",
                                           u"Thief", u"Virozuzorida", u"Vemmaro", u"Necromancer"};
    // Professions are numbered from 1, so the table is read one lower: value 8 reads
    // professions[7], "Necromancer".
    for (uint32_t profession = 1; profession <= 8; ++profession)
        EXPECT_EQ(ConstCharTestText(ConstCharProfessionGetToken(profession)), professions[profession - 1]);

    // Both lookups have the same signature, so a function pointer lets one loop serve them.
    // CHAR_PROFESSION_MONSTER also gives null but logs "0" instead of the switch message, which
    // tells it apart from a value the switch does not handle.
    const struct {
        const char16_t* (*token)(uint32_t);
        uint32_t value;
        const char* error;
    } outside[] = {
        {ConstRaceGetToken, CHAR_RACES, "No valid case for switch variable 'race'"},
        {ConstCharProfessionGetToken, CHAR_PROFESSION_NONE, "No valid case for switch variable 'profession'"},
        {ConstCharProfessionGetToken, CHAR_PROFESSION_MONSTER, "0"},
        {ConstCharProfessionGetToken, CHAR_PROFESSIONS, "No valid case for switch variable 'profession'"},
    };
    for (const auto& c : outside) {
        // A new catcher for each row keeps the list down to that row's own lines. The whole list
        // is compared, so a second error fails the test just as a missing one does.
        CLogCatcher log;
        EXPECT_EQ(c.token(c.value), nullptr) << c.value;
        EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{c.error}) << c.value;
    }
}

// The expected names are race plus sex, cut after twelve letters. "tibletfemale" is 6 + 6 letters
// and just fits; "fernlingfemale" would be 8 + 6 = 14, so its token ends at "fernlingfema".
TEST(ConstCharTest, RaceSexTokensHoldTwelveLetters) {
    const struct {
        uint32_t race;
        uint32_t sex;
        const char* name;
    } cases[] = {
        {0, 0, "tibletmale"}, {0, 1, "tibletfemale"}, {1, 0, "krevvmale"},  {1, 1, "krevvfemale"},
        {2, 0, "humanmale"},  {2, 1, "humanfemale"},  {3, 0, "jotvarmale"}, {3, 1, "jotvarfemale"},
        {4, 0, "fernlingmale"}, {4, 1, "fernlingfema"},
    };
    for (const auto& c : cases) {
        // Checked in both directions: the token equals the one packed from the name, and unpacking
        // it gives the name back. The second check would catch a table name that is itself too
        // long to survive packing.
        const uint64_t token = CharGetRaceSexToken(c.race, c.sex);
        EXPECT_EQ(token, Token64FromStr(c.name)) << c.name;
        char text[16];
        Token64ToStr(token, text, sizeof(text));
        EXPECT_STREQ(text, c.name);
    }
    // The result is 0 for a refused pair. CHAR_SEX_NONE logs only its own line, so it passes the
    // "sex < CHAR_SEXES" check and needs the separate one; sex 3 fails the range check.
    const struct {
        uint32_t race;
        uint32_t sex;
        const char* error;
    } refused[] = {
        {5, 0, "race < CHAR_RACES"}, {0, 3, "sex < CHAR_SEXES"}, {2, CHAR_SEX_NONE, "sex != CHAR_SEX_NONE"}};
    for (const auto& c : refused) {
        CLogCatcher log;
        EXPECT_EQ(CharGetRaceSexToken(c.race, c.sex), 0u) << c.error;
        EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{c.error});
    }
}

// Each row gives a lookup and its number of values. The values 0 to count - 1 must give different
// texts, and count itself, the first value outside, must give null and one error line.
TEST_F(ConstCharTextTest, NamesAreDistinctTextsAndNullOutsideTheirRange) {
    const struct {
        const char* what;
        const char16_t* (*name)(uint32_t);
        uint32_t count;
        const char* error;
    } cases[] = {
        {"attribute", CharAttributeGetName, CHAR_ATTRIBUTES, "No valid case for switch variable 'attribute'"},
        {"race", ConstRaceGetName, CHAR_RACES, "No valid case for switch variable 'race'"},
        {"profession", CharProfessionGetName, CHAR_PROFESSIONS, "No valid case for switch variable 'profession'"},
        {"aspect", ConstCharAspectGetName, CHAR_PERSONALITY_ASPECTS, "No valid case for switch variable 'aspect'"},
    };
    for (const auto& c : cases) {
        std::set<std::u16string> texts;
        for (uint32_t value = 0; value < c.count; ++value) {
            const char16_t* text = c.name(value);
            // ASSERT rather than EXPECT: the next line builds a string from the pointer, which
            // must not happen with null, so the test stops here.
            ASSERT_NE(text, nullptr) << c.what << " " << value;
            texts.insert(text);
        }
        // A set drops duplicates, so two values with the same text would leave it smaller than
        // count.
        EXPECT_EQ(texts.size(), c.count) << c.what;
        // Created after the loop over the valid values, so the list holds only what the
        // out-of-range call logs.
        CLogCatcher log;
        EXPECT_EQ(c.name(c.count), nullptr) << c.what;
        EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{c.error});
    }
    // Personalities share one fallback text.
    std::set<std::u16string> personalities;
    // The loop deliberately includes CHAR_PERSONALITIES, one past the last personality. That value
    // adds the fallback text, hence the expected size of CHAR_PERSONALITIES + 1; it also shows
    // that no real personality uses the fallback.
    for (uint32_t personality = 0; personality <= CHAR_PERSONALITIES; ++personality)
        personalities.insert(ConstCharPersonalityGetName(personality));
    EXPECT_EQ(personalities.size(), CHAR_PERSONALITIES + 1u);
    EXPECT_EQ(std::u16string(ConstCharPersonalityGetName(CHAR_PERSONALITIES)),
              std::u16string(ConstCharPersonalityGetName(0xFFFFFFFF)));
    // Trait tiers 1..3 are the game's texts 191358..191360.
    for (uint32_t tier = 1; tier <= 3; ++tier)
        EXPECT_EQ(std::u16string(ConstCharTraitTierGetName(tier)), std::u16string(TextGetCoded(191357 + tier))) << tier;
    CLogCatcher log;
    // The two tiers fail different checks. Tier 0 is inside the lookup table but has no text
    // there, while tier 4 is past the table's end. The expected lines stand in the order of the
    // calls.
    EXPECT_EQ(ConstCharTraitTierGetName(0), nullptr);
    EXPECT_EQ(ConstCharTraitTierGetName(4), nullptr);
    EXPECT_EQ(ConstCharTestErrors(log),
              (ConstCharTestLines{"tierName != TEXTSTRS", "tierIndex < arrsize(tierIndexToNameLut)"}));
}

// Warrior, thief and necromancer have a resource text of their own; the other professions in the
// list below share the one of CHAR_PROFESSION_VIZUDOVO.
TEST_F(ConstCharTextTest, ProfessionResourcesThreeOwnOneShared) {
    const auto text = [](uint32_t profession) {
        return ConstCharTestText(ConstCharProfessionGetResourceName(profession));
    };
    // The engineer is value 3, which the loop below shows to have the shared text. It stands for
    // that text here, so the four distinct entries are three own texts and the shared one.
    const std::set<std::u16string> own = {text(CHAR_PROFESSION_WARRIOR), text(CHAR_PROFESSION_THIEF),
                                          text(CHAR_PROFESSION_NECROMANCER), text(CHAR_PROFESSION_ENGINEER)};
    EXPECT_EQ(own.size(), 4u);
    // A single null would become "(null)" and still count as a distinct text, so the size check
    // alone would miss it.
    EXPECT_EQ(own.count(u"(null)"), 0u);
    for (uint32_t profession : {1u, 3u, 4u, 6u, 7u, 9u})
        EXPECT_EQ(text(profession), text(CHAR_PROFESSION_VIZUDOVO)) << profession;
    for (uint32_t profession : {0u, 10u, 200u}) {
        CLogCatcher log;
        EXPECT_EQ(ConstCharProfessionGetResourceName(profession), nullptr) << profession;
        EXPECT_EQ(ConstCharTestErrors(log),
                  ConstCharTestLines{"profession != CHAR_PROFESSION_NONE && profession != CHAR_PROFESSIONS"});
    }
}

// Bits 0 to 4 admit the races, bits 5 to 12 one profession each, and bit 13 every profession. Race
// and profession must both be admitted, and the result is 1 when the character is excluded. So
// 0x0810, bits 11 and 4, lets a thief of race 4 through but excludes a ranger, whose bit is 10.
TEST(ConstCharTest, ShowFlagsAdmitRaceAndProfession) {
    const struct {
        uint32_t flags;
        uint32_t race;
        uint32_t profession;
        uint32_t excludes;
    } cases[] = {
        {0x2001, 0, CHAR_PROFESSION_WARRIOR, 0},       // every profession
        {0x1001, 0, CHAR_PROFESSION_WARRIOR, 0},       // the warrior's bit 12
        {0x1002, 0, CHAR_PROFESSION_WARRIOR, 1},       // race 0 not admitted
        {0x0001, 0, CHAR_PROFESSION_WARRIOR, 1},       // no profession admitted
        {0x0030, 4, CHAR_PROFESSION_ENGINEER, 0},      // race 4, engineer bit 5
        {0x0050, 4, CHAR_PROFESSION_VIROZUZORIDA, 0},  // bit 6
        {0x0090, 4, CHAR_PROFESSION_VIZUDOVO, 0},      // bit 7
        {0x0110, 4, CHAR_PROFESSION_VEMMARO, 0},       // bit 8
        {0x0210, 4, CHAR_PROFESSION_NECROMANCER, 0},   // bit 9
        {0x0410, 4, CHAR_PROFESSION_RANGER, 0},        // bit 10
        {0x0810, 4, CHAR_PROFESSION_THIEF, 0},         // bit 11
        {0x0810, 4, CHAR_PROFESSION_RANGER, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharShowFlagsExcludes(c.flags, c.race, c.profession), c.excludes)
            << std::hex << c.flags << " race " << c.race << " profession " << c.profession;
    // With all bits set, only the value itself can be the reason for refusal. An unknown race and
    // the monster profession are excluded all the same, and each call logs one line.
    CLogCatcher log;
    EXPECT_EQ(CharShowFlagsExcludes(0xFFFFFFFF, 5, CHAR_PROFESSION_WARRIOR), 1u);
    EXPECT_EQ(CharShowFlagsExcludes(0xFFFFFFFF, 0, CHAR_PROFESSION_MONSTER), 1u);
    EXPECT_EQ(ConstCharTestErrors(log), (ConstCharTestLines{"No valid case for switch variable 'race'",
                                                            "No valid case for switch variable 'profession'"}));
}

TEST(ConstCharTest, ProfessionStatesAndResponseGroups) {
    // States 0 and 6 are included because they lie just outside the two kinds: 1 to 4 are
    // attunements, 5 is the form, and these two are neither.
    for (uint32_t state = 0; state <= 6; ++state) {
        EXPECT_EQ(ConstCharProfessionStateIsAttunement(state), state >= 1 && state <= 4) << state;
        EXPECT_EQ(ConstCharProfessionStateIsForm(state), state == 5) << state;
    }
    for (uint32_t profession = 0; profession <= CHAR_PROFESSIONS; ++profession)
        EXPECT_EQ(ConstCharProfessionIsPlayer(profession), profession >= 1 && profession <= 8) << profession;
    // Indexed by response type. Group 0 is a normal answer for types 0, 2 and 3 and also the
    // fallback for type 9, so only the logged error tells the unknown type apart.
    const uint32_t groups[] = {0, 2, 0, 0, 1, 2, 2, 1, 1};
    for (uint32_t type = 0; type < 9; ++type)
        EXPECT_EQ(ConstResponseTypeGroup(type), groups[type]) << type;
    CLogCatcher log;
    EXPECT_EQ(ConstResponseTypeGroup(9), 0u);
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"No valid case for switch variable 'type'"});
}

// In these tables 59 means no slot and 11 means no weapon set. Sets swap in pairs, 0 with 1, 4
// with 5, 7 with 8 and 9 with 10, and the second of each pair is the lockable one. Set 11 and
// 0xFFFFFFFF must give the same answers.
TEST(ConstCharSlotTest, WeaponSetsAndTheirSlots) {
    const struct {
        uint32_t set;
        uint32_t primary;
        uint32_t secondary;
        uint32_t swap;
        bool aquatic, lockable, pvp, twoSlot, standard;
    } cases[] = {
        {0, 24, 59, 1, true, false, false, false, true},
        {1, 25, 59, 0, true, true, false, false, true},
        {2, 59, 59, 11, false, false, false, false, true},
        {3, 59, 59, 11, false, false, false, false, false},
        {4, 29, 30, 5, false, false, false, true, true},
        {5, 31, 32, 4, false, true, false, true, true},
        {6, 59, 59, 11, false, false, false, false, false},
        {7, 48, 59, 8, true, false, true, false, true},
        {8, 49, 59, 7, true, true, true, false, true},
        {9, 50, 51, 10, false, false, true, true, true},
        {10, 52, 53, 9, false, true, true, true, true},
        {11, 59, 59, 11, false, false, false, false, true},
        {0xFFFFFFFF, 59, 59, 11, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConstCharInventoryGetWeaponSetPrimarySlot(c.set), c.primary) << c.set;
        EXPECT_EQ(ConstCharInventoryGetWeaponSetSecondarySlot(c.set), c.secondary) << c.set;
        EXPECT_EQ(ConstCharInventoryGetSwapWeaponSet(c.set), c.swap) << c.set;
        EXPECT_EQ(ConstCharInventoryIsWeaponSetAquatic(c.set), c.aquatic) << c.set;
        EXPECT_EQ(ConstCharInventoryIsWeaponSetLockable(c.set), c.lockable) << c.set;
        EXPECT_EQ(ConstCharInventoryIsWeaponSetPvp(c.set), c.pvp) << c.set;
        EXPECT_EQ(ConstCharInventoryIsWeaponSetTwoSlot(c.set), c.twoSlot) << c.set;
        EXPECT_EQ(ConstCharInventoryIsWeaponSetStandard(c.set), c.standard) << c.set;
    }
    // The set of every slot.
    for (uint32_t slot = 0; slot <= CHAR_EQUIP_SLOTS; ++slot) {
        // Stays 11 for slots that hold no weapon. Two-slot sets take neighbouring slots, so
        // halving the offset finds the set: slot 30 gives 4 + 1 / 2 = 4, slot 31 gives 4 + 2 / 2 =
        // 5, and slot 53 gives 9 + 3 / 2 = 10.
        uint32_t expected = 11;
        if (slot >= 24 && slot <= 26)
            expected = slot - 24;
        else if (slot == 27 || slot == 28)
            expected = 3;
        else if (slot >= 29 && slot <= 32)
            expected = 4 + (slot - 29) / 2;
        else if (slot == 33)
            expected = 6;
        else if (slot == 48 || slot == 49)
            expected = slot - 41;
        else if (slot >= 50 && slot <= 53)
            expected = 9 + (slot - 50) / 2;
        EXPECT_EQ(ConstCharInventoryGetWeaponSetFromSlot(slot), expected) << slot;
    }
}

// The kinds overlap: slot 40 is an aquatic head, a PvP slot and armour at once. Main hand and off
// hand do not overlap, and together they cover exactly the weapon slots.
TEST(ConstCharSlotTest, SlotKinds) {
    // Both ends of a range are included, so a single slot is written twice, as in {40, 40}.
    const auto in = [](uint32_t slot, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
        for (const auto& range : ranges) {
            if (slot >= range.first && slot <= range.second)
                return true;
        }
        return false;
    };
    // Runs to 60 so that values past the last slot, 58, are also shown to belong to no kind.
    for (uint32_t slot = 0; slot <= 60; ++slot) {
        EXPECT_EQ(ConstCharEquipSlotIsWeapon(slot), in(slot, {{24, 33}, {48, 53}})) << slot;
        EXPECT_EQ(ConstCharEquipSlotIsAquaticHead(slot), in(slot, {{0, 0}, {40, 40}})) << slot;
        EXPECT_EQ(ConstCharEquipSlotIsGather(slot), in(slot, {{34, 36}})) << slot;
        EXPECT_EQ(ConstCharEquipSlotIsPvp(slot), in(slot, {{40, 58}})) << slot;
        EXPECT_EQ(ConstCharEquipSlotIsSpecial(slot), in(slot, {{8, 13}, {27, 28}})) << slot;
        EXPECT_EQ(ConstCharEquipSlotIsArmor(slot), in(slot, {{0, 18}, {40, 47}})) << slot;
        EXPECT_EQ(CharEquipIsMainHandSlot(slot), in(slot, {{24, 29}, {31, 31}, {33, 33}, {48, 50}, {52, 52}}))
            << slot;
        EXPECT_EQ(CharEquipIsOffHandSlot(slot), in(slot, {{30, 30}, {32, 32}, {51, 51}, {53, 53}})) << slot;
    }
}

TEST(ConstCharSlotTest, ArmorPiecesAndSlots) {
    const struct {
        uint32_t piece;
        std::initializer_list<uint32_t> slots;
    } pieces[] = {
        {CHAR_ARMOR_PIECE_HEAD, {0, 5, 11, 17, 40, 45}},  {CHAR_ARMOR_PIECE_BACK, {1, 41}},
        {CHAR_ARMOR_PIECE_CHEST, {2, 8, 14, 42}},         {CHAR_ARMOR_PIECE_FEET, {3, 9, 15, 43}},
        {CHAR_ARMOR_PIECE_HANDS, {4, 10, 16, 44}},        {CHAR_ARMOR_PIECE_LEGS, {6, 12, 18, 46}},
        {CHAR_ARMOR_PIECE_SHOULDERS, {7, 13, 47}},
    };
    uint32_t armorSlots = 0;
    for (const auto& c : pieces) {
        for (uint32_t slot : c.slots) {
            EXPECT_EQ(ConstCharEquipSlotToArmorPiece(slot), c.piece) << slot;
            ++armorSlots;
        }
    }
    // Guards the table itself against a forgotten slot: 19 slots from 0 to 18 plus 8 from 40 to 47
    // make 27.
    EXPECT_EQ(armorSlots, 27u);  // every armour slot, 0..18 and 40..47
    for (uint32_t slot : {19u, 23u, 24u, 36u, 37u, 48u, 58u, 59u, 1000u})
        EXPECT_EQ(ConstCharEquipSlotToArmorPiece(slot), CHAR_ARMOR_PIECE_NONE) << slot;

    // By kind: back, chest, feet, hands, head, legs, shoulders, aquatic head.
    const struct {
        uint32_t kind;
        uint32_t slots[8];
    } kinds[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 0}},
        {1, {59, 14, 15, 16, 17, 18, 59, 17}},
        {2, {41, 42, 43, 44, 45, 46, 47, 40}},
        {3, {1, 8, 9, 10, 11, 12, 13, 0}},
        {4, {59, 59, 59, 59, 59, 59, 59, 59}},
    };
    for (const auto& c : kinds) {
        for (uint32_t piece = 0; piece < 7; ++piece) {
            EXPECT_EQ(ConstCharArmorPieceToEquipSlot(c.kind, piece, 0), c.slots[piece]) << c.kind << " " << piece;
            // For every piece but the head the aquatic flag must make no difference.
            if (piece != CHAR_ARMOR_PIECE_HEAD) {
                EXPECT_EQ(ConstCharArmorPieceToEquipSlot(c.kind, piece, 1), c.slots[piece]);
            }
        }
        EXPECT_EQ(ConstCharArmorPieceToEquipSlot(c.kind, CHAR_ARMOR_PIECE_HEAD, 1), c.slots[7]) << c.kind;
        EXPECT_EQ(ConstCharArmorPieceToEquipSlot(c.kind, CHAR_ARMOR_PIECE_NONE, 0), 59u);
    }
    // Only the flag value 1 is aquatic.
    EXPECT_EQ(ConstCharArmorPieceToEquipSlot(0, CHAR_ARMOR_PIECE_HEAD, 2), 5u);

    // The armour rows agree with turning the slot into its piece and that piece back into a slot
    // of the given kind. Slot 42 is a chest, but the chest of kind 0 is slot 2, so it does not
    // fit. Slots 23 and 24 hold no armour and fit. Slot 0 fits only with the aquatic flag.
    const struct {
        uint32_t slot, kind, aquatic;
        bool fits;
    } fits[] = {
        {23, 2, 0, true},  {24, 0, 0, true}, {2, 0, 0, true},  {2, 3, 0, false}, {8, 3, 0, true},
        {1, 3, 0, true},   {1, 1, 0, false}, {0, 0, 1, true},  {0, 0, 0, false}, {45, 2, 0, true},
        {40, 2, 1, true},  {42, 0, 0, false}, {17, 1, 1, true}, {14, 1, 0, true},
    };
    for (const auto& c : fits)
        EXPECT_EQ(ConstCharEquipSlotFitsArmorKind(c.slot, c.kind, c.aquatic), c.fits)
            << c.slot << " kind " << c.kind << " aquatic " << c.aquatic;

    // The slots that can be hidden are heads and shoulders. The two aquatic heads differ: slot 40
    // can be hidden, slot 0 cannot.
    const struct {
        uint32_t slot;
        bool canHide;
    } hide[] = {{0, false}, {5, true}, {40, true}, {7, true}, {2, false}, {11, true}, {17, true}, {13, true},
                {47, true}, {1, false}, {59, false}};
    for (const auto& c : hide)
        EXPECT_EQ(ConstCharEquipSlotCanHide(c.slot), c.canHide) << c.slot;
}

TEST(ConstCharSlotTest, GatheringAndDyeSlots) {
    for (uint32_t type = 0; type < CHAR_GATHERING_TYPES; ++type) {
        EXPECT_EQ(ConstCharGatherTypeToEquipSlot(type), 34 + type);
        EXPECT_EQ(ConstCharEquipSlotToGatherType(34 + type), type);
    }
    // Slots on either side of 34 to 36 give 3, the value for no gathering type.
    EXPECT_EQ(ConstCharEquipSlotToGatherType(33), 3u);
    EXPECT_EQ(ConstCharEquipSlotToGatherType(37), 3u);
    {
        // The block ends this catcher before the dye checks. An unknown type falls back to slot
        // 36, a real gathering slot, and not to 59, so the error line is the only sign of it.
        CLogCatcher log;
        EXPECT_EQ(ConstCharGatherTypeToEquipSlot(3), 36u);
        EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"No valid case for switch variable 'gatheringType'"});
    }
    // Three runs, one for each armour kind from 0 to 2, in the order head, shoulders, chest,
    // hands, legs, feet. Kind 1 has no shoulders, so its run has five entries: 6 + 5 + 6 = 17.
    const uint32_t dyeSlots[] = {5, 7, 2, 4, 6, 3, 17, 14, 16, 18, 15, 45, 47, 42, 44, 46, 43};
    for (uint32_t dye = 0; dye < 17; ++dye) {
        EXPECT_EQ(ConstCharDyeSlotToEquipSlot(dye), dyeSlots[dye]) << dye;
        EXPECT_EQ(ConstCharEquipSlotToDyeSlot(dyeSlots[dye]), dye) << dye;
    }
    // 17 means no dye slot and 59 no equipment slot, and each maps to the other. Slots 0, 1, 8 and
    // 41 are armour but cannot be dyed.
    EXPECT_EQ(ConstCharDyeSlotToEquipSlot(17), 59u);
    for (uint32_t slot : {0u, 1u, 8u, 41u, 59u})
        EXPECT_EQ(ConstCharEquipSlotToDyeSlot(slot), 17u) << slot;
}

// A slot may have a token and no English name, such as 26, so the two columns are checked apart.
// Null cells are expected results: both sides pass through ConstCharTestText and meet as "(null)".
TEST(ConstCharSlotTest, SlotTokensAndEnglishNames) {
    const struct {
        uint32_t slot;
        const char16_t* token;
        const char16_t* english;
    } cases[] = {
        {0, u"AquaticHead", u"Aquatic Head"}, {1, u"ArmorBack", u"Back"},
        {7, u"ArmorShoulders", u"Shoulders"}, {8, nullptr, nullptr},
        {14, u"ClothingChest", u"Clothing Chest"}, {23, u"Neck", u"Neck"},
        {25, u"WeaponAquaticB", u"Weapon Aquatic 2"}, {26, u"WeaponBundle", nullptr},
        {29, u"WeaponTerrestrialAPrimary", u"Weapon Primary 1"},
        {32, u"WeaponTerrestrialBSecondary", u"Weapon Secondary 2"}, {36, u"GatherMining", nullptr},
        {38, nullptr, nullptr}, {40, u"PvpAquaticHead", nullptr}, {53, u"PvpWeaponTerrestrialBSecondary", nullptr},
        {58, u"PvpNeck", nullptr}, {59, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConstCharTestText(ConstCharEquipSlotGetToken(c.slot)), ConstCharTestText(c.token)) << c.slot;
        EXPECT_EQ(ConstCharTestText(ConstCharEquipSlotGetEnglishName(c.slot)), ConstCharTestText(c.english))
            << c.slot;
    }
}

// Bar slots 0 to 4 are heal, three standard slots and elite. When transformed, these five give 15
// + slot instead, so elite, slot 4, gives 19; the slots from 5 on give the same result either way.
TEST(ConstCharSkillbarTest, BarSlotsToContentSkillSlots) {
    const uint32_t expected[] = {
        CHAR_SKILL_SLOT_HEAL,      CHAR_SKILL_SLOT_STANDARD,  CHAR_SKILL_SLOT_STANDARD, CHAR_SKILL_SLOT_STANDARD,
        CHAR_SKILL_SLOT_ELITE,     CHAR_SKILL_SLOT_MAIN_1,    CHAR_SKILL_SLOT_MAIN_2,   CHAR_SKILL_SLOT_MAIN_3,
        CHAR_SKILL_SLOT_OFFHAND_1, CHAR_SKILL_SLOT_OFFHAND_2, CHAR_SKILL_SLOT_REACTION, CHAR_SKILL_SLOT_PET,
        9, 10, 11, 12, CHAR_SKILL_SLOT_GATHERING,
    };
    for (uint32_t slot = 0; slot < CHAR_SKILLBAR_SLOTS; ++slot) {
        EXPECT_EQ(ConstCharSkillbarSlotToSkillSlot(slot), expected[slot]) << slot;
        EXPECT_EQ(ConstCharSkillbarSlotToSkillSlotTransformed(slot), slot <= 4 ? 15 + slot : expected[slot]);
        EXPECT_EQ(ConstCharSkillSlotIsUtility(slot), slot <= 4) << slot;
        EXPECT_EQ(ConstCharSkillSlotIsWeapon(slot), slot >= 5 && slot <= 9) << slot;
        EXPECT_EQ(ConstCharSkillSlotIsProfession(slot), slot >= 12 && slot <= 15) << slot;
        EXPECT_EQ(ConstCharSkillSlotIsBarSkill(slot), slot <= 9) << slot;
    }
    CLogCatcher log;
    // Slot 17 is the first past the bar. Both lookups return 20, one above the highest transformed
    // result, and each call logs one error.
    EXPECT_EQ(ConstCharSkillbarSlotToSkillSlot(17), 20u);
    EXPECT_EQ(ConstCharSkillbarSlotToSkillSlotTransformed(17), 20u);
    EXPECT_EQ(ConstCharTestErrors(log), (ConstCharTestLines{"", ""}));
}

// Names go by group: main slots 1 and 3 read the same, as do the two offhand slots, while main
// slot 2 differs from offhand, elite, heal and standard.
TEST_F(ConstCharTextTest, SkillSlotTypeNames) {
    const auto text = [](uint32_t slotType) { return ConstCharTestText(ConstCharSkillSlotTypeGetName(slotType)); };
    EXPECT_EQ(text(CHAR_SKILL_SLOT_MAIN_1), text(CHAR_SKILL_SLOT_MAIN_3));
    EXPECT_EQ(text(CHAR_SKILL_SLOT_OFFHAND_1), text(CHAR_SKILL_SLOT_OFFHAND_2));
    const std::set<std::u16string> distinct = {text(CHAR_SKILL_SLOT_ELITE), text(CHAR_SKILL_SLOT_HEAL),
                                               text(CHAR_SKILL_SLOT_MAIN_2), text(CHAR_SKILL_SLOT_OFFHAND_1),
                                               text(CHAR_SKILL_SLOT_STANDARD)};
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(distinct.count(u"(null)"), 0u);
    // The casts give every element the type uint32_t, so the braced list has one type to deduce
    // however the constants are declared.
    for (uint32_t slotType : {uint32_t(CHAR_SKILL_SLOT_GATHERING), uint32_t(CHAR_SKILL_SLOT_PET),
                              uint32_t(CHAR_SKILL_SLOT_REACTION), uint32_t(CHAR_SKILL_SLOTS)}) {
        CLogCatcher log;
        EXPECT_EQ(ConstCharSkillSlotTypeGetName(slotType), nullptr) << slotType;
        EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"No valid case for switch variable 'slotType'"});
    }
}
