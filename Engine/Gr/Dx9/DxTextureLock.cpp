// Device textures: locks, uploads (each converting into the locked levels),
// the resolution changes of managed 2D textures, and the surfaces that
// render targets and read-backs use.

#include "Engine/Gr/Dx9/DxTextureInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <algorithm>

namespace {

// The assertion of a lock of the wrong kind, by type.
constexpr const char* s_dxLockTypeTexts[] = {
    "m_buffer && m_type == DDI_TEXTURE_2D",
    "m_buffer && m_type == DDI_TEXTURE_3D",
    "m_buffer && m_type == DDI_TEXTURE_CUBE",
};

// Locks a level of a Direct3D texture of the type.
HRESULT DxTextureLockD3d(IDirect3DBaseTexture9* buffer, uint32_t type, uint32_t face, uint32_t level,
                         uint32_t flags, DxTextureLevelLock* lock) {
    *lock = {};
    HRESULT result = D3DERR_INVALIDCALL;
    // The casts trust the type, so it must be that of the object behind the base pointer.
    // DxTextureLockLevel compares it with m_type first; the resize helpers pass 2D textures they
    // created or checked.
    if (type == DDI_TEXTURE_3D) {
        D3DLOCKED_BOX box{};
        result = static_cast<IDirect3DVolumeTexture9*>(buffer)->LockBox(level, &box, nullptr, flags);
        *lock = {static_cast<uint8_t*>(box.pBits), uint32_t(box.RowPitch), uint32_t(box.SlicePitch)};
        return result;
    }
    // Zeroed beforehand, so a failed lock that writes nothing hands back null bits. Callers test
    // both the result and the bits.
    D3DLOCKED_RECT rect{};
    if (type == DDI_TEXTURE_CUBE)
        result = static_cast<IDirect3DCubeTexture9*>(buffer)->LockRect(D3DCUBEMAP_FACES(face), level, &rect,
                                                                       nullptr, flags);
    else
        result = static_cast<IDirect3DTexture9*>(buffer)->LockRect(level, &rect, nullptr, flags);
    *lock = {static_cast<uint8_t*>(rect.pBits), uint32_t(rect.Pitch), 0};
    return result;
}

// Type, face and level must be the ones given to the matching lock.
HRESULT DxTextureUnlockD3d(IDirect3DBaseTexture9* buffer, uint32_t type, uint32_t face, uint32_t level) {
    if (type == DDI_TEXTURE_3D)
        return static_cast<IDirect3DVolumeTexture9*>(buffer)->UnlockBox(level);
    if (type == DDI_TEXTURE_CUBE)
        return static_cast<IDirect3DCubeTexture9*>(buffer)->UnlockRect(D3DCUBEMAP_FACES(face), level);
    return static_cast<IDirect3DTexture9*>(buffer)->UnlockRect(level);
}

// 3DC rows hold 16 bytes per 4 texels, whatever the driver reports.
uint32_t DxTextureRowPitch(uint32_t format, uint32_t levelWidth, uint32_t reported) {
    // A 3DC block covers 4x4 texels, so a row of blocks 16 texels wide takes 64 bytes, and a level
    // 2 texels wide still takes one block of 16. This replaces the driver's pitch for the row step
    // in every copy here.
    return format == GR_FORMAT_3DC ? std::max(levelWidth, 4u) * 4 : reported;
}

// Converts one whole level (source rows of sourcePitch bytes, 0 for tight).
bool DxTextureBlit(const DxTextureLevelLock& lock, uint32_t destFormat, const uint8_t* source,
                   uint32_t sourceFormat, uint32_t sourcePitch, ImgDims dims) {
    // ImgBltFull takes one pointer and pitch per level. Passing one-element arrays and a level
    // count of 1 makes this level the top of its own chain, so dims must be the size of this
    // level, not of the texture.
    uint8_t* const dest[1] = {lock.bits};
    const uint32_t destPitch[1] = {lock.pitch};
    const uint8_t* const from[1] = {source};
    const uint32_t fromPitch[1] = {sourcePitch};
    return ImgBltFull(dest, destFormat, destPitch, from, sourceFormat, fromPitch, dims, 1, 0, nullptr);
}

// Locks, writes and unlocks levels first..end-1 of one face in turn; false
// at the first level that cannot be locked or written. wholeLevel(level)
// tells whether write replaces every texel: the lock then keeps nothing of
// the level's old texels (on the GL kit it does not read them back).
template <class FWhole, class FWrite>
bool DxTextureWriteLevels(DxTexture* texture, uint32_t type, uint32_t face, uint32_t first, uint32_t end,
                          FWhole&& wholeLevel, FWrite&& write) {
    for (uint32_t level = first; level < end; ++level) {
        DxTextureLevelLock lock;
        // Asked before the lock, while the caller's state still describes this level; write may
        // then move that state on to the next one.
        const uint32_t flags = wholeLevel(level) ? uint32_t(D3DLOCK_DISCARD) : 0u;
        if (!DxTextureLockLevel(texture, type, face, level, flags, &lock))
            return false;
        const bool written = write(level, lock);
        // Unlocks before looking at the result, so a failed write does not leave the level locked.
        DxTextureUnlockLevel(texture, face, level);
        // Levels written before the failure keep their new texels; nothing is rolled back.
        if (!written)
            return false;
    }
    return true;
}

// The wholeLevel argument of uploads whose source covers complete levels. It takes a level just to
// fit the call.
bool DxTextureAllOfEveryLevel(uint32_t) {
    return true;
}

bool DxTextureIsWholeLevel(ImgDims levelDims, ImgDims sourceDims, ImgDims destPos, const ImgRect& rect) {
    // True when the source has the level's size, lands at its origin and is taken in full. For an
    // 8x8 level and source, a rectangle of 0,0 to 8,8 passes and one of 0,0 to 7,8 does not. A
    // wrong true would let the lock discard texels that the write leaves out.
    return !destPos.x && !destPos.y && !rect.x0 && !rect.y0 && rect.x1 >= sourceDims.x &&
           rect.y1 >= sourceDims.y && sourceDims == levelDims;
}

// The next level's view of an upload rectangle.
struct DxTextureRectUpload {
    // These three describe the level about to be written, starting with the first level of the
    // upload.
    ImgDims sourceDims;
    ImgDims destPos;
    ImgRect rect;

    void Halve() {
        sourceDims = {std::max(sourceDims.x >> 1, 1u), std::max(sourceDims.y >> 1, 1u)};
        destPos = {destPos.x >> 1, destPos.y >> 1};
        // The start rounds down and the end rounds up, so the smaller rectangle still covers every
        // texel touched above: 3 to 6 becomes 1 to 3. The lower bound of start plus one takes
        // effect for an empty span, where 4 to 4 becomes 2 to 3.
        rect = {rect.x0 >> 1, rect.y0 >> 1, std::max((rect.x1 + 1) >> 1, (rect.x0 >> 1) + 1),
                std::max((rect.y1 + 1) >> 1, (rect.y0 >> 1) + 1)};
    }
};

// A slice of white RGB 888 texels of the level's size, for missing volume
// slices; null until needed.
class CDxWhiteSlice {
public:
    // The slice lives as long as the upload that declares this object, so pointers from For must
    // not be kept beyond it.
    ~CDxWhiteSlice() { MemFree(m_bits); }
    const uint8_t* For(ImgDims dims) {
        const uint32_t bytes = dims.x * dims.y * 3;
        // The buffer grows but does not shrink. A volume upload goes from the largest level down,
        // so one allocation serves the chain: 48 bytes for 4x4 also cover the 12 bytes of 2x2.
        // Since each byte is 0xFF, the texel layout of a smaller size does not matter.
        if (bytes > m_bytes) {
            MemFree(m_bits);
            m_bits = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, DX_TEXTURE_MEM_CATEGORY));
            MemSet(m_bits, 0xFF, bytes);
            m_bytes = bytes;
        }
        return m_bits;
    }

private:
    uint8_t* m_bits = nullptr;
    uint32_t m_bytes = 0;
};

// Checks what both resolution changes need; false when the texture cannot
// change its resolution.
bool DxTextureCanResize(const DxTexture* texture) {
    // The assertions report which condition failed; the return below tests them again, so the
    // refusal does not depend on an assertion stopping the program.
    ASSERTMSG(texture->m_buffer && texture->m_type == DDI_TEXTURE_2D, "m_buffer && (m_type == DDI_TEXTURE_2D)");
    ASSERTMSG(texture->m_devicePool == D3DPOOL_MANAGED, "m_devicePool == D3DPOOL_MANAGED");
    const uint32_t targets = DDI_TEXTURE_MULTISAMPLE | DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH;
    ASSERTMSG(!(texture->m_flags & targets),
              "!(m_flags & (DDI_TEXTURE_MULTISAMPLE | DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))");
    // A texture with a level still locked is refused without an assertion. Replacing its Direct3D
    // object would leave the holder of the lock with bits of the released one.
    return texture->m_buffer && texture->m_type == DDI_TEXTURE_2D &&
           texture->m_devicePool == D3DPOOL_MANAGED && !(texture->m_flags & targets) &&
           !(texture->m_flags & DDI_TEXTURE_LOCKED);
}

IDirect3DTexture9* DxTextureCreateResized(const DxTexture* texture, ImgDims dims, uint32_t levels,
                                          const char* zoneName) {
    // The zone ends on return, so it times the creation apart from the copying that follows. The
    // caller owns the new object until DxTextureReplace takes it over.
    CDxTextureZone zone(zoneName);
    IDirect3DTexture9* made = nullptr;
    const HRESULT result = texture->context->device->CreateTexture(
        dims.x, dims.y, levels, 0, DxTextureD3dFormat(texture->m_format), texture->m_devicePool, &made, nullptr);
    return SUCCEEDED(result) ? made : nullptr;
}

// One level of another texture of the same format: from's level into to's.
bool DxTextureCopyLevel(IDirect3DTexture9* to, uint32_t toLevel, IDirect3DTexture9* from, uint32_t fromLevel,
                        uint32_t format, ImgDims dims) {
    DxTextureLevelLock dest;
    DxTextureLevelLock source;
    // These locks go straight to Direct3D and leave lockCount and the locked flag alone, as they
    // belong to the resize and not to a user of the texture. Discarding is fine because the copy
    // fills the whole level.
    HRESULT result = DxTextureLockD3d(to, DDI_TEXTURE_2D, 0, toLevel, D3DLOCK_DISCARD, &dest);
    ASSERTMSG(SUCCEEDED(result) && dest.bits, "SUCCEEDED(hr) && dstBits");
    if (FAILED(result) || !dest.bits)
        return false;
    result = DxTextureLockD3d(from, DDI_TEXTURE_2D, 0, fromLevel, D3DLOCK_READONLY, &source);
    ASSERTMSG(SUCCEEDED(result) && source.bits, "SUCCEEDED(hr) && srcBits");
    bool copied = false;
    if (SUCCEEDED(result) && source.bits) {
        // Both pitches are corrected, since either driver-reported value may be wrong for 3DC.
        dest.pitch = DxTextureRowPitch(format, dims.x, dest.pitch);
        copied = DxTextureBlit(dest, format, source.bits, format, DxTextureRowPitch(format, dims.x, source.pitch),
                               dims);
        DX_CHECK(from->UnlockRect(fromLevel));
    }
    // Reached whether or not the source could be locked, so the destination is unlocked on that
    // failure too.
    DX_CHECK(to->UnlockRect(toLevel));
    return copied;
}

// Writes the new top level of an up-res from bits of the source format.
bool DxTextureWriteTop(IDirect3DTexture9* to, uint32_t format, const void* bits, uint32_t sourceFormat,
                       ImgDims dims) {
    DxTextureLevelLock dest;
    const HRESULT result = DxTextureLockD3d(to, DDI_TEXTURE_2D, 0, 0, D3DLOCK_DISCARD, &dest);
    ASSERTMSG(SUCCEEDED(result) && dest.bits, "SUCCEEDED(hr) && dstBits");
    if (FAILED(result) || !dest.bits)
        return false;
    dest.pitch = DxTextureRowPitch(format, dims.x, dest.pitch);
    // The source pitch of 0 means tight rows. This is the one step of an up-res that may convert
    // between formats; the lower levels are copied within the texture's own format.
    const bool written = DxTextureBlit(dest, format, static_cast<const uint8_t*>(bits), sourceFormat, 0, dims);
    DX_CHECK(to->UnlockRect(0));
    return written;
}

// The new Direct3D texture becomes the texture's, of the size and levels.
void DxTextureReplace(DxTexture* texture, IDirect3DTexture9* next, ImgDims dims, uint32_t levels) {
    // Tracking goes by the object's pointer, so the entry is dropped before the release makes that
    // pointer stale.
    DxTextureUntrack(texture->m_buffer);
    const uint32_t refCount = texture->m_buffer->Release();
    // Release returns the references that remain. Anything above 0 means someone still holds the
    // old object, and its memory would stay in use although it is no longer counted.
    ASSERTMSG(!refCount, "!refCount");
    texture->m_buffer = next;
    texture->m_dims = {dims.x, dims.y, 1};
    texture->m_levels = levels;
    // Reads the dimensions stored just above, so they have to be set first.
    const uint64_t size = DxTextureCalcSize(DDI_TEXTURE_2D, texture->m_dims, levels, texture->bitsPerPixel);
    // Must run while texture->size still holds the old size. On a down-res the unsigned difference
    // wraps, and adding it wraps back: going from 1364 to 340 bytes lowers the total by 1024.
    texture->context->textureVideoMemory += size - texture->size;
    texture->size = size;
    DxTextureTrack(texture, next, size);
    // Cached bindings were made with the old object, so they are dropped once the new one is in
    // place.
    DxTextureForgetBindings(texture);
}

ImgDims DxTextureHalf(ImgDims dims, uint32_t level) {
    // Shifts by the level rather than halving once: 16x4 at level 3 gives 2x1, as the height would
    // otherwise reach 0. Level 0 returns the size unchanged.
    return {std::max(dims.x >> level, 1u), std::max(dims.y >> level, 1u)};
}

uint32_t DxTextureReadBackResult(DxContext* context, HRESULT result) {
    switch (result) {
        case D3DERR_DRIVERINTERNALERROR:
            // Recorded in the context as well as returned, so the error outlasts this call.
            context->driverError = true;
            return GR_RESULT_DRIVER_ERROR;
        case D3DERR_DEVICELOST:
            return GR_RESULT_DEVICE_LOST;
        case D3DERR_NOTAVAILABLE:
            return GR_RESULT_INVALID;
        default:
            DX_CHECK(result);
            return GR_RESULT_OK;
    }
}

// Reads level 0 of a render or depth target into the texture's
// system-memory copy, made on first use; *out is that copy's surface.
uint32_t DxTextureReadBack(DxContext* context, DxTexture* texture, IDirect3DSurface9* target,
                           IDirect3DSurface9** out) {
    // The copy is kept in the texture, so later read-backs reuse it. GetRenderTargetData needs a
    // system-memory destination of the target's size and format, hence the texture's own
    // dimensions and format.
    if (!texture->m_bufferStaging) {
        const HRESULT made = context->device->CreateTexture(texture->m_dims.x, texture->m_dims.y, 1, 0,
                                                            DxTextureD3dFormat(texture->m_format),
                                                            D3DPOOL_SYSTEMMEM, &texture->m_bufferStaging, nullptr);
        if (FAILED(made) || !texture->m_bufferStaging) {
            // Left null after a failure, so the next read-back tries to create it again.
            texture->m_bufferStaging = nullptr;
            return GR_RESULT_NO_DEVICE_TEXTURE;
        }
        DxTextureTrack(texture, texture->m_bufferStaging,
                       DxTextureCalcSize(DDI_TEXTURE_2D, texture->m_dims, 1, texture->bitsPerPixel));
    }
    IDirect3DSurface9* staging = nullptr;
    // This takes a reference on the surface. It is released below if the read-back fails;
    // otherwise it passes to the caller through out.
    texture->m_bufferStaging->GetSurfaceLevel(0, &staging);
    ASSERTMSG(staging, "stagingSurface");
    if (!staging)
        return GR_RESULT_NO_DEVICE_TEXTURE;
    // Copies from video memory, which waits for the GPU to finish drawing into the target.
    const uint32_t result = DxTextureReadBackResult(context, context->device->GetRenderTargetData(target, staging));
    if (result != GR_RESULT_OK) {
        staging->Release();
        return result;
    }
    *out = staging;
    return GR_RESULT_OK;
}

}  // namespace

ImgDims DxTextureLevelDims(const DxTexture* texture, uint32_t level) {
    // Cube faces are square, so the width serves as the height and m_dims.y is not read.
    const uint32_t height = texture->m_type == DDI_TEXTURE_CUBE ? texture->m_dims.x : texture->m_dims.y;
    return DxTextureHalf({texture->m_dims.x, height}, level);
}

bool DxTextureLockLevel(DxTexture* texture, uint32_t type, uint32_t face, uint32_t level, uint32_t flags,
                        DxTextureLevelLock* lock) {
    *lock = {};
    const bool kind = texture->m_buffer && texture->m_type == type && type <= DDI_TEXTURE_CUBE;
    // The index is clamped, so a type beyond the table still picks a text inside it. The table has
    // to stay in the order of the type values.
    ASSERTMSG(kind, s_dxLockTypeTexts[std::min(type, uint32_t(DDI_TEXTURE_CUBE))]);
    ASSERTMSG(texture->m_devicePool == D3DPOOL_MANAGED, "m_devicePool == D3DPOOL_MANAGED");
    ASSERTMSG(level < texture->m_levels, "level < m_levels");
    if (type == DDI_TEXTURE_3D)
        ASSERTMSG(texture->m_format != GR_FORMAT_3DC, "m_format != GR_FORMAT_3DC");
    // A texture that shows a placeholder never writes into the placeholder.
    if (!kind || texture->m_devicePool != D3DPOOL_MANAGED || level >= texture->m_levels ||
        (texture->m_flags & DX_TEXTURE_SHARED) || face > D3DCUBEMAP_FACE_NEGATIVE_Z)
        return false;
    const HRESULT result = DxTextureLockD3d(texture->m_buffer, type, face, level, flags, lock);
    ASSERTMSG(SUCCEEDED(result), "SUCCEEDED(hr)");
    ASSERTMSG(lock->bits, "lockedRect.pBits");
    if (FAILED(result) || !lock->bits)
        return false;
    // Corrected once here, so the uploads and the public locks that go through this function get a
    // usable 3DC pitch.
    lock->pitch = DxTextureRowPitch(texture->m_format, DxTextureLevelDims(texture, level).x, lock->pitch);
    // Counted after the lock has succeeded, so an unlock may follow only a true result. Several
    // levels or faces can be locked at the same time.
    ++texture->lockCount;
    texture->m_flags |= DDI_TEXTURE_LOCKED;
    return true;
}

void DxTextureUnlockLevel(DxTexture* texture, uint32_t face, uint32_t level) {
    DX_CHECK(DxTextureUnlockD3d(texture->m_buffer, texture->m_type, face, level));
    // The flag goes with the last lock: with two levels locked, the first unlock takes the count
    // to 1 and keeps it, the second reaches 0 and clears it.
    if (texture->lockCount && !--texture->lockCount)
        texture->m_flags &= ~DDI_TEXTURE_LOCKED;
}

bool DxTextureLock(DxTexture* texture, uint32_t level, GrDdiLock* lock) {
    DxTextureLevelLock locked;
    // Locks with no flags, so the level's old texels stay readable and a caller may change just
    // some of them. When the checks refuse the lock, the caller gets null bits and a pitch of 0,
    // but still the format.
    const bool done = DxTextureLockLevel(texture, DDI_TEXTURE_2D, 0, level, 0, &locked);
    *lock = {locked.bits, locked.pitch, texture->m_format};
    return done;
}

void DxTextureUnlock(DxTexture* texture, uint32_t level, uint32_t rectCount, const GrDdiRect* rects) {
    ASSERTMSG(texture->m_buffer && texture->m_type == DDI_TEXTURE_2D, s_dxLockTypeTexts[DDI_TEXTURE_2D]);
    ASSERTMSG(texture->m_devicePool == D3DPOOL_MANAGED, "m_devicePool == D3DPOOL_MANAGED");
    // With no lock counted the call does nothing, so an unlock after a refused lock does not reach
    // Direct3D.
    if (!texture->m_buffer || texture->m_type != DDI_TEXTURE_2D || !texture->lockCount)
        return;
    auto* buffer = static_cast<IDirect3DTexture9*>(texture->m_buffer);
    // With a count of 0 rects is not read and may be null.
    for (uint32_t i = 0; i < rectCount; ++i) {
        const WinRect rect = {rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1};
        buffer->AddDirtyRect(&rect);
    }
    DxTextureUnlockLevel(texture, 0, level);
}

bool DxTextureLockCubeFace(DxTexture* texture, uint32_t face, uint32_t level, GrDdiLock* lock) {
    DxTextureLevelLock locked;
    const bool done = DxTextureLockLevel(texture, DDI_TEXTURE_CUBE, face, level, 0, &locked);
    *lock = {locked.bits, locked.pitch, texture->m_format};
    return done;
}

void DxTextureUnlockCubeFace(DxTexture* texture, uint32_t face, uint32_t level) {
    // The same guard as for 2D textures, but without assertions: a wrong type or a missing lock is
    // ignored.
    if (texture->m_buffer && texture->m_type == DDI_TEXTURE_CUBE && texture->lockCount)
        DxTextureUnlockLevel(texture, face, level);
}

bool DxTextureLockVolumeLevel(DxTexture* texture, uint32_t level, void** bits, uint32_t* rowPitch,
                              uint32_t* slicePitch) {
    DxTextureLevelLock locked;
    // One lock covers every slice of the level; slice i starts at bits plus i times the slice
    // pitch.
    const bool done = DxTextureLockLevel(texture, DDI_TEXTURE_3D, 0, level, 0, &locked);
    *bits = locked.bits;
    *rowPitch = locked.pitch;
    *slicePitch = locked.slicePitch;
    return done;
}

void DxTextureUnlockVolumeLevel(DxTexture* texture, uint32_t level) {
    // Volumes have no faces, so the face argument is 0 and goes unused in the unlock.
    if (texture->m_buffer && texture->m_type == DDI_TEXTURE_3D && texture->lockCount)
        DxTextureUnlockLevel(texture, 0, level);
}

bool DxTextureUploadLevels(DxTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                           const uint8_t* const* sourceLevels) {
    // The count may be smaller than the texture's; the remaining levels are then left alone. A
    // larger count fails at the first level the texture lacks, after the earlier ones were
    // written.
    return DxTextureWriteLevels(texture, DDI_TEXTURE_2D, 0, 0, levelCount, DxTextureAllOfEveryLevel,
                                [&](uint32_t level, const DxTextureLevelLock& lock) {
                                    return DxTextureBlit(lock, texture->m_format, sourceLevels[level], sourceFormat,
                                                         0, DxTextureLevelDims(texture, level));
                                });
}

bool DxTextureUploadRect(DxTexture* texture, uint32_t firstLevel, uint32_t endLevel, uint32_t sourceFormat,
                         const uint8_t* const* sourceLevels, const uint32_t* sourcePitches, ImgDims sourceDims,
                         ImgDims destPos, const ImgRect& sourceRect) {
    // Size, position and rectangle are those of firstLevel, not of level 0, whereas the source
    // arrays are indexed by the texture's level. With firstLevel 2 the first source read is
    // sourceLevels[2].
    DxTextureRectUpload upload = {sourceDims, destPos, sourceRect};
    // Captures upload by reference and is asked twice per level, once for the lock flags and once
    // inside the write. Both answers must agree, or a discarded level would get a partial write.
    auto wholeLevel = [&](uint32_t level) {
        return DxTextureIsWholeLevel(DxTextureLevelDims(texture, level), upload.sourceDims, upload.destPos,
                                     upload.rect);
    };
    return DxTextureWriteLevels(
        texture, DDI_TEXTURE_2D, 0, firstLevel, endLevel, wholeLevel,
        [&](uint32_t level, const DxTextureLevelLock& lock) {
            const ImgDims levelDims = DxTextureLevelDims(texture, level);
            // Without pitches the rows are taken as tight.
            const uint32_t pitch = sourcePitches ? sourcePitches[level] : 0;
            bool written;
            if (wholeLevel(level)) {
                written = DxTextureBlit(lock, texture->m_format, sourceLevels[level], sourceFormat, pitch, levelDims);
            } else {
                // A partial write goes through a lock without discard, so the texels around the
                // rectangle survive.
                uint8_t* const dest[1] = {lock.bits};
                const uint32_t destPitch[1] = {lock.pitch};
                const uint8_t* const from[1] = {sourceLevels[level]};
                const uint32_t fromPitch[1] = {pitch};
                written = ImgBltSubrect(dest, texture->m_format, upload.destPos, levelDims, destPitch, from,
                                        sourceFormat, upload.rect, upload.sourceDims, fromPitch, 1, 0, nullptr);
            }
            // Has to come after the last use of upload for this level. A 16x16 source with the
            // rectangle 4,4 to 12,12 placed at 4,4 continues as 8x8 with 2,2 to 6,6 at 2,2.
            upload.Halve();
            return written;
        });
}

bool DxTextureUploadCube(DxTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                         const uint8_t* const* const* faces) {
    for (uint32_t face = 0; face < 6; ++face) {
        // A null face is skipped and keeps its texels; it does not count as a failure.
        if (!faces[face])
            continue;
        // Writes the face's whole chain before the next face begins, so a failure leaves the
        // earlier faces updated.
        const bool written = DxTextureWriteLevels(
            texture, DDI_TEXTURE_CUBE, face, 0, levelCount, DxTextureAllOfEveryLevel,
            [&](uint32_t level, const DxTextureLevelLock& lock) {
                return DxTextureBlit(lock, texture->m_format, faces[face][level], sourceFormat, 0,
                                     DxTextureLevelDims(texture, level));
            });
        if (!written)
            return false;
    }
    return true;
}

bool DxTextureUploadVolume(DxTexture* texture, uint32_t levelCount, uint32_t sourceFormat,
                           const uint8_t* const* const* levelSlices) {
    // Declared outside the write so that the levels share one white buffer.
    CDxWhiteSlice white;
    return DxTextureWriteLevels(
        texture, DDI_TEXTURE_3D, 0, 0, levelCount, DxTextureAllOfEveryLevel,
        [&](uint32_t level, const DxTextureLevelLock& lock) {
            const ImgDims dims = DxTextureLevelDims(texture, level);
            // The depth halves with the level like the other sides: 8 slices, then 4, 2 and 1.
            const uint32_t slices = std::max(texture->m_dims.z >> level, 1u);
            DxTextureLevelLock slice = lock;
            // Steps through the locked box by the driver's slice pitch, which may exceed the rows'
            // total, while each source slice has a pointer of its own.
            for (uint32_t i = 0; i < slices; ++i, slice.bits += lock.slicePitch) {
                // The slice pointer may be null, which fills the slice with white, but the level's
                // array of pointers is read and must exist.
                const uint8_t* source = levelSlices[level][i];
                const bool written = source ? DxTextureBlit(slice, texture->m_format, source, sourceFormat, 0, dims)
                                            : DxTextureBlit(slice, texture->m_format, white.For(dims),
                                                            GR_FORMAT_RGB_888, 0, dims);
                if (!written)
                    return false;
            }
            return true;
        });
}

bool DxTextureDownRes(DxTexture* texture, uint32_t lowWidth, uint32_t lowHeight) {
    CDxTextureZone zone("DxTextureDownRes");
    // A texture showing a placeholder has nothing of its own to shrink, so this counts as success
    // and must come before the checks that could refuse it.
    if (texture->m_flags & DX_TEXTURE_SHARED)
        return true;
    if (!DxTextureCanResize(texture))
        return false;
    const bool halves = texture->m_dims.x == lowWidth << 1 && texture->m_dims.y == lowHeight << 1;
    ASSERTMSG(halves, "(m_dims.x == lowResDims.x << 1) && (m_dims.y == lowResDims.y << 1)");
    // Textures with a side of 4 or less, or with a single level, stay as they are and still report
    // success. A caller learns from the dimensions or m_levels whether anything changed; 16x4
    // stays 16x4.
    if (texture->m_dims.x <= 4 || texture->m_dims.y <= 4 || texture->m_levels == 1)
        return true;
    if (!halves)
        return false;
    const ImgDims low = {lowWidth, lowHeight};
    const uint32_t levels = texture->m_levels - 1;
    IDirect3DTexture9* made = DxTextureCreateResized(texture, low, levels, "DxTextureDownResDeviceTexCreate");
    ASSERTMSG(made, "lowDx9Tex");
    if (!made)
        return false;
    // This zone lasts to the end of the function, so it also times the replacement.
    CDxTextureZone copy("DxTextureDownResCopyMips");
    auto* old = static_cast<IDirect3DTexture9*>(texture->m_buffer);
    for (uint32_t i = 0; i < levels; ++i) {
        // The old top level is left out: new level 0 comes from old level 1, and so on. No
        // filtering is needed, as the texels already exist at those sizes.
        if (!DxTextureCopyLevel(made, i, old, i + 1, texture->m_format, DxTextureHalf(low, i))) {
            // The texture still has its old object at this point, so releasing the new one leaves
            // it unchanged.
            made->Release();
            return false;
        }
    }
    DxTextureReplace(texture, made, low, levels);
    return true;
}

bool DxTextureUpRes(DxTexture* texture, uint32_t sourceFormat, const void* sourceBits, uint32_t highWidth,
                    uint32_t highHeight) {
    CDxTextureZone zone("DxTextureUpRes");
    if (texture->m_flags & DX_TEXTURE_SHARED)
        return true;
    if (!DxTextureCanResize(texture))
        return false;
    const bool doubles = texture->m_dims.x == highWidth >> 1 && texture->m_dims.y == highHeight >> 1;
    ASSERTMSG(doubles, "(m_dims.x == highResDims.x >> 1) && (m_dims.y == highResDims.y >> 1)");
    // Unlike the down-res, the new top level has no source inside the texture, so null bits are
    // refused before anything is created.
    if (!doubles || !sourceBits)
        return false;
    const ImgDims high = {highWidth, highHeight};
    const uint32_t levels = texture->m_levels + 1;
    IDirect3DTexture9* made = DxTextureCreateResized(texture, high, levels, "DxTextureUpResDeviceTexCreate");
    ASSERTMSG(made, "highDx9Tex");
    if (!made)
        return false;
    bool copied;
    {
        // The inner scope ends this zone before the next begins, so the two copies are timed side
        // by side instead of nested.
        CDxTextureZone top("DxTextureUpResCopyHighMip");
        copied = DxTextureWriteTop(made, texture->m_format, sourceBits, sourceFormat, high);
    }
    CDxTextureZone lower("DxTextureUpResCopyLowMips");
    auto* old = static_cast<IDirect3DTexture9*>(texture->m_buffer);
    // Old levels move down by one: new level 1 comes from old level 0. A failed top level ends the
    // loop before its first copy.
    for (uint32_t i = 1; i < levels && copied; ++i)
        copied = DxTextureCopyLevel(made, i, old, i - 1, texture->m_format, DxTextureHalf(high, i));
    if (!copied) {
        made->Release();
        return false;
    }
    // Takes ownership of the new object, so from here on it must not be released by this function.
    DxTextureReplace(texture, made, high, levels);
    return true;
}

uint32_t DxTextureGetSurface(DxContext* context, DxTexture* texture, bool forLocking, bool requireRenderTarget,
                             DxStateSurface* out) {
    ASSERTMSG(!forLocking || texture, "!forLocking || (texture != NULL)");
    *out = {nullptr, GR_FORMATS, 0, 0};
    // The output is already filled with empty values, so a caller may read it after any result
    // code.
    if (!texture)
        return GR_RESULT_NO_DEVICE_TEXTURE;
    *out = {nullptr, texture->m_format, texture->m_dims.x, texture->m_dims.y};
    if (requireRenderTarget && !(texture->m_flags & DDI_TEXTURE_RENDER_TARGET))
        return GR_RESULT_INVALID;
    ASSERTMSG(texture == texture->m_texture, "this == m_texture");
    ASSERTMSG(texture->m_type == DDI_TEXTURE_2D, "m_type == DDI_TEXTURE_2D");
    if (texture->m_type != DDI_TEXTURE_2D)
        return GR_RESULT_INVALID;
    // The multisampled surface is what gets drawn into, so it takes precedence over the texture's
    // own level, even for locking. The added reference belongs to the caller, as on the other
    // successful paths.
    if (texture->m_multiSampledRenderTarget) {
        texture->m_multiSampledRenderTarget->AddRef();
        out->surface = texture->m_multiSampledRenderTarget;
        return GR_RESULT_OK;
    }
    if (!texture->m_buffer)
        return GR_RESULT_NO_DEVICE_TEXTURE;
    IDirect3DSurface9* surface = nullptr;
    static_cast<IDirect3DTexture9*>(texture->m_buffer)->GetSurfaceLevel(0, &surface);
    ASSERTMSG(surface, "textureSurface");
    if (!surface)
        return GR_RESULT_NO_DEVICE_TEXTURE;
    // Other textures can hand out level 0 directly. A render or depth target asked for locking
    // goes through a system-memory copy instead, because its video-memory surface is not generally
    // lockable.
    if (!forLocking || !(texture->m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))) {
        out->surface = surface;
        return GR_RESULT_OK;
    }
    const uint32_t result = DxTextureReadBack(context, texture, surface, &out->surface);
    // The caller receives the copy's surface, so the target's reference is given back here, also
    // when the read-back failed. In that case out->surface stays null.
    surface->Release();
    return result;
}

IDirect3DResource9* DxTextureGetResource(const DxTexture* texture) {
    // No reference is added, unlike in DxTextureGetSurface, so the caller must not release the
    // result.
    if (texture->m_multiSampledRenderTarget)
        return texture->m_multiSampledRenderTarget;
    return texture->m_buffer;
}

bool DxTextureIsMultisampled(const DxTexture* texture) {
    return texture->m_multiSampledRenderTarget != nullptr;
}

void DxTextureGetDims(const DxTexture* texture, uint32_t* width, uint32_t* height) {
    *width = texture->m_dims.x;
    *height = texture->m_dims.y;
}

uint32_t DxTextureGetFlags(const DxTexture* texture) {
    // Hides two bits internal to the device textures. The locked flag is left in, so the result
    // can change between a lock and its unlock.
    return texture->m_flags & ~(DX_TEXTURE_STATIC | DX_TEXTURE_SHARED);
}

bool DxTextureIsStatic(const DxTexture* texture) {
    // Reads the bit that DxTextureGetFlags masks out, so it has to be asked for here.
    return (texture->m_flags & DX_TEXTURE_STATIC) != 0;
}
