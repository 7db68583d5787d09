#pragma once
// Test support: a bare client map (no modules) as the calling thread's
// map, for the camera, which is placed only where a map exists. Made after
// the thread's property context and gone before it.

#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"

class CWvTestMap {
public:
    CWvTestMap() : m_map(new NMap::CMap(u"maps/worldview", MAP_TYPE_CLIENT, 0, &m_registry)) {
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        MapThunkSetMap(m_map);
    }
    ~CWvTestMap() { MapThunkDestroyMap(); }
    CWvTestMap(const CWvTestMap&) = delete;
    CWvTestMap& operator=(const CWvTestMap&) = delete;

    NMap::CMap* Get() const { return m_map; }

private:
    CMapModuleRegistry m_registry;
    NMap::CMap* m_map;
};
