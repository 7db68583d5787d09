// The last step of the high-quality colour encoder: the endpoints of the
// block found are fitted again by least squares to the pixels as their
// indices assign them, and the pixels matched again by RGB squared error,
// for as long as the block's RGB error falls.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include <emmintrin.h>

#include <bit>

namespace {

constexpr unsigned DXT_REFINE_ROUNDS = 4;

// What each palette entry takes of endpoint 0, in parts of whole: thirds
// in four-colour mode, halves in three-colour mode (entry 3, transparent,
// takes nothing); endpoint 1 takes the rest.
struct DxtRefineShares {
    int16_t first[4];
    int32_t whole;
};
constexpr DxtRefineShares s_dxtRefineShares[2] = {{{3, 0, 2, 1}, 3}, {{2, 0, 1, 0}, 2}};

// The block's pixels for the matcher: per group of four pixels, blue and
// green (and red and 0) of each in two 16-bit lanes, so that one
// _mm_madd_epi16 of a difference with itself sums their squares; a mask of
// the pixels in the set, how many there are and the sums of their blue,
// green and red.
struct DxtRefinePixels {
    __m128i blueGreen[4];
    __m128i red[4];
    __m128i inSet[4];
    int64_t count;
    int64_t sums[3];
};

// A block and, over the pixels of the set as its indices assign them, the
// sums the least-squares fit takes: of each pixel's share a of endpoint 0,
// of a squared, and of a times each channel.
struct DxtRefineCandidate {
    uint16_t endpoints[2];
    uint32_t indices;
    uint32_t error;  // sum of squared RGB differences over the set
    int64_t shareSum;
    int64_t shareSquares;
    int64_t sharePixel[3];  // blue, green, red
};

// The four 32-bit lanes added.
int64_t ImgDxtRefineTotal(__m128i lanes) {
    lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, 0x4E));
    lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, 0xB1));
    return _mm_cvtsi128_si32(lanes);
}

void ImgDxtRefineLoad(DxtRefinePixels* out, const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet) {
    const __m128i zero = _mm_setzero_si128();
    __m128i blueGreen = zero;
    __m128i red = zero;
    for (unsigned group = 0; group < 4; ++group) {
        const __m128i argb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * group));
        const __m128i low = _mm_unpacklo_epi8(argb, zero);   // b g r a of pixels 0, 1
        const __m128i high = _mm_unpackhi_epi8(argb, zero);  // of pixels 2, 3
        out->blueGreen[group] = _mm_unpacklo_epi64(_mm_shuffle_epi32(low, 0x08), _mm_shuffle_epi32(high, 0x08));
        out->red[group] = _mm_unpacklo_epi64(_mm_shuffle_epi32(low, 0x0D), _mm_shuffle_epi32(high, 0x0D));
        out->red[group] = _mm_and_si128(out->red[group], _mm_set1_epi32(0xFFFF));
        const uint32_t bits = inSet >> (4 * group);
        out->inSet[group] = _mm_set_epi32(bits & 8 ? -1 : 0, bits & 4 ? -1 : 0, bits & 2 ? -1 : 0, bits & 1 ? -1 : 0);
        blueGreen = _mm_add_epi32(blueGreen, _mm_and_si128(out->blueGreen[group], out->inSet[group]));
        red = _mm_add_epi32(red, _mm_and_si128(out->red[group], out->inSet[group]));
    }
    out->count = std::popcount(inSet);
    out->sums[0] = ImgDxtRefineTotal(_mm_and_si128(blueGreen, _mm_set1_epi32(0xFFFF)));
    out->sums[1] = ImgDxtRefineTotal(_mm_srli_epi32(blueGreen, 16));
    out->sums[2] = ImgDxtRefineTotal(red);
}

// The palette of the candidate's endpoints and each pixel of the set
// matched to its nearest entry by RGB squared error (lower index on ties);
// pixels outside the set get index 3. Gathers the fit's sums on the way.
void ImgDxtRefineMatch(DxtRefineCandidate* candidate, const DxtRefinePixels& pixels, bool transparent) {
    uint32_t palette[4];
    ImgDxtPaletteOf(palette, ImgDxtWiden565(candidate->endpoints[0]), ImgDxtWiden565(candidate->endpoints[1]),
                    transparent);
    const DxtRefineShares& shares = s_dxtRefineShares[transparent];
    const unsigned entryCount = transparent ? 3 : 4;
    __m128i entryBlueGreen[4];
    __m128i entryRed[4];
    for (unsigned entry = 0; entry < entryCount; ++entry) {
        entryBlueGreen[entry] = _mm_set1_epi32(int32_t(palette[entry] & 0xFF) | int32_t(palette[entry] & 0xFF00) << 8);
        entryRed[entry] = _mm_set1_epi32(int32_t(ImgDxtRed(palette[entry])));
    }
    alignas(16) uint32_t indices[DXT_BLOCK_PIXELS];
    __m128i error = _mm_setzero_si128();
    __m128i shareSum = _mm_setzero_si128();
    __m128i shareSquares = _mm_setzero_si128();
    __m128i sharePixel[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    for (unsigned group = 0; group < 4; ++group) {
        __m128i best = _mm_set1_epi32(0x7FFFFFFF);
        __m128i bestEntry = _mm_setzero_si128();
        __m128i share = _mm_setzero_si128();
        for (unsigned entry = 0; entry < entryCount; ++entry) {
            const __m128i blueGreen = _mm_sub_epi16(pixels.blueGreen[group], entryBlueGreen[entry]);
            const __m128i red = _mm_sub_epi16(pixels.red[group], entryRed[entry]);
            const __m128i squares = _mm_add_epi32(_mm_madd_epi16(blueGreen, blueGreen), _mm_madd_epi16(red, red));
            const __m128i nearer = _mm_cmplt_epi32(squares, best);
            best = _mm_or_si128(_mm_and_si128(nearer, squares), _mm_andnot_si128(nearer, best));
            bestEntry = _mm_or_si128(_mm_and_si128(nearer, _mm_set1_epi32(int32_t(entry))),
                                     _mm_andnot_si128(nearer, bestEntry));
            share = _mm_or_si128(_mm_and_si128(nearer, _mm_set1_epi32(shares.first[entry])),
                                 _mm_andnot_si128(nearer, share));
        }
        const __m128i inSet = pixels.inSet[group];
        error = _mm_add_epi32(error, _mm_and_si128(best, inSet));
        share = _mm_and_si128(share, inSet);
        shareSum = _mm_add_epi32(shareSum, share);
        shareSquares = _mm_add_epi32(shareSquares, _mm_madd_epi16(share, share));
        // The share in the lane of blue, then of green, of each pixel.
        sharePixel[0] = _mm_add_epi32(sharePixel[0], _mm_madd_epi16(pixels.blueGreen[group], share));
        sharePixel[1] = _mm_add_epi32(sharePixel[1], _mm_madd_epi16(pixels.blueGreen[group], _mm_slli_epi32(share, 16)));
        sharePixel[2] = _mm_add_epi32(sharePixel[2], _mm_madd_epi16(pixels.red[group], share));
        _mm_store_si128(reinterpret_cast<__m128i*>(indices + 4 * group),
                        _mm_or_si128(bestEntry, _mm_andnot_si128(inSet, _mm_set1_epi32(3))));
    }
    candidate->error = uint32_t(ImgDxtRefineTotal(error));
    candidate->shareSum = ImgDxtRefineTotal(shareSum);
    candidate->shareSquares = ImgDxtRefineTotal(shareSquares);
    for (unsigned c = 0; c < 3; ++c)
        candidate->sharePixel[c] = ImgDxtRefineTotal(sharePixel[c]);
    candidate->indices = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        candidate->indices |= indices[i] << (2 * i);
}

// The nearest level of bits bits (widened by repeating its bits) to the
// channel value numerator / denominator (denominator above 0).
uint32_t ImgDxtRefineLevel(int64_t numerator, int64_t denominator, unsigned bits) {
    const int64_t top = (int64_t(1) << bits) - 1;
    if (numerator <= 0)
        return 0;
    const int64_t level = (2 * numerator * top + 255 * denominator) / (2 * 255 * denominator);
    return uint32_t(level > top ? top : level);
}

// The endpoints that the candidate's indices fit best by least squares;
// false when the indices do not tell the two apart (a single entry used,
// or endpoints that quantise to one value).
bool ImgDxtRefineFit(uint16_t endpoints[2], const DxtRefineCandidate& candidate, const DxtRefinePixels& pixels,
                     bool transparent) {
    // With a the share of endpoint 0 and b = whole - a that of endpoint 1,
    // the normal equations' sums follow from those of a.
    const int64_t whole = s_dxtRefineShares[transparent].whole;
    const int64_t aa = candidate.shareSquares;
    const int64_t ab = whole * candidate.shareSum - aa;
    const int64_t bb = whole * whole * pixels.count - 2 * whole * candidate.shareSum + aa;
    const int64_t determinant = aa * bb - ab * ab;
    if (determinant <= 0)
        return false;
    // The shares are whole times the true weights: the solution scales by
    // whole.
    uint32_t levels[2][3];
    const unsigned bits[3] = {5, 6, 5};
    for (unsigned c = 0; c < 3; ++c) {
        const int64_t ap = candidate.sharePixel[c];
        const int64_t bp = whole * pixels.sums[c] - ap;
        levels[0][c] = ImgDxtRefineLevel(whole * (bb * ap - ab * bp), determinant, bits[c]);
        levels[1][c] = ImgDxtRefineLevel(whole * (aa * bp - ab * ap), determinant, bits[c]);
    }
    for (unsigned e = 0; e < 2; ++e)
        endpoints[e] = uint16_t(levels[e][2] << 11 | levels[e][1] << 5 | levels[e][0]);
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
    DxtRefineCandidate best{};
    best.endpoints[0] = first;
    best.endpoints[1] = second;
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
