// The multi-archive layer: the main archive, the sub-manifests mounted on
// archives, and routing of lookups, loads, writes and deletes by base id.

#include "Services/Asset/MultiArchive.h"
#include "Services/Asset/AssetManifestInt.h"
#include "Services/Asset/ManifestPreparer.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/File3/File.h"

namespace Asset::MultiArchive {

// The writes whose outcome is still to come; the event is set while none is.
struct WritesInFlight {
    // Guards count and none together, so the event cannot disagree with the count when one write
    // ends while another starts.
    CCritSect lock;
    uint32_t count = 0;
    CEvent none{true};
};

// The function-local static is built on the first call, and the language makes that first call
// thread-safe.
WritesInFlight& MultiArchiveWrites() {
    static WritesInFlight s_writes;
    return s_writes;
}

// Archive writes own a copy of the data (the archive compresses it later,
// and the caller may free its buffer at once); the notify frees the copy
// and itself after the outcome.
class CWriteNotify : public IArchiveNotify {
public:
    // A copied notify would free m_data twice and lower the count once too often.
    CWriteNotify(const CWriteNotify&) = delete;
    CWriteNotify& operator=(const CWriteNotify&) = delete;

protected:
    // Counts the write while the notify is being built, before WriteFile can be called with it, so
    // an early outcome cannot lower a count that was never raised.
    CWriteNotify(uint32_t baseId, void* data) : m_baseId(baseId), m_data(data) {
        WritesInFlight& writes = MultiArchiveWrites();
        CCritSectScope scope(writes.lock);
        // Only the step from 0 to 1 resets the event. With two writes the count goes 0, 1, 2, 1,
        // 0: the first step resets, the last signals, and those between leave the event alone.
        if (writes.count++ == 0)
            writes.none.Reset();
    }
    // Runs after the body of OnSucceeded or OnFailed, because both end in delete this. By the time
    // the count drops, the manifest or the local cache has its update, so a waiter that wakes on
    // none can read the result.
    ~CWriteNotify() override {
        MemFree(m_data);
        WritesInFlight& writes = MultiArchiveWrites();
        CCritSectScope scope(writes.lock);
        if (--writes.count == 0)
            writes.none.Signal();
    }

    uint32_t m_baseId;
    // Owned; null for a write of size 0.
    void* m_data;
};

// A write to a mounted archive: marks the base id current in its manifest.
class CManifestCacheNotify final : public CWriteNotify {
public:
    CManifestCacheNotify(uint32_t baseId, IManifest* manifest, void* data)
        : CWriteNotify(baseId, data), m_manifest(manifest) {}

    // The file becomes current only here, once the archive reports success. Until then lookups
    // keep giving the flag the manifest had before the write.
    void OnSucceeded() override {
        m_manifest->SetCurrent(m_baseId, true);
        delete this;
    }
    // Leaves the manifest's current flag as it was; the write still counts as having its outcome.
    void OnFailed() override {
        LogMsg(LOG_SEVERITY_ERROR, "Archive-operation for 0x%08x failed.", m_baseId);
        delete this;
    }

private:
    // Borrowed from the mount entry. MultiArchiveUnmountAll deletes the manifests, so writes to
    // mounted archives must have their outcome before the unmount.
    IManifest* m_manifest;
};

// A write to Local.dat: records the version in the local cache.
class CLocalCacheNotify final : public CWriteNotify {
public:
    CLocalCacheNotify(uint32_t baseId, uint32_t fileId, void* data, uint32_t size)
        : CWriteNotify(baseId, data), m_fileId(fileId), m_size(size) {}

    // Sets the expected version only; it does not mark the file as stored.
    // MultiArchiveLocalMarkCached does that separately.
    void OnSucceeded() override {
        MultiArchiveLocalSetExpected(m_baseId, m_fileId, m_size);
        delete this;
    }
    void OnFailed() override {
        LogMsg(LOG_SEVERITY_ERROR, "Local archive-operation for 0x%08x:0x%08x failed (size: %u).",
               m_baseId, m_fileId, m_size);
        delete this;
    }

private:
    uint32_t m_fileId;
    uint32_t m_size;
};

namespace {

// One mounted sub-manifest. An entry without an archive still answers for versions and streams,
// but the lookups that need an archive turn to Local.dat instead.
struct MountEntry {
    uint32_t manifestBaseId;
    IManifest* manifest;    // owned
    IArchiveAsync* archive;  // referenced; may be null
};

struct MultiArchiveState {
    IArchiveAsync* mainArchive = nullptr;
    CLock mountLock;
    // In mount order, which is also the precedence: lookups walk from the front and stop at the
    // first manifest that answers. Guarded by mountLock.
    TFArray<MountEntry> mounted{MEM_ARENA_DEFAULT, 0};
};

MultiArchiveState& MultiArchiveLayer() {
    static MultiArchiveState s_state;
    return s_state;
}

// The first mount entry whose manifest lists a base id, with the record's
// version, size and current flag; the archive is referenced while the hit
// lives.
class CMountHit {
public:
    CMountHit() = default;
    ~CMountHit() {
        if (archive)
            archive->Release();
    }
    // A copy would release the same archive reference twice.
    CMountHit(const CMountHit&) = delete;
    CMountHit& operator=(const CMountHit&) = delete;

    // Borrowed, unlike archive: the mount entry owns it and the hit does not keep it alive.
    IManifest* manifest = nullptr;
    IArchiveAsync* archive = nullptr;
    uint32_t fileId = 0;
    uint32_t size = 0;
    bool current = false;
};

// Stops at the first manifest that lists the base id, even if that entry has no archive or its
// version is not current; a later manifest is not tried. Callers that need an archive therefore
// test hit.archive as well as the result.
bool MultiArchiveFindArchive(uint32_t baseId, CMountHit* hit) {
    MultiArchiveState& state = MultiArchiveLayer();
    CReadScope scope(state.mountLock);
    for (const MountEntry& entry : state.mounted) {
        if (!entry.manifest->Find(baseId, &hit->size, &hit->current))
            continue;
        entry.manifest->GetFileId(baseId, &hit->fileId);
        hit->manifest = entry.manifest;
        hit->archive = entry.archive;
        // The reference is taken while the read lock is held. Unmounting needs the write lock, so
        // it cannot release the archive between the lookup and this AddRef.
        if (hit->archive)
            hit->archive->AddRef();
        return true;
    }
    return false;
}

// The archive that holds a base id, with whether its version is current
// there: a mounted archive, else Local.dat when the local cache knows it.
// The archive may be null; it is not referenced.
bool MultiArchiveFindHolder(uint32_t baseId, CMountHit* hit, IArchiveAsync** archive,
                            bool* current) {
    if (MultiArchiveFindArchive(baseId, hit) && hit->archive) {
        *archive = hit->archive;
        *current = hit->current;
        return true;
    }
    // The lookup may have found a manifest without an archive. Clearing it tells
    // MultiArchiveDelete that Local.dat is the holder, so the local cache is updated and not that
    // manifest.
    hit->manifest = nullptr;
    uint32_t size = 0;
    *archive = MultiArchiveGetLocalArchive();
    return MultiArchiveLocalFind(baseId, 0, &size, current);
}

}  // namespace

}  // namespace Asset::MultiArchive

using Asset::MultiArchive::CMountHit;
using Asset::MultiArchive::CReadScope;
using Asset::MultiArchive::CWriteScope;
using Asset::MultiArchive::MultiArchiveLayer;
using Asset::MultiArchive::MultiArchiveState;

void MultiArchiveSetMainArchive(IArchiveAsync* archive) {
    FileSetIdResolver(MultiArchiveResolveFileId);
    // The new reference is taken before the old one is released, so setting the same archive again
    // cannot drop its last reference in between.
    archive->AddRef();
    MultiArchiveState& state = MultiArchiveLayer();
    if (state.mainArchive)
        state.mainArchive->Release();
    state.mainArchive = archive;
}

IArchiveAsync* MultiArchiveGetMainArchive() {
    return MultiArchiveLayer().mainArchive;
}

// Adds the entry behind those already mounted, so a base id that an earlier manifest lists keeps
// being served by that one.
void MultiArchiveMount(uint32_t manifestBaseId, Asset::MultiArchive::IManifest* manifest,
                       IArchiveAsync* archive) {
    MultiArchiveState& state = MultiArchiveLayer();
    CWriteScope scope(state.mountLock);
    bool mounted = false;
    for (const Asset::MultiArchive::MountEntry& entry : state.mounted)
        mounted = mounted || entry.manifestBaseId == manifestBaseId;
    ASSERTMSG(!mounted, "IndexOf_CS(archiveId) == MAX_UNSIGNED");
    // Ownership of the manifest has already passed to this call, so a refused one is deleted here
    // and the caller must not use its pointer afterwards. The archive has not been referenced yet
    // and needs no release.
    if (mounted) {
        delete manifest;
        return;
    }
    if (!state.mounted.Capacity())
        state.mounted.SetAlloc(16, 0);
    if (archive)
        archive->AddRef();
    state.mounted.Add({manifestBaseId, manifest, archive});
}

void MultiArchiveUnmountAll() {
    TelemetryZoneEnter(0, "MultiArchiveUnmountAll");
    MultiArchiveState& state = MultiArchiveLayer();
    {
        // The write lock keeps lookups out while the entries point to deleted manifests; the array
        // is emptied before the lock is released.
        CWriteScope scope(state.mountLock);
        for (const Asset::MultiArchive::MountEntry& entry : state.mounted) {
            if (entry.archive)
                entry.archive->Release();
            delete entry.manifest;
        }
        state.mounted.Free();
    }
    TelemetryZoneLeave();
}

void MultiArchiveShutdown() {
    // Comes first, so that the file layer no longer has this resolver when the archives are
    // released.
    FileSetIdResolver(nullptr);
    MultiArchiveState& state = MultiArchiveLayer();
    {
        CWriteScope scope(state.mountLock);
        // Only reports the wrong order: the main archive and Local.dat are let go even with
        // entries still mounted.
        ASSERTMSG(!state.mounted.Count(), "!s_mountedArchives.Count()");
        if (state.mainArchive)
            state.mainArchive->Release();
        state.mainArchive = nullptr;
    }
    MultiArchiveLocalShutdown();
}

// True means that the file is known, not that it is stored: a listed file whose version is not
// current answers true with current false.
bool MultiArchiveFileExists(uint32_t baseId, uint32_t* size, bool* current) {
    CMountHit hit;
    if (Asset::MultiArchive::MultiArchiveFindArchive(baseId, &hit) && hit.archive) {
        *size = hit.size;
        *current = hit.current;
        return true;
    }
    return MultiArchiveLocalFind(baseId, 0, size, current);
}

// Unlike the archive lookup, this moves on to the next manifest when one gives no id, and accepts
// an entry without an archive. It does not look at the current flag, so the id may name a version
// that is not stored yet.
bool MultiArchiveGetFileId(uint32_t baseId, uint32_t* fileId) {
    MultiArchiveState& state = MultiArchiveLayer();
    {
        CReadScope scope(state.mountLock);
        for (const Asset::MultiArchive::MountEntry& entry : state.mounted) {
            if (entry.manifest->GetFileId(baseId, fileId))
                return true;
        }
    }
    return MultiArchiveLocalGetCachedFileId(baseId, fileId);
}

// The hit holds its archive reference until the function returns, so an unmount on another thread
// cannot release the archive during the LoadFile call.
void MultiArchiveLoad(uint32_t baseId, uint8_t stream, CLoadRecord* record) {
    CMountHit hit;
    IArchiveAsync* archive = Asset::MultiArchive::MultiArchiveFindArchive(baseId, &hit) && hit.archive
                                 ? hit.archive
                                 : MultiArchiveGetLocalArchive();
    ASSERTMSG(archive, "archive");
    if (archive)
        archive->LoadFile(baseId, stream, record);
}

unsigned MultiArchiveResolveFileId(uint32_t baseId, IArchive** archive, uint32_t* fileId) {
    *archive = nullptr;
    *fileId = 0;
    // Local client files are decided by range alone, before any manifest or the local cache is
    // asked.
    if (baseId <= MULTI_ARCHIVE_HIGHEST_LOCAL_ID)
        return FILE_ID_IN_DEFAULT;
    CMountHit hit;
    if (Asset::MultiArchive::MultiArchiveFindArchive(baseId, &hit) && hit.archive) {
        // A listed file that is not current is missing, even if Local.dat has a version of it: the
        // manifest's answer is final. A version id of 0 counts as none.
        if (!hit.current || !hit.fileId)
            return FILE_ID_MISSING;
        *archive = hit.archive->GetArchive();
        (*archive)->AddRef();
        *fileId = hit.fileId;
        return FILE_ID_IN_ARCHIVE;
    }
    return MultiArchiveLocalGetCurrent(baseId, archive, fileId) ? FILE_ID_IN_ARCHIVE
                                                                : FILE_ID_MISSING;
}

// The first manifest that contains the base id decides. The answer stays 0 if it has no such
// stream, and later manifests are not asked.
uint32_t AssetGetStreamBaseId(uint32_t baseId, uint32_t stream) {
    MultiArchiveState& state = MultiArchiveLayer();
    CReadScope scope(state.mountLock);
    for (const Asset::MultiArchive::MountEntry& entry : state.mounted) {
        if (!entry.manifest->Contains(baseId))
            continue;
        uint32_t streamBaseId = 0;
        entry.manifest->FindStream(baseId, stream, &streamBaseId);
        return streamBaseId;
    }
    return 0;
}

// True means that the write was handed to an archive, not that it succeeded; the outcome reaches
// the notify later. A size of 0 is valid and is written with a null copy.
bool MultiArchiveWrite(uint32_t baseId, uint32_t fileId, uint32_t size, const void* data) {
    void* copy = size ? MemAlloc(MEM_ARENA_DEFAULT, size, 0, false, __FILE__, __LINE__,
                                 MEM_CATEGORY_ASSET_SERVICE, MEM_FLAG_MAY_FAIL)
                      : nullptr;
    if (size && !copy)
        return false;
    if (size)
        MemCopy(copy, data, size);
    CMountHit hit;
    if (Asset::MultiArchive::MultiArchiveFindArchive(baseId, &hit) && hit.archive) {
        // From here the notify owns the copy and frees it on either outcome, so this function must
        // not touch it again.
        hit.archive->WriteFile(baseId, fileId, 0, size, copy, nullptr,
                               new Asset::MultiArchive::CManifestCacheNotify(baseId, hit.manifest,
                                                                             copy));
        return true;
    }
    IArchiveAsync* local = MultiArchiveGetLocalArchive();
    ASSERTMSG(local, "s_localArchive");
    // No notify exists yet on this path, so the copy is freed here.
    if (!local) {
        MemFree(copy);
        return false;
    }
    local->WriteFile(baseId, fileId, 0, size, copy, nullptr,
                     new Asset::MultiArchive::CLocalCacheNotify(baseId, fileId, copy, size));
    return true;
}

// A timeout of 0 only asks whether writes are still out.
bool MultiArchiveWaitForWrites(uint32_t timeoutMs) {
    return Asset::MultiArchive::MultiArchiveWrites().none.Wait(timeoutMs);
}

bool MultiArchiveDelete(uint32_t baseId) {
    CMountHit hit;
    IArchiveAsync* archive = nullptr;
    bool current = false;
    if (!Asset::MultiArchive::MultiArchiveFindHolder(baseId, &hit, &archive, &current)) {
        LogMsg(LOG_SEVERITY_ERROR, "Attempted deletion of unknown file 0x%08x", baseId);
        return false;
    }
    // A listed file that is not current is left alone without an error in the log.
    if (!current)
        return false;
    // The file is stored under its version id as well as its base id, so both are deleted. A
    // version id of 0 is skipped.
    uint32_t fileId = 0;
    if (archive && MultiArchiveGetFileId(baseId, &fileId) && fileId)
        archive->DeleteFile(fileId, nullptr, nullptr);
    if (archive)
        archive->DeleteFile(baseId, nullptr, nullptr);
    // The stored version is gone: it must be fetched again before use.
    if (hit.manifest)
        hit.manifest->SetCurrent(baseId, false);
    else
        MultiArchiveLocalMarkCached(baseId, false);
    return true;
}

// Works on the main archive only and takes the manifests to keep from the list, not from the
// mounted entries.
IArchiveTrimmer* MultiArchiveTrim(const TFArray<uint32_t>& manifestBaseIds) {
    ASSERTMSG(!FileWritesDisallowed(), "!FileWritesDisallowed()");
    IArchiveAsync* mainArchive = MultiArchiveLayer().mainArchive;
    ASSERTMSG(mainArchive, "s_mainArchive");
    if (!mainArchive)
        return nullptr;
    return ArchiveTrimmerCreate(mainArchive, manifestBaseIds);
}
