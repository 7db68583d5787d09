#pragma once
// The game window beyond what the device calls (DxContext.h): its window
// procedure and the gamma ramp's values. The window's commands (destroy
// window, get window, minimise) install themselves with the device. The window
// is a Kits/Win32 window of the driver thread; its messages reach the
// procedure from that thread's message pump and go on to the input layer.
// docs/game-window.md says what Linux has of it and what not.

#include "Engine/Gr/Dx9/DxContext.h"

#include <cstdint>

inline constexpr const char* DX_WINDOW_CLASS = "Corvanth_Dx_Window_Class";

// The game window's procedure; its user data is the context.
int64_t DxDevWndProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);

// A metric of the current mode when it is set; none is while no mode is
// chosen.
bool DxWindowGetMetric(uint32_t metric, uint32_t* value);

// The ramp for a gamma of metric GR_METRIC_GAMMA (16.16 fixed point; 0
// counts as 1.0), the same for red, green and blue. When it equals current
// byte for byte, the lowest bit of each channel's last entry is flipped, so
// that the ramp sent always differs from the one the device holds.
void DxGammaBuildRamp(uint32_t gammaMetric, const D3DGAMMARAMP& current, D3DGAMMARAMP* ramp);
