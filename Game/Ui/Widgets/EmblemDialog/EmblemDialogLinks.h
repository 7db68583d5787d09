#pragma once
// What the emblem editor asks of the rest of the client: the two image
// lists and the dye set, the pictures of images and emblems, the player's
// guild and its emblem, and the emblem request. One source, so the widgets
// do not depend on how those are reached and tests can give their own.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialog.h"

class CIGrTexture;

namespace Content {
class IColorPaletteDef;
class IEmblemImage;
class IEmblemImageListDef;
}  // namespace Content

enum : uint32_t {
    EMBLEM_DIALOG_GUILD_NONE = 0,      // no controlled player, or its guild is unknown
    EMBLEM_DIALOG_GUILD_NO_EMBLEM = 1,
    EMBLEM_DIALOG_GUILD_EMBLEM = 2,
};

namespace Ui::EmblemDialog {

class IEmblemDialogSource {
public:
    virtual const Content::IEmblemImageListDef* GetImageList(bool background) = 0;
    virtual const Content::IColorPaletteDef* GetDyeSet() = 0;
    // A new reference to a grid button's picture; null when there is none.
    virtual CIGrTexture* RenderImage(const Content::IEmblemImage* image, const Content::IColorDef* const* colors,
                                     uint32_t flags, bool background) = 0;
    // A new reference to the emblem's picture with the flags; null when
    // there is none.
    virtual CIGrTexture* RenderEmblem(const EmblemDialogEmblem& emblem, uint32_t flags) = 0;
    // The player's guild's emblem, as positions in the image lists (0 for
    // an image no longer listed) and colours; one of EMBLEM_DIALOG_GUILD_*.
    virtual uint32_t ReadGuildEmblem(EmblemDialogEmblem* emblem) = 0;
    // Sends the emblem to the guild the player represents; false when there
    // is none (then nothing is sent).
    virtual bool SendEmblem(const EmblemDialogEmblem& emblem) = 0;

protected:
    ~IEmblemDialogSource() = default;
};

}  // namespace Ui::EmblemDialog

// The source the editor uses: the client's, or the one a test set (null
// restores the client's).
Ui::EmblemDialog::IEmblemDialogSource* EmblemDialogSourceGet();
void EmblemDialogSourceSet(Ui::EmblemDialog::IEmblemDialogSource* source);

// The current source's answers, for short calls.
const Content::IEmblemImageListDef* EmblemDialogImageList(bool background);
const Content::IColorPaletteDef* EmblemDialogDyeSet();

// The position of the image with the id in the list; 0 when none has it.
uint32_t EmblemDialogImageIndexOf(const Content::IEmblemImageListDef* list, int32_t imageId);
// The id of the list's image at the position; 0 when there is none.
int32_t EmblemDialogImageIdAt(const Content::IEmblemImageListDef* list, uint32_t index);
