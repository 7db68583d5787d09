/*
 * Drives the game-pad routing with hand-made pad events and checks which frames received what.
 * Each event is packed as a payload and dispatched to FrameOnPadEvent; the test frames record
 * their messages, and Take hands out those of one kind since it was last asked. The clock moves
 * through Step, which runs one event frame at the new time, so repeats can be checked to the
 * millisecond. The tests cover the choice of receiver, auto-repeat, a receiver that dies during
 * its press, the sticks, and refused arguments.
 */
#include "Engine/Event/EvtContext.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameKeyTestFrames.h"

#include "Tests/AssertCatcher.h"

#include <cmath>
#include <limits>

namespace {

// With an event context on the test thread whose clock the test moves.
class FramePadTest : public FrameKeyTestBase {
protected:
    void SetUp() override {
        FrameKeyTestBase::SetUp();
        m_context = EvtCreateContext(EvtContextDesc{});
        // Taken from the context itself, so that Step counts on from its clock.
        m_now = m_context->lastTick;
        Step(0);
    }
    void TearDown() override {
        FrameKeyTestBase::TearDown();
        EvtDestroyContext(m_context);
        PropContextSet(nullptr);
    }
    void Step(uint32_t ms) {
        m_now += ms;
        ASSERT_TRUE(EvtFrame(m_now, m_context));
    }
    static void Pad(uint32_t id, uint32_t code, float value = 0.0f) {
        const EvtOsPadPayload payload{0, code, value};
        Dispatch(FrameOnPadEvent, id, &payload, sizeof(payload));
    }
    static void Down(uint32_t button) { Pad(EVENT_OS_PAD_DOWN, button, 1.0f); }
    static void Up(uint32_t button) { Pad(EVENT_OS_PAD_UP, button); }
    static void Axis(uint32_t kind, float value) { Pad(EVENT_OS_PAD_AXIS, kind, value); }
    static std::vector<FrameKeyTestSeen> Downs() { return Take(FRAME_MSG_GAMEPAD_BUTTON); }

    Event::CContext* m_context = nullptr;
    uint32_t m_now = 0;
};

using Seen = std::vector<FrameKeyTestSeen>;
constexpr uint32_t PLAIN = FRAME_GAMEPAD_NO_MODIFIER;

TEST_F(FramePadTest, AButtonGoesToTheTopMostRegistrationOfItOrOfAnAlias) {
    struct Registration {
        uint32_t button;
        uint32_t paintLevel;
        bool enabled;
    };
    struct Case {
        const char* name;
        std::vector<FrameGamepadAlias> map;
        std::vector<uint32_t> held;  // modifiers pressed, in order
        std::vector<Registration> registrations;
        int receiver;  // index into registrations, -1 none
        uint32_t buttonSent;
    };
    // FrameSetGamepadButtonMap refuses an empty map, so cases without an alias for button 1 carry
    // an entry for source 2, which must not matter.
    const Case cases[] = {
        {"direct", {{50, 2, PLAIN}}, {}, {{1, 1, true}}, 0, 1},
        {"higher of two", {{50, 2, PLAIN}}, {}, {{1, 1, true}, {1, 3, true}}, 1, 1},
        {"ties keep the earlier", {{50, 2, PLAIN}}, {}, {{1, 3, true}, {1, 3, true}}, 0, 1},
        {"a disabled frame does not count", {{50, 2, PLAIN}}, {}, {{1, 1, true}, {1, 3, false}}, 0, 1},
        {"a higher alias", {{50, 1, PLAIN}}, {}, {{1, 1, true}, {50, 2, true}}, 1, 50},
        {"a lower alias", {{50, 1, PLAIN}}, {}, {{1, 2, true}, {50, 1, true}}, 0, 1},
        {"an alias without a direct one", {{50, 1, PLAIN}}, {}, {{50, 0, true}}, 0, 50},
        {"a disabled alias", {{50, 1, PLAIN}}, {}, {{1, 1, true}, {50, 2, false}}, 0, 1},
        {"a held modifier's alias", {{50, 1, PLAIN}, {51, 1, 10}}, {10}, {{50, 2, true}, {51, 1, true}}, 1, 51},
        {"an unheld modifier's alias", {{51, 1, 10}, {50, 1, PLAIN}}, {}, {{50, 2, true}, {51, 3, true}}, 0, 50},
        {"the modifier pressed last", {{51, 1, 10}, {52, 1, 11}}, {11, 10}, {{51, 2, true}, {52, 1, true}}, 0, 51},
        {"an alias of the button itself ends the walk", {{1, 1, PLAIN}, {50, 1, PLAIN}}, {}, {{50, 2, true}}, -1, 0},
        {"later entries of the run", {{50, 1, 10}, {51, 1, PLAIN}}, {10}, {{50, 1, true}, {51, 2, true}}, 1, 51},
        {"another source's alias", {{50, 2, PLAIN}}, {}, {{50, 2, true}}, -1, 0},
    };
    for (const Case& c : cases) {
        FrameSetGamepadButtonMap(c.map.data(), uint32_t(c.map.size()));
        std::vector<uint32_t> frames;
        for (const Registration& registration : c.registrations) {
            frames.push_back(Make(0, 0, registration.paintLevel));
            FrameRegisterGamepadButton(frames.back(), registration.button, 0);
            FrameEnable(frames.back(), registration.enabled);
        }
        // The order ranks the modifiers: {11, 10} makes 10 the one pressed last, so 51 wins over
        // 52. No frame registers these buttons, so Downs sees button 1's receiver alone.
        for (const uint32_t modifier : c.held)
            Down(modifier);
        Down(1);
        Up(1);
        const Seen expected = c.receiver < 0 ? Seen{} : Seen{{frames[c.receiver], FRAME_MSG_GAMEPAD_BUTTON, c.buttonSent}};
        EXPECT_EQ(Downs(), expected) << c.name;
        const Seen expectedUp = c.receiver < 0 ? Seen{} : Seen{{frames[c.receiver], FRAME_MSG_GAMEPAD_BUTTON_UP, c.buttonSent}};
        EXPECT_EQ(Take(FRAME_MSG_GAMEPAD_BUTTON_UP), expectedUp) << c.name;
        // Ends these presses, so that no modifier is still down when the next case begins.
        for (const uint32_t modifier : c.held)
            Up(modifier);
        for (const uint32_t frame : frames)
            FrameDestroy(frame);
    }
}

TEST_F(FramePadTest, ARepeatingButtonRepeatsAfterHalfASecondThenEveryFifteenHundredths) {
    const uint32_t repeating = Make();
    const uint32_t plain = Make();
    FrameRegisterGamepadButton(repeating, 5, FRAME_GAMEPAD_REPEAT);
    FrameRegisterGamepadButton(plain, 6, 0);
    Down(5);
    Down(6);
    EXPECT_EQ(Downs().size(), 2u);
    // Counted from the press, 499 ms is still short of the first repeat and 500 reaches it; the
    // next ones are due at 650 and 800.
    Step(499);
    EXPECT_EQ(Downs(), Seen{});
    Step(1);
    EXPECT_EQ(Downs(), (Seen{{repeating, FRAME_MSG_GAMEPAD_BUTTON, 5}}));
    Step(149);
    EXPECT_EQ(Downs(), Seen{});
    Step(1);
    Step(150);
    EXPECT_EQ(Downs().size(), 2u);
    Up(5);
    EXPECT_EQ(Take(FRAME_MSG_GAMEPAD_BUTTON_UP), (Seen{{repeating, FRAME_MSG_GAMEPAD_BUTTON_UP, 5}}));
    // The up removed the pending timer, so a full second brings nothing.
    Step(1000);
    EXPECT_EQ(Downs(), Seen{});
}

TEST_F(FramePadTest, ARepeatStopsWhenItsReceiverDiesAndTheUpGoesNowhere) {
    const uint32_t frame = Make();
    FrameRegisterGamepadButton(frame, 5, FRAME_GAMEPAD_REPEAT);
    // The frame dies inside its first down, after the repeat timer was set.
    s_frameKeyTestActions[{frame, FRAME_MSG_GAMEPAD_BUTTON}] = [frame] { FrameDestroy(frame); };
    Down(5);
    Down(5);  // a second down of a button that is down
    EXPECT_EQ(Downs().size(), 1u);
    // The timer fires once, finds no registration left and sets no successor, which the empty
    // timer list at the end confirms.
    Step(1000);
    Up(5);
    EXPECT_EQ(Downs(), Seen{});
    EXPECT_EQ(Take(FRAME_MSG_GAMEPAD_BUTTON_UP), Seen{});
    EXPECT_EQ(m_context->timers.Count(), 0u);
}

TEST_F(FramePadTest, SticksAreDeadZonedAndBroadcastWhenTheyChange) {
    struct Case {
        float raw;
        float zoned;
    };
    const Case cases[] = {
        {0.3f, 0.0f}, {-0.3f, 0.0f}, {0.65f, 0.5f}, {-0.65f, -0.5f}, {1.5f, 1.0f},
        {-std::numeric_limits<float>::infinity(), -1.0f}, {0.0f, 0.0f},
    };
    const uint32_t listener = Make();
    FrameRegisterMsg(listener, FRAME_MSG_GAMEPAD_STICK);
    FrameRegisterMsg(listener, FRAME_MSG_GAMEPAD_ACTIVITY);
    for (const Case& c : cases) {
        // Within the dead zone, so x stays 0 and the changes counted below come from y alone.
        Axis(28, 0.2f);
        Axis(29, c.raw);
        float x = 9, y = 9;
        FrameGetGamepadStick(1, &x, &y);
        EXPECT_FLOAT_EQ(y, c.zoned) << c.raw;
        EXPECT_EQ(x, 0.0f);
        FrameGetGamepadStick(0, &x, &y);
        EXPECT_EQ(y, 0.0f);
    }
    // Stick 1 moved from 0 to -0.5 and on: every change of its pair once.
    EXPECT_EQ(Take(FRAME_MSG_GAMEPAD_STICK), (Seen(5, {listener, FRAME_MSG_GAMEPAD_STICK, 1})));
    // y runs through 0.5, -0.5, 1, -1 and 0: five changes, but the last one leaves the stick at
    // rest and is no activity.
    EXPECT_EQ(Take(FRAME_MSG_GAMEPAD_ACTIVITY).size(), 4u);

    // A stick mapped to buttons reads 0 and ignores its axes.
    Axis(21, 1.0f);
    // Axis 21 has put the stick at full deflection; registering direction button 24 must clear
    // that.
    const uint32_t mapped = Make();
    FrameRegisterGamepadButton(mapped, 24, 0);
    FrameRegisterGamepadButton(mapped, 25, 0);
    float x = 9, y = 9;
    FrameGetGamepadStick(0, &x, &y);
    EXPECT_EQ(x, 0.0f);
    // Button 25 still maps the stick, so the deflection that follows is ignored.
    FrameUnregisterGamepadButton(mapped, 24);
    Axis(21, -1.0f);
    Axis(22, std::nanf(""));
    FrameGetGamepadStick(0, &x, &y);
    EXPECT_EQ(x, 0.0f);
    FrameUnregisterGamepadButtons(mapped);
    // The stick is free again, so here it is the not-a-number check that refuses the value and
    // keeps y at 0.
    Axis(22, std::nanf(""));
    Axis(21, 0.65f);
    FrameGetGamepadStick(0, &x, &y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(FramePadTest, OutsideCodesAndMissingArgumentsAreRefused) {
    const uint32_t frame = Make();
    // Execution goes on after a caught assert, so the guards behind the asserts are exercised too:
    // both map messages are seen from one call.
    CAssertCatcher asserts;
    FrameRegisterGamepadButton(frame, FRAME_GAMEPAD_BUTTONS, 0);
    Down(FRAME_GAMEPAD_BUTTONS);
    Down(0xFFFFFFFF);
    Up(0xFFFFFFFF);
    EXPECT_EQ(Downs(), Seen{});
    FrameSetGamepadButtonMap(nullptr, 0);
    EXPECT_TRUE(asserts.Saw("buttonArray"));
    EXPECT_TRUE(asserts.Saw("buttonCount"));
    // An alias past the buttons matches nothing.
    const FrameGamepadAlias map[] = {{500, 1, PLAIN}};
    FrameSetGamepadButtonMap(map, 1);
    FrameRegisterGamepadButton(frame, 1, 0);
    // PadRegistrationsOf gives null for 500, so the button's own registration stands.
    Down(1);
    EXPECT_EQ(Downs(), (Seen{{frame, FRAME_MSG_GAMEPAD_BUTTON, 1}}));
    float x = 9, y = 9;
    FrameGetGamepadStick(2, &x, &y);
    EXPECT_TRUE(asserts.Saw("stick < arrsize(s_stickData)"));
    EXPECT_EQ(x, 0.0f);
}

}  // namespace
