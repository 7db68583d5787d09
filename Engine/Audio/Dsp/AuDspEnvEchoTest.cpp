#include "Engine/Audio/Dsp/AuDspEnvEcho.h"

#include "Engine/Audio/Dsp/AuDspTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kEchoBlock = 1024;  // frames a mixer block
constexpr uint32_t kEchoPassMs = 21;   // about one block at 48 kHz

class AudioDspEnvEchoTest : public AudioDspTest {
protected:
    Audio::CDspEnvEcho* Echo(float dry, float wet, float delay, float feedback) {
        Audio::CDspEnvEcho* echo = Create<Audio::CDspEnvEcho>(Audio::DSP_TYPE_ENV_ECHO);
        echo->SetParameter(Audio::DSP_ENV_ECHO_DRY, dry, 0);
        echo->SetParameter(Audio::DSP_ENV_ECHO_WET, wet, 0);
        echo->SetParameter(Audio::DSP_ENV_ECHO_DELAY, delay, 0);
        echo->SetParameter(Audio::DSP_ENV_ECHO_FEEDBACK, feedback, 0);
        return echo;
    }
    // The input through the echo in mixer blocks, one update pass (Advance)
    // after each; beforeBlock runs before the block that starts at a value.
    template <class F>
    std::vector<float> Run(Audio::CDspEnvEcho* echo, const std::vector<float>& input, int32_t channels,
                           F beforeBlock) {
        std::vector<float> output(input.size());
        const size_t step = size_t(kEchoBlock) * size_t(channels);
        for (size_t start = 0; start < input.size(); start += step) {
            beforeBlock(start);
            const uint32_t frames = uint32_t(std::min(step, input.size() - start) / size_t(channels));
            echo->Process(input.data() + start, output.data() + start, frames, channels, channels);
            m_clock.Pass(kEchoPassMs);
            echo->Advance();
        }
        return output;
    }
    std::vector<float> Run(Audio::CDspEnvEcho* echo, const std::vector<float>& input, int32_t channels) {
        return Run(echo, input, channels, [](size_t) {});
    }
};

TEST_F(AudioDspEnvEchoTest, InitSetsTheDefaultLevelsAtOnce) {
    Audio::CDsp* echo = Create(Audio::DSP_TYPE_ENV_ECHO);
    EXPECT_EQ(echo->GetParameter(Audio::DSP_ENV_ECHO_DRY), 1.0f);
    EXPECT_EQ(echo->GetParameter(Audio::DSP_ENV_ECHO_WET), 0.5f);
    EXPECT_EQ(echo->GetParameter(Audio::DSP_ENV_ECHO_DELAY), 0.25f);
    EXPECT_EQ(echo->GetParameter(Audio::DSP_ENV_ECHO_FEEDBACK), 0.3f);
}

// 0.5 s on stereo is 48,000 interleaved values; each repetition is the
// last one times the feedback.
TEST_F(AudioDspEnvEchoTest, AnImpulseRepeatsAtTheDelayToTheValue) {
    Audio::CDspEnvEcho* echo = Echo(1.0f, 0.5f, 0.5f, 0.3f);
    std::vector<float> input(200000, 0.0f);
    input[10] = 1.0f;
    const std::vector<float> output = Run(echo, input, 2);
    EXPECT_EQ(output[10], 1.0f);
    float expected = 0.5f;
    for (size_t at = 10 + 48000; at < output.size(); at += 48000, expected *= 0.3f)
        EXPECT_NEAR(output[at], expected, 1e-6f) << at;
    size_t nonZero = 0;
    for (const float value : output)
        nonZero += value != 0.0f;
    EXPECT_EQ(nonZero, 5u);  // the impulse and its four repetitions
}

// Noise through the echo, past the end of the lines and across many
// cross-fade flips, against a numpy feedback delay.
TEST_F(AudioDspEnvEchoTest, NoiseMatchesTheNumpyFeedbackDelay) {
    CTestFolder folder("AuDspEcho");
    ASSERT_TRUE(folder.Valid());
    Audio::CDspEnvEcho* echo = Echo(0.7f, 0.6f, 0.5f, 0.45f);
    std::mt19937 random(93);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> input(48000 * 2 * 4);  // 4 s of stereo
    for (float& value : input)
        value = uniform(random);
    const std::vector<float> output = Run(echo, input, 2);

    std::vector<uint8_t> bytes(input.size() * sizeof(float));
    std::memcpy(bytes.data(), input.data(), bytes.size());
    TestWriteFile(folder.Path("in.raw"), bytes);
    const std::string script = std::string(KX_SOURCE_DIR) + "/Engine/Audio/Dsp/AuDspEnvEchoReference.py";
    const std::string command = "/usr/bin/python3 " + script + " " + folder.Path("in.raw") + " 0.7 0.6 48000 0.45 " +
                                folder.Path("ref.raw");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> refBytes = TestReadFile(folder.Path("ref.raw"));
    ASSERT_EQ(refBytes.size(), bytes.size());
    std::vector<float> reference(input.size());
    std::memcpy(reference.data(), refBytes.data(), refBytes.size());
    float worst = 0.0f;
    for (size_t i = 0; i < output.size(); ++i)
        worst = std::max(worst, std::fabs(output[i] - reference[i]));
    EXPECT_LT(worst, 1e-5f);
}

// An impulse whose echo arrives at the new delay: the change reaches the
// line that the next flip re-seats, within the 0.5 s of one cross-fade.
TEST_F(AudioDspEnvEchoTest, ADelayChangeTakesEffectAtTheNextFlip) {
    constexpr size_t kOld = 24000, kNew = 9600;  // 0.5 s and 0.2 s of mono
    constexpr size_t kSpacing = 997;             // no two impulses kOld - kNew apart
    constexpr size_t kChange = 60 * kEchoBlock;
    Audio::CDspEnvEcho* echo = Echo(0.0f, 1.0f, 0.5f, 0.0f);
    std::vector<float> input(kChange + 3 * 48000, 0.0f);
    for (size_t at = 0; at < input.size(); at += kSpacing)
        input[at] = 1.0f;
    const std::vector<float> output = Run(echo, input, 1, [&](size_t start) {
        if (start == kChange)
            echo->SetParameter(Audio::DSP_ENV_ECHO_DELAY, 0.2f, 0);
    });
    size_t firstNew = 0;
    for (size_t at = 0; at + kNew < output.size() && !firstNew; at += kSpacing) {
        if (output[at + kNew] != 0.0f)
            firstNew = at;
    }
    ASSERT_NE(firstNew, 0u);
    EXPECT_GE(firstNew, kChange);
    EXPECT_LE(firstNew, kChange + 24000 + kEchoBlock);
    // Once the cross-fade has gone over, the whole echo is at the new delay.
    const size_t late = output.size() - kOld - 2 * kSpacing;
    const size_t impulse = late - late % kSpacing;
    EXPECT_NEAR(output[impulse + kNew], 1.0f, 1e-6f);
    EXPECT_EQ(output[impulse + kOld], 0.0f);
}

// A delay that is negative, not a number or beyond the line stays a whole
// number of frames inside the line.
TEST(AudioDspEnvEchoDelay, DelaysAreClampedIntoTheLine) {
    constexpr uint32_t size = Audio::DSP_ENV_ECHO_LINE_SIZE;
    struct Case {
        float seconds;
        int32_t channels;
        uint32_t values;
    };
    const Case cases[] = {
        {0.5f, 2, 48000},
        {0.25f, 1, 12000},
        {-1.0f, 2, 2},
        {0.0f, 1, 1},
        {std::numeric_limits<float>::quiet_NaN(), 2, 2},
        {-std::numeric_limits<float>::infinity(), 6, 6},
        {std::numeric_limits<float>::infinity(), 1, size - 1},
        {1e9f, 2, size - 2},
        {100.0f, 6, size - 6},
        {100.0f, 7, (size / 7 - 1) * 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Audio::CDspEnvEcho::DelayValues(c.seconds, c.channels, size), c.values) << c.seconds << " " << c.channels;
}

TEST_F(AudioDspEnvEchoTest, DelaysOutsideTheLineStayInside) {
    for (const float delay : {std::numeric_limits<float>::quiet_NaN(), -5.0f, 1e12f}) {
        Audio::CDspEnvEcho* echo = Echo(0.0f, 1.0f, delay, 0.5f);
        std::vector<float> input(Audio::DSP_ENV_ECHO_LINE_SIZE + 4 * kEchoBlock, 0.0f);
        input[0] = 1.0f;
        const std::vector<float> output = Run(echo, input, 1);
        const size_t echoAt = std::isnan(delay) || delay < 0 ? 1 : Audio::DSP_ENV_ECHO_LINE_SIZE - 1;
        EXPECT_EQ(output[echoAt], 1.0f) << delay;
        Destroy(echo);
    }
}

TEST_F(AudioDspEnvEchoTest, DifferingChannelCountsLeaveTheOutput) {
    Audio::CDspEnvEcho* echo = Echo(1.0f, 0.5f, 0.1f, 0.3f);
    const float input[4] = {1, 1, 1, 1};
    float output[4] = {7, 7, 7, 7};
    echo->Process(input, output, 2, 2, 1);
    echo->Process(input, output, 0, 0, 0);
    EXPECT_EQ(output[0], 7.0f);
}

}  // namespace
