#pragma once
// Device state commands of the driver layer: clears, render targets and the
// depth-only shadow-map target, the viewport, user clip planes, fog and the
// global shader values, surface and depth copies, read-back of the current
// target, and texture binding (DxTexture.h). The handlers install themselves for their
// command kinds (DxDevSetCommand) and keep their state in the context's
// "Device state commands" block. Driver thread only.

#include "Engine/Gr/Dx9/DxContext.h"

#include <cstdint>

// A device texture's surface and what it holds.
struct DxStateSurface {
    IDirect3DSurface9* surface;  // one reference, or null
    uint32_t format;             // GR_FORMAT_*
    uint32_t width;
    uint32_t height;
};

// What the state commands need of the texture front end and the shaders.
// The texture and shader code installs it; without it no texture-data id
// names a device texture (DxTexture.h serves everything else about them).
class IDxStateResources {
public:
    // The device texture of a texture-data id; null when it has none.
    virtual GrDdiTexture* FindTexture(int32_t id) = 0;
    // Selects the shaders that turn depth into linear depth.
    virtual void SetLinearDepthMode(DxContext* context) = 0;

protected:
    ~IDxStateResources() = default;
};

// Null removes them.
void DxStateSetResources(IDxStateResources* resources);

// ---- Command handlers ----

uint32_t DxStateClear(DxContext* context, const GrCmdClear& cmd);
uint32_t DxStateSetRenderTargets(DxContext* context, const GrCmdSetRenderTargets& cmd);
uint32_t DxStateSetViewportCommand(DxContext* context, const GrCmdSetViewport& cmd);
uint32_t DxStateSetClipPlanes(DxContext* context, const GrCmdSetClipPlanes& cmd);
uint32_t DxStateCopySurface(DxContext* context, const GrCmdCopySurface& cmd);
uint32_t DxStateCopyDepth(DxContext* context, const GrCmdCopyDepth& cmd);
uint32_t DxStateReadPixels(DxContext* context, const GrCmdReadPixels& cmd);
uint32_t DxStateDisableCaps(DxContext* context, const GrCmdValue& cmd);
uint32_t DxStateSetFog(DxContext* context, const GrCmdSetFog& cmd);
uint32_t DxStateQueryHardware(DxContext* context, const GrCmdQueryHardware& cmd);
// GR_CMD_SET_SWITCH_A and GR_CMD_SET_SWITCH_B.
uint32_t DxStateSetSwitch(DxContext* context, const GrCmdValue& cmd);
// GR_CMD_SET_GLOBAL_VECTOR and GR_CMD_SET_GLOBAL_DIRECTION.
uint32_t DxStateSetGlobalVector(DxContext* context, const GrCmdGlobalVector& cmd);

// ---- Operations of the other parts ----

// Sends the clip planes transformed by matrix (the inverse-transpose of the
// frustum's view-projection, row-major) for the frustum frustumId, which is
// remembered; DDI_INVALID_ID goes with a null matrix.
uint32_t DxDevSetFrustumClipPlanes(DxContext* context, const float* matrix, int32_t frustumId);
// The frustum the clip planes were last sent for; DDI_INVALID_ID when none.
int32_t DxDevGetClipFrustum(const DxContext* context);
// The multisample choice for an adapter and an anti-aliasing level (0 to 3).
void DxStateMultisampleFor(const DxAdapter& adapter, uint32_t antialias, D3DMULTISAMPLE_TYPE* type,
                           uint32_t* quality);
// Releases the shadow-map path's NULL target and forgets the state mirror;
// runs with every release of the device's resources.
void DxStateRelease(DxContext* context);
