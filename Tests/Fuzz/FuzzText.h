#pragma once
// Fuzz input read as wide text: little-endian characters, an odd last byte
// dropped.

#include <cstdint>
#include <cstring>
#include <string>

inline std::u16string FuzzWideText(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        memcpy(text.data(), data, text.size() * 2);
    return text;
}
