#include "Engine/Cinema/CinScreen.h"

namespace Cinema {

CScreen::CScreen() = default;
CScreen::~CScreen() = default;

void CScreen::Init() {}
void CScreen::SetFramingMode(uint32_t mode) { m_framingMode = mode; }
void CScreen::AddFraming(bool add) { m_framingCount += add ? 1 : -1; }
void CScreen::SetViewport(float left, float top, float right, float bottom) {
    m_viewport = {left, top, right, bottom};
}
void CScreen::SetOverride(bool on) { m_override = on; }
void CScreen::SetInWorld(bool on) { m_inWorld = on; }
void CScreen::PreparePass(uint32_t) { m_framedThisFrame = false; }
void CScreen::DrawFraming(uint32_t) {}
void CScreen::ApplyCamera(float, float) {}
void CScreen::ApplyPortraitCamera(float) {}
void CScreen::Advance(float) {}
void CScreen::ResetEffects() {}
void CScreen::EndEffects() {}

}  // namespace Cinema
