/*
 * Picks the code page class and the text language by comparing the user's locale with language
 * prefixes. Both lookups read the environment anew on every call, and the first matching prefix
 * decides.
 */
#include "Engine/Window/WindowConst.h"

#include <cstdlib>
#include <cstring>

namespace {

struct ConstLanguageClass {
    const char* prefix;  // language, or language and territory
    unsigned codePageClass;
};

// Longest prefixes first: Chinese depends on the territory.
constexpr ConstLanguageClass s_constCodePages[] = {
    {"zh_TW", 3}, {"zh_HK", 3}, {"zh_MO", 3}, {"zh", 4}, {"ja", 5}, {"ko", 2},
    {"cs", 6}, {"pl", 6}, {"hu", 6}, {"sk", 6}, {"sl", 6}, {"hr", 6}, {"ro", 6},
    {"sq", 6}, {"bs", 6},
    {"ru", 7}, {"uk", 7}, {"be", 7}, {"bg", 7}, {"mk", 7}, {"sr", 7},
    {"en", 1}, {"de", 1}, {"fr", 1}, {"es", 1}, {"it", 1}, {"pt", 1}, {"nl", 1}, {"sv", 1},
    {"da", 1}, {"no", 1}, {"nb", 1}, {"nn", 1}, {"fi", 1}, {"is", 1}, {"ca", 1}, {"eu", 1},
    {"gl", 1}, {"ga", 1}, {"af", 1}, {"id", 1}, {"ms", 1}, {"sw", 1},
};

// An empty variable counts as unset: with LC_ALL empty and LANG "de_DE", the category is tried
// next and then LANG.
const char* ConstLocale(const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* value = getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

bool ConstHasLanguage(const char* locale, const char* prefix) {
    const size_t length = strlen(prefix);
    if (strncmp(locale, prefix, length))
        return false;
    const char next = locale[length];
    // The prefix must end where a locale part ends: "de" matches "de", "de_DE" and "de.UTF-8", but
    // not "den".
    return !next || next == '_' || next == '.' || next == '@';
}

}  // namespace

unsigned ConstGetCodePageClass() {
    const char* locale = ConstLocale("LC_CTYPE");
    // "zh_TW.UTF-8" stops at the first entry with 3; "zh_CN" passes the three territories and gets
    // 4 from "zh".
    for (const ConstLanguageClass& entry : s_constCodePages) {
        if (ConstHasLanguage(locale, entry.prefix))
            return entry.codePageClass;
    }
    return 0;
}

unsigned ConstGetTextLanguage() {
    const char* locale = ConstLocale("LC_MESSAGES");
    if (ConstHasLanguage(locale, "de"))
        return 3;
    if (ConstHasLanguage(locale, "fr"))
        return 2;
    return 0;
}
