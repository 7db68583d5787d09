// The layouts and conversion steps of the physics chunks "phys" and "pnvm"
// (docs/map-chunks.md). No module of this client reads them; they are
// brought up to date so that a map written again carries them as current.

#include "Engine/Map/Format/MfOldProp.h"
#include "Engine/Map/Format/MfOldPropInt.h"

#include <cstring>

using namespace NPackFile;

namespace {

// Records placed on the map before version 7: cleared on the way up.
const PackTypeDef s_physicsModelV1Def[] = {
    {PACK_TYPE_FILENAME, "mesh", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPhysicsModel", nullptr, sizeof(PackMapPhysicsModelV1)},
};

#define MF_PHYSICS_BOUNDS \
    {PACK_TYPE_FLOAT3, "boundsMin", nullptr, 0}, {PACK_TYPE_FLOAT3, "boundsMax", nullptr, 0}
#define MF_PHYSICS_V1_FIELDS                                                 \
    MF_PHYSICS_BOUNDS, {PACK_TYPE_ARRAY, "propModelArray", s_physicsModelV1Def, 0}, \
        {PACK_TYPE_ARRAY, "obsModelArray", s_physicsModelV1Def, 0},             \
        {PACK_TYPE_ARRAY, "terrainModelArray", s_physicsModelV1Def, 0}
#define MF_PHYSICS_ZONE_MODELS {PACK_TYPE_ARRAY, "zoneModelArray", s_physicsModelV1Def, 0}

const PackTypeDef s_physicsV1Def[] = {
    MF_PHYSICS_V1_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapPhysics", nullptr, sizeof(PackMapPhysicsV1)},
};
const PackTypeDef s_physicsV2Def[] = {
    MF_PHYSICS_V1_FIELDS,
    MF_PHYSICS_ZONE_MODELS,
    {PACK_TYPE_TERMINATOR, "PackMapPhysics", nullptr, sizeof(PackMapPhysicsV2)},
};
const PackTypeDef s_physicsV4Def[] = {
    MF_PHYSICS_V1_FIELDS,
    MF_PHYSICS_ZONE_MODELS,
    {PACK_TYPE_ARRAY, "navMesh", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPhysics", nullptr, sizeof(PackMapPhysicsV4)},
};

const PackTypeDef s_physicsObjectV7Def[] = {
    {PACK_TYPE_FILENAME, "mesh", nullptr, 0},
    {PACK_TYPE_POINTER, "physics", g_sceneFilePhysicsV7Def, 0},
    {PACK_TYPE_POINTER, "game", g_sceneFileGameV6Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPhysicsObject", nullptr, sizeof(PackMapPhysicsObjectV7)},
};
const PackTypeDef s_physicsObjectV9Def[] = {
    {PACK_TYPE_FILENAME, "mesh", nullptr, 0},
    {PACK_TYPE_ARRAY, "sceneFilePtr", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPhysicsObject", nullptr, sizeof(PackMapPhysicsObjectV9)},
};

#define MF_PHYSICS_BLOCK(version, objectDef, Object)                                   \
    const PackTypeDef s_physicsBlock##version##Def[] = {                               \
        {PACK_TYPE_ARRAY, "objectArray", objectDef, 0},                                \
        {PACK_TYPE_TERMINATOR, "PackMapPhysicsBlock", nullptr, sizeof(TPackMapPhysicsBlock<Object>)}}; \
    const PackTypeDef s_physics##version##Def[] = {                                    \
        MF_PHYSICS_BOUNDS,                                                             \
        {PACK_TYPE_ARRAY, "blockArray", s_physicsBlock##version##Def, 0},              \
        {PACK_TYPE_TERMINATOR, "PackMapPhysics", nullptr, sizeof(TPackMapPhysicsV8<Object>)}};

MF_PHYSICS_BLOCK(V8, s_physicsObjectV7Def, PackMapPhysicsObjectV7)
MF_PHYSICS_BLOCK(V9, s_physicsObjectV9Def, PackMapPhysicsObjectV9)

#define MF_NAV_MESH_V1_FIELDS                                                    \
    MF_PHYSICS_BOUNDS, {PACK_TYPE_ARRAY, "navMesh", PackDefByte, 0},             \
        {PACK_TYPE_ARRAY, "graph", PackDefByte, 0}

const PackTypeDef s_navMeshV0Def[] = {
    {PACK_TYPE_ARRAY, "navMesh", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPhysicsNavMesh", nullptr, sizeof(PackMapPhysicsNavMeshV0)},
};
const PackTypeDef s_navMeshV1Def[] = {
    MF_NAV_MESH_V1_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapPhysicsNavMesh", nullptr, sizeof(PackMapPhysicsNavMeshV1)},
};
const PackTypeDef s_navMeshV2Def[] = {
    MF_NAV_MESH_V1_FIELDS,
    {PACK_TYPE_ARRAY, "mediator", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPhysicsNavMesh", nullptr, sizeof(PackMapPhysicsNavMeshV2)},
};

template <class TRoot>
void MfClear(void* newData) {
    std::memset(newData, 0, sizeof(TRoot));
}

// Initial capacity of a scene file's bytes.
constexpr unsigned MF_SCENE_FILE_RESERVE = 8192;

}  // namespace

const PackTypeDef g_sceneFileGameV6Def[] = {
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_QWORD, "surface", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "SceneFileGame", nullptr, sizeof(SceneFileGameV6)},
};

const PackTypeDef g_sceneFilePhysicsV7Def[] = {
    {PACK_TYPE_FLOAT, "mass", nullptr, 0},
    {PACK_TYPE_FLOAT, "friction", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "SceneFilePhysics", nullptr, sizeof(SceneFilePhysicsV7)},
};

// Versions 2 and 3 share a layout, as do 4 to 6, 7 and 8, and 9 and 10.
const PackFilterVersion g_mapPhysicsVersions[MAP_PHYSICS_VERSION_COUNT] = {
    {nullptr, nullptr, 0},
    {s_physicsV1Def, MfPhysicsStepClearV1, 0},
    {s_physicsV2Def, MfPhysicsStepNoZoneModels, 0},
    {s_physicsV2Def, nullptr, 0},
    {s_physicsV4Def, MfPhysicsStepClearV4, 0},
    {s_physicsV4Def, MfPhysicsStepClearV4, 0},
    {s_physicsV4Def, MfPhysicsStepClearV4, 0},
    {s_physicsV8Def, nullptr, 0},
    {s_physicsV8Def, nullptr, 0},
    {s_physicsV9Def, MfPhysicsStepSceneFiles, 0},
    {s_physicsV9Def, nullptr, 0},
};

const PackFilterVersion g_mapPhysicsNavMeshVersions[MAP_PHYSICS_NAV_MESH_VERSION_COUNT] = {
    {s_navMeshV0Def, nullptr, 0},
    {s_navMeshV1Def, MfPhysicsNavMeshStepClear, 0},
    {s_navMeshV2Def, nullptr, 0},
};

const PackTypeDef* MapPhysicsRootDef(uint32_t version) {
    return version < MAP_PHYSICS_VERSION_COUNT ? g_mapPhysicsVersions[version].rootType : nullptr;
}

const PackTypeDef* MapPhysicsNavMeshRootDef(uint32_t version) {
    return version < MAP_PHYSICS_NAV_MESH_VERSION_COUNT ? g_mapPhysicsNavMeshVersions[version].rootType : nullptr;
}

bool MapPhysicsSceneFileWrite(const SceneFileGameV6* game, const SceneFilePhysicsV7* physics,
                              TFArray<uint8_t>* bytes) {
    bytes->SetCount(0);
    if (!game && !physics)
        return false;
    IPackFile* file = PackFileCreateEmpty(SCENE_FILE_TYPE);
    const bool written =
        (!game || file->WriteChunk(SCENE_FILE_GAME_FOURCC, SCENE_FILE_GAME_VERSION, g_sceneFileGameV6Def, game)) &&
        (!physics ||
         file->WriteChunk(SCENE_FILE_PHYSICS_FOURCC, SCENE_FILE_PHYSICS_VERSION, g_sceneFilePhysicsV7Def, physics));
    if (written) {
        bytes->SetGrowSize(TFArray<uint8_t>::DEFAULT_GROW_SIZE);
        bytes->SetAlloc(MF_SCENE_FILE_RESERVE, 0);
        file->Save(bytes);
    }
    file->Release();
    return written && bytes->Count();
}

void MfPhysicsStepClearV1(void*, const void*, void* newData, CRecordHeap*) {
    MfClear<PackMapPhysicsV1>(newData);
}

void MfPhysicsStepNoZoneModels(void*, const void*, void* newData, CRecordHeap*) {
    static_cast<PackMapPhysicsV2*>(newData)->zoneModelArray.Set(nullptr, 0);
}

void MfPhysicsStepClearV4(void*, const void*, void* newData, CRecordHeap*) {
    MfClear<PackMapPhysicsV4>(newData);
}

void MfPhysicsNavMeshStepClear(void*, const void*, void* newData, CRecordHeap*) {
    MfClear<PackMapPhysicsNavMeshV1>(newData);
}

void MfPhysicsStepSceneFiles(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const auto* old = static_cast<const PackMapPhysicsV8*>(oldData);
    auto* root = static_cast<PackMapPhysicsV9*>(newData);
    const uint32_t blockCount = root->blockArray.Count();
    if (old->blockArray.Count() != blockCount)
        return PackFilterRefuse("the old and new physics block counts differ");
    TFArray<uint8_t> bytes(MEM_ARENA_DEFAULT);
    for (uint32_t b = 0; b < blockCount; ++b) {
        const TPackArray<PackMapPhysicsObjectV7>& oldObjects = old->blockArray.Data()[b].objectArray;
        const TPackArray<PackMapPhysicsObjectV9>& objects = root->blockArray.Data()[b].objectArray;
        if (oldObjects.Count() != objects.Count())
            return PackFilterRefuse("the old and new physics object counts differ");
        for (uint32_t o = 0; o < objects.Count(); ++o) {
            const PackMapPhysicsObjectV7& from = oldObjects.Data()[o];
            if (!from.game && !from.physics)
                continue;
            if (!MapPhysicsSceneFileWrite(from.game.Get(), from.physics.Get(), &bytes))
                return PackFilterRefuse("a scene file cannot be written");
            void* copy = heap->Dup(bytes.Ptr(), bytes.Count());
            if (!copy)
                return PackFilterRefuse("the scene files do not fit in the record heap");
            objects.Data()[o].sceneFilePtr.Set(static_cast<const uint8_t*>(copy), bytes.Count());
        }
    }
}
