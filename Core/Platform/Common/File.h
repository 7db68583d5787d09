#pragma once
// Disk files. An asynchronous file (IFileAsync) reads, writes, flushes and
// changes its size on the File pool; its operations retire in issue order and
// each has an id that can be waited for. A synchronous file (IFile) is one
// shared object per full path whose whole contents are read into one buffer
// in the background and written back whole.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

// Open results.
enum : unsigned {
    FILE_SUCCESS           = 0,
    FILE_ERROR_NOT_FOUND   = 2,  // also not a disk file
    FILE_ERROR_BAD_PATH    = 3,
    FILE_ERROR_ACCESS      = 4,  // access denied or already exists
    FILE_ERROR_SHARING     = 5,  // sharing violation
};

// Open flags of FileOpenAsync. Reading is also shared when the file is
// opened for reading only.
enum : unsigned {
    FILE_OPEN_READ        = 1,
    FILE_OPEN_WRITE       = 2,  // read and write access
    FILE_OPEN_SHARE_READ  = 4,
    FILE_OPEN_SHARE_WRITE = 8,
};

// Creation modes.
enum : unsigned {
    FILE_MODE_CREATE_NEW    = 0,
    FILE_MODE_CREATE_ALWAYS = 1,
    FILE_MODE_OPEN_EXISTING = 2,
    FILE_MODE_OPEN_ALWAYS   = 3,
    FILE_OPEN_MODES         = 4,
};

// Flags of FileOpenSync.
enum : unsigned {
    FILE_SYNC_LOAD      = 1,  // read the contents now
    FILE_SYNC_WRITE     = 2,  // writing is required
    FILE_SYNC_READ_ONLY = 4,  // open for reading only
};

// A size argument meaning "leave the size as it is".
inline constexpr uint64_t FILE_SIZE_UNCHANGED = ~uint64_t(0);

class IFileAsync;

// Completion sink of asynchronous operations, called on the File pool.
class IFileNotify {
public:
    virtual void OnFileRead(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                            void* buffer) = 0;
    virtual void OnFileWrite(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                             const void* buffer) = 0;
    // newSize is FILE_SIZE_UNCHANGED when the flush changed no size.
    virtual void OnFileFlush(IFileAsync* file, uint32_t ioId, uint64_t newSize) = 0;
    virtual void OnFileSync(IFileAsync* file, uint32_t ioId) = 0;
    virtual ~IFileNotify() = default;
};

// A file opened for asynchronous I/O. The asynchronous operations hand back
// their id (never 0) through ioId when it is given. Failed transfers are
// fatal errors. Close comes last: the object goes away once its outstanding
// operations have retired.
class IFileAsync {
public:
    // 64-bit file time of the last write, as read at open or last set.
    virtual uint64_t GetLastWriteTime() = 0;
    virtual void SetLastWriteTime(uint64_t fileTime) = 0;
    // Sets the end of the file at size (FILE_SIZE_UNCHANGED: none) and closes.
    virtual void Close(uint64_t size) = 0;
    virtual void Close() = 0;
    // Return once the transfer has completed.
    virtual void ReadSync(uint64_t offset, uint32_t bytes, void* buffer) = 0;
    virtual void WriteSync(uint64_t offset, uint32_t bytes, const void* buffer) = 0;
    virtual void ReadAsync(uint64_t offset, uint32_t bytes, void* buffer, IFileNotify* notify,
                           uint32_t* ioId) = 0;
    // Held back while a flush is pending, and written after it.
    virtual void WriteAsync(uint64_t offset, uint32_t bytes, const void* buffer,
                            IFileNotify* notify, uint32_t* ioId) = 0;
    // Reported once every earlier operation has retired.
    virtual void Sync(IFileNotify* notify, uint32_t* ioId) = 0;
    // Once every earlier operation has retired: flushes, sets the end of the
    // file at newSize (FILE_SIZE_UNCHANGED: none), then releases the writes
    // issued meanwhile.
    virtual void Flush(uint64_t newSize, IFileNotify* notify, uint32_t* ioId) = 0;
    virtual void Flush(IFileNotify* notify, uint32_t* ioId) = 0;
    // True when the operation, and every one issued before it, has retired
    // within ms milliseconds (SYNC_WAIT_INFINITE: no limit).
    virtual bool Wait(uint32_t ioId, uint32_t ms) = 0;
    // Destroying a file still open closes it without a size change.
    virtual ~IFileAsync() = default;
};

// A whole-file object shared per full path.
class IFile : public IRefCount {
public:
    virtual uint64_t GetLastWriteTime() = 0;
    // Whether the last load or replacement has finished.
    virtual bool IsDone() = 0;
    // The contents (followed by two zero bytes) and their size, waiting for
    // a load in progress; give them back with UnlockData.
    virtual const void* LockData(uint32_t* bytes) = 0;
    virtual void UnlockData(const void* data) = 0;
    // Writes data as the whole new contents, in the background.
    virtual void Replace(uint32_t bytes, const void* data) = 0;
};

// Opens a file for asynchronous I/O (flags FILE_OPEN_*, mode FILE_MODE_*),
// starting the platform when needed. Null on failure, with the FILE_ERROR_*
// code in error; size receives the file's size.
IFileAsync* FileOpenAsync(const char16_t* path, unsigned flags, unsigned mode, unsigned* error,
                          uint64_t* size);

// Opens the shared whole-file object of path (flags FILE_SYNC_*): read and
// write access, else (unless writing is required) reading only. On success
// *fileDest holds one reference.
bool FileOpenSync(const char16_t* path, unsigned flags, unsigned openMode, IFile** fileDest,
                  unsigned* error);

// Results of FileReadConfined.
enum : unsigned {
    FILE_CONFINED_READ     = 0,
    FILE_CONFINED_OUTSIDE  = 1,  // the path, or what it leads to, leaves the folder
    FILE_CONFINED_NOT_READ = 2,  // missing, no regular file, or unreadable
};

// Reads the whole of the file that path (relative, PathIsConfined) names
// inside folder into *data, confined by the opened file rather than by the
// name: the folder is opened once, the path's folder part is opened from it,
// and each opened folder and the opened file must lie at or below the
// folder's real location as the system reports it for the open descriptor
// (symbolic links are followed; one that leads outside is refused). The
// bytes come from that same descriptor, so nothing can be swapped in between.
// Named pipes and devices are never waited on.
unsigned FileReadConfined(const char16_t* folder, const char16_t* path, TFArray<uint8_t>* data);
// The reads FileReadConfined made in this process so far; tests count them.
uint32_t FileConfinedReads();

// The flushes that reached the disk in this process so far; tests count
// them.
uint32_t FileSyncedFlushes();

// Platform shut-down step: waits until no transfer, flush or sync is
// outstanding, then reports and closes every file still open.
void FileServiceShutdown();
