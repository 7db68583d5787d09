#pragma once
// The interior panel look: the plain background of interior dialogs and
// panels, drawn while the frame paints. Until the panel art exists it is
// one dark quad.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Draws the panel into rect (local) of the frame on the two content
// layers, at the opacity (0..1).
void UiCommonDrawPanel(uint32_t frameId, uint32_t layer, uint32_t layer2, const FrameRect& rect, float opacity);
