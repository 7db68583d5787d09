/*
 * Sends server messages and agent events to two characters in a client character context and
 * checks which listener slots they raise, with which arguments, and what state they leave behind.
 * Most tests are tables: a row holds a ready-made message or behavior, and a loop feeds it in,
 * then compares the lines the shared listener wrote and the number of errors a log catcher saw.
 * The listener turns an event into one line of text, so order, arguments and missing events all
 * come out of one vector comparison. Rows of a table run against the same characters, so state
 * left by one row can be what the next row expects, and the row order matters. Timers, the agent
 * view and the effect context are swapped in locally by the tests that need them, and are detached
 * before those locals go away.
 */
#include "Core/Common/Prop.h"
#include "Game/Char/Cli/ChCliCharacter.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/Common/CharSkillbarTestUtil.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Agent ids, not indices. The expected lines in the tests spell them out as text, such as "Added
// 5", "Died 5" and "Byte137 5 4", so changing the monster's id means changing those strings too.
constexpr uint32_t CH_CLI_UPD_TEST_MONSTER = 5;
constexpr uint32_t CH_CLI_UPD_TEST_PLAYER_CHAR = 6;
// Not an agent id: it is added to CHAR_KIND_PLAYER to form the kind value of the player's agent.
constexpr uint32_t CH_CLI_UPD_TEST_PLAYER = 3;

// Turns one event argument into text. std::to_string promotes bool and uint8_t to int, so true
// reads "1" and a byte 5 reads "5" rather than a control character. A float gets six decimals,
// which is why 0.5f is expected as "0.500000". Strings need their own branch because
// std::to_string has no overload for them.
template <class T>
std::string ChCliUpdTestText(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else
        return std::to_string(value);
}

// Writes one line per event it hears, with its arguments; leaves in
// OnCharacterDestroyed.
class CChCliUpdTestListener final : public CharClient::ICharacterNotify, public CharClient::IContextNotify {
public:
    // The character slots write a fixed name, then their arguments in order, leaving out the
    // character itself. Since the monster and the player's character share one listener, a line
    // does not tell which of them raised it.
    void OnLongValueAChanged(CharClient::CCharacter*, uint64_t value) override { Note("LongA", value); }
    void OnLongValueBChanged(CharClient::CCharacter*, uint64_t value) override { Note("LongB", value); }
    void OnAttitudeChanged(CharClient::CCharacter*, uint32_t attitude) override { Note("Attitude", attitude); }
    void OnFlag1Set(CharClient::CCharacter*) override { Note("Flag1Set"); }
    void OnControlledChanged(CharClient::CCharacter*, bool controlled) override { Note("Controlled", controlled); }
    void OnCoreStatsUpdated(CharClient::CCharacter*) override { Note("CoreStats"); }
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        Note("Destroyed");
        // Leaving here means that the listener may already be gone from a character when the
        // fixture is torn down, which is why the fixture asks HasNotify first.
        character->RemoveNotify(this);
    }
    void OnServerByte71(CharClient::CCharacter*, uint8_t value) override { Note("Byte71", value); }
    void OnFlag5Changed(CharClient::CCharacter*, uint32_t value) override { Note("Flag5", value); }
    void OnHealthCreated(CharClient::CCharacter*) override { Note("Health"); }
    void OnFlag6Changed(CharClient::CCharacter*, uint32_t value) override { Note("Flag6", value); }
    void OnFlag7Changed(CharClient::CCharacter*, uint32_t value) override { Note("Flag7", value); }
    void OnInventoryReady(CharClient::CCharacter*) override { Note("InventoryReady"); }
    void OnKennelReady(CharClient::CCharacter*) override { Note("KennelReady"); }
    void OnNameChanged(CharClient::CCharacter*) override { Note("Name"); }
    void OnPlayerCloneSet(CharClient::CCharacter*) override { Note("PlayerClone"); }
    void OnProfessionChanged(CharClient::CCharacter*, uint32_t value) override { Note("Profession", value); }
    void OnKennelChanged(CharClient::CCharacter*, uint32_t value) override { Note("KennelChanged", value); }
    void OnServerByte137(CharClient::CCharacter*, IAgent* controlledAgent, uint8_t value) override {
        // The agent is read without a null test, so this slot counts on being raised only while
        // there is a controlled character. The message table has a row for the other case, which
        // expects no event at all.
        Note("Byte137", controlledAgent->GetAgentId(), value);
    }
    void OnRealValueChanged(CharClient::CCharacter*, float value) override { Note("Real", value); }
    void OnSkillbarReady(CharClient::CCharacter*) override { Note("SkillbarReady"); }
    void OnBlock(CharClient::CCharacter*, Def, IAgent* source) override { Note("Block", Id(source)); }
    void OnHit(CharClient::CCharacter*, float amount, Def, int32_t index, IAgent* source, const uint8_t (&bytes)[3],
               const CharClient::CharacterHitPair* pairs, uint32_t pairCount) override {
        // The line is amount, index, source, the three bytes run together, then the pairs. Bytes
        // 1, 2, 3 therefore read "123", as in "Hit 25.000000 2 none 123 4 5" for a hit with two
        // pairs.
        std::string line = "Hit " + std::to_string(amount) + " " + std::to_string(index) + " " + Id(source) + " " +
                           std::to_string(bytes[0]) + std::to_string(bytes[1]) + std::to_string(bytes[2]);
        // Writes the value of a pair and not its other half, so a payload pair of 11 and 4 shows
        // up as " 4". With a count of zero the line ends after the bytes.
        for (uint32_t i = 0; i < pairCount; ++i)
            line += " " + std::to_string(pairs[i].value);
        m_heard.push_back(line);
    }
    void OnDeath(CharClient::CCharacter*, const CharClient::CharacterLifeEvent& e) override {
        // The first number is the life state the character was in before the event, so a chain of
        // rows can show that the state really moved on.
        Note("Death", e.previousLifeState, e.value1, e.value2);
    }
    void OnDowned(CharClient::CCharacter*, const CharClient::CharacterLifeEvent& e) override {
        Note("Downed", e.previousLifeState, e.value1, e.value2);
    }
    void OnRally(CharClient::CCharacter*, uint32_t previous, uint8_t value) override { Note("Rally", previous, value); }
    void OnEvade(CharClient::CCharacter*, Def, IAgent* source) override { Note("Evade", Id(source)); }
    void OnAgentEvent46(CharClient::CCharacter*) override { Note("Event46"); }
    void OnInvulnerable(CharClient::CCharacter*, Def, IAgent* source) override { Note("Invulnerable", Id(source)); }
    void OnFlag8Changed(CharClient::CCharacter*, uint32_t value) override { Note("Flag8", value); }
    void OnWalkModeChanged(CharClient::CCharacter*, uint32_t value) override { Note("WalkMode", value); }
    void OnFlag10Cleared(CharClient::CCharacter*) override { Note("Flag10Cleared"); }
    void OnFlag10Set(CharClient::CCharacter*) override { Note("Flag10Set"); }
    void OnFlag10Cleared2(CharClient::CCharacter*) override { Note("Flag10Cleared2"); }
    void OnMiss(CharClient::CCharacter*, Def, IAgent* source) override { Note("Miss", Id(source)); }
    void OnAgentEvent53(CharClient::CCharacter*, Def, IAgent* source) override { Note("Event53", Id(source)); }
    void OnAgentEvent56(CharClient::CCharacter*) override { Note("Event56"); }
    void OnResist(CharClient::CCharacter*, IAgent* agent, uint8_t resistance) override {
        Note("Resist", Id(agent), resistance);
    }
    // The context's.
    void OnCharacterDied(CharClient::CCharacter* character) override { Note("Died", character->GetAgentId()); }
    void OnCharacterAdded(CharClient::CCharacter* character) override { Note("Added", character->GetAgentId()); }
    void OnControlledCharacterChanged(CharClient::CCharacter*) override { Note("ControlledCharacter"); }
    void OnControlledPlayerChanged(CharClient::CPlayer*) override { Note("ControlledPlayer"); }

    // Hands over the lines and leaves the list empty, so the next comparison sees just what was
    // heard since. Tests also call it and drop the result to get rid of the events of their own
    // setup.
    std::vector<std::string> Take() { return std::exchange(m_heard, {}); }

private:
    // A null source is a normal outcome for these slots, so it gets a word of its own instead of a
    // number that could pass for an agent id.
    static std::string Id(const IAgent* agent) { return agent ? std::to_string(agent->GetAgentId()) : "none"; }
    template <class... A>
    void Note(const char* name, const A&... args) {
        // The fold runs left to right and puts a space before each argument. Note("Death", 0, 1,
        // 2) gives "Death 0 1 2", and a call without arguments gives the bare name.
        std::string line = name;
        ((line += " " + ChCliUpdTestText(args)), ...);
        m_heard.push_back(std::move(line));
    }
    std::vector<std::string> m_heard;
};

// Hands a message to its family's handler.
template <class T>
void ChCliUpdTestSend(CharClient::CContext* context, const T& msg) {
    // The family is a compile-time constant of the message type, and the branches not taken are
    // not instantiated. A message type therefore needs a handler overload in its own family and in
    // no other. Families not named here end up in the player handler.
    if constexpr (T::FAMILY == CharClient::EMsgFamily::BUILD_UP)
        CharClient::MsgHandleBuildUp(context, msg);
    else if constexpr (T::FAMILY == CharClient::EMsgFamily::CHARACTER)
        CharClient::MsgHandleCharacter(context, msg);
    else if constexpr (T::FAMILY == CharClient::EMsgFamily::STATS)
        CharClient::MsgHandleStats(context, msg);
    else
        CharClient::MsgHandlePlayer(context, msg);
}

// Wraps a message in a callable with one common type, so that rows of a table can carry messages
// of different types. The message is captured by value and can be sent more than once, which the
// component test uses for its second creation and second destruction.
template <class T>
std::function<void(CharClient::CContext*)> ChCliUpdTestMsg(T msg) {
    return [msg](CharClient::CContext* context) { ChCliUpdTestSend(context, msg); };
}

// An agent event's payload, the code first.
struct ChCliUpdTestPayload {
    // The braces select the initializer-list constructor, so the vector starts with one byte that
    // holds the code. Parentheses would make it a vector of that many zero bytes.
    explicit ChCliUpdTestPayload(uint8_t code) : bytes{code} {}
    template <class T>
    ChCliUpdTestPayload& Put(T value) {
        // Appends the value's own bytes in memory order, with no padding in between. The
        // argument's type decides the width: 7u adds four bytes, uint8_t{1} adds one. A literal of
        // the wrong type changes the payload's size, and the event is then reported instead of
        // handled.
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    // Source agent, skill, index, amount, three bytes (as for events 40 and 41).
    ChCliUpdTestPayload& HitHead(uint32_t source, uint16_t index) {
        // With the code byte this makes 1 + 4 + 4 + 2 + 4 + 3 = 18 bytes. Event 40 adds one pair
        // of two 32-bit words for 26 bytes in all, event 41 adds five pairs for 58. The amount
        // goes in as the integer 25 and is heard as 25.000000.
        return Put(source).Put(uint32_t{8}).Put(index).Put(uint32_t{25}).Put(uint8_t{1}).Put(uint8_t{2}).Put(uint8_t{3});
    }
    // An id of 0 marks an ordinary event for the character. The event table passes 0x80000000 to
    // make one that the character has to leave alone.
    AgentBehavior Behavior(uint32_t id = 0) const {
        AgentBehavior behavior(uint32_t(bytes.size()), bytes.data());
        behavior.id = id;
        return behavior;
    }
    std::vector<uint8_t> bytes;
};

// Accepts every hit it is asked about and remembers the index.
class CChCliUpdTestView final : public CharClient::IAgentViewHook {
public:
    bool AcceptsHit(CharClient::CCharacter*, const Content::IContentDef*, int32_t index) override {
        asked.push_back(index);
        return true;
    }
    // Tells "was not asked" from "was asked and accepted": an empty list after a hit means that
    // the hit never got as far as the view.
    std::vector<int32_t> asked;
};

// A monster and a player's character, neither finalized, each heard by
// the listener.
class ChCliCharacterUpdateTest : public ::testing::Test {
protected:
    // The default member initializers have already created both characters when this body runs, so
    // the lookups by id find them.
    ChCliCharacterUpdateTest() {
        for (CharClient::CCharacter* character : {Monster(), PlayerCharacter()})
            character->AddNotify(&m_listener);
    }
    // Runs while the context and the listener are still alive, so no character keeps a pointer to
    // the listener once that member is destroyed.
    ~ChCliCharacterUpdateTest() override {
        // Looks the characters up again instead of using m_created, because a test may have
        // removed one. The watchdog test does that with the monster, and the lookup then has to be
        // checked for null.
        for (CharClient::CCharacter* character : {Monster(), PlayerCharacter()}) {
            if (character && character->HasNotify(&m_listener))
                character->RemoveNotify(&m_listener);
        }
    }

    CharClient::CCharacter* Monster() { return m_context.GetCharacterAny(CH_CLI_UPD_TEST_MONSTER); }
    CharClient::CCharacter* PlayerCharacter() { return m_context.GetCharacterAny(CH_CLI_UPD_TEST_PLAYER_CHAR); }

    // The member order matters. Agents come before the context so that they outlive the characters
    // made for them, and the context comes before m_created because the initializers there call
    // it.
    ChCliTest::CChCliTestAgent m_monsterAgent{CH_CLI_UPD_TEST_MONSTER, CharClient::CHAR_KIND_MONSTER};
    ChCliTest::CChCliTestAgent m_playerAgent{CH_CLI_UPD_TEST_PLAYER_CHAR,
                                             CharClient::CHAR_KIND_PLAYER + CH_CLI_UPD_TEST_PLAYER};
    CharClient::CContext m_context;
    // Exists for its initializers: they create the characters as the fixture is built. The tests
    // reach the characters by agent id.
    CharClient::CCharacter* m_created[2] = {m_context.CreateCharacter(&m_monsterAgent),
                                            m_context.CreateCharacter(&m_playerAgent)};
    CChCliUpdTestListener m_listener;
};

}  // namespace

// Which message raises which slots with which arguments, and what it leaves
// in the character. Refused messages raise nothing and leave it as it was.
TEST_F(ChCliCharacterUpdateTest, EachMessageRaisesItsSlots) {
    using namespace CharClient;
    constexpr uint32_t M = CH_CLI_UPD_TEST_MONSTER;
    constexpr uint32_t P = CH_CLI_UPD_TEST_PLAYER_CHAR;
    using Check = std::function<bool(const CCharacter&)>;
    // One row: the message to send, the lines it should produce, a look at the character
    // afterwards, and whether the message is refused. Refused means exactly one logged error. A
    // row that expects no lines but is not marked as refused must also stay quiet in the log.
    struct Case {
        const char* name;
        uint32_t agentId;
        std::function<void(CharClient::CContext*)> send;
        std::vector<std::string> heard;
        Check check;
        bool refused = false;
    };
    // Compares the whole flag word, not just the bit of interest, so a message that touches a
    // second flag fails its row. This works because the loop clears the flags before it sends.
    const auto flags = [](uint32_t expected) {
        return Check([expected](const CCharacter& c) { return c.GetFlags() == expected; });
    };
    // The loop resets only the flags, so other values carry over. "attitude 4" expects the 2
    // stored by the row before it, and "skill challenge of no bit" expects the 4 stored just
    // above. Numbers in message and constant names need not agree: ChMsgFlag1 sets CHAR_FLAG_2 and
    // ChMsgFlag0 sets CHAR_FLAG_1. For flag 6 the slot gets the raw value, but just bit 3 sets the
    // flag, so 0x08 sets it and 0x07 leaves it clear.
    const Case cases[] = {
        {"attitude", M, ChCliUpdTestMsg(ChMsgAttitude{{M, 2}}), {"Attitude 2"},
         [](const CCharacter& c) { return c.GetAttitudeTowardControlled() == 2; }},
        {"attitude 4", M, ChCliUpdTestMsg(ChMsgAttitude{{M, 4}}), {},
         [](const CCharacter& c) { return c.GetAttitudeTowardControlled() == 2; }, true},
        {"flag 1 on", M, ChCliUpdTestMsg(ChMsgFlag1{{M, 7}}), {"Flag1Set"}, flags(CHAR_FLAG_2)},
        {"flag 1 off", M, ChCliUpdTestMsg(ChMsgFlag1{{M, 0}}), {}, flags(0)},
        {"flag 5", M, ChCliUpdTestMsg(ChMsgFlag5{{M, 3}}), {"Flag5 3"}, flags(CHAR_FLAG_5)},
        {"flag 6 bit 3", M, ChCliUpdTestMsg(ChMsgFlag6{{M, 0x08}}), {"Flag6 8"}, flags(CHAR_FLAG_6)},
        {"flag 6 other bits", M, ChCliUpdTestMsg(ChMsgFlag6{{M, 0x07}}), {"Flag6 7"}, flags(0)},
        {"flag 7", M, ChCliUpdTestMsg(ChMsgFlag7{{M, 1}}), {"Flag7 1"}, flags(CHAR_FLAG_7)},
        {"flag 11", M, ChCliUpdTestMsg(ChMsgFlag11{{M, 1}}), {}, flags(CHAR_FLAG_11)},
        {"flag 0", P, ChCliUpdTestMsg(ChMsgFlag0{{P, 1}}), {}, flags(CHAR_FLAG_1)},
        {"monster flags", M, ChCliUpdTestMsg(ChMsgMonsterFlags{{M, 1, 2}}), {}, flags(CHAR_FLAG_12 | CHAR_FLAG_18)},
        {"monster flag 12 only", M, ChCliUpdTestMsg(ChMsgMonsterFlags{{M, 1, 0}}), {}, flags(CHAR_FLAG_12)},
        {"flag 13", M, ChCliUpdTestMsg(ChMsgFlag13{{M, 1}}), {}, flags(CHAR_FLAG_13)},
        {"flag 14", M, ChCliUpdTestMsg(ChMsgFlag14{{M}}), {}, flags(CHAR_FLAG_14)},
        {"flag 15", M, ChCliUpdTestMsg(ChMsgFlag15{{M}}), {}, flags(CHAR_FLAG_15)},
        {"flag 16", M, ChCliUpdTestMsg(ChMsgFlag16{{M}}), {}, flags(CHAR_FLAG_16)},
        {"monster flag of a player's character", P, ChCliUpdTestMsg(ChMsgFlag13{{P, 1}}), {}, flags(0), true},
        {"monster flags of a player's character", P, ChCliUpdTestMsg(ChMsgMonsterFlags{{P, 1, 1}}), {}, flags(0),
         true},
        {"player clone", P, ChCliUpdTestMsg(ChMsgPlayerClone{{P}}), {"PlayerClone"},
         [](const CCharacter& c) { return c.IsMonsterPlayerClone(); }},
        {"monster name", M, ChCliUpdTestMsg(ChMsgMonsterName{{M, u"Grub", 1, {}}}), {"Name"},
         [](const CCharacter& c) {
             // The third field of the message, here 1, is what sets CHAR_FLAG_13. This row has to
             // stay ahead of the next one, because composite data stays with the character once it
             // has been set.
             return c.GetCodedName() == u"Grub" && c.GetFlags() == CHAR_FLAG_13 && !c.HasCompositeData();
         }},
        {"monster name with composite", M, ChCliUpdTestMsg(ChMsgMonsterName{{M, u"", 0, ChMsgComposite{{1, 2, 3}}}}),
         {"Name"},
         [](const CCharacter& c) {
             // The three values end up in six words, each followed by a zero: 1, 2, 3 is read back
             // as 1, 0, 2, 0, 3, 0.
             const uint32_t expected[6] = {1, 0, 2, 0, 3, 0};
             return c.HasCompositeData() && std::equal(expected, expected + 6, c.GetCompositeData());
         }},
        {"name of a player's character", P, ChCliUpdTestMsg(ChMsgMonsterName{{P, u"Grub", 1, {}}}), {},
         [](const CCharacter& c) { return c.GetCodedName().empty(); }, true},
        {"coded name", M, ChCliUpdTestMsg(ChMsgCodedName{{M, u"Ab"}}), {"Name"},
         [](const CCharacter& c) { return c.GetCodedName() == u"Ab"; }},
        {"name override", M, ChCliUpdTestMsg(ChMsgNameOverride{{M, u"Other"}}), {"Name"},
         [](const CCharacter& c) { return c.GetNameOverride() == u"Other"; }},
        {"title", P, ChCliUpdTestMsg(ChMsgTitle{{P, u"Sir"}}), {},
         [](const CCharacter& c) { return c.GetTitleText() == u"Sir"; }},
        {"server byte 71", P, ChCliUpdTestMsg(ChMsgServerByte71{{P, 5}}), {"Byte71 5"}, nullptr},
        {"server byte 71 of 9", P, ChCliUpdTestMsg(ChMsgServerByte71{{P, 9}}), {}, nullptr},
        {"server byte 137 without a controlled character", P, ChCliUpdTestMsg(ChMsgServerByte137{{P, 4}}), {},
         nullptr},
        {"long value A", P, ChCliUpdTestMsg(ChMsgLongValueA{{P, 1ull << 40}}), {"LongA 1099511627776"},
         [](const CCharacter& c) { return c.GetLongValueA() == 1ull << 40; }},
        {"long value B", P, ChCliUpdTestMsg(ChMsgLongValueB{{P, 9}}), {"LongB 9"},
         [](const CCharacter& c) { return c.GetLongValueB() == 9; }},
        {"real value", P, ChCliUpdTestMsg(ChMsgRealValue{{P, 0.5f}}), {"Real 0.500000"},
         [](const CCharacter& c) { return c.GetRealValue() == 0.5f; }},
        {"linked agent", P, ChCliUpdTestMsg(ChMsgLinkedAgent{{P, 12}}), {},
         [](const CCharacter& c) { return c.GetLinkedAgentId() == 12; }},
        {"skill challenge", P, ChCliUpdTestMsg(ChMsgSkillChallenge{{P, 4}}), {},
         [](const CCharacter& c) { return c.GetSkillChallengeBitIndex() == 4; }},
        {"skill challenge of no bit", P, ChCliUpdTestMsg(ChMsgSkillChallenge{{P, CHAR_SKILL_CHALLENGE_NONE}}), {},
         [](const CCharacter& c) { return c.GetSkillChallengeBitIndex() == 4; }, true},
        {"indifferent mode", M, ChCliUpdTestMsg(ChMsgIndifferent{{M, 2}}), {},
         [](const CCharacter& c) { return c.GetIndifferentMode() == 2; }},
        {"indifferent mode of a player's character", P, ChCliUpdTestMsg(ChMsgIndifferent{{P, 2}}), {},
         [](const CCharacter& c) { return c.GetIndifferentMode() == CHAR_INDIFFERENT_MODE_DEFAULT; }, true},
        {"inventory ready without one", P, ChCliUpdTestMsg(ChMsgInventoryReady{{P}}), {}, nullptr, true},
        {"kennel ready without one", P, ChCliUpdTestMsg(ChMsgKennelReady{{P}}), {}, nullptr, true},
        {"kennel changed without one", P, ChCliUpdTestMsg(ChMsgKennelChanged{{P, 1}}), {}, nullptr, true},
        {"skill bar ready without one", P, ChCliUpdTestMsg(ChMsgSkillbarReady{{P}}), {}, nullptr, true},
        {"profession value without one", P, ChCliUpdTestMsg(ChMsgProfessionValue{{P, 1}}), {}, nullptr, true},
        {"inventory destroyed without one", P, ChCliUpdTestMsg(ChMsgInventoryDestroy{{P}}), {},
         [](const CCharacter& c) { return !c.GetInventory(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCharacter* character = m_context.GetCharacterAny(c.agentId);
        // Clears all flags so that a row sees just what its own message sets. The call itself
        // raises no slot; if it did, its lines would show up in the comparison below.
        character->SetFlags(~0u, false);
        // A new catcher for each row, so the error count below belongs to this one message.
        CLogCatcher log;
        c.send(&m_context);
        EXPECT_EQ(m_listener.Take(), c.heard);
        // Rows that have nothing to read back from the character pass a null check.
        if (c.check) {
            EXPECT_TRUE(c.check(*character));
        }
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.refused ? 1u : 0u)
            << ::testing::PrintToString(log.Texts(LOG_SEVERITY_ERROR));
    }
}

// The components of this family: created once, told ready, destroyed; a
// second creation is reported (the inventory's is ignored quietly) and the
// first component stays.
TEST_F(ChCliCharacterUpdateTest, ComponentsComeAndGo) {
    using namespace CharClient;
    constexpr uint32_t P = CH_CLI_UPD_TEST_PLAYER_CHAR;
    CCharacter* character = PlayerCharacter();
    // The same life cycle for four kinds of component. The getter returns an untyped pointer
    // because the components share no type here, and the test needs no more than identity and
    // null.
    struct Case {
        const char* name;
        std::function<void(CharClient::CContext*)> create, ready, destroy;
        std::function<const void*(const CCharacter&)> get;
        std::vector<std::string> heard;
        size_t secondCreationErrors;
    };
    // The third callable is the message that raises a slot once the component exists; for the
    // kennel that is the changed message, not the ready one. The profession row creates a ranger
    // and destroys it with the thief's message, so destruction does not depend on the class. Its
    // value message carries 4, yet the slot is heard with 0.
    const Case cases[] = {
        {"inventory", ChCliUpdTestMsg(ChMsgInventoryCreate{{P}}), ChCliUpdTestMsg(ChMsgInventoryReady{{P}}),
         ChCliUpdTestMsg(ChMsgInventoryDestroy{{P}}), [](const CCharacter& c) -> const void* { return c.GetInventory(); },
         {"InventoryReady"}, 0},
        {"kennel", ChCliUpdTestMsg(ChMsgKennelCreate{{P, 1, 2, {}}}), ChCliUpdTestMsg(ChMsgKennelChanged{{P, 7}}),
         ChCliUpdTestMsg(ChMsgKennelDestroy{{P}}), [](const CCharacter& c) -> const void* { return c.GetKennel(); },
         {"KennelChanged 7"}, 1},
        {"skill bar", ChCliUpdTestMsg(ChMsgSkillbarCreate{{P}}), ChCliUpdTestMsg(ChMsgSkillbarReady{{P}}),
         ChCliUpdTestMsg(ChMsgSkillbarDestroy{{P}}), [](const CCharacter& c) -> const void* { return c.GetSkillbar(); },
         {"SkillbarReady"}, 1},
        {"profession", ChCliUpdTestMsg(ChMsgRanger{{P, {1.0f, 2.0f, 3.0f}}}),
         ChCliUpdTestMsg(ChMsgProfessionValue{{P, 4}}), ChCliUpdTestMsg(ChMsgThiefDestroy{{P}}),
         [](const CCharacter& c) -> const void* { return c.GetProfession(); }, {"Profession 0"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        c.create(&m_context);
        const void* first = c.get(*character);
        // An assertion, not an expectation: the steps below compare with this pointer and mean
        // nothing without a component.
        ASSERT_NE(first, nullptr);
        c.create(&m_context);
        // An unchanged address shows that the second message neither replaced nor rebuilt the
        // component.
        EXPECT_EQ(c.get(*character), first);
        // The catcher has been listening since before the first creation, so this count also
        // requires the first one to be free of errors.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.secondCreationErrors);
        c.ready(&m_context);
        // The lines since the last Take include both creations. That just the one slot is expected
        // here means that creating a component raises nothing.
        EXPECT_EQ(m_listener.Take(), c.heard);
        c.destroy(&m_context);
        EXPECT_EQ(c.get(*character), nullptr);
        // Drops the error of the second creation, so the count below is that of destroying a
        // component which is no longer there.
        log.Clear();
        c.destroy(&m_context);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
    // Covers the events of the last row's destroy messages. Those of the earlier rows would have
    // turned up in the comparison of the row after them.
    EXPECT_TRUE(m_listener.Take().empty());
}

// Each profession message makes its own class; a monster has its own from
// the start, so a server profession for it is refused.
TEST_F(ChCliCharacterUpdateTest, ProfessionMessagesMakeTheirClasses) {
    using namespace CharClient;
    constexpr uint32_t P = CH_CLI_UPD_TEST_PLAYER_CHAR;
    constexpr uint32_t M = CH_CLI_UPD_TEST_MONSTER;
    struct Case {
        const char* name;
        std::function<void(CharClient::CContext*)> create;
        std::function<bool(const CProfession*)> is;
    };
    // The parameter is just a way to name the class: callers pass a null pointer of the wanted
    // type, T is deduced from it and the pointer is never read. The check uses dynamic_cast, which
    // gives null for a null profession too, so a message that created nothing fails its row.
    const auto isA = []<class T>(T*) {
        return std::function<bool(const CProfession*)>(
            [](const CProfession* p) { return dynamic_cast<const T*>(p) != nullptr; });
    };
    const Case cases[] = {
        {"engineer", ChCliUpdTestMsg(ChMsgEngineer{{P, 1, 2}}), isA((CProfessionEngineer*)nullptr)},
        {"elemental", ChCliUpdTestMsg(ChMsgElemental{{P, 1, 2}}), isA((CProfessionElemental*)nullptr)},
        {"vizudovo", ChCliUpdTestMsg(ChMsgVizudovo{{P, {1, 2, 3}}}), isA((CProfessionVizudovo*)nullptr)},
        {"vemmaro", ChCliUpdTestMsg(ChMsgVemmaro{{P, 1, 2}}), isA((CProfessionVemmaro*)nullptr)},
        {"necro", ChCliUpdTestMsg(ChMsgNecro{{P, {1, 2}}}), isA((CProfessionNecro*)nullptr)},
        {"ranger", ChCliUpdTestMsg(ChMsgRanger{{P, {1, 2, 3}}}), isA((CProfessionRanger*)nullptr)},
        {"thief", ChCliUpdTestMsg(ChMsgThief{{P, {1, 2, 3}}}), isA((CProfessionThief*)nullptr)},
        {"warrior", ChCliUpdTestMsg(ChMsgWarrior{{P, 1, 2}}), isA((CProfessionWarrior*)nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.create(&m_context);
        EXPECT_TRUE(c.is(PlayerCharacter()->GetProfession()));
        // One destroy message serves for all the classes. It has to run before the next row, since
        // a character that still has a profession refuses a second one.
        ChCliUpdTestSend(&m_context, ChMsgEngineerDestroy{{P}});
        EXPECT_EQ(PlayerCharacter()->GetProfession(), nullptr);
    }
    CLogCatcher log;
    ChCliUpdTestSend(&m_context, ChMsgWarrior{{M, 1, 2}});
    // The refused message must leave the monster's own profession in place, so the class is
    // checked as well as the error.
    EXPECT_NE(dynamic_cast<CProfessionMonster*>(Monster()->GetProfession()), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// A message for an agent without a character is reported under the strict
// rule and skipped quietly under the lenient one; the stream goes on.
TEST_F(ChCliCharacterUpdateTest, MessagesForAMissingCharacter) {
    using namespace CharClient;
    struct Case {
        const char* name;
        std::function<void(CharClient::CContext*)> send;
        size_t errors;
    };
    // The fixture's agents are 5 and 6, so 40 has no character. The first four rows are of the
    // strict kind and log one error each, the last four are skipped without one. The id 0xFFFFFFF0
    // is there to show that a huge id is treated as a missing character like any other.
    const Case cases[] = {
        {"finalize", ChCliUpdTestMsg(ChMsgFinalize{{40}}), 1},
        {"flag 13", ChCliUpdTestMsg(ChMsgFlag13{{40, 1}}), 1},
        {"inventory", ChCliUpdTestMsg(ChMsgInventoryCreate{{40}}), 1},
        {"id past the bound", ChCliUpdTestMsg(ChMsgSkillbarCreate{{0xFFFFFFF0u}}), 1},
        {"attitude", ChCliUpdTestMsg(ChMsgAttitude{{40, 1}}), 0},
        {"flag 11", ChCliUpdTestMsg(ChMsgFlag11{{40, 1}}), 0},
        {"server byte 137", ChCliUpdTestMsg(ChMsgServerByte137{{40, 1}}), 0},
        {"slow destroy", ChCliUpdTestMsg(ChMsgSlowDestroy{{40, 1}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        c.send(&m_context);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.errors);
    }
    // A valid message after all the failed ones still gets through. As nothing was taken during
    // the loop, the single line also proves that none of those rows raised a slot.
    ChCliUpdTestSend(&m_context, ChMsgFlag5{{CH_CLI_UPD_TEST_MONSTER, 1}});
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"Flag5 1"});
}

// Composite data comes once and only before finalization; a second
// finalization is reported and changes nothing.
TEST_F(ChCliCharacterUpdateTest, CompositeDataAndFinalizationComeOnce) {
    using namespace CharClient;
    constexpr uint32_t M = CH_CLI_UPD_TEST_MONSTER;
    // Registers the listener with the context as well, since "Added 5" is a context event. Lines
    // from both sources then share one list and their order can be compared.
    m_context.AddNotify(&m_listener);
    CLogCatcher log;
    ChCliUpdTestSend(&m_context, ChMsgMonsterName{{M, u"A", 0, ChMsgComposite{{7, 8, 9}}}});
    // Refused as a whole: the composite data is already there, so the name "B" is not taken either
    // and no name event is raised.
    ChCliUpdTestSend(&m_context, ChMsgMonsterName{{M, u"B", 0, ChMsgComposite{{1, 1, 1}}}});
    EXPECT_EQ(Monster()->GetCodedName(), u"A");
    EXPECT_EQ(Monster()->GetCompositeData()[0], 7u);
    ChCliUpdTestSend(&m_context, ChMsgFinalize{{M}});
    ChCliUpdTestSend(&m_context, ChMsgFinalize{{M}});
    // Breaks both rules at once, as data is present and the character is finalized. The third
    // error names the finalization, so that is the rule tested first.
    ChCliUpdTestSend(&m_context, ChMsgMonsterName{{M, u"C", 0, ChMsgComposite{{2, 2, 2}}}});
    // Without composite data a name may still change after finalization, which is why "D" is
    // accepted.
    ChCliUpdTestSend(&m_context, ChMsgMonsterName{{M, u"D", 1, {}}});
    // Traced through the six messages: "A" gives Name, "B" nothing, the first finalization "Added
    // 5", the second nothing, "C" nothing and "D" Name.
    EXPECT_EQ(m_listener.Take(), (std::vector<std::string>{"Name", "Added 5", "Name"}));
    EXPECT_EQ(Monster()->GetCodedName(), u"D");
    EXPECT_EQ(Monster()->GetCompositeData()[0], 7u);
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    // Has to hold before the list is indexed. The errors are in sending order and contain the text
    // of the condition that failed.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find(u"!m_compositeData"), std::u16string::npos);
    EXPECT_NE(errors[1].find(u"!(m_flags & FLAG_CREATE_FINALIZED)"), std::u16string::npos);
    EXPECT_NE(errors[2].find(u"!IsFinalized()"), std::u16string::npos);
    // The fixture's destructor takes the listener off the characters but not off the context, so
    // the test does that itself before the listener goes.
    m_context.RemoveNotify(&m_listener);
}

// Message 137 tells of the controlled character's agent while there is one.
TEST_F(ChCliCharacterUpdateTest, ServerByte137NamesTheControlledAgent) {
    ASSERT_TRUE(Monster()->Finalize());
    m_context.SetControlledCharacter(Monster());
    // Drops what finalizing and taking control have raised, so the next comparison holds the
    // message's event alone.
    m_listener.Take();
    ChCliUpdTestSend(&m_context, CharClient::ChMsgServerByte137{{CH_CLI_UPD_TEST_PLAYER_CHAR, 4}});
    // The message is addressed to character 6, but the slot gets the controlled character's agent:
    // 5 is that agent and 4 the value sent.
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"Byte137 5 4"});
    m_context.SetControlledCharacter(nullptr);
    m_listener.Take();
}

// The highlight lasts 3,000 ms after the last message 138; the slow-destroy
// watchdog reports a character the server did not destroy within 5,000 ms,
// and arming it twice is refused.
TEST_F(ChCliCharacterUpdateTest, HighlightAndWatchdogTimers) {
    using namespace CharClient;
    constexpr uint32_t M = CH_CLI_UPD_TEST_MONSTER;
    Agent::CAgentTimerHeap heap;
    // The heap has to be in place before the first message that starts a timer. It is a local, so
    // the test sets the pointer back to null before the heap goes out of scope.
    Agent::AgentTimerHeapSet(&heap);
    CLogCatcher log;
    ChCliUpdTestSend(&m_context, ChMsgHighlight{{M}});
    heap.FireUntil(2000);
    // Sent at 2,000 ms, this moves the end of the highlight from 3,000 to 5,000 ms. Hence it is
    // still on at 4,999, although the first message's time has long run out.
    ChCliUpdTestSend(&m_context, ChMsgHighlight{{M}});
    heap.FireUntil(4999);
    EXPECT_TRUE(Monster()->IsHighlighted());
    heap.FireUntil(5000);
    EXPECT_FALSE(Monster()->IsHighlighted());

    ChCliUpdTestSend(&m_context, ChMsgSlowDestroy{{M, 0}});
    // Arming the same watchdog again is refused with an error and leaves the first arming as it
    // was. The message with 1 arms a second, separate watchdog, so it is accepted.
    ChCliUpdTestSend(&m_context, ChMsgSlowDestroy{{M, 0}});
    ChCliUpdTestSend(&m_context, ChMsgSlowDestroy{{M, 1}});
    EXPECT_TRUE(Monster()->IsSlowDestroyWatchdogArmed(false));
    EXPECT_TRUE(Monster()->IsSlowDestroyWatchdogArmed(true));
    // Both watchdogs were armed at 5,000 ms, so 10,000 is the moment they fall due. The three
    // errors are the refused arming and one report from each watchdog.
    heap.FireUntil(10000);
    std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find(u"!TimerIsSet(timerId)"), std::u16string::npos);
    // Both fall due at once; the later one goes first.
    EXPECT_EQ(errors[1], u"It took over 5000 ms to destroy a character after server unreport with flags 0, that's crazy!");
    EXPECT_EQ(errors[2], u"It took over 5000 ms to destroy a character after server destroy with flags 0, that's crazy!");

    // A character destroyed in time takes its watchdog with it.
    log.Clear();
    // Accepted although this watchdog was armed earlier: it has fired since, and a fired timer no
    // longer counts as set.
    ChCliUpdTestSend(&m_context, ChMsgSlowDestroy{{M, 0}});
    Monster()->RemoveNotify(&m_listener);
    m_context.RemoveCharacter(Monster());
    // The watchdog armed at 10,000 would fall due at 15,000, so this runs well past it. A timer
    // left behind would either report here or keep the heap from being empty.
    heap.FireUntil(20000);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_TRUE(heap.IsEmpty());
    Agent::AgentTimerHeapSet(nullptr);
}

// Which agent event raises which slots with which arguments; events of the
// wrong size, of no meaning here or flagged as not the character's raise
// nothing.
TEST_F(ChCliCharacterUpdateTest, EachAgentEventRaisesItsSlots) {
    using Payload = ChCliUpdTestPayload;
    CharClient::CCharacter* character = Monster();
    // One event with the lines it raises, the complete flag word afterwards and the number of
    // errors. Events that are ignored on purpose log nothing; a payload of the wrong size logs one
    // error.
    struct Case {
        const char* name;
        AgentBehavior behavior;
        std::vector<std::string> heard;
        uint32_t flagsAfter;
        size_t errors = 0;
    };
    // Life state carries over from row to row: death starts at 0, a second death is ignored,
    // downed reports 1 as the previous state and rally reports 2, after which a second rally is
    // ignored. "Died" comes before "Death", so the context hears of it first. Hit pairs stop at
    // the first zero key: (11, 4), (12, 5), (0, 6), (13, 7) yields 4 and 5. For event 39, byte 0x1
    // is heard as 8 and sets flag 6, while 0x6 is heard as 5 and does not.
    const Case cases[] = {
        {"block", Payload(38).Put(7u).Put(8u).Behavior(), {"Block none"}, 0},
        {"flags rebuilt", Payload(39).Put(uint8_t{0x1}).Behavior(), {"Flag6 8"}, CharClient::CHAR_FLAG_6},
        {"flags rebuilt bit 1", Payload(39).Put(uint8_t{0x6}).Behavior(), {"Flag6 5"}, 0},
        {"hit", Payload(40).HitHead(7, 0xFFFF).Put(11u).Put(4u).Behavior(), {"Hit 25.000000 -1 none 123 4"}, 0},
        {"hit pairs to the first empty one",
         Payload(41).HitHead(7, 2).Put(11u).Put(4u).Put(12u).Put(5u).Put(0u).Put(6u).Put(13u).Put(7u).Put(0u).Put(0u)
             .Behavior(),
         {"Hit 25.000000 2 none 123 4 5"}, 0},
        {"hit without pairs", Payload(40).HitHead(7, 3).Put(0u).Put(4u).Behavior(), {"Hit 25.000000 3 none 123"}, 0},
        {"death", Payload(42).Put(uint8_t{1}).Put(uint8_t{2}).Put(3u).Put(9u).Behavior(), {"Died 5", "Death 0 1 2"}, 0},
        {"death when dead", Payload(42).Put(uint8_t{1}).Put(uint8_t{2}).Put(3u).Put(9u).Behavior(), {}, 0},
        {"downed", Payload(43).Put(uint8_t{1}).Put(uint8_t{3}).Put(3u).Put(9u).Behavior(), {"Downed 1 1 1"}, 0},
        {"rally", Payload(59).Put(uint8_t{4}).Behavior(), {"Rally 2 4"}, 0},
        {"rally when alive", Payload(59).Put(uint8_t{4}).Behavior(), {}, 0},
        {"evade", Payload(45).Put(7u).Put(8u).Behavior(), {"Evade none"}, 0},
        {"event 46", Payload(46).Behavior(), {"Event46"}, 0},
        {"invulnerable", Payload(47).Put(7u).Put(0u).Behavior(), {"Invulnerable none"}, 0},
        {"flag 8", Payload(48).Put(uint8_t{1}).Behavior(), {"Flag8 1"}, CharClient::CHAR_FLAG_8},
        {"flag 10 cleared", Payload(49).Behavior(), {"Flag10Cleared"}, 0},
        {"flag 10 set", Payload(50).Behavior(), {"Flag10Set"}, CharClient::CHAR_FLAG_10},
        {"flag 10 cleared again", Payload(51).Behavior(), {"Flag10Cleared2"}, 0},
        {"miss", Payload(52).Put(7u).Put(8u).Behavior(), {"Miss none"}, 0},
        {"event 53 without its source", Payload(53).Put(7u).Put(8u).Behavior(), {}, 0},
        {"event 56", Payload(56).Behavior(), {"Event56"}, 0},
        {"resist", Payload(58).Put(7u).Put(uint8_t{3}).Behavior(), {"Resist none 3"}, 0},
        {"real value", Payload(60).Put(0.25f).Behavior(), {"Real 0.250000"}, 0},
        {"walk mode", Payload(62).Put(uint8_t{1}).Behavior(), {"WalkMode 1"}, CharClient::CHAR_FLAG_WALK_MODE},
        {"event 61", Payload(61).Put(1u).Behavior(), {}, 0},
        {"code past the events", Payload(63).Behavior(), {}, 0},
        {"not the character's", Payload(46).Behavior(0x80000000u), {}, 0},
        {"short", Payload(38).Put(7u).Behavior(), {}, 0, 1},
        {"long", Payload(46).Put(uint8_t{0}).Behavior(), {}, 0, 1},
        {"hit of event 41's size as 40", Payload(40).HitHead(7, 1).Put(std::array<uint32_t, 10>{}).Behavior(), {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the flags but not the life state, which the death, downed and rally rows hand on
        // to each other.
        character->SetFlags(~0u, false);
        CLogCatcher log;
        // The context is listened to just for the signal, so its events land in the same list as
        // the character's, in the order they were raised.
        m_context.AddNotify(&m_listener);
        character->OnSignal(0, c.behavior);
        m_context.RemoveNotify(&m_listener);
        EXPECT_EQ(m_listener.Take(), c.heard);
        EXPECT_EQ(character->GetFlags(), c.flagsAfter);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.errors);
    }
    // The rally row has brought the monster back, and none of the later rows may change that.
    EXPECT_TRUE(character->IsAlive());
}

// A controlled character does not take the server's flag 10 events.
TEST_F(ChCliCharacterUpdateTest, ControlledCharacterIgnoresFlag10Events) {
    // The monster is finalized before it is made the controlled character. What both steps raise
    // is dropped below, ahead of the events under test.
    ASSERT_TRUE(Monster()->Finalize());
    m_context.SetControlledCharacter(Monster());
    m_listener.Take();
    for (const uint8_t code : {uint8_t{49}, uint8_t{50}, uint8_t{51}})
        Monster()->OnSignal(0, ChCliUpdTestPayload(code).Behavior());
    // For a character that is not controlled each of these codes raises a slot, as the event table
    // shows; here none may be heard.
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{});
    EXPECT_FALSE(Monster()->HasFlag(CharClient::CHAR_FLAG_10));
    m_context.SetControlledCharacter(nullptr);
    m_listener.Take();
}

// A hit with an index goes to the agent view when it takes it: the payload
// waits in the source character's pending hits and nobody hears of it. A
// hit without an index, or from a source that is no finalized character,
// is broadcast at once.
TEST_F(ChCliCharacterUpdateTest, HitsWithAnIndexAreHeldBackForTheAgentView) {
    CChCliUpdTestView view;
    m_context.SetAgentView(&view);
    CharClient::CCharacter* source = Monster();
    CharClient::CCharacter* target = PlayerCharacter();
    // Event 41 with five empty pairs: 18 bytes of head plus 40 make the 58 that this code needs.
    // The named payload is kept so that its bytes can be compared with the pending hit later.
    const ChCliUpdTestPayload held = ChCliUpdTestPayload(41).HitHead(CH_CLI_UPD_TEST_MONSTER, 4).Put(std::array<uint32_t, 10>{});
    target->OnSignal(0, held.Behavior());
    // The source character exists but is not finalized yet, so the hit is broadcast and the view
    // is not even asked.
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"Hit 25.000000 4 none 123"});
    EXPECT_TRUE(view.asked.empty());

    ASSERT_TRUE(source->Finalize());
    m_listener.Take();
    // The same bytes as before, now with a finalized source: the view accepts index 4 and no line
    // is written.
    target->OnSignal(0, held.Behavior());
    // 0xFFFF is the "no index" value and is heard as -1. Such a hit goes past the view even though
    // its source is finalized.
    target->OnSignal(0, ChCliUpdTestPayload(40).HitHead(CH_CLI_UPD_TEST_MONSTER, 0xFFFF).Put(0u).Put(0u).Behavior());
    // One line for two signals, so the first was held back. The source still reads "none" while
    // its hit was held, so holding back rests on the source character and not on the agent handed
    // to the slot.
    EXPECT_EQ(m_listener.Take(), std::vector<std::string>{"Hit 25.000000 -1 none 123"});
    EXPECT_EQ(view.asked, std::vector<int32_t>{4});
    // Held hits lie with the source and name their target by agent id. The payload is kept whole,
    // code byte included, and taking the hits empties the list.
    const std::vector<CharClient::CCharacter::PendingHit> pending = source->TakePendingHits();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].targetAgentId, CH_CLI_UPD_TEST_PLAYER_CHAR);
    EXPECT_EQ(pending[0].payload, held.bytes);
    EXPECT_TRUE(source->GetPendingHits().empty());
    // The view is a local of this test, so the context has to let go of it before the test
    // returns.
    m_context.ClearAgentView(&view);
}

namespace {

// The effect context's view of the client in the effect event's test: the
// two characters' agents by id, nothing else.
class CChCliUpdTestEffectWorld final : public EffectClient::IEffectWorld {
public:
    bool IsCameraAvailable() override { return false; }
    Vec3 GetCameraPosition() override { return {}; }
    void StartCameraShake(float magnitude) override {}
    void ShakeCameraSpring(float magnitude, const Vec2& direction, float springConstant, float damping) override {}
    IAgent* GetControlledAgent() override { return nullptr; }
    bool GetAttitudeTowardControlled(IAgent* agent, uint32_t* attitude) override { return false; }
    // Returns null for an id that is not in the list, as with the 0 of an event without a source.
    IAgent* GetAgentById(uint32_t agentId) override {
        for (IAgent* agent : agents) {
            if (agent->GetAgentId() == agentId)
                return agent;
        }
        return nullptr;
    }
    // Knows no effect, so the listener gets no definition from this world. The event is expected
    // to arrive all the same.
    const Content::IEffectDef* GetEffectDef(uint32_t effectDefId) override { return nullptr; }
    bool IsRumbleEnabled() override { return false; }
    void SetRumble(float level) override {}
    void EnablePostProc(uint32_t bits) override {}
    void PreloadModelFile(const char16_t* name) override {}
    void ReleaseModelFile(const char16_t* name) override {}
    void RegisterAgentFactory(uint32_t agentType, IAgentFactoryNotify* factory) override {}
    void UnregisterAgentFactory(uint32_t agentType, IAgentFactoryNotify* factory) override {}

    // Borrowed pointers; the agents belong to the fixture and outlive this world.
    std::vector<IAgent*> agents;
};

// Writes each effect event it hears.
class CChCliUpdTestEffectListener final : public EffectClient::IEffectContextNotify {
public:
    void OnEffectCreated(EffectClient::IEffect* effect, IAgent* hostAgent) override {}
    void OnEffectEvent(IAgent* sourceAgent, const Content::IEffectDef* effectDef, IAgent* targetAgent,
                       uint32_t durationMs, uint32_t placement, uint32_t valueA, uint32_t valueB) override {
        // Writes source, target, duration, placement and the two values, for example "6 5 1500 3 5
        // 6". A missing source reads 0. The definition is left out of the line.
        heard.push_back(std::to_string(sourceAgent ? sourceAgent->GetAgentId() : 0) + " " +
                        std::to_string(targetAgent->GetAgentId()) + " " + std::to_string(durationMs) + " " +
                        std::to_string(placement) + " " + std::to_string(valueA) + " " + std::to_string(valueB));
    }
    std::vector<std::string> heard;
};

}  // namespace

// Event 44 is the server's effect event: from its source agent (0 for
// none) at the character, with the duration, the placement and two values.
TEST_F(ChCliCharacterUpdateTest, TheEffectEventReachesTheEffectContextsListeners) {
    PropContext* threadContext = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    // Remembers the current context so that it can be put back at the end. The new one has to be
    // current before the effect context is fetched.
    PropContext* previous = PropContextGet();
    PropContextSet(threadContext);
    EffectClient::IContext* effects = EfCliContextGet();
    ASSERT_NE(effects, nullptr);
    CChCliUpdTestEffectWorld world;
    world.agents = {&m_monsterAgent, &m_playerAgent};
    CChCliUpdTestEffectListener listener;
    effects->SetWorld(&world);
    effects->AddNotify(&listener);
    // A full event 44 takes 1 + 4 + 4 + 4 + 1 + 4 + 4 = 22 bytes. Put returns a reference to the
    // temporary, but the lambda's deduced return type drops the reference, so the caller gets a
    // copy and not a dangling payload.
    const auto effectEvent = [](uint32_t source) {
        return ChCliUpdTestPayload(44).Put(source).Put(77u).Put(1500u).Put(uint8_t{3}).Put(5u).Put(6u);
    };
    const struct {
        const char* name;
        AgentBehavior behavior;
        std::vector<std::string> heard;
        size_t errors;
    } cases[] = {
        {"from the player's character", effectEvent(CH_CLI_UPD_TEST_PLAYER_CHAR).Behavior(),
         {std::to_string(CH_CLI_UPD_TEST_PLAYER_CHAR) + " " + std::to_string(CH_CLI_UPD_TEST_MONSTER) + " 1500 3 5 6"},
         0},
        {"without a source", effectEvent(0).Behavior(),
         {"0 " + std::to_string(CH_CLI_UPD_TEST_MONSTER) + " 1500 3 5 6"}, 0},
        {"short", ChCliUpdTestPayload(44).Put(0u).Put(77u).Behavior(), {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        // The character that gets the signal is the target, hence the monster's id in second place
        // of the expected lines.
        Monster()->OnSignal(0, c.behavior);
        EXPECT_EQ(listener.heard, c.heard);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.errors);
        listener.heard.clear();
    }
    // Listener and world are locals, so the effect context lets go of them first. Then the
    // previous context becomes current again, and only after that is the test's own destroyed, so
    // the current one never points at a destroyed context.
    effects->RemoveNotify(&listener);
    effects->SetWorld(nullptr);
    PropContextSet(previous);
    PropContextDestroy(threadContext);
}

namespace {

// Keeps the skill of the last hit it hears.
class CChCliUpdTestHitSkill final : public CharClient::ICharacterNotify {
public:
    void OnHit(CharClient::CCharacter*, float, Def skill, int32_t, IAgent*, const uint8_t (&)[3],
               const CharClient::CharacterHitPair*, uint32_t) override {
        heard = skill;
        ++hits;
    }
    Def heard = nullptr;
    // Counts the hits because a null skill looks the same as no hit at all.
    int hits = 0;
};

}  // namespace

// A hit names its skill by data id; one the content lacks reads null.
TEST_F(ChCliCharacterUpdateTest, AHitCarriesItsSkillFromTheContent) {
    // The data id 8 matches the skill that HitHead writes into its payload, so the first hit finds
    // this definition.
    CharCommonTest::CTestContent content("<SkillDef Name='Strike' Type='Ability' DataId='8'/>");
    const Content::ISkillDef* strike = content.Skill("Strike");
    CChCliUpdTestHitSkill listener;
    Monster()->AddNotify(&listener);
    Monster()->OnSignal(0, ChCliUpdTestPayload(40).HitHead(7, 0xFFFF).Put(11u).Put(4u).Behavior());
    EXPECT_EQ(listener.heard, strike);
    // Spelled out by hand because HitHead has its skill fixed at 8. The layout and the 26 bytes
    // are the same, but the skill is 99, which the content does not have.
    Monster()->OnSignal(0, ChCliUpdTestPayload(40)
                               .Put(7u)
                               .Put(99u)
                               .Put(uint16_t{0xFFFF})
                               .Put(25u)
                               .Put(uint8_t{0})
                               .Put(uint8_t{1})
                               .Put(uint8_t{2})
                               .Put(11u)
                               .Put(4u)
                               .Behavior());
    // Two hits heard means that the null below was delivered by the second one and replaced the
    // skill of the first.
    EXPECT_EQ(listener.hits, 2);
    EXPECT_EQ(listener.heard, nullptr);
    // The fixture's destructor knows just its own listener, so this local one has to be taken off
    // here.
    Monster()->RemoveNotify(&listener);
}
