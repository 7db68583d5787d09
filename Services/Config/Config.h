#pragma once
// Text configuration files: UTF-16 text of sections ("[name]") holding keys
// ("name = value, value ; comment"). A key may appear several times in a
// section; each occurrence is one line with its own list of values, so a key
// can describe a table. Names match without regard to case.
//
// A configuration is immutable once created: readers on any thread may
// share it. Every query accepts null for the configuration, key or line and
// then answers null or the default.

class CConfig;
class CConfigKey;
class CConfigLine;

// Copies the text (up to its first zero character) and parses the copy.
// Faulty lines are logged with the file name and line number and skipped;
// creation does not fail. fileName (may be null) keeps at most
// CONFIG_MAX_FILE_NAME characters.
CConfig* ConfigCreate(const char16_t* fileName, const char16_t* text);
// The same for a text of chars characters that need not be terminated.
CConfig* ConfigCreate(const char16_t* fileName, const char16_t* text, unsigned chars);
void ConfigDestroy(CConfig* config);

inline constexpr unsigned CONFIG_MAX_FILE_NAME = 259;

// The name given at creation; an empty text for a null configuration.
const char16_t* ConfigGetFileName(const CConfig* config);

// Keys of a section in the order the file first named them. The key's name
// is copied into nameOut as StrCopy does (nameOut is emptied first when
// nameChars is not 0). Null when there is no (further) key.
const CConfigKey* ConfigFindFirstKey(const CConfig* config, const char16_t* section,
                                     unsigned nameChars, char16_t* nameOut);
const CConfigKey* ConfigGetNextKey(const CConfigKey* key, unsigned nameChars, char16_t* nameOut);

// Lines of a key in file order, with their 1-based line numbers (0 with a
// null answer); lineNumberOut may be null.
const CConfigLine* ConfigGetFirstLine(const CConfigKey* key, unsigned* lineNumberOut);
const CConfigLine* ConfigGetNextLine(const CConfigLine* line, unsigned* lineNumberOut);

// Value index of the line as stored (trimmed, unquoted), or def.
const char16_t* ConfigGetValue(const CConfigLine* line, unsigned index, const char16_t* def);
// Value index read as an unsigned number ("0x" hexadecimal, leading "0"
// octal, else decimal); def when the value is missing or empty.
unsigned ConfigGetValueNumber(const CConfigLine* line, unsigned index, unsigned def);
// ConfigGetValueNumber on the key's first line.
unsigned ConfigGetKeyNumber(const CConfigKey* key, unsigned index, unsigned def);

// The first line of key in section, or null.
const CConfigLine* ConfigFindLine(const CConfig* config, const char16_t* section,
                                  const char16_t* key, unsigned* lineNumberOut);
unsigned ConfigGetNumber(const CConfig* config, const char16_t* section, const char16_t* key,
                         unsigned index, unsigned def);
const char16_t* ConfigGetString(const CConfig* config, const char16_t* section,
                                const char16_t* key, unsigned index, const char16_t* def);
