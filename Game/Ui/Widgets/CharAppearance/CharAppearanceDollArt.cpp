/*
 * Draws one quad of doll art: the id becomes an art name, the material cache supplies its
 * plain-shader material, and the dialog art helper draws it with the caller's params.
 */
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

void CharAppearanceDollDrawArt(uint32_t frameId, FrameContentParams& params, uint32_t art, Vec2 artSize,
                               const FrameRect& rect, uint32_t layer, uint32_t color) {
    CtlDialogArtDrawQuad(frameId, params,
                         UiMaterialCache()->GetFileMaterial(CUiArtName(art).Get(), DOLL_ART_SHADER_PLAIN),
                         artSize, rect, layer, color);
}
