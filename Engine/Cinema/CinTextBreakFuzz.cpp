// Arbitrary text and widths through the line breaker: it ends, every line
// is the next piece of the text, no wider than the width (or one character
// when nothing fits), and only characters up to U+0020 are left between.
#include "Engine/Cinema/CinTextTestUtil.h"
#include "Tests/Fuzz/FuzzText.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Input: the first byte is the width in characters (0 fits none), the rest
// little-endian characters; a 0 among them ends the text early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::u16string text = FuzzWideText(data + 1, size - 1);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    const float width = float(data[0]);
    const std::vector<std::u16string> lines = CinTextBreakLines(text.c_str(), CCinTestMeasure(), width, 16);
    if (lines.empty() || lines.size() > text.size() + 1)
        abort();  // one line at least, and each consumes something
    size_t at = 0;
    for (const std::u16string& line : lines) {
        while (!line.empty() && at < text.size() && text.compare(at, line.size(), line) != 0 && text[at] <= u' ')
            ++at;
        if (text.compare(at, line.size(), line) != 0 || line.size() > std::max(width, 1.0f))
            abort();  // the lines are the text's pieces in order, each within the width
        at += line.size();
    }
    while (at < text.size() && text[at] <= u' ')
        ++at;
    if (at != text.size())
        abort();  // and the last one ends the text, but for what is skipped
    return 0;
}
