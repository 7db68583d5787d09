#pragma once
// The languages and the rule of which may be chosen. Inline, without the
// rest of the language table: the preferences apply the rule to their
// language values, and the table itself stores into the preferences.

#include "Engine/Text/Text.h"  // LANGUAGES
#include "Game/Const/ConstTxtEmb.h"

#include <cstdint>

enum : uint32_t {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_KOREAN = 1,  // in every table, never permitted
    LANGUAGE_FRENCH = 2,
    LANGUAGE_GERMAN = 3,
};
static_assert(LANGUAGES == LANGUAGE_GERMAN + 1);

enum : uint32_t {
    LANGUAGE_USE_TEXT = 0,
    LANGUAGE_USE_AUDIO = 1,
    LANGUAGE_USES = 2,
};

enum : uint32_t {
    LANGUAGE_ERROR_NOT_PERMITTED = 2,
    // The text languages the text system may load: English, French, German.
    LANGUAGE_TEXT_MASK = 1u << LANGUAGE_ENGLISH | 1u << LANGUAGE_FRENCH | 1u << LANGUAGE_GERMAN,
};

// Whether the language may be chosen for the use; *outError (optional)
// becomes 0, or LANGUAGE_ERROR_NOT_PERMITTED when it may not.
inline bool LanguageIsPermitted(uint32_t language, uint32_t use, uint32_t* outError) {
    const bool permitted = use < LANGUAGE_USES && language < LANGUAGES && language != LANGUAGE_KOREAN;
    if (outError)
        *outError = permitted ? 0 : uint32_t(LANGUAGE_ERROR_NOT_PERMITTED);
    return permitted;
}

// The locale's language (German, French, else English).
inline uint32_t LanguageGetDefault(uint32_t) {
    const uint32_t language = ConstGetUserLanguage();
    return LanguageIsPermitted(language, LANGUAGE_USE_TEXT, nullptr) ? language : uint32_t(LANGUAGE_ENGLISH);
}
