#include "Engine/SystemInfo/SystemInfo.h"

#include "Core/Basics/Str.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The kernel's table of optical drives: one column per drive, a line per
// capability ("Can read DVD:" followed by 0 or 1 for each drive). The
// table exists while any optical drive is known.
constexpr const char* kSysInfoDriveTable = "/proc/sys/dev/cdrom/info";
constexpr const char* kSysInfoDvdLine = "Can read DVD:";
// Enough for the table of dozens of drives; a longer one is read in part.
constexpr unsigned kSysInfoTableBytes = 4096;

// The file's first bytes, terminated; false when it cannot be read.
bool SystemInfoReadText(int file, char* text, unsigned bytes) {
    unsigned got = 0;
    while (got + 1 < bytes) {
        const ssize_t part = read(file, text + got, bytes - 1 - got);
        if (part < 0 && errno == EINTR)
            continue;
        if (part < 0)
            return false;
        if (part == 0)
            break;
        got += unsigned(part);
    }
    text[got] = 0;
    return true;
}

}  // namespace

bool SystemInfoTextShowsDvd(const char* text) {
    const char* line = StrStr(text, kSysInfoDvdLine);
    if (!line)
        return false;
    for (const char* c = line + StrLen(kSysInfoDvdLine); *c && *c != '\n'; ++c) {
        if (*c == '1')
            return true;
    }
    return false;
}

bool SystemInfoHasDvdIn(const char* path, bool* dvdFound) {
    *dvdFound = false;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return errno == ENOENT;
    char text[kSysInfoTableBytes];
    const bool read = SystemInfoReadText(file, text, sizeof(text));
    close(file);
    if (read)
        *dvdFound = SystemInfoTextShowsDvd(text);
    return read;
}

bool SystemInfoHasDvd(bool* dvdFound) {
    return SystemInfoHasDvdIn(kSysInfoDriveTable, dvdFound);
}
