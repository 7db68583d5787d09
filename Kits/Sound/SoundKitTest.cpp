/*
 * Plays small synthetic sounds through the kit's FMOD-style interface and checks the rendered
 * output, return codes, handles and counters. A typical test makes a CSoundTestSystem, starts a
 * channel paused, sets what it tests, unpauses, then renders a number of frames and compares them
 * with values worked out by hand. Panning hard left makes the left output equal the source
 * samples, so levels can be compared directly. The memory callbacks and the offline driver are
 * state outside a single system: they are set before the systems that need them and put back at
 * the end of the test.
 */
#include "Kits/Sound/SoundKit.h"

#include "Kits/Sound/SoundKitTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Frames 0..count-1 of a ramp whose frame i holds (i + 1) / 64, so that
// each output frame names the source frame it came from.
std::vector<float> SoundTestRamp(uint32_t count) {
    std::vector<float> ramp(count);
    // Frame 0 holds 1/64 and not 0, so that it differs from silence. Small multiples of 1/64 are
    // exact in a float, so the frame number can be recovered without error.
    for (uint32_t i = 0; i < count; ++i)
        ramp[i] = float(i + 1) / 64.0f;
    return ramp;
}

// The source frames (0-based, -1 for silence) of the output's left side.
std::vector<int32_t> SoundTestFrames(const std::vector<float>& left) {
    std::vector<int32_t> frames;
    // Reverses the ramp: 3/64 gives 3 - 1 = frame 2, and silence gives 0 - 1 = -1. The rounding
    // absorbs small mixing errors, but a value blended from two frames is rounded to one of them,
    // so this suits unresampled output.
    for (float value : left)
        frames.push_back(int32_t(std::lround(value * 64.0f)) - 1);
    return frames;
}

TEST(SoundKitTest, PausedPlayIsSilentUntilUnpaused) {
    CSoundTestSystem system;
    FMOD::Channel channel = system.Play(system.MakeSamples(std::vector<float>(4800, 0.5f)), true);
    ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
    // A paused channel gives exact zeros, not merely a low level, hence the exact comparison here.
    for (float value : system.RenderLeft(1000))
        ASSERT_EQ(value, 0.0f);
    bool paused = false;
    ASSERT_EQ(channel.getPaused(&paused), FMOD_OK);
    EXPECT_TRUE(paused);
    ASSERT_EQ(channel.setPaused(false), FMOD_OK);
    // The source starts from its beginning after the pause; 1,000 of its 4,800 frames are read, so
    // its end is not reached here.
    for (float value : system.RenderLeft(1000))
        ASSERT_FLOAT_EQ(value, 0.5f);
}

// Both loop points belong to the loop. With points 2 and 5 and a count of 1, frames 2 to 5 are
// heard twice and the sound then runs on to 6 and 7. A count of -1 never leaves the loop. The
// bidirectional loop turns at its ends without repeating them: 5 is followed by 4, and 2 by 3.
// With looping off, the points and the count have no effect.
TEST(SoundKitTest, LoopModesReadTheSourceFramesInOrder) {
    struct {
        FMOD_MODE mode;
        int32_t loopCount;
        std::vector<int32_t> frames;
    } cases[] = {
        {FMOD_LOOP_OFF, -1, {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1}},
        {FMOD_LOOP_NORMAL, 1, {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1}},
        {FMOD_LOOP_NORMAL, -1, {0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3}},
        {FMOD_LOOP_BIDI, -1, {0, 1, 2, 3, 4, 5, 4, 3, 2, 3, 4, 5, 4, 3, 2, 3}},
    };
    for (const auto& test : cases) {
        // Without interpolation, and with the source at the output's rate, each output frame is
        // one source frame, which SoundTestFrames needs.
        CSoundTestSystem system(FMOD_DSP_RESAMPLER_NOINTERP);
        FMOD::Channel channel = system.Play(system.MakeSamples(SoundTestRamp(8)), true);
        // Mode, points and count are set while the channel is paused, so that no frame is mixed
        // under the old settings.
        ASSERT_EQ(channel.setMode(test.mode), FMOD_OK);
        ASSERT_EQ(channel.setLoopPoints(2, FMOD_TIMEUNIT_PCM, 5, FMOD_TIMEUNIT_PCM), FMOD_OK);
        ASSERT_EQ(channel.setLoopCount(test.loopCount), FMOD_OK);
        ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
        ASSERT_EQ(channel.setPaused(false), FMOD_OK);
        EXPECT_EQ(SoundTestFrames(system.RenderLeft(16)), test.frames) << "mode " << test.mode;
    }
}

TEST(SoundKitTest, SeekAndPositionCountSourceFrames) {
    CSoundTestSystem system(FMOD_DSP_RESAMPLER_NOINTERP);
    FMOD::Channel channel = system.Play(system.MakeSamples(SoundTestRamp(48)), true);
    ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
    ASSERT_EQ(channel.setPosition(40, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // The sound has frames 0 to 47, so 48 is the first position refused. The refused call leaves
    // the position at 40, as the render below shows.
    EXPECT_EQ(channel.setPosition(48, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(channel.setPaused(false), FMOD_OK);
    EXPECT_EQ(SoundTestFrames(system.RenderLeft(4)), (std::vector<int32_t>{40, 41, 42, 43}));
    uint32_t position = 0;
    ASSERT_EQ(channel.getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // The position is the next frame to read: 40 plus the 4 rendered. In bytes it is 44 x 4 = 176,
    // because the source holds one 4-byte float per frame.
    EXPECT_EQ(position, 44u);
    ASSERT_EQ(channel.getPosition(&position, FMOD_TIMEUNIT_PCMBYTES), FMOD_OK);
    EXPECT_EQ(position, 44u * 4);
}

TEST(SoundKitTest, StartDelayCountsOnTheMixerClock) {
    CSoundTestSystem system(FMOD_DSP_RESAMPLER_NOINTERP);
    system.Render(300);  // the clock away from 0, and off a block edge
    // Both halves start at 1, so that the zero in the high half must have been written by the
    // call.
    uint32_t high = 1, low = 1;
    ASSERT_EQ(system->getDSPClock(&high, &low), FMOD_OK);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 300u);
    FMOD::Channel channel = system.Play(system.MakeSamples(SoundTestRamp(48)), true);
    ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
    // The start time is a clock value, not a length from now. The clock stands at 300, so a start
    // at 550 leaves 250 silent frames.
    ASSERT_EQ(channel.setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 300 + 250), FMOD_OK);
    ASSERT_EQ(channel.setPaused(false), FMOD_OK);
    const std::vector<int32_t> frames = SoundTestFrames(system.RenderLeft(260));
    // Output frames 0 to 249 are silent and frame 250 is source frame 0. The last one, 259, is
    // source frame 9, so the start is exact to the frame.
    for (size_t i = 0; i < 260; ++i)
        ASSERT_EQ(frames[i], i < 250 ? -1 : int32_t(i - 250)) << i;
}

TEST(SoundKitTest, EndDelayKeepsTheChannelPlayingThenItsHandleIsRefused) {
    CSoundTestSystem system;
    FMOD::Channel channel = system.Play(system.MakeSamples(std::vector<float>(480, 0.25f)), true);
    ASSERT_EQ(channel.setDelay(FMOD_DELAYTYPE_END_MS, 100, 0), FMOD_OK);  // 4,800 frames
    ASSERT_EQ(channel.setPaused(false), FMOD_OK);
    // The sound ends at 480 and its delay at 480 + 4,800 = 5,280. At 4,480 frames the channel is
    // silent but still counts as playing.
    system.Render(480 + 4000);
    bool playing = false;
    EXPECT_EQ(channel.isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
    // The total is now 5,480 frames, past 5,280. The channel has ended by itself, so its handle is
    // invalid, which is a different answer from the one for a stolen channel.
    system.Render(1000);
    EXPECT_EQ(channel.isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    int32_t count = -1;
    ASSERT_EQ(system->getChannelsPlaying(&count), FMOD_OK);
    EXPECT_EQ(count, 0);
}

TEST(SoundKitTest, StolenChannelHandleIsRefused) {
    // Two channels in all, so the third play has to take one that is in use.
    CSoundTestSystem system(FMOD_DSP_RESAMPLER_CUBIC, 2, 2);
    FMOD::Sound sound = system.MakeSamples(std::vector<float>(4800, 0.1f));
    FMOD::Channel least = system.Play(sound);
    // A higher number is less important, so this channel is the one given up, although both are
    // playing the same sound.
    ASSERT_EQ(least.setPriority(200), FMOD_OK);
    FMOD::Channel kept = system.Play(sound);
    FMOD::Channel newest = system.Play(sound);
    bool playing = false;
    EXPECT_EQ(least.isPlaying(&playing), FMOD_ERR_CHANNEL_STOLEN);
    EXPECT_EQ(kept.isPlaying(&playing), FMOD_OK);
    EXPECT_EQ(newest.isPlaying(&playing), FMOD_OK);
    // The new channel must not get the old handle's value, or the old handle would silently
    // control the new sound.
    EXPECT_NE(least.GetHandle(), newest.GetHandle());
    // A handle that was never set and the handle of another kind of object are both refused as
    // channels, so the kit tells its kinds of handle apart.
    EXPECT_EQ(FMOD::Channel().isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD::Channel(sound.GetHandle()).isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST(SoundKitTest, ReleasedSoundStopsItsChannelsAndIsRefused) {
    CSoundTestSystem system;
    FMOD::Sound sound = system.MakeSamples(std::vector<float>(4800, 0.1f));
    FMOD::Channel channel = system.Play(sound);
    // Releasing a sound that is playing is allowed: it ends the channel first. Afterwards both the
    // channel's and the sound's handles are refused, and the sound cannot be played again.
    ASSERT_EQ(sound.release(), FMOD_OK);
    bool playing = false;
    EXPECT_EQ(channel.isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(sound.release(), FMOD_ERR_INVALID_HANDLE);
    FMOD::Channel refused;
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &refused), FMOD_ERR_INVALID_HANDLE);
}

// 100 channels are mixed, the rest advance silently; the most important
// (lowest priority number) are the ones heard.
TEST(SoundKitTest, SoftwareChannelsAreMixedAndTheRestAreVirtual) {
    CSoundTestSystem system(FMOD_DSP_RESAMPLER_CUBIC, 500, 100);
    FMOD::Sound quiet = system.MakeSamples(std::vector<float>(48000, 1.0f / 1024.0f));
    FMOD::Sound loud = system.MakeSamples(std::vector<float>(48000, 0.25f));
    std::vector<FMOD::Channel> channels;
    for (int32_t i = 0; i < 150; ++i) {
        // Started paused, so that pan and priority are in place before the channel can be mixed.
        channels.push_back(system.Play(quiet, true));
        ASSERT_EQ(channels.back().setPan(-1.0f), FMOD_OK);
        ASSERT_EQ(channels.back().setPriority(200), FMOD_OK);
        ASSERT_EQ(channels.back().setPaused(false), FMOD_OK);
    }
    FMOD::Channel important = system.Play(loud, true);
    ASSERT_EQ(important.setPriority(0), FMOD_OK);
    ASSERT_EQ(important.setPan(-1.0f), FMOD_OK);
    ASSERT_EQ(important.setPaused(false), FMOD_OK);
    // Only 512 of the 48,000 frames are rendered, so no channel ends before the counts below are
    // read.
    const std::vector<float> left = system.RenderLeft(512);
    // The important channel takes one of the 100 mixed places and quiet ones take the other 99:
    // 0.25 + 99/1024 is about 0.347. If all 150 quiet ones were heard it would be about 0.396.
    EXPECT_FLOAT_EQ(left[100], 0.25f + 99.0f / 1024.0f);
    int32_t playing = 0;
    ASSERT_EQ(system->getChannelsPlaying(&playing), FMOD_OK);
    // Virtual channels count as playing too: 150 quiet ones and the important one.
    EXPECT_EQ(playing, 151);
    uint32_t position = 0;
    ASSERT_EQ(channels[0].getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // The position moves by the rendered length whether or not the channel is among those mixed.
    EXPECT_EQ(position, 512u);
}

// A second of the level in a new sound group of the limit and behaviour.
void SoundTestLimitedSound(CSoundTestSystem& system, int32_t limit, int32_t behavior, float level,
                           FMOD::SoundGroup* group, FMOD::Sound* sound) {
    ASSERT_EQ(system->createSoundGroup("limited", group), FMOD_OK);
    ASSERT_EQ(group->setMaxAudible(limit), FMOD_OK);
    ASSERT_EQ(group->setMaxAudibleBehavior(behavior), FMOD_OK);
    *sound = system.MakeSamples(std::vector<float>(48000, level));
    // The sound joins its group here, before the caller plays it, so that each play counts against
    // the limit.
    ASSERT_EQ(sound->setSoundGroup(*group), FMOD_OK);
}

// Behaviour 0 refuses the play, 1 plays it muted, 2 stops the quietest.
TEST(SoundKitTest, SoundGroupLimitBehaviours) {
    for (int32_t behavior = 0; behavior <= 2; ++behavior) {
        CSoundTestSystem system;
        FMOD::SoundGroup group;
        FMOD::Sound sound;
        SoundTestLimitedSound(system, 2, behavior, 0.125f, &group, &sound);
        FMOD::Channel first = system.Play(sound);
        FMOD::Channel quiet = system.Play(sound);
        ASSERT_EQ(first.setPan(-1.0f), FMOD_OK);
        ASSERT_EQ(quiet.setPan(-1.0f), FMOD_OK);
        // Half volume makes this the quietest of the group, 0.0625 against 0.125, and so the one
        // that behaviour 2 stops.
        ASSERT_EQ(quiet.setVolume(0.5f), FMOD_OK);
        FMOD::Channel third;
        // Called directly because the result is part of the test: behaviour 0 returns an error
        // here and the other two return FMOD_OK.
        const FMOD_RESULT result = system->playSound(FMOD_CHANNEL_FREE, sound, false, &third);
        int32_t playing = 0;
        ASSERT_EQ(group.getNumPlaying(&playing), FMOD_OK);
        bool isPlaying = false;
        if (behavior == 0) {
            EXPECT_EQ(result, FMOD_ERR_MAXAUDIBLE);
            // The refused play does not count, and the two channels that were playing go on.
            EXPECT_EQ(playing, 2);
            continue;
        }
        ASSERT_EQ(result, FMOD_OK);
        ASSERT_EQ(third.setPan(-1.0f), FMOD_OK);
        const float left = system.RenderLeft(256)[128];
        if (behavior == 1) {
            EXPECT_EQ(playing, 3);
            // The first gives 0.125 and the half-volume one 0.0625, in all 0.1875. The third adds
            // nothing but is still counted as playing.
            EXPECT_FLOAT_EQ(left, 0.125f * 1.5f);  // the newest muted
        } else {
            // The third replaces the quiet one, so the count stays at the limit of 2. Both
            // remaining channels are at full volume: 0.125 x 2 = 0.25.
            EXPECT_EQ(playing, 2);
            EXPECT_EQ(quiet.isPlaying(&isPlaying), FMOD_ERR_CHANNEL_STOLEN);
            EXPECT_FLOAT_EQ(left, 0.125f * 2.0f);
        }
    }
}

TEST(SoundKitTest, MutedChannelFadesInWhenAnOlderOneEnds) {
    CSoundTestSystem system;
    FMOD::SoundGroup group;
    FMOD::Sound sound;
    // A limit of 1 with behaviour 1: the second play succeeds but is muted until the first makes
    // room.
    SoundTestLimitedSound(system, 1, 1, 0.5f, &group, &sound);
    ASSERT_EQ(group.setMuteFadeSpeed(0.1f), FMOD_OK);  // 4,800 frames
    FMOD::Channel older = system.Play(sound);
    FMOD::Channel newer = system.Play(sound);
    ASSERT_EQ(older.setPan(-1.0f), FMOD_OK);
    ASSERT_EQ(newer.setPan(-1.0f), FMOD_OK);
    // Only the older channel is heard. If the newer one were mixed too, the level would be 1.0.
    EXPECT_FLOAT_EQ(system.RenderLeft(256)[0], 0.5f);
    ASSERT_EQ(older.stop(), FMOD_OK);
    // The first frame after the stop is already above zero but below full level, so the newer
    // channel neither jumps in nor waits for the block to end.
    const float partway = system.RenderLeft(2048)[0];
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 0.5f);
    // 2,048 + 4,096 = 6,144 frames have passed since the stop, more than the fade's 4,800, so the
    // last one is at full level.
    EXPECT_FLOAT_EQ(system.RenderLeft(4096).back(), 0.5f);
}

TEST(SoundKitTest, ChannelGroupsNestAndScale) {
    CSoundTestSystem system;
    FMOD::ChannelGroup parent, child, master;
    ASSERT_EQ(system->createChannelGroup("parent", &parent), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("child", &child), FMOD_OK);
    ASSERT_EQ(parent.addGroup(child), FMOD_OK);
    // The child is already under the parent. Taking the parent in as well would make a circle, and
    // a walk up or down the groups would never end.
    EXPECT_EQ(child.addGroup(parent), FMOD_ERR_INVALID_PARAM);  // a loop
    ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
    ASSERT_EQ(parent.setVolume(0.5f), FMOD_OK);
    ASSERT_EQ(child.setVolume(0.5f), FMOD_OK);
    ASSERT_EQ(master.setVolume(0.5f), FMOD_OK);
    FMOD::Channel channel = system.Play(system.MakeSamples(std::vector<float>(4800, 0.8f)));
    ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
    ASSERT_EQ(channel.setChannelGroup(child), FMOD_OK);
    int32_t count = 0;
    ASSERT_EQ(child.getNumChannels(&count), FMOD_OK);
    EXPECT_EQ(count, 1);
    // The volumes of child, parent and master multiply: 0.5 x 0.5 x 0.5 = 0.125, so 0.8 becomes
    // 0.1.
    EXPECT_FLOAT_EQ(system.RenderLeft(256)[10], 0.8f * 0.125f);
    const FMOD_VECTOR where{1, 2, 3};
    // Set on the parent, it reaches a channel that is in the child.
    ASSERT_EQ(parent.override3DAttributes(&where, nullptr), FMOD_OK);
    // The velocity starts at 9 so that the zero read below must come from the call: an override
    // without a velocity does not leave the caller's value standing.
    FMOD_VECTOR position{}, velocity{9, 9, 9};
    ASSERT_EQ(channel.get3DAttributes(&position, &velocity), FMOD_OK);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(velocity.x, 0.0f);
    ASSERT_EQ(child.release(), FMOD_OK);  // the channel moves to the master group
    // The parent's and the child's volumes no longer apply, only the master's: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(system.RenderLeft(256)[10], 0.8f * 0.5f);
}

// A group head of one channel at full volume hands its channel's block on
// as it is; any other volume or count sums and scales.
TEST(SoundKitTest, GroupHeadsSumTheirChannelsAtTheirVolume) {
    struct Case {
        float volume;
        int32_t channels;
    } cases[] = {{1.0f, 1}, {0.25f, 1}, {1.0f, 2}, {0.5f, 3}};
    // The first case is the one handed on unchanged. The others differ from it in volume, in
    // count, or in both.
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << test.volume << " channels " << test.channels);
        CSoundTestSystem system;
        FMOD::ChannelGroup group;
        ASSERT_EQ(system->createChannelGroup("group", &group), FMOD_OK);
        ASSERT_EQ(group.setVolume(test.volume), FMOD_OK);
        const FMOD::Sound sound = system.MakeSamples(std::vector<float>(4800, 0.2f));
        for (int32_t i = 0; i < test.channels; ++i) {
            FMOD::Channel channel = system.Play(sound);
            ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
            ASSERT_EQ(channel.setChannelGroup(group), FMOD_OK);
        }
        // The second render must give the same level as the first, so a volume may not build up
        // from block to block. The last case gives 0.2 x 3 x 0.5 = 0.3 both times.
        for (int32_t block = 0; block < 2; ++block)
            EXPECT_FLOAT_EQ(system.RenderLeft(256)[10], 0.2f * float(test.channels) * test.volume);
    }
}

namespace {

// The groups' channel counts, in order.
std::vector<int32_t> SoundTestGroupCounts(const std::vector<FMOD::ChannelGroup>& groups) {
    std::vector<int32_t> counts;
    for (FMOD::ChannelGroup group : groups) {
        int32_t count = -1;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so only compiles in
        // void functions. After a failed call the count stays -1, which no expected list contains.
        EXPECT_EQ(group.getNumChannels(&count), FMOD_OK);
        counts.push_back(count);
    }
    return counts;
}

// Which of the channels a group's 3D override reaches (each a new place).
std::vector<bool> SoundTestOverrideReach(FMOD::ChannelGroup group, const std::vector<FMOD::Channel>& channels) {
    // The mark goes up with each call, so that a position left by an earlier override cannot pass
    // for this one. If one call places a channel at x 1 and the next call uses 2, a channel still
    // at 1 is reported as not reached.
    static float s_mark = 0.0f;
    const FMOD_VECTOR where{++s_mark, 0, 0};
    EXPECT_EQ(group.override3DAttributes(&where, nullptr), FMOD_OK);
    std::vector<bool> reached;
    for (FMOD::Channel channel : channels) {
        FMOD_VECTOR position{};
        // A channel whose attributes cannot be read counts as not reached.
        reached.push_back(channel.get3DAttributes(&position, nullptr) == FMOD_OK && position.x == s_mark);
    }
    return reached;
}

}  // namespace

// A group's channel count and 3D override follow its channels as they
// start, move between groups, end, are stolen, and as groups nest and are
// released: the count is the group's own channels, the override reaches
// the groups under it too.
TEST(SoundKitTest, ChannelGroupsKnowTheirChannels) {
    // Three channels in all, so that a play with three already running must steal one.
    CSoundTestSystem system(FMOD_DSP_RESAMPLER_CUBIC, 3, 3);
    FMOD::ChannelGroup master, a, b, c;
    ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("a", &a), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("b", &b), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("c", &c), FMOD_OK);
    ASSERT_EQ(a.addGroup(b), FMOD_OK);
    const std::vector<FMOD::ChannelGroup> groups{master, a, b, c};
    // Both sounds are 3D for the position checks. The long one lasts through the test's single
    // 512-frame render, while the 300 frames of the short one end within it.
    FMOD::Sound longer = system.MakeSamples(std::vector<float>(48000, 0.001f), 1, FMOD_3D);
    FMOD::Sound shorter = system.MakeSamples(std::vector<float>(300, 0.1f), 1, FMOD_3D);
    FMOD::Channel first = system.Play(longer);
    // A new channel belongs to the master group until it is moved. The counts are in the order
    // master, a, b, c.
    EXPECT_EQ(SoundTestGroupCounts(groups), (std::vector<int32_t>{1, 0, 0, 0}));
    ASSERT_EQ(first.setChannelGroup(a), FMOD_OK);
    FMOD::Channel second = system.Play(longer);
    ASSERT_EQ(second.setChannelGroup(b), FMOD_OK);
    FMOD::Channel third = system.Play(shorter);
    ASSERT_EQ(third.setChannelGroup(c), FMOD_OK);
    // Each channel counts only where it is: a has one although b's channel is under it, and the
    // master has none although all three are below it.
    EXPECT_EQ(SoundTestGroupCounts(groups), (std::vector<int32_t>{0, 1, 1, 1}));
    // The second channel is reached through b, which is under a. The third is in c, which is not
    // under a yet.
    EXPECT_EQ(SoundTestOverrideReach(a, {first, second, third}), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(SoundTestOverrideReach(master, {first, second, third}), (std::vector<bool>{true, true, true}));

    system.Render(512);  // the short one ends
    EXPECT_EQ(SoundTestGroupCounts(groups), (std::vector<int32_t>{0, 1, 1, 0}));
    FMOD::Channel fourth = system.Play(longer);
    ASSERT_EQ(fourth.setChannelGroup(c), FMOD_OK);
    // Makes the first the least important of the three now playing, so that the next play takes
    // its place.
    ASSERT_EQ(first.setPriority(200), FMOD_OK);
    FMOD::Channel fifth = system.Play(longer);  // takes the first's slot
    bool playing = false;
    ASSERT_EQ(first.isPlaying(&playing), FMOD_ERR_CHANNEL_STOLEN);
    // The stolen channel has left a, and the fifth starts in the master group, not in the group of
    // the channel it replaced.
    EXPECT_EQ(SoundTestGroupCounts(groups), (std::vector<int32_t>{1, 0, 1, 1}));

    ASSERT_EQ(second.setChannelGroup(c), FMOD_OK);
    ASSERT_EQ(b.addGroup(c), FMOD_OK);  // c under b under a
    // The second left b to join the fourth in c, hence 2. Nesting c under b changes no count.
    EXPECT_EQ(SoundTestGroupCounts(groups), (std::vector<int32_t>{1, 0, 0, 2}));
    // The override goes down two levels, from a through b to c. The fifth is in the master group
    // and is not reached.
    EXPECT_EQ(SoundTestOverrideReach(a, {second, fourth, fifth}), (std::vector<bool>{true, true, false}));
    ASSERT_EQ(b.release(), FMOD_OK);  // c moves to the master group
    // With b gone, c is no longer under a, so a's override reaches nothing. The channels stayed in
    // c, as its own override shows.
    EXPECT_EQ(SoundTestOverrideReach(a, {second, fourth, fifth}), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(SoundTestOverrideReach(c, {second, fourth, fifth}), (std::vector<bool>{true, true, false}));
    ASSERT_EQ(c.release(), FMOD_OK);  // its channels too
    // The second and fourth join the fifth in the master group, which makes 3.
    EXPECT_EQ(SoundTestGroupCounts({master, a}), (std::vector<int32_t>{3, 0}));
    ASSERT_EQ(fourth.stop(), FMOD_OK);
    EXPECT_EQ(SoundTestGroupCounts({master, a}), (std::vector<int32_t>{2, 0}));
}

// The output head's input 0 is the mix target, into which the master
// group's head mixes; the system reverb joins it once a room level asks.
TEST(SoundKitTest, GraphHeadsAndSystemReverb) {
    CSoundTestSystem system;
    FMOD::DSP head, target, input;
    ASSERT_EQ(system->getDSPHead(&head), FMOD_OK);
    ASSERT_EQ(head.getInput(0, &target), FMOD_OK);
    FMOD::ChannelGroup master;
    ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
    FMOD::DSP masterHead;
    ASSERT_EQ(master.getDSPHead(&masterHead), FMOD_OK);
    int32_t inputs = 0;
    ASSERT_EQ(target.getNumInputs(&inputs), FMOD_OK);
    ASSERT_EQ(inputs, 1);
    ASSERT_EQ(target.getInput(0, &input), FMOD_OK);
    // Two handles are compared, so this proves that it is the same unit, not merely one like it.
    EXPECT_EQ(input.GetHandle(), masterHead.GetHandle());
    FMOD_REVERB_PROPERTIES off{};
    // This room level asks for no reverb, so the call succeeds but adds no unit, and the target
    // keeps its one input.
    off.Room = -10000;
    ASSERT_EQ(system->setReverbProperties(&off), FMOD_OK);
    ASSERT_EQ(target.getNumInputs(&inputs), FMOD_OK);
    EXPECT_EQ(inputs, 1);
    FMOD_REVERB_PROPERTIES on{};
    on.Room = -1000;
    on.DecayTime = 1.0f;
    ASSERT_EQ(system->setReverbProperties(&on), FMOD_OK);
    ASSERT_EQ(target.getNumInputs(&inputs), FMOD_OK);
    ASSERT_EQ(inputs, 2);
    // The reverb comes after the master group's head, which keeps input 0.
    ASSERT_EQ(target.getInput(1, &input), FMOD_OK);
    char name[32];
    ASSERT_EQ(input.getInfo(name, nullptr, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_STREQ(name, "SFX Reverb");
    // The system's own reverb cannot be released through a handle found by walking the graph.
    EXPECT_EQ(input.release(), FMOD_ERR_INVALID_PARAM);
    // Inputs 0 and 1 exist, so 2 is the first index past the end.
    EXPECT_EQ(target.getInput(2, &input), FMOD_ERR_DSP_NOTFOUND);
}

FMOD_RESULT SoundTestHalve(FMOD_DSP_STATE* state, float* in, float* out, uint32_t length, int32_t inchannels,
                           int32_t outchannels) {
    void* userdata = nullptr;
    // The factor comes from the unit's user data, so one callback serves units with different
    // factors. Input and output must have the same number of channels, because the loop copies
    // sample by sample.
    if (state->instance->getUserData(&userdata) != FMOD_OK || inchannels != outchannels)
        return FMOD_ERR_INTERNAL;
    const float scale = *static_cast<float*>(userdata);
    // The length is in frames and the samples are interleaved: 256 stereo frames are 512 floats.
    for (uint32_t i = 0; i < length * uint32_t(outchannels); ++i)
        out[i] = in[i] * scale;
    return FMOD_OK;
}

TEST(SoundKitTest, UnitsOnAChannelGroupProcessItsPath) {
    CSoundTestSystem system;
    // The unit keeps a pointer to this, and the callback reads it at each render, so it has to
    // stay alive while renders run.
    float scale = 0.5f;
    FMOD_DSP_DESCRIPTION description{};
    std::strcpy(description.name, "halve");
    description.read = SoundTestHalve;
    description.userdata = &scale;
    FMOD::DSP custom;
    ASSERT_EQ(system->createDSP(&description, &custom), FMOD_OK);
    // Needed before the unit lets sound through: while inactive it would silence its group, as the
    // end of this test shows.
    ASSERT_EQ(custom.setActive(true), FMOD_OK);
    FMOD::ChannelGroup group;
    ASSERT_EQ(system->createChannelGroup(nullptr, &group), FMOD_OK);
    ASSERT_EQ(group.addDSP(custom, nullptr), FMOD_OK);
    FMOD::Channel channel = system.Play(system.MakeSamples(std::vector<float>(4800, 0.5f)));
    ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
    ASSERT_EQ(channel.setChannelGroup(group), FMOD_OK);
    // The source's 0.5 times the unit's 0.5.
    EXPECT_FLOAT_EQ(system.RenderLeft(256)[5], 0.25f);
    ASSERT_EQ(custom.setActive(false), FMOD_OK);  // an inactive unit passes nothing on
    EXPECT_EQ(system.RenderLeft(256)[5], 0.0f);
    FMOD::DSP unit;
    for (FMOD_DSP_TYPE type : {FMOD_DSP_TYPE_LOWPASS_SIMPLE, FMOD_DSP_TYPE_HIGHPASS_SIMPLE, FMOD_DSP_TYPE_SFXREVERB})
        EXPECT_EQ(system->createDSPByType(type, &unit), FMOD_OK) << type;
    // Types the kit does not build are refused with an error of their own, and do not yield a unit
    // that does nothing.
    for (FMOD_DSP_TYPE type : {FMOD_DSP_TYPE_CHORUS, FMOD_DSP_TYPE_ECHO, FMOD_DSP_TYPE_UNKNOWN})
        EXPECT_EQ(system->createDSPByType(type, &unit), FMOD_ERR_UNSUPPORTED) << type;
}

// A chain of three scaling units on a channel or a group; releasing one
// leaves the other two connected, and a unit added afterwards joins the
// chain's top.
TEST(SoundKitTest, ReleasedUnitLeavesItsChainConnected) {
    const struct {
        bool onGroup;
        size_t released;  // 0 the unit added first
        float level;      // the source's 0.001 x the scales left
    } cases[] = {{false, 0, 0.001f * 3.0f * 5.0f}, {false, 1, 0.001f * 2.0f * 5.0f}, {false, 2, 0.001f * 2.0f * 3.0f},
                 {true, 0, 0.001f * 3.0f * 5.0f},  {true, 1, 0.001f * 2.0f * 5.0f},  {true, 2, 0.001f * 2.0f * 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.onGroup << ", released " << c.released);
        CSoundTestSystem system;
        FMOD::ChannelGroup group;
        ASSERT_EQ(system->createChannelGroup(nullptr, &group), FMOD_OK);
        FMOD::Channel channel = system.Play(system.MakeSamples(std::vector<float>(48000, 0.001f)));
        ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
        ASSERT_EQ(channel.setChannelGroup(group), FMOD_OK);
        // Different primes, so that the product tells which units ran: 30 is the first three, 10
        // is without the 3, and 70 is that with the 7 added. Two units swapped or one applied
        // twice cannot give the same level unnoticed, apart from a mere change of order.
        float scales[] = {2.0f, 3.0f, 5.0f, 7.0f};
        FMOD::DSP units[4];
        for (size_t i = 0; i < std::size(units); ++i) {
            FMOD_DSP_DESCRIPTION description{};
            std::strcpy(description.name, "scale");
            description.read = SoundTestHalve;
            description.userdata = &scales[i];
            ASSERT_EQ(system->createDSP(&description, &units[i]), FMOD_OK);
            ASSERT_EQ(units[i].setActive(true), FMOD_OK);
        }
        // Lets a channel and a group go through the same steps.
        auto add = [&](FMOD::DSP unit) { return c.onGroup ? group.addDSP(unit, nullptr) : channel.addDSP(unit, nullptr); };
        for (size_t i = 0; i < 3; ++i)
            ASSERT_EQ(add(units[i]), FMOD_OK);
        EXPECT_NEAR(system.RenderLeft(256)[5], 0.001f * 2.0f * 3.0f * 5.0f, 1e-6f);
        ASSERT_EQ(units[c.released].release(), FMOD_OK);
        // If the release had cut the chain instead of joining the neighbours, the level would be
        // zero or lack another unit's factor.
        EXPECT_NEAR(system.RenderLeft(256)[5], c.level, 1e-6f);
        ASSERT_EQ(add(units[3]), FMOD_OK);
        EXPECT_NEAR(system.RenderLeft(256)[5], c.level * 7.0f, 1e-6f);
        int32_t count = 0;
        ASSERT_EQ(units[3].getNumOutputs(&count), FMOD_OK);
        // The late unit has exactly one output: it was put into the chain once, not left loose or
        // connected twice.
        EXPECT_EQ(count, 1);
    }
}

TEST(SoundKitTest, UnitGraphRefusesLoops) {
    CSoundTestSystem system;
    FMOD::DSP a, b;
    ASSERT_EQ(system->createDSPByType(FMOD_DSP_TYPE_LOWPASS_SIMPLE, &a), FMOD_OK);
    ASSERT_EQ(system->createDSPByType(FMOD_DSP_TYPE_HIGHPASS_SIMPLE, &b), FMOD_OK);
    // The argument feeds the unit it is called on: b's output goes into a.
    ASSERT_EQ(a.addInput(b), FMOD_OK);
    // The direct circle and a unit feeding itself are both refused, since neither unit could then
    // be processed before the other. The refused calls add no connection, as b's single output
    // shows.
    EXPECT_EQ(b.addInput(a), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(a.addInput(a), FMOD_ERR_INVALID_PARAM);
    int32_t outputs = 0;
    ASSERT_EQ(b.getNumOutputs(&outputs), FMOD_OK);
    EXPECT_EQ(outputs, 1);
    // Drops only a's inputs. Connections have two ends, so b loses its output as well.
    ASSERT_EQ(a.disconnectAll(true, false), FMOD_OK);
    ASSERT_EQ(b.getNumOutputs(&outputs), FMOD_OK);
    EXPECT_EQ(outputs, 0);
    ASSERT_EQ(a.release(), FMOD_OK);
    EXPECT_EQ(a.setActive(true), FMOD_ERR_INVALID_HANDLE);
}

TEST(SoundKitTest, OfflineDriverInitAnswersAndCaps) {
    SoundKitOfflineDriver driver{};
    std::strcpy(driver.name, "Test SIGMATEL card");
    driver.caps = FMOD_CAPS_HARDWARE_EMULATED;
    driver.controlPanelMode = FMOD_SPEAKERMODE_5POINT1;
    // One bit per speaker mode. The driver's control panel still reports this mode, although
    // setting it is refused.
    driver.refusedModes = 1u << FMOD_SPEAKERMODE_5POINT1;
    // Answers for successive init calls: the first init gets entry 0 and the second entry 1.
    driver.initResults[0] = FMOD_ERR_OUTPUT_CREATEBUFFER;
    driver.initResults[1] = FMOD_ERR_OUTPUT_INIT;
    SoundKitSetOfflineDriver(driver);
    FMOD::System system;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    EXPECT_EQ(SoundKitCurrentSystem().GetHandle(), system.GetHandle());
    ASSERT_EQ(system.setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT), FMOD_OK);
    FMOD_CAPS caps = 0;
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    ASSERT_EQ(system.getDriverCaps(0, &caps, nullptr, nullptr, &mode), FMOD_OK);
    EXPECT_EQ(caps, FMOD_CAPS_HARDWARE_EMULATED);
    EXPECT_EQ(mode, FMOD_SPEAKERMODE_5POINT1);
    // The refused speaker mode does not use up an init answer: the first init below still gets
    // entry 0.
    EXPECT_EQ(system.setSpeakerMode(FMOD_SPEAKERMODE_5POINT1), FMOD_ERR_OUTPUT_CREATEBUFFER);
    char name[256];
    ASSERT_EQ(system.getDriverInfo(0, name, sizeof(name), nullptr), FMOD_OK);
    EXPECT_STREQ(name, "Test SIGMATEL card");
    EXPECT_EQ(system.init(500, FMOD_INIT_OCCLUSION_LOWPASS, nullptr), FMOD_ERR_OUTPUT_CREATEBUFFER);
    EXPECT_EQ(system.init(500, FMOD_INIT_OCCLUSION_LOWPASS, nullptr), FMOD_ERR_OUTPUT_INIT);
    FMOD::ChannelGroup master;
    // Failed inits leave the system uninitialized, so there is no master group yet, but the output
    // can still be changed and init tried again.
    EXPECT_EQ(system.getMasterChannelGroup(&master), FMOD_ERR_UNINITIALIZED);
    ASSERT_EQ(system.setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    ASSERT_EQ(system.init(500, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(system.getMasterChannelGroup(&master), FMOD_OK);
    // The output can only be chosen before a successful init.
    EXPECT_EQ(system.setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT), FMOD_ERR_INITIALIZED);
    // Room for the two stereo frames asked for.
    float out[4];
    EXPECT_EQ(system.readOffline(out, 2), FMOD_ERR_BADCOMMAND);  // not the offline output
    ASSERT_EQ(system.release(), FMOD_OK);
    // Handle 0 stands for no current system once the only one is released.
    EXPECT_EQ(SoundKitCurrentSystem().GetHandle(), 0u);
    driver.capsFail = true;
    SoundKitSetOfflineDriver(driver);
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    ASSERT_EQ(system.setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT), FMOD_OK);
    EXPECT_NE(system.getDriverCaps(0, &caps, nullptr, nullptr, &mode), FMOD_OK);
    ASSERT_EQ(system.release(), FMOD_OK);
    // The driver setting is not tied to a system, so a plain stereo one that refuses nothing is
    // put back.
    SoundKitSetOfflineDriver(SoundKitOfflineDriver{"Offline", FMOD_CAPS_NONE, FMOD_SPEAKERMODE_STEREO, false, 0, {}});
}

// An SDL output that cannot open fails init; the same system then starts
// on the no-sound output.
TEST(SoundKitTest, FailedSoundCardLeavesASystemThatStartsWithoutSound) {
    // SDL takes its audio driver from this variable, and an unknown name makes its audio start
    // fail on a machine with or without a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    FMOD::System system;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    EXPECT_EQ(system.init(500, FMOD_INIT_OCCLUSION_LOWPASS, nullptr), FMOD_ERR_OUTPUT_INIT);
    // The variable belongs to the whole process, so it is removed as soon as the failing init has
    // run.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(system.setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    ASSERT_EQ(system.init(500, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    int32_t playing = -1;
    ASSERT_EQ(system.getChannelsPlaying(&playing), FMOD_OK);
    EXPECT_EQ(playing, 0);
    FMOD::ChannelGroup master;
    EXPECT_EQ(system.getMasterChannelGroup(&master), FMOD_OK);
    ASSERT_EQ(system.release(), FMOD_OK);
}

TEST(SoundKitTest, CallsRefusedBeforeInitAndAfterRelease) {
    FMOD::System system;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    FMOD::Sound sound;
    // The missing init is reported, not the file: the state is checked before the name is looked
    // at.
    EXPECT_EQ(system.createSound("x.wav", FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(system.setDSPBufferSize(0, 4), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system.setSoftwareFormat(48000, FMOD_SOUND_FORMAT_NONE, 0, 0, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(system.release(), FMOD_OK);
    EXPECT_EQ(system.update(), FMOD_ERR_INVALID_HANDLE);
    // A second release is refused like other calls on the old handle, so it does no harm.
    EXPECT_EQ(system.release(), FMOD_ERR_INVALID_HANDLE);
}

TEST(SoundKitTest, CreateSoundFailuresAndTheNonBlockingErrorState) {
    CSoundTestSystem system;
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
    FMOD_CREATESOUNDEXINFO info{};
    // The structure carries its own size, and a sound in memory needs its length, because a
    // pointer alone does not tell where the data ends.
    info.cbsize = sizeof(info);
    info.length = uint32_t(junk.size());
    FMOD::Sound sound;
    EXPECT_EQ(system->createSound(junk.data(), FMOD_OPENMEMORY, &info, &sound), FMOD_ERR_FORMAT);
    EXPECT_EQ(system->createSound("/nonexistent/a.wav", FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
    // The same bytes that failed above now give FMOD_OK, since loading has only been started. The
    // failure appears later as the sound's open state, so callers must check that before playing.
    ASSERT_EQ(system->createSound(junk.data(), FMOD_OPENMEMORY | FMOD_NONBLOCKING, &info, &sound), FMOD_OK);
    EXPECT_EQ(SoundTestSettled(sound), FMOD_OPENSTATE_ERROR);
    FMOD::Channel channel;
    EXPECT_NE(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    FMOD::Sound good = system.MakeSamples({0.1f, 0.2f}, 2, FMOD_NONBLOCKING);
    EXPECT_EQ(SoundTestSettled(good), FMOD_OPENSTATE_READY);
    uint32_t length = 0;
    ASSERT_EQ(good.getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // Two samples in two channels are one frame; the length counts frames, not samples.
    EXPECT_EQ(length, 1u);
}

// At half speed each resampler reads the ramp's frames and what lies
// between them its own way.
TEST(SoundKitTest, ResamplersAtHalfSpeed) {
    struct {
        FMOD_DSP_RESAMPLER resampler;
        std::vector<float> frames;  // in source frames
    } cases[] = {
        {FMOD_DSP_RESAMPLER_NOINTERP, {0, 0, 1, 1, 2, 2, 3, 3}},
        {FMOD_DSP_RESAMPLER_LINEAR, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f}},
        // Catmull-Rom is exact on a straight line, away from the ends.
        {FMOD_DSP_RESAMPLER_CUBIC, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f}},
    };
    for (const auto& test : cases) {
        CSoundTestSystem system(test.resampler);
        FMOD::Channel channel = system.Play(system.MakeSamples(SoundTestRamp(16)), true);
        ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
        // Frame 4 leaves room on both sides for the cubic's neighbours: the last read, at 7.5,
        // needs frames 6 to 9 of the 16.
        ASSERT_EQ(channel.setPosition(4, FMOD_TIMEUNIT_PCM), FMOD_OK);
        // Half the output's rate moves the source half a frame per output frame.
        ASSERT_EQ(channel.setFrequency(SOUND_TEST_RATE / 2.0f), FMOD_OK);
        ASSERT_EQ(channel.setPaused(false), FMOD_OK);
        const std::vector<float> left = system.RenderLeft(8);
        // Source frame 4 holds 5/64, so multiplying by 64 and taking 5 away gives the distance
        // from the start. Output frame 1 lies at 4.5 and holds 5.5/64 when interpolated, which
        // gives 0.5; without interpolation it is still frame 4, which gives 0.
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(left[i] * 64.0f - 5.0f, test.frames[i], 1e-4f) << test.resampler << " frame " << i;
    }
}

float SoundTestEnergy(const std::vector<float>& stereo, size_t side) {
    double sum = 0.0;
    // Interleaved stereo: side 0 reads the left samples and side 1 the right ones. The sum is kept
    // in a double, so that many small squares are not lost.
    for (size_t i = side; i < stereo.size(); i += 2)
        sum += double(stereo[i]) * stereo[i];
    return float(sum);
}

// A 3D channel to the listener's right sounds on the right; moved to the
// left, on the left; head-relative, it is placed against the listener's
// own frame whatever the listener's position.
TEST(SoundKitTest, ThreeDChannelsArePlacedAroundTheListener) {
    struct {
        FMOD_VECTOR position;
        FMOD_MODE mode;
        bool louderOnTheRight;
    } cases[] = {
        {{205, 0, 0}, FMOD_3D, true},  // the listener is at x 200
        {{195, 0, 0}, FMOD_3D, false},
        {{5, 0, 0}, FMOD_3D | FMOD_3D_HEADRELATIVE, true},
        {{-5, 0, 0}, FMOD_3D | FMOD_3D_HEADRELATIVE, false},
    };
    for (const auto& test : cases) {
        CSoundTestSystem system;
        const FMOD_VECTOR listener{200, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
        // Facing along +z with y up, the listener has +x on the right.
        ASSERT_EQ(system->set3DListenerAttributes(0, &listener, nullptr, &forward, &up), FMOD_OK);
        FMOD::Channel channel = system.Play(system.MakeSamples(std::vector<float>(4800, 0.5f), 1, test.mode), true);
        ASSERT_EQ(channel.set3DAttributes(&test.position, nullptr), FMOD_OK);
        ASSERT_EQ(channel.setPaused(false), FMOD_OK);
        const std::vector<float> out = system.Render(1024);
        const float left = SoundTestEnergy(out, 0), right = SoundTestEnergy(out, 1);
        // Rules out silence, which would otherwise pass the cases where the right side must not be
        // louder.
        EXPECT_GT(left + right, 0.0f);
        // The head-relative case at x 5 tells the two modes apart: taken as a world position it
        // would lie 195 to the listener's left.
        EXPECT_EQ(right > left, test.louderOnTheRight) << test.position.x << " mode " << test.mode;
    }
}

// An occluded 3D channel passes the occlusion low-pass only when init asked
// for it: white noise loses most of its top octaves' energy.
TEST(SoundKitTest, OcclusionLowPassFollowsTheInitFlag) {
    float energy[2];
    for (FMOD_INITFLAGS flags : {FMOD_INIT_NORMAL, FMOD_INIT_OCCLUSION_LOWPASS}) {
        CSoundTestSystem system(FMOD_DSP_RESAMPLER_CUBIC, 64, 32, FMOD_OUTPUTTYPE_NOSOUND_NRT, flags);
        FMOD::Channel channel = system.Play(system.MakeSamples(SoundTestNoise(9600, 0.5f), 1, FMOD_3D), true);
        const FMOD_VECTOR front{0, 0, 1};
        ASSERT_EQ(channel.set3DAttributes(&front, nullptr), FMOD_OK);
        ASSERT_EQ(channel.set3DOcclusion(0.9f, 0.0f), FMOD_OK);
        ASSERT_EQ(channel.setPaused(false), FMOD_OK);
        const std::vector<float> out = system.Render(4800);
        // The first difference weighs the high frequencies.
        double sum = 0.0;
        // Steps over the left samples and takes each one's difference from the one before, two
        // floats back. Slow changes nearly cancel while fast ones add up, so a low-pass lowers
        // this sum strongly.
        for (size_t i = 2; i < out.size(); i += 2)
            sum += double(out[i] - out[i - 2]) * (out[i] - out[i - 2]);
        // Index 0 is the run without the flag and 1 the run with it.
        energy[flags != FMOD_INIT_NORMAL] = float(sum);
    }
    EXPECT_GT(energy[0], 0.0f);
    EXPECT_LT(energy[1], 0.5f * energy[0]);
}

// A 3D channel moving toward the listener plays faster (doppler), one
// moving away slower; the doppler level 0 leaves its rate alone.
TEST(SoundKitTest, DopplerShiftsTheRateOfMovingChannels) {
    struct {
        float velocity;  // along z, toward a listener at the origin from z 10
        float level;
        bool faster, slower;
    } cases[] = {{-34.3f, 1.0f, true, false}, {34.3f, 1.0f, false, true}, {-34.3f, 0.0f, false, false}};
    for (const auto& test : cases) {
        CSoundTestSystem system;
        FMOD::Channel channel =
            system.Play(system.MakeSamples(std::vector<float>(48000, 0.001f), 1, FMOD_3D), true);
        // From z 10, a negative z velocity points at the listener. The velocity only feeds the
        // doppler; the test never moves the position itself.
        const FMOD_VECTOR position{0, 0, 10}, velocity{0, 0, test.velocity};
        ASSERT_EQ(channel.set3DAttributes(&position, &velocity), FMOD_OK);
        ASSERT_EQ(channel.set3DDopplerLevel(test.level), FMOD_OK);
        ASSERT_EQ(channel.setPaused(false), FMOD_OK);
        // At the normal rate the position would be exactly 4,800 afterwards. The sound is ten
        // times as long, so a faster channel does not reach its end.
        system.Render(4800);
        uint32_t frames = 0;
        ASSERT_EQ(channel.getPosition(&frames, FMOD_TIMEUNIT_PCM), FMOD_OK);
        // Where neither flag is set, both comparisons must be false, which leaves only a position
        // of exactly 4,800.
        EXPECT_EQ(frames > 4800, test.faster) << test.velocity << " level " << test.level;
        EXPECT_EQ(frames < 4800, test.slower) << test.velocity << " level " << test.level;
    }
}

// The speaker mix replaces a mono channel's pan until a pan is set again.
TEST(SoundKitTest, SpeakerMixSetsEachSpeakersLevel) {
    CSoundTestSystem system;
    FMOD::Channel channel = system.Play(system.MakeSamples(std::vector<float>(4800, 0.5f)));
    ASSERT_EQ(channel.setSpeakerMix(0.2f, 0.6f, 0, 0, 0, 0, 0, 0), FMOD_OK);
    std::vector<float> out = system.Render(16);
    // The source's 0.5 times each speaker's level: 0.5 x 0.2 on the left and 0.5 x 0.6 on the
    // right.
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[1], 0.3f);
    // Hard right replaces the mix entirely: nothing remains on the left and the right gets the
    // full 0.5.
    ASSERT_EQ(channel.setPan(1.0f), FMOD_OK);
    out = system.Render(16);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

// A channel's send reaches the system reverb at its room level; -10000
// sends nothing, so the output is the dry signal alone.
TEST(SoundKitTest, ChannelReverbSendFeedsTheSystemReverb) {
    std::vector<float> outs[2];
    for (int32_t room : {-10000, 0}) {
        CSoundTestSystem system;
        FMOD_REVERB_PROPERTIES reverb{};
        // The system's own room level is the same in both runs, so only the channel's send makes
        // the difference.
        reverb.Room = 0;
        reverb.DecayTime = 1.0f;
        reverb.DecayHFRatio = 0.5f;
        reverb.ReflectionsDelay = 0.005f;
        reverb.ReverbDelay = 0.01f;
        reverb.HFReference = 5000.0f;
        reverb.LFReference = 250.0f;
        reverb.Diffusion = 100.0f;
        reverb.Density = 100.0f;
        ASSERT_EQ(system->setReverbProperties(&reverb), FMOD_OK);
        std::vector<float> click(4800, 0.0f);
        // A single sample of 1 has an energy of 1, which makes any reverb easy to measure as what
        // exceeds it.
        click[0] = 1.0f;
        FMOD::Channel channel = system.Play(system.MakeSamples(click), true);
        const FMOD_REVERB_CHANNELPROPERTIES send{0, room, 0, nullptr};
        ASSERT_EQ(channel.setReverbProperties(&send), FMOD_OK);
        ASSERT_EQ(channel.setPaused(false), FMOD_OK);
        // Twice the sound's length, which leaves time for the reverb's delayed part.
        outs[room == 0] = system.Render(9600);
    }
    // The unset pan shares the click between the sides so that the squares of the two levels add
    // up to 1.
    EXPECT_NEAR(SoundTestEnergy(outs[0], 0) + SoundTestEnergy(outs[0], 1), 1.0f, 1e-5f);  // the click alone
    EXPECT_GT(SoundTestEnergy(outs[1], 0) + SoundTestEnergy(outs[1], 1), 1.0f + 1e-3f);
}

struct SoundTestStream {
    // Atomic because the stream thread counts here while the test reads.
    std::atomic<int32_t> fills{0};
};

FMOD_RESULT SoundTestFill(FMOD::Sound* sound, void* data, uint32_t length) {
    void* userdata = nullptr;
    // An error and not a crash when the sound has no user data to count in.
    if (sound->getUserData(&userdata) != FMOD_OK || !userdata)
        return FMOD_ERR_INTERNAL;
    ++static_cast<SoundTestStream*>(userdata)->fills;
    auto* samples = static_cast<int16_t*>(data);
    // The length is in bytes and a sample has two. 8192 / 32768 gives the 0.25 expected in the
    // output.
    for (uint32_t i = 0; i < length / 2; ++i)
        samples[i] = 8192;  // a quarter of full scale
    return FMOD_OK;
}

// A user stream is filled through its callback on the stream thread while
// a channel plays it; the mixer plays what the fills give.
TEST(SoundKitTest, UserStreamPlaysWhatItsCallbackFills) {
    CSoundTestSystem system;
    SoundTestStream stream;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = 48000;
    info.numchannels = 2;
    info.defaultfrequency = SOUND_TEST_RATE;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    info.decodebuffersize = 1200;
    info.pcmreadcallback = SoundTestFill;
    info.userdata = &stream;
    FMOD::Sound sound;
    // Looping keeps the channel alive however long the wait below takes, since the stream itself
    // is finite.
    ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_LOOP_NORMAL, &info, &sound),
              FMOD_OK);
    FMOD::Channel channel = system.Play(sound);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    float heard = 0.0f;
    // How soon the first fill arrives depends on the other thread, so the test renders small
    // blocks until something is heard. The deadline turns a stream that never fills into a failure
    // instead of a hang.
    while (heard == 0.0f && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        heard = system.Render(64)[0];
    }
    EXPECT_FLOAT_EQ(heard, 0.25f);
    EXPECT_GT(stream.fills, 0);
    // The callback can only go on delivering data, so a position cannot be set on this stream.
    EXPECT_EQ(channel.setPosition(0, FMOD_TIMEUNIT_PCM), FMOD_ERR_BADCOMMAND);
    // Without a callback there would be no source of samples, so a user sound is refused at
    // creation.
    info.pcmreadcallback = nullptr;
    EXPECT_EQ(system->createSound(nullptr, FMOD_OPENUSER, &info, &sound), FMOD_ERR_INVALID_PARAM);
}

int32_t s_testAllocs;
int32_t s_testFrees;
void* SoundTestAlloc(uint32_t size, FMOD_MEMORY_TYPE) {
    ++s_testAllocs;
    // malloc's alignment is enough for the header that the kit puts in front of each block.
    return std::malloc(size);
}
// Memory_Initialize accepts it but drops it, so it takes no part in the counts.
void* SoundTestRealloc(void* block, uint32_t size, FMOD_MEMORY_TYPE) { return std::realloc(block, size); }
void SoundTestFree(void* block, FMOD_MEMORY_TYPE) {
    ++s_testFrees;
    std::free(block);
}

TEST(SoundKitTest, MemoryGoesThroughTheCallbacksAndIsCounted) {
    // Installed before the system is made, so that the system's own blocks are counted too.
    ASSERT_EQ(FMOD::Memory_Initialize(nullptr, 0, SoundTestAlloc, SoundTestRealloc, SoundTestFree, FMOD_MEMORY_ALL),
              FMOD_OK);
    {
        CSoundTestSystem system;
        uint32_t before = 0, sound = 0, others = 0;
        ASSERT_EQ(system->getMemoryInfo(FMOD_MEMBITS_SOUND, 0, &before), FMOD_OK);
        FMOD::Sound made = system.MakeSamples(std::vector<float>(1000, 0.0f));
        ASSERT_EQ(made.getMemoryInfo(FMOD_MEMBITS_SOUND, 0, &sound), FMOD_OK);
        // The 1,000 float samples take 4,000 bytes; the sound's own records may add to that.
        EXPECT_GE(sound, 4000u);
        uint32_t after = 0;
        ASSERT_EQ(system->getMemoryInfo(FMOD_MEMBITS_SOUND, 0, &after), FMOD_OK);
        // What one sound reports must be exactly what the system's total grew by, so nothing is
        // counted twice or left out.
        EXPECT_EQ(after - before, sound);
        ASSERT_EQ(system->getMemoryInfo(FMOD_MEMBITS_ALL & ~FMOD_MEMBITS_SOUND, 0, &others), FMOD_OK);
        EXPECT_GT(others, 0u);
        EXPECT_GT(s_testAllocs, 0);
    }
    // Both callbacks null is accepted and returns to malloc and free; only one of them null would
    // be refused. The system is gone by now, but a block still held would be freed by the callback
    // noted in its header.
    EXPECT_EQ(FMOD::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_OK);
    EXPECT_GT(s_testFrees, 0);
}

// A short FLAC image whose header claims far more frames than its bytes
// could hold (a fuzz finding): decoding takes memory for what it holds,
// never a block of the claim's size.
const uint8_t kSoundTestClaimingFlac[] = {
    0x66, 0x4c, 0x61, 0x43, 0x00, 0x00, 0x00, 0x53, 0x70, 0x37, 0x32, 0xbe, 0x0a, 0x46, 0x69, 0x6c,
    0x65, 0x00, 0x3d, 0x6e, 0x65, 0x30, 0x0a, 0x46, 0x69, 0x6c, 0x65, 0x30, 0x3d, 0x62, 0x2e, 0x6f,
    0x00, 0x00, 0xf7, 0x0d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00, 0xfc, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    0x00, 0x70, 0x62, 0x00, 0x00, 0x32, 0x3d, 0x31, 0x6f, 0x95, 0xfd, 0xfd, 0xfd, 0xfd, 0xfd, 0xfd,
    0xfd, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb2, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81, 0x3d, 0x61, 0x6f, 0x67, 0x67, 0x0a, 0x4c, 0x65, 0x6c,
    0x65, 0x31, 0x3d, 0x61, 0x6f, 0x67, 0x66, 0x0a, 0x4c, 0x65, 0x2e, 0x67, 0x74, 0x68, 0xdf, 0xfd,
    0xfd, 0xfd, 0xfd, 0x54, 0x69, 0x6c, 0x3d, 0xdf, 0xdf, 0xdf, 0xdf, 0x4f, 0x6e, 0x3d, 0x21, 0xdf,
    0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0xdf, 0x3d, 0x4f,
    0x6e, 0x9d, 0x65, 0x32, 0x00, 0x0a,
};
size_t s_testLargestBlock;
void* SoundTestAllocNoted(uint32_t size, FMOD_MEMORY_TYPE) {
    // Keeps the largest single request, not the sum. The template argument is spelled out because
    // the two sizes have different types.
    s_testLargestBlock = std::max<size_t>(s_testLargestBlock, size);
    return std::malloc(size);
}

TEST(SoundKitTest, AnImageThatClaimsMoreThanItHoldsTakesOnlyWhatItHolds) {
    ASSERT_EQ(FMOD::Memory_Initialize(nullptr, 0, SoundTestAllocNoted, SoundTestRealloc, SoundTestFree, FMOD_MEMORY_ALL),
              FMOD_OK);
    {
        CSoundTestSystem system;
        // Reset after the system is made, so that its own start-up blocks do not count.
        s_testLargestBlock = 0;
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(sizeof(kSoundTestClaimingFlac));
        FMOD::Sound sound;
        // The image may be refused or opened with what it holds; either is fine, as only the size
        // of the blocks taken is tested.
        if (system->createSound(kSoundTestClaimingFlac, FMOD_OPENMEMORY, &info, &sound) == FMOD_OK) {
            EXPECT_EQ(sound.release(), FMOD_OK);
        }
        // The limit is 16 MiB, 16,777,216 bytes for any one block: far above what an image of
        // under 200 bytes needs.
        EXPECT_LT(s_testLargestBlock, size_t(16) << 20);
    }
    // Puts malloc and free back, so that later sounds no longer go through the noting callback.
    EXPECT_EQ(FMOD::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_OK);
}

}  // namespace
