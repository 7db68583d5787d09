/*
 * Drives the post-processing effects from a content's tracks, either through blend targets (set A)
 * or as direct values (set B). Load notes which flags were enabled, Update turns them off and
 * sends the values, and Unload enables the noted ones again. A count shared by all contents lets
 * an exclusive one silence the others. Load and Unload must therefore come in pairs, or the count
 * stays up and the rest stay silent.
 */
#include "Engine/Cinema/Content/CinScreenEffects.h"

#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinPostEffects.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"

namespace Cinema {

namespace {

uint32_t s_exclusiveCount = 0;

void CinScreenEffectsSetOverride(bool on) {
    if (CScreen* screen = CinemaContextGet()->GetScreen())
        screen->SetOverride(on);
}

}  // namespace

uint32_t CinScreenEffectsExclusiveCount() {
    return s_exclusiveCount;
}

uint32_t CScreenEffects::Load() {
    m_exclusive = GetStaticInt(SCREEN_EFFECTS_PROP_EXCLUSIVE) != 0;
    if (m_exclusive)
        ++s_exclusiveCount;
    IPostEffects* effects = CinPostEffectsGet();
    // Noted before the first Update disables them; later the earlier state could no longer be
    // read.
    m_heldFlags = 0;
    for (uint32_t bit : {POST_EFFECT_FLAG_SELECTION, POST_EFFECT_FLAG_DEPTH_BLUR, POST_EFFECT_FLAG_DEPTH_EDGE_BLUR}) {
        if (effects->IsEnabled(bit))
            m_heldFlags |= bit;
    }
    return 1;
}

void CScreenEffects::Unload() {
    // A content whose sequence is not current leaves the override alone, as another may have set
    // it.
    if (GetSequence() && GetSequence()->IsCurrent())
        CinScreenEffectsSetOverride(false);
    // The zero test keeps the unsigned count from wrapping, and clearing m_exclusive stops a
    // second Unload from counting down twice.
    if (m_exclusive && s_exclusiveCount)
        --s_exclusiveCount;
    m_exclusive = false;
    if (m_blending)
        SetBlending(false);
    if (m_heldFlags)
        CinPostEffectsGet()->Enable(m_heldFlags);
}

// An exclusive content drives even if its sequence is not current, and several exclusive ones all
// drive.
bool CScreenEffects::Drives() const {
    if (m_exclusive)
        return true;
    return s_exclusiveCount == 0 && GetSequence() && GetSequence()->IsCurrent();
}

void CScreenEffects::SetBlending(bool on) {
    IPostEffects* effects = CinPostEffectsGet();
    if (on)
        effects->ScreenEffectOn(SCREEN_EFFECTS_TRANSITION_SECONDS);
    else
        effects->ScreenEffectOff(SCREEN_EFFECTS_TRANSITION_SECONDS);
    m_blending = on;
}

void CScreenEffects::Update(float previous, float time) {
    if (!Drives())
        return;
    const bool direct = GetValue(SCREEN_EFFECTS_TRACK_MODE) == SCREEN_EFFECTS_MODE_DIRECT;
    // Equal means the state is out of date: direct while blending, or neither. Otherwise nothing
    // is sent, so a transition starts once per change.
    if (direct == m_blending)
        SetBlending(!direct);
    CinScreenEffectsSetOverride(direct);
    IPostEffects* effects = CinPostEffectsGet();
    // Repeated every update, so a flag enabled elsewhere in between goes off again.
    effects->Disable(POST_EFFECT_HELD_FLAGS);
    // Returns before ApplyValues, so the phase stands still while hidden.
    if (IsHidden() || !IsVisible()) {
        if (m_blending)
            CinPostEffectsNeutralSetA(effects);
        else
            CinPostEffectsNeutralSetB(effects);
        return;
    }
    ApplyValues(previous, time);
}

void CScreenEffects::ApplyValues(float previous, float time) {
    IPostEffects* effects = CinPostEffectsGet();
    // Grows while blending too, though only the direct branch sends it. At rate 1 a step from 0.25
    // to 0.5 adds 0.25.
    m_phase += GetValue(SCREEN_EFFECTS_TRACK_PHASE_RATE) * (time - previous);
    const uint32_t colorOne =
        CinPostEffectsColor(GetValue(TRACK_COLOR_RED), GetValue(TRACK_COLOR_GREEN), GetValue(TRACK_COLOR_BLUE));
    const uint32_t colorTwo =
        CinPostEffectsColor(GetValue(SCREEN_EFFECTS_TRACK_COLOR2_RED), GetValue(SCREEN_EFFECTS_TRACK_COLOR2_GREEN),
                            GetValue(SCREEN_EFFECTS_TRACK_COLOR2_BLUE));
    const float distortion = GetValue(SCREEN_EFFECTS_TRACK_DISTORTION) * 0.1f;
    const float glow = GetValue(SCREEN_EFFECTS_TRACK_GLOW);
    const float first = GetValue(SCREEN_EFFECTS_TRACK_PAIR_FIRST);
    const float second = GetValue(SCREEN_EFFECTS_TRACK_PAIR_SECOND);
    const float amount = GetValue(SCREEN_EFFECTS_TRACK_TINT_AMOUNT);
    const float focus = GetValue(SCREEN_EFFECTS_TRACK_TINT_FOCUS);
    const float saturation = GetValue(SCREEN_EFFECTS_TRACK_SATURATION);
    if (m_blending) {
        effects->BlendSetValue(distortion);
        effects->BlendSetVector(glow);
        effects->BlendSetPair(first, second);
        effects->SetColorFilter(colorOne, colorTwo, amount, focus, saturation);
        return;
    }
    const float offset[2] = {0.0f, 0.0f};
    const float glowVector[4] = {glow, glow, glow, glow};
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    effects->SetValuePhase(offset, distortion, m_phase);
    effects->SetVectors(glowVector, zero, 0.0f, 0, 1);
    effects->SetPair(first, second);
    effects->SetColors(colorOne, colorTwo, amount, focus, saturation);
}

}  // namespace Cinema
