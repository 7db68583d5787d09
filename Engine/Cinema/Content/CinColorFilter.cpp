/*
 * Tints the whole screen with one quad whose colour comes from the red, green and blue tracks.
 * Load picks the material and builds the quad, Draw colours it anew on each call, and Unload
 * releases it. The null state of the quad pointer links the three: it makes Draw do nothing and
 * lets a later Load build again.
 */
#include "Engine/Cinema/Content/CinColorFilter.h"

#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinScreenDraw.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTrans.h"

#include "CinColorFilterPacks.h"

#include <iterator>

namespace Cinema {

namespace {

CIGrMaterial* CinColorFilterMaterial(bool builtin) {
    if (builtin) {
        uint32_t bytes = 0;
        const uint8_t* pack = CinColorFilterPack(&bytes);
        return GrMaterialCreateFromData(bytes, pack, 0, nullptr, 0, 0);
    }
    CScreen* screen = CinemaContextGet()->GetScreen();
    return GrMaterialCreateOpaque(screen ? screen->UseWhiteTexture() : nullptr, 0, 0);
}

}  // namespace

const uint8_t* CinColorFilterPack(uint32_t* bytes) {
    *bytes = uint32_t(std::size(CIN_PACK_COLOR_FILTER));
    return CIN_PACK_COLOR_FILTER;
}

CColorFilter::~CColorFilter() {
    CColorFilter::Unload();
}

// Reports 1 even when no device is available; the quad then stays null. A repeated Load keeps the
// existing quad but reads the material property again.
uint32_t CColorFilter::Load() {
    m_builtin = GetStaticInt(COLOR_FILTER_PROP_BUILTIN_MATERIAL) != 0;
    if (m_quad || !GrDeviceIsAvailable())
        return 1;
    CIGrMaterial* material = CinColorFilterMaterial(m_builtin);
    m_quad = CinScreenQuadCreate(-1.0f, -1.0f, 1.0f, 1.0f, material);
    // Load gives up its own material reference here, which leaves Unload just the quad to release.
    if (material)
        GrMaterialRelease(material);
    return 1;
}

void CColorFilter::Unload() {
    if (m_quad)
        GrModelRelease(m_quad);
    // Cleared so that the destructor's Unload does not release the quad a second time.
    m_quad = nullptr;
}

void CColorFilter::Draw(uint32_t) {
    if (!m_quad || !IsVisible() || IsHidden() || IsSkipped())
        return;
    // The built-in material always gets full alpha. Otherwise the opacity is scaled to a byte: 0.2
    // becomes 51.
    const uint32_t alpha = m_builtin ? 255 : CinScreenColorByte(GetEffectiveOpacity() * 255.0f);
    const uint32_t rgba = CinScreenRgba(CinScreenColorByte(GetValue(TRACK_COLOR_RED)),
                                        CinScreenColorByte(GetValue(TRACK_COLOR_GREEN)),
                                        CinScreenColorByte(GetValue(TRACK_COLOR_BLUE)), alpha);
    GrPerfBegin("CinColorFilter");
    CinScreenLoadOrtho(-1.0f, -1.0f, 1.0f, 1.0f);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    CinScreenDrawModel(m_quad, rgba);
    GrPerfEnd();
}

}  // namespace Cinema
