#include "Game/Movement/MvMovementContext.h"
#include "Game/Movement/MvWorldTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Movement::CContext;

class CMvIdleLog final : public Movement::IMovementNotify {
public:
    void OnIdleChanged(bool idle) override { changes.push_back(idle); }
    std::vector<bool> changes;
};

class MvContextTest : public CMvContextFixture {};

// Presses and releases of the direction controls give the input of the
// next update; a pair's partner resumes when it is still held.
TEST_F(MvContextTest, ControlsGiveTheInputVector) {
    struct Step {
        bool down;
        uint32_t control;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        Vec3 input;
        bool autoRun;
    } cases[] = {
        {"forward", {{true, 201}}, {0.0f, 1.0f, 0.0f}, false},
        {"forward cancels auto-run", {{true, 128}, {true, 201}, {false, 201}}, {0.0f, 0.0f, 0.0f}, false},
        {"auto-run clears back", {{true, 199}, {true, 128}}, {0.0f, 1.0f, 0.0f}, true},
        {"auto-run toggles off", {{true, 128}, {false, 128}, {true, 128}}, {0.0f, 0.0f, 0.0f}, false},
        {"strafe left resumes", {{true, 173}, {true, 174}, {false, 174}}, {-1.0f, 0.0f, 0.0f}, false},
        {"the later strafe wins", {{true, 173}, {true, 174}}, {1.0f, 0.0f, 0.0f}, false},
        {"back resumes after forward", {{true, 199}, {true, 201}, {false, 201}}, {0.0f, -1.0f, 0.0f}, false},
        {"turn keys strafe with the right button", {{true, 184}}, {1.0f, 0.0f, 0.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        if (std::string(c.name).find("right button") != std::string::npos)
            m_context.SetMouseButtonsQuiet(Movement::MV_MOUSE_RIGHT);
        for (const Step& step : c.steps)
            step.down ? Down(step.control) : Up(step.control);
        Frame();
        MvExpectNear(m_context.GetInput(), c.input);
        EXPECT_EQ(m_context.IsAutoRun(), c.autoRun);
    }
}

// Forward with a strafe goes 30 degrees to the side, back with a strafe 45.
TEST_F(MvContextTest, DiagonalsScaleTheInput) {
    const struct {
        uint32_t first, second;
        Vec3 input;
    } cases[] = {
        {201, 174, {0.5f, 0.8660254f, 0.0f}},
        {201, 173, {-0.5f, 0.8660254f, 0.0f}},
        {199, 174, {0.70710677f, -0.70710677f, 0.0f}},
        {199, 173, {-0.70710677f, -0.70710677f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first * 1000 + c.second);
        Restart();
        Down(c.first);
        Down(c.second);
        Frame();
        MvExpectNear(m_context.GetInput(), c.input);
    }
}

// Two presses of a direction within 0.2 s evade with preference 17; a
// third press starts the sequence again.
TEST_F(MvContextTest, DoubleTapsEvade) {
    const struct {
        const char* name;
        bool pref;
        uint32_t control;
        std::vector<uint32_t> gaps;  // ms before each further press
        std::vector<uint32_t> evades;
    } cases[] = {
        {"forward twice", true, 201, {100}, {Movement::CHAR_EVADE_FORWARD}},
        {"back twice", true, 199, {150}, {Movement::CHAR_EVADE_BACK}},
        {"left twice", true, 173, {50}, {Movement::CHAR_EVADE_LEFT}},
        {"too slow", true, 201, {250}, {}},
        {"without the preference", false, 201, {100}, {}},
        {"a third press starts again", true, 174, {100, 50}, {Movement::CHAR_EVADE_RIGHT}},
        {"four presses evade twice", true, 174, {100, 50, 50},
         {Movement::CHAR_EVADE_RIGHT, Movement::CHAR_EVADE_RIGHT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        m_world.prefs.clear();
        if (c.pref)
            m_world.prefs.insert(Movement::MV_PREF_DOUBLE_TAP_EVADE);
        Down(c.control);
        Up(c.control);
        Frame();
        for (uint32_t gap : c.gaps) {
            m_world.now += gap;
            Down(c.control);
            Frame(0);
            Up(c.control);
        }
        std::vector<uint32_t> evades;
        for (const MvFakeCall& call : Calls("evade"))
            evades.push_back(call.value);
        EXPECT_EQ(evades, c.evades);
    }
}

// The evade's direction follows the input; without any it goes back.
TEST_F(MvContextTest, EvadeDirections) {
    const struct {
        std::vector<uint32_t> held;
        uint32_t direction;
    } cases[] = {
        {{}, Movement::CHAR_EVADE_BACK},
        {{201}, Movement::CHAR_EVADE_FORWARD},
        {{201, 173}, Movement::CHAR_EVADE_FORWARD_LEFT},
        {{199, 174}, Movement::CHAR_EVADE_BACK_RIGHT},
        {{183}, Movement::CHAR_EVADE_LEFT},
        {{184}, Movement::CHAR_EVADE_RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        Restart();
        for (uint32_t control : c.held)
            Down(control);
        m_world.character.calls.clear();
        ASSERT_TRUE(m_context.RequestEvade());
        Frame();
        const std::vector<MvFakeCall> evades = Calls("evade");
        ASSERT_EQ(evades.size(), 1u);
        EXPECT_EQ(evades[0].value, c.direction);
    }
}

// The about-face turns the character away from the camera, unless a mouse
// button is held.
TEST_F(MvContextTest, WalkFlipTurnsAroundUnlessAButtonIsHeld) {
    m_world.cameraForward = {0.0f, 1.0f, 0.0f};
    m_context.SetMouseButtonsQuiet(Movement::MV_MOUSE_LEFT);
    Down(200);
    Frame();
    EXPECT_TRUE(Calls("face").empty());
    m_context.SetMouseButtonsQuiet(0);
    Down(200);
    Frame();
    const std::vector<MvFakeCall> faces = Calls("face");
    ASSERT_EQ(faces.size(), 1u);
    MvExpectNear(faces[0].facing, {0.0f, -1.0f, 0.0f});
    MvExpectNear(m_context.GetFacing(), {0.0f, -1.0f, 0.0f});
    // The camera steers behind the character for half a second.
    EXPECT_TRUE(m_world.steering[6]);
    Frame(600);
    EXPECT_FALSE(m_world.steering[6]);
}

// Listeners hear of each change of the idle state once.
TEST_F(MvContextTest, IdleListenersHearOnlyChanges) {
    CMvIdleLog log;
    m_context.AddNotify(&log);
    EXPECT_TRUE(m_context.IsIdle());
    Down(201);
    Down(173);
    Up(173);
    Up(201);
    m_context.RefreshIdle();
    m_context.SetMouseButtons(Movement::MV_MOUSE_LEFT | Movement::MV_MOUSE_RIGHT);
    m_context.SetMouseButtons(0);
    EXPECT_EQ(log.changes, (std::vector<bool>{false, true, false, true}));
    m_context.RemoveNotify(&log);
    Down(201);
    EXPECT_EQ(log.changes.size(), 4u);
}

// A dead character cannot move: the player stays idle whatever is held.
TEST_F(MvContextTest, ADeadCharacterIsIdle) {
    m_world.character.alive = false;
    Down(201);
    EXPECT_TRUE(m_context.IsIdle());
    EXPECT_FALSE(m_context.RequestEvade());
}

// Both mouse buttons run forward and stop auto-run.
TEST_F(MvContextTest, BothButtonsRunForward) {
    Down(128);
    m_context.SetMouseButtons(Movement::MV_MOUSE_LEFT | Movement::MV_MOUSE_RIGHT);
    EXPECT_FALSE(m_context.IsAutoRun());
    Frame();
    MvExpectNear(m_context.GetInput(), {0.0f, 1.0f, 0.0f});
}

// Without a controlled character the context waits; it takes the character
// that appears at the next update.
TEST(MvContextWaitTest, AMissingControlledCharacterIsWaitedFor) {
    CMvFakeWorld world;
    world.hasCharacter = false;
    CContext context(&world);
    context.Activate();
    uint32_t consumed = 0;
    context.OnKeyDown(Movement::MV_CONTROL_WALK_FORWARD, &consumed);
    EXPECT_EQ(consumed, 1u);
    context.Advance(0.016f);
    EXPECT_TRUE(context.IsIdle());
    EXPECT_FALSE(context.RequestEvade());
    EXPECT_EQ(context.GoToScreenPoint({0.0f, 0.0f}), 0u);
    world.hasCharacter = true;
    world.now += 16;
    context.Advance(0.016f);
    EXPECT_EQ(world.character.notifyCount, 1);
    ASSERT_EQ(world.character.Named("move").size(), 1u);
    MvExpectNear(world.character.Named("move")[0].move, {1.0f, 0.0f, 0.0f});
    context.Deactivate();
    EXPECT_EQ(world.character.notifyCount, 0);
}

// The controls the gameplay scene routes here.
TEST(MvContextControlsTest, KeysAndButtons) {
    CMvFakeWorld world;
    CContext context(&world);
    uint32_t count = 0;
    const uint32_t* ids = nullptr;
    context.GetKeys(&count, &ids);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + count),
              (std::vector<uint32_t>{128, 150, 151, 173, 174, 183, 184, 199, 200, 201}));
    context.GetButtons(&count, &ids);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + count), std::vector<uint32_t>{133});
    context.Activate();
    EXPECT_EQ(context.OnButtonDown(133), 1u);
    EXPECT_EQ(context.OnButtonDown(134), 0u);
    EXPECT_FALSE(context.IsIdle());
    uint32_t consumed = 1;
    context.OnKeyDown(140, &consumed);
    EXPECT_EQ(consumed, 0u);
}

}  // namespace

namespace {

// With preference 7 and an attack target the facing locks onto the target:
// the camera steers with it, forward runs at the target and the turn keys
// strafe.
TEST_F(MvContextTest, TheFacingLocksOntoTheAttackTarget) {
    CMvFakeAgent target;
    target.position = {0.0f, -200.0f, 0.0f};
    m_world.prefs.insert(Movement::MV_PREF_LOCK_TO_TARGET);
    m_world.target = &target;
    m_context.OnAttackTargetChanged(nullptr);
    EXPECT_TRUE(m_context.GetFlags() & Movement::MV_FLAG_FACING_LOCKED);
    EXPECT_TRUE(m_world.steering[4]);
    Down(201);
    Down(184);
    Frame();
    ASSERT_EQ(Calls("move").size(), 1u);
    MvExpectNear(Calls("move")[0].facing, {0.0f, -1.0f, 0.0f});
    EXPECT_EQ(m_context.GetTurn(), 0.0f);
    EXPECT_GT(m_context.GetInput().x, 0.0f);
    m_world.target = nullptr;
    m_context.OnAttackTargetChanged(&target);
    EXPECT_FALSE(m_context.GetFlags() & Movement::MV_FLAG_FACING_LOCKED);
    EXPECT_FALSE(m_world.steering[4]);
}

// While the character has no control of itself the held input is not
// handed over; released and held again it is, and control given back
// updates at once.
TEST_F(MvContextTest, InputIsHeldBackWhileTheCharacterHasNoControl) {
    Down(201);
    Frame();
    m_context.OnClientControlChanged(nullptr, 0, false);
    EXPECT_TRUE(m_context.GetFlags() & Movement::MV_FLAG_INPUT_HELD_BACK);
    Down(174);
    Frame(200);
    EXPECT_EQ(Calls("move").size(), 1u);
    m_context.OnClientControlChanged(nullptr, 0, true);
    EXPECT_FALSE(m_context.GetFlags() & Movement::MV_FLAG_INPUT_HELD_BACK);
    ASSERT_EQ(Calls("move").size(), 2u);
    MvExpectNear(Calls("move")[1].move, {0.8660254f, -0.5f, 0.0f});
}

// Walking up to a point: an interaction object's second point with flag
// 0x10000000, else its first with flag 0x2; a screen point through the
// collision ray.
TEST_F(MvContextTest, GoingToPoints) {
    const struct {
        uint32_t flags;
        std::vector<float> x;  // the x of each point handed over
    } cases[] = {{0x10000002, {2.0f}}, {0x2, {1.0f}}, {0x0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        m_world.character.calls.clear();
        m_context.FaceInteractionPoint({c.flags, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}});
        std::vector<float> x;
        for (const MvFakeCall& call : Calls("go"))
            x.push_back(call.move.x);
        EXPECT_EQ(x, c.x);
    }
    m_world.character.calls.clear();
    EXPECT_EQ(m_context.GoToScreenPoint({0.0f, 0.0f}), 1u);
    ASSERT_EQ(Calls("go").size(), 1u);
    EXPECT_EQ(Calls("go")[0].move.z, 50.0f);
    m_world.rayHits = false;
    EXPECT_EQ(m_context.GoToScreenPoint({0.0f, 0.0f}), 0u);
}

// Facing an agent turns a standing character towards it, level; a moving
// one keeps its direction.
TEST_F(MvContextTest, FacingAnAgent) {
    CMvFakeAgent other;
    other.position = {0.0f, 50.0f, -30.0f};
    m_context.FaceAgent(&other);
    ASSERT_EQ(Calls("face").size(), 1u);
    MvExpectNear(Calls("face")[0].facing, {0.0f, 1.0f, 0.0f});
    MvExpectNear(m_context.GetFacing(), {0.0f, 1.0f, 0.0f});
    Down(201);
    Frame();
    m_context.FaceAgent(&other);
    EXPECT_EQ(Calls("face").size(), 1u);
}

// A facing event that is not a unit vector is not taken.
TEST_F(MvContextTest, AFacingEventMustBeAUnitVector) {
    m_context.OnSetFacing(nullptr, {0.0f, 2.0f, 0.0f});
    MvExpectNear(m_context.GetFacing(), {1.0f, 0.0f, 0.0f});
    m_context.OnSetFacing(nullptr, {0.0f, 1.0f, 0.0f});
    MvExpectNear(m_context.GetFacing(), {0.0f, 1.0f, 0.0f});
}

}  // namespace

namespace {

// A character that goes away, or loses control, is let go; the next
// update takes the character controlled then.
TEST_F(MvContextTest, TheControlledCharacterIsLetGoAndTakenAgain) {
    const struct {
        const char* name;
        std::function<void(Movement::CContext*)> raise;
    } cases[] = {
        {"destroyed", [](Movement::CContext* c) { c->OnCharacterDestroyed(nullptr); }},
        {"control lost", [](Movement::CContext* c) { c->OnControlledChanged(nullptr, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ASSERT_EQ(m_world.character.notifyCount, 1);
        c.raise(&m_context);
        EXPECT_EQ(m_world.character.notifyCount, 0);
        Down(201);
        EXPECT_TRUE(m_context.IsIdle());
        Frame();
        EXPECT_EQ(m_world.character.notifyCount, 1);
        EXPECT_FALSE(m_context.IsIdle());
        EXPECT_EQ(Calls("move").size(), 1u);
    }
}

}  // namespace
