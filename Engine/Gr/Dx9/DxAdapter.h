#pragma once
// The adapter list of the Direct3D 9 driver layer: one DxAdapter record per
// display adapter whose hardware device qualifies, with the capability bits
// the layer tests (GR_DEVCAP_*) and the size of the video memory. The list
// lives while the runtime is bound (DxBinding.h) and always reflects the
// last enumeration. DxEnumGetAdapter is declared with the context.
//
// Used on the client context thread only.

#include "Engine/Gr/Dx9/DxContext.h"

#include <cstdint>

enum : uint32_t {
    DX_ANTIALIAS_LEVELS = 4,  // entries of DxAdapter::multisampleQuality
    DX_VS_CONSTANTS_MIN = 96,
    DX_VS_CONSTANTS_MAX = 256,
    DX_VS_LIMIT = 128,
};

// Empties the list and adds a record for each adapter's hardware device.
void DxEnumAdapters(IDirect3D9* d3d);
// Fills and appends the record of one adapter and device type: the caps
// query's failure, or D3D_OK (without a record when the device type and
// hardware rasterization disagree).
HRESULT DxEnumAddAdapter(IDirect3D9* d3d, uint32_t ordinal, D3DDEVTYPE deviceType);
uint32_t DxEnumCount();
void DxEnumFree();

// The driver-layer queries of the adapter list (GR_RESULT_*): the adapter's
// description, capability bits and video memory; a display mode of the
// adapter in D3DFMT_X8R8G8B8.
uint32_t DxEnumGetAdapterInfo(const GrCmdGetAdapterInfo& cmd);
uint32_t DxEnumGetDisplayMode(const GrCmdGetDisplayMode& cmd);

// The size of the video memory in bytes; 0 when nothing reports it.
uint64_t DxGetVideoMemory();
