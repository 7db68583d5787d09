// The single-instance guard: a per-user lock file that the first client
// holds until it ends. The system drops the lock of a process that ends,
// crashed or not.

#include "Engine/Launch/Launch.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Kits/Win32/Win32.h"
#include "Kits/Win32/Win32Activate.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : unsigned {
    GUARD_NAME_BYTES = 256,
    GUARD_POLL_MS = 10,
};

constexpr char s_guardClassPrefix[] = "Corvanth";

// A folder of this user that no one else may enter, made when missing.
bool LaunchMakePrivateFolder(const char16_t* folder) {
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(folder, system, sizeof(system))) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (!mkdir(system, 0700))
        return true;
    struct stat status;
    if (errno != EEXIST || lstat(system, &status))
        return false;
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 077)) {
        errno = EACCES;
        return false;
    }
    return true;
}

bool GuardTryLock(int file) {
    int result;
    while ((result = flock(file, LOCK_EX | LOCK_NB)) && errno == EINTR) {
    }
    return !result;
}

// Waits up to a round for the lock; true once this process holds it.
bool GuardWaitLock(int file) {
    for (unsigned waited = 0; waited < INSTANCE_GUARD_ROUND_MS; waited += GUARD_POLL_MS) {
        ThreadSleep(GUARD_POLL_MS);
        if (GuardTryLock(file))
            return true;
    }
    return false;
}

// The lock file, made when missing; -1 (logged) when it can be neither
// made nor opened.
int GuardOpen(const char* name) {
    char path[ENV_SYSTEM_PATH_BYTES];
    int file = -1;
    if (LaunchGetRuntimePath(name, path, sizeof(path)))
        file = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0)
        return file;
    LogMsg(LOG_SEVERITY_ERROR, "CreateMutexA() failed with GetLastError() %x", unsigned(errno));
    file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        LogMsg(LOG_SEVERITY_ERROR, "OpenMutexA() failed with GetLastError() %x", unsigned(errno));
    return file;
}

}  // namespace

bool LaunchGetRuntimePath(const char* name, char* system, unsigned bytes) {
    char16_t folder[ENV_MAX_PATH];
    EnvGetVariable(u"XDG_RUNTIME_DIR", ENV_MAX_PATH, folder);
    if (!*folder) {
        char16_t temp[ENV_MAX_PATH];
        EnvGetTempPath(ENV_MAX_PATH, temp);
        StrPrintf(folder, ENV_MAX_PATH, u"%skx-runtime-%u", temp, unsigned(geteuid()));
        if (!LaunchMakePrivateFolder(folder))
            return false;
    }
    char16_t path[ENV_MAX_PATH];
    if (StrPrintf(path, ENV_MAX_PATH, u"%s/%hs", folder, name) + 1 >= ENV_MAX_PATH ||
        !EnvGetSystemPath(path, system, bytes)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

uint32_t InstanceGuard(const char* title, bool* noWindow) {
    return InstanceGuardRounds(title, INSTANCE_GUARD_ROUNDS, noWindow);
}

uint32_t InstanceGuardRounds(const char* title, unsigned rounds, bool* noWindow) {
    *noWindow = false;
    char name[GUARD_NAME_BYTES];
    StrPrintf(name, sizeof(name), "CV-Mutex-Window-%s", title);
    // The descriptor that holds the lock stays open for the process's life.
    const int file = GuardOpen(name);
    if (file < 0) {
        *noWindow = true;
        return 1;
    }
    if (GuardTryLock(file))
        return 0;
    // The rounds wait for the other client's window to come to the front;
    // without a display none can, and this client cannot run anyway.
    if (!WinHasDisplay())
        rounds = 0;
    for (unsigned round = 0; round < rounds; ++round) {
        if (WinActivateTopLevel(s_guardClassPrefix, title)) {
            close(file);
            return 1;
        }
        if (GuardWaitLock(file))
            return 0;
    }
    close(file);
    *noWindow = true;
    return 1;
}
