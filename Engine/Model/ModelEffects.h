#pragma once
// The effect objects of a model and the builders that make them from its
// geometry file while the renderer resources are built: clothes and soft
// bodies (the cloth component), particle clouds, ribbon streaks and
// lightning systems (the effect component). Each builder appends one
// submodel per used item to the submodel records and to the geometry and
// material arrays of the renderer model. Client context thread only.

#include "Engine/Model/ModelInt.h"

#include "Services/Packfile/PackPtr.h"

#include <cstdint>
#include <cstring>

class CGrStreak;
class CIGrCloth;
class CIGrCloud;
class CIGrGeometry;
class CIGrMaterial;
class IGrLightningBolt;
class IGrLightningSystem;
class IGrObstacle;
class IGrSoftBody;
struct ModelFileData;
struct ModelObstacleData;

namespace NModel {

// A geometry file defines at most this many items of each effect kind.
enum : uint32_t { MODEL_EFFECT_MAX_ITEMS = 32 };

// A bone an effect part hangs on.
struct ModelEffectBone {
    Token64 token;
    int32_t boneIndex;  // -1 when the skeleton lacks it
};

struct ModelClothRecord {
    int32_t boneIndex;  // of the first binding, -1 without one
    CIGrCloth* cloth;   // the creation reference
    uint32_t submodel;
};

// An obstacle of a cloth (owner: the cloth record's index) or of a cloud.
struct ModelEffectObstacle {
    uint32_t owner;
    ModelEffectBone bone;
    IGrObstacle* obstacle;  // one reference
    uint32_t shape;
    // The file's placement relative to the bone (cloth obstacles).
    bool hasLocalTransform = false;
    Transform localTransform = {};
};

struct ModelSoftBodyRecord {
    IGrSoftBody* body;  // one interface and one handle reference
    uint32_t submodel;
};

// Allocated in the model's arena and category.
struct ModelClothComponent {
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    TFArray<ModelClothRecord> cloths;
    TFArray<ModelEffectObstacle> obstacles;
    TFArray<ModelSoftBodyRecord> softBodies;
    uint32_t firstClothSubmodel = 0;
    uint32_t firstSoftBodySubmodel = 0;
};

struct ModelCloudRecord {
    Token64 token;
    CIGrCloud* cloud;  // the creation reference
    uint32_t submodel;
};

struct ModelCloudEmitter {
    uint32_t cloud;  // index of the cloud record
    ModelEffectBone bone;
    uint32_t emitterId;
};

struct ModelStreakRecord {
    Token64 token;
    CGrStreak* streak;  // the creation handle reference
    uint32_t submodel;
    int32_t boneIndex = -1;  // of token, -1 when the skeleton lacks it
    uint32_t flags = 0;      // the file's (MODEL_STREAK_FLAG_LOCAL_ANCHORS)
};

enum : uint32_t {
    // The anchors follow their bones' local matrices, not the world ones.
    MODEL_STREAK_FLAG_LOCAL_ANCHORS = 0x40,
};

struct ModelStreakAnchorEntry {
    uint32_t streak;
    ModelEffectBone bone;
    uint32_t anchor;
};

struct ModelLightningRecord {
    Token64 token;
    IGrLightningSystem* system;  // one interface and the creation handle reference
    uint32_t submodel;
};

struct ModelLightningBoltEntry {
    uint32_t system;
    ModelEffectBone bone;
    IGrLightningBolt* bolt;  // owned by the system
};

class CEffectComponent {
public:
    explicit CEffectComponent(CModel* owner) : m_owner(owner) {}
    ~CEffectComponent();
    CEffectComponent(const CEffectComponent&) = delete;
    CEffectComponent& operator=(const CEffectComponent&) = delete;
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // Releases every effect object and empties the lists.
    void Release();

    CModel* m_owner;
    TFArray<ModelCloudRecord> m_clouds;
    TFArray<ModelCloudEmitter> m_cloudEmitters;
    TFArray<ModelEffectObstacle> m_cloudObstacles;
    TFArray<ModelStreakRecord> m_streaks;
    TFArray<ModelStreakAnchorEntry> m_streakAnchors;
    TFArray<ModelLightningRecord> m_lightning;
    TFArray<ModelLightningBoltEntry> m_lightningBolts;
    uint32_t m_firstCloudSubmodel = 0;
    uint32_t m_firstStreakSubmodel = 0;
    uint32_t m_firstLightningSubmodel = 0;
    // Bone-attached effects: effect time not yet simulated.
    float m_pendingTime = 0.0f;
};

// The model's effect component, created on first need.
CEffectComponent* ModelEnsureEffectComponent(CModel* model);

// What one build of the renderer resources gathers for GrModelCreate.
struct ModelGrBuild {
    const ModelFileData* fileData;
    CModelFile* file;
    // The material records of the file's permutation (count, pointers).
    uint32_t materialCount;
    const void* materialRecords;
    // One entry per submodel; each material holds one reference.
    TFArray<CIGrGeometry*> geometries;
    TFArray<CIGrMaterial*> materials;
    CIGrMaterial* defaultMaterial = nullptr;  // made on first need, one reference
};

// The material record of index, or null when the index is past the records.
const ModelMaterialData* ModelGrBuildMaterialRecord(const ModelGrBuild& build, uint32_t index);
// Appends a submodel: its record (the geometry's reference passes to it),
// the geometry, the renderer material of the record (the file's, else the
// default-texture opaque material) and its bone. Answers its index.
uint32_t ModelGrBuildAddSubmodel(CModel* model, ModelGrBuild* build,
                                 const ModelMaterialData* materialInfo, CIGrGeometry* geometry,
                                 uint32_t flags, uint32_t kind, uint32_t fileMeshIndex,
                                 int32_t bone);
// Element i of a stored array, copied out: elements lie at any address.
template <class T>
T ModelEffectAt(const NPackFile::TPackArray<T>& list, uint32_t i) {
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(list.Data()) + size_t(i) * sizeof(T), sizeof(T));
    return value;
}

// A stored array's elements in an aligned array.
template <class T>
TFArray<T> ModelEffectCopy(const NPackFile::TPackArray<T>& list) {
    TFArray<T> copy;
    copy.SetCount(list.Count());
    if (list.Count())
        std::memcpy(copy.Ptr(), list.Data(), sizeof(T) * list.Count());
    return copy;
}

// Appends the submodel of an effect object (which gains the record's
// reference) at *submodelIndex, hung on the bone of boneToken.
uint32_t ModelGrBuildAddEffectSubmodel(CModel* model, ModelGrBuild* build, const ModelMaterialData* materialInfo,
                                       CIGrGeometry* effect, uint32_t fileIndex, Token64 boneToken,
                                       const uint32_t* submodelIndex);
// The effect submodel builders. usedMask has a bit per used item in file
// order; submodelIndex runs on by one per submodel added.
void ModelCreateClothes(CModel* model, ModelGrBuild* build, uint32_t usedCount, uint32_t usedMask,
                        uint32_t* submodelIndex);
void ModelCreateClouds(CModel* model, ModelGrBuild* build, uint32_t usedCount, uint32_t usedMask,
                       uint32_t* submodelIndex);
void ModelCreateSoftBodies(CModel* model, ModelGrBuild* build, uint32_t usedCount,
                           uint32_t usedMask, uint32_t* submodelIndex);
void ModelCreateStreaks(CModel* model, ModelGrBuild* build, uint32_t usedCount, uint32_t usedMask,
                        uint32_t* submodelIndex);
void ModelCreateLightning(CModel* model, ModelGrBuild* build, uint32_t usedCount,
                          uint32_t usedMask, uint32_t* submodelIndex);

// Releases every cloth, obstacle and soft body and empties the lists.
void ModelClothComponentRelease(ModelClothComponent* component);
// A file's name for messages ("" without one).
const char16_t* ModelFileNameOf(const CModelFile* file);
// The model's bone of token; -1 without one (also for token 0).
int32_t ModelEffectFindBone(const CModel* model, Token64 token);
// The model's file name for effect messages ("" without one).
const char16_t* ModelEffectFileName(const CModel* model);
// An obstacle of the file's record, with one reference.
IGrObstacle* ModelEffectCreateObstacle(const ModelObstacleData& record);

}  // namespace NModel
