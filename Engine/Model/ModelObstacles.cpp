// The model's obstacles: the geometry file's shapes on bones, made when the
// load is finalised, moved to their bones every animate step and switched
// with the bones' visibility; scene obstacles also stand in the model's scene.

#include "Engine/Model/ModelEffects.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

namespace NModel {

namespace {

// A record may carry both bits: flags 6 (4 and 2) make a scene obstacle, flags 2 one kept out, and
// flags 1 none.
enum : uint32_t {
    OBSTACLE_FLAG_CREATE = 1u << 1,  // kept out of the scene
    OBSTACLE_FLAG_SCENE = 1u << 2,   // placed in the model's scene (wins)
};

// The list a record's flags choose, or null for a record not made.
TFArray<ModelObstacleRecord>* ModelObstaclesListOf(CEffectComponent* effects, uint32_t flags) {
    // The scene bit is tested first, so a record with both bits lands in one list and is released
    // once.
    if (flags & OBSTACLE_FLAG_SCENE)
        return &effects->m_sceneObstacles;
    return flags & OBSTACLE_FLAG_CREATE ? &effects->m_obstacles : nullptr;
}

// Counts the records for each list by the same precedence as ModelObstaclesListOf, so the two must
// change together. The counts are upper bounds, since a record whose bone is unknown is counted
// here and dropped later: flags 2, 4, 6, 2, 1, 2 reserve two scene places and three others.
void ModelObstaclesReserve(CEffectComponent* effects, const ModelFileData& data) {
    uint32_t scene = 0, other = 0;
    for (uint32_t i = 0; i < data.obstacles.Count(); ++i) {
        const uint32_t flags = ModelEffectAt(data.obstacles, i).flags;
        scene += (flags & OBSTACLE_FLAG_SCENE) != 0;
        other += (flags & OBSTACLE_FLAG_SCENE) == 0 && (flags & OBSTACLE_FLAG_CREATE) != 0;
    }
    effects->m_sceneObstacles.SetAlloc(effects->m_sceneObstacles.Count() + scene, effects->m_sceneObstacles.Count());
    effects->m_obstacles.SetAlloc(effects->m_obstacles.Count() + other, effects->m_obstacles.Count());
}

void ModelObstaclesUpdate(CModel* model, const TFArray<ModelObstacleRecord>& list) {
    const bool hidden = (model->m_flags & MODEL_FLAG_HIDDEN) != 0;
    for (const ModelObstacleRecord& record : list) {
        // The index is cast to unsigned below, where a negative one would become a huge bone
        // number.
        if (record.boneIndex < 0)
            continue;
        // The switch comes before the matrix is fetched, so it takes effect even when the bone has
        // no matrix; the obstacle then keeps its last transform.
        record.obstacle->SetEnabled(!hidden && model->m_boneBits.Test(unsigned(record.boneIndex)));
        Transform world;
        if (model->GetWorldBoneMatrix(uint32_t(record.boneIndex), &world))
            record.obstacle->SetTransform(world);
    }
}

// Each record holds one reference to its obstacle. The references go first, then the list, which
// leaves no record pointing to a released obstacle.
void ModelObstaclesRelease(TFArray<ModelObstacleRecord>* list) {
    for (ModelObstacleRecord& record : *list)
        record.obstacle->Release();
    list->Free();
}

}  // namespace

void ModelCreateObstacles(CModel* model) {
    ASSERTMSG(model->m_geomFiles.Count() == 1, "m_geomFiles.Count() == 1");
    // With any other number of geometry files the data stays null, and the model gets no
    // obstacles.
    const ModelFileData* data = model->m_geomFiles.Count() == 1 ? model->m_geomFiles[0]->m_data : nullptr;
    if (!data || !data->obstacles.Count())
        return;
    CTelemetryZone zone("ModelCreateObstacles");
    // Fetched only after the early return, so a model whose file has no obstacles gets no
    // component from here.
    CEffectComponent* effects = ModelEnsureEffectComponent(model);
    ModelObstaclesReserve(effects, *data);
    for (uint32_t i = 0; i < data->obstacles.Count(); ++i) {
        const ModelObstacleData record = ModelEffectAt(data->obstacles, i);
        TFArray<ModelObstacleRecord>* list = ModelObstaclesListOf(effects, record.flags);
        if (!list)
            continue;
        // The index is looked up once and kept in the record, which spares the animate step a
        // search by token.
        const int32_t bone = model->GetBoneIndex(record.bone);
        if (bone < 0)
            continue;
        IGrObstacle* obstacle = ModelEffectCreateObstacle(record);
        if (!obstacle)
            continue;
        list->Add(ModelObstacleRecord{record.bone, bone, obstacle});
        if (list == &effects->m_sceneObstacles)
            obstacle->SetScene(model->m_scene);
    }
}

void ModelUpdateObstacles(CModel* model) {
    if (!model->m_effectc)
        return;
    ModelObstaclesUpdate(model, model->m_effectc->m_sceneObstacles);
    ModelObstaclesUpdate(model, model->m_effectc->m_obstacles);
}

void ModelSetObstaclesScene(CModel* model, CIGrScene* scene) {
    if (!model->m_effectc)
        return;
    for (ModelObstacleRecord& record : model->m_effectc->m_sceneObstacles)
        record.obstacle->SetScene(scene);
}

void ModelReleaseObstacles(CEffectComponent* effects) {
    ModelObstaclesRelease(&effects->m_sceneObstacles);
    ModelObstaclesRelease(&effects->m_obstacles);
}

}  // namespace NModel
