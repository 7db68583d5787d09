#pragma once
// The map performance test tool (docs/map-perf.md): records a camera flight
// through the map with 28 performance metrics sampled every 0.1 s, plays it
// back driving the game camera, re-records a new run along a saved flight
// (the control run), draws the metrics as graphs in a tool panel and keeps
// runs in XML test files. One tool for the process; the map's update
// advances it and the map's destruction closes it. Client context thread.

#include "Core/Basics/Math.h"
#include "Engine/Map/MapPerf/MapPerfRun.h"
#include "Services/Panel/PanelForm.h"

#include <cstdint>
#include <string>

namespace MapPerf {

// Modes.
enum : uint32_t {
    PERF_MODE_IDLE = 0,
    PERF_MODE_PAUSE = 1,
    PERF_MODE_PLAYBACK = 2,
    PERF_MODE_RECORD = 3,
    PERF_MODE_RERECORD = 4,
    PERF_MODES = 5,
};

inline constexpr uint32_t MAP_PERF_SLOTS = 4;
inline constexpr float MAP_PERF_SAMPLE_INTERVAL = 0.1f;
// Seconds of a fullscreen playback on the first sample before it moves.
inline constexpr float MAP_PERF_LEAD_IN = 5.0f;
inline constexpr float MAP_PERF_FOV_Y = 1.0471976f;
// The times a test file may hold: from the finest its "%f" keeps to a
// latest time within the clock's resolution (docs/map-perf.md).
inline constexpr double MAP_PERF_TIME_MIN = 1.0e-6;
inline constexpr double MAP_PERF_TIME_MAX = 1.0e6;

// One graph of the panel.
struct MapPerfSlot {
    uint32_t visible;
    NPanelForm::PanelColor current;
    NPanelForm::PanelColor control;
    uint32_t metric;
};

class CMapPerfTool final : public NPanelForm::IPanelCanvasNotify {
public:
    explicit CMapPerfTool(FMapPerfMetricRead read = MapPerfMetricRead);
    ~CMapPerfTool();
    CMapPerfTool(const CMapPerfTool&) = delete;
    CMapPerfTool& operator=(const CMapPerfTool&) = delete;

    // Once a frame: the live camera (unit forward) and the frame's seconds.
    void Advance(const Vec3& position, const Vec3& forward, float dt);
    // Whether the tool has a camera and plays, pauses or re-records.
    bool IsDrivingCamera() const;
    // Asserts a mode that drives the camera.
    void GetCamera(Vec3* eye, Vec3* target, Vec3* up, float* fovY) const;
    // Whether the last frames recorded a sample; clears it.
    bool TakeSampleFlag();

    // Opening creates the panel "MapPerfTool" (nothing when the panel kit
    // has no window); opening and closing clear both runs and the clock.
    void ShowPanel(bool open);
    bool IsPanelOpen() const { return m_form != nullptr; }
    // Re-records along the test file at path, then saves the new run beside
    // it, named with today's date. False (an Error line) when the file is
    // refused.
    bool RunAutoTest(const char16_t* path);
    // Stops without the summary.
    void StopTest() { Stop(false); }
    // The current run as a test file; false when it has fewer than two
    // samples or the file cannot be written.
    bool SaveTest(const char16_t* path) const;
    // The test file at path as the current run; a file that is refused
    // (an Error line) leaves the runs as they were.
    bool LoadTest(const char16_t* path);

    // The panel's commands.
    void Record();
    void RecordControl();
    void Play(bool fullscreen);
    void TogglePause();
    void Stop(bool summary);
    void MakeControl();
    void ClearControl();
    void SetHighSetting(bool on);

    uint32_t GetMode() const { return m_mode; }
    double GetTime() const { return m_time; }
    const CMapPerfRun& CurrentRun() const { return m_current; }
    const CMapPerfRun& ControlRun() const { return m_control; }
    const MapPerfSlot& Slot(uint32_t slot) const { return m_slots[slot]; }
    uint32_t VisibleMask() const { return m_visibleMask; }
    float Scroll() const { return m_scroll; }
    float Zoom() const { return m_zoom; }

    // Canvas input and paint.
    void OnMouseDown(uint32_t button, NPanelForm::PanelPoint point) override;
    void OnMouseMove(NPanelForm::PanelPoint point) override;
    void OnMouseUp(uint32_t button, NPanelForm::PanelPoint point) override;
    void OnMouseWheel(int32_t steps, NPanelForm::PanelPoint point) override;
    void OnPaint(NPanelForm::IPanelCanvas* canvas) override;

private:
    struct FrameStats {
        float accumulated = 0.0f;
        uint32_t count = 0;
        float minimum = 0.0f;
        float maximum = 0.0f;
    };

    void BuildPanel();
    static void OnControl(void* user, uint32_t id);
    void RunCommand(uint32_t id);
    void RunFileDialog(bool save);
    void ClosePanel();

    // Advance by mode; true when the strip from 0 to the total time needs a
    // paint.
    bool AdvancePlayback(float dt);
    bool AdvanceRecording(const Vec3& position, const Vec3& forward, float dt);
    bool AdvanceReRecording(float dt);
    void CountFrame(float dt);
    // Adds a sample at the current time; true when it widened the range of
    // a visible metric.
    bool TakeSample(const Vec3& position, const Vec3& forward);
    void SetCameraFrom(const CMapPerfRun& run);
    void InvalidateStrip(double from, double to);
    void RepaintCanvas();
    void LeaveFullscreen();

    void KeepOnlyFps();
    void UpdateVisibleMask();
    // The canvas x of a time.
    float TimeToX(double time) const;
    void DrawRun(NPanelForm::IPanelCanvas* canvas, const CMapPerfRun& run, bool control, int32_t height,
                 const float* minimum, const float* maximum) const;
    void DrawLabels(NPanelForm::IPanelCanvas* canvas, int32_t height, const float* minimum,
                    const float* maximum) const;
    void DrawCursor(NPanelForm::IPanelCanvas* canvas, int32_t height) const;

    FMapPerfMetricRead m_read;
    NPanelForm::IPanelForm* m_form = nullptr;
    NPanelForm::IPanelCanvas* m_canvas = nullptr;
    uint32_t m_mode = PERF_MODE_IDLE;
    double m_time = 0.0;
    double m_shownTime = 0.0;
    CMapPerfRun m_current;
    CMapPerfRun m_control;
    Vec3 m_cameraPosition = {};
    Vec3 m_cameraForward = {1.0f, 0.0f, 0.0f};
    bool m_cameraValid = false;
    bool m_sampleTaken = false;
    bool m_scrubbing = false;
    bool m_panning = false;
    int32_t m_panStartX = 0;
    float m_panStartScroll = 0.0f;
    float m_scroll = 0.0f;
    float m_zoom = 1.0f;
    bool m_fullscreenPlayback = false;
    uint32_t m_savedDisplayMode = 0;
    FrameStats m_frames;
    float m_sampleTimer = MAP_PERF_SAMPLE_INTERVAL;
    std::u16string m_pendingSavePath;
    uint32_t m_highSetting = 0;
    MapPerfSlot m_slots[MAP_PERF_SLOTS];
    uint32_t m_visibleMask = 0;
};

// The process's tool.
CMapPerfTool* MapPerfToolGet();

}  // namespace MapPerf

// What the rest of the client asks of the process's tool.
void MapPerfToolShow(bool open);
bool MapPerfToolDrivesCamera();
void MapPerfToolGetView(Vec3* eye, Vec3* center, Vec3* up, float* fovY);
// The client shell's capture: RunAutoTest of the process's tool.
bool MapPerfCaptureStart(const char16_t* path);

// The metric sources: a renderer counter over a period, and the bytes in
// use of a memory arena in MiB.
uint32_t MapPerfCounterValue(uint32_t counter, uint32_t period);
float MapPerfArenaMegabytes(uint32_t arena);
// Closes the tool when its panel reports that it is being closed.
void MapPerfOnPanelEvent(void* tool, uint32_t event);
