/*
 * Keeps one list of module records per map type in a single process-wide registry, and orders each
 * list so that modules follow what they depend on. Records are registered first, then a list is
 * sorted, then callers walk it to create modules and Destroy walks it backwards. The free
 * functions forward to that registry; those that register hold its lock. Two shared strip
 * procedures at the end serve the records.
 */
#include "Engine/Map/MapModule.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Services/Packfile/PackFile.h"

#include <utility>

CMapModuleRegistry::CMapModuleRegistry() {
    for (TFArray<MapModuleInfo>& list : m_lists)
        list.SetGrowSize(7);
}

void CMapModuleRegistry::Register(const MapModuleInfo& info) {
    ASSERTMSG(info.id < MODULE_COUNT_MAX, "moduleInfo.id < MODULE_COUNT_MAX");
    if (m_complete || info.id >= MODULE_COUNT_MAX)
        return;
    // A mask of 3 (bits 0 and 1) puts copies in the full and client lists, each sorted separately.
    for (uint32_t type = 0; type < MAP_TYPES; ++type) {
        if (info.mapTypeMask & (1u << type))
            m_lists[type].Add(info);
    }
    if (info.id >= m_maxModuleId)
        m_maxModuleId = info.id;
}

// Sorts in place: entries before i are placed, and placed holds their id bits. An entry still
// waiting for a dependency is swapped towards the back, and the one swapped in is tried next. With
// [id 1 needing id 2, id 2], the first pass swaps them and places id 2 (placed = 4); the second
// places id 1.
void CMapModuleRegistry::Sort(uint32_t mapType) {
    ASSERT(mapType < MAP_TYPES);
    if (mapType >= MAP_TYPES)
        return;
    TFArray<MapModuleInfo>& list = m_lists[mapType];
    const int count = int(list.Count());
    uint32_t placed = 0;
    int i = 0;
    while (i < count) {
        bool progress = false;
        for (int j = count - 1; j >= i;) {
            if (list[unsigned(i)].dependencies[mapType] & ~placed) {
                std::swap(list[unsigned(i)], list[unsigned(j)]);
                --j;
            } else {
                placed |= 1u << (list[unsigned(i)].id % 32);
                ++i;
                progress = true;
            }
        }
        // A whole pass placed nothing, so the remaining entries wait on each other or on an id
        // absent from this list. The list stays partly ordered.
        if (!progress) {
            ASSERT_ALWAYS("Dependency-sorting failed.");
            return;
        }
    }
}

// Going backwards through a sorted list destroys a module before those it depends on. The modules
// array is indexed by id, not by list position, and each visited slot ends null.
void CMapModuleRegistry::Destroy(uint32_t mapType, unsigned moduleCount,
                                 IMapModule** modules) const {
    unsigned count = 0;
    const MapModuleInfo* list = List(mapType, &count);
    for (unsigned n = count; n-- > 0;) {
        const MapModuleInfo& info = list[n];
        ASSERTMSG(info.id < moduleCount, "ptr->id < moduleCount");
        if (info.id >= moduleCount)
            continue;
        if (info.destroy && modules[info.id])
            info.destroy(modules[info.id], info.id);
        modules[info.id] = nullptr;
    }
}

const MapModuleInfo* CMapModuleRegistry::List(uint32_t mapType, unsigned* count) const {
    ASSERTMSG(mapType < MAP_TYPES, "mapType < MAP_TYPES");
    if (mapType >= MAP_TYPES) {
        *count = 0;
        return nullptr;
    }
    *count = m_lists[mapType].Count();
    return m_lists[mapType].Ptr();
}

namespace {

CCritSect& MapModuleRegistryLock() {
    static CCritSect s_lock;
    return s_lock;
}

}  // namespace

CMapModuleRegistry* MapModuleRegistryGet() {
    static CMapModuleRegistry s_registry;
    return &s_registry;
}

// Only the client list is sorted here; the others keep registration order until MapModulesSort is
// called. Sorting comes before SetComplete because a completed registry skips it on later calls.
void MapModuleRegistryFill(CMapModuleRegistry* registry, unsigned extraCount,
                           const MapModuleInfo* extraInfos) {
    unsigned builtInCount = 0;
    const MapModuleInfo* builtIn = MapModulesBuiltIn(&builtInCount);
    for (unsigned i = 0; i < builtInCount; ++i)
        registry->Register(builtIn[i]);
    for (unsigned i = 0; i < extraCount; ++i)
        registry->Register(extraInfos[i]);
    if (!registry->IsComplete())
        registry->Sort(MAP_TYPE_CLIENT);
    registry->SetComplete();
}

void MapModuleDelete(IMapModule* module, uint32_t id) {
    delete module;
}

void MapModulesInit(unsigned extraCount, const MapModuleInfo* extraInfos) {
    CCritSectScope scope(MapModuleRegistryLock());
    MapModuleRegistryFill(MapModuleRegistryGet(), extraCount, extraInfos);
}

void MapModuleRegister(const MapModuleInfo& info) {
    CCritSectScope scope(MapModuleRegistryLock());
    MapModuleRegistryGet()->Register(info);
}

void MapModulesSort(uint32_t mapType) {
    MapModuleRegistryGet()->Sort(mapType);
}

void MapModulesDestroy(uint32_t mapType, unsigned moduleCount, IMapModule** modules) {
    MapModuleRegistryGet()->Destroy(mapType, moduleCount, modules);
}

const MapModuleInfo* MapModulesGetList(uint32_t mapType, unsigned* count) {
    return MapModuleRegistryGet()->List(mapType, count);
}

uint32_t MapModulesMaxId() {
    return MapModuleRegistryGet()->MaxId();
}

uint32_t MapModuleCopyNothing(IPackFile*, IPackFile*, uint32_t) {
    return 1;
}

uint32_t MapModuleCopyClientChunk(IPackFile* source, IPackFile* target, uint32_t mapType,
                                  uint32_t fourcc, uint32_t version, const NPackFile::PackTypeDef* def) {
    if (mapType == MAP_TYPE_SERVER || !source || !target)
        return 0;
    const void* chunk = PackFileLockChunkChecked(source, fourcc, version, def);
    if (!chunk)
        return 0;
    const bool copied = target->WriteChunk(fourcc, version, def, chunk) != 0;
    // Released after the write, which reads straight from the locked chunk, and on failure too.
    source->UnlockChunk(fourcc);
    return copied ? 1 : 0;
}
