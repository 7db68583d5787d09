#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/File.h"

const char16_t* CharAppearanceDollArtFile(uint32_t fileId) {
    static char16_t s_path[8];
    MakeArchiveFileIdPath(fileId, s_path);
    return s_path;
}

void CharAppearanceDollDrawArt(uint32_t frameId, FrameContentParams& params, uint32_t art, Vec2 artSize,
                               const FrameRect& rect, uint32_t layer, uint32_t color) {
    CtlDialogArtDrawQuad(frameId, params,
                         UiMaterialCache()->GetFileMaterial(CharAppearanceDollArtFile(art), DOLL_ART_SHADER_PLAIN),
                         artSize, rect, layer, color);
}
