/*
 * Checks the block loops against scalar references written out in the tests, or against the same
 * routine called in smaller pieces, and demands identical bits rather than a tolerance. Seeded
 * sample vectors feed both sides. Outputs start out equal on both sides and are compared whole, so
 * a write to an element the call should have left alone shows up as well as a wrong sum. The
 * resampling tests also compare the frame counts with fixed numbers and the final positions with
 * each other.
 */
#include "Kits/Sound/SoundMixLoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Samples that round differently in every order of the sums: values of
// mixed magnitudes and signs, a negative zero among them.
std::vector<float> MixLoopsSamples(size_t count, uint32_t seed) {
    // The 32-bit state wraps by unsigned arithmetic, so a seed gives the same samples on each run.
    // Its upper 24 bits fit a float exactly and map to [-0.5, 0.5); the scale runs from 1/8 to 8,
    // so values lie in [-4, 4).
    std::vector<float> samples(count);
    uint32_t state = seed;
    for (float& sample : samples) {
        state = state * 1664525u + 1013904223u;
        sample = (float(state >> 8) / 16777216.0f - 0.5f) * std::ldexp(1.0f, int32_t(state % 7) - 3);
    }
    // Index 2 is the second sample a mono loop sees, as the tests pass data() + 1. With first set,
    // 0.0f + -0.0f gives +0.0f, so a loop that merely copied its input would differ in the sign
    // bit.
    if (count > 2)
        samples[2] = -0.0f;
    return samples;
}

void MixLoopsExpectSame(const std::vector<float>& got, const std::vector<float>& want) {
    // A size mismatch returns from this helper only, before memcmp could read past the shorter
    // vector; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    // Bytes are compared because == would take -0.0f and 0.0f as equal.
    EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0);
}

// Lengths around the four-sample step, and starts off its alignment.
constexpr uint32_t MIX_LOOPS_LENGTHS[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 31, 1024, 1027};

TEST(SoundMixLoops, AccumulateAndScaleEqualThePlainLoops) {
    for (uint32_t length : MIX_LOOPS_LENGTHS) {
        for (bool first : {true, false}) {
            const std::vector<float> in = MixLoopsSamples(length + 1, 1 + length);
            // The output begins with old values even when first is true, so a loop that wrongly
            // added them would be caught. Element 0 stays outside the call and must come back
            // unchanged.
            std::vector<float> got = MixLoopsSamples(length + 1, 100 + length), want = got;
            SoundMixAccumulate(got.data() + 1, in.data() + 1, length, first);
            for (uint32_t i = 1; i <= length; ++i)
                want[i] = (first ? 0.0f : want[i]) + in[i];
            SCOPED_TRACE(testing::Message() << "length " << length << " first " << first);
            MixLoopsExpectSame(got, want);
        }
        std::vector<float> got = MixLoopsSamples(length + 1, 7 + length), want = got;
        SoundMixScale(got.data() + 1, 0.3f, length);
        for (uint32_t i = 1; i <= length; ++i)
            want[i] *= 0.3f;
        MixLoopsExpectSame(got, want);
    }
}

TEST(SoundMixLoops, PansEqualThePlainLoops) {
    const float left[2] = {0.7f, 0.1f}, right[2] = {0.2f, 0.9f};
    for (uint32_t frames : MIX_LOOPS_LENGTHS) {
        for (bool first : {true, false}) {
            SCOPED_TRACE(testing::Message() << "frames " << frames << " first " << first);
            const std::vector<float> mono = MixLoopsSamples(frames + 1, 3 + frames);
            // One whole stereo frame lies ahead of the output, while the mono input is shifted by
            // a single float, so the two pointers are offset by 8 and 4 bytes.
            std::vector<float> got = MixLoopsSamples(2 * frames + 2, 50 + frames), want = got;
            SoundMixMonoToStereo(left, mono.data() + 1, got.data() + 2, frames, first);
            for (uint32_t f = 0; f < frames; ++f)
                for (uint32_t s = 0; s < 2; ++s) {
                    float& to = want[2 + 2 * f + s];
                    to = (first ? 0.0f : to) + mono[1 + f] * left[s];
                }
            MixLoopsExpectSame(got, want);

            const std::vector<float> stereo = MixLoopsSamples(2 * frames + 2, 5 + frames);
            got = MixLoopsSamples(2 * frames + 2, 60 + frames);
            want = got;
            SoundMixStereoToStereo(left, right, stereo.data() + 2, got.data() + 2, frames, first);
            for (uint32_t f = 0; f < frames; ++f)
                for (uint32_t s = 0; s < 2; ++s) {
                    float& to = want[2 + 2 * f + s];
                    // The left product is added before the right one. Float addition is not
                    // associative, so summing the two products first could change the last bit.
                    to = ((first ? 0.0f : to) + stereo[2 + 2 * f] * left[s]) + stereo[3 + 2 * f] * right[s];
                }
            MixLoopsExpectSame(got, want);
        }
    }
}

// A run of many frames (four at a time where it can) against the same
// frames made one call each (the one-frame path), and where each stops.
TEST(SoundMixLoops, ResampleRunEqualsFrameByFrame) {
    // The first tap is the whole part of the position less one, so high 996 admits positions below
    // 998. In the second case 3.5 + 1.0371 * 958 is about 997.04 and the next position passes 998,
    // giving 959 frames. In the fifth safeEnd decides: 7.75 + 0.5 * 584 = 299.75 is still below
    // 300, one more step is not.
    struct Case {
        FMOD_DSP_RESAMPLER resampler;
        uint32_t channels;
        double start, step;
        int64_t low, high;
        double safeEnd;
        uint32_t count, made;  // asked, and made before the span's end
    } cases[] = {
        {FMOD_DSP_RESAMPLER_CUBIC, 1, 1.25, 0.9187, 0, 996, 1000.0, 1024, 1024},
        {FMOD_DSP_RESAMPLER_CUBIC, 2, 3.5, 1.0371, 0, 996, 1000.0, 1024, 959},
        {FMOD_DSP_RESAMPLER_CUBIC, 3, 1.0, 0.75, 0, 996, 1000.0, 1023, 1023},
        {FMOD_DSP_RESAMPLER_LINEAR, 1, 1.0, 1.0, 0, 500, 1000.0, 1024, 501},
        {FMOD_DSP_RESAMPLER_LINEAR, 2, 7.75, 0.5, 0, 996, 300.0, 1024, 584},
        {FMOD_DSP_RESAMPLER_NOINTERP, 1, 2.0, 1.3, 0, 996, 1000.0, 9, 9},
        {FMOD_DSP_RESAMPLER_CUBIC, 1, 0.5, 1.0, 1, 996, 1000.0, 7, 0},  // the first tap is before the span
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "resampler " << test.resampler << " channels " << test.channels
                                        << " step " << test.step);
        // With 1000 source frames, a first tap at 996 reads up to frame 999, the last one.
        const std::vector<float> samples = MixLoopsSamples(1000 * test.channels, test.channels);
        const SoundResampleSpan span{samples.data(), test.channels, test.low, test.high, test.safeEnd, test.step};
        // Both buffers start as zeros, so the final comparison also covers the frames after the
        // stop.
        std::vector<float> run(test.count * test.channels), frames = run;
        double runAt = test.start, framesAt = test.start;
        const uint32_t made = SoundMixResampleRun(test.resampler, span, &runAt, run.data(), test.count);
        uint32_t madeOne = 0;
        // The count is tested first, so no call is made with a pointer past the buffer's end.
        while (madeOne < test.count &&
               SoundMixResampleRun(test.resampler, span, &framesAt, frames.data() + madeOne * test.channels, 1) == 1)
            ++madeOne;
        EXPECT_EQ(made, test.made);
        EXPECT_EQ(madeOne, test.made);
        // Exact equality: a long run must round its position just as single steps do.
        EXPECT_EQ(runAt, framesAt);
        MixLoopsExpectSame(run, frames);
    }
}

// Two runs side by side against each run alone: the same frames and
// positions, as far as the shorter goes in whole fours.
TEST(SoundMixLoops, ResamplePairEqualsEachRunAlone) {
    // The shorter run, cut to a multiple of four, sets made: in the first case the second voice
    // alone would make 959 frames, hence 956; in the third 1.0 + 0.75 * n stays below 102 for 135
    // frames, hence 132.
    struct Case {
        FMOD_DSP_RESAMPLER resampler;
        uint32_t channels[2];
        double start[2], step[2];
        int64_t high[2];
        uint32_t count, made;
    } cases[] = {
        {FMOD_DSP_RESAMPLER_CUBIC, {1, 1}, {1.25, 3.5}, {0.9187, 1.0371}, {996, 996}, 1024, 956},
        {FMOD_DSP_RESAMPLER_LINEAR, {1, 2}, {1.0, 2.75}, {1.01, 0.5}, {996, 996}, 1022, 988},
        {FMOD_DSP_RESAMPLER_CUBIC, {2, 1}, {1.5, 1.0}, {1.0371, 0.75}, {996, 100}, 1024, 132},
        {FMOD_DSP_RESAMPLER_NOINTERP, {2, 2}, {1.0, 1.0}, {1.3, 0.7}, {96, 996}, 1024, 72},
        {FMOD_DSP_RESAMPLER_CUBIC, {3, 1}, {1.0, 1.0}, {1.0, 1.0}, {996, 996}, 1024, 0},  // three channels: no pair
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "resampler " << test.resampler << " channels " << test.channels[0]
                                        << ", " << test.channels[1]);
        std::vector<float> samples[2], pair[2], alone[2];
        SoundResampleSpan spans[2];
        double pairAt[2], aloneAt[2];
        for (uint32_t i = 0; i < 2; ++i) {
            samples[i] = MixLoopsSamples(1000 * test.channels[i], 9 + i);
            // Positions stay below 998 and steps are at most 1.3, so safeEnd never stops these
            // runs; high or count does.
            spans[i] = {samples[i].data(), test.channels[i], 0, test.high[i], 1000.0, test.step[i]};
            pair[i].assign(test.count * test.channels[i], 0.0f);
            alone[i] = pair[i];
            pairAt[i] = aloneAt[i] = test.start[i];
        }
        double* const positions[2] = {&pairAt[0], &pairAt[1]};
        float* const outs[2] = {pair[0].data(), pair[1].data()};
        const uint32_t made = SoundMixResampleRunPair(test.resampler, spans, positions, outs, test.count);
        EXPECT_EQ(made, test.made);
        for (uint32_t i = 0; i < 2; ++i) {
            // Asking for exactly made frames leaves both positions at the same point. Where made
            // is 0, the positions must still be at their start and the buffers still zero.
            EXPECT_EQ(SoundMixResampleRun(test.resampler, spans[i], &aloneAt[i], alone[i].data(), made), made);
            EXPECT_EQ(pairAt[i], aloneAt[i]);
            MixLoopsExpectSame(pair[i], alone[i]);
        }
    }
}

}  // namespace
