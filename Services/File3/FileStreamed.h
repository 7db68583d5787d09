#pragma once
// Streamed reads of archive files: one 64 KiB stored block at a time, each
// block's CRC word checked and compressed files decoded as the blocks
// arrive, delivered into one whole-file buffer or piece by piece to the
// caller's read callback. Block work runs on the Compute pool; every state
// change takes the archive lock, and members marked _CS are called with it
// held.

#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileScheduler.h"

#include <cstdint>

namespace File {

class CStreamedFile final : public IFileNotify, public IIoRequest, public IRefCount {
public:
    enum : uint32_t {
        OP_PENDING = 0,  // queued
        OP_READY   = 1,  // started, no read in flight
        OP_READING = 2,
        OP_WRITING = 3,
        OP_DONE    = 4,
    };
    // Flag word.
    enum : uint32_t {
        FLAG_FAILED     = 1,
        FLAG_CRC        = 2,
        FLAG_CLOSE_OWED = 4,  // the read callback still gets its closing call
    };
    // Result.
    enum : uint32_t {
        RESULT_GOOD    = 0,
        RESULT_CORRUPT = 1,
        RESULT_STOP3   = 2,  // the callback answered 3
        RESULT_STOP2   = 3,  // the callback answered 2
    };

    // A read of (fileId, stream) at mftIndex, with one open and its
    // reference; not yet queued.
    static CStreamedFile* CreateRead_CS(CArchive* archive, uint32_t fileId, uint8_t stream,
                                        uint32_t mftIndex, uint32_t storedBytes,
                                        uint32_t extraBytes, uint64_t sortKey,
                                        FArchiveReadCallback readCallback,
                                        FArchiveCompletionCallback completionCallback,
                                        void* userData, bool raw);
    // The object of a write: nothing to read, its operation done; with one
    // open and its reference when `open` is set.
    static CStreamedFile* CreateWrite_CS(CArchive* archive, uint32_t fileId, uint8_t stream,
                                         uint32_t mftIndex, bool open);

    // IRefCount. The last reference destroys the object.
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    // IIoRequest.
    void Start(ReadDecoder* decoder, uint8_t** buffers) override;
    void SetSchedulerEntry(CSchedulerNode* node) override { m_schedulerEntry = node; }
    CSchedulerNode* GetSchedulerEntry() override { return m_schedulerEntry; }
    uint64_t GetSortKey() override { return m_sortKey; }

    // IFileNotify: completion of a block read, on the File pool.
    void OnFileRead(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                    void* buffer) override;
    void OnFileWrite(IFileAsync*, uint32_t, uint64_t, uint32_t, const void*) override {}
    void OnFileFlush(IFileAsync*, uint32_t, uint64_t) override {}
    void OnFileSync(IFileAsync*, uint32_t) override {}

    // Another open of this read (OpenStreamed of a file already open);
    // false with *error set when it cannot share it. An unread object is
    // queued for reading (storedBytes, extraBytes and sortKey describe the
    // stream now).
    bool Share_CS(FArchiveReadCallback readCallback, FArchiveCompletionCallback completionCallback,
                  void* userData, bool raw, uint32_t storedBytes, uint32_t extraBytes,
                  uint64_t sortKey, unsigned* error);
    // A handle's first write: one more open with its reference.
    void AddOpen_CS();
    // Ends one open (CloseFile); the last one stops the read and makes the
    // closing call. Drops the open's reference.
    void CloseOpen_CS();

    // The container's asynchronous read for the block now requested.
    bool IssueRead_CS(void* buffer, uint64_t offset, uint32_t bytes);

    // Writes of the file's bytes (the archive owns them; this object only
    // counts them). A write that starts while a read of the file is queued
    // or running ends that read: its bytes are being replaced.
    bool IsWriting_CS() const { return m_activeWriteCount != 0; }
    void WriteStarted_CS();
    void WriteDone_CS();
    // Until no write is in flight / until the operation is done, releasing
    // the lock meanwhile.
    void WaitWrites_CS();
    void Wait_CS();

    bool IsDone_CS() const { return m_op == OP_DONE; }
    uint32_t GetResult_CS() const { return m_result; }
    // After Wait_CS: the data of the read, locked until UnlockData_CS. A
    // failed read gives null and 0 bytes and is logged, and a corrupt file
    // of a writable archive is queued for deletion.
    const void* LockData_CS(uint32_t* bytes);
    // The same without logs: the whole buffer, the byte count and, for a raw
    // read, the header length.
    const void* LockBuffer_CS(uint32_t* total, uint32_t* extra);
    void UnlockData_CS();

private:
    // What a block's processing needs once it has left the lock.
    struct Block {
        uint8_t* data;
        uint32_t bytes;
        uint32_t dataOffset;  // of its first data byte, without CRC words
        uint32_t storedEnd;   // stored bytes read with this block
        bool first;
        bool last;
        bool holdsDecoder;
    };

    CStreamedFile(CArchive* archive, uint32_t fileId, uint8_t stream, uint32_t mftIndex);
    ~CStreamedFile() override;

    static void BlockProc(void* record);
    void ProcessBlock(uint32_t ioId, uint8_t* data, uint32_t bytes);
    // Steps under the lock: takes the block and the decoder and asks for
    // the next block; false when the block is to be discarded.
    bool TakeBlock_CS(uint32_t ioId, Block* block);
    void RequestBlock_CS();
    // Checks, decodes and delivers a block outside the lock.
    void DeliverBlock(Block& block);
    unsigned DeliverPayload(uint8_t* payload, uint32_t bytes, const Block& block,
                            uint32_t* reason);
    unsigned Decompress(uint8_t* input, uint32_t bytes, bool last, uint32_t* reason);
    // Ends the read with a callback answer (1, 2 or 3, or any other non-zero
    // answer, taken as 1); a corrupt file is reported.
    void FailWithAnswer(unsigned answer, uint32_t reason, const Block& block,
                        uint32_t decodeOffset, uint32_t decodeBytes);
    void Fail(uint32_t flags, uint32_t result);
    void Report(uint32_t reason, const Block& block, uint32_t decodeOffset, uint32_t decodeBytes);
    void FinishBlock_CS(const Block& block);
    // The read is over: closing call when it failed, done, next request,
    // completion callback.
    void EndRead_CS();
    void MakeClosingCall_CS();
    // Bytes of the file's contents as delivered (raw: the stored bytes).
    uint32_t ContentBytes() const;
    // The archive's own read callback: copies each piece into the whole-file
    // buffer.
    static unsigned StoreCallback(const void* data, uint32_t size, uint32_t offset,
                                  uint32_t fileSize, uint32_t flags, void* userData);
    unsigned Store(const void* data, uint32_t size, uint64_t offset, uint32_t fileSize,
                   uint32_t flags);
    // The callback that receives the pieces, and its user data.
    FArchiveReadCallback Callback() const { return m_readCallback ? m_readCallback : &StoreCallback; }
    void* CallbackUser() { return m_readCallback ? m_userData : this; }
    // Sets the events from the state.
    void UpdateEvents_CS();
    void WaitFor_CS(CEvent& event, bool (CStreamedFile::*ready)() const);
    bool IsOpDone() const { return m_op == OP_DONE; }
    bool IsWriteIdle() const { return !m_activeWriteCount; }
    void LeaveTable_CS();
    // Sets the read up from scratch for the stream as it is now.
    void SetUpRead(uint32_t storedBytes, uint32_t extraBytes, uint64_t sortKey);

    volatile uint32_t m_refCount = 0;
    CArchive* m_archive;
    uint32_t m_fileId;
    uint8_t m_stream;
    uint32_t m_mftIndex;
    uint32_t m_totalBytes = 0;  // stored bytes
    uint32_t m_extraBytes = 0;
    FArchiveReadCallback m_readCallback = nullptr;
    FArchiveCompletionCallback m_completionCallback = nullptr;
    void* m_userData = nullptr;
    bool m_raw = false;
    // Made for a write and never read: a read open sets it up for reading.
    bool m_unread = false;
    uint32_t m_op = OP_PENDING;
    uint32_t m_ioId = 0;
    uint32_t m_decompressedBytes = 0;
    uint32_t m_bytesRead = 0;
    uint32_t m_blocksDone = 0;
    uint32_t m_flags = FLAG_CLOSE_OWED;
    uint32_t m_result = RESULT_GOOD;
    uint32_t m_activeReadCount = 0;
    uint32_t m_activeWriteCount = 0;
    uint32_t m_openCount = 1;
    uint32_t m_dataLockCount = 0;
    // Set while the operation is done / while no write is in flight.
    CEvent m_opDoneEvent{false, false};
    CEvent m_writesDoneEvent{true, false};
    ReadDecoder* m_decoder = nullptr;
    uint8_t** m_buffers = nullptr;
    bool m_decoderFree = true;
    CEvent m_decoderFreeEvent{true, false};
    // Decoder input bytes that the previous block left unread.
    uint8_t m_carry[READ_BLOCK_HEADROOM_BYTES] = {};
    uint32_t m_carryBytes = 0;
    bool m_pieceDelivered = false;
    uint64_t m_sortKey = 0;
    CSchedulerNode* m_schedulerEntry = nullptr;
    uint8_t* m_entireFileBuffer = nullptr;
};

}  // namespace File
