#pragma once
// The post-process manager on the surfaceless GL backend: its whole
// surface set built for a screen of the caller's size (the test fixture's
// is 64 x 32: main surfaces 64 x 32, quarters 16 x 8), pictures put into
// slots and read back as colours in 0..1. The free functions need only a
// front end that draws on the GL device; the fixture provides one.

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Engine/PostProc/PostProcPacksTestUtil.h"
#include "Engine/PostProc/PostProcTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// A cache row no pass uses, for the pictures put into slots.
inline constexpr uint32_t kPostGlPutRow = 42;

// Starts the manager with every capability for a screen of the size and
// begins the pass targets; false when the set could not be had.
inline bool PostProcGlStart(uint32_t width, uint32_t height) {
    for (const auto& [metric, value] : {std::pair{GR_METRIC_DEVICE_CAPS, kPostTestCaps},
                                        {GR_METRIC_VIDEO_MEMORY, kPostTestMemory},
                                        {GR_METRIC_BACK_BUFFER_CX, width},
                                        {GR_METRIC_BACK_BUFFER_CY, height}})
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, metric, value, false);
    PostProcResetScreenEffects();
    PostProcDetectCaps();
    PostProcStartup(nullptr);
    return PostProcGetRenderTarget(POST_SURFACE_SCENE) && PostProcBeginTargets();
}

inline uint32_t PostProcGlByte(float v) {
    return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
}

inline float PostProcGlUnit(uint32_t byte) {
    return float(byte & 0xFF) / 255;
}

// The picture as a slot stores it: each channel rounded to a byte.
inline SPostTestPicture PostProcGlStored(SPostTestPicture picture) {
    for (PostTestVec& c : picture.texels)
        for (float& v : c)
            v = PostProcGlUnit(PostProcGlByte(v));
    return picture;
}

// Puts the picture (of the slot's size) into the slot: a texture of its
// colours drawn with the point copy. The pass cache holds the texture
// until the manager's shutdown.
inline void PostProcGlPut(uint32_t slot, const SPostTestPicture& picture) {
    std::vector<uint32_t> texels;
    for (const PostTestVec& c : picture.texels)
        texels.push_back(PostProcGlByte(c[3]) << 24 | PostProcGlByte(c[0]) << 16 | PostProcGlByte(c[1]) << 8 |
                         PostProcGlByte(c[2]));
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels.data())};
    const ImgDims dims = {uint32_t(picture.w), uint32_t(picture.h)};
    CIGrTexture* texture = GrTextureCreate(levels, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    const float texel[4] = {1.0f / float(dims.x), 1.0f / float(dims.y), float(dims.x), float(dims.y)};
    GrDevSetShaderConstant(0xB9198626, texel);
    PostProcDrawPass({slot, kPostGlPutRow, POST_PACK_COPY_POINT, 1, {texture}, POST_MESH_QUAD, 0x2CC22, 0});
    GrTextureRelease(texture);
}

// The picture of ARGB 8888 pixels.
inline SPostTestPicture PostProcGlPicture(ImgDims dims, const std::vector<uint32_t>& pixels) {
    SPostTestPicture picture{int(dims.x), int(dims.y), {}};
    for (const uint32_t c : pixels)
        picture.texels.push_back(
            {PostProcGlUnit(c >> 16), PostProcGlUnit(c >> 8), PostProcGlUnit(c), PostProcGlUnit(c >> 24)});
    return picture;
}

// A surface slot's pixels (not the back buffer's).
inline SPostTestPicture PostProcGlReadSlot(uint32_t slot) {
    const ImgDims dims = PostProcGetDims(slot);
    PostProcBindSurface(slot, POST_SURFACE_COUNT);
    std::vector<uint32_t> pixels(size_t(dims.x) * dims.y);
    EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {dims.x, dims.y}, pixels.data()));
    PostProcRestoreBackBuffer();
    return PostProcGlPicture(dims, pixels);
}

class CPostProcGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(PostProcGlStart(kWidth, kHeight));
    }
    void ReleaseResources() override {
        PostProcShutdown();
        ReleaseDeviceObjects();
    }

    static void Put(uint32_t slot, const SPostTestPicture& picture) { PostProcGlPut(slot, picture); }
    static SPostTestPicture Stored(const SPostTestPicture& picture) { return PostProcGlStored(picture); }
    // The slot's pixels; the back buffer's through the device itself.
    SPostTestPicture Read(uint32_t slot) {
        if (slot != POST_SURFACE_BACK_BUFFER)
            return PostProcGlReadSlot(slot);
        GrDevFlush();
        DxDevEndScene(&m_context);
        const std::vector<uint8_t> bytes = ReadBack(BackBuffer().get());
        std::vector<uint32_t> pixels(bytes.size() / 4);
        memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
        return PostProcGlPicture(PostProcGetDims(slot), pixels);
    }
};
