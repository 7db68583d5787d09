// The last step of the high-quality colour encoder: the endpoints of the
// block found are fitted again by least squares to the pixels as their
// indices assign them, and the pixels matched again by RGB squared error,
// for as long as the block's RGB error falls.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include <emmintrin.h>

#include <cmath>

namespace {

constexpr unsigned DXT_REFINE_ROUNDS = 4;

// What each palette entry takes of endpoint 0 and endpoint 1: thirds in
// four-colour mode, halves in three-colour mode (entry 3, transparent,
// takes nothing).
struct DxtRefineShares {
    int32_t first[4];
    int32_t second[4];
    double whole;
};
constexpr DxtRefineShares s_dxtRefineShares[2] = {{{3, 0, 2, 1}, {0, 3, 1, 2}, 3.0}, {{2, 0, 1, 0}, {0, 2, 1, 0}, 2.0}};

// The block's pixels for the matcher: per group of four pixels, blue and
// green (and red and 0) of each in two 16-bit lanes, so that one
// _mm_madd_epi16 of a difference with itself sums their squares; and a
// mask of the pixels in the set.
struct DxtRefinePixels {
    __m128i blueGreen[4];
    __m128i red[4];
    __m128i inSet[4];
    const uint32_t* argb;
    uint32_t setBits;
};

struct DxtRefineCandidate {
    uint16_t endpoints[2];
    uint32_t indices;
    uint32_t error;  // sum of squared RGB differences over the set
};

void ImgDxtRefineLoad(DxtRefinePixels* out, const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet) {
    const __m128i zero = _mm_setzero_si128();
    for (unsigned group = 0; group < 4; ++group) {
        const __m128i argb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * group));
        const __m128i low = _mm_unpacklo_epi8(argb, zero);   // b g r a of pixels 0, 1
        const __m128i high = _mm_unpackhi_epi8(argb, zero);  // of pixels 2, 3
        out->blueGreen[group] = _mm_unpacklo_epi64(_mm_shuffle_epi32(low, 0x08), _mm_shuffle_epi32(high, 0x08));
        out->red[group] = _mm_unpacklo_epi64(_mm_shuffle_epi32(low, 0x0D), _mm_shuffle_epi32(high, 0x0D));
        out->red[group] = _mm_and_si128(out->red[group], _mm_set1_epi32(0xFFFF));
        const uint32_t bits = inSet >> (4 * group);
        out->inSet[group] = _mm_set_epi32(bits & 8 ? -1 : 0, bits & 4 ? -1 : 0, bits & 2 ? -1 : 0, bits & 1 ? -1 : 0);
    }
    out->argb = pixels;
    out->setBits = inSet;
}

// The palette of the candidate's endpoints and each pixel of the set
// matched to its nearest entry by RGB squared error (lower index on ties);
// pixels outside the set get index 3.
void ImgDxtRefineMatch(DxtRefineCandidate* candidate, const DxtRefinePixels& pixels, bool transparent) {
    uint32_t palette[4];
    ImgDxtPaletteOf(palette, ImgDxtWiden565(candidate->endpoints[0]), ImgDxtWiden565(candidate->endpoints[1]),
                    transparent);
    const unsigned entryCount = transparent ? 3 : 4;
    __m128i entryBlueGreen[4];
    __m128i entryRed[4];
    for (unsigned entry = 0; entry < entryCount; ++entry) {
        entryBlueGreen[entry] = _mm_set1_epi32(int32_t(palette[entry] & 0xFF) | int32_t(palette[entry] & 0xFF00) << 8);
        entryRed[entry] = _mm_set1_epi32(int32_t(ImgDxtRed(palette[entry])));
    }
    alignas(16) uint32_t indices[DXT_BLOCK_PIXELS];
    __m128i total = _mm_setzero_si128();
    for (unsigned group = 0; group < 4; ++group) {
        __m128i best = _mm_set1_epi32(0x7FFFFFFF);
        __m128i bestEntry = _mm_setzero_si128();
        for (unsigned entry = 0; entry < entryCount; ++entry) {
            const __m128i blueGreen = _mm_sub_epi16(pixels.blueGreen[group], entryBlueGreen[entry]);
            const __m128i red = _mm_sub_epi16(pixels.red[group], entryRed[entry]);
            const __m128i squares = _mm_add_epi32(_mm_madd_epi16(blueGreen, blueGreen), _mm_madd_epi16(red, red));
            const __m128i nearer = _mm_cmplt_epi32(squares, best);
            best = _mm_or_si128(_mm_and_si128(nearer, squares), _mm_andnot_si128(nearer, best));
            bestEntry = _mm_or_si128(_mm_and_si128(nearer, _mm_set1_epi32(int32_t(entry))),
                                     _mm_andnot_si128(nearer, bestEntry));
        }
        total = _mm_add_epi32(total, _mm_and_si128(best, pixels.inSet[group]));
        _mm_store_si128(reinterpret_cast<__m128i*>(indices + 4 * group),
                        _mm_or_si128(bestEntry, _mm_andnot_si128(pixels.inSet[group], _mm_set1_epi32(3))));
    }
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, 0x4E));
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, 0xB1));
    candidate->error = uint32_t(_mm_cvtsi128_si32(total));
    candidate->indices = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        candidate->indices |= indices[i] << (2 * i);
}

// The nearest level of bits bits (widened by repeating its bits) to value.
uint32_t ImgDxtRefineLevel(double value, unsigned bits) {
    const double top = double((1u << bits) - 1);
    const double level = std::floor(value * top / 255.0 + 0.5);
    return level < 0 ? 0 : level > top ? uint32_t(top) : uint32_t(level);
}

uint16_t ImgDxtRefineQuantize(const double rgb[3]) {
    return uint16_t(ImgDxtRefineLevel(rgb[2], 5) << 11 | ImgDxtRefineLevel(rgb[1], 6) << 5 |
                    ImgDxtRefineLevel(rgb[0], 5));
}

// The endpoints that the candidate's indices fit best by least squares;
// false when the indices do not tell the two apart (a single entry used,
// or endpoints that quantise to one value).
bool ImgDxtRefineFit(uint16_t endpoints[2], const DxtRefineCandidate& candidate, const DxtRefinePixels& pixels,
                     bool transparent) {
    // Per entry: its pixels and the sums of their blue, green and red.
    int32_t counts[4] = {};
    int32_t sums[4][3] = {};
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if (!(pixels.setBits & (1u << i)))
            continue;
        const unsigned entry = (candidate.indices >> (2 * i)) & 3;
        ++counts[entry];
        sums[entry][0] += int32_t(ImgDxtBlue(pixels.argb[i]));
        sums[entry][1] += int32_t(ImgDxtGreen(pixels.argb[i]));
        sums[entry][2] += int32_t(ImgDxtRed(pixels.argb[i]));
    }
    const DxtRefineShares& shares = s_dxtRefineShares[transparent];
    int64_t aa = 0, ab = 0, bb = 0;
    int64_t ap[3] = {}, bp[3] = {};
    for (unsigned entry = 0; entry < 4; ++entry) {
        const int64_t a = shares.first[entry];
        const int64_t b = shares.second[entry];
        aa += a * a * counts[entry];
        ab += a * b * counts[entry];
        bb += b * b * counts[entry];
        for (unsigned c = 0; c < 3; ++c) {
            ap[c] += a * sums[entry][c];
            bp[c] += b * sums[entry][c];
        }
    }
    const int64_t determinant = aa * bb - ab * ab;
    if (determinant <= 0)
        return false;
    // The shares are whole / 3 or / 2 of the true weights: the solution
    // scales by whole.
    const double scale = shares.whole / double(determinant);
    double first[3], second[3];
    for (unsigned c = 0; c < 3; ++c) {
        first[c] = double(bb * ap[c] - ab * bp[c]) * scale;
        second[c] = double(aa * bp[c] - ab * ap[c]) * scale;
    }
    endpoints[0] = ImgDxtRefineQuantize(first);
    endpoints[1] = ImgDxtRefineQuantize(second);
    if (endpoints[0] == endpoints[1])
        return false;
    // The mode is set by the order; swapping the endpoints swaps the
    // entries, which the next match sorts out.
    if ((endpoints[0] < endpoints[1]) != transparent) {
        const uint16_t swap = endpoints[0];
        endpoints[0] = endpoints[1];
        endpoints[1] = swap;
    }
    return true;
}

// The highest and the lowest level of each channel over the 16 pixels, as
// RGB 565 endpoints in that order.
void ImgDxtRefineBoxCorners(uint16_t corners[2], const uint32_t pixels[DXT_BLOCK_PIXELS]) {
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    __m128i low = high;
    for (unsigned group = 1; group < 4; ++group) {
        const __m128i argb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * group));
        high = _mm_max_epu8(high, argb);
        low = _mm_min_epu8(low, argb);
    }
    // Across the four pixels of the vectors.
    high = _mm_max_epu8(high, _mm_shuffle_epi32(high, 0x4E));
    high = _mm_max_epu8(high, _mm_shuffle_epi32(high, 0xB1));
    low = _mm_min_epu8(low, _mm_shuffle_epi32(low, 0x4E));
    low = _mm_min_epu8(low, _mm_shuffle_epi32(low, 0xB1));
    corners[0] = ImgDxtNarrow565(uint32_t(_mm_cvtsi128_si32(high)));
    corners[1] = ImgDxtNarrow565(uint32_t(_mm_cvtsi128_si32(low)));
}

// The candidate's endpoints matched, then fitted and matched again while
// the error falls.
DxtRefineCandidate ImgDxtRefineFrom(uint16_t first, uint16_t second, const DxtRefinePixels& pixels,
                                    bool transparent) {
    DxtRefineCandidate best{{first, second}, 0, 0};
    ImgDxtRefineMatch(&best, pixels, transparent);
    for (unsigned round = 0; round < DXT_REFINE_ROUNDS && best.error; ++round) {
        DxtRefineCandidate next{};
        if (!ImgDxtRefineFit(next.endpoints, best, pixels, transparent))
            break;
        ImgDxtRefineMatch(&next, pixels, transparent);
        if (next.error >= best.error)
            break;
        best = next;
    }
    return best;
}

}  // namespace

void ImgDxtRefineColor(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet,
                       bool transparent) {
    DxtRefinePixels loaded;
    ImgDxtRefineLoad(&loaded, pixels, inSet);
    DxtRefineCandidate best = ImgDxtRefineFrom(block->color0, block->color1, loaded, transparent);
    if (!transparent) {
        // A second start from the corners of the set's box in RGB.
        uint16_t corners[2];
        ImgDxtRefineBoxCorners(corners, pixels);
        if (corners[0] != corners[1]) {
            const DxtRefineCandidate box = ImgDxtRefineFrom(corners[0], corners[1], loaded, false);
            best = box.error < best.error ? box : best;
        }
    }
    block->color0 = best.endpoints[0];
    block->color1 = best.endpoints[1];
    block->indices = best.indices;
}
