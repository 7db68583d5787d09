/*
 * Exercises the per-mode metric table of the graphics device: writing, reading and choosing modes,
 * and how a write becomes a change bit that the driver later applies. Most tests run on a fixture
 * that has an active device on a logging driver, first choose the windowed mode through a shared
 * helper, then compare the driver's log with the exact lines expected. Since the log is the
 * evidence, it has to be emptied after set-up and between table cases. Two tests work without the
 * fixture: one needs a device whose first changes are still pending, the other needs no device at
 * all.
 */
#include "Engine/Gr/Dev/GrDevModes.h"

#include "Engine/Gr/Dev/GrDevModesTestUtil.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GrDevModesTest = GrModesTestDevice;

// Filled by the callback below, which gets no context argument and so needs storage at file scope.
// It outlives a test, so the test that uses it clears it first.
std::vector<uint32_t> s_grModesTestQualities;

void GrModesTestTextureQuality(uint32_t quality) {
    s_grModesTestQualities.push_back(quality);
}

// The windowed mode chosen and applied; the log emptied.
void GrModesTestChooseWindowed(CGrModesTestDriver* driver) {
    // Choosing a different mode marks all change bits. They are applied here, before the log is
    // cleared, or the first apply of the calling test would log FFFFFFFF instead of its own bits.
    GrDevSetMode(GR_MODE_WINDOWED);
    // A failed ASSERT leaves only the function it stands in, and needs that function to return
    // void.
    ASSERT_TRUE(GrDevApplySettings());
    driver->m_log.clear();
}

// Stored defaults and current values differ while no mode is chosen: occlusion is stored as 1 in
// each mode, yet the read through the current mode gives 0. Shader quality gives 3 either way.
TEST_F(GrDevModesTest, ANewDeviceHasNoModeAndTwoDefaultsInEveryMode) {
    // Starts at a value other than GR_MODES, so the check below proves that the failed query still
    // wrote its output.
    uint32_t mode = 0;
    EXPECT_FALSE(GrDevQueryMode(&mode));
    EXPECT_EQ(mode, uint32_t(GR_MODES));
    EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODES));
    EXPECT_EQ(GrDevGetMetric(GR_METRIC_OCCLUSION), 0u);
    EXPECT_EQ(GrDevGetShaderQuality(), 3u);
    for (mode = 0; mode < GR_MODES; ++mode) {
        for (uint32_t metric = 0; metric < GR_METRICS; ++metric) {
            const uint32_t expected = metric == GR_METRIC_OCCLUSION        ? 1
                                      : metric == GR_METRIC_SHADER_QUALITY ? 3
                                                                           : 0;
            EXPECT_EQ(GrDevGetModeMetric(mode, metric), expected) << mode << " " << metric;
        }
    }
    // Declared only now, so it covers just the read that follows. With no mode chosen the current
    // mode equals GR_MODES, which fails the range check; the output is still overwritten, from 7
    // to 0.
    CAssertCatcher catcher;
    uint32_t value = 7;
    EXPECT_FALSE(GrDevGetCurrentMetric(GR_METRIC_OCCLUSION, &value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(catcher.Saw("mode < GR_MODES"));
    EXPECT_TRUE(m_driver.m_log.empty());
}

TEST_F(GrDevModesTest, AnUnsetMetricReadsZeroAndIsReportedUnset) {
    GrModesTestChooseWindowed(&m_driver);
    uint32_t value = 7;
    EXPECT_FALSE(GrDevGetCurrentMetric(GR_METRIC_BACK_BUFFER_CX, &value));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX), 0u);
    EXPECT_TRUE(GrDevGetCurrentMetric(GR_METRIC_OCCLUSION, &value));
    EXPECT_EQ(value, 1u);
    // Zero is a value like any other: writing it turns the metric from unset to set, though the
    // number read stays 0.
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 0);
    EXPECT_TRUE(GrDevGetCurrentMetric(GR_METRIC_BACK_BUFFER_CX, &value));
}

// Pins which bits each metric marks, in hex as the driver logs them. A metric may mark two bits at
// once: GR_METRIC_WINDOWED_FULLSCREEN gives 1200, which is the 1000 of the back buffer size and
// the 200 of the window position together. Metrics may also share a bit, as refresh rate and vsync
// share 400.
TEST_F(GrDevModesTest, AWriteIntoTheCurrentModeMarksItsChange) {
    struct {
        uint32_t metric;
        const char* applied;  // null: nothing is marked
    } const cases[] = {
        {GR_METRIC_COLOR_BITS, "apply 1"},
        {GR_METRIC_PREALLOCATE_BUFFERS, nullptr},
        {2, "apply 4"},
        {GR_METRIC_CREATED, nullptr},
        {GR_METRIC_DIALOG_BOX_MODE, "apply 8"},
        {GR_METRIC_GAMMA, "apply 20"},
        {GR_METRIC_ANTIALIAS, nullptr},
        {GR_METRIC_OCCLUSION, nullptr},
        {GR_METRIC_WINDOW_X, "apply 200"},
        {GR_METRIC_WINDOW_Y, "apply 200"},
        {GR_METRIC_REFRESH_RATE, "apply 400"},
        {GR_METRIC_SHADER_QUALITY, "apply 800"},
        {GR_METRIC_BACK_BUFFER_CX, "apply 1000"},
        {GR_METRIC_BACK_BUFFER_CY, "apply 1000"},
        {GR_METRIC_STEREO, "apply 2000"},
        {GR_METRIC_TEXTURE_FILTERING, "apply 4000"},
        {GR_METRIC_TEXTURE_QUALITY, nullptr},
        {GR_METRIC_SHADER_OPTION, "apply 10000"},
        {GR_METRIC_VSYNC, "apply 400"},
        {GR_METRIC_WINDOWED_FULLSCREEN, "apply 1200"},
        {GR_METRIC_DEVICE_ID, nullptr},
        {GR_METRIC_VENDOR_ID, nullptr},
        {GR_METRIC_DEVICE_CAPS, nullptr},
        {23, nullptr},
        {GR_METRIC_TUNING_A, nullptr},
        {GR_METRIC_TUNING_B, nullptr},
        {GR_METRIC_VIDEO_MEMORY, nullptr},
    };
    // A texture quality above 2 asserts and is taken as 2.
    CAssertCatcher asserts;
    // The catcher is already in place and stays for the whole loop, so the single text expected at
    // the end shows that no other case asserted.
    GrModesTestChooseWindowed(&m_driver);
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "metric " << test.metric);
        GrDevSetModeMetric(GR_MODE_WINDOWED, test.metric, 5);
        // Applying succeeds with nothing marked too, and then does not reach the driver, which is
        // why the null cases expect an empty log.
        EXPECT_TRUE(GrDevApplySettings());
        const std::vector<std::string> expected =
            test.applied ? std::vector<std::string>{test.applied} : std::vector<std::string>{};
        EXPECT_EQ(m_driver.m_log, expected);
        m_driver.m_log.clear();
    }
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_textureQuality <= 2"});
    EXPECT_EQ(GrTextureGetQuality(), 2u);
    // The texture module keeps its quality outside the device, so the value of 2 left by the table
    // is put back to 0 for the tests that follow.
    IGrTextureSetQuality(0);
}

// A write to a mode that is not current is stored at once but marks nothing. Its value reaches the
// driver when that mode is chosen, since the switch marks every bit.
TEST_F(GrDevModesTest, AWriteIntoAnotherModeWaitsForThatModeToBeChosen) {
    GrModesTestChooseWindowed(&m_driver);
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_BACK_BUFFER_CX, 1024);
    EXPECT_TRUE(GrDevApplySettings());
    EXPECT_TRUE(m_driver.m_log.empty());
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_BACK_BUFFER_CX), 1024u);
    EXPECT_EQ(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX), 0u);

    GrDevSetMode(GR_MODE_WINDOWED);  // the same mode marks nothing
    EXPECT_TRUE(GrDevApplySettings());
    EXPECT_TRUE(m_driver.m_log.empty());

    GrDevSetMode(GR_MODE_FULLSCREEN);
    // This read is what applies the switch; no explicit apply is needed before the log is checked.
    EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODE_FULLSCREEN));
    EXPECT_EQ(m_driver.m_log, std::vector<std::string>{"apply FFFFFFFF"});
    EXPECT_EQ(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX), 1024u);
}

// The quality is handed on by the write itself, without waiting for an apply, and only when it
// goes to the current mode. It marks no change bit, so the driver's log stays empty throughout.
TEST_F(GrDevModesTest, TextureQualityGoesToTheTextureModuleAtOnce) {
    s_grModesTestQualities.clear();
    GrDevSetTextureQualityProc(GrModesTestTextureQuality);
    GrModesTestChooseWindowed(&m_driver);
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_QUALITY, 2);
    EXPECT_TRUE(s_grModesTestQualities.empty());
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_QUALITY, 1);
    EXPECT_EQ(s_grModesTestQualities, std::vector<uint32_t>{1});
    // A raw write with marking off stores the value without calling the texture module, so the
    // list still holds just the earlier 1.
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_QUALITY, 0, false);
    EXPECT_EQ(s_grModesTestQualities, std::vector<uint32_t>{1});
    EXPECT_TRUE(GrDevApplySettings());
    EXPECT_TRUE(m_driver.m_log.empty());
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_QUALITY), 2u);
    // The callback is set outside the fixture's members, so it is taken out again before the next
    // test.
    GrDevSetTextureQualityProc(nullptr);
}

// All three ways of writing drop this metric, even when the raw ones ask for marking: it goes on
// reading as unset and 0.
TEST_F(GrDevModesTest, AntiAliasingIsNeverStored) {
    GrModesTestChooseWindowed(&m_driver);
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_ANTIALIAS, 2);
    GrDevSetModeMetricRaw(GR_MODE_FULLSCREEN, GR_METRIC_ANTIALIAS, 2, true);
    GrDevSetMetricAllModes(GR_METRIC_ANTIALIAS, 3, true);
    uint32_t value = 7;
    EXPECT_FALSE(GrDevGetCurrentMetric(GR_METRIC_ANTIALIAS, &value));
    // Reading a mode metric applies pending changes first, so the empty log checked next also
    // shows that none of the writes marked a bit.
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_ANTIALIAS), 0u);
    EXPECT_TRUE(m_driver.m_log.empty());
}

// The raw setters leave it to the caller whether a write marks a change. They also accept
// GR_METRIC_TEXTURE_MAX_CX, which GrDevSetModeMetric refuses with an assertion.
TEST_F(GrDevModesTest, DriverWritesMarkOnlyWhenAsked) {
    GrModesTestChooseWindowed(&m_driver);
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 800, false);
    GrDevSetMetricAllModes(GR_METRIC_VIDEO_MEMORY, 256u << 20, false);
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_MAX_CX, 4096, false);
    // Fullscreen is current from here on, without the FFFFFFFF that an ordinary switch would mark.
    GrDevSelectMode(GR_MODE_FULLSCREEN, false);
    EXPECT_TRUE(GrDevApplySettings());
    EXPECT_TRUE(m_driver.m_log.empty());
    for (uint32_t mode = 0; mode < GR_MODES; ++mode)
        EXPECT_EQ(GrDevGetModeMetric(mode, GR_METRIC_VIDEO_MEMORY), 256u << 20) << mode;
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_MAX_CX), 4096u);

    GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 600, true);  // marks through mode 0 only
    EXPECT_TRUE(GrDevApplySettings());
    // With marking on, selecting acts like GrDevSetMode and marks every bit. The apply in between
    // keeps the two changes as separate log lines.
    GrDevSelectMode(GR_MODE_WINDOWED, true);
    EXPECT_TRUE(GrDevApplySettings());
    const std::vector<std::string> expected = {"apply 1000", "apply FFFFFFFF"};
    EXPECT_EQ(m_driver.m_log, expected);
    m_driver.m_log.clear();
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 0x10000, true);
    EXPECT_TRUE(GrDevApplySettings());
    EXPECT_EQ(m_driver.m_log, std::vector<std::string>{"apply 20"});
}

// Each of the three reads has to apply the waiting change before it answers. The later rounds
// write 640 over 640 and still expect "apply 1000", so a write marks its bit without comparing old
// and new values.
TEST_F(GrDevModesTest, ReadsBetweenFramesApplyPendingChangesFirst) {
    GrModesTestChooseWindowed(&m_driver);
    struct {
        const char* read;
        void (*run)();
    } const reads[] = {
        {"GrDevGetMetric", [] { EXPECT_EQ(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX), 640u); }},
        {"GrDevGetModeMetric",
         [] { EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX), 640u); }},
        {"GrDevGetMode", [] { EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODE_WINDOWED)); }},
    };
    for (const auto& test : reads) {
        SCOPED_TRACE(test.read);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 640);
        EXPECT_TRUE(m_driver.m_log.empty());
        test.run();
        EXPECT_EQ(m_driver.m_log, std::vector<std::string>{"apply 1000"});
        m_driver.m_log.clear();
    }
}

// Built by hand because the fixture's SetUp already applies the bits pending since construction,
// and those are needed here. The reads must leave them waiting while no mode is chosen; the first
// read after a choice applies them.
TEST(GrDevModesFreshDeviceTest, ReadsWaitForAModeBeforeApplying) {
    CGrModesTestDriver driver;
    DdiSetDriver(&driver);
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_NE(device, nullptr);
    driver.m_log.clear();
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_BACK_BUFFER_CX), 0u);
    EXPECT_EQ(GrDevGetMetric(GR_METRIC_DEVICE_CAPS), 0u);
    EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODES));
    EXPECT_TRUE(driver.m_log.empty());
    GrDevSetMode(GR_MODE_WINDOWED);
    GrDevGetMode();
    ASSERT_EQ(driver.m_log.size(), 1u);
    // Looks only for the word at the start of the line, so the test does not fix which bits are
    // sent.
    EXPECT_EQ(driver.m_log[0].rfind("apply", 0), 0u);
    // The device is released while its driver is still attached, and the driver is detached before
    // the local object goes out of scope.
    GrDevRelease(device);
    DdiSetDriver(nullptr);
}

// The first clear opens a sub-frame, after which a write can be read back at once but is not sent.
// The flush closes the sub-frame without applying; the next clear opens another and applies the
// change before it clears. The log is never emptied on the way, so the final list shows the whole
// order.
TEST_F(GrDevModesTest, InsideAFrameChangesWaitForTheNextSubFrame) {
    GrModesTestChooseWindowed(&m_driver);
    GrDevClear(GR_CLEAR_COLOR, nullptr);
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, 480);
    EXPECT_EQ(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CY), 480u);
    EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODE_WINDOWED));
    EXPECT_TRUE(GrDevFlush());
    EXPECT_EQ(m_driver.m_log, std::vector<std::string>{"clear"});
    GrDevClear(GR_CLEAR_COLOR, nullptr);
    EXPECT_TRUE(GrDevPresent());
    const std::vector<std::string> expected = {"clear", "apply 1000", "clear", "present"};
    EXPECT_EQ(m_driver.m_log, expected);
}

// A failed apply keeps its bits, and later writes add to them: 1000 from the width and 20 from the
// gamma go out together as 1020 when the clear opens its sub-frame.
TEST_F(GrDevModesTest, FailedChangesStayPendingUntilTheyApply) {
    GrModesTestChooseWindowed(&m_driver);
    m_driver.m_applyResult = GR_RESULT_APPLY_FAILED;
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 4000);
    EXPECT_FALSE(GrDevApplySettings());
    m_driver.m_applyResult = GR_RESULT_OK;
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 0x8000);
    GrDevClear(GR_CLEAR_COLOR, nullptr);
    EXPECT_TRUE(GrDevFlush());
    // Nothing is left to apply, so this succeeds and adds no line to the log.
    EXPECT_TRUE(GrDevApplySettings());
    const std::vector<std::string> expected = {"apply 1000", "apply 1020", "clear"};
    EXPECT_EQ(m_driver.m_log, expected);
}

// The value comes from the current mode, and 3 is the answer when there is none. A stored 0 is
// returned as 0, not replaced by the default.
TEST_F(GrDevModesTest, ShaderQualityIsThreeUnlessSet) {
    EXPECT_EQ(GrDevGetShaderQuality(), 3u);
    GrModesTestChooseWindowed(&m_driver);
    EXPECT_EQ(GrDevGetShaderQuality(), 3u);
    GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_SHADER_QUALITY, 0);
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY, 1);
    EXPECT_EQ(GrDevGetShaderQuality(), 1u);
    GrDevSelectMode(GR_MODE_FULLSCREEN, false);
    EXPECT_EQ(GrDevGetShaderQuality(), 0u);
}

// Each case names the assertion text it must raise. The bad call has to be refused as well as
// reported, so after each one the mode, a metric and the pending bits are checked to be as before.
TEST_F(GrDevModesTest, MisuseIsAnAssertionAndChangesNothing) {
    struct {
        const char* text;
        void (*run)();
    } const cases[] = {
        {"mode < GR_MODES", [] { GrDevSetModeMetric(GR_MODES, GR_METRIC_GAMMA, 1); }},
        {"metric < GR_METRICS", [] { GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRICS, 1); }},
        {"metric != GR_METRIC_TEXTURE_MAX_CX",
         [] { GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_MAX_CX, 1); }},
        {"metric != GR_METRIC_TEXTURE_MAX_CY",
         [] { GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_MAX_CY, 1); }},
        {"mode < GR_MODES", [] { EXPECT_EQ(GrDevGetModeMetric(GR_MODES, GR_METRIC_OCCLUSION), 0u); }},
        {"metric < GR_METRICS", [] { EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRICS), 0u); }},
        {"metric < GR_METRICS", [] { EXPECT_EQ(GrDevGetMetric(GR_METRICS), 0u); }},
        {"mode < GR_MODES", [] { GrDevSetMode(GR_MODES); }},
        {"mode < GR_MODES", [] { GrDevSetModeMetricRaw(GR_MODES, GR_METRIC_GAMMA, 1, true); }},
    };
    GrModesTestChooseWindowed(&m_driver);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        // One catcher per case, so a text raised by an earlier case cannot satisfy a later one.
        CAssertCatcher catcher;
        test.run();
        EXPECT_TRUE(catcher.Saw(test.text));
        EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODE_WINDOWED));
        EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_MAX_CX), 0u);
        EXPECT_TRUE(GrDevApplySettings());
        EXPECT_TRUE(m_driver.m_log.empty());
    }
}

// Depends on no device being active, so it uses no fixture. Besides asserting, the calls with a
// result fall back to fixed answers: 0 for a metric, GR_MODES for the mode, 3 for the shader
// quality and false for the queries.
TEST(GrDevModesNoDeviceTest, EveryOperationAssertsTheDevice) {
    const std::vector<void (*)()> operations = {
        [] { GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 1); },
        [] { EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_GAMMA), 0u); },
        [] { EXPECT_EQ(GrDevGetMetric(GR_METRIC_GAMMA), 0u); },
        [] { GrDevSetMode(GR_MODE_WINDOWED); },
        [] { EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODES)); },
        [] { EXPECT_EQ(GrDevGetShaderQuality(), 3u); },
        [] {
            uint32_t value = 1;
            EXPECT_FALSE(GrDevGetCurrentMetric(GR_METRIC_GAMMA, &value));
        },
        [] {
            uint32_t mode = 0;
            EXPECT_FALSE(GrDevQueryMode(&mode));
        },
        [] { GrDevSetMetricAllModes(GR_METRIC_GAMMA, 1, true); },
        [] { GrDevSelectMode(GR_MODE_WINDOWED, true); },
    };
    for (size_t index = 0; index < operations.size(); ++index) {
        SCOPED_TRACE(testing::Message() << "operation " << index);
        CAssertCatcher catcher;
        operations[index]();
        EXPECT_TRUE(catcher.Saw("s_activeDevice"));
    }
}

}  // namespace
