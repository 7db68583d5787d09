#pragma once
// The module of the morphological anti-aliasing kernels, as PTX text
// (ISA 1.4, target sm_11, 32-bit parameters) that the anti-aliasing pass
// hands to ComputeLoadModule. It declares "ComputeColorDifferences" and
// "VisualizeColorDifferences" (width, height, pitch, source, dest) and
// "MLAA" (width, height, fb0, fbi, stepx, stepy, resx, resy, fc, evenOdd);
// the frame never launches them, so their bodies only return.

#include <cstdint>

extern const char kComputeMlaaModuleText[];
// The stored size: the text and its terminating zero byte.
extern const uint32_t kComputeMlaaModuleBytes;
