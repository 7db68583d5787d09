#pragma once
// The dialog bodies' tests: time passing in frames, so that timers fire
// and closed dialogs finish their wipe out.

#include "Engine/Frame/FrameCore.h"

// The frames of that many seconds pass, in steps of 0.05 s.
inline void DlgTestPass(float seconds) {
    for (; seconds > 0; seconds -= 0.05f) {
        const float step = seconds < 0.05f ? seconds : 0.05f;
        FrameSystemAdvance(step, step, step);
    }
}

// Long enough for a closed dialog to go.
inline void DlgTestSettle() {
    DlgTestPass(2.0f);
}
