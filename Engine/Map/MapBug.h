#pragma once
// The developers' notes of a map (its bug module, MAP_MODULE_UNUSED_8):
// numbered entries with a title, found by key. No map type registers the
// module, since the map files carry no notes: every lookup answers none
// until a map writer adds them. Client context thread only.

#include "Engine/Map/MapModule.h"

#include <cstdint>

namespace NMap {
class IMap;
}

struct MapBugEntry {
    uint32_t number;
    const char16_t* title;
};

class IMapBugModule : public IMapModule {
public:
    // Null for an unknown key.
    virtual const MapBugEntry* FindBug(uint32_t key) const = 0;
};

// The note of the key in the map's bug module; null for a null map, a map
// without the module or an unknown key.
const MapBugEntry* MapBugFind(NMap::IMap* map, uint32_t key);
