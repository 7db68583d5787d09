/*
 * Hands out one fixed table of button records by pointer, so a caller reads shared constant data
 * and has nothing to free; the kind picks between that table and an empty answer.
 */
#include "Game/Const/ConstGamepad.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

namespace {

// The chord button of the records that need one.
constexpr uint32_t CONST_GAMEPAD_CHORD = 9;
constexpr uint32_t CONST_GAMEPAD_NONE = FRAME_GAMEPAD_NO_MODIFIER;

// Buttons 1 to 4 each appear twice, once alone and once with the chord: button 2 gives 133, or 139
// while button 9 is held.
constexpr FrameGamepadAlias s_gamepadButtons[] = {
    {128, 27, CONST_GAMEPAD_NONE}, {129, 34, CONST_GAMEPAD_NONE},  {131, 9, CONST_GAMEPAD_NONE},
    {133, 2, CONST_GAMEPAD_NONE},  {134, 5, CONST_GAMEPAD_NONE},   {137, 6, CONST_GAMEPAD_NONE},
    {138, 7, CONST_GAMEPAD_NONE},  {135, 13, CONST_GAMEPAD_NONE},  {136, 12, CONST_GAMEPAD_NONE},
    {144, 4, CONST_GAMEPAD_NONE},  {145, 1, CONST_GAMEPAD_NONE},   {147, 3, CONST_GAMEPAD_NONE},
    {139, 2, CONST_GAMEPAD_CHORD}, {140, 3, CONST_GAMEPAD_CHORD},  {141, 4, CONST_GAMEPAD_CHORD},
    {142, 1, CONST_GAMEPAD_CHORD}, {143, 8, CONST_GAMEPAD_NONE},
};
static_assert(arrsize(s_gamepadButtons) == CONST_GAMEPAD_BUTTONS);

}  // namespace

void ConstGamepadGetButtons(uint32_t kind, const FrameGamepadAlias** buttonArray, uint32_t* buttonCount) {
    if (buttonArray)
        *buttonArray = nullptr;
    if (buttonCount)
        *buttonCount = 0;
    ASSERT(buttonArray);
    ASSERT(buttonCount);
    // The asserts' conditions are tested again because execution can go on after one reports.
    if (!buttonArray || !buttonCount || kind != CONST_GAMEPAD_KIND_DEFAULT)
        return;
    *buttonArray = s_gamepadButtons;
    *buttonCount = arrsize(s_gamepadButtons);
}
