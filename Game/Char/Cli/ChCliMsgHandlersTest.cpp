// The stats and player handlers over the thread's real character context:
// each message's wire bytes go through the message layer to the context's
// receiver, which applies them to the context, its characters and players.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgHandlers.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    // The agent ids and the player id are distinct numbers, so a handler that mixed up the two
    // kinds of id would find nothing or the wrong object.
    CH_HND_TEST_MONSTER_AGENT = 40,
    CH_HND_TEST_PLAYER_AGENT = 41,
    CH_HND_TEST_PLAYER = 7,
};

// What the context and the character's listeners heard, one line each.
class CChHndTestRecorder final : public CharClient::IContextNotify, public CharClient::ICharacterNotify {
public:
    void OnCoreStatsUpdated(CharClient::CCharacter*) override { lines.push_back("CoreStatsUpdated"); }
    void OnHealthCreated(CharClient::CCharacter*) override { lines.push_back("HealthCreated"); }
    void OnPlayerAdded(CharClient::CPlayer* player) override { Add("PlayerAdded %u", player->GetPlayerId()); }
    void OnPlayerRemoved(CharClient::CPlayer* player) override { Add("PlayerRemoved %u", player->GetPlayerId()); }
    // A missing previous player is written as 0, so a first control and a change from player 7
    // give different lines.
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override {
        Add("ControlledPlayerChanged %u", previous ? previous->GetPlayerId() : 0u);
    }
    void OnControlledCharacterReady() override { lines.push_back("Ready"); }
    // The last point's x is written, which proves that the array reaches as far as count says.
    // Points (1,2) and (3,4) with value 5 give "Pings 3 2 5 0". The count must be at least one,
    // since the index is count - 1.
    void OnMapPings(const CharClient::MapPoint* points, uint32_t count, uint32_t value, uint32_t single) override {
        Add("Pings %g %u %u %u", double(points[count - 1].x), count, value, single);
    }
    // Here the first point's y is written, so the two map messages together check both
    // coordinates. The point (6,7) in stroke 200 of agent 9 with value 8 gives "Stroke 9 200 7 1
    // 8".
    void OnMapStroke(uint32_t agentId, uint32_t strokeId, const CharClient::MapPoint* points, uint32_t count,
                     uint32_t value) override {
        Add("Stroke %u %u %g %u %u", agentId, strokeId, double(points[0].y), count, value);
    }
    void OnServerFloat(float value) override { Add("Float %g", double(value)); }
    void OnDialogRequest() override { lines.push_back("Dialog"); }
    void OnPurchaseResult(uint32_t success) override { Add("Purchase %u", success); }
    // Size and last byte are enough to show that the whole block arrived; the block must not be
    // empty, because the last byte is read at byteCount - 1.
    void OnCharacterPrefs(const uint8_t* data, uint16_t byteCount) override {
        Add("Prefs %u %u", uint32_t(byteCount), uint32_t(data[byteCount - 1]));
    }

    std::vector<std::string> lines;

private:
    // The values pass through C varargs, so each argument's type must match its format letter;
    // that is why callers cast floats to double and small integers to uint32_t. A line longer than
    // 95 characters would be cut.
    template <class... A>
    void Add(const char* format, A... values) {
        char line[96];
        std::snprintf(line, sizeof(line), format, values...);
        lines.push_back(line);
    }
};

// Encodes a message without sending it, for tests that keep wires in a table, alter them or
// dispatch them under their own log catcher. A failed encoding is noted with the message id and
// the bytes are still returned.
template <class T>
std::vector<uint8_t> ChHndTestWire(const T& msg) {
    std::vector<uint8_t> wire;
    EXPECT_TRUE(CharClient::ChCliMsgToWire(msg, &wire)) << T::ID;
    return wire;
}

// A client context of the test's own, made as the client makes it (its
// character context sets the handlers as the thread's receiver), with a
// monster and a player's character, not finalized, and the recorder
// listening to both and to the character context.
class ChCliMsgHandlersTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        // The tables come before the first message is encoded or dispatched. Asking for the
        // character context then also provides the receiver that those messages reach.
        CharClient::ChCliMsgRegisterTables();
        m_context = CharClientContext();
        LogCatcherUnthrottle();
        m_monster = m_context->CreateCharacter(&m_monsterAgent);
        m_playerChar = m_context->CreateCharacter(&m_playerAgent);
        ASSERT_TRUE(m_monster && m_playerChar);
        // One recorder serves both characters and the context, so its lines show the order of
        // events across all three.
        m_monster->AddNotify(&m_recorder);
        m_playerChar->AddNotify(&m_recorder);
        m_context->AddNotify(&m_recorder);
    }
    void TearDown() override {
        // The context's listener goes first, so that the clean-up below is not recorded. The
        // player and the control are then released before the characters they may refer to are
        // removed.
        m_context->RemoveNotify(&m_recorder);
        if (CharClient::CPlayer* player = m_context->PlayerFind(CH_HND_TEST_PLAYER))
            m_context->DestroyPlayer(player);
        m_context->SetControlledCharacter(nullptr);
        // The characters go while their agents still exist: the agents are members of the fixture
        // and outlive TearDown.
        for (CharClient::CCharacter* character : {m_monster, m_playerChar}) {
            character->RemoveNotify(&m_recorder);
            m_context->RemoveCharacter(character);
        }
        LogSetThrottleClock(nullptr);
        CTestPropContext::TearDown();
    }

    // The stream goes on after every message: the layer's handler succeeds.
    template <class T>
    void Send(const T& msg) {
        const std::vector<uint8_t> wire = ChHndTestWire(msg);
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size())) << T::ID;
    }
    // The lines a call made the listeners write.
    std::vector<std::string> Heard(const std::function<void()>& call) {
        // Earlier lines are thrown away first, so the result holds what this call caused and
        // nothing from set-up or from messages sent between two calls.
        m_recorder.lines.clear();
        call();
        return m_recorder.lines;
    }

    // A summary of the character's components.
    static std::string Describe(const CharClient::CCharacter* character) {
        // Each component that exists appends its part at the offset reached so far, and one that
        // is missing adds nothing. A character with endurance alone gives "endurance 25/30/40",
        // and one with no component gives "none". An exact comparison therefore also proves that
        // the other components are absent.
        char text[256];
        int at = 0;
        if (const CharClient::CCoreStats* core = character->GetCoreStats())
            at += std::snprintf(text + at, sizeof(text) - at, "core L%u E%u F%u X%u K%u A%u R%u P%g; ",
                                core->GetLevel(), core->GetEffectiveLevel(), core->GetProfession(),
                                core->GetExperience(), core->GetKarma(), core->GetAppearance()[0],
                                core->GetReportedAttribute(CharClient::CHAR_ATTRIBUTE_POWER),
                                double(core->GetPersonality(0)));
        if (const CharClient::CHealth* health = character->GetHealth())
            at += std::snprintf(text + at, sizeof(text) - at, "health %g/%g r%g life %u f2 %d; ",
                                double(health->GetValue()), double(health->GetValueMax()),
                                double(health->GetValueRate()), character->GetLifeState(),
                                character->HasFlag(CharClient::CHAR_FLAG_2));
        if (const CharClient::CEndurance* endurance = character->GetEndurance())
            at += std::snprintf(text + at, sizeof(text) - at, "endurance %u/%u/%u", endurance->GetPoints(),
                                endurance->GetBaseMaximum(), endurance->GetEffectiveMaximum());
        return at ? std::string(text, size_t(at)) : std::string("none");
    }

    CharClient::CContext* m_context = nullptr;
    ChCliTest::CChCliTestAgent m_monsterAgent{CH_HND_TEST_MONSTER_AGENT, CharClient::CHAR_KIND_MONSTER};
    ChCliTest::CChCliTestAgent m_playerAgent{CH_HND_TEST_PLAYER_AGENT,
                                             uint32_t(CharClient::CHAR_KIND_PLAYER) + CH_HND_TEST_PLAYER};
    CharClient::CCharacter* m_monster = nullptr;
    CharClient::CCharacter* m_playerChar = nullptr;
    CChHndTestRecorder m_recorder;
};

// A full record with a different value in nearly every field, so that a swapped pair shows in the
// summary. It reads "core L12 E10 F4 X5000 K77 A3 R23 P0.5; ".
CharClient::ChMsgCoreStats ChHndTestCoreStats(uint32_t agentId) {
    CharClient::ChMsgCoreStats msg;
    msg.head.agentId = agentId;
    msg.head.appearance[0] = 3;
    msg.head.level = 12;
    msg.head.effectiveLevel = 10;
    msg.head.profession = 4;
    msg.experience = 5000;
    msg.karma = 77;
    // Entry 0 is no attribute: whatever it holds changes nothing.
    msg.attributes[0] = {{900, 900, 900}};
    // Three different numbers tell which of them is the reported one: the summary shows R23, the
    // third.
    msg.attributes[CharClient::CHAR_ATTRIBUTE_POWER] = {{21, 22, 23}};
    msg.personality[0] = 0.5f;
    return msg;
}

// Each stats message in the order a server may send them, with the state
// it leaves and what the listeners heard.
TEST_F(ChCliMsgHandlersTest, EachStatsMessageDrivesItsOperation) {
    using namespace CharClient;  // NOLINT: function scope only
    const uint32_t id = CH_HND_TEST_MONSTER_AGENT;
    ChMsgAppearanceSet appearance;
    appearance.agentId = id;
    appearance.appearance[0] = 9;
    ChMsgPersonality personality;
    personality.agentId = id;
    personality.values[0] = 2.5f;
    // The earned value 30 is not part of the reported attribute: after this message the summary
    // still reads R31, set by the attribute message before it.
    ChMsgEarnedAttribute earned;
    earned.agentId = id;
    earned.attribute = CHAR_ATTRIBUTE_POWER;
    earned.value = 30;
    ChMsgAttribute attribute;
    attribute.agentId = id;
    attribute.attribute = CHAR_ATTRIBUTE_POWER;
    // Reported and effective differ by one, so a handler that stored them in each other's place
    // would show R32 in the summary instead of R31.
    attribute.reported = 31;
    attribute.effective = 32;
    ChMsgExperience experience;
    experience.agentId = id;
    experience.experience = 6000;
    ChMsgHealth health;
    health.agentId = id;
    health.lifeState = CHAR_LIFE_DOWNED;
    health.current = 75.0f;
    health.maximum = 100.0f;
    health.third = 1.5f;
    ChMsgHealthChange change;
    change.agentId = id;
    // A change far beyond the maximum tests the upper bound: 37.5 + 1000 ends at 50, the maximum
    // in force by then.
    change.change = 1000.0f;
    ChMsgEndurance endurance;
    endurance.agentId = id;
    // The points lie below both maxima. When the later message sets the maxima to 30 and 40, the
    // 50 points are cut to 40, the new effective maximum. They are not scaled, which would give 50
    // / 80 * 40 = 25.
    endurance.points = 50;
    endurance.baseMax = 60;
    endurance.effectiveMax = 80;
    // The rows build on each other: each state is what all messages up to that row have left, so a
    // row cannot be moved or removed alone. Health behaves unlike endurance when its maximum
    // changes: 75 of 100 becomes 37.5 of 50, keeping the share of three quarters. Destroying the
    // core stats leaves health in place.
    const struct {
        std::function<void()> send;
        const char* state;
        std::vector<std::string> heard;
    } rows[] = {
        {[&] { Send(ChHndTestCoreStats(id)); }, "core L12 E10 F4 X5000 K77 A3 R23 P0.5; ", {"CoreStatsUpdated"}},
        {[&] { Send(appearance); }, "core L12 E10 F4 X5000 K77 A9 R23 P0.5; ", {}},
        {[&] { Send(ChMsgLevel{{id, 100}}); }, "core L100 E10 F4 X5000 K77 A9 R23 P0.5; ", {}},
        {[&] { Send(ChMsgEffectiveLevel{{id, 99}}); }, "core L100 E99 F4 X5000 K77 A9 R23 P0.5; ", {}},
        {[&] { Send(ChMsgProfession{{id, 6}}); }, "core L100 E99 F6 X5000 K77 A9 R23 P0.5; ", {}},
        {[&] { Send(experience); }, "core L100 E99 F6 X6000 K77 A9 R23 P0.5; ", {}},
        {[&] { Send(ChMsgKarma{{id, CH_MSG_KARMA_MAX}}); }, "core L100 E99 F6 X6000 K1000000 A9 R23 P0.5; ", {}},
        {[&] { Send(personality); }, "core L100 E99 F6 X6000 K1000000 A9 R23 P2.5; ", {}},
        {[&] { Send(attribute); }, "core L100 E99 F6 X6000 K1000000 A9 R31 P2.5; ", {}},
        {[&] { Send(earned); }, "core L100 E99 F6 X6000 K1000000 A9 R31 P2.5; ", {}},
        {[&] { Send(health); }, "core L100 E99 F6 X6000 K1000000 A9 R31 P2.5; health 75/100 r1.5 life 2 f2 0; ",
         {"HealthCreated"}},
        {[&] { Send(ChMsgHealthMax{{id, 50.0f}}); },
         "core L100 E99 F6 X6000 K1000000 A9 R31 P2.5; health 37.5/50 r1.5 life 2 f2 0; ", {}},
        {[&] { Send(change); }, "core L100 E99 F6 X6000 K1000000 A9 R31 P2.5; health 50/50 r1.5 life 2 f2 0; ", {}},
        {[&] { Send(ChMsgHealthCurrent{{id, 10.0f}}); },
         "core L100 E99 F6 X6000 K1000000 A9 R31 P2.5; health 10/50 r1.5 life 2 f2 0; ", {}},
        {[&] { Send(ChMsgHealthThird{{id, -2.0f}}); },
         "core L100 E99 F6 X6000 K1000000 A9 R31 P2.5; health 10/50 r-2 life 2 f2 0; ", {}},
        {[&] { Send(ChMsgCoreStatsDestroy{{id}}); }, "health 10/50 r-2 life 2 f2 0; ", {}},
        {[&] { Send(endurance); }, "health 10/50 r-2 life 2 f2 0; endurance 50/60/80", {}},
        {[&] { Send(ChMsgEnduranceMax{{id, 30, 40}}); }, "health 10/50 r-2 life 2 f2 0; endurance 40/30/40", {}},
        {[&] { Send(ChMsgEndurancePoints{{id, 25}}); }, "health 10/50 r-2 life 2 f2 0; endurance 25/30/40", {}},
        {[&] { Send(ChMsgHealthDestroy{{id}}); }, "endurance 25/30/40", {}},
        {[&] { Send(ChMsgEnduranceDestroy{{id}}); }, "none", {}},
    };
    for (const auto& row : rows) {
        // Heard sends the message, so it has to run before the state is described. An empty list
        // is checked too: an update that began to notify listeners would fail here.
        EXPECT_EQ(Heard(row.send), row.heard) << row.state;
        EXPECT_EQ(Describe(m_monster), row.state);
    }
    // The brief record creates the core stats as well; a player's character
    // that is not alive is marked.
    ChMsgCoreStatsShort brief;
    // Fields the brief record does not carry end up zero: experience, karma, appearance, attribute
    // and personality all read 0 in the summary below.
    brief.agentId = CH_HND_TEST_PLAYER_AGENT;
    brief.level = 80;
    brief.effectiveLevel = 1;
    health.agentId = CH_HND_TEST_PLAYER_AGENT;
    // The comma operator keeps the order, so the core stats exist before the health arrives. The
    // health message is the monster's with another agent id, and that isolates the difference:
    // life state 2 left the monster at f2 0 and gives the player's character f2 1.
    EXPECT_EQ(Heard([&] { Send(brief), Send(health); }), (std::vector<std::string>{"CoreStatsUpdated", "HealthCreated"}));
    EXPECT_EQ(Describe(m_playerChar), "core L80 E1 F0 X0 K0 A0 R0 P0; health 75/100 r1.5 life 2 f2 1; ");
}

// The player's messages and the context's broadcasts, in a server's order.
TEST_F(ChCliMsgHandlersTest, EachPlayerMessageDrivesItsOperation) {
    using namespace CharClient;  // NOLINT: function scope only
    ChMsgPlayerCreate create;
    create.playerId = CH_HND_TEST_PLAYER;
    create.name = u"Anna";
    // Done before the first recorded call, so nothing this finalization tells the listeners can be
    // taken for an effect of the player's creation.
    ASSERT_TRUE(m_monster->Finalize());
    EXPECT_EQ(Heard([&] { Send(create); }), std::vector<std::string>{"PlayerAdded 7"});
    CPlayer* player = m_context->PlayerFind(CH_HND_TEST_PLAYER);
    ASSERT_TRUE(player);
    EXPECT_EQ(std::u16string(player->GetName()), u"Anna");

    // The owner is named while the character is not yet finalized. The player reports no owned
    // character until the finalization below, so the link has to be remembered in between.
    Send(ChMsgPlayerOwned{{CH_HND_TEST_PLAYER, CH_HND_TEST_PLAYER_AGENT}});
    EXPECT_EQ(player->GetOwnedCharacter(), nullptr);  // shown once finalized
    ASSERT_TRUE(m_playerChar->Finalize());
    EXPECT_EQ(player->GetOwnedCharacter(), m_playerChar);
    // Control is checked from three sides, because the context's player, the context's character
    // and the player's own view must agree after one message.
    Send(ChMsgPlayerControl{{CH_HND_TEST_PLAYER, CH_HND_TEST_PLAYER_AGENT}});
    EXPECT_EQ(m_context->GetControlledPlayer(), player);
    EXPECT_EQ(m_context->GetControlledCharacter(), m_playerChar);
    EXPECT_TRUE(player->HasControlledCharacter());

    Send(ChMsgPlayerTitle{{CH_HND_TEST_PLAYER, 12}});
    EXPECT_EQ(player->GetTitle(), 12u);
    Send(ChMsgPlayerFlag5{{CH_HND_TEST_PLAYER, 1}});
    EXPECT_TRUE(player->HasPlayerFlag20());
    // The first value is the category and the second the switch: 3 and 1 give category 3 with the
    // search for a group turned on.
    Send(ChMsgPlayerValue{{CH_HND_TEST_PLAYER, 3, 1}});
    EXPECT_TRUE(player->IsLookingForGroup());
    EXPECT_EQ(player->GetLfgCategory(), 3u);
    // The value 3 sets both flags and 0 takes both away, so the message replaces the flags and
    // does not merely add to them.
    for (const uint8_t flags : {3, 0}) {
        Send(ChMsgPlayerFlags{{CH_HND_TEST_PLAYER, flags}});
        EXPECT_EQ(player->HasPlayerFlag8(), flags != 0);
        EXPECT_EQ(player->HasPlayerFlag2(), flags != 0);
    }
    ChMsgPlayerKey guild;
    guild.playerId = CH_HND_TEST_PLAYER;
    // Marking the first and last of the sixteen bytes with different values catches a key that is
    // copied short or in reverse.
    guild.key[0] = 0x5A;
    guild.key[15] = 0xA5;
    Send(guild);
    EXPECT_EQ(player->GetGuildGuid().bytes[0], 0x5A);
    EXPECT_EQ(player->GetGuildGuid().bytes[15], 0xA5);
    Send(ChMsgPlayerText{{CH_HND_TEST_PLAYER, u"Renamed"}});
    EXPECT_EQ(std::u16string(player->GetName()), u"Renamed");

    ChMsgMapPings pings;
    pings.points = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    pings.value = 5;
    ChMsgMapStroke stroke;
    stroke.agentId = 9;
    stroke.strokeId = 200;
    stroke.points = {{6.0f, 7.0f}};
    stroke.value = 8;
    ChMsgCharacterPrefs prefs;
    // The block has the largest size the protocol allows, 8064 bytes, and only its last byte is
    // set. Its 0xAB is read back as 171, so a block cut anywhere would be noticed.
    prefs.data.assign(CH_MSG_PREF_DATA_MAX_BYTES, 0);
    prefs.data.back() = 0xAB;
    // The order matters at the end: the world-entered row needs the controlled character set up
    // above, and the player's removal comes last because the checks after the loop expect it gone.
    // A single ping arrives as a list of one point with the last number 1, while a list sent as
    // such ends in 0.
    const struct {
        std::function<void()> send;
        std::vector<std::string> heard;
    } rows[] = {
        {[&] { Send(pings); }, {"Pings 3 2 5 0"}},
        {[&] { Send(ChMsgMapPing{{{9.0f, 1.0f}, 4}}); }, {"Pings 9 1 4 1"}},
        {[&] { Send(stroke); }, {"Stroke 9 200 7 1 8"}},
        {[&] { Send(ChMsgServerFloat{{0.25f}}); }, {"Float 0.25"}},
        {[&] { Send(ChMsgDialogRequest{}); }, {"Dialog"}},
        {[&] { Send(ChMsgPurchaseResult{{1}}); }, {"Purchase 1"}},
        {[&] { Send(prefs); }, {"Prefs 8064 171"}},
        {[&] { Send(ChMsgWorldEntered{}); }, {"Ready"}},
        // Removing the controlled player: the listeners hear twice.
        {[&] { Send(ChMsgPlayerDestroy{{CH_HND_TEST_PLAYER}}); }, {"PlayerRemoved 7", "ControlledPlayerChanged 7"}},
    };
    // The first expected line names the failing row; the guard keeps a row that expects silence
    // from reading an empty list.
    for (const auto& row : rows)
        EXPECT_EQ(Heard(row.send), row.heard) << (row.heard.empty() ? "" : row.heard[0]);
    // Readiness outlasts the player: removing the controlled player takes it from the context but
    // does not undo that the controlled character was reported ready.
    EXPECT_TRUE(m_context->IsControlledCharacterReady());
    EXPECT_EQ(m_context->PlayerFind(CH_HND_TEST_PLAYER), nullptr);
    EXPECT_EQ(m_context->GetControlledPlayer(), nullptr);
}

// Messages a faulty server sends are refused with one error line and leave
// the context as it was; a good message after each still applies.
TEST_F(ChCliMsgHandlersTest, HostileStreamsAreRefusedWhileTheStreamGoesOn) {
    using namespace CharClient;  // NOLINT: function scope only
    // The player's character gets core stats and the monster stays without, so the rows can test
    // both a second creation and an update of a missing component.
    Send(ChHndTestCoreStats(CH_HND_TEST_PLAYER_AGENT));
    ChMsgPlayerCreate create;
    create.playerId = CH_HND_TEST_PLAYER;
    Send(create);
    CPlayer* player = m_context->PlayerFind(CH_HND_TEST_PLAYER);
    ASSERT_TRUE(player);
    ChMsgPlayerCreate pastBound = create;
    // The limit itself is the first id refused, so the valid ids lie below it. The core stats
    // record does the same with the agent limit.
    pastBound.playerId = CH_MSG_PLAYER_ID_LIMIT;
    ChMsgCoreStats coreStatsPastBound = ChHndTestCoreStats(CH_MSG_AGENT_ID_LIMIT);
    std::vector<uint8_t> truncated = ChHndTestWire(ChHndTestCoreStats(CH_HND_TEST_MONSTER_AGENT));
    // Three bytes short, the record ends inside its last fields, after a complete and valid agent
    // id.
    truncated.resize(truncated.size() - 3);
    // The refusals come from different depths. "Dropped" lines reject an id beyond its bound, "not
    // applied" lines name the condition or target that failed, and lines starting with a character
    // or player come from that object. Level 81 is refused for a player's character although the
    // monster took level 100 in the test above, so that bound belongs to players.
    const struct {
        std::vector<uint8_t> wire;
        const char* line;
    } rows[] = {
        {ChHndTestWire(ChHndTestCoreStats(CH_HND_TEST_PLAYER_AGENT)), "Character 41: !m_coreStats failed, not created"},
        {ChHndTestWire(ChHndTestCoreStats(99)), "Character message CoreStats(54) not applied: character"},
        {ChHndTestWire(ChMsgLevel{{CH_HND_TEST_PLAYER_AGENT, 81}}),
         "Character message Level(60) not applied: level <= CHAR_MAX_LEVEL_PLAYER"},
        {ChHndTestWire(ChMsgLevel{{CH_HND_TEST_MONSTER_AGENT, 5}}), "Character message Level(60) not applied: coreStats"},
        {ChHndTestWire(ChMsgEndurancePoints{{CH_HND_TEST_PLAYER_AGENT, 5}}),
         "Character message EndurancePoints(77) not applied: endurance"},
        {ChHndTestWire(ChMsgHealthMax{{CH_HND_TEST_PLAYER_AGENT, 5.0f}}),
         "Character message HealthMax(85) not applied: health"},
        {ChHndTestWire(ChMsgHealthDestroy{{CH_HND_TEST_PLAYER_AGENT}}), "Character 41: no health to destroy"},
        {ChHndTestWire(create), "Character message PlayerCreate(150) not applied: !context->PlayerFind(message.playerId)"},
        {ChHndTestWire(ChMsgPlayerTitle{{CH_HND_TEST_PLAYER + 1, 3}}),
         "Character message PlayerTitle(125) not applied: player"},
        {ChHndTestWire(ChMsgPlayerOwned{{CH_HND_TEST_PLAYER, 99}}), "Player 7: m_charOwned"},
        {ChHndTestWire(pastBound), "Character message PlayerCreate(150) dropped: player id past the bound"},
        {ChHndTestWire(coreStatsPastBound),
         "Character message CoreStats(54) dropped: agent id past the agent world's bound"},
    };
    // Both characters are captured, so a message applied to the wrong one is noticed as well.
    // Every row must leave this same text, which also makes the rows independent of their order.
    const std::string before = Describe(m_playerChar) + "|" + Describe(m_monster);
    // A fresh catcher for each row ties the one expected error line to its own message. Dispatch
    // still returns true: a message that was read but refused must not stop the stream.
    for (const auto& row : rows) {
        CLogCatcher log;
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, row.wire.data(), row.wire.size())) << row.line;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{std::u16string(row.line, row.line + std::strlen(row.line))});
        EXPECT_EQ(Describe(m_playerChar) + "|" + Describe(m_monster), before) << row.line;
        // The pointer is compared, not just the id, so a second creation that replaced the player
        // with a new object would fail here.
        EXPECT_EQ(m_context->PlayerFind(CH_HND_TEST_PLAYER), player) << row.line;
    }
    // A truncated record is refused by the layer and reaches no handler.
    EXPECT_FALSE(MsgTestDispatchWire(GC_PROTOCOL_GAME, truncated.data(), truncated.size()));
    // The monster was the target of the cut record, so its missing core stats show that no part of
    // it was applied.
    EXPECT_EQ(m_monster->GetCoreStats(), nullptr);
    Send(ChMsgKarma{{CH_HND_TEST_PLAYER_AGENT, 5}});
    EXPECT_EQ(m_playerChar->GetCoreStats()->GetKarma(), 5u);
}

// A server's messages out of order (a second creation or finalization, a
// removal of what is not there, a message for a character the client never
// had) assert nothing: each sequence makes one Error line, for its faulty
// message, and the stream goes on.
TEST_F(ChCliMsgHandlersTest, MessagesOutOfOrderAreReportedOnceAndDropped) {
    using namespace CharClient;  // NOLINT: function scope only
    // In each case the last wire is the faulty one and those before it are valid set-up. The
    // monster is shared by all cases: it stays finalized after the first, and the case that
    // removes its health twice leaves it without health, so the first creation in the later case
    // is accepted.
    constexpr uint32_t monster = CH_HND_TEST_MONSTER_AGENT;
    ChMsgPlayerCreate create;
    create.playerId = CH_HND_TEST_PLAYER;
    create.name = u"Anna";
    const struct {
        const char* name;
        std::vector<std::vector<uint8_t>> wires;
    } cases[] = {
        {"a second finalization", {ChHndTestWire(ChMsgFinalize{{monster}}), ChHndTestWire(ChMsgFinalize{{monster}})}},
        {"a finalization of a character never made", {ChHndTestWire(ChMsgFinalize{{99}})}},
        {"a second player of an id", {ChHndTestWire(create), ChHndTestWire(create)}},
        {"a removal of a player never made", {ChHndTestWire(ChMsgPlayerDestroy{{CH_HND_TEST_PLAYER + 1}})}},
        {"a second removal of a player",
         {ChHndTestWire(create), ChHndTestWire(ChMsgPlayerDestroy{{CH_HND_TEST_PLAYER}}),
          ChHndTestWire(ChMsgPlayerDestroy{{CH_HND_TEST_PLAYER}})}},
        {"a second control by one player",
         {ChHndTestWire(create), ChHndTestWire(ChMsgPlayerControl{{CH_HND_TEST_PLAYER, CH_HND_TEST_PLAYER_AGENT}}),
          ChHndTestWire(ChMsgPlayerControl{{CH_HND_TEST_PLAYER, CH_HND_TEST_PLAYER_AGENT}})}},
        {"a control of a character never made",
         {ChHndTestWire(create), ChHndTestWire(ChMsgPlayerControl{{CH_HND_TEST_PLAYER, 99}})}},
        {"a health removed twice", {ChHndTestWire(ChMsgHealth{{monster, 0, 5.0f, 10.0f, 0.0f}}),
                                    ChHndTestWire(ChMsgHealthDestroy{{monster}}),
                                    ChHndTestWire(ChMsgHealthDestroy{{monster}})}},
        {"a second health", {ChHndTestWire(ChMsgHealth{{monster, 0, 5.0f, 10.0f, 0.0f}}),
                             ChHndTestWire(ChMsgHealth{{monster, 0, 5.0f, 10.0f, 0.0f}})}},
        {"an update of a character never made", {ChHndTestWire(ChMsgFlag5{{99, 1}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The catchers live for one case, so their counts cover its whole sequence. An error from
        // a set-up message would raise the count to two and fail the case.
        CAssertCatcher asserts;
        CLogCatcher log;
        for (const std::vector<uint8_t>& wire : c.wires)
            EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()));
        // The first caught text is read only when there is one, so a passing check never indexes
        // an empty list.
        EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        // Several cases create player 7 again. If it survived from the case before, that creation
        // would itself be a duplicate and add a second error line.
        if (CPlayer* player = m_context->PlayerFind(CH_HND_TEST_PLAYER))
            m_context->DestroyPlayer(player);
        // The control cases leave a controlled character behind, so it is cleared to let the next
        // case start with none.
        m_context->SetControlledCharacter(nullptr);
    }
}

}  // namespace
