#pragma once
// The window ids the window tool takes: decimal, as its own "wait" prints
// them, or hexadecimal with 0x, as xwininfo and xprop print them.

#include <cstdint>

// The id of text, or 0 when text is no id: empty, other characters than
// digits, a sign or spaces, or a value outside 1 .. 0xFFFFFFFF (X ids are
// 32-bit, 0 is no window).
inline uint32_t WindowToolParseId(const char* text) {
    if (!text)
        return 0;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digit = hex ? text + 2 : text;
    const uint64_t base = hex ? 16 : 10;
    uint64_t value = 0;
    if (!*digit)
        return 0;
    for (; *digit; ++digit) {
        const char c = *digit;
        uint64_t next;
        if (c >= '0' && c <= '9')
            next = uint64_t(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            next = uint64_t(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            next = uint64_t(c - 'A' + 10);
        else
            return 0;
        value = value * base + next;
        if (value > UINT32_MAX)
            return 0;
    }
    return uint32_t(value);
}
