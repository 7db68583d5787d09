// The game and cut-scene renderers on the recording device, without a map:
// the matrices' refresh once a frame, world rays and screen points that
// agree, the stereo eyes, the unusable frustum, the cut-scene's passes and
// the cut-scene renderer's fixed answers.

#include "Game/WorldView/WvCinemaRenderer.h"
#include "Game/WorldView/WvGameRenderer.h"

#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinContextTestUtil.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Game/WorldView/WvTweaker.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A cinema context that logs the renderers' calls and may take the screen
// or give a camera.
class CWvRenderTestCinema final : public CCinTestContext {
public:
    bool IsScreenOverridden() override { return claims; }
    bool GetCameraFrame(Vec3* eye, Vec3* center, Vec3* up, float* fov) override {
        if (!hooked)
            return false;
        *eye = hookEye;
        *center = hookCenter;
        *up = {0.0f, 0.0f, -1.0f};
        *fov = 1.0f;
        return true;
    }
    void ApplyCamera(float zNear, float zFar) override {
        log.push_back("depth " + std::to_string(int(zFar)));
    }
    void Render(uint32_t pass) override { log.push_back("draw " + std::to_string(pass)); }

    bool claims = false;
    bool hooked = false;
    Vec3 hookEye = {};
    Vec3 hookCenter = {1.0f, 0.0f, 0.0f};
    std::vector<std::string> log;
};

class WvGameRendererTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 800, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 600, false);
        CinemaContextOverride(&m_cinema);
    }
    void TearDown() override {
        CinemaContextOverride(nullptr);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 0, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 0, false);
        GrSceneTestDevice::TearDown();
    }

    CWvRenderTestCinema m_cinema;
};

void WvRenderTestExpectNear(const Vec3& seen, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(seen.x, expected.x, tolerance);
    EXPECT_NEAR(seen.y, expected.y, tolerance);
    EXPECT_NEAR(seen.z, expected.z, tolerance);
}

TEST_F(WvGameRendererTest, TheMatricesAreRefreshedOnceAFrame) {
    WorldViewInt::CGameRenderer renderer;
    const Vec2 screen = {0.25f, -0.5f};
    Vec3 origin, direction;
    renderer.GetWorldRay(&screen, &origin, &direction);
    renderer.GetWorldRay(&screen, &origin, &direction);
    Vec2 point;
    float distance = 0.0f;
    renderer.WorldToScreen(&origin, &point, &distance);
    EXPECT_EQ(renderer.GetMatrixRefreshCount(), 1u);
    renderer.Advance(0.1f, 0.1f);
    renderer.GetWorldRay(&screen, &origin, &direction);
    renderer.GetWorldRay(&screen, &origin, &direction);
    EXPECT_EQ(renderer.GetMatrixRefreshCount(), 2u);
}

// Without a camera manager the view looks from the origin along +x: the
// middle of the screen looks straight ahead, and every point along a ray
// lands back on the screen point it came from, in front of the camera.
TEST_F(WvGameRendererTest, WorldRaysAndScreenPointsAgree) {
    WorldViewInt::CGameRenderer renderer;
    const Vec2 middle = {0.0f, 0.0f};
    Vec3 origin, direction;
    renderer.GetWorldRay(&middle, &origin, &direction);
    WvRenderTestExpectNear(direction, {1.0f, 0.0f, 0.0f}, 1e-4f);
    const Vec2 screens[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {-0.9f, 0.3f}, {0.7f, -0.8f}};
    for (const Vec2& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "," << screen.y);
        renderer.GetWorldRay(&screen, &origin, &direction);
        EXPECT_NEAR(MathLength(direction), 1.0f, 1e-4f);
        for (const float along : {10.0f, 500.0f}) {
            const Vec3 point = origin + direction * along;
            Vec2 seen;
            float distance = 0.0f;
            EXPECT_EQ(renderer.WorldToScreen(&point, &seen, &distance), &seen);
            EXPECT_NEAR(seen.x, screen.x, 1e-3f);
            EXPECT_NEAR(seen.y, screen.y, 1e-3f);
            EXPECT_GT(distance, 0.0f);
        }
    }
}

// A point behind the camera mirrors through the middle of the screen.
TEST_F(WvGameRendererTest, APointBehindTheCameraMirrors) {
    WorldViewInt::CGameRenderer renderer;
    const Vec3 ahead = {100.0f, 20.0f, 10.0f};
    const Vec3 behind = {-100.0f, -20.0f, -10.0f};
    Vec2 front, back;
    float distance = 0.0f;
    renderer.WorldToScreen(&ahead, &front, &distance);
    renderer.WorldToScreen(&behind, &back, &distance);
    EXPECT_GT(std::fabs(front.x), 0.01f);
    EXPECT_NEAR(back.x, -front.x, 1e-4f);
    EXPECT_NEAR(back.y, -front.y, 1e-4f);
}

TEST_F(WvGameRendererTest, NullOutputsAreReported) {
    WorldViewInt::CGameRenderer renderer;
    CAssertCatcher asserts;
    const Vec2 screen = {};
    const Vec3 point = {1.0f, 0.0f, 0.0f};
    Vec3 origin;
    float zNear = 0.0f;
    renderer.GetWorldRay(&screen, &origin, nullptr);
    renderer.WorldToScreen(&point, nullptr, nullptr);
    renderer.GetDepthRange(&zNear, nullptr);
    for (const char* text : {"worldRayDirection", "screenPoint", "distanceFromViewPlane", "zFar"})
        EXPECT_TRUE(asserts.Saw(text)) << text;
}

// The stereo eyes stand the tweaker's separation apart across the view and
// look at a point pulled back by the convergence.
TEST_F(WvGameRendererTest, TheStereoEyesStandApart) {
    CameraTweakerCreate();
    const float separation = CameraSettings()->GetStereoSeparation();
    const float convergence = CameraSettings()->GetStereoConvergence();
    WorldViewInt::CGameRenderer renderer;
    const struct {
        int eye;
        Vec3 eyePoint;
        Vec3 center;
    } cases[] = {
        {WORLD_VIEW_EYE_SINGLE, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {WORLD_VIEW_EYE_LEFT, {0.0f, separation, 0.0f}, {1.0f - convergence, 0.0f, 0.0f}},
        {WORLD_VIEW_EYE_RIGHT, {0.0f, -separation, 0.0f}, {1.0f - convergence, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eye);
        WorldViewInt::CEyeView view;
        renderer.GetEyeView(c.eye, &view);
        WvRenderTestExpectNear(view.eye, c.eyePoint, 1e-5f);
        WvRenderTestExpectNear(view.center, c.center, 1e-5f);
    }
    CameraTweakerDestroy();
}

// A view far out of the world is logged with its corners and drawn with
// an identity view.
TEST_F(WvGameRendererTest, AnUnusableFrustumIsLoggedAndTheViewReset) {
    m_cinema.hooked = true;
    m_cinema.hookEye = {3e6f, 3e6f, 3e6f};
    m_cinema.hookCenter = {3e6f + 1.0f, 3e6f, 3e6f};
    WorldViewInt::CGameRenderer renderer;
    CLogCatcher log;
    renderer.SetTransforms(WORLD_VIEW_EYE_SINGLE);
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    ASSERT_EQ(errors.size(), 12u);
    EXPECT_EQ(errors[0], u"Invalid frustum:");
    EXPECT_EQ(errors[3], u"CameraFov = 1.000000");
    EXPECT_EQ(errors[11].substr(0, 8), u"Point 7:");
    Vec4 rows[3];
    GrTransGetMatrix(GR_TRANSFORM_VIEW, &rows[0], &rows[1], &rows[2]);
    for (int i = 0; i < 3; ++i) {
        const float* row = &rows[i].x;
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(row[j], i == j ? 1.0f : 0.0f) << i << j;
    }
}

// Without a map (or with the world disabled, or claimed by a cut-scene)
// the frame still runs the cut-scene's depth range and both its passes.
TEST_F(WvGameRendererTest, TheCutScenePassesRunWhateverIsDrawn) {
    const struct {
        bool claims;
        int worldDisabled;
    } cases[] = {{false, 0}, {true, 0}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worldDisabled);
        m_cinema.claims = c.claims;
        m_cinema.log.clear();
        WorldViewInt::CGameRenderer renderer;
        renderer.Render(0.1f, WORLD_VIEW_EYE_SINGLE, c.worldDisabled);
        EXPECT_EQ(m_cinema.log, (std::vector<std::string>{"depth 60000", "draw 0", "draw 1"}));
    }
}

TEST_F(WvGameRendererTest, TheCutSceneRendererHasNoCamera) {
    WorldViewInt::CCinemaRenderer renderer;
    EXPECT_EQ(renderer.IsCameraAvailable(), 0);
    float zNear = 0.0f;
    float zFar = 0.0f;
    renderer.GetDepthRange(&zNear, &zFar);
    EXPECT_EQ(zFar, 60000.0f);
    EXPECT_EQ(zNear, 14.6484375f);
    CAssertCatcher asserts;
    const Vec2 screen = {0.5f, 0.5f};
    Vec3 origin = {1.0f, 2.0f, 3.0f};
    Vec3 direction = {1.0f, 2.0f, 3.0f};
    renderer.GetWorldRay(&screen, &origin, &direction);
    EXPECT_EQ(origin, (Vec3{}));
    EXPECT_EQ(direction, (Vec3{}));
    const Vec3 point = {1.0f, 0.0f, 0.0f};
    Vec2 seen = {3.0f, 4.0f};
    float distance = 5.0f;
    renderer.WorldToScreen(&point, &seen, &distance);
    EXPECT_EQ(seen.x, 0.0f);
    EXPECT_EQ(seen.y, 0.0f);
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(asserts.Count(), 2u);
}

TEST_F(WvGameRendererTest, TheCutSceneRendererDrawsItsPassesWithoutAMap) {
    WorldViewInt::CCinemaRenderer renderer;
    renderer.Render(0.1f, WORLD_VIEW_EYE_SINGLE, 0);
    EXPECT_EQ(m_cinema.log, (std::vector<std::string>{"depth 60000", "draw 0", "draw 1"}));
}

}  // namespace
