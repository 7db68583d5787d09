#pragma once
// The driver layer's context on a shader model 3 device for the UI draws of
// the immediate interface, as the GL tests and benchmarks set it up and
// take it down.

#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxDrawBatch.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"

// The context on the device becomes the process's, with the interface
// created and the UI transform the identity; false when the device gives no
// display mode or back buffer.
inline bool DxUiTestBeginContext(DxContext* context, IDirect3DDevice9* device) {
    context->device = device;
    context->desc.pixelShaderVersion = D3DPS_VERSION(3, 0);
    context->desc.vertexShaderVersion = D3DVS_VERSION(3, 0);
    context->shaderQuality = 3;
    context->frameCounter = 1;
    context->desc.deviceType = D3DDEVTYPE_HAL;
    if (FAILED(device->GetDisplayMode(0, &context->displayMode)))
        return false;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return false;
    const HRESULT described = backBuffer->GetDesc(&context->backBufferDesc);
    backBuffer->Release();
    if (FAILED(described))
        return false;
    // What a device's restore resets: the draw batches' selected states
    // (which the UI draws share), the textures and the shader states.
    DxDrawResetState(context);
    DxTextureRestoreAll(context);
    DxMirrorForget();
    DxShaderResetState(context);
    s_dxContext = context;
    DxDdiCreate();
    Matrix identity;
    MathMatrixIdentity(&identity);
    DxDdiGet()->SetUiTransform(identity, identity);
    return true;
}

// Releases what the context holds of the device and the interface.
inline void DxUiTestEndContext(DxContext* context) {
    // The hardware cursor built for the frame system's cursor (only while a
    // display is open) and the process's cursor image go with the context.
    DxDevSetCursorImage(nullptr, GR_FORMAT_ARGB_8888, 0, 0);
    DxDevUpdateCursor(context);
    DxShaderReleaseAll(context);
    DxFvfDestroyCache(context);
    DxTextureSetSamplers(context, 0, nullptr, 0, nullptr);
    DxTextureReleaseAll(context);
    DxDdiDelete();
    s_dxContext = nullptr;
}
