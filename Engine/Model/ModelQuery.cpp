// The model query: a reference on one model and answers read from its
// geometry file, its banks and its skeleton.

#include "Engine/Model/ModelQuery.h"

#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Kits/Anim/Anim.h"

#include "Core/Basics/MathQuat.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>

namespace NModel {

namespace {

// Variants an animation record holds at most.
constexpr uint32_t MODEL_QUERY_MAX_VARIANTS = 3;

// The number suffix of a token lives in its top four bits.
constexpr Token64 MODEL_QUERY_SUFFIX_MASK = 0xF000'0000'0000'0000ull;

// True when any of the top four bits is set. A token 0x2000'0000'0000'0ABC has a suffix, while
// 0x0ABC has none, so a suffix value of 0 cannot be told apart from no suffix.
bool ModelQueryHasSuffix(Token64 token) { return (token & MODEL_QUERY_SUFFIX_MASK) != 0; }

// Appends token unless out holds it already.
void ModelQueryAddUnique(TFArray<Token64>* out, Token64 token) {
    // The linear search keeps first-seen order, which the callers' results promise. Its cost grows
    // with the square of the list length, so it suits short lists.
    if (std::find(out->begin(), out->end(), token) == out->end())
        out->Add(token);
}

// Appends the tokens of the skeleton data's track masks not yet in out.
void ModelQueryAddTrackMasks(TFArray<Token64>* out, const ModelSkeletonData* skeletonData) {
    // Callers pass the result of GetSkeletonData straight in, so a file without skeleton data adds
    // nothing.
    if (!skeletonData)
        return;
    for (uint32_t i = 0; i < skeletonData->trackMasks.Count(); ++i)
        ModelQueryAddUnique(out, skeletonData->trackMasks.Data()[i].token);
}

// The index of the first record with the token, -1 when none.
template <class R>
int ModelQueryFindIndex(const TFArray<R>& records, Token64 token) {
    // With duplicate tokens the lowest index wins. Part entries refer to their owner by this
    // index, so parts of a later duplicate are not reached through its token.
    for (uint32_t i = 0; i < records.Count(); ++i)
        if (records[i].token == token)
            return int(i);
    return -1;
}

// The part entry (cloud emitter, lightning bolt or action point, streak
// anchor) of the owner record index whose bone token is bone; null when none.
template <class E>
const E* ModelQueryFindPart(const TFArray<E>& entries, uint32_t E::*ownerField, int owner, Token64 bone) {
    // Entries name their owner by its index in the owner list, not by token, so the caller first
    // turns the owner's token into an index. The first entry that matches both owner and bone is
    // returned.
    for (const E& entry : entries) {
        // Chosen per entry type at compile time: types with a bone member are matched on
        // bone.token, the others on their own token field.
        if constexpr (requires { entry.bone.token; }) {
            // The sign test has to come before the cast. An owner of -1, meaning not found, would
            // become 4294967295 and be compared as if it were a real index.
            if (owner >= 0 && entry.*ownerField == uint32_t(owner) && entry.bone.token == bone)
                return &entry;
        } else if (owner >= 0 && entry.*ownerField == uint32_t(owner) && entry.token == bone) {
            return &entry;
        }
    }
    return nullptr;
}

// Holds one counted reference on the model and keeps no copy of its data, so each answer reflects
// the model at the time of the call. Methods built on File() or WaitForLoad() finish the load
// first; the others read the model as it stands and depend on the caller for that. Pointers handed
// out are borrowed: no reference is added for the caller.
class CModelQuery final : public TRefCounted<IModelQuery> {
public:
    // Dereferences model at once, so it must not be null; ModelQueryCreate turns null away before
    // getting here. The reference taken is given back in the destructor.
    explicit CModelQuery(CModel* model) : m_model(model) { m_model->AddRef(); }
    ~CModelQuery() override {
        ASSERTMSG(m_model, "m_model");
        if (m_model)
            m_model->Release();
    }
    // A copy would hold the same pointer without a reference of its own, and the two destructors
    // would then release the model twice for one AddRef.
    CModelQuery(const CModelQuery&) = delete;
    CModelQuery& operator=(const CModelQuery&) = delete;
    // Zero-filled in arena Default under "Model-Programmer".
    static void* operator new(size_t bytes) {
        return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, true, __FILE__, __LINE__,
                        MODEL_MEM_CATEGORY_PROGRAMMER, 0);
    }
    // Must stay paired with operator new above, since memory from MemAlloc goes back through
    // MemFree. The destructor is virtual, so a delete through the interface pointer also ends up
    // here.
    static void operator delete(void* memory) { MemFree(memory); }

    int WaitForLoad() override {
        // The flag belongs to this query, so ForceLoad runs once per query on this path, and later
        // calls cost one test.
        if (!m_loaded) {
            m_model->ForceLoad();
            // File() reads only the first geometry file, so a model with several would be answered
            // for just one of them.
            ASSERTMSG(m_model->m_geomFiles.Count() == 1, "m_model->m_geomFiles.Count() == 1");
            m_loaded = true;
        }
        return 1;
    }

    int GetBoneCount() override {
        WaitForLoad();
        return m_model->m_skeleton ? int(m_model->m_skeleton->Bones.Count()) : 0;
    }

    int FindBoneByToken(Token64 token) override {
        // Does not wait for the load: the skeleton must already be there, so a caller on a fresh
        // model calls WaitForLoad first.
        ASSERTMSG(m_model->m_skeleton, "skel");
        return ModelFindBone(m_model->m_skeleton, token);
    }

    int FindBoneByName(const char* name) override {
        WaitForLoad();
        int32_t index = -1;
        // The kit reports success as its result and the index through the pointer; both a missing
        // skeleton and a failed lookup become -1.
        if (!m_model->m_skeleton || !Granny::FindBoneByName(m_model->m_skeleton, name, &index))
            return -1;
        return index;
    }

    const char* GetBoneNameByToken(Token64 token) override {
        const int index = FindBoneByToken(token);
        // The -1 has to be caught before the cast, because BoneName indexes the skeleton without a
        // range check.
        return index < 0 ? nullptr : BoneName(uint32_t(index));
    }

    const char* GetBoneName(uint32_t index) override {
        WaitForLoad();
        // CheckBone asserts on a bad index and also answers false, so the null return still covers
        // a build or run that continues past the assertion.
        if (!CheckBone(index))
            return nullptr;
        return BoneName(index);
    }

    uint32_t ListBones(TFArray<const char*>* names, bool sort) override {
        WaitForLoad();
        const uint32_t count = uint32_t(GetBoneCount());
        // Reserves room for every bone but leaves the length at 0, which drops old entries and
        // spares the Adds below from growing the array.
        names->SetAlloc(count, 0);
        for (uint32_t i = 0; i < count; ++i) {
            const char* name = BoneName(i);
            // Only the first five characters are compared, without case: "bone:alpha" is listed,
            // while "Boner" fails at its fifth character. The list receives pointers into the
            // skeleton, so they last no longer than it does.
            if (name && StrCmpI(name, "Bone:", 5) == 0)
                names->Add(name);
        }
        // StrCmp is case-sensitive, unlike the filter above, so "Bone:Zeta" sorts before
        // "bone:alpha". Without sort the names stay in skeleton order.
        if (sort)
            std::sort(names->begin(), names->end(), [](const char* a, const char* b) { return StrCmp(a, b) < 0; });
        return names->Count();
    }

    Vec3* GetBonePosition(Vec3* out, uint32_t index) override {
        WaitForLoad();
        // An index out of range still writes out, as the origin, so the caller never reads an
        // unset vector but cannot tell this from a bone at the origin.
        if (!CheckBone(index)) {
            *out = Vec3{0.0f, 0.0f, 0.0f};
            return out;
        }
        return m_model->GetBoneWorldPosition(out, index);
    }

    Token64 GetBoneToken(uint32_t index) override { return m_model->GetBoneToken(index); }

    Token64 GetBoneTokenByName(const char* name) override {
        ASSERTMSG(m_model->m_skeleton, "m_skeleton");
        const Token64 token = ModelTokenFromName(name);
        // The prefix plays no part in the match: "Other:Hand" gives the token of "Hand" on a model
        // whose bone is "Rig:Hand". A result of 0 means the model has no such bone.
        return m_model->GetBoneIndex(token) >= 0 ? token : 0;
    }

    int GetWorldBoneMatrix(uint32_t index, Transform* out) override {
        return m_model->GetWorldBoneMatrix(index, out);
    }

    const ModelCloudData* GetCloudData() override {
        const ModelFileData* data = GetFileData();
        return data ? data->cloudData.Get() : nullptr;
    }
    int GetCloudEmitterId(Token64 cloud, Token64 bone) override {
        const ModelCloudEmitter* emitter = FindEffectPart(&CEffectComponent::m_clouds, &CEffectComponent::m_cloudEmitters,
                                                          &ModelCloudEmitter::cloud, cloud, bone);
        // An unknown cloud, a bone without an emitter and a model without an effect component all
        // end in -1.
        return emitter ? int(emitter->emitterId) : -1;
    }
    CIGrCloud* GetCloud(Token64 cloud) override {
        WaitForLoad();
        const ModelCloudRecord* record = FindEffect(&CEffectComponent::m_clouds, cloud);
        return record ? record->cloud : nullptr;
    }
    const ModelLightningData* GetLightningData() override {
        const ModelFileData* data = GetFileData();
        return data ? data->lightningData.Get() : nullptr;
    }
    IGrLightningSystem* GetLightning(Token64 system) override {
        // Reads the effect component without waiting for the load; until the model has one, the
        // answer is null.
        const ModelLightningRecord* record = FindEffect(&CEffectComponent::m_lightning, system);
        return record ? record->system : nullptr;
    }
    IGrLightningBolt* GetLightningBolt(Token64 system, Token64 bolt) override {
        const ModelLightningBoltEntry* entry = FindEffectPart(&CEffectComponent::m_lightning, &CEffectComponent::m_lightningBolts,
                                                              &ModelLightningBoltEntry::system, system, bolt);
        return entry ? entry->bolt : nullptr;
    }
    IGrLightningNode* GetLightningActionPoint(Token64 system, Token64 point) override {
        const ModelLightningActionPoint* entry =
            FindEffectPart(&CEffectComponent::m_lightning, &CEffectComponent::m_lightningActionPoints,
                           &ModelLightningActionPoint::system, system, point);
        return entry ? entry->node : nullptr;
    }
    const ModelStreakData* GetStreakData() override {
        const ModelFileData* data = GetFileData();
        return data ? data->streakData.Get() : nullptr;
    }
    CGrStreak* GetStreak(Token64 streak) override {
        const ModelStreakRecord* record = FindEffect(&CEffectComponent::m_streaks, streak);
        return record ? record->streak : nullptr;
    }
    void GetMorphTargetTokens(TFArray<Token64>* out) override {
        // Emptied before the early return below, so a model without geometry gives an empty list
        // and not the caller's old tokens.
        out->SetCount(0);
        const CModelFile* file = File();
        const ModelFileGeometry* geometry = file ? file->m_geomData : nullptr;
        if (!geometry)
            return;
        for (uint32_t m = 0; m < geometry->meshes.Count(); ++m) {
            const ModelMeshData* mesh = geometry->meshes.Data()[m].Get();
            // The null test sits in the loop condition, so an absent mesh is passed over and the
            // outer loop goes on. Tokens shared between meshes are added once.
            for (uint32_t t = 0; mesh && t < mesh->morphTargets.Count(); ++t)
                ModelQueryAddUnique(out, mesh->morphTargets.Data()[t].mesh);
        }
    }
    int GetStreakAnchor(Token64 streak, Token64 anchor) override {
        const ModelStreakAnchorEntry* entry = FindEffectPart(&CEffectComponent::m_streaks, &CEffectComponent::m_streakAnchors,
                                                             &ModelStreakAnchorEntry::streak, streak, anchor);
        return entry ? int(entry->anchor) : -1;
    }
    const ModelFileCollisionV10* GetCollisionData() override {
        const CModelFile* file = File();
        return file ? file->m_collisionData : nullptr;
    }
    const ModelFileData* GetFileData() override {
        const CModelFile* file = File();
        // A file is expected to carry its data record once loaded, yet the result can be null,
        // which is why the callers in this class test it.
        ASSERTMSG(!file || file->m_data, "data");
        return file ? file->m_data : nullptr;
    }

    void GetPermutationTokens(TFArray<Token64>* out) override {
        const ModelFileTool* tool = GetToolData();
        const uint32_t count = tool ? tool->permutationTokens.Count() : 0;
        // A missing tool record and one with an empty token list are treated alike: both fall back
        // to the model's own list.
        if (!count) {
            m_model->GetPermutationTokens(out);
            return;
        }
        // Sets the length to count right away, because memcpy writes the elements without the
        // array knowing. Earlier contents are replaced, not appended to.
        out->SetAlloc(count, count);
        std::memcpy(out->begin(), tool->permutationTokens.Data(), sizeof(Token64) * count);
    }

    CIGrModel* GetRendererModel() override {
        // Calls ForceLoad directly, so it neither reads nor sets m_loaded; a later WaitForLoad
        // still makes its own call.
        m_model->ForceLoad();
        return m_model->m_model;
    }

    void GetLinkedChildren(int32_t bone, TFArray<IModel*>* out) override {
        if (!m_model->m_linkc)
            return;
        // Appends without emptying out, so a caller reusing one array clears it first. The
        // children are added without a reference.
        for (const ModelLinkRecord* record : m_model->m_linkc->m_records)
            if (record->bone == bone)
                for (const ModelLinkChild& entry : record->children)
                    out->Add(entry.child);
    }

    int HasRootMotion() override {
        // Looks at the files of the bank chain, not at what is playing: the answer can be 1 while
        // GetRootMotion has no layers to sample.
        for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->next)
            if (bank->bankModelFile && bank->bankModelFile->m_rootMotionData)
                return 1;
        return 0;
    }

    uint32_t GetRootMotion(Vec3* outPosition, Quat* outOrientation) override {
        *outPosition = Vec3{0.0f, 0.0f, 0.0f};
        *outOrientation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
        // The identity set above is the answer for a model without layers, together with a count
        // of 0.
        const ModelAnimLayerSet* set = m_model->m_animLayerSet;
        if (!set)
            return 0;
        for (uint32_t i = 0; i < set->layers.Count(); ++i) {
            const ModelAnimLayer* layer = set->layers[i];
            Vec3 position;
            Quat orientation;
            layer->SampleRootMotion(m_model, &position, &orientation);
            // The first layer is taken whole and its weight is never read; it is the base the
            // later layers blend over.
            if (i == 0) {
                *outPosition = position;
                *outOrientation = orientation;
                continue;
            }
            // Each step moves the running result towards this layer by w. With layers at x = 0, 4
            // and 8 and later weights 0.5 and 0.25, x goes 0, then 2, then 2 + 0.25 * 6 = 3.5. A
            // weight of 1 hides everything before it, so the layer order matters.
            const float w = layer->GetWeight();
            *outPosition = Vec3{outPosition->x + w * (position.x - outPosition->x),
                                outPosition->y + w * (position.y - outPosition->y),
                                outPosition->z + w * (position.z - outPosition->z)};
            *outOrientation = MathQuatNlerp(*outOrientation, orientation, w);
        }
        return set->layers.Count();
    }

    int GetPropertyBool(Token64 id) override {
        WaitForLoad();
        // The bank test comes first in all the property getters: without banks the model is not
        // asked, and the answer is 0 or the caller's default.
        return m_model->m_animationBanks && m_model->HasProperty(id) ? 1 : 0;
    }
    float GetPropertyFloat(Token64 id, float defaultValue) override {
        WaitForLoad();
        return m_model->m_animationBanks ? m_model->GetFloatProperty(id, defaultValue) : defaultValue;
    }
    int GetPropertyInt(Token64 id, int defaultValue) override {
        WaitForLoad();
        return m_model->m_animationBanks ? m_model->GetIntProperty(id, defaultValue) : defaultValue;
    }
    void GetProperties(ModelPropertyArray* out) override {
        WaitForLoad();
        // Without banks out is left exactly as the caller passed it.
        if (m_model->m_animationBanks)
            m_model->GetProperties(out);
    }

    int IsCompoundAnimationPart(Token64 token) override {
        const Token64 base = UnnumberedAfterLoad(token);
        // A token without a number gives base 0 and stops here, so the banks are not searched.
        // "Jump02" becomes "Jump", and the compound found under that name is then checked for the
        // full token.
        const bool part = base && ForEachBank([&](const ModelFileAnimationBank& records) {
            const ModelCompoundAnimationData* found = ModelFindCompoundAnimation(&records, base);
            // Returning false moves on to the next bank. The same happens when a compound is found
            // but the token is none of its parts, so a later bank may still answer yes.
            if (!found)
                return false;
            ModelCompoundAnimationData compound;
            // The fields are read from a local copy, which is properly aligned whatever the
            // alignment of the record in the file data.
            std::memcpy(&compound, found, sizeof(compound));
            return token == compound.start || token == compound.loop || token == compound.end;
        });
        return part ? 1 : 0;
    }

    int IsAnimationVariant(Token64 token) override {
        const Token64 base = UnnumberedAfterLoad(token);
        bool variant = false;
        // The first bank with the unnumbered animation decides.
        if (base)
            ForEachBank([&](const ModelFileAnimationBank& records) {
                const ModelAnimationData* animation = ModelFindAnimationRecord(records.animations, base);
                if (animation)
                    variant = IsVariantOf(records.animations, *animation, token);
                // True here ends the walk and says nothing about the result, which is kept in
                // variant. A bank that has the animation but not this variant therefore still
                // hides later banks.
                return animation != nullptr;
            });
        return variant ? 1 : 0;
    }

    void ListAnimations(TFArray<Token64>* tokens, TFArray<float>* durations, TFArray<float>* moveSpeeds,
                        TFArray<uint32_t>* additiveFlags, TFArray<uint32_t>* compoundFlags) override {
        WaitForLoad();
        ForEachBank([&](const ModelFileAnimationBank& records) {
            ModelFileListBankAnimations(&records, tokens, durations, moveSpeeds, additiveFlags, compoundFlags);
            // False keeps the walk going, so every bank adds its entries, root bank first.
            return false;
        });
    }

    const char16_t* FindAnimationBankName(Token64 token) override {
        WaitForLoad();
        // Walks from the root, so when two banks list the token the one nearer the root gives the
        // name.
        for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->next)
            if (bank->Find(token, nullptr))
                return bank->name;
        return nullptr;
    }

    const ModelFileAnimationBank* GetAnimationBank() override {
        WaitForLoad();
        const ModelAnimBankDirectory* root = m_model->m_animationBanks;
        // Only the root bank is returned; animations from banks further down the chain are not in
        // it.
        return root ? BankRecords(*root) : nullptr;
    }

    const ModelSkeletonData* GetSkeletonData(bool* outSeparateFile) override {
        WaitForLoad();
        const ModelAnimBankDirectory* root = m_model->m_animationBanks;
        const CModelFile* file = root ? root->bankModelFile : nullptr;
        // On this null return outSeparateFile is not written, so the caller has to initialise it
        // or test the result first.
        if (!file)
            return nullptr;
        *outSeparateFile = file->m_skeletonModelFile != nullptr;
        return file->GetSkeletonData();
    }

    void CollectMaterialTokens(TDictionary<Token64, uint32_t>* tokens) override {
        ASSERT(tokens);
        if (!tokens)
            return;
        for (const ModelSubmodelData& submodel : m_model->m_submodelData) {
            // Submodels without material information count as token 0 and are skipped. Setting a
            // token again stores the same 1, so the dictionary works as a set.
            const Token64 token = submodel.materialInfo ? Token64(submodel.materialInfo->token) : 0;
            if (token)
                tokens->Set(token, 1);
        }
    }

    const ModelFileTool* GetToolData() override {
        const CModelFile* file = File();
        return file ? file->m_toolData : nullptr;
    }

    void GetTrackMaskTokens(TFArray<Token64>* out) override {
        ASSERTMSG(out, "trackMasks");
        const CModelFile* file = File();
        if (!out || !file)
            return;
        // The geometry file and the root bank can share one skeleton data record; adding by unique
        // token keeps its masks from appearing twice. Tokens already in out are kept.
        ModelQueryAddTrackMasks(out, file->GetSkeletonData());
        for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->next)
            if (bank->bankModelFile)
                ModelQueryAddTrackMasks(out, bank->bankModelFile->GetSkeletonData());
    }

private:
    // The model's one geometry file after the wait; null when it has none.
    const CModelFile* File() {
        WaitForLoad();
        ASSERTMSG(m_model->m_geomFiles.Count() == 1, "m_model->m_geomFiles.Count() == 1");
        return m_model->m_geomFiles.Count() ? m_model->m_geomFiles[0] : nullptr;
    }

    bool CheckBone(uint32_t index) const {
        // The skeleton test guards the Bones access. The index is unsigned, so a negative number
        // passed by a caller arrives as a huge one and fails the range test.
        const bool inside = m_model->m_skeleton && index < m_model->m_skeleton->Bones.Count();
        ASSERTMSG(inside, "(int)index < m_model->m_skeleton->BoneCount");
        return inside;
    }

    // Checks nothing: every caller first bounds the index, through CheckBone, GetBoneCount or a
    // successful FindBoneByToken.
    const char* BoneName(uint32_t index) const { return m_model->m_skeleton->Bones.Data()[index].Name.Get(); }

    // After the wait: the token without its number, 0 for a token without one.
    Token64 UnnumberedAfterLoad(Token64 token) {
        WaitForLoad();
        // 0x2000'0000'0000'0ABC becomes 0x0ABC. Callers read 0 as "cannot be a part or variant"
        // and skip the bank search.
        return ModelQueryHasSuffix(token) ? token & ~MODEL_QUERY_SUFFIX_MASK : 0;
    }

    // visit(records) for the animation bank of each bank file, from the
    // root, until one answers true; whether one did.
    template <class F>
    bool ForEachBank(F&& visit) const {
        for (const ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->next) {
            // Banks without a file or without animation records are skipped, so visit gets a valid
            // reference.
            const ModelFileAnimationBank* records = BankRecords(*bank);
            if (records && visit(*records))
                return true;
        }
        return false;
    }

    // The effect record of the token in one list of the effect component.
    template <class R>
    const R* FindEffect(TFArray<R> CEffectComponent::*list, Token64 token) const {
        const CEffectComponent* effects = m_model->m_effectc;
        if (!effects)
            return nullptr;
        const int index = ModelQueryFindIndex(effects->*list, token);
        return index < 0 ? nullptr : &(effects->*list)[uint32_t(index)];
    }

    // The part entry on the bone of the record of owner (ModelQueryFindPart).
    template <class R, class E>
    const E* FindEffectPart(TFArray<R> CEffectComponent::*records, TFArray<E> CEffectComponent::*entries,
                            uint32_t E::*ownerField, Token64 owner, Token64 bone) const {
        const CEffectComponent* effects = m_model->m_effectc;
        if (!effects)
            return nullptr;
        // The owner index may be -1 here; ModelQueryFindPart rejects it, so an unknown owner needs
        // no test of its own.
        return ModelQueryFindPart(effects->*entries, ownerField, ModelQueryFindIndex(effects->*records, owner), bone);
    }

    static const ModelFileAnimationBank* BankRecords(const ModelAnimBankDirectory& bank) {
        return bank.bankModelFile ? bank.bankModelFile->m_animBank : nullptr;
    }

    // Whether one of the animation's variants has the token.
    static bool IsVariantOf(const ModelAnimationList& animations, const ModelAnimationData& animation, Token64 token) {
        // Caps a count read from file data to the size of the index array: a record claiming 7
        // variants has only its first 3 read.
        const uint32_t variants = std::min<uint32_t>(animation.variantCount, MODEL_QUERY_MAX_VARIANTS);
        for (uint32_t k = 0; k < variants; ++k) {
            const uint32_t index = animation.variantIndices[k];
            // The indices come from the file too, so one beyond the animation list is treated like
            // an empty entry and skipped.
            const ModelAnimationData* variant = index < animations.Count() ? animations.Data()[index].Get() : nullptr;
            if (variant && Token64(variant->token) == token)
                return true;
        }
        return false;
    }

    CModel* m_model;
    bool m_loaded = false;
};

}  // namespace

}  // namespace NModel

IModelQuery* ModelQueryCreate(IModel* model) {
    ASSERTMSG(model, "model");
    if (!model)
        return nullptr;
    // The cast is unchecked, so model has to be a CModel behind its interface.
    IModelQuery* query = new NModel::CModelQuery(static_cast<NModel::CModel*>(model));
    // This is the caller's reference: a new query then counts 1, and the caller's matching Release
    // destroys it and lets go of the model.
    query->AddRef();
    return query;
}
