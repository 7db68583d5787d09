#pragma once
// Messages of the message channels as a server writes them: little-endian
// fields, u32 fields as variable-length integers.

#include "Services/StsLib/StsError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Appends a value's bytes as they lie in memory (little-endian, packed), as
// the records an agent's create data carries hold them.
template <class T>
void DemoMsgAppend(std::vector<uint8_t>* bytes, const T& value) {
    const auto* at = reinterpret_cast<const uint8_t*>(&value);
    bytes->insert(bytes->end(), at, at + sizeof(value));
}

// One message's wire bytes, field by field: little-endian, u32 fields of the
// message channels as variable-length integers.
class CDemoMsgWriter {
public:
    explicit CDemoMsgWriter(uint16_t msgId) { Word(msgId); }

    CDemoMsgWriter& Byte(uint8_t value) { return Raw(&value, 1); }
    CDemoMsgWriter& Word(uint16_t value) { return Raw(&value, 2); }
    CDemoMsgWriter& Dword(uint32_t value) { return Raw(&value, 4); }
    CDemoMsgWriter& Varint(uint32_t value);
    // A status record: four variable-length integers.
    CDemoMsgWriter& Error(const StsErrorPacked& error);
    // A UTF-16 string with its terminator.
    CDemoMsgWriter& String(const std::u16string& text);
    // A length (one or two bytes) and the bytes.
    CDemoMsgWriter& BufferSmall(const void* data, uint8_t bytes);
    CDemoMsgWriter& BufferLarge(const void* data, uint16_t bytes);
    CDemoMsgWriter& Raw(const void* data, size_t bytes);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// A message to send, with its name and result for the log line.
struct DemoMsgOut {
    std::string name;
    CDemoMsgWriter message;
    std::string result;
};
using DemoMsgOuts = std::vector<DemoMsgOut>;

// A request a server read: its name and result for the log line ("ok ...",
// "refused: ...") and the messages that answer it, in their order.
struct DemoReply {
    std::string request;
    std::string result;
    DemoMsgOuts answers;
};
