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
// The instruction waits for the one before it in a chain; three chains over
// three equal blocks run side by side and are joined by shifting the first
// over the next block's length in zero bytes.
enum : size_t {
    CRC_LONG_BLOCK  = 8192,
    CRC_SHORT_BLOCK = 256,
};

// Shifts a register over a fixed number of zero bytes: entry[k][b] is the
// shift of byte b at byte position k of the register (the shift is linear).
struct CrcShiftTable {
    uint32_t entry[4][256];
};

uint32_t CrcShift(const CrcShiftTable& table, uint32_t reg) {
    return table.entry[0][reg & 0xFF] ^ table.entry[1][(reg >> 8) & 0xFF] ^
           table.entry[2][(reg >> 16) & 0xFF] ^ table.entry[3][reg >> 24];
}

CrcShiftTable CrcMakeShiftTable(size_t zeroBytes) {
    uint32_t basis[32];
    for (int bit = 0; bit < 32; ++bit) {
        uint32_t reg = 1u << bit;
        for (size_t i = 0; i < zeroBytes; ++i)
            reg = (reg >> 8) ^ s_crcTables32C.entry[0][reg & 0xFF];
        basis[bit] = reg;
    }
    CrcShiftTable table{};
    for (int k = 0; k < 4; ++k) {
        for (uint32_t b = 0; b < 256; ++b) {
            for (int bit = 0; bit < 8; ++bit) {
                if (b & (1u << bit))
                    table.entry[k][b] ^= basis[8 * k + bit];
            }
        }
    }
    return table;
}

const CrcShiftTable& CrcLongShift() {
    static const CrcShiftTable s_table = CrcMakeShiftTable(CRC_LONG_BLOCK);
    return s_table;
}

const CrcShiftTable& CrcShortShift() {
    static const CrcShiftTable s_table = CrcMakeShiftTable(CRC_SHORT_BLOCK);
    return s_table;
}

__attribute__((target("sse4.2"))) uint64_t CrcWord(uint64_t reg, const uint8_t* data) {
    uint64_t word;
    std::memcpy(&word, data, sizeof(word));
    return _mm_crc32_u64(reg, word);
}

// Three chains over blocks of `block` bytes while three blocks remain.
__attribute__((target("sse4.2"))) uint64_t CrcTripleRun(uint64_t reg, const uint8_t** data,
                                                         size_t* bytes, size_t block,
                                                         const CrcShiftTable& shift) {
    const uint8_t* at = *data;
    size_t left = *bytes;
    for (; left >= 3 * block; left -= 3 * block, at += 3 * block) {
        uint64_t reg1 = 0;
        uint64_t reg2 = 0;
        for (size_t i = 0; i < block; i += 8) {
            reg = CrcWord(reg, at + i);
            reg1 = CrcWord(reg1, at + block + i);
            reg2 = CrcWord(reg2, at + 2 * block + i);
        }
        reg = CrcShift(shift, uint32_t(reg)) ^ reg1;
        reg = CrcShift(shift, uint32_t(reg)) ^ reg2;
    }
    *data = at;
    *bytes = left;
    return reg;
}

// Long blocks, then short ones, then one chain of eight bytes per
// instruction, then single bytes.
__attribute__((target("sse4.2"))) uint32_t CrcInstructionRun(uint32_t crc, const uint8_t* data,
                                                              size_t bytes) {
    uint64_t reg = ~crc;
    reg = CrcTripleRun(reg, &data, &bytes, CRC_LONG_BLOCK, CrcLongShift());
    reg = CrcTripleRun(reg, &data, &bytes, CRC_SHORT_BLOCK, CrcShortShift());
    for (; bytes >= 8; bytes -= 8, data += 8)
        reg = CrcWord(reg, data);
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
