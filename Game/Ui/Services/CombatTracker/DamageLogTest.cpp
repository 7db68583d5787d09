// The damage log: the walk in both directions, the attackers' indices and
// names, the tracker's events it records for the controlled character,
// clearing at full health and revival, ageing only while alive, the death
// notice, and the feed from a running tracker.

#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the log through the public walk, so each use checks the forward order as well as the
// amounts. An empty log gives an empty vector.
std::vector<float> DamageLogTestAmounts(const Ui::IDamageLog& log) {
    std::vector<float> amounts;
    for (const Ui::IDamageLogEntry* e = log.GetFirstEntry(); e; e = log.GetNextEntry(e))
        amounts.push_back(e->GetAmount());
    return amounts;
}

// An agent with a free choice of id and type, the two things the log reads from an agent. It lets
// a test pose as a gadget or an attack target without creating a character.
class CDamageLogTestAgent final : public IAgent {
public:
    CDamageLogTestAgent(uint32_t agentId, uint32_t type) : m_agentId(agentId), m_type(type) {}
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return m_type; }

private:
    uint32_t m_agentId;
    uint32_t m_type;
};

// Counts the death notices, so a test can tell none from one and one from a repeat.
class CDamageLogTestListener final : public Ui::IDamageLogNotify {
public:
    void OnDamageLogDeath() override { ++deaths; }
    int deaths = 0;
};

}  // namespace

// Oldest first one way, newest first the other; a hit's size is positive.
TEST(DamageLogTest, EntriesWalkBothWays) {
    // This log is never initialized: entries go in through AppendEntry directly, with no character
    // or event involved.
    Ui::CDamageLog log;
    EXPECT_EQ(log.GetFirstEntry(), nullptr);
    EXPECT_EQ(log.GetLastEntry(), nullptr);
    log.AppendEntry(10, nullptr, 5, u"Wolf");
    // A negative amount goes in to show that only its size is kept, and the null name shows that
    // an entry needs none.
    log.AppendEntry(-20, nullptr, 6, nullptr);
    log.AppendEntry(30, nullptr, 5, u"Wolf");
    EXPECT_EQ(DamageLogTestAmounts(log), (std::vector<float>{10, 20, 30}));
    std::vector<float> back;
    for (const Ui::IDamageLogEntry* e = log.GetLastEntry(); e; e = log.GetPrevEntry(e))
        back.push_back(e->GetAmount());
    EXPECT_EQ(back, (std::vector<float>{30, 20, 10}));
    // The catcher is created after both walks, so the two texts expected below come from the two
    // null calls alone. Both calls must also return null after the assertion.
    CAssertCatcher catcher;
    EXPECT_EQ(log.GetPrevEntry(nullptr), nullptr);
    EXPECT_EQ(log.GetNextEntry(nullptr), nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"node", "node"}));
}

// Hits of one agent share an index (never 0); an agent without a name has
// none; after a clear, indices are handed out again, the last freed first.
TEST(DamageLogTest, AttackersShareTheirIndexUntilAClear) {
    Ui::CDamageLog log;
    log.AppendEntry(1, nullptr, 5, u"Wolf");
    log.AppendEntry(1, nullptr, 6, nullptr);
    // Agent 5 comes back after agent 6, so its index has to be found by id and not just taken from
    // the last entry.
    log.AppendEntry(1, nullptr, 5, u"Wolf");
    const Ui::IDamageLogEntry* first = log.GetFirstEntry();
    const Ui::IDamageLogEntry* second = log.GetNextEntry(first);
    EXPECT_EQ(first->GetAttackerIndex(), 1u);
    EXPECT_EQ(second->GetAttackerIndex(), 2u);
    EXPECT_EQ(log.GetLastEntry()->GetAttackerIndex(), 1u);
    EXPECT_EQ(std::u16string(log.GetAttackerName(1)), u"Wolf");
    // Indices 1 and 2 make the table three slots long. Slot 0 is empty, slot 2 has an attacker
    // without a name, and 3 is the first index past the end.
    const struct {
        uint32_t index;
        const char* why;
    } none[] = {{0, "never handed out"}, {2, "no name"}, {3, "past the table"}, {0xFFFFFFFF, "far past"}};
    for (const auto& c : none)
        EXPECT_EQ(log.GetAttackerName(c.index), nullptr) << c.why;
    log.Clear();
    EXPECT_EQ(log.GetFirstEntry(), nullptr);
    EXPECT_EQ(log.GetAttackerName(1), nullptr) << "freed";
    // Clear frees 1 and then 2, and the list is taken from the back, so agent 5 now gets 2
    // although it had 1 before.
    log.AppendEntry(1, nullptr, 5, u"Wolf");
    EXPECT_EQ(log.GetLastEntry()->GetAttackerIndex(), 2u) << "the last freed index comes back first";
}

TEST(DamageLogTest, OneStaticLog) {
    // The log is shared by the whole process, so an entry left in it by another test would fail
    // the second check.
    EXPECT_EQ(UiDamageLog(), UiDamageLog());
    EXPECT_EQ(UiDamageLog()->GetFirstEntry(), nullptr);
}

namespace {

// A log watching the controlled player character Alda (agent 1, 1000 of
// 1000 health until a test hurts her), hit by the monster Wolf (agent 9).
class DamageLogWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const uint8_t guid[16] = {2};
        m_playerRecord = CharClientContext()->CreatePlayer(1, u"Alda", guid);
        m_player = Make(&m_playerAgent);
        // The controlled character must be set before Initialize below, which hooks whichever one
        // is controlled at that moment.
        CharClientContext()->SetControlledCharacter(m_player);
        m_monster = Make(&m_monsterAgent);
        m_monster->SetNameOverride(u"Wolf");
        m_log.Initialize();
        m_log.AddNotify(&m_listener);
    }
    void TearDown() override {
        // The log goes first, so it is no longer registered with the player's character when the
        // characters are removed.
        m_log.Shutdown();
        CharClientContext()->SetControlledCharacter(nullptr);
        CharClientContext()->RemoveCharacter(m_monster);
        CharClientContext()->RemoveCharacter(m_player);
        CharClientContext()->DestroyPlayer(m_playerRecord);
    }
    static CharClient::CCharacter* Make(IAgent* agent) {
        CharClient::CCharacter* character = CharClientContext()->CreateCharacter(agent);
        // Both characters start alive and at full health. At full health an Advance or a heal
        // empties the log, so tests that need entries to last call Hurt first.
        character->CreateHealth(1000, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
        character->Finalize();
        return character;
    }
    // Hands an event straight to the log, so no tracker has to run. A negative amount is a loss
    // and a positive one a heal. The log takes the current health from the character, so a test
    // that needs a certain health sets it separately.
    void Event(uint32_t type, IAgent* source, IAgent* target, float amount) {
        Ui::CCombatTrackerEvent event(type, source, target, nullptr, {0, 0, 0});
        event.SetAmounts(amount, 0);
        m_log.OnCombatEvent(&event);
    }
    void Hurt() { m_player->GetHealth()->SetHealth(500); }

    // The agents are declared before the log and so are destroyed after it.
    ChCliTest::CChCliTestAgent m_playerAgent{1, CharClient::CHAR_KIND_PLAYER + 1};
    ChCliTest::CChCliTestAgent m_monsterAgent{9, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer* m_playerRecord = nullptr;
    CharClient::CCharacter* m_player = nullptr;
    CharClient::CCharacter* m_monster = nullptr;
    Ui::CDamageLog m_log;
    CDamageLogTestListener m_listener;
};

}  // namespace

// Only losses of the living controlled character from a character or a
// gadget are recorded, with the attacker's name.
TEST_F(DamageLogWatchTest, OnlyTheControlledCharactersLossesAreRecorded) {
    CDamageLogTestAgent gadget(20, AGENT_TYPE_GADGET);
    CDamageLogTestAgent attackTarget(21, AGENT_TYPE_GADGET_ATTACK_TARGET);
    // Each rejected row breaks one condition of OnCombatEvent: the source's type, a missing
    // source, the target, or the event's type. The recorded rows cover a name override, a player's
    // name and a gadget, which has no name.
    const struct {
        const char* what;
        uint32_t type;
        IAgent* source;
        IAgent* target;
        bool recorded;
        const char16_t* name;
    } cases[] = {
        {"a character's hit", Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, true,
         u"Wolf"},
        {"a player's hit", Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_playerAgent, &m_playerAgent, true,
         u"Alda"},
        {"a gadget's hit", Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &gadget, &m_playerAgent, true, nullptr},
        {"an attack target's hit", Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &attackTarget, &m_playerAgent,
         false, nullptr},
        {"a sourceless hit", Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, nullptr, &m_playerAgent, false, nullptr},
        {"another's loss", Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_playerAgent, &m_monsterAgent, false,
         nullptr},
        {"an endurance change", Ui::COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, false,
         nullptr},
    };
    Hurt();
    for (const auto& c : cases) {
        // Each case starts from an empty log, so an entry from the case before cannot pass for its
        // own.
        m_log.Clear();
        Event(c.type, c.source, c.target, -40);
        // This has to be an ASSERT: if a recorded case left no entry, the GetLastEntry() call
        // below would return null and be dereferenced.
        ASSERT_EQ(DamageLogTestAmounts(m_log), c.recorded ? std::vector<float>{40} : std::vector<float>{}) << c.what;
        if (!c.recorded)
            continue;
        const char16_t* name = m_log.GetAttackerName(m_log.GetLastEntry()->GetAttackerIndex());
        // A null name is replaced by a marker text on both sides, so the strings are compared and
        // not the pointers.
        EXPECT_EQ(name ? std::u16string(name) : u"(none)", c.name ? std::u16string(c.name) : u"(none)") << c.what;
    }
    m_log.Clear();
    // The event is the same as the first recorded case; only the life state differs.
    m_player->SetLifeState(CharClient::CHAR_LIFE_DOWNED);
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, -40);
    EXPECT_EQ(m_log.GetFirstEntry(), nullptr) << "a downed character's losses are not recorded";
}

// A heal empties the log only once the health is full; an advance at
// full health empties it too; a revival empties it.
TEST_F(DamageLogWatchTest, FullHealthAndRevivalClearTheLog) {
    Hurt();
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, -40);
    // The heal is positive, but the character still stands at 500 of 1000, so the entry must stay.
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, 100);
    EXPECT_EQ(DamageLogTestAmounts(m_log), std::vector<float>{40}) << "a heal short of full";
    // The health is raised before the event because the log looks at the character when the event
    // arrives; the event's 500 only has to be positive.
    m_player->GetHealth()->SetHealth(1000);
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, 500);
    EXPECT_EQ(m_log.GetFirstEntry(), nullptr) << "a heal to full";
    // Wolf was the first attacker and held index 1.
    EXPECT_EQ(m_log.GetAttackerName(1), nullptr) << "the attackers go too";

    Hurt();
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, -40);
    // No heal event follows this refill, so only the check in Advance can empty the log.
    m_player->GetHealth()->SetHealth(1000);
    m_log.Advance(0.1f);
    EXPECT_EQ(m_log.GetFirstEntry(), nullptr) << "full health in any way";

    Hurt();
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, -40);
    // The health is still 500 here, so the log can only have been emptied by the notice.
    m_player->Notify(&CharClient::ICharacterNotify::OnRally, uint32_t{CharClient::CHAR_LIFE_DOWNED}, uint8_t{0});
    EXPECT_EQ(m_log.GetFirstEntry(), nullptr) << "revived";
}

// A hit of age 0 is still there at 45.0 s and gone after the advance that
// takes it past; entries keep their ages while the character is not alive.
TEST_F(DamageLogWatchTest, EntriesAgeWhileAliveAndExpireAfter45Seconds) {
    // Without this, the first Advance would find full health and empty the log instead of ageing
    // it.
    Hurt();
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, -250);
    // Puts 30 seconds between the two hits: the first is now 30 s old and the second starts at 0.
    m_log.Advance(30);
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, -100);
    for (const uint32_t lifeState : {CharClient::CHAR_LIFE_DOWNED, CharClient::CHAR_LIFE_DEAD}) {
        m_player->SetLifeState(lifeState);
        // If ageing went on, the first entry would reach 130 s and expire; instead it must still
        // read 30.
        m_log.Advance(100);
        EXPECT_FLOAT_EQ(m_log.GetFirstEntry()->GetAge(), 30.0f) << lifeState;
    }
    m_player->SetLifeState(CharClient::CHAR_LIFE_ALIVE);
    // The ages become 30 + 15 = 45 and 15. An entry goes only when its age exceeds the lifetime,
    // so both remain.
    m_log.Advance(15);
    EXPECT_EQ(DamageLogTestAmounts(m_log), (std::vector<float>{250, 100}));
    EXPECT_FLOAT_EQ(m_log.GetFirstEntry()->GetAge(), 45.0f);
    // The first entry passes 45 and is removed; the second, now at 15.01, becomes the first.
    m_log.Advance(0.01f);
    EXPECT_EQ(DamageLogTestAmounts(m_log), std::vector<float>{100});
    m_log.Advance(-5);
    EXPECT_FLOAT_EQ(m_log.GetFirstEntry()->GetAge(), 15.01f) << "no time back";
}

// The death notice goes out only with entries; the log follows the
// controlled character, and its going away ends the watch.
TEST_F(DamageLogWatchTest, TheDeathNoticeNeedsEntries) {
    const CharClient::CharacterLifeEvent death{0, 0, 0, nullptr, &m_monsterAgent};
    // The log is still empty, so the hooked character's own death sends no notice.
    m_player->Notify(&CharClient::ICharacterNotify::OnDeath, death);
    EXPECT_EQ(m_listener.deaths, 0);
    Hurt();
    Event(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, &m_monsterAgent, &m_playerAgent, -40);
    // There is an entry by now, so what holds the notice back is that the monster is not the
    // hooked character.
    m_monster->Notify(&CharClient::ICharacterNotify::OnDeath, death);
    EXPECT_EQ(m_listener.deaths, 0) << "another's death";
    m_player->Notify(&CharClient::ICharacterNotify::OnDeath, death);
    EXPECT_EQ(m_listener.deaths, 1);
    // The log has to follow both changes through its registration with the context, without
    // another call of Initialize.
    CharClientContext()->SetControlledCharacter(nullptr);
    EXPECT_EQ(m_log.GetHookedCharacter(), nullptr);
    CharClientContext()->SetControlledCharacter(m_player);
    EXPECT_EQ(m_log.GetHookedCharacter(), m_player);
    // Only the notice is sent; the character itself stays until TearDown, so HasNotify can still
    // be asked. TearDown's own Shutdown then finds the log uninitialized and just clears it.
    m_player->Notify(&CharClient::ICharacterNotify::OnCharacterDestroyed);
    EXPECT_FALSE(m_log.IsInitialized());
    EXPECT_EQ(m_log.GetFirstEntry(), nullptr);
    EXPECT_FALSE(m_player->HasNotify(&m_log));
}
