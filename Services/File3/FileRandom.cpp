/*
 * Reads byte ranges of uncompressed archive streams asynchronously. A handle turns each range into
 * stored blocks and queues an operation, which reads block after block into two alternating
 * buffers, checks the CRC and passes the wanted part to a buffer or callback. Shared state is
 * guarded by the archive lock, but block contents are processed outside it. Every operation has to
 * be released, and the handle itself is freed by releasing the operation that Close returns.
 */
#include "Services/File3/FileRandom.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/FileCorrupt.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Stored offset of the end of data position x: x + 4 x ceil(x / 65,532) - 4,
// and 0 for 0.
uint64_t RandomStoredOffset(uint32_t x) {
    // Without this case the formula would give -4. Otherwise one CRC word is counted for each full
    // block before the end: 65,532 maps to 65,532, still in front of its block's CRC word, and
    // 65,533 maps to 65,537.
    if (!x)
        return 0;
    const uint64_t blocks = (uint64_t(x) + ARCHIVE_FILE_BLOCK_DATA - 1) / ARCHIVE_FILE_BLOCK_DATA;
    return x + ARCHIVE_FILE_CRC_BYTES * blocks - ARCHIVE_FILE_CRC_BYTES;
}

template <class T>
T* RandomNew(auto&&... args) {
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(T), MEM_CATEGORY_ARCHIVE);
    return new (memory) T(std::forward<decltype(args)>(args)...);
}

template <class T>
void RandomDelete(T* object) {
    object->~T();
    MemFree(object);
}

}  // namespace

namespace File {

// Opens a stream by recording its table index and stored size, which Start compares again before
// reading. On success *size is the data size without CRC words, and on failure it is 0.
IFileRandomAccess* CArchive::OpenRandomAccess(uint32_t fileId, uint8_t stream, unsigned flags,
                                              uint32_t* size, unsigned* error) {
    ASSERT(flags & FILE_OPEN_READ);
    ASSERT(!(flags & FILE_OPEN_WRITE));
    *size = 0;
    *error = FILE_SUCCESS;
    CCritSectScope scope(FileArchiveLock());
    uint32_t mftIndex, storedBytes, extraBytes;
    uint64_t offset;
    if (!ArchiveGetStreamInfo(m_container, fileId, stream, &mftIndex, &storedBytes, &extraBytes,
                              &offset)) {
        *error = FILE_ERROR_NOT_FOUND;
        return nullptr;
    }
    // Extra bytes mark a compressed stream, whose data positions cannot be turned into stored
    // offsets by arithmetic alone.
    if (extraBytes) {
        *error = FILE_ERROR_COMPRESSED;
        return nullptr;
    }
    auto* handle = RandomNew<CArchiveFileRandomAccess>(this, fileId, stream, mftIndex, storedBytes,
                                                       ReadSortKey(m_archiveIndex, offset));
    *size = handle->GetSize();
    return handle;
}

// --- Handle -------------------------------------------------------------------

CArchiveFileRandomAccess::CArchiveFileRandomAccess(CArchive* archive, uint32_t fileId,
                                                   uint8_t stream, uint32_t mftIndex,
                                                   uint32_t storedBytes, uint64_t sortKey)
    : m_archive(archive),
      m_fileId(fileId),
      m_stream(stream),
      m_mftIndex(mftIndex),
      m_storedBytes(storedBytes),
      m_size(ArchiveDataSize(storedBytes)),
      m_sortKey(sortKey) {
    // Given back in FinalRelease, after the handle has been destroyed.
    m_archive->AddRef();
}

CArchiveFileRandomAccess::~CArchiveFileRandomAccess() = default;

// The end of the data is a valid position. A refused seek leaves the old position in place.
unsigned CArchiveFileRandomAccess::Seek(uint32_t position) {
    if (position > m_size)
        return FILE_ERROR_SEEK;
    m_position = position;
    return FILE_SUCCESS;
}

// Null means that the read was not started. The reason is dropped here; ReadDecodeAndWait returns
// it.
IFileRandomAccessOp* CArchiveFileRandomAccess::ReadDecode(uint32_t bytes,
                                                          FArchiveReadCallback callback,
                                                          void* userData) {
    unsigned error;
    return StartRead(bytes, nullptr, callback, userData, &error);
}

IFileRandomAccessOp* CArchiveFileRandomAccess::Read(uint32_t bytes, void* buffer) {
    unsigned error;
    return StartRead(bytes, buffer, nullptr, nullptr, &error);
}

unsigned CArchiveFileRandomAccess::ReadDecodeAndWait(uint32_t bytes, FArchiveReadCallback callback,
                                                     void* userData) {
    unsigned error;
    IFileRandomAccessOp* op = StartRead(bytes, nullptr, callback, userData, &error);
    return WaitAndRelease(op, error);
}

unsigned CArchiveFileRandomAccess::ReadAndWait(uint32_t bytes, void* buffer) {
    unsigned error;
    IFileRandomAccessOp* op = StartRead(bytes, buffer, nullptr, nullptr, &error);
    return WaitAndRelease(op, error);
}

// Releasing the close operation frees the handle, so it must not be used after this call.
unsigned CArchiveFileRandomAccess::CloseAndWait() {
    return WaitAndRelease(Close(), FILE_SUCCESS);
}

// A null operation never started, so the error from StartRead stands; otherwise the operation's
// own result replaces it.
unsigned CArchiveFileRandomAccess::WaitAndRelease(IFileRandomAccessOp* op, unsigned error) {
    if (!op)
        return error;
    op->Wait(&error);
    op->Release();
    return error;
}

CArchiveFileRandomAccessOp* CArchiveFileRandomAccess::StartRead(uint32_t bytes, void* buffer,
                                                                FArchiveReadCallback callback,
                                                                void* userData, unsigned* error) {
    CCritSectScope scope(FileArchiveLock());
    ASSERT(!m_close);
    if (m_close) {
        *error = FILE_ERROR_ACCESS;
        return nullptr;
    }
    // The sum is taken in 64 bits: position 100 plus 4,294,967,295 bytes would wrap to 99 in 32
    // bits and pass the check.
    const uint64_t end = uint64_t(m_position) + bytes;
    ASSERT(end <= m_size);
    if (end > m_size) {
        *error = FILE_ERROR_SEEK;
        return nullptr;
    }
    auto* op =
        RandomNew<CArchiveFileRandomAccessOp>(this, m_position, bytes, buffer, callback, userData);
    // The position moves when the read is queued, not when it completes, so several reads in a row
    // cover consecutive ranges.
    m_position += bytes;
    // Counts reads that have not been released yet, including completed ones; ReadReleased_CS
    // takes them off.
    ++m_outstanding;
    m_archive->m_scheduler->Enqueue(op);
    m_archive->m_scheduler->Promote(op);
    *error = FILE_SUCCESS;
    return op;
}

// Refuses further reads and answers an operation that shares the handle's completion flag and
// event. With no read outstanding it is complete at once; otherwise the release of the last read
// completes it.
IFileRandomAccessOp* CArchiveFileRandomAccess::Close() {
    CCritSectScope scope(FileArchiveLock());
    m_close = true;
    if (!m_outstanding) {
        m_closeComplete = 1;
        m_event.Signal();
    }
    return RandomNew<CArchiveFileRandomAccessOp>(this);
}

void CArchiveFileRandomAccess::ReadReleased_CS() {
    ASSERT(m_outstanding);
    // The decrement stands before the test of m_close because the count must fall even while the
    // handle stays open.
    if (m_outstanding && !--m_outstanding && m_close) {
        m_closeComplete = 1;
        m_event.Signal();
    }
}

void CArchiveFileRandomAccess::FinalRelease() {
    // Copied first, because the member is gone once the handle is deleted.
    CArchive* archive = m_archive;
    RandomDelete(this);
    archive->Release();
}

// --- Operation ----------------------------------------------------------------

CArchiveFileRandomAccessOp::CArchiveFileRandomAccessOp(CArchiveFileRandomAccess* handle)
    : m_type(TYPE_CLOSE),
      m_handle(handle),
      m_complete(&handle->m_closeComplete),
      m_event(&handle->m_event) {}

// A buffer takes precedence over a callback. The caller has checked that start + bytes stays
// within the data size, so the 32-bit sum cannot wrap.
CArchiveFileRandomAccessOp::CArchiveFileRandomAccessOp(CArchiveFileRandomAccess* handle,
                                                       uint32_t start, uint32_t bytes,
                                                       void* buffer, FArchiveReadCallback callback,
                                                       void* userData)
    : m_type(TYPE_READ),
      m_handle(handle),
      m_buffer(static_cast<uint8_t*>(buffer)),
      m_callback(buffer ? nullptr : callback),
      m_userData(userData),
      m_closeOwed(!buffer && callback),
      m_complete(&m_ownComplete),
      m_event(&m_ownEvent),
      m_storedStart(RandomStoredOffset(start)),
      m_storedEnd(RandomStoredOffset(start + bytes)) {
    // The block range is half open. A read of 10 bytes at 65,532 covers stored offsets 65,532 to
    // 65,546 and so blocks 0 and 1; block 0 adds no bytes, and all 10 come from block 1.
    m_firstBlock = uint32_t(m_storedStart / ARCHIVE_FILE_BLOCK_BYTES);
    m_endBlock = uint32_t((m_storedEnd + ARCHIVE_FILE_BLOCK_BYTES - 1) / ARCHIVE_FILE_BLOCK_BYTES);
    m_nextBlock = m_firstBlock;
}

CArchiveFileRandomAccessOp::~CArchiveFileRandomAccessOp() {
    // A callback that did not get the last block, after an error or an empty read at position 0,
    // is told here that nothing more will come. This runs on the releasing thread, outside the
    // archive lock.
    if (m_closeOwed)
        m_callback(nullptr, 0, 0, 0, ARCHIVE_READ_CLOSE, m_userData);
}

uint64_t CArchiveFileRandomAccessOp::GetSortKey() {
    return m_handle->m_sortKey;
}

bool CArchiveFileRandomAccessOp::IsComplete() {
    return __atomic_load_n(m_complete, __ATOMIC_ACQUIRE) != 0;
}

// The flag decides, not the event. Its acquire load pairs with the release store in Complete_CS,
// so m_error is final when it is read.
void CArchiveFileRandomAccessOp::Wait(unsigned* error) {
    while (!IsComplete())
        m_event->Wait();
    if (error)
        *error = m_error;
}

// On a timeout *error is left untouched.
bool CArchiveFileRandomAccessOp::WaitTimeout(uint32_t ms, unsigned* error) {
    if (!IsComplete() && !m_event->Wait(ms))
        return false;
    if (error)
        *error = m_error;
    return true;
}

// Blocks until the operation is complete, even if the caller never waited for it.
void CArchiveFileRandomAccessOp::Release() {
    Wait(nullptr);
    CArchiveFileRandomAccess* handle = m_handle;
    {
        // Also waits until the thread that completed the operation has
        // left the lock, and with it the event.
        CCritSectScope scope(FileArchiveLock());
        if (m_type == TYPE_READ)
            handle->ReadReleased_CS();
    }
    // Read before the operation is deleted. The handle may be freed only afterwards, since a close
    // operation's flag and event live inside it.
    const bool close = m_type == TYPE_CLOSE;
    RandomDelete(this);
    if (close)
        handle->FinalRelease();
}

void CArchiveFileRandomAccessOp::Start(ReadDecoder*, uint8_t** buffers) {
    m_buffers = buffers;
    // The stream must still be the one that was opened: a rewritten or
    // deleted file is not read.
    CArchive* archive = m_handle->m_archive;
    uint32_t mftIndex, storedBytes, extraBytes;
    uint64_t offset;
    if (!ArchiveGetStreamInfo(archive->m_container, m_handle->m_fileId, m_handle->m_stream,
                              &mftIndex, &storedBytes, &extraBytes, &offset) ||
        mftIndex != m_handle->m_mftIndex || storedBytes != m_handle->m_storedBytes)
        m_error = FILE_ERROR_NOT_FOUND;
    else if (m_nextBlock < m_endBlock)
        RequestBlock_CS();
    // Completes right away when the stream has changed or there is no block to read. With a read
    // in flight, OnFileRead finishes the job.
    if (IsFinished_CS())
        Complete_CS();
}

// Requests the next block into m_buffers[1]. The archive names this operation as the active one
// only while ArchiveReadStream runs.
void CArchiveFileRandomAccessOp::RequestBlock_CS() {
    CArchive* archive = m_handle->m_archive;
    ASSERT(!archive->m_activeRandomAccessReadOp);
    const uint32_t offset = m_nextBlock * ARCHIVE_FILE_BLOCK_BYTES;
    ++m_nextBlock;
    archive->m_activeRandomAccessReadOp = this;
    uint32_t bytesRead = 0;
    const bool issued = ArchiveReadStream(archive->m_container, m_handle->m_mftIndex, offset,
                                          ARCHIVE_FILE_BLOCK_BYTES, m_buffers[1], &bytesRead);
    archive->m_activeRandomAccessReadOp = nullptr;
    // The file's last block is usually shorter: with 70,000 stored bytes, block 1 must give 4,464.
    const uint32_t expected =
        std::min<uint32_t>(ARCHIVE_FILE_BLOCK_BYTES, m_handle->m_storedBytes - offset);
    if (!issued || bytesRead != expected)
        m_error = FILE_ERROR_CORRUPT;  // the archive ends early
}

// One read is in flight at a time. OnFileRead takes the lock before it compares m_ioId, so the id
// is already stored by then.
bool CArchiveFileRandomAccessOp::IssueRead_CS(void* buffer, uint64_t offset, uint32_t bytes) {
    ASSERT(!m_isReadInFlight);
    m_isReadInFlight = true;
    m_handle->m_archive->m_file->ReadAsync(offset, bytes, buffer, this, &m_ioId);
    return true;
}

void CArchiveFileRandomAccessOp::OnFileRead(IFileAsync*, uint32_t ioId, uint64_t,
                                            uint32_t bytes, void* buffer) {
    CCritSect& lock = FileArchiveLock();
    lock.Enter();
    ASSERT(ioId == m_ioId);
    ASSERT(m_isReadInFlight);
    m_isReadInFlight = false;
    // The block that just arrived becomes buffer 0, and buffer 1, which held the one before, is
    // next to be filled. That is why the wait below must end before another read is requested.
    std::swap(m_buffers[0], m_buffers[1]);
    // Reads arrive in order, so the arrival count gives the block's index.
    const uint32_t blockIndex = m_firstBlock + m_blocksArrived++;
    // The previous block may still be processed, in the buffer that the
    // next read goes to.
    while (!m_processingFree) {
        // The thread working on the previous block needs the lock to set m_processingFree, so
        // waiting with it held would never end.
        lock.Leave();
        m_processingFreeEvent.Wait();
        lock.Enter();
    }
    m_processingFree = false;
    m_processingFreeEvent.Reset();
    // Taken before the next request, so that a failure to request the following block does not
    // discard this one.
    const bool deliver = m_error == FILE_SUCCESS;
    if (deliver && m_nextBlock < m_endBlock)
        RequestBlock_CS();
    lock.Leave();

    // Runs without the lock, so that the next block can be read while this one is checked and
    // handed on.
    if (deliver)
        DeliverBlock(blockIndex, static_cast<const uint8_t*>(buffer), bytes);

    lock.Enter();
    m_processingFree = true;
    m_processingFreeEvent.Signal();
    // Skipped blocks count as done too; otherwise a failed operation would never finish.
    ++m_blocksDone;
    if (IsFinished_CS())
        Complete_CS();
    lock.Leave();
}

// Checks one block and hands on the part inside the requested range. m_processingFree lets one
// block through at a time, so m_delivered needs no lock.
void CArchiveFileRandomAccessOp::DeliverBlock(uint32_t blockIndex, const uint8_t* data,
                                              uint32_t bytes) {
    if (!ReadBlockCrcMatches(data, bytes)) {
        {
            // The lock is left before the report, which writes files and must be called outside
            // it.
            CCritSectScope scope(FileArchiveLock());
            m_error = FILE_ERROR_CORRUPT;
        }
        const FileCorruptRecord record{CORRUPT_REASON_RANDOM_CRC, m_handle->m_fileId,
                                       m_handle->m_stream,        bytes,
                                       0,                         bytes,
                                       data,                      0,
                                       bytes};
        FileCorruptReport(record);
        return;
    }
    // The block's data, without its CRC word, in stored offsets.
    const uint64_t blockStart = uint64_t(blockIndex) * ARCHIVE_FILE_BLOCK_BYTES;
    const uint64_t from = std::max(m_storedStart, blockStart);
    const uint64_t to = std::min(m_storedEnd, blockStart + bytes - ARCHIVE_FILE_CRC_BYTES);
    // A block can hold nothing wanted, as when the range starts just at its CRC word. A callback
    // is still called then, with 0 bytes.
    const uint32_t part = to > from ? uint32_t(to - from) : 0;
    const uint8_t* source = data + (from - blockStart);
    const bool last = blockIndex + 1 == m_endBlock;
    if (m_buffer) {
        MemCopy(m_buffer + m_delivered, source, part);
    } else if (m_callback) {
        // A range within one block gets the first and last flags in the same call.
        const uint32_t flags =
            (blockIndex == m_firstBlock ? uint32_t(ARCHIVE_READ_FIRST) : 0u) |
            (last ? uint32_t(ARCHIVE_READ_LAST | ARCHIVE_READ_RANDOM_LAST) : 0u);
        m_callback(source, part, m_delivered, m_handle->m_size, flags, m_userData);
        if (last)
            m_closeOwed = false;
    } else {
        ASSERT_ALWAYS("Got random access file read callback without a buffer or a decode function.");
    }
    m_delivered += part;
}

// Arrived and done counts must match, so an error does not complete the operation while the next
// block is still being read or processed in its buffers.
bool CArchiveFileRandomAccessOp::IsFinished_CS() const {
    if (m_isReadInFlight || m_blocksArrived != m_blocksDone)
        return false;
    return m_error != FILE_SUCCESS || m_blocksDone == m_endBlock - m_firstBlock;
}

// The flag is stored after the error and the scheduler are settled. A waiter may see it before
// Signal runs, but Release needs the archive lock held here, so the event still exists.
void CArchiveFileRandomAccessOp::Complete_CS() {
    m_buffers = nullptr;
    m_handle->m_archive->m_scheduler->RequestDone(this);
    __atomic_store_n(m_complete, 1u, __ATOMIC_RELEASE);
    m_event->Signal();
}

}  // namespace File
