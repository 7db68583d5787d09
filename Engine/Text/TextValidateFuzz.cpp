// Arbitrary words as chat links and the server hand them over: validation
// must stay inside them, agree with itself on the valid prefix, and a string
// it accepts must copy through the encoder unchanged. The error line of a
// rejected string is written too.
#include "Engine/Text/Text.h"
#include "Engine/Text/TextParse.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void TextFuzzIgnoreAssert(const char*, const char*, unsigned) {}

void TextFuzzCopy(const std::u16string& words) {
    TextBuffer buffer;
    const char16_t* copy = TextBufferAppendCoded(&buffer, words.c_str());
    if (words.compare(0, words.size(), copy, buffer.Count()) != 0)
        abort();  // an accepted string copies as it stands
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(TextFuzzIgnoreAssert);
    return 0;
}

// Input: the first byte's low bit picks a manifest id limit of 300, the
// rest are little-endian words.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    TextSetIdLimit((data[0] & 1) ? 300 : 0);
    std::u16string words((size - 1) / 2, u'\0');
    if (!words.empty())
        memcpy(words.data(), data + 1, words.size() * 2);
    const char16_t* const begin = words.data();
    const char16_t* const end = begin + words.size();
    const char16_t* const stop = CParser::Validate(begin, end, false);
    if (stop && (stop <= begin || stop > end || stop[-1] != TERM_FINAL))
        abort();  // a valid string ends with its final word, inside the input
    if (stop && CParser::Validate(begin, stop, false) != stop)
        abort();  // and is valid on its own
    TextLogInvalid("Fuzz", begin, end);
    const bool coded = TextValidateCoded(begin);
    const std::u16string head(begin);
    if (coded != (TextIsValueWord(begin[0]) && CParser::Validate(begin, begin + head.size() + 1, false)))
        abort();  // checks the string up to its first final word
    if (coded)
        TextFuzzCopy(head + u'\0');
    return 0;
}
