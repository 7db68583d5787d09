#pragma once
// The wipe transition: the small state machine with which a frame wipes in
// and out (a shader reveal). Its owner embeds one, advances it every frame
// with the elapsed seconds of UI time, and draws with its two tweens, which
// it hands the shader as one parameter vector. Changes reach the owner
// through Ui::IWipeTransitionNotify. UI thread only.
//
// Hidden --set wiping in--> wiping in --tweens reach (1, 0)--> shown
// --set wiping out--> wiping out --tweens reach (1, 1)--> hidden. Any state
// may be set directly, except that a hidden frame never starts a wipe out.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Ui {

class IWipeTransitionNotify {
public:
    // The state changed from previousState; the transition holds the new one.
    virtual void OnWipeStateChanged(uint32_t previousState) = 0;
    // A tween moved; the arguments are their values before the step.
    virtual void OnWipeTweenChanged(float previousWipeInTween, float previousWipeOutTween) = 0;

protected:
    ~IWipeTransitionNotify() = default;
};

}  // namespace Ui

enum : uint32_t {
    WIPE_STATE_WIPING_IN = 0,
    WIPE_STATE_SHOWN = 1,    // wipe-in tween 1, wipe-out tween 0
    WIPE_STATE_WIPING_OUT = 2,
    WIPE_STATE_HIDDEN = 3,   // both tweens 0
    WIPE_STATE_COUNT = 4,
};

struct WipeTransition {
    Ui::IWipeTransitionNotify* notify;  // may be null
    uint32_t m_state;
    float wipeInDuration;  // seconds of a whole wipe in
    float m_wipeInTween;   // 0..1
    float wipeOutDuration;
    float m_wipeOutTween;  // 0..1
};

// Hidden, durations and tweens 0, no notify target.
void WipeTransitionInit(WipeTransition* wipe);
void WipeTransitionSetup(WipeTransition* wipe, float wipeInDuration, float wipeOutDuration,
                         Ui::IWipeTransitionNotify* notify);
// Owners call it before they go.
void WipeTransitionClearNotify(WipeTransition* wipe);
// Shown pins the tweens to (1, 0) and hidden to (0, 0), also when the state
// does not change; a change is announced. Hidden to wiping out is ignored.
void WipeTransitionSetState(WipeTransition* wipe, uint32_t state);
// Moves the tweens by the elapsed seconds over the running wipe's duration
// (a duration of 0 finishes it in one advance) and enters the next state
// when they arrive.
void WipeTransitionAdvance(WipeTransition* wipe, float seconds);
// (wipe-in tween, wipe-out tween, 0, 0), each clamped to 0..1, made by the
// UI material cache.
Vec4 WipeTransitionGetShaderParams(const WipeTransition& wipe);
