/*
 * Moves a wipe's two tweens with time and switches its state when they arrive. WipeTransitionInit
 * has to come first because it overwrites every field; WipeTransitionSetup then fills in the
 * durations and the notify target. WipeTransitionAdvance steps the tweens, reports the movement
 * and leaves the change of state to WipeTransitionSetState, which also sets the resting tweens.
 */
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include "Core/Common/Assert.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <limits>

namespace {

// The share of a wipe that seconds cover; a duration of 0 or less covers it
// whole at once, and no time (or a NaN) covers nothing.
float WipeTransitionStep(float seconds, float duration) {
    const float elapsed = seconds > 0 ? seconds : 0;
    // The clamps in WipeTransitionAdvance turn infinity into exactly 1 or 0, and the division
    // never sees 0 / 0, which would give a NaN.
    return duration > 0 ? elapsed / duration : std::numeric_limits<float>::infinity();
}

}  // namespace

void WipeTransitionInit(WipeTransition* wipe) {
    *wipe = {nullptr, WIPE_STATE_HIDDEN, 0, 0, 0, 0};
}

void WipeTransitionSetup(WipeTransition* wipe, float wipeInDuration, float wipeOutDuration,
                         Ui::IWipeTransitionNotify* notify) {
    wipe->wipeInDuration = wipeInDuration;
    wipe->wipeOutDuration = wipeOutDuration;
    wipe->notify = notify;
}

void WipeTransitionClearNotify(WipeTransition* wipe) {
    wipe->notify = nullptr;
}

void WipeTransitionSetState(WipeTransition* wipe, uint32_t state) {
    ASSERTMSG(state < WIPE_STATE_COUNT, "wipeState < WIPE_STATE_COUNT");
    if (state >= WIPE_STATE_COUNT)
        return;
    // Set before the notification, so the target already reads the resting tweens. This jump is
    // not reported through OnWipeTweenChanged.
    if (state == WIPE_STATE_SHOWN) {
        wipe->m_wipeInTween = 1;
        wipe->m_wipeOutTween = 0;
    } else if (state == WIPE_STATE_HIDDEN) {
        wipe->m_wipeInTween = 0;
        wipe->m_wipeOutTween = 0;
    }
    if (state == wipe->m_state || (state == WIPE_STATE_WIPING_OUT && wipe->m_state == WIPE_STATE_HIDDEN))
        return;
    const uint32_t previous = wipe->m_state;
    wipe->m_state = state;
    if (wipe->notify)
        wipe->notify->OnWipeStateChanged(previous);
}

void WipeTransitionAdvance(WipeTransition* wipe, float seconds) {
    const float previousIn = wipe->m_wipeInTween;
    const float previousOut = wipe->m_wipeOutTween;
    uint32_t next = wipe->m_state;
    switch (wipe->m_state) {
    case WIPE_STATE_WIPING_IN: {
        const float step = WipeTransitionStep(seconds, wipe->wipeInDuration);
        wipe->m_wipeInTween = std::min(wipe->m_wipeInTween + step, 1.0f);
        // A wipe in that interrupts a wipe out also has to take this tween back: a step of 0.4
        // moves (1, 0.5) to (1, 0.1).
        wipe->m_wipeOutTween = std::max(wipe->m_wipeOutTween - step, 0.0f);
        // Exact comparison works because the clamps yield exactly 0 and 1.
        if (wipe->m_wipeOutTween == 0 && wipe->m_wipeInTween == 1)
            next = WIPE_STATE_SHOWN;
        break;
    }
    case WIPE_STATE_SHOWN:
        ASSERTMSG(wipe->m_wipeInTween == 1, "m_wipeInTween == 1.f");
        ASSERTMSG(wipe->m_wipeOutTween == 0, "m_wipeOutTween == 0.f");
        break;
    case WIPE_STATE_WIPING_OUT: {
        const float step = WipeTransitionStep(seconds, wipe->wipeOutDuration);
        // Completes a wipe in that was cut short: with a step of 0.5, (0.4, 0) goes to (0.9, 0.5)
        // and then to (1, 1).
        wipe->m_wipeInTween = std::min(wipe->m_wipeInTween + step, 1.0f);
        wipe->m_wipeOutTween = std::min(wipe->m_wipeOutTween + step, 1.0f);
        if (wipe->m_wipeInTween == 1 && wipe->m_wipeOutTween == 1)
            next = WIPE_STATE_HIDDEN;
        break;
    }
    case WIPE_STATE_HIDDEN:
        ASSERTMSG(wipe->m_wipeInTween == 0, "m_wipeInTween == 0.f");
        ASSERTMSG(wipe->m_wipeOutTween == 0, "m_wipeOutTween == 0.f");
        break;
    default: ASSERT_SWITCH_DEFAULT(m_state); return;
    }
    // Comes before the change of state, so the target sees the final (1, 1) of a wipe out before
    // hiding resets it to (0, 0).
    if (wipe->notify && (wipe->m_wipeInTween != previousIn || wipe->m_wipeOutTween != previousOut))
        wipe->notify->OnWipeTweenChanged(previousIn, previousOut);
    // Runs on every advance; if next is the current state nothing is announced.
    WipeTransitionSetState(wipe, next);
}

Vec4 WipeTransitionGetShaderParams(const WipeTransition& wipe) {
    return UiMaterialCache()->MakeClampedPairParams(wipe.m_wipeInTween, wipe.m_wipeOutTween);
}
