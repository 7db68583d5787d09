// The renderers' arithmetic: the near plane, the clip-to-screen division,
// and world rays and screen points against glm's unProject and project of
// the same matrix.

#include "Game/WorldView/WvRenderView.h"

#include "Tests/LogCatcher.h"

#include <glm/ext/matrix_projection.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// glm's column-vector matrix as our row-vector one: the same numbers.
Matrix WvRenderTestFromGlm(const glm::mat4& m) {
    Matrix out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            out.m[row][column] = m[row][column];
    }
    return out;
}

glm::mat4 WvRenderTestViewProj() {
    const glm::mat4 view = glm::lookAt(glm::vec3(-300, 120, -400), glm::vec3(50, -20, 30), glm::vec3(0, 0, -1));
    return glm::perspectiveZO(1.1f, 1.6f, 12.0f, 9000.0f) * view;
}

TEST(WvRenderViewTest, TheNearPlaneScalesWithTheFieldOfView) {
    const struct {
        float far;
        float fov;
        float near;
    } cases[] = {
        {1048576.0f, WorldViewInt::WORLD_VIEW_DEFAULT_FOV, 625.0f},
        {1048576.0f, WorldViewInt::WORLD_VIEW_DEFAULT_FOV / 2.0f, 1250.0f},
        {60000.0f, WorldViewInt::WORLD_VIEW_DEFAULT_FOV, 60000.0f * 625.0f / 1048576.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fov);
        EXPECT_FLOAT_EQ(WorldViewInt::WvRenderNearPlane(c.far, c.fov), c.near);
    }
}

// A field of view the projection cannot use is reported and the default
// one takes its place: no division by zero, no NaN.
TEST(WvRenderViewTest, AnUnusableFieldOfViewFallsBackToTheDefault) {
    const float cases[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), 4.0f};
    for (const float fov : cases) {
        SCOPED_TRACE(fov);
        CLogCatcher log;
        EXPECT_EQ(WorldViewInt::WvRenderUsableFov(fov), WorldViewInt::WORLD_VIEW_DEFAULT_FOV);
        EXPECT_FLOAT_EQ(WorldViewInt::WvRenderNearPlane(1048576.0f, fov), 625.0f);
        EXPECT_FALSE(log.Lines().empty());
    }
    EXPECT_EQ(WorldViewInt::WvRenderUsableFov(0.5f), 0.5f);
}

TEST(WvRenderViewTest, PointsOnOrBehindTheCameraPlaneMirror) {
    const struct {
        Vec4 clip;
        Vec2 screen;
    } cases[] = {
        {{2.0f, 3.0f, 5.0f, 4.0f}, {0.5f, 0.75f}},
        {{2.0f, 3.0f, 5.0f, -2.0f}, {1.0f, 1.5f}},
        // On the plane: divided by -1e-6, then mirrored.
        {{2e-6f, -3e-6f, 5.0f, 0.0f}, {2.0f, -3.0f}},
        {{1e-6f, 1e-6f, 0.0f, 1e-9f}, {1.0f, 1.0f}},
        {{1e-6f, 1e-6f, 0.0f, -1e-9f}, {1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip.w);
        const Vec2 screen = WorldViewInt::WvRenderClipToScreen(c.clip);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-4f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-4f);
    }
}

TEST(WvRenderViewTest, ScreenPointsMatchGlmProject) {
    const glm::mat4 viewProj = WvRenderTestViewProj();
    const Matrix ours = WvRenderTestFromGlm(viewProj);
    const glm::vec4 viewport(-1, -1, 2, 2);
    const glm::vec3 points[] = {{50, -20, 30}, {0, 0, 0}, {400, 300, -200}, {-100, 80, 60}};
    for (const glm::vec3& p : points) {
        SCOPED_TRACE(p.x);
        const glm::vec3 expected = glm::projectZO(p, glm::mat4(1.0f), viewProj, viewport);
        const Vec2 screen = WorldViewInt::WvRenderClipToScreen(WorldViewInt::WvRenderTransform(ours, {p.x, p.y, p.z, 1}));
        EXPECT_NEAR(screen.x, expected.x, 1e-4f);
        EXPECT_NEAR(screen.y, expected.y, 1e-4f);
    }
}

// The ray under a screen point starts where glm unprojects the point at
// depth 0 and runs toward where it unprojects it at depth 1 (glm in double:
// the reference must not lose what the float inverse loses).
TEST(WvRenderViewTest, ScreenRaysMatchGlmUnProject) {
    const glm::mat4 viewProj = WvRenderTestViewProj();
    const Matrix ours = WvRenderTestFromGlm(viewProj);
    const glm::dmat4 reference(viewProj);
    const glm::dvec4 viewport(-1, -1, 2, 2);
    const Vec2 screens[] = {{0, 0}, {0.5f, -0.25f}, {-1, 1}, {0.9f, 0.9f}};
    for (const Vec2& s : screens) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        const glm::dvec3 near = glm::unProjectZO(glm::dvec3(s.x, s.y, 0.0), glm::dmat4(1.0), reference, viewport);
        const glm::dvec3 far = glm::unProjectZO(glm::dvec3(s.x, s.y, 1.0), glm::dmat4(1.0), reference, viewport);
        const glm::dvec3 along = glm::normalize(far - near);
        Vec3 origin, direction;
        ASSERT_TRUE(WorldViewInt::WvRenderScreenRay(ours, s, &origin, &direction));
        const double tolerance = 1e-4 * std::max(1.0, glm::length(near));
        EXPECT_NEAR(origin.x, near.x, tolerance);
        EXPECT_NEAR(origin.y, near.y, tolerance);
        EXPECT_NEAR(origin.z, near.z, tolerance);
        EXPECT_NEAR(direction.x, along.x, 1e-5);
        EXPECT_NEAR(direction.y, along.y, 1e-5);
        EXPECT_NEAR(direction.z, along.z, 1e-5);
    }
}

// A matrix that projects everything onto one line has no ray: both answers
// zero.
TEST(WvRenderViewTest, AFlatMatrixHasNoScreenRay) {
    Matrix flat = {};
    flat.m[3][3] = 1.0f;
    Vec3 origin = {1, 1, 1}, direction = {1, 1, 1};
    EXPECT_FALSE(WorldViewInt::WvRenderScreenRay(flat, {0.5f, 0.5f}, &origin, &direction));
    EXPECT_EQ(origin, Vec3{});
    EXPECT_EQ(direction, Vec3{});
}

}  // namespace
