#pragma once
// The frame layer's key bindings, until the frame layer exists: the
// bindings are kept, nothing is broadcast.

#include <cstdint>

enum : uint32_t { FRAME_KEY_BINDINGS = 117 };

// Applies count (FRAME_KEY_BINDINGS) bindings.
void FrameSetKeyBindings(uint32_t count, const uint32_t* bindings);
// Copies the applied bindings out.
void FrameGetKeyBindings(uint32_t count, uint32_t* bindings);
