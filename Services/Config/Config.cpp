/*
 * Creates configurations from UTF-16 text and answers queries on them. ConfigCreate copies the
 * text into a CConfig and then runs ConfigParse on it; the find-or-add methods and AddLine build
 * the tree of sections, keys and lines. Queries walk down that tree and pass a null result on to
 * the next step, so a miss at one level ends as null or the default. Lines point back to their key
 * and keys to their section, which lets the "next" queries continue from a bare pointer. Returned
 * pointers refer to data inside the configuration and must not be used after ConfigDestroy.
 */
#include "Services/Config/Config.h"
#include "Services/Config/ConfigInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"

#include <climits>

namespace {

constexpr char16_t CONFIG_BYTE_ORDER_MARK = 0xFEFF;

template <class T>
T* ConfigTableFind(const THashTable<T, CConfigName>& table, const char16_t* name) {
    // A null name counts as not found and never reaches the CConfigName constructor.
    return name ? table.Find(CConfigName(name)) : nullptr;
}

// Characters before the first zero, at most chars.
unsigned ConfigTextLength(const char16_t* text, unsigned chars) {
    unsigned length = 0;
    // The count is tested before the character is read, so an unterminated text is not read past
    // its end.
    while (length < chars && text[length])
        ++length;
    return length;
}

void ConfigCopyName(const CConfigKey* key, unsigned nameChars, char16_t* nameOut) {
    // With nameChars 0 the output is not touched, so nameOut may then be null.
    if (!nameChars)
        return;
    nameOut[0] = 0;
    if (key)
        StrCopy(nameOut, key->GetString(), nameChars);
}

// Line index of the key, or null past the last; every key has a first line
// (the array asserts when one has none).
const CConfigLine* ConfigLineAt(const CConfigKey* key, unsigned index, unsigned* lineNumberOut) {
    const CConfigLine* line = nullptr;
    if (key && (!index || index < key->m_lines.Count()))
        line = key->m_lines[index];
    if (lineNumberOut)
        *lineNumberOut = line ? line->m_lineNumber : 0;
    return line;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

CConfigKey::~CConfigKey() {
    // The key owns its lines, which AddLine allocates.
    for (CConfigLine* line : m_lines)
        delete line;
}

CConfigLine* CConfigKey::AddLine(unsigned lineNumber) {
    // The count before the add becomes the line's index, so it equals the position in m_lines.
    // ConfigGetNextLine relies on this; removing or reordering lines would break it.
    auto* line = new CConfigLine(this, m_lines.Count(), lineNumber);
    m_lines.Add(line);
    return line;
}

CConfigSection::CConfigSection(const char16_t* name) : CConfigName(name) {
    m_keys.Init();
}

const CConfigKey* CConfigSection::FindKey(const char16_t* name) const {
    return ConfigTableFind(m_keys, name);
}

CConfigKey* CConfigSection::FindOrAddKey(const char16_t* name) {
    // A name already present returns the existing key, so repeated occurrences gather their lines
    // under one key.
    CConfigKey* key = ConfigTableFind(m_keys, name);
    if (!key) {
        key = new CConfigKey(this, name);
        m_keys.Add(key);
    }
    return key;
}

CConfig::CConfig(const char16_t* fileName, const char16_t* text, unsigned chars)
    : m_text(MEM_ARENA_DEFAULT) {
    m_sections.Init();
    m_fileName[0] = 0;
    if (fileName)
        StrCopy(m_fileName, fileName, CONFIG_MAX_FILE_NAME + 1);

    // Room for a mark in front and the terminator; a text too long for one
    // array keeps what fits.
    unsigned length = text ? ConfigTextLength(text, chars) : 0;
    // With the mark and the terminator the count then reaches at most UINT_MAX and cannot wrap.
    if (length > UINT_MAX - 2)
        length = UINT_MAX - 2;
    // The stored text starts with exactly one added or original mark. "a=1" without a mark gives
    // mark = 1 and 5 elements: mark, three characters, zero. With its own mark, length is 4, mark
    // is 0 and the array comes out the same. Null or empty text gives just the mark and the zero.
    const unsigned mark = length && text[0] == CONFIG_BYTE_ORDER_MARK ? 0 : 1;
    m_text.SetCount(mark + length + 1);
    m_text[0] = CONFIG_BYTE_ORDER_MARK;
    if (length)
        MemCopy(m_text.Ptr() + mark, text, size_t(length) * sizeof(char16_t));
    m_text[mark + length] = 0;
}

const CConfigSection* CConfig::FindSection(const char16_t* name) const {
    return ConfigTableFind(m_sections, name);
}

CConfigSection* CConfig::FindOrAddSection(const char16_t* name) {
    CConfigSection* section = ConfigTableFind(m_sections, name);
    if (!section) {
        section = new CConfigSection(name);
        m_sections.Add(section);
    }
    return section;
}

// ---------------------------------------------------------------------------
// Creation

CConfig* ConfigCreate(const char16_t* fileName, const char16_t* text) {
    // Null text becomes length 0 and yields a configuration parsed from empty text.
    return ConfigCreate(fileName, text, text ? StrLen(text) : 0);
}

CConfig* ConfigCreate(const char16_t* fileName, const char16_t* text, unsigned chars) {
    auto* config = new CConfig(fileName, text, chars);
    // Parsing works on the copy, so the caller may free its text after this call.
    ConfigParse(*config);
    return config;
}

void ConfigDestroy(CConfig* config) {
    delete config;
}

const char16_t* ConfigGetFileName(const CConfig* config) {
    return config ? config->m_fileName : u"";
}

// ---------------------------------------------------------------------------
// Queries

const CConfigKey* ConfigFindFirstKey(const CConfig* config, const char16_t* section,
                                     unsigned nameChars, char16_t* nameOut) {
    const CConfigSection* found = config ? config->FindSection(section) : nullptr;
    const CConfigKey* key = found ? found->m_keys.Head() : nullptr;
    ConfigCopyName(key, nameChars, nameOut);
    return key;
}

const CConfigKey* ConfigGetNextKey(const CConfigKey* key, unsigned nameChars, char16_t* nameOut) {
    const CConfigKey* next = key ? key->m_section->m_keys.Next(key) : nullptr;
    ConfigCopyName(next, nameChars, nameOut);
    return next;
}

const CConfigLine* ConfigGetFirstLine(const CConfigKey* key, unsigned* lineNumberOut) {
    return ConfigLineAt(key, 0, lineNumberOut);
}

const CConfigLine* ConfigGetNextLine(const CConfigLine* line, unsigned* lineNumberOut) {
    // For a null line the null key alone decides the answer. After the last of two lines, index 2
    // equals the count and the walk ends with null.
    return ConfigLineAt(line ? line->m_key : nullptr, line ? line->m_index + 1 : 0, lineNumberOut);
}

const char16_t* ConfigGetValue(const CConfigLine* line, unsigned index, const char16_t* def) {
    return line && index < line->m_values.Count() ? line->m_values[index] : def;
}

unsigned ConfigGetValueNumber(const CConfigLine* line, unsigned index, unsigned def) {
    const char16_t* value = ConfigGetValue(line, index, nullptr);
    // An empty value gives def here, while ConfigGetString returns the empty text itself. Other
    // text goes to StrToUnsigned whether numeric or not; base 0 lets the prefix choose, so "0x10"
    // is 16, "010" is 8 and "10" is 10.
    return StrIsNullOrEmpty(value) ? def : StrToUnsigned(value, nullptr, 0);
}

unsigned ConfigGetKeyNumber(const CConfigKey* key, unsigned index, unsigned def) {
    return ConfigGetValueNumber(ConfigGetFirstLine(key, nullptr), index, def);
}

const CConfigLine* ConfigFindLine(const CConfig* config, const char16_t* section,
                                  const char16_t* key, unsigned* lineNumberOut) {
    const CConfigSection* found = config ? config->FindSection(section) : nullptr;
    return ConfigGetFirstLine(found ? found->FindKey(key) : nullptr, lineNumberOut);
}

unsigned ConfigGetNumber(const CConfig* config, const char16_t* section, const char16_t* key,
                         unsigned index, unsigned def) {
    // Only the key's first line is consulted; index selects a value within it, not a later line.
    return ConfigGetValueNumber(ConfigFindLine(config, section, key, nullptr), index, def);
}

const char16_t* ConfigGetString(const CConfig* config, const char16_t* section,
                                const char16_t* key, unsigned index, const char16_t* def) {
    return ConfigGetValue(ConfigFindLine(config, section, key, nullptr), index, def);
}
