// The thread's map: it lives in the map slot of the thread's property
// context, and goes with the context.

#include "Core/Common/Prop.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"

namespace {

NMap::IMap* MapThunkSlotMap() {
    return static_cast<NMap::IMap*>(GetContextSafe()->slots[PROP_SLOT_MAP]);
}

// Called with the slot's value for a context being torn down. It deletes through the IMap type,
// the same type the slot is read back as.
void MapThunkDestroySlot(void* value) {
    delete static_cast<NMap::IMap*>(value);
}

// The comma expression makes the registration run while this file's statics are initialised; the
// constant itself is just true.
const bool s_mapSlotRegistered =
    (PropRegisterDestroyProc(PROP_SLOT_MAP, MapThunkDestroySlot), true);

// The cast is unchecked, so each caller must pair the id with the interface stored under it. A
// null module stays null.
template <class T>
T* MapThunkModule(uint32_t id) {
    return static_cast<T*>(MapThunkGetModule(id));
}

}  // namespace

NMap::IMap* MapThunkGetMap() {
    return MapThunkSlotMap();
}

bool MapThunkIsMapCreated() {
    return MapThunkSlotMap() != nullptr;
}

void MapThunkSetMap(NMap::IMap* map) {
    NMap::IMap* old = MapThunkSlotMap();
    // Setting the current map again must do nothing, or the map would be deleted and then stored.
    if (old == map)
        return;
    // The slot is emptied before the delete, so code run by the old map's destructor finds no map
    // instead of a half-destroyed one.
    PropSetSlot(PROP_SLOT_MAP, nullptr);
    delete old;
    PropSetSlot(PROP_SLOT_MAP, map);
}

void MapThunkDestroyMap() {
    MapThunkSetMap(nullptr);
}

// Null both when the thread has no map and when the map has no such module.
IMapModule* MapThunkGetModule(uint32_t id) {
    NMap::IMap* map = MapThunkSlotMap();
    return map ? map->GetModule(id) : nullptr;
}

IMapAudioContext* MapThunkGetAudio() {
    return MapThunkModule<IMapAudioContext>(MAP_MODULE_AUDIO);
}

IMapCollide* MapThunkGetCollide() {
    return MapThunkModule<IMapCollide>(MAP_MODULE_COLLIDE);
}

IMapDecal* MapThunkGetDecal() {
    return MapThunkModule<IMapDecal>(MAP_MODULE_DECAL);
}

NMap::IEnv::IEnvContext* MapThunkGetEnvironment() {
    return MapThunkModule<NMap::IEnv::IEnvContext>(MAP_MODULE_ENVIRONMENT);
}

IMapLight* MapThunkGetLight() {
    return MapThunkModule<IMapLight>(MAP_MODULE_LIGHT);
}

IMapMorphRegion* MapThunkGetMorphRegion() {
    return MapThunkModule<IMapMorphRegion>(MAP_MODULE_MORPH_REGION);
}

IMapProp* MapThunkGetProp() {
    return MapThunkModule<IMapProp>(MAP_MODULE_PROP);
}

ITerrainClient* MapThunkGetTerrainClient() {
    return MapThunkModule<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT);
}

IMapZone* MapThunkGetZone() {
    return MapThunkModule<IMapZone>(MAP_MODULE_ZONE);
}

IAreaContext* MapThunkGetArea() {
    return MapThunkModule<IAreaContext>(MAP_MODULE_AREA);
}
