// The archive: opening, lifetime, the container's callbacks (reads, flushes
// and syncs) and the IArchive operations other than reads and writes.

#include "Services/File3/FileArchive.h"

#include "Services/File3/FileArchiveDisk.h"
#include "Services/File3/File.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cstddef>
#include <new>

namespace {

// Longest stored header that is read into a stack buffer; a longer one gets a temporary heap
// block. The header this layer writes is 8 bytes, so the heap is for larger headers only.
enum : unsigned { ARCHIVE_HEADER_STACK_BYTES = 64 };

// Reads and parses the header of a stored file (bytes long, within its
// first block).
bool FileArchiveReadHeader(CArchiveContainer* container, uint32_t mftIndex, uint32_t bytes,
                           uint32_t* decompressedBytes) {
    uint8_t stackHeader[ARCHIVE_HEADER_STACK_BYTES];
    uint8_t* header = stackHeader;
    if (bytes > ARCHIVE_HEADER_STACK_BYTES)
        header = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_TEMP, bytes, MEM_CATEGORY_FILE_SERVICE));
    // Parsing runs only on bytes that were read successfully. Both outcomes go on to the release
    // below, so a heap buffer is freed on failure too.
    const bool valid = ArchiveReadSync(container, mftIndex, 0, bytes, header) &&
                       ArchiveParseFileHeader(header, bytes, decompressedBytes);
    if (header != stackHeader)
        MemFree(header);
    return valid;
}

}  // namespace

CCritSect& FileArchiveLock() {
    // Constructed on the first call, so the lock can be used before this file's other statics
    // would be ready.
    static CCritSect s_lock;
    return s_lock;
}

IArchive* ArchiveOpen(const char16_t* path, uint32_t programId, unsigned flags, unsigned* error,
                      FArchiveOpenProgress progress, uint32_t* corrupt, uint32_t byteOrder) {
    unsigned ignored;
    // Lets the rest of the function store through error without testing it each time.
    if (!error)
        error = &ignored;
    *error = FILE_SUCCESS;
    if (corrupt)
        *corrupt = 0;
    // A file-id path names a file inside an archive, so it cannot name the archive itself.
    ASSERT(!ExtractArchiveFileId(path, NULL));
    if (ExtractArchiveFileId(path, NULL)) {
        *error = FILE_ERROR_BAD_PATH;
        return nullptr;
    }

    // The object is built in a raw block, which is why Release ends with an explicit destructor
    // call and MemFree instead of delete.
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(File::CArchive), MEM_CATEGORY_FILE_SERVICE);
    auto* archive = new (memory) File::CArchive;
    // Flags and progress must be in place before Open: the flags choose the open mode and the
    // container callbacks, and the container may report progress while it opens.
    archive->m_flags = flags;
    archive->m_progress = progress;
    *error = archive->Open(path, programId, corrupt, byteOrder);
    if (*error == FILE_SUCCESS)
        return archive;
    // Drops the only reference. The destructor then undoes however much of Open had succeeded.
    archive->Release();
    return nullptr;
}

namespace File {

// Lifetime -------------------------------------------------------------------

CArchive::~CArchive() {
    // Each step is guarded because a failed Open can leave any of the later members unset. The
    // file is closed last, since the container's callbacks and the scheduler's reads depend on it.
    if (m_ownsScheduler)
        DestroyScheduler();
    if (m_container)
        ArchiveContainerClose(m_container, nullptr);
    if (m_file)
        m_file->Close();
    ASSERTMSG(m_openFiles.Count() == 0, "m_count == 0");
}

void CArchive::Release() {
    ASSERT(m_refCount);
    if (!m_refCount)
        return;
    // Only the caller that brings the count to 0 goes on to destroy the archive; nothing may touch
    // a member after that.
    if (AtomicDecrement(&m_refCount))
        return;
    this->~CArchive();
    MemFree(this);
}

void CArchive::AddRef() {
    AtomicIncrement(&m_refCount);
}

uint32_t CArchive::GetRefCount() const {
    return m_refCount;
}

void CArchive::AddOpen() {
    // The reference comes first here and goes last in ReleaseOpen, so the counter is only ever
    // changed on an archive that is still alive.
    AddRef();
    AtomicIncrement(&m_openCount);
}

void CArchive::ReleaseOpen() {
    AtomicDecrement(&m_openCount);
    Release();
}

unsigned CArchive::Open(const char16_t* path, uint32_t programId, uint32_t* corrupt,
                        uint32_t byteOrder) {
    if (!EnvGetFullPath(path, ENV_MAX_PATH, m_path))
        return FILE_ERROR_BAD_PATH;
    unsigned error = FILE_SUCCESS;
    // A writable open creates a missing file, while a read-only open fails on one.
    const unsigned mode = (m_flags & FILE_OPEN_WRITE) ? FILE_MODE_OPEN_ALWAYS
                                                      : FILE_MODE_OPEN_EXISTING;
    m_file = FileOpenAsync(m_path, PlatformFlags(), mode, &error, &m_fileSize);
    if (!m_file)
        return error;
    m_fileTime = m_file->GetLastWriteTime();
    CreateScheduler();
    // Set before the container is opened, so that the destructor also destroys the scheduler when
    // the container fails.
    m_ownsScheduler = true;
    if (!OpenContainer(programId, corrupt, byteOrder))
        return FILE_ERROR_ARCHIVE_OPEN;
    return FILE_SUCCESS;
}

bool CArchive::OpenContainer(uint32_t programId, uint32_t* corrupt, uint32_t byteOrder) {
    // Starts with every callback null. For a read-only archive the write, flush, sync and
    // set-aside entries stay that way.
    ArchiveCallbacks callbacks = {};
    callbacks.readSync = ContainerReadSync;
    callbacks.readAsync = ContainerReadAsync;
    callbacks.progress = ContainerProgress;
    const bool writable = m_flags & FILE_OPEN_WRITE;
    if (writable) {
        callbacks.write = ContainerWrite;
        callbacks.writeSync = ContainerWriteSync;
        callbacks.flush = ContainerFlush;
        callbacks.sync = ContainerSync;
        callbacks.setAside = ContainerSetAside;
    }
    // Held until m_container is assigned: a flush or sync completion arriving on another thread
    // waits for this lock in IoDone, and so does not use the member too early.
    CCritSectScope lock(FileArchiveLock());
    m_container = ArchiveContainerOpen(programId, writable, m_fileSize, callbacks, this, corrupt,
                                       byteOrder);
    return m_container != nullptr;
}

// Keeps a damaged file under a new name and puts an empty one in its place.
bool CArchive::SetAside() {
    char16_t aside[ENV_MAX_PATH];
    if (!FileArchiveDiskMoveAside(m_path, aside, ENV_MAX_PATH))
        return false;
    unsigned error;
    uint64_t size;
    // CREATE_NEW refuses an existing file, so whatever may have appeared at the path since the
    // move is not overwritten.
    IFileAsync* file = FileOpenAsync(m_path, PlatformFlags(), FILE_MODE_CREATE_NEW, &error, &size);
    if (!file) {
        // m_file has not been touched yet, so restoring the name brings back the state before the
        // call.
        FileArchiveDiskMoveBack(aside, m_path);
        return false;
    }
    LogMsg(LOG_SEVERITY_ERROR, u"Archive '%s' is not usable; it was kept as '%s'", m_path, aside);
    // The old file is given up only once its replacement is open. Size and time must change with
    // it, because the bounds check relies on m_fileSize.
    m_file->Close();
    m_file = file;
    m_fileSize = size;
    m_fileTime = file->GetLastWriteTime();
    return true;
}

// Container callbacks ----------------------------------------------------------

bool CArchive::IsWithinFile_CS(uint64_t offset, uint32_t bytes) const {
    // Compares against the room left instead of adding offset and bytes, which could wrap. With a
    // size of 1,000, a read of 200 at 900 has 100 left and is refused; the first test keeps the
    // subtraction from going below 0.
    if (offset <= m_fileSize && bytes <= m_fileSize - offset)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Archive read of %u bytes at %llu is beyond the end (%llu)", bytes,
           (unsigned long long)offset, (unsigned long long)m_fileSize);
    return false;
}

bool CArchive::ContainerReadSync(void* context, void* buffer, uint64_t offset, uint32_t bytes) {
    auto* archive = static_cast<CArchive*>(context);
    if (!archive->IsWithinFile_CS(offset, bytes))
        return false;
    // An empty read within bounds succeeds without touching the file.
    if (bytes)
        archive->m_file->ReadSync(offset, bytes, buffer);
    return true;
}

bool CArchive::ContainerReadAsync(void* context, void* buffer, uint64_t offset, uint32_t bytes) {
    auto* archive = static_cast<CArchive*>(context);
    // The bounds are checked first, so a read beyond the end is logged and answered with false
    // before anything is issued.
    return archive->IsWithinFile_CS(offset, bytes) &&
           archive->IssueActiveRead_CS(buffer, offset, bytes);
}

void CArchive::ContainerWriteSync(void* context, const void* buffer, uint64_t offset,
                                  uint32_t bytes) {
    auto* archive = static_cast<CArchive*>(context);
    archive->m_file->WriteSync(offset, bytes, buffer);
    // Grows the known size at once, so a following read of these bytes passes the bounds check.
    archive->WriteCompleted_CS(offset + bytes);
}

void CArchive::WriteCompleted_CS(uint64_t end) {
    // The size never shrinks here. At 4,096 bytes, a write ending at 1,536 changes nothing, and
    // one ending at 4,608 makes it 4,608.
    if (end > m_fileSize)
        m_fileSize = end;
}

void CArchive::ContainerProgress(void* context, unsigned numerator, unsigned denominator) {
    auto* archive = static_cast<CArchive*>(context);
    if (archive->m_progress)
        archive->m_progress(numerator, denominator);
}

bool CArchive::ContainerSetAside(void* context) {
    return static_cast<CArchive*>(context)->SetAside();
}

// Flushes and syncs of a commit --------------------------------------------------

void CArchive::IoStart_CS() {
    // Only the step from 0 to 1 takes the reference and raises m_flushActive; further flushes and
    // syncs share both.
    if (m_ioCount++)
        return;
    AddRef();
    AtomicIncrement(&m_flushActive);
}

void CArchive::ContainerFlush(void* context) {
    auto* archive = static_cast<CArchive*>(context);
    // Counted before the platform call, since the completion may arrive on another thread and must
    // find its I/O counted.
    archive->IoStart_CS();
    archive->m_file->Flush(archive, nullptr);
}

void CArchive::ContainerSync(void* context) {
    auto* archive = static_cast<CArchive*>(context);
    archive->IoStart_CS();
    archive->m_file->Sync(archive, nullptr);
}

// A platform flush completes once the writes before it are on the disk, so
// the container's commit may then name them.
void CArchive::OnFileFlush(IFileAsync* file, uint32_t ioId, uint64_t newSize) {
    IoDone(0);
}

void CArchive::OnFileSync(IFileAsync* file, uint32_t ioId) {
    IoDone(1);
}

void CArchive::IoDone(unsigned phase) {
    bool idle;
    {
        CCritSectScope lock(FileArchiveLock());
        // Reported while this I/O is still counted. If the container starts another flush or sync
        // from here, the count goes 1, 2, then back to 1, and the shared reference is kept
        // throughout.
        ArchiveOnIoComplete(m_container, phase);
        ASSERT(m_ioCount);
        if (m_ioCount)
            --m_ioCount;
        idle = !m_ioCount;
        if (idle)
            AtomicDecrement(&m_flushActive);
    }
    // Done after the lock is dropped, because this may destroy the archive. The decision comes
    // from the local, as the members may change once the lock is free.
    if (idle)
        Release();
}

void CArchive::OnFileRead(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                          void* buffer) {
    // The archive passes itself as the notify object for flushes and syncs only, so a read or
    // write completion has no handling here.
    ASSERT_ALWAYS("Unexpected read completion on the archive.");
}

void CArchive::OnFileWrite(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                           const void* buffer) {
    ASSERT_ALWAYS("Unexpected write completion on the archive.");
}

// IArchive -----------------------------------------------------------------------

bool CArchive::CheckWritable() {
    ASSERT(m_flags & FILE_OPEN_WRITE);
    return m_flags & FILE_OPEN_WRITE;
}

void CArchive::SetAutoFlush(bool autoFlush) {
    CCritSectScope lock(FileArchiveLock());
    ArchiveSetAutoFlush(m_container, autoFlush);
}

void CArchive::GetFileTable(TFArray<ArchiveStreamRecord>* records) {
    CCritSectScope lock(FileArchiveLock());
    ArchiveGetFileTable(m_container, records);
}

bool CArchive::CreateHardLink(uint32_t fileId, uint32_t targetFileId) {
    ASSERT(fileId);
    if (!fileId || !CheckWritable())
        return false;
    CCritSectScope lock(FileArchiveLock());
    // Set before the attempt, so the archive counts as dirty even when the link is refused.
    m_dirty = true;
    return ArchiveCreateHardLink(m_container, fileId, targetFileId);
}

bool CArchive::DeleteFile(uint32_t fileId) {
    ASSERT(fileId);
    if (!fileId || !CheckWritable())
        return false;
    CCritSectScope lock(FileArchiveLock());
    m_dirty = true;
    return ArchiveDeleteFile(m_container, fileId);
}

bool CArchive::FindHardLinks(uint32_t fileId, uint32_t* lowest, uint32_t* highest) {
    ASSERT(fileId);
    CCritSectScope lock(FileArchiveLock());
    ArchiveFindHardLinks(m_container, fileId, lowest, highest);
    // A lowest id of 0 means that no link was found. The result is read back through lowest, so
    // the caller must supply it.
    return *lowest != 0;
}

uint32_t CArchive::HasFile(uint32_t fileId, uint8_t stream) {
    ASSERT(fileId);
    CCritSectScope lock(FileArchiveLock());
    // The answer holds for the moment of the call; after the lock is released another thread may
    // delete or rewrite the stream.
    return ArchiveFindStream(m_container, fileId, stream);
}

CStreamedFile** CArchive::FindOpenFile_CS(uint32_t fileId, uint8_t stream) {
    // The table is keyed by MFT index, so ids that are hard links of each other find the same open
    // file. The answer points into the table and is for use under the lock.
    const uint32_t mftIndex = ArchiveFindStream(m_container, fileId, stream);
    return mftIndex ? m_openFiles.Find(mftIndex) : nullptr;
}

bool CArchive::GetFileSize(uint32_t fileId, uint8_t stream, uint32_t* size) {
    ASSERT(fileId);
    *size = 0;
    CCritSectScope lock(FileArchiveLock());
    if (!fileId)
        return false;
    // A write still on its way to the disk (the asynchronous layer reports
    // writes done once they are queued) is awaited, not an error.
    WaitForWrites_CS(fileId, stream);
    uint32_t mftIndex;
    uint32_t storedBytes;
    uint32_t headerBytes;
    uint64_t offset;
    if (!ArchiveGetStreamInfo(m_container, fileId, stream, &mftIndex, &storedBytes, &headerBytes,
                              &offset))
        return false;
    // Without a header the size follows from the stored length alone: 100,008 stored bytes span
    // two blocks, so two CRC words go and 100,000 bytes remain.
    if (!headerBytes) {
        *size = ArchiveDataSize(storedBytes);
        return true;
    }
    // A header that runs into a CRC word is not one this layer wrote.
    const uint32_t dataBytes = ArchiveDataSize(storedBytes);
    // The second test also keeps the subtraction below from wrapping: 8 stored bytes hold 4 of
    // data, so a header of 8 is refused.
    if (headerBytes > ARCHIVE_FILE_BLOCK_DATA || headerBytes > dataBytes)
        return false;

    // Stays 0 when the header has no size record, and the size is then what follows the header:
    // 1,012 stored bytes hold 1,008 of data, less an 8-byte header gives 1,000.
    uint32_t decompressedBytes = 0;
    if (!FileArchiveReadHeader(m_container, mftIndex, headerBytes, &decompressedBytes))
        return false;
    *size = decompressedBytes ? decompressedBytes : dataBytes - headerBytes;
    return true;
}

bool CArchive::OpenFile(uint32_t fileId, uint8_t stream, unsigned flags, bool* started) {
    ASSERT(fileId);
    *started = false;
    const unsigned access = flags & (FILE_OPEN_READ | FILE_OPEN_WRITE);
    ASSERT(!(~m_flags & access));
    // The expression keeps the access bits that the archive was not opened with, so asking to
    // write to a read-only archive leaves the write bit and fails.
    if (!fileId || (~m_flags & access))
        return false;
    if (!access)
        return HasFile(fileId, stream) != 0;
    if (flags & FILE_OPEN_READ) {
        unsigned error;
        *started = OpenStreamed(fileId, stream, nullptr, nullptr, nullptr, false, &error);
        // With writing also asked, a failed read is accepted, since the file may not exist yet.
        // *started then stays false, which tells the first write to open the file for the handle.
        return *started || (flags & FILE_OPEN_WRITE);
    }
    return true;
}

bool CArchive::IsIdle() {
    CCritSectScope lock(FileArchiveLock());
    // Every source of outstanding work must be clear at once, under one lock. The answer can go
    // stale as soon as the lock is released.
    return !m_openFiles.Count() && !m_ioCount && ArchiveIsIdle(m_container) && !m_openCount &&
           !m_flushActive;
}

unsigned CArchive::GetFlags() {
    return m_flags;
}

uint64_t CArchive::GetFileTime() {
    // Later writes do not update this; it changes after the open only when a damaged file is set
    // aside and replaced.
    return m_fileTime;
}

}  // namespace File
