/*
 * Keeps a list of files that are wanted or waiting to be written, and writes them to the archive
 * from a background timer. A query answers whether a file is already there and, if not, creates a
 * record for it; the fetched data is then attached to that record, and the writer stores it, links
 * it to its base id and drops the record. One static state holds everything, guarded by one lock
 * that is not held while the writer stores a file. Install has to come before the rest, and
 * uninstall stops the writer before it frees the state.
 */
#include "Engine/FileCli/FcArchive.h"

#include "Engine/FileCli/FcEntry.h"
#include "Engine/FileCli/FileCli.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/FileDeps/FileDeps.h"
#include "Services/File3/FileArchive.h"
#include "Services/IoTimer/IoTimer.h"

namespace {

// Listed from the first query until the writer is done. With neither data nor savedDataOnDisk set
// it is only waiting for its data to arrive. The record owns data and it is freed with the record.
struct FcWorkRecord {
    uint32_t fileId;
    unsigned priority;
    uint32_t baseId;
    // A lower file id with the base's present content, or 0 when there is none.
    uint32_t deltaBase;
    bool savedDataOnDisk;  // stored under its file id, not yet named by its base
    bool writing;          // the writer has it
    void* data;            // received, not yet written
    uint32_t outputBytes;
    uint32_t compressedBytes;
    uint32_t version;
};

struct FcArchiveState {
    CCritSect lock;
    IArchive* archive = nullptr;
    IoTimer* writer = nullptr;
    FFcArchiveWritten written = nullptr;
    IFcDeps* depTable = nullptr;
    TDictionary<uint32_t, FcWorkRecord*> records{256};
    // Counts records that hold data. Records that only need their link are pending for the writer
    // but not counted here.
    unsigned pendingWrites = 0;
};

FcArchiveState& FcArchive() {
    // Allocated once and not deleted, so its lock and records are not torn down by static
    // destructors at process exit.
    static FcArchiveState* s_state = new FcArchiveState;
    return *s_state;
}

bool FcRecordPending(const FcWorkRecord* record) {
    return record->data || record->savedDataOnDisk;
}

// Under the lock.
FcWorkRecord* FcArchiveFind(uint32_t fileId) {
    FcWorkRecord** found = FcArchive().records.Find(fileId);
    return found ? *found : nullptr;
}

// Call under the lock. An urgent record runs the writer at once; others let it wait, so that
// several files can be written in one run. The lazy request may only bring the timer forward, so
// it does not delay an urgent one.
void FcArchiveWakeWriter(const FcWorkRecord* record) {
    if (!FcRecordPending(record) || !FcArchive().writer)
        return;
    if (record->priority >= FC_WRITER_PRIORITY)
        IoTimerSet(FcArchive().writer, 0, 0);
    else
        IoTimerSet(FcArchive().writer, FC_WRITER_LAZY_MS, IO_TIMER_SET_ONLY_SOONER);
}

// Priority only goes up, so a later query of low priority cannot slow down a file that is needed
// soon.
void FcArchiveRaise(FcWorkRecord* record, unsigned priority) {
    if (record->priority >= priority)
        return;
    record->priority = priority;
    FcArchiveWakeWriter(record);
}

// Raises the record and the records of the files its base depends on.
void FcArchiveRaiseWithDependencies(FcWorkRecord* record, unsigned priority) {
    FcArchiveRaise(record, priority);
    IFcDeps* table = FcArchive().depTable;
    if (!table)
        return;
    uint32_t fileId = 0;
    unsigned group = 0;
    TFArray<uint32_t> dependencies;
    if (!table->GetFileRecord(record->baseId, &fileId, &group, &dependencies))
        return;
    for (const uint32_t dependencyBase : dependencies) {
        // Only direct dependencies are raised, and only those that have a record; the others are
        // passed over.
        if (FcWorkRecord* dependency = FcArchiveFind(table->GetFileId(dependencyBase)))
            FcArchiveRaise(dependency, priority);
    }
}

// The ids that share baseId's content; both 0 when the base is absent.
void FcArchiveBaseLinks(uint32_t baseId, uint32_t* lowest, uint32_t* highest) {
    *lowest = 0;
    *highest = 0;
    FcArchive().archive->FindHardLinks(baseId, lowest, highest);
}

// Names fileId's content by baseId, dropping the version the base named.
void FcArchiveRelink(IArchive* archive, uint32_t baseId, uint32_t fileId) {
    uint32_t lowest = 0;
    uint32_t highest = 0;
    archive->FindHardLinks(baseId, &lowest, &highest);
    // Example: base 10 shares its content with 40 and 55 is new. 40 is deleted, then 10 is linked
    // to 55. The base id and the new file id are spared, since both are needed for the link.
    if (lowest && lowest != baseId && lowest != fileId)
        archive->DeleteFile(lowest);
    if (highest && highest != baseId && highest != fileId)
        archive->DeleteFile(highest);
    if (baseId != fileId)
        archive->CreateHardLink(baseId, fileId);
}

// Stores the received data under the file id, then names it by the base id.
// A file id that another base id is linked to is neither written nor linked
// (the archive's link rule, which logs the refusal).
void FcArchiveStore(IArchive* archive, const FcWorkRecord& work) {
    if (!ArchiveMayLink(archive, work.baseId, work.fileId))
        return;
    // Without data the content is already stored under the file id, and only the link is missing.
    if (work.data) {
        const uint32_t bytes = FcEntryBytes(work.compressedBytes);
        auto* entry = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, FILECLI_MEM_CATEGORY));
        FcEntryBuild({work.version, work.outputBytes, work.compressedBytes}, work.data, entry);
        // The data arrives compressed, so the entry is stored as it is. It must be in the archive
        // before the relink below gives it the base's name.
        archive->WriteFileCompressed(work.fileId, 0, bytes, entry, ARCHIVE_WRITE_STORE, nullptr);
        MemFree(entry);
    }
    FcArchiveRelink(archive, work.baseId, work.fileId);
}

// Under the lock: the pending record of the highest priority not being
// written, marked as taken.
FcWorkRecord* FcArchiveTakeNext() {
    FcArchiveState& state = FcArchive();
    FcWorkRecord* best = nullptr;
    // Goes through the whole table. Between equal priorities the first slot wins, so those files
    // are not written in order of arrival.
    for (unsigned i = 0; i < state.records.Capacity(); ++i) {
        if (!state.records.IsUsed(i))
            continue;
        FcWorkRecord* record = state.records.ValueAt(i);
        if (FcRecordPending(record) && !record->writing && (!best || record->priority > best->priority))
            best = record;
    }
    if (best)
        best->writing = true;
    return best;
}

// Call under the lock. The count is lowered and the entry removed while the record can still be
// read.
void FcArchiveFinish(FcWorkRecord* record) {
    FcArchiveState& state = FcArchive();
    if (record->data)
        --state.pendingWrites;
    state.records.Remove(record->fileId);
    MemFree(record->data);
    delete record;
}

int32_t FcArchiveWriterProc(void*) {
    FcArchiveState& state = FcArchive();
    bool wrote = false;
    FFcArchiveWritten written = nullptr;
    for (;;) {
        FcWorkRecord* record;
        IArchive* archive;
        {
            CCritSectScope hold(state.lock);
            record = FcArchiveTakeNext();
            // Used after the lock is released and without a reference of its own. That holds
            // because FcArchiveUninstall waits for the writer before it releases the archive.
            archive = state.archive;
            written = state.written;
        }
        if (!record)
            break;
        // The record stays listed (and pending) while it is written.
        FcArchiveStore(archive, *record);
        // Taken again only after the store, so queries are not blocked while a file is being
        // written.
        CCritSectScope hold(state.lock);
        FcArchiveFinish(record);
        wrote = true;
    }
    // Called once for a whole run, not per file, and without the lock, so it may call the
    // functions here.
    if (wrote && written)
        written();
    // The timer sleeps until FcArchiveWakeWriter sets it again.
    return IO_TIMER_NEVER;
}

// Call under the lock and with an archive installed.
FcWorkRecord* FcArchiveCreate(unsigned priority, uint32_t fileId, uint32_t baseId) {
    FcArchiveState& state = FcArchive();
    uint32_t lowest;
    uint32_t highest;
    FcArchiveBaseLinks(baseId, &lowest, &highest);
    auto* record = new FcWorkRecord{};
    record->fileId = fileId;
    record->priority = priority;
    record->baseId = baseId;
    // Example: the base's highest id is 40. A request for 55 gets 40 as its delta base, while one
    // for 30 gets 0, because 40 is not older than 30.
    record->deltaBase = highest && highest < fileId ? highest : 0;
    // Set when the content was stored earlier but not linked to its base. Such a record is pending
    // at once, and the wake below has the writer finish the link.
    record->savedDataOnDisk = state.archive->HasFile(fileId, 0) != 0;
    state.records.Set(fileId, record);
    FcArchiveWakeWriter(record);
    return record;
}

}  // namespace

void FcArchiveInstall(IArchive* archive, FFcArchiveWritten written) {
    FcArchiveState& state = FcArchive();
    ASSERT(!state.archive);
    // This reference is held until FcArchiveUninstall releases it.
    archive->AddRef();
    IoTimer* writer = nullptr;
    // Created asleep: nothing is written until a pending record wakes it.
    IoTimerCreate(&writer, FcArchiveWriterProc, IO_TIMER_NEVER, "FcArchiveWriter", nullptr);
    CCritSectScope hold(state.lock);
    state.archive = archive;
    state.written = written;
    state.writer = writer;
}

void FcArchiveUninstall() {
    FcArchiveState& state = FcArchive();
    IoTimer* writer;
    {
        CCritSectScope hold(state.lock);
        writer = state.writer;
        // Cleared under the lock first, so that no other thread can set the timer while it is
        // being deleted.
        state.writer = nullptr;
    }
    // Must not hold the lock: the writer takes it to finish its record, and waiting for it here
    // would then deadlock.
    if (writer)
        IoTimerDelete(writer, IO_TIMER_DELETE_WAIT);
    CCritSectScope hold(state.lock);
    // Whatever the writer did not get to is dropped, received data included.
    for (unsigned i = 0; i < state.records.Capacity(); ++i) {
        if (state.records.IsUsed(i)) {
            MemFree(state.records.ValueAt(i)->data);
            delete state.records.ValueAt(i);
        }
    }
    state.records.Clear();
    state.pendingWrites = 0;
    state.depTable = nullptr;
    state.written = nullptr;
    if (state.archive)
        state.archive->Release();
    state.archive = nullptr;
}

void FcArchiveSetDepTable(IFcDeps* table) {
    CCritSectScope hold(FcArchive().lock);
    // Only the pointer is kept and no reference is taken, so the table must live until it is
    // replaced or the archive is uninstalled.
    FcArchive().depTable = table;
}

// Returns true when there is nothing to fetch. On false, pending tells whether the data is already
// waiting for the writer; if not, the caller can fetch the file, using deltaBase when it is not 0.
// Bad arguments and a missing archive also give false, with both outputs cleared.
bool FcArchiveQuery(unsigned priority, uint32_t fileId, uint32_t baseId, uint32_t* deltaBase,
                    bool* pending) {
    ASSERT(priority < FILECLI_NUM_PRIORITY);
    ASSERT((int) fileId > 0);
    ASSERT((int) baseId > 0);
    *deltaBase = 0;
    *pending = false;
    FcArchiveState& state = FcArchive();
    CCritSectScope hold(state.lock);
    // The ids are compared as signed numbers, so 0 and those above 0x7FFFFFFF are refused.
    if (!state.archive || priority >= FILECLI_NUM_PRIORITY || (int) fileId <= 0 || (int) baseId <= 0)
        return false;
    FcWorkRecord* record = FcArchiveFind(fileId);
    if (!record) {
        uint32_t lowest;
        uint32_t highest;
        FcArchiveBaseLinks(baseId, &lowest, &highest);
        // The base already names this version, so no record is needed.
        if (lowest == fileId || highest == fileId)
            return true;
        // Another base id's version: it is never named by this one, and
        // there is nothing to fetch.
        if (!ArchiveMayLink(state.archive, baseId, fileId))
            return true;
        record = FcArchiveCreate(priority, fileId, baseId);
    } else {
        FcArchiveRaiseWithDependencies(record, priority);
    }
    *deltaBase = record->deltaBase;
    *pending = FcRecordPending(record);
    return false;
}

// Takes over data in every case and frees it when it refuses. It needs a record made by an earlier
// query that has not received data yet; a second delivery for the same file is turned away.
bool FcArchiveWrite(uint32_t fileId, uint32_t baseId, uint32_t version, uint32_t outputBytes,
                    uint32_t compressedBytes, void* data) {
    ASSERT(fileId);
    ASSERT(!data || (outputBytes && compressedBytes));
    FcArchiveState& state = FcArchive();
    CCritSectScope hold(state.lock);
    FcWorkRecord* record = FcArchiveFind(fileId);
    ASSERTMSG(record, "rec");
    const bool empty = record && !record->data && !record->savedDataOnDisk && !record->writing;
    ASSERTMSG(!record || !record->data, "!rec->data");
    ASSERTMSG(!record || !record->savedDataOnDisk, "!rec->savedDataOnDisk");
    if (!empty || !data || !outputBytes || !compressedBytes) {
        MemFree(data);
        return false;
    }
    record->baseId = baseId;
    record->data = data;
    record->version = version;
    record->outputBytes = outputBytes;
    record->compressedBytes = compressedBytes;
    ++state.pendingWrites;
    FcArchiveWakeWriter(record);
    return true;
}

// Data being written still counts, because the number drops only after the store has finished.
unsigned FcArchivePendingWrites() {
    CCritSectScope hold(FcArchive().lock);
    return FcArchive().pendingWrites;
}

bool FcArchiveReadEntry(uint32_t fileId, TFArray<uint8_t>* entry) {
    IArchive* archive;
    {
        CCritSectScope hold(FcArchive().lock);
        archive = FcArchive().archive;
        if (!archive)
            return false;
        // A reference of its own keeps the archive alive while it is read without the lock, even
        // if another thread uninstalls it meanwhile.
        archive->AddRef();
    }
    bool started = false;
    bool read = false;
    if (archive->OpenFile(fileId, 0, FILE_OPEN_READ, &started)) {
        uint32_t bytes = 0;
        const auto* data = static_cast<const uint8_t*>(archive->GetFileData(fileId, 0, &bytes));
        uint32_t result = 0;
        archive->IsFileLoaded(fileId, 0, true, &result);
        // No data is a failure only when the size is not 0, so an empty file reads as an empty
        // entry.
        read = (data || !bytes) && !result;
        // Has to happen before the file data is released below. On failure entry keeps its old
        // content.
        if (read)
            entry->Set(data, bytes);
        archive->ReleaseFileData(fileId, 0);
        archive->CloseFile(fileId, 0, &started);
    }
    archive->Release();
    return read;
}

void FcArchiveDeleteAndFlush(uint32_t fileId, uint32_t baseId) {
    CCritSectScope hold(FcArchive().lock);
    IArchive* archive = FcArchive().archive;
    if (!archive)
        return;
    // Both names are deleted, since the content may be linked under the base id as well. A record
    // for the file is left in the list.
    archive->DeleteFile(fileId);
    archive->DeleteFile(baseId);
    archive->SetAutoFlush(true);
}
