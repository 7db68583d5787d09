/*
 * Checks which wind points reach a view's frame, which records the driver layer receives and which
 * mask bits a sphere gets. The fixture creates points with a fixed near distance and strength, so
 * a test varies only position, far distance and scene. Each collecting test runs GrWindCollect
 * against the recording m_ddi, then reads the frame back through the GrWindGet functions, so the
 * collect has to come first.
 */
#include "Engine/Gr/GrLightTestUtil.h"
#include "Engine/Gr/GrWind.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class GrWindTest : public GrLightTestScene {
protected:
    // Gives back the one reference each point was created with, before the base class takes its
    // scene down.
    void TearDown() override {
        for (IGrWindPoint* wind : m_winds)
            wind->Release();
        GrLightTestScene::TearDown();
    }
    // m_winds keeps the reference, so callers must not release the result.
    IGrWindPoint* Wind(const Vec3& position, float farDist, CIGrScene* scene) {
        IGrWindPoint* wind = GrWindPointCreate();
        m_winds.push_back(wind);
        wind->SetPosition(position);
        wind->SetRange(1, farDist);
        wind->SetStrength(3);
        wind->SetScene(scene);
        return wind;
    }
    std::vector<CGrWind*> Frame() const {
        return {GrWindGetArray(), GrWindGetArray() + GrWindGetCount(DDI_WIND)};
    }

    std::vector<IGrWindPoint*> m_winds;
};

TEST_F(GrWindTest, AViewSendsEveryEnabledWindPointOfTheSceneInDepthOrder) {
    IGrWindPoint* far = Wind({0, 0, 50}, 4, m_scene);
    Wind({0, 0, 5}, 4, nullptr);
    Wind({0, 0, 6}, 4, m_scene)->SetEnabled(0);
    // Outside the view: wind points are not culled.
    IGrWindPoint* behind = Wind({0, 0, -300}, 4, m_scene);
    // Of the four points, the one without a scene and the disabled one drop out.
    EXPECT_EQ(GrWindCollect(&m_ddi, m_camera, 0), 2u);
    EXPECT_EQ(Frame(), (std::vector<CGrWind*>{GrWindOf(behind), GrWindOf(far)}));
    ASSERT_EQ(m_ddi.m_rows.size(), 2u);
    // A record is position, near, far and strength: six floats, 24 bytes.
    const float farRecord[6] = {0, 0, 50, 1, 4, 3};
    EXPECT_EQ(m_ddi.m_rows[1], (GrTestDdiRow{GR_TEST_DDI_WIND, 1,
                                             std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(farRecord),
                                                                  reinterpret_cast<const uint8_t*>(farRecord) + 24)}));
    EXPECT_EQ(m_ddi.m_rows[0].index, 0u);
}

TEST_F(GrWindTest, AtMostSixtyThreeAreSentAndUpToThatAllAre) {
    for (uint32_t count : {63u, 70u}) {
        SCOPED_TRACE(count);
        // The second round adds only the seven points missing to 70.
        while (m_winds.size() < count)
            Wind({0, 0, float(m_winds.size())}, 2, m_scene);
        m_ddi.m_rows.clear();
        EXPECT_EQ(GrWindCollect(&m_ddi, m_camera, 0), count);
        // GrWindCollect answers how many points were gathered, 70 in the second round, while the
        // frame keeps 63.
        EXPECT_EQ(GrWindGetCount(DDI_WIND), 63u);
        ASSERT_EQ(m_ddi.m_rows.size(), 63u);
        for (uint32_t i = 0; i < 63; ++i)
            EXPECT_EQ(m_ddi.m_rows[i].index, i);
    }
}

TEST_F(GrWindTest, MasksSetTheBitsOfTouchingWindPoints) {
    Wind({0, 0, 10}, 2, m_scene);
    Wind({0, 0, 20}, 0, m_scene);
    GrWindCollect(&m_ddi, m_camera, 0);
    // Reaching the boundary counts as touching: at z 13 the distance 3 equals 2 + 1, at 13.01 it
    // is larger. In the last case the distance 5 is within 2 + 5 and equals 0 + 5, so both bits
    // are set.
    const struct {
        Vec4 sphere;
        uint64_t mask;
    } cases[] = {
        {{0, 0, -50, 1}, 0},
        {{0, 0, 13, 1}, 0x1},
        {{0, 0, 13.01f, 1}, 0},
        {{0, 0, 20, 0}, 0x2},  // far 0 still touches its own position
        {{0, 1, 20, 0.5f}, 0},
        {{0, 0, 15, 5}, 0x3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sphere.z);
        EXPECT_EQ(GrWindGetMask(c.sphere), c.mask);
    }
}

TEST_F(GrWindTest, RangesAndPositionsAtTheHugeExtentAssert) {
    IGrWindPoint* wind = Wind({0, 0, 0}, 1, nullptr);
    CAssertCatcher asserts;
    wind->SetRange(0, HUGE_EXTENT);
    EXPECT_TRUE(asserts.Saw("nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT"));
    wind->SetPosition({HUGE_EXTENT, 0, 0});
    EXPECT_EQ(asserts.Count(), 2u);
    wind->SetRange(0, 999999);
    EXPECT_EQ(asserts.Count(), 2u);
}

}  // namespace

namespace {

TEST_F(GrWindTest, ACameraWithoutAFrustumAssertsAndSendsNothing) {
    CIGrCamera* camera = GrCameraCreate();
    GrCameraSetScene(camera, m_scene);
    Wind({0, 0, 5}, 1, m_scene);
    IGrLightPoint* light = GrLightPointCreate();
    light->SetScene(m_scene);
    CAssertCatcher asserts;
    // The point still counts as gathered although the frame ends up empty.
    EXPECT_EQ(GrWindCollect(&m_ddi, camera, 0), 1u);
    EXPECT_EQ(GrLightCollect(&m_ddi, camera, GR_RENDER_FLAG_ALL_LIGHTS), 1u);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(GrWindGetCount(DDI_WIND), 0u);
    EXPECT_EQ(GrLightGetCount(DDI_LIGHTS), 0u);
    ASSERT_EQ(m_ddi.m_rows.size(), 1u);
    EXPECT_EQ(m_ddi.m_rows[0].call, uint32_t(GR_TEST_DDI_CLEAR_LIGHTS));
    light->Release();
    camera->DecRef();
}

}  // namespace
