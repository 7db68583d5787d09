#pragma once
// SIMD blenders of "ARGB 8888" onto "ARGB 8888" (or "XRGB 8888") and onto
// "RGB 565": a block of 8 (SSE2) or 16 (AVX2) pixels at a time with the
// channels in 16-bit lanes, the rest of each row through the plain
// blender. Every byte matches the plain blenders of ImgBltBlend.h.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

using FBltBlendRect = void (*)(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims);

// The blenders of one instruction set.
struct SBltBlendSimd {
    FBltBlendRect argbOntoArgb;
    FBltBlendRect argbOnto565;
};

extern const SBltBlendSimd g_bltBlendSse2;
// Only where CpuGetFeatures reports CPU_FEATURE_AVX2.
extern const SBltBlendSimd g_bltBlendAvx2;

// The AVX2 blenders where the processor has them, else the SSE2 ones.
const SBltBlendSimd& ImgBltBlendSimdForCpu();
