// The order manager through the character's agent notifications: server
// behaviours on the two tracks, the steps of the phased orders, the dropped
// behaviours, local prediction with its echo, the requests' signals and the
// queries.

#include "Game/Char/Cli/ChCliOrderMgr.h"

#include "Game/Agent/AgTestUtil.h"
#include "Game/Char/Cli/ChCliOrderTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ChCliOrderTest::CChCliOrderTestCharacter;
using ChCliOrderTest::CChCliOrderTestData;
using ChCliOrderTest::Lines;

// OrderTrackOf takes bit 4 of the command flags, so 0x10 gives (0x10 >> 4) & 1 = 1 and plain 0
// gives track 0.
constexpr uint32_t CH_CLI_ORDER_TEST_TRACK_1 = 0x10;
// Expected kind for a track without an order. It lies beyond the order kinds (40 is already past
// the last), so it cannot be mistaken for a running one.
constexpr uint32_t CH_CLI_ORDER_TEST_NONE = 99;

// The record is a two-byte header (kind, flags), a 32-bit value and a 16-bit value, 8 bytes in
// all. The manager accepts a float of exactly that size, so adding or dropping a Put here makes it
// unreadable.
AgentBehavior ChCliOrderTestFloat(uint32_t id, uint32_t flags = 0) {
    return CChCliOrderTestData(CharClient::ORDER_FLOAT, flags).Put<uint32_t>(0).Put<uint16_t>(500).Behavior(id);
}

// The 32-bit 0 and the 3 come back in the listener line "Knockdown 0 3". Passing the update flag
// with the id of a running knockdown asks for its next step instead of a new start.
AgentBehavior ChCliOrderTestKnockdown(uint32_t id, uint32_t flags = 0) {
    return CChCliOrderTestData(CharClient::ORDER_KNOCKDOWN, flags)
        .Put<uint32_t>(0)
        .Put<uint8_t>(3)
        .Put<uint16_t>(1500)
        .Behavior(id);
}

// The 2000 is the duration GetControlTiming later reports for this stun, and the 4 is the last
// number in "Stun 0 4" and "StunEnd 4". With the header the record is 2 + 4 + 2 + 1 = 9 bytes.
AgentBehavior ChCliOrderTestStun(uint32_t id) {
    return CChCliOrderTestData(CharClient::ORDER_STUN, 0)
        .Put<uint32_t>(0)
        .Put<uint16_t>(2000)
        .Put<uint8_t>(4)
        .Behavior(id);
}

AgentBehavior ChCliOrderTestBlowout(uint32_t id, uint16_t secondStepMs, uint32_t flags = 0) {
    return CChCliOrderTestData(CharClient::ORDER_BLOWOUT, flags)
        .Put<uint32_t>(0)
        .Put<float>(2.5f)
        .Put<uint16_t>(secondStepMs)
        .Put<uint16_t>(900)
        .Behavior(id);
}

using ChCliOrderTestStep = std::function<void(CharClient::CCharacter&)>;

// Captures its arguments by value, because the step runs from the case table long after the
// arguments it was built from are gone.
ChCliOrderTestStep ChCliOrderTestBegin(uint32_t commandFlags, AgentBehavior behavior) {
    return [commandFlags, behavior](CharClient::CCharacter& character) {
        character.OnCommandBegin(commandFlags, behavior);
    };
}

// The record is always {0, 0}, whatever kind is being completed: the manager finds the order by
// track and behaviour id, so the data bytes play no part.
ChCliOrderTestStep ChCliOrderTestComplete(uint32_t commandFlags, uint32_t id) {
    return [commandFlags, id](CharClient::CCharacter& character) {
        character.OnCommandComplete(commandFlags, ChCliOrderTest::ChCliOrderTestBehavior(id, {0, 0}));
    };
}

// OnCommandInterrupted is the path on which listeners also hear "OrderAborted" after the order's
// own end event. The flags are 0, so this step reaches track 0 only.
ChCliOrderTestStep ChCliOrderTestEnd(uint32_t id) {
    return [id](CharClient::CCharacter& character) {
        character.OnCommandInterrupted(0, ChCliOrderTest::ChCliOrderTestBehavior(id, {0, 0}));
    };
}

// OnCommandCancelled is the quiet path: the order ends with its own event, such as "FloatEnd", but
// no "OrderAborted" follows. Swapping this call with the one in ChCliOrderTestEnd would exchange
// the expectations of the two cases.
ChCliOrderTestStep ChCliOrderTestDrop(uint32_t id) {
    return [id](CharClient::CCharacter& character) {
        character.OnCommandCancelled(0, ChCliOrderTest::ChCliOrderTestBehavior(id, {0, 0}));
    };
}

}  // namespace

// Server behaviours as the agent reports them: each case's steps, the events
// the character's listeners hear and the kinds left on the two tracks.
TEST(ChCliOrderMgrTest, ServerBehavioursRunOnTheirTracks) {
    using namespace CharClient;
    // With the id of the running order this flag advances the order a step. Without it the same id
    // starts the order over, which is why the first case hears "Float 0" twice.
    const uint32_t update = ORDER_BASE_FLAG_UPDATE;
    // The heard lines must match completely and in order, over all steps of the case together. The
    // tracks pair holds the kind left on track 0, then the one on track 1.
    struct Case {
        const char* name;
        std::vector<ChCliOrderTestStep> steps;
        Lines heard;
        std::pair<uint32_t, uint32_t> tracks;
    };
    // Two rules recur. "Active" with the order's kind is heard when it takes the track and again
    // when it completes, but not when it is aborted. A completion counts only in the recovery
    // step: the blowout with 300 goes begin, update (second step), complete (ignored), update
    // (recover), complete (ends). Note also that a new id with the update flag still aborts the
    // running order although nothing replaces it, while an instant behaviour leaves the track
    // alone.
    const Case cases[] = {
        {"the same id begins the order again",
         {ChCliOrderTestBegin(0, ChCliOrderTestFloat(5)), ChCliOrderTestBegin(0, ChCliOrderTestFloat(5))},
         {"Active 10", "Float 0", "Float 0"},
         {ORDER_FLOAT, CH_CLI_ORDER_TEST_NONE}},
        {"an update moves the order a step, the recovery completes it",
         {ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(5)),
          ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(5, update)), ChCliOrderTestComplete(0, 5)},
         {"Active 16", "Knockdown 0 3", "KnockdownRecover", "KnockdownEnd", "Active 16"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"a knockdown completed in its first step stays",
         {ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(5)), ChCliOrderTestComplete(0, 5)},
         {"Active 16", "Knockdown 0 3"},
         {ORDER_KNOCKDOWN, CH_CLI_ORDER_TEST_NONE}},
        {"a second update of a knockdown is refused",
         {ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(5)),
          ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(5, update)),
          ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(5, update))},
         {"Active 16", "Knockdown 0 3", "KnockdownRecover", "KnockdownRecover"},
         {ORDER_KNOCKDOWN, CH_CLI_ORDER_TEST_NONE}},
        {"a new id replaces the track's order",
         {ChCliOrderTestBegin(0, ChCliOrderTestFloat(5)), ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(6))},
         {"Active 10", "Float 0", "FloatEnd", "Active 16", "Knockdown 0 3"},
         {ORDER_KNOCKDOWN, CH_CLI_ORDER_TEST_NONE}},
        {"a new id with the update flag starts nothing",
         {ChCliOrderTestBegin(0, ChCliOrderTestFloat(5)), ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(6, update))},
         {"Active 10", "Float 0", "FloatEnd"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"an update without a running order starts nothing",
         {ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(6, update))},
         {},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"a server behaviour on track 1 aborts the server order on track 0",
         {ChCliOrderTestBegin(0, ChCliOrderTestFloat(5)),
          ChCliOrderTestBegin(CH_CLI_ORDER_TEST_TRACK_1, ChCliOrderTestStun(6))},
         {"Active 10", "Float 0", "FloatEnd", "Active 36", "Stun 0 4"},
         {CH_CLI_ORDER_TEST_NONE, ORDER_STUN}},
        {"an instant behaviour changes nothing",
         {ChCliOrderTestBegin(0, ChCliOrderTestFloat(5)),
          ChCliOrderTestBegin(0, ChCliOrderTestFloat(5, ORDER_BASE_FLAG_INSTANT)),
          ChCliOrderTestBegin(0, ChCliOrderTestKnockdown(6, ORDER_BASE_FLAG_INSTANT))},
         {"Active 10", "Float 0"},
         {ORDER_FLOAT, CH_CLI_ORDER_TEST_NONE}},
        {"the command's end aborts the order and tells the listeners",
         {ChCliOrderTestBegin(0, ChCliOrderTestFloat(5)), ChCliOrderTestEnd(5)},
         {"Active 10", "Float 0", "FloatEnd", "OrderAborted 10"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"a dropped command aborts the order quietly",
         {ChCliOrderTestBegin(0, ChCliOrderTestFloat(5)), ChCliOrderTestDrop(5)},
         {"Active 10", "Float 0", "FloatEnd"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"an id no order has is ignored, and so is the other track",
         {ChCliOrderTestBegin(0, ChCliOrderTestFloat(5)), ChCliOrderTestComplete(0, 9), ChCliOrderTestEnd(9),
          ChCliOrderTestDrop(9), ChCliOrderTestComplete(CH_CLI_ORDER_TEST_TRACK_1, 5)},
         {"Active 10", "Float 0"},
         {ORDER_FLOAT, CH_CLI_ORDER_TEST_NONE}},
        {"a blowout without a second step recovers on its first update",
         {ChCliOrderTestBegin(0, ChCliOrderTestBlowout(5, 0)),
          ChCliOrderTestBegin(0, ChCliOrderTestBlowout(5, 0, update)), ChCliOrderTestComplete(0, 5)},
         {"Active 0", "Blowout 0 250", "BlowoutRecover", "BlowoutEnd", "Active 0"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"a blowout with a second step takes it first",
         {ChCliOrderTestBegin(0, ChCliOrderTestBlowout(5, 300)),
          ChCliOrderTestBegin(0, ChCliOrderTestBlowout(5, 300, update)), ChCliOrderTestComplete(0, 5),
          ChCliOrderTestBegin(0, ChCliOrderTestBlowout(5, 300, update)), ChCliOrderTestComplete(0, 5)},
         {"Active 0", "Blowout 0 250", "BlowoutSecondStep", "BlowoutRecover", "BlowoutEnd", "Active 0"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"an emote aborted",
         {ChCliOrderTestBegin(
              0, CChCliOrderTestData(ORDER_EMOTE, 0).Put<uint32_t>(12).Put<uint32_t>(0).Put<uint16_t>(800).Behavior(5)),
          ChCliOrderTestEnd(5)},
         {"Active 5", "Emote 12 0 800", "EmoteAbort 12", "OrderAborted 5"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"a combat stance completed",
         {ChCliOrderTestBegin(0, CChCliOrderTestData(ORDER_ENTER_COMBAT_STANCE, 0).Behavior(5)),
          ChCliOrderTestComplete(0, 5)},
         {"Active 6", "EnterStance", "EnterStanceEnd", "Active 6"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"a lurk with an unknown definition, a sink, a pickup",
         {ChCliOrderTestBegin(0, CChCliOrderTestData(ORDER_LURK, 0).Put<uint32_t>(3).Behavior(5)),
          ChCliOrderTestBegin(0, CChCliOrderTestData(ORDER_SINK, 0).Put<uint32_t>(0).Put<uint16_t>(10).Behavior(6)),
          ChCliOrderTestBegin(0, CChCliOrderTestData(ORDER_PICKUP, 0).Put<uint32_t>(0).Behavior(7))},
         {"Active 21", "Lurk", "Active 33", "Sink 0", "SinkEnd", "Active 32", "Pickup 0"},
         {ORDER_PICKUP, CH_CLI_ORDER_TEST_NONE}},
        {"a movement the agent plays holds its track",
         {ChCliOrderTestBegin(0, CChCliOrderTestData(ORDER_MOVE_ON_PATH, 0).Put<uint32_t>(9).Behavior(5))},
         {"Active 25"},
         {ORDER_MOVE_ON_PATH, CH_CLI_ORDER_TEST_NONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh character for each case keeps orders and events from leaking into the next one.
        // False makes it a character that is not the controlled one, so orders come from the
        // agent's commands and not from prediction.
        CChCliOrderTestCharacter test(false);
        for (const ChCliOrderTestStep& step : c.steps)
            step(test.character);
        // Take hands over the lines gathered so far and empties the list, so it is called once,
        // after the last step.
        EXPECT_EQ(test.listener.Take(), c.heard);
        EXPECT_EQ(test.Tracks(), c.tracks);
    }
}

// Behaviours the manager cannot read make no order: each is dropped with
// an Error line that names the rule, and the track keeps what it had.
TEST(ChCliOrderMgrTest, UnreadableBehavioursAreDropped) {
    using namespace CharClient;
    // The error text is a fragment of the rule that failed, so a record rejected for the wrong
    // reason fails the case too.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char16_t* error;
    };
    // Sizes are checked for equality, not as a minimum: a float needs 8 bytes, so both 6 and 10
    // are refused, and a stun needs 9 and gets 8. The one-byte record fails earlier, on the
    // header. Kinds that exist only for local orders are refused like unknown ones, so an agent
    // command cannot start them.
    const Case cases[] = {
        {"shorter than the header", {ORDER_FLOAT}, u"sizeof(T) <= m_dataBytes"},
        {"a float too short", {ORDER_FLOAT, 0, 1, 0, 0, 0}, u"m_dataBytes == sizeof(T)"},
        {"a float too long", {ORDER_FLOAT, 0, 1, 0, 0, 0, 9, 0, 0, 0}, u"m_dataBytes == sizeof(T)"},
        {"a stun too short", {ORDER_STUN, 0, 1, 0, 0, 0, 9, 0}, u"m_dataBytes == sizeof(T)"},
        {"a kind without a class", {ORDER_CYCLE_ACTIVE_WEAPON_SET, 0}, u"has no class"},
        {"a local kind", {ORDER_CLIENT_ONLY_PICKUP, 0, 1}, u"has no class"},
        {"a kind past the last", {40, 0}, u"has no class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChCliOrderTestCharacter test(false);
        // A valid float occupies the track first. The bad record carries a different id, 6, which
        // would normally replace the float, so this shows that the record is checked before the
        // running order is aborted.
        test.character.OnCommandBegin(0, ChCliOrderTestFloat(5));
        // Discards the events of the float's start, so that the last check sees only what the bad
        // record caused.
        test.listener.Take();
        // Created after the valid begin, so the single Error line counted below belongs to the bad
        // record.
        CLogCatcher log;
        test.character.OnCommandBegin(0, ChCliOrderTest::ChCliOrderTestBehavior(6, c.bytes));
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        // An assertion that stops the test, because the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::u16string::npos);
        EXPECT_EQ(test.Tracks(), std::make_pair(uint32_t{ORDER_FLOAT}, uint32_t{CH_CLI_ORDER_TEST_NONE}));
        EXPECT_EQ(test.listener.Take(), Lines{});
    }
    // A command without behaviour data is no order, and no fault either.
    CChCliOrderTestCharacter test(false);
    test.character.OnCommandBegin(0, ChCliOrderTestFloat(5));
    CLogCatcher log;
    test.character.OnCommandBegin(0, ChCliOrderTest::ChCliOrderTestBehavior(6, {}));
    // Checks the whole log and not just the Error lines: an empty record must pass without any
    // message, unlike the one-byte record above.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(test.Tracks(), std::make_pair(uint32_t{ORDER_FLOAT}, uint32_t{CH_CLI_ORDER_TEST_NONE}));
}

// The controlled character's requests: what the agent is asked (with the
// order's own header in its behaviour record), and the order left on each
// track.
TEST(ChCliOrderMgrTest, RequestsPredictLocalOrders) {
    using namespace CharClient;
    // In the agent lines the brackets hold the bytes of the order's behaviour record, kind first
    // and flags second: [22 1] is kind 22 with flags 1.
    struct Case {
        const char* name;
        std::function<void(COrderMgr*)> request;
        Lines agent;
        std::pair<uint32_t, uint32_t> tracks;
    };
    // Captured by reference in some of the requests below, so it has to live as long as the table.
    const Vec3 forward = {1.0f, 0.0f, 0.0f};
    // Jump and face, the two orders that run at once, carry 16 as their flags and leave the track
    // empty, while the moves carry 1 and stay active. Land splat also takes client control of
    // track 0 from the player ("SetClientControl 0 0"). A rotation at rate 0 gives the same "Abort
    // 0" as a stop.
    const Case cases[] = {
        {"rotate",
         [](COrderMgr* orders) { orders->RequestRotate(0.5f); },
         {"MoveRotate 0.500000 [26 1]"},
         {ORDER_MOVE_ROTATE, CH_CLI_ORDER_TEST_NONE}},
        {"rotate at rate 0 stops",
         [](COrderMgr* orders) { orders->RequestRotate(0.0f); },
         {"Abort 0"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"stop",
         [](COrderMgr* orders) { orders->RequestStop(); },
         {"Abort 0"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"move",
         [&](COrderMgr* orders) {
             // Direction and facing differ on purpose: the agent line must show (0, 1, 0), which
             // proves that the direction, and not the facing, is passed on as the movement.
             orders->RequestMoveDir({0.0f, 1.0f, 0.0f}, forward);
         },
         {"MoveDirection (0.00 1.00 0.00) [22 1]"},
         {ORDER_MOVE_DIR, CH_CLI_ORDER_TEST_NONE}},
        {"jump runs at once",
         [](COrderMgr* orders) { orders->RequestJump(); },
         {"Jump 0 [13 16]"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"face runs at once",
         [&](COrderMgr* orders) { orders->RequestFace(forward); },
         {"SetFacing (1.00 0.00 0.00) [9 16]"},
         {CH_CLI_ORDER_TEST_NONE, CH_CLI_ORDER_TEST_NONE}},
        {"land splat",
         [](COrderMgr* orders) { orders->RequestLandSplat(); },
         {"Action 6 2000 [1 2 0]", "SetClientControl 0 0"},
         {ORDER_CLIENT_ONLY_LAND_SPLAT, CH_CLI_ORDER_TEST_NONE}},
        {"a new move replaces the running one",
         [&](COrderMgr* orders) {
             // The second request arrives while the rotation runs and takes over directly. No
             // "Abort 0" stands between the two agent calls, so replacing a move must not stop the
             // agent first.
             orders->RequestRotate(0.5f);
             orders->RequestMoveDir(forward, forward);
         },
         {"MoveRotate 0.500000 [26 1]", "MoveDirection (1.00 0.00 0.00) [22 1]"},
         {ORDER_MOVE_DIR, CH_CLI_ORDER_TEST_NONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChCliOrderTestCharacter test(true);
        c.request(test.Orders());
        EXPECT_EQ(test.agent.Take(), c.agent);
        EXPECT_EQ(test.Tracks(), c.tracks);
        // A request passes through the queue before it runs. Whether it becomes the active order
        // or finishes at once, nothing may stay queued, or it could be tried again later.
        EXPECT_EQ(test.Orders()->GetQueued(), nullptr);
    }
}

// A local order is begun when the agent echoes its id, an echo of a local
// order that is gone is dropped, and a server order on the other track
// leaves a local order running.
TEST(ChCliOrderMgrTest, EchoesFindTheirLocalOrder) {
    using namespace CharClient;
    AgentTest::CAgTestWorld thread;
    CChCliOrderTestCharacter test(true);
    {
        CLogCatcher log;
        // The character has no endurance yet, so this evade is refused: no order appears on track
        // 0 and a chat line is raised instead. The same request succeeds once CreateEndurance has
        // been called.
        test.Orders()->RequestEvade(3);
        EXPECT_EQ(test.Tracks().first, CH_CLI_ORDER_TEST_NONE);
        EXPECT_TRUE(
            log.Saw(LOG_SEVERITY_DEBUG, u"Chat line for channel 1 (display type 6)."));
    }
    ASSERT_TRUE(test.character.CreateEndurance(100, 100, 100));
    test.Orders()->RequestEvade(3);
    ASSERT_EQ(test.Tracks().first, ORDER_MOVE_EVADE);
    // The record is copied out of the order, because it is used again after the completion has
    // removed that order from the track.
    const AgentBehavior echo = test.Orders()->GetActive(0)->GetBehavior();
    // Ids made by local prediction have the top bit set, while the server ids used here, such as
    // 40, do not. That bit tells a late echo from a new server behaviour.
    EXPECT_NE(echo.id & 0x80000000u, 0u);
    // Drops what was heard at the request. "MoveEvade 3" in the list below therefore comes from
    // the echo, not from the prediction.
    test.listener.Take();
    // The flags 0x03 have bit 4 clear, so the echo goes to track 0: (0x03 >> 4) & 1 = 0. It marks
    // the waiting order as begun instead of creating a second one.
    test.character.OnCommandBegin(0x03, echo);
    // A server float on track 0 would be aborted by this stun. The local evade stays, so both
    // tracks are occupied now.
    test.character.OnCommandBegin(CH_CLI_ORDER_TEST_TRACK_1, ChCliOrderTestStun(40));
    EXPECT_EQ(test.Tracks(), std::make_pair(uint32_t{ORDER_MOVE_EVADE}, uint32_t{ORDER_STUN}));
    EXPECT_TRUE(test.Orders()->GetActive(0)->HasFlag(ORDER_BASE_FLAG_BEGUN));
    // Clears the agent calls made so far, so that the check after the completion sees only the one
    // giving control back.
    test.agent.Take();
    test.character.OnCommandComplete(0x03, echo);
    EXPECT_EQ(test.listener.Take(), (Lines{"MoveEvade 3", "Active 36", "Stun 0 4", "MoveEvadeEnd", "Active 23"}));
    // The evade took client control of track 0 when it started, and its completion returns it.
    // Without this call later local orders on the track would be refused as busy.
    EXPECT_EQ(test.agent.Take(), Lines{"SetClientControl 0 1"});
    // The same echo once more, with its order gone. The id matches nothing and carries the local
    // bit, so no server order may be made from it; the stun on track 1 is untouched.
    test.character.OnCommandBegin(0x03, echo);
    EXPECT_EQ(test.Tracks(), std::make_pair(uint32_t{CH_CLI_ORDER_TEST_NONE}, uint32_t{ORDER_STUN}));
}

// The evade's direction in the character's frame, and turned by the
// agent's facing into the world.
TEST(ChCliOrderMgrTest, EvadesMoveByDirection) {
    using namespace CharClient;
    // The cosines of 45 and 30 degrees, 0.7071 and 0.8660, rounded to two places. Both sides are
    // compared through ChCliOrderTestVec and not as raw floats.
    const float c45 = 0.71f;
    const float c30 = 0.87f;
    struct Case {
        uint32_t direction;
        Vec3 local;
    };
    // The x axis points along the facing, so 3 is forward and 0 is backward. The diagonals are not
    // symmetric: 1 and 2 lie 45 degrees off straight back, while 4 and 5 lie 30 degrees off
    // straight ahead (0.87 along, 0.5 to the side).
    const Case cases[] = {
        {0, {-1.0f, 0.0f, 0.0f}}, {1, {-c45, c45, 0.0f}},  {2, {-c45, -c45, 0.0f}}, {3, {1.0f, 0.0f, 0.0f}},
        {4, {c30, 0.5f, 0.0f}},   {5, {c30, -0.5f, 0.0f}}, {6, {0.0f, 1.0f, 0.0f}}, {7, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(ChCliOrderTest::ChCliOrderTestVec(OrderEvadeLocalDirection(c.direction)),
                  ChCliOrderTest::ChCliOrderTestVec(c.local));
    }
    // Placed after the loop, so the one Error line counted belongs to direction 8, the first value
    // out of range. Such a direction yields a zero vector.
    CLogCatcher log;
    EXPECT_EQ(OrderEvadeLocalDirection(8), (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);

    CChCliOrderTestCharacter test(true);
    ASSERT_TRUE(test.character.CreateEndurance(100, 100, 100));
    // Facing along world y turns the local forward (1, 0, 0) of direction 3 into (0, 1, 0). With a
    // facing along x, local and world would agree and a missing rotation would go unnoticed.
    test.agent.facing = {0.0f, 1.0f, 0.0f};
    test.Orders()->RequestEvade(3);
    EXPECT_EQ(test.agent.Take(),
              (Lines{"MoveDirectionTimed (0.00 1.00 0.00) 367 800 3 [23 0 3]", "SetClientControl 0 0"}));
    test.Orders()->RequestEvade(8);
    EXPECT_EQ(test.agent.Take(), Lines{});
}

// A local order that cannot run now is dropped: the agent busy on the
// order's track, a dead character, a held jump; a request of a character
// that is not the controlled one is refused with an Error line.
TEST(ChCliOrderMgrTest, OrdersThatCannotRunAreDropped) {
    using namespace CharClient;
    struct Case {
        const char* name;
        std::function<void(CChCliOrderTestCharacter&)> setup;
    };
    // Each setup breaks one condition of a character that could otherwise jump. They sit at
    // different levels: the agent's control of a single track, control of the whole agent, the
    // agent's ability to jump, and the character's own life state and flag.
    const Case cases[] = {
        {"track 0 busy", [](CChCliOrderTestCharacter& test) { test.agent.clientControl[0] = false; }},
        {"agent not under client control", [](CChCliOrderTestCharacter& test) { test.agent.controlled = false; }},
        {"dead", [](CChCliOrderTestCharacter& test) { test.character.SetLifeState(CHAR_LIFE_DEAD); }},
        {"agent cannot jump", [](CChCliOrderTestCharacter& test) { test.agent.canJump = false; }},
        {"jump held", [](CChCliOrderTestCharacter& test) { test.character.SetFlags(CHAR_FLAG_10, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChCliOrderTestCharacter test(true);
        c.setup(test);
        // Jump suits this check because it runs at once when allowed, as "Jump 0 [13 16]" above
        // shows. An empty agent list therefore means that it was refused, not that it is waiting.
        test.Orders()->RequestJump();
        EXPECT_EQ(test.agent.Take(), Lines{});
        // An order that cannot run must not wait in the queue, or the jump would happen later,
        // when the obstacle is gone.
        EXPECT_EQ(test.Orders()->GetQueued(), nullptr);
    }
    CChCliOrderTestCharacter remote(false);
    CLogCatcher log;
    // One request that would predict an order and one that would send a signal, so both routes are
    // shown to check for the controlled character. The interact has a real target, so its refusal
    // is not due to a null agent.
    remote.Orders()->RequestMoveDir({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    remote.Orders()->RequestInteract(&remote.agent);
    EXPECT_EQ(remote.agent.Take(), Lines{});
    EXPECT_EQ(remote.Tracks().first, CH_CLI_ORDER_TEST_NONE);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
}

// Each request's signal record and mode.
TEST(ChCliOrderMgrTest, RequestsSendTheirSignals) {
    using namespace CharClient;
    // Four different bytes make width and order visible: the id goes out low byte first, as 4 3 2
    // 1.
    ChCliOrderTest::CChCliOrderTestAgent target(0x01020304);
    struct Case {
        const char* name;
        std::function<void(COrderMgr*)> request;
        Lines agent;
    };
    // "Signal 0" is sent at once (ORDER_SIGNAL_MODE_NOW) and "Signal 3" is queued
    // (ORDER_SIGNAL_MODE_QUEUED). A null target is handled differently by request: interact and
    // pickup send nothing, while a skill is sent with agent id 0. Code 54 is refused by
    // RequestPlain because it needs data. A pickup starts its local order before its signal goes
    // out.
    const Case cases[] = {
        {"track interrupt", [](COrderMgr* orders) { orders->SignalTrackInterrupt(1, 7); }, {"Signal 0 [38 1 7]"}},
        {"interact with a character",
         [&](COrderMgr* orders) { orders->RequestInteractCharacter(&target); },
         {"Signal 3 [39 4 3 2 1]"}},
        {"finish", [&](COrderMgr* orders) { orders->RequestFinishTarget(&target); }, {"Signal 3 [44 4 3 2 1]"}},
        {"interact", [&](COrderMgr* orders) { orders->RequestInteract(&target); }, {"Signal 3 [45 4 3 2 1]"}},
        {"revive", [&](COrderMgr* orders) { orders->RequestReviveTarget(&target); }, {"Signal 3 [53 4 3 2 1]"}},
        {"walk mode on", [](COrderMgr* orders) { orders->RequestEnterWalkMode(); }, {"Signal 3 [43]"}},
        {"walk mode off", [](COrderMgr* orders) { orders->RequestLeaveWalkMode(); }, {"Signal 3 [50]"}},
        {"plain", [](COrderMgr* orders) { orders->RequestPlain(52); }, {"Signal 3 [52]"}},
        {"not a plain code", [](COrderMgr* orders) { orders->RequestPlain(54); }, {}},
        {"interact without a target", [](COrderMgr* orders) { orders->RequestInteract(nullptr); }, {}},
        {"use a skill", [&](COrderMgr* orders) { orders->RequestUseSkill(&target, 5); }, {"Signal 3 [54 4 3 2 1 5]"}},
        {"use a skill without a target",
         [](COrderMgr* orders) { orders->RequestUseSkill(nullptr, 16); },
         {"Signal 3 [54 0 0 0 0 16]"}},
        {"use a skill at a place",
         [](COrderMgr* orders) {
             // The record is the code, three 32-bit floats and the slot, 1 + 12 + 1 = 14 bytes.
             // 1.0 is 0x3F800000, sent as 0 0 128 63, and -2.0 is 0xC0000000, sent as 0 0 0 192.
             // The point's fourth member is not sent.
             orders->RequestUseSkillAt({1.0f, 0.0f, -2.0f, 0}, 3);
         },
         {"Signal 3 [55 0 0 128 63 0 0 0 0 0 0 0 192 3]"}},
        {"pick up",
         [&](COrderMgr* orders) { orders->RequestPickup(&target); },
         {"Action 7 2000 [2 2 1]", "SetClientControl 0 0", "Signal 3 [51 4 3 2 1]"}},
        {"pick up nothing", [](COrderMgr* orders) { orders->RequestPickup(nullptr); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChCliOrderTestCharacter test(true);
        c.request(test.Orders());
        EXPECT_EQ(test.agent.Take(), c.agent);
    }
    // An agent the world does not control yet sends nothing.
    CChCliOrderTestCharacter test(true);
    // The manager still counts this character as the controlled one; it is the agent that is not
    // under control. Signals need both, and the failure is reported once.
    test.agent.controlled = false;
    CLogCatcher log;
    test.Orders()->RequestEnterWalkMode();
    EXPECT_EQ(test.agent.Take(), Lines{});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// A predicted pickup completes without trying a queued order, gives track 0
// back, and the queries answer from the running orders.
TEST(ChCliOrderMgrTest, QueriesAnswerFromTheTracks) {
    using namespace CharClient;
    CChCliOrderTestCharacter test(true);
    COrderMgr* orders = test.Orders();
    // Starts at 1 so that the check below can see the outputs being written: without a timed order
    // GetControlTiming returns false and still sets both to 0.
    uint32_t start = 1;
    uint32_t duration = 1;
    EXPECT_FALSE(orders->GetControlTiming(&start, &duration));
    EXPECT_EQ(std::make_pair(start, duration), std::make_pair(0u, 0u));
    EXPECT_EQ(orders->GetActiveSkillbarSlot(), SKILLBAR_SLOT_NONE);
    EXPECT_EQ(orders->GetActiveSkillAnimation(), nullptr);

    orders->RequestMoveDir({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(orders->IsMoving());
    EXPECT_TRUE(orders->IsTrackMovable(0));
    // A track without an order does not count as movable; the query answers for a running order,
    // not for a free track.
    EXPECT_FALSE(orders->IsTrackMovable(1));
    EXPECT_TRUE(orders->HasActiveOrder(0));
    EXPECT_FALSE(orders->HasActiveOrder(1));

    test.character.OnCommandBegin(CH_CLI_ORDER_TEST_TRACK_1, ChCliOrderTestStun(40));
    // The timing comes from the stun on track 1 although the move on track 0 is still there. The
    // 2000 is the duration in the stun's record.
    EXPECT_TRUE(orders->GetControlTiming(&start, &duration));
    EXPECT_EQ(duration, 2000u);
    // A server emote on track 0 displaces the predicted move, so IsMoving turns false as IsEmoting
    // turns true.
    test.character.OnCommandBegin(
        0, CChCliOrderTestData(ORDER_EMOTE, 0).Put<uint32_t>(12).Put<uint32_t>(0).Put<uint16_t>(800).Behavior(41));
    EXPECT_TRUE(orders->IsEmoting());
    EXPECT_FALSE(orders->IsMoving());

    orders->AbortAll();
    EXPECT_EQ(test.Tracks(), std::make_pair(uint32_t{CH_CLI_ORDER_TEST_NONE}, uint32_t{CH_CLI_ORDER_TEST_NONE}));
}

// Death and downing end every order of the character.
TEST(ChCliOrderMgrTest, DeathAbortsEveryOrder) {
    using namespace CharClient;
    CChCliOrderTestCharacter test(false);
    test.character.OnCommandBegin(0, ChCliOrderTestFloat(5));
    // As a server order on track 1, the stun already aborts the float on track 0. Its "FloatEnd"
    // is discarded by the next line, which is why the final list names just the stun.
    test.character.OnCommandBegin(CH_CLI_ORDER_TEST_TRACK_1, ChCliOrderTestStun(6));
    test.listener.Take();
    std::vector<uint8_t> death(11, 0);
    // The first byte is the signal's code, as in the signals the manager sends. The other ten
    // bytes stay zero and fill the record to its size.
    death[0] = 42;
    test.character.OnSignal(0, ChCliOrderTest::ChCliOrderTestBehavior(1, death));
    EXPECT_EQ(test.Tracks(), std::make_pair(uint32_t{CH_CLI_ORDER_TEST_NONE}, uint32_t{CH_CLI_ORDER_TEST_NONE}));
    // No "OrderAborted" follows "StunEnd 4": orders ended by death go quietly, as with a dropped
    // command.
    EXPECT_EQ(test.listener.Take(), (Lines{"StunEnd 4"}));
}
