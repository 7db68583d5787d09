/*
 * Checks the volume controls and groups through their public functions, on a test clock instead of
 * real time. The fixture creates the groups before each test and frees them after it; a test makes
 * controls, runs passes and compares the levels. Control values set without a fade show at once,
 * but group levels change only in a pass. Each test releases its own controls, as the fixture's
 * TearDown frees just the groups.
 */
#include "Engine/Audio/AuVolume.h"

#include "Engine/Audio/AuTestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

using Audio::AUDIO_MASTER_VOLUME_GROUP;
using Audio::CVolumeControl;
using Audio::CVolumeGroup;

// Both differ from the master's token, so their groups are scaled by the master level.
constexpr Token64 kAuVolumeMusic = 0x4D55;
constexpr Token64 kAuVolumeCinema = 0xC1;

// Groups exist between start-up and shutdown; the test's passes advance
// the clock and update the groups.
class AuVolumeTest : public ::testing::Test {
protected:
    void SetUp() override { Audio::VolumeGroupsCreateDefault(); }
    void TearDown() override { Audio::VolumeGroupsFree(); }
    // The clock moves first, so that the update advances the fades by this pass's time.
    void Pass(uint32_t ms = 50) {
        m_clock.Pass(ms);
        Audio::VolumeGroupsUpdate();
    }
    // Stores the creation reference in m_controls for ReleaseControls to give back; a control
    // released by hand must not be made here.
    CVolumeControl* Control(Token64 group, float value) {
        CVolumeControl* control = Audio::VolumeControlCreate(group);
        control->SetValue(value, 0.0f);
        m_controls.push_back(control);
        return control;
    }
    void ReleaseControls() {
        for (CVolumeControl* control : m_controls)
            control->Release();
        m_controls.clear();
    }

    CAuTestClock m_clock;
    std::vector<CVolumeControl*> m_controls;
};

// A group's level is the product of its controls, times the master group's
// level for every group but the master group itself.
TEST_F(AuVolumeTest, GroupLevelsAreProductsOfTheirControls) {
    const struct Case {
        const char* what;
        std::vector<float> master;
        std::vector<float> music;
        float masterLevel;
        float musicLevel;
    } cases[] = {
        {"no controls", {}, {}, 1.0f, 1.0f},
        {"one music control", {}, {0.5f}, 1.0f, 0.5f},
        {"two music controls", {}, {0.5f, 0.4f}, 1.0f, 0.2f},
        {"the master scales music", {0.5f}, {0.5f}, 0.5f, 0.25f},
        {"two master controls", {0.5f, 0.5f}, {1.0f}, 0.25f, 0.25f},
        {"a muted master", {0.0f}, {0.8f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (float value : c.master)
            Control(AUDIO_MASTER_VOLUME_GROUP, value);
        for (float value : c.music)
            Control(kAuVolumeMusic, value);
        Pass();
        EXPECT_FLOAT_EQ(Audio::VolumeGroupGetLevel(Audio::VolumeGroupGetDefault()), c.masterLevel);
        // In the first case this call creates the music group after the pass, so the level read is
        // the initial 1.
        EXPECT_FLOAT_EQ(Audio::VolumeGroupGetLevel(Audio::VolumeGroupFindOrCreate(kAuVolumeMusic)), c.musicLevel);
        // The groups live on through all cases; controls left in them would multiply into the next
        // case's levels.
        ReleaseControls();
    }
}

TEST_F(AuVolumeTest, ValuesAreClampedToZeroToOne) {
    const struct Case {
        float value;
        float expected;
    } cases[] = {
        {1.5f, 1.0f}, {0.3f, 0.3f}, {-0.5f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        CVolumeControl* control = Control(kAuVolumeMusic, c.value);
        // Reads the control's own value, not the group's product, so neither a pass nor the other
        // controls in the group matter.
        EXPECT_FLOAT_EQ(control->GetValue(), c.expected) << c.value;
    }
    ReleaseControls();
}

TEST_F(AuVolumeTest, AControlFadesToItsValue) {
    CVolumeControl* control = Control(kAuVolumeCinema, 1.0f);
    control->SetValue(0.0f, 0.5f);
    // Five passes of 50 ms make 0.25 s of the 0.5 s fade, so the value is halfway from 1 to 0. As
    // the group's only control, with no master control, it also gives the group's level.
    for (int i = 0; i < 5; ++i)
        Pass(50);
    EXPECT_NEAR(control->GetValue(), 0.5f, 1e-4f);
    EXPECT_NEAR(Audio::VolumeGroupGetLevel(control->GetGroup()), 0.5f, 1e-4f);
    // Six more passes reach 0.55 s, past the end of the fade, where the value must stay at 0.
    for (int i = 0; i < 6; ++i)
        Pass(50);
    EXPECT_FLOAT_EQ(control->GetValue(), 0.0f);
    ReleaseControls();
}

// The default group answers for none and for its own token; token 0 names
// a group of its own.
TEST_F(AuVolumeTest, TheDefaultGroup) {
    CVolumeGroup* master = Audio::VolumeGroupGetDefault();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->GetName(), 0x02B6AC7DA45A4C2DULL);
    EXPECT_EQ(Audio::VolumeGroupFindOrCreate(AUDIO_MASTER_VOLUME_GROUP), master);
    CVolumeGroup* zero = Audio::VolumeGroupFindOrCreate(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_NE(zero, master);
    CVolumeControl* control = Control(0, 0.5f);
    EXPECT_EQ(control->GetGroup(), zero);
    Control(AUDIO_MASTER_VOLUME_GROUP, 0.8f);
    Pass();
    EXPECT_FLOAT_EQ(Audio::VolumeGroupGetLevel(nullptr), 0.8f);
    // The group's own 0.5 times the master's 0.8.
    EXPECT_FLOAT_EQ(Audio::VolumeGroupGetLevel(zero), 0.4f);
    ReleaseControls();
}

// A released control no longer counts; one made while no groups exist
// belongs to none but keeps its value; shutdown takes the groups from the
// controls still held.
TEST_F(AuVolumeTest, ControlsLeaveTheirGroups) {
    CVolumeControl* kept = Control(kAuVolumeMusic, 0.5f);
    // Made without the helper, since it is released by hand below and ReleaseControls would
    // release it a second time.
    CVolumeControl* dropped = Audio::VolumeControlCreate(kAuVolumeMusic);
    dropped->SetValue(0.1f, 0.0f);
    CVolumeGroup* music = kept->GetGroup();
    EXPECT_EQ(music->GetControlCount(), 2u);
    dropped->Release();
    EXPECT_EQ(music->GetControlCount(), 1u);
    Pass();
    // With the dropped control still counted this would be 0.5 * 0.1 = 0.05.
    EXPECT_FLOAT_EQ(Audio::VolumeGroupGetLevel(music), 0.5f);

    Audio::VolumeGroupsFree();
    EXPECT_EQ(kept->GetGroup(), nullptr);
    EXPECT_EQ(Audio::VolumeGroupFindOrCreate(kAuVolumeMusic), nullptr);
    EXPECT_FLOAT_EQ(Audio::VolumeGroupGetLevel(nullptr), 1.0f);
    CVolumeControl* early = Audio::VolumeControlCreate(kAuVolumeMusic);
    EXPECT_EQ(early->GetGroup(), nullptr);
    early->SetValue(0.7f, 0.0f);
    EXPECT_FLOAT_EQ(early->GetValue(), 0.7f);
    early->Release();
    // Releases the kept control after its group is gone, which must work without one.
    ReleaseControls();
    // Brings the groups back for TearDown to free.
    Audio::VolumeGroupsCreateDefault();
}

// The interface thread sets values while the update thread computes the
// levels: every level seen is one of the values set.
TEST_F(AuVolumeTest, SetValueFromAnotherThread) {
    CVolumeControl* control = Control(kAuVolumeMusic, 0.5f);
    std::atomic<bool> done{false};
    std::thread setter([&] {
        for (int i = 0; i < 20000; ++i)
            control->SetValue(i % 2 ? 0.5f : 0.25f, 0.0f);
        // A value the loop never sets, so the last check proves that the final write arrived.
        control->SetValue(0.125f, 0.0f);
        done = true;
    });
    std::vector<float> seen;
    while (!done) {
        Pass(1);
        seen.push_back(Audio::VolumeGroupGetLevel(control->GetGroup()));
    }
    setter.join();
    // The loop's last pass may have run before the final SetValue, so one more is needed after the
    // join.
    Pass(1);
    for (float level : seen)
        EXPECT_TRUE(level == 0.5f || level == 0.25f || level == 0.125f) << level;
    EXPECT_FLOAT_EQ(Audio::VolumeGroupGetLevel(control->GetGroup()), 0.125f);
    ReleaseControls();
}

}  // namespace
