// The effect components of a model: their storage and the release of the
// effect objects of a finalization.

#include "Engine/Model/ModelEffects.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/GrSoftBody.h"
#include "Engine/Gr/Lightning/GrLightning.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <cstring>

namespace NModel {

namespace {

// Allocates the effect components in the model's arena and gives back the renderer references they
// hold. A model gets its effect component on first request, and the component's Release empties
// the effect lists without deleting the component. The destructor runs that same Release between
// detaching from watched models and dropping the material overrides. How a reference is given back
// depends on the kind of object, since some hold a handle reference, some an interface reference
// and some both.
void* ModelEffectAllocate(size_t bytes) {
    return MemAlloc(MODEL_MEM_ARENA, unsigned(bytes), 0, true, __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0);
}

// Each entry gives back its one reference. The pointers are not tested, so a list may hold only
// obstacles that were really created.
template <class T>
void ModelEffectReleaseObstacles(TFArray<T>* obstacles) {
    for (ModelEffectObstacle& entry : *obstacles)
        entry.obstacle->Release();
    obstacles->Free();
}

}  // namespace

void* ModelClothComponent::operator new(size_t bytes) { return ModelEffectAllocate(bytes); }
void ModelClothComponent::operator delete(void* memory) { MemFree(memory); }
void* CEffectComponent::operator new(size_t bytes) { return ModelEffectAllocate(bytes); }
void CEffectComponent::operator delete(void* memory) { MemFree(memory); }
void* ModelPendingActionPoints::operator new(size_t bytes) { return ModelEffectAllocate(bytes); }
void ModelPendingActionPoints::operator delete(void* memory) { MemFree(memory); }
void* ModelPendingStreakTarget::operator new(size_t bytes) { return ModelEffectAllocate(bytes); }
void ModelPendingStreakTarget::operator delete(void* memory) { MemFree(memory); }

// Only the lists are emptied; the component itself and its first submodel numbers stay.
void ModelClothComponentRelease(ModelClothComponent* component) {
    ModelEffectReleaseObstacles(&component->obstacles);
    for (ModelClothRecord& record : component->cloths)
        GrClothRelease(record.cloth);
    component->cloths.Free();
    for (ModelSoftBodyRecord& record : component->softBodies) {
        // The handle reference goes first because it is reached through the body, which the
        // Release after it may destroy.
        GrSoftBodyReleaseDynaset(record.body);
        record.body->Release();
    }
    component->softBodies.Free();
}

CEffectComponent* ModelEnsureEffectComponent(CModel* model) {
    if (!model->m_effectc)
        model->m_effectc = new CEffectComponent(model);
    return model->m_effectc;
}

// Detaching comes first so that no watched model can notify a component that is being torn down.
// The overrides are dropped separately because Release leaves them in place when called on its
// own.
CEffectComponent::~CEffectComponent() {
    ModelEffectComponentDetach(this);
    Release();
    ModelReleaseMaterialOverrides(this);
}

void CEffectComponent::Release() {
    ModelReleaseObstacles(this);
    ModelEffectReleaseObstacles(&m_cloudObstacles);
    for (ModelCloudRecord& record : m_clouds)
        record.cloud->DecRef();
    m_clouds.Free();
    m_cloudEmitters.Free();
    // The cast selects the dynaset base, whose count holds the streak's creation reference.
    for (ModelStreakRecord& record : m_streaks)
        static_cast<CIGrDynaset*>(record.streak)->DecRef();
    m_streaks.Free();
    m_streakAnchors.Free();
    for (ModelLightningRecord& record : m_lightning) {
        // The dynaset is reached through the system, so its reference has to go before the
        // system's own.
        record.system->GetDynaset()->DecRef();
        record.system->Release();
    }
    m_lightning.Free();
    // Bolts and action-point nodes belong to their systems, so these lists are just emptied, with
    // no release per entry.
    m_lightningBolts.Free();
    m_lightningActionPoints.Free();
    ModelEffectReleaseSources(this);
}

// Never answers null: a missing file and a file without a name both give the empty string.
const char16_t* ModelFileNameOf(const CModelFile* file) {
    const char16_t* name = file ? file->GetString() : nullptr;
    return name ? name : u"";
}

IGrObstacle* ModelEffectCreateObstacle(const ModelObstacleData& stored) {
    // The stored record may lie at an unaligned address, so its bytes are copied to an aligned
    // local before any field is read.
    ModelObstacleData record;
    std::memcpy(&record, &stored, sizeof(record));
    const float dimensions[4] = {record.length, record.width, record.height, record.radius};
    return GrObstacleCreate(ModelFileObstacleType(record.type), record.response, ModelFileAffinity(record.affinity),
                            dimensions, record.dragCoef, record.gravityCoef, ModelFileObstacleFlags(record.flags));
}

}  // namespace NModel
