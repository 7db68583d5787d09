#include "Game/Emblem/EmContextInt.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Emblem/EmLoader.h"

#include <algorithm>

namespace Emblem {

namespace {

enum : uint32_t {
    EMBLEM_CONTENT_TYPE_IMAGE_LIST = 9,
    EMBLEM_CONTENT_TYPE_COLOR_PALETTE = 57,
};

// The colour shift that the composite passes take from a colour (its
// variant 1).
inline constexpr uint32_t EMBLEM_COLOR_VARIANT = 1;

// The content lookups see the content context of the calling thread.
const Content::IContentDef* EmFindDef(uint32_t type, const char16_t* name) {
    const Content::CContext* content = CnContextGet();
    return content ? content->FindTyped(type, CStrPtr::Make(name)) : nullptr;
}

const Content::IEmblemImageListDef* EmFindList(const char16_t* name) {
    return static_cast<const Content::IEmblemImageListDef*>(EmFindDef(EMBLEM_CONTENT_TYPE_IMAGE_LIST, name));
}

ImgCompositePass EmColorShift(const Content::IColorDef* color) {
    float values[5];
    color->GetMaterialColor(values, EMBLEM_COLOR_VARIANT);
    return ImgCompositePass{values[0], values[1], values[2], values[3], values[4]};
}

// The first count image files of an emblem image (fewer when it has
// fewer), loaded as blit sources; released with the object.
class CEmImageFiles {
public:
    CEmImageFiles(const Content::IEmblemImage* image, unsigned count) {
        const unsigned available = image ? std::min(image->GetImageCount(), unsigned(kMax)) : 0;
        m_count = std::min(count, available);
        for (unsigned i = 0; i < m_count; ++i) {
            const Content::CImage* file = image->GetImage(i);
            const char16_t* name = file ? file->m_FileImage.m_str : nullptr;
            m_textures[i] = name && name[0] ? GrTextureCreateFromFile(name, EMBLEM_IMAGE_LOAD_FLAGS,
                                                                      EMBLEM_MEM_CATEGORY, EMBLEM_MEM_ARENA)
                                            : nullptr;
        }
    }
    ~CEmImageFiles() {
        for (unsigned i = 0; i < m_count; ++i)
            GrTextureRelease(m_textures[i]);
    }
    CEmImageFiles(const CEmImageFiles&) = delete;
    CEmImageFiles& operator=(const CEmImageFiles&) = delete;

    // The file at index, null past the files.
    CIGrTexture* At(unsigned index) const { return index < m_count ? m_textures[index] : nullptr; }

private:
    static constexpr unsigned kMax = 4;
    CIGrTexture* m_textures[kMax] = {};
    unsigned m_count = 0;
};

void EmComposite(CIGrTexture* work, CIGrTexture* source, unsigned passCount, const GrTextureCompositePass* passes) {
    if (!source)
        return;
    const ImgRect whole{0, 0, EMBLEM_TEXTURE_SIZE, EMBLEM_TEXTURE_SIZE};
    GrTextureComposite(work, source, ImgDims{0, 0}, whole, passCount, passes, EMBLEM_MEM_CATEGORY);
}

// Draws the foreground's base picture onto the work texture, dyed by
// colours 1 and 2 where its masks cover and cut by its last mask.
void EmDrawForeground(CIGrTexture* work, const Content::IEmblemImage* foreground,
                      const Content::IColorDef* const colors[EMBLEM_COLOR_SLOTS]) {
    const CEmImageFiles files(foreground, 4);
    const ImgCompositePass primary = EmColorShift(colors[EMBLEM_COLOR_SLOT_FOREGROUND_PRIMARY]);
    const ImgCompositePass secondary = EmColorShift(colors[EMBLEM_COLOR_SLOT_FOREGROUND_SECONDARY]);
    const GrTextureCompositePass passes[3] = {
        {files.At(1), &primary, EMBLEM_PASS_DYE},
        {files.At(2), &secondary, EMBLEM_PASS_DYE},
        {files.At(3), nullptr, EMBLEM_PASS_CUT},
    };
    EmComposite(work, files.At(0), 3, passes);
}

// The image of the sorted lookup with that id, filled from the list on
// first use; the list's first image for an unknown id.
const Content::IEmblemImage* EmFindImage(TFArray<EmImageEntry>* images, const Content::IEmblemImageListDef* list,
                                         uint32_t id) {
    if (!list)
        return nullptr;
    if (!images->Count()) {
        for (unsigned i = 0; i < list->GetEmblemImageCount(); ++i)
            if (const Content::IEmblemImage* image = list->GetEmblemImage(i))
                images->SortedInsert(EmImageEntry{uint32_t(image->GetSequenceId()) & 0xFFFF, image});
    }
    if (const EmImageEntry* entry = images->SortedFind(id))
        return entry->image;
    return list->GetEmblemImageCount() ? list->GetEmblemImage(0) : nullptr;
}

}  // namespace

uint32_t EmFirstFlip(uint32_t flags) {
    const uint32_t vertical = ((flags >> 3) ^ (flags >> 1)) & 1;
    const uint32_t horizontal = ((flags >> 2) ^ flags) & 1;
    return vertical * GR_TEXTURE_FLIP_VERTICAL + horizontal * GR_TEXTURE_FLIP_HORIZONTAL;
}

uint32_t EmSecondFlip(uint32_t flags) { return (flags & EMBLEM_FLAGS_FLIP_FOREGROUND) >> EMBLEM_FLAGS_FOREGROUND_SHIFT; }

bool EmMakeKey(const Content::IEmblemImage* background, const Content::IEmblemImage* foreground,
               EmblemColors colors, uint32_t flags, EmCacheKey* key) {
    if (!background || !foreground || !colors[0] || !colors[1] || !colors[2])
        return false;
    *key = EmCacheKey{uint16_t(background->GetSequenceId()), uint16_t(colors[0]->GetDataId()),
                      uint16_t(colors[1]->GetDataId()),      uint16_t(foreground->GetSequenceId()),
                      uint16_t(colors[2]->GetDataId()),      uint16_t(flags)};
    return true;
}

CContext::CContext()
    : m_backgrounds(EMBLEM_MEM_ARENA), m_cache(EMBLEM_MEM_ARENA), m_loaders(EMBLEM_MEM_ARENA),
      m_foregrounds(EMBLEM_MEM_ARENA), m_jobs(EMBLEM_MEM_ARENA) {
    m_backgrounds.SetGrowSize(32);
    m_cache.SetGrowSize(12);
    m_loaders.SetGrowSize(64);
    m_foregrounds.SetGrowSize(32);
    m_jobs.SetGrowSize(7);
}

const Content::IColorPaletteDef* CContext::GetColorPaletteDef() {
    const auto* palette = static_cast<const Content::IColorPaletteDef*>(
        EmFindDef(EMBLEM_CONTENT_TYPE_COLOR_PALETTE, EMBLEM_COLOR_PALETTE_NAME));
    ASSERTMSG(palette, "colorPaletteDef");
    return palette;
}

const Content::IEmblemImageListDef* CContext::GetBackgroundListDef() {
    const Content::IEmblemImageListDef* list = EmFindList(EMBLEM_BACKGROUND_LIST_NAME);
    ASSERTMSG(list, "backgroundDef");
    return list;
}

const Content::IEmblemImageListDef* CContext::GetForegroundListDef() {
    const Content::IEmblemImageListDef* list = EmFindList(EMBLEM_FOREGROUND_LIST_NAME);
    ASSERTMSG(list, "foregroundDef");
    return list;
}

const Content::IEmblemImage* CContext::GetBackgroundImage(uint32_t id) {
    return EmFindImage(&m_backgrounds, GetBackgroundListDef(), id);
}

const Content::IEmblemImage* CContext::GetForegroundImage(uint32_t id) {
    return EmFindImage(&m_foregrounds, GetForegroundListDef(), id);
}

CIGrTexture* CContext::GetEmblemTexture(const Content::IEmblemImage* background,
                                        const Content::IEmblemImage* foreground, EmblemColors colors,
                                        uint32_t flags) {
    EmCacheKey key;
    if (!EmMakeKey(background, foreground, colors, flags, &key))
        return EmblemGetEmptyTexture();
    unsigned index = 0;
    if (EmCacheEntry* entry = m_cache.SortedFind(key, &index)) {
        GrTextureAddRef(entry->texture);
        return entry->texture;
    }
    CIGrTexture* texture = StartBackground(background, foreground, colors, flags, false);
    if (!texture)
        return EmblemGetEmptyTexture();
    GrTextureAddRef(texture);
    m_cache.Insert(index, EmCacheEntry{key, texture});
    return texture;
}

CIGrTexture* CContext::RenderBackground(const Content::IEmblemImage* background, EmblemColors colors,
                                        uint32_t flags, bool highlight) {
    CIGrTexture* texture = StartBackground(background, nullptr, colors, flags, highlight);
    return texture ? texture : EmblemGetEmptyTexture();
}

CIGrTexture* CContext::StartBackground(const Content::IEmblemImage* background,
                                       const Content::IEmblemImage* foreground, EmblemColors colors, uint32_t flags,
                                       bool highlight) {
    // A missing image or colour draws as a guild without emblem.
    if (!background || !colors[EMBLEM_COLOR_SLOT_BACKGROUND])
        return nullptr;
    if (foreground && (!colors[EMBLEM_COLOR_SLOT_FOREGROUND_PRIMARY] || !colors[EMBLEM_COLOR_SLOT_FOREGROUND_SECONDARY]))
        return nullptr;
    const CEmImageFiles files(background, 2);
    ImgCompositePass shift = EmColorShift(colors[EMBLEM_COLOR_SLOT_BACKGROUND]);
    if (highlight)
        shift.brightness = std::min(shift.brightness + EMBLEM_HIGHLIGHT_BRIGHTNESS, 1.0f);
    EmJob* job = AddJob(background, foreground, colors, flags, 0);
    if (!job)
        return nullptr;
    if (CIGrTexture* base = files.At(0)) {
        GrTextureBlt(job->work, ImgDims{0, 0}, base, ImgRect{0, 0, EMBLEM_TEXTURE_SIZE, EMBLEM_TEXTURE_SIZE}, 0,
                     false, EMBLEM_MEM_CATEGORY);
        const GrTextureCompositePass tint = {nullptr, &shift, EMBLEM_PASS_TINT};
        EmComposite(job->work, base, 1, &tint);
    }
    GrTextureAddRef(job->result);
    return job->result;
}

CIGrTexture* CContext::RenderForegroundOnImage(const Content::IEmblemImage* image, EmblemColors colors,
                                               uint32_t flags) {
    if (!image || !colors[EMBLEM_COLOR_SLOT_FOREGROUND_PRIMARY] || !colors[EMBLEM_COLOR_SLOT_FOREGROUND_SECONDARY])
        return EmblemGetEmptyTexture();
    EmJob* job = AddJob(nullptr, image, colors, flags, 1);
    if (!job)
        return EmblemGetEmptyTexture();
    {
        const CEmImageFiles base(image, 1);
        if (base.At(0))
            GrTextureBltFull(job->work, base.At(0), false, EMBLEM_MEM_CATEGORY);
    }
    EmDrawForeground(job->work, image, job->colors);
    GrTextureAddRef(job->result);
    return job->result;
}

EmJob* CContext::AddJob(const Content::IEmblemImage* background, const Content::IEmblemImage* foreground,
                        EmblemColors colors, uint32_t flags, unsigned state) {
    const ImgDims size{EMBLEM_TEXTURE_SIZE, EMBLEM_TEXTURE_SIZE};
    CIGrTexture* work = GrTextureCreateEmptyCpu(GR_FORMAT_DXT5, size, 0, EMBLEM_WORK_TEXTURE_FLAGS,
                                                EMBLEM_MEM_CATEGORY, EMBLEM_MEM_ARENA);
    CIGrTexture* result = GrTextureCreateEmpty(GR_FORMAT_DXT5, size, 0, EMBLEM_RESULT_TEXTURE_FLAGS,
                                               EMBLEM_MEM_CATEGORY, EMBLEM_MEM_ARENA);
    if (!work || !result) {
        LogMsg(LOG_SEVERITY_ERROR, "Emblem: the textures of a composition cannot be made");
        GrTextureRelease(work);
        GrTextureRelease(result);
        return nullptr;
    }
    GrTextureSetReady(result, false);
    EmJob job{background, {colors[0], colors[1], colors[2]}, work, result, foreground, flags, state};
    return &m_jobs[m_jobs.Add(job)];
}

void CContext::Advance(uint32_t elapsedMs) {
    Purge(elapsedMs);
    for (unsigned i = 0; i < m_jobs.Count();) {
        EmJob& job = m_jobs[i];
        if (!GrTextureIsReady(job.work) || StepJob(job)) {
            ++i;
            continue;
        }
        ReleaseJob(job);
        m_jobs.Delete(i);
    }
}

void CContext::Purge(uint32_t elapsedMs) {
    if (elapsedMs < m_purgeCountdownMs) {
        m_purgeCountdownMs -= elapsedMs;
        return;
    }
    m_purgeCountdownMs = EMBLEM_PURGE_MS;
    for (unsigned i = m_cache.Count(); i-- > 0;) {
        if (m_cache[i].texture->GetRefCount() != 1)
            continue;
        GrTextureRelease(m_cache[i].texture);
        m_cache.Delete(i);
    }
}

bool CContext::StepJob(EmJob& job) {
    switch (job.state) {
    case 0:
        if (const uint32_t flip = EmFirstFlip(job.flags))
            GrTextureFlip(job.work, flip);
        job.state = 1;
        if (job.foreground)
            EmDrawForeground(job.work, job.foreground, job.colors);
        return true;
    case 1:
        job.state = 2;
        if (const uint32_t flip = EmSecondFlip(job.flags))
            GrTextureFlip(job.work, flip);
        GrTextureGenerateMips(job.work);
        return true;
    default:
        GrTextureBltCpuToDevice(job.result, job.work);
        GrTextureSetReady(job.result, true);
        return false;
    }
}

void CContext::ReleaseJob(EmJob& job) {
    GrTextureRelease(job.work);
    GrTextureRelease(job.result);
    job.work = job.result = nullptr;
}

void CContext::ClearCache() {
    for (EmCacheEntry& entry : m_cache)
        GrTextureRelease(entry.texture);
    m_cache.Free();
    for (EmJob& job : m_jobs)
        ReleaseJob(job);
    m_jobs.Free();
    // Each loader leaves the list as it goes.
    while (m_loaders.Count())
        delete m_loaders[m_loaders.Count() - 1];
    // The content may be loaded again before the next use.
    m_backgrounds.Free();
    m_foregrounds.Free();
    m_purgeCountdownMs = EMBLEM_PURGE_MS;
}

void CContext::AddLoader(CEmblemLoader* loader) { m_loaders.Add(loader); }

void CContext::RemoveLoader(CEmblemLoader* loader) {
    for (unsigned i = 0; i < m_loaders.Count(); ++i) {
        if (m_loaders[i] == loader) {
            m_loaders.Delete(i);
            return;
        }
    }
}

CContext* EmContextGetInternal() {
    static CContext s_context;
    return &s_context;
}

}  // namespace Emblem

Emblem::IContext* EmblemContextGet() { return Emblem::EmContextGetInternal(); }

CIGrTexture* EmblemGetEmptyTexture() { return GrBuildColorTextureDefault(0); }
