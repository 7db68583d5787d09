// Palette matching of the colour encoder's search on the processor's
// vector units: SSE2 (the baseline), and AVX2 where the processor has it.
// Both give the plain ImgDxtMatchPalette's results exactly: the distances
// are the same integers, ties go to the lower entry, and the error sums
// come from the entry counts.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include "Core/Platform/Common/Perf.h"

#include <array>
#include <atomic>
#include <immintrin.h>

namespace {

// The palette in YCbCr, each channel of each entry in every lane.
struct DxtMatchPalette {
    // Only the first entryCount entries are filled by ImgDxtMatchPrepare; the rest stay
    // uninitialised, and the lane loops must not read them.
    DxtYCbCr ycc[4];
};

void ImgDxtMatchPrepare(DxtMatchPalette* out, const uint32_t palette[4], unsigned entryCount) {
    for (unsigned entry = 0; entry < entryCount; ++entry)
        ImgDxtRgbToYCbCr(&out->ycc[entry], palette[entry]);
}

// Error sums (pixel minus its entry, blue, green, red) and the error from
// the chosen indices of the pixels in the set.
void ImgDxtMatchFinish(DxtPaletteMatch* match, const DxtMatchInput& input, const uint32_t palette[4],
                       uint32_t indices, uint32_t error) {
    int32_t counts[4] = {0, 0, 0, 0};
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        // Has to be the same set that ImgDxtFillMatchInput summed into pixelSum, or the
        // subtraction below mixes different pixels.
        if (input.inSet & (1u << i))
            ++counts[(indices >> (2 * i)) & 3];
    }
    match->indices = indices;
    match->error = error;
    for (unsigned c = 0; c < 3; ++c) {
        // The sum of (pixel - entry) equals the pixel sum minus each entry times its count, so no
        // second pass over the pixels is needed. Blue values 100 and 110 both on an entry of 104
        // give 210 - 208 = 2, the same as -4 + 6.
        int32_t sum = input.pixelSum[c];
        // All four palette entries are read even when entryCount is 3. Entry 3 then has a count of
        // 0, because only pixels outside the set carry index 3.
        for (unsigned entry = 0; entry < 4; ++entry)
            sum -= counts[entry] * int32_t((palette[entry] >> (8 * c)) & 0xFF);
        match->errorSum[c] = sum;
    }
}

// Bit i of a byte moved to bit 2i.
constexpr std::array<uint32_t, 256> ImgDxtBuildSpreadBits() {
    std::array<uint32_t, 256> table{};
    // For example 0x0B, bits 0, 1 and 3, becomes bits 0, 2 and 6, which is 0x45.
    for (uint32_t byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit)
            table[byte] |= ((byte >> bit) & 1) << (2 * bit);
    }
    return table;
}
constexpr std::array<uint32_t, 256> s_dxtSpreadBits = ImgDxtBuildSpreadBits();

// SSE2 has no absolute value for 32-bit lanes. The sign is -1 for a negative difference, so the
// xor and the subtraction negate it: 3 - 5 = -2 becomes 1, then 1 + 1 = 2.
__m128i ImgDxtAbsDiffSse2(__m128i a, __m128i b) {
    const __m128i diff = _mm_sub_epi32(a, b);
    const __m128i sign = _mm_srai_epi32(diff, 31);
    return _mm_sub_epi32(_mm_xor_si128(diff, sign), sign);
}

// Blends bit by bit, so each mask lane must be all ones or all zeros, as the compare instructions
// leave it.
__m128i ImgDxtSelectSse2(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

void ImgDxtMatchSse2(DxtPaletteMatch* match, const DxtMatchInput& input, const uint32_t palette[4],
                     unsigned entryCount) {
    DxtMatchPalette entries;
    ImgDxtMatchPrepare(&entries, palette, entryCount);
    const __m128i laneBits = _mm_setr_epi32(1, 2, 4, 8);
    __m128i errorLanes = _mm_setzero_si128();
    uint32_t indices = 0;
    for (unsigned first = 0; first < DXT_BLOCK_PIXELS; first += 4) {
        // An aligned load: planes is aligned to 32 bytes and first steps by four 32-bit values.
        const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(&input.planes[DXT_Y][first]));
        const __m128i cb = _mm_load_si128(reinterpret_cast<const __m128i*>(&input.planes[DXT_CB][first]));
        const __m128i cr = _mm_load_si128(reinterpret_cast<const __m128i*>(&input.planes[DXT_CR][first]));
        // The highest signed value, as the comparison below is signed; entry 0 then replaces it.
        __m128i best = _mm_set1_epi32(INT32_MAX);
        __m128i bestIndex = _mm_setzero_si128();
        for (unsigned entry = 0; entry < entryCount; ++entry) {
            const DxtYCbCr& p = entries.ycc[entry];
            const __m128i dy = ImgDxtAbsDiffSse2(y, _mm_set1_epi32(int32_t(p.c[DXT_Y])));
            // Distance is |dCr| + 2|dY| + |dCb|, with luma counted twice. Differences of 1, 3 and
            // 4 give 1 + 6 + 4 = 11.
            const __m128i distance =
                _mm_add_epi32(_mm_add_epi32(ImgDxtAbsDiffSse2(cr, _mm_set1_epi32(int32_t(p.c[DXT_CR]))),
                                            _mm_add_epi32(dy, dy)),
                              ImgDxtAbsDiffSse2(cb, _mm_set1_epi32(int32_t(p.c[DXT_CB]))));
            // Strictly less, so on a tie the lower entry stays.
            const __m128i less = _mm_cmplt_epi32(distance, best);
            best = ImgDxtSelectSse2(less, distance, best);
            bestIndex = ImgDxtSelectSse2(less, _mm_set1_epi32(int32_t(entry)), bestIndex);
        }
        // Turns four bits of the set into lane masks. With inSet 0x0021 and first = 4 the shifted
        // value is 2, so only lane 1, pixel 5, is in.
        const __m128i inSet =
            _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(int32_t(input.inSet >> first)), laneBits), laneBits);
        // Pixels outside the set were matched like the others; the mask keeps their distances out
        // of the error.
        errorLanes = _mm_add_epi32(errorLanes, _mm_and_si128(inSet, best));
        const __m128i laneIndex = ImgDxtSelectSse2(inSet, bestIndex, _mm_set1_epi32(3));
        // Moves bit 0 of each index into the sign bit, where movemask collects it; the next line
        // does the same for bit 1.
        const auto low = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(laneIndex, 31))));
        const auto high = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(laneIndex, 30))));
        // Interleaves the two masks into 2-bit indices. Lanes 0, 1, 2, 3 give low 0b1010 and high
        // 0b1100, spread to 0x44 and 0x50, and 0x44 | 0xA0 = 0xE4.
        indices |= (s_dxtSpreadBits[low] | (s_dxtSpreadBits[high] << 1)) << (2 * first);
    }
    alignas(16) uint32_t errors[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(errors), errorLanes);
    ImgDxtMatchFinish(match, input, palette, indices, errors[0] + errors[1] + errors[2] + errors[3]);
}

// The chosen indices of the pixels, and their distances' sum in *error.
__attribute__((target("avx2"))) uint32_t ImgDxtMatchLanesAvx2(uint32_t* error, const DxtMatchInput& input,
                                                              const DxtMatchPalette& entries, unsigned entryCount) {
    const __m256i laneBits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    // Spread over the lanes once here, as both rounds of eight pixels use the same entries.
    __m256i paletteLanes[4][DXT_YCBCR_CHANNELS];
    for (unsigned entry = 0; entry < entryCount; ++entry) {
        for (unsigned c = 0; c < DXT_YCBCR_CHANNELS; ++c)
            paletteLanes[entry][c] = _mm256_set1_epi32(int32_t(entries.ycc[entry].c[c]));
    }
    __m256i errorLanes = _mm256_setzero_si256();
    uint32_t indices = 0;
    for (unsigned first = 0; first < DXT_BLOCK_PIXELS; first += 8) {
        // Needs the 32-byte alignment of planes; an unaligned address would fault.
        const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(&input.planes[DXT_Y][first]));
        const __m256i cb = _mm256_load_si256(reinterpret_cast<const __m256i*>(&input.planes[DXT_CB][first]));
        const __m256i cr = _mm256_load_si256(reinterpret_cast<const __m256i*>(&input.planes[DXT_CR][first]));
        __m256i best = _mm256_set1_epi32(INT32_MAX);
        __m256i bestIndex = _mm256_setzero_si256();
        for (unsigned entry = 0; entry < entryCount; ++entry) {
            const __m256i* p = paletteLanes[entry];
            const __m256i dy = _mm256_abs_epi32(_mm256_sub_epi32(y, p[DXT_Y]));
            const __m256i distance =
                _mm256_add_epi32(_mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(cr, p[DXT_CR])),
                                                  _mm256_add_epi32(dy, dy)),
                                 _mm256_abs_epi32(_mm256_sub_epi32(cb, p[DXT_CB])));
            // The same test as distance < best, with the operands swapped, so ties go to the lower
            // entry here too.
            const __m256i less = _mm256_cmpgt_epi32(best, distance);
            best = _mm256_min_epi32(best, distance);
            bestIndex = _mm256_or_si256(_mm256_andnot_si256(less, bestIndex),
                                        _mm256_and_si256(less, _mm256_set1_epi32(int32_t(entry))));
        }
        const __m256i inSet = _mm256_cmpeq_epi32(
            _mm256_and_si256(_mm256_set1_epi32(int32_t(input.inSet >> first)), laneBits), laneBits);
        errorLanes = _mm256_add_epi32(errorLanes, _mm256_and_si256(inSet, best));
        // Any 2-bit index or 3 is 3, so pixels outside the set need no clearing first.
        const __m256i laneIndex = _mm256_or_si256(bestIndex, _mm256_andnot_si256(inSet, _mm256_set1_epi32(3)));
        const auto low = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(laneIndex, 31))));
        const auto high = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(laneIndex, 30))));
        indices |= (s_dxtSpreadBits[low] | (s_dxtSpreadBits[high] << 1)) << (2 * first);
    }
    // Folds eight lanes into one: the upper half onto the lower, then 0x4E swaps the 64-bit halves
    // and 0xB1 the neighbouring lanes, after which every lane holds the total.
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(errorLanes), _mm256_extracti128_si256(errorLanes, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    *error = uint32_t(_mm_cvtsi128_si32(sum));
    // No upper register halves left dirty for the SSE code that follows.
    _mm256_zeroupper();
    return indices;
}

// Only ImgDxtMatchLanesAvx2 is built for AVX2. It must be reached through a path that
// ImgDxtPathAvailable has accepted, as other processors fault on its instructions.
void ImgDxtMatchAvx2(DxtPaletteMatch* match, const DxtMatchInput& input, const uint32_t palette[4],
                     unsigned entryCount) {
    DxtMatchPalette entries;
    ImgDxtMatchPrepare(&entries, palette, entryCount);
    uint32_t error = 0;
    const uint32_t indices = ImgDxtMatchLanesAvx2(&error, input, entries, entryCount);
    ImgDxtMatchFinish(match, input, palette, indices, error);
}

void ImgDxtMatchPlain(DxtPaletteMatch* match, const DxtMatchInput& input, const uint32_t palette[4],
                      unsigned entryCount) {
    // Uses the pointers kept in the input rather than planes and pixelSum.
    ImgDxtMatchPalette(match, input.pixels, input.ycc, input.inSet, palette, entryCount);
}

// Indexed by path number, so the order must follow the DXT_PATH constants. A new path needs an
// entry here and a case in ImgDxtPathAvailable.
constexpr DxtMatchFunction s_dxtMatchers[DXT_PATHS] = {ImgDxtMatchPlain, ImgDxtMatchSse2, ImgDxtMatchAvx2};

bool ImgDxtPathAvailable(unsigned path) {
    const uint32_t features = CpuGetFeatures();
    switch (path) {
    case DXT_PATH_PLAIN:
        return true;
    case DXT_PATH_SSE2:
        return (features & CPU_FEATURE_SSE2) != 0;
    case DXT_PATH_AVX2:
        return (features & CPU_FEATURE_AVX2) != 0;
    // Refusing unknown numbers keeps ImgDxtSelectPath from storing one that would index past
    // s_dxtMatchers.
    default:
        return false;
    }
}

unsigned ImgDxtBestAvailablePath() {
    return ImgDxtPathAvailable(DXT_PATH_AVX2) ? DXT_PATH_AVX2
           : ImgDxtPathAvailable(DXT_PATH_SSE2) ? DXT_PATH_SSE2
                                                : DXT_PATH_PLAIN;
}

// Starts at the best path; only ImgDxtSelectPath changes it later. Relaxed order is enough,
// because the number guards no other data and the matchers give equal results.
std::atomic<unsigned> s_dxtPath{ImgDxtBestAvailablePath()};

}  // namespace

void ImgDxtFillMatchInput(DxtMatchInput* input, const uint32_t pixels[DXT_BLOCK_PIXELS],
                          const DxtYCbCr ycc[DXT_BLOCK_PIXELS], uint32_t inSet) {
    // Both arrays are kept by pointer, so they must outlive the input.
    input->pixels = pixels;
    input->ycc = ycc;
    input->inSet = inSet;
    input->pixelSum[0] = input->pixelSum[1] = input->pixelSum[2] = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        // All 16 pixels go into the planes, in the set or not, so ycc must be initialised
        // throughout.
        for (unsigned c = 0; c < DXT_YCBCR_CHANNELS; ++c)
            input->planes[c][i] = int32_t(ycc[i].c[c]);
        if (inSet & (1u << i)) {
            for (unsigned c = 0; c < 3; ++c)
                input->pixelSum[c] += int32_t((pixels[i] >> (8 * c)) & 0xFF);
        }
    }
}

// A function pointer already fetched is not affected by a later ImgDxtSelectPath.
DxtMatchFunction ImgDxtChosenMatcher() {
    return s_dxtMatchers[s_dxtPath.load(std::memory_order_relaxed)];
}

bool ImgDxtSelectPath(unsigned path) {
    if (path == DXT_PATH_BEST)
        path = ImgDxtBestAvailablePath();
    // A refused path leaves the current choice in place. The best path cannot fail here, since it
    // falls back to the plain one.
    if (!ImgDxtPathAvailable(path))
        return false;
    s_dxtPath.store(path, std::memory_order_relaxed);
    return true;
}
