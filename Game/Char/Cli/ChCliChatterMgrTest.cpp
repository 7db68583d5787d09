#include "Game/Char/Cli/ChCliChatterMgr.h"

#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Scene/Cli/ScnCliContext.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CharClient {
namespace {

using Lines = std::vector<uint32_t>;

// The chatter the scene speech context is asked for.
class CChatterTestScene final : public SceneClient::IContext {
public:
    CChatterTestScene() { ScnCliContextSet(this); }
    ~CChatterTestScene() { ScnCliContextSet(nullptr); }
    CChatterTestScene(const CChatterTestScene&) = delete;
    CChatterTestScene& operator=(const CChatterTestScene&) = delete;

    void SayContentLine(CCharacter*, uint32_t) override {}
    void SayChatter(CCharacter* character, uint32_t chatterType) override {
        speakers.push_back(character);
        lines.push_back(chatterType);
    }
    void PlayAmbient(uint32_t) override {}
    void StopAmbient() override {}
    void ReleaseAmbient() override {}
    void Say(const SceneClient::SceneLine&) override {}

    Lines Take() { return std::exchange(lines, {}); }

    Lines lines;
    std::vector<CCharacter*> speakers;
};

// The controlled player's character with its health (100 of 100), in an
// agent world of the test's own whose time the test moves on.
class ChCliChatterMgrTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        Agent::AgentTimerHeapSet(&m_heap);
        m_player = std::make_unique<ChCliTest::CChCliTestControlledPlayer>(5);
        ASSERT_TRUE(m_player->Ready());
        ASSERT_TRUE(Character()->CreateHealth(100.0f, 100.0f, 0.0f, CHAR_LIFE_ALIVE));
    }
    void TearDown() override {
        m_player.reset();
        Agent::AgentTimerHeapSet(nullptr);
        CTestPropContext::TearDown();
    }

    CCharacter* Character() const { return m_player->Character(); }
    // Sets the health and lets a second of agent time pass.
    void HealthAfterASecond(float health) {
        Character()->GetHealth()->SetHealth(health);
        m_time += CHATTER_HEALTH_CHECK_MS;
        m_heap.FireUntil(m_time);
    }

    Agent::CAgentTimerHeap m_heap;
    uint32_t m_time = 0;
    CChatterTestScene m_scene;
    // Content a test loads outlives the player, whose leaving the contexts
    // may still look definitions up for.
    std::optional<CContentTestPacks> m_packs;
    std::unique_ptr<ChCliTest::CChCliTestControlledPlayer> m_player;
};

// The health line comes once as the health drops to a third or below, and
// again only after it rose above a third.
TEST_F(ChCliChatterMgrTest, TheHealthLineComesAsHealthCrossesAThirdDownwards) {
    EXPECT_TRUE(Character()->GetChatterMgr()->IsRegistered());
    const struct {
        float health;
        Lines lines;
    } steps[] = {
        {50.0f, {}}, {30.0f, {CHATTER_HEALTH_LOW}}, {30.0f, {}}, {20.0f, {}},
        {50.0f, {}}, {20.0f, {CHATTER_HEALTH_LOW}}, {33.0f, {}}, {34.0f, {}},
        {33.0f, {CHATTER_HEALTH_LOW}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.health);
        HealthAfterASecond(step.health);
        EXPECT_EQ(m_scene.Take(), step.lines);
    }
}

// A maximum health of 0 says nothing and keeps the check running; a dead
// character, or one in its form, does not check.
TEST_F(ChCliChatterMgrTest, NoHealthLineWithoutAMaximumOrWhenDead) {
    HealthAfterASecond(80.0f);
    Character()->GetHealth()->SetHealthMax(0.0f);
    HealthAfterASecond(0.0f);
    EXPECT_EQ(m_scene.Take(), Lines{});
    EXPECT_FLOAT_EQ(Character()->GetChatterMgr()->GetLastHealthFraction(), 0.8f);
    Character()->GetHealth()->SetHealthMax(100.0f);
    ASSERT_TRUE(Character()->SetLifeState(CHAR_LIFE_DEAD));
    HealthAfterASecond(10.0f);
    EXPECT_EQ(m_scene.Take(), Lines{});
    ASSERT_TRUE(Character()->SetLifeState(CHAR_LIFE_ALIVE));
    auto* profession = new CProfessionRanger(Character());
    ASSERT_TRUE(Character()->AdoptProfession(profession));
    profession->SetState(CHAR_PROFESSION_STATE_FORM);
    HealthAfterASecond(10.0f);
    EXPECT_EQ(m_scene.Take(), Lines{}) << "in its form";
    profession->SetState(CHAR_PROFESSION_STATE_NONE);
    HealthAfterASecond(10.0f);
    EXPECT_EQ(m_scene.Take(), (Lines{CHATTER_HEALTH_LOW}));
}

// What happens to the character raises its line, the character itself
// speaking.
TEST_F(ChCliChatterMgrTest, EventsOfTheCharacterRaiseTheirLines) {
    CCharacter* character = Character();
    const CharacterLifeEvent event = {};
    const struct {
        const char* name;
        void (*raise)(CCharacter*, const CharacterLifeEvent&);
        Lines lines;
    } cases[] = {
        {"a level gained", [](CCharacter* c, const CharacterLifeEvent&) { c->GetCoreStats()->SetLevel(2); },
         {CHATTER_LEVEL_UP}},
        {"a death", [](CCharacter* c, const CharacterLifeEvent& e) { c->Notify(&ICharacterNotify::OnDeath, e); },
         {CHATTER_DEFEAT}},
        {"a downing", [](CCharacter* c, const CharacterLifeEvent& e) { c->Notify(&ICharacterNotify::OnDowned, e); },
         {CHATTER_DEFEAT}},
        {"combat entered", [](CCharacter* c, const CharacterLifeEvent&) { c->UpdateFlag6(0x9); },
         {CHATTER_ENTER_COMBAT}},
        {"other state flags", [](CCharacter* c, const CharacterLifeEvent&) { c->UpdateFlag6(0x1); }, {}},
        {"chilled", [](CCharacter* c, const CharacterLifeEvent&) { c->GetCombatant()->OnBuffTypeAdded(5); }, {78}},
        {"stability", [](CCharacter* c, const CharacterLifeEvent&) { c->GetCombatant()->OnBuffTypeAdded(20); }, {}},
        {"no item", [](CCharacter* c, const CharacterLifeEvent&) { c->UpdateItemEvent(nullptr, 1, nullptr); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene.speakers.clear();
        c.raise(character, event);
        EXPECT_EQ(m_scene.Take(), c.lines);
        for (CCharacter* speaker : m_scene.speakers)
            EXPECT_EQ(speaker, character);
    }
}

// The buff types and their lines; the others say nothing.
TEST(ChCliChatterLineTest, EachGainedBuffTypeHasItsLine) {
    const struct {
        uint32_t buffType;
        uint32_t line;
    } cases[] = {
        {0, 85},  {1, 75},  {2, 76},  {3, CHATTER_NONE}, {4, 77},  {5, 78},  {6, 79},  {7, 80},
        {8, CHATTER_NONE}, {9, 86}, {10, 87}, {11, 81}, {12, CHATTER_NONE}, {13, CHATTER_NONE}, {14, 88},
        {15, 82}, {16, CHATTER_NONE}, {17, 89}, {18, CHATTER_NONE}, {19, 90}, {20, CHATTER_NONE},
        {21, CHATTER_NONE}, {22, 91}, {23, 83}, {24, CHATTER_NONE}, {25, 84}, {26, CHATTER_NONE},
        {0xFFFFFFFF, CHATTER_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChCliChatterLineForBuff(c.buffType), c.line) << c.buffType;
}

// A monster never speaks, whatever happens to it.
TEST_F(ChCliChatterMgrTest, AMonsterStaysSilent) {
    ChCliTest::CChCliTestAgent agent(9, CHAR_KIND_MONSTER);
    CCharacter* monster = CharClientContext()->CreateCharacter(&agent);
    ASSERT_TRUE(monster->CreateHealth(100.0f, 100.0f, 0.0f, CHAR_LIFE_ALIVE));
    ASSERT_TRUE(monster->Finalize());
    EXPECT_TRUE(monster->GetChatterMgr()->IsRegistered());
    monster->GetHealth()->SetHealth(10.0f);
    m_heap.FireUntil(m_time + 5 * CHATTER_HEALTH_CHECK_MS);
    monster->Notify(&ICharacterNotify::OnDeath, CharacterLifeEvent{});
    monster->UpdateFlag6(0x8);
    monster->GetCombatant()->OnBuffTypeAdded(0);
    EXPECT_EQ(m_scene.Take(), Lines{});
    CharClientContext()->RemoveCharacter(monster);
}

// The manager stops listening when the core stats go, and its timer goes
// with the character.
TEST_F(ChCliChatterMgrTest, TheManagerLetsGoOfWhatGoes) {
    ASSERT_TRUE(Character()->DestroyCoreStats());
    EXPECT_FALSE(Character()->GetChatterMgr()->IsRegistered());
    Character()->UpdateFlag6(0x8);
    EXPECT_EQ(m_scene.Take(), Lines{});
    m_player.reset();
    EXPECT_TRUE(m_heap.IsEmpty());
}

// Picking up a heavy bundle says so; another weapon does not.
TEST_F(ChCliChatterMgrTest, AHeavyBundlePickedUpSaysSo) {
    CContentTestPacks& packs = m_packs.emplace();
    packs.Write(ContentTestCommonSource(
        "<ItemDef Name='Boulder' DataId='128' Type='Weapon' Rarity='Basic'>"
        "<Weapon Type='BundleLarge' DamageType='Physical'/></ItemDef>"
        "<ItemDef Name='Torch' DataId='127' Type='Weapon' Rarity='Basic'>"
        "<Weapon Type='BundleSmall' DamageType='Fire'/></ItemDef>"));
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    const Content::IItemDef* boulder = CnContextGet()->GetItem(128);
    const Content::IItemDef* torch = CnContextGet()->GetItem(127);
    ASSERT_NE(boulder, nullptr);
    ASSERT_NE(torch, nullptr);
    Character()->UpdateItemEvent(torch, 1, nullptr);
    EXPECT_EQ(m_scene.Take(), Lines{});
    Character()->UpdateItemEvent(boulder, 1, nullptr);
    EXPECT_EQ(m_scene.Take(), (Lines{CHATTER_HEAVY_BUNDLE}));
}

}  // namespace
}  // namespace CharClient
