// Skills, traits, palettes and professions read from documents under the
// schema's own specs: the variants by type, the facts and their data kinds,
// the ability's underwater choices and first tier, the buff's first tier
// (a buff without tiers answers null and 0), the effect search, defaults and
// "Random", and the palette test over a loaded context's reference sources.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentParserText.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Content;
using namespace ContentFixture;

namespace {

// Parses small XML bodies straight into a pool, without packs or a thread context. That is enough
// for accessors that only read their own record; IsInPaletteType needs a context and has its own
// fixture further down. The definitions a test looks up belong to m_pool, so they must not be used
// after another Parse replaces it.
class ContentSkillDefTest : public ::testing::Test {
protected:
    // Parses the definitions of body in namespace Test.Skills.
    void Parse(const std::string& body) {
        // The body is wrapped in a document of its namespace, which is why Find and Skill take
        // short names and put Test.Skills in front.
        m_documents.Add(u"Test.Skills", FixtureDoc("Test.Skills", body));
        ContentParseInput input = m_documents.Input();
        // Both spec pointers are cleared so that the parse runs under the schema's own specs
        // rather than any the fixture input carries.
        input.specs = nullptr;
        input.conditionSpec = nullptr;
        // The unique_ptr takes over the raw pool that ContentParseRun returns and deletes the one
        // held before.
        m_pool.reset(ContentParseRun(input));
        // A fatal gtest assertion returns from the enclosing function without a value, so Parse
        // has to stay void.
        ASSERT_NE(m_pool, nullptr);
    }
    template <class I>
    const I* Find(uint32_t type, const std::u16string& name) const {
        return static_cast<const I*>(FixtureFind<IContentDef>(*m_pool, type, (u"Test.Skills." + name).c_str()));
    }
    const ISkillDef* Skill(const std::u16string& name) const { return Find<ISkillDef>(30, name); }

    // Members are destroyed in reverse order, so the documents outlive the pool that was parsed
    // from them.
    CDocuments m_documents;
    std::unique_ptr<CPool> m_pool;
};

// One fact of each data kind (and a second of the kind Number), every typed
// value with its type, written on the fact itself.
std::string ContentSkillTestFacts() {
    // The order of these facts is part of the contract: the ability test matches them by position
    // against its table and reads positions 0, 4, 7, 8 and 9 directly. A new fact goes at the end,
    // together with a new row there.
    return "<Fact Type='AdjustByAttributeAndLevelHealing' BaseType='Number' BaseValue='1.5'"
           " AttributeBonusAttributeType='Integer' AttributeBonusAttributeValue='1'"
           " AttributeBonusMultiplierType='Number' AttributeBonusMultiplierValue='0.5'"
           " LevelBonusExponentType='Number' LevelBonusExponentValue='2'"
           " LevelBonusMultiplierType='Number' LevelBonusMultiplierValue='3'"
           " HitCountType='Integer' HitCountValue='1'/>"
           "<Fact Type='AdrenalineAdjust' ValueType='Integer' Value='3'/>"
           "<Fact Type='AttributeAdjustGood' AdjustRangeType='Integer' AdjustRangeValue='4'"
           " AttributeType='Integer' AttributeValue='2'/>"
           "<Fact Type='Buff' ApplyCountType='Integer' ApplyCountValue='1' BuffType='Integer' BuffValue='9'"
           " DurationType='Time' DurationValue='5' TierType='Integer' TierValue='1'/>"
           "<Fact Type='Radius' ValueType='Integer' Value='240'/>"
           "<Fact Type='HealthAdjustHealing' BaseType='Integer' BaseValue='6' BonusAttributeType='Integer'"
           " BonusAttributeValue='1' BonusMultiplierType='Number' BonusMultiplierValue='0.5'"
           " HitCountType='Integer' HitCountValue='2'/>"
           "<Fact Type='PercentGeneric' ValueType='Number' Value='0.25'/>"
           "<Fact Type='StrikeDamage' DamageAdjustType='Integer' DamageAdjustValue='7'"
           " DamageMultiplyType='Number' DamageMultiplyValue='2' HitCountType='Integer' HitCountValue='3'/>"
           "<Fact Type='TimeStun' ValueType='Time' Value='1.5'/>"
           "<Fact Type='NumberTargets' ValueType='Integer' Value='5'/>";
}

// Which of the nine data accessors answers, as a kind (9: none).
uint32_t ContentSkillTestAnsweringKind(const ISkillDescriptionFact& fact) {
    // The position in this array is the kind number, so the accessors must stay in the order of
    // the kinds 0 to 8 that they pass to ContentFactDataAs.
    const void* const answers[] = {
        fact.GetSkillDescriptionFactDataAdjustByAttributeAndLevel(),
        fact.GetSkillDescriptionFactDataAttributeAdjust(),
        fact.GetSkillDescriptionFactDataBuff(),
        fact.GetSkillDescriptionFactDataDistance(),
        fact.GetSkillDescriptionFactDataHealthAdjust(),
        fact.GetSkillDescriptionFactDataNumber(),
        fact.GetSkillDescriptionFactDataPercent(),
        fact.GetSkillDescriptionFactDataStrike(),
        fact.GetSkillDescriptionFactDataTime(),
    };
    // Starts at the "no data" kind, which is also what GetDataType answers for a type without
    // data, so both results can be compared with the same expected number.
    uint32_t kind = 9;
    for (uint32_t at = 0; at < 9; ++at) {
        // With only answers[3] set, kind goes from 9 to 3 and stays there. If answers[5] were set
        // too, kind would no longer be 9 and would turn into 99, which matches no expected value;
        // a third answer leaves it at 99.
        if (answers[at])
            kind = kind == 9 ? at : 99;  // 99: more than one answered
    }
    return kind;
}

// The constants game code names.
static_assert(SKILL_TYPE_ABILITY == 0 && SKILL_TYPE_BUFF == 1);
// Checked at compile time, so a changed value stops the build instead of failing a test at run
// time.
static_assert(SKILL_FLAG_GROUND_TARGETED == 0x800);
// The 22 fact types have the values 0 to 21, which makes 22 itself the first value without a data
// kind.
static_assert(SKILL_DESCRIPTION_FACT_TYPE_ATTRIBUTE_ADJUST_GOOD == 2 && SKILL_DESCRIPTION_FACT_TYPES == 22);

}  // namespace

// Follows one ability from its own fields through the first tier to the description and its facts.
// The second tier is there only to be ignored: its preference is Ranged, while the test expects
// the value of LowestHealth.
TEST_F(ContentSkillDefTest, AnAbilityReadsItsFirstTierAndItsFactsByDataKind) {
    Parse("<SkillDef Name='Strike' DataId='12' Type='Ability' Flags='GroundTargeted BasicAttack'>"
          "<Ability CostEndurance='250' Consider='EventScaleGreaterThanOrEqualTo8'>"
          "<Tier TargetPreference='LowestHealth'><Description Flags='HideRange'>" +
          ContentSkillTestFacts() +
          "</Description></Tier><Tier TargetPreference='Ranged'/></Ability></SkillDef>");
    const ISkillDef* skill = Skill(u"Strike");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetType(), SKILL_TYPE_ABILITY);
    EXPECT_EQ(skill->GetDataId(), 12u);
    EXPECT_EQ(skill->GetFlags(), SKILL_FLAG_GROUND_TARGETED | SKILL_FLAG_BASIC_ATTACK);
    EXPECT_EQ(skill->GetBuff(), nullptr);
    const ISkillAbility* ability = skill->GetAbility();
    ASSERT_NE(ability, nullptr);
    // The record keeps hundredths and the accessor divides by 100: 250 / 100 = 2.5.
    EXPECT_FLOAT_EQ(ability->GetCostEndurance(), 2.5f);
    EXPECT_EQ(ability->GetConsider(), 2u);
    // The value of LowestHealth from the first tier; 6 here would mean that the tier was not read
    // at all.
    EXPECT_EQ(ability->GetTargetPreference(), 2u);
    const ISkillDescription* description = ability->GetDescription();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetFlags(), 1u);
    // Fatal, because the loop below indexes ten facts and ten table rows together.
    ASSERT_EQ(description->GetFactCount(), 10u);

    const struct {
        uint32_t type;
        // One row per fact, in the order in which ContentSkillTestFacts writes them. Types 1 and
        // 11 share kind 5, which shows that several types may map to one data record. Type 13
        // (Radius) has kind 3, the kind of the distance types 4 to 6.
        uint32_t kind;
    } cases[] = {{0, 0}, {1, 5}, {2, 1}, {3, 2}, {13, 3}, {7, 4}, {12, 6}, {14, 7}, {21, 8}, {11, 5}};
    for (uint32_t at = 0; at < 10; ++at) {
        const ISkillDescriptionFact* fact = description->GetFact(at);
        ASSERT_NE(fact, nullptr) << at;
        EXPECT_EQ(fact->GetType(), cases[at].type) << at;
        EXPECT_EQ(fact->GetDataType(), cases[at].kind) << at;
        // Checks the accessors separately from the table: exactly one of the nine must answer, and
        // it must be the one for the kind that GetDataType gives.
        EXPECT_EQ(ContentSkillTestAnsweringKind(*fact), cases[at].kind) << at;
    }
    // From here on, values are read through the typed records, to show that the data pointer
    // really leads to the record its kind promises.
    EXPECT_FLOAT_EQ(ContentValueGetNumber(*description->GetFact(0)
                                               ->GetSkillDescriptionFactDataAdjustByAttributeAndLevel()
                                               ->GetBaseValue()),
                    1.5f);
    EXPECT_EQ(ContentValueGetInteger(*description->GetFact(4)->GetSkillDescriptionFactDataDistance()->GetValue()),
              240);
    EXPECT_FLOAT_EQ(ContentValueGetNumber(
                        *description->GetFact(7)->GetSkillDescriptionFactDataStrike()->GetDamageMultiplyValue()),
                    2.0f);
    // Times are written in seconds and read back in thousandths: 1.5 becomes 1500.
    EXPECT_EQ(Time64Get(ContentValueGetTime(*description->GetFact(8)->GetSkillDescriptionFactDataTime()->GetValue())),
              1500);
    EXPECT_EQ(ContentValueGetInteger(*description->GetFact(9)->GetSkillDescriptionFactDataNumber()->GetValue()), 5);
}

// Covers the values past the end of the kind table, set by hand on a bare fact, since no parsed
// document is needed for them.
TEST_F(ContentSkillDefTest, AFactWithoutADataKindAnswersNullFromEveryDataAccessor) {
    const struct {
        uint32_t type;
        bool logged;
    } cases[] = {{22, false}, {23, true}, {0xFFFFFFFF, true}};
    for (const auto& c : cases) {
        // Value initialization leaves no stray field values, so the type set on the next line is
        // the only input that differs between the cases.
        CSkillDescriptionFact fact{};
        fact.m_Type = c.type;
        // Declared inside the loop, so each case gets a catcher of its own and an error from one
        // row cannot count for the next.
        CLogCatcher log;
        EXPECT_EQ(fact.GetDataType(), 9u) << c.type;
        // The accessors ask for the kinds 0 to 8 and the fact reports 9, so ContentVariantAs
        // answers null whatever m_Data holds. Each accessor calls GetDataType again.
        EXPECT_EQ(ContentSkillTestAnsweringKind(fact), 9u) << c.type;
        // Only the presence of an error is checked, not the number: for type 23 the line above has
        // made GetDataType run nine more times, each with its own message.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).empty(), !c.logged) << c.type;
    }
}

// One field, m_AnimationUnderwater, decides for the animation, its variant and the loop step count
// alike.
TEST_F(ContentSkillDefTest, TheUnderwaterChoicesNeedAnUnderwaterAnimation) {
    // Land differs from Both in lacking AnimationUnderwater alone. It still has an underwater
    // variant and underwater loop counts, so an accessor that tested its own field instead would
    // answer SwimB or 3,4 and fail.
    Parse("<SkillDef Name='Both' DataId='101' Type='Ability'><Ability Animation='Swing' AnimationUnderwater='Swim'"
          " AnimationVariant='SwingB' AnimationUnderwaterVariant='SwimB' LoopStepCount='1,2'"
          " LoopStepCountUnderwater='3,4'/></SkillDef>"
          "<SkillDef Name='Land' DataId='102' Type='Ability'><Ability Animation='Swing' AnimationVariant='SwingB'"
          " AnimationUnderwaterVariant='SwimB' LoopStepCount='1,2' LoopStepCountUnderwater='3,4'/></SkillDef>");
    const struct {
        const char16_t* skill;
        bool underwater;
        const char16_t *animation, *variant;
        int32_t loopMin, loopMax;
    } cases[] = {
        {u"Both", false, u"Swing", u"SwingB", 1, 2},
        {u"Both", true, u"Swim", u"SwimB", 3, 4},
        {u"Land", false, u"Swing", u"SwingB", 1, 2},
        {u"Land", true, u"Swing", u"SwingB", 1, 2},
    };
    for (const auto& c : cases) {
        const ISkillDef* skill = Skill(c.skill);
        ASSERT_NE(skill, nullptr);
        const ISkillAbility* ability = skill->GetAbility();
        ASSERT_NE(ability, nullptr);
        // Animations are stored as 64-bit tokens, so the expected name is turned into a token
        // before the comparison.
        EXPECT_EQ(ability->GetAnimation(c.underwater), Token64FromStr(c.animation));
        EXPECT_EQ(ability->GetAnimationVariant(c.underwater), Token64FromStr(c.variant));
        const ContentInt2 loop = ability->GetLoopStepCount(c.underwater);
        EXPECT_EQ(loop.v[0], c.loopMin);
        EXPECT_EQ(loop.v[1], c.loopMax);
    }
}

// Missing tiers are ordinary content, so the accessors must give their defaults and leave the
// assertion handler alone.
TEST_F(ContentSkillDefTest, TierlessAbilitiesAndBuffsAnswerTheirDefaultsWithoutAssertions) {
    // Bare has no Ability element at all, and the parse still gives it an ability record; Aura has
    // a Buff element but no tier inside it.
    Parse("<SkillDef Name='Bare' DataId='103' Type='Ability'/>"
          "<SkillDef Name='Aura' DataId='104' Type='Buff'><Buff Type='Boon'/></SkillDef>");
    ASSERT_NE(Skill(u"Bare"), nullptr);
    // Installed after the parse and the first lookup, so the count at the end covers the accessors
    // rather than the parsing.
    CAssertCatcher asserts;
    const ISkillAbility* ability = Skill(u"Bare")->GetAbility();
    ASSERT_NE(ability, nullptr);
    EXPECT_EQ(ability->GetDescription(), nullptr);
    // The value of SKILL_TARGET_PREFERENCE_DEFAULT, which GetTargetPreference supplies itself when
    // there is no tier to read.
    EXPECT_EQ(ability->GetTargetPreference(), 6u);
    // Unlike the target preference, this does not come from a tier: it is what the ability's own
    // field holds when the attribute is absent.
    EXPECT_EQ(ability->GetConsider(), 30u);
    ASSERT_NE(Skill(u"Aura"), nullptr);
    EXPECT_EQ(Skill(u"Aura")->GetAbility(), nullptr);
    const ISkillBuff* buff = Skill(u"Aura")->GetBuff();
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->GetDescriptionBrief(), nullptr);
    EXPECT_EQ(buff->GetDescriptionFull(), nullptr);
    EXPECT_EQ(buff->GetModifierCount(), 0u);
    // GetModifier tests for a missing tier before it looks at the index, so even index 0 is
    // answered with null.
    EXPECT_EQ(buff->GetModifier(0), nullptr);
    EXPECT_EQ(buff->GetStackingType(), 2u);
    EXPECT_EQ(buff->GetStatus(), 26u);
    EXPECT_EQ(ability->GetScript(), nullptr);
    EXPECT_EQ(buff->GetScript(), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

// Everything expected here stands in the first of two tiers. The second holds one more modifier,
// so a count of 3, or a modifier found at index 2, would mean that tiers were being merged.
TEST_F(ContentSkillDefTest, ABuffReadsItsFirstTiersDescriptionsAndModifiers) {
    Parse("<SkillDef Name='Might' DataId='105' Type='Buff'><Buff Type='Boon' Status='Might' StackingType='Intensity'>"
          "<Tier><DescriptionBrief BaseType='Integer' BaseValue='30' AttributeBonusAttributeType='Integer'"
          " AttributeBonusAttributeValue='1' AttributeBonusMultiplierType='Number'"
          " AttributeBonusMultiplierValue='0.5' LevelBonusExponentType='Number' LevelBonusExponentValue='1'"
          " LevelBonusMultiplierType='Number' LevelBonusMultiplierValue='2' DisplayMultiplierType='Number'"
          " DisplayMultiplierValue='1' PulsePeriodType='Time' PulsePeriodValue='3'/>"
          "<DescriptionFull><Fact Type='TimeDuration' ValueType='Time' Value='8'/></DescriptionFull>"
          "<Modifier AffectedEvaluation='AttributePower' BaseAmount='30' ScalingFormula='BuffLevelLinear'/>"
          "<Modifier AffectedEvaluation='AttributeConditionDmg'/></Tier>"
          "<Tier><Modifier AffectedEvaluation='WvwPvePower'/></Tier></Buff></SkillDef>");
    ASSERT_NE(Skill(u"Might"), nullptr);
    const ISkillBuff* buff = Skill(u"Might")->GetBuff();
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->GetStatus(), 14u);
    EXPECT_EQ(buff->GetStackingType(), 1u);
    ASSERT_NE(buff->GetDescriptionBrief(), nullptr);
    EXPECT_EQ(ContentValueGetInteger(*buff->GetDescriptionBrief()->GetBaseValue()), 30);
    // Three seconds, read back as 3000 thousandths.
    EXPECT_EQ(Time64Get(ContentValueGetTime(*buff->GetDescriptionBrief()->GetPulsePeriodValue())), 3000);
    ASSERT_NE(buff->GetDescriptionFull(), nullptr);
    // TimeDuration is one of the time types, and those all have data kind 8.
    EXPECT_EQ(buff->GetDescriptionFull()->GetFact(0)->GetDataType(), 8u);
    ASSERT_EQ(buff->GetModifierCount(), 2u);
    EXPECT_EQ(buff->GetModifier(0)->GetAffectedEvaluation(), 6u);
    EXPECT_FLOAT_EQ(buff->GetModifier(0)->GetBaseAmount(), 30.0f);
    // The written formula BuffLevelLinear has the value 0, so this is a value read and not a
    // missing one; the second modifier below names no formula and answers 2.
    EXPECT_EQ(buff->GetModifier(0)->GetScalingFormula(), 0u);
    EXPECT_EQ(buff->GetModifier(1)->GetAffectedEvaluation(), 0u);
    EXPECT_EQ(buff->GetModifier(1)->GetScalingFormula(), 2u);
    EXPECT_FLOAT_EQ(buff->GetModifier(1)->GetFormulaParameter(), 0.0f);
    // Index 2 equals the count and is the first one out of range, which pins the comparison as >=
    // rather than >.
    EXPECT_EQ(buff->GetModifier(2), nullptr);
}

// The script accessor answers the first tier's script, not the ability's own.
TEST_F(ContentSkillDefTest, TheScriptIsTheFirstTiersScript) {
    // The ability's own Script element stands after its tiers and names a different script, so
    // each possible mix-up gives a different name: Own for the ability's field, Second for the
    // wrong tier.
    Parse("<ScriptDef Name='Own' Type='Map'/><ScriptDef Name='First' Type='Map'/>"
          "<ScriptDef Name='Second' Type='Map'/>"
          "<SkillDef Name='Swing' DataId='107' Type='Ability'><Ability>"
          "<Tier><Script Name='First'><Param Key='Count' Type='Integer' Value='3'/></Script></Tier>"
          "<Tier><Script Name='Second'/></Tier><Script Name='Own'/></Ability></SkillDef>"
          "<SkillDef Name='Ward' DataId='108' Type='Buff'><Buff Type='Boon'>"
          "<Tier><Script Name='First'/></Tier><Tier><Script Name='Second'/></Tier></Buff></SkillDef>"
          "<SkillDef Name='Plain' DataId='109' Type='Ability'><Ability><Tier/></Ability></SkillDef>");
    const IContentDef* first = Find<IContentDef>(101, u"First");
    ASSERT_NE(first, nullptr);
    // Checks all three lookups at once, because the lines below dereference their results
    // directly.
    ASSERT_TRUE(Skill(u"Swing") && Skill(u"Ward") && Skill(u"Plain"));
    const ISkillAbility* ability = Skill(u"Swing")->GetAbility();
    ASSERT_NE(ability, nullptr);
    const IScript* script = ability->GetScript();
    ASSERT_NE(script, nullptr);
    // A script record refers to its definition by pointer, so identity with the looked-up
    // ScriptDef is what counts.
    EXPECT_EQ(script->GetName(), first);
    ASSERT_EQ(script->GetParamCount(), 1u);
    EXPECT_EQ(script->GetParam(0)->GetInteger(), 3);
    // The interface reaches only the tier's script, so the test casts to the concrete class to see
    // that the ability's own script was parsed and kept beside it.
    const auto* own = static_cast<const CScript*>(static_cast<const CSkillAbility*>(ability)->m_Script);
    EXPECT_EQ(own->GetName(), Find<IContentDef>(101, u"Own"));

    ASSERT_NE(Skill(u"Ward")->GetBuff(), nullptr);
    ASSERT_NE(Skill(u"Ward")->GetBuff()->GetScript(), nullptr);
    EXPECT_EQ(Skill(u"Ward")->GetBuff()->GetScript()->GetName(), first);

    // A tier without a script element has no script record.
    EXPECT_EQ(Skill(u"Plain")->GetAbility()->GetScript(), nullptr);
}

// The index given to GetEffect counts matches of the wanted type, not positions in the skill's
// whole list.
TEST_F(ContentSkillDefTest, TheEffectSearchCountsOnlyEffectsOfTheType) {
    // All effects refer to the same EffectDef, so the obstacle bone is what tells them apart.
    Parse("<EffectDef Name='Spark' Type='Audio'/>"
          "<SkillDef Name='Cast' DataId='106' Type='Ability'>"
          "<Effect Name='Spark' Type='CastPlayer' ObstacleBone='First'/>"
          "<Effect Name='Spark' Type='Buff' ObstacleBone='Second'/>"
          "<Effect Name='Spark' Type='CastPlayer' ObstacleBone='Third'/>"
          "<Effect Name='Spark' ObstacleBone='Fourth'/></SkillDef>");
    const ISkillDef* skill = Skill(u"Cast");
    ASSERT_NE(skill, nullptr);
    // For type 2, index 1, the search meets First and lowers the index to 0, passes over Second
    // without lowering it because the type differs, and stops at Third. Index 2 runs out of
    // matches and gives null. Type 17 is what an effect without a Type attribute carries.
    const struct {
        uint32_t type, index;
        const char16_t* bone;  // null: no effect
    } cases[] = {{2, 0, u"First"},  {2, 1, u"Third"},  {2, 2, nullptr}, {0, 0, u"Second"},
                 {0, 1, nullptr}, {17, 0, u"Fourth"}, {4, 0, nullptr}};
    for (const auto& c : cases) {
        const ISkillEffect* effect = skill->GetEffect(c.type, c.index);
        // Every effect in the document names a bone, so 0 can stand for "no effect" on both sides
        // of the comparison.
        EXPECT_EQ(effect ? effect->GetObstacleBone() : 0, c.bone ? Token64FromStr(c.bone) : 0)
            << c.type << " " << c.index;
    }
    EXPECT_NE(skill->GetEffect(2, 0)->GetName(), nullptr);
}

// Like a skill, a trait exposes the record that fits its type: Strong has a buff, Skilled a
// proficiency, and Shown, of type Display, has neither. Activations choose between weapon type and
// profession state in the same way.
TEST_F(ContentSkillDefTest, TraitsChooseTheirRecordByType) {
    Parse("<SkillDef Name='Boost' DataId='107' Type='Buff'><Buff Type='Trait'/></SkillDef>"
          "<TraitDef Name='Strong' DataId='108' Line='AxeMastery' ProgressNotification='None' SlotType='Major' Type='Buff'"
          " RestrictionFlags='Warrior Human'><Buff Skill='Boost'/>"
          "<Activation Type='WeaponType'><WeaponType Type='Axe'/></Activation></TraitDef>"
          "<TraitDef Name='Shown' DataId='109' Line='DaggerMastery' ProgressNotification='OnUpdate' SlotType='Minor'"
          " Type='Display' TierNext='Strong'/>"
          "<TraitDef Name='Skilled' DataId='110' Line='VirozuzoridaPower' ProgressNotification='None' SlotType='Automatic'"
          " Type='Proficiency'><Proficiency><Weapon Type='Focus' Flags='OffHand'/><Weapon Type='Staff'/>"
          "</Proficiency><Activation Type='ProfessionState'><ProfessionState State='WarriorAdrenalineStage2'/>"
          "</Activation></TraitDef>");
    const ITraitDef* strong = Find<ITraitDef>(37, u"Strong");
    const ITraitDef* shown = Find<ITraitDef>(37, u"Shown");
    const ITraitDef* skilled = Find<ITraitDef>(37, u"Skilled");
    ASSERT_TRUE(strong && shown && skilled);
    ASSERT_NE(strong->GetTraitBuff(), nullptr);
    // References between definitions resolve to the same objects that a lookup by name returns, so
    // pointers can be compared.
    EXPECT_EQ(strong->GetTraitBuff()->GetSkill(), Skill(u"Boost"));
    EXPECT_EQ(strong->GetTraitProficiency(), nullptr);
    // Two names in one flags attribute are combined into one mask with two bits set, 0x4000 and
    // 0x10.
    EXPECT_EQ(strong->GetRestrictionFlags(), 0x4010u);
    ASSERT_NE(strong->GetActivation(), nullptr);
    EXPECT_EQ(strong->GetActivation()->GetTraitActivationProfessionState(), nullptr);
    ASSERT_NE(strong->GetActivation()->GetTraitActivationWeaponType(), nullptr);
    EXPECT_EQ(strong->GetActivation()->GetTraitActivationWeaponType()->GetType(), 4u);

    EXPECT_EQ(shown->GetTraitBuff(), nullptr);
    EXPECT_EQ(shown->GetTraitProficiency(), nullptr);
    EXPECT_EQ(shown->GetTierNext(), strong);
    // Shown has no Activation element, so the accessor itself answers null, not a record whose
    // variants are empty.
    EXPECT_EQ(shown->GetActivation(), nullptr);

    const ITraitProficiency* proficiency = skilled->GetTraitProficiency();
    ASSERT_NE(proficiency, nullptr);
    ASSERT_EQ(proficiency->GetWeaponCount(), 2u);
    // Weapons keep the order of the document: Focus with its flag first, then Staff.
    EXPECT_EQ(proficiency->GetWeapon(0)->m_Type, 13u);
    EXPECT_EQ(proficiency->GetWeapon(0)->m_Flags, 1u);
    EXPECT_EQ(proficiency->GetWeapon(1)->m_Type, 12u);
    ASSERT_NE(skilled->GetActivation()->GetTraitActivationProfessionState(), nullptr);
    EXPECT_EQ(skilled->GetActivation()->GetTraitActivationProfessionState()->GetState(), 7u);
    EXPECT_EQ(skilled->GetActivation()->GetTraitActivationWeaponType(), nullptr);
}

// Most numbers here are values for attributes the document leaves out. They pin the schema's
// defaults, so a changed default shows up as a failure in this test.
TEST_F(ContentSkillDefTest, ProfessionsPalettesAndLoadoutsReadTheirDefaultsAndRandom) {
    // The palette lists the same skill twice: once bare, to read the defaults, and once with
    // Random values. The loadout names an item that this document does not define; its entries
    // must be listed all the same.
    Parse("<SkillDef Name='Heal' DataId='111' Type='Ability'/>"
          "<TraitDef Name='Minor' DataId='112' Line='AxeMastery' ProgressNotification='None' SlotType='Minor' Type='Display'/>"
          "<SkillPaletteDef Name='Heals' DataId='113' Type='Heal'><SkillGroup Profession='Warrior' SlotType='Heal'>"
          "<Skill Name='Heal'/><Skill Name='Heal' Level='Random' Probability='Random' GameType='Pvp'/>"
          "</SkillGroup></SkillPaletteDef>"
          "<ProfessionDef Name='Warrior' Type='Warrior' SkillHeal='Heals'>"
          "<TraitLine BuffSkill='Heal' LineType='AxeMastery' DefaultTraitPoints='3'><MinorTrait Name='Minor'/>"
          "</TraitLine><Skill Name='Heal'/><Skill Name='Heal' PointCost='4'/></ProfessionDef>"
          "<ProfessionDef Name='Nobody'/>"
          "<CharLoadoutDef Name='Start'><Inventory Item='Nowhere'/><Equipment Item='Nowhere'/></CharLoadoutDef>");
    const ISkillPaletteDef* palette = Find<ISkillPaletteDef>(31, u"Heals");
    ASSERT_NE(palette, nullptr);
    // The palette names no weapon type and answers 23, the same value as the unset main-hand and
    // off-hand weapons below.
    EXPECT_EQ(palette->GetWeaponType(), 23u);
    ASSERT_EQ(palette->GetSkillGroupCount(), 1u);
    const ISkillPaletteSkillGroup* group = palette->GetSkillGroup(0);
    EXPECT_EQ(group->GetProfession(), 2u);
    ASSERT_EQ(group->GetSkillCount(), 2u);
    const ISkillPaletteSkill* plain = group->GetSkill(0);
    EXPECT_EQ(plain->GetName(), Skill(u"Heal"));
    // The level, chain count and point cost default to 1 in this test, but the probability
    // defaults to 0.
    EXPECT_FLOAT_EQ(plain->GetProbability(), 0.0f);
    EXPECT_EQ(plain->GetProfessionState(), 9u);
    EXPECT_EQ(plain->GetGameType(), 2u);
    EXPECT_EQ(plain->GetLevel(), 1);
    EXPECT_EQ(plain->GetSkillChainCount(), 1);
    EXPECT_EQ(plain->GetWeaponMainhand(), 23u);
    EXPECT_EQ(plain->GetWeaponOffhand(), 23u);
    const ISkillPaletteSkill* random = group->GetSkill(1);
    // Random is not rolled while parsing; it is stored as a reserved value that a reader has to
    // recognise before using the number.
    EXPECT_EQ(random->GetLevel(), CONTENT_INTEGER_RANDOM);
    // Compared exactly, not with a float tolerance, because the reserved value is a marker and not
    // a measured quantity.
    EXPECT_EQ(random->GetProbability(), CONTENT_NUMBER_RANDOM);
    EXPECT_EQ(random->GetGameType(), 1u);

    const IProfessionDef* warrior = Find<IProfessionDef>(90, u"Warrior");
    ASSERT_NE(warrior, nullptr);
    EXPECT_EQ(warrior->GetType(), 2u);
    EXPECT_EQ(warrior->GetSkillHeal(), palette);
    // An optional reference that is not written reads as null.
    EXPECT_EQ(warrior->GetSkillElite(), nullptr);
    ASSERT_EQ(warrior->GetTraitLineCount(), 1u);
    const IProfessionTraitLine* line = warrior->GetTraitLine(0);
    EXPECT_EQ(line->GetLineType(), 0u);
    EXPECT_EQ(line->GetBuffSkill(), Skill(u"Heal"));
    EXPECT_EQ(line->GetDefaultTraitPoints(), 3);
    ASSERT_EQ(line->GetMinorTraitCount(), 1u);
    EXPECT_EQ(line->GetMinorTrait(0), Find<ITraitDef>(37, u"Minor"));
    EXPECT_EQ(line->GetMajorTraitCount(), 0u);
    ASSERT_EQ(warrior->GetSkillCount(), 2u);
    EXPECT_EQ(warrior->GetSkill(0)->GetPointCost(), 1);
    EXPECT_EQ(warrior->GetSkill(1)->GetPointCost(), 4);
    // A profession without a Type answers 10, not 0.
    EXPECT_EQ(Find<IProfessionDef>(90, u"Nobody")->GetType(), 10u);

    const ICharLoadoutDef* loadout = Find<ICharLoadoutDef>(55, u"Start");
    ASSERT_NE(loadout, nullptr);
    // Defaults differ between fields: an unset race is 5 here, while an unset profession and level
    // are 0.
    EXPECT_EQ(loadout->GetRace(), 5u);
    EXPECT_EQ(loadout->GetProfession(), 0u);
    EXPECT_EQ(loadout->GetLevel(), 0);
    ASSERT_EQ(loadout->GetInventoryCount(), 1u);
    EXPECT_EQ(loadout->GetInventory(0)->GetCount(), 1);
    ASSERT_EQ(loadout->GetEquipmentCount(), 1u);
    EXPECT_EQ(loadout->GetEquipment(0)->GetSlot(), 59u);
}

// A profession keeps two separate lists, RewardProfession and RewardRest, whose entries share the
// record type CRewardEntry. The Rest table appears in both with different numbers, so a mix-up of
// the lists would show.
TEST_F(ContentSkillDefTest, AProfessionListsItsRewardEntries) {
    Parse("<RewardTableDef Name='Loot'/><RewardTableDef Name='Rest'/>"
          "<ProfessionDef Name='Ranger' Type='Ranger'>"
          "<RewardProfession Name='Loot' LevelRange='1,80' RewardCount='2' Probability='0.5'/>"
          "<RewardProfession Name='Rest' LevelRange='10,20' RewardCount='1' Probability='1'/>"
          "<RewardRest Name='Rest' LevelRange='5,6' RewardCount='3' Probability='0.25'/></ProfessionDef>"
          "<ProfessionDef Name='Bare'/>");
    const IProfessionDef* ranger = Find<IProfessionDef>(90, u"Ranger");
    const IContentDef* loot = Find<IContentDef>(99, u"Loot");
    const IContentDef* rest = Find<IContentDef>(99, u"Rest");
    ASSERT_TRUE(ranger && loot && rest);
    // Each row carries its list, that list's count and the position to read, so one loop can check
    // both lists.
    const struct {
        const void* const* entries;
        uint32_t count, at;
        const IContentDef* table;
        int32_t levelMin, levelMax, rewardCount;
        float probability;
    } cases[] = {
        {ranger->GetRewardProfessionArray(), ranger->GetRewardProfessionCount(), 0, loot, 1, 80, 2, 0.5f},
        {ranger->GetRewardProfessionArray(), ranger->GetRewardProfessionCount(), 1, rest, 10, 20, 1, 1.0f},
        {ranger->GetRewardRestArray(), ranger->GetRewardRestCount(), 0, rest, 5, 6, 3, 0.25f},
    };
    EXPECT_EQ(ranger->GetRewardProfessionCount(), 2u);
    EXPECT_EQ(ranger->GetRewardRestCount(), 1u);
    for (const auto& c : cases) {
        // Stops the test before a short list is indexed out of bounds.
        ASSERT_LT(c.at, c.count);
        // The array accessors hand out untyped pointers, so the caller has to supply the entry
        // type.
        const auto* entry = static_cast<const CRewardEntry*>(c.entries[c.at]);
        EXPECT_EQ(entry->GetName(), c.table);
        EXPECT_EQ(entry->GetLevelRange().v[0], c.levelMin);
        EXPECT_EQ(entry->GetLevelRange().v[1], c.levelMax);
        EXPECT_EQ(entry->GetRewardCount(), c.rewardCount);
        EXPECT_FLOAT_EQ(entry->GetProbability(), c.probability);
    }
    const IProfessionDef* bare = Find<IProfessionDef>(90, u"Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetRewardProfessionCount(), 0u);
    EXPECT_EQ(bare->GetRewardRestCount(), 0u);
}

// Here an index out of range is a caller's mistake: the answer is null, but an assertion is raised
// as well. CSkillBuff::GetModifier, by contrast, answers null silently.
TEST_F(ContentSkillDefTest, AnIndexPastAnArrayAnswersNull) {
    Parse("<ProfessionDef Name='Empty'/>"
          "<SkillPaletteDef Name='None' DataId='114' Type='Standard'/>");
    const IProfessionDef* empty = Find<IProfessionDef>(90, u"Empty");
    const ISkillPaletteDef* palette = Find<ISkillPaletteDef>(31, u"None");
    ASSERT_TRUE(empty && palette);
    // Placed after the lookups, so that only the three calls below can add to the count.
    CAssertCatcher asserts;
    EXPECT_EQ(empty->GetTraitLine(0), nullptr);
    EXPECT_EQ(empty->GetSkill(3), nullptr);
    EXPECT_EQ(palette->GetSkillGroup(0), nullptr);
    // One assertion for each of the three calls, index 0 of an empty list included.
    EXPECT_EQ(asserts.Count(), 3u);
}

// The document writes NPC and Gadget, yet their accessors answer an empty string pointer, because
// CSkillChallengeDef returns a fixed empty value for both.
TEST_F(ContentSkillDefTest, RecordsThatHoldNothingForAFieldAnswerEmpty) {
    Parse("<LocationDef Name='Top' Type='Point'/><SectorDef Name='Cliff'/>"
          "<SkillChallengeDef Name='Climb' NPC='Guide' Gadget='Rock' ProgressBitMaskBit='3' MarkerLocation='Top'"
          " Sector='Cliff'/>"
          "<SkillDef Name='Roar' DataId='120' Type='Buff'><Buff Type='Transformation'/></SkillDef>"
          "<TransformationDef Name='Bear' Buff='Roar'><Skills/></TransformationDef>");
    const ISkillChallengeDef* challenge = Find<ISkillChallengeDef>(104, u"Climb");
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->GetNPC().m_str, nullptr);
    EXPECT_EQ(challenge->GetGadget().m_str, nullptr);
    // The neighbouring attribute does come through, as text and not as a number, which shows that
    // the challenge record itself was read.
    EXPECT_EQ(FixtureWide(challenge->GetProgressBitMaskBit().m_str), u"3");
    const ITransformationDef* bear = Find<ITransformationDef>(113, u"Bear");
    ASSERT_NE(bear, nullptr);
    // The Skills record exists, so the null on the next line comes from GetItemAquatic and not
    // from a missing record.
    ASSERT_NE(bear->GetSkills(), nullptr);
    EXPECT_EQ(bear->GetSkills()->GetItemAquatic(), nullptr);
    EXPECT_EQ(bear->GetSiegeType(), 0u);
    EXPECT_EQ(bear->GetBuff(), Skill(u"Roar"));
}

namespace {

// IsInPaletteType finds its palettes through CnContextGet, so these tests load written packs into
// the thread's context instead of parsing a pool on the side.
class ContentSkillPaletteTest : public ::testing::Test {
protected:
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

}  // namespace

TEST_F(ContentSkillPaletteTest, ThePaletteTestWalksThePalettesThatReferToTheSkill) {
    CSkillDef unloaded{};
    EXPECT_EQ(unloaded.IsInPaletteType(4), 0u);  // no content loaded: no palette
    ContentPackSource source = ContentTestSource();
    // Mend stands in a Heal palette and in an Elite palette; Alone is defined but no palette
    // refers to it.
    ContentTestSetDocument(&source, u"Kx2.Common",
                           "<SkillDef Name='Mend' DataId='115' Type='Ability'/><SkillDef Name='Alone' DataId='116' Type='Ability'/>"
                           "<SkillPaletteDef Name='Heals' DataId='117' Type='Heal'><SkillGroup Profession='Warrior'"
                           " SlotType='Heal'><Skill Name='Mend'/></SkillGroup></SkillPaletteDef>"
                           "<SkillPaletteDef Name='Elites' DataId='118' Type='Elite'><SkillGroup Profession='Thief'"
                           " SlotType='Elite'><Skill Name='Mend'/></SkillGroup></SkillPaletteDef>");
    // The packs have to be written before the load below, or the context would not hold these
    // definitions.
    m_packs.Write(source);
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    const CContext* context = CnContextGet();
    ASSERT_NE(context, nullptr);
    // FindTyped takes the full name, namespace included, unlike the short names used with the
    // other fixture.
    const auto* mend = static_cast<const ISkillDef*>(context->FindTyped(30, CStrPtr::Make(u"Kx2.Common.Mend")));
    const auto* alone = static_cast<const ISkillDef*>(context->FindTyped(30, CStrPtr::Make(u"Kx2.Common.Alone")));
    ASSERT_TRUE(mend && alone);
    // Heal has the value 4 and Elite the value 1. Since Mend is in both palettes, one of the first
    // two rows has to walk past a palette of the wrong type, whichever comes first. Type 9 visits
    // both and ends with 0; Alone has no sources to visit.
    const struct {
        const ISkillDef* skill;
        uint32_t paletteType, answer;
    } cases[] = {{mend, 4, 1}, {mend, 1, 1}, {mend, 9, 0}, {alone, 4, 0}, {alone, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.skill->IsInPaletteType(c.paletteType), c.answer) << c.paletteType;
}
