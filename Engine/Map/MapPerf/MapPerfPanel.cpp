// The tool's panel: its controls, the graphs on its canvas and the canvas's
// input.

#include "Engine/Map/MapPerf/MapPerf.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Map/MapPrefs.h"

#include <algorithm>
#include <cmath>

namespace MapPerf {

namespace {

using NPanelForm::PanelColor;
using NPanelForm::PanelPoint;
using NPanelForm::PanelRect;
using NPanelForm::PanelSize;

// Control ids.
enum : uint32_t {
    MAP_PERF_HIGH_SETTING,
    MAP_PERF_PLAY_FULLSCREEN,
    MAP_PERF_RECORD,
    MAP_PERF_RECORD_CONTROL,
    MAP_PERF_STOP,
    MAP_PERF_PLAY,
    MAP_PERF_PAUSE,
    MAP_PERF_MAKE_CONTROL,
    MAP_PERF_CLEAR_CONTROL,
    MAP_PERF_LOAD,
    MAP_PERF_SAVE,
    // Shared by the controls of every slot; RunCommand handles it in its default branch.
    MAP_PERF_SLOT_CHANGED,
};

// The panel's buttons, a row of the form each time the row changes.
struct MapPerfButton {
    const char16_t* label;
    uint32_t id;
    // Buttons of one row must stand next to each other in the table, because BuildPanel compares
    // only neighbours.
    uint32_t row;
};

constexpr MapPerfButton s_buttons[] = {
    {u"(Rec)", MAP_PERF_RECORD, 0},
    {u"(RecControl)", MAP_PERF_RECORD_CONTROL, 0},
    {u"[Stop]", MAP_PERF_STOP, 0},
    {u"<Play>", MAP_PERF_PLAY, 0},
    {u"=Pause=", MAP_PERF_PAUSE, 0},
    {u"^Make Control^", MAP_PERF_MAKE_CONTROL, 1},
    {u"Clear Control", MAP_PERF_CLEAR_CONTROL, 1},
    {u"Load Test...", MAP_PERF_LOAD, 1},
    {u"Save Test...", MAP_PERF_SAVE, 1},
};

// Indexed by the mode, so the order must follow the PERF_MODE values.
constexpr const char16_t* s_modeNames[PERF_MODES] = {u"Idle", u"Paused", u"Playing", u"*Recording*",
                                                      u"*Re-Recording Control*"};

constexpr int32_t MAP_PERF_CANVAS_HEIGHT = 400;
// At zoom 1; the zoom multiplies it.
constexpr float MAP_PERF_PIXELS_PER_SECOND = 20.0f;
constexpr int32_t MAP_PERF_STRIP_MARGIN = 5;
// An estimate of a character's width, used to size the strip to repaint without measuring the
// text.
constexpr int32_t MAP_PERF_LABEL_CHAR_WIDTH = 8;
constexpr int32_t MAP_PERF_TIME_LABEL_Y = 20;
constexpr int32_t MAP_PERF_VALUES_Y = 35;
constexpr int32_t MAP_PERF_VALUE_SPACING = 15;
constexpr int32_t MAP_PERF_LABEL_GAP = 8;
constexpr int32_t MAP_PERF_CURSOR_TEXT_OFFSET = 2;
// One step in and one step out do not cancel exactly: 1.2 * 0.8 = 0.96.
constexpr float MAP_PERF_ZOOM_IN = 1.2f;
constexpr float MAP_PERF_ZOOM_OUT = 0.8f;
// The zoom stays where positions and times keep finite values.
constexpr float MAP_PERF_ZOOM_MIN = 1.0f / 1024.0f;
constexpr float MAP_PERF_ZOOM_MAX = 1024.0f;
// Pixel positions are kept within this many pixels of the canvas.
constexpr float MAP_PERF_PIXEL_LIMIT = 1.0e6f;

constexpr PanelColor MAP_PERF_BACKGROUND = {240, 240, 240, 255};
constexpr PanelColor MAP_PERF_GRID = {64, 64, 64, 255};
constexpr PanelColor MAP_PERF_CURSOR = {255, 255, 0, 255};
constexpr PanelColor MAP_PERF_TEXT = {0, 0, 0, 255};
constexpr const char16_t* MAP_PERF_FILTER = u"XML files (*.xml)";
constexpr const char16_t* MAP_PERF_EXTENSION = u".xml";

// A position as a whole pixel: truncated, NaN and far values held back.
int32_t MapPerfPixel(float position) {
    // Only NaN differs from itself. It must go before the clamp, which would let it through to the
    // conversion.
    if (!(position == position))
        return 0;
    // Clamped before the cast, because converting a float outside the range of int32_t is
    // undefined. The limit also leaves callers room to add margins without overflow.
    return int32_t(std::clamp(position, -MAP_PERF_PIXEL_LIMIT, MAP_PERF_PIXEL_LIMIT));
}

// Maps a value to a height on the canvas, with the maximum at y = 0 and the minimum at the bottom
// edge. For a range of 0 to 60 and a height of 400, the value 45 has a share of 0.75 and lands at
// y = 100.
int32_t MapPerfGraphY(float value, float minimum, float maximum, int32_t height) {
    const float range = maximum - minimum;
    // A flat series has a range of 0 and would divide by it, so it is drawn along the bottom. The
    // finite test covers a range that overflows although both ends are finite.
    const float share = range > 0.0f && std::isfinite(range) ? (value - minimum) / range : 0.0f;
    return MapPerfPixel((1.0f - share) * float(height));
}

// The name the file dialogs offer: the program's folder followed by the
// extension.
void MapPerfDefaultName(char16_t name[NPanelForm::PANEL_PATH_CHARS]) {
    PlatformGetExeDirectory(NPanelForm::PANEL_PATH_CHARS, name);
    StrAppend(name, MAP_PERF_EXTENSION, NPanelForm::PANEL_PATH_CHARS);
}

}  // namespace

// ---- The panel ----

void CMapPerfTool::ShowPanel(bool open) {
    if (!open) {
        ClosePanel();
        return;
    }
    // An open panel is left as it is, with its runs and its time.
    if (m_form)
        return;
    void* window = GrDeviceIsAvailable() ? GrDevGetWindow() : nullptr;
    NPanelForm::IPanelForm* form = NPanelForm::PanelFormCreate(u"MapPerfTool", window, MapPerfOnPanelEvent, this);
    // A form that is not present is dropped before m_form is set, so the tool still counts as
    // closed and a later call can try again.
    if (!form->IsPresent()) {
        delete form;
        return;
    }
    // Must be set before BuildPanel, which adds its controls through m_form.
    m_form = form;
    BuildPanel();
    m_current.Clear();
    m_control.Clear();
    // Both times are reset together, so the time last shown does not refer to the runs just
    // cleared.
    m_time = m_shownTime = 0.0;
    m_sampleTimer = MAP_PERF_SAMPLE_INTERVAL;
}

// Closing also ends what runs: a recording, a re-recording or a playback,
// and the most expensive settings.
void CMapPerfTool::ClosePanel() {
    // Fullscreen playback and the high setting are undone through their own methods first, while
    // the mode and the runs are still those they were started with.
    if (m_fullscreenPlayback)
        LeaveFullscreen();
    if (m_highSetting)
        SetHighSetting(false);
    m_mode = PERF_MODE_IDLE;
    m_current.Clear();
    m_control.Clear();
    m_time = m_shownTime = 0.0;
    // Forgets the path of a save still waiting, since the run it was meant for has just been
    // cleared.
    m_pendingSavePath.clear();
    m_scrubbing = m_panning = false;
    m_cameraValid = false;
    // Deleting null does nothing, so closing is also fine when no panel is open.
    delete m_form;
    m_form = nullptr;
    // The canvas was handed out by the form just deleted. RepaintCanvas relies on this null to do
    // nothing while the panel is closed.
    m_canvas = nullptr;
}

// Adds the controls row by row and shows the form. The check boxes, color pickers and lists are
// given the addresses of the tool's own fields, so m_highSetting and m_slots must stay in place as
// long as the form exists.
void CMapPerfTool::BuildPanel() {
    NPanelForm::IPanelForm* form = m_form;
    form->BeginRow();
    form->AddCheckBox(u"High Setting", &m_highSetting, OnControl, this, MAP_PERF_HIGH_SETTING);
    form->AddButton(u"Play Fullscreen", OnControl, this, MAP_PERF_PLAY_FULLSCREEN);
    form->EndLayout();
    form->BeginRow();
    m_canvas = form->AddCanvas(MAP_PERF_CANVAS_HEIGHT, this);
    form->EndLayout();
    for (size_t i = 0; i < std::size(s_buttons); ++i) {
        // A row opens at the first button and wherever the row number differs from the button
        // before, and closes by the same test on the button after. Between "=Pause=" (row 0) and
        // "^Make Control^" (row 1), one layout ends and the next begins.
        if (i == 0 || s_buttons[i].row != s_buttons[i - 1].row)
            form->BeginRow();
        form->AddButton(s_buttons[i].label, OnControl, this, s_buttons[i].id);
        if (i + 1 == std::size(s_buttons) || s_buttons[i + 1].row != s_buttons[i].row)
            form->EndLayout();
    }
    for (MapPerfSlot& slot : m_slots) {
        form->BeginRow();
        form->AddCheckBox(u"Visible", &slot.visible, OnControl, this, MAP_PERF_SLOT_CHANGED);
        form->AddColorPicker(u"Current", &slot.current, OnControl, this, MAP_PERF_SLOT_CHANGED);
        form->AddColorPicker(u"Control", &slot.control, OnControl, this, MAP_PERF_SLOT_CHANGED);
        form->AddList(u"Metric", g_mapPerfMetricNames, MAP_PERF_METRICS, &slot.metric, OnControl, this,
                      MAP_PERF_SLOT_CHANGED);
        form->EndLayout();
    }
    form->SetPrefsName("mapPerfTool");
    form->Show(true);
}

// The form's callback is a plain function, so the tool travels as the user pointer given in
// BuildPanel.
void CMapPerfTool::OnControl(void* user, uint32_t id) {
    static_cast<CMapPerfTool*>(user)->RunCommand(id);
}

void CMapPerfTool::RunCommand(uint32_t id) {
    switch (id) {
        case MAP_PERF_HIGH_SETTING:
            // The check box is bound to m_highSetting, so the field already holds the new state
            // and is passed on to be applied.
            SetHighSetting(m_highSetting != 0);
            break;
        case MAP_PERF_PLAY_FULLSCREEN:
            Play(true);
            break;
        case MAP_PERF_RECORD:
            Record();
            break;
        case MAP_PERF_RECORD_CONTROL:
            RecordControl();
            break;
        case MAP_PERF_STOP:
            Stop(m_mode == PERF_MODE_PLAYBACK);
            break;
        case MAP_PERF_PLAY:
            Play(false);
            break;
        case MAP_PERF_PAUSE:
            TogglePause();
            break;
        case MAP_PERF_MAKE_CONTROL:
            MakeControl();
            break;
        case MAP_PERF_CLEAR_CONTROL:
            ClearControl();
            break;
        case MAP_PERF_LOAD:
        case MAP_PERF_SAVE:
            RunFileDialog(id == MAP_PERF_SAVE);
            break;
        default:
            // Visibility or metric of a slot may have changed, so the mask is built again from all
            // slots. A new color needs only the repaint below.
            UpdateVisibleMask();
            break;
    }
    // Every command ends in a full repaint, since nearly all of them can change the runs, the mode
    // or the slots.
    RepaintCanvas();
}

void CMapPerfTool::RepaintCanvas() {
    if (m_canvas)
        m_canvas->Invalidate({0, 0, m_canvas->GetClientSize().cx, m_canvas->GetClientSize().cy});
}

// Needs an open panel, because the dialogs belong to m_form. A dialog that returns false leaves
// the path unused and nothing is saved or loaded.
void CMapPerfTool::RunFileDialog(bool save) {
    char16_t name[NPanelForm::PANEL_PATH_CHARS];
    MapPerfDefaultName(name);
    char16_t path[NPanelForm::PANEL_PATH_CHARS];
    if (save) {
        if (m_form->SaveFileDialog(u"Save Perf As", MAP_PERF_FILTER, name, MAP_PERF_EXTENSION, path))
            SaveTest(path);
    } else if (m_form->OpenFileDialog(u"Load Perf", MAP_PERF_FILTER, name, MAP_PERF_EXTENSION, path)) {
        LoadTest(path);
    }
}

// ---- Graph series ----

void CMapPerfTool::KeepOnlyFps() {
    // The bit is kept, not set: if FPS was hidden, the mask becomes 0 and no slot stays visible.
    m_visibleMask &= 1u << MAP_PERF_METRIC_FPS;
    for (MapPerfSlot& slot : m_slots)
        slot.visible = (m_visibleMask >> slot.metric) & 1;
}

// Rebuilds the mask from the slots, one bit per metric. Two visible slots with the same metric
// share a bit, so the mask says which metrics are shown, not how many slots.
void CMapPerfTool::UpdateVisibleMask() {
    m_visibleMask = 0;
    for (MapPerfSlot& slot : m_slots) {
        // The metric comes from a list control and serves as an array index in the paint code and
        // as a shift count here, so it is held to the last valid metric.
        slot.metric = std::min(slot.metric, MAP_PERF_METRICS - 1);
        if (slot.visible)
            m_visibleMask |= 1u << slot.metric;
    }
}

// Scroll is counted in pixels at zoom 1 and taken off before zooming. Time 3 with scroll 10 and
// zoom 2 gives (60 - 10) * 2 = 100. OnMouseMove applies the inverse, so both must change together.
float CMapPerfTool::TimeToX(double time) const {
    return float((time * MAP_PERF_PIXELS_PER_SECOND - m_scroll) * m_zoom);
}

// Repaints just the columns the time cursor leaves and enters, over the full height. Needs an open
// panel, as m_canvas is used directly.
void CMapPerfTool::InvalidateStrip(double from, double to) {
    char16_t label[32];
    const int32_t labelChars = int32_t(StrPrintf(label, 32, u"%.2f", m_time));
    const int32_t a = MapPerfPixel(TimeToX(from));
    const int32_t b = MapPerfPixel(TimeToX(to));
    // The times may come in either order, as the cursor can move backwards. The right side is
    // wider because the label is drawn to the right of the cursor: "12.50" has 5 characters and
    // adds 5 + 8 * 5 = 45 pixels.
    m_canvas->Invalidate({std::min(a, b) - MAP_PERF_STRIP_MARGIN, 0,
                          std::max(a, b) + MAP_PERF_STRIP_MARGIN + MAP_PERF_LABEL_CHAR_WIDTH * labelChars,
                          m_canvas->GetClientSize().cy});
}

// ---- Paint ----

void CMapPerfTool::OnPaint(NPanelForm::IPanelCanvas* canvas) {
    const PanelSize size = canvas->GetClientSize();
    canvas->FillRect({0, 0, size.cx, size.cy}, MAP_PERF_BACKGROUND);
    // Lines at a quarter, half and three quarters of the height, so at 100, 200 and 300 for a
    // height of 400.
    for (int32_t quarter = 1; quarter < 4; ++quarter) {
        const int32_t y = size.cy * quarter / 4;
        canvas->DrawLine({0, y}, {size.cx, y}, MAP_PERF_GRID);
    }
    float minimum[MAP_PERF_METRICS];
    float maximum[MAP_PERF_METRICS];
    // Below two samples the current run has no segment to draw, so it must not stretch the scale.
    const bool useCurrent = m_current.Count() >= 2;
    for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m) {
        const CMapPerfRun& first = useCurrent ? m_current : m_control;
        minimum[m] = first.Minimum(m);
        maximum[m] = first.Maximum(m);
        // Both runs share one scale per metric, or their curves could not be compared. A current
        // run of 30 to 60 and a control run of 20 to 50 are both drawn over 20 to 60.
        if (useCurrent && m_control.Count()) {
            minimum[m] = std::min(minimum[m], m_control.Minimum(m));
            maximum[m] = std::max(maximum[m], m_control.Maximum(m));
        }
    }
    // The control run goes first, so the current run covers it where they overlap.
    DrawRun(canvas, m_control, true, size.cy, minimum, maximum);
    DrawRun(canvas, m_current, false, size.cy, minimum, maximum);
    if (m_mode != PERF_MODE_RECORD && m_mode != PERF_MODE_RERECORD)
        DrawLabels(canvas, size.cy, minimum, maximum);
    DrawCursor(canvas, size.cy);
    // Held to the last name, so a mode outside the table cannot read past its end.
    const char16_t* modeName = s_modeNames[std::min(m_mode, PERF_MODES - 1)];
    canvas->DrawText(modeName, {0, size.cy - canvas->GetTextSize(modeName).cy}, MAP_PERF_TEXT);
}

void CMapPerfTool::DrawRun(NPanelForm::IPanelCanvas* canvas, const CMapPerfRun& run, bool control, int32_t height,
                           const float* minimum, const float* maximum) const {
    // Starts at the second sample and looks back, so a run of none or one draws nothing.
    for (uint32_t i = 1; i < run.Count(); ++i) {
        const MapPerfSample& a = run.At(i - 1);
        const MapPerfSample& b = run.At(i);
        // The two x positions depend only on the samples, so they are worked out once and shared
        // by all slots of this segment.
        const int32_t x0 = MapPerfPixel(TimeToX(a.time));
        const int32_t x1 = MapPerfPixel(TimeToX(b.time));
        for (const MapPerfSlot& slot : m_slots) {
            if (!slot.visible)
                continue;
            const uint32_t m = slot.metric;
            canvas->DrawLine({x0, MapPerfGraphY(a.metrics[m], minimum[m], maximum[m], height)},
                             {x1, MapPerfGraphY(b.metrics[m], minimum[m], maximum[m], height)},
                             control ? slot.control : slot.current);
        }
    }
}

// Each visible slot's range beside the others': the maximum at the top, the
// minimum above the mode's name at the bottom.
void CMapPerfTool::DrawLabels(NPanelForm::IPanelCanvas* canvas, int32_t height, const float* minimum,
                              const float* maximum) const {
    int32_t x = 0;
    for (const MapPerfSlot& slot : m_slots) {
        if (!slot.visible)
            continue;
        const char16_t* name = g_mapPerfMetricNames[slot.metric];
        char16_t top[64];
        char16_t bottom[64];
        StrPrintf(top, 64, u"%s: %.0f", name, double(maximum[slot.metric]));
        StrPrintf(bottom, 64, u"%s: %.0f", name, double(minimum[slot.metric]));
        const PanelSize topSize = canvas->GetTextSize(top);
        const PanelSize bottomSize = canvas->GetTextSize(bottom);
        canvas->DrawText(top, {x, 0}, slot.current);
        // Two text heights up from the bottom, as OnPaint puts the mode's name on the lowest line.
        canvas->DrawText(bottom, {x, height - 2 * bottomSize.cy}, slot.current);
        // Moves on by the wider of the two texts, so neither runs into the next slot's label.
        // Hidden slots take no room.
        x += std::max(topSize.cx, bottomSize.cx) + MAP_PERF_LABEL_GAP;
    }
}

void CMapPerfTool::DrawCursor(NPanelForm::IPanelCanvas* canvas, int32_t height) const {
    const int32_t x = MapPerfPixel(TimeToX(m_time));
    canvas->DrawLine({x, 0}, {x, height}, MAP_PERF_CURSOR);
    char16_t text[32];
    StrPrintf(text, 32, u"%.2f", m_time);
    canvas->DrawText(text, {x + MAP_PERF_CURSOR_TEXT_OFFSET, MAP_PERF_TIME_LABEL_Y}, MAP_PERF_CURSOR);
    // The line and its time are drawn in any case, the values only strictly inside the current
    // run. At time 0, at or past the total, or with fewer than two samples, there is nothing to
    // look up between.
    if (!(m_time > 0.0 && m_time < m_current.m_totalTime) || m_current.Count() < 2)
        return;
    int32_t y = MAP_PERF_VALUES_Y;
    for (const MapPerfSlot& slot : m_slots) {
        if (!slot.visible)
            continue;
        StrPrintf(text, 32, u"%.0f", double(m_current.ValueAt(float(m_time), slot.metric)));
        canvas->DrawText(text, {x + MAP_PERF_CURSOR_TEXT_OFFSET, y}, slot.current);
        // Advances for visible slots only, so the values stand without gaps at y = 35, 50, 65 and
        // so on.
        y += MAP_PERF_VALUE_SPACING;
    }
}

// ---- Input ----

void CMapPerfTool::OnMouseDown(uint32_t button, PanelPoint point) {
    switch (button) {
        case NPanelForm::PANEL_BUTTON_LEFT:
            // Relies on the order of the modes: both recording modes come after playback, and the
            // time must not be dragged while they run.
            if (m_mode > PERF_MODE_PLAYBACK || m_current.Count() < 2)
                return;
            m_scrubbing = true;
            // Dragging from idle enters pause; a playback stays in its mode.
            if (m_mode == PERF_MODE_IDLE)
                m_mode = PERF_MODE_PAUSE;
            // Sets the time at the pressed point at once, without waiting for the mouse to move.
            // It works only because m_scrubbing is already true.
            OnMouseMove(point);
            break;
        case NPanelForm::PANEL_BUTTON_RIGHT:
            m_panning = true;
            m_panStartX = point.x;
            // The scroll and pointer at the press are kept, and OnMouseMove measures the whole
            // drag from them.
            m_panStartScroll = m_scroll;
            break;
        case NPanelForm::PANEL_BUTTON_MIDDLE:
            m_scroll = 0.0f;
            m_zoom = 1.0f;
            break;
        default:
            // Leaves without a repaint, since an unknown button changes nothing.
            return;
    }
    RepaintCanvas();
}

void CMapPerfTool::OnMouseMove(PanelPoint point) {
    // The inverse of TimeToX: x = 100 at zoom 2 and scroll 10 gives (50 + 10) / 20 = 3 seconds.
    if (m_scrubbing)
        m_time = (point.x / m_zoom + m_scroll) / MAP_PERF_PIXELS_PER_SECOND;
    if (m_panning) {
        // Worked out from the start of the drag each time, so rounding does not add up over many
        // moves. Dividing by the zoom keeps the graph under the pointer: 40 pixels to the right at
        // zoom 2 lower the scroll by 20.
        m_scroll = m_panStartScroll - float(point.x - m_panStartX) / m_zoom;
        RepaintCanvas();
    }
}

// Each button ends only its own drag, so releasing one leaves the other going.
void CMapPerfTool::OnMouseUp(uint32_t button, PanelPoint) {
    if (button == NPanelForm::PANEL_BUTTON_LEFT)
        m_scrubbing = false;
    else if (button == NPanelForm::PANEL_BUTTON_RIGHT)
        m_panning = false;
}

void CMapPerfTool::OnMouseWheel(int32_t steps, PanelPoint point) {
    if (steps == 0)
        return;
    // The graph position under the pointer, taken with the old zoom, so it must be read before
    // m_zoom changes.
    const float under = point.x / m_zoom + m_scroll;
    // Only the sign of steps counts; a larger turn in one event still zooms by a single step.
    m_zoom = std::clamp(m_zoom * (steps > 0 ? MAP_PERF_ZOOM_IN : MAP_PERF_ZOOM_OUT), MAP_PERF_ZOOM_MIN,
                        MAP_PERF_ZOOM_MAX);
    // Picks the scroll that keeps that position under the pointer. At x = 120 with zoom 1 and
    // scroll 0, zooming in gives 120 - 120 / 1.2 = 20, and (120 - 20) * 1.2 is 120 again.
    m_scroll = under - point.x / m_zoom;
    RepaintCanvas();
}

}  // namespace MapPerf
