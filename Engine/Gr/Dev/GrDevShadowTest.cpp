/*
 * Checks the light's basis, the fit of a view frustum into the shadow map, and the camera built
 * from both. The basis and fit tests call their functions directly and compare with numbers worked
 * out by hand. The remaining tests run on the light test scene, whose camera supplies the view
 * frustum, and compare the returned matrix, scale and fraction with what the two cameras report.
 * Rendering and merely building are told apart by the device's frame stamp.
 */
#include "Engine/Gr/Dev/GrDevRender.h"

#include "Engine/Gr/Dev/GrDevice.h"

#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLightTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

void GrShadowTestExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(GrDevShadowBasisTest, UpIsYUnlessTheLightIsNearlyVertical) {
    const GrDevShadowBasis level = GrDevShadowMakeBasis({0, 0, 1});
    // right is up x lightDir, here (0, 1, 0) x (0, 0, 1).
    GrShadowTestExpectNear(level.right, {1, 0, 0});
    GrShadowTestExpectNear(level.up, {0, 1, 0});
    // Straight down the up hint is (0, 0, -1). Its cross product with the light is (-1, 0, 0), and
    // lightDir x right gives (0, 0, -1) again.
    const GrDevShadowBasis down = GrDevShadowMakeBasis({0, -1, 0});
    GrShadowTestExpectNear(down.right, {-1, 0, 0});
    GrShadowTestExpectNear(down.up, {0, 0, -1});
    // |y| = 0.95 is already vertical: right = (0, 0, -1) x lightDir.
    const float side = std::sqrt(1 - 0.95f * 0.95f);
    // With Y as the hint, right would have been (0, 0, -1), so this result shows which hint was
    // chosen at the limit.
    GrShadowTestExpectNear(GrDevShadowMakeBasis({side, 0.95f, 0}).right, {0.95f, -side, 0});
}

// A pyramid along z from the origin with far corners (+-10, +-10, 10),
// moved by offset; the light looks along z, so light space is world space.
struct GrShadowTestPyramid {
    // Fills the points in the order GrDevShadowFit reads them: the apex first, then the four far
    // corners.
    explicit GrShadowTestPyramid(const Vec3& offset) {
        const float corners[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        points[0] = offset;
        for (uint32_t i = 0; i < 4; ++i)
            points[i + 1] = offset + Vec3{corners[i][0], corners[i][1], 10};
    }
    Vec3 points[5];
};

TEST(GrDevShadowFitTest, WithoutATexelSizeTheBoxHoldsTheWholeFrustum) {
    const GrShadowTestPyramid pyramid({0, 0, 0});
    GrDevShadowBox box = {};
    float fraction = 0;
    // The 64 x 64 map plays no part at a texel size of 0: nothing is scaled down or snapped.
    ASSERT_TRUE(GrDevShadowFit(GrDevShadowMakeBasis({0, 0, 1}), pyramid.points, {64, 64}, 0, &box, &fraction));
    GrShadowTestExpectNear(box.min, {-10, -10, 0});
    GrShadowTestExpectNear(box.max, {10, 10, 10});
    EXPECT_EQ(fraction, 1.0f);
}

TEST(GrDevShadowFitTest, BisectionFindsTheDepthFractionThatFitsAndSnapsTheBoxToTexels) {
    // 64 texels of 0.25 cover 16 units: the pyramid's 20 fit up to 0.8 of
    // its depth. The last accepted step is 0.7999267578125 (box z centre
    // 3.99963, snapped to 4); the interval ends at 0.800048828125.
    const GrShadowTestPyramid pyramid({0, 0, 0});
    GrDevShadowBox box = {};
    float fraction = 0;
    ASSERT_TRUE(GrDevShadowFit(GrDevShadowMakeBasis({0, 0, 1}), pyramid.points, {64, 64}, 0.25f, &box, &fraction));
    // Compared exactly, since the bisection's bounds are multiples of 1/8192, which a float holds
    // without rounding; this one is 6554/8192.
    EXPECT_EQ(fraction, 0.800048828125f);
    // The z bounds are the snapped centre 4 plus and minus half the map's 16 units, not the
    // pyramid's own depth.
    GrShadowTestExpectNear(box.min, {-8, -8, -4});
    GrShadowTestExpectNear(box.max, {8, 8, 12});
}

TEST(GrDevShadowFitTest, TheSnappedCentreMovesInWholeTexels) {
    // Everything fits in 32 units: the fraction is 1 and the centre
    // (1.1, 0.3, 4.9994) snaps to (1, 0.25, 5); the box is 32 units each way.
    const GrShadowTestPyramid pyramid({1.1f, 0.3f, 0});
    GrDevShadowBox box = {};
    float fraction = 0;
    ASSERT_TRUE(GrDevShadowFit(GrDevShadowMakeBasis({0, 0, 1}), pyramid.points, {128, 128}, 0.25f, &box, &fraction));
    // No step is rejected, so the upper end of the interval never leaves 1.
    EXPECT_EQ(fraction, 1.0f);
    // Half of 32 around the snapped centre: 1 - 16, 0.25 - 16 and 5 - 16.
    GrShadowTestExpectNear(box.min, {-15, -15.75f, -11});
    GrShadowTestExpectNear(box.max, {17, 16.25f, 21});
}

TEST(GrDevShadowFitTest, NothingFitsAnEmptyMapAndAFlatFrustumFails) {
    const GrShadowTestPyramid pyramid({0, 0, 0});
    const GrDevShadowBasis basis = GrDevShadowMakeBasis({0, 0, 1});
    GrDevShadowBox box = {};
    float fraction = 0;
    // With a map of no width every fraction above 0 is too wide, so the box remains the apex alone
    // and has no extent.
    EXPECT_FALSE(GrDevShadowFit(basis, pyramid.points, {0, 0}, 0.25f, &box, &fraction));
    // All points lie on the x axis, so the box is flat in y and z even when taken whole.
    const Vec3 flat[5] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    EXPECT_FALSE(GrDevShadowFit(basis, flat, {64, 64}, 0, &box, &fraction));
}

// Answers without touching the texture, because the fixture's m_noiseTexture points at a single
// byte that must not be read as one.
void GrShadowTestTextureInfo(const CIGrTexture*, GrDevTextureInfo* info) {
    info->ddiId = 1;
}

class GrDevShadowTest : public GrLightTestScene {
protected:
    void SetUp() override {
        // The base comes first, since m_device is used below.
        GrLightTestScene::SetUp();
        m_shadowCamera = GrCameraCreateWithFlags(0);
        // A stand-in for the stage-3 texture the recording driver cannot make.
        GrDevSetTextureInfoProc(GrShadowTestTextureInfo);
        m_device->m_noiseTexture = reinterpret_cast<CIGrTexture*>(&m_stage);
    }
    void TearDown() override {
        // The pointer does not lead to a real texture, so it is taken out before the base tears
        // the scene down.
        m_device->m_noiseTexture = nullptr;
        m_shadowCamera->DecRef();
        GrLightTestScene::TearDown();
        GrDevSetTextureInfoProc(nullptr);
    }
    CIGrCamera* m_shadowCamera = nullptr;
    uint8_t m_stage = 0;
};

// 1.02 squared is 1.0404, which is off by more than the tolerance of 0.01.
TEST_F(GrDevShadowTest, ALightDirectionOfLength102IsAssertedAndFails) {
    Matrix matrix = {};
    float scale = 0;
    // A value the fit cannot produce, to show that a failure leaves the fraction alone.
    float fraction = 5;
    CAssertCatcher asserts;
    EXPECT_EQ(GrDevRenderShadow(m_camera, {0, 0, 1.02f}, 0, 50, m_shadowCamera, 0, &matrix, &scale, &fraction), 0u);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"fabsf(MathMagnitudeSq(lightDir) - 1.0f) < .01f"});
    Matrix identity;
    MathMatrixIdentity(&identity);
    EXPECT_EQ(std::memcmp(&matrix, &identity, sizeof(Matrix)), 0);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(fraction, 5.0f);
}

TEST_F(GrDevShadowTest, TheShadowCameraSeesTheViewFrustumAndIsRendered) {
    // Read before the call, because a render answers the next frame stamp.
    const uint32_t stamp = GrDevActive()->m_frameStamp;
    Matrix matrix = {};
    float scale = 0;
    float fraction = 0;
    EXPECT_EQ(GrDevRenderShadow(m_camera, {0, 0, 1}, 0, 50, m_shadowCamera, 0, &matrix, &scale, &fraction),
              stamp + 1);
    EXPECT_EQ(fraction, 1.0f);
    float range[2] = {};
    GrCameraGetDepthRange(m_camera, range);
    // The scale is the inverse of the view camera's depth range, though the matrix belongs to the
    // shadow camera.
    EXPECT_FLOAT_EQ(scale, 1 / (range[1] - range[0]));
    ASSERT_NE(GrCameraGetFrustum(m_shadowCamera), nullptr);
    Matrix viewProjection;
    GrCameraGetViewProjection(m_shadowCamera, &viewProjection);
    // Byte for byte: the matrix handed out is the one the shadow camera still holds after the
    // render.
    EXPECT_EQ(std::memcmp(&matrix, &viewProjection, sizeof(Matrix)), 0);
}

// The builder alone fits the same camera and renders nothing.
TEST_F(GrDevShadowTest, TheBuilderFitsTheShadowCameraWithoutRendering) {
    const uint32_t stamp = GrDevActive()->m_frameStamp;
    Matrix built = {};
    float scale = 0;
    float fraction = 0;
    EXPECT_TRUE(GrDevBuildShadowCamera(m_camera, {0, 0, 1}, 0, 50, m_shadowCamera, &built, &scale, &fraction));
    // An unchanged stamp shows that no frame was rendered.
    EXPECT_EQ(GrDevActive()->m_frameStamp, stamp);
    EXPECT_EQ(fraction, 1.0f);
    Matrix viewProjection;
    GrCameraGetViewProjection(m_shadowCamera, &viewProjection);
    EXPECT_EQ(std::memcmp(&built, &viewProjection, sizeof(Matrix)), 0);
}

}  // namespace
