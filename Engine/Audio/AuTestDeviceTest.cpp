/*
 * Checks that the test device logs each call as text, name first and then its arguments, and that
 * injected failures reach the caller. One test compares the whole log after a create, play and
 * start sequence. The other sets each failure switch and looks at the results and the untouched
 * handles.
 */
#include "Engine/Audio/AuTestDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioTestDevice, RecordsCallsWithTheirArguments) {
    CAuTestDevice device;
    Audio::SoundHandle sound = 0;
    ASSERT_TRUE(device.CreateFileSound(u"Sound/step.wav", Audio::SOUND_FLAG_3D, &sound));
    Audio::ChannelHandle channel = 0;
    int32_t error = -1;
    ASSERT_TRUE(device.PlaySound(sound, 0, &channel, &error));
    EXPECT_EQ(error, Audio::PLAY_ERROR_NONE);
    // A played channel is paused until Start is called on it.
    EXPECT_TRUE(device.IsPaused(channel));
    device.SetVolume(channel, 0.5f);
    device.SetListener({1, 2, 3}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1});
    device.Start(channel);
    EXPECT_FALSE(device.IsPaused(channel));
    // Queries such as IsPaused are logged too, so adding one above changes this list. The sound
    // got handle 1 and the channel 2.
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{
                                  "CreateFileSound Sound/step.wav 4", "PlaySound 1 0", "IsPaused 2",
                                  "SetVolume 2 0.5", "SetListener 1,2,3 0,0,0 0,1,0 0,0,-1", "Start 2",
                                  "IsPaused 2"}));
    EXPECT_EQ(device.CallCount("IsPaused"), 2u);
}

TEST(AudioTestDevice, InjectsFailures) {
    CAuTestDevice device;
    device.SetInitResult(false);
    EXPECT_FALSE(device.Init(true, false));
    EXPECT_EQ(device.Calls().back(), "Init true false");

    for (const int32_t injected : {Audio::PLAY_ERROR_MAX_AUDIBLE, Audio::PLAY_ERROR_OTHER}) {
        device.SetPlayError(injected);
        Audio::ChannelHandle channel = 0;
        int32_t error = 0;
        EXPECT_FALSE(device.PlaySound(7, 0, &channel, &error));
        EXPECT_EQ(error, injected);
        // A failed play leaves the caller's channel at 0.
        EXPECT_EQ(channel, 0u);
    }

    device.SetCreateFails(true);
    Audio::SoundHandle sound = 0;
    Audio::ChannelGroupHandle group = 0;
    Audio::DspHandle unit = 0;
    EXPECT_FALSE(device.CreateMemorySound("RIFF", 4, 0, &sound));
    EXPECT_FALSE(device.CreateChannelGroup(&group));
    EXPECT_FALSE(device.CreateDsp(&unit, 128, 3));
    EXPECT_EQ(sound + group + unit, 0u);
    // Failed calls are logged as well.
    EXPECT_EQ(device.Calls().back(), "CreateDsp 128 3");
}

}  // namespace
