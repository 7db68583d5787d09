// The anti-aliasing pass on the surfaceless GL backend: a picture with
// edges, drawn into the manager's surface, filtered into a surface and into
// the back buffer, read back and compared, pixel by pixel, with the same
// filter computed on the processor.

#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProcPacksTestUtil.h"
#include "Engine/PostProc/PostProcTestUtil.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAaGlWidth = 40;
constexpr uint32_t kAaGlHeight = 24;
constexpr uint32_t kAaGlTexel = 0xB9198626;
// Render targets and non-power-of-two textures: the colour surfaces.
constexpr uint32_t kAaGlCaps = 0x100000 | 0x2000;

// A dark field with a bright slanted edge, a steep edge, a one-texel line,
// a faint step below the contrast threshold and a flat corner; alpha
// varies along x. The bytes are stored exactly by the 8-bit surfaces.
SPostTestPicture AaGlEdges() {
    SPostTestPicture p{int(kAaGlWidth), int(kAaGlHeight), {}};
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            int green = 3 * x > y + 30 ? 217 : 38;  // slanted
            if (x < 12 && 4 * x > 3 * y + 8)
                green = 179;  // steep
            if (y == 17 && x > 2 && x < 20)
                green = 243;  // the line
            if (x >= 32 && y < 6)
                green = 229 + 4 * (y % 3);  // faint
            const auto unit = [](int byte) { return float(byte) / 255; };
            p.texels.push_back({unit(green / 2), unit(green), unit(255 - green), unit(50 + 4 * x)});
        }
    }
    return p;
}

// The picture with every texel moved by a small amount of its own, up or
// down. Two-level edges put the edge search on exact ties (an end's luma
// difference equal to a quarter of the gradient), which the device's
// rounding may decide either way; moved a little up and a little down,
// the picture decides each tie once each way.
SPostTestPicture AaGlNudged(SPostTestPicture p, float sign) {
    for (size_t i = 0; i < p.texels.size(); ++i)
        for (float& channel : p.texels[i])
            channel += sign * 1e-4f * float(1 + (i * 7919) % 13) / 13;
    return p;
}

std::vector<uint32_t> AaGlArgb(const SPostTestPicture& p) {
    std::vector<uint32_t> texels;
    for (const PostTestVec& t : p.texels) {
        const auto byte = [](float v) { return uint32_t(std::lround(v * 255)); };
        texels.push_back(byte(t[3]) << 24 | byte(t[0]) << 16 | byte(t[1]) << 8 | byte(t[2]));
    }
    return texels;
}

// Whether the read-back texel is within 3 of 255 of the colour in the
// first channels (red, green, blue, alpha).
bool AaGlNear(uint32_t texel, const PostTestVec& want, int channels) {
    const PostTestVec seen = {float((texel >> 16) & 0xFF) / 255, float((texel >> 8) & 0xFF) / 255,
                              float(texel & 0xFF) / 255, float(texel >> 24) / 255};
    for (int i = 0; i < channels; ++i)
        if (std::fabs(seen[i] - want[i]) > 3.0f / 255)
            return false;
    return true;
}

class PostProcAntiAliasGlTest : public CPostProcTest {
protected:
    void SetUp() override {
        TEST_REQUIRE(D3d9GlTestEglAvailable(), "EGL gives no OpenGL 4.5 core context on Mesa's surfaceless platform");
        m_deviceBackend = D3D_BACKEND_GL_SURFACELESS;
        CPostProcTest::SetUp();
        if (!m_device)
            return;
        // A back buffer of the picture's size; colour surfaces only.
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, kAaGlWidth);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, kAaGlHeight);
        ASSERT_TRUE(GrDevApplySettings());
        SetDevice(kAaGlCaps, kPostTestMemory);
        PostProcDetectCaps();
        PostProcStartup(nullptr);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 1, 100);
    }

    // Draws the picture into the slot with the point copy; the cache keeps
    // the picture's texture.
    static void Place(const SPostTestPicture& p, uint32_t slot) {
        std::vector<uint32_t> texels = AaGlArgb(p);
        uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels.data())};
        CIGrTexture* picture = GrTextureCreate(levels, GR_FORMAT_ARGB_8888, {uint32_t(p.w), uint32_t(p.h)}, 1,
                                               GR_TEXTURE_DISABLE_MIP_MAPPING, GR_TEXTURE_MEM_CATEGORY,
                                               MEM_ARENA_DEFAULT);
        ASSERT_NE(picture, nullptr);
        const float texel[4] = {1.0f / float(p.w), 1.0f / float(p.h), 0, 0};
        GrDevSetShaderConstant(kAaGlTexel, texel);
        PostProcDrawPass({slot, 0, POST_PACK_COPY_POINT, 1, {picture}, POST_MESH_QUAD, POST_COMBINE_NO_OPTIONS, 0});
        GrTextureRelease(picture);
    }
    // The slot's pixels as ARGB 8888.
    static std::vector<uint32_t> Read(uint32_t slot) {
        PostProcBindSurface(slot, POST_SURFACE_COUNT);
        GrDevFlush();
        std::vector<uint32_t> texels(size_t(kAaGlWidth) * kAaGlHeight);
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {kAaGlWidth, kAaGlHeight}, texels.data()));
        PostProcRestoreBackBuffer();
        return texels;
    }
};

// Into a surface and into the back buffer (whose alpha is not kept), as
// the chain's end does.
TEST_F(PostProcAntiAliasGlTest, ThePassFiltersEdgesAsTheProcessorDoes) {
    const SPostTestPicture p = AaGlEdges();
    const SPostTestPicture nudged[] = {p, AaGlNudged(p, 1), AaGlNudged(p, -1)};
    for (uint32_t destination : {POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER}) {
        SCOPED_TRACE(testing::Message() << "into " << destination);
        PostProcAdvance(1.0f / 60);
        PostProcBeginFrame(true, 0);
        Place(p, POST_SURFACE_LIGHT);
        ASSERT_EQ(Read(POST_SURFACE_LIGHT), AaGlArgb(p));
        PostProcAntiAlias(POST_SURFACE_LIGHT, destination);
        const std::vector<uint32_t> got = Read(destination);
        const int channels = destination == POST_SURFACE_BACK_BUFFER ? 3 : 4;
        unsigned changed = 0;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                const float u = (float(x) + 0.5f) / float(p.w), v = (float(y) + 0.5f) / float(p.h);
                const uint32_t texel = got[size_t(y) * p.w + x];
                const PostTestVec want = PostFxaa(p, u, v);
                const bool near = std::any_of(std::begin(nudged), std::end(nudged), [&](const SPostTestPicture& q) {
                    return AaGlNear(texel, PostFxaa(q, u, v), channels);
                });
                EXPECT_TRUE(near) << "pixel " << x << ", " << y << ": " << std::hex << texel << std::dec << " want "
                                  << want[0] << " " << want[1] << " " << want[2] << " " << want[3];
                if (std::fabs(want[1] - p.At(x, y)[1]) > 4.0f / 255)
                    ++changed;
            }
        }
        EXPECT_GT(changed, 40u);  // the picture has edges the filter moves
    }
}

}  // namespace
