#pragma once
// Files by path. A path is an ordinary disk path or an archive file-id path,
// a two- or three-character string that names a file id (and a stream) of
// the default archive. Either way the caller gets a handle, asks whether the
// contents are loaded, takes them as one block of memory, gives it back,
// writes a new version and releases the handle.
//
// Also the process-wide default archive and the switch that disables
// writes to archives.

#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/File.h"
#include "Services/File3/FileArchive.h"

#include <cstddef>
#include <cstdint>

// --- Archive file-id paths --------------------------------------------------
//
// c0 = (id - 1) mod 65,280 + 256, c1 = (id - 1) div 65,280 + 256, then
// either 0, or 0x100 + stream (1 to 255) and 0.

enum : uint32_t {
    ARCHIVE_FILE_ID_PATH_CHARS = 4,              // the longest, terminator included
    ARCHIVE_FILE_ID_MAX        = 65280u * 65280u,  // the largest encodable id
};

// The file id of a file-id path (and its stream, when stream is given), or
// 0 for any other path.
uint32_t ExtractArchiveFileId(const char16_t* path, uint8_t* stream);
// Writes the path of fileId (3 characters with the terminator).
void MakeArchiveFileIdPath(uint32_t fileId, char16_t* path);
// Writes the path of a stream of fileId (4 characters with the terminator
// when stream is not 0).
void MakeArchiveFileIdStreamPath(uint32_t fileId, uint8_t stream, char16_t* path);
// A file-id path as "0x<id>" (without the stream); any other path copied.
void ArchiveFileIdPathToText(const char16_t* path, char16_t* text, unsigned chars);
// A new display name of a file: "%#08x" of the file id of a file-id path,
// else a copy of the name (an empty one for null); free it with MemFree.
char16_t* FileRefFormatName(const char16_t* name);

// --- Default archive and write switch ---------------------------------------

// The archive that file-id paths refer to; not referenced here, so it must
// outlive its use.
void FileArchiveSetDefault(IArchive* archive);
IArchive* FileArchiveGetDefault();

// --- Where reads of the default archive's file ids go ------------------------
//
// A layer above may keep the files of some ids in archives of its own (the
// multi-archive layer keeps the game data in the main archive). While its
// resolver is installed, it decides where a read of such an id goes: every
// open without FILE_OPEN_WRITE and every existence check of the default
// archive (a null archive argument or a file-id path). Writes and deletes
// keep the default archive.

enum : unsigned {
    FILE_ID_IN_DEFAULT = 0,  // the default archive, under the id itself
    FILE_ID_IN_ARCHIVE = 1,  // *archive (one reference for the caller), under *resolvedId
    FILE_ID_MISSING    = 2,  // no archive holds it: an open fails with FILE_ERROR_NOT_FOUND
};
// Called on every thread that reads; answers a FILE_ID_* value.
using FFileIdResolver = unsigned (*)(uint32_t fileId, IArchive** archive, uint32_t* resolvedId);
// Installs the resolver; null removes it. Any thread may call it.
void FileSetIdResolver(FFileIdResolver resolver);
// Whether file-id paths can be read at all: a default archive is set or a
// resolver is installed.
bool FileIdPathsHaveArchive();

// Set while the archive is shared between running clients.
void FileArchiveSetWriteDisabled(bool disabled);
bool FileWritesDisallowed();

// --- Game data archive held for the run --------------------------------------

// The game data archive the start-up opened (not referenced for the
// caller); null when none is held.
IArchive* ArchiveGetOpen();
// Holds a reference to archive, releasing one held before.
void ArchiveSetOpen(IArchive* archive);
// Releases the held archive (shut-down).
void ArchiveReleaseOpen();

// The path of the stream archive beside the game data archive.
void FileSetStreamArchive(const char16_t* path);
const char16_t* FileGetStreamArchive();

// --- Handles -----------------------------------------------------------------

namespace File {
class CFileHandle;
}

// Files of an archive (null: the default archive, which must be set, or
// for a read where the resolver sends it; an id the resolver finds in no
// archive fails with FILE_ERROR_NOT_FOUND and a log line naming it).
// Flags FILE_OPEN_READ and FILE_OPEN_WRITE, a subset of the archive's: with
// neither, the file must exist (else FILE_ERROR_BAD_PATH); reading starts
// the streamed read at once and fails the open unless writing is also
// asked; writing fails with FILE_ERROR_ACCESS while writes are disabled.
File::CFileHandle* FileArchiveOpen(IArchive* archive, uint32_t fileId, uint8_t stream,
                                   unsigned flags, FArchiveReadCallback readCallback,
                                   FArchiveCompletionCallback completionCallback, void* userData,
                                   unsigned* error);
File::CFileHandle* FileArchiveOpenStream(IArchive* archive, uint32_t fileId, uint8_t stream,
                                         unsigned flags, unsigned* error);
File::CFileHandle* FileArchiveOpenFile(uint32_t fileId, unsigned flags, unsigned* error);
// Non-zero when the stream exists.
uint32_t FileArchiveHasFile(IArchive* archive, uint32_t fileId, uint8_t stream);
// Every stream of the id goes; false while writes are disabled.
bool FileArchiveDeleteFile(IArchive* archive, uint32_t fileId);
bool FileArchiveFindHardLinks(IArchive* archive, uint32_t fileId, uint32_t* lowest,
                              uint32_t* highest);

// By path: a file-id path opens a file of the default archive (a read goes
// where the resolver sends it), any other a
// disk file (created when writing is asked). The completion callback is not
// used for disk files; a disk file's read callback is called once from
// FileGetData with the whole contents, and gets its closing call when the
// handle goes.
File::CFileHandle* FileOpenEx(const char16_t* path, unsigned flags,
                              FArchiveReadCallback readCallback,
                              FArchiveCompletionCallback completionCallback, void* userData,
                              unsigned* error);
File::CFileHandle* FileOpen(const char16_t* path, unsigned flags, unsigned* error);
bool FileExists(const char16_t* path);
// A file-id path deletes every stream of its id.
bool FileDelete(const char16_t* path);

// Whether the contents are loaded; *result (may be null) receives the read's
// result (0 good, 1 corrupt, 2 and 3 stopped by the read callback). With
// wait false it answers false at once while the archive is busy.
bool FileIsReady(File::CFileHandle* handle, bool wait, uint32_t* result);
// The contents' byte count without waiting: 0 while they have not arrived
// (callers poll it once per frame), and for contents that could not be read.
uint32_t FileGetSize(File::CFileHandle* handle);
// The contents, waiting for them; null and 0 bytes when they could not be
// read or the read callback refused them. Give them back with
// FileReleaseData in every case, before the handle is released.
const void* FileGetData(File::CFileHandle* handle, uint32_t* bytes);
void FileReleaseData(File::CFileHandle* handle, const void* data);
// Writes the whole new contents (write flags ARCHIVE_WRITE_*).
void FileWrite(File::CFileHandle* handle, const void* data, uint32_t bytes, unsigned writeFlags);
// Drops the caller's reference; the last one closes the file.
void HandleRelease(File::CFileHandle* handle);

namespace File {

// One reference for the opener; the last DecRef closes the file.
class CFileHandle : public CRefObject {
public:
    static CFileHandle* NewDisk(IFile* file, unsigned flags, FArchiveReadCallback readCallback,
                                void* userData);
    // held: the handle keeps a reference to the archive (one the resolver
    // chose, which the default archive's owner does not keep alive).
    static CFileHandle* NewArchive(IArchive* archive, uint32_t fileId, uint8_t stream,
                                   unsigned flags, bool started, bool held);

    bool IsReady(bool wait, uint32_t* result);
    uint32_t GetSize();
    const void* GetData(uint32_t* bytes);
    void ReleaseData(const void* data);
    void Write(const void* data, uint32_t bytes, unsigned writeFlags);

private:
    explicit CFileHandle(unsigned flags) : m_flags(flags) {}
    ~CFileHandle() override;

    // Handles come from one free list under its own lock.
    static void* operator new(size_t bytes);
    static void operator delete(void* handle);

    IFile* m_file = nullptr;  // null for an archive file
    IArchive* m_archive = nullptr;
    uint32_t m_fileId = 0;
    uint8_t m_stream = 0;
    unsigned m_flags;
    // The handle holds an open of the archive's file.
    bool m_started = false;
    bool m_holdsArchive = false;
    bool m_closeOwed = false;
    FArchiveReadCallback m_readCallback = nullptr;
    void* m_userData = nullptr;
    uint32_t m_lockCount = 0;
};

}  // namespace File
