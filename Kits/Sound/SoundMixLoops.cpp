#include "Kits/Sound/SoundMixLoops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void SoundMixAccumulate(float* sum, const float* in, size_t count, bool first) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128 base = first ? _mm_setzero_ps() : _mm_loadu_ps(sum + i);
        _mm_storeu_ps(sum + i, _mm_add_ps(base, _mm_loadu_ps(in + i)));
    }
#endif
    for (; i < count; ++i)
        sum[i] = (first ? 0.0f : sum[i]) + in[i];
}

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

void SoundMixMonoToStereo(const float gains[2], const float* voice, float* out, uint32_t frames) {
    uint32_t frame = 0;
#if defined(__SSE2__)
    const __m128 pair = _mm_setr_ps(gains[0], gains[1], gains[0], gains[1]);
    for (; frame + 4 <= frames; frame += 4) {
        const __m128 four = _mm_loadu_ps(voice + frame);
        float* to = out + size_t(frame) * 2;
        _mm_storeu_ps(to, _mm_add_ps(_mm_loadu_ps(to), _mm_mul_ps(_mm_unpacklo_ps(four, four), pair)));
        _mm_storeu_ps(to + 4, _mm_add_ps(_mm_loadu_ps(to + 4), _mm_mul_ps(_mm_unpackhi_ps(four, four), pair)));
    }
#endif
    for (; frame < frames; ++frame) {
        out[size_t(frame) * 2] += voice[frame] * gains[0];
        out[size_t(frame) * 2 + 1] += voice[frame] * gains[1];
    }
}

void SoundMixStereoToStereo(const float left[2], const float right[2], const float* voice, float* out,
                            uint32_t frames) {
    uint32_t frame = 0;
#if defined(__SSE2__)
    const __m128 fromLeft = _mm_setr_ps(left[0], left[1], left[0], left[1]);
    const __m128 fromRight = _mm_setr_ps(right[0], right[1], right[0], right[1]);
    for (; frame + 2 <= frames; frame += 2) {
        const __m128 two = _mm_loadu_ps(voice + size_t(frame) * 2);
        const __m128 lefts = _mm_shuffle_ps(two, two, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 rights = _mm_shuffle_ps(two, two, _MM_SHUFFLE(3, 3, 1, 1));
        float* to = out + size_t(frame) * 2;
        const __m128 withLeft = _mm_add_ps(_mm_loadu_ps(to), _mm_mul_ps(lefts, fromLeft));
        _mm_storeu_ps(to, _mm_add_ps(withLeft, _mm_mul_ps(rights, fromRight)));
    }
#endif
    for (; frame < frames; ++frame) {
        const float* from = voice + size_t(frame) * 2;
        float* to = out + size_t(frame) * 2;
        to[0] = (to[0] + from[0] * left[0]) + from[1] * right[0];
        to[1] = (to[1] + from[0] * left[1]) + from[1] * right[1];
    }
}
