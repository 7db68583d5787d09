#pragma once
// The file-id name table, a developer aid: the source art file of every
// archive file id, read on first need from the build server's share while
// the art root is at most 32 characters long. Debug displays show a file's
// name instead of its id, and opens of an archive file-id path go to the
// developer's local file when it exists. Where the share cannot be read
// the table stays unloaded, and every lookup answers as for an unnamed id.
// No lock: loaded on the user-interface thread, read-only afterwards,
// unloaded at shut-down.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

enum : uint32_t {
    FILE_NAME_TABLE_FILE_TYPE     = PackFourcc('F', 'N', 'T', 'B'),
    FILE_NAME_TABLE_CHUNK         = PackFourcc('F', 'N', 'T', 'C'),
    FILE_NAME_TABLE_CHUNK_VERSION = 0,
    // Stored names begin with this many characters that stand for the art
    // root; no table is read for a longer root.
    FILE_NAME_TABLE_ROOT_CHARS = 32,
};

#pragma pack(push, 1)
struct FileIdEntry {
    uint32_t id;
    NPackFile::TPackPtr<char16_t> fileName;
};
struct FileIdTableData {
    NPackFile::TPackArray<FileIdEntry> fileIdEntry;  // sorted by id
};
#pragma pack(pop)
static_assert(sizeof(FileIdEntry) == 8 && sizeof(FileIdTableData) == 8);

extern const NPackFile::PackTypeDef FileIdEntryDef[];
extern const NPackFile::PackTypeDef FileIdTableDataDef[];

// Reads the table from the share unless one is loaded or the art root is
// too long. Each name's placeholder is replaced by the art root; a name
// shorter than its placeholder, or not aligned for its characters, is
// dropped.
void FileUtilLoadNameTable();
// The same from a table file's contents, which are copied.
void FileUtilLoadNameTableData(uint32_t bytes, const void* data);
bool FileUtilHasNameTable();
// The name of the file id, or null.
const char16_t* FileUtilFindName(uint32_t id);
// The named local file of an archive file-id path when it exists, else
// path itself.
const char16_t* FileUtilResolvePath(const char16_t* path);
void FileUtilUnloadNameTable();

// The folder that holds the table file; null (and the start) is the build
// server's, a UNC path. For tests and developer set-ups.
void FileUtilSetNameTableFolder(const char16_t* folder);

// The table's names in id order: index below FileUtilGetNameCount(), null
// past the end or while no table is loaded.
uint32_t FileUtilGetNameCount();
const char16_t* FileUtilGetNameAt(uint32_t index);
