/*
 * Turns a named file into a map in small steps, spread over calls with a time budget. The
 * constructor starts the read; Advance then runs Step, which picks its work from m_state: parse
 * the bytes, make the map, then handle one entry of the registry's list per step until the list
 * ends. A failed check or creation ends in MAP_LOADER_FAILED. The buffer and map pointers are
 * cleared when their ownership moves on, so the destructor frees just what the loader still holds.
 */
#include "Engine/Map/MapLoaderInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Services/Packfile/PackFile.h"

#include <string>

namespace {

constexpr unsigned MAP_LOADER_BUFFER_CATEGORY = 13;
constexpr unsigned MAP_LOADER_PACK_CATEGORY = 55;

uint64_t MapLoaderClockMs() {
    return TimePerfTicksToMs(TimeGetPerfCounter());
}

class CMapLoader final : public TRefCounted<IMapLoader> {
public:
    CMapLoader(const char16_t* name, uint32_t mapType, CIGrScene* scene, const MapRect& rect,
               const MapLoaderSetup& setup);
    ~CMapLoader() override;
    CMapLoader(const CMapLoader&) = delete;
    CMapLoader& operator=(const CMapLoader&) = delete;

    uint32_t Advance(uint32_t budgetMs) override;
    int32_t GetState() override { return m_state; }
    float GetLoadProgress() override;
    NMap::IMap* TakeMap() override;

private:
    bool IsWorking() const;
    void Step();
    void Parse();
    void FailRead();
    void CreateMap();
    void CreateNextModule();
    void FailModules();
    void WaitForRead();

    std::u16string m_name;
    ILoadHandle* m_readHandle = nullptr;
    // Owned by the loader until Parse gives it to the pack file or WaitForRead leaves it to an
    // unfinished read; null from then on.
    void* m_buffer = nullptr;
    uint32_t m_bufferBytes = 0;
    IPackFile* m_packFile = nullptr;
    NMap::CMap* m_map = nullptr;
    uint32_t m_mapType;
    int32_t m_project = MAP_PROJECT_OTHER;
    CIGrScene* m_scene = nullptr;
    int32_t m_state = MAP_LOADER_CONSTRUCTING;
    MapRect m_rect;
    // Index of the next list entry to try; entries passed over count too.
    unsigned m_nextModule = 0;
    MapLoaderSetup m_setup;
    uint64_t m_readStartMs = 0;
    const CMapModuleRegistry* m_registry;
};

CMapLoader::CMapLoader(const char16_t* name, uint32_t mapType, CIGrScene* scene,
                       const MapRect& rect, const MapLoaderSetup& setup)
    : m_name(name ? name : u""),
      m_mapType(mapType),
      m_rect(rect),
      m_setup(setup),
      m_registry(setup.registry ? setup.registry : MapModuleRegistryGet()) {
    // This one reference belongs to the caller of the create function, who ends it with Release.
    AddRef();
    // Leaves 259 characters, so that a terminator still fits in 260. The cut comes before the
    // first lookup, so the size query, the read and the map use the same name.
    if (m_name.size() >= MAP_LOADER_NAME_CHARS)
        m_name.resize(MAP_LOADER_NAME_CHARS - 1);
    if (!m_setup.clockMs)
        m_setup.clockMs = MapLoaderClockMs;
    RefObjectAssign(&m_scene, scene);
    ASSERTMSG(mapType < MAP_TYPES, "mapType < MAP_TYPES");
    uint32_t bytes = 0;
    // The type is tested first, so a bad one causes no lookup. On this exit there is neither
    // buffer nor read handle, which the destructor accepts.
    if (mapType >= MAP_TYPES || !m_setup.getInfo(m_name.c_str(), &bytes)) {
        m_state = MAP_LOADER_FAILED;
        return;
    }
    m_bufferBytes = bytes;
    // An empty file still gets one byte, while m_bufferBytes stays 0 for the type check in Parse.
    m_buffer = MEM_ALLOC(MEM_ARENA_ENVIRONMENT, bytes ? bytes : 1, MAP_LOADER_BUFFER_CATEGORY);
    m_state = MAP_LOADER_READING;
    m_readStartMs = m_setup.clockMs();
    // The loader polls its read: a completion notice queued for it could
    // outlive it when it is released first.
    m_setup.load(m_name.c_str(), bytes, m_buffer, nullptr, &m_readHandle);
}

CMapLoader::~CMapLoader() {
    // The map goes before the pack file from which its modules were created.
    delete m_map;
    // Has to run before the buffer is freed, because it may clear m_buffer to leave the memory to
    // the read.
    WaitForRead();
    if (m_packFile)
        m_packFile->Release();
    if (m_buffer)
        MemFree(m_buffer);
    RefObjectAssign(&m_scene, static_cast<CIGrScene*>(nullptr));
}

// Waits a bounded time for a read in flight, so that its buffer is not freed
// under it; a read that never ends keeps its buffer (and the loader's
// reference to its record).
void CMapLoader::WaitForRead() {
    if (!m_readHandle)
        return;
    for (uint32_t waited = 0; !m_readHandle->IsReady() && waited < m_setup.readWaitMs; ++waited)
        ThreadSleep(1);
    // Readiness is asked again because the loop may have ended on its limit. Cancel is tried only
    // then, and its success means that the buffer can be freed.
    if (!m_readHandle->IsReady() && !m_readHandle->Cancel()) {
        LogMsg(LOG_SEVERITY_ERROR, u"Map loader: the read of '%s' did not end; its buffer is kept",
               m_name.c_str());
        m_buffer = nullptr;
        m_readHandle = nullptr;
        return;
    }
    // Reads that finished long ago end here too, since Parse keeps the handle.
    m_readHandle->Release();
    m_readHandle = nullptr;
}

bool CMapLoader::IsWorking() const {
    return m_state == MAP_LOADER_READING || m_state == MAP_LOADER_PARSED ||
           m_state == MAP_LOADER_CREATING;
}

uint32_t CMapLoader::Advance(uint32_t budgetMs) {
    // With a budget of 0 the deadline is reached at once: no step runs and the call just reports.
    const uint64_t deadline = m_setup.clockMs() + budgetMs;
    const int32_t entryState = m_state;
    // One call makes at most one state change. The clock is read between steps, not during them:
    // with modules of 40 ms and a budget of 100, steps start at 0, 40 and 80 and the call ends at
    // 120.
    while (m_state == entryState && m_setup.clockMs() < deadline) {
        if (!IsWorking())
            return 1;
        Step();
    }
    return IsWorking() ? 0 : 1;
}

void CMapLoader::Step() {
    switch (m_state) {
    case MAP_LOADER_READING:
        if (!m_readHandle || m_readHandle->IsReady())
            Parse();
        else if (m_setup.clockMs() - m_readStartMs > m_setup.readTimeoutMs)
            FailRead();
        break;
    case MAP_LOADER_PARSED:
        CreateMap();
        break;
    case MAP_LOADER_CREATING:
        CreateNextModule();
        break;
    default:
        break;
    }
}

// A read that does not end fails the load; destruction still waits for it.
void CMapLoader::FailRead() {
    LogMsg(LOG_SEVERITY_ERROR, u"Map loader: the read of '%s' did not end within %u ms",
           m_name.c_str(), m_setup.readTimeoutMs);
    m_state = MAP_LOADER_FAILED;
}

void CMapLoader::Parse() {
    const uint32_t code = PackFileGetType(m_bufferBytes, m_buffer);
    m_project = ProjectFromMapFileType(code);
    // Rejected bytes remain in m_buffer, and the destructor frees them.
    if (!code || MapTypeFromFileType(code) != m_mapType) {
        m_state = MAP_LOADER_FAILED;
        return;
    }
    m_packFile = PackFileCreate(PACKFILE_CREATE_READ_ONLY | PACKFILE_CREATE_TRANSFER_OWNERSHIP,
                                m_bufferBytes, m_buffer, MEM_ARENA_ENVIRONMENT,
                                MAP_LOADER_PACK_CATEGORY);
    // The pack file took the buffer over; keeping the pointer would free it twice.
    m_buffer = nullptr;
    m_state = m_packFile ? MAP_LOADER_PARSED : MAP_LOADER_FAILED;
}

void CMapLoader::CreateMap() {
    // The filters have to run before the first module reads its chunk.
    MapApplyChunkFilters(m_packFile, m_mapType, m_name.c_str());
    m_map = new NMap::CMap(m_name.c_str(), int32_t(m_mapType), m_project, m_registry);
    m_map->ReserveModules(m_registry->MaxId());
    if (m_mapType != MAP_TYPE_SERVER && m_scene)
        m_map->SetScene(m_scene);
    m_state = MAP_LOADER_CREATING;
}

void CMapLoader::CreateNextModule() {
    unsigned count = 0;
    const MapModuleInfo* list = m_registry->List(m_mapType, &count);
    // The end of the list takes a step of its own, after the last entry was handled.
    if (m_nextModule >= count) {
        m_state = MAP_LOADER_DONE;
        return;
    }
    // The index moves on before the creation, so an entry is tried once whatever its outcome.
    const MapModuleInfo& info = list[m_nextModule++];
    // A mask of 0 means every map type. Mask 3 admits type 1 (3 & 2 is not 0) but not type 2 (3 &
    // 4 is 0).
    const bool inType = !info.mapTypeMask || (info.mapTypeMask & (1u << m_mapType));
    if (!info.create || !inType)
        return;
    const MapModuleCreateParams params = {MAP_LOADER_DEFAULT_DIM, MAP_LOADER_DEFAULT_DIM, m_rect,
                                          0};
    IMapModule* module = info.create(m_map, &params, m_packFile);
    if (!module) {
        FailModules();
        return;
    }
    ASSERTMSG(info.id < m_registry->MaxId(), "moduleInfo.id < s_maxModuleId");
    // Set at once, so that the create procedures of later entries find this module through the
    // map.
    m_map->SetModule(info.id, module);
}

// A module could not be made: the modules made so far go, in list order,
// then the map.
void CMapLoader::FailModules() {
    unsigned count = 0;
    const MapModuleInfo* list = m_registry->List(m_mapType, &count);
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t id = list[i].id;
        if (!m_map->HasModule(id))
            continue;
        if (list[i].destroy)
            list[i].destroy(m_map->GetModule(id), id);
        // The slot is emptied so that deleting the map does not destroy the module a second time.
        m_map->SetModule(id, nullptr);
    }
    delete m_map;
    m_map = nullptr;
    m_state = MAP_LOADER_FAILED;
}

// Entries tried over entries listed: 4 of 5 gives 0.8. An empty list reports 0 until the state is
// done, and a failed load keeps its last fraction.
float CMapLoader::GetLoadProgress() {
    unsigned count = 0;
    m_registry->List(m_mapType, &count);
    if (m_state == MAP_LOADER_DONE)
        return 1.0f;
    return count ? float(m_nextModule) / float(count) : 0.0f;
}

// The caller owns the result and deletes it. Call it once the state is MAP_LOADER_DONE, because
// the steps before that still use m_map. A second call asserts and returns null.
NMap::IMap* CMapLoader::TakeMap() {
    ASSERTMSG(m_map != nullptr, "m_map != NULL");
    NMap::IMap* map = m_map;
    m_map = nullptr;
    return map;
}

}  // namespace

IMapLoader* MapLoaderCreateWith(const char16_t* name, uint32_t mapType, CIGrScene* scene,
                                const MapRect& rect, const MapLoaderSetup& setup) {
    return new CMapLoader(name, mapType, scene, rect, setup);
}

IMapLoader* MapLoaderCreate(const char16_t* name, uint32_t mapType, CIGrScene* scene,
                            const MapRect& rect) {
    return MapLoaderCreateWith(name, mapType, scene, rect, MapLoaderSetup());
}
