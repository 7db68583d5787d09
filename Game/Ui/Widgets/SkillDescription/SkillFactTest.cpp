// Skill fact lines as data, for one stats snapshot: the value of each data
// kind (strike damage with the base damage multiplier, healing, buff totals
// over their pulses, attribute changes, distances, percentages, times,
// numbers), the names and icons, script parameters, unresolved buff
// references, and the content the lines cannot show.

#include "Game/Ui/Widgets/SkillDescription/SkillFact.h"

#include "Core/Basics/MathRound.h"
#include "Game/Char/ConstChar.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/Common/UiFormat.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescriptionTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkillDescriptionTest;

namespace {

class SkillFactTest : public CDescTestContent {
protected:
    SkillFactLine LineOf(const char* skill, uint32_t index = 0, const SkillDescriptionStats& stats = DescTestStats()) {
        const Content::ISkillDef* skillDef = Skill(skill);
        EXPECT_NE(skillDef, nullptr) << skill;
        return SkillFactLineOfFact(skillDef, Fact(skillDef, index), stats);
    }
    static std::u16string Coded(uint32_t textId) { return TextGetCoded(textId); }
    static std::u16string ContentText(uint32_t textId) { return Content::ContentTextGet(textId); }

    // The strike formula for a weapon type: the power range's average and
    // the level's monster defence and attribute.
    static uint32_t StrikeDamage(uint32_t weaponType, const SkillDescriptionStats& stats, float adjust,
                                 float multiply, float multiplier, uint32_t hits) {
        const ItemStrength range = ItemWeaponPowerRange(weaponType, 2, stats.level, stats.isPlayer == 0);
        const float average = float(range.min + range.max) * 0.5f;
        const float scale = float(stats.m_effectiveAttributes[1]) /
                            float(ConstMonsterDefenseForLevel(stats.level) + ConstMonsterAttributeForLevel(stats.level));
        float a = multiplier * multiply * (scale * (adjust + average));
        if (a < 1)
            a = 1;
        return MathRoundHalfUpToUnsigned(a) * hits;
    }
};

}  // namespace

// Every data kind of the test content for the level-80 snapshot: the text
// and the icon the line shows.
TEST_F(SkillFactTest, FactValuesFollowTheSnapshot) {
    m_world.m_weaponTypes[Skill("Strike")] = {6, 23};  // a Greatsword palette and one of no weapon
    const uint32_t strike = StrikeDamage(6, DescTestStats(), 100, 1.5f, 0.5f, 2);
    ASSERT_GT(strike, 2u);
    const std::u16string none = Coded(SKILL_FACT_TEXT_EMPTY);
    const std::u16string bleedName = ContentText(DESC_TEST_TEXT_BLEED_NAME);
    const auto buff = [&](uint32_t total) {
        const std::u16string number = DescNumber(SKILL_FACT_TEXT_NUMBER, total);
        return std::u16string(
            TextFormat(DESC_TEST_TEXT_BLEED_BRIEF, TEXT_PARAM_SEGMENT1, number.c_str(), TEXT_PARAM_END));
    };
    const auto buffName = [&](float seconds) {
        const std::u16string duration = UiFormatQuarters(seconds);
        return std::u16string(TextFormat(SKILL_FACT_TEXT_BUFF_NAME_DURATION, TEXT_PARAM_SEGMENT1, bleedName.c_str(),
                                         TEXT_PARAM_SEGMENT1 + 1, duration.c_str(), TEXT_PARAM_END));
    };
    const struct {
        const char* skill;
        uint32_t index;
        std::u16string name, value, icon;
        uint32_t count;
    } cases[] = {
        {"Strike", 0, Coded(48366), DescNumber(SKILL_FACT_TEXT_STRIKE, strike), DescArt(156657), 0},
        // 30 per application (10 + 0.1 x 200), three applications, 10 s of
        // 2 s pulses: 90 x 5.
        {"Strike", 1, buffName(10.499f), buff(450), u"icons/bleed.png", 3},
        // 10,499 ms is 10 s and 10,500 ms 11 s: both give 5 pulses.
        {"Bleeding10499", 0, buffName(10.499f), buff(450), u"icons/bleed.png", 3},
        {"Bleeding10500", 0, buffName(10.5f), buff(150), u"icons/bleed.png", 1},
        {"BleedingOnce", 0, TextFormat(SKILL_FACT_TEXT_BUFF_NAME, TEXT_PARAM_SEGMENT1, bleedName.c_str(), TEXT_PARAM_END),
         buff(30), u"icons/bleed.png", 1},
        // A buff fact naming an ability shows nothing but the default icon.
        {"NotABuff", 0, none, none, DescArt(SKILL_FACT_ICON_DEFAULT), 0},
        // 100 + floor(0.75 x 10): 7, not 8.
        {"Heal", 0, Coded(49493), DescNumber(SKILL_FACT_TEXT_HEAL, 107), DescArt(156662), 0},
        {"Drain", 0, Coded(49493), DescNumber(SKILL_FACT_TEXT_HEAL_NEGATIVE, 43), DescArt(156662), 0},
        // 2 x (10 + 0.5 x 200 + 2 x 80).
        {"Mend", 0, Coded(23939), DescNumber(SKILL_FACT_TEXT_ADJUST, 540), DescArt(156662), 0},
        {"Weaken", 0, TextFormat(SKILL_FACT_TEXT_ATTRIBUTE_NAME, TEXT_PARAM_SEGMENT1, CharAttributeGetName(1), TEXT_PARAM_END),
         DescNumber(SKILL_FACT_TEXT_ATTRIBUTE_NEGATIVE, 30), DescArt(156652), 0},
        {"Fortify", 0, TextFormat(SKILL_FACT_TEXT_ATTRIBUTE_NAME, TEXT_PARAM_SEGMENT1, CharAttributeGetName(3), TEXT_PARAM_END),
         DescNumber(SKILL_FACT_TEXT_ATTRIBUTE, 45), DescArt(156652), 0},
        {"Radius", 0, Coded(222566), DescNumber(SKILL_FACT_TEXT_DISTANCE, 240), DescArt(156665), 0},
        // "$reach" is the skill's script parameter Reach.
        {"Reach", 0, ContentText(DESC_TEST_TEXT_CUSTOM), DescNumber(SKILL_FACT_TEXT_DISTANCE, 130), DescArt(156661), 0},
        {"Percent", 0, ContentText(DESC_TEST_TEXT_CUSTOM), DescNumber(SKILL_FACT_TEXT_PERCENT, 33), DescArt(156661), 0},
        {"Stun", 0, Coded(48468),
         TextFormat(SKILL_FACT_TEXT_TIME, TEXT_PARAM_SEGMENT1, UiFormatQuarters(1.25f), TEXT_PARAM_END), DescArt(156668), 0},
        {"Targets", 0, TextFormat(SKILL_FACT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, u"Number of Targets", TEXT_PARAM_END),
         UiFormatQuarters(5), DescArt(156661), 0},
        {"Adrenaline", 0, Coded(222564), UiFormatQuarters(2.5f), DescArt(156652), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skill) + " " + std::to_string(c.index));
        const SkillFactLine line = LineOf(c.skill, c.index);
        EXPECT_EQ(line.text, DescLine(c.name, c.value));
        EXPECT_EQ(line.icon, c.icon);
        EXPECT_EQ(line.count, c.count);
        EXPECT_EQ(line.faults, 0u);
    }
}

// The damage never goes below 1 before it is rounded and counted.
TEST_F(SkillFactTest, AStrikeWithoutPowerStillHitsForOneEach) {
    SkillDescriptionStats weak;
    weak.isPlayer = 1;
    EXPECT_EQ(LineOf("Lonely", 0, weak).text, DescLine(Coded(48366), DescNumber(SKILL_FACT_TEXT_STRIKE, 3)));
    // A monster's damage follows the monster power table.
    SkillDescriptionStats monster = DescTestStats();
    monster.isPlayer = 0;
    EXPECT_EQ(LineOf("Lonely", 0, monster).text,
              DescLine(Coded(48366), DescNumber(SKILL_FACT_TEXT_STRIKE, StrikeDamage(0, monster, 100, 1, 0.5f, 3))));
}

// Two palettes of a weapon type count as two: the weapon type is 0 and the
// log says so once per evaluation.
TEST_F(SkillFactTest, APaletteWeaponTypeNeedsOnePalette) {
    const Content::ISkillDef* lonely = Skill("Lonely");
    const struct {
        std::vector<uint32_t> palettes;
        uint32_t weaponType;
        bool logged;
    } cases[] = {
        {{}, 0, false}, {{23}, 0, false}, {{6}, 6, false}, {{23, 4}, 4, false}, {{6, 6}, 0, true}, {{6, 4}, 0, true},
    };
    for (const auto& c : cases) {
        m_world.m_weaponTypes[lonely] = c.palettes;
        CLogCatcher log;
        EXPECT_EQ(SkillFactWeaponType(lonely), c.weaponType) << c.palettes.size();
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        EXPECT_EQ(errors.size(), c.logged ? 1u : 0u);
        if (c.logged && !errors.empty()) {
            EXPECT_EQ(errors[0], u"The skill-palettes referencing skill 27 use multiple weapon-types.");
        }
    }
    m_world.m_weaponTypes[lonely] = {6, 6};
    CLogCatcher log;
    EXPECT_EQ(LineOf("Lonely").text,
              DescLine(Coded(48366), DescNumber(SKILL_FACT_TEXT_STRIKE, StrikeDamage(0, DescTestStats(), 100, 1, 0.5f, 3))));
}

// A changed snapshot changes every value that scales with it.
TEST_F(SkillFactTest, ValuesFollowAChangedSnapshot) {
    SkillDescriptionStats stronger = DescTestStats();
    stronger.m_effectiveAttributes[6] = 20;   // healing: 100 + 15
    stronger.m_effectiveAttributes[7] = 400;  // condition damage: 50 per application
    stronger.level = 60;
    EXPECT_EQ(LineOf("Heal", 0, stronger).text, DescLine(Coded(49493), DescNumber(SKILL_FACT_TEXT_HEAL, 115)));
    // 2 x (10 + 0.5 x 400 + 2 x 60).
    EXPECT_EQ(LineOf("Mend", 0, stronger).text, DescLine(Coded(23939), DescNumber(SKILL_FACT_TEXT_ADJUST, 660)));
    const std::u16string number = DescNumber(SKILL_FACT_TEXT_NUMBER, 750);
    EXPECT_EQ(LineOf("Bleeding10499", 0, stronger).text.find(
                  TextFormat(DESC_TEST_TEXT_BLEED_BRIEF, TEXT_PARAM_SEGMENT1, number.c_str(), TEXT_PARAM_END)) !=
                  std::u16string::npos,
              true);
}

// A fact's own icon wins over its type's.
TEST_F(SkillFactTest, ACustomIconShowsWhateverTheType) {
    for (const char* skill : {"Heal", "Bleeding10499", "Targets"}) {
        auto* fact = const_cast<Content::CSkillDescriptionFact*>(
            static_cast<const Content::CSkillDescriptionFact*>(Fact(Skill(skill))));
        ASSERT_NE(fact, nullptr);
        fact->m_FileIcon = CStrPtr::Make(u"icons/custom.png");
        EXPECT_EQ(LineOf(skill).icon, u"icons/custom.png") << skill;
    }
}

// What content gives that a line cannot show: the line (or its part) is
// empty and the fault says why; nothing asserts.
TEST_F(SkillFactTest, ContentTheLinesCannotShowIsReportedNotAsserted) {
    auto* heal = const_cast<Content::CSkillDescriptionFact*>(
        static_cast<const Content::CSkillDescriptionFact*>(Fact(Skill("Heal"))));
    ASSERT_NE(heal, nullptr);
    heal->m_Type = 22;  // no data kind
    CAssertCatcher asserts;
    const SkillFactLine noKind = LineOf("Heal");
    EXPECT_EQ(noKind.text, Coded(SKILL_FACT_TEXT_EMPTY));
    EXPECT_EQ(noKind.faults, uint32_t{SKILL_FACT_FAULT_DATA_TYPE});
    const SkillFactLine missing = LineOf("Missing");
    EXPECT_EQ(missing.text, DescLine(ContentText(DESC_TEST_TEXT_CUSTOM), DescNumber(SKILL_FACT_TEXT_DISTANCE, 0)));
    EXPECT_EQ(missing.faults, uint32_t{SKILL_FACT_FAULT_PARAMETER});
    const SkillFactLine nameless = LineOf("Nameless");
    EXPECT_EQ(nameless.text, DescLine(Coded(SKILL_FACT_TEXT_EMPTY), UiFormatQuarters(4)));
    EXPECT_EQ(nameless.faults, uint32_t{SKILL_FACT_FAULT_NAME});
    // A fact on its own resolves no script parameter.
    EXPECT_EQ(SkillFactLineOfFact(nullptr, Fact(Skill("Reach")), DescTestStats()).faults,
              uint32_t{SKILL_FACT_FAULT_PARAMETER});
    m_world.m_hasMultiplier = false;
    m_world.m_weaponTypes[Skill("Lonely")] = {};
    const SkillFactLine noMultiplier = LineOf("Lonely");
    EXPECT_EQ(noMultiplier.faults, uint32_t{SKILL_FACT_FAULT_MULTIPLIER});
    EXPECT_EQ(noMultiplier.text,
              DescLine(Coded(48366), DescNumber(SKILL_FACT_TEXT_STRIKE, StrikeDamage(0, DescTestStats(), 100, 1, 1, 3))));
    EXPECT_EQ(asserts.Count(), 0u);
}

// The lines of a skill's own properties; an area type past 0..9 and an
// interact type past 0..6 give an empty line and their fault.
TEST_F(SkillFactTest, PropertyLinesNameTheirTypes) {
    const struct {
        SkillFactLine line;
        std::u16string text, icon;
        uint32_t faults;
    } cases[] = {
        {SkillFactLineOfFlag(0x20), Coded(SKILL_FACT_TEXT_FLAG), DescArt(SKILL_FACT_ICON_FLAG), 0},
        {SkillFactLineOfFlag(0x10), Coded(SKILL_FACT_TEXT_EMPTY), DescArt(SKILL_FACT_ICON_DEFAULT), 0},
        {SkillFactLineOfAreaType(0), DescLine(Coded(SKILL_FACT_TEXT_AREA), Coded(168327)), DescArt(SKILL_FACT_ICON_AREA), 0},
        {SkillFactLineOfAreaType(9), DescLine(Coded(SKILL_FACT_TEXT_AREA), Coded(180027)), DescArt(SKILL_FACT_ICON_AREA), 0},
        {SkillFactLineOfAreaType(10), Coded(SKILL_FACT_TEXT_EMPTY), DescArt(SKILL_FACT_ICON_AREA), SKILL_FACT_FAULT_AREA_TYPE},
        {SkillFactLineOfInteractType(0), DescLine(Coded(SKILL_FACT_TEXT_INTERACT), Coded(186796)),
         DescArt(SKILL_FACT_ICON_INTERACT), 0},
        {SkillFactLineOfInteractType(6), DescLine(Coded(SKILL_FACT_TEXT_INTERACT), Coded(191247)),
         DescArt(SKILL_FACT_ICON_INTERACT), 0},
        {SkillFactLineOfInteractType(8), Coded(SKILL_FACT_TEXT_EMPTY), DescArt(SKILL_FACT_ICON_INTERACT),
         SKILL_FACT_FAULT_INTERACT_TYPE},
        {SkillFactLineOfRange(Skill("Strike")),
         DescLine(Coded(SKILL_FACT_TEXT_RANGE), DescNumber(SKILL_FACT_TEXT_DISTANCE, 900)), DescArt(SKILL_FACT_ICON_RANGE), 0},
        {SkillFactLineOfRange(Skill("Bleed")), Coded(SKILL_FACT_TEXT_EMPTY), DescArt(SKILL_FACT_ICON_RANGE), 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].line.text, cases[i].text) << i;
        EXPECT_EQ(cases[i].line.icon, cases[i].icon) << i;
        EXPECT_EQ(cases[i].line.faults, cases[i].faults) << i;
    }
}

// Numbers past what a line can round are clamped, and those that are not
// finite count as 0.
TEST_F(SkillFactTest, NumbersOutOfRangeAreClampedWithoutAssertions) {
    auto* radius = const_cast<Content::CSkillDescriptionFactDataDistance*>(
        static_cast<const Content::CSkillDescriptionFactDataDistance*>(
            Fact(Skill("Radius"))->GetSkillDescriptionFactDataDistance()));
    ASSERT_NE(radius, nullptr);
    const struct {
        float value;
        uint32_t shown;
    } cases[] = {{1e30f, 0x3FFFFF}, {-5, 0}, {std::nanf(""), 0}, {-1e30f, 0}};
    CAssertCatcher asserts;
    for (const auto& c : cases) {
        radius->m_Value = Content::ContentValueInitNumber(c.value);
        const SkillFactLine line = LineOf("Radius");
        EXPECT_EQ(line.text, DescLine(Coded(222566), DescNumber(SKILL_FACT_TEXT_DISTANCE, c.shown))) << c.value;
        EXPECT_TRUE(std::isfinite(line.number)) << c.value;
    }
    EXPECT_EQ(asserts.Count(), 0u);
}
