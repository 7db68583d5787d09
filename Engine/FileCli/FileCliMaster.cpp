// Installation, the start-up step and the master dependency table of the
// file client.

#include "Engine/FileCli/FileCli.h"
#include "Engine/FileCli/FileCliInt.h"

#include "Engine/FileCli/FcArchive.h"
#include "Engine/FileCli/FcEntry.h"
#include "Engine/FileCli/FcServer.h"

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Services/FileDeps/FileDeps.h"
#include "Services/IoTimer/IoTimer.h"

namespace {

// The code of a stored table whose entry cannot be decoded; the table's own
// load codes are below it.
constexpr unsigned FILECLI_CORRUPT_ENTRY = 0x100;

// The writer stored files: they may end tasks, and more requests may go.
void FileCliOnWritten() {
    {
        // The inner scope gives the client lock back before FileCliCheckTasks, which is not one of
        // the _CS functions that expect it held.
        CCritSectScope hold(FileCliState().lock);
        FileCliSendRequests_CS();
    }
    FileCliCheckTasks(0);
}

// Copies the table's id under the lock and releases it before FileCliLoadMasterTable, which takes
// the lock itself. An id of 0 means that no table was named. Queued requests are sent in either
// case, and the return value keeps the step from running again.
int32_t FileCliStartupProc(void*) {
    uint32_t masterFileId;
    {
        CCritSectScope hold(FileCliState().lock);
        masterFileId = FileCliState().masterFileId;
    }
    if (masterFileId)
        FileCliLoadMasterTable(masterFileId);
    FileCliOnWritten();
    return IO_TIMER_NEVER;
}

// Answers 0 on success. An entry that cannot be read or decoded gives 0x100, which the fatal
// message prints as 256, apart from the table's own load codes.
unsigned FileCliReadTable(uint32_t fileId, IFcDeps** table) {
    TFArray<uint8_t> entry;
    TFArray<uint8_t> contents;
    if (!FcArchiveReadEntry(fileId, &entry) ||
        !FcEntryDecode(entry.Ptr(), entry.Count(), &contents))
        return FILECLI_CORRUPT_ENTRY;
    return FileDepsLoad(contents.Count(), contents.Ptr(), table);
}

void FileCliInstallTable(IFcDeps* table) {
    FileCliShared& shared = FileCliState();
    CCritSectScope hold(shared.lock);
    // The archive gets the new table before the old one is deleted, so it is not left pointing at
    // freed memory.
    FcArchiveSetDepTable(table);
    delete shared.masterDepTable;
    shared.masterDepTable = table;
    shared.state = (shared.state | FILECLI_STATE_MASTER_LOADED) & ~FILECLI_STATE_MASTER_LOADING;
}

void FileCliCheckCorrupt(uint32_t fileId, uint32_t baseId, unsigned code) {
    if (!code)
        return;
    // The entry must be gone before LogFatal ends the program, or the next start would find the
    // same damaged table.
    FcArchiveDeleteAndFlush(fileId, baseId);
    LogFatal(__FILE__, __LINE__, "File %#x:%#x corrupt (%u)", fileId, baseId, code);
}

}  // namespace

FileCliShared& FileCliState() {
    // Allocated once and not deleted, so the lock and state stay usable while static objects are
    // destroyed at exit.
    static FileCliShared* s_shared = new FileCliShared;
    return *s_shared;
}

void FileCliInstall(IArchive* archive) {
    FcArchiveInstall(archive, FileCliOnWritten);
    IoTimer* startup = nullptr;
    IoTimerCreate(&startup, FileCliStartupProc, IO_TIMER_NEVER, "FileCliStartup", nullptr);
    CCritSectScope hold(FileCliState().lock);
    FileCliState().startup = startup;
    FileCliState().state |= FILECLI_STATE_INSTALLED;
}

void FileCliUninstall() {
    FileCliShared& shared = FileCliState();
    FcServerShutdown();
    IoTimer* startup;
    {
        CCritSectScope hold(shared.lock);
        startup = shared.startup;
        shared.startup = nullptr;
        shared.state &= ~FILECLI_STATE_INSTALLED;
    }
    // The timer is deleted without the client lock: FileCliStartupProc takes that lock, so waiting
    // for it here with the lock held could deadlock.
    if (startup)
        IoTimerDelete(startup, IO_TIMER_DELETE_WAIT);
    // The archive is detached first because it was given masterDepTable, which is deleted below.
    FcArchiveUninstall();
    CCritSectScope hold(shared.lock);
    FileCliClearTasks_CS();
    delete shared.masterDepTable;
    shared.masterDepTable = nullptr;
    shared.state = 0;
    shared.serverA = 0;
    shared.masterFileId = 0;
    shared.serverC = 0;
    shared.masterTaskContext = nullptr;
    shared.masterTaskSequence = 0;
}

uint32_t FileCliGetState() {
    CCritSectScope hold(FileCliState().lock);
    return FileCliState().state;
}

void FileCliLoadMasterTable(uint32_t fileId) {
    FileCliShared& shared = FileCliState();
    // The signed view refuses 0 and also ids from 0x80000000 up.
    if ((int) fileId <= 0) {
        LogMsg(LOG_SEVERITY_ERROR, "FileCli: no master table %#x", fileId);
        return;
    }
    {
        CCritSectScope hold(shared.lock);
        uint32_t deltaBase = 0;
        bool pending = false;
        if (!FcArchiveQuery(FILECLI_PRIORITY_SINGLE, fileId, FILECLI_MASTER_TABLE_BASE,
                            &deltaBase, &pending)) {
            // The loading bit keeps repeated calls from adding a second task for the table.
            if (!(shared.state & FILECLI_STATE_MASTER_LOADING)) {
                shared.state |= FILECLI_STATE_MASTER_LOADING;
                // A sequence number only has meaning within the context that issued it, so the two
                // are stored together.
                shared.masterTaskContext = GetContextSafe();
                shared.masterTaskSequence =
                    FileCliAddTask_CS(FILECLI_PRIORITY_SINGLE, fileId, FILECLI_MASTER_TABLE_BASE);
                FileCliSendRequests_CS();
            }
            return;
        }
    }
    // Reading and decoding run without the lock; FileCliInstallTable takes it again for the swap.
    IFcDeps* table = nullptr;
    const unsigned code = FileCliReadTable(fileId, &table);
    if (!code)
        FileCliInstallTable(table);
    else
        delete table;
    FileCliCheckCorrupt(fileId, FILECLI_MASTER_TABLE_BASE, code);
}
