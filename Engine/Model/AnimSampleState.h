#pragma once
// The sample state of one animate step: the layers sample their controls'
// poses and effect values into it, it blends layer over layer (two sets at
// most), and the apply steps read the blended values out. Every channel is
// a weighted sum with its sum of weights. The pose and accumulator memory is
// one block that the caller sizes with Size and hands to Build; only the
// keyed accumulators allocate, and they are recycled between layers.

#include "Core/Collections/Hash.h"

#include <cstddef>
#include <cstdint>

namespace Granny {
struct LocalPose;
struct TrackMask;
}  // namespace Granny

namespace NModel {

// Channels that keep a weighted sum and the sum of weights. The arrays are
// the owner's.
class CFloatAccumulator {
public:
    // Stores the arrays of count channels and zeroes them.
    void Init(uint32_t count, float* values, float* weights);
    void Accumulate(uint32_t index, float value, float weight);
    // The weighted average into out (1), or 0 with out untouched when the
    // channel has no weight.
    int Get(uint32_t index, float* out) const;
    void Clear();
    // Blends this (the upper layer) over base: where base has a value b and
    // this one v, the channel becomes b + (v - b) * weight (times the mask's
    // weight of bone i for channel i when a mask is given); where only base
    // has one, b. Channels base has no value for keep their sums.
    void Modulate(const CFloatAccumulator& base, float weight, const Granny::TrackMask* mask);

    uint32_t Count() const { return m_count; }

private:
    uint32_t m_count = 0;
    float* m_values = nullptr;
    float* m_weights = nullptr;
};

// The accumulators of one effect item each, with their channel counts.
template <uint32_t N>
class TChannelAccumulator : public CFloatAccumulator {
public:
    enum : uint32_t { CHANNEL_COUNT = N };
};
class CBoneConstraintAccumulator : public TChannelAccumulator<19> {};
class CLightAccumulator : public TChannelAccumulator<6> {};
class CCloudAccumulator : public TChannelAccumulator<10> {};
class CLightningAccumulator : public TChannelAccumulator<27> {};
class CStreakAccumulator : public TChannelAccumulator<8> {};
class CWindAccumulator : public TChannelAccumulator<3> {};

// The UV-transform channels of one keyed target.
class CUvTransformAccumulator {
public:
    enum : uint32_t { CHANNEL_COUNT = 5 };

    void Reset() { m_channels.Init(CHANNEL_COUNT, m_values, m_weights); }
    void BlendOver(const CUvTransformAccumulator& base, float weight) {
        m_channels.Modulate(base.m_channels, weight, nullptr);
    }
    CFloatAccumulator& Channels() { return m_channels; }
    const CFloatAccumulator& Channels() const { return m_channels; }

private:
    CFloatAccumulator m_channels;
    float m_values[CHANNEL_COUNT];
    float m_weights[CHANNEL_COUNT];
};

// A sum of N-float values with one weight: material constants (4) and
// morph weights (1).
template <uint32_t N>
class TFloatSum {
public:
    void Reset();
    void Accumulate(const float* value, float weight);
    // The weighted average (1), or 0 with out untouched without weight.
    int Get(float* out) const;
    // Blends this over base as CFloatAccumulator::Modulate does one channel.
    void BlendOver(const TFloatSum& base, float weight);

private:
    float m_sum[N] = {};
    float m_weight = 0;
};
using CMaterialConstantSum = TFloatSum<4>;
using CMorphWeightSum = TFloatSum<1>;

// A keyed accumulator: its 64-bit key and the sums.
template <class V>
struct TAnimKeyedEntry : THashKeyVal<uint64_t> {
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    V value;
    TAnimKeyedEntry* nextFree = nullptr;
};

// The keyed accumulators of one kind: a table per set and one free list of
// recycled entries for both.
template <class V>
class TAnimKeyedSums {
public:
    using Entry = TAnimKeyedEntry<V>;

    TAnimKeyedSums();
    ~TAnimKeyedSums();
    TAnimKeyedSums(const TAnimKeyedSums&) = delete;
    TAnimKeyedSums& operator=(const TAnimKeyedSums&) = delete;

    Entry* Find(uint32_t set, uint64_t key) const;
    Entry* FindOrCreate(uint32_t set, uint64_t key);
    Entry* Head(uint32_t set) const { return m_tables[set].Head(); }
    Entry* Next(uint32_t set, const Entry* entry) const { return m_tables[set].Next(entry); }
    // Every entry of the set onto the free list.
    void Recycle(uint32_t set);
    // Each entry of base blended into, or moved over to, the current set.
    void BlendOver(uint32_t current, uint32_t base, float weight);
    // Frees every entry, in the tables and on the free list.
    void FreeAll();

private:
    void AddEntry(uint32_t set, Entry* entry);

    THashTable<Entry, THashKeyVal<uint64_t>> m_tables[2];
    Entry* m_free = nullptr;
};

using AnimUvTransformEntry = TAnimKeyedEntry<CUvTransformAccumulator>;
using AnimMaterialConstantEntry = TAnimKeyedEntry<CMaterialConstantSum>;
using AnimMorphWeightEntry = TAnimKeyedEntry<CMorphWeightSum>;

// An effect item the state reads: its identifier and the bone it hangs on
// (-1 for none).
struct AnimSampleItem {
    uint64_t id;
    int32_t boneIndex;
};

// An effect system with its items: a cloud's emitters, a lightning
// system's bolts, a streak's anchors.
struct AnimSampleSystem {
    const AnimSampleItem* items;
    uint32_t count;
};

template <class T>
struct AnimSampleList {
    const T* records = nullptr;
    uint32_t count = 0;
};

// What a state is sized for; the records are borrowed for its life.
struct AnimSampleStateDesc {
    uint32_t layerCount = 0;
    uint32_t boneCount = 0;
    AnimSampleList<AnimSampleItem> boneConstraints;
    AnimSampleList<AnimSampleSystem> clouds;
    AnimSampleList<AnimSampleSystem> lightning;
    AnimSampleList<AnimSampleSystem> streaks;
    AnimSampleList<AnimSampleItem> lights;
    AnimSampleList<AnimSampleItem> winds;
};

class CAnimSampleCarver;

class CAnimSampleStateControl {
public:
    CAnimSampleStateControl();
    ~CAnimSampleStateControl();
    CAnimSampleStateControl(const CAnimSampleStateControl&) = delete;
    CAnimSampleStateControl& operator=(const CAnimSampleStateControl&) = delete;

    // Stores the counts and records (at most two sets) and answers the bytes
    // of the block Build needs; 0 without layers or bones.
    size_t Size(const AnimSampleStateDesc& desc);
    // Carves the block into the poses and accumulators; false (after an
    // assertion) when it is too small, and the state stays unbuilt.
    bool Build(size_t bytes, void* block);
    // Frees the keyed accumulators; the block is the caller's again.
    void Destroy();

    bool IsBuilt() const { return m_built; }
    // The counts and records the state was sized with.
    AnimSampleStateDesc GetRecords() const;
    uint32_t LayerCounter() const { return m_layerCounter; }
    uint32_t SetCount() const { return m_layerCount; }

    // The accumulators of the current set; null for an index out of range
    // or before Build.
    CFloatAccumulator* GetVisibilityAccumulator();
    CBoneConstraintAccumulator* GetBoneConstraintAccumulator(uint32_t index);
    CBoneConstraintAccumulator* FindBoneConstraintAccumulator(uint64_t id);
    CLightAccumulator* GetLightAccumulator(uint32_t index);
    CLightAccumulator* FindLightAccumulator(const AnimSampleItem* light);
    CWindAccumulator* GetWindAccumulator(uint32_t index);
    CWindAccumulator* FindWindAccumulator(const AnimSampleItem* wind);
    CCloudAccumulator* GetCloudAccumulator(uint32_t cloudIndex, uint32_t emitterIndex);
    CLightningAccumulator* GetLightningAccumulator(uint32_t lightningIndex, uint32_t boltIndex);
    CStreakAccumulator* GetStreakAccumulator(uint32_t streakIndex, uint32_t anchorIndex);
    // The emitter's or anchor's record (bone and identifier), or null.
    const AnimSampleItem* GetCloudEmitter(uint32_t cloudIndex, uint32_t emitterIndex) const;
    const AnimSampleItem* GetStreakAnchor(uint32_t streakIndex, uint32_t anchorIndex) const;

    // Keyed accumulators of the current set, made on first use.
    CUvTransformAccumulator* GetUvTransformAccumulator(uint64_t key);
    CMaterialConstantSum* GetMaterialConstantSum(uint64_t key);
    CMorphWeightSum* GetMorphWeightSum(uint64_t token);
    const CMorphWeightSum* FindMorphWeightSum(uint64_t token) const;
    AnimUvTransformEntry* FirstUvTransform() const;
    AnimUvTransformEntry* NextUvTransform(const AnimUvTransformEntry* entry) const;
    AnimMaterialConstantEntry* FirstMaterialConstant() const;
    AnimMaterialConstantEntry* NextMaterialConstant(const AnimMaterialConstantEntry* entry) const;

    // The current layer's pose, the blended pose after the last flatten.
    Granny::LocalPose* GetResultPose();
    Granny::LocalPose* GetAdditivePose() { return m_additivePose; }

    // Before each layer after the first: the older set becomes current,
    // cleared, and the additive pose identity.
    void AdvanceLayer();
    // At the end of a layer's sampling: blends the current set over the
    // lower layers' result by weight and mask; applies the additive pose
    // when additive is set.
    void Flatten(float weight, const Granny::TrackMask* mask, bool additive);

private:
    struct Set {
        CFloatAccumulator visibility;
        CBoneConstraintAccumulator* boneConstraints = nullptr;
        CLightAccumulator* lights = nullptr;
        CCloudAccumulator** clouds = nullptr;
        CLightningAccumulator** lightning = nullptr;
        CStreakAccumulator** streaks = nullptr;
        CWindAccumulator* winds = nullptr;
    };

    void Layout(CAnimSampleCarver& carver);
    uint32_t CurrentSet() const;
    void ClearSet(Set& set);
    void FlattenPose(uint32_t current, uint32_t base, float weight, const Granny::TrackMask* mask,
                     bool additive);
    void ModulateSet(Set& current, const Set& base, float weight, const Granny::TrackMask* mask);
    void Unbuild();

    uint32_t m_boneCount = 0;
    uint32_t m_layerCounter = 0;
    bool m_flattened = false;
    bool m_built = false;
    Granny::LocalPose* m_additivePose = nullptr;
    Granny::LocalPose* m_resultPose[2] = {};
    Set m_sets[2];
    AnimSampleList<AnimSampleItem> m_boneConstraints;
    AnimSampleList<AnimSampleItem> m_lights;
    AnimSampleList<AnimSampleSystem> m_clouds;
    AnimSampleList<AnimSampleSystem> m_lightning;
    AnimSampleList<AnimSampleSystem> m_streaks;
    AnimSampleList<AnimSampleItem> m_winds;
    uint32_t m_layerCount = 0;
    TAnimKeyedSums<CUvTransformAccumulator> m_uvTransforms;
    TAnimKeyedSums<CMaterialConstantSum> m_materialConstants;
    TAnimKeyedSums<CMorphWeightSum> m_morphWeights;
};

}  // namespace NModel
