/*
 * Checks the marker records that GrPerfBegin and GrPerfEnd put on the main command queue, and how
 * a present times its own steps. A helper walks the queue and turns each record into a line of
 * text, which the tests compare in order; a flush empties the queue between rounds. The cycle
 * query is a global setting that decides whether a close depends on the open depth, so each test
 * sets it first and leaves it null at the end.
 */
#include "Engine/Gr/Dev/GrDevModesTestUtil.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrPerfInt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint64_t s_grMarkerTestCycles;

// Each reading is one higher than the last, so a zone's end is greater than its start without a
// real clock.
bool GrMarkerTestCycleQuery(uint64_t* cycles) {
    *cycles = ++s_grMarkerTestCycles;
    return true;
}

// The main queue's records: "begin <bytes> <colour bytes> <name>" or
// "end <bytes>"; other types by number.
std::vector<std::string> GrMarkerTestQueued() {
    const TFArray<uint8_t>& records = GrDevActive()->m_queues[GR_QUEUE_MAIN];
    std::vector<std::string> queued;
    for (unsigned offset = 0; offset < records.Count();) {
        const auto* cmd = reinterpret_cast<const GrCmd*>(records.Ptr() + offset);
        char line[160];
        if (cmd->type == GR_CMD_PERF_BEGIN) {
            const auto* begin = reinterpret_cast<const GrCmdPerfBegin*>(cmd);
            const char* name = reinterpret_cast<const char*>(cmd) + offsetof(GrCmdPerfBegin, name);
            snprintf(line, sizeof(line), "begin %u %u,%u,%u,%u %s", cmd->bytes, begin->color[0],
                     begin->color[1], begin->color[2], begin->color[3], name);
        } else if (cmd->type == GR_CMD_PERF_END) {
            snprintf(line, sizeof(line), "end %u", cmd->bytes);
        } else {
            snprintf(line, sizeof(line), "type %u", cmd->type);
        }
        queued.emplace_back(line);
        // A record of size 0 would never move the offset on, so the walk stops there.
        if (!cmd->bytes)
            break;
        offset += cmd->bytes;
    }
    return queued;
}

using GrDevPerfMarkerTest = GrModesTestDevice;

TEST_F(GrDevPerfMarkerTest, ZonesQueueBlackMarkersWithTheirNames) {
    GrPerfSetCycleQuery(nullptr);
    struct {
        const char* name;
        const char* queued;
    } const cases[] = {
        {"", "begin 16 0,0,0,255 "},
        {"abc", "begin 16 0,0,0,255 abc"},
        {"abcd", "begin 24 0,0,0,255 abcd"},
        {"GrCheckPending", "begin 32 0,0,0,255 GrCheckPending"},
    };
    // The size is 8 for the header, 4 for the colour and the name with its ending zero, rounded up
    // to a multiple of 8: "abc" gives 8 + 4 + 4 = 16, "abcd" gives 17 and so 24.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(GrPerfBegin(test.name), 1u);
        GrPerfEnd();
        const std::vector<std::string> expected = {test.queued, "end 8"};
        EXPECT_EQ(GrMarkerTestQueued(), expected);
        EXPECT_TRUE(GrDevFlush());
        EXPECT_TRUE(m_driver.m_log.empty());
    }
}

TEST_F(GrDevPerfMarkerTest, WithCycleTimingACloseAtDepthZeroQueuesNoMarker) {
    GrPerfSetCycleQuery(GrMarkerTestCycleQuery);
    GrPerfBegin("Open");
    GrPerfFrameEnd();
    // The frame end has put the depth back to 0, so this close queues nothing. Inner opens and
    // closes normally, and the last close is at 0 again: two begins, one end.
    GrPerfEnd();
    GrPerfBegin("Inner");
    GrPerfEnd();
    GrPerfEnd();
    const std::vector<std::string> expected = {"begin 24 0,0,0,255 Open", "begin 24 0,0,0,255 Inner",
                                               "end 8"};
    EXPECT_EQ(GrMarkerTestQueued(), expected);
    GrPerfSetCycleQuery(nullptr);
}

TEST_F(GrDevPerfMarkerTest, PresentTimesItsStepsAndEndsTheProfilerFrame) {
    for (const bool cycleTiming : {false, true}) {
        SCOPED_TRACE(cycleTiming);
        GrPerfSetCycleQuery(cycleTiming ? GrMarkerTestCycleQuery : nullptr);
        const uint32_t frames = GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_SINCE_START);
        GrDevClear(GR_CLEAR_COLOR, nullptr);
        EXPECT_TRUE(GrDevPresent());
        EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_SINCE_START), frames + 1);
        // The "GrPresent" marker ran with the present; what follows it waits
        // for the next run.
        const std::vector<std::string> expected = {"end 8", "begin 32 0,0,0,255 GrCheckPending",
                                                   "end 8"};
        EXPECT_EQ(GrMarkerTestQueued(), expected);
        EXPECT_EQ(m_driver.m_log, (std::vector<std::string>{"clear", "present"}));
        m_driver.m_log.clear();
        EXPECT_TRUE(GrDevFlush());
        EXPECT_TRUE(GrMarkerTestQueued().empty());
    }
    std::vector<std::string> zones;
    for (const GrPerfZone& zone : GrPerfPreviousTimeline().zones)
        zones.push_back(std::to_string(zone.level) + " " + zone.name);
    // The loop's last round had timing on, which is where these zones come from. Both are at level
    // 0, so the pending check follows the present zone and is not inside it.
    ASSERT_EQ(zones, (std::vector<std::string>{"0 GrPresent", "0 GrCheckPending"}));
    EXPECT_GT(GrPerfPreviousTimeline().zones[0].end, GrPerfPreviousTimeline().zones[0].start);
    GrPerfSetCycleQuery(nullptr);
}

TEST_F(GrDevPerfMarkerTest, WithoutCycleTimingEveryCloseQueuesItsMarker) {
    GrPerfSetCycleQuery(nullptr);
    // No zone is open here, yet both closes queue a marker.
    GrPerfEnd();
    GrPerfEnd();
    const std::vector<std::string> expected = {"end 8", "end 8"};
    EXPECT_EQ(GrMarkerTestQueued(), expected);
}

}  // namespace
