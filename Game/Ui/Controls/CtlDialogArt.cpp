/*
 * Turns an art index into a file path, a texel size and finally content drawn on a frame. The two
 * draw functions that take an art index look up its path, fetch a material from the UI material
 * cache and pass it on with size, rectangle, layer and colour. Indexes without a file end quietly
 * before the cache is asked. Each material fetched here is released once after its drawing call,
 * so the functions keep no reference between paints.
 */
#include "Game/Ui/Controls/CtlDialogArt.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/File.h"

namespace {

enum : uint32_t {
    CTL_DIALOG_ART_SHADER_PLAIN = 1,
    CTL_DIALOG_ART_SHADER_EDGE = 5,
};

// One fixed buffer per art index, filled in a single pass; index 67, for example, gets the path of
// file id 0x20000 + 67 = 0x20043.
struct CtlDialogArtPaths {
    char16_t paths[CTL_DIALOG_ARTS][ARCHIVE_FILE_ID_PATH_CHARS];

    CtlDialogArtPaths() {
        for (uint32_t art = 0; art < CTL_DIALOG_ARTS; ++art)
            MakeArchiveFileIdPath(CTL_DIALOG_ART_FILE_ID_FIRST + art, paths[art]);
    }
};

// Entry 0 of four look tables shows nothing. The wipe table is left out on purpose, since its
// entry 0 (index 41) is real art.
bool CtlDialogArtIsNone(uint32_t art) {
    return art == CTL_DIALOG_ART_BACKGROUND_BASE || art == CTL_DIALOG_ART_BACKGROUND_MASK ||
           art == CTL_DIALOG_ART_BORDER || art == CTL_DIALOG_ART_CORNER_ICON;
}

}  // namespace

const char16_t* CtlDialogArtFile(uint32_t art) {
    // Built on the first call and kept until the process ends, so returned pointers stay good.
    static const CtlDialogArtPaths s_paths;
    return art < CTL_DIALOG_ARTS && !CtlDialogArtIsNone(art) ? s_paths.paths[art] : nullptr;
}

Vec2 CtlDialogArtSize(uint32_t art) {
    // The tests run in rising index order, so each needs only an upper bound: 41 gives 256 by 256,
    // 44 gives 64 by 16, 50 gives 128 by 128.
    if (art < CTL_DIALOG_ART_BORDER)
        return {256, 256};
    if (art < CTL_DIALOG_ART_CORNER_ICON)
        return {64, 16};
    if (art < CTL_DIALOG_ART_TITLE_BAR)
        return {128, 128};
    switch (art) {
    case CTL_DIALOG_ART_TITLE_BAR:
    case CTL_DIALOG_ART_TITLE_BAR_HOVER: return {256, 32};
    case CTL_DIALOG_ART_SIDEBAR:
    case CTL_DIALOG_ART_TAB_STRIP: return {64, 256};
    case CTL_DIALOG_ART_BUTTON:
    case CTL_DIALOG_ART_BUTTON2:
    case CTL_DIALOG_ART_BUTTON_DISABLED:
    case CTL_DIALOG_ART_BUTTON_GLOW_HOVER:
    case CTL_DIALOG_ART_BUTTON_GLOW_PRESS:
    case CTL_DIALOG_ART_BUTTON_GLOW_RAMP: return {128, 32};
    case CTL_DIALOG_ART_BUTTON_EDGE: return {32, 4};
    case CTL_DIALOG_ART_BUTTON_SMALL:
    case CTL_DIALOG_ART_BUTTON_SMALL_CHECKED:
    case CTL_DIALOG_ART_BUTTON_ALT:
    case CTL_DIALOG_ART_BUTTON_ALT_CHECKED: return {16, 16};
    // Also answers for the close button, grip and corner art, and for indexes past the table.
    default: return {32, 32};
    }
}

void CtlDialogArtDrawQuad(uint32_t frameId, FrameContentParams& params, CIGrMaterial* material, Vec2 artSize,
                          const FrameRect& rect, uint32_t layer, uint32_t color) {
    if (!material)
        return;
    params.SetLayer(layer);
    params.SetMaterial(material, artSize);
    params.SetModelRect(rect);
    params.SetColor(color);
    FrameSetContent(frameId, params);
    GrMaterialRelease(material);
}

void CtlDialogArtDraw(uint32_t frameId, uint32_t art, const FrameRect& rect, uint32_t layer, uint32_t color) {
    const char16_t* file = CtlDialogArtFile(art);
    if (!file)
        return;
    FrameContentParams params;
    params.Init();
    // The quad function releases the fetched material, so there must be no second release here.
    CtlDialogArtDrawQuad(frameId, params, UiMaterialCache()->GetFileMaterial(file, CTL_DIALOG_ART_SHADER_PLAIN),
                         CtlDialogArtSize(art), rect, layer, color);
}

void CtlDialogArtDrawEdges(uint32_t frameId, uint32_t art, const FrameRect& rect, uint32_t layer, uint32_t color) {
    const char16_t* file = CtlDialogArtFile(art);
    CIGrMaterial* material = file ? UiMaterialCache()->GetFileMaterial(file, CTL_DIALOG_ART_SHADER_EDGE) : nullptr;
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(material, CtlDialogArtSize(art));
    params.SetModelRect(rect);
    params.SetColor(color);
    UiCommonDrawTiledEdges(frameId, params);
    // Must follow the drawing, because params still refer to the material until then.
    GrMaterialRelease(material);
}
