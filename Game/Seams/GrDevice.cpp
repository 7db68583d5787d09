// The graphics device, until it exists: a device without a window that
// offers one display mode, accepts every setting, and takes the 16 ms a
// presented frame would.

#include "Core/Platform/Common/Thread.h"
#include "Engine/GrSeam/GrSeam.h"

namespace {

enum : uint32_t {
    SEAM_DEVICE_FRAME_MS = 16,
    SEAM_DEVICE_CAPS = 0x20000 | 0x4000000,
};

constexpr GrDisplayMode kSeamDeviceMode = {1024, 768, 24, 60};

class CSeamDevice final : public IGrDevice {
public:
    CSeamDevice() {
        // The desktop's mode.
        m_metrics[GR_MODE_FULLSCREEN][GR_MODE_METRIC_WIDTH] = kSeamDeviceMode.width;
        m_metrics[GR_MODE_FULLSCREEN][GR_MODE_METRIC_HEIGHT] = kSeamDeviceMode.height;
        m_metrics[GR_MODE_FULLSCREEN][GR_MODE_METRIC_DEPTH] = kSeamDeviceMode.depth;
    }
    void AddRef() override { ++m_refs; }
    void Release() override {
        if (!--m_refs)
            delete this;
    }
    bool EnumMode(uint32_t index, GrDisplayMode* mode) override {
        if (index)
            return false;
        *mode = kSeamDeviceMode;
        return true;
    }
    uint32_t GetMode() override { return m_mode; }
    void SetMode(uint32_t mode) override { m_mode = mode < GR_MODES ? mode : m_mode; }
    uint32_t GetModeMetric(uint32_t mode, uint32_t metric) override {
        return mode < GR_MODES && metric < GR_MODE_METRICS ? m_metrics[mode][metric] : 0;
    }
    void SetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) override {
        if (mode < GR_MODES && metric < GR_MODE_METRICS)
            m_metrics[mode][metric] = value;
    }
    uint32_t GetMetric(uint32_t metric) override {
        return metric == GR_DEV_METRIC_CAPS ? static_cast<uint32_t>(SEAM_DEVICE_CAPS) : 0u;
    }
    bool ApplySettings() override { return true; }
    void MinimizeWindow() override {}
    void SetWindowTitle(const char16_t*) override {}
    void SetRenderTarget(uint32_t) override {}
    void Clear(uint32_t, uint32_t) override {}
    void Flush() override {}
    void Present() override { ThreadSleep(SEAM_DEVICE_FRAME_MS); }
    float GetStereoScale() override { return 0.0f; }

private:
    ~CSeamDevice() override = default;

    uint32_t m_refs = 1;
    uint32_t m_mode = GR_MODE_FULLSCREEN;
    uint32_t m_metrics[GR_MODES][GR_MODE_METRICS] = {};
};

}  // namespace

IGrDevice* GrDevCreate(uint32_t, uint32_t) {
    return new CSeamDevice;
}
