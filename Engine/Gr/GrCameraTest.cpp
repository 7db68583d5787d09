/*
 * Checks the camera against a test device: the jump flag, reference counts, what reaches the
 * occlusion camera, the pass flag assert and reads without a frustum. The fixture sets the
 * projection and makes a camera; its view helper loads a look-at matrix and has the camera take
 * the resulting frustum. Every such call is compared with the one before, so the order of the
 * views within a test is part of the test.
 */
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GrCameraTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        // Has to be set before the first view, since the camera takes its frustum from the current
        // projection and view together. Near 1 and far 100 come back in the occlusion test.
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-100, -50, 100, 50}, 1, 100);
        m_camera = GrCameraCreate();
    }
    void TearDown() override {
        // The camera goes first, while the device set up by the base class still exists.
        m_camera->DecRef();
        GrSceneTestDevice::TearDown();
    }
    // Views from eye along the direction at angle degrees from +z towards +x.
    void View(const Vec3& eye, float degrees) {
        // 0 degrees looks along +z and 90 along +x, the forward direction of a new camera.
        const float a = degrees * 3.14159265f / 180.0f;
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, eye, eye + Vec3{std::sin(a), 0, std::cos(a)}, {0, 1, 0});
        GrCameraUpdateFrustum(m_camera);
    }

    CIGrCamera* m_camera = nullptr;
};

TEST_F(GrCameraTest, TheJumpFlagFollowsMovesAndTurns) {
    // The first frustum compares with the origin and +x.
    View({0, 0, 0}, 90);
    // Same eye and same direction as the initial state, so the first frustum is no jump.
    EXPECT_EQ(m_camera->m_jump, 0u);
    View({0, 0, 0}, 0);
    // From +x to +z the dot product is 0, below the cosine limit.
    EXPECT_EQ(m_camera->m_jump, 1u);
    // Each row is measured from the row before: a repeat, a move of 119, one of exactly 120, a
    // turn of 44 degrees, two turns of 46 and last a move of 169, the root of 119 squared plus 120
    // squared.
    const struct {
        Vec3 eye;
        float degrees;
        uint32_t jump;
    } cases[] = {
        {{0, 0, 0}, 0, 0},     {{119, 0, 0}, 0, 0}, {{119, 120, 0}, 0, 1}, {{119, 120, 0}, 44, 0},
        {{119, 120, 0}, 90, 1}, {{119, 120, 0}, 44, 1}, {{0, 0, 0}, 44, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eye.x + c.eye.y + c.degrees);
        View(c.eye, c.degrees);
        EXPECT_EQ(m_camera->m_jump, c.jump);
    }
}

// The direction equals the initial +x, so the distance of 121 alone sets the flag.
TEST_F(GrCameraTest, AFirstFrustumFarFromTheOriginJumps) {
    View({0, 0, 121}, 90);
    EXPECT_EQ(m_camera->m_jump, 1u);
    EXPECT_NEAR(m_camera->m_forward.x, 1.0f, 1e-5f);
}

TEST_F(GrCameraTest, UpdatingTwiceKeepsTheSameFrustum) {
    View({5, 6, 7}, 30);
    CIGrFrustum* frustum = GrCameraGetFrustum(m_camera);
    const int32_t id = frustum->DdiId();
    // One reference is the camera's, the other is held outside it.
    EXPECT_EQ(frustum->GetRefCount(), 2u);
    GrCameraUpdateFrustum(m_camera);
    EXPECT_EQ(GrCameraGetFrustum(m_camera), frustum);
    // Setting the current frustum again adds one reference and releases one, which leaves the
    // count as it was.
    EXPECT_EQ(frustum->GetRefCount(), 2u);
    EXPECT_EQ(frustum->DdiId(), id);
    EXPECT_EQ(m_camera->m_jump, 0u);
}

TEST_F(GrCameraTest, TheOcclusionCameraGetsFrustumPlacementAndCell) {
    CIGrScene* scene = GrSceneCreate();
    GrCameraSetScene(m_camera, scene);
    EXPECT_EQ(m_camera->m_occlusion->GetCell(), nullptr);  // no frustum yet
    View({10, 20, 30}, 90);
    const Umbra::Frustum& f = m_camera->m_occlusion->GetFrustum();
    EXPECT_EQ(f.type, uint32_t(Umbra::FRUSTUM_PERSPECTIVE));
    EXPECT_NEAR(f.zNear, 1.0f, 1e-5f);
    EXPECT_NEAR(f.zFar, 100.0f, 1e-3f);
    EXPECT_LT(f.left, 0.0f);
    EXPECT_GT(f.right, 0.0f);
    const Matrix& m = m_camera->m_occlusion->GetCameraToWorldMatrix();
    // Row 3 of the device matrix holds the eye.
    EXPECT_NEAR(m.m[3][0], 10.0f, 1e-4f);
    EXPECT_NEAR(m.m[3][1], 20.0f, 1e-4f);
    EXPECT_NEAR(m.m[3][2], 30.0f, 1e-4f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[0][3], 0.0f);
    // View z goes to world +x.
    EXPECT_NEAR(m.m[2][0], 1.0f, 1e-5f);
    EXPECT_NEAR(m_camera->m_forward.x, 1.0f, 1e-5f);
    // The cell found at the origin is expected to be the one the camera got for its eye at 10, 20,
    // 30.
    Umbra::Cell* cell = GrSceneGetCellAt(scene, {});
    EXPECT_EQ(m_camera->m_occlusion->GetCell(), cell);
    // A null scene drops the reference; the cell stays.
    EXPECT_EQ(scene->GetRefCount(), 2u);
    GrCameraSetScene(m_camera, nullptr);
    EXPECT_EQ(scene->GetRefCount(), 1u);
    EXPECT_EQ(m_camera->m_occlusion->GetCell(), cell);
    scene->DecRef();
    // Null over null: there is no reference to take or drop, and the cell stays.
    GrCameraSetScene(m_camera, nullptr);
    EXPECT_EQ(m_camera->m_occlusion->GetCell(), cell);
}

TEST_F(GrCameraTest, PassFlagsOutsideTheMaskAssert) {
    EXPECT_EQ(GrCameraGetPassFlags(m_camera), 0xFFFFFFFFu);
    const struct {
        uint32_t flags;
        size_t asserts;
    } cases[] = {{0x100, 1}, {0xFFFFFFFF, 0}, {0xFF, 0}, {0, 0}, {0xFFFFFFFE, 1}};
    for (const auto& c : cases) {
        // A new catcher for each row, so the counts start from zero.
        CAssertCatcher asserts;
        GrCameraSetPassFlags(m_camera, c.flags);
        EXPECT_EQ(asserts.Count(), c.asserts) << c.flags;
        // The value is stored even when the assert fired.
        EXPECT_EQ(GrCameraGetPassFlags(m_camera), c.flags);
    }
}

TEST_F(GrCameraTest, OcclusionParamsNeedAnOcclusionCamera) {
    GrCameraSetOcclusionParams(m_camera, 640, 480, 5);
    const Umbra::CameraParameters& p = m_camera->m_occlusion->GetParameters();
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.properties, 5u);
    EXPECT_EQ(p.imageScaleX, 1.0f);
    EXPECT_EQ(p.imageScaleY, 1.0f);
    CIGrCamera* plain = GrCameraCreateWithFlags(0);
    EXPECT_EQ(plain->m_occlusion, nullptr);
    GrCameraSetOcclusionParams(plain, 640, 480, 5);
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // Setting a frustum also has to work with m_occlusion null.
    GrCameraUpdateFrustum(plain);
    EXPECT_NE(GrCameraGetFrustum(plain), nullptr);
    plain->DecRef();
}

TEST_F(GrCameraTest, FrustumReadsWithoutAFrustumAssertAndLeaveTheOutputs) {
    CAssertCatcher asserts;
    const Plane* planes = nullptr;
    const Vec3* corners = nullptr;
    GrCameraGetPlanesAndCorners(m_camera, &planes, &corners);
    Matrix m = {};
    // A marker value that shows whether the reads below write to the matrix.
    m.m[0][0] = 7;
    GrCameraGetDeviceProjection(m_camera, &m);
    GrCameraGetViewProjection(m_camera, &m);
    float depth[2] = {3, 4};
    GrCameraGetDepthRange(m_camera, depth);
    // One assert for each of the four reads.
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Saw("frustum"));
    EXPECT_EQ(planes, nullptr);
    EXPECT_EQ(m.m[0][0], 7.0f);
    EXPECT_EQ(depth[0], 3.0f);
    View({0, 0, 0}, 0);
    GrCameraGetPlanesAndCorners(m_camera, &planes, &corners);
    GrCameraGetDepthRange(m_camera, depth);
    // The planes come back as a pointer into the frustum, not as a copy.
    EXPECT_EQ(planes, GrCameraGetFrustum(m_camera)->m_planes);
    EXPECT_EQ(depth[0], GrCameraGetFrustum(m_camera)->m_depth.nearDepth);
    // Still the four from before: with a frustum the reads assert nothing.
    EXPECT_EQ(asserts.Count(), 4u);
}

}  // namespace
