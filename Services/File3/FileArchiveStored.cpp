// The stored form of an archive file: CRC words every 65,532 bytes and the
// header records.

#include "Services/File3/FileArchive.h"

#include "Services/Crc/Crc.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

uint32_t FileStoredCeilBlocks(uint32_t bytes, uint32_t blockBytes) {
    // Rounds up without adding blockBytes - 1 first, which could wrap for sizes near the 32-bit
    // limit.
    return bytes / blockBytes + (bytes % blockBytes ? 1 : 0);
}

// Built byte by byte, low byte first, so neither the host's byte order nor the alignment of the
// records matters.
uint16_t FileStoredLoadU16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}

uint32_t FileStoredLoadU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// The CRC word of the run that ends at `end`.
uint8_t* FileStoredPutCrc(uint8_t* end, uint32_t runBytes, bool swapped) {
    // Covers only the data of this run, which must already lie directly before end. The word is
    // written low byte first, or high byte first when swapped.
    uint32_t crc = CrcCompute32C(0, end - runBytes, runBytes);
    if (swapped)
        crc = __builtin_bswap32(crc);
    for (unsigned i = 0; i < ARCHIVE_FILE_CRC_BYTES; ++i)
        end[i] = uint8_t(crc >> (8 * i));
    return end + ARCHIVE_FILE_CRC_BYTES;
}

}  // namespace

uint32_t ArchiveFramedSize(uint32_t bytes) {
    // An empty file still stores one CRC word, which the rounding below would count as none.
    if (!bytes)
        return ARCHIVE_FILE_CRC_BYTES;
    // With 65,532 data bytes per block, 65,532 bytes take 65,536 stored, while 65,533 need a
    // second CRC word and take 65,541.
    return bytes + ARCHIVE_FILE_CRC_BYTES * FileStoredCeilBlocks(bytes, ARCHIVE_FILE_BLOCK_DATA);
}

uint32_t ArchiveDataSize(uint32_t storedBytes) {
    // A last block too short for its CRC word holds no data.
    const uint32_t last = storedBytes % ARCHIVE_FILE_BLOCK_BYTES;
    // Undoes the framing: 65,541 stored bytes are one full block and 5 left over, so 65,532 + 1 =
    // 65,533 data bytes.
    const uint32_t lastData = last > ARCHIVE_FILE_CRC_BYTES ? last - ARCHIVE_FILE_CRC_BYTES : 0;
    return storedBytes / ARCHIVE_FILE_BLOCK_BYTES * ARCHIVE_FILE_BLOCK_DATA + lastData;
}

uint32_t ArchiveMaxStoredSize(uint32_t bytes) {
    ASSERT(bytes <= ARCHIVE_FILE_MAX_BYTES);
    if (bytes > ARCHIVE_FILE_MAX_BYTES)
        bytes = ARCHIVE_FILE_MAX_BYTES;
    return ArchiveFramedSize(bytes) + 2 * ARCHIVE_FILE_HEADER_BYTES;
}

// Frames header and payload as one continuous stream. dest needs room for
// ArchiveFramedSize(headerBytes + payloadBytes), which is also the length returned.
uint32_t ArchiveFrameStored(uint8_t* dest, const void* header, uint32_t headerBytes,
                            const void* payload, uint32_t payloadBytes, bool swapped) {
    const uint8_t* const parts[2] = {static_cast<const uint8_t*>(header),
                                     static_cast<const uint8_t*>(payload)};
    const uint32_t sizes[2] = {headerBytes, payloadBytes};
    uint8_t* out = dest;
    // Carries over from header to payload: after an 8-byte header the first block takes only
    // 65,524 payload bytes.
    uint32_t run = 0;  // bytes since the last CRC word
    for (unsigned part = 0; part < 2; ++part) {
        for (uint32_t done = 0; done < sizes[part];) {
            uint32_t take = ARCHIVE_FILE_BLOCK_DATA - run;
            if (take > sizes[part] - done)
                take = sizes[part] - done;
            MemCopy(out, parts[part] + done, take);
            out += take;
            run += take;
            done += take;
            // A block is closed as soon as it is full, so data ending exactly here leaves run at 0
            // and gets no extra CRC word.
            if (run == ARCHIVE_FILE_BLOCK_DATA) {
                out = FileStoredPutCrc(out, run, swapped);
                run = 0;
            }
        }
    }
    // The final partial run; an empty file is the CRC of no bytes.
    if (run || out == dest)
        out = FileStoredPutCrc(out, run, swapped);
    return uint32_t(out - dest);
}

// Walks records of a 16-bit size, a 16-bit tag and a value. The output is written only on success,
// as 0 if no record gave the size; an empty header is valid.
bool ArchiveParseFileHeader(const void* header, uint32_t bytes, uint32_t* decompressedBytes) {
    const auto* records = static_cast<const uint8_t*>(header);
    uint32_t decompressed = 0;
    for (uint32_t pos = 0; pos < bytes;) {
        if (bytes - pos < 4)
            return false;
        const uint16_t size = FileStoredLoadU16(records + pos);
        const uint16_t tag = FileStoredLoadU16(records + pos + 2);
        // A record shorter than its head would never advance.
        if (size < 4 || size > bytes - pos)
            return false;
        // Size counts the 4-byte head, so 8 means one 32-bit value. The second value is checked
        // for length but not passed on.
        if (tag == ARCHIVE_TAG_DECOMPRESSED_SIZE || tag == ARCHIVE_TAG_SECOND_VALUE) {
            if (size != 8)
                return false;
            if (tag == ARCHIVE_TAG_DECOMPRESSED_SIZE)
                decompressed = FileStoredLoadU32(records + pos + 4);
        } else if (tag & ARCHIVE_TAG_REQUIRED) {
            // An unknown tag fails the parse only if it carries the required bit; others are
            // stepped over by their size.
            return false;
        }
        pos += size;
    }
    if (decompressedBytes)
        *decompressedBytes = decompressed;
    return true;
}
