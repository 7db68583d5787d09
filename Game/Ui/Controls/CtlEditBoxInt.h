#pragma once
// What the edit box and its skin decide, for their tests and for the other
// game controls that share the look.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The box's padding around its edit.
inline constexpr float CTL_EDIT_BOX_INSET_X = 6;
inline constexpr float CTL_EDIT_BOX_INSET_Y = 3;

// The box's art: the backgrounds (shown 1 x 1) and the edge strip.
enum : uint32_t {
    CTL_EDIT_BOX_ART_BACKGROUND = 156069,
    CTL_EDIT_BOX_ART_BACKGROUND_FOCUSED = 156070,
    CTL_EDIT_BOX_ART_EDGE = 155900,
    // The input-method indicator: 23 cells of 17 x 17 in 128 x 128.
    CTL_EDIT_SKIN_ART_IME_INDICATOR = 154988,
    CTL_EDIT_SKIN_IME_CELLS = 23,
};

// The art's sizes: the edge strip, the indicator, and the backgrounds' file
// (one colour, drawn whole).
inline constexpr Vec2 CTL_EDIT_BOX_EDGE_ART = {512, 16};
inline constexpr Vec2 CTL_EDIT_SKIN_IME_ART_SIZE = {128, 128};
inline constexpr Vec2 CTL_EDIT_BOX_BACKGROUND_FILE_SIZE = {4, 4};

// Text colours of the skin, ARGB.
enum : uint32_t {
    CTL_EDIT_SKIN_COLOR_TEXT = 0xFFF0F0F0,
    CTL_EDIT_SKIN_COLOR_DISABLED = 0xFFA0A0A0,
    CTL_EDIT_SKIN_COLOR_HINT = 0xFFBEBEBE,
};

// The edit's label style and the caps-lock warning's text.
enum : uint32_t {
    CTL_EDIT_LABEL_TEXT_STYLE = 15,
    CTL_EDIT_SKIN_TEXT_CAPS_LOCK = 47879,
};

// The background art of the box: the focused one while the box has the
// focus and its edit is writable.
uint32_t CtlEditBoxBackgroundArt(uint32_t boxId);

// The colour of the edit's text, or of its hint.
uint32_t CtlEditSkinTextColor(uint32_t editId, bool hint);

// The indicator cell of the input method's language and conversion mode;
// false when no cell shows (no language, the toolkit's engaged placeholder
// 5, or a mode whose cell lies past the image list).
bool CtlEditSkinImeCell(uint32_t language, uint32_t mode, uint32_t* cell);

// The auto-completing box's list: the game's scroll view on a backdrop.
void CtlEditBoxListViewProc(const FrameMsgHdr* hdr, void* param, void* out);

// The caps-lock warning's class: a text control on a dark backdrop.
void CtlEditSkinWarningProc(const FrameMsgHdr* hdr, void* param, void* out);
