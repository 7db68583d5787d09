#pragma once
// The world map's fade in and out: one progress t in [0, 1] that opening
// moves up and closing moves down over the duration, and the values drawn
// from it: the world camera's blend (reaches 1 at t = 0.8), the map's
// opacity (from t = 0.1), the map picture's magnification (20 at t = 0.1
// down to 1 at t = 0.9) and the late fade (the last tenth). Closing first
// zooms the map into the player and waits for the view to settle before it
// fades. Client context thread only.

#include <cstdint>

namespace Ui::WorldMap {

enum ETransitionState : uint32_t {
    TRANSITION_OPENING = 0,
    TRANSITION_OPEN = 1,
    TRANSITION_CLOSING = 2,
    TRANSITION_CLOSED = 3,
};

// The world-map camera mode of the world view, and the UI sounds of the
// two directions.
inline constexpr uint32_t TRANSITION_CAMERA_MODE_MAP = 7;
inline constexpr uint32_t TRANSITION_SOUND_OPEN = 132;
inline constexpr uint32_t TRANSITION_SOUND_CLOSE = 131;
// How near (map units, each edge) the view must come to its target before
// a closing fade moves.
inline constexpr float TRANSITION_VIEW_SETTLED = 125;
inline constexpr float TRANSITION_MAGNIFICATION_START = 20;

class ITransitionHelperNotify {
public:
    virtual void OnTransitioningChanged(bool wasTransitioning) {}
    virtual void OnTransitionStateChanged(uint32_t oldState) {}
    virtual void OnTransitionOpened() {}
    virtual void OnTransitionClosed() {}
    virtual void OnMapFadeChanged(float oldFade) {}
    virtual void OnMagnificationChanged(float oldMagnification) {}

protected:
    ~ITransitionHelperNotify() = default;
};

// What the fade moves outside itself: the world view's map camera and its
// blend, the UI sounds, and the map's view (zooming into the player and
// whether the view has reached its target).
class ITransitionHelperWorld {
public:
    virtual void SetMapCamera(bool on) = 0;
    virtual void SetCameraTransition(float blend) = 0;
    virtual void PlaySound(uint32_t sound) = 0;
    virtual void ZoomToPlayer() = 0;
    virtual bool IsViewSettled() = 0;

protected:
    ~ITransitionHelperWorld() = default;
};

class CTransitionHelper {
public:
    void Init(ITransitionHelperWorld* world, float duration, ITransitionHelperNotify* listener);
    void Open() { SetState(TRANSITION_OPENING); }
    void Close() { SetState(TRANSITION_CLOSING); }
    void Step(float dt);

    uint32_t GetState() const { return m_state; }
    bool IsTransitioning() const { return IsTransitioningState(m_state); }
    float GetProgress() const { return m_t; }
    float GetWorldFade() const { return m_worldFade; }
    float GetMapFade() const { return m_mapFade; }
    float GetLateFade() const { return m_lateFade; }
    float GetMagnification() const { return m_magnification; }

    static bool IsTransitioningState(uint32_t state) {
        return state == TRANSITION_OPENING || state == TRANSITION_CLOSING;
    }

private:
    void SetState(uint32_t state);
    void Advance(float x);

    ITransitionHelperWorld* m_world = nullptr;
    ITransitionHelperNotify* m_listener = nullptr;
    float m_worldFade = 0;
    float m_mapFade = 0;
    float m_lateFade = 0;
    float m_magnification = 1;
    uint32_t m_state = TRANSITION_CLOSED;
    float m_duration = 1;
    float m_t = 0;
};

}  // namespace Ui::WorldMap
