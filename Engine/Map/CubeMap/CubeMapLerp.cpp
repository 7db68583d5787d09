// The nine blend kernels and the face counter of partial blends.

#include "Engine/Map/CubeMap/CubeMapLerp.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The face written by the latest partial blend, shared by all callers whatever their result image.
// It is a plain static without a lock, so blends must not run on several threads at once.
unsigned s_cubeFace = 0;

float CubeMapLerpClamp(float value) {
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;  // NaN gives 0
}

// What every kernel blends: the level count and size the five images share
// and the integer weights (256 = 1).
struct CubeMapLerpPlan {
    unsigned levels;
    uint32_t size;
    int32_t w, wInv, d, dInv;
};

// The smallest level count and size of the five images, with a throttled
// Error line when the result holds more; false when nothing can be blended.
bool CubeMapLerpReconcile(const CubeMapImage* const (&images)[5], float w, float d, CubeMapLerpPlan* plan) {
    const CubeMapImage& result = *images[0];
    // Starting from the result and taking the minimum keeps the loops within the smallest of the
    // five images. Source or target images larger than the result are cut down without a log line.
    plan->levels = result.levels;
    plan->size = result.size;
    for (const CubeMapImage* image : images) {
        plan->levels = std::min(plan->levels, image->levels);
        plan->size = std::min(plan->size, image->size);
    }
    ASSERTMSG(plan->levels, "cubeLevels");
    if (plan->levels != result.levels)
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "CubeMapLerp: Mismatched cube maps levels");
    ASSERTMSG(plan->size, "cubeDims");
    if (plan->size != result.size)
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "CubeMapLerp: Mismatched cube maps dims");
    plan->levels = std::min(plan->levels, unsigned(MAX_MIP_LEVEL_COUNT));
    // w is the weight of the source pair against the target pair, d that of day against night.
    // Each weight and its inverse are rounded separately: w = 0.25 gives 64 and 192, but two
    // halves both rounded up, such as 100.5 and 155.5, add up to 257.
    plan->w = MathRoundToInt(w * 256.0f);
    plan->wInv = MathRoundToInt((1.0f - w) * 256.0f);
    plan->d = MathRoundToInt(d * 256.0f);
    plan->dInv = MathRoundToInt((1.0f - d) * 256.0f);
    return plan->levels && plan->size;
}

// (a * wa + b * wb) >> 8 for every byte of n pixels, sixteen bytes at a
// time in 16-bit lanes: with wa + wb at most 257 a sum stays below 65536.
void CubeMapLerpMix(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t wa, int32_t wb, size_t n) {
    const size_t bytes = n * 4;
    const __m128i zero = _mm_setzero_si128();
    // Weights go up to 256, which needs 16-bit lanes. Products may exceed the signed range, but
    // the low half of the multiplication and the logical shift treat them as unsigned. The largest
    // sum, 255 * 257 = 65535, just fits. Example: 200 at weight 64 and 100 at weight 192 give
    // 32000 >> 8 = 125.
    const __m128i va = _mm_set1_epi16(int16_t(wa));
    const __m128i vb = _mm_set1_epi16(int16_t(wb));
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), va),
                                                         _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), vb)),
                                           8);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), va),
                                                          _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), vb)),
                                            8);
        // The shifted lanes are at most 255, so packing loses nothing.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
    // Reached by sizes that do not fill sixteen bytes, such as the 1 x 1 level with its four
    // bytes.
    for (; i < bytes; ++i)
        out[i] = uint8_t((a[i] * wa + b[i] * wb) >> 8);
}

// Adds one input's four pixels of 16 bytes, times its share, to the sums.
inline void CubeMapLerpAccumulate(const uint8_t* pixels, __m128 share, __m128& s0, __m128& s1, __m128& s2,
                                  __m128& s3) {
    // Interleaving with zero twice widens the bytes to 32-bit integers without changing their
    // order, so each of s0 to s3 collects the four channels of one pixel.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)), share));
    s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)), share));
    s2 = _mm_add_ps(s2, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)), share));
    s3 = _mm_add_ps(s3, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)), share));
}

// The four shares add up to one only within float rounding, so four inputs of 255 may sum to
// slightly more; the clamp keeps that at 255.
inline __m128i CubeMapLerpChannels(__m128 sum) {
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}

// Four pixels of the floating-point kernel: each input's channels times its
// share, summed, clamped to 0..255 and truncated.
inline void CubeMapLerpFloat4(uint8_t* out, const uint8_t* const (&in)[4], const __m128 (&shares)[4]) {
    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
    CubeMapLerpAccumulate(in[0], shares[0], s0, s1, s2, s3);
    CubeMapLerpAccumulate(in[1], shares[1], s0, s1, s2, s3);
    CubeMapLerpAccumulate(in[2], shares[2], s0, s1, s2, s3);
    CubeMapLerpAccumulate(in[3], shares[3], s0, s1, s2, s3);
    // Values are already within 0..255, so neither packing step saturates; packing s0 to s3 in
    // order restores the pixel order.
    const __m128i result =
        _mm_packus_epi16(_mm_packs_epi32(CubeMapLerpChannels(s0), CubeMapLerpChannels(s1)),
                         _mm_packs_epi32(CubeMapLerpChannels(s2), CubeMapLerpChannels(s3)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
}

// The floating-point kernel. S = night + (day - night) d per pair and
// T + (S - T) w come to each input times its share of the two weights, and
// the sum of channels c (not c / 255) is the result's channel times 255.
// Four pixels at a time; the last one to three pixels go through a copy.
void CubeMapLerpFloat(uint8_t* out, const uint8_t* sd, const uint8_t* sn, const uint8_t* td, const uint8_t* tn,
                      float w, float d, size_t n) {
    // In the order of the inputs: source day, source night, target day, target night. For w = 0.5
    // and d = 0.25 the shares are 0.125, 0.375, 0.125 and 0.375.
    const __m128 shares[4] = {_mm_set1_ps(w * d), _mm_set1_ps(w * (1.0f - d)), _mm_set1_ps((1.0f - w) * d),
                              _mm_set1_ps((1.0f - w) * (1.0f - d))};
    const uint8_t* const inputs[4] = {sd, sn, td, tn};
    const size_t bytes = n * 4;
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const uint8_t* const at[4] = {sd + i, sn + i, td + i, tn + i};
        CubeMapLerpFloat4(out + i, at, shares);
    }
    if (i == bytes)
        return;
    // The four-pixel step loads and stores sixteen bytes at once, which would run past the end of
    // a small level. Rows 0 to 3 hold the padded inputs and row 4 the output, of which only the
    // real bytes are copied back.
    uint8_t padded[5][16] = {};
    for (unsigned k = 0; k < 4; ++k)
        memcpy(padded[k], inputs[k] + i, bytes - i);
    const uint8_t* const at[4] = {padded[0], padded[1], padded[2], padded[3]};
    CubeMapLerpFloat4(padded[4], at, shares);
    memcpy(out + i, padded[4], bytes - i);
}

// Kernel N = 8 (w > 0) + 4 (w < 1) + 2 (d < 1) + (d > 0).
template <unsigned N>
class CCubeMapLerp final : public ICubeMapLerpInterface {
public:
    // Blends all shared levels of the faces from firstFace up to, but not including, endFace. The
    // images are collected in the order Pixels expects: result first, then the source pair, then
    // the target pair.
    void Lerp(const CubeMapImage& result, const CubeMapImage& sourceDay, const CubeMapImage& sourceNight,
              const CubeMapImage& targetDay, const CubeMapImage& targetNight, float w, float d,
              unsigned firstFace, unsigned endFace) const override {
        const CubeMapImage* const images[5] = {&result, &sourceDay, &sourceNight, &targetDay, &targetNight};
        CubeMapLerpPlan plan;
        if (!CubeMapLerpReconcile(images, w, d, &plan))
            return;
        endFace = std::min(endFace, IMG_CUBE_FACES);
        for (unsigned face = firstFace; face < endFace; ++face) {
            for (unsigned level = 0; level < plan.levels; ++level) {
                // Each level halves the side, but never below one pixel: size 64 with 4 levels
                // gives 64, 32, 16 and 8.
                const uint32_t side = std::max(plan.size >> level, 1u);
                uint8_t* at[5];
                for (unsigned i = 0; i < 5; ++i)
                    at[i] = images[i]->bits->faces[face][level];
                Pixels(at, plan, w, d, size_t(side) * side);
            }
        }
    }

private:
    // at: result, source day, source night, target day, target night.
    static void Pixels(uint8_t* const (&at)[5], const CubeMapLerpPlan& plan, float w, float d, size_t n) {
        // Both weights are at an end, so one input is the whole answer and is copied. N = 5 is w =
        // 0, d = 1: target day; 6 is target night, 9 source day and 10 source night.
        if constexpr (N == 5 || N == 6 || N == 9 || N == 10) {
            memcpy(at[0], at[N == 5 ? 3 : N == 6 ? 4 : N == 9 ? 1 : 2], n * 4);
        } else if constexpr (N == 7) {
            // w = 0: only the target pair counts, mixed by d.
            CubeMapLerpMix(at[0], at[3], at[4], plan.d, plan.dInv, n);
        } else if constexpr (N == 11) {
            // w = 1: only the source pair counts, mixed by d.
            CubeMapLerpMix(at[0], at[1], at[2], plan.d, plan.dInv, n);
        } else if constexpr (N == 13) {
            // d = 1: the two day images, mixed by w.
            CubeMapLerpMix(at[0], at[1], at[3], plan.w, plan.wInv, n);
        } else if constexpr (N == 14) {
            // d = 0: the two night images, mixed by w.
            CubeMapLerpMix(at[0], at[2], at[4], plan.w, plan.wInv, n);
        } else {
            // An instantiation with any other N stops the build here instead of picking a wrong
            // blend.
            static_assert(N == 15);
            CubeMapLerpFloat(at[0], at[1], at[2], at[3], at[4], w, d, n);
        }
    }
};

const CCubeMapLerp<5> s_lerp5;
const CCubeMapLerp<6> s_lerp6;
const CCubeMapLerp<7> s_lerp7;
const CCubeMapLerp<9> s_lerp9;
const CCubeMapLerp<10> s_lerp10;
const CCubeMapLerp<11> s_lerp11;
const CCubeMapLerp<13> s_lerp13;
const CCubeMapLerp<14> s_lerp14;
const CCubeMapLerp<15> s_lerp15;

// Indexed by N. The null places would need a weight that is neither above 0 nor below 1, which a
// clamped weight cannot be.
const ICubeMapLerpInterface* const s_cubeMapLerpKernels[16] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, &s_lerp5, &s_lerp6, &s_lerp7,
    nullptr, &s_lerp9, &s_lerp10, &s_lerp11, nullptr, &s_lerp13, &s_lerp14, &s_lerp15,
};

}  // namespace

const ICubeMapLerpInterface* CubeMapLerpKernel(unsigned index) {
    return index < std::size(s_cubeMapLerpKernels) ? s_cubeMapLerpKernels[index] : nullptr;
}

uint32_t CubeMapLerp(const CubeMapImage* result, const CubeMapImage& sourceDay, const CubeMapImage& sourceNight,
                     const CubeMapImage& targetDay, const CubeMapImage& targetNight, float w, float d) {
    ASSERTMSG(result != nullptr, "sampleResult != NULL");
    if (!result)
        return 0;
    ASSERTMSG(result->bits != nullptr, "sampleResult->bits != NULL");
    ASSERTMSG(sourceDay.bits != nullptr, "sampleSourceDay.bits != NULL");
    ASSERTMSG(sourceNight.bits != nullptr, "sampleSourceNight.bits != NULL");
    ASSERTMSG(targetDay.bits != nullptr, "sampleTargetDay.bits != NULL");
    ASSERTMSG(targetNight.bits != nullptr, "sampleTargetNight.bits != NULL");
    // All five images need bits, even those the chosen kernel does not read, because Lerp takes
    // level pointers from each of them.
    const CubeMapImage* const all[5] = {result, &sourceDay, &sourceNight, &targetDay, &targetNight};
    if (!std::all_of(std::begin(all), std::end(all), [](const CubeMapImage* image) { return image->bits; }))
        return 0;
    // Clamping comes first, since both the face choice and the kernel choice compare the weights
    // with exactly 0 and 1.
    w = CubeMapLerpClamp(w);
    d = CubeMapLerpClamp(d);
    unsigned first = 0;
    unsigned end = IMG_CUBE_FACES;
    uint32_t mask = CUBE_MAP_ALL_FACES;
    // With a weight strictly between 0 and 1 only one face is blended per call, which spreads the
    // work; a full round takes six calls, and until then the faces may show different weights.
    // With both weights at an end the kernel only copies, so all faces are done at once.
    if ((w > 0.0f && w < 1.0f) || (d > 0.0f && d < 1.0f)) {
        // Advances before use: after face 2 comes face 3 with mask 8, and after face 5 comes face
        // 0 with mask 1.
        s_cubeFace = (s_cubeFace + 1) % IMG_CUBE_FACES;
        first = s_cubeFace;
        end = s_cubeFace + 1;
        mask = 1u << s_cubeFace;
    }
    const ICubeMapLerpInterface* lerpObject = CubeMapLerpKernel(CubeMapLerpKernelIndex(w, d));
    ASSERTMSG(lerpObject != nullptr, "lerpObject != NULL");
    if (!lerpObject)
        return 0;
    lerpObject->Lerp(*result, sourceDay, sourceNight, targetDay, targetNight, w, d, first, end);
    return mask;
}

unsigned CubeMapLerpGetFace() {
    return s_cubeFace;
}

// Sets the face last done, not the next one: after 2, the next partial blend writes face 3. Larger
// numbers wrap, so 7 becomes 1.
void CubeMapLerpSetFace(unsigned face) {
    s_cubeFace = face % IMG_CUBE_FACES;
}
