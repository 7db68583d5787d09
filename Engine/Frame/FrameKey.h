#pragma once
// Keyboard and game-pad routing: key registrations through which a frame
// claims a key whatever the focus, the key remap table, and the game pad's
// button registrations, button aliases and sticks. The focus itself and the
// modal frames that confine the keyboard are in Engine/Frame/FrameCore.h.
// Client context thread only.

#include <cstdint>

// Key codes are the engine's 117 positional codes (Engine/Input/Input.h).
inline constexpr uint32_t FRAME_KEYS = 117;
// The game controls share the key codes' number space: a key remapped to
// a control sends the control's code, for which frames register as for a
// key.
inline constexpr uint32_t FRAME_KEY_CONTROL_FIRST = 128;
inline constexpr uint32_t FRAME_KEY_CONTROL_LAST = 201;
inline constexpr uint32_t FRAME_KEY_CODES = FRAME_KEY_CONTROL_LAST + 1;

// A key code (below FRAME_KEYS) or a control code.
inline constexpr bool FrameKeyIsCode(uint32_t code) {
    return code < FRAME_KEYS || (code >= FRAME_KEY_CONTROL_FIRST && code <= FRAME_KEY_CONTROL_LAST);
}

// FrameRegisterKey flags.
enum : uint32_t {
    FRAME_KEY_PRIORITY = 0x01,       // wins over a registration without it
    FRAME_KEY_ALT = 0x02,            // requires Alt
    FRAME_KEY_ANY_MODIFIERS = 0x04,  // modifiers not compared; loses against exact ones
    FRAME_KEY_CTRL = 0x08,           // requires Ctrl
    FRAME_KEY_REPEAT = 0x10,         // also receives auto-repeated downs
    FRAME_KEY_SHIFT = 0x20,          // requires Shift
    FRAME_KEY_REGISTERED = 0x40,     // set on every stored registration
};

// Game-pad button codes are below this; a map entry's modifier names it
// for "no modifier".
inline constexpr uint32_t FRAME_GAMEPAD_BUTTONS = 127;
inline constexpr uint32_t FRAME_GAMEPAD_NO_MODIFIER = 127;
// FrameRegisterGamepadButton flags.
inline constexpr uint32_t FRAME_GAMEPAD_REPEAT = 0x01;

// A button map entry: pressing source (with modifier held, unless it is
// FRAME_GAMEPAD_NO_MODIFIER) also stands for alias.
struct FrameGamepadAlias {
    uint32_t alias;
    uint32_t source;
    uint32_t modifier;
};

// Keys and controls (FrameKeyIsCode; other codes are asserted).
void FrameRegisterKey(uint32_t frameId, uint32_t key, uint32_t flags);
// Removes the frame's registrations of key registered with exactly flags.
void FrameUnregisterKey(uint32_t frameId, uint32_t key, uint32_t flags);
void FrameUnregisterKeys(uint32_t frameId);
// count must be FRAME_KEYS; entry k is the key or control code that key k
// also stands for. Setting broadcasts FRAME_MSG_KEY_MAP_CHANGED.
void FrameSetKeyRemap(uint32_t count, const uint32_t* table);
void FrameGetKeyRemap(uint32_t count, uint32_t* table);
// From *enumIndex on, the next key whose remap entry is key: written to
// *osKey, *enumIndex moves past it. False when none is left.
bool FrameEnumOsKeys(uint32_t key, uint32_t* enumIndex, uint32_t* osKey);
bool FrameIsKeyDown(uint32_t key);
bool FrameIsKeyToggled(uint32_t key);

// Game pad. A second registration of one frame and button is ignored.
void FrameRegisterGamepadButton(uint32_t frameId, uint32_t button, uint32_t flags);
void FrameUnregisterGamepadButton(uint32_t frameId, uint32_t button);
void FrameUnregisterGamepadButtons(uint32_t frameId);
// Replaces the button map; the held modifiers start released.
void FrameSetGamepadButtonMap(const FrameGamepadAlias* entries, uint32_t count);
// The dead-zoned deflection of stick 0 or 1.
void FrameGetGamepadStick(uint32_t stick, float* x, float* y);
