#pragma once
// The asynchronous face of an archive. Every call makes a small
// reference-counted operation, queues it on the serial worker and returns at
// once; the worker runs the operations one after the other, in queue order,
// each calling the archive synchronously, and tells the caller's notify.
// Compression runs on the job manager's threads.
//
// The caller's data (written bytes, id arrays, destination buffers) must
// stay valid until the operation has completed.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Archive3/Archive.h"
#include "Services/File3/FileArchive.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <cstdint>

// A caller's completion sink: exactly one is called, on the worker thread,
// for an operation that ran.
class IArchiveNotify {
public:
    virtual void OnSucceeded() = 0;
    virtual void OnFailed() = 0;

protected:
    virtual ~IArchiveNotify() = default;
};

// An operation. It is queued until the worker runs it, then succeeded or
// failed; cancelled when Cancel took it off the queue first.
class IArchiveOperation : public IRefCount {
public:
    virtual bool Success() = 0;
    virtual bool Failed() = 0;
    // Takes the operation off the queue; false once it has started. A
    // cancelled operation does not call its notify.
    virtual bool Cancel() = 0;
};

class IArchiveFileInfo : public IArchiveOperation {
public:
    virtual uint32_t GetFileId() = 0;
    // The data size; only after success.
    virtual uint32_t GetSize() = 0;
};

class IArchiveFileHardLinks : public IArchiveOperation {
public:
    // The lowest and highest id that share the file's content.
    virtual void GetLinks(uint32_t* lowest, uint32_t* highest) = 0;
};

class IArchiveFileTable : public IArchiveOperation {
public:
    // Replaces the contents of table with the file table (after success);
    // the operation keeps none.
    virtual void TakeTable(TFArray<ArchiveStreamRecord>* table) = 0;
};

class IArchiveCompressedFile : public IArchiveOperation {
public:
    // The stored bytes written to the destination; only once done.
    virtual uint32_t GetCompressedBytes() = 0;
    // Their header length.
    virtual uint32_t GetExtraBytes() = 0;
};

// "Required" out operations are the fatal assertion "handle" when null.
class IArchiveAsync : public IRefCount {
public:
    // The data size of (fileId, stream); fails when it is absent.
    virtual void GetInfo(uint32_t fileId, uint8_t stream, IArchiveFileInfo** handle,
                         IArchiveNotify* notify) = 0;
    virtual void GetFileTable(IArchiveFileTable** handle, IArchiveNotify* notify) = 0;
    // Fails unless fileId exists and may take baseId (see WriteFileRaw);
    // otherwise baseId's old links go and baseId becomes a link of fileId.
    virtual void UpdateLinks(uint32_t baseId, uint32_t fileId, IArchiveOperation** handle,
                             IArchiveNotify* notify) = 0;
    virtual void FindHardLinks(uint32_t fileId, IArchiveFileHardLinks** handle,
                               IArchiveNotify* notify) = 0;
    // highIds[i]: the highest id linked to ids[i], or 0 when it is absent.
    virtual void FindHighIds(const uint32_t* ids, uint32_t* highIds, uint32_t count,
                             IArchiveOperation** handle, IArchiveNotify* notify) = 0;
    virtual void DeleteFile(uint32_t fileId, IArchiveOperation** handle,
                            IArchiveNotify* notify) = 0;
    // Compresses data on a job, then writes it as WriteFileRaw does. A
    // failed compression is an assertion; a refused link fails quietly.
    virtual void WriteFile(uint32_t baseId, uint32_t fileId, uint8_t stream, uint32_t bytes,
                           const void* data, IArchiveOperation** handle,
                           IArchiveNotify* notify) = 0;
    // Writes bytes already in stored form as (fileId, stream); then baseId's
    // old links go and, unless baseId is fileId, baseId becomes a link of
    // fileId. A stored version belongs to one base id: when fileId is linked
    // to another id than baseId, the call fails (logged) and writes nothing.
    virtual void WriteFileRaw(uint32_t baseId, uint32_t fileId, uint8_t stream,
                              uint32_t storedBytes, const void* storedData, uint32_t extraBytes,
                              IArchiveOperation** handle, IArchiveNotify* notify) = 0;
    virtual void CreateHardLink(uint32_t fileId, uint32_t targetId, IArchiveOperation** handle,
                                IArchiveNotify* notify) = 0;
    // Loads (fileId, stream) into the record (referenced until the load
    // has run); a record cancelled meanwhile is skipped.
    virtual void LoadFile(uint32_t fileId, uint8_t stream, CLoadRecord* record) = 0;
    // Not offered: the fatal assertion "Not implemented.".
    virtual void Reserved() = 0;
    // Succeeds once every operation queued before it has run (the later
    // steps of a WriteFile are queued anew, so it does not wait for those).
    // At least one of handle and notify is required ("handle || notify");
    // like every operation it is referenced by the queue until it has run.
    virtual void Sequence(IArchiveOperation** handle, IArchiveNotify* notify) = 0;
    virtual bool IsIdle() = 0;
    // The archive it wraps (no reference added), for synchronous reads.
    virtual IArchive* GetArchive() = 0;
    virtual uint32_t MaxStoredSize(uint32_t bytes) = 0;
    // Compresses data into dst (dstCapacity at least MaxStoredSize(bytes))
    // in stored form, on a job; never fails. At least one of handle and
    // notify is required ("handle || notify").
    virtual void CompressFile(uint32_t bytes, const void* data, uint32_t dstCapacity, void* dst,
                              IArchiveCompressedFile** handle, IArchiveNotify* notify) = 0;
};

// Wraps the archive (referenced) with one reference for the caller. The
// last Release waits, up to about 2 s, until the archive is idle.
IArchiveAsync* ArchiveAsyncCreate(IArchive* archive);
