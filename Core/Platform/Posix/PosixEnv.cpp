// The executable's folder and the user data folder.

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"

#include <atomic>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for a path of ENV_MAX_PATH characters in UTF-8.
enum : unsigned { ENV_PATH_BYTES = ENV_MAX_PATH * 3 };

char16_t s_envExePath[ENV_MAX_PATH];
char16_t s_envExeDirectory[ENV_MAX_PATH];
// A new user data folder is written to the slot that readers do not use,
// then published, so that readers never take a lock (the crash path reads it).
char16_t s_envUserData[2][ENV_MAX_PATH];
std::atomic<unsigned> s_envUserDataSlot{0};

// Decodes a UTF-8 path; false when it does not fit in ENV_MAX_PATH characters.
bool EnvPathFromUtf8(char16_t (&dest)[ENV_MAX_PATH], const char* path) {
    char16_t wide[ENV_PATH_BYTES];
    StrUtf8ToUnicode(wide, path, arrsize(wide), UINT_MAX);
    if (StrLen(wide) >= ENV_MAX_PATH)
        return false;
    StrCopy(dest, wide, ENV_MAX_PATH);
    return true;
}

void EnvInitFolders() {
    char path[ENV_PATH_BYTES];
    const ssize_t bytes = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (bytes <= 0)
        return;
    path[bytes] = 0;
    if (!EnvPathFromUtf8(s_envExePath, path))
        return;
    StrCopy(s_envExeDirectory, s_envExePath, ENV_MAX_PATH);
    char16_t* slash = StrChrR(s_envExeDirectory, u'/');
    if (slash)
        slash[slash == s_envExeDirectory ? 1 : 0] = 0;
    StrCopy(s_envUserData[0], s_envExeDirectory, ENV_MAX_PATH);
}

// Appends one path component; false when it does not fit.
bool EnvAppendComponent(char* dest, unsigned& length, unsigned bytes, const char* component,
                        unsigned componentLength) {
    if (length + 1 + componentLength >= bytes)
        return false;
    dest[length++] = '/';
    for (unsigned i = 0; i < componentLength; ++i)
        dest[length++] = component[i];
    dest[length] = 0;
    return true;
}

// Joins a relative path to the current directory and removes ".", ".." and
// repeated slashes, as the system's full-path call does.
bool EnvMakeAbsolute(const char* path, char* dest, unsigned bytes) {
    char joined[ENV_PATH_BYTES * 2];
    joined[0] = 0;
    if (path[0] != '/' && !getcwd(joined, sizeof(joined)))
        return false;
    if (StrLen(joined) + 1 + StrLen(path) >= sizeof(joined))
        return false;
    StrCat(joined, "/", sizeof(joined));
    StrCat(joined, path, sizeof(joined));

    unsigned length = 0;
    dest[0] = 0;
    for (const char* component = joined; *component;) {
        unsigned componentLength = 0;
        while (component[componentLength] && component[componentLength] != '/')
            ++componentLength;
        const bool dot = componentLength == 1 && component[0] == '.';
        const bool dotDot = componentLength == 2 && component[0] == '.' && component[1] == '.';
        if (dotDot) {
            while (length && dest[length - 1] != '/')
                --length;
            if (length)
                --length;
            dest[length] = 0;
        } else if (componentLength && !dot &&
                   !EnvAppendComponent(dest, length, bytes, component, componentLength)) {
            return false;
        }
        component += componentLength;
        if (*component == '/')
            ++component;
    }
    if (!length)
        StrCopy(dest, "/", bytes);
    return true;
}

// Creates every folder of an absolute path from the outermost in; true when
// the whole path then names a folder.
bool EnvCreateDirectoryTree(char* path) {
    for (char* end = path + 1;; ++end) {
        const char kept = *end;
        if (kept == '/' || !kept) {
            *end = 0;
            mkdir(path, 0777);
            *end = kept;
        }
        if (!kept)
            break;
    }
    struct stat status;
    return !stat(path, &status) && S_ISDIR(status.st_mode);
}

struct EnvInitializer {
    EnvInitializer() { EnvInitFolders(); }
};
// Ready before any other initialiser can fail and report.
__attribute__((init_priority(101))) EnvInitializer s_envInitializer;

}  // namespace

void EnvGetExePath(unsigned chars, char16_t* dest) {
    StrCopy(dest, s_envExePath, chars);
}

void PlatformGetExeDirectory(unsigned chars, char16_t* dest) {
    StrCopy(dest, s_envExeDirectory, chars);
}

void PlatformGetUserDataPath(unsigned chars, char16_t* dest) {
    StrCopy(dest, s_envUserData[s_envUserDataSlot.load()], chars);
}

bool PlatformSetUserDataPath(const char16_t* path) {
    if (!path || !*path || StrLen(path) >= ENV_MAX_PATH)
        return false;
    char narrow[ENV_PATH_BYTES];
    StrUnicodeToUtf8(narrow, path, sizeof(narrow), ENV_MAX_PATH);
    char absolute[ENV_PATH_BYTES];
    if (!EnvMakeAbsolute(narrow, absolute, sizeof(absolute)) || !EnvCreateDirectoryTree(absolute))
        return false;
    const unsigned slot = 1 - s_envUserDataSlot.load();
    if (!EnvPathFromUtf8(s_envUserData[slot], absolute))
        return false;
    s_envUserDataSlot.store(slot);
    return true;
}
