// Arbitrary text through the fix-up pass in every language: the pass stays
// inside the text and its terminator, and the display text holds no
// character below 10 before its one final 0.
#include "Engine/Text/TextFixup.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void TextFixupFuzzIgnoreAssert(const char*, const char*, unsigned) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(TextFixupFuzzIgnoreAssert);
    return 0;
}

// Input: the first byte's low bit is the feminine default, the rest are
// little-endian characters; a 0 among them ends the text early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::u16string text((size - 1) / 2, u'\0');
    if (!text.empty())
        memcpy(text.data(), data + 1, text.size() * 2);
    static CTextFixup s_fixup;
    TextBuffer dest;
    for (unsigned language = 0; language < TEXT_FIXUP_ANY_LANGUAGE; ++language) {
        s_fixup.Run(&dest, text.c_str(), language, data[0] & 1);
        if (!dest.Count() || dest.Ptr()[dest.Count() - 1] != TERM_FINAL)
            abort();  // the display text ends with its final 0
        for (unsigned i = 0; i + 1 < dest.Count(); ++i) {
            if (dest.Ptr()[i] < STRING_CHAR_FIRST)
                abort();  // and holds only characters before it
        }
    }
    return 0;
}
