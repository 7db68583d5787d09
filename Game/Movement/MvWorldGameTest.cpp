#include "Game/Agent/AgCharTestUtil.h"
#include "Game/Movement/MvMovementContext.h"
#include "Game/Movement/MvWorldGame.h"
#include "Game/Movement/MvWorldTestUtil.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameKey.h"
#include "Game/Const/ConstKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The game's character over an agent of the test world, without a client
// character: alive, with client control of its agent.
class CMvGameTestCharacter final : public Movement::CMvCharacterGame {
public:
    explicit CMvGameTestCharacter(IAgent* agent) : m_agent(agent) {}
    IAgent* GetAgent() override { return m_agent; }
    bool IsAlive() override { return true; }

private:
    IAgent* m_agent;
};

// The movement commands among the records the world wrote.
std::vector<uint16_t> MvGameMovementIds(const AgCharTest::CAgCharTestSender& sender) {
    std::vector<uint16_t> ids = sender.Ids();
    std::erase_if(ids, [](uint16_t id) {
        return id != AG_MSG_SEND_MOVE_DIRECTION && id != AG_MSG_SEND_SET_FACING && id != AG_MSG_SEND_MOVE_ROTATE &&
               id != AG_MSG_SEND_JUMP;
    });
    return ids;
}

// Each operation of the movement component becomes the agent's command,
// which the world sends to the server.
TEST(MvWorldGameTest, TheMovementComponentSendsTheAgentsCommands) {
    AgCharTest::CAgCharTestWorld test;
    Agent::CAgentChar* player = test.Place(5, 0.0f, 0.0f, 0.0f, false, true);
    ASSERT_NE(player, nullptr);
    test.Steps(30);
    CMvGameTestCharacter character(player);
    const Vec3 east = {1.0f, 0.0f, 0.0f};
    const Vec3 north = {0.0f, 1.0f, 0.0f};
    const struct {
        const char* name;
        std::function<void()> raise;
        std::vector<uint16_t> sent;
    } cases[] = {
        {"move", [&] { character.SetMoveAndFacing(east, east); }, {AG_MSG_SEND_MOVE_DIRECTION}},
        {"stop", [&] { character.Stop(); }, {AG_MSG_SEND_MOVE_DIRECTION}},
        {"face", [&] { character.Face(north); }, {AG_MSG_SEND_SET_FACING}},
        {"turn", [&] { character.SetTurnRate(1.0f); }, {AG_MSG_SEND_MOVE_ROTATE}},
        {"stop after a turn", [&] { character.Stop(); }, {AG_MSG_SEND_MOVE_DIRECTION, AG_MSG_SEND_SET_FACING}},
        {"jump", [&] { character.Jump(); }, {AG_MSG_SEND_JUMP}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test.sender.records.clear();
        c.raise();
        test.Steps(2);
        EXPECT_EQ(MvGameMovementIds(test.sender), c.sent);
        test.Steps(30);
    }
}

// Holding forward with the camera looking north sends one move north; the
// facing the server learns is the camera's.
TEST(MvWorldGameTest, ForwardHeldSendsOneMoveAlongTheCamera) {
    AgCharTest::CAgCharTestWorld test;
    Agent::CAgentChar* player = test.Place(5, 0.0f, 0.0f, 0.0f, false, true);
    ASSERT_NE(player, nullptr);
    test.Steps(30);
    CMvGameTestCharacter character(player);
    CMvFakeWorld world;
    world.cameraForward = {0.0f, 1.0f, 0.0f};
    world.controlled = &character;
    Movement::CContext context(&world);
    context.Activate();
    test.sender.records.clear();
    uint32_t consumed = 0;
    context.OnKeyDown(Movement::MV_CONTROL_WALK_FORWARD, &consumed);
    for (int frame = 0; frame < 10; ++frame) {
        world.now += 40;
        context.Advance(0.04f);
        test.Step();
    }
    EXPECT_EQ(MvGameMovementIds(test.sender), std::vector<uint16_t>{AG_MSG_SEND_MOVE_DIRECTION});
    Agent::AgMsgSendMoveDirection sent;
    ASSERT_TRUE(test.sender.Last(&sent));
    EXPECT_NEAR(sent.movement.y, 1.0f, 1e-4f);
    EXPECT_NEAR(sent.movement.x, 0.0f, 1e-4f);
    EXPECT_NEAR(Agent::AgMsgUnpackDir(sent.direction).y, 1.0f, 1e-3f);
    context.Deactivate();
}

// A control is held while a key bound to it is down: the up arrow and W
// both stand for walking forward (201) in the default bindings, the key
// state knows only keys, and a control code is never asked of it as a key.
TEST(MvWorldGameTest, AControlIsHeldWhileAKeyBoundToItIsDown) {
    uint32_t saved[FRAME_KEYS];
    FrameGetKeyRemap(FRAME_KEYS, saved);
    FrameSetKeyRemap(FRAME_KEYS, ConstKeyGetDefaultBindings());
    Movement::CMvWorldGame world;
    const uint32_t w = 87;
    const uint32_t walkForward = 201, walkBackward = 199;
    EXPECT_FALSE(world.IsControlHeld(walkForward));
    const EvtOsKeyPayload down{w, 0, 0, 0};
    EvtOsUpdateDispatched(EVENT_KEY_DOWN, &down);
    EXPECT_TRUE(world.IsControlHeld(walkForward));
    EXPECT_FALSE(world.IsControlHeld(walkBackward));
    const EvtOsKeyPayload up{w, 0, 0, 0};
    EvtOsUpdateDispatched(EVENT_KEY_UP, &up);
    EXPECT_FALSE(world.IsControlHeld(walkForward));
    FrameSetKeyRemap(FRAME_KEYS, saved);
}

}  // namespace
