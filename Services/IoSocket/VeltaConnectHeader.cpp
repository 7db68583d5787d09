#include "Services/IoSocket/VeltaConnectHeader.h"

namespace {

uint32_t VeltaHeaderReadU16(const uint8_t* data) {
    return uint32_t(data[0]) | uint32_t(data[1]) << 8;
}

uint32_t VeltaHeaderReadU32(const uint8_t* data) {
    return VeltaHeaderReadU16(data) | VeltaHeaderReadU16(data + 2) << 16;
}

bool VeltaHeaderIsLong(const uint8_t* data, uint32_t bytes) {
    return bytes >= VELTA_LONG_HEADER_MIN_BYTES && !data[0];
}

}  // namespace

bool VeltaConnectHeaderParse(const void* data, uint32_t bytes, VeltaConnectHeader* header) {
    const auto* byte = static_cast<const uint8_t*>(data);
    if (!bytes)
        return false;
    if (byte[0]) {
        *header = {VELTA_HEADER_KIND_SHORT, byte[0], 0, 0, 1};
        return true;
    }
    if (!VeltaHeaderIsLong(byte, bytes))
        return false;
    const uint32_t length = VeltaHeaderReadU16(byte + 2);
    if (length < VELTA_LONG_HEADER_MIN_BYTES || length > bytes)
        return false;
    *header = {VELTA_HEADER_KIND_LONG, byte[1], VeltaHeaderReadU32(byte + 4),
               VeltaHeaderReadU32(byte + 8), length};
    return true;
}

uint32_t VeltaConnectHeaderType(const void* data, uint32_t bytes) {
    const auto* byte = static_cast<const uint8_t*>(data);
    if (!bytes)
        return 0;
    return VeltaHeaderIsLong(byte, bytes) ? byte[1] : byte[0];
}
