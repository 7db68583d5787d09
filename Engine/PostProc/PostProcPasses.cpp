// The image passes of the chain: each sets its constants and draws one
// mesh with its built-in material.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPacks.h"

#include <algorithm>

namespace {

// Cache rows of the passes.
enum : uint32_t {
    // A row only narrows the search in the material cache, and must be below POST_CACHE_ROWS.
    // Passes may share one, as the two copies and the two depth blurs do, since the pack is
    // compared as well.
    POST_ROW_COMBINE = 0,
    POST_ROW_BLUR_HORIZONTAL = 2,
    POST_ROW_BLUR_VERTICAL = 4,
    POST_ROW_CLEAR = 6,
    POST_ROW_SELECTION_MASK = 11,
    POST_ROW_LIGHT_SHAFT_MASK = 12,
    POST_ROW_COPY = 13,
    POST_ROW_DEPTH_BLUR = 16,
    POST_ROW_DOWN_SAMPLE = 18,
    POST_ROW_DOWN_SAMPLE_INTENSITY = 19,
    POST_ROW_LIGHT_SHAFTS = 32,
    POST_ROW_ZOOM_BLEND = 33,
};

// Constant tokens of the passes.
enum : uint32_t {
    // Shaders find their constants by these numbers, so each must equal the token stored in the
    // packs.
    POST_CONST_TEXEL = 0xB9198626,
    POST_CONST_BLUR = 0xBD6C7B78,
    POST_CONST_ZOOM_BLEND = 0xC75C2A59,
    POST_CONST_THRESHOLD = 0x8E2A9A84,
    POST_CONST_FOCUS = 0x97355970,
    POST_CONST_SUN = 0x35AA991D,
    POST_CONST_LIGHT_SHAFTS = 0x97718AC3,
    POST_CONST_BLOOM_TINT = 0x3716DB6B,
    POST_CONST_SATURATION = 0xC4C49528,
    POST_CONST_FILTER_KEY = 0x304F3D28,
    POST_CONST_FILTER_TARGET = 0x30B1731F,
    POST_CONST_WARP = 0x3731E64A,
};

// Class 1 outline and fill, class 0 outline and fill.
constexpr uint32_t kPostSelectionTokens[4] = {0x34BEB2D6, 0x3045367A, 0x3D918C07, 0x30A76C71};

// The lowest key colour channel, so the key's mean is never 0.
constexpr float kPostFilterKeyFloor = 0.004f;

void PostProcSetConstant(uint32_t token, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    GrDevSetShaderConstant(token, value);
}

// (1 / width, 1 / height, z, w) of the slot's surface.
void PostProcSetTexel(uint32_t token, uint32_t slot, float z, float w) {
    const ImgDims dims = PostProcGetDims(slot);
    // A side of 0 counts as 1 to avoid a division by zero. A surface of 1280 x 720 gives
    // 0.00078125 and about 0.00139.
    PostProcSetConstant(token, 1.0f / float(std::max(dims.x, 1u)), 1.0f / float(std::max(dims.y, 1u)), z, w);
}

// The texel constant with the surface's width and height in z and w.
void PostProcSetTexelAndSize(uint32_t slot) {
    const ImgDims dims = PostProcGetDims(slot);
    PostProcSetTexel(POST_CONST_TEXEL, slot, float(dims.x), float(dims.y));
}

// A quad pass over the source textures (slots) into the destination.
PostProcPass PostProcQuadPass(uint32_t destination, uint32_t row, unsigned pack, uint32_t source,
                              uint32_t second = POST_SURFACE_COUNT) {
    PostProcPass pass{};
    pass.destination = destination;
    pass.row = row;
    pass.pack = pack;
    pass.mesh = POST_MESH_QUAD;
    // Kept by each pass but the combine, which puts its option bits here when it has some.
    pass.keyLow = POST_COMBINE_NO_OPTIONS;
    // POST_SURFACE_COUNT means no texture and is skipped, so the textures stay packed from index
    // 0: the source first, then the second. The order must match the samplers of the pack's
    // shader.
    for (const uint32_t slot : {source, second})
        if (slot != POST_SURFACE_COUNT)
            pass.textures[pass.textureCount++] = PostProcGetRenderTarget(slot);
    return pass;
}

void PostProcDrawInZone(const char* zone, const PostProcPass& pass) {
    GrPerfBegin(zone);
    PostProcDrawPass(pass);
    GrPerfEnd();
}

bool PostProcIsDeviceSurface(uint32_t slot) {
    return slot == POST_SURFACE_BACK_BUFFER || slot == POST_SURFACE_SCENE;
}

// The device copy from the back buffer or the scene surface: equal sizes
// and no filtering, else nothing is copied.
void PostProcDeviceCopy(uint32_t source, uint32_t destination, bool bilinear) {
    CIGrTexture* from = PostProcGetRenderTarget(source);
    CIGrTexture* to = PostProcGetRenderTarget(destination);
    // Two slots may share one texture; then there is nothing to copy, and the size and filter
    // tests are not reached.
    if (from == to)
        return;
    const bool sameSize = PostProcGetDims(source) == PostProcGetDims(destination);
    ASSERTMSG(sameSize, "s_renderTargets.GetDims(source) == s_renderTargets.GetDims(dest)");
    ASSERTMSG(!bilinear, "!bilerp");
    if (!sameSize || bilinear)
        return;
    // Sends queued drawing ahead of the copy, so that the copy does not miss it.
    GrDevFlush();
    GrDevCopySurface(from, to);
}

void PostProcDepthBlurPass(const char* zone, unsigned pack, uint32_t source, uint32_t destination, uint32_t depth,
                           float depthScale, float focusNear, float focusRange) {
    // The depth scale travels in w of the texel constant. The blur amount is (depth x scale -
    // focusNear) / focusRange, held to 0 to 1: depth 0.5, scale 100, near 20 and range 60 give
    // 0.5. The range is a divisor, so it must not be 0.
    PostProcSetTexel(POST_CONST_TEXEL, source, 0.0f, depthScale);
    PostProcSetConstant(POST_CONST_FOCUS, focusNear, focusRange, 0.0f, 0.0f);
    PostProcDrawInZone(zone, PostProcQuadPass(destination, POST_ROW_DEPTH_BLUR, pack, source, depth));
}

// The shader averages a 4 x 4 block, subtracts the threshold and clamps to 0 to 1. The intensity
// pack first multiplies the mean by its luminance: a grey of 0.8 over a threshold of 0.5 leaves
// 0.3 in the plain pack and 0.64 - 0.5 = 0.14 in the other.
void PostProcDownSamplePass(const char* zone, uint32_t row, unsigned pack, uint32_t source, uint32_t destination,
                            const float threshold[4]) {
    PostProcSetTexelAndSize(source);
    GrDevSetShaderConstant(POST_CONST_THRESHOLD, threshold);
    PostProcDrawInZone(zone, PostProcQuadPass(destination, row, pack, source));
}

void PostProcBlurPass(const char* zone, uint32_t row, unsigned pack, uint32_t source, uint32_t destination,
                      float spread, float gain) {
    // The shader multiplies colour by w, so a gain of 0 keeps the brightness and 0.5 gives 1.5.
    // Alpha is not scaled. With the same gain in both directions the factors multiply, here to
    // 2.25.
    PostProcSetTexel(POST_CONST_BLUR, source, spread, gain + 1.0f);
    PostProcDrawInZone(zone, PostProcQuadPass(destination, row, pack, source));
}

// The combine's constants for its options: the texel and the tint always.
void PostProcSetCombineConstants(const PostProcCombineParams& p) {
    // The texel is the destination's, where the other passes take their source's.
    PostProcSetTexelAndSize(p.destination);
    GrDevSetShaderConstant(POST_CONST_BLOOM_TINT, p.bloomTint);
    // Constants of options that are off are not touched and keep whatever was set before; the
    // shader chosen by the option bits must not read them.
    if (p.options & POST_COMBINE_SATURATION) {
        const float s = p.saturationWeight;
        PostProcSetConstant(POST_CONST_SATURATION, s, s, s, s);
    }
    if (p.options & POST_COMBINE_COLOR_FILTER) {
        const float* key = p.sourceColor;
        // The shader divides the key by its mean. A black key becomes 0.004 in each channel, so it
        // acts as a grey key instead of dividing by zero. The falloff is the exponent applied to
        // the closeness of a pixel's colour to the key.
        PostProcSetConstant(POST_CONST_FILTER_KEY, std::max(key[0], kPostFilterKeyFloor),
                            std::max(key[1], kPostFilterKeyFloor), std::max(key[2], kPostFilterKeyFloor),
                            std::clamp(p.falloff, 0.0f, 1.0f));
        PostProcSetConstant(POST_CONST_FILTER_TARGET, p.targetColor[0], p.targetColor[1], p.targetColor[2],
                            p.tintWeight);
    }
    // The colours must come in the order of the tokens. An outline's fourth component is its blend
    // strength, while a fill multiplies the colour.
    if (p.options & POST_COMBINE_SELECTION)
        for (uint32_t i = 0; i < 4; ++i)
            GrDevSetShaderConstant(kPostSelectionTokens[i], p.selectionColors[i]);
    if (p.options & POST_COMBINE_WARP)
        PostProcSetConstant(POST_CONST_WARP, p.warpAmount, p.warpPhase, p.warpOffset[0], p.warpOffset[1]);
}

}  // namespace

void PostProcCopy(uint32_t source, uint32_t destination, bool bilinear) {
    GrPerfBegin("PostProcCopy");
    // These two sources are copied by the device, which needs equal sizes and no filter. Other
    // sources are drawn as a quad, so they can be scaled and filtered.
    if (PostProcIsDeviceSurface(source)) {
        PostProcDeviceCopy(source, destination, bilinear);
    } else {
        PostProcSetTexelAndSize(source);
        PostProcDrawPass(PostProcQuadPass(destination, POST_ROW_COPY,
                                          bilinear ? POST_PACK_COPY_BILINEAR : POST_PACK_COPY_POINT, source));
    }
    GrPerfEnd();
}

void PostProcBlendScaled(uint32_t source, uint32_t destination, float weight, float scale, bool alphaFromTexture) {
    PostProcSetTexelAndSize(source);
    // The shader samples at y x coordinate + x, which keeps the centre in place. Scale 1 gives 0
    // and 1, the picture unchanged; 1.1 gives 0.05 and 0.9, so the coordinates run from 0.05 to
    // 0.95 and the picture grows. At 2 the factor is 0 and each pixel reads the centre.
    PostProcSetConstant(POST_CONST_ZOOM_BLEND, (scale - 1.0f) / 2.0f, 2.0f - scale, 0.0f, weight);
    // With the texture alpha pack the blend weight is multiplied by the source's own alpha.
    const unsigned pack = alphaFromTexture ? POST_PACK_ZOOM_BLEND_TEXTURE_ALPHA : POST_PACK_ZOOM_BLEND;
    PostProcDrawInZone("PostProcBlendScaled", PostProcQuadPass(destination, POST_ROW_ZOOM_BLEND, pack, source));
}

void PostProcDepthBlur(uint32_t source, uint32_t destination, uint32_t depth, float depthScale, float focusNear,
                       float focusRange) {
    PostProcDepthBlurPass("PostProcDepthBlur", POST_PACK_DEPTH_BLUR, source, destination, depth, depthScale,
                          focusNear, focusRange);
}

// Blurs as PostProcDepthBlur does, but also where depth differs from the four diagonal neighbours.
// The larger of the two amounts counts, and edges alone reach at most 0.5.
void PostProcDepthEdgeBlur(uint32_t source, uint32_t destination, uint32_t depth, float depthScale, float focusNear,
                           float focusRange) {
    PostProcDepthBlurPass("PostProcDepthEdgeBlur", POST_PACK_DEPTH_EDGE_BLUR, source, destination, depth,
                          depthScale, focusNear, focusRange);
}

void PostProcDownSample(uint32_t source, uint32_t destination, const float threshold[4]) {
    PostProcDownSamplePass("PostProcDownSample", POST_ROW_DOWN_SAMPLE, POST_PACK_DOWN_SAMPLE, source, destination,
                           threshold);
}

void PostProcDownSampleIntensity(uint32_t source, uint32_t destination, const float threshold[4]) {
    PostProcDownSamplePass("PostProcDownSampleIntensity", POST_ROW_DOWN_SAMPLE_INTENSITY,
                           POST_PACK_DOWN_SAMPLE_INTENSITY, source, destination, threshold);
}

// The spread scales the tap offsets in source texels: the furthest tap lies 3 texels away at
// spread 1 and 6 at spread 2.
void PostProcBlurHorizontal(uint32_t source, uint32_t destination, float spread, float gain) {
    PostProcBlurPass("PostProcBlurHorizontal", POST_ROW_BLUR_HORIZONTAL, POST_PACK_BLUR_HORIZONTAL, source,
                     destination, spread, gain);
}

void PostProcBlurVertical(uint32_t source, uint32_t destination, float spread, float gain) {
    PostProcBlurPass("PostProcBlurVertical", POST_ROW_BLUR_VERTICAL, POST_PACK_BLUR_VERTICAL, source, destination,
                     spread, gain);
}

// The mask counts the pixel and its four direct neighbours that pass a test on alpha, 0.2 for
// each, so it takes steps of 0.2 from 0 to 1.
void PostProcLightShaftMask(uint32_t source, uint32_t destination) {
    PostProcSetTexelAndSize(source);
    PostProcDrawPass(PostProcQuadPass(destination, POST_ROW_LIGHT_SHAFT_MASK, POST_PACK_LIGHT_SHAFT_MASK, source));
}

// The mask must be drawn before this pass, which reads it as the second texture. The sun position
// is in texture coordinates.
void PostProcLightShafts(uint32_t source, uint32_t destination, uint32_t mask, const float sunPosition[2],
                         float density, float decay, float weight, float exposure) {
    PostProcSetTexelAndSize(source);
    PostProcSetConstant(POST_CONST_SUN, sunPosition[0], sunPosition[1], 0.0f, 0.0f);
    // The shader marches 32 steps towards the sun; at density 1 the last step reaches it. Each
    // step's light is multiplied by the decay once more than the one before, so at 0.95 the last
    // still counts about 0.2.
    PostProcSetConstant(POST_CONST_LIGHT_SHAFTS, density, decay, weight, exposure);
    PostProcDrawPass(PostProcQuadPass(destination, POST_ROW_LIGHT_SHAFTS, POST_PACK_LIGHT_SHAFTS, source, mask));
}

// Sorts the source's alpha into 1, 0 or 0.5. The combine takes 1 and 0 as the two selection
// classes and leaves 0.5 without a fill.
void PostProcSelectionMask(uint32_t source, uint32_t destination) {
    PostProcSetTexelAndSize(source);
    PostProcDrawPass(PostProcQuadPass(destination, POST_ROW_SELECTION_MASK, POST_PACK_SELECTION_MASK, source));
}

void PostProcCombine(const PostProcCombineParams& params) {
    PostProcSetCombineConstants(params);
    PostProcPass pass =
        PostProcQuadPass(params.destination, POST_ROW_COMBINE, POST_PACK_COMBINE, params.colorSlot, params.bloomSlot);
    // The warp moves vertices and fades to nothing at the picture's borders. The quad has only
    // corner vertices, which would not move at all, so the warp needs the grid's inner ones.
    if (params.options & POST_COMBINE_WARP)
        pass.mesh = POST_MESH_GRID;
    // With no options the key stays POST_COMBINE_NO_OPTIONS instead of becoming 0.
    if (params.options)
        pass.keyLow = params.options;
    PostProcDrawInZone("PostProcCombine", pass);
}

// The slot is the destination here; with POST_SURFACE_COUNT as its source the pass has no
// textures.
void PostProcClearSurface(uint32_t slot) {
    PostProcDrawPass(PostProcQuadPass(slot, POST_ROW_CLEAR, POST_PACK_CLEAR, POST_SURFACE_COUNT));
}
