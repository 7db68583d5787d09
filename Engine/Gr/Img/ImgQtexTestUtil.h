#pragma once
// Test support for texture files: files built field by field, bit streams
// packed most significant bit first into little-endian words, and RLE byte
// streams packed into their reversed words.

#include "Engine/Gr/Img/ImgQtex.h"

#include <cstdint>
#include <utility>
#include <vector>

using ImgQtexTestBytes = std::vector<uint8_t>;

inline constexpr uint32_t IMG_QTEX_TEST_CODE_DXT1 = 0x31545844;
inline constexpr uint32_t IMG_QTEX_TEST_CODE_DXT3 = 0x33545844;
inline constexpr uint32_t IMG_QTEX_TEST_CODE_DXT5 = 0x35545844;
inline constexpr uint32_t IMG_QTEX_TEST_CODE_RGB565 = 0x55433038;
inline constexpr uint32_t IMG_QTEX_TEST_CODE_ARGB8888 = 0x55433033;

inline void ImgQtexTestAppend(ImgQtexTestBytes* bytes, const ImgQtexTestBytes& more) {
    bytes->insert(bytes->end(), more.begin(), more.end());
}

// A file in the byte order of its platform.
class CImgQtexTestFile {
public:
    explicit CImgQtexTestFile(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    CImgQtexTestFile& Header(uint32_t signature, uint32_t code, uint32_t width, uint32_t height) {
        U32(signature);
        U32(code);
        U16(width);
        U16(height);
        return *this;
    }
    // A level record whose byte count covers the payload and `slack` more.
    CImgQtexTestFile& Level(uint32_t flags, const ImgQtexTestBytes& payload, uint32_t slack = 0) {
        U32(uint32_t(8 + payload.size() + slack));
        U32(flags);
        ImgQtexTestAppend(&m_bytes, payload);
        return *this;
    }
    CImgQtexTestFile& U32(uint32_t value) {
        for (unsigned i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(value >> (m_bigEndian ? 24 - 8 * i : 8 * i)));
        return *this;
    }
    CImgQtexTestFile& U16(uint32_t value) {
        m_bytes.push_back(uint8_t(m_bigEndian ? value >> 8 : value));
        m_bytes.push_back(uint8_t(m_bigEndian ? value : value >> 8));
        return *this;
    }
    const ImgQtexTestBytes& Bytes() const { return m_bytes; }

private:
    bool m_bigEndian;
    ImgQtexTestBytes m_bytes;
};

// Fields most significant bit first; Bytes() pads the last word with zeros.
class CImgQtexTestBits {
public:
    CImgQtexTestBits& Put(uint32_t value, unsigned count) {
        for (unsigned i = count; i--;)
            m_bits.push_back((value >> i) & 1);
        return *this;
    }
    ImgQtexTestBytes Bytes() const {
        ImgQtexTestBytes bytes;
        for (size_t start = 0; start < m_bits.size(); start += 32) {
            uint32_t word = 0;
            for (size_t i = 0; i < 32; ++i)
                word = word << 1 | (start + i < m_bits.size() ? m_bits[start + i] : 0);
            for (unsigned i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(word >> (8 * i)));
        }
        return bytes;
    }

private:
    std::vector<uint8_t> m_bits;
};

// The file bytes of an RLE stream: zero-padded to whole words, each word's
// four bytes reversed.
inline ImgQtexTestBytes ImgQtexTestRleWords(ImgQtexTestBytes stream) {
    stream.resize((stream.size() + 3) / 4 * 4, 0);
    for (size_t i = 0; i < stream.size(); i += 4) {
        std::swap(stream[i], stream[i + 3]);
        std::swap(stream[i + 1], stream[i + 2]);
    }
    return stream;
}

// count bytes first, first + 1, ...
inline ImgQtexTestBytes ImgQtexTestSequence(size_t count, uint8_t first) {
    ImgQtexTestBytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}
