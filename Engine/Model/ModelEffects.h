#pragma once
// The effect objects of a model and the builders that make them from its
// geometry file while the renderer resources are built: clothes and soft
// bodies (the cloth component), particle clouds, ribbon streaks and
// lightning systems (the effect component). Each builder appends one
// submodel per used item to the submodel records and to the geometry and
// material arrays of the renderer model. Client context thread only.

#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelInt.h"

#include "Services/Packfile/PackPtr.h"

#include <cstdint>
#include <cstring>

class CGrStreak;
class CIGrCloth;
class CIGrCloud;
class CIGrGeometry;
class CIGrMaterial;
class IGrDebugModel;
class IGrLightningBolt;
class IGrLightningNode;
class IGrLightningSystem;
class IGrObstacle;
class IGrSoftBody;
struct ModelFileData;
struct ModelObstacleData;
struct ModelParticleEmitter;
struct CloudEmitterData;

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
    uint32_t flags;  // the file's; 0 once re-targeted
    IModel* target;  // null: the streak follows its own model
    int32_t boneIndex = -1;  // of token, -1 when the skeleton lacks it
};

enum : uint32_t {
    // The anchors follow their bones' local matrices, not the world ones.
    MODEL_STREAK_FLAG_LOCAL_ANCHORS = 0x40,
};

struct ModelStreakAnchorEntry {
    uint32_t streak;
    ModelEffectBone bone;
    uint32_t anchor;
    int32_t targetBone;  // on the streak's target, -1 without one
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

// A material override: a material file (with textures) or a material for
// the submodels whose material has the token (0: every submodel); neither
// gives the submodels their own material back.
struct ModelMaterialOverride {
    enum : uint32_t { KEEP_TEXTURES = ~0u };  // textureCount: the material's own
    Token64 token;
    CIGrMaterial* material;    // one reference, or null
    const char16_t* fileName;  // in block, or null
    uint32_t textureCount;
    CIGrTexture** textures;    // in block; entries may be null, each holds one reference
    uint32_t materialFlags;    // renderer flags and sort order, passed unchanged
    uint32_t sortOrder;
    bool propagate;            // also for linked children
    void* block;               // owns the name and the texture array
};

// A lightning node on a bone, which can be bound to a bone of another model.
struct ModelLightningActionPoint {
    uint32_t system;
    Token64 token;       // the node's bone token
    IModel* target;      // null: the node follows its own model
    int32_t targetBone;  // on the target, else the default bone
    int32_t defaultBone;
    IGrLightningNode* node;  // owned by the system
};

// A shader-constant override, sorted by id.
struct ModelConstantOverride {
    uint32_t id;
    float value[4];
};

// An obstacle of the file on a bone of the model.
struct ModelObstacleRecord {
    Token64 bone;
    int32_t boneIndex;
    IGrObstacle* obstacle;  // one reference
};

// Requests that wait for the renderer model.
struct ModelPendingActionPoint {
    IModel* target;
    Token64 source;
    Token64 destination;
};
struct ModelPendingActionPoints {
    static void* operator new(size_t bytes);  // zero-filled
    static void operator delete(void* memory);
    Token64 lightning;
    TFArray<ModelPendingActionPoint> entries;
};
struct ModelPendingStreakTarget {
    static void* operator new(size_t bytes);  // zero-filled
    static void operator delete(void* memory);
    Token64 streak;
    IModel* target;
    TFArray<Token64> anchorBones;
};

class CEffectComponent final : public IModelNotify {
public:
    explicit CEffectComponent(CModel* model) : m_model(model) {}
    ~CEffectComponent();
    CEffectComponent(const CEffectComponent&) = delete;
    CEffectComponent& operator=(const CEffectComponent&) = delete;
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // Releases every effect object and empties the lists.
    void Release();

    CModel* m_model;  // the owner, not counted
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
    // ---- The effect component: listening, requests, overrides ----
    // Only a watched model's destruction matters here.
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel* model) override;
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}
    // Registers as a listener of model once.
    void Watch(IModel* model);
    // Both answer whether the request was applied or kept for later.
    bool LightningSetActionPoints(Token64 lightning, IModel* target, uint32_t count, const Token64* sourcePoints,
                                  const Token64* destinationBones);
    bool SetStreakTarget(Token64 streak, IModel* target, uint32_t count, const Token64* anchorBones);
    // The longest remaining lifetime of the clouds, streaks and lightning.
    float GetEffectsLifetime() const;
    float m_pendingTime = 0.0f;  // effect seconds not simulated yet
    TFArray<ModelLightningActionPoint> m_lightningActionPoints;
    TFArray<ModelConstantOverride> m_constants;
    TFArray<ModelPendingActionPoints*> m_pendingActionPoints;
    TFArray<ModelPendingStreakTarget*> m_pendingStreakTargets;
    TFArray<IModel*> m_watchedModels;
    // ---- Obstacles ----
    TFArray<ModelObstacleRecord> m_obstacles;       // kept out of the scene
    TFArray<ModelObstacleRecord> m_sceneObstacles;  // placed in the model's scene
    // ---- Material overrides ----
    TFArray<ModelMaterialOverride> m_materialOverrides;  // sorted by token
    // ---- Tint ----
    // Stores the tint and applies it on a finalized model.
    void SetTint(Token64 technique, const float value[4], bool propagate);
    // Passes the tint to the linked children (only to onlyChild when given);
    // without onlyChild also into every submodel record.
    void ApplyTint(CModel* onlyChild);
    enum : uint32_t { EFFECT_FLAG_PROPAGATE_TINT = 1u << 0 };
    Token64 m_tintTechnique = CModel::MODEL_TINT_DEFAULT_TECHNIQUE;
    float m_tintConstant[4] = {};
    uint32_t m_flags = 0;
    // Effect lights and winds (ModelEffectLights.cpp).
    TFArray<ModelEffectLightSource> m_effectLights;
    TFArray<ModelEffectWindSource> m_effectWinds;
};

// Unregisters from every watched model and frees the waiting requests.
void ModelEffectComponentDetach(CEffectComponent* effects);
// Once the renderer model exists: the overrides, then the waiting lightning
// and streak requests (which are freed).
void ModelApplyDeferred(CEffectComponent* effects);

// Obstacles of the geometry file, made when loading is finalised.
void ModelCreateObstacles(CModel* model);
// Each obstacle follows its bone and is on while the bone shows.
void ModelUpdateObstacles(CModel* model);
// Gives every scene obstacle the scene.
void ModelSetObstaclesScene(CModel* model, CIGrScene* scene);
// Releases every obstacle and empties both lists.
void ModelReleaseObstacles(CEffectComponent* effects);

// Releases every override of the component and empties the list.
void ModelReleaseMaterialOverrides(CEffectComponent* component);
// Applies every stored override: passes those that propagate on to the
// linked children (only to onlyChild when given) and, without onlyChild,
// sets the materials of the matching submodels.
void ModelApplyMaterialOverrides(CModel* model, CModel* onlyChild = nullptr);
// The component's tint applied (nothing without a component).
void ModelApplyTint(CModel* model);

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
// The renderer description of a file emitter: codes translated, rotations
// in radians, the wind byte as a percentage; the curves, flip-book, bone and
// local transform are the cloud builder's.
CloudEmitterData ModelMakeEmitterDesc(const ModelParticleEmitter& emitter);
// An obstacle of the file's record, with one reference.
IGrObstacle* ModelEffectCreateObstacle(const ModelObstacleData& record);

}  // namespace NModel
