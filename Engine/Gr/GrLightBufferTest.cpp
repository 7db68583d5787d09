// The light buffer on the recording backend: for small sets of scene lights
// the exact draws (kind, pass key, proxy or screen quad, textures) and the
// shader constants each draw sees; the materials' lifetime; the setters;
// the volume pad; the spot shadow map's render.

#include "Engine/Gr/GrLightBuffer.h"

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightBufferPass.h"
#include "Engine/Gr/GrLightVol.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

using LightBufferValues = std::map<uint32_t, std::vector<float>>;

// One draw as the driver layer saw it.
struct LightBufferDraw {
    int32_t shaderId;
    uint64_t key;
    bool buffered;
    std::vector<CIGrTexture*> textures;
    LightBufferValues changed;  // constants set since the last draw
    LightBufferValues all;
};

// What a draw should be: the kind's material, key, proxy or quad, the
// textures and the constants (empty: not compared); no other constant but
// the view's and the light matrix's may change before it.
struct LightBufferWant {
    unsigned kind;
    uint64_t key;
    bool buffered;
    std::vector<CIGrTexture*> textures;
    LightBufferValues constants;
};

LightBufferValues LightBufferTable() {
    uint32_t count = 0;
    const DxConstEntry* entries = DxGetGlobalConstants(&count);
    LightBufferValues values;
    for (uint32_t i = 0; i < count; ++i)
        values[entries[i].token] = {entries[i].values, entries[i].values + 4};
    return values;
}

// The view constants every render sets before its first draw.
const uint32_t kLightBufferViewIds[] = {0x3058C384, 0x30BAF97B, 0x311D2F72, 0x317F6569, 0x31F2C092,
                                        0x302EFDDD, 0xB9198626, 0x368078C3};

class CLightBufferTestDriver final : public CGrTestDriver {};

class GrLightBufferTest : public CGrMaterialTest {
protected:
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            return;
        m_driver.emplace();
        m_driver->m_ddi = &m_ddi;
        m_ddi.m_onUi = [this](const GrTestUiDraw& draw) { Record(draw); };
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreate();
        GrCameraSetScene(m_camera, m_scene);
        for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransLoadIdentity(transform);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-100, -50, 100, 50}, 1, 100);
        GrCameraSetFrustum(m_camera, GrTransGetFrustum());
        m_cookie = GrBuildColorTextureDefault(0xFF00FF00);
        m_buffer = GrLightBufferCreate();
        m_buffer->SetDepth(m_blue);
        m_buffer->SetNormalSpec(m_red);
    }
    void TearDown() override {
        if (m_device) {
            m_buffer->Release();
            EXPECT_FALSE(m_asserts.Saw("geoset->GetRefCount() == 1"));
            for (IRefCount* light : m_lights)
                light->Release();
            GrTextureRelease(m_cookie);
            m_camera->DecRef();
            m_scene->DecRef();
            m_driver.reset();
            DdiSetDriver(DxDevDriver());
        }
        CGrMaterialTest::TearDown();
    }

    template <class T>
    T* Keep(T* light) {
        m_lights.push_back(light);
        light->SetScene(m_scene);
        return light;
    }
    void Record(const GrTestUiDraw& draw) {
        const LightBufferValues all = LightBufferTable();
        LightBufferDraw row = {draw.shaderId, draw.materialKey, draw.buffered, {}, {}, all};
        for (uint32_t i = 0; draw.collage && i < draw.collage->Count(); ++i)
            row.textures.push_back(draw.collage->Texture(i));
        for (const auto& [id, value] : all)
            if (m_last[id] != value)
                row.changed[id] = value;
        m_last = all;
        m_draws.push_back(row);
    }
    // Runs the lights' fades in full, then renders once, recording.
    void Render() {
        for (int frame = 0; frame < 16; ++frame) {
            NextFrame();
            GrLightCollect(&m_ddi, m_camera, 0);
        }
        NextFrame();
        m_draws.clear();
        m_last = LightBufferTable();
        m_buffer->Render(m_camera);
    }
    void NextFrame() {
        GrComputeAdvanceStamp();
        GrSceneCompute(m_scene, 0, GrCameraGetFrustum(m_camera), 0);
    }
    // The shader id the kind's material draws with.
    int32_t ShaderOf(unsigned kind) {
        const GrMaterialPackBytes pack = GrLightVolGetPack(GrDevGetMetric(GR_METRIC_DEVICE_CAPS), kind);
        CIGrTexture* list[6] = {m_red, m_blue, m_white, m_white, m_white, m_white};
        const uint32_t flags = kind == GR_LIGHT_VOL_SH ? 0x4E000 : 0x44000;
        CIGrMaterial* material = GrMaterialCreateFromData(pack.bytes, pack.data, GrLightVolGetTextureCount(kind),
                                                          list, flags, GR_SORT_DEFAULT);
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(material, &info);
        GrMaterialRelease(material);
        return info.shaderId;
    }
    void ExpectDraws(const std::vector<LightBufferWant>& wants) {
        ASSERT_EQ(m_draws.size(), wants.size());
        for (size_t i = 0; i < wants.size(); ++i) {
            SCOPED_TRACE(i);
            const LightBufferWant& want = wants[i];
            const LightBufferDraw& draw = m_draws[i];
            EXPECT_EQ(draw.shaderId, ShaderOf(want.kind));
            EXPECT_EQ(draw.key, want.key) << std::hex << draw.key;
            EXPECT_EQ(draw.buffered, want.buffered);
            if (!want.textures.empty()) {
                EXPECT_EQ(draw.textures, want.textures);
            }
            for (const auto& [id, value] : want.constants) {
                ASSERT_EQ(draw.all.count(id), 1u) << std::hex << id;
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(draw.all.at(id)[k], value[k], 1e-4f) << std::hex << id << " " << k;
            }
            for (const auto& [id, value] : want.constants.empty() ? LightBufferValues{} : draw.changed) {
                const bool view = i == 0 && std::count(std::begin(kLightBufferViewIds), std::end(kLightBufferViewIds), id);
                const bool light = id == 0x30356CF0 || id == 0x3097A2E7 || id == 0x30F9D8DE || id == 0x315C0ED5;
                EXPECT_TRUE(view || light || want.constants.count(id)) << std::hex << "unexpected " << id;
            }
        }
    }

    std::optional<CLightBufferTestDriver> m_driver;
    CGrTestDdi m_ddi;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    CIGrTexture* m_cookie = nullptr;
    IGrLightBuffer* m_buffer = nullptr;
    std::vector<IRefCount*> m_lights;
    std::vector<LightBufferDraw> m_draws;
    LightBufferValues m_last;
};

constexpr uint64_t kLightBufferDefault = 0x2CC22;

float LightBufferLuminance(const Vec3& c) {
    return 0.2125f * c.x + 0.7154f * c.y + 0.0721f * c.z;
}

// The SH pass first, then a point light seen from outside: its sphere, its
// highlight scaled by 1 / the dominant intensity.
TEST_F(GrLightBufferTest, TheShPassComesFirstAndScalesThePointLights) {
    IGrLightPoint* point = Keep(GrLightPointCreate());
    point->SetPosition({5, 0, 20});
    point->SetRange(2, 6);
    point->SetColor({1, 0.5f, 0.25f}, 1);
    IGrLightSh* sh = Keep(GrLightShCreate());
    sh->AddDirectional({0, 1, 0}, {0.5f, 0.5f, 0.5f}, 2);
    sh->SetDominantParam(3);
    Render();
    const float scale = 0.5f;
    ExpectDraws({
        {GR_LIGHT_VOL_SH, kLightBufferDefault, false, {m_red, m_blue, m_white}, {
             {0x7807744A, {0, 1, 0, 3}}, {0x894AF0B5, {1, 1, 1, 2}}, {0x4C47272B, {0, 0, 0, 0}},
             {0x5989D4A6, {0, 0, 0, 0}}, {0xDB81F116, {0, 0, 0, 0}}, {0xA176387E, {0, 1, 0, 0}}}},
        {GR_LIGHT_VOL_POINT, kLightBufferDefault, true, {m_red, m_blue}, {
             {0xCB3C6756, {5, 0, 20, 6}}, {0xC10FAEB4, {1, 0.5f, 0.25f, 0.25f}},
             {0x30257303, {LightBufferLuminance({1, 0.5f, 0.25f}) * scale, 0, 0, 0}},
             {0x31F2C092, {0.25f, 4, 0.0078125f, 128}}, {0x302EFDDD, {0, 0, -10, 0}}, {0x368078C3, {1, 100, 0, 0}}}},
    });
}

// An SH light of dominant intensity 0 scales the highlights by 1000.
TEST_F(GrLightBufferTest, ADarkShLightGivesThePointScaleItsCeiling) {
    IGrLightPoint* point = Keep(GrLightPointCreate());
    point->SetPosition({5, 0, 20});
    point->SetRange(2, 6);
    point->SetColor({1, 0.5f, 0.25f}, 1);
    Keep(GrLightShCreate())->AddDirectional({0, 1, 0}, {1, 1, 1}, 0);
    Render();
    ASSERT_EQ(m_draws.size(), 2u);
    EXPECT_NEAR(m_draws[1].all.at(0x30257303)[0], LightBufferLuminance({1, 0.5f, 0.25f}) * 1000, 1e-2f);
}

// Negative lights, the eye inside, equal near and far; without an SH light
// the point scale is 1.
TEST_F(GrLightBufferTest, PointLightKeysByColourAndEye) {
    const struct {
        Vec3 position;
        Vec3 color;
        float nearDist, farDist;
        uint64_t key;
        bool buffered;
        float inverse;
    } cases[] = {
        {{0, 0, -9}, {-1, -0.5f, 0}, 3, 3, 0x1330AB3, false, 1},
        {{0, 0, 30}, {-1, -0.5f, 0}, 1, 5, 0xAB3, true, 0.25f},
        {{0, 0, -8}, {1, 0.5f, 0}, 0, 4, 0x1331081, false, 0.25f},
        // The eye exactly on the enlarged radius counts as outside.
        {{0, 0, -10 + 4 * 1.08239f * 1.15f}, {1, 0.5f, 0}, 0, 4, 0x2CC22, true, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        IGrLightPoint* point = Keep(GrLightPointCreate());
        point->SetPosition(c.position);
        point->SetRange(c.nearDist, c.farDist);
        point->SetColor(c.color, 1);
        Render();
        const Vec3 magnitude = {std::fabs(c.color.x), std::fabs(c.color.y), std::fabs(c.color.z)};
        ExpectDraws({{GR_LIGHT_VOL_POINT, c.key, c.buffered, {}, {
                          {0xCB3C6756, {c.position.x, c.position.y, c.position.z, c.farDist}},
                          {0xC10FAEB4, {magnitude.x, magnitude.y, magnitude.z, c.inverse}},
                          {0x30257303, {LightBufferLuminance(magnitude), 0, 0, 0}}}}});
        point->SetScene(nullptr);
    }
}

// Volume lights: the pad divides by q2 - 2, so q2 of 2 or below draws
// nothing, like q2 = 0 or no rgbm texture; an enormous pad is clamped.
TEST_F(GrLightBufferTest, VolumeLightsGrowByThePadAndSkipBadParameters) {
    const struct {
        float q2;
        bool rgbm;
        uint32_t flags;
        bool drawn;
        uint64_t key;
    } cases[] = {
        {6, true, 4, true, 0x196132CC22ull}, {6, true, 0, true, 0x2CC22}, {0, true, 0, false, 0},
        {2, true, 0, false, 0},              {1.5f, true, 0, false, 0},    {6, false, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q2);
        IGrLightVolume* volume = Keep(GrLightVolumeCreate());
        volume->SetVolume({{30, 0, 80}, {40, 4, 82}, {1, 2, c.q2, 4}, 3, m_cookie, m_white, 5, m_blue, {7, 9}, m_red});
        volume->SetScale(0.5f);
        volume->SetFlags(c.flags);
        if (!c.rgbm) {
            // A record without rgbm stands for a light whose texture was dropped.
            GrLightVolumeRecord record = *GrLightGetVolumeRecord(GrLightOf(volume));
            record.desc.rgbm = nullptr;
            uint32_t pad = 0;
            EXPECT_FALSE(GrLightPassVolumePad(record, &pad));
            volume->SetScene(nullptr);
            continue;
        }
        Render();
        if (!c.drawn) {
            EXPECT_TRUE(m_draws.empty());
        } else {
            // Extent 10, pad floor(10 / 4 + 0.5) = 3: lo (27, -3, 77), size (16, 10, 8).
            ExpectDraws({{GR_LIGHT_VOL_VOLUME, c.key, true, {m_red, m_blue, m_cookie, m_white, m_blue, m_red}, {
                              {0xEE4ECF46, {27, -3, 77, 16}}, {0x47E0670C, {1, 10 / 16.0f, 0.5f, 3}},
                              {0x36B611A0, {3, 5, 9, 0.5f}}, {0x337C8E42, {1, 2, 6, 4}}}}});
        }
        volume->SetScene(nullptr);
    }
    GrLightVolumeRecord record = {{{0, 0, 0}, {1e9f, 1, 1}, {0, 0, 3, 0}, 0, m_cookie, nullptr, 0, nullptr, {}, nullptr},
                                  1};
    uint32_t pad = 0;
    ASSERT_TRUE(GrLightPassVolumePad(record, &pad));
    EXPECT_EQ(pad, 4194303u);
    record.desc.params[2] = 2.5f;
    record.desc.maxs = {1, 1, 1};
    ASSERT_TRUE(GrLightPassVolumePad(record, &pad));
    EXPECT_EQ(pad, 2u);  // floor(1 / 0.5 + 0.5)
}

// From inside a volume's enlarged box the screen quad draws.
TEST_F(GrLightBufferTest, TheEyeNearAVolumeDrawsTheScreenQuad) {
    IGrLightVolume* volume = Keep(GrLightVolumeCreate());
    volume->SetVolume({{0, 0, 0}, {10, 4, 2}, {1, 2, 6, 4}, 3, m_cookie, m_white, 5, m_blue, {7, 9}, m_red});
    for (const uint32_t flags : {0u, 4u}) {
        volume->SetFlags(flags);
        Render();
        ExpectDraws({{GR_LIGHT_VOL_VOLUME, flags ? 0x6584E66u : 0x266u, false, {}, {}}});
    }
}

// Spot lights: the cookie or the white texture third; the light matrix is
// the identity without a cookie; inside and outside keys.
TEST_F(GrLightBufferTest, SpotLightsTheirTexturesMatrixAndKeys) {
    const struct {
        Vec3 position;
        bool cookie;
        uint64_t key;
        bool buffered;
    } cases[] = {
        {{0, 0, 20}, true, 0x2CC22, true},
        {{0, 0, -12}, false, 0x266, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        IGrLightSpot* spot = Keep(GrLightSpotCreate());
        spot->SetPosition(c.position);
        spot->SetDirection({0, 0, 1});
        spot->SetCone(0.25f, 0.5f, 1, 9);
        spot->SetColor({1, 0.5f, 0.25f}, 2);
        spot->SetCookie(c.cookie ? m_cookie : nullptr);
        Render();
        const float cone = std::cos(0.25f) - std::cos(0.5f);
        const float side = std::tan(0.5f) * 9;
        // h = (0, 1, 0): b1 = h x d = (1, 0, 0), b2 = d x b1 = (0, 1, 0).
        ExpectDraws({{GR_LIGHT_VOL_SPOT, c.key, c.buffered, {m_red, m_blue, c.cookie ? m_cookie : m_white}, {
                          {0xCB3C6D89, {c.position.x, c.position.y, c.position.z, 0}},
                          {0xC04F8E1A, {0, 0, 1, 9}},
                          {0xC10FB4E7, {2, 1, 0.5f, 0}},
                          {0xD5BE8CBF, {1 / cone, -std::cos(0.5f) / cone, -1 / 8.0f, 9 / 8.0f}},
                          {0xD168573B, {side, 0, 0, 0}},
                          {0x35B390E4, {0, side, 0, 0}}}}});
        const LightBufferValues& all = m_draws.at(0).all;
        const bool identity = all.at(0x30356CF0) == std::vector<float>{1, 0, 0, 0} &&
                              all.at(0x315C0ED5) == std::vector<float>{0, 0, 0, 1};
        EXPECT_EQ(identity, !c.cookie);
        spot->SetScene(nullptr);
    }
}

// The SH pass's key follows the shadow binding; the spot passes then read
// the shadow surface fourth. A shadow-casting spot draws shadowed once its
// shadow weight is above 0, after rendering its map into the shadow surface.
TEST_F(GrLightBufferTest, ShadowBindingsChooseTheKeys) {
    IGrLightSh* sh = Keep(GrLightShCreate());
    sh->AddDirectional({0, 1, 0}, {1, 1, 1}, 1);
    IGrLightSpot* spot = Keep(GrLightSpotCreate());
    spot->SetPosition({0, 0, 20});
    spot->SetDirection({0, 0, 1});
    spot->SetCone(0.25f, 0.5f, 1, 9);
    spot->SetColor({1, 1, 1}, 1);
    spot->SetFlags(GR_LIGHT_FLAG_SHADOW);
    CIGrTexture* shadow = GrBuildColorTextureDefault(0xFF808080);
    m_buffer->SetShadow(shadow, 1);
    m_driver->ClearRecords();
    Render();
    ExpectDraws({{GR_LIGHT_VOL_SH, 0x904AE, false, {m_red, m_blue, shadow}, {}},
                 {GR_LIGHT_VOL_SPOT, 0x2EF20513, true, {m_red, m_blue, m_white, shadow}, {}}});
    EXPECT_GT(GrLightOf(spot)->m_shadowWeight, 0.0f);
    uint32_t targets = 0;
    for (const GrTestRecord& record : m_driver->Records())
        targets += record.type == GR_CMD_SET_RENDER_TARGETS;
    EXPECT_EQ(targets, 2u);  // the shadow surface, then the target again
    m_buffer->SetShadow(shadow, 0);
    Render();
    ExpectDraws({{GR_LIGHT_VOL_SH, 0x1870904AEull, false, {}, {}},
                 {GR_LIGHT_VOL_SPOT, 0x2EF20513, true, {}, {}}});
    // A shadow caster without a shadow surface draws unshadowed.
    m_buffer->SetShadow(nullptr, 0);
    Render();
    ExpectDraws({{GR_LIGHT_VOL_SH, kLightBufferDefault, false, {}, {}},
                 {GR_LIGHT_VOL_SPOT, kLightBufferDefault, true, {m_red, m_blue, m_white}, {}}});
    GrTextureRelease(shadow);
    // The shadow map's scene render made the device's noise texture.
    GrTextureRelease(std::exchange(GrDevActive()->m_noiseTexture, nullptr));
}

// The buffer holds one reference on each of its five materials from the
// first render on; binding the same surface keeps them, another drops them
// once, and the next render makes them again.
TEST_F(GrLightBufferTest, MaterialsAreMadeOnceAndFollowTheSurfaces) {
    const GrMaterialPackBytes pack = GrLightVolGetPack(GrDevGetMetric(GR_METRIC_DEVICE_CAPS), GR_LIGHT_VOL_POINT);
    CIGrTexture* list[2] = {m_red, m_blue};
    CIGrMaterial* point = GrMaterialCreateFromData(pack.bytes, pack.data, 2, list, 0x44000, GR_SORT_DEFAULT);
    const uint32_t alone = point->GetRefCount();
    Render();
    EXPECT_EQ(point->GetRefCount(), alone + 1);
    Render();
    m_buffer->SetDepth(m_blue);
    m_buffer->SetNormalSpec(m_red);
    m_buffer->SetShadow(nullptr, 0);
    EXPECT_EQ(point->GetRefCount(), alone + 1);
    m_buffer->SetTarget(m_white);
    EXPECT_EQ(point->GetRefCount(), alone);
    Render();
    EXPECT_EQ(point->GetRefCount(), alone + 1);
    m_buffer->SetShaderParams(0.5f, 2);
    Render();
    EXPECT_EQ(point->GetRefCount(), alone + 1);
    EXPECT_EQ(LightBufferTable().at(0x31F2C092), (std::vector<float>{0.5f, 2, 0.0078125f, 128}));
    GrMaterialRelease(point);
}

// Without the surfaces, Render asserts and draws nothing.
TEST_F(GrLightBufferTest, RenderWithoutSurfacesAssertsAndDrawsNothing) {
    IGrLightPoint* point = Keep(GrLightPointCreate());
    point->SetPosition({0, 0, 20});
    point->SetRange(1, 5);
    point->SetColor({1, 1, 1}, 1);
    m_buffer->SetDepth(nullptr);
    Render();
    EXPECT_TRUE(m_draws.empty());
    EXPECT_TRUE(m_asserts.Saw("m_depth"));
}

}  // namespace
