/*
 * Builds a small content document as text, parses it into a pool and lets tests look up its skills
 * and facts by short name. The Desc helpers write the XML piece by piece, and DescTestDocument
 * joins them. CDescTestContent parses the result in SetUp and installs its CDescTestWorld, so
 * strike damage reads the test's multiplier and weapon types until TearDown puts the previous
 * world back. DescTestStats supplies the attribute values that the worked numbers below rest on.
 */
#pragma once
// The skill description's test content: skills of every fact kind read
// from one document under the content schema, a world that answers the
// base damage multiplier and the palettes' weapon types, a fixed stats
// snapshot, and the texts the lines are expected to show.

#include "Engine/Text/Text.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/SkillDescription/SkillFact.h"
#include "Tests/TestPropContext.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SkillDescriptionTest {

// Text ids of the test skills' own texts.
enum : uint32_t {
    // The document strings write these ids out as plain numbers, such as Id='503', so an id
    // changed here must be changed there too. 503 names both the Bleed skill and its brief
    // description.
    DESC_TEST_TEXT_STRIKE_NAME = 501,
    DESC_TEST_TEXT_STRIKE_SUMMARY = 502,
    DESC_TEST_TEXT_BLEED_NAME = 503,
    DESC_TEST_TEXT_BLEED_BRIEF = 504,
    DESC_TEST_TEXT_CUSTOM = 505,
    DESC_TEST_TEXT_TRAIT_NAME = 506,
};

// A typed value's attributes on a fact: NameType='...' NameValue='...',
// and those of a fact's single value.
inline std::string DescValue(const std::string& name, const std::string& type, const std::string& value) {
    // DescValue("Tier", "Integer", "1") gives " TierType='Integer' TierValue='1'". The leading
    // space lets calls be chained straight after a tag name. Nothing is escaped, so a value must
    // not hold a single quote.
    return " " + name + "Type='" + type + "' " + name + "Value='" + value + "'";
}
inline std::string DescSingle(const std::string& type, const std::string& value) {
    // Gives " ValueType='Number' Value='239.2'" for a fact that has one unnamed value.
    return " ValueType='" + type + "' Value='" + value + "'";
}

// The bleeding condition: 10 + 0.1 x condition damage per application,
// pulsing every 2 s.
inline std::string DescBleedSkill() {
    // With DescTestStats, attribute 7 is 200, so one application is worth 10 + 0.1 x 200 = 30. The
    // level multiplier of 0 drops the level term. The strike and buff facts refer to this skill by
    // its full name, Test.Desc.Bleed.
    return "<SkillDef Name='Bleed' DataId='2' Type='Buff' FileIcon='1'><TextName Id='503'/><Buff Type='Condition'>"
           "<Tier><DescriptionBrief" +
           DescValue("Base", "Number", "10") + DescValue("AttributeBonusAttribute", "Integer", "7") +
           DescValue("AttributeBonusMultiplier", "Number", "0.1") + DescValue("LevelBonusExponent", "Number", "1") +
           DescValue("LevelBonusMultiplier", "Number", "0") + DescValue("DisplayMultiplier", "Number", "1") +
           DescValue("PulsePeriod", "Integer", "2") +
           "><TextDescription Id='504'/><TextName Id='503'/></DescriptionBrief></Tier></Buff></SkillDef>";
}

// An ability of one fact, with a script parameter Reach = 130.
inline std::string DescFactSkill(const std::string& name, uint32_t dataId, const std::string& fact) {
    // Each such skill carries the Reach parameter whether its fact uses it or not, and HideRange
    // keeps a range line from joining the one fact under test.
    return "<SkillDef Name='" + name + "' DataId='" + std::to_string(dataId) +
           "' Type='Ability'><Ability><Tier><Script><Param Key='Reach' Type='Number' Value='130'/></Script>"
           "<Description Flags='HideRange'>" +
           fact + "</Description></Tier></Ability></SkillDef>";
}

inline std::string DescTestDocument() {
    std::string body = DescBleedSkill();
    // A trait whose buff grants 10 %.
    body += "<SkillDef Name='Fury' DataId='3' Type='Buff'><Buff Type='Trait'><Tier><DescriptionFull>"
            "<Fact Type='PercentGeneric'" +
            DescSingle("Number", "10") +
            "><TextCustomName Id='505'/></Fact></DescriptionFull></Tier></Buff></SkillDef>"
            "<TraitDef Name='Furious' DataId='30' Line='AxeMastery' ProgressNotification='None' SlotType='Major'"
            " Type='Buff'><TextName Id='506'/><Buff Skill='Fury'/></TraitDef>";
    // The strike skill of the header and the tool tips: costs, a summary,
    // the break-stun flag, an area and an interact type and a range.
    body += "<SkillDef Name='Strike' DataId='1' Type='Ability' Flags='BreakStun BasicAttack' AreaType='Fire'"
            " InteractType='Leap'><TextName Id='501'/><Ability CostEndurance='50' CostResourceMeter='3'"
            " RechargeTime='1.25' Range='0,900'><Tier><Description><TextDescription Id='502'/>"
            "<Fact Type='StrikeDamage'" +
            DescValue("DamageAdjust", "Integer", "100") + DescValue("DamageMultiply", "Number", "1.5") +
            DescValue("HitCount", "Integer", "2") + "/><Fact Type='Buff'" + DescValue("ApplyCount", "Integer", "3") +
            DescValue("Buff", "Skill", "Test.Desc.Bleed") + DescValue("Duration", "Time", "10.499") +
            DescValue("Tier", "Integer", "1") + "/></Description></Tier></Ability></SkillDef>";
    // Results under DescTestStats: Heal is 100 + floor(0.75 x 10) = 107, and Drain is -50 + 7 =
    // -43. Mend is 10 + 0.5 x 200 + 2 x 80 = 270 per hit, 540 for two. Weaken and Fortify use the
    // second number of their pair, -30 and 45. Reach finds 130 although the key differs in case,
    // while Missing names a parameter the script lacks. NotABuff points at an ability, so its line
    // has neither name nor value.
    const struct {
        const char* name;
        std::string fact;
    } facts[] = {
        {"Heal", "<Fact Type='HealthAdjustHealing'" + DescValue("Base", "Integer", "100") +
                     DescValue("BonusAttribute", "Integer", "6") + DescValue("BonusMultiplier", "Number", "0.75") +
                     DescValue("HitCount", "Integer", "1") + "/>"},
        {"Drain", "<Fact Type='HealthAdjustHealing'" + DescValue("Base", "Integer", "-50") +
                      DescValue("BonusAttribute", "Integer", "6") + DescValue("BonusMultiplier", "Number", "0.75") +
                      DescValue("HitCount", "Integer", "1") + "/>"},
        {"Mend", "<Fact Type='AdjustByAttributeAndLevelHealing'" + DescValue("Base", "Number", "10") +
                     DescValue("AttributeBonusAttribute", "Integer", "7") +
                     DescValue("AttributeBonusMultiplier", "Number", "0.5") +
                     DescValue("LevelBonusExponent", "Number", "1") + DescValue("LevelBonusMultiplier", "Number", "2") +
                     DescValue("HitCount", "Integer", "2") + "/>"},
        {"Bleeding10499", "<Fact Type='Buff'" + DescValue("ApplyCount", "Integer", "3") +
                              DescValue("Buff", "Skill", "Test.Desc.Bleed") + DescValue("Duration", "Time", "10.499") + DescValue("Tier", "Integer", "1") +
                              "/>"},
        {"Bleeding10500", "<Fact Type='Buff'" + DescValue("ApplyCount", "Integer", "1") +
                              DescValue("Buff", "Skill", "Test.Desc.Bleed") + DescValue("Duration", "Time", "10.5") + DescValue("Tier", "Integer", "1") +
                              "/>"},
        {"BleedingOnce", "<Fact Type='Buff'" + DescValue("ApplyCount", "Integer", "1") +
                             DescValue("Buff", "Skill", "Test.Desc.Bleed") + DescValue("Duration", "Time", "0") +
                             DescValue("Tier", "Integer", "1") + "/>"},
        {"NotABuff", "<Fact Type='Buff'" + DescValue("ApplyCount", "Integer", "1") +
                         DescValue("Buff", "Skill", "Test.Desc.Heal") + DescValue("Duration", "Time", "3") +
                         DescValue("Tier", "Integer", "1") + "/>"},
        {"Weaken", "<Fact Type='AttributeAdjustGood'" + DescValue("AdjustRange", "IntegerPair", "0,-30") +
                       DescValue("Attribute", "Integer", "1") + "/>"},
        {"Fortify", "<Fact Type='AttributeAdjustGood'" + DescValue("AdjustRange", "IntegerPair", "10,45") +
                        DescValue("Attribute", "Integer", "3") + "/>"},
        {"Radius", "<Fact Type='Radius'" + DescSingle("Number", "239.2") + "/>"},
        {"Reach", "<Fact Type='DistanceGeneric'" + DescSingle("Number", "$reach") + "><TextCustomName Id='505'/></Fact>"},
        {"Missing", "<Fact Type='DistanceGeneric'" + DescSingle("Number", "$missing") + "><TextCustomName Id='505'/></Fact>"},
        {"Percent", "<Fact Type='PercentGeneric'" + DescSingle("Number", "33.4") + "><TextCustomName Id='505'/></Fact>"},
        {"Stun", "<Fact Type='TimeStun'" + DescSingle("Time", "1.25") + "/>"},
        {"Targets", "<Fact Type='NumberTargets'" + DescSingle("Integer", "5") + "/>"},
        {"Adrenaline", "<Fact Type='AdrenalineAdjust'" + DescSingle("Number", "-2.5") + "/>"},
        {"Nameless", "<Fact Type='NumberGeneric'" + DescSingle("Integer", "4") + "/>"},
        {"Lonely", "<Fact Type='StrikeDamage'" + DescValue("DamageAdjust", "Integer", "100") +
                       DescValue("DamageMultiply", "Number", "1") + DescValue("HitCount", "Integer", "3") + "/>"},
    };
    // Ids run on from 10 in table order, clear of the 1 to 3 given to the skills above. Inserting
    // a row shifts the ids of the rows after it.
    uint32_t dataId = 10;
    for (const auto& f : facts)
        body += DescFactSkill(f.name, dataId++, f.fact);
    return body;
}

// Answers the multiplier and weapon types it holds; none until set.
class CDescTestWorld final : public ISkillFactWorld {
public:
    // On false the caller's variable is left untouched, which lets a test reach the
    // missing-multiplier path by clearing m_hasMultiplier.
    bool GetBaseDamageMultiplier(float* multiplier) override {
        if (!m_hasMultiplier)
            return false;
        *multiplier = m_multiplier;
        return true;
    }
    // A skill without an entry leaves the list as it came, so a strike by it falls back to weapon
    // type 0.
    void GetPaletteWeaponTypes(const Content::ISkillDef* skillDef, std::vector<uint32_t>* weaponTypes) override {
        const auto found = m_weaponTypes.find(skillDef);
        if (found != m_weaponTypes.end())
            *weaponTypes = found->second;
    }

    bool m_hasMultiplier = false;
    float m_multiplier = 1;
    // Keyed by the definition's address, so entries mean something only for the pool they were
    // looked up in.
    std::map<const Content::ISkillDef*, std::vector<uint32_t>> m_weaponTypes;
};

// The snapshot the value tables use: a level-80 player warrior.
inline SkillDescriptionStats DescTestStats() {
    SkillDescriptionStats stats;
    // Slot 0 is 0, as in a snapshot taken from a character. The other values all differ, so a fact
    // that reads the wrong attribute gives a different number.
    const uint32_t attributes[SKILL_DESCRIPTION_ATTRIBUTES] = {0, 1000, 900, 800, 700, 150, 10, 200};
    for (uint32_t at = 0; at < SKILL_DESCRIPTION_ATTRIBUTES; ++at)
        stats.m_effectiveAttributes[at] = attributes[at];
    stats.level = 80;
    stats.maxEndurance = 1000;
    stats.isPlayer = 1;
    stats.profession = 2;
    return stats;
}

inline std::u16string DescArt(uint32_t fileId) {
    // The string is copied before the temporary CUiArtName dies at the end of the statement.
    return CUiArtName(fileId).Get();
}
inline std::u16string DescNumber(uint32_t textId, uint32_t n) {
    return TextFormat(textId, TEXT_PARAM_NUMERIC1, n, TEXT_PARAM_END);
}
inline std::u16string DescLine(const std::u16string& name, const std::u16string& value) {
    // Name first, value second: the same parameter order in which FactLineText fills this text.
    return TextFormat(SKILL_FACT_TEXT_LINE, TEXT_PARAM_SEGMENT1, name.c_str(), TEXT_PARAM_SEGMENT1 + 1, value.c_str(),
                      TEXT_PARAM_END);
}

// The test content in the thread's client context, and the test world in
// place of the client's.
class CDescTestContent : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        // The file table must stand before the parse, since Bleed refers to its icon by index:
        // FileIcon='1' is icons/bleed.png.
        m_documents.fileRefs = {u"", u"icons/bleed.png", u"icons/custom.png"};
        m_documents.Add(u"Test.Desc", ContentFixture::FixtureDoc("Test.Desc", DescTestDocument()));
        // Has to exist before the parse to catch what the parser logs. ADD_FAILURE does not end
        // the test, so every error is reported and not just the first.
        CLogCatcher log;
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        // The document reads whole.
        for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
            ADD_FAILURE() << std::string(text.begin(), text.end());
        ASSERT_NE(m_pool, nullptr);
        // The world is a plain pointer to a member of this fixture, so the previous one is kept
        // here for TearDown to restore.
        m_previousWorld = SkillFactSetWorld(&m_world);
        m_world.m_hasMultiplier = true;
        // Differs from the 1 that strike damage falls back to, so a result shows whether the world
        // was asked.
        m_world.m_multiplier = 0.5f;
    }
    void TearDown() override {
        // The world goes back first, so nothing can reach the fixture's member after the test.
        // Definitions returned by Skill belong to the pool and must not be used once it is reset.
        SkillFactSetWorld(m_previousWorld);
        m_pool.reset();
        CTestPropContext::TearDown();
    }
    const Content::ISkillDef* Skill(const char* name) const {
        const std::string full = std::string("Test.Desc.") + name;
        // Widens character by character, which is right for ASCII names only.
        const std::u16string wide(full.begin(), full.end());
        return ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30, wide.c_str());
    }
    // The skill's one writable definition (the test owns the pool).
    Content::CSkillDef* Writable(const char* name) const {
        // The edit is made in the pool itself, so later lookups of that skill see it too. It lasts
        // until TearDown; the next test parses a pool of its own.
        return const_cast<Content::CSkillDef*>(static_cast<const Content::CSkillDef*>(Skill(name)));
    }
    // The index-th fact of an ability's description.
    static const Content::ISkillDescriptionFact* Fact(const Content::ISkillDef* skill, uint32_t index = 0) {
        // A null skill, a skill without an ability and an ability without a description each give
        // null, so callers can pass the result of a failed lookup.
        const Content::ISkillAbility* ability = skill ? skill->GetAbility() : nullptr;
        const Content::ISkillDescription* description = ability ? ability->GetDescription() : nullptr;
        return description ? description->GetFact(index) : nullptr;
    }

    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
    CDescTestWorld m_world;
    ISkillFactWorld* m_previousWorld = nullptr;
};

}  // namespace SkillDescriptionTest
