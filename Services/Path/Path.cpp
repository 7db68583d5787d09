#include "Services/Path/Path.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Path.h"

namespace {

enum : unsigned { PATH_FIND_MIN_GROW = 64 };

bool PathIsSeparator(char16_t ch) {
    return ch == u'/' || ch == u'\\';
}

// Cuts the last component of path and the separators before it; answers the
// new length.
unsigned PathCutLastComponent(char16_t* path) {
    unsigned length = StrLen(path);
    while (length && PathIsSeparator(path[length - 1]))
        --length;
    while (length && !PathIsSeparator(path[length - 1]))
        --length;
    while (length && PathIsSeparator(path[length - 1]))
        --length;
    path[length] = 0;
    return length;
}

}  // namespace

void CFileFindNotify::OnFileFound(uint32_t kind, uint64_t size, uint64_t lastWriteTime,
                                  const char16_t* path) {
    PathFindRecord record{kind, size, lastWriteTime, {}};
    StrCopy(record.path, path, ENV_MAX_PATH);
    m_records->Add(record);
}

unsigned PathCreateDirectory(const char16_t* path, unsigned flags) {
    const bool reportExisting = flags & PATH_CREATE_REPORT_EXISTING;
    return flags & PATH_CREATE_TREE ? DiskCreateDirectoryTree(path, reportExisting)
                                    : DiskCreateDirectory(path, reportExisting);
}

bool PathRemoveDirectory(const char16_t* path, unsigned flags) {
    char16_t full[ENV_MAX_PATH];
    if (!EnvGetFullPath(path, ENV_MAX_PATH, full) || !DiskRemoveDirectory(full))
        return false;
    if (flags & PATH_REMOVE_PARENTS) {
        for (unsigned length = StrLen(full);;) {
            const unsigned shorter = PathCutLastComponent(full);
            if (!shorter || shorter >= length || !DiskRemoveDirectory(full))
                break;
            length = shorter;
        }
    }
    return true;
}

bool PathGetFullPath(char16_t* dest, const char16_t* source, unsigned chars) {
    return EnvGetFullPath(source, chars, dest);
}

void PathGetExePath(char16_t* dest, unsigned dstChars) {
    ASSERT(dest);
    ASSERT(dstChars);
    if (dest && dstChars)
        EnvGetExePath(dstChars, dest);
}

void PathGetExeFolder(char16_t* dest, unsigned dstChars) {
    ASSERT(dest);
    ASSERT(dstChars);
    if (!dest || !dstChars)
        return;
    char16_t exe[ENV_MAX_PATH];
    EnvGetExePath(ENV_MAX_PATH, exe);
    PathGetDirectory(dest, exe, dstChars);
}

bool PathSetCurrentToExeFolder() {
    char16_t folder[ENV_MAX_PATH];
    PathGetExeFolder(folder, ENV_MAX_PATH);
    return EnvSetCurrentDirectory(folder);
}

void PathFindFiles(TFArray<PathFindRecord>* records, const char16_t* spec, unsigned findFlags) {
    if (records->GrowSize() < PATH_FIND_MIN_GROW)
        records->SetGrowSize(PATH_FIND_MIN_GROW);
    CFileFindNotify notify(records);
    FileFindFiles(spec, findFlags, &notify);
}
