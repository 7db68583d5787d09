#pragma once
// Report of a stored block that failed its check: one entry appended to
// "CorruptArchive.log" and the block's bytes in "Corrupt-%08x.dat", both in
// the user data folder, tied together by a transaction id (Xid).

#include <cstdint>

// Why a block is bad.
enum : uint32_t {
    CORRUPT_REASON_CRC             = 1,    // a streamed block's CRC word does not match
    CORRUPT_REASON_HEADER          = 2,    // the header at the start of the file is invalid
    CORRUPT_REASON_UNFINISHED      = 6,    // the last block is in, the decoder not done
    CORRUPT_REASON_RANDOM_CRC      = 10,   // a random-access block's CRC does not match
    CORRUPT_REASON_DECODE          = 100,  // the decoder reported an error
    CORRUPT_REASON_REFUSED_DECODED = 101,  // the read callback refused a decompressed piece
    CORRUPT_REASON_REFUSED_PLAIN   = 102,  // the read callback refused a plain block
};

struct FileCorruptRecord {
    uint32_t reason;
    uint32_t fileId;
    uint32_t stream;
    // Streamed: the file's stored size; random access: the block's bytes.
    uint32_t totalBytes;
    // Streamed: stored bytes read so far, this block included; random access: 0.
    uint32_t blockOffset;
    uint32_t blockBytes;
    const void* blockData;  // the dump's contents
    // Reasons 100-102: where the payload starts within the block and the
    // payload bytes handed on; reason 10: 0 and the block's bytes; else 0.
    uint32_t decodeOffset;
    uint32_t decodeBytes;
};

// Writes one report on the calling thread; call it outside the archive
// lock. Failures to open or write the files are ignored. Answers the Xid.
uint32_t FileCorruptReport(const FileCorruptRecord& record);
