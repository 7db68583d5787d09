// Map module 4's procedures, and the cube-map context as the environments
// reach it.

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/CubeMap/CubeMapFormat.h"
#include "Engine/Map/CubeMap/CubeMapManager.h"
#include "Engine/Map/MapObject.h"

#include <cstring>

// Without a pack file the manager starts empty. If loading fails, the half-filled manager is
// deleted and null is returned, so the caller has nothing to free.
IMapModule* CubeMapCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* manager = new CCubeMapManager(map);
    if (packFile && !manager->Load(packFile)) {
        delete manager;
        return nullptr;
    }
    return manager;
}

// Returns 1 when the target is as it should be and 0 on failure. A client strip uses up the
// source's chunk, so a second one from the same source returns 0.
uint32_t CubeMapStrip(IPackFile* source, IPackFile* target, uint32_t mapType) {
    if (mapType == MAP_TYPE_SERVER)
        return 1;
    const auto* chunk = static_cast<const PackMapCubeMapV3*>(
        PackFileLockChunkChecked(source, CUBE_MAP_FOURCC, CUBE_MAP_VERSION, g_packMapCubeMapV3Def));
    if (!chunk || !target) {
        // The lock is given back only if it was taken; a null target can arrive with a valid
        // chunk.
        if (chunk)
            source->UnlockChunk(CUBE_MAP_FOURCC);
        return 0;
    }
    // The tool records stay behind: the copy's top record names no params.
    // The source's chunk is released after the copy, so its own top record
    // is the one emptied.
    auto* top = const_cast<PackMapCubeMapV3*>(chunk);
    top->paramsArray.Set(nullptr, 0);
    target->WriteChunk(CUBE_MAP_FOURCC, CUBE_MAP_VERSION, g_packMapCubeMapV3Def, top);
    // The chunk's memory backs top, so the unlock and removal must follow the write.
    source->UnlockChunk(CUBE_MAP_FOURCC);
    source->RemoveChunk(CUBE_MAP_FOURCC);
    return 1;
}

ICubeMapContext* CubeMapFindContext() {
    if (!MapThunkIsMapCreated())
        return nullptr;
    // The cast also gives null when the slot is empty or holds a module of another kind.
    return dynamic_cast<ICubeMapContext*>(MapThunkGetModule(MAP_MODULE_CUBE_MAP));
}

// A null context is an ordinary case: CubeMapFindContext returns it when there is no map.
void CubeMapSetScriptInShape(ICubeMapContext* context, const NMap::IMapShape* shape, bool flag) {
    if (!context || !shape)
        return;
    switch (shape->QueryType()) {
    case NMap::MAP_SHAPE_SPHERE: {
        const auto* sphere = static_cast<const NMap::CMapSphere*>(shape);
        // The outer radius is what counts, so a sample in the blend zone is switched too.
        context->SetScriptInSphere(sphere->m_center, sphere->m_outerRadius, flag);
        break;
    }
    case NMap::MAP_SHAPE_CYLINDER: {
        // The cylinder reaches m_height above and below its centre.
        const auto* cylinder = static_cast<const NMap::CMapCylinder*>(shape);
        // A cylinder with m_height 5 is passed on with height 10.
        context->SetScriptInCylinder(cylinder->m_center, cylinder->m_outerRadius, 2.0f * cylinder->m_height, flag);
        break;
    }
    case NMap::MAP_SHAPE_POLYGON: {
        const auto* polygon = static_cast<const NMap::CMapPoly*>(shape);
        context->SetScriptInPolygon(polygon->m_points.Ptr(), polygon->m_points.Count(),
                                    {polygon->m_zMin, polygon->m_zMax}, flag);
        break;
    }
    case NMap::MAP_SHAPE_COMPOUND: {
        const auto* compound = static_cast<const NMap::CMapCompound*>(shape);
        // Children are reported one by one, and nested compounds are followed by recursion.
        for (unsigned i = 0; i < compound->Count(); ++i)
            CubeMapSetScriptInShape(context, compound->GetChild(i), flag);
        break;
    }
    default:
        break;
    }
}
