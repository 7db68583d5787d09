// The file table that every map of a full or client type shares: made with
// the first such map, destroyed with the last.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Map/MapObject.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileUtil.h"

namespace {

IFileTable* s_fileTable = nullptr;
uint32_t s_fileTableRefCount = 0;

// The lock is a local static, made on the first call, so it also works for a caller that runs
// during static initialization.
CCritSect& MapFileTableLock() {
    static CCritSect s_lock;
    return s_lock;
}

}  // namespace

void MapFileTableAcquire() {
    CCritSectScope scope(MapFileTableLock());
    if (!s_fileTable)
        s_fileTable = FileTableCreate();
    // Each acquire counts, not just the one that made the table: after two acquires, one release
    // leaves the count at 1 and the table in place.
    ++s_fileTableRefCount;
}

void MapFileTableRelease() {
    CCritSectScope scope(MapFileTableLock());
    ASSERT(s_fileTable);
    ASSERT(s_fileTableRefCount > 0);
    // An unmatched release stops here, before the unsigned count could wrap below 0.
    if (!s_fileTable || !s_fileTableRefCount)
        return;
    if (--s_fileTableRefCount)
        return;
    delete s_fileTable;
    // Cleared so that the next acquire makes a new table.
    s_fileTable = nullptr;
}

// Without a table the caller gets its own pointer back, valid only as long as its string.
const char16_t* MapFileTableResolve(const char16_t* path) {
    CCritSectScope scope(MapFileTableLock());
    ASSERT(s_fileTable);
    return s_fileTable ? s_fileTable->Intern(path) : path;
}

// A null or empty name passes.
bool MapFileNameAllowed(const char16_t* name) {
    return !name || !*name || ExtractArchiveFileId(name, nullptr) || PathIsConfined(name);
}

bool MapFileTableExists() {
    CCritSectScope scope(MapFileTableLock());
    return s_fileTable != nullptr;
}
