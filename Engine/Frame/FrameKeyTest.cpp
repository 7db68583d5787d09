/*
 * Drives the keyboard routing with hand-made key events and checks which frame got each down and
 * up, and with which code. Key packs an event and dispatches it to FrameOnKeyEvent; Down, Repeat
 * and Up wrap it, and Downs and Ups hand out what the test frames recorded since they were last
 * asked. The expectations spell out how a registration competes with the focus, with modal frames
 * and with other registrations, how remapped keys are sent, and that an up follows its down. The
 * last tests cover the focus that modal frames save and restore.
 */
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameKeyTestFrames.h"

#include "Tests/AssertCatcher.h"

#include <array>
#include <numeric>

namespace {

// Stands for no registration at all in the A column, as 0 is a valid set of flags.
constexpr uint32_t UNREGISTERED = ~0u;
constexpr uint32_t MOD_ALT = EVT_OS_MOD_ALT, MOD_CTRL = EVT_OS_MOD_CTRL, MOD_SHIFT = EVT_OS_MOD_SHIFT;

class FrameKeyTest : public FrameKeyTestBase {
protected:
    // The remap table outlives a test, so every key goes back to itself; a leftover such as 50 to
    // 60 would make a later test's key arrive under another code.
    void TearDown() override {
        std::array<uint32_t, FRAME_KEYS> identity;
        std::iota(identity.begin(), identity.end(), 0u);
        FrameSetKeyRemap(FRAME_KEYS, identity.data());
        FrameKeyTestBase::TearDown();
    }
    static void Key(uint32_t id, uint32_t key, uint32_t modifiers = 0, uint32_t repeat = 0) {
        const EvtOsKeyPayload payload{key, repeat, 0x1234, modifiers};
        Dispatch(FrameOnKeyEvent, id, &payload, sizeof(payload));
    }
    static void Down(uint32_t key, uint32_t modifiers = 0) { Key(EVENT_KEY_DOWN, key, modifiers); }
    static void Repeat(uint32_t key) { Key(EVENT_KEY_DOWN, key, 0, EVT_OS_REPEAT); }
    static void Up(uint32_t key) { Key(EVENT_KEY_UP, key); }
    // Who got the key downs since the last call, with the key sent.
    static std::vector<FrameKeyTestSeen> Downs() { return Take(FRAME_MSG_KEY_DOWN); }
    static std::vector<FrameKeyTestSeen> Ups() { return Take(FRAME_MSG_KEY_UP); }
};

using Seen = std::vector<FrameKeyTestSeen>;

TEST_F(FrameKeyTest, ARegistrationMatchesItsModifiersExactlyUnlessItTakesAny) {
    struct Case {
        uint32_t flags;
        uint32_t key;
        uint32_t modifiers;
        bool receives;
    };
    // Exact means no modifier missing and none extra: Ctrl with Shift fails FRAME_KEY_CTRL. Keys
    // 0, 1 and 2 are Alt, Ctrl and Shift, whose own bit is forgiven but no other, so Ctrl's key
    // with Shift also held fails.
    const Case cases[] = {
        {0, 10, 0, true},
        {0, 10, MOD_SHIFT, false},
        {FRAME_KEY_ANY_MODIFIERS, 10, MOD_SHIFT | MOD_CTRL, true},
        {FRAME_KEY_SHIFT, 10, MOD_SHIFT, true},
        {FRAME_KEY_SHIFT, 10, 0, false},
        {FRAME_KEY_CTRL, 10, MOD_CTRL | MOD_SHIFT, false},
        {FRAME_KEY_CTRL | FRAME_KEY_ALT, 10, MOD_CTRL | MOD_ALT, true},
        {0, 1, MOD_CTRL, true},  // Ctrl itself carries its own bit
        {FRAME_KEY_CTRL, 1, MOD_CTRL, true},
        {0, 1, MOD_CTRL | MOD_SHIFT, false},
        {0, 2, MOD_SHIFT, true},
        {0, 0, MOD_ALT, true},
    };
    for (const Case& c : cases) {
        const uint32_t frame = Make();
        FrameRegisterKey(frame, c.key, c.flags);
        Down(c.key, c.modifiers);
        // Ends the press; without it the next case's down of the same key would be a second down
        // and be dropped.
        Up(c.key);
        EXPECT_EQ(Downs(), (c.receives ? Seen{{frame, FRAME_MSG_KEY_DOWN, c.key}} : Seen{}))
            << c.flags << " " << c.key << " " << c.modifiers;
        FrameDestroy(frame);
    }
}

TEST_F(FrameKeyTest, TheBetterRegistrationWinsOverTheFocusAndTheOther) {
    // Frames: F the focus (never registered), A registered before B.
    enum : uint32_t { F, A, B };
    struct Case {
        const char* name;
        uint32_t key;
        uint32_t flagsA, levelA, flagsB, levelB;
        uint32_t expected;
    };
    // The focus frame has paint level 4 and keeps an ordinary key even against level 5, so paint
    // level does not count against the focus; FRAME_KEY_PRIORITY does, and so does a function key,
    // codes 32 to 43. Between registrations, exact modifiers at level 1 beat any-modifiers at
    // level 5.
    const Case cases[] = {
        {"the focus keeps an ordinary key", 10, 0, 1, 0, 5, F},
        {"priority beats the focus", 10, UNREGISTERED, 0, FRAME_KEY_PRIORITY, 0, B},
        {"a function key goes to a registration", 32, UNREGISTERED, 0, 0, 0, B},
        {"F12 too", 43, UNREGISTERED, 0, 0, 0, B},
        {"past F12 the focus keeps it", 44, UNREGISTERED, 0, 0, 0, F},
        {"higher paint level", 32, 0, 1, 0, 2, B},
        {"lower paint level", 32, 0, 2, 0, 1, A},
        {"ties keep the earlier", 32, 0, 3, 0, 3, A},
        {"priority beats paint level", 32, FRAME_KEY_PRIORITY, 1, 0, 9, A},
        {"exact modifiers beat any", 32, FRAME_KEY_ANY_MODIFIERS, 5, 0, 1, B},
        {"any against any goes by level", 32, FRAME_KEY_ANY_MODIFIERS, 5, FRAME_KEY_ANY_MODIFIERS, 6, B},
    };
    for (const Case& c : cases) {
        const uint32_t frames[] = {Make(0, 0, 4), Make(0, 0, c.levelA), Make(0, 0, c.levelB)};
        FrameSetFocus(frames[F]);
        if (c.flagsA != UNREGISTERED)
            FrameRegisterKey(frames[A], c.key, c.flagsA);
        FrameRegisterKey(frames[B], c.key, c.flagsB);
        Down(c.key);
        Up(c.key);
        EXPECT_EQ(Downs(), (Seen{{frames[c.expected], FRAME_MSG_KEY_DOWN, c.key}})) << c.name;
        EXPECT_EQ(Ups(), (Seen{{frames[c.expected], FRAME_MSG_KEY_UP, c.key}})) << c.name;
        for (const uint32_t frame : frames)
            FrameDestroy(frame);
    }
}

TEST_F(FrameKeyTest, OnlyFramesThatCanTakeInputReceive) {
    // Neither priority nor paint level 9 helps this frame while a modal frame is open and it lacks
    // the focus.
    const uint32_t outside = Make(0, 0, 9);
    FrameRegisterKey(outside, 10, FRAME_KEY_PRIORITY);
    const uint32_t modal = Make(0, FRAME_STYLE_MODAL, 1);
    const uint32_t inside = Make(modal, 0, 2);
    Down(10);
    Up(10);
    EXPECT_EQ(Downs(), Seen{});  // the modal frame confines the keyboard
    FrameRegisterKey(inside, 10, 0);
    Down(10);
    Up(10);
    EXPECT_EQ(Downs(), (Seen{{inside, FRAME_MSG_KEY_DOWN, 10}}));

    // The focus may take input even outside the top modal frame.
    FrameSetFocus(outside);
    Down(10);
    Up(10);
    EXPECT_EQ(Downs(), (Seen{{outside, FRAME_MSG_KEY_DOWN, 10}}));
    // Ups were not taken before, so this covers all three presses; the first reached nobody and
    // has no up.
    EXPECT_EQ(Ups(), (Seen{{inside, FRAME_MSG_KEY_UP, 10}, {outside, FRAME_MSG_KEY_UP, 10}}));
    // A disabled parent disables the frame up to its window.
    FrameEnable(outside, false);
    Down(10);
    EXPECT_EQ(Downs(), (Seen{{inside, FRAME_MSG_KEY_DOWN, 10}}));
    // The key is still down for inside; disabling its parent in between withholds the up.
    FrameEnable(modal, false);
    Up(10);
    EXPECT_EQ(Ups(), Seen{});
    // With no taker the disabled focus keeps the default.
    Down(10);
    EXPECT_EQ(Downs(), (Seen{{outside, FRAME_MSG_KEY_DOWN, 10}}));
}

TEST_F(FrameKeyTest, ARemappedKeyReachesItsMappedCodeUpAndDown) {
    std::array<uint32_t, FRAME_KEYS> table;
    FrameGetKeyRemap(FRAME_KEYS, table.data());
    EXPECT_EQ(table[50], 50u);
    table[50] = 60;
    table[51] = 60;
    table[52] = 500;  // outside the table: matches nothing
    const uint32_t listener = Make();
    FrameRegisterMsg(listener, FRAME_MSG_KEY_MAP_CHANGED);
    FrameSetKeyRemap(FRAME_KEYS, table.data());
    EXPECT_EQ(Take(FRAME_MSG_KEY_MAP_CHANGED).size(), 1u);

    const uint32_t focus = Make();
    const uint32_t bound = Make();
    FrameSetFocus(focus);
    FrameRegisterKey(bound, 60, FRAME_KEY_PRIORITY);
    Down(50);
    // Dropping the focus between down and up must not matter, since the up goes back to the
    // receiver of the down with the code 60 it was sent.
    FrameSetFocus(0);
    Up(50);
    EXPECT_EQ(Downs(), (Seen{{bound, FRAME_MSG_KEY_DOWN, 60}}));
    EXPECT_EQ(Ups(), (Seen{{bound, FRAME_MSG_KEY_UP, 60}}));
    FrameSetFocus(focus);
    // 500 is neither a key nor a control, so no registration can match and the focus gets the
    // pressed key's own code.
    Down(52);
    EXPECT_EQ(Downs(), (Seen{{focus, FRAME_MSG_KEY_DOWN, 52}}));

    std::vector<uint32_t> keys;
    uint32_t index = 0, osKey = 0;
    // index carries the position from call to call. 60 is found too, as it still maps to itself.
    while (FrameEnumOsKeys(60, &index, &osKey))
        keys.push_back(osKey);
    EXPECT_EQ(keys, (std::vector<uint32_t>{50, 51, 60}));
}

TEST_F(FrameKeyTest, WrongTablesAndKeysPastTheTableAreRefused) {
    std::array<uint32_t, FRAME_KEYS> table;
    table.fill(7);
    {
        CAssertCatcher asserts;
        FrameSetKeyRemap(3, table.data());
        EXPECT_TRUE(asserts.Saw("count == arrsize(s_remapTable)"));
    }
    FrameGetKeyRemap(FRAME_KEYS, table.data());
    EXPECT_EQ(table[9], 9u);

    const uint32_t frame = Make();
    FrameSetFocus(frame);
    CAssertCatcher asserts;
    // 117 is the first code past the table: it is neither registered nor passed on, not even to
    // the focus.
    FrameRegisterKey(frame, FRAME_KEYS, 0);
    Down(FRAME_KEYS);
    EXPECT_TRUE(asserts.Saw("evt->key < arrsize(s_remapTable)"));
    EXPECT_EQ(Downs(), Seen{});
    FrameRegisterKey(frame + 1, 10, 0);
    EXPECT_TRUE(asserts.Saw("Validate(id)"));
    uint32_t index = 0;
    EXPECT_FALSE(FrameEnumOsKeys(3, &index, nullptr));
    EXPECT_TRUE(asserts.Saw("osKey"));
}

// Keys remapped to game controls reach the frames registered for the
// control; codes between the keys and the controls, and past the last
// control, are neither.
TEST_F(FrameKeyTest, AKeyRemappedToAControlReachesTheControlsRegistration) {
    std::array<uint32_t, FRAME_KEYS> table;
    FrameGetKeyRemap(FRAME_KEYS, table.data());
    table[43] = FRAME_KEY_CONTROL_LAST;
    table[9] = 152;
    table[10] = 140;
    FrameSetKeyRemap(FRAME_KEYS, table.data());
    const uint32_t focus = Make();
    const uint32_t quit = Make();
    const uint32_t escape = Make();
    FrameSetFocus(focus);
    // The registration is for the control's code, so the frame receives 201 although key 43 was
    // pressed; any-modifiers lets the held Ctrl pass.
    FrameRegisterKey(quit, FRAME_KEY_CONTROL_LAST, FRAME_KEY_ANY_MODIFIERS);
    FrameRegisterKey(escape, 152, FRAME_KEY_PRIORITY | FRAME_KEY_SHIFT);
    Down(43, MOD_CTRL);
    Up(43);
    Down(9);  // the control's registration wants Shift
    Up(9);
    Down(9, MOD_SHIFT);
    Up(9);
    Down(10);  // nobody takes control 140: the focus gets the key itself
    Up(10);
    EXPECT_EQ(Downs(), (Seen{{quit, FRAME_MSG_KEY_DOWN, FRAME_KEY_CONTROL_LAST},
                             {focus, FRAME_MSG_KEY_DOWN, 9},
                             {escape, FRAME_MSG_KEY_DOWN, 152},
                             {focus, FRAME_MSG_KEY_DOWN, 10}}));
    EXPECT_EQ(Ups(), (Seen{{quit, FRAME_MSG_KEY_UP, FRAME_KEY_CONTROL_LAST},
                           {focus, FRAME_MSG_KEY_UP, 9},
                           {escape, FRAME_MSG_KEY_UP, 152},
                           {focus, FRAME_MSG_KEY_UP, 10}}));
    // The codes are 117, 127 and 202: just past the keys, just below the controls and just past
    // the last control.
    for (const uint32_t code : {FRAME_KEYS, FRAME_KEY_CONTROL_FIRST - 1, FRAME_KEY_CODES}) {
        SCOPED_TRACE(code);
        CAssertCatcher asserts;
        FrameRegisterKey(quit, code, 0);
        EXPECT_TRUE(asserts.Saw("FrameKeyIsCode(key)"));
    }
}

TEST_F(FrameKeyTest, RegistrationsAreKeptOncePerFlagsAndRemovedByFlags) {
    const uint32_t frame = Make();
    FrameRegisterKey(frame, 10, FRAME_KEY_SHIFT);
    // A second registration with the same key and flags adds nothing, and one removal with those
    // flags is enough.
    FrameRegisterKey(frame, 10, FRAME_KEY_SHIFT);
    FrameRegisterKey(frame, 10, FRAME_KEY_CTRL);
    FrameUnregisterKey(frame, 10, FRAME_KEY_SHIFT);
    Down(10, MOD_SHIFT);
    Up(10);
    Down(10, MOD_CTRL);
    Up(10);
    EXPECT_EQ(Downs(), (Seen{{frame, FRAME_MSG_KEY_DOWN, 10}}));

    // Any-modifiers replaces the others and then takes no more.
    FrameRegisterKey(frame, 10, FRAME_KEY_ANY_MODIFIERS);
    // Dropped, because any-modifiers already covers Alt; once the next line removes that one,
    // nothing is left to take the key.
    FrameRegisterKey(frame, 10, FRAME_KEY_ALT);
    FrameUnregisterKey(frame, 10, FRAME_KEY_ANY_MODIFIERS);
    Down(10, MOD_ALT);
    Up(10);
    EXPECT_EQ(Downs(), Seen{});

    FrameRegisterKey(frame, 11, 0);
    FrameRegisterKey(frame, 12, 0);
    FrameUnregisterKeys(frame);
    Down(11);
    Down(12);
    EXPECT_EQ(Downs(), Seen{});
}

TEST_F(FrameKeyTest, RepeatsAndSecondDownsFollowThePressedKey) {
    const uint32_t focus = Make();
    const uint32_t plain = Make(0, 0, 1);
    const uint32_t repeating = Make(0, 0, 1);
    FrameSetFocus(focus);
    FrameRegisterKey(plain, 32, 0);
    FrameRegisterKey(repeating, 33, FRAME_KEY_REPEAT);
    FrameRegisterKey(plain, 33, 0);  // later, ties keep the earlier
    // Key 32 gets no repeat, as its registration lacks FRAME_KEY_REPEAT; key 33's has it; key 10
    // goes to the focus, which gets repeats without a flag. The second down and the second up are
    // dropped for all three.
    for (const uint32_t key : {32u, 33u, 10u}) {
        Down(key);
        Down(key);  // a second down of a key that is down
        Repeat(key);
        Up(key);
        Up(key);  // an up without a down
    }
    EXPECT_EQ(Downs(), (Seen{{plain, FRAME_MSG_KEY_DOWN, 32},
                             {repeating, FRAME_MSG_KEY_DOWN, 33},
                             {repeating, FRAME_MSG_KEY_DOWN, 33},
                             {focus, FRAME_MSG_KEY_DOWN, 10},
                             {focus, FRAME_MSG_KEY_DOWN, 10}}));
    EXPECT_EQ(Ups(), (Seen{{plain, FRAME_MSG_KEY_UP, 32},
                           {repeating, FRAME_MSG_KEY_UP, 33},
                           {focus, FRAME_MSG_KEY_UP, 10}}));
}

TEST_F(FrameKeyTest, AReceiverDestroyedDuringItsKeyDownGetsNoUp) {
    const uint32_t focus = Make();
    FrameSetFocus(focus);
    FrameRegisterKey(focus, 10, 0);
    // The frame is both focus and registered, and dies while its own down is being handled.
    s_frameKeyTestActions[{focus, FRAME_MSG_KEY_DOWN}] = [focus] { FrameDestroy(focus); };
    Down(10);
    EXPECT_EQ(FrameGetFocus(), 0u);
    EXPECT_FALSE(FrameIsValid(focus));
    FrameSystemAdvance(0, 0, 0);  // the id is free again
    // Takes the very id of the dead receiver, so a press remembered under the stale id would send
    // its up to the wrong frame.
    const uint32_t reused = Make();
    EXPECT_EQ(reused, focus);
    Up(10);
    EXPECT_EQ(Ups(), Seen{});
    Down(10);
    EXPECT_EQ(Downs(), (Seen{{focus, FRAME_MSG_KEY_DOWN, 10}}));  // the first down only
}

TEST_F(FrameKeyTest, ClosingAModalFrameRestoresTheFocusOfItsOpening) {
    const uint32_t first = Make();
    const uint32_t second = Make();
    FrameSetFocus(first);
    // Opening saves first and clears the focus; inner, opened while there is none, has nothing to
    // give back.
    const uint32_t modal = Make(0, FRAME_STYLE_MODAL);
    EXPECT_EQ(FrameGetFocus(), 0u);
    const uint32_t inner = Make(modal, FRAME_STYLE_MODAL);
    FrameSetFocus(second);
    FrameDestroy(inner);  // saved none
    EXPECT_EQ(FrameGetFocus(), 0u);
    // The focus held at closing does not count: modal restores first, not second.
    FrameSetFocus(second);
    FrameDestroy(modal);
    EXPECT_EQ(FrameGetFocus(), first);
    EXPECT_TRUE(FrameHasFocus(first));

    // A saved focus that died meanwhile restores none.
    const uint32_t again = Make(0, FRAME_STYLE_MODAL);
    // The frame whose focus was saved is gone by the time again closes, and second is not kept in
    // its place.
    FrameDestroy(first);
    FrameSetFocus(second);
    FrameDestroy(again);
    EXPECT_EQ(FrameGetFocus(), 0u);
}

TEST_F(FrameKeyTest, AFocusFrameDestroyedWhileTheChangeIsBroadcastLeavesNoFocus) {
    const uint32_t listener = Make();
    const uint32_t target = Make();
    FrameRegisterMsg(listener, FRAME_MSG_FOCUS_CHANGED);
    // Runs inside FrameSetFocus, before target has been sent FRAME_MSG_FOCUS, so that message must
    // not go out any more.
    s_frameKeyTestActions[{listener, FRAME_MSG_FOCUS_CHANGED}] = [target] { FrameDestroy(target); };
    FrameSetFocus(target);
    EXPECT_EQ(FrameGetFocus(), 0u);
    EXPECT_EQ(Take(FRAME_MSG_FOCUS), Seen{});
    FrameSetFocus(listener);  // would touch the dead record
    EXPECT_EQ(FrameGetFocus(), listener);
}

}  // namespace
