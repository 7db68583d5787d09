#pragma once
// The archive file layer: files of an archive by numeric file id and stream
// number, above one archive container. It frames every file's stored bytes
// (a CRC-32C word after every 65,532 bytes, and a header that records the
// decompressed size of a compressed file), compresses on write, keeps the
// table of open files and counts outstanding I/O, so that an archive is
// released only when idle.
//
// One process-wide archive lock (FileArchiveLock) guards every archive, its
// container, its open files, the random-access objects and the default
// archive. Members marked _CS are called with it held.

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Archive3/Archive.h"

#include <cstdint>

class IFileRandomAccess;

// Error codes of the layer, after the platform's FILE_ERROR_* of File.h.
enum : unsigned {
    FILE_ERROR_ARCHIVE_OPEN = 6,   // the container failed to open or create the archive
    FILE_ERROR_CORRUPT      = 7,   // a random-access block failed its CRC
    FILE_ERROR_SEEK         = 9,   // random-access position beyond the file size
    FILE_ERROR_COMPRESSED   = 10,  // random access asked for a file that has a header
    FILE_ERROR_IN_USE       = 11,  // already open in a way that cannot be shared
};

// Write flags.
enum : unsigned {
    ARCHIVE_WRITE_STORE   = 1,  // never compress
    ARCHIVE_WRITE_SWAPPED = 2,  // header fields and CRC words byte-swapped
};

// Stored form of a file: [header] payload, with a CRC-32C word (fresh, over
// the 65,532 bytes before it) inserted after every 65,532 bytes and after
// the final partial run. An empty file is one CRC word of 0.
enum : uint32_t {
    ARCHIVE_FILE_BLOCK_BYTES  = 65536,  // a stored block, CRC word included
    ARCHIVE_FILE_BLOCK_DATA   = 65532,  // bytes before a block's CRC word
    ARCHIVE_FILE_CRC_BYTES    = 4,
    ARCHIVE_FILE_HEADER_BYTES = 8,      // the header this layer writes
    // The largest input a write takes (its stored form stays allocatable).
    ARCHIVE_FILE_MAX_BYTES    = 0x7FF00000,
};

// Header records: u16 size (the 4-byte head included), u16 tag, value.
enum : uint16_t {
    ARCHIVE_TAG_DECOMPRESSED_SIZE = 0x8001,  // u32, record size 8
    ARCHIVE_TAG_SECOND_VALUE      = 0x8002,  // u32, record size 8; read and ignored
    ARCHIVE_TAG_REQUIRED          = 0x8000,  // an unknown tag with this bit is invalid
};

// Stored bytes of n input bytes: n + 4 x ceil(n / 65,532); 4 for 0.
uint32_t ArchiveFramedSize(uint32_t bytes);
// Data bytes of a stored size s: s - 4 x ceil(s / 65,536). A last block
// too short to hold its CRC word (not a stored size this layer makes) holds
// no data, so the answer never wraps.
uint32_t ArchiveDataSize(uint32_t storedBytes);
// The largest stored size of n input bytes: the framed size with room for
// a 16-byte header (20 for 0). n is at most ARCHIVE_FILE_MAX_BYTES.
uint32_t ArchiveMaxStoredSize(uint32_t bytes);
// Frames header and payload (read as one run) into dest, which has room for
// ArchiveFramedSize(headerBytes + payloadBytes) bytes; answers that size.
// swapped: CRC words byte-swapped (the header is taken as given).
uint32_t ArchiveFrameStored(uint8_t* dest, const void* header, uint32_t headerBytes,
                            const void* payload, uint32_t payloadBytes, bool swapped);
// Writes the 8-byte header of a compressed file {8, 0x8001, decompressed
// size}, its fields byte-swapped when swapped is set.
void ArchiveWriteFileHeader(uint8_t* header, uint32_t decompressedBytes, bool swapped);
// The compressed form of data when that saves the 8-byte header and more: a
// block of the arena Default (free it with MemFree) holding *packedBytes
// bytes; null when the data is better stored as it is.
void* ArchiveCompressForStore(const void* data, uint32_t bytes, unsigned category,
                              uint32_t* packedBytes);
// Parses a stored header of exactly `bytes` bytes (native order). True when
// the records fill it exactly, each is at least its 4-byte head, the defined
// tags have size 8, and no unknown tag has bit 15 set; *decompressedBytes
// (may be null) receives the 0x8001 value, 0 without one.
bool ArchiveParseFileHeader(const void* header, uint32_t bytes, uint32_t* decompressedBytes);

// Read callback of streamed and random-access reads: (data, bytes, offset,
// total bytes, ARCHIVE_READ_* flags, user data) -> ARCHIVE_READ_RESULT_*.
using FArchiveReadCallback = unsigned (*)(const void* data, uint32_t bytes, uint32_t offset,
                                          uint32_t totalBytes, uint32_t flags, void* userData);
// Called once a streamed read has ended.
using FArchiveCompletionCallback = void (*)(void* userData);
// Repair progress of ArchiveOpen.
using FArchiveOpenProgress = void (*)(unsigned numerator, unsigned denominator);

enum : uint32_t {
    ARCHIVE_READ_FIRST       = 1,
    ARCHIVE_READ_LAST        = 2,
    ARCHIVE_READ_CLOSE       = 4,  // closing call, no data
    ARCHIVE_READ_RANDOM_LAST = 8,  // last block of a random-access read (with 2)
};
enum : unsigned {
    ARCHIVE_READ_RESULT_CONTINUE = 0,
    ARCHIVE_READ_RESULT_INVALID  = 1,  // the file counts as corrupt and is reported
    ARCHIVE_READ_RESULT_STOP2    = 2,  // end the read quietly
    ARCHIVE_READ_RESULT_STOP3    = 3,  // end the read quietly
};

// An archive file. Streams are named by (fileId, stream); fileId 0 is misuse.
class IArchive : public IRefCount {
public:
    virtual void SetAutoFlush(bool autoFlush) = 0;
    // Appends one record per stored stream.
    virtual void GetFileTable(TFArray<ArchiveStreamRecord>* records) = 0;
    virtual bool CreateHardLink(uint32_t fileId, uint32_t targetFileId) = 0;
    virtual bool DeleteFile(uint32_t fileId) = 0;
    virtual bool FindHardLinks(uint32_t fileId, uint32_t* lowest, uint32_t* highest) = 0;
    // MFT index of the stream, or 0.
    virtual uint32_t HasFile(uint32_t fileId, uint8_t stream) = 0;
    // The file's data size (decompressed size of a compressed file).
    virtual bool GetFileSize(uint32_t fileId, uint8_t stream, uint32_t* size) = 0;
    // No access flag: whether the stream exists. FILE_OPEN_READ: a streamed
    // read without callbacks, *started = whether it opened; a failed read
    // open fails the call unless FILE_OPEN_WRITE is also set. Write only:
    // true at once.
    virtual bool OpenFile(uint32_t fileId, uint8_t stream, unsigned flags, bool* started) = 0;
    virtual void CloseFile(uint32_t fileId, uint8_t stream, bool* started) = 0;
    virtual bool IsFileLoaded(uint32_t fileId, uint8_t stream, bool wait, uint32_t* result) = 0;
    virtual const void* GetFileData(uint32_t fileId, uint8_t stream, uint32_t* bytes) = 0;
    virtual const void* GetFileBuffer(uint32_t fileId, uint8_t stream, uint32_t* total,
                                      uint32_t* extra) = 0;
    virtual void ReleaseFileData(uint32_t fileId, uint8_t stream) = 0;
    // Whole-file writes. started (may be null: no handle) marks a handle's
    // open; its first write opens the file for the handle.
    virtual void WriteFileCompressed(uint32_t fileId, uint8_t stream, uint32_t bytes,
                                     const void* data, unsigned writeFlags, bool* started) = 0;
    // data is already compressed; decompressedBytes above bytes adds the header.
    virtual void WriteFilePacked(uint32_t fileId, uint8_t stream, uint32_t bytes, const void* data,
                                 uint32_t decompressedBytes, unsigned writeFlags,
                                 bool* started) = 0;
    // storedData is already in stored form, with a header of extraBytes.
    virtual void WriteFileRaw(uint32_t fileId, uint8_t stream, const void* storedData,
                              uint32_t storedBytes, uint32_t extraBytes) = 0;
    virtual bool IsIdle() = 0;
    virtual IFileRandomAccess* OpenRandomAccess(uint32_t fileId, uint8_t stream, unsigned flags,
                                                uint32_t* size, unsigned* error) = 0;
    virtual unsigned GetFlags() = 0;
    virtual bool OpenStreamed(uint32_t fileId, uint8_t stream, FArchiveReadCallback readCallback,
                              FArchiveCompletionCallback completionCallback, void* userData,
                              bool raw, unsigned* error) = 0;
    // Last-write file time of the archive file when it was opened.
    virtual uint64_t GetFileTime() = 0;
};

// Opens an archive file (flags FILE_OPEN_READ, FILE_OPEN_WRITE and share
// bits). Null on failure with *error set: 3 when the path cannot be made
// absolute, the platform's open error, or FILE_ERROR_ARCHIVE_OPEN. A
// writable open of a file that holds something but is not an archive keeps
// the old bytes under a new name ("<name>.bad", "<name>.bad1", ...) before
// it makes a new archive; when that cannot be done the open fails. progress
// and corrupt may be null; byteOrder 1 is the native order.
IArchive* ArchiveOpen(const char16_t* path, uint32_t programId, unsigned flags, unsigned* error,
                      FArchiveOpenProgress progress, uint32_t* corrupt, uint32_t byteOrder);

// Whether baseId may become a link of fileId: a stored version belongs to
// one base id, so fileId must not be linked to an id other than baseId
// (the other one would lose its version once either base id moves on).
// A refusal is logged: "Refused to link <base> to <file>, which <other> is
// linked to."
bool ArchiveMayLink(IArchive* archive, uint32_t baseId, uint32_t fileId);

// The one archive lock.
CCritSect& FileArchiveLock();

namespace File {

class CArchiveFileRandomAccessOp;
class CArchiveScheduler;
class CArchiveTempBuffer;
class CStreamedFile;

// The archive. Its IArchive reads, the scheduler and the async-read routing
// are defined with the streamed reads (FileStreamed*) and random access
// (FileRandom*); everything else in FileArchive*.cpp.
class CArchive final : public IFileNotify, public IArchive {
public:
    enum : unsigned { OPEN_FILE_SLOTS = 1024 };  // room for 800 open files

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    // IRefCount. A reference is held by the opener, by each open of a
    // streamed file, by each platform write in flight, by the flushes and
    // syncs in flight (one for all) and by each random-access handle.
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    // IArchive, FileArchive.cpp.
    void SetAutoFlush(bool autoFlush) override;
    void GetFileTable(TFArray<ArchiveStreamRecord>* records) override;
    bool CreateHardLink(uint32_t fileId, uint32_t targetFileId) override;
    bool DeleteFile(uint32_t fileId) override;
    bool FindHardLinks(uint32_t fileId, uint32_t* lowest, uint32_t* highest) override;
    uint32_t HasFile(uint32_t fileId, uint8_t stream) override;
    bool GetFileSize(uint32_t fileId, uint8_t stream, uint32_t* size) override;
    bool OpenFile(uint32_t fileId, uint8_t stream, unsigned flags, bool* started) override;
    void WriteFileCompressed(uint32_t fileId, uint8_t stream, uint32_t bytes, const void* data,
                             unsigned writeFlags, bool* started) override;
    void WriteFilePacked(uint32_t fileId, uint8_t stream, uint32_t bytes, const void* data,
                         uint32_t decompressedBytes, unsigned writeFlags, bool* started) override;
    void WriteFileRaw(uint32_t fileId, uint8_t stream, const void* storedData, uint32_t storedBytes,
                      uint32_t extraBytes) override;
    bool IsIdle() override;
    unsigned GetFlags() override;
    uint64_t GetFileTime() override;

    // IArchive, with the streamed reads.
    void CloseFile(uint32_t fileId, uint8_t stream, bool* started) override;
    bool IsFileLoaded(uint32_t fileId, uint8_t stream, bool wait, uint32_t* result) override;
    const void* GetFileData(uint32_t fileId, uint8_t stream, uint32_t* bytes) override;
    const void* GetFileBuffer(uint32_t fileId, uint8_t stream, uint32_t* total,
                              uint32_t* extra) override;
    void ReleaseFileData(uint32_t fileId, uint8_t stream) override;
    bool OpenStreamed(uint32_t fileId, uint8_t stream, FArchiveReadCallback readCallback,
                      FArchiveCompletionCallback completionCallback, void* userData, bool raw,
                      unsigned* error) override;

    // IArchive, with random access.
    IFileRandomAccess* OpenRandomAccess(uint32_t fileId, uint8_t stream, unsigned flags,
                                        uint32_t* size, unsigned* error) override;

    // IFileNotify: completions of this archive's flushes and syncs.
    void OnFileRead(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                    void* buffer) override;
    void OnFileWrite(IFileAsync* file, uint32_t ioId, uint64_t offset, uint32_t bytes,
                     const void* buffer) override;
    void OnFileFlush(IFileAsync* file, uint32_t ioId, uint64_t newSize) override;
    void OnFileSync(IFileAsync* file, uint32_t ioId) override;

    // --- Shared with the reads (FileArchive*.cpp) ---------------------------

    // One more open of a streamed file: the open counter + 1 with an archive
    // reference; ReleaseOpen gives both back (and may destroy the archive).
    void AddOpen();
    void ReleaseOpen();
    // Whether [offset, offset + bytes) lies within the archive file as far
    // as it has been written; nothing beyond it is ever read.
    bool IsWithinFile_CS(uint64_t offset, uint32_t bytes) const;
    // The open-file table's entry of (fileId, stream), or null.
    CStreamedFile** FindOpenFile_CS(uint32_t fileId, uint8_t stream);

    // --- Defined with the streamed reads --------------------------------------

    // Makes and destroys m_scheduler (the destroyer asserts that no request
    // is queued or active).
    void CreateScheduler();
    void DestroyScheduler();
    // The container's asynchronous read (called only within the file's
    // bounds): issued by m_activeFile or m_activeRandomAccessReadOp; any
    // other request is a fatal assertion "Unexpected async read request from
    // the archive service.". False when nothing was issued.
    bool IssueActiveRead_CS(void* buffer, uint64_t offset, uint32_t bytes);
    // The file objects' side of a write. A write's stored bytes and platform
    // write belong to the archive (CArchiveTempBuffer); the file object only
    // counts the writes in flight, so that readers and later writers wait.
    //
    // A file object for a write of (fileId, stream) at mftIndex, entered in
    // the open-file table, with one open and its reference when `open` is
    // set, else none. Nothing is read for it: its operation is done.
    CStreamedFile* NewWriteFile_CS(uint32_t fileId, uint8_t stream, uint32_t mftIndex, bool open);
    // m_openCount + 1 with a file reference (a handle's first write).
    void AddFileOpen_CS(CStreamedFile* file);
    // file->IsWriting_CS(): a write in flight.
    bool IsFileWriting_CS(const CStreamedFile* file) const;
    // Until the file has no write in flight, releasing the lock meanwhile;
    // the file is kept alive by a reference during the wait.
    void WaitFile_CS(CStreamedFile* file);
    // A platform write of the file's bytes was issued: writes in flight + 1,
    // "writing", a file reference.
    void FileWriteStarted_CS(CStreamedFile* file);
    // That write completed: writes in flight - 1; at 0 the operation ends
    // (event signalled) and, with no open left, the file leaves the
    // open-file table; the write's file reference is dropped.
    void FileWriteDone_CS(CStreamedFile* file);

    // --- State ----------------------------------------------------------------

    volatile uint32_t m_refCount = 1;
    CArchiveContainer* m_container = nullptr;
    volatile uint32_t m_openCount = 0;    // opens of streamed files
    volatile uint32_t m_flushActive = 0;  // 1 while flushes or syncs are in flight
    IFileAsync* m_file = nullptr;
    bool m_dirty = false;                 // set by links, deletes and writes
    unsigned m_flags = 0;                 // FILE_OPEN_* of the open
    uint32_t m_ioCount = 0;               // platform flushes and syncs in flight
    uint32_t m_archiveIndex = 0;          // top 8 bits of read sort keys; 0 here
    // The request now calling into the container; its reads are routed to it.
    CStreamedFile* m_activeFile = nullptr;
    CArchiveFileRandomAccessOp* m_activeRandomAccessReadOp = nullptr;
    // The write now calling into the container; a write of its bytes is
    // issued from it.
    CArchiveTempBuffer* m_activeWrite = nullptr;
    // Stream MFT index -> its open file (hard links share one).
    TDictionary<uint32_t, CStreamedFile*> m_openFiles{OPEN_FILE_SLOTS};
    CArchiveScheduler* m_scheduler = nullptr;
    bool m_ownsScheduler = false;

    uint64_t m_fileTime = 0;   // last-write time at open
    uint64_t m_fileSize = 0;   // size at open, grown by completed writes
    char16_t m_path[ENV_MAX_PATH] = {};

private:
    friend IArchive* ::ArchiveOpen(const char16_t*, uint32_t, unsigned, unsigned*,
                                   FArchiveOpenProgress, uint32_t*, uint32_t);
    friend class CArchiveTempBuffer;

    CArchive() = default;
    ~CArchive() override;

    // Container callbacks (context: the archive; under the lock).
    static bool ContainerReadSync(void* context, void* buffer, uint64_t offset, uint32_t bytes);
    static bool ContainerReadAsync(void* context, void* buffer, uint64_t offset, uint32_t bytes);
    static void ContainerWrite(void* context, const void* buffer, uint64_t offset, uint32_t bytes);
    static void ContainerWriteSync(void* context, const void* buffer, uint64_t offset,
                                   uint32_t bytes);
    static void ContainerFlush(void* context);
    static void ContainerSync(void* context);
    static void ContainerProgress(void* context, unsigned numerator, unsigned denominator);
    static bool ContainerSetAside(void* context);

    // The archive file is always read.
    unsigned PlatformFlags() const { return m_flags | FILE_OPEN_READ; }
    // Opens the file and the container; a FILE_ERROR_* code.
    unsigned Open(const char16_t* path, uint32_t programId, uint32_t* corrupt, uint32_t byteOrder);
    bool OpenContainer(uint32_t programId, uint32_t* corrupt, uint32_t byteOrder);
    bool SetAside();
    // One more platform flush or sync in flight; IoDone ends one (phase 0
    // flush, 1 sync) and reports it to the container.
    void IoStart_CS();
    void IoDone(unsigned phase);
    // A completed write reached end; grows m_fileSize.
    void WriteCompleted_CS(uint64_t end);
    // Writes stored bytes (a temp buffer holding them) as (fileId, stream);
    // a raw write asserts that the file is not open.
    void WriteStored(uint32_t fileId, uint8_t stream, CArchiveTempBuffer* stored,
                     uint32_t extraBytes, bool* started, bool raw);
    // The open file of (fileId, stream) once no write of it is in flight.
    CStreamedFile* WaitForWrites_CS(uint32_t fileId, uint8_t stream);
    // The file object of a write now at mftIndex: held open by a handle's
    // first write, and counting the platform write in flight so that
    // readers and later writers wait for it.
    void TrackWrite_CS(uint32_t fileId, uint8_t stream, uint32_t mftIndex, CStreamedFile* file,
                       CArchiveTempBuffer* stored, bool* started);
    bool CheckWritable();

    FArchiveOpenProgress m_progress = nullptr;
};

}  // namespace File
