/*
 * Turns hex or plain text into bytes and bytes into lowercase hex, and draws random bytes and
 * piece lengths from a generator the caller owns, so a fixed seed repeats the same data.
 */
#pragma once
// Byte helpers of the digest and cipher tests.

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// Reads two digits at a time and stops at the terminator; a pair that does not start with a hex
// digit makes std::stoul throw.
inline std::vector<uint8_t> TestHex(const char* text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2)
        bytes.push_back(uint8_t(std::stoul(std::string(text + i, 2), nullptr, 16)));
    return bytes;
}

inline std::string TestToHex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

inline std::vector<uint8_t> TestText(const char* text) {
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

inline std::vector<uint8_t> TestRandomBytes(std::mt19937& random, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

// Splits count bytes into random pieces (some empty) that add up to count.
inline std::vector<size_t> TestRandomPieces(std::mt19937& random, size_t count) {
    std::vector<size_t> pieces;
    while (count) {
        // About one piece in four is empty; the others are 1 to min(count, 200) long, so count
        // cannot drop below zero.
        const size_t piece = random() % 4 == 0 ? 0 : random() % (count < 200 ? count : 200) + 1;
        pieces.push_back(piece);
        count -= piece;
    }
    return pieces;
}
