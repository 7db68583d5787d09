#pragma once
// Random-access reads: byte ranges of one uncompressed archive file (one
// without a header), block by block with every block's CRC word checked,
// into a buffer or through a read callback. Each read is an operation that
// goes through the archive's read scheduler ahead of the streamed reads;
// its blocks are processed on the File pool thread that completed them.

#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileScheduler.h"

#include <cstdint>

// A read or close of a random-access handle.
class IFileRandomAccessOp {
public:
    virtual bool IsComplete() = 0;
    // Until complete; *error (may be null) receives the operation's error.
    virtual void Wait(unsigned* error) = 0;
    // False when ms milliseconds passed first.
    virtual bool WaitTimeout(uint32_t ms, unsigned* error) = 0;
    // Waits for the operation and frees it. Releasing a handle's close
    // operation frees the handle and releases its archive.
    virtual void Release() = 0;

protected:
    ~IFileRandomAccessOp() = default;
};

class IFileRandomAccess {
public:
    // The close operation completes when no read of the handle is
    // outstanding; no read may follow.
    virtual IFileRandomAccessOp* Close() = 0;
    virtual unsigned CloseAndWait() = 0;
    // FILE_ERROR_SEEK beyond the size.
    virtual unsigned Seek(uint32_t position) = 0;
    virtual uint32_t GetPosition() = 0;
    // A read of `bytes` at the position, which then advances; position
    // plus bytes must stay within the size. Null when the read cannot be
    // made (after Close, or beyond the size).
    virtual IFileRandomAccessOp* ReadDecode(uint32_t bytes, FArchiveReadCallback callback,
                                            void* userData) = 0;
    virtual IFileRandomAccessOp* Read(uint32_t bytes, void* buffer) = 0;
    // Read, wait and release; the operation's error.
    virtual unsigned ReadDecodeAndWait(uint32_t bytes, FArchiveReadCallback callback,
                                       void* userData) = 0;
    virtual unsigned ReadAndWait(uint32_t bytes, void* buffer) = 0;
    virtual uint32_t GetSize() = 0;

protected:
    ~IFileRandomAccess() = default;
};

namespace File {

class CArchiveFileRandomAccessOp;

class CArchiveFileRandomAccess final : public IFileRandomAccess {
public:
    // A handle at position 0 that holds a reference to the archive.
    CArchiveFileRandomAccess(CArchive* archive, uint32_t fileId, uint8_t stream,
                             uint32_t mftIndex, uint32_t storedBytes, uint64_t sortKey);
    ~CArchiveFileRandomAccess();
    CArchiveFileRandomAccess(const CArchiveFileRandomAccess&) = delete;
    CArchiveFileRandomAccess& operator=(const CArchiveFileRandomAccess&) = delete;

    IFileRandomAccessOp* Close() override;
    unsigned CloseAndWait() override;
    unsigned Seek(uint32_t position) override;
    uint32_t GetPosition() override { return m_position; }
    IFileRandomAccessOp* ReadDecode(uint32_t bytes, FArchiveReadCallback callback,
                                    void* userData) override;
    IFileRandomAccessOp* Read(uint32_t bytes, void* buffer) override;
    unsigned ReadDecodeAndWait(uint32_t bytes, FArchiveReadCallback callback,
                               void* userData) override;
    unsigned ReadAndWait(uint32_t bytes, void* buffer) override;
    uint32_t GetSize() override { return m_size; }

private:
    friend class CArchiveFileRandomAccessOp;

    // Queues a read ahead of the streamed reads; null with *error set when
    // it cannot be made.
    CArchiveFileRandomAccessOp* StartRead(uint32_t bytes, void* buffer,
                                          FArchiveReadCallback callback, void* userData,
                                          unsigned* error);
    unsigned WaitAndRelease(IFileRandomAccessOp* op, unsigned error);
    // A read operation was released; the last one completes a close.
    void ReadReleased_CS();
    // The close operation was released: the handle goes.
    void FinalRelease();

    CArchive* m_archive;
    uint32_t m_fileId;
    uint8_t m_stream;
    uint32_t m_mftIndex;
    uint32_t m_storedBytes;
    uint32_t m_size;
    uint32_t m_position = 0;
    uint64_t m_sortKey;
    uint32_t m_outstanding = 0;
    bool m_close = false;
    volatile uint32_t m_closeComplete = 0;
    CEvent m_event;
};

class CArchiveFileRandomAccessOp final : public IFileRandomAccessOp,
                                         public IFileNotify,
                                         public IIoRequest {
public:
    enum : uint32_t { TYPE_CLOSE = 0, TYPE_READ = 1 };

    // A close operation; it completes with the handle's close.
    explicit CArchiveFileRandomAccessOp(CArchiveFileRandomAccess* handle);
    // A read of [start, start + bytes) into buffer or through callback.
    CArchiveFileRandomAccessOp(CArchiveFileRandomAccess* handle, uint32_t start, uint32_t bytes,
                               void* buffer, FArchiveReadCallback callback, void* userData);
    ~CArchiveFileRandomAccessOp();
    CArchiveFileRandomAccessOp(const CArchiveFileRandomAccessOp&) = delete;
    CArchiveFileRandomAccessOp& operator=(const CArchiveFileRandomAccessOp&) = delete;

    // IFileRandomAccessOp.
    bool IsComplete() override;
    void Wait(unsigned* error) override;
    bool WaitTimeout(uint32_t ms, unsigned* error) override;
    void Release() override;

    // IIoRequest.
    void Start(ReadDecoder* decoder, uint8_t** buffers) override;
    void SetSchedulerEntry(CSchedulerNode* node) override { m_schedulerEntry = node; }
    CSchedulerNode* GetSchedulerEntry() override { return m_schedulerEntry; }
    uint64_t GetSortKey() override;

    // IFileNotify: a block read completed, on the File pool.
    void OnFileRead(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                    void* buffer) override;
    void OnFileWrite(IFileAsync*, uint32_t, uint64_t, uint32_t, const void*) override {}
    void OnFileFlush(IFileAsync*, uint32_t, uint64_t) override {}
    void OnFileSync(IFileAsync*, uint32_t) override {}

    // The container's asynchronous read for the block now requested.
    bool IssueRead_CS(void* buffer, uint64_t offset, uint32_t bytes);

private:
    void RequestBlock_CS();
    // Checks a block and delivers its part of the range, outside the lock.
    void DeliverBlock(uint32_t blockIndex, const uint8_t* data, uint32_t bytes);
    // The last block is in, or the read failed, and nothing is in flight.
    bool IsFinished_CS() const;
    void Complete_CS();

    uint32_t m_type;
    CArchiveFileRandomAccess* m_handle;
    uint8_t* m_buffer = nullptr;
    FArchiveReadCallback m_callback = nullptr;
    void* m_userData = nullptr;
    bool m_closeOwed = false;
    unsigned m_error = FILE_SUCCESS;
    volatile uint32_t* m_complete;
    CEvent* m_event;
    volatile uint32_t m_ownComplete = 0;
    CEvent m_ownEvent;
    // Stored range and blocks of the read.
    uint64_t m_storedStart = 0;
    uint64_t m_storedEnd = 0;
    uint32_t m_firstBlock = 0;
    uint32_t m_endBlock = 0;
    uint32_t m_nextBlock = 0;     // the next block to request
    uint32_t m_blocksArrived = 0;
    uint32_t m_blocksDone = 0;
    bool m_isReadInFlight = false;
    uint32_t m_ioId = 0;
    uint32_t m_delivered = 0;
    bool m_processingFree = true;
    CEvent m_processingFreeEvent{true, false};
    uint8_t** m_buffers = nullptr;
    CSchedulerNode* m_schedulerEntry = nullptr;
};

}  // namespace File
