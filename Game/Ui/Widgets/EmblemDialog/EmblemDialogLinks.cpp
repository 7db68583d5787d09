// The emblem editor's source in the client: the emblem context's lists,
// dye set and pictures, and the guild client's guild and emblem. Until the
// emblem context and the guild client's emblems are part of the build the
// source reads the lists from the content, has no pictures and finds the
// guild through the guild client's lookup; with them it uses theirs.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogLinks.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliContext.h"

#if __has_include("Game/Emblem/EmContext.h") && __has_include("Game/Guild/Cli/GldCliEmblem.h")
#define EMBLEM_DIALOG_LINKED 1
#include "Game/Emblem/EmContext.h"
#include "Game/Guild/Cli/GldCliEmblem.h"
#endif

namespace Ui::EmblemDialog {

namespace {

CharClient::IPlayer* EmblemLinkPlayer() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledPlayer() : nullptr;
}

uint32_t EmblemLinkColorId(const Content::IColorDef* color) {
    return color ? color->GetDataId() : 0;
}

#if EMBLEM_DIALOG_LINKED

GuildClient::IGuild* EmblemLinkPlayerGuild() {
    CharClient::IPlayer* player = EmblemLinkPlayer();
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
        const Content::IColorDef* const slots[Emblem::EMBLEM_COLOR_SLOTS] = {colors[0], colors[1], colors[2]};
        return background ? emblems->RenderBackground(image, slots, flags, true)
                          : emblems->RenderForegroundOnImage(image, slots, flags);
    }

    CIGrTexture* RenderEmblem(const EmblemDialogEmblem& emblem, uint32_t flags) override {
        Emblem::IContext* emblems = EmblemContextGet();
        const Content::IEmblemImageListDef* backgrounds = GetImageList(true);
        const Content::IEmblemImageListDef* foregrounds = GetImageList(false);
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

    bool SendEmblem(const EmblemDialogEmblem& emblem) override {
        GuildClient::IContext* guilds = GldCliContextGet();
        GuildClient::IGuild* guild = guilds ? guilds->GetControlledGuild() : nullptr;
        if (!guild)
            return false;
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
        return EmblemDialogImageIndexOf(list, image ? image->GetSequenceId() : -1);
    }
};

#else

constexpr uint32_t EMBLEM_CONTENT_TYPE_IMAGE_LIST = 9;
constexpr uint32_t EMBLEM_CONTENT_TYPE_PALETTE = 57;
constexpr const char16_t* EMBLEM_LIST_BACKGROUND = u"Kx2.Common.EmblemImageList.EmblemImageList Background";
constexpr const char16_t* EMBLEM_LIST_FOREGROUND = u"Kx2.Common.EmblemImageList.EmblemImageList Foreground";
constexpr const char16_t* EMBLEM_DYE_SET = u"Kx2.Common.Color.Dye Set Guild Emblem";

const Content::IContentDef* EmblemLinkFind(uint32_t type, const char16_t* name) {
    const Content::CContext* content = CnContextGet();
    return content ? content->FindTyped(type, CStrPtr::Make(name)) : nullptr;
}

GuildClient::IGuild* EmblemLinkPlayerGuild() {
    CharClient::IPlayer* player = EmblemLinkPlayer();
    GuildClient::IContext* guilds = GldCliContextGet();
    if (!player || !guilds || player->GetGuildGuid().IsZero())
        return nullptr;
    return guilds->GetGuild(player->GetGuildGuid().bytes);
}

class CEmblemDialogClientSource final : public IEmblemDialogSource {
public:
    const Content::IEmblemImageListDef* GetImageList(bool background) override {
        return static_cast<const Content::IEmblemImageListDef*>(EmblemLinkFind(
            EMBLEM_CONTENT_TYPE_IMAGE_LIST, background ? EMBLEM_LIST_BACKGROUND : EMBLEM_LIST_FOREGROUND));
    }

    const Content::IColorPaletteDef* GetDyeSet() override {
        return static_cast<const Content::IColorPaletteDef*>(
            EmblemLinkFind(EMBLEM_CONTENT_TYPE_PALETTE, EMBLEM_DYE_SET));
    }

    CIGrTexture* RenderImage(const Content::IEmblemImage*, const Content::IColorDef* const*, uint32_t,
                             bool) override {
        return nullptr;
    }

    CIGrTexture* RenderEmblem(const EmblemDialogEmblem&, uint32_t) override { return nullptr; }

    uint32_t ReadGuildEmblem(EmblemDialogEmblem*) override {
        return EmblemLinkPlayerGuild() ? EMBLEM_DIALOG_GUILD_NO_EMBLEM : EMBLEM_DIALOG_GUILD_NONE;
    }

    bool SendEmblem(const EmblemDialogEmblem& emblem) override {
        if (!EmblemLinkPlayerGuild())
            return false;
        LogMsg(LOG_SEVERITY_DEBUG, "Guild emblem request: background %d, foreground %d, colours %u %u %u, flags %u",
               EmblemDialogImageIdAt(GetImageList(true), emblem.background),
               EmblemDialogImageIdAt(GetImageList(false), emblem.foreground), EmblemLinkColorId(emblem.colors[0]),
               EmblemLinkColorId(emblem.colors[1]), EmblemLinkColorId(emblem.colors[2]), emblem.flags);
        return true;
    }
};

#endif

CEmblemDialogClientSource s_emblemClientSource;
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

uint32_t EmblemDialogImageIndexOf(const Content::IEmblemImageListDef* list, int32_t imageId) {
    const uint32_t count = list ? list->GetEmblemImageCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        const Content::IEmblemImage* image = list->GetEmblemImage(index);
        if (image && image->GetSequenceId() == imageId)
            return index;
    }
    return 0;
}

int32_t EmblemDialogImageIdAt(const Content::IEmblemImageListDef* list, uint32_t index) {
    const Content::IEmblemImage* image =
        list && index < list->GetEmblemImageCount() ? list->GetEmblemImage(index) : nullptr;
    return image ? image->GetSequenceId() : 0;
}
