// File-system helpers: existence, delete, directories, copy, attributes and
// the recursive file search.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Posix/PosixTime.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : unsigned { DISK_COPY_CHUNK_BYTES = 256 * 1024 };

// The attributes of a path; false when they cannot be read.
bool DiskStat(const char16_t* path, struct stat& status) {
    char system[ENV_SYSTEM_PATH_BYTES];
    return EnvGetSystemPath(path, system, sizeof(system)) && !stat(system, &status);
}

// One mkdir, with the result codes of the directory calls. A new folder is
// the user's alone.
unsigned DiskMakeDirectory(const char* path, bool reportExisting) {
    if (!mkdir(path, 0700))
        return DISK_DIR_CREATED;
    const int error = errno;
    struct stat status;
    if (error == EEXIST) {
        if (stat(path, &status) || !S_ISDIR(status.st_mode))
            return DISK_DIR_FILE_EXISTS;
        return reportExisting ? DISK_DIR_ALREADY_EXISTS : DISK_DIR_CREATED;
    }
    return error == EACCES || error == EPERM ? DISK_DIR_ACCESS_DENIED : DISK_DIR_FAILED;
}

// Writes all bytes, retrying partial writes.
bool DiskWriteAll(int file, const uint8_t* data, size_t bytes) {
    while (bytes) {
        const ssize_t written = write(file, data, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        bytes -= size_t(written);
    }
    return true;
}

// Copies the data of one open file to another in chunks, reporting each
// chunk; false on an error or when the callback cancels.
bool DiskCopyData(int source, int dest, FDiskCopyProgress callback) {
    auto* buffer = static_cast<uint8_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, DISK_COPY_CHUNK_BYTES, MEM_CATEGORY_FILE_CORE));
    bool copied = buffer != nullptr;
    while (copied) {
        const ssize_t bytes = read(source, buffer, DISK_COPY_CHUNK_BYTES);
        if (bytes < 0 && errno == EINTR)
            continue;
        if (bytes <= 0) {
            copied = !bytes;
            break;
        }
        copied = DiskWriteAll(dest, buffer, size_t(bytes)) &&
                 (!callback || callback(uint64_t(bytes)));
    }
    MemFree(buffer);
    return copied;
}

// Copies source over dest with its mode and last-write time. A destination
// that is the source itself is refused before anything is written.
bool DiskCopy(const char16_t* source, const char16_t* dest, FDiskCopyProgress callback) {
    char sourcePath[ENV_SYSTEM_PATH_BYTES];
    char destPath[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(source, sourcePath, sizeof(sourcePath)) ||
        !EnvGetSystemPath(dest, destPath, sizeof(destPath)))
        return false;
    const int in = open(sourcePath, O_RDONLY | O_CLOEXEC);
    struct stat sourceStatus;
    if (in < 0 || fstat(in, &sourceStatus) || S_ISDIR(sourceStatus.st_mode)) {
        if (in >= 0)
            close(in);
        return false;
    }
    const int out = open(destPath, O_WRONLY | O_CREAT | O_CLOEXEC, sourceStatus.st_mode & 07777);
    struct stat destStatus;
    const bool opened = out >= 0 && !fstat(out, &destStatus) &&
                        (destStatus.st_dev != sourceStatus.st_dev ||
                         destStatus.st_ino != sourceStatus.st_ino);
    bool copied = false;
    if (opened) {
        const timespec times[2] = {{0, UTIME_OMIT}, sourceStatus.st_mtim};
        copied = !ftruncate(out, 0) && DiskCopyData(in, out, callback) &&
                 !fchmod(out, sourceStatus.st_mode & 07777) && !futimens(out, times);
    }
    close(in);
    if (out >= 0 && close(out))
        copied = false;
    if (opened && !copied)
        unlink(destPath);
    return copied;
}

// ---------------------------------------------------------------------------
// File search.

// The search pattern in the system's form for fnmatch: "[" stands for
// itself, and a trailing ".*" may also match the end of a name.
class CDiskFindPattern {
public:
    explicit CDiskFindPattern(const char16_t* pattern) {
        char narrow[ENV_SYSTEM_PATH_BYTES];
        StrUnicodeToUtf8(narrow, pattern, sizeof(narrow));
        unsigned length = 0;
        for (const char* scan = narrow; *scan && length + 4 < sizeof(m_pattern); ++scan) {
            if (*scan == '[') {
                StrCopy(m_pattern + length, "[[]", 4);
                length += 3;
            } else {
                m_pattern[length++] = *scan;
            }
        }
        m_pattern[length] = 0;
        m_stemLength = length >= 2 && !StrCmp(m_pattern + length - 2, ".*") ? length - 2 : 0;
    }

    bool Matches(const char* name) const {
        if (!fnmatch(m_pattern, name, FNM_NOESCAPE | FNM_CASEFOLD))
            return true;
        if (!m_stemLength)
            return false;
        char stem[sizeof(m_pattern)];
        StrCopy(stem, m_pattern, m_stemLength + 1);
        return !fnmatch(stem, name, FNM_NOESCAPE | FNM_CASEFOLD);
    }

private:
    char m_pattern[ENV_SYSTEM_PATH_BYTES];
    unsigned m_stemLength;
};

// One entry of a directory.
struct DiskFindEntry {
    const char* name;  // UTF-8, as the system has it
    char16_t path[ENV_MAX_PATH];  // the directory joined with the name
    uint32_t kind;  // FILE_KIND_ bits
    bool isLink;  // a symbolic link (to a directory when kind says so)
    uint64_t size;
    uint64_t lastWriteTime;
};

bool DiskIsDotName(const char* name) {
    return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]));
}

// Fills entry for name in the open directory; false for "." and "..", for
// an entry that vanished and for one whose path would not fit.
bool DiskReadEntry(DIR* directory, const char16_t* directoryPath, const char* name,
                   DiskFindEntry& entry) {
    struct stat status;
    if (DiskIsDotName(name) || fstatat(dirfd(directory), name, &status, AT_SYMLINK_NOFOLLOW))
        return false;
    entry.isLink = S_ISLNK(status.st_mode);
    if (entry.isLink)
        fstatat(dirfd(directory), name, &status, 0);  // a broken link stays a file
    const bool isDirectory = S_ISDIR(status.st_mode);
    entry.name = name;
    entry.kind = (isDirectory ? FILE_KIND_DIRECTORY : FILE_KIND_FILE) |
                 (name[0] == '.' ? unsigned(FILE_KIND_HIDDEN) : 0u);
    entry.size = isDirectory ? 0 : uint64_t(status.st_size);
    entry.lastWriteTime = TimeFileTimeFromTimespec(status.st_mtim);
    char16_t wideName[ENV_MAX_PATH];
    StrUtf8ToUnicode(wideName, name, arrsize(wideName));
    // One character more than a path may have shows a path that was cut.
    char16_t joined[ENV_MAX_PATH + 1];
    PathCombine(joined, directoryPath, wideName, arrsize(joined));
    return StrCopy(entry.path, joined, ENV_MAX_PATH) == StrLen(joined);
}

// Logs a failed search other than "not found"; errno is kept for the caller.
void DiskFindFailed(const char16_t* pattern, int error) {
    if (error != ENOENT && error != ENOTDIR)
        LogMsg(LOG_SEVERITY_ERROR, u"FileFindFiles(%s) failed %#x", pattern, unsigned(error));
    errno = error;
}

// Calls visit(entry) for each entry of the directory; false (logged as for
// pattern) when it cannot be read.
template <class F>
bool DiskForEachEntry(const char16_t* directoryPath, const char16_t* pattern, F&& visit) {
    char system[ENV_SYSTEM_PATH_BYTES];
    DIR* directory = nullptr;
    if (EnvGetSystemPath(*directoryPath ? directoryPath : u".", system, sizeof(system)))
        directory = opendir(system);
    else
        errno = ENAMETOOLONG;
    if (!directory) {
        DiskFindFailed(pattern, errno);
        return false;
    }
    DiskFindEntry entry;
    while (const dirent* found = readdir(directory)) {
        if (DiskReadEntry(directory, directoryPath, found->d_name, entry))
            visit(entry);
    }
    closedir(directory);
    return true;
}

// Whether the search flags let an entry of this kind through.
bool DiskFindAllows(uint32_t kind, unsigned flags) {
    if ((kind & FILE_KIND_HIDDEN) && !(flags & FILE_FIND_HIDDEN))
        return false;
    return (kind & FILE_KIND_DIRECTORY) ? (flags & FILE_FIND_DIRECTORIES) != 0
                                        : (flags & FILE_FIND_FILES) != 0;
}

}  // namespace

bool DiskFileExists(const char16_t* path) {
    struct stat status;
    return DiskStat(path, status) && !S_ISDIR(status.st_mode);
}

bool DiskFileDelete(const char16_t* path) {
    char system[ENV_SYSTEM_PATH_BYTES];
    return EnvGetSystemPath(path, system, sizeof(system)) && !unlink(system);
}

unsigned DiskCreateDirectory(const char16_t* path, bool reportExisting) {
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, system, sizeof(system)))
        return DISK_DIR_FAILED;
    return DiskMakeDirectory(system, reportExisting);
}

unsigned DiskCreateDirectoryTree(const char16_t* path, bool reportExisting) {
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, system, sizeof(system)))
        return DISK_DIR_FAILED;
    // The root is the only part that is not created; each component after
    // it ends a prefix to create.
    char* cursor = system + 1;
    if (!*cursor)
        return DiskMakeDirectory(system, reportExisting);
    unsigned result = DISK_DIR_FAILED;
    while (*cursor) {
        while (*cursor && *cursor != '/')
            ++cursor;
        const char kept = *cursor;
        *cursor = 0;
        result = DiskMakeDirectory(system, reportExisting);
        *cursor = kept;
        while (*cursor == '/')
            ++cursor;
    }
    return result;
}

bool DiskRemoveDirectory(const char16_t* path) {
    char system[ENV_SYSTEM_PATH_BYTES];
    struct stat status;
    return EnvGetSystemPath(path, system, sizeof(system)) && !lstat(system, &status) &&
           S_ISDIR(status.st_mode) && !rmdir(system);
}

bool DiskFileCopy(const char16_t* source, const char16_t* dest) {
    ASSERT(source);
    ASSERT(dest);
    return source && dest && DiskCopy(source, dest, nullptr);
}

bool DiskFileCopyWithProgress(const char16_t* source, const char16_t* dest,
                              FDiskCopyProgress callback) {
    ASSERT(source);
    ASSERT(dest);
    return source && dest && DiskCopy(source, dest, callback);
}

uint64_t DiskFileGetSize(const char16_t* path) {
    struct stat status;
    return DiskStat(path, status) && !S_ISDIR(status.st_mode) ? uint64_t(status.st_size) : 0;
}

uint64_t DiskFileGetWriteTime(const char16_t* path) {
    struct stat status;
    return DiskStat(path, status) ? TimeFileTimeFromTimespec(status.st_mtim) : 0;
}

void FileFindFiles(const char16_t* pattern, unsigned flags, IFileFindNotify* notify) {
    ASSERT(pattern);
    ASSERT(notify);
    if (!pattern || !notify)
        return;
    if (StrLen(pattern) >= ENV_MAX_PATH) {
        DiskFindFailed(pattern, ENAMETOOLONG);
        return;
    }
    char16_t directory[ENV_MAX_PATH];
    char16_t namePattern[ENV_MAX_PATH];
    PathGetDirectory(directory, pattern, arrsize(directory));
    PathGetFileName(namePattern, pattern, arrsize(namePattern));
    const CDiskFindPattern matcher(namePattern);
    const bool listed = DiskForEachEntry(directory, pattern, [&](const DiskFindEntry& entry) {
        if (DiskFindAllows(entry.kind, flags) && matcher.Matches(entry.name))
            notify->OnFileFound(entry.kind, entry.size, entry.lastWriteTime, entry.path);
    });
    if (!listed && errno != ENOENT && errno != ENOTDIR)
        return;
    if (!(flags & FILE_FIND_RECURSE) && !StrStr(pattern, u"**"))
        return;
    char16_t everything[ENV_MAX_PATH];
    PathCombine(everything, directory, u"*", arrsize(everything));
    DiskForEachEntry(directory, everything, [&](const DiskFindEntry& entry) {
        if (!(entry.kind & FILE_KIND_DIRECTORY) || entry.isLink ||
            !DiskFindAllows(entry.kind, flags | FILE_FIND_DIRECTORIES))
            return;
        char16_t subPattern[ENV_MAX_PATH + 1];
        PathCombine(subPattern, entry.path, namePattern, arrsize(subPattern));
        if (StrLen(subPattern) < ENV_MAX_PATH)
            FileFindFiles(subPattern, flags, notify);
    });
}
