#pragma once
// The key-code vocabulary: the input layer's 117 keys (codes 0 to 116,
// Engine/Input/Input.h) and the game controls (codes 128 to 201) share one
// number space, the codes the key remap table holds. Names and
// descriptions are coded texts (Engine/Text/Text.h) of the calling thread's
// pool.

#include <cstdint>

enum : uint32_t {
    CONST_KEY_CONTROL_FIRST = 128,
    CONST_KEY_CONTROL_LAST  = 201,
    CONST_KEY_CONTROLS      = CONST_KEY_CONTROL_LAST - CONST_KEY_CONTROL_FIRST + 1,
    // The controls that hints and buttons name by number.
    CONST_KEY_LISTED_CONTROLS = 58,
};

// The initial key remap table: one entry per key code 0..116 (KEYS), each
// the code the key produces by default: its own code, a game control, or
// KEY_NONE (the key does nothing).
const uint32_t* ConstKeyGetDefaultBindings();

// The display text of a key or a control. A key that types a visible
// character on the current layout shows that character; the others their
// name (the F-keys, numpad digits and numbered keys with their number).
// Codes 117..127 and above 201 assert "Key is out of range." and answer
// null.
const char16_t* ConstKeyGetName(uint32_t key);
// The description of a control. Keys assert "System keys do not have
// descriptions.", other codes "Key is out of range."; both answer null.
const char16_t* ConstKeyGetDescription(uint32_t key);
// False only for the controls flagged as not plain (133 to 144, 179, 180);
// true for every other control and every other code.
bool ConstKeyIsPlainControl(uint32_t key);
// The key code of a listed control (index below CONST_KEY_LISTED_CONTROLS);
// an index out of range asserts "index < arrsize(s_keyControlByIndex)" and
// answers KEY_NONE.
uint32_t ConstKeyGetControlByIndex(uint32_t index);
