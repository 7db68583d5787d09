/*
 * Sorts bytes into URI classes through a table of 256 entries and builds path and form escaping on
 * it. The table is filled once and then only read. The escape functions turn one byte into one or
 * three characters without a terminating null; the decoder goes the other way and moves a position
 * that its caller holds. The parsers for content ranges and XML types stand apart from the table.
 */
#include "Services/InetMsg/InetUri.h"

#include "Services/ChunkedBuffer/ChunkedBuffer.h"

#include <cstring>

namespace {

struct CInetUriClasses {
    uint8_t classes[256] = {};

    CInetUriClasses() {
        for (unsigned byte = 0; byte < 256; ++byte) {
            // The test for a zero byte is needed because strchr also finds the terminating null
            // and would class byte 0 as unreserved.
            const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                (byte >= '0' && byte <= '9') || (byte && strchr("-._~", int(byte)));
            uint8_t bits = unreserved ? INET_URI_UNRESERVED : 0;
            if (byte && strchr(":/?#[]@", int(byte)))
                bits |= INET_URI_GEN_DELIM;
            if (byte && strchr("!$&'()*+,;=", int(byte)))
                bits |= INET_URI_SUB_DELIM;
            // "/" is not path-safe, since it separates segments: a segment "a/b" must be written
            // "a%2Fb".
            if (unreserved || (bits & INET_URI_SUB_DELIM) || byte == ':' || byte == '@')
                bits |= INET_URI_PATH_SAFE;
            // "+" stands for a space in a form, so a real plus sign has to be escaped as "%2B".
            if (((bits & INET_URI_PATH_SAFE) || byte == '/' || byte == '?') && byte != '+')
                bits |= INET_URI_FORM_SAFE;
            classes[byte] = bits;
        }
    }
};

const CInetUriClasses& InetUriClasses() {
    // A local static is filled on first use, so a static initialiser elsewhere can ask for a class
    // before this file's own has run.
    static const CInetUriClasses s_classes;
    return s_classes;
}

// Filled by a static initialiser, before any thread starts.
[[maybe_unused]] const CInetUriClasses& s_inetUriClassesInit = InetUriClasses();

unsigned InetUriPercent(uint8_t byte, char out[3]) {
    static const char kHex[] = "0123456789ABCDEF";
    out[0] = '%';
    out[1] = kHex[byte >> 4];
    out[2] = kHex[byte & 15];
    return 3;
}

// Reads decimal digits; false when there are none or the value passes 64 bits.
bool InetUriReadDecimal(const char*& text, uint64_t* value) {
    uint64_t result = 0;
    const char* start = text;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const uint64_t digit = uint64_t(*text - '0');
        // Tests before multiplying, so nothing wraps. After 1844674407370955161 a digit 5 still
        // fits and gives the 64-bit maximum; a digit 6 is refused.
        if (result > (UINT64_MAX - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    *value = result;
    return text != start;
}

}  // namespace

uint8_t InetUriClass(uint8_t byte) {
    return InetUriClasses().classes[byte];
}

unsigned InetPathEscapeByte(uint8_t byte, char out[3]) {
    if (InetUriClass(byte) & INET_URI_PATH_SAFE) {
        out[0] = char(byte);
        return 1;
    }
    return InetUriPercent(byte, out);
}

unsigned InetFormEscapeByte(uint8_t byte, char out[3]) {
    if (InetUriClass(byte) & INET_URI_FORM_SAFE) {
        out[0] = char(byte);
        return 1;
    }
    if (byte == ' ') {
        out[0] = '+';
        return 1;
    }
    return InetUriPercent(byte, out);
}

unsigned InetPathEscapedBytes(const char* text, unsigned bytes) {
    unsigned total = 0;
    // Has to count as InetPathEscapeByte writes: "a b" takes 1 + 3 + 1 = 5 bytes.
    for (unsigned i = 0; i < bytes; ++i)
        total += (InetUriClass(uint8_t(text[i])) & INET_URI_PATH_SAFE) ? 1 : 3;
    return total;
}

int InetHexDigit(uint8_t byte) {
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return -1;
}

bool InetParseContentRange(const char* text, uint64_t* first, uint64_t* last, uint64_t* total) {
    if (strncmp(text, "bytes ", 6) != 0)
        return false;
    text += 6;
    return InetUriReadDecimal(text, first) && *text++ == '-' && InetUriReadDecimal(text, last) &&
        *text++ == '/' && InetUriReadDecimal(text, total) && !*text;
}

bool InetIsXmlContentType(const char* text, unsigned bytes) {
    if (bytes == 15 && memcmp(text, "application/xml", 15) == 0)
        return true;
    if (bytes == 8 && memcmp(text, "text/xml", 8) == 0)
        return true;
    // The length test comes first, so that memcmp never starts before the text.
    return bytes > 4 && memcmp(text + bytes - 4, "+xml", 4) == 0;
}

void InetFormEscape(CChunkedBuffer* buffer, const char* text, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i) {
        char escaped[3];
        buffer->Append(escaped, int(InetFormEscapeByte(uint8_t(text[i]), escaped)));
    }
}

int InetFormDecodeByte(const char* text, unsigned bytes, unsigned* pos, bool plusIsSpace) {
    const uint8_t byte = uint8_t(text[*pos]);
    if (byte != '%') {
        ++*pos;
        return plusIsSpace && byte == '+' ? ' ' : byte;
    }
    // A "%" too close to the end counts as a bad escape and nothing past the text is read. On
    // failure *pos stays at the "%".
    const int high = *pos + 1 < bytes ? InetHexDigit(uint8_t(text[*pos + 1])) : -1;
    const int low = *pos + 2 < bytes ? InetHexDigit(uint8_t(text[*pos + 2])) : -1;
    if (high < 0 || low < 0)
        return -1;
    *pos += 3;
    // "%2F" gives 2 * 16 + 15 = 47. The result lies between 0 and 255, so it can't be taken for
    // -1.
    return high * 16 + low;
}

bool InetFormUnescape(unsigned bytes, const char* text, CChunkedBuffer* buffer, bool plusIsSpace) {
    for (unsigned pos = 0; pos < bytes;) {
        const int byte = InetFormDecodeByte(text, bytes, &pos, plusIsSpace);
        if (byte < 0)
            return false;
        buffer->AppendByte(uint8_t(byte));
    }
    return true;
}
