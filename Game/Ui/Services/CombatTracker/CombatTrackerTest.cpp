// The combat tracker over a controlled player character (agent 1) and a
// monster (agent 9) with their visuals: the pacing of conditions' hits,
// the ages of events, the low-health pulse, the health changes' counts,
// the events going with their agents, the agent-id bound, the smoothed
// ratios and the reads before the tracker runs.

#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t s_trackerTestNowMs = 0;

uint32_t TrackerTestClock() {
    return s_trackerTestNowMs;
}

using CTrackerTestVisual = TAvTestVisual<IAvCharacter>;

// What the tracker tells, by the clock of the test; leaves at the
// shutdown.
class CTrackerTestListener final : public Ui::ICombatTrackerNotify {
public:
    explicit CTrackerTestListener(Ui::ICombatTracker* tracker) : m_tracker(tracker) { tracker->AddNotify(this); }
    void OnCombatEvent(const Ui::ICombatTrackerEvent* event) override {
        delivered.push_back(event);
        deliveredAt.push_back(s_trackerTestNowMs);
    }
    void OnCombatEventRemoved(const Ui::ICombatTrackerEvent* event) override { removed.push_back(event); }
    void OnCombatantState(IAgent* agent, uint32_t state) override {
        states.push_back({agent->GetAgentId(), state, s_trackerTestNowMs});
    }
    void OnTrackerShutdown() override { m_tracker->RemoveNotify(this); }

    struct State {
        uint32_t agentId;
        uint32_t state;
        uint32_t atMs;
        bool operator==(const State&) const = default;
    };
    std::vector<const Ui::ICombatTrackerEvent*> delivered;
    std::vector<uint32_t> deliveredAt;
    std::vector<const Ui::ICombatTrackerEvent*> removed;
    std::vector<State> states;

private:
    Ui::ICombatTracker* m_tracker;
};

// On a client context of its own: the pulse's delay is random.
class CombatTrackerTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        s_trackerTestNowMs = 0;
        const uint8_t guid[16] = {1};
        m_playerRecord = CharClientContext()->CreatePlayer(1, u"Alda", guid);
        m_player = Make(&m_playerAgent, 1000, 1000, true);
        CharClientContext()->SetControlledCharacter(m_player);
        m_monster = Make(&m_monsterAgent, 100, 100);
        m_condition.m_header.m_contentType = 30;
        m_condition.m_Type = Content::SKILL_TYPE_BUFF;
        m_attack.m_header.m_contentType = 30;
        m_attack.m_Type = Content::SKILL_TYPE_ABILITY;
        Ui::CombatTrackerSetClock(TrackerTestClock);
        m_tracker.Initialize();
        m_tracker.OnAvCharacterCreated(&m_playerVisual);
        m_tracker.OnAvCharacterCreated(&m_monsterVisual);
        m_listener = std::make_unique<CTrackerTestListener>(&m_tracker);
    }
    void TearDown() override {
        if (m_tracker.IsInitialized())
            m_tracker.Shutdown();
        CharClientContext()->SetControlledCharacter(nullptr);
        if (m_monster)
            CharClientContext()->RemoveCharacter(m_monster);
        CharClientContext()->RemoveCharacter(m_player);
        CharClientContext()->DestroyPlayer(m_playerRecord);
        Ui::CombatTrackerSetClock(nullptr);
        CTestPropContext::TearDown();
    }
    static CharClient::CCharacter* Make(IAgent* agent, float health, float maximum, bool endurance = false) {
        CharClient::CCharacter* character = CharClientContext()->CreateCharacter(agent);
        character->CreateHealth(health, maximum, 0, CharClient::CHAR_LIFE_ALIVE);
        if (endurance)
            character->CreateEndurance(100, 100, 100);
        character->Finalize();
        return character;
    }
    // Advances the tracker and the test's clock in steps of 10 ms.
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) {
            s_trackerTestNowMs += 10;
            m_tracker.Advance(0.01f);
        }
    }
    void Hit(CharClient::CCharacter* target, float change, const Content::ISkillDef* cause, IAgent* source,
             uint32_t kind = 1, uint32_t count = 1) {
        target->GetHealth()->ApplyHealthChange(change, kind, cause, source, count);
    }

    ChCliTest::CChCliTestAgent m_playerAgent{1, CharClient::CHAR_KIND_PLAYER + 1};
    ChCliTest::CChCliTestAgent m_monsterAgent{9, CharClient::CHAR_KIND_MONSTER};
    CTrackerTestVisual m_playerVisual{&m_playerAgent};
    CTrackerTestVisual m_monsterVisual{&m_monsterAgent};
    CharClient::CPlayer* m_playerRecord = nullptr;
    CharClient::CCharacter* m_player = nullptr;
    CharClient::CCharacter* m_monster = nullptr;
    Content::CSkillDef m_condition{};
    Content::CSkillDef m_attack{};
    Ui::CCombatTracker m_tracker;
    std::unique_ptr<CTrackerTestListener> m_listener;
};

// A condition's loss on the player's side is held back; anything else is
// delivered at once.
TEST_F(CombatTrackerTest, OnlyConditionLossesOnThePlayersSideWait) {
    const struct {
        const char* what;
        bool onPlayer;
        bool condition;
        float change;
        bool held;
    } cases[] = {
        {"a condition's loss on the player", true, true, -10, true},
        {"a condition's loss dealt by the player", false, true, -10, true},
        {"an attack's loss on the player", true, false, -10, false},
        {"a condition's heal of the player", true, true, 10, false},
    };
    for (const auto& c : cases) {
        m_listener->delivered.clear();
        CharClient::CCharacter* target = c.onPlayer ? m_player : m_monster;
        IAgent* source = c.onPlayer ? &m_monsterAgent : &m_playerAgent;
        Hit(target, c.change, c.condition ? &m_condition : &m_attack, source);
        EXPECT_EQ(m_listener->delivered.size(), c.held ? 0u : 1u) << c.what;
        Run(10);
        ASSERT_EQ(m_listener->delivered.size(), 1u) << c.what;
        const Ui::ICombatTrackerEvent* event = m_listener->delivered[0];
        EXPECT_EQ(event->GetType(), uint32_t{Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT}) << c.what;
        EXPECT_EQ(event->GetHealthAdjustment(), c.change) << c.what;
        EXPECT_EQ(event->GetSource(), source) << c.what;
        EXPECT_EQ(event->GetTarget(), target->GetAgent()) << c.what;
    }
}

// Three held hits of one frame: the first comes with the next advance, the
// other two a third of a second apart.
TEST_F(CombatTrackerTest, ThreeHeldHitsSpreadOverASecond) {
    for (int i = 0; i < 3; ++i)
        Hit(m_player, -5, &m_condition, &m_monsterAgent);
    EXPECT_TRUE(m_listener->delivered.empty());
    Run(1000);
    ASSERT_EQ(m_listener->deliveredAt.size(), 3u);
    EXPECT_EQ(m_listener->deliveredAt[0], 10u);
    EXPECT_NEAR(double(m_listener->deliveredAt[1] - m_listener->deliveredAt[0]), 1000.0 / 3, 10.5);
    EXPECT_NEAR(double(m_listener->deliveredAt[2] - m_listener->deliveredAt[1]), 1000.0 / 3, 10.5);
}

// An event goes 30.0 s after its making, also when it was held back and
// delivered later; the oldest first.
TEST_F(CombatTrackerTest, EventsGoThirtySecondsAfterTheirMaking) {
    Hit(m_player, -5, &m_condition, &m_monsterAgent);
    Hit(m_player, -5, &m_condition, &m_monsterAgent);
    Run(1000);
    ASSERT_EQ(m_listener->delivered.size(), 2u);
    EXPECT_EQ(m_tracker.GetFirstEvent(), m_listener->delivered[0]);
    EXPECT_EQ(m_tracker.GetNextEvent(m_listener->delivered[0]), m_listener->delivered[1]);
    EXPECT_EQ(m_tracker.GetNextEvent(m_listener->delivered[1]), nullptr);
    s_trackerTestNowMs = 29999;
    m_tracker.Advance(0);
    EXPECT_TRUE(m_listener->removed.empty());
    s_trackerTestNowMs = 30000;
    m_tracker.Advance(0);
    EXPECT_EQ(m_listener->removed, m_listener->delivered);
    EXPECT_EQ(m_tracker.GetFirstEvent(), nullptr);
    CAssertCatcher asserts;
    EXPECT_EQ(m_tracker.GetNextEvent(nullptr), nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"event"});
}

// A health change makes one event per count, each a share; a count of 0
// or a plain loss of kind 0 makes none.
TEST_F(CombatTrackerTest, AHealthChangeMakesOneEventPerCount) {
    const struct {
        float change;
        uint32_t kind;
        bool condition;
        uint32_t count;
        std::vector<float> amounts;
    } cases[] = {
        {30, 0, false, 3, {10, 10, 10}},
        {30, 0, false, 0, {}},
        {-30, 0, false, 1, {}},
        {-30, 1, false, 2, {-15, -15}},
    };
    for (const auto& c : cases) {
        m_listener->delivered.clear();
        Hit(m_monster, c.change, c.condition ? &m_condition : nullptr, &m_playerAgent, c.kind, c.count);
        std::vector<float> amounts;
        for (const Ui::ICombatTrackerEvent* event : m_listener->delivered)
            amounts.push_back(event->GetHealthAdjustment());
        EXPECT_EQ(amounts, c.amounts) << c.change << " kind " << c.kind << " count " << c.count;
    }
}

// The character's notifications become their events: the numbers, the
// sides, the causes and the flags.
TEST_F(CombatTrackerTest, TheCharactersNotificationsBecomeEvents) {
    using Def = CharClient::ICharacterNotify::Def;
    const Def attack = &m_attack;
    IAgent* other = &m_playerAgent;
    IAgent* own = &m_monsterAgent;
    const CharClient::CharacterLifeEvent death{0, 0, 3, attack, other};
    const uint8_t critical[3] = {0x11, 0, 0};
    m_monster->Notify(&CharClient::ICharacterNotify::OnBlock, attack, other);
    m_monster->Notify(&CharClient::ICharacterNotify::OnEvade, attack, other);
    m_monster->Notify(&CharClient::ICharacterNotify::OnDeath, death);
    m_monster->Notify(&CharClient::ICharacterNotify::OnMiss, attack, other);
    m_monster->Notify(&CharClient::ICharacterNotify::OnAgentDefEvent, attack, other);
    m_monster->Notify(&CharClient::ICharacterNotify::OnResist, other, uint8_t{4});
    m_monster->Notify(&CharClient::ICharacterNotify::OnServerByte137, other, uint8_t{2});
    m_monster->Notify(&CharClient::ICharacterNotify::OnHit, 12.5f, attack, int32_t{-1}, other, critical,
                      static_cast<const CharClient::CharacterHitPair*>(nullptr), uint32_t{0});
    const struct {
        uint32_t type;
        IAgent* source;
        IAgent* target;
        bool caused;
        uint8_t flags;
        uint32_t value;
        float amount;
    } expected[] = {
        {0, other, own, true, 0, 16, 0},   {1, other, own, true, 0, 16, 0},      {2, other, own, true, 2, 16, 0},
        {8, other, own, true, 0, 16, 0},   {11, own, other, true, 0, 16, 0},     {13, other, own, false, 0, 4, 0},
        {18, other, own, false, 0, 16, 0}, {7, other, own, true, 2 | 4, 16, -13},
    };
    ASSERT_EQ(m_listener->delivered.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Ui::ICombatTrackerEvent* event = m_listener->delivered[i];
        const auto& e = expected[i];
        EXPECT_EQ(event->GetType(), e.type) << i;
        EXPECT_EQ(event->GetSource(), e.source) << i;
        EXPECT_EQ(event->GetTarget(), e.target) << i;
        EXPECT_EQ(event->GetCause(), e.caused ? &m_attack : nullptr) << i;
        EXPECT_EQ(event->GetFlag0() | event->GetFlag1() << 1 | event->GetFlag2() << 2, e.flags) << i;
        EXPECT_EQ(event->GetValue(), e.value) << i;
        if (e.type == Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT) {
            EXPECT_EQ(event->GetHealthAdjustment(), e.amount) << i;
        }
    }
    CAssertCatcher asserts;
    m_monster->Notify(&CharClient::ICharacterNotify::OnServerByte137, other, uint8_t{3});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{""});
    EXPECT_EQ(m_listener->delivered.size(), std::size(expected)) << "a status of kind 3 makes no event";
}

// The monster below half health pulses once a second, the controlled
// character below a third twice; the first pulse comes within half a
// second, and going back above half before it cancels it.
TEST_F(CombatTrackerTest, LowHealthPulses) {
    const struct {
        CharClient::CCharacter* character;
        float health;
        uint32_t state;
        uint32_t periodMs;
    } cases[] = {
        {m_monster, 40, Ui::COMBAT_TRACKER_STATE_LOW, 1000},
        {m_player, 300, Ui::COMBAT_TRACKER_STATE_CRITICAL, 500},
    };
    for (const auto& c : cases) {
        CharClient::CCharacter* character = c.character;
        m_listener->states.clear();
        character->GetHealth()->SetHealth(c.health);
        const uint32_t start = s_trackerTestNowMs;
        Run(3000);
        ASSERT_GE(m_listener->states.size(), 3u) << c.periodMs;
        EXPECT_LE(m_listener->states[0].atMs - start, 510u) << c.periodMs;
        for (size_t i = 0; i < m_listener->states.size(); ++i) {
            EXPECT_EQ(m_listener->states[i].agentId, character->GetAgentId());
            EXPECT_EQ(m_listener->states[i].state, c.state);
            if (i) {
                EXPECT_NEAR(double(m_listener->states[i].atMs - m_listener->states[i - 1].atMs), c.periodMs, 10.5);
            }
        }
        character->GetHealth()->SetHealth(character->GetHealth()->GetHealthMax());
        Run(1000);
    }
    m_tracker.OnAvCharacterDestroyed(&m_monsterVisual);
    m_tracker.OnAvCharacterCreated(&m_monsterVisual);
    m_listener->states.clear();
    m_monster->GetHealth()->SetHealth(40);
    m_tracker.Advance(0);
    m_monster->GetHealth()->SetHealth(60);
    Run(1000);
    EXPECT_TRUE(m_listener->states.empty()) << "back above half before the first pulse";
}

// The pulse rises over the first half (a quarter when critical) of its
// cycle; the state reads 1 once the pulse is full.
TEST_F(CombatTrackerTest, ThePulseRisesThenHolds) {
    m_monster->GetHealth()->SetHealth(40);
    while (m_listener->states.empty())
        Run(10);
    const IAgent* agent = &m_monsterAgent;
    EXPECT_FLOAT_EQ(m_tracker.GetPulse(agent), 0.0f);
    EXPECT_EQ(m_tracker.GetState(agent), Ui::COMBAT_TRACKER_STATE_LOW);
    Run(250);
    EXPECT_NEAR(m_tracker.GetPulse(agent), 0.5f, 1e-3f);
    EXPECT_EQ(m_tracker.GetState(agent), Ui::COMBAT_TRACKER_STATE_LOW);
    Run(260);
    EXPECT_FLOAT_EQ(m_tracker.GetPulse(agent), 1.0f);
    EXPECT_EQ(m_tracker.GetState(agent), Ui::COMBAT_TRACKER_STATE_NORMAL);
}

// Destroying an agent's visual removes every delivered event naming it
// and every held event naming it, silently.
TEST_F(CombatTrackerTest, AnAgentTakesItsEventsAlong) {
    Hit(m_monster, -5, &m_attack, &m_playerAgent);
    Hit(m_player, -5, nullptr, nullptr);
    Hit(m_player, -5, &m_condition, &m_monsterAgent);
    ASSERT_EQ(m_listener->delivered.size(), 2u);
    m_tracker.OnAvCharacterDestroyed(&m_monsterVisual);
    EXPECT_EQ(m_listener->removed, std::vector<const Ui::ICombatTrackerEvent*>{m_listener->delivered[0]});
    EXPECT_EQ(m_tracker.GetFirstEvent(), m_listener->delivered[1]);
    EXPECT_FALSE(m_tracker.HasCombatant(&m_monsterAgent));
    Run(1000);
    EXPECT_EQ(m_listener->delivered.size(), 2u) << "the held hit of the monster went too";
}

// A character that goes before its visual is no longer heard or read:
// its history shows nothing until the visual goes.
TEST_F(CombatTrackerTest, ACharacterGoingBeforeItsVisualIsForgotten) {
    m_monster->GetHealth()->SetHealth(40);
    Run(100);
    CharClientContext()->RemoveCharacter(m_monster);
    m_monster = nullptr;
    Run(2000);
    EXPECT_FLOAT_EQ(m_tracker.GetHealthRatio(&m_monsterAgent), 0.0f);
    EXPECT_EQ(m_tracker.GetState(&m_monsterAgent), Ui::COMBAT_TRACKER_STATE_NORMAL);
    CAssertCatcher asserts;
    m_tracker.OnAvCharacterDestroyed(&m_monsterVisual);
    EXPECT_EQ(asserts.Count(), 0u) << ::testing::PrintToString(asserts.Texts());
}

// The history table is indexed by agent id: an id past the agent world's
// bound is refused with one line, not grown to; its reads assert.
TEST_F(CombatTrackerTest, AgentIdsPastTheWorldsBoundAreRefused) {
    const struct {
        uint32_t agentId;
        bool tracked;
    } cases[] = {{65535, true}, {65536, false}, {0xFFFFFFFF, false}};
    for (const auto& c : cases) {
        ChCliTest::CChCliTestAgent agent(c.agentId, CharClient::CHAR_KIND_MONSTER);
        CTrackerTestVisual visual(&agent);
        CLogCatcher log;
        m_tracker.OnAvCharacterCreated(&visual);
        EXPECT_EQ(m_tracker.HasCombatant(&agent), c.tracked) << c.agentId;
        EXPECT_EQ(log.Count(), c.tracked ? 0u : 1u) << c.agentId;
        CAssertCatcher asserts;
        if (!c.tracked) {
            EXPECT_EQ(m_tracker.GetHealthRatio(&agent), 0.0f);
            EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"agentId < m_combatantHistories.Count()"});
        }
        m_tracker.OnAvCharacterDestroyed(&visual);
        EXPECT_EQ(asserts.Count(), c.tracked ? 0u : 1u) << c.agentId;
    }
}

// The ratios start at the character's and glide toward a change; a
// monster has no endurance to show; in the life-force state the pool is
// the health shown.
TEST_F(CombatTrackerTest, TheRatiosStartAtTheCharactersAndGlideTowardAChange) {
    IAgent* agent = &m_playerAgent;
    EXPECT_FLOAT_EQ(m_tracker.GetHealthRatio(agent), 1.0f);
    EXPECT_FLOAT_EQ(m_tracker.GetEnduranceRatio(agent), 1.0f);
    m_player->GetHealth()->SetHealth(400);
    Run(50);
    const float gliding = m_tracker.GetHealthRatio(agent);
    EXPECT_LT(gliding, 1.0f);
    EXPECT_GT(gliding, 0.4f);
    Run(2000);
    EXPECT_NEAR(m_tracker.GetHealthRatio(agent), 0.4f, 1e-3f);
    EXPECT_FLOAT_EQ(m_tracker.GetEnduranceRatio(agent), 1.0f);
    EXPECT_FLOAT_EQ(m_tracker.GetHealthRatio(&m_monsterAgent), 1.0f);
    EXPECT_FLOAT_EQ(m_tracker.GetEnduranceRatio(&m_monsterAgent), 0.0f);

    auto* necro = new CharClient::CProfessionNecro(m_player);
    ASSERT_TRUE(m_player->AdoptProfession(necro));
    necro->SetValues(250, 1000);
    necro->SetState(5);
    Run(2000);
    EXPECT_NEAR(m_tracker.GetHealthRatio(agent), 0.25f, 1e-3f) << "the life-force pool stands for the health";
}

// Before the tracker runs (and after), every read asserts and answers its
// default; a second shutdown asserts and does nothing.
TEST_F(CombatTrackerTest, ReadsWaitForTheTracker) {
    m_tracker.Shutdown();
    EXPECT_TRUE(m_listener->removed.empty());
    CAssertCatcher asserts;
    EXPECT_EQ(m_tracker.GetHealthRatio(&m_playerAgent), 0.0f);
    EXPECT_EQ(m_tracker.GetEnduranceRatio(&m_playerAgent), 0.0f);
    EXPECT_EQ(m_tracker.GetPulse(&m_playerAgent), 0.0f);
    EXPECT_EQ(m_tracker.GetState(&m_playerAgent), Ui::COMBAT_TRACKER_STATE_NORMAL);
    EXPECT_FALSE(m_tracker.HasCombatant(&m_playerAgent));
    m_tracker.Shutdown();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>(5, "m_isInitialized"));
}

}  // namespace

namespace {

// A damage log on the test's tracker records the controlled character's
// hits as the tracker delivers them (a condition's after its wait) and
// leaves with the tracker's shutdown.
TEST_F(CombatTrackerTest, TheDamageLogRecordsWhatTheTrackerDelivers) {
    Ui::CDamageLog log(&m_tracker);
    log.Initialize();
    m_monster->SetNameOverride(u"Wolf");
    Hit(m_player, -40, &m_attack, &m_monsterAgent);
    Hit(m_player, -7, &m_condition, &m_monsterAgent);
    Hit(m_monster, -5, &m_attack, &m_playerAgent);
    std::vector<float> amounts;
    for (const Ui::IDamageLogEntry* e = log.GetFirstEntry(); e; e = log.GetNextEntry(e))
        amounts.push_back(e->GetAmount());
    EXPECT_EQ(amounts, std::vector<float>{40});
    Run(10);
    ASSERT_NE(log.GetLastEntry(), nullptr);
    EXPECT_EQ(log.GetLastEntry()->GetAmount(), 7.0f);
    EXPECT_EQ(log.GetLastEntry()->GetCause(), &m_condition);
    EXPECT_EQ(std::u16string(log.GetAttackerName(log.GetLastEntry()->GetAttackerIndex())), u"Wolf");
    m_tracker.Shutdown();
    EXPECT_FALSE(log.IsInitialized());
    EXPECT_EQ(log.GetFirstEntry(), nullptr);
}

}  // namespace

// Each adjustment read answers only for its own type: another asserts and
// answers 0. The age counts from the making in seconds.
TEST(CombatTrackerEventTest, EachAdjustmentReadsItsOwnType) {
    using Read = float (Ui::ICombatTrackerEvent::*)() const;
    const struct {
        uint32_t type;
        Read read;
        float answer;
    } reads[] = {
        {Ui::COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT, &Ui::ICombatTrackerEvent::GetEnergyAdjustment, 5},
        {Ui::COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT, &Ui::ICombatTrackerEvent::GetExperienceAdjustment, 5},
        {Ui::COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT, &Ui::ICombatTrackerEvent::GetExperienceBonus, 2},
        {Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &Ui::ICombatTrackerEvent::GetHealthAdjustment, 5},
        {Ui::COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT, &Ui::ICombatTrackerEvent::GetKarmaAdjustment, 5},
    };
    s_trackerTestNowMs = 1000;
    Ui::CombatTrackerSetClock(TrackerTestClock);
    for (const auto& own : reads) {
        Ui::CCombatTrackerEvent event(own.type, nullptr, nullptr, nullptr, {1, 2, 3});
        event.SetAmounts(5, 2);
        for (const auto& other : reads) {
            CAssertCatcher asserts;
            const float answer = (event.*other.read)();
            const bool same = other.type == own.type;
            EXPECT_EQ(answer, same ? other.answer : 0.0f) << own.type << " read as " << other.type;
            EXPECT_EQ(asserts.Count(), same ? 0u : 1u) << own.type << " read as " << other.type;
        }
    }
    Ui::CCombatTrackerEvent event(Ui::COMBAT_TRACKER_EVENT_TYPE_BLOCK, nullptr, nullptr, nullptr, {0, 0, 0});
    s_trackerTestNowMs = 3500;
    EXPECT_FLOAT_EQ(event.GetAge(), 2.5f);
    EXPECT_EQ(event.GetValue(), 16u);
    Ui::CombatTrackerSetClock(nullptr);
}
