#include "Services/File3/FileCorrupt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

namespace {

enum : unsigned {
    CORRUPT_TEXT_BYTES = 1024,
    CORRUPT_NAME_CHARS = 80,
};

// The Xid of the last report, so that two reports in one millisecond do not
// share a dump file.
volatile uint32_t s_corruptLastXid;

uint32_t CorruptNewXid() {
    const uint32_t t1 = TimeGetMs();
    const uint32_t t2 = TimeGetMs();
    const uint32_t xid = t2 ^ (t1 << 16);
    for (;;) {
        const uint32_t last = s_corruptLastXid;
        const uint32_t unique = xid == last ? last + 1 : xid;
        if (AtomicCompareExchange(&s_corruptLastXid, last, unique))
            return unique;
    }
}

// Writes bytes at the end of the file (append) or as its whole contents, in
// the user data folder; failures are ignored.
void CorruptWriteFile(const char16_t* name, const void* data, uint32_t bytes, bool append) {
    char16_t path[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, path);
    PathCombine(path, path, name, ENV_MAX_PATH);
    uint64_t size = 0;
    IFileAsync* file = FileOpenAsync(path, FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ,
                                     FILE_MODE_OPEN_ALWAYS, nullptr, &size);
    if (!file)
        return;
    const uint64_t offset = append ? size : 0;
    if (bytes)
        file->WriteSync(offset, bytes, data);
    // A dump replaces what an older file of the name held.
    file->Close(append ? FILE_SIZE_UNCHANGED : offset + bytes);
}

}  // namespace

uint32_t FileCorruptReport(const FileCorruptRecord& record) {
    const uint32_t xid = CorruptNewXid();

    char text[CORRUPT_TEXT_BYTES];
    const unsigned length = StrPrintf(
        text, CORRUPT_TEXT_BYTES,
        "Reason: %d\r\nFileId: 0x%08x (%u)\r\nTotalBytes: %u\r\nBlockOffset: %u\r\n"
        "BlockBytes: %u\r\nDecodeOffset: %u\r\nDecodeBytes: %u\r\nXid: 2-0x%08x\r\n\r\n",
        int(record.reason), record.fileId, record.stream, record.totalBytes, record.blockOffset,
        record.blockBytes, record.decodeOffset, record.decodeBytes, xid);
    CorruptWriteFile(u"CorruptArchive.log", text, length, true);

    char16_t name[CORRUPT_NAME_CHARS];
    StrPrintf(name, CORRUPT_NAME_CHARS, u"Corrupt-%08x.dat", xid);
    CorruptWriteFile(name, record.blockData, record.blockData ? record.blockBytes : 0, false);
    return xid;
}
