// Seam welding of merged meshes, dropping unused bindings, and weight
// normalisation.

#include "Engine/Model/ModelFileCombine.h"
#include "Engine/Model/ModelFileCombineTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using CWeldTestWeights = std::array<uint8_t, 4>;

constexpr uint32_t WELD_TEST_SKINNED = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_TANGENT_FRAME;

// Writes straight into a merged vertex, between merging and welding. The group values are indices
// into the mesh's own bindings, not bone tokens.
void WeldTestSetInfluences(const ModelMeshData& mesh, uint32_t v, std::array<uint8_t, 4> group,
                           CWeldTestWeights weights) {
    std::memcpy(CombineTestField(mesh, v, GR_FVF_GROUP), group.data(), 4);
    std::memcpy(CombineTestField(mesh, v, GR_FVF_WEIGHTS), weights.data(), 4);
}

// The heap is declared before state, so state, which keeps a pointer to it, is destroyed first.
struct SWeldFixture {
    NPackFile::CRecordHeap heap{16u << 20};
    ModelFileMergeMeshes state;

    SWeldFixture() { state.heap = &heap; }
    // One merged mesh per source mesh (each its own material group).
    ModelMeshData* Merge(const SCombineTestMesh& desc) {
        ModelFileMergeGroup group;
        group.meshes.push_back(CombineTestNewMesh(&heap, desc));
        ModelFileMergeBatchGroup(&state, group, 0);
        return state.mergedMeshes.back();
    }
};

}  // namespace

TEST(ModelFileWeld, NormalizedWeightsSumTo255) {
    struct SWeightCase {
        CWeldTestWeights in;
        CWeldTestWeights out;
    };
    // The third row by hand: 255 + 55 is 310, so 255 scales to 209.8 and rounds to 210, while 55
    // scales to 45.2 and rounds to 45, with no remainder to hand out.
    const SWeightCase cases[] = {
        {{1, 1, 0, 0}, {127, 128, 0, 0}},   // 127.5 each rounds up; the first non-zero takes -1
        {{200, 55, 0, 0}, {200, 55, 0, 0}},
        {{255, 55, 0, 0}, {210, 45, 0, 0}},
        {{0, 0, 1, 2}, {0, 0, 85, 170}},
        {{0, 0, 0, 0}, {255, 0, 0, 0}},
    };
    for (const SWeightCase& c : cases) {
        CWeldTestWeights weights = c.in;
        ModelFileNormalizeWeights(weights.data());
        EXPECT_EQ(weights, c.out) << int(c.in[0]) << "," << int(c.in[1]);
    }
}

TEST(ModelFileWeld, ASeamVertexTakesTheInfluencesItsMeshBindsAndTheNormal) {
    SWeldFixture f;
    // Merged first, so the body's vertex is the giver at the place it shares with the head.
    const ModelMeshData* body = f.Merge({.fvf = WELD_TEST_SKINNED, .bindings = {10, 11}, .seams = {0, 2}});
    // An offset of 0.001 is well within the weld distance of 0.01.
    const ModelMeshData* head =
        f.Merge({.fvf = WELD_TEST_SKINNED, .bindings = {11, 12}, .seams = {0}, .origin = {0, 0, 0.001f}});
    // The offsets 0.3 and -0.3 cancel in the coordinate sum, so this vertex hashes like the body's
    // and only the distance test keeps it apart.
    const ModelMeshData* glove =
        f.Merge({.fvf = WELD_TEST_SKINNED, .bindings = {11}, .seams = {0}, .origin = {0.3f, -0.3f, 0}});
    WeldTestSetInfluences(*body, 0, {0, 1, 0, 0}, {200, 55, 0, 0});
    WeldTestSetInfluences(*head, 0, {1, 0, 0, 0}, {255, 0, 0, 0});
    const CWeldTestWeights bodyNormal = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(CombineTestField(*body, 0, GR_FVF_TANGENT_FRAME), bodyNormal.data(), 4);
    ModelFileMergeWeldSeams(&f.state);
    // Bone 10 is not bound by the head: its influence stays; bone 11 is its binding 0.
    EXPECT_EQ(CombineTestBytes(*head, 0, GR_FVF_GROUP), (std::array<uint8_t, 4>{1, 0, 0, 0}));
    // Slot 0 keeps the head's 255 and slot 1 takes the body's 55; scaled by 255 / 310 they become
    // 210 and 45.
    EXPECT_EQ(CombineTestBytes(*head, 0, GR_FVF_WEIGHTS), (CWeldTestWeights{210, 45, 0, 0}));
    EXPECT_EQ(CombineTestBytes(*head, 0, GR_FVF_TANGENT_FRAME), bodyNormal);
    // Same coordinate sum, but far off the seam.
    EXPECT_EQ(CombineTestBytes(*glove, 0, GR_FVF_WEIGHTS), (CWeldTestWeights{255, 0, 0, 0}));
    // The giver is not written to by the weld, and 200 + 55 already makes 255.
    EXPECT_EQ(CombineTestBytes(*body, 0, GR_FVF_WEIGHTS), (CWeldTestWeights{200, 55, 0, 0}));
    // Both bindings survive compaction: 12 is weighed by slot 0 and 11 by slot 1.
    EXPECT_EQ(CombineTestBindings(*head), (std::vector<Token64>{11, 12}));
}

TEST(ModelFileWeld, ABindingNoVertexWeighsIsDroppedWithItsBound) {
    SWeldFixture f;
    const ModelMeshData* mesh = f.Merge({.fvf = WELD_TEST_SKINNED, .bindings = {1, 2, 3}});
    // Slot 1 names token 2's binding with weight zero, which must not keep that binding alive.
    WeldTestSetInfluences(*mesh, 0, {0, 1, 0, 0}, {255, 0, 0, 0});
    WeldTestSetInfluences(*mesh, 1, {2, 0, 0, 0}, {255, 0, 0, 0});
    WeldTestSetInfluences(*mesh, 2, {2, 2, 0, 0}, {128, 127, 0, 0});
    ModelFileMergeWeldSeams(&f.state);
    EXPECT_EQ(CombineTestBindings(*mesh), (std::vector<Token64>{1, 3}));
    ASSERT_EQ(mesh->bounds.Count(), 2u);
    // With token 2 gone, the binding of token 3 moves from index 2 to 1.
    EXPECT_EQ(CombineTestBytes(*mesh, 1, GR_FVF_GROUP), (std::array<uint8_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(CombineTestBytes(*mesh, 2, GR_FVF_GROUP), (std::array<uint8_t, 4>{1, 1, 0, 0}));
    GrBoundData bound;
    // The second bound is token 3's, weighed by vertices 1 and 2: a box from x = 1 to x = 2 has
    // its centre at 1.5 and a half-size of 0.5.
    std::memcpy(&bound, mesh->bounds.Data() + 1, sizeof(bound));
    EXPECT_FLOAT_EQ(bound.center[0], 1.5f);
    EXPECT_FLOAT_EQ(bound.boxExtent[0], 0.5f);
    EXPECT_FLOAT_EQ(bound.sphereRadius, 0.5f);
}
