#pragma once
// Path helpers over the file system: the program's own folder, directory
// creation and removal with the callers' result codes, and listing files
// into an array. Paths are UTF-16, at most ENV_MAX_PATH characters.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Env.h"

#include <cstdint>

// Flags of PathCreateDirectory.
enum : unsigned {
    PATH_CREATE_TREE = 0x1,             // the whole path, not one directory
    PATH_CREATE_REPORT_EXISTING = 0x2,  // an existing directory answers 4
};
// Flags of PathRemoveDirectory.
enum : unsigned {
    PATH_REMOVE_PARENTS = 0x1,  // then each parent in turn while removal succeeds
};

// One file found by PathFindFiles.
struct PathFindRecord {
    uint32_t kind;           // FILE_KIND_ bits
    uint64_t size;
    uint64_t lastWriteTime;  // file time
    char16_t path[ENV_MAX_PATH];
};

// Appends one record per file reported to its array.
class CFileFindNotify : public IFileFindNotify {
public:
    explicit CFileFindNotify(TFArray<PathFindRecord>* records) : m_records(records) {}
    void OnFileFound(uint32_t kind, uint64_t size, uint64_t lastWriteTime,
                     const char16_t* path) override;

private:
    TFArray<PathFindRecord>* m_records;
};

// A DISK_DIR_ result: 0 created (or there and not to be reported), 2 access
// denied, 3 the name is a file, 4 there and to be reported, 1 any other
// failure. Callers log "PathCreateDirectory() failed: %u".
unsigned PathCreateDirectory(const char16_t* path, unsigned flags);
// Removes the directory; with PATH_REMOVE_PARENTS then its parents, the
// innermost first, up to the first that cannot be removed. Answers whether
// the directory itself was removed.
bool PathRemoveDirectory(const char16_t* path, unsigned flags);
bool PathGetFullPath(char16_t* dest, const char16_t* source, unsigned chars);
// The executable's full path, and its folder with a trailing separator.
void PathGetExePath(char16_t* dest, unsigned dstChars);
void PathGetExeFolder(char16_t* dest, unsigned dstChars);
bool PathSetCurrentToExeFolder();
// Appends the entries matching spec (FileFindFiles) to records; the array's
// growth step becomes at least 64 records.
void PathFindFiles(TFArray<PathFindRecord>* records, const char16_t* spec, unsigned findFlags);
