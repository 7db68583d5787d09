#pragma once
// Parts of the archive container: the header record, the master file table,
// the directory of file ids and the container that joins them with the free
// space. Stored records are little-endian and written field by field.

#include "Services/Archive3/Archive.h"
#include "Services/Btree/ArchiveSpace.h"

#include "Core/Collections/Array.h"

#include <cstdint>

enum : uint32_t {
    ARCHIVE_HEADER_BYTES = 40,
    ARCHIVE_HEADER_V0_BYTES = 32,
    ARCHIVE_HEADER_CRC_BYTES = 16,  // the CRC covers bytes 0-15
    ARCHIVE_TAIL_BYTES = 16,
    ARCHIVE_TAIL_OFFSET = 24,
    ARCHIVE_TAIL_OFFSET_V0 = 16,
    ARCHIVE_VERSION_0_WORD = 512,  // the version word of a converted version-0 header
    ARCHIVE_BLOCK_SIZE = 512,
    ARCHIVE_MAX_BLOCK_SIZE = 65536,
    ARCHIVE_FLAG_MODIFYING = 1,
    ARCHIVE_FLAG_CORRUPT = 2,
    ARCHIVE_MFT_ENTRY_BYTES = 24,
    ARCHIVE_MFT_CRC_OFFSET = 4 * ARCHIVE_MFT_ENTRY_BYTES,  // the crc covers entries 4 on
    ARCHIVE_DIR_PAIR_BYTES = 8,
};

inline uint16_t ArchiveLoadU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t ArchiveLoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
           (uint32_t(p[3]) << 24);
}
inline uint64_t ArchiveLoadU64(const uint8_t* p) {
    return uint64_t(ArchiveLoadU32(p)) | (uint64_t(ArchiveLoadU32(p + 4)) << 32);
}
inline void ArchiveStoreU16(uint8_t* p, uint16_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}
inline void ArchiveStoreU32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}
inline void ArchiveStoreU64(uint8_t* p, uint64_t value) {
    ArchiveStoreU32(p, uint32_t(value));
    ArchiveStoreU32(p + 4, uint32_t(value >> 32));
}

// The header as stored by version 1 (bytes 24-39 are the tail).
struct ArchiveHeader {
    uint32_t magic;
    uint32_t headerSize;
    uint32_t version;
    uint32_t blockSize;
    uint32_t crc;
    uint32_t reserved;
    uint64_t mftOffset;
    uint32_t mftSize;
    uint32_t flags;

    bool IsModificationInProgress() const { return flags & ARCHIVE_FLAG_MODIFYING; }
    // A converted version-0 header keeps its tail at offset 16.
    uint32_t TailOffset() const {
        return version == ARCHIVE_VERSION_0_WORD ? ARCHIVE_TAIL_OFFSET_V0 : ARCHIVE_TAIL_OFFSET;
    }
};

void ArchiveHeaderEncode(const ArchiveHeader& header, uint8_t* bytes);  // 40 bytes
void ArchiveHeaderDecode(const uint8_t* bytes, ArchiveHeader* header);
void ArchiveTailEncode(const ArchiveHeader& header, uint8_t* bytes);  // 16 bytes
// CRC-32C of the encoded bytes 0-15.
uint32_t ArchiveHeaderCrc(const ArchiveHeader& header);

// The first 20 bytes of an MFT entry.
struct MftAlloc {
    uint64_t offset;
    uint32_t size;
    uint16_t extraBytes;
    uint8_t flags;
    uint8_t stream;
    uint32_t nextStream;
};

// Entry 0 of the MFT; its last four bytes are the entry's crc word.
struct MftDescriptor {
    uint32_t signature;
    uint32_t writeCounter;
    uint32_t reserved;
    uint32_t entryCount;
    uint32_t reserved2;
};

struct MftEntry {
    union {
        MftAlloc alloc;
        MftDescriptor descriptor;
    };
    uint32_t crc;
};

struct ArchiveDirPair {
    uint32_t fileId;
    uint32_t mftIndex;
};

class CArchiveContainer;

// The master file table: entries that locate every stored range.
class CArchiveMft {
public:
    using byte = uint8_t;

    enum : uint32_t {
        INDEX_DESCRIPTOR = 0,
        INDEX_HEADER = 1,
        INDEX_DIRECTORY = 2,
        INDEX_MFT = 3,
        INDEX_FIRST_FILE = 16,
        SIGNATURE = 0x1A74664D,
    };
    enum : uint8_t {
        FLAG_ENTRY_USED = 1,
        FLAG_FIRST_STREAM = 2,
        FLAGS_FIXED = FLAG_ENTRY_USED | FLAG_FIRST_STREAM,
    };

    explicit CArchiveMft(CArchiveContainer& context) : m_context(context) {}

    // The table of a new archive: descriptor and the three fixed entries.
    void InitNew();
    // Decodes count stored entries; no free indices yet.
    void Decode(const uint8_t* bytes, unsigned count);
    void AddFreeIndex(uint32_t mftIndex) { m_freeIndices.Push(mftIndex); }

    unsigned Count() const { return m_entryArray.Count(); }
    const MftEntry& Entry(uint32_t mftIndex) const { return m_entryArray[mftIndex]; }
    const MftDescriptor& Descriptor() const { return m_entryArray[INDEX_DESCRIPTOR].descriptor; }
    static bool IsUsed(const MftEntry& entry) { return entry.alloc.flags & FLAG_ENTRY_USED; }
    static bool IsFirst(const MftEntry& entry) {
        return (entry.alloc.flags & FLAGS_FIXED) == FLAGS_FIXED;
    }
    // Used, first stream and at INDEX_FIRST_FILE or above.
    bool IsContent(uint32_t mftIndex) const;
    // The entry at a used index; null (after an assertion) for any other.
    const MftEntry* GetUsedEntry(uint32_t mftIndex) const;

    // New entry for stream: a new content when firstMftIndex is 0, else a
    // stream linked behind that content's first entry. 0 after misuse.
    uint32_t NewEntry(uint32_t firstMftIndex, uint8_t stream);
    // The entry of stream in a content's chain, or 0.
    uint32_t FindStream(uint32_t firstMftIndex, uint8_t stream) const;
    // Gives the entry a new range of size bytes (the old one is freed later).
    void SetRange(uint32_t mftIndex, uint32_t size, uint16_t extraBytes, uint32_t crc);
    // Frees every stream of a content.
    void FreeStreams(uint32_t firstMftIndex);
    // Frees one entry and its range.
    void FreeEntry(uint32_t mftIndex);

    // Commit step: counts the write (by counterStep), takes new space for
    // the table and writes it there; answers its range through the header.
    void Commit(TFArray<uint8_t>* buffer, uint32_t counterStep);

    static void EncodeEntry(const MftEntry& entry, uint8_t* bytes);
    static void DecodeEntry(const uint8_t* bytes, MftEntry* entry);

private:
    static bool IsFixedLocation(uint32_t mftIndex) { return mftIndex == INDEX_HEADER; }
    void MakeFixed(uint32_t index);
    void Encode(TFArray<uint8_t>* buffer) const;
    void ReleaseIndex(uint32_t mftIndex);

    CArchiveContainer& m_context;
    TFArray<MftEntry> m_entryArray;
    TFArray<uint32_t> m_freeIndices;  // the most recently freed last
};

// One file id of the directory.
struct ArchiveHashNode {
    ArchiveHashNode* prevInMft;
    ArchiveHashNode* nextInMft;
    ArchiveHashNode* next;  // bucket chain
    uint32_t fileId;
    uint32_t pairIndex;
    uint32_t mftIndex;
};

// The ids that name one MFT index.
struct ArchiveMftRef {
    ArchiveHashNode* head;
    uint32_t refCount;
};

// The directory: file id to MFT index, through a hash, with the stored
// array of pairs beside it.
class CArchiveDirectory {
public:
    CArchiveDirectory() = default;
    ~CArchiveDirectory();
    CArchiveDirectory(const CArchiveDirectory&) = delete;
    CArchiveDirectory& operator=(const CArchiveDirectory&) = delete;

    // No ids, no pairs, no hash.
    void Clear();
    // Room for capacity ids (at least the pair count); buckets never shrink.
    void Size(unsigned capacity);

    // Takes stored pairs as they are; nothing is hashed yet.
    void SetPairs(const uint8_t* bytes, unsigned count);
    const TFArray<ArchiveDirPair>& Pairs() const { return m_pairs; }
    // A stored pair slot becomes free.
    void FreeSlot(uint32_t pairIndex);
    // Hashes the stored pair at pairIndex.
    void Link(uint32_t pairIndex);

    const ArchiveHashNode* Find(uint32_t fileId) const;
    // MFT index named by fileId, or 0.
    uint32_t FindMftIndex(uint32_t fileId) const;
    // First id naming mftIndex (null when none), and the count of them.
    const ArchiveHashNode* Names(uint32_t mftIndex) const;
    uint32_t NameCount(uint32_t mftIndex) const;
    unsigned MftRefCount() const { return m_mftArray.Count(); }

    // Adds a new id; false (after an assertion) when it is 0 or present.
    bool Add(uint32_t fileId, uint32_t mftIndex);
    // Removes an id; false when absent. *deleteMftIndex receives the MFT
    // index when this was its last name, else 0.
    bool Remove(uint32_t fileId, uint32_t* deleteMftIndex);

    void Encode(TFArray<uint8_t>* buffer) const;

private:
    ArchiveHashNode** Bucket(uint32_t fileId) const;
    void Rehash(unsigned buckets);
    void AddNodes(unsigned count);
    void Insert(ArchiveHashNode* hash, uint32_t fileId, uint32_t mftIndex, uint32_t pairIndex);
    // Takes the id off its MFT index's list; the index when it was the last.
    uint32_t Unlink(ArchiveHashNode& hash);
    void FreeBlocks();

    TFArray<ArchiveDirPair> m_pairs;
    TFArray<uint32_t> m_freePairs;  // the most recently freed last
    TFArray<ArchiveHashNode*> m_nodeBlocks;
    unsigned m_nodeCount = 0;
    TFArray<ArchiveHashNode*> m_buckets;
    uint32_t m_bucketMask = 0;
    ArchiveHashNode* m_hashUnusedList = nullptr;
    TFArray<ArchiveMftRef> m_mftArray;
};

// Outcome of validating (and repairing) an archive file.
enum ArchiveRepairResult {
    ARCHIVE_REPAIR_OK,
    ARCHIVE_REPAIR_NOT_ARCHIVE,  // no valid header
    ARCHIVE_REPAIR_NO_TABLES,    // a valid header, but no table loads
    ARCHIVE_REPAIR_READ_ERROR,   // a read failed: nothing may change
};

class CArchiveContainer {
public:
    enum : uint32_t {
        STATE_READY = 0,
        STATE_FLUSHING = 1,
        STATE_SYNCING = 2,
    };

    CArchiveContainer(const ArchiveCallbacks& callbacks, void* context, bool writable);
    CArchiveContainer(const CArchiveContainer&) = delete;
    CArchiveContainer& operator=(const CArchiveContainer&) = delete;

    ArchiveHeader& GetHeader() { return m_header; }
    const ArchiveHeader& GetHeader() const { return m_header; }
    CArchiveSpace& GetSpace() { return m_space; }
    CArchiveMft& GetMft() { return m_mft; }
    const CArchiveMft& GetMft() const { return m_mft; }
    CArchiveDirectory& GetDirectory() { return m_directory; }
    const CArchiveDirectory& GetDirectory() const { return m_directory; }
    bool IsWritable() const { return m_writable; }

    // Validates the file and repairs it when needed (ArchiveRepair.cpp).
    ArchiveRepairResult OpenAndRepair(uint32_t programId, uint64_t fileSize, uint32_t* corrupt);
    // A new, empty archive over whatever the file held.
    void CreateNew(uint32_t programId);
    // Whether a writable open may replace the file after result.
    bool MayReplace(ArchiveRepairResult result, uint64_t fileSize);

    bool ReadSync(void* buffer, uint64_t offset, uint32_t bytes);
    void Progress(unsigned numerator, unsigned denominator);
    // Rebuilds the free space from the MFT's ranges.
    bool RebuildSpace(uint64_t fileSize);
    // The next commit advances the write counter by two, past a table that
    // an interrupted commit may have left in free space.
    void SkipWriteCounter() { m_counterStep = 2; }

    // Removes every id naming a content and frees its streams.
    void DropContent(uint32_t firstMftIndex);

    bool IsIdle() const { return m_writeState == STATE_READY && !m_dirty; }
    uint32_t FindStream(uint32_t fileId, uint8_t stream) const;
    bool ReadStream(uint32_t mftIndex, uint32_t offset, uint32_t bytes, void* buffer,
                    uint32_t* bytesRead, bool async);
    uint32_t WriteStream(uint32_t fileId, uint8_t stream, const void* data, uint32_t bytes,
                         uint16_t extraBytes);
    bool DeleteFile(uint32_t fileId);
    void QueueDelete(uint32_t fileId);
    bool CreateHardLink(uint32_t fileId, uint32_t targetId);
    void SetAutoFlush(bool autoFlush);
    void OnIoComplete(unsigned phase);
    void GetFileTable(TFArray<ArchiveStreamRecord>* records) const;

    void BeginModification();
    void Commit();

    // Writes through the caller's asynchronous write.
    void Write(const void* buffer, uint64_t offset, uint32_t bytes);

private:
    bool CanWrite() const;
    // Removes a name; frees the streams when it was the last one.
    bool RemoveName(uint32_t fileId);
    // After a change of names: marks the archive and commits when it may.
    void ChangedNames();
    void CommitIfReady();
    void WriteTail();
    void WriteDirectory();

    CArchiveSpace m_space;
    CArchiveDirectory m_directory;
    ArchiveHeader m_header = {};
    CArchiveMft m_mft;
    ArchiveCallbacks m_callbacks;
    void* m_callbackContext;
    TFArray<uint32_t> m_deleteQueue;
    TFArray<uint8_t> m_buffer;  // encoded tables on their way out
    bool m_writable;
    bool m_autoFlush = true;
    bool m_dirty = false;
    uint32_t m_writeState = STATE_READY;
    uint32_t m_counterStep = 1;
};
