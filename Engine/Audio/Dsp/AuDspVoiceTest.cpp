/*
 * Feeds the voice follower stereo blocks of one constant magnitude, so that the target is simply
 * 1.2 times that number and the steps can be worked out by hand. VoiceBlock runs one block, checks
 * that the audio came through unchanged and returns the new level. Level and velocity carry over
 * between calls, so the order of the blocks matters within a test.
 */
#include "Engine/Audio/Dsp/AuDspVoice.h"

#include "Engine/Audio/Dsp/AuDspTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kVoiceBlock = 480;  // 10 ms
// About 0.01 s, which makes the limits 0.0265 up and 0.016 down a block.
constexpr float kVoiceDt = kVoiceBlock * Audio::DSP_VOICE_SECONDS_PER_FRAME;

// The level after one block of constant magnitude, stereo.
float VoiceBlock(Audio::CDspVoice* voice, float magnitude) {
    std::vector<float> input(kVoiceBlock * 2, magnitude), output(kVoiceBlock * 2, 0.0f);
    voice->Process(input.data(), output.data(), kVoiceBlock, 2, 2);
    EXPECT_EQ(output, input);
    return voice->GetLevel();
}

// Loud input: the level climbs at most 2.65 x dt a block and stops at 1;
// silence: it falls at most 1.6 x dt a block and stops at 0.
TEST_F(AudioDspTest, TheVoiceFollowerRisesAndFallsWithinItsLimits) {
    Audio::CDspVoice* voice = Create<Audio::CDspVoice>(Audio::DSP_TYPE_VOICE);
    struct Phase {
        float magnitude;
        float limit;  // of the change a block, signed
        float end;
    };
    // The phases share one voice: the fall needs the level of 1 that the rise left. At the limits
    // a full rise takes about 38 blocks and a full fall about 63, well within 200.
    for (const Phase phase : {Phase{1.0f, 2.65f * kVoiceDt, 1.0f}, Phase{0.0f, -1.6f * kVoiceDt, 0.0f}}) {
        float last = voice->GetLevel();
        bool reachedLimit = false;
        for (int block = 0; block < 200; ++block) {
            const float level = VoiceBlock(voice, phase.magnitude);
            const float step = level - last;
            EXPECT_LE(std::fabs(step), std::fabs(phase.limit) + 1e-6f) << block;
            // The bound above would also pass for a level that hardly moves; this notes that the
            // limit itself was met.
            reachedLimit |= std::fabs(step - phase.limit) < 1e-6f;
            EXPECT_GE(level, 0.0f);
            EXPECT_LE(level, 1.0f);
            EXPECT_EQ(voice->GetParameter(0), level);
            last = level;
        }
        EXPECT_TRUE(reachedLimit) << phase.magnitude;
        // Exact comparison works because the clamp returns the bound itself.
        EXPECT_EQ(last, phase.end) << phase.magnitude;
    }
}

// The mean of |x| times 1.2 is the target: a quiet voice settles near it.
TEST_F(AudioDspTest, TheVoiceFollowerSettlesNearTheScaledMean) {
    Audio::CDspVoice* voice = Create<Audio::CDspVoice>(Audio::DSP_TYPE_VOICE);
    float high = 0.0f, low = 1.0f;
    // The target is 0.25 * 1.2 = 0.3. The velocity carries the level past it both ways, so the
    // test takes the extremes of the last 100 blocks instead of one value.
    for (int block = 0; block < 400; ++block) {
        const float level = VoiceBlock(voice, 0.25f);
        if (block >= 300) {
            high = std::max(high, level);
            low = std::min(low, level);
        }
    }
    EXPECT_LT(low, 0.3f + 0.05f);
    EXPECT_GT(high, 0.3f - 0.05f);
}

TEST_F(AudioDspTest, TheVoiceFollowerIgnoresEmptyAndMismatchedBlocks) {
    Audio::CDspVoice* voice = Create<Audio::CDspVoice>(Audio::DSP_TYPE_VOICE);
    // A loud block first, so that the level kept below is not simply the starting 0.
    VoiceBlock(voice, 1.0f);
    const float level = voice->GetLevel();
    const float input[4] = {1, 1, 1, 1};
    float output[4] = {5, 5, 5, 5};
    voice->Process(input, output, 2, 2, 1);
    EXPECT_EQ(output[0], 5.0f);
    voice->Process(input, output, 0, 2, 2);
    EXPECT_EQ(voice->GetLevel(), level);
    EXPECT_EQ(voice->GetParameter(0), level);
}

TEST_F(AudioDspTest, TheVoiceFollowerStartsAndEndsSilent) {
    Audio::CDspVoice* voice = Create<Audio::CDspVoice>(Audio::DSP_TYPE_VOICE);
    EXPECT_EQ(voice->GetParameter(0), 0.0f);
    VoiceBlock(voice, 1.0f);
    EXPECT_GT(voice->GetParameter(0), 0.0f);
    // Shutdown clears the published parameter but not the level or velocity; Init clears all
    // three.
    voice->Shutdown();
    EXPECT_EQ(voice->GetParameter(0), 0.0f);
    VoiceBlock(voice, 1.0f);
    voice->Init();
    EXPECT_EQ(voice->GetLevel(), 0.0f);
    EXPECT_EQ(voice->GetVelocity(), 0.0f);
}

}  // namespace
