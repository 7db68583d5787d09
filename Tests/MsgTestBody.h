#pragma once
// The bytes of a message after its id, built field by field as the game
// channel's wire carries them (little-endian; compact dwords in 7-bit
// groups, low first), for handing to MsgTestDispatchBody.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CMsgTestBody {
public:
    CMsgTestBody& Varint(uint32_t value) {
        do {
            const uint8_t group = uint8_t(value & 0x7f);
            value >>= 7;
            m_bytes.push_back(value ? uint8_t(group | 0x80) : group);
        } while (value);
        return *this;
    }
    CMsgTestBody& Byte(uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    CMsgTestBody& Word(uint16_t value) { return Raw(&value, sizeof(value)); }
    CMsgTestBody& Dword(uint32_t value) { return Raw(&value, sizeof(value)); }
    CMsgTestBody& Float(float value) { return Raw(&value, sizeof(value)); }
    // A UTF-16 text with its terminator (MP_STRING).
    CMsgTestBody& Text(const std::u16string& text) {
        for (const char16_t unit : text)
            Word(uint16_t(unit));
        return Word(0);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    CMsgTestBody& Raw(const void* value, size_t bytes) {
        const auto* first = static_cast<const uint8_t*>(value);
        m_bytes.insert(m_bytes.end(), first, first + bytes);
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};
