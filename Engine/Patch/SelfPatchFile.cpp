// Files of the self-patch: opened, written and read whole, with busy files
// moved aside.

#include "Engine/Patch/SelfPatch.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : uint32_t { SELF_PATCH_RETRY_MS = 50 };

int SelfPatchOpenSystem(const char* system, bool forWriting, unsigned createMode) {
    return forWriting ? open(system, O_WRONLY | O_CREAT | O_CLOEXEC, createMode)
                      : open(system, O_RDONLY | O_CLOEXEC);
}

// Renames an existing file at path to the first numbered name that it can
// take, deleting whatever had that name before.
void SelfPatchMoveAside(const char16_t* path, const char* system) {
    if (!DiskFileExists(path))
        return;
    for (unsigned i = 0; i < PATCH_MOVE_ASIDE_NAMES; ++i) {
        char16_t aside[ENV_MAX_PATH];
        char asideSystem[ENV_SYSTEM_PATH_BYTES];
        if (!PatchGetNumberedPath(aside, path, i, ENV_MAX_PATH) ||
            !EnvGetSystemPath(aside, asideSystem, sizeof(asideSystem)))
            return;
        if (!StrCmp(asideSystem, system))
            continue;
        unlink(asideSystem);
        if (!rename(system, asideSystem))
            return;
    }
}

// The owner may always write a file it replaces.
void SelfPatchClearReadOnly(const char16_t* path) {
    char system[ENV_SYSTEM_PATH_BYTES];
    struct stat status;
    if (EnvGetSystemPath(path, system, sizeof(system)) && !stat(system, &status) &&
        S_ISREG(status.st_mode) && !(status.st_mode & S_IWUSR))
        chmod(system, (status.st_mode & 07777) | S_IWUSR);
}

bool SelfPatchWriteAll(int file, const uint8_t* data, uint32_t size) {
    while (size) {
        const ssize_t written = write(file, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= uint32_t(written);
    }
    return true;
}

}  // namespace

int PatchOpenFile(const char16_t* path, bool forWriting, uint32_t waitMs, unsigned createMode) {
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, system, sizeof(system))) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int file = SelfPatchOpenSystem(system, forWriting, createMode);
    if (file >= 0)
        return file;
    SelfPatchMoveAside(path, system);
    for (;;) {
        file = SelfPatchOpenSystem(system, forWriting, createMode);
        if (file >= 0 || errno != ETXTBSY || !waitMs)
            return file;
        const uint32_t nap = std::min<uint32_t>(SELF_PATCH_RETRY_MS, waitMs);
        ThreadSleep(nap);
        waitMs -= nap;
    }
}

bool PatchWriteFile(const char16_t* path, const void* data, uint32_t size, uint32_t waitMs,
                    unsigned createMode) {
    SelfPatchClearReadOnly(path);
    const int file = PatchOpenFile(path, true, waitMs, createMode);
    if (file < 0) {
        LogMsg(LOG_SEVERITY_ERROR, u"Patch open of '%s' failed with error %u", path, unsigned(errno));
        return false;
    }
    // A longer old file is cut at the end of the new bytes.
    const bool written =
        SelfPatchWriteAll(file, static_cast<const uint8_t*>(data), size) && !ftruncate(file, size);
    const int error = errno;
    close(file);
    if (!written)
        LogMsg(LOG_SEVERITY_ERROR, u"Patch write to '%s' failed with error %u", path, unsigned(error));
    return written;
}

bool PatchReadFile(const char16_t* path, TFArray<uint8_t>* bytes) {
    bytes->Trim(0);
    const int file = PatchOpenFile(path, false, 0, 0);
    if (file < 0)
        return false;
    struct stat status;
    bool read = !fstat(file, &status) && S_ISREG(status.st_mode) && status.st_size < UINT32_MAX;
    if (read)
        bytes->SetCount(uint32_t(status.st_size));
    for (uint32_t done = 0; read && done < bytes->Count();) {
        const ssize_t got = pread(file, bytes->Ptr() + done, bytes->Count() - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        read = got > 0;
        done += read ? uint32_t(got) : 0;
    }
    close(file);
    if (!read)
        bytes->Trim(0);
    return read;
}
