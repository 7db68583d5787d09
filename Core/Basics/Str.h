#pragma once
// String library for narrow (char) and wide (UTF-16, char16_t) text.
// Sizes are in characters of the string's own type unless a name says bytes.
// Every bounded operation terminates its output when it has room for it.
// Case rules fold only the ASCII letters A to Z; nothing depends on the locale.

#include <climits>
#include <cstdarg>
#include <cstdint>

class CArenaAllocator;
template <class T, class A>
class TFArray;

// Lengths and sizes.
unsigned StrLen(const char* text);
unsigned StrLen(const char16_t* text);
unsigned StrBytes(const char* text);  // size in bytes, terminator included
unsigned StrBytes(const char16_t* text);

inline bool StrIsNullOrEmpty(const char* text) {
    return !text || !*text;
}
inline bool StrIsNullOrEmpty(const char16_t* text) {
    return !text || !*text;
}

// Whether the text has more than 6 characters (UTF-16 units); reads at most
// 7 of them.
bool TextIsLongerThan6(const char16_t* text);

// Copies at most dstChars - 1 characters and terminates (nothing when dstChars
// is 0); answers the characters copied.
unsigned StrCopy(char* dst, const char* src, unsigned dstChars);
unsigned StrCopy(char16_t* dst, const char16_t* src, unsigned dstChars);

// Appends src after dst's text, truncating; terminates when dstChars > 0.
void StrCat(char* dst, const char* src, unsigned dstChars);
void StrAppend(char16_t* dst, const char16_t* src, unsigned dstChars);

// Copy of text allocated in the default arena; free it with MemFree.
char* StrDup(const char* text);
char16_t* StrDup(const char16_t* text);

// First occurrence of ch within at most max characters (the terminator
// included), or null.
const char* StrChr(const char* text, char ch, unsigned max = UINT_MAX);
const char16_t* StrChr(const char16_t* text, char16_t ch, unsigned max = UINT_MAX);
// Last occurrence of ch before the terminator, or null.
const char* StrChrR(const char* text, char ch);
const char16_t* StrChrR(const char16_t* text, char16_t ch);
// First occurrence of part (exact or ASCII-case-insensitive), or null; an
// empty part answers text.
const char* StrStr(const char* text, const char* part);
const char16_t* StrStr(const char16_t* text, const char16_t* part);
const char* StrStrI(const char* text, const char* part);
const char16_t* StrStrI(const char16_t* text, const char16_t* part);

inline char* StrChr(char* text, char ch, unsigned max = UINT_MAX) {
    return const_cast<char*>(StrChr(const_cast<const char*>(text), ch, max));
}
inline char16_t* StrChr(char16_t* text, char16_t ch, unsigned max = UINT_MAX) {
    return const_cast<char16_t*>(StrChr(const_cast<const char16_t*>(text), ch, max));
}
inline char* StrChrR(char* text, char ch) {
    return const_cast<char*>(StrChrR(const_cast<const char*>(text), ch));
}
inline char16_t* StrChrR(char16_t* text, char16_t ch) {
    return const_cast<char16_t*>(StrChrR(const_cast<const char16_t*>(text), ch));
}
inline char* StrStr(char* text, const char* part) {
    return const_cast<char*>(StrStr(const_cast<const char*>(text), part));
}
inline char16_t* StrStr(char16_t* text, const char16_t* part) {
    return const_cast<char16_t*>(StrStr(const_cast<const char16_t*>(text), part));
}
inline char* StrStrI(char* text, const char* part) {
    return const_cast<char*>(StrStrI(const_cast<const char*>(text), part));
}
inline char16_t* StrStrI(char16_t* text, const char16_t* part) {
    return const_cast<char16_t*>(StrStrI(const_cast<const char16_t*>(text), part));
}

// Compare at most max characters: -1, 0 or 1. Narrow characters compare as
// signed bytes, wide ones as unsigned units.
int StrCmp(const char* a, const char* b, unsigned max = UINT_MAX);
int StrCmp(const char16_t* a, const char16_t* b, unsigned max = UINT_MAX);
int StrCmpI(const char* a, const char* b, unsigned max = UINT_MAX);
int StrCmpI(const char16_t* a, const char16_t* b, unsigned max = UINT_MAX);

// Copy with A to Z folded to lower case, always terminating; the one-argument
// wide form folds in place.
void StrCopyLower(char* dst, const char* src, unsigned dstChars);
void StrCopyLower(char16_t* dst, const char16_t* src, unsigned dstChars);
void StrCopyLower(char16_t* text);

// Hashes of at most max characters, used by the hash tables. StrHashI folds
// a to z to upper case first.
uint32_t StrHash(const char* text, unsigned max = UINT_MAX);
uint32_t StrHash(const char16_t* text, unsigned max = UINT_MAX);
// StrHash of the text without the characters equal to skip.
uint32_t StrHashSkip(const char16_t* text, char16_t skip);
uint32_t StrHashI(const char* text, unsigned max = UINT_MAX);
uint32_t StrHashI(const char16_t* text, unsigned max = UINT_MAX);

// The bounded formatter. Answers the length written when the output and its
// terminator fit; count when the output is exactly count characters (no
// terminator written); -1 when it is longer (count characters written).
// Never writes past count. %s/%S, %hs, %ls and %ws take narrow or wide text
// as on Windows; wide text in narrow output is written as UTF-8, narrow text
// in wide output is decoded as UTF-8. %n writes nothing.
int StrVsnprintf(char* buf, unsigned count, const char* format, va_list args);
int StrVsnprintf(char16_t* buf, unsigned count, const char16_t* format, va_list args);

// Formats into buf and always terminates (count > 0); answers the length
// written, count - 1 when truncated, 0 when count is 0.
unsigned StrPrintf(char* buf, unsigned count, const char* format, ...);
unsigned StrPrintf(char16_t* buf, unsigned count, const char16_t* format, ...);
unsigned StrPrintfV(char* buf, unsigned count, const char* format, va_list args);
unsigned StrPrintfV(char16_t* buf, unsigned count, const char16_t* format, va_list args);

// Formats after the text of a growable array whose count includes the
// terminator; the array grows until the output fits (an output too large
// for any block leaves the text as it was).
void StrBufAppendPrintf(TFArray<char, CArenaAllocator>& dest, const char* format, ...);
void StrBufAppendPrintf(TFArray<char16_t, CArenaAllocator>& dest, const char16_t* format, ...);

// Next token at *cursor into dst (dstChars characters, longer tokens are
// consumed but cut), skipping separators; a token that starts after a double
// quote in the separator set runs to the next double quote. Advances
// *cursor; false at the end of the text.
bool StrToken(const char** cursor, char* dst, unsigned dstChars, const char* separators);
bool StrToken(const char16_t** cursor, char16_t* dst, unsigned dstChars,
              const char16_t* separators);
// The same into an empty growable array, without a length limit; the array
// is terminated.
bool StrTokenToArray(const char** cursor, TFArray<char, CArenaAllocator>& dest,
                     const char* separators);
bool StrTokenToArray(const char16_t** cursor, TFArray<char16_t, CArenaAllocator>& dest,
                     const char16_t* separators);

// Copies outside text for a log line or a message: a byte outside the
// printable ASCII range (controls, DEL, every byte of 0x80 and above) and
// the backslash are written as "\xNN", so the text can neither break a line
// nor send escape codes. Stops before an escape that would not fit with the
// terminator; terminates when dstChars > 0; answers the characters written.
// Null text is written as nothing.
unsigned StrEscapeText(char* dst, const char* src, unsigned dstChars);

// Decimal digits of value, as many as fit in dstChars - 1, terminated;
// answers the digits written.
unsigned StrFromUnsigned(char* dst, unsigned dstChars, uint32_t value);
unsigned StrFromUnsigned(char16_t* dst, unsigned dstChars, uint32_t value);

// "0123456789ABCDEF"[value & 15].
char StrHexDigit(unsigned value);
// 0 to 15 for a hexadecimal digit in either case, 0 for anything else.
unsigned StrHexValue(char ch);
unsigned StrHexValue(char16_t ch);

// Reads 2 * byteCount hexadecimal digits at *cursor (after an optional "0x"),
// stepping over characters of skip (may be null); on success advances
// *cursor past the last digit and answers true; else leaves it unchanged.
bool StrHexToBytes(const char** cursor, unsigned byteCount, uint8_t* dst, const char* skip);
bool StrHexToBytes(const char16_t** cursor, unsigned byteCount, uint8_t* dst,
                   const char16_t* skip);

// Number parsing as the C library's strtol family with a 32-bit long: the
// 32-bit forms saturate at 32 bits. end (may be null) receives the first
// character not converted, or text when nothing was converted.
int StrToInt(const char* text, const char** end = nullptr, int base = 10);
int StrToInt(const char16_t* text, const char16_t** end = nullptr, int base = 10);
unsigned StrToUnsigned(const char* text, const char** end = nullptr, int base = 10);
unsigned StrToUnsigned(const char16_t* text, const char16_t** end = nullptr, int base = 10);
int64_t StrToInt64(const char* text, const char** end = nullptr, int base = 10);
int64_t StrToInt64(const char16_t* text, const char16_t** end = nullptr, int base = 10);
uint64_t StrToUnsigned64(const char* text, const char** end = nullptr, int base = 10);
uint64_t StrToUnsigned64(const char16_t* text, const char16_t** end = nullptr, int base = 10);
float StrToFloat(const char* text, const char** end = nullptr);
float StrToFloat(const char16_t* text, const char16_t** end = nullptr);

// One character of UTF-8 at src, reading at most srcBytes bytes and stopping
// at a NUL byte. Answers the bytes it covers (0 at the end of the input) and
// sets *codePoint to the character, or to STR_INVALID_CHAR for an ill-formed
// or truncated sequence, which then covers the bytes up to the first one that
// does not belong to it. Encoded surrogates (three bytes) are accepted.
constexpr char32_t STR_INVALID_CHAR = 0xFFFFFFFF;
unsigned StrUtf8DecodeChar(const char* src, unsigned srcBytes, char32_t* codePoint);
// One character of UTF-16 at src (at most srcChars units, stopping at NUL):
// answers 2 for a surrogate pair, 1 for any other unit (a lone surrogate
// stands for itself), 0 at the end of the input.
unsigned StrUtf16DecodeChar(const char16_t* src, unsigned srcChars, char32_t* codePoint);
// Writes codePoint (at most U+10FFFF) as 1 to 4 bytes / 1 or 2 units; answers
// the count written.
unsigned StrUtf8EncodeChar(char32_t codePoint, char dst[4]);
unsigned StrUtf16EncodeChar(char32_t codePoint, char16_t dst[2]);

// UTF-16 to 8-bit: characters below 128 copied, others as '?'; terminates;
// answers the bytes written.
unsigned StrUnicodeToAscii(char* dst, const char16_t* src, unsigned dstBytes);
// 8-bit to UTF-16: bytes below 0x80 widened, others dropped; terminates;
// answers the characters written.
unsigned StrAsciiToUnicode(char16_t* dst, const char* src, unsigned dstChars);
// UTF-16 (at most srcChars units) to UTF-8; stops before the first character
// that does not fit with the terminator; answers the bytes written.
unsigned StrUnicodeToUtf8(char* dst, const char16_t* src, unsigned dstBytes,
                          unsigned srcChars = UINT_MAX);
// UTF-8 (at most srcBytes bytes) to UTF-16, skipping ill-formed sequences;
// terminates; answers the characters written.
unsigned StrUtf8ToUnicode(char16_t* dst, const char* src, unsigned dstChars,
                          unsigned srcBytes = UINT_MAX);
// Bytes StrUnicodeToUtf8 needs for at most srcChars units, terminator included.
unsigned StrUtf8Bytes(const char16_t* src, unsigned srcChars = UINT_MAX);
// Copies whole, well-formed UTF-8 characters while they fit in dstBytes - 1
// bytes, stopping at the first ill-formed one; terminates; answers the bytes
// copied.
unsigned StrUtf8Copy(char* dst, const char* src, unsigned dstBytes, unsigned srcBytes = UINT_MAX);
// Whole, well-formed UTF-8 characters in at most srcBytes bytes, up to the
// first ill-formed one.
unsigned StrUtf8Chars(const char* src, unsigned srcBytes = UINT_MAX);

// The raw contents of a text file (UTF-16 either way round with its mark,
// UTF-8 with its mark, else 8-bit) as terminated UTF-16 text that starts
// with the mark U+FEFF; the count includes the terminator.
void StrFileTextToUnicode(const void* bytes, unsigned byteCount,
                          TFArray<char16_t, CArenaAllocator>& dest);

// GUID text: "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x".
struct Guid;
unsigned GuidToStr(const Guid& guid, char16_t* buf, unsigned count);
// Reads the text form; on failure the GUID is zeroed and the answer is false.
bool GuidFromStr(Guid* guid, const char* text);
bool GuidFromStr(Guid* guid, const char16_t* text);
