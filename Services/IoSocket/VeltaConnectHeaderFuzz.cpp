// Reads arbitrary bytes as the first read of an accepted connection: the
// parse may not read beyond the bytes, and a header it accepts lies wholly
// within them and says what its bytes say.
#include "Services/IoSocket/VeltaConnectHeader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t VeltaHeaderFuzzU32(const uint8_t* data) {
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
           uint32_t(data[3]) << 24;
}

void VeltaHeaderFuzzCheck(const uint8_t* data, uint32_t bytes, const VeltaConnectHeader& header) {
    if (header.bytes < 1 || header.bytes > bytes)
        abort();
    if (header.kind == VELTA_HEADER_KIND_SHORT) {
        if (!data[0] || header.bytes != 1 || header.connType != data[0] || header.buildId ||
            header.programId)
            abort();
        return;
    }
    if (header.kind != VELTA_HEADER_KIND_LONG || data[0] ||
        header.bytes < VELTA_LONG_HEADER_MIN_BYTES ||
        header.bytes != (uint32_t(data[2]) | uint32_t(data[3]) << 8) ||
        header.connType != data[1] || header.buildId != VeltaHeaderFuzzU32(data + 4) ||
        header.programId != VeltaHeaderFuzzU32(data + 8))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x20000)
        return 0;
    // A copy of exactly the input, so that any read beyond it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    VeltaConnectHeader header;
    if (VeltaConnectHeaderParse(bytes.data(), uint32_t(size), &header))
        VeltaHeaderFuzzCheck(bytes.data(), uint32_t(size), header);
    if (VeltaConnectHeaderType(bytes.data(), uint32_t(size)) > 0xFF)
        abort();
    return 0;
}
