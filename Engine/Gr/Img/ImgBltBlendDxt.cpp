// Blending between DXT blocks: block classification, the "DXT5" colour
// blends and the registered converters.

#include "Engine/Gr/Img/ImgBltBlendDxt.h"

#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include <emmintrin.h>

EBltBlendCover ImgBltBlendCoverDxt1(const uint8_t block[DXT_HALF_BLOCK_BYTES]) {
    DxtColorBlock colors;
    std::memcpy(&colors, block, sizeof(colors));
    // Strict comparison matters: equal endpoints already mean three-colour mode, so 0x0020 /
    // 0x0020 with every index 3 is transparent, not opaque.
    if (colors.color0 > colors.color1)
        return EBltBlendCover::Opaque;
    // All 16 two-bit indices equal to 3 make 32 set bits. A three-colour block without any index 3
    // also answers Mixed; it then takes the codec path.
    return colors.indices == 0xFFFFFFFF ? EBltBlendCover::Transparent : EBltBlendCover::Mixed;
}

EBltBlendCover ImgBltBlendCoverExplicit(const uint8_t block[DXT_HALF_BLOCK_BYTES]) {
    uint64_t values;
    std::memcpy(&values, block, sizeof(values));
    // The sixteen 4-bit values are tested as one integer; byte order has no influence, since only
    // all ones and all zeros are looked for.
    if (values == ~uint64_t(0))
        return EBltBlendCover::Opaque;
    return values ? EBltBlendCover::Mixed : EBltBlendCover::Transparent;
}

namespace {

constexpr uint64_t BLT_BLEND_CODE_LOW_BITS = 0x249249249249;  // bit 0 of each of the 16 codes

// Whether every 3-bit code equals code, and whether any does.
bool ImgBltBlendAllCodes(uint64_t codes, unsigned code) {
    // Multiplying by a code of 0..7 repeats it in every 3-bit field without a carry: code 6 gives
    // 110 sixteen times. Equality needs the bits of codes above the 48 used ones to be clear.
    return codes == BLT_BLEND_CODE_LOW_BITS * code;
}

bool ImgBltBlendAnyCode(uint64_t codes, unsigned code) {
    // A field that matches code becomes 000; code 5 against 6 leaves 011.
    const uint64_t differ = codes ^ (BLT_BLEND_CODE_LOW_BITS * code);
    // Folds each field's three bits into its lowest; the mask drops what the shifts bring in from
    // the neighbouring field. A lowest bit that stays 0 marks a match, so a result short of the
    // full mask means at least one.
    const uint64_t codeDiffers = (differ | differ >> 1 | differ >> 2) & BLT_BLEND_CODE_LOW_BITS;
    return codeDiffers != BLT_BLEND_CODE_LOW_BITS;
}

}  // namespace

EBltBlendCover ImgBltBlendCoverInterpolated(const uint8_t block[DXT_HALF_BLOCK_BYTES]) {
    const unsigned alpha0 = block[0];
    const unsigned alpha1 = block[1];
    const uint64_t codes = ImgDxtReadAlphaCodes(block);
    // Codes 6 and 7 are 0 and 255 only when alpha0 <= alpha1.
    if ((alpha0 == 255 && ImgBltBlendAllCodes(codes, 0)) || (alpha0 <= alpha1 && ImgBltBlendAllCodes(codes, 7)) ||
        (alpha0 == 255 && alpha1 == 255 && !ImgBltBlendAnyCode(codes, 6)))
        return EBltBlendCover::Opaque;
    // With both endpoints 0, codes 0 to 5 all give 0 and only code 7 (255) spoils the block.
    // Endpoints 200 and 0 with every code 1 also select 0 throughout.
    if ((alpha0 == 0 && ImgBltBlendAllCodes(codes, 0)) || (alpha1 == 0 && ImgBltBlendAllCodes(codes, 1)) ||
        (alpha0 <= alpha1 && ImgBltBlendAllCodes(codes, 6)) ||
        (alpha0 == 0 && alpha1 == 0 && !ImgBltBlendAnyCode(codes, 7)))
        return EBltBlendCover::Transparent;
    // Fallback for encodings not listed above: alpha1 255 with every code 1 is opaque too, yet
    // goes through decoding and blending.
    return EBltBlendCover::Mixed;
}

unsigned ImgBltBlendEncodeBlock(uint8_t* dest, unsigned destBytes, uint32_t pixels[DXT_BLOCK_PIXELS],
                                unsigned alphaEnc, unsigned colorMode) {
    uint32_t words[4];
    unsigned wordCount = 0;
    ImgDxtEncodeBlock(words, &wordCount, pixels, alphaEnc, colorMode);
    // The encoder writes into the local four words first, so an 8-byte destination cannot be
    // overrun even if four words come back. The returned count is not cut to destBytes.
    std::memcpy(dest, words, std::min<size_t>(wordCount * sizeof(uint32_t), destBytes));
    return wordCount;
}

void ImgBltBlendDxt5ColorsPlain(uint32_t out[DXT_BLOCK_PIXELS], const uint32_t source[DXT_BLOCK_PIXELS],
                                const uint32_t dest[DXT_BLOCK_PIXELS]) {
    // Each call handles four pixels, one row of the block.
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; i += 4)
        ImgDxtBlendPalette(out + i, source + i, dest + i);
    // Forces alpha to 255 whatever the blend left in the top byte, as the SSE2 form does.
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        out[i] |= 0xFF000000;
}

namespace {

// x / 255 rounded to nearest in each 16-bit lane (x at most 65,025):
// ((x + 128) + ((x + 128) >> 8)) >> 8.
__m128i ImgBltBlendDiv255Sse2(__m128i x) {
    // The largest input stays inside 16 bits: 65,025 + 128 = 65,153, plus 254 is 65,407, and the
    // shift gives 255.
    const __m128i rounded = _mm_add_epi16(x, _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(rounded, _mm_srli_epi16(rounded, 8)), 8);
}

// Two pixels' channels (16-bit lanes) times their alphas, divided by 255.
__m128i ImgBltBlendScaleSse2(__m128i channels, __m128i alphas) {
    // Keeping the low 16 bits loses nothing, as 255 x 255 = 65,025 still fits a lane.
    return ImgBltBlendDiv255Sse2(_mm_mullo_epi16(channels, alphas));
}

}  // namespace

void ImgBltBlendDxt5ColorsSse2(uint32_t out[DXT_BLOCK_PIXELS], const uint32_t source[DXT_BLOCK_PIXELS],
                               const uint32_t dest[DXT_BLOCK_PIXELS]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i allOnes = _mm_set1_epi32(-1);
    // Four pixels per pass, with unaligned loads and stores, so the arrays need no 16-byte
    // alignment.
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; i += 4) {
        const __m128i sourcePixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i destPixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        // Each pixel's alpha in all four of its bytes; 255 - alpha is its inverse.
        __m128i alphas = _mm_srli_epi32(sourcePixels, 24);
        alphas = _mm_or_si128(alphas, _mm_slli_epi32(alphas, 8));
        alphas = _mm_or_si128(alphas, _mm_slli_epi32(alphas, 16));
        const __m128i inverse = _mm_xor_si128(alphas, allOnes);
        // Pixels 0 and 1, widened to 16 bits. Rounding each term separately makes the difference
        // from the plain form: alpha 127, source 0, destination 1 gives 128 / 255, rounded to 1
        // here and down to 0 there. The sum still never passes 255.
        const __m128i low = _mm_adds_epu16(
            ImgBltBlendScaleSse2(_mm_unpacklo_epi8(sourcePixels, zero), _mm_unpacklo_epi8(alphas, zero)),
            ImgBltBlendScaleSse2(_mm_unpacklo_epi8(destPixels, zero), _mm_unpacklo_epi8(inverse, zero)));
        const __m128i high = _mm_adds_epu16(
            ImgBltBlendScaleSse2(_mm_unpackhi_epi8(sourcePixels, zero), _mm_unpackhi_epi8(alphas, zero)),
            ImgBltBlendScaleSse2(_mm_unpackhi_epi8(destPixels, zero), _mm_unpackhi_epi8(inverse, zero)));
        // The alpha lanes went through the same arithmetic and hold no useful value; the OR
        // overwrites them.
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
}

namespace {

using BltBlend::AlphaUnmult;
using BltBlend::Blend;
using BltBlend::BlendPremult;
using BltPixel::Null;

CBltBlendDxt1<0> s_bltBlendDxt1(GR_FORMAT_DXT1, GR_FORMAT_DXT1);
// PRESERVE 2 is ORed into the blend flag, which registers this one under flags 3.
CBltBlendDxt1<2> s_bltBlendDxt1KeepAlpha(GR_FORMAT_DXT1, GR_FORMAT_DXT1);

// A premultiplied destination is divided by its alpha when decoded and multiplied again when
// encoded; the premultiplied source colour is added unweighted.
CBltBlendDxt23<1, AlphaUnmult, BlendPremult, 1> s_bltBlendDxt2(GR_FORMAT_DXT2, GR_FORMAT_DXT2);
CBltBlendDxt23<1, AlphaUnmult, BlendPremult, 3> s_bltBlendDxt2KeepAlpha(GR_FORMAT_DXT2, GR_FORMAT_DXT2);
CBltBlendDxt23<0, Null, Blend, 1> s_bltBlendDxt3(GR_FORMAT_DXT3, GR_FORMAT_DXT3);
CBltBlendDxt23<0, Null, Blend, 3> s_bltBlendDxt3KeepAlpha(GR_FORMAT_DXT3, GR_FORMAT_DXT3);
// Source and destination differ here: the "DXT2" colour is already weighted, while the "DXT3"
// destination is decoded and encoded as stored.
CBltBlendDxt23<0, Null, BlendPremult, 1> s_bltBlendDxt2ToDxt3(GR_FORMAT_DXT3, GR_FORMAT_DXT2);
CBltBlendDxt23<0, Null, BlendPremult, 3> s_bltBlendDxt2ToDxt3KeepAlpha(GR_FORMAT_DXT3, GR_FORMAT_DXT2);

CBltBlendDxt45<1, AlphaUnmult, BlendPremult, 1> s_bltBlendDxt4(GR_FORMAT_DXT4, GR_FORMAT_DXT4);
CBltBlendDxt45<1, AlphaUnmult, BlendPremult, 3> s_bltBlendDxt4KeepAlpha(GR_FORMAT_DXT4, GR_FORMAT_DXT4);
CBltBlendDxt45<0, Null, Blend, 1> s_bltBlendDxt5(GR_FORMAT_DXT5, GR_FORMAT_DXT5);
// Flags 5 keep the destination's colour, so the Blend policy has no effect on the result.
CBltBlendDxt45<0, Null, Blend, 5> s_bltBlendDxt5KeepRgb(GR_FORMAT_DXT5, GR_FORMAT_DXT5);

// Same key: the SSE2 form first, so that lookups find it where it exists.
CBltBlendDxt5<3, 1> s_bltBlendDxt5KeepAlphaSse2(GR_FORMAT_DXT5, GR_FORMAT_DXT5,
                                                (CpuGetFeatures() & CPU_FEATURE_SSE2) != 0);
// Objects of one source file are constructed in the order of their definitions, so moving this
// above the SSE2 form would reverse their registration.
CBltBlendDxt5<3, 0> s_bltBlendDxt5KeepAlpha(GR_FORMAT_DXT5, GR_FORMAT_DXT5);

CBltBlendDxt23To1<BlendPremult> s_bltBlendDxt2ToDxt1(GR_FORMAT_DXT1, GR_FORMAT_DXT2);
CBltBlendDxt23To1<Blend> s_bltBlendDxt3ToDxt1(GR_FORMAT_DXT1, GR_FORMAT_DXT3);
CBltBlendDxt45To1<Blend, 3> s_bltBlendDxt5ToDxt1(GR_FORMAT_DXT1, GR_FORMAT_DXT5);

}  // namespace
