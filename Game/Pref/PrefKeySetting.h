#pragma once
// The key bindings of this machine: the setting KX_KEY_BINDINGS lays
// "<key>=<code>" pairs (a key code 0..116 bound to a key code or a game
// control 128..201), apart by commas or spaces, over the bindings the frame
// toolkit gets: over the defaults before the account signs in, over the
// account's bindings after. They are never stored; a user without an
// account (or before signing in) reaches the controls no default key has.
// Client context thread only.

#include <cstdint>

// Lays the pairs of text over bindings (FRAME_KEYS entries). A pair that is
// not two numbers, or names no key or no code, is logged and skipped; the
// answer is the number of pairs skipped.
uint32_t PrefKeySettingApply(const char16_t* text, uint32_t* bindings);

// Hands bindings (FRAME_KEYS entries) to the frame toolkit as its key remap
// table, with the setting's pairs laid over them.
void PrefKeySettingSetRemap(const uint32_t* bindings);
