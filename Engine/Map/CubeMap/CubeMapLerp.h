#pragma once
// Mixing four cube images into one: first night toward day by the day
// weight, then target toward source by the transition weight. Nine kernels,
// one per combination of weight 0, 1 and strictly between, copy or mix only
// the images they need; a blend with a weight strictly between recomputes
// one face per call, so a whole cube is refreshed over six calls.
//
// Every image is taken as 32-bit pixels of four 8-bit channels; formats are
// not compared. Level i of a face holds (size >> i) squared pixels, rows
// without gaps.

#include "Engine/Gr/Img/ImgMem.h"

#include <cstdint>

struct CubeMapImage {
    ImgCube* bits;
    unsigned format;
    uint32_t size;
    unsigned levels;
};

// The face mask of a blend of all six faces.
inline constexpr uint32_t CUBE_MAP_ALL_FACES = 0x3F;

class ICubeMapLerpInterface {
public:
    // Faces [firstFace, endFace) of result from the four inputs.
    virtual void Lerp(const CubeMapImage& result, const CubeMapImage& sourceDay, const CubeMapImage& sourceNight,
                      const CubeMapImage& targetDay, const CubeMapImage& targetNight, float w, float d,
                      unsigned firstFace, unsigned endFace) const = 0;

protected:
    ~ICubeMapLerpInterface() = default;
};

// The kernel index of a pair of weights (both in [0, 1]):
// 8 (w > 0) + 4 (w < 1) + 2 (d < 1) + (d > 0).
constexpr unsigned CubeMapLerpKernelIndex(float w, float d) {
    return 8u * (w > 0.0f) + 4u * (w < 1.0f) + 2u * (d < 1.0f) + unsigned(d > 0.0f);
}

// The kernel of an index, null for the seven indexes that are none.
const ICubeMapLerpInterface* CubeMapLerpKernel(unsigned index);

// Blends into result; w weighs the source pair (1 source alone), d the day
// images (1 day alone); both are clamped to [0, 1]. Answers the mask of the
// faces rewritten (bit f: face f). Null bits blend nothing and answer 0.
uint32_t CubeMapLerp(const CubeMapImage* result, const CubeMapImage& sourceDay, const CubeMapImage& sourceNight,
                     const CubeMapImage& targetDay, const CubeMapImage& targetNight, float w, float d);

// The face that the last partial blend recomputed (0 at start); the tests
// set it.
unsigned CubeMapLerpGetFace();
void CubeMapLerpSetFace(unsigned face);
