#pragma once
// What the plain windows ask of the graphics device before it exists: the
// device registers itself here when it is created and unregisters when it
// is destroyed; until then there is no device.

#include <cstdint>

struct GrSeamDevice {
    // Applies pending device changes, then minimises the device's window.
    void (*minimizeWindow)();
};

// The device stays registered until null is set; it must outlive that.
void GrSeamSetDevice(const GrSeamDevice* device);

// Whether an active graphics device exists.
bool GrDeviceIsAvailable();
// Applies pending device changes, then minimises the device's window; does
// nothing without a device.
void GrDevMinimizeWindow();

// ---- The graphics device as the view creates and drives it ----

// Display modes.
enum : uint32_t {
    GR_MODE_FULLSCREEN = 0,
    GR_MODE_WINDOWED = 2,
    GR_MODES = 3,
};

// Metrics of a display mode.
enum : uint32_t {
    GR_MODE_METRIC_DEPTH = 0,
    GR_MODE_METRIC_ENABLED = 1,
    GR_MODE_METRIC_GAMMA = 5,
    GR_MODE_METRIC_MULTISAMPLE = 6,
    GR_MODE_METRIC_POS_X = 8,
    GR_MODE_METRIC_POS_Y = 9,
    GR_MODE_METRIC_REFRESH = 10,
    GR_MODE_METRIC_SHADER_QUALITY = 11,
    GR_MODE_METRIC_WIDTH = 12,
    GR_MODE_METRIC_HEIGHT = 13,
    GR_MODE_METRIC_TEXTURE_LOD = 16,
    GR_MODE_METRIC_VSYNC = 18,
    GR_MODE_METRIC_WINDOWED_FULLSCREEN = 19,
    GR_MODE_METRICS = 20,
};

// Metrics of the device.
enum : uint32_t {
    GR_DEV_METRIC_CAPS = 22,
    GR_DEV_METRIC_ADAPTER_CLASS = 24,
    GR_DEV_METRIC_SHADER_CLASS = 25,
    GR_DEV_METRIC_VIDEO_MEMORY = 28,
};

// Bits of GrDevClear.
enum : uint32_t {
    GR_CLEAR_COLOR = 1u << 0,
    GR_CLEAR_DEPTH = 1u << 1,
    GR_CLEAR_STENCIL = 1u << 2,
};

struct GrDisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    uint32_t refresh;
};

// The single active graphics device; reference counted.
class IGrDevice {
public:
    virtual void AddRef() = 0;
    // Destroys the device with the last reference.
    virtual void Release() = 0;
    // The index-th display mode of the adapter; false past the last one.
    virtual bool EnumMode(uint32_t index, GrDisplayMode* mode) = 0;
    virtual uint32_t GetMode() = 0;
    virtual void SetMode(uint32_t mode) = 0;
    virtual uint32_t GetModeMetric(uint32_t mode, uint32_t metric) = 0;
    virtual void SetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) = 0;
    virtual uint32_t GetMetric(uint32_t metric) = 0;
    // Applies pending mode and metric changes; false when that failed.
    virtual bool ApplySettings() = 0;
    virtual void MinimizeWindow() = 0;
    virtual void SetWindowTitle(const char16_t* title) = 0;
    // Sets one colour render target (0 = the back buffer).
    virtual void SetRenderTarget(uint32_t target) = 0;
    // Queues a clear of the current render target (GR_CLEAR_*).
    virtual void Clear(uint32_t flags, uint32_t color) = 0;
    // Submits the queued work.
    virtual void Flush() = 0;
    virtual void Present() = 0;
    virtual float GetStereoScale() = 0;

protected:
    virtual ~IGrDevice() = default;
};

// Creates the single active device; null on failure.
using FGrDevCreate = IGrDevice* (*)(uint32_t mode, uint32_t flags);

// Null-safe release of a device reference.
void HandleRelease(IGrDevice* device);

// Creates the single active device (mode and flags 0); null on failure.
IGrDevice* GrDevCreate(uint32_t mode, uint32_t flags);
