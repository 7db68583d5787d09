// Tasks, wanted files and requests of the file client.

#include "Engine/FileCli/FileCli.h"
#include "Engine/FileCli/FileCliInt.h"

#include "Engine/Event/EvtQueue.h"
#include "Engine/FileCli/FcArchive.h"
#include "Engine/FileCli/FcServer.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/IoTimer/IoTimer.h"

namespace {

// The context slot of the client: the last sequence number the context
// issued. It has only a destroy procedure, which drops the context's tasks.
constexpr unsigned FILECLI_PROP_SLOT = PROP_SLOT_EVENT_DESTROY;

enum : uint32_t {
    FC_FILE_RECEIVED = 1u << 31,  // counted as received
};

// One wanted file, shared by every task that wants it.
struct FcFile {
    uint32_t refCount;  // tasks holding the file
    uint32_t fileId;
    bool requested;     // linked in the outstanding requests
    // Taken from the first task that wanted the file. Later tasks find the live record, and their
    // own base id is not stored.
    uint32_t baseId;
    uint32_t deltaBase;
    uint32_t flags;
};

// A task is done when `files` is empty: files leave the list as the archive comes to hold them.
// `numbering` and `sequence` together identify the task, since each context counts for itself.
struct FcTask {
    unsigned priority;
    uint32_t sequence;
    PropContext* owner;      // null for the main context
    PropContext* numbering;  // the context that numbered the task
    // Splits `files` in two: entries before this index have been looked at for a request, entries
    // from it on have not. Back at 0, FileCliSendRequests_CS looks at all of them again.
    unsigned progress;       // files already considered for requests
    TFArray<FcFile*> files{MEM_ARENA_DEFAULT};
};

// State shared by the functions here under the lock of FileCliState(); those ending in _CS take no
// lock and rely on their caller to hold it. A file stays in the dictionary while a task holds it
// or a request names it, then moves to the spare list for reuse.
struct FileCliTasks {
    TFArray<FcTask*> tasks;
    TDictionary<uint32_t, FcFile*> files{256};  // live files by file id
    TFArray<FcFile*> requests;                  // outstanding, in sending order
    TFArray<FcFile*> fileSpareList;             // s_fileSpareList
    unsigned filesReceived = 0;
};

FileCliTasks& FcTasks() {
    static FileCliTasks* s_tasks = new FileCliTasks;
    return *s_tasks;
}

// A new record comes back with a refCount of 0 and a live one with its count unchanged: the caller
// adds its own reference.
FcFile* FcFileAcquire_CS(uint32_t fileId, uint32_t baseId) {
    FileCliTasks& tasks = FcTasks();
    if (FcFile** live = tasks.files.Find(fileId))
        return *live;
    FcFile* file = tasks.fileSpareList.Count() ? tasks.fileSpareList.Pop() : new FcFile;
    *file = FcFile{0, fileId, false, baseId, 0, 0};
    tasks.files.Set(fileId, file);
    return file;
}

// Recycles a file that no task holds and no request names.
void FcFileRecycle_CS(FcFile* file) {
    if (file->refCount || file->requested)
        return;
    FcTasks().files.Remove(file->fileId);
    FcTasks().fileSpareList.Push(file);
}

void FcFileRelease_CS(FcFile* file) {
    ASSERT(file->refCount);
    if (file->refCount)
        AtomicDecrement(&file->refCount);
    FcFileRecycle_CS(file);
}

void FcFileMarkReceived_CS(FcFile* file) {
    if (file->flags & FC_FILE_RECEIVED)
        return;
    file->flags |= FC_FILE_RECEIVED;
    ++FcTasks().filesReceived;
}

// Takes the file out of the outstanding requests, with every request after
// it when `andLater` is set.
void FcRequestsRelease_CS(FcFile* file, bool andLater) {
    TFArray<FcFile*>& requests = FcTasks().requests;
    for (unsigned i = 0; i < requests.Count(); ++i) {
        if (requests[i] != file)
            continue;
        // With requests A, B, C and file B, i is 1: `end` is 3 with `andLater` and both B and C
        // go, or 2 without it and B goes alone. It is fixed before the loop because the count
        // shrinks.
        const unsigned end = andLater ? requests.Count() : i + 1;
        for (unsigned j = i; j < end; ++j) {
            // Index i, not j: each deletion moves the next entry down to i.
            FcFile* dropped = requests[i];
            requests.Delete(i);
            dropped->requested = false;
            FcFileRecycle_CS(dropped);
        }
        break;
    }
    if (!requests.Count())
        FcServerSetBusy(false);
}

void FcRequestsDropAll_CS() {
    TFArray<FcFile*>& requests = FcTasks().requests;
    if (requests.Count())
        FcRequestsRelease_CS(requests[0], true);
}

FcTask* FcTaskFind_CS(PropContext* numbering, uint32_t sequence) {
    for (FcTask* task : FcTasks().tasks) {
        if (task->numbering == numbering && task->sequence == sequence)
            return task;
    }
    return nullptr;
}

// Counts on from the number in the context's slot, so the first task of a context gets 1. When the
// count wraps, zero is passed over, and so is a number that a live task of the context still has.
// Zero can therefore stand for no task, as in masterTaskSequence.
uint32_t FcTaskNextSequence_CS(PropContext* numbering) {
    uint32_t sequence = uint32_t(reinterpret_cast<uintptr_t>(numbering->slots[FILECLI_PROP_SLOT]));
    do {
        ++sequence;
        ASSERTMSG(!sequence || !FcTaskFind_CS(numbering, sequence), "!TaskFind(sequence)");
    } while (!sequence || FcTaskFind_CS(numbering, sequence));
    numbering->slots[FILECLI_PROP_SLOT] = reinterpret_cast<void*>(uintptr_t(sequence));
    return sequence;
}

void FcTaskAddFile_CS(FcTask* task, uint32_t fileId, uint32_t baseId) {
    if (!fileId)
        return;
    uint32_t deltaBase = 0;
    bool pending = false;
    if (FcArchiveQuery(task->priority, fileId, baseId, &deltaBase, &pending))
        return;
    // Looked up before FcFileAcquire_CS, which enters the file and would make it seem live
    // already.
    const bool made = !FcTasks().files.Contains(fileId);
    FcFile* file = FcFileAcquire_CS(fileId, baseId);
    // FcFileWantsRequest_CS does not ask for a pending file, so it is counted here rather than on
    // delivery.
    if (made && pending)
        FcFileMarkReceived_CS(file);
    AtomicIncrement(&file->refCount);
    task->files.Push(file);
}

void FcTaskDelete_CS(unsigned index) {
    FcTask* task = FcTasks().tasks[index];
    FcTasks().tasks.Delete(index);
    for (FcFile* file : task->files)
        FcFileRelease_CS(file);
    delete task;
}

// Drops the files of the task that the archive now holds; true when none
// is left.
bool FcTaskCheck_CS(FcTask* task, unsigned minProgress) {
    // Files past the limit are not looked at. With 5 files and a progress of 2, a minProgress of 0
    // checks the first 2, and a minProgress of 9 is cut to all 5.
    unsigned limit = task->progress > minProgress ? task->progress : minProgress;
    if (limit > task->files.Count())
        limit = task->files.Count();
    for (unsigned i = 0; i < limit;) {
        FcFile* file = task->files[i];
        uint32_t deltaBase = 0;
        bool pending = false;
        const bool present = FcArchiveQuery(task->priority, file->fileId, file->baseId, &deltaBase,
                                            &pending);
        // A pending file stays in the task even if the archive reports it as present, so the done
        // mark waits for it.
        if (!present || pending) {
            ++i;
            continue;
        }
        task->files.Delete(i);
        --limit;
        // The deleted file was among those already considered, so the index moves down with the
        // files behind it; otherwise the next one to consider would be skipped.
        if (i < task->progress)
            --task->progress;
        FcFileRelease_CS(file);
    }
    return !task->files.Count();
}

void FcTaskPostDone_CS(const FcTask* task) {
    if (!task->owner)
        return;
    auto* events = static_cast<Event::CContext*>(task->owner->slots[PROP_SLOT_EVENT]);
    if (events)
        EvtMarkSync(events, task->sequence);
}

// Whether the file goes into the request being built.
bool FcFileWantsRequest_CS(const FcTask* task, FcFile* file) {
    if (file->requested)
        return false;
    bool pending = false;
    if (FcArchiveQuery(task->priority, file->fileId, file->baseId, &file->deltaBase, &pending))
        return false;
    return !pending;
}

void FcRequestsFlush_CS(FcRequest* batch, FcFile** files, unsigned* count) {
    if (!*count)
        return;
    TFArray<FcFile*>& requests = FcTasks().requests;
    // Taken before the pushes: busy is reported on the change from empty to non-empty, and
    // FcRequestsRelease_CS reports the change back.
    const bool wasIdle = !requests.Count();
    for (unsigned i = 0; i < *count; ++i) {
        files[i]->requested = true;
        requests.Push(files[i]);
    }
    if (wasIdle)
        FcServerSetBusy(true);
    if (!FcServerSendRequests(batch, *count)) {
        // No server after all: the files go out with the next one.
        for (unsigned i = 0; i < *count; ++i)
            FcRequestsRelease_CS(files[i], false);
    }
    *count = 0;
}

}  // namespace

uint32_t FileCliAddTask_CS(unsigned priority, uint32_t fileId, uint32_t baseId) {
    auto* task = new FcTask;
    task->priority = priority;
    task->numbering = GetContextSafe();
    task->owner = PropContextGet();
    task->progress = 0;
    task->files.SetGrowSize(64);
    task->sequence = FcTaskNextSequence_CS(task->numbering);
    FcTasks().tasks.Push(task);
    FcTaskAddFile_CS(task, fileId, baseId);
    return task->sequence;
}

void FileCliSendRequests_CS() {
    FileCliTasks& tasks = FcTasks();
    if (!(FileCliState().state & FILECLI_STATE_CONNECTED) || !tasks.tasks.Count())
        return;
    FcRequest batch[FC_MSG_MAX_REQUESTS];
    FcFile* files[FC_MSG_MAX_REQUESTS];
    unsigned count = 0;
    for (FcTask* task : tasks.tasks) {
        while (task->progress < task->files.Count()) {
            // A batch is begun only when a whole one fits, so the outstanding requests stay within
            // the limit and the unsigned subtraction does not wrap. With a limit of 32 and batches
            // of 16, 17 outstanding leave 15 free and nothing is sent; 16 outstanding leave 16 and
            // a batch starts.
            const unsigned free = FILECLI_MAX_OUTSTANDING - tasks.requests.Count() - count;
            if (!count && free < FC_MSG_MAX_REQUESTS) {
                FcRequestsFlush_CS(batch, files, &count);
                return;
            }
            FcFile* file = task->files[task->progress++];
            if (!FcFileWantsRequest_CS(task, file))
                continue;
            // Two tasks can want the same file, and `requested` is not set until the flush, so the
            // batch itself has to be searched.
            bool listed = false;
            for (unsigned i = 0; i < count; ++i)
                listed = listed || files[i] == file;
            if (listed)
                continue;
            batch[count] = {file->fileId, file->deltaBase};
            files[count++] = file;
            if (count == FC_MSG_MAX_REQUESTS)
                FcRequestsFlush_CS(batch, files, &count);
        }
    }
    FcRequestsFlush_CS(batch, files, &count);
}

void FileCliClearTasks_CS() {
    FileCliTasks& tasks = FcTasks();
    FcRequestsDropAll_CS();
    while (tasks.tasks.Count())
        FcTaskDelete_CS(tasks.tasks.Count() - 1);
}

uint32_t FileCliRequestFile(uint32_t fileId, uint32_t baseId) {
    CCritSectScope hold(FileCliState().lock);
    const uint32_t sequence = FileCliAddTask_CS(FILECLI_PRIORITY_SINGLE, fileId, baseId);
    FileCliSendRequests_CS();
    return sequence;
}

void FileCliSetServer(uint32_t a, uint32_t b, uint32_t c) {
    FileCliShared& shared = FileCliState();
    CCritSectScope hold(shared.lock);
    // A zero `a` means the server is gone. The tasks stay and their files are considered afresh,
    // so the next server is asked for what this one left unanswered.
    if (!a) {
        shared.state &= ~FILECLI_STATE_CONNECTED;
        for (FcTask* task : FcTasks().tasks)
            task->progress = 0;
        FcRequestsDropAll_CS();
        return;
    }
    // The first server's values are kept; a later server sets the state bits but does not replace
    // them.
    if (!shared.serverA) {
        shared.serverA = a;
        shared.masterFileId = b;
        shared.serverC = c;
    }
    shared.state |= FILECLI_STATE_CONNECTED | FILECLI_STATE_SERVER_SEEN;
    const uint32_t ready = FILECLI_STATE_SERVER_SEEN | FILECLI_STATE_INSTALLED;
    if ((shared.state & ready) == ready && !(shared.state & FILECLI_STATE_STARTUP_SCHEDULED)) {
        shared.state |= FILECLI_STATE_STARTUP_SCHEDULED;
        IoTimerSet(shared.startup, 0, 0);
    }
    FileCliSendRequests_CS();
    FileCliCheckTasks(0);
}

// Takes ownership of `data`: it is freed here when refused and handed to FcArchiveWrite otherwise.
// A file is refused when it was not requested, when no task holds it any more, or when it is
// empty.
bool FileCliDeliver(uint32_t fileId, uint32_t version, uint32_t outputBytes,
                    uint32_t compressedBytes, void* data) {
    ASSERT(data);
    ASSERTMSG(outputBytes, "outputBytes");
    ASSERTMSG(compressedBytes, "compressedBytes");
    CCritSectScope hold(FileCliState().lock);
    FcFile** live = FcTasks().files.Find(fileId);
    FcFile* file = live ? *live : nullptr;
    if (!file || !file->requested || !file->refCount || !data || !outputBytes ||
        !compressedBytes) {
        MemFree(data);
        return false;
    }
    FcArchiveWrite(fileId, file->baseId, version, outputBytes, compressedBytes, data);
    FcFileMarkReceived_CS(file);
    // Done before FileCliSendRequests_CS so that the freed place counts. The record survives this
    // because refCount was checked above.
    FcRequestsRelease_CS(file, false);
    if (FcArchivePendingWrites() < FILECLI_MAX_PENDING_WRITES)
        FileCliSendRequests_CS();
    FileCliCheckTasks(0);
    return true;
}

// FileCliSetServer and FileCliDeliver call this with the lock held, so the lock must let its own
// thread enter again.
void FileCliCheckTasks(unsigned minProgress) {
    FileCliShared& shared = FileCliState();
    bool masterDone = false;
    {
        CCritSectScope hold(shared.lock);
        TFArray<FcTask*>& tasks = FcTasks().tasks;
        for (unsigned i = 0; i < tasks.Count();) {
            FcTask* task = tasks[i];
            if (!FcTaskCheck_CS(task, minProgress)) {
                ++i;
                continue;
            }
            FcTaskPostDone_CS(task);
            if (task->numbering == shared.masterTaskContext &&
                task->sequence == shared.masterTaskSequence) {
                shared.masterTaskSequence = 0;
                masterDone = true;
            }
            FcTaskDelete_CS(i);
        }
    }
    // Left until here so that the table is not loaded while the task list is being walked. This
    // function's own hold on the lock has ended, but a caller's may last.
    if (masterDone)
        FileCliLoadMasterTable(shared.masterFileId);
}

// Goes by `numbering`, not `owner`, so it matches tasks of the main context too. Requests already
// sent stay listed; FileCliDeliver refuses the answer if no other task holds the file.
void FileCliReleaseContextTasks() {
    PropContext* numbering = GetContextSafe();
    CCritSectScope hold(FileCliState().lock);
    TFArray<FcTask*>& tasks = FcTasks().tasks;
    for (unsigned i = tasks.Count(); i-- > 0;) {
        if (tasks[i]->numbering == numbering)
            FcTaskDelete_CS(i);
    }
}

// Nothing is sent here: the dropped files go out at the next FileCliSendRequests_CS, which passes
// over those still outstanding by their `requested` flag.
void FileCliDropRequestsFrom(uint32_t fileId) {
    CCritSectScope hold(FileCliState().lock);
    if (FcFile** live = FcTasks().files.Find(fileId))
        FcRequestsRelease_CS(*live, true);
    // The dropped files are considered again from each task's start.
    for (FcTask* task : FcTasks().tasks)
        task->progress = 0;
}

unsigned FileCliFilesReceived() {
    CCritSectScope hold(FileCliState().lock);
    return FcTasks().filesReceived;
}

namespace {

// The argument is unused; the tasks dropped are those of the context that is current during the
// call.
void FileCliContextDestroy(void*) {
    FileCliReleaseContextTasks();
}

struct FileCliRegistration {
    FileCliRegistration() { PropRegisterDestroyProc(FILECLI_PROP_SLOT, FileCliContextDestroy); }
};
const FileCliRegistration s_fileCliRegistration;

}  // namespace
