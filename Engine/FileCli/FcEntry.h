#pragma once
// The archive entry of a fetched file: the compressed bytes as the server
// sent them, zero-padded to a multiple of 4, then three u32 (little-endian):
// the server's version word, the uncompressed size, the compressed size.

#include "Core/Collections/Array.h"

#include <cstdint>

enum : uint32_t {
    FC_ENTRY_TRAILER_BYTES = 12,
};

struct FcEntryInfo {
    uint32_t version;
    uint32_t outputBytes;
    uint32_t compressedBytes;
};

// Bytes of the entry of a file of compressedBytes (at most FC_FILE_MAX_BYTES).
uint32_t FcEntryBytes(uint32_t compressedBytes);
// Writes the entry into out (FcEntryBytes of room).
void FcEntryBuild(const FcEntryInfo& info, const void* data, uint8_t* out);
// Reads the trailer; false when the entry cannot hold what it names.
bool FcEntryParse(const uint8_t* entry, uint32_t bytes, FcEntryInfo* info);
// The uncompressed contents of an entry; false when the entry is damaged.
bool FcEntryDecode(const uint8_t* entry, uint32_t bytes, TFArray<uint8_t>* contents);
