#include "Game/Agent/AgChar.h"

#include "Game/Agent/AgCharTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

namespace {

using AgCharTest::CAgCharTestWorld;

constexpr float AG_CHAR_TEST_PI = std::numbers::pi_v<float>;

size_t AgCharTestCount(const std::vector<uint16_t>& ids, uint16_t id) {
    return size_t(std::count(ids.begin(), ids.end(), id));
}

// Steps until the agent's client heard a command begin.
void AgCharTestStepUntilBegun(CAgCharTestWorld& test, uint32_t agentId) {
    const std::string begun = std::to_string(agentId) + " begin at ";
    for (int step = 0; step < 20; ++step) {
        test.Step();
        for (const std::string& line : test.log) {
            if (line.rfind(begun, 0) == 0)
                return;
        }
    }
    ADD_FAILURE() << "no command began";
}

// Created 100 units above the ground, the controlled character falls,
// lands and reports where it rests.
TEST(AgCharTest, ControlledCharacterLandsAndReportsItsRestPosition) {
    CAgCharTestWorld test;
    Agent::CAgentChar* player = test.Place(5, 300.0f, -200.0f, 100.0f, false, true);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsControlled());
    ASSERT_TRUE(player->IsRevealed());
    test.Steps(150);

    Agent::AgMsgSendReportPosition report;
    ASSERT_TRUE(test.sender.Last(&report));
    // The collider rests a skin (0.05 kit units) above the ground.
    const float ground = test.GroundZ(300.0f, -200.0f);
    EXPECT_NEAR(report.position.z, ground - 1.6f, 0.5f);
    // Taken at the start of the last step.
    EXPECT_NEAR(report.position.x, player->GetPosition4().x, 0.01f);
    EXPECT_NEAR(report.position.z, player->GetPosition4().z, 0.01f);
    EXPECT_EQ(report.state, player->GetMovementState());
    EXPECT_EQ(report.state, 0u) << "standing";
    EXPECT_GT(AgCharTestCount(test.sender.Ids(), AG_MSG_SEND_COMMAND_DELAY), 0u);
}

// A character's centre (where a selection aims its line of sight) is half
// its height above its position, z pointing down; now and a step before.
TEST(AgCharTest, TheCentreIsHalfTheHeightAboveThePosition) {
    CAgCharTestWorld test;
    Agent::CAgentChar* walker = test.Place(5, 300.0f, -200.0f, 0.0f, true, false);
    ASSERT_NE(walker, nullptr);
    test.Steps(30);
    ASSERT_GT(walker->GetHeight(), 0.0f);
    const float half = walker->GetHeight() * 0.5f;
    const Vec3 at = walker->GetPosition();
    const Vec3 before = walker->GetPrevPosition();
    const Vec3 centre = walker->GetCenterPosition();
    const Vec3 previousCentre = walker->GetPrevCenterPosition();
    EXPECT_EQ(centre.x, at.x);
    EXPECT_EQ(centre.y, at.y);
    EXPECT_FLOAT_EQ(centre.z, at.z - half);
    EXPECT_EQ(previousCentre.x, before.x);
    EXPECT_FLOAT_EQ(previousCentre.z, before.z - half);
}

// What makes a step report: a new position or state, a NaN, a position in
// a moving space; the same position and state again make none.
TEST(AgCharTest, PositionReportsOnlyWhatChanged) {
    CAgCharTestWorld test;
    Agent::CAgentChar* player = test.Place(5, 300.0f, -200.0f, 0.0f, false, true);
    ASSERT_NE(player, nullptr);
    test.Steps(30);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        Point3f position;
        uint32_t state;
        bool reports;
    } steps[] = {
        {"first", {10.0f, 20.0f, 30.0f, 0}, 0, true},
        {"the same again", {10.0f, 20.0f, 30.0f, 0}, 0, false},
        {"moved", {10.0f, 20.5f, 30.0f, 0}, 0, true},
        {"state changed", {10.0f, 20.5f, 30.0f, 0}, 2, true},
        {"fourth value changed", {10.0f, 20.5f, 30.0f, 1}, 2, true},
        {"not a number", {nan, 20.5f, 30.0f, 1}, 2, true},
        {"not a number again", {nan, 20.5f, 30.0f, 1}, 2, true},
        {"in a moving space", {1.0f, 2.0f, 3.0f, 0xC0000005u}, 2, true},
        {"in a moving space again", {1.0f, 2.0f, 3.0f, 0xC0000005u}, 2, true},
        {"in a section only", {1.0f, 2.0f, 3.0f, 0x80000005u}, 2, true},
        {"in a section again", {1.0f, 2.0f, 3.0f, 0x80000005u}, 2, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(player->ShouldReportPosition(s.position, s.state), s.reports);
    }
}

// A remote character on its simple client collider walks to each end
// position the server gives it.
TEST(AgCharTest, RemoteCharacterReachesItsEndPositions) {
    CAgCharTestWorld test;
    Agent::CAgentChar* walker = test.Place(6, 0.0f, 0.0f, 0.0f, true, false);
    ASSERT_NE(walker, nullptr);
    const struct {
        float x, y;
    } ends[] = {{400.0f, 0.0f}, {400.0f, 350.0f}, {-250.0f, 100.0f}};
    for (const auto& end : ends) {
        SCOPED_TRACE(std::to_string(end.x) + ", " + std::to_string(end.y));
        Agent::AgMsgMoveToPoint move;
        move.head = {6, test.world->GetTick(), 0};
        move.state.position = Agent::AgentPointToMsg(walker->GetPosition4());
        move.target = {end.x, end.y, test.GroundZ(end.x, end.y), 0.0f};
        move.end = {end.x, end.y, test.GroundZ(end.x, end.y)};
        move.speed = 320.0f;
        test.Receive(move);
        for (int step = 0; step < 200; ++step)
            test.Step();
        const Vec3 at = walker->GetPosition();
        EXPECT_NEAR(at.x, end.x, 2.0f);
        EXPECT_NEAR(at.y, end.y, 2.0f);
    }
}

// A new turn speed scales the turn rate; from a turn speed of 0 there is
// nothing to scale and the rate is 0.
TEST(AgCharTest, TurnSpeedParamScalesTheTurnRate) {
    const struct {
        float turnSpeed, factor, newTurnSpeed, rate;
    } cases[] = {{2.0f, 0.5f, 4.0f, 2.0f}, {0.0f, 1.0f, 3.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turnSpeed);
        CAgCharTestWorld test;
        Agent::CAgentChar* turner = test.Place(7, 0.0f, 0.0f, 0.0f, true, false, c.turnSpeed);
        ASSERT_NE(turner, nullptr);
        Agent::AgMsgMoveRotate rotate;
        rotate.head = {7, test.world->GetTick(), 0};
        rotate.value = c.factor;
        test.Receive(rotate);
        Agent::AgMsgParam param;
        param.head = {7, test.world->GetTick(), 0};
        param.index = 1;
        param.value = c.newTurnSpeed;
        test.Receive(param);
        test.Steps(8);
        EXPECT_EQ(turner->GetTurnSpeed(), c.newTurnSpeed);
        EXPECT_EQ(turner->GetTurnRate(), c.rate);
    }
}

// A turn to a facing over its duration; a duration of 0 faces the end at
// once and does not turn.
TEST(AgCharTest, RotateToFaceTurnsOverItsDuration) {
    const struct {
        uint16_t durationMs;
        float rate;
    } cases[] = {{400, AG_CHAR_TEST_PI / 2 / 0.4f}, {0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.durationMs);
        CAgCharTestWorld test;
        Agent::CAgentChar* turner = test.Place(8, 0.0f, 0.0f, 0.0f, true, false);
        ASSERT_NE(turner, nullptr);
        test.log.clear();
        Agent::AgMsgMoveRotateToFace turn;
        turn.head = {8, test.world->GetTick(), 0};
        turn.startYaw = Agent::AgMsgPackAngle(0.0f);
        turn.endYaw = Agent::AgMsgPackAngle(AG_CHAR_TEST_PI / 2);
        turn.durationMs = c.durationMs;
        test.Receive(turn);
        AgCharTestStepUntilBegun(test, 8);
        EXPECT_NEAR(turner->GetTurnRate(), c.rate, 1e-3f);
        if (!c.durationMs) {
            EXPECT_NEAR(turner->GetFacing().x, 0.0f, 1e-3f);
            EXPECT_NEAR(turner->GetFacing().y, 1.0f, 1e-3f);
        }
    }
}

// Each command the controlled character raises is applied and written to
// the server as its own record.
TEST(AgCharTest, RaisedCommandsOfTheControlledCharacterWriteTheirRecords) {
    CAgCharTestWorld test;
    Agent::CAgentChar* player = test.Place(5, 0.0f, 0.0f, 0.0f, false, true);
    ASSERT_NE(player, nullptr);
    test.Steps(30);
    ASSERT_TRUE(player->CanJump());
    const Vec3 east = {1.0f, 0.0f, 0.0f};
    const Vec3 north = {0.0f, 1.0f, 0.0f};
    const struct {
        const char* name;
        std::function<void(IAgentChar*)> raise;
        uint16_t id;
    } cases[] = {
        {"abort", [](IAgentChar* c) { c->Abort(0); }, AG_MSG_SEND_ABORT},
        {"jump", [](IAgentChar* c) { c->Jump(0, nullptr); }, AG_MSG_SEND_JUMP},
        {"action toward", [&](IAgentChar* c) { c->ActionToward(east, 500, 0, nullptr); },
         AG_MSG_SEND_ACTION_CHAR},
        {"move direction", [&](IAgentChar* c) { c->MoveDirection(east, east, 0, nullptr); },
         AG_MSG_SEND_MOVE_DIRECTION},
        {"abort while moving", [](IAgentChar* c) { c->Abort(0); }, AG_MSG_SEND_ABORT_STATE},
        {"rotate", [](IAgentChar* c) { c->MoveRotate(0.5f, 0, nullptr); }, AG_MSG_SEND_MOVE_ROTATE},
        {"teleport", [&](IAgentChar* c) { c->MoveTeleport(c->GetPosition4(), north, 0, 0, nullptr); },
         AG_MSG_SEND_MOVE_TELEPORT},
        {"speed", [](IAgentChar* c) { c->SetParam0(150.0f); }, AG_MSG_SEND_PARAM},
        {"facing", [&](IAgentChar* c) { c->SetFacing(north, 0, nullptr); }, AG_MSG_SEND_SET_FACING},
        {"signal", [](IAgentChar* c) { c->Signal(0, nullptr); }, AG_MSG_SEND_SIGNAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test.sender.records.clear();
        c.raise(player);
        test.Steps(2);
        EXPECT_EQ(AgCharTestCount(test.sender.Ids(), c.id), 1u);
    }
}

}  // namespace

namespace {

// A new client move in a direction replaces the one still queued on its
// layer: the older is cancelled at the next step and never sent.
TEST(AgCharTest, ANewClientMoveReplacesAQueuedOne) {
    CAgCharTestWorld test;
    Agent::CAgentChar* player = test.Place(5, 0.0f, 0.0f, 0.0f, false, true);
    ASSERT_NE(player, nullptr);
    test.Steps(30);
    test.log.clear();
    test.sender.records.clear();
    player->MoveDirection({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0, nullptr);
    player->MoveDirection({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0, nullptr);
    test.Step();
    EXPECT_EQ(std::count(test.log.begin(), test.log.end(), "5 cancelled"), 1);
    EXPECT_EQ(AgCharTestCount(test.sender.Ids(), AG_MSG_SEND_MOVE_DIRECTION), 1u);
    Agent::AgMsgSendMoveDirection sent;
    ASSERT_TRUE(test.sender.Last(&sent));
    EXPECT_EQ(sent.movement.y, 1.0f);
}

// A forced server command that holds takes client control of its layer on
// arrival; raised commands of the layer are refused until a forced command
// that releases completes.
TEST(AgCharTest, AForcedHoldTakesClientControlUntilAReleaseCompletes) {
    CAgCharTestWorld test;
    Agent::CAgentChar* player = test.Place(5, 0.0f, 0.0f, 0.0f, false, true);
    ASSERT_NE(player, nullptr);
    test.Steps(30);
    ASSERT_TRUE(player->HasClientControl(0));
    const auto action = [&](uint8_t flags, uint16_t durationMs) {
        Agent::AgMsgAction msg;
        msg.head = {5, test.world->GetTick(), uint8_t(Agent::COMMAND_FLAG_FORCED | flags)};
        msg.durationMs = durationMs;
        test.Receive(msg);
    };
    test.log.clear();
    action(Agent::COMMAND_FLAG_HOLD, 400);
    EXPECT_FALSE(player->HasClientControl(0)) << "taken on arrival";
    AgCharTestStepUntilBegun(test, 5);
    test.sender.records.clear();
    player->Jump(0, nullptr);
    test.Step();
    EXPECT_EQ(AgCharTestCount(test.sender.Ids(), AG_MSG_SEND_JUMP), 0u) << "refused";

    test.log.clear();
    action(Agent::COMMAND_FLAG_RELEASE, 80);
    AgCharTestStepUntilBegun(test, 5);
    EXPECT_FALSE(player->HasClientControl(0)) << "the release is still active";
    // The hold completed when the release began; then the release.
    const auto completed = [&test] {
        return std::count_if(test.log.begin(), test.log.end(),
                             [](const std::string& line) { return line.rfind("5 complete", 0) == 0; });
    };
    for (int step = 0; step < 10 && completed() < 2; ++step)
        test.Step();
    ASSERT_EQ(completed(), 2);
    EXPECT_TRUE(player->HasClientControl(0)) << "given back when the release completed";
}

}  // namespace

namespace {

// A parameter beyond the three, or one set to the value it has, is neither
// applied nor sent.
TEST(AgCharTest, ParamsSendOnlyWhatTheyChange) {
    CAgCharTestWorld test;
    Agent::CAgentChar* player = test.Place(5, 0.0f, 0.0f, 0.0f, false, true);
    ASSERT_NE(player, nullptr);
    test.Steps(30);
    const struct {
        uint32_t index;
        float value;
        bool sent;
    } cases[] = {{0, 200.0f, false}, {0, 150.0f, true}, {1, 2.0f, false}, {1, 3.0f, true},
                 {2, 64.0f, false},  {2, 70.0f, true},  {3, 1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.value));
        test.sender.records.clear();
        auto* param = new Agent::CCommandParam(c.index, c.value, 0);
        param->SetTarget(test.world, player);
        player->RaiseCommand(param);
        test.Steps(2);
        EXPECT_EQ(AgCharTestCount(test.sender.Ids(), AG_MSG_SEND_PARAM), c.sent ? 1u : 0u);
    }
    EXPECT_EQ(player->GetDefaultSpeed(), 150.0f);
    EXPECT_EQ(player->GetSpeed(), 150.0f);
    EXPECT_EQ(player->GetTurnSpeed(), 3.0f);
}

}  // namespace
