// Whole configuration files read into UTF-16 text.

#include "Services/StsLib/StsConfig.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's bytes, at most maxBytes of them; false with the system's error
// code, or with *tooLarge set.
bool StsFileReadBytes(const char16_t* path, unsigned maxBytes, TFArray<uint8_t>* bytes,
                      unsigned* error, bool* tooLarge) {
    char systemPath[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, systemPath, sizeof(systemPath))) {
        *error = ENOENT;
        return false;
    }
    const int fd = open(systemPath, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) || !S_ISREG(info.st_mode)) {
        *error = fd < 0 ? unsigned(errno) : unsigned(EISDIR);
        if (fd >= 0)
            close(fd);
        return false;
    }
    if (uint64_t(info.st_size) > maxBytes) {
        close(fd);
        *tooLarge = true;
        return false;
    }
    // A file that shrinks meanwhile gives what it still has; one that grows
    // gives no more than its size at the open.
    bytes->SetCount(unsigned(info.st_size));
    unsigned done = 0;
    while (done < bytes->Count()) {
        const ssize_t got = read(fd, bytes->Ptr() + done, bytes->Count() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += unsigned(got);
    }
    close(fd);
    bytes->Trim(done);
    return true;
}

}  // namespace

bool StsFileText(const char16_t* path, char16_t** text, unsigned* chars, unsigned maxBytes) {
    *text = nullptr;
    *chars = 0;
    TFArray<uint8_t> bytes;
    unsigned error = 0;
    bool tooLarge = false;
    if (!StsFileReadBytes(path, maxBytes, &bytes, &error, &tooLarge)) {
        if (tooLarge)
            LogMsg(LOG_SEVERITY_ERROR, "StsFileText: file too large, {%S}", path);
        else
            LogMsg(LOG_SEVERITY_ERROR, "StsFileText: read error, %u, {%S}", error, path);
        return false;
    }
    TFArray<char16_t> decoded;
    StrFileTextToUnicode(bytes.Ptr(), bytes.Count(), decoded);
    // The decoded text starts with the mark and its count includes the
    // terminator.
    const unsigned count = decoded.Count();
    auto* copy = static_cast<char16_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, count * unsigned(sizeof(char16_t)), MEM_CATEGORY_NETWORKING));
    MemCopy(copy, decoded.Ptr(), count * sizeof(char16_t));
    *text = copy;
    *chars = count - 1;
    return true;
}
