/*
 * Exchanges the login session token for a reference that a blob may hold, while the token goes to
 * the secret store in use. One static buffer holds the current reference, and empty means none. A
 * new token creates or reuses the reference, an empty token drops it, and a reference read from a
 * blob replaces it, so later tokens overwrite the same secret.
 */
#include "Game/Pref/PrefStoreSession.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Pref/PrefStoreSecret.h"

#include <sys/random.h>

namespace {

constexpr char16_t kPrefSessionPrefix[] = u"secret-service:";
enum : unsigned {
    // Less the terminator: 15 units for this prefix.
    PREF_SESSION_PREFIX_CHARS = sizeof(kPrefSessionPrefix) / sizeof(char16_t) - 1,
    PREF_SESSION_ID_BYTES = 8,
};

char16_t s_prefSessionReference[PREF_STRING_CHARS];
bool s_prefSessionNoServiceLogged;

bool PrefSessionIsReference(const char16_t* text) {
    // Only the prefix is compared; the digits after it are not checked.
    return StrCmp(text, kPrefSessionPrefix, PREF_SESSION_PREFIX_CHARS) == 0;
}

// A reference no other installation of this user is likely to hold.
void PrefSessionNewReference() {
    uint8_t id[PREF_SESSION_ID_BYTES] = {};
    if (getrandom(id, sizeof(id), 0) != ssize_t(sizeof(id)))
        LogMsg(LOG_SEVERITY_ERROR, "Pref: no random bytes for the login session reference");
    StrCopy(s_prefSessionReference, kPrefSessionPrefix, PREF_STRING_CHARS);
    char16_t* digit = s_prefSessionReference + PREF_SESSION_PREFIX_CHARS;
    for (uint8_t byte : id) {
        *digit++ = char16_t(StrHexDigit(byte >> 4));
        *digit++ = char16_t(StrHexDigit(byte & 0xF));
    }
    *digit = 0;
}

void PrefSessionLogNoService() {
    if (s_prefSessionNoServiceLogged)
        return;
    s_prefSessionNoServiceLogged = true;
    LogMsg(LOG_SEVERITY_ERROR, "Pref: no secret service answered; the login session is not kept");
}

}  // namespace

void PrefSessionTokenChanged(const char16_t* token) {
    IPrefSecretStore* secrets = PrefSecretStoreGet();
    if (StrIsNullOrEmpty(token)) {
        // The secret is cleared before the buffer is emptied, because the buffer is what names it.
        if (s_prefSessionReference[0])
            secrets->Clear(s_prefSessionReference);
        s_prefSessionReference[0] = 0;
        return;
    }
    if (!s_prefSessionReference[0])
        PrefSessionNewReference();
    if (!secrets->Store(s_prefSessionReference, token)) {
        // Without this a blob would name a secret that was not kept.
        s_prefSessionReference[0] = 0;
        PrefSessionLogNoService();
    }
}

const char16_t* PrefSessionGetStored() {
    return s_prefSessionReference;
}

bool PrefSessionResolve(const char16_t* stored, char16_t* token, unsigned chars) {
    if (!PrefSessionIsReference(stored))
        return false;
    StrCopy(s_prefSessionReference, stored, PREF_STRING_CHARS);
    if (!PrefSecretStoreGet()->Lookup(s_prefSessionReference, token, chars))
        token[0] = 0;
    // True even when the lookup failed: the text was a reference, so the caller must not take it
    // for a token.
    return true;
}
