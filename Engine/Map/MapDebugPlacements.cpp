// The collision meshes the debug drawing places: those of the props and of
// the collidable ground-cover instances over a cell.

#include "Engine/Map/MapDebug.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/Prop/PrApi.h"
#include "Engine/Map/Zones/ZnApi.h"
#include "Engine/Map/Zones/ZnPlacement.h"

// Finds the props over rect, keeps those whose model file opens, and passes their placements to
// AddPlacements as one batch; AddZones takes the same path for ground cover.
void CMapDebug::AddProps(NMap::IMap* map, const MapRect& rect, MapDebugTriangles* list) {
    // The cast gives null for a null module and for one without the tool interface, so both end in
    // the early return with list untouched.
    auto* props = dynamic_cast<MapPropNs::IPropContextTool*>(MapDebugModule(map, MAP_MODULE_PROP));
    const MapRect* mapRect = map ? map->GetRect() : nullptr;
    if (!props || !mapRect)
        return;
    TFArray<MapPropNs::IProp*> found(MEM_ARENA_DEFAULT);
    found.SetGrowSize(64);
    props->FindPropsInRect(rect, *mapRect, &found);
    TFArray<MapDebugPlacement> placements(MEM_ARENA_DEFAULT);
    placements.SetGrowSize(8);
    for (MapPropNs::IProp* prop : found) {
        ASSERT(prop != nullptr);
        if (!prop)
            continue;
        // Zeroed so that a field GetInfo leaves unset reads as 0.
        MapPropNs::PropToolInfo info = {};
        prop->GetInfo(&info);
        const char16_t* name = prop->GetFilename();
        // One unopenable model drops only its own prop; the rest still count.
        if (OpenModelFile(name))
            placements.Add({info.position, info.rotation, info.scale, name});
    }
    // Also reached with nothing kept, so AddPlacements must accept a count of 0.
    AddPlacements(placements.Ptr(), placements.Count(), list);
}

void CMapDebug::AddZones(NMap::IMap* map, const MapRect& rect, MapDebugTriangles* list) {
    auto* zones = dynamic_cast<MapZone::IZoneContext*>(MapDebugModule(map, MAP_MODULE_ZONE));
    if (!zones)
        return;
    TFArray<MapZone::PlacementInstance> instances(MEM_ARENA_DEFAULT);
    instances.SetGrowSize(7);
    // Needs no map rectangle, unlike the prop search, so only the module is checked above.
    zones->CollectPlacements(instances, rect, MapZone::ZONE_COLLECT_COLLIDABLE);
    TFArray<MapDebugPlacement> placements(MEM_ARENA_DEFAULT);
    placements.SetGrowSize(8);
    for (const MapZone::PlacementInstance& instance : instances) {
        // Tested per instance: three instances of one file make three OpenModelFile calls.
        if (OpenModelFile(instance.file))
            placements.Add({instance.position, instance.rotation, instance.scale, instance.file});
    }
    AddPlacements(placements.Ptr(), placements.Count(), list);
}
