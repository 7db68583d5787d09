/*
 * Paints one portrait as a textured quad: it fetches the target and rectangle from the portrait
 * manager, adds the mask texture when one is asked for, builds a material from the shader's cached
 * data and hands it to the dialog art code. The texture references gathered on the way sit in one
 * array and are given back at the end, whether or not anything was drawn.
 */
#include "Game/Ui/Services/Portraits/PortraitDraw.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace {

constexpr uint32_t PORTRAIT_DRAW_COLOR = 0xFFFFFFFF;

}  // namespace

FrameRect UiPortraitTextureRect(const Ui::PortraitTexture& picture) {
    // The flip swaps the two edges as well: v0 0 and v1 0.25 become 0.75 and 1.
    return {picture.u0, 1.0f - picture.v1, picture.u1, 1.0f - picture.v0};
}

bool UiPortraitDrawQuad(uint32_t frameId, const Ui::Portraits::PortraitCacheData* portrait, uint32_t shader,
                        uint32_t maskFileId, Vec2 artSize, FrameContentParams params, const FrameRect& rect,
                        uint32_t layer) {
    const Ui::PortraitTexture picture = UiPortraitManager()->GetPortraitTexture(portrait);
    if (!picture.texture)
        return false;
    const Ui::MaterialShaderInfo info = UiMaterialCache()->GetShaderInfo(shader);
    CIGrTexture* textures[2] = {picture.texture, nullptr};
    uint32_t count = 1;
    if (maskFileId)
        textures[count++] = UiMaterialCache()->GetFileTexture(CUiArtName(maskFileId).Get());
    ASSERTMSG(count == info.textureCount, "arrsize(textures) == shaderTextureCount");
    bool drawn = false;
    // The last entry is the mask when there is one, so a mask without a texture stops the draw.
    if (count == info.textureCount && info.data && textures[count - 1]) {
        CIGrMaterial* material = GrMaterialCreateFromData(info.bytes, info.data, count, textures,
                                                          Ui::MATERIAL_CACHE_MATERIAL_FLAGS, 0);
        if (material) {
            params.SetTextureRect(0, UiPortraitTextureRect(picture));
            CtlDialogArtDrawQuad(frameId, params, material, artSize, rect, layer, PORTRAIT_DRAW_COLOR);
            drawn = true;
        }
    }
    for (uint32_t i = 0; i < count; ++i)
        GrTextureRelease(textures[i]);
    return drawn;
}
