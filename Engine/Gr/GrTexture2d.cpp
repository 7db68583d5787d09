// 2D texture data: owners, locks, filling with pixels and the device
// textures behind it.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <algorithm>

namespace {

// SetData compares both sides of a cursor texture with this and stops before it stores format,
// dimensions or bits when either differs. A 32 by 16 image is refused just like a 64 by 64 one.
enum : uint32_t { GR_TEX2D_CURSOR_DIM = 32 };

// The cursor texture that waits for its bits.
struct GrTex2dPendingCursor {
    // A plain pointer that holds no reference, so it does not keep the data alive. The destructor
    // of the data clears the record if it still names that object.
    CIGrTexture2dData* data = nullptr;
    int32_t x = 0;
    int32_t y = 0;
};

// There is one slot, so a later request for a texture that is not ready replaces an earlier one.
// Null data means that nothing waits.
GrTex2dPendingCursor s_tex2dPendingCursor;

// Works from the CPU copy, so it can run only once the bits are in place. SetData calls it for a
// request that had to wait, GrTextureSetCursor for a texture that is already ready.
void GrTex2dApplyCursor(const CIGrTexture2dData& data, int32_t x, int32_t y) {
    ASSERTMSG(data.m_flags & GR_TEXTURE_CURSOR, "m_flags & GR_TEXTURE_CURSOR");
    IGrDdi* ddi = DdiGet();
    if (!ddi || !data.m_bits)
        return;
    ddi->SetCursorImage(data.m_bits[0], data.m_format, data.m_dims.x, data.m_dims.y);
    ddi->SetCursorHotSpot(x, y);
}

// Uploads levels 0..count-1 of bits, generating those after levelsProvided
// in a temporary image.
void GrTex2dUploadLevels(GrDdiTexture* texture, unsigned format, ImgDims dims, uint8_t* const* bits,
                         unsigned levelsProvided, unsigned count) {
    ASSERT(levelsProvided > 0);
    // The missing levels are generated from the ones provided, so with none of them there is
    // nothing to start from.
    if (!levelsProvided)
        return;
    // The caller's array can go up as it stands when it covers the whole count. Surplus levels are
    // left out: with 7 provided and a count of 5, 5 levels are uploaded.
    if (levelsProvided >= count) {
        DdiTextureUploadLevels(texture, count, format, bits);
        return;
    }
    // The caller's array has no room for the generated levels, so a full chain is built here. With
    // 2 levels provided and a count of 6, the copy fills levels 0 and 1 and the generator fills 2
    // to 5. The last argument lets the allocation fail, in which case nothing is uploaded.
    uint8_t** full = ImgMemAlloc(format, dims, count, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT, true);
    if (!full)
        return;
    ImgBltFull(full, format, nullptr, bits, format, nullptr, dims, levelsProvided, 0, nullptr);
    ImgMipGenerateBlocking(full, format, dims, nullptr, levelsProvided, count);
    DdiTextureUploadLevels(texture, count, format, full);
    ImgMemFree(full);
}

// Level 0 from topLevel (tight rows), level m from level m - 1 of lowBits.
void GrTex2dUploadWithTopLevel(GrDdiTexture* texture, unsigned format, ImgDims dims, const uint8_t* topLevel,
                               uint8_t* const* lowBits, unsigned lowLevels, unsigned made) {
    const ImgRect whole = {0, 0, dims.x, dims.y};
    DdiTextureUploadLevel(texture, 0, format, topLevel, 0, dims, {0, 0}, whole);
    // Stops at whichever ends first, the levels the device made or the levels in lowBits. With
    // made 4 and lowLevels 3, levels 1, 2 and 3 come from lowBits[0], [1] and [2].
    for (unsigned level = 1; level < made && level - 1 < lowLevels; ++level) {
        const ImgDims levelDims = ImgLevelDims(dims, level);
        DdiTextureUploadLevel(texture, level, format, lowBits[level - 1], 0, levelDims, {0, 0},
                              {0, 0, levelDims.x, levelDims.y});
    }
}

}  // namespace

// Raised in the constructor and lowered in the destructor, so it counts data objects and not the
// handles that refer to them.
unsigned CIGrTexture2dData::s_textureCount = 0;

// The levels argument goes both ways: the wanted count comes in and the count the device made goes
// out. On failure the result is null and *levels keeps its value. Without topLevel and bits the
// texture is created and nothing is uploaded.
GrDdiTexture* GrTextureCreateDeviceTexture(uint32_t flags, unsigned format, int32_t ddiId, ImgDims dims,
                                           unsigned* levels, const uint8_t* topLevel, uint8_t* const* bits,
                                           unsigned levelsProvided, unsigned category, unsigned arena) {
    ASSERT(!(flags & GR_TEXTURE_BLIT_SOURCE));
    // Caps the request at the full chain for this size and format. If 12 levels are wanted and the
    // chain has 9, 9 are asked for.
    const unsigned asked = std::min(*levels, ImgCalcLevelCount(format, dims));
    const GrDdiTextureDesc desc = {dims.x, dims.y, 1, asked, flags, DDI_TEXTURE_2D, format, category, arena};
    GrDdiTexture* texture = DdiTextureCreate(desc);
    if (!texture)
        return nullptr;
    (void)ddiId;
    // The device decides the final count, so the uploads and the caller's *levels follow what it
    // made and not what was asked.
    const unsigned made = DdiTextureGetLevels(texture);
    // In this case bits starts at level 1, because level 0 comes from topLevel. It must hold asked
    // - 1 levels, so 8 of them when 9 are asked for; levelsProvided plays no part.
    if (topLevel) {
        ASSERT(bits);
        if (bits)
            GrTex2dUploadWithTopLevel(texture, format, dims, topLevel, bits, asked ? asked - 1 : 0, made);
    } else if (bits) {
        GrTex2dUploadLevels(texture, format, dims, bits, levelsProvided, made);
    }
    *levels = made;
    return texture;
}

// ---- Construction and owners ----

uint32_t CIGrTexture2dData::ConvertTo2dDataFlags(uint32_t flags) {
    // Ownership transfer concerns the single call that hands over bits, so it is not kept in
    // m_flags. GrTex2dCreateFilled reads it from the caller's flags instead.
    flags &= ~GR_TEXTURE_TRANSFER_OWNERSHIP;
    // Must come before the test of GR_TEXTURE_DISABLE_MIP_MAPPING below, so that the flag added
    // here also brings in GR_TEXTURE_FULL_RES. A depth texture thus ends up with both.
    if (flags & (GR_TEXTURE_CURSOR | DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))
        flags |= GR_TEXTURE_DISABLE_MIP_MAPPING;
    if (flags & GR_TEXTURE_DISABLE_MIP_MAPPING)
        flags |= GR_TEXTURE_FULL_RES;
    return flags;
}

unsigned CIGrTexture2dData::CreationLevels(uint32_t flags, unsigned format, ImgDims dims, unsigned levels) {
    // A forced count wins over the flags tested next, so a render target forced to 1 level stays
    // at 1 even with GR_TEXTURE_AUTOGEN_MIPMAPS. A count of zero cannot be forced and falls
    // through.
    if (levels && (flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        return levels;
    if (flags & (GR_TEXTURE_AUTOGEN_MIPMAPS | GR_TEXTURE_DISABLE_MIP_MAPPING))
        return 1;
    return ImgCalcLevelCount(format, dims);
}

CIGrTexture2dData::CIGrTexture2dData(uint32_t flags) : m_flags(ConvertTo2dDataFlags(flags)) {
    m_dependents.SetGrowSize(8);
    ++s_textureCount;
}

CIGrTexture2dData::~CIGrTexture2dData() {
    // An open lock is ended first, while the bits and the device texture it gave access to still
    // exist.
    if (m_lockRelease)
        EndLock();
    GrTexture2dFileDataDestroyed(this);
    GrTextureOpDataDestroyed(this);
    ReleaseDeviceTexture();
    ImgMemFree(m_bits);
    m_bits = nullptr;
    ASSERTMSG(s_textureCount, "s_textureCount");
    if (s_textureCount)
        --s_textureCount;
    // Otherwise the slot would point to freed memory, and new data at the same address could be
    // taken for the waiting cursor in SetData.
    if (s_tex2dPendingCursor.data == this)
        s_tex2dPendingCursor = {};
}

void CIGrTexture2dData::AddOwner(CIGrTexture* texture, bool readOnly) {
    CountOwner(texture, readOnly);
}

void CIGrTexture2dData::RemoveOwner(CIGrTexture* texture) {
    UncountOwner(texture);
}

unsigned CIGrTexture2dData::GetFileName(char16_t* buffer, unsigned chars) const {
    // The high-resolution file gives the name when both are set. With neither, the result is 0 and
    // the buffer is not written.
    const CIGrTexture2dFile* file = m_fileHighRes ? m_fileHighRes : m_fileLowRes;
    return file ? GrTexture2dFileName(file, buffer, chars) : 0;
}

// ---- Locks ----

void* CIGrTexture2dData::Lock(uint32_t* pitch, FGrTextureLockRelease release, void* context) {
    m_lockRelease = release;
    m_lockContext = context;
    // CPU data needs no device lock: the caller writes straight into level 0, with a pitch
    // computed from the format and width.
    if (m_bits) {
        *pitch = ImgCalcPitch(m_format, m_dims.x, 0);
        return m_bits[0];
    }
    GrDdiLock lock = {};
    if (!DdiTextureLock(m_deviceTexture, 0, &lock) || !lock.bits) {
        // The caller gets null and holds no lock, so the callback stored above must not stay
        // behind for EndLock to run.
        m_lockRelease = nullptr;
        m_lockContext = nullptr;
        return nullptr;
    }
    *pitch = lock.pitch;
    return lock.bits;
}

uint32_t CIGrTexture2dData::EndLock() {
    FGrTextureLockRelease release = m_lockRelease;
    if (!release)
        return 0;
    void* context = m_lockContext;
    // Both fields are cleared before the call, so a callback that comes back into EndLock, or
    // leads to the destructor, does not run the release a second time.
    m_lockRelease = nullptr;
    m_lockContext = nullptr;
    return release(context);
}

void CIGrTexture2dData::Unlock(uint32_t, const ImgRect*) {
    // An explicit unlock drops the callback without calling it; EndLock is the path that runs it.
    m_lockRelease = nullptr;
    m_lockContext = nullptr;
    if (m_bits) {
        ASSERT_ALWAYS("Need to handle dirty rects");
        return;
    }
    DdiTextureUnlock(m_deviceTexture, 0);
}

void CIGrTexture2dData::UnlockRects(unsigned rectCount, const ImgRect* rects) {
    m_lockRelease = nullptr;
    m_lockContext = nullptr;
    if (m_bits)
        return;
    // The device call takes its own rectangle type with signed corners, so the list is rebuilt in
    // temporary memory with the coordinates unchanged.
    TFArray<GrDdiRect> deviceRects(MEM_ARENA_TEMP, rectCount);
    for (unsigned i = 0; i < rectCount; ++i)
        deviceRects[i] = {int32_t(rects[i].x0), int32_t(rects[i].y0), int32_t(rects[i].x1), int32_t(rects[i].y1)};
    DdiTextureUnlockRects(m_deviceTexture, 0, rectCount, deviceRects.Ptr());
}

// ---- Device textures ----

void CIGrTexture2dData::SetDeviceTexture(GrDdiTexture* texture) {
    ASSERTMSG(!m_deviceTexture, "!m_deviceTexture");
    // SetDeviceData and GrTextureResizeRenderTarget release the old texture before they come here.
    // One that is still present is released now, since overwriting the pointer would leak it.
    if (m_deviceTexture)
        ReleaseDeviceTexture();
    // From here on the data owns the texture, and ReleaseDeviceTexture frees it.
    m_deviceTexture = texture;
    DdiTextureRegister(texture, DdiId());
    GrIdMarkDriverData(DDI_ID_TEXTURE_DATA, DdiId());
    m_ready = true;
}

void CIGrTexture2dData::ReleaseDeviceTexture() {
    // Callers need not check first; on a first fill, for example, there is no texture yet.
    if (!m_deviceTexture)
        return;
    // The device layer is told to forget the texture while the pointer is still valid, so this has
    // to stay ahead of the free.
    GrDevForgetTexture(m_deviceTexture, DdiId());
    DdiTextureFree(m_deviceTexture);
    m_deviceTexture = nullptr;
    GrIdClearDriverData(DDI_ID_TEXTURE_DATA, DdiId());
}

void CIGrTexture2dData::AdoptDeviceTexture(GrDdiTexture* texture) {
    SetDeviceTexture(texture);
    // The creator passes no description, so format, size and level count are read back from the
    // texture itself.
    m_format = DdiTextureGetFormat(texture);
    DdiTextureGetDims(texture, &m_dims.x, &m_dims.y);
    m_levels = DdiTextureGetLevels(texture);
}

// ---- Filling ----

bool CIGrTexture2dData::AllocCpuBits(unsigned format, ImgDims dims, unsigned levels, unsigned category,
                                     unsigned arena, bool mayFail) {
    ASSERT(m_flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE));
    ASSERTMSG(format < GR_FORMATS, "(format >= 0) && (format < GR_FORMATS)");
    if (format >= GR_FORMATS)
        return false;
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(!CIGrTexture2dData::CheckDimsError(dims));
    if (!levels)
        levels = ImgCalcLevelCount(format, dims);
    // Existing bits are kept, contents included. The call then only confirms that they have the
    // requested shape and allocates nothing.
    if (m_bits) {
        ASSERT(dims == m_dims);
        ASSERT(format == m_format);
        ASSERT(levels == m_levels);
        return true;
    }
    m_bits = ImgMemAlloc(format, dims, levels, category, arena, mayFail);
    if (!m_bits)
        return false;
    // Written only after the allocation has succeeded, so a failed call leaves the old description
    // in place.
    m_dims = dims;
    m_levels = levels;
    m_format = format;
    return true;
}

void CIGrTexture2dData::SetCpuBits(uint8_t** bits, unsigned levelsProvided, bool transfer, bool* rejected,
                                   unsigned category, unsigned arena) {
    ASSERT(m_flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_CURSOR));
    ASSERT(!(m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)));
    // Without bits the texture stays empty, and *rejected keeps the false that SetData gave it.
    if (!bits)
        return;
    // Handed-over bits are adopted only if their memory fits the full chain described by these
    // fields, so SetData must set format, dimensions and levels before this call.
    const bool adoptable = transfer && ImgMemValidate(bits, m_format, m_dims, m_levels);
    *rejected = transfer && !adoptable;
    if (adoptable) {
        m_bits = bits;
    } else {
        m_bits = ImgMemAlloc(m_format, m_dims, m_levels, category, arena, false);
        if (m_bits)
            ImgBltFull(m_bits, m_format, nullptr, bits, m_format, nullptr, m_dims,
                       std::min(m_levels, levelsProvided), 0, nullptr);
        // Bits that were handed over but could not be adopted have been copied, so they are freed
        // here. Either way the caller no longer owns them.
        if (*rejected)
            ImgMemFree(bits);
    }
    // Fills the rest of the chain in place: with 1 level provided out of 5, levels 1 to 4 are
    // generated.
    if (m_bits && levelsProvided < m_levels)
        ImgMipGenerateBlocking(m_bits, m_format, m_dims, nullptr, levelsProvided, m_levels);
}

bool CIGrTexture2dData::SetData(uint8_t** bits, unsigned format, ImgDims dims, unsigned levelsProvided,
                                unsigned levels, bool transferOwnership, bool final, bool* rejected,
                                unsigned category, unsigned arena) {
    ASSERTMSG(!m_bits, "!m_bits");
    *rejected = false;
    if ((m_flags & GR_TEXTURE_CURSOR) && (dims.x != GR_TEX2D_CURSOR_DIM || dims.y != GR_TEX2D_CURSOR_DIM)) {
        LogMsg(LOG_SEVERITY_ERROR, "Cursor dimensions must be %ux%u", unsigned(GR_TEX2D_CURSOR_DIM),
               unsigned(GR_TEX2D_CURSOR_DIM));
        // The bits were handed over: they are not kept.
        if (transferOwnership)
            ImgMemFree(bits);
        return true;
    }
    if (IsCpuData()) {
        m_format = format;
        m_dims = dims;
        m_levels = levels;
        SetCpuBits(bits, levelsProvided, transferOwnership, rejected, category, arena);
        // A request made before the pixels came is served now. It has to follow SetCpuBits,
        // because the cursor is read from m_bits, and the slot is emptied so that it is applied
        // once.
        if (s_tex2dPendingCursor.data == this) {
            ASSERTMSG(!m_textureOp, "!m_textureOp");
            GrTex2dApplyCursor(*this, s_tex2dPendingCursor.x, s_tex2dPendingCursor.y);
            s_tex2dPendingCursor = {};
        }
        m_ready = true;
        return true;
    }
    // Branches off before the fields below are overwritten, because JoinHighResLevel compares the
    // new size with the low-resolution size still held in m_dims.
    if (final && m_fileLowRes)
        return JoinHighResLevel(bits, transferOwnership, format, dims);
    m_format = format;
    m_dims = dims;
    m_levels = levels;
    return SetDeviceData(bits, levelsProvided, transferOwnership, final, category, arena);
}

// The high-resolution top level of a streamed texture arrives over the
// low-resolution device texture.
bool CIGrTexture2dData::JoinHighResLevel(uint8_t** bits, bool transferOwnership, unsigned format, ImgDims dims) {
    ASSERT(transferOwnership);
    if (dims == GrTexture2dFileDims(m_fileLowRes)) {
        m_resState = GR_TEX_RES_HIGH;
    } else if (!m_deviceTexture) {
        // The level waits in its record for the low-resolution fill.
        m_ready = false;
        // Leaves before the free at the end, since SetDeviceData will still need these bits as its
        // top level.
        return false;
    } else if (DdiTextureIsStatic(m_deviceTexture)) {
        // A placeholder shows whatever arrives.
    } else if (dims.x == m_dims.x * 2 && dims.y == m_dims.y * 2 && bits &&
               DdiTextureUpRes(m_deviceTexture, format, bits[0], dims.x, dims.y)) {
        // The device texture has grown by one step, for example from 256x128 to 512x256, so size
        // and level count are brought into line with it.
        m_dims = dims;
        m_levels = DdiTextureGetLevels(m_deviceTexture);
        m_resState = GR_TEX_RES_HIGH;
    } else {
        // The size is not exactly double, there are no bits, or the device declined. The
        // low-resolution texture stays in use and still counts as ready.
        m_resState = GR_TEX_RES_LOW;
    }
    if (transferOwnership)
        ImgMemFree(bits);
    m_ready = true;
    return true;
}

bool CIGrTexture2dData::SetDeviceData(uint8_t** bits, unsigned levelsProvided, bool transferOwnership, bool final,
                                      unsigned category, unsigned arena) {
    const uint8_t* topLevel = nullptr;
    unsigned highFormat = GR_FORMATS;
    ImgDims highDims = {0, 0};
    unsigned highLevels = 0;
    uint8_t** highBits = (!final && m_fileHighRes)
                             ? GrTexture2dFileDecodedBits(m_fileHighRes, &highFormat, &highDims, &highLevels)
                             : nullptr;
    // The top level is uploaded as the low chain's format.
    if (highBits && highFormat == m_format && highDims.x == m_dims.x * 2 && highDims.y == m_dims.y * 2 && bits) {
        // The waiting level becomes level 0 and bits supplies level 1 downwards, which is why its
        // size must be exactly double. A 256x256 chain of 9 levels turns into 512x512 with 10.
        topLevel = highBits[0];
        m_dims = highDims;
        ++m_levels;
        m_resState = GR_TEX_RES_HIGH;
    }
    GrDdiTexture* texture = GrTextureCreateDeviceTexture(m_flags, m_format, DdiId(), m_dims, &m_levels, topLevel,
                                                         bits, levelsProvided, category, arena);
    ASSERT(texture);
    if (texture) {
        // The old texture is released only once the new one exists.
        ReleaseDeviceTexture();
        SetDeviceTexture(texture);
    }
    if (topLevel) {
        // Must wait until the upload is done, because topLevel points into these bits.
        GrTexture2dFileFreeBits(m_fileHighRes);
    } else if (m_resState == GR_TEX_RES_RELOAD) {
        m_resState = GR_TEX_RES_LOW;
        GrTextureLodLeaveReload(this);
    }
    if (transferOwnership)
        ImgMemFree(bits);
    m_ready = texture != nullptr;
    return m_ready;
}

bool CIGrTexture2dData::SaveToFile(const char16_t* path) {
    // Saving reads the CPU copy, so a texture that lives only on the device gives false.
    ASSERTMSG(m_bits, "m_bits");
    if (!m_bits)
        return false;
    return GrImageSaveToFile(path, m_bits, m_format, m_dims, m_levels, 1, 0);
}

void GrTextureSetCursor(CIGrTexture* texture, int32_t hotspotX, int32_t hotspotY) {
    // A null texture removes the cursor image and moves the hot spot back to 0, 0.
    if (!texture) {
        if (IGrDdi* ddi = DdiGet()) {
            ddi->SetCursorImage(nullptr, GR_FORMATS, 0, 0);
            ddi->SetCursorHotSpot(0, 0);
        }
        return;
    }
    CIGrTexture2dData* data = GrTexture2dDataOf(texture);
    if (!data)
        return;
    if (data->IsReady()) {
        GrTex2dApplyCursor(*data, hotspotX, hotspotY);
        return;
    }
    // The pixels are not there yet; SetData applies the cursor when they arrive.
    s_tex2dPendingCursor = {data, hotspotX, hotspotY};
}

unsigned GrTextureGetLiveCount() {
    return CIGrTexture2dData::s_textureCount;
}
