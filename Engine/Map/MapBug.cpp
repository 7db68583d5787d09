/*
 * Finds a map's note by key; a missing map, module or key, or another module type, gives null.
 */
#include "Engine/Map/MapBug.h"

#include "Engine/Map/MapObject.h"

const MapBugEntry* MapBugFind(NMap::IMap* map, uint32_t key) {
    if (!map || !map->HasModule(MAP_MODULE_UNUSED_8))
        return nullptr;
    const auto* bugs = dynamic_cast<const IMapBugModule*>(map->GetModule(MAP_MODULE_UNUSED_8));
    return bugs ? bugs->FindBug(key) : nullptr;
}
