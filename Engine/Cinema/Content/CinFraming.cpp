/*
 * Computes the ARGB colour of the framing bars, keeps the screen's and scene's counts of loaded
 * framings, and has the screen draw the bars. Loading adds this framing to the counts and
 * unloading takes it off again. Drawing reads the scene's exclusive count to decide whether a
 * framing that is not exclusive may show.
 */
#include "Engine/Cinema/Content/CinFraming.h"

#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinPostEffects.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinScreenDraw.h"
#include "Engine/Cinema/CinSequence.h"

namespace Cinema {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;


}  // namespace

uint32_t CinFramingBarColor(bool customColor, float red, float green, float blue, float opacityPercent,
                            bool hidden) {
    uint32_t color = kOpaqueBlack;
    if (customColor)
        color = CinScreenColorByte(opacityPercent / 100.0f * 255.0f) << 24 | CinPostEffectsColor(red, green, blue);
    // Only the alpha byte is replaced, so a custom colour survives hiding; the default 0xFF000000
    // becomes 0x66000000.
    if (hidden)
        color = (color & 0x00FFFFFF) | FRAMING_HIDDEN_ALPHA << 24;
    return color;
}

uint32_t CFraming::Load() {
    if (CScreen* screen = CinemaContextGet()->GetScreen()) {
        screen->AddFraming(true);
        m_counted = true;
    }
    m_exclusive = GetStaticInt(FRAMING_PROP_EXCLUSIVE) != 0;
    if (m_exclusive && GetScene())
        GetScene()->AddExclusiveFraming(true);
    return 1;
}

void CFraming::Unload() {
    CScreen* screen = CinemaContextGet()->GetScreen();
    // Only a framing that Load counted is taken off, and clearing both flags makes a second Unload
    // leave the counts alone.
    if (m_counted && screen)
        screen->AddFraming(false);
    m_counted = false;
    if (m_exclusive && GetScene())
        GetScene()->AddExclusiveFraming(false);
    m_exclusive = false;
}

void CFraming::Draw(uint32_t) {
    CScreen* screen = CinemaContextGet()->GetScreen();
    const CScene* scene = GetScene();
    const bool current = GetSequence() && GetSequence()->IsCurrent();
    // An exclusive framing draws even when its sequence is not current.
    if (!screen || !(m_exclusive || (current && scene && scene->GetExclusiveFramingCount() == 0)))
        return;
    screen->SetFramingMode(uint32_t(GetStaticInt(FRAMING_PROP_MODE)));
    screen->DrawFraming(CinFramingBarColor(GetStaticInt(FRAMING_PROP_CUSTOM_COLOR) != 0, GetValue(TRACK_COLOR_RED),
                                           GetValue(TRACK_COLOR_GREEN), GetValue(TRACK_COLOR_BLUE),
                                           GetValue(TRACK_OPACITY), IsHidden()));
}

}  // namespace Cinema
