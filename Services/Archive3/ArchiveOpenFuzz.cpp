// Opens arbitrary bytes as an archive, read-only and writable: the open must
// end in a container or a clean failure, never read beyond the end of the
// file, and an archive it accepts must read back, take a change and open
// again after it. When bit 0 of the header's reserved word (never read) is
// set, the checksums of the header, the stored streams, the directory and
// the MFT are made to match first, so that mutations reach the tables.
#include "Services/Archive3/Archive.h"
#include "Services/Archive3/ArchiveTestFile.h"
#include "Services/Archive3/ArchiveTestImage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Reads every listed stream whole. The listing reserves room for many
// records; one array kept for all inputs spares a large allocation each time.
void ArchiveFuzzReadAll(CArchiveContainer* archive) {
    static TFArray<ArchiveStreamRecord> records;
    records.Trim(0);
    ArchiveGetFileTable(archive, &records);
    for (const ArchiveStreamRecord& record : records) {
        bool found;
        ArchiveTestRead(archive, record.fileId, record.stream, &found);
        if (!found)
            abort();
        uint32_t lowest, highest;
        ArchiveFindHardLinks(archive, record.baseId, &lowest, &highest);
        if (lowest != record.baseId || highest != record.fileId)
            abort();
    }
}

bool ArchiveFuzzInFile(const std::vector<uint8_t>& file, uint64_t offset, uint64_t size) {
    return offset <= file.size() && size <= file.size() - offset;
}

void ArchiveFuzzFixChecksums(std::vector<uint8_t>& file) {
    if (file.size() < 40 || !(file[20] & 1))
        return;
    TestPut32(file, 16, CrcCompute32C(0, file.data(), 16));
    const uint64_t mft = TestGet64(file, 24);
    const uint32_t mftSize = TestGet32(file, 32);
    if (mftSize < 96 || !ArchiveFuzzInFile(file, mft, mftSize))
        return;
    for (uint32_t at = 2 * 24; at + 24 <= mftSize; at += 24) {
        if (at == 3 * 24)
            continue;
        const TestEntry entry = TestGetEntry(file, mft + at);
        if (ArchiveFuzzInFile(file, entry.offset, entry.size))
            TestPut32(file, mft + at + 20,
                      CrcCompute32C(0, file.data() + entry.offset, entry.size));
    }
    TestPut32(file, mft + 3 * 24 + 20, CrcCompute32C(0, file.data() + mft + 96, mftSize - 96));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ArchiveFuzzFixChecksums(bytes);
    {
        CArchiveTestFile file(bytes);
        CArchiveContainer* archive = file.Open(false);
        if (archive)
            ArchiveFuzzReadAll(archive);
        file.Close();
        if (file.readBeyondEnd || !file.writes.empty())
            abort();
    }
    CArchiveTestFile file(bytes);
    CArchiveContainer* archive = file.Open(true);
    if (file.readBeyondEnd)
        abort();
    if (!archive)
        return 0;
    file.Pump();
    ArchiveFuzzReadAll(archive);
    const uint8_t change[3] = {1, 2, 3};
    ArchiveWriteStream(archive, 0xF00D, 0, nullptr, change, sizeof(change), 0);
    file.Close();

    CArchiveTestFile reopened(file.image);
    archive = reopened.Open(false);
    if (!archive || reopened.readBeyondEnd || !ArchiveFindStream(archive, 0xF00D, 0))
        abort();
    ArchiveFuzzReadAll(archive);
    reopened.Close();
    return 0;
}
