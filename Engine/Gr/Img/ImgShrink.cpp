// Mip shrinkers: one registered object per format that halves a level.
// Packed formats reduce pixel by pixel; block formats decode the source
// blocks that cover one destination block, reduce, and encode again.

#include "Engine/Gr/Img/ImgBltDxt.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgShrinkPixel.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace {

// Which sides a shrink halves; the source is twice the destination there.
struct ImgShrinkAxes {
    // At least one side is set in the three constants below; a side left false keeps its extent.
    bool x;
    bool y;
};

constexpr ImgShrinkAxes IMG_SHRINK_XY{true, true};
constexpr ImgShrinkAxes IMG_SHRINK_X{true, false};
constexpr ImgShrinkAxes IMG_SHRINK_Y{false, true};

// Callers pass only the destination size, so the source size is derived here: next 4 x 1 with
// IMG_SHRINK_X means a source of 8 x 1.
ImgDims ImgShrinkSourceDims(ImgDims next, ImgShrinkAxes axes) {
    return {axes.x ? next.x * 2 : next.x, axes.y ? next.y * 2 : next.y};
}

// The sample offsets of one destination pixel, in sampling order.
unsigned ImgShrinkOffsets(ImgShrinkAxes axes, ImgDims offsets[ImgShrinkPixel::MAX_SAMPLES]) {
    // Both sides give (0,0), (1,0), (0,1), (1,1); x alone gives (0,0), (1,0); y alone gives (0,0),
    // (0,1). The result is therefore 4 or 2, and MAX_SAMPLES must be at least 4.
    unsigned n = 0;
    for (uint32_t dy = 0; dy <= (axes.y ? 1u : 0u); ++dy) {
        for (uint32_t dx = 0; dx <= (axes.x ? 1u : 0u); ++dx)
            offsets[n++] = {dx, dy};
    }
    return n;
}

// A shrinker whose three operations are TWalk::Shrink with their axes.
template <class TWalk>
class CShrinkByWalk final : public CShrinkInterface {
public:
    explicit CShrinkByWalk(unsigned format) : CShrinkInterface(format) {}

    // One virtual call covers a whole level. Format details are template arguments of TWalk, so
    // load, reduce and store are bound at compile time inside the loops.
    void ShrinkXY(uint8_t* dest, uint32_t destPitch, ImgDims nextDims, const uint8_t* source,
                  uint32_t sourcePitch) const override {
        TWalk::Shrink(dest, destPitch, nextDims, source, sourcePitch, IMG_SHRINK_XY);
    }
    void ShrinkX(uint8_t* dest, uint32_t destPitch, ImgDims nextDims, const uint8_t* source,
                 uint32_t sourcePitch) const override {
        TWalk::Shrink(dest, destPitch, nextDims, source, sourcePitch, IMG_SHRINK_X);
    }
    void ShrinkY(uint8_t* dest, uint32_t destPitch, ImgDims nextDims, const uint8_t* source,
                 uint32_t sourcePitch) const override {
        TWalk::Shrink(dest, destPitch, nextDims, source, sourcePitch, IMG_SHRINK_Y);
    }
};

// ---------------------------------------------------------------------------
// Packed pixels.

// Pixels of BYTES little-endian bytes reduced by TPolicy.
template <class TPolicy, unsigned BYTES>
struct TShrinkPacked {
    using Value = uint32_t;
    static constexpr unsigned PIXEL_BYTES = BYTES;
    // Pixels travel as raw 32-bit values whatever their size; only TPolicy knows where the
    // channels lie, so its bit widths have to fit in BYTES.
    static Value Load(const uint8_t* address) { return ImgBltLoadPixel<BYTES>(address); }
    static void Store(uint8_t* address, Value value) { ImgBltStorePixel<BYTES>(address, value); }
    static Value Reduce(const Value* samples, unsigned n) { return TPolicy::Reduce(samples, n); }
};

// Separate from TShrinkPacked because the samples must be averaged as floats, not as bit fields of
// an integer.
struct TShrinkFloat {
    using Value = float;
    static constexpr unsigned PIXEL_BYTES = sizeof(float);
    static Value Load(const uint8_t* address) {
        float value;
        // Copying the bytes avoids any alignment demand on the row address and keeps within the
        // aliasing rules.
        std::memcpy(&value, address, sizeof(value));
        return value;
    }
    static void Store(uint8_t* address, Value value) { std::memcpy(address, &value, sizeof(value)); }
    static Value Reduce(const Value* samples, unsigned n) { return ImgShrinkPixel::TFloatMean::Reduce(samples, n); }
};

template <class TPixels>
struct TShrinkLinearWalk {
    static void Shrink(uint8_t* dest, uint32_t destPitch, ImgDims next, const uint8_t* source,
                       uint32_t sourcePitch, ImgShrinkAxes axes) {
        constexpr unsigned BYTES = TPixels::PIXEL_BYTES;
        const ImgDims sourceDims = ImgShrinkSourceDims(next, axes);
        // A pitch of 0 stands for rows without padding. With next.x = 4, 2-byte pixels and x
        // halved, the steps become 8 and 16 bytes.
        const size_t destStep = destPitch ? destPitch : size_t{next.x} * BYTES;
        const size_t sourceStep = sourcePitch ? sourcePitch : size_t{sourceDims.x} * BYTES;
        ImgDims offsets[ImgShrinkPixel::MAX_SAMPLES];
        // The offsets depend only on the axes, so one set serves every pixel of the level.
        const unsigned n = ImgShrinkOffsets(axes, offsets);
        for (uint32_t y = 0; y < next.y; ++y) {
            uint8_t* destRow = dest + y * destStep;
            for (uint32_t x = 0; x < next.x; ++x) {
                typename TPixels::Value samples[ImgShrinkPixel::MAX_SAMPLES];
                for (unsigned i = 0; i < n; ++i) {
                    // With both sides halved, destination pixel (3, 1) reads source pixels (6, 2),
                    // (7, 2), (6, 3) and (7, 3). On a side that is not halved the offset is 0 and
                    // the coordinate stays the same.
                    const uint32_t sx = (axes.x ? 2 * x : x) + offsets[i].x;
                    const uint32_t sy = (axes.y ? 2 * y : y) + offsets[i].y;
                    samples[i] = TPixels::Load(source + sy * sourceStep + size_t{sx} * BYTES);
                }
                TPixels::Store(destRow + size_t{x} * BYTES, TPixels::Reduce(samples, n));
            }
        }
    }
};

// ---------------------------------------------------------------------------
// Block formats.

// How a block format's blocks are decoded for shrinking (no alpha operation)
// and encoded again.
template <unsigned ALPHA_ENC, unsigned DECODE_COLOR, unsigned ENCODE_COLOR>
struct TShrinkBlockCodec {
    // Blocks with one-bit alpha have no separate alpha half, and blocks without colour have
    // nothing but alpha, so both take half the size. The walk steps through source and destination
    // by this value.
    static constexpr unsigned BLOCK_BYTES = ALPHA_ENC == DXT_ALPHA_ONE_BIT || DECODE_COLOR == DXT_COLOR_NONE
                                                ? DXT_HALF_BLOCK_BYTES
                                                : DXT_BLOCK_BYTES;
    static void Decode(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t* block) {
        ImgDxtDecodeBlock(pixels, block, ALPHA_ENC, DECODE_COLOR);
    }
    static void Encode(uint8_t* block, uint32_t pixels[DXT_BLOCK_PIXELS]) {
        // Four words hold the largest block, 16 bytes; the encoder reports how many it filled.
        uint32_t words[4];
        unsigned wordCount = 0;
        ImgDxtEncodeBlock(words, &wordCount, pixels, ALPHA_ENC, ENCODE_COLOR);
        // The encoder's size has to agree with BLOCK_BYTES, or the copy below would take too few
        // words or ones never written.
        ASSERT(wordCount * sizeof(uint32_t) == BLOCK_BYTES);
        std::memcpy(block, words, BLOCK_BYTES);
    }
};

// "3DC": the first half as red, the second as green.
struct TShrink3DcCodec {
    static constexpr unsigned BLOCK_BYTES = DXT_BLOCK_BYTES;
    // Decode and Encode share these shifts, so each half of the block returns to the place it came
    // from. Changing one use alone would swap or lose a channel.
    static constexpr unsigned FIRST_SHIFT = IMG_ARGB_RED_SHIFT;
    static constexpr unsigned SECOND_SHIFT = IMG_ARGB_GREEN_SHIFT;
    static void Decode(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t* block) {
        ImgBltDxtDecodeTwoChannels(pixels, block, FIRST_SHIFT, SECOND_SHIFT);
    }
    static void Encode(uint8_t* block, uint32_t pixels[DXT_BLOCK_PIXELS]) {
        ImgBltDxtEncodeTwoChannels(block, pixels, FIRST_SHIFT, SECOND_SHIFT);
    }
};

// Source pixels of one destination block: up to 2 x 2 decoded blocks.
constexpr unsigned IMG_SHRINK_GRID_SIDE = 2 * DXT_BLOCK_CX;

template <class TPolicy, class TCodec>
struct TShrinkBlockWalk {
    using Grid = uint32_t[IMG_SHRINK_GRID_SIDE * IMG_SHRINK_GRID_SIDE];

    // Rounds up, so 1 to 4 pixels need one block and 5 need two. Blocks are as high as they are
    // wide, which lets the same count serve both sides.
    static uint32_t BlockCount(uint32_t pixels) { return (pixels + DXT_BLOCK_CX - 1) / DXT_BLOCK_CX; }

    // For each destination block, DecodeSources fills a grid of source pixels, Reduce turns it
    // into one block of pixels, and the codec encodes that.
    static void Shrink(uint8_t* dest, uint32_t destPitch, ImgDims next, const uint8_t* source,
                       uint32_t sourcePitch, ImgShrinkAxes axes) {
        constexpr unsigned BYTES = TCodec::BLOCK_BYTES;
        const ImgDims sourceDims = ImgShrinkSourceDims(next, axes);
        const ImgDims sourceBlocks{BlockCount(sourceDims.x), BlockCount(sourceDims.y)};
        // The pitch counts bytes from one row of blocks to the next, not from one pixel row to the
        // next, since it is multiplied by the block row.
        const size_t destStep = destPitch ? destPitch : size_t{BlockCount(next.x)} * BYTES;
        const size_t sourceStep = sourcePitch ? sourcePitch : size_t{sourceBlocks.x} * BYTES;
        for (uint32_t by = 0; by < BlockCount(next.y); ++by) {
            for (uint32_t bx = 0; bx < BlockCount(next.x); ++bx) {
                // Left uninitialised: DecodeSources fills just the part Reduce will read, for
                // example 8 x 4 of the 8 x 8 pixels when only x is halved. Both must therefore get
                // the same axes.
                Grid grid;
                DecodeSources(grid, {bx, by}, source, sourceStep, sourceBlocks, axes);
                uint32_t pixels[DXT_BLOCK_PIXELS];
                Reduce(pixels, grid, axes);
                TCodec::Encode(dest + by * destStep + size_t{bx} * BYTES, pixels);
            }
        }
    }

    // Decodes the source blocks under a destination block into the grid,
    // block (c, r) at pixel (4c, 4r). Past the source level's last block
    // (destination pixels outside the level) that block is read again.
    static void DecodeSources(Grid grid, ImgDims destBlock, const uint8_t* source, size_t sourceStep,
                              ImgDims sourceBlocks, ImgShrinkAxes axes) {
        // Source blocks per destination block on each side, so one, two or four blocks are
        // possible in principle; the axes in use give two or four.
        const uint32_t columns = axes.x ? 2 : 1;
        const uint32_t rows = axes.y ? 2 : 1;
        for (uint32_t r = 0; r < rows; ++r) {
            // For next 2 x 2 with both sides halved, the source is a single 4 x 4 block, yet rows
            // 0 and 1 are asked for. The limit turns row 1 into 0, which keeps the read inside the
            // level; the repeated pixels reach only destination pixels outside it.
            const size_t sourceRow = std::min(destBlock.y * rows + r, sourceBlocks.y - 1);
            for (uint32_t c = 0; c < columns; ++c) {
                const size_t sourceColumn = std::min(destBlock.x * columns + c, sourceBlocks.x - 1);
                uint32_t pixels[DXT_BLOCK_PIXELS];
                TCodec::Decode(pixels, source + sourceRow * sourceStep + sourceColumn * TCodec::BLOCK_BYTES);
                // Copied row by row because a grid row is twice as long as a block row. Block (1,
                // 1) starts at grid index 4 * 8 + 4 = 36.
                for (unsigned row = 0; row < DXT_BLOCK_CY; ++row) {
                    std::memcpy(&grid[(r * DXT_BLOCK_CY + row) * IMG_SHRINK_GRID_SIDE + c * DXT_BLOCK_CX],
                                &pixels[row * DXT_BLOCK_CX], DXT_BLOCK_CX * sizeof(uint32_t));
                }
            }
        }
    }

    // Fills all 16 pixels even when the level covers fewer, since the encoder takes a whole block.
    static void Reduce(uint32_t pixels[DXT_BLOCK_PIXELS], const Grid grid, ImgShrinkAxes axes) {
        ImgDims offsets[ImgShrinkPixel::MAX_SAMPLES];
        const unsigned n = ImgShrinkOffsets(axes, offsets);
        for (unsigned y = 0; y < DXT_BLOCK_CY; ++y) {
            for (unsigned x = 0; x < DXT_BLOCK_CX; ++x) {
                uint32_t samples[ImgShrinkPixel::MAX_SAMPLES];
                for (unsigned i = 0; i < n; ++i) {
                    // The largest coordinate is 2 * 3 + 1 = 7, the last column of the grid.
                    const unsigned gx = (axes.x ? 2 * x : x) + offsets[i].x;
                    const unsigned gy = (axes.y ? 2 * y : y) + offsets[i].y;
                    samples[i] = grid[gy * IMG_SHRINK_GRID_SIDE + gx];
                }
                pixels[y * DXT_BLOCK_CX + x] = TPolicy::Reduce(samples, n);
            }
        }
    }
};

// These aliases pair a walk with a pixel type or codec, leaving the registrations to name only the
// reducer and, where it varies, the colour encoding.
template <class TPixels>
using CShrinkLinear = CShrinkByWalk<TShrinkLinearWalk<TPixels>>;
template <class TPolicy, class TCodec>
using CShrinkBlock = CShrinkByWalk<TShrinkBlockWalk<TPolicy, TCodec>>;
template <class TPolicy>
using CShrinkDxt1 = CShrinkBlock<TPolicy, TShrinkBlockCodec<DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN, DXT_COLOR_PLAIN>>;
// Only the encoding side varies. Decoding is plain in either case, so stored premultiplied colours
// reach the reducer as they are.
template <class TPolicy, unsigned PREMULTIPLIED>
using CShrinkDxt23 = CShrinkBlock<TPolicy, TShrinkBlockCodec<DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN, PREMULTIPLIED>>;
template <class TPolicy, unsigned PREMULTIPLIED>
using CShrinkDxt45 = CShrinkBlock<TPolicy, TShrinkBlockCodec<DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN, PREMULTIPLIED>>;
// Without colour, these blocks are half size and the codec handles the interpolated alpha alone.
template <class TPolicy>
using CShrinkDxta = CShrinkBlock<TPolicy, TShrinkBlockCodec<DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE, DXT_COLOR_NONE>>;
template <class TPolicy>
using CShrink3Dc = CShrinkBlock<TPolicy, TShrink3DcCodec>;
using CShrinkR32F = CShrinkLinear<TShrinkFloat>;

using TShrinkArgb8888 = TShrinkPacked<ImgShrinkPixel::TAlphaWeighted<8, 8, 8, 8>, 4>;
using TShrinkLumAlpha88 = TShrinkPacked<ImgShrinkPixel::TAlphaWeighted<0, 0, 8, 8>, 2>;
using TShrinkGrey8 = TShrinkPacked<ImgShrinkPixel::TMean<0, 0, 8, 0>, 1>;

// ---------------------------------------------------------------------------
// Registrations, one per format.

CShrinkLinear<TShrinkArgb8888> s_shrinkArgb8888(GR_FORMAT_ARGB_8888);
// Shares the reducer of GR_FORMAT_ARGB_8888, so the top byte goes through the same calculation.
CShrinkLinear<TShrinkArgb8888> s_shrinkXrgb8888(GR_FORMAT_XRGB_8888);
CShrinkLinear<TShrinkPacked<ImgShrinkPixel::TAlphaWeighted<4, 4, 4, 4>, 2>> s_shrinkArgb4444(GR_FORMAT_ARGB_4444);
CShrinkLinear<TShrinkPacked<ImgShrinkPixel::TOneBitAlpha<5, 5, 5, 1>, 2>> s_shrinkArgb1555(GR_FORMAT_ARGB_1555);
// Pixels of 3 bytes are loaded into the low 24 bits, so this reducer has no alpha field.
CShrinkLinear<TShrinkPacked<ImgShrinkPixel::TMean<8, 8, 8, 0>, 3>> s_shrinkRgb888(GR_FORMAT_RGB_888);
CShrinkLinear<TShrinkPacked<ImgShrinkPixel::TMean<5, 6, 5, 0>, 2>> s_shrinkRgb565(GR_FORMAT_RGB_565);
CShrinkLinear<TShrinkPacked<ImgShrinkPixel::TMean<5, 5, 5, 0>, 2>> s_shrinkRgb555(GR_FORMAT_RGB_555);
CShrinkLinear<TShrinkLumAlpha88> s_shrinkAl88(GR_FORMAT_AL_88);
CShrinkLinear<TShrinkLumAlpha88> s_shrinkVu88(GR_FORMAT_VU_88);
CShrinkLinear<TShrinkPacked<ImgShrinkPixel::TAlphaWeighted<0, 0, 4, 4>, 1>> s_shrinkAl44(GR_FORMAT_AL_44);
// The three one-byte formats differ in what the byte means, not in how it is averaged, so they
// share one reducer.
CShrinkLinear<TShrinkGrey8> s_shrinkAl8(GR_FORMAT_AL_8);
CShrinkLinear<TShrinkGrey8> s_shrinkL8(GR_FORMAT_L_8);
CShrinkLinear<TShrinkGrey8> s_shrinkA8(GR_FORMAT_A_8);
CShrinkR32F s_shrinkR32f(GR_FORMAT_R_32F);
// The widths describe the decoded 32-bit pixels, not the block, so alpha is 8 bits here although
// the block can store only one.
CShrinkDxt1<ImgShrinkPixel::TOneBitAlpha<8, 8, 8, 8>> s_shrinkDxt1(GR_FORMAT_DXT1);
// Premultiplied colours already carry their alpha, so weighting them by it again would darken
// them. That is why DXT2 and DXT4 take TPremult while DXT3 and DXT5 use the alpha-weighted
// reducer.
CShrinkDxt23<ImgShrinkPixel::TPremult, DXT_COLOR_PREMULTIPLIED> s_shrinkDxt2(GR_FORMAT_DXT2);
CShrinkDxt23<ImgShrinkPixel::TAlphaWeighted<8, 8, 8, 8>, DXT_COLOR_PLAIN> s_shrinkDxt3(GR_FORMAT_DXT3);
CShrinkDxt45<ImgShrinkPixel::TPremult, DXT_COLOR_PREMULTIPLIED> s_shrinkDxt4(GR_FORMAT_DXT4);
CShrinkDxt45<ImgShrinkPixel::TAlphaWeighted<8, 8, 8, 8>, DXT_COLOR_PLAIN> s_shrinkDxt5(GR_FORMAT_DXT5);
CShrinkDxta<ImgShrinkPixel::TMean<8, 8, 8, 8>> s_shrinkDxta(GR_FORMAT_DXTA);
// DXTL and DXTN use the DXT5 block layout but a different reducer: each channel is averaged on its
// own, and alpha does not act as a weight for the others.
CShrinkDxt45<ImgShrinkPixel::TMean<8, 8, 8, 8>, DXT_COLOR_PLAIN> s_shrinkDxtl(GR_FORMAT_DXTL);
CShrinkDxt45<ImgShrinkPixel::TMean<8, 8, 8, 8>, DXT_COLOR_PLAIN> s_shrinkDxtn(GR_FORMAT_DXTN);
// Decoding places the two channels in red and green, where the plain mean treats them
// independently.
CShrink3Dc<ImgShrinkPixel::TMean<8, 8, 8, 8>> s_shrink3dc(GR_FORMAT_3DC);

}  // namespace
