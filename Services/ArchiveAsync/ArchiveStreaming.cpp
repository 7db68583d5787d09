#include "Services/ArchiveAsync/ArchiveStreaming.h"

#include "Core/Basics/Str.h"

#include <mutex>

namespace {

struct CStreamingNextMap {
    std::mutex lock;
    uint32_t fileId = 0;
    char16_t name[STREAMING_MAP_NAME_CHARS] = {};
};

CStreamingNextMap& StreamingNextMap() {
    static CStreamingNextMap s_next;
    return s_next;
}

}  // namespace

void StreamingSetNextMap(uint32_t mapFileId, const char16_t* fileName) {
    CStreamingNextMap& next = StreamingNextMap();
    std::lock_guard<std::mutex> hold(next.lock);
    next.fileId = mapFileId;
    StrCopy(next.name, fileName ? fileName : u"", STREAMING_MAP_NAME_CHARS);
}

uint32_t StreamingGetNextMap(char16_t* fileName, unsigned chars) {
    CStreamingNextMap& next = StreamingNextMap();
    std::lock_guard<std::mutex> hold(next.lock);
    if (fileName && chars)
        StrCopy(fileName, next.name, chars);
    return next.fileId;
}
