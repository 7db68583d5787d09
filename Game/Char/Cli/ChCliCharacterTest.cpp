/*
 * Drives a character through its public calls and checks its return values, the events its
 * listeners hear, and the assertions and Error lines it raises. A recording listener turns each
 * event into a line of text, and the tests compare those lines with the expected ones.
 * CAssertCatcher and CLogCatcher collect the refusals, so a test can tell a reported refusal from
 * a quiet one. Most tests build their character on the stack over a test agent and the fixture's
 * context. A listener must be off the character's list before it is destroyed, by RemoveNotify or
 * by its own answer to the destruction event.
 */
#include "Game/Char/Cli/ChCliCharacter.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {


// Writes one line per event it hears; leaves in OnCharacterDestroyed.
class CChCliCharTestListener final : public CharClient::ICharacterNotify {
public:
    void OnClientControlChanged(CharClient::CCharacter*, uint32_t layer, bool enabled) override {
        Note("ClientControl " + std::to_string(layer) + " " + std::to_string(enabled));
    }
    void OnAgentDefEvent(CharClient::CCharacter*, Def def, IAgent* agent) override {
        Note(std::string("AgentDef ") + (def ? "def" : "none") + " " + std::to_string(agent->GetAgentId()));
    }
    // Notes the argument beside what the character and its order manager answer during the event.
    // "Controlled 1 flag 1 orders 1" therefore shows that both were switched before the listeners
    // heard of it.
    void OnControlledChanged(CharClient::CCharacter* character, bool controlled) override {
        Note("Controlled " + std::to_string(controlled) + " flag " + std::to_string(character->IsControlled()) +
             " orders " + std::to_string(character->GetOrderMgr()->IsControlled()));
    }
    // Takes itself off the list while the event is being raised, so the character must bear a
    // removal in the middle of a broadcast.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        Note("Destroyed");
        character->RemoveNotify(this);
    }
    // The new state is read from the character and not from an argument, so the line is right only
    // if the state is stored before the event is raised.
    void OnMovementStateChanged(CharClient::CCharacter* character, uint32_t previous) override {
        Note("MovementState " + std::to_string(previous) + " -> " + std::to_string(character->GetMovementState()));
    }
    void OnFallEnd(CharClient::CCharacter*, const AgentCharFallEnd& fall) override {
        Note("FallEnd " + std::to_string(fall.durationMs));
    }
    void OnMovementRecord(CharClient::CCharacter*, const AgentCharStateChange& change) override {
        Note("MovementRecord " + std::to_string(change.oldState) + " " + std::to_string(change.newState));
    }
    void OnEvent67(CharClient::CCharacter*, uint32_t value1, uint32_t value2) override {
        Note("Event67 " + std::to_string(value1) + " " + std::to_string(value2));
    }
    void OnEvent73(CharClient::CCharacter*, uint32_t value1, uint32_t value2) override {
        Note("Event73 " + std::to_string(value1) + " " + std::to_string(value2));
    }
    void OnSetFacing(CharClient::CCharacter*, const Vec3& facing) override { Note("SetFacing " + std::to_string(facing.y)); }
    void OnEvent95(CharClient::CCharacter*, uint32_t value1, uint32_t value2, float value3, uint32_t value4) override {
        Note("Event95 " + std::to_string(value1) + " " + std::to_string(value2) + " " + std::to_string(value3) +
             " " + std::to_string(value4));
    }
    void OnEvent96(CharClient::CCharacter*) override { Note("Event96"); }
    void OnTeleport(CharClient::CCharacter*, const Vec2& facing) override {
        Note("Teleport " + std::to_string(facing.x) + " " + std::to_string(facing.y));
    }

    // Hands over the lines and leaves the list empty, so the next call returns just what was heard
    // since this one.
    std::vector<std::string> Take() { return std::exchange(m_heard, {}); }

private:
    void Note(std::string line) { m_heard.push_back(std::move(line)); }
    std::vector<std::string> m_heard;
};

class ChCliCharacterTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a new context. Characters local to a test body are
    // destroyed before it.
    CharClient::CContext m_context;
};

}  // namespace

// Every broadcaster, and every agent notification the character passes on,
// reaches its slot with its arguments.
TEST_F(ChCliCharacterTest, BroadcastersRaiseTheirSlots) {
    ChCliTest::CChCliTestAgent agent(5, CharClient::CHAR_KIND_MONSTER + 9);
    CharClient::CCharacter character(&m_context, &agent);
    CChCliCharTestListener listener;
    character.AddNotify(&listener);
    const AgentBehavior behavior{};
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> heard;
    };
    // The rows share one character and depend on their order. "same movement state" needs the 3
    // that the row before it left, and "not controlled" needs the controlled state set just above
    // it. Floats are written by std::to_string with six decimals, so 0.5f is expected as 0.500000.
    const Case cases[] = {
        {"agent definition", [&] { character.NotifyAgentDefEvent(nullptr, &agent); }, {"AgentDef none 5"}},
        {"event 67", [&] { character.NotifyEvent67(1, 2); }, {"Event67 1 2"}},
        {"event 73", [&] { character.NotifyEvent73(3, 4); }, {"Event73 3 4"}},
        {"event 95", [&] { character.NotifyEvent95(5, 6, 0.5f, 7); }, {"Event95 5 6 0.500000 7"}},
        {"event 96", [&] { character.NotifyEvent96(); }, {"Event96"}},
        {"client control", [&] { character.OnClientControlChanged(1, true); }, {"ClientControl 1 1"}},
        {"fall end", [&] { character.OnFallEnd({250, 3.0f, 0, 0.0f}); }, {"FallEnd 250"}},
        {"movement state", [&] { character.OnMovementStateChanged({0, 0, 3, 1}); },
         {"MovementState 0 -> 3", "MovementRecord 0 3"}},
        {"same movement state", [&] { character.OnMovementStateChanged({3, 1, 3, 1}); }, {"MovementRecord 3 3"}},
        {"facing", [&] { character.OnSetFacing({0.0f, 1.0f, 0.0f}, 0, behavior); }, {"SetFacing 1.000000"}},
        {"teleport", [&] { character.OnTeleport({}, {0.5f, -1.0f, 0.0f}, 0, 0, behavior); },
         {"Teleport 0.500000 -1.000000"}},
        {"controlled", [&] { character.SetControlled(true); }, {"Controlled 1 flag 1 orders 1"}},
        {"not controlled", [&] { character.SetControlled(false); }, {"Controlled 0 flag 0 orders 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        // The whole list is compared, so an extra event fails the row as much as a missing one.
        EXPECT_EQ(listener.Take(), c.heard);
    }
    // The listener was declared after the character and is destroyed first. This character was
    // never finalized and will not announce its end, so the listener has to be removed by hand.
    character.RemoveNotify(&listener);
}

// The agent's notifications set the character's agent flags.
TEST_F(ChCliCharacterTest, AgentNotificationsSetAgentFlags) {
    ChCliTest::CChCliTestAgent agent(5, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter character(&m_context, &agent);
    character.OnCreated();
    character.OnDestroyRequested();
    // An exact comparison: the first two notifications set these two flags and no others.
    EXPECT_EQ(character.GetAgentFlags(), CharClient::CHAR_AGENT_FLAG_CREATED |
                                             CharClient::CHAR_AGENT_FLAG_DESTROY_REQUESTED);
    character.OnDestroyPending();
    character.OnDestroy();
    // All four notifications together leave bits 1 to 4 set (0x2 + 0x4 + 0x8 + 0x10 = 0x1E), with
    // bit 0 still clear. The earlier flags stay when later ones are added.
    EXPECT_EQ(character.GetAgentFlags(), 0x1Eu);
}

// Twice the same controlled state is a caller error that changes nothing.
TEST_F(ChCliCharacterTest, SettingTheControlledStateTwiceIsRefused) {
    ChCliTest::CChCliTestAgent agent(5, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter character(&m_context, &agent);
    CChCliCharTestListener listener;
    character.AddNotify(&listener);
    // Collects the failed assertions, so the test can go on after each refused call and look for
    // the text of its check.
    CAssertCatcher catcher;
    // A new character is not controlled, so switching it off is already a repetition.
    character.SetControlled(false);
    EXPECT_TRUE(catcher.Saw("IsControlled()"));
    character.SetControlled(true);
    character.SetControlled(true);
    EXPECT_TRUE(catcher.Saw("!IsControlled()"));
    // Three calls, one event: the two refused ones told the listener nothing.
    EXPECT_EQ(listener.Take(), std::vector<std::string>{"Controlled 1 flag 1 orders 1"});
    // Adding a listener that is already on the list is refused too, so it is not entered a second
    // time and one removal is enough.
    character.AddNotify(&listener);
    EXPECT_TRUE(catcher.Saw("!iterator.IsValid()"));
    character.RemoveNotify(&listener);
    EXPECT_FALSE(character.HasNotify(&listener)) << "the listener was there once";
    // Removing a listener that is not on the list is reported as well.
    character.RemoveNotify(&listener);
    EXPECT_TRUE(catcher.Saw("iterator.IsValid()"));
}

// The kind decides monster, player and player id; a monster has its
// profession from the start.
TEST_F(ChCliCharacterTest, TheKindMakesAMonsterOrAPlayersCharacter) {
    struct Case {
        uint32_t kind;
        bool monster, player;
        uint32_t playerId;
    };
    // A kind carries a base and a number: CHAR_KIND_PLAYER + 42 gives player id 42, while a
    // monster's 77 is not taken for a player id. 0x10000005 is neither, and its id stays 0.
    const Case cases[] = {
        {CharClient::CHAR_KIND_MONSTER + 77, true, false, 0},
        {CharClient::CHAR_KIND_PLAYER + 42, false, true, 42},
        {0x10000005, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ChCliTest::CChCliTestAgent agent(5, c.kind);
        CharClient::CCharacter character(&m_context, &agent);
        EXPECT_EQ(character.IsMonster(), c.monster);
        EXPECT_EQ(character.IsPlayer(), c.player);
        EXPECT_EQ(character.GetPlayerId(), c.playerId);
        // Holds for the player's character as well: its id comes from the kind, but the player
        // object has to be found elsewhere.
        EXPECT_EQ(character.GetPlayer(), nullptr) << "the context has no player";
        // The profession exists right after construction for the monster and is missing for the
        // other two kinds.
        EXPECT_EQ(character.GetProfession() != nullptr, c.monster);
        EXPECT_EQ(character.GetAgentId(), 5u);
        EXPECT_EQ(character.GetIndifferentMode(), CharClient::CHAR_INDIFFERENT_MODE_DEFAULT);
        EXPECT_EQ(character.GetRealValue(), 1.0f);
        EXPECT_EQ(character.GetMarkerKind(), CharClient::CHAR_MARKER_NONE);
        // Construction does not finalize; that takes a call to Finalize.
        EXPECT_FALSE(character.IsFinalized());
    }
}

// Server values out of range and second managers are reported and not
// applied; the inventory's second creation is ignored quietly.
TEST_F(ChCliCharacterTest, BadServerValuesAreReportedAndNotApplied) {
    ChCliTest::CChCliTestAgent agent(5, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter character(&m_context, &agent);
    CLogCatcher log;
    EXPECT_TRUE(character.SetAttitudeTowardControlled(3));
    // Attitudes run from 0 to 3, so 4 is the first value refused, and the 3 set before it must
    // remain.
    EXPECT_FALSE(character.SetAttitudeTowardControlled(4));
    EXPECT_EQ(character.GetAttitudeTowardControlled(), 3u);
    EXPECT_TRUE(character.SetLifeState(CharClient::CHAR_LIFE_DOWNED));
    // A refused life state leaves the last good one in place, here downed.
    EXPECT_FALSE(character.SetLifeState(3));
    EXPECT_TRUE(character.IsDowned());
    EXPECT_FALSE(character.AdoptProfession(new CharClient::CProfessionRanger(&character))) << "a monster has one";
    CharClient::CKennel& kennel = ChCliTest::ChCliTestAdoptKennel(&character);
    EXPECT_FALSE(character.AdoptKennel(new CharClient::CKennel(&character)));
    EXPECT_EQ(character.GetKennel(), &kennel);
    EXPECT_TRUE(character.DestroyKennel());
    // The first destruction succeeded; with no kennel left, the second is an error and not a quiet
    // success.
    EXPECT_FALSE(character.DestroyKennel());
    // The five lines are attitude 4, life state 3, the second profession, the second kennel and
    // the second DestroyKennel.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 5u);
    CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(&character);
    EXPECT_FALSE(character.AdoptInventory(new CharClient::CInventory(&character)));
    EXPECT_EQ(character.GetInventory(), &inventory);
    // The count has not moved, although the second inventory was refused and the first one kept.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 5u) << "quietly";
}

// Finalization is refused, with nothing changed and nobody told, for a
// second time, an attitude out of range, a kind that is neither a monster
// nor a player's, and a player's character whose player is not there.
TEST_F(ChCliCharacterTest, FinalizationRefusesWhatTheServerGotWrong) {
    struct Case {
        uint32_t kind;
        bool finalizeFirst;
        const char* fault;
    };
    // The fault is the text of the failed check as it appears in the Error line, so rewording a
    // check in the code means changing it here.
    const Case cases[] = {
        {CharClient::CHAR_KIND_MONSTER, true, "!(m_flags & FLAG_CREATE_FINALIZED)"},
        {0x10000000, false, "IsPlayer() || IsMonster()"},
        {CharClient::CHAR_KIND_PLAYER + 3, false, "!IsPlayer() || GetPlayer()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ChCliTest::CChCliTestAgent agent(5, c.kind);
        CharClient::CCharacter character(&m_context, &agent);
        if (c.finalizeFirst) {
            EXPECT_TRUE(character.Finalize());
        }
        // Taken after the optional first finalization, so the comparison below covers the refused
        // call alone.
        const uint32_t flags = character.GetFlags();
        // Created this late so that lines logged during set-up are not counted.
        CLogCatcher log;
        EXPECT_FALSE(character.Finalize());
        EXPECT_EQ(character.GetFlags(), flags);
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        // Stops the test when there is no line, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        const std::string fault(c.fault);
        // The log keeps UTF-16 text. The check's text is plain ASCII, so widening it character by
        // character gives the same string.
        EXPECT_NE(errors[0].find(std::u16string(fault.begin(), fault.end())), std::u16string::npos);
    }
}

// Only a finalized character says it is destroyed, as its last event.
TEST_F(ChCliCharacterTest, OnlyAFinalizedCharacterAnnouncesItsDestruction) {
    for (const bool finalize : {false, true}) {
        SCOPED_TRACE(finalize);
        ChCliTest::CChCliTestAgent agent(5, CharClient::CHAR_KIND_MONSTER);
        // Lives outside the inner block, so it outlasts the character and can still be asked what
        // it heard.
        CChCliCharTestListener listener;
        {
            CharClient::CCharacter character(&m_context, &agent);
            character.AddNotify(&listener);
            if (finalize) {
                character.Finalize();
            } else {
                // Without finalization no destruction event comes, so the listener would not take
                // itself off the list.
                character.RemoveNotify(&listener);
            }
        }
        // Finalize itself adds no line for this listener: "Destroyed" is the whole list, not just
        // its last entry.
        EXPECT_EQ(listener.Take(), finalize ? std::vector<std::string>{"Destroyed"} : std::vector<std::string>{});
    }
}

namespace {

// One attitude given to the other character, and how the first character is then expected to see
// it.
struct ChCliVisibleAttitudeCase {
    uint32_t attitude;
    uint32_t visible;
};

// The controlled character shows itself as self, a finalized character by
// its attitude toward the controlled one, and an agent without one as
// neutral.
TEST_F(ChCliCharacterTest, VisibleAttitudesFollowTheOthersAttitudes) {
    ChCliTest::CChCliTestAgent own(1, CharClient::CHAR_KIND_MONSTER);
    ChCliTest::CChCliTestAgent other(2, CharClient::CHAR_KIND_MONSTER);
    // No character is created for this agent, which makes it the case of an agent without one.
    ChCliTest::CChCliTestAgent stranger(3, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* controlled = m_context.CreateCharacter(&own);
    CharClient::CCharacter* character = m_context.CreateCharacter(&other);
    ASSERT_TRUE(controlled && character);
    character->Finalize();
    // Asked about its own agent, the character answers self, though it was never finalized here.
    EXPECT_EQ(controlled->GetVisibleAttitudeToward(&own), uint32_t(CharClient::CHAR_VISIBLE_SELF));
    EXPECT_EQ(controlled->GetVisibleAttitudeToward(&stranger), uint32_t(CharClient::CHAR_VISIBLE_NEUTRAL));
    EXPECT_EQ(controlled->GetVisibleAttitudeToward(nullptr), uint32_t(CharClient::CHAR_VISIBLE_NEUTRAL));
    // Neutral is also the answer for an agent without a character, so the first three rows are the
    // ones that prove the attitude is read.
    const ChCliVisibleAttitudeCase cases[] = {
        {0, CharClient::CHAR_VISIBLE_FRIENDLY},
        {1, CharClient::CHAR_VISIBLE_HOSTILE},
        {2, CharClient::CHAR_VISIBLE_INDIFFERENT},
        {3, CharClient::CHAR_VISIBLE_NEUTRAL},
    };
    for (const ChCliVisibleAttitudeCase& c : cases) {
        ASSERT_TRUE(character->SetAttitudeTowardControlled(c.attitude));
        EXPECT_EQ(controlled->GetVisibleAttitudeToward(&other), c.visible) << c.attitude;
    }
    // Both characters are removed while their agents still exist; the agents end with this
    // function, the context later with the fixture.
    m_context.RemoveCharacter(character);
    m_context.RemoveCharacter(controlled);
}

}  // namespace

namespace {

// Whether the character is controlled, its life state, and whether a request is expected to get as
// far as the connection.
struct ChCliRespawnCase {
    bool controlled;
    uint32_t lifeState;
    bool asks;
};

}  // namespace

// Only the controlled character that is not alive asks for its respawn;
// without an encrypted game connection the asked request is dropped with
// its Error line, which shows that it was asked for.
TEST_F(ChCliCharacterTest, OnlyTheControlledCharacterNotAliveAsksToRespawn) {
    const ChCliRespawnCase cases[] = {
        {true, CharClient::CHAR_LIFE_DEAD, true},
        {true, CharClient::CHAR_LIFE_DOWNED, true},
        {true, CharClient::CHAR_LIFE_ALIVE, false},
        {false, CharClient::CHAR_LIFE_DEAD, false},
        {false, CharClient::CHAR_LIFE_DOWNED, false},
    };
    for (const ChCliRespawnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "controlled " << c.controlled << " life " << c.lifeState);
        ChCliTest::CChCliTestAgent agent(5, CharClient::CHAR_KIND_MONSTER);
        CharClient::CCharacter character(&m_context, &agent);
        if (c.controlled)
            character.SetControlled(true);
        ASSERT_TRUE(character.SetLifeState(c.lifeState));
        // Follows control alone: it is true for the controlled character that is alive too. The
        // life state is weighed in RequestRespawn.
        EXPECT_EQ(character.CanRespawn(), c.controlled);
        CLogCatcher log;
        // The result is false in every row, so it cannot tell a request that was dropped from one
        // that was not made. The Error line counted below does.
        EXPECT_FALSE(character.RequestRespawn()) << "no game connection";
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_NE(errors[0].find(u"Character request Respawn(62) dropped"), std::u16string::npos);
        }
    }
}
