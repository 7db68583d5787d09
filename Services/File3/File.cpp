/*
 * Opens, reads, writes and deletes files that lie on disk or in an archive, behind one kind of
 * handle. A path made of file id characters leads to an archive, any other path to the disk. Reads
 * that name no archive first ask the id resolver, while writes and deletions go straight to the
 * default archive. The free functions check their handle and forward to CFileHandle, which serves
 * a disk file when m_file is set and an archive file otherwise. Data taken from a handle has to be
 * given back before the last reference to the handle goes.
 */
#include "Services/File3/File.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/SpareList/SpareList.h"

#include <atomic>

namespace {

// An id is written as two base-65280 digits, each raised by 256 so that neither can be a
// terminator or a Latin-1 character. Id 1 is (256, 256) and id 65281 is (256, 257); the offset
// takes both raises and the 1-based start away again.
enum : uint32_t {
    FILE_PATH_ID_RANGE  = 65280,
    FILE_PATH_ID_BASE   = 256,
    FILE_PATH_ID_OFFSET = 16711935,  // 256 + 256 x 65,280 - 1
};

// Guarded by FileArchiveLock. No reference is taken here, so the archive has to outlive its time
// as the default.
IArchive* s_defaultArchive;
volatile uint32_t s_writesDisabled;
std::atomic<FFileIdResolver> s_idResolver{nullptr};

// Handles come from one free list under its own lock.
struct FileHandleSpares {
    CCritSect lock;
    CSpareList spares{MEM_ARENA_DEFAULT, MEM_CATEGORY_FILE_SERVICE};
};

// Never destroyed: handles may be released by code that runs at exit.
FileHandleSpares& FileHandleAllocator() {
    static TImmortal<FileHandleSpares> s_allocator;
    return s_allocator.Get();
}

// The archive meant by a caller's argument: its own, else the default.
IArchive* FileResolveArchive(IArchive* archive) {
    return archive ? archive : FileArchiveGetDefault();
}

// Where a read of a file id of the default archive goes: the resolver's
// archive (referenced while this lives) and file id, else the default
// archive and the id itself; no archive for an id the resolver finds in
// none.
class CFileIdTarget {
public:
    explicit CFileIdTarget(uint32_t fileId) : m_fileId(fileId) {
        const FFileIdResolver resolver = s_idResolver.load();
        // Without a resolver, or for id 0, the answer is the default archive.
        const unsigned answer =
            resolver && fileId ? resolver(fileId, &m_held, &m_fileId) : unsigned(FILE_ID_IN_DEFAULT);
        // The resolver must hand over an archive and a file id exactly when it answers
        // FILE_ID_IN_ARCHIVE.
        ASSERT(answer == FILE_ID_IN_ARCHIVE ? m_held && m_fileId : !m_held);
        m_missing = answer == FILE_ID_MISSING;
        // The resolver had m_fileId to write to, so the caller's id is restored for the other
        // answers.
        if (answer != FILE_ID_IN_ARCHIVE)
            m_fileId = fileId;
        m_archive = m_missing ? nullptr : m_held ? m_held : FileArchiveGetDefault();
    }
    ~CFileIdTarget() {
        // Gives back the reference the resolver handed over; a handle that outlives this object
        // needs its own, which NewArchive takes.
        if (m_held)
            m_held->Release();
    }
    // A copy would release the same reference twice.
    CFileIdTarget(const CFileIdTarget&) = delete;
    CFileIdTarget& operator=(const CFileIdTarget&) = delete;

    IArchive* Archive() const { return m_archive; }
    uint32_t FileId() const { return m_fileId; }
    bool Held() const { return m_held != nullptr; }
    bool Missing() const { return m_missing; }

private:
    IArchive* m_held = nullptr;
    IArchive* m_archive = nullptr;
    uint32_t m_fileId;
    bool m_missing = false;
};

// FileArchiveOpen in a known archive; held: the handle references it.
File::CFileHandle* FileArchiveOpenIn(IArchive* archivePtr, uint32_t fileId, uint8_t stream,
                                     unsigned flags, FArchiveReadCallback readCallback,
                                     FArchiveCompletionCallback completionCallback,
                                     void* userData, bool held, unsigned* error) {
    *error = FILE_SUCCESS;
    ASSERT(fileId);
    ASSERT(archivePtr);
    if (!fileId || !archivePtr) {
        *error = FILE_ERROR_BAD_PATH;
        return nullptr;
    }
    if (FileWritesDisallowed() && (flags & FILE_OPEN_WRITE)) {
        *error = FILE_ERROR_ACCESS;
        return nullptr;
    }
    ASSERT(!(~archivePtr->GetFlags() & (flags & (FILE_OPEN_READ | FILE_OPEN_WRITE))));
    // Finds requested rights the archive lacks: a read and write request to an archive that can
    // only read leaves the write bit, and the open is refused.
    if (~archivePtr->GetFlags() & (flags & (FILE_OPEN_READ | FILE_OPEN_WRITE))) {
        *error = FILE_ERROR_ACCESS;
        return nullptr;
    }
    // An open for neither reading nor writing starts nothing that could fail later, so the file's
    // presence is checked here.
    if (!(flags & (FILE_OPEN_READ | FILE_OPEN_WRITE)) && !archivePtr->HasFile(fileId, stream)) {
        *error = FILE_ERROR_BAD_PATH;
        return nullptr;
    }
    bool started = false;
    if (flags & FILE_OPEN_READ) {
        started = archivePtr->OpenStreamed(fileId, stream, readCallback, completionCallback,
                                           userData, false, error);
        // A failed read ends the open unless writing was asked for too, since a file about to be
        // written need not exist yet. The handle then carries started as false.
        if (!started && !(flags & FILE_OPEN_WRITE))
            return nullptr;
    }
    return File::CFileHandle::NewArchive(archivePtr, fileId, stream, flags, started, held);
}

// c0 and c1 of fileId; false (path empty) for an id that has no path.
bool FileWriteIdChars(uint32_t fileId, char16_t* path) {
    ASSERT(fileId);
    ASSERT(fileId <= ARCHIVE_FILE_ID_MAX);
    if (!fileId || fileId > ARCHIVE_FILE_ID_MAX) {
        path[0] = 0;
        return false;
    }
    // The low digit comes first. path needs room for three characters, or four when a stream is
    // added.
    path[0] = char16_t((fileId - 1) % FILE_PATH_ID_RANGE + FILE_PATH_ID_BASE);
    path[1] = char16_t((fileId - 1) / FILE_PATH_ID_RANGE + FILE_PATH_ID_BASE);
    path[2] = 0;
    return true;
}

}  // namespace

// --- Paths ----------------------------------------------------------------------

uint32_t ExtractArchiveFileId(const char16_t* path, uint8_t* stream) {
    if (stream)
        *stream = 0;
    // The tests run left to right, so a null or empty path, or one with a single character, is
    // rejected before anything past its terminator is read.
    if (!path || path[0] < FILE_PATH_ID_BASE || path[1] < FILE_PATH_ID_BASE)
        return 0;
    // A third character is optional and holds the stream; it must be at least 256 and the last
    // one. Longer text is an ordinary path.
    if (path[2] && (path[2] < FILE_PATH_ID_BASE || path[3]))
        return 0;
    // The cast keeps the low byte, which removes the raise of 256: 259 gives stream 3, and a
    // missing third character gives 0.
    if (stream)
        *stream = uint8_t(path[2]);
    return uint32_t(path[0]) + uint32_t(path[1]) * FILE_PATH_ID_RANGE - FILE_PATH_ID_OFFSET;
}

void MakeArchiveFileIdPath(uint32_t fileId, char16_t* path) {
    FileWriteIdChars(fileId, path);
}

void MakeArchiveFileIdStreamPath(uint32_t fileId, uint8_t stream, char16_t* path) {
    // Stream 0 adds no character, so its path equals the one MakeArchiveFileIdPath writes.
    if (FileWriteIdChars(fileId, path) && stream) {
        path[2] = char16_t(FILE_PATH_ID_BASE + stream);
        path[3] = 0;
    }
}

// The text shows the id alone; a stream in the path is dropped.
void ArchiveFileIdPathToText(const char16_t* path, char16_t* text, unsigned chars) {
    if (const uint32_t fileId = ExtractArchiveFileId(path, nullptr))
        StrPrintf(text, chars, u"0x%x", fileId);
    else
        StrCopy(text, path, chars);
}

// Both branches return a StrDup copy, so the caller frees the result the same way whether or not
// name was an id; null gives an empty text.
char16_t* FileRefFormatName(const char16_t* name) {
    if (const uint32_t fileId = ExtractArchiveFileId(name, nullptr)) {
        char16_t text[16];
        StrPrintf(text, 16, u"%#08x", fileId);
        return StrDup(text);
    }
    return StrDup(name ? name : u"");
}

// --- Default archive and write switch ---------------------------------------------

void FileArchiveSetDefault(IArchive* archive) {
    ASSERT(archive);
    CCritSectScope scope(FileArchiveLock());
    s_defaultArchive = archive;
}

IArchive* FileArchiveGetDefault() {
    CCritSectScope scope(FileArchiveLock());
    return s_defaultArchive;
}

void FileArchiveSetWriteDisabled(bool disabled) {
    s_writesDisabled = disabled;
}

bool FileWritesDisallowed() {
    return s_writesDisabled;
}

// --- Where reads of the default archive's file ids go ----------------------------

void FileSetIdResolver(FFileIdResolver resolver) {
    s_idResolver.store(resolver);
}

// Either one is enough for an id path to be looked up.
bool FileIdPathsHaveArchive() {
    return s_idResolver.load() || FileArchiveGetDefault();
}

// --- Archive files ------------------------------------------------------------------

File::CFileHandle* FileArchiveOpen(IArchive* archive, uint32_t fileId, uint8_t stream,
                                   unsigned flags, FArchiveReadCallback readCallback,
                                   FArchiveCompletionCallback completionCallback, void* userData,
                                   unsigned* error) {
    // A named archive is used as it is, and a write skips the resolver, so it lands in the default
    // archive under the caller's own id.
    if (archive || (flags & FILE_OPEN_WRITE))
        return FileArchiveOpenIn(FileResolveArchive(archive), fileId, stream, flags, readCallback,
                                 completionCallback, userData, false, error);
    // Lives until the return below is done, so a resolved archive stays referenced until the new
    // handle has taken its own reference.
    const CFileIdTarget target(fileId);
    if (target.Missing()) {
        *error = FILE_ERROR_NOT_FOUND;
        // Readers try again on later frames: one line per file in a while.
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "File 0x%08x is in no archive.",
                        fileId);
        return nullptr;
    }
    return FileArchiveOpenIn(target.Archive(), target.FileId(), stream, flags, readCallback,
                             completionCallback, userData, target.Held(), error);
}

File::CFileHandle* FileArchiveOpenStream(IArchive* archive, uint32_t fileId, uint8_t stream,
                                         unsigned flags, unsigned* error) {
    return FileArchiveOpen(archive, fileId, stream, flags, nullptr, nullptr, nullptr, error);
}

File::CFileHandle* FileArchiveOpenFile(uint32_t fileId, unsigned flags, unsigned* error) {
    return FileArchiveOpen(nullptr, fileId, 0, flags, nullptr, nullptr, nullptr, error);
}

uint32_t FileArchiveHasFile(IArchive* archive, uint32_t fileId, uint8_t stream) {
    ASSERT(fileId);
    if (archive)
        return fileId ? archive->HasFile(fileId, stream) : 0;
    const CFileIdTarget target(fileId);
    // Fails when no default archive is set and the resolver did not report the file missing.
    ASSERT(target.Archive() || target.Missing());
    return fileId && target.Archive() ? target.Archive()->HasFile(target.FileId(), stream) : 0;
}

// Deletion counts as a write: the switch refuses it before an archive is looked up, and the
// resolver is not asked.
bool FileArchiveDeleteFile(IArchive* archive, uint32_t fileId) {
    if (FileWritesDisallowed())
        return false;
    IArchive* archivePtr = FileResolveArchive(archive);
    ASSERT(archivePtr);
    return archivePtr && archivePtr->DeleteFile(fileId);
}

// Both results are zeroed first, so they are defined even when there is no archive to ask.
bool FileArchiveFindHardLinks(IArchive* archive, uint32_t fileId, uint32_t* lowest,
                              uint32_t* highest) {
    IArchive* archivePtr = FileResolveArchive(archive);
    ASSERT(archivePtr);
    *lowest = 0;
    *highest = 0;
    return archivePtr && archivePtr->FindHardLinks(fileId, lowest, highest);
}

// --- By path ----------------------------------------------------------------------------

File::CFileHandle* FileOpenEx(const char16_t* path, unsigned flags,
                              FArchiveReadCallback readCallback,
                              FArchiveCompletionCallback completionCallback, void* userData,
                              unsigned* error) {
    // ExtractArchiveFileId sets this even when it returns 0.
    uint8_t stream;
    if (const uint32_t fileId = ExtractArchiveFileId(path, &stream))
        return FileArchiveOpen(nullptr, fileId, stream, flags, readCallback, completionCallback,
                               userData, error);
    *error = FILE_SUCCESS;
    const unsigned syncFlags = (flags & FILE_OPEN_READ ? unsigned(FILE_SYNC_LOAD) : 0u) |
                               (flags & FILE_OPEN_WRITE ? unsigned(FILE_SYNC_WRITE) : 0u);
    // Opening for writing accepts a file that does not exist yet; opening only for reading
    // requires one.
    const unsigned mode = flags & FILE_OPEN_WRITE ? FILE_MODE_OPEN_ALWAYS : FILE_MODE_OPEN_EXISTING;
    IFile* file = nullptr;
    if (!FileOpenSync(path, syncFlags, mode, &file, error)) {
        // A failed open may still have produced a file object, whose reference has to be given
        // back.
        if (file)
            file->Release();
        return nullptr;
    }
    // The handle takes over the reference to file and releases it in its destructor.
    return File::CFileHandle::NewDisk(file, flags, readCallback, userData);
}

File::CFileHandle* FileOpen(const char16_t* path, unsigned flags, unsigned* error) {
    return FileOpenEx(path, flags, nullptr, nullptr, nullptr, error);
}

bool FileExists(const char16_t* path) {
    uint8_t stream;
    if (const uint32_t fileId = ExtractArchiveFileId(path, &stream))
        return FileArchiveHasFile(nullptr, fileId, stream) != 0;
    return DiskFileExists(path);
}

bool FileDelete(const char16_t* path) {
    if (const uint32_t fileId = ExtractArchiveFileId(path, nullptr))
        return FileArchiveDeleteFile(nullptr, fileId);
    return DiskFileDelete(path);
}

// --- Handle calls ---------------------------------------------------------------------------

bool FileIsReady(File::CFileHandle* handle, bool wait, uint32_t* result) {
    ASSERT(handle);
    return handle && handle->IsReady(wait, result);
}

uint32_t FileGetSize(File::CFileHandle* handle) {
    ASSERT(handle);
    return handle ? handle->GetSize() : 0;
}

const void* FileGetData(File::CFileHandle* handle, uint32_t* bytes) {
    ASSERT(handle);
    *bytes = 0;
    // The size is zeroed beforehand, so a null handle yields null and 0 bytes.
    return handle ? handle->GetData(bytes) : nullptr;
}

void FileReleaseData(File::CFileHandle* handle, const void* data) {
    ASSERT(handle);
    if (handle)
        handle->ReleaseData(data);
}

void FileWrite(File::CFileHandle* handle, const void* data, uint32_t bytes, unsigned writeFlags) {
    ASSERT(handle);
    if (handle)
        handle->Write(data, bytes, writeFlags);
}

// Gives back one reference, such as the one a new handle starts with.
void HandleRelease(File::CFileHandle* handle) {
    ASSERT(handle);
    if (handle)
        handle->DecRef();
}

namespace File {

CFileHandle* CFileHandle::NewDisk(IFile* file, unsigned flags, FArchiveReadCallback readCallback,
                                  void* userData) {
    auto* handle = new CFileHandle(flags);
    handle->m_file = file;
    handle->m_readCallback = readCallback;
    handle->m_userData = userData;
    // The read callback of a disk file is called by the handle itself, so the handle also owes it
    // the closing call. For an archive file the callback went to OpenStreamed instead, and
    // NewArchive sets no such debt.
    handle->m_closeOwed = readCallback != nullptr;
    handle->IncRef();
    return handle;
}

CFileHandle* CFileHandle::NewArchive(IArchive* archive, uint32_t fileId, uint8_t stream,
                                     unsigned flags, bool started, bool held) {
    auto* handle = new CFileHandle(flags);
    // Taken only for an archive that came from the resolver; the default or a named archive is
    // used without a reference.
    if (held)
        archive->AddRef();
    handle->m_holdsArchive = held;
    handle->m_archive = archive;
    handle->m_fileId = fileId;
    handle->m_stream = stream;
    handle->m_started = started;
    handle->IncRef();
    return handle;
}

void* CFileHandle::operator new(size_t bytes) {
    FileHandleSpares& allocator = FileHandleAllocator();
    // Handles may be created and released on different threads, and the free list is shared by
    // them all, so both operators take its lock.
    CCritSectScope scope(allocator.lock);
    return allocator.spares.Alloc(unsigned(bytes), __FILE__);
}

void CFileHandle::operator delete(void* handle) {
    FileHandleSpares& allocator = FileHandleAllocator();
    CCritSectScope scope(allocator.lock);
    allocator.spares.Free(handle);
}

CFileHandle::~CFileHandle() {
    // Each GetData must have been matched by a ReleaseData by now.
    ASSERT(!m_lockCount);
    // The callback hears of the close while the file is still held.
    if (m_closeOwed)
        m_readCallback(nullptr, 0, 0, 0, ARCHIVE_READ_CLOSE, m_userData);
    if (m_file)
        m_file->Release();
    else
        m_archive->CloseFile(m_fileId, m_stream, &m_started);
    // Comes last, because CloseFile above still needs the archive.
    if (m_holdsArchive)
        m_archive->Release();
}

bool CFileHandle::IsReady(bool wait, uint32_t* result) {
    ASSERT(m_flags & FILE_OPEN_READ);
    if (result)
        *result = 0;
    // A handle opened only for writing is never ready.
    if (!(m_flags & FILE_OPEN_READ))
        return false;
    // For a disk file the state is reported at once and result stays 0; wait matters only for an
    // archive file.
    if (m_file)
        return m_file->IsDone();
    // A read open that failed (a handle also for writing) has nothing to
    // wait for.
    if (!m_started)
        return true;
    return m_archive->IsFileLoaded(m_fileId, m_stream, wait, result);
}

uint32_t CFileHandle::GetSize() {
    // Does not wait, so 0 can mean an empty file or one that is still loading.
    if (!IsReady(false, nullptr))
        return 0;
    // The size comes with the contents; the read callback does not see them.
    uint32_t bytes = 0;
    if (m_file) {
        // Locks only to learn the size and unlocks at once; m_lockCount is untouched because the
        // caller receives no data.
        m_file->UnlockData(m_file->LockData(&bytes));
    } else if (m_started) {
        if (!m_archive->GetFileData(m_fileId, m_stream, &bytes))
            bytes = 0;
        m_archive->ReleaseFileData(m_fileId, m_stream);
    }
    return bytes;
}

const void* CFileHandle::GetData(uint32_t* bytes) {
    ASSERT(m_flags & FILE_OPEN_READ);
    *bytes = 0;
    if (!(m_flags & FILE_OPEN_READ))
        return nullptr;
    // Counted before the outcome is known, so the caller owes a ReleaseData even when null comes
    // back from the steps below.
    ++m_lockCount;
    if (m_file) {
        const void* data = m_file->LockData(bytes);
        // A disk file is passed to the callback whole, as first and last piece in one, at each
        // GetData. A nonzero answer refuses the data, which is then unlocked here and reported as
        // null with 0 bytes.
        if (m_readCallback &&
            m_readCallback(data, *bytes, 0, *bytes, ARCHIVE_READ_FIRST | ARCHIVE_READ_LAST,
                           m_userData)) {
            m_file->UnlockData(data);
            *bytes = 0;
            return nullptr;
        }
        return data;
    }
    if (!m_started)
        return nullptr;
    return m_archive->GetFileData(m_fileId, m_stream, bytes);
}

void CFileHandle::ReleaseData(const void* data) {
    ASSERT(m_flags & FILE_OPEN_READ);
    if (!(m_flags & FILE_OPEN_READ))
        return;
    ASSERT(m_lockCount);
    // A release without a matching GetData stops here, before it could unbalance the file's or the
    // archive's own locks.
    if (!m_lockCount)
        return;
    --m_lockCount;
    if (m_file) {
        // Data that the read callback refused was given back already.
        if (data)
            m_file->UnlockData(data);
    } else if (m_started) {
        // Done whatever data is, so a null from GetFileData is balanced as well.
        m_archive->ReleaseFileData(m_fileId, m_stream);
    }
}

void CFileHandle::Write(const void* data, uint32_t bytes, unsigned writeFlags) {
    ASSERT(m_flags & FILE_OPEN_WRITE);
    if (!(m_flags & FILE_OPEN_WRITE))
        return;
    // A disk file has its contents replaced and ignores writeFlags. The archive receives the
    // address of m_started, as it does in CloseFile, so it can change what later calls on this
    // handle see.
    if (m_file)
        m_file->Replace(bytes, data);
    else
        m_archive->WriteFileCompressed(m_fileId, m_stream, bytes, data, writeFlags, &m_started);
}

}  // namespace File
