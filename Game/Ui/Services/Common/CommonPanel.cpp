/*
 * Fills rect on the first layer with one solid quad faded by opacity; the second layer is ignored.
 */
#include "Game/Ui/Services/Common/CommonPanel.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t UI_PANEL_COLOR = 0xFF2A2622;
constexpr uint32_t UI_PANEL_SHADER = 1;

}  // namespace

void UiCommonDrawPanel(uint32_t frameId, uint32_t layer, uint32_t, const FrameRect& rect, float opacity) {
    CIGrMaterial* material = UiMaterialCache()->GetSolidMaterial(UI_PANEL_COLOR, UI_PANEL_SHADER);
    if (!material)
        return;
    // The clamp keeps the result within one byte; 0.5 gives 127.5, which rounds to 128.
    const uint32_t alpha = uint32_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterialDefault(material);
    params.SetModelRect(rect);
    params.SetColor(alpha << 24 | 0xFFFFFF);
    FrameSetContent(frameId, params);
    // Released only after the content has been set with it.
    GrMaterialRelease(material);
}
