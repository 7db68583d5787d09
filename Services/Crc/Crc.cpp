#include "Services/Crc/Crc.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"

#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

// Table k gives the register after shifting byte i and then k zero bytes;
// table 0 is the classic one (entry i: byte i through eight reflected steps).
struct CrcTables {
    uint32_t entry[8][256];
};

constexpr CrcTables CrcMakeTables(uint32_t polynomial) {
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t reg = i;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg >> 1) ^ ((reg & 1) ? polynomial : 0);
        tables.entry[0][i] = reg;
    }
    for (int k = 1; k < 8; ++k) {
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t prev = tables.entry[k - 1][i];
            tables.entry[k][i] = (prev >> 8) ^ tables.entry[0][prev & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables s_crcTables32 = CrcMakeTables(0xEDB88320);
constexpr CrcTables s_crcTables32C = CrcMakeTables(0x82F63B78);
static_assert(s_crcTables32.entry[0][1] == 0x77073096);
static_assert(s_crcTables32C.entry[0][1] == 0xF26B8303);

bool CrcArgsValid(const void* data, size_t bytes) {
    ASSERT(data || !bytes);
    return data || !bytes;
}

uint32_t CrcLoad32(const uint8_t* data) {
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
           uint32_t(data[3]) << 24;
}

// Eight bytes per step through the eight tables, then single bytes.
uint32_t CrcTableRun(const CrcTables& tables, uint32_t crc, const uint8_t* data, size_t bytes) {
    const auto& t = tables.entry;
    uint32_t reg = ~crc;
    for (; bytes >= 8; bytes -= 8, data += 8) {
        const uint32_t low = reg ^ CrcLoad32(data);
        const uint32_t high = CrcLoad32(data + 4);
        reg = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
              t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; bytes; --bytes, ++data)
        reg = (reg >> 8) ^ t[0][(reg ^ *data) & 0xFF];
    return ~reg;
}

uint32_t CrcTableChecked(const CrcTables& tables, uint32_t crc, const void* data, size_t bytes) {
    if (!CrcArgsValid(data, bytes))
        return crc;
    return CrcTableRun(tables, crc, static_cast<const uint8_t*>(data), bytes);
}

#if defined(__x86_64__)
// One 64-bit instruction per eight bytes, then single bytes.
__attribute__((target("sse4.2"))) uint32_t CrcInstructionRun(uint32_t crc, const uint8_t* data,
                                                              size_t bytes) {
    uint64_t reg = ~crc;
    for (; bytes >= 8; bytes -= 8, data += 8) {
        uint64_t word;
        std::memcpy(&word, data, sizeof(word));
        reg = _mm_crc32_u64(reg, word);
    }
    uint32_t reg32 = static_cast<uint32_t>(reg);
    for (; bytes; --bytes, ++data)
        reg32 = _mm_crc32_u8(reg32, *data);
    return ~reg32;
}
#endif

bool CrcDetectInstruction() {
#if defined(__x86_64__)
    return (CpuGetFeatures() & CPU_FEATURE_SSE42) != 0;
#else
    return false;
#endif
}

}  // namespace

bool CrcHasInstruction() {
    static const bool s_hasInstruction = CrcDetectInstruction();
    return s_hasInstruction;
}

uint32_t CrcCompute(uint32_t crc, const void* data, size_t bytes) {
    return CrcTableChecked(s_crcTables32, crc, data, bytes);
}

uint32_t CrcCompute32C(uint32_t crc, const void* data, size_t bytes) {
#if defined(__x86_64__)
    if (CrcHasInstruction()) {
        if (!CrcArgsValid(data, bytes))
            return crc;
        return CrcInstructionRun(crc, static_cast<const uint8_t*>(data), bytes);
    }
#endif
    return CrcCompute32CTable(crc, data, bytes);
}

uint32_t CrcCompute32CTable(uint32_t crc, const void* data, size_t bytes) {
    return CrcTableChecked(s_crcTables32C, crc, data, bytes);
}
