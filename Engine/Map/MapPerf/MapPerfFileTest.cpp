/*
 * Checks the file format from both sides: what the tool saves is compared byte for byte and read
 * back, and hand-written XML shows what the reader refuses and what it tolerates. Each test works
 * through the fixture's tool and a test folder, building runs by recording or from text. The
 * refusal test also checks that the tool's current and control runs survive a bad file. The last
 * test follows an automatic test from the loaded file to the newly saved one.
 */
#include "Engine/Map/MapPerf/MapPerfFile.h"

#include "Engine/Map/MapPerf/MapPerfTestUtil.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestProgram.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace MapPerf;

class MapPerfFileTest : public MapPerfTestBase {
protected:
    CTestFolder m_folder{"MapPerfFileTest"};

    std::u16string Wide(const std::string& name) const { return MapPerfTestWide(m_folder.Path(name)); }
    std::string Text(const std::string& name) const {
        // Waits for the file before reading it, so the comparison does not run ahead of the save.
        MapPerfTestWaitForFile(Wide(name));
        const std::vector<uint8_t> bytes = TestReadFile(m_folder.Path(name));
        return std::string(bytes.begin(), bytes.end());
    }
};

// The metric attributes of a sample whose metric m reads base + m.
std::string MapPerfTestMetricText(int base) {
    std::string text;
    for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m) {
        // Each UTF-16 unit is copied into one char, which is exact only for ASCII names.
        const std::u16string& name = g_mapPerfMetricNames[m];
        // Base 7 gives metric 0 the text "7" and metric 27 the text "34".
        text += " " + std::string(name.begin(), name.end()) + "=\"" + std::to_string(base + int(m)) + "\"";
    }
    return text;
}

// A two-sample run written byte for byte, read back and written again.
TEST_F(MapPerfFileTest, ASavedFileHoldsTheRunInTheTestFileFormat) {
    m_tool.Record();
    s_mapPerfTestBase = 2.0f;
    // Two steps of 0.25 put the samples at 0.25 and 0.5. Both are exact in binary, so their six
    // decimals can be compared as text.
    m_tool.Advance({1.5f, -2, 3}, {0, 1, 0}, 0.25f);
    s_mapPerfTestBase = 7.4f;  // written rounded
    m_tool.Advance({4, 5, 6.25f}, {1, 0, 0}, 0.25f);
    m_tool.Record();
    ASSERT_TRUE(m_tool.SaveTest(Wide("run.xml").c_str()));
    const std::string expected =
        "<perfTest totalTime=\"0.500000\">\n"
        "  <sample time=\"0.250000\">\n"
        "    <WorldState CameraPos=\"1.500000, -2.000000, 3.000000\" CameraFwd=\"0.000000, 1.000000, 0.000000\"" +
        MapPerfTestMetricText(2) +
        " />\n"
        "  </sample>\n"
        "  <sample time=\"0.500000\">\n"
        "    <WorldState CameraPos=\"4.000000, 5.000000, 6.250000\" CameraFwd=\"1.000000, 0.000000, 0.000000\"" +
        MapPerfTestMetricText(7) +
        " />\n"
        "  </sample>\n"
        "</perfTest>\n";
    EXPECT_EQ(Text("run.xml"), expected);
    CMapPerfRun run;
    ASSERT_TRUE(MapPerfRunLoad(Wide("run.xml").c_str(), &run));
    ASSERT_EQ(run.Count(), 2u);
    EXPECT_EQ(run.m_totalTime, 0.5);
    EXPECT_EQ(run.At(0).position, (Vec3{1.5f, -2, 3}));
    // The second sample was recorded around 7.4, but the file holds the rounded value: 7 + 27 =
    // 34.
    EXPECT_EQ(run.At(1).metrics[27], 34.0f);
    EXPECT_EQ(run.Minimum(0), 2.0f);
    EXPECT_EQ(run.Maximum(0), 7.0f);
    // The values are already whole after the first save, so saving what was loaded must give the
    // same bytes.
    ASSERT_TRUE(MapPerfRunSave(run, Wide("again.xml").c_str()));
    EXPECT_EQ(Text("again.xml"), expected);
}

// libxml2 accepts what the tool writes, and the tool reads back a longer
// run whole.
TEST_F(MapPerfFileTest, Libxml2AcceptsASavedRun) {
    TEST_REQUIRE(TestHasProgram("xmllint"), "xmllint (libxml2-utils) is missing");
    MapPerfTestRecord(&m_tool, MapPerfTestLine(300, 0.05f));
    ASSERT_TRUE(m_tool.SaveTest(Wide("long.xml").c_str()));
    CMapPerfRun run;
    ASSERT_TRUE(MapPerfRunLoad(Wide("long.xml").c_str(), &run));
    EXPECT_TRUE(TestRunProgram({"xmllint", "--noout", m_folder.Path("long.xml")}));
    EXPECT_EQ(run.Count(), m_tool.CurrentRun().Count());
    // The writer takes totalTime from the last sample and prints both with "%f", so they agree
    // after loading except for the difference between double and float.
    EXPECT_NEAR(run.m_totalTime, run.At(run.Count() - 1).time, 1e-6);
}

TEST_F(MapPerfFileTest, SavingFewerThanTwoSamplesWritesNothing) {
    MapPerfTestRecord(&m_tool, MapPerfTestLine(1, 0.25f));
    EXPECT_FALSE(m_tool.SaveTest(Wide("one.xml").c_str()));
    // No bytes read back stands for no file written.
    EXPECT_TRUE(TestReadFile(m_folder.Path("one.xml")).empty());
    EXPECT_FALSE(MapPerfRunSave(CMapPerfRun(), Wide("none.xml").c_str()));
}

// A sample of a hand-written file.
std::string MapPerfTestSample(const std::string& time, const std::string& camera = "CameraPos=\"1, 2, 3\" "
                                                                                   "CameraFwd=\"1, 0, 0\"") {
    // Fps is the one metric given, so the others must fall back to 0.
    return "<sample time=\"" + time + "\"><WorldState " + camera + " Fps=\"60\"/></sample>";
}

// Files from outside that hold no usable run are refused with an Error line
// and change nothing.
TEST_F(MapPerfFileTest, AFileWithoutAUsableRunIsRefusedAndLeavesTheRuns) {
    // Two good samples, so the cases built on them can be refused only for their root or their
    // totalTime.
    const std::string two = MapPerfTestSample("0.1") + MapPerfTestSample("0.2");
    // The last three cases have a good root and total but a single usable sample, at 0.1: the
    // others have a time of 0 or below, lack a camera vector, or hold one with too few or
    // unreadable numbers.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "perfTest"},
        {"another root", "<perfRun totalTime=\"1\">" + two + "</perfRun>"},
        {"zero time", "<perfTest totalTime=\"0\">" + two + "</perfTest>"},
        {"no time", "<perfTest>" + two + "</perfTest>"},
        {"endless time", "<perfTest totalTime=\"inf\">" + two + "</perfTest>"},
        {"time past the clock", "<perfTest totalTime=\"2000000\">" + two + "</perfTest>"},
        {"one sample", "<perfTest totalTime=\"1\">" + MapPerfTestSample("0.1") + "</perfTest>"},
        {"samples at 0", "<perfTest totalTime=\"1\">" + MapPerfTestSample("0.1") + MapPerfTestSample("0") +
                             MapPerfTestSample("-1") + "</perfTest>"},
        {"camera missing",
         "<perfTest totalTime=\"1\">" + MapPerfTestSample("0.1") + MapPerfTestSample("0.2", "CameraPos=\"1, 2, 3\"") +
             MapPerfTestSample("0.3", "CameraPos=\"1, 2\" CameraFwd=\"1, 0, 0\"") +
             MapPerfTestSample("0.4", "CameraPos=\"1, 2, x\" CameraFwd=\"1, 0, 0\"") + "</perfTest>"},
    };
    // The control run gets three samples and the current run five, so the counts below would show
    // either run being replaced, cleared or swapped.
    MapPerfTestRecord(&m_tool, MapPerfTestLine(3, 0.25f));
    m_tool.MakeControl();
    MapPerfTestRecord(&m_tool, MapPerfTestLine(5, 0.25f));
    for (const auto& c : cases) {
        TestWriteFile(m_folder.Path("bad.xml"), std::vector<uint8_t>(c.text.begin(), c.text.end()));
        // Made anew for each case, so an error of an earlier case cannot satisfy the checks of
        // this one.
        CLogCatcher logs;
        EXPECT_FALSE(m_tool.LoadTest(Wide("bad.xml").c_str())) << c.what;
        const std::vector<std::u16string> errors = logs.Texts(LOG_SEVERITY_ERROR);
        // Has to stop the test rather than just fail, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(errors.empty()) << c.what;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(errors.back().rfind(u"Performance test ", 0), 0u) << c.what;
        EXPECT_EQ(m_tool.CurrentRun().Count(), 5u) << c.what;
        EXPECT_EQ(m_tool.ControlRun().Count(), 3u) << c.what;
        // The automatic test has to refuse the same file without starting a re-recording or
        // touching the control run.
        EXPECT_FALSE(m_tool.RunAutoTest(Wide("bad.xml").c_str())) << c.what;
        EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_IDLE)) << c.what;
        EXPECT_EQ(m_tool.ControlRun().Count(), 3u) << c.what;
    }
    CLogCatcher logs;
    EXPECT_FALSE(m_tool.LoadTest(Wide("missing.xml").c_str()));
    // A missing file gives no tree, so MapPerfRunRead never runs and the default reason is
    // reported.
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Performance test " + Wide("missing.xml") + u" refused: cannot be read"});
}

// The root's name in any case; unusable samples skipped, the others put in
// time order; a missing metric reads 0.
TEST_F(MapPerfFileTest, AFileIsReadLeniently) {
    // The sample at 0.3 stands before the one at 0.1 to show the sorting. Of the rest, "nothing"
    // is no time, the sample at 0.2 has no WorldState, and the other element is passed over by its
    // name.
    const std::string text = "<PERFTEST totalTime=\"0.9\">" + MapPerfTestSample("0.3", "CameraPos=\"3,0,0\" CameraFwd=\"1,0,0\"") +
                             MapPerfTestSample("nothing") + MapPerfTestSample("0.1") +
                             "<other/><sample time=\"0.2\"/></PERFTEST>";
    CMapPerfRun run;
    const char* reason = nullptr;
    ASSERT_TRUE(MapPerfRunReadMemory(uint32_t(text.size()), text.data(), &run, &reason));
    ASSERT_EQ(run.Count(), 2u);
    EXPECT_FLOAT_EQ(run.At(0).time, 0.1f);
    EXPECT_FLOAT_EQ(run.At(1).time, 0.3f);
    EXPECT_EQ(run.At(1).position, (Vec3{3, 0, 0}));
    EXPECT_EQ(run.At(0).metrics[MAP_PERF_METRIC_FPS], 60.0f);
    EXPECT_EQ(run.At(0).metrics[0], 0.0f);
    // The file's total is kept although the last sample lies at 0.3.
    EXPECT_FLOAT_EQ(float(run.m_totalTime), 0.9f);
}

// The loaded run becomes the control run, and the new run is saved beside
// the file with today's date once the re-recording ends.
TEST_F(MapPerfFileTest, AnAutomaticTestReRecordsAlongTheFileAndSavesBesideIt) {
    MapPerfTestRecord(&m_tool, MapPerfTestLine(4, 0.25f));
    ASSERT_TRUE(m_tool.SaveTest(Wide("flight.xml").c_str()));
    m_tool.MakeControl();
    // With the control run emptied, the four control samples found below can only come from the
    // file.
    m_tool.ClearControl();
    ASSERT_TRUE(m_tool.RunAutoTest(Wide("flight.xml").c_str()));
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_RERECORD));
    EXPECT_EQ(m_tool.ControlRun().Count(), 4u);
    const time_t now = time(nullptr);
    char date[16];
    strftime(date, sizeof(date), "%Y%m%d", localtime(&now));
    // The frame limit ends the loop if the re-recording never does; the mode check after it then
    // fails instead of the test hanging.
    for (unsigned frames = 0; m_tool.GetMode() == PERF_MODE_RERECORD && frames < 100; ++frames)
        m_tool.Advance({}, {}, 0.25f);
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_IDLE));
    CMapPerfRun saved;
    ASSERT_TRUE(MapPerfRunLoad(Wide(std::string("flight_") + date + ".xml").c_str(), &saved));
    EXPECT_EQ(saved.Count(), 4u);
    // Advance was given a camera at the origin, yet the fourth sample lies at x = 30, so the
    // re-recording took its positions from the loaded run.
    EXPECT_EQ(saved.At(3).position, (Vec3{30, 0, 0}));
}

}  // namespace
