// What animation playback asks of the model it binds clips to: the objects
// a clip's bone tokens and ids name (visibility tracks, UV-animation
// targets, streaks and their anchors, cloud emitters, lightning bolts), the
// material records and the root motion of the model's banks.

#include "Engine/Model/ModelAnimSource.h"

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace NModel {

namespace {

constexpr uint32_t MODEL_SOURCE_NONE = uint32_t(-1);

// Whether start is -1 or an index below count; asserts with text otherwise.
bool ModelSourceStartValid(uint32_t start, uint32_t count, const char* text) {
    const bool valid = start == MODEL_SOURCE_NONE || start < count;
    ASSERTMSG(valid, text);
    return valid;
}

// Part lists of the effect component hold one entry per part, in the order
// of their owners (streak, cloud or lightning system); a part's index is
// its position among its owner's parts.
template <class E>
uint32_t ModelSourcePartCount(const TFArray<E>& parts, uint32_t E::*owner, uint32_t ownerIndex) {
    uint32_t count = 0;
    for (const E& part : parts)
        count += part.*owner == ownerIndex;
    return count;
}

// The index of the next part of the owner after start whose bone is bone.
template <class E>
int ModelSourceNextPart(const TFArray<E>& parts, uint32_t E::*owner, uint32_t ownerIndex, uint32_t start,
                        Token64 bone) {
    uint32_t index = 0;
    for (const E& part : parts) {
        if (part.*owner != ownerIndex)
            continue;
        if ((start == MODEL_SOURCE_NONE || index > start) && part.bone.token == bone)
            return int(index);
        ++index;
    }
    return -1;
}

// The first part of any owner whose bone is bone: its owner and index into
// the outs (both -1 when none or without parts); answers the owner.
template <class E>
int ModelSourceFirstPart(const TFArray<E>* parts, uint32_t E::*owner, Token64 bone, int* outOwner, int* outPart) {
    int found = -1;
    int index = -1;
    for (uint32_t i = 0; parts && i < parts->Count() && found < 0; ++i) {
        const E& part = (*parts)[i];
        if (part.bone.token == bone) {
            found = int(part.*owner);
            index = ModelSourceNextPart(*parts, owner, part.*owner, MODEL_SOURCE_NONE, bone);
        }
    }
    if (outOwner)
        *outOwner = found;
    if (outPart)
        *outPart = index;
    return found;
}

// The index of the next record after start whose token is bone.
template <class R>
int ModelSourceNextRecord(const TFArray<R>& records, uint32_t start, Token64 bone) {
    for (uint32_t i = start + 1; i < records.Count(); ++i)
        if (records[i].token == bone)
            return int(i);
    return -1;
}

// The directory's bank file's root motion of animation, or null.
const ModelRootMotion* ModelSourceBankRootMotion(const ModelAnimBankDirectory& bank, Token64 animation) {
    const ModelFileRootMotion* data = bank.bankModelFile ? bank.bankModelFile->m_rootMotionData : nullptr;
    if (!data)
        return nullptr;
    const ModelRootMotion* records = data->rootMotions.Data();
    uint32_t low = 0;
    uint32_t high = data->rootMotions.Count();
    Token64 sequence = 0;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        std::memcpy(&sequence, &records[middle].sequence, sizeof(sequence));
        if (sequence < animation)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == data->rootMotions.Count())
        return nullptr;
    std::memcpy(&sequence, &records[low].sequence, sizeof(sequence));
    return sequence == animation ? records + low : nullptr;
}

// The parts of bank's compound clip token into source (an empty part token
// names nothing); false when the bank has no such compound or none of its
// parts exists.
bool ModelSourceFindCompound(const ModelFileAnimationBank& bank, Token64 token, ModelAnimSource* source) {
    const ModelCompoundAnimationData* compound = ModelFindCompoundAnimation(&bank, token);
    if (!compound)
        return false;
    source->compound = 1;
    const Token64 parts[MODEL_ANIM_SOURCE_PARTS] = {compound->start, compound->loop, compound->end};
    ModelFindAnimations(bank.animations, MODEL_ANIM_SOURCE_PARTS, parts, source->parts.animations);
    bool any = false;
    for (uint32_t part = 0; part < MODEL_ANIM_SOURCE_PARTS; ++part) {
        if (!parts[part])
            source->parts.animations[part] = nullptr;
        any = any || source->parts.animations[part];
    }
    return any;
}

}  // namespace

// ---- Visibility-track bone maps ----

void* ModelVisTrackBones::operator new(size_t bytes, uint32_t trackCount) {
    return MemAlloc(MODEL_VIS_TRACK_ARENA, unsigned(bytes + sizeof(int32_t) * trackCount), 0, true, __FILE__,
                    __LINE__, MODEL_VIS_TRACK_CATEGORY, 0);
}

void ModelVisTrackBones::operator delete(void* memory) { MemFree(memory); }
void ModelVisTrackBones::operator delete(void* memory, uint32_t) { MemFree(memory); }

ModelVisTrackBones* ModelVisTrackBones::Create(uint64_t key, uint32_t trackCount, const Token64* boneTokens) {
    auto* map = new (trackCount) ModelVisTrackBones;
    map->SetKey(key);
    map->trackCount = trackCount;
    map->boneTokens = boneTokens;
    map->boneIndices = reinterpret_cast<int32_t*>(map + 1);
    return map;
}

CModelVisTrackTable::~CModelVisTrackTable() { m_table.Destroy(); }

ModelVisTrackBones* CModelVisTrackTable::Find(uint64_t key) const { return m_ready ? m_table.Find(key) : nullptr; }

void CModelVisTrackTable::Add(ModelVisTrackBones* map) {
    if (!m_ready)
        m_table.Init();
    m_ready = true;
    m_table.Add(map);
}

ModelVisTrackBones* CModel::GetVisTrackBones(uint64_t key, uint32_t trackCount, const Token64* bones) {
    if (!trackCount)
        return nullptr;
    ASSERTMSG(bones, "visTrackBoneTokens");
    if (!bones)
        return nullptr;
    if (ModelVisTrackBones* map = m_visTrackBones.Find(key)) {
        ASSERTMSG(map->trackCount == trackCount, "data->trackCount == visTrackCount");
        // A map of another count would be read past its bones.
        if (map->trackCount != trackCount)
            return nullptr;
        map->boneTokens = bones;
        return map;
    }
    ModelVisTrackBones* map = ModelVisTrackBones::Create(key, trackCount, bones);
    for (uint32_t i = 0; i < trackCount; ++i)
        map->boneIndices[i] = GetBoneIndex(bones[i]);
    m_visTrackBones.Add(map);
    return map;
}

// ---- UV-animation targets ----

int CModel::GetUVAnimTarget(uint32_t uvAnimId, uint32_t* outWord1, uint32_t* outWord2) const {
    return GetNextUVAnimTarget(uvAnimId, MODEL_SOURCE_NONE, outWord1, outWord2);
}

int CModel::GetNextUVAnimTarget(uint32_t uvAnimId, uint32_t start, uint32_t* outWord1, uint32_t* outWord2) const {
    *outWord1 = MODEL_SOURCE_NONE;
    *outWord2 = MODEL_SOURCE_NONE;
    if (!ModelSourceStartValid(start, m_submodelToUVAnim.Count(),
                               "index == (unsigned)-1 || index < m_submodelToUVAnim.Count()"))
        return -1;
    for (uint32_t i = start + 1; i < m_submodelToUVAnim.Count(); ++i) {
        const ModelUVAnimTarget& target = m_submodelToUVAnim[i];
        if (target.uvAnimId == uvAnimId) {
            *outWord1 = target.word1;
            *outWord2 = target.word2;
            return int(i);
        }
    }
    return -1;
}

// ---- Streaks ----

bool CModel::HasStreaks() const { return m_effectc && m_effectc->m_streaks.Count(); }

int CModel::GetStreak(Token64 bone) const {
    ASSERT(m_effectc && "User of GetStreak must check HasStreaks first");
    return m_effectc ? ModelSourceNextRecord(m_effectc->m_streaks, MODEL_SOURCE_NONE, bone) : -1;
}

int CModel::GetNextStreak(uint32_t start, Token64 bone) const {
    ASSERT(m_effectc && "User of GetNextStreak must check HasStreaks first");
    if (!m_effectc || !ModelSourceStartValid(start, m_effectc->m_streaks.Count(),
                                             "index == (unsigned)-1 || index < m_effectc->m_streaks.Count()"))
        return -1;
    return ModelSourceNextRecord(m_effectc->m_streaks, start, bone);
}

int CModel::GetStreakAnchor(uint32_t streak, Token64 bone) const {
    ASSERT(m_effectc && "User of GetStreakAnchor must check HasStreaks first");
    return m_effectc ? GetNextStreakAnchor(streak, MODEL_SOURCE_NONE, bone) : -1;
}

int CModel::GetNextStreakAnchor(uint32_t streak, uint32_t start, Token64 bone) const {
    ASSERT(m_effectc && "User of GetNextStreakAnchor must check HasStreaks first");
    if (!m_effectc)
        return -1;
    const bool known = streak < m_effectc->m_streaks.Count();
    ASSERTMSG(known, "streak < m_effectc->m_streaks.Count()");
    const auto& anchors = m_effectc->m_streakAnchors;
    if (!known || !ModelSourceStartValid(start, ModelSourcePartCount(anchors, &ModelStreakAnchorEntry::streak, streak),
                                         "index == (unsigned)-1 || index < info.anchors.Count()"))
        return -1;
    return ModelSourceNextPart(anchors, &ModelStreakAnchorEntry::streak, streak, start, bone);
}

// ---- Clouds and lightning ----

bool CModel::HasClouds() const { return m_effectc && m_effectc->m_clouds.Count(); }

int CModel::GetCloudAndEmitter(Token64 bone, int* outCloud, int* outEmitter) const {
    ASSERT(m_effectc && "User of GetCloudAndEmitter must check HasClouds first");
    return ModelSourceFirstPart(m_effectc ? &m_effectc->m_cloudEmitters : nullptr, &ModelCloudEmitter::cloud, bone,
                                outCloud, outEmitter);
}

bool CModel::HasLightning() const { return m_effectc && m_effectc->m_lightning.Count(); }

int CModel::GetLightningAndBolt(Token64 bone, int* outSystem, int* outBolt) const {
    ASSERT(m_effectc && "User of GetLightningAndBolt must check HasLightning first");
    return ModelSourceFirstPart(m_effectc ? &m_effectc->m_lightningBolts : nullptr, &ModelLightningBoltEntry::system,
                                bone, outSystem, outBolt);
}

// ---- Material records ----

// The first geometry file's chosen permutation (ChoosePermutation), which
// the renderer resources draw with.
const ModelMaterialRecords* CModel::GetMaterialRecords() const {
    m_materialRecords = {};
    if (const ModelPermutationData* permutation = ChoosePermutation()) {
        m_materialRecords.count = permutation->materials.Count();
        m_materialRecords.records = permutation->materials.Data();
    }
    return &m_materialRecords;
}

// ---- Root motion ----

const ModelRootMotion* CModel::FindRootMotion(Token64 animation) const {
    const ModelAnimBankDirectory* bank = FindAnimationBank(animation, nullptr);
    return bank ? ModelSourceBankRootMotion(*bank, animation) : nullptr;
}

// ---- Animation sources ----

int CModel::FillAnimationSource(CModelFile* file, Token64 resolved, Token64 requested, ModelAnimSource* source,
                                bool quiet) {
    const ModelFileAnimationBank* bank = file ? file->m_animBank : nullptr;
    const ModelSkeletonData* skeletonData = file ? file->GetSkeletonData() : nullptr;
    ASSERT(bank);
    ASSERT(skeletonData);
    if (!bank || !skeletonData)
        return 0;
    source->model = reinterpret_cast<const Granny::Model*>(skeletonData->grannyModel.Get());
    source->parts.animations[0] = ModelFindAnimation(bank->animations, resolved);
    if (!source->parts.animations[0] && !ModelSourceFindCompound(*bank, resolved, source)) {
        if (!quiet)
            LogMissingAnimation(requested);
        return 0;
    }
    if (!source->controlId)
        NewControlId(&source->controlId);
    return 1;
}

uint32_t CModel::NewControlId(uint32_t* outId) {
    const uint32_t id = NewControlId();
    if (outId)
        *outId = id;
    return id;
}

int CModel::ResolveAnimations(uint32_t count, const Token64* tokens, Token64* outResolved, float* outDurations,
                              ModelAnimBankDirectory** outBanks, bool quiet) {
    if (!m_skeleton)
        return 0;
    ResolveAnimations(count, tokens, outResolved, outDurations, outBanks);
    for (uint32_t i = 0; !quiet && i < count; ++i) {
        if (tokens[i] && !outBanks[i])
            LogMissingAnimation(tokens[i]);
    }
    return 1;
}

}  // namespace NModel
