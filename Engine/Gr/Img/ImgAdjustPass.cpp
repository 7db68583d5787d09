// The colour adjustment passes, one registered per format.

#include "Engine/Gr/Img/ImgAdjust.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// ---------------------------------------------------------------------------
// Packed pixels: colour channels widen to 8 bits, go through the matrix and
// narrow back; grey goes through as (L, L, L) and comes back as the
// luminance of the result. Other bits stay.

struct ImgAdjustLayout {
    // Whole bytes per pixel; also the stride between pixels, as levels are tightly packed.
    unsigned bytes;
    unsigned widths[IMG_CHANNELS];
    // Position of each channel's lowest bit within the pixel.
    unsigned shifts[IMG_CHANNELS];
    bool grey;
};

// Assumes the channels lie in index order from the lowest bit up, without gaps. Widths of 5, 6 and
// 5 for blue, green and red give shifts 0, 5 and 11.
ImgAdjustLayout ImgAdjustLayoutOf(unsigned format) {
    ImgAdjustLayout layout = {};
    layout.bytes = ImgFmtGetBitsPerPixel(format) / 8;
    layout.grey = (ImgFmtClassify(format) & IMG_FMT_LUMINANCE) != 0;
    unsigned shift = 0;
    for (unsigned channel = 0; channel < IMG_CHANNELS; ++channel) {
        layout.widths[channel] = ImgFmtGetChannelBits(format, channel);
        layout.shifts[channel] = shift;
        shift += layout.widths[channel];
    }
    return layout;
}

uint32_t ImgAdjustField(uint32_t pixel, const ImgAdjustLayout& layout, unsigned channel) {
    const uint32_t value = pixel >> layout.shifts[channel] & ImgBltChannelMask(layout.widths[channel]);
    return ImgBltChangeWidth(value, layout.widths[channel], 8);
}

// Narrows an 8-bit value into the channel's field and leaves all other bits of the pixel as they
// were.
uint32_t ImgAdjustSetField(uint32_t pixel, const ImgAdjustLayout& layout, unsigned channel, uint32_t value8) {
    const uint32_t mask = ImgBltChannelMask(layout.widths[channel]) << layout.shifts[channel];
    const uint32_t value = ImgBltChangeWidth(value8, 8, layout.widths[channel]) << layout.shifts[channel];
    return (pixel & ~mask) | value;
}

uint32_t ImgAdjustPackedPixel(uint32_t pixel, const ImgAdjustLayout& layout, const ImgColorMatrixFixed& matrix) {
    if (layout.grey) {
        // Grey is kept in the red channel.
        const uint32_t grey = ImgAdjustField(pixel, layout, IMG_CHANNEL_RED);
        // The alpha passed here is a dummy 0: only the colour of the result is used, and the real
        // alpha bits stay in pixel.
        const uint32_t adjusted = ImgColorMatrixApply(matrix, ImgBltMakeArgb(0, grey, grey, grey));
        return ImgAdjustSetField(pixel, layout, IMG_CHANNEL_RED, ImgBltLuminance(adjusted));
    }
    // All three channels are read before any is written, since every output channel can depend on
    // every input channel.
    const uint32_t adjusted = ImgColorMatrixApply(
        matrix, ImgBltMakeArgb(0, ImgAdjustField(pixel, layout, IMG_CHANNEL_RED),
                               ImgAdjustField(pixel, layout, IMG_CHANNEL_GREEN),
                               ImgAdjustField(pixel, layout, IMG_CHANNEL_BLUE)));
    // Stops at red, so alpha and filler bits are never rewritten.
    for (unsigned channel = IMG_CHANNEL_BLUE; channel <= IMG_CHANNEL_RED; ++channel)
        pixel = ImgAdjustSetField(pixel, layout, channel, adjusted >> (8 * channel) & 0xFF);
    return pixel;
}

// Handles every packed format with one loop; the layout worked out at construction is all that
// differs between instances.
class CAdjLinear final : public CAdjInterface {
public:
    explicit CAdjLinear(unsigned format) : CAdjInterface(format), m_layout(ImgAdjustLayoutOf(format)) {}

    void Adjust(uint8_t* dest, const uint8_t* source, ImgDims dims, const ImgColorMatrixFixed& matrix) const override {
        const size_t pixels = size_t(dims.x) * dims.y;
        for (size_t i = 0; i < pixels; ++i) {
            // Starts at zero because formats under 4 bytes fill only part of it. Copying exactly
            // the pixel's bytes also avoids reading past the end of the last pixel. The shifts in
            // the layout rely on little-endian byte order.
            uint32_t pixel = 0;
            std::memcpy(&pixel, source + i * m_layout.bytes, m_layout.bytes);
            pixel = ImgAdjustPackedPixel(pixel, m_layout, matrix);
            std::memcpy(dest + i * m_layout.bytes, &pixel, m_layout.bytes);
        }
    }

private:
    ImgAdjustLayout m_layout;
};

// ---------------------------------------------------------------------------
// Block formats.

// Exchanges the 2-bit indices 0 and 1; 2 and 3 stay.
uint32_t ImgAdjustSwapIndices01(uint32_t indices) {
    // Flips an index's low bit where its high bit is clear: 00 becomes 01 and 01 becomes 00, while
    // 10 and 11 meet a zero mask bit.
    return indices ^ (~indices >> 1 & 0x55555555);
}

// Adjusts a colour block's endpoints. The block keeps its mode (four colours
// when color0 > color1), or always takes four-colour order with
// forceFourColor, and every pixel keeps its colour choice.
void ImgAdjustColorBlock(uint8_t* bytes, const ImgColorMatrixFixed& matrix, bool forceFourColor) {
    DxtColorBlock block;
    std::memcpy(&block, bytes, sizeof(block));
    // Has to be decided from the old endpoints, because the adjusted ones may compare the other
    // way round.
    const bool fourColor = forceFourColor || block.color0 > block.color1;
    // The 8-bit results are kept as well, since the equality test below needs them before they are
    // narrowed.
    const uint32_t rgb0 = ImgColorMatrixApply(matrix, ImgDxtWiden565(block.color0));
    const uint32_t rgb1 = ImgColorMatrixApply(matrix, ImgDxtWiden565(block.color1));
    block.color0 = ImgDxtNarrow565(rgb0);
    block.color1 = ImgDxtNarrow565(rgb1);
    if (fourColor) {
        // The matrix has reversed the order, which in DXT1 would switch the block to three
        // colours. Swapping the endpoints restores it, and flipping every low bit exchanges
        // indices 0 with 1 and 2 with 3, so each pixel still gets the same endpoint or blend.
        if (block.color0 < block.color1) {
            std::swap(block.color0, block.color1);
            block.indices ^= 0x55555555;
        } else if (forceFourColor ? rgb0 == rgb1 : block.color0 == block.color1) {
            // Equal endpoints read as a three-colour block in DXT1, where index 3 is transparent
            // black; index 0 keeps every pixel on the one remaining colour. With forceFourColor
            // the indices are cleared only if the colours match before narrowing. If they merely
            // narrow to the same value, the indices stay, and all four choices still give that
            // colour.
            block.indices = 0;
        }
    } else if (block.color0 > block.color1) {
        // Three-colour blocks need color0 <= color1. Index 2 is the even mix of both endpoints and
        // index 3 is transparent, so neither changes when the endpoints trade places.
        std::swap(block.color0, block.color1);
        block.indices = ImgAdjustSwapIndices01(block.indices);
    }
    std::memcpy(bytes, &block, sizeof(block));
}

// Runs adjustBlock(dest block) over the level's blocks after copying them
// from source.
template <class TAdjustBlock>
void ImgAdjustBlocks(unsigned format, uint8_t* dest, const uint8_t* source, ImgDims dims, size_t blockBytes,
                     const TAdjustBlock& adjustBlock) {
    const size_t bytes = size_t(ImgCalcLevelBytes(format, dims, 0));
    // Working in place skips the copy, as memcpy must not be given overlapping ranges. Otherwise
    // the copy also carries over the parts adjustBlock leaves alone, such as alpha blocks.
    if (dest != source)
        std::memcpy(dest, source, bytes);
    for (size_t offset = 0; offset < bytes; offset += blockBytes)
        adjustBlock(dest + offset);
}

// Passes false because in this format the order of the endpoints is what selects three or four
// colours.
class CAdjDxt1 final : public CAdjInterface {
public:
    CAdjDxt1() : CAdjInterface(GR_FORMAT_DXT1) {}

    void Adjust(uint8_t* dest, const uint8_t* source, ImgDims dims, const ImgColorMatrixFixed& matrix) const override {
        ImgAdjustBlocks(GetFormat(), dest, source, dims, DXT_HALF_BLOCK_BYTES,
                        [&matrix](uint8_t* block) { ImgAdjustColorBlock(block, matrix, false); });
    }
};

// "DXT2" to "DXT5": the colour block after the alpha block.
class CAdjDxtOther final : public CAdjInterface {
public:
    explicit CAdjDxtOther(unsigned format) : CAdjInterface(format) {}

    void Adjust(uint8_t* dest, const uint8_t* source, ImgDims dims, const ImgColorMatrixFixed& matrix) const override {
        // Blocks are 16 bytes and the first 8 hold alpha, so only the second half is adjusted. Its
        // endpoint order does not select a mode, hence the forced four-colour order.
        ImgAdjustBlocks(GetFormat(), dest, source, dims, 2 * DXT_HALF_BLOCK_BYTES, [&matrix](uint8_t* block) {
            ImgAdjustColorBlock(block + DXT_HALF_BLOCK_BYTES, matrix, true);
        });
    }
};

// "DXTL": colour and brightness are entangled, so each block is decoded,
// adjusted per pixel and encoded again.
class CAdjDxtRecomp final : public CAdjInterface {
public:
    CAdjDxtRecomp() : CAdjInterface(GR_FORMAT_DXTL) {}

    void Adjust(uint8_t* dest, const uint8_t* source, ImgDims dims, const ImgColorMatrixFixed& matrix) const override {
        ImgAdjustBlocks(GetFormat(), dest, source, dims, 2 * DXT_HALF_BLOCK_BYTES, [&matrix](uint8_t* block) {
            uint32_t pixels[DXT_BLOCK_PIXELS];
            ImgDxtDecodeBlock(pixels, block, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA);
            // The matrix leaves alpha alone, so the decoded alpha goes into the encoder unchanged.
            for (uint32_t& pixel : pixels)
                pixel = ImgColorMatrixApply(matrix, pixel);
            uint32_t words[4];
            unsigned wordCount = 0;
            // Must use the same alpha and colour modes as the decode above. Encoding is lossy, so
            // even an identity matrix may alter a block.
            ImgDxtEncodeBlock(words, &wordCount, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA);
            std::memcpy(block, words, sizeof(words));
        });
    }
};

// Nothing refers to these objects by name: constructing them with their format is what makes
// ImgCvtFindAdj answer them. The layouts are computed during static initialization, so the format
// queries must already work then. A new packed format needs an entry here.
CAdjLinear s_adjLinear[] = {
    CAdjLinear(GR_FORMAT_ARGB_8888), CAdjLinear(GR_FORMAT_XRGB_8888), CAdjLinear(GR_FORMAT_ARGB_4444),
    CAdjLinear(GR_FORMAT_ARGB_1555), CAdjLinear(GR_FORMAT_RGB_888),   CAdjLinear(GR_FORMAT_RGB_565),
    CAdjLinear(GR_FORMAT_RGB_555),   CAdjLinear(GR_FORMAT_AL_88),     CAdjLinear(GR_FORMAT_AL_44),
    CAdjLinear(GR_FORMAT_AL_8),      CAdjLinear(GR_FORMAT_L_8),
};
CAdjDxt1 s_adjDxt1;
CAdjDxtOther s_adjDxtOther[] = {
    CAdjDxtOther(GR_FORMAT_DXT2),
    CAdjDxtOther(GR_FORMAT_DXT3),
    CAdjDxtOther(GR_FORMAT_DXT4),
    CAdjDxtOther(GR_FORMAT_DXT5),
};
CAdjDxtRecomp s_adjDxtRecomp;

}  // namespace
