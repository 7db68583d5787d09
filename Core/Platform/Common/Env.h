#pragma once
// Folders, environment and identity queries, full paths, and helpers over
// the file system. Paths are UTF-16, at most ENV_MAX_PATH characters with
// the terminator. Paths handed in may separate with "\" or "/" (both reach
// the system as "/"); paths handed out by the system use "/". A path is
// absolute when it starts with a separator; a drive letter has no meaning
// here and "C:" is an ordinary name.

#include <cstdint>

struct Guid;

enum : unsigned { ENV_MAX_PATH = 260 };

// ---------------------------------------------------------------------------
// Folders and environment. Each copy is cut to `chars` characters and
// terminated.

// Full path of the executable; empty on failure.
void EnvGetExePath(unsigned chars, char16_t* dest);

// The executable's folder and the user data folder (log, crash and leak
// files); no trailing slash except for the root.
void PlatformGetExeDirectory(unsigned chars, char16_t* dest);
void PlatformGetUserDataPath(unsigned chars, char16_t* dest);

// Makes the path absolute and creates it with its parents; on success it
// becomes the user data folder and the call answers true, otherwise the
// folder stays as it was. Until the first success the user data folder is
// the executable's folder.
bool PlatformSetUserDataPath(const char16_t* path);

// The value of an environment variable, the user's login name and the
// computer's host name; empty when unknown or longer than dest.
void EnvGetVariable(const char16_t* name, unsigned chars, char16_t* dest);
void EnvGetUserName(unsigned chars, char16_t* dest);
void EnvGetComputerName(unsigned chars, char16_t* dest);

// The full path of path: relative paths are taken from the current
// directory, "." and ".." and repeated separators are removed by the text
// alone (symbolic links are not followed), a trailing separator is kept.
// dest may be path itself. An empty path, or a result that is empty or does
// not fit, leaves dest empty and answers false.
bool EnvGetFullPath(const char16_t* path, unsigned chars, char16_t* dest);
// The same with relative paths taken from directory (itself made full from
// the current directory); the current directory is not changed.
bool EnvGetFullPathIn(const char16_t* path, unsigned chars, char16_t* dest,
                      const char16_t* directory);

// The full path of path with its symbolic links resolved as the file
// system follows them: the deepest part of it that exists is resolved
// (realpath), the rest, which does not exist yet, is appended as written.
// False, dest empty, when a part that exists cannot be resolved (a dangling
// or looping link, no permission) or the result does not fit.
bool EnvGetResolvedPath(const char16_t* path, unsigned chars, char16_t* dest);

// Empty when it does not fit, or when it cannot be read (logging
// "GetCurrentDirectory() failed %#x" with the system error).
void EnvGetCurrentDirectory(unsigned chars, char16_t* dest);
bool EnvSetCurrentDirectory(const char16_t* path);

// $TMPDIR with a trailing "/"; "/tmp/" when it is unset, empty or does not
// fit.
void EnvGetTempPath(unsigned chars, char16_t* dest);

// A new random (version 4) GUID; 1 on success, else the GUID is zeroed and
// the answer is 0.
unsigned GuidCreate(Guid* guid);

// The system's form of a path: separators as "/", UTF-8. False (dest
// empty) when it does not fit in destBytes.
bool EnvPathToSystem(const char16_t* path, char* dest, unsigned destBytes);
// The same for the full path (at most ENV_MAX_PATH characters); false when
// it cannot be made. ENV_SYSTEM_PATH_BYTES always fits.
enum : unsigned { ENV_SYSTEM_PATH_BYTES = ENV_MAX_PATH * 3 };
bool EnvGetSystemPath(const char16_t* path, char* dest, unsigned destBytes);

// ---------------------------------------------------------------------------
// File system. Each call first makes its path full (EnvGetFullPath); a path
// that cannot be made full fails.

bool DiskFileExists(const char16_t* path);  // exists and is not a directory
bool DiskFileDelete(const char16_t* path);

// Results of the directory creation calls.
enum : unsigned {
    DISK_DIR_CREATED = 0,        // or already there and not to be reported
    DISK_DIR_FAILED = 1,         // no full path, or another system error
    DISK_DIR_ACCESS_DENIED = 2,
    DISK_DIR_FILE_EXISTS = 3,    // the name is a file
    DISK_DIR_ALREADY_EXISTS = 4, // the directory exists and was to be reported
};
unsigned DiskCreateDirectory(const char16_t* path, bool reportExisting);
// Creates every directory of the path from the outermost in; the result is
// that of the last one.
unsigned DiskCreateDirectoryTree(const char16_t* path, bool reportExisting);
// Removes an existing directory that is not a symbolic link.
bool DiskRemoveDirectory(const char16_t* path);

// Copies a file, replacing the destination, with its mode and last-write
// time. A failed or cancelled copy removes the destination.
bool DiskFileCopy(const char16_t* source, const char16_t* dest);
// Called with the bytes copied since its previous call; answering false
// cancels the copy.
using FDiskCopyProgress = bool (*)(uint64_t bytes);
bool DiskFileCopyWithProgress(const char16_t* source, const char16_t* dest,
                              FDiskCopyProgress callback);

// Size and last-write file time; 0 when unreadable (the size of a directory
// is 0).
uint64_t DiskFileGetSize(const char16_t* path);
uint64_t DiskFileGetWriteTime(const char16_t* path);

// ---------------------------------------------------------------------------
// File search.

// Search flags.
enum : unsigned {
    FILE_FIND_FILES = 0x01,
    FILE_FIND_DIRECTORIES = 0x02,  // never "." or ".."
    FILE_FIND_HIDDEN = 0x04,       // names starting with "."
    FILE_FIND_SYSTEM = 0x08,       // no entry is a system entry here
    FILE_FIND_RECURSE = 0x10,
};
// Kind bits of a reported entry.
enum : unsigned {
    FILE_KIND_FILE = 0x01,
    FILE_KIND_DIRECTORY = 0x02,
    FILE_KIND_HIDDEN = 0x04,
    FILE_KIND_SYSTEM = 0x08,
};

// Sink of one search, called on the searching thread.
class IFileFindNotify {
public:
    virtual void OnFileFound(uint32_t kind, uint64_t size, uint64_t lastWriteTime,
                             const char16_t* path) = 0;

protected:
    ~IFileFindNotify() = default;
};

// Reports the entries whose names match the last component of pattern (with
// "*" and "?" as wildcards, letters matched without case, a trailing ".*"
// also matching names without an extension) as the directory of pattern
// joined with the name (PathCombine). With FILE_FIND_RECURSE, or when pattern
// contains "**", the same name pattern is searched in every subdirectory
// allowed by the flags; symbolic links to directories are reported but not
// entered.
void FileFindFiles(const char16_t* pattern, unsigned flags, IFileFindNotify* notify);
