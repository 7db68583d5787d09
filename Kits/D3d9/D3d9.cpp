// The runtime entry, the backend choice and the libraries the system loads
// by name.

#include "Kits/D3d9/D3d9.h"

#include <cstring>
#include <strings.h>

namespace {

struct SD3dBackend {
    FD3dCreate create = nullptr;
    FD3dVideoMemory videoMemory = nullptr;
};
SD3dBackend s_d3dBackends[D3D_BACKENDS];
ED3dBackend s_d3dSelected = D3D_BACKEND_GL_WINDOW;

// The one library that exists; its handle only needs to be distinct.
struct CD3dModuleTag {
} s_d3dKitModule;

}  // namespace

struct CD3dModule {};

void D3dRegisterBackend(ED3dBackend backend, FD3dCreate create, FD3dVideoMemory videoMemory) {
    if (backend < D3D_BACKENDS)
        s_d3dBackends[backend] = {create, videoMemory};
}

void D3dSelectBackend(ED3dBackend backend) {
    if (backend < D3D_BACKENDS)
        s_d3dSelected = backend;
}

ED3dBackend D3dSelectedBackend() {
    return s_d3dSelected;
}

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion) {
    FD3dCreate create = s_d3dBackends[s_d3dSelected].create;
    if (sdkVersion != D3D_SDK_VERSION || !create)
        return nullptr;
    return create(sdkVersion);
}

uint64_t D3dKitVideoMemory() {
    FD3dVideoMemory videoMemory = s_d3dBackends[s_d3dSelected].videoMemory;
    return videoMemory ? videoMemory() : 0;
}

HD3DMODULE D3dLoadModule(const char* name) {
    if (!name || strcasecmp(name, "d3d9.dll"))
        return nullptr;
    return reinterpret_cast<HD3DMODULE>(&s_d3dKitModule);
}

void* D3dGetProcAddress(HD3DMODULE module, const char* name) {
    if (module != reinterpret_cast<HD3DMODULE>(&s_d3dKitModule) || !name)
        return nullptr;
    if (strcmp(name, "Direct3DCreate9"))
        return nullptr;
    return reinterpret_cast<void*>(&Direct3DCreate9);
}

void D3dFreeModule(HD3DMODULE) {}
