/*
 * Loads whole files from archives or disk in the background and reports them to a notify from the
 * thread that polls. Queueing creates a CQueuedFile and a request for it; Kick hands requests to
 * ThreadQueueApc within a limit shared by all queues, and Start opens and reads the file. Complete
 * then moves the file from the input queue to the done list, from which Poll or WaitForFile
 * delivers and deletes it. CFileQueue is a shell that forwards to the inner queue and fails
 * requests once that is gone. The lists, the cancel marks and the notify pointers are guarded by
 * the inner queue's m_critSect.
 */
#include "Services/QueuedFile/QueuedFileInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/File3/File.h"

namespace {

enum : unsigned {
    QUEUED_FILE_DISK_FLAGS = FILE_OPEN_READ | FILE_OPEN_SHARE_READ,
    QUEUED_FILE_POLL_MS = 10,  // between polls while waiting or shutting down
};

// Used where no file object has been made. The notify is called before the queueing function
// returns, and the null result tells the caller there is nothing to wait for or cancel.
IQueuedFile* QueuedFileFail(IQueuedFileNotify* notify, uint32_t error) {
    if (notify)
        notify->OnFileFailed(error);
    return nullptr;
}

}  // namespace

// --- CFileQueue -----------------------------------------------------------------

CFileQueue::CFileQueue() : m_queue(new QueuedFiles::CFileQueueInt) {}

CFileQueue::~CFileQueue() {
    Shutdown();
}

void CFileQueue::Shutdown() {
    // Notifies called while the inner queue goes see it gone already.
    QueuedFiles::CFileQueueInt* queue = m_queue;
    m_queue = nullptr;
    // A second Shutdown, such as the destructor's after an explicit one, finds null here, and
    // deleting null does nothing.
    delete queue;
}

IQueuedFile* CFileQueue::QueueArchiveFile(IArchive* archive, uint32_t fileId, uint8_t stream,
                                          unsigned flags, IQueuedFileNotify* notify) {
    if (!m_queue)
        return QueuedFileFail(notify, QUEUED_FILE_ERROR_CANCELLED);
    return m_queue->QueueArchiveFile(archive, fileId, stream, flags, notify);
}

IQueuedFile* CFileQueue::QueueFileId(uint32_t fileId, uint8_t stream, unsigned flags,
                                     IQueuedFileNotify* notify) {
    if (!m_queue)
        return QueuedFileFail(notify, QUEUED_FILE_ERROR_CANCELLED);
    return m_queue->QueueFileId(fileId, stream, flags, notify);
}

IQueuedFile* CFileQueue::QueueFile(const char16_t* path, IQueuedFileNotify* notify) {
    if (!m_queue)
        return QueuedFileFail(notify, QUEUED_FILE_ERROR_CANCELLED);
    return m_queue->QueueFile(path, notify);
}

void CFileQueue::Poll() {
    if (m_queue)
        m_queue->Poll();
}

void CFileQueue::WaitForFile(IQueuedFile* file) {
    if (m_queue)
        m_queue->WaitForFile(file);
}

IQueuedFile* CFileQueue::GetFirstDone() {
    return m_queue ? m_queue->GetFirstDone() : nullptr;
}

namespace QueuedFiles {

// --- CQueuedFile ------------------------------------------------------------------

CQueuedFile::CQueuedFile(CFileQueueInt* queue, IQueuedFileNotify* notify, unsigned flags)
    : m_flags(flags), m_queue(queue), m_notify(notify) {}

CQueuedFile::~CQueuedFile() {
    ReleaseResources();
}

void CQueuedFile::Cancel() {
    m_queue->Cancel(this);
}

void CQueuedFile::ReleaseResources() {
    // Only the first call gets past this exchange, so the destructor can follow an earlier release
    // without freeing twice.
    if (AtomicSet(&m_closed, 1u))
        return;
    if (IsDiskFile()) {
        MemFree(const_cast<void*>(m_data));
        if (m_asyncFile)
            m_asyncFile->Close();
    } else if (m_handle) {
        // The data of an archive file belongs to its handle, so it is given back before the handle
        // is released. A disk file's data is a block allocated by StartDisk.
        FileReleaseData(m_handle, m_data);
        HandleRelease(m_handle);
    }
}

// --- CQueuedFileInternalNotify ------------------------------------------------------

void CQueuedFileInternalNotify::Start() {
    // Checked when the start runs, not when it was queued, so a file cancelled in between is never
    // opened. It still goes through Finish, since the done list is where files get deleted.
    if (m_file->m_queue->IsStopped(m_file))
        OnFileError(QUEUED_FILE_ERROR_CANCELLED);
    else if (m_file->IsDiskFile())
        StartDisk();
    else
        StartArchive();
}

void CQueuedFileInternalNotify::StartDisk() {
    CQueuedFile* file = m_file;
    unsigned error = FILE_SUCCESS;
    uint64_t size = 0;
    file->m_asyncFile =
        FileOpenAsync(file->m_path, file->m_flags, FILE_MODE_OPEN_EXISTING, &error, &size);
    if (!file->m_asyncFile) {
        OnFileError(error);
        return;
    }
    // The whole file goes into one block, which the allocator serves only
    // below MAX_ALLOC bytes.
    const bool fits = size < MAX_ALLOC;
    void* data = fits ? MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(size), MEM_CATEGORY_UNCATEGORIZED)
                      : nullptr;
    // A null block is a failure only for a size above zero. An empty file goes on and is read with
    // 0 bytes.
    if (!fits || (!data && size)) {
        file->m_asyncFile->Close();
        // Cleared so that ReleaseResources doesn't close the file a second time.
        file->m_asyncFile = nullptr;
        OnFileError(QUEUED_FILE_ERROR_TOO_LARGE);
        return;
    }
    // Stored before the read starts, so the block is freed with the file even if the read fails.
    file->m_data = data;
    // The read may complete, and delete this request, before the call
    // returns.
    file->m_asyncFile->ReadAsync(0, uint32_t(size), data, this, nullptr);
}

void CQueuedFileInternalNotify::StartArchive() {
    CQueuedFile* file = m_file;
    unsigned error = FILE_SUCCESS;
    file->m_handle = FileArchiveOpenStream(file->m_archive, file->m_fileId, file->m_stream,
                                           file->m_flags, &error);
    if (!file->m_handle) {
        // Deliver takes an error of 0 as success, so a failed open without a code must be given
        // one.
        OnFileError(error ? error : QUEUED_FILE_ERROR_NO_FILE);
        return;
    }
    uint32_t bytes = 0;
    file->m_data = FileGetData(file->m_handle, &bytes);
    // A file that could not be read (damaged) has no data: a failure, not an
    // empty file.
    uint32_t result = 0;
    FileIsReady(file->m_handle, true, &result);
    if (result) {
        // The handle stays in the file and is released along with it.
        OnFileError(FILE_ERROR_CORRUPT);
        return;
    }
    file->m_bytes = bytes;
    Finish();
}

void CQueuedFileInternalNotify::OnFileRead(IFileAsync*, uint32_t, uint64_t, uint32_t bytes,
                                           void* buffer) {
    m_file->m_bytes = bytes;
    m_file->m_data = buffer;
    Finish();
}

void CQueuedFileInternalNotify::OnFileError(uint32_t error) {
    m_file->m_error = error;
    Finish();
}

void CQueuedFileInternalNotify::Finish() {
    // Once this returns, the polling thread may deliver and delete the file, so m_file must not be
    // touched afterwards.
    m_file->m_queue->Complete(m_file);
    delete this;
}

// --- CFileQueueInt ----------------------------------------------------------------------

volatile uint32_t CFileQueueInt::s_startsOutstanding = 0;

bool CFileQueueInt::CQueuedFileList::IsLinked(const CQueuedFile* file) const {
    const auto* link =
        reinterpret_cast<const CListLink*>(reinterpret_cast<unsigned_ptr>(file) + GetLinkOffset());
    return link->IsLinked();
}

// Compares addresses and never looks into file, so a pointer to a file already delivered and
// deleted can be passed.
bool CFileQueueInt::CQueuedFileList::Contains(const IQueuedFile* file) const {
    for (const CQueuedFile* node = Head(); node; node = Next(node)) {
        if (static_cast<const IQueuedFile*>(node) == file)
            return true;
    }
    return false;
}

// The constructing thread becomes the owner. Poll and WaitForFile do nothing on another one.
CFileQueueInt::CFileQueueInt() : m_threadId(ThreadGetCurrentId()) {}

CFileQueueInt::~CFileQueueInt() {
    // From another thread the queue still goes, with its notifies called
    // there.
    ASSERT(m_threadId == ThreadGetCurrentId());
    {
        CCritSectScope scope(m_critSect);
        // Set under the lock that IsStopped takes. New requests are refused from here on, and
        // finished files are delivered as cancelled even if their data arrived.
        m_shuttingDown = true;
    }
    // Every start from now on fails at once.
    while (!IsInputEmpty()) {
        // Pending requests must still be started in order to fail, and reads under way must
        // complete, because their requests point back to this queue. Kick issues at most one
        // start, hence the loop.
        Kick();
        ThreadSleep(QUEUED_FILE_POLL_MS);
    }
    DeliverDone();
}

IQueuedFile* CFileQueueInt::QueueArchiveFile(IArchive* archive, uint32_t fileId, uint8_t stream,
                                             unsigned flags, IQueuedFileNotify* notify) {
    if (IsStopped(nullptr))
        return QueuedFileFail(notify, QUEUED_FILE_ERROR_CANCELLED);
    auto* file = new CQueuedFile(this, notify, flags);
    file->m_archive = archive;
    file->m_fileId = fileId;
    file->m_stream = stream;
    return Enqueue(file);
}

IQueuedFile* CFileQueueInt::QueueFileId(uint32_t fileId, uint8_t stream, unsigned flags,
                                        IQueuedFileNotify* notify) {
    return QueueArchiveFile(nullptr, fileId, stream, flags, notify);
}

IQueuedFile* CFileQueueInt::QueueFile(const char16_t* path, IQueuedFileNotify* notify) {
    uint8_t stream;
    // A path that names an archived file is sent to the archives. An id of 0 means an ordinary
    // path.
    if (const uint32_t fileId = ExtractArchiveFileId(path, &stream))
        return QueueFileId(fileId, stream, QUEUED_FILE_DISK_FLAGS, notify);
    if (IsStopped(nullptr))
        return QueuedFileFail(notify, QUEUED_FILE_ERROR_CANCELLED);
    // The path is kept as given, so it must fit whole.
    char16_t fullPath[ENV_MAX_PATH];
    // A length equal to ENV_MAX_PATH is refused too, as the terminator needs a place. The full
    // path serves only to check that the path resolves.
    if (StrIsNullOrEmpty(path) || StrLen(path) >= ENV_MAX_PATH ||
        !EnvGetFullPath(path, ENV_MAX_PATH, fullPath))
        return QueuedFileFail(notify, QUEUED_FILE_ERROR_NO_FILE);
    auto* file = new CQueuedFile(this, notify, QUEUED_FILE_DISK_FLAGS);
    StrCopy(file->m_path, path, ENV_MAX_PATH);
    return Enqueue(file);
}

void CFileQueueInt::Poll() {
    if (!IsOwnerThread())
        return;
    // Delivery comes first, so files queued or cancelled by the notifies are taken into account
    // when the next start is picked.
    DeliverDone();
    Kick();
}

void CFileQueueInt::WaitForFile(IQueuedFile* file) {
    if (!IsOwnerThread())
        return;
    CQueuedFileInternalNotify* request;
    bool done;
    bool queued;
    {
        CCritSectScope scope(m_critSect);
        // A notify that waits while a wait is delivering.
        ASSERT(!m_waitingFor);
        if (m_waitingFor)
            return;
        // A request still pending is pulled out of turn. Its file stays in the input queue until
        // it completes, so queued below is true for it.
        request = TakePending(file);
        done = m_doneList.Contains(file);
        queued = !done && m_inputQueue.Contains(file);
        if (queued) {
            // Set before the start is issued, so Complete can't miss that this file is awaited.
            m_waitingFor = file;
            // Set from before (a new queue's event starts out set), it
            // would end the wait before the file is done.
            m_doneEvent.Reset();
        }
    }
    if (request) {
        // Outside the limit, but counted like every start.
        AtomicIncrement(&s_startsOutstanding);
        // Issued after the lock is released, as Start itself needs it.
        IssueStart(request);
    }
    if (done)
        Poll();
    if (!queued)
        return;
    // Other files go on being started and delivered during the wait. The awaited one may be
    // delivered and deleted by this Poll, after which its pointer is only compared.
    do {
        Poll();
    } while (!m_doneEvent.Wait(QUEUED_FILE_POLL_MS));
    {
        CCritSectScope scope(m_critSect);
        m_waitingFor = nullptr;
    }
    // Delivers the awaited file if the loop hasn't. With m_waitingFor cleared, a notify called
    // from here may itself wait for a file.
    Poll();
}

IQueuedFile* CFileQueueInt::GetFirstDone() {
    CCritSectScope scope(m_critSect);
    for (CQueuedFile* file = m_doneList.Head(); file; file = m_doneList.Next(file)) {
        // Cancelled files stay in the done list until they are delivered, so they are passed over.
        // The file returned isn't taken out either.
        if (!file->m_cancelled)
            return file;
    }
    return nullptr;
}

void CFileQueueInt::Cancel(CQueuedFile* file) {
    CCritSectScope scope(m_critSect);
    file->m_cancelled = true;
    // With the notify gone the owner hears nothing more of this file. The object itself lives on
    // until Deliver deletes it.
    file->m_notify = nullptr;
}

bool CFileQueueInt::IsStopped(const CQueuedFile* file) {
    CCritSectScope scope(m_critSect);
    return IsStopped_CS(file);
}

// For callers that already hold m_critSect. A null file asks about shutdown alone.
bool CFileQueueInt::IsStopped_CS(const CQueuedFile* file) const {
    return m_shuttingDown || (file && file->m_cancelled);
}

void CFileQueueInt::Complete(CQueuedFile* file) {
    CCritSectScope scope(m_critSect);
    // Leaving one list and joining the other under a single lock means WaitForFile always finds an
    // undelivered file in one of them.
    LeaveInputQueue(file);
    if (file == m_waitingFor) {
        // The awaited file goes ahead of those finished earlier, so the next TakeDone returns it.
        m_doneList.InsertHead(file);
        m_doneEvent.Signal();
    } else {
        m_doneList.InsertTail(file);
    }
    ++m_doneCount;
}

IQueuedFile* CFileQueueInt::Enqueue(CQueuedFile* file) {
    auto* request = new CQueuedFileInternalNotify(file);
    {
        // The file stays in the input queue until it is done, the request in the pending list only
        // until it is started.
        CCritSectScope scope(m_critSect);
        m_inputQueue.InsertTail(file);
        ++m_inputCount;
        m_pendingList.InsertTail(request);
    }
    Kick();
    return file;
}

void CFileQueueInt::Kick() {
    // The place is reserved before a request is taken, so none is unlinked that can't be started.
    // With nothing pending the place is given back below.
    if (!ReserveStart())
        return;
    CQueuedFileInternalNotify* request;
    {
        CCritSectScope scope(m_critSect);
        request = m_pendingList.Head();
        if (request)
            request->pendingLink.Unlink();
    }
    if (request)
        IssueStart(request);
    else
        AtomicDecrement(&s_startsOutstanding);
}

void CFileQueueInt::IssueStart(CQueuedFileInternalNotify* request) {
    ThreadQueueApc(StartProc, request);
}

void CFileQueueInt::StartProc(void* argument) {
    static_cast<CQueuedFileInternalNotify*>(argument)->Start();
    // The request may have deleted itself by now, so it isn't used again. The count covers Start
    // alone: an archive file is loaded within it, a disk read may still be running.
    AtomicDecrement(&s_startsOutstanding);
}

bool CFileQueueInt::ReserveStart() {
    for (;;) {
        const uint32_t count = __atomic_load_n(&s_startsOutstanding, __ATOMIC_SEQ_CST);
        // The count can exceed the limit, since WaitForFile adds to it without asking.
        if (count >= MAX_STARTS_OUTSTANDING)
            return false;
        // If another thread changed the count since it was read, the exchange fails and the limit
        // is tested afresh. Two threads after the last place can't both get it.
        if (AtomicCompareExchange(&s_startsOutstanding, count, count + 1))
            return true;
    }
}

CQueuedFileInternalNotify* CFileQueueInt::TakePending(const IQueuedFile* file) {
    for (CQueuedFileInternalNotify* request = m_pendingList.Head(); request;
         request = m_pendingList.Next(request)) {
        if (static_cast<const IQueuedFile*>(request->GetFile()) == file) {
            // Unlinked under the caller's lock, so Kick can't start the same request again.
            request->pendingLink.Unlink();
            return request;
        }
    }
    return nullptr;
}

bool CFileQueueInt::IsOwnerThread() const {
    ASSERT(m_threadId == ThreadGetCurrentId());
    return m_threadId == ThreadGetCurrentId();
}

bool CFileQueueInt::IsInputEmpty() {
    CCritSectScope scope(m_critSect);
    return m_inputQueue.IsEmpty();
}

void CFileQueueInt::LeaveInputQueue(CQueuedFile* file) {
    // The test keeps m_inputCount right when the file has already left the queue.
    if (!m_inputQueue.IsLinked(file))
        return;
    file->inputLink.Unlink();
    --m_inputCount;
}

void CFileQueueInt::DeliverDone() {
    while (CQueuedFile* queuedFile = TakeDone())
        Deliver(queuedFile);
}

CQueuedFile* CFileQueueInt::TakeDone() {
    CCritSectScope scope(m_critSect);
    CQueuedFile* queuedFile = m_doneList.Head();
    if (!queuedFile)
        return nullptr;
    // Taken off the list before its notify is called, so a Poll made from within the notify goes
    // on to the next file.
    queuedFile->doneLink.Unlink();
    --m_doneCount;
    ASSERT(!m_inputQueue.IsLinked(queuedFile));
    LeaveInputQueue(queuedFile);
    return queuedFile;
}

void CFileQueueInt::Deliver(CQueuedFile* queuedFile) {
    IQueuedFileNotify* notify;
    bool stopped;
    {
        // Both are read under the lock, but the notify is called without it, so it is free to
        // queue or cancel files.
        CCritSectScope scope(m_critSect);
        notify = queuedFile->m_notify;
        stopped = IsStopped_CS(queuedFile);
    }
    if (stopped) {
        // Cancel clears the notify, so one still set here means the queue is shutting down.
        if (notify)
            notify->OnFileFailed(QUEUED_FILE_ERROR_CANCELLED);
    } else {
        // Released already: there is nothing left to hand over.
        ASSERT(!queuedFile->m_closed);
        if (notify && !queuedFile->m_closed) {
            if (queuedFile->m_error)
                notify->OnFileFailed(queuedFile->m_error);
            else
                notify->OnFileLoaded(queuedFile->m_bytes, queuedFile->m_data);
        }
    }
    // The destructor frees the data given to OnFileLoaded, so neither that pointer nor the file
    // may be used after the notify returns.
    delete queuedFile;
}

}  // namespace QueuedFiles
