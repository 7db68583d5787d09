#pragma once
// The input-method reading window: the reading strings of the current
// input (at most 20) side by side or one under the other, the selected one
// highlighted, on a translucent ground. The edit that composes makes it
// from the input-method reading message and passes each new reading on as
// message 72. A bottom class: it passes no message on. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Strings the window keeps at most.
inline constexpr uint32_t CTL_IME_READING_STRINGS = 20;

enum : uint32_t {
    // param const FrameImeReadingMsg*: the new reading; the strings are
    // read from its block, never past the block's byte count.
    CTL_IME_READING_MSG_SET_READING = 72,
    // Sent to itself for each string it paints, param FrameTextMsg {text,
    // text flags, rectangle}; a class stacked on it may draw instead. The
    // base draws with FrameSetTextRecord (default style, layer 6).
    CTL_IME_READING_MSG_DRAW_TEXT = 73,
};

// Paint parts (FRAME_MSG_PAINT_PART kinds; the message's value is the
// layer).
enum : uint32_t {
    CTL_IME_READING_PART_BACKGROUND = 0,  // asked by the frame system before each paint
    CTL_IME_READING_PART_SELECTION = 1,   // behind the selected string
};

void CtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* out);
