/*
 * Inner loops of the mixer: resampling a run of frames, and summing, scaling and panning blocks of
 * floats. A resampling call picks its interpolation and channel count once, makes groups of four
 * frames with SSE2 where it can, then finishes one frame at a time from the position reached. It
 * returns the frames made, which may be fewer than asked, and leaves the position at the first
 * frame not made. The paired version does only the groups of four, for two runs in step. The
 * vector and single-frame paths must keep the same order of operations, or the sound would change
 * slightly where one hands over to the other.
 */
#include "Kits/Sound/SoundMixLoops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <limits>

namespace {

// The frames one at a time; CHANNELS 0 takes the span's count.
template <FMOD_DSP_RESAMPLER RESAMPLER, uint32_t CHANNELS>
uint32_t SoundResampleFrames(const SoundResampleSpan& span, double* at, float* out, uint32_t frame,
                             uint32_t count) {
    // With a fixed CHANNELS this is a constant, so the compiler can unroll the loop over channels.
    const uint32_t stride = CHANNELS ? CHANNELS : span.channels;
    const float* samples = span.samples;
    const int64_t low = span.low, high = span.high;
    const double safeEnd = span.safeEnd, step = span.step;
    double position = *at;
    for (; frame < count; ++frame) {
        // Four taps surround the position, starting one frame before its whole part. Position 5.25
        // reads frames 4 to 7 with fraction 0.25, between the second tap (5) and the third (6).
        const int64_t whole = int64_t(position);
        const int64_t first = whole - 1;
        const double next = position + step;
        // Tested before anything is read or written, so stopping leaves the position on this
        // frame. Reads reach first + 3, which the span's high must allow for. The negated
        // comparison also stops on a NaN position.
        if (first < low || first > high || !(next < safeEnd))
            break;
        const SoundTapWeights weights = SoundInterpolationWeights<RESAMPLER>(float(position - double(whole)));
        const float* from = samples + size_t(first) * stride;
        float* to = out + size_t(frame) * stride;
        for (uint32_t c = 0; c < stride; ++c) {
            const float p[4] = {from[c], from[c + stride], from[c + 2 * stride], from[c + 3 * stride]};
            to[c] = SoundInterpolate(weights, p);
        }
        // Advanced only once the frame is written.
        position = next;
    }
    *at = position;
    // Counts from the start of the output, including the frames the caller had already made, not
    // just those made here.
    return frame;
}

#if defined(__SSE2__)
// Laid out by tap, not by frame: lane i of w[k] belongs to frame i. The samples are transposed
// into the same layout, so one multiply serves four frames.
struct SoundTapWeights4 {
    __m128 w[4];  // each tap's weight for four frames
};

// SoundInterpolationWeights for four frames, the same operations lane by lane.
template <FMOD_DSP_RESAMPLER RESAMPLER>
SoundTapWeights4 SoundInterpolationWeights4(__m128 t) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    if constexpr (RESAMPLER == FMOD_DSP_RESAMPLER_NOINTERP) {
        // The whole weight is on the second tap, the frame at the position's whole part. Position
        // 5.9 therefore plays frame 5; nothing is rounded up.
        return {{zero, one, zero, zero}};
    } else if constexpr (RESAMPLER == FMOD_DSP_RESAMPLER_LINEAR) {
        // At fraction 0.25 this takes 0.75 of the second tap and 0.25 of the third.
        return {{zero, _mm_sub_ps(one, t), t, zero}};
    } else {
        // A Catmull-Rom cubic. The constant -0.0 has just the sign bit set, so the xor negates t3.
        // At t = 0.5 the weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1; at t
        // = 0 only the second tap counts, so a whole position gives back the stored sample.
        const __m128 half = _mm_set1_ps(0.5f), sign = _mm_set1_ps(-0.0f);
        const __m128 t2 = _mm_mul_ps(t, t), t3 = _mm_mul_ps(t2, t);
        const __m128 w0 = _mm_mul_ps(
            half, _mm_sub_ps(_mm_add_ps(_mm_xor_ps(t3, sign), _mm_mul_ps(_mm_set1_ps(2.0f), t2)), t));
        const __m128 w1 = _mm_add_ps(
            _mm_mul_ps(half, _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(3.0f), t3), _mm_mul_ps(_mm_set1_ps(5.0f), t2))), one);
        const __m128 w2 = _mm_mul_ps(
            half, _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(-3.0f), t3), _mm_mul_ps(_mm_set1_ps(4.0f), t2)), t));
        const __m128 w3 = _mm_mul_ps(half, _mm_sub_ps(t3, t2));
        return {{w0, w1, w2, w3}};
    }
}

// The span in locals: the output's stores may alias memory, never these.
struct SoundResampleCursor {
    // Both bounds are inclusive and apply to a frame's first tap; safeEnd is exclusive and applies
    // to the position after a step.
    int64_t low, high;
    double safeEnd, step, position;
};

// Four frames' first taps and fractions and the position after them, when
// all four read directly and step safely.
[[gnu::always_inline]] inline bool SoundResampleFour(const SoundResampleCursor& cursor, int64_t first[4],
                                                     __m128* fraction, double* next) {
    const double step = cursor.step;
    // Steps are added one after another, as the single-frame loop does. Computing at0 + 3 * step
    // would round differently, and the two paths could drift apart.
    const double at0 = cursor.position, at1 = at0 + step, at2 = at1 + step, at3 = at2 + step, at4 = at3 + step;
    first[0] = int64_t(at0) - 1;
    first[1] = int64_t(at1) - 1;
    first[2] = int64_t(at2) - 1;
    first[3] = int64_t(at3) - 1;
    // The positions only grow, so the first frame's first tap and the last
    // frame's are the span's bounds, and the last step its end.
    if (!(step >= 0.0) || first[0] < cursor.low || first[3] > cursor.high || !(at4 < cursor.safeEnd))
        return false;
    // Whole parts below 2^31 (the span's high): the 32-bit truncation is the same.
    const __m128d low = _mm_setr_pd(at0, at1), high = _mm_setr_pd(at2, at3);
    // Truncating and converting back gives the whole part, so 5.25 leaves 0.25. The subtraction is
    // done in double and only the small result is narrowed to float; narrowing a large position
    // first would lose its fraction.
    const __m128d lowWhole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(low));
    const __m128d highWhole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(high));
    *fraction = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(low, lowWhole)), _mm_cvtpd_ps(_mm_sub_pd(high, highWhole)));
    *next = at4;
    // The cursor is left alone: the caller stores the new position when it accepts the group.
    // After a false return the fraction and next position have not been written.
    return true;
}

[[gnu::always_inline]] inline __m128 SoundInterpolate4(const SoundTapWeights4& weights, __m128 p0, __m128 p1,
                                                       __m128 p2, __m128 p3) {
    // Summed from the first tap to the last; regrouping the additions could change the last bits.
    const __m128 sum = _mm_add_ps(_mm_mul_ps(p0, weights.w[0]), _mm_mul_ps(p1, weights.w[1]));
    return _mm_add_ps(_mm_add_ps(sum, _mm_mul_ps(p2, weights.w[2])), _mm_mul_ps(p3, weights.w[3]));
}

// Four mono frames: row i holds frame i's four taps; transposed, row k
// holds tap k of each frame.
[[gnu::always_inline]] inline void SoundResampleFourMono(const SoundTapWeights4& weights, const float* samples,
                                                         const int64_t first[4], float* out) {
    // Unaligned loads, since a run may start at any frame. With positions 5.25, 5.75, 6.25 and
    // 6.75 the first taps are 4, 4, 5 and 5, and after the transpose r0 holds samples 4, 4, 5, 5
    // and r1 holds 5, 5, 6, 6.
    __m128 r0 = _mm_loadu_ps(samples + first[0]), r1 = _mm_loadu_ps(samples + first[1]);
    __m128 r2 = _mm_loadu_ps(samples + first[2]), r3 = _mm_loadu_ps(samples + first[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(out, SoundInterpolate4(weights, r0, r1, r2, r3));
}

// Four stereo frames: row i holds frame i's taps 0 and 1 (left, right
// each), then taps 2 and 3; transposed, each row is one tap of one side
// for the four frames.
[[gnu::always_inline]] inline void SoundResampleFourStereo(const SoundTapWeights4& weights, const float* samples,
                                                           const int64_t first[4], float* out) {
    const float* from0 = samples + size_t(first[0]) * 2;
    const float* from1 = samples + size_t(first[1]) * 2;
    const float* from2 = samples + size_t(first[2]) * 2;
    const float* from3 = samples + size_t(first[3]) * 2;
    // The names fit only after the transpose. As loaded, each row is left and right of two
    // neighbouring taps of one frame.
    __m128 left0 = _mm_loadu_ps(from0), right0 = _mm_loadu_ps(from1);
    __m128 left1 = _mm_loadu_ps(from2), right1 = _mm_loadu_ps(from3);
    _MM_TRANSPOSE4_PS(left0, right0, left1, right1);
    // Four floats on are two stereo frames, so these loads begin at the third tap.
    __m128 left2 = _mm_loadu_ps(from0 + 4), right2 = _mm_loadu_ps(from1 + 4);
    __m128 left3 = _mm_loadu_ps(from2 + 4), right3 = _mm_loadu_ps(from3 + 4);
    _MM_TRANSPOSE4_PS(left2, right2, left3, right3);
    const __m128 left = SoundInterpolate4(weights, left0, left1, left2, left3);
    const __m128 right = SoundInterpolate4(weights, right0, right1, right2, right3);
    // Interleaves the sides again: the low halves give frames 0 and 1 as left, right, left, right,
    // and the high halves give frames 2 and 3.
    _mm_storeu_ps(out, _mm_unpacklo_ps(left, right));
    _mm_storeu_ps(out + 4, _mm_unpackhi_ps(left, right));
}

// Any count but 1 is handled as stereo, so callers must instantiate it with 1 or 2 only.
template <uint32_t CHANNELS>
[[gnu::always_inline]] inline void SoundResampleFourOf(const SoundTapWeights4& weights, const float* samples,
                                                       const int64_t first[4], float* out) {
    if constexpr (CHANNELS == 1)
        SoundResampleFourMono(weights, samples, first, out);
    else
        SoundResampleFourStereo(weights, samples, first, out);
}

// Four frames at a time of a mono (CHANNELS 1) or stereo (2) run.
template <FMOD_DSP_RESAMPLER RESAMPLER, uint32_t CHANNELS>
uint32_t SoundResampleWide(const SoundResampleSpan& span, double* position, float* out, uint32_t count) {
    const float* samples = span.samples;
    SoundResampleCursor cursor{span.low, span.high, span.safeEnd, span.step, *position};
    uint32_t frame = 0;
    int64_t first[4];
    __m128 fraction;
    // Ends when fewer than four frames are wanted or the next four do not all fit the span. The
    // result is a multiple of four, and up to three frames that would still fit are left to the
    // single-frame loop.
    for (double next = 0.0; frame + 4 <= count && SoundResampleFour(cursor, first, &fraction, &next); frame += 4) {
        cursor.position = next;
        SoundResampleFourOf<CHANNELS>(SoundInterpolationWeights4<RESAMPLER>(fraction), samples, first,
                                      out + size_t(frame) * CHANNELS);
    }
    *position = cursor.position;
    return frame;
}

// Two runs four frames at a time side by side, while both can: their
// positions step in separate chains that the processor overlaps.
template <FMOD_DSP_RESAMPLER RESAMPLER, uint32_t CHANNELS_A, uint32_t CHANNELS_B>
uint32_t SoundResampleWidePair(const SoundResampleSpan (&spans)[2], double* const (&positions)[2],
                               float* const (&outs)[2], uint32_t count) {
    const float* samplesA = spans[0].samples;
    const float* samplesB = spans[1].samples;
    SoundResampleCursor a{spans[0].low, spans[0].high, spans[0].safeEnd, spans[0].step, *positions[0]};
    SoundResampleCursor b{spans[1].low, spans[1].high, spans[1].safeEnd, spans[1].step, *positions[1]};
    uint32_t frame = 0;
    int64_t firstA[4], firstB[4];
    __m128 fractionA, fractionB;
    for (double nextA = 0.0, nextB = 0.0; frame + 4 <= count; frame += 4) {
        // Both groups are checked before either cursor moves, so the runs stay at the same frame
        // count. If A could make 16 frames but B only 8, both stop at 8 and A's position is the
        // one after its eighth frame.
        const bool readsA = SoundResampleFour(a, firstA, &fractionA, &nextA);
        const bool readsB = SoundResampleFour(b, firstB, &fractionB, &nextB);
        if (!readsA || !readsB)
            break;
        a.position = nextA;
        b.position = nextB;
        SoundResampleFourOf<CHANNELS_A>(SoundInterpolationWeights4<RESAMPLER>(fractionA), samplesA, firstA,
                                        outs[0] + size_t(frame) * CHANNELS_A);
        SoundResampleFourOf<CHANNELS_B>(SoundInterpolationWeights4<RESAMPLER>(fractionB), samplesB, firstB,
                                        outs[1] + size_t(frame) * CHANNELS_B);
    }
    *positions[0] = a.position;
    *positions[1] = b.position;
    return frame;
}

template <FMOD_DSP_RESAMPLER RESAMPLER>
uint32_t SoundResamplePairWith(const SoundResampleSpan (&spans)[2], double* const (&positions)[2],
                               float* const (&outs)[2], uint32_t count) {
    // A first tap may equal high, which puts the whole part at high + 1; keeping high below the
    // 32-bit maximum lets that still fit the truncation. A pair that does not qualify returns 0
    // with outputs and positions untouched.
    for (const SoundResampleSpan& span : spans)
        if (span.high >= int64_t(std::numeric_limits<int32_t>::max()) || span.channels == 0 || span.channels > 2)
            return 0;
    // With counts of 1 or 2 the sum is different for each pair: mono and mono 3, mono and stereo
    // 4, stereo and mono 5, both stereo 6.
    switch (spans[0].channels * 2 + spans[1].channels) {
    case 3:
        return SoundResampleWidePair<RESAMPLER, 1, 1>(spans, positions, outs, count);
    case 4:
        return SoundResampleWidePair<RESAMPLER, 1, 2>(spans, positions, outs, count);
    case 5:
        return SoundResampleWidePair<RESAMPLER, 2, 1>(spans, positions, outs, count);
    default:
        return SoundResampleWidePair<RESAMPLER, 2, 2>(spans, positions, outs, count);
    }
}
#endif

template <FMOD_DSP_RESAMPLER RESAMPLER>
uint32_t SoundResampleRunWith(const SoundResampleSpan& span, double* position, float* out, uint32_t count) {
    uint32_t frame = 0;
#if defined(__SSE2__)
    // The same 32-bit limit as for pairs. A longer span, or one with more than two channels,
    // leaves frame at 0 and is done wholly by the loop below.
    if (span.high < int64_t(std::numeric_limits<int32_t>::max())) {
        if (span.channels == 1)
            frame = SoundResampleWide<RESAMPLER, 1>(span, position, out, count);
        else if (span.channels == 2)
            frame = SoundResampleWide<RESAMPLER, 2>(span, position, out, count);
    }
#endif
    // Goes on where the groups of four stopped: of 10 frames that all fit, 8 are done above and 2
    // here.
    switch (span.channels) {
    case 1:
        return SoundResampleFrames<RESAMPLER, 1>(span, position, out, frame, count);
    case 2:
        return SoundResampleFrames<RESAMPLER, 2>(span, position, out, frame, count);
    default:
        return SoundResampleFrames<RESAMPLER, 0>(span, position, out, frame, count);
    }
}

}  // namespace

// Switching here, outside the loops, keeps the choice of interpolation out of the work per frame.
// Values other than the two named use the cubic. The caller must check the returned count, since a
// run ends early at the span's limits.
uint32_t SoundMixResampleRun(FMOD_DSP_RESAMPLER resampler, const SoundResampleSpan& span, double* position,
                             float* out, uint32_t count) {
    switch (resampler) {
    case FMOD_DSP_RESAMPLER_NOINTERP:
        return SoundResampleRunWith<FMOD_DSP_RESAMPLER_NOINTERP>(span, position, out, count);
    case FMOD_DSP_RESAMPLER_LINEAR:
        return SoundResampleRunWith<FMOD_DSP_RESAMPLER_LINEAR>(span, position, out, count);
    default:
        return SoundResampleRunWith<FMOD_DSP_RESAMPLER_CUBIC>(span, position, out, count);
    }
}

// With first set, the old contents of sum are ignored, so the buffer need not be cleared
// beforehand. Adding to zero gives what a cleared buffer would, down to turning -0.0 into 0.0. The
// count is in floats, not frames.
void SoundMixAccumulate(float* sum, const float* in, size_t count, bool first) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128 base = first ? _mm_setzero_ps() : _mm_loadu_ps(sum + i);
        _mm_storeu_ps(sum + i, _mm_add_ps(base, _mm_loadu_ps(in + i)));
    }
#endif
    // Takes the last one to three values, or the whole block when built without SSE2.
    for (; i < count; ++i)
        sum[i] = (first ? 0.0f : sum[i]) + in[i];
}

// Works in place, and count is again in floats, so a stereo block needs twice its frames.
void SoundMixScale(float* samples, float gain, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 factor = _mm_set1_ps(gain);
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(samples + i, _mm_mul_ps(_mm_loadu_ps(samples + i), factor));
#endif
    for (; i < count; ++i)
        samples[i] *= gain;
}

void SoundMixMonoToStereo(const float gains[2], const float* voice, float* out, uint32_t frames, bool first) {
    uint32_t frame = 0;
#if defined(__SSE2__)
    // Gains repeat as left, right to match the interleaved output. Unpacking four with itself
    // doubles each sample (v0, v0, v1, v1), so one multiply pans two frames: a sample of 0.5 with
    // gains 0.8 and 0.25 adds 0.4 and 0.125.
    const __m128 pair = _mm_setr_ps(gains[0], gains[1], gains[0], gains[1]);
    for (; frame + 4 <= frames; frame += 4) {
        const __m128 four = _mm_loadu_ps(voice + frame);
        float* to = out + size_t(frame) * 2;
        const __m128 low = first ? _mm_setzero_ps() : _mm_loadu_ps(to);
        const __m128 high = first ? _mm_setzero_ps() : _mm_loadu_ps(to + 4);
        _mm_storeu_ps(to, _mm_add_ps(low, _mm_mul_ps(_mm_unpacklo_ps(four, four), pair)));
        _mm_storeu_ps(to + 4, _mm_add_ps(high, _mm_mul_ps(_mm_unpackhi_ps(four, four), pair)));
    }
#endif
    for (; frame < frames; ++frame) {
        float* to = out + size_t(frame) * 2;
        to[0] = (first ? 0.0f : to[0]) + voice[frame] * gains[0];
        to[1] = (first ? 0.0f : to[1]) + voice[frame] * gains[1];
    }
}

// Each gain pair belongs to an input side and holds its share of the left and right outputs, so a
// side can be sent across as well as straight through.
void SoundMixStereoToStereo(const float left[2], const float right[2], const float* voice, float* out,
                            uint32_t frames, bool first) {
    uint32_t frame = 0;
#if defined(__SSE2__)
    const __m128 fromLeft = _mm_setr_ps(left[0], left[1], left[0], left[1]);
    const __m128 fromRight = _mm_setr_ps(right[0], right[1], right[0], right[1]);
    for (; frame + 2 <= frames; frame += 2) {
        const __m128 two = _mm_loadu_ps(voice + size_t(frame) * 2);
        // Repeats each frame's left sample in both its lanes (l0, l0, l1, l1); the next shuffle
        // does the same for the right.
        const __m128 lefts = _mm_shuffle_ps(two, two, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 rights = _mm_shuffle_ps(two, two, _MM_SHUFFLE(3, 3, 1, 1));
        float* to = out + size_t(frame) * 2;
        const __m128 base = first ? _mm_setzero_ps() : _mm_loadu_ps(to);
        const __m128 withLeft = _mm_add_ps(base, _mm_mul_ps(lefts, fromLeft));
        _mm_storeu_ps(to, _mm_add_ps(withLeft, _mm_mul_ps(rights, fromRight)));
    }
#endif
    for (; frame < frames; ++frame) {
        const float* from = voice + size_t(frame) * 2;
        float* to = out + size_t(frame) * 2;
        // Left input is added before right, the same grouping as in the vector loop. Input 0.5 and
        // 0.25 with left gains 1 and 0 and right gains 0.5 and 1 adds 0.625 and 0.25.
        to[0] = ((first ? 0.0f : to[0]) + from[0] * left[0]) + from[1] * right[0];
        to[1] = ((first ? 0.0f : to[1]) + from[0] * left[1]) + from[1] * right[1];
    }
}

// Returns a multiple of four that may be 0, as it always is without SSE2. The caller has to finish
// both runs from the returned frame, where the two positions already stand.
uint32_t SoundMixResampleRunPair(FMOD_DSP_RESAMPLER resampler, const SoundResampleSpan (&spans)[2],
                                 double* const (&positions)[2], float* const (&outs)[2], uint32_t count) {
#if defined(__SSE2__)
    switch (resampler) {
    case FMOD_DSP_RESAMPLER_NOINTERP:
        return SoundResamplePairWith<FMOD_DSP_RESAMPLER_NOINTERP>(spans, positions, outs, count);
    case FMOD_DSP_RESAMPLER_LINEAR:
        return SoundResamplePairWith<FMOD_DSP_RESAMPLER_LINEAR>(spans, positions, outs, count);
    default:
        return SoundResamplePairWith<FMOD_DSP_RESAMPLER_CUBIC>(spans, positions, outs, count);
    }
#else
    return 0;
#endif
}
