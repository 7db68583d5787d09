#pragma once
// The key-code vocabulary: the input layer's 117 keys (codes 0 to 116,
// Engine/Input/Input.h) and the game controls (codes 128 to 201) share one
// number space, the codes the key remap table holds.

#include <cstdint>

enum : uint32_t {
    CONST_KEY_CONTROL_FIRST = 128,
    CONST_KEY_CONTROL_LAST  = 201,
    CONST_KEY_CONTROLS      = CONST_KEY_CONTROL_LAST - CONST_KEY_CONTROL_FIRST + 1,
};

// The initial key remap table: one entry per key code 0..116 (KEYS), each
// the code the key produces by default: its own code, a game control, or
// KEY_NONE (the key does nothing).
const uint32_t* ConstKeyGetDefaultBindings();
