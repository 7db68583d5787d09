#pragma once
// The GL backend's inner parts: surfaces, textures, buffers, declarations,
// shaders, queries and the device. Every object is used on the device's
// thread, with the device's context current.

#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9GlContext.h"
#include "Kits/D3d9/D3d9GlFormat.h"
#include "Kits/D3d9/D3d9Objects.h"

#include <cstdint>
#include <memory>
#include <vector>

class CD3d9GlDevice;

// Where a surface's pixels live on the GPU.
struct SD3d9GlImage {
    GLuint texture = 0;  // 0: in memory only, or a target that keeps nothing
    GLenum target = 0;   // GL_TEXTURE_2D, _CUBE_MAP or _3D
    GLint level = 0;
    GLint layer = 0;  // the cube face or the first slice
};

// A box of an image, in pixels.
struct SD3d9GlBox {
    uint32_t x, y, z;
    uint32_t width, height, depth;
};

// Moves a box of pixels between the GPU and memory laid out as the kit's
// format (rows packed, block rows for block formats).
void D3d9GlReadImage(const SD3d9GlApi& gl, const SD3d9GlImage& image, const SD3d9GlFormat& format,
                     const SD3d9GlBox& box, void* bytes, uint32_t size);
void D3d9GlWriteImage(const SD3d9GlApi& gl, const SD3d9GlImage& image,
                      const SD3d9GlFormat& format, const SD3d9GlBox& box, const void* bytes,
                      uint32_t size);
// Storage for a texture of the format: levels of width x height (x depth
// for volumes, 6 faces for cubes); 0 when GL refuses.
GLuint D3d9GlCreateStorage(const SD3d9GlApi& gl, GLenum target, const SD3d9GlFormat& format,
                           uint32_t width, uint32_t height, uint32_t depth, uint32_t levels);
// Levels of a full chain down to 1 x 1 (x 1).
uint32_t D3d9GlFullLevels(uint32_t width, uint32_t height, uint32_t depth);

// The bytes a lock of a GPU image works in, lent by the device for the
// lock's length and kept by it for the next lock; never cleared.
class CD3d9GlStaging {
public:
    uint8_t* Take(CD3d9GlDevice* device, uint32_t bytes);
    void Give(CD3d9GlDevice* device);
    uint8_t* Data() { return m_bytes.data(); }
    uint32_t Size() const { return m_size; }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_size = 0;
};

// A resource or other object of a device: holds a reference on the device
// (and, in the default pool, keeps Reset from succeeding) until it goes.
class CD3d9GlChild {
public:
    CD3d9GlChild(CD3d9GlDevice* device, bool defaultPool);
    ~CD3d9GlChild();
    CD3d9GlChild(const CD3d9GlChild&) = delete;
    CD3d9GlChild& operator=(const CD3d9GlChild&) = delete;

    bool InDefaultPool() const { return m_defaultPool; }

protected:
    // Unbinds the object from the device; called first by the destructors.
    void Unbind(const void* object);

    CD3d9GlDevice* m_device;

private:
    bool m_defaultPool;
};

// A surface: a level (or cube face) of a texture, counting with it; one of
// the device's own (back buffer, automatic depth-stencil), whose outside
// references each hold the device; or one of its own.
class CD3d9GlSurface final : public IDirect3DSurface9 {
public:
    enum ERole : uint32_t { ROLE_PART, ROLE_IMPLICIT, ROLE_OWN };

    // image.texture is owned (deleted with the surface) unless the role is
    // ROLE_PART. Surfaces in system memory or scratch keep their bytes here.
    CD3d9GlSurface(CD3d9GlDevice* device, ERole role, ID3dUnknown* owner,
                   const D3DSURFACE_DESC& desc, const SD3d9GlImage& image, bool lockable);
    ~CD3d9GlSurface();
    CD3d9GlSurface(const CD3d9GlSurface&) = delete;
    CD3d9GlSurface& operator=(const CD3d9GlSurface&) = delete;

    uint32_t AddRef() override;
    uint32_t Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const WinRect* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;
    // A rectangle marked changed during a lock: the unlock then writes back
    // only the marked rectangles of the locked box (null: all of it).
    // Outside a lock there is nothing to do (no copy is kept apart).
    void MarkDirty(const WinRect* rect);

    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    const SD3d9GlFormat& Format() const { return *m_format; }
    const SD3d9GlImage& Image() const { return m_image; }
    bool InMemory() const { return m_desc.Pool == D3DPOOL_SYSTEMMEM || m_desc.Pool == D3DPOOL_SCRATCH; }
    bool IsLocked() const { return m_locked; }
    uint32_t OutsideRefs() const { return m_outsideRefs; }
    uint8_t* Memory() { return m_memory.data(); }
    uint32_t Pitch() const;

private:
    CD3d9GlDevice* m_device;
    ERole m_role;
    ID3dUnknown* m_owner;
    D3DSURFACE_DESC m_desc;
    const SD3d9GlFormat* m_format;
    SD3d9GlImage m_image;
    bool m_lockable;
    uint32_t m_refs = 1;          // ROLE_OWN
    uint32_t m_outsideRefs = 0;   // ROLE_IMPLICIT
    std::vector<uint8_t> m_memory;
    // The lock in progress: a copy of the box for GPU surfaces.
    bool m_locked = false;
    uint32_t m_lockFlags = 0;
    SD3d9GlBox m_lockBox = {};
    CD3d9GlStaging m_staging;
    // Writes the lock's staging copy back: the marked boxes, or all of it.
    void WriteBack();

    std::vector<SD3d9GlBox> m_dirtyBoxes;  // of the lock in progress; empty: the whole box
    bool m_dirtyWhole = false;
};

// What every texture kind shares: the GL texture and the creation values.
class CD3d9GlTextureCore {
public:
    CD3d9GlTextureCore(CD3d9GlDevice* device, GLenum target, const SD3d9GlFormat& format,
                       uint32_t usage, D3DPOOL pool);
    ~CD3d9GlTextureCore();
    CD3d9GlTextureCore(const CD3d9GlTextureCore&) = delete;
    CD3d9GlTextureCore& operator=(const CD3d9GlTextureCore&) = delete;

    // Makes the storage and the swizzle; false when GL refuses.
    bool Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels);
    // The level surfaces of a 2D or cube texture (faces x levels, face-major).
    void MakeSurfaces(ID3dUnknown* owner, uint32_t faces);
    CD3d9GlSurface* Surface(uint32_t face, uint32_t level) const;
    D3DSURFACE_DESC LevelDesc(uint32_t level) const;
    // The interface calls of 2D and cube textures on one face.
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
    HRESULT GetSurface(uint32_t face, uint32_t level, IDirect3DSurface9** surface) const;
    HRESULT LockRect(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const WinRect* rect,
                     uint32_t flags) const;
    HRESULT UnlockRect(uint32_t face, uint32_t level) const;
    uint32_t Levels() const { return m_levels; }
    GLuint Texture() const { return m_texture; }

    CD3d9GlDevice* m_device;
    GLenum m_target;
    const SD3d9GlFormat* m_format;
    uint32_t m_usage;
    D3DPOOL m_pool;
    uint32_t m_width = 0, m_height = 0, m_depth = 0, m_levels = 0;
    GLuint m_texture = 0;
    std::vector<std::unique_ptr<CD3d9GlSurface>> m_surfaces;
};

class CD3d9GlTexture final : public TD3dRefCounted<IDirect3DTexture9>, public CD3d9GlChild {
public:
    CD3d9GlTexture(CD3d9GlDevice* device, const SD3d9GlFormat& format, uint32_t usage, D3DPOOL pool);
    ~CD3d9GlTexture() override;
    bool Create(uint32_t width, uint32_t height, uint32_t levels);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    uint32_t GetLevelCount() override { return m_core.Levels(); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const WinRect* rect,
                     uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;
    // Narrows the write-back of a lock of the top level in progress.
    HRESULT AddDirtyRect(const WinRect* rect) override;

    const CD3d9GlTextureCore& Core() const { return m_core; }

private:
    CD3d9GlTextureCore m_core;
};

class CD3d9GlCubeTexture final : public TD3dRefCounted<IDirect3DCubeTexture9>,
                                 public CD3d9GlChild {
public:
    CD3d9GlCubeTexture(CD3d9GlDevice* device, const SD3d9GlFormat& format, uint32_t usage,
                       D3DPOOL pool);
    ~CD3d9GlCubeTexture() override;
    bool Create(uint32_t edge, uint32_t levels);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    uint32_t GetLevelCount() override { return m_core.Levels(); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level,
                              IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked,
                     const WinRect* rect, uint32_t flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, uint32_t level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const WinRect*) override { return D3D_OK; }

    const CD3d9GlTextureCore& Core() const { return m_core; }

private:
    CD3d9GlTextureCore m_core;
};

class CD3d9GlVolumeTexture final : public TD3dRefCounted<IDirect3DVolumeTexture9>,
                                   public CD3d9GlChild {
public:
    CD3d9GlVolumeTexture(CD3d9GlDevice* device, const SD3d9GlFormat& format, uint32_t usage,
                         D3DPOOL pool);
    ~CD3d9GlVolumeTexture() override;
    bool Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    uint32_t GetLevelCount() override { return m_core.Levels(); }
    HRESULT GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                    uint32_t flags) override;
    HRESULT UnlockBox(uint32_t level) override;
    HRESULT AddDirtyBox(const D3DBOX*) override { return D3D_OK; }

    const CD3d9GlTextureCore& Core() const { return m_core; }

private:
    CD3d9GlTextureCore m_core;
    bool m_locked = false;
    uint32_t m_lockLevel = 0;
    uint32_t m_lockFlags = 0;
    SD3d9GlBox m_lockBox = {};
    CD3d9GlStaging m_staging;
};

// A GL buffer object with the kit's lock flags.
class CD3d9GlBufferCore {
public:
    CD3d9GlBufferCore(CD3d9GlDevice* device, uint32_t length, uint32_t usage);
    ~CD3d9GlBufferCore();
    CD3d9GlBufferCore(const CD3d9GlBufferCore&) = delete;
    CD3d9GlBufferCore& operator=(const CD3d9GlBufferCore&) = delete;

    bool Created() const { return m_buffer != 0; }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HRESULT Unlock();
    GLuint Buffer() const { return m_buffer; }

private:
    CD3d9GlDevice* m_device;
    uint32_t m_length;
    GLuint m_buffer = 0;
    bool m_locked = false;
};

// A vertex or index buffer: TDesc is its description.
template <class TInterface, class TDesc>
class TD3d9GlBuffer final : public TD3dRefCounted<TInterface>, public CD3d9GlChild {
public:
    TD3d9GlBuffer(CD3d9GlDevice* device, const TDesc& desc)
        : CD3d9GlChild(device, desc.Pool == D3DPOOL_DEFAULT),
          m_desc(desc),
          m_core(device, desc.Size, desc.Usage) {}
    ~TD3d9GlBuffer() override { Unbind(static_cast<TInterface*>(this)); }
    bool Created() const { return m_core.Created(); }

    D3DRESOURCETYPE GetType() override { return m_desc.Type; }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return m_core.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_core.Unlock(); }
    const TDesc& Desc() const { return m_desc; }
    GLuint Name() const { return m_core.Buffer(); }
    HRESULT GetDesc(TDesc* desc) override {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = m_desc;
        return D3D_OK;
    }

private:
    TDesc m_desc;
    CD3d9GlBufferCore m_core;
};
using CD3d9GlVertexBuffer = TD3d9GlBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using CD3d9GlIndexBuffer = TD3d9GlBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

// GL's reading of one vertex element type: components, component type and
// whether integers read as 0..1 (or -1..1).
struct SD3d9GlVertexType {
    GLint components;
    GLenum type;
    GLboolean normalized;
    uint32_t bytes;
};
// Null for types GL cannot read.
const SD3d9GlVertexType* D3d9GlVertexType(uint32_t declType);
// The elements (terminator included) of a fixed-function vertex format;
// empty when the format has no position.
std::vector<D3DVERTEXELEMENT9> D3d9GlElementsFromFvf(uint32_t fvf);

class CD3d9GlVertexDeclaration final : public CD3dVertexDeclaration, public CD3d9GlChild {
public:
    CD3d9GlVertexDeclaration(CD3d9GlDevice* device, std::vector<D3DVERTEXELEMENT9> elements);
    ~CD3d9GlVertexDeclaration() override;
};
// The elements up to and with the terminator; empty when they are invalid
// (a type GL cannot read, a stream beyond 15, no terminator in time).
std::vector<D3DVERTEXELEMENT9> D3d9GlCheckElements(const D3DVERTEXELEMENT9* elements);

// Shaders keep their tokens and the program read from them for the
// translator.
template <class TInterface>
class TD3d9GlShader final : public TD3dShader<TInterface>, public CD3d9GlChild {
public:
    TD3d9GlShader(CD3d9GlDevice* device, std::vector<uint32_t> tokens, SD3dShaderProgram program)
        : TD3dShader<TInterface>(std::move(tokens)), CD3d9GlChild(device, false),
          m_program(std::move(program)) {}
    ~TD3d9GlShader() override { Unbind(this); }

    const SD3dShaderProgram& Program() const { return m_program; }

private:
    SD3dShaderProgram m_program;
};
using CD3d9GlVertexShader = TD3d9GlShader<IDirect3DVertexShader9>;
using CD3d9GlPixelShader = TD3d9GlShader<IDirect3DPixelShader9>;

// Event queries are fences; occlusion queries count samples.
class CD3d9GlQuery final : public CD3dQuery, public CD3d9GlChild {
public:
    CD3d9GlQuery(CD3d9GlDevice* device, D3DQUERYTYPE type);
    ~CD3d9GlQuery() override;

    HRESULT Issue(uint32_t flags) override;
    HRESULT GetData(void* data, uint32_t bytes, uint32_t flags) override;

private:
    GLsync m_fence = nullptr;
    GLuint m_query = 0;
    bool m_begun = false;
    bool m_issued = false;
};

// The dedicated video memory in bytes as GL_NVX_gpu_memory_info reports it,
// else the free texture memory of GL_ATI_meminfo; 0 with neither.
uint64_t D3d9GlVideoMemory(const SD3d9GlApi& gl);
// The same, asked once per process of a surfaceless context.
uint64_t D3d9GlProbeVideoMemory();

// The desktop mode the adapter reports.
void D3d9GlDesktopMode(bool window, D3DDISPLAYMODE* mode);
// Whether a multisample type and quality are served: none only, as the kit
// reports.
inline bool D3d9GlSingleSample(D3DMULTISAMPLE_TYPE type, uint32_t quality) {
    return type == D3DMULTISAMPLE_NONE && !quality;
}
