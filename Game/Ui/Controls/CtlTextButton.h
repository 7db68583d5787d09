#pragma once
// The game's text button: the toolkit's button (Engine/Controls/CtlBtn.h)
// showing its label as text, lighter under the mouse, with the UI press
// sound. Create it with CtlBtnCreate(parent, style, code, UiTextButtonProc,
// coded label); control message 78 sets a label shown as it is. Client
// context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Label colours, ARGB, and the press sound.
enum : uint32_t {
    UI_TEXT_BUTTON_COLOR = 0xFFF0F0F0,
    UI_TEXT_BUTTON_COLOR_HOVER = 0xFFFFEAB8,
    UI_TEXT_BUTTON_COLOR_DISABLED = 0xFFA0A0A0,
    UI_TEXT_BUTTON_SOUND_PRESS = 146,
};
// The room around the label.
inline constexpr float UI_TEXT_BUTTON_PAD_X = 4;
inline constexpr float UI_TEXT_BUTTON_PAD_Y = 2;

void UiTextButtonProc(const FrameMsgHdr* hdr, void* param, void* out);

// The label's colour for the button's state.
uint32_t UiTextButtonColor(uint32_t buttonId);
