// The patch lock: a lock file that orders the processes of one self-patch.
// It lives in the user's runtime folder ($XDG_RUNTIME_DIR), or else in a
// private folder of the user under the temporary folder. The system drops
// the lock of a process that ends.

#include "Engine/Patch/SelfPatch.h"

#include "Engine/Launch/Launch.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

enum : unsigned {
    SELF_PATCH_PRODUCT_ID = 101,
    SELF_PATCH_LOCK_NAME_CHARS = 260,
};

int s_selfPatchLock = -1;
char s_selfPatchLockName[SELF_PATCH_LOCK_NAME_CHARS];

int SelfPatchOpenLock() {
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!LaunchGetRuntimePath(s_selfPatchLockName, system, sizeof(system)))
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
