/*
 * Little-endian put and get helpers carry every multi-byte field between integers and a byte
 * vector; the table and header functions stand on them, and CArchiveImageBuilder on those. The
 * builder grows one file vector and one entry vector side by side: adding a stream appends its
 * bytes to the first and a record to the second. Nothing in the vector is a readable archive until
 * Finish, which stores the tables and writes the header over the space reserved at the front.
 */
#pragma once
// Archive files built byte by byte for tests, without the program's writer:
// a header, data in whole blocks, a directory and an MFT, each field placed
// at its stored offset. Also reads stored fields back for checks.

#include "Services/Crc/Crc.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Grows the vector when the field ends past it, so fields can be put into an empty vector; skipped
// bytes become zero.
inline void TestPut16(std::vector<uint8_t>& file, size_t at, uint16_t value) {
    if (file.size() < at + 2)
        file.resize(at + 2);
    file[at] = uint8_t(value);
    file[at + 1] = uint8_t(value >> 8);
}
inline void TestPut32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    if (file.size() < at + 4)
        file.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        file[at + i] = uint8_t(value >> (8 * i));
}
inline void TestPut64(std::vector<uint8_t>& file, size_t at, uint64_t value) {
    TestPut32(file, at, uint32_t(value));
    TestPut32(file, at + 4, uint32_t(value >> 32));
}
// Builds the value from the highest byte down; at() throws when the field runs past the end, so a
// truncated file cannot yield a made-up number.
inline uint32_t TestGet32(const std::vector<uint8_t>& file, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | file.at(at + i);
    return value;
}
inline uint64_t TestGet64(const std::vector<uint8_t>& file, size_t at) {
    return TestGet32(file, at) | (uint64_t(TestGet32(file, at + 4)) << 32);
}

// Deterministic test bytes.
inline std::vector<uint8_t> TestBytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23 because the low bits of such a generator repeat after short periods.
        // Seed 0 starts at state 1, steps to 1103527590 and gives 198 first.
        byte = uint8_t(state >> 16);
    }
    return bytes;
}

inline uint32_t TestCrc32C(const std::vector<uint8_t>& bytes) {
    return CrcCompute32C(0, bytes.data(), bytes.size());
}

struct TestEntry {
    uint64_t offset = 0;
    uint32_t size = 0;
    uint16_t extraBytes = 0;
    uint8_t flags = 0;
    uint8_t stream = 0;
    uint32_t nextStream = 0;
    uint32_t crc = 0;
};

// The flags and stream bytes are stored by plain indexing, which does not grow the vector, so all
// 24 bytes of the entry must already exist at this position.
inline void TestPutEntry(std::vector<uint8_t>& file, size_t at, const TestEntry& entry) {
    TestPut64(file, at, entry.offset);
    TestPut32(file, at + 8, entry.size);
    TestPut16(file, at + 12, entry.extraBytes);
    file[at + 14] = entry.flags;
    file[at + 15] = entry.stream;
    TestPut32(file, at + 16, entry.nextStream);
    TestPut32(file, at + 20, entry.crc);
}

inline TestEntry TestGetEntry(const std::vector<uint8_t>& file, size_t at) {
    TestEntry entry;
    entry.offset = TestGet64(file, at);
    entry.size = TestGet32(file, at + 8);
    entry.extraBytes = uint16_t(file.at(at + 12) | (file.at(at + 13) << 8));
    entry.flags = file.at(at + 14);
    entry.stream = file.at(at + 15);
    entry.nextStream = TestGet32(file, at + 16);
    entry.crc = TestGet32(file, at + 20);
    return entry;
}

// The 40-byte version-1 header.
inline std::vector<uint8_t> TestHeaderV1(uint32_t programId, uint64_t mftOffset, uint32_t mftSize,
                                         uint32_t flags, uint32_t blockSize = 512) {
    std::vector<uint8_t> header;
    TestPut32(header, 0, 0x1A564332 + programId);
    TestPut32(header, 4, 40);
    TestPut32(header, 8, 0xCABA0001);
    TestPut32(header, 12, blockSize);
    // Covers only the four fields before it, so they must be in place first; the MFT position,
    // size and flags can change without touching this checksum.
    TestPut32(header, 16, CrcCompute32C(0, header.data(), 16));
    TestPut32(header, 20, 0);
    TestPut64(header, 24, mftOffset);
    TestPut32(header, 32, mftSize);
    TestPut32(header, 36, flags);
    return header;
}

// An MFT: descriptor, then the entries from 1 on; entry 3's crc covers
// entries 4 to the end.
inline std::vector<uint8_t> TestMftBytes(uint32_t writeCounter,
                                         const std::vector<TestEntry>& entries,
                                         bool crc32Legacy = false) {
    // Needs at least four entries, since the checksum below starts at byte 96 (4 * 24) and a
    // shorter table would wrap the length. Slot 0 is taken by the descriptor, so entries[0] is
    // ignored.
    std::vector<uint8_t> mft(entries.size() * 24);
    TestPut32(mft, 0, 0x1A74664D);
    TestPut32(mft, 4, writeCounter);
    TestPut32(mft, 8, 0);
    TestPut32(mft, 12, uint32_t(entries.size()));
    for (size_t i = 1; i < entries.size(); ++i)
        TestPutEntry(mft, i * 24, entries[i]);
    const uint32_t crc = crc32Legacy ? CrcCompute(0, mft.data() + 96, mft.size() - 96)
                                     : CrcCompute32C(0, mft.data() + 96, mft.size() - 96);
    TestPut32(mft, 3 * 24 + 20, crc);
    return mft;
}

// Lays out an archive as the program's writer would store it.
class CArchiveImageBuilder {
public:
    explicit CArchiveImageBuilder(uint32_t blockSize = 512) : blockSize(blockSize) {
        // Slots 1 to 3 describe the header, directory and MFT; 4 to 15 stay zero, so the first
        // added entry gets index 16.
        entries.resize(16);
        for (int i = 1; i <= 3; ++i)
            entries[i].flags = 3;
        entries[1].size = 40;
        file.resize(Align(40));
    }

    // Rounds up to a whole block: with 512, 40 becomes 512, 512 stays and 513 becomes 1024.
    uint64_t Align(uint64_t value) const { return (value + blockSize - 1) / blockSize * blockSize; }

    // Appends bytes on a block boundary; answers their offset.
    uint64_t AddData(const std::vector<uint8_t>& data) {
        const uint64_t offset = Align(file.size());
        file.resize(offset);
        file.insert(file.end(), data.begin(), data.end());
        return offset;
    }

    uint32_t AddEntry(const TestEntry& entry) {
        entries.push_back(entry);
        return uint32_t(entries.size() - 1);
    }

    // A new content's first stream.
    uint32_t AddContent(uint8_t stream, const std::vector<uint8_t>& data, uint16_t extraBytes = 0) {
        TestEntry entry;
        // Empty data takes no space in the file and keeps offset 0.
        entry.offset = data.empty() ? 0 : AddData(data);
        entry.size = uint32_t(data.size());
        entry.extraBytes = extraBytes;
        entry.flags = 3;
        entry.stream = stream;
        entry.crc = TestCrc32C(data);
        return AddEntry(entry);
    }

    // Another stream, linked right behind the first one.
    uint32_t AddStream(uint32_t first, uint8_t stream, const std::vector<uint8_t>& data) {
        TestEntry entry;
        entry.offset = data.empty() ? 0 : AddData(data);
        entry.size = uint32_t(data.size());
        entry.flags = 1;
        entry.stream = stream;
        entry.crc = TestCrc32C(data);
        // Inserts at the front of the chain: adding A and then B leaves first, B, A. The link is
        // copied before AddEntry stores the record.
        entry.nextStream = entries[first].nextStream;
        const uint32_t index = AddEntry(entry);
        entries[first].nextStream = index;
        return index;
    }

    void Name(uint32_t fileId, uint32_t mftIndex) { pairs.push_back({fileId, mftIndex}); }

    // Stores the directory and the MFT after the data; the header points at
    // the MFT with the given flags.
    std::vector<uint8_t> Finish(uint32_t flags = 0, uint32_t programId = 101) {
        std::vector<uint8_t> directory;
        for (size_t i = 0; i < pairs.size(); ++i) {
            TestPut32(directory, i * 8, pairs[i].first);
            TestPut32(directory, i * 8 + 4, pairs[i].second);
        }
        if (!directory.empty()) {
            entries[2].offset = AddData(directory);
            entries[2].size = uint32_t(directory.size());
            entries[2].crc = crc32Tables ? CrcCompute(0, directory.data(), directory.size())
                                         : TestCrc32C(directory);
        }
        // Same rounding as AddData, so this is where the table will land; it must be known
        // beforehand because entry 3 describes the table that contains it.
        mftOffset = Align(file.size());
        mftSize = uint32_t(entries.size() * 24);
        entries[3].offset = mftOffset;
        entries[3].size = mftSize;
        AddData(TestMftBytes(writeCounter, entries, crc32Tables));
        const std::vector<uint8_t> header =
            TestHeaderV1(programId, mftOffset, mftSize, flags, blockSize);
        std::copy(header.begin(), header.end(), file.begin());
        return file;
    }

    uint32_t blockSize;
    uint32_t writeCounter = 1;
    // Affects the directory and MFT only; the header and stream data keep CRC-32C.
    bool crc32Tables = false;  // the checksums of older writers
    std::vector<uint8_t> file;
    std::vector<TestEntry> entries;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    // Zero until Finish sets it; afterwards entry i is found at mftOffset + i * 24.
    uint64_t mftOffset = 0;
    uint32_t mftSize = 0;
};
