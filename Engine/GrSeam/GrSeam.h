#pragma once
// The graphics device as the launcher still sees it, until it draws through
// the device front end (Engine/Gr/Dev): a stand-in device with off-screen
// render targets, state records and read-back.

#include <cstdint>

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

// Pixel formats of render targets and read-backs.
enum : uint32_t {
    GR_FORMAT_ARGB8888 = 1,  // bytes blue, green, red, alpha
};

// A texture of the device; a device keeps its own data in a type derived
// from this one.
struct GrTexture {
    uint32_t width;
    uint32_t height;
    uint32_t format;
};
// A record of all device state; a device derives its own.
struct GrStateBlock {};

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

    // Off-screen drawing. A device that cannot draw off screen keeps these
    // answers: no render target, no read-back, no state record.
    //
    // A single-level render-target texture, or null.
    virtual GrTexture* CreateRenderTarget(uint32_t, uint32_t, uint32_t) { return nullptr; }
    virtual void ReleaseTexture(GrTexture*) {}
    // Installs the built-in 32 x 32 texture as the default 2D texture.
    virtual void InstallDefaultTexture() {}
    // Makes the texture the colour target; null selects the back buffer.
    virtual void SetRenderTexture(GrTexture*, bool /*useDepth*/) {}
    // Reads the current target into bits (width x height pixels, rows of
    // width x 4 bytes); false on failure.
    virtual bool ReadRenderTarget(uint32_t /*format*/, uint32_t /*width*/, uint32_t /*height*/, void*) {
        return false;
    }
    // All device state, captured and applied again; null on failure.
    virtual GrStateBlock* CreateStateBlock() { return nullptr; }
    virtual void CaptureState(GrStateBlock*) {}
    virtual void ApplyState(GrStateBlock*) {}
    virtual void ReleaseStateBlock(GrStateBlock*) {}
    // The platform layer's device, for kits that draw on it themselves; may
    // be null.
    virtual void* GetNativeDevice() { return nullptr; }
    // Called before the device is reset and after it is back.
    virtual void AddResetCallbacks(void (*)(), void (*)()) {}

protected:
    virtual ~IGrDevice() = default;
};

// Creates the single active device; null on failure.
using FGrDevCreate = IGrDevice* (*)(uint32_t mode, uint32_t flags);

// Null-safe release of a device reference.
void HandleRelease(IGrDevice* device);

// Creates the single active device; null on failure.
IGrDevice* GrDevCreate(uint32_t mode, uint32_t flags);
