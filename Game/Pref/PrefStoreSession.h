#pragma once
// The login session string never reaches a blob in the clear: its token is
// kept in the secret store under a reference, and a blob holds only the
// reference ("secret-service:" and 16 hexadecimal digits) or nothing.

#include <cstdint>

// The store's token changed: keeps the new token in the secret store
// under this installation's reference, or forgets the old one when the
// token is empty. Without a secret service the token is not kept (logged
// once).
void PrefSessionTokenChanged(const char16_t* token);
// The text a blob holds for the session: the reference, or empty.
const char16_t* PrefSessionGetStored();
// Whether a blob's text is a reference; if so it becomes the reference and
// the token it stands for is written into token (empty when the secret
// store has none). Any other text is a token an older file holds in the
// clear.
bool PrefSessionResolve(const char16_t* stored, char16_t* token, unsigned chars);
