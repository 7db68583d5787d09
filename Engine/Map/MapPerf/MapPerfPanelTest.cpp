/*
 * These tests drive the map performance tool through its panel, using a test form and canvas that
 * log what the tool lays out, draws and invalidates. Clicks, mouse moves and close events enter
 * through the form or canvas, and the results are read back from the tool's mode, runs and clock
 * or from the logs. Metrics are scripted as s_mapPerfTestBase plus the metric's index, so graph
 * positions can be worked out by hand. Time passes only through the dt given to Advance.
 */
#include "Engine/Map/MapPerf/MapPerf.h"

#include "Engine/Map/Map.h"
#include "Engine/Map/MapPerf/MapPerfTestUtil.h"
#include "Engine/Map/MapPrefs.h"
#include "Tests/TestPanelForm.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace MapPerf;

// Opens the panel before each test and closes it after. The tool belongs to the base class, so it
// is built before m_forms and destroyed after it; TearDown must therefore close the panel while
// the form scope still exists.
class MapPerfPanelTest : public MapPerfTestBase {
protected:
    void SetUp() override {
        MapPerfTestBase::SetUp();
        // Preferences are shared by the whole process, so they are reset on both sides of a test;
        // otherwise an override left by one test would change the values the next one expects.
        MapPrefsReset();
        m_tool.ShowPanel(true);
        m_form = CTestPanelForm::s_current;
        ASSERT_NE(m_form, nullptr);
        m_canvas = m_form->Canvas();
        ASSERT_NE(m_canvas, nullptr);
    }
    void TearDown() override {
        m_tool.ShowPanel(false);
        MapPrefsReset();
    }

    // Must exist before ShowPanel(true) runs in SetUp: MapPerfPanelAbsentTest has no such scope,
    // and there the panel does not open.
    CTestPanelFormScope m_forms;
    CTestPanelForm* m_form = nullptr;
    CTestPanelCanvas* m_canvas = nullptr;
};

TEST_F(MapPerfPanelTest, ThePanelHoldsTheToolsControlsInRows) {
    EXPECT_EQ(m_form->m_title, u"MapPerfTool");
    EXPECT_EQ(m_form->m_prefsName, "mapPerfTool");
    EXPECT_TRUE(m_form->m_shown);
    std::vector<std::u16string> expected = {
        u"row", u"check High Setting", u"button Play Fullscreen", u"end",
        u"row", u"canvas 400", u"end",
        u"row", u"button (Rec)", u"button (RecControl)", u"button [Stop]", u"button <Play>", u"button =Pause=", u"end",
        u"row", u"button ^Make Control^", u"button Clear Control", u"button Load Test...", u"button Save Test...",
        u"end"};
    // The four graph rows are alike, so each pass appends the same six entries.
    for (int slot = 0; slot < 4; ++slot)
        expected.insert(expected.end(),
                        {u"row", u"check Visible", u"color Current", u"color Control", u"list Metric", u"end"});
    EXPECT_EQ(m_form->m_layout, expected);
    ASSERT_EQ(m_form->m_listNames.size(), 4u);
    // One list entry per metric, in table order: 28 is MAP_PERF_METRICS and index 13 is
    // TextureMemory.
    EXPECT_EQ(m_form->m_listNames[0].size(), 28u);
    EXPECT_EQ(std::u16string(m_form->m_listNames[0][13]), u"TextureMemory");
    // The defaults: Fps shown in blue, the others hidden.
    const MapPerfSlot& fps = m_tool.Slot(0);
    EXPECT_EQ(fps.metric, 3u);
    EXPECT_EQ(fps.visible, 1u);
    EXPECT_EQ(fps.current.b, 255);
    EXPECT_EQ(fps.control.b, 127);
    // The mask has a bit per metric, not per slot: slot 0 shows metric 3, which gives 8.
    EXPECT_EQ(m_tool.VisibleMask(), 1u << 3);
}

// The four graphs' defaults, the metric each shows by its name in the
// metric table: only Fps is visible.
TEST_F(MapPerfPanelTest, TheGraphSlotsStartWithTheirDefaultMetrics) {
    const struct {
        const char16_t* metric;
        uint32_t visible;
        NPanelForm::PanelColor current;
        NPanelForm::PanelColor control;
    } expected[MAP_PERF_SLOTS] = {
        {u"Fps", 1, {0, 0, 255, 255}, {0, 0, 127, 255}},
        {u"Submodels", 0, {0, 255, 0, 255}, {0, 127, 0, 255}},
        {u"BufferUsed", 0, {255, 0, 0, 255}, {127, 0, 0, 255}},
        {u"TextureMemory", 0, {0, 255, 255, 255}, {0, 127, 127, 255}},
    };
    for (uint32_t i = 0; i < MAP_PERF_SLOTS; ++i) {
        SCOPED_TRACE(i);
        const MapPerfSlot& slot = m_tool.Slot(i);
        ASSERT_LT(slot.metric, uint32_t(MAP_PERF_METRICS));
        // Compares names rather than indices, so a reordering of the name table that leaves the
        // slots behind is caught here.
        EXPECT_EQ(std::u16string(g_mapPerfMetricNames[slot.metric]), expected[i].metric);
        EXPECT_EQ(slot.visible, expected[i].visible);
        // Laid out so that entry c is the tool's colour and entry c + 2 the expected one: 0 pairs
        // with 2 for the current run, 1 with 3 for the control run.
        const NPanelForm::PanelColor colors[] = {slot.current, slot.control, expected[i].current,
                                                 expected[i].control};
        for (unsigned c = 0; c < 2; ++c) {
            EXPECT_EQ(colors[c].r, colors[c + 2].r);
            EXPECT_EQ(colors[c].g, colors[c + 2].g);
            EXPECT_EQ(colors[c].b, colors[c + 2].b);
            EXPECT_EQ(colors[c].a, colors[c + 2].a);
        }
    }
}

TEST_F(MapPerfPanelTest, TheButtonsRunTheToolsCommands) {
    ASSERT_TRUE(m_form->Click(u"(Rec)"));
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_RECORD));
    // Four frames of 0.25 s give four samples, since each frame reaches the sample interval. Play
    // needs at least two of them to start.
    for (int i = 0; i < 4; ++i)
        m_tool.Advance({float(i), 0, 0}, {1, 0, 0}, 0.25f);
    // The same button ends the recording. Play then begins from idle at time 0.
    ASSERT_TRUE(m_form->Click(u"(Rec)"));
    ASSERT_TRUE(m_form->Click(u"<Play>"));
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_PLAYBACK));
    ASSERT_TRUE(m_form->Click(u"=Pause="));
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_PAUSE));
    ASSERT_TRUE(m_form->Click(u"[Stop]"));
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_IDLE));
    // Moves the four samples into the control run and leaves the current run empty; re-recording
    // below depends on that control run.
    ASSERT_TRUE(m_form->Click(u"^Make Control^"));
    EXPECT_EQ(m_tool.ControlRun().Count(), 4u);
    ASSERT_TRUE(m_form->Click(u"(RecControl)"));
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_RERECORD));
    ASSERT_TRUE(m_form->Click(u"(RecControl)"));
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_IDLE));
    ASSERT_TRUE(m_form->Click(u"Clear Control"));
    EXPECT_EQ(m_tool.ControlRun().Count(), 0u);
}

// The file dialogs' texts; a cancelled dialog does nothing.
TEST_F(MapPerfPanelTest, LoadAndSaveGoThroughTheFileDialogs) {
    CTestFolder folder("MapPerfPanelTest");
    MapPerfTestRecord(&m_tool, MapPerfTestLine(3, 0.25f));
    m_form->m_dialogAnswer = MapPerfTestWide(folder.Path("saved.xml"));
    ASSERT_TRUE(m_form->Click(u"Save Test..."));
    // An empty answer stands for a cancelled dialog.
    m_form->m_dialogAnswer.clear();
    ASSERT_TRUE(m_form->Click(u"Load Test..."));
    // Moves the three recorded samples out of the current run, so the 3 counted after the next
    // load can only come from the file.
    ASSERT_TRUE(m_form->Click(u"^Make Control^"));
    EXPECT_EQ(m_tool.CurrentRun().Count(), 0u);
    m_form->m_dialogAnswer = MapPerfTestWide(folder.Path("saved.xml"));
    ASSERT_TRUE(m_form->Click(u"Load Test..."));
    EXPECT_EQ(m_tool.CurrentRun().Count(), 3u);
    // The cancelled dialog is logged too: save, cancelled load, load.
    ASSERT_EQ(m_form->m_dialogs.size(), 3u);
    const std::u16string& save = m_form->m_dialogs[0];
    EXPECT_EQ(save.substr(0, save.find(u'|') + 1), u"save Save Perf As|");
    EXPECT_NE(save.find(u"|XML files (*.xml)|"), std::u16string::npos);
    // The last nine characters are the filter's pattern, the separator and the default extension:
    // 4 + 1 + 4.
    EXPECT_EQ(save.substr(save.size() - 9), u".xml|.xml");
    EXPECT_EQ(m_form->m_dialogs[1].substr(0, 15), u"open Load Perf|");
}

// Each change of the check box sets or restores the costliest settings.
TEST_F(MapPerfPanelTest, TheHighSettingOverridesTheMapPreferences) {
    // A value unlike the overridden 3, so that restoring the user's own choice can be told from
    // leaving the override on.
    MapPrefSet(MAP_PREF_SHADOWS, 0);
    ASSERT_TRUE(m_form->Click(u"High Setting"));
    EXPECT_EQ(MapPrefGet(MAP_PREF_SHADOWS), 3u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_REFLECTIONS), 2u);
    ASSERT_TRUE(m_form->Click(u"High Setting"));
    EXPECT_EQ(MapPrefGet(MAP_PREF_SHADOWS), 0u);
    ASSERT_TRUE(m_form->Click(u"High Setting"));
    m_tool.ShowPanel(false);  // closing gives the settings back
    EXPECT_EQ(MapPrefGet(MAP_PREF_SHADOWS), 0u);
    EXPECT_EQ(MapPrefGet(MAP_PREF_REFLECTIONS), 1u);
}

TEST_F(MapPerfPanelTest, ThePanelsCloseEventClosesTheTool) {
    MapPerfTestRecord(&m_tool, MapPerfTestLine(3, 0.25f));
    // Starts a second recording, which clears the three samples at once; closing the panel must
    // then also end the recording mode.
    m_tool.Record();
    m_form->Close();
    EXPECT_EQ(CTestPanelForm::s_current, nullptr);
    EXPECT_FALSE(m_tool.IsPanelOpen());
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_IDLE));
    EXPECT_EQ(m_tool.CurrentRun().Count(), 0u);
}

// Only the close event closes the tool: a slider's change or commit that a
// form reports leaves the panel and a recording as they are.
TEST_F(MapPerfPanelTest, ASlidersEventsAreNoClose) {
    m_tool.Record();
    for (const uint32_t event : {NPanelForm::PANEL_EVENT_CHANGING, NPanelForm::PANEL_EVENT_COMMITTED}) {
        SCOPED_TRACE(event);
        // The event reaches the same handler as a close, so the handler has to tell events apart
        // by their value.
        m_form->Send(event);
        EXPECT_EQ(CTestPanelForm::s_current, m_form);
        EXPECT_TRUE(m_tool.IsPanelOpen());
        EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_RECORD));
    }
    m_form->Close();
    EXPECT_FALSE(m_tool.IsPanelOpen());
}

// Background, grid, the control run then the current run per visible slot,
// the ranges, the cursor with its time and values, and the mode.
TEST_F(MapPerfPanelTest, ThePaintDrawsTheVisibleGraphs) {
    m_tool.Record();
    // Samples fall at 0.5, 1.0 and 1.5 s, because Advance adds dt before it samples. At 20 pixels
    // a second they land at x 10, 20 and 30.
    for (float base : {10.0f, 30.0f, 20.0f}) {
        s_mapPerfTestBase = base;
        m_tool.Advance({}, {1, 0, 0}, 0.5f);
    }
    m_tool.Record();
    // The first run becomes the control run, and the next Record fills an empty current run with
    // two samples.
    m_tool.MakeControl();
    m_tool.Record();
    for (float base : {0.0f, 20.0f}) {
        s_mapPerfTestBase = base;
        m_tool.Advance({}, {1, 0, 0}, 0.5f);
    }
    m_tool.Record();
    m_tool.Play(false);
    // Paused, the clock stays at 0 and the cursor stays at the left edge. The Advance with no time
    // brings the shown time back from the 1.0 s where recording ended.
    m_tool.TogglePause();
    m_tool.Advance({}, {}, 0.0f);
    ASSERT_TRUE(m_form->Click(u"Visible", 1));  // Submodels
    m_canvas->Paint();
    const std::vector<std::string> lines = m_canvas->Drawn("line");
    // Fps ranges over 3 to 33 in both runs, Submodels over 11 to 41; 400
    // pixels high, 20 pixels a second.
    const std::vector<std::string> expected = {
        "line 0,100 640,100 64,64,64,255",
        "line 0,200 640,200 64,64,64,255",
        "line 0,300 640,300 64,64,64,255",
        "line 10,266 20,0 0,0,127,255",  // control: Fps 13, 33, 23
        "line 10,266 20,0 0,127,0,255",  // control: Submodels 21, 41, 31
        "line 20,0 30,133 0,0,127,255",
        "line 20,0 30,133 0,127,0,255",
        "line 10,400 20,133 0,0,255,255",  // current: Fps 3, 23
        "line 10,400 20,133 0,255,0,255",
        "line 0,0 0,400 255,255,0,255",  // the cursor at 0
    };
    EXPECT_EQ(lines, expected);
    // The background has to come first, or it would cover the graphs.
    EXPECT_EQ(m_canvas->m_drawn.front(), "fill 0,0,640,400 240,240,240,255");
    EXPECT_EQ(m_canvas->Drawn("text"),
              (std::vector<std::string>{"text 0,0 0,0,255,255 Fps: 33", "text 0,368 0,0,255,255 Fps: 3",
                                        "text 64,0 0,255,0,255 Submodels: 41",
                                        "text 64,368 0,255,0,255 Submodels: 11", "text 2,20 255,255,0,255 0.00",
                                        "text 0,384 0,0,0,255 Paused"}));
}

TEST_F(MapPerfPanelTest, TheCursorShowsTheValuesAtItsTime) {
    // Two samples, at 0.5 and 1.0 s, both with Fps 3 because the scripted base is 0.
    MapPerfTestRecord(&m_tool, {{{}, {1, 0, 0}, 0.5f}, {{}, {1, 0, 0}, 0.5f}});
    m_tool.Play(false);
    s_mapPerfTestBase = 100.0f;  // not read in playback
    // Stops short of the run's 1.0 s, since reaching the end would stop playback and reset the
    // clock. The cursor is at 0.75 * 20 = 15, with its text 2 pixels to the right.
    m_tool.Advance({}, {}, 0.75f);
    m_canvas->Paint();
    EXPECT_EQ(m_canvas->Drawn("text 17"),
              (std::vector<std::string>{"text 17,20 255,255,0,255 0.75", "text 17,35 0,0,255,255 3"}));
}

// Recording paints the strip the cursor swept; a new range paints the
// whole run.
TEST_F(MapPerfPanelTest, AdvancingPaintsTheStripTheCursorSwept) {
    m_tool.Record();
    // The first sample always widens the ranges and so invalidates the whole run; that entry is
    // cleared to leave just the strip of the next frame.
    m_tool.Advance({}, {1, 0, 0}, 0.5f);
    m_canvas->m_invalidated.clear();
    m_tool.Advance({}, {1, 0, 0}, 0.5f);  // same values: no new range
    ASSERT_EQ(m_canvas->m_invalidated.size(), 1u);
    const NPanelForm::PanelRect strip = m_canvas->m_invalidated[0];
    // The cursor moves from 0.5 to 1.0 s, pixels 10 to 20. The strip adds 5 pixels on each side
    // and, on the right, 8 for each character of the time text.
    EXPECT_EQ(strip.left, 10 - 5);
    EXPECT_EQ(strip.right, 20 + 5 + 8 * 4);  // "1.00"
    EXPECT_EQ(strip.top, 0);
    EXPECT_EQ(strip.bottom, 400);
    // Fps jumps from 3 to 53, widening a visible range. Every height changes, so the repaint runs
    // from 0 to the 1.5 s at pixel 30.
    s_mapPerfTestBase = 50.0f;
    m_tool.Advance({}, {1, 0, 0}, 0.5f);
    EXPECT_EQ(m_canvas->m_invalidated.back().left, 0 - 5);
    EXPECT_EQ(m_canvas->m_invalidated.back().right, 30 + 5 + 8 * 4);
}

// Button 0 scrubs (idle becomes paused), button 1 pans, button 2 resets,
// the wheel zooms about the cursor.
TEST_F(MapPerfPanelTest, TheCanvasScrubsPansAndZooms) {
    // Eight samples from 0.25 to 2.0 s, with x going from 0 to 70.
    MapPerfTestRecord(&m_tool, MapPerfTestLine(8, 0.25f));
    m_canvas->Press(NPanelForm::PANEL_BUTTON_LEFT, 15, 50);
    EXPECT_EQ(m_tool.GetMode(), uint32_t(PERF_MODE_PAUSE));
    // Pixel 15 is 0.75 s, the third sample, at x 20. The 0.1 s passed here must not move the clock
    // while paused.
    m_tool.Advance({}, {}, 0.1f);
    Vec3 eye, target, up;
    float fov;
    m_tool.GetCamera(&eye, &target, &up, &fov);
    EXPECT_NEAR(eye.x, 20.0f, 1e-4);  // 0.75 s
    m_canvas->Move(25, 50);
    m_canvas->Release(NPanelForm::PANEL_BUTTON_LEFT, 25, 50);
    // After the release a move no longer scrubs: the time stays at 25 / 20 = 1.25 s.
    m_canvas->Move(35, 50);
    EXPECT_DOUBLE_EQ(m_tool.GetTime(), 1.25);
    m_canvas->Wheel(1, 100, 0);
    EXPECT_FLOAT_EQ(m_tool.Zoom(), 1.2f);
    // The content position under a pixel is pixel / zoom + scroll, and zooming must keep it in
    // place under the pointer: 100 / 1.2 plus a scroll of 16.67 is again 100.
    EXPECT_NEAR(100.0f / m_tool.Zoom() + m_tool.Scroll(), 100.0f, 1e-3);
    const float under = 40.0f / m_tool.Zoom() + m_tool.Scroll();
    m_canvas->Wheel(-1, 40, 0);
    EXPECT_FLOAT_EQ(m_tool.Zoom(), 1.2f * 0.8f);
    EXPECT_NEAR(40.0f / m_tool.Zoom() + m_tool.Scroll(), under, 1e-3);
    const float zoom = m_tool.Zoom();
    const float scroll = m_tool.Scroll();
    m_canvas->Press(NPanelForm::PANEL_BUTTON_RIGHT, 100, 0);
    m_canvas->Move(60, 0);
    // Dragging 40 pixels left scrolls 40 / zoom further right, here 40 / 0.96 = 41.67.
    EXPECT_NEAR(m_tool.Scroll(), scroll + 40.0f / zoom, 1e-3);
    m_canvas->Release(NPanelForm::PANEL_BUTTON_RIGHT, 60, 0);
    m_canvas->Press(NPanelForm::PANEL_BUTTON_MIDDLE, 0, 0);
    EXPECT_EQ(m_tool.Scroll(), 0.0f);
    EXPECT_EQ(m_tool.Zoom(), 1.0f);
    // Zooming far out keeps finite positions.
    for (int i = 0; i < 200; ++i)
        m_canvas->Wheel(-1, 300, 0);
    EXPECT_GT(m_tool.Zoom(), 0.0f);
    m_canvas->Paint();
}

}  // namespace

// Without a panel kit the panel opens nothing, and the tool still records.
TEST(MapPerfPanelAbsentTest, WithoutAPanelKitNothingOpensAndRecordingWorks) {
    // A tool of its own, without the fixture. The shared scripted base may hold another test's
    // value, which does not matter as only samples are counted.
    MapPerf::CMapPerfTool tool(MapPerfTestRead);
    tool.ShowPanel(true);
    EXPECT_FALSE(tool.IsPanelOpen());
    MapPerfTestRecord(&tool, MapPerfTestLine(3, 0.25f));
    EXPECT_EQ(tool.CurrentRun().Count(), 3u);
}
