// Chat text from outside through the chat filter at each level: the text
// keeps its length and terminator, every unit is either unchanged or "-",
// a unit becomes "-" only where the filter does not read a space, and
// level 0 changes nothing. The normalised copy has the text's length.
#include "Game/Const/ConstFilter.h"

#include <cstdlib>
#include <string>

namespace {

void ConstFilterFuzzCheck(const std::u16string& text, uint32_t level) {
    // A unit past the terminator shows a write beyond it.
    std::u16string masked = text + u'\0' + u'#';
    ConstFilterChat(masked.data(), level);
    if (masked[text.size()] != 0 || masked[text.size() + 1] != u'#')
        abort();
    for (size_t i = 0; i < text.size(); ++i) {
        if (masked[i] == text[i])
            continue;
        if (!level || masked[i] != u'-' || ConstFilterNormalizeUnit(text[i]) == u' ')
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192)
        return 0;
    // Pairs of bytes as units, up to the first terminator.
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (!unit)
            break;
        text += unit;
    }
    for (uint32_t level = 0; level <= 3; ++level)
        ConstFilterFuzzCheck(text, level);
    std::u16string normal(text.size() + 2, u'#');
    ConstFilterChatNormalize(normal.data(), text.c_str());
    if (normal[text.size()] != 0 || normal[text.size() + 1] != u'#')
        abort();
    return 0;
}
