#pragma once
// Composites a coloured "DXT5" texture from a "DXT5" source and up to five
// coloured layers, each selected by a "DXTA" mask, working on the blocks:
// blocks one layer covers are recoloured through their endpoints, blocks no
// layer touches stay, and only mixed blocks are decoded and encoded again.

#include "Engine/Gr/Img/ImgFmt.h"

#include <atomic>
#include <cstdint>

struct JmGroup;
struct JmJob;

inline constexpr unsigned IMG_COMPOSITE_MAX_PASS_COUNT = 5;
inline constexpr unsigned IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT = GR_FORMAT_DXT5;
inline constexpr unsigned IMG_COMPOSITE_MASK_FORMAT = GR_FORMAT_DXTA;
inline constexpr uint32_t BLOCK_SIZE_BIT_MASK_X = DXT_BLOCK_CX - 1;
inline constexpr uint32_t BLOCK_SIZE_BIT_MASK_Y = DXT_BLOCK_CY - 1;

// Pass codes.
enum : uint32_t {
    IMG_COMPOSITE_PASS_TRANSFORM   = 0x80,  // the pass recolours with its record
    IMG_COMPOSITE_PASS_MULTIPLY    = 80,    // first pass only: multiply by the source
    IMG_COMPOSITE_PASS_MERGE_ALPHA = 130,   // also merges the source's alpha
    IMG_COMPOSITE_PASS_BASE        = 200,   // first pass only: the source under everything
};

// How a pass recolours.
struct ImgCompositePass {
    float brightness;
    float contrast;
    float hue;  // radians
    float saturation;
    float lightness;
};
static_assert(sizeof(ImgCompositePass) == 20);

// Corners in pixels, x1 and y1 excluded.
struct ImgCompositeRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

// An affine colour map: rows and the first three columns in the lane order
// blue, green, red; the last column is the offset.
struct ImgCompositeMatrix {
    float m[3][4];
};

// Everything one composite reads. Masks have the source's size; the mask of
// pass 0 may be null when pass 0 is IMG_COMPOSITE_PASS_BASE or
// IMG_COMPOSITE_PASS_MULTIPLY.
struct ImgCompositeParams {
    uint8_t* destBits;
    const uint8_t* sourceBits;
    ImgDims destDims;
    ImgDims sourceDims;
    ImgDims destPoint;
    ImgCompositeRect sourceRect;
    unsigned passCount;
    const uint8_t* maskBits[IMG_COMPOSITE_MAX_PASS_COUNT];
    ImgCompositePass passes[IMG_COMPOSITE_MAX_PASS_COUNT];
    uint32_t passCodes[IMG_COMPOSITE_MAX_PASS_COUNT];
};

// Writes the composite into the destination in place. False (asserted) when
// the sizes, the point, the rectangle, the pass count or a needed mask are
// invalid; nothing is written then.
bool ImgProcessComposite(const ImgCompositeParams& params);

// Brightness and contrast, then hue rotation and saturation around the grey
// axis, then lightness of the grey component.
void ImgCompositeColorTransform(ImgCompositeMatrix* matrix, const ImgCompositePass& pass);
// The colour half (8 bytes) with both endpoints sent through the matrix.
void ImgCompositeRecolorBlock(uint8_t dest[8], const uint8_t source[8], const ImgCompositeMatrix& matrix);
// Alpha of the source's alpha half laid over the destination's.
void ImgCompositeMergeAlpha(const uint8_t source[8], uint8_t dest[8]);

// Queues one composite as a job of the group (runs it at once without a
// group); *done (optional) is 0 until the job has finished, then 1. False
// (asserted, nothing queued) when a size or coordinate exceeds 16 bits.
bool ImgProcessCompositeQueueJob(JmGroup* group, JmJob* job, const ImgCompositeParams& params,
                                 std::atomic<uint32_t>* done);
void ImgProcessCompositeJobMain(JmJob* job);
