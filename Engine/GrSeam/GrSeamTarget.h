#pragma once
// Off-screen drawing on the active graphics device: render-target textures
// read back into memory, the record of device state kept around drawing
// that changes it, and the platform device for kits that draw on it
// themselves. The device registers this while it exists; until a device
// offers it, nothing can be drawn off screen.

#include <cstdint>

struct GrSeamTexture;
struct GrSeamStateBlock;

// Pixel formats of render targets and read-backs.
enum : uint32_t {
    GR_SEAM_FORMAT_ARGB8888 = 1,  // bytes blue, green, red, alpha
};

class IGrSeamTarget {
public:
    // A single-level render-target texture, or null.
    virtual GrSeamTexture* CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format) = 0;
    virtual void ReleaseTexture(GrSeamTexture* texture) = 0;
    // Installs the built-in 32 x 32 texture as the default 2D texture.
    virtual void InstallDefaultTexture() = 0;
    // Null selects the back buffer.
    virtual void SetRenderTarget(GrSeamTexture* texture, bool useDepth) = 0;
    // Reads the current target into bits (width x height pixels, rows of
    // width x 4 bytes); false on failure.
    virtual bool ReadRenderTarget(uint32_t format, uint32_t width, uint32_t height, void* bits) = 0;
    // All device state, captured and applied again; null on failure.
    virtual GrSeamStateBlock* CreateStateBlock() = 0;
    virtual void CaptureState(GrSeamStateBlock* block) = 0;
    virtual void ApplyState(GrSeamStateBlock* block) = 0;
    virtual void ReleaseStateBlock(GrSeamStateBlock* block) = 0;
    // The platform layer's device; may be null.
    virtual void* GetNativeDevice() = 0;
    // Called before the device is reset and after it is back.
    virtual void AddResetCallbacks(void (*onLost)(), void (*onReset)()) = 0;

protected:
    ~IGrSeamTarget() = default;
};

// The active device's off-screen drawing; null removes it.
void GrSeamSetTarget(IGrSeamTarget* target);
// Null while no device offers it.
IGrSeamTarget* GrSeamGetTarget();
