/*
 * Both moves turn UTF-16 paths into system paths and end in a POSIX rename; the aside name the
 * first leaves in the caller's buffer is the source for the second.
 */
#include "Services/File3/FileArchiveDisk.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum : unsigned { DISK_ASIDE_NAMES = 100 };

}  // namespace

bool FileArchiveDiskMoveAside(const char16_t* path, char16_t* asidePath, unsigned chars) {
    char from[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, from, ENV_SYSTEM_PATH_BYTES))
        return false;
    for (unsigned i = 0; i < DISK_ASIDE_NAMES; ++i) {
        const unsigned length = i ? StrPrintf(asidePath, chars, u"%s.bad%u", path, i)
                                  : StrPrintf(asidePath, chars, u"%s.bad", path);
        char to[ENV_SYSTEM_PATH_BYTES];
        if (length + 1 >= chars || !EnvGetSystemPath(asidePath, to, ENV_SYSTEM_PATH_BYTES))
            break;
        // rename would replace an existing file, so the name is probed first. Not following
        // symlinks makes a dangling link count as taken too.
        if (!faccessat(AT_FDCWD, to, F_OK, AT_SYMLINK_NOFOLLOW))
            continue;  // taken
        if (!rename(from, to))
            return true;
        break;
    }
    // A name tried in vain is not left behind; with chars at 0 there is no element to clear.
    if (chars)
        asidePath[0] = 0;
    return false;
}

bool FileArchiveDiskMoveBack(const char16_t* asidePath, const char16_t* path) {
    char from[ENV_SYSTEM_PATH_BYTES];
    char to[ENV_SYSTEM_PATH_BYTES];
    return EnvGetSystemPath(asidePath, from, ENV_SYSTEM_PATH_BYTES) &&
           EnvGetSystemPath(path, to, ENV_SYSTEM_PATH_BYTES) && !rename(from, to);
}
