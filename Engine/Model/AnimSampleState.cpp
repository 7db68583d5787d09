/*
 * Gathers the animated values of a model as weighted sums, layer by layer, and blends each layer
 * over those below it. Size stores the lists and measures one block, Build carves it into poses
 * and accumulators, and Destroy lets go of them. In between, the getters hand out accumulators of
 * the current set, Flatten blends that set over the previous one, and AdvanceLayer, which needs a
 * flattened state, clears the other set and makes it current. Two sets serve any number of layers,
 * since a flattened set already contains what lies below it. Sums found by a 64-bit key live in
 * heap entries outside the block.
 */
#include "Engine/Model/AnimSampleState.h"

#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Anim/Anim.h"

#include <cstdint>

namespace NModel {
namespace {

enum : uint32_t { KEYED_SLOT_COUNT = 1024 };

// The upper layer's value v (when it has one) over the lower layer's b.
float AnimBlendOver(float base, const float* own, float weight) {
    // Without an own value the base passes through whole, whatever the weight. Base 2, own 6 and
    // weight 0.25 give 2 + 4 * 0.25 = 3.
    return own ? base + (*own - base) * weight : base;
}

// Scales the layer weight by the mask's weight for the bone: 0.8 on a bone masked at 0.5 gives
// 0.4. Without a mask, or with a negative bone index, the layer weight stands.
float AnimMaskedWeight(float weight, const Granny::TrackMask* mask, int32_t boneIndex) {
    return mask && boneIndex >= 0 ? weight * Granny::GetTrackMaskBoneWeight(mask, boneIndex) : weight;
}

// The index of record in list, or the list's count when it is not one of
// its records.
uint32_t AnimSampleIndexOf(const AnimSampleList<AnimSampleItem>& list, const AnimSampleItem* record) {
    // The test goes by address, so null or a copy of a record kept elsewhere yields the count,
    // which the callers take as not found.
    const bool known = record && record >= list.records && record < list.records + list.count;
    return known ? uint32_t(record - list.records) : list.count;
}

// Item itemIndex of system systemIndex, or null after the assertion.
const AnimSampleItem* AnimSampleSystemItem(const AnimSampleList<AnimSampleSystem>& systems, uint32_t systemIndex,
                                           uint32_t itemIndex, const char* systemText, const char* itemText) {
    ASSERTMSG(systemIndex < systems.count, systemText);
    if (systemIndex >= systems.count)
        return nullptr;
    const AnimSampleSystem& system = systems.records[systemIndex];
    ASSERTMSG(itemIndex < system.count, itemText);
    return itemIndex < system.count ? &system.items[itemIndex] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------

void CFloatAccumulator::Init(uint32_t count, float* values, float* weights) {
    // The accumulator only points at the two arrays, each of count floats. They are cleared at the
    // end, so the memory handed in may hold anything.
    m_count = count;
    m_values = values;
    m_weights = weights;
    Clear();
}

void CFloatAccumulator::Accumulate(uint32_t index, float value, float weight) {
    ASSERT(index < m_count);
    if (index >= m_count)
        return;
    // The sum is not normalised until Get divides by the weight. Adding 2 at weight 1 and 6 at
    // weight 3 stores 20 and 4, and Get returns 5.
    m_values[index] += value * weight;
    m_weights[index] += weight;
}

int CFloatAccumulator::Get(uint32_t index, float* out) const {
    ASSERT(out);
    ASSERT(index < m_count);
    // A channel without weight has no value, and the test also keeps the division below from
    // dividing by zero. The output is then left untouched.
    if (!out || index >= m_count || !(m_weights[index] > 0))
        return 0;
    *out = m_values[index] / m_weights[index];
    return 1;
}

void CFloatAccumulator::Clear() {
    if (!m_count)
        return;
    MemZero(m_values, size_t(m_count) * sizeof(float));
    MemZero(m_weights, size_t(m_count) * sizeof(float));
}

// Called on the upper layer, which receives the result; base is only read. The channel index
// doubles as the bone index for the mask, so a mask fits only an accumulator with one channel per
// bone, such as visibility. Other callers fold the mask into weight and pass null.
void CFloatAccumulator::Modulate(const CFloatAccumulator& base, float weight, const Granny::TrackMask* mask) {
    ASSERTMSG(base.m_count == m_count, "base.m_count == m_count && \"CFloatAccumulator can only Modulate when counts are equivalent\"");
    if (base.m_count != m_count)
        return;
    for (uint32_t i = 0; i < m_count; ++i) {
        float lower;
        // With nothing below, the channel keeps its own sum and weight and so counts in full, not
        // at the layer weight.
        if (!base.Get(i, &lower))
            continue;
        float own;
        const bool hasOwn = Get(i, &own);
        m_values[i] = AnimBlendOver(lower, hasOwn ? &own : nullptr, AnimMaskedWeight(weight, mask, int32_t(i)));
        // The stored value is now a finished average, so weight 1 makes the next Get return it
        // unchanged.
        m_weights[i] = 1;
    }
}

// ---------------------------------------------------------------------------

template <uint32_t N>
void TFloatSum<N>::Reset() {
    *this = TFloatSum();
}

// One weight covers all N components, so a sum has either a whole value or none.
template <uint32_t N>
void TFloatSum<N>::Accumulate(const float* value, float weight) {
    for (uint32_t i = 0; i < N; ++i)
        m_sum[i] += value[i] * weight;
    m_weight += weight;
}

template <uint32_t N>
int TFloatSum<N>::Get(float* out) const {
    ASSERT(out);
    if (!out || !(m_weight > 0))
        return 0;
    for (uint32_t i = 0; i < N; ++i)
        out[i] = m_sum[i] / m_weight;
    return 1;
}

// Works like CFloatAccumulator::Modulate, but on the value as a whole. An empty base leaves the
// own sum as accumulated, and an empty own sum takes the base value over at full strength.
template <uint32_t N>
void TFloatSum<N>::BlendOver(const TFloatSum& base, float weight) {
    float lower[N];
    if (!base.Get(lower))
        return;
    float own[N];
    const bool hasOwn = Get(own);
    for (uint32_t i = 0; i < N; ++i)
        m_sum[i] = AnimBlendOver(lower[i], hasOwn ? &own[i] : nullptr, weight);
    m_weight = 1;
}

// The member bodies are in this source file alone, so each width used elsewhere must be
// instantiated here to link.
template class TFloatSum<4>;
template class TFloatSum<1>;

// ---------------------------------------------------------------------------

template <class V>
void* TAnimKeyedEntry<V>::operator new(size_t bytes) {
    // Entries are allocated here and released by the matching operator below, so an entry has to
    // be freed with delete and never by another allocator.
    return MEM_ALLOC(MODEL_MEM_ARENA, unsigned(bytes), MODEL_MEM_CATEGORY);
}

template <class V>
void TAnimKeyedEntry<V>::operator delete(void* memory) {
    MemFree(memory);
}

template <class V>
TAnimKeyedSums<V>::TAnimKeyedSums()
    : m_tables{THashTable<Entry, THashKeyVal<uint64_t>>(KEYED_SLOT_COUNT),
               THashTable<Entry, THashKeyVal<uint64_t>>(KEYED_SLOT_COUNT)} {}

// Most clips drive none of these: a table gets its slots when its first
// entry comes.
template <class V>
void TAnimKeyedSums<V>::AddEntry(uint32_t set, Entry* entry) {
    if (!m_tables[set].SlotCount())
        m_tables[set].Init(KEYED_SLOT_COUNT);
    m_tables[set].Add(entry);
}

template <class V>
TAnimKeyedSums<V>::~TAnimKeyedSums() {
    // Entries waiting on the free list are in neither table, so destroying the tables alone would
    // leak them.
    FreeAll();
    for (auto& table : m_tables)
        table.Destroy();
}

template <class V>
typename TAnimKeyedSums<V>::Entry* TAnimKeyedSums<V>::Find(uint32_t set, uint64_t key) const {
    // A table without slots has not had an entry yet, so there is nothing to search.
    return m_tables[set].SlotCount() ? m_tables[set].Find(key) : nullptr;
}

// The lookup comes first so that a key is in a set once at most. A missing key takes an entry from
// the free list before a new one is allocated.
template <class V>
typename TAnimKeyedSums<V>::Entry* TAnimKeyedSums<V>::FindOrCreate(uint32_t set, uint64_t key) {
    if (Entry* entry = Find(set, key))
        return entry;
    Entry* entry = m_free;
    if (entry)
        m_free = entry->nextFree;
    else
        entry = new Entry;
    entry->nextFree = nullptr;
    entry->SetKey(key);
    // A recycled entry still carries the sum of an earlier layer.
    entry->value.Reset();
    AddEntry(set, entry);
    return entry;
}

// Empties a set without freeing memory: its entries go to the free list that both sets share, and
// the next layer's keys are served from there.
template <class V>
void TAnimKeyedSums<V>::Recycle(uint32_t set) {
    while (Entry* entry = m_tables[set].Head()) {
        m_tables[set].Remove(entry);
        entry->nextFree = m_free;
        m_free = entry;
    }
}

// Leaves the union of both sets in current. A key in both is blended, a key only in current stays
// as it is, and a key only in base is moved over with its sum unweighted. The base set thus loses
// entries, which Flatten can afford because AdvanceLayer recycles that set next.
template <class V>
void TAnimKeyedSums<V>::BlendOver(uint32_t current, uint32_t base, float weight) {
    Entry* next = nullptr;
    for (Entry* entry = m_tables[base].Head(); entry; entry = next) {
        // Fetched before the entry may move to the other table, since the walk through base could
        // not go on from it afterwards.
        next = m_tables[base].Next(entry);
        if (Entry* upper = Find(current, entry->GetKey())) {
            upper->value.BlendOver(entry->value, weight);
            continue;
        }
        m_tables[base].Remove(entry);
        AddEntry(current, entry);
    }
}

template <class V>
void TAnimKeyedSums<V>::FreeAll() {
    for (auto& table : m_tables) {
        while (Entry* entry = table.Head()) {
            table.Remove(entry);
            delete entry;
        }
    }
    while (Entry* entry = m_free) {
        m_free = entry->nextFree;
        delete entry;
    }
}

// As with the sums above, a new value type needs its own line here.
template class TAnimKeyedSums<CUvTransformAccumulator>;
template class TAnimKeyedSums<CMaterialConstantSum>;
template class TAnimKeyedSums<CMorphWeightSum>;

// ---------------------------------------------------------------------------

// Walks the block's regions: measuring (no block) it only adds up their
// bytes; building it hands each region out, never past the block's end.
class CAnimSampleCarver {
public:
    CAnimSampleCarver(void* block, size_t bytes) : m_next(static_cast<uint8_t*>(block)), m_remaining(bytes) {}

    // A null block is what marks a measuring pass.
    bool Building() const { return m_next != nullptr; }
    bool Failed() const { return m_failed; }
    size_t Used() const { return m_used; }

    // A 16-aligned region; null when measuring or when it does not fit.
    void* Take(size_t bytes, const char* text = "*remaining >= stepBytes && \"Cannot advance memory beyond limit\"") {
        // Rounds up to a multiple of 16 so that regions stay aligned if the block is: 20 bytes
        // take 32, and 0 take none. The step is counted even when no region is handed out, which
        // is how measuring gets its total.
        const size_t step = (bytes + 15) & ~size_t(15);
        m_used += step;
        if (!Building() || m_failed)
            return nullptr;
        ASSERTMSG(m_remaining >= step, text);
        if (m_remaining < step) {
            // The failure sticks: later requests get null even if they would fit, so Build needs
            // just one check at the end.
            m_failed = true;
            return nullptr;
        }
        void* region = m_next;
        m_next += step;
        m_remaining -= step;
        return region;
    }

    // count accumulators of A (headers, then their arrays), initialised.
    template <class A>
    A* Accumulators(uint32_t count, const char* text) {
        auto* headers = static_cast<A*>(Take(sizeof(A) * size_t(count), text));
        // Each accumulator owns CHANNEL_COUNT values followed by as many weights. With 3 channels,
        // the accumulator at index 2 has its values from float 12 and its weights from float 15.
        // Both regions are requested before the null test so that measuring counts the arrays too.
        auto* values = static_cast<float*>(Take(sizeof(float) * size_t(count) * A::CHANNEL_COUNT * 2));
        if (!headers || !values)
            return nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            float* channels = values + size_t(i) * A::CHANNEL_COUNT * 2;
            new (&headers[i]) A();
            headers[i].Init(A::CHANNEL_COUNT, channels, channels + A::CHANNEL_COUNT);
        }
        return headers;
    }

    // Per set, a table of one pointer per system to its run of item
    // accumulators.
    template <class A>
    void Systems(const AnimSampleList<AnimSampleSystem>& systems, uint32_t setCount, A** tables[2],
                 const char* tableText, const char* runText) {
        for (uint32_t set = 0; set < setCount; ++set)
            tables[set] = static_cast<A**>(Take(sizeof(A*) * size_t(systems.count), tableText));
        for (uint32_t i = 0; i < systems.count; ++i) {
            for (uint32_t set = 0; set < setCount; ++set) {
                // Runs even when there is no table to store into, because a measuring pass still
                // has to count these bytes.
                A* run = Accumulators<A>(systems.records[i].count, runText);
                if (tables[set])
                    tables[set][i] = run;
            }
        }
    }

    Granny::LocalPose* Pose(uint32_t boneCount) {
        void* memory = Take(Granny::GetLocalPoseSize(int32_t(boneCount)), "localPoseSize <= bytes");
        // Null means measuring or a failed carve, and there is then no memory to construct the
        // pose in.
        return memory ? Granny::NewLocalPoseInPlace(int32_t(boneCount), memory) : nullptr;
    }

private:
    uint8_t* m_next;
    size_t m_remaining;
    size_t m_used = 0;
    bool m_failed = false;
};

// ---------------------------------------------------------------------------

CAnimSampleStateControl::CAnimSampleStateControl() = default;

CAnimSampleStateControl::~CAnimSampleStateControl() {
    // Destroy is expected to have run already. The call below then changes nothing, and otherwise
    // it still frees the keyed entries.
    ASSERTMSG(!m_built, "!m_built && \"CAnimSampleStateControl needs to be destroyed\"");
    Destroy();
}

// Besides measuring, this stores the counts and lists that Build and the getters work from, so it
// must come before Build. It returns 0 for a description without layers or bones, and while the
// state is built.
size_t CAnimSampleStateControl::Size(const AnimSampleStateDesc& desc) {
    ASSERTMSG(desc.layerCount > 0 && desc.boneCount > 0, "layerCount > 0 && boneCount > 0");
    ASSERT(!m_built);
    // Bone counts are passed on as int32_t, so a larger count is refused here before the casts.
    if (m_built || !desc.layerCount || !desc.boneCount || desc.boneCount > INT32_MAX)
        return 0;
    m_boneCount = desc.boneCount;
    // Layers take turns in two sets, so 5 layers need no more memory than 2, while a single layer
    // gets by with one set.
    m_layerCount = desc.layerCount < 2 ? desc.layerCount : 2;
    m_boneConstraints = desc.boneConstraints;
    m_clouds = desc.clouds;
    m_lightning = desc.lightning;
    m_streaks = desc.streaks;
    m_lights = desc.lights;
    m_winds = desc.winds;
    CAnimSampleCarver measure(nullptr, 0);
    Layout(measure);
    return measure.Used();
}

AnimSampleStateDesc CAnimSampleStateControl::GetRecords() const {
    AnimSampleStateDesc desc;
    desc.layerCount = m_layerCount;
    desc.boneCount = m_boneCount;
    desc.boneConstraints = m_boneConstraints;
    desc.clouds = m_clouds;
    desc.lightning = m_lightning;
    desc.streaks = m_streaks;
    desc.lights = m_lights;
    desc.winds = m_winds;
    return desc;
}

// Runs once to measure and once to build, so a region added here is counted and carved alike.
// Measuring sets the pose and accumulator pointers to null, so it must not happen on a built
// state; Size checks that.
void CAnimSampleStateControl::Layout(CAnimSampleCarver& carver) {
    m_resultPose[0] = carver.Pose(m_boneCount);
    m_resultPose[1] = m_layerCount == 2 ? carver.Pose(m_boneCount) : nullptr;
    m_additivePose = carver.Pose(m_boneCount);
    for (uint32_t set = 0; set < m_layerCount; ++set) {
        auto* channels = static_cast<float*>(
            carver.Take(sizeof(float) * size_t(m_boneCount) * 2, "m_layerCount * visSize <= bytes"));
        // The first half holds one value per bone, the second half the weights.
        if (channels)
            m_sets[set].visibility.Init(m_boneCount, channels, channels + m_boneCount);
    }
    for (uint32_t set = 0; set < m_layerCount; ++set)
        m_sets[set].boneConstraints = carver.Accumulators<CBoneConstraintAccumulator>(
            m_boneConstraints.count, "sizeof(CBoneConstraintAccumulator) * m_boneConstraintCount <= bytes");
    for (uint32_t set = 0; set < m_layerCount; ++set)
        m_sets[set].lights = carver.Accumulators<CLightAccumulator>(
            m_lights.count, "sizeof(CLightAccumulator) * m_lightCount <= bytes");
    CCloudAccumulator** clouds[2] = {};
    carver.Systems(m_clouds, m_layerCount, clouds,
                   "m_layerCount * sizeof(CCloudAccumulator *) * m_cloudCount <= bytes",
                   "m_layerCount * sizeof(CCloudAccumulator) * emitterCount <= bytes");
    CLightningAccumulator** lightning[2] = {};
    carver.Systems(m_lightning, m_layerCount, lightning,
                   "m_layerCount * sizeof(CLightningAccumulator *) * m_lightningCount <= bytes",
                   "m_layerCount * sizeof(CLightningAccumulator) * boltCount <= bytes");
    CStreakAccumulator** streaks[2] = {};
    carver.Systems(m_streaks, m_layerCount, streaks,
                   "m_layerCount * sizeof(CStreakAccumulator *) * m_streakCount <= bytes",
                   "m_layerCount * sizeof(CStreakAccumulator) * anchorCount <= bytes");
    for (uint32_t set = 0; set < m_layerCount; ++set) {
        m_sets[set].clouds = clouds[set];
        m_sets[set].lightning = lightning[set];
        m_sets[set].streaks = streaks[set];
        m_sets[set].winds = carver.Accumulators<CWindAccumulator>(
            m_winds.count, "sizeof(CWindAccumulator) * m_windCount <= bytes");
    }
}

bool CAnimSampleStateControl::Build(size_t bytes, void* block) {
    ASSERTMSG(m_layerCount > 0 && m_boneCount > 0, "m_layerCount > 0 && m_boneCount > 0");
    ASSERT(block);
    ASSERT(!m_built);
    if (!m_layerCount || !m_boneCount || !block || m_built)
        return false;
    // Size assumes an aligned start. A block whose address is 4 past a multiple of 16 loses 12
    // bytes here, so it must be that much larger than Size returned.
    const auto misalignment = size_t(reinterpret_cast<uintptr_t>(block) & 15);
    const size_t skip = misalignment ? 16 - misalignment : 0;
    CAnimSampleCarver carver(bytes > skip ? static_cast<uint8_t*>(block) + skip : block,
                             bytes > skip ? bytes - skip : 0);
    Layout(carver);
    if (carver.Failed()) {
        // A failed carve leaves some pointers set and others null; dropping them all keeps a
        // half-built state from being used.
        Unbuild();
        return false;
    }
    // The additive pose starts at identity, so a layer that writes nothing to it adds no motion.
    for (int32_t bone = 0; bone < int32_t(m_boneCount); ++bone)
        Granny::MakeIdentity(Granny::GetLocalPoseTransform(m_additivePose, bone));
    m_layerCounter = 0;
    m_flattened = false;
    m_built = true;
    return true;
}

// Drops the pointers into the block without freeing it; the block stays with the caller. The
// counts and lists from Size remain.
void CAnimSampleStateControl::Unbuild() {
    m_additivePose = nullptr;
    m_resultPose[0] = m_resultPose[1] = nullptr;
    for (Set& set : m_sets)
        set = Set();
    m_built = false;
}

void CAnimSampleStateControl::Destroy() {
    // The keyed entries are not part of the block, so they are freed separately.
    m_uvTransforms.FreeAll();
    m_materialConstants.FreeAll();
    m_morphWeights.FreeAll();
    Unbuild();
}

// Layers 0, 1, 2, 3 use sets 0, 1, 0, 1; with one set it is always 0. The getters go through this,
// so their pointers belong to the layer in which they were asked for and must be fetched again
// after AdvanceLayer.
uint32_t CAnimSampleStateControl::CurrentSet() const {
    return m_layerCount == 2 ? m_layerCounter & 1 : 0;
}

CFloatAccumulator* CAnimSampleStateControl::GetVisibilityAccumulator() {
    return m_built ? &m_sets[CurrentSet()].visibility : nullptr;
}

CBoneConstraintAccumulator* CAnimSampleStateControl::GetBoneConstraintAccumulator(uint32_t index) {
    ASSERTMSG(index < m_boneConstraints.count, "index < m_boneConstraintCount");
    if (!m_built || index >= m_boneConstraints.count)
        return nullptr;
    return &m_sets[CurrentSet()].boneConstraints[index];
}

// Takes the first record with the id. An unknown id gives null without an assertion, unlike an
// index out of range.
CBoneConstraintAccumulator* CAnimSampleStateControl::FindBoneConstraintAccumulator(uint64_t id) {
    for (uint32_t index = 0; index < m_boneConstraints.count; ++index) {
        if (m_boneConstraints.records[index].id == id)
            return GetBoneConstraintAccumulator(index);
    }
    return nullptr;
}

CLightAccumulator* CAnimSampleStateControl::GetLightAccumulator(uint32_t index) {
    ASSERTMSG(index < m_lights.count, "index < m_lightCount");
    if (!m_built || index >= m_lights.count)
        return nullptr;
    return &m_sets[CurrentSet()].lights[index];
}

// The record must be an element of the list itself, since it is found by address and not by
// content.
CLightAccumulator* CAnimSampleStateControl::FindLightAccumulator(const AnimSampleItem* light) {
    const uint32_t index = AnimSampleIndexOf(m_lights, light);
    return index < m_lights.count ? GetLightAccumulator(index) : nullptr;
}

CWindAccumulator* CAnimSampleStateControl::GetWindAccumulator(uint32_t index) {
    ASSERTMSG(index < m_winds.count, "index < m_windCount");
    if (!m_built || index >= m_winds.count)
        return nullptr;
    return &m_sets[CurrentSet()].winds[index];
}

CWindAccumulator* CAnimSampleStateControl::FindWindAccumulator(const AnimSampleItem* wind) {
    const uint32_t index = AnimSampleIndexOf(m_winds, wind);
    return index < m_winds.count ? GetWindAccumulator(index) : nullptr;
}

const AnimSampleItem* CAnimSampleStateControl::GetCloudEmitter(uint32_t cloudIndex, uint32_t emitterIndex) const {
    return AnimSampleSystemItem(m_clouds, cloudIndex, emitterIndex,
                                "cloudIndex < m_cloudCount && \"Invalid cloud index\"",
                                "emitterIndex < cloudInfo.emitters.Count() && \"Invalid emitter index\"");
}

CCloudAccumulator* CAnimSampleStateControl::GetCloudAccumulator(uint32_t cloudIndex, uint32_t emitterIndex) {
    // The index check runs first and asserts even on a state that is not built; the double lookup
    // below relies on it.
    if (!GetCloudEmitter(cloudIndex, emitterIndex) || !m_built)
        return nullptr;
    return &m_sets[CurrentSet()].clouds[cloudIndex][emitterIndex];
}

CLightningAccumulator* CAnimSampleStateControl::GetLightningAccumulator(uint32_t lightningIndex, uint32_t boltIndex) {
    const AnimSampleItem* bolt =
        AnimSampleSystemItem(m_lightning, lightningIndex, boltIndex,
                             "lightningIndex < m_lightningCount && \"Invalid lightning index\"",
                             "boltIndex < lightningInfo.bolts.Count() && \"Invalid bolt index\"");
    if (!bolt || !m_built)
        return nullptr;
    return &m_sets[CurrentSet()].lightning[lightningIndex][boltIndex];
}

const AnimSampleItem* CAnimSampleStateControl::GetStreakAnchor(uint32_t streakIndex, uint32_t anchorIndex) const {
    return AnimSampleSystemItem(m_streaks, streakIndex, anchorIndex,
                                "streakIndex < m_streakCount && \"Invalid streak index\"",
                                "anchorIndex < streakInfo.anchors.Count() && \"Invalid anchor index\"");
}

CStreakAccumulator* CAnimSampleStateControl::GetStreakAccumulator(uint32_t streakIndex, uint32_t anchorIndex) {
    if (!GetStreakAnchor(streakIndex, anchorIndex) || !m_built)
        return nullptr;
    return &m_sets[CurrentSet()].streaks[streakIndex][anchorIndex];
}

// Asking creates the entry, so a key joins the set with an empty sum even if nothing is
// accumulated. There is no test for a built state, as the entry does not live in the block.
CUvTransformAccumulator* CAnimSampleStateControl::GetUvTransformAccumulator(uint64_t key) {
    return &m_uvTransforms.FindOrCreate(CurrentSet(), key)->value;
}

CMaterialConstantSum* CAnimSampleStateControl::GetMaterialConstantSum(uint64_t key) {
    return &m_materialConstants.FindOrCreate(CurrentSet(), key)->value;
}

CMorphWeightSum* CAnimSampleStateControl::GetMorphWeightSum(uint64_t token) {
    return &m_morphWeights.FindOrCreate(CurrentSet(), token)->value;
}

// Unlike GetMorphWeightSum this adds nothing; null means the current set lacks the token.
const CMorphWeightSum* CAnimSampleStateControl::FindMorphWeightSum(uint64_t token) const {
    const AnimMorphWeightEntry* entry = m_morphWeights.Find(CurrentSet(), token);
    return entry ? &entry->value : nullptr;
}

// The walk covers the current set alone. After Flatten that set also has the keys taken over from
// lower layers, so a walk at that point sees them all.
AnimUvTransformEntry* CAnimSampleStateControl::FirstUvTransform() const {
    return m_uvTransforms.Head(CurrentSet());
}

AnimUvTransformEntry* CAnimSampleStateControl::NextUvTransform(const AnimUvTransformEntry* entry) const {
    return m_uvTransforms.Next(CurrentSet(), entry);
}

AnimMaterialConstantEntry* CAnimSampleStateControl::FirstMaterialConstant() const {
    return m_materialConstants.Head(CurrentSet());
}

AnimMaterialConstantEntry* CAnimSampleStateControl::NextMaterialConstant(const AnimMaterialConstantEntry* entry) const {
    return m_materialConstants.Next(CurrentSet(), entry);
}

Granny::LocalPose* CAnimSampleStateControl::GetResultPose() {
    return m_resultPose[CurrentSet()];
}

// Zeroes the accumulators in place and keeps their memory. Poses and keyed sums are not in the
// set, so AdvanceLayer resets them itself where needed.
void CAnimSampleStateControl::ClearSet(Set& set) {
    set.visibility.Clear();
    for (uint32_t i = 0; i < m_boneConstraints.count; ++i)
        set.boneConstraints[i].Clear();
    for (uint32_t i = 0; i < m_clouds.count; ++i) {
        for (uint32_t j = 0; j < m_clouds.records[i].count; ++j)
            set.clouds[i][j].Clear();
    }
    for (uint32_t i = 0; i < m_lightning.count; ++i) {
        for (uint32_t j = 0; j < m_lightning.records[i].count; ++j)
            set.lightning[i][j].Clear();
    }
    for (uint32_t i = 0; i < m_lights.count; ++i)
        set.lights[i].Clear();
    for (uint32_t i = 0; i < m_streaks.count; ++i) {
        for (uint32_t j = 0; j < m_streaks.records[i].count; ++j)
            set.streaks[i][j].Clear();
    }
    for (uint32_t i = 0; i < m_winds.count; ++i)
        set.winds[i].Clear();
}

void CAnimSampleStateControl::AdvanceLayer() {
    ASSERT(m_flattened && "Cannot advance layer until state is flattened");
    // An unflattened set lacks the layers below it, and the set about to be cleared is the one
    // that has them, so advancing early would lose them.
    if (!m_built || !m_flattened)
        return;
    m_flattened = false;
    // Layer 2 reuses the set of layer 0, whose values layer 1 took in when it was flattened.
    const uint32_t next = m_layerCount == 2 ? (m_layerCounter + 1) & 1 : 0;
    ClearSet(m_sets[next]);
    m_uvTransforms.Recycle(next);
    m_materialConstants.Recycle(next);
    m_morphWeights.Recycle(next);
    // There is one additive pose for all layers, so the last layer's motion must be wiped or it
    // would be applied again.
    for (int32_t bone = 0; bone < int32_t(m_boneCount); ++bone)
        Granny::MakeIdentity(Granny::GetLocalPoseTransform(m_additivePose, bone));
    ++m_layerCounter;
}

// Composes in the base pose, applies the additive pose on top and copies the result to the current
// pose, so both end up equal. Weight and mask act on the composite only; the additive pose goes in
// without them.
void CAnimSampleStateControl::FlattenPose(uint32_t current, uint32_t base, float weight,
                                          const Granny::TrackMask* mask, bool additive) {
    Granny::ModulationCompositeLocalPose(m_resultPose[base], weight, mask, m_resultPose[current]);
    if (additive)
        Granny::ApplyAdditiveLocalPose(m_resultPose[base], m_additivePose);
    Granny::CopyLocalPose(m_resultPose[base], m_resultPose[current]);
}

void CAnimSampleStateControl::ModulateSet(Set& current, const Set& base, float weight, const Granny::TrackMask* mask) {
    current.visibility.Modulate(base.visibility, weight, mask);
    for (uint32_t i = 0; i < m_boneConstraints.count; ++i) {
        // These channels are not bones, so the mask is read once for the constraint's bone and
        // folded into the weight. Passing the mask on would look it up by channel number.
        const float w = AnimMaskedWeight(weight, mask, m_boneConstraints.records[i].boneIndex);
        current.boneConstraints[i].Modulate(base.boneConstraints[i], w, nullptr);
    }
    for (uint32_t i = 0; i < m_lights.count; ++i)
        current.lights[i].Modulate(base.lights[i], AnimMaskedWeight(weight, mask, m_lights.records[i].boneIndex), nullptr);
    for (uint32_t i = 0; i < m_winds.count; ++i)
        current.winds[i].Modulate(base.winds[i], AnimMaskedWeight(weight, mask, m_winds.records[i].boneIndex), nullptr);
    for (uint32_t i = 0; i < m_clouds.count; ++i) {
        const AnimSampleSystem& cloud = m_clouds.records[i];
        for (uint32_t j = 0; j < cloud.count; ++j)
            current.clouds[i][j].Modulate(base.clouds[i][j], AnimMaskedWeight(weight, mask, cloud.items[j].boneIndex), nullptr);
    }
    for (uint32_t i = 0; i < m_streaks.count; ++i) {
        const AnimSampleSystem& streak = m_streaks.records[i];
        for (uint32_t j = 0; j < streak.count; ++j)
            current.streaks[i][j].Modulate(base.streaks[i][j], AnimMaskedWeight(weight, mask, streak.items[j].boneIndex), nullptr);
    }
    for (uint32_t i = 0; i < m_lightning.count; ++i) {
        // Bolts take the plain layer weight; the mask is not consulted for them.
        for (uint32_t j = 0; j < m_lightning.records[i].count; ++j)
            current.lightning[i][j].Modulate(base.lightning[i][j], weight, nullptr);
    }
}

// Runs once per layer, after its last value is in. A second call is refused, as it would blend the
// lower layer in twice.
void CAnimSampleStateControl::Flatten(float weight, const Granny::TrackMask* mask, bool additive) {
    ASSERT(!m_flattened && "Cannot flatten already flattened state");
    if (!m_built || m_flattened)
        return;
    m_flattened = true;
    const uint32_t current = CurrentSet();
    // The first layer has nothing below it, so weight and mask play no part and its sums stay as
    // they are. Copying the pose leaves both poses equal, as FlattenPose does for later layers.
    if (!m_layerCounter) {
        if (additive)
            Granny::ApplyAdditiveLocalPose(m_resultPose[current], m_additivePose);
        if (m_resultPose[1])
            Granny::CopyLocalPose(m_resultPose[current], m_resultPose[current ^ 1]);
        return;
    }
    // The other set: the previous layer's with two sets, none with one.
    const uint32_t baseLayer = current ^ 1;
    ASSERT(m_resultPose[baseLayer]);
    if (!m_resultPose[baseLayer])
        return;
    // After these steps the current set holds the result of all layers so far. The base set is
    // used up: its pose is overwritten and some of its keyed entries have moved.
    FlattenPose(current, baseLayer, weight, mask, additive);
    ModulateSet(m_sets[current], m_sets[baseLayer], weight, mask);
    m_uvTransforms.BlendOver(current, baseLayer, weight);
    m_materialConstants.BlendOver(current, baseLayer, weight);
    m_morphWeights.BlendOver(current, baseLayer, weight);
}

}  // namespace NModel
