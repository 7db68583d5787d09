#pragma once
// DXT block codec: one 4x4 block of ARGB 8888 pixels (row-major, pixel 0 in
// the lowest bits of every index field) to and from the blocks of the
// compressed formats, the alpha blocks, and the jobs that build the mip
// levels of block images. Stateless; safe on any thread.

#include <array>
#include <atomic>
#include <cstdint>

struct JmGroup;
struct JmJob;

inline constexpr unsigned DXT_BLOCK_PIXELS = 16;
inline constexpr unsigned DXT_HALF_BLOCK_BYTES = 8;

// Alpha encoding of a block format.
enum : unsigned {
    DXT_ALPHA_ONE_BIT      = 1,  // colour block only; index 3 of three-colour mode is transparent
    DXT_ALPHA_EXPLICIT     = 2,  // 4-bit alpha per pixel, then the colour block
    DXT_ALPHA_INTERPOLATED = 3,  // interpolated alpha block, then the colour block
};

// How colour is stored beside the alpha.
enum : unsigned {
    DXT_COLOR_PLAIN          = 0,
    DXT_COLOR_PREMULTIPLIED  = 1,  // colour multiplied by alpha
    DXT_COLOR_SCALE_IN_ALPHA = 2,  // alpha holds the brightness, colour is divided by it
    DXT_COLOR_NONE           = 3,  // alpha block only
};

// An 8-byte colour block: two RGB 565 endpoints, 2-bit indices. color0 >
// color1 (unsigned) selects four-colour mode, else three-colour mode.
struct DxtColorBlock {
    uint16_t color0;
    uint16_t color1;
    uint32_t indices;
};
static_assert(sizeof(DxtColorBlock) == DXT_HALF_BLOCK_BYTES);

// A colour in the encoder's working space: Y, Cb, Cr in 16.16 fixed point.
enum : unsigned { DXT_Y, DXT_CB, DXT_CR, DXT_YCBCR_CHANNELS };
struct DxtYCbCr {
    uint32_t c[DXT_YCBCR_CHANNELS];
};

// Outcome of matching pixels to a palette.
struct DxtPaletteMatch {
    uint32_t indices;   // 2 bits per pixel; pixels outside the set get 3
    uint32_t error;     // sum of the smallest colour distances
    int32_t errorSum[3];  // pixel minus palette colour: blue, green, red
};

// --- Whole blocks ---------------------------------------------------------

// Encodes the 16 pixels (changed in place) into 2 words ("DXT1", "DXTA") or
// 4 words; *wordCount tells which.
void ImgDxtEncodeBlock(uint32_t words[4], unsigned* wordCount, uint32_t pixels[DXT_BLOCK_PIXELS],
                       unsigned alphaEnc, unsigned colorMode);
// Decodes a block of 8 ("DXT1", "DXTA") or 16 bytes into 16 ARGB pixels.
void ImgDxtDecodeBlock(uint32_t pixels[DXT_BLOCK_PIXELS], const void* block, unsigned alphaEnc,
                       unsigned colorMode);

// The colour block that best renders one solid colour (alpha ignored).
void ImgDxtEncodeSolidColorBlock(DxtColorBlock* block, uint32_t color, bool allowThreeColor);
// A four-colour block for 16 opaque pixels along their principal axis.
void ImgDxtEncodeBlockFast(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS]);
// An interpolated alpha block with both endpoints alpha and all indices 0.
void ImgDxtMakeSolidAlphaBlock(uint8_t block[DXT_HALF_BLOCK_BYTES], unsigned alpha);
// The interpolated alpha block of the pixels' alpha bytes.
void ImgEncodeDxt5AlphaBlock(uint8_t block[DXT_HALF_BLOCK_BYTES], const uint32_t pixels[DXT_BLOCK_PIXELS]);

// --- Building blocks --------------------------------------------------------

void ImgDxtRgbToYCbCr(DxtYCbCr* ycc, uint32_t rgb);
// RGB with alpha 0.
uint32_t ImgDxtYCbCrToRgb(const DxtYCbCr& ycc);

// The four RGB entries (alpha 0) of a colour block's endpoints; entry 3
// equals entry 2 in three-colour mode.
void ImgDxtBuildPalette(uint32_t palette[4], const uint16_t endpoints[2], bool transparent);
// Matches the pixels whose bit is set in inSet to the first entryCount
// palette entries by colour distance (lower index on ties).
void ImgDxtMatchPalette(DxtPaletteMatch* match, const uint32_t pixels[DXT_BLOCK_PIXELS],
                        const DxtYCbCr pixelsYcc[DXT_BLOCK_PIXELS], uint32_t inSet, const uint32_t palette[4],
                        unsigned entryCount);

// The instruction paths of the colour encoder's palette matching. The plain
// path is the reference; the vector paths give its bytes exactly. At start
// the encoder takes the best the processor has (AVX2, else SSE2).
enum : unsigned { DXT_PATH_PLAIN, DXT_PATH_SSE2, DXT_PATH_AVX2, DXT_PATHS, DXT_PATH_BEST = DXT_PATHS };
// Sets the path of every later encode on every thread; false, and no
// change, for a path the processor lacks.
bool ImgDxtSelectPath(unsigned path);

// Least-squares line of channel y over channel x for the points whose bit
// is set in inSet (count of them); a flat line when the fit is unstable.
void ImgDxtFitLine(double* slope, double* intercept, const DxtYCbCr points[DXT_BLOCK_PIXELS], uint32_t inSet,
                   unsigned count, unsigned xChannel, unsigned yChannel);
// First endpoints from the extents of the set (minimum and maximum per
// channel); ordered for three-colour mode when transparent.
void ImgDxtFitEndpoints(uint16_t endpoints[2], const DxtYCbCr points[DXT_BLOCK_PIXELS], uint32_t inSet,
                        unsigned count, const DxtYCbCr& minimum, const DxtYCbCr& maximum, bool transparent);
// Move 0..5 of the search: steps one channel of one endpoint of best
// against the sign of its error sum.
void ImgDxtNudgeEndpoint(uint16_t endpoints[2], const uint16_t best[2], unsigned move,
                         const int32_t errorSum[3], bool transparent);
// The high-quality colour block; pixels with alpha below alphaThreshold
// are transparent.
void ImgDxtEncodeColor(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS], unsigned alphaThreshold);

// The two pixels at the ends of the principal axis, narrowed to RGB 565.
void ImgDxtPrincipalEndpoints(uint16_t endpoints[2], const uint32_t pixels[DXT_BLOCK_PIXELS]);
// Four-colour indices of the pixels by projection on the palette's axis.
uint32_t ImgDxtMatchByProjection(const uint32_t palette[4], const uint32_t pixels[DXT_BLOCK_PIXELS]);

void ImgDxtPackExplicitAlpha(uint8_t block[DXT_HALF_BLOCK_BYTES], const uint32_t pixels[DXT_BLOCK_PIXELS]);
// Write the alpha bytes of the pixels; colour bytes stay.
void ImgDxtUnpackExplicitAlpha(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t block[DXT_HALF_BLOCK_BYTES]);
void ImgDxtUnpackInterpolatedAlpha(uint32_t pixels[DXT_BLOCK_PIXELS],
                                   const uint8_t block[DXT_HALF_BLOCK_BYTES]);
// The eight values of an interpolated alpha block.
void ImgDxt5AlphaPalette(uint8_t palette[8], const uint8_t block[DXT_HALF_BLOCK_BYTES]);

// --- Mip levels of block images -------------------------------------------

// One pixel from four: colour weighted by alpha when the alphas differ.
uint32_t ImgDxtAverage2x2(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3);

// Jobs needed to build levels firstLevel .. levelCount - 1 of an image of
// width x height at level 0; each level's count goes to perLevel[level]
// when given (an array of levelCount entries).
unsigned ImgDxtMipJobCount(unsigned firstLevel, unsigned levelCount, uint32_t width, uint32_t height,
                           unsigned* perLevel);
// Queues the jobs that build level destLevel (destWidth x destHeight pixels)
// of bits from level destLevel - 1, taking jobs from jobs[0 .. jobCount - 1]
// (records from JobManagerJobCreate). Each finished job adds 1 to
// *completed. Answers the jobs used; 0 (asserted) for a format other than
// "DXT1", "DXT5", "DXTL", "DXTN", for level 0 or too few jobs. Without a group
// the jobs run at once on this thread.
unsigned ImgDxtMipPush(uint8_t* const* bits, unsigned format, uint32_t destWidth, uint32_t destHeight,
                       unsigned destLevel, JmGroup* group, JmJob* const* jobs, unsigned jobCount,
                       std::atomic<uint32_t>* completed);

// --- Shared 4-bit alpha tables ----------------------------------------------

// Row a: value x a / 15, rounded so that rows a and 15 - a add up to value.
using ImgAlphaBlendTable = std::array<std::array<uint32_t, 256>, 16>;
extern const ImgAlphaBlendTable g_alphaBlendTable;
// The 4-bit alpha repeated in the top byte.
extern const std::array<uint32_t, 16> g_alphaExpandTable;
