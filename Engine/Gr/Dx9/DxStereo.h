#pragma once
// The driver's stereo 3D and the centre display of a spanned desktop,
// through the vendor driver API when the binding loaded it. Stereo runs only
// on adapters with GR_DEVCAP_STEREO. Driver thread only.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/DxContext.h"

#include <cstdint>

// The driver API's entries this layer calls, by the names it looks them up
// with. Every entry answers a status, 0 meaning success.
using FNvStereoProfile = int32_t (*)(uint32_t profileType);
using FNvStereoCreateHandle = int32_t (*)(void* device, void** handle);
using FNvStereoHandleCall = int32_t (*)(void* handle);  // destroy, activate, deactivate, capture
using FNvStereoIsActivated = int32_t (*)(void* handle, uint8_t* active);
using FNvStereoGetFloat = int32_t (*)(void* handle, float* value);
using FNvPrimaryDisplayId = int32_t (*)(uint32_t* displayId);
struct DxNvRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
enum : uint32_t {
    DX_NV_STEREO_DX9_PROFILE = 9,
    DX_NV_MAX_VIEWPORTS = 64,
};
using FNvMosaicViewports = int32_t (*)(uint32_t displayId, uint32_t width, uint32_t height,
                                       DxNvRect* viewports, uint8_t* bezelCorrected);

struct DxStereoManager {
    float eyeSeparation;
    float separation;
    float convergence;
    void* handle;
    bool handleCreated;
    bool active;
    bool lastLost;
};

// At every device creation: a fresh manager (the old one's handle
// destroyed) and the driver's stereo profile.
void DxStereoCreateManager(DxContext* context);
// At device destruction: the manager and its handle.
void DxStereoDestroyManager(DxContext* context);
// Every present (DX_HOOK_FRAME_END_STEREO).
void DxStereoUpdate(DxContext* context);
// Change bit 0x2000: metric GR_METRIC_STEREO and the driver's state meet.
void DxStereoSyncActivation(DxContext* context);
// Alt+S: a stereo screenshot.
void DxStereoCapture(DxContext* context);
// Reads the driver's stereo state into the manager; whether the stereo
// texture must be uploaded.
bool DxStereoRefresh(DxStereoManager* manager, bool lost);
// Writes the parameter image into a locked 16 x 2 surface of
// D3DFMT_A32B32G32R32F.
void DxStereoWriteImage(const DxStereoManager& manager, uint8_t* bits, int32_t pitch);
// The centre display of a spanned desktop for a back buffer of this size;
// all zero when there is none to report.
GrViewport DxDevQueryDisplayViewport(const DxContext* context, uint32_t width, uint32_t height);
// The same, handed to the front end.
void DxDevComputeDisplayViewport(DxContext* context, uint32_t width, uint32_t height);
