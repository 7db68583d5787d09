#pragma once
// The gamepad layout: which button works which game control, some only
// while a chord button is held. The records are the frame system's button
// map entries (Engine/Frame/FrameKey.h): {control code, button, chord
// button or FRAME_GAMEPAD_NO_MODIFIER}.

#include "Engine/Frame/FrameKey.h"

#include <cstdint>

enum : uint32_t {
    CONST_GAMEPAD_KIND_DEFAULT = 0,
    CONST_GAMEPAD_BUTTONS      = 17,
};

// The layout of a gamepad kind: kind 0 has CONST_GAMEPAD_BUTTONS records,
// every other kind none. Both outputs are cleared first; a missing output
// asserts ("buttonArray", "buttonCount") and leaves the layout empty.
void ConstGamepadGetButtons(uint32_t kind, const FrameGamepadAlias** buttonArray, uint32_t* buttonCount);
