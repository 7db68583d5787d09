#pragma once
// The recording backend's inner parts: the journal (log, faults, adapter),
// the log line of one call, and the objects.

#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9Names.h"
#include "Kits/D3d9/D3d9Objects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a call is, for the faults that apply to it.
enum ED3dRecordOccasion : uint32_t {
    REC_CALL_PLAIN,          // calls of resources and of the Direct3D object
    REC_CALL_DEVICE,         // other device calls
    REC_CALL_CREATE,         // resource creation on the device
    REC_CALL_PRESENT,
    REC_CALL_RESET,
    REC_CALL_CREATE_DEVICE,
};

enum ED3dRecordDeviceState : uint32_t {
    REC_DEVICE_OK,
    REC_DEVICE_LOST,       // cannot be reset yet
    REC_DEVICE_NOT_RESET,  // waits for Reset
};

enum : uint32_t { REC_FAULTS = D3D_FAULT_RESET + 1 };

struct SD3dRecordFailCall {
    std::string method;
    HRESULT result;
    uint32_t count;
};

struct SD3dRecordJournal {
    std::string log;
    std::string logView;  // what D3dRecordLog handed out last
    uint32_t faults[REC_FAULTS] = {};
    std::vector<SD3dRecordFailCall> failCalls;
    ED3dRecordDeviceState deviceState = REC_DEVICE_OK;
    uint32_t serial = 0;
    uint32_t live = 0;
    // The adapter.
    uint32_t adapterCount = 1;
    bool capsSet = false;
    D3DCAPS9 caps = {};
    bool identifierSet = false;
    D3DADAPTER_IDENTIFIER9 identifier = {};
    D3DDISPLAYMODE desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> modes;
    std::vector<std::pair<D3DFORMAT, uint32_t>> formatUsages;
    uint32_t multiSampleMask = 1u << D3DMULTISAMPLE_NONE;
    uint32_t qualityLevels = 1;
    uint32_t occlusionSamples = 0;
    uint32_t occlusionDelay = 0;  // polls an ended query answers S_FALSE
    uint64_t videoMemory = 0;
};

SD3dRecordJournal& D3dRecordJournal();
// The format answer of the adapter: an override, else the kit's.
bool D3dRecordFormatServes(D3DRESOURCETYPE resourceType, uint32_t usage, D3DFORMAT format);
void D3dRecordAdapterCaps(uint32_t adapter, D3DCAPS9* caps);

// A named object; top-level objects count among the live ones.
class CD3dRecordObject {
public:
    explicit CD3dRecordObject(const char* kind);
    // A part of another object, named by it; not counted.
    explicit CD3dRecordObject(std::string name);
    ~CD3dRecordObject();
    CD3dRecordObject(const CD3dRecordObject&) = delete;
    CD3dRecordObject& operator=(const CD3dRecordObject&) = delete;

    const char* Name() const { return m_name.c_str(); }

private:
    std::string m_name;
    bool m_counted;
};

// The log line of one call, built while the call runs.
class CD3dRecordCall {
public:
    CD3dRecordCall(const CD3dRecordObject& object, const char* method,
                   ED3dRecordOccasion occasion = REC_CALL_PLAIN);
    CD3dRecordCall(const char* method);  // a free function

    CD3dRecordCall& Arg(uint32_t value);
    CD3dRecordCall& Int(int32_t value);
    CD3dRecordCall& Hex(uint32_t value);
    CD3dRecordCall& Float(float value);
    // Decimal below 0x10000, else hexadecimal (colours, masks, float bits).
    CD3dRecordCall& Value(uint32_t value);
    CD3dRecordCall& Floats(const float* values, uint32_t count);
    CD3dRecordCall& Ints(const int32_t* values, uint32_t count);
    // The name, or the number when there is none.
    CD3dRecordCall& Named(const char* name, uint32_t value);
    CD3dRecordCall& Object(const CD3dRecordObject* object);  // its name or "null"
    CD3dRecordCall& Text(const std::string& text);
    CD3dRecordCall& Rect(const WinRect* rect);

    // The failure injected into this call, D3D_OK when none.
    HRESULT Injected();
    // Ends the line with the result and the object the call made.
    HRESULT Done(HRESULT result, const CD3dRecordObject* made = nullptr);
    void Done();
    // Ends the line of a call that answers a number.
    uint32_t Answer(uint32_t value);

private:
    void Separate();

    std::string m_line;
    std::string m_method;
    ED3dRecordOccasion m_occasion;
    bool m_first = true;
};

std::string D3dRecordFormatText(D3DFORMAT format);

class CRecDevice;

// A resource or other object of a device: holds a reference on the device,
// which knows it until it goes.
class CRecChild {
public:
    CRecChild(CRecDevice* device, bool defaultPool);
    ~CRecChild();
    CRecChild(const CRecChild&) = delete;
    CRecChild& operator=(const CRecChild&) = delete;

    bool InDefaultPool() const { return m_defaultPool; }

protected:
    CRecDevice* m_device;

private:
    bool m_defaultPool;
};

// A surface: of its own, a level of a texture (sharing the texture's count)
// or the device's back buffer or automatic depth-stencil surface (counting
// outside references, each of which holds the device).
class CRecSurface final : public IDirect3DSurface9, public CD3dRecordObject {
public:
    enum ERole : uint32_t {
        ROLE_PART,      // counts with its owner
        ROLE_IMPLICIT,  // the owner is the device
    };
    CRecSurface(std::string name, ID3dUnknown* owner, ERole role, const D3DSURFACE_DESC& desc,
                bool lockable);
    ~CRecSurface();

    uint32_t AddRef() override;
    uint32_t Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const WinRect* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    uint32_t OutsideRefs() const { return m_outsideRefs; }
    uint32_t Pitch() const;
    uint8_t* Bits();
    // Fills a rectangle (null: all) of a 32-bit surface; other formats keep their bits.
    void Fill(const WinRect* rect, D3DCOLOR color);
    // Copies the bits of a surface of the same size and format.
    void CopyFrom(CRecSurface& source);

private:
    ID3dUnknown* m_owner;
    ERole m_role;
    D3DSURFACE_DESC m_desc;
    bool m_lockable;
    bool m_locked = false;
    uint32_t m_outsideRefs = 0;
    std::vector<uint8_t> m_bits;
};

// A surface made by CreateRenderTarget, CreateDepthStencilSurface or
// CreateOffscreenPlainSurface: counts its own references.
class CRecOwnSurface final : public TD3dRefCounted<IDirect3DSurface9>,
                             public CD3dRecordObject,
                             public CRecChild {
public:
    CRecOwnSurface(CRecDevice* device, const char* kind, const D3DSURFACE_DESC& desc,
                   bool lockable);
    ~CRecOwnSurface() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override { return m_surface.GetDesc(desc); }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const WinRect* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;

    CRecSurface& Surface() { return m_surface; }

private:
    CRecSurface m_surface;  // its bits and locks; logs under this object's name
};

// The backend's surface behind an interface pointer of the backend.
CRecSurface* D3dRecordSurface(IDirect3DSurface9* surface);
// The name-bearing object behind an interface pointer of the backend.
template <class TInterface>
const CD3dRecordObject* D3dRecordObjectOf(TInterface* object) {
    return dynamic_cast<const CD3dRecordObject*>(object);
}

// Textures: 2D, cube (six faces of levels) and volume.
class CRecTexture final : public TD3dRefCounted<IDirect3DTexture9>,
                          public CD3dRecordObject,
                          public CRecChild {
public:
    CRecTexture(CRecDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                uint32_t usage, D3DFORMAT format, D3DPOOL pool);
    ~CRecTexture() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    uint32_t GetLevelCount() override { return uint32_t(m_levels.size()); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const WinRect* rect,
                     uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;
    HRESULT AddDirtyRect(const WinRect* rect) override;

private:
    std::vector<std::unique_ptr<CRecSurface>> m_levels;
};

class CRecCubeTexture final : public TD3dRefCounted<IDirect3DCubeTexture9>,
                              public CD3dRecordObject,
                              public CRecChild {
public:
    CRecCubeTexture(CRecDevice* device, uint32_t edge, uint32_t levels, uint32_t usage,
                    D3DFORMAT format, D3DPOOL pool);
    ~CRecCubeTexture() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    uint32_t GetLevelCount() override { return m_levelCount; }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level,
                              IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked,
                     const WinRect* rect, uint32_t flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, uint32_t level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const WinRect* rect) override;

private:
    CRecSurface* Face(D3DCUBEMAP_FACES face, uint32_t level);

    uint32_t m_levelCount;
    std::vector<std::unique_ptr<CRecSurface>> m_surfaces;  // face-major
};

class CRecVolumeTexture final : public TD3dRefCounted<IDirect3DVolumeTexture9>,
                                public CD3dRecordObject,
                                public CRecChild {
public:
    CRecVolumeTexture(CRecDevice* device, uint32_t width, uint32_t height, uint32_t depth,
                      uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool);
    ~CRecVolumeTexture() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    uint32_t GetLevelCount() override { return uint32_t(m_levels.size()); }
    HRESULT GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                    uint32_t flags) override;
    HRESULT UnlockBox(uint32_t level) override;
    HRESULT AddDirtyBox(const D3DBOX* box) override;

private:
    struct SLevel {
        D3DVOLUME_DESC desc;
        std::vector<uint8_t> bits;
        bool locked;
    };
    bool m_lockable;
    std::vector<SLevel> m_levels;
};

// Vertex and index buffers: their bytes and locks.
template <class TInterface, class TDesc>
class TRecBuffer final : public TD3dRefCounted<TInterface>,
                         public CD3dRecordObject,
                         public CRecChild {
public:
    TRecBuffer(CRecDevice* device, const char* kind, const TDesc& desc);
    ~TRecBuffer() override;

    D3DRESOURCETYPE GetType() override { return m_desc.Type; }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(TDesc* desc) override;

private:
    TDesc m_desc;
    std::vector<uint8_t> m_bytes;
    uint32_t m_locks = 0;
};
using CRecVertexBuffer = TRecBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using CRecIndexBuffer = TRecBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

class CRecVertexDeclaration final : public CD3dVertexDeclaration,
                                    public CD3dRecordObject,
                                    public CRecChild {
public:
    CRecVertexDeclaration(CRecDevice* device, std::vector<D3DVERTEXELEMENT9> elements);
    ~CRecVertexDeclaration() override;
};

template <class TInterface>
class TRecShader final : public TD3dShader<TInterface>,
                         public CD3dRecordObject,
                         public CRecChild {
public:
    TRecShader(CRecDevice* device, const char* kind, std::vector<uint32_t> tokens);
    ~TRecShader() override;
};
using CRecVertexShader = TRecShader<IDirect3DVertexShader9>;
using CRecPixelShader = TRecShader<IDirect3DPixelShader9>;

class CRecQuery final : public CD3dQuery, public CD3dRecordObject, public CRecChild {
public:
    CRecQuery(CRecDevice* device, D3DQUERYTYPE type);
    ~CRecQuery() override;

    HRESULT Issue(uint32_t flags) override;
    HRESULT GetData(void* data, uint32_t bytes, uint32_t flags) override;

private:
    bool m_begun = false;
    bool m_ended = false;
    uint32_t m_delay = 0;  // polls left before the answer
};

// The device's view of its children: adopting one takes a reference on the
// device, forgetting it gives it back. An object that goes is unbound first.
void D3dRecordDeviceAdopt(CRecDevice* device, CRecChild* child);
void D3dRecordDeviceForget(CRecDevice* device, CRecChild* child);
void D3dRecordDeviceUnbind(CRecDevice* device, const void* object);

IDirect3DDevice9* D3dRecordCreateDevice(IDirect3D9* d3d, const D3DPRESENT_PARAMETERS& parameters);
// Whether presentation parameters can make a device; writes the log text.
HRESULT D3dRecordCheckParameters(D3DPRESENT_PARAMETERS* parameters);
std::string D3dRecordParametersText(const D3DPRESENT_PARAMETERS& parameters);
