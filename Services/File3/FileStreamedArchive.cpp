// The archive's side of the streamed reads: opens, closes, waits for data,
// the scheduler and the routing of the container's reads, and the counting
// of writes on the file objects.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileRandom.h"
#include "Services/File3/FileScheduler.h"
#include "Services/File3/FileStreamed.h"

#include <new>

namespace File {
namespace {

// The open file of (fileId, stream); its absence is misuse.
CStreamedFile* StreamedFindOpen_CS(CArchive* archive, uint32_t fileId, uint8_t stream) {
    CStreamedFile** fileFindResult = archive->FindOpenFile_CS(fileId, stream);
    // The null return still counts when ASSERT lets execution go on, as it does under the
    // assertion catcher in the tests. That test compares the assertion text too, so the name of
    // this variable is part of what it checks.
    ASSERT(fileFindResult);
    return fileFindResult ? *fileFindResult : nullptr;
}

}  // namespace

// Opens of one stream meet in a single object, found by its MFT index. Both successful paths call
// AddOpen once and both failures return before it, so a refused open leaves the archive's open
// count alone.
bool CArchive::OpenStreamed(uint32_t fileId, uint8_t stream, FArchiveReadCallback readCallback,
                            FArchiveCompletionCallback completionCallback, void* userData,
                            bool raw, unsigned* error) {
    *error = FILE_SUCCESS;
    CCritSectScope scope(FileArchiveLock());
    for (;;) {
        // Looked up again on every pass: WaitWrites_CS releases the lock, and the write it waited
        // for may have changed the index, sizes and offset.
        uint32_t mftIndex, storedBytes, extraBytes;
        uint64_t offset;
        if (!ArchiveGetStreamInfo(m_container, fileId, stream, &mftIndex, &storedBytes,
                                  &extraBytes, &offset)) {
            *error = FILE_ERROR_NOT_FOUND;
            return false;
        }
        const uint64_t sortKey = ReadSortKey(m_archiveIndex, offset);
        if (CStreamedFile** entry = m_openFiles.Find(mftIndex)) {
            CStreamedFile* file = *entry;
            if (file->IsWriting_CS()) {
                file->WaitWrites_CS();
                continue;  // the table may have changed meanwhile
            }
            if (!file->Share_CS(readCallback, completionCallback, userData, raw, storedBytes,
                                extraBytes, sortKey, error))
                return false;
            AddOpen();
            return true;
        }
        // The new object comes with the reference of this open. The queue takes its own below, so
        // a close cannot destroy a request that the scheduler still holds.
        CStreamedFile* file =
            CStreamedFile::CreateRead_CS(this, fileId, stream, mftIndex, storedBytes, extraBytes,
                                         sortKey, readCallback, completionCallback, userData, raw);
        m_openFiles.Set(mftIndex, file);
        AddOpen();
        file->AddRef();  // the queue's
        m_scheduler->Enqueue(file);
        return true;
    }
}

// A false flag returns before the lock is taken, so closing twice through the same flag ends one
// open only.
void CArchive::CloseFile(uint32_t fileId, uint8_t stream, bool* started) {
    if (!*started)
        return;
    CCritSectScope scope(FileArchiveLock());
    if (CStreamedFile* file = StreamedFindOpen_CS(this, fileId, stream))
        file->CloseOpen_CS();
    *started = false;
}

// Without wait, a lock held elsewhere also gives false and leaves *result untouched, so false does
// not prove that the read is unfinished. Once the lock is held, *result is filled even for a read
// still running.
bool CArchive::IsFileLoaded(uint32_t fileId, uint8_t stream, bool wait, uint32_t* result) {
    CCritSect& lock = FileArchiveLock();
    if (!wait && !lock.TryEnter())
        return false;
    if (wait)
        lock.Enter();
    CStreamedFile** fileFindResult = FindOpenFile_CS(fileId, stream);
    if (!fileFindResult) {
        LogMsg(LOG_SEVERITY_ERROR, "File 0x%x stream 0x%x deleted while open for reading", fileId,
               stream);
        ASSERT(fileFindResult);
        lock.Leave();
        return false;
    }
    CStreamedFile* file = *fileFindResult;
    const bool loaded = file->IsDone_CS();
    if (result)
        *result = file->GetResult_CS();
    lock.Leave();
    return loaded;
}

const void* CArchive::GetFileData(uint32_t fileId, uint8_t stream, uint32_t* bytes) {
    *bytes = 0;
    CCritSectScope scope(FileArchiveLock());
    CStreamedFile* file = StreamedFindOpen_CS(this, fileId, stream);
    if (!file)
        return nullptr;
    // A read deep in the queue would first wait for those ahead of it, so it moves to the head.
    // Wait_CS releases the lock, and the caller's own open has to last until this returns.
    m_scheduler->Promote(file);
    file->Wait_CS();
    return file->LockData_CS(bytes);
}

const void* CArchive::GetFileBuffer(uint32_t fileId, uint8_t stream, uint32_t* total,
                                    uint32_t* extra) {
    *total = 0;
    *extra = 0;
    CCritSectScope scope(FileArchiveLock());
    CStreamedFile* file = StreamedFindOpen_CS(this, fileId, stream);
    if (!file)
        return nullptr;
    // Nothing is promoted here: a queued read keeps its place and the wait lasts until its turn
    // has come and gone.
    file->Wait_CS();
    return file->LockBuffer_CS(total, extra);
}

void CArchive::ReleaseFileData(uint32_t fileId, uint8_t stream) {
    CCritSectScope scope(FileArchiveLock());
    if (CStreamedFile* file = StreamedFindOpen_CS(this, fileId, stream))
        file->UnlockData_CS();
}

void CArchive::CreateScheduler() {
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CArchiveScheduler), MEM_CATEGORY_ARCHIVE);
    m_scheduler = new (memory) CArchiveScheduler;
    m_ownsScheduler = true;
}

// The scheduler was built by placement new, hence the explicit destructor call before MemFree.
// Without the ownership flag the pointer is left as it is.
void CArchive::DestroyScheduler() {
    if (!m_scheduler || !m_ownsScheduler)
        return;
    m_scheduler->~CArchiveScheduler();
    MemFree(m_scheduler);
    m_scheduler = nullptr;
    m_ownsScheduler = false;
}

// The request does not say who asked, so it goes to the operation now active, a streamed file
// before a random access read.
bool CArchive::IssueActiveRead_CS(void* buffer, uint64_t offset, uint32_t bytes) {
    if (m_activeFile)
        return m_activeFile->IssueRead_CS(buffer, offset, bytes);
    if (m_activeRandomAccessReadOp)
        return m_activeRandomAccessReadOp->IssueRead_CS(buffer, offset, bytes);
    ASSERT_ALWAYS("Unexpected async read request from the archive service.");
    return false;
}

CStreamedFile* CArchive::NewWriteFile_CS(uint32_t fileId, uint8_t stream, uint32_t mftIndex,
                                         bool open) {
    CStreamedFile* file = CStreamedFile::CreateWrite_CS(this, fileId, stream, mftIndex, open);
    m_openFiles.Set(mftIndex, file);
    return file;
}

void CArchive::AddFileOpen_CS(CStreamedFile* file) {
    file->AddOpen_CS();
}

bool CArchive::IsFileWriting_CS(const CStreamedFile* file) const {
    return file->IsWriting_CS();
}

// Waits for writes alone; a read of the file may still be queued or running on return.
void CArchive::WaitFile_CS(CStreamedFile* file) {
    file->WaitWrites_CS();
}

void CArchive::FileWriteStarted_CS(CStreamedFile* file) {
    file->WriteStarted_CS();
}

void CArchive::FileWriteDone_CS(CStreamedFile* file) {
    file->WriteDone_CS();
}

}  // namespace File
