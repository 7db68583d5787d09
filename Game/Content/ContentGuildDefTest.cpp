// Guild, world-versus-world, competitive and mini-pet documents read through
// the content schema: each upgrade type chooses its own record and a boost
// its own, the records' fields, references and defaults, the fields a
// definition cannot do without, and a bank bag's coin limit, which is read
// within the signed 64-bit range and reported once per definition.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Content;
using namespace ContentFixture;

// Parses small hand-written documents into a pool, looks definitions up by content type and name,
// and compares what their getters return with the attributes as written. The fixture tests share
// one large document whose parts refer to one another by name, and it must parse without an error.
// The tests after the fixture build documents of their own through GuildTestParse, because they
// need definitions that fail or several pools alive together. This limit is written out in digits,
// so the expected value does not depend on the constant the bank bag uses.
constexpr uint64_t GUILD_TEST_COINS_MAX = 9223372036854775807ull;

// What the guild records refer to, with the fields their own records need.
const char* const s_guildTestTargets =
    "<SkillDef Name=\"Buff\" Type=\"Ability\" DataId=\"1\"/>"
    "<SkillDef Name=\"Orb\" Type=\"Ability\" DataId=\"2\"/>"
    "<ItemDef Name=\"Banner\" DataId=\"1\" Type=\"Key\" Rarity=\"Basic\"/>"
    "<AffinityDef Name=\"Affinity\" Type=\"Intrinsic\" DefaultAttitude=\"Friendly\"/>"
    "<FamilyDef Name=\"Family\" Affinity=\"Affinity\"/>"
    "<SpeciesDef Name=\"Species\" DataId=\"1\" Family=\"Family\" Habitat=\"None\" Sex=\"None\"/>"
    "<MarkerDef Name=\"Combat\"/><MarkerDef Name=\"Red\"/><MarkerDef Name=\"Green\"/><MarkerDef Name=\"Blue\"/>"
    "<MarkerDef Name=\"Neutral\"/>"
    "<TeamDef Name=\"Team\"/>"
    "<ProgressDef Name=\"Kills\" DataId=\"1\" DataType=\"Counter\" DisplayType=\"Combat\"/>"
    "<MailDef Name=\"Refund\" DataId=\"1\"/>"
    "<SpawnedGadgetDef Name=\"Pad\"/><PlacedGadgetDef Name=\"Wall\"/><PlacedGadgetDef Name=\"Gate\"/>"
    "<MapDef Name=\"Borderlands\" DataId=\"38\" Type=\"WvwRedHome\"/>";

// Permissions and one upgrade of each type.
const char* const s_guildTestUpgrades =
    "<GuildPermissionDef Name=\"Deposit\" DataId=\"5\" Permission=\"DepositStash\" SortKey=\"210\">"
    "<TextName Id=\"31\"/><TextDescription Id=\"32\"/></GuildPermissionDef>"
    "<GuildPermissionDef Name=\"Unnamed\" DataId=\"6\"/>"
    "<GuildUpgradeDef Name=\"Vault\" DataId=\"1\" UpgradeType=\"BankBag\" BuildTime=\"1:00:00\" Cost=\"250\""
    " Flags=\"DevOnly\" CategoryType=\"Economy\" UpgradeLevel=\"3\">"
    "<Prerequisite Name=\"Research\"/>"
    "<BankBag MaxCoins=\"1000000\" MaxItems=\"50\" DepositPermission=\"Deposit\"><TextName Id=\"40\"/></BankBag>"
    "</GuildUpgradeDef>"
    "<GuildUpgradeDef Name=\"Boost\" DataId=\"2\" UpgradeType=\"Boost\">"
    "<Boost BuffDuration=\"30:00\" SkillDef=\"Buff\" Type=\"Default\"/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name=\"Consumable\" DataId=\"3\" UpgradeType=\"Consumable\">"
    "<Consumable ItemDef=\"Banner\" MaxAvailable=\"2\" RechargeTime=\"12:00:00\"/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name=\"Queue\" DataId=\"4\" UpgradeType=\"Queue\"><Queue AdditionalSlots=\"1\"/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name=\"Outsource\" DataId=\"5\" UpgradeType=\"QueueOutsource\"/>"
    "<GuildUpgradeDef Name=\"Research\" DataId=\"6\" UpgradeType=\"ResearchLevel\">"
    "<ResearchLevel CategoryType=\"ArtOfWar\" UnlockLevel=\"4\"/></GuildUpgradeDef>"
    "<GuildUpgradeDef Name=\"Unlock\" DataId=\"7\" UpgradeType=\"Unlock\"/>"
    // The variant's record may also be read from the definition's own element.
    "<GuildUpgradeDef Name=\"Research Inline\" DataId=\"8\" UpgradeType=\"ResearchLevel\" UnlockLevel=\"9\"/>"
    "<GuildUpgradeDef Name=\"Influence\" DataId=\"9\" UpgradeType=\"Boost\">"
    "<Boost SkillDef=\"Buff\" Type=\"Influence\"><Influence Flags=\"DailyLogin PvpMatch\" AdjustmentPercentage=\"15\"/>"
    "</Boost></GuildUpgradeDef>"
    "<GuildUpgradeDef Name=\"Siege Boost\" DataId=\"10\" UpgradeType=\"Boost\">"
    "<Boost SkillDef=\"Buff\" Type=\"Wvw\"><Wvw WvwBonus=\"Supply\"/></Boost></GuildUpgradeDef>";

// Emblems, world versus world, competitive play and mini-pets.
const char* const s_guildTestWorld =
    "<EmblemImageListDef Name=\"Emblems\">"
    "<ImageList SequenceId=\"7\"><Image FileImage=\"1\"/><Image FileImage=\"2\"/></ImageList>"
    "<ImageList SequenceId=\"8\"/></EmblemImageListDef>"
    "<WvwObjectiveBonusDef Name=\"Supply\" DataId=\"3\"><Buffs Name=\"Banner\"/>"
    "<ObjectiveModifiers PersonnelUpgradeSpeedBonusPercent=\"12.5\" WorkerCapacityBonusPercent=\"20\"/>"
    "</WvwObjectiveBonusDef>"
    "<WvwObjectiveUpgradeLineDef Name=\"Walls\" DataId=\"4\" LineType=\"Structural\">"
    "<WvwObjectiveUpgradeInfo HoldSizeIncrease=\"5\" BuildTime=\"5:00\" CoinsCost=\"100\" KarmaCost=\"200\""
    " SupplyCost=\"300\" PrerequisiteLine=\"Guards\" PrerequisiteLevel=\"2\"/>"
    "<WvwObjectiveUpgradeInfo SupplyCost=\"50\"/></WvwObjectiveUpgradeLineDef>"
    "<WvwObjectiveUpgradeLineDef Name=\"Guards\" DataId=\"5\" LineType=\"Personnel\"/>"
    "<WvwObjectiveDef Name=\"Hills\" DataId=\"11\" Map=\"Borderlands\" Type=\"Keep\"/>"
    "<WvwObjectiveDef Name=\"Ruins\" DataId=\"12\" Map=\"Borderlands\"/>"
    "<WvwDef Name=\"Rules\" CampSupplyTime=\"2:30\" CapturedSupplyPercent=\"50\" CombatMarker=\"Combat\""
    " KeepSiegeRespawnTime=\"10:00\" LadenWorkerSupply=\"10\" OrbResetTime=\"1:00:00\""
    " WvwOutnumberedBonusBuff=\"Buff\" PlayerSupplyLimit=\"10\" ScorePulseTime=\"15:00\">"
    "<WvwBonus Buff=\"Buff\" Pacing=\"5:00\"/><WvwBonus Buff=\"Orb\" Pacing=\"10:00\"/>"
    "<WvwObjectiveTypeInfo BaseHoldSize=\"100\" MarkerRed=\"Red\" MarkerGreen=\"Green\" MarkerBlue=\"Blue\""
    " MarkerNeutral=\"Neutral\" ScoreValue=\"25\" ShipmentSize=\"20\" Type=\"Keep\">"
    "<UpgradeLine Name=\"Walls\"/><UpgradeLine Name=\"Guards\"/></WvwObjectiveTypeInfo>"
    "<WvwObjectiveTypeInfo MarkerRed=\"Red\" MarkerGreen=\"Green\" MarkerBlue=\"Blue\" MarkerNeutral=\"Neutral\"/>"
    "<WvwOutnumberedBonus Ratio=\"1.5\"/>"
    "<WvwPlayerOrbBonus Name=\"Orb\"/><WvwNpcOrbBonus Name=\"Buff\"/><WvwNpcOrbBonus Name=\"Orb\"/>"
    "</WvwDef>"
    "<WvwSerializationWrapperDef Name=\"Wrapper\" DataId=\"13\" SpawnedGadget=\"Pad\"/>"
    "<WvwSiegeNodeDef Name=\"Node\" DataId=\"14\" Flags=\"StartLocked\" PadSpawnedGadget=\"Pad\" Objective=\"Hills\">"
    "<Location Type=\"Point\"/><ParentGadgets Name=\"Wall\"/><ParentGadgets Name=\"Gate\"/></WvwSiegeNodeDef>"
    "<PvpDef Name=\"Pvp\" GloryWinBonusMultiplier=\"1.25\" PvpStatGloryBonus=\"3\" TournamentTicket=\"Banner\">"
    "<PvpRank Glory=\"0\" Rank=\"1\"><TextName Id=\"51\"/></PvpRank><PvpRank Glory=\"1000\" Rank=\"2\"/></PvpDef>"
    "<PvpDef Name=\"Tournament\" TournamentRefundMail=\"Refund\"/>"
    "<PvpStatDef Name=\"Kill\" Flags=\"3\" Progress=\"Kills\"/>"
    "<PvpScoreDef Name=\"Capture\" Flags=\"Notify\" ScoreAmount=\"5\"/>"
    "<PvpGameConfigDef Name=\"Conquest\" Flags=\"EndByScore EndByTimeLimit\" MinStartingPlayers=\"2\""
    " RespawnDelayBase=\"20\" RespawnDelayIncrement=\"2\" RespawnDelayInterval=\"60\" RespawnType=\"Wave\""
    " VictoryScore=\"500\">"
    "<PvpStatScore Flags=\"NoDetails\" PvpStat=\"Kill\" ScoreValue=\"5\"/>"
    "<PvpTeam Name=\"Team\" StartLocation=\"red\"/><PvpTeam Name=\"Team\" StartLocation=\"blue\"/>"
    "</PvpGameConfigDef>"
    "<PvpGameConfigDef Name=\"Practice\"/>"
    "<MinipetBattleOrderDef Name=\"Charge\" DataId=\"1\" DurationRounds=\"2\" Flags=\"ExecuteInFight\""
    " Keywords=\"Beast\" Skill=\"Buff\" TargetType=\"EnemyMini\"/>"
    "<MinipetBattleOrderDef Name=\"Rest\" DataId=\"2\" Skill=\"Buff\"/>"
    "<ItemDef Name=\"Whelp Item\" DataId=\"2\" Type=\"Minipet\" Rarity=\"Rare\"><Minipet Minipet=\"Whelp\"/></ItemDef>"
    "<MinipetDef Name=\"Whelp\" DataId=\"1\" Keywords=\"Drake\" Species=\"Species\" Item=\"Whelp Item\" Order=\"Charge\"/>"
    "<MinipetDef Name=\"Stray\" DataId=\"2\" Species=\"Species\" Item=\"Whelp Item\"/>";

// Google Test makes a new fixture object for each test, so the document is parsed afresh every
// time and the tests share no pool. The record of reported bank bags, however, is static and lasts
// for the whole process. The fixture's one bank bag stays far below the limit and so leaves no
// mark there.
class ContentGuildDefTest : public testing::Test {
protected:
    void SetUp() override {
        CDocuments documents;
        // The file numbers in the document are indices into this list. Entry 0 is empty, so
        // FileImage 1 is the crest and FileImage 2 the wing; reordering the list breaks the emblem
        // test.
        documents.fileRefs = {u"", u"emblem/crest.png", u"emblem/wing.png"};
        // The three texts are joined into one document, so a reference may point backwards or
        // forwards across them. The boost "Siege Boost", for example, names the bonus "Supply",
        // which stands in the later world part.
        documents.Add(u"Test.Guild",
                      FixtureDoc("Test.Guild", std::string(s_guildTestTargets) + s_guildTestUpgrades + s_guildTestWorld));
        // The catcher has to exist before the parse, since it is there to collect what the parse
        // logs.
        CLogCatcher log;
        m_pool = FixtureParseSchema(documents);
        // An empty list is expected, so one unreadable attribute anywhere in the document shows up
        // in every fixture test, even in those that never look at that definition. The check does
        // not stop the test.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }

    // The caller must pair T with the right content type: the static_cast checks nothing, and a
    // wrong number would treat one definition as another. References are tested by comparing their
    // pointer with the result of this lookup, which works because a resolved reference points at
    // the pool's own object.
    template <class T>
    const T* Def(uint32_t type, const char16_t* shortName) const {
        return static_cast<const T*>(m_pool->FindTyped(type, CStrPtr::Make(u"Test.Guild"), CStrPtr::Make(shortName)));
    }

    // 13 is the content type of guild upgrades. The concrete class is returned, which converts to
    // the interface where a test wants only that.
    const CGuildUpgradeDef* Upgrade(const char16_t* shortName) const { return Def<CGuildUpgradeDef>(13, shortName); }

    // Owns the parsed definitions. Pointers taken from Def and from the getters must not be used
    // after the fixture is gone.
    std::unique_ptr<CPool> m_pool;
};

// Each UTF-16 unit is cut down to one char, which keeps the text intact for ASCII names only. That
// is enough for the trace messages it serves. The temporary u16string merely measures the length.
std::string GuildTestNarrow(const char16_t* text) {
    return std::string(text, text + std::u16string(text).size());
}

// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. The
// shift binds tighter than the bitwise or: high 1 and low 5 give 4294967296 + 5 = 4294967301.
uint64_t GuildTestMs(Time64 time) {
    return uint64_t(time.high) << 32 | time.low;
}

using GuildTestAccessor = std::function<const void*(const IGuildUpgradeDef&)>;

// The upgrade's record accessors, in the interface's order, with the
// upgrade type each answers for.
const struct {
    // The one upgrade type for which get may return a record.
    uint32_t type;
    // Returns const void* so that five accessors with five different result types fit one table.
    // The pointer is good only for a comparison with null.
    GuildTestAccessor get;
} s_guildTestAccessors[] = {
    {GUILD_UPGRADE_TYPE_BANK_BAG, [](const IGuildUpgradeDef& d) -> const void* { return d.GetGuildUpgradeBankBag(); }},
    {GUILD_UPGRADE_TYPE_BOOST, [](const IGuildUpgradeDef& d) -> const void* { return d.GetGuildUpgradeBoost(); }},
    {GUILD_UPGRADE_TYPE_CONSUMABLE, [](const IGuildUpgradeDef& d) -> const void* { return d.GetGuildUpgradeConsumable(); }},
    {GUILD_UPGRADE_TYPE_QUEUE, [](const IGuildUpgradeDef& d) -> const void* { return d.GetGuildUpgradeQueue(); }},
    {GUILD_UPGRADE_TYPE_RESEARCH_LEVEL,
     [](const IGuildUpgradeDef& d) -> const void* { return d.GetGuildUpgradeResearchLevel(); }},
};

// Runs eight upgrades against five accessors, forty checks in all. The cases cover all seven
// upgrade types; research levels appear twice, once with a child element and once written inline.
TEST_F(ContentGuildDefTest, EachUpgradeTypeAnswersOnlyItsOwnRecord) {
    const struct {
        const char16_t* name;
        uint32_t type;
    } cases[] = {
        {u"Vault", GUILD_UPGRADE_TYPE_BANK_BAG},
        {u"Boost", GUILD_UPGRADE_TYPE_BOOST},
        {u"Consumable", GUILD_UPGRADE_TYPE_CONSUMABLE},
        {u"Queue", GUILD_UPGRADE_TYPE_QUEUE},
        {u"Outsource", GUILD_UPGRADE_TYPE_QUEUE_OUTSOURCE},  // no record
        {u"Research", GUILD_UPGRADE_TYPE_RESEARCH_LEVEL},
        {u"Research Inline", GUILD_UPGRADE_TYPE_RESEARCH_LEVEL},
        {u"Unlock", GUILD_UPGRADE_TYPE_UNLOCK},  // no record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GuildTestNarrow(c.name));
        const IGuildUpgradeDef* upgrade = Upgrade(c.name);
        // Stops the test here, because the following lines dereference the pointer.
        ASSERT_NE(upgrade, nullptr);
        EXPECT_EQ(upgrade->GetUpgradeType(), c.type);
        // Both sides are truth values, so the check works in both directions: the matching
        // accessor must give a record and the other four must give null. For "Outsource" and
        // "Unlock" no accessor matches, so all five must be null.
        for (const auto& accessor : s_guildTestAccessors)
            EXPECT_EQ(accessor.get(*upgrade) != nullptr, accessor.type == c.type) << "accessor of type " << accessor.type;
    }
    // Ties the case table to the number of upgrade types. When a type is added this fails, as a
    // reminder to add a case for it above.
    EXPECT_EQ(GUILD_UPGRADE_TYPES, 7u);
    // The value comes from the UnlockLevel attribute on the GuildUpgradeDef element itself, which
    // has no ResearchLevel child.
    EXPECT_EQ(Upgrade(u"Research Inline")->GetGuildUpgradeResearchLevel()->GetUnlockLevel(), 9);
}

// A boost is a second choice nested in the first: the upgrade type selects the boost record, then
// the boost's own Type selects an influence record, a world-versus-world record or none. All three
// outcomes are tried, and the record not chosen must be null.
TEST_F(ContentGuildDefTest, BoostsChooseTheirRecordByType) {
    const IGuildUpgradeBoost* plain = Upgrade(u"Boost")->GetGuildUpgradeBoost();
    EXPECT_EQ(plain->GetType(), 0u);
    EXPECT_EQ(plain->GetGuildUpgradeBoostInfluence(), nullptr);
    EXPECT_EQ(plain->GetGuildUpgradeBoostWvw(), nullptr);
    // A time of two parts is minutes and seconds, so "30:00" is 30 * 60000 = 1800000 ms. A time of
    // three parts starts with hours, as in "1:00:00", which gives 3600000 ms.
    EXPECT_EQ(GuildTestMs(plain->GetBuffDuration()), 30u * 60000u);
    EXPECT_EQ(plain->GetSkillDef(), Def<ISkillDef>(30, u"Buff"));
    // The boost writes no conditions, yet the getter must still return an object, one with a count
    // of zero. Callers need not test for null before counting.
    ASSERT_NE(plain->GetConditions(), nullptr);
    EXPECT_EQ(plain->GetConditions()->GetConditionCount(), 0u);

    const IGuildUpgradeBoost* influence = Upgrade(u"Influence")->GetGuildUpgradeBoost();
    EXPECT_EQ(influence->GetType(), 1u);
    EXPECT_EQ(influence->GetGuildUpgradeBoostWvw(), nullptr);
    ASSERT_NE(influence->GetGuildUpgradeBoostInfluence(), nullptr);
    // Two flag words separated by a space are combined into one mask, here bits 0 and 4: 0x01 |
    // 0x10 = 0x11.
    EXPECT_EQ(influence->GetGuildUpgradeBoostInfluence()->GetFlags(), 0x11u);
    EXPECT_EQ(influence->GetGuildUpgradeBoostInfluence()->GetAdjustmentPercentage(), 15);

    const IGuildUpgradeBoost* siege = Upgrade(u"Siege Boost")->GetGuildUpgradeBoost();
    EXPECT_EQ(siege->GetType(), 2u);
    EXPECT_EQ(siege->GetGuildUpgradeBoostInfluence(), nullptr);
    ASSERT_NE(siege->GetGuildUpgradeBoostWvw(), nullptr);
    EXPECT_EQ(siege->GetGuildUpgradeBoostWvw()->GetWvwBonus(), Def<IWvwObjectiveBonusDef>(41, u"Supply"));
}

TEST_F(ContentGuildDefTest, UpgradeAndPermissionFieldsAreRead) {
    const auto* deposit = Def<IGuildPermissionDef>(12, u"Deposit");
    EXPECT_EQ(deposit->GetDataId(), 5u);
    // The data id above is 5 as well, but by chance: that one is the DataId attribute, while this
    // is the number of the word "DepositStash".
    EXPECT_EQ(deposit->GetPermission(), 5u);
    // Text fields are written as child elements, and the getter returns the number in their Id
    // attribute.
    EXPECT_EQ(deposit->GetTextName(), 31u);
    EXPECT_EQ(deposit->GetTextDescription(), 32u);
    EXPECT_EQ(deposit->GetSortKey(), 210);

    const IGuildUpgradeDef* vault = Upgrade(u"Vault");
    EXPECT_EQ(GuildTestMs(vault->GetBuildTime()), 3600000u);
    EXPECT_EQ(vault->GetFlags(), 1u);
    EXPECT_EQ(vault->GetCost(), 250);
    EXPECT_EQ(vault->GetCategoryType(), 2u);
    EXPECT_EQ(vault->GetUpgradeLevel(), 3);
    ASSERT_EQ(vault->GetPrerequisiteCount(), 1u);
    // "Vault" stands before "Research" in the document, so this also shows that a reference to a
    // later definition is resolved.
    EXPECT_EQ(vault->GetPrerequisite(0), Upgrade(u"Research"));
    const IGuildUpgradeBankBag* bag = vault->GetGuildUpgradeBankBag();
    // 1000000 is below the limit, so it is returned unchanged and nothing is reported.
    EXPECT_EQ(bag->GetMaxCoins(), 1000000u);
    EXPECT_EQ(bag->GetMaxItems(), 50);
    EXPECT_EQ(bag->GetDepositPermission(), deposit);
    EXPECT_EQ(bag->GetWithdrawPermission(), nullptr);  // anyone may withdraw
    EXPECT_EQ(bag->GetTextName(), 40u);

    const IGuildUpgradeConsumable* consumable = Upgrade(u"Consumable")->GetGuildUpgradeConsumable();
    EXPECT_EQ(consumable->GetItemDef(), Def<IItemDef>(16, u"Banner"));
    EXPECT_EQ(consumable->GetMaxAvailable(), 2);
    // 12 * 3600000 = 43200000 ms, which still fits the 32-bit unsigned product on the right.
    EXPECT_EQ(GuildTestMs(consumable->GetRechargeTime()), 12u * 3600000u);
    EXPECT_NE(consumable->GetConditions(), nullptr);
    EXPECT_EQ(Upgrade(u"Queue")->GetGuildUpgradeQueue()->GetAdditionalSlots(), 1);
    const IGuildUpgradeResearchLevel* research = Upgrade(u"Research")->GetGuildUpgradeResearchLevel();
    EXPECT_EQ(research->GetCategoryType(), 1u);
    EXPECT_EQ(research->GetUnlockLevel(), 4);
}

TEST_F(ContentGuildDefTest, EmblemListsReadTheirImagesByIndex) {
    const auto* emblems = Def<IEmblemImageListDef>(9, u"Emblems");
    ASSERT_NE(emblems, nullptr);
    ASSERT_EQ(emblems->GetEmblemImageCount(), 2u);
    // Image lists keep document order, so index 0 is the list with SequenceId 7. The second list
    // has no Image children and must be present with a count of zero instead of being left out.
    const IEmblemImage* first = emblems->GetEmblemImage(0);
    EXPECT_EQ(first->GetSequenceId(), 7);
    ASSERT_EQ(first->GetImageCount(), 2u);
    EXPECT_EQ(FixtureWide(first->GetImage(0)->m_FileImage.m_str), u"emblem/crest.png");
    EXPECT_EQ(FixtureWide(first->GetImage(1)->m_FileImage.m_str), u"emblem/wing.png");
    EXPECT_EQ(emblems->GetEmblemImage(1)->GetImageCount(), 0u);

    // An index past the list is the caller's fault: asserted, and null.
    CAssertCatcher asserts;
    // Both lists hold two entries, so 2 is the smallest index out of range. The catcher above
    // collects the assertion texts, which lets the test go on and check the null result too.
    EXPECT_EQ(emblems->GetEmblemImage(2), nullptr);
    EXPECT_EQ(first->GetImage(2), nullptr);
    // The whole list is compared, so the two bad calls must assert once each and the valid reads
    // in between must add nothing.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"index < m_count", "index < m_count"}));
}

TEST_F(ContentGuildDefTest, WorldVersusWorldRecordsAreRead) {
    const auto* rules = Def<IWvwDef>(39, u"Rules");
    ASSERT_NE(rules, nullptr);
    // "2:30" is 2 * 60000 + 30 * 1000 = 150000 ms.
    EXPECT_EQ(GuildTestMs(rules->GetCampSupplyTime()), 150000u);
    EXPECT_EQ(rules->GetCapturedSupplyPercent(), 50);
    EXPECT_EQ(rules->GetCombatMarker(), Def<IMarkerDef>(88, u"Combat"));
    EXPECT_EQ(GuildTestMs(rules->GetKeepSiegeRespawnTime()), 600000u);
    EXPECT_EQ(GuildTestMs(rules->GetOrbResetTime()), 3600000u);
    EXPECT_EQ(GuildTestMs(rules->GetScorePulseTime()), 900000u);
    EXPECT_EQ(rules->GetWvwOutnumberedBonusBuff(), Def<ISkillDef>(30, u"Buff"));
    ASSERT_EQ(rules->GetWvwBonusCount(), 2u);
    // The second entry is the one checked, since it shows both that the list has more than one
    // usable element and that document order is kept.
    EXPECT_EQ(rules->GetWvwBonus(1)->GetBuff(), Def<ISkillDef>(30, u"Orb"));
    EXPECT_EQ(GuildTestMs(rules->GetWvwBonus(1)->GetPacing()), 600000u);
    ASSERT_EQ(rules->GetWvwOutnumberedBonusCount(), 1u);
    // Exact comparison of floats is fine here: 1.5, like the 12.5 and 1.25 used elsewhere, has an
    // exact binary form.
    EXPECT_EQ(rules->GetWvwOutnumberedBonus(0)->GetRatio(), 1.5f);
    ASSERT_EQ(rules->GetWvwPlayerOrbBonusCount(), 1u);
    ASSERT_EQ(rules->GetWvwNpcOrbBonusCount(), 2u);
    // Unlike a WvwBonus, which is a record holding a reference, an orb bonus is the reference
    // itself, so the getter returns the skill directly.
    EXPECT_EQ(rules->GetWvwNpcOrbBonus(1), Def<ISkillDef>(30, u"Orb"));

    ASSERT_EQ(rules->GetWvwObjectiveTypeInfoCount(), 2u);
    const IWvwObjectiveTypeInfo* keep = rules->GetWvwObjectiveTypeInfo(0);
    // The cast gives both sides of the comparison the same unsigned type as the getter's result.
    EXPECT_EQ(keep->GetType(), uint32_t(WVW_OBJECTIVE_TYPE_KEEP));
    EXPECT_EQ(keep->GetBaseHoldSize(), 100);
    EXPECT_EQ(keep->GetMarkerGreen(), Def<IMarkerDef>(88, u"Green"));
    EXPECT_EQ(keep->GetScoreValue(), 25);
    ASSERT_EQ(keep->GetUpgradeLineCount(), 2u);
    EXPECT_EQ(keep->GetUpgradeLine(1), Def<IWvwObjectiveUpgradeLineDef>(42, u"Guards"));

    const auto* walls = Def<IWvwObjectiveUpgradeLineDef>(42, u"Walls");
    EXPECT_EQ(walls->GetLineType(), 1u);
    ASSERT_EQ(walls->GetWvwObjectiveUpgradeInfoCount(), 2u);
    const IWvwObjectiveUpgradeInfo* upgrade = walls->GetWvwObjectiveUpgradeInfo(0);
    EXPECT_EQ(upgrade->GetKarmaCost(), 200);
    EXPECT_EQ(upgrade->GetPrerequisiteLine(), Def<IWvwObjectiveUpgradeLineDef>(42, u"Guards"));
    EXPECT_EQ(upgrade->GetPrerequisiteLevel(), 2);
    // The second upgrade step gives a supply cost alone. Its prerequisite line is optional and
    // reads as null, with no error logged.
    EXPECT_EQ(walls->GetWvwObjectiveUpgradeInfo(1)->GetPrerequisiteLine(), nullptr);

    const auto* supply = Def<IWvwObjectiveBonusDef>(41, u"Supply");
    EXPECT_EQ(supply->GetObjectiveModifiers()->GetPersonnelUpgradeSpeedBonusPercent(), 12.5f);
    ASSERT_EQ(supply->GetBuffsCount(), 1u);
    EXPECT_EQ(supply->GetBuffs(0), Def<IItemDef>(16, u"Banner"));

    const auto* hills = Def<IWvwObjectiveDef>(40, u"Hills");
    EXPECT_EQ(hills->GetMap(), Def<IMapDef>(20, u"Borderlands"));
    EXPECT_EQ(hills->GetType(), uint32_t(WVW_OBJECTIVE_TYPE_KEEP));
    EXPECT_EQ(Def<IWvwSerializationWrapperDef>(43, u"Wrapper")->GetSpawnedGadget(), Def<ISpawnedGadgetDef>(76, u"Pad"));

    // The siege node's location is written inline.
    const auto* node = Def<IWvwSiegeNodeDef>(44, u"Node");
    EXPECT_EQ(node->GetFlags(), 1u);
    EXPECT_EQ(node->GetObjective(), hills);
    // Only the presence of the location is checked. The field is required: a siege node without it
    // fails to parse, as a later test shows.
    EXPECT_NE(node->GetLocation(), nullptr);
    ASSERT_EQ(node->GetParentGadgetsCount(), 2u);
    EXPECT_EQ(node->GetParentGadgets(1), Def<IPlacedGadgetDef>(75, u"Gate"));
}

TEST_F(ContentGuildDefTest, CompetitiveAndMinipetRecordsAreRead) {
    const auto* pvp = Def<IPvpDef>(92, u"Pvp");
    EXPECT_EQ(pvp->GetGloryWinBonusMultiplier(), 1.25f);
    EXPECT_EQ(pvp->GetPvpStatGloryBonus(), 3);
    EXPECT_EQ(pvp->GetTournamentTicket(), Def<IItemDef>(16, u"Banner"));
    ASSERT_EQ(pvp->GetPvpRankCount(), 2u);
    EXPECT_EQ(pvp->GetPvpRank(0)->GetTextName(), 51u);
    EXPECT_EQ(pvp->GetPvpRank(1)->GetGlory(), 1000);
    EXPECT_EQ(Def<IPvpDef>(92, u"Tournament")->GetTournamentRefundMail(), Def<IMailDef>(19, u"Refund"));

    const auto* conquest = Def<IPvpGameConfigDef>(93, u"Conquest");
    // EndByScore and EndByTimeLimit together set bits 2 and 3: 4 | 8 = 0xC.
    EXPECT_EQ(conquest->GetFlags(), 0xCu);
    EXPECT_EQ(conquest->GetMinStartingPlayers(), 2);
    EXPECT_EQ(GuildTestMs(conquest->GetRespawnDelayInterval()), 60000u);
    EXPECT_EQ(conquest->GetRespawnType(), 1u);
    EXPECT_EQ(conquest->GetVictoryScore(), 500);
    ASSERT_EQ(conquest->GetPvpStatScoreCount(), 1u);
    const IPvpGameConfigStatScore* score = conquest->GetPvpStatScore(0);
    EXPECT_EQ(score->GetFlags(), 2u);
    EXPECT_EQ(score->GetScoreValue(), 5);
    const auto* kill = Def<IPvpStatDef>(95, u"Kill");
    EXPECT_EQ(score->GetPvpStat(), kill);
    // The flags of this definition are a plain signed number, "3" in the document, and not a list
    // of words as in the score definitions.
    EXPECT_EQ(kill->GetFlags(), 3);
    EXPECT_EQ(kill->GetProgress(), Def<IProgressDef>(26, u"Kills"));
    ASSERT_EQ(conquest->GetPvpTeamCount(), 2u);
    EXPECT_EQ(conquest->GetPvpTeam(1)->GetName(), Def<ITeamDef>(111, u"Team"));
    // The attribute is stored as a 32-bit token and not as text, so the expected value is made
    // from the word by the token function. Both entries name the same team, and the start location
    // tells them apart.
    EXPECT_EQ(conquest->GetPvpTeam(1)->GetStartLocation(), Token32FromStr(u"blue"));
    EXPECT_EQ(Def<IPvpScoreDef>(94, u"Capture")->GetFlags(), 1u);
    EXPECT_EQ(Def<IPvpScoreDef>(94, u"Capture")->GetScoreAmount(), 5);

    const auto* whelp = Def<IMinipetDef>(22, u"Whelp");
    EXPECT_EQ(whelp->GetDataId(), 1u);
    EXPECT_EQ(whelp->GetKeywords(), 4u);  // the keyword words carry numbers
    EXPECT_EQ(whelp->GetSpecies(), Def<ISpeciesDef>(32, u"Species"));
    // The item and the mini-pet name each other, so whichever comes first in the document, one of
    // the two references points forward.
    EXPECT_EQ(whelp->GetItem(), Def<IItemDef>(16, u"Whelp Item"));
    const auto* charge = Def<IMinipetBattleOrderDef>(23, u"Charge");
    EXPECT_EQ(whelp->GetOrder(), charge);
    EXPECT_EQ(charge->GetDurationRounds(), 2);
    EXPECT_EQ(charge->GetFlags(), 1u);
    EXPECT_EQ(charge->GetKeywords(), 2u);
    EXPECT_EQ(charge->GetSkill(), Def<ISkillDef>(30, u"Buff"));
    EXPECT_EQ(charge->GetTargetType(), 2u);
}

// Absent enum fields do not all fall back to 0: a permission becomes 19, a category 4 and an
// objective type 5. Absent references are null, and absent lists have a count of zero.
TEST_F(ContentGuildDefTest, AbsentFieldsTakeTheirDefaults) {
    const auto* unnamed = Def<IGuildPermissionDef>(12, u"Unnamed");
    EXPECT_EQ(unnamed->GetPermission(), 19u);
    EXPECT_EQ(unnamed->GetSortKey(), 0);
    const IGuildUpgradeDef* queue = Upgrade(u"Queue");
    EXPECT_EQ(queue->GetCategoryType(), 4u);
    EXPECT_EQ(queue->GetFlags(), 0u);
    EXPECT_EQ(queue->GetPrerequisiteCount(), 0u);
    EXPECT_EQ(GuildTestMs(queue->GetBuildTime()), 0u);
    // This element gives no CategoryType at all, so the inline record takes its own default even
    // though it shares the element with the upgrade.
    EXPECT_EQ(Upgrade(u"Research Inline")->GetGuildUpgradeResearchLevel()->GetCategoryType(), 4u);
    EXPECT_EQ(Def<IWvwObjectiveDef>(40, u"Ruins")->GetType(), 5u);
    const IWvwObjectiveTypeInfo* unknown = Def<IWvwDef>(39, u"Rules")->GetWvwObjectiveTypeInfo(1);
    EXPECT_EQ(unknown->GetType(), 5u);
    EXPECT_EQ(unknown->GetUpgradeLineCount(), 0u);
    const auto* practice = Def<IPvpGameConfigDef>(93, u"Practice");
    EXPECT_EQ(practice->GetRespawnType(), 0u);
    EXPECT_EQ(practice->GetPvpStatScoreCount(), 0u);
    EXPECT_EQ(practice->GetPvpTeamCount(), 0u);
    // The two PvP definitions leave out opposite fields, so each optional reference is seen once
    // set and once null.
    EXPECT_EQ(Def<IPvpDef>(92, u"Tournament")->GetTournamentTicket(), nullptr);
    EXPECT_EQ(Def<IPvpDef>(92, u"Pvp")->GetTournamentRefundMail(), nullptr);
    EXPECT_EQ(Def<IMinipetDef>(22, u"Stray")->GetOrder(), nullptr);
    EXPECT_EQ(Def<IMinipetDef>(22, u"Stray")->GetKeywords(), 0u);
    EXPECT_EQ(Def<IMinipetBattleOrderDef>(23, u"Rest")->GetTargetType(), 0u);
    EXPECT_EQ(Def<IWvwObjectiveUpgradeLineDef>(42, u"Guards")->GetWvwObjectiveUpgradeInfoCount(), 0u);
}

// One definition per document, parsed alone.
std::unique_ptr<CPool> GuildTestParse(const std::string& body) {
    // The target definitions are put in front of the body so that its references can resolve.
    // Errors are neither caught nor checked here: a caller who wants them must create its log
    // catcher before the call.
    CDocuments documents;
    documents.Add(u"Test.Lone", FixtureDoc("Test.Lone", std::string(s_guildTestTargets) + body));
    return FixtureParseSchema(documents);
}

// A definition that fails must be missing from the pool and must name the field at fault in the
// log. The permission case differs from the others: its field is given, but with a word that is
// not accepted. Leaving the field out is allowed and gives the default.
TEST(ContentGuildRecords, DefinitionsWithoutTheirRequiredFieldsFail) {
    const struct {
        uint32_t type;
        const char* body;
        const char16_t* error;
    } cases[] = {
        // A variant's tag is required, even though the field has a default.
        {13, "<GuildUpgradeDef Name=\"X\" DataId=\"1\"/>",
         u"Content: Failure parsing GuildUpgradeDef: 'Test.Lone.X' field: Variant"},
        {42, "<WvwObjectiveUpgradeLineDef Name=\"X\" DataId=\"1\"/>",
         u"Content: Failure parsing WvwObjectiveUpgradeLineDef: 'Test.Lone.X' field: LineType"},
        {12, "<GuildPermissionDef Name=\"X\" DataId=\"1\" Permission=\"Recruit\"/>",
         u"Content: Failure parsing GuildPermissionDef: 'Test.Lone.X' field: Permission"},
        {22, "<MinipetDef Name=\"X\" DataId=\"1\"/>",
         u"Content: Failure parsing MinipetDef: 'Test.Lone.X' field: Species"},
        {40, "<WvwObjectiveDef Name=\"X\" DataId=\"1\"/>",
         u"Content: Failure parsing WvwObjectiveDef: 'Test.Lone.X' field: Map"},
        {44, "<WvwSiegeNodeDef Name=\"X\" DataId=\"1\" PadSpawnedGadget=\"Pad\"/>",
         u"Content: Failure parsing WvwSiegeNodeDef: 'Test.Lone.X' field: Location"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A new catcher and a new pool for each case let all of them use the name "X" without one
        // case's errors counting for another.
        CLogCatcher log;
        std::unique_ptr<CPool> pool = GuildTestParse(c.body);
        EXPECT_EQ(pool->FindTyped(c.type, CStrPtr::Make(u"Test.Lone"), CStrPtr::Make(u"X")), nullptr);
        // The message is looked for among the errors logged, which are printed in full when it is
        // missing.
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.error)) << ::testing::PrintToString(log.Texts(LOG_SEVERITY_ERROR));
    }
}

// A bank bag's coin limit past the signed 64-bit range comes from content:
// it is read as the largest signed value and reported once for its
// definition, without an assertion.
TEST(ContentGuildRecords, BankBagCoinsPastTheSignedRangeAreReportedOnceAndReadAsTheMaximum) {
    const struct {
        const char* name;
        const char* coins;
        // What GetMaxCoins must return, after the limit has been applied.
        uint64_t read;
        // Turns on between "Largest" and "Above", which differ by one coin: the limit itself is
        // still accepted in silence.
        bool reported;
    } cases[] = {
        {"Empty", "0", 0, false},
        {"Largest", "9223372036854775807", GUILD_TEST_COINS_MAX, false},
        {"Above", "9223372036854775808", GUILD_TEST_COINS_MAX, true},
        {"Unsigned", "18446744073709551615", GUILD_TEST_COINS_MAX, true},
        {"Hexadecimal", "0xFFFFFFFFFFFFFFFF", GUILD_TEST_COINS_MAX, true},
        {"Beyond", "99999999999999999999", GUILD_TEST_COINS_MAX, true},  // saturates as it is read
    };
    std::string body;
    // All six upgrades go into one document. They share a data id, which does no harm because they
    // are looked up by name.
    for (const auto& c : cases) {
        body += std::string("<GuildUpgradeDef Name=\"") + c.name + "\" DataId=\"1\" UpgradeType=\"BankBag\">"
                "<BankBag MaxCoins=\"" + c.coins + "\"/></GuildUpgradeDef>";
    }
    CLogCatcher parseLog;
    std::unique_ptr<CPool> pool = GuildTestParse(body);
    // The parse must stay silent even for the values that are too large, since the report belongs
    // to the accessor that reads the bag.
    ASSERT_EQ(parseLog.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string name(c.name, c.name + strlen(c.name));
        const auto* upgrade = static_cast<const IGuildUpgradeDef*>(
            pool->FindTyped(13, CStrPtr::Make(u"Test.Lone"), CStrPtr::Make(name.c_str())));
        ASSERT_NE(upgrade, nullptr);
        // Both catchers are made anew for each upgrade, so the lists compared below hold what this
        // upgrade's reads produced.
        CLogCatcher log;
        CAssertCatcher asserts;
        // Every pass calls the accessor, which compares the coins again, so three reads give three
        // chances to report. Only the first may do so.
        for (int read = 0; read < 3; ++read)
            EXPECT_EQ(upgrade->GetGuildUpgradeBankBag()->GetMaxCoins(), c.read);
        std::vector<std::u16string> expected;
        if (c.reported) {
            // The message prints the stored number, not the limited one, so it is taken from the
            // record's field. The attribute text would not do: the hexadecimal case is printed in
            // decimal, and "Beyond" has already become 18446744073709551615. This extra accessor
            // call comes before the log is checked and must not report either.
            const std::string coins = std::to_string(static_cast<const CGuildUpgradeBankBag*>(
                                                         upgrade->GetGuildUpgradeBankBag())->m_MaxCoins);
            expected.push_back(u"Content: Guild upgrade 'Test.Lone." + name + u"': bank bag MaxCoins " +
                               std::u16string(coins.begin(), coins.end()) +
                               u" is above MAX_INT64 (m_maxCoins <= MAX_INT64), read as 9223372036854775807");
        }
        // Comparing whole lists catches a missing report, a second one and a wrong text alike. For
        // the first two cases the expected list is empty.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected);
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

// The report is kept per loaded definition: the same document loaded into a
// second pool reports its definition again, once.
TEST(ContentGuildRecords, BankBagCoinsAreReportedOncePerLoadedDefinition) {
    const std::string body =
        "<GuildUpgradeDef Name=\"Hoard\" DataId=\"1\" UpgradeType=\"BankBag\">"
        "<BankBag MaxCoins=\"18446744073709551615\"/></GuildUpgradeDef>";
    // Both pools must be alive at the same time. A report is remembered by address and full name,
    // so with equal names only the different addresses keep these two definitions apart. Were the
    // first pool released early, the second definition might land at its address and go
    // unreported.
    std::unique_ptr<CPool> first = GuildTestParse(body);
    std::unique_ptr<CPool> second = GuildTestParse(body);
    CLogCatcher log;
    // The reads alternate between the pools, so on the second round each definition must still be
    // remembered although the other was read in between.
    for (const CPool* pool : {first.get(), second.get(), first.get(), second.get()}) {
        const auto* upgrade = static_cast<const IGuildUpgradeDef*>(
            pool->FindTyped(13, CStrPtr::Make(u"Test.Lone"), CStrPtr::Make(u"Hoard")));
        ASSERT_NE(upgrade, nullptr);
        EXPECT_EQ(upgrade->GetGuildUpgradeBankBag()->GetMaxCoins(), GUILD_TEST_COINS_MAX);
    }
    // Four reads, two definitions, two reports: one would mean the pools were taken for the same
    // definition, four that nothing was remembered.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

}  // namespace
