/*
 * Turns document words into numbers through the caller's token table: one whole word for an
 * enumeration, a split list for flags. Both readers write *value on every path, failure included.
 */
#include "Game/Content/ContentTokens.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

namespace Content {

bool ContentTokenParseEnum(const CTokenTable& table, const char16_t* text, uint32_t* value) {
    int found = -1;
    if (!text || !table.Find(text, &found)) {
        *value = 0xFFFFFFFF;
        return false;
    }
    *value = uint32_t(found);
    return true;
}

bool ContentTokenParseFlags(const CTokenTable& table, const char16_t* text, uint32_t* value) {
    *value = 0;
    if (!text)
        return true;
    char16_t token[CONTENT_TOKEN_CHARS];
    const char16_t* cursor = text;
    // The double quote separates too, so "Heavy" Quick gives two words.
    while (StrToken(&cursor, token, CONTENT_TOKEN_CHARS, u" ,\"")) {
        int bits = 0;
        if (!table.Find(token, &bits)) {
            LogMsg(LOG_SEVERITY_ERROR, u"Content: Unknown flag '%s'", token);
            return false;
        }
        *value |= uint32_t(bits);
    }
    return true;
}

}  // namespace Content
