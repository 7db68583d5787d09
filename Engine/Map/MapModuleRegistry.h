#pragma once
// The module lists of the three map types: records appended in registration
// order, then sorted so that every module follows those it depends on.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModule.h"

class CMapModuleRegistry {
public:
    CMapModuleRegistry();

    // Asserts an id below MODULE_COUNT_MAX (and refuses the record).
    void Register(const MapModuleInfo& info);
    // Asserts a map type below MAP_TYPES and a possible order (and leaves the
    // list as far as it got).
    void Sort(uint32_t mapType);
    void Destroy(uint32_t mapType, unsigned moduleCount, IMapModule** modules) const;
    const MapModuleInfo* List(uint32_t mapType, unsigned* count) const;
    uint32_t MaxId() const { return m_maxModuleId; }
    bool IsComplete() const { return m_complete; }
    void SetComplete() { m_complete = true; }

private:
    TFArray<MapModuleInfo> m_lists[::MAP_TYPES];
    uint32_t m_maxModuleId = MODULE_COUNT_MAX - 1;
    bool m_complete = false;
};

// The process-wide registry that MapModulesInit fills.
CMapModuleRegistry* MapModuleRegistryGet();
// Registers the built-in records and the extras into a registry and sorts its
// client list (MapModulesInit on a registry of one's own).
void MapModuleRegistryFill(CMapModuleRegistry* registry, unsigned extraCount,
                           const MapModuleInfo* extraInfos);
