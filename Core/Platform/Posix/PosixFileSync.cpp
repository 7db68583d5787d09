// Whole-file objects: one shared object per full path over an asynchronous
// file, whose contents are read into one buffer in the background and
// written back whole.

#include "Core/Platform/Common/File.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"

#include <new>

namespace Platform {

class CFileSync;

// One version of a file's contents: the data follows the object, then two
// zero bytes, so that text is terminated as 8-bit and as UTF-16 text. A
// pending read or write holds a reference to the buffer and to its file.
class CFileBuffer final : public IFileNotify, public IRefCount {
public:
    enum : uint32_t {
        STATE_INIT    = 0,
        STATE_READING = 1,
        STATE_WRITING = 2,
        STATE_DONE    = 3,
    };

    // One reference, for the caller; null when the size cannot be served.
    static CFileBuffer* Create(CFileSync* file, IFileAsync* async, uint32_t bytes);
    static CFileBuffer* FromData(const void* data);

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override {
        return __atomic_load_n(&m_refCount, __ATOMIC_RELAXED);
    }

    // IFileNotify
    void OnFileRead(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                    void* buffer) override;
    void OnFileWrite(IFileAsync*, uint32_t, uint64_t, uint32_t, const void*) override {}
    void OnFileFlush(IFileAsync* file, uint32_t ioId, uint64_t newSize) override;
    void OnFileSync(IFileAsync*, uint32_t) override {}

    // Open-files table lock held: the state of the pending operation, which
    // holds one more reference.
    void Begin(uint32_t state);
    bool IsDone() const { return __atomic_load_n(&m_state, __ATOMIC_ACQUIRE) == STATE_DONE; }
    // Waits without limit for the pending operation.
    void WaitDone();
    // Open-files table lock held: the data lock; the first lock takes a
    // reference, the last unlock drops it.
    void LockData();
    void UnlockData();

    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this) + sizeof(CFileBuffer); }
    uint32_t GetBytes() const { return m_bytes; }
    uint32_t* IoIdDest() { return &m_ioId; }

private:
    CFileBuffer(CFileSync* file, IFileAsync* async, uint32_t bytes)
        : m_file(file), m_async(async), m_bytes(bytes) {}
    ~CFileBuffer() override = default;
    void Finish();

    volatile uint32_t m_refCount = 1;
    CFileSync* m_file;
    volatile uint32_t m_state = STATE_INIT;
    IFileAsync* m_async;
    uint32_t m_ioId = 0;
    uint32_t m_lockCount = 0;
    uint32_t m_bytes;
};

// Paths are compared as the file system compares them: with case.
using FileSyncKey = THashKeyStrPtr<char16_t, THashKeyStrCmp<char16_t>>;

class CFileSync final : public IFile, public FileSyncKey {
public:
    CFileSync(const char16_t* path, IFileAsync* async, unsigned openError, bool readOnly,
              uint64_t size);

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    // IFile
    uint64_t GetLastWriteTime() override { return m_async->GetLastWriteTime(); }
    bool IsDone() override;
    const void* LockData(uint32_t* bytes) override;
    void UnlockData(const void* data) override;
    void Replace(uint32_t bytes, const void* data) override;

    // Table lock held: shares the object with one more caller, or answers
    // the open result that refuses it.
    unsigned Share(unsigned flags);
    // Table lock held: starts reading the contents unless there are some.
    void Load();

private:
    ~CFileSync() override;
    // Table lock held: makes buffer the current contents; its operation
    // holds a reference to this file.
    void SetBuffer(CFileBuffer* buffer, uint32_t state);

    uint32_t m_refCount = 1;  // under the table lock
    IFileAsync* m_async;
    unsigned m_openError;  // of the read-write open when it fell back to reading only
    bool m_readOnly;
    uint64_t m_initialFileSize;
    CFileBuffer* m_buffer = nullptr;
    char16_t m_path[ENV_MAX_PATH];
};

}  // namespace Platform

namespace {

enum : unsigned { WRITE_SHARED_FLAGS = FILE_SYNC_WRITE | FILE_SYNC_READ_ONLY };

// The table of open synchronous files.
struct FileSyncState {
    CCritSect lock;
    THashTable<Platform::CFileSync, Platform::FileSyncKey> table;

    FileSyncState() { table.Init(); }
};

// Never destroyed: files may be released by other modules' exit code.
FileSyncState& FileSyncGetState() {
    static TImmortal<FileSyncState> s_fileSyncState;
    return s_fileSyncState.Get();
}

}  // namespace

namespace Platform {

// ---------------------------------------------------------------------------
// CFileBuffer

CFileBuffer* CFileBuffer::Create(CFileSync* file, IFileAsync* async, uint32_t bytes) {
    // A size beyond the allocation limit reaches MemAlloc as the limit, which
    // it refuses.
    const uint64_t blockBytes = uint64_t(sizeof(CFileBuffer)) + bytes + 2;
    const unsigned allocBytes = blockBytes < MAX_ALLOC ? unsigned(blockBytes) : unsigned(MAX_ALLOC);
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, allocBytes, MEM_CATEGORY_FILE_CORE);
    if (!block)
        return nullptr;
    auto* buffer = new (block) CFileBuffer(file, async, bytes);
    buffer->Data()[bytes] = 0;
    buffer->Data()[bytes + 1] = 0;
    return buffer;
}

CFileBuffer* CFileBuffer::FromData(const void* data) {
    return reinterpret_cast<CFileBuffer*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(data)) -
                                          sizeof(CFileBuffer));
}

void CFileBuffer::AddRef() {
    AtomicIncrement(&m_refCount);
}

void CFileBuffer::Release() {
    ASSERTMSG(__atomic_load_n(&m_refCount, __ATOMIC_RELAXED), "m_refCount");
    if (AtomicDecrement(&m_refCount))
        return;
    this->~CFileBuffer();
    MemFree(this);
}

void CFileBuffer::Begin(uint32_t state) {
    ASSERT(m_state == STATE_INIT);
    m_state = state;
    AddRef();
}

// The operation's hold on the file goes before the buffer counts as done:
// a reader that saw it done and then lets the file go leaves no object
// behind for the next open of the path to share with its old contents.
void CFileBuffer::Finish() {
    m_file->Release();
    __atomic_store_n(&m_state, STATE_DONE, __ATOMIC_RELEASE);
    Release();
}

void CFileBuffer::OnFileRead(IFileAsync*, uint32_t, uint64_t, uint32_t, void*) {
    Finish();
}

void CFileBuffer::OnFileFlush(IFileAsync*, uint32_t, uint64_t) {
    Finish();
}

// The transfer's end wakes the wait before its completion call has run;
// that call follows at once.
void CFileBuffer::WaitDone() {
    if (IsDone())
        return;
    m_async->Wait(m_ioId, SYNC_WAIT_INFINITE);
    while (!IsDone())
        ThreadSleep(0);
}

void CFileBuffer::LockData() {
    if (!m_lockCount++)
        AddRef();
}

void CFileBuffer::UnlockData() {
    ASSERT(m_lockCount);
    if (m_lockCount && !--m_lockCount)
        Release();
}

// ---------------------------------------------------------------------------
// CFileSync

CFileSync::CFileSync(const char16_t* path, IFileAsync* async, unsigned openError,
                     bool readOnly, uint64_t size)
    : m_async(async), m_openError(openError), m_readOnly(readOnly), m_initialFileSize(size) {
    StrCopy(m_path, path, arrsize(m_path));
    SetString(m_path);
}

CFileSync::~CFileSync() {
    if (m_buffer)
        m_buffer->Release();
}

void CFileSync::AddRef() {
    CCritSectScope hold(FileSyncGetState().lock);
    ++m_refCount;
}

uint32_t CFileSync::GetRefCount() const {
    CCritSectScope hold(FileSyncGetState().lock);
    return m_refCount;
}

void CFileSync::Release() {
    FileSyncState& state = FileSyncGetState();
    CCritSectScope hold(state.lock);
    ASSERT(m_refCount);
    if (!m_refCount || --m_refCount)
        return;
    state.table.Remove(this);
    m_async->Close();
    delete this;
}

unsigned CFileSync::Share(unsigned flags) {
    // A file opened for reading only cannot serve a writer.
    if ((flags & FILE_SYNC_WRITE) && m_readOnly)
        return m_openError ? m_openError : unsigned(FILE_ERROR_SHARING);
    ++m_refCount;
    return FILE_SUCCESS;
}

bool CFileSync::IsDone() {
    CCritSectScope hold(FileSyncGetState().lock);
    return !m_buffer || m_buffer->IsDone();
}

void CFileSync::SetBuffer(CFileBuffer* buffer, uint32_t state) {
    if (m_buffer)
        m_buffer->Release();
    m_buffer = buffer;
    buffer->Begin(state);
    ++m_refCount;
}

void CFileSync::Load() {
    if (m_buffer)
        return;
    const uint32_t bufferSize = uint32_t(m_initialFileSize);
    ASSERT(bufferSize == m_initialFileSize);
    if (bufferSize != m_initialFileSize)
        return;
    CFileBuffer* buffer = CFileBuffer::Create(this, m_async, bufferSize);
    if (!buffer)
        return;
    SetBuffer(buffer, CFileBuffer::STATE_READING);
    m_async->ReadAsync(0, bufferSize, buffer->Data(), buffer, buffer->IoIdDest());
}

const void* CFileSync::LockData(uint32_t* bytes) {
    CFileBuffer* buffer;
    {
        CCritSectScope hold(FileSyncGetState().lock);
        buffer = m_buffer;
        ASSERT(m_buffer);
        if (!buffer) {
            *bytes = 0;
            return nullptr;
        }
        buffer->LockData();
    }
    buffer->WaitDone();
    *bytes = buffer->GetBytes();
    return buffer->Data();
}

void CFileSync::UnlockData(const void* data) {
    ASSERT(data);
    if (!data)
        return;
    CCritSectScope hold(FileSyncGetState().lock);
    CFileBuffer::FromData(data)->UnlockData();
}

void CFileSync::Replace(uint32_t bytes, const void* data) {
    CFileBuffer* buffer = CFileBuffer::Create(this, m_async, bytes);
    if (!buffer)
        return;
    MemCopy(buffer->Data(), data, bytes);
    CCritSectScope hold(FileSyncGetState().lock);
    SetBuffer(buffer, CFileBuffer::STATE_WRITING);
    if (bytes)
        m_async->WriteAsync(0, bytes, buffer->Data(), buffer, nullptr);
    m_async->Flush(bytes, buffer, buffer->IoIdDest());
}

}  // namespace Platform

namespace {

// Opens a new object: read and write access unless reading only is asked
// for, then, unless writing is required, reading with shared reading.
Platform::CFileSync* FileSyncCreate(const char16_t* fullPath, unsigned flags, unsigned mode,
                                    unsigned* error) {
    uint64_t size = 0;
    unsigned openError = FILE_SUCCESS;
    IFileAsync* async = nullptr;
    if (!(flags & FILE_SYNC_READ_ONLY)) {
        async = FileOpenAsync(fullPath, FILE_OPEN_READ | FILE_OPEN_WRITE, mode, &openError, &size);
        if (!async && (flags & FILE_SYNC_WRITE)) {
            *error = openError;
            return nullptr;
        }
    }
    const bool readOnly = !async;
    if (readOnly) {
        async = FileOpenAsync(fullPath, FILE_OPEN_READ | FILE_OPEN_SHARE_READ, mode, error, &size);
        if (!async)
            return nullptr;
    }
    void* block =
        MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(Platform::CFileSync), MEM_CATEGORY_FILE_CORE);
    return new (block) Platform::CFileSync(fullPath, async, openError, readOnly, size);
}

// The open result; on success *fileDest holds one reference.
unsigned FileSyncOpen(const char16_t* path, unsigned flags, unsigned mode, IFile** fileDest) {
    if ((flags & WRITE_SHARED_FLAGS) == WRITE_SHARED_FLAGS)
        return FILE_ERROR_ACCESS;
    if (!path || !fileDest || mode >= FILE_OPEN_MODES)
        return FILE_ERROR_BAD_PATH;
    char16_t fullPath[ENV_MAX_PATH];
    if (!EnvGetFullPath(path, arrsize(fullPath), fullPath))
        return FILE_ERROR_NOT_FOUND;
    FileSyncState& state = FileSyncGetState();
    CCritSectScope hold(state.lock);
    unsigned result = FILE_SUCCESS;
    Platform::CFileSync* file = state.table.Find(Platform::FileSyncKey(fullPath));
    if (file)
        result = file->Share(flags);
    else if ((file = FileSyncCreate(fullPath, flags, mode, &result)) != nullptr)
        state.table.Add(file);
    if (result)
        return result;
    if (flags & FILE_SYNC_LOAD)
        file->Load();
    *fileDest = file;
    return FILE_SUCCESS;
}

}  // namespace

bool FileOpenSync(const char16_t* path, unsigned flags, unsigned openMode, IFile** fileDest,
                  unsigned* error) {
    ASSERT(path);
    ASSERT(fileDest);
    ASSERT(openMode < FILE_OPEN_MODES);
    ASSERT((flags & WRITE_SHARED_FLAGS) != WRITE_SHARED_FLAGS);
    if (fileDest)
        *fileDest = nullptr;
    const unsigned result = FileSyncOpen(path, flags, openMode, fileDest);
    if (error)
        *error = result;
    return !result;
}
