// The tool's clock, modes and commands, and what the client asks of it.

#include "Engine/Map/MapPerf/MapPerf.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Map/MapPerf/MapPerfFile.h"
#include "Engine/Map/MapPrefs.h"

#include <algorithm>
#include <cmath>

namespace MapPerf {

namespace {

// Threshold for the up vector in GetCamera; a nearly vertical view falls below it.
constexpr float MAP_PERF_MIN_UP = 1e-6f;
constexpr double MAP_PERF_BYTES_PER_MEGABYTE = 1048576.0;

// Visible flag, current colour, control colour, metric. The last is an index into the metric
// tables, so reordering those means changing these numbers.
constexpr MapPerfSlot s_defaultSlots[MAP_PERF_SLOTS] = {
    {1, {0, 0, 255, 255}, {0, 0, 127, 255}, 3},
    {0, {0, 255, 0, 255}, {0, 127, 0, 255}, 11},
    {0, {255, 0, 0, 255}, {127, 0, 0, 255}, 1},
    {0, {0, 255, 255, 255}, {0, 127, 127, 255}, 13},
};

}  // namespace

CMapPerfTool::CMapPerfTool(FMapPerfMetricRead read) : m_read(read) {
    std::copy(std::begin(s_defaultSlots), std::end(s_defaultSlots), m_slots);
    // Derived from the slots, so it has to follow the copy.
    UpdateVisibleMask();
}

CMapPerfTool::~CMapPerfTool() {
    ClosePanel();
}

// ---- Per frame ----

void CMapPerfTool::Advance(const Vec3& position, const Vec3& forward, float dt) {
    // Set when a visible range changed or a re-recording ended: old pixels no longer fit, and the
    // whole run is invalidated instead of the strip the cursor crossed.
    bool wholeRun = false;
    bool playbackEnded = false;
    switch (m_mode) {
        case PERF_MODE_PLAYBACK:
        case PERF_MODE_PAUSE:
            wholeRun = AdvancePlayback(dt);
            // Stop has put the clock back to 0 by now, so the mode is what tells that playback
            // ended in this frame.
            playbackEnded = m_mode == PERF_MODE_IDLE;
            break;
        case PERF_MODE_RECORD:
            wholeRun = AdvanceRecording(position, forward, dt);
            break;
        case PERF_MODE_RERECORD:
            wholeRun = AdvanceReRecording(dt);
            break;
        default:
            break;
    }
    if (m_canvas) {
        if (wholeRun)
            InvalidateStrip(0.0, m_current.m_totalTime);
        else
            InvalidateStrip(m_shownTime, m_time);
    }
    // At the end of playback the shown time keeps the last position; the next idle frame
    // invalidates from there to 0 and then catches up.
    if (!playbackEnded)
        m_shownTime = m_time;
}

bool CMapPerfTool::AdvancePlayback(float dt) {
    const bool playing = m_mode == PERF_MODE_PLAYBACK;
    // While the user scrubs, the pointer sets the time and the frame's dt is left out.
    if (playing && !m_scrubbing)
        m_time += dt;
    // The clamp makes the equality test for the end below exact: 0.9 + 0.25 in a run of 1.0 s
    // becomes 1.0.
    m_time = std::min(m_time, m_current.m_totalTime);
    // Before any Stop, which would reset the time and lose the final view.
    SetCameraFrom(m_current);
    if (!playing)
        return false;
    CountFrame(dt);
    if (m_time == m_current.m_totalTime)
        Stop(true);
    return false;
}

// A frame without time has no rate and is not counted.
void CMapPerfTool::CountFrame(float dt) {
    // Written as a negation so that a NaN is turned away too.
    if (!(dt > 0.0f))
        return;
    const float rate = 1.0f / dt;
    if (m_frames.count == 0) {
        m_frames.minimum = m_frames.maximum = rate;
        m_frames.count = 1;
    } else {
        m_frames.minimum = std::min(m_frames.minimum, rate);
        m_frames.maximum = std::max(m_frames.maximum, rate);
        ++m_frames.count;
    }
    // The average is frames over time, not a mean of rates: frames of 0.25 and 0.75 s average 2 a
    // second, though their rates are 4 and 1.33.
    m_frames.accumulated += dt;
}

bool CMapPerfTool::AdvanceRecording(const Vec3& position, const Vec3& forward, float dt) {
    m_time += dt;
    m_sampleTimer += dt;
    // The length follows the clock on every frame, including those that take no sample.
    m_current.m_totalTime = m_time;
    if (m_sampleTimer < MAP_PERF_SAMPLE_INTERVAL)
        return false;
    // Starts again from zero without carrying the excess over, so samples are at least one
    // interval apart but not evenly spaced.
    m_sampleTimer = 0.0f;
    return TakeSample(position, forward);
}

bool CMapPerfTool::AdvanceReRecording(float dt) {
    // Checked before the clock moves, so the last step may pass the control run's end; CameraAt
    // then holds its last view. With 1.0 s of control and steps of 0.4, frames run at 0.4, 0.8 and
    // 1.2, and the fourth stops.
    if (!(m_time < m_control.m_totalTime)) {
        Stop(false);
        return true;
    }
    m_time += dt;
    m_sampleTimer += dt;
    SetCameraFrom(m_control);
    if (m_sampleTimer < MAP_PERF_SAMPLE_INTERVAL)
        return false;
    m_sampleTimer = 0.0f;
    // Samples the replayed camera, not the live one, so both runs are measured along the same
    // path.
    return TakeSample(m_cameraPosition, m_cameraForward);
}

bool CMapPerfTool::TakeSample(const Vec3& position, const Vec3& forward) {
    MapPerfSample sample;
    sample.time = float(m_time);
    sample.forward = forward;
    sample.position = position;
    for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m)
        sample.metrics[m] = m_read(m);
    m_sampleTaken = true;
    // Only visible metrics count: with just Fps shown the mask is 8, and a new maximum of
    // Submodels (bit 11) forces no full repaint.
    return (m_current.Add(sample) & m_visibleMask) != 0;
}

void CMapPerfTool::SetCameraFrom(const CMapPerfRun& run) {
    // An empty run leaves the previous camera and its valid flag as they were.
    if (run.CameraAt(float(m_time), &m_cameraPosition, &m_cameraForward))
        m_cameraValid = true;
}

// ---- The camera ----

bool CMapPerfTool::IsDrivingCamera() const {
    return m_cameraValid &&
           (m_mode == PERF_MODE_PAUSE || m_mode == PERF_MODE_PLAYBACK || m_mode == PERF_MODE_RERECORD);
}

void CMapPerfTool::GetCamera(Vec3* eye, Vec3* target, Vec3* up, float* fovY) const {
    // Callers ask IsDrivingCamera first; in other modes the stored camera is not being updated.
    ASSERTMSG(m_mode == PERF_MODE_PLAYBACK || m_mode == PERF_MODE_PAUSE || m_mode == PERF_MODE_RERECORD,
              "m_mode == PERF_MODE_PLAYBACK || m_mode == PERF_MODE_PAUSE || m_mode == PERF_MODE_RERECORD");
    const Vec3& f = m_cameraForward;
    *eye = m_cameraPosition;
    *target = m_cameraPosition + f;
    // Perpendicular to the view, leaning to negative z: a level view along x gives (0, 0, -1), and
    // (0.6, 0, 0.8) gives (0.48, 0, -0.36), normalized to (0.8, 0, -0.6).
    Vec3 side = {f.x * f.z, f.y * f.z, -(f.x * f.x + f.y * f.y)};
    // Looking straight up or down leaves no up of its own: take the x axis.
    *up = MathNormalizeInPlace(&side, MAP_PERF_MIN_UP) ? side : Vec3{1.0f, 0.0f, 0.0f};
    *fovY = MAP_PERF_FOV_Y;
}

bool CMapPerfTool::TakeSampleFlag() {
    // Reading clears the flag, so a second reader in the same frame would get false.
    const bool taken = m_sampleTaken;
    m_sampleTaken = false;
    return taken;
}

// ---- Commands ----

void CMapPerfTool::Record() {
    // A second call ends the recording but keeps its samples and the clock.
    if (m_mode == PERF_MODE_RECORD) {
        m_mode = PERF_MODE_IDLE;
        return;
    }
    KeepOnlyFps();
    m_current.Clear();
    m_time = 0.0;
    m_mode = PERF_MODE_RECORD;
    // The timer starts full, so the very first frame takes a sample whatever its dt.
    m_sampleTimer = MAP_PERF_SAMPLE_INTERVAL;
}

void CMapPerfTool::RecordControl() {
    if (m_mode == PERF_MODE_RERECORD) {
        m_mode = PERF_MODE_IDLE;
        return;
    }
    // Without two control samples there is no path to follow, and the current run is left alone.
    if (m_control.Count() < 2)
        return;
    KeepOnlyFps();
    m_current.Clear();
    m_time = 0.0;
    // After Clear, which zeroes it. The length is known in advance here, unlike in Record.
    m_current.m_totalTime = m_control.m_totalTime;
    m_mode = PERF_MODE_RERECORD;
    m_sampleTimer = MAP_PERF_SAMPLE_INTERVAL;
}

void CMapPerfTool::Play(bool fullscreen) {
    // ValueAt needs a pair of samples.
    if (m_current.Count() < 2)
        return;
    // Resuming through Play starts the frame statistics afresh, whereas TogglePause keeps them.
    if (m_mode != PERF_MODE_PLAYBACK)
        m_frames = FrameStats();
    // Paused at the very end there is nothing left to resume, so it starts over like idle.
    const bool restart = m_mode == PERF_MODE_IDLE || (m_mode == PERF_MODE_PAUSE && m_time >= m_current.m_totalTime);
    if (restart) {
        m_time = 0.0;
        if (fullscreen) {
            // Negative times show the first sample's view, as CameraAt clamps, until the clock
            // reaches 0.
            m_time = -MAP_PERF_LEAD_IN;
            if (m_form)
                m_form->Show(false);
            m_fullscreenPlayback = true;
            // GR_MODES marks that there is no mode to restore; LeaveFullscreen checks for it.
            m_savedDisplayMode = GrDeviceIsAvailable() ? GrDevGetMode() : GR_MODES;
            if (GrDeviceIsAvailable())
                GrDevSetMode(GR_MODE_FULLSCREEN);
        }
        m_mode = PERF_MODE_PLAYBACK;
    } else if (m_mode == PERF_MODE_PAUSE) {
        m_mode = PERF_MODE_PLAYBACK;
    }
}

void CMapPerfTool::TogglePause() {
    if (m_mode == PERF_MODE_PLAYBACK)
        m_mode = PERF_MODE_PAUSE;
    else if (m_mode == PERF_MODE_PAUSE)
        m_mode = PERF_MODE_PLAYBACK;
}

void CMapPerfTool::Stop(bool summary) {
    // Fullscreen playback ends by restoring the window and shows no summary, even when one is
    // asked for.
    if (m_fullscreenPlayback) {
        LeaveFullscreen();
    } else if (summary && m_frames.count && m_form) {
        char16_t text[128];
        StrPrintf(text, 128, u"Avg: %f, Min: %f, Max: %f", double(m_frames.count / m_frames.accumulated),
                  double(m_frames.minimum), double(m_frames.maximum));
        m_form->MessageBox(u"Fps Summary", text);
    }
    // Set by RunAutoTest: the finished re-recording is saved here, once, as the path is then
    // cleared.
    if (!m_pendingSavePath.empty()) {
        SaveTest(m_pendingSavePath.c_str());
        m_pendingSavePath.clear();
    }
    m_mode = PERF_MODE_IDLE;
    m_time = 0.0;
}

void CMapPerfTool::LeaveFullscreen() {
    m_fullscreenPlayback = false;
    if (m_form)
        m_form->Show(true);
    if (m_savedDisplayMode < GR_MODES && GrDeviceIsAvailable())
        GrDevSetMode(m_savedDisplayMode);
}

void CMapPerfTool::MakeControl() {
    // Copies samples, ranges and total time together, then empties the current run for the next
    // recording.
    m_control = m_current;
    m_current.Clear();
}

void CMapPerfTool::ClearControl() {
    m_control.Clear();
}

void CMapPerfTool::SetHighSetting(bool on) {
    m_highSetting = on;
    MapPrefsOverride(on);
}

// ---- Files ----

bool CMapPerfTool::LoadTest(const char16_t* path) {
    if (!MapPerfRunLoad(path, &m_current))
        return false;
    m_time = 0.0;
    return true;
}

bool CMapPerfTool::SaveTest(const char16_t* path) const {
    return MapPerfRunSave(m_current, path);
}

bool CMapPerfTool::RunAutoTest(const char16_t* path) {
    if (!LoadTest(path))
        return false;
    // The loaded run becomes the path to follow, and RecordControl measures it again into the
    // current run. The save waits until Advance reaches the end and calls Stop.
    MakeControl();
    char16_t base[ENV_MAX_PATH];
    PathRemoveExtension(base, path, ENV_MAX_PATH);
    TimeDate date;
    TimeFileTimeToDate(&date, TimeFileTimeToLocal(TimeGetFileTime()));
    char16_t suffix[32];
    // Local date with zero padding, so names sort by day; two runs of one test on the same day get
    // the same name.
    StrPrintf(suffix, 32, u"_%04d%02d%02d.xml", date.year, date.month, date.day);
    m_pendingSavePath = std::u16string(base) + suffix;
    RecordControl();
    return true;
}

}  // namespace MapPerf

// ---- The client's calls ----

MapPerf::CMapPerfTool* MapPerf::MapPerfToolGet() {
    // Built on the first call and shared by all the client's calls; its destructor closes the
    // panel at program exit.
    static CMapPerfTool s_tool;
    return &s_tool;
}

void MapPerfToolShow(bool open) {
    MapPerf::MapPerfToolGet()->ShowPanel(open);
}

bool MapPerfToolDrivesCamera() {
    return MapPerf::MapPerfToolGet()->IsDrivingCamera();
}

void MapPerfToolGetView(Vec3* eye, Vec3* center, Vec3* up, float* fovY) {
    MapPerf::MapPerfToolGet()->GetCamera(eye, center, up, fovY);
}

// Answers whether the test file loaded; the measuring itself happens over the following frames.
bool MapPerfCaptureStart(const char16_t* path) {
    return MapPerf::MapPerfToolGet()->RunAutoTest(path);
}

uint32_t MapPerfCounterValue(uint32_t counter, uint32_t period) {
    return GrPerfGetCounter(counter, period);
}

float MapPerfArenaMegabytes(uint32_t arena) {
    unsigned count = 0;
    unsigned maxCount = 0;
    unsigned bytes = 0;
    unsigned maxBytes = 0;
    // Of the four figures only bytes is used; the others just fill the call's parameters.
    MemArenaGetStats(arena, &count, &maxCount, &bytes, &maxBytes);
    return float(bytes / MapPerf::MAP_PERF_BYTES_PER_MEGABYTE);
}

void MapPerfOnPanelEvent(void* tool, uint32_t event) {
    // The untyped pointer must be a CMapPerfTool. Events other than closing, such as a slider's
    // change, are ignored.
    if (event == NPanelForm::PANEL_EVENT_CLOSING)
        static_cast<MapPerf::CMapPerfTool*>(tool)->ShowPanel(false);
}
