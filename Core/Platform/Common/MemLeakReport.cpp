// The leak report of MemArenaDestroy: one line of "MemLeak.log" per live
// allocation that the arena's allocator reports.

#include "Core/Platform/Common/MemAllocatorTracking.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

enum : unsigned { MEM_LEAK_LINE_BYTES = 512 };

// Numbers the lines of every report of the process; guarded by the memory
// lock.
uint32_t s_memLeakLineCounter;

// Creates "MemLeak.log" in the user data folder; -1 after logging the
// failure.
int MemLeakCreateFile() {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(arrsize(folder), folder);
    // Room beyond the path limit, so that a long folder fails below instead
    // of naming a cut file.
    char16_t path[ENV_MAX_PATH * 2];
    PathCombine(path, folder, u"MemLeak.log", arrsize(path));
    char systemPath[ENV_SYSTEM_PATH_BYTES];
    int file = -1;
    int error = ENAMETOOLONG;
    if (EnvGetSystemPath(path, systemPath, sizeof(systemPath))) {
        file = open(systemPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        error = errno;
    }
    if (file < 0)
        LogMsg(LOG_SEVERITY_ERROR, u"Unable to create file '%s' (%u)", path, unsigned(error));
    return file;
}

void MemLeakWrite(int file, const char* text, unsigned bytes) {
    while (bytes) {
        const ssize_t written = write(file, text, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        bytes -= unsigned(written);
    }
}

}  // namespace

namespace Platform {

CLeakCheckNotify::~CLeakCheckNotify() {
    if (m_file >= 0)
        close(m_file);
}

void CLeakCheckNotify::OnAllocation(const void* address, unsigned bytes, const char* file,
                                    int line) {
    if (m_file == FILE_NONE) {
        const int created = MemLeakCreateFile();
        m_file = created < 0 ? int(FILE_FAILED) : created;
    }
    if (m_file < 0)
        return;
    char text[MEM_LEAK_LINE_BYTES];
    unsigned length = StrPrintf(text, arrsize(text), "%d offset %p size %u %s:%d\n",
                                int(s_memLeakLineCounter), address, bytes, file, line);
    ++s_memLeakLineCounter;
    // A cut line still ends its line.
    if (length && text[length - 1] != '\n')
        text[length - 1] = '\n';
    MemLeakWrite(m_file, text, length);
}

}  // namespace Platform

void MemArenaLeakCheck(unsigned memArena) {
    if (MemGetFatalFlag())
        return;
    Platform::CLeakCheckNotify notify;
    MemArenaDump(memArena, &notify);
}
