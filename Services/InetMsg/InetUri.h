#pragma once
// URI byte classes, path and form escaping, and small value parsers of the
// text protocol.

#include <cstdint>

class CChunkedBuffer;

enum : uint8_t {
    INET_URI_UNRESERVED = 0x01,
    INET_URI_GEN_DELIM  = 0x02,
    INET_URI_SUB_DELIM  = 0x04,
    INET_URI_PATH_SAFE  = 0x08,
    INET_URI_FORM_SAFE  = 0x10,
};

uint8_t InetUriClass(uint8_t byte);

// Writes one byte path-escaped (kept, or "%" and two upper-case hexadecimal
// digits) or form-escaped (a space as "+"); returns the bytes written (1 or 3).
unsigned InetPathEscapeByte(uint8_t byte, char out[3]);
unsigned InetFormEscapeByte(uint8_t byte, char out[3]);
// Bytes that the path escape of the text takes.
unsigned InetPathEscapedBytes(const char* text, unsigned bytes);

// The value of a hexadecimal digit (either case), or -1.
int InetHexDigit(uint8_t byte);

// Accepts exactly "bytes <first>-<last>/<total>" in decimal.
bool InetParseContentRange(const char* text, uint64_t* first, uint64_t* last, uint64_t* total);

// "application/xml", "text/xml", or any text longer than 4 bytes that ends in "+xml".
bool InetIsXmlContentType(const char* text, unsigned bytes);

// Form encoding: form-safe bytes kept, a space as "+", others as "%XX".
void InetFormEscape(CChunkedBuffer* buffer, const char* text, unsigned bytes);
// Decodes "%" and two hexadecimal digits, and "+" as a space when
// plusIsSpace; false (after appending what came before) on a "%" without
// two hexadecimal digits.
bool InetFormUnescape(unsigned bytes, const char* text, CChunkedBuffer* buffer, bool plusIsSpace);
// The decoded byte at text[*pos], advancing *pos; -1 on a bad "%" escape.
int InetFormDecodeByte(const char* text, unsigned bytes, unsigned* pos, bool plusIsSpace);
