#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogLinks.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliContext.h"

namespace {

constexpr uint32_t EMBLEM_CONTENT_TYPE_IMAGE_LIST = 9;
constexpr uint32_t EMBLEM_CONTENT_TYPE_PALETTE = 57;
constexpr const char16_t* EMBLEM_LIST_BACKGROUND = u"Kx2.Common.EmblemImageList.EmblemImageList Background";
constexpr const char16_t* EMBLEM_LIST_FOREGROUND = u"Kx2.Common.EmblemImageList.EmblemImageList Foreground";
constexpr const char16_t* EMBLEM_DYE_SET = u"Kx2.Common.Color.Dye Set Guild Emblem";

const Content::IContentDef* EmblemFind(uint32_t type, const char16_t* name) {
    const Content::CContext* content = CnContextGet();
    return content ? content->FindTyped(type, CStrPtr::Make(name)) : nullptr;
}

GuildClient::IGuild* EmblemPlayerGuild() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::IPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    GuildClient::IContext* guilds = GldCliContextGet();
    if (!player || !guilds || player->GetGuildGuid().IsZero())
        return nullptr;
    return guilds->GetGuild(player->GetGuildGuid().bytes);
}

}  // namespace

const Content::IEmblemImageListDef* EmblemDialogImageList(bool background) {
    return static_cast<const Content::IEmblemImageListDef*>(
        EmblemFind(EMBLEM_CONTENT_TYPE_IMAGE_LIST, background ? EMBLEM_LIST_BACKGROUND : EMBLEM_LIST_FOREGROUND));
}

const Content::IColorPaletteDef* EmblemDialogDyeSet() {
    return static_cast<const Content::IColorPaletteDef*>(EmblemFind(EMBLEM_CONTENT_TYPE_PALETTE, EMBLEM_DYE_SET));
}

// The pictures come from the emblem context once the client has one.
CIGrTexture* EmblemDialogRenderImage(const Content::IEmblemImage*, const Content::IColorDef* const*, uint32_t, bool) {
    return nullptr;
}

CIGrTexture* EmblemDialogRenderEmblem(const EmblemDialogEmblem&, uint32_t) {
    return nullptr;
}

// The guild client does not hold emblems yet: a known guild has none.
uint32_t EmblemDialogReadGuildEmblem(EmblemDialogEmblem*) {
    return EmblemPlayerGuild() ? EMBLEM_DIALOG_GUILD_NO_EMBLEM : EMBLEM_DIALOG_GUILD_NONE;
}

bool EmblemDialogSendEmblem(const EmblemDialogEmblem& emblem) {
    if (!EmblemPlayerGuild())
        return false;
    LogMsg(LOG_SEVERITY_DEBUG, "Guild emblem request: background %d, foreground %d, flags %u",
           EmblemDialogImageIdAt(EmblemDialogImageList(true), emblem.background),
           EmblemDialogImageIdAt(EmblemDialogImageList(false), emblem.foreground), emblem.flags);
    return true;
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
