/*
 * Tests zone timing and timeline drawing together: a clock set by the test feeds the cycle query,
 * zones are opened and closed at chosen counts, and a canvas that writes its drawing calls as text
 * is compared with the expected lines. The clock has to be set before the call that reads it, and
 * a frame has to end before its zones can be drawn, since the drawing shows the previous timeline.
 * The drawing's scale outlives a draw, so the expected positions depend on the draws made before
 * in the same test.
 */
#include "Engine/Gr/GrPerfInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint64_t s_grPerfTestCycles;

bool GrPerfTestCycleQuery(uint64_t* cycles) {
    *cycles = s_grPerfTestCycles;
    return true;
}

// Every drawing call as text; text is 6 pixels a character, lines 10 high.
class CGrPerfTestCanvas : public IGrPerfCanvas {
public:
    // Less the two margins of 8, this leaves a drawing width of 400, the length of one scale's
    // worth of cycles.
    uint32_t GetWidth() override { return 416; }
    uint32_t GetLineHeight() override { return 10; }
    uint32_t GetTextWidth(const char* text) override { return 6 * static_cast<uint32_t>(strlen(text)); }
    void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) override {
        Record("fill", x0, y0, x1, y1, color);
    }
    void OutlineRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) override {
        Record("outline", x0, y0, x1, y1, color);
    }
    void DrawText(int32_t x, int32_t y, const char* text, uint32_t color) override {
        char line[160];
        snprintf(line, sizeof(line), "text %d %d %08X %s", x, y, color, text);
        m_calls.emplace_back(line);
    }

    std::vector<std::string> m_calls;

private:
    void Record(const char* what, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) {
        char line[160];
        snprintf(line, sizeof(line), "%s %d %d %d %d %08X", what, x0, y0, x1, y1, color);
        m_calls.emplace_back(line);
    }
};

// Zones timed by a clock the test sets, starting from a fresh frame.
class GrPerfZonesTest : public testing::Test {
protected:
    // Installing the query empties both timelines and resets the scale, so no zones or scale carry
    // over from another test. The frame end then makes 1000 the start of the measured frame.
    void SetUp() override {
        GrPerfSetCycleQuery(GrPerfTestCycleQuery);
        At(1000);
        GrPerfFrameEnd();
    }
    void TearDown() override { GrPerfSetCycleQuery(nullptr); }

    static void At(uint64_t cycles) { s_grPerfTestCycles = cycles; }
    // A new canvas for each draw keeps the calls of earlier draws out of the result.
    static std::vector<std::string> Draw() {
        CGrPerfTestCanvas canvas;
        GrPerfDrawTimeline(&canvas);
        return canvas.m_calls;
    }
};

TEST_F(GrPerfZonesTest, TheTimelineDrawsThePreviousFramesZones) {
    // The names are static arrays because a close matches them by pointer and the timeline still
    // refers to them when it is drawn.
    static const char kOuter[] = "Outer";
    static const char kInner[] = "In";
    static const char kLate[] = "Late";
    static const char kOpen[] = "Open";
    // The comma operator runs At first, so the zone call reads the new time. Outer lasts from 1064
    // to 1320, 256 of 512 cycles, hence 50 percent, and starts at 8 + 64 / 128 x 400 = 208.
    At(1064), GrPerfBegin(kOuter);
    At(1128), GrPerfBegin(kInner);
    At(1198), GrPerfEnd();
    At(1320), GrPerfEnd();
    At(1400), GrPerfBegin(kLate);
    At(1501), GrPerfEnd();
    // Still open when the frame ends, so it has no length and shows up neither as a bar nor in the
    // list.
    At(1505), GrPerfBegin(kOpen);
    At(1512), GrPerfFrameEnd();
    // Frame of 512 cycles: the scale doubles from 1 to 128, so the box is
    // 512 / 128 x 400 = 1600 wide.
    const std::vector<std::string> expected = {
        "fill 8 8 1608 30 80000000",
        "fill 208 8 1008 18 FF85FF27",
        "outline 208 8 1008 18 FF000000",
        "text 8 32 FF85FF27 Outer (50)",
        "text 208 8 FF000000 Outer",
        "fill 408 20 627 30 FFFFE70B",
        "outline 408 20 627 30 FF000000",
        "text 24 42 FFFFE70B In (14)",
        "text 408 20 FF000000 In",
        "fill 1258 8 1574 18 FFFFE70B",
        "outline 1258 8 1574 18 FF000000",
        "text 8 52 FFFFE70B Late (20)",
        "text 1258 8 FF000000 Late",
    };
    EXPECT_EQ(Draw(), expected);
}

TEST_F(GrPerfZonesTest, ANameWiderThanItsBarIsOnlyListed) {
    // Its 10 cycles at scale 32 make a bar of 125 pixels, 13 short of the name, so the expected
    // calls have a list line but no text in the bar.
    At(1000), GrPerfBegin("A rather long zone name");
    At(1010), GrPerfEnd();
    At(1100), GrPerfFrameEnd();
    // 100 cycles: scale 32, bar 8..133, the name is 138 wide.
    const std::vector<std::string> expected = {
        "fill 8 8 1258 18 80000000",
        "fill 8 8 133 18 FF85FF27",
        "outline 8 8 133 18 FF000000",
        "text 8 20 FF85FF27 A rather long zone name (10)",
    };
    EXPECT_EQ(Draw(), expected);
}

TEST_F(GrPerfZonesTest, TheScaleFollowsTheFrameLength) {
    struct {
        uint64_t frameCycles;
        int32_t boxRight;
    } const frames[] = {
        {512, 1608},  // doubled from 1 to 128
        {4096, 1608},  // doubled to 1024
        {512, 208},   // 1024 lies between a quarter and four times 512: kept
        {100, 164},   // halved to 256
    };
    uint64_t now = 1000;
    // The rows share one scale, so their order counts: the third gives another box than the first,
    // though both last 512 cycles. For the last, 4 x 100 is below 1024 and 512 but not below 256,
    // and 100 / 256 x 400 rounds to 156.
    for (const auto& frame : frames) {
        SCOPED_TRACE(testing::Message() << frame.frameCycles << " cycles");
        At(now += frame.frameCycles), GrPerfFrameEnd();
        const std::vector<std::string> calls = Draw();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0], "fill 8 8 " + std::to_string(frame.boxRight) + " 18 80000000");
    }
}

TEST_F(GrPerfZonesTest, ASeventeenthNestedZoneIsAnAssertion) {
    static const char* const kNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                         "9", "10", "11", "12", "13", "14", "15", "16"};
    CAssertCatcher catcher;
    // The seventeenth call must still return 1, though its zone is not recorded.
    for (const char* name : kNames)
        EXPECT_EQ(GrPerfBegin(name), 1u);
    EXPECT_TRUE(catcher.Saw("s_taskLevel < arrsize(s_taskNameStack)"));
    EXPECT_EQ(catcher.Count(), 1u);
    // Sixteen closes match the sixteen recorded zones, and the unchanged count afterwards shows
    // that none of them asserts.
    for (unsigned close = 0; close < 16; ++close)
        GrPerfEnd();
    EXPECT_EQ(catcher.Count(), 1u);
    // The clock stood at 1000 through all the zones, so they have no length and draw no bars, yet
    // the box is still as high as their depth.
    At(1100), GrPerfFrameEnd();
    const std::vector<std::string> calls = Draw();
    ASSERT_FALSE(calls.empty());
    // Sixteen levels deep: 8 + 12 x 15 + 10.
    EXPECT_EQ(calls[0], "fill 8 8 1258 198 80000000");
}

TEST_F(GrPerfZonesTest, ACloseAtDepthZeroChangesNothing) {
    static const char kBefore[] = "Before";
    static const char kAfter[] = "After";
    At(1010), GrPerfBegin(kBefore);
    At(1100), GrPerfFrameEnd();
    At(1150), GrPerfBegin(kAfter);
    GrPerfEnd();
    At(1160), GrPerfEnd();  // closes nothing: "Before" was dropped at the frame end
    At(1200), GrPerfFrameEnd();
    // "After" ends at 1150 (0 %) and nothing else was recorded.
    const std::vector<std::string> expected = {"fill 8 8 1258 18 80000000"};
    EXPECT_EQ(Draw(), expected);
}

TEST_F(GrPerfZonesTest, ACloseFindsTheLastZoneOfTheInnermostName) {
    static const char kRepeated[] = "Twice";
    At(1000), GrPerfBegin(kRepeated);
    At(1020), GrPerfEnd();
    // The second zone shares the first one's pointer. Its close must set only its own end, giving
    // 50 cycles, while the first keeps its 20.
    At(1040), GrPerfBegin(kRepeated);
    At(1090), GrPerfEnd();
    At(1100), GrPerfFrameEnd();
    const std::vector<std::string> expected = {
        "fill 8 8 1258 18 80000000",
        "fill 8 8 258 18 FF85FF27",
        "outline 8 8 258 18 FF000000",
        "text 8 20 FF85FF27 Twice (20)",
        "text 8 8 FF000000 Twice",
        "fill 508 8 1133 18 FFFFE70B",
        "outline 508 8 1133 18 FF000000",
        "text 8 30 FFFFE70B Twice (50)",
        "text 508 8 FF000000 Twice",
    };
    EXPECT_EQ(Draw(), expected);
}

TEST(GrPerfZonesSetUpTest, DrawingTurnsCycleTimingOnWithoutIt) {
    GrPerfSetCycleQuery(nullptr);
    // With no query set, the zone calls still work but record nothing.
    EXPECT_EQ(GrPerfBegin("Untimed"), 1u);
    GrPerfEnd();
    EXPECT_FALSE(GrPerfHasCycleTiming());
    CGrPerfTestCanvas canvas;
    GrPerfDrawTimeline(&canvas);
    EXPECT_TRUE(GrPerfHasCycleTiming());
    EXPECT_EQ(GrPerfPreviousTimeline().zones.Count(), 0u);

    uint64_t first = 0;
    uint64_t second = 0;
    FGrPerfCycleQuery query = GrPerfPlatformCycleQuery();
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(query(&first));
    // Being volatile, the sum cannot be optimised away, so the thread spends processor time
    // between the two readings.
    volatile uint64_t work = 0;
    for (unsigned step = 0; step < 100000; ++step)
        work = work + step;
    ASSERT_TRUE(query(&second));
    EXPECT_GT(second, first);
    // There is no fixture to do this here, and the drawing above left the platform's query
    // installed.
    GrPerfSetCycleQuery(nullptr);
}

}  // namespace
