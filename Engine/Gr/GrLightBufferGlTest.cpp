// The light buffer on the surfaceless GL backend: lights of the scene core
// drawn over depth and normal-and-specular textures made here, read back
// and compared, pixel by pixel, with the lighting computed here from the
// same texels. The camera looks along +z from (0, 0, -3) into a 64 x 32
// target; every texel holds one depth (a plane near z = 0) and one normal.

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kLightGlParamA = 0.25f;  // the buffer's default parameters
constexpr float kLightGlParamB = 4.0f;

// One texel for the whole surface: depth in red; the normal in red, green
// and blue (x 2 - 1), specular in alpha.
struct LightGlSurface {
    uint8_t depth;
    uint32_t normalSpec;
};

Vec3 LightGlSub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 LightGlNormalize(const Vec3& v) {
    const float length = std::sqrt(MathDot(v, v));
    return length > 0 ? v * (1 / length) : v;
}

float LightGlSaturate(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// 4 x 4 texels of ARGB 8888 (colour textures are compressed).
CIGrTexture* LightGlTexture(uint32_t argb, ImgDims dims = {4, 4}) {
    std::vector<uint32_t> texels(size_t(dims.x) * dims.y, argb);
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels.data())};
    return GrTextureCreate(levels, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

// What a pixel of the picture sees: its world position, normal and
// specular value, the eye.
struct LightGlPixel {
    Vec3 world;
    Vec3 normal;
    float specular;
    Vec3 eye;
};

// (N.H)^B, H halfway between the eye and light directions.
float LightGlHighlight(const LightGlPixel& p, const Vec3& toLight) {
    const Vec3 h = LightGlNormalize(LightGlNormalize(LightGlSub(p.eye, p.world)) + toLight);
    return std::pow(LightGlSaturate(MathDot(p.normal, h)), kLightGlParamB);
}

using LightGlShade = std::function<Vec3(const LightGlPixel&)>;

class GrLightBufferGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_buffer = GrLightBufferCreate();
    }
    void ReleaseResources() override {
        m_buffer->Release();
        for (IRefCount* light : m_lights) {
            light->Release();
        }
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    template <class T>
    T* Keep(T* light) {
        m_lights.push_back(light);
        light->SetScene(m_scene);
        return light;
    }
    CIGrTexture* Texture(uint32_t argb, ImgDims dims = {4, 4}) {
        m_textures.push_back(LightGlTexture(argb, dims));
        return m_textures.back();
    }

    // The buffer over the surfaces into the back buffer cleared to the
    // colour; the lights' fades run in full first.
    std::string Render(const LightGlSurface& surface, uint32_t clear) {
        if (!m_depth || surface.depth != m_surface.depth || surface.normalSpec != m_surface.normalSpec) {
            m_depth = Texture(uint32_t(surface.depth) << 16 | 0xFF000000, {kWidth, kHeight});
            m_normalSpec = Texture(surface.normalSpec, {kWidth, kHeight});
        }
        m_surface = surface;
        m_buffer->SetDepth(m_depth);
        m_buffer->SetNormalSpec(m_normalSpec);
        for (int frame = 0; frame < 16; ++frame) {
            NextFrame();
            GrLightCollect(DxDdiGet(), m_camera, 0);
        }
        GrLightReset();
        NextFrame();
        if (!m_target) {
            m_target = GrTextureCreateRenderTargetRgb({kWidth, kHeight}, false);
            m_textures.push_back(m_target);
        }
        CIGrTexture* target = m_target;
        GrDevSetRenderTarget(target, true);
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
        m_buffer->SetTarget(target);
        m_buffer->Render(m_camera);
        std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {kWidth, kHeight}, texels.data()));
        GrDevSetRenderTarget(nullptr, true);
        GrDevFlush();
        std::string rgb;
        for (const uint32_t texel : texels)
            rgb += {char(texel >> 16), char(texel >> 8), char(texel)};
        return rgb;
    }
    void NextFrame() {
        GrComputeAdvanceStamp();
        GrSceneCompute(m_scene, 0, GrCameraGetFrustum(m_camera), 0);
    }

    // Pixel (x, y) as the shaders see it: the clip position under
    // Direct3D 9's pixel centres, unprojected with the surface's depth.
    LightGlPixel Pixel(uint32_t x, uint32_t y) const {
        Matrix inverse;
        GrFrustumGetViewProjection(GrCameraGetFrustum(m_camera), &inverse);
        MathMatrixInvert(&inverse);
        const float clip[4] = {2.0f * float(x) / kWidth - 1, 1 - 2.0f * float(y) / kHeight, m_surface.depth / 255.0f,
                               1};
        float world[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                world[j] += clip[i] * inverse.m[i][j];
        const uint32_t ns = m_surface.normalSpec;
        const Vec3 raw = {float((ns >> 16) & 0xFF) / 255 * 2 - 1, float((ns >> 8) & 0xFF) / 255 * 2 - 1,
                          float(ns & 0xFF) / 255 * 2 - 1};
        return {{world[0] / world[3], world[1] / world[3], world[2] / world[3]}, LightGlNormalize(raw),
                float(ns >> 24) / 255, m_eye};
    }

    // Every pixel within the tolerance of base + sign x shade (0 to 1 a
    // channel, clamped); answers how many pixels were lit.
    uint32_t ExpectPicture(const std::string& rgb, const Vec3& base, float sign, const LightGlShade& shade) {
        uint32_t lit = 0;
        uint32_t faults = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const Vec3 light = shade(Pixel(x, y));
                const float want[3] = {base.x + sign * light.x, base.y + sign * light.y, base.z + sign * light.z};
                const size_t at = (size_t(y) * kWidth + x) * 3;
                bool litHere = false;
                for (int k = 0; k < 3; ++k) {
                    const float expected = LightGlSaturate(want[k]) * 255;
                    const float got = uint8_t(rgb[at + k]);
                    litHere = litHere || std::fabs(got - (&base.x)[k] * 255) > 4;
                    if (std::fabs(got - expected) > 4 && faults++ < 8)
                        ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << k << ": " << got << " not "
                                      << expected;
                }
                lit += litHere;
            }
        }
        EXPECT_EQ(faults, 0u);
        return lit;
    }

    Vec3 m_eye = {0, 0, -3};  // the camera's
    IGrLightBuffer* m_buffer = nullptr;
    std::vector<IRefCount*> m_lights;
    std::vector<CIGrTexture*> m_textures;
    LightGlSurface m_surface = {};
    CIGrTexture* m_depth = nullptr;
    CIGrTexture* m_normalSpec = nullptr;
    CIGrTexture* m_target = nullptr;
};

// A surface facing the eye a little left and up, near the plane z = 0,
// with specular 0.5.
constexpr LightGlSurface kLightGlFacing = {190, 0x80A0A000};

// The point light's lit pair: colour x N.L plus the highlight x specular x
// A x luminance (no SH light: point scale 1), times the linear fade.
Vec3 LightGlPoint(const LightGlPixel& p, const Vec3& position, const Vec3& colour, float nearDist, float farDist) {
    const Vec3 toLight = LightGlSub(position, p.world);
    const float distance = std::sqrt(MathDot(toLight, toLight));
    const Vec3 l = toLight * (1 / distance);
    const float span = farDist - nearDist;
    const float fade = LightGlSaturate((farDist - distance) * (span != 0 ? 1 / span : 1));
    const float luminance = 0.2125f * colour.x + 0.7154f * colour.y + 0.0721f * colour.z;
    const float highlight = LightGlHighlight(p, l) * p.specular * kLightGlParamA * luminance;
    const float facing = LightGlSaturate(MathDot(p.normal, l));
    return (colour * facing + Vec3{highlight, highlight, highlight}) * fade;
}

// Seen from outside, the light's sphere is drawn; the eye within the
// enlarged range draws the screen quad.
TEST_F(GrLightBufferGlTest, PointLightsFromOutsideAndInside) {
    const struct {
        Vec3 position;
        float farDist;
    } cases[] = {{{0.3f, 0.1f, -0.6f}, 1.2f}, {{-0.2f, 0, -1.5f}, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.farDist);
        IGrLightPoint* point = Keep(GrLightPointCreate());
        point->SetPosition(c.position);
        point->SetRange(0.2f, c.farDist);
        point->SetColor({1, 0.6f, 0.3f}, 1);
        const std::string rgb = Render(kLightGlFacing, 0xFF000000);
        const uint32_t lit = ExpectPicture(rgb, {0, 0, 0}, 1, [&](const LightGlPixel& p) {
            return LightGlPoint(p, c.position, {1, 0.6f, 0.3f}, 0.2f, c.farDist);
        });
        EXPECT_GT(lit, 100u);
        point->SetScene(nullptr);
    }
}

// A light without a positive component subtracts its absolute colour x
// (N.L + specular x A) x fade from the target.
TEST_F(GrLightBufferGlTest, NegativePointLightsSubtract) {
    for (const float farDist : {1.2f, 2.5f}) {  // outside, then the eye inside
        SCOPED_TRACE(farDist);
        IGrLightPoint* point = Keep(GrLightPointCreate());
        const Vec3 position = {0.2f, -0.1f, -0.5f};
        point->SetPosition(position);
        point->SetRange(0, farDist);
        point->SetColor({-0.5f, -0.25f, 0}, 1);
        const std::string rgb = Render(kLightGlFacing, 0xFF808080);
        const uint32_t lit = ExpectPicture(rgb, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f}, -1, [&](const LightGlPixel& p) {
            const Vec3 toLight = LightGlSub(position, p.world);
            const float distance = std::sqrt(MathDot(toLight, toLight));
            const float fade = LightGlSaturate((farDist - distance) / farDist);
            const float facing = LightGlSaturate(MathDot(p.normal, toLight * (1 / distance)));
            return Vec3{0.5f, 0.25f, 0} * ((facing + p.specular * kLightGlParamA) * fade);
        });
        EXPECT_GT(lit, 100u);
        point->SetScene(nullptr);
    }
}

// The SH light's rows and dominant light as the test sets them.
struct LightGlSh {
    Vec3 dominant;
    Vec4 rows[3];
};

LightGlSh LightGlAddSh(IGrLightSh* sh) {
    const Vec3 dominant = LightGlNormalize({0.3f, 0.4f, -1});
    sh->AddDirectional(dominant, {0.6f, 0.4f, 0.2f}, 1);
    sh->AddDirectional({0, 1, 0}, {0.2f, 0.3f, 0.5f}, 0.5f);
    const Vec4 band = {0, 0.5f * 0.488603f, 0, 0.5f * 0.282095f};
    LightGlSh out = {dominant, {}};
    const float colour[3] = {0.2f, 0.3f, 0.5f};
    for (int k = 0; k < 3; ++k)
        out.rows[k] = {band.x * colour[k], band.y * colour[k], band.z * colour[k], band.w * colour[k]};
    return out;
}

// rows . (N, 1) + the dominant colour x N.direction x lit.
Vec3 LightGlShLight(const LightGlSh& sh, const LightGlPixel& p, float lit) {
    const Vec3& n = p.normal;
    const float facing = LightGlSaturate(MathDot(n, sh.dominant)) * lit;
    const float colour[3] = {0.6f, 0.4f, 0.2f};
    Vec3 out;
    for (int k = 0; k < 3; ++k)
        (&out.x)[k] = sh.rows[k].x * n.x + sh.rows[k].y * n.y + sh.rows[k].z * n.z + sh.rows[k].w + colour[k] * facing;
    return out;
}

// The SH ambient overwrites the target with rows . (N, 1) plus the dominant
// colour x N.direction.
TEST_F(GrLightBufferGlTest, TheShLightOverwritesTheTarget) {
    const LightGlSh sh = LightGlAddSh(Keep(GrLightShCreate()));
    const std::string rgb = Render(kLightGlFacing, 0xFF20FF20);
    const uint32_t lit =
        ExpectPicture(rgb, {0, 0, 0}, 1, [&](const LightGlPixel& p) { return LightGlShLight(sh, p, 1); });
    EXPECT_EQ(lit, kWidth * kHeight);
}

// A volume light: the box grown by the pad (extent 2 / (q2 - 2) rounded: 1)
// lit by rgbm.rgb x alpha x q0 x sh x offset x sparse x scale; the second
// shader (owner flag 4) also brightens by 1 + specular x A.
TEST_F(GrLightBufferGlTest, AVolumeLightLightsItsGrownBox) {
    CIGrTexture* rgbm = Texture(0x80FF8040);
    CIGrTexture* tint = Texture(0xFF80FFFF);
    CIGrTexture* offset = Texture(0xFFFFFF80);
    CIGrTexture* sparse = Texture(0xFFFFFFFF);
    for (const uint32_t flags : {0u, 4u}) {
        SCOPED_TRACE(flags);
        IGrLightVolume* volume = Keep(GrLightVolumeCreate());
        volume->SetVolume({{-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}, {2, 0, 6, 0}, 3, rgbm, tint, 5, offset, {7, 9}, sparse});
        volume->SetScale(0.5f);
        volume->SetFlags(flags);
        const std::string rgb = Render(kLightGlFacing, 0xFF000000);
        const uint32_t lit = ExpectPicture(rgb, {0, 0, 0}, 1, [&](const LightGlPixel& p) {
            const bool inside = std::fabs(p.world.x) <= 2 && std::fabs(p.world.y) <= 1.5f && std::fabs(p.world.z) <= 1.5f;
            const float alpha = 128 / 255.0f;
            const float scale = 2 * alpha * 0.5f * (flags ? 1 + p.specular * kLightGlParamA : 1) * (inside ? 1 : 0);
            return Vec3{1 * (128 / 255.0f), (128 / 255.0f), (64 / 255.0f) * (128 / 255.0f)} * scale;
        });
        EXPECT_GT(lit, 500u);
        EXPECT_LT(lit, kWidth * kHeight);
        volume->SetScene(nullptr);
    }
}

// A spot light with a cookie: colour x cookie x (N.L + highlight) x the
// cone's and the range's fades; from inside (the screen quad) and from
// outside (the cone).
TEST_F(GrLightBufferGlTest, SpotLightsWithACookie) {
    CIGrTexture* cookie = Texture(0xFF80C0FF);
    const struct {
        Vec3 position;
        Vec3 direction;
    } cases[] = {{{0, 0.2f, -2.5f}, {0, 0, 1}}, {{-2, 0, -1}, LightGlNormalize({0.7f, 0, 1})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position.x);
        IGrLightSpot* spot = Keep(GrLightSpotCreate());
        spot->SetPosition(c.position);
        spot->SetDirection(c.direction);
        spot->SetCone(0.3f, 0.6f, 0.5f, 5);
        spot->SetColor({1, 0.8f, 0.6f}, 1);
        spot->SetCookie(cookie);
        const std::string rgb = Render(kLightGlFacing, 0xFF000000);
        const uint32_t lit = ExpectPicture(rgb, {0, 0, 0}, 1, [&](const LightGlPixel& p) {
            const Vec3 toLight = LightGlSub(c.position, p.world);
            const float distance = std::sqrt(MathDot(toLight, toLight));
            const Vec3 l = toLight * (1 / distance);
            const float coneWidth = std::cos(0.3f) - std::cos(0.6f);
            const float cone = LightGlSaturate((MathDot(l * -1, c.direction) - std::cos(0.6f)) / coneWidth);
            const float range = LightGlSaturate((5 - distance) / 4.5f);
            const float light = (LightGlSaturate(MathDot(p.normal, l)) +
                                 LightGlHighlight(p, l) * p.specular * kLightGlParamA) *
                                cone * range;
            return Vec3{1 * (128 / 255.0f), 0.8f * (192 / 255.0f), 0.6f} * light;
        });
        EXPECT_GT(lit, 100u);
        spot->SetScene(nullptr);
    }
}

}  // namespace
