// The emblem editor's source in the client: the emblem context's lists,
// dye set and pictures, and the guild client's guild and emblem.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogLinks.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Emblem/EmContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliEmblem.h"

namespace Ui::EmblemDialog {

namespace {

// Connects the emblem editor to the emblem context and the guild client through one replaceable
// source object. The free functions for the image lists and the dye set ask whichever source is
// current: one that was set, or else the static client source. That client source keeps no state
// and fetches the contexts again on each call, so a missing emblem context yields null. The editor
// handles images as list positions while the guild side uses sequence ids, and the two lookup
// functions at the end convert between them. Reading finds the guild by the controlled player's
// guid; sending goes to the guild client's controlled guild.
CharClient::IPlayer* EmblemLinkPlayer() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledPlayer() : nullptr;
}

uint32_t EmblemLinkColorId(const Content::IColorDef* color) {
    return color ? color->GetDataId() : 0;
}

GuildClient::IGuild* EmblemLinkPlayerGuild() {
    CharClient::IPlayer* player = EmblemLinkPlayer();
    // A zero guid means the player is in no guild, so the lookup is not tried.
    if (!player || player->GetGuildGuid().IsZero())
        return nullptr;
    return GuildClient::GldCliFindGuild(GldCliContextGet(), player->GetGuildGuid().bytes);
}

class CEmblemDialogClientSource final : public IEmblemDialogSource {
public:
    const Content::IEmblemImageListDef* GetImageList(bool background) override {
        Emblem::IContext* emblems = EmblemContextGet();
        if (!emblems)
            return nullptr;
        return background ? emblems->GetBackgroundListDef() : emblems->GetForegroundListDef();
    }

    const Content::IColorPaletteDef* GetDyeSet() override {
        Emblem::IContext* emblems = EmblemContextGet();
        return emblems ? emblems->GetColorPaletteDef() : nullptr;
    }

    // The background in its highlighted look.
    CIGrTexture* RenderImage(const Content::IEmblemImage* image, const Content::IColorDef* const* colors,
                             uint32_t flags, bool background) override {
        Emblem::IContext* emblems = EmblemContextGet();
        if (!emblems || !image || !colors)
            return nullptr;
        // Three pointers are read, so the caller's array must hold at least three entries; single
        // entries are passed on unchecked and may be null.
        const Content::IColorDef* const slots[Emblem::EMBLEM_COLOR_SLOTS] = {colors[0], colors[1], colors[2]};
        return background ? emblems->RenderBackground(image, slots, flags, true)
                          : emblems->RenderForegroundOnImage(image, slots, flags);
    }

    CIGrTexture* RenderEmblem(const EmblemDialogEmblem& emblem, uint32_t flags) override {
        Emblem::IContext* emblems = EmblemContextGet();
        const Content::IEmblemImageListDef* backgrounds = GetImageList(true);
        const Content::IEmblemImageListDef* foregrounds = GetImageList(false);
        // Both positions are checked before either image is fetched. A position equal to the count
        // is already outside: with three backgrounds, 2 is the last one accepted.
        if (!emblems || !backgrounds || !foregrounds || emblem.background >= backgrounds->GetEmblemImageCount() ||
            emblem.foreground >= foregrounds->GetEmblemImageCount())
            return nullptr;
        return emblems->GetEmblemTexture(backgrounds->GetEmblemImage(emblem.background),
                                         foregrounds->GetEmblemImage(emblem.foreground), emblem.colors, flags);
    }

    uint32_t ReadGuildEmblem(EmblemDialogEmblem* emblem) override {
        GuildClient::IGuild* guild = EmblemLinkPlayerGuild();
        if (!guild)
            return EMBLEM_DIALOG_GUILD_NONE;
        const GuildClient::CEmblem* held = guild->GetEmblem();
        // These cases return before the first write, so the caller's emblem keeps its old contents
        // unless the result is EMBLEM_DIALOG_GUILD_EMBLEM.
        if (!held || !held->HasEmblem() || !emblem)
            return EMBLEM_DIALOG_GUILD_NO_EMBLEM;
        emblem->background = PositionOf(GetImageList(true), held->GetBackground());
        emblem->foreground = PositionOf(GetImageList(false), held->GetForeground());
        const Content::IColorDef* const* colors = held->GetColors();
        for (uint32_t slot = 0; slot < EMBLEM_COLOR_SLOTS; ++slot)
            emblem->colors[slot] = colors ? colors[slot] : nullptr;
        emblem->flags = held->GetFlags();
        return EMBLEM_DIALOG_GUILD_EMBLEM;
    }

    // True means that SetEmblem was called; it says nothing about whether the change was accepted.
    bool SendEmblem(const EmblemDialogEmblem& emblem) override {
        GuildClient::IContext* guilds = GldCliContextGet();
        GuildClient::IGuild* guild = guilds ? guilds->GetControlledGuild() : nullptr;
        if (!guild)
            return false;
        // The request carries colours as data ids, with 0 for an empty slot.
        const uint32_t colorIds[EMBLEM_COLOR_SLOTS] = {EmblemLinkColorId(emblem.colors[0]),
                                                       EmblemLinkColorId(emblem.colors[1]),
                                                       EmblemLinkColorId(emblem.colors[2])};
        guild->SetEmblem(uint32_t(EmblemDialogImageIdAt(GetImageList(true), emblem.background)),
                         uint32_t(EmblemDialogImageIdAt(GetImageList(false), emblem.foreground)), colorIds,
                         emblem.flags);
        return true;
    }

private:
    static uint32_t PositionOf(const Content::IEmblemImageListDef* list, const Content::IEmblemImage* image) {
        // A null image searches for -1, which ends at position 0 unless a listed image has that
        // id.
        return EmblemDialogImageIndexOf(list, image ? image->GetSequenceId() : -1);
    }
};

CEmblemDialogClientSource s_emblemClientSource;
// Not owned: whoever sets a source must keep it alive until another one, or null, is set.
IEmblemDialogSource* s_emblemSource = nullptr;

}  // namespace

}  // namespace Ui::EmblemDialog

Ui::EmblemDialog::IEmblemDialogSource* EmblemDialogSourceGet() {
    using namespace Ui::EmblemDialog;
    return s_emblemSource ? s_emblemSource : &s_emblemClientSource;
}

void EmblemDialogSourceSet(Ui::EmblemDialog::IEmblemDialogSource* source) {
    Ui::EmblemDialog::s_emblemSource = source;
}

const Content::IEmblemImageListDef* EmblemDialogImageList(bool background) {
    return EmblemDialogSourceGet()->GetImageList(background);
}

const Content::IColorPaletteDef* EmblemDialogDyeSet() {
    return EmblemDialogSourceGet()->GetDyeSet();
}

// The first match wins if an id occurs twice. With ids 11, 12 and 13, id 13 gives 2, while an
// unknown id gives 0, the same answer as id 11, so callers cannot tell the two apart.
uint32_t EmblemDialogImageIndexOf(const Content::IEmblemImageListDef* list, int32_t imageId) {
    const uint32_t count = list ? list->GetEmblemImageCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        const Content::IEmblemImage* image = list->GetEmblemImage(index);
        if (image && image->GetSequenceId() == imageId)
            return index;
    }
    return 0;
}

// The range check comes before the fetch: in a list of three, index 3 gives 0, as do a null list
// and an empty entry.
int32_t EmblemDialogImageIdAt(const Content::IEmblemImageListDef* list, uint32_t index) {
    const Content::IEmblemImage* image =
        list && index < list->GetEmblemImageCount() ? list->GetEmblemImage(index) : nullptr;
    return image ? image->GetSequenceId() : 0;
}
