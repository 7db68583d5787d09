// The skill manager over a small content set: a warrior with unlockable
// skills, a race with one, palettes of several types, the skill-point
// progress with four challenge bits and three maps that list them.

#include "Game/Char/Cli/ChCliSkillMgr.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliSkillbarWorld.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"
#include "Game/Net/GcConn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// Loads a small content set, puts a skill manager over a warrior player and checks its answers,
// its outgoing requests and the events it raises. Most tests drive m_mgr, a manager the fixture
// builds itself with a recording world and listener. Tests of the player's skill bar and of server
// messages go through the manager the player owns, since the bar and the message handlers work
// with that one. The message tests turn structs into wire bytes and dispatch them, so range
// checks, handlers and manager run together. The last test needs no fixture and sends through the
// client's real worlds.
const char16_t* const s_skillMgrTestNamespaces[] = {u"Kx2.Common", u"Kx2.Common.Progress"};

// Each skill stands for one situation. Strike and Guard are in a warrior heal palette; Kick is in
// the warrior's list, but only a thief group holds it; Chop hangs on the axe palette and is in no
// unlock list; Shout has no palette; Roar comes from the race; Cheat is only in a flagged palette.
// The expected ids, costs and walk positions below depend on these entries and on their order.
const char* const s_skillMgrTestContent =
    "<SkillDef Name='Strike' Type='Ability' DataId='1'/>"
    "<SkillDef Name='Guard' Type='Ability' DataId='2'/>"
    "<SkillDef Name='Chop' Type='Ability' DataId='3'/>"
    "<SkillDef Name='Shout' Type='Ability' DataId='4'/>"
    "<SkillDef Name='Roar' Type='Ability' DataId='5'/>"
    "<SkillDef Name='Cheat' Type='Ability' DataId='6'/>"
    "<SkillDef Name='Kick' Type='Ability' DataId='7'/>"
    "<SkillPaletteDef Name='Heals' DataId='10' Type='Heal'>"
    "<SkillGroup Profession='Warrior' SlotType='Heal'><Skill Name='Strike'/><Skill Name='Guard'/></SkillGroup>"
    "<SkillGroup Profession='Thief' SlotType='Heal'><Skill Name='Kick'/></SkillGroup>"
    "</SkillPaletteDef>"
    "<SkillPaletteDef Name='Axe' DataId='11' Type='Equipment' WeaponType='Axe'>"
    "<SkillGroup Profession='Warrior' SlotType='Main1'><Skill Name='Chop'/></SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Racial' DataId='12' Type='Standard'>"
    "<SkillGroup Profession='Warrior' SlotType='Heal'><Skill Name='Roar'/></SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Cheats' DataId='13' Type='Heal' Flags='Cheat'>"
    "<SkillGroup Profession='Warrior' SlotType='Heal'><Skill Name='Cheat'/></SkillGroup></SkillPaletteDef>"
    "<ProfessionDef Name='Warrior' Type='Warrior'>"
    "<Skill Name='Strike' PointCost='2'/><Skill Name='Shout'/><Skill Name='Cheat'/><Skill Name='Guard'/>"
    "<Skill Name='Kick'/></ProfessionDef>"
    "<RaceDef Name='Tiblet' Race='Tiblet'><Skill Name='Roar' PointCost='5'/></RaceDef>"
    "<ItemDef Name='Woodaxe' DataId='30' Type='Weapon' Rarity='Basic'>"
    "<Weapon Type='Axe' DamageType='Physical' AnimPrefix='a' Power='1,2' SkillPalette='Axe'/></ItemDef>"
    "<MapDef Name='Hills' DataId='20' Type='Public' Flags='TrackProgress'/>"
    "<MapDef Name='Vale' DataId='21' Type='Public' Flags='TrackProgress'/>"
    "<MapDef Name='Town' DataId='22' Type='Public'/>";

// The order of the Bit elements gives the bit indexes the tests expect: Peak 0, Cave 1, Falls 2
// and Ruin 3.
const char* const s_skillMgrTestProgress =
    "<ProgressDef Name='Progress Skill Points' DataId='1' DataType='BitMask' DisplayType='Event'>"
    "<BitMask CompleteCount='4'><Bit Name='Peak'/><Bit Name='Cave'/><Bit Name='Falls'/><Bit Name='Ruin'/>"
    "</BitMask></ProgressDef>";

// The maps, progress bits, chat lines and requests of the test.
class CSkillMgrTestWorld final : public ISkillMgrWorld {
public:
    void GetContinentMaps(std::vector<SkillChallengeMap>* out) override { *out = maps; }
    bool IsProgressBitSet(const Content::IProgressDef* progressDef, uint32_t bitIndex, uint32_t lifetime) override {
        // The lifetime must match as well, so a manager that asks with another one sees every
        // challenge as undone. The bound of 32 comes before the shift, because shifting a 32-bit
        // value by 32 or more is undefined.
        return progressDef && lifetime == SKILL_CHALLENGE_LIFETIME && bitIndex < 32 && (doneBits & (1u << bitIndex));
    }
    void ChatShowErrorText(uint32_t textId) override { chatTexts.push_back(textId); }
    void SendPurchaseSkill(uint32_t skillId) override { purchases.push_back(skillId); }
    void SendSkillbarSlotSkill(uint32_t skillId, uint8_t skillbarSlot) override {
        // The slot is widened from uint8_t to uint32_t here, so expectations compare and print as
        // numbers instead of characters.
        slotRequests.push_back({skillId, skillbarSlot});
    }

    std::vector<SkillChallengeMap> maps;
    uint32_t doneBits = 0;
    std::vector<uint32_t> chatTexts;
    std::vector<uint32_t> purchases;
    std::vector<std::pair<uint32_t, uint32_t>> slotRequests;
};

// Records the manager's events as text.
class CSkillMgrTestListener final : public ISkillMgrNotify {
public:
    void OnSkillChallengeCompleted(uint32_t bitIndex, const Content::IMapDef* mapDef) override {
        // The map is dereferenced without a check, so the manager must raise this event only for a
        // bit that some map lists.
        events.push_back("challenge " + std::to_string(bitIndex) + " " + std::to_string(mapDef->GetDataId()));
    }
    void OnSkillProgressChanged(ISkillMgr*, const Content::ISkillDef* skillDef, uint32_t previous) override {
        events.push_back("progress " + std::to_string(skillDef->GetDataId()) + " " + std::to_string(previous));
    }
    void OnSkillLocked(ISkillMgr*, const Content::ISkillDef* skillDef) override {
        events.push_back("locked " + std::to_string(skillDef->GetDataId()));
    }
    void OnSkillPointsChanged(ISkillMgr*, uint32_t points) override {
        events.push_back("points " + std::to_string(points));
    }
    void OnSkillUnlocked(ISkillMgr*, const Content::ISkillDef* skillDef, bool hadProgress, uint8_t value) override {
        // Keeps apart a skill that had stored progress before the unlock ("had") and one that had
        // none ("new"), followed by the value passed to UnlockSkill: "unlocked 4 had 7".
        events.push_back("unlocked " + std::to_string(skillDef->GetDataId()) + (hadProgress ? " had " : " new ") +
                         std::to_string(value));
    }
    // Leaving from inside the destruction callback is what empties the manager's list, so the
    // manager must stand a removal while it is telling its listeners.
    void OnSkillMgrDestroyed(ISkillMgr* mgr) override { mgr->RemoveNotify(this); }
    std::vector<std::string> events;
};

// Gives each test loaded content, a finalized warrior that the player owns and controls, and a
// fresh manager with m_listener attached. The manager works on raw pointers to the player, m_world
// and m_listener, so these must outlive it.
class ChCliSkillMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentPackSource source = ContentTestNamespacesSource(s_skillMgrTestNamespaces);
        ContentTestSetDocument(&source, u"Kx2.Common", s_skillMgrTestContent);
        ContentTestSetDocument(&source, u"Kx2.Common.Progress", s_skillMgrTestProgress);
        m_packs.Write(source);
        // Errors logged during the load fail the set-up even if the load itself returns true, so a
        // mistyped reference in the content shows up here and not as a puzzling failure in a later
        // test.
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});

        // The lookups need the content loaded above. The names cover the odd cases: "cave" differs
        // in case from the bit's name, Cave is on two maps, "Nowhere" matches no bit, and Ruin is
        // only on Town, which has no TrackProgress flag.
        m_world.maps = {{Map(20), {u"Peak", u"cave", u"Nowhere"}}, {Map(21), {u"Cave", u"Falls"}},
                        {Map(22), {u"Ruin"}}};
        m_player = CharClientContext()->CreatePlayer(PLAYER_ID, u"Alda", PlayerGuid{}.bytes);
        ASSERT_NE(m_player, nullptr);
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        auto* coreStats = new CCoreStats(m_character);
        ASSERT_TRUE(m_character->AdoptCoreStats(coreStats));
        // The pointer is still used after the character has adopted it, and the test never deletes
        // it. The warrior profession decides which skill groups and which unlock list apply.
        coreStats->SetBasics(CoreStatsBasics{{}, 10, 10, CHAR_PROFESSION_WARRIOR});
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player->SetOwnedCharacter(m_agent.GetAgentId()));
        ASSERT_TRUE(m_player->SetControlledCharacter(m_agent.GetAgentId()));
        // This manager is separate from the one m_player->GetSkillMgr() returns. State set on one
        // does not show in the other, so a test has to pick the manager whose effects it checks.
        m_mgr = std::make_unique<CSkillMgr>(m_player, &m_world);
        m_mgr->AddNotify(&m_listener);
    }
    void TearDown() override {
        // The manager goes first because it was built over m_player, which DestroyAll takes away.
        // Its listener is still alive at this point and can answer the destruction callback.
        m_mgr.reset();
        CharClientContext()->DestroyAll();
    }
    static const Content::ISkillDef* Skill(uint32_t id) { return CnContextGet()->GetSkill(id); }
    static const Content::ISkillPaletteDef* Palette(uint32_t id) { return CnContextGet()->GetSkillPalette(id); }
    static const Content::IMapDef* Map(uint32_t id) { return CnContextGet()->GetMap(id); }
    // Each skill and palette the walk gives, as skill id * 100 + palette id.
    std::vector<uint32_t> Unlockables(uint32_t slotType) {
        std::vector<uint32_t> ids;
        // Zero starts the walk, and each call moves the iterator past the entry it returned.
        // Strike in Heals is recorded as 1 * 100 + 10 = 110, Roar in Racial as 5 * 100 + 12 = 512.
        uint32_t iterator = 0;
        const Content::IUnlockableSkill* entry = nullptr;
        const Content::ISkillPaletteDef* palette = nullptr;
        while (m_mgr->GetNextUnlockableSkill(slotType, &entry, &palette, &iterator))
            ids.push_back(entry->GetName()->GetDataId() * 100 + palette->GetDataId());
        // The call that ends the walk must also clear both outputs, so a caller cannot go on using
        // the last entry by mistake.
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(palette, nullptr);
        return ids;
    }

    static constexpr uint32_t PLAYER_ID = 4;
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliSkillbarTestUtil::CTestClock m_clock;
    CSkillMgrTestWorld m_world;
    CSkillMgrTestListener m_listener;
    // 21 is the agent id that the skill-bar messages below are addressed to. The kind carries
    // PLAYER_ID, the same id the player is created with.
    ChCliTest::CChCliTestAgent m_agent{21, CHAR_KIND_PLAYER + PLAYER_ID};
    CPlayer* m_player = nullptr;
    CCharacter* m_character = nullptr;
    std::unique_ptr<CSkillMgr> m_mgr;
};

TEST_F(ChCliSkillMgrTest, ANewManagerKnowsNothingButTheChallengeNames) {
    for (uint32_t id = 1; id <= 7; ++id) {
        EXPECT_TRUE(m_mgr->IsSkillLocked(Skill(id))) << id;
        EXPECT_FALSE(m_mgr->IsSkillUnlocked(Skill(id))) << id;
    }
    EXPECT_EQ(m_mgr->GetSkillPoints(), 0u);
    for (uint32_t slot = CHAR_SKILLBAR_SLOT_STANDARD_FIRST; slot <= CHAR_SKILLBAR_SLOT_STANDARD_LAST; ++slot)
        EXPECT_EQ(m_mgr->GetStandardSlotPalette(slot), nullptr);
    // Challenge names are matched without regard to case: "peak" finds bit 0 and "RUIN" bit 3. An
    // unknown name gives SKILL_CHALLENGE_BIT_NONE, which a caller must tell apart from the valid
    // index 0.
    EXPECT_EQ(m_mgr->GetSkillChallengeBit(u"peak"), 0u);
    EXPECT_EQ(m_mgr->GetSkillChallengeBit(u"RUIN"), 3u);
    EXPECT_EQ(m_mgr->GetSkillChallengeBit(u"Nowhere"), SKILL_CHALLENGE_BIT_NONE);
}

TEST_F(ChCliSkillMgrTest, ThePaletteTypeIsTheFirstReferringPalettes) {
    const struct {
        uint32_t skill, type, weaponType;
    } cases[] = {
        {1, 4, 23},   // Heals
        {3, 2, 4},    // Axe, an equipment palette of axes
        {5, 9, 23},   // Racial
        {4, SKILL_PALETTE_TYPE_NONE, SKILL_PALETTE_WEAPON_TYPE_NONE},  // no palette
    };
    for (const auto& c : cases) {
        // 99 is none of the expected values, so an output the manager leaves unwritten is noticed.
        // It must be written for a skill without a palette too.
        uint32_t weaponType = 99;
        EXPECT_EQ(m_mgr->GetSkillPaletteType(Skill(c.skill), &weaponType), c.type) << c.skill;
        EXPECT_EQ(weaponType, c.weaponType) << c.skill;
        // The weapon type output is optional; without it the palette type must come out the same.
        EXPECT_EQ(m_mgr->GetSkillPaletteType(Skill(c.skill)), c.type) << c.skill;
    }
}

// Neither skill points nor costs count; an equipment palette's skill or an
// unlocked one is never for sale.
TEST_F(ChCliSkillMgrTest, OnlyALockedSkillOfNoEquipmentPaletteCanBePurchased) {
    // Guard sits in the same palette as Strike, so only its unlock explains why it is refused
    // while Strike is for sale. Strike costs 2 and the manager holds 0 points, yet it may be
    // purchased. Shout shows that having no palette at all is no obstacle.
    m_mgr->AddUnlockedSkill(Skill(2));
    const struct {
        uint32_t skill;
        bool purchasable;
    } cases[] = {{1, true}, {2, false}, {3, false}, {4, true}};
    for (const auto& c : cases)
        EXPECT_EQ(m_mgr->CanPurchaseSkill(Skill(c.skill)), c.purchasable) << c.skill;
}

// A purchase the manager refuses asserts and sends nothing.
TEST_F(ChCliSkillMgrTest, PurchaseSkillSendsOnlyWhatCanBePurchased) {
    m_mgr->AddUnlockedSkill(Skill(2));
    const struct {
        uint32_t skill;
        std::vector<uint32_t> sent;
        std::vector<std::string> asserts;
    } cases[] = {
        {1, {1}, {}},
        {2, {}, {"CanPurchaseSkill(skillDef)"}},
        {3, {}, {"CanPurchaseSkill(skillDef)"}},
    };
    for (const auto& c : cases) {
        m_world.purchases.clear();
        // A new catcher in each round keeps one case's assertion texts out of the next.
        CAssertCatcher asserts;
        m_mgr->PurchaseSkill(Skill(c.skill));
        EXPECT_EQ(m_world.purchases, c.sent) << c.skill;
        EXPECT_EQ(asserts.Texts(), c.asserts) << c.skill;
    }
    CAssertCatcher asserts;
    // The null check has to end the call: a single text is expected, so the purchasable check is
    // not reached with a null skill.
    m_mgr->PurchaseSkill(nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"skillDef"});
}

TEST_F(ChCliSkillMgrTest, UnlockProgressIsTheSlotsShareOfItsUnlockCount) {
    // The share is the stored progress divided by the slot's count and capped at 1. A stored 5
    // gives 0.5 for MAIN_2, so its count is 10, and 0.25 for MAIN_3, so 20; 6 gives 0.2 for OFF_1,
    // so 30. 15 of 10 would be 1.5 and reads 1. MAIN_1 reads 0 in spite of the stored 5.
    const struct {
        uint32_t stored, slot;
        float progress;
    } cases[] = {
        {5, CHAR_SKILLBAR_SLOT_MAIN_2, 0.5f},  {5, CHAR_SKILLBAR_SLOT_MAIN_3, 0.25f},
        {5, CHAR_SKILLBAR_SLOT_MAIN_1, 0.0f},  {15, CHAR_SKILLBAR_SLOT_MAIN_2, 1.0f},
        {6, CHAR_SKILLBAR_SLOT_OFF_1, 0.2f},   {0, CHAR_SKILLBAR_SLOT_OFF_2, 0.0f},
    };
    for (const auto& c : cases) {
        // Stored progress is replaced and not added up: after 15 the next case sets 6 and must
        // read 6 / 30.
        m_mgr->SetSkillProgress(Skill(4), c.stored);
        EXPECT_FLOAT_EQ(m_mgr->GetSkillUnlockProgress(Skill(4), c.slot), c.progress) << c.stored << " " << c.slot;
    }
    CAssertCatcher asserts;
    // A slot without an unlock count is a caller's error: it falls through the switch, asserts and
    // yields 0.
    EXPECT_EQ(m_mgr->GetSkillUnlockProgress(Skill(4), CHAR_SKILLBAR_SLOT_REACTION), 0.0f);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"No valid case for switch variable 'slot'"});
}

// The skill of the axe's palette counts as usable while the axe is held.
TEST_F(ChCliSkillMgrTest, AWeaponsPaletteSkillIsUsableWhileLocked) {
    EXPECT_FALSE(m_mgr->CanUseSkill(Skill(3)));
    auto* inventory = new CInventory(m_character);
    ASSERT_TRUE(m_character->AdoptInventory(inventory));
    // The item lives on the test's stack while the inventory lasts until TearDown, so it must be
    // unequipped before the test ends, or the inventory would keep a pointer to a dead item.
    ChCliTest::CChCliTestItem axe(1, CnContextGet()->GetItem(30));
    ASSERT_TRUE(inventory->EquipItem(&axe, CHAR_EQUIP_SLOT_WEAPON_BUNDLE));
    EXPECT_TRUE(m_mgr->CanUseSkill(Skill(3)));
    // Being usable through the weapon does not unlock the skill; the two questions have separate
    // answers. The unlock progress follows usability and reads as full.
    EXPECT_TRUE(m_mgr->IsSkillLocked(Skill(3)));
    EXPECT_EQ(m_mgr->GetSkillUnlockProgress(Skill(3), CHAR_SKILLBAR_SLOT_MAIN_2), 1.0f);
    // Holding the axe helps only the skills of its own palette, so Strike stays unusable.
    EXPECT_FALSE(m_mgr->CanUseSkill(Skill(1)));
    inventory->UnequipItem(&axe);
}

TEST_F(ChCliSkillMgrTest, TheServerMessagesChangeTheStateAndTellTheListeners) {
    m_mgr->SetSkillProgress(Skill(4), 3);
    // Setting the same value again is still announced, this time with 3 as the previous value. The
    // manager does not filter out repeats, and the same holds for the points below.
    m_mgr->SetSkillProgress(Skill(4), 3);
    // Progress of 3 was stored, so the event says "had". Strike on the next line had none and says
    // "new".
    m_mgr->UnlockSkill(Skill(4), 7);
    m_mgr->UnlockSkill(Skill(1), 0);
    m_mgr->SetSkillProgress(Skill(1), 9);  // unlocked: nothing
    m_mgr->AddUnlockedSkill(Skill(2));     // silently
    m_mgr->LockSkill(Skill(2));
    m_mgr->SetSkillPoints(12);
    m_mgr->SetSkillPoints(12);
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"progress 4 0", "progress 4 3", "unlocked 4 had 7",
                                                            "unlocked 1 new 0", "locked 2", "points 12",
                                                            "points 12"}));
    // The stored 3 would read 0.3 of MAIN_2's 10, but an unlocked skill reads as complete whatever
    // its progress was.
    EXPECT_EQ(m_mgr->GetSkillUnlockProgress(Skill(4), CHAR_SKILLBAR_SLOT_MAIN_2), 1.0f);
    EXPECT_FALSE(m_mgr->IsSkillLocked(Skill(1)));
    EXPECT_TRUE(m_mgr->IsSkillLocked(Skill(2)));
    EXPECT_EQ(m_mgr->GetSkillPoints(), 12u);
    // Strike (2) and Shout (1) of the profession's list; the race's Roar
    // would not count.
    m_mgr->UnlockSkill(Skill(5), 0);
    // The total is the 12 points in hand plus the cost of each unlocked skill on the profession's
    // list. Shout names no PointCost and counts 1. Guard adds nothing because it was locked again
    // above.
    EXPECT_EQ(m_mgr->GetTotalSkillPoints(), 12u + 2u + 1u);
}

// On a competitive map every skill is unlocked, the bits still read as
// they are, and progress changes nothing.
TEST_F(ChCliSkillMgrTest, OnACompetitiveMapEverySkillIsUnlocked) {
    CMsnStateTestMaps maps;
    // The map source and the map id are state outside the fixture, and the source points to a
    // local object. Both are put back below before that object goes out of scope, so that later
    // tests do not see them.
    MsnSetMapSource(&maps);
    MsCliSetMapId(MSN_STATE_TEST_MAP_CONQUEST);
    ASSERT_TRUE(MsnIsPvpMap());
    EXPECT_TRUE(m_mgr->IsSkillUnlocked(Skill(4)));
    // IsSkillLocked reads the stored bit alone while IsSkillUnlocked also takes the map into
    // account, so both can be true at once. Neither may be replaced by the negation of the other.
    EXPECT_TRUE(m_mgr->IsSkillLocked(Skill(4)));
    m_mgr->SetSkillProgress(Skill(4), 5);
    EXPECT_TRUE(m_listener.events.empty());
    MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
    MsnSetMapSource(nullptr);
    // Checked after leaving the map, where the stored value counts again. Had the 5 been kept,
    // this would read 0.5.
    EXPECT_EQ(m_mgr->GetSkillUnlockProgress(Skill(4), CHAR_SKILLBAR_SLOT_MAIN_2), 0.0f);
}

// The profession's list first, then the race's; entries without a palette
// of the slot type and profession, and flagged palettes, are skipped.
TEST_F(ChCliSkillMgrTest, UnlockableSkillsWalkTheProfessionThenTheRace) {
    // For the heal slot the warrior's list gives Strike and Guard, then the race gives Roar. Shout
    // has no palette, Cheat's palette is flagged and Kick is in a thief group. MAIN_1 stays empty
    // because Chop, the one skill with such a group, is in neither list.
    const struct {
        uint32_t slotType;
        std::vector<uint32_t> skillAndPalette;
    } cases[] = {
        {CHAR_SKILL_SLOT_HEAL, {110, 210, 512}},
        {CHAR_SKILL_SLOT_MAIN_1, {}},
        {CHAR_SKILL_SLOT_ELITE, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Unlockables(c.slotType), c.skillAndPalette) << c.slotType;
    // Continued from the iterator it returned, the walk goes on after it.
    uint32_t iterator = 0;
    const Content::IUnlockableSkill* entry = nullptr;
    ASSERT_TRUE(m_mgr->GetNextUnlockableSkill(CHAR_SKILL_SLOT_HEAL, &entry, nullptr, &iterator));
    EXPECT_EQ(iterator, 1u);
    ASSERT_TRUE(m_mgr->GetNextUnlockableSkill(CHAR_SKILL_SLOT_HEAL, nullptr, nullptr, &iterator));
    // The iterator counts list entries, skipped ones included. After Strike at index 0 it is 1;
    // Shout (1) and Cheat (2) are passed over, Guard is found at 3, and so it becomes 4. It must
    // not be used as a count of skills found.
    EXPECT_EQ(iterator, 4u);
}

TEST_F(ChCliSkillMgrTest, ChallengesCountOncePerBitOnMapsThatTrackProgress) {
    m_world.doneBits = 1u << 1;  // Cave
    // Map 0 stands for a null map, which means the whole continent. Names without a bit are left
    // out, so Hills lists three names but totals 2. The continent totals 3 and not 4 because
    // Cave's bit counts once. With nothing to do, 0 of 0 counts as all done.
    const struct {
        uint32_t map;
        uint32_t completed, total;
        bool all;
    } cases[] = {
        {0, 1, 3, false},   // Peak, Cave (twice listed), Falls; not Town's Ruin
        {20, 1, 2, false},  // Peak, Cave
        {21, 1, 2, false},  // Cave, Falls
        {22, 0, 0, true},   // no progress tracked
    };
    for (const auto& c : cases) {
        uint32_t completed = 99, total = 99;
        EXPECT_EQ(m_mgr->CountSkillChallenges(c.map ? Map(c.map) : nullptr, &completed, &total), c.all) << c.map;
        EXPECT_EQ(completed, c.completed) << c.map;
        EXPECT_EQ(total, c.total) << c.map;
    }
    EXPECT_TRUE(m_mgr->IsSkillChallengeCompleteByName(u"CAVE"));
    EXPECT_FALSE(m_mgr->IsSkillChallengeCompleteByName(u"Nowhere"));
    m_world.doneBits = ~0u;
    // The world reports bits 0 to 31 as set here, so the manager has to check the index against
    // the definition's four bits itself.
    EXPECT_FALSE(m_mgr->IsSkillChallengeComplete(4)) << "past the definition's bits";
    // Both counters may be null when only the answer is wanted.
    EXPECT_TRUE(m_mgr->CountSkillChallenges(nullptr, nullptr, nullptr));
}

// A bit's map is the last map of the continent that lists it.
TEST_F(ChCliSkillMgrTest, AChallengeDoneTellsOfTheMapThatListsIt) {
    // No bit is set in the world here, so the event does not depend on the progress state. Cave is
    // on Hills and Vale and names Vale, the later one. Ruin names Town although that map tracks no
    // progress, unlike in the counting above. No map lists bit 9, so it gives no event.
    for (const uint32_t bit : {0u, 1u, 2u, 3u, 9u})
        m_mgr->CompleteSkillChallenge(bit);
    EXPECT_EQ(m_listener.events,
              (std::vector<std::string>{"challenge 0 20", "challenge 1 21", "challenge 2 21", "challenge 3 22"}));
}

// A slot past the standard slots is reported and never read or stored.
TEST_F(ChCliSkillMgrTest, StandardPalettesKeepTheirSlots) {
    m_mgr->SetStandardSlotPalette(Palette(10), CHAR_SKILLBAR_SLOT_STANDARD_LAST);
    EXPECT_EQ(m_mgr->GetStandardSlotPalette(CHAR_SKILLBAR_SLOT_STANDARD_LAST), Palette(10));
    EXPECT_EQ(m_mgr->GetSlotPalette(CHAR_SKILLBAR_SLOT_STANDARD_LAST), Palette(10));
    const std::vector<std::string> rangeText = {
        "MathInRangeFirstLast(slot, CHAR_SKILLBAR_SLOT_STANDARD_FIRST, CHAR_SKILLBAR_SLOT_STANDARD_LAST)"};
    // 16 is a valid slot of the bar, as the message tests show, but not a standard one. 0xFFFFFFFF
    // is what -1 becomes as a uint32_t.
    for (const uint32_t slot : {5u, 16u, 255u, 0xFFFFFFFFu}) {
        CAssertCatcher asserts;
        m_mgr->SetStandardSlotPalette(Palette(11), slot);
        EXPECT_EQ(m_mgr->GetStandardSlotPalette(slot), nullptr) << slot;
        // Each text comes once from the setter and once from the getter, as both check the range
        // themselves.
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{rangeText[0], rangeText[0]})) << slot;
    }
    // A null palette is a valid value that empties the slot, and it does not count as an error.
    m_mgr->SetStandardSlotPalette(nullptr, CHAR_SKILLBAR_SLOT_STANDARD_LAST);
    EXPECT_EQ(m_mgr->GetStandardSlotPalette(CHAR_SKILLBAR_SLOT_STANDARD_LAST), nullptr);
}

// The controlled character's bar: a recharging slot, the slot of the
// running skill order and a slot past the bar are refused.
TEST_F(ChCliSkillMgrTest, ASkillGoesIntoABarSlotUnlessTheSlotIsBusy) {
    ChCliSkillbarTestUtil::CTestWorld barWorld;
    // Slot 1 must hold Strike, because UpdateRecharge names a skill and not a slot; the recharge
    // of Strike then makes slot 1 busy.
    barWorld.Choose(1, Skill(1));
    auto* bar = new CSkillbar(m_character, &barWorld);
    ASSERT_TRUE(m_character->AdoptSkillbar(bar));
    bar->UpdateRecharge(Skill(1), 5000, 10000);
    // The two refusals differ in kind: a recharging slot is the player's concern and gives a chat
    // text, while a slot past the bar is a caller's error and asserts. Shout is still locked here
    // and its request goes out all the same, so this call does not check for an unlock.
    const struct {
        uint32_t slot;
        std::vector<std::pair<uint32_t, uint32_t>> sent;
        std::vector<uint32_t> texts;
        std::vector<std::string> asserts;
    } cases[] = {
        {2, {{4, 2}}, {}, {}},
        {1, {}, {SKILL_TEXT_SLOT_RECHARGING}, {}},
        {CHAR_SKILLBAR_SLOTS, {}, {}, {"skillbarSlot < arrsize(m_slotSkillDefs)"}},
        {200, {}, {}, {"skillbarSlot < arrsize(m_slotSkillDefs)"}},
    };
    for (const auto& c : cases) {
        m_world.slotRequests.clear();
        m_world.chatTexts.clear();
        CAssertCatcher asserts;
        m_mgr->SetSkillbarSlotSkill(Skill(4), c.slot);
        EXPECT_EQ(m_world.slotRequests, c.sent) << c.slot;
        EXPECT_EQ(m_world.chatTexts, c.texts) << c.slot;
        EXPECT_EQ(asserts.Texts(), c.asserts) << c.slot;
    }
}

// The bar follows its owner player's unlocks, locks and palettes; the
// manager answers the bar's world of a player's character.
TEST_F(ChCliSkillMgrTest, ThePlayersSkillbarFollowsItsSkillManager) {
    ChCliSkillbarTestUtil::CTestWorld barWorld;
    auto* bar = new CSkillbar(m_character, &barWorld);
    ASSERT_TRUE(m_character->AdoptSkillbar(bar));
    // The bar listens to the manager the player owns. Unlocks made on m_mgr would not reach it.
    CSkillMgr* playerMgr = m_player->GetSkillMgr();
    barWorld.Choose(3, Skill(1));
    playerMgr->UnlockSkill(Skill(1), 0);
    EXPECT_EQ(bar->GetSlotSkill(3), Skill(1));
    // Choose changes only what the bar's world answers. The manager's event on the next line has
    // to make the bar take up the new choice, so the two must stay in this order.
    barWorld.Choose(3, Skill(2));
    playerMgr->LockSkill(Skill(1));
    EXPECT_EQ(bar->GetSlotSkill(3), Skill(2));
    barWorld.Choose(3, nullptr);
    playerMgr->SetStandardSlotPalette(Palette(10), 0);
    EXPECT_EQ(bar->GetSlotSkill(3), nullptr);
    CSkillbarWorldOwner ownerWorld(m_character);
    EXPECT_EQ(ownerWorld.OwnerGetSlotPalette(0), Palette(10));
    // Strike was locked again above, so the owner world reports it as unknown until the silent
    // unlock below. The world therefore answers from the manager's present state.
    EXPECT_FALSE(ownerWorld.OwnerIsSkillKnown(Skill(1)));
    playerMgr->AddUnlockedSkill(Skill(1));
    EXPECT_TRUE(ownerWorld.OwnerIsSkillKnown(Skill(1)));
}

TEST_F(ChCliSkillMgrTest, BuildSlotsPastTheirBoundsAreRefused) {
    // The highest valid index is PLAYER_BUILD_SKILL_SLOTS - 1. The count itself is refused with
    // false by the setter and null by the getter, and the refused write leaves the last slot as it
    // was.
    EXPECT_TRUE(m_mgr->SetSlotSkill(PLAYER_BUILD_SKILL_SLOTS - 1, Skill(1)));
    EXPECT_FALSE(m_mgr->SetSlotSkill(PLAYER_BUILD_SKILL_SLOTS, Skill(1)));
    EXPECT_EQ(m_mgr->GetSlotSkill(PLAYER_BUILD_SKILL_SLOTS - 1), Skill(1));
    EXPECT_EQ(m_mgr->GetSlotSkill(PLAYER_BUILD_SKILL_SLOTS), nullptr);
}

// Either may go first: a player that goes takes the bar's registration
// with it, a bar that goes leaves its player's manager.
TEST_F(ChCliSkillMgrTest, ABarAndItsPlayerMayGoInEitherOrder) {
    ChCliSkillbarTestUtil::CTestWorld barWorld;
    for (const bool playerFirst : {true, false}) {
        CPlayer* player = CharClientContext()->PlayerFind(PLAYER_ID);
        // The first round destroys the player, so the second makes a new one under the same id.
        // The character is kept through both rounds and gets a new bar in each.
        if (!player) {
            player = CharClientContext()->CreatePlayer(PLAYER_ID, u"Alda", PlayerGuid{}.bytes);
            ASSERT_NE(player, nullptr);
        }
        auto* bar = new CSkillbar(m_character, &barWorld);
        ASSERT_TRUE(m_character->AdoptSkillbar(bar));
        CAssertCatcher asserts;
        if (playerFirst) {
            // The fixture's manager was built over this player and must go before it.
            m_mgr.reset();
            CharClientContext()->DestroyPlayer(player);
            barWorld.Choose(2, Skill(1));
            // With its player gone the bar must still refresh from its own world without touching
            // the destroyed manager.
            bar->RefreshSlots();
            EXPECT_EQ(bar->GetSlotSkill(2), Skill(1));
            EXPECT_TRUE(m_character->DestroySkillbar());
        } else {
            EXPECT_TRUE(m_character->DestroySkillbar());
            // The unlock is announced after the bar is gone. A registration left behind would make
            // the manager call into freed memory.
            player->GetSkillMgr()->UnlockSkill(Skill(1), 0);
            CharClientContext()->DestroyPlayer(player);
        }
        EXPECT_TRUE(asserts.Texts().empty()) << playerFirst;
    }
}

TEST_F(ChCliSkillMgrTest, ListenersComeOnceAndLeaveWhenTold) {
    CSkillMgrTestListener other;
    {
        CAssertCatcher asserts;
        // m_listener was already added in SetUp. The second add asserts and is dropped, which is
        // why only one "points 1" arrives below.
        m_mgr->AddNotify(&m_listener);
        m_mgr->RemoveNotify(&other);
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"!iter.IsValid()", "iter.IsValid()"}));
    }
    m_mgr->AddNotify(&other);
    m_mgr->SetSkillPoints(1);
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"points 1"});
    EXPECT_EQ(other.events, std::vector<std::string>{"points 1"});
    // Both leave as the manager goes; its list is then empty.
    CAssertCatcher asserts;
    // The manager is destroyed here and not in TearDown because the local listener dies with the
    // test body. Any listener left in the list would show up as an assertion.
    m_mgr.reset();
    EXPECT_TRUE(asserts.Texts().empty());
}

// Null skills from our own code assert and change nothing.
TEST_F(ChCliSkillMgrTest, ANullSkillIsReportedAndChangesNothing) {
    CAssertCatcher asserts;
    m_mgr->AddUnlockedSkill(nullptr);
    m_mgr->UnlockSkill(nullptr, 1);
    m_mgr->LockSkill(nullptr);
    m_mgr->SetSkillProgress(nullptr, 1);
    m_mgr->SetSkillbarSlotSkill(nullptr, 0);
    // Each of the five calls reports exactly once, so none goes on to a later check with the null
    // pointer.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>(5, "skillDef"));
    EXPECT_TRUE(m_listener.events.empty());
    EXPECT_TRUE(m_world.slotRequests.empty());
}

}  // namespace
}  // namespace CharClient

namespace CharClient {
namespace {

// Encodes a message struct into the bytes that the dispatcher reads. A failed encoding is recorded
// under the message's number without ending the test, and whatever bytes were written are still
// returned.
template <class T>
std::vector<uint8_t> SkillMsgTestWire(const T& msg) {
    std::vector<uint8_t> wire;
    EXPECT_TRUE(ChCliMsgToWire(msg, &wire)) << T::ID;
    return wire;
}

// The skill and skill-bar messages through the message layer to the
// context's handlers, which apply them to the controlled player's skill
// manager and the character's skill bar.
class ChCliSkillMsgTest : public ChCliSkillMgrTest {
protected:
    void SetUp() override {
        // The base comes first, since the lines below need its player and character.
        ChCliSkillMgrTest::SetUp();
        ChCliMsgRegisterTables();
        // Several cases below expect the very same error line in a row, so no repeat may be held
        // back. TearDown puts the throttle clock back for other tests.
        LogCatcherUnthrottle();
        // m_listener hears only the fixture's own manager. The messages act on the player's, which
        // needs this second listener.
        m_player->GetSkillMgr()->AddNotify(&m_playerListener);
        m_bar = new CSkillbar(m_character, &m_barWorld);
        ASSERT_TRUE(m_character->AdoptSkillbar(m_bar));
    }
    void TearDown() override {
        LogSetThrottleClock(nullptr);
        ChCliSkillMgrTest::TearDown();
    }
    // The Error lines a message's wire bytes wrote; the stream goes on.
    template <class T>
    std::vector<std::u16string> Receive(const T& msg) {
        const std::vector<uint8_t> wire = SkillMsgTestWire(msg);
        // The catcher is set after the encoding and lives for one message, so the lines returned
        // belong to this dispatch alone. Dispatching must succeed even for a refused message: a
        // bad value costs one error line and not the connection's stream.
        CLogCatcher log;
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size())) << T::ID;
        return log.Texts(LOG_SEVERITY_ERROR);
    }
    CSkillMgr* PlayerMgr() { return m_player->GetSkillMgr(); }

    ChCliSkillbarTestUtil::CTestWorld m_barWorld;
    CSkillbar* m_bar = nullptr;
    CSkillMgrTestListener m_playerListener;
};

TEST_F(ChCliSkillMsgTest, TheSkillMessagesReachTheControlledPlayersManager) {
    EXPECT_TRUE(Receive(ChMsgSkillAddUnlocked{{2}}).empty());
    EXPECT_FALSE(PlayerMgr()->IsSkillLocked(Skill(2)));
    EXPECT_TRUE(Receive(ChMsgSkillProgress{{4, 6}}).empty());
    // 6 of MAIN_3's 20 is 0.3, which shows that the skill id and the value arrive in the right
    // order.
    EXPECT_FLOAT_EQ(PlayerMgr()->GetSkillUnlockProgress(Skill(4), CHAR_SKILLBAR_SLOT_MAIN_3), 0.3f);
    EXPECT_TRUE(Receive(ChMsgSkillUnlock{{4, 9}}).empty());
    EXPECT_TRUE(Receive(ChMsgSkillLock{{2}}).empty());
    EXPECT_TRUE(Receive(ChMsgSkillPoints{{65535}}).empty());
    EXPECT_TRUE(Receive(ChMsgSkillChallengeDone{{1}}).empty());  // the client knows no map layout yet
    EXPECT_TRUE(Receive(ChMsgSkillStandardPalette{{10, CHAR_SKILLBAR_SLOT_STANDARD_LAST}}).empty());
    EXPECT_EQ(PlayerMgr()->GetStandardSlotPalette(CHAR_SKILLBAR_SLOT_STANDARD_LAST), Palette(10));
    // Palette id 0 clears the slot and is no error, unlike an unknown id such as 99, which is
    // reported in the next test.
    EXPECT_TRUE(Receive(ChMsgSkillStandardPalette{{0, CHAR_SKILLBAR_SLOT_STANDARD_LAST}}).empty());
    EXPECT_EQ(PlayerMgr()->GetStandardSlotPalette(CHAR_SKILLBAR_SLOT_STANDARD_LAST), nullptr);
    // Guard's first entry is "locked", because adding an unlocked skill is silent. The challenge
    // leaves no entry either. 65535, the largest 16-bit value, arrives uncut.
    EXPECT_EQ(m_playerListener.events, (std::vector<std::string>{"progress 4 0", "unlocked 4 had 9", "locked 2",
                                                                 "points 65535"}));
    EXPECT_EQ(PlayerMgr()->GetSkillPoints(), 65535u);
}

// Values the server may not send are reported and change nothing.
TEST_F(ChCliSkillMsgTest, ClampedValuesAreReportedAndNotApplied) {
    // Slot 2 is made automatic first, so that a select message applied by mistake would show at
    // the end.
    m_bar->SetAutomaticSlotFromServer(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The lines tell two stages apart. "Dropped" means a value broke its range, and the line
    // quotes the condition. "Not applied" means the values were in range but an id led to nothing,
    // such as skill 99 or agent 22. Skill id 0 belongs to the second kind. NaN fails any
    // comparison with 0, but infinity would pass it and has to be refused separately under the
    // same text.
    const struct {
        std::function<std::vector<std::u16string>()> receive;
        const char* line;
    } cases[] = {
        {[&] { return Receive(ChMsgSkillAddUnlocked{{99}}); },
         "Character message SkillAddUnlocked(210) not applied: skillDef"},
        {[&] { return Receive(ChMsgSkillUnlock{{0, 1}}); }, "Character message SkillUnlock(212) not applied: skillDef"},
        {[&] { return Receive(ChMsgSkillStandardPalette{{99, 0}}); },
         "Character message SkillStandardPalette(211) not applied: skillPaletteDef"},
        {[&] { return Receive(ChMsgSkillStandardPalette{{10, CHAR_SKILLBAR_SLOT_STANDARD_LAST + 1}}); },
         "Character message SkillStandardPalette(211) dropped: MathInRangeFirstLast(slot, "
         "CHAR_SKILLBAR_SLOT_STANDARD_FIRST, CHAR_SKILLBAR_SLOT_STANDARD_LAST)"},
        {[&] { return Receive(ChMsgSkillbarPendingClear{{21, CHAR_SKILLBAR_SLOTS}}); },
         "Character message SkillbarPendingClear(218) dropped: skillbarSlot < CHAR_SKILLBAR_SLOTS"},
        {[&] { return Receive(ChMsgSkillbarSelect{{21, CHAR_SKILLBAR_SLOTS}}); },
         "Character message SkillbarSelect(219) dropped: skillbarSlot < CHAR_SKILLBAR_SLOTS"},
        {[&] { return Receive(ChMsgSkillbarSelect{{21, 254}}); },
         "Character message SkillbarSelect(219) dropped: skillbarSlot < CHAR_SKILLBAR_SLOTS"},
        {[&] { return Receive(ChMsgSkillbarRateScale{{21, 0.0f}}); },
         "Character message SkillbarRateScale(221) dropped: rechargeRateScale > 0.0f"},
        {[&] { return Receive(ChMsgSkillbarRateScale{{21, -1.0f}}); },
         "Character message SkillbarRateScale(221) dropped: rechargeRateScale > 0.0f"},
        {[&] { return Receive(ChMsgSkillbarRateScale{{21, nan}}); },
         "Character message SkillbarRateScale(221) dropped: rechargeRateScale > 0.0f"},
        {[&] { return Receive(ChMsgSkillbarRateScale{{21, inf}}); },
         "Character message SkillbarRateScale(221) dropped: rechargeRateScale > 0.0f"},
        {[&] { return Receive(ChMsgSkillbarRecharge{{21, 99, 1, 2}}); },
         "Character message SkillbarRecharge(223) not applied: skillDef"},
        {[&] { return Receive(ChMsgSkillbarSelect{{22, 1}}); },
         "Character message SkillbarSelect(219) not applied: character"},
    };
    for (const auto& c : cases) {
        // The expected text is plain ASCII, so copying it character by character gives the UTF-16
        // string the log holds.
        const std::u16string line(c.line, c.line + strlen(c.line));
        EXPECT_EQ(c.receive(), std::vector<std::u16string>{line}) << c.line;
    }
    EXPECT_TRUE(m_playerListener.events.empty());
    EXPECT_TRUE(m_bar->IsAutomaticSlot(2));
    EXPECT_EQ(m_bar->GetRechargeRateScale(), 1.0f);
    EXPECT_EQ(PlayerMgr()->GetStandardSlotPalette(0), nullptr);
}

TEST_F(ChCliSkillMsgTest, TheSkillbarMessagesDriveTheCharactersBar) {
    // Strike has to be in the bar before the recharge messages, which name skill 1 and are checked
    // through its slot.
    m_barWorld.Choose(CHAR_SKILLBAR_SLOT_STANDARD_FIRST, Skill(1));
    m_bar->RefreshSlots();
    // The cases form a sequence on one bar and must keep their order: slot 16 is selected so that
    // the clear has something to undo, the recharge starts before it ends, and the queue is filled
    // before it is emptied. The timed lock reads 0 because the test never moves the clock. The
    // target message has no state to check, so only the lack of errors counts.
    const struct {
        std::function<std::vector<std::u16string>()> receive;
        std::function<bool()> holds;
        const char* what;
    } cases[] = {
        {[&] { return Receive(ChMsgSkillbarSelect{{21, 3}}); }, [&] { return m_bar->IsAutomaticSlot(3); }, "219"},
        {[&] { return Receive(ChMsgSkillbarSelect{{21, CH_MSG_SKILLBAR_SLOT_NONE}}); },
         [&] { return m_bar->IsAutomaticSlot(-1); }, "219 none"},
        {[&] { return Receive(ChMsgSkillbarSelect{{21, 16}}); }, [&] { return m_bar->IsAutomaticSlot(16); }, "219 last"},
        {[&] { return Receive(ChMsgSkillbarSelectClear{{21}}); }, [&] { return m_bar->IsAutomaticSlot(-1); }, "526"},
        {[&] { return Receive(ChMsgSkillbarRecharge{{21, 1, 500, 1000}}); },
         [&] { return m_bar->IsSlotRecharging(CHAR_SKILLBAR_SLOT_STANDARD_FIRST); }, "223"},
        {[&] { return Receive(ChMsgSkillbarRechargeEnd{{21, 1}}); },
         [&] { return !m_bar->IsSlotRecharging(CHAR_SKILLBAR_SLOT_STANDARD_FIRST); }, "214"},
        {[&] { return Receive(ChMsgSkillbarRateScale{{21, 2.0f}}); },
         [&] { return m_bar->GetRechargeRateScale() == 2.0f; }, "221"},
        {[&] { return Receive(ChMsgSkillbarMessagePair{{21, 2, 7}}); },
         [&] { return m_bar->GetMessageSkill() == Skill(2) && m_bar->GetMessageValue() == 7; }, "222"},
        {[&] { return Receive(ChMsgSkillbarQueue{{21, 2, 21}}); }, [&] { return m_bar->HasServerSlot10Skill(); },
         "220"},
        {[&] { return Receive(ChMsgSkillbarQueueClear{{21}}); }, [&] { return !m_bar->HasServerSlot10Skill(); },
         "213"},
        {[&] { return Receive(ChMsgSkillbarTimedLock{{21, 300}}); },
         [&] { return m_bar->GetTimedLockProgress() == 0.0f; }, "224"},
        {[&] { return Receive(ChMsgSkillbarTarget{{21}}); }, [] { return true; }, "550"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.receive().empty()) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

TEST_F(ChCliSkillMsgTest, ACharacterWithoutABarIsReported) {
    ASSERT_TRUE(m_character->DestroySkillbar());
    // The bar was freed by DestroySkillbar, so the fixture's pointer must not be left on it.
    m_bar = nullptr;
    EXPECT_EQ(Receive(ChMsgSkillbarSelect{{21, 1}}),
              std::vector<std::u16string>{u"Character message SkillbarSelect(219) not applied: skillbar"});
    // A missing bar is an error for a message that changes it, but the target message accepts it
    // silently.
    EXPECT_TRUE(Receive(ChMsgSkillbarTarget{{21}}).empty()) << "no controlled bar: nothing to do";
}

}  // namespace
}  // namespace CharClient

namespace CharClient {
namespace {

// Without an encrypted game connection the protocol drops each request
// with a line that names it: the client's worlds hand theirs to it.
TEST(ChCliSkillRequestsTest, TheClientsWorldsSendThroughTheProtocol) {
    // Without a fixture the test registers the tables and lifts the throttling itself, and it puts
    // the throttle clock back at the end.
    ChCliMsgRegisterTables();
    LogCatcherUnthrottle();
    CLogCatcher log;
    ChCliSkillMgrWorldClient()->SendPurchaseSkill(5);
    ChCliSkillMgrWorldClient()->SendSkillbarSlotSkill(5, 2);
    // The owner world has no character here, so these three sends must reach the protocol without
    // one.
    CSkillbarWorldOwner skillbarWorld(nullptr);
    skillbarWorld.SendAutomaticSlot(-1);
    skillbarWorld.SendAgentSelection(0);
    skillbarWorld.SendTargetRequest();
    const char* const suffix = " dropped: the game connection is not in its encrypted mode";
    std::vector<std::u16string> expected;
    // The names stand in the order of the five calls above: SendAutomaticSlot goes out as
    // SkillbarSelect, SendAgentSelection as SkillbarTarget and SendTargetRequest as
    // SkillbarTargetRequest. Comparing the whole list also proves that each call sends exactly one
    // request.
    for (const char* name : {"PurchaseSkill(155)", "SkillbarSlotSkill(63)", "SkillbarSelect(64)",
                             "SkillbarTarget(65)", "SkillbarTargetRequest(156)"}) {
        const std::string line = std::string("Character request ") + name + suffix;
        expected.push_back(std::u16string(line.begin(), line.end()));
    }
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected);
    LogSetThrottleClock(nullptr);
}

}  // namespace
}  // namespace CharClient
