#pragma once
// Shared by the device state command files.

#include "Engine/Gr/Dx9/DxState.h"

// The installed texture and shader services; null when none are.
IDxStateResources* DxStateResources();
// The device texture of a record's texture-data id: null for 0, which
// stands for the back buffer. False when another id names no device
// texture.
bool DxStateFindTexture(int32_t id, GrDdiTexture** texture);
void DxStateReleaseSurface(IDirect3DSurface9** surface);
// GR_RESULT_NO_DEVICE without a device (an assertion), GR_RESULT_DEVICE_LOST
// while it is lost, else GR_RESULT_OK.
uint32_t DxStateNeedDevice(const DxContext* context);
// A copy's end: the texture's surface, or without a texture back buffer 0 as
// GR_FORMAT_XRGB_8888 of the back buffer's size.
uint32_t DxStateSurfaceOf(DxContext* context, GrDdiTexture* texture, bool requireRenderTarget,
                          DxStateSurface* out);
