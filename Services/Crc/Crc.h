#pragma once
// The two 32-bit checksums of stored data. Both take the result of an
// earlier call over the preceding bytes (0 for a fresh computation), so
// chained calls over consecutive pieces give the value of one call over the
// whole; 0 bytes return the previous value unchanged.

#include <cstddef>
#include <cstdint>

// CRC-32 (ISO-HDLC, the checksum of zlib and PNG): reflected polynomial
// 0xEDB88320, preset all ones, result complemented.
uint32_t CrcCompute(uint32_t crc, const void* data, size_t bytes);

// CRC-32C (Castagnoli): reflected polynomial 0x82F63B78, preset all ones,
// result complemented. Uses the processor's instruction when it has one.
uint32_t CrcCompute32C(uint32_t crc, const void* data, size_t bytes);

// CRC-32C always through the table, for tests and measurements.
uint32_t CrcCompute32CTable(uint32_t crc, const void* data, size_t bytes);
// Whether the processor reports SSE4.2, so that CrcCompute32C uses its
// instruction.
bool CrcHasInstruction();
