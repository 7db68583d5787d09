#pragma once
// Blending converters between DXT blocks. Source blocks that are wholly
// opaque or wholly transparent are copied or skipped without the codec;
// the others are decoded with the destination block, blended pixel by
// pixel with the 4-bit weight and encoded again.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Img/ImgBltBlend.h"
#include "Engine/Gr/Img/ImgBltDxt.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------------------
// Blocks.

// What a source block's alpha says about all its pixels.
enum class EBltBlendCover { Mixed, Opaque, Transparent };

// "DXT1": opaque in four-colour mode, transparent when in three-colour mode
// every index is 3.
EBltBlendCover ImgBltBlendCoverDxt1(const uint8_t block[DXT_HALF_BLOCK_BYTES]);
// Explicit alpha block: all values 15, or all 0.
EBltBlendCover ImgBltBlendCoverExplicit(const uint8_t block[DXT_HALF_BLOCK_BYTES]);
// Interpolated alpha block: every index selects 255, or every index
// selects 0 (only the common encodings are recognised; others are mixed).
EBltBlendCover ImgBltBlendCoverInterpolated(const uint8_t block[DXT_HALF_BLOCK_BYTES]);

// Calls blockOp(destBlock, sourceBlock, width, height) for every 4x4
// block of a dims rectangle, with width and height the block's pixels
// inside it (1..4). Blocks follow each other by their byte sizes, rows by
// the pitches.
template <class BlockOp>
inline void ImgBltBlendEachBlock(uint8_t* dest, int destPitch, unsigned destBlockBytes, const uint8_t* source,
                                 ptrdiff_t sourceRowStep, unsigned sourceBlockBytes, ImgDims dims,
                                 BlockOp blockOp) {
    ImgBltDxtForEachBlock(dims, [&](uint32_t blockX, uint32_t blockY, unsigned width, unsigned height) {
        blockOp(dest + ptrdiff_t(blockY) * destPitch + size_t(blockX) * destBlockBytes,
                source + ptrdiff_t(blockY) * sourceRowStep + size_t(blockX) * sourceBlockBytes, width, height);
    });
}

// Encodes pixels and stores the words (2 or 4) over dest, at most
// destBytes of them; answers the encoder's word count.
unsigned ImgBltBlendEncodeBlock(uint8_t* dest, unsigned destBytes, uint32_t pixels[DXT_BLOCK_PIXELS],
                                unsigned alphaEnc, unsigned colorMode);

// ---------------------------------------------------------------------------
// Pixel rules (the names are the template arguments of the converters).

namespace BltBlend {

// The source colour is weighted by the source alpha.
struct Blend {
    static uint32_t SourceTerm(uint32_t weight, uint32_t rgb) { return ImgBltBlendScaleRgb(weight, rgb); }
};

// The source colour is premultiplied and is taken as it is.
struct BlendPremult {
    static uint32_t SourceTerm(uint32_t, uint32_t rgb) { return rgb & 0xFFFFFF; }
};

// A premultiplied destination colour is divided by its alpha before the
// blend (the decoder does this in its premultiplied colour mode).
struct AlphaUnmult {
    static constexpr unsigned DECODE_COLOR_MODE = DXT_COLOR_PREMULTIPLIED;
};

// How a destination policy asks the decoder for its colour: BltPixel::Null
// takes the colour as stored.
template <class DestPolicy>
inline constexpr unsigned DEST_DECODE_COLOR_MODE = DXT_COLOR_PLAIN;
template <>
inline constexpr unsigned DEST_DECODE_COLOR_MODE<AlphaUnmult> = AlphaUnmult::DECODE_COLOR_MODE;

// Which alpha a blended pixel keeps.
enum class EAlpha {
    Larger,      // the larger of source and destination alpha
    Dest,        // the destination's
    SourceOrDest,  // source OR destination (255 wherever the destination is opaque)
};

}  // namespace BltBlend

// Colour of one pixel: the source term plus the destination weighted by
// 15 - weight, each channel saturating at 255.
template <class BlendPolicy>
inline uint32_t ImgBltBlendDxtColor(uint32_t weight, uint32_t source, uint32_t dest) {
    const uint32_t a = BlendPolicy::SourceTerm(weight, source);
    const uint32_t b = ImgBltBlendScaleRgb(15 - weight, dest);
    ASSERT(!(a & ~0xffffff));
    ASSERT(!(b & ~0xffffff));
    uint32_t rgb = 0;
    for (unsigned shift = 0; shift < 24; shift += 8)
        rgb |= std::min<uint32_t>((a >> shift & 0xFF) + (b >> shift & 0xFF), 0xFF) << shift;
    return rgb;
}

// The 16 pixels of source blended over dest into out.
template <class BlendPolicy, BltBlend::EAlpha ALPHA>
inline void ImgBltBlendDxtPixels(uint32_t out[DXT_BLOCK_PIXELS], const uint32_t source[DXT_BLOCK_PIXELS],
                                 const uint32_t dest[DXT_BLOCK_PIXELS]) {
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const uint32_t sourceAlpha = source[i] >> 24;
        const uint32_t destAlpha = dest[i] >> 24;
        uint32_t alpha = destAlpha;
        if constexpr (ALPHA == BltBlend::EAlpha::Larger)
            alpha = std::max(sourceAlpha, destAlpha);
        else if constexpr (ALPHA == BltBlend::EAlpha::SourceOrDest)
            alpha = sourceAlpha | destAlpha;
        out[i] = alpha << 24 | ImgBltBlendDxtColor<BlendPolicy>(ImgBltBlendWeight(sourceAlpha), source[i], dest[i]);
    }
}

// "DXT5" colour of the 16 source pixels over the destination colours with
// the full 8-bit source alpha, opaque: the plain form gives
// (A x source + (255 - A) x dest) / 255 rounded down; the SSE2 form rounds
// each term to nearest, so it gives the same or one more.
void ImgBltBlendDxt5ColorsPlain(uint32_t out[DXT_BLOCK_PIXELS], const uint32_t source[DXT_BLOCK_PIXELS],
                                const uint32_t dest[DXT_BLOCK_PIXELS]);
void ImgBltBlendDxt5ColorsSse2(uint32_t out[DXT_BLOCK_PIXELS], const uint32_t source[DXT_BLOCK_PIXELS],
                               const uint32_t dest[DXT_BLOCK_PIXELS]);

// ---------------------------------------------------------------------------
// Converters. Each takes (destination format, source format) and registers
// itself unless registered is false (tests build private ones).

// Runs BlockBlend::BlendBlock(destBlock, sourceBlock) on every block pair;
// blocks at the right and bottom edges are handled whole.
template <class BlockBlend, unsigned DEST_BLOCK_BYTES, unsigned SOURCE_BLOCK_BYTES>
class TBltBlendBlocks : public CBltInterface {
public:
    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const final {
        ImgBltBlendEachBlock(dest, destPitch, DEST_BLOCK_BYTES, source, sourcePitch, SOURCE_BLOCK_BYTES, dims,
                             [](uint8_t* destBlock, const uint8_t* sourceBlock, unsigned, unsigned) {
                                 BlockBlend::BlendBlock(destBlock, sourceBlock);
                             });
    }

protected:
    TBltBlendBlocks(unsigned destFormat, unsigned sourceFormat, uint32_t flags, bool registered)
        : CBltInterface(destFormat, sourceFormat, flags, registered) {}
};

// The 16 pixels of both blocks.
struct SBltBlendBlockPixels {
    uint32_t source[DXT_BLOCK_PIXELS];
    uint32_t dest[DXT_BLOCK_PIXELS];
};

// Decodes the source block with its alpha and stored colour, and the
// destination block with destColorMode.
inline void ImgBltBlendDecodeBlocks(SBltBlendBlockPixels* pixels, const uint8_t* sourceBlock,
                                    unsigned sourceAlphaEnc, const uint8_t* destBlock, unsigned destAlphaEnc,
                                    unsigned destColorMode) {
    ImgDxtDecodeBlock(pixels->source, sourceBlock, sourceAlphaEnc, DXT_COLOR_PLAIN);
    ImgDxtDecodeBlock(pixels->dest, destBlock, destAlphaEnc, destColorMode);
}

// "DXT1" onto "DXT1". PRESERVE 0 (flags 1): opaque source pixels replace
// the destination's. PRESERVE 2 (flags 3): source colour with the
// destination's alpha.
template <unsigned PRESERVE>
class CBltBlendDxt1 final
    : public TBltBlendBlocks<CBltBlendDxt1<PRESERVE>, DXT_HALF_BLOCK_BYTES, DXT_HALF_BLOCK_BYTES> {
public:
    CBltBlendDxt1(unsigned destFormat, unsigned sourceFormat, bool registered = true)
        : TBltBlendBlocks<CBltBlendDxt1, DXT_HALF_BLOCK_BYTES, DXT_HALF_BLOCK_BYTES>(
              destFormat, sourceFormat, GR_BLT_BLEND | PRESERVE, registered) {}

    static void BlendBlock(uint8_t* destBlock, const uint8_t* sourceBlock) {
        const EBltBlendCover cover = ImgBltBlendCoverDxt1(sourceBlock);
        if (cover == EBltBlendCover::Transparent)
            return;
        if (PRESERVE == 0 && cover == EBltBlendCover::Opaque) {
            std::memcpy(destBlock, sourceBlock, DXT_HALF_BLOCK_BYTES);
            return;
        }
        SBltBlendBlockPixels pixels;
        ImgBltBlendDecodeBlocks(&pixels, sourceBlock, DXT_ALPHA_ONE_BIT, destBlock, DXT_ALPHA_ONE_BIT,
                                DXT_COLOR_PLAIN);
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
            const uint32_t source = pixels.source[i];
            if (source >> 24)  // a transparent source pixel keeps the destination's
                pixels.dest[i] = PRESERVE ? (source & 0xFFFFFF) | (pixels.dest[i] & 0xFF000000) : source;
        }
        ImgBltBlendEncodeBlock(destBlock, DXT_HALF_BLOCK_BYTES, pixels.dest, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
    }
};

// An alpha-block source onto a destination of the same block layout:
// "DXT2"/"DXT3" (explicit alpha) or "DXT4"/"DXT5" (interpolated alpha).
// FLAGS 1: larger alpha; 3: the destination's alpha; 5: the destination's
// colour with the larger alpha.
template <unsigned ALPHA_ENC, unsigned DEST_PREMULT, class DestPolicy, class BlendPolicy, unsigned FLAGS>
class CBltBlendDxtAlphaBlock final
    : public TBltBlendBlocks<CBltBlendDxtAlphaBlock<ALPHA_ENC, DEST_PREMULT, DestPolicy, BlendPolicy, FLAGS>,
                             DXT_BLOCK_BYTES, DXT_BLOCK_BYTES> {
public:
    CBltBlendDxtAlphaBlock(unsigned destFormat, unsigned sourceFormat, bool registered = true)
        : TBltBlendBlocks<CBltBlendDxtAlphaBlock, DXT_BLOCK_BYTES, DXT_BLOCK_BYTES>(destFormat, sourceFormat, FLAGS,
                                                                                  registered) {}

    static void BlendBlock(uint8_t* destBlock, const uint8_t* sourceBlock) {
        const EBltBlendCover cover = ALPHA_ENC == DXT_ALPHA_EXPLICIT ? ImgBltBlendCoverExplicit(sourceBlock)
                                                                     : ImgBltBlendCoverInterpolated(sourceBlock);
        if (cover == EBltBlendCover::Transparent)
            return;
        if (cover == EBltBlendCover::Opaque) {
            // Flags 1 take the whole block, 3 its colour half, 5 its alpha half.
            const unsigned offset = FLAGS == 3 ? DXT_HALF_BLOCK_BYTES : 0;
            const unsigned bytes = FLAGS == 1 ? DXT_BLOCK_BYTES : DXT_HALF_BLOCK_BYTES;
            std::memcpy(destBlock + offset, sourceBlock + offset, bytes);
            return;
        }
        SBltBlendBlockPixels pixels;
        ImgBltBlendDecodeBlocks(&pixels, sourceBlock, ALPHA_ENC, destBlock, ALPHA_ENC,
                                BltBlend::DEST_DECODE_COLOR_MODE<DestPolicy>);
        uint32_t blended[DXT_BLOCK_PIXELS];
        if constexpr (FLAGS == 5) {
            for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
                const uint32_t alpha = std::max(pixels.source[i] >> 24, pixels.dest[i] >> 24);
                blended[i] = alpha << 24 | (pixels.dest[i] & 0xFFFFFF);
            }
        } else {
            constexpr BltBlend::EAlpha ALPHA = FLAGS == 1 ? BltBlend::EAlpha::Larger : BltBlend::EAlpha::Dest;
            ImgBltBlendDxtPixels<BlendPolicy, ALPHA>(blended, pixels.source, pixels.dest);
        }
        ImgBltBlendEncodeBlock(destBlock, DXT_BLOCK_BYTES, blended, ALPHA_ENC,
                               DEST_PREMULT ? DXT_COLOR_PREMULTIPLIED : DXT_COLOR_PLAIN);
    }
};

template <unsigned DEST_PREMULT, class DestPolicy, class BlendPolicy, unsigned FLAGS>
using CBltBlendDxt23 = CBltBlendDxtAlphaBlock<DXT_ALPHA_EXPLICIT, DEST_PREMULT, DestPolicy, BlendPolicy, FLAGS>;
template <unsigned DEST_PREMULT, class DestPolicy, class BlendPolicy, unsigned FLAGS>
using CBltBlendDxt45 = CBltBlendDxtAlphaBlock<DXT_ALPHA_INTERPOLATED, DEST_PREMULT, DestPolicy, BlendPolicy, FLAGS>;

// "DXT5" onto "DXT5" keeping the destination's alpha block untouched: the
// colours are blended with the full 8-bit alpha and the colour block is
// encoded by the fast encoder. SSE2 1 selects the SSE2 rounding.
template <unsigned FLAGS, unsigned SSE2>
class CBltBlendDxt5 final : public TBltBlendBlocks<CBltBlendDxt5<FLAGS, SSE2>, DXT_BLOCK_BYTES, DXT_BLOCK_BYTES> {
public:
    CBltBlendDxt5(unsigned destFormat, unsigned sourceFormat, bool registered = true)
        : TBltBlendBlocks<CBltBlendDxt5, DXT_BLOCK_BYTES, DXT_BLOCK_BYTES>(destFormat, sourceFormat, FLAGS,
                                                                         registered) {}

    static void BlendBlock(uint8_t* destBlock, const uint8_t* sourceBlock) {
        uint8_t* destColor = destBlock + DXT_HALF_BLOCK_BYTES;
        const EBltBlendCover cover = ImgBltBlendCoverInterpolated(sourceBlock);
        if (cover == EBltBlendCover::Transparent)
            return;
        if (cover == EBltBlendCover::Opaque) {
            std::memcpy(destColor, sourceBlock + DXT_HALF_BLOCK_BYTES, DXT_HALF_BLOCK_BYTES);
            return;
        }
        // The colour half alone decodes as a "DXT1" block; its alpha is not used.
        SBltBlendBlockPixels pixels;
        ImgBltBlendDecodeBlocks(&pixels, sourceBlock, DXT_ALPHA_INTERPOLATED, destColor, DXT_ALPHA_ONE_BIT,
                                DXT_COLOR_PLAIN);
        uint32_t blended[DXT_BLOCK_PIXELS];
        if constexpr (SSE2)
            ImgBltBlendDxt5ColorsSse2(blended, pixels.source, pixels.dest);
        else
            ImgBltBlendDxt5ColorsPlain(blended, pixels.source, pixels.dest);
        DxtColorBlock colorBlock;
        ImgDxtEncodeBlockFast(&colorBlock, blended);
        std::memcpy(destColor, &colorBlock, DXT_HALF_BLOCK_BYTES);
    }
};

// A 16-byte source onto "DXT1". Explicit alpha (flags 1, "DXT2" with
// BlendPremult, "DXT3" with Blend): the alpha is the source's wherever the
// destination pixel is transparent. Interpolated alpha (flags 3, "DXT5"):
// the destination's alpha; an opaque source block is copied only onto a
// four-colour destination block.
template <unsigned ALPHA_ENC, class BlendPolicy, unsigned FLAGS>
class CBltBlendDxtOntoDxt1 final
    : public TBltBlendBlocks<CBltBlendDxtOntoDxt1<ALPHA_ENC, BlendPolicy, FLAGS>, DXT_HALF_BLOCK_BYTES,
                             DXT_BLOCK_BYTES> {
public:
    CBltBlendDxtOntoDxt1(unsigned destFormat, unsigned sourceFormat, bool registered = true)
        : TBltBlendBlocks<CBltBlendDxtOntoDxt1, DXT_HALF_BLOCK_BYTES, DXT_BLOCK_BYTES>(destFormat, sourceFormat,
                                                                                     FLAGS, registered) {}

    static void BlendBlock(uint8_t* destBlock, const uint8_t* sourceBlock) {
        constexpr bool EXPLICIT = ALPHA_ENC == DXT_ALPHA_EXPLICIT;
        const EBltBlendCover cover =
            EXPLICIT ? ImgBltBlendCoverExplicit(sourceBlock) : ImgBltBlendCoverInterpolated(sourceBlock);
        if (cover == EBltBlendCover::Transparent)
            return;
        if (cover == EBltBlendCover::Opaque &&
            (EXPLICIT || ImgBltBlendCoverDxt1(destBlock) == EBltBlendCover::Opaque)) {
            std::memcpy(destBlock, sourceBlock + DXT_HALF_BLOCK_BYTES, DXT_HALF_BLOCK_BYTES);
            return;
        }
        SBltBlendBlockPixels pixels;
        ImgBltBlendDecodeBlocks(&pixels, sourceBlock, ALPHA_ENC, destBlock, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        constexpr BltBlend::EAlpha ALPHA = EXPLICIT ? BltBlend::EAlpha::SourceOrDest : BltBlend::EAlpha::Dest;
        uint32_t blended[DXT_BLOCK_PIXELS];
        ImgBltBlendDxtPixels<BlendPolicy, ALPHA>(blended, pixels.source, pixels.dest);
        const unsigned resultCount =
            ImgBltBlendEncodeBlock(destBlock, DXT_HALF_BLOCK_BYTES, blended, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        ASSERT(resultCount == 2);
    }
};

template <class BlendPolicy>
using CBltBlendDxt23To1 = CBltBlendDxtOntoDxt1<DXT_ALPHA_EXPLICIT, BlendPolicy, GR_BLT_BLEND>;
template <class BlendPolicy, unsigned FLAGS>
using CBltBlendDxt45To1 = CBltBlendDxtOntoDxt1<DXT_ALPHA_INTERPOLATED, BlendPolicy, FLAGS>;
