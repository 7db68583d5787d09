// The shadow views on the recording backend: the light matrix against the
// look-at and orthographic projection built here with GLM for a table of
// light directions and radius divisors, the scene shaders' and the
// backlight models' constants, the binds, viewports and the occlusion
// metric around the draw, and the empty model list.

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/PostProc/PostProcTestUtil.h"
#include "Tests/GrTestScene.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Values = std::vector<float>;
using LightMatrix = std::array<float, 16>;

// The light's view and projection as the scene shaders get them: row i of
// the orthographic projection times the look-at, c the models' centre, r
// their radius.
LightMatrix PostShadowTestExpected(const glm::vec3& direction, const glm::vec3& c, float r) {
    const glm::vec3 up0 = std::fabs(direction.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
    const glm::vec3 right = glm::normalize(glm::cross(up0, direction));
    const glm::vec3 up = glm::normalize(glm::cross(direction, right));
    const glm::mat4 view = glm::lookAtLH(c - direction * r, c, up);
    const glm::mat4 projection = glm::orthoLH_ZO(-r, r, -r, r, 0.0f, 2 * r);
    const glm::mat4 product = projection * view;
    LightMatrix m;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[4 * row + column] = product[column][row];
    return m;
}

Values PostShadowTestRow(const LightMatrix& m, int row, float scale, float offset) {
    return {m[4 * row] * scale, m[4 * row + 1] * scale, m[4 * row + 2] * scale, m[4 * row + 3] * scale + offset};
}

Values PostShadowTestGlobal(uint32_t token) {
    uint32_t count = 0;
    const DxConstEntry* entries = DxGetGlobalConstants(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].token == token)
            return {entries[i].values, entries[i].values + 4};
    return {};
}

Values PostShadowTestModelConstant(CIGrModel* model, uint32_t token) {
    uint32_t count = 0;
    const uint32_t* tokens = nullptr;
    const GrVec4A* values = nullptr;
    GrSubmodelGetConstants(model->m_submodel[0].renderData, &count, &tokens, &values);
    for (uint32_t i = 0; i < count; ++i)
        if (tokens[i] == token)
            return {values[i].v, values[i].v + 4};
    return {};
}

void PostShadowTestExpectNear(const Values& got, const Values& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f * std::max(1.0f, std::fabs(want[i]))) << what << " " << i;
}

class PostProcShadowsTest : public CPostProcTest {
protected:
    void SetUp() override {
        CPostProcTest::SetUp();
        if (!m_device)
            return;
        m_material = GrBuildColorMaterial(0xFF808080, 0, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        GrTestSceneCounts counts;
        counts.builtModels = 4;
        counts.skinnedModels = 2;
        counts.extent = 20;
        m_casters = std::make_unique<CGrTestScene>(11, counts, m_material);
        const float lo[3] = {2, 3, 4};
        const float hi[3] = {2.01f, 3.01f, 4.01f};
        m_tiny = GrBuildBoxModel(lo, hi, m_material);
        PostProcDetectCaps();
        PostProcStartup(nullptr);
        PostProcSetShadowSize(1024);
        for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransLoadIdentity(transform);
    }
    void TearDown() override {
        if (m_device) {
            PostProcShutdown();
            GrDevEmptySortGroups();
            GrModelRelease(m_tiny);
            m_casters.reset();
            GrModelFlushFrees();
            GrMaterialRelease(m_material);
        }
        CPostProcTest::TearDown();
    }

    CIGrMaterial* m_material = nullptr;
    std::unique_ptr<CGrTestScene> m_casters;
    CIGrModel* m_tiny = nullptr;
};

struct PostShadowMatrixCase {
    const char* name;
    glm::vec3 direction;
    float divisor;
    bool tiny;
};

// Every case: the view looks along the light at the models' sphere from its
// near side; the orthographic square is the radius over the divisor.
TEST_F(PostProcShadowsTest, TheLightMatrixIsTheLookAtAlongTheLightTimesTheOrtho) {
    const PostShadowMatrixCase cases[] = {
        {"slanted", glm::normalize(glm::vec3(0.3f, -0.8f, 0.52f)), 1, false},
        {"along x, divisor 2.5", {1, 0, 0}, 2.5f, false},
        // Straight down: up (0, 0, -1), as from |y| = 0.95 on.
        {"straight down", {0, -1, 0}, 1, false},
        {"y of 0.95", glm::normalize(glm::vec3(0.3122f, 0.95f, 0)), 1, false},
        // A divisor of 0 or less counts as 1.
        {"divisor 0", {0, 0, 1}, 0, false},
        {"divisor -3", {0, 0, 1}, -3, false},
        {"divisor NaN", {0, 0, 1}, NAN, false},
        // A single tiny model still gets a radius of 0.1.
        {"tiny", {0, -1, 0}, 1000, true},
    };
    for (const PostShadowMatrixCase& c : cases) {
        const uint32_t count = c.tiny ? 1 : uint32_t(m_casters->m_models.size());
        CIGrModel* const* models = c.tiny ? &m_tiny : m_casters->m_models.data();
        Vec3 centre;
        float radius = 0;
        GrModelsGetSphere(count, models, &centre, &radius);
        const float divisor = c.divisor > 0 ? c.divisor : 1;
        const float r = std::max(radius / divisor, 0.1f);
        if (c.tiny) {
            EXPECT_EQ(r, 0.1f);
        }
        const float direction[3] = {c.direction.x, c.direction.y, c.direction.z};
        const float whole[4] = {0, 0, 1, 1};
        LightMatrix got;
        got.fill(-1);
        PostProcShadowView(direction, POST_SURFACE_SHADOW, POST_SURFACE_SHADOW, true, whole, c.divisor, count, models,
                           got.data());
        const LightMatrix want = PostShadowTestExpected(c.direction, {centre.x, centre.y, centre.z}, r);
        PostShadowTestExpectNear(Values(got.begin(), got.end()), Values(want.begin(), want.end()), c.name);
        // The centre maps to the middle of the map at half its depth.
        const float* m = got.data();
        const float p[4] = {centre.x, centre.y, centre.z, 1};
        for (int row = 0; row < 3; ++row) {
            const float v = m[4 * row] * p[0] + m[4 * row + 1] * p[1] + m[4 * row + 2] * p[2] + m[4 * row + 3];
            EXPECT_NEAR(v, row == 2 ? 0.5f : 0.0f, 1e-4f) << c.name << " " << row;
        }
        // The stacks are as they were.
        EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_VIEW)->flags, 0u) << c.name;
    }
}

// The main map's constants from the light matrix and the shadow size, and
// nothing at all when shadows are off.
TEST_F(PostProcShadowsTest, RenderShadowsSetsTheSceneShadersLightRows) {
    CIGrModel* const* models = m_casters->m_models.data();
    const uint32_t count = uint32_t(m_casters->m_models.size());
    const glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -0.7f, 0.2f));
    const float d[3] = {direction.x, direction.y, direction.z};
    const Values before = PostShadowTestGlobal(0x30356CF0);
    D3dRecordClearLog();
    PostProcRenderShadows(d, false, 1, count, models);
    EXPECT_EQ(PostShadowTestGlobal(0x30356CF0), before);
    EXPECT_TRUE(D3dRecordTestLines("SetDepthStencilSurface(").empty());

    PostProcSetShadowSize(512);
    PostProcRenderShadows(d, true, 2, count, models);
    Vec3 centre;
    float radius = 0;
    GrModelsGetSphere(count, models, &centre, &radius);
    const LightMatrix m = PostShadowTestExpected(direction, {centre.x, centre.y, centre.z}, radius / 2);
    PostShadowTestExpectNear(PostShadowTestGlobal(0x30356CF0), PostShadowTestRow(m, 0, 0.5f, 0.5f), "row 0");
    PostShadowTestExpectNear(PostShadowTestGlobal(0x3097A2E7), PostShadowTestRow(m, 1, -0.5f, 0.5f), "row 1");
    PostShadowTestExpectNear(PostShadowTestGlobal(0x30F9D8DE), PostShadowTestRow(m, 2, 1, 0), "row 2");
    EXPECT_EQ(PostShadowTestGlobal(0x315C0ED5), (Values{0, -1, 1.0f / 512, 1.0f / 512}));
}

// The comparison's bias and the light a shadowed texel keeps (1 - strength)
// go out with the next map; a strength outside 0..1 is clamped, values that
// are not numbers take the start values (no bias, full shadows).
TEST_F(PostProcShadowsTest, TheShadowBiasAndStrengthGoOutWithTheMap) {
    CIGrModel* const* models = m_casters->m_models.data();
    const uint32_t count = uint32_t(m_casters->m_models.size());
    const float d[3] = {0, 0, 1};
    const float texel = 1.0f / 1024;
    const struct {
        float bias, strength;
        Values want;
    } cases[] = {
        {0.004f, 0.4f, {0.004f, 0.6f, texel, texel}},
        {-0.01f, 1, {-0.01f, 0, texel, texel}},
        {0, 0, {0, 1, texel, texel}},
        {0, 2.5f, {0, 0, texel, texel}},
        {0, -1, {0, 1, texel, texel}},
        {NAN, NAN, {0, 0, texel, texel}},
        {INFINITY, 0.5f, {0, 0.5f, texel, texel}},
    };
    for (const auto& c : cases) {
        PostProcSetShadowBias(c.bias, c.strength);
        PostProcRenderShadows(d, true, 1, count, models);
        PostShadowTestExpectNear(PostShadowTestGlobal(0x368C09EC), c.want, "bias and strength");
    }
    PostProcSetShadowBias(0, 1);
}

// Two characters share the backlight map, each in its own rectangle.
TEST_F(PostProcShadowsTest, BacklightModelsMapIntoTheirOwnRectangles) {
    const glm::vec3 direction = glm::normalize(glm::vec3(0.2f, -0.3f, 0.9f));
    const float d[3] = {direction.x, direction.y, direction.z};
    struct Character {
        std::vector<CIGrModel*> models;
        float rect[4];
    };
    const std::vector<CIGrModel*>& all = m_casters->m_models;
    const Character characters[2] = {{{all[0], all[1], all[2]}, {0, 0, 0.5f, 1}},
                                     {{all[3], all[4]}, {0.5f, 0.25f, 1, 0.75f}}};
    for (size_t i = 0; i < 2; ++i) {
        const Character& character = characters[i];
        const uint32_t count = uint32_t(character.models.size());
        PostProcBacklightShadows(d, count, character.models.data(), character.rect, i == 0);
        Vec3 centre;
        float radius = 0;
        GrModelsGetSphere(count, character.models.data(), &centre, &radius);
        const LightMatrix m = PostShadowTestExpected(direction, {centre.x, centre.y, centre.z}, radius);
        const float hw = (character.rect[2] - character.rect[0]) / 2;
        const float hh = (character.rect[3] - character.rect[1]) / 2;
        for (CIGrModel* model : character.models) {
            const std::string what = "character " + std::to_string(i);
            PostShadowTestExpectNear(PostShadowTestModelConstant(model, 0x3482C79B),
                                     PostShadowTestRow(m, 0, hw, hw + character.rect[0]), what + " row 0");
            PostShadowTestExpectNear(PostShadowTestModelConstant(model, 0x3D55A0CC),
                                     PostShadowTestRow(m, 1, -hh, hh + character.rect[1]), what + " row 1");
            PostShadowTestExpectNear(PostShadowTestModelConstant(model, 0x462879FD), PostShadowTestRow(m, 2, 1, 0),
                                     what + " row 2");
            EXPECT_EQ(PostShadowTestModelConstant(model, 0x368BB955), (Values{0.975f, 1.0f / 1024, 1.0f / 1024, 0}));
        }
    }
    // The other character's model keeps its own rectangle.
    EXPECT_NE(PostShadowTestModelConstant(all[0], 0x3482C79B), PostShadowTestModelConstant(all[3], 0x3482C79B));
}

uint32_t s_postShadowMetrics[2];

void PostShadowTestNoteDraw(void*) {
    s_postShadowMetrics[0] = GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_OCCLUSION);
    s_postShadowMetrics[1] = GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_OCCLUSION);
}

// The map is bound as depth alone and cleared when asked; the viewport is
// the rectangle turned upside down, then the whole target again; occlusion
// culling is off in both modes while the models draw.
TEST_F(PostProcShadowsTest, TheViewBindsTheMapSetsItsRectangleAndTurnsOcclusionOff) {
    CIGrCompute* probe = GrComputeCreate(PostShadowTestNoteDraw, nullptr, 0);
    GrModelSetCompute(m_tiny, probe);
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_OCCLUSION, 1);
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_OCCLUSION, 3);
    const float d[3] = {0, 0, 1};
    const float rect[4] = {0.5f, 0.25f, 1, 0.75f};
    float m[16];
    for (bool clear : {true, false}) {
        s_postShadowMetrics[0] = s_postShadowMetrics[1] = 99;
        GrComputeAdvanceStamp();
        D3dRecordClearLog();
        PostProcShadowView(d, POST_SURFACE_SHADOW_BACKLIGHT, POST_SURFACE_SHADOW_BACKLIGHT, clear, rect, 1, 1, &m_tiny,
                           m);
        PostProcRestoreBackBuffer();
        const std::vector<std::string> calls = D3dRecordTestCallsIf([](const std::string& line) {
            return line.find("SetRenderTarget(") != std::string::npos ||
                   line.find("SetDepthStencilSurface(") != std::string::npos ||
                   line.find("Clear(") != std::string::npos || line.find("SetViewport(") != std::string::npos;
        });
        ASSERT_GE(calls.size(), 3u) << clear;
        // The device's stand-in colour surface of the map's size.
        EXPECT_EQ(calls[0].find("SetRenderTarget(0, rt"), 0u) << calls[0];
        EXPECT_EQ(calls[1].find("SetDepthStencilSurface(tex"), 0u) << calls[1];
        EXPECT_EQ(D3dRecordTestLines("Clear(0, null, 0x2, 0x0").size(), clear ? 1u : 0u) << clear;
        // The map's, the rectangle's (y from the top), the map's again, the
        // back buffer's.
        const std::vector<std::string> viewports = D3dRecordTestCallsIf(
            [](const std::string& line) { return line.find("SetViewport(") != std::string::npos; });
        EXPECT_EQ(viewports, (std::vector<std::string>{"SetViewport({0, 0, 1024, 1024}, 0, 1) -> D3D_OK",
                                                       "SetViewport({512, 256, 512, 512}, 0, 1) -> D3D_OK",
                                                       "SetViewport({0, 0, 1024, 1024}, 0, 1) -> D3D_OK",
                                                       "SetViewport({0, 0, 1024, 768}, 0, 1) -> D3D_OK"}));
        EXPECT_EQ(s_postShadowMetrics[0], 0u) << clear;
        EXPECT_EQ(s_postShadowMetrics[1], 0u) << clear;
        EXPECT_EQ(GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_OCCLUSION), 1u);
        EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_OCCLUSION), 3u);
    }
    GrModelSetCompute(m_tiny, nullptr);
    probe->DecRef();
}

// An empty model list asserts and draws nothing.
TEST_F(PostProcShadowsTest, AnEmptyModelListAssertsAndDrawsNothing) {
    const float d[3] = {0, -1, 0};
    const float rect[4] = {0, 0, 1, 1};
    float m[16] = {};
    D3dRecordClearLog();
    PostProcRenderShadows(d, true, 1, 0, nullptr);
    EXPECT_TRUE(m_asserts.Saw("models"));
    m_asserts.Clear();
    PostProcShadowView(d, POST_SURFACE_SHADOW, POST_SURFACE_SHADOW, true, rect, 1, 0, &m_tiny, m);
    EXPECT_TRUE(m_asserts.Saw("models"));
    m_asserts.Clear();
    PostProcBacklightShadows(d, 2, nullptr, rect, true);
    EXPECT_TRUE(m_asserts.Saw("models"));
    m_asserts.Clear();
    // A count of 0 is no backlight at all, not a fault.
    PostProcBacklightShadows(d, 0, nullptr, rect, true);
    EXPECT_FALSE(m_asserts.Saw("models"));
    GrDevFlush();
    EXPECT_TRUE(D3dRecordTestLines("SetDepthStencilSurface(").empty());
    EXPECT_TRUE(D3dRecordTestLines("Draw").empty());
    EXPECT_TRUE(std::all_of(std::begin(m), std::end(m), [](float v) { return v == 0; }));  // not written
}

}  // namespace
