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
// Constant-initialised to null, so a backend may register from a static initialiser in another
// source file whatever the order.
SD3dBackend s_d3dBackends[D3D_BACKENDS];
ED3dBackend s_d3dSelected = D3D_BACKEND_GL_WINDOW;

// The one library that exists; its handle only needs to be distinct.
struct CD3dModuleTag {
} s_d3dKitModule;

// The library a test registered.
struct SD3dTestModule {
    const char* name = nullptr;
    const SD3dModuleEntry* entries = nullptr;
    uint32_t count = 0;
} s_d3dTestModule;

// The handle is the slot's address, so it stays the same when another library is registered and
// then looks up the new table.
HD3DMODULE D3dTestModuleHandle() {
    return reinterpret_cast<HD3DMODULE>(&s_d3dTestModule);
}

// Names match by exact case and the first duplicate wins; an emptied slot has count 0 and gives
// null.
void* D3dTestModuleProc(const char* name) {
    for (uint32_t i = 0; i < s_d3dTestModule.count; ++i) {
        if (!strcmp(s_d3dTestModule.entries[i].name, name))
            return s_d3dTestModule.entries[i].proc;
    }
    return nullptr;
}

}  // namespace

struct CD3dModule {};

void D3dRegisterBackend(ED3dBackend backend, FD3dCreate create, FD3dVideoMemory videoMemory) {
    if (backend < D3D_BACKENDS)
        s_d3dBackends[backend] = {create, videoMemory};
}

// A backend with no registration can be selected; Direct3DCreate9 then answers null and
// D3dKitVideoMemory 0.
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

// Keeps both pointers without copying, so the name must live as long as the table.
void D3dRegisterModule(const char* name, const SD3dModuleEntry* entries, uint32_t count) {
    if (!name || !entries)
        s_d3dTestModule = {};
    else
        s_d3dTestModule = {name, entries, count};
}

// Ignores case, so "D3D9.DLL" works too. The test library is tried first and can thus stand in for
// "d3d9.dll" itself.
HD3DMODULE D3dLoadModule(const char* name) {
    if (name && s_d3dTestModule.name && !strcasecmp(name, s_d3dTestModule.name))
        return D3dTestModuleHandle();
    if (!name || strcasecmp(name, "d3d9.dll"))
        return nullptr;
    return reinterpret_cast<HD3DMODULE>(&s_d3dKitModule);
}

void* D3dGetProcAddress(HD3DMODULE module, const char* name) {
    if (module && module == D3dTestModuleHandle())
        return name ? D3dTestModuleProc(name) : nullptr;
    if (module != reinterpret_cast<HD3DMODULE>(&s_d3dKitModule) || !name)
        return nullptr;
    if (strcmp(name, "Direct3DCreate9"))
        return nullptr;
    return reinterpret_cast<void*>(&Direct3DCreate9);
}

// Handles are addresses of static objects and loads are not counted, so there is nothing to
// release.
void D3dFreeModule(HD3DMODULE) {}
