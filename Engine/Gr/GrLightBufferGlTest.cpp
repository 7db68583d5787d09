// The light buffer on the surfaceless GL backend: lights of the scene core
// drawn over depth and normal-and-specular textures made here, read back
// and compared, pixel by pixel, with the lighting computed here from the
// same texels. The camera looks along +z from (0, 0, -3) into a 64 x 32
// target; every texel holds one depth (a plane near z = 0) and one normal.

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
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
#include <iterator>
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

// A quad facing the lights, x0, y0, x1, y1 in the plane z.
struct LightGlQuad {
    float rect[4];
    float z;
};
// The first shadows the left half of the first spot's light, the second the
// lower half of the second's.
constexpr LightGlQuad kLightGlQuads[] = {{{-6, -6, 0, 6}, -1.5f}, {{-6, -6, 6, 0}, -0.5f}};

// Whether the ray from the pixel to the light meets the quad, grown by the
// margin; pixels at its edge may fall either way.
bool LightGlBehind(const LightGlPixel& p, const Vec3& light, const LightGlQuad& quad, float margin) {
    const float t = (quad.z - p.world.z) / (light.z - p.world.z);
    const Vec3 at = p.world + LightGlSub(light, p.world) * t;
    const float* r = quad.rect;
    return at.x > r[0] - margin && at.x < r[2] + margin && at.y > r[1] - margin && at.y < r[3] + margin;
}

// How far the edge of a shadow may lie, in the quad's plane.
constexpr float kLightGlShadowEdge = 0.05f;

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
        if (m_material)
            GrMaterialRelease(m_material);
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

    // A depth texture for the shadow maps, of the target's size.
    CIGrTexture* ShadowMap() {
        CIGrTexture* shadow = GrTextureCreateDepth(GR_FORMAT_SHADOWMAP, {kWidth, kHeight}, GR_TEXTURE_MEM_CATEGORY);
        EXPECT_NE(shadow, nullptr);
        if (shadow)
            m_textures.push_back(shadow);
        return shadow;
    }
    // A white quad in the scene, for the shadow maps; ReleaseSceneModel
    // takes it out.
    CIGrModel* AddQuad(const LightGlQuad& quad) {
        if (!m_material)
            m_material = GrBuildColorMaterial(0xFFFFFFFF, 0, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        CIGrModel* model = GrBuildQuadModel(quad.rect, 0, quad.z, m_material);
        EXPECT_NE(model, nullptr);
        if (model)
            GrModelSetScene(model, m_scene);
        GrDevSyncJobs();  // the bounds, as a view's render before the light buffer waits for them
        return model;
    }
    // The pixels behind the quad (without the edge) that the light would
    // give a green of 0.1 or more.
    uint32_t CountShadowed(const Vec3& light, const LightGlQuad& quad, const LightGlShade& shade) const {
        uint32_t count = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                count += LightGlBehind(Pixel(x, y), light, quad, -kLightGlShadowEdge) && shade(Pixel(x, y)).y >= 0.1f;
        return count;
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
    // channel, clamped), or of the range up to base + sign x other where
    // the picture may lie either way; answers how many pixels were lit.
    uint32_t ExpectPicture(const std::string& rgb, const Vec3& base, float sign, const LightGlShade& shade,
                           const LightGlShade& other = nullptr) {
        uint32_t lit = 0;
        uint32_t faults = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const Vec3 light = shade(Pixel(x, y));
                const Vec3 bound = other ? other(Pixel(x, y)) : light;
                const size_t at = (size_t(y) * kWidth + x) * 3;
                bool litHere = false;
                for (int k = 0; k < 3; ++k) {
                    const float a = LightGlSaturate((&base.x)[k] + sign * (&light.x)[k]) * 255;
                    const float b = LightGlSaturate((&base.x)[k] + sign * (&bound.x)[k]) * 255;
                    const float got = uint8_t(rgb[at + k]);
                    litHere = litHere || std::fabs(got - (&base.x)[k] * 255) > 4;
                    if ((got < std::min(a, b) - 4 || got > std::max(a, b) + 4) && faults++ < 8)
                        ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << k << ": " << got << " not "
                                      << a << (a != b ? " to " + std::to_string(b) : std::string());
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
    CIGrMaterial* m_material = nullptr;  // the shadow casters'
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

// The spot light's cases: from inside (the screen quad) and from outside
// (the cone).
struct LightGlSpotCase {
    Vec3 position;
    Vec3 direction;
};
const LightGlSpotCase kLightGlSpots[] = {{{0, 0.2f, -2.5f}, {0, 0, 1}}, {{-2, 0, -1}, LightGlNormalize({0.7f, 0, 1})}};

// Colour x cookie x (N.L + highlight) x the cone's and the range's fades of
// the test's spot (cone 0.3 to 0.6, range 0.5 to 5, colour (1, 0.8, 0.6),
// the cookie (0.5, 0.75, 1)).
Vec3 LightGlSpot(const LightGlPixel& p, const LightGlSpotCase& c) {
    const Vec3 toLight = LightGlSub(c.position, p.world);
    const float distance = std::sqrt(MathDot(toLight, toLight));
    const Vec3 l = toLight * (1 / distance);
    const float coneWidth = std::cos(0.3f) - std::cos(0.6f);
    const float cone = LightGlSaturate((MathDot(l * -1, c.direction) - std::cos(0.6f)) / coneWidth);
    const float range = LightGlSaturate((5 - distance) / 4.5f);
    const float light =
        (LightGlSaturate(MathDot(p.normal, l)) + LightGlHighlight(p, l) * p.specular * kLightGlParamA) * cone * range;
    return Vec3{1 * (128 / 255.0f), 0.8f * (192 / 255.0f), 0.6f} * light;
}

IGrLightSpot* LightGlAddSpot(IGrLightSpot* spot, const LightGlSpotCase& c, CIGrTexture* cookie) {
    spot->SetPosition(c.position);
    spot->SetDirection(c.direction);
    spot->SetCone(0.3f, 0.6f, 0.5f, 5);
    spot->SetColor({1, 0.8f, 0.6f}, 1);
    spot->SetCookie(cookie);
    return spot;
}

// A spot light with a cookie: colour x cookie x (N.L + highlight) x the
// cone's and the range's fades.
TEST_F(GrLightBufferGlTest, SpotLightsWithACookie) {
    CIGrTexture* cookie = Texture(0xFF80C0FF);
    for (const LightGlSpotCase& c : kLightGlSpots) {
        SCOPED_TRACE(c.position.x);
        IGrLightSpot* spot = LightGlAddSpot(Keep(GrLightSpotCreate()), c, cookie);
        const std::string rgb = Render(kLightGlFacing, 0xFF000000);
        const uint32_t lit = ExpectPicture(rgb, {0, 0, 0}, 1, [&](const LightGlPixel& p) { return LightGlSpot(p, c); });
        EXPECT_GT(lit, 100u);
        spot->SetScene(nullptr);
    }
}

// A shadow-casting spot over a shadow surface renders the scene's one quad
// into its map; where the quad lies between the light and a pixel, the
// light is gone (shadow weight 1).
TEST_F(GrLightBufferGlTest, ShadowedSpotLightsLoseTheLightBehindAQuad) {
    CIGrTexture* cookie = Texture(0xFF80C0FF);
    m_buffer->SetShadow(ShadowMap(), 1);
    for (size_t i = 0; i < std::size(kLightGlQuads); ++i) {
        const LightGlSpotCase& c = kLightGlSpots[i];
        SCOPED_TRACE(c.position.x);
        CIGrModel* quad = AddQuad(kLightGlQuads[i]);
        IGrLightSpot* spot = LightGlAddSpot(Keep(GrLightSpotCreate()), c, cookie);
        spot->SetFlags(GR_LIGHT_FLAG_SHADOW);
        const std::string rgb = Render(kLightGlFacing, 0xFF000000);
        EXPECT_FLOAT_EQ(GrLightOf(spot)->m_shadowWeight, 1.0f);
        auto shade = [&](float margin) {
            return [&, margin](const LightGlPixel& p) {
                return LightGlBehind(p, c.position, kLightGlQuads[i], margin) ? Vec3{0, 0, 0} : LightGlSpot(p, c);
            };
        };
        const uint32_t lit = ExpectPicture(rgb, {0, 0, 0}, 1, shade(kLightGlShadowEdge), shade(-kLightGlShadowEdge));
        EXPECT_GT(lit, 100u);
        EXPECT_GT(CountShadowed(c.position, kLightGlQuads[i], [&](const LightGlPixel& p) { return LightGlSpot(p, c); }),
                  30u);
        spot->SetScene(nullptr);
        ReleaseSceneModel(quad);
    }
}

// The SH light's two shadowed variants over the map a shadowed spot left,
// read through the light rows it left (in the game the map's shadow
// module writes both): the dominant light is gone behind the quad. Each
// binding makes the materials again.
TEST_F(GrLightBufferGlTest, TheShadowMapDarkensTheShLightsDominantLight) {
    CIGrTexture* shadow = ShadowMap();
    m_buffer->SetShadow(shadow, 1);
    const LightGlSpotCase& c = kLightGlSpots[0];
    CIGrModel* quad = AddQuad(kLightGlQuads[0]);
    IGrLightSpot* spot = LightGlAddSpot(Keep(GrLightSpotCreate()), c, nullptr);
    spot->SetFlags(GR_LIGHT_FLAG_SHADOW);
    Render(kLightGlFacing, 0xFF000000);
    spot->SetScene(nullptr);
    ReleaseSceneModel(quad);
    const LightGlSh sh = LightGlAddSh(Keep(GrLightShCreate()));
    for (const int32_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        m_buffer->SetShadow(shadow, flag);
        const std::string rgb = Render(kLightGlFacing, 0xFF20FF20);
        auto shade = [&](float margin) {
            return [&, margin](const LightGlPixel& p) {
                return LightGlShLight(sh, p, LightGlBehind(p, c.position, kLightGlQuads[0], margin) ? 0 : 1);
            };
        };
        const uint32_t lit = ExpectPicture(rgb, {0, 0, 0}, 1, shade(kLightGlShadowEdge), shade(-kLightGlShadowEdge));
        EXPECT_EQ(lit, kWidth * kHeight);
        auto dominant = [&](const LightGlPixel& p) { return LightGlShLight(sh, p, 1) - LightGlShLight(sh, p, 0); };
        EXPECT_GT(CountShadowed(c.position, kLightGlQuads[0], dominant), 30u);
    }
}

}  // namespace
