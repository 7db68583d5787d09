/*
 * Keeps an off-screen texture for the map and the material that shows it through the disc mask.
 * Refresh has to succeed first, as Render does nothing without the texture. Render lets the
 * manager draw into it, and Paint then puts the picture on the frame, turned by the map's
 * rotation. Release drops texture and material together, so a change of size or a lost device
 * leaves neither behind.
 */
#include "Game/Ui/Widgets/Compass/CompassDisc.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/Compass.h"

#include <algorithm>

namespace Ui::Compass {

namespace {

constexpr uint32_t COMPASS_DISC_SHADER = 24;
constexpr uint32_t COMPASS_BLANK_SHADER = 1;
constexpr uint32_t COMPASS_DISC_PAINT_LAYER = 1;
constexpr uint32_t COMPASS_DISC_TARGET_MAX = 256;

}  // namespace

// Clearing the pointers and sizes lets this run again with nothing held, as when the destructor
// follows a Refresh that found no device.
void CCompassDisc::Release() {
    if (m_material)
        GrMaterialRelease(m_material);
    if (m_target)
        GrTextureRelease(m_target);
    m_material = nullptr;
    m_target = nullptr;
    m_width = m_height = 0;
}

void CCompassDisc::Refresh() {
    if (!GrDeviceIsAvailable()) {
        Release();
        return;
    }
    // Each side is capped by itself: a back buffer of 1024 x 200 gives a target of 256 x 200.
    const uint32_t width = std::min(COMPASS_DISC_TARGET_MAX, GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX));
    const uint32_t height = std::min(COMPASS_DISC_TARGET_MAX, GrDevGetMetric(GR_METRIC_BACK_BUFFER_CY));
    if (width == m_width && height == m_height && m_target)
        return;
    Release();
    if (!width || !height)
        return;
    m_target = GrTextureCreateRenderTargetRgb({width, height}, false);
    if (!m_target)
        return;
    m_width = width;
    m_height = height;
    const MaterialShaderInfo info = UiMaterialCache()->GetShaderInfo(COMPASS_DISC_SHADER);
    CIGrTexture* textures[2] = {m_target, UiMaterialCache()->GetFileTexture(CUiArtName(COMPASS_ART_MASK).Get())};
    ASSERTMSG(info.textureCount == 2, "arrsize(textures) == shaderTextureCount");
    if (info.textureCount == 2 && info.data && textures[1])
        m_material =
            GrMaterialCreateFromData(info.bytes, info.data, 2, textures, MATERIAL_CACHE_MATERIAL_FLAGS, GR_SORT_DEFAULT);
    // The mask's reference is dropped whether or not a material was made; the target's own stays
    // with this object until Release.
    if (textures[1])
        GrTextureRelease(textures[1]);
}

void CCompassDisc::Render(WorldMapManagers::IRendererManager& manager) const {
    if (!m_target)
        return;
    GrDevSetViewport({0, 0, 1, 1});
    GrDevSetRenderTarget(m_target, true);
    manager.Render();
    GrDevSetRenderTarget(nullptr, true);
}

void CCompassDisc::Paint(uint32_t frameId, const FramePaintMsg& paint, float rotation) const {
    // The smaller side sets the scale, so a rectangle of twice COMPASS_DISC_SIZE by once that size
    // gives k = 1. The art is shifted so that the point COMPASS_DISC_MIN inside it falls on the
    // rectangle's minimum corner.
    const float k = std::min(paint.width, paint.height) / COMPASS_DISC_SIZE;
    const float x0 = paint.x0 - COMPASS_DISC_MIN * k, y0 = paint.y0 - COMPASS_DISC_MIN * k;
    const FrameRect rect = {x0, y0, x0 + COMPASS_VIEW_SIZE * k, y0 + COMPASS_VIEW_SIZE * k};
    const Vec2 art = {COMPASS_VIEW_SIZE, COMPASS_VIEW_SIZE};
    FrameContentParams params;
    params.Init();
    // This covers a missing target too, because Refresh makes a material only after the target.
    if (!m_material) {
        params.SetColor(COMPASS_DISC_COLOR);
        UiArtDrawQuad(frameId, COMPASS_ART_MASK, COMPASS_BLANK_SHADER, art, params, rect, COMPASS_DISC_PAINT_LAYER);
        return;
    }
    params.SetTextureMatrix(0, UiUvRotationMatrix(rotation).data(), art);
    GrMaterialAddRef(m_material);
    CtlDialogArtDrawQuad(frameId, params, m_material, art, rect, COMPASS_DISC_PAINT_LAYER, 0xFFFFFFFF);
}

}  // namespace Ui::Compass
