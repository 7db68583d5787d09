/*
 * Drives the animation machine through a test owner and a test state machine and checks what it
 * requests, shows and plays. A test sets the owner's fields, calls Start, fires an event and then
 * reads the pending request, or advances a frame and reads the state slot. The owner stands in for
 * the character: it answers the machine's questions from plain fields and records the animations,
 * timers and flinches it is told to play. Loops over cases share one fixture, so they either reset
 * the owner or overwrite the fields that differ between rows.
 */
#include "Game/AgentView/AvCharMachine.h"

#include "Core/Common/Random.h"
#include "Game/AgentView/AvCharTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace Av = AvChar;

// One frame in seconds. It is short enough that a state hardly ages between frames; tests that
// need an older state pass a longer time to Frame.
constexpr float kAvMachineTestFrame = 0.016f;
// The fidget test seeds the generator with it twice, so that it can draw the same number as the
// machine did.
constexpr uint32_t kAvMachineTestSeed = 86;

// A machine over a state machine that has every state but the spawns (so
// the first frame chooses the movement state at once); the fidget timer
// draws from the context's generator.
class AvCharMachineTest : public CTestPropContext {
protected:
    // The list names the states the test machine lacks. With both spawns absent OnModelReady
    // leaves no request pending, which would otherwise block the movement choice.
    AvCharMachineTest() : m_anim({Av::CHAR_STATE_GROUND_SPAWN, Av::CHAR_STATE_WATER_SPAWN}) {
        m_owner.machine = &m_anim;
    }

    // Replaces the whole owner, its recorded calls included. The fresh owner does not know the
    // machine, so the pointer has to be set again.
    void ResetOwner() {
        m_owner = CAvCharTestOwner();
        m_owner.machine = &m_anim;
    }
    // The order matters: Init binds the owner, OnModelReady may request a spawn or a death, and
    // the first Advance turns that request or the movement choice into a shown state.
    void Start() {
        m_machine.Init(&m_owner);
        m_machine.OnModelReady();
        m_machine.Advance(kAvMachineTestFrame);
    }
    // The state shown after one more frame.
    uint32_t Frame(float elapsed = kAvMachineTestFrame) {
        m_machine.Advance(elapsed);
        return m_machine.GetStateSlot().state;
    }
    // Directions count in eighths of a turn towards the left: 0 is ahead, 2 left, 4 back and 6
    // right. The machine sees the new values at its next Advance, not before.
    void Move(uint32_t mode, uint32_t direction, float speed) {
        m_owner.mode = mode;
        m_owner.movementVector = AvCharTestDirection(direction);
        m_owner.speed = speed;
    }

    // The machine points at the owner and the owner at the state machine. Members are destroyed in
    // reverse order, so each is gone before what it points at.
    CAvCharTestMachine m_anim;
    CAvCharTestOwner m_owner;
    AgentView::CAvCharMachine m_machine;
};

TEST_F(AvCharMachineTest, GroundMovementByPlayerSpeedAndDirection) {
    struct Case {
        bool player;
        float speed;
        uint32_t direction;
        bool limping;
        uint32_t expected;
    };
    // The pairs around 105 and 280 pin the player's run and sprint limits as inclusive. Speed does
    // not decide alone: at 280 straight left or right only runs, backward still walks at 500, and
    // a limp to the left uses the walk.
    const Case cases[] = {
        {true, 50.0f, 0, false, Av::CHAR_STATE_GROUND_WALK_FORWARD},
        {true, 104.9f, 0, false, Av::CHAR_STATE_GROUND_WALK_FORWARD},
        {true, 105.0f, 0, false, Av::CHAR_STATE_GROUND_RUN_FORWARD},
        {true, 279.0f, 7, false, Av::CHAR_STATE_GROUND_RUN_FORWARD_RIGHT},
        {true, 280.0f, 0, false, Av::CHAR_STATE_GROUND_SPRINT_FORWARD},
        {true, 280.0f, 1, false, Av::CHAR_STATE_GROUND_SPRINT_FORWARD_LEFT},
        {true, 280.0f, 2, false, Av::CHAR_STATE_GROUND_RUN_LEFT},
        {true, 280.0f, 6, false, Av::CHAR_STATE_GROUND_RUN_RIGHT},
        {true, 50.0f, 4, false, Av::CHAR_STATE_GROUND_WALK_BACKWARD},
        {true, 500.0f, 4, false, Av::CHAR_STATE_GROUND_WALK_BACKWARD},
        {true, 200.0f, 3, false, Av::CHAR_STATE_GROUND_WALK_BACKWARD_LEFT},
        {true, 500.0f, 0, true, Av::CHAR_STATE_GROUND_LIMP_FORWARD},
        {true, 500.0f, 2, true, Av::CHAR_STATE_GROUND_WALK_LEFT},
        // A non-player runs at its definition's speed + 20 and never sprints.
        {false, 119.9f, 0, false, Av::CHAR_STATE_GROUND_WALK_FORWARD},
        {false, 120.0f, 0, false, Av::CHAR_STATE_GROUND_RUN_FORWARD},
        {false, 1000.0f, 0, false, Av::CHAR_STATE_GROUND_RUN_FORWARD},
        {false, 1000.0f, 4, false, Av::CHAR_STATE_GROUND_WALK_BACKWARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.speed << " " << c.direction);
        // The owner is not reset between rows; the player and limping fields and the movement are
        // written for each one, so nothing carries over.
        m_owner.player = c.player;
        m_owner.limping = c.limping;
        Move(Av::MOVE_MODE_GROUND_MOVING, c.direction, c.speed);
        Start();
        EXPECT_EQ(m_machine.GetStateSlot().state, c.expected);
        // The machine works the direction out again from the movement vector, so this checks that
        // the code given to Move survives the round trip.
        EXPECT_EQ(m_machine.GetDirection2d(), c.direction);
    }
}

TEST_F(AvCharMachineTest, StateByModeAndCharacter) {
    struct Case {
        const char* name;
        uint32_t mode;
        uint32_t direction;
        // Goes into the z of the scaled movement, which the falling mode compares with the tumble
        // speed.
        float fallSpeed;
        bool alert, downed, jump, limping, actionFlag8;
        float turnRate;
        uint32_t expected;
    };
    // Rows that set two things show which one wins: downed beats alert on the ground and in water,
    // and limping and being downed share the same swim states. A slide ahead gives the backward
    // slide state and a slide back the forward one. The tumble starts at exactly 900, as 899 still
    // falls by direction.
    const Case cases[] = {
        {"idle", 0, 0, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_GROUND_IDLE},
        {"alert", 0, 0, 0, true, false, false, false, false, 0.0f, Av::CHAR_STATE_GROUND_ALERT},
        {"downed", 0, 0, 0, true, true, false, false, false, 0.0f, Av::CHAR_STATE_GROUND_DOWNED_ALERT},
        {"jump", 0, 0, 0, false, false, true, false, false, 0.0f, Av::CHAR_STATE_AIR_JUMP_PREPARE},
        {"turn left", 0, 0, 0, false, false, false, false, false, 1.0f, Av::CHAR_STATE_GROUND_TURN_LEFT},
        {"turn right", 0, 0, 0, false, false, false, false, false, -1.0f, Av::CHAR_STATE_GROUND_TURN_RIGHT},
        {"slide ahead", 1, 0, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_GROUND_SLIDE_BACKWARD},
        {"slide back", 1, 4, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_GROUND_SLIDE_FORWARD},
        {"jump forward", 2, 0, 0, false, false, true, false, false, 0.0f, Av::CHAR_STATE_AIR_JUMP_PREPARE_FORWARD},
        {"jump left", 2, 2, 0, false, false, true, false, false, 0.0f, Av::CHAR_STATE_AIR_JUMP_PREPARE_LEFT},
        {"tumble", 3, 0, 900.0f, false, false, false, false, false, 0.0f, Av::CHAR_STATE_AIR_FALL_TUMBLE},
        {"fall", 3, 0, 899.0f, false, false, false, false, false, 0.0f, Av::CHAR_STATE_AIR_FALL_FORWARD},
        {"fall back", 3, 4, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_AIR_FALL_BACKWARD},
        {"air jump right", 4, 6, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_AIR_JUMP_RIGHT},
        {"water idle", 5, 0, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_WATER_IDLE},
        {"water alert", 5, 0, 0, true, false, false, false, false, 0.0f, Av::CHAR_STATE_WATER_ALERT},
        {"water downed", 5, 0, 0, true, true, false, false, false, 0.0f, Av::CHAR_STATE_WATER_DOWNED_ALERT},
        {"swim", 6, 0, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_WATER_SWIM_FORWARD},
        {"swim left", 6, 2, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_WATER_SWIM_LEFT},
        {"swim limping", 6, 0, 0, false, false, false, true, false, 0.0f, Av::CHAR_STATE_WATER_LIMP_FORWARD},
        {"swim downed", 6, 4, 0, false, true, false, false, false, 0.0f, Av::CHAR_STATE_WATER_LIMP_BACKWARD},
        {"swim in action", 6, 0, 0, false, false, false, false, true, 0.0f, Av::CHAR_STATE_WATER_IDLE},
        {"surface", 7, 0, 0, false, false, false, false, false, 0.0f, Av::CHAR_STATE_WATER_SURFACE_IDLE},
        {"surface swim", 8, 5, 0, false, false, false, false, false, 0.0f,
         Av::CHAR_STATE_WATER_SURFACE_SWIM_BACKWARD_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The medium stays at its default even in the water rows: the movement choice goes by the
        // mode alone.
        ResetOwner();
        m_owner.alert = c.alert;
        m_owner.downed = c.downed;
        m_owner.jumpPending = c.jump;
        m_owner.limping = c.limping;
        m_owner.actionFlag8 = c.actionFlag8;
        m_owner.turnRate = c.turnRate;
        m_owner.scaledMovement = {0.0f, 0.0f, c.fallSpeed};
        Move(c.mode, c.direction, 50.0f);
        // Start also forgets the jump direction. The jump to the left stores one, yet the later
        // fall row, which moves ahead, falls forward.
        Start();
        EXPECT_EQ(m_machine.GetStateSlot().state, c.expected);
    }
}

// Falling with no direction falls straight; the jump direction then holds
// until the landing unsets it.
TEST_F(AvCharMachineTest, JumpDirectionHoldsUntilLanding) {
    // No movement vector is set, so the current direction is the none value. That lies past the
    // direction table and gives the straight jump direction.
    m_owner.mode = Av::MOVE_MODE_FALLING;
    Start();
    EXPECT_EQ(m_machine.GetStateSlot().state, Av::CHAR_STATE_AIR_FALL);
    EXPECT_EQ(m_machine.GetJumpDirection(), Av::JUMP_DIRECTION_STRAIGHT);
    EXPECT_EQ(m_machine.GetCurrentDirection2d(), Av::DIRECTION_2D_CURRENT_NONE);
    // Steering forward during the fall changes the current direction but not the held one, so the
    // straight fall stays.
    Move(Av::MOVE_MODE_FALLING, 0, 50.0f);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_AIR_FALL);
    // A landing of 10 is too short for a transition name, yet it unsets the direction. The mode is
    // still falling, so the next frame takes the direction afresh, now forward.
    m_machine.OnLand(10.0f);
    EXPECT_EQ(m_machine.GetJumpDirection(), Av::JUMP_DIRECTION_UNSET);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_AIR_FALL_FORWARD);
}

TEST_F(AvCharMachineTest, LandingNames) {
    struct Case {
        float distance;
        uint32_t expected;
        int effect; // -1 none, 0 landing, 1 hard landing
    };
    // Both limits are tested from each side: exactly 32 still gives nothing while 32.5 lands, and
    // 299.9 is an ordinary landing while exactly 300 is a hard one.
    const Case cases[] = {
        {10.0f, Av::CHAR_TRANSITION_NONE, -1},  {32.0f, Av::CHAR_TRANSITION_NONE, -1},
        {32.5f, Av::CHAR_TRANSITION_LAND, 0},   {299.9f, Av::CHAR_TRANSITION_LAND, 0},
        {300.0f, Av::CHAR_TRANSITION_LAND_HARD, 1}, {5000.0f, Av::CHAR_TRANSITION_LAND_HARD, 1},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The owner collects landing effects, so the list is emptied to count those of this row
        // alone.
        m_owner.landings.clear();
        m_machine.OnLand(c.distance);
        EXPECT_EQ(m_machine.GetNextTransition(), c.expected);
        ASSERT_EQ(m_owner.landings.size(), c.effect < 0 ? 0u : 1u);
        if (c.effect >= 0) {
            EXPECT_EQ(m_owner.landings[0], c.effect == 1);
        }
    }
    // A splat lands without a name or effect.
    m_machine.RequestSplat();
    // The frame moves the splat from the request into the state slot, so that the landing meets a
    // character already shown in it.
    Frame();
    ASSERT_EQ(m_machine.GetStateSlot().state, Av::CHAR_STATE_AIR_SPLAT);
    m_owner.landings.clear();
    // The same distance would be a hard landing in the table above, so the empty result comes from
    // the splat and not from the distance.
    m_machine.OnLand(500.0f);
    EXPECT_EQ(m_machine.GetNextTransition(), Av::CHAR_TRANSITION_NONE);
    EXPECT_TRUE(m_owner.landings.empty());
}

// The landing's name reaches the next state's transition look-up; a short
// state changes with "Lightweight", a long one with no name.
TEST_F(AvCharMachineTest, TransitionNamesOfMovementChanges) {
    struct Case {
        float idleSeconds;
        float landing;
        std::u16string expected;
    };
    // The idle counts as short after 1 second and as long after 2.5. The last row has both a short
    // state and a landing: the landing's name wins over Lightweight.
    const Case cases[] = {
        {1.0f, 0.0f, u"Lightweight"},
        {2.5f, 0.0f, u""},
        {2.5f, 100.0f, u"Land"},
        {0.5f, 400.0f, u"Land Hard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idleSeconds);
        Move(Av::MOVE_MODE_GROUND_STANDING, 0, 0.0f);
        Start();
        ASSERT_EQ(m_machine.GetStateSlot().state, Av::CHAR_STATE_GROUND_IDLE);
        // Ages the idle without leaving it, which sets whether it counts as short when the walk
        // replaces it.
        Frame(c.idleSeconds);
        if (c.landing > 0.0f)
            m_machine.OnLand(c.landing);
        CAvCharTestState* idle = m_anim.Get(Av::CHAR_STATE_GROUND_IDLE);
        // The idle records the names it is asked for. Clearing the list here makes the first entry
        // the look-up for the change to walking.
        idle->m_asked.clear();
        Move(Av::MOVE_MODE_GROUND_MOVING, 0, 50.0f);
        EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_WALK_FORWARD);
        ASSERT_FALSE(idle->m_asked.empty());
        EXPECT_EQ(idle->m_asked[0], c.expected);
        // The named flag marks a landing's name; Lightweight does not set it. The empty flag is
        // expected in all rows because the idle holds no transition to the walk.
        const uint32_t named = c.landing > 0.0f ? AgentView::CHAR_SLOT_NAMED : 0u;
        EXPECT_EQ(m_machine.GetStateSlot().flags & (AgentView::CHAR_SLOT_NAMED | 0xFFF),
                  0x204u | named | AgentView::CHAR_SLOT_TRANSITION_EMPTY);
    }
}

// The same movement state is requested again only when the variant key
// changed (or a name is pending), then with the repeat flag.
TEST_F(AvCharMachineTest, SameStateRequestedAgainOnlyOnVariantChange) {
    Start();
    // The first frame has already played the idle, so the count is compared with this value rather
    // than with zero.
    const size_t played = m_owner.bases.size();
    // Three seconds in an unchanged state play nothing new: the movement choice picks the idle
    // again but it is not started over.
    EXPECT_EQ(Frame(3.0f), Av::CHAR_STATE_GROUND_IDLE);
    EXPECT_EQ(m_owner.bases.size(), played);
    m_owner.variantA = 5;
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_IDLE);
    EXPECT_EQ(m_owner.bases.size(), played + 1);
    const uint32_t flags = m_machine.GetStateSlot().flags;
    EXPECT_TRUE(flags & AgentView::CHAR_SLOT_REPEAT);
    EXPECT_TRUE(flags & AgentView::CHAR_SLOT_VARIANT_CHANGED);
    // The second variant sits five bits up in the key: 1 + 5 * 32 = 161.
    EXPECT_EQ(m_machine.GetVariantKey(), 1u + (5u << 5));
}

TEST_F(AvCharMachineTest, FidgetsFromIdleOnly) {
    RandomSeed(kAvMachineTestSeed);
    Start();
    // Seeding again repeats the draw made during Start. This holds as long as the fidget timer
    // takes the first number; another draw before it in Start would break the comparison.
    RandomSeed(kAvMachineTestSeed);
    // The draw is spread over 5 to 20 seconds and rounded to milliseconds: 0.5 would give 12.5 s,
    // so 12500.
    const uint32_t due = uint32_t(std::lround((RandomGetFloat() * 15.0f + 5.0f) * 1000.0f));
    ASSERT_EQ(m_owner.timers.size(), 1u);
    EXPECT_EQ(m_owner.timers[0].first, Av::TIMER_FIDGET);
    EXPECT_EQ(m_owner.timers[0].second, due);
    EXPECT_GE(m_owner.timers[0].second, 5000u);
    EXPECT_LE(m_owner.timers[0].second, 20000u);

    // The handler checks the timer's id: another timer running out must not start a fidget.
    m_machine.OnFidgetTimer(Av::TIMER_MOVE_MODE);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
    m_machine.OnFidgetTimer(Av::TIMER_FIDGET);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_GROUND_FIDGET);
    EXPECT_EQ(m_machine.GetPendingRequest().options, 0x18u);
    // Accepting the fidget also sets the next timer, so one more entry appears beside the one from
    // Start.
    EXPECT_EQ(m_owner.timers.size(), 2u);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_FIDGET);

    // Walking: no fidget and no new timer.
    m_owner.baseFinished = true;
    Move(Av::MOVE_MODE_GROUND_MOVING, 0, 50.0f);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_WALK_FORWARD);
    m_owner.baseFinished = false;
    const size_t timers = m_owner.timers.size();
    m_machine.OnFidgetTimer(Av::TIMER_FIDGET);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
    EXPECT_EQ(m_owner.timers.size(), timers);
}

TEST_F(AvCharMachineTest, WaterIdleFidgetsUnderWater) {
    // This mode makes the first frame choose the water idle, the state that the fidget then has to
    // fit.
    m_owner.mode = Av::MOVE_MODE_UNDERWATER_STANDING;
    m_owner.medium = Av::MEDIUM_WATER;
    Start();
    m_machine.OnFidgetTimer(Av::TIMER_FIDGET);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_WATER_FIDGET);
}

// A transition that plays keeps the transition slot busy until the base
// layer finishes: no fidget starts meanwhile.
TEST_F(AvCharMachineTest, NoFidgetWhileTheTransitionPlays) {
    Start();
    // The transition's token leaves its lowest five bits empty; that is the letter slot checked
    // below.
    m_anim.Get(Av::CHAR_STATE_GROUND_IDLE)->AddTransition(Av::CHAR_STATE_GROUND_WALK_FORWARD, u"", 77u << 5);
    // An idle of three seconds counts as long, so the look-up asks for the empty name, the one
    // under which the transition was added.
    Frame(3.0f);
    Move(Av::MOVE_MODE_GROUND_MOVING, 0, 50.0f);
    Frame();
    EXPECT_EQ(m_machine.GetTransitionSlot().state, Av::CHAR_STATE_GROUND_WALK_FORWARD);
    // A letter takes five bits, with a as 1, so the owner's letter fills the empty slot as 1.
    EXPECT_EQ(m_owner.bases.back().token, (77u << 5) | 1u);
    // The character stands again, but no frame has run since, so the walk still occupies the
    // transition slot and the timer is refused.
    Move(Av::MOVE_MODE_GROUND_STANDING, 0, 0.0f);
    m_machine.OnFidgetTimer(Av::TIMER_FIDGET);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
    // Once the base layer finishes the walk enters the state slot.
    m_owner.baseFinished = true;
    // Walking is set again before the frame; otherwise the movement choice would see a standing
    // character.
    Move(Av::MOVE_MODE_GROUND_MOVING, 0, 50.0f);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_WALK_FORWARD);
    EXPECT_EQ(m_machine.GetTransitionSlot().state, Av::CHAR_STATE_NONE);
}

TEST_F(AvCharMachineTest, HitReactions) {
    enum Outcome { IGNORED, FLINCH, HIT_LARGE, HIT_LARGE_WATER };
    struct Case {
        const char* name;
        uint32_t hitFlags;
        uint32_t charFlags;
        uint32_t mode;
        uint32_t medium;
        bool dead, downed, busy;
        uint32_t skillId;
        Outcome expected;
    };
    // The character flags used are 1 frozen, 2 blown out, 8 knocked down and 0x10 skill done. The
    // two rows with skill 7 differ in that last flag alone: an active skill turns the large hit
    // into a flinch, a finished one does not. Being downed blocks the reaction on the ground but
    // not in water.
    const Case cases[] = {
        {"standing", 0, 0, 0, 0, false, false, false, 0, HIT_LARGE},
        {"in water", 0, 0, 5, 2, false, false, false, 0, HIT_LARGE_WATER},
        {"downed in water", 0, 0, 5, 2, false, true, false, 0, HIT_LARGE_WATER},
        {"moving", 0, 0, 2, 0, false, false, false, 0, FLINCH},
        {"busy", 0, 0, 0, 0, false, false, true, 0, FLINCH},
        {"activating", 0, 0, 0, 0, false, false, false, 7, FLINCH},
        {"activation over", 0, 0x10, 0, 0, false, false, false, 7, HIT_LARGE},
        {"hit flag 2", 2, 0, 0, 0, false, false, false, 0, IGNORED},
        {"hit flag 4", 4, 0, 0, 0, false, false, false, 0, IGNORED},
        {"frozen", 0, 1, 0, 0, false, false, false, 0, IGNORED},
        {"blown out", 0, 2, 0, 0, false, false, false, 0, IGNORED},
        {"knocked down flag", 0, 8, 0, 0, false, false, false, 0, IGNORED},
        {"dead", 0, 0, 0, 0, true, false, false, 0, IGNORED},
        {"downed on ground", 0, 0, 0, 0, false, true, false, 0, IGNORED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetOwner();
        // Three rows in succession flinch at the same tick, so Init also has to forget the last
        // flinch; otherwise the interval would swallow the second and third. No frame is run, so a
        // pending request can come from the hit alone.
        m_machine.Init(&m_owner);
        m_owner.flags = c.charFlags;
        m_owner.mode = c.mode;
        m_owner.medium = c.medium;
        m_owner.dead = c.dead;
        m_owner.downed = c.downed;
        m_owner.orderBusy = c.busy;
        m_owner.skillId = c.skillId;
        // Without an attacker no hit is reported to anyone; the test for a hit during a knockdown
        // covers that side.
        m_machine.OnHit(40, nullptr, c.hitFlags);
        const uint32_t requested = m_machine.GetPendingRequest().state;
        // Checked for all outcomes, so a large hit must not flinch as well.
        EXPECT_EQ(m_owner.flinches.size(), c.expected == FLINCH ? 1u : 0u);
        const uint32_t expected = c.expected == HIT_LARGE         ? Av::CHAR_STATE_GROUND_HIT_LARGE
                                  : c.expected == HIT_LARGE_WATER ? Av::CHAR_STATE_WATER_HIT_LARGE
                                                                  : Av::CHAR_STATE_NONE;
        EXPECT_EQ(requested, expected);
        if (expected != Av::CHAR_STATE_NONE) {
            EXPECT_EQ(m_machine.GetPendingRequest().options, 9u);
        }
    }
}

TEST_F(AvCharMachineTest, FlinchesAtMostEveryHalfSecond) {
    // A moving character flinches instead of taking the large hit, so no request gets in the way
    // of the later hits.
    m_owner.mode = Av::MOVE_MODE_GROUND_MOVING;
    m_machine.Init(&m_owner);
    // The interval runs from the last flinch played, not from the last hit. 1000 plays, 1200 and
    // 1499 come too early, 1500 plays at exactly 500 ms, 1999 is 499 ms later and 2000 plays:
    // three in all.
    const uint32_t ticks[] = {1000, 1200, 1499, 1500, 1999, 2000};
    for (uint32_t tick : ticks) {
        m_owner.tick = tick;
        m_machine.OnHit(1, nullptr, 0);
    }
    ASSERT_EQ(m_owner.flinches.size(), 3u);
    EXPECT_EQ(m_owner.flinches[0], AvUtil::TokenWithLetter(AgentView::AVCHAR_TOKEN_FLINCH, 0, 'a'));
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
}

// Knocked down: a hit is ignored; the attacker's skill data still hears of it.
TEST_F(AvCharMachineTest, HitWhileKnockedDownIsIgnored) {
    Start();
    // The owner's knocked-down flag stays unset, so CanReact would allow a reaction. It is the
    // shown knockdown, found by HoldsControlState, that stops the hit.
    m_machine.RequestKnockdown(nullptr, false);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_KNOCKDOWN_BACK);
    // Serves as a non-null pointer and nothing more; it does not point at an agent and must not be
    // dereferenced.
    IAgent* attacker = reinterpret_cast<IAgent*>(&m_anim);
    m_machine.OnHit(33, attacker, 0);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
    EXPECT_TRUE(m_owner.flinches.empty());
    EXPECT_EQ(m_owner.hitsLanded, std::vector<uint32_t>{33});
}

TEST_F(AvCharMachineTest, KnockdownsAndKnockbacksBySourceSide) {
    // The test owner faces along +x, so a source at negative x lies at its back.
    const Vec3 behind = {-10.0f, 0.0f, 0.0f};
    const Vec3 ahead = {10.0f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        bool knockdown;
        const Vec3* source;
        // Holds the distance for a knockback; for a knockdown any value but 0 sets the flag.
        float distanceOrFlag;
        uint32_t direction;
        uint32_t medium;
        uint32_t expected;
    };
    // Push and pull swap the result for the same source: from behind, a distance of 5 gives
    // forward and 0 gives back. With the knockdown flag the backward fall appears just in the two
    // rows that move sideways with the source behind. The knockdown in water still expects a
    // ground state, while knockbacks have water states.
    const Case cases[] = {
        {"down, no source", true, nullptr, 0, 0, 0, Av::CHAR_STATE_GROUND_KNOCKDOWN_BACK},
        {"down, behind", true, &behind, 0, 0, 0, Av::CHAR_STATE_GROUND_KNOCKDOWN_FORWARD},
        {"down, ahead", true, &ahead, 0, 0, 0, Av::CHAR_STATE_GROUND_KNOCKDOWN_BACK},
        {"down flag, no source", true, nullptr, 1, 0, 0, Av::CHAR_STATE_GROUND_KNOCKDOWN_FORWARD},
        {"down flag, moving left, behind", true, &behind, 1, 2, 0, Av::CHAR_STATE_GROUND_KNOCKDOWN_BACK},
        {"down flag, moving right, behind", true, &behind, 1, 6, 0, Av::CHAR_STATE_GROUND_KNOCKDOWN_BACK},
        {"down flag, moving left, ahead", true, &ahead, 1, 2, 0, Av::CHAR_STATE_GROUND_KNOCKDOWN_FORWARD},
        {"down flag, moving ahead, behind", true, &behind, 1, 0, 0, Av::CHAR_STATE_GROUND_KNOCKDOWN_FORWARD},
        {"down in water", true, nullptr, 0, 0, 2, Av::CHAR_STATE_GROUND_KNOCKDOWN_BACK},
        {"back, no source", false, nullptr, 5, 0, 0, Av::CHAR_STATE_GROUND_KNOCKBACK_BACK},
        {"back, behind, pushed", false, &behind, 5, 0, 0, Av::CHAR_STATE_GROUND_KNOCKBACK_FORWARD},
        {"back, behind, pulled", false, &behind, 0, 0, 0, Av::CHAR_STATE_GROUND_KNOCKBACK_BACK},
        {"back, ahead, pulled", false, &ahead, 0, 0, 0, Av::CHAR_STATE_GROUND_KNOCKBACK_FORWARD},
        {"back, ahead, pushed", false, &ahead, 5, 0, 0, Av::CHAR_STATE_GROUND_KNOCKBACK_BACK},
        {"back in water", false, &behind, 5, 0, 2, Av::CHAR_STATE_WATER_KNOCKBACK_FORWARD},
        {"back in water, no source", false, nullptr, 5, 0, 2, Av::CHAR_STATE_WATER_KNOCKBACK_BACKWARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.medium = c.medium;
        // The direction has to be set before Start, because the machine takes it over while
        // advancing and RequestKnockdown reads the stored value.
        Move(Av::MOVE_MODE_GROUND_MOVING, c.direction, 50.0f);
        Start();
        if (c.knockdown)
            m_machine.RequestKnockdown(c.source, c.distanceOrFlag != 0.0f);
        else
            m_machine.RequestKnockback(c.source, c.distanceOrFlag);
        EXPECT_EQ(m_machine.GetPendingRequest().state, c.expected);
        EXPECT_EQ(m_machine.GetPendingRequest().options, c.knockdown ? 0x81u : 1u);
    }
}

TEST_F(AvCharMachineTest, DeathStates) {
    struct Case {
        const char* name;
        uint32_t deathFlags;
        uint32_t medium;
        uint32_t previous;
        uint32_t damage;
        bool missingFire;
        uint32_t expected;
    };
    // Rows that satisfy several conditions fix the priority: shatter beats water, water beats a
    // downed character hit by fire, and downed beats the fire. The last row takes the fire death
    // out of the machine and expects the physical one instead.
    const Case cases[] = {
        {"shatter in water", 0x20, 2, 0, 0, false, Av::CHAR_STATE_GROUND_DEATH_SHATTER},
        {"finisher", 8, 0, 0, 0, false, Av::CHAR_STATE_GROUND_DEATH_FINISHER},
        {"water", 0, 2, 2, 2, false, Av::CHAR_STATE_WATER_DEATH},
        {"downed", 0, 0, 2, 2, false, Av::CHAR_STATE_GROUND_DEATH_DOWNED},
        {"choking", 0, 0, 0, 0, false, Av::CHAR_STATE_GROUND_DEATH_CHOKING},
        {"physical", 0, 0, 0, 1, false, Av::CHAR_STATE_GROUND_DEATH_PHYSICAL},
        {"fire", 0, 0, 0, 2, false, Av::CHAR_STATE_GROUND_DEATH_FIRE},
        {"ice", 0, 0, 0, 3, false, Av::CHAR_STATE_GROUND_DEATH_ICE},
        {"lightning", 0, 0, 0, 4, false, Av::CHAR_STATE_GROUND_DEATH_LIGHTNING},
        {"fire missing", 0, 0, 0, 2, true, Av::CHAR_STATE_GROUND_DEATH_PHYSICAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This machine lives for one pass of the loop, so the owner is rebuilt and pointed at the
        // new one before Start uses it. An empty list means that it has all states, the spawns
        // included.
        CAvCharTestMachine anim(c.missingFire ? std::vector<uint32_t>{Av::CHAR_STATE_GROUND_DEATH_FIRE}
                                              : std::vector<uint32_t>{});
        m_owner = CAvCharTestOwner();
        m_owner.machine = &anim;
        m_owner.medium = c.medium;
        Start();
        m_machine.OnDeath(c.previous, c.damage, c.deathFlags);
        EXPECT_EQ(m_machine.GetPendingRequest().state, c.expected);
        EXPECT_EQ(m_machine.GetPendingRequest().options, 0x81u);
        // Comparing the whole list also shows that the timer is cancelled once and that no other
        // timer is touched.
        EXPECT_EQ(m_owner.cancelled, std::vector<uint32_t>{Av::TIMER_FIDGET});
        EXPECT_EQ(m_owner.clearedMarkers, 1u);
    }
}

TEST_F(AvCharMachineTest, DeathWithADisplayDefinitionDropsTheBase) {
    m_owner.displayDef = true;
    Start();
    // An ordinary death by fire: with a display definition it ends in dropping the queued base
    // instead of a request.
    m_machine.OnDeath(0, 2, 0);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
    EXPECT_EQ(m_owner.droppedBases, 1u);
    // The shatter flag is looked at before the display definition, so this death is requested even
    // though the definition is still there.
    m_machine.OnDeath(0, 2, 0x20);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_GROUND_DEATH_SHATTER);
}

TEST_F(AvCharMachineTest, CheckDeadAndNoMachine) {
    CLogCatcher log;
    // A null machine is a supported case: it is logged as a debug message and the events must
    // still work.
    m_owner.machine = nullptr;
    m_owner.dead = true;
    m_machine.Init(&m_owner);
    m_machine.OnModelReady();
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, u"Couldn't find animation state machine for model Demo"));
    // With no machine to look in, HasState finds nothing and OnDeath falls back to the physical
    // death, which it requests without looking it up.
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_GROUND_DEATH_PHYSICAL);
    // Without a machine the state shows nothing, is over at once and the
    // machine keeps running.
    EXPECT_EQ(Frame(), Av::CHAR_STATE_NONE);
    EXPECT_FALSE(m_machine.HasState(Av::CHAR_STATE_GROUND_IDLE));
    m_machine.CheckDead();
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_GROUND_DEATH_PHYSICAL);
    // Brings the character back to life, so the frame now goes through the movement choice as
    // well, again with no machine behind it.
    m_owner.dead = false;
    EXPECT_EQ(Frame(), Av::CHAR_STATE_NONE);
}

// A state the machine lacks shows nothing: its slot is over at once and
// the next frame's movement choice replaces it.
TEST_F(AvCharMachineTest, MissingStateIsReplacedByMovement) {
    // The stun is left out for the test itself and the ground spawn so that the first frame
    // already shows the idle.
    CAvCharTestMachine anim({Av::CHAR_STATE_GROUND_SPAWN, Av::CHAR_STATE_GROUND_STUN});
    m_owner.machine = &anim;
    Start();
    ASSERT_EQ(m_machine.GetStateSlot().state, Av::CHAR_STATE_GROUND_IDLE);
    const size_t played = m_owner.bases.size();
    m_machine.RequestStun(true);
    // The request is taken up although the state does not exist: the slot ends empty and the count
    // of played bases stays the same. The idle has to be played anew one frame later.
    EXPECT_EQ(Frame(), Av::CHAR_STATE_NONE);
    EXPECT_EQ(m_owner.bases.size(), played);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_IDLE);
    EXPECT_EQ(m_owner.bases.size(), played + 1);
}

TEST_F(AvCharMachineTest, SpawnOnlyWhenTheMachineHoldsIt) {
    // With no list given the machine holds all states, the spawns among them, unlike the fixture's
    // own.
    CAvCharTestMachine anim;
    m_owner.machine = &anim;
    m_machine.Init(&m_owner);
    m_machine.OnModelReady();
    // The spawn is requested by OnModelReady itself, before any frame is run.
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_GROUND_SPAWN);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_SPAWN);
    // The spawn holds until the base layer runs out; then the idle follows.
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_SPAWN);
    m_owner.baseFinished = true;
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_IDLE);
    // OnModelReady is called again without Init: the medium at that moment decides between the
    // ground and the water spawn.
    m_owner.medium = Av::MEDIUM_WATER;
    m_machine.OnModelReady();
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_WATER_SPAWN);

    // Back to the machine without spawns: the same calls now leave nothing pending.
    m_owner.machine = &m_anim;
    m_machine.Init(&m_owner);
    m_machine.OnModelReady();
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
}

TEST_F(AvCharMachineTest, OtherEvents) {
    struct Case {
        const char* name;
        // A plain function pointer suffices, since the lambdas below capture nothing and get the
        // machine as their argument.
        void (*call)(AgentView::CAvCharMachine&);
        uint32_t medium;
        bool player;
        uint32_t expected;
        uint32_t options;
    };
    using M = AgentView::CAvCharMachine;
    // Evade directions are numbered differently from movement: here 3 is forward and 7 right,
    // whereas for movement 3 is back left and 7 forward right. A row that expects no state also
    // expects options 0, an empty request. Recovering from health state 1 tells players from
    // others, while state 2 does not. Items 1 and 2 are a small and a large one to the test owner.
    const Case cases[] = {
        {"blowout", [](M& m) { m.RequestBlowout(); }, 0, true, Av::CHAR_STATE_GROUND_BLOWOUT, 0x81},
        {"recover forward", [](M& m) { m.RequestRecoverForward(); }, 0, true, Av::CHAR_STATE_GROUND_RECOVER_FORWARD, 8},
        {"splat", [](M& m) { m.RequestSplat(); }, 0, true, Av::CHAR_STATE_AIR_SPLAT, 0x81},
        {"float", [](M& m) { m.RequestWaterFloat(); }, 2, true, Av::CHAR_STATE_WATER_FLOAT, 0x81},
        {"sink", [](M& m) { m.RequestWaterSink(); }, 2, true, Av::CHAR_STATE_WATER_SINK, 0x81},
        {"downed", [](M& m) { m.RequestDowned(); }, 0, true, Av::CHAR_STATE_GROUND_DOWNED, 1},
        {"downed in water", [](M& m) { m.RequestDowned(); }, 2, true, Av::CHAR_STATE_WATER_DOWNED, 1},
        {"stun", [](M& m) { m.RequestStun(true); }, 0, true, Av::CHAR_STATE_GROUND_STUN, 1},
        {"stun in water", [](M& m) { m.RequestStun(true); }, 2, true, Av::CHAR_STATE_WATER_STUN, 1},
        {"stun off", [](M& m) { m.RequestStun(false); }, 0, true, Av::CHAR_STATE_NONE, 0},
        {"evade", [](M& m) { m.RequestEvade(3); }, 0, true, Av::CHAR_STATE_GROUND_EVADE_FORWARD, 0},
        {"evade water", [](M& m) { m.RequestEvade(7); }, 2, true, Av::CHAR_STATE_WATER_EVADE_RIGHT, 0},
        {"recover", [](M& m) { m.RequestRecover(); }, 0, true, Av::CHAR_STATE_GROUND_RECOVER_FORWARD, 8},
        {"recover dead player", [](M& m) { m.RequestRecoverFromHealthState(1); }, 0, true,
         Av::CHAR_STATE_GROUND_RECOVER_DOWNED, 8},
        {"recover dead monster", [](M& m) { m.RequestRecoverFromHealthState(1); }, 0, false,
         Av::CHAR_STATE_GROUND_RECOVER_BACK, 8},
        {"recover downed", [](M& m) { m.RequestRecoverFromHealthState(2); }, 0, false,
         Av::CHAR_STATE_GROUND_RECOVER_DOWNED, 8},
        {"recover in water", [](M& m) { m.RequestRecoverFromHealthState(2); }, 2, false, Av::CHAR_STATE_NONE, 0},
        {"pickup small", [](M& m) { m.RequestPickup(1); }, 0, true, Av::CHAR_STATE_GROUND_PICKUP_SMALL, 8},
        {"pickup large", [](M& m) { m.RequestPickup(2); }, 0, true, Av::CHAR_STATE_GROUND_PICKUP_LARGE, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.medium = c.medium;
        m_owner.player = c.player;
        // Each row starts the machine afresh, so a request left by the row before cannot pass for
        // this one's.
        Start();
        c.call(m_machine);
        EXPECT_EQ(m_machine.GetPendingRequest().state, c.expected);
        EXPECT_EQ(m_machine.GetPendingRequest().options, c.options);
    }
}

TEST_F(AvCharMachineTest, RepeatedEventsAndRecoverFromKnockdown) {
    Start();
    m_machine.RequestKnockdown(nullptr, false);
    // The knockdown must be shown first: RequestRecover looks at the state slot, and without this
    // frame it would choose the forward recovery.
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_KNOCKDOWN_BACK);
    m_machine.RequestRecover();
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_GROUND_RECOVER_BACK);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_RECOVER_BACK);
    // The backward recovery is shown, so this first call goes through. The second finds its own
    // state in the slot and requests nothing.
    m_machine.RequestRecoverForwardOnce();
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_RECOVER_FORWARD);
    m_machine.RequestRecoverForwardOnce();
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
    m_machine.RequestSplat();
    EXPECT_EQ(Frame(), Av::CHAR_STATE_AIR_SPLAT);
    // The splat has the same guard: once shown it is not started over.
    m_machine.RequestSplat();
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
}

TEST_F(AvCharMachineTest, BadArgumentsRequestNothing) {
    Start();
    // The catchers have to exist before the bad calls, since they see just what is reported during
    // their lifetime.
    CAssertCatcher asserts;
    CLogCatcher log;
    // The first argument is the caller's tag, which the log message prints as its line; the count
    // of states, 162, is the first value out of range.
    m_machine.RequestState(77, Av::CHAR_STATES, 0, Av::CHAR_TRANSITION_NONE);
    EXPECT_TRUE(asserts.Saw("toState < CHAR_STATES"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Transition requested for bad state 162 from line 77"));
    m_machine.RequestEvade(Av::CHAR_EVADE_DIRECTIONS);
    EXPECT_TRUE(asserts.Saw("direction < CHAR_EVADE_DIRECTIONS"));
    // Unlike the two bad calls before it, this one is reported and still leaves a request: the
    // recovery from downed.
    m_machine.RequestRecoverFromHealthState(7);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'previousHealthState'"));
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_GROUND_RECOVER_DOWNED);
    // Takes up the pending recovery, so that it is out of the way of the movement check at the
    // end.
    m_machine.Advance(kAvMachineTestFrame);
    // An emote or a skill of the server's whose animation the character
    // lacks is reported once, never asserted on: it plays nothing.
    m_owner.hasEmote = false;
    m_machine.PlayEmote(3, 0);
    EXPECT_FALSE(asserts.Saw("emoteDef"));
    // The number of matching messages is compared, not merely their presence, so a second report
    // of the same emote would fail here.
    EXPECT_EQ(std::ranges::count(log.Texts(LOG_SEVERITY_ERROR),
                                 u"Character view: emote 3 has no definition (emoteDef); none plays"),
              1);
    m_owner.hasSkillAnim = false;
    m_machine.PlaySkillAnimation(9, 0);
    EXPECT_FALSE(asserts.Saw("animData"));
    EXPECT_TRUE(std::ranges::count(log.Texts(LOG_SEVERITY_ERROR),
                                   u"Character view: skill 9 stage 0 has no animation (animData); none plays"));
    EXPECT_TRUE(m_owner.actions.empty());
    // A non-player without a definition walks.
    m_owner.player = false;
    m_owner.hasDefinition = false;
    // At 500 a player would sprint and a non-player with a definition would run. Without one the
    // run limit is infinite, so the character walks and the absence is asserted.
    Move(Av::MOVE_MODE_GROUND_MOVING, 0, 500.0f);
    // The recovery counts as over once its base layer has finished; until then movement might not
    // be free to replace it.
    m_owner.baseFinished = true;
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_WALK_FORWARD);
    EXPECT_TRUE(asserts.Saw("speciesDef"));
}

TEST_F(AvCharMachineTest, FrozenRequestsNothing) {
    // Set before Start, so that not even the first movement choice gets through. The machine is
    // otherwise complete, and the flag alone accounts for the empty slot.
    m_owner.flags = AgentView::AVCHAR_FLAG_FROZEN;
    Start();
    EXPECT_EQ(m_machine.GetStateSlot().state, Av::CHAR_STATE_NONE);
    m_machine.RequestBlowout();
    // The request is dropped, not postponed: nothing is left pending for a later frame.
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
    EXPECT_TRUE(m_owner.bases.empty());
}

TEST_F(AvCharMachineTest, TurnTransitionCodes) {
    // The codes that name a turn match the movement directions: 2 left, 4 round and 6 right. The
    // order of the rows matters too, since 0 follows a valid turn and so shows that an unknown
    // code clears the name stored before it.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {2, Av::CHAR_TRANSITION_TURN_90_LEFT}, {4, Av::CHAR_TRANSITION_TURN_180},
        {6, Av::CHAR_TRANSITION_TURN_90_RIGHT}, {0, Av::CHAR_TRANSITION_NONE},
        {3, Av::CHAR_TRANSITION_NONE}, {26, Av::CHAR_TRANSITION_NONE},
    };
    Start();
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(m_machine.SetTurnTransition(code), expected);
        EXPECT_EQ(m_machine.GetNextTransition(), expected);
    }
}

// The state's block: pending options replace the blend times and add the
// looping bit, the rotation goes with the animation, the stance letter
// fills letter slot 0, and the block and action flags become the player's.
TEST_F(AvCharMachineTest, ActionBlockToPlayerRequest) {
    // Replaces the content of the blowout before Start, so the request below plays this block and
    // not the default one.
    CAvCharTestState& blowout = m_anim.Add(Av::CHAR_STATE_GROUND_BLOWOUT);
    blowout.m_block.AddRotation({0.0f, 0.0f, 1.0f, 0.0f});
    // Options and rotation apply to the next play alone: the first animation takes 0.3 and the
    // rotation, while the second keeps its own 0.1 and an identity rotation.
    blowout.m_block.AddOptions(0.3f, -1.0f, 1);
    blowout.m_block.AddPlay(AvCharTestStateToken(Av::CHAR_STATE_GROUND_BLOWOUT), 0.1f, -0.2f, 1 | 2 | 0x10);
    // This token already has 9 in its letter slot, so the stance letter must leave it alone; in
    // the first one the slot is empty and becomes 3.
    blowout.m_block.AddPlay(AvCharTestStateToken(Av::CHAR_STATE_GROUND_BLOWOUT) | 9, 0.1f, 0.2f, 4);
    Start();
    // Start has played the idle; dropping that entry puts the blowout's two animations at index 0
    // and 1.
    m_owner.bases.clear();
    m_machine.RequestBlowout();
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_BLOWOUT);
    ASSERT_EQ(m_owner.bases.size(), 2u);
    const AvCharTestBase& first = m_owner.bases[0];
    EXPECT_EQ(first.token, AvCharTestStateToken(Av::CHAR_STATE_GROUND_BLOWOUT) | 3u);  // 'c'
    EXPECT_FLOAT_EQ(first.blendIn, 0.3f);
    // Both the play's -0.2 and the options' -1 are negative; what reaches the player is 0.
    EXPECT_FLOAT_EQ(first.blendOut, 0.0f);
    EXPECT_FLOAT_EQ(first.time, 0.0f);
    EXPECT_EQ(first.rotation, (Quat{0.0f, 0.0f, 1.0f, 0.0f}));
    // Action flags 1 and (from the options) 8 give 2 and 0x20; the state's
    // 0x80 gives block flag 8, so player flag 8; no transition played, so
    // block flag 2 is not set and 0x20 stays.
    EXPECT_EQ(first.flags, 0x2Au);
    const AvCharTestBase& second = m_owner.bases[1];
    EXPECT_EQ(second.token, AvCharTestStateToken(Av::CHAR_STATE_GROUND_BLOWOUT) | 9u);
    EXPECT_FLOAT_EQ(second.blendIn, 0.1f);
    EXPECT_FLOAT_EQ(second.time, -1.0f);
    EXPECT_EQ(second.rotation, MATH_QUAT_IDENTITY);
    // Bit 8 comes from the block and so appears here as in the first animation, while 2 and 0x20
    // belonged to that one's own flags and options.
    EXPECT_EQ(second.flags, 0x18u);
    // Options 1 of the blowout stop the action layer.
    EXPECT_EQ(m_owner.stopActions, 1u);
}

// After a transition that played, the state's block has block flag 2:
// player flag 0x20 is removed; a reaction state adds 0x80.
TEST_F(AvCharMachineTest, BlockFlagsAfterAPlayedTransition) {
    CAvCharTestState& hit = m_anim.Add(Av::CHAR_STATE_GROUND_HIT_LARGE);
    hit.m_block.AddPlay(AvCharTestStateToken(Av::CHAR_STATE_GROUND_HIT_LARGE), 0.1f, 0.1f, 8);
    // Gives the idle a transition to the hit, so the hit takes two steps: the transition plays
    // first and the state's own block follows.
    m_anim.Get(Av::CHAR_STATE_GROUND_IDLE)->AddTransition(Av::CHAR_STATE_GROUND_HIT_LARGE, u"", 70u << 5);
    Start();
    m_owner.bases.clear();
    m_machine.OnHit(1, nullptr, 0);
    Frame();
    // A single base so far: the transition's. The hit's own animation waits until this one has run
    // out.
    ASSERT_EQ(m_owner.bases.size(), 1u);
    EXPECT_EQ(m_owner.bases[0].flags, 0x200u);  // the transition's block flag 0x40
    // Once the transition's animation has run out the hit enters the state
    // slot (frozen, so that no movement state replaces it first): the
    // reaction gives 0x80, action flag 8 would give 0x20 but block flag 2
    // (a transition played) removes it.
    m_owner.baseFinished = true;
    m_owner.flags = AgentView::AVCHAR_FLAG_FROZEN;
    m_machine.Advance(kAvMachineTestFrame);
    ASSERT_EQ(m_owner.bases.size(), 2u);
    EXPECT_EQ(m_owner.bases[1].token, AvCharTestStateToken(Av::CHAR_STATE_GROUND_HIT_LARGE) | 1u);
    EXPECT_EQ(m_owner.bases[1].flags, 0x80u);
    // One stop for the whole request, although a transition and a state have both been played for
    // it.
    EXPECT_EQ(m_owner.stopActions, 1u);

    // Without a transition the same state keeps 0x20.
    ResetOwner();
    // Removes the transition but keeps the hit's block, so the two halves of the test differ in
    // nothing but the transition. The owner was reset above, which also lifts the frozen flag.
    m_anim.Get(Av::CHAR_STATE_GROUND_IDLE)->m_transitions.clear();
    Start();
    m_owner.bases.clear();
    m_machine.OnHit(1, nullptr, 0);
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_HIT_LARGE);
    ASSERT_EQ(m_owner.bases.size(), 1u);
    // 0x80 for the reaction plus 0x20, which stays because no transition came before.
    EXPECT_EQ(m_owner.bases[0].flags, 0xA0u);
}

TEST_F(AvCharMachineTest, FullBodyActionEndsTheState) {
    Start();
    // The owner does not report the queued action as full body, so the call returns 0 and the idle
    // runs on.
    EXPECT_EQ(m_machine.PlayAction(5, 1, 123, 0.0f, 0.1f, 0.1f, 0), 0u);
    EXPECT_EQ(m_machine.GetStateSlot().flags & AgentView::CHAR_SLOT_DONE, 0u);
    // Leaves a request pending, so that the full-body action below has something to discard.
    m_machine.RequestBlowout();
    m_owner.fullBodyQueued = true;
    EXPECT_EQ(m_machine.PlayAction(5, 0, 123, 0.0f, 0.1f, 0.1f, 0), AgentView::CAvCharMachine::PLAY_ACTION_FULL_BODY);
    EXPECT_TRUE(m_machine.GetStateSlot().flags & AgentView::CHAR_SLOT_DONE);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_NONE);
    // The tag handed to PlayAction replaces the one from the blowout: ending the state records who
    // ended it.
    EXPECT_EQ(m_machine.GetRequestTag(), 5u);
    // No movement state is chosen while the full-body action is queued.
    Frame();
    EXPECT_EQ(m_machine.GetStateSlot().state, Av::CHAR_STATE_NONE);
    // With the action gone the movement choice is free again, and the idle returns by itself in
    // the next frame.
    m_owner.fullBodyQueued = false;
    EXPECT_EQ(Frame(), Av::CHAR_STATE_GROUND_IDLE);
}

TEST_F(AvCharMachineTest, WeaponActions) {
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t mode;
        uint32_t medium;
        AgentView::AvCharHands hands;
        // The expected table indices: low is 1 with flag 8 and otherwise 0; high is 0 for another
        // weapon in the off hand, 1 for a shield and 2 for none.
        uint32_t low;
        uint32_t high;
        char letter0, letter1;
        float time, blend;
    };
    // Moving gives the time 0.65 unless flag 8 is set or the character is in water, where the
    // blend is 0.5 instead of 0.1. The last row asks to threaten in medium 1, neither ground nor
    // water: no state fits, so the weapon animation plays instead.
    const Case cases[] = {
        {"standing, one weapon", 0, 0, 0, {false, 0}, 0, 2, 'b', 'g', 0.0f, 0.1f},
        {"moving", 0, 2, 0, {false, 0}, 0, 2, 'b', 'g', 0.65f, 0.1f},
        {"moving, flag 8", 8, 2, 0, {false, 0}, 1, 2, 'b', 'g', 0.0f, 0.1f},
        {"shield", 0, 0, 0, {true, 16}, 0, 1, 'b', 'g', 0.0f, 0.1f},
        {"two weapons", 0, 0, 0, {true, 3}, 0, 0, 'b', 'g', 0.0f, 0.1f},
        {"in water", 0, 6, 2, {false, 0}, 0, 2, 'w', 'w', 0.0f, 0.5f},
        {"threaten in air", 4, 3, 1, {false, 0}, 0, 2, 'b', 'g', 0.65f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetOwner();
        m_owner.mode = c.mode;
        m_owner.medium = c.medium;
        m_owner.hands = c.hands;
        m_machine.Init(&m_owner);
        m_machine.PlayWeaponAction(c.flags);
        ASSERT_EQ(m_owner.actions.size(), 1u);
        const AvCharTestAction& a = m_owner.actions[0];
        // Builds the token the same way as the machine: the two halves are joined first and the
        // letters filled in afterwards.
        const uint64_t expected =
            AvUtil::TokenFill((AgentView::AVCHAR_TOKEN_WEAPON_LOW[c.low] & 0xFFFFFFFFull) |
                                  (AgentView::AVCHAR_TOKEN_WEAPON_HIGH[c.high] & ~0xFFFFFFFFull),
                              c.letter0, c.letter1);
        EXPECT_EQ(a.token, expected);
        EXPECT_EQ(a.layer, 1u);
        EXPECT_EQ(a.flags, 64u);
        EXPECT_FLOAT_EQ(a.time, c.time);
        EXPECT_FLOAT_EQ(a.blendIn, c.blend);
        EXPECT_FLOAT_EQ(a.blendOut, c.blend);
    }
}

TEST_F(AvCharMachineTest, WeaponActionThreatensOrSkips) {
    m_machine.Init(&m_owner);
    m_machine.OnModelReady();
    m_machine.PlayWeaponAction(4);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_GROUND_THREATEN);
    // Threatening is a state request and takes the place of the action, so the action list stays
    // empty.
    EXPECT_TRUE(m_owner.actions.empty());
    m_owner.medium = Av::MEDIUM_WATER;
    // The second call replaces the ground request still pending from the first.
    m_machine.PlayWeaponAction(4);
    EXPECT_EQ(m_machine.GetPendingRequest().state, Av::CHAR_STATE_WATER_THREATEN);
    // Flag 4 is left out from here on, as threatening is tried before the model is checked and
    // would hide that check.
    m_owner.modelLoaded = false;
    m_machine.PlayWeaponAction(0);
    m_owner.modelLoaded = true;
    m_owner.dead = true;
    m_machine.PlayWeaponAction(0);
    EXPECT_TRUE(m_owner.actions.empty());
}

TEST_F(AvCharMachineTest, EmotesAndTimedAnimations) {
    Start();
    // The second field says that the emote has no timing of its own: its two zeros are ignored and
    // both blends become 0.25.
    m_owner.emote = {AvUtil::TokenFromName("_wave"), false, 0.0f, 0.0f};
    m_machine.PlayEmote(4, 0);
    m_owner.emote = {AvUtil::TokenFromName("_wave"), true, 0.4f, 0.6f};
    m_machine.PlayEmote(4, 2500);
    // The three times add up to 300 + 400 + 500 = 1200 ms, which is the 1.2 s expected below.
    const AgentView::AvCharAnimTimingMs timing = {100, 200, {300, 400, 500}};
    m_machine.PlayTimedAnimation(55, &timing);
    // Without timing the blend in is 0.25 but the blend out is 0, unlike an emote, which uses 0.25
    // for both.
    m_machine.PlayTimedAnimation(56, nullptr);
    ASSERT_EQ(m_owner.actions.size(), 4u);
    const AvCharTestAction& a = m_owner.actions[0];
    EXPECT_EQ(a.layer, 0u);
    EXPECT_FLOAT_EQ(a.time, -1.0f);
    EXPECT_FLOAT_EQ(a.blendIn, 0.25f);
    EXPECT_FLOAT_EQ(a.blendOut, 0.25f);
    EXPECT_FLOAT_EQ(m_owner.actions[1].time, 2.5f);
    EXPECT_FLOAT_EQ(m_owner.actions[1].blendIn, 0.4f);
    EXPECT_FLOAT_EQ(m_owner.actions[1].blendOut, 0.6f);
    EXPECT_FLOAT_EQ(m_owner.actions[2].time, 1.2f);
    EXPECT_FLOAT_EQ(m_owner.actions[2].blendIn, 0.1f);
    EXPECT_FLOAT_EQ(m_owner.actions[2].blendOut, 0.2f);
    EXPECT_FLOAT_EQ(m_owner.actions[3].time, 0.0f);
    EXPECT_FLOAT_EQ(m_owner.actions[3].blendIn, 0.25f);
    EXPECT_FLOAT_EQ(m_owner.actions[3].blendOut, 0.0f);
}

TEST_F(AvCharMachineTest, SkillAnimationStages) {
    Start();
    // First stage 1 and final stage 3 differ, so the animation loops. The leading underscore is
    // the empty letter slot that receives the owner's letter.
    m_owner.skillAnim = {AvUtil::TokenFromName("_cast"), 1, 3, 3, 1.5f, true, 0.2f, 0.3f, true};
    m_machine.PlaySkillAnimation(9, 0);
    ASSERT_EQ(m_owner.actions.size(), 1u);
    EXPECT_EQ(m_owner.actions[0].token, AvUtil::TokenWithLetter(AvUtil::TokenFromName("_cast"), 0, 'b'));
    EXPECT_EQ(m_owner.actions[0].layer, 1u);
    EXPECT_FLOAT_EQ(m_owner.actions[0].time, -1.0f);
    EXPECT_EQ(m_owner.actions[0].flags, 0x108u);
    // The test owner's rate factor is 2: 2 * 1.5 = 3.
    EXPECT_FLOAT_EQ(m_owner.actionRate, 3.0f);
    // Stage 3 is the final one and ends the loop without queueing a new action. It is also not
    // below the stage count of 3, so the rate is left alone.
    m_machine.PlaySkillAnimation(9, 3);
    EXPECT_EQ(m_owner.endLooping, 1u);
    EXPECT_EQ(m_owner.actions.size(), 1u);
    // One stage: time 0, no timing flag, full body; past the stage count
    // the rate stays.
    m_owner.actionRate = 0.0f;
    m_owner.skillAnim = {AvUtil::TokenFromName("xcast"), 2, 2, 0, 1.5f, false, 0.2f, 0.3f, false};
    m_machine.PlaySkillAnimation(9, 0);
    // The first letter is already given, so the token comes through unchanged.
    EXPECT_EQ(m_owner.actions[1].token, AvUtil::TokenFromName("xcast"));
    EXPECT_EQ(m_owner.actions[1].layer, 0u);
    EXPECT_FLOAT_EQ(m_owner.actions[1].time, 0.0f);
    EXPECT_EQ(m_owner.actions[1].flags, 0x100u);
    EXPECT_FLOAT_EQ(m_owner.actionRate, 0.0f);
    // Stage 2 equals the final stage, but with the same first stage nothing loops, so the count of
    // ended loops stays at 1.
    m_machine.PlaySkillAnimation(9, 2);
    EXPECT_EQ(m_owner.endLooping, 1u);
}

}  // namespace
