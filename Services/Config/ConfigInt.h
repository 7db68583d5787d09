#pragma once
// The records of a parsed configuration. Every name and value points into
// the configuration's one copy of the text.

#include "Services/Config/Config.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"

// Names of sections and keys match without regard to case.
using CConfigName = THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>;

// One occurrence of a key: its values and where it stands.
class CConfigLine {
public:
    CConfigLine(const CConfigKey* key, unsigned index, unsigned lineNumber)
        : m_key(key), m_index(index), m_lineNumber(lineNumber) {}

    TFArray<const char16_t*> m_values;
    const CConfigKey* m_key;
    unsigned m_index;       // in the key's lines
    unsigned m_lineNumber;  // 1-based
};

class CConfigSection;

class CConfigKey : public CConfigName {
public:
    CConfigKey(const CConfigSection* section, const char16_t* name)
        : CConfigName(name), m_section(section) {}
    CConfigKey(const CConfigKey&) = delete;
    CConfigKey& operator=(const CConfigKey&) = delete;
    ~CConfigKey() override;

    CConfigLine* AddLine(unsigned lineNumber);

    const CConfigSection* m_section;
    TFArray<CConfigLine*> m_lines;
};

class CConfigSection : public CConfigName {
public:
    explicit CConfigSection(const char16_t* name);
    CConfigSection(const CConfigSection&) = delete;
    CConfigSection& operator=(const CConfigSection&) = delete;
    ~CConfigSection() override { m_keys.Destroy(); }

    const CConfigKey* FindKey(const char16_t* name) const;
    CConfigKey* FindOrAddKey(const char16_t* name);

    // Keys in creation order.
    THashTable<CConfigKey, CConfigName> m_keys;
};

class CConfig {
public:
    CConfig(const char16_t* fileName, const char16_t* text, unsigned chars);
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;
    ~CConfig() { m_sections.Destroy(); }

    const CConfigSection* FindSection(const char16_t* name) const;
    CConfigSection* FindOrAddSection(const char16_t* name);

    // Sections in creation order.
    THashTable<CConfigSection, CConfigName> m_sections;
    // The byte-order mark 0xFEFF, the text up to its first zero character,
    // a terminator.
    TFArray<char16_t> m_text;
    char16_t m_fileName[CONFIG_MAX_FILE_NAME + 1];
};

// Parses config.m_text in place into sections, keys and lines.
void ConfigParse(CConfig& config);
