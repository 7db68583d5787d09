#pragma once
// A device of the Direct3D 9 kit's surfaceless GL backend, for the
// benchmarks of the driver layer.

#include "Kits/D3d9/D3d9.h"

// The Direct3D object and a size x size (or size x height) windowed device
// with an automatic depth-stencil buffer of depth (none for D3DFMT_UNKNOWN);
// *device stays null when the backend gives none.
inline void BenchCreateGlDevice(D3DFORMAT depth, IDirect3D9** d3d, IDirect3DDevice9** device, uint32_t size = 64,
                                uint32_t height = 0) {
    const ED3dBackend previous = D3dSelectedBackend();
    D3dSelectBackend(D3D_BACKEND_GL_SURFACELESS);
    *d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3dSelectBackend(previous);
    *device = nullptr;
    if (!*d3d)
        return;
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = size;
    parameters.BackBufferHeight = height ? height : size;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = true;
    parameters.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    parameters.AutoDepthStencilFormat = depth;
    if (FAILED((*d3d)->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, device)))
        *device = nullptr;
}
