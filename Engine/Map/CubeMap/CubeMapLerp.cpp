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
    plan->w = MathRoundToInt(w * 256.0f);
    plan->wInv = MathRoundToInt((1.0f - w) * 256.0f);
    plan->d = MathRoundToInt(d * 256.0f);
    plan->dInv = MathRoundToInt((1.0f - d) * 256.0f);
    return plan->levels && plan->size;
}

// (a * wa + b * wb) >> 8 for every byte of n pixels.
void CubeMapLerpMix(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t wa, int32_t wb, size_t n) {
    for (size_t i = 0; i < n * 4; ++i)
        out[i] = uint8_t((a[i] * wa + b[i] * wb) >> 8);
}

__m128 CubeMapLerpUnpack(const uint8_t* pixel, __m128i zero) {
    int32_t bits;
    memcpy(&bits, pixel, 4);
    const __m128i bytes = _mm_cvtsi32_si128(bits);
    const __m128i words = _mm_unpacklo_epi8(bytes, zero);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
}

// The floating-point kernel: S and T by the day weight, then T toward S by
// the transition weight, clamped and truncated, four channels at once.
void CubeMapLerpFloat(uint8_t* out, const uint8_t* sd, const uint8_t* sn, const uint8_t* td, const uint8_t* tn,
                      float w, float d, size_t n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 scale = _mm_set1_ps(1.0f / 255.0f);
    const __m128 wv = _mm_set1_ps(w);
    const __m128 dv = _mm_set1_ps(d);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 full = _mm_set1_ps(255.0f);
    for (size_t i = 0; i < n * 4; i += 4) {
        const __m128 sDay = _mm_mul_ps(CubeMapLerpUnpack(sd + i, zero), scale);
        const __m128 sNight = _mm_mul_ps(CubeMapLerpUnpack(sn + i, zero), scale);
        const __m128 tDay = _mm_mul_ps(CubeMapLerpUnpack(td + i, zero), scale);
        const __m128 tNight = _mm_mul_ps(CubeMapLerpUnpack(tn + i, zero), scale);
        const __m128 s = _mm_add_ps(sNight, _mm_mul_ps(_mm_sub_ps(sDay, sNight), dv));
        const __m128 t = _mm_add_ps(tNight, _mm_mul_ps(_mm_sub_ps(tDay, tNight), dv));
        __m128 v = _mm_add_ps(t, _mm_mul_ps(_mm_sub_ps(s, t), wv));
        v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), one);
        const __m128i channels = _mm_cvttps_epi32(_mm_mul_ps(v, full));
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(channels, zero), zero);
        const int32_t bits = _mm_cvtsi128_si32(packed);
        memcpy(out + i, &bits, 4);
    }
}

// Kernel N = 8 (w > 0) + 4 (w < 1) + 2 (d < 1) + (d > 0).
template <unsigned N>
class CCubeMapLerp final : public ICubeMapLerpInterface {
public:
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
        if constexpr (N == 5 || N == 6 || N == 9 || N == 10) {
            memcpy(at[0], at[N == 5 ? 3 : N == 6 ? 4 : N == 9 ? 1 : 2], n * 4);
        } else if constexpr (N == 7) {
            CubeMapLerpMix(at[0], at[3], at[4], plan.d, plan.dInv, n);
        } else if constexpr (N == 11) {
            CubeMapLerpMix(at[0], at[1], at[2], plan.d, plan.dInv, n);
        } else if constexpr (N == 13) {
            CubeMapLerpMix(at[0], at[1], at[3], plan.w, plan.wInv, n);
        } else if constexpr (N == 14) {
            CubeMapLerpMix(at[0], at[2], at[4], plan.w, plan.wInv, n);
        } else {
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
    const CubeMapImage* const all[5] = {result, &sourceDay, &sourceNight, &targetDay, &targetNight};
    if (!std::all_of(std::begin(all), std::end(all), [](const CubeMapImage* image) { return image->bits; }))
        return 0;
    w = CubeMapLerpClamp(w);
    d = CubeMapLerpClamp(d);
    unsigned first = 0;
    unsigned end = IMG_CUBE_FACES;
    uint32_t mask = CUBE_MAP_ALL_FACES;
    if ((w > 0.0f && w < 1.0f) || (d > 0.0f && d < 1.0f)) {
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

void CubeMapLerpSetFace(unsigned face) {
    s_cubeFace = face % IMG_CUBE_FACES;
}
