// The composite pass: classify each pass's mask block, then keep, recolour
// or blend the destination block.

#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t COMPOSITE_DXT5_BLOCK_BYTES = 16;
constexpr uint32_t COMPOSITE_DXTA_BLOCK_BYTES = 8;
constexpr unsigned COMPOSITE_LANES = 3;  // blue, green, red

using CompositeColor = float[COMPOSITE_LANES];

// Everything the block rows need, worked out once per composite.
struct ImgCompositeSetupData {
    // dest, source and masks point at the first block to process, not at the start of their
    // images, and nothing here is owned.
    uint8_t* dest;
    const uint8_t* source;
    // Null for a pass that reads no mask.
    const uint8_t* masks[IMG_COMPOSITE_MAX_PASS_COUNT];
    // Pitches are bytes per row of 4 x 4 blocks, not per pixel row.
    uint32_t destPitch;
    uint32_t sourcePitch;
    uint32_t maskPitch;
    uint32_t blocksX;
    uint32_t blocksY;
    unsigned passCount;
    const uint32_t* codes;
    ImgCompositeMatrix matrices[IMG_COMPOSITE_MAX_PASS_COUNT];
};

// The contributing passes of one block.
struct ImgCompositeBlockPlan {
    unsigned list[IMG_COMPOSITE_MAX_PASS_COUNT];
    unsigned count;
    bool coveringBase;  // list[0] covers the block fully
    // Stays set even when a later covering pass drops the pass that asked for it from the list,
    // because alpha is merged apart from colour.
    bool mergeAlpha;
};

// The last endpoint pair a pass recoloured and what it became: blocks of
// one colour area share their endpoints, and each pair is transformed once
// while it repeats.
struct ImgCompositeRecolorMemo {
    // Kept per pass since each pass has its own matrix. Any 32-bit value is a legal endpoint pair,
    // so valid is needed to mark a filled slot.
    uint32_t endpoints[IMG_COMPOSITE_MAX_PASS_COUNT];
    uint32_t packed[IMG_COMPOSITE_MAX_PASS_COUNT][2];
    bool valid[IMG_COMPOSITE_MAX_PASS_COUNT];
};

enum ImgCompositeCoverage { COMPOSITE_EMPTY, COMPOSITE_PARTIAL, COMPOSITE_FULL };

const ImgCompositeMatrix s_compositeIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

// Stores byte by byte in little-endian order, whatever the host's byte order. Both colours must
// fit in 16 bits, or color0 would run into color1.
void ImgCompositeWriteColorHalf(uint8_t* half, uint32_t color0, uint32_t color1, uint32_t indices) {
    const uint32_t words[2] = {color0 | (color1 << 16), indices};
    for (unsigned i = 0; i < 8; ++i)
        half[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
}

// A = A x B: apply B, then A.
void ImgCompositeMultiply(ImgCompositeMatrix* a, const ImgCompositeMatrix& b) {
    ImgCompositeMatrix product{};
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            // The matrices are 3 x 4 with an implied last row of 0, 0, 0, 1, so a's own offset
            // enters only the fourth column.
            float sum = column == 3 ? a->m[row][3] : 0.0f;
            for (unsigned k = 0; k < 3; ++k)
                sum += a->m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    }
    *a = product;
}

// out must not be in: the first lane is written before the other rows read it.
void ImgCompositeApply(CompositeColor out, const ImgCompositeMatrix& matrix, const CompositeColor in) {
    for (unsigned row = 0; row < COMPOSITE_LANES; ++row)
        out[row] = matrix.m[row][0] * in[0] + matrix.m[row][1] * in[1] + matrix.m[row][2] * in[2] + matrix.m[row][3];
}

// The nearest whole number, ties to even, of a value in 0..2^22: adding
// 1.5 x 2^23 leaves no fraction bits, so the sum is rounded as nearbyint
// rounds, without a library call.
uint32_t ImgCompositeRound(float value) {
    constexpr float shifter = 12582912.0f;
    // Compiler options that reorder float arithmetic could cancel the pair and leave a truncating
    // cast. As written, 2.5 gives 2 and 3.5 gives 4.
    return uint32_t((value + shifter) - shifter);
}

float ImgCompositeClamp01(float value) {
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

void ImgCompositeColorOf565(CompositeColor out, uint32_t color) {
    // The fields are left in place and divided by their in-place maximum, 63 * 32 = 2016 for green
    // and 31 * 2048 = 63488 for red, so full fields give exactly 1.
    out[0] = float(color & 0x1F) / 31.0f;
    out[1] = float(color & 0x7E0) / 2016.0f;
    out[2] = float(color & 0xF800) / 63488.0f;
}

// An endpoint through a pass's transform, clamped, when the pass has one.
void ImgCompositePassEndpoint(CompositeColor out, uint32_t color, const ImgCompositeMatrix& matrix,
                              uint32_t code) {
    ImgCompositeColorOf565(out, color);
    if (!(code & IMG_COMPOSITE_PASS_TRANSFORM))
        return;
    CompositeColor transformed;
    ImgCompositeApply(transformed, matrix, out);
    for (unsigned lane = 0; lane < COMPOSITE_LANES; ++lane)
        out[lane] = ImgCompositeClamp01(transformed[lane]);
}

// Both endpoints of a colour half through the matrix, clamped and rounded
// to 565.
void ImgCompositeRecolorEndpoints(uint32_t packed[2], const uint8_t source[8], const ImgCompositeMatrix& matrix) {
    for (unsigned endpoint = 0; endpoint < 2; ++endpoint) {
        CompositeColor color;
        ImgCompositePassEndpoint(color, ImgDxtReadU16(source + 2 * endpoint), matrix,
                                 IMG_COMPOSITE_PASS_TRANSFORM);
        const uint32_t blue = ImgCompositeRound(color[0] * 31.0f);
        const uint32_t green = ImgCompositeRound(color[1] * 63.0f);
        const uint32_t red = ImgCompositeRound(color[2] * 31.0f);
        // Clamping has limited the fields to 31, 63 and 31, so the sum can't carry from one to the
        // next; white gives 31 + 2016 + 63488 = 65535.
        packed[endpoint] = blue + 32 * green + 2048 * red;
    }
}

// The recoloured endpoints with the source's indices, in the order that
// keeps the block's four-colour mode.
void ImgCompositeWriteRecolored(uint8_t dest[8], const uint8_t source[8], const uint32_t packed[2]) {
    // Under DXT1 rules a first colour that isn't greater selects the three-colour mode, where
    // index 3 is no blend. Equal colours therefore use index 0 throughout. When the colours are
    // swapped, flipping the low bit of each index exchanges 0 with 1 and 2 with 3, so each pixel
    // keeps its colour.
    const uint32_t indices = ImgDxtReadU32(source + 4);
    if (packed[0] == packed[1])
        ImgCompositeWriteColorHalf(dest, packed[0], packed[0], 0);
    else if (packed[0] > packed[1])
        ImgCompositeWriteColorHalf(dest, packed[0], packed[1], indices);
    else
        ImgCompositeWriteColorHalf(dest, packed[1], packed[0], indices ^ 0x55555555u);
}

// ImgCompositeRecolorBlock through the pass's memo.
void ImgCompositeRecolorRemembered(uint8_t dest[8], const uint8_t source[8], const ImgCompositeMatrix& matrix,
                                   unsigned pass, ImgCompositeRecolorMemo* memo) {
    // Only the endpoints are remembered, as the transform depends on nothing else in the block;
    // the indices are taken afresh from each source.
    const uint32_t endpoints = ImgDxtReadU32(source);
    if (!memo->valid[pass] || memo->endpoints[pass] != endpoints) {
        ImgCompositeRecolorEndpoints(memo->packed[pass], source, matrix);
        memo->endpoints[pass] = endpoints;
        memo->valid[pass] = true;
    }
    ImgCompositeWriteRecolored(dest, source, memo->packed[pass]);
}

// The four-colour palette of two endpoints.
void ImgCompositeExpandPalette(CompositeColor palette[4], const CompositeColor c0, const CompositeColor c1) {
    for (unsigned lane = 0; lane < COMPOSITE_LANES; ++lane) {
        const float delta = c0[lane] - c1[lane];
        palette[0][lane] = c0[lane];
        palette[1][lane] = c1[lane];
        palette[2][lane] = c1[lane] + delta * 2.0f / 3.0f;
        palette[3][lane] = c1[lane] + delta * 1.0f / 3.0f;
    }
}

void ImgCompositePassPalette(CompositeColor palette[4], const uint8_t* colorHalf, const ImgCompositeMatrix& matrix,
                             uint32_t code) {
    // The transform is applied to the endpoints and the blends are made from the clamped results,
    // as when a recoloured block is decoded, so both paths agree apart from 565 rounding.
    CompositeColor c0;
    CompositeColor c1;
    ImgCompositePassEndpoint(c0, ImgDxtReadU16(colorHalf), matrix, code);
    ImgCompositePassEndpoint(c1, ImgDxtReadU16(colorHalf + 2), matrix, code);
    ImgCompositeExpandPalette(palette, c0, c1);
}

uint32_t ImgCompositeColorIndex(const uint8_t* colorHalf, unsigned pixel) {
    return (ImgDxtReadU32(colorHalf + 4) >> (2 * pixel)) & 3;
}

// The 16 three-bit codes of an alpha block as bit planes: bit 3i of the
// plane of bit b is bit b of pixel i's code.
constexpr uint64_t COMPOSITE_CODE_LOW_BITS = 0x249249249249ull;

// Every pixel's code is code.
constexpr uint64_t ImgCompositeAllCodes(uint64_t code) {
    return code * COMPOSITE_CODE_LOW_BITS;
}

ImgCompositeCoverage ImgCompositeClassify(const uint8_t* mask) {
    // With a0 > a1, codes 2 to 7 are blends of the two ends; otherwise 2 to 5 are blends, 6 means
    // 0 and 7 means 255.
    const uint32_t a0 = mask[0];
    const uint32_t a1 = mask[1];
    const uint64_t codes = ImgDxtReadAlphaCodes(mask);
    const uint64_t bit0 = codes & COMPOSITE_CODE_LOW_BITS;
    const uint64_t bit1 = (codes >> 1) & COMPOSITE_CODE_LOW_BITS;
    const uint64_t bit2 = (codes >> 2) & COMPOSITE_CODE_LOW_BITS;
    // Combining the planes finds a code in any of the 16 pixels without a loop: 6 is binary 110
    // and 7 is 111.
    const bool any6 = (bit2 & bit1 & ~bit0) != 0;
    const bool any7 = (bit2 & bit1 & bit0) != 0;
    // Full in three ways: every pixel takes a first end of 255, every pixel has the fixed 255, or
    // both ends are 255 and no pixel has the fixed 0. Code 7 is a blend when a0 > a1, hence the
    // comparison.
    if ((a0 == 255 && codes == 0) || (a0 <= a1 && codes == ImgCompositeAllCodes(7)) ||
        (a0 == 255 && a1 == 255 && !any6))
        return COMPOSITE_FULL;
    // The same for 0, with one more case: every pixel takes a second end of 0.
    if ((a0 == 0 && codes == 0) || (a1 == 0 && codes == ImgCompositeAllCodes(1)) ||
        (a0 <= a1 && codes == ImgCompositeAllCodes(6)) || (a0 == 0 && a1 == 0 && !any7))
        return COMPOSITE_EMPTY;
    return COMPOSITE_PARTIAL;
}

ImgCompositeBlockPlan ImgCompositePlanBlock(const ImgCompositeSetupData& setup, uint8_t* dest, const uint8_t* source,
                                            const uint8_t* const masks[]) {
    // Besides planning, this copies the source alpha into dest for a base pass, so it must run
    // before any alpha merge.
    ImgCompositeBlockPlan plan{};
    unsigned first = 0;
    const uint32_t code0 = setup.codes[0];
    if (code0 == IMG_COMPOSITE_PASS_BASE) {
        memcpy(dest, source, DXT_HALF_BLOCK_BYTES);
        plan.list[plan.count++] = 0;
        plan.coveringBase = true;
        first = 1;
    } else if (code0 == IMG_COMPOSITE_PASS_MULTIPLY) {
        // White means a first colour of 0xFFFF and indices of 0 throughout. Multiplying by it
        // changes nothing, so a block with no other contributing pass isn't encoded again.
        const bool sourceWhite = ImgDxtReadU16(source + 8) == 0xFFFF && ImgDxtReadU32(source + 12) == 0;
        if (!sourceWhite)
            plan.list[plan.count++] = 0;
        first = 1;
    }
    for (unsigned pass = first; pass < setup.passCount; ++pass) {
        const ImgCompositeCoverage coverage = ImgCompositeClassify(masks[pass]);
        if (coverage == COMPOSITE_EMPTY)
            continue;
        if (coverage == COMPOSITE_FULL) {
            // Nothing beneath a fully covering pass shows, so the passes gathered so far are
            // forgotten and this one becomes list[0].
            plan.count = 0;
            plan.coveringBase = true;
        }
        plan.list[plan.count++] = pass;
        plan.mergeAlpha |= setup.codes[pass] == IMG_COMPOSITE_PASS_MERGE_ALPHA;
    }
    return plan;
}

// The mixed block: blend the passes in floating point and encode again.
void ImgCompositeBlendBlock(const ImgCompositeSetupData& setup, const ImgCompositeBlockPlan& plan, uint8_t* dest,
                            const uint8_t* source, const uint8_t* const masks[]) {
    const uint8_t* sourceColor = source + DXT_HALF_BLOCK_BYTES;
    uint8_t* destColor = dest + DXT_HALF_BLOCK_BYTES;
    CompositeColor pixels[DXT_BLOCK_PIXELS];
    CompositeColor palette[4];
    unsigned position = 0;
    // Without a covering pass this is pass 0, whose code the multiply test below needs even if the
    // pass isn't in the list.
    const unsigned basePass = plan.coveringBase ? plan.list[0] : 0;
    if (plan.coveringBase) {
        ImgCompositePassPalette(palette, sourceColor, setup.matrices[basePass], setup.codes[basePass]);
        position = 1;
    } else {
        // The blend starts from the colours already in dest, whose colour half is written only at
        // the end.
        ImgCompositePassPalette(palette, destColor, s_compositeIdentity, 0);
    }
    const uint8_t* startIndices = plan.coveringBase ? sourceColor : destColor;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        memcpy(pixels[i], palette[ImgCompositeColorIndex(startIndices, i)], sizeof(CompositeColor));
    if (setup.codes[basePass] == IMG_COMPOSITE_PASS_MULTIPLY) {
        ImgCompositePassPalette(palette, sourceColor, s_compositeIdentity, 0);
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
            const float* factor = palette[ImgCompositeColorIndex(sourceColor, i)];
            for (unsigned lane = 0; lane < COMPOSITE_LANES; ++lane)
                pixels[i][lane] *= factor[lane];
        }
        // The multiplying pass is done; it is in the list unless the source was white.
        if (position < plan.count && plan.list[position] == basePass)
            ++position;
    }
    for (; position < plan.count; ++position) {
        const unsigned pass = plan.list[position];
        ImgCompositePassPalette(palette, sourceColor, setup.matrices[pass], setup.codes[pass]);
        const uint8_t* mask = masks[pass];
        const float a0 = float(mask[0]) / 255.0f;
        const float a1 = float(mask[1]) / 255.0f;
        // Codes 6 and 7 start as the fixed 0 and 1 of the six-value mode; the eight-value mode
        // overwrites them. Ends 255 and 0 give code 2 the weight 6/7, ends 0 and 255 give it 1/5.
        float weights[8] = {a0, a1, 0, 0, 0, 0, 0, 1};
        if (mask[1] < mask[0]) {
            for (unsigned k = 2; k < 8; ++k)
                weights[k] = (float(8 - k) * a0 + float(k - 1) * a1) / 7.0f;
        } else {
            for (unsigned k = 2; k < 6; ++k)
                weights[k] = (float(6 - k) * a0 + float(k - 1) * a1) / 5.0f;
        }
        const uint64_t maskCodes = ImgDxtReadAlphaCodes(mask);
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
            const float w = weights[(maskCodes >> (3 * i)) & 7];
            const float* color = palette[ImgCompositeColorIndex(sourceColor, i)];
            for (unsigned lane = 0; lane < COMPOSITE_LANES; ++lane)
                pixels[i][lane] = (1.0f - w) * pixels[i][lane] + w * color[lane];
        }
    }
    uint32_t argb[DXT_BLOCK_PIXELS];
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        uint32_t bytes[COMPOSITE_LANES];
        // Clamped so that each lane fits a byte; the cast drops the fraction, so 0.5 becomes 127.
        for (unsigned lane = 0; lane < COMPOSITE_LANES; ++lane)
            bytes[lane] = uint32_t(ImgCompositeClamp01(pixels[i][lane]) * 255.0f);
        argb[i] = ImgDxtPack(0, bytes[2], bytes[1], bytes[0]);
    }
    DxtColorBlock block;
    ImgDxtEncodeColor(&block, argb, 0);
    ImgCompositeWriteColorHalf(destColor, block.color0, block.color1, block.indices);
}

void ImgCompositeBlock(const ImgCompositeSetupData& setup, uint8_t* dest, const uint8_t* source,
                       const uint8_t* const masks[], ImgCompositeRecolorMemo* memo) {
    const ImgCompositeBlockPlan plan = ImgCompositePlanBlock(setup, dest, source, masks);
    // Alpha is merged after planning, which may have replaced it in dest, and before the early
    // returns, which concern colour alone.
    if (plan.mergeAlpha)
        ImgCompositeMergeAlpha(source, dest);
    if (!plan.count)
        return;
    // With a lone covering pass the source's indices can be reused, which avoids decoding and
    // encoding the block again and the loss that brings.
    if (plan.count == 1 && plan.coveringBase) {
        const unsigned base = plan.list[0];
        if (setup.codes[base] & IMG_COMPOSITE_PASS_TRANSFORM)
            ImgCompositeRecolorRemembered(dest + DXT_HALF_BLOCK_BYTES, source + DXT_HALF_BLOCK_BYTES,
                                          setup.matrices[base], base, memo);
        else
            memcpy(dest + DXT_HALF_BLOCK_BYTES, source + DXT_HALF_BLOCK_BYTES, DXT_HALF_BLOCK_BYTES);
        return;
    }
    ImgCompositeBlendBlock(setup, plan, dest, source, masks);
}

void ImgCompositeBlockRow(const ImgCompositeSetupData& setup, uint32_t row, ImgCompositeRecolorMemo* memo) {
    uint8_t* dest = setup.dest + size_t(row) * setup.destPitch;
    const uint8_t* source = setup.source + size_t(row) * setup.sourcePitch;
    const uint8_t* masks[IMG_COMPOSITE_MAX_PASS_COUNT] = {};
    for (unsigned pass = 0; pass < setup.passCount; ++pass)
        masks[pass] = setup.masks[pass] ? setup.masks[pass] + size_t(row) * setup.maskPitch : nullptr;
    for (uint32_t x = 0; x < setup.blocksX; ++x) {
        ImgCompositeBlock(setup, dest, source, masks, memo);
        dest += COMPOSITE_DXT5_BLOCK_BYTES;
        source += COMPOSITE_DXT5_BLOCK_BYTES;
        for (unsigned pass = 0; pass < setup.passCount; ++pass)
            masks[pass] = masks[pass] ? masks[pass] + COMPOSITE_DXTA_BLOCK_BYTES : nullptr;
    }
}

// Later divisions by the block size drop any remainder, so sizes and edges that aren't whole
// blocks would address the wrong pixels.
void ImgCompositeAssertAlignment(const ImgCompositeParams& params) {
    const ImgDims& destDims = params.destDims;
    const ImgDims& sourceDims = params.sourceDims;
    const ImgCompositeRect& sourceRect = params.sourceRect;
    const ImgCompositeRect destRect = {params.destPoint.x, params.destPoint.y,
                                       params.destPoint.x + sourceRect.x1 - sourceRect.x0,
                                       params.destPoint.y + sourceRect.y1 - sourceRect.y0};
    ASSERT(!(destDims.x & BLOCK_SIZE_BIT_MASK_X));
    ASSERT(!(destDims.y & BLOCK_SIZE_BIT_MASK_Y));
    ASSERT(!(sourceDims.x & BLOCK_SIZE_BIT_MASK_X));
    ASSERT(!(sourceDims.y & BLOCK_SIZE_BIT_MASK_Y));
    ASSERT(!(destRect.x0 & BLOCK_SIZE_BIT_MASK_X));
    ASSERT(!(destRect.y0 & BLOCK_SIZE_BIT_MASK_Y));
    ASSERT(!(destRect.x1 & BLOCK_SIZE_BIT_MASK_X));
    ASSERT(!(destRect.y1 & BLOCK_SIZE_BIT_MASK_Y));
    ASSERT(!(sourceRect.x0 & BLOCK_SIZE_BIT_MASK_X));
    ASSERT(!(sourceRect.y0 & BLOCK_SIZE_BIT_MASK_Y));
    ASSERT(!(sourceRect.x1 & BLOCK_SIZE_BIT_MASK_X));
    ASSERT(!(sourceRect.y1 & BLOCK_SIZE_BIT_MASK_Y));
}

// Power-of-two sizes, the point inside the destination, the rectangle
// inside the source, and masks where the passes read them.
bool ImgCompositeCheckParams(const ImgCompositeParams& params) {
    const ImgCompositeRect& rect = params.sourceRect;
    const bool sizes = params.destDims.x && params.destDims.y && params.sourceDims.x && params.sourceDims.y &&
                       MathIsPow2(params.destDims.x) && MathIsPow2(params.destDims.y) &&
                       MathIsPow2(params.sourceDims.x) && MathIsPow2(params.sourceDims.y);
    const bool inside = params.destPoint.x < params.destDims.x && params.destPoint.y < params.destDims.y &&
                        rect.x0 < rect.x1 && rect.y0 < rect.y1 && rect.x1 <= params.sourceDims.x &&
                        rect.y1 <= params.sourceDims.y;
    const bool passes = params.passCount && params.passCount <= IMG_COMPOSITE_MAX_PASS_COUNT;
    bool masks = passes && params.destBits && params.sourceBits;
    // Runs only when the pass count is within range, which keeps the indices inside the arrays,
    // and stops at the first missing mask.
    for (unsigned pass = 0; masks && pass < params.passCount; ++pass) {
        // These are the cases ImgCompositePlanBlock handles without reading a mask. The codes are
        // compared whole, so a base pass with a further bit set needs its mask.
        const bool maskless = pass == 0 && (params.passCodes[0] == IMG_COMPOSITE_PASS_BASE ||
                                            params.passCodes[0] == IMG_COMPOSITE_PASS_MULTIPLY);
        masks = params.maskBits[pass] || maskless;
    }
    ASSERT(sizes);
    ASSERT(inside);
    ASSERT(passes);
    ASSERT(masks);
    return sizes && inside && passes && masks;
}

bool ImgCompositeSetup(ImgCompositeSetupData* setup, const ImgCompositeParams& params) {
    if (!ImgCompositeCheckParams(params))
        return false;
    ImgCompositeAssertAlignment(params);
    const ImgCompositeRect& rect = params.sourceRect;
    // The rectangle may reach past the right or bottom edge of the destination and is cut there.
    // At x = 48 in a destination 64 wide, a rectangle 32 wide becomes 16, four blocks.
    const uint32_t destLeft = params.destDims.x - params.destPoint.x;
    const uint32_t destLeftY = params.destDims.y - params.destPoint.y;
    const uint32_t width = destLeft < rect.x1 - rect.x0 ? destLeft : rect.x1 - rect.x0;
    const uint32_t height = destLeftY < rect.y1 - rect.y0 ? destLeftY : rect.y1 - rect.y0;
    setup->blocksX = width / DXT_BLOCK_CX;
    setup->blocksY = height / DXT_BLOCK_CY;
    setup->destPitch = params.destDims.x / DXT_BLOCK_CX * COMPOSITE_DXT5_BLOCK_BYTES;
    setup->sourcePitch = params.sourceDims.x / DXT_BLOCK_CX * COMPOSITE_DXT5_BLOCK_BYTES;
    // Masks share the source's dimensions at half the bytes per block: 256 pixels across give 1024
    // bytes of source and 512 of mask.
    setup->maskPitch = params.sourceDims.x / DXT_BLOCK_CX * COMPOSITE_DXTA_BLOCK_BYTES;
    setup->dest = params.destBits + size_t(params.destPoint.y / DXT_BLOCK_CY) * setup->destPitch +
                  size_t(params.destPoint.x / DXT_BLOCK_CX) * COMPOSITE_DXT5_BLOCK_BYTES;
    const size_t sourceRow = rect.y0 / DXT_BLOCK_CY;
    const size_t sourceColumn = rect.x0 / DXT_BLOCK_CX;
    setup->source = params.sourceBits + sourceRow * setup->sourcePitch + sourceColumn * COMPOSITE_DXT5_BLOCK_BYTES;
    setup->passCount = params.passCount;
    setup->codes = params.passCodes;
    for (unsigned pass = 0; pass < params.passCount; ++pass) {
        const uint8_t* mask = params.maskBits[pass];
        setup->masks[pass] =
            mask ? mask + sourceRow * setup->maskPitch + sourceColumn * COMPOSITE_DXTA_BLOCK_BYTES : nullptr;
    }
    return true;
}

}  // namespace

void ImgCompositeColorTransform(ImgCompositeMatrix* matrix, const ImgCompositePass& pass) {
    const float c = pass.contrast;
    // Contrast scales about middle grey: with contrast 2 and brightness 0 the offset is -0.5, so
    // 0.5 stays 0.5 while 0.75 becomes 1.
    const float o = pass.brightness + (1.0f - c) / 2.0f;
    const ImgCompositeMatrix brightnessContrast = {{{c, 0, 0, o}, {0, c, 0, o}, {0, 0, c, o}}};
    // Three unit rows at right angles. The last is the grey direction (1, 1, 1) / sqrt(3); the
    // other two span what departs from grey.
    const ImgCompositeMatrix toGreyBasis = {{{0.7071070f, 0, -0.7071070f, 0},
                                             {-0.4082480f, 0.8164970f, -0.4082480f, 0},
                                             {0.5773500f, 0.5773500f, 0.5773500f, 0}}};
    // hue is an angle in radians. Saturation scales the colour part along with the turn, so 0
    // leaves only grey.
    const float cosS = std::cos(pass.hue) * pass.saturation;
    const float sinS = std::sin(pass.hue) * pass.saturation;
    const ImgCompositeMatrix rotate = {{{cosS, sinS, 0, 0}, {-sinS, cosS, 0, 0}, {0, 0, pass.lightness, 0}}};
    // For rows like these the transpose is the inverse.
    ImgCompositeMatrix fromGreyBasis{};
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 3; ++column)
            fromGreyBasis.m[row][column] = toGreyBasis.m[column][row];
    }
    *matrix = fromGreyBasis;
    // Products apply from the right: brightness and contrast first, then into the grey basis, the
    // turn, and back. Reordering the calls would change the result.
    ImgCompositeMultiply(matrix, rotate);
    ImgCompositeMultiply(matrix, toGreyBasis);
    ImgCompositeMultiply(matrix, brightnessContrast);
}

void ImgCompositeRecolorBlock(uint8_t dest[8], const uint8_t source[8], const ImgCompositeMatrix& matrix) {
    uint32_t packed[2];
    // The endpoints and then the indices are read before the first write, so dest may be the same
    // block as source.
    ImgCompositeRecolorEndpoints(packed, source, matrix);
    ImgCompositeWriteRecolored(dest, source, packed);
}

void ImgCompositeMergeAlpha(const uint8_t source[8], uint8_t dest[8]) {
    uint8_t sourcePalette[8];
    uint8_t destPalette[8];
    ImgDxt5AlphaPalette(sourcePalette, source);
    ImgDxt5AlphaPalette(destPalette, dest);
    const uint64_t sourceCodes = ImgDxtReadAlphaCodes(source);
    const uint64_t destCodes = ImgDxtReadAlphaCodes(dest);
    uint32_t pixels[DXT_BLOCK_PIXELS];
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const uint32_t a = sourcePalette[(sourceCodes >> (3 * i)) & 7];
        const uint32_t d = destPalette[(destCodes >> (3 * i)) & 7];
        // A source above 127 replaces the destination even if that is larger; failing that, a
        // destination above 127 stays. Two low values add up without passing 255: 100 over 100
        // gives 100 + 155 * 100 / 255 = 160.
        const uint32_t merged = a > 127 ? a : d > 127 ? d : d + (255 - d) * a / 255;
        pixels[i] = merged << 24;
    }
    ImgEncodeDxt5AlphaBlock(dest, pixels);
}

bool ImgProcessComposite(const ImgCompositeParams& params) {
    ImgCompositeSetupData setup{};
    if (!ImgCompositeSetup(&setup, params))
        return false;
    for (unsigned pass = 0; pass < setup.passCount; ++pass) {
        // Worked out once here, since the sines and matrix products would otherwise be repeated
        // for every block.
        if (params.passCodes[pass] & IMG_COMPOSITE_PASS_TRANSFORM)
            ImgCompositeColorTransform(&setup.matrices[pass], params.passes[pass]);
        else
            setup.matrices[pass] = s_compositeIdentity;
    }
    // Carried from row to row, so a colour area spanning several rows can reuse its pair. Rows
    // write to it and so must not run at the same time on one memo.
    ImgCompositeRecolorMemo memo{};
    for (uint32_t row = 0; row < setup.blocksY; ++row)
        ImgCompositeBlockRow(setup, row, &memo);
    return true;
}
