#pragma once
// The archive container: where the streams of an archive file live. It keeps
// the header, the master file table (MFT) of stored ranges, the directory of
// file ids and the free space, and commits changes so that the tables on
// disk always describe a complete earlier state. It does no I/O of its own:
// the caller's callbacks read, write, flush and sync the archive file.
//
// The container is not thread-safe: every call, including ArchiveOnIoComplete,
// is made under the caller's lock, and the callbacks must not take that lock.

#include "Core/Collections/Array.h"

#include <cstdint>

class CArchiveContainer;

enum : uint32_t {
    FILE_ID_UNUSED = 0,
    ARCHIVE_MAGIC_BASE = 0x1A564332,  // plus the program id
    ARCHIVE_VERSION_1 = 0xCABA0001,
};

// One stored stream, as listed by ArchiveGetFileTable.
struct ArchiveStreamRecord {
    uint64_t offset;
    uint32_t size;  // stored bytes plus extra bytes
    uint8_t stream;
    uint8_t zero8;
    uint16_t zero16;
    uint32_t baseId;  // the lowest id of the content
    uint32_t fileId;  // the highest id of the content
};

// Reads bytes at a file offset; false when the bytes could not be read.
using FArchiveRead = bool (*)(void* context, void* buffer, uint64_t offset, uint32_t bytes);
// Writes bytes (never 0) at a file offset. The asynchronous write must copy
// the bytes: the container may change them as soon as the call returns.
using FArchiveWrite = void (*)(void* context, const void* buffer, uint64_t offset,
                               uint32_t bytes);
// Flush or sync request; its completion is reported with
// ArchiveOnIoComplete, later or from inside the call.
using FArchiveRequest = void (*)(void* context);
using FArchiveProgress = void (*)(void* context, unsigned numerator, unsigned denominator);
// Keeps a damaged file's bytes elsewhere (for example renames the file and
// puts an empty one in its place); true once they are safe.
using FArchiveSetAside = bool (*)(void* context);

// The write-side callbacks are given only for a writable archive.
struct ArchiveCallbacks {
    FArchiveRead readSync;   // header, tables and repair scans
    FArchiveRead readAsync;  // ArchiveReadStream
    FArchiveWrite write;     // streams and tables
    FArchiveWrite writeSync; // the header of a new archive
    // Completion (phase 0) only once every write issued before the request
    // has completed and reached the disk: a commit writes its header only
    // after this flush, so a flush that leaves data in a volatile cache
    // would let a power cut keep tables that name unwritten data.
    FArchiveRequest flush;
    FArchiveRequest sync;    // completion: phase 1
    FArchiveProgress progress;  // repair progress; may be null
    // Called before a writable open replaces a file that holds something
    // but is not a usable archive; without it (or when it answers false)
    // the open fails and the file stays as it is.
    FArchiveSetAside setAside;
};

// Opens (validating and, when needed, repairing) the archive in a file of
// fileSize bytes. A writable open of an empty or unusable file makes a new,
// empty archive in it. *corrupt (may be null) receives 1 when the header
// recorded corruption or named tables beyond the end of the file. Null when
// the file is not a usable archive and cannot be replaced, or a read failed.
// Only the native (little-endian) byte order is written, whatever byteOrder.
CArchiveContainer* ArchiveContainerOpen(uint32_t programId, bool writable, uint64_t fileSize,
                                        const ArchiveCallbacks& callbacks, void* context,
                                        uint32_t* corrupt, uint32_t byteOrder);
// Frees the container; *endOfData (may be null) receives the end of the
// used space. Writes nothing: commit and wait for ArchiveIsIdle first.
void ArchiveContainerClose(CArchiveContainer* archive, uint64_t* endOfData);

// No commit in progress and nothing left to commit.
bool ArchiveIsIdle(const CArchiveContainer* archive);

// MFT index of a stream, or 0.
uint32_t ArchiveFindStream(const CArchiveContainer* archive, uint32_t fileId, uint8_t stream);
// Location of a stream; an empty stream has offset all ones.
bool ArchiveGetStreamInfo(const CArchiveContainer* archive, uint32_t fileId, uint8_t stream,
                          uint32_t* mftIndex, uint32_t* size, uint32_t* extraBytes,
                          uint64_t* offset);
// Lowest and highest id of the ids that share fileId's content; 0 and 0
// when the id is absent.
void ArchiveFindHardLinks(const CArchiveContainer* archive, uint32_t fileId, uint32_t* lowest,
                          uint32_t* highest);

// Reads bytes at offset inside a stream through the synchronous read; the
// range must lie inside the stream.
bool ArchiveReadSync(CArchiveContainer* archive, uint32_t mftIndex, uint32_t offset,
                     uint32_t bytes, void* buffer);
// Reads min(bytes, size - offset) through the asynchronous read; answers
// what the callback answers.
bool ArchiveReadStream(CArchiveContainer* archive, uint32_t mftIndex, uint32_t offset,
                       uint32_t bytes, void* buffer, uint32_t* bytesRead);

// Replaces a stream's bytes; they go to new space, never over live data.
void ArchiveWriteStream(CArchiveContainer* archive, uint32_t fileId, uint8_t stream,
                        uint32_t* mftIndex, const void* data, uint32_t bytes,
                        uint16_t extraBytes);
// False when the id is absent.
bool ArchiveDeleteFile(CArchiveContainer* archive, uint32_t fileId);
// The id is deleted at the start of the next commit.
void ArchiveQueueDelete(CArchiveContainer* archive, uint32_t fileId);
// fileId names targetId's content; false when targetId is absent.
bool ArchiveCreateHardLink(CArchiveContainer* archive, uint32_t fileId, uint32_t targetId);
// Stores the flag, then commits at once if there are changes and no commit
// is in progress.
void ArchiveSetAutoFlush(CArchiveContainer* archive, bool autoFlush);
// Completion of a flush (phase 0) or sync (phase 1) request.
void ArchiveOnIoComplete(CArchiveContainer* archive, unsigned phase);
// Appends one record per stored stream.
void ArchiveGetFileTable(const CArchiveContainer* archive, TFArray<ArchiveStreamRecord>* records);
