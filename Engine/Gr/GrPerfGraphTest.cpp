/*
 * Checks performance graphs from creation to release, first on their own and then through a device
 * whose recording driver plays the part of the overlay. The tests without a device cover copying,
 * argument checks, lookup by id, toggles and memory. The fixture's tests queue updates, flush the
 * device and compare what the driver saw while the commands ran. The last ones cover the
 * frame-time graph that the device itself owns, which is fed by each present and released with the
 * device.
 */
#include "Engine/Gr/GrPerfGraph.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::u16string GrGraphTestText(const char16_t* text) {
    // Gives a null pointer a readable form, so that a missing text fails a comparison instead of
    // crashing the test.
    return text ? std::u16string(text) : u"(null)";
}

// The recording driver, standing in for the performance overlay as well:
// each graph command reads the graph's description by id and the values
// when it runs, and marks the id as holding driver data, so that the
// graph's release reaches the driver.
class CGrGraphTestDriver : public CGrTestDriver {
public:
    uint32_t UpdatePerfGraph(const GrCmdPerfGraph& cmd) override {
        // Emptied first, because a failed lookup writes only the two counts.
        GrPerfGraphInfo info{};
        if (GrPerfGraphGet(cmd.graphId, &info)) {
            GrIdMarkDriverData(DDI_ID_PERF_GRAPH, cmd.graphId);
            m_titles.push_back(GrGraphTestText(info.title));
            // Copies the numbers at the moment the command runs. Keeping the pointer would show
            // later samples instead, since the graph overwrites its array in place.
            m_samples.emplace_back(cmd.samples, cmd.samples + info.seriesCount);
        }
        // The base class still records the command, so Types() and Records() work as for the other
        // commands.
        return CGrTestDriver::UpdatePerfGraph(cmd);
    }

    std::vector<std::u16string> m_titles;
    std::vector<std::vector<float>> m_samples;
};

// A device on that driver whose pending changes have been applied once;
// the driver's records start empty.
class GrPerfGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        GrDevFlush();
        m_driver.ClearRecords();
    }
    void TearDown() override {
        // The graph goes while its device still exists. A test that made no graph, or released its
        // own, leaves null here, which is ignored.
        GrPerfGraphRelease(m_graph);
        GrDevRelease(m_device);
    }

    // A graph "Test" of two series over 0 to 10, without toggles.
    CIGrPerfGraph* MakeGraph() {
        // These arrays end with this function, which is fine because creation copies them.
        const char16_t* const names[] = {u"a", u"b"};
        const uint32_t colors[] = {0xFF000001, 0xFF000002};
        // Kept in the fixture so that TearDown drops the reference. A test that releases the graph
        // itself has to clear the member.
        m_graph = GrPerfGraphCreate(u"Test", 2, names, colors, {0.0f, 10.0f}, 0, nullptr);
        return m_graph;
    }

    CGrGraphTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
    CIGrPerfGraph* m_graph = nullptr;
};

// Now in the device's clock: 100-ns units of the monotonic counter.
uint64_t GrGraphTestNow() {
    // One microsecond is ten units, so a second is 10,000,000 of them.
    return TimePerfTicksToUs(TimeGetPerfCounter()) * 10;
}

unsigned GrGraphTestDefaultBlocks() {
    // All four figures are asked for, but only the number of live blocks is used: it tells whether
    // each allocation was given back.
    unsigned count = 0, maxCount = 0, bytes = 0, maxBytes = 0;
    MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &bytes, &maxBytes);
    return count;
}

}  // namespace

TEST(GrPerfGraphCreateTest, CreationCopiesEveryStringTheColoursAndTheRange) {
    // Writable arrays rather than literals, so that the texts can be changed after the graph has
    // been made.
    char16_t title[] = u"Network Traffic";
    char16_t in[] = u"Bytes in";
    char16_t out[] = u"Bytes out";
    char16_t toggle0[] = u"Smooth";
    char16_t toggle1[] = u"Peaks";
    const char16_t* names[] = {in, out};
    uint32_t colors[] = {0xFFCDCD00, 0xFF00CDCD};
    const char16_t* toggles[] = {toggle0, toggle1};
    GrPerfGraphRange range = {-5.0f, 30000.0f};
    CIGrPerfGraph* graph = GrPerfGraphCreate(title, 2, names, colors, range, 2, toggles);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetRefCount(), 1u);
    EXPECT_EQ(graph->IdType(), uint32_t(DDI_ID_PERF_GRAPH));
    EXPECT_GT(graph->DdiId(), 0);

    // The caller's buffers change afterwards.
    title[0] = in[0] = out[0] = toggle0[0] = toggle1[0] = u'X';
    // The characters were overwritten above and the pointers are replaced here. A graph that had
    // copied only the pointer array, or only kept the caller's pointers, would show one of the two
    // changes.
    names[0] = names[1] = toggles[0] = toggles[1] = u"gone";
    colors[0] = colors[1] = 0;
    range = {1.0f, 2.0f};

    GrPerfGraphInfo info{};
    ASSERT_TRUE(GrPerfGraphGet(graph->DdiId(), &info));
    EXPECT_EQ(GrGraphTestText(info.title), u"Network Traffic");
    ASSERT_EQ(info.seriesCount, 2u);
    EXPECT_EQ(GrGraphTestText(info.seriesNames[0]), u"Bytes in");
    EXPECT_EQ(GrGraphTestText(info.seriesNames[1]), u"Bytes out");
    EXPECT_EQ(info.seriesColors[0], 0xFFCDCD00u);
    EXPECT_EQ(info.seriesColors[1], 0xFF00CDCDu);
    EXPECT_EQ(info.range.minimum, -5.0f);
    EXPECT_EQ(info.range.maximum, 30000.0f);
    ASSERT_EQ(info.toggleCount, 2u);
    EXPECT_EQ(GrGraphTestText(info.toggleNames[0]), u"Smooth");
    EXPECT_EQ(GrGraphTestText(info.toggleNames[1]), u"Peaks");
    // All bits are set, although the graph has only two toggles.
    EXPECT_EQ(info.toggles, 0xFFFFFFFFu);
    // No values before the first update.
    EXPECT_EQ(graph->Values()[0], 0.0f);
    EXPECT_EQ(graph->Values()[1], 0.0f);
    GrPerfGraphRelease(graph);
}

TEST(GrPerfGraphCreateTest, WithoutTogglesTheGraphHasNoToggleNames) {
    const char16_t* const names[] = {u"Current Ping"};
    const uint32_t colors[] = {0xFF00CDCD};
    CIGrPerfGraph* graph = GrPerfGraphCreate(u"Time (ms)", 1, names, colors, {0.0f, 1000.0f}, 0, nullptr);
    ASSERT_NE(graph, nullptr);
    GrPerfGraphInfo info{};
    ASSERT_TRUE(GrPerfGraphGet(graph->DdiId(), &info));
    EXPECT_EQ(info.seriesCount, 1u);
    EXPECT_EQ(info.toggleCount, 0u);
    // No array is allocated for a count of zero, so a reader has to go by the count and not follow
    // the pointer.
    EXPECT_EQ(info.toggleNames, nullptr);
    GrPerfGraphRelease(graph);
}

TEST(GrPerfGraphCreateTest, MissingPartsAndMoreThan32TogglesAssert) {
    const char16_t* const names[] = {u"a", u"b"};
    const uint32_t colors[] = {1, 2};
    // One more than the limit. The accepted case further down uses the first 32 of them.
    std::vector<const char16_t*> toggles(33, u"t");
    struct Case {
        const char* expected;
        const char16_t* title;
        uint32_t seriesCount;
        const char16_t* const* names;
        const uint32_t* colors;
        uint32_t toggleCount;
    };
    // Each row spoils one argument and leaves the others valid, so the expected text names the
    // only check that may fail.
    const Case cases[] = {
        {"title", nullptr, 2, names, colors, 0},
        {"seriesCount", u"T", 0, names, colors, 0},
        {"seriesName", u"T", 2, nullptr, colors, 0},
        {"seriesColor", u"T", 2, names, nullptr, 0},
        {"toggleCount <= 32", u"T", 2, names, colors, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        CAssertCatcher asserts;
        EXPECT_EQ(GrPerfGraphCreate(c.title, c.seriesCount, c.names, c.colors, {0.0f, 1.0f}, c.toggleCount,
                                    toggles.data()),
                  nullptr);
        // Comparing the whole list also shows that no second assertion fired.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.expected});
    }
    CAssertCatcher asserts;
    // Exactly 32 toggles is still allowed; index 31 below is the last name.
    CIGrPerfGraph* graph = GrPerfGraphCreate(u"T", 2, names, colors, {0.0f, 1.0f}, 32, toggles.data());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
    GrPerfGraphInfo info{};
    ASSERT_TRUE(GrPerfGraphGet(graph->DdiId(), &info));
    EXPECT_EQ(info.toggleCount, 32u);
    EXPECT_EQ(GrGraphTestText(info.toggleNames[31]), u"t");
    GrPerfGraphRelease(graph);
}

TEST(GrPerfGraphCreateTest, ReleaseFreesEveryCopyAndTheId) {
    const char16_t* const names[] = {u"a", u"b", u"c"};
    const uint32_t colors[] = {1, 2, 3};
    const char16_t* const toggles[] = {u"x"};
    // The id table keeps what it grew to for the first graph.
    GrPerfGraphRelease(GrPerfGraphCreate(u"T", 3, names, colors, {0.0f, 1.0f}, 1, toggles));
    // Taken after a first graph has come and gone, so that growth of the id table does not count
    // as a leak of the second graph.
    const unsigned before = GrGraphTestDefaultBlocks();
    CIGrPerfGraph* graph = GrPerfGraphCreate(u"T", 3, names, colors, {0.0f, 1.0f}, 1, toggles);
    ASSERT_NE(graph, nullptr);
    const int32_t id = graph->DdiId();
    EXPECT_EQ(GrIdLookup(DDI_ID_PERF_GRAPH, id), graph);
    // A reference added and dropped again leaves the caller's own, so the id must still find the
    // graph until the next release.
    GrPerfGraphAddRef(graph);
    GrPerfGraphRelease(graph);
    GrPerfGraphInfo info{};
    EXPECT_TRUE(GrPerfGraphGet(id, &info));
    GrPerfGraphRelease(graph);
    EXPECT_EQ(GrIdLookup(DDI_ID_PERF_GRAPH, id), nullptr);
    // The successful lookup above left this pointing at the graph's title, which has been freed
    // since. It needs a live text before it can be read again.
    info.title = u"kept";
    // Values other than zero, so that the zeros read afterwards must have been written by the
    // failed lookup.
    info.seriesCount = 7;
    info.toggleCount = 7;
    EXPECT_FALSE(GrPerfGraphGet(id, &info));
    EXPECT_EQ(info.seriesCount, 0u);
    EXPECT_EQ(info.toggleCount, 0u);
    EXPECT_EQ(GrGraphTestText(info.title), u"kept");
    // The object, the title, the colours, the values and each name array
    // with its names came from the default arena and went back.
    EXPECT_EQ(GrGraphTestDefaultBlocks(), before);
    GrPerfGraphRelease(nullptr);
}

TEST(GrPerfGraphCreateTest, AnIdWithoutAGraphGivesEmptyCountsAndTakesNoToggles) {
    const char16_t* const names[] = {u"a"};
    const uint32_t colors[] = {1};
    CIGrPerfGraph* graph = GrPerfGraphCreate(u"T", 1, names, colors, {0.0f, 1.0f}, 0, nullptr);
    ASSERT_NE(graph, nullptr);
    // Covers the invalid id, zero, an id well past the one just handed out and the largest
    // possible number, which would show a missing range check.
    for (const int32_t id : {int32_t(DDI_INVALID_ID), 0, graph->DdiId() + 1000, INT32_MAX}) {
        SCOPED_TRACE(id);
        GrPerfGraphInfo info{};
        info.title = u"kept";
        info.seriesCount = 3;
        info.toggleCount = 3;
        // A marker: the failed lookup must leave the toggle state alone, as it does the title.
        info.toggles = 5;
        EXPECT_FALSE(GrPerfGraphGet(id, &info));
        EXPECT_EQ(info.seriesCount, 0u);
        EXPECT_EQ(info.toggleCount, 0u);
        EXPECT_EQ(GrGraphTestText(info.title), u"kept");
        EXPECT_EQ(info.toggles, 5u);
        // Has no graph to act on. The check after the loop shows that the state did not land in
        // the one graph that exists.
        GrPerfGraphSetToggles(id, 0);
    }
    GrPerfGraphInfo info{};
    ASSERT_TRUE(GrPerfGraphGet(graph->DdiId(), &info));
    EXPECT_EQ(info.toggles, 0xFFFFFFFFu);
    GrPerfGraphRelease(graph);
}

TEST(GrPerfGraphCreateTest, TogglesAreStoredByTheGraphsId) {
    const char16_t* const names[] = {u"a"};
    const uint32_t colors[] = {1};
    const char16_t* const toggles[] = {u"one", u"two", u"three"};
    CIGrPerfGraph* graph = GrPerfGraphCreate(u"T", 1, names, colors, {0.0f, 1.0f}, 3, toggles);
    // A second graph with the same series and toggles; a state stored under the wrong id would
    // show up here.
    CIGrPerfGraph* other = GrPerfGraphCreate(u"U", 1, names, colors, {0.0f, 1.0f}, 3, toggles);
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(other, nullptr);
    // The last state sets bit 31 although there are only three toggles: the word is stored as
    // given, without being masked to the toggle count.
    for (const uint32_t state : {0x5u, 0x0u, 0x80000001u}) {
        GrPerfGraphSetToggles(graph->DdiId(), state);
        GrPerfGraphInfo info{};
        ASSERT_TRUE(GrPerfGraphGet(graph->DdiId(), &info));
        EXPECT_EQ(info.toggles, state);
        ASSERT_TRUE(GrPerfGraphGet(other->DdiId(), &info));
        EXPECT_EQ(info.toggles, 0xFFFFFFFFu);
    }
    GrPerfGraphRelease(other);
    GrPerfGraphRelease(graph);
}

TEST_F(GrPerfGraphTest, AnUpdateQueuesTheGraphsIdAndItsValuesForTheDriver) {
    CIGrPerfGraph* graph = MakeGraph();
    ASSERT_NE(graph, nullptr);
    // The graph has two series, so the 99 lies past what an update may take.
    float values[3] = {1.5f, 2.5f, 99.0f};
    GrPerfGraphUpdate(graph, values);
    // The graph took its two values; the caller's array may change.
    values[0] = values[1] = -1.0f;
    EXPECT_EQ(graph->Values()[0], 1.5f);
    EXPECT_EQ(graph->Values()[1], 2.5f);
    // The other two queues must stay empty: an update goes to the main queue only.
    EXPECT_EQ(m_device->m_queues[GR_QUEUE_RELEASE].Count(), 0u);
    EXPECT_EQ(m_device->m_queues[GR_QUEUE_DEBUG].Count(), 0u);
    // Count() is compared with the size of one command, so it measures bytes here rather than
    // commands.
    EXPECT_EQ(m_device->m_queues[GR_QUEUE_MAIN].Count(), sizeof(GrCmdPerfGraph));
    EXPECT_TRUE(GrDevFlush());
    ASSERT_EQ(m_driver.Types(), std::vector<uint32_t>{GR_CMD_PERF_GRAPH});
    const GrCmdPerfGraph cmd = m_driver.Records()[0].As<GrCmdPerfGraph>();
    EXPECT_EQ(cmd.hdr.bytes, sizeof(GrCmdPerfGraph));
    EXPECT_EQ(cmd.graphId, graph->DdiId());
    // Compares addresses, not numbers: the command must point at the graph's own array and not at
    // the caller's.
    EXPECT_EQ(cmd.samples, graph->Values());
    EXPECT_EQ(m_driver.m_titles, std::vector<std::u16string>{u"Test"});
    EXPECT_EQ(m_driver.m_samples, (std::vector<std::vector<float>>{{1.5f, 2.5f}}));

    // A later update overwrites both values in place; the record reads them
    // when it runs.
    m_driver.ClearRecords();
    const float first[2] = {3.0f, 4.0f};
    const float second[2] = {5.0f, 6.0f};
    GrPerfGraphUpdate(graph, first);
    GrPerfGraphUpdate(graph, second);
    EXPECT_TRUE(GrDevFlush());
    ASSERT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_PERF_GRAPH, GR_CMD_PERF_GRAPH}));
    EXPECT_EQ(m_driver.Records()[1].As<GrCmdPerfGraph>().samples, graph->Values());
    // ClearRecords leaves the samples this driver gathered, so the first one is still listed. Both
    // later commands ran after the second update and therefore read 5 and 6; the 3 and 4 were
    // overwritten before the flush.
    EXPECT_EQ(m_driver.m_samples,
              (std::vector<std::vector<float>>{{1.5f, 2.5f}, {5.0f, 6.0f}, {5.0f, 6.0f}}));
}

TEST_F(GrPerfGraphTest, UpdatingNoGraphAssertsAndQueuesNothing) {
    // No graph is made in this test, so TearDown has only the device to release.
    const float values[2] = {1.0f, 2.0f};
    CAssertCatcher asserts;
    GrPerfGraphUpdate(nullptr, values);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"graph"});
    EXPECT_EQ(m_device->m_queues[GR_QUEUE_MAIN].Count(), 0u);
}

TEST_F(GrPerfGraphTest, TheReleaseOfAGraphTheDriverHoldsReachesTheDriver) {
    CIGrPerfGraph* graph = MakeGraph();
    ASSERT_NE(graph, nullptr);
    const int32_t id = graph->DdiId();
    const float values[2] = {1.0f, 2.0f};
    // Only a command that has run makes the driver mark the id, so the update has to be flushed
    // before the mark can be checked.
    GrPerfGraphUpdate(graph, values);
    GrDevFlush();
    EXPECT_TRUE(GrIdHasDriverData(DDI_ID_PERF_GRAPH, id));
    GrPerfGraphRelease(graph);
    // The reference is gone, and TearDown would otherwise drop it a second time.
    m_graph = nullptr;
    // The mark is cleared by the release itself, before the driver has been told.
    EXPECT_FALSE(GrIdHasDriverData(DDI_ID_PERF_GRAPH, id));
    // Emptied between the release and the flush, so the entry found afterwards must have been
    // delivered by that flush.
    m_driver.m_releases.clear();
    GrDevFlush();
    EXPECT_EQ(m_driver.m_releases, (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_PERF_GRAPH, id}}));
    GrPerfGraphInfo info{};
    EXPECT_FALSE(GrPerfGraphGet(id, &info));
    EXPECT_EQ(info.seriesCount, 0u);
}

// ---- The device's frame-time graph ----

TEST_F(GrPerfGraphTest, TheDeviceHasItsFrameTimeGraphFromItsCreation) {
    ASSERT_NE(m_device->m_frameTimeGraph, nullptr);
    // The single reference is the device's own, so this test has nothing to release.
    EXPECT_EQ(m_device->m_frameTimeGraph->GetRefCount(), 1u);
    GrPerfGraphInfo info{};
    ASSERT_TRUE(GrPerfGraphGet(m_device->m_frameTimeGraph->DdiId(), &info));
    EXPECT_EQ(GrGraphTestText(info.title), u"Frame Time (ms)");
    ASSERT_EQ(info.seriesCount, 2u);
    EXPECT_EQ(GrGraphTestText(info.seriesNames[0]), u"Time");
    EXPECT_EQ(GrGraphTestText(info.seriesNames[1]), u"Smooth time");
    EXPECT_EQ(info.seriesColors[0], 0xFF4040FFu);
    EXPECT_EQ(info.seriesColors[1], 0xFFFFFF00u);
    EXPECT_EQ(info.range.minimum, 0.0f);
    EXPECT_EQ(info.range.maximum, 100.0f);
    EXPECT_EQ(info.toggleCount, 0u);
    EXPECT_EQ(info.toggles, 0xFFFFFFFFu);
}

TEST_F(GrPerfGraphTest, PresentAddsTheFrameTimeAndItsSmoothedValue) {
    CIGrPerfGraph* graph = m_device->m_frameTimeGraph;
    ASSERT_NE(graph, nullptr);
    // The filter is reached without a device, so what an earlier test left in it could affect the
    // smoothed value here.
    GrDevResetFrameTimeFilter();
    // The last present was five seconds ago: a hitch, shown at once.
    const uint64_t before = GrGraphTestNow();
    // 50,000,000 units of 100 ns are five seconds, or 5000 ms on the graph.
    m_device->m_lastPresentTime = before - 50000000;
    EXPECT_TRUE(GrDevPresent());
    ASSERT_FALSE(m_driver.Records().empty());
    // The sample is queued ahead of the present command, so the driver has it before the frame is
    // shown.
    EXPECT_EQ(m_driver.Types().front(), uint32_t(GR_CMD_PERF_GRAPH));
    EXPECT_EQ(m_driver.Types().back(), uint32_t(GR_CMD_PRESENT));
    const GrCmdPerfGraph cmd = m_driver.Records()[0].As<GrCmdPerfGraph>();
    EXPECT_EQ(cmd.graphId, graph->DdiId());
    EXPECT_EQ(cmd.samples, graph->Values());
    ASSERT_EQ(m_driver.m_samples.size(), 1u);
    const std::vector<float> hitch = m_driver.m_samples[0];
    ASSERT_EQ(hitch.size(), 2u);
    // At least 5000, because some time also passes between reading the clock above and the
    // present.
    EXPECT_GE(hitch[0], 5000.0f);
    // For so long a frame the smoothed series takes the raw time as it is.
    EXPECT_FLOAT_EQ(hitch[1], hitch[0]);
    EXPECT_GE(m_device->m_lastPresentTime, before);

    // The next frame counts from that present. The filter holds no carry
    // and no average after a hitch, so it shows what a reset one would.
    m_driver.ClearRecords();
    EXPECT_TRUE(GrDevPresent());
    // Two, because the hitch's sample survives ClearRecords; the new one is at index 1.
    ASSERT_EQ(m_driver.m_samples.size(), 2u);
    const std::vector<float> next = m_driver.m_samples[1];
    ASSERT_EQ(next.size(), 2u);
    EXPECT_GE(next[0], 0.0f);
    GrDevResetFrameTimeFilter();
    // The filter works in seconds and the graph in milliseconds, hence the division and the
    // multiplication. Running a reset filter on the same frame time must give the value that was
    // plotted.
    EXPECT_FLOAT_EQ(next[1], GrDevSmoothFrameTime(next[0] / 1000.0f) * 1000.0f);
    // Leaves no average behind for tests that run later in the same process.
    GrDevResetFrameTimeFilter();
}

TEST(GrPerfGraphDeviceTest, DestroyingTheDeviceReleasesItsGraphBeforeTheDevice) {
    // Made by hand instead of through the fixture, because the device has to be destroyed inside
    // the test while the driver is still there to be examined.
    CGrGraphTestDriver driver;
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_NE(device, nullptr);
    // Read now, since neither the device nor its graph can be asked after the release.
    const int32_t id = device->m_frameTimeGraph->DdiId();
    // Runs one graph command, which marks the id as holding driver data; the release is passed on
    // to the driver because of that mark.
    EXPECT_TRUE(GrDevPresent());
    ASSERT_EQ(driver.m_titles, std::vector<std::u16string>{u"Frame Time (ms)"});
    driver.ClearRecords();
    GrDevRelease(device);
    EXPECT_EQ(driver.m_releases, (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_PERF_GRAPH, id}}));
    // The order matters: the driver has to drop the graph's data while its device still exists.
    EXPECT_EQ(driver.Types(), (std::vector<uint32_t>{GR_CMD_RELEASE_ID, GR_CMD_DESTROY_DEVICE}));
    EXPECT_EQ(GrIdLookup(DDI_ID_PERF_GRAPH, id), nullptr);
}
