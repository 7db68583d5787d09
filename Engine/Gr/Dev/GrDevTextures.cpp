// The device's own textures: the opaque white texture and the noise
// texture, made on first use and bound to pixel stage 3.

#include "Core/Common/Random.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

namespace {

enum : uint32_t {
    GR_DEV_TEXTURE_STAGE = 3,
    GR_DEV_WHITE_DIM = 4,
    GR_DEV_WHITE_LEVELS = 3,
    GR_DEV_NOISE_DIM = 256,
    GR_DEV_NOISE_SEED = 1234567,
};

// One opaque white DXT1 block: colour 0 white above colour 1, indices 0.
const uint8_t s_devWhiteBlock[8] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};

// At 4x4, 2x2 and 1x1 texels each of the three levels fits in a single 8-byte DXT1 block, so one
// block can stand for all of them.
CIGrTexture* GrDevCreateWhiteTexture() {
    // The cast only meets the parameter type. The flags below are 0, so unlike the noise texture's
    // bits the static block is not handed over.
    uint8_t* block = const_cast<uint8_t*>(s_devWhiteBlock);
    uint8_t* levels[GR_DEV_WHITE_LEVELS] = {block, block, block};
    return GrTextureCreate(levels, GR_FORMAT_DXT1, {GR_DEV_WHITE_DIM, GR_DEV_WHITE_DIM}, GR_DEV_WHITE_LEVELS, 0,
                           GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT);
}

// The seed is fixed, so each texture made here holds the same noise.
CIGrTexture* GrDevCreateNoiseTexture() {
    const ImgDims dims = {GR_DEV_NOISE_DIM, GR_DEV_NOISE_DIM};
    uint8_t** bits = ImgMemAlloc(GR_FORMAT_L_8, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT, false);
    if (!bits)
        return nullptr;
    CRandom random(GR_DEV_NOISE_SEED);
    const uint32_t pitch = ImgCalcPitch(GR_FORMAT_L_8, dims.x, 0);
    // Rows are addressed through the pitch, not the width: texel (5, 2) lies at 2 * pitch + 5. The
    // cast keeps the low 8 bits of each number.
    for (uint32_t y = 0; y < dims.y; ++y)
        for (uint32_t x = 0; x < dims.x; ++x)
            bits[0][size_t(y) * pitch + x] = uint8_t(random.GetUnsigned());
    // Ownership of bits passes with the flag, so nothing is freed here.
    return GrTextureCreate(bits, GR_FORMAT_L_8, dims, 1,
                           GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_TRANSFER_OWNERSHIP,
                           GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT);
}

}  // namespace

void GrDevSetWhiteTexture() {
    CIGrDevice& device = *GrDevActive();
    // A failed creation leaves the member null, and the next call tries again.
    if (!device.m_whiteTexture)
        device.m_whiteTexture = GrDevCreateWhiteTexture();
    GrDevSetTexture(device.m_whiteTexture, GR_DEV_TEXTURE_STAGE);
}

void GrDevSetNoiseTexture() {
    CIGrDevice& device = *GrDevActive();
    if (!device.m_noiseTexture)
        device.m_noiseTexture = GrDevCreateNoiseTexture();
    GrDevSetTexture(device.m_noiseTexture, GR_DEV_TEXTURE_STAGE);
}
