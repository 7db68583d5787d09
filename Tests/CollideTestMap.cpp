// A thread's map with a collision scene over a recording world.

#include "Tests/CollideTestMap.h"

#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"

#include <memory>

namespace {

MapCollide::CCollideScene* CollideTestMapScene() {
    // Gives null when there is no current scene or it is of another type; callers test for that.
    return dynamic_cast<MapCollide::CCollideScene*>(CollideSceneGet());
}

}  // namespace

void CollideTestMapCreate() {
    // Built on the first call and never freed, so every later map shares it.
    static CMapModuleRegistry* s_registry = [] {
        auto* registry = new CMapModuleRegistry;
        MapTestFillRegistry(registry);
        return registry;
    }();
    auto* map = new NMap::CMap(u"maps/collide", MAP_TYPE_CLIENT, 0, s_registry);
    map->ReserveModules(MODULE_COUNT_MAX - 1);
    map->SetModule(MAP_MODULE_COLLIDE,
                   new MapCollide::CCollideScene(map, {}, std::make_unique<CollideTest::CTestSceneWorld>()));
    // Hands the map over; no pointer is kept here, and CollideTestMapDestroy ends it through the
    // same interface.
    MapThunkSetMap(map);
}

void CollideTestMapDestroy() {
    MapThunkDestroyMap();
}

bool CollideTestMapFindNotify(const ICollideSceneNotify* notify, int32_t* priority) {
    MapCollide::CCollideScene* scene = CollideTestMapScene();
    // Without a scene this is false and priority stays unwritten.
    return scene && scene->FindNotify(notify, priority);
}

uint32_t CollideTestMapAdvance(float seconds) {
    MapCollide::CCollideScene* scene = CollideTestMapScene();
    if (!scene)
        return 0;
    // The counter is read after advancing, so it includes any steps made by this call.
    scene->Advance(seconds);
    return scene->GetStepCounter();
}
