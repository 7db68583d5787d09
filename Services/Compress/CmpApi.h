#pragma once
// Compression of stored and downloaded data with the dictionary codec, and
// of a new version of a file against an older one (patches).
//
// The compressed form records neither the decompressed size (the caller
// keeps it) nor a checksum. A result no smaller than the source minus 4
// bytes is stored instead: its size equals the source size, and that is how
// the decoder recognises it.

#include <cstdint>

// Compresses sourceBytes bytes into outputData, which has room for
// sourceBytes bytes; *outputBytes receives the size written (sourceBytes for
// the stored form). With old data of about the same size (within a factor of
// 2 either way) the delta method is used and *usedDelta (optional) is set.
// flags must be 0; the output overlaps neither input.
void CmpCompress(void* outputData, unsigned* outputBytes, const void* sourceData,
                 unsigned sourceBytes, const void* oldSourceData, unsigned oldSourceBytes,
                 unsigned flags, bool* usedDelta = nullptr);

// Decompresses exactly outputBytes bytes. compressedBytes equal to
// outputBytes is the stored form. A delta stream needs the old data it was
// made against. False, with a logged error, for corrupt or truncated data.
bool CmpDecompress(void* outputData, unsigned outputBytes, const void* compressedData,
                   unsigned compressedBytes, const void* oldSourceData, unsigned oldSourceBytes);
