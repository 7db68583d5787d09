// Whole-file reads confined to a folder by the opened descriptors: each
// descriptor's real location comes from /proc/self/fd, so a symbolic link
// that leads outside is seen however it was reached, and the bytes are read
// from the descriptor that was checked.

#include "Core/Platform/Common/File.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : unsigned { FILE_CONFINED_READ_BYTES = 0x10000 };

volatile uint32_t s_confinedReads = 0;

// Closes its descriptor when it goes.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    ~CFileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;

    int Fd() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Where the open descriptor lies, as the system resolved it.
bool FileDescriptorRealPath(int fd, char (&real)[PATH_MAX]) {
    char link[32];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, real, sizeof(real));
    if (length <= 0 || size_t(length) >= sizeof(real) || real[0] != '/')
        return false;
    real[length] = 0;
    return true;
}

// Whether real lies below root (or is root, when that is allowed).
bool FilePathIsBelow(const char* real, const char* root, bool rootItself) {
    const size_t length = strlen(root);
    if (length == 1)  // the root of the file system
        return rootItself || real[1];
    if (strncmp(real, root, length))
        return false;
    return real[length] == '/' ? real[length + 1] != 0 : rootItself && !real[length];
}

// Whether the descriptor lies at or below root.
bool FileDescriptorIsBelow(int fd, const char* root, bool rootItself) {
    char real[PATH_MAX];
    return FileDescriptorRealPath(fd, real) && FilePathIsBelow(real, root, rootItself);
}

// Reads fd to its end.
bool FileReadToEnd(int fd, TFArray<uint8_t>* data) {
    struct stat info;
    if (fstat(fd, &info) || !S_ISREG(info.st_mode) || uint64_t(info.st_size) >= UINT_MAX)
        return false;
    data->SetCount(0);
    for (;;) {
        const unsigned count = data->Count();
        if (count > UINT_MAX - FILE_CONFINED_READ_BYTES)
            return false;
        data->SetCount(count + FILE_CONFINED_READ_BYTES);
        const ssize_t got = read(fd, data->Ptr() + count, FILE_CONFINED_READ_BYTES);
        if (got < 0 && errno == EINTR) {
            data->SetCount(count);
            continue;
        }
        if (got < 0)
            return false;
        data->SetCount(count + unsigned(got));
        if (!got)
            return true;
    }
}

}  // namespace

unsigned FileReadConfined(const char16_t* folder, const char16_t* path, TFArray<uint8_t>* data) {
    data->SetCount(0);
    if (!PathIsConfined(path))
        return FILE_CONFINED_OUTSIDE;
    char systemFolder[ENV_SYSTEM_PATH_BYTES];
    char relative[ENV_SYSTEM_PATH_BYTES];
    if (!folder || !EnvGetSystemPath(folder, systemFolder, sizeof(systemFolder)) ||
        !EnvPathToSystem(path, relative, sizeof(relative)))
        return FILE_CONFINED_NOT_READ;
    const CFileDescriptor root(open(systemFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    char rootReal[PATH_MAX];
    if (!root.Valid() || !FileDescriptorRealPath(root.Fd(), rootReal))
        return FILE_CONFINED_NOT_READ;

    // The folder part first, so that a path whose folder leads outside is
    // refused as such even when its file is missing.
    char* slash = strrchr(relative, '/');
    const char* name = relative;
    if (slash) {
        *slash = 0;
        name = slash + 1;
    }
    const CFileDescriptor parent(slash ? openat(root.Fd(), relative, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                       : fcntl(root.Fd(), F_DUPFD_CLOEXEC, 0));
    if (!parent.Valid())
        return FILE_CONFINED_NOT_READ;
    if (!FileDescriptorIsBelow(parent.Fd(), rootReal, true))
        return FILE_CONFINED_OUTSIDE;
    if (!*name)
        return FILE_CONFINED_NOT_READ;
    const CFileDescriptor file(openat(parent.Fd(), name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.Valid())
        return FILE_CONFINED_NOT_READ;
    if (!FileDescriptorIsBelow(file.Fd(), rootReal, false))
        return FILE_CONFINED_OUTSIDE;
    if (!FileReadToEnd(file.Fd(), data)) {
        data->Free();
        return FILE_CONFINED_NOT_READ;
    }
    AtomicIncrement(&s_confinedReads);
    return FILE_CONFINED_READ;
}

uint32_t FileConfinedReads() {
    return s_confinedReads;
}
