// The local cache: the in-memory table of the files of Local.dat, with the
// version each is expected to have and the version stored. Read by loader
// and client threads, changed also by archive completions.

#include "Services/Asset/MultiArchive.h"
#include "Services/Asset/AssetManifestInt.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/File3/File.h"

#include <memory>

namespace {

// An entry is current when expectedFileId equals cachedFileId. After base id 0x7000 is stored as
// 0x7001 both hold 0x7001; setting cachedFileId to 0 leaves it expected but not stored.
struct LocalCacheEntry {
    uint32_t baseId;
    uint32_t expectedFileId;
    uint32_t cachedFileId;  // 0: not stored
    uint32_t size;          // 0 until read
};
static_assert(sizeof(LocalCacheEntry) == 16);

using LocalCacheIndex = TDictionary<uint32_t, uint32_t>;

// index holds positions in entries, so whoever adds, moves or removes an entry must change both
// under the write lock. archive holds a reference from start-up to shutdown.
struct LocalCacheState {
    IArchiveAsync* archive = nullptr;
    uint32_t highestLocalId = 0;
    CLock lock;
    TFArray<LocalCacheEntry> entries;
    LocalCacheIndex index;  // base id -> entry
};

LocalCacheState& LocalCache() {
    static LocalCacheState s_state;
    return s_state;
}

// A size query of start-up.
struct LocalCacheSizeQuery {
    uint32_t baseId;
    IArchiveFileInfo* operation;
};

using Asset::MultiArchive::CReadScope;
using Asset::MultiArchive::CWriteScope;

// Under the lock.
LocalCacheEntry* LocalCacheFind(LocalCacheState& state, uint32_t baseId) {
    // The result points into the entries array. Adding or removing an entry can move the elements,
    // so it must not be used after that.
    const uint32_t* index = state.index.Find(baseId);
    return index ? &state.entries[*index] : nullptr;
}

// A copy of the entry of baseId; false when there is none.
bool LocalCacheLookUp(uint32_t baseId, LocalCacheEntry* copy) {
    LocalCacheState& state = LocalCache();
    CReadScope scope(state.lock);
    const LocalCacheEntry* entry = LocalCacheFind(state, baseId);
    if (entry)
        *copy = *entry;
    return entry != nullptr;
}

// Under the write lock: room for count entries, the index at twice that.
void LocalCacheReserve(LocalCacheState& state, unsigned count) {
    if (count > state.entries.Capacity())
        state.entries.SetAlloc(count, state.entries.Count());
    // With 3 entries and a table of 600 records, count is 603 and the index gets room for 1206, or
    // DEFAULT_CAPACITY if that is more.
    const unsigned capacity = count * 2 > LocalCacheIndex::DEFAULT_CAPACITY
                                  ? count * 2
                                  : unsigned(LocalCacheIndex::DEFAULT_CAPACITY);
    if (capacity <= state.index.Capacity())
        return;
    std::destroy_at(&state.index);
    std::construct_at(&state.index, capacity);
    for (unsigned i = 0; i < state.entries.Count(); ++i)
        state.index.Set(state.entries[i].baseId, i);
}

// Under the write lock.
void LocalCacheAppend(LocalCacheState& state, const LocalCacheEntry& entry) {
    // The base id must not have an entry yet: a second one would take over the index and leave the
    // first in entries, out of reach of LocalCacheFind. Both callers look it up first.
    state.index.Set(entry.baseId, state.entries.Add(entry));
}

// Under the write lock: removes the entry, moving the last one into its
// place.
void LocalCacheRemoveEntry(LocalCacheState& state, uint32_t baseId) {
    const uint32_t* found = state.index.Find(baseId);
    if (!found)
        return;
    // Copied before Remove, because found points into the index.
    const uint32_t index = *found;
    state.index.Remove(baseId);
    const unsigned last = state.entries.Count() - 1;
    // With entries A, B, C, D and B removed, index is 1 and last is 3: D is indexed at 1 before
    // DeleteUnordered puts it there. For the last entry itself this must be skipped, or its key
    // would return to the index.
    if (index != last)
        state.index.Set(state.entries[last].baseId, index);
    state.entries.DeleteUnordered(index);
}

// A local client file's entry goes; any other entry is marked not stored.
// *expectedFileId: the entry's expected version (0 without an entry).
void LocalCacheForget(uint32_t baseId, uint32_t* expectedFileId) {
    LocalCacheState& state = LocalCache();
    CWriteScope scope(state.lock);
    LocalCacheEntry* entry = LocalCacheFind(state, baseId);
    *expectedFileId = entry ? entry->expectedFileId : 0;
    if (!entry)
        return;
    entry->cachedFileId = 0;
    // The expected version was handed out above, as entry must not be used after the removal.
    if (MultiArchiveIsLocalClientFile(baseId))
        LocalCacheRemoveEntry(state, baseId);
}

void LocalCacheDeleteFile(uint32_t fileId) {
    if (IArchiveAsync* archive = LocalCache().archive)
        archive->DeleteFile(fileId, nullptr, nullptr);
}

// A stored file that cannot be used: forgotten and deleted, both under its
// base id and its expected version.
void LocalCacheDrop(uint32_t baseId) {
    uint32_t expectedFileId = 0;
    // The expected version has to be fetched here, since the entry may be gone afterwards. For
    // 0x1002 expected as 0x5000 both ids are deleted; for 7 expected as 7 the second deletion is
    // left out.
    LocalCacheForget(baseId, &expectedFileId);
    LocalCacheDeleteFile(baseId);
    if (expectedFileId && expectedFileId != baseId)
        LocalCacheDeleteFile(expectedFileId);
}

bool LocalCacheReadFileTable(IArchiveAsync* archive, TFArray<ArchiveStreamRecord>* table) {
    IArchiveFileTable* operation = nullptr;
    archive->GetFileTable(&operation, nullptr);
    const bool read = ArchiveOpWait(operation);
    if (read)
        operation->TakeTable(table);
    operation->Release();
    if (!read)
        LogMsg(LOG_SEVERITY_ERROR, "Failed to open file-table for '%s'.", "Local.dat");
    return read;
}

// Records what the table lists and starts a size query for every entry
// that is then current.
void LocalCacheProcessFileTable(const TFArray<ArchiveStreamRecord>& table,
                                TFArray<LocalCacheSizeQuery>* queries) {
    TelemetryZoneEnter(0, "ProcessingArchiveFileTable");
    LocalCacheState& state = LocalCache();
    {
        CWriteScope scope(state.lock);
        LocalCacheReserve(state, state.entries.Count() + table.Count());
        for (const ArchiveStreamRecord& record : table) {
            if (record.stream) {
                LogMsg(LOG_SEVERITY_ERROR, "Encountered unexpected stream (0x%08x:0x%08x[%u]).",
                       record.baseId, record.fileId, unsigned(record.stream));
                continue;
            }
            // An entry made earlier by MultiArchiveLocalSetExpected keeps its expected version and
            // size, so the stored file is checked against them. A new entry has size 0, which lets
            // LocalCacheTakeSize fill it in.
            if (LocalCacheEntry* entry = LocalCacheFind(state, record.baseId))
                entry->cachedFileId = record.fileId;
            else
                LocalCacheAppend(state, {record.baseId, record.fileId, record.fileId, 0});
        }
        for (const LocalCacheEntry& entry : state.entries) {
            if (entry.expectedFileId == entry.cachedFileId)
                queries->Add({entry.baseId, nullptr});
        }
    }
    // The array is complete by now, so the operation pointers passed here stay valid. All queries
    // are started before LocalCacheRetrieveSizes waits for the first.
    for (LocalCacheSizeQuery& query : *queries)
        state.archive->GetInfo(query.baseId, 0, &query.operation, nullptr);
    TelemetryZoneLeave();
}

// Whether the stored size fits the entry; an entry without a size takes it.
bool LocalCacheTakeSize(uint32_t baseId, uint32_t storedSize) {
    LocalCacheState& state = LocalCache();
    CWriteScope scope(state.lock);
    LocalCacheEntry* entry = LocalCacheFind(state, baseId);
    // An entry that has gone in the meantime counts as fitting, so nothing is dropped for it.
    if (!entry || entry->size == storedSize)
        return true;
    // Size 0 means unknown: a stored size of 17 is taken over. With an expected size of 4 the same
    // 17 is a mismatch and returns false.
    if (!entry->size) {
        entry->size = storedSize;
        return true;
    }
    LogMsg(LOG_SEVERITY_ERROR,
           "Size-mismatch for cached file 0x%08x:0x%08x (expected: %u; actual: %u)", baseId,
           entry->expectedFileId, entry->size, storedSize);
    return false;
}

void LocalCacheRetrieveSizes(const TFArray<LocalCacheSizeQuery>& queries) {
    TelemetryZoneEnter(0, "RetrievingLocalFileSizes");
    for (const LocalCacheSizeQuery& query : queries) {
        const bool read = ArchiveOpWait(query.operation);
        const uint32_t storedSize = read ? query.operation->GetSize() : 0;
        query.operation->Release();
        if (!read)
            LogMsg(LOG_SEVERITY_ERROR, "Failed to retrieve size of 0x%08x; deleting...",
                   query.baseId);
        if (!read || !LocalCacheTakeSize(query.baseId, storedSize))
            LocalCacheDrop(query.baseId);
    }
    TelemetryZoneLeave();
}

void LocalCacheWaitQueued(IArchiveAsync* archive) {
    IArchiveOperation* operation = nullptr;
    archive->Sequence(&operation, nullptr);
    ArchiveOpWait(operation);
    operation->Release();
}

}  // namespace

// Blocks the calling thread, polling until the operation reports success or failure, so something
// other than the caller must finish it.
bool ArchiveOpWait(IArchiveOperation* operation) {
    while (!operation->Success() && !operation->Failed())
        ThreadSleep(1);
    return operation->Success();
}

void MultiArchiveLocalInitialize(IArchiveAsync* localArchive, uint32_t highestLocalId) {
    LocalCacheState& state = LocalCache();
    ASSERTMSG(!state.archive, "!s_localArchive");
    ASSERTMSG(localArchive, "archive");
    if (state.archive || !localArchive)
        return;
    // Set before the table is read, because dropping a file of the wrong size asks
    // MultiArchiveIsLocalClientFile whether the entry goes or stays.
    state.highestLocalId = highestLocalId;
    localArchive->AddRef();
    state.archive = localArchive;
    TelemetryZoneEnter(0, "InitializingLocalManifest");
    TFArray<ArchiveStreamRecord> table;
    const bool read = LocalCacheReadFileTable(localArchive, &table);
    if (read) {
        TFArray<LocalCacheSizeQuery> queries;
        LocalCacheProcessFileTable(table, &queries);
        LocalCacheRetrieveSizes(queries);
    }
    TelemetryZoneLeave();
    if (read)
        LocalCacheWaitQueued(localArchive);
    FileSetIdResolver(MultiArchiveResolveFileId);
}

void MultiArchiveLocalShutdown() {
    LocalCacheState& state = LocalCache();
    CWriteScope scope(state.lock);
    if (state.archive)
        state.archive->Release();
    state.archive = nullptr;
    state.highestLocalId = 0;
    state.entries.Free();
    state.index.Clear();
}

IArchiveAsync* MultiArchiveGetLocalArchive() {
    return LocalCache().archive;
}

// The limit itself belongs to the local client files. Before start-up it is 0, so just base id 0
// passes.
bool MultiArchiveIsLocalClientFile(uint32_t baseId) {
    return baseId <= LocalCache().highestLocalId;
}

bool MultiArchiveLocalFind(uint32_t baseId, uint8_t stream, uint32_t* size, bool* current) {
    ASSERTMSG(!stream, "!stream");
    LocalCacheEntry entry;
    if (stream || !LocalCacheLookUp(baseId, &entry))
        return false;
    *size = entry.size;
    *current = entry.expectedFileId == entry.cachedFileId;
    return true;
}

bool MultiArchiveLocalGetCachedFileId(uint32_t baseId, uint32_t* fileId) {
    LocalCacheEntry entry;
    if (!LocalCacheLookUp(baseId, &entry))
        return false;
    *fileId = entry.cachedFileId;
    return true;
}

// On true the caller owns a reference to the archive. It is taken under the lock, so
// MultiArchiveLocalShutdown cannot release the archive between the check and AddRef.
bool MultiArchiveLocalGetCurrent(uint32_t baseId, IArchive** archive, uint32_t* fileId) {
    LocalCacheState& state = LocalCache();
    CReadScope scope(state.lock);
    const LocalCacheEntry* entry = LocalCacheFind(state, baseId);
    // The test for 0 is needed besides the comparison, since an entry with both ids 0 would
    // otherwise pass as stored.
    if (!state.archive || !entry || !entry->cachedFileId ||
        entry->cachedFileId != entry->expectedFileId)
        return false;
    *archive = state.archive->GetArchive();
    (*archive)->AddRef();
    *fileId = entry->cachedFileId;
    return true;
}

void MultiArchiveLocalSetExpected(uint32_t baseId, uint32_t fileId, uint32_t size) {
    LocalCacheState& state = LocalCache();
    CWriteScope scope(state.lock);
    LocalCacheEntry* entry = LocalCacheFind(state, baseId);
    if (!entry) {
        LocalCacheAppend(state, {baseId, fileId, 0, size});
        return;
    }
    // 0x6000 expected as 0x6001 and going from 10 to 12 bytes is reported, yet the new size is
    // still taken. A new version, or a file whose id is its base id, changes size silently.
    if (entry->expectedFileId == fileId && baseId != fileId && entry->size != size)
        LogMsg(LOG_SEVERITY_ERROR,
               "Warning: changing size of versioned file 0x%08x:0x%08x from %u to %u", baseId,
               fileId, entry->size, size);
    entry->expectedFileId = fileId;
    entry->size = size;
}

// Takes the version expected at the time of the call as the stored one. An unknown base id is
// ignored.
void MultiArchiveLocalMarkCached(uint32_t baseId, bool cached) {
    LocalCacheState& state = LocalCache();
    CWriteScope scope(state.lock);
    if (LocalCacheEntry* entry = LocalCacheFind(state, baseId))
        entry->cachedFileId = cached ? entry->expectedFileId : 0;
}

// Deletes only under the base id, unlike LocalCacheDrop: after removing 0x8000 expected as 0x8001,
// the file 0x8001 remains. The result is true even for an unknown base id.
bool MultiArchiveLocalRemove(uint32_t baseId) {
    uint32_t expectedFileId = 0;
    LocalCacheForget(baseId, &expectedFileId);
    LocalCacheDeleteFile(baseId);
    return true;
}
