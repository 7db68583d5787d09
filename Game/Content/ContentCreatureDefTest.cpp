// Creature, gadget and spawn documents read through the content schema:
// the records and their references, the defaults, every gadget kind and
// spawn alternative answering for its own type only, the hand accessors
// with their fallbacks, and the spawn and placed-gadget names resolved
// through the composite-name table.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentCreature.h"
#include "Game/Content/ContentParserFixture.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Content;
using namespace ContentFixture;

// These numbers are the type argument of FindTyped and FindByDataId, and an unscoped enum over
// uint32_t converts to it without a cast. Each one has to agree with the interface named at the
// call, because CreatureTestFind casts by it. Two further types are written as plain numbers in
// the tests: 20 where the map "Cave" is looked up and 70 where the event "Raid" is.
enum : uint32_t {
    CREATURE_TEST_COLOR = 4,
    CREATURE_TEST_COMPANION = 5,
    CREATURE_TEST_ITEM = 16,
    CREATURE_TEST_SKILL = 30,
    CREATURE_TEST_PALETTE = 31,
    CREATURE_TEST_SPECIES = 32,
    CREATURE_TEST_AFFINITY = 48,
    CREATURE_TEST_BEHAVIOR = 51,
    CREATURE_TEST_BEHAVIOR_PACKAGE = 52,
    CREATURE_TEST_CHATTER = 56,
    CREATURE_TEST_COUNTER = 62,
    CREATURE_TEST_CREATURE_GROUP = 63,
    CREATURE_TEST_EFFECT = 65,
    CREATURE_TEST_FAMILY = 72,
    CREATURE_TEST_FAMILY_GROUP = 73,
    CREATURE_TEST_PLACED_GADGET = 75,
    CREATURE_TEST_SPAWNED_GADGET = 76,
    CREATURE_TEST_LOCATION = 80,
    CREATURE_TEST_LURK = 81,
    CREATURE_TEST_REWARD_TABLE = 99,
    CREATURE_TEST_SITUATION = 103,
    CREATURE_TEST_SPAWN = 105,
    CREATURE_TEST_ARCHETYPE = 106,
    CREATURE_TEST_SUMMONED = 107,
    CREATURE_TEST_TEAM = 111,
    CREATURE_TEST_TRIGGER = 114,
    CREATURE_TEST_TRIPWIRE = 115,
};

// The definitions of other domains that the creature records refer to,
// with the fields their own records require.
const char* const s_creatureTestTargets =
    "<SkillDef Name=\"Bite\" DataId=\"1\" Type=\"Ability\"/>"
    "<SkillPaletteDef Name=\"Pet Skills\" DataId=\"1\" Type=\"Standard\"/>"
    "<ItemDef Name=\"Fang\" DataId=\"1\" Type=\"CraftingMaterial\" Rarity=\"Basic\"/>"
    "<ItemDef Name=\"Key\" DataId=\"2\" Type=\"Key\" Rarity=\"Basic\"/>"
    "<RewardTableDef Name=\"Loot\"/>"
    "<ColorDef Name=\"Red\" DataId=\"1\"/><ColorDef Name=\"Blue\" DataId=\"2\"/>"
    "<SituationDef Name=\"Opened\"/><ChatterDef Name=\"Growl\"/>"
    "<EffectDef Name=\"Dust\" Type=\"Compound\"/>"
    "<LocationDef Name=\"Here\" Type=\"Point\"><Point Point=\"1,2,3\"/></LocationDef>"
    "<TriggerDef Name=\"Alarm\" Location=\"Here\"/><TripwireDef Name=\"Wire\" Location=\"Here\"/>"
    "<CounterDef Name=\"Kills\"/><MapDef Name=\"Cave\" DataId=\"1\" Type=\"Public\"/><EventDef Name=\"Raid\" Location=\"Here\"/>";

// Species, families, affinities, teams, behaviours, lurks, companions.
const char* const s_creatureTestCreatures =
    "<FamilyGroupDef Name=\"Beasts\"><TextName Id=\"7\"/></FamilyGroupDef>"
    "<AffinityDef Name=\"Wild\" Type=\"Intrinsic\" DefaultAttitude=\"Hostile\">"
    "<Family Name=\"Canines\" Attitude=\"Friendly\"/><FamilyGroup Name=\"Beasts\" Attitude=\"Neutral\"/>"
    "<Species Name=\"Wolf\" Attitude=\"Friendly\"/><Team Name=\"Bandits\" Attitude=\"Indifferent\"/></AffinityDef>"
    "<FamilyDef Name=\"Canines\" Affinity=\"Wild\" RewardSteal=\"Loot\"><Group Name=\"Beasts\"/>"
    "<RewardBase Name=\"Loot\" LevelRange=\"1,10\" RewardCount=\"2\" Probability=\"0.5\"/></FamilyDef>"
    "<SpeciesArchetypeDef Name=\"Brute\" DefenseScale=\"2\"><Attributes VitalityScale=\"3\"/></SpeciesArchetypeDef>"
    "<SpeciesDef Name=\"Wolf\" DataId=\"40\" Family=\"Canines\" Habitat=\"Canyon\" Sex=\"Female\""
    " Flags=\"Aquatic Flying\" Level=\"3,7\" Scale=\"1.5\" Buff=\"Bite\" Archetype=\"Brute\" EquipMain=\"Fang\""
    " Behavior=\"Cautious\" BehaviorPackage=\"Default\">"
    "<Attributes PowerScale=\"2\" HealingPerLevel=\"0.25\"/><Chatter Name=\"Growl\"/>"
    "<Composite Flags=\"NoRandomSelect\" Race=\"grey\"/>"
    "<RewardStacking Name=\"Loot\" RewardCount=\"1\"/><RewardStacking Name=\"Loot\" RewardCount=\"3\"/></SpeciesDef>"
    "<TeamDef Name=\"Bandits\" ArmorColor2=\"Red\" ArmorColor4=\"Blue\" Color=\"Red\""
    " Flags=\"Noncombatant FriendlyWithSelf\" Affinity=\"Wild\"/>"
    "<TeamDef Name=\"Plain\"/>"
    "<BehaviorDef Name=\"Cautious\" AoeAvoidancePercent=\"50\" AoeAvoidBeforeSkillPercent=\"125\""
    " HateForRunningAway=\"9\"/>"
    "<BehaviorPackageDef Name=\"Default\"/>"
    "<BehaviorPackageDef Name=\"Guarded\" AggroType=\"Siege\" LeashType=\"Hold\" MoraleBehavior=\"Kite\""
    " Flags=\"WarningAggro\" MoraleBreakPoint=\"30\"/>"
    "<CreatureGroupDef Name=\"Pack\"/>"
    "<CreatureGroupDef Name=\"Line\" Formation=\"SingleFile\" Flags=\"ShareHate\" FollowDistance=\"4\"/>"
    "<CompanionDef Name=\"Pet\" DataId=\"3\" Species=\"Wolf\" RangerPetSpecialSkill=\"Pet Skills\"/>"
    "<CompanionDef Name=\"Spirit\" DataId=\"4\" Species=\"Wolf\" RangerPetSpecialSkill=\"Pet Skills\""
    " Type=\"RangerSpirit\"/>"
    "<LurkDef Name=\"Burrow\" Token=\"dig\"><Effect Name=\"Dust\" Duration=\"0:0:1.5\" Flags=\"Looping\"/>"
    "<Timing IntroDuration=\"0:0:2\"/></LurkDef>"
    "<SummonedCreatureDef Name=\"Pup\" Species=\"Wolf\" Unlurk=\"Burrow\"/>";

// The definition of a type by its namespace and short name, as T.
template <class T>
const T* CreatureTestFind(const CPool& pool, const char16_t* ns, uint32_t type, const char16_t* shortName) {
    // The cast is unchecked: T and type must describe the same kind of definition, and a wrong
    // pair compiles and gives a pointer that is undefined to use. A null result stays null through
    // static_cast, so callers can test it for a name the pool does not hold.
    return static_cast<const T*>(pool.FindTyped(type, CStrPtr::Make(ns), CStrPtr::Make(shortName)));
}

// A pool of one document, which parses without an error line.
class CreatureTestPool : public testing::Test {
protected:
    // Sets up the state that Find and Def work on, so it has to run before either of them; the
    // derived fixtures call it from SetUp. The check on error lines is an EXPECT, which lets a
    // test go on and show which fields a faulty document lost.
    void Parse(const char16_t* ns, const std::string& body) {
        m_ns = ns;
        CDocuments documents;
        // The namespace is narrowed one char16_t at a time, which is right for ASCII names alone.
        // The documents and the fixture text need the same namespace, one in wide and one in
        // narrow characters.
        documents.Add(m_ns, FixtureDoc(std::string(m_ns.begin(), m_ns.end()), body));
        // The catcher is built before the parse so that it is in place while the parse logs; the
        // lines are read back once the pool is made.
        CLogCatcher log;
        m_pool = FixtureParseSchema(documents);
        // Comparing with an empty list, rather than asking whether the list is empty, puts the
        // unexpected lines themselves into the failure output.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }

    template <class T>
    const T* Find(uint32_t type, const char16_t* shortName) const {
        // Dereferences the pool, so a call before Parse would go through a null pointer. Short
        // names are looked up in the namespace that Parse stored, which spares the tests from
        // repeating it.
        return CreatureTestFind<T>(*m_pool, m_ns.c_str(), type, shortName);
    }

    // Gives the definition as the common base interface, the form in which the tests compare it
    // with what a reference accessor returns. The pool holds one object per definition, so equal
    // addresses mean that a reference was resolved to the very record of that name.
    const IContentDef* Def(uint32_t type, const char16_t* shortName) const {
        return Find<IContentDef>(type, shortName);
    }

    // The namespace of the last Parse; Find qualifies each short name with it.
    std::u16string m_ns;
    // Owns the parsed pool. The pointers that Find and Def return are borrowed, and the tests use
    // them only while the fixture, and with it the pool, is alive.
    std::unique_ptr<CPool> m_pool;
};

// Googletest constructs a new fixture object for each test, so each test parses the documents
// again and none can see what another did with its pool.
class ContentCreatureDefTest : public CreatureTestPool {
protected:
    // The first literal is wrapped in std::string because two character pointers cannot be added.
    // The targets have to be in the same document: Wolf names the skill "Bite" and the item
    // "Fang", the family names the table "Loot", and a missing one would leave its reference
    // unresolved.
    void SetUp() override { Parse(u"Test.Creature", std::string(s_creatureTestTargets) + s_creatureTestCreatures); }
};

// Walks the one species that sets many attributes and compares each accessor with the text of
// "Wolf" in s_creatureTestCreatures. References are checked by address, enumerations by their
// number, and lists by count before any entry is read.
TEST_F(ContentCreatureDefTest, SpeciesReadTheirFieldsAndReferences) {
    const auto* wolf = Find<ISpeciesDef>(CREATURE_TEST_SPECIES, u"Wolf");
    // ASSERT leaves the test at once where EXPECT would carry on. It stands before the first
    // dereference, so a species that failed to parse is one failed test and not a crash of the
    // whole run.
    ASSERT_NE(wolf, nullptr);
    // A data id is looked up together with a type, since it is unique only within one: the skill,
    // the palette, the item "Fang", the colour "Red" and the map in the targets all carry id 1.
    EXPECT_EQ(m_pool->FindByDataId(CREATURE_TEST_SPECIES, 40), static_cast<const IContentDef*>(wolf));
    EXPECT_EQ(wolf->GetFamily(), Def(CREATURE_TEST_FAMILY, u"Canines"));
    EXPECT_EQ(wolf->GetArchetype(), Def(CREATURE_TEST_ARCHETYPE, u"Brute"));
    EXPECT_EQ(wolf->GetBehavior(), Def(CREATURE_TEST_BEHAVIOR, u"Cautious"));
    EXPECT_EQ(wolf->GetBehaviorPackage(), Def(CREATURE_TEST_BEHAVIOR_PACKAGE, u"Default"));
    EXPECT_EQ(wolf->GetBuff(), Def(CREATURE_TEST_SKILL, u"Bite"));
    EXPECT_EQ(wolf->GetEquipMain(), Def(CREATURE_TEST_ITEM, u"Fang"));
    // Wolf sets no affinity of its own, although its family "Canines" has "Wild". The accessor is
    // expected to give null and not the family's affinity, so a caller that wants the inherited
    // one must go through GetFamily.
    EXPECT_EQ(wolf->GetAffinity(), nullptr);
    EXPECT_EQ(wolf->GetDeathSkill(), nullptr);
    EXPECT_EQ(wolf->GetHabitat(), 5u);
    EXPECT_EQ(wolf->GetSex(), 1u);
    // A flags attribute is a list of names separated by spaces, and the result is the union of
    // their bits: "Aquatic Flying" gives two bits, 0x80 | 0x02 = 0x82.
    EXPECT_EQ(wolf->GetFlags(), 0x82u);
    // Exact comparison of floats works here because 1.5, like the 2, 0.25 and 3 below, has an
    // exact binary form. A value such as 0.1 would need a comparison with a tolerance.
    EXPECT_EQ(wolf->GetScale(), 1.5f);
    // The level range has no accessor; the member holds it.
    const auto& level = static_cast<const CSpeciesDef*>(wolf)->m_Level;
    // Level="3,7" keeps its written order: the first number is expected at index 0 and the second
    // at index 1.
    EXPECT_EQ(level.v[0], 3);
    EXPECT_EQ(level.v[1], 7);

    ASSERT_NE(wolf->GetAttributes(), nullptr);
    EXPECT_EQ(wolf->GetAttributes()->GetPowerScale(), 2.0f);
    EXPECT_EQ(wolf->GetAttributes()->GetHealingPerLevel(), 0.25f);
    ASSERT_EQ(wolf->GetChatterCount(), 1u);
    EXPECT_EQ(wolf->GetChatter(0)->m_Name.m_ptr, Def(CREATURE_TEST_CHATTER, u"Growl"));
    ASSERT_EQ(wolf->GetCompositeCount(), 1u);
    EXPECT_EQ(wolf->GetComposite(0)->GetFlags(), 1u);
    EXPECT_EQ(wolf->GetComposite(0)->GetRace(), Token64FromStr(u"grey"));
    // Both stacking entries name the same table, "Loot". Two are expected, so repeated names are
    // kept as separate entries and not merged.
    ASSERT_EQ(wolf->GetRewardStackingCount(), 2u);
    // The array accessor hands out untyped pointers, so the caller has to know the record type and
    // cast. Index 1 holds the second entry written, the one with RewardCount="3", which also shows
    // that document order is kept.
    EXPECT_EQ(static_cast<const CRewardEntry*>(wolf->GetRewardStackingArray()[1])->m_RewardCount, 3);
    // The base reward is written on the family "Canines". The species' own list stays empty, with
    // a count of 0, and does not take over the family's entry.
    EXPECT_EQ(wolf->GetRewardBaseCount(), 0u);

    const auto* brute = Find<ISpeciesArchetypeDef>(CREATURE_TEST_ARCHETYPE, u"Brute");
    EXPECT_EQ(brute->GetDefenseScale(), 2.0f);
    EXPECT_EQ(brute->GetAttributes()->GetVitalityScale(), 3.0f);
}

// The family names the affinity "Wild", and that affinity lists the family "Canines" in turn.
// Whichever is written first therefore holds a reference to a definition that comes later, and
// both directions are checked here.
TEST_F(ContentCreatureDefTest, FamiliesAndAffinitiesNameTheirAttitudes) {
    const auto* canines = Find<IFamilyDef>(CREATURE_TEST_FAMILY, u"Canines");
    ASSERT_NE(canines, nullptr);
    EXPECT_EQ(canines->GetAffinity(), Def(CREATURE_TEST_AFFINITY, u"Wild"));
    // Only the plain affinity is set on the family. The low-level one stays null and does not fall
    // back on the other.
    EXPECT_EQ(canines->GetAffinityLowLevel(), nullptr);
    ASSERT_EQ(canines->GetGroupCount(), 1u);
    EXPECT_EQ(canines->GetGroup(0), Def(CREATURE_TEST_FAMILY_GROUP, u"Beasts"));
    EXPECT_EQ(canines->GetRewardSteal(), Def(CREATURE_TEST_REWARD_TABLE, u"Loot"));
    ASSERT_EQ(canines->GetRewardBaseCount(), 1u);
    EXPECT_EQ(static_cast<const CRewardEntry*>(canines->GetRewardBaseArray()[0])->m_Probability, 0.5f);
    EXPECT_EQ(Find<IFamilyGroupDef>(CREATURE_TEST_FAMILY_GROUP, u"Beasts")->GetTextName(), 7u);

    const auto* wild = Find<IAffinityDef>(CREATURE_TEST_AFFINITY, u"Wild");
    ASSERT_NE(wild, nullptr);
    EXPECT_EQ(wild->GetType(), 0u);
    // Hostile reads as 1. With the rows below this fixes the four attitudes: Friendly 0, Hostile
    // 1, Indifferent 2 and Neutral 3.
    EXPECT_EQ(wild->GetDefaultAttitude(), 1u);
    // The four counts are asserted before the table, because building the table already reads
    // entry 0 of each list.
    ASSERT_EQ(wild->GetFamilyCount(), 1u);
    ASSERT_EQ(wild->GetFamilyGroupCount(), 1u);
    ASSERT_EQ(wild->GetSpeciesCount(), 1u);
    ASSERT_EQ(wild->GetTeamCount(), 1u);
    // The affinity has four lists whose entries are of different record types. Their attitudes and
    // names are copied into one table, so that a single loop can check them.
    const struct {
        uint32_t attitude, expected;
        const IContentDef* name;
        const IContentDef* expectedName;
    } cases[] = {
        {wild->GetFamily(0)->GetAttitude(), 0, wild->GetFamily(0)->GetName(), canines},
        {wild->GetFamilyGroup(0)->GetAttitude(), 3, wild->GetFamilyGroup(0)->GetName(),
         Def(CREATURE_TEST_FAMILY_GROUP, u"Beasts")},
        {wild->GetSpecies(0)->GetAttitude(), 0, wild->GetSpecies(0)->GetName(), Def(CREATURE_TEST_SPECIES, u"Wolf")},
        {wild->GetTeam(0)->GetAttitude(), 2, wild->GetTeam(0)->GetName(), Def(CREATURE_TEST_TEAM, u"Bandits")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.attitude, c.expected);
        // Two null pointers would compare equal on the next line, for instance if neither the
        // reference nor the lookup found its definition. This check rules that case out.
        EXPECT_NE(c.name, nullptr);
        EXPECT_EQ(c.name, c.expectedName);
    }
}

// The attributes are numbered from 1 and the accessor from 0: ArmorColor2="Red" is read at index 1
// and ArmorColor4="Blue" at index 3.
TEST_F(ContentCreatureDefTest, TeamsReadTheirArmourColoursByIndex) {
    const auto* bandits = Find<ITeamDef>(CREATURE_TEST_TEAM, u"Bandits");
    const auto* plain = Find<ITeamDef>(CREATURE_TEST_TEAM, u"Plain");
    ASSERT_NE(bandits, nullptr);
    ASSERT_NE(plain, nullptr);
    const IContentDef* red = Def(CREATURE_TEST_COLOR, u"Red");
    const IContentDef* blue = Def(CREATURE_TEST_COLOR, u"Blue");
    // The unset colours leave holes at 0 and 2. The accessor does not close them up, so a set
    // colour may follow a null one, and a caller must not stop at the first null.
    const IContentDef* expected[TEAM_ARMOR_COLORS] = {nullptr, red, nullptr, blue};
    for (uint32_t index = 0; index < TEAM_ARMOR_COLORS; ++index) {
        EXPECT_EQ(bandits->GetArmorColor(index), expected[index]) << index;
        // A team without colours gives null at each valid index. Null therefore has two meanings,
        // a colour not set and an index out of range, and only the second is reported.
        EXPECT_EQ(plain->GetArmorColor(index), nullptr) << index;
    }
    EXPECT_EQ(bandits->GetColor(), red);
    // Two flag names, two bits: 4 | 1 = 5.
    EXPECT_EQ(bandits->GetFlags(), 5u);
    EXPECT_EQ(bandits->GetAffinity(), Def(CREATURE_TEST_AFFINITY, u"Wild"));

    // An index past the four colours is the caller's fault: reported, none.
    CAssertCatcher asserts;
    // Index 4 is the first one past the array, so it catches a bound that is off by one. The
    // accessor reports it and then still returns null by its own test, so it does not depend on
    // the report to stop the call.
    EXPECT_EQ(bandits->GetArmorColor(TEAM_ARMOR_COLORS), nullptr);
    // The largest uint32_t, which is also what -1 becomes when it is passed as the index.
    EXPECT_EQ(bandits->GetArmorColor(0xFFFFFFFFu), nullptr);
    // One report for each of the two bad calls, in order, with the text given to ASSERTMSG in
    // GetArmorColor. Changing that text in the accessor means changing it here as well.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"index < TEAM_ARMOR_COLORS", "index < TEAM_ARMOR_COLORS"}));
}

// Both accessors divide the stored whole percentage by 100, and neither clamps it: 50 gives 0.5,
// 125 gives 1.25 and -20 gives -0.2. Callers can therefore receive a fraction above 1 or below 0.
TEST(ContentCreatureBehavior, AvoidancePercentagesReadAsFractions) {
    // A null percent stands for leaving both attributes out. The expected 0 in that row is the
    // field's default, 0 / 100.
    const struct {
        const char* percent;
        float fraction;
    } cases[] = {
        {"50", 0.5f}, {"0", 0.0f}, {"100", 1.0f}, {"125", 1.25f}, {"-20", -0.2f}, {nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        // The trace names the percentage in any failure inside the loop. The null row needs a text
        // of its own, since a null character pointer cannot be used as one.
        SCOPED_TRACE(c.percent ? c.percent : "absent");
        const std::string attributes =
            c.percent ? std::string(" AoeAvoidancePercent=\"") + c.percent + "\" AoeAvoidBeforeSkillPercent=\"" +
                            c.percent + "\""
                      : std::string();
        // Each case builds its own documents and pool, because every case defines a behaviour of
        // the same name in the same namespace.
        CDocuments documents;
        documents.Add(u"Test.B", FixtureDoc("Test.B", "<BehaviorDef Name=\"B\"" + attributes + "/>"));
        const std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
        const auto* behavior = CreatureTestFind<IBehaviorDef>(*pool, u"Test.B", CREATURE_TEST_BEHAVIOR, u"B");
        ASSERT_NE(behavior, nullptr);
        // The comparison allows a few units in the last place. -0.2 has no exact binary form, so
        // the division and the literal need not agree to the last bit.
        EXPECT_FLOAT_EQ(behavior->GetAoeAvoidancePercent(), c.fraction);
        EXPECT_FLOAT_EQ(behavior->GetAoeAvoidBeforeSkillPercent(), c.fraction);
    }
}

// For each enumeration one record leaves the attribute out and another sets it. The pair shows
// both what the default is and that a written value replaces it.
TEST_F(ContentCreatureDefTest, AbsentFieldsTakeTheirDefaults) {
    const auto* fallback = Find<IBehaviorPackageDef>(CREATURE_TEST_BEHAVIOR_PACKAGE, u"Default");
    const auto* guarded = Find<IBehaviorPackageDef>(CREATURE_TEST_BEHAVIOR_PACKAGE, u"Guarded");
    const auto* pack = Find<ICreatureGroupDef>(CREATURE_TEST_CREATURE_GROUP, u"Pack");
    const auto* line = Find<ICreatureGroupDef>(CREATURE_TEST_CREATURE_GROUP, u"Line");
    const auto* pet = Find<ICompanionDef>(CREATURE_TEST_COMPANION, u"Pet");
    const auto* spirit = Find<ICompanionDef>(CREATURE_TEST_COMPANION, u"Spirit");
    // All six pointers are checked together, since the table below dereferences them while it is
    // being built.
    ASSERT_TRUE(fallback && guarded && pack && line && pet && spirit);
    // Several defaults are not zero: leash type 1, morale behaviour 20, formation 2 and companion
    // type 15. A record filled with zeros is therefore not the same as one with its attributes
    // left out.
    const struct {
        const char* what;
        uint32_t value, expected;
    } cases[] = {
        {"aggro type", fallback->GetAggroType(), 0},
        {"leash type", fallback->GetLeashType(), 1},
        {"morale behaviour", fallback->GetMoraleBehavior(), 20},
        {"flags", fallback->GetFlags(), 0},
        {"aggro type set", guarded->GetAggroType(), 2},
        {"leash type set", guarded->GetLeashType(), 2},
        {"morale behaviour set", guarded->GetMoraleBehavior(), 9},
        {"flags set", guarded->GetFlags(), 1},
        {"formation", pack->GetFormation(), 2},
        {"formation set", line->GetFormation(), 6},
        {"companion type", pet->GetType(), 15},
        {"companion type set", spirit->GetType(), 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
    EXPECT_EQ(guarded->GetMoraleBreakPoint(), 30);
    EXPECT_EQ(line->GetFollowDistance(), 4.0f);
    EXPECT_EQ(line->GetFlags(), 2u);
    EXPECT_EQ(pet->GetSpecies(), Def(CREATURE_TEST_SPECIES, u"Wolf"));
    EXPECT_EQ(pet->GetRangerPetSpecialSkill(), Def(CREATURE_TEST_PALETTE, u"Pet Skills"));
    // The two companions share species and skill palette and differ in data id, 3 and 4. Finding
    // id 4 has to give the spirit and not the first companion that matches.
    EXPECT_EQ(m_pool->FindByDataId(CREATURE_TEST_COMPANION, 4), static_cast<const IContentDef*>(spirit));
}

// Covers the small records that hang off a creature: a lurk with its effect and timing, and a
// summoned creature that refers to that lurk.
TEST_F(ContentCreatureDefTest, LurksAndSummonsReadTheirRecords) {
    const auto* burrow = Find<ILurkDef>(CREATURE_TEST_LURK, u"Burrow");
    ASSERT_NE(burrow, nullptr);
    // The definition keeps the 64-bit token of the text "dig", so the test converts the same text
    // and compares numbers.
    EXPECT_EQ(burrow->GetToken(), Token64FromStr(u"dig"));
    ASSERT_EQ(burrow->GetEffectCount(), 1u);
    EXPECT_EQ(burrow->GetEffect(0)->GetName(), Def(CREATURE_TEST_EFFECT, u"Dust"));
    // Durations are written as hours, minutes and seconds and read in milliseconds, with fractions
    // of a second allowed: "0:0:1.5" is 1.5 * 1000 = 1500.
    EXPECT_EQ(burrow->GetEffect(0)->GetDuration().low, 1500u);
    EXPECT_EQ(burrow->GetEffect(0)->GetFlags(), 1u);
    ASSERT_EQ(burrow->GetTimingCount(), 1u);
    EXPECT_EQ(burrow->GetTiming(0)->GetIntroDuration().low, 2000u);
    // The timing element sets the intro duration alone; a duration that is not written reads as 0.
    EXPECT_EQ(burrow->GetTiming(0)->GetLoopDuration().low, 0u);

    const auto* pup = Find<ISummonedCreatureDef>(CREATURE_TEST_SUMMONED, u"Pup");
    ASSERT_NE(pup, nullptr);
    EXPECT_EQ(pup->GetSpecies(), Def(CREATURE_TEST_SPECIES, u"Wolf"));
    EXPECT_EQ(pup->GetUnlurk(), static_cast<const ILurkDef*>(burrow));
    EXPECT_EQ(pup->GetScript(), nullptr);
}

// Each document holds a single definition that lacks one required thing. The definition is left
// out of the pool and an error is logged, while the parse itself still returns a pool that can be
// searched.
TEST(ContentCreatureRecords, RequiredFieldsFailTheirRecord) {
    const struct {
        const char* body;
        uint32_t type;
        const char16_t* name;
    } cases[] = {
        {"<SpeciesDef Name=\"X\" DataId=\"1\" Habitat=\"All\" Sex=\"Male\"/>", CREATURE_TEST_SPECIES, u"X"},  // no family
        {"<FamilyDef Name=\"X\"/>", CREATURE_TEST_FAMILY, u"X"},                                 // no affinity
        {"<AffinityDef Name=\"X\" Type=\"Team\"/>", CREATURE_TEST_AFFINITY, u"X"},               // no attitude
        {"<PlacedGadgetDef Name=\"X\"><Gadget/></PlacedGadgetDef>", CREATURE_TEST_PLACED_GADGET, u"X"},  // no type
        {"<SpawnDef Name=\"X\"/>", CREATURE_TEST_SPAWN, u"X"},                                   // no location
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Documents, catcher and pool are new for each case. Most cases log their own kind of
        // error, and a catcher shared between them would let the lines of an earlier case satisfy
        // the check for a later one.
        CDocuments documents;
        documents.Add(u"Test.R", FixtureDoc("Test.R", c.body));
        CLogCatcher log;
        const std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
        EXPECT_EQ(CreatureTestFind<IContentDef>(*pool, u"Test.R", c.type, c.name), nullptr);
        // Any error line will do; the wording is not part of what this test fixes.
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
    }
}

// --- Gadgets ----------------------------------------------------------------

// One placed gadget per type, each with the least its kind needs.
const char* const s_creatureTestGadgets =
    "<SpawnedGadgetDef Name=\"Chest\" Flags=\"RenownResourceNode\"><Gadget Type=\"Container\"><Container/></Gadget>"
    "</SpawnedGadgetDef>"
    "<PlacedGadgetDef Name=\"None\"><Gadget Type=\"None\"/></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Breakable\"><Gadget Type=\"Breakable\"><Breakable/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"CapturePoint\"><Gadget Type=\"CapturePoint\"><CapturePoint/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Container\"><Gadget Type=\"Container\"><Container/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"CraftingStation\"><Gadget Type=\"CraftingStation\"><CraftingStation/></Gadget>"
    "</PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Gate\"><Gadget Type=\"Gate\"><Gate/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Group\"><Gadget Type=\"Group\"><Group VisibilityRadius=\"5\"/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Lever\"><Gadget Type=\"Lever\"><Lever/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Meter\"><Gadget Type=\"Meter\"><Meter Counter=\"Kills\"/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"OnOff\"><Gadget Type=\"OnOff\"><OnOff/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"PropBoss\"><Gadget Type=\"PropBoss\"><PropBoss/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Redirector\"><Gadget Type=\"Redirector\"><Redirector Map=\"Cave\" StartToken=\"east\"/>"
    "</Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"ResShrine\"><Gadget Type=\"ResShrine\"><ResShrine/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"ResourceNode\"><Gadget Type=\"ResourceNode\"><ResourceNode/></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Simple\"><Gadget Type=\"Simple\"/></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"TeamControl\"><Gadget Type=\"TeamControl\"><TeamControl><Team Name=\"Plain\"/>"
    "</TeamControl></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Turret\"><Gadget Type=\"Turret\"><Turret Skill=\"Bite\" Type=\"Owned\"/></Gadget>"
    "</PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"WvwSiegeSite\"><Gadget Type=\"WvwSiegeSite\"><WvwSiegeSite CompletedGadget=\"Chest\""
    " SupplyCost=\"25\"/></Gadget></PlacedGadgetDef>"
    "<TeamDef Name=\"Plain\"/>";

// Gadgets whose kind records hold records of their own.
const char* const s_creatureTestGadgetDetails =
    "<PlacedGadgetDef Name=\"Door\" Guid=\"AAAAAAAA-0000-0000-0000-000000000001\" Flags=\"MovingPlatform\""
    " Point=\"1,2,3\" PropId=\"12345678901\" MovingPlatform=\"Lever\">"
    "<Gadget Type=\"Gate\" Level=\"12\" Flags=\"Usable NoDamage\" Team=\"Plain\" OwningGadgetGroup=\"Group\">"
    "<PointCombatTarget Point=\"4,5,6\"/><DamageAdjustment Type=\"SiegeAntiDoor\" Value=\"2\"/>"
    "<SituationTeam Team=\"Plain\"><Situation Name=\"Opened\"/></SituationTeam>"
    "<Gate Flags=\"StartsLocked\" Lever=\"Lever\"><TextOpen Id=\"11\"/>"
    "<SituationOpen Name=\"Opened\" Flags=\"HealthVisible NameVisible\"><Param Key=\"Who\" Type=\"Integer\" Value=\"3\"/>"
    "</SituationOpen><SituationOpen Name=\"Opened\"/></Gate></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Flag\"><Gadget Type=\"CapturePoint\"><CapturePoint TimeCapture5=\"0:0:5\""
    " Flags=\"PlayersOnly\" ContributorsMax=\"4\">"
    "<GadgetCapturePointTeam><Team Name=\"Plain\"/><Team Name=\"Plain\"/></GadgetCapturePointTeam>"
    "<Trigger Name=\"Alarm\" Percent=\"0.5\"/>"
    "<TripwireLocation Name=\"Zone\" Type=\"Point\"><Point Point=\"7,8,9\"/></TripwireLocation>"
    "</CapturePoint></Gadget></PlacedGadgetDef>"
    "<PlacedGadgetDef Name=\"Boss\"><Gadget Type=\"PropBoss\"><PropBoss AgroRange=\"900\" LootGadget=\"Chest\">"
    "<LocationAttack Name=\"Here\" AttachBone=\"head\"/><Reward Name=\"Loot\" RollCount=\"2\"/>"
    "<State Priority=\"1\"><SubState Priority=\"2\" Time=\"0:0:3\"><LocationAttack Name=\"Here\"/>"
    "<Effect Name=\"Dust\"/><SkillData Name=\"Bite\"/><Trigger Name=\"Alarm\" Time=\"0:0:1\"/></SubState></State>"
    "</PropBoss></Gadget></PlacedGadgetDef>";

// The gadget counterpart of the creature fixture, with a pool of its own because both documents
// define some of the same targets and a team named "Plain".
class ContentCreatureGadgetTest : public CreatureTestPool {
protected:
    void SetUp() override {
        // The three texts belong together. The detailed gadgets refer to "Lever", "Group", "Chest"
        // and "Plain" from the plain gadgets, and those refer to "Kills", "Cave" and "Bite" from
        // the targets.
        Parse(u"Test.Gadget", std::string(s_creatureTestTargets) + s_creatureTestGadgets + s_creatureTestGadgetDetails);
    }

    // Shortens the lookup for one definition type. "Chest" is a spawned gadget and not a placed
    // one, so it has to be looked up through Def with its own type number.
    const IPlacedGadgetDef* Placed(const char16_t* shortName) const {
        return Find<IPlacedGadgetDef>(CREATURE_TEST_PLACED_GADGET, shortName);
    }
};

// The kind accessors of a gadget, in the interface's order.
const struct {
    // The gadget type for which the accessor in this row is expected to give a record.
    uint32_t type;
    // The accessors return pointers to unrelated interfaces. Returning const void* lets them share
    // one signature, which is enough because the test only asks whether the result is null.
    std::function<const void*(const IGadget&)> get;
} s_creatureTestKinds[] = {
    {GADGET_TYPE_BREAKABLE, [](const IGadget& g) -> const void* { return g.GetGadgetBreakable(); }},
    {GADGET_TYPE_CAPTURE_POINT, [](const IGadget& g) -> const void* { return g.GetGadgetCapturePoint(); }},
    {GADGET_TYPE_CONTAINER, [](const IGadget& g) -> const void* { return g.GetGadgetContainer(); }},
    {GADGET_TYPE_CRAFTING_STATION, [](const IGadget& g) -> const void* { return g.GetGadgetCraftingStation(); }},
    {GADGET_TYPE_GATE, [](const IGadget& g) -> const void* { return g.GetGadgetGate(); }},
    {GADGET_TYPE_GROUP, [](const IGadget& g) -> const void* { return g.GetGadgetGroup(); }},
    {GADGET_TYPE_LEVER, [](const IGadget& g) -> const void* { return g.GetGadgetLever(); }},
    {GADGET_TYPE_METER, [](const IGadget& g) -> const void* { return g.GetGadgetMeter(); }},
    {GADGET_TYPE_ON_OFF, [](const IGadget& g) -> const void* { return g.GetGadgetOnOff(); }},
    {GADGET_TYPE_PROP_BOSS, [](const IGadget& g) -> const void* { return g.GetGadgetPropBoss(); }},
    {GADGET_TYPE_REDIRECTOR, [](const IGadget& g) -> const void* { return g.GetGadgetRedirector(); }},
    {GADGET_TYPE_RESOURCE_NODE, [](const IGadget& g) -> const void* { return g.GetGadgetResourceNode(); }},
    {GADGET_TYPE_RES_SHRINE, [](const IGadget& g) -> const void* { return g.GetGadgetResShrine(); }},
    {GADGET_TYPE_TEAM_CONTROL, [](const IGadget& g) -> const void* { return g.GetGadgetTeamControl(); }},
    {GADGET_TYPE_TURRET, [](const IGadget& g) -> const void* { return g.GetGadgetTurret(); }},
    {GADGET_TYPE_WVW_SIEGE_SITE, [](const IGadget& g) -> const void* { return g.GetGadgetWvwSiegeSite(); }},
};

// Asks each of the 18 gadget types for all 16 kind records, 288 answers in all, and expects a
// record just where type and kind agree. A new kind needs a row in s_creatureTestKinds, a case
// here and a placed gadget in the document.
TEST_F(ContentCreatureGadgetTest, EachTypeAnswersOnlyItsOwnKind) {
    const struct {
        const char16_t* name;
        uint32_t type;
    } cases[] = {
        {u"None", GADGET_TYPE_NONE},
        {u"Breakable", GADGET_TYPE_BREAKABLE},
        {u"CapturePoint", GADGET_TYPE_CAPTURE_POINT},
        {u"Container", GADGET_TYPE_CONTAINER},
        {u"CraftingStation", GADGET_TYPE_CRAFTING_STATION},
        {u"Gate", GADGET_TYPE_GATE},
        {u"Group", GADGET_TYPE_GROUP},
        {u"Lever", GADGET_TYPE_LEVER},
        {u"Meter", GADGET_TYPE_METER},
        {u"OnOff", GADGET_TYPE_ON_OFF},
        {u"PropBoss", GADGET_TYPE_PROP_BOSS},
        {u"Redirector", GADGET_TYPE_REDIRECTOR},
        {u"ResShrine", GADGET_TYPE_RES_SHRINE},
        {u"ResourceNode", GADGET_TYPE_RESOURCE_NODE},
        {u"Simple", GADGET_TYPE_SIMPLE},
        {u"TeamControl", GADGET_TYPE_TEAM_CONTROL},
        {u"Turret", GADGET_TYPE_TURRET},
        {u"WvwSiegeSite", GADGET_TYPE_WVW_SIEGE_SITE},
    };
    for (const auto& c : cases) {
        // The trace text must be narrow, so the wide name is copied character by character from
        // its start to its length. This suits the ASCII names in the table.
        SCOPED_TRACE(std::string(c.name, c.name + std::u16string(c.name).size()));
        const IPlacedGadgetDef* placed = Placed(c.name);
        ASSERT_NE(placed, nullptr);
        // The gadget record is asserted before its type is read, and the kind loop below
        // dereferences it on each pass.
        ASSERT_NE(placed->GetGadget(), nullptr);
        EXPECT_EQ(placed->GetGadget()->GetType(), c.type);
        // None and Simple have no kind record: every accessor is null.
        for (const auto& kind : s_creatureTestKinds)
            EXPECT_EQ(kind.get(*placed->GetGadget()) != nullptr, kind.type == c.type) << "kind " << kind.type;
    }
    // Fixes two numbers by value and not by name, so that a renumbered enumeration is noticed even
    // though code written with the names would still compile.
    EXPECT_EQ(GADGET_TYPE_RESOURCE_NODE, 13u);
    EXPECT_EQ(GATHERING_TYPES, 3u);
}

// The "ResourceNode" gadget writes nothing but its type, so each value read from it here is a
// default. The others come from records that leave out the one attribute being checked.
TEST_F(ContentCreatureGadgetTest, AbsentFieldsTakeTheirDefaults) {
    const IGadget* gadget = Placed(u"ResourceNode")->GetGadget();
    EXPECT_EQ(gadget->GetDefenseScale(), 1.0f);
    EXPECT_EQ(gadget->GetHealthScale(), 1.0f);
    EXPECT_EQ(gadget->GetPowerScale(), 1.0f);
    EXPECT_EQ(gadget->GetInteractRadius(), 150.0f);
    EXPECT_EQ(gadget->GetSiegeType(), 0u);
    // Unlike the defence, health and power scales, which default to 1, this scale is 0 when
    // absent. Code that multiplies by it has to treat 0 as not set.
    EXPECT_EQ(gadget->GetScale(), 0.0f);
    EXPECT_EQ(gadget->GetTeam(), nullptr);
    EXPECT_EQ(gadget->GetPointCombatTarget(), nullptr);
    const IGadgetResourceNode* node = gadget->GetGadgetResourceNode();
    // An absent gathering type reads as 3, the number of real types, which are 0 to 2. An array
    // with GATHERING_TYPES entries cannot be indexed with it, so the value has to be compared
    // first.
    EXPECT_EQ(node->GetGatherType(), GATHERING_TYPES);
    EXPECT_EQ(node->GetInteractCount(), 1);
    EXPECT_EQ(node->GetBundle(), nullptr);
    EXPECT_EQ(Placed(u"CraftingStation")->GetGadget()->GetGadgetCraftingStation()->GetType(), 8u);
    EXPECT_EQ(Placed(u"Breakable")->GetGadget()->GetGadgetBreakable()->GetType(), 0u);
    // The boss has one state with one substate, so index 0 is valid at both levels. The skill
    // entry and the effect entry in it write no more than a name, which leaves their other fields
    // at the defaults.
    const IGadgetPropBossSubstate* substate =
        Placed(u"Boss")->GetGadget()->GetGadgetPropBoss()->GetState(0)->GetSubState(0);
    EXPECT_EQ(substate->GetSkillData(0)->GetTargetType(), 5u);
    EXPECT_EQ(substate->GetEffect(0)->GetOrientType(), 0u);
    EXPECT_EQ(Placed(u"Boss")->GetGadget()->GetGadgetPropBoss()->GetLocationAttack(0)->GetDefenseScale(), 1.0f);
}

// Reads the nested records: a door with situations and a lever, a capture point, a boss with
// states, and the one field each that matters on the simpler kinds. The expected values come from
// the two gadget texts above.
TEST_F(ContentCreatureGadgetTest, KindRecordsReadTheirFields) {
    const IPlacedGadgetDef* door = Placed(u"Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetFlags(), 1u);
    EXPECT_EQ(door->GetPoint().v[2], 3.0f);
    // 12345678901 is larger than 4294967295, the largest 32-bit value, so this fails if the id
    // passes through a 32-bit integer on the way.
    EXPECT_EQ(door->GetPropId(), 12345678901ull);
    // Placed gadgets may refer to one another. The door names the placed gadget "Lever" both as
    // its moving platform and, in the gate record further down, as its lever.
    EXPECT_EQ(door->GetMovingPlatform(), Placed(u"Lever"));
    const IGadget* gadget = door->GetGadget();
    EXPECT_EQ(gadget->GetLevel(), 12);
    // "Usable NoDamage" sets two bits that lie far apart: 0x10000 | 0x400 = 0x10400.
    EXPECT_EQ(gadget->GetFlags(), 0x10400u);
    EXPECT_EQ(gadget->GetTeam(), Def(CREATURE_TEST_TEAM, u"Plain"));
    EXPECT_EQ(gadget->GetOwningGadgetGroup(), Placed(u"Group"));
    ASSERT_NE(gadget->GetPointCombatTarget(), nullptr);
    EXPECT_EQ(gadget->GetPointCombatTarget()->GetPoint().v[1], 5.0f);
    ASSERT_EQ(gadget->GetDamageAdjustmentCount(), 1u);
    EXPECT_EQ(gadget->GetDamageAdjustment(0)->GetType(), 6u);
    EXPECT_EQ(gadget->GetDamageAdjustment(0)->GetValue(), 2.0f);
    ASSERT_EQ(gadget->GetSituationTeamCount(), 1u);
    EXPECT_EQ(gadget->GetSituationTeam(0)->GetTeam(), Def(CREATURE_TEST_TEAM, u"Plain"));
    ASSERT_EQ(gadget->GetSituationTeam(0)->GetSituationCount(), 1u);
    EXPECT_EQ(gadget->GetSituationTeam(0)->GetSituation(0)->GetName(), Def(CREATURE_TEST_SITUATION, u"Opened"));

    const IGadgetGate* gate = gadget->GetGadgetGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetFlags(), 2u);
    EXPECT_EQ(gate->GetLever(), Placed(u"Lever"));
    EXPECT_EQ(gate->GetTextOpen(), 11u);
    // Opening and closing situations are separate lists. The door writes two for opening and none
    // for closing, and the empty list answers with a count of 0.
    ASSERT_EQ(gate->GetSituationOpenCount(), 2u);
    EXPECT_EQ(gate->GetSituationCloseCount(), 0u);

    const IGadgetCapturePoint* point = Placed(u"Flag")->GetGadget()->GetGadgetCapturePoint();
    ASSERT_NE(point, nullptr);
    // Five seconds, "0:0:5", in milliseconds.
    EXPECT_EQ(point->GetTimeCapture5().low, 5000u);
    EXPECT_EQ(point->GetFlags(), 8u);
    EXPECT_EQ(point->GetContributorsMax(), 4);
    ASSERT_EQ(point->GetGadgetCapturePointTeamCount(), 1u);
    // The single team group lists "Plain" twice, and both entries are expected, so a repeated team
    // is not dropped.
    ASSERT_EQ(point->GetGadgetCapturePointTeam(0)->GetTeamCount(), 2u);
    EXPECT_EQ(point->GetGadgetCapturePointTeam(0)->GetTeam(1), Def(CREATURE_TEST_TEAM, u"Plain"));
    ASSERT_EQ(point->GetTriggerCount(), 1u);
    EXPECT_EQ(point->GetTrigger(0)->GetName(), Def(CREATURE_TEST_TRIGGER, u"Alarm"));
    EXPECT_EQ(point->GetTrigger(0)->GetPercent(), 0.5f);
    // The tripwire locations are written in place and registered nowhere.
    ASSERT_NE(point->GetTripwireLocation(0), nullptr);
    EXPECT_EQ(Def(CREATURE_TEST_LOCATION, u"Zone"), nullptr);

    const IGadgetPropBoss* boss = Placed(u"Boss")->GetGadget()->GetGadgetPropBoss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GetAgroRange(), 900.0f);
    EXPECT_EQ(boss->GetLootGadget(), Def(CREATURE_TEST_SPAWNED_GADGET, u"Chest"));
    EXPECT_EQ(boss->GetLocationAttack(0)->GetName(), Def(CREATURE_TEST_LOCATION, u"Here"));
    // The bone is a token made from its name, while the location beside it is a resolved
    // reference. The two are compared in different ways for that reason.
    EXPECT_EQ(boss->GetLocationAttack(0)->GetAttachBone(), Token64FromStr(u"head"));
    EXPECT_EQ(boss->GetReward(0)->GetName(), Def(CREATURE_TEST_REWARD_TABLE, u"Loot"));
    EXPECT_EQ(boss->GetReward(0)->GetRollCount(), 2);
    ASSERT_EQ(boss->GetStateCount(), 1u);
    EXPECT_EQ(boss->GetState(0)->GetPriority(), 1);
    // The document writes no conditions for this state, yet the accessor is expected to give a
    // record and not null.
    EXPECT_NE(boss->GetState(0)->GetConditions(), nullptr);
    ASSERT_EQ(boss->GetState(0)->GetSubStateCount(), 1u);
    const IGadgetPropBossSubstate* substate = boss->GetState(0)->GetSubState(0);
    EXPECT_EQ(substate->GetPriority(), 2);
    EXPECT_EQ(substate->GetTime().low, 3000u);
    ASSERT_EQ(substate->GetLocationAttackCount(), 1u);
    // Here the accessor returns the location definition itself. The attack list directly on the
    // boss instead holds records, whose GetName gives the location, because those also carry a
    // bone and a defence scale.
    EXPECT_EQ(substate->GetLocationAttack(0), Def(CREATURE_TEST_LOCATION, u"Here"));
    EXPECT_EQ(substate->GetEffect(0)->GetName(), Def(CREATURE_TEST_EFFECT, u"Dust"));
    EXPECT_EQ(substate->GetSkillData(0)->GetName(), Def(CREATURE_TEST_SKILL, u"Bite"));
    EXPECT_EQ(substate->GetTrigger(0)->GetTime().low, 1000u);

    EXPECT_EQ(Placed(u"Meter")->GetGadget()->GetGadgetMeter()->GetCounter(), Def(CREATURE_TEST_COUNTER, u"Kills"));
    const IGadgetRedirector* redirector = Placed(u"Redirector")->GetGadget()->GetGadgetRedirector();
    // 20 is the type number under which the map definitions are found.
    EXPECT_EQ(redirector->GetMap(), Def(20, u"Cave"));
    // The start token is a 32-bit token, unlike the bone and lurk tokens, which are 64-bit. Text
    // to be compared with it must go through Token32FromStr.
    EXPECT_EQ(redirector->GetStartToken(), Token32FromStr(u"east"));
    EXPECT_EQ(Placed(u"Turret")->GetGadget()->GetGadgetTurret()->GetType(), 3u);
    EXPECT_EQ(Placed(u"Turret")->GetGadget()->GetGadgetTurret()->GetSkill(), Def(CREATURE_TEST_SKILL, u"Bite"));
    EXPECT_EQ(Placed(u"WvwSiegeSite")->GetGadget()->GetGadgetWvwSiegeSite()->GetCompletedGadget(),
              Def(CREATURE_TEST_SPAWNED_GADGET, u"Chest"));
    EXPECT_EQ(Placed(u"Group")->GetGadget()->GetGadgetGroup()->GetVisibilityRadius(), 5.0f);
    // Def returns the base interface, so the spawned gadget has to be cast down before its own
    // accessors can be used.
    const auto* chest = static_cast<const ISpawnedGadgetDef*>(Def(CREATURE_TEST_SPAWNED_GADGET, u"Chest"));
    EXPECT_EQ(chest->GetFlags(), 1u);
    EXPECT_NE(chest->GetGadget()->GetGadgetContainer(), nullptr);
}

// Checks both halves of a gadget situation: the flags it adds, and the ordinary situation that can
// be read from the same object.
TEST_F(ContentCreatureGadgetTest, GadgetSituationsCarryTheirFlags) {
    const IGadgetGate* gate = Placed(u"Door")->GetGadget()->GetGadgetGate();
    const IGadgetSituation* opened = gate->GetSituationOpen(0);
    ASSERT_NE(opened, nullptr);
    // "HealthVisible NameVisible" gives 0x80 | 0x10 = 0x90. The second situation writes no flags
    // and reads 0.
    EXPECT_EQ(opened->GetFlags(), 0x90u);
    EXPECT_EQ(gate->GetSituationOpen(1)->GetFlags(), 0u);
    // The same object read as its situation.
    const ISituation* situation = opened->GetSituation();
    ASSERT_NE(situation, nullptr);
    // Both pointers are first cast to their concrete classes and then to void, because an
    // interface pointer may point at some offset inside its object. Equal addresses show that no
    // separate copy of the situation was made.
    EXPECT_EQ(static_cast<const void*>(static_cast<const CSituation*>(situation)),
              static_cast<const void*>(static_cast<const CGadgetSituation*>(opened)));
    EXPECT_EQ(situation->GetName(), Def(CREATURE_TEST_SITUATION, u"Opened"));
    ASSERT_EQ(situation->GetParamCount(), 1u);
    // The value is written as the text "3" with Type="Integer", and the typed accessor gives the
    // number.
    EXPECT_EQ(situation->GetParam(0)->GetInteger(), 3);
    EXPECT_EQ(gate->GetSituationOpen(1)->GetSituation()->GetParamCount(), 0u);
}

// --- Spawns -----------------------------------------------------------------

// The least a species needs: its family and the family's affinity.
const char* const s_creatureTestWolf =
    "<SpeciesDef Name=\"Wolf\" DataId=\"41\" Family=\"Canines\" Habitat=\"All\" Sex=\"Male\"/>"
    "<FamilyDef Name=\"Canines\" Affinity=\"Wild\"/>"
    "<AffinityDef Name=\"Wild\" Type=\"Intrinsic\" DefaultAttitude=\"Hostile\"/>";

const char* const s_creatureTestSpawns =
    "<TeamDef Name=\"Bandits\"/><LurkDef Name=\"Burrow\"/>"
    "<SpawnedGadgetDef Name=\"Crate\"><Gadget Type=\"Simple\"/></SpawnedGadgetDef>"
    "<SpawnDef Name=\"Camp\" Location=\"Here\" Team=\"Bandits\" Flags=\"OneAtATime StartSpawned\""
    " RespawnMin=\"0:1:0\" RespawnMax=\"0:2:0\" Clustering=\"3\">"
    "<DailyCycle Type=\"Spawn\" StartTime=\"6:30\" StopTime=\"21:15:05\"/>"
    "<Situation Name=\"Opened\" Type=\"SpawnNext\"/><Trigger Name=\"Alarm\" Type=\"Unspawn\"/>"
    "<Creatures RandomCount=\"1\">"
    "<Guaranteed Name=\"Wolf\" Type=\"Creature\" Count=\"2\" Weight=\"0.5\">"
    "<Creature Guid=\"CCCCCCCC-0000-0000-0000-000000000001\" Species=\"Wolf\" Level=\"4,6\" Unlurk=\"Burrow\""
    " Flags=\"NoLoot StartLurked\" EventRewardEvent=\"Raid\" Chatter=\"Growl\">"
    "<BehaviorHateAdjust Type=\"Creature\" Intensity=\"High\"><Creature Creature=\"Someone\"/></BehaviorHateAdjust>"
    "<BehaviorHateAdjust Type=\"Gadget\" Intensity=\"Low\"><Gadget Gadget=\"Something\"/></BehaviorHateAdjust>"
    "<BehaviorHateAdjust Type=\"Player\" Intensity=\"Absolute\"/>"
    "<SpeciesComposite Variant=\"pale\"/></Creature></Guaranteed>"
    "<Random Name=\"Cub\" Type=\"Creature\"><Creature Species=\"Wolf\"/></Random></Creatures>"
    "<Items><Guaranteed Name=\"Pelt\" Type=\"Item\"><Item Item=\"Fang\" Flags=\"UseSpawnerTeam\""
    " Guid=\"DDDDDDDD-0000-0000-0000-000000000001\"/></Guaranteed></Items>"
    "</SpawnDef>"
    "<SpawnDef Name=\"Dump\"><Gadgets><Guaranteed Name=\"Box\" Type=\"Gadget\">"
    "<Gadget Guid=\"EEEEEEEE-0000-0000-0000-000000000001\" Gadget=\"Crate\"/></Guaranteed></Gadgets>"
    "<Location Type=\"Point\"><Point Point=\"0,0,0\"/></Location></SpawnDef>";

// Finds the two spawns that the tests read. "Camp" has creature and item lists and a named
// location; "Dump" has a gadget list and a location written in place.
class ContentCreatureSpawnTest : public CreatureTestPool {
protected:
    void SetUp() override {
        // The wolf text supplies the species together with its family and affinity, and the
        // targets supply "Here", "Fang", "Raid" and the rest. The spawns refer to names from both.
        Parse(u"Test.Spawn", std::string(s_creatureTestTargets) + s_creatureTestWolf + s_creatureTestSpawns);
        m_camp = Find<ISpawnDef>(CREATURE_TEST_SPAWN, u"Camp");
        m_dump = Find<ISpawnDef>(CREATURE_TEST_SPAWN, u"Dump");
        // A fatal failure in SetUp keeps Googletest from running the test body, so the tests can
        // use both pointers without checking them again.
        ASSERT_NE(m_camp, nullptr);
        ASSERT_NE(m_dump, nullptr);
    }

    // Borrowed from the pool in the base fixture and found anew for each test, as is the one
    // below.
    const ISpawnDef* m_camp = nullptr;
    const ISpawnDef* m_dump = nullptr;
};

TEST_F(ContentCreatureSpawnTest, ListsAreReadBySpawnType) {
    EXPECT_EQ(SPAWN_TYPES, 3u);
    // The lists have no named accessors on the interface, so the expected pointers are read from
    // the members of the concrete class.
    const auto* camp = static_cast<const CSpawnDef*>(m_camp);
    const auto* dump = static_cast<const CSpawnDef*>(m_dump);
    const struct {
        const ISpawnDef* spawn;
        uint32_t type;
        const void* expected;
    } cases[] = {
        {m_camp, SPAWN_TYPE_CREATURE, camp->m_Creatures}, {m_camp, SPAWN_TYPE_GADGET, nullptr},
        {m_camp, SPAWN_TYPE_ITEM, camp->m_Items},          {m_dump, SPAWN_TYPE_CREATURE, nullptr},
        {m_dump, SPAWN_TYPE_GADGET, dump->m_Gadgets},       {m_dump, SPAWN_TYPE_ITEM, nullptr},
    };
    for (const auto& c : cases) {
        // Compared as plain addresses, since the members are untyped and the accessor returns an
        // interface. This relies on the ISpawns part lying at the very start of a CSpawns.
        EXPECT_EQ(static_cast<const void*>(c.spawn->GetSpawns(c.type)), c.expected) << c.type;
        // Checks the expected column itself. If a list had failed to parse, its member would be
        // null and the comparison above would pass with null on both sides. "Camp" must have
        // everything but gadgets, and "Dump" nothing but gadgets.
        EXPECT_EQ(c.expected != nullptr, c.spawn == m_camp ? c.type != SPAWN_TYPE_GADGET : c.type == SPAWN_TYPE_GADGET);
    }
    // A spawn type past the three lists is the caller's fault: reported,
    // and no list.
    CAssertCatcher asserts;
    // 3 is the first value past the lists. GetSpawns reports it and returns null, so a null result
    // can mean an absent list as well as a wrong type.
    EXPECT_EQ(m_camp->GetSpawns(SPAWN_TYPES), nullptr);
    EXPECT_EQ(m_camp->GetSpawns(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"spawnType < SPAWN_TYPES", "spawnType < SPAWN_TYPES"}));
}

// Goes from the spawn's own fields through its daily cycle, situation and trigger, and then down
// to the creature and item entries in the lists.
TEST_F(ContentCreatureSpawnTest, SpawnsReadTheirFields) {
    EXPECT_EQ(m_camp->GetLocation(), Def(CREATURE_TEST_LOCATION, u"Here"));
    EXPECT_NE(m_dump->GetLocation(), nullptr);  // written in place
    EXPECT_EQ(m_camp->GetTeam(), Def(CREATURE_TEST_TEAM, u"Bandits"));
    // "OneAtATime StartSpawned" sets two bits, 0x40 | 0x08 = 0x48.
    EXPECT_EQ(m_camp->GetFlags(), 0x48u);
    EXPECT_EQ(m_camp->GetClustering(), 3);
    // "0:1:0" is one minute: 60 * 1000 = 60000 milliseconds. The maximum of two minutes is 120000.
    EXPECT_EQ(m_camp->GetRespawnMin().low, 60000u);
    EXPECT_EQ(m_camp->GetRespawnMax().low, 120000u);
    ASSERT_EQ(m_camp->GetDailyCycleCount(), 1u);
    const ISpawnDailyCycle* cycle = m_camp->GetDailyCycle(0);
    EXPECT_EQ(cycle->GetType(), 1u);
    const TimeOfDay start = cycle->GetStartTime();
    const TimeOfDay stop = cycle->GetStopTime();
    // "6:30" is written without seconds, and they read as 0; the stop time "21:15:05" has all
    // three parts. Comparing the parts as one list shows the whole time when one of them differs.
    EXPECT_EQ((std::vector<int>{start.hour, start.minute, start.second}), (std::vector<int>{6, 30, 0}));
    EXPECT_EQ((std::vector<int>{stop.hour, stop.minute, stop.second}), (std::vector<int>{21, 15, 5}));
    ASSERT_EQ(m_camp->GetSituationCount(), 1u);
    EXPECT_EQ(m_camp->GetSituation(0)->GetType(), 3u);
    EXPECT_EQ(m_camp->GetSituation(0)->GetName(), Def(CREATURE_TEST_SITUATION, u"Opened"));
    ASSERT_EQ(m_camp->GetTriggerCount(), 1u);
    EXPECT_EQ(m_camp->GetTrigger(0)->GetType(), 4u);
    EXPECT_EQ(m_camp->GetTrigger(0)->GetName(), Def(CREATURE_TEST_TRIGGER, u"Alarm"));

    const ISpawns* creatures = m_camp->GetSpawns(SPAWN_TYPE_CREATURE);
    // Two counts that are easy to confuse. GetRandomCount is the RandomCount attribute of the
    // list, while GetRandomEntryCount is the number of random entries written in it. Both happen
    // to be 1 here, and only the second is a bound for GetRandomEntry.
    EXPECT_EQ(creatures->GetRandomCount(), 1);
    ASSERT_EQ(creatures->GetGuaranteedCount(), 1u);
    ASSERT_EQ(creatures->GetRandomEntryCount(), 1u);
    const ISpawn* wolf = creatures->GetGuaranteed(0);
    EXPECT_EQ(wolf->GetCount(), 2);
    EXPECT_EQ(wolf->GetWeight(), 0.5f);
    const ISpawnCreature* creature = wolf->GetSpawnCreature();
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->GetSpecies(), Def(CREATURE_TEST_SPECIES, u"Wolf"));
    EXPECT_EQ(creature->GetLevel().v[0], 4);
    EXPECT_EQ(creature->GetLevel().v[1], 6);
    // "NoLoot StartLurked" sets two bits, 0x800 | 0x100 = 0x900.
    EXPECT_EQ(creature->GetFlags(), 0x900u);
    EXPECT_EQ(creature->GetUnlurk(), Def(CREATURE_TEST_LURK, u"Burrow"));
    // 70 is the type number under which the event definitions are found.
    EXPECT_EQ(creature->GetEventRewardEvent(), Def(70, u"Raid"));
    EXPECT_EQ(creature->GetChatter(), Def(CREATURE_TEST_CHATTER, u"Growl"));
    ASSERT_NE(creature->GetSpeciesComposite(), nullptr);
    EXPECT_EQ(creature->GetSpeciesComposite()->GetVariant(), Token64FromStr(u"pale"));
    // The item has no count check before it; it is reached through the first guaranteed entry of
    // the item list, the one named "Pelt".
    const ISpawnItem* item = m_camp->GetSpawns(SPAWN_TYPE_ITEM)->GetGuaranteed(0)->GetSpawnItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItem(), Def(CREATURE_TEST_ITEM, u"Fang"));
    EXPECT_EQ(item->GetFlags(), 1u);
    // An item keeps its GUID in binary form, so its first eight hexadecimal digits can be read as
    // a number. The creature and gadget entries give their GUID as text instead.
    EXPECT_EQ(item->GetGuid()->data1, 0xDDDDDDDDu);
}

// An entry holds one of three alternatives, chosen by its type. The two accessors that do not
// match return null, so a caller should branch on GetType or test the pointer before using it.
TEST_F(ContentCreatureSpawnTest, EntriesAnswerOnlyTheirAlternative) {
    // Takes a creature from the guaranteed and from the random list, since entries in both must
    // answer alike, and one gadget and one item entry.
    const struct {
        const ISpawn* spawn;
        uint32_t type;
    } cases[] = {
        {m_camp->GetSpawns(SPAWN_TYPE_CREATURE)->GetGuaranteed(0), SPAWN_TYPE_CREATURE},
        {m_camp->GetSpawns(SPAWN_TYPE_CREATURE)->GetRandomEntry(0), SPAWN_TYPE_CREATURE},
        {m_dump->GetSpawns(SPAWN_TYPE_GADGET)->GetGuaranteed(0), SPAWN_TYPE_GADGET},
        {m_camp->GetSpawns(SPAWN_TYPE_ITEM)->GetGuaranteed(0), SPAWN_TYPE_ITEM},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.spawn, nullptr);
        EXPECT_EQ(c.spawn->GetType(), c.type);
        EXPECT_EQ(c.spawn->GetSpawnCreature() != nullptr, c.type == SPAWN_TYPE_CREATURE);
        EXPECT_EQ(c.spawn->GetSpawnGadget() != nullptr, c.type == SPAWN_TYPE_GADGET);
        EXPECT_EQ(c.spawn->GetSpawnItem() != nullptr, c.type == SPAWN_TYPE_ITEM);
    }
    EXPECT_EQ(m_dump->GetSpawns(SPAWN_TYPE_GADGET)->GetGuaranteed(0)->GetSpawnGadget()->GetGadget(),
              Def(CREATURE_TEST_SPAWNED_GADGET, u"Crate"));
}

// An adjustment for a creature or a gadget has a record of its own, and one for a player has
// neither. The first two records exist but give an empty name.
TEST_F(ContentCreatureSpawnTest, HateAdjustmentsAnswerTheirAlternativeAndHoldNoName) {
    const ISpawnCreature* creature = m_camp->GetSpawns(SPAWN_TYPE_CREATURE)->GetGuaranteed(0)->GetSpawnCreature();
    ASSERT_EQ(creature->GetBehaviorHateAdjustCount(), 3u);
    // The array holds untyped pointers, so each element is cast to the record class before use.
    const void* const* adjusts = creature->GetBehaviorHateAdjustArray();
    const struct {
        uint32_t type, intensity;
        // The rows follow the document: Creature with High is 0 and 2, Gadget with Low is 1 and 0,
        // Player with Absolute is 2 and 3.
        bool character, gadget;
    } cases[] = {{0, 2, true, false}, {1, 0, false, true}, {2, 3, false, false}};
    for (uint32_t index = 0; index < 3; ++index) {
        const auto* adjust = static_cast<const CBehaviorHateAdjust*>(adjusts[index]);
        EXPECT_EQ(adjust->GetType(), cases[index].type);
        EXPECT_EQ(adjust->GetIntensity(), cases[index].intensity);
        EXPECT_EQ(adjust->GetBehaviorHateAdjustCharacter() != nullptr, cases[index].character) << index;
        EXPECT_EQ(adjust->GetBehaviorHateAdjustGadget() != nullptr, cases[index].gadget) << index;
    }
    // The placed character and gadget they name are not held: empty names.
    const ContentName someone = static_cast<const CBehaviorHateAdjust*>(adjusts[0])->GetBehaviorHateAdjustCharacter()
                                    ->GetCreature();
    const ContentName something =
        static_cast<const CBehaviorHateAdjust*>(adjusts[1])->GetBehaviorHateAdjustGadget()->GetGadget();
    // The document writes "Someone" and "Something", yet both accessors return a value-initialised
    // name. Its strings are null pointers and not empty texts, so code that prints or compares
    // such a name has to test for null first.
    for (const ContentName& name : {someone, something}) {
        EXPECT_EQ(name.m_full.m_str, nullptr);
        EXPECT_EQ(name.m_short.m_str, nullptr);
    }
}

// --- Composite names ----------------------------------------------------------

// Spawns and placed gadgets whose GUIDs other records name by
// "<namespace>.<spawn>:<entry>" and "<namespace>.<gadget>"; the GUIDs end in
// the digit.
std::string CreatureTestNamed(const std::string& digit) {
    // The digit must be exactly one character: it completes the last group of each GUID to twelve.
    // Giving each document its own digit makes the GUIDs differ between pools, so a resolved value
    // shows which pool it came from.
    return std::string(s_creatureTestWolf) +
           "<SpawnedGadgetDef Name=\"Crate\"><Gadget Type=\"Simple\"/></SpawnedGadgetDef>"
           // An inline location comes first in the document, the lists first in the parse.
           "<SpawnDef Name=\"Camp\"><Location Type=\"Point\"><Point Point=\"0,0,0\"/></Location><Creatures>"
           "<Guaranteed Name=\"Wolf\" Type=\"Creature\"><Creature Guid=\"CCCCCCCC-0000-0000-0000-00000000000" +
           digit +
           "\" Species=\"Wolf\"/></Guaranteed></Creatures>"
           "<Gadgets><Random Name=\"Box\" Type=\"Gadget\"><Gadget Guid=\"EEEEEEEE-0000-0000-0000-00000000000" +
           digit +
           "\" Gadget=\"Crate\"/></Random></Gadgets></SpawnDef>"
           "<PlacedGadgetDef Name=\"Door\" Guid=\"AAAAAAAA-0000-0000-0000-00000000000" + digit +
           "\"><Gadget Type=\"Gate\"/></PlacedGadgetDef>";
}

// A spawn whose situation names a creature, a gadget entry and a placed
// gadget through typed values.
std::string CreatureTestNaming(const std::string& name, const std::string& creature, const std::string& gadget,
                               const std::string& placed) {
    // The document that includes this text must also define "Here" and "Opened", which the targets
    // do. The three parameters are written in the order creature, entry, placed gadget, and
    // CreatureTestNamedValues returns them in that order. A creature is asked for as a Character,
    // while a gadget entry and a placed gadget both use the type Gadget.
    return "<SpawnDef Name=\"" + name + "\" Location=\"Here\"><Situation Name=\"Opened\" Type=\"Enable\">"
           "<Param Key=\"Creature\" Type=\"Character\" Value=\"" + creature + "\"/>"
           "<Param Key=\"Entry\" Type=\"Gadget\" Value=\"" + gadget + "\"/>"
           "<Param Key=\"Placed\" Type=\"Gadget\" Value=\"" + placed + "\"/></Situation></SpawnDef>";
}

// The three values a naming spawn's situation reads, as texts.
std::vector<std::u16string> CreatureTestNamedValues(const CPool& pool, const char16_t* ns, const char16_t* name) {
    // Looks the spawn up by name and reads each parameter of its only situation as a string. For a
    // name that resolved, that string is the GUID text and not the name that was written.
    const auto* spawn = CreatureTestFind<ISpawnDef>(pool, ns, CREATURE_TEST_SPAWN, name);
    std::vector<std::u16string> texts;
    // A spawn that is missing or has another number of situations gives an empty list. The
    // caller's comparison with three texts then fails plainly, without a null being dereferenced
    // here.
    if (!spawn || spawn->GetSituationCount() != 1)
        return texts;
    const ISpawnSituation* situation = spawn->GetSituation(0);
    for (uint32_t index = 0; index < situation->GetParamCount(); ++index)
        texts.push_back(FixtureWide(situation->GetParam(index)->GetString().m_str));
    return texts;
}

// Follows a name through the whole path: the spawn entry gets a composite name, that name maps to
// the entry's GUID, and a parameter written as the name ends up holding the GUID.
TEST(ContentCreatureNames, SpawnAndPlacedNamesResolveInTheSamePool) {
    CDocuments documents;
    // "Ask" is appended after the spawns and the gadget it names, all in one document and one
    // namespace. "Test.N1.Camp:Wolf" is made of the namespace, the spawn and, after the colon, the
    // entry.
    documents.Add(u"Test.N1", FixtureDoc("Test.N1", std::string(s_creatureTestTargets) + CreatureTestNamed("1") +
                                                        CreatureTestNaming("Ask", "Test.N1.Camp:Wolf",
                                                                           "Test.N1.Camp:Box", "Test.N1.Door")));
    CLogCatcher log;
    const std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});

    const auto* camp = CreatureTestFind<ISpawnDef>(*pool, u"Test.N1", CREATURE_TEST_SPAWN, u"Camp");
    ASSERT_NE(camp, nullptr);
    const ISpawn* wolf = camp->GetSpawns(SPAWN_TYPE_CREATURE)->GetGuaranteed(0);
    // The gadget entry is in a random list and the creature in a guaranteed one, so both kinds of
    // list are shown to build composite names.
    const ISpawn* box = camp->GetSpawns(SPAWN_TYPE_GADGET)->GetRandomEntry(0);
    // The entry's name is composed; the creature and gadget keep their GUID text.
    EXPECT_EQ(FixtureWide(wolf->GetName().m_str), u"Test.N1.Camp:Wolf");
    EXPECT_EQ(FixtureWide(box->GetName().m_str), u"Test.N1.Camp:Box");
    EXPECT_EQ(FixtureWide(wolf->GetSpawnCreature()->GetGuid().m_str), u"CCCCCCCC-0000-0000-0000-000000000001");
    EXPECT_EQ(FixtureWide(box->GetSpawnGadget()->GetGuid().m_str), u"EEEEEEEE-0000-0000-0000-000000000001");
    // What the composite-name table should hold. A placed gadget has no entry part, so its name
    // ends after the gadget's own name, without a colon.
    const struct {
        const char16_t* composite;
        const char16_t* guid;
    } composites[] = {
        {u"Test.N1.Camp:Wolf", u"CCCCCCCC-0000-0000-0000-000000000001"},
        {u"Test.N1.Camp:Box", u"EEEEEEEE-0000-0000-0000-000000000001"},
        {u"Test.N1.Door", u"AAAAAAAA-0000-0000-0000-000000000001"},
    };
    for (const auto& c : composites)
        EXPECT_EQ(FixtureWide(pool->FindComposite(CStrPtr::Make(c.composite)).m_str), c.guid);
    // The placed gadget's GUID is its definition's too.
    const auto* door = CreatureTestFind<IContentDef>(*pool, u"Test.N1", CREATURE_TEST_PLACED_GADGET, u"Door");
    ASSERT_NE(door, nullptr);
    // The same GUID attribute is kept twice, in binary on the definition and as text in the member
    // read below. The first eight digits of the text are this number.
    EXPECT_EQ(door->GetGuid()->data1, 0xAAAAAAAAu);
    EXPECT_EQ(FixtureWide(static_cast<const CPlacedGadgetDef*>(door)->m_Guid.m_str),
              u"AAAAAAAA-0000-0000-0000-000000000001");

    EXPECT_EQ(CreatureTestNamedValues(*pool, u"Test.N1", u"Ask"),
              (std::vector<std::u16string>{u"CCCCCCCC-0000-0000-0000-000000000001",
                                           u"EEEEEEEE-0000-0000-0000-000000000001",
                                           u"AAAAAAAA-0000-0000-0000-000000000001"}));
}

// A map pool is parsed on top of the common pool. Names are looked for in both, so a map's records
// can name spawns and gadgets of either, while nothing is added to the common pool.
TEST(ContentCreatureNames, AMapPoolResolvesNamesOfTheCommonPool) {
    CDocuments common;
    common.Add(u"Test.C1", FixtureDoc("Test.C1", std::string(s_creatureTestTargets) + CreatureTestNamed("1")));
    CLogCatcher log;
    // Built first because the map's parse takes a pointer to it. It is also declared first, so it
    // is destroyed after the map pool that was given that pointer.
    const std::unique_ptr<CPool> commonPool = FixtureParseSchema(common);
    CDocuments map;
    map.Add(u"Test.M2", FixtureDoc("Test.M2", std::string(s_creatureTestTargets) + CreatureTestNamed("2") +
                                                  CreatureTestNaming("Common", "Test.C1.Camp:Wolf", "Test.C1.Camp:Box",
                                                                     "Test.C1.Door") +
                                                  CreatureTestNaming("Own", "Test.M2.Camp:Wolf", "Test.M2.Camp:Box",
                                                                     "Test.M2.Door")));
    // Passes the common pool as the parent along with its uid counters. Without the parent the
    // names beginning with "Test.C1" would have nowhere to resolve.
    const std::unique_ptr<CPool> mapPool = FixtureParseSchema(map, commonPool.get(), commonPool->UidCounters());
    // One catcher spans both parses, so this covers the errors of either pool.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    // The GUIDs ending in 1 belong to the common document, so these names were resolved in the
    // parent pool.
    EXPECT_EQ(CreatureTestNamedValues(*mapPool, u"Test.M2", u"Common"),
              (std::vector<std::u16string>{u"CCCCCCCC-0000-0000-0000-000000000001",
                                           u"EEEEEEEE-0000-0000-0000-000000000001",
                                           u"AAAAAAAA-0000-0000-0000-000000000001"}));
    // The same spawn, entry and gadget names exist in both pools and differ by namespace alone.
    // The ending 2 shows that the map's own records were taken.
    EXPECT_EQ(CreatureTestNamedValues(*mapPool, u"Test.M2", u"Own"),
              (std::vector<std::u16string>{u"CCCCCCCC-0000-0000-0000-000000000002",
                                           u"EEEEEEEE-0000-0000-0000-000000000002",
                                           u"AAAAAAAA-0000-0000-0000-000000000002"}));
    // The map's names are its own: the common pool never sees them.
    EXPECT_EQ(commonPool->FindComposite(CStrPtr::Make(u"Test.M2.Camp:Wolf")).m_str, nullptr);
}

TEST(ContentCreatureNames, NamesWithTooFewEnclosingNamesMapNothing) {
    // An entry without a name leaves the spawn's name alone on the stack,
    // a placed gadget without a name leaves none: the GUIDs are kept but
    // map under no name, and a value that names them logs and reads null.
    CDocuments documents;
    // "Ask" tries the names that these records might have been given by mistake: a spawn name with
    // an empty entry after the colon, the spawn name alone, and a namespace with an empty gadget
    // name.
    documents.Add(u"Test.F", FixtureDoc("Test.F",
                                         std::string(s_creatureTestTargets) + s_creatureTestWolf +
                                             "<SpawnDef Name=\"Camp\" Location=\"Here\"><Creatures><Guaranteed"
                                             " Type=\"Creature\"><Creature Guid=\"CCCCCCCC-0000-0000-0000-000000000009\""
                                             " Species=\"Wolf\"/></Guaranteed></Creatures></SpawnDef>"
                                             "<PlacedGadgetDef Guid=\"AAAAAAAA-0000-0000-0000-000000000009\">"
                                             "<Gadget Type=\"Simple\"/></PlacedGadgetDef>" +
                                             CreatureTestNaming("Ask", "Test.F.Camp:", "Test.F.Camp", "Test.F.")));
    CLogCatcher log;
    const std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
    const auto* camp = CreatureTestFind<ISpawnDef>(*pool, u"Test.F", CREATURE_TEST_SPAWN, u"Camp");
    ASSERT_NE(camp, nullptr);
    const ISpawn* entry = camp->GetSpawns(SPAWN_TYPE_CREATURE)->GetGuaranteed(0);
    // The name of an unnamed entry is null. It is not a partial name such as "Test.F.Camp:", even
    // though the spawn around it does have a name.
    EXPECT_EQ(entry->GetName().m_str, nullptr);
    EXPECT_EQ(FixtureWide(entry->GetSpawnCreature()->GetGuid().m_str), u"CCCCCCCC-0000-0000-0000-000000000009");
    // The bare namespace is tried here as well, although no parameter uses it, since a gadget
    // without a name might have been entered under that.
    for (const char16_t* composite : {u"Test.F.Camp:", u"Test.F.Camp", u"Test.F.", u"Test.F"})
        EXPECT_EQ(pool->FindComposite(CStrPtr::Make(composite)).m_str, nullptr) << FixtureWide(composite).size();
    // "<null>" is the text FixtureWide gives for a null string. Three of them mean that the
    // parameters are still there and only their values are null: a name that does not resolve does
    // not fail the spawn that holds it, unlike a missing required field.
    EXPECT_EQ(CreatureTestNamedValues(*pool, u"Test.F", u"Ask"),
              (std::vector<std::u16string>{u"<null>", u"<null>", u"<null>"}));
    for (const char16_t* text : {u"Test.F.Camp:", u"Test.F.Camp", u"Test.F."}) {
        // Each of the three values has a line of its own, which quotes the name as written and the
        // namespace being parsed. The wording is matched here, so a change to that message has to
        // be made in this test too.
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                            u"Content: Failed parsing variant value '" + std::u16string(text) + u"' (active ns='Test.F')"))
            << FixtureWide(text).size();
    }
}

}  // namespace
