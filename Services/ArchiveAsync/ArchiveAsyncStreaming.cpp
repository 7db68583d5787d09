// The asynchronous archive: operations queued on the serial worker, each
// calling the archive synchronously when it runs; compression on the job
// manager; whole-file loads into load records.

#include "Services/ArchiveAsync/ArchiveAsync.h"

#include "Services/Compress/CmpApi.h"
#include "Services/File3/File.h"
#include "Services/JobManager/JobManager.h"
#include "Services/SerialLoader/SerialWorker.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

// The destructor's wait for an idle archive: a question every 10 ms, given up once 2000 ms have
// passed, which makes about 200 questions at most.
enum : uint32_t {
    ARCHIVE_ASYNC_IDLE_TIMEOUT_MS = 2000,
    ARCHIVE_ASYNC_IDLE_POLL_MS    = 10,
};

// Operation states.
enum : uint32_t {
    // An operation starts as queued and leaves that state once. Cancelled counts neither as
    // success nor as failure, so a poller that asks just those two questions can't tell a
    // cancelled operation from one still waiting.
    ARCHIVE_OP_QUEUED    = 0,
    ARCHIVE_OP_SUCCEEDED = 1,
    ARCHIVE_OP_CANCELLED = 2,
    ARCHIVE_OP_FAILED    = 3,
};

// Unlinks baseId's old content: the lowest id linked to baseId goes unless
// it is keepLowest, the highest unless it is fileId. Then, unless baseId is
// fileId, baseId becomes a link of fileId. Answers the link's result (true
// when none is made).
bool ArchiveAsyncRelink(IArchive* archive, uint32_t baseId, uint32_t fileId, uint32_t keepLowest) {
    // Example for UpdateLinks(3, 31) while 3 is linked to 30: the lookup gives 3 and 30,
    // keepLowest is 3, so 3 stays, 30 is deleted and 3 is linked to 31. Example for a raw write of
    // 101 under base 10, linked to 100 so far: keepLowest is 101, so both 10 and 100 are deleted
    // before 10 is linked to 101. The answers of the deletions are ignored.
    uint32_t lowest = 0;
    uint32_t highest = 0;
    if (archive->FindHardLinks(baseId, &lowest, &highest)) {
        // If one id alone names the old content, lowest and highest are equal and both tests look
        // at the same id.
        if (lowest != keepLowest)
            archive->DeleteFile(lowest);
        if (highest != fileId)
            archive->DeleteFile(highest);
    }
    return baseId == fileId || archive->CreateHardLink(baseId, fileId);
}

}  // namespace

namespace ArchiveAsync::Streaming {

// Operations live in arena Default under the archive category.
class COpMemory {
public:
    static void* operator new(size_t bytes) {
        return MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(bytes), MEM_CATEGORY_ARCHIVE);
    }
    static void operator delete(void* address) { MemFree(address); }
};

// A reference-counted operation with its work item and notify.
template <class I>
class TOpNode : public I, public COpMemory {
public:
    // The worker's queue works with the address of m_node, and the node's data points back at this
    // object, so an operation has to stay where it was made.
    TOpNode(const TOpNode&) = delete;
    TOpNode& operator=(const TOpNode&) = delete;

    // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
    // The destructor is virtual, which lets the deletion reach the concrete operation.
    void Release() override {
        if (m_refCount.fetch_sub(1) == 1)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // Appends the operation to the worker's queue; without a worker the
    // queue's reference goes at once.
    void Queue() {
        // Release may delete the operation here, so nothing of it may be touched after Queue
        // unless the caller holds a reference of its own. An operation dropped this way stays in
        // the queued state and its notify isn't called.
        if (!SerialWorkerQueue(&m_node))
            Release();
    }

protected:
    // references: the queue's (when it is queued) and the caller's (when
    // it is handed out).
    TOpNode(uint32_t references, IArchiveNotify* notify)
        : m_refCount(references), m_notify(notify) {
        // Stored as TOpNode*, the very type RunNode casts back to. With several bases the
        // addresses of the base parts can differ, so another pointer type here would break the
        // cast.
        m_node.proc = RunNode;
        m_node.data = this;
    }
    ~TOpNode() override = default;

    // On the worker. Ends by dropping the queue's reference, or by queuing
    // the operation again.
    virtual void Run() = 0;

    // Whether the operation was still queued; its queue reference is then
    // the caller's to drop.
    bool TakeOffQueue() { return SerialWorkerUnqueue(&m_node); }

    // Called while the queue's reference is still held, so the operation outlives the callback
    // even if the callback releases the caller's handle. The notify is optional.
    void Notify(bool success) {
        if (!m_notify)
            return;
        CTelemetryZone zone("ArchiveOpNotify");
        if (success)
            m_notify->OnSucceeded();
        else
            m_notify->OnFailed();
    }

private:
    static void RunNode(void* data) { static_cast<TOpNode*>(data)->Run(); }

    std::atomic<uint32_t> m_refCount;
    SerialWorkItem m_node;
    // A plain pointer on which no reference is taken: the notify has to live until the operation
    // has run or was cancelled.
    IArchiveNotify* m_notify;
};

// What every archive operation is made with.
struct OpSetup {
    // Just carries the pointers to the constructor; COpBase is what takes the archive reference.
    IArchive* archive;
    IArchiveNotify* notify;
    bool handedOut;  // the caller gets a reference
};

// An operation on the archive (referenced).
template <class I>
class COpBase : public TOpNode<I> {
public:
    bool Success() override { return m_opState == ARCHIVE_OP_SUCCEEDED; }
    bool Failed() override { return m_opState == ARCHIVE_OP_FAILED; }
    // Works while the operation is still queued; once the worker has taken it, the answer is false
    // and the run goes on. The notify isn't told of a cancel. The state is set before Release,
    // since that could be the last reference.
    bool Cancel() override {
        if (!this->TakeOffQueue())
            return false;
        m_opState.exchange(ARCHIVE_OP_CANCELLED);
        this->Release();
        return true;
    }

protected:
    // The count is 2 when a handle goes out, one for the queue and one for the caller, else 1. The
    // archive reference keeps the archive alive for the run even if the asynchronous archive is
    // released first.
    explicit COpBase(const OpSetup& setup)
        : TOpNode<I>(setup.handedOut ? 2 : 1, setup.notify), m_archive(setup.archive) {
        m_archive->AddRef();
    }
    ~COpBase() override { m_archive->Release(); }

    // Records the outcome, tells the notify and drops the queue's reference.
    void Finish(bool success) {
        // The outcome is stored before the notify is told, so a callback that asks Success or
        // Failed gets the final answer. Release comes last because it may delete this; a Run that
        // calls Finish must do nothing with the object afterwards.
        m_opState.exchange(success ? ARCHIVE_OP_SUCCEEDED : ARCHIVE_OP_FAILED);
        this->Notify(Success());
        this->Release();
    }

    IArchive* m_archive;

private:
    std::atomic<uint32_t> m_opState{ARCHIVE_OP_QUEUED};
};

// The size lookup of one stream, whose answer is kept in the operation until the holder of the
// handle reads it.
class COpGetInfo final : public COpBase<IArchiveFileInfo> {
public:
    COpGetInfo(const OpSetup& setup, uint32_t fileId, uint8_t stream)
        : COpBase(setup), m_fileId(fileId), m_stream(stream) {}

    uint32_t GetFileId() override { return m_fileId; }
    uint32_t GetSize() override {
        // Asking too early, or after a failure, is a caller's mistake; where the assertion
        // returns, the answer is 0 and not a half-made value.
        ASSERT(Success());
        return Success() ? m_size : 0;
    }

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpGetInfo::Run");
        // m_size is filled while the argument is evaluated, before Finish sets the atomic state,
        // so a thread that sees Success also sees the size.
        Finish(m_archive->GetFileSize(m_fileId, m_stream, &m_size));
    }

    uint32_t m_fileId;
    uint8_t m_stream;
    uint32_t m_size = 0;
};

class COpGetFileTable final : public COpBase<IArchiveFileTable> {
public:
    explicit COpGetFileTable(const OpSetup& setup) : COpBase(setup) {}

    // Replaces whatever the caller's table held and then frees the operation's copy, so a second
    // take gives an empty table. Before success the caller's table is left as it was.
    void TakeTable(TFArray<ArchiveStreamRecord>* table) override {
        ASSERT(Success());
        if (!Success())
            return;
        table->Set(m_table.Ptr(), m_table.Count());
        m_table.Free();
    }

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpGetFileTable::Run");
        // The archive reports no result for this call, so the operation always ends as a success.
        m_archive->GetFileTable(&m_table);
        Finish(true);
    }

    TFArray<ArchiveStreamRecord> m_table;
};

class COpUpdateLinks final : public COpBase<IArchiveOperation> {
public:
    COpUpdateLinks(const OpSetup& setup, uint32_t baseId, uint32_t fileId)
        : COpBase(setup), m_baseId(baseId), m_fileId(fileId) {}

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpUpdateLinks::Run");
        // The order matters: relinking deletes the base id's old version, so the new file must
        // exist and the link must be allowed first. If either check fails, nothing has been
        // changed. The base id is passed as keepLowest, so its own entry survives and just the old
        // version goes.
        Finish(m_archive->HasFile(m_fileId, 0) &&
               ArchiveMayLink(m_archive, m_baseId, m_fileId) &&
               ArchiveAsyncRelink(m_archive, m_baseId, m_fileId, m_baseId));
    }

    uint32_t m_baseId;
    uint32_t m_fileId;
};

class COpFindHardLinks final : public COpBase<IArchiveFileHardLinks> {
public:
    COpFindHardLinks(const OpSetup& setup, uint32_t fileId) : COpBase(setup), m_fileId(fileId) {}

    // Has no check of the state: until the operation has run both answers are 0, so look at
    // Success first.
    void GetLinks(uint32_t* lowest, uint32_t* highest) override {
        *lowest = m_lowest;
        *highest = m_highest;
    }

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpFindHardLinks::Run");
        Finish(m_archive->FindHardLinks(m_fileId, &m_lowest, &m_highest));
    }

    uint32_t m_fileId;
    uint32_t m_lowest = 0;
    uint32_t m_highest = 0;
};

// Both arrays stay the caller's and are reached through plain pointers on the worker. They must
// live until the operation has run or was cancelled, and highIds needs room for count entries.
class COpFindHighIds final : public COpBase<IArchiveOperation> {
public:
    COpFindHighIds(const OpSetup& setup, const uint32_t* ids, uint32_t* highIds, uint32_t count)
        : COpBase(setup), m_ids(ids), m_highIds(highIds), m_count(count) {}

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpFindHighIds::Run");
        for (uint32_t i = 0; i < m_count; ++i) {
            uint32_t lowest = 0;
            uint32_t highest = 0;
            // An id without a file gives 0 and doesn't fail the operation. With 3 linked to 30 and
            // 7 on its own, the ids 3, 50, 7, 30 give 30, 0, 7, 30.
            m_highIds[i] = m_archive->FindHardLinks(m_ids[i], &lowest, &highest) ? highest : 0;
        }
        Finish(true);
    }

    const uint32_t* m_ids;
    uint32_t* m_highIds;
    uint32_t m_count;
};

class COpDeleteFile final : public COpBase<IArchiveOperation> {
public:
    COpDeleteFile(const OpSetup& setup, uint32_t fileId) : COpBase(setup), m_fileId(fileId) {}

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpDeleteFile::Run");
        // Fails when the archive has nothing to delete under that id, so a second deletion of the
        // same id reports a failure.
        Finish(m_archive->DeleteFile(m_fileId));
    }

    uint32_t m_fileId;
};

// fileId is the new name and targetId the file that exists already; a missing target makes the
// operation fail.
class COpCreateHardLink final : public COpBase<IArchiveOperation> {
public:
    COpCreateHardLink(const OpSetup& setup, uint32_t fileId, uint32_t targetId)
        : COpBase(setup), m_fileId(fileId), m_targetId(targetId) {}

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpCreateHardLink::Run");
        Finish(m_archive->CreateHardLink(m_fileId, m_targetId));
    }

    uint32_t m_fileId;
    uint32_t m_targetId;
};

// The archive's raw write leaves no open of the file behind, so there is
// nothing to close after it.
class COpWriteFileRaw final : public COpBase<IArchiveOperation> {
public:
    // The stored bytes aren't copied when the operation is made, so the caller keeps them in place
    // at least until it has run.
    COpWriteFileRaw(const OpSetup& setup, uint32_t baseId, uint32_t fileId, uint8_t stream,
                    uint32_t storedBytes, const void* storedData, uint32_t extraBytes)
        : COpBase(setup),
          m_baseId(baseId),
          m_fileId(fileId),
          m_stream(stream),
          m_storedBytes(storedBytes),
          m_storedData(storedData),
          m_extraBytes(extraBytes) {}

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpWriteFileRaw::Run");
        // Asked before the write, because writing first would already have replaced the content
        // another base id points at. With 3 linked to 30, a write of 30 under base 4 ends here
        // with nothing touched.
        if (!ArchiveMayLink(m_archive, m_baseId, m_fileId)) {
            Finish(false);
            return;
        }
        m_archive->WriteFileRaw(m_fileId, m_stream, m_storedData, m_storedBytes, m_extraBytes);
        // Follows the write because a link needs an existing target. With fileId as keepLowest the
        // base id's old entry is deleted together with the old version and then made anew; for
        // equal ids, such as 7 and 7, nothing is deleted or linked.
        ArchiveAsyncRelink(m_archive, m_baseId, m_fileId, m_fileId);
        Finish(true);
    }

    uint32_t m_baseId;
    uint32_t m_fileId;
    uint8_t m_stream;
    uint32_t m_storedBytes;
    const void* m_storedData;
    uint32_t m_extraBytes;
};

// Runs after everything queued before it; Cancel takes it off the queue
// without a change of state.
class COpSequence final : public TOpNode<IArchiveOperation> {
public:
    // Needs no archive, hence the plain node as base: its place in the serial queue is all that
    // gives it meaning.
    COpSequence(uint32_t references, IArchiveNotify* notify) : TOpNode(references, notify) {}

    bool Success() override { return m_state == ARCHIVE_OP_SUCCEEDED; }
    bool Failed() override { return false; }
    bool Cancel() override {
        if (!TakeOffQueue())
            return false;
        Release();
        return true;
    }

private:
    void Run() override {
        CTelemetryZone zone("ArchiveAsync::Streaming::COpSequence::Run");
        // State, notify, release, in the same order as COpBase::Finish and for the same reasons.
        m_state.exchange(ARCHIVE_OP_SUCCEEDED);
        Notify(true);
        Release();
    }

    std::atomic<uint32_t> m_state{ARCHIVE_OP_QUEUED};
};

// Named ahead because the job's data points at the operation that receives the result.
class COpCompressFile;

// The compression job's data.
struct CompressJob {
    // Holds plain pointers: source, destination and operation must all outlast the job.
    COpCompressFile* op;
    const void* src;
    uint32_t srcBytes;
    void* dst;
    uint32_t dstBytes;
};
// The constructor builds a CompressJob in place inside the job's byte buffer; a larger struct
// would run past its end.
static_assert(sizeof(CompressJob) <= JM_JOB_DATA_BYTES, "the job data fits the job record");

void StreamingArchiveCompressProc(JmJob* jmJob);

// Compression of a file into its stored form on a job. With a notify the
// operation also waits its turn on the worker, queuing itself again until
// the job is done.
class COpCompressFile final : public TOpNode<IArchiveCompressedFile> {
public:
    COpCompressFile(uint32_t references, IArchiveNotify* notify, uint32_t bytes, const void* data,
                    uint32_t dstLength, void* dst);

    // Success means that the job has ended, not that there is output: when the data was too large
    // or didn't fit, Success is true and GetCompressedBytes is 0, so check both.
    bool Success() override { return m_done; }
    bool Failed() override { return false; }
    bool Cancel() override { return false; }
    uint32_t GetCompressedBytes() override {
        ASSERT(m_done);
        return m_done ? m_cmpLength : 0;
    }
    uint32_t GetExtraBytes() override { return m_done ? m_extraBytes : 0; }

    // The job's result; sets the done flag.
    void SetDone(uint32_t cmpLength, uint32_t extraBytes) {
        // The lengths are written before the atomic flag, and the getters read the flag first, so
        // no thread sees the flag without the lengths that belong to it.
        m_cmpLength = cmpLength;
        m_extraBytes = extraBytes;
        m_done = true;
    }

private:
    ~COpCompressFile() override;
    void Run() override;

    uint32_t m_dstLength;
    // The job record and its group belong to this operation and are given back in the destructor.
    // A null group means that the compression ran inside the constructor.
    JmJob* m_job;
    JmGroup* m_group = nullptr;
    uint32_t m_cmpLength = 0;
    uint32_t m_extraBytes = 0;
    std::atomic<bool> m_done{false};
};

COpCompressFile::COpCompressFile(uint32_t references, IArchiveNotify* notify, uint32_t bytes,
                                 const void* data, uint32_t dstLength, void* dst)
    : TOpNode(references, notify), m_dstLength(dstLength), m_job(JobManagerJobCreate()) {
    // Just an early warning for a small destination. The job measures the real stored length again
    // before it writes a byte.
    const uint32_t bytesRequired = ArchiveMaxStoredSize(bytes);
    ASSERT(m_dstLength >= bytesRequired);
    JobManagerJobSetProc(m_job, StreamingArchiveCompressProc);
    // Proc and data are in place before the job joins the group, since from then on a worker may
    // run it.
    new (m_job->data) CompressJob{this, data, bytes, dst, dstLength};
    m_group = JobManagerGroupCreate();
    if (m_group)
        JobManagerGroupAddJob(m_group, m_job);
    else
        StreamingArchiveCompressProc(m_job);  // no job workers (asserted)
}

COpCompressFile::~COpCompressFile() {
    // The last reference may go only after the job has ended, because the job writes its result
    // into this object.
    ASSERT(m_done);
    // The group goes first, as it was given the job; the job record is freed after it.
    if (m_group)
        JobManagerGroupDestroy(m_group);
    JobManagerJobFree(m_job);
}

void COpCompressFile::Run() {
    // Waiting here would hold up the whole worker, so the operation goes to the back of the queue
    // and lets others run in between. It keeps the queue's reference meanwhile, which is why this
    // path doesn't release.
    if (!m_done) {
        Queue();
        return;
    }
    CTelemetryZone zone("ArchiveAsync::Streaming::COpCompressFile::Run");
    Notify(true);
    Release();
}

namespace {

// The stored form of the job's source in its destination, compressed when
// that saves the header and more; answers the stored length (0 when it does
// not fit) and the header length.
uint32_t ArchiveAsyncCompress(const CompressJob* job, uint32_t* extraBytes) {
    *extraBytes = 0;
    const uint32_t bytes = job->srcBytes;
    if (bytes > ARCHIVE_FILE_MAX_BYTES)
        return 0;  // asserted when the operation was made
    uint32_t packedBytes = 0;
    // Null means that compression doesn't pay, and the source is then stored as it is, without a
    // header.
    void* packed = ArchiveCompressForStore(job->src, bytes, MEM_CATEGORY_ARCHIVE, &packedBytes);
    const bool compressed = packed != nullptr;
    uint8_t header[ARCHIVE_FILE_HEADER_BYTES] = {};
    const uint32_t headerBytes = compressed ? uint32_t(ARCHIVE_FILE_HEADER_BYTES) : 0;
    // The header carries the uncompressed size, which the packed bytes alone don't show.
    if (compressed)
        ArchiveWriteFileHeader(header, bytes, false);
    const void* payload = compressed ? packed : job->src;
    const uint32_t payloadBytes = compressed ? packedBytes : bytes;
    uint32_t cmpLength = ArchiveFramedSize(headerBytes + payloadBytes);
    // The length is worked out before anything is written, so a small destination stays untouched.
    // 5000 bytes that don't compress need more than 5000 stored, so with a capacity of 4000 the
    // answer is 0.
    ASSERT(cmpLength <= job->dstBytes);
    if (cmpLength <= job->dstBytes) {
        ArchiveFrameStored(static_cast<uint8_t*>(job->dst), header, headerBytes, payload,
                           payloadBytes, false);
        *extraBytes = headerBytes;
    } else {
        cmpLength = 0;
    }
    // Freed after the framing, since payload may point into it.
    MemFree(packed);
    return cmpLength;
}

}  // namespace

// Runs on a job worker, or on the constructing thread when there is no group.
void StreamingArchiveCompressProc(JmJob* jmJob) {
    CTelemetryZone zone("ArchiveAsync::Streaming::StreamingArchiveCompressProc");
    // The struct was built by placement new in a byte array; std::launder gives a valid pointer to
    // that new object.
    const auto* job = std::launder(reinterpret_cast<const CompressJob*>(jmJob->data));
    uint32_t extraBytes = 0;
    const uint32_t cmpLength = ArchiveAsyncCompress(job, &extraBytes);
    // Has to be the last use of the job: once the flag is set, the operation may be released, and
    // its destructor frees the job record that holds this data.
    job->op->SetDone(cmpLength, extraBytes);
}

// Compresses on a job, then writes the stored form with WriteFileRaw of the
// same asynchronous archive; both steps tell this operation as their notify.
class COpWriteFile final : public COpBase<IArchiveOperation>, public IArchiveNotify {
public:
    COpWriteFile(const OpSetup& setup, IArchiveAsync* async, uint32_t baseId, uint32_t fileId,
                 uint8_t stream, uint32_t bytes, const void* data)
        : COpBase(setup),
          m_async(async),
          m_baseId(baseId),
          m_fileId(fileId),
          m_stream(stream),
          m_bytes(bytes),
          m_data(data) {
        // Both steps are started through the asynchronous archive, whose creator may have released
        // it by then, so the operation holds it until its own end.
        m_async->AddRef();
    }

    void OnSucceeded() override;
    void OnFailed() override;

private:
    enum : uint32_t {
        // The steps follow each other in this order. Compressing is also the state before Run, and
        // done makes later calls of the notify harmless to the result.
        WRITE_COMPRESSING = 1,
        WRITE_WRITING     = 2,
        WRITE_DONE        = 3,
    };

    ~COpWriteFile() override;
    void Run() override;
    // The state changes first because Finish may delete the operation.
    void End(bool success) {
        m_state = WRITE_DONE;
        Finish(success);
    }

    // All members below change on the worker alone, as Run and both steps' notifies are called
    // there, so the state needs no lock.
    IArchiveAsync* m_async;
    uint32_t m_baseId;
    uint32_t m_fileId;
    uint8_t m_stream;
    uint32_t m_bytes;
    const void* m_data;
    uint32_t m_state = WRITE_COMPRESSING;
    void* m_dst = nullptr;
    IArchiveCompressedFile* m_compress = nullptr;
};

COpWriteFile::~COpWriteFile() {
    // The compression goes before the buffer that its job writes into. It is still set here when
    // the compressing step failed.
    if (m_compress)
        m_compress->Release();
    MemFree(m_dst);
    m_async->Release();
}

void COpWriteFile::Run() {
    CTelemetryZone zone("ArchiveAsync::Streaming::COpWriteFile::Run");
    // Room for the worst case, data that is stored uncompressed, so the compression can't run out
    // of space.
    const uint32_t capacity = ArchiveMaxStoredSize(m_bytes);
    m_dst = MEM_ALLOC(MEM_ARENA_DEFAULT, capacity, MEM_CATEGORY_ARCHIVE);
    // Returns without Finish: the queue's reference stays with the operation through both steps
    // until End drops it. m_compress is filled before the compression is queued, and its notify
    // needs another turn of the worker, so the callback finds the handle set.
    m_async->CompressFile(m_bytes, m_data, capacity, m_dst, &m_compress, this);
}

void COpWriteFile::OnSucceeded() {
    switch (m_state) {
        case WRITE_COMPRESSING:
            // Nothing was compressed when the data was too large (asserted).
            if (!m_compress->GetCompressedBytes()) {
                // May end and delete this operation, hence the return right after it.
                OnFailed();
                return;
            }
            m_state = WRITE_WRITING;
            // The state moves on before the write is queued, and both lengths are read before the
            // compression is released. m_dst has to stay for the queued write; the destructor
            // frees it.
            m_async->WriteFileRaw(m_baseId, m_fileId, m_stream, m_compress->GetCompressedBytes(),
                                  m_dst, m_compress->GetExtraBytes(), nullptr, this);
            // Its job and group go back to the job manager now.
            m_compress->Release();
            m_compress = nullptr;
            break;
        case WRITE_WRITING:
            End(true);
            break;
        default:
            ASSERT_SWITCH_DEFAULT(m_state);
            break;
    }
}

void COpWriteFile::OnFailed() {
    LogMsg(LOG_SEVERITY_ERROR, "Failed writing 0x%08x:0x%08x[%u] (state %u)", m_baseId, m_fileId,
           unsigned(m_stream), m_state);
    // The write step fails only when the archive refuses the link, an
    // answer to the caller's ids rather than a fault.
    if (m_state != WRITE_WRITING)
        ASSERT_ALWAYS("Archive write failed.");
    // A stray call after the end must not finish twice, as that would drop a reference that is
    // already gone.
    if (m_state != WRITE_DONE)
        End(false);
}

// A whole-file load into a load record (referenced until it has run).
class COpLoadRecord final : public COpMemory {
public:
    // Has one owner at a time and so no count: the queue until it has run, then Run, which deletes
    // it.
    COpLoadRecord(IArchive* archive, uint32_t fileId, uint8_t stream, CLoadRecord* record);
    ~COpLoadRecord();
    COpLoadRecord(const COpLoadRecord&) = delete;
    COpLoadRecord& operator=(const COpLoadRecord&) = delete;

    // Without a worker the load is dropped at once.
    void Queue() {
        if (!SerialWorkerQueue(&m_node))
            delete this;
    }

private:
    friend class CArchiveLoader;

    static void Run(void* data);
    // The read callback: copies each piece that fits the record.
    static unsigned Decode(const void* data, uint32_t bytes, uint32_t offset, uint32_t totalBytes,
                           uint32_t flags, void* userData);
    // The record's OnLoadFailed with the file-id path of the file.
    void Fail();

    SerialWorkItem m_node;
    IArchive* m_archive;
    uint32_t m_fileId;
    uint8_t m_stream;
    CLoadRecord* m_record;
    // Tells the callback that a close coming now is Load's own and not an early end of the read.
    std::atomic<bool> m_closing{false};
    // Bytes the read delivered, those that did not fit the record included.
    uint32_t m_delivered = 0;
};

// Loads one file at a time on the worker.
class CArchiveLoader {
public:
    static void Load(COpLoadRecord* op);

private:
    static void Completed(void* userData);

    // One event for every load, which works because the serial worker runs one load to its end
    // before the next.
    static CEvent s_loadEvent;
};

CEvent CArchiveLoader::s_loadEvent{false, true};

COpLoadRecord::COpLoadRecord(IArchive* archive, uint32_t fileId, uint8_t stream,
                             CLoadRecord* record)
    : m_archive(archive), m_fileId(fileId), m_stream(stream), m_record(record) {
    // These references let the caller release the record right after LoadFile; the load may then
    // be the last to hold it.
    m_archive->AddRef();
    m_record->AddRef();
    m_node.proc = Run;
    m_node.data = this;
}

COpLoadRecord::~COpLoadRecord() {
    m_record->Release();
    m_archive->Release();
}

void COpLoadRecord::Run(void* data) {
    auto* op = static_cast<COpLoadRecord*>(data);
    // Load waits for the read to complete and closes the file, so the callbacks are finished with
    // op when it is deleted.
    CArchiveLoader::Load(op);
    delete op;
}

unsigned COpLoadRecord::Decode(const void* data, uint32_t bytes, uint32_t offset, uint32_t,
                               uint32_t flags, void* userData) {
    auto* op = static_cast<COpLoadRecord*>(userData);
    if (op->m_closing)
        return ARCHIVE_READ_RESULT_CONTINUE;
    // A close before Load asked for one means that the read was broken off. It is just logged
    // here; the missing bytes make Load fail the record through the size comparison.
    if (flags & ARCHIVE_READ_CLOSE) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Decode was cancelled in the middle of a file-load (0x%08x[%u]). Corrupted?",
               op->m_fileId, unsigned(op->m_stream));
        return ARCHIVE_READ_RESULT_CONTINUE;
    }
    CTelemetryZone zone("ArchiveAsync::Streaming::COpLoadRecord::Decode");
    // A longer file must not pass for a complete one: every piece counts.
    op->m_delivered += bytes;
    // The sum is made in 64 bits, as in 32 bits a large offset could wrap round and pass. For a
    // file of 70000 bytes and a record of 65532, the second piece has offset 65532 and 4468 bytes,
    // so it is counted but not copied.
    if (uint64_t(offset) + bytes <= op->m_record->GetSize())
        MemCopy(static_cast<uint8_t*>(op->m_record->GetBuffer()) + offset, data, bytes);
    return ARCHIVE_READ_RESULT_CONTINUE;
}

void COpLoadRecord::Fail() {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdStreamPath(m_fileId, m_stream, path);
    m_record->OnLoadFailed(path);
}

void CArchiveLoader::Completed(void*) {
    s_loadEvent.Signal();
}

void CArchiveLoader::Load(COpLoadRecord* op) {
    CLoadRecord* record = op->m_record;
    // A record cancelled while it waited is skipped before the archive is asked for anything.
    if (!LoadRecordBegin(record))
        return;  // cancelled
    CTelemetryZone zone("CArchiveLoader::Load");
    unsigned error = FILE_SUCCESS;
    // After a failed open there is no read to wait for, so the record fails at once and nothing is
    // closed or deleted.
    if (!op->m_archive->OpenStreamed(op->m_fileId, op->m_stream, COpLoadRecord::Decode, Completed,
                                     op, false, &error)) {
        op->Fail();
        return;
    }
    {
        CTelemetryZone wait("s_loadEvent.WaitInfinite");
        // Blocks the worker until the read has completed, so all that is queued behind a load
        // waits for it.
        s_loadEvent.Wait();
    }
    // Must be set before CloseFile, or the callback would log a normal close as a cancelled
    // decode.
    op->m_closing = true;
    bool started = true;
    op->m_archive->CloseFile(op->m_fileId, op->m_stream, &started);
    // Both too few and too many bytes fail: 1000 for a record of 1010 as well as 70000 for one of
    // 65532. An empty file with an empty record compares 0 with 0 and completes.
    if (op->m_delivered == record->GetSize()) {
        LoadRecordComplete(record);
        return;
    }
    LogMsg(LOG_SEVERITY_ERROR,
           "File size mismatch from archive for 0x%08x[%u]; expected = %u, actual = %u",
           op->m_fileId, unsigned(op->m_stream), record->GetSize(), op->m_delivered);
    op->Fail();
    // Fetched again later.
    op->m_archive->DeleteFile(op->m_fileId);
}

// Queues operations and keeps no list of them. Each one holds the archive itself, so most don't
// keep this object alive; COpWriteFile does, as it comes back for its second step.
class CArchiveAsyncStreaming final : public IArchiveAsync, public COpMemory {
public:
    explicit CArchiveAsyncStreaming(IArchive* archive) : m_archive(archive) {
        m_archive->AddRef();
    }
    CArchiveAsyncStreaming(const CArchiveAsyncStreaming&) = delete;
    CArchiveAsyncStreaming& operator=(const CArchiveAsyncStreaming&) = delete;

    void Release() override {
        if (m_refCount.fetch_sub(1) == 1)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    void GetInfo(uint32_t fileId, uint8_t stream, IArchiveFileInfo** handle,
                 IArchiveNotify* notify) override {
        // The answer is read through the handle, so a call without one asserts, yet the operation
        // is still made and run with the queue's reference alone.
        ASSERT(handle);
        Start<COpGetInfo>(handle, notify, fileId, stream);
    }
    void GetFileTable(IArchiveFileTable** handle, IArchiveNotify* notify) override {
        ASSERT(handle);
        Start<COpGetFileTable>(handle, notify);
    }
    void UpdateLinks(uint32_t baseId, uint32_t fileId, IArchiveOperation** handle,
                     IArchiveNotify* notify) override {
        Start<COpUpdateLinks>(handle, notify, baseId, fileId);
    }
    void FindHardLinks(uint32_t fileId, IArchiveFileHardLinks** handle,
                       IArchiveNotify* notify) override {
        ASSERT(handle);
        Start<COpFindHardLinks>(handle, notify, fileId);
    }
    void FindHighIds(const uint32_t* ids, uint32_t* highIds, uint32_t count,
                     IArchiveOperation** handle, IArchiveNotify* notify) override {
        ASSERT(handle);
        Start<COpFindHighIds>(handle, notify, ids, highIds, count);
    }
    void DeleteFile(uint32_t fileId, IArchiveOperation** handle, IArchiveNotify* notify) override {
        Start<COpDeleteFile>(handle, notify, fileId);
    }
    void WriteFile(uint32_t baseId, uint32_t fileId, uint8_t stream, uint32_t bytes,
                   const void* data, IArchiveOperation** handle, IArchiveNotify* notify) override {
        Start<COpWriteFile>(handle, notify, static_cast<IArchiveAsync*>(this), baseId, fileId,
                            stream, bytes, data);
    }
    void WriteFileRaw(uint32_t baseId, uint32_t fileId, uint8_t stream, uint32_t storedBytes,
                      const void* storedData, uint32_t extraBytes, IArchiveOperation** handle,
                      IArchiveNotify* notify) override {
        Start<COpWriteFileRaw>(handle, notify, baseId, fileId, stream, storedBytes, storedData,
                               extraBytes);
    }
    void CreateHardLink(uint32_t fileId, uint32_t targetId, IArchiveOperation** handle,
                        IArchiveNotify* notify) override {
        Start<COpCreateHardLink>(handle, notify, fileId, targetId);
    }
    // There is no operation handle: the record itself tells whether the load is ready, failed or
    // cancelled.
    void LoadFile(uint32_t fileId, uint8_t stream, CLoadRecord* record) override {
        (new COpLoadRecord(m_archive, fileId, stream, record))->Queue();
    }
    void Reserved() override { ASSERT_ALWAYS("Not implemented."); }
    void Sequence(IArchiveOperation** handle, IArchiveNotify* notify) override {
        // Without either, nobody could learn that the sequence was reached, so none is queued.
        ASSERT(handle || notify);
        if (!handle && !notify)
            return;
        COpSequence* op = new COpSequence(handle ? 2 : 1, notify);
        if (handle)
            *handle = op;
        op->Queue();
    }
    bool IsIdle() override { return m_archive->IsIdle(); }
    IArchive* GetArchive() override { return m_archive; }
    uint32_t MaxStoredSize(uint32_t bytes) override { return ArchiveMaxStoredSize(bytes); }
    void CompressFile(uint32_t bytes, const void* data, uint32_t dstCapacity, void* dst,
                      IArchiveCompressedFile** handle, IArchiveNotify* notify) override {
        ASSERT(handle || notify);
        if (!handle && !notify)
            return;
        // One reference for the caller and one for the queue, each counted just when it is used.
        // Without a notify the operation isn't queued at all and the caller polls Success.
        COpCompressFile* op = new COpCompressFile((handle ? 1 : 0) + (notify ? 1 : 0), notify,
                                                  bytes, data, dstCapacity, dst);
        if (handle)
            *handle = op;
        if (notify)
            op->Queue();
    }

private:
    // Waits while the archive is busy, then lets it go.
    ~CArchiveAsyncStreaming() override {
        CTelemetryZone zone("~CArchiveAsyncStreaming");
        const uint32_t start = TimeGetMs();
        // An idle archive is let go without a sleep. After a timeout the reference is dropped all
        // the same, and operations still queued keep the archive through their own.
        while (!m_archive->IsIdle()) {
            if (TimeGetMs() - start >= ARCHIVE_ASYNC_IDLE_TIMEOUT_MS) {
                ASSERT_ALWAYS("Archive operations still in flight (timeout exceeded)");
                break;
            }
            ThreadSleep(ARCHIVE_ASYNC_IDLE_POLL_MS);
        }
        m_archive->Release();
    }

    // Makes an operation on the archive, hands it out when asked and queues it.
    template <class Op, class H, class... Args>
    void Start(H** handle, IArchiveNotify* notify, Args... args) {
        // The arguments are copied into the operation, but what their pointers lead to is not.
        Op* op = new Op(OpSetup{m_archive, notify, handle != nullptr}, args...);
        // Stored before Queue, because the worker may run the operation and call its notify before
        // Queue returns, and that callback may use the handle.
        if (handle)
            *handle = op;
        op->Queue();
    }

    std::atomic<uint32_t> m_refCount{1};
    IArchive* m_archive;
};

}  // namespace ArchiveAsync::Streaming

// The caller owns the one reference the object starts with; the archive gets a reference of its
// own and can be released independently.
IArchiveAsync* ArchiveAsyncCreate(IArchive* archive) {
    return new ArchiveAsync::Streaming::CArchiveAsyncStreaming(archive);
}
