// The graphics device, until it exists: a device without a window that
// offers one display mode, accepts every setting, takes the 16 ms a
// presented frame would, and draws off screen into textures in memory
// (clears only: nothing else draws on it).

#include "Core/Platform/Common/Thread.h"
#include "Engine/GrSeam/GrSeam.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum : uint32_t {
    SEAM_DEVICE_FRAME_MS = 16,
    SEAM_DEVICE_CAPS = 0x20000 | 0x4000000,
};

constexpr GrDisplayMode kSeamDeviceMode = {1024, 768, 24, 60};

struct CSeamTexture : GrTexture {
    std::vector<uint32_t> pixels;  // ARGB
};

// Holds a bare pointer that does not keep the texture alive, so a block may be applied only while
// its captured texture still exists.
struct CSeamStateBlock : GrStateBlock {
    CSeamTexture* target = nullptr;
};

// Draws into at most one texture, m_target: SetRenderTexture or ApplyState selects it,
// SetRenderTarget drops it, and Clear and ReadRenderTarget work on it. Textures and state blocks
// belong to the caller, who gives them back through ReleaseTexture and ReleaseStateBlock.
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
        // Only index 0 exists, so a caller that counts up until false finds exactly one mode.
        if (index)
            return false;
        *mode = kSeamDeviceMode;
        return true;
    }
    uint32_t GetMode() override { return m_mode; }
    // A mode out of range leaves the current one in place, so m_mode is always a valid index into
    // m_metrics.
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
    // The numbered targets are the device's own; none is kept in memory.
    void SetRenderTarget(uint32_t) override { m_target = nullptr; }
    void Clear(uint32_t flags, uint32_t color) override {
        // Without a texture as target this does nothing. The colour is stored unchanged, so it
        // must already be ARGB.
        if (m_target && (flags & GR_CLEAR_COLOR))
            std::fill(m_target->pixels.begin(), m_target->pixels.end(), color);
    }
    void Flush() override {}
    // Stands for the wait of a real present, so that a loop paced by nothing else does not spin.
    void Present() override { ThreadSleep(SEAM_DEVICE_FRAME_MS); }
    float GetStereoScale() override { return 0.0f; }

    GrTexture* CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format) override {
        if (format != GR_FORMAT_ARGB8888 || !width || !height)
            return nullptr;
        auto* texture = new CSeamTexture;
        texture->width = width;
        texture->height = height;
        texture->format = format;
        // Widened to size_t before the multiplication, so that on a 64-bit build a large size does
        // not wrap at 32 bits. The pixels start as 0, transparent black.
        texture->pixels.assign(size_t(width) * height, 0);
        return texture;
    }
    void ReleaseTexture(GrTexture* texture) override {
        auto* own = static_cast<CSeamTexture*>(texture);
        // Dropped before the delete, so that a later Clear or read does not reach freed pixels.
        if (m_target == own)
            m_target = nullptr;
        delete own;
    }
    // Null selects no texture. Any other must come from this device's CreateRenderTarget, because
    // the cast is unchecked.
    void SetRenderTexture(GrTexture* texture, bool) override { m_target = static_cast<CSeamTexture*>(texture); }
    // The window-less device has no back buffer to read.
    bool ReadRenderTarget(uint32_t format, uint32_t width, uint32_t height, void* bits) override {
        if (!m_target || format != GR_FORMAT_ARGB8888 || width > m_target->width || height > m_target->height)
            return false;
        // Rows are packed tightly in bits, while the source steps by the full texture width.
        // Reading 2 by 2 from a texture 4 wide takes pixels 0, 1, 4 and 5 and fills 16 bytes; bits
        // must have room for width * height * 4.
        for (uint32_t row = 0; row < height; ++row)
            memcpy(static_cast<uint8_t*>(bits) + size_t(row) * width * 4,
                   m_target->pixels.data() + size_t(row) * m_target->width, size_t(width) * 4);
        return true;
    }
    // The only state is the current target.
    GrStateBlock* CreateStateBlock() override { return new CSeamStateBlock; }
    void CaptureState(GrStateBlock* block) override { static_cast<CSeamStateBlock*>(block)->target = m_target; }
    void ApplyState(GrStateBlock* block) override { m_target = static_cast<CSeamStateBlock*>(block)->target; }
    void ReleaseStateBlock(GrStateBlock* block) override { delete static_cast<CSeamStateBlock*>(block); }

private:
    // Private, so outside code can end the device only through Release, which deletes it when the
    // count reaches 0.
    ~CSeamDevice() override = default;

    uint32_t m_refs = 1;
    uint32_t m_mode = GR_MODE_FULLSCREEN;
    uint32_t m_metrics[GR_MODES][GR_MODE_METRICS] = {};
    CSeamTexture* m_target = nullptr;
};

}  // namespace

// The count starts at 1 for the caller, who ends it with Release. Both arguments are ignored.
IGrDevice* GrDevCreate(uint32_t, uint32_t) {
    return new CSeamDevice;
}
