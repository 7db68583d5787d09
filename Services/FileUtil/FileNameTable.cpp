/*
 * Keeps one table of file names in a locked pack-file chunk, rewrites the names in place to start
 * with the local art root, and answers lookups with pointers into that chunk.
 * FileUtilLoadNameTable reads the bytes and passes them to FileUtilLoadNameTableData, which checks
 * type, layout and overlap before it changes a name, and sets s_nameTable last. Names handed out
 * stay valid until FileUtilUnloadNameTable. The art root is baked in at load, so a later change of
 * root shows only after an unload and a new load.
 */
#include "Services/FileUtil/FileNameTable.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileUtil.h"

#include <algorithm>

using NPackFile::PACK_TYPE_ARRAY;
using NPackFile::PACK_TYPE_DWORD;
using NPackFile::PACK_TYPE_TERMINATOR;
using NPackFile::PACK_TYPE_WSTRING;
using NPackFile::PackTypeDef;

// The fields stand in the order of FileIdEntry, and the 8 matches its packed size: 4 bytes of id
// and 4 of name pointer. Change both together.
const PackTypeDef FileIdEntryDef[] = {
    {PACK_TYPE_DWORD, "id", nullptr, 0},
    {PACK_TYPE_WSTRING, "fileName", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "FileIdEntry", nullptr, 8},
};
const PackTypeDef FileIdTableDataDef[] = {
    {PACK_TYPE_ARRAY, "fileIdEntry", FileIdEntryDef, 0},
    {PACK_TYPE_TERMINATOR, "FileIdTableData", nullptr, 8},
};

namespace {

const char16_t FILE_NAME_TABLE_SHARE_FOLDER[] = u"\\\\buildserver\\art\\Build2\\Common\\";
const char16_t FILE_NAME_TABLE_FILE_NAME[] = u"FileDb102_data.dat";

// Both pointers are set together or null together. root points into packFile's chunk, so it is
// valid only while the chunk is locked.
struct FileNameTableState {
    IPackFile* packFile;
    FileIdTableData* root;  // the locked chunk
};

FileNameTableState s_nameTable;
char16_t s_nameTableFolder[ENV_MAX_PATH];  // empty: the share's

const char16_t* FileNameTableFolder() {
    return s_nameTableFolder[0] ? s_nameTableFolder : FILE_NAME_TABLE_SHARE_FOLDER;
}

bool FileNameTableWanted() {
    return !s_nameTable.packFile && StrLen(ArtRootGet()) <= FILE_NAME_TABLE_ROOT_CHARS;
}

// The end of a stored name, its terminator included; the chunk's
// validation found the terminator, and the name need not be aligned.
const uint8_t* FileNameTableNameEnd(const char16_t* name) {
    // Reads each unit through a byte copy, because dereferencing a misaligned char16_t pointer is
    // undefined.
    const auto* unit = reinterpret_cast<const uint8_t*>(name);
    char16_t ch;
    do {
        MemCopy(&ch, unit, sizeof(ch));
        unit += sizeof(ch);
    } while (ch);
    return unit;
}

bool FileNameTableOverlap(const uint8_t* start, const uint8_t* end, const void* block,
                          size_t bytes) {
    const auto* blockStart = static_cast<const uint8_t*>(block);
    // Ranges are half-open, so neighbours that only touch do not overlap: a name at bytes 8 to 20
    // and a block starting at 20 are apart.
    return start < blockStart + bytes && blockStart < end;
}

struct FileNameTableSpan {
    const uint8_t* start;
    const uint8_t* end;
};

// Whether no name shares bytes with the root, the entries or another name:
// a chunk's records may overlap, and the names are rewritten in place.
bool FileNameTableNamesApart(const FileIdTableData* root) {
    const FileIdEntry* entries = root->fileIdEntry.Data();
    const uint32_t count = root->fileIdEntry.Count();
    TFArray<FileNameTableSpan> names;
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t* name = entries[i].fileName.Get();
        if (!name)
            continue;
        const auto* start = reinterpret_cast<const uint8_t*>(name);
        const uint8_t* end = FileNameTableNameEnd(name);
        if (FileNameTableOverlap(start, end, root, sizeof(*root)) ||
            FileNameTableOverlap(start, end, entries, size_t(count) * sizeof(FileIdEntry)))
            return false;
        names.Add(FileNameTableSpan{start, end});
    }
    // Once sorted by start, comparing neighbours is enough: if any two names overlap, some
    // adjacent pair does too. Two entries with the same name have equal starts and are caught, as
    // even an empty name spans its 2-byte terminator.
    std::sort(names.begin(), names.end(),
              [](const FileNameTableSpan& a, const FileNameTableSpan& b) { return a.start < b.start; });
    for (unsigned i = 1; i < names.Count(); ++i) {
        if (names[i].start < names[i - 1].end)
            return false;
    }
    return true;
}

// Replaces the name's placeholder by the art root, in place: the result is
// never longer while the root is no longer than the placeholder.
void FileNameTableRewrite(FileIdEntry* entry) {
    char16_t* name = entry->fileName.Get();
    if (!name)
        return;
    // The alignment test comes first so that StrLen never reads a misaligned name. A name of
    // exactly 32 characters passes and becomes the art root alone.
    if (reinterpret_cast<unsigned_ptr>(name) % alignof(char16_t) ||
        StrLen(name) < FILE_NAME_TABLE_ROOT_CHARS) {
        entry->fileName.Set(nullptr);
        return;
    }
    // The result is built in a separate buffer because its source lies inside name. The old length
    // bounds the copy back: with the root "C:\Art\" (7 characters), 32 placeholder characters plus
    // "Maps/Tree.dds" (13) shrink from 45 to 20.
    char16_t path[ENV_MAX_PATH];
    ArtRootMakePath(name + FILE_NAME_TABLE_ROOT_CHARS, ENV_MAX_PATH, path);
    StrCopy(name, path, StrLen(name) + 1);
}

}  // namespace

void FileUtilLoadNameTable() {
    if (!FileNameTableWanted())
        return;
    char16_t path[ENV_MAX_PATH];
    PathCombine(path, FileNameTableFolder(), FILE_NAME_TABLE_FILE_NAME, ENV_MAX_PATH);
    unsigned error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ, &error);
    // A failed open leaves the state untouched, so the next call tries again.
    if (!handle)
        return;
    uint32_t bytes = 0;
    const void* data = FileGetData(handle, &bytes);
    FileUtilLoadNameTableData(bytes, data);
    FileReleaseData(handle, data);
    HandleRelease(handle);
}

void FileUtilLoadNameTableData(uint32_t bytes, const void* data) {
    // Checked again here because callers may pass bytes directly, without FileUtilLoadNameTable.
    if (!FileNameTableWanted() || PackFileGetType(bytes, data) != FILE_NAME_TABLE_FILE_TYPE)
        return;
    IPackFile* packFile = PackFileCreateDefault(0, bytes, data);
    // The chunk is the pack file's own copy, so its names can be rewritten.
    auto* root = static_cast<FileIdTableData*>(const_cast<void*>(PackFileLockChunkChecked(
        packFile, FILE_NAME_TABLE_CHUNK, FILE_NAME_TABLE_CHUNK_VERSION, FileIdTableDataDef)));
    // Has to run before the first rewrite, which could otherwise alter an entry or another name.
    // The lock is undone here, as the shared failure path below only releases the pack file.
    if (root && !FileNameTableNamesApart(root)) {
        packFile->UnlockChunk(FILE_NAME_TABLE_CHUNK);
        root = nullptr;
    }
    if (!root) {
        packFile->Release();
        return;
    }
    FileIdEntry* entries = root->fileIdEntry.Data();
    for (uint32_t i = 0; i < root->fileIdEntry.Count(); ++i)
        FileNameTableRewrite(&entries[i]);
    s_nameTable = FileNameTableState{packFile, root};
}

bool FileUtilHasNameTable() {
    return s_nameTable.packFile != nullptr;
}

const char16_t* FileUtilFindName(uint32_t id) {
    if (!s_nameTable.root)
        return nullptr;
    const FileIdEntry* entries = s_nameTable.root->fileIdEntry.Data();
    const FileIdEntry* end = entries + s_nameTable.root->fileIdEntry.Count();
    // Needs the entries in ascending id order. With ids 0x10 and 0x20, key 0x15 stops at 0x20,
    // which differs, so the answer is null; an empty table gives found == end.
    const FileIdEntry* found = std::lower_bound(
        entries, end, id, [](const FileIdEntry& entry, uint32_t key) { return entry.id < key; });
    return found != end && found->id == id ? found->fileName.Get() : nullptr;
}

const char16_t* FileUtilResolvePath(const char16_t* path) {
    if (!s_nameTable.root || StrIsNullOrEmpty(path))
        return path;
    const uint32_t id = ExtractArchiveFileId(path, nullptr);
    const char16_t* name = id ? FileUtilFindName(id) : nullptr;
    // The disk is asked on each call, so a local file that appears later is picked up. The result
    // is the table's name or the caller's own pointer, never a new string.
    return name && FileExists(name) ? name : path;
}

void FileUtilUnloadNameTable() {
    if (!s_nameTable.packFile)
        return;
    // Unlock before release, while the pack file is still held. Clearing the state afterwards
    // turns a second unload into a no-op.
    s_nameTable.packFile->UnlockChunk(FILE_NAME_TABLE_CHUNK);
    s_nameTable.packFile->Release();
    s_nameTable = FileNameTableState{};
}

void FileUtilSetNameTableFolder(const char16_t* folder) {
    StrCopy(s_nameTableFolder, folder ? folder : u"", ENV_MAX_PATH);
}

uint32_t FileUtilGetNameCount() {
    // Dropped names still count, so FileUtilGetNameAt can return null for an index below this.
    return s_nameTable.root ? s_nameTable.root->fileIdEntry.Count() : 0;
}

const char16_t* FileUtilGetNameAt(uint32_t index) {
    if (index >= FileUtilGetNameCount())
        return nullptr;
    return s_nameTable.root->fileIdEntry.Data()[index].fileName.Get();
}
