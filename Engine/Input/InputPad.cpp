// Game-pad configurations of joysticks and controllers, and the hat
// direction table.

#include "Engine/Input/Input.h"

namespace {

// The game-pad button code of each input, for joysticks and controllers.
constexpr uint32_t INPUT_PAD_CODES[INPUT_PAD_INPUTS] = {
    21, 22, 28, 28, 29, 29,                          // axes
    14, 15,                                          // sliders
    20, 20, 20, 20,                                  // hats
    4, 2, 3, 1, 5, 8, 6, 9, 13, 12, 27, 34,          // buttons
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // further buttons
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    16, 17, 18, 19, 16, 17, 18, 19,                  // hat directions: up, down, right, left
    16, 17, 18, 19, 16, 17, 18, 19,
    25, 26, 23, 24, 32, 33, 32, 33, 30, 31, 30, 31,  // axis directions, positive first
    6, 9,                                            // slider presses
};

// Signed axis values by 1 / 32767, the others by 1 / 65535; axes press at
// 0.6 and release at 0.4, sliders at 0.9 and 0.1.
constexpr InputStickConfig InputPadConfig(uint32_t invertMask) {
    return {INPUT_PAD_INPUTS, invertMask, 1.0f / 32767.0f, 1.0f / 65535.0f, 0.6f, 0.4f, 0.9f, 0.1f,
            INPUT_PAD_CODES};
}

// Joysticks invert axes 1, 4 and 5, controllers axis 5.
constexpr InputStickConfig INPUT_PAD_JOYSTICK = InputPadConfig(0x32);
constexpr InputStickConfig INPUT_PAD_CONTROLLER = InputPadConfig(0x20);

// Eighths of the circle from straight up, clockwise; the ninth is up again.
constexpr uint32_t INPUT_POV_DIRECTIONS[9] = {1, 3, 2, 6, 4, 12, 8, 9, 1};

}  // namespace

const InputStickConfig& InputGetStickConfig(uint32_t device) {
    return device < INPUT_PAD_CONTROLLER_FIRST ? INPUT_PAD_JOYSTICK : INPUT_PAD_CONTROLLER;
}

uint32_t InputPovToDirection(uint32_t angle) {
    const uint64_t index = (uint64_t(angle) + 2250) / 4500;
    return index < 9 ? INPUT_POV_DIRECTIONS[index] : 0;
}
