// Parses arbitrary bytes as little-endian UTF-16 (a lone last byte is left
// out) and runs every query over what was parsed: each key of each section
// must be found again by its name, its lines must come in file order, and
// every value must lie in the configuration's text.
#include "Services/Config/Config.h"
#include "Services/Config/ConfigInt.h"

#include "Core/Basics/Str.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool ConfigFuzzInText(const CConfig* config, const char16_t* value) {
    const char16_t* text = config->m_text.Ptr();
    return value >= text && value + StrLen(value) < text + config->m_text.Count();
}

void ConfigFuzzLines(const CConfig* config, const char16_t* section, const CConfigKey* key,
                     const char16_t* name) {
    unsigned number = 0;
    const CConfigLine* line = ConfigGetFirstLine(key, &number);
    if (!line || line != ConfigFindLine(config, section, name, nullptr))
        abort();
    ConfigGetKeyNumber(key, 0, 0);
    for (unsigned previous = 0; line; line = ConfigGetNextLine(line, &number)) {
        if (number <= previous)
            abort();
        previous = number;
        unsigned index = 0;
        for (; const char16_t* value = ConfigGetValue(line, index, nullptr); ++index) {
            if (!ConfigFuzzInText(config, value) || StrChr(value, u'\n'))
                abort();
            ConfigGetValueNumber(line, index, 0);
        }
        if (ConfigGetValueNumber(line, index, 7) != 7)
            abort();
    }
    if (number)
        abort();
}

void ConfigFuzzSection(const CConfig* config, const char16_t* section) {
    char16_t name[260];
    char16_t shortName[3];
    const CConfigKey* key = ConfigFindFirstKey(config, section, 260, name);
    if (!key)
        return;
    ConfigFindFirstKey(config, section, 3, shortName);
    for (; key; key = ConfigGetNextKey(key, 260, name)) {
        if (StrLen(name) < 259)
            ConfigFuzzLines(config, section, key, name);
        ConfigGetNextKey(key, 3, shortName);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    std::vector<char16_t> text(size / 2);
    if (!text.empty())
        memcpy(text.data(), data, text.size() * sizeof(char16_t));
    CConfig* config = ConfigCreate(u"fuzz.ini", text.data(), unsigned(text.size()));
    for (const CConfigSection* section = config->m_sections.Head(); section;
         section = config->m_sections.Next(section)) {
        if (config->FindSection(section->GetString()) != section)
            abort();
        ConfigFuzzSection(config, section->GetString());
    }
    ConfigGetString(config, u"Tcpip", u"Port", 0, nullptr);
    ConfigDestroy(config);
    return 0;
}
