#pragma once
// Test helpers of the authentication protocol.

#include <cstdint>
#include <cstring>
#include <vector>

// A server configuration blob as the server sends it: {u32 size, u32 CRC}
// and the first keep bytes of data.
inline std::vector<uint8_t> GcAuthTestBlob(uint32_t size, uint32_t crc, const std::vector<uint8_t>& data,
                                           size_t keep) {
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), &size, 4);
    std::memcpy(out.data() + 4, &crc, 4);
    out.insert(out.end(), data.begin(), data.begin() + long(keep));
    return out;
}
