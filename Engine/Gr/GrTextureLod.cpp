// Texture quality, the level-of-detail settings and the per-frame steps.

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <cmath>

namespace {

// Keeps the texture quality and the level-of-detail settings in one shared s_texLod and derives
// the streaming threshold from them. A quality change, made directly or through the installed
// device callback, reloads the textures, while the other setters only store values for the
// level-of-detail pass to read when it next runs. GrTex2dUpdate starts that pass.
enum : uint32_t {
    GR_TEX_LOD_MIN_DIM = 128,
    GR_TEX_QUALITY_MAX = 2,
};
constexpr float GR_TEX_LOD_THRESHOLD_BASE = 1080.0f;

struct GrTexLodSettings {
    uint32_t quality = 0;
    uint32_t minDim = GR_TEX_LOD_MIN_DIM;
    uint32_t minDimHalf = GR_TEX_LOD_MIN_DIM / 2;
    float thresholdBase = GR_TEX_LOD_THRESHOLD_BASE;
    bool enabled = false;
};

GrTexLodSettings s_texLod;

void GrTexQualityProc(uint32_t quality) {
    IGrTextureSetQuality(quality);
}

}  // namespace

void IGrTextureSetQuality(uint32_t quality) {
    ASSERTMSG(quality <= GR_TEX_QUALITY_MAX, "s_textureQuality <= 2");
    // Where execution goes on past the assertion, a request for 5 becomes 2; the shift in
    // GrTextureGetLodThreshold relies on this bound.
    if (quality > GR_TEX_QUALITY_MAX)
        quality = GR_TEX_QUALITY_MAX;
    if (quality == s_texLod.quality)
        return;
    GrPerfBegin("IGrTextureSetQuality");
    // Stored before the reload, so that code run by it reads the new quality.
    s_texLod.quality = quality;
    GrTextureReloadAll();
    GrPerfEnd();
}

uint32_t GrTextureGetQuality() {
    return s_texLod.quality;
}

void GrTextureSetMinDimension(uint32_t minTextureDim, float thresholdBase) {
    ASSERT(MathIsPow2(minTextureDim));
    s_texLod.minDim = minTextureDim;
    s_texLod.minDimHalf = minTextureDim / 2;
    // A zero or negative base keeps the current one, so the dimension can be changed alone.
    if (thresholdBase > 0.0f)
        s_texLod.thresholdBase = thresholdBase;
}

uint32_t GrTextureGetMinDimension() {
    return s_texLod.minDim;
}

float GrTextureGetLodThreshold() {
    // Each quality step doubles the base: 1080 gives 1080, 2160 and 4320 for qualities 0, 1 and 2.
    return s_texLod.thresholdBase * float(1u << s_texLod.quality);
}

void GrTextureSetLodEnabled(bool enabled) {
    s_texLod.enabled = enabled;
}

bool GrTextureIsLodEnabled() {
    return s_texLod.enabled;
}

void GrTex2dSetOption(uint32_t value) {
    GrTextureSetLodEnabled(value != 0);
}

uint32_t GrTex2dGetOption() {
    return GrTextureIsLodEnabled() ? 1u : 0u;
}

void GrTex2dUpdate() {
    GrTextureLodUpdate();
}

void GrTextureUpdateStatistics() {
    GrPerfAddCounter(GR_COUNTER_TEXTURE_LOADS_PENDING, GrTextureGetPendingCount());
    GrPerfAddCounter(GR_COUNTER_IMAGE_BYTES, uint32_t(ImgMemGetTotalBytes()));
}

void GrTextureInstallQuality() {
    GrDevSetTextureQualityProc(GrTexQualityProc);
}
