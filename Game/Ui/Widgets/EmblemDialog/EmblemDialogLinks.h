#pragma once
// What the emblem editor asks of the rest of the client: the two image
// lists and the dye set of the content, the pictures of images and
// emblems, the player's guild and its emblem, and the emblem request. One
// place, so the widgets do not depend on how those are reached.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialog.h"

struct CIGrTexture;

namespace Content {
class IColorPaletteDef;
class IEmblemImage;
class IEmblemImageListDef;
}  // namespace Content

const Content::IEmblemImageListDef* EmblemDialogImageList(bool background);
const Content::IColorPaletteDef* EmblemDialogDyeSet();
// A new reference to a grid button's picture; null when there is none.
CIGrTexture* EmblemDialogRenderImage(const Content::IEmblemImage* image, const Content::IColorDef* const* colors,
                                     uint32_t flags, bool background);
// A new reference to the emblem's picture; null when there is none.
CIGrTexture* EmblemDialogRenderEmblem(const EmblemDialogEmblem& emblem, uint32_t flags);

enum : uint32_t {
    EMBLEM_DIALOG_GUILD_NONE = 0,      // no controlled player, or its guild is unknown
    EMBLEM_DIALOG_GUILD_NO_EMBLEM = 1,
    EMBLEM_DIALOG_GUILD_EMBLEM = 2,
};
// The player's guild's emblem, as positions in the image lists (0 for an
// image no longer listed) and colours; one of EMBLEM_DIALOG_GUILD_*.
uint32_t EmblemDialogReadGuildEmblem(EmblemDialogEmblem* emblem);
// Sends the emblem to the guild the player represents; false when there is
// none (then nothing is sent).
bool EmblemDialogSendEmblem(const EmblemDialogEmblem& emblem);
// The position of the image with the id in the list; 0 when none has it.
uint32_t EmblemDialogImageIndexOf(const Content::IEmblemImageListDef* list, int32_t imageId);
// The id of the list's image at the position; 0 when there is none.
int32_t EmblemDialogImageIdAt(const Content::IEmblemImageListDef* list, uint32_t index);
