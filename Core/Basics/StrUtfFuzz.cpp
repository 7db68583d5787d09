// Decodes arbitrary bytes as UTF-8 and re-encodes the result: nothing may be
// read or written out of bounds, and the round trip must be stable.
#include "Core/Basics/Str.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    char16_t wide[4097];
    unsigned chars = StrUtf8ToUnicode(wide, reinterpret_cast<const char*>(data), 4097,
                                      static_cast<unsigned>(size));
    char narrow[4 * 4097 + 1];
    unsigned bytes = StrUnicodeToUtf8(narrow, wide, sizeof(narrow), chars);
    char16_t again[4097];
    unsigned charsAgain = StrUtf8ToUnicode(again, narrow, 4097, bytes);
    if (charsAgain != chars || memcmp(wide, again, chars * sizeof(char16_t)) != 0)
        abort();
    return 0;
}
