// Decodes arbitrary text of both widths into exactly the room the size
// function asks for, and round-trips arbitrary bytes. The first byte picks
// the mode; wide text takes characters below 256 (others are a fatal misuse).
#include "Services/Base64/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Decodes both widths of the same characters; they must agree.
void Base64FuzzDecode(const uint8_t* data, unsigned size) {
    if (!size)
        return;  // an empty vector has no text pointer
    const std::vector<char> text(data, data + size);
    const std::vector<char16_t> wide(data, data + size);
    std::vector<uint8_t> bytes(Base64DecodeSize(size));
    std::vector<uint8_t> wideBytes(bytes.size());
    const unsigned room = unsigned(bytes.size());
    const unsigned written = Base64Decode(bytes.data(), text.data(), size, room);
    const unsigned wideWritten = Base64DecodeW(wideBytes.data(), wide.data(), size, room);
    if (written > room || written != wideWritten ||
        (written && std::memcmp(bytes.data(), wideBytes.data(), written) != 0))
        abort();
}

void Base64FuzzRoundTrip(const uint8_t* data, unsigned size) {
    std::vector<char> text(size_t(Base64EncodeSize(size)));
    std::vector<char16_t> wide(text.size());
    const unsigned chars = unsigned(text.size());
    if (Base64Encode(data, size, text.data(), chars) != chars ||
        Base64EncodeW(data, size, wide.data(), chars) != chars)
        abort();
    std::vector<uint8_t> bytes(Base64DecodeSize(chars - 1));
    const unsigned room = unsigned(bytes.size());
    if (Base64Decode(bytes.data(), text.data(), chars - 1, room) != size ||
        (size && std::memcmp(bytes.data(), data, size) != 0))
        abort();
    if (Base64DecodeW(bytes.data(), wide.data(), chars - 1, room) != size ||
        (size && std::memcmp(bytes.data(), data, size) != 0))
        abort();
    for (unsigned i = 0; i + 1 < chars; ++i)
        if (!Base64IsChar(wide[i]) || wide[i] != char16_t(uint8_t(text[i])))
            abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 16))
        return 0;
    if (data[0] & 1)
        Base64FuzzRoundTrip(data + 1, unsigned(size - 1));
    else
        Base64FuzzDecode(data + 1, unsigned(size - 1));
    return 0;
}
