#pragma once
// What the hint frames share among themselves: the mouse buttons they
// take, the shader of their art, the key labels and their art quads.
// Client context thread only.

#include <cstdint>

// The left and right buttons.
inline constexpr uint32_t HINT_MOUSE_BUTTONS = 17;
inline constexpr uint32_t HINT_ART_SHADER = 1;

// A text control child with the coded text in the key labels' style and
// colour that takes no mouse input; its frame, 0 when it was not made.
uint32_t HintLabelCreate(uint32_t parent, uint32_t childCode, uint32_t style, const char16_t* codedText);
// The art (artSize square) over the painted rectangle on content layer 0,
// modulated by the colour; paintParam is the FRAME_MSG_PAINT parameter.
void HintDrawArt(uint32_t frameId, uint32_t artId, float artSize, const void* paintParam, uint32_t color);
