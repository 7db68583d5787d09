/*
 * Turns one animation clip's effect tracks into compact bindings against a model, then plays them
 * into a sample state. Build runs CBuilder once, which resolves the clip's bone and material names
 * through the data source and fills the binding lists; the bindings refer by index to one shared
 * table, m_trackItems. At playback Sample calls Evaluate, which writes the current curve values
 * into that table, and then Accumulate, which reads them back and adds them, weighted, to the
 * state's accumulators. Evaluate must therefore run before Accumulate for the same time.
 * Visibility bypasses the table and is worked out from the clip's own keys during Accumulate, so
 * the clip data must outlive the built object.
 */
#include "Engine/Model/AnimTrackData.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/AnimSampleState.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelAnimSource.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Kits/Anim/Anim.h"

#include <cstring>
#include <vector>

namespace NModel {

// Puts word1 in the high half and word2 in the low half, so (1, 2) gives 0x0000000100000002. The
// cast has to come before the shift, as shifting a 32-bit value by 32 is undefined. The state must
// store its targets under the same layout or Accumulate will not find them.
uint64_t ModelAnimUvTargetKey(uint32_t word1, uint32_t word2) { return uint64_t(word1) << 32 | word2; }

// Same layout as the UV key: token high, material id low. Swapping the arguments yields a
// different key and the lookup misses.
uint64_t ModelAnimMaterialConstantKey(uint32_t constantToken, uint32_t materialId) {
    return uint64_t(constantToken) << 32 | materialId;
}

namespace {

// In either index of an entry this means that no track drives it; the entry's initial value is
// then used as a constant.
constexpr uint32_t kAnimTrackNoIndex = 0xFFFFFFFFu;

// Head and pairs share one allocation because Pairs() reads directly behind the head. With a
// 16-byte head and 8-byte pairs, 3 pairs take 16 + 24 = 40 bytes. The caller's list owns the
// record, and AnimTrackFreeAll releases it.
ModelAnimTrackBinding* AnimTrackNewBinding(const uint32_t (&key)[3], uint32_t pairCount,
                                           const ModelAnimTypedPair* pairs) {
    const unsigned bytes = unsigned(sizeof(ModelAnimTrackBinding) + sizeof(ModelAnimTypedPair) * pairCount);
    auto* binding = static_cast<ModelAnimTrackBinding*>(
        MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, true, __FILE__, __LINE__, MODEL_ANIM_TRACK_CATEGORY, 0));
    std::memcpy(binding->key, key, sizeof(key));
    binding->pairCount = pairCount;
    std::memcpy(binding->Pairs(), pairs, sizeof(ModelAnimTypedPair) * pairCount);
    return binding;
}

// For lists whose records were allocated one by one. It must not be used on m_uvTransforms, whose
// entries point into a single block.
template <class T>
void AnimTrackFreeAll(TFArray<T*>& records) {
    for (unsigned i = 0; i < records.Count(); ++i)
        MemFree(records[i]);
    records.Free();
}

// Without a mask, or for a target with no known bone (negative index), the result is 1, so the
// clip's weight passes through unchanged.
float AnimTrackMaskWeight(const Granny::TrackMask* mask, int32_t bone) {
    return mask && bone >= 0 ? Granny::GetTrackMaskBoneWeight(mask, bone) : 1.0f;
}

// The order in which a binding's pairs reach the accumulator. FORWARD_DEGREES is forward order
// plus conversion of the angle types to radians.
enum class EAnimTrackOrder { FORWARD, REVERSE, FORWARD_DEGREES };

// Constraint types given in degrees: taken in radians.
bool AnimTrackInDegrees(uint32_t type) { return type == 5 || type == 7 || type == 8 || type == 16 || type == 17; }

// A null accumulator means the state has no such target, and the binding is skipped. Callers rely
// on this and pass lookup results on without testing them.
void AnimTrackAddPairs(const TFArray<ModelAnimTrackItem>& items, const ModelAnimTrackBinding& binding,
                       CFloatAccumulator* accumulator, float weight, EAnimTrackOrder order) {
    if (!accumulator || weight <= 0)
        return;
    const uint32_t count = binding.pairCount;
    for (uint32_t i = 0; i < count; ++i) {
        // In reverse order a binding of 3 pairs is fed as 2, 1, 0.
        const ModelAnimTypedPair& pair = binding.Pairs()[order == EAnimTrackOrder::REVERSE ? count - 1 - i : i];
        // Typed properties are scalars: only the first of the item's four components is used. The
        // value is a local copy, so the scaling below leaves the shared item untouched for other
        // bindings.
        float value = items[pair.item].value[0];
        // The factor is pi / 180: 90 becomes about 1.5708. The types tested are bone constraint
        // types, so the other kinds must not ask for this order, since their type numbers overlap.
        if (order == EAnimTrackOrder::FORWARD_DEGREES && AnimTrackInDegrees(pair.type))
            value *= 0.017453292f;
        accumulator->Accumulate(pair.type, value, weight);
    }
}

// Each binding's pairs into the accumulator of every record on its bone.
template <class F>
void AnimTrackAddByBone(const TFArray<ModelAnimTrackItem>& items, const TFArray<ModelAnimTrackBinding*>& bindings,
                        const AnimSampleList<AnimSampleItem>& records, float weight, const Granny::TrackMask* mask,
                        EAnimTrackOrder order, F find) {
    // Matches each binding to records by bone. Several records on one bone all receive the same
    // pairs, and a binding whose bone has no record adds nothing. find turns a record into its
    // accumulator and may return null.
    for (unsigned i = 0; i < bindings.Count(); ++i) {
        const ModelAnimTrackBinding& binding = *bindings[i];
        const int32_t bone = int32_t(binding.key[0]);
        for (uint32_t r = 0; r < records.count; ++r) {
            if (records.records[r].boneIndex == bone)
                AnimTrackAddPairs(items, binding, find(&records.records[r]), weight * AnimTrackMaskWeight(mask, bone),
                                  order);
        }
    }
}

}  // namespace

// Turns the clip's lists into bindings and track items.
class ModelAnimSubControlData::CBuilder {
public:
    // Keeps plain pointers to its arguments and is meant to live only for the duration of Build.
    CBuilder(ModelAnimSubControlData* data, IAnimationDataSource* source, const ModelAnimationData* animation)
        : m_data(data), m_source(source), m_record(animation), m_kit(ModelUtilGetGrannyAnim(animation)) {}

    void Run();

private:
    const Granny::VectorTrack* FindTrack(uint32_t group, uint32_t track) const;
    bool CheckTrack(uint32_t group, uint32_t track);
    uint32_t AddItem(uint32_t group, uint32_t track, const float* initial);
    bool TypedList(const NPackFile::TPackArray<ModelTrackTypeData>& list, uint32_t limit);
    void AddBinding(Bindings& to, uint32_t key0, uint32_t key1, uint32_t key2,
                    const NPackFile::TPackArray<ModelTrackTypeData>& list, uint32_t limit);
    template <class E, class F>
    void BoneKeyed(Bindings& to, const NPackFile::TPackArray<E>& entries, F tracks, uint32_t limit,
                   const char* emptyText);
    void Visibility();
    void Lightning();
    void MaterialConstants();
    void Clouds();
    void StreakAnchors();
    void UvTransforms();
    void Morphs();
    const ModelTokenMapAnim* FindTokenMap(Token64 link) const;
    // visit(material, link, token map) for each link of the model's
    // materials whose token the clip's token maps name.
    template <class L, class F>
    void ForMaterialLinks(NPackFile::TPackArray<L> ModelMaterialData::*links, F visit);
    std::vector<ModelAnimTypedPair>& UvList(uint32_t word1, uint32_t word2);

    ModelAnimSubControlData* m_data;
    IAnimationDataSource* m_source;
    const ModelAnimationData* m_record;
    const Granny::Animation* m_kit;
    // Set by any bad entry and never cleared, so that Run can report once at the end while
    // building continues with the other entries.
    bool m_rejected = false;
    // Scratch result of the last successful TypedList call; the next success overwrites it.
    std::vector<ModelAnimTypedPair> m_pairs;
    // A texture-transform target while its pairs are still being gathered. The final binding has a
    // fixed size, so it can't be allocated until the list is complete.
    struct UvTarget {
        uint32_t word1, word2;
        std::vector<ModelAnimTypedPair> pairs;
    };
    std::vector<UvTarget> m_uvTargets;
};

// Returns null when the clip has no Granny animation or when either index is out of range. The
// group index is checked against the count before GetTrackGroup is called with it.
const Granny::VectorTrack* ModelAnimSubControlData::CBuilder::FindTrack(uint32_t group, uint32_t track) const {
    const Granny::TrackGroup* trackGroup =
        m_kit && group < uint32_t(Granny::GetTrackGroupCount(m_kit)) ? Granny::GetTrackGroup(m_kit, int32_t(group))
                                                                     : nullptr;
    if (!trackGroup || track >= trackGroup->VectorTracks.Count())
        return nullptr;
    return &trackGroup->VectorTracks.Data()[track];
}

// An entry with either index absent passes, since it is a constant and needs no track. Otherwise
// the track must exist, or the clip is marked as having rejected entries.
bool ModelAnimSubControlData::CBuilder::CheckTrack(uint32_t group, uint32_t track) {
    if (group == kAnimTrackNoIndex || track == kAnimTrackNoIndex || FindTrack(group, track))
        return true;
    m_rejected = true;
    return false;
}

// Returns an index and not a pointer, because m_trackItems may move as it grows. Callers are
// expected to have checked the track first: a track that isn't found here would silently become a
// constant.
uint32_t ModelAnimSubControlData::CBuilder::AddItem(uint32_t group, uint32_t track, const float* initial) {
    const Granny::VectorTrack* vectorTrack =
        group == kAnimTrackNoIndex || track == kAnimTrackNoIndex ? nullptr : FindTrack(group, track);
    TFArray<ModelAnimTrackItem>& items = m_data->m_trackItems;
    for (unsigned i = 0; i < items.Count(); ++i) {
        const ModelAnimTrackItem& item = items[i];
        // Track items match by track alone, so when two entries name the same track the first
        // one's initial value stays. Constants match by the bytes of all four components, which
        // makes 0.0 and -0.0 two separate items. A constant never matches an item that has a
        // track, as Evaluate would overwrite its value.
        if (vectorTrack ? item.track == vectorTrack
                        : !item.track && std::memcmp(item.value, initial, sizeof(item.value)) == 0)
            return i;
    }
    ModelAnimTrackItem item{};
    // Accumulate uses this token to find the morph sum for the item.
    item.token = vectorTrack ? Token64FromStr(vectorTrack->Name.Get()) : 0;
    std::memcpy(item.value, initial, sizeof(item.value));
    item.track = vectorTrack;
    return items.Add(item);
}

// Checks the whole list before adding anything, so one bad entry drops the complete list and
// leaves no stray items in m_trackItems. On failure m_pairs keeps its earlier contents and must
// not be read. An empty list succeeds with no pairs.
bool ModelAnimSubControlData::CBuilder::TypedList(const NPackFile::TPackArray<ModelTrackTypeData>& list,
                                                  uint32_t limit) {
    const ModelTrackTypeData* entries = list.Data();
    for (uint32_t i = 0; i < list.Count(); ++i) {
        if (entries[i].type >= limit || !CheckTrack(entries[i].trackGroupIndex, entries[i].vectorTrackIndex)) {
            m_rejected = true;
            return false;
        }
    }
    m_pairs.clear();
    for (uint32_t i = 0; i < list.Count(); ++i) {
        float initial[4];
        std::memcpy(initial, entries[i].initialValue, sizeof(initial));
        m_pairs.push_back({entries[i].type, AddItem(entries[i].trackGroupIndex, entries[i].vectorTrackIndex, initial)});
    }
    return true;
}

// The meaning of the three keys depends on the list: Accumulate reads them back in the order they
// are given here, and unused ones are 0. A rejected list adds no binding.
void ModelAnimSubControlData::CBuilder::AddBinding(Bindings& to, uint32_t key0, uint32_t key1, uint32_t key2,
                                                   const NPackFile::TPackArray<ModelTrackTypeData>& list,
                                                   uint32_t limit) {
    if (TypedList(list, limit))
        to.Add(AnimTrackNewBinding({key0, key1, key2}, uint32_t(m_pairs.size()), m_pairs.data()));
}

// Shared by the kinds whose target is just a bone. tracks is a member pointer that picks the typed
// list inside the entry, and emptyText is the assertion text for an empty one.
template <class E, class F>
void ModelAnimSubControlData::CBuilder::BoneKeyed(Bindings& to, const NPackFile::TPackArray<E>& entries, F tracks,
                                                  uint32_t limit, const char* emptyText) {
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        const E& entry = entries.Data()[i];
        ASSERTMSG((entry.*tracks).Count(), emptyText);
        const int bone = m_source->GetBoneIndex(entry.bone);
        // A bone the model lacks is skipped without setting m_rejected: the clip itself is valid,
        // it just has no target here.
        if (bone >= 0)
            AddBinding(to, uint32_t(bone), 0, 0, entry.*tracks, limit);
    }
}

// The tokens are listed in the clip's track order, and AccumulateVisibility depends on it: entry t
// of the returned bone indices is paired with visibility track t.
void ModelAnimSubControlData::CBuilder::Visibility() {
    const uint32_t count = m_record->visTrackData.Count();
    TFArray<Token64>& tokens = m_data->m_visBoneTokens;
    tokens.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        tokens[i] = m_record->visTrackData.Data()[i].boneToken;
    // An empty array has no element 0 to take the address of, hence the null for a count of zero.
    m_data->m_visibility = m_source->GetVisTrackBones(m_record->token, count, count ? &tokens[0] : nullptr);
}

void ModelAnimSubControlData::CBuilder::Lightning() {
    if (!m_source->HasLightning())
        return;
    for (uint32_t i = 0; i < m_record->lightningAnim.Count(); ++i) {
        const ModelLightningAnim& entry = m_record->lightningAnim.Data()[i];
        ASSERTMSG(entry.lightningTrackData.Count(), "lightningAnim.lightningTrackDataCount");
        const int bone = m_source->GetBoneIndex(entry.bone);
        // Start at -1 so that an index the source leaves unset counts as not found.
        int system = -1;
        int bolt = -1;
        m_source->GetLightningAndBolt(entry.bone, &system, &bolt);
        // The bone is needed for the mask weight, the system and bolt for the accumulator; if one
        // is missing the entry has no usable target.
        if (bone >= 0 && system >= 0 && bolt >= 0)
            AddBinding(m_data->m_lightning, uint32_t(bone), uint32_t(system), uint32_t(bolt), entry.lightningTrackData,
                       MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES);
    }
}

// The first map with the token wins; null means the clip does not drive this link.
const ModelTokenMapAnim* ModelAnimSubControlData::CBuilder::FindTokenMap(Token64 link) const {
    for (uint32_t i = 0; i < m_record->tokenMapAnims.Count(); ++i) {
        if (Token64(m_record->tokenMapAnims.Data()[i].linkToken) == link)
            return &m_record->tokenMapAnims.Data()[i];
    }
    return nullptr;
}

template <class L, class F>
void ModelAnimSubControlData::CBuilder::ForMaterialLinks(NPackFile::TPackArray<L> ModelMaterialData::*links,
                                                         F visit) {
    // Without token maps no link could match, so the material records are not requested. The null
    // then ends the loop below at once.
    const ModelMaterialRecords* materials = m_record->tokenMapAnims.Count() ? m_source->GetMaterialRecords() : nullptr;
    for (uint32_t m = 0; materials && m < materials->count; ++m) {
        const ModelMaterialData* material = materials->At(m);
        for (uint32_t l = 0; material && l < (material->*links).Count(); ++l) {
            const L& link = (material->*links).Data()[l];
            if (const ModelTokenMapAnim* map = FindTokenMap(link.linkToken))
                visit(*material, link, *map);
        }
    }
}

// Two sources feed one list: the clip's direct entries, then the material links resolved through
// token maps. The direct entries must come first, because a link is dropped when its constant is
// already present.
void ModelAnimSubControlData::CBuilder::MaterialConstants() {
    TFArray<ModelAnimMaterialConstant>& constants = m_data->m_materialConstants;
    for (uint32_t i = 0; i < m_record->matConstAnim.Count(); ++i) {
        const ModelMatConstAnim& entry = m_record->matConstAnim.Data()[i];
        if (!CheckTrack(entry.trackGroupIndex, entry.vectorTrackIndex))
            continue;
        float initial[4];
        std::memcpy(initial, entry.initialValue, sizeof(initial));
        constants.Add({entry.constToken, entry.materialId, AddItem(entry.trackGroupIndex, entry.vectorTrackIndex, initial)});
    }
    ForMaterialLinks(&ModelMaterialData::matConstLinks, [&](const ModelMaterialData& material,
                                                            const ModelMatConstLink& link,
                                                            const ModelTokenMapAnim& map) {
        if (!CheckTrack(map.trackGroupIndex, map.vectorTrackIndex))
            return;
        const uint32_t constant = link.constantToken;
        const uint32_t materialId = material.materialId;
        // A constant is identified by token and material together. If it is already bound, the
        // link is ignored; a second entry would add its value to the same sum twice.
        for (unsigned c = 0; c < constants.Count(); ++c) {
            if (constants[c].constantToken == constant && constants[c].materialId == materialId)
                return;
        }
        float initial[4];
        std::memcpy(initial, map.initialValue, sizeof(initial));
        constants.Add({constant, materialId, AddItem(map.trackGroupIndex, map.vectorTrackIndex, initial)});
    });
}

// The bindings are keyed by cloud and emitter only. The bone for the mask is looked up from the
// state's emitter record in Accumulate.
void ModelAnimSubControlData::CBuilder::Clouds() {
    if (!m_source->HasClouds())
        return;
    for (uint32_t i = 0; i < m_record->cloudAnim.Count(); ++i) {
        const ModelCloudAnim& entry = m_record->cloudAnim.Data()[i];
        int cloud = -1;
        int emitter = -1;
        m_source->GetCloudAndEmitter(entry.bone, &cloud, &emitter);
        if (cloud >= 0 && emitter >= 0)
            AddBinding(m_data->m_clouds, uint32_t(cloud), uint32_t(emitter), 0, entry.cloudTrackData,
                       MODEL_ANIM_CLOUD_PROPERTY_TYPES);
    }
}

// Binds each matching anchor on each matching streak. If a bone carries 2 streaks and an anchor
// entry matches 3 anchors on each, that entry gives 6 bindings; their track items are still
// shared, since AddItem finds the existing ones.
void ModelAnimSubControlData::CBuilder::StreakAnchors() {
    if (!m_source->HasStreaks())
        return;
    for (uint32_t i = 0; i < m_record->streakAnim.Count(); ++i) {
        const ModelStreakAnim& streakEntry = m_record->streakAnim.Data()[i];
        const Token64 streakBone = streakEntry.bone;
        for (int streak = m_source->GetStreak(streakBone); streak >= 0;
             streak = m_source->GetNextStreak(uint32_t(streak), streakBone)) {
            for (uint32_t a = 0; a < streakEntry.anchorAnim.Count(); ++a) {
                const ModelAnchorAnim& anchorEntry = streakEntry.anchorAnim.Data()[a];
                const Token64 anchorBone = anchorEntry.bone;
                for (int anchor = m_source->GetStreakAnchor(uint32_t(streak), anchorBone); anchor >= 0;
                     anchor = m_source->GetNextStreakAnchor(uint32_t(streak), uint32_t(anchor), anchorBone))
                    AddBinding(m_data->m_streakAnchors, uint32_t(streak), uint32_t(anchor), 0,
                               anchorEntry.anchorTrackData, MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES);
            }
        }
    }
}

// Finds the target's list or starts an empty one. The reference is valid only until the next call
// that adds a target, as m_uvTargets may then reallocate, so use it at once.
std::vector<ModelAnimTypedPair>& ModelAnimSubControlData::CBuilder::UvList(uint32_t word1, uint32_t word2) {
    for (UvTarget& target : m_uvTargets) {
        if (target.word1 == word1 && target.word2 == word2)
            return target.pairs;
    }
    m_uvTargets.push_back({word1, word2, {}});
    return m_uvTargets.back().pairs;
}

// Gathers pairs per target from direct entries and then from material links, and finally packs all
// bindings into one block. One animation id can stand for several targets, and each of them gets
// the pairs.
void ModelAnimSubControlData::CBuilder::UvTransforms() {
    // Walks the targets of one id; a negative position ends the walk, also when there are none at
    // all.
    const auto forTargets = [this](uint32_t uvAnimId, auto&& visit) {
        uint32_t word1 = 0;
        uint32_t word2 = 0;
        for (int at = m_source->GetUVAnimTarget(uvAnimId, &word1, &word2); at >= 0;
             at = m_source->GetNextUVAnimTarget(uvAnimId, uint32_t(at), &word1, &word2))
            visit(UvList(word1, word2));
    };
    for (uint32_t i = 0; i < m_record->uvAnimData.Count(); ++i) {
        const ModelUVAnimation& entry = m_record->uvAnimData.Data()[i];
        if (!TypedList(entry.uvTransformData, MODEL_ANIM_UV_TRANSFORM_TYPES))
            continue;
        const std::vector<ModelAnimTypedPair> pairs = m_pairs;
        // Direct entries are appended, so several entries aimed at one target build up a single
        // list.
        forTargets(entry.uvAnimId, [&](std::vector<ModelAnimTypedPair>& list) {
            list.insert(list.end(), pairs.begin(), pairs.end());
        });
    }
    ForMaterialLinks(&ModelMaterialData::uvTransLinks, [&](const ModelMaterialData&, const ModelUVTransLink& link,
                                                           const ModelTokenMapAnim& map) {
        if (link.type >= MODEL_ANIM_UV_TRANSFORM_TYPES || !CheckTrack(map.trackGroupIndex, map.vectorTrackIndex)) {
            m_rejected = true;
            return;
        }
        float initial[4];
        std::memcpy(initial, map.initialValue, sizeof(initial));
        const ModelAnimTypedPair pair{link.type, AddItem(map.trackGroupIndex, map.vectorTrackIndex, initial)};
        forTargets(link.uvAnimId, [&](std::vector<ModelAnimTypedPair>& list) {
            // Here a link takes precedence over a direct entry: it replaces the first pair of its
            // type. This is the reverse of the material constants, where the direct entry stays.
            for (ModelAnimTypedPair& have : list) {
                if (have.type == pair.type) {
                    have = pair;
                    return;
                }
            }
            list.push_back(pair);
        });
    });
    ASSERTMSG(!m_data->m_uvTransforms.Count(), "!m_uvTransforms.Count()");
    // With no targets nothing is allocated and m_uvBlock stays null. If bindings already exist,
    // going on would overwrite m_uvBlock and lose the block they live in.
    if (m_uvTargets.empty() || m_data->m_uvTransforms.Count())
        return;
    // Sums head and pairs over all targets. Two targets with 2 and 1 pairs need (16 + 16) + (16 +
    // 8) = 56 bytes, and the second binding starts at byte 32.
    size_t bytes = 0;
    for (const UvTarget& target : m_uvTargets)
        bytes += sizeof(ModelAnimTrackBinding) + sizeof(ModelAnimTypedPair) * target.pairs.size();
    auto* block = static_cast<uint8_t*>(
        MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, true, __FILE__, __LINE__, MODEL_ANIM_TRACK_CATEGORY, 0));
    // Saved before block is advanced below, because only the start of the allocation can be freed.
    m_data->m_uvBlock = block;
    for (const UvTarget& target : m_uvTargets) {
        auto* binding = reinterpret_cast<ModelAnimTrackBinding*>(block);
        binding->key[0] = target.word1;
        binding->key[1] = target.word2;
        binding->pairCount = uint32_t(target.pairs.size());
        std::memcpy(binding->Pairs(), target.pairs.data(), sizeof(ModelAnimTypedPair) * target.pairs.size());
        m_data->m_uvTransforms.Add(binding);
        // Must add up the same sizes as the first loop, or the bindings would overlap or run past
        // the block.
        block += sizeof(ModelAnimTrackBinding) + sizeof(ModelAnimTypedPair) * target.pairs.size();
    }
}

// Binds each vector track of the listed groups. There are no types or initial values in the clip
// for these, so new items start at zero and get their values from Evaluate.
void ModelAnimSubControlData::CBuilder::Morphs() {
    static const float kZero[4] = {};
    for (uint32_t i = 0; i < m_record->morphTrackGroups.Count(); ++i) {
        const uint16_t group = m_record->morphTrackGroups.Data()[i];
        const Granny::TrackGroup* trackGroup = m_kit ? Granny::GetTrackGroup(m_kit, group) : nullptr;
        if (!trackGroup) {
            m_rejected = true;
            continue;
        }
        const uint32_t count = trackGroup->VectorTracks.Count();
        // A group without vector tracks is valid and simply gets no binding.
        if (!count)
            continue;
        // The indices lie directly behind the head, where Items() reads them: 5 tracks take 4 + 20
        // = 24 bytes.
        auto* binding = static_cast<ModelAnimMorphBinding*>(
            MemAlloc(MEM_ARENA_DEFAULT, unsigned(sizeof(ModelAnimMorphBinding) + sizeof(uint32_t) * count), 0, true,
                     __FILE__, __LINE__, MODEL_ANIM_TRACK_CATEGORY, 0));
        binding->itemCount = count;
        for (uint32_t t = 0; t < count; ++t)
            binding->Items()[t] = AddItem(group, t, kZero);
        m_data->m_morphs.Add(binding);
    }
}

// The steps write to separate lists and share only m_trackItems and m_rejected, so a rejected
// entry in one does not stop the next.
void ModelAnimSubControlData::CBuilder::Run() {
    Visibility();
    BoneKeyed(m_data->m_boneConstraints, m_record->bcAnim, &ModelBoneConstraintAnim::bcTrackData,
              MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES, "srcCurr->bcTrackDataCount");
    BoneKeyed(m_data->m_lights, m_record->lightAnimData, &ModelLightAnimation::lightTrackData,
              MODEL_ANIM_LIGHT_PROPERTY_TYPES, "lightAnim.lightTrackDataCount");
    Lightning();
    MaterialConstants();
    Clouds();
    StreakAnchors();
    UvTransforms();
    Morphs();
    BoneKeyed(m_data->m_winds, m_record->windAnimData, &ModelWindAnimation::windTrackData,
              MODEL_ANIM_WIND_PROPERTY_TYPES, "windAnim.windTrackDataCount");
    // Targets missing from the model do not lead here; only faults in the clip's own data do.
    if (m_rejected)
        LogMsg(LOG_SEVERITY_ERROR,
               "Animation %s names a track group, vector track or property type it lacks; those tracks are left out.",
               Token64ToStr(m_record->token));
}

// Sets growth steps only; binding records are allocated during Build. m_morphs stands outside the
// loop because its element type differs from Bindings.
ModelAnimSubControlData::ModelAnimSubControlData() {
    for (Bindings* bindings : {&m_boneConstraints, &m_lights, &m_lightning, &m_clouds, &m_streakAnchors,
                               &m_uvTransforms, &m_winds})
        bindings->SetGrowSize(64);
    m_morphs.SetGrowSize(64);
    m_materialConstants.SetGrowSize(21);
    m_trackItems.SetGrowSize(8);
}

// Does nothing on a null argument or when already built; Destroy has to come first for a rebuild.
// The clip and its Granny animation must stay alive until then, since the items keep track
// pointers and the visibility keys are read at playback. m_built is set last, after the lists are
// filled.
void ModelAnimSubControlData::Build(IAnimationDataSource* source, const ModelAnimationData* animationData,
                                    float timeOffset, float totalDuration) {
    ASSERTMSG(!m_built, "Sub control is being built more than once");
    if (m_built || !source || !animationData)
        return;
    m_animationData = animationData;
    CBuilder(this, source, animationData).Run();
    m_timeOffset = timeOffset;
    m_totalDuration = totalDuration;
    m_built = 1;
}

void ModelAnimSubControlData::Sample(const Granny::Control* control, const Granny::TrackMask* mask,
                                     CAnimSampleStateControl* state, const AnimSampleStateDesc* records) {
    ASSERTMSG(m_built, "Sample called on subcontrol that wasn't built");
    if (!m_built || !control || !state)
        return;
    // One clamped time serves both the curves and the visibility keys, which keeps the two in
    // step.
    const float time = Granny::GetControlClampedLocalClock(control);
    Evaluate(time, Granny::GetControlLocalDuration(control));
    Accumulate(time, Granny::GetControlEffectiveWeight(control), mask, state, records);
}

// Items without a track are constants and keep their initial value. For the others the old value
// is cleared first, so a failed evaluation leaves zeros and not the previous frame's result.
void ModelAnimSubControlData::Evaluate(float time, float /*duration*/) {
    // Large enough for the widest curve, although at most four components are kept.
    float values[Granny::VECTOR_TRACK_MAX_DIMENSION];
    for (unsigned i = 0; i < m_trackItems.Count(); ++i) {
        ModelAnimTrackItem& item = m_trackItems[i];
        if (!item.track)
            continue;
        const int32_t dimension = item.track->ValueCurve.Dimension;
        // Dimension 3 copies three floats and leaves value[3] at 0; dimension 6 copies four. The
        // sign is tested before the cast, as a negative number would turn into a huge size.
        const size_t kept = dimension > 0 ? std::min<size_t>(size_t(dimension), 4) : 0;
        std::memset(item.value, 0, sizeof(item.value));
        if (Granny::EvaluateCurve(item.track->ValueCurve, time, values))
            std::memcpy(item.value, values, sizeof(float) * kept);
    }
}

// Goes by the accumulator's bones, not by the clip's tracks: a bone with a positive weight but no
// track still gets a 0 added.
void ModelAnimSubControlData::AccumulateVisibility(float time, float weight, const Granny::TrackMask* mask,
                                                   CAnimSampleStateControl* state) const {
    CFloatAccumulator* visibility = state->GetVisibilityAccumulator();
    for (uint32_t bone = 0; visibility && bone < visibility->Count(); ++bone) {
        const float w = weight * AnimTrackMaskWeight(mask, int32_t(bone));
        if (w <= 0)
            continue;
        float value = 0;
        for (uint32_t t = 0; m_visibility && t < m_visibility->trackCount; ++t) {
            // The index t is used for both the bone list and the clip's tracks, so it is checked
            // against both counts.
            if (m_visibility->boneIndices[t] != int32_t(bone) || t >= m_animationData->visTrackData.Count())
                continue;
            const NPackFile::TPackArray<float>& keys = m_animationData->visTrackData.Data()[t].keys;
            uint32_t passed = 0;
            for (uint32_t k = 0; k < keys.Count(); ++k) {
                float key;
                std::memcpy(&key, keys.Data() + k, sizeof(key));
                // Each key toggles the state, starting from 0, and a key exactly at time has
                // already counted. With keys 0.5, 1.0 and 2.0, time 0.7 has passed one key and
                // gives 1; time 1.2 has passed two and gives 0. Counting them all means the keys
                // need not be sorted.
                passed += key <= time;
            }
            value = float(passed & 1);
            // The first track on the bone decides; later ones for the same bone are not looked at.
            break;
        }
        visibility->Accumulate(bone, value, w);
    }
}

// These kinds need the state's records, since a binding knows only its bone. Constraints are found
// by record id and are the one kind converted from degrees.
void ModelAnimSubControlData::AccumulateByBone(float weight, const Granny::TrackMask* mask,
                                               CAnimSampleStateControl* state,
                                               const AnimSampleStateDesc& records) const {
    AnimTrackAddByBone(m_trackItems, m_boneConstraints, records.boneConstraints, weight, mask,
                       EAnimTrackOrder::FORWARD_DEGREES,
                       [state](const AnimSampleItem* item) { return state->FindBoneConstraintAccumulator(item->id); });
    AnimTrackAddByBone(m_trackItems, m_lights, records.lights, weight, mask, EAnimTrackOrder::FORWARD,
                       [state](const AnimSampleItem* item) { return state->FindLightAccumulator(item); });
    AnimTrackAddByBone(m_trackItems, m_winds, records.winds, weight, mask, EAnimTrackOrder::FORWARD,
                       [state](const AnimSampleItem* item) { return state->FindWindAccumulator(item); });
}

// Changes only the state, not the items, so the values are those of the last Evaluate call. The
// mask applies to targets tied to a bone; texture transforms, material constants and morphs take
// the plain weight.
void ModelAnimSubControlData::Accumulate(float time, float weight, const Granny::TrackMask* mask,
                                         CAnimSampleStateControl* state, const AnimSampleStateDesc* records) const {
    if (!m_built || !state)
        return;
    AccumulateVisibility(time, weight, mask, state);
    if (records)
        AccumulateByBone(weight, mask, state, *records);
    for (unsigned i = 0; i < m_clouds.Count(); ++i) {
        const ModelAnimTrackBinding& binding = *m_clouds[i];
        // The binding holds no bone, so the emitter's record supplies it. Without a record the
        // index -1 gives a mask weight of 1.
        const AnimSampleItem* emitter = state->GetCloudEmitter(binding.key[0], binding.key[1]);
        const float w = weight * AnimTrackMaskWeight(mask, emitter ? emitter->boneIndex : -1);
        AnimTrackAddPairs(m_trackItems, binding, state->GetCloudAccumulator(binding.key[0], binding.key[1]), w, EAnimTrackOrder::REVERSE);
    }
    for (unsigned i = 0; i < m_lightning.Count(); ++i) {
        const ModelAnimTrackBinding& binding = *m_lightning[i];
        // Keys here are bone, system and bolt: the first selects the mask weight, the other two
        // the accumulator.
        const float w = weight * AnimTrackMaskWeight(mask, int32_t(binding.key[0]));
        AnimTrackAddPairs(m_trackItems, binding, state->GetLightningAccumulator(binding.key[1], binding.key[2]), w,
                          EAnimTrackOrder::FORWARD);
    }
    for (unsigned i = 0; i < m_streakAnchors.Count(); ++i) {
        const ModelAnimTrackBinding& binding = *m_streakAnchors[i];
        // As with the clouds, the bone comes from the state's record, here that of the anchor.
        const AnimSampleItem* anchor = state->GetStreakAnchor(binding.key[0], binding.key[1]);
        const float w = weight * AnimTrackMaskWeight(mask, anchor ? anchor->boneIndex : -1);
        AnimTrackAddPairs(m_trackItems, binding, state->GetStreakAccumulator(binding.key[0], binding.key[1]), w, EAnimTrackOrder::REVERSE);
    }
    // The sums below are called directly, without the weight test that AnimTrackAddPairs makes, so
    // a zero or negative weight has to stop here.
    if (weight <= 0)
        return;
    for (unsigned i = 0; i < m_uvTransforms.Count(); ++i) {
        const ModelAnimTrackBinding& binding = *m_uvTransforms[i];
        CUvTransformAccumulator* uv = state->GetUvTransformAccumulator(ModelAnimUvTargetKey(binding.key[0], binding.key[1]));
        AnimTrackAddPairs(m_trackItems, binding, uv ? &uv->Channels() : nullptr, weight, EAnimTrackOrder::FORWARD);
    }
    for (unsigned i = 0; i < m_materialConstants.Count(); ++i) {
        const ModelAnimMaterialConstant& constant = m_materialConstants[i];
        // Unlike the typed pairs, constants pass on all four components of the item. A constant
        // the state does not hold is skipped.
        if (CMaterialConstantSum* sum =
                state->GetMaterialConstantSum(ModelAnimMaterialConstantKey(constant.constantToken, constant.materialId)))
            sum->Accumulate(m_trackItems[constant.item].value, weight);
    }
    for (unsigned i = 0; i < m_morphs.Count(); ++i) {
        const ModelAnimMorphBinding& binding = *m_morphs[i];
        for (uint32_t t = 0; t < binding.itemCount; ++t) {
            const ModelAnimTrackItem& item = m_trackItems[binding.Items()[t]];
            // Morph targets are found by track name. Tracks of the same name in different groups
            // are separate items but add to the same sum.
            if (CMorphWeightSum* sum = state->GetMorphWeightSum(item.token))
                sum->Accumulate(item.value, weight);
        }
    }
}

// Run by the destructor and usable before another Build. It releases the records as well as the
// lists and clears m_built, which makes Accumulate return early and lets Build run again.
void ModelAnimSubControlData::Destroy() {
    AnimTrackFreeAll(m_boneConstraints);
    AnimTrackFreeAll(m_lights);
    AnimTrackFreeAll(m_lightning);
    AnimTrackFreeAll(m_clouds);
    AnimTrackFreeAll(m_streakAnchors);
    AnimTrackFreeAll(m_morphs);
    AnimTrackFreeAll(m_winds);
    // Only the list is freed here: its entries point into m_uvBlock, which is released as a whole
    // on the next line.
    m_uvTransforms.Free();
    MemFree(m_uvBlock);
    m_uvBlock = nullptr;
    m_materialConstants.Free();
    m_trackItems.Free();
    m_visBoneTokens.Free();
    // Obtained from the data source in Visibility; the pointer is just dropped here, not freed.
    m_visibility = nullptr;
    m_animationData = nullptr;
    m_built = 0;
}

}  // namespace NModel
