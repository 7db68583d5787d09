#pragma once
// Guild emblems as textures. An emblem is a background image and a
// foreground image of the content's two emblem image lists, tinted by three
// dye colours (colour 0 the background, colours 1 and 2 the foreground) and
// flipped by its flags (bits 0-1 the background's flip mode, bits 2-3 the
// foreground's; the texture layer's GR_TEXTURE_FLIP_* bits, 0 for none).
//
// The emblem context composes each emblem over several frames with the
// texture layer's deferred operations and keeps one texture per set of
// parameters. A texture it hands out is not ready (GrTextureIsReady) while
// its composition runs; a widget draws it once it is ready and may keep it
// as long as it likes (the texture outlives its cache entry). An emblem
// whose images the lists do not hold gets the empty texture: the solid
// colour 0 texture a guild without emblem shows. Client context thread
// only.

#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

class CIGrTexture;
class IModel;

namespace Emblem {

// The colour slots of an emblem.
enum : unsigned {
    EMBLEM_COLOR_SLOT_BACKGROUND = 0,
    EMBLEM_COLOR_SLOT_FOREGROUND_PRIMARY = 1,
    EMBLEM_COLOR_SLOT_FOREGROUND_SECONDARY = 2,
    EMBLEM_COLOR_SLOTS = 3,
};

// The flag bits of an emblem.
inline constexpr uint32_t EMBLEM_FLAGS_FLIP_BACKGROUND = 0x3;  // GR_TEXTURE_FLIP_* of the background
inline constexpr uint32_t EMBLEM_FLAGS_FLIP_FOREGROUND = 0xC;  // the same, shifted by 2, of the foreground
inline constexpr unsigned EMBLEM_FLAGS_FOREGROUND_SHIFT = 2;

// The emblems' texture size (square) and the unused textures' purge period.
inline constexpr unsigned EMBLEM_TEXTURE_SIZE = 256;
inline constexpr uint32_t EMBLEM_PURGE_MS = 300000;

// The content names of the lists and the palette.
inline constexpr const char16_t* EMBLEM_BACKGROUND_LIST_NAME =
    u"Kx2.Common.EmblemImageList.EmblemImageList Background";
inline constexpr const char16_t* EMBLEM_FOREGROUND_LIST_NAME =
    u"Kx2.Common.EmblemImageList.EmblemImageList Foreground";
inline constexpr const char16_t* EMBLEM_COLOR_PALETTE_NAME = u"Kx2.Common.Color.Dye Set Guild Emblem";

using EmblemColors = const Content::IColorDef* const[EMBLEM_COLOR_SLOTS];

class IContext {
public:
    // Steps the compositions and, every EMBLEM_PURGE_MS of elapsed time,
    // releases the cached textures that nobody else holds.
    virtual void Advance(uint32_t elapsedMs) = 0;
    // The guild emblem dye set; null when the content lacks it.
    virtual const Content::IColorPaletteDef* GetColorPaletteDef() = 0;
    // The emblem's texture with a reference for the caller: the same
    // parameters (the flags' low 16 bits) give the same cached texture. The
    // empty texture when an image or colour 0 is missing.
    virtual CIGrTexture* GetEmblemTexture(const Content::IEmblemImage* background,
                                          const Content::IEmblemImage* foreground, EmblemColors colors,
                                          uint32_t flags) = 0;
    // The background alone, not cached (the editor's image grid); with
    // highlight the background colour is drawn brighter.
    virtual CIGrTexture* RenderBackground(const Content::IEmblemImage* background, EmblemColors colors,
                                          uint32_t flags, bool highlight) = 0;
    // The image drawn as a foreground over its own base picture, not cached.
    virtual CIGrTexture* RenderForegroundOnImage(const Content::IEmblemImage* image, EmblemColors colors,
                                                 uint32_t flags) = 0;
    // Releases every cached texture, composition and waiting loader.
    virtual void ClearCache() = 0;
    // The list's image with that sequence id; an unknown id gives the list's
    // first image, an empty or missing list null.
    virtual const Content::IEmblemImage* GetBackgroundImage(uint32_t id) = 0;
    virtual const Content::IEmblemImageListDef* GetBackgroundListDef() = 0;
    virtual const Content::IEmblemImage* GetForegroundImage(uint32_t id) = 0;
    virtual const Content::IEmblemImageListDef* GetForegroundListDef() = 0;

    // What the context holds (tests and the debug overlay).
    virtual unsigned GetCacheCount() const = 0;
    virtual unsigned GetJobCount() const = 0;
    virtual unsigned GetLoaderCount() const = 0;

protected:
    ~IContext() = default;
};

}  // namespace Emblem

// The one emblem context of the run.
Emblem::IContext* EmblemContextGet();

// The empty emblem texture (solid colour 0) with a reference for the caller.
CIGrTexture* EmblemGetEmptyTexture();

// Binds the emblem of the guild with that 16-byte id (all zero or null for
// none) as the model's "emblem" texture: the guild's emblem when the guild
// context knows the guild and it has one, else the empty texture. out (may
// be null) receives the bound texture with a reference. Without a device
// nothing is bound and out receives null.
void EmblemApplyGuildEmblem(const uint8_t* guildId, IModel* model, CIGrTexture** outTexture);
// *out: the guild's emblem texture with a reference, null when the guild is
// unknown or has no emblem (or there is no device).
void EmblemGetGuildTexture(const uint8_t* guildId, CIGrTexture** outTexture);
// Applies the guild's emblem to the model now when it is loaded, else once
// it has loaded (an Emblem::CEmblemLoader waits for it).
void EmblemApplyToModel(const uint8_t* guildId, IModel* model);
