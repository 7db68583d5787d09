// The executable's folder and the user data folder, environment and
// identity queries, full paths and GUIDs.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <cstdio>
#include <cstring>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Full paths are built in buffers of this many characters.
enum : unsigned { ENV_WORK_CHARS = 1024 };

// Filled once during static initialisation; stays empty when the executable's path cannot be read
// or does not fit.
char16_t s_envExePath[ENV_MAX_PATH];
// Has no trailing "/" unless it is the root itself.
char16_t s_envExeDirectory[ENV_MAX_PATH];
// A new user data folder is written to the slot that readers do not use,
// then published, so that readers never take a lock (the crash path reads it).
char16_t s_envUserData[2][ENV_MAX_PATH];
// The index of the slot to read, 0 or 1. It is stored after the text of that slot is complete.
std::atomic<unsigned> s_envUserDataSlot{0};

// Input may use either separator; the full paths built here contain only "/".
bool EnvIsSeparator(char16_t ch) {
    return ch == u'/' || ch == u'\\';
}

// Leaves dest empty and answers false.
bool EnvFail(unsigned chars, char16_t* dest) {
    // A buffer of no characters has no room for the terminator either, so dest is not touched.
    if (chars)
        *dest = 0;
    return false;
}

// UTF-16 characters that StrUtf8ToUnicode makes of text.
unsigned EnvUtf16Length(const char* text) {
    unsigned length = 0;
    char32_t codePoint;
    // The text ends with a zero, so no real length is passed; the loop stops when the decoder
    // takes no bytes.
    for (unsigned bytes; (bytes = StrUtf8DecodeChar(text, UINT_MAX, &codePoint)) != 0;
         text += bytes) {
        // Code points from 0x10000 up need a surrogate pair: U+1F600 counts 2, U+00E9 counts 1.
        // Invalid input counts nothing.
        if (codePoint != STR_INVALID_CHAR)
            length += codePoint >= 0x10000 ? 2 : 1;
    }
    return length;
}

// Decodes UTF-8 text into dest; false (dest empty) when it does not fit.
bool EnvFromUtf8(const char* text, unsigned chars, char16_t* dest) {
    // The length is checked first so that a path is refused rather than cut. With >= the
    // terminator has room: 5 characters need chars of at least 6. Null, as getenv gives for an
    // unset variable, is a failure too.
    if (!text || EnvUtf16Length(text) >= chars)
        return EnvFail(chars, dest);
    StrUtf8ToUnicode(dest, text, chars);
    return true;
}

void EnvInitFolders() {
    char path[ENV_SYSTEM_PATH_BYTES];
    // readlink does not terminate its result, so one byte is held back for the zero written below.
    const ssize_t bytes = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (bytes <= 0)
        return;
    path[bytes] = 0;
    if (!EnvFromUtf8(path, ENV_MAX_PATH, s_envExePath))
        return;
    StrCopy(s_envExeDirectory, s_envExePath, ENV_MAX_PATH);
    char16_t* slash = StrChrR(s_envExeDirectory, u'/');
    // "/opt/app" is cut to "/opt", but for "/app" the slash is the root and must stay, so the cut
    // comes one character later.
    if (slash)
        slash[slash == s_envExeDirectory ? 1 : 0] = 0;
    // Until another folder is set, user data belongs next to the executable. Slot 0 is the one
    // readers start with.
    StrCopy(s_envUserData[0], s_envExeDirectory, ENV_MAX_PATH);
}

struct EnvInitializer {
    EnvInitializer() { EnvInitFolders(); }
};
// Ready before any other initialiser can fail and report.
__attribute__((init_priority(101))) EnvInitializer s_envInitializer;

// The current directory; false with errno set on failure (ERANGE when it
// does not fit).
bool EnvReadCurrentDirectory(char16_t (&dest)[ENV_WORK_CHARS]) {
    char narrow[PATH_MAX];
    if (!getcwd(narrow, sizeof(narrow)))
        return false;
    if (EnvFromUtf8(narrow, ENV_WORK_CHARS, dest))
        return true;
    errno = ERANGE;
    return false;
}

// The same, logging a failure.
bool EnvReadCurrentDirectoryLogged(char16_t (&dest)[ENV_WORK_CHARS]) {
    if (EnvReadCurrentDirectory(dest))
        return true;
    // Logging may change errno, so the code is saved before it and put back for the caller.
    const int error = errno;
    LogMsg(LOG_SEVERITY_ERROR, u"GetCurrentDirectory() failed %#x", unsigned(error));
    errno = error;
    return false;
}

// Builds a full path one component at a time: "." is dropped, ".." removes
// the last component (never the root), empty components are dropped.
class CEnvFullPath {
public:
    CEnvFullPath() { m_text[0] = u'/'; }

    void AddPath(const char16_t* path) {
        while (*path) {
            while (EnvIsSeparator(*path))
                ++path;
            const char16_t* end = path;
            while (*end && !EnvIsSeparator(*end))
                ++end;
            // After a trailing separator the component is empty; AddComponent drops it.
            AddComponent(path, unsigned(end - path));
            path = end;
        }
    }
    // Copies the result, with a trailing "/" when asked; false (dest empty)
    // when it does not fit.
    bool CopyTo(unsigned chars, char16_t* dest, bool trailingSeparator) {
        // The root already ends in "/", so it gets no second one.
        if (trailingSeparator && m_length > 1)
            Append(u"/", 1);
        // Append keeps m_length below ENV_WORK_CHARS, so the terminator has room.
        m_text[m_length] = 0;
        if (m_tooLong || m_length >= chars)
            return EnvFail(chars, dest);
        StrCopy(dest, m_text, chars);
        return true;
    }

private:
    void AddComponent(const char16_t* text, unsigned length) {
        if (!length || (length == 1 && text[0] == u'.'))
            return;
        // For "/a/b" the loop cuts back to "/a/" and the next step removes the slash, leaving
        // "/a". From "/a" the loop stops at length 1, and the root remains.
        if (length == 2 && text[0] == u'.' && text[1] == u'.') {
            while (m_length > 1 && m_text[m_length - 1] != u'/')
                --m_length;
            if (m_length > 1)
                --m_length;
            return;
        }
        if (m_length > 1)
            Append(u"/", 1);
        Append(text, length);
    }
    void Append(const char16_t* text, unsigned length) {
        // An addition that does not fit is dropped whole. The flag is never cleared, so the path
        // is refused even if a later ".." would shorten it again.
        if (m_length + length >= ENV_WORK_CHARS) {
            m_tooLong = true;
            return;
        }
        for (unsigned i = 0; i < length; ++i)
            m_text[m_length++] = text[i] == u'\\' ? u'/' : text[i];
    }

    char16_t m_text[ENV_WORK_CHARS];
    // Never below 1, since the leading "/" is always kept.
    unsigned m_length = 1;
    bool m_tooLong = false;
};

// Full path of path, relative paths taken from base (a full path).
bool EnvResolve(const char16_t* path, const char16_t* base, unsigned chars, char16_t* dest) {
    if (StrIsNullOrEmpty(path))
        return EnvFail(chars, dest);
    CEnvFullPath full;
    // A path that starts with a separator is already full and ignores base.
    if (!EnvIsSeparator(*path))
        full.AddPath(base);
    full.AddPath(path);
    // A trailing separator survives: "a/" in "/x" gives "/x/a/", while "a/.." gives "/x".
    return full.CopyTo(chars, dest, EnvIsSeparator(path[StrLen(path) - 1]));
}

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

// The new folder is published only after its path is resolved and the folder exists, so a failure
// leaves the earlier one in use.
bool PlatformSetUserDataPath(const char16_t* path) {
    char16_t full[ENV_MAX_PATH];
    if (!EnvGetFullPath(path, ENV_MAX_PATH, full))
        return false;
    const unsigned length = StrLen(full);
    if (length > 1 && full[length - 1] == u'/')
        full[length - 1] = 0;
    // With reportExisting false, a folder that is already there counts as created.
    if (DiskCreateDirectoryTree(full, false) != DISK_DIR_CREATED)
        return false;
    const unsigned slot = 1 - s_envUserDataSlot.load();
    StrCopy(s_envUserData[slot], full, ENV_MAX_PATH);
    s_envUserDataSlot.store(slot);
    return true;
}

void EnvGetVariable(const char16_t* name, unsigned chars, char16_t* dest) {
    char narrow[ENV_SYSTEM_PATH_BYTES];
    // A name that is too long is not looked up at all; a shortened one could name a different
    // variable.
    const bool named = !StrIsNullOrEmpty(name) && StrUtf8Bytes(name) <= sizeof(narrow);
    if (named)
        StrUnicodeToUtf8(narrow, name, sizeof(narrow));
    // An unset variable and an empty one both leave dest empty, so callers cannot tell them apart.
    EnvFromUtf8(named ? getenv(narrow) : nullptr, chars, dest);
}

void EnvGetUserName(unsigned chars, char16_t* dest) {
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry, so found must be checked as well. USER
    // is read when there is no entry or its name does not fit.
    if (!getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &found) && found &&
        EnvFromUtf8(found->pw_name, chars, dest))
        return;
    EnvFromUtf8(getenv("USER"), chars, dest);
}

void EnvGetComputerName(unsigned chars, char16_t* dest) {
    char name[HOST_NAME_MAX + 1];
    const bool named = !gethostname(name, sizeof(name));
    // A host name that was cut may lack its terminator, so the last byte is set in any case.
    name[HOST_NAME_MAX] = 0;
    EnvFromUtf8(named ? name : nullptr, chars, dest);
}

bool EnvGetFullPath(const char16_t* path, unsigned chars, char16_t* dest) {
    char16_t current[ENV_WORK_CHARS] = u"";
    // The current directory is read only for a relative path. A null or empty path skips this step
    // and is refused in EnvResolve.
    if (!StrIsNullOrEmpty(path) && !EnvIsSeparator(*path) && !EnvReadCurrentDirectory(current))
        return EnvFail(chars, dest);
    return EnvResolve(path, current, chars, dest);
}

bool EnvGetFullPathIn(const char16_t* path, unsigned chars, char16_t* dest,
                      const char16_t* directory) {
    if (StrIsNullOrEmpty(directory))
        return EnvGetFullPath(path, chars, dest);
    char16_t current[ENV_WORK_CHARS] = u"";
    char16_t base[ENV_WORK_CHARS];
    // With "/w" as current directory, directory "d" becomes "/w/d", and path "x" then becomes
    // "/w/d/x".
    if ((!EnvIsSeparator(*directory) && !EnvReadCurrentDirectoryLogged(current)) ||
        !EnvResolve(directory, current, ENV_WORK_CHARS, base))
        return EnvFail(chars, dest);
    return EnvResolve(path, base, chars, dest);
}

namespace {

// Whether the system path names nothing: no entry, or a file where a folder
// was expected. A dangling link is an entry.
bool EnvPathIsAbsent(const char* system) {
    struct stat info;
    // Other errors, such as a denied folder, do not prove that nothing is there.
    return lstat(system, &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

// Resolves links in the longest part that exists and appends the rest as text. If /tmp/link leads
// to /data and holds no "new", then "/tmp/link/new/f" fails twice, succeeds at "/tmp/link" and
// becomes "/data/new/f".
bool EnvGetResolvedPath(const char16_t* path, unsigned chars, char16_t* dest) {
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, system, sizeof(system)))
        return EnvFail(chars, dest);
    // system[0, end) is the part tried; the rest does not exist.
    char resolved[PATH_MAX];
    size_t end = strlen(system);
    for (;;) {
        const char kept = system[end];
        system[end] = 0;
        // With end at 0 the text is empty, which realpath rejects, so the root is named outright.
        const bool found = realpath(end ? system : "/", resolved) != nullptr;
        const bool absent = !found && end && EnvPathIsAbsent(system);
        // Restored before the loop is left, because the text from end on is appended to the
        // result.
        system[end] = kept;
        if (found)
            break;
        // A dangling link or a denied folder ends the search; only a part that is absent may be
        // carried over unresolved.
        if (!absent)
            return EnvFail(chars, dest);
        // Stops on the separator itself, so the remaining text keeps its leading "/".
        while (end && system[--end] != '/') {
        }
    }
    char joined[PATH_MAX + ENV_SYSTEM_PATH_BYTES];
    const bool root = !strcmp(resolved, "/");
    // A resolved root in front of "/new" would give "//new", so it is left out unless nothing
    // follows.
    snprintf(joined, sizeof(joined), "%s%s", root && system[end] ? "" : resolved, system + end);
    return EnvFromUtf8(joined, chars, dest);
}

void EnvGetCurrentDirectory(unsigned chars, char16_t* dest) {
    char16_t current[ENV_WORK_CHARS];
    if (EnvReadCurrentDirectoryLogged(current) && StrLen(current) < chars)
        StrCopy(dest, current, chars);
    else
        EnvFail(chars, dest);
}

bool EnvSetCurrentDirectory(const char16_t* path) {
    char system[ENV_SYSTEM_PATH_BYTES];
    return EnvGetSystemPath(path, system, sizeof(system)) && !chdir(system);
}

void EnvGetTempPath(unsigned chars, char16_t* dest) {
    ASSERT(dest);
    ASSERT(chars);
    if (!dest || !chars)
        return;
    char16_t folder[ENV_MAX_PATH];
    // One character less than the buffer holds, so that the "/" appended below still fits.
    if (EnvFromUtf8(getenv("TMPDIR"), ENV_MAX_PATH - 1, folder) && *folder) {
        if (folder[StrLen(folder) - 1] != u'/')
            StrAppend(folder, u"/", ENV_MAX_PATH);
        // A folder too long for the caller is not cut; the default is used instead.
        if (StrLen(folder) < chars) {
            StrCopy(dest, folder, chars);
            return;
        }
    }
    StrCopy(dest, u"/tmp/", chars);
}

unsigned GuidCreate(Guid* guid) {
    uint8_t bytes[sizeof(Guid)];
    // A short read counts as a failure: the GUID is then all zero and the result 0.
    if (getrandom(bytes, sizeof(bytes), 0) != ssize_t(sizeof(bytes))) {
        MemZero(guid, sizeof(Guid));
        return 0;
    }
    MemCopy(guid, bytes, sizeof(Guid));
    // The masks keep the random bits around the fixed ones: 0xABCD becomes 0x4BCD here, and 0xFF
    // becomes 0xBF below.
    guid->data3 = uint16_t((guid->data3 & 0x0FFF) | 0x4000);  // version 4
    guid->data4[0] = uint8_t((guid->data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
    return 1;
}

bool EnvPathToSystem(const char16_t* path, char* dest, unsigned destBytes) {
    if (StrUtf8Bytes(path) > destBytes) {
        if (destBytes)
            *dest = 0;
        return false;
    }
    StrUnicodeToUtf8(dest, path, destBytes);
    // Bytes of multi-byte UTF-8 characters are 0x80 or higher, so a byte equal to "\" is a real
    // backslash.
    for (char* scan = dest; *scan; ++scan) {
        if (*scan == '\\')
            *scan = '/';
    }
    return true;
}

// The full path is built first, so the ENV_MAX_PATH limit covers the current directory too when
// path is relative.
bool EnvGetSystemPath(const char16_t* path, char* dest, unsigned destBytes) {
    char16_t full[ENV_MAX_PATH];
    if (EnvGetFullPath(path, ENV_MAX_PATH, full))
        return EnvPathToSystem(full, dest, destBytes);
    if (destBytes)
        *dest = 0;
    return false;
}
