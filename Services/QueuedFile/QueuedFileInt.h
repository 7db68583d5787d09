#pragma once
// Inside the file queue: the queued files, their start requests and the
// inner queue with its three lists.

#include "Services/QueuedFile/QueuedFile.h"

#include "Core/Collections/List.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Sync.h"

#include <cstddef>

namespace File {
class CFileHandle;
}

struct CFileQueueTestPeer;

namespace QueuedFiles {

class CFileQueueInt;
class CQueuedFile;
class CQueuedFileInternalNotify;

// Offset of a list link of node type T whose standard-layout base B holds
// the link at linkOffset. Only a base-class conversion of a made-up
// address; no object is touched.
template <class T, class B>
int QueuedFileLinkOffset(size_t linkOffset) {
    constexpr unsigned_ptr probe = 0x10000;
    const B* base = static_cast<const B*>(reinterpret_cast<const T*>(probe));
    return int(reinterpret_cast<unsigned_ptr>(base) - probe + linkOffset);
}

struct QueuedFileLinks {
    TLink<CQueuedFile> doneLink;
    TLink<CQueuedFile> inputLink;
};

struct QueuedFilePendingLink {
    TLink<CQueuedFileInternalNotify> pendingLink;
};

// One file: what to load, and once done its result. An archive file has
// an empty path; a disk file has its path as the caller gave it.
class CQueuedFile final : public IQueuedFile, public QueuedFileLinks {
public:
    CQueuedFile(CFileQueueInt* queue, IQueuedFileNotify* notify, unsigned flags);
    // Releases the resources first, if that has not happened yet.
    ~CQueuedFile() override;

    void Cancel() override;

    // Frees the data and closes the file; only the first call does so.
    void ReleaseResources();
    bool IsDiskFile() const { return m_path[0] != 0; }

private:
    friend class CFileQueueInt;
    friend class CQueuedFileInternalNotify;
    friend struct ::CFileQueueTestPeer;

    // An archive file.
    IArchive* m_archive = nullptr;
    uint32_t m_fileId = 0;
    uint8_t m_stream = 0;
    unsigned m_flags;
    // A disk file.
    char16_t m_path[ENV_MAX_PATH] = {};
    // The result.
    uint32_t m_error = 0;
    const void* m_data = nullptr;
    File::CFileHandle* m_handle = nullptr;
    uint32_t m_bytes = 0;
    IFileAsync* m_asyncFile = nullptr;
    CFileQueueInt* m_queue;
    IQueuedFileNotify* m_notify;
    bool m_cancelled = false;
    volatile uint32_t m_closed = 0;
};

// The start request and completion sink of one file. It waits in the
// pending list until its start is issued, and deletes itself once it has
// completed the file.
class CQueuedFileInternalNotify final : public IFileNotify, public QueuedFilePendingLink {
public:
    explicit CQueuedFileInternalNotify(CQueuedFile* file) : m_file(file) {}

    CQueuedFile* GetFile() const { return m_file; }
    // On the wake-up thread: opens the file and loads it (an archive file)
    // or issues its read (a disk file).
    void Start();

    // IFileNotify: only the read is used.
    void OnFileRead(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                    void* buffer) override;
    void OnFileWrite(IFileAsync*, uint32_t, uint64_t, uint32_t, const void*) override {}
    void OnFileFlush(IFileAsync*, uint32_t, uint64_t) override {}
    void OnFileSync(IFileAsync*, uint32_t) override {}
    // Completes the file with an error.
    virtual void OnFileError(uint32_t error);

private:
    void StartDisk();
    void StartArchive();
    // Completes the file and deletes the request.
    void Finish();

    CQueuedFile* m_file;
};

class CFileQueueInt final : public IFileQueue {
public:
    // Start requests outstanding in the process.
    enum : uint32_t { MAX_STARTS_OUTSTANDING = 2 };

    CFileQueueInt();
    // Owner thread: every file still queued fails with
    // QUEUED_FILE_ERROR_CANCELLED.
    ~CFileQueueInt() override;
    CFileQueueInt(const CFileQueueInt&) = delete;
    CFileQueueInt& operator=(const CFileQueueInt&) = delete;

    IQueuedFile* QueueArchiveFile(IArchive* archive, uint32_t fileId, uint8_t stream,
                                  unsigned flags, IQueuedFileNotify* notify) override;
    IQueuedFile* QueueFileId(uint32_t fileId, uint8_t stream, unsigned flags,
                             IQueuedFileNotify* notify) override;
    IQueuedFile* QueueFile(const char16_t* path, IQueuedFileNotify* notify) override;
    void Poll() override;
    void WaitForFile(IQueuedFile* file) override;
    IQueuedFile* GetFirstDone() override;

    // For the files and their requests, any thread.
    void Cancel(CQueuedFile* file);
    // Whether the file (may be null) gets no result: the queue is shutting
    // down or the file was cancelled.
    bool IsStopped(const CQueuedFile* file);
    // Moves a finished file from the input queue to the done list.
    void Complete(CQueuedFile* file);

private:
    friend struct ::CFileQueueTestPeer;

    // A list of files that can tell whether a file is in it.
    class CQueuedFileList : public TList<CQueuedFile> {
    public:
        explicit CQueuedFileList(size_t linkOffset)
            : TList(QueuedFileLinkOffset<CQueuedFile, QueuedFileLinks>(linkOffset)) {}
        bool IsLinked(const CQueuedFile* file) const;
        bool Contains(const IQueuedFile* file) const;
    };

    // Puts a new file in the input queue and its request in the pending
    // list, then kicks.
    IQueuedFile* Enqueue(CQueuedFile* file);
    // Starts the head of the pending list when the process-wide limit
    // allows.
    void Kick();
    // Queues a request's start on the wake-up thread; the caller has
    // counted it.
    static void IssueStart(CQueuedFileInternalNotify* request);
    static void StartProc(void* argument);
    static bool ReserveStart();
    // The pending request of file, taken out of the list; null when none.
    CQueuedFileInternalNotify* TakePending(const IQueuedFile* file);
    bool IsStopped_CS(const CQueuedFile* file) const;
    bool IsOwnerThread() const;
    bool IsInputEmpty();
    void LeaveInputQueue(CQueuedFile* file);
    // Delivers every file of the done list.
    void DeliverDone();
    CQueuedFile* TakeDone();
    void Deliver(CQueuedFile* queuedFile);

    static volatile uint32_t s_startsOutstanding;

    CCritSect m_critSect;
    CQueuedFileList m_doneList{offsetof(QueuedFileLinks, doneLink)};
    CQueuedFileList m_inputQueue{offsetof(QueuedFileLinks, inputLink)};
    TList<CQueuedFileInternalNotify> m_pendingList{
        QueuedFileLinkOffset<CQueuedFileInternalNotify, QueuedFilePendingLink>(
            offsetof(QueuedFilePendingLink, pendingLink))};
    uint32_t m_inputCount = 0;
    uint32_t m_doneCount = 0;
    bool m_shuttingDown = false;
    uint32_t m_threadId;
    const IQueuedFile* m_waitingFor = nullptr;
    // Set when the file waited for is done.
    CEvent m_doneEvent{true, true};
};

}  // namespace QueuedFiles
