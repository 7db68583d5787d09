#pragma once
// Text helpers of the tests.

#include <string>

// Each byte as one UTF-16 unit (0 to 255).
inline std::u16string TestWiden(const std::string& text) {
    std::u16string wide;
    for (char ch : text)
        wide.push_back(char16_t(static_cast<unsigned char>(ch)));
    return wide;
}

// Paths are written with either separator; tests compare them with "/".
inline std::u16string TestSlashes(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit == u'\\')
            unit = u'/';
    }
    return text;
}
