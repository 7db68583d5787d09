#pragma once
// Where the preferences keep a secret that must not be written to disk in
// the clear (the login session): by default the desktop's secret service.

#include <cstdint>

class IPrefSecretStore {
public:
    // Keeps secret under reference, replacing what it held there; false when
    // no secret service answered.
    virtual bool Store(const char16_t* reference, const char16_t* secret) = 0;
    // Writes the secret kept under reference into secret (chars units,
    // terminated); false when there is none or no secret service answered.
    virtual bool Lookup(const char16_t* reference, char16_t* secret, unsigned chars) = 0;
    virtual void Clear(const char16_t* reference) = 0;

protected:
    ~IPrefSecretStore() = default;
};

// The desktop's secret service, through libsecret.
IPrefSecretStore* PrefSecretStoreGetDesktop();
// The secret store in use; the desktop's until another is set.
IPrefSecretStore* PrefSecretStoreGet();
// Replaces the secret store in use (tests); answers the previous one.
IPrefSecretStore* PrefSecretStoreSet(IPrefSecretStore* store);
