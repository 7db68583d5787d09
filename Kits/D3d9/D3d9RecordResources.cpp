// The recording backend's resources: surfaces, textures, buffers, vertex
// declarations, shaders and queries.

#include "Kits/D3d9/D3d9RecordInt.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t RecLevelCount(uint32_t levels, uint32_t usage, uint32_t largest) {
    // An automatic mip chain reports a single level, however many were asked for.
    if (usage & D3DUSAGE_AUTOGENMIPMAP)
        return 1;
    // Counts the halvings until the largest side reaches zero. A side of 16 gives 16, 8, 4, 2, 1,
    // so full ends at 5; a side of 1 leaves it at 1.
    uint32_t full = 1;
    while (largest >> full)
        ++full;
    // Zero asks for the whole chain, and a count past its end is cut to it: for a side of 16, 0
    // and 9 both give 5, while 3 stays 3.
    return levels && levels < full ? levels : full;
}

// Default-pool textures lock only when dynamic; targets never.
bool RecTextureLockable(uint32_t usage, D3DPOOL pool) {
    // Tested before the pool, so a target is refused even when it is also dynamic or lives outside
    // the default pool.
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
        return false;
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
}

D3DSURFACE_DESC RecLevelDesc(D3DFORMAT format, uint32_t usage, D3DPOOL pool, uint32_t width,
                             uint32_t height) {
    return {format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, width, height};
}

// Builds names such as "tex3.L0", which tie a part's log lines to its owner. The owner's own name
// must exist by then, so the record base has to be constructed before any part.
std::string RecPartName(const CD3dRecordObject& owner, const char* part, uint32_t number) {
    return std::string(owner.Name()) + "." + part + std::to_string(number);
}

bool RecRectInside(const WinRect* rect, uint32_t width, uint32_t height) {
    // A null rectangle means the whole surface. The signs are checked first because the casts to
    // unsigned would turn a negative edge into a huge one; empty and inverted rectangles fail as
    // well.
    return !rect || (rect->left >= 0 && rect->top >= 0 && rect->left < rect->right &&
                     rect->top < rect->bottom && uint32_t(rect->right) <= width &&
                     uint32_t(rect->bottom) <= height);
}

// Byte offset of pixel (x, y) in rows of pitch bytes; block formats address
// their 4 x 4 blocks.
uint32_t RecPixelOffset(D3DFORMAT format, uint32_t pitch, uint32_t x, uint32_t y) {
    uint32_t bits = D3dKitFormatBits(format);
    // A block holds 16 pixels, so it takes bits * 16 / 8, or bits * 2, bytes. In DXT1 at 4 bits
    // per pixel with a pitch of 32, pixel (4, 4) is in block (1, 1), at 32 + 8 = 40.
    if (D3dKitIsBlockFormat(format))
        return y / 4 * pitch + x / 4 * bits * 2;
    return y * pitch + x * bits / 8;
}

}  // namespace

// Children of a device.

CRecChild::CRecChild(CRecDevice* device, bool defaultPool)
    : m_device(device), m_defaultPool(defaultPool) {
    // Runs while the derived object is still unbuilt, so the device gets a pointer whose derived
    // part cannot be used yet. The destructor's forget call is its counterpart.
    D3dRecordDeviceAdopt(device, this);
}

CRecChild::~CRecChild() {
    // Base destructors run after the derived body, so the unbinding done there happens while the
    // device still lists this child.
    D3dRecordDeviceForget(m_device, this);
}

// Surfaces.

CRecSurface::CRecSurface(std::string name, ID3dUnknown* owner, ERole role,
                         const D3DSURFACE_DESC& desc, bool lockable)
    : CD3dRecordObject(std::move(name)), m_owner(owner), m_role(role), m_desc(desc),
      m_lockable(lockable) {}

CRecSurface::~CRecSurface() = default;

uint32_t CRecSurface::AddRef() {
    // A part has no count of its own. A reference to a texture level is a reference to the
    // texture, which keeps every level alive.
    if (m_role == ROLE_PART)
        return m_owner->AddRef();
    // Other roles count twice: the owner is held so that it outlives the reference, and the
    // surface keeps its own number to return.
    m_owner->AddRef();
    return ++m_outsideRefs;
}

uint32_t CRecSurface::Release() {
    if (m_role == ROLE_PART)
        return m_owner->Release();
    // The result is taken before the owner is released, because that release may destroy the owner
    // and this surface with it. No member may be read after it.
    uint32_t left = --m_outsideRefs;
    m_owner->Release();
    return left;
}

HRESULT CRecSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

HRESULT CRecSurface::LockRect(D3DLOCKED_RECT* locked, const WinRect* rect, uint32_t flags) {
    CD3dRecordCall call(*this, "LockRect");
    call.Rect(rect).Hex(flags);
    // An injected failure leaves before the checks and changes no state, so the surface is neither
    // locked nor unlocked by it. The other logged methods here follow the same order: record
    // arguments, ask for a fault, then validate.
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    // One lock at a time: a second one fails until UnlockRect, even for a different rectangle.
    if (!locked || !m_lockable || m_locked || !RecRectInside(rect, m_desc.Width, m_desc.Height))
        return call.Done(D3DERR_INVALIDCALL);
    uint32_t x = rect ? uint32_t(rect->left) : 0;
    uint32_t y = rect ? uint32_t(rect->top) : 0;
    locked->Pitch = int32_t(Pitch());
    // The pointer starts at the rectangle's top left pixel, while the pitch remains that of the
    // full row, so callers step down rows with the same pitch for a partial lock.
    locked->pBits = Bits() + RecPixelOffset(m_desc.Format, Pitch(), x, y);
    m_locked = true;
    return call.Done(D3D_OK);
}

HRESULT CRecSurface::UnlockRect() {
    CD3dRecordCall call(*this, "UnlockRect");
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    if (!m_locked)
        return call.Done(D3DERR_INVALIDCALL);
    m_locked = false;
    return call.Done(D3D_OK);
}

uint32_t CRecSurface::Pitch() const {
    return D3dKitRowPitch(m_desc.Format, m_desc.Width);
}

uint8_t* CRecSurface::Bits() {
    // Memory is allocated on first use, zero filled, and keeps its contents between locks. The
    // extra byte keeps the vector from staying empty when a format yields zero bytes, so the
    // pointer is not null.
    if (m_bits.empty())
        m_bits.resize(D3dKitLevelBytes(m_desc.Format, m_desc.Width, m_desc.Height) + 1);
    return m_bits.data();
}

void CRecSurface::Fill(const WinRect* rect, D3DCOLOR color) {
    // Colours are written as whole 32-bit values, so other pixel sizes, block formats and
    // rectangles that leave the surface are silently ignored.
    if (D3dKitIsBlockFormat(m_desc.Format) || D3dKitFormatBits(m_desc.Format) != 32 ||
        !RecRectInside(rect, m_desc.Width, m_desc.Height))
        return;
    WinRect all = {0, 0, int32_t(m_desc.Width), int32_t(m_desc.Height)};
    const WinRect& area = rect ? *rect : all;
    uint8_t* bits = Bits();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // The right and bottom edges are exclusive: {60, 30, 64, 32} fills 4 x 2 pixels.
        for (int32_t x = area.left; x < area.right; ++x)
            memcpy(bits + RecPixelOffset(m_desc.Format, Pitch(), x, y), &color, sizeof(color));
    }
}

void CRecSurface::CopyFrom(CRecSurface& source) {
    // The size comes from this surface alone, so the caller must pass a source with at least as
    // many bytes and the same layout. Nothing is checked or converted here.
    uint32_t bytes = D3dKitLevelBytes(m_desc.Format, m_desc.Width, m_desc.Height);
    memcpy(Bits(), source.Bits(), bytes);
}

// The inner surface is a part of this object, so its references come back here. It takes this
// object's name, and its lock calls are logged under that name.
CRecOwnSurface::CRecOwnSurface(CRecDevice* device, const char* kind, const D3DSURFACE_DESC& desc,
                               bool lockable)
    : CD3dRecordObject(kind), CRecChild(device, desc.Pool == D3DPOOL_DEFAULT),
      m_surface(Name(), this, CRecSurface::ROLE_PART, desc, lockable) {}

CRecOwnSurface::~CRecOwnSurface() {
    // Clears device bindings that still point here. Binding takes no reference, so a bound surface
    // can reach this point.
    D3dRecordDeviceUnbind(m_device, static_cast<IDirect3DSurface9*>(this));
}

HRESULT CRecOwnSurface::LockRect(D3DLOCKED_RECT* locked, const WinRect* rect, uint32_t flags) {
    return m_surface.LockRect(locked, rect, flags);
}

HRESULT CRecOwnSurface::UnlockRect() {
    return m_surface.UnlockRect();
}

// A standalone surface is a wrapper, so its inner surface is returned; texture levels and back
// buffers are the inner kind themselves. Null, or a surface of neither kind, gives null.
CRecSurface* D3dRecordSurface(IDirect3DSurface9* surface) {
    if (auto* own = dynamic_cast<CRecOwnSurface*>(surface))
        return &own->Surface();
    return dynamic_cast<CRecSurface*>(surface);
}

// 2D textures.

CRecTexture::CRecTexture(CRecDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                         uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : CD3dRecordObject("tex"), CRecChild(device, pool == D3DPOOL_DEFAULT) {
    uint32_t count = RecLevelCount(levels, usage, std::max(width, height));
    for (uint32_t level = 0; level < count; ++level) {
        // Each side halves on its own and stops at 1. A 16 x 8 texture has levels 16 x 8, 8 x 4, 4
        // x 2, 2 x 1 and 1 x 1.
        D3DSURFACE_DESC desc = RecLevelDesc(format, usage, pool, std::max(1u, width >> level),
                                            std::max(1u, height >> level));
        m_levels.push_back(std::make_unique<CRecSurface>(RecPartName(*this, "L", level), this,
                                                         CRecSurface::ROLE_PART, desc,
                                                         RecTextureLockable(usage, pool)));
    }
}

CRecTexture::~CRecTexture() {
    // The object has several bases, so the cast selects the interface under which SetTexture
    // receives it.
    D3dRecordDeviceUnbind(m_device, static_cast<IDirect3DBaseTexture9*>(this));
    // A level can be bound by itself as a render target, so every level is unbound too, before the
    // vector frees it.
    for (const std::unique_ptr<CRecSurface>& level : m_levels)
        D3dRecordDeviceUnbind(m_device, static_cast<IDirect3DSurface9*>(level.get()));
}

HRESULT CRecTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->GetDesc(desc);
}

HRESULT CRecTexture::GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) {
    CD3dRecordCall call(*this, "GetSurfaceLevel");
    call.Arg(level);
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    if (!surface || level >= m_levels.size())
        return call.Done(D3DERR_INVALIDCALL);
    // The reference is taken on the texture because levels are parts: the caller's Release on the
    // level comes back to this same count.
    AddRef();
    *surface = m_levels[level].get();
    return call.Done(D3D_OK, m_levels[level].get());
}

HRESULT CRecTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const WinRect* rect,
                              uint32_t flags) {
    // A bad level has no surface to do the logging, so the call is logged under the texture's name
    // with the level number. A good level logs it under its own name, such as "tex3.L0".
    if (level >= m_levels.size()) {
        CD3dRecordCall call(*this, "LockRect");
        call.Arg(level).Rect(rect).Hex(flags);
        return call.Done(D3DERR_INVALIDCALL);
    }
    return m_levels[level]->LockRect(locked, rect, flags);
}

HRESULT CRecTexture::UnlockRect(uint32_t level) {
    if (level >= m_levels.size()) {
        CD3dRecordCall call(*this, "UnlockRect");
        call.Arg(level);
        return call.Done(D3DERR_INVALIDCALL);
    }
    return m_levels[level]->UnlockRect();
}

// Dirty regions are logged but not kept, and the rectangle is not checked against the texture.
HRESULT CRecTexture::AddDirtyRect(const WinRect* rect) {
    CD3dRecordCall call(*this, "AddDirtyRect");
    call.Rect(rect);
    HRESULT injected = call.Injected();
    return call.Done(FAILED(injected) ? injected : D3D_OK);
}

// Cube textures.

CRecCubeTexture::CRecCubeTexture(CRecDevice* device, uint32_t edge, uint32_t levels,
                                 uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : CD3dRecordObject("cube"), CRecChild(device, pool == D3DPOOL_DEFAULT),
      m_levelCount(RecLevelCount(levels, usage, edge)) {
    // Surfaces are stored face by face, all levels of one face together. Face relies on this
    // order.
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t level = 0; level < m_levelCount; ++level) {
            uint32_t size = std::max(1u, edge >> level);
            std::string name = RecPartName(*this, "F", face) + "L" + std::to_string(level);
            m_surfaces.push_back(std::make_unique<CRecSurface>(
                std::move(name), this, CRecSurface::ROLE_PART,
                RecLevelDesc(format, usage, pool, size, size), RecTextureLockable(usage, pool)));
        }
    }
}

CRecCubeTexture::~CRecCubeTexture() {
    D3dRecordDeviceUnbind(m_device, static_cast<IDirect3DBaseTexture9*>(this));
    for (const std::unique_ptr<CRecSurface>& surface : m_surfaces)
        D3dRecordDeviceUnbind(m_device, static_cast<IDirect3DSurface9*>(surface.get()));
}

CRecSurface* CRecCubeTexture::Face(D3DCUBEMAP_FACES face, uint32_t level) {
    if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= m_levelCount)
        return nullptr;
    // With three levels per face, face 2 at level 1 is index 2 * 3 + 1 = 7.
    return m_surfaces[face * m_levelCount + level].get();
}

HRESULT CRecCubeTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
    // All six faces share their sizes, format and pool, so the first face can answer for any of
    // them.
    CRecSurface* surface = Face(D3DCUBEMAP_FACE_POSITIVE_X, level);
    return surface ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT CRecCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level,
                                           IDirect3DSurface9** surface) {
    CD3dRecordCall call(*this, "GetCubeMapSurface");
    call.Arg(face).Arg(level);
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    CRecSurface* found = Face(face, level);
    if (!surface || !found)
        return call.Done(D3DERR_INVALIDCALL);
    AddRef();
    *surface = found;
    return call.Done(D3D_OK, found);
}

HRESULT CRecCubeTexture::LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked,
                                  const WinRect* rect, uint32_t flags) {
    if (CRecSurface* surface = Face(face, level))
        return surface->LockRect(locked, rect, flags);
    CD3dRecordCall call(*this, "LockRect");
    call.Arg(face).Arg(level).Rect(rect).Hex(flags);
    return call.Done(D3DERR_INVALIDCALL);
}

HRESULT CRecCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, uint32_t level) {
    if (CRecSurface* surface = Face(face, level))
        return surface->UnlockRect();
    CD3dRecordCall call(*this, "UnlockRect");
    call.Arg(face).Arg(level);
    return call.Done(D3DERR_INVALIDCALL);
}

HRESULT CRecCubeTexture::AddDirtyRect(D3DCUBEMAP_FACES face, const WinRect* rect) {
    CD3dRecordCall call(*this, "AddDirtyRect");
    call.Arg(face).Rect(rect);
    HRESULT injected = call.Injected();
    return call.Done(FAILED(injected) ? injected : D3D_OK);
}

// Volume textures.

CRecVolumeTexture::CRecVolumeTexture(CRecDevice* device, uint32_t width, uint32_t height,
                                     uint32_t depth, uint32_t levels, uint32_t usage,
                                     D3DFORMAT format, D3DPOOL pool)
    : CD3dRecordObject("vol"), CRecChild(device, pool == D3DPOOL_DEFAULT),
      m_lockable(RecTextureLockable(usage, pool)) {
    // Depth counts towards the chain too: 4 x 4 x 16 has five levels, and the short sides stay at
    // 1 while depth goes on halving.
    uint32_t count = RecLevelCount(levels, usage, std::max({width, height, depth}));
    for (uint32_t level = 0; level < count; ++level) {
        D3DVOLUME_DESC desc = {format, D3DRTYPE_VOLUME, usage, pool,
                               std::max(1u, width >> level), std::max(1u, height >> level),
                               std::max(1u, depth >> level)};
        m_levels.push_back({desc, {}, false});
    }
}

CRecVolumeTexture::~CRecVolumeTexture() {
    D3dRecordDeviceUnbind(m_device, static_cast<IDirect3DBaseTexture9*>(this));
}

HRESULT CRecVolumeTexture::GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) {
    if (!desc || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    *desc = m_levels[level].desc;
    return D3D_OK;
}

HRESULT CRecVolumeTexture::LockBox(uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                                   uint32_t flags) {
    CD3dRecordCall call(*this, "LockBox");
    call.Arg(level);
    if (box)
        call.Text("{" + std::to_string(box->Left) + ", " + std::to_string(box->Top) + ", " +
                  std::to_string(box->Right) + ", " + std::to_string(box->Bottom) + ", " +
                  std::to_string(box->Front) + ", " + std::to_string(box->Back) + "}");
    else
        call.Text("null");
    call.Hex(flags);
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    // The level is checked before its entry is read, so the order of these tests matters.
    if (!locked || level >= m_levels.size() || !m_lockable || m_levels[level].locked)
        return call.Done(D3DERR_INVALIDCALL);
    SLevel& entry = m_levels[level];
    const D3DVOLUME_DESC& desc = entry.desc;
    // Box edges are unsigned, so only emptiness and the far edges need checking. Right, Bottom and
    // Back are exclusive and may equal the level's size.
    if (box && (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back ||
                box->Right > desc.Width || box->Bottom > desc.Height || box->Back > desc.Depth))
        return call.Done(D3DERR_INVALIDCALL);
    uint32_t rowPitch = D3dKitRowPitch(desc.Format, desc.Width);
    uint32_t slicePitch = D3dKitLevelBytes(desc.Format, desc.Width, desc.Height);
    // Like the surfaces, a level gets its memory at the first lock. Slices lie one after another,
    // and the spare byte keeps a level of zero bytes from staying empty.
    if (entry.bits.empty())
        entry.bits.resize(size_t(slicePitch) * desc.Depth + 1);
    // Skips whole slices first, then finds the pixel within the slice. At 32 bits, 8 x 8 pixels a
    // slice, a box at Left 2, Top 1, Front 3 starts at 3 * 256 + 32 + 8 = 808.
    uint32_t offset = box ? box->Front * slicePitch +
                                RecPixelOffset(desc.Format, rowPitch, box->Left, box->Top)
                          : 0;
    locked->RowPitch = int32_t(rowPitch);
    locked->SlicePitch = int32_t(slicePitch);
    locked->pBits = entry.bits.data() + offset;
    entry.locked = true;
    return call.Done(D3D_OK);
}

HRESULT CRecVolumeTexture::UnlockBox(uint32_t level) {
    CD3dRecordCall call(*this, "UnlockBox");
    call.Arg(level);
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    if (level >= m_levels.size() || !m_levels[level].locked)
        return call.Done(D3DERR_INVALIDCALL);
    m_levels[level].locked = false;
    return call.Done(D3D_OK);
}

HRESULT CRecVolumeTexture::AddDirtyBox(const D3DBOX*) {
    CD3dRecordCall call(*this, "AddDirtyBox");
    HRESULT injected = call.Injected();
    return call.Done(FAILED(injected) ? injected : D3D_OK);
}

// Buffers.

template <class TInterface, class TDesc>
TRecBuffer<TInterface, TDesc>::TRecBuffer(CRecDevice* device, const char* kind, const TDesc& desc)
    : CD3dRecordObject(kind), CRecChild(device, desc.Pool == D3DPOOL_DEFAULT), m_desc(desc),
      m_bytes(desc.Size) {}

template <class TInterface, class TDesc>
TRecBuffer<TInterface, TDesc>::~TRecBuffer() {
    D3dRecordDeviceUnbind(m_device, static_cast<TInterface*>(this));
}

template <class TInterface, class TDesc>
HRESULT TRecBuffer<TInterface, TDesc>::Lock(uint32_t offset, uint32_t size, void** data,
                                            uint32_t flags) {
    CD3dRecordCall call(*this, "Lock");
    call.Arg(offset).Arg(size).Hex(flags);
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    // Zero for both values means the whole buffer.
    if (!size && !offset)
        size = uint32_t(m_bytes.size());
    // The sum is made in 64 bits so that a large offset cannot wrap round and pass. In a buffer of
    // 256 bytes, 250 + 8 = 258 is refused.
    if (!data || uint64_t(offset) + size > m_bytes.size())
        return call.Done(D3DERR_INVALIDCALL);
    *data = m_bytes.data() + offset;
    // Unlike surfaces, buffers may be locked again while locked; each lock needs its own Unlock,
    // and one too many is refused.
    ++m_locks;
    return call.Done(D3D_OK);
}

template <class TInterface, class TDesc>
HRESULT TRecBuffer<TInterface, TDesc>::Unlock() {
    CD3dRecordCall call(*this, "Unlock");
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    if (!m_locks)
        return call.Done(D3DERR_INVALIDCALL);
    --m_locks;
    return call.Done(D3D_OK);
}

template <class TInterface, class TDesc>
HRESULT TRecBuffer<TInterface, TDesc>::GetDesc(TDesc* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

// The member definitions are in a source file, so other files can link only against the kinds
// instantiated here. A new buffer kind needs a line of its own.
template class TRecBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
template class TRecBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

// Vertex declarations.

CRecVertexDeclaration::CRecVertexDeclaration(CRecDevice* device,
                                             std::vector<D3DVERTEXELEMENT9> elements)
    : CD3dVertexDeclaration(std::move(elements)), CD3dRecordObject("decl"),
      CRecChild(device, false) {}

CRecVertexDeclaration::~CRecVertexDeclaration() {
    // A declaration may still be set on the device when its last reference goes, so the device
    // must drop it first. Shaders do the same.
    D3dRecordDeviceUnbind(m_device, static_cast<IDirect3DVertexDeclaration9*>(this));
}

// Shaders.

template <class TInterface>
TRecShader<TInterface>::TRecShader(CRecDevice* device, const char* kind,
                                   std::vector<uint32_t> tokens)
    : TD3dShader<TInterface>(std::move(tokens)), CD3dRecordObject(kind),
      CRecChild(device, false) {}

template <class TInterface>
TRecShader<TInterface>::~TRecShader() {
    D3dRecordDeviceUnbind(m_device, static_cast<TInterface*>(this));
}

template class TRecShader<IDirect3DVertexShader9>;
template class TRecShader<IDirect3DPixelShader9>;

// Queries.

CRecQuery::CRecQuery(CRecDevice* device, D3DQUERYTYPE type)
    : CD3dQuery(type), CD3dRecordObject("query"), CRecChild(device, false) {}

// Queries are not set on the device, so there is nothing to unbind; the base destructor still
// makes the device forget them.
CRecQuery::~CRecQuery() = default;

HRESULT CRecQuery::Issue(uint32_t flags) {
    CD3dRecordCall call(*this, "Issue");
    call.Named(flags == D3DISSUE_BEGIN ? "D3DISSUE_BEGIN"
               : flags == D3DISSUE_END ? "D3DISSUE_END"
                                       : nullptr,
               flags);
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    // Only occlusion queries have a beginning. Beginning again drops an earlier answer, so GetData
    // returns S_FALSE until the next end. For other types the flag falls through to the refusal
    // below.
    if (flags == D3DISSUE_BEGIN && m_type == D3DQUERYTYPE_OCCLUSION) {
        m_begun = true;
        m_ended = false;
        return call.Done(D3D_OK);
    }
    if (flags != D3DISSUE_END || (m_type == D3DQUERYTYPE_OCCLUSION && !m_begun))
        return call.Done(D3DERR_INVALIDCALL);
    m_begun = false;
    m_ended = true;
    // The delay is copied at the end of the query, so a later change to the journal affects only
    // queries ended after it.
    m_delay = m_type == D3DQUERYTYPE_OCCLUSION ? D3dRecordJournal().occlusionDelay : 0;
    return call.Done(D3D_OK);
}

HRESULT CRecQuery::GetData(void* data, uint32_t bytes, uint32_t flags) {
    CD3dRecordCall call(*this, "GetData");
    call.Arg(bytes).Hex(flags);
    HRESULT injected = call.Injected();
    if (FAILED(injected))
        return call.Done(injected);
    // Comes before the size and progress checks, so a finished query also reports the loss.
    if (D3dRecordJournal().deviceState != REC_DEVICE_OK)
        return call.Done(D3DERR_DEVICELOST);
    // Null data only polls, and then the size does not matter.
    if (data && bytes < GetDataSize())
        return call.Done(D3DERR_INVALIDCALL);
    if (!m_ended)
        return call.Done(S_FALSE);
    // Each poll after the end uses up one step of the delay, with or without data. A delay of 2
    // gives S_FALSE twice, then the answer.
    if (m_delay) {
        --m_delay;
        return call.Done(S_FALSE);
    }
    // The sample count is read from the journal now, not when the query ended. Other types answer
    // 1, the true value of an event.
    uint32_t value = m_type == D3DQUERYTYPE_OCCLUSION ? D3dRecordJournal().occlusionSamples : 1;
    if (data)
        memcpy(data, &value, sizeof(value));
    return call.Done(D3D_OK);
}
