#pragma once
// Byte strings for the message tests: records and wire bytes built value by
// value, little-endian; and a send stage that collects what it flushes.

#include "Services/Msg/MsgSendStage.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

class CMsgTestBytes {
public:
    CMsgTestBytes() = default;
    CMsgTestBytes(std::initializer_list<uint8_t> bytes) : m_bytes(bytes) {}

    CMsgTestBytes& U8(uint8_t value) { return Raw(&value, 1); }
    CMsgTestBytes& U16(uint16_t value) { return Raw(&value, 2); }
    CMsgTestBytes& U32(uint32_t value) { return Raw(&value, 4); }
    CMsgTestBytes& U64(uint64_t value) { return Raw(&value, 8); }
    CMsgTestBytes& Ptr(const void* value) { return Raw(&value, sizeof(value)); }
    CMsgTestBytes& Fill(uint8_t value, size_t count) {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }
    CMsgTestBytes& Raw(const void* data, size_t count) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        return *this;
    }
    CMsgTestBytes& Add(const CMsgTestBytes& other) { return Raw(other.Data(), other.Size()); }
    // UTF-16 characters of text (ASCII), without a terminator.
    CMsgTestBytes& Chars16(const char* text) {
        for (; *text; ++text)
            U16(uint16_t(*text));
        return *this;
    }

    const uint8_t* Data() const { return m_bytes.data(); }
    uint8_t* Data() { return m_bytes.data(); }
    unsigned Size() const { return unsigned(m_bytes.size()); }
    const std::vector<uint8_t>& Vector() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// A send stage whose flushes append to a byte vector.
class CMsgTestStageSink {
public:
    CMsgTestStageSink() : m_stage(Append, &m_bytes) {}

    Msg::CMsgSendStage& Stage() { return m_stage; }
    // Flushes the stage and answers everything that left it.
    const std::vector<uint8_t>& Flushed() {
        m_stage.Flush();
        return m_bytes;
    }

private:
    static void Append(void* owner, const uint8_t* bytes, unsigned count) {
        auto* out = static_cast<std::vector<uint8_t>*>(owner);
        out->insert(out->end(), bytes, bytes + count);
    }

    std::vector<uint8_t> m_bytes;
    Msg::CMsgSendStage m_stage;
};
