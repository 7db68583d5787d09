/*
 * Reaches the desktop's secret service through blocking libsecret calls, and holds the pointer
 * through which callers get whichever store is in use. Text comes in as UTF-16, is converted to
 * UTF-8 in stack buffers and is filed under one attribute, the reference, by which storing, lookup
 * and clearing find the same item. The pointer starts at the desktop store and can be swapped at
 * run time, so fetch it for each use rather than keep it.
 */
#include "Game/Pref/PrefStoreSecret.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Game/Pref/PrefKeys.h"

#include <libsecret/secret.h>

namespace {

// A UTF-16 text of a preference string in UTF-8.
enum : unsigned { PREF_SECRET_UTF8_BYTES = PREF_STRING_CHARS * 3 + 1 };

const SecretSchema* PrefSecretSchema() {
    // The null name ends the attribute list. The attribute name must match the one passed in each
    // call below, since libsecret checks calls against the schema.
    static const SecretSchema s_schema = {
        "org.kx.client.LoginSession",
        SECRET_SCHEMA_NONE,
        {{"reference", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s_schema;
}

// The reference as the attribute's UTF-8 text.
struct CPrefSecretAttribute {
    explicit CPrefSecretAttribute(const char16_t* reference) {
        StrUnicodeToUtf8(text, reference, sizeof(text));
    }
    // Three bytes cover any UTF-16 unit: a surrogate pair needs four bytes for its two units.
    char text[PREF_SECRET_UTF8_BYTES];
};

// Frees an error of a secret-service call; true when there was one.
bool PrefSecretFailed(GError* error) {
    if (!error)
        return false;
    g_error_free(error);
    return true;
}

class CPrefDesktopSecretStore final : public IPrefSecretStore {
public:
    bool Store(const char16_t* reference, const char16_t* secret) override {
        const CPrefSecretAttribute attribute(reference);
        char utf8[PREF_SECRET_UTF8_BYTES];
        StrUnicodeToUtf8(utf8, secret, sizeof(utf8));
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(
            PrefSecretSchema(), SECRET_COLLECTION_DEFAULT, "Game client login session", utf8,
            nullptr, &error, "reference", attribute.text, nullptr);
        // PrefSecretFailed comes first so that an error is freed whatever stored says.
        return !PrefSecretFailed(error) && stored;
    }

    bool Lookup(const char16_t* reference, char16_t* secret, unsigned chars) override {
        ASSERT(chars);
        const CPrefSecretAttribute attribute(reference);
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(PrefSecretSchema(), nullptr, &error,
                                                   "reference", attribute.text, nullptr);
        // A missing item gives null without an error, so both are tested.
        if (PrefSecretFailed(error) || !found)
            return false;
        StrUtf8ToUnicode(secret, found, chars);
        secret_password_free(found);
        return true;
    }

    void Clear(const char16_t* reference) override {
        const CPrefSecretAttribute attribute(reference);
        GError* error = nullptr;
        secret_password_clear_sync(PrefSecretSchema(), nullptr, &error, "reference",
                                   attribute.text, nullptr);
        PrefSecretFailed(error);
    }
};

CPrefDesktopSecretStore s_prefDesktopSecretStore;
IPrefSecretStore* s_prefSecretStore = &s_prefDesktopSecretStore;

}  // namespace

IPrefSecretStore* PrefSecretStoreGetDesktop() {
    return &s_prefDesktopSecretStore;
}

IPrefSecretStore* PrefSecretStoreGet() {
    return s_prefSecretStore;
}

IPrefSecretStore* PrefSecretStoreSet(IPrefSecretStore* store) {
    IPrefSecretStore* previous = s_prefSecretStore;
    // Only the pointer is kept: the store must outlive its use here.
    s_prefSecretStore = store;
    return previous;
}
