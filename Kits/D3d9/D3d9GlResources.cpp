// Surfaces and textures of the GL backend: GL textures with the kit's locks.

#include "Kits/D3d9/D3d9GlDevice.h"

#include <algorithm>

namespace {

bool D3d9GlIsBlock(const SD3d9GlFormat& format) {
    return (format.flags & D3D9GL_FORMAT_BLOCK) != 0;
}

// Bytes from the start of a level to pixel (x, y), x and y on block edges
// for block formats.
uint32_t D3d9GlOffset(D3DFORMAT format, uint32_t pitch, uint32_t x, uint32_t y) {
    // A block row covers four pixel rows, so y is divided by 4 for block formats. The row pitch of
    // x pixels doubles as the byte distance to column x. With 4-byte pixels and a pitch of 64, (3,
    // 1) lies at 64 + 12 = 76; with 16-byte blocks and the same pitch, (4, 4) lies at 64 + 16 =
    // 80.
    uint32_t rows = D3dKitIsBlockFormat(format) ? y / 4 : y;
    return rows * pitch + D3dKitRowPitch(format, x);
}

// A rectangle of a width x height level as a box; false when it is empty, out
// of the level or, for block formats, off the block edges.
bool D3d9GlRectBox(const WinRect* rect, D3DFORMAT format, uint32_t width, uint32_t height,
                   SD3d9GlBox* box) {
    *box = {0, 0, 0, width, height, 1};
    // A null rectangle means the whole level, which the box already holds.
    if (!rect)
        return true;
    // The sign of left and top is tested first: once right and bottom are known to be larger than
    // those, the casts to unsigned cannot wrap.
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left ||
        rect->bottom <= rect->top || uint32_t(rect->right) > width ||
        uint32_t(rect->bottom) > height)
        return false;
    if (D3dKitIsBlockFormat(format)) {
        // The right and bottom edges may also sit on the end of the level, as a level need not be
        // a multiple of 4 in size. In a level 6 wide, right may be 4 or 6 but not 5.
        auto onEdge = [](int32_t value, uint32_t end) { return value % 4 == 0 || uint32_t(value) == end; };
        if (rect->left % 4 || rect->top % 4 || !onEdge(rect->right, width) ||
            !onEdge(rect->bottom, height))
            return false;
    }
    *box = {uint32_t(rect->left), uint32_t(rect->top), 0, uint32_t(rect->right - rect->left),
            uint32_t(rect->bottom - rect->top), 1};
    return true;
}

// GL keeps an error until it is asked for and may hold more than one. This returns the first and
// drains up to eight more, so that the next check sees only its own errors; the bound ends the
// loop even if GL keeps reporting one.
GLenum D3d9GlTakeError(const SD3d9GlApi& gl) {
    GLenum first = gl.GetError();
    for (int i = 0; i < 8 && gl.GetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}

}  // namespace

void D3d9GlReadImage(const SD3d9GlApi& gl, const SD3d9GlImage& image, const SD3d9GlFormat& format,
                     const SD3d9GlBox& box, void* bytes, uint32_t size) {
    // GL addresses cube faces and volume slices through the same z. A cube surface carries its
    // face in layer with box.z at 0, and a volume has layer 0 and its first slice in box.z, so the
    // sum serves both.
    GLint z = image.layer + GLint(box.z);
    if (D3d9GlIsBlock(format))
        gl.GetCompressedTextureSubImage(image.texture, image.level, GLint(box.x), GLint(box.y), z,
                                        GLsizei(box.width), GLsizei(box.height),
                                        GLsizei(box.depth), GLsizei(size), bytes);
    else
        gl.GetTextureSubImage(image.texture, image.level, GLint(box.x), GLint(box.y), z,
                              GLsizei(box.width), GLsizei(box.height), GLsizei(box.depth),
                              format.transferFormat, format.transferType, GLsizei(size), bytes);
}

// The write needs the entry point that matches the target: 2D textures take the 2D calls, cubes
// and volumes the 3D ones with z as face or slice. Rows are read from bytes as tightly packed
// unless the caller has set GL_UNPACK_ROW_LENGTH. Only the compressed calls are given size; for
// plain formats the caller must make sure that bytes covers the box.
void D3d9GlWriteImage(const SD3d9GlApi& gl, const SD3d9GlImage& image,
                      const SD3d9GlFormat& format, const SD3d9GlBox& box, const void* bytes,
                      uint32_t size) {
    bool flat = image.target == GL_TEXTURE_2D;
    GLint z = image.layer + GLint(box.z);
    if (D3d9GlIsBlock(format) && flat)
        gl.CompressedTextureSubImage2D(image.texture, image.level, GLint(box.x), GLint(box.y),
                                       GLsizei(box.width), GLsizei(box.height),
                                       format.internalFormat, GLsizei(size), bytes);
    else if (D3d9GlIsBlock(format))
        gl.CompressedTextureSubImage3D(image.texture, image.level, GLint(box.x), GLint(box.y), z,
                                       GLsizei(box.width), GLsizei(box.height),
                                       GLsizei(box.depth), format.internalFormat, GLsizei(size),
                                       bytes);
    else if (flat)
        gl.TextureSubImage2D(image.texture, image.level, GLint(box.x), GLint(box.y),
                             GLsizei(box.width), GLsizei(box.height), format.transferFormat,
                             format.transferType, bytes);
    else
        gl.TextureSubImage3D(image.texture, image.level, GLint(box.x), GLint(box.y), z,
                             GLsizei(box.width), GLsizei(box.height), GLsizei(box.depth),
                             format.transferFormat, format.transferType, bytes);
}

// Makes immutable storage for all levels at once and returns the texture, or 0 if GL refuses. The
// caller owns the texture and must delete it. Depth counts only for a 3D target; for a cube, the
// 2D storage call allocates all six faces.
GLuint D3d9GlCreateStorage(const SD3d9GlApi& gl, GLenum target, const SD3d9GlFormat& format,
                           uint32_t width, uint32_t height, uint32_t depth, uint32_t levels) {
    // Errors left by earlier calls are dropped here, or the check after the storage call would
    // blame this texture for them.
    D3d9GlTakeError(gl);
    GLuint texture = 0;
    gl.CreateTextures(target, 1, &texture);
    if (target == GL_TEXTURE_3D)
        gl.TextureStorage3D(texture, GLsizei(levels), format.internalFormat, GLsizei(width),
                            GLsizei(height), GLsizei(depth));
    else
        gl.TextureStorage2D(texture, GLsizei(levels), format.internalFormat, GLsizei(width),
                            GLsizei(height));
    if (D3d9GlTakeError(gl) != GL_NO_ERROR) {
        // The name exists even when its storage failed, so it has to be deleted before giving up.
        gl.DeleteTextures(1, &texture);
        return 0;
    }
    // The swizzle lets a format whose GL channels differ from the D3D ones still read in shaders
    // as D3D expects.
    gl.TextureParameteriv(texture, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    // Levels count from 0, so a texture of 5 levels has 4 as its last.
    gl.TextureParameteri(texture, GL_TEXTURE_MAX_LEVEL, GLint(levels) - 1);
    // With comparison on, sampling yields the result of testing the reference against the stored
    // depth, not the depth itself.
    if (format.flags & D3D9GL_FORMAT_SHADOW) {
        gl.TextureParameteri(texture, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.TextureParameteri(texture, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return texture;
}

// Counts the halvings of the largest side down to 1, plus the top level. 16 x 8 x 1 goes 16, 8, 4,
// 2, 1 and gives 5. All sides zero gives 1, so callers must refuse empty sizes themselves.
uint32_t D3d9GlFullLevels(uint32_t width, uint32_t height, uint32_t depth) {
    uint32_t largest = std::max({width, height, depth});
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Lock bytes.

uint8_t* CD3d9GlStaging::Take(CD3d9GlDevice* device, uint32_t bytes) {
    // A reused buffer keeps its old bytes and is grown only when too small. The contents are
    // therefore undefined for the new lock until they are read from GL or written by the caller.
    m_bytes = device->TakeSpareStaging();
    if (m_bytes.size() < bytes)
        m_bytes.resize(bytes);
    // The vector may be longer than this lock needs; m_size records the part in use, which is the
    // size later handed to GL.
    m_size = bytes;
    return m_bytes.data();
}

void CD3d9GlStaging::Give(CD3d9GlDevice* device) {
    device->KeepSpareStaging(std::move(m_bytes));
    // A moved-from vector has no promised state, so it is emptied explicitly. Pointers handed out
    // by Take belong to the pool's buffer from here on and must not be used.
    m_bytes = {};
    m_size = 0;
}

// Hands out the buffer returned last, or an empty vector that Take then sizes. The buffer leaves
// the list while it is lent, so two locks open at once cannot share one.
std::vector<uint8_t> CD3d9GlDevice::TakeSpareStaging() {
    if (m_spareStaging.empty())
        return {};
    std::vector<uint8_t> bytes = std::move(m_spareStaging.back());
    m_spareStaging.pop_back();
    return bytes;
}

void CD3d9GlDevice::KeepSpareStaging(std::vector<uint8_t> bytes) {
    m_spareStaging.push_back(std::move(bytes));
}

// Children.

CD3d9GlChild::CD3d9GlChild(CD3d9GlDevice* device, bool defaultPool)
    : m_device(device), m_defaultPool(defaultPool) {
    m_device->Adopt(defaultPool);
}

// As the base class, this runs after the derived destructor and its members. The device therefore
// stops counting the child only once its GL objects are gone.
CD3d9GlChild::~CD3d9GlChild() {
    m_device->Forget(m_defaultPool);
}

// The pointer is compared as an address, so callers must cast to the interface under which the
// object was bound; another base of the same object may have another address.
void CD3d9GlChild::Unbind(const void* object) {
    m_device->Use();
    m_device->Unbind(object);
}

// Surfaces.

CD3d9GlSurface::CD3d9GlSurface(CD3d9GlDevice* device, ERole role, ID3dUnknown* owner,
                               const D3DSURFACE_DESC& desc, const SD3d9GlImage& image,
                               bool lockable)
    : m_device(device),
      m_role(role),
      m_owner(owner),
      m_desc(desc),
      m_format(D3d9GlFindFormat(desc.Format)),
      m_image(image),
      m_lockable(lockable) {
    // Surfaces in memory hold their whole level here, zeroed, and lock it directly.
    if (InMemory())
        m_memory.assign(D3dKitLevelBytes(desc.Format, desc.Width, desc.Height), 0);
    // Only a surface that stands alone is counted by the device itself. A part is covered by its
    // texture, and an implicit surface is left out of the count.
    if (m_role == ROLE_OWN)
        m_device->Adopt(desc.Pool == D3DPOOL_DEFAULT);
}

// A part leaves everything to its texture, which owns the GL texture named in m_image and unbinds
// its surfaces. Deleting it here would free the storage under the other levels.
CD3d9GlSurface::~CD3d9GlSurface() {
    if (m_role == ROLE_PART)
        return;
    m_device->Use();
    if (m_image.texture)
        m_device->Gl().DeleteTextures(1, &m_image.texture);
    if (m_role == ROLE_OWN) {
        m_device->Unbind(static_cast<IDirect3DSurface9*>(this));
        m_device->Forget(m_desc.Pool == D3DPOOL_DEFAULT);
    }
}

// A part shares its texture's count, so holding one level keeps the whole texture alive. An
// implicit surface takes a device reference with each outside one, so the device outlives whoever
// holds the surface. A surface of its own simply counts.
uint32_t CD3d9GlSurface::AddRef() {
    switch (m_role) {
    case ROLE_PART: return m_owner->AddRef();
    case ROLE_IMPLICIT: m_device->AddRef(); return ++m_outsideRefs;
    default: return ++m_refs;
    }
}

uint32_t CD3d9GlSurface::Release() {
    switch (m_role) {
    case ROLE_PART: return m_owner->Release();
    case ROLE_IMPLICIT: {
        // The count is taken into a local before the device is released: that release may be the
        // last and destroy the device along with this surface, after which no member may be read.
        // Reaching zero does not delete an implicit surface here.
        uint32_t left = --m_outsideRefs;
        m_device->Release();
        return left;
    }
    default: {
        uint32_t left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    }
}

HRESULT CD3d9GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

uint32_t CD3d9GlSurface::Pitch() const {
    return D3dKitRowPitch(m_desc.Format, m_desc.Width);
}

// One lock at a time per surface, and a refused lock changes nothing. In memory the pointer goes
// straight into the level and the pitch is the level's. Otherwise the locked box gets a tightly
// packed staging copy, so the pitch is that of the box: locking 6 pixels of 4 bytes gives 24
// whatever the level's width.
HRESULT CD3d9GlSurface::LockRect(D3DLOCKED_RECT* locked, const WinRect* rect, uint32_t flags) {
    SD3d9GlBox box;
    if (!locked || m_locked || !m_lockable ||
        !D3d9GlRectBox(rect, m_desc.Format, m_desc.Width, m_desc.Height, &box))
        return D3DERR_INVALIDCALL;
    if (InMemory()) {
        locked->Pitch = int32_t(Pitch());
        locked->pBits = m_memory.data() + D3d9GlOffset(m_desc.Format, Pitch(), box.x, box.y);
    } else {
        m_device->Use();
        m_staging.Take(m_device, D3dKitLevelBytes(m_desc.Format, box.width, box.height));
        // A discarding lock saves the read from GL. The staging bytes are then leftovers, so the
        // caller must fill what is to be written back.
        if (!(flags & D3DLOCK_DISCARD))
            D3d9GlReadImage(m_device->Gl(), m_image, *m_format, box, m_staging.Data(), m_staging.Size());
        locked->Pitch = int32_t(D3dKitRowPitch(m_desc.Format, box.width));
        locked->pBits = m_staging.Data();
    }
    m_locked = true;
    m_lockFlags = flags;
    m_lockBox = box;
    // Dirty rectangles belong to a single lock; any left here would make the unlock write the
    // wrong parts.
    m_dirtyBoxes.clear();
    m_dirtyWhole = false;
    return D3D_OK;
}

// Sends the staging copy to GL, either as the whole locked box or as just the marked parts. It
// needs the staging bytes and the dirty list intact, so UnlockRect calls it before clearing
// either.
void CD3d9GlSurface::WriteBack() {
    const SD3d9GlApi& gl = m_device->Gl();
    if (m_dirtyWhole || m_dirtyBoxes.empty()) {
        D3d9GlWriteImage(gl, m_image, *m_format, m_lockBox, m_staging.Data(), m_staging.Size());
        return;
    }
    // Rows of the staging copy are the locked box's.
    const uint32_t pitch = D3dKitRowPitch(m_desc.Format, m_lockBox.width);
    // A dirty box can be narrower than the staging rows, so GL must be told the full row length to
    // step correctly from row to row.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(m_lockBox.width));
    for (const SD3d9GlBox& box : m_dirtyBoxes) {
        // Boxes are in level coordinates and the staging copy starts at the corner of the lock.
        // With a lock at (2, 1), 8 pixels wide and 4 bytes each, a box at (4, 3) starts at 2 * 32
        // + 2 * 4 = 72.
        const uint32_t offset = D3d9GlOffset(m_desc.Format, pitch, box.x - m_lockBox.x, box.y - m_lockBox.y);
        D3d9GlWriteImage(gl, m_image, *m_format, box, m_staging.Data() + offset, m_staging.Size() - offset);
    }
    // The row length is GL state that outlasts this call. Other writes pass packed rows and rely
    // on 0.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Counts only while the surface is locked through staging; surfaces in memory have nothing to
// write back. A null or unusable rectangle falls back to the whole box, which costs time but loses
// no bytes.
void CD3d9GlSurface::MarkDirty(const WinRect* rect) {
    if (!m_locked || InMemory())
        return;
    SD3d9GlBox box;
    // Only whole rows of a plain format can be written apart.
    if (!rect || D3dKitIsBlockFormat(m_desc.Format) ||
        !D3d9GlRectBox(rect, m_desc.Format, m_desc.Width, m_desc.Height, &box)) {
        m_dirtyWhole = true;
        return;
    }
    // The part inside the locked box.
    const uint32_t x0 = std::max(box.x, m_lockBox.x);
    const uint32_t y0 = std::max(box.y, m_lockBox.y);
    const uint32_t x1 = std::min(box.x + box.width, m_lockBox.x + m_lockBox.width);
    const uint32_t y1 = std::min(box.y + box.height, m_lockBox.y + m_lockBox.height);
    if (x0 < x1 && y0 < y1)
        m_dirtyBoxes.push_back({x0, y0, 0, x1 - x0, y1 - y0, 1});
}

HRESULT CD3d9GlSurface::UnlockRect() {
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    if (InMemory())
        return D3D_OK;
    m_device->Use();
    if (!(m_lockFlags & D3DLOCK_READONLY))
        WriteBack();
    m_dirtyBoxes.clear();
    m_dirtyWhole = false;
    // The smaller levels derive from level 0, so they are rebuilt after the write back has reached
    // GL.
    if (m_image.level == 0 && (m_desc.Usage & D3DUSAGE_AUTOGENMIPMAP))
        m_device->Gl().GenerateTextureMipmap(m_image.texture);
    // The buffer goes back last, since the write back reads from it.
    m_staging.Give(m_device);
    return D3D_OK;
}

// Textures.

CD3d9GlTextureCore::CD3d9GlTextureCore(CD3d9GlDevice* device, GLenum target,
                                       const SD3d9GlFormat& format, uint32_t usage, D3DPOOL pool)
    : m_device(device), m_target(target), m_format(&format), m_usage(usage), m_pool(pool) {}

// Part surfaces do not unbind themselves, so they are unbound here while they still exist. They
// are destroyed next, and then the GL texture that they only refer to.
CD3d9GlTextureCore::~CD3d9GlTextureCore() {
    m_device->Use();
    for (const auto& surface : m_surfaces)
        m_device->Unbind(static_cast<IDirect3DSurface9*>(surface.get()));
    m_surfaces.clear();
    if (m_texture)
        m_device->Gl().DeleteTextures(1, &m_texture);
}

// Checks the size, settles the level counts and makes the GL storage where there is any. Zero
// levels asks for the full chain, and more than the full chain is refused whatever the pool. True
// does not imply a GL texture: m_texture may rightly stay 0.
bool CD3d9GlTextureCore::Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels) {
    uint32_t full = D3d9GlFullLevels(width, height, m_target == GL_TEXTURE_3D ? depth : 1);
    if (!width || !height || !depth || levels > full)
        return false;
    // Automatic mip maps show one level; GL keeps the whole chain.
    bool autoGen = (m_usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
    // A 16 x 8 texture with automatic mip maps stores 5 levels and shows 1; asked for 0 levels
    // without them it stores and shows 5, and asked for 2 it has 2.
    uint32_t storageLevels = autoGen || !levels ? full : levels;
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_levels = autoGen ? 1 : storageLevels;
    // 2D and cube textures in memory keep their levels in their surfaces
    // (volumes lock through GL in every pool); a target that keeps nothing
    // has no storage.
    bool inMemory = m_pool == D3DPOOL_SYSTEMMEM || m_pool == D3DPOOL_SCRATCH;
    if ((inMemory && m_target != GL_TEXTURE_3D) || (m_format->flags & D3D9GL_FORMAT_NO_STORAGE))
        return true;
    m_device->Use();
    m_texture = D3d9GlCreateStorage(m_device->Gl(), m_target, *m_format, width, height, depth,
                                    storageLevels);
    return m_texture != 0;
}

D3DSURFACE_DESC CD3d9GlTextureCore::LevelDesc(uint32_t level) const {
    D3DSURFACE_DESC desc = {};
    desc.Format = m_format->format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = m_usage;
    desc.Pool = m_pool;
    // A side that has reached 1 stays there while the other still halves: level 4 of 16 x 8 is 1 x
    // 1, though 8 >> 4 is 0.
    desc.Width = std::max(1u, m_width >> level);
    desc.Height = std::max(1u, m_height >> level);
    return desc;
}

// Must follow a successful Create, which sets the level count and the texture copied into each
// image. The owner is stored without a reference; taking one would form a cycle that keeps the
// texture alive for good.
void CD3d9GlTextureCore::MakeSurfaces(ID3dUnknown* owner, uint32_t faces) {
    // Default pool textures lock only when dynamic, and render targets and depth buffers not at
    // all.
    bool lockable = m_pool != D3DPOOL_DEFAULT || (m_usage & D3DUSAGE_DYNAMIC);
    lockable = lockable && !(m_usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL));
    for (uint32_t face = 0; face < faces; ++face) {
        for (uint32_t level = 0; level < m_levels; ++level) {
            // All levels of a face come before the next face, the order that Surface indexes by.
            SD3d9GlImage image = {m_texture, m_target, GLint(level), GLint(face)};
            m_surfaces.push_back(std::make_unique<CD3d9GlSurface>(
                m_device, CD3d9GlSurface::ROLE_PART, owner, LevelDesc(level), image, lockable));
        }
    }
}

CD3d9GlSurface* CD3d9GlTextureCore::Surface(uint32_t face, uint32_t level) const {
    uint32_t index = face * m_levels + level;
    // The level is tested by itself because a level too high would land on the next face: with 2
    // levels, face 0 level 2 has index 2, which is face 1 level 0. The size test catches faces too
    // high and textures without surfaces.
    return level < m_levels && index < m_surfaces.size() ? m_surfaces[index].get() : nullptr;
}

HRESULT CD3d9GlTextureCore::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
    if (!desc || level >= m_levels)
        return D3DERR_INVALIDCALL;
    *desc = LevelDesc(level);
    return D3D_OK;
}

HRESULT CD3d9GlTextureCore::GetSurface(uint32_t face, uint32_t level,
                                       IDirect3DSurface9** surface) const {
    CD3d9GlSurface* found = Surface(face, level);
    if (!surface || !found)
        return D3DERR_INVALIDCALL;
    // For a part this counts on the texture, so the caller owes a Release that drops the texture's
    // count.
    found->AddRef();
    *surface = found;
    return D3D_OK;
}

HRESULT CD3d9GlTextureCore::LockRect(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked,
                                     const WinRect* rect, uint32_t flags) const {
    CD3d9GlSurface* found = Surface(face, level);
    return found ? found->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT CD3d9GlTextureCore::UnlockRect(uint32_t face, uint32_t level) const {
    CD3d9GlSurface* found = Surface(face, level);
    return found ? found->UnlockRect() : D3DERR_INVALIDCALL;
}

CD3d9GlTexture::CD3d9GlTexture(CD3d9GlDevice* device, const SD3d9GlFormat& format, uint32_t usage,
                               D3DPOOL pool)
    : CD3d9GlChild(device, pool == D3DPOOL_DEFAULT),
      m_core(device, GL_TEXTURE_2D, format, usage, pool) {}

CD3d9GlTexture::~CD3d9GlTexture() {
    // The device must forget the texture before m_core, destroyed after this body, deletes the GL
    // texture.
    Unbind(static_cast<IDirect3DBaseTexture9*>(this));
}

bool CD3d9GlTexture::Create(uint32_t width, uint32_t height, uint32_t levels) {
    // On failure no surfaces exist, and the caller still has to release the object.
    if (!m_core.Create(width, height, 1, levels))
        return false;
    m_core.MakeSurfaces(this, 1);
    return true;
}

HRESULT CD3d9GlTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
    return m_core.GetLevelDesc(level, desc);
}

HRESULT CD3d9GlTexture::GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) {
    return m_core.GetSurface(0, level, surface);
}

HRESULT CD3d9GlTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const WinRect* rect,
                                 uint32_t flags) {
    return m_core.LockRect(0, level, locked, rect, flags);
}

HRESULT CD3d9GlTexture::UnlockRect(uint32_t level) {
    return m_core.UnlockRect(0, level);
}

HRESULT CD3d9GlTexture::AddDirtyRect(const WinRect* rect) {
    // Only the top level takes dirty rectangles. MarkDirty ignores the call unless that level is
    // locked through staging, and the answer is D3D_OK either way.
    if (CD3d9GlSurface* top = m_core.Surface(0, 0))
        top->MarkDirty(rect);
    return D3D_OK;
}

CD3d9GlCubeTexture::CD3d9GlCubeTexture(CD3d9GlDevice* device, const SD3d9GlFormat& format,
                                       uint32_t usage, D3DPOOL pool)
    : CD3d9GlChild(device, pool == D3DPOOL_DEFAULT),
      m_core(device, GL_TEXTURE_CUBE_MAP, format, usage, pool) {}

CD3d9GlCubeTexture::~CD3d9GlCubeTexture() {
    Unbind(static_cast<IDirect3DBaseTexture9*>(this));
}

bool CD3d9GlCubeTexture::Create(uint32_t edge, uint32_t levels) {
    if (!m_core.Create(edge, edge, 1, levels))
        return false;
    // Six faces with a full chain each: a cube of 2 levels has 12 surfaces, and face 3 level 1 is
    // number 7.
    m_core.MakeSurfaces(this, 6);
    return true;
}

HRESULT CD3d9GlCubeTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
    return m_core.GetLevelDesc(level, desc);
}

// Faces past the sixth find no surface.
HRESULT CD3d9GlCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level,
                                              IDirect3DSurface9** surface) {
    return m_core.GetSurface(face, level, surface);
}

HRESULT CD3d9GlCubeTexture::LockRect(D3DCUBEMAP_FACES face, uint32_t level,
                                     D3DLOCKED_RECT* locked, const WinRect* rect,
                                     uint32_t flags) {
    return m_core.LockRect(face, level, locked, rect, flags);
}

HRESULT CD3d9GlCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, uint32_t level) {
    return m_core.UnlockRect(face, level);
}

CD3d9GlVolumeTexture::CD3d9GlVolumeTexture(CD3d9GlDevice* device, const SD3d9GlFormat& format,
                                           uint32_t usage, D3DPOOL pool)
    : CD3d9GlChild(device, pool == D3DPOOL_DEFAULT),
      m_core(device, GL_TEXTURE_3D, format, usage, pool) {}

CD3d9GlVolumeTexture::~CD3d9GlVolumeTexture() {
    Unbind(static_cast<IDirect3DBaseTexture9*>(this));
}

bool CD3d9GlVolumeTexture::Create(uint32_t width, uint32_t height, uint32_t depth,
                                  uint32_t levels) {
    return m_core.Create(width, height, depth, levels);
}

// The core knows levels as flat surfaces, so width and height come from its description and the
// depth is halved here, down to 1.
HRESULT CD3d9GlVolumeTexture::GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) {
    D3DSURFACE_DESC plane;
    if (!desc || FAILED(m_core.GetLevelDesc(level, &plane)))
        return D3DERR_INVALIDCALL;
    *desc = {plane.Format, D3DRTYPE_VOLUME, plane.Usage, plane.Pool, plane.Width, plane.Height,
             std::max(1u, m_core.m_depth >> level)};
    return D3D_OK;
}

// A volume has no surfaces, so it keeps its own staging copy and allows one lock at a time across
// all its levels. The box is checked before anything changes, and an empty or overhanging one is
// refused.
HRESULT CD3d9GlVolumeTexture::LockBox(uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                                      uint32_t flags) {
    D3DVOLUME_DESC desc;
    if (!locked || m_locked || FAILED(GetLevelDesc(level, &desc)))
        return D3DERR_INVALIDCALL;
    SD3d9GlBox area = {0, 0, 0, desc.Width, desc.Height, desc.Depth};
    if (box) {
        if (box->Right <= box->Left || box->Bottom <= box->Top || box->Back <= box->Front ||
            box->Right > desc.Width || box->Bottom > desc.Height || box->Back > desc.Depth)
            return D3DERR_INVALIDCALL;
        area = {box->Left, box->Top, box->Front, box->Right - box->Left, box->Bottom - box->Top,
                box->Back - box->Front};
    }
    // The copy is packed to the box, slice after slice. A whole 8 x 4 x 4 level of 2-byte pixels
    // has rows of 16 bytes, slices of 64 and 256 bytes in all.
    uint32_t slice = D3dKitLevelBytes(desc.Format, area.width, area.height);
    m_device->Use();
    m_staging.Take(m_device, slice * area.depth);
    SD3d9GlImage image = {m_core.Texture(), GL_TEXTURE_3D, GLint(level), 0};
    if (!(flags & D3DLOCK_DISCARD))
        D3d9GlReadImage(m_device->Gl(), image, *m_core.m_format, area, m_staging.Data(), m_staging.Size());
    locked->RowPitch = int32_t(D3dKitRowPitch(desc.Format, area.width));
    locked->SlicePitch = int32_t(slice);
    locked->pBits = m_staging.Data();
    m_locked = true;
    m_lockLevel = level;
    m_lockFlags = flags;
    m_lockBox = area;
    return D3D_OK;
}

HRESULT CD3d9GlVolumeTexture::UnlockBox(uint32_t level) {
    // Naming another level than the locked one is refused and leaves the lock open.
    if (!m_locked || level != m_lockLevel)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    m_device->Use();
    SD3d9GlImage image = {m_core.Texture(), GL_TEXTURE_3D, GLint(level), 0};
    if (!(m_lockFlags & D3DLOCK_READONLY))
        D3d9GlWriteImage(m_device->Gl(), image, *m_core.m_format, m_lockBox, m_staging.Data(),
                         m_staging.Size());
    m_staging.Give(m_device);
    return D3D_OK;
}
