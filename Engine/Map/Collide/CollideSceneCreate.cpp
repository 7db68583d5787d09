/*
 * Builds a map's collision scene from its terrain and, when the pack file has one, its collision
 * chunk. CollideSceneMake locks the chunk, sizes and creates the scene, then runs the terrain and
 * chunk passes, which call back into a builder sink for each tile or record. The builder turns
 * each call into a model, hands it to the scene and puts its body, if it got one, into the world.
 * All of this happens inside one batch, and the chunk stays locked until the import is over.
 */
#include "Engine/Map/Collide/CollideSceneCreate.h"

#include "Engine/Map/Collide/CollideCreate.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"
#include "Kits/Physics/Physics.h"
#include "Services/Packfile/PackFile.h"

namespace MapCollide {

namespace {

// The scene's geometry set, owned by the scene with its models.
class CGeometrySetOwned final : public ISceneOwned {
public:
    CGeometrySet& Set() { return m_set; }

private:
    CGeometrySet m_set;
};

// Makes and adds the models that creation asks for, inside the scene's
// creation batch.
class CCollideSceneBuilder final : public ICollideCreateSink {
public:
    CCollideSceneBuilder(CCollideScene* scene, ITerrain* terrain, CollideCreateCounts* counts)
        : m_scene(scene), m_terrain(terrain), m_counts(counts) {}

    // The position arrives in kit units already, unlike the record positions of the other
    // callbacks, which go through KitPoint. A model without a body stays with the scene and is
    // still counted.
    void OnTerrainTile(const Vec3& kitPosition, const MapSampleRect& rect) override {
        auto* model = new CModelTerrainOwned(m_terrain, rect);
        m_scene->AdoptModel(model);
        if (CPhysBody* body = model->Model().CreateBody(kitPosition, CollideEntityUserData(&model->Model())))
            AddBody(body);
        ++m_counts->terrain;
    }
    void OnObstacle(CGeometry* geometry, const PackMapCollideObstacleV14& record) override {
        auto* model = new CModelObstacle(geometry);
        m_scene->AdoptModel(model);
        if (CPhysBody* body = model->CreateBody(KitPoint(record.position))) {
            // The counter moves only when a body was made, and props draw from it too. If the
            // second of three obstacles gets no body, the others take colours 0 and 1 while the
            // obstacle count reaches 3.
            model->SetDebugColour(CollideObstacleColour(m_colourCounter++));
            AddBody(body);
        }
        ++m_counts->obstacles;
    }
    void OnProp(CGeometry* geometry, const PackMapCollidePropV14& record) override {
        const Quat rotation = PhysEulerToQuaternion({record.rotation[0], record.rotation[1], record.rotation[2]});
        auto* model = new CModelProp(geometry, record.propId, record.animSequence, KitPoint(record.position),
                                     rotation, record.scale);
        if (CPhysBody* body = model->CreateBody(m_scene, COLLIDE_LAYER_PROP)) {
            model->SetDebugColour(CollidePropColour(m_colourCounter++));
            // Not AddBody: AdoptProp below enters the prop's body among the model bodies itself,
            // so AddBody would list it twice.
            m_scene->AddEntity(body);
        }
        m_scene->AdoptProp(record.propId, model);
        ++m_counts->props;
    }
    void OnZone(CGeometry* geometry, const PackMapCollideZoneV14& record) override {
        const Quat rotation = PhysEulerToQuaternion({record.rotation[0], record.rotation[1], record.rotation[2]});
        auto* model = new CModelZone(geometry);
        m_scene->AdoptModel(model);
        if (CPhysBody* body = model->CreateBody(KitPoint(record.position), rotation, record.scale))
            AddBody(body);
        ++m_counts->zones;
    }

private:
    static Vec3 KitPoint(const float position[3]) {
        return PhysVecFromGame({position[0], position[1], position[2]});
    }
    // Puts the body into the world and also lists it among those the scene takes out again when it
    // goes.
    void AddBody(CPhysBody* body) {
        m_scene->AddEntity(body);
        m_scene->AddModelBody(body);
    }

    CCollideScene* m_scene;
    ITerrain* m_terrain;
    CollideCreateCounts* m_counts;
    uint32_t m_colourCounter = 0;
};

// The params module's rectangle wins; without a map, module or rectangle it starts at the origin,
// so dimensions 100 by 200 give {0, 0, 100, 200}.
MathRect CollideMapRect(NMap::IMap* map, const MapModuleCreateParams& params) {
    auto* mapParams = map ? static_cast<IMapParams*>(map->GetModule(MAP_MODULE_PARAMS)) : nullptr;
    const MathRect* rect = mapParams ? mapParams->GetRect() : nullptr;
    return rect ? *rect : MathRect{0.0f, 0.0f, params.dimX, params.dimY};
}

}  // namespace

CCollideScene* CollideSceneMake(NMap::IMap* map, const MapModuleCreateParams& params, IPackFile* packFile,
                                bool* imported, CollideCreateCounts* counts) {
    CollideCreateCounts ignored;
    counts = counts ? counts : &ignored;
    const auto* chunk = static_cast<const PackMapCollideV14*>(
        PackFileLockChunkChecked(packFile, COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def));
    const CollideSceneBoxes boxes = CollideSceneBoxesFor(CollideMapRect(map, params), params.rect, chunk);
    const CollideSceneSetup setup = {boxes.clipRect, boxes.mapRect, boxes.worldMin, boxes.worldMax};
    CCollideScene* scene = CollideSceneNew(map, setup);
    auto* terrain = map ? static_cast<ITerrain*>(map->GetModule(MAP_MODULE_TERRAIN)) : nullptr;
    CCollideSceneBuilder builder(scene, terrain, counts);
    scene->BatchBegin();
    CollideCreateTerrain(terrain, boxes, &builder);
    auto* geometry = new CGeometrySetOwned();
    // The scene owns the set from here on, which keeps the plain pointer given to SetGeometrySet
    // valid for as long as the scene holds its models.
    scene->AdoptModel(geometry);
    scene->SetGeometrySet(&geometry->Set());
    if (chunk) {
        // The set must be loaded before the import, which takes both the set and the value
        // returned here.
        const uint32_t first = geometry->Set().LoadGeometryChunk(chunk, nullptr);
        CollideSceneImport(chunk, geometry->Set(), first, boxes.clipRect, &builder);
    }
    scene->BatchEnd();
    // Unlocks only what was locked, and only now, because the import reads from the chunk's
    // memory.
    if (chunk)
        packFile->UnlockChunk(COLLIDE_FOURCC);
    if (imported)
        *imported = chunk != nullptr;
    return scene;
}

IMapModule* CollideSceneCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile) {
    return CollideSceneMake(map, *params, packFile, nullptr, nullptr);
}

// Deleting the module also frees the models it adopted, the geometry set included.
void CollideSceneDestroy(IMapModule* module, uint32_t id) {
    delete module;
}

}  // namespace MapCollide
