/*
 * Drives the performance tool frame by frame with chosen frame times and checks what it records,
 * plays back and shows on its panel. The playback and re-recording tests record a run first,
 * because both take their camera from stored samples. Time adds up over the Advance calls, so the
 * order of calls, and of table rows within a playback, decides which samples a check sees. The
 * last two tests need no tool: one reads the metrics directly, the other blends a hand-made run.
 */
#include "Engine/Map/MapPerf/MapPerf.h"

#include "Core/Platform/Common/Mem.h"

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevModesTestUtil.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Map/MapPerf/MapPerfTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPanelForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace MapPerf;

using MapPerfToolTest = MapPerfTestBase;

// Sample times of a recording with a constant frame time.
TEST_F(MapPerfToolTest, ARecordingSamplesOnItsFirstFrameThenEveryTenthOfASecond) {
    // The next sample is due a tenth after the last one taken, not on a fixed grid. At 0.04 s a
    // frame, 0.04 + 0.1 = 0.14 is first passed at 0.16, then 0.26 at 0.28 and 0.38 at 0.4. At 0.25
    // s a frame is longer than the interval, so each frame samples.
    struct Case {
        float dt;
        unsigned frames;
        std::vector<float> times;
    };
    const Case cases[] = {
        {0.25f, 4, {0.25f, 0.5f, 0.75f, 1.0f}},
        {0.04f, 10, {0.04f, 0.16f, 0.28f, 0.4f}},
        {0.1f, 3, {0.1f, 0.2f, 0.3f}},
    };
    for (const Case& c : cases) {
        MapPerfTestRecord(&m_tool, MapPerfTestLine(c.frames, c.dt));
        const CMapPerfRun& run = m_tool.CurrentRun();
        // Fatal on a mismatch, because the loop below indexes both lists by the run's count.
        ASSERT_EQ(run.Count(), c.times.size()) << c.dt;
        for (uint32_t i = 0; i < run.Count(); ++i)
            EXPECT_NEAR(run.At(i).time, c.times[i], 1e-5) << c.dt << " " << i;
        // The total covers unsampled frames too: ten frames of 0.04 s make 0.4 s although only
        // four were sampled.
        EXPECT_NEAR(run.m_totalTime, c.dt * float(c.frames), 1e-5);
    }
}

TEST_F(MapPerfToolTest, ASampleHoldsTheLiveCameraAndEveryMetricAndWidensTheRanges) {
    m_tool.Record();
    // A metric reads here as this base plus its index. The bases run 5, 1, 9, so the first sample
    // is neither minimum nor maximum and the range has to widen both ways.
    s_mapPerfTestBase = 5.0f;
    m_tool.Advance({1, 2, 3}, {0, 1, 0}, 0.25f);
    // Taking the flag clears it, so a sample is reported once.
    EXPECT_TRUE(m_tool.TakeSampleFlag());
    EXPECT_FALSE(m_tool.TakeSampleFlag());
    s_mapPerfTestBase = 1.0f;
    m_tool.Advance({4, 5, 6}, {0, 0, 1}, 0.25f);
    s_mapPerfTestBase = 9.0f;
    m_tool.Advance({7, 8, 9}, {1, 0, 0}, 0.25f);
    const CMapPerfRun& run = m_tool.CurrentRun();
    ASSERT_EQ(run.Count(), 3u);
    EXPECT_EQ(run.At(1).position, (Vec3{4, 5, 6}));
    EXPECT_EQ(run.At(1).forward, (Vec3{0, 0, 1}));
    for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m) {
        EXPECT_EQ(run.At(0).metrics[m], 5.0f + float(m));
        EXPECT_EQ(run.Minimum(m), 1.0f + float(m));
        EXPECT_EQ(run.Maximum(m), 9.0f + float(m));
    }
}

// The camera between the samples around the time: positions lerped,
// directions lerped and normalised, clamped to the first and last.
TEST_F(MapPerfToolTest, PlaybackInterpolatesTheCameraBetweenTheSamples) {
    // The third value is a frame time, so the samples lie at 0.25, 0.5 and 0.75 s.
    MapPerfTestRecord(&m_tool, {{{0, 0, 0}, {1, 0, 0}, 0.25f},
                                {{10, 0, 0}, {0, 1, 0}, 0.25f},
                                {{10, 20, 0}, {0, 1, 0}, 0.25f}});
    struct Case {
        float advance;
        Vec3 eye;
        Vec3 forward;
    };
    const float half = std::sqrt(0.5f);
    // The advances add up, so the rows are seen at 0, 0.375 and 0.625 s and cannot be reordered.
    // At 0.375 the blend is (0.375 - 0.25) / 0.25 = 0.5: x is 5, and the direction (0.5, 0.5, 0)
    // normalises to sqrt(0.5) on both axes.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {1, 0, 0}},         // before the first sample
        {0.375f, {5, 0, 0}, {half, half, 0}},  // half way between the first two
        {0.25f, {10, 10, 0}, {0, 1, 0}},
    };
    m_tool.Play(false);
    ASSERT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_PLAYBACK));
    for (const Case& c : cases) {
        m_tool.Advance({}, {}, c.advance);
        ASSERT_TRUE(m_tool.IsDrivingCamera());
        Vec3 eye, target, up;
        float fov = 0;
        m_tool.GetCamera(&eye, &target, &up, &fov);
        EXPECT_NEAR(MathLength(eye - c.eye), 0.0f, 1e-4) << c.advance;
        // The target lies one unit ahead of the eye, so the difference is the view direction
        // itself.
        EXPECT_NEAR(MathLength(target - eye - c.forward), 0.0f, 1e-4) << c.advance;
        EXPECT_NEAR(MathLength(up - Vec3{0, 0, -1}), 0.0f, 1e-5);
        // 60 degrees in radians.
        EXPECT_FLOAT_EQ(fov, 1.0471976f);
    }
}

// Up is square to the view and points to negative z; straight down it is
// the x axis.
TEST_F(MapPerfToolTest, TheCameraUpIsSquareToTheViewDirection) {
    // Up is negative z with its part along the view removed, then normalised. In the first row
    // that part is -0.8, which leaves (0.48, 0, -0.36), of length 0.6, and so (0.8, 0, -0.6). In
    // the last row nothing is left to normalise, hence the fixed axis.
    const struct {
        Vec3 forward;
        Vec3 up;
    } cases[] = {
        {{0.6f, 0, 0.8f}, {0.8f, 0, -0.6f}},
        {{0, -0.8f, -0.6f}, {0, 0.6f, -0.8f}},
        {{0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        // Playback needs two samples; equal ones keep the direction the same at any time.
        MapPerfTestRecord(&m_tool, {{{0, 0, 0}, c.forward, 0.25f}, {{0, 0, 0}, c.forward, 0.25f}});
        m_tool.Play(false);
        m_tool.Advance({}, {}, 0.1f);
        Vec3 eye, target, up;
        float fov;
        m_tool.GetCamera(&eye, &target, &up, &fov);
        EXPECT_NEAR(MathLength(up - c.up), 0.0f, 1e-5);
        m_tool.Stop(false);
    }
}

TEST_F(MapPerfToolTest, OnlyPlayingPausingAndReRecordingDriveTheCamera) {
    CAssertCatcher asserts;
    EXPECT_FALSE(m_tool.IsDrivingCamera());
    m_tool.Record();
    m_tool.Advance({1, 2, 3}, {1, 0, 0}, 0.25f);
    m_tool.Advance({1, 2, 3}, {1, 0, 0}, 0.25f);
    EXPECT_FALSE(m_tool.IsDrivingCamera());
    Vec3 eye{}, target{}, up{};
    float fov = 0;
    // While recording, the tool only watches the live camera, so asking it for one trips the mode
    // assertion.
    m_tool.GetCamera(&eye, &target, &up, &fov);
    EXPECT_TRUE(asserts.Saw("m_mode == PERF_MODE_PLAYBACK || m_mode == PERF_MODE_PAUSE || m_mode == PERF_MODE_RERECORD"));
    // Record is a toggle: this second call ends the recording, so that Play has a finished run.
    m_tool.Record();
    m_tool.Play(false);
    m_tool.TogglePause();
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_PAUSE));
    m_tool.Advance({}, {}, 0.1f);
    EXPECT_TRUE(m_tool.IsDrivingCamera());
    m_tool.TogglePause();
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_PLAYBACK));
    m_tool.Stop(true);
    EXPECT_FALSE(m_tool.IsDrivingCamera());
}

// The run's end stops the playback with the frame rates' summary.
TEST_F(MapPerfToolTest, APlaybackStopsAtTheEndWithItsFrameRateSummary) {
    CTestPanelFormScope forms;
    m_tool.ShowPanel(true);
    CTestPanelForm* form = CTestPanelForm::s_current;
    ASSERT_NE(form, nullptr);
    MapPerfTestRecord(&m_tool, MapPerfTestLine(4, 0.25f));
    m_tool.Play(false);
    // The run is 1.0 s long. The frames give rates of 4 and 2, the zero-length one gives none, and
    // the last takes the time from 0.75 to 1.25, past the end, at a rate of 2.
    m_tool.Advance({}, {}, 0.25f);
    m_tool.Advance({}, {}, 0.5f);
    m_tool.Advance({}, {}, 0.0f);  // no rate
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_PLAYBACK));
    m_tool.Advance({}, {}, 0.5f);
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_IDLE));
    EXPECT_EQ(m_tool.GetTime(), 0.0);
    // The average is frames over time, 3 / 1.25 = 2.4, not the mean of the rates (4 + 2 + 2) / 3.
    // The closing frame counts and the zero-length one does not.
    EXPECT_EQ(form->m_messages,
              std::vector<std::u16string>{u"Fps Summary: Avg: 2.400000, Min: 2.000000, Max: 4.000000"});
    // A stop by hand outside playback shows nothing.
    m_tool.Play(false);
    // Pausing leaves the playback mode, so the Stop that follows adds no second summary.
    m_tool.TogglePause();
    m_tool.Stop(false);
    EXPECT_EQ(form->m_messages.size(), 1u);
}

TEST_F(MapPerfToolTest, PlayAndReRecordNeedTwoSamples) {
    MapPerfTestRecord(&m_tool, MapPerfTestLine(1, 0.25f));
    ASSERT_EQ(m_tool.CurrentRun().Count(), 1u);
    m_tool.Play(false);
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_IDLE));
    // The current run moves to the control run and leaves an empty one behind, even when it is too
    // short to play.
    m_tool.MakeControl();
    EXPECT_EQ(m_tool.ControlRun().Count(), 1u);
    EXPECT_EQ(m_tool.CurrentRun().Count(), 0u);
    // Refused as well, since the control run has a single sample.
    m_tool.RecordControl();
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_IDLE));
    m_tool.ClearControl();
    EXPECT_EQ(m_tool.ControlRun().Count(), 0u);
}

// The new run follows the control run's camera, not the live one, and ends
// at the control run's end.
TEST_F(MapPerfToolTest, AReRecordingFollowsTheControlRunToItsEnd) {
    // The control samples lie at 0.25, 0.5, 0.75 and 1.0 s with x at 0, 10, 20 and 30.
    MapPerfTestRecord(&m_tool, MapPerfTestLine(4, 0.25f));
    m_tool.MakeControl();
    m_tool.RecordControl();
    ASSERT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_RERECORD));
    // The length is taken over from the control run before a frame has passed.
    EXPECT_EQ(m_tool.CurrentRun().m_totalTime, 1.0);
    unsigned frames = 0;
    // The cap turns a re-recording that never ends into a failed check instead of a hang.
    while (m_tool.GetMode() == PERF_MODE_RERECORD && frames < 100) {
        // A frame of 0.125 s is longer than the sample interval, so each one is sampled. The live
        // camera is far off, so using it by mistake would show in the positions.
        m_tool.Advance({999, 999, 999}, {0, 0, 1}, 0.125f);
        ++frames;
    }
    EXPECT_EQ(frames, 9u);  // eight frames to the end, the ninth stops
    const CMapPerfRun& run = m_tool.CurrentRun();
    ASSERT_EQ(run.Count(), 8u);  // every frame: 0.125, 0.25, ... 1.0
    EXPECT_NEAR(run.At(0).position.x, 0.0f, 1e-4);
    // Sample 2 is at 0.375 s, half way between x 0 and 10; sample 0, at 0.125 s, is clamped to the
    // first control sample.
    EXPECT_NEAR(run.At(2).position.x, 5.0f, 1e-4);
    EXPECT_NEAR(run.At(3).position.x, 10.0f, 1e-4);
    EXPECT_NEAR(run.At(7).position.x, 30.0f, 1e-4);
    EXPECT_EQ(run.At(7).forward, (Vec3{1, 0, 0}));
    EXPECT_EQ(m_tool.ControlRun().Count(), 4u);
}

TEST_F(MapPerfToolTest, RecordingAgainKeepsOnlyTheFpsGraph) {
    CTestPanelFormScope forms;
    m_tool.ShowPanel(true);
    CTestPanelForm* form = CTestPanelForm::s_current;
    ASSERT_TRUE(form->Click(u"Visible", 1));
    ASSERT_TRUE(form->Choose(u"Metric", 3, 2));
    ASSERT_TRUE(form->Click(u"Visible", 2));
    // The bits stand for metrics, not slots: slots 0 and 2 both show metric 3 and share one bit,
    // and slot 1 adds bit 11.
    EXPECT_EQ(m_tool.VisibleMask(), (1u << 3) | (1u << 11));
    m_tool.Record();
    EXPECT_EQ(m_tool.VisibleMask(), 1u << 3);
    EXPECT_EQ(m_tool.Slot(0).visible, 1u);
    EXPECT_EQ(m_tool.Slot(1).visible, 0u);
    EXPECT_EQ(m_tool.Slot(2).visible, 1u);  // it shows Fps too
}

// The device goes full screen for five seconds on the first sample and the
// run; then the panel and the display mode come back, without a summary.
TEST_F(MapPerfToolTest, AFullscreenPlaybackLeadsInFiveSecondsAndRestoresTheDisplayMode) {
    CGrModesTestDriver driver;
    DdiSetDriver(&driver);
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_NE(device, nullptr);
    // The mode to come back to has to be current before the full-screen playback starts.
    GrDevSetMode(GR_MODE_WINDOWED);
    CTestPanelFormScope forms;
    m_tool.ShowPanel(true);
    CTestPanelForm* form = CTestPanelForm::s_current;
    MapPerfTestRecord(&m_tool, MapPerfTestLine(40, 0.25f));  // 10 s
    ASSERT_TRUE(form->Click(u"Play Fullscreen"));
    EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODE_FULLSCREEN));
    EXPECT_FALSE(form->m_shown);
    // The lead-in is negative time, during which the camera is clamped to the first sample.
    EXPECT_EQ(m_tool.GetTime(), -5.0);
    unsigned frames = 0;
    while (m_tool.GetMode() == PERF_MODE_PLAYBACK && frames < 100) {
        m_tool.Advance({}, {}, 0.5f);
        ++frames;
        // Nine frames of 0.5 s bring the time to -0.5.
        if (frames == 9) {
            Vec3 eye, target, up;
            float fov;
            m_tool.GetCamera(&eye, &target, &up, &fov);
            EXPECT_EQ(eye, (Vec3{0, 0, 0}));  // still on the first sample
        }
    }
    // From -5 to 10 s takes 15 / 0.5 = 30 frames. Playback stops on the frame that reaches the
    // end, while a re-recording still samples that frame and stops on the next.
    EXPECT_EQ(frames, 30u);
    EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODE_WINDOWED));
    EXPECT_TRUE(form->m_shown);
    EXPECT_TRUE(form->m_messages.empty());
    m_tool.ShowPanel(false);
    GrDevRelease(device);
    // The driver is a local of this test, so it is unregistered once the device is released.
    DdiSetDriver(nullptr);
}

// Counter rows read the renderer's counter over their period; arena rows
// the arena's bytes in use in MiB.
TEST(MapPerfRunTest, TheMetricsReadTheRenderersCountersAndTheArenas) {
    // Closes the frame in progress, so that counts left by earlier code do not mix with the 7 and
    // 3 added next.
    GrPerfFrameEnd();
    GrPerfAddCounter(GR_COUNTER_DRAW_CALLS, 7);
    GrPerfAddCounter(GR_COUNTER_QUERY_SPINS, 3);
    GrPerfFrameEnd();
    EXPECT_EQ(MapPerfMetricRead(2), 7.0f);  // DrawCalls, the last frame
    EXPECT_EQ(MapPerfMetricRead(8), 3.0f);  // OcclusionQueriesStalled
    EXPECT_EQ(MapPerfMetricRead(3), float(GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_TOTAL)));
    unsigned count = 0, maxCount = 0, bytes = 0, maxBytes = 0;
    MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &bytes, &maxBytes);
    EXPECT_NEAR(MapPerfMetricRead(17), bytes / 1048576.0, 0.5);  // MemDefault
    EXPECT_EQ(MapPerfArenaMegabytes(MEM_ARENA_DEFAULT) > 0.0f, bytes > 0);
}

// Distant finite values blend to finite ones half way.
TEST(MapPerfRunTest, DistantSamplesBlendToFiniteValues) {
    CMapPerfRun run;
    MapPerfSample sample{};
    // The edges are 6e38 apart, more than a float holds, so a blend by a + (b - a) * t would
    // overflow. Weighting each end separately stays finite.
    for (const float edge : {-3e38f, 3e38f}) {
        sample.time += 1.0f;
        sample.position = {edge, 0, 0};
        sample.forward = {edge, 0, 0};
        std::fill(std::begin(sample.metrics), std::end(sample.metrics), edge);
        run.Add(sample);
    }
    Vec3 position, forward;
    ASSERT_TRUE(run.CameraAt(1.5f, &position, &forward));
    EXPECT_EQ(position, (Vec3{0, 0, 0}));
    // The two directions cancel to zero, which cannot be normalised.
    EXPECT_EQ(forward, (Vec3{-3e38f, 0, 0}));  // no direction half way: the earlier one
    EXPECT_EQ(run.ValueAt(1.5f, 0), 0.0f);
    // 0.25 * -3e38 + 0.75 * 3e38 = 1.5e38.
    EXPECT_FLOAT_EQ(run.ValueAt(1.75f, 5), 1.5e38f);
}

}  // namespace
