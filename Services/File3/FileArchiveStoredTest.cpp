/*
 * Checks the stored form of archive files in memory, without opening an archive: how content and
 * framed sizes map to each other, how a CRC word closes each block, and which header records
 * parse. The framing call writes into a buffer sized by the size rule, so every frame built here
 * also checks that the two agree. Expected results are literal bytes or are recomputed block by
 * block beside the result.
 */
#include "Services/File3/FileArchive.h"

#include "Services/Crc/Crc.h"
#include "Services/File3/FileArchiveTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> FrameOf(const std::vector<uint8_t>& header, const std::vector<uint8_t>& data,
                             bool swapped = false) {
    std::vector<uint8_t> out(ArchiveFramedSize(uint32_t(header.size() + data.size())));
    const uint32_t size = ArchiveFrameStored(out.data(), header.data(), uint32_t(header.size()),
                                             data.data(), uint32_t(data.size()), swapped);
    EXPECT_EQ(out.size(), size);
    return out;
}

std::vector<uint8_t> Pattern(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    // The product alone repeats every 256 bytes. The shifted term makes bytes 65536 apart differ
    // by 128, so a repeated or misplaced block shows up in a comparison.
    for (size_t i = 0; i < bytes; ++i)
        data[i] = uint8_t(i * 7 + (i >> 9));
    return data;
}

}  // namespace

TEST(FileArchiveStored, SizeRules) {
    struct Case {
        uint32_t bytes, framed, maxStored;
    };
    // A full block is 65532 content bytes and a 4-byte CRC word, so 65533 bytes need a second
    // block: 65536 + 1 + 4 = 65541. The stored maximum is 16 above the framed size in each row.
    const Case cases[] = {
        {0, 4, 20},
        {1, 5, 21},
        {65532, 65536, 65552},
        {65533, 65541, 65557},
        {131064, 131072, 131088},
        {131065, 131077, 131093},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.framed, ArchiveFramedSize(c.bytes));
        EXPECT_EQ(c.maxStored, ArchiveMaxStoredSize(c.bytes));
        EXPECT_EQ(c.bytes, ArchiveDataSize(c.framed));
    }
    EXPECT_EQ(0u, ArchiveDataSize(0));
    // Stored sizes whose last block cannot hold its CRC word.
    for (uint32_t stored : {1u, 3u, 4u})
        EXPECT_EQ(0u, ArchiveDataSize(stored));
    // A tail of 2 bytes, or of a bare CRC word, adds nothing to the full block's 65532; the 5-byte
    // tail of 65541 adds one.
    EXPECT_EQ(65532u, ArchiveDataSize(65538));
    EXPECT_EQ(65532u, ArchiveDataSize(65540));
    EXPECT_EQ(65533u, ArchiveDataSize(65541));
    // The largest write keeps its stored form allocatable.
    EXPECT_LE(ArchiveMaxStoredSize(ARCHIVE_FILE_MAX_BYTES), 0x7FFFFFFFu);
}

TEST(FileArchiveStored, EmptyFileIsOneZeroCrcWord) {
    EXPECT_EQ(std::vector<uint8_t>(4, 0), FrameOf({}, {}));
}

TEST(FileArchiveStored, CrcWordIsCrc32cLittleEndian) {
    // Published check value of CRC-32C: 0xE3069283 for "123456789".
    const std::vector<uint8_t> data = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    std::vector<uint8_t> expected = data;
    expected.insert(expected.end(), {0x83, 0x92, 0x06, 0xE3});
    EXPECT_EQ(expected, FrameOf({}, data));

    std::vector<uint8_t> swapped = data;
    swapped.insert(swapped.end(), {0xE3, 0x06, 0x92, 0x83});
    EXPECT_EQ(swapped, FrameOf({}, data, true));
}

TEST(FileArchiveStored, BlocksEndInTheCrcOfTheirOwnBytes) {
    const std::vector<uint8_t> header = {8, 0, 0x01, 0x80, 0x44, 0x33, 0x22, 0x11};
    // With the 8-byte header, 65524 fills one block exactly, 65525 spills one byte into a second,
    // 131056 fills two and 200000 takes four.
    for (uint32_t bytes : {65524u, 65525u, 131056u, 200000u}) {
        SCOPED_TRACE(bytes);
        const std::vector<uint8_t> data = Pattern(bytes);
        const std::vector<uint8_t> stored = FrameOf(header, data);
        std::vector<uint8_t> joined = header;
        joined.insert(joined.end(), data.begin(), data.end());

        std::vector<uint8_t> unframed;
        for (size_t pos = 0; pos < stored.size(); pos += ARCHIVE_FILE_BLOCK_BYTES) {
            const size_t block = std::min<size_t>(ARCHIVE_FILE_BLOCK_BYTES, stored.size() - pos);
            const size_t run = block - ARCHIVE_FILE_CRC_BYTES;
            EXPECT_EQ(CrcCompute32C(0, &stored[pos], run), FileArchiveTestUtil::LoadU32(&stored[pos + run]));
            unframed.insert(unframed.end(), stored.begin() + pos, stored.begin() + pos + run);
        }
        EXPECT_EQ(joined, unframed);
    }
}

TEST(FileArchiveStored, HeaderRecords) {
    struct Case {
        const char* name;
        std::vector<uint8_t> header;
        bool valid;
        uint32_t decompressed;
    };
    // A record starts with a 16-bit size, which counts its own 4-byte head, and a 16-bit tag, both
    // little endian. An unknown tag is skipped when its top bit is clear (0x0005) and refused when
    // it is set (0x8003). The swapped header's first bytes, 0 and 8, read as size 2048, past the
    // end.
    const Case cases[] = {
        {"empty", {}, true, 0},
        {"size record", {8, 0, 0x01, 0x80, 0x78, 0x56, 0x34, 0x12}, true, 0x12345678},
        {"second value ignored", {8, 0, 0x02, 0x80, 1, 2, 3, 4}, true, 0},
        {"optional record skipped", {6, 0, 0x05, 0x00, 9, 9, 8, 0, 0x01, 0x80, 7, 0, 0, 0},
         true, 7},
        {"bare head", {4, 0, 0x05, 0x00}, true, 0},
        {"unknown required tag", {8, 0, 0x03, 0x80, 1, 0, 0, 0}, false, 0},
        {"size below its head", {3, 0, 0x05, 0x00}, false, 0},
        {"size 0", {0, 0, 0x05, 0x00, 0, 0, 0, 0}, false, 0},
        {"record past the end", {12, 0, 0x05, 0x00, 0, 0, 0, 0}, false, 0},
        {"trailing bytes", {8, 0, 0x01, 0x80, 1, 0, 0, 0, 0, 0}, false, 0},
        {"size record of 12 bytes", {12, 0, 0x01, 0x80, 1, 0, 0, 0, 0, 0, 0, 0}, false, 0},
        {"swapped header", {0, 8, 0x80, 0x01, 0, 0, 0, 1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts nonzero so that a valid header without a size record must have 0 written by the
        // parser.
        uint32_t decompressed = 0xDEAD;
        const bool valid =
            ArchiveParseFileHeader(c.header.data(), uint32_t(c.header.size()), &decompressed);
        EXPECT_EQ(c.valid, valid);
        if (valid) {
            EXPECT_EQ(c.decompressed, decompressed);
        }
    }
}
