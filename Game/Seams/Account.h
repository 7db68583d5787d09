#pragma once
// The game connection's account table, until it exists: no account
// features and no identity text.

#include <cstdint>

// The value of the account feature, 0 when the account has none.
uint32_t GcGetAccountFeature(uint32_t feature);
// The logged-in account's identity text, at most characters - 1 of it and
// a terminator, into the buffer (asserted); empty without an account.
void GcGetIdentityText(char16_t* buffer, uint32_t characters);
