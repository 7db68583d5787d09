/*
 * Draws textured quads into a frame's content with materials from the UI material cache. The quad
 * calls differ in how they ask the cache for the material; they all then pass through one helper
 * that fills in layer, material and model rectangle, sets the content and releases the material.
 * The backdrop and the highlight bypass that helper and release their own reference. A material
 * that cannot be made means that nothing is drawn.
 */
#include "Game/Ui/Services/Art/UiArt.h"

#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/File.h"

namespace {

constexpr uint32_t UI_ART_SHADER_PLAIN = 1;

// Draws the quad with the material, which it releases.
void UiArtDrawMaterialQuad(uint32_t frameId, CIGrMaterial* material, Vec2 artSize, FrameContentParams params,
                           const FrameRect& rect, uint32_t layer) {
    if (!material)
        return;
    // The params are a copy, so these three settings replace the caller's values without reaching
    // the caller's own object.
    params.SetLayer(layer);
    params.SetMaterial(material, artSize);
    params.SetModelRect(rect);
    FrameSetContent(frameId, params);
    // Gives back the one reference the cache lookup handed over; the early return above has none
    // to give back.
    GrMaterialRelease(material);
}

}  // namespace

CIGrMaterial* UiArtMaterial(uint32_t fileId, uint32_t shader) {
    // The temporary name lives until the end of the full expression, so its path stays valid for
    // the whole cache call.
    return UiMaterialCache()->GetFileMaterial(CUiArtName(fileId).Get(), shader);
}

void UiArtDrawQuad(uint32_t frameId, uint32_t fileId, uint32_t shader, Vec2 artSize, FrameContentParams params,
                   const FrameRect& rect, uint32_t layer) {
    UiArtDrawMaterialQuad(frameId, UiArtMaterial(fileId, shader), artSize, params, rect, layer);
}

void UiArtDrawNamedQuad(uint32_t frameId, const char16_t* filename, uint32_t shader, Vec2 artSize,
                        FrameContentParams params, const FrameRect& rect, uint32_t layer) {
    if (filename)
        UiArtDrawMaterialQuad(frameId, UiMaterialCache()->GetFileMaterial(filename, shader), artSize, params, rect,
                              layer);
}

void UiArtDrawNamedQuad2(uint32_t frameId, const char16_t* filename0, const char16_t* filename1, uint32_t shader,
                         Vec2 artSize, FrameContentParams params, const FrameRect& rect, uint32_t layer) {
    UiArtDrawMaterialQuad(frameId, UiMaterialCache()->GetFileMaterial2(filename0, filename1, shader), artSize, params,
                          rect, layer);
}

void UiArtDrawNamedQuad3(uint32_t frameId, const char16_t* const filenames[3], uint32_t shader, Vec2 artSize,
                         FrameContentParams params, const FrameRect& rect, uint32_t layer) {
    UiArtDrawMaterialQuad(frameId, UiMaterialCache()->GetFileMaterial3(filenames[0], filenames[1], filenames[2], shader),
                          artSize, params, rect, layer);
}

void UiArtDrawQuad2(uint32_t frameId, uint32_t fileId0, uint32_t fileId1, uint32_t shader, Vec2 artSize,
                    FrameContentParams params, const FrameRect& rect, uint32_t layer) {
    UiArtDrawMaterialQuad(frameId,
                          UiMaterialCache()->GetFileMaterial2(CUiArtName(fileId0).Get(), CUiArtName(fileId1).Get(),
                                                              shader),
                          artSize, params, rect, layer);
}

void UiArtDrawTiledTopAndBottom(uint32_t frameId, uint32_t fileId, uint32_t shader, Vec2 artSize,
                                const FrameRect& rect, uint32_t layer, uint32_t color) {
    UiCommonQuad quads[4];
    UiCommonTiledEdgeQuads(frameId, rect, artSize, quads);
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    // Of the four edge quads just the first two are drawn. The colour carries over between them,
    // while the texture rectangle is replaced for each.
    for (const UiCommonQuad& edge : {quads[0], quads[1]}) {
        params.SetTextureRectAll(edge.textureRect);
        UiArtDrawQuad(frameId, fileId, shader, artSize, params, edge.modelRect, layer);
    }
}

void UiArtDrawBackdrop(uint32_t frameId, const FramePaintMsg& paint) {
    CIGrMaterial* material = UiMaterialCache()->GetSolidMaterial(UI_ART_BACKDROP_COLOR, UI_ART_SHADER_PLAIN);
    if (!material)
        return;
    FrameSetContentQuad(frameId, {paint.x0, paint.y0, paint.x1, paint.y1}, material, {1, 1}, {0, 0}, 0);
    GrMaterialRelease(material);
}

uint32_t UiArtHighlightFile(bool selected, bool hovered) {
    if (selected)
        return hovered ? UI_ART_HIGHLIGHT_SELECTED_HOVERED : UI_ART_HIGHLIGHT_SELECTED;
    return hovered ? uint32_t(UI_ART_HIGHLIGHT_HOVERED) : 0u;
}

void UiArtDrawHighlight(uint32_t frameId, const FrameRect& rect, uint32_t layer, bool selected, bool hovered) {
    const uint32_t file = UiArtHighlightFile(selected, hovered);
    if (!file)
        return;
    // With art of 16 the border is 16 / 3, about 5.33, and the outset of 2 makes a 20 wide entry
    // 24 wide.
    const float out = UI_ART_HIGHLIGHT_OUTSET, border = UI_ART_HIGHLIGHT_SIZE / 3;
    const FrameRect grown = {rect.x0 - out, rect.y0 - out, rect.x1 + out, rect.y1 + out};
    // An entry 1 wide grows to 5 and is dropped, one 2 wide grows to 6 and is drawn. The negated
    // comparisons also drop a rectangle with NaN coordinates.
    if (!(grown.x1 - grown.x0 >= border) || !(grown.y1 - grown.y0 >= border))
        return;
    // Fetched after the size check, so that the returns above hold no reference to release.
    CIGrMaterial* material = UiArtMaterial(file, UI_ART_SHADER_PLAIN);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(material, {UI_ART_HIGHLIGHT_SIZE, UI_ART_HIGHLIGHT_SIZE});
    params.SetModelRect(grown);
    UiCommonDrawNinePatch(frameId, params, border, border);
    GrMaterialRelease(material);
}
