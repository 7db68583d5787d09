// Asynchronous files over file descriptors. Reads and writes run as
// pread/pwrite on the File pool and complete there; the connection retires
// them in issue order. Flushes and syncs start once every earlier operation
// has retired.

#include "Core/Platform/Common/File.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/IoConn.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Posix/PosixTime.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

// A read, write, sync or flush. For a flush the offset is the new size.
struct IoFileOp : IoOp {
    enum : unsigned {
        TYPE_READ         = 0,
        TYPE_WRITE        = 1,
        TYPE_READ_QUEUED  = 2,  // to be issued on the pool
        TYPE_WRITE_QUEUED = 3,
        TYPE_SYNC         = 4,
        TYPE_FLUSH        = 5,
    };

    IoFileOp(uint64_t offset_, unsigned type_, IFileNotify* notify_, uint32_t bytes_,
             void* buffer_)
        : IoOp(offset_, type_ >= TYPE_SYNC ? IO_OP_KIND_START_WHEN_FIRST : IO_OP_KIND_IO),
          type(type_),
          notify(notify_),
          bytes(bytes_),
          buffer(buffer_) {}

    static IoFileOp* Create(uint64_t offset, unsigned type, IFileNotify* notify, uint32_t bytes,
                            void* buffer) {
        void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(IoFileOp), MEM_CATEGORY_FILE_CORE);
        return new (block) IoFileOp(offset, type, notify, bytes, buffer);
    }

    unsigned type;
    IFileNotify* notify;
    uint32_t bytes;
    void* buffer;  // never written by a write
};

class CFileAsync;

// Entry of the open-files list.
struct FileListNode {
    TLink<FileListNode> link;
    CFileAsync* file;
};

}  // namespace Platform

namespace {

enum : unsigned {
    FILE_PIECE_BYTES      = 0x400000,  // largest transfer after a resource shortage
    FILE_RETRY_MS         = 10,
    FILE_SHUTDOWN_POLL_MS = 10,
};

// IoOp::flags: the transfer or the start of the operation is over and its
// notification is running or done.
constexpr uint32_t FILE_OP_FLAG_DONE = 8;

// Process-wide state.
struct FileState {
    CCritSect lock;  // the open-files list
    TList<Platform::FileListNode> files{int(offsetof(Platform::FileListNode, link))};
    volatile uint32_t syncsPending = 0;  // flushes and syncs not yet reported
    volatile uint32_t flushesSynced = 0;
    volatile uint32_t diskErrorLogged = 0;
};

// Never destroyed: the platform's shut-down at process exit still uses it.
FileState& FileGetState() {
    static TImmortal<FileState> s_fileState;
    return s_fileState.Get();
}

// fdatasync, counted when it succeeds.
void FileDataSync(int fd) {
    if (fdatasync(fd) == 0)
        AtomicIncrement(&FileGetState().flushesSynced);
}

// The open result for a system error.
unsigned FileErrorFromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
            return FILE_ERROR_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
            return FILE_ERROR_BAD_PATH;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
        case EISDIR:
            return FILE_ERROR_ACCESS;
        case ETXTBSY:
        case EBUSY:
            return FILE_ERROR_SHARING;
        default:
            LogMsg(LOG_SEVERITY_PERF, "Unexpected Win32 error [%#x]", unsigned(err));
            return FILE_ERROR_BAD_PATH;
    }
}

// Access and sharing of a set of open flags.
struct FileShare {
    bool read;
    bool write;
    bool shareRead;
    bool shareWrite;

    explicit FileShare(unsigned flags)
        : read(flags & (FILE_OPEN_READ | FILE_OPEN_WRITE)),
          write(flags & FILE_OPEN_WRITE),
          shareRead((flags & FILE_OPEN_SHARE_READ) || !(flags & FILE_OPEN_WRITE)),
          shareWrite(flags & FILE_OPEN_SHARE_WRITE) {}
};

// Whether two opens of one file exclude each other.
bool FileShareConflict(unsigned flagsA, unsigned flagsB) {
    const FileShare a(flagsA);
    const FileShare b(flagsB);
    return (a.read && !b.shareRead) || (a.write && !b.shareWrite) || (b.read && !a.shareRead) ||
           (b.write && !a.shareWrite);
}


// The counters of the bytes and the operations in flight.
struct FileTransferPerf {
    unsigned bytes;
    unsigned pending;

    explicit FileTransferPerf(bool write)
        : bytes(write ? PERF_FILE_BYTES_WRITING : PERF_FILE_BYTES_READING),
          pending(write ? PERF_FILE_WRITES_PENDING : PERF_FILE_READS_PENDING) {}
};

// A resource shortage that a transfer in smaller pieces may get past.
bool FileIsShortage(int err) {
    return err == ENOMEM || err == ENOBUFS || err == EAGAIN;
}

void FileIssueQueued(void* argument);

}  // namespace

namespace Platform {

class CFileAsync final : public CIoConn, public IFileAsync {
public:
    CFileAsync(int fd, unsigned flags, const char16_t* path, const struct stat& info);
    ~CFileAsync() override;

    // IFileAsync
    uint64_t GetLastWriteTime() override;
    void SetLastWriteTime(uint64_t fileTime) override;
    void Close(uint64_t size) override;
    void Close() override { Close(FILE_SIZE_UNCHANGED); }
    void ReadSync(uint64_t offset, uint32_t bytes, void* buffer) override;
    void WriteSync(uint64_t offset, uint32_t bytes, const void* buffer) override;
    void ReadAsync(uint64_t offset, uint32_t bytes, void* buffer, IFileNotify* notify,
                   uint32_t* ioId) override;
    void WriteAsync(uint64_t offset, uint32_t bytes, const void* buffer, IFileNotify* notify,
                    uint32_t* ioId) override;
    void Sync(IFileNotify* notify, uint32_t* ioId) override;
    void Flush(uint64_t newSize, IFileNotify* notify, uint32_t* ioId) override;
    void Flush(IFileNotify* notify, uint32_t* ioId) override {
        Flush(FILE_SIZE_UNCHANGED, notify, ioId);
    }
    bool Wait(uint32_t ioId, uint32_t ms) override;

    // Links the file into the open-files list unless an open file of the
    // same inode excludes it.
    bool Enlist();
    // Reads the last-write time and the size; false with errno on failure.
    bool ReadStat(uint64_t* size);
    // Ends the caller's use: sets the size, leaves the open-files list and
    // releases the caller's I/O count.
    void CloseOpen(uint64_t size);
    // The pool's half of a queued read or write.
    void IssueQueued(IoFileOp* op);

    const char16_t* GetPath() const { return m_path; }

private:
    uint32_t OnComplete(IoOp* op, uint32_t bytes) override;
    void OnIoIdle() override;

    // Counts the operation, then under the lock takes the next id and
    // appends the record; answers true with the lock still held, false (the
    // record freed) when the file is closed.
    bool Start(IoFileOp* op, uint32_t* ioId);
    void StartTransfer(uint64_t offset, uint32_t bytes, void* buffer, IFileNotify* notify,
                       uint32_t* ioId, unsigned type);
    void StartSync(uint64_t offset, uint32_t bytes, void* buffer, unsigned type);
    void StartWhenFirst(uint64_t newSize, IFileNotify* notify, uint32_t* ioId, unsigned type);
    // Runs the transfer to its end; a failure is fatal, a short one too.
    uint32_t Transfer(const IoFileOp* op);
    void ReportDiskError(bool write, int err);
    void SetSize(uint64_t size);
    // Reports a read or write and takes it off the counters.
    void FinishTransfer(IoFileOp* op, uint32_t bytes);
    void RunFlush(IoFileOp* op);
    void MarkDone(IoOp* op);
    void LeaveList();

    FileListNode m_listNode;
    unsigned m_flags;
    char16_t m_path[ENV_MAX_PATH];
    bool m_open = true;
    uint64_t m_lastWriteTime = 0;
    uint32_t m_flushesPending = 0;
    dev_t m_device;
    ino_t m_inode;
};

CFileAsync::CFileAsync(int fd, unsigned flags, const char16_t* path, const struct stat& info)
    : CIoConn(fd), m_flags(flags), m_device(info.st_dev), m_inode(info.st_ino) {
    m_listNode.file = this;
    StrCopy(m_path, path, arrsize(m_path));
    PerfIncrement(PERF_FILES_ASYNC_OPEN);
}

CFileAsync::~CFileAsync() {
    if (m_open) {
        m_open = false;
        LeaveList();
    }
    // The descriptor stays open until nothing can reach it any more, so that
    // it is never reused under an operation.
    close(GetHandle());
    PerfDecrement(PERF_FILES_ASYNC_OPEN);
}

bool CFileAsync::Enlist() {
    FileState& state = FileGetState();
    CCritSectScope hold(state.lock);
    for (FileListNode* node = state.files.Head(); node; node = state.files.Next(node)) {
        const CFileAsync* other = node->file;
        if (other->m_device == m_device && other->m_inode == m_inode &&
            FileShareConflict(other->m_flags, m_flags))
            return false;
    }
    state.files.InsertTail(&m_listNode);
    return true;
}

void CFileAsync::LeaveList() {
    CCritSectScope hold(FileGetState().lock);
    m_listNode.link.Unlink();
}

bool CFileAsync::ReadStat(uint64_t* size) {
    struct stat info;
    if (fstat(GetHandle(), &info))
        return false;
    Lock();
    m_lastWriteTime = TimeFileTimeFromTimespec(info.st_mtim);
    Unlock();
    if (size)
        *size = uint64_t(info.st_size);
    return true;
}

uint64_t CFileAsync::GetLastWriteTime() {
    Lock();
    const uint64_t fileTime = m_lastWriteTime;
    Unlock();
    return fileTime;
}

void CFileAsync::SetLastWriteTime(uint64_t fileTime) {
    ASSERT(m_open);
    ASSERT(GetHandle() != INVALID_HANDLE_VALUE);
    if (!m_open)
        return;
    const timespec times[2] = {{0, UTIME_OMIT}, TimeFileTimeToTimespec(fileTime)};
    if (futimens(GetHandle(), times))
        return;
    Lock();
    m_lastWriteTime = fileTime;
    Unlock();
}

void CFileAsync::Close(uint64_t size) {
    ASSERT(m_open);
    if (!m_open)
        return;
    Lock();
    for (IoOp* op = FirstOp(); op; op = op->link.Next()) {
        if ((op->flags & IO_OP_FLAG_PENDING) &&
            !(op->flags & (IO_OP_FLAG_WAITER | FILE_OP_FLAG_DONE))) {
            char text[ENV_MAX_PATH * 3 + 32];
            StrPrintf(text, arrsize(text), "CFileAsync::Close, %S", m_path);
            ASSERT_ALWAYS(text);
            break;
        }
    }
    Unlock();
    CloseOpen(size);
}

void CFileAsync::CloseOpen(uint64_t size) {
    m_open = false;
    if (size != FILE_SIZE_UNCHANGED)
        SetSize(size);
    LeaveList();
    ReleaseIo();
}

void CFileAsync::SetSize(uint64_t size) {
    int rc;
    do {
        rc = ftruncate(GetHandle(), off_t(size));
    } while (rc && errno == EINTR);
    if (rc)
        LogMsg(LOG_SEVERITY_ERROR, "Disk %s failed %u: file '%S'", "size", unsigned(errno), m_path);
}

bool CFileAsync::Start(IoFileOp* op, uint32_t* ioId) {
    ASSERT(m_open);
    if (!m_open) {
        IoOpFree(op);
        if (ioId)
            *ioId = 0;
        return false;
    }
    PrepareOp(op);
    if (op->type < IoFileOp::TYPE_SYNC) {
        const FileTransferPerf perf(op->type & 1);
        PerfAdd(perf.bytes, int32_t(op->bytes));
        PerfIncrement(perf.pending);
    } else {
        AtomicIncrement(&FileGetState().syncsPending);
    }
    Lock();
    op->id = NextId();
    if (ioId)
        *ioId = op->id;
    AddOp(op);
    return true;
}

void CFileAsync::StartTransfer(uint64_t offset, uint32_t bytes, void* buffer,
                               IFileNotify* notify, uint32_t* ioId, unsigned type) {
    IoFileOp* op = IoFileOp::Create(offset, type, notify, bytes, buffer);
    if (!Start(op, ioId))
        return;
    if (type == IoFileOp::TYPE_READ_QUEUED || !m_flushesPending)
        ThreadPoolPostCallbackTo(THREAD_POOL_FILE, FileIssueQueued, op);
    Unlock();
}

void CFileAsync::ReadAsync(uint64_t offset, uint32_t bytes, void* buffer, IFileNotify* notify,
                           uint32_t* ioId) {
    StartTransfer(offset, bytes, buffer, notify, ioId, IoFileOp::TYPE_READ_QUEUED);
}

void CFileAsync::WriteAsync(uint64_t offset, uint32_t bytes, const void* buffer,
                            IFileNotify* notify, uint32_t* ioId) {
    StartTransfer(offset, bytes, const_cast<void*>(buffer), notify, ioId,
                  IoFileOp::TYPE_WRITE_QUEUED);
}

void CFileAsync::StartSync(uint64_t offset, uint32_t bytes, void* buffer, unsigned type) {
    IoFileOp* op = IoFileOp::Create(offset, type, nullptr, bytes, buffer);
    op->flags |= IO_OP_FLAG_WAITER;
    if (!Start(op, nullptr))
        return;
    Unlock();
    // The caller's thread transfers; the completion still retires on the pool.
    const uint32_t done = Transfer(op);
    Post(op, done);
}

void CFileAsync::ReadSync(uint64_t offset, uint32_t bytes, void* buffer) {
    StartSync(offset, bytes, buffer, IoFileOp::TYPE_READ);
}

void CFileAsync::WriteSync(uint64_t offset, uint32_t bytes, const void* buffer) {
    StartSync(offset, bytes, const_cast<void*>(buffer), IoFileOp::TYPE_WRITE);
}

void CFileAsync::StartWhenFirst(uint64_t newSize, IFileNotify* notify, uint32_t* ioId,
                                unsigned type) {
    IoFileOp* op = IoFileOp::Create(newSize, type, notify, 0, nullptr);
    if (!Start(op, ioId))
        return;
    if (type == IoFileOp::TYPE_FLUSH)
        ++m_flushesPending;
    // Otherwise the retirement of its predecessor starts it.
    if (FirstOp() == op)
        Post(op, 0);
    Unlock();
}

void CFileAsync::Sync(IFileNotify* notify, uint32_t* ioId) {
    StartWhenFirst(FILE_SIZE_UNCHANGED, notify, ioId, IoFileOp::TYPE_SYNC);
}

void CFileAsync::Flush(uint64_t newSize, IFileNotify* notify, uint32_t* ioId) {
    StartWhenFirst(newSize, notify, ioId, IoFileOp::TYPE_FLUSH);
}

bool CFileAsync::Wait(uint32_t ioId, uint32_t ms) {
    ASSERT(ioId);
    if (!ioId || IsRetired(ioId))
        return true;
    if (!ms)
        return false;
    Lock();
    IoOp* op = FirstOp();
    while (op && op->id != ioId)
        op = op->link.Next();
    if (!op) {
        Unlock();
        return true;
    }
    if (!op->waiterEvent)
        op->waiterEvent = CIoWaitEvent::Create();
    CIoWaitEvent* event = op->waiterEvent;
    event->AddRef();
    Unlock();
    const bool set = event->Wait(ms);
    event->Release();
    return set;
}

void CFileAsync::IssueQueued(IoFileOp* op) {
    Lock();
    op->type -= IoFileOp::TYPE_READ_QUEUED;
    Unlock();
    Complete(op, Transfer(op));
}

uint32_t CFileAsync::Transfer(const IoFileOp* op) {
    const bool write = op->type == IoFileOp::TYPE_WRITE;
    auto* data = static_cast<uint8_t*>(op->buffer);
    uint32_t done = 0;
    uint32_t pieceLimit = op->bytes;
    while (done < op->bytes) {
        const uint32_t piece = op->bytes - done < pieceLimit ? op->bytes - done : pieceLimit;
        const off_t offset = off_t(op->offset + done);
        const ssize_t moved = write ? pwrite(GetHandle(), data + done, piece, offset)
                                    : pread(GetHandle(), data + done, piece, offset);
        if (moved > 0) {
            done += uint32_t(moved);
        } else if (!moved) {
            break;  // end of the file
        } else if (errno != EINTR) {
            const int err = errno;
            ReportDiskError(write, err);
            pieceLimit = FILE_PIECE_BYTES;
            ThreadSleep(FILE_RETRY_MS);
        }
    }
    if (done != op->bytes)
        LogFatal(__FILE__, __LINE__, "Disk %s failed (incomplete): file '%S'",
                 write ? "write" : "read", m_path);
    return done;
}

void CFileAsync::ReportDiskError(bool write, int err) {
    const char* kind = write ? "write" : "read";
    if (!AtomicSet(&FileGetState().diskErrorLogged, 1u))
        LogMsg(LOG_SEVERITY_ERROR, "Disk %s failed %u: file '%S'", kind, unsigned(err), m_path);
    if (!FileIsShortage(err))
        LogFatal(__FILE__, __LINE__, "Disk %s failed %u: file '%S'", kind, unsigned(err), m_path);
}

void CFileAsync::MarkDone(IoOp* op) {
    Lock();
    op->flags |= FILE_OP_FLAG_DONE;
    Unlock();
}

uint32_t CFileAsync::OnComplete(IoOp* ioOp, uint32_t bytes) {
    auto* op = static_cast<IoFileOp*>(ioOp);
    switch (op->type) {
        case IoFileOp::TYPE_READ:
        case IoFileOp::TYPE_WRITE:
            FinishTransfer(op, bytes);
            return 1;
        case IoFileOp::TYPE_SYNC:
            MarkDone(op);
            if (op->notify)
                op->notify->OnFileSync(this, op->id);
            AtomicDecrement(&FileGetState().syncsPending);
            return 1;
        case IoFileOp::TYPE_FLUSH:
            RunFlush(op);
            return 1;
        default:
            ASSERT_SWITCH_DEFAULT(op->type);
            return 1;
    }
}

void CFileAsync::FinishTransfer(IoFileOp* op, uint32_t bytes) {
    const bool write = op->type == IoFileOp::TYPE_WRITE;
    MarkDone(op);
    if (op->notify && write)
        op->notify->OnFileWrite(this, op->id, op->offset, bytes, op->buffer);
    else if (op->notify)
        op->notify->OnFileRead(this, op->id, op->offset, bytes, op->buffer);
    const FileTransferPerf perf(write);
    PerfSubtract(perf.bytes, int32_t(op->bytes));
    PerfDecrement(perf.pending);
}

void CFileAsync::RunFlush(IoFileOp* op) {
    FileState& state = FileGetState();
    // Every flush reaches the disk: callers order their commits by it.
    TelemetryZoneEnter(0, "FlushFileBuffers");
    FileDataSync(GetHandle());
    TelemetryZoneLeave();
    if (op->offset != FILE_SIZE_UNCHANGED)
        SetSize(op->offset);
    Lock();
    --m_flushesPending;
    op->flags |= FILE_OP_FLAG_DONE;
    // The writes held back behind this flush, up to the next one.
    for (IoOp* next = op->link.Next(); next; next = next->link.Next()) {
        auto* queued = static_cast<IoFileOp*>(next);
        if (queued->type == IoFileOp::TYPE_FLUSH)
            break;
        if (queued->type == IoFileOp::TYPE_WRITE_QUEUED)
            ThreadPoolPostCallbackTo(THREAD_POOL_FILE, FileIssueQueued, queued);
    }
    Unlock();
    if (op->notify)
        op->notify->OnFileFlush(this, op->id, op->offset);
    AtomicDecrement(&state.syncsPending);
}

void CFileAsync::OnIoIdle() {
    delete this;
}

}  // namespace Platform

namespace {

void FileIssueQueued(void* argument) {
    auto* op = static_cast<Platform::IoFileOp*>(argument);
    static_cast<Platform::CFileAsync*>(op->ioConn)->IssueQueued(op);
}

// Opens the descriptor (no truncation yet: the sharing check comes first);
// -1 with errno on failure.
int FileOpenDescriptor(const char* path, unsigned flags, unsigned mode) {
    static const int s_fileCreation[FILE_OPEN_MODES] = {O_CREAT | O_EXCL, O_CREAT, 0, O_CREAT};
    if (mode >= FILE_OPEN_MODES) {
        errno = EINVAL;
        return -1;
    }
    // Non-blocking, so that a pipe does not hang the open. A new file is
    // the user's alone.
    const int access = (flags & FILE_OPEN_WRITE) ? O_RDWR : O_RDONLY;
    return open(path, access | s_fileCreation[mode] | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
}

// Opens a regular file; -1 with the open result in *error otherwise.
int FileOpenRegular(const char16_t* fullPath, unsigned flags, unsigned mode, struct stat* info,
                    unsigned* error) {
    char systemPath[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(fullPath, systemPath, sizeof(systemPath))) {
        *error = FILE_ERROR_BAD_PATH;
        return -1;
    }
    const int fd = FileOpenDescriptor(systemPath, flags, mode);
    if (fd < 0) {
        *error = FileErrorFromErrno(errno);
        return -1;
    }
    if (fstat(fd, info)) {
        *error = FileErrorFromErrno(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(info->st_mode)) {
        // A directory is refused as on a system whose files are not folders.
        *error = S_ISDIR(info->st_mode) ? FILE_ERROR_ACCESS : FILE_ERROR_NOT_FOUND;
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Makes, lists and binds the object; null with the open result in *error.
Platform::CFileAsync* FileCreate(const char16_t* path, unsigned flags, unsigned mode,
                                 unsigned* error, uint64_t* size) {
    char16_t fullPath[ENV_MAX_PATH];
    if (!path || !EnvGetFullPath(path, arrsize(fullPath), fullPath)) {
        *error = FILE_ERROR_BAD_PATH;
        return nullptr;
    }
    struct stat info;
    const int fd = FileOpenRegular(fullPath, flags, mode, &info, error);
    if (fd < 0)
        return nullptr;
    void* block =
        MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(Platform::CFileAsync), MEM_CATEGORY_FILE_CORE);
    auto* file = new (block) Platform::CFileAsync(fd, flags, fullPath, info);
    *error = FILE_SUCCESS;
    if (!file->Enlist())
        *error = FILE_ERROR_SHARING;
    else if (mode == FILE_MODE_CREATE_ALWAYS && ftruncate(fd, 0))
        *error = FileErrorFromErrno(errno);
    else if (!file->ReadStat(size))
        *error = FileErrorFromErrno(errno);
    else if (!ThreadPoolBind(file))
        *error = FILE_ERROR_NOT_FOUND;
    if (*error) {
        delete file;
        return nullptr;
    }
    file->AddIo();
    return file;
}

}  // namespace

IFileAsync* FileOpenAsync(const char16_t* path, unsigned flags, unsigned mode, unsigned* error,
                          uint64_t* size) {
    PlatformInit();
    unsigned result;
    Platform::CFileAsync* file = FileCreate(path, flags, mode, &result, size);
    if (error)
        *error = result;
    return file;
}

uint32_t FileSyncedFlushes() {
    return AtomicAdd(&FileGetState().flushesSynced, 0);
}

void FileServiceShutdown() {
    FileState& state = FileGetState();
    while (__atomic_load_n(&state.syncsPending, __ATOMIC_ACQUIRE) ||
           PerfGet(PERF_FILE_BYTES_READING) || PerfGet(PERF_FILE_BYTES_WRITING))
        ThreadSleep(FILE_SHUTDOWN_POLL_MS);
    CCritSectScope hold(state.lock);
    while (Platform::FileListNode* node = state.files.Head()) {
        Platform::CFileAsync* file = node->file;
        LogMsg(LOG_SEVERITY_FATAL, "Error: file '%S' still open", file->GetPath());
        file->CloseOpen(FILE_SIZE_UNCHANGED);
    }
}
