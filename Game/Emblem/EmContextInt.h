#pragma once
// The emblem context's records: the texture cache, the image lookups and
// the compositions in flight.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Game/Emblem/EmContext.h"
#include "Game/Guild/Cli/GldCliEmblem.h"

#include <compare>
#include <cstdint>

namespace Emblem {

class CEmblemLoader;

inline constexpr uint32_t EMBLEM_WORK_TEXTURE_FLAGS = 36;    // CPU only, full resolution
inline constexpr uint32_t EMBLEM_RESULT_TEXTURE_FLAGS = 32;  // full resolution
// Image files are read as blit sources of full resolution, 256 x 256.
inline constexpr uint32_t EMBLEM_IMAGE_LOAD_FLAGS = 34;
inline constexpr unsigned EMBLEM_MEM_CATEGORY = 68;
inline constexpr unsigned EMBLEM_MEM_ARENA = 5;

// The pass values of the background tint and of the foreground's two dyes
// and its cut.
inline constexpr uint32_t EMBLEM_PASS_TINT = 200;
inline constexpr uint32_t EMBLEM_PASS_DYE = 130;
inline constexpr uint32_t EMBLEM_PASS_CUT = 4;

// How much brighter a highlighted background is drawn (the colour shift's
// brightness, held at 1).
inline constexpr float EMBLEM_HIGHLIGHT_BRIGHTNESS = 0.2f;

// The cache's key: the ids in this order, compared as unsigned 16-bit numbers.
struct EmCacheKey {
    uint16_t background;
    uint16_t color0;
    uint16_t color1;
    uint16_t foreground;
    uint16_t color2;
    uint16_t flags;  // the low 16 bits

    auto operator<=>(const EmCacheKey&) const = default;
};

struct EmCacheEntry {
    EmCacheKey key;
    CIGrTexture* texture;
};

struct EmImageEntry {
    uint32_t id;
    const Content::IEmblemImage* image;
};

// The steps of a composition. Each waits for the work texture and for the
// image files it draws from; the files are read when the composition
// starts.
enum EEmJobState : unsigned {
    EM_JOB_BACKGROUND,  // the background copied in and tinted
    EM_JOB_FOREGROUND,  // the first flip, the foreground dyed and cut
    EM_JOB_MIPS,        // the foreground's flip, the mip chain
    EM_JOB_COPY,        // the work copied into the result
    EM_JOB_IMAGE,       // a foreground drawn over its own base picture
};

// The files a composition reads: the background's first two, the
// foreground's first four (null where the image has fewer).
inline constexpr unsigned EM_JOB_BACKGROUND_FILES = 2;
inline constexpr unsigned EM_JOB_FOREGROUND_FILES = 4;

struct EmJob {
    const Content::IEmblemImage* background;  // null for a foreground on its own image
    const Content::IColorDef* colors[EMBLEM_COLOR_SLOTS];
    CIGrTexture* work;
    CIGrTexture* result;
    const Content::IEmblemImage* foreground;  // null for a background alone
    uint32_t flags;
    EEmJobState state;
    ImgCompositePass backgroundShift;  // colour 0's, brighter for a highlight
    CIGrTexture* backgroundFiles[EM_JOB_BACKGROUND_FILES];
    CIGrTexture* foregroundFiles[EM_JOB_FOREGROUND_FILES];
};

// The flip of the work texture before the foreground is drawn: the
// background's mode combined with the foreground's, which the second flip
// undoes for the background.
uint32_t EmFirstFlip(uint32_t flags);
// The foreground's own flip mode.
uint32_t EmSecondFlip(uint32_t flags);
// The key of an emblem; false when an image or a colour is missing.
bool EmMakeKey(const Content::IEmblemImage* background, const Content::IEmblemImage* foreground,
               EmblemColors colors, uint32_t flags, EmCacheKey* key);

// It is also where the guild client finds the images its emblems name.
class CContext final : public IContext, public GuildClient::IEmblemImageSource {
public:
    CContext();

    void Advance(uint32_t elapsedMs) override;
    const Content::IColorPaletteDef* GetColorPaletteDef() override;
    CIGrTexture* GetEmblemTexture(const Content::IEmblemImage* background, const Content::IEmblemImage* foreground,
                                  EmblemColors colors, uint32_t flags) override;
    CIGrTexture* RenderBackground(const Content::IEmblemImage* background, EmblemColors colors, uint32_t flags,
                                  bool highlight) override;
    CIGrTexture* RenderForegroundOnImage(const Content::IEmblemImage* image, EmblemColors colors,
                                         uint32_t flags) override;
    void ClearCache() override;
    const Content::IEmblemImage* GetBackgroundImage(uint32_t id) override;
    const Content::IEmblemImageListDef* GetBackgroundListDef() override;
    const Content::IEmblemImage* GetForegroundImage(uint32_t id) override;
    const Content::IEmblemImageListDef* GetForegroundListDef() override;
    unsigned GetCacheCount() const override { return m_cache.Count(); }
    unsigned GetJobCount() const override { return m_jobs.Count(); }
    unsigned GetLoaderCount() const override { return m_loaders.Count(); }

    void AddLoader(CEmblemLoader* loader);
    void RemoveLoader(CEmblemLoader* loader);

private:
    CIGrTexture* StartBackground(const Content::IEmblemImage* background, const Content::IEmblemImage* foreground,
                                 EmblemColors colors, uint32_t flags, bool highlight);
    // Appends a job with new work and result textures and its files being
    // read; its result with a reference for the caller, null when the
    // texture layer cannot make the textures.
    CIGrTexture* AddJob(const Content::IEmblemImage* background, const Content::IEmblemImage* foreground,
                        EmblemColors colors, uint32_t flags, EEmJobState state, const ImgCompositePass& shift);
    void Purge(uint32_t elapsedMs);
    void ReleaseJob(EmJob& job);

    TFArray<EmImageEntry> m_backgrounds;
    TFArray<EmCacheEntry> m_cache;
    TFArray<CEmblemLoader*> m_loaders;
    TFArray<EmImageEntry> m_foregrounds;
    TFArray<EmJob> m_jobs;
    uint32_t m_purgeCountdownMs = EMBLEM_PURGE_MS;
};

CContext* EmContextGetInternal();

// A guild's emblem as the guild client holds it.
struct EmGuildEmblem {
    const Content::IEmblemImage* background = nullptr;
    const Content::IEmblemImage* foreground = nullptr;
    const Content::IColorDef* colors[EMBLEM_COLOR_SLOTS] = {};
    uint32_t flags = 0;
};
// The emblem of the guild with that 16-byte id; false for an all-zero id,
// a guild the guild client does not know or one without emblem.
bool EmFindGuildEmblem(const uint8_t* guildId, EmGuildEmblem* out);
// The guild's emblem texture with a reference; null as above.
CIGrTexture* EmGuildTexture(const uint8_t* guildId);

// Where the guild emblems come from: the guild client unless a test sets
// a source of its own (null restores the guild client).
using FEmGuildEmblemSource = bool (*)(const uint8_t* guildId, EmGuildEmblem* out);
void EmSetGuildEmblemSource(FEmGuildEmblemSource source);

}  // namespace Emblem
