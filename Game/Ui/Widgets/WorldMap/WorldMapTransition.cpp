/*
 * Turns elapsed time into the map's fade. Open and Close only switch the state through SetState;
 * the progress moves when Step is called, through Advance, which derives the fade values and
 * reports those that changed. Step also ends both directions, by SetState for open and directly
 * for closed. Init comes first, since closing asserts that there is a world.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapTransition.h"

#include "Core/Common/Assert.h"

#include <algorithm>

namespace Ui::WorldMap {

namespace {

float TransitionClamp01(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

}  // namespace

void CTransitionHelper::Init(ITransitionHelperWorld* world, float duration, ITransitionHelperNotify* listener) {
    ASSERTMSG(world, "renderer != NULL");
    m_world = world;
    // Step divides by the duration, so zero or a negative value is replaced by one second.
    m_duration = duration > 0 ? duration : 1;
    m_listener = listener;
}

void CTransitionHelper::SetState(uint32_t state) {
    // Taken before m_state changes, for the comparison after the switch. Open during a close
    // therefore reports a new state but no change in transitioning.
    const bool wasTransitioning = IsTransitioning();
    const uint32_t old = m_state;
    m_state = state;
    switch (state) {
    case TRANSITION_OPENING:
        if (m_world) {
            m_world->SetMapCamera(true);
            m_world->PlaySound(TRANSITION_SOUND_OPEN);
        }
        break;
    case TRANSITION_OPEN:
        if (m_listener)
            m_listener->OnTransitionOpened();
        break;
    case TRANSITION_CLOSING:
        ASSERTMSG(m_world, "m_renderer != NULL");
        if (m_world) {
            m_world->ZoomToPlayer();
            m_world->PlaySound(TRANSITION_SOUND_CLOSE);
        }
        break;
    case TRANSITION_CLOSED:
        if (m_listener)
            m_listener->OnTransitionClosed();
        return;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'm_transitionState'");
        return;
    }
    if (!m_listener)
        return;
    if (wasTransitioning != IsTransitioning())
        m_listener->OnTransitioningChanged(wasTransitioning);
    if (old != state)
        m_listener->OnTransitionStateChanged(old);
}

void CTransitionHelper::Step(float dt) {
    switch (m_state) {
    case TRANSITION_OPENING:
        Advance(dt / m_duration);
        if (m_t >= 1) {
            m_t = 1;
            // Advance has already reported the final fade values, so the listener hears them
            // before the opened call.
            SetState(TRANSITION_OPEN);
        }
        break;
    case TRANSITION_CLOSING:
        Advance(-dt / m_duration);
        if (m_t <= 0) {
            m_t = 0;
            // Straight to closed: the listener's closing call is the end.
            m_state = TRANSITION_CLOSED;
            // The state is already closed here, so a listener may call Open from this callback
            // without having it overwritten on return.
            if (m_listener)
                m_listener->OnTransitionClosed();
        }
        break;
    case TRANSITION_OPEN:
    case TRANSITION_CLOSED:
        break;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'm_transitionState'");
        break;
    }
}

void CTransitionHelper::Advance(float x) {
    // Holds the whole fade, not just the camera; the time spent waiting is dropped rather than
    // made up later.
    if (m_state == TRANSITION_CLOSING && m_world && !m_world->IsViewSettled())
        return;
    m_t = TransitionClamp01(m_t + x);
    const float worldFade = TransitionClamp01(m_t / 0.8f);
    if (worldFade != m_worldFade) {
        m_worldFade = worldFade;
        if (m_world)
            m_world->SetCameraTransition(worldFade);
    }
    if (m_state == TRANSITION_CLOSING && m_worldFade <= 0 && m_world)
        m_world->SetMapCamera(false);
    const float oldMapFade = m_mapFade;
    const float oldMagnification = m_magnification;
    m_mapFade = TransitionClamp01((m_t - 0.1f) / 0.9f);
    // At t = 0.5 this is 20 - 19 * 0.5 = 10.5. The member starts at 1, so the first opening step
    // jumps to the large value and reports it.
    m_magnification =
        TRANSITION_MAGNIFICATION_START - (TRANSITION_MAGNIFICATION_START - 1) * TransitionClamp01((m_t - 0.1f) / 0.8f);
    m_lateFade = TransitionClamp01((m_t - 0.9f) / 0.1f);
    if (!m_listener)
        return;
    if (m_mapFade != oldMapFade)
        m_listener->OnMapFadeChanged(oldMapFade);
    if (m_magnification != oldMagnification)
        m_listener->OnMagnificationChanged(oldMagnification);
}

}  // namespace Ui::WorldMap
