/*
 * Checks the camera tweaker: values kept per preset, notifications that carry the previous value,
 * and the lifetime of listeners and of the tracked character. A table gives a parameter its slot,
 * getter, setter, default and new value, and two tests loop over it, so a new row is covered by
 * both. The recording listener turns a callback into a slot and floats; a test acts on the tweaker
 * and then calls Take, which also empties the record, so an earlier Take drops what the set-up
 * caused. The fixture's tests share its camera, tweaker and listener members, while the plain
 * tests create and destroy a tweaker themselves. Refused calls are recognised by the exact text of
 * the caught assert.
 */
#include "Game/WorldView/WvTweaker.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/WorldView/WvTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using WorldViewInt::CameraPreset;
using WorldViewInt::CCameraTweaker;
using WorldViewInt::ICameraTweaker;

// One notification: its slot and the previous value as floats (pairs and
// the frame component by component, flags and ints as 0 or their value, a
// character as 1 when there was one).
struct WvTweakTestHeard {
    int slot;
    std::vector<float> previous;
    // Compares the slot and the floats exactly, without a tolerance, so an expected previous value
    // must be the very float that the tweaker held.
    bool operator==(const WvTweakTestHeard&) const = default;
};

// Makes a record readable in a failure message: one notification of slot 14 with previous value 1
// gives "[14 1.000000]", and an empty record gives an empty string. Only six decimals are printed,
// so two unequal floats can look the same here.
std::string WvTweakTestPrint(const std::vector<WvTweakTestHeard>& heard) {
    std::string text;
    for (const WvTweakTestHeard& one : heard) {
        text += "[" + std::to_string(one.slot);
        for (float value : one.previous)
            text += " " + std::to_string(value);
        text += "]";
    }
    return text;
}

// Hears every parameter slot; may leave in the middle of a broadcast.
class CWvTweakTestListener final : public WorldViewInt::ICameraTweakerNotify {
public:
    // A listener without a tweaker still records and counts, but it can never unregister itself;
    // the destruction test uses this for the one that stays.
    explicit CWvTweakTestListener(ICameraTweaker* tweaker = nullptr) : m_tweaker(tweaker) {}

    void OnParam0(float p) override { Note(0, {p}); }
    void OnParam1(float p) override { Note(1, {p}); }
    void OnParam2(float p) override { Note(2, {p}); }
    // The int becomes a float so that one record type fits every slot; slot values and preset
    // indexes this small convert exactly.
    void OnParam3(int32_t p) override { Note(3, {float(p)}); }
    void OnParam4(float p) override { Note(4, {p}); }
    void OnParam5(float p) override { Note(5, {p}); }
    void OnParam6(float p) override { Note(6, {p}); }
    void OnParam7(float p) override { Note(7, {p}); }
    void OnParam8(float p) override { Note(8, {p}); }
    void OnParam9(float p) override { Note(9, {p}); }
    void OnParam10(float p) override { Note(10, {p}); }
    void OnParam11(float p) override { Note(11, {p}); }
    void OnParam12(float p) override { Note(12, {p}); }
    void OnParam13(float p) override { Note(13, {p}); }
    void OnParam14(float p) override { Note(14, {p}); }
    // The components are copied during the callback, so the record does not depend on how long the
    // pointer stays valid.
    void OnParam15(const Vec2* p) override { Note(15, {p->x, p->y}); }
    void OnParam16(float p) override { Note(16, {p}); }
    void OnParam17(float p) override { Note(17, {p}); }
    void OnParam18(float p) override { Note(18, {p}); }
    void OnParam19(float p) override { Note(19, {p}); }
    void OnParam20(float p) override { Note(20, {p}); }
    void OnParam21(const Vec2* p) override { Note(21, {p->x, p->y}); }
    void OnParam22(float p) override { Note(22, {p}); }
    void OnParam23(float p) override { Note(23, {p}); }
    void OnParam24(float p) override { Note(24, {p}); }
    void OnParam25(float p) override { Note(25, {p}); }
    void OnParam26(const Vec2* p) override { Note(26, {p->x, p->y}); }
    void OnParam27(int32_t p) override { Note(27, {float(p)}); }
    void OnParam28(float p) override { Note(28, {p}); }
    void OnParam29(float p) override { Note(29, {p}); }
    void OnParam30(float p) override { Note(30, {p}); }
    void OnParam31(float p) override { Note(31, {p}); }
    void OnParam32(float p) override { Note(32, {p}); }
    void OnParam33(float p) override { Note(33, {p}); }
    void OnParam34(float p) override { Note(34, {p}); }
    void OnParam35(float p) override { Note(35, {p}); }
    void OnParam36(float p) override { Note(36, {p}); }
    void OnParam37(float p) override { Note(37, {p}); }
    void OnParam38(float p) override { Note(38, {p}); }
    void OnParam39(const Vec2* p) override { Note(39, {p->x, p->y}); }
    void OnParam40(float p) override { Note(40, {p}); }
    void OnParam41(float p) override { Note(41, {p}); }
    void OnParam42(const Vec2* p) override { Note(42, {p->x, p->y}); }
    void OnParam43(float p) override { Note(43, {p}); }
    // Only presence is kept, never the address, and the character is not dereferenced. A first
    // tracking is therefore heard as 0 and the loss of a tracked character as 1.
    void OnParam44(CharClient::CCharacter* p) override { Note(44, {p ? 1.0f : 0.0f}); }
    void OnParam45(const MathRect* p) override { Note(45, {p->x0, p->y0, p->x1, p->y1}); }
    void OnParam46(bool p) override { Note(46, {float(p)}); }
    void OnParam47(bool p) override { Note(47, {float(p)}); }
    void OnParam48(bool p) override { Note(48, {float(p)}); }
    // Counts the call before leaving, so a listener with no tweaker counts it too. One with a
    // tweaker unregisters from inside the callback, which means the caller's list changes while it
    // is telling its listeners.
    void OnTweakerUnregister() override {
        ++m_leaveCalls;
        if (m_tweaker)
            m_tweaker->UnregisterNotify(this);
    }

    // Leaves the tweaker when it hears this slot.
    void LeaveOn(int slot) { m_leaveSlot = slot; }
    // Moves the record out and leaves an empty one, so the next Take shows only what was heard
    // since this one. The leave count is separate and is not reset.
    std::vector<WvTweakTestHeard> Take() { return std::exchange(m_heard, {}); }
    int LeaveCalls() const { return m_leaveCalls; }

private:
    // Every slot callback ends here. The notification is stored before the listener may leave, so
    // the one that makes it leave is still in the record.
    void Note(int slot, std::vector<float> previous) {
        m_heard.push_back({slot, std::move(previous)});
        if (slot == m_leaveSlot && m_tweaker)
            m_tweaker->UnregisterNotify(this);
    }

    // Not owned, and may be null.
    ICameraTweaker* m_tweaker;
    std::vector<WvTweakTestHeard> m_heard;
    // No slot is negative, so -1 means that no notification makes the listener leave.
    int m_leaveSlot = -1;
    int m_leaveCalls = 0;
};

// Reads a pair through a pointer to the getter. The out value starts as -7, -7, which no pair in
// the table uses, so a getter that returns the pointer without writing to it gives a wrong value
// instead of a lucky match.
std::vector<float> WvTweakTestPair(Vec2* (ICameraTweaker::*get)(Vec2*) const, const ICameraTweaker& tweaker) {
    Vec2 out = {-7.0f, -7.0f};
    const Vec2* answer = (tweaker.*get)(&out);
    EXPECT_EQ(answer, &out) << "a pair getter answers its out pointer";
    return {out.x, out.y};
}

// Same check for the frame getter: it must return its out pointer, and the zeros put in beforehand
// differ from both the default frame and the changed one.
std::vector<float> WvTweakTestFrame(const ICameraTweaker& tweaker) {
    MathRect out = {};
    EXPECT_EQ(tweaker.GetDebugTrackFrame(&out), &out);
    return {out.x0, out.y0, out.x1, out.y1};
}

// A parameter: its notify slot, how to read it, its default and a setter of
// a new value that the getter then gives.
struct WvTweakTestParam {
    const char* name;
    int slot;
    // Takes the tweaker as an argument and captures nothing, so the same row can read any tweaker
    // and whichever preset is current in it.
    std::function<std::vector<float>(const ICameraTweaker&)> get;
    std::vector<float> byDefault;
    std::function<void(ICameraTweaker&)> set;
    // Must differ from byDefault, or the setter test could not tell a stored value from an
    // untouched one.
    std::vector<float> changed;
};

// Builds a row for a parameter with a single value. The name is pasted after Get and Set, so it
// must match both methods. The getter's answer is cast to float, which lets ints and bools share
// the macro, while next reaches the setter with its own type: 1 for the controller type, true for
// the flags.
#define WV_TWEAK_FLOAT(Name, slot, value, next)                                                     \
    WvTweakTestParam {                                                                              \
        #Name, slot, [](const ICameraTweaker& t) { return std::vector<float>{float(t.Get##Name())}; }, \
            {value}, [](ICameraTweaker& t) { t.Set##Name(next); }, { next }                          \
    }
// The same for a Vec2 parameter; the setter takes the pair by value, and the getter goes through
// WvTweakTestPair, which also checks the returned pointer.
#define WV_TWEAK_PAIR(Name, slot, x, y, nx, ny)                                                      \
    WvTweakTestParam {                                                                               \
        #Name, slot, [](const ICameraTweaker& t) { return WvTweakTestPair(&ICameraTweaker::Get##Name, t); }, \
            {x, y}, [](ICameraTweaker& t) { t.Set##Name(Vec2{nx, ny}); }, { nx, ny }                 \
    }

// Every parameter with a notification, in notify order, with the defaults
// of a new tweaker.
std::vector<WvTweakTestParam> WvTweakTestParams() {
    // Slots 27 and 44 have no row: 27 reports a preset switch and 44 the tracked character, and
    // each has its own test. Values are compared exactly, so a default such as 0.1570796f has to
    // round to the same float that the tweaker stores.
    return {
        WV_TWEAK_FLOAT(FocusHeightFactor, 0, 0.8f, 0.6f),
        WV_TWEAK_FLOAT(AirFocusRange, 1, 300.0f, 200.0f),
        WV_TWEAK_FLOAT(AirFocusBlend, 2, 0.5f, 0.25f),
        WV_TWEAK_FLOAT(DebugControllerType, 3, 2.0f, 1),
        WV_TWEAK_FLOAT(DuelCenterBlend, 4, 0.0f, 0.5f),
        WV_TWEAK_FLOAT(DuelCenterRate, 5, 5.0f, 4.0f),
        WV_TWEAK_FLOAT(DuelPitchHardSlack, 6, 0.1570796f, 0.2f),
        WV_TWEAK_FLOAT(DuelPitchSlackMax, 7, 0.3490658f, 0.3f),
        WV_TWEAK_FLOAT(DuelPitchSoftSlack, 8, 0.122173f, 0.1f),
        WV_TWEAK_FLOAT(DuelPitchSoftRate, 9, 1.0f, 2.0f),
        WV_TWEAK_FLOAT(DuelYawHardSlack, 10, 0.1570796f, 0.2f),
        WV_TWEAK_FLOAT(DuelYawSlackMax, 11, 0.3490658f, 0.3f),
        WV_TWEAK_FLOAT(DuelYawSoftSlack, 12, 0.122173f, 0.1f),
        WV_TWEAK_FLOAT(DuelYawSoftRate, 13, 1.0f, 2.0f),
        WV_TWEAK_FLOAT(Fov, 14, 1.308997f, 1.0f),
        WV_TWEAK_PAIR(FovRange, 15, 0.0174533f, 3.124139f, 0.1f, 2.0f),
        WV_TWEAK_FLOAT(GamepadFollowCutoff, 16, 2.96706f, 2.0f),
        WV_TWEAK_FLOAT(GamepadPitchSpeed, 17, 1.047198f, 1.5f),
        WV_TWEAK_FLOAT(GamepadRecenterTime, 18, 0.4f, 0.3f),
        WV_TWEAK_FLOAT(GamepadFollowRate, 19, 2.0f, 3.0f),
        WV_TWEAK_FLOAT(GamepadYawSpeed, 20, 1.570796f, 1.0f),
        WV_TWEAK_PAIR(MinipetZoomRange, 21, 75.0f, 450.0f, 60.0f, 300.0f),
        WV_TWEAK_FLOAT(MinipetZoomFraction, 22, 1.0f, 0.5f),
        WV_TWEAK_FLOAT(MinipetHeight, 23, 50.0f, 40.0f),
        WV_TWEAK_FLOAT(MinipetPitch, 24, -0.5235988f, -0.4f),
        WV_TWEAK_FLOAT(MinipetYawOffset, 25, 1.570796f, 1.0f),
        WV_TWEAK_PAIR(PitchRange, 26, -1.256637f, 1.256637f, -1.0f, 1.0f),
        WV_TWEAK_FLOAT(RaceHeightScaleLarge, 28, 1.5f, 1.25f),
        WV_TWEAK_FLOAT(RaceHeightScaleSmall, 29, 0.7f, 0.75f),
        WV_TWEAK_FLOAT(DebugVerticalSpeed, 30, 100.0f, 50.0f),
        WV_TWEAK_FLOAT(DebugFovRate, 31, 1.0f, 2.0f),
        WV_TWEAK_FLOAT(DebugMoveSpeed, 32, 200.0f, 100.0f),
        WV_TWEAK_FLOAT(DebugMoveRate, 33, 0.5f, 0.75f),
        WV_TWEAK_FLOAT(DebugPitchSpeed, 34, 0.1570796f, 0.2f),
        WV_TWEAK_FLOAT(DebugRollSpeed, 35, 0.1047198f, 0.2f),
        WV_TWEAK_FLOAT(DebugAngleRate, 36, 1.0f, 2.0f),
        WV_TWEAK_FLOAT(DebugYawSpeed, 37, 0.1570796f, 0.2f),
        WV_TWEAK_FLOAT(LookUpFov, 38, 1.570796f, 1.4f),
        WV_TWEAK_PAIR(LookUpPitchRange, 39, 0.8377581f, 1.117011f, 0.5f, 1.0f),
        WV_TWEAK_FLOAT(CenterRate, 40, 10.0f, 8.0f),
        WV_TWEAK_FLOAT(EyeRate, 41, 10.0f, 6.0f),
        WV_TWEAK_PAIR(ZoomRange, 42, 75.0f, 450.0f, 100.0f, 500.0f),
        WV_TWEAK_FLOAT(DebugTrackDistance, 43, 300.0f, 250.0f),
        WvTweakTestParam{"DebugTrackFrame", 45, WvTweakTestFrame, {-1.0f, -1.0f, 1.0f, 1.0f},
                         [](ICameraTweaker& t) { t.SetDebugTrackFrame({-0.5f, -0.25f, 0.5f, 0.75f}); },
                         {-0.5f, -0.25f, 0.5f, 0.75f}},
        WV_TWEAK_FLOAT(DebugCollision, 46, 0.0f, true),
        WV_TWEAK_FLOAT(DebugWheelFov, 47, 0.0f, true),
        WV_TWEAK_FLOAT(UseGameTime, 48, 0.0f, true),
    };
}

#undef WV_TWEAK_FLOAT
#undef WV_TWEAK_PAIR

// The camera is there for its refreshes counter, by which the tests see that the tweaker had the
// controller rebuilt.
class WvTweakerTest : public ::testing::Test {
protected:
    // Registers in the constructor body, when both members are fully built, so every fixture test
    // starts with one listener and an empty record.
    WvTweakerTest() : m_listener(&m_tweaker) { m_tweaker.RegisterNotify(&m_listener); }

    WvTest::CWvTestCamera m_camera;
    CCameraTweaker m_tweaker;
    CWvTweakTestListener m_listener;
};

}  // namespace

// Every preset of a new tweaker holds the defaults; the getters read them,
// along with the preset count, the current preset and the values without
// notifications.
TEST_F(WvTweakerTest, NewPresetsHoldTheDefaults) {
    const CameraPreset defaults = WorldViewInt::CameraPresetDefaults();
    for (int preset = 0; preset < WorldViewInt::CAMERA_TWEAKER_PRESETS; ++preset) {
        const CameraPreset& record = m_tweaker.GetPresetRecord(preset);
        // Compares the whole record byte by byte, so a field added to CameraPreset is covered here
        // without a change to the test.
        EXPECT_EQ(std::memcmp(&record, &defaults, sizeof(CameraPreset)), 0) << "preset " << preset;
    }
    // Preset 0 is current in a new tweaker, so the getters read that one; the loop above covers
    // the others.
    for (const WvTweakTestParam& param : WvTweakTestParams())
        EXPECT_EQ(param.get(m_tweaker), param.byDefault) << param.name;
    EXPECT_EQ(m_tweaker.GetPresetCount(), 3);
    EXPECT_EQ(m_tweaker.GetPreset(), 0);
    EXPECT_EQ(m_tweaker.GetDebugTrackCharacter(), nullptr);
    EXPECT_FLOAT_EQ(m_tweaker.GetStereoSeparation(), 1.2f);
    EXPECT_FLOAT_EQ(m_tweaker.GetStereoConvergence(), 0.7f);
    EXPECT_FLOAT_EQ(m_tweaker.GetScreenshotTiles(), 4.0f);
    EXPECT_EQ(defaults.flags, 0u);
}

// Each setter stores its value in the current preset only and fires its own
// slot with the previous value; setting the same value again fires again
// (except the controller type, which rebuilds the controller instead).
TEST_F(WvTweakerTest, EachSetterFiresItsSlotWithThePreviousValue) {
    // One tweaker serves the whole loop. Each row still expects its own default as the previous
    // value, so a setter that also changed a later parameter would fail at that parameter's row.
    for (const WvTweakTestParam& param : WvTweakTestParams()) {
        param.set(m_tweaker);
        EXPECT_EQ(m_listener.Take(), (std::vector<WvTweakTestHeard>{{param.slot, param.byDefault}})) << param.name;
        EXPECT_EQ(param.get(m_tweaker), param.changed) << param.name;
        // The second call shows which value is reported: for Fov the first call gives slot 14 with
        // 1.308997 and this one gives slot 14 with 1, the value just stored.
        param.set(m_tweaker);
        const auto again = m_listener.Take();
        // Slot 3 is the controller type, whose setter ignores an unchanged value.
        if (param.slot == 3)
            EXPECT_TRUE(again.empty()) << WvTweakTestPrint(again);
        else
            EXPECT_EQ(again, (std::vector<WvTweakTestHeard>{{param.slot, param.changed}})) << param.name;
    }
    m_tweaker.SetPreset(1);
    // Drops the slot 27 notification of the preset switch. What follows reads preset 1, which must
    // still hold the defaults after every parameter of preset 0 was changed.
    m_listener.Take();
    for (const WvTweakTestParam& param : WvTweakTestParams())
        EXPECT_EQ(param.get(m_tweaker), param.byDefault) << param.name << " of the other preset";
}

TEST_F(WvTweakerTest, StereoAndScreenshotSettersStoreSilently) {
    m_tweaker.SetStereoSeparation(2.0f);
    m_tweaker.SetStereoConvergence(0.5f);
    m_tweaker.SetScreenshotTiles(2.0f);
    // One check after all three setters is enough, since a notification from any of them would
    // still be in the record.
    EXPECT_TRUE(m_listener.Take().empty());
    EXPECT_EQ(m_tweaker.GetStereoSeparation(), 2.0f);
    EXPECT_EQ(m_tweaker.GetStereoConvergence(), 0.5f);
    EXPECT_EQ(m_tweaker.GetScreenshotTiles(), 2.0f);
}

TEST_F(WvTweakerTest, ControllerTypeRebuildsTheControllerOnlyWhenItChanges) {
    // This is the type a new tweaker already has, so nothing may be rebuilt or notified.
    m_tweaker.SetDebugControllerType(WorldViewInt::CAMERA_DEBUG_TRAVEL);
    EXPECT_EQ(m_camera.refreshes, 0);
    EXPECT_TRUE(m_listener.Take().empty());
    m_tweaker.SetDebugControllerType(WorldViewInt::CAMERA_DEBUG_SCENIC);
    EXPECT_EQ(m_camera.refreshes, 1);
    EXPECT_EQ(m_listener.Take(), (std::vector<WvTweakTestHeard>{{3, {2.0f}}}));
    // An explicit refresh compares nothing: the count goes from 1 to 2 although the type stayed
    // the same.
    m_tweaker.RefreshController();
    EXPECT_EQ(m_camera.refreshes, 2);
}

// Switching presets fires slot 27 with the previous index, also for the
// current preset; the controller is rebuilt only when the debug camera kind
// differs; a preset past the last asserts and changes nothing.
TEST_F(WvTweakerTest, PresetSwitch) {
    struct Case {
        int preset;
        // A running total since the counter was cleared before the table, not the number of
        // rebuilds in this step.
        int refreshes;
        std::vector<WvTweakTestHeard> heard;
        int current;
    };
    // Gives preset 2 the tracking kind while presets 0 and 1 keep the default travel kind, then
    // returns to preset 0 and clears the counter and the record, because these steps cause
    // rebuilds and notifications of their own.
    m_tweaker.SetPreset(2);
    m_tweaker.SetDebugControllerType(WorldViewInt::CAMERA_DEBUG_TRACKING);
    m_tweaker.SetPreset(0);
    m_camera.refreshes = 0;
    m_listener.Take();
    // The rows depend on their order, as each starts from the preset the row before it left. Going
    // 0, 1, 2, 0 meets the kinds travel, travel, tracking, travel, so the total rises only at the
    // last two steps, to 1 and then 2.
    const Case cases[] = {
        {0, 0, {{27, {0.0f}}}, 0},  // already current
        {1, 0, {{27, {0.0f}}}, 1},  // same kind
        {2, 1, {{27, {1.0f}}}, 2},  // tracking instead of travel
        {0, 2, {{27, {2.0f}}}, 0},
    };
    for (const Case& c : cases) {
        m_tweaker.SetPreset(c.preset);
        EXPECT_EQ(m_camera.refreshes, c.refreshes) << c.preset;
        EXPECT_EQ(m_listener.Take(), c.heard) << c.preset;
        EXPECT_EQ(m_tweaker.GetPreset(), c.current);
    }
    // 3 is the first index past the last preset. -1 must end at the same assert, so a plain signed
    // comparison, which -1 would pass, fails here.
    for (int bad : {3, -1}) {
        // A new catcher for each value, so the expected list holds one text each time.
        CAssertCatcher asserts;
        m_tweaker.SetPreset(bad);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"preset < CAMERA_TWEAKER_PRESETS"});
        EXPECT_EQ(m_tweaker.GetPreset(), 0);
        EXPECT_TRUE(m_listener.Take().empty());
    }
}

// Listeners hear in the order they came; one that leaves during a broadcast
// leaves the walk whole and is not called again.
TEST_F(WvTweakerTest, ListenerLeavingDuringABroadcast) {
    CWvTweakTestListener second(&m_tweaker);
    m_tweaker.RegisterNotify(&second);
    // Slot 14 is Fov, so the next SetFov makes the first listener unregister while the second is
    // still waiting to be told.
    m_listener.LeaveOn(14);
    m_tweaker.SetFov(1.0f);
    EXPECT_EQ(m_listener.Take().size(), 1u);
    // The second listener must be reached although the one before it left the list during the same
    // broadcast.
    EXPECT_EQ(second.Take().size(), 1u);
    m_tweaker.SetFov(1.1f);
    EXPECT_TRUE(m_listener.Take().empty());
    // The previous value is 1.0f from the first SetFov, which shows that the value was stored even
    // though the list changed during that call.
    EXPECT_EQ(second.Take(), (std::vector<WvTweakTestHeard>{{14, {1.0f}}}));
    // The second listener is local to this test and goes before the fixture's tweaker does, so it
    // has to leave by itself.
    m_tweaker.UnregisterNotify(&second);
    m_tweaker.RegisterNotify(&m_listener);  // the fixture's tweaker lets it go at the end
}

TEST_F(WvTweakerTest, DoubleRegistrationAndStrangersAreRefused) {
    {
        CAssertCatcher asserts;
        m_tweaker.RegisterNotify(&m_listener);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!iter.IsValid()"});
    }
    // Any setter with a slot would do: a listener entered twice would record two notifications for
    // this one call.
    m_tweaker.SetEyeRate(5.0f);
    EXPECT_EQ(m_listener.Take().size(), 1u) << "registered once";
    // Never registered, so the tweaker cannot find it in its list and must assert.
    CWvTweakTestListener stranger;
    CAssertCatcher asserts;
    m_tweaker.UnregisterNotify(&stranger);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"iter.IsValid()"});
}

// A destroyed tweaker tells every listener to leave; a listener of the
// registered-bit kind clears its bit; one that stays is reported and let go.
TEST(WvTweakerLife, DestructionSendsListenersAway) {
    // Adds nothing of its own, so the registered bit and the answer to OnTweakerUnregister are
    // those of CCameraTweakerListener.
    struct CWvTweakTestBitListener final : WorldViewInt::CCameraTweakerListener {};
    // The listeners are declared before the tweaker is created and outlive it, so they can be
    // asked afterwards what they were told.
    CWvTweakTestBitListener bitListener;
    CWvTweakTestListener leaving;
    CWvTweakTestListener staying;
    auto* tweaker = new CCameraTweaker();
    // The assignment replaces the whole state of the listener, tweaker pointer included, so it
    // comes before the registration.
    leaving = CWvTweakTestListener(tweaker);
    bitListener.TweakerRegister(tweaker);
    EXPECT_TRUE(bitListener.IsTweakerRegistered());
    tweaker->RegisterNotify(&leaving);
    tweaker->RegisterNotify(&staying);
    {
        // The catcher has to exist before the delete, as the assert about the listener that stayed
        // is raised during destruction.
        CAssertCatcher asserts;
        delete tweaker;
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!m_notifyList.Head().IsValid()"});
    }
    EXPECT_FALSE(bitListener.IsTweakerRegistered());
    EXPECT_EQ(leaving.LeaveCalls(), 1);
    // The one that stays was told as well, and exactly once; it only did not unregister in answer.
    EXPECT_EQ(staying.LeaveCalls(), 1);
    CAssertCatcher asserts;
    // The bit was cleared by the destruction, so a second call finds it unset and asserts.
    bitListener.OnTweakerUnregister();
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_flags.TestBit(BIT_CAMERA_TWEAKER_REGISTERED)"});
}

TEST(WvTweakerLife, OneTweakerPerProcess) {
    // Needs a process where no tweaker exists yet, so a test that creates the global one must also
    // destroy it, as this one does at its end.
    EXPECT_EQ(CameraSettings(), nullptr);
    {
        CAssertCatcher asserts;
        // Destroying without a tweaker is refused by an assert, and the test goes on from there
        // with nothing created.
        CameraTweakerDestroy();
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_cameraTweaker != NULL"});
    }
    CameraTweakerCreate();
    ICameraTweaker* first = CameraSettings();
    // Stops the test here on null, because the later steps need a live tweaker.
    ASSERT_NE(first, nullptr);
    {
        CAssertCatcher asserts;
        CameraTweakerCreate();
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_cameraTweaker == NULL"});
        EXPECT_EQ(CameraSettings(), first) << "the first stays";
    }
    struct CWvTweakTestBitListener final : WorldViewInt::CCameraTweakerListener {};
    CWvTweakTestBitListener listener;
    // No tweaker is passed this time. The global one must be the one used, since destroying it
    // below clears the listener's bit.
    listener.TweakerRegister();
    listener.TweakerRegister();  // once only
    EXPECT_TRUE(listener.IsTweakerRegistered());
    CameraTweakerDestroy();
    EXPECT_EQ(CameraSettings(), nullptr);
    EXPECT_FALSE(listener.IsTweakerRegistered());
}

// The tracked character: listened to while any preset tracks it, cleared
// from every preset when it goes away (slot 44 only for the current one),
// and let go when the tweaker goes first.
TEST_F(WvTweakerTest, TrackedCharacter) {
    CharClient::CContext context;
    ChCliTest::CChCliTestAgent agent(5, CharClient::CHAR_KIND_MONSTER);
    // Allocated with new so that the test chooses the moment of its destruction; the context and
    // the agent are locals that outlive both characters.
    auto* character = new CharClient::CCharacter(&context, &agent);
    character->Finalize();

    m_tweaker.SetDebugTrackCharacter(character);
    EXPECT_EQ(m_listener.Take(), (std::vector<WvTweakTestHeard>{{44, {0.0f}}}));
    EXPECT_TRUE(character->HasNotify(&m_tweaker));
    m_tweaker.SetDebugTrackCharacter(character);
    EXPECT_TRUE(m_listener.Take().empty()) << "the same character changes nothing";

    m_tweaker.SetPreset(2);
    m_tweaker.SetDebugTrackCharacter(character);  // two presets track it, one registration
    // Clears the character from preset 2 only. The registration may end only when no preset holds
    // the character any more, so each change has to look at all presets and not just the current
    // one.
    m_tweaker.SetDebugTrackCharacter(nullptr);
    EXPECT_TRUE(character->HasNotify(&m_tweaker)) << "preset 0 still tracks it";
    m_tweaker.SetDebugTrackCharacter(character);
    // Presets 0 and 2 track the character now, and preset 1, which does not, becomes current. The
    // record is emptied next, so the deletion is judged by itself.
    m_tweaker.SetPreset(1);
    m_listener.Take();

    delete character;  // tells the tweaker
    EXPECT_TRUE(m_listener.Take().empty()) << "preset 1 did not track it";
    // Both tracking presets must lose the pointer although neither is current; otherwise a later
    // switch to one of them would bring back a deleted character.
    for (int preset = 0; preset < 3; ++preset)
        EXPECT_EQ(m_tweaker.GetPresetRecord(preset).debugTrackCharacter, nullptr) << preset;

    auto* second = new CharClient::CCharacter(&context, &agent);
    second->Finalize();
    m_tweaker.SetDebugTrackCharacter(second);
    m_listener.Take();
    // Called directly while the character is alive, so its listener list can still be examined
    // afterwards. Preset 1 is current and tracks it, hence slot 44 with 1.
    m_tweaker.OnCharacterDestroyed(second);
    EXPECT_EQ(m_listener.Take(), (std::vector<WvTweakTestHeard>{{44, {1.0f}}})) << "the current preset's";
    EXPECT_FALSE(second->HasNotify(&m_tweaker));
    const CharClient::ICharacterNotify* gone = nullptr;
    {
        // A second tweaker in its own scope tracks the same character and goes first, the reverse
        // of the deletion above.
        CCameraTweaker shortLived;
        shortLived.SetDebugTrackCharacter(second);
        // Kept as the notify type that HasNotify takes, so the character can be asked about this
        // entry after the scope ends.
        gone = &shortLived;
        EXPECT_TRUE(second->HasNotify(gone));
    }
    EXPECT_FALSE(second->HasNotify(gone)) << "the tweaker let the character go";
    // Declared before the delete so that an assert raised by the character's destruction would be
    // counted.
    CAssertCatcher asserts;
    delete second;  // no listener left behind
    EXPECT_EQ(asserts.Count(), 0u);
}
