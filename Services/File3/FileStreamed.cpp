/*
 * Reads one stored stream of an archive block by block and hands the contents to a callback such
 * as Store, which gathers them in one buffer. The scheduler calls Start; each completed block then
 * goes from OnFileRead to ProcessBlock, which takes it under the archive lock, checks and decodes
 * it without the lock, and finishes it under the lock again. While one block is decoded, the next
 * can already be read into the other buffer. Opens, writes, data locks, the queued request and
 * blocks in flight hold references, and the last Release destroys the file.
 */
#include "Services/File3/FileStreamed.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Services/File3/File.h"
#include "Services/File3/FileCorrupt.h"
#include "Services/SpareList/SpareList.h"

#include <algorithm>
#include <new>
#include <utility>

namespace File {
namespace {

enum : uint32_t { STREAMED_WAIT_MS = 1000 };

// File objects come from one free list, used under the archive lock. Never
// destroyed: pool threads may finish a file's last block while the process
// exits, before the platform's shut-down stops them.
CSpareList& StreamedFileSpares() {
    static TImmortal<CSpareList> s_spares(MEM_ARENA_DEFAULT, MEM_CATEGORY_ARCHIVE);
    return s_spares.Get();
}

// A completed block read, handed from the File pool to the Compute pool.
struct StreamedBlockRecord {
    // Not counted by the record: the reference taken in IssueRead_CS keeps the file alive until
    // ProcessBlock releases it.
    CStreamedFile* file;
    uint32_t ioId;
    uint8_t* data;
    uint32_t bytes;
};

}  // namespace

// --- Life ---------------------------------------------------------------------

CStreamedFile::CStreamedFile(CArchive* archive, uint32_t fileId, uint8_t stream,
                             uint32_t mftIndex)
    : m_archive(archive), m_fileId(fileId), m_stream(stream), m_mftIndex(mftIndex) {}

CStreamedFile::~CStreamedFile() {
    ASSERT(m_openCount == 0);
    ASSERT(m_schedulerEntry == NULL);
    MemFree(m_entireFileBuffer);
}

CStreamedFile* CStreamedFile::CreateRead_CS(CArchive* archive, uint32_t fileId, uint8_t stream,
                                            uint32_t mftIndex, uint32_t storedBytes,
                                            uint32_t extraBytes, uint64_t sortKey,
                                            FArchiveReadCallback readCallback,
                                            FArchiveCompletionCallback completionCallback,
                                            void* userData, bool raw) {
    void* memory = StreamedFileSpares().Alloc(sizeof(CStreamedFile), __FILE__);
    auto* file = new (memory) CStreamedFile(archive, fileId, stream, mftIndex);
    file->m_readCallback = readCallback;
    file->m_completionCallback = completionCallback;
    file->m_userData = userData;
    file->m_raw = raw;
    file->SetUpRead(storedBytes, extraBytes, sortKey);
    file->m_refCount = 1;
    return file;
}

CStreamedFile* CStreamedFile::CreateWrite_CS(CArchive* archive, uint32_t fileId, uint8_t stream,
                                             uint32_t mftIndex, bool open) {
    void* memory = StreamedFileSpares().Alloc(sizeof(CStreamedFile), __FILE__);
    auto* file = new (memory) CStreamedFile(archive, fileId, stream, mftIndex);
    file->m_unread = true;
    file->m_op = OP_DONE;
    file->m_openCount = open ? 1 : 0;
    file->m_refCount = open ? 1 : 0;
    file->UpdateEvents_CS();
    return file;
}

// Serves a new file and also one made by a write, which Share_CS gives its first read. Assigning
// m_flags whole drops a FLAG_FAILED left by an earlier last close and notes that one closing call
// is now owed.
void CStreamedFile::SetUpRead(uint32_t storedBytes, uint32_t extraBytes, uint64_t sortKey) {
    m_unread = false;
    m_totalBytes = storedBytes;
    m_extraBytes = extraBytes;
    m_sortKey = sortKey;
    m_op = OP_PENDING;
    m_flags = FLAG_CLOSE_OWED;
    m_result = RESULT_GOOD;
    m_decompressedBytes = 0;
    m_bytesRead = 0;
    m_blocksDone = 0;
    m_carryBytes = 0;
    m_pieceDelivered = false;
    UpdateEvents_CS();
}

void CStreamedFile::AddRef() {
    AtomicIncrement(&m_refCount);
}

uint32_t CStreamedFile::GetRefCount() const {
    return __atomic_load_n(&m_refCount, __ATOMIC_ACQUIRE);
}

void CStreamedFile::Release() {
    ASSERT(GetRefCount());
    if (!GetRefCount() || AtomicDecrement(&m_refCount))
        return;
    // ProcessBlock releases without the lock and CloseOpen_CS with it, so the lock must be one
    // that its holder can enter again. It also guards the free list.
    CCritSectScope scope(FileArchiveLock());
    this->~CStreamedFile();
    StreamedFileSpares().Free(this);
}

// --- Opens --------------------------------------------------------------------

bool CStreamedFile::Share_CS(FArchiveReadCallback readCallback,
                             FArchiveCompletionCallback completionCallback, void* userData,
                             bool raw, uint32_t storedBytes, uint32_t extraBytes,
                             uint64_t sortKey, unsigned* error) {
    // Two readers cannot share one callback, nor stored and decoded bytes.
    if (readCallback || completionCallback || m_readCallback || (raw != m_raw && !m_unread)) {
        LogMsgThrottled(LOG_SEVERITY_PERF, __FILE__, __LINE__,
                        "Failed to open file [%d,%d] because it's already open and cannot be "
                        "shared. Try again.",
                        m_fileId, m_stream);
        *error = FILE_ERROR_IN_USE;
        return false;
    }
    AddOpen_CS();
    if (m_unread) {
        // Made by a write: nothing has been read for it yet.
        m_raw = raw;
        SetUpRead(storedBytes, extraBytes, sortKey);
        AddRef();  // the queue's
        // On an idle scheduler this may run the whole read before returning: with nothing stored,
        // Start goes straight to EndRead_CS, which drops the reference just added.
        m_archive->m_scheduler->Enqueue(this);
    }
    return true;
}

void CStreamedFile::AddOpen_CS() {
    ++m_openCount;
    AddRef();
}

// Gives back one open. The last one also stops the read: a queued request is taken off, a running
// one is waited for, and the closing call is made unless EndRead_CS already did so.
void CStreamedFile::CloseOpen_CS() {
    ASSERT(m_openCount);
    if (!m_openCount)
        return;
    if (!--m_openCount) {
        if (m_archive->m_scheduler->Remove(this)) {
            m_op = OP_DONE;
            UpdateEvents_CS();
            Release();  // the queue's
        }
        // While a write runs the entry stays, and WriteDone_CS removes it after the last write.
        if (!m_activeWriteCount)
            LeaveTable_CS();
        m_flags |= FLAG_FAILED;  // no further block is read
        // OP_READY counts too: TakeBlock_CS returns to it before the block is delivered, so the
        // callback may still be running.
        if (m_op == OP_READY || m_op == OP_READING)
            Wait_CS();
        MakeClosingCall_CS();
    }
    // Release may destroy this file, so the archive pointer is read first.
    CArchive* archive = m_archive;
    Release();  // the open's
    archive->ReleaseOpen();
}

void CStreamedFile::LeaveTable_CS() {
    // The index may by now lead to another file object, whose entry must stay.
    CStreamedFile** entry = m_archive->m_openFiles.Find(m_mftIndex);
    if (entry && *entry == this)
        m_archive->m_openFiles.Remove(m_mftIndex);
}

// --- Writes -------------------------------------------------------------------

void CStreamedFile::WriteStarted_CS() {
    // Writes may overlap: with two started, the first WriteDone_CS leaves the count at 1 and
    // OP_WRITING in place. A read that is pending or under way keeps its state and ends through
    // its failed flag.
    ++m_activeWriteCount;
    AddRef();
    if (m_op == OP_DONE)
        m_op = OP_WRITING;
    else if (m_op != OP_WRITING)
        m_flags |= FLAG_FAILED;  // the read of the old bytes ends
    UpdateEvents_CS();
}

void CStreamedFile::WriteDone_CS() {
    ASSERT(m_activeWriteCount);
    if (!m_activeWriteCount)
        return;
    if (!--m_activeWriteCount) {
        if (m_op == OP_WRITING)
            m_op = OP_DONE;
        if (!m_openCount)
            LeaveTable_CS();
    }
    UpdateEvents_CS();
    Release();  // the write's
}

// --- Waiting ------------------------------------------------------------------

void CStreamedFile::UpdateEvents_CS() {
    // The events mirror the state, so a change into or out of OP_DONE, or of the write count to or
    // from zero, needs a call here before the lock is left. OP_READY to OP_READING needs none.
    if (m_op == OP_DONE)
        m_opDoneEvent.Signal();
    else
        m_opDoneEvent.Reset();
    if (!m_activeWriteCount)
        m_writesDoneEvent.Signal();
    else
        m_writesDoneEvent.Reset();
}

void CStreamedFile::WaitFor_CS(CEvent& event, bool (CStreamedFile::*ready)() const) {
    AddRef();  // kept alive while the lock is released
    CCritSect& lock = FileArchiveLock();
    uint32_t timeouts = 0;
    // The condition is tested again under the lock after each wake, as the state may change
    // between the signal and Enter. A timeout only adds to the count and never ends the wait: one
    // of 2.5 seconds logs 2.
    while (!(this->*ready)()) {
        lock.Leave();
        const bool signalled = event.Wait(STREAMED_WAIT_MS);
        lock.Enter();
        if (!signalled)
            ++timeouts;
    }
    if (timeouts) {
        LogMsg(LOG_SEVERITY_DEBUG, "%s timeout count %u @ %ums fileId %u",
               "File::CStreamedFile::Wait_CS", timeouts, unsigned(STREAMED_WAIT_MS), m_fileId);
    }
    Release();
}

void CStreamedFile::Wait_CS() {
    WaitFor_CS(m_opDoneEvent, &CStreamedFile::IsOpDone);
}

void CStreamedFile::WaitWrites_CS() {
    WaitFor_CS(m_writesDoneEvent, &CStreamedFile::IsWriteIdle);
}

// --- Data ---------------------------------------------------------------------

uint32_t CStreamedFile::ContentBytes() const {
    if (m_raw)
        return m_totalBytes;
    if (m_decompressedBytes)
        return m_decompressedBytes;
    // A plain file: the header (checked against the first block) is not
    // part of the contents.
    const uint32_t dataBytes = ArchiveDataSize(m_totalBytes);
    return dataBytes > m_extraBytes ? dataBytes - m_extraBytes : 0;
}

const void* CStreamedFile::LockData_CS(uint32_t* bytes) {
    // Taken before the checks, so a call that returns null needs its UnlockData_CS as well.
    ++m_dataLockCount;
    AddRef();
    *bytes = 0;
    if (m_flags & (FLAG_CRC | FLAG_FAILED)) {
        if (m_flags & FLAG_CRC)
            LogMsg(LOG_SEVERITY_ERROR, "File 0x%x stream 0x%x is corrupt", m_fileId, m_stream);
        else
            LogMsg(LOG_SEVERITY_ERROR, "File 0x%x stream 0x%x cancelled/failed", m_fileId, m_stream);
        // Only bad contents go; a read that was stopped or cancelled leaves
        // the file alone.
        if (m_result == RESULT_CORRUPT && (m_archive->m_flags & FILE_OPEN_WRITE) &&
            !FileWritesDisallowed())
            ArchiveQueueDelete(m_archive->m_container, m_fileId);
        return nullptr;
    }
    const uint32_t skip = m_raw ? m_extraBytes : 0;
    const uint32_t total = ContentBytes();
    *bytes = total > skip ? total - skip : 0;
    // An empty file has no buffer, so null with 0 bytes is not by itself a failure.
    return m_entireFileBuffer ? m_entireFileBuffer + skip : nullptr;
}

// Unlike LockData_CS, it leaves the header in and reports its size in extra, and after a failure
// it may return a buffer while the total is 0.
const void* CStreamedFile::LockBuffer_CS(uint32_t* total, uint32_t* extra) {
    ++m_dataLockCount;
    AddRef();
    const bool failed = m_flags & (FLAG_CRC | FLAG_FAILED);
    *total = failed ? 0 : ContentBytes();
    *extra = !failed && m_raw ? m_extraBytes : 0;
    return m_entireFileBuffer;
}

void CStreamedFile::UnlockData_CS() {
    ASSERT(m_dataLockCount);
    if (!m_dataLockCount)
        return;
    --m_dataLockCount;
    Release();
}

unsigned CStreamedFile::StoreCallback(const void* data, uint32_t size, uint32_t offset,
                                      uint32_t fileSize, uint32_t flags, void* userData) {
    return static_cast<CStreamedFile*>(userData)->Store(data, size, offset, fileSize, flags);
}

unsigned CStreamedFile::Store(const void* data, uint32_t size, uint64_t offset, uint32_t fileSize,
                              uint32_t flags) {
    if (flags & ARCHIVE_READ_CLOSE)
        return ARCHIVE_READ_RESULT_INVALID;
    if (flags & ARCHIVE_READ_FIRST) {
        ASSERT(offset == 0);
        ASSERT(!m_entireFileBuffer);
        if (offset || m_entireFileBuffer)
            return ARCHIVE_READ_RESULT_INVALID;
        // No stored file comes near the allocation limit.
        if (fileSize >= MAX_ALLOC)
            return ARCHIVE_READ_RESULT_INVALID;
        if (fileSize) {
            m_entireFileBuffer = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, fileSize, 0, false,
                                                                __FILE__, __LINE__,
                                                                MEM_CATEGORY_ARCHIVE,
                                                                MEM_FLAG_MAY_FAIL));
            // STOP2 rather than INVALID, so that a lack of memory is not reported as corrupt
            // contents.
            if (!m_entireFileBuffer)
                return ARCHIVE_READ_RESULT_STOP2;
        }
    }
    // The 64-bit offset keeps the sum from wrapping: 0xFFFFFFFF + 1 is 0x100000000, which exceeds
    // any 32-bit fileSize.
    ASSERT(offset + size <= fileSize);
    if (offset + size > fileSize || (size && !m_entireFileBuffer))
        return ARCHIVE_READ_RESULT_INVALID;
    if (size)
        MemCopy(m_entireFileBuffer + offset, data, size);
    return ARCHIVE_READ_RESULT_CONTINUE;
}

void CStreamedFile::MakeClosingCall_CS() {
    if (!(m_flags & FLAG_CLOSE_OWED))
        return;
    // Cleared before the call: CloseOpen_CS and EndRead_CS can both get here for one read, and the
    // callback must see a single close.
    m_flags &= ~FLAG_CLOSE_OWED;
    Callback()(nullptr, 0, 0, 0, ARCHIVE_READ_CLOSE, CallbackUser());
}

// --- Reading ------------------------------------------------------------------

void CStreamedFile::Start(ReadDecoder* decoder, uint8_t** buffers) {
    ASSERT(m_op == OP_PENDING);
    m_op = OP_READY;
    m_decoder = decoder;
    m_buffers = buffers;
    UpdateEvents_CS();
    // Nothing is requested for an empty stream, or when a write began while the request was
    // queued.
    if (m_totalBytes && !(m_flags & FLAG_FAILED))
        RequestBlock_CS();
    // Zero when no read was issued, so no block will come to end the read. After a short read the
    // count is 1, and FinishBlock_CS ends it.
    if (!m_activeReadCount)
        EndRead_CS();
}

void CStreamedFile::RequestBlock_CS() {
    ASSERT(!m_archive->m_activeFile);
    ++m_activeReadCount;
    m_archive->m_activeFile = this;
    uint32_t bytesRead = 0;
    const bool issued = ArchiveReadStream(m_archive->m_container, m_mftIndex, m_bytesRead,
                                          READ_BLOCK_BUFFER_BYTES, m_buffers[1], &bytesRead);
    m_archive->m_activeFile = nullptr;
    if (!issued)
        --m_activeReadCount;
    // Nothing could be read there (the archive ends early), or the stream
    // is no longer the one being read: the read fails; a read in flight is
    // discarded when it completes.
    const uint32_t expected = std::min<uint32_t>(READ_BLOCK_BUFFER_BYTES, m_totalBytes - m_bytesRead);
    // With 150000 stored bytes the blocks expected are 65536, 65536 and 18928.
    if (!issued || bytesRead != expected) {
        m_flags |= FLAG_FAILED;
        m_result = RESULT_CORRUPT;
    }
}

bool CStreamedFile::IssueRead_CS(void* buffer, uint64_t offset, uint32_t bytes) {
    ASSERT(m_op == OP_READY);
    m_op = OP_READING;
    AddRef();  // the block's
    m_archive->m_file->ReadAsync(offset, bytes, buffer, this, &m_ioId);
    return true;
}

void CStreamedFile::OnFileRead(IFileAsync*, uint32_t ioId, uint64_t, uint32_t bytes,
                               void* buffer) {
    auto* record = static_cast<StreamedBlockRecord*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(StreamedBlockRecord), MEM_CATEGORY_ARCHIVE));
    *record = {this, ioId, static_cast<uint8_t*>(buffer), bytes};
    // After the pools have stopped the block is done here rather than never.
    if (!ThreadPoolPostCallback(&CStreamedFile::BlockProc, record))
        BlockProc(record);
}

void CStreamedFile::BlockProc(void* argument) {
    auto* record = static_cast<StreamedBlockRecord*>(argument);
    TelemetryZoneEnter(0, "StreamedFileBlockRead");
    record->file->ProcessBlock(record->ioId, record->data, record->bytes);
    TelemetryZoneLeave();
    MemFree(record);
}

// Delivery runs outside the lock, so other users of the archive are not held up by decoding.
// FinishBlock_CS runs even for a block that was not delivered, since the read count must drop and
// a claimed decoder must be given back.
void CStreamedFile::ProcessBlock(uint32_t ioId, uint8_t* data, uint32_t bytes) {
    Block block{data, bytes, 0, 0, false, false, false};
    bool deliver;
    {
        CCritSectScope scope(FileArchiveLock());
        deliver = TakeBlock_CS(ioId, &block);
    }
    if (deliver)
        DeliverBlock(block);
    {
        CCritSectScope scope(FileArchiveLock());
        FinishBlock_CS(block);
    }
    Release();  // the block's
}

bool CStreamedFile::TakeBlock_CS(uint32_t ioId, Block* block) {
    ASSERT(ioId == m_ioId);
    ASSERT(m_op == OP_READING);
    m_op = OP_READY;
    if (m_flags & (FLAG_FAILED | FLAG_CRC))
        return false;
    // Each earlier block ended in a CRC word that is not content: with 4-byte words the third
    // block, at stored position 131072, has data offset 131064. Both counters must still have
    // their old values here.
    block->dataOffset = m_raw ? m_bytesRead : m_bytesRead - ARCHIVE_FILE_CRC_BYTES * m_blocksDone;
    ++m_blocksDone;
    // This block moves to buffer 0, and the buffer of the block before it becomes the target of
    // the next read.
    std::swap(m_buffers[0], m_buffers[1]);
    block->first = !m_bytesRead;
    m_bytesRead += block->bytes;
    block->storedEnd = m_bytesRead;
    block->last = m_bytesRead == m_totalBytes;
    // The previous block may still be in the decoder, and in the buffer that
    // the next read goes to.
    TelemetryZoneEnter(0, "StreamedFileBlockReadWaitDecomAvail");
    CCritSect& lock = FileArchiveLock();
    // The lock is left while waiting, as FinishBlock_CS needs it to free the decoder.
    while (!m_decoderFree) {
        lock.Leave();
        m_decoderFreeEvent.Wait();
        lock.Enter();
    }
    TelemetryZoneLeave();
    m_decoderFree = false;
    m_decoderFreeEvent.Reset();
    block->holdsDecoder = true;
    // A failure of the previous block discards this one.
    if (!block->last && !(m_flags & FLAG_FAILED))
        RequestBlock_CS();
    // The flag may have been set during the wait or by RequestBlock_CS just above. The block holds
    // the decoder even then, and FinishBlock_CS gives it back.
    return !(m_flags & FLAG_FAILED);
}

void CStreamedFile::DeliverBlock(Block& block) {
    if (!ReadBlockCrcMatches(block.data, block.bytes)) {
        Fail(FLAG_FAILED | FLAG_CRC, RESULT_CORRUPT);
        Report(CORRUPT_REASON_CRC, block, 0, 0);
        return;
    }
    uint8_t* payload = block.data;
    uint32_t payloadBytes = m_raw ? block.bytes : block.bytes - ARCHIVE_FILE_CRC_BYTES;
    uint32_t decodeOffset = 0;
    if (block.first && !m_raw && m_extraBytes) {
        uint32_t decompressed = 0;
        // The size test comes first, so the parser is not pointed at header bytes beyond this
        // block's payload.
        if (m_extraBytes > payloadBytes ||
            !ArchiveParseFileHeader(payload, m_extraBytes, &decompressed)) {
            Fail(FLAG_FAILED, RESULT_CORRUPT);
            Report(CORRUPT_REASON_HEADER, block, 0, 0);
            return;
        }
        payload += m_extraBytes;
        payloadBytes -= m_extraBytes;
        decodeOffset = m_extraBytes;
        if (decompressed) {
            m_decompressedBytes = decompressed;
            m_decoder->state.totalUncompressedSize = decompressed;
            CmpDict2Reset(&m_decoder->state);
        }
    }
    uint32_t reason = 0;
    const unsigned answer = DeliverPayload(payload, payloadBytes, block, &reason);
    if (answer) {
        FailWithAnswer(answer, reason, block, decodeOffset, payloadBytes);
        return;
    }
    if (block.last && m_decompressedBytes && !CmpDict2IsDone(&m_decoder->state)) {
        Fail(FLAG_FAILED, RESULT_CORRUPT);
        Report(CORRUPT_REASON_UNFINISHED, block, 0, 0);
    }
}

unsigned CStreamedFile::DeliverPayload(uint8_t* payload, uint32_t bytes, const Block& block,
                                       uint32_t* reason) {
    // With an 8-byte header and 4-byte CRC words, a plain file's first block delivers 65524 bytes
    // at offset 0. The second has data offset 65532, and taking off the 8 gives 65524, so the
    // pieces join up.
    if (!m_decompressedBytes) {
        *reason = CORRUPT_REASON_REFUSED_PLAIN;
        // The header of a plain file is not part of its contents.
        const uint32_t offset =
            m_raw || block.first ? block.dataOffset : block.dataOffset - m_extraBytes;
        const uint32_t flags =
            (block.first ? uint32_t(ARCHIVE_READ_FIRST) : 0u) |
            (block.last ? uint32_t(ARCHIVE_READ_LAST) : 0u);
        return Callback()(payload, bytes, offset, ContentBytes(), flags, CallbackUser());
    }
    // Bytes that the decoder left unread go in front of this block (never
    // the first one, so the payload starts at the buffer's start).
    if (m_carryBytes) {
        // With 3 bytes carried over, the payload starts 3 bytes before the buffer, inside its
        // headroom, and the decoder sees one unbroken run.
        payload -= m_carryBytes;
        MemCopy(payload, m_carry, m_carryBytes);
        bytes += m_carryBytes;
        m_carryBytes = 0;
    }
    const unsigned answer = Decompress(payload, bytes, block.last, reason);
    const CCmpDict2State& state = m_decoder->state;
    if (!answer && !block.last) {
        m_carryBytes = std::min<uint32_t>(state.inputBytes, READ_BLOCK_HEADROOM_BYTES);
        // Copied out because this block's buffer may be read into again before the next block is
        // delivered.
        MemCopy(m_carry, state.input, m_carryBytes);
    }
    return answer;
}

unsigned CStreamedFile::Decompress(uint8_t* input, uint32_t bytes, bool last, uint32_t* reason) {
    TelemetryZoneEnter(0, "ArchiveDecompress");
    CCmpDict2State& state = m_decoder->state;
    state.input = input;
    state.inputBytes = bytes;
    unsigned answer = ARCHIVE_READ_RESULT_CONTINUE;
    // A full output buffer may mean that more is waiting, so the decoder is called again until a
    // piece comes out short. 150000 bytes decoded from one block leave as 65536, 65536 and 18928.
    for (;;) {
        state.output = m_decoder->output;
        state.outputBytes = READ_DECODER_OUTPUT_BYTES;
        const uint32_t offset = state.totalBytes;
        if (!CmpDict2Decode(&state, last)) {
            *reason = CORRUPT_REASON_DECODE;
            answer = ARCHIVE_READ_RESULT_INVALID;
            break;
        }
        const bool full = !state.outputBytes;
        // A full piece is not marked last, even if it happens to complete the file: the next round
        // then delivers 0 bytes with the flag. m_pieceDelivered carries over from block to block,
        // so the first flag is given once per read.
        const uint32_t flags = (m_pieceDelivered ? 0u : uint32_t(ARCHIVE_READ_FIRST)) |
                               (last && !full ? uint32_t(ARCHIVE_READ_LAST) : 0u);
        m_pieceDelivered = true;
        answer = Callback()(m_decoder->output, READ_DECODER_OUTPUT_BYTES - state.outputBytes,
                            offset, m_decompressedBytes, flags, CallbackUser());
        if (answer) {
            *reason = CORRUPT_REASON_REFUSED_DECODED;
            break;
        }
        if (!full)
            break;
    }
    TelemetryZoneLeave();
    return answer;
}

void CStreamedFile::FailWithAnswer(unsigned answer, uint32_t reason, const Block& block,
                                   uint32_t decodeOffset, uint32_t decodeBytes) {
    // The two stops are not taken as damage: nothing is reported, and LockData_CS does not queue
    // the file for deletion as it can for RESULT_CORRUPT.
    if (answer == ARCHIVE_READ_RESULT_STOP2) {
        Fail(FLAG_FAILED, RESULT_STOP2);
        return;
    }
    if (answer == ARCHIVE_READ_RESULT_STOP3) {
        Fail(FLAG_FAILED, RESULT_STOP3);
        return;
    }
    Fail(FLAG_FAILED, RESULT_CORRUPT);
    Report(reason, block, decodeOffset, decodeBytes);
}

void CStreamedFile::Fail(uint32_t flags, uint32_t result) {
    // DeliverBlock runs without the lock. The flag is set before FinishBlock_CS frees the decoder,
    // so a next block waiting for it sees the failure.
    CCritSectScope scope(FileArchiveLock());
    m_flags |= flags;
    m_result = result;
}

void CStreamedFile::Report(uint32_t reason, const Block& block, uint32_t decodeOffset,
                           uint32_t decodeBytes) {
    const FileCorruptRecord record{reason,      m_fileId,   m_stream,     m_totalBytes,
                                   block.storedEnd, block.bytes, block.data, decodeOffset,
                                   decodeBytes};
    FileCorruptReport(record);
}

void CStreamedFile::FinishBlock_CS(const Block& block) {
    // A block turned away at the top of TakeBlock_CS never claimed the decoder, which the previous
    // block may still be using.
    if (block.holdsDecoder) {
        m_decoderFree = true;
        m_decoderFreeEvent.Signal();
    }
    ASSERT(m_activeReadCount);
    if (m_activeReadCount)
        --m_activeReadCount;
    // Another block may still be in flight or in the decoder, so a failed read ends with the last
    // one out.
    if (m_flags & FLAG_FAILED) {
        if (!m_activeReadCount)
            EndRead_CS();
        return;
    }
    if (block.last) {
        ASSERT(m_activeReadCount == 0);
        EndRead_CS();
    }
}

void CStreamedFile::EndRead_CS() {
    // After a good read the closing call stays owed until the last open is closed.
    if (m_flags & FLAG_FAILED)
        MakeClosingCall_CS();
    m_decoder = nullptr;
    m_buffers = nullptr;
    m_op = OP_DONE;
    UpdateEvents_CS();
    // May start the next request at once, which takes over the decoder and buffers, so the
    // pointers and state above must be settled first.
    m_archive->m_scheduler->RequestDone(this);
    // Copied before Release, which may destroy the file; no member may be used after it.
    const FArchiveCompletionCallback completion = m_completionCallback;
    void* userData = m_userData;
    Release();  // the request's
    if (completion)
        completion(userData);
}

}  // namespace File
