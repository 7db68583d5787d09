/*
 * Checks which device commands the context's draw issues, by running a real context and scene
 * against a recording driver. The fixture creates the device, swaps in the test clock and starts
 * the context; Play then brings a one-sequence scene to the playing state and empties the record.
 * From there each Render call returns the commands of a single pass, which the tests count by
 * type.
 */
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Cinema;

namespace {

// The context drawing a playing scene on a device whose driver records the
// queued commands: every content drawn first sets the screen's viewport.
class CinRenderTest : public testing::Test {
protected:
    void SetUp() override {
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        // Pushes out what the creation of the device queued, so that the clearing after it removes
        // those commands too.
        GrDevFlush();
        m_driver.ClearRecords();
        m_oldClock = CinSequenceSetClock(CinTestClock);
        CinemaContextGet()->Init();
    }
    void TearDown() override {
        // Taken down in the reverse order of use: the scene before the context that made it, and
        // the context before the device it draws on. A test that never called Play has no scene to
        // release.
        if (m_scene)
            m_scene->Release();
        CinemaContextGet()->Shutdown();
        CinSequenceSetClock(m_oldClock);
        GrDevRelease(m_device);
    }
    void Play(const std::vector<CinTestGroup>& groups) {
        CinTestScene desc;
        // One sequence of length 50 with no map and no update script. The starting name stays 0,
        // which matches nothing, so the scene falls back to this sequence.
        desc.sequences = {{0x100, 50.0f, u"", 0, groups}};
        const std::vector<uint8_t> bytes = CinTestSceneBytes(desc);
        m_scene = CinemaContextGet()->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), nullptr);
        // The first update carries the scene through loading to ready, the second acts on the play
        // request. The test clock stands still meanwhile, so the sequence does not run toward its
        // end.
        CinemaContextGet()->Update(0.1f);
        m_scene->Play(0.0f);
        CinemaContextGet()->Update(0.1f);
        ASSERT_TRUE(m_scene->IsPlaying());
        GrDevFlush();
        m_driver.ClearRecords();
    }
    // The commands of one pass of the context's draw.
    std::vector<GrTestRecord> Render(uint32_t pass) {
        CinemaContextGet()->Render(pass);
        std::vector<GrTestRecord> records = m_driver.Records();
        // Emptied after each pass, so that the counts of one pass never include those of another.
        m_driver.ClearRecords();
        return records;
    }
    static size_t CountOf(const std::vector<GrTestRecord>& records, uint32_t type) {
        return size_t(std::count_if(records.begin(), records.end(),
                                    [type](const GrTestRecord& record) { return record.type == type; }));
    }

    // Constructed before SetUp and destroyed after TearDown, so the driver is there for the whole
    // life of the device.
    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
    FCinClock m_oldClock = nullptr;
    IScene* m_scene = nullptr;
};

TEST_F(CinRenderTest, EachPassDrawsItsLayerOfContentsInTheScreensViewport) {
    Play({{0x1, CONTENT_CAMERA, 0, {}, {}},
          {0x2, CONTENT_UI_MARKER, 0, {}, {}},
          {0x3, CONTENT_AMBIENT_LIGHT, 0, {}, {}},
          {0x4, CONTENT_DIRECTIONAL_LIGHT, 0, {}, {}}});
    CinemaContextGet()->SetViewport(0.25f, 0.0f, 0.75f, 1.0f);
    // No screen-effects group: pass 0 only binds the environment stage.
    const std::vector<GrTestRecord> world = Render(CIN_PASS_WORLD);
    EXPECT_EQ(CountOf(world, GR_CMD_SET_VIEWPORT), 0u);
    ASSERT_EQ(CountOf(world, GR_CMD_SET_TEXTURE), 1u);
    // Pass 1: the groups after the UI marker, and the marker.
    const std::vector<GrTestRecord> screen = Render(CIN_PASS_SCREEN);
    // The two lights and the marker make 3. The camera and the marker make the 2 of the interface
    // pass below, the marker being drawn in both.
    EXPECT_EQ(CountOf(screen, GR_CMD_SET_VIEWPORT), 3u);
    for (const GrTestRecord& record : screen) {
        if (record.type != GR_CMD_SET_VIEWPORT)
            continue;
        const GrCmdSetViewport viewport = record.As<GrCmdSetViewport>();
        EXPECT_FLOAT_EQ(viewport.x0, 0.25f);
        EXPECT_FLOAT_EQ(viewport.x1, 0.75f);
    }
    // Later passes: the marker and everything before it.
    EXPECT_EQ(CountOf(Render(CIN_PASS_INTERFACE), GR_CMD_SET_VIEWPORT), 2u);
}

TEST_F(CinRenderTest, TheDrawLeavesTheSavedMetricAsItFoundIt) {
    Play({{0x2, CONTENT_UI_MARKER, 0, {}, {}}});
    // Both modes get the same value, so the check does not depend on which mode the device is in.
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_OCCLUSION, 1);
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_OCCLUSION, 1);
    const uint32_t saved = GrDevGetMetric(GR_METRIC_OCCLUSION);
    Render(CIN_PASS_SCREEN);
    EXPECT_EQ(GrDevGetMetric(GR_METRIC_OCCLUSION), saved);
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_OCCLUSION), saved);
}

TEST_F(CinRenderTest, NothingIsDrawnWithoutAPlayingScene) {
    CinemaContextGet()->Render(CIN_PASS_SCREEN);
    // SetUp clears the record before it starts the context, so a command recorded by that start
    // would fail this test too.
    EXPECT_TRUE(m_driver.Records().empty());
}

}  // namespace
