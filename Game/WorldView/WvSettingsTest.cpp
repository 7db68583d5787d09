/*
 * Drives the settings smoother through a real tweaker, a recording test camera and camera
 * definitions built in local memory. The fixture creates the tweaker before each test body and
 * destroys it afterwards; the lifetime test does this by hand to try both orders of destruction.
 * Expected glides come from a separate formula, so the smoother is not checked against itself.
 * Changes reach the settings through the tweaker's setters, which call the listener once Start has
 * registered it.
 */
#include "Game/WorldView/WvSettings.h"

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentValue.h"
#include "Game/WorldView/WvTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using WorldViewInt::CCameraSettings;

// A camera definition of the content built in place.
class CWvSettingsTestDef {
public:
    CWvSettingsTestDef(int64_t transitionMs, float fovDegrees, Vec2 zoomRange) {
        // Builds the object in the raw bytes; the fields can be set only after this.
        Content::CCameraDef::Construct(m_memory);
        Def()->m_TimeTransition = Content::Time64FromValue(transitionMs);
        Def()->m_Fov = fovDegrees;
        Def()->m_Distance = {{zoomRange.x, zoomRange.y}};
    }
    // The memory is a plain byte array, so the destructor has to be called by hand.
    ~CWvSettingsTestDef() { Def()->~CCameraDef(); }
    // Not copyable, because a copy would duplicate the bytes of a live object and then destroy
    // both.
    CWvSettingsTestDef(const CWvSettingsTestDef&) = delete;
    CWvSettingsTestDef& operator=(const CWvSettingsTestDef&) = delete;

    const Content::ICameraDef* Get() { return Def(); }

private:
    Content::CCameraDef* Def() { return reinterpret_cast<Content::CCameraDef*>(m_memory); }

    // Aligned for the real class, since a byte array alone promises no such alignment.
    alignas(Content::CCameraDef) unsigned char m_memory[sizeof(Content::CCameraDef)];
};

// The tweaker exists around each test, as it does around the world view.
class WvSettingsTest : public ::testing::Test {
protected:
    // The camera member is constructed before this body runs and destroyed after the destructor's
    // body, so it outlives the tweaker at both ends.
    WvSettingsTest() { CameraTweakerCreate(); }
    ~WvSettingsTest() override { CameraTweakerDestroy(); }

    WvTest::CWvTestCamera m_camera;
};

// One step of the critically damped glide, written out.
float WvSettingsTestStep(float smoothTime, float value, float target, float velocity, float dt) {
    // With smooth time 1 and a step of 0.05, w is 2 and k is 0.1, so e is 1 / 1.10517 = 0.90484,
    // close to exp(-0.1). From 75 toward 100 at rest, c is -25 and t is -2.5, giving 100 - 27.5 *
    // 0.90484 = 75.117.
    const float w = 2.0f / smoothTime;
    const float k = w * dt;
    const float e = 1.0f / (1.0f + k + 0.5f * k * k + 0.16666667f * k * k * k);
    const float c = value - target;
    const float t = (velocity + w * c) * dt;
    return target + (c + t) * e;
}

}  // namespace

TEST_F(WvSettingsTest, StartTakesTheTweakersValuesAndRegistersOnce) {
    CCameraSettings settings;
    // Before Start the members hold their initial values: smooth time 1 and everything else zero.
    EXPECT_EQ(settings.GetFovSmoother().smoothTime, 1.0f);
    EXPECT_EQ(settings.GetFov(), 0.0f);
    EXPECT_FALSE(settings.IsTweakerRegistered());
    CameraSettings()->SetFov(1.2f);
    CameraSettings()->SetZoomRange({50.0f, 400.0f});
    EXPECT_EQ(settings.GetFov(), 0.0f) << "not listening before Start";
    settings.Start();
    // The second call must leave one registration and the same values.
    settings.Start();
    EXPECT_TRUE(settings.IsTweakerRegistered());
    EXPECT_EQ(settings.GetFovSmoother().smoothTime, 0.1f);
    EXPECT_EQ(settings.GetZoomRangeSmoother().smoothTime, 0.1f);
    EXPECT_EQ(settings.GetFov(), 1.2f);
    EXPECT_EQ(settings.GetFovSmoother().target, 1.2f);
    EXPECT_EQ(settings.GetZoomRange(), (Vec2{50.0f, 400.0f}));
    EXPECT_EQ(settings.GetZoomRangeSmoother().target, (Vec2{50.0f, 400.0f}));
}

// Tweaker changes snap value and target, unless a camera definition rules.
TEST_F(WvSettingsTest, TweakerChangesSnapWithoutADefinition) {
    CCameraSettings settings;
    settings.Start();
    CameraSettings()->SetFov(1.0f);
    CameraSettings()->SetZoomRange({60.0f, 300.0f});
    EXPECT_EQ(settings.GetFov(), 1.0f);
    EXPECT_EQ(settings.GetFovSmoother().velocity, 0.0f);
    EXPECT_EQ(settings.GetZoomRange(), (Vec2{60.0f, 300.0f}));

    // Setting the definition changes targets only, and no step is taken here, so the values below
    // are still the ones snapped to before it.
    CWvSettingsTestDef def(500, 60.0f, {100.0f, 200.0f});
    settings.SetCameraDef(def.Get());
    CameraSettings()->SetFov(0.5f);
    CameraSettings()->SetZoomRange({10.0f, 20.0f});
    EXPECT_EQ(settings.GetFov(), 1.0f);
    EXPECT_EQ(settings.GetZoomRange(), (Vec2{60.0f, 300.0f}));
    // 60 degrees is about 1.047 radians; the tweaker's 0.5 has not replaced it as the target.
    EXPECT_FLOAT_EQ(settings.GetFovSmoother().target, 60.0f * 0.017453292f);
}

// A definition's transition time (at least 0.1 s), field of view in
// degrees and zoom range become the targets; values glide there.
TEST_F(WvSettingsTest, CameraDefinitionTargets) {
    struct Case {
        int64_t transitionMs;
        float smoothTime;
    };
    // 50, 0 and -500 ms are raised to the least time, 100 ms sits exactly on it, and 2000 ms
    // passes through as 2 s.
    const Case cases[] = {{50, 0.1f}, {0, 0.1f}, {-500, 0.1f}, {100, 0.1f}, {2000, 2.0f}};
    for (const Case& c : cases) {
        CCameraSettings settings;
        settings.Start();
        CWvSettingsTestDef def(c.transitionMs, 45.0f, {120.0f, 240.0f});
        settings.SetCameraDef(def.Get());
        EXPECT_FLOAT_EQ(settings.GetFovSmoother().smoothTime, c.smoothTime) << c.transitionMs;
        EXPECT_FLOAT_EQ(settings.GetZoomRangeSmoother().smoothTime, c.smoothTime) << c.transitionMs;
        EXPECT_FLOAT_EQ(settings.GetFovSmoother().target, 45.0f * 0.017453292f);
        EXPECT_EQ(settings.GetZoomRangeSmoother().target, (Vec2{120.0f, 240.0f}));
        EXPECT_EQ(settings.GetFov(), CameraSettings()->GetFov()) << "not snapped";
        EXPECT_EQ(settings.GetCameraDef(), def.Get());
        // The settings hold only a pointer, so it is dropped before the definition goes out of
        // scope.
        settings.SetCameraDef(nullptr);
    }
}

TEST_F(WvSettingsTest, AdvanceGlidesAndHandsTheZoomRangeOn) {
    CCameraSettings settings;
    settings.Start();
    CWvSettingsTestDef def(1000, 60.0f, {100.0f, 600.0f});
    settings.SetCameraDef(def.Get());
    settings.SetCameraDef(def.Get());  // the same: nothing
    const float dt = 0.05f;
    // Read before the step, since it is the start value the expected glide needs.
    const float fov0 = settings.GetFov();
    settings.Advance(dt);
    EXPECT_FLOAT_EQ(settings.GetFov(), WvSettingsTestStep(1.0f, fov0, 60.0f * 0.017453292f, 0.0f, dt));
    const Vec2 zoom = settings.GetZoomRange();
    // 75 and 450 are the tweaker's own zoom range, taken in Start and seen again below once the
    // definition is cleared.
    EXPECT_FLOAT_EQ(zoom.x, WvSettingsTestStep(1.0f, 75.0f, 100.0f, 0.0f, dt));
    EXPECT_FLOAT_EQ(zoom.y, WvSettingsTestStep(1.0f, 450.0f, 600.0f, 0.0f, dt));
    // Exactly one range: Start and SetCameraDef hand nothing to the camera, only the single
    // Advance does.
    ASSERT_EQ(m_camera.ranges.size(), 1u);
    EXPECT_EQ(m_camera.ranges[0], zoom);

    settings.SetCameraDef(nullptr);
    EXPECT_EQ(settings.GetFovSmoother().target, CameraSettings()->GetFov());
    EXPECT_EQ(settings.GetZoomRangeSmoother().target, (Vec2{75.0f, 450.0f}));
    EXPECT_FLOAT_EQ(settings.GetFovSmoother().smoothTime, 1.0f) << "the smooth times stay";
    // 200 steps of 0.05 are 10 seconds, ten times the smooth time of 1 that was kept, so the
    // remaining distance is far below the tolerances.
    for (int frame = 0; frame < 200; ++frame)
        settings.Advance(0.05f);
    EXPECT_NEAR(settings.GetFov(), CameraSettings()->GetFov(), 1e-4f);
    EXPECT_NEAR(settings.GetZoomRange().y, 450.0f, 1e-2f);
}

// The settings leave the tweaker when destroyed; when the tweaker goes
// first they are sent away and do not touch it again.
TEST(WvSettingsLife, LeavesWhicheverGoesFirst) {
    CameraTweakerCreate();
    {
        // The inner scope destroys the settings while the tweaker still exists.
        CCameraSettings settings;
        settings.Start();
    }
    {
        // Catches asserts raised while the tweaker is destroyed, so a listener left behind would
        // be counted.
        CAssertCatcher asserts;
        CameraTweakerDestroy();
        EXPECT_EQ(asserts.Count(), 0u) << "nothing left registered";
    }
    CameraTweakerCreate();
    // The opposite order: these settings live until the end of the test, past the tweaker's
    // destruction.
    CCameraSettings settings;
    settings.Start();
    CameraTweakerDestroy();
    EXPECT_FALSE(settings.IsTweakerRegistered());
    // No definition was set, so this returns at the first comparison; the step after it still
    // smooths without a tweaker.
    settings.SetCameraDef(nullptr);
    settings.Advance(0.1f);
}
