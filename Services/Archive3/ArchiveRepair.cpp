/*
 * Opens an archive by checking its header and tables, and repairs it when the tables cannot be
 * loaded or the header check finds corruption. The loader works directly on the container's own
 * table and directory, so whatever it loads or drops takes effect there. An open without repair
 * does not check the stream data. A repair searches the file for the newest complete table if the
 * header's one was unusable, then checksums the streams and drops damaged content. A read error
 * ends the work, whereas a table that fails its checks only sends the loader on to search.
 */
#include "Services/Archive3/ArchiveInt.h"

#include "Services/Crc/Crc.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// Must be a multiple of the block size, or the search would miss block starts in later pieces.
constexpr uint32_t ARCHIVE_REPAIR_BUFFER_BYTES = 1u << 20;
constexpr unsigned ARCHIVE_REPAIR_MIN_FILE_STEPS = 10;
constexpr unsigned ARCHIVE_REPAIR_PROGRESS_SCALE = 65536;
constexpr unsigned ARCHIVE_MFT_MIN_ENTRIES = CArchiveMft::INDEX_FIRST_FILE;
constexpr unsigned ARCHIVE_MFT_MIN_BYTES = ARCHIVE_MFT_MIN_ENTRIES * ARCHIVE_MFT_ENTRY_BYTES;

enum ArchiveLoadResult {
    ARCHIVE_LOAD_OK,
    ARCHIVE_LOAD_FAILED,
    ARCHIVE_LOAD_READ_ERROR,
};

// Stored checksums: CRC-32C, or CRC-32 from older writers.
bool ArchiveCrcMatches(const uint8_t* bytes, uint32_t count, uint32_t crc) {
    return CrcCompute32C(0, bytes, count) == crc || CrcCompute(0, bytes, count) == crc;
}

bool ArchiveIsFixedEntry(const MftEntry& entry) {
    return !entry.alloc.extraBytes && CArchiveMft::IsFirst(entry) && !entry.alloc.stream &&
           !entry.alloc.nextStream;
}

// 1 MiB pieces needed to cover bytes.
unsigned ArchiveRepairPieces(uint64_t bytes) {
    // Rounds up: 1 MiB plus one byte takes two pieces, 0 bytes none.
    const uint64_t pieces = (bytes + ARCHIVE_REPAIR_BUFFER_BYTES - 1) / ARCHIVE_REPAIR_BUFFER_BYTES;
    // The cap at half the range keeps the sum of search and verification steps within 32 bits.
    return pieces > UINT32_MAX / 2 ? UINT32_MAX / 2 : unsigned(pieces);
}

// Progress of a repair: one step per 1 MiB piece searched, then the
// verification spread over max(10, pieces) steps by MFT index.
struct ArchiveRepairProgress {
    unsigned progressNumer;
    unsigned progressDenomForScanMft;
    unsigned progressDenomForScanFiles;
    unsigned progressDenom;

    ArchiveRepairProgress(unsigned pieces, bool search)
        : progressNumer(0),
          progressDenomForScanMft(search ? pieces : 0),
          progressDenomForScanFiles(pieces > ARCHIVE_REPAIR_MIN_FILE_STEPS
                                        ? pieces
                                        : ARCHIVE_REPAIR_MIN_FILE_STEPS),
          progressDenom(progressDenomForScanMft + progressDenomForScanFiles) {}

    // Before reading a piece of the search.
    void SearchStep(CArchiveContainer& archive) {
        ASSERT(progressNumer < progressDenomForScanMft);
        archive.Progress(progressNumer++, progressDenom);
    }
    void SearchDone() { ASSERT(progressNumer == progressDenomForScanMft); }
    // Before verifying entry mftIndex of count.
    void VerifyStep(CArchiveContainer& archive, uint32_t mftIndex, unsigned count) {
        // Compares two fractions scaled to 65536. With 10 steps and 100 entries, one step taken
        // gives 6553; entry 16 gives 10485, so a step is reported, while entry 5 gives 3276 and is
        // passed over. Because mftIndex is below count, no step is taken beyond the last.
        const uint64_t done = uint64_t(progressNumer - progressDenomForScanMft) *
                              ARCHIVE_REPAIR_PROGRESS_SCALE / progressDenomForScanFiles;
        if (done > uint64_t(mftIndex) * ARCHIVE_REPAIR_PROGRESS_SCALE / count)
            return;
        ASSERT(progressNumer < progressDenomForScanMft + progressDenomForScanFiles);
        archive.Progress(progressNumer++, progressDenom);
    }
    void Done(CArchiveContainer& archive) {
        ASSERT(progressNumer <= progressDenom);
        archive.Progress(progressDenom, progressDenom);
    }
};

// Validates an archive file and, when its header says so or its tables
// cannot be read, repairs it: finds the newest complete table, drops the
// content whose bytes fail their checksum and reconciles the directory.
class CArchiveLoader {
public:
    CArchiveLoader(CArchiveContainer& archive, uint64_t fileSize)
        : m_archive(archive),
          m_mft(archive.GetMft()),
          m_directory(archive.GetDirectory()),
          m_fileSize(fileSize) {}
    ~CArchiveLoader() { MemFree(m_buffer); }
    CArchiveLoader(const CArchiveLoader&) = delete;
    CArchiveLoader& operator=(const CArchiveLoader&) = delete;

    ArchiveRepairResult Open(uint32_t programId, uint32_t* corrupt);

private:
    ArchiveRepairResult CheckHeader(uint32_t programId, uint32_t* corrupt);
    ArchiveRepairResult Repair(bool haveMft);
    ArchiveLoadResult LoadMft(uint64_t offset, uint64_t size);
    bool CheckFixedEntries(uint64_t offset, uint64_t size) const;
    bool CheckRanges() const;
    bool CheckChains();
    ArchiveLoadResult LoadDirectory();
    void LinkPairs(bool* duplicate);
    void Reconcile();
    ArchiveLoadResult SearchMft();
    ArchiveLoadResult VerifyStreams();
    ArchiveLoadResult VerifyStream(const MftEntry& entry, bool* intact);

    CArchiveContainer& m_archive;
    CArchiveMft& m_mft;
    CArchiveDirectory& m_directory;
    const uint64_t m_fileSize;
    TFArray<uint8_t> m_bytes;  // the stored tables being loaded
    TFArray<uint32_t> m_owner;  // first stream of each entry's chain, 0 for none
    uint8_t* m_buffer = nullptr;
    ArchiveRepairProgress m_progress{0, false};
};

ArchiveRepairResult CArchiveLoader::Open(uint32_t programId, uint32_t* corrupt) {
    const ArchiveRepairResult header = CheckHeader(programId, corrupt);
    if (header != ARCHIVE_REPAIR_OK)
        return header;
    const ArchiveHeader& current = m_archive.GetHeader();
    bool haveMft = false;
    if (current.mftSize) {
        const ArchiveLoadResult load = LoadMft(current.mftOffset, current.mftSize);
        if (load == ARCHIVE_LOAD_READ_ERROR)
            return ARCHIVE_REPAIR_READ_ERROR;
        haveMft = load == ARCHIVE_LOAD_OK;
        // A loaded table is enough only if the header check found nothing wrong; otherwise its
        // streams are verified, without a search.
        if (haveMft && !*corrupt)
            return ARCHIVE_REPAIR_OK;
    }
    return Repair(haveMft);
}

// Fills the container's header and sets *corrupt when the header is valid but marked corrupt, or
// when its table lies beyond the end of the file. An invalid header gives
// ARCHIVE_REPAIR_NOT_ARCHIVE, and no repair is tried.
ArchiveRepairResult CArchiveLoader::CheckHeader(uint32_t programId, uint32_t* corrupt) {
    *corrupt = 0;
    if (m_fileSize < ARCHIVE_HEADER_BYTES)
        return ARCHIVE_REPAIR_NOT_ARCHIVE;
    uint8_t bytes[ARCHIVE_HEADER_BYTES];
    if (!m_archive.ReadSync(bytes, 0, ARCHIVE_HEADER_BYTES))
        return ARCHIVE_REPAIR_READ_ERROR;

    ArchiveHeader& header = m_archive.GetHeader();
    uint32_t storedCrc = 0;
    uint32_t crc32c = 0;
    uint32_t crc32 = 0;
    bool crcMatched = false;
    // A version 0 header keeps its checksum at byte 12, taken over the first 12 bytes. If it does
    // not match, the same bytes are tried in the version 1 layout.
    if (ArchiveLoadU32(bytes + 8) == ARCHIVE_VERSION_0_WORD) {
        crc32 = CrcCompute(0, bytes, 12);
        storedCrc = ArchiveLoadU32(bytes + 12);
        crcMatched = crc32 == storedCrc;
    }
    if (crcMatched) {
        LogMsg(LOG_SEVERITY_PERF, "Archive has version 0 header");
        header = {};
        header.magic = ArchiveLoadU32(bytes);
        header.headerSize = ARCHIVE_HEADER_BYTES;
        header.version = ARCHIVE_VERSION_0_WORD;
        header.blockSize = ARCHIVE_BLOCK_SIZE;
        header.mftOffset = ArchiveLoadU64(bytes + 16);
        header.mftSize = ArchiveLoadU32(bytes + 24);
        header.flags = ArchiveLoadU32(bytes + 28);
        // The values now sit in the version 1 layout, so the checksum must be computed afresh.
        header.crc = ArchiveHeaderCrc(header);
    } else {
        ArchiveHeaderDecode(bytes, &header);
        storedCrc = header.crc;
        crc32c = CrcCompute32C(0, bytes, ARCHIVE_HEADER_CRC_BYTES);
        crcMatched = crc32c == storedCrc;
        if (crcMatched)
            LogMsg(LOG_SEVERITY_PERF, "Archive has version 1 header");
    }

    const uint32_t expectedMagic = ARCHIVE_MAGIC_BASE + programId;
    // The program id is part of the magic, so an archive with another id is refused. The block
    // size must be a power of two because CheckRanges turns it into a bit mask.
    const bool valid = crcMatched && header.magic == expectedMagic &&
                       header.headerSize >= ARCHIVE_HEADER_BYTES && header.blockSize &&
                       header.blockSize <= ARCHIVE_MAX_BLOCK_SIZE && MathIsPow2(header.blockSize);
    if (!valid) {
        LogMsg(LOG_SEVERITY_ERROR, "Corruption Detected: 0x%x, %u(%u), %u, %u, %u(%u,%u)",
               header.version, header.magic, expectedMagic, header.headerSize, header.blockSize,
               storedCrc, crc32c, crc32);
        header.blockSize = ARCHIVE_BLOCK_SIZE;
        return ARCHIVE_REPAIR_NOT_ARCHIVE;
    }

    // Testing the offset first keeps the subtraction from going below zero; adding offset and size
    // instead could wrap around 64 bits.
    const bool beyondEnd =
        header.mftOffset > m_fileSize || header.mftSize > m_fileSize - header.mftOffset;
    const uint32_t corruptFlag = header.flags & ARCHIVE_FLAG_CORRUPT;
    if (beyondEnd || corruptFlag) {
        LogMsg(LOG_SEVERITY_ERROR, "Corruption Detected: %I64u(%I64u), %u",
               header.mftOffset + header.mftSize, m_fileSize, corruptFlag);
        *corrupt = 1;
    }
    // An interrupted change may have left a newer table in free space.
    if (header.flags & ARCHIVE_FLAG_MODIFYING)
        m_archive.SkipWriteCounter();
    // Cleared in memory once acted on. An interrupted change alone does not force a repair, while
    // corruption lives on in *corrupt.
    header.flags &= ~uint32_t(ARCHIVE_FLAG_MODIFYING | ARCHIVE_FLAG_CORRUPT);
    return ARCHIVE_REPAIR_OK;
}

ArchiveRepairResult CArchiveLoader::Repair(bool haveMft) {
    LogMsg(LOG_SEVERITY_PERF, "Repairing corrupt archive");
    const uint32_t bufferSize = ARCHIVE_REPAIR_BUFFER_BYTES;
    const uint32_t blockSize = m_archive.GetHeader().blockSize;
    ASSERT(!(bufferSize % blockSize));
    // Reads stay inside the file: a smaller file needs only its own size.
    const uint32_t allocBytes = m_fileSize < bufferSize ? uint32_t(m_fileSize) : bufferSize;
    m_buffer = static_cast<uint8_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, allocBytes, MEM_CATEGORY_ARCHIVE));

    m_progress = ArchiveRepairProgress(ArchiveRepairPieces(m_fileSize), !haveMft);

    ArchiveLoadResult result = haveMft ? ARCHIVE_LOAD_OK : SearchMft();
    if (result == ARCHIVE_LOAD_OK)
        result = VerifyStreams();
    if (result == ARCHIVE_LOAD_READ_ERROR)
        return ARCHIVE_REPAIR_READ_ERROR;
    if (result != ARCHIVE_LOAD_OK)
        return ARCHIVE_REPAIR_NO_TABLES;

    m_archive.SkipWriteCounter();
    // A read-only archive keeps the repaired tables in memory only, and the result is OK all the
    // same.
    if (m_archive.IsWritable()) {
        m_archive.BeginModification();
        m_archive.Commit();
    }
    return ARCHIVE_REPAIR_OK;
}

// Loads the table at offset, and its directory, into the container. From Decode on, a failure
// leaves the container's tables overwritten, which is why SearchMft tracks whether the last load
// was its best.
ArchiveLoadResult CArchiveLoader::LoadMft(uint64_t offset, uint64_t size) {
    if (size % ARCHIVE_MFT_ENTRY_BYTES || size < ARCHIVE_MFT_MIN_BYTES || size > UINT32_MAX)
        return ARCHIVE_LOAD_FAILED;
    if (offset > m_fileSize || size > m_fileSize - offset)
        return ARCHIVE_LOAD_FAILED;
    const unsigned count = unsigned(size / ARCHIVE_MFT_ENTRY_BYTES);
    m_bytes.SetCount(unsigned(size));
    uint8_t* bytes = m_bytes.Ptr();
    // The reserved entries are read first, so a false candidate can be turned down before the rest
    // is read.
    if (!m_archive.ReadSync(bytes, offset, ARCHIVE_MFT_MIN_BYTES))
        return ARCHIVE_LOAD_READ_ERROR;
    if (ArchiveLoadU32(bytes) != CArchiveMft::SIGNATURE || ArchiveLoadU32(bytes + 8) ||
        ArchiveLoadU32(bytes + 12) != count)
        return ARCHIVE_LOAD_FAILED;
    if (size > ARCHIVE_MFT_MIN_BYTES &&
        !m_archive.ReadSync(bytes + ARCHIVE_MFT_MIN_BYTES, offset + ARCHIVE_MFT_MIN_BYTES,
                            uint32_t(size - ARCHIVE_MFT_MIN_BYTES)))
        return ARCHIVE_LOAD_READ_ERROR;

    m_mft.Decode(bytes, count);
    const uint32_t crc = m_mft.Entry(CArchiveMft::INDEX_MFT).crc;
    const uint32_t offsetToFirstFile = ARCHIVE_MFT_CRC_OFFSET;
    ASSERT(size > offsetToFirstFile);
    // The order matters: the checksum is matched before ranges and links are relied on, and the
    // space is rebuilt only after ranges and chains have passed. CheckChains also fills the free
    // list that Decode emptied.
    if (!CheckFixedEntries(offset, size) ||
        !ArchiveCrcMatches(bytes + offsetToFirstFile, uint32_t(size) - offsetToFirstFile, crc) ||
        !CheckRanges() || !CheckChains() || !m_archive.RebuildSpace(m_fileSize))
        return ARCHIVE_LOAD_FAILED;
    return LoadDirectory();
}

// The table's own entry must name the very place and size it was read from, so a copy of a table
// elsewhere in the file is not accepted. The header entry may have the size of either header
// version.
bool CArchiveLoader::CheckFixedEntries(uint64_t offset, uint64_t size) const {
    const MftEntry& header = m_mft.Entry(CArchiveMft::INDEX_HEADER);
    const MftEntry& directory = m_mft.Entry(CArchiveMft::INDEX_DIRECTORY);
    const MftEntry& mft = m_mft.Entry(CArchiveMft::INDEX_MFT);
    return ArchiveIsFixedEntry(header) && !header.alloc.offset &&
           (header.alloc.size == ARCHIVE_HEADER_BYTES ||
            header.alloc.size == ARCHIVE_HEADER_V0_BYTES) &&
           ArchiveIsFixedEntry(directory) && ArchiveIsFixedEntry(mft) &&
           mft.alloc.offset == offset && mft.alloc.size == size;
}

// Every range starts on a block and ends inside the file.
bool CArchiveLoader::CheckRanges() const {
    const uint32_t blockSize = m_archive.GetHeader().blockSize;
    for (unsigned i = CArchiveMft::INDEX_HEADER; i < m_mft.Count(); ++i) {
        const MftAlloc& alloc = m_mft.Entry(i).alloc;
        // With 512-byte blocks the mask is 511: offset 1536 leaves 0 and passes, 1540 leaves 4 and
        // fails. Entries of size 0 have no range to check.
        if (alloc.size && ((alloc.offset & (blockSize - 1)) || alloc.offset > m_fileSize ||
                           alloc.size > m_fileSize - alloc.offset))
            return false;
    }
    return true;
}

// Every chain runs from a first stream through used entries that no other
// chain reaches and that are not first streams themselves, so that no walk
// can loop or cross into another content, now or after later changes.
// Unused entries become the free indices.
bool CArchiveLoader::CheckChains() {
    const unsigned count = m_mft.Count();
    m_owner.SetCount(count);
    MemZero(m_owner.Ptr(), size_t(count) * sizeof(uint32_t));
    for (uint32_t i = CArchiveMft::INDEX_FIRST_FILE; i < count; ++i) {
        const MftEntry& entry = m_mft.Entry(i);
        if (!CArchiveMft::IsUsed(entry)) {
            m_mft.AddFreeIndex(i);
            continue;
        }
        const uint32_t next = entry.alloc.nextStream;
        // Checked for used entries that are not first streams as well, so a chain that nothing
        // leads to cannot point outside the table either.
        if (next && (next < CArchiveMft::INDEX_FIRST_FILE || next >= count))
            return false;
        if (!CArchiveMft::IsFirst(entry))
            continue;
        m_owner[i] = i;
        // The walk must end because it marks each entry it visits. A chain 20, 21, 22, 21 fails on
        // the second visit to 21, whose owner is already 20.
        for (uint32_t curr = next; curr; curr = m_mft.Entry(curr).alloc.nextStream) {
            if (curr < CArchiveMft::INDEX_FIRST_FILE || curr >= count)
                return false;
            const MftEntry& link = m_mft.Entry(curr);
            if (!CArchiveMft::IsUsed(link) || CArchiveMft::IsFirst(link) || m_owner[curr])
                return false;
            m_owner[curr] = i;
        }
    }
    // A used entry that no chain reached keeps owner 0. That is accepted here, and VerifyStreams
    // frees it by itself if its bytes are damaged.
    return true;
}

ArchiveLoadResult CArchiveLoader::LoadDirectory() {
    m_directory.Clear();
    bool anyContent = false;
    for (unsigned i = CArchiveMft::INDEX_FIRST_FILE; i < m_mft.Count() && !anyContent; ++i)
        anyContent = CArchiveMft::IsUsed(m_mft.Entry(i));
    // With no used entry past the reserved ones the directory is simply empty, and its stored
    // range is not read.
    if (!anyContent) {
        m_directory.Size(0);
        return ARCHIVE_LOAD_OK;
    }
    const MftEntry& entry = m_mft.Entry(CArchiveMft::INDEX_DIRECTORY);
    const uint32_t size = entry.alloc.size;
    if (!size || entry.alloc.extraBytes || size % ARCHIVE_DIR_PAIR_BYTES)
        return ARCHIVE_LOAD_FAILED;
    m_bytes.SetCount(size);
    if (!m_archive.ReadSync(m_bytes.Ptr(), entry.alloc.offset, size))
        return ARCHIVE_LOAD_READ_ERROR;
    if (!ArchiveCrcMatches(m_bytes.Ptr(), size, entry.crc))
        return ARCHIVE_LOAD_FAILED;

    const unsigned pairs = size / ARCHIVE_DIR_PAIR_BYTES;
    m_directory.SetPairs(m_bytes.Ptr(), pairs);
    m_directory.Size(pairs);
    bool duplicate = false;
    LinkPairs(&duplicate);
    if (duplicate)
        return ARCHIVE_LOAD_FAILED;
    Reconcile();
    return ARCHIVE_LOAD_OK;
}

void CArchiveLoader::LinkPairs(bool* duplicate) {
    const TFArray<ArchiveDirPair>& pairs = m_directory.Pairs();
    for (uint32_t i = 0; i < pairs.Count(); ++i) {
        const ArchiveDirPair pair = pairs[i];
        // An index that is 0, or negative as a signed number such as 0x80000005, matches none of
        // the cases: its slot is neither linked nor freed.
        if (pair.fileId == FILE_ID_UNUSED) {
            m_directory.FreeSlot(i);
        } else if (int32_t(pair.mftIndex) > 0 && pair.mftIndex >= m_mft.Count()) {
            // Beyond the table: no entry can hold it.
            LogMsg(LOG_SEVERITY_ERROR, "Entry %u exists in directory but not mft", pair.mftIndex);
            m_directory.FreeSlot(i);
        } else if (int32_t(pair.mftIndex) > 0) {
            // Each id is looked up before its pair is linked, so a second pair with the same id is
            // noticed and the whole directory fails.
            if (m_directory.Find(pair.fileId)) {
                *duplicate = true;
                return;
            }
            m_directory.Link(i);
        }
    }
}

// Names of entries that are not contents go; contents without a name go.
void CArchiveLoader::Reconcile() {
    const unsigned count = m_mft.Count();
    // Starts at 1 so that a name given to a reserved entry is dropped as well, since IsContent is
    // false there.
    for (uint32_t i = 1; i < count; ++i) {
        const bool named = m_directory.NameCount(i) != 0;
        const bool content = m_mft.IsContent(i);
        if (named && !content)
            LogMsg(LOG_SEVERITY_ERROR, "Entry %u exists in directory but not mft", i);
        else if (content && !named)
            LogMsg(LOG_SEVERITY_ERROR, "Entry %u exists in mft but not directory", i);
        if (named != content)
            m_archive.DropContent(i);
    }
}

// Tries the block starts that look like a table, loads each in full, and ends with the newest one
// loaded.
ArchiveLoadResult CArchiveLoader::SearchMft() {
    const uint32_t blockSize = m_archive.GetHeader().blockSize;
    bool found = false;
    bool lastIsBest = false;
    uint64_t bestOffset = 0;
    uint64_t bestSize = 0;
    uint32_t bestCounter = 0;
    for (unsigned piece = 0; piece < m_progress.progressDenomForScanMft; ++piece) {
        m_progress.SearchStep(m_archive);
        const uint64_t start = uint64_t(piece) * ARCHIVE_REPAIR_BUFFER_BYTES;
        const uint64_t left = m_fileSize - start;
        const uint32_t bytes =
            left < ARCHIVE_REPAIR_BUFFER_BYTES ? uint32_t(left) : ARCHIVE_REPAIR_BUFFER_BYTES;
        if (!m_archive.ReadSync(m_buffer, start, bytes))
            return ARCHIVE_LOAD_READ_ERROR;
        for (uint32_t at = 0; at + ARCHIVE_MFT_ENTRY_BYTES <= bytes; at += blockSize) {
            const uint8_t* candidate = m_buffer + at;
            const uint32_t entryCount = ArchiveLoadU32(candidate + 12);
            if (ArchiveLoadU32(candidate) != CArchiveMft::SIGNATURE ||
                ArchiveLoadU32(candidate + 8) || entryCount < ARCHIVE_MFT_MIN_ENTRIES)
                continue;
            const uint64_t size = uint64_t(entryCount) * ARCHIVE_MFT_ENTRY_BYTES;
            // LoadMft reads into m_bytes, so the piece being searched in m_buffer stays intact
            // even when a table extends past it.
            const ArchiveLoadResult load = LoadMft(start + at, size);
            if (load == ARCHIVE_LOAD_READ_ERROR)
                return load;
            // Any attempt, even a failed one, may have replaced the best table in memory.
            lastIsBest = false;
            if (load != ARCHIVE_LOAD_OK)
                continue;
            const uint32_t counter = m_mft.Descriptor().writeCounter;
            // The signed difference lets the counter wrap: 2 against 0xFFFFFFFE gives 4 and counts
            // as newer. On equal counters the earlier find stays.
            if (!found || (counter != bestCounter && int32_t(counter - bestCounter) > 0)) {
                found = true;
                lastIsBest = true;
                bestOffset = start + at;
                bestSize = size;
                bestCounter = counter;
            }
        }
    }
    m_progress.SearchDone();
    if (!found)
        return ARCHIVE_LOAD_FAILED;
    if (lastIsBest)
        return ARCHIVE_LOAD_OK;
    const ArchiveLoadResult load = LoadMft(bestOffset, bestSize);
    if (load == ARCHIVE_LOAD_READ_ERROR)
        return load;
    const bool result = load == ARCHIVE_LOAD_OK;
    ASSERT(result);
    return load;
}

ArchiveLoadResult CArchiveLoader::VerifyStreams() {
    const unsigned count = m_mft.Count();
    for (uint32_t i = CArchiveMft::INDEX_FIRST_FILE; i < count; ++i) {
        m_progress.VerifyStep(m_archive, i, count);
        // Freeing entries can shorten the table during the loop, so i is compared with the current
        // count, not the one taken at the start.
        if (i >= m_mft.Count() || !CArchiveMft::IsUsed(m_mft.Entry(i)))
            continue;
        bool intact;
        const ArchiveLoadResult load = VerifyStream(m_mft.Entry(i), &intact);
        if (load != ARCHIVE_LOAD_OK)
            return load;
        if (intact)
            continue;
        // The drop goes through the chain's first stream, since one damaged stream costs the whole
        // content. An entry without an owner belongs to no content and is freed alone.
        if (m_owner[i])
            m_archive.DropContent(m_owner[i]);
        else
            m_mft.FreeEntry(i);
    }
    m_progress.Done(m_archive);
    return ARCHIVE_LOAD_OK;
}

ArchiveLoadResult CArchiveLoader::VerifyStream(const MftEntry& entry, bool* intact) {
    // Both sums run side by side because the stored crc does not tell which kind it is. They start
    // at 0, so an empty stream passes only with a stored crc of 0.
    uint32_t crc32c = 0;
    uint32_t crc32 = 0;
    const uint64_t offset = entry.alloc.offset;
    const uint32_t size = entry.alloc.size;
    if (size && offset <= m_fileSize && size <= m_fileSize - offset) {
        for (uint32_t done = 0; done < size;) {
            const uint32_t left = size - done;
            // A stream of 2.5 MiB is read as 1, 1 and 0.5 MiB. No read exceeds the file size, so
            // the smaller buffer allocated for a small file is large enough.
            const uint32_t bytes =
                left < ARCHIVE_REPAIR_BUFFER_BYTES ? left : ARCHIVE_REPAIR_BUFFER_BYTES;
            if (!m_archive.ReadSync(m_buffer, offset + done, bytes))
                return ARCHIVE_LOAD_READ_ERROR;
            crc32c = CrcCompute32C(crc32c, m_buffer, bytes);
            crc32 = CrcCompute(crc32, m_buffer, bytes);
            done += bytes;
        }
    }
    *intact = crc32c == entry.crc || crc32 == entry.crc;
    return ARCHIVE_LOAD_OK;
}

}  // namespace

// *corrupt reflects the header check alone: a repair begun because the tables would not load
// leaves it as it was.
ArchiveRepairResult CArchiveContainer::OpenAndRepair(uint32_t programId, uint64_t fileSize,
                                                     uint32_t* corrupt) {
    CArchiveLoader loader(*this, fileSize);
    return loader.Open(programId, corrupt);
}
