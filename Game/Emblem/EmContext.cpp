/*
 * Composes emblem pictures step by step and shares the finished textures through a sorted cache. A
 * request checks its images and colours, then queues a job with a CPU work texture, a result
 * texture marked not ready and the image files being read; the result is handed out at once.
 * Advance then moves each queued job by at most one step per call, and the last step copies the
 * work into the result and marks it ready. Job, cache and caller each hold their own reference to
 * the result, and the purge relies on that count. The image lookups and the jobs keep raw pointers
 * into the content, so ClearCache has to run before that content goes away.
 */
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

// The numbers select the kind of definition in FindTyped, and the casts of the results below are
// unchecked. A number and the class it is cast to must change together.
enum : uint32_t {
    EMBLEM_CONTENT_TYPE_IMAGE_LIST = 9,
    EMBLEM_CONTENT_TYPE_COLOR_PALETTE = 57,
};

// The colour shift that the composite passes take from a colour (its
// variant 1).
inline constexpr uint32_t EMBLEM_COLOR_VARIANT = 1;

// The content lookups see the content context of the calling thread.
const Content::IContentDef* EmFindDef(uint32_t type, const char16_t* name) {
    // A thread without a content context finds nothing, so the callers get null just as they do
    // for an unknown name.
    const Content::CContext* content = CnContextGet();
    return content ? content->FindTyped(type, CStrPtr::Make(name)) : nullptr;
}

const Content::IEmblemImageListDef* EmFindList(const char16_t* name) {
    return static_cast<const Content::IEmblemImageListDef*>(EmFindDef(EMBLEM_CONTENT_TYPE_IMAGE_LIST, name));
}

// The five values fill ImgCompositePass in the order of its fields. The colour is dereferenced
// without a check, so callers test their colour slots before a job is queued.
ImgCompositePass EmColorShift(const Content::IColorDef* color) {
    float values[5];
    color->GetMaterialColor(values, EMBLEM_COLOR_VARIANT);
    return ImgCompositePass{values[0], values[1], values[2], values[3], values[4]};
}

// Starts reading the first count files of an emblem image (null where it
// has fewer or a file is named by nothing).
void EmLoadFiles(const Content::IEmblemImage* image, unsigned count, CIGrTexture** files) {
    // A null image counts as one with no files. A background drawn alone therefore gets four null
    // foreground entries, and an image with two files gets two textures followed by two nulls.
    const unsigned available = image ? image->GetImageCount() : 0;
    for (unsigned i = 0; i < count; ++i) {
        const Content::CImage* file = i < available ? image->GetImage(i) : nullptr;
        const char16_t* name = file ? file->m_FileImage.m_str : nullptr;
        files[i] = name && name[0] ? GrTextureCreateFromFile(name, EMBLEM_IMAGE_LOAD_FLAGS, EMBLEM_MEM_CATEGORY,
                                                             EMBLEM_MEM_ARENA)
                                   : nullptr;
    }
}

// A null entry counts as ready, since there is nothing to wait for; otherwise a job whose image
// has fewer files would never step.
bool EmFilesReady(CIGrTexture* const* files, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        if (files[i] && !GrTextureIsReady(files[i]))
            return false;
    return true;
}

// Clearing the entries lets ReleaseJob run over the same arrays later without giving up a
// reference twice: a step releases its files as soon as it has drawn them, and ReleaseJob covers a
// job dropped before that.
void EmReleaseFiles(CIGrTexture** files, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        GrTextureRelease(files[i]);
        files[i] = nullptr;
    }
}

// A read file as a CPU texture of the format the composite takes (the
// base picture "DXT5", a mask "DXTA"), whatever the file holds; null for a
// file that is missing or failed.
class CEmConverted {
public:
    // Expects a file that is already ready, which EmJobCanStep ensures before a step runs. On a
    // missing file, or when the texture cannot be made, Get() stays null and the drawing code
    // skips the picture or passes a null mask.
    CEmConverted(CIGrTexture* file, unsigned format) {
        if (!file || GrTextureIsMissing(file))
            return;
        const ImgDims size{EMBLEM_TEXTURE_SIZE, EMBLEM_TEXTURE_SIZE};
        m_texture = GrTextureCreateEmptyCpu(format, size, 1, EMBLEM_IMAGE_LOAD_FLAGS | GR_TEXTURE_FORCE_MIP_LEVELS,
                                            EMBLEM_MEM_CATEGORY, EMBLEM_MEM_ARENA);
        // The file is ready: the blit runs at once.
        if (m_texture)
            GrTextureBltFull(m_texture, file, true, EMBLEM_MEM_CATEGORY);
    }
    ~CEmConverted() { GrTextureRelease(m_texture); }
    // The object owns one reference and drops it in the destructor; a copy would drop the same one
    // again.
    CEmConverted(const CEmConverted&) = delete;
    CEmConverted& operator=(const CEmConverted&) = delete;

    CIGrTexture* Get() const { return m_texture; }

private:
    CIGrTexture* m_texture = nullptr;
};

// Without a source the work texture keeps what it holds, so an emblem whose foreground picture is
// missing still shows its background.
void EmComposite(CIGrTexture* work, CIGrTexture* source, unsigned passCount, const GrTextureCompositePass* passes) {
    if (!source)
        return;
    const ImgRect whole{0, 0, EMBLEM_TEXTURE_SIZE, EMBLEM_TEXTURE_SIZE};
    GrTextureComposite(work, source, ImgDims{0, 0}, whole, passCount, passes, EMBLEM_MEM_CATEGORY);
}

// Copies the base picture of the files into the work texture.
void EmCopyBase(CIGrTexture* work, CIGrTexture* file) {
    const CEmConverted base(file, GR_FORMAT_DXT5);
    if (base.Get())
        GrTextureBltFull(work, base.Get(), false, EMBLEM_MEM_CATEGORY);
}

// Draws the background's first picture over the work texture, tinted.
void EmDrawBackground(const EmJob& job) {
    const CEmConverted base(job.backgroundFiles[0], GR_FORMAT_DXT5);
    if (!base.Get())
        return;
    // The plain picture goes in first and the same picture is then composited over it with the
    // tint. The shift comes from the job and not from colour 0 directly, because a highlight has
    // already brightened it there.
    GrTextureBltFull(job.work, base.Get(), false, EMBLEM_MEM_CATEGORY);
    const GrTextureCompositePass tint = {nullptr, &job.backgroundShift, EMBLEM_PASS_TINT};
    EmComposite(job.work, base.Get(), 1, &tint);
}

// Draws the foreground's base picture onto the work texture, dyed by
// colours 1 and 2 where its masks cover and cut by its last mask.
void EmDrawForeground(const EmJob& job) {
    // The order of the files is fixed: 0 is the picture, 1 and 2 are the masks of the two dyes, 3
    // is the cut.
    CIGrTexture* const* files = job.foregroundFiles;
    const CEmConverted base(files[0], GR_FORMAT_DXT5);
    const CEmConverted primaryMask(files[1], GR_FORMAT_DXTA);
    const CEmConverted secondaryMask(files[2], GR_FORMAT_DXTA);
    const CEmConverted cut(files[3], GR_FORMAT_DXTA);
    // The foreground colours are read here, some frames after the request, so their definitions
    // must still be loaded. Both are non-null: StartBackground checks them when there is a
    // foreground, RenderForegroundOnImage in every case.
    const ImgCompositePass primary = EmColorShift(job.colors[EMBLEM_COLOR_SLOT_FOREGROUND_PRIMARY]);
    const ImgCompositePass secondary = EmColorShift(job.colors[EMBLEM_COLOR_SLOT_FOREGROUND_SECONDARY]);
    const GrTextureCompositePass passes[3] = {
        {primaryMask.Get(), &primary, EMBLEM_PASS_DYE},
        {secondaryMask.Get(), &secondary, EMBLEM_PASS_DYE},
        {cut.Get(), nullptr, EMBLEM_PASS_CUT},
    };
    EmComposite(job.work, base.Get(), 3, passes);
}

// Whether the job's next step may run: its work texture and the files
// that step reads are ready.
bool EmJobCanStep(const EmJob& job) {
    // Every step changes or reads the work texture, so the previous step's operations on it must
    // have finished.
    if (!GrTextureIsReady(job.work))
        return false;
    switch (job.state) {
    case EM_JOB_BACKGROUND:
        return EmFilesReady(job.backgroundFiles, EM_JOB_BACKGROUND_FILES);
    case EM_JOB_FOREGROUND:
    case EM_JOB_IMAGE:
        return EmFilesReady(job.foregroundFiles, EM_JOB_FOREGROUND_FILES);
    // The mip and copy steps read no image files and wait for the work texture alone.
    default:
        return true;
    }
}

// Runs the job's next step; false when it is done.
bool EmJobStep(EmJob& job) {
    // A full emblem goes through background, foreground, mips and copy; a foreground on its own
    // image enters at EM_JOB_IMAGE and joins at the mips. True means the job has steps left.
    switch (job.state) {
    case EM_JOB_BACKGROUND:
        EmDrawBackground(job);
        EmReleaseFiles(job.backgroundFiles, EM_JOB_BACKGROUND_FILES);
        job.state = EM_JOB_FOREGROUND;
        return true;
    case EM_JOB_FOREGROUND:
        // The flip must come before the foreground is drawn, because it is meant for the
        // background alone. It also runs for a background without foreground, where the second
        // flip takes the foreground's bits out again.
        if (const uint32_t flip = EmFirstFlip(job.flags))
            GrTextureFlip(job.work, flip);
        if (job.foreground)
            EmDrawForeground(job);
        EmReleaseFiles(job.foregroundFiles, EM_JOB_FOREGROUND_FILES);
        job.state = EM_JOB_MIPS;
        return true;
    case EM_JOB_IMAGE:
        EmCopyBase(job.work, job.foregroundFiles[0]);
        EmDrawForeground(job);
        EmReleaseFiles(job.foregroundFiles, EM_JOB_FOREGROUND_FILES);
        job.state = EM_JOB_MIPS;
        return true;
    case EM_JOB_MIPS:
        // This flip turns the whole picture, background and foreground together. It precedes the
        // mip chain so that the smaller levels are made from the final picture.
        if (const uint32_t flip = EmSecondFlip(job.flags))
            GrTextureFlip(job.work, flip);
        GrTextureGenerateMips(job.work);
        job.state = EM_JOB_COPY;
        return true;
    case EM_JOB_COPY:
        // The result is marked ready after the copy is issued, which ends the state AddJob set.
        // Returning false makes Advance release the job.
        GrTextureBltCpuToDevice(job.result, job.work);
        GrTextureSetReady(job.result, true);
        return false;
    }
    return false;
}

// The image of the sorted lookup with that id, filled from the list on
// first use; the list's first image for an unknown id.
const Content::IEmblemImage* EmFindImage(TFArray<EmImageEntry>* images, const Content::IEmblemImageListDef* list,
                                         uint32_t id) {
    if (!list)
        return nullptr;
    // An empty lookup means not yet filled. A list without images leaves it empty, so the list is
    // looked at again on the next call.
    if (!images->Count()) {
        for (unsigned i = 0; i < list->GetEmblemImageCount(); ++i)
            if (const Content::IEmblemImage* image = list->GetEmblemImage(i))
                images->SortedInsert(EmImageEntry{uint32_t(image->GetSequenceId()) & 0xFFFF, image});
    }
    // Entries are stored under the low 16 bits of the sequence id, but the id asked for is not
    // masked. An image numbered 0x10005 is found as 5, while asking for 0x10005 gives the first
    // image.
    if (const EmImageEntry* entry = images->SortedFind(id))
        return entry->image;
    return list->GetEmblemImageCount() ? list->GetEmblemImage(0) : nullptr;
}

}  // namespace

// Each axis is flipped when exactly one of the two modes flips it. With flags 6 the background is
// vertical (2) and the foreground horizontal (1): this returns both axes, EmSecondFlip returns
// horizontal, and the background ends up vertical only. With flags 5 both are horizontal, so
// nothing is flipped here and the second flip turns both.
uint32_t EmFirstFlip(uint32_t flags) {
    const uint32_t vertical = ((flags >> 3) ^ (flags >> 1)) & 1;
    const uint32_t horizontal = ((flags >> 2) ^ flags) & 1;
    return vertical * GR_TEXTURE_FLIP_VERTICAL + horizontal * GR_TEXTURE_FLIP_HORIZONTAL;
}

uint32_t EmSecondFlip(uint32_t flags) { return (flags & EMBLEM_FLAGS_FLIP_FOREGROUND) >> EMBLEM_FLAGS_FOREGROUND_SHIFT; }

// All three colours are required, though a background alone needs just colour 0. The ids are cut
// to 16 bits, as in the image lookups; cutting the flags loses no flip, since those use the low
// four bits.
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
    // The assertion reports a definition the content lacks, but the null still goes to the caller,
    // who has to handle it.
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
    // On a miss, index is the place where the key belongs in the sorted cache. Nothing may add or
    // remove cache entries between the lookup and the Insert below; StartBackground touches the
    // job list only.
    unsigned index = 0;
    if (EmCacheEntry* entry = m_cache.SortedFind(key, &index)) {
        GrTextureAddRef(entry->texture);
        return entry->texture;
    }
    CIGrTexture* texture = StartBackground(background, foreground, colors, flags, false);
    // A failed start is not cached, so the next request for the same emblem tries again.
    if (!texture)
        return EmblemGetEmptyTexture();
    // StartBackground's reference goes to the caller and this one to the cache. With the job's
    // own, a new texture has three.
    GrTextureAddRef(texture);
    m_cache.Insert(index, EmCacheEntry{key, texture});
    return texture;
}

// Each call queues a new job, even for the same parameters. The job's reference keeps the
// composition going if the caller releases the texture early.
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
    // The foreground colours matter only when a foreground will be drawn, so the background grid
    // can pass them as null.
    if (foreground && (!colors[EMBLEM_COLOR_SLOT_FOREGROUND_PRIMARY] || !colors[EMBLEM_COLOR_SLOT_FOREGROUND_SECONDARY]))
        return nullptr;
    ImgCompositePass shift = EmColorShift(colors[EMBLEM_COLOR_SLOT_BACKGROUND]);
    // The sum is held at 1: a brightness of 0.5 becomes 0.7, and 0.9 becomes 1.0 rather than 1.1.
    if (highlight)
        shift.brightness = std::min(shift.brightness + EMBLEM_HIGHLIGHT_BRIGHTNESS, 1.0f);
    return AddJob(background, foreground, colors, flags, EM_JOB_BACKGROUND, shift);
}

CIGrTexture* CContext::RenderForegroundOnImage(const Content::IEmblemImage* image, EmblemColors colors,
                                               uint32_t flags) {
    CIGrTexture* texture = nullptr;
    // The image is queued as the foreground, with no background and an empty shift, because this
    // path never runs the tint. Of the flags, just the foreground's flip takes effect.
    if (image && colors[EMBLEM_COLOR_SLOT_FOREGROUND_PRIMARY] && colors[EMBLEM_COLOR_SLOT_FOREGROUND_SECONDARY])
        texture = AddJob(nullptr, image, colors, flags, EM_JOB_IMAGE, ImgCompositePass{});
    return texture ? texture : EmblemGetEmptyTexture();
}

CIGrTexture* CContext::AddJob(const Content::IEmblemImage* background, const Content::IEmblemImage* foreground,
                              EmblemColors colors, uint32_t flags, EEmJobState state, const ImgCompositePass& shift) {
    const ImgDims size{EMBLEM_TEXTURE_SIZE, EMBLEM_TEXTURE_SIZE};
    CIGrTexture* work = GrTextureCreateEmptyCpu(GR_FORMAT_DXT5, size, 0, EMBLEM_WORK_TEXTURE_FLAGS,
                                                EMBLEM_MEM_CATEGORY, EMBLEM_MEM_ARENA);
    CIGrTexture* result = GrTextureCreateEmpty(GR_FORMAT_DXT5, size, 0, EMBLEM_RESULT_TEXTURE_FLAGS,
                                               EMBLEM_MEM_CATEGORY, EMBLEM_MEM_ARENA);
    // One of the two may have been made, so both are released before giving up.
    if (!work || !result) {
        LogMsg(LOG_SEVERITY_ERROR, "Emblem: the textures of a composition cannot be made");
        GrTextureRelease(work);
        GrTextureRelease(result);
        return nullptr;
    }
    // Tells holders not to draw the texture yet; the copy step sets it ready.
    GrTextureSetReady(result, false);
    // The values follow the field order of EmJob. The two empty braces start the file arrays as
    // nulls, and EmLoadFiles fills them next.
    EmJob job{background, {colors[0], colors[1], colors[2]}, work, result, foreground, flags, state, shift, {}, {}};
    EmLoadFiles(background, EM_JOB_BACKGROUND_FILES, job.backgroundFiles);
    EmLoadFiles(foreground, EM_JOB_FOREGROUND_FILES, job.foregroundFiles);
    m_jobs.Add(job);
    // The reference from creation belongs to the job and this one to the caller, so ReleaseJob
    // cannot take the texture away from its user.
    GrTextureAddRef(result);
    return result;
}

void CContext::Advance(uint32_t elapsedMs) {
    Purge(elapsedMs);
    for (unsigned i = 0; i < m_jobs.Count();) {
        EmJob& job = m_jobs[i];
        // A waiting job and one with steps left both stay in the list. An emblem thus takes at
        // least four calls and a foreground on its own image at least three.
        if (!EmJobCanStep(job) || EmJobStep(job)) {
            ++i;
            continue;
        }
        ReleaseJob(job);
        // The index stays put, as another job may now be in this place.
        m_jobs.Delete(i);
    }
}

void CContext::Purge(uint32_t elapsedMs) {
    if (elapsedMs < m_purgeCountdownMs) {
        m_purgeCountdownMs -= elapsedMs;
        return;
    }
    // The countdown restarts in full and the excess is dropped: with 100 ms left, a step of 250 ms
    // purges and the next purge is 300000 ms away.
    m_purgeCountdownMs = EMBLEM_PURGE_MS;
    // Walking backwards keeps a deletion from shifting entries that have not been looked at yet.
    for (unsigned i = m_cache.Count(); i-- > 0;) {
        // A count of 1 is the cache's own reference. A texture still being composed is also held
        // by its job, so it is never purged midway.
        if (m_cache[i].texture->GetRefCount() != 1)
            continue;
        GrTextureRelease(m_cache[i].texture);
        m_cache.Delete(i);
    }
}

void CContext::ReleaseJob(EmJob& job) {
    EmReleaseFiles(job.backgroundFiles, EM_JOB_BACKGROUND_FILES);
    EmReleaseFiles(job.foregroundFiles, EM_JOB_FOREGROUND_FILES);
    GrTextureRelease(job.work);
    GrTextureRelease(job.result);
    job.work = job.result = nullptr;
}

void CContext::ClearCache() {
    for (EmCacheEntry& entry : m_cache)
        GrTextureRelease(entry.texture);
    m_cache.Free();
    // Jobs may be in any state here; ReleaseJob gives up whatever files they still hold.
    for (EmJob& job : m_jobs)
        ReleaseJob(job);
    m_jobs.Free();
    // Each loader leaves the list as it goes.
    while (m_loaders.Count())
        delete m_loaders[m_loaders.Count() - 1];
    // The content may be loaded again before the next use.
    m_backgrounds.Free();
    // Emptied lookups make EmFindImage read the lists afresh instead of returning pointers to old
    // images.
    m_foregrounds.Free();
    m_purgeCountdownMs = EMBLEM_PURGE_MS;
}

// The list stores the bare pointer and ClearCache deletes what is left in it, so a loader must be
// created with new.
void CContext::AddLoader(CEmblemLoader* loader) { m_loaders.Add(loader); }

// ClearCache's loop ends because a deleted loader takes itself out this way. A loader that is not
// in the list changes nothing.
void CContext::RemoveLoader(CEmblemLoader* loader) {
    for (unsigned i = 0; i < m_loaders.Count(); ++i) {
        if (m_loaders[i] == loader) {
            m_loaders.Delete(i);
            return;
        }
    }
}

// The context is built on the first call, so the initializer below can use it during static
// initialization, whatever order the program's other globals are built in.
CContext* EmContextGetInternal() {
    static CContext s_context;
    return &s_context;
}

namespace {

// The guild client's emblems read their images from this context.
const bool s_emImageSourceSet = (GldCliEmblemSetImageSource(EmContextGetInternal()), true);

}  // namespace

}  // namespace Emblem

Emblem::IContext* EmblemContextGet() { return Emblem::EmContextGetInternal(); }

// The failure paths above return this texture as it is, so a caller releases it like a composed
// one.
CIGrTexture* EmblemGetEmptyTexture() { return GrBuildColorTextureDefault(0); }
