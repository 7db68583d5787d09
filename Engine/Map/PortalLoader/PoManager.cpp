/*
 * Loads a map's portal manifest in the background, turns it into start and portal records, and
 * preloads the models of the start the player stands in. SetMap begins the load, and UpdatePortals
 * polls it, reads it once ready and then steps the portals. Portals that lead to the same manifest
 * path share one file, owned by the destination table. Two kinds of preload are kept apart:
 * requests counted against a cap, and the player's own start, listed by name. Reset undoes all but
 * the counted requests.
 */
#include "Engine/Map/PortalLoader/PoManager.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Services/Packfile/PackFile.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <new>

namespace PortalLoader {

namespace {

// Where the manager and its manifest files live.
constexpr unsigned kPoManagerMemCategory = 55;
constexpr unsigned kPoManifestMemCategory = 65;
// The model file cache's category of the loader's models.
constexpr unsigned kPoModelMemCategory = 117;

// Shared by all managers; PortalLoaderSetWaitLimit changes it.
uint32_t s_waitLimitMs = 10000;

// Pumps the background loader until file has loaded, for at most the wait
// limit; false (with an Error line) when it is still loading.
bool PoWaitLoaded(IPackFile* file) {
    // Counts sleeps of 1 ms rather than clock time, so the real wait can be longer. A limit of 0
    // still pumps once before giving up.
    for (uint32_t waited = 0; !file->IsReady(); ++waited) {
        SerialLoaderPumpNotifications(0);
        if (file->IsReady())
            break;
        if (waited >= s_waitLimitMs) {
            LogMsg(LOG_SEVERITY_ERROR, "PortalLoader: a portal manifest is still loading after %u ms; it is dropped.",
                   s_waitLimitMs);
            return false;
        }
        ThreadSleep(1);
    }
    return true;
}

// Waits so that the file is normally loaded when it is released; after a timeout it is released
// all the same.
void PoReleaseLoaded(IPackFile* file) {
    PoWaitLoaded(file);
    file->Release();
}

}  // namespace

CPortalManager::CPortalManager(IPortalQuery* query) : m_strings(StringTableCreate()), m_query(query) {
    m_destinations.SetGrowSize(8);
    m_preloaded.SetGrowSize(64);
    m_portals.SetGrowSize(64);
    m_starts.SetGrowSize(64);
}

// Reset returns interned strings to m_strings, so the table must go last.
CPortalManager::~CPortalManager() {
    Reset();
    ASSERTMSG(m_destinations.Count() == 0, "m_count == 0");
    m_strings->Release();
}

// ---- Model requests ----

bool CPortalManager::RequestModel(const char16_t* filename) {
    // The cap counts requests, not distinct models: asking twice for one file takes two places.
    // After false the caller holds nothing and must not call ReleaseModel for it.
    if (m_modelCache >= PORTAL_MODEL_REQUEST_CAP)
        return false;
    NModel::ModelTraceBegin(__FILE__, __LINE__);
    NModel::ModelFilePreload(filename, kPoModelMemCategory, MEM_ARENA_ENVIRONMENT);
    NModel::ModelTraceEnd();
    ++m_modelCache;
    return true;
}

void CPortalManager::ReleaseModel(const char16_t* filename) {
    ASSERTMSG(m_modelCache > 0, "m_modelCache > 0");
    if (!m_modelCache)
        return;
    NModel::ModelFileReleasePreload(filename);
    --m_modelCache;
}

// ---- Maps and manifests ----

const char16_t* CPortalManager::FindManifestPath(uint32_t mapId) {
    // Without a query no map has a manifest, and SetMap leaves the manager ready with no portals.
    return m_query ? m_query->GetMapPortalFile(mapId) : nullptr;
}

IPackFile* CPortalManager::OpenManifest(uint32_t mapId, const char16_t* path) {
    // The path comes from the query, so it is checked before a file is opened.
    if (!PathIsConfined(path)) {
        LogMsg(LOG_SEVERITY_ERROR,
               u"PortalLoader: the portal manifest path '%s' of map %u leaves the game data; it is not opened.", path,
               mapId);
        return nullptr;
    }
    return PackFileLoadAsync(path, 0, MEM_ARENA_ENVIRONMENT, kPoManifestMemCategory, nullptr);
}

// Reset leaves m_ready at 1, and only an opened manifest lowers it to 0; a map without one is
// therefore ready at once. The id is stored after Reset, which would otherwise overwrite it with
// PORTAL_MAP_NONE.
void CPortalManager::SetMap(uint32_t mapId) {
    Reset();
    const char16_t* path = FindManifestPath(mapId);
    m_manifestCurrent = path ? OpenManifest(mapId, path) : nullptr;
    if (m_manifestCurrent) {
        m_manifestPath = m_strings->Intern(path, __FILE__, __LINE__);
        m_ready = 0;
    }
    m_mapId = mapId;
}

// Called on each update until the file has loaded. A manifest that cannot be locked also ends in
// the ready state, just without records, so a bad file does not hold up the map.
void CPortalManager::ReadManifest() {
    ASSERTMSG(m_manifestCurrent != nullptr, "m_manifestCurrent != NULL");
    if (!m_manifestCurrent) {
        m_ready = 1;
        return;
    }
    if (!m_manifestCurrent->IsReady())
        return;
    if (const ContentPortalManifestV0* manifest = PortalManifestLock(m_manifestCurrent, m_manifestPath)) {
        const ContentMapV0* maps = manifest->mapArray.Data();
        for (uint32_t i = 0; i < manifest->mapArray.Count(); ++i) {
            // Does not stop at the first match: several entries with the map's id add up.
            if (maps[i].mapId == m_mapId)
                AddMap(maps[i]);
        }
        PortalManifestRelease(m_manifestCurrent);
    }
    m_manifestCurrent->Release();
    m_manifestCurrent = nullptr;
    m_strings->ReleaseString(m_manifestPath);
    m_manifestPath = nullptr;
    m_ready = 1;
}

void CPortalManager::AddMap(const ContentMapV0& map) {
    const ContentMapStartV0* starts = map.mapStartArray.Data();
    for (uint32_t i = 0; i < map.mapStartArray.Count(); ++i) {
        auto* start = new CStart(m_strings);
        start->Fill(starts[i]);
        m_starts.Add(start);
    }
    const ContentMapRedirectorV0* redirectors = map.mapRedirectorArray.Data();
    for (uint32_t i = 0; i < map.mapRedirectorArray.Count(); ++i)
        AddPortal(redirectors[i]);
}

// A portal whose destination has no manifest, or one that cannot be opened, is left out. Two
// portals with the same path open the file once: the first adds it to m_destinations, the second
// finds it there.
void CPortalManager::AddPortal(const ContentMapRedirectorV0& stored) {
    const char16_t* path = FindManifestPath(stored.mapId);
    if (!path)
        return;
    IPackFile* destination = FindDestination(path);
    if (!destination) {
        destination = OpenManifest(stored.mapId, path);
        if (!destination)
            return;
        m_destinations.Push({StrHashI(path), m_strings->Intern(path, __FILE__, __LINE__), destination});
    }
    m_portals.Add(new CPortal(this, m_strings, destination, path, stored));
}

// Portals created by ReadManifest are stepped within the same call.
void CPortalManager::UpdatePortals(const Vec3& position, float dt) {
    if (!m_ready)
        ReadManifest();
    for (CPortal* portal : m_portals)
        portal->Step(position, dt);
}

// Needs the map's own manifest to be dealt with and no portal to be holding its destination.
bool CPortalManager::IsReady() {
    if (!m_ready)
        return false;
    for (const CPortal* portal : m_portals) {
        if (portal->HoldsDestination())
            return false;
    }
    return true;
}

// ---- The player's own start ----

const CStart* CPortalManager::FindStart(const Vec3& position) const {
    // Starts are tried in the order they were added, so where two overlap the earlier one wins.
    for (const CStart* start : m_starts) {
        if (start->Contains(position, PORTAL_START_MARGIN))
            return start;
    }
    return nullptr;
}

// These preloads do not count against the request cap; m_preloaded remembers them for
// ReleasePreload.
void CPortalManager::PreloadModel(const StartModel& model) {
    if (model.type != PORTAL_MODEL_TYPE_MODEL) {
        ASSERT_ALWAYS("No valid case for switch variable 'type'");
        return;
    }
    NModel::ModelFilePreload(model.filename, kPoModelMemCategory, MEM_ARENA_ENVIRONMENT);
    m_preloaded.Add(model.filename);
}

// Expects the previous start's preloads to be released and IsReady to hold. Outside every start
// nothing is loaded or flushed.
void CPortalManager::PreloadStart(const Vec3& position) {
    ASSERTMSG(ModelPreloadCount() == 0, "ModelPreloadCount() == 0");
    ASSERTMSG(IsReady(), "IsReady()");
    NModel::ModelTraceBegin(__FILE__, __LINE__);
    if (const CStart* start = FindStart(position)) {
        TFArray<const char16_t*> names;
        for (unsigned i = 0; i < start->ModelCount(); ++i) {
            const StartModel& model = start->Model(i);
            if (model.preload)
                PreloadModel(model);
            // Models without the preload flag are listed too: with A flagged and B not, only A is
            // loaded, but both names go to FlushUnused.
            names.Add(model.filename);
        }
        NModel::ModelFileGetManager()->FlushUnused(names.Ptr(), names.Count());
    }
    NModel::ModelTraceEnd();
}

// True for an empty list, so a position outside every start counts as complete.
bool CPortalManager::IsPreloadComplete() {
    for (const char16_t* name : m_preloaded) {
        if (!NModel::ModelFileIsPreloadReady(name))
            return false;
    }
    return true;
}

void CPortalManager::ReleasePreload() {
    for (const char16_t* name : m_preloaded)
        NModel::ModelFileReleasePreload(name);
    m_preloaded.Trim(0);
}

uint32_t CPortalManager::ModelPreloadCount() {
    return m_preloaded.Count();
}

// ---- Reset ----

void CPortalManager::DestroyRecords() {
    for (CPortal* portal : m_portals)
        delete portal;
    m_portals.Trim(0);
    for (CStart* start : m_starts)
        delete start;
    m_starts.Trim(0);
}

// The hash weeds out most entries cheaply; the string comparison settles collisions. Both ignore
// case, so paths differing only in case share a file.
IPackFile* CPortalManager::FindDestination(const char16_t* path) const {
    const uint32_t hash = StrHashI(path);
    for (const Destination& destination : m_destinations) {
        if (destination.hash == hash && !StrCmpI(destination.path, path))
            return destination.file;
    }
    return nullptr;
}

void CPortalManager::ReleaseDestinations() {
    for (const Destination& destination : m_destinations) {
        PoReleaseLoaded(destination.file);
        m_strings->ReleaseString(destination.path);
    }
    m_destinations.Trim(0);
}

// The order matters. m_preloaded holds filename pointers taken from the starts, so the preloads go
// before the starts are deleted; the portals were given the destination files, so they go before
// those files are released.
void CPortalManager::Reset() {
    ReleasePreload();
    if (m_manifestCurrent) {
        PoReleaseLoaded(m_manifestCurrent);
        m_manifestCurrent = nullptr;
        m_strings->ReleaseString(m_manifestPath);
        m_manifestPath = nullptr;
    }
    DestroyRecords();
    ReleaseDestinations();
    m_mapId = PORTAL_MAP_NONE;
    m_ready = 1;
}

}  // namespace PortalLoader

// Built in place in memory from MemAlloc, so it must end through PortalLoaderDestroy, which runs
// the destructor and then MemFree, not through delete.
PortalLoader::IPortalLoader* PortalLoaderCreate(PortalLoader::IPortalQuery* query) {
    using PortalLoader::CPortalManager;
    void* memory = MemAlloc(MEM_ARENA_ENVIRONMENT, sizeof(CPortalManager), alignof(CPortalManager), false, __FILE__,
                            __LINE__, PortalLoader::kPoManagerMemCategory, 0);
    return new (memory) CPortalManager(query);
}

void PortalLoaderDestroy(PortalLoader::IPortalLoader* loader) {
    if (!loader)
        return;
    loader->~IPortalLoader();
    MemFree(loader);
}

// Returns the old limit so that a caller can put it back.
uint32_t PortalLoaderSetWaitLimit(uint32_t ms) {
    const uint32_t before = PortalLoader::s_waitLimitMs;
    PortalLoader::s_waitLimitMs = ms;
    return before;
}
