#pragma once
// The renderer's measurements of itself: per-frame counters kept over about
// one second of frames, and named, nested profiler zones timed in the
// renderer thread's own cycles and drawn as a timeline of the previous
// frame. Client context thread only.

#include <cstdint>

// Per-frame counters; the scene code and the texture statistics own the
// numbers not named here. Counters 7 and 8 have no writer.
enum : uint32_t {
    GR_COUNTER_MODEL_LIST_RENDERS = 0,
    GR_COUNTER_DRAW_CALLS = 2,
    GR_COUNTER_GLYPH_SHEETS = 3,
    GR_COUNTER_FRAMES = 4,
    GR_COUNTER_BUFFER_BYTES = 5,
    GR_COUNTER_BUFFER_BYTES_USED = 6,
    GR_COUNTER_IMAGE_BYTES = 9,  // bytes of CPU image bits
    GR_COUNTER_CAMERA_LIGHTS = 10,
    GR_COUNTER_TEXTURE_BINDS_PASS0 = 11,
    GR_COUNTER_TEXTURE_BINDS = 12,
    GR_COUNTER_MODELS_SUBMITTED = 13,
    GR_COUNTER_QUERIES_HIDDEN = 14,
    GR_COUNTER_QUERY_SPINS = 15,
    GR_COUNTER_QUERIES_VISIBLE = 16,
    GR_COUNTER_TEXTURE_LOADS_PENDING = 31,
    GR_COUNTER_DEVICE_TEXTURES = 32,
    GR_COUNTER_TEXTURE_VIDEO_MEMORY = 33,
    GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS = 48,  // last frame only
    GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES = 49,     // last frame only
    GR_COUNTER_STATIC_VERTICES_UPLOADED = 50,
    GR_COUNTER_DYNAMIC_VERTICES_UPLOADED = 51,
    GR_COUNTER_TEXTURE_BYTES_FRAME = 52,
    GR_COUNTER_TEXTURE_AND_FRAME_BUFFER_BYTES = 53,
    GR_COUNTERS = 54,
};

// How GrPerfGetCounter reads a counter.
enum : uint32_t {
    GR_PERIOD_AVERAGE = 0,        // per frame over the kept frames, rounded
    GR_PERIOD_RUNNING_FRAME = 1,  // added since the last frame end
    GR_PERIOD_LAST_FRAME = 2,     // added during the last finished frame
    GR_PERIOD_TOTAL = 3,          // added over the kept frames
    GR_PERIOD_SINCE_START = 4,    // up to the last frame end
    GR_PERIODS = 5,
};

// Opens a zone: telemetry, the current timeline (with cycle timing) and a
// marker command (with an active device). The name must outlive the frame
// after next. Returns 1.
uint32_t GrPerfBegin(const char* name);
// Closes the innermost zone. With cycle timing, a close at depth 0 (a zone
// opened before the last frame end) has no effect but on telemetry.
void GrPerfEnd();

uint32_t GrPerfGetCounter(uint32_t counter, uint32_t period);
void GrPerfAddCounter(uint32_t counter, uint32_t amount);
// Saved around auxiliary passes: restoring keeps the current values of
// counters 7, 9, 14, 15, 16, 17 and 33 and puts back all others.
void GrPerfSaveCounters();
void GrPerfRestoreCounters();

// Called at the end of every present: counts the frame, records its
// counters and starts the next timeline.
void GrPerfFrameEnd();

// Where the timeline is drawn (the debug 2D renderer). Colours are packed
// ARGB 8888; rectangles run from (x0, y0) to (x1, y1).
class IGrPerfCanvas {
public:
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetLineHeight() = 0;
    virtual uint32_t GetTextWidth(const char* text) = 0;
    virtual void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) = 0;
    virtual void OutlineRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) = 0;
    virtual void DrawText(int32_t x, int32_t y, const char* text, uint32_t color) = 0;

protected:
    ~IGrPerfCanvas() = default;
};

// Draws the previous frame's zones; the first call turns cycle timing on
// where the platform offers it.
void GrPerfDrawTimeline(IGrPerfCanvas* canvas);
