/*
 * Tests compute objects through a fixture whose callback counts into m_runs, so most checks
 * compare that count after a few run calls. The stamp is process-wide and carries over between
 * tests, so they advance it, set it or compare against an earlier reading instead of expecting a
 * start value. Other tests read the bound, the scene's list and the occlusion object directly. The
 * resolve tests bracket their changes with begin and end calls to see what is held back.
 */
#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One scene and one compute object in it that counts its runs.
class GrComputeTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        m_scene = GrSceneCreate();
        // The callback gets the address of m_runs, which stays valid because TearDown releases the
        // object before the fixture goes away.
        m_compute = GrComputeCreate(GrSceneTestCount, &m_runs, 0);
        // This also makes the occlusion object, as none exists yet and no resolve is running. The
        // scene now has two references, the fixture's and the object's.
        GrComputeSetScene(m_compute, m_scene);
    }
    void TearDown() override {
        // Releasing the compute object first gives back its scene reference, so the next line
        // drops the last one while the device still exists.
        m_compute->DecRef();
        m_scene->DecRef();
        GrSceneTestDevice::TearDown();
    }

    CIGrScene* m_scene = nullptr;
    CIGrCompute* m_compute = nullptr;
    int m_runs = 0;
};

TEST_F(GrComputeTest, RunsOncePerFrameHoweverManyViewsSeeIt) {
    const Plane* planes = LookAlongZ()->m_planes;
    GrComputeSetBoundsSphere(m_compute, {0, 0, 20}, 1);
    // This call runs the callback and marks the object, so the next two find the current stamp and
    // do nothing, whichever path they take.
    GrComputeRun(m_compute, 0);
    GrComputeRunIfVisible(m_compute, 0, planes, 99);
    GrComputeRun(m_compute, 0);
    EXPECT_EQ(m_runs, 1);
    EXPECT_EQ(m_compute->m_stamp, GrComputeGetStamp());
    GrComputeAdvanceStamp();
    // With a new stamp the frustum pass gets there first and the pipeline's run is the one
    // skipped, giving 2 in total.
    GrComputeRunIfVisible(m_compute, 0, planes, 99);
    GrComputeRun(m_compute, 0);
    EXPECT_EQ(m_runs, 2);
}

TEST_F(GrComputeTest, TheStampSkipsZeroWhenItWraps) {
    IGrComputeSetStamp(0xFFFFFFFFu);
    // The object is now marked 0xFFFFFFFF. Advancing passes over 0 to 1, which differs from both
    // this mark and the fresh object's 0, so both run below.
    GrComputeRun(m_compute, 0);
    GrComputeAdvanceStamp();
    EXPECT_EQ(GrComputeGetStamp(), 1u);
    // A new object (stamp 0) runs on the first frame after the wrap.
    int runs = 0;
    // It joins no scene and gets no bounds, so it has no occlusion object; GrComputeRun needs
    // neither.
    CIGrCompute* fresh = GrComputeCreate(GrSceneTestCount, &runs, 0);
    GrComputeRun(fresh, 0);
    GrComputeRun(m_compute, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_runs, 2);
    fresh->DecRef();
}

TEST_F(GrComputeTest, TheFrustumPassTestsTheBound) {
    const Plane* planes = LookAlongZ()->m_planes;
    const struct {
        Vec3 centre;
        int runs;
    } cases[] = {{{0, 0, 20}, 1}, {{0, 0, -30}, 0}, {{500, 0, 20}, 0}, {{0, 0, 200}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.centre.x + c.centre.z);
        m_runs = 0;
        // Without a new stamp, a run in the previous case would suppress this one and look like a
        // failed frustum test.
        GrComputeAdvanceStamp();
        GrComputeSetBoundsSphere(m_compute, c.centre, 1);
        GrComputeRunIfVisible(m_compute, 0, planes, 99);
        EXPECT_EQ(m_runs, c.runs);
        // Without planes every bound passes.
        GrComputeRunIfVisible(m_compute, 0, nullptr, 0);
        // The count is 1 in each case for different reasons. The visible object already ran and is
        // skipped by its stamp, while the rejected ones were left unmarked and run now.
        EXPECT_EQ(m_runs, 1);
    }
}

TEST_F(GrComputeTest, FlagsSkipViewsByRenderFlags) {
    // The fourth row is the one where the paths differ: the 0x200000 skip holds back the
    // pipeline's run but not the scene's. The first row shows that render flags alone skip
    // nothing.
    const struct {
        uint32_t flags;
        uint32_t renderFlags;
        int pipelineRuns;
        int sceneRuns;
    } cases[] = {
        {0, GR_RENDER_FLAG_10 | GR_RENDER_FLAG_200000, 1, 1},
        {GR_COMPUTE_SKIP_RENDER_FLAG_10, GR_RENDER_FLAG_10, 0, 0},
        {GR_COMPUTE_SKIP_RENDER_FLAG_10, GR_RENDER_FLAG_200000, 1, 1},
        {GR_COMPUTE_SKIP_RENDER_FLAG_200000, GR_RENDER_FLAG_200000, 0, 1},
        {GR_COMPUTE_SKIP_RENDER_FLAG_200000, GR_RENDER_FLAG_10, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags * 1000 + c.renderFlags);
        m_compute->m_flags = c.flags;
        GrComputeAdvanceStamp();
        m_runs = 0;
        GrComputeRun(m_compute, c.renderFlags);
        EXPECT_EQ(m_runs, c.pipelineRuns);
        // The pipeline's run may have marked the object, so the scene's run needs a fresh stamp to
        // be judged by its flags alone.
        GrComputeAdvanceStamp();
        m_runs = 0;
        GrComputeRunIfVisible(m_compute, c.renderFlags, nullptr, 0);
        EXPECT_EQ(m_runs, c.sceneRuns);
    }
}

TEST_F(GrComputeTest, BoundsFromSphereAndBox) {
    GrComputeSetBoundsSphere(m_compute, {1, 2, 3}, 2);
    EXPECT_EQ(m_compute->m_bound.m_boxExtent, (Vec3{2, 2, 2}));
    // The radius reaches the box's corner, so a sphere of radius 2 gives about 3.46 and not 2.
    EXPECT_NEAR(m_compute->m_bound.m_sphereRadius, 2 * std::sqrt(3.0f), 1e-4f);
    Vec3 min, max;
    GrComputeGetBounds(m_compute, &min, &max);
    // Centre minus extent is 1 - 2, 2 - 2 and 3 - 2; the maximum adds 2 to each instead.
    EXPECT_EQ(min, (Vec3{-1, 0, 1}));
    EXPECT_EQ(max, (Vec3{3, 4, 5}));
    GrComputeSetBoundsBox(m_compute, {-4, 0, 2}, {4, 0.5f, 10});
    GrComputeGetBounds(m_compute, &min, &max);
    // The box is stored as centre and extent, here 0.25 and 0.25 for y. These values are exact in
    // binary, so the corners can be compared for equality.
    EXPECT_EQ(min, (Vec3{-4, 0, 2}));
    EXPECT_EQ(max, (Vec3{4, 0.5f, 10}));
}

TEST_F(GrComputeTest, TheOcclusionObjectCarriesTheTaggedAddressOnTheBox) {
    GrComputeSetBoundsBox(m_compute, {-4, 0, 2}, {4, 0.5f, 10});
    const Umbra::Object* object = m_compute->m_occlusion;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetUserPointer(), reinterpret_cast<uintptr_t>(m_compute) + 1);
    EXPECT_TRUE(object->GetProperty(Umbra::OBJECT_PROPERTY_OCCLUDER));
    EXPECT_TRUE(object->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));  // as every new object
    EXPECT_EQ(object->GetModel(), IGrDeviceUmbraGetObbModel());
    EXPECT_EQ(object->GetCell(), GrSceneGetCellAt(m_scene, {}));
    // Extents below 1 become 1.
    const Matrix& m = object->GetObjectToCellMatrix();
    // The box measures 8 by 0.5 by 8, and the thin y side is raised to 1. The translation is in
    // the fourth row and holds the minimum corner, not the centre.
    EXPECT_EQ(m.m[0][0], 8.0f);
    EXPECT_EQ(m.m[1][1], 1.0f);
    EXPECT_EQ(m.m[2][2], 8.0f);
    EXPECT_EQ((Vec3{m.m[3][0], m.m[3][1], m.m[3][2]}), (Vec3{-4, 0, 2}));
    // Leaving the scene leaves the cell.
    GrComputeSetScene(m_compute, nullptr);
    // The pointer taken above is still good, because leaving a scene keeps the occlusion object
    // and just places it again.
    EXPECT_EQ(object->GetCell(), nullptr);
    EXPECT_FALSE(m_compute->m_sceneLink.IsLinked());
}

TEST_F(GrComputeTest, BoxChangesWhileResolvingWaitForTheEnd) {
    GrComputeSetBoundsBox(m_compute, {0, 0, 0}, {2, 2, 2});
    // Starting from disabled makes the queued enable visible as a change once the resolve ends.
    IGrDeviceUmbraSetEnabled(m_compute->m_occlusion, false);
    IGrDeviceUmbraBeginResolve();
    IGrDeviceUmbraSetBounds(m_compute->m_occlusion, m_scene, {5, 5, 5}, {9, 9, 9});
    // The answer is 2 while the change is queued and 1 when it applies at once, as at the end of
    // this test.
    EXPECT_EQ(IGrDeviceUmbraSetEnabled(m_compute->m_occlusion, true), 2u);
    // Both changes are still pending, so the object keeps its old corner at 0 and stays disabled
    // until the resolve ends.
    EXPECT_EQ(m_compute->m_occlusion->GetObjectToCellMatrix().m[3][0], 0.0f);
    EXPECT_FALSE(m_compute->m_occlusion->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    IGrDeviceUmbraEndResolve();
    EXPECT_EQ(m_compute->m_occlusion->GetObjectToCellMatrix().m[3][0], 5.0f);
    EXPECT_TRUE(m_compute->m_occlusion->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
    EXPECT_EQ(IGrDeviceUmbraSetEnabled(m_compute->m_occlusion, false), 1u);
    EXPECT_FALSE(m_compute->m_occlusion->GetProperty(Umbra::OBJECT_PROPERTY_ENABLED));
}

TEST_F(GrComputeTest, ReleasingWhileResolvingDropsItsQueuedChanges) {
    CIGrCompute* other = GrComputeCreate(GrSceneTestCount, &m_runs, 0);
    GrComputeSetScene(other, m_scene);
    IGrDeviceUmbraBeginResolve();
    // This leaves a queued change for an object that is about to be destroyed.
    IGrDeviceUmbraSetBounds(other->m_occlusion, m_scene, {5, 5, 5}, {9, 9, 9});
    {
        CAssertCatcher asserts;
        // This was the last reference, so the destructor releases the occlusion object in the
        // middle of the resolve, which raises the assert.
        other->DecRef();
        EXPECT_TRUE(asserts.Saw("!s_umbraResolving"));
    }
    // Ending the resolve works through what is queued and must no longer find the released object
    // there.
    IGrDeviceUmbraEndResolve();
}

TEST_F(GrComputeTest, SettingTheSameSceneMovesItToTheEndWithOneReference) {
    int otherRuns = 0;
    CIGrCompute* other = GrComputeCreate(GrSceneTestCount, &otherRuns, 0);
    GrComputeSetScene(other, m_scene);
    // The three references are the fixture's and one from each compute object.
    EXPECT_EQ(m_scene->GetRefCount(), 3u);
    GrComputeSetScene(m_compute, m_scene);
    EXPECT_EQ(m_scene->GetRefCount(), 3u);
    // The second call moved m_compute behind the other object, though it had joined first.
    EXPECT_EQ(m_scene->m_areas[0]->computes.Head(), other);
    EXPECT_EQ(m_scene->m_areas[0]->computes.Tail(), m_compute);
    other->DecRef();
    // Destroying the other object returns its scene reference and unlinks it, leaving m_compute at
    // the head.
    EXPECT_EQ(m_scene->GetRefCount(), 2u);
    EXPECT_EQ(m_scene->m_areas[0]->computes.Head(), m_compute);
}

TEST_F(GrComputeTest, CreationRefusesANullCallback) {
    // The catcher records the assert and lets execution go on to the null return.
    CAssertCatcher asserts;
    EXPECT_EQ(GrComputeCreate(nullptr, nullptr, 0), nullptr);
    EXPECT_TRUE(asserts.Saw("callback"));
}

TEST_F(GrComputeTest, PresentAdvancesTheStamp) {
    // Earlier tests leave the stamp at varying values, so the check is on the difference.
    const uint32_t before = GrComputeGetStamp();
    GrDevPresent();
    EXPECT_EQ(GrComputeGetStamp(), before + 1);
}

}  // namespace
