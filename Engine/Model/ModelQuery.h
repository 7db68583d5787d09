#pragma once
// A read-mostly view of one model for code that needs its file data and
// named parts without the whole IModel: bones by name or token, the file's
// records, properties, animation-bank facts, root motion, permutation and
// track-mask tokens. Most operations first make the model finish loading.
// Client context thread only.

#include "Engine/Model/IModel.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CGrStreak;
class CIGrCloud;
class IGrLightningBolt;
class IGrLightningNode;
class IGrLightningSystem;
struct ModelCloudData;
struct ModelFileAnimationBank;
struct ModelFileCollisionV10;
struct ModelFileData;
struct ModelFileTool;
struct ModelLightningData;
struct ModelSkeletonData;
struct ModelStreakData;

class IModelQuery : public IRefCount {
public:
    // Slots 0-2: Release, AddRef, GetRefCount; slot 3: the destructor.

    // Loads and finalizes the model now (once); always 1.
    virtual int WaitForLoad() = 0;
    virtual int GetBoneCount() = 0;
    // The first bone whose name, or its text after the first ':', has the
    // token; -1 when none.
    virtual int FindBoneByToken(Token64 token) = 0;
    // The kit's lookup by the whole name; -1 when none.
    virtual int FindBoneByName(const char* name) = 0;
    // The name of FindBoneByToken's bone, null when none.
    virtual const char* GetBoneNameByToken(Token64 token) = 0;
    virtual const char* GetBoneName(uint32_t index) = 0;
    // Empties names and appends each bone name that begins with "Bone:"
    // (any case), sorted by StrCmp when sort is set; the number of names.
    virtual uint32_t ListBones(TFArray<const char*>* names, bool sort) = 0;
    // The translation of the bone's world matrix.
    virtual Vec3* GetBonePosition(Vec3* out, uint32_t index) = 0;
    virtual Token64 GetBoneToken(uint32_t index) = 0;
    // The token of the name's text after its last ':' when the model has
    // that bone, else 0.
    virtual Token64 GetBoneTokenByName(const char* name) = 0;
    virtual int GetWorldBoneMatrix(uint32_t index, Transform* out) = 0;
    // Records of the model's one geometry file and the renderer objects of
    // its effects, found by token (null, or -1 for an id, when none).
    virtual const ModelCloudData* GetCloudData() = 0;
    // The id of the cloud's emitter on the bone.
    virtual int GetCloudEmitterId(Token64 cloud, Token64 bone) = 0;
    virtual CIGrCloud* GetCloud(Token64 cloud) = 0;
    virtual const ModelLightningData* GetLightningData() = 0;
    virtual IGrLightningSystem* GetLightning(Token64 system) = 0;
    // The system's bolt on the bone.
    virtual IGrLightningBolt* GetLightningBolt(Token64 system, Token64 bolt) = 0;
    // The system's action point of the bone token.
    virtual IGrLightningNode* GetLightningActionPoint(Token64 system, Token64 point) = 0;
    virtual const ModelStreakData* GetStreakData() = 0;
    virtual CGrStreak* GetStreak(Token64 streak) = 0;
    // The renderer anchor id of the streak's anchor on the bone token.
    virtual int GetStreakAnchor(Token64 streak, Token64 anchor) = 0;
    // Empties out and appends each mesh's morph-target tokens, first seen
    // first.
    virtual void GetMorphTargetTokens(TFArray<Token64>* out) = 0;
    virtual const ModelFileCollisionV10* GetCollisionData() = 0;
    virtual const ModelFileData* GetFileData() = 0;
    // The tool record's permutation tokens, else the model's.
    virtual void GetPermutationTokens(TFArray<Token64>* out) = 0;
    virtual CIGrModel* GetRendererModel() = 0;
    // Appends the children linked on the bone.
    virtual void GetLinkedChildren(int32_t bone, TFArray<IModel*>* out) = 0;
    // Whether any bank file holds root motion.
    virtual int HasRootMotion() = 0;
    // The layers' root motion, each blended over the ones before by its
    // weight; the number of layers.
    virtual uint32_t GetRootMotion(Vec3* outPosition, Quat* outOrientation) = 0;
    // The model's properties; defaults without banks.
    virtual int GetPropertyBool(Token64 id) = 0;
    virtual float GetPropertyFloat(Token64 id, float defaultValue) = 0;
    virtual int GetPropertyInt(Token64 id, int defaultValue) = 0;
    virtual void GetProperties(ModelPropertyArray* out) = 0;
    // A numbered token that is the start, loop or end of its compound.
    virtual int IsCompoundAnimationPart(Token64 token) = 0;
    // A numbered token that is a variant of its unnumbered animation.
    virtual int IsAnimationVariant(Token64 token) = 0;
    // Appends each bank's animations, then its compounds, with a duration,
    // move speed, additive flag and compound flag each (any list may be null).
    virtual void ListAnimations(TFArray<Token64>* tokens, TFArray<float>* durations, TFArray<float>* moveSpeeds,
                                TFArray<uint32_t>* additiveFlags, TFArray<uint32_t>* compoundFlags) = 0;
    // The name of the first bank listing the token, null when none.
    virtual const char16_t* FindAnimationBankName(Token64 token) = 0;
    virtual const ModelFileAnimationBank* GetAnimationBank() = 0;
    // The root bank file's skeleton data and whether it comes from a
    // separate skeleton file; null without banks.
    virtual const ModelSkeletonData* GetSkeletonData(bool* outSeparateFile) = 0;
    // Sets (token, 1) for the non-zero material token of every submodel.
    virtual void CollectMaterialTokens(TDictionary<Token64, uint32_t>* tokens) = 0;
    virtual const ModelFileTool* GetToolData() = 0;
    // Appends the file's track-mask tokens, then the banks' not yet listed.
    virtual void GetTrackMaskTokens(TFArray<Token64>* out) = 0;
};

// A query holding a reference on model, with one reference for the caller.
IModelQuery* ModelQueryCreate(IModel* model);
