// The ways of creating a 2D texture from memory or from a device texture,
// and cloning.

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgMem.h"

namespace {

// Format checks shared by the creation paths; false when the format cannot
// be used.
bool GrTex2dCheckFormat(unsigned format) {
    ASSERTMSG(format < GR_FORMATS, "(format >= 0) && (format < GR_FORMATS)");
    // The range test comes first, so ImgFmtClassify is asked only about values below GR_FORMATS.
    if (format >= GR_FORMATS)
        return false;
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    return !(ImgFmtClassify(format) & IMG_FMT_PALETTED);
}

// A handle with the caller's reference.
CIGrTexture* GrTex2dHandleFor(CIGrTexture2dData* data, bool readOnly) {
    CIGrTexture* texture = GrTextureHandleCreate(data, readOnly);
    GrTextureAddRef(texture);
    return texture;
}

// New data filled from bits (or empty without them).
CIGrTexture2dData* GrTex2dCreateFilled(uint8_t** bits, unsigned format, ImgDims dims, unsigned levelsProvided,
                                       uint32_t flags, unsigned category, unsigned arena, unsigned dataArena,
                                       unsigned dataCategory) {
    auto* data = new (dataArena, dataCategory) CIGrTexture2dData(flags);
    // Uses the converted flags of the data and not the caller's. A cursor texture, for example,
    // has gained GR_TEXTURE_DISABLE_MIP_MAPPING there and gets 1 level, where the raw flags could
    // lead to a full chain.
    const unsigned levels = CIGrTexture2dData::CreationLevels(data->m_flags, format, dims, levelsProvided);
    bool rejected = false;
    // Transfer is read from the caller's flags because the constructor strips it from m_flags.
    // Since final is true, SetDeviceData does not look for a waiting high-resolution level.
    data->SetData(bits, format, dims, levelsProvided, levels, (flags & GR_TEXTURE_TRANSFER_OWNERSHIP) != 0, true,
                  &rejected, category, arena);
    return data;
}

CIGrTexture* GrTex2dCreateTarget(ImgDims dims, unsigned category, unsigned format, uint32_t flags) {
    if (!GrTex2dCheckFormat(format))
        return nullptr;
    // No bits are passed, so the device texture is created without an upload. The one level counts
    // as a request, which CreationLevels follows when the flags force it.
    CIGrTexture2dData* data = GrTex2dCreateFilled(nullptr, format, dims, 1, flags,
                                                  category, MEM_ARENA_DEFAULT, MEM_ARENA_DEFAULT, category);
    return GrTex2dHandleFor(data, true);
}

}  // namespace

CIGrTexture* GrTextureCreate(uint8_t** bits, unsigned format, ImgDims dims, unsigned levelsProvided, uint32_t flags,
                             unsigned category, unsigned arena) {
    ASSERT(bits);
    // A null return here or below happens before bits is used, so the caller still owns the bits
    // even if the flags asked for a transfer.
    if (!bits || !GrTex2dCheckFormat(format))
        return nullptr;
    ASSERTMSG(!CIGrTexture2dData::CheckDimsError(dims) || levelsProvided == 1,
              "!CIGrTexture2dData::CheckDimsError(dims) || levels == 1");
    // Dimensions that fail the check are accepted only for a single level: one provided level
    // passes, three are refused.
    if (CIGrTexture2dData::CheckDimsError(dims) && levelsProvided != 1)
        return nullptr;
    CIGrTexture2dData* data =
        GrTex2dCreateFilled(bits, format, dims, levelsProvided, flags, category, arena, arena, category);
    // The handle is writable only for CPU-only data; other textures made from bits are read-only.
    return GrTex2dHandleFor(data, !(data->m_flags & GR_TEXTURE_CPU_ONLY));
}

CIGrTexture* IGrTextureCreate(uint8_t** bits, unsigned format, ImgDims dims, unsigned levels, uint32_t flags,
                              unsigned category, unsigned arena) {
    if (!GrTex2dCheckFormat(format))
        return nullptr;
    ASSERT((flags & GR_TEXTURE_DISABLE_MIP_MAPPING) || !CIGrTexture2dData::CheckDimsError(dims));
    ASSERT(levels);
    // Here the flag and not the level count decides whether dimensions that fail the check are
    // allowed. A level count of zero is refused in either case.
    if (!levels || (!(flags & GR_TEXTURE_DISABLE_MIP_MAPPING) && CIGrTexture2dData::CheckDimsError(dims)))
        return nullptr;
    // Unlike GrTextureCreate, this accepts null bits. The arena and category of the caller apply
    // to the pixels, while the data object itself goes into the default arena.
    CIGrTexture2dData* data = GrTex2dCreateFilled(bits, format, dims, levels, flags, category, arena,
                                                  MEM_ARENA_DEFAULT, GR_TEXTURE_MEM_CATEGORY);
    return GrTex2dHandleFor(data, !(data->m_flags & GR_TEXTURE_CPU_ONLY));
}

CIGrTexture* GrTextureCreateEmpty(unsigned format, ImgDims dims, unsigned levels, uint32_t flags, unsigned category,
                                  unsigned arena) {
    if (!GrTex2dCheckFormat(format))
        return nullptr;
    ASSERT(!CIGrTexture2dData::CheckDimsError(dims));
    // A count needs one of these flags to matter. GR_TEXTURE_FORCE_MIP_LEVELS uses it as given and
    // the other two lead to 1 level; without them CreationLevels would ignore it and take the full
    // chain.
    ASSERT(!levels ||
           (flags & (GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_AUTOGEN_MIPMAPS)));
    if (CIGrTexture2dData::CheckDimsError(dims))
        return nullptr;
    CIGrTexture2dData* data =
        GrTex2dCreateFilled(nullptr, format, dims, levels, flags, category, arena, arena, category);
    return GrTex2dHandleFor(data, false);
}

CIGrTexture* GrTextureCreateEmptyCpu(unsigned format, ImgDims dims, unsigned levels, uint32_t flags,
                                     unsigned category, unsigned arena) {
    if (!GrTex2dCheckFormat(format))
        return nullptr;
    ASSERT(!CIGrTexture2dData::CheckDimsError(dims));
    ASSERT(!levels ||
           (flags & (GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_AUTOGEN_MIPMAPS | GR_TEXTURE_DISABLE_MIP_MAPPING)));
    if (CIGrTexture2dData::CheckDimsError(dims))
        return nullptr;
    // A blit source keeps its pixels in CPU memory, and GrTextureBltCpuToDevice asserts that its
    // source carries the CPU-only flag.
    if (flags & GR_TEXTURE_BLIT_SOURCE)
        flags |= GR_TEXTURE_CPU_ONLY;
    auto* data = new (arena, category) CIGrTexture2dData(flags);
    const unsigned count = CIGrTexture2dData::CreationLevels(data->m_flags, format, dims, levels);
    // The allocation is told that it may fail only when GR_TEXTURE_FIXED_DIMS is set.
    if (!data->AllocCpuBits(format, dims, count, category, arena, (flags & GR_TEXTURE_FIXED_DIMS) != 0)) {
        // No handle refers to the data yet. Taking a reference and dropping it sends the object
        // through its normal destruction, which also corrects s_textureCount.
        data->IncRef();
        data->DecRef();
        return nullptr;
    }
    // Ready here means that the memory exists. AllocCpuBits writes no pixels itself, so the caller
    // still has to fill them.
    data->m_ready = true;
    return GrTex2dHandleFor(data, false);
}

CIGrTexture* GrTextureCreateRenderTarget(ImgDims dims, unsigned category, unsigned format, uint32_t flags,
                                         bool multisample) {
    const uint32_t validFlags = GR_TEXTURE_AUTOGEN_MIPMAPS | GR_TEXTURE_FULL_RES | GR_TEXTURE_SCREEN_SIZED;
    ASSERT(!(flags & ~validFlags));
    // Flags outside validFlags are dropped. Forcing the count, together with the 1 that
    // GrTex2dCreateTarget passes, gives a single level, which GrTextureResizeRenderTarget relies
    // on.
    flags = (flags & validFlags) | DDI_TEXTURE_RENDER_TARGET | GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_FULL_RES;
    if (multisample)
        flags |= DDI_TEXTURE_MULTISAMPLE;
    return GrTex2dCreateTarget(dims, category, format, flags);
}

CIGrTexture* GrTextureCreateRenderTargetRgb(ImgDims dims, bool alpha) {
    return GrTextureCreateRenderTarget(dims, GR_TEXTURE_MEM_CATEGORY, alpha ? GR_FORMAT_ARGB_8888 : GR_FORMAT_XRGB_8888,
                                       0, false);
}

CIGrTexture* GrTextureCreateDepth(unsigned format, ImgDims dims, unsigned category) {
    return GrTex2dCreateTarget(dims, category, format,
                               DDI_TEXTURE_DEPTH | GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FULL_RES);
}

CIGrTexture* GrTextureCreateFromDeviceTexture(GrDdiTexture* deviceTexture, uint32_t flags) {
    auto* data = new (MEM_ARENA_DEFAULT, GR_TEXTURE_MEM_CATEGORY) CIGrTexture2dData(flags);
    // The data takes over the device texture and frees it in its destructor, so the caller must
    // not free it as well.
    data->AdoptDeviceTexture(deviceTexture);
    return GrTextureHandleCreate(data, true);
}

CIGrTexture* GrTextureClone(CIGrTexture* texture, uint32_t flags, unsigned category) {
    ASSERTMSG(texture, "texturePtr");
    CIGrTexture2dData* source = texture ? GrTexture2dDataOf(texture) : nullptr;
    if (!source)
        return nullptr;
    // Size and format are read just below, so a source that is still loading has to be finished
    // first.
    if (!source->IsReady())
        source->CompleteRead(GR_TEXTURE_MEM_CATEGORY);
    const ImgDims dims = source->GetDims();
    const unsigned format = source->GetFormat();
    // Together with the 1 passed below, this limits the clone to level 0, however many levels the
    // source has.
    flags |= GR_TEXTURE_FORCE_MIP_LEVELS;
    const bool cpuCopy = (flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE)) != 0;
    CIGrTexture* copy = cpuCopy ? GrTextureCreateEmptyCpu(format, dims, 1, flags, category, MEM_ARENA_DEFAULT)
                                : GrTextureCreateEmpty(format, dims, 1, flags, category, MEM_ARENA_DEFAULT);
    if (!copy)
        return nullptr;
    CIGrTexture2dData* dest = GrTexture2dDataOf(copy);
    // The four branches cover each pairing of memory and device. Bits in the source mean that its
    // pixels are in CPU memory, and cpuCopy says the same for the clone. Each branch copies only
    // the top level, over its whole area.
    if (source->m_bits && cpuCopy)
        ImgBltFull(dest->m_bits, format, nullptr, source->m_bits, format, nullptr, dims, 1, 0, nullptr);
    else if (source->m_bits)
        GrTextureBltCpuToDevice(copy, texture);
    else if (cpuCopy)
        GrTextureBltDeviceToCpu(copy, texture, 1);
    else
        GrTextureBlitDevice(copy, texture, {0, 0}, {0, 0, dims.x, dims.y}, 0, 0);
    return copy;
}
