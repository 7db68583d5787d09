#pragma once
// The upper-case text form of a GUID,
// "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", and its parsers with
// the text first. GuidToStr in Str.h writes the lower-case form.

struct Guid;

// Formats with StrPrintf and answers its result.
unsigned GuidFormat(char16_t* buf, unsigned count, const Guid& guid);
unsigned GuidFormat(char* buf, unsigned count, const Guid& guid);

// As GuidFromStr(guid, text) of Str.h: on failure the GUID is zeroed and the
// answer is false.
bool GuidFromStr(const char16_t* text, Guid* guid);
bool GuidFromStr(const char* text, Guid* guid);
