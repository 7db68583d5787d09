// The player's build templates over a small content set: a profession of
// two trait lines, two skills, two traits and a title.

#include "Game/Char/Cli/ChCliPlayer.h"

#include "Game/Char/Cli/ChCliBuildTemplate.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CharClient;

// The namespaces the test's content source is built from. SetUp gives the first four a document of
// their own; the trait configuration stays as the helper supplies it.
const char16_t* const s_chCliTemplateTestNamespaces[] = {
    u"Kx2.Common.Profession", u"Kx2.Common.Skill", u"Kx2.Common.Trait", u"Kx2.Common.Title",
    u"Kx2.Common.Configuration.Trait",
};

// Keeps the title ids that were asked for; the other requests report success and leave no trace.
class CChCliTemplateTestRequests final : public IPlayerRequests {
public:
    bool SendSelectTitle(uint32_t titleId) override {
        titles.push_back(titleId);
        return true;
    }
    bool SendCallTarget(uint32_t) override { return true; }
    bool SendPointRequest(uint32_t, const Vec3&, uint32_t, float) override { return true; }
    bool SendTravel(uint32_t) override { return true; }
    bool SendClearWaypoint(uint8_t) override { return true; }
    bool SendSetWaypoint(const Vec2&, uint8_t) override { return true; }
    bool SendCurrencyAction(uint32_t, uint8_t, uint32_t) override { return true; }
    std::vector<uint32_t> titles;
};

class ChCliPlayerTemplateTest : public ::testing::Test {
protected:
    // The order matters: the content is loaded before a character takes its profession, and the
    // character is finalized with its core stats before the player is linked to it.
    void SetUp() override {
        ContentPackSource source = ContentTestNamespacesSource(s_chCliTemplateTestNamespaces);
        ContentTestSetDocument(&source, u"Kx2.Common.Skill",
                               "<SkillDef Name='Strike' Type='Ability' DataId='1'/>"
                               "<SkillDef Name='Guard' Type='Ability' DataId='2'/>");
        ContentTestSetDocument(&source, u"Kx2.Common.Trait",
                               "<TraitDef Name='Sharp' DataId='11' Line='AxeMastery' ProgressNotification='None' SlotType='Major' Type='Display'/>"
                               "<TraitDef Name='Tough' DataId='12' Line='AxeMastery' ProgressNotification='None' SlotType='Major' Type='Display'/>");
        ContentTestSetDocument(&source, u"Kx2.Common.Title", "<TitleDef Name='Hero' DataId='4'/>");
        ContentTestSetDocument(&source, u"Kx2.Common.Profession",
                               "<ProfessionDef Name='Warrior' Type='Warrior'>"
                               "<TraitLine BuffSkill='Kx2.Common.Skill.Strike' LineType='AxeMastery'/>"
                               "<TraitLine BuffSkill='Kx2.Common.Skill.Guard' LineType='DaggerMastery'/>"
                               "</ProfessionDef>");
        m_packs.Write(source);
        // Catches the errors of the load, so that a document the loader complains about fails here
        // and not as a puzzling template mismatch later.
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        ASSERT_NE(ConstCharProfessionGetDef(CHAR_PROFESSION_WARRIOR), nullptr);
        ChCliPlayerSetRequests(&m_requests);
        ChCliTraitMgrSetRequests(&m_traitRequests);

        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        auto* coreStats = new CCoreStats(m_character);
        ASSERT_TRUE(m_character->AdoptCoreStats(coreStats));
        // The profession set here is the one the template's first byte is written from and
        // compared with.
        coreStats->SetBasics(CoreStatsBasics{{}, 10, 10, CHAR_PROFESSION_WARRIOR});
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player.SetOwnedCharacter(m_agent.GetAgentId()));
    }
    void TearDown() override {
        // The requests are members of this fixture, so the global pointers to them are cleared
        // before the fixture goes.
        ChCliPlayerSetRequests(nullptr);
        ChCliTraitMgrSetRequests(nullptr);
        // The player drops its link before the character is removed, so it never holds a pointer
        // to a removed character.
        m_player.ForgetCharacter(m_character);
        // Null when a test has removed the character itself, as AnEmptyWeaponSlotWritesNoWeapon
        // does.
        if (m_character)
            CharClientContext()->RemoveCharacter(m_character);
    }
    const Content::CContext* Content() const { return CnContextGet(); }
    // Strike in slot 0, Guard in slot 3; the server's traits: line 0
    // (AxeMastery) with 20 points and both traits, line 1 without points.
    void Choose() {
        m_player.GetSkillMgr()->SetSlotSkill(0, Content()->GetSkill(1));
        m_player.GetSkillMgr()->SetSlotSkill(3, Content()->GetSkill(2));
        CTraitMgr* traits = m_player.GetTraitMgr();
        const uint8_t points[] = {20, 0};
        ASSERT_TRUE(traits->SetTraitState(nullptr, 0, nullptr, 0, points, 2));
        // Deliberately not in ascending order: the template has to keep the managers' order, 12
        // before 11.
        const uint32_t majors[] = {12, 11};
        ASSERT_TRUE(traits->SetMajorTraits(0, majors, 2));
    }
    // Copies the template into a vector, so that tests can compare it whole and gtest can print
    // the difference.
    std::vector<uint8_t> Write() {
        TFArray<uint8_t> bytes;
        m_player.WriteBuildTemplate(&bytes);
        return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    }

    // Members are destroyed in reverse order: the player goes first, while its agent, the requests
    // and the content packs still exist, and the thread context goes last.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CChCliTemplateTestRequests m_requests;
    ChCliTest::CChCliTestTraitRequests m_traitRequests;
    ChCliTest::CChCliTestAgent m_agent{21, CHAR_KIND_MONSTER};
    CCharacter* m_character = nullptr;
    CPlayer m_player{5, u"Alda", PlayerGuid{}.bytes};
};

const std::vector<uint8_t> s_chCliTemplateTestBytes = {
    CHAR_PROFESSION_WARRIOR,
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  // Strike, -, -, Guard, -
    23, 23, 23, 23,                                          // no weapons equipped
    20, 12, 0, 0, 0, 11, 0, 0, 0,                            // line 0
    0,                                                       // line 1
};

TEST_F(ChCliPlayerTemplateTest, TheTemplateHoldsTheManagersChoices) {
    Choose();
    EXPECT_EQ(Write(), s_chCliTemplateTestBytes);
}

// Swords in the two main hands of the competitive sets; the off-hands
// (slots 51 and 53) are empty.
TEST_F(ChCliPlayerTemplateTest, AnEmptyWeaponSlotWritesNoWeapon) {
    Content::CItemWeapon swordRecord{};
    swordRecord.m_Type = Content::ITEM_WEAPON_TYPE_SWORD;
    Content::CItemDef sword{};
    sword.m_Type = Content::ITEM_TYPE_WEAPON;
    sword.m_Variant = &swordRecord;
    ChCliTest::CChCliTestItem first(1, &sword), second(2, &sword);
    // Handed to the character by AdoptInventory; the test does not delete it.
    auto* inventory = new CInventory(m_character);
    ASSERT_TRUE(m_character->AdoptInventory(inventory));
    EXPECT_TRUE(inventory->EquipItem(&first, 50));
    EXPECT_TRUE(inventory->EquipItem(&second, 52));
    std::vector<uint8_t> bytes = Write();
    // One profession byte, 20 skill bytes, 4 weapon bytes and one points byte for each of the two
    // lines: 1 + 20 + 4 + 2 = 27.
    EXPECT_EQ(bytes.size(), 27u) << "two lines without points";
    // Cuts off the two line bytes, which leaves the weapons at offsets 21 to 24, in the order of
    // slots 50 to 53.
    bytes.resize(25);
    const std::vector<uint8_t> weapons(bytes.begin() + 21, bytes.end());
    EXPECT_EQ(weapons, (std::vector<uint8_t>{Content::ITEM_WEAPON_TYPE_SWORD, BUILD_TEMPLATE_NO_WEAPON,
                                             Content::ITEM_WEAPON_TYPE_SWORD, BUILD_TEMPLATE_NO_WEAPON}));
    // The items and their records are locals of this test, so the character whose inventory refers
    // to them is removed here, while they still exist. Waiting for TearDown would be too late.
    m_player.ForgetCharacter(m_character);
    CharClientContext()->RemoveCharacter(m_character);
    m_character = nullptr;
}

// The owned character's inventory has its account slots before the event.
TEST_F(ChCliPlayerTemplateTest, AccountStorageGrowsTheOwnedInventoryFirst) {
    auto* inventory = new CInventory(m_character);
    ASSERT_TRUE(m_character->AdoptInventory(inventory));
    class CStorageListener final : public IPlayerNotify {
    public:
        explicit CStorageListener(CInventory* inventory) : m_inventory(inventory) {}
        // Reads the inventory during the event, so the recorded number shows what a listener finds
        // at that moment and not what it becomes afterwards.
        void OnAccountStorageChanged(IPlayer*) override { slots.push_back(m_inventory->GetAccountSlotCount()); }
        std::vector<uint32_t> slots;

    private:
        CInventory* m_inventory;
    } listener(inventory);
    m_player.AddNotify(&listener);
    m_player.ReceiveBankTabCount(2);
    m_player.ReceiveBankTabCount(9);
    // The listener is a local and the player outlives it, so it has to leave the list before the
    // test returns.
    m_player.RemoveNotify(&listener);
    // Two tabs give 2 * 30 = 60 slots; nine tabs are more than the account holds and end at the
    // maximum.
    EXPECT_EQ(listener.slots, (std::vector<uint32_t>{60, ACCOUNT_BANK_SLOTS_MAX}));
}

TEST_F(ChCliPlayerTemplateTest, APlayerWithoutOwnedCharacterWritesNothing) {
    m_player.ForgetCharacter(m_character);
    CLogCatcher log;
    EXPECT_TRUE(Write().empty());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Player 5: m_charOwned"});
}

// Outside the competitive lobby (here: on no map) nothing is applied.
TEST_F(ChCliPlayerTemplateTest, ATemplateIsNotAppliedOutsideTheLobby) {
    CAssertCatcher asserts;
    // The bytes are a valid template for this profession, so the place is the one thing that keeps
    // them from being applied.
    m_player.ApplyBuildTemplate(s_chCliTemplateTestBytes.data(), uint32_t(s_chCliTemplateTestBytes.size()));
    EXPECT_EQ(m_player.GetSkillMgr()->GetSlotSkill(0), nullptr);
    EXPECT_TRUE(m_traitRequests.sent.empty());
    // Null bytes and a zero count are each refused with an assertion that names the parameter.
    m_player.ApplyBuildTemplate(nullptr, 4);
    EXPECT_TRUE(asserts.Saw("bytes"));
    m_player.ApplyBuildTemplate(s_chCliTemplateTestBytes.data(), 0);
    EXPECT_TRUE(asserts.Saw("byteCount"));
}

// In the lobby: known skills are taken, unknown ids skipped; the trait
// choices go to the server as requests (refund, each line's points, each
// known major trait); a template of another profession changes nothing; a
// shorter one applies up to where it ends.
TEST_F(ChCliPlayerTemplateTest, ATemplateAppliesInTheLobbyAsFarAsItMatches) {
    CMsnStateTestMaps maps;
    // A local behind a global pointer, which is why the end of the test takes it back.
    MsnSetMapSource(&maps);
    MsCliSetMapId(MSN_STATE_TEST_MAP_LOBBY);
    ASSERT_TRUE(MsnIsPvpLobby());
    std::vector<uint8_t> bytes = s_chCliTemplateTestBytes;
    // Skill ids start at offset 1 and take four bytes, so slot 1 starts at 1 + 4 = 5; this
    // replaces its low byte.
    bytes[5] = 99;   // skill slot 1: no such skill
    bytes[30] = 77;  // line 0, second trait: no such trait
    CSkillMgr* skills = m_player.GetSkillMgr();
    const std::vector<std::string> traitRequests = {"refund", "points 0 20", "major 12 0", "points 1 0"};
    const struct {
        uint8_t profession;
        uint32_t byteCount;
        bool skillsTaken, traitsRequested;
    } cases[] = {
        {CHAR_PROFESSION_WARRIOR + 1, uint32_t(bytes.size()), false, false},
        {CHAR_PROFESSION_WARRIOR, 21, true, false},
        {CHAR_PROFESSION_WARRIOR, uint32_t(bytes.size()), true, true},
    };
    for (const auto& c : cases) {
        // The cases share one player, so what an earlier case applied is cleared first.
        for (uint32_t slot = 0; slot < PLAYER_BUILD_SKILL_SLOTS; ++slot)
            skills->SetSlotSkill(slot, nullptr);
        m_traitRequests.sent.clear();
        bytes[0] = c.profession;
        m_player.ApplyBuildTemplate(bytes.data(), c.byteCount);
        const size_t at = &c - cases;
        EXPECT_EQ(skills->GetSlotSkill(0), c.skillsTaken ? Content()->GetSkill(1) : nullptr) << at;
        EXPECT_EQ(skills->GetSlotSkill(1), nullptr) << at;
        EXPECT_EQ(skills->GetSlotSkill(3), c.skillsTaken ? Content()->GetSkill(2) : nullptr) << at;
        EXPECT_EQ(m_traitRequests.sent, c.traitsRequested ? traitRequests : std::vector<std::string>{}) << at;
        // Applying a template only sends requests; the trait manager's own points stay 0 until a
        // server state is set, as Choose does.
        EXPECT_EQ(m_player.GetTraitMgr()->GetLinePoints(0), 0u) << at << ": the copy waits for the server";
    }
    // The map id and source are global, so they are reset for the tests that follow.
    MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
    MsnSetMapSource(nullptr);
}

// A title is requested when it is unlocked, exists in the content and is not the current one.
// Title 4 is in the title document; title 5 is unlocked here but has no definition.
TEST_F(ChCliPlayerTemplateTest, AnUnlockedTitleOfTheContentIsRequested) {
    m_player.RequestSelectTitle(4);
    EXPECT_TRUE(m_requests.titles.empty()) << "not unlocked";
    m_player.GetAccountMgr()->SetFlagB(4);
    m_player.GetAccountMgr()->SetFlagB(5);
    m_player.RequestSelectTitle(5);
    EXPECT_TRUE(m_requests.titles.empty()) << "no title 5 in the content";
    m_player.RequestSelectTitle(4);
    EXPECT_EQ(m_requests.titles, std::vector<uint32_t>{4});
    m_player.ReceiveTitle(4);
    m_player.RequestSelectTitle(4);
    EXPECT_EQ(m_requests.titles, std::vector<uint32_t>{4}) << "the title is selected already";
}

}  // namespace
