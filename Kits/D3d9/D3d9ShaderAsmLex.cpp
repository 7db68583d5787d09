// The shader assembler's lexer: lines without comments, words, register
// numbers and the numbers of def, defi and defb. Never reads past the text.

#include "Kits/D3d9/D3d9ShaderAsmInt.h"

#include <charconv>
#include <cmath>

namespace {

// Cuts shader text into pieces by moving the front of a string_view forward, so nothing is copied
// and a word taken points into the caller's text. D3dAsmNextLine hands out one line at a time, and
// the cursor's methods then consume such a line from the left. A Take method that answers false
// may still have dropped leading space.
bool AsmLexIsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool AsmLexIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool AsmLexIsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void SD3dAsmCursor::SkipSpace() {
    size_t skip = 0;
    while (skip < rest.size() && AsmLexIsSpace(rest[skip]))
        ++skip;
    rest.remove_prefix(skip);
}

bool SD3dAsmCursor::AtEnd() {
    SkipSpace();
    return rest.empty();
}

bool SD3dAsmCursor::Take(char c) {
    SkipSpace();
    if (rest.empty() || rest.front() != c)
        return false;
    rest.remove_prefix(1);
    return true;
}

bool SD3dAsmCursor::TakeWord(std::string_view* word) {
    SkipSpace();
    size_t length = 0;
    while (length < rest.size() &&
           (AsmLexIsLetter(rest[length]) || AsmLexIsDigit(rest[length]) || rest[length] == '_'))
        ++length;
    *word = rest.substr(0, length);
    rest.remove_prefix(length);
    return length > 0;
}

// Space is not skipped, so a suffix has to follow directly. Digits end the run: "c12" gives "c"
// and leaves "12" for TakeDigits.
bool SD3dAsmCursor::TakeLetters(std::string_view* word) {
    size_t length = 0;
    while (length < rest.size() && AsmLexIsLetter(rest[length]))
        ++length;
    *word = rest.substr(0, length);
    rest.remove_prefix(length);
    return length > 0;
}

bool SD3dAsmCursor::TakeDigits(uint32_t limit, uint32_t* value, bool* tooLarge) {
    size_t length = 0;
    uint64_t number = 0;
    *tooLarge = false;
    while (length < rest.size() && AsmLexIsDigit(rest[length])) {
        number = number * 10 + uint32_t(rest[length] - '0');
        // Clamping after each digit keeps the next multiplication within 64 bits however long the
        // run is, and the whole run is still consumed. With limit 31, "325" goes 3, 32 clamped to
        // 31, 315 clamped to 31, and the answer is false.
        if (number > limit) {
            *tooLarge = true;
            number = limit;
        }
        ++length;
    }
    rest.remove_prefix(length);
    *value = uint32_t(number);
    return length > 0 && !*tooLarge;
}

bool SD3dAsmCursor::TakeFloat(float* value) {
    SkipSpace();
    const char* begin = rest.data();
    const char* end = begin + rest.size();
    // from_chars takes no leading plus, so one is stepped over here. "+-1" is refused, as the
    // minus would otherwise be accepted after it.
    if (begin != end && *begin == '+' && ++begin != end && *begin == '-')
        return false;
    // Keeps out "inf" and "nan", which from_chars would parse. With a minus in front they pass
    // here and fail the isfinite test.
    if (begin == end || !(AsmLexIsDigit(*begin) || *begin == '-' || *begin == '.'))
        return false;
    std::from_chars_result result = std::from_chars(begin, end, *value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(*value))
        return false;
    // Measured from rest.data() and not from begin, so a skipped plus is consumed too.
    rest.remove_prefix(size_t(result.ptr - rest.data()));
    return true;
}

bool SD3dAsmCursor::TakeInt(int32_t* value) {
    SkipSpace();
    const char* begin = rest.data();
    const char* end = begin + rest.size();
    if (begin != end && *begin == '+' && ++begin != end && *begin == '-')
        return false;
    // A value outside 32 bits, such as 2147483648, comes back as an error and leaves the cursor at
    // the number.
    std::from_chars_result result = std::from_chars(begin, end, *value);
    if (result.ec != std::errc())
        return false;
    rest.remove_prefix(size_t(result.ptr - rest.data()));
    return true;
}

bool D3dAsmNextLine(std::string_view text, size_t* offset, std::string_view* line) {
    // A newline at the very end starts no further line: "a\n" gives "a", then false.
    if (*offset >= text.size())
        return false;
    size_t newline = text.find('\n', *offset);
    size_t end = newline == std::string_view::npos ? text.size() : newline;
    std::string_view whole = text.substr(*offset, end - *offset);
    *offset = newline == std::string_view::npos ? text.size() : newline + 1;
    size_t comment = whole.size();
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i] == ';' || (whole[i] == '/' && i + 1 < whole.size() && whole[i + 1] == '/')) {
            comment = i;
            break;
        }
    }
    *line = whole.substr(0, comment);
    return true;
}

std::string D3dAsmQuote(std::string_view word) {
    std::string quoted = "'";
    // Bytes from 0x80 up fail the range test whether char is signed or not, so they become '?'.
    for (size_t i = 0; i < word.size() && i < 32; ++i)
        quoted += (word[i] >= 0x20 && word[i] < 0x7F) ? word[i] : '?';
    if (word.size() > 32)
        quoted += "...";
    return quoted + "'";
}
