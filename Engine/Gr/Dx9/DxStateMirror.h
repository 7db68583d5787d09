#pragma once
// The state mirror: what the driver layer last sent to the device, so that
// a render state, a shader constant register or a viewport equal to it is
// not sent again. It only stays true when every send of these states goes
// through here, and when render target 0 is set through here too (which
// resets the device's viewport). A failed send leaves the entry unknown, so
// the next one is sent. The mirror is forgotten with every release of the
// device's resources (DxStateRelease); after that everything is sent again.
// Driver thread only.

#include "Engine/Gr/Dx9/DxContext.h"

#include <cstdint>

enum : uint32_t {
    DX_MIRROR_VS_CONSTANTS = 256,  // vertex shader float registers
    DX_MIRROR_PS_CONSTANTS = 224,  // pixel shader float registers
};

HRESULT DxMirrorSetRenderState(DxContext* context, D3DRENDERSTATETYPE state, uint32_t value);
// One register of four floats; registers are compared bit for bit.
HRESULT DxMirrorSetVertexConstant(DxContext* context, uint32_t reg, const float value[4]);
HRESULT DxMirrorSetPixelConstant(DxContext* context, uint32_t reg, const float value[4]);
HRESULT DxMirrorSetViewport(DxContext* context, const D3DVIEWPORT9& viewport);
// Always sent; render target 0 makes the mirrored viewport unknown.
HRESULT DxMirrorSetRenderTarget(DxContext* context, uint32_t index, IDirect3DSurface9* surface);
void DxMirrorForget();
