#pragma once
// The file queue: loads whole files, from disk or from an archive, in the
// background and hands each result back on the thread that owns the queue
// (the thread that created it) when that thread polls.
//
// Starts run one after the other on the platform's wake-up thread, at most
// two outstanding in the process; disk reads complete on the File pool.
// Notifies are called only from Poll, WaitForFile and the queue's
// destruction, so on the owner thread. The data handed to OnFileLoaded is
// valid only during the call; the file object goes right after it.

#include <cstdint>

class IArchive;

namespace QueuedFiles {
class CFileQueueInt;
}

// Errors given to OnFileFailed besides those of the platform's and the
// archive's opens.
enum : uint32_t {
    QUEUED_FILE_ERROR_TOO_LARGE = 1,  // a disk file too large for one block (MAX_ALLOC)
    QUEUED_FILE_ERROR_NO_FILE   = 2,  // no archive handle, or no absolute path
    QUEUED_FILE_ERROR_CANCELLED = 7,  // cancelled, or the queue is shutting down
};

// The caller's sink of one file.
class IQueuedFileNotify {
public:
    virtual void OnFileLoaded(uint32_t bytes, const void* data) = 0;
    virtual void OnFileFailed(uint32_t error) = 0;

protected:
    ~IQueuedFileNotify() = default;
};

// A queued file, valid until its notify has been called (or, once
// cancelled, until the next Poll).
class IQueuedFile {
public:
    virtual ~IQueuedFile() = default;
    // No result reaches the caller any more.
    virtual void Cancel() = 0;
};

class IFileQueue {
public:
    virtual ~IFileQueue() = default;
    // A stream of an archive (null: the default archive) opened with flags
    // (FILE_OPEN_*).
    virtual IQueuedFile* QueueArchiveFile(IArchive* archive, uint32_t fileId, uint8_t stream,
                                          unsigned flags, IQueuedFileNotify* notify) = 0;
    virtual IQueuedFile* QueueFileId(uint32_t fileId, uint8_t stream, unsigned flags,
                                     IQueuedFileNotify* notify) = 0;
    // A disk path, or an archive file-id path of the default archive. A
    // path that cannot be queued fails at once (the notify is called before
    // the answer, which is null).
    virtual IQueuedFile* QueueFile(const char16_t* path, IQueuedFileNotify* notify) = 0;
    // Owner thread: delivers every file that is done, then starts the next.
    virtual void Poll() = 0;
    // Owner thread: starts file now if it is still waiting and delivers
    // files until it has been delivered. A file not in the queue returns at
    // once.
    virtual void WaitForFile(IQueuedFile* file) = 0;
    // The first file that is done and not cancelled, or null.
    virtual IQueuedFile* GetFirstDone() = 0;
};

// The public queue: owns the inner queue and forwards to it. After
// Shutdown every file fails at once with QUEUED_FILE_ERROR_CANCELLED.
class CFileQueue {
public:
    // The calling thread becomes the owner.
    CFileQueue();
    virtual ~CFileQueue();
    CFileQueue(const CFileQueue&) = delete;
    CFileQueue& operator=(const CFileQueue&) = delete;

    // Destroys the inner queue: every file still queued fails with
    // QUEUED_FILE_ERROR_CANCELLED. Owner thread.
    virtual void Shutdown();
    virtual IQueuedFile* QueueArchiveFile(IArchive* archive, uint32_t fileId, uint8_t stream,
                                          unsigned flags, IQueuedFileNotify* notify);
    virtual IQueuedFile* QueueFileId(uint32_t fileId, uint8_t stream, unsigned flags,
                                     IQueuedFileNotify* notify);
    virtual IQueuedFile* QueueFile(const char16_t* path, IQueuedFileNotify* notify);
    virtual void Poll();
    virtual void WaitForFile(IQueuedFile* file);
    virtual IQueuedFile* GetFirstDone();

private:
    QueuedFiles::CFileQueueInt* m_queue;
};
