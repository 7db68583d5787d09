// Converters between block formats that rewrite blocks without a full
// decode where the layouts allow it, and the ones that replace only the
// alpha half of the destination's blocks.

#include "Engine/Gr/Img/ImgBltDxt.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace {

constexpr uint32_t IMG_BLT_DXT_ALL_BITS = 0xFFFFFFFF;
constexpr uint32_t IMG_BLT_DXT_TRANSPARENT_INDEX = 3;

DxtColorBlock ImgBltDxtReadColors(const uint8_t* half) {
    DxtColorBlock colors;
    std::memcpy(&colors, half, sizeof(colors));
    return colors;
}

void ImgBltDxtWriteColors(uint8_t* half, const DxtColorBlock& colors) {
    std::memcpy(half, &colors, sizeof(colors));
}

bool ImgBltDxtIsFourColor(const DxtColorBlock& colors) {
    return colors.color0 > colors.color1;
}

// Every 2-bit index equals index.
bool ImgBltDxtAllIndices(uint32_t indices, uint32_t index) {
    return indices == index * 0x55555555u;
}

// Pixels (bit i) that a "DXT1" colour block leaves transparent.
uint32_t ImgBltDxtTransparentMask(const DxtColorBlock& colors) {
    uint32_t mask = 0;
    if (ImgBltDxtIsFourColor(colors))
        return mask;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if ((colors.indices >> (2 * i) & 3) == IMG_BLT_DXT_TRANSPARENT_INDEX)
            mask |= 1u << i;
    }
    return mask;
}

// Per pixel: 0 where the mask has its bit, else on.
template <class T>
void ImgBltDxtUnmasked(T values[DXT_BLOCK_PIXELS], uint32_t mask, T on) {
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        values[i] = mask >> i & 1 ? T{0} : on;
}

void ImgBltDxtWriteOpaqueAlpha(uint8_t* half) {
    std::memset(half, 0xFF, DXT_HALF_BLOCK_BYTES);
}

// Explicit alpha of 4 bits per pixel, pixel 0 lowest.
void ImgBltDxtWriteNibbles(uint8_t* half, const uint8_t nibbles[DXT_BLOCK_PIXELS]) {
    uint64_t packed = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        packed |= uint64_t{nibbles[i]} << (4 * i);
    std::memcpy(half, &packed, DXT_HALF_BLOCK_BYTES);
}

// An interpolated alpha block rewritten as explicit nibbles,
// (a x 15 + 128) / 255 each.
void ImgBltDxtInterpolatedToExplicit(uint8_t* explicitHalf, const uint8_t* interpolatedHalf) {
    uint8_t palette[8];
    ImgDxt5AlphaPalette(palette, interpolatedHalf);
    const uint64_t codes = ImgDxtReadAlphaCodes(interpolatedHalf);
    uint8_t nibbles[DXT_BLOCK_PIXELS];
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        nibbles[i] = static_cast<uint8_t>((palette[codes >> (3 * i) & 7] * 15 + 128) / 255);
    ImgBltDxtWriteNibbles(explicitHalf, nibbles);
}

// Whether every code of an interpolated alpha block equals code.
bool ImgBltDxtAllCodes(uint64_t codes, uint64_t code) {
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if ((codes >> (3 * i) & 7) != code)
            return false;
    }
    return true;
}

// Whether no code equals code.
bool ImgBltDxtNoCode(uint64_t codes, uint64_t code) {
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if ((codes >> (3 * i) & 7) == code)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Block operations: Convert(dest block, source block).

// "DXT1" to "DXT3": colour copied, alpha 15 or (transparent) 0.
struct TBltDxt1To3 {
    static constexpr unsigned DEST_BYTES = DXT_BLOCK_BYTES, SOURCE_BYTES = DXT_HALF_BLOCK_BYTES;
    static void Convert(uint8_t* dest, const uint8_t* source) {
        const DxtColorBlock colors = ImgBltDxtReadColors(source);
        uint8_t nibbles[DXT_BLOCK_PIXELS];
        ImgBltDxtUnmasked<uint8_t>(nibbles, ImgBltDxtTransparentMask(colors), 15);
        ImgBltDxtWriteNibbles(dest, nibbles);
        ImgBltDxtWriteColors(dest + DXT_HALF_BLOCK_BYTES, colors);
    }
};

// "DXT1" to "DXT5": colour copied; a block with transparent pixels gets an
// encoded alpha block of 0 and 255.
struct TBltDxt1To5 {
    static constexpr unsigned DEST_BYTES = DXT_BLOCK_BYTES, SOURCE_BYTES = DXT_HALF_BLOCK_BYTES;
    static void Convert(uint8_t* dest, const uint8_t* source) {
        const DxtColorBlock colors = ImgBltDxtReadColors(source);
        if (ImgBltDxtIsFourColor(colors)) {
            ImgBltDxtWriteOpaqueAlpha(dest);
        } else {
            uint32_t pixels[DXT_BLOCK_PIXELS];
            ImgBltDxtUnmasked<uint32_t>(pixels, ImgBltDxtTransparentMask(colors), 0xFF000000);
            ImgEncodeDxt5AlphaBlock(dest, pixels);
        }
        ImgBltDxtWriteColors(dest + DXT_HALF_BLOCK_BYTES, colors);
    }
};

// "DXT5" to "DXT3": alpha requantised to nibbles, colour copied.
struct TBltDxt5To3 {
    static constexpr unsigned DEST_BYTES = DXT_BLOCK_BYTES, SOURCE_BYTES = DXT_BLOCK_BYTES;
    static void Convert(uint8_t* dest, const uint8_t* source) {
        ImgBltDxtInterpolatedToExplicit(dest, source);
        std::memcpy(dest + DXT_HALF_BLOCK_BYTES, source + DXT_HALF_BLOCK_BYTES, DXT_HALF_BLOCK_BYTES);
    }
};

// How a 16-byte block becomes a "DXT1" block: its colour half as it is, a
// replacement colour block, or decoded and encoded again.
enum class EBltDxtRewrite {
    KeepColors,
    Replace,
    Reencode,
};

void ImgBltDxtRewriteToDxt1(uint8_t* dest, const uint8_t* source, EBltDxtRewrite how,
                            const DxtColorBlock& replacement, unsigned alphaEnc, unsigned colorMode) {
    switch (how) {
    case EBltDxtRewrite::KeepColors:
        std::memcpy(dest, source + DXT_HALF_BLOCK_BYTES, DXT_HALF_BLOCK_BYTES);
        return;
    case EBltDxtRewrite::Replace:
        ImgBltDxtWriteColors(dest, replacement);
        return;
    case EBltDxtRewrite::Reencode:
        break;
    }
    uint32_t pixels[DXT_BLOCK_PIXELS];
    ImgDxtDecodeBlock(pixels, source, alphaEnc, colorMode);
    uint32_t words[4];
    unsigned resultCount = 0;
    ImgDxtEncodeBlock(words, &resultCount, pixels, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
    ASSERT(resultCount == 2);
    std::memcpy(dest, words, DXT_HALF_BLOCK_BYTES);
}

// "DXT3" to "DXT1": opaque blocks keep their colour block, transparent
// ones become all index 3, mixed ones are re-encoded.
struct TBltDxt3To1 {
    static constexpr unsigned DEST_BYTES = DXT_HALF_BLOCK_BYTES, SOURCE_BYTES = DXT_BLOCK_BYTES;
    static void Convert(uint8_t* dest, const uint8_t* source) {
        uint32_t alphaWords[2];
        std::memcpy(alphaWords, source, sizeof(alphaWords));
        const bool opaque = alphaWords[0] == IMG_BLT_DXT_ALL_BITS && alphaWords[1] == IMG_BLT_DXT_ALL_BITS;
        const bool transparent = !alphaWords[0] && !alphaWords[1];
        const DxtColorBlock colors = ImgBltDxtReadColors(source + DXT_HALF_BLOCK_BYTES);
        ImgBltDxtRewriteToDxt1(dest, source,
                               opaque        ? EBltDxtRewrite::KeepColors
                               : transparent ? EBltDxtRewrite::Replace
                                             : EBltDxtRewrite::Reencode,
                               {colors.color0, colors.color0, IMG_BLT_DXT_ALL_BITS}, DXT_ALPHA_EXPLICIT,
                               DXT_COLOR_PLAIN);
    }
};

// "DXTL" to "DXT1": blocks of scale 255 keep their colour block, blocks of
// scale 0 become opaque black, the others are decoded with the scale
// applied and re-encoded.
struct TBltDxtlTo1 {
    static constexpr unsigned DEST_BYTES = DXT_HALF_BLOCK_BYTES, SOURCE_BYTES = DXT_BLOCK_BYTES;
    static bool ScaleIsFull(uint8_t a0, uint8_t a1, uint64_t codes) {
        return (a0 == 255 && ImgBltDxtAllCodes(codes, 0)) || (a1 >= a0 && ImgBltDxtAllCodes(codes, 7)) ||
               (a0 == 255 && a1 == 255 && ImgBltDxtNoCode(codes, 6));
    }
    static bool ScaleIsZero(uint8_t a0, uint8_t a1, uint64_t codes) {
        return (a0 == 0 && ImgBltDxtAllCodes(codes, 0)) || (a1 == 0 && ImgBltDxtAllCodes(codes, 1)) ||
               (a1 >= a0 && ImgBltDxtAllCodes(codes, 6)) || (a0 == 0 && a1 == 0 && ImgBltDxtNoCode(codes, 7));
    }
    static void Convert(uint8_t* dest, const uint8_t* source) {
        const uint64_t codes = ImgDxtReadAlphaCodes(source);
        const bool full = ScaleIsFull(source[0], source[1], codes);
        const bool zero = !full && ScaleIsZero(source[0], source[1], codes);
        ImgBltDxtRewriteToDxt1(dest, source,
                               full   ? EBltDxtRewrite::KeepColors
                               : zero ? EBltDxtRewrite::Replace
                                      : EBltDxtRewrite::Reencode,
                               {1, 0, 0x55555555}, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA);
    }
};

// "DXT1" onto "DXT1" keeping the destination's colour: the destination
// block takes the source's transparency. Pixels are transparent only where
// the source block is in three-colour mode with index 3.
struct TBltDxt1KeepColor {
    static constexpr unsigned DEST_BYTES = DXT_HALF_BLOCK_BYTES, SOURCE_BYTES = DXT_HALF_BLOCK_BYTES;
    static bool FullyTransparent(const DxtColorBlock& colors) {
        return colors.color0 < colors.color1 && ImgBltDxtAllIndices(colors.indices, IMG_BLT_DXT_TRANSPARENT_INDEX);
    }
    static void Convert(uint8_t* dest, const uint8_t* source) {
        const DxtColorBlock from = ImgBltDxtReadColors(source);
        const DxtColorBlock to = ImgBltDxtReadColors(dest);
        if ((ImgBltDxtIsFourColor(from) && ImgBltDxtIsFourColor(to)) ||
            (FullyTransparent(from) && FullyTransparent(to)))
            return;
        const uint32_t transparent = ImgBltDxtTransparentMask(from);
        uint32_t indices = 0;
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
            indices |= (transparent >> i & 1 ? IMG_BLT_DXT_TRANSPARENT_INDEX : 0) << (2 * i);
        ImgBltDxtWriteColors(dest, {std::min(to.color0, to.color1), std::max(to.color0, to.color1), indices});
    }
};

// "DXTA" into the destination's explicit alpha half.
struct TBltDxtaToAlpha3 {
    static constexpr unsigned DEST_BYTES = DXT_BLOCK_BYTES, SOURCE_BYTES = DXT_HALF_BLOCK_BYTES;
    static void Convert(uint8_t* dest, const uint8_t* source) { ImgBltDxtInterpolatedToExplicit(dest, source); }
};

// The source's alpha half replaces the destination's.
template <unsigned SOURCE_BLOCK_BYTES>
struct TBltDxtCopyAlpha {
    static constexpr unsigned DEST_BYTES = DXT_BLOCK_BYTES, SOURCE_BYTES = SOURCE_BLOCK_BYTES;
    static void Convert(uint8_t* dest, const uint8_t* source) { std::memcpy(dest, source, DXT_HALF_BLOCK_BYTES); }
};

// "DXTA" to "DXT5": alpha copied on a white colour block.
struct TBltDxtaTo5 {
    static constexpr unsigned DEST_BYTES = DXT_BLOCK_BYTES, SOURCE_BYTES = DXT_HALF_BLOCK_BYTES;
    static void Convert(uint8_t* dest, const uint8_t* source) {
        std::memcpy(dest, source, DXT_HALF_BLOCK_BYTES);
        ImgBltDxtWriteColors(dest + DXT_HALF_BLOCK_BYTES, {0xFFFF, 0xFFFE, 0});
    }
};

template <class TOp>
class CBltDxtBlocks final : public CBltInterface {
public:
    CBltDxtBlocks(unsigned destFormat, unsigned sourceFormat, uint32_t bltFlags)
        : CBltInterface(destFormat, sourceFormat, bltFlags) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ImgBltDxtForEachBlock(dims, [&](uint32_t bx, uint32_t by, unsigned, unsigned) {
            TOp::Convert(dest + ptrdiff_t{destPitch} * by + size_t{bx} * TOp::DEST_BYTES,
                         source + ptrdiff_t{sourcePitch} * by + size_t{bx} * TOp::SOURCE_BYTES);
        });
    }
};

CBltDxtBlocks<TBltDxt1To3> s_bltDxt1To3(GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0);
CBltDxtBlocks<TBltDxt1To5> s_bltDxt1To5(GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0);
CBltDxtBlocks<TBltDxt5To3> s_bltDxt5To3(GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0);
CBltDxtBlocks<TBltDxt3To1> s_bltDxt3To1(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0);
CBltDxtBlocks<TBltDxtlTo1> s_bltDxtlTo1(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0);
CBltDxtBlocks<TBltDxtaTo5> s_bltDxtaTo5(GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0);
CBltDxtBlocks<TBltDxt1KeepColor> s_bltDxt1KeepColor(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB);
CBltDxtBlocks<TBltDxtaToAlpha3> s_bltDxtaAlphaTo3(GR_FORMAT_DXT3, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB);
CBltDxtBlocks<TBltDxtCopyAlpha<DXT_HALF_BLOCK_BYTES>> s_bltDxtaAlphaTo5(GR_FORMAT_DXT5, GR_FORMAT_DXTA,
                                                                        GR_BLT_PRESERVE_DEST_RGB);
CBltDxtBlocks<TBltDxtCopyAlpha<DXT_BLOCK_BYTES>> s_bltDxt3AlphaTo3(GR_FORMAT_DXT3, GR_FORMAT_DXT3,
                                                                   GR_BLT_PRESERVE_DEST_RGB);
CBltDxtBlocks<TBltDxtCopyAlpha<DXT_BLOCK_BYTES>> s_bltDxt5AlphaTo5(GR_FORMAT_DXT5, GR_FORMAT_DXT5,
                                                                   GR_BLT_PRESERVE_DEST_RGB);

}  // namespace
