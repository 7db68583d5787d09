// The scene pre-passes over a driver layer that keeps every device record:
// for a table of cases the order of binds, clears, stage textures, scene
// renders with their flags, depth copies, clip planes, the light buffer's
// draw and the lighting passes with their constants. Then, on the
// recording backend, the selection bit against the models drawn.

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProcTestUtil.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

std::string PostSceneTestHex(uint32_t value) {
    char text[16];
    snprintf(text, sizeof(text), "0x%x", value);
    return text;
}

// Floats as %g, joined by spaces.
std::string PostSceneTestFloats(std::initializer_list<float> values) {
    std::string text;
    for (float value : values) {
        char item[32];
        snprintf(item, sizeof(item), "%g", double(value));
        text += (text.empty() ? "" : " ") + std::string(item);
    }
    return text;
}

// The camera: eye at the origin looking along +z, near 1, far 100.
class PostProcSceneTest : public CPostProcTest {
protected:
    void SetUp() override {
        CPostProcTest::SetUp();
        if (!m_device)
            return;
        m_scene = GrSceneCreate();
        for (CIGrCamera** camera : {&m_camera, &m_reflection}) {
            *camera = GrCameraCreateWithFlags(0);
            GrCameraSetScene(*camera, m_scene);
        }
        for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransLoadIdentity(transform);
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 1, 100);
        GrCameraSetFrustum(m_camera, GrTransGetFrustum());
        GrCameraSetFrustum(m_reflection, GrTransGetFrustum());
    }
    void TearDown() override {
        if (m_device) {
            PostProcShutdown();
            if (m_probe) {
                GrComputeSetScene(m_probe, nullptr);
                m_probe->DecRef();
            }
            m_reflection->DecRef();
            m_camera->DecRef();
            m_scene->DecRef();
        }
        CPostProcTest::TearDown();
    }
    // The device keeps the noise texture its first render makes.
    void RenderOnce() {
        const unsigned live = GrTextureGetLiveCount();
        GrDevRenderCamera(m_camera, 0);
        GrDevFlush();
        m_live += GrTextureGetLiveCount() - live;
    }
    void Start() {
        PostProcDetectCaps();
        PostProcStartup(nullptr);
        PostProcSetActiveMask(~0u);
    }

    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    CIGrCamera* m_reflection = nullptr;
    CIGrCompute* m_probe = nullptr;
};

// ---- The order of a view's passes ----

class CPostSceneTestDriver final : public CGrTestDriver {};

// A driver that keeps the records, an immediate interface for the 2D draws,
// and a compute object in the scene that notes every scene render's flags.
class PostProcSceneOrderTest : public PostProcSceneTest {
protected:
    void SetUp() override {
        PostProcSceneTest::SetUp();
        if (!m_device)
            return;
        m_driver.emplace();
        m_driver->m_ddi = &m_ddi;
        m_ddi.m_onUi = [this](const GrTestUiDraw& draw) { NoteDraw(draw); };
        GrDevSetTextureInfoProc(DescribeTexture);
        m_probe = GrComputeCreate(NoteRender, this, 0);
        GrComputeSetBoundsSphere(m_probe, {0, 0, 10}, 1);
        GrComputeSetScene(m_probe, m_scene);
        m_sh = GrLightShCreate();
        m_sh->AddDirectional({0, 1, 0}, {0.5f, 0.5f, 0.5f}, 2);
        m_sh->SetScene(m_scene);
        Start();
        FadeLightsIn();
        RenderOnce();
    }
    void TearDown() override {
        if (m_device) {
            PostProcShutdown();
            m_sh->SetScene(nullptr);
            m_sh->Release();
            GrDevSetTextureInfoProc(nullptr);
            m_driver.reset();
            DdiSetDriver(DxDevDriver());
        }
        PostProcSceneTest::TearDown();
    }

    // The SH light reaches full strength over a few frames.
    void FadeLightsIn() {
        for (int frame = 0; frame < 16; ++frame) {
            GrComputeAdvanceStamp();
            GrSceneCompute(m_scene, 0, GrCameraGetFrustum(m_camera), 0);
            GrLightCollect(&m_ddi, m_camera, 0);
        }
    }

    // The device sees the texture handle itself, so that stage records name
    // their texture.
    static void DescribeTexture(const CIGrTexture* texture, GrDevTextureInfo* info) {
        ImgDims dims = {0, 0};
        if (texture)
            GrTextureGetDims(texture, &dims);
        *info = {texture ? GrTextureGetDdiId(texture) : DDI_INVALID_ID,
                 reinterpret_cast<GrDdiTexture*>(const_cast<CIGrTexture*>(texture)), dims.x, dims.y};
    }
    static void NoteRender(void* user) {
        auto* test = static_cast<PostProcSceneOrderTest*>(user);
        GrDevFlush();
        test->TakeRecords();
        std::string line = "render " + PostSceneTestHex(GrDevGetRenderState()->renderFlags);
        if (test->m_noteDebugMode)
            line += " debug " + std::to_string(GrDevGetDebugMode());
        test->m_events.push_back(line);
        // Run again in the next render of this frame.
        GrComputeAdvanceStamp();
    }
    void NoteDraw(const GrTestUiDraw& draw) {
        TakeRecords();
        std::string line = "draw";
        for (uint32_t i = 0; draw.collage && i < draw.collage->Count(); ++i)
            line += " " + Name(draw.collage->Texture(i));
        m_events.push_back(line);
        m_constants.push_back(Constants());
    }
    static std::map<uint32_t, std::vector<float>> Constants() {
        uint32_t count = 0;
        const DxConstEntry* entries = DxGetGlobalConstants(&count);
        std::map<uint32_t, std::vector<float>> values;
        for (uint32_t i = 0; i < count; ++i)
            values[entries[i].token] = {entries[i].values, entries[i].values + 4};
        return values;
    }

    std::string Name(const CIGrTexture* texture) {
        if (!texture)
            return "none";
        const auto found = m_names.find(texture);
        return found != m_names.end() ? found->second : "other";
    }
    std::string NameOfId(int32_t id) {
        if (id <= 0)
            return "none";
        for (const auto& [texture, name] : m_names)
            if (GrTextureGetDdiId(texture) == id)
                return name;
        return "other";
    }
    // The records the driver answered since the last call, as events.
    void TakeRecords() {
        const std::vector<GrTestRecord>& records = m_driver->Records();
        for (; m_taken < records.size(); ++m_taken) {
            const std::string line = Describe(records[m_taken]);
            if (!line.empty())
                m_events.push_back(line);
        }
    }
    std::string Describe(const GrTestRecord& record) {
        switch (record.type) {
        case GR_CMD_SET_RENDER_TARGETS: {
            const auto cmd = record.As<GrCmdSetRenderTargets>();
            const std::string colour = cmd.count ? NameOfId(cmd.texture[0]) : "none";
            const std::string depth = cmd.depth ? NameOfId(cmd.depth) : cmd.useDepthBuffer ? "device" : "none";
            return "bind " + colour + " " + depth;
        }
        case GR_CMD_CLEAR: {
            const auto cmd = record.As<GrCmdClear>();
            return "clear " + std::to_string(cmd.flags) + " " + PostSceneTestHex(cmd.color);
        }
        case GR_CMD_SET_TEXTURE: {
            const auto cmd = record.As<GrCmdSetTexture>();
            if (cmd.stage == 3)  // the pipeline's own
                return "";
            return "stage " + std::to_string(cmd.stage) + " " +
                   Name(reinterpret_cast<const CIGrTexture*>(cmd.texture));
        }
        case GR_CMD_SET_CLIP_PLANES: {
            const auto cmd = record.As<GrCmdSetClipPlanes>();
            if (!cmd.count)
                return "clip off";
            const float* p = cmd.planes[0];
            return "clip " + PostSceneTestFloats({p[0], p[1], p[2], p[3]});
        }
        case GR_CMD_COPY_DEPTH: {
            const auto cmd = record.As<GrCmdCopyDepth>();
            return "copy depth " + NameOfId(cmd.target) + " " + NameOfId(cmd.depthSource) + " " +
                   NameOfId(cmd.destination) + " " + PostSceneTestFloats({cmd.params[0], cmd.params[1]});
        }
        case GR_CMD_NOTE_TEXTURES:
            return "done " + NameOfId(record.As<GrCmdNoteTextures>().first);
        default:
            return "";
        }
    }
    // Surfaces are named by slot, "s19" (the shadow maps are made again
    // at a new shadow size).
    void NameSurfaces() {
        m_names = m_otherNames;
        for (uint32_t slot = 1; slot < POST_SURFACE_COUNT; ++slot)
            if (CIGrTexture* texture = PostProcGetRenderTarget(slot))
                m_names[texture] = "s" + std::to_string(slot);
    }
    Events Run(uint32_t sceneSlot, bool reflection, uint32_t flags, int64_t* result) {
        return Run([&] { *result = PostProcRenderScene(m_camera, reflection ? m_reflection : nullptr, sceneSlot, flags); });
    }
    // The events of the pass, run after a frame's beginning.
    Events Run(const std::function<void()>& pass) {
        NameSurfaces();
        GrComputeAdvanceStamp();
        m_driver->ClearRecords();
        m_taken = 0;
        m_events.clear();
        m_constants.clear();
        for (uint32_t stage : {0u, 2u, 4u})
            GrDevSetTexture(nullptr, stage);
        PostProcBeginFrame(true, 0);
        GrDevFlush();
        TakeRecords();
        m_events.clear();
        m_constants.clear();
        pass();
        GrDevFlush();
        TakeRecords();
        EXPECT_TRUE(PostProcRestoreBackBuffer());
        return m_events;
    }

    std::optional<CPostSceneTestDriver> m_driver;
    CGrTestDdi m_ddi;
    IGrLightSh* m_sh = nullptr;
    std::map<const CIGrTexture*, std::string> m_names;
    std::map<const CIGrTexture*, std::string> m_otherNames;  // textures not of the set
    Events m_events;
    std::vector<std::map<uint32_t, std::vector<float>>> m_constants;
    size_t m_taken = 0;
    bool m_noteDebugMode = false;
};

// The passes for the default surfaces: n = s2 (s3 in
// ambient mode) with depth s10, the light surface l = s3 (s2), s19 the
// shadow map, s4 the reflection, s1 the scene surface.
const Events kPostSceneNormalSpecDepth = {"bind s2 s10", "clear 3 0x0", "render 0x180880"};
const Events kPostSceneLightBuffer = {"bind s3 s10", "draw s2 s10 s19", "stage 2 s3", "copy depth s1 s10 s9 1 100"};
const Events kPostSceneReflection = {"bind s4 s10", "clear 2 0x0", "clip 0 0 -1 4", "render 0x120", "clip off"};
const Events kPostSceneClear = {"bind s1 none", "draw", "stage 0 s21"};
const Events kPostSceneLitSurface = {"bind s1 s10", "render 0x12a201", "stage 4 s2", "render 0x34201",
                                     "stage 4 none", "stage 2 none"};

Events PostSceneTestJoin(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A red box in front of the camera (depths 10 to 11).
CIGrModel* PostSceneTestRedBox() {
    CIGrMaterial* material = GrBuildColorMaterial(0xFFFF0000, 0, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    const float lo[3] = {-0.5f, -0.5f, 10};
    const float hi[3] = {0.5f, 0.5f, 11};
    CIGrModel* box = GrBuildBoxModel(lo, hi, material);
    GrMaterialRelease(material);
    return box;
}

struct PostSceneOrderCase {
    const char* name;
    uint32_t disable;  // POST_FLAG_* switched off
    uint32_t shadowSize;
    bool reflection;
    uint32_t ambient;
    uint32_t flags;
    int64_t result;  // -1, or any frame stamp
    Events want;
};

TEST_F(PostProcSceneOrderTest, EachCaseBindsClearsAndRendersInTheOrderOfItsPasses) {
    const Events unlitFirst = {"bind s1 s10", "render 0x1aa421"};
    const Events unlitSecond = {"stage 4 s2", "bind s1 s10", "render 0x34021", "stage 4 none"};
    // Without a reflection neither render is mirrored (0x400: clipped at the water plane).
    const Events unlitSurface = {"bind s1 s10", "render 0x1aa021", "stage 4 s2", "render 0x34021", "stage 4 none"};
    const Events reflectedSpecDepth = {"bind s2 s10", "clear 3 0x0", "render 0x180c80"};
    const Events ambientSpecDepth = {"bind s3 s10", "clear 3 0x0", "render 0x180880"};
    const Events ambientPasses = {"bind s2 s10", "draw s3 s10 s19", "bind s4 none", "clear 1 0x0", "draw s3 s10",
                                  "bind s3 none", "draw s2 s4 gradient", "stage 2 s3", "copy depth s1 s10 s9 1 100"};
    // The buffer's own white texture in place of the shadow map.
    const Events noShadowMap = {"bind s3 s10", "draw s2 s10 other", "stage 2 s3", "copy depth s1 s10 s9 1 100"};
    const PostSceneOrderCase cases[] = {
        {"lighting pre-pass", 0, 1024, false, 0, 3, 0,
         PostSceneTestJoin({kPostSceneNormalSpecDepth, kPostSceneLightBuffer, kPostSceneClear, kPostSceneLitSurface})},
        {"pre-pass and reflection", 0, 1024, true, 0, 3, 0,
         PostSceneTestJoin({reflectedSpecDepth, kPostSceneLightBuffer, kPostSceneReflection, kPostSceneClear,
                            kPostSceneLitSurface})},
        // Between the two renders, and 0x400 cleared from the second.
        {"reflection without the light buffer", POST_FLAG_LIGHT_BUFFER, 1024, true, 0, 3, 0,
         PostSceneTestJoin({kPostSceneClear, unlitFirst, {"copy depth s1 s10 s9 1 100"}, kPostSceneReflection,
                            unlitSecond})},
        {"surface pass alone", 0, 1024, false, 0, POST_SCENE_SURFACE, 0,
         PostSceneTestJoin({kPostSceneClear, unlitSurface})},
        {"ambient mode", 0, 1024, false, 1, 3, 0,
         PostSceneTestJoin({ambientSpecDepth, ambientPasses, kPostSceneClear, kPostSceneLitSurface})},
        // A shadow map wider than 4 is bound even with the shadows off.
        {"shadows off", POST_FLAG_SHADOWS, 1024, false, 0, 3, 0,
         PostSceneTestJoin({kPostSceneNormalSpecDepth, kPostSceneLightBuffer, kPostSceneClear, kPostSceneLitSurface})},
        {"shadows off, map of 4", POST_FLAG_SHADOWS, 4, false, 0, 3, 0,
         PostSceneTestJoin({kPostSceneNormalSpecDepth, noShadowMap, kPostSceneClear, kPostSceneLitSurface})},
        {"shadows on, map of 4", 0, 4, false, 0, 3, 0,
         PostSceneTestJoin({kPostSceneNormalSpecDepth, kPostSceneLightBuffer, kPostSceneClear, kPostSceneLitSurface})},
        {"lighting alone", 0, 1024, false, 0, POST_SCENE_LIGHTING, -1,
         PostSceneTestJoin({kPostSceneNormalSpecDepth, kPostSceneLightBuffer})},
        {"neither", 0, 1024, true, 0, 0, -1, {}},
    };
    const float range[2] = {10, 50};
    PostProcSetDepthOverlay(m_blue, range);
    m_otherNames[m_blue] = "gradient";
    for (const PostSceneOrderCase& c : cases) {
        PostProcEnable(~0u);
        PostProcDisable(c.disable);
        PostProcSetActiveMask(~0u);
        PostProcSetShadowSize(c.shadowSize);
        PostProcSetAmbientMode(c.ambient);
        int64_t result = 0;
        EXPECT_EQ(Run(POST_SURFACE_COUNT, c.reflection, c.flags, &result), c.want) << c.name;
        if (c.result < 0)
            EXPECT_EQ(result, -1) << c.name;
        else
            EXPECT_EQ(result, int64_t(GrDevActive()->m_frameStamp)) << c.name;  // the last render's
    }
}

// A blended model batch: lit, the models' normal image into s2 and the
// light buffer into s3 (on stage 2 while the models draw); then the models
// into s4 over transparent black and s4 blended over the destination. Plain
// (or with the light buffer off) only the second half.
TEST_F(PostProcSceneOrderTest, BlendedModelsDrawIntoTheReflectionSurfaceAndBlendOver) {
    CIGrModel* box = PostSceneTestRedBox();
    ASSERT_NE(box, nullptr);
    const Events lighting = {"bind s2 s10", "clear 3 0x0", "bind s3 s10", "draw s2 s10 s19", "stage 2 s3"};
    const Events models = {"bind s4 s10", "clear 3 0x0"};
    const Events blend = {"bind s1 none", "draw s4"};
    const struct {
        const char* name;
        bool lit;
        uint32_t disable;
        Events want;
    } cases[] = {
        {"lit", true, 0, PostSceneTestJoin({lighting, models, {"stage 2 none"}, blend})},
        {"plain", false, 0, PostSceneTestJoin({models, blend})},
        {"light buffer off", true, POST_FLAG_LIGHT_BUFFER, PostSceneTestJoin({models, blend})},
    };
    for (const auto& c : cases) {
        PostProcEnable(~0u);
        PostProcDisable(c.disable);
        PostProcSetActiveMask(~0u);
        EXPECT_EQ(Run([&] { PostProcDrawModelsBlended(m_camera, 1, &box, 0.5f, c.lit, POST_SURFACE_SCENE); }),
                  c.want)
            << c.name;
        // The blend at the opacity, unscaled.
        ASSERT_FALSE(m_constants.empty()) << c.name;
        EXPECT_EQ(m_constants.back().at(0xC75C2A59), (std::vector<float>{0, 1, 0, 0.5f})) << c.name;
    }
    GrDevEmptySortGroups();
    GrModelRelease(box);
    GrModelFlushFrees();
}

// A shutdown forgets the ambient mode and the overlay's gradient, which it
// does not hold: the next start draws the light buffer's pass alone.
TEST_F(PostProcSceneOrderTest, AShutdownForgetsTheAmbientModeAndTheOverlay) {
    const float range[2] = {10, 50};
    PostProcSetDepthOverlay(m_blue, range);
    PostProcSetAmbientMode(1);
    PostProcShutdown();
    Start();
    int64_t result = 0;
    Run(POST_SURFACE_COUNT, false, POST_SCENE_LIGHTING, &result);
    EXPECT_EQ(m_constants.size(), 1u);
}

// The ambient shadow pass and the depth overlay get their constants; the
// inverse projection rows take a point's clip position back to it.
TEST_F(PostProcSceneOrderTest, TheAmbientPassesSeeTheirConstants) {
    const float range[2] = {10, 50};
    PostProcSetDepthOverlay(m_blue, range);
    m_otherNames[m_blue] = "gradient";
    PostProcSetAmbientMode(1);
    int64_t result = 0;
    Run(POST_SURFACE_COUNT, false, POST_SCENE_LIGHTING, &result);
    ASSERT_EQ(m_constants.size(), 3u);  // the light buffer's, the ambient pass, the overlay
    const auto& ambient = m_constants[1];
    const auto& overlay = m_constants[2];
    const std::vector<float> texel = {1.0f / 1024, 1.0f / 768, 0, 0};
    EXPECT_EQ(ambient.at(0xB9198626), texel);
    EXPECT_EQ(overlay.at(0xB9198626), texel);
    const float span = 99;
    EXPECT_EQ(ambient.at(0x3001377B), (std::vector<float>{1 / span, -1 / span, span, 1}));
    EXPECT_EQ(overlay.at(0x316C1F0A), (std::vector<float>{40 / span, 9 / span, 0, 0}));
    // A view point through the camera's projection (the cross-section
    // (-1, -1)-(1, 1) at the far 100, near 1) and back through the rows.
    const float p[3] = {0.3f, -0.2f, 40};
    const float clip[4] = {p[0] * 100 / p[2], p[1] * 100 / p[2], (p[2] - 1) * 100 / (99 * p[2]), 1};
    float back[4];
    const uint32_t rows[4] = {0x304369DF, 0x30A59FD6, 0x3107D5CD, 0x316A0BC4};
    for (int r = 0; r < 4; ++r) {
        const std::vector<float>& row = ambient.at(rows[r]);
        back[r] = row[0] * clip[0] + row[1] * clip[1] + row[2] * clip[2] + row[3] * clip[3];
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back[k] / back[3], p[k], 1e-3f) << k;
}

// Each view's eye reaches the shaders that face it (the particle fields),
// in a frame without the light buffer too, which sets it only when lit.
TEST_F(PostProcSceneOrderTest, EachViewSetsItsEyeForTheSceneShaders) {
    const struct {
        const char* name;
        uint32_t flags;
        Vec3 eye;
    } cases[] = {
        {"the surface alone", POST_SCENE_SURFACE, {10, -20, 30}},
        {"lit", POST_SCENE_LIGHTING | POST_SCENE_SURFACE, {-5, 7, 2}},
        {"the pre-pass alone", POST_SCENE_LIGHTING, {40, 0, -8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, c.eye, {c.eye.x, c.eye.y, c.eye.z + 10}, {0, 1, 0});
        GrCameraSetFrustum(m_camera, GrTransGetFrustum());
        // What an earlier view left (the constants are the process's).
        const float stale[4] = {999, 999, 999, 999};
        GrDevSetShaderConstant(GR_EYE_CONSTANT, stale);
        int64_t result = 0;
        Run(POST_SURFACE_COUNT, false, c.flags, &result);
        const std::vector<float> eye = Constants().at(GR_EYE_CONSTANT);
        EXPECT_NEAR(eye[0], c.eye.x, 1e-3f);
        EXPECT_NEAR(eye[1], c.eye.y, 1e-3f);
        EXPECT_NEAR(eye[2], c.eye.z, 1e-3f);
        EXPECT_EQ(eye[3], 0.0f);
    }
}

// Counters the pre-pass adds are put back; a debug view is off for the
// normal image and the light buffer and on again afterwards.
TEST_F(PostProcSceneOrderTest, ThePrePassHidesItsCountersAndItsDebugView) {
    const uint32_t before = GrPerfGetCounter(GR_COUNTER_MODEL_LIST_RENDERS, GR_PERIOD_RUNNING_FRAME);
    int64_t result = 0;
    Run(POST_SURFACE_COUNT, false, POST_SCENE_LIGHTING, &result);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_MODEL_LIST_RENDERS, GR_PERIOD_RUNNING_FRAME), before);
    Run(POST_SURFACE_COUNT, false, POST_SCENE_SURFACE, &result);
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_MODEL_LIST_RENDERS, GR_PERIOD_RUNNING_FRAME), before + 2);

    GrDevSetDebugMode(5);
    m_noteDebugMode = true;
    const Events events = Run(POST_SURFACE_COUNT, false, 3, &result);
    EXPECT_EQ(GrDevGetDebugMode(), 5u);
    Events renders;
    for (const std::string& line : events)
        if (line.rfind("render", 0) == 0)
            renders.push_back(line);
    EXPECT_EQ(renders, (Events{"render 0x180880 debug 0", "render 0x12a201 debug 5", "render 0x34201 debug 5"}));
    GrDevSetDebugMode(0);
}

// ---- The selection bit ----

struct PostSceneSelectionCase {
    const char* name;
    bool selection;       // POST_FLAG_SELECTION enabled
    uint32_t modelFlags;  // the box's user flags
    uint32_t earlierBits; // drawn-feature bits before the view
    uint32_t sceneSlot;
    uint32_t flags;
    bool kept;
};

// On the recording backend: a box in front of the camera, drawn by the
// device's batches, which report its user flags as drawn features.
TEST_F(PostProcSceneTest, TheSelectionBitStaysOnlyWhenMarkedModelsReachTheSceneSurface) {
    CIGrModel* box = PostSceneTestRedBox();
    ASSERT_NE(box, nullptr);
    GrModelSetScene(box, m_scene);
    RenderOnce();
    Start();
    const PostSceneSelectionCase cases[] = {
        {"marked (0x40)", true, 0x40, 0, POST_SURFACE_COUNT, 3, true},
        {"marked (0x80)", true, 0x80, 0, POST_SURFACE_COUNT, POST_SCENE_SURFACE, true},
        {"not marked", true, 0x01, 0, POST_SURFACE_COUNT, 3, false},
        {"into another surface", true, 0x40, 0, POST_SURFACE_REFLECTION, 3, false},
        {"selection off", false, 0x40, 0, POST_SURFACE_COUNT, 3, false},
        // The pre-pass starts the view's bits afresh.
        {"earlier bits, pre-pass", true, 0, 0x40, POST_SURFACE_COUNT, 3, false},
        {"earlier bits, surface only", true, 0, 0x40, POST_SURFACE_COUNT, POST_SCENE_SURFACE, true},
    };
    for (const PostSceneSelectionCase& c : cases) {
        if (c.selection)
            PostProcEnable(POST_FLAG_SELECTION);
        else
            PostProcDisable(POST_FLAG_SELECTION);
        PostProcSetActiveMask(~0u);
        GrModelSetUserFlags(box, c.modelFlags);
        PostProcBeginFrame(true, 0);
        ASSERT_EQ(PostProcGetSceneSurface(), POST_SURFACE_SCENE);
        GrDevClearFrameFlags();
        GrDevAddFrameFlags(c.earlierBits);
        EXPECT_NE(PostProcRenderScene(m_camera, nullptr, c.sceneSlot, c.flags), -1) << c.name;
        PostProcRestoreBackBuffer();
        EXPECT_EQ((PostProcGetActiveMask() & POST_FLAG_SELECTION) != 0, c.kept) << c.name;
    }
    GrDevEmptySortGroups();
    GrModelSetScene(box, nullptr);
    GrModelRelease(box);
    GrModelFlushFrees();
}

}  // namespace
