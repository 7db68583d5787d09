#pragma once
// Test support of the map debug drawing: collision chunks built in a record
// heap (the records in place, as a model file's "COLL" chunk holds them),
// and maps of generated terrain over a rectangle.

#include "Engine/Map/MapDebug.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Tests/TestTerrain.h"

#include <memory>
#include <vector>

struct SMapDebugTestMesh {
    std::vector<Vec3> vertices;
    std::vector<uint16_t> indices;
};

// The collision records of the meshes, in heap.
inline const ModelFileCollisionV10* MapDebugTestCollision(NPackFile::CRecordHeap* heap,
                                                          const std::vector<SMapDebugTestMesh>& meshes) {
    auto* root = ModelFileNew<ModelFileCollisionV10>(heap);
    ModelCollisionMeshV10* records = ModelFileNewArray(heap, &root->meshes, uint32_t(meshes.size()));
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (void* vertices = ModelFileNewArray(heap, &records[i].vertices, uint32_t(meshes[i].vertices.size())))
            std::memcpy(vertices, meshes[i].vertices.data(), sizeof(Vec3) * meshes[i].vertices.size());
        ModelFileCopyArray(heap, &records[i].indices, meshes[i].indices.data(), uint32_t(meshes[i].indices.size()));
    }
    return root;
}

// A client map over (0, 0) to (chunks x 3,072) on both axes with a
// terrain of those chunks whose heights come from the function; its
// parameters and terrain are the map's.
class CMapDebugTestMap {
public:
    CMapDebugTestMap(uint32_t chunks, CTestTerrain::FHeight height) {
        MapTestFillRegistry(&m_registry);
        m_map = std::make_unique<NMap::CMap>(u"maps/debug", MAP_TYPE_CLIENT, 0, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        auto* params = new CMapTestParams(&m_log, "Params");
        const float edge = float(chunks) * MAP_DEBUG_CELL_SIZE;
        params->rect = {0.0f, 0.0f, edge, edge};
        m_map->SetModule(MAP_MODULE_PARAMS, params);
        m_map->SetModule(MAP_MODULE_TERRAIN, new CTestTerrain(chunks, chunks, 0.0f, edge, std::move(height)));
    }

    NMap::CMap* Get() { return m_map.get(); }

private:
    CMapModuleRegistry m_registry;
    MapTestLog m_log;
    std::unique_ptr<NMap::CMap> m_map;
};
