// The patch lock: a lock file that orders the processes of one self-patch.
// It lives in the user's runtime folder ($XDG_RUNTIME_DIR), or else in a
// private folder of the user under the temporary folder. The system drops
// the lock of a process that ends.

#include "Engine/Patch/SelfPatch.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : unsigned {
    SELF_PATCH_PRODUCT_ID = 101,
    SELF_PATCH_LOCK_NAME_CHARS = 260,
};

int s_selfPatchLock = -1;
char s_selfPatchLockName[SELF_PATCH_LOCK_NAME_CHARS];

// A folder of this user that no one else may enter, made when missing.
bool SelfPatchMakePrivateFolder(const char16_t* folder) {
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

bool SelfPatchLockPath(char* system, unsigned bytes) {
    char16_t folder[ENV_MAX_PATH];
    EnvGetVariable(u"XDG_RUNTIME_DIR", ENV_MAX_PATH, folder);
    if (!*folder) {
        char16_t temp[ENV_MAX_PATH];
        EnvGetTempPath(ENV_MAX_PATH, temp);
        StrPrintf(folder, ENV_MAX_PATH, u"%skx-runtime-%u", temp, unsigned(geteuid()));
        if (!SelfPatchMakePrivateFolder(folder))
            return false;
    }
    char16_t path[ENV_MAX_PATH];
    if (StrPrintf(path, ENV_MAX_PATH, u"%s/%hs", folder, s_selfPatchLockName) + 1 >= ENV_MAX_PATH ||
        !EnvGetSystemPath(path, system, bytes)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

int SelfPatchOpenLock() {
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!SelfPatchLockPath(system, sizeof(system)))
        return -1;
    const int file = open(system, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return -1;
    int locked;
    while ((locked = flock(file, LOCK_EX)) && errno == EINTR) {
    }
    if (locked) {
        const int error = errno;
        close(file);
        errno = error;
        return -1;
    }
    return file;
}

}  // namespace

void PatchMutexAcquire() {
    if (s_selfPatchLock >= 0)
        return;
    if (!*s_selfPatchLockName)
        StrPrintf(s_selfPatchLockName, SELF_PATCH_LOCK_NAME_CHARS, "CV-Mutex-OsPatch-%u",
                  unsigned(SELF_PATCH_PRODUCT_ID));
    s_selfPatchLock = SelfPatchOpenLock();
    if (s_selfPatchLock < 0)
        LogMsg(LOG_SEVERITY_ERROR, "CreateMutex() failed with error %u", unsigned(errno));
    ASSERTMSG(s_selfPatchLock >= 0, "s_mutex");
}

void PatchMutexRelease() {
    if (s_selfPatchLock < 0)
        return;
    const bool result = !flock(s_selfPatchLock, LOCK_UN);
    ASSERT(result);
    close(s_selfPatchLock);
    s_selfPatchLock = -1;
}
