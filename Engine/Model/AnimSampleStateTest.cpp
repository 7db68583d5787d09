/*
 * Drives the accumulators and the layered sample state with small hand-made numbers and compares
 * the weighted averages that come out. The first tests run single accumulators over arrays on the
 * stack. The later ones build a whole state from SampleTestModel's records and repeat the layer
 * cycle: sample into the current set, Flatten, read or AdvanceLayer, sample again. Size has to
 * come before Build, and Destroy has to come before the state or its block goes away;
 * CSampleTestState keeps that order for most tests. Misuse is tested through CAssertCatcher, which
 * records assertion texts so that the test can go on and look at the state afterwards.
 */
#include "Engine/Model/AnimSampleState.h"

#include "Engine/Model/AnimScratch.h"
#include "Kits/Anim/Anim.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace NModel;

namespace {

// No test accumulates this value, so finding it after a failed Get shows that out was not written.
constexpr float kSampleTestUntouched = -123.0f;

// Effect records of a small model: three bones, two lights (bones 1 and 2),
// a wind and a constraint on bone 2, a cloud of two emitters, a streak of
// one anchor, a lightning system of three bolts.
struct SampleTestModel {
    AnimSampleItem lights[2] = {{0x11, 1}, {0x12, 2}};
    AnimSampleItem winds[1] = {{0x21, 2}};
    AnimSampleItem constraints[1] = {{0x31, 2}};
    AnimSampleItem emitters[2] = {{0x41, 1}, {0x42, 2}};
    AnimSampleItem anchors[1] = {{0x51, 2}};
    AnimSampleItem bolts[3] = {{0x61, 0}, {0x62, 1}, {0x63, 2}};
    // The systems point into the item arrays of this same object. A copied model would still point
    // at the arrays of the one it was copied from.
    AnimSampleSystem clouds[1] = {{emitters, 2}};
    AnimSampleSystem streaks[1] = {{anchors, 1}};
    AnimSampleSystem lightning[1] = {{bolts, 3}};

    // The desc lends out pointers into the model, and the state keeps them after Size, so the
    // model has to outlive the state. The default of three bones covers the bone indices 0 to 2
    // used above.
    AnimSampleStateDesc Desc(uint32_t layerCount, uint32_t boneCount = 3) const {
        AnimSampleStateDesc desc;
        desc.layerCount = layerCount;
        desc.boneCount = boneCount;
        desc.lights = {lights, 2};
        desc.winds = {winds, 1};
        desc.boneConstraints = {constraints, 1};
        desc.clouds = {clouds, 1};
        desc.streaks = {streaks, 1};
        desc.lightning = {lightning, 1};
        return desc;
    }
};

// A state built in a block of its own, destroyed at the end.
class CSampleTestState {
public:
    // Size must run first: it stores the records that Build carves for and gives the byte count.
    // The 16 spare bytes let Block move the start up to an aligned address and still leave m_bytes
    // behind it. The 0xCD fill makes any accumulator that Build left uncleared show up as a wrong
    // value.
    explicit CSampleTestState(const AnimSampleStateDesc& desc) {
        m_bytes = m_state.Size(desc);
        m_block.assign(m_bytes + 16, 0xCD);
        EXPECT_TRUE(m_state.Build(m_bytes, Block()));
    }
    // Runs before the members are destroyed, so the block is still there during Destroy. Without
    // it the destructor of a built state asserts.
    ~CSampleTestState() { m_state.Destroy(); }

    CAnimSampleStateControl* operator->() { return &m_state; }
    CAnimSampleStateControl& State() { return m_state; }

private:
    // Rounds the start up to a multiple of 16. An address ending at remainder 5 moves up by 11; at
    // remainder 0 the outer modulo turns the shift of 16 into 0.
    void* Block() {
        const auto address = reinterpret_cast<uintptr_t>(m_block.data());
        return m_block.data() + ((16 - address % 16) % 16);
    }

    CAnimSampleStateControl m_state;
    size_t m_bytes = 0;
    std::vector<uint8_t> m_block;
};

// Turns Get's answer and out value into one optional, so that tables can write "no value" as
// nullopt. A null accumulator reads the same as a channel without weight. In both cases the value
// must still be the marker.
std::optional<float> SampleTestRead(const CFloatAccumulator* accumulator, uint32_t channel) {
    float value = kSampleTestUntouched;
    if (!accumulator || !accumulator->Get(channel, &value)) {
        EXPECT_EQ(value, kSampleTestUntouched);
        return std::nullopt;
    }
    return value;
}

struct TrackMaskDeleter {
    void operator()(Granny::TrackMask* mask) const { Granny::FreeTrackMask(mask); }
};
using SampleTestMask = std::unique_ptr<Granny::TrackMask, TrackMaskDeleter>;

// Makes a mask with one weight per bone, in bone order. The starting weight of 1 is overwritten
// for each of them.
SampleTestMask SampleTestMaskOf(const std::vector<float>& weights) {
    SampleTestMask mask(Granny::NewTrackMask(1.0f, int32_t(weights.size())));
    for (size_t bone = 0; bone < weights.size(); ++bone)
        Granny::SetTrackMaskBoneWeight(mask.get(), int32_t(bone), weights[bone]);
    return mask;
}

// ---------------------------------------------------------------------------

TEST(AnimFloatAccumulatorTest, GetAnswersTheWeightedAverageOrNothing) {
    // Left uninitialised on purpose of the test: Init has to zero them before the sums mean
    // anything.
    float values[3];
    float weights[3];
    CFloatAccumulator accumulator;
    accumulator.Init(3, values, weights);
    // Channel 0 gets 4 * 1 + 6 * 3 = 22 over a weight of 4, which is 5.5. A plain average would
    // give 5.
    accumulator.Accumulate(0, 4.0f, 1.0f);
    accumulator.Accumulate(0, 6.0f, 3.0f);
    // A sample of weight 0 adds nothing to the sum of weights, so the channel still counts as
    // empty and Get does not divide by zero.
    accumulator.Accumulate(1, 2.0f, 0.0f);
    EXPECT_EQ(SampleTestRead(&accumulator, 0), 5.5f);
    EXPECT_EQ(SampleTestRead(&accumulator, 1), std::nullopt);  // weight 0
    EXPECT_EQ(SampleTestRead(&accumulator, 2), std::nullopt);  // never written
    accumulator.Clear();
    EXPECT_EQ(SampleTestRead(&accumulator, 0), std::nullopt);
}

TEST(AnimFloatAccumulatorTest, InitZeroesTheArrays) {
    // Without the zeroing, channel 0 would read as 7 / 7 = 1 instead of as empty.
    float values[2] = {7, 7};
    float weights[2] = {7, 7};
    CFloatAccumulator accumulator;
    accumulator.Init(2, values, weights);
    EXPECT_EQ(SampleTestRead(&accumulator, 0), std::nullopt);
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_EQ(weights[1], 0.0f);
}

TEST(AnimFloatAccumulatorTest, ChannelsOutOfRangeAssertAndChangeNothing) {
    float values[2];
    float weights[2];
    CFloatAccumulator accumulator;
    accumulator.Init(2, values, weights);
    // The last valid channel, next to the index written below; it must not change when index 2 is
    // refused.
    const float guard = values[1];
    CAssertCatcher asserts;
    accumulator.Accumulate(2, 1.0f, 1.0f);
    EXPECT_TRUE(asserts.Saw("index < m_count"));
    EXPECT_EQ(SampleTestRead(&accumulator, 5), std::nullopt);
    EXPECT_EQ(values[1], guard);
    // Drops the texts recorded so far, so that the next check can be met by the null out pointer
    // alone.
    asserts.Clear();
    EXPECT_EQ(accumulator.Get(0, nullptr), 0);
    EXPECT_TRUE(asserts.Saw("out"));
}

// A lower and an upper accumulator over arrays of their own.
struct SampleTestPair {
    // Both accumulators share one pair of arrays, the upper one starting right behind the lower
    // one's channels. The two counts together may be 8 at most. As the accumulators point into
    // this object, a copy would work on the original's arrays.
    SampleTestPair(uint32_t lowerCount, uint32_t upperCount) {
        lower.Init(lowerCount, values, weights);
        upper.Init(upperCount, values + lowerCount, weights + lowerCount);
    }
    float values[8];
    float weights[8];
    CFloatAccumulator lower;
    CFloatAccumulator upper;
};

// A nullopt in lower or upper means that side gets no sample at all, which differs from a sample
// of value 0. In expected it means that the channel has no weight after the blend.
struct ModulateTestCase {
    const char* name;
    std::optional<float> lower;
    std::optional<float> upper;
    float weight;
    float maskWeight;  // negative: no mask
    std::optional<float> expected;
};

// The blend is b + (v - b) * weight * mask. For the last case that is 0 + (8 - 0) * 0.5 * 0.5 = 2.
// The cases with one side missing show that the blend weight does not scale a value that has no
// partner.
TEST(AnimFloatAccumulatorTest, ModulateBlendsTheUpperValueOverTheLower) {
    const ModulateTestCase cases[] = {
        {"both, half", 2.0f, 4.0f, 0.5f, -1, 3.0f},
        {"both, full weight", 2.0f, 4.0f, 1.0f, -1, 4.0f},
        {"both, weight 0", 2.0f, 4.0f, 0.0f, -1, 2.0f},
        {"lower only", 2.0f, std::nullopt, 0.5f, -1, 2.0f},
        {"upper only keeps its own", std::nullopt, 4.0f, 0.5f, -1, 4.0f},
        {"neither", std::nullopt, std::nullopt, 0.5f, -1, std::nullopt},
        {"mask 0 keeps the lower", 2.0f, 4.0f, 1.0f, 0.0f, 2.0f},
        {"mask half of weight 1", 2.0f, 4.0f, 1.0f, 0.5f, 3.0f},
        {"mask half of weight half", 0.0f, 8.0f, 0.5f, 0.5f, 2.0f},
    };
    for (const ModulateTestCase& c : cases) {
        SCOPED_TRACE(c.name);
        SampleTestPair pair(2, 2);
        // Channel 1 carries the case, weighted so the averages matter.
        if (c.lower)
            pair.lower.Accumulate(1, *c.lower, 0.5f);
        // Two samples around the value, each of weight 1: for 4 these are 3 and 5, a sum of 8 over
        // a weight of 2. Blending the raw sums instead of the averages would miss the expected
        // results.
        if (c.upper) {
            pair.upper.Accumulate(1, *c.upper - 1.0f, 1.0f);
            pair.upper.Accumulate(1, *c.upper + 1.0f, 1.0f);
        }
        // Bone 0 has weight 1 and bone 1 the weight of the case, so a blend that took the wrong
        // bone for channel 1 would give another number. Without a mask the pointer is null, and
        // Modulate gets null.
        SampleTestMask mask = c.maskWeight >= 0 ? SampleTestMaskOf({1.0f, c.maskWeight}) : nullptr;
        pair.upper.Modulate(pair.lower, c.weight, mask.get());
        EXPECT_EQ(SampleTestRead(&pair.upper, 1), c.expected);
    }
}

// Channel 0 exists and has a value on both sides, yet it must stay 4 instead of becoming 3: a
// difference in counts stops the whole blend, not just the channels that have no partner.
TEST(AnimFloatAccumulatorTest, ModulateRefusesAccumulatorsOfOtherCounts) {
    SampleTestPair pair(3, 2);
    pair.lower.Accumulate(0, 2.0f, 1.0f);
    pair.upper.Accumulate(0, 4.0f, 1.0f);
    CAssertCatcher asserts;
    pair.upper.Modulate(pair.lower, 0.5f, nullptr);
    EXPECT_TRUE(asserts.Saw(
        "base.m_count == m_count && \"CFloatAccumulator can only Modulate when counts are equivalent\""));
    EXPECT_EQ(SampleTestRead(&pair.upper, 0), 4.0f);
}

// Both sums carry weights other than 1, so the averages have to be taken first. The results are 2
// + (4 - 2) / 2 = 3, 4 + (8 - 4) / 2 = 6, 6 + (2 - 6) / 2 = 4 and 8 + (0 - 8) / 2 = 4.
TEST(AnimFloatSumTest, VectorAndScalarSumsAverageAndBlend) {
    CMaterialConstantSum lower;
    CMaterialConstantSum upper;
    const float a[4] = {2, 4, 6, 8};
    const float b[4] = {4, 8, 2, 0};
    float out[4] = {kSampleTestUntouched, 0, 0, 0};
    EXPECT_EQ(lower.Get(out), 0);
    EXPECT_EQ(out[0], kSampleTestUntouched);
    lower.Accumulate(a, 0.25f);
    upper.Accumulate(b, 2.0f);
    upper.BlendOver(lower, 0.5f);
    ASSERT_EQ(upper.Get(out), 1);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{3, 6, 4, 4}));

    CMorphWeightSum morphLower;
    CMorphWeightSum morphUpper;
    const float two = 2.0f;
    morphLower.Accumulate(&two, 1.0f);
    morphUpper.BlendOver(morphLower, 0.5f);  // nothing above: the lower value
    float morph = 0;
    ASSERT_EQ(morphUpper.Get(&morph), 1);
    EXPECT_EQ(morph, 2.0f);
}

// ---------------------------------------------------------------------------

TEST(AnimSampleStateTest, OneLayerReadsTheAveragesDirectly) {
    // The first layer has nothing below it, so the Flatten weight of 0.25 must leave the values
    // alone. Light channel 2 is (1 * 1 + 4 * 2) / 3 = 3, and the visibility of bone 1 is 0.25 /
    // 0.5 = 0.5.
    SampleTestModel model;
    CSampleTestState state(model.Desc(1));
    EXPECT_EQ(state->SetCount(), 1u);
    state->GetLightAccumulator(0)->Accumulate(2, 1.0f, 1.0f);
    state->GetLightAccumulator(0)->Accumulate(2, 4.0f, 2.0f);
    state->GetVisibilityAccumulator()->Accumulate(1, 0.5f, 0.5f);
    state->Flatten(0.25f, nullptr, false);
    EXPECT_EQ(SampleTestRead(state->GetLightAccumulator(0), 2), 3.0f);
    EXPECT_EQ(SampleTestRead(state->GetVisibilityAccumulator(), 1), 0.5f);
    EXPECT_EQ(SampleTestRead(state->GetLightAccumulator(1), 2), std::nullopt);
}

// Where the accessor of each accumulator kind leads, channel 0 of the
// current set.
CFloatAccumulator* SampleTestKind(CAnimSampleStateControl& state, int kind) {
    // Kinds with several items use the last one (light 1, emitter 1, bolt 2), so that accumulators
    // behind the first of an array are reached too. The default stands for kind 6, the upper end
    // of the loop that calls this; a new kind needs both changed.
    switch (kind) {
        case 0: return state.GetVisibilityAccumulator();
        case 1: return state.GetBoneConstraintAccumulator(0);
        case 2: return state.GetLightAccumulator(1);
        case 3: return state.GetWindAccumulator(0);
        case 4: return state.GetCloudAccumulator(0, 1);
        case 5: return state.GetLightningAccumulator(0, 2);
        default: return state.GetStreakAccumulator(0, 0);
    }
}

struct LayerTestCase {
    const char* name;
    std::optional<float> layer0;
    std::optional<float> layer1;
    std::optional<float> expected;
};

// Runs the four cases for each of the seven kinds, with a new state each time so that no sums
// carry over. With both layers present the result is 2 + (4 - 2) * 0.5 = 3.
TEST(AnimSampleStateTest, TheSecondLayerBlendsOverTheFirstInEveryKind) {
    const LayerTestCase cases[] = {
        {"both layers", 2.0f, 4.0f, 3.0f},
        {"only layer 0", 2.0f, std::nullopt, 2.0f},
        {"only layer 1", std::nullopt, 4.0f, 4.0f},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    SampleTestModel model;
    for (int kind = 0; kind <= 6; ++kind) {
        for (const LayerTestCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << c.name);
            CSampleTestState state(model.Desc(2));
            if (c.layer0)
                SampleTestKind(state.State(), kind)->Accumulate(0, *c.layer0, 1.0f);
            state->Flatten(1.0f, nullptr, false);
            state->AdvanceLayer();
            // The new layer starts from nothing.
            EXPECT_EQ(SampleTestRead(SampleTestKind(state.State(), kind), 0), std::nullopt);
            if (c.layer1) {
                // The samples 3 and 5 average to 4 with a weight of 2, against a weight of 1 in
                // the layer below, so the result depends on blending averages.
                SampleTestKind(state.State(), kind)->Accumulate(0, *c.layer1 - 1.0f, 1.0f);
                SampleTestKind(state.State(), kind)->Accumulate(0, *c.layer1 + 1.0f, 1.0f);
            }
            state->Flatten(0.5f, nullptr, false);
            // The accessor still leads to the upper layer's set, as Flatten leaves the blend in
            // the current set and does not switch sets.
            EXPECT_EQ(SampleTestRead(SampleTestKind(state.State(), kind), 0), c.expected);
        }
    }
}

// Three layers share two sets. The third layer takes over the set of the first, while the other
// set holds the blend of the first two and serves as its base.
TEST(AnimSampleStateTest, AThirdLayerBlendsOverTheResultOfTheFirstTwo) {
    SampleTestModel model;
    CSampleTestState state(model.Desc(3));
    EXPECT_EQ(state->SetCount(), 2u);
    const float layers[3] = {2.0f, 4.0f, 7.0f};
    for (int layer = 0; layer < 3; ++layer) {
        if (layer)
            state->AdvanceLayer();
        state->GetLightAccumulator(0)->Accumulate(0, layers[layer], 1.0f);
        state->GetMorphWeightSum(9)->Accumulate(&layers[layer], 1.0f);
        state->Flatten(0.5f, nullptr, false);
    }
    // The counter starts at 0 and goes up with each AdvanceLayer, so three layers end at 2. It is
    // not limited by the set count.
    EXPECT_EQ(state->LayerCounter(), 2u);
    // (2 over 4 at half) = 3, then 7 over 3 at half.
    EXPECT_EQ(SampleTestRead(state->GetLightAccumulator(0), 0), 5.0f);
    float morph = 0;
    ASSERT_TRUE(state->FindMorphWeightSum(9));
    ASSERT_EQ(state->FindMorphWeightSum(9)->Get(&morph), 1);
    EXPECT_EQ(morph, 5.0f);
}

// With a weight of 1 the mask alone decides: on bone 1 the result is 2 + (4 - 2) * 0 = 2, on bone
// 2 it is 2 + (4 - 2) * 0.5 = 3. Items are weighed by the boneIndex of their record, visibility
// channels by their own index, which is the bone.
TEST(AnimSampleStateTest, TheMaskWeighsEachItemByItsBone) {
    SampleTestModel model;
    // Bone 1 masked out, bone 2 at half.
    SampleTestMask mask = SampleTestMaskOf({1.0f, 0.0f, 0.5f});
    CSampleTestState state(model.Desc(2));
    for (int layer = 0; layer < 2; ++layer) {
        if (layer)
            state->AdvanceLayer();
        const float value = layer ? 4.0f : 2.0f;
        state->GetLightAccumulator(0)->Accumulate(0, value, 1.0f);    // bone 1
        state->GetLightAccumulator(1)->Accumulate(0, value, 1.0f);    // bone 2
        state->GetCloudAccumulator(0, 0)->Accumulate(0, value, 1.0f); // bone 1
        // Bolt 1 hangs on bone 1, which the mask sets to 0. It still ends at the upper value of 4,
        // so the exemption of bolts is really tested.
        state->GetLightningAccumulator(0, 1)->Accumulate(0, value, 1.0f);
        for (uint32_t bone = 0; bone < 3; ++bone)
            state->GetVisibilityAccumulator()->Accumulate(bone, value, 1.0f);
        state->Flatten(1.0f, layer ? mask.get() : nullptr, false);
    }
    EXPECT_EQ(SampleTestRead(state->GetLightAccumulator(0), 0), 2.0f);
    EXPECT_EQ(SampleTestRead(state->GetLightAccumulator(1), 0), 3.0f);
    EXPECT_EQ(SampleTestRead(state->GetCloudAccumulator(0, 0), 0), 2.0f);
    EXPECT_EQ(SampleTestRead(state->GetLightningAccumulator(0, 1), 0), 4.0f);  // bolts take no mask
    EXPECT_EQ(SampleTestRead(state->GetVisibilityAccumulator(), 0), 4.0f);
    EXPECT_EQ(SampleTestRead(state->GetVisibilityAccumulator(), 1), 2.0f);
    EXPECT_EQ(SampleTestRead(state->GetVisibilityAccumulator(), 2), 3.0f);
}

// Uv key 1 and constant key 5 occur in both layers and blend to 2 + (4 - 2) * 0.5 = 3. Uv key 2
// occurs just in the lower layer, so its entry goes over to the current set with its 6 unchanged.
TEST(AnimSampleStateTest, KeyedSumsBlendByKeyAndMoveUpWhenOnlyBelow) {
    SampleTestModel model;
    CSampleTestState state(model.Desc(2));
    const float two[4] = {2, 2, 2, 2};
    const float four[4] = {4, 4, 4, 4};
    state->GetUvTransformAccumulator(1)->Channels().Accumulate(4, 2.0f, 1.0f);
    state->GetUvTransformAccumulator(2)->Channels().Accumulate(0, 6.0f, 1.0f);
    state->GetMaterialConstantSum(5)->Accumulate(two, 1.0f);
    state->Flatten(1.0f, nullptr, false);
    state->AdvanceLayer();
    // The set that became current has no entries, although layer 0 made two. They wait in the
    // other set until Flatten.
    EXPECT_FALSE(state->FirstUvTransform());
    state->GetUvTransformAccumulator(1)->Channels().Accumulate(4, 4.0f, 1.0f);
    state->GetMaterialConstantSum(5)->Accumulate(four, 3.0f);
    state->Flatten(0.5f, nullptr, false);

    std::vector<uint64_t> keys;
    for (AnimUvTransformEntry* entry = state->FirstUvTransform(); entry; entry = state->NextUvTransform(entry))
        keys.push_back(entry->GetKey());
    // The order counts here: key 1 was made in the current set during sampling, and key 2 joined
    // when Flatten moved it over.
    EXPECT_EQ(keys, (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(SampleTestRead(&state->GetUvTransformAccumulator(1)->Channels(), 4), 3.0f);
    EXPECT_EQ(SampleTestRead(&state->GetUvTransformAccumulator(2)->Channels(), 0), 6.0f);
    AnimMaterialConstantEntry* constant = state->FirstMaterialConstant();
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->GetKey(), 5u);
    EXPECT_FALSE(state->NextMaterialConstant(constant));
    float out[4] = {};
    ASSERT_EQ(constant->value.Get(out), 1);
    EXPECT_EQ(out[3], 3.0f);
    // Key 5 exists among the material constants, but each kind has its own tables. Find does not
    // create an entry, unlike GetMorphWeightSum.
    EXPECT_FALSE(state->FindMorphWeightSum(5));
}

TEST(AnimSampleStateTest, KeyedEntriesAreRecycledBetweenLayers) {
    SampleTestModel model;
    CSampleTestState state(model.Desc(3));
    const float one[4] = {1, 1, 1, 1};
    CMorphWeightSum* first = nullptr;
    for (int layer = 0; layer < 2; ++layer) {
        if (layer)
            state->AdvanceLayer();
        // Every key in both layers, so that none moves up.
        CMorphWeightSum* morph = state->GetMorphWeightSum(1);
        // Layer 0's entry still belongs to the lower set and is needed for the blend, so layer 1
        // has to get another one.
        EXPECT_NE(morph, first);
        first = first ? first : morph;
        morph->Accumulate(one, 1.0f);
        state->GetUvTransformAccumulator(2)->Channels().Accumulate(0, 1.0f, 1.0f);
        state->GetMaterialConstantSum(3)->Accumulate(one, 1.0f);
        state->Flatten(1.0f, nullptr, false);
    }
    // Layer 0's set becomes current again: its entries go to the free lists
    // and come back for the next keys, emptied.
    state->AdvanceLayer();
    EXPECT_FALSE(state->FindMorphWeightSum(1));
    EXPECT_FALSE(state->FirstUvTransform());
    EXPECT_FALSE(state->FirstMaterialConstant());
    // A different key than before, to show that an entry is not tied to the key it had. Layer 0
    // made one morph entry, so the free list has just that one to hand out.
    CMorphWeightSum* third = state->GetMorphWeightSum(3);
    EXPECT_EQ(third, first);
    float value = kSampleTestUntouched;
    EXPECT_EQ(third->Get(&value), 0);
    EXPECT_EQ(value, kSampleTestUntouched);
}

// Bone 1 sits at x = 0 in the lower pose and x = 2 in the upper one, so the expected x is 2 *
// weight * mask. In the additive case the shift of 0.5 comes on top of the blended 1 and is not
// scaled by the weight.
TEST(AnimSampleStateTest, FlattenBlendsThePosesByWeightAndMask) {
    struct PoseCase {
        const char* name;
        float weight;
        float maskWeight;  // of bone 1; negative: no mask
        bool additive;
        float expectedX;
    };
    const PoseCase cases[] = {
        {"half", 0.5f, -1, false, 1.0f},
        {"full", 1.0f, -1, false, 2.0f},
        {"masked out", 1.0f, 0.0f, false, 0.0f},
        {"half of the mask", 1.0f, 0.5f, false, 1.0f},
        {"additive on top", 0.5f, -1, true, 1.5f},
    };
    SampleTestModel model;
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSampleTestState state(model.Desc(2));
        for (int layer = 0; layer < 2; ++layer) {
            if (layer)
                state->AdvanceLayer();
            for (int32_t bone = 0; bone < 3; ++bone) {
                Granny::Transform* transform = Granny::GetLocalPoseTransform(state->GetResultPose(), bone);
                // Has to come before the flags and the position are set, as it would reset them.
                Granny::MakeIdentity(transform);
                transform->Flags = 1;
                transform->Position.x = layer ? 2.0f : 0.0f;
            }
            if (layer && c.additive) {
                // No MakeIdentity here: AdvanceLayer has already left the additive pose at
                // identity, so setting the shift is enough.
                Granny::Transform* shift = Granny::GetLocalPoseTransform(state->GetAdditivePose(), 1);
                shift->Flags = 1;
                shift->Position.x = 0.5f;
            }
            SampleTestMask mask = c.maskWeight >= 0 ? SampleTestMaskOf({1.0f, c.maskWeight, 1.0f}) : nullptr;
            state->Flatten(c.weight, layer ? mask.get() : nullptr, layer && c.additive);
        }
        // A copy, because the AdvanceLayer below makes the other pose current and the result is to
        // be kept apart from that.
        const Granny::Transform result = *Granny::GetLocalPoseTransform(state->GetResultPose(), 1);
        EXPECT_FLOAT_EQ(result.Position.x, c.expectedX);
        // The additive pose is identity again for the next layer.
        state->AdvanceLayer();
        EXPECT_EQ(Granny::GetLocalPoseTransform(state->GetAdditivePose(), 1)->Flags, 0u);
    }
}

// Lights and winds are found by the address of their record, bone constraints by identifier. The
// stranger has the same id and bone as the first light but lies elsewhere, so it is not found.
TEST(AnimSampleStateTest, LookUpsByRecordAndIdFindTheirItemsOrNothing) {
    SampleTestModel model;
    CSampleTestState state(model.Desc(2));
    EXPECT_EQ(state->FindLightAccumulator(&model.lights[1]), state->GetLightAccumulator(1));
    EXPECT_EQ(state->FindWindAccumulator(&model.winds[0]), state->GetWindAccumulator(0));
    EXPECT_EQ(state->FindBoneConstraintAccumulator(0x31), state->GetBoneConstraintAccumulator(0));
    const AnimSampleItem stranger = {0x11, 1};
    EXPECT_FALSE(state->FindLightAccumulator(&stranger));
    EXPECT_FALSE(state->FindWindAccumulator(&model.lights[0]));
    EXPECT_FALSE(state->FindBoneConstraintAccumulator(0x32));
    ASSERT_TRUE(state->GetCloudEmitter(0, 1));
    EXPECT_EQ(state->GetCloudEmitter(0, 1)->id, 0x42u);
    EXPECT_EQ(state->GetStreakAnchor(0, 0)->boneIndex, 2);
    EXPECT_EQ(state->GetCloudAccumulator(0, 1)->Count(), uint32_t(CCloudAccumulator::CHANNEL_COUNT));
    EXPECT_EQ(state->GetLightningAccumulator(0, 2)->Count(), uint32_t(CLightningAccumulator::CHANNEL_COUNT));
}

// The accessors return different types; as const void pointers they fit one table. The lambdas
// capture nothing and therefore convert to plain function pointers.
struct AccessorTestCase {
    const char* text;
    const void* (*access)(CAnimSampleStateControl&);
};

// Most indices are one past the last item, such as light 2 of two, where an off-by-one check would
// let them through. For nested items the outer index is valid, so that the inner check is the one
// that fires.
TEST(AnimSampleStateTest, IndexesOutOfRangeAssertAndAnswerNull) {
    const AccessorTestCase cases[] = {
        {"index < m_boneConstraintCount", [](CAnimSampleStateControl& s) -> const void* { return s.GetBoneConstraintAccumulator(1); }},
        {"index < m_lightCount", [](CAnimSampleStateControl& s) -> const void* { return s.GetLightAccumulator(2); }},
        {"index < m_windCount", [](CAnimSampleStateControl& s) -> const void* { return s.GetWindAccumulator(1); }},
        {"cloudIndex < m_cloudCount && \"Invalid cloud index\"", [](CAnimSampleStateControl& s) -> const void* { return s.GetCloudAccumulator(1, 0); }},
        {"emitterIndex < cloudInfo.emitters.Count() && \"Invalid emitter index\"", [](CAnimSampleStateControl& s) -> const void* { return s.GetCloudAccumulator(0, 2); }},
        {"lightningIndex < m_lightningCount && \"Invalid lightning index\"", [](CAnimSampleStateControl& s) -> const void* { return s.GetLightningAccumulator(1, 0); }},
        {"boltIndex < lightningInfo.bolts.Count() && \"Invalid bolt index\"", [](CAnimSampleStateControl& s) -> const void* { return s.GetLightningAccumulator(0, 3); }},
        {"streakIndex < m_streakCount && \"Invalid streak index\"", [](CAnimSampleStateControl& s) -> const void* { return s.GetStreakAccumulator(1, 0); }},
        {"anchorIndex < streakInfo.anchors.Count() && \"Invalid anchor index\"", [](CAnimSampleStateControl& s) -> const void* { return s.GetStreakAnchor(0, 1); }},
        {"emitterIndex < cloudInfo.emitters.Count() && \"Invalid emitter index\"", [](CAnimSampleStateControl& s) -> const void* { return s.GetCloudEmitter(0, 7); }},
    };
    SampleTestModel model;
    CSampleTestState state(model.Desc(2));
    for (const AccessorTestCase& c : cases) {
        SCOPED_TRACE(c.text);
        CAssertCatcher asserts;
        EXPECT_EQ(c.access(state.State()), nullptr);
        // Compares the whole list, so a second assertion from the same call would fail the case as
        // well.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.text});
    }
}

// A new state counts as not flattened, so AdvanceLayer is refused and the counter stays at 0. The
// first Flatten is valid, the second is refused and leaves the light at 2. The count of two shows
// that the valid calls in between assert nothing.
TEST(AnimSampleStateTest, FlattenAndAdvanceOutOfOrderAssertAndDoNothing) {
    SampleTestModel model;
    CSampleTestState state(model.Desc(2));
    CAssertCatcher asserts;
    state->AdvanceLayer();
    EXPECT_TRUE(asserts.Saw("m_flattened && \"Cannot advance layer until state is flattened\""));
    EXPECT_EQ(state->LayerCounter(), 0u);
    state->GetLightAccumulator(0)->Accumulate(0, 2.0f, 1.0f);
    state->Flatten(1.0f, nullptr, false);
    state->Flatten(1.0f, nullptr, false);
    EXPECT_TRUE(asserts.Saw("!m_flattened && \"Cannot flatten already flattened state\""));
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(SampleTestRead(state->GetLightAccumulator(0), 0), 2.0f);
}

// A state sized for one layer has one result pose, so the second layer finds no pose to use as its
// base. Flatten stops at that check, and the light keeps the 4 of its own layer.
TEST(AnimSampleStateTest, ALaterLayerOfAOneSetStateHasNothingToBlendOver) {
    SampleTestModel model;
    CSampleTestState state(model.Desc(1));
    state->Flatten(1.0f, nullptr, false);
    state->AdvanceLayer();
    state->GetLightAccumulator(0)->Accumulate(0, 4.0f, 1.0f);
    CAssertCatcher asserts;
    state->Flatten(0.5f, nullptr, false);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_resultPose[baseLayer]"});
    EXPECT_EQ(SampleTestRead(state->GetLightAccumulator(0), 0), 4.0f);
}

TEST(AnimSampleStateTest, TheBlockSizeCoversTwoSetsAtMost) {
    SampleTestModel model;
    // Size can be called again and again while the state is not built; each call replaces the
    // stored counts. As Build never runs here, no Destroy is needed.
    CAnimSampleStateControl state;
    const size_t one = state.Size(model.Desc(1));
    const size_t two = state.Size(model.Desc(2));
    const size_t five = state.Size(model.Desc(5));
    EXPECT_GT(two, one);
    EXPECT_EQ(five, two);
    // More bones, more bytes.
    EXPECT_GT(state.Size(model.Desc(2, 30)), two);
    CAssertCatcher asserts;
    EXPECT_EQ(state.Size(model.Desc(0)), 0u);
    EXPECT_EQ(state.Size(model.Desc(2, 0)), 0u);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("layerCount > 0 && boneCount > 0"));
}

TEST(AnimSampleStateTest, ABlockTooSmallIsRefusedWithoutWritingPastItsEnd) {
    SampleTestModel model;
    // Different shortages, so that the carving runs out of room at different distances from the
    // end of the layout.
    const size_t shortBy[] = {16, 200, 1000};
    for (size_t missing : shortBy) {
        SCOPED_TRACE(missing);
        CAnimSampleStateControl state;
        const size_t bytes = state.Size(model.Desc(2));
        ASSERT_GT(bytes, missing);
        // Static, to keep it off the stack. The passes of the loop share it, so it is filled anew
        // before each Build.
        alignas(16) static uint8_t block[8192];
        ASSERT_LE(bytes, sizeof(block));
        std::memset(block, 0xCD, sizeof(block));
        CAssertCatcher asserts;
        EXPECT_FALSE(state.Build(bytes - missing, block));
        EXPECT_FALSE(state.IsBuilt());
        EXPECT_GE(asserts.Count(), 1u);
        // Starts at the first byte Build was not given. The bytes before it may have been written
        // before the carving failed, so they are not checked.
        for (size_t i = bytes - missing; i < sizeof(block); ++i)
            ASSERT_EQ(block[i], 0xCD) << i;
        // After a refused Build the accessors answer null instead of leading into a half-carved
        // block.
        EXPECT_FALSE(state.GetVisibilityAccumulator());
        EXPECT_FALSE(state.GetLightAccumulator(0));
    }
}

TEST(AnimSampleStateTest, DestroyingABuiltStateAsserts) {
    SampleTestModel model;
    // Block and catcher are declared outside the inner scope: the memory has to outlast the state,
    // and the assertion raised by the state's destructor has to be caught.
    std::vector<uint8_t> block;
    CAssertCatcher asserts;
    {
        CAnimSampleStateControl state;
        block.resize(state.Size(model.Desc(1)) + 16);
        void* aligned = block.data() + (16 - reinterpret_cast<uintptr_t>(block.data()) % 16) % 16;
        ASSERT_TRUE(state.Build(block.size() - 16, aligned));
        // Leaves an allocated keyed entry in the state, so the destructor runs with more than the
        // caller's block to deal with.
        state.GetMorphWeightSum(4);
    }
    EXPECT_EQ(asserts.Texts(),
              std::vector<std::string>{"!m_built && \"CAnimSampleStateControl needs to be destroyed\""});
}

// A state larger than the client thread's stack, in the thread's scratch
// memory, built and blended on a thread with a stack of that size.
TEST(AnimSampleStateTest, ALargeStateBuildsInScratchMemoryOnASmallStack) {
    constexpr size_t kStack = 256 * 1024;
    // The thread writes its results here and the test checks them after the join. It is a local of
    // the test, so the join must come before the function ends.
    struct SLargeJob {
        size_t bytes = 0;
        bool built = false;
        std::optional<float> light;
        std::optional<float> lastBone;
        float lastX = 0;
    } job;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kStack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* context) -> void* {
                      auto* work = static_cast<SLargeJob*>(context);
                      SampleTestModel model;
                      const uint32_t bones = 4000;
                      CAnimSampleStateControl state;
                      // The many bones make the block large; the item records still refer to bones
                      // 0 to 2. The size is kept so that the test can prove it is above the stack
                      // size.
                      work->bytes = state.Size(model.Desc(2, bones));
                      {
                          // The inner scope ends the use of the scratch memory before the thread's
                          // scratch memory is freed below.
                          CAnimScratch scratch(work->bytes);
                          work->built = state.Build(scratch.Bytes(), scratch.Ptr());
                          // A failed Build skips the layers, because the accessors would answer
                          // null and the calls on them would crash. The test then fails on
                          // job.built.
                          for (int layer = 0; work->built && layer < 2; ++layer) {
                              if (layer)
                                  state.AdvanceLayer();
                              const float value = layer ? 4.0f : 2.0f;
                              state.GetLightAccumulator(0)->Accumulate(0, value, 1.0f);
                              state.GetVisibilityAccumulator()->Accumulate(bones - 1, value, 1.0f);
                              // Works on the last bone, so the far ends of the pose and of the
                              // visibility arrays are really written and read.
                              Granny::Transform* last = Granny::GetLocalPoseTransform(state.GetResultPose(), bones - 1);
                              Granny::MakeIdentity(last);
                              last->Flags = 1;
                              last->Position.x = value;
                              // For layer 0 the weight has nothing to act on. For layer 1 it gives
                              // 2 + (4 - 2) * 0.5 = 3 for the light, the visibility and the
                              // position.
                              state.Flatten(0.5f, nullptr, false);
                          }
                          if (work->built) {
                              work->light = SampleTestRead(state.GetLightAccumulator(0), 0);
                              work->lastBone = SampleTestRead(state.GetVisibilityAccumulator(), bones - 1);
                              work->lastX = Granny::GetLocalPoseTransform(state.GetResultPose(), bones - 1)->Position.x;
                          }
                          // Inside the scope, while the scratch block is still held. It also runs
                          // when Build has failed.
                          state.Destroy();
                      }
                      // Scratch memory belongs to the thread, so it has to be freed here before
                      // the thread ends.
                      AnimScratchFreeThreadMemory();
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // Without this the test could pass with a state that would have fitted on the stack, and would
    // prove nothing about scratch memory.
    EXPECT_GT(job.bytes, kStack);
    ASSERT_TRUE(job.built);
    EXPECT_EQ(job.light, 3.0f);
    EXPECT_EQ(job.lastBone, 3.0f);
    EXPECT_FLOAT_EQ(job.lastX, 3.0f);
}

}  // namespace
