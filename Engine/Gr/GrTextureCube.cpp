// Cube and volume texture data: owners, device textures, filling from cube
// images and slice arrays, and cube textures made from bits.

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <algorithm>

namespace {

// Turns cube faces and volume slices held in memory into device textures, and keeps the data
// objects that own them. Creation checks the image, makes the data object and hands it the bits;
// filling then settles the level count, builds missing levels, creates and uploads the device
// texture, and marks the data ready as its last step. An update instead writes faces into the
// device texture that is already there. Levels and format must be set before the device texture is
// made, because its description is read from those members.
bool GrTexCubeIsPow2(uint32_t value) {
    // Zero is refused here, whatever MathIsPow2 makes of it.
    return value && MathIsPow2(value);
}

// Assertion texts of the argument checks, named as the caller names them.
struct GrTexCubeArgTexts {
    const char* bits;
    const char* range;
    const char* palette;
    const char* dims;
    const char* levels;
};

// The checks of cube images given to the creation and update paths; false
// when the image cannot be used.
bool GrTexCubeCheckArgs(const ImgCube* bits, unsigned format, ImgDims dims, unsigned levels,
                        const GrTexCubeArgTexts& texts) {
    ASSERTMSG(bits, texts.bits);
    ASSERTMSG(format < GR_FORMATS, texts.range);
    // Leaves before ImgFmtClassify, so that a format out of range is not classified.
    if (!bits || format >= GR_FORMATS)
        return false;
    const bool paletted = (ImgFmtClassify(format) & IMG_FMT_PALETTED) != 0;
    ASSERTMSG(!paletted, texts.palette);
    ASSERTMSG(!CIGrTextureCubeData::CheckDimsError(dims), texts.dims);
    ASSERTMSG(levels, texts.levels);
    // The conditions are tested again because the call goes on after a reported assertion and must
    // still refuse the image.
    return !paletted && !CIGrTextureCubeData::CheckDimsError(dims) && levels;
}

// levels with DISABLE_MIP_MAPPING (unless FORCE_MIP_LEVELS) cut to 1, and to
// the full chain of dims.
unsigned GrTexCubeLevels(uint32_t flags, unsigned format, ImgDims dims, unsigned levels) {
    levels = std::min(levels, ImgCalcLevelCount(format, dims));
    // FORCE_MIP_LEVELS wins over DISABLE_MIP_MAPPING: of 4 levels asked for an 8 x 8 image, the
    // disable flag alone leaves 1 and both flags together leave 4.
    if ((flags & GR_TEXTURE_DISABLE_MIP_MAPPING) && !(flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        levels = 1;
    return levels;
}

// Copies levelsProvided levels of source into dest (both of levels levels)
// and generates the rest.
void GrTexCubeCompleteChain(uint8_t* const* dest, const uint8_t* const* source, unsigned format, ImgDims dims,
                            unsigned levelsProvided, unsigned levels) {
    // The copy has to come first: the generator is given dest alone, so the levels it starts from
    // must already be in it. With 1 of 4 levels provided, level 0 is copied and levels 1 to 3 are
    // generated.
    ImgBltFull(dest, format, nullptr, source, format, nullptr, dims, levelsProvided, 0, nullptr);
    ImgMipGenerateBlocking(dest, format, dims, nullptr, levelsProvided, levels);
}

// Level pointers of a volume by level: level L holds max(depth >> L, 1)
// slices, slice s being level L of slices[s].
class CGrTexVolumeLevels {
public:
    // Counts the pointers of all levels first, then fills one block with them: a depth of 4 with 3
    // levels needs 4 + 2 + 1 = 7. levels must not exceed MAX_MIP_LEVEL_COUNT, the size of
    // m_levels. The pixels stay with the caller and must outlive this object.
    CGrTexVolumeLevels(uint8_t* const* const* slices, ImgDims3 dims, unsigned levels) {
        unsigned total = 0;
        for (unsigned level = 0; level < levels; ++level)
            total += ImgLevelExtent(dims.n, level);
        m_slices = static_cast<const uint8_t**>(MEM_ALLOC(MEM_ARENA_DEFAULT, ArrayBytes(total, sizeof(uint8_t*)),
                                                         GR_TEXTURE_MEM_CATEGORY_BITS));
        const uint8_t** at = m_slices;
        for (unsigned level = 0; level < levels; ++level) {
            m_levels[level] = at;
            // A smaller level takes the first slices: at depth 4, level 1 consists of level 1 of
            // slices 0 and 1.
            for (uint32_t slice = 0; slice < ImgLevelExtent(dims.n, level); ++slice)
                *at++ = slices[slice][level];
        }
    }
    ~CGrTexVolumeLevels() { MemFree(m_slices); }
    // A copy would free the same pointer block a second time.
    CGrTexVolumeLevels(const CGrTexVolumeLevels&) = delete;
    CGrTexVolumeLevels& operator=(const CGrTexVolumeLevels&) = delete;

    const uint8_t* const* const* Levels() const { return m_levels; }

private:
    // The one owned block; the entries of m_levels point into it.
    const uint8_t** m_slices;
    const uint8_t* const* m_levels[MAX_MIP_LEVEL_COUNT] = {};
};

}  // namespace

// Counts cube and volume data objects alike, as both are built on this base class.
unsigned CIGrTextureCubeKindData::s_textureCubeCount = 0;

// ---- Construction and owners ----

uint32_t CIGrTextureCubeKindData::ConvertToCubeDataFlags(uint32_t flags) {
    // Ownership concerns the bits of one creation call, so it is not kept with the data;
    // GrTextureCubeCreate reads it from its own argument.
    flags &= ~GR_TEXTURE_TRANSFER_OWNERSHIP;
    if (flags & (GR_TEXTURE_CURSOR | DDI_TEXTURE_RENDER_TARGET))
        flags |= GR_TEXTURE_DISABLE_MIP_MAPPING;
    // Has to follow the step above, which may have just set the flag: a render target with no
    // other flag ends up with both DISABLE_MIP_MAPPING and FULL_RES.
    if (flags & GR_TEXTURE_DISABLE_MIP_MAPPING)
        flags |= GR_TEXTURE_FULL_RES;
    return flags;
}

CIGrTextureCubeKindData::CIGrTextureCubeKindData(uint32_t flags) : m_flags(ConvertToCubeDataFlags(flags)) {
    ++s_textureCubeCount;
}

CIGrTextureCubeKindData::~CIGrTextureCubeKindData() {
    ReleaseDeviceTexture();
    // The data owns its file record. Deleting the record also takes it off the cache table and the
    // pending list, so no later frame can fill data that is gone.
    if (m_file)
        GrTextureCubeFileDelete(m_file);
    m_file = nullptr;
    ASSERTMSG(s_textureCubeCount, "s_textureCubeCount");
    // Keeps the unsigned count from wrapping round below zero.
    if (s_textureCubeCount)
        --s_textureCubeCount;
}

void CIGrTextureCubeKindData::AddOwner(CIGrTexture* texture, bool readOnly) {
    // Several owners are expected for CPU-only data alone; for other data this is reported, and
    // the owner is still counted.
    ASSERTMSG(!m_ownerCount || (m_flags & GR_TEXTURE_CPU_ONLY), "!m_ownerCount");
    CountOwner(texture, readOnly);
}

void CIGrTextureCubeKindData::RemoveOwner(CIGrTexture* texture) {
    UncountOwner(texture);
}

unsigned CIGrTextureCubeKindData::GetFileName(char16_t* buffer, unsigned chars) const {
    // Without a file the buffer is left untouched and 0 is returned.
    return m_file ? GrTextureCubeFileName(m_file, buffer, chars) : 0;
}

// Takes ownership of the record. One that is already held is reported and then deleted before it
// is replaced.
void CIGrTextureCubeKindData::SetFile(CIGrTextureCubeFile* file) {
    ASSERTMSG(!m_file, "!m_file");
    if (m_file)
        GrTextureCubeFileDelete(m_file);
    m_file = file;
}

// ---- Device textures ----

GrDdiTexture* CIGrTextureCubeKindData::CreateDeviceTexture(uint32_t type, uint32_t width, uint32_t height,
                                                           uint32_t depth, unsigned category,
                                                           unsigned* levels) const {
    // Reads m_levels, m_flags and m_format, so the caller must have set them for the new image
    // before this call.
    const GrDdiTextureDesc desc = {width, height, depth, m_levels, m_flags, type, m_format, category,
                                   MEM_ARENA_DEFAULT};
    GrDdiTexture* texture = DdiTextureCreate(desc);
    // A device without mip-mapped cube textures makes fewer levels.
    *levels = texture ? std::min(m_levels, unsigned(DdiTextureGetLevels(texture))) : 0;
    return texture;
}

// Takes ownership of a texture that already holds its image, since m_ready is set here. The old
// texture goes first, while m_deviceTexture still names it.
void CIGrTextureCubeKindData::SetDeviceTexture(GrDdiTexture* texture) {
    ReleaseDeviceTexture();
    m_deviceTexture = texture;
    DdiTextureRegister(texture, DdiId());
    GrIdMarkDriverData(DDI_ID_TEXTURE_DATA, DdiId());
    m_ready = true;
}

void CIGrTextureCubeKindData::ReleaseDeviceTexture() {
    if (!m_deviceTexture)
        return;
    // The device has to drop its references before the texture they point to is freed.
    GrDevForgetTexture(m_deviceTexture, DdiId());
    DdiTextureFree(m_deviceTexture);
    m_deviceTexture = nullptr;
    GrIdClearDriverData(DDI_ID_TEXTURE_DATA, DdiId());
}

GrDdiTexture* GrTextureCubeKindDeviceTexture(const CIGrTextureData* data) {
    const uint32_t type = data->GetType();
    // The cast below is valid for these two types alone; data of another type gives null, as does
    // data without a device texture.
    if (type != DDI_TEXTURE_CUBE && type != DDI_TEXTURE_3D)
        return nullptr;
    return static_cast<const CIGrTextureCubeKindData*>(data)->m_deviceTexture;
}

unsigned GrTextureCubeGetLiveCount() {
    return CIGrTextureCubeKindData::s_textureCubeCount;
}

// ---- Cubes ----

bool CIGrTextureCubeData::CheckDimsError(ImgDims dims) {
    // True means unusable: 8 x 4 is not square, 6 x 6 is not a power of two and 2 x 2 is too
    // small, while 4 x 4 passes. Height needs no test of its own because it must equal the width.
    return dims.x != dims.y || dims.x < 4 || !GrTexCubeIsPow2(dims.x);
}

void CIGrTextureCubeData::SetCubeData(ImgCube* faces, unsigned format, ImgDims dims, unsigned levelsProvided,
                                      unsigned levels, bool transfer, unsigned category) {
    ASSERTMSG(faces, "bits");
    if (!faces || !levelsProvided)
        return;
    // Extra levels are ignored: an image that brings 4 levels but may have 1 is uploaded with its
    // first level.
    m_levels = GrTexCubeLevels(m_flags, format, dims, levels);
    m_format = format;
    m_dims = dims;
    // Tells whether faces is to be freed here: true for an image handed over, and for the
    // completed copy made below.
    bool owned = transfer;
    if (levelsProvided < m_levels) {
        ImgCube* full = ImgMemAllocCube(format, dims, m_levels, category);
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            GrTexCubeCompleteChain(full->faces[face], faces->faces[face], format, dims, levelsProvided, m_levels);
        // The given image can go now that all six faces are copied. One that was not handed over
        // stays with the caller.
        if (transfer)
            ImgMemFree(faces);
        faces = full;
        owned = true;
    }
    // The device may make fewer levels than m_levels, and the upload must stop at the number it
    // made.
    unsigned made = 0;
    GrDdiTexture* texture = CreateDeviceTexture(DDI_TEXTURE_CUBE, dims.x, dims.y, 1, category, &made);
    if (texture)
        DdiTextureUploadCube(texture, made, format, faces->faces);
    if (owned)
        ImgMemFree(faces);
    // Comes after the upload, so that data marked ready has its faces in place. Without a device
    // texture the format, size and levels are still set, but the data is not marked ready.
    if (texture)
        SetDeviceTexture(texture);
}

void CIGrTextureCubeData::UploadFaces(const ImgCube* faces, uint32_t faceMask) {
    const unsigned levels = std::min(m_levels, unsigned(DdiTextureGetLevels(m_deviceTexture)));
    // Bit f of the mask selects face f, so 0x21 means faces 0 and 5. A null entry leaves that face
    // of the texture as it was.
    const uint8_t* const* masked[IMG_CUBE_FACES] = {};
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
        masked[face] = (faceMask >> face) & 1 ? faces->faces[face] : nullptr;
    DdiTextureUploadCube(m_deviceTexture, levels, m_format, masked);
}

CIGrTexture* GrTextureCubeCreate(ImgCube* bits, unsigned format, ImgDims dims, unsigned levels, uint32_t flags,
                                 unsigned category) {
    const bool usable = GrTexCubeCheckArgs(bits, format, dims, levels,
                                           {"bits", "(format >= 0) && (format < GR_FORMATS)",
                                            "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)",
                                            "!CIGrTextureCubeData::CheckDimsError(dims)", "levels"});
    ASSERTMSG(!(flags & GR_TEXTURE_CPU_ONLY), "!(flags & GR_TEXTURE_CPU_ONLY)");
    // On refusal nothing has taken the bits, so they remain the caller's even when ownership was
    // to be transferred.
    if (!usable || (flags & GR_TEXTURE_CPU_ONLY))
        return nullptr;
    auto* data = new (MEM_ARENA_DEFAULT, GR_TEXTURE_MEM_CATEGORY) CIGrTextureCubeData(flags);
    data->SetCubeData(bits, format, dims, levels, levels, (flags & GR_TEXTURE_TRANSFER_OWNERSHIP) != 0, category);
    CIGrTexture* texture = GrTextureHandleCreate(data, true);
    // This reference belongs to the caller, who gives it back with GrTextureRelease.
    GrTextureAddRef(texture);
    return texture;
}

CIGrTexture* GrTextureCubeCreateDefault(ImgCube* bits, unsigned format, ImgDims dims, unsigned levels,
                                        uint32_t flags) {
    return GrTextureCubeCreate(bits, format, dims, levels, flags, GR_TEXTURE_MEM_CATEGORY_BITS);
}

bool GrTextureCubeUpdate(CIGrTexture* destTex, ImgCube* sourceBits, unsigned sourceFormat, ImgDims sourceDims,
                         unsigned sourceLevels) {
    return GrTextureCubeUpdateFaces(destTex, sourceBits, sourceFormat, sourceDims, sourceLevels,
                                    GR_TEXTURE_CUBE_ALL_FACES);
}

bool GrTextureCubeUpdateFaces(CIGrTexture* destTex, ImgCube* sourceBits, unsigned sourceFormat, ImgDims sourceDims,
                              unsigned sourceLevels, uint32_t faceMask) {
    const bool usable = GrTexCubeCheckArgs(sourceBits, sourceFormat, sourceDims, sourceLevels,
                                           {"sourceBits", "(sourceFormat >= 0) && (sourceFormat < GR_FORMATS)",
                                            "!(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED)",
                                            "!CIGrTextureCubeData::CheckDimsError(sourceDims)", "sourceLevels"});
    ASSERTMSG(destTex, "destTex");
    if (!usable)
        return false;
    CIGrTextureData* data = destTex ? destTex->Data() : nullptr;
    CIGrTextureCubeData* destData =
        data && data->GetType() == DDI_TEXTURE_CUBE ? static_cast<CIGrTextureCubeData*>(data) : nullptr;
    ASSERTMSG(destData, "destData");
    // Nothing is converted, so all three must match what the data holds. m_levels is the count
    // after the cut: a texture made from 4 levels with mip mapping disabled takes a source of 1
    // level.
    if (!destData || sourceFormat != destData->m_format || !(sourceDims == destData->m_dims) ||
        sourceLevels != destData->m_levels ||
        !ImgMemValidateCube(sourceBits, sourceFormat, sourceDims, sourceLevels))
        return false;
    ASSERTMSG(destData->m_deviceTexture, "m_deviceTexture");
    if (!destData->m_deviceTexture)
        return false;
    destData->UploadFaces(sourceBits, faceMask);
    destData->m_ready = true;
    return true;
}

// ---- Volumes ----

bool CIGrTextureVolumeData::CheckDimsError(ImgDims3 dims) {
    // Unlike cubes, volumes need neither equal sides nor a minimum size: 1 x 1 x 1 passes, while 4
    // x 4 x 3 fails on its depth.
    return !GrTexCubeIsPow2(dims.x) || !GrTexCubeIsPow2(dims.y) || !GrTexCubeIsPow2(dims.n);
}

void CIGrTextureVolumeData::SetVolumeData(uint8_t*** slices, unsigned format, ImgDims3 dims, unsigned levelsProvided,
                                          unsigned levels, bool transfer, unsigned category) {
    ASSERTMSG(slices && !m_bits, "bits && !m_bits");
    if (!slices || m_bits || !levelsProvided)
        return;
    const ImgDims sliceDims = {dims.x, dims.y};
    // Width and height alone set the length of the chain; a 4 x 4 x 2 volume has the 3 levels of a
    // 4 x 4 image.
    const unsigned chain = ImgCalcLevelCount(format, sliceDims);
    // The requested count matters only with FORCE_MIP_LEVELS. Otherwise a 4 x 4 file with 1 level
    // gets all 3, the missing two being generated below.
    if (!(m_flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        levels = (m_flags & GR_TEXTURE_DISABLE_MIP_MAPPING) ? 1 : chain;
    m_levels = std::min(levels, chain);
    m_format = format;
    m_dims = dims;
    bool owned = transfer;
    if (levelsProvided < m_levels) {
        uint8_t*** full = ImgMemAllocSlices(format, dims, m_levels, GR_TEXTURE_MEM_CATEGORY_BITS);
        for (uint32_t slice = 0; slice < dims.n; ++slice)
            GrTexCubeCompleteChain(full[slice], slices[slice], format, sliceDims, levelsProvided, m_levels);
        if (transfer)
            ImgMemFree(slices);
        slices = full;
        owned = true;
    }
    unsigned made = 0;
    GrDdiTexture* texture = CreateDeviceTexture(DDI_TEXTURE_3D, dims.x, dims.y, dims.n, category, &made);
    if (texture) {
        // Built for the levels the device made, from the slices as they are after any completion.
        // It points into them, so it must be gone before they are freed below.
        const CGrTexVolumeLevels byLevel(slices, dims, made);
        DdiTextureUploadVolume(texture, made, format, byLevel.Levels());
    }
    if (owned)
        ImgMemFree(slices);
    if (texture)
        SetDeviceTexture(texture);
}
