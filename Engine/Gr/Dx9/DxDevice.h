#pragma once
// The Direct3D 9 device and the driver layer's face to the command
// executor. DxDevDriver is what the client installs with DdiSetDriver; it
// runs the device's own command kinds here and every other kind through
// the handler its part installed (DxContext.h).

#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dx9/DxContext.h"

IGrDdiDriver* DxDevDriver();

// The immediate interface (IDx9::CDx9Ddi): made with the context, deleted
// before it goes; null without it.
IGrDdi* DxDdiGet();
void DxDdiCreate();
void DxDdiDelete();

// The Direct3D 9 device of the graphics layer, for kits that draw on it
// themselves; null while there is none. Driver thread only.
IDirect3DDevice9* GrDx9GetDevice();

// GR_CMD_CREATE_DEVICE on a new context: GR_RESULT_NO_D3D when Direct3D
// cannot be bound, GR_RESULT_NO_DEVICE for a bad adapter index or when the
// window cannot be created. The device itself is created by the first
// application of device changes.
uint32_t DxDevInit(DxContext* context, const GrCmdCreateDevice& cmd);
// Releases everything the context holds, destroys the window and lets go
// of the binding; the caller frees the context.
void DxDevDestroy(DxContext* context);
// GR_CMD_RESET: creates or resets the device now, unless it is lost or the
// adapter asks not to.
uint32_t DxDevResetCommand(DxContext* context);
// GR_CMD_PRESENT; cmd.value is the front end's flag that a reset happened
// since the last present, which skips showing the frame.
uint32_t DxDevPresent(DxContext* context, const GrCmdValue& cmd);
