/*
 * Lets the environment variable KX_KEY_BINDINGS override single key bindings. Its text is split at
 * commas, spaces and tabs into pairs of a key and a code; valid pairs change a copy of the
 * bindings, others are logged and counted, and the resulting table goes to the frame as its key
 * remap.
 */
#include "Game/Pref/PrefKeySetting.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameKey.h"

#include <cstring>

namespace {

enum : uint32_t {
    PREF_KEY_SETTING_CHARS = 1024,
    PREF_KEY_SETTING_DIGITS = 3,  // the largest code, 201, has three
};

bool PrefKeySettingIsSeparator(char16_t c) {
    return c == u',' || c == u' ' || c == u'\t';
}

// A number of one to three digits from *text on; *text moves past it.
bool PrefKeySettingNumber(const char16_t** text, const char16_t* end, uint32_t* value) {
    uint32_t digits = 0;
    *value = 0;
    for (; *text < end && **text >= u'0' && **text <= u'9'; ++*text, ++digits) {
        // A fourth digit fails the whole number, so value stays at 999 or less and cannot
        // overflow.
        if (digits == PREF_KEY_SETTING_DIGITS)
            return false;
        *value = *value * 10 + uint32_t(**text - u'0');
    }
    return digits > 0;
}

// One pair, begin to end: "<key>=<code>".
bool PrefKeySettingPair(const char16_t* begin, const char16_t* end, uint32_t* key, uint32_t* code) {
    // "12=65" gives key 12 and code 65, while "12=65x" fails because text is left over. The key's
    // range is checked here since the caller uses it as an index.
    if (!PrefKeySettingNumber(&begin, end, key) || begin == end || *begin++ != u'=' ||
        !PrefKeySettingNumber(&begin, end, code) || begin != end)
        return false;
    return *key < FRAME_KEYS && FrameKeyIsCode(*code);
}

}  // namespace

uint32_t PrefKeySettingApply(const char16_t* text, uint32_t* bindings) {
    uint32_t skipped = 0;
    while (*text) {
        if (PrefKeySettingIsSeparator(*text)) {
            ++text;
            continue;
        }
        const char16_t* end = text;
        while (*end && !PrefKeySettingIsSeparator(*end))
            ++end;
        uint32_t key = 0;
        uint32_t code = 0;
        if (PrefKeySettingPair(text, end, &key, &code)) {
            // When a key is named twice, the later pair wins.
            bindings[key] = code;
        } else {
            LogMsg(LOG_SEVERITY_ERROR, "KX_KEY_BINDINGS: \"%.*S\" is no pair of a key and a code",
                   int(end - text), text);
            ++skipped;
        }
        text = end;
    }
    return skipped;
}

void PrefKeySettingSetRemap(const uint32_t* bindings) {
    uint32_t table[FRAME_KEYS];
    // The overrides go into a copy, so the caller's bindings stay unchanged.
    std::memcpy(table, bindings, sizeof(table));
    char16_t setting[PREF_KEY_SETTING_CHARS];
    EnvGetVariable(u"KX_KEY_BINDINGS", PREF_KEY_SETTING_CHARS, setting);
    PrefKeySettingApply(setting, table);
    FrameSetKeyRemap(FRAME_KEYS, table);
}
