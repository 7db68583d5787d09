#include "Engine/Audio/Dsp/AuDspNoise.h"

#include "Engine/Audio/Dsp/AuDspTestUtil.h"
#include "Kits/Sound/SoundSpectrumTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr uint32_t kNoiseSegment = 8192;
constexpr double kNoiseRate = 48000.0;

// dB per octave: the least-squares line through the mean power of each
// octave from lowHz up to the octave that ends at highHz.
double NoiseSlopePerOctave(const std::vector<float>& signal, double lowHz, double highHz) {
    const std::vector<double> power = SoundTestPowerSpectrum(signal, kNoiseSegment);
    const double binHz = kNoiseRate / kNoiseSegment;
    std::vector<double> xs, ys;
    for (double f = lowHz; f * 2 <= highHz; f *= 2) {
        double sum = 0.0;
        size_t count = 0;
        for (size_t bin = size_t(std::ceil(f / binHz)); double(bin) * binHz < 2 * f; ++bin, ++count)
            sum += power[bin];
        xs.push_back(double(xs.size()));
        ys.push_back(10.0 * std::log10(sum / double(count)));
    }
    const double n = double(xs.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        sx += xs[i];
        sy += ys[i];
        sxx += xs[i] * xs[i];
        sxy += xs[i] * ys[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

class AudioDspNoiseTest : public AudioDspTest {
protected:
    // Mono noise of a colour, written in mixer blocks of 512 frames.
    std::vector<float> Noise(int32_t colour, size_t frames) {
        Audio::CDsp* noise = Create(Audio::DSP_TYPE_NOISE);
        noise->SetParameter(0, float(colour), 0);
        std::vector<float> output(frames, 0.0f);
        for (size_t start = 0; start < frames; start += 512)
            noise->Process(nullptr, output.data() + start, uint32_t(std::min<size_t>(512, frames - start)), 1, 1);
        return output;
    }
};

// Pink noise of five rows falls by 3 dB an octave over the five octaves its
// rows span (from 400 Hz at 48 kHz); below them it flattens, which made a
// line from 100 Hz come out near -2, at the edge of the tolerance.
TEST_F(AudioDspNoiseTest, ColoursHaveTheirSpectralSlopes) {
    struct Case {
        int32_t colour;
        double lowHz, highHz, slope;
    };
    for (const Case& c : {Case{Audio::DSP_NOISE_WHITE, 100, 12800, 0.0}, Case{Audio::DSP_NOISE_PINK, 400, 12800, -3.0},
                          Case{Audio::DSP_NOISE_BROWN, 400, 12800, -6.0}}) {
        const std::vector<float> noise = Noise(c.colour, 1 << 20);
        EXPECT_NEAR(NoiseSlopePerOctave(noise, c.lowHz, c.highHz), c.slope, 1.0) << c.colour;
    }
}

TEST_F(AudioDspNoiseTest, ValuesStayInTheirRanges) {
    struct Case {
        int32_t colour;
        float bound;
    };
    for (const Case& c : {Case{Audio::DSP_NOISE_WHITE, 0.5f}, Case{Audio::DSP_NOISE_PINK, (2.5f + 0.5f) * 0.125f},
                          Case{Audio::DSP_NOISE_BROWN, 0.5f}}) {
        for (const float value : Noise(c.colour, 1 << 16)) {
            ASSERT_GE(value, -c.bound) << c.colour;
            ASSERT_LE(value, c.bound) << c.colour;
        }
    }
}

// The generator's first values from a known state: the float whose bits are
// state >> 9 with exponent 1, minus 3, halved.
TEST(AudioDspNoiseGenerator, WhiteValuesFollowTheLinearCongruence) {
    uint32_t state = 0;
    const float first = Audio::SDspNoiseState::NextWhite(&state);
    EXPECT_EQ(state, 907633515u);
    uint32_t bits = (907633515u >> 9) | 0x40000000u;
    float expected;
    std::memcpy(&expected, &bits, sizeof(expected));
    EXPECT_EQ(first, (expected - 3.0f) * 0.5f);
    Audio::SDspNoiseState::NextWhite(&state);
    EXPECT_EQ(state, 907633515u * 196314165u + 907633515u);
}

TEST_F(AudioDspNoiseTest, OtherColoursLeaveTheOutputUntouched) {
    for (const float colour : {3.0f, -1.0f, 100.0f, std::nanf("")}) {
        Audio::CDsp* noise = Create(Audio::DSP_TYPE_NOISE);
        noise->SetParameter(0, colour, 0);
        std::vector<float> output(256, 7.0f);
        noise->Process(nullptr, output.data(), 128, 2, 2);
        EXPECT_EQ(output, std::vector<float>(256, 7.0f)) << colour;
    }
}

// Two generators start from seeds of their own.
TEST_F(AudioDspNoiseTest, EachUnitHasItsOwnSeed) {
    EXPECT_NE(Noise(Audio::DSP_NOISE_WHITE, 64), Noise(Audio::DSP_NOISE_WHITE, 64));
}

}  // namespace
