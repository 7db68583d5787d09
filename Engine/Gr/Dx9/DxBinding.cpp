// The process-wide binding of the Direct3D 9 runtime and the vendor driver
// API beside it. A fault inside the runtime while loading is not contained
// here: it reaches the crash handler through its signal handler.

#include "Engine/Gr/Dx9/DxBinding.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxAdapter.h"

namespace {

class CDxBinding {
public:
    IDirect3D9* GetD3D() {
        if (!m_d3d)
            Load();
        return m_d3d;
    }

    bool AddRef() {
        bool loaded = GetD3D() != nullptr;
        ++m_refCount;
        return loaded;
    }

    void Release() {
        ASSERT(m_refCount);
        if (!m_refCount)
            return;
        if (!--m_refCount)
            Unload();
    }

    void Shutdown() {
        ASSERT(!m_refCount);
        Unload();
    }

    bool NvApiIsLoaded() const { return m_nvApi != nullptr; }
    void* NvApiProc(const char* name) const {
        return m_nvApi ? D3dGetProcAddress(m_nvApi, name) : nullptr;
    }

private:
    void Load() {
        if (!m_module)
            m_module = D3dLoadModule("d3d9.dll");
        if (!m_module)
            return;
        auto create = reinterpret_cast<FD3dCreate>(D3dGetProcAddress(m_module, "Direct3DCreate9"));
        m_d3d = create ? create(D3D_SDK_VERSION) : nullptr;
        if (!m_d3d)
            return;
        // The vendor driver API is optional: without it there is no stereo
        // and no driver memory figure.
        m_nvApi = D3dLoadModule("nvapi64.dll");
        DxEnumAdapters(m_d3d);
    }

    void Unload() {
        DxEnumFree();
        if (m_d3d) {
            m_d3d->Release();
            m_d3d = nullptr;
        }
        DxBindFreeModule(&m_module);
        DxBindFreeModule(&m_nvApi);
    }

    static void DxBindFreeModule(HD3DMODULE* module) {
        if (*module)
            D3dFreeModule(*module);
        *module = nullptr;
    }

    IDirect3D9* m_d3d = nullptr;
    HD3DMODULE m_module = nullptr;
    HD3DMODULE m_nvApi = nullptr;
    uint32_t m_refCount = 0;
};

CDxBinding s_dxBinding;

}  // namespace

IDirect3D9* DxBindGetD3D() {
    return s_dxBinding.GetD3D();
}

bool DxBindAddRef() {
    return s_dxBinding.AddRef();
}

void DxBindRelease() {
    s_dxBinding.Release();
}

bool DxBindNvApiIsLoaded() {
    return s_dxBinding.NvApiIsLoaded();
}

void* DxBindNvApiProc(const char* name) {
    return s_dxBinding.NvApiProc(name);
}

void DxBindShutdown() {
    s_dxBinding.Shutdown();
}
