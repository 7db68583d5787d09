// The table: one record a line, fields separated by tabs; empty lines and
// lines starting with '#' are skipped.
//
//   strings-per-file <n>
//   string <text id> <en|ko|fr|de> <plain|packed|key=<16 hex digits>> <text>
//   voice <text id> <voice id>
//   variant <text id> <variant text id>...   (separated by spaces)
//   agreement-version <0..255>
//   agreement <en|ko|fr|de> <text>    (the end-user agreement; one a language)
//
// In a text "\n" is a line feed and "\\" a backslash.

#include "Apps/TextPack/TextPack.h"

#include "Core/Basics/Str.h"

#include <cstdlib>
#include <sstream>

namespace {

// Empty fields are kept, so "variant\t1\t" gives three fields, the last one empty. The result
// holds at least one field even for an empty line, which is why TextPackDescLine may read
// fields[0] unchecked.
std::vector<std::string> TextPackDescFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != line.npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Writes *value only on success. The limit is inclusive and differs by caller: 255 for a version,
// 32 bits for ids, 64 bits for a key.
bool TextPackDescNumber(const std::string& text, uint64_t max, uint64_t* value, int base = 10) {
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoull wraps negative input, so under the 64-bit limit "-1" would pass as
    // 18446744073709551615; hence the test for a leading minus. An overflow returns the largest
    // 64-bit value, which the smaller limits refuse. *end is 0 only when the whole text was
    // consumed.
    const unsigned long long parsed = strtoull(text.c_str(), &end, base);
    if (*end || text[0] == '-' || parsed > max)
        return false;
    *value = parsed;
    return true;
}

bool TextPackDescId(const std::string& text, uint32_t* id) {
    uint64_t value = 0;
    if (!TextPackDescNumber(text, UINT32_MAX, &value))
        return false;
    *id = uint32_t(value);
    return true;
}

bool TextPackDescLanguage(const std::string& text, unsigned* language) {
    static const char* const kNames[] = {"en", "ko", "fr", "de"};
    for (unsigned i = 0; i < 4; ++i) {
        if (text == kNames[i]) {
            *language = i;
            return true;
        }
    }
    return false;
}

bool TextPackDescKind(const std::string& text, STextPackString* string) {
    uint64_t key = 0;
    if (text == "plain" || text == "packed") {
        string->kind = text == "plain" ? TEXTPACK_PLAIN : TEXTPACK_PACKED;
        return true;
    }
    // The size of 20 is "key=" and 16 digits, so "key=12" is refused and a short key has to be
    // written with leading zeros. Sixteen hex digits fill 64 bits exactly and cannot overflow.
    if (text.size() != 20 || text.compare(0, 4, "key=") || !TextPackDescNumber(text.substr(4), UINT64_MAX, &key, 16))
        return false;
    string->kind = TEXTPACK_ENCIPHERED;
    string->key = key;
    return true;
}

// The text with its escapes resolved, as UTF-16.
bool TextPackDescText(const std::string& text, std::u16string* out) {
    // Escapes are resolved on the UTF-8 bytes before the conversion. That cannot split a
    // character, since the bytes of a multi-byte sequence are all 0x80 or above and a backslash is
    // 0x5C.
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        // A backslash at the very end yields 0 here and is refused like an unknown escape.
        const char next = ++i < text.size() ? text[i] : 0;
        if (next != 'n' && next != '\\')
            return false;
        plain += next == 'n' ? '\n' : '\\';
    }
    // UTF-16 needs no more units than UTF-8 needs bytes, so the byte count plus a terminator is
    // room enough. The string is then cut to the count the conversion returns.
    std::u16string wide(plain.size() + 1, u'\0');
    wide.resize(StrUtf8ToUnicode(wide.data(), plain.c_str(), unsigned(wide.size())));
    *out = wide;
    return true;
}

bool TextPackDescString(const std::vector<std::string>& fields, STextPackTable* table) {
    STextPackString string;
    // The record is filled in a local and appended only once every field has been read, so a bad
    // line adds nothing to the table.
    if (fields.size() != 5 || !TextPackDescId(fields[1], &string.textId) ||
        !TextPackDescLanguage(fields[2], &string.language) || !TextPackDescKind(fields[3], &string) ||
        !TextPackDescText(fields[4], &string.text))
        return false;
    table->strings.push_back(string);
    return true;
}

bool TextPackDescVariantIds(const std::string& text, std::vector<uint32_t>* ids) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        uint32_t id = 0;
        if (!TextPackDescId(word, &id))
            return false;
        ids->push_back(id);
    }
    // A variant line has to name at least one id.
    return !ids->empty();
}

bool TextPackDescAgreement(const std::vector<std::string>& fields, STextPackTable* table) {
    STextPackAgreementText agreement;
    if (fields.size() != 3 || !TextPackDescLanguage(fields[1], &agreement.language) ||
        !TextPackDescText(fields[2], &agreement.text))
        return false;
    table->agreement.texts.push_back(agreement);
    return true;
}

bool TextPackDescAgreementVersion(const std::vector<std::string>& fields, STextPackTable* table) {
    uint64_t version = 0;
    if (fields.size() != 2 || !TextPackDescNumber(fields[1], UINT8_MAX, &version))
        return false;
    table->agreement.version = uint8_t(version);
    return true;
}

// Kinds with their own field count are handled first; what remains, voice and variant, has three
// fields with a text id in the second. A strings-per-file of 0 is refused because
// TextPackFileCount divides by it.
bool TextPackDescLine(const std::vector<std::string>& fields, STextPackTable* table) {
    const std::string& kind = fields[0];
    if (kind == "string")
        return TextPackDescString(fields, table);
    if (kind == "agreement")
        return TextPackDescAgreement(fields, table);
    if (kind == "agreement-version")
        return TextPackDescAgreementVersion(fields, table);
    if (kind == "strings-per-file")
        return fields.size() == 2 && TextPackDescId(fields[1], &table->stringsPerFile) && table->stringsPerFile;
    if (fields.size() != 3)
        return false;
    uint32_t textId = 0;
    if (!TextPackDescId(fields[1], &textId))
        return false;
    if (kind == "voice") {
        uint32_t voiceId = 0;
        if (!TextPackDescId(fields[2], &voiceId))
            return false;
        table->voices.push_back({textId, voiceId});
        return true;
    }
    STextPackVariant variant{textId, {}};
    if (kind != "variant" || !TextPackDescVariantIds(fields[2], &variant.variantTextIds))
        return false;
    table->variants.push_back(variant);
    return true;
}

}  // namespace

// Stops at the first bad line. The table then still holds the records of the lines before it, so
// callers should use it only after true.
bool TextPackParse(const std::string& text, STextPackTable* table, std::string* error) {
    *table = STextPackTable();
    std::istringstream lines(text);
    unsigned number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Skipped lines count too, so the number in the error matches the one an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (!TextPackDescLine(TextPackDescFields(line), table)) {
            *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}
