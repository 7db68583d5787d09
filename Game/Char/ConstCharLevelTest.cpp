// Level-based character values, and the values and definitions the
// character constants look up in the configuration and the content.

#include "Game/Char/ConstChar.h"

#include "Game/Char/ConstCharTestUtil.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentLoadTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Content;

namespace {

// The namespaces the look-ups name, each with a document of its own.
const char16_t* const s_constCharTestNamespaces[] = {
    u"Kx2.Common.Configuration", u"Kx2.Common.Configuration.PvP", u"Kx2.Common.Configuration.Trait",
    u"Kx2.Common.Item",          u"Kx2.Common.SkillPalette",      u"Kx2.Common.Skill.Common",
    u"Kx2.Common.Progress",      u"Kx2.Common.Companion",         u"Kx2.Common.Profession",
    u"Kx2.Common.Race",          u"Kx2.Common.Skill",             u"Kx2.Common.Trait",
};

// Content whose namespaces hold the documents given (namespace, body).
class ConstCharContentTest : public ::testing::Test {
protected:
    // Builds a content source with just the namespaces above, gives each a document, writes the
    // packs and loads them. A fatal failure in here leaves only this method, so the calling test
    // still runs on.
    void Load(std::initializer_list<std::pair<const char16_t*, std::string>> documents) {
        ContentPackSource source = ContentTestSource();
        std::string manifest = "<Manifest>";
        for (const char16_t* name : s_constCharTestNamespaces) {
            manifest += "<Namespace Domain='Common' Name='" + ContentTestNarrow(name) + "'/>";
            source.namespaces.push_back({name, CONTENT_DOMAIN_COMMON, ""});
        }
        source.manifest = manifest + "</Manifest>";
        // Drops what the ready-made source listed before, leaving the entries just appended. It
        // counts from the end, so it works however many the source came with, but only after the
        // loop above.
        source.namespaces.erase(source.namespaces.begin(), source.namespaces.end() - std::size(s_constCharTestNamespaces));
        // Empty documents go first and the test's own follow; the other way round the empty ones
        // would blank them. Namespaces the test leaves out keep an empty body.
        for (const char16_t* name : s_constCharTestNamespaces)
            ContentTestSetDocument(&source, name, "");
        for (const auto& [name, body] : documents)
            ContentTestSetDocument(&source, name, body);
        m_packs.Write(source);
        // Caught from just before the load, so a mistake in a test's XML that logs an error fails
        // here, not later as a puzzling value.
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{});
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

// The name goes into a single-quoted attribute unescaped, so it can't contain an apostrophe.
// Negative values are written as they are, which the clamping tests use.
std::string ConstCharTestInteger(const std::string& name, int32_t value) {
    return "<ConfigurationDef Name='" + name + "' Type='Integer' Value='" + std::to_string(value) + "'/>";
}

// The definition of the content type with the full name; a test failure
// when the content lacks it.
template <class TDef>
const TDef* ConstCharTestFind(uint32_t contentType, const std::u16string& name) {
    const IContentDef* def = CnContextGet()->FindTyped(contentType, CStrPtr::Make(name.c_str()));
    // Not fatal: after the failure the caller still gets the null. TDef has to match contentType,
    // since the cast checks nothing.
    EXPECT_NE(def, nullptr) << ContentTestNarrow(name);
    return static_cast<const TDef*>(def);
}

}  // namespace

// Takes one set of expected totals through the three health functions, then goes through the
// refusals of the base health.
TEST(ConstCharLevelTest, HealthFromTheLevelTables) {
    // The necromancer at level 80 has 1.4 x 6580 = 9212. The thief's 0.25 x 430 = 107.5 shows that
    // the half rounds up, to 108, before the vitality's 30 is added.
    const struct {
        uint32_t profession, level, vitality, health;
    } cases[] = {
        {CHAR_PROFESSION_VIZUDOVO, 79, 0, 1595},      // 0.25 x 6380
        {CHAR_PROFESSION_WARRIOR, 79, 100, 9932},     // 1.4 x 6380 + 1000
        {CHAR_PROFESSION_VIZUDOVO, 80, 0, 1645},      // 0.25 x 6580
        {CHAR_PROFESSION_NECROMANCER, 80, 0, 9212},
        {CHAR_PROFESSION_ENGINEER, 1, 0, 18},          // 0.9 x 20
        {CHAR_PROFESSION_THIEF, 20, 3, 138},           // 0.25 x 430, rounded up, + 30
        {CHAR_PROFESSION_NONE, 100, 0, 9522},          // 0.9 x 10580
        {CHAR_PROFESSION_MONSTER, 50, 0, 2232},        // 0.9 x 2480
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConstCharGetMaxHealth(c.profession, c.level, c.vitality), c.health)
            << c.profession << " at " << c.level;
        // Takes the arguments in reverse order, so rows with three different numbers also catch a
        // swap.
        EXPECT_EQ(CharComputeHealth(c.vitality, c.level, c.profession), c.health);
        EXPECT_EQ(ConstCharGetBaseHealth(c.profession, c.level) + 10 * c.vitality, c.health);
    }
    // The expected text tells which check answered. The two table cases differ in profession, so
    // they also pin that monsters and players name their own table.
    const struct {
        uint32_t profession, level;
        const char* error;
    } refused[] = {
        {CHAR_PROFESSIONS, 10, "profession < CHAR_PROFESSIONS"},
        {CHAR_PROFESSION_WARRIOR, 0, "level > 0"},
        {CHAR_PROFESSION_WARRIOR, 101, "level < arrsize(s_playerHealthLut)"},
        {CHAR_PROFESSION_MONSTER, 0xFFFFFFFF, "level < arrsize(s_monsterHealthLut)"},
    };
    for (const auto& c : refused) {
        CLogCatcher log;
        EXPECT_EQ(ConstCharGetBaseHealth(c.profession, c.level), 0u) << c.error;
        EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{c.error});
    }
}

TEST(ConstCharLevelTest, AttributeBasesByLevel) {
    // Attributes 0..4 have a base; 5..7 none.
    for (uint32_t attribute = 0; attribute < CHAR_ATTRIBUTES; ++attribute) {
        EXPECT_EQ(ConstCharAttributeGetPlayerBase(80, attribute), attribute < 5 ? 916u : 0u) << attribute;
        // Level 0 is a valid row here, though the base health refuses it.
        EXPECT_EQ(ConstCharAttributeGetPlayerBase(0, attribute), attribute < 5 ? 20u : 0u) << attribute;
    }
    EXPECT_EQ(ConstCharAttributeGetMonsterBase(0, 5), 0u);
    // Starts after the accepted calls; from here the two refused ones must log exactly one line
    // each, in call order.
    CLogCatcher log;
    EXPECT_EQ(ConstCharAttributeGetPlayerBase(101, 0), 0u);
    EXPECT_EQ(ConstCharAttributeGetMonsterBase(500, 1), 0u);
    EXPECT_EQ(ConstCharTestErrors(log), (ConstCharTestLines{"level < arrsize(s_playerAttributeBaseLut)",
                                                            "level < arrsize(s_monsterAttributeLut)"}));
}

// The expected chance is the points above the level's base, divided by the level's divisor, plus
// 100 x the configured base, here 5. The test content supplies the configured base only.
TEST_F(ConstCharContentTest, CriticalChanceFromTheLevelTablesAndTheConfiguredBase) {
    Load({{u"Kx2.Common.Configuration", "<ConfigurationDef Name='Combat Critical Base' Type='Number' Value='0.05'/>"}});
    // Level 80: base 916, divisor 21.
    const struct {
        uint32_t value, level, chance;
    } cases[] = {
        {1126, 80, 15},  // 210 / 21 + 5
        {916, 80, 5},
        {0, 80, 5},      // below the base: only the configured base
        {1000, 80, 9},   // 84 / 21 = 4
        {30, 0, 15},     // (30 - 20) / 1 + 5
        // A huge value from the server stays inside what the rounding takes.
        {0xFFFFFFFF, 0, 0x003FFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharGetCriticalChance(c.value, c.level), c.chance) << c.value << " at " << c.level;
    CLogCatcher log;
    // A level past the table answers 0, without even the configured base.
    EXPECT_EQ(ConstCharGetCriticalChance(100, 101), 0u);
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"level < arrsize(s_playerAttributeBaseLut)"});
}

// No content is loaded, so the configuration entry answers its default 0.04 and the result is 14
// where the loaded 0.05 gave 15.
TEST(ConstCharLevelTest, CriticalChanceWithoutContentUsesTheDefaultBase) {
    CContentTestThreadContext thread;
    CLogCatcher log;
    EXPECT_EQ(ConstCharGetCriticalChance(1126, 80), 14u);  // 10 + 0.04 x 100
}

// Grades follow other minus own, so a higher other level never lowers them. From 10 levels either
// way the grade stays at 0 or 12: 10 against 30 is cut from 20 to 10.
TEST(ConstCharLevelTest, LevelDifferenceGrade) {
    // The neighbours of 30 pin single entries: 30 and 31 both give 6, 32 gives 7. The last two
    // rows are the widest differences; with 32-bit subtraction the final one would wrap to 1 and
    // answer 6 instead of 0.
    const struct {
        uint32_t own, other, grade;
    } cases[] = {
        {10, 30, 12}, {30, 30, 6}, {30, 10, 0}, {30, 20, 0}, {30, 21, 1}, {30, 31, 6}, {30, 32, 7},
        {30, 38, 10}, {30, 39, 11}, {30, 40, 12}, {30, 29, 6}, {30, 26, 4}, {30, 25, 4}, {30, 24, 3}, {30, 23, 3}, {30, 22, 2},
        {0, 0xFFFFFFFF, 12}, {0xFFFFFFFF, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharLevelDifferenceGrade(c.own, c.other), c.grade) << c.own << " vs " << c.other;
}

TEST(ConstCharLevelTest, PersonalityFromAspects) {
    // The rows reach each of the ten personalities. 0.2999999821f is the threshold itself, and the
    // comparison is strict, so that row isn't balanced: dignity and ferocity at 0.5 pair up as 6.
    // With 1, 1, 1 the balanced check has to win over the ones for a single strong aspect.
    const struct {
        float charisma, dignity, ferocity;
        uint32_t personality;
    } cases[] = {
        {0.3f, 0.3f, 0.3f, 9},   // 0.3f lies above the balanced threshold
        {0.5f, 0.2f, 0.2f, 2},   {0.1f, 0.1f, 0.1f, 1},   {0.7f, 0.1f, 0.1f, 4},
        {0.1f, 0.7f, 0.1f, 7},   {0.1f, 0.1f, 0.7f, 0},   {0.4f, 0.4f, 0.1f, 3},
        {0.4f, 0.1f, 0.4f, 8},   {0.1f, 0.4f, 0.4f, 6},   {0.1f, 0.4f, 0.1f, 5},
        {0.1f, 0.1f, 0.4f, 1},   {0.2999999821f, 0.5f, 0.5f, 6},
        {1.0f, 1.0f, 1.0f, 9},   {0.0f, 0.0f, 0.0f, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharPersonalityFromAspects(c.charisma, c.dignity, c.ferocity), c.personality)
            << c.charisma << " " << c.dignity << " " << c.ferocity;
    // Aspects from the server outside 0..1 are reported and clamped.
    CLogCatcher log;
    // 2 becomes 1, -1 and NaN become 0, and charisma above two thirds answers 4. The three aspects
    // are checked in argument order, which fixes the order of the lines.
    EXPECT_EQ(ConstCharPersonalityFromAspects(2.0f, -1.0f, NAN), 4u);
    EXPECT_EQ(ConstCharTestErrors(log),
              (ConstCharTestLines{"charisma >= 0.0f && charisma <= 1.0f", "dignity >= 0.0f && dignity <= 1.0f",
                                  "ferocity >= 0.0f && ferocity <= 1.0f"}));
}

TEST(ConstCharLevelTest, TraitSlotsForPoints) {
    // The rows sit on both sides of the steps. 29 points give (29 - 10) / 10 + 1 = 2 major and (29
    // - 5) / 10 + 1 = 3 minor slots; at 30 the major ones catch up.
    const struct {
        uint32_t points, major, minor;
    } cases[] = {{0, 0, 0}, {4, 0, 0}, {5, 0, 1}, {9, 0, 1}, {10, 1, 1}, {14, 1, 1},
                 {15, 1, 2}, {19, 1, 2}, {20, 2, 2}, {29, 2, 3}, {30, 3, 3}, {70, 7, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConstCharTraitMajorSlotsForPoints(c.points), c.major) << c.points;
        EXPECT_EQ(ConstCharTraitMinorSlotsForPoints(c.points), c.minor) << c.points;
    }
}

TEST(ConstCharLevelTest, MenuRangeOffCompetitiveMaps) {
    // No map is set up, so the check for a PvP map says no and the plain range applies.
    EXPECT_EQ(ConstCharGetMenuRange(), 5000.0f);
}

// Each tier reads its own pair of entries; the six values differ, so a wrong stride would show.
TEST_F(ConstCharContentTest, TraitTiersReadTheirConfiguration) {
    Load({{u"Kx2.Common.Configuration.Trait",
           ConstCharTestInteger("Tier 1 Character Level", 11) + ConstCharTestInteger("Tier 2 Character Level", 40) +
               ConstCharTestInteger("Tier 3 Character Level", 60) +
               ConstCharTestInteger("Tier 1 Max Points Per Line", 5) +
               ConstCharTestInteger("Tier 2 Max Points Per Line", 10) +
               ConstCharTestInteger("Tier 3 Max Points Per Line", -3)}});
    CLogCatcher log;
    // Indexed by tier. Tier 0 answers 0 without a report, which the error check after the loop
    // relies on.
    const uint32_t levels[] = {0, 11, 40, 60};
    const uint32_t points[] = {0, 5, 10, 0};
    for (uint32_t tier = 0; tier < CHAR_TRAIT_TIERS; ++tier) {
        EXPECT_EQ(ConstCharTraitTierGetCharacterLevel(tier), levels[tier]) << tier;
        EXPECT_EQ(ConstCharTraitGetMaxTraitPointsPerLine(tier), points[tier]) << tier;
    }
    // The negative tier-3 maximum reads as 0.
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"valueInt >= 0"});
    // The first point falls on the tier 1 level, 11 here, and level 80 has 80 - 11 + 1 = 70.
    const struct {
        uint32_t level, points;
    } byLevel[] = {{1, 0}, {10, 0}, {11, 1}, {80, 70}};
    for (const auto& c : byLevel)
        EXPECT_EQ(ConstCharTraitGetPointsForLevel(c.level), c.points) << c.level;
    // Drops the line already checked, so the next comparison holds only the two refused tiers.
    log.Clear();
    EXPECT_EQ(ConstCharTraitTierGetCharacterLevel(4), 0u);
    EXPECT_EQ(ConstCharTraitGetMaxTraitPointsPerLine(0xFFFFFFFF), 0u);
    EXPECT_EQ(ConstCharTestErrors(log), (ConstCharTestLines{"tierIndex < arrsize(tierIndexToConfigLut)",
                                                            "tierIndex < arrsize(tierIndexToConfigLut)"}));
}

// Distinct, rising values make the expectation a formula: slots 0 to 4 answer slot + 2 as minimum
// level, slots 6 to 9 slot + 1 as unlock level. A mixed-up entry would break the run.
TEST_F(ConstCharContentTest, SkillbarSlotLevels) {
    Load({{u"Kx2.Common.Configuration",
           ConstCharTestInteger("Skillbar Slot Min Level Heal", 2) +
               ConstCharTestInteger("Skillbar Slot Min Level Utility 1", 3) +
               ConstCharTestInteger("Skillbar Slot Min Level Utility 2", 4) +
               ConstCharTestInteger("Skillbar Slot Min Level Utility 3", 5) +
               ConstCharTestInteger("Skillbar Slot Min Level Elite", 6) +
               ConstCharTestInteger("Skillbar Unlock Slot Main 2", 7) +
               ConstCharTestInteger("Skillbar Unlock Slot Main 3", 8) +
               ConstCharTestInteger("Skillbar Unlock Slot Off 1", 9) +
               ConstCharTestInteger("Skillbar Unlock Slot Off 2", 10)}});
    // The loop goes one past the last slot, since an unknown slot must answer 0 from both
    // look-ups.
    for (uint32_t slot = 0; slot <= CHAR_SKILLBAR_SLOTS; ++slot) {
        const uint32_t minLevel = slot <= 4 ? slot + 2 : 0;
        EXPECT_EQ(ConstCharSkillbarSlotGetMinLevel(slot), minLevel) << slot;
        EXPECT_EQ(ConstCharSkillbarSlotGetUnlockLevel(slot), slot >= 6 && slot <= 9 ? slot + 1 : 0) << slot;
        // A minimum of 0 stops the test before minLevel - 1 could wrap; such a slot is open at
        // level 0.
        EXPECT_FALSE(minLevel && ConstCharSkillbarSlotIsUnlocked(minLevel - 1, slot)) << slot;
        EXPECT_TRUE(ConstCharSkillbarSlotIsUnlocked(minLevel, slot)) << slot;
    }
}

TEST(ConstCharLevelTest, SkillbarSlotLevelsWithoutContentAreTheDefaults) {
    CContentTestThreadContext thread;
    CLogCatcher log;
    // By slot: heal, the three utilities, then elite.
    const uint32_t defaults[] = {0, 5, 10, 20, 30};
    for (uint32_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(ConstCharSkillbarSlotGetMinLevel(slot), defaults[slot]) << slot;
    EXPECT_EQ(ConstCharSkillbarSlotGetUnlockLevel(9), 40u);
}

// Race and PvP levels are read by definition name, not through the configuration table, and
// limited to 1..80.
TEST_F(ConstCharContentTest, StartingLevelsAreClampedToThePlayerLevels) {
    // 120 lies above the limit, 0 and -4 below it. Fernling gets no definition; the end of the
    // test needs it missing.
    Load({{u"Kx2.Common.Configuration", ConstCharTestInteger("Tiblet Starting Level", 120) +
                                            ConstCharTestInteger("Krevv Starting Level", 0) +
                                            ConstCharTestInteger("Human Starting Level", 35) +
                                            ConstCharTestInteger("Jotvar Starting Level", -4)},
          {u"Kx2.Common.Configuration.PvP", ConstCharTestInteger("Starting Level", 80)}});
    // With both flags set PvP wins, so krevv answers 80 instead of 1. With neither the answer is 1
    // although human has 35 configured. An unknown race answers 1 even in PvP.
    const struct {
        uint32_t race, useRaceLevel, pvp, level;
    } cases[] = {
        {CHAR_RACE_TIBLET, 1, 0, 80}, {CHAR_RACE_KREVV, 1, 0, 1}, {CHAR_RACE_HUMAN, 1, 0, 35},
        {CHAR_RACE_JOTVAR, 1, 0, 1},  {CHAR_RACE_HUMAN, 0, 0, 1}, {CHAR_RACE_HUMAN, 0, 1, 80},
        {CHAR_RACE_KREVV, 1, 1, 80},  {CHAR_RACES, 1, 1, 1},      {0xFFFFFFFF, 1, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharGetStartingLevel(c.race, c.useRaceLevel, c.pvp), c.level)
            << c.race << " " << c.useRaceLevel << " " << c.pvp;
    CLogCatcher log;
    // The missing definition is reported and reads as 0, which the lower limit turns into 1.
    EXPECT_EQ(ConstCharGetStartingLevel(CHAR_RACE_FERNLING, 1, 0), 1u);
    EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"configDef"});
}

// No configuration definitions are loaded, so the entries' defaults name the definitions to find;
// the test content holds some of those and leaves others out.
TEST_F(ConstCharContentTest, SkillsPalettesAndProgressByConfiguration) {
    Load({{u"Kx2.Common.SkillPalette", "<SkillPaletteDef Name='Axe' Type='Standard' DataId='1'/>"
                                        "<SkillPaletteDef Name='Trident' Type='Standard' DataId='2'/>"},
          {u"Kx2.Common.Skill.Common", "<SkillDef Name='Common Finisher' Type='Ability' DataId='1'/>"
                                       "<SkillDef Name='Common Revive' Type='Ability' DataId='2'/>"},
          {u"Kx2.Common.Progress", "<ProgressDef Name='Progress Skill Points' DataId='1' DataType='Counter' DisplayType='Generic'/>"}});
    const CContext* content = CnContextGet();
    const auto named = [&](const char16_t* name) { return content->Find(CStrPtr::Make(name)); };
    EXPECT_EQ(ConstCharWeaponTypeGetSkillPalette(ITEM_WEAPON_TYPE_AXE), named(u"Kx2.Common.SkillPalette.Axe"));
    EXPECT_EQ(ConstCharWeaponTypeGetSkillPalette(ITEM_WEAPON_TYPE_TRIDENT),
              named(u"Kx2.Common.SkillPalette.Trident"));
    // The equality above would also hold for two nulls, so this makes sure that the palette was
    // really found. The same goes for the finisher and the progress.
    EXPECT_NE(ConstCharWeaponTypeGetSkillPalette(ITEM_WEAPON_TYPE_AXE), nullptr);
    EXPECT_EQ(ConstCharGetFinisherSkill(), named(u"Kx2.Common.Skill.Common.Common Finisher"));
    EXPECT_NE(ConstCharGetFinisherSkill(), nullptr);
    EXPECT_EQ(ConstCharGetReviveSkill(), named(u"Kx2.Common.Skill.Common.Common Revive"));
    EXPECT_EQ(ConstCharGetSkillPointsProgress(), named(u"Kx2.Common.Progress.Progress Skill Points"));
    EXPECT_NE(ConstCharGetSkillPointsProgress(), nullptr);
    {
        CLogCatcher log;
        // Weapons without a palette ask nothing of the content.
        for (uint32_t weaponType : {9u, 17u, 18u, 22u})
            EXPECT_EQ(ConstCharWeaponTypeGetSkillPalette(weaponType), nullptr) << weaponType;
        EXPECT_TRUE(ConstCharTestErrors(log).empty());
        // 23 is outside the known weapon types and is reported, while the four above are known
        // types without a palette.
        EXPECT_EQ(ConstCharWeaponTypeGetSkillPalette(23), nullptr);
        EXPECT_EQ(ConstCharTestErrors(log), ConstCharTestLines{"No valid case for switch variable 'weaponType'"});
    }
    CLogCatcher log;
    // Neither definition is in the loaded content. The answer is null and each line gives the full
    // name searched for.
    EXPECT_EQ(ConstCharGetResurrectSkill(), nullptr);
    EXPECT_EQ(ConstCharWeaponTypeGetSkillPalette(ITEM_WEAPON_TYPE_SWORD), nullptr);
    EXPECT_EQ(ConstCharTestErrors(log),
              (ConstCharTestLines{"CfgTable: Unable to find Kx2.Common.Skill.Common.Common Resurrect in content.",
                                  "CfgTable: Unable to find Kx2.Common.SkillPalette.Sword in content."}));
}

// Pins how definition names are put together: level, race, profession, then Madlib with a number
// or Story with a number and a slot. The Madlib number is the answer plus 1, so answer 1 reads
// Madlib 2.
TEST_F(ConstCharContentTest, BiographyItemsAndCompanions) {
    // The companion names its species, the species its family and the family its affinity, so
    // these come along. For Madlib 1, level 2's entry is an integer and level 1's an item, which
    // lets a case tell whether the search goes on.
    Load({{u"Kx2.Common.Item", "<ItemDef Name='Sword' DataId='1' Rarity='Basic' Type='Key'/>"
                               "<ItemDef Name='Coat' DataId='2' Rarity='Basic' Type='Trophy'><Trophy/></ItemDef>"},
          {u"Kx2.Common.Companion",
           "<AffinityDef Name='Wild' Type='Intrinsic' DefaultAttitude='Hostile'/>"
           "<FamilyDef Name='Canines' Affinity='Wild'/>"
           "<SpeciesDef Name='Grey Wolf' DataId='1' Family='Canines' Habitat='All' Sex='Male'/>"
           "<SkillPaletteDef Name='Pet Skills' DataId='1' Type='Standard'/>"
           "<CompanionDef Name='Wolf' DataId='1' Species='Grey Wolf' RangerPetSpecialSkill='Pet Skills'/>"},
          {u"Kx2.Common.Configuration",
           "<ConfigurationDef Name='Level 3 Human Warrior Madlib 2 Item' Type='Item' Value='Kx2.Common.Item.Sword'/>"
           "<ConfigurationDef Name='Level 1 Human Warrior Madlib 1 Item' Type='Item' Value='Kx2.Common.Item.Coat'/>"
           "<ConfigurationDef Name='Level 2 Human Warrior Madlib 1 Item' Type='Integer' Value='4'/>"
           "<ConfigurationDef Name='Level 5 Krevv Thief Story 1 Chest' Type='Item' Value='Kx2.Common.Item.Coat'/>"
           "<ConfigurationDef Name='Level 5 Krevv Thief Story 1 (null)' Type='Item' Value='Kx2.Common.Item.Sword'/>"
           "<ConfigurationDef Name='Level 4 Jotvar Ranger Madlib 2 Companion' Type='Companion' "
           "Value='Kx2.Common.Companion.Wolf'/>"
           "<ConfigurationDef Name='Level 4 Human Ranger Madlib 2 Companion' Type='Integer' Value='1'/>"}});
    const CContext* content = CnContextGet();
    const IContentDef* sword = content->Find(CStrPtr::Make(u"Kx2.Common.Item.Sword"));
    const IContentDef* coat = content->Find(CStrPtr::Make(u"Kx2.Common.Item.Coat"));
    // Without these, a missing item would turn the cases that expect it into cases that expect
    // null.
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(coat, nullptr);
    // A character above an entry's level gets the nearest entry at or below it: level 80 finds
    // level 3, and so does the largest unsigned level. The search ends at the first definition
    // found, so at level 2 the integer answers null and the level 1 coat isn't reached. The toy
    // slot has no name, and its definition carries (null) in that place.
    const struct {
        const char* what;
        uint32_t story, slot, race, profession, level, answer;
        const IContentDef* item;
    } cases[] = {
        {"own level", 0, 0, CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, 3, 1, sword},
        {"a lower level", 0, 0, CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, 80, 1, sword},
        {"below the first", 0, 0, CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, 2, 1, nullptr},
        {"the first found is no item", 0, 0, CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, 2, 0, nullptr},
        {"level 1", 0, 0, CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, 1, 0, coat},
        {"level 0", 0, 0, CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, 0, 0, nullptr},
        {"story slot", 1, CHAR_EQUIP_SLOT_ARMOR_CHEST, CHAR_RACE_KREVV, CHAR_PROFESSION_THIEF, 9, 0, coat},
        {"story slot without a name", 1, CHAR_EQUIP_SLOT_WEAPON_TOY, CHAR_RACE_KREVV, CHAR_PROFESSION_THIEF, 9, 0,
         sword},
        {"a level from the server", 0, 0, CHAR_RACE_HUMAN, CHAR_PROFESSION_WARRIOR, 0xFFFFFFFF, 1, sword},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharMadlibGetItem(c.story, c.slot, c.race, c.profession, c.level, c.answer), c.item) << c.what;
    CLogCatcher log;
    EXPECT_EQ(ConstCharMadlibGetItem(0, 0, CHAR_RACES, CHAR_PROFESSION_WARRIOR, 3, 1), nullptr);
    EXPECT_EQ(ConstCharMadlibGetItem(0, 0, CHAR_RACE_HUMAN, CHAR_PROFESSION_MONSTER, 3, 1), nullptr);
    EXPECT_EQ(ConstCharTestErrors(log), (ConstCharTestLines{"No valid case for switch variable 'race'", "0"}));

    // The profession isn't passed; the entry found is the ranger's, at level 4 and, for answer 1,
    // Madlib 2.
    EXPECT_EQ(ConstCharMadlibGetCompanion(CHAR_RACE_JOTVAR, 4, 1),
              content->Find(CStrPtr::Make(u"Kx2.Common.Companion.Wolf")));
    EXPECT_NE(ConstCharMadlibGetCompanion(CHAR_RACE_JOTVAR, 4, 1), nullptr);
    // Human has an entry of that name, but its type is Integer, so the answer is null.
    EXPECT_EQ(ConstCharMadlibGetCompanion(CHAR_RACE_HUMAN, 4, 1), nullptr);
    // Unlike the items, companions aren't looked up at lower levels: the level 4 entry doesn't
    // serve level 5.
    EXPECT_EQ(ConstCharMadlibGetCompanion(CHAR_RACE_JOTVAR, 5, 1), nullptr);
}

// The first definition of each number answers; a number without one
// answers null, and one out of range is reported. A definition that names
// no profession or race (the default) never answers.
TEST_F(ConstCharContentTest, ProfessionAndRaceDefinitionsByNumber) {
    Load({{u"Kx2.Common.Skill", "<SkillDef Name='Strike' Type='Ability' DataId='1'/>"},
          {u"Kx2.Common.Profession",
           "<ProfessionDef Name='Warrior' Type='Warrior'/>"
           "<ProfessionDef Name='Thief' Type='Thief'><Skill Name='Kx2.Common.Skill.Strike'/></ProfessionDef>"
           "<ProfessionDef Name='Second Warrior' Type='Warrior'/>"
           "<ProfessionDef Name='Unset'/>"},
          {u"Kx2.Common.Race", "<RaceDef Name='Human' Race='Human'><Skill Name='Kx2.Common.Skill.Strike'/></RaceDef>"
                               "<RaceDef Name='Fernling' Race='Fernling'/>"
                               "<RaceDef Name='Unset'/>"}});
    const CContext* content = CnContextGet();
    const auto named = [&](const char16_t* name) { return content->Find(CStrPtr::Make(name)); };
    // Of the two warriors, the one the content's order meets first.
    const IContentDef* warrior = nullptr;
    // The cursor carries the position between calls and starts at 0. The loop runs to the end, and
    // the test for a null warrior keeps the first match.
    uint32_t cursor = 0;
    while (const IContentDef* def = content->GetNext(90, &cursor)) {
        if (!warrior && static_cast<const IProfessionDef*>(def)->GetType() == CHAR_PROFESSION_WARRIOR)
            warrior = def;
    }
    const IContentDef* thief = named(u"Kx2.Common.Profession.Thief");
    const IContentDef* human = named(u"Kx2.Common.Race.Human");
    const IContentDef* fernling = named(u"Kx2.Common.Race.Fernling");
    // The expected definitions must exist, otherwise the comparisons below would accept null for
    // them.
    ASSERT_TRUE(warrior && thief && human && fernling);
    CLogCatcher log;
    // One number serves as profession and as race, so 2 asks for the warrior and for human, and 4
    // finds fernling but no profession.
    const struct {
        uint32_t number;
        const IContentDef* profession;
        const IContentDef* race;
    } cases[] = {
        {CHAR_PROFESSION_NONE, nullptr, nullptr},     // race 0, Tiblet: none in the content
        {CHAR_PROFESSION_WARRIOR, warrior, human},    // 2: the first warrior
        {CHAR_PROFESSION_THIEF, thief, nullptr},      // 5
        {CHAR_PROFESSION_NECROMANCER, nullptr, nullptr},
        {CHAR_RACE_FERNLING, nullptr, fernling},      // 4: no Ranger
        {CHAR_PROFESSION_MONSTER, nullptr, nullptr},  // 9
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConstCharProfessionGetDef(c.number), c.profession) << c.number;
        // Professions run past the races; asking for race 5, 8 or 9 would log an error and break
        // the empty log expected below.
        if (c.number < CHAR_RACES) {
            EXPECT_EQ(ConstRaceGetDef(c.number), c.race) << c.number;
        }
    }
    EXPECT_TRUE(ConstCharTestErrors(log).empty());
    // The count comes first and is fatal, so GetSkill(0) isn't called on an empty list.
    ASSERT_EQ(ConstCharProfessionGetDef(CHAR_PROFESSION_THIEF)->GetSkillCount(), 1u);
    EXPECT_EQ(ConstCharProfessionGetDef(CHAR_PROFESSION_THIEF)->GetSkill(0)->GetName(),
              named(u"Kx2.Common.Skill.Strike"));
    ASSERT_EQ(ConstRaceGetDef(CHAR_RACE_HUMAN)->GetSkillCount(), 1u);
    EXPECT_EQ(ConstRaceGetDef(CHAR_RACE_HUMAN)->GetSkill(0)->GetName(), named(u"Kx2.Common.Skill.Strike"));

    // The unset definitions hold the defaults 10 and 5, which are out of range.
    EXPECT_EQ(ConstCharProfessionGetDef(CHAR_PROFESSIONS), nullptr);
    EXPECT_EQ(ConstCharProfessionGetDef(0xFFFFFFFF), nullptr);
    // 5 is also what the unset race holds, so only the bound keeps that definition from answering
    // here, as with 10 and the unset profession above.
    EXPECT_EQ(ConstRaceGetDef(CHAR_RACES), nullptr);
    EXPECT_EQ(ConstCharTestErrors(log), (ConstCharTestLines{"No valid case for switch variable 'profession'",
                                                            "No valid case for switch variable 'profession'",
                                                            "No valid case for switch variable 'race'"}));
}

TEST(ConstCharLevelTest, ProfessionAndRaceDefinitionsWithoutContentAreNull) {
    CContentTestThreadContext thread;
    EXPECT_EQ(ConstCharProfessionGetDef(CHAR_PROFESSION_WARRIOR), nullptr);
    EXPECT_EQ(ConstRaceGetDef(CHAR_RACE_HUMAN), nullptr);
}

// Shows that a locale is decided by the skill's flags: Terrestrial for land, Aquatic for
// underwater, UsableWaterSurface for the surface.
TEST_F(ConstCharContentTest, SkillLocalesAndTheGroundCheck) {
    // The ability's own element keeps the skill's flags from its record.
    Load({{u"Kx2.Common.Skill",
           "<SkillDef Name='Land' Type='Ability' DataId='1' Flags='Terrestrial'><Ability/></SkillDef>"
           "<SkillDef Name='Water' Type='Ability' DataId='2' Flags='Aquatic UsableWaterSurface'><Ability/></SkillDef>"
           "<SkillDef Name='Everywhere' Type='Ability' DataId='3' Flags='Terrestrial Aquatic UsableWaterSurface'>"
           "<Ability/></SkillDef>"
           "<SkillDef Name='Ground' Type='Ability' DataId='4' Flags='Terrestrial GroundTargeted'><Ability/></SkillDef>"
           "<SkillDef Name='Nowhere' Type='Ability' DataId='5' Flags='BasicAttack'><Ability/></SkillDef>"}});
    // Adds the namespace, so the cases give the short name. The content type 30 has to go with
    // ISkillDef, as the finder casts to it unchecked.
    const auto skill = [](const char16_t* name) {
        return ConstCharTestFind<ISkillDef>(30, std::u16string(u"Kx2.Common.Skill.") + name);
    };
    const struct {
        const ISkillDef* skill;
        bool land, underwater, surface;
    } locales[] = {
        {skill(u"Land"), true, false, false},         {skill(u"Water"), false, true, true},
        {skill(u"Everywhere"), true, true, true},     {skill(u"Ground"), true, false, false},
        {skill(u"Nowhere"), false, false, false},
    };
    CLogCatcher log;
    for (const auto& c : locales) {
        EXPECT_EQ(ConstCharSkillIsUsableInLocale(c.skill, CHAR_LOCALE_LAND), c.land) << c.skill->GetDataId();
        EXPECT_EQ(ConstCharSkillIsUsableInLocale(c.skill, CHAR_LOCALE_UNDERWATER), c.underwater)
            << c.skill->GetDataId();
        EXPECT_EQ(ConstCharSkillIsUsableInLocale(c.skill, CHAR_LOCALE_WATER_SURFACE), c.surface)
            << c.skill->GetDataId();
    }
    // A locale that a skill lacks is a normal answer, not an error; a null skill or an unknown
    // locale is reported.
    EXPECT_TRUE(ConstCharTestErrors(log).empty());
    EXPECT_FALSE(ConstCharSkillIsUsableInLocale(nullptr, CHAR_LOCALE_LAND));
    EXPECT_FALSE(ConstCharSkillIsUsableInLocale(skill(u"Everywhere"), CHAR_LOCALES));
    EXPECT_EQ(ConstCharTestErrors(log),
              (ConstCharTestLines{"skillDef", "No valid case for switch variable 'charLocale'"}));

    // Only a ground-targeted skill with the check asked for fails. A null skill fails either way.
    const struct {
        const ISkillDef* skill;
        uint32_t groundCheck;
        bool passes;
    } ground[] = {
        {skill(u"Ground"), 1, false}, {skill(u"Ground"), 0, true}, {skill(u"Land"), 1, true},
        {skill(u"Land"), 0, true},    {nullptr, 0, false},         {nullptr, 1, false},
    };
    log.Clear();
    for (const auto& c : ground)
        EXPECT_EQ(ConstCharSkillPassesGroundCheck(c.skill, c.groundCheck), c.passes)
            << (c.skill ? c.skill->GetDataId() : 0) << " " << c.groundCheck;
    // No case may log, so a null skill is refused silently here, unlike in the locale look-up
    // above.
    EXPECT_TRUE(ConstCharTestErrors(log).empty());
}

TEST_F(ConstCharContentTest, TraitsUnlockAtTheirLevel) {
    // The parts of a trait that don't matter here are fixed; rest brings the DataId and, when
    // wanted, the Level.
    const auto traitDef = [](const std::string& name, const std::string& rest) {
        return "<TraitDef Name='" + name + "' Line='AxeMastery' ProgressNotification='None' SlotType='Minor'"
               " Type='Display' " + rest + "/>";
    };
    // Any has no Level and is open from 1. Odd has -5, which an unsigned comparison would read as
    // a huge level and keep locked.
    Load({{u"Kx2.Common.Trait", traitDef("Any", "DataId='1'") + traitDef("Adept", "DataId='2' Level='11'") +
                                    traitDef("Last", "DataId='3' Level='80'") +
                                    traitDef("Odd", "DataId='4' Level='-5'")}});
    const auto trait = [](const char16_t* name) {
        return ConstCharTestFind<ITraitDef>(37, std::u16string(u"Kx2.Common.Trait.") + name);
    };
    // Adept is tested just below, at and far above its level 11, and Last just below and at the
    // player's highest level.
    const struct {
        uint32_t level;
        const ITraitDef* trait;
        bool unlocked;
    } cases[] = {
        {1, trait(u"Any"), true},   {10, trait(u"Adept"), false}, {11, trait(u"Adept"), true},
        {80, trait(u"Adept"), true}, {79, trait(u"Last"), false},  {80, trait(u"Last"), true},
        {1, trait(u"Odd"), true},
    };
    CLogCatcher log;
    for (const auto& c : cases)
        EXPECT_EQ(ConstCharTraitIsUnlockedAtLevel(c.level, CHAR_PROFESSION_THIEF, CHAR_RACE_KREVV, CHAR_SEX_FEMALE,
                                                  c.trait),
                  c.unlocked)
            << c.level << " " << c.trait->GetDataId();
    // The sex none still names a sex; a player profession, a race and a sex
    // within their ranges are all that is asked.
    EXPECT_TRUE(ConstCharTraitIsUnlockedAtLevel(20, CHAR_PROFESSION_NONE, CHAR_RACE_TIBLET, CHAR_SEX_NONE,
                                                trait(u"Adept")));
    EXPECT_TRUE(ConstCharTestErrors(log).empty());

    // Each value out of range is reported and the trait stays locked, even
    // at a level that would unlock it.
    const struct {
        // Apart from the last, each row breaks one argument, so its one line names the check that
        // refused it. The traits given would be open: Odd's -5 would unlock even at level 0.
        uint32_t level, profession, race, sex;
        const ITraitDef* trait;
        // In the order of the checks; the last row breaks all five and expects all five lines.
        ConstCharTestLines errors;
    } refused[] = {
        {0, CHAR_PROFESSION_THIEF, CHAR_RACE_KREVV, CHAR_SEX_MALE, trait(u"Odd"),
         {"characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_PLAYER"}},
        {81, CHAR_PROFESSION_THIEF, CHAR_RACE_KREVV, CHAR_SEX_MALE, trait(u"Any"),
         {"characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_PLAYER"}},
        {20, CHAR_PROFESSION_MONSTER, CHAR_RACE_KREVV, CHAR_SEX_MALE, trait(u"Any"),
         {"profession < CHAR_PROFESSION_MONSTER"}},
        {20, CHAR_PROFESSION_THIEF, CHAR_RACES, CHAR_SEX_MALE, trait(u"Any"), {"race < CHAR_RACES"}},
        {20, CHAR_PROFESSION_THIEF, CHAR_RACE_KREVV, CHAR_SEXES, trait(u"Any"), {"sex < CHAR_SEXES"}},
        {20, CHAR_PROFESSION_THIEF, CHAR_RACE_KREVV, CHAR_SEX_MALE, nullptr, {"traitDef"}},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, nullptr,
         {"characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_PLAYER", "profession < CHAR_PROFESSION_MONSTER",
          "race < CHAR_RACES", "sex < CHAR_SEXES", "traitDef"}},
    };
    for (const auto& c : refused) {
        log.Clear();
        // The first expected line labels a failure, so each row needs at least one.
        EXPECT_FALSE(ConstCharTraitIsUnlockedAtLevel(c.level, c.profession, c.race, c.sex, c.trait)) << c.errors[0];
        EXPECT_EQ(ConstCharTestErrors(log), c.errors);
    }
}
