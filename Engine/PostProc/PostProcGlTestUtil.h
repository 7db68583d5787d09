#pragma once
// The post-process manager on the surfaceless GL backend: its whole
// surface set built for the 64 x 32 test screen (the main surfaces 64 x 32, the
// quarters 16 x 8), pictures put into slots and read back as colours in
// 0..1.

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

class CPostProcGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [metric, value] : {std::pair{GR_METRIC_DEVICE_CAPS, kPostTestCaps},
                                            {GR_METRIC_VIDEO_MEMORY, kPostTestMemory},
                                            {GR_METRIC_BACK_BUFFER_CX, kWidth},
                                            {GR_METRIC_BACK_BUFFER_CY, kHeight}})
            GrDevSetModeMetricRaw(GR_MODE_WINDOWED, metric, value, false);
        PostProcResetScreenEffects();
        PostProcDetectCaps();
        PostProcStartup(nullptr);
        ASSERT_NE(PostProcGetRenderTarget(POST_SURFACE_SCENE), nullptr);
        ASSERT_TRUE(PostProcBeginTargets());
    }
    void ReleaseResources() override {
        PostProcShutdown();
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
        ReleaseDeviceObjects();
    }

    // Puts the picture (of the slot's size) into the slot: a texture of its
    // colours (rounded to bytes) drawn with the point copy.
    void Put(uint32_t slot, const SPostTestPicture& picture) {
        std::vector<uint32_t> texels;
        for (const PostTestVec& c : picture.texels)
            texels.push_back(Byte(c[3]) << 24 | Byte(c[0]) << 16 | Byte(c[1]) << 8 | Byte(c[2]));
        uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels.data())};
        const ImgDims dims = {uint32_t(picture.w), uint32_t(picture.h)};
        CIGrTexture* texture = GrTextureCreate(levels, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                               GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        m_textures.push_back(texture);
        const float texel[4] = {1.0f / float(dims.x), 1.0f / float(dims.y), float(dims.x), float(dims.y)};
        GrDevSetShaderConstant(0xB9198626, texel);
        PostProcDrawPass({slot, kPutRow, POST_PACK_COPY_POINT, 1, {texture}, POST_MESH_QUAD, 0x2CC22, 0});
    }
    // The slot's pixels; the back buffer's through the device itself.
    SPostTestPicture Read(uint32_t slot) {
        const ImgDims dims = PostProcGetDims(slot);
        std::vector<uint32_t> bits(size_t(dims.x) * dims.y);
        if (slot == POST_SURFACE_BACK_BUFFER) {
            GrDevFlush();
            DxDevEndScene(&m_context);
            const std::vector<uint8_t> bytes = ReadBack(BackBuffer().get());
            EXPECT_EQ(bytes.size(), bits.size() * 4);
            memcpy(bits.data(), bytes.data(), std::min(bytes.size(), bits.size() * 4));
        } else {
            PostProcBindSurface(slot, POST_SURFACE_COUNT);
            EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {dims.x, dims.y}, bits.data()));
            PostProcRestoreBackBuffer();
        }
        SPostTestPicture picture{int(dims.x), int(dims.y), {}};
        for (const uint32_t c : bits)
            picture.texels.push_back({Unit(c >> 16), Unit(c >> 8), Unit(c), Unit(c >> 24)});
        return picture;
    }
    // The picture as the slot holds it: each channel rounded to a byte.
    static SPostTestPicture Stored(SPostTestPicture picture) {
        for (PostTestVec& c : picture.texels)
            for (float& v : c)
                v = Unit(Byte(v));
        return picture;
    }

    static uint32_t Byte(float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); }
    static float Unit(uint32_t byte) { return float(byte & 0xFF) / 255; }

    // A cache row no pass uses, for the pictures the tests put.
    static constexpr uint32_t kPutRow = 42;

    std::vector<CIGrTexture*> m_textures;
};
