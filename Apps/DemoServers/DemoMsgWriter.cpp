/*
 * Appends fields to one message's byte vector; every method ends in Raw and returns the writer, so
 * calls chain in wire order.
 */
#include "Apps/DemoServers/DemoMsgWriter.h"

CDemoMsgWriter& CDemoMsgWriter::Varint(uint32_t value) {
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    for (; value >= 0x80; value >>= 7)
        Byte(uint8_t(value | 0x80));
    return Byte(uint8_t(value));
}

CDemoMsgWriter& CDemoMsgWriter::Error(const StsErrorPacked& error) {
    // A negative code keeps its 32-bit pattern, so -1 takes five bytes.
    return Varint(uint32_t(int32_t(error.code)))
        .Varint(error.server)
        .Varint(error.module)
        .Varint(uint32_t(int32_t(error.line)));
}

CDemoMsgWriter& CDemoMsgWriter::String(const std::u16string& text) {
    for (char16_t c : text)
        Word(uint16_t(c));
    return Word(0);
}

CDemoMsgWriter& CDemoMsgWriter::BufferSmall(const void* data, uint8_t bytes) {
    return Byte(bytes).Raw(data, bytes);
}

CDemoMsgWriter& CDemoMsgWriter::BufferLarge(const void* data, uint16_t bytes) {
    return Word(bytes).Raw(data, bytes);
}

CDemoMsgWriter& CDemoMsgWriter::Raw(const void* data, size_t bytes) {
    const auto* at = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), at, at + bytes);
    return *this;
}
