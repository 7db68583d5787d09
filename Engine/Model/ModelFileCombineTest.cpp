// Combining the meshes of one material group into merged meshes.

#include "Engine/Model/ModelFileCombine.h"
#include "Engine/Model/ModelFileCombineTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the source meshes, the group and the merge result of one case. The heap is declared first,
// so it is destroyed last and outlives the raw mesh pointers in state and group. state.heap points
// at this object's own heap, so a copied fixture would still refer to the first one's.
struct SCombineFixture {
    NPackFile::CRecordHeap heap{64u << 20};
    ModelFileMergeMeshes state;
    ModelFileMergeGroup group;

    SCombineFixture() {
        state.heap = &heap;
        // Differs from the field's default of 0, so a merged mesh showing 3 must have taken it
        // from the group.
        group.materialIndex = 3;
    }
    // Meshes join the group in call order, which decides their vertex bases and binding order in
    // the merged mesh. The pointer returned lets a test change the mesh before Batch runs.
    ModelMeshData* Add(const SCombineTestMesh& desc) {
        ModelMeshData* mesh = CombineTestNewMesh(&heap, desc);
        group.meshes.push_back(mesh);
        return mesh;
    }
    // Stops before ModelFileMergeWeldSeams, so bindings that no vertex uses are still counted: a
    // three-vertex mesh with 40 bindings keeps all 40.
    void Batch(uint32_t options = 0) { ModelFileMergeBatchGroup(&state, group, options); }
    uint32_t Fvf(uint32_t merged) const { return state.mergedMeshes[merged]->geometry.Get()->verts.mesh.fvf; }
};

// mergedBindings has one entry per merged mesh, sourceMerged one per source mesh, naming the
// merged mesh it went into.
struct SCombineBatchCase {
    std::vector<uint32_t> bindingCounts;  // distinct tokens per mesh
    std::vector<uint32_t> mergedBindings;
    std::vector<uint32_t> sourceMerged;
};

}  // namespace

// With 40, 30 and 10 bindings, 40 + 30 = 70 passes 64, so the second mesh opens a new batch, and
// 30 + 10 = 40 fits there. A single mesh of 80 is kept whole, since the limit holds only for
// merged meshes made of several.
TEST(ModelFileCombine, BatchesCloseBeforeTheMeshThatWouldPassSixtyFourBindings) {
    const SCombineBatchCase cases[] = {
        {{40, 30, 10}, {40, 40}, {0, 1, 1}},
        {{80}, {80}, {0}},
        {{30, 30, 30}, {60, 30}, {0, 0, 1}},
        {{64, 1}, {64, 1}, {0, 1}},
    };
    for (const SCombineBatchCase& c : cases) {
        SCombineFixture f;
        // Each mesh takes the next unused run of tokens, so no binding is shared and the counts of
        // a batch simply add up.
        Token64 next = 1000;
        for (uint32_t count : c.bindingCounts) {
            f.Add({.fvf = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP,
                   .bindings = CombineTestTokens(next, count)});
            next += count;
        }
        f.Batch();
        std::vector<uint32_t> mergedBindings;
        for (const ModelMeshData* merged : f.state.mergedMeshes)
            mergedBindings.push_back(merged->boneBindings.Count());
        EXPECT_EQ(mergedBindings, c.mergedBindings) << c.bindingCounts.size() << " meshes";
        EXPECT_EQ(f.state.sourceMergedMesh, c.sourceMerged);
    }
}

// The first two meshes would need 70 bindings, so the second opens merged mesh 1 and the third
// joins it. The third shares token 2001 and adds two, giving 32 bindings.
TEST(ModelFileCombine, ABatchRemapsBonesShiftsIndicesAndBoundsEachBinding) {
    SCombineFixture f;
    const uint32_t skinned = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP;
    f.Add({.fvf = skinned, .bindings = CombineTestTokens(1000, 40)});
    f.Add({.fvf = skinned, .bindings = CombineTestTokens(2000, 30)});
    f.Add({.fvf = skinned, .bindings = {2001, 3000, 3001}, .indices = {2, 1, 0}});
    f.Batch();
    ASSERT_EQ(f.state.mergedMeshes.size(), 2u);
    EXPECT_EQ(f.state.sourceVertexBase, (std::vector<uint16_t>{0, 0, 3}));
    const ModelMeshData& merged = *f.state.mergedMeshes[1];
    // Mesh 2 binds 2001 (already at 1), then 3000 and 3001 (new at 30 and 31).
    EXPECT_EQ(CombineTestBindings(merged)[31], Token64(3001));
    // Vertex 3 is the third mesh's vertex 0, which follows its local binding 0. That is token
    // 2001, second in the run from 2000, hence index 1.
    EXPECT_EQ(CombineTestBytes(merged, 3, GR_FVF_GROUP)[0], 1);
    EXPECT_EQ(CombineTestBytes(merged, 4, GR_FVF_GROUP)[0], 30);
    EXPECT_EQ(CombineTestBytes(merged, 5, GR_FVF_GROUP)[0], 31);
    // The third mesh starts at vertex 3, so its indices 2, 1, 0 become 5, 4, 3.
    EXPECT_EQ(CombineTestIndices(merged.geometry.Get()->indices.indices),
              (std::vector<uint16_t>{0, 1, 2, 5, 4, 3}));
    EXPECT_EQ(merged.materialIndex, 3u);
    EXPECT_STREQ(merged.materialName.Get(), "skin");
    GrBoundData bound;
    std::memcpy(&bound, merged.bounds.Data() + 30, sizeof(bound));
    EXPECT_FLOAT_EQ(bound.boxExtent[0], 1);
    EXPECT_FLOAT_EQ(bound.sphereRadius, 1.7320508f);
}

// The limit itself is allowed: 30000 + 35534 = 65534 stays one mesh, while 40000 + 30000 splits in
// two. Index lists follow the same rule, so two lists of 40000 split although they name only six
// vertices. A mesh too big by itself yields no merged mesh and one Error line.
TEST(ModelFileCombine, MeshesPastSixtyFiveThousandFiveHundredThirtyFourVerticesOrIndicesNeverShareAMesh) {
    struct SSizeCase {
        std::vector<uint32_t> vertexCounts;
        uint32_t indexCount;
        size_t merged;
        bool error;
    };
    const SSizeCase cases[] = {
        {{40000, 30000}, 3, 2, false},
        {{30000, 35534}, 3, 1, false},
        {{70000}, 3, 0, true},
        {{3, 3}, 40000, 2, false},
        {{3}, 70000, 0, true},
    };
    for (const SSizeCase& c : cases) {
        SCombineFixture f;
        for (uint32_t vertexCount : c.vertexCounts)
            f.Add({.vertexCount = vertexCount, .indices = std::vector<uint16_t>(c.indexCount, 0)});
        CLogCatcher log;
        f.Batch();
        EXPECT_EQ(f.state.mergedMeshes.size(), c.merged) << c.vertexCounts[0] << " vertices";
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.error ? 1u : 0u);
        for (const ModelMeshData* merged : f.state.mergedMeshes) {
            EXPECT_LE(merged->geometry.Get()->verts.vertexCount, 65534u);
            EXPECT_LE(merged->geometry.Get()->indices.indices.Count(), 65534u);
        }
    }
}

// Three vertices allow indices 0 to 2, so index 3 rejects the whole mesh, not just its triangle.
TEST(ModelFileCombine, AMeshIndexingPastItsVerticesIsLeftOut) {
    SCombineFixture f;
    f.Add({.indices = {0, 1, 3}});
    CLogCatcher log;
    f.Batch();
    EXPECT_TRUE(f.state.mergedMeshes.empty());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// Rigid meshes gain weights and groups only when they have bindings and MERGE_OPTION_NO_UPCAST is
// not set. The Perf line is expected only when no source mesh was skinned already.
TEST(ModelFileCombine, TheMergedFormatUpcastsRigidMeshesAndWidensItsFields) {
    const uint32_t p = GR_FVF_POSITION;
    const uint32_t skin = GR_FVF_WEIGHTS | GR_FVF_GROUP;
    struct SFormatCase {
        std::vector<uint32_t> fvfs;
        bool bound;
        uint32_t options;
        uint32_t merged;
        bool upcastLine;
    };
    // The merged format need not be the union of the source bits: 0x100 with 0x30000 gives 0x300,
    // while a lone 0x10000 stays as it is. Normal and tangent in one mesh and bitangent in the
    // other give the full GR_FVF_TANGENT_FRAME.
    const SFormatCase cases[] = {
        {{p, p}, true, 0, p | skin, true},
        {{p, p}, true, MERGE_OPTION_NO_UPCAST, p, false},
        {{p, p}, false, 0, p, false},
        {{p, p | skin}, true, 0, p | skin, false},
        {{p | 0x100, p | 0x30000}, false, 0, p | 0x300, false},
        {{p | 0x10000}, false, 0, p | 0x10000, false},
        {{p | GR_FVF_NORMAL | GR_FVF_TANGENT, p | GR_FVF_BITANGENT}, false, 0, p | GR_FVF_TANGENT_FRAME, false},
    };
    for (const SFormatCase& c : cases) {
        SCombineFixture f;
        for (uint32_t fvf : c.fvfs)
            f.Add({.fvf = fvf, .bindings = c.bound ? std::vector<Token64>{7} : std::vector<Token64>{}});
        CLogCatcher log;
        f.Batch(c.options);
        ASSERT_EQ(f.state.mergedMeshes.size(), 1u);
        EXPECT_EQ(f.Fvf(0), c.merged) << std::hex << c.fvfs[0];
        EXPECT_EQ(log.Saw(LOG_SEVERITY_PERF, u"Upcasting vertices from rigid to skinned during mesh combine."),
                  c.upcastLine);
    }
}

// Tokens 5 and 6 take merged indices 0 and 1, so the rigid mesh's first binding, 8, lands at 2.
// All four group bytes of its vertices name that index, and the first weight carries the full 255.
TEST(ModelFileCombine, RigidVerticesOfASkinnedMeshFollowTheirFirstBindingFully) {
    SCombineFixture f;
    f.Add({.fvf = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP, .bindings = {5, 6}});
    f.Add({.fvf = GR_FVF_POSITION, .bindings = {8, 9}});
    f.Batch();
    const ModelMeshData& merged = *f.state.mergedMeshes[0];
    for (uint32_t v = 3; v < 6; ++v) {
        EXPECT_EQ(CombineTestBytes(merged, v, GR_FVF_GROUP), (std::array<uint8_t, 4>{2, 2, 2, 2}));
        EXPECT_EQ(CombineTestBytes(merged, v, GR_FVF_WEIGHTS), (std::array<uint8_t, 4>{255, 0, 0, 0}));
    }
}

// The merged mesh has as many levels as the source mesh with the most, here two. A mesh with fewer
// repeats its last list, so {2, 2, 1} appears as 5, 5, 4 in both; a mesh without levels gives its
// base indices, {1, 0, 2} becoming 7, 6, 8.
TEST(ModelFileCombine, EachMeshGivesItsListsToBothMergedLevelsOfDetail) {
    SCombineFixture f;
    f.Add({.lods = {{0, 1, 2}, {0, 0, 0}}});
    f.Add({.lods = {{2, 2, 1}}});
    f.Add({.indices = {1, 0, 2}});
    f.Batch();
    const ModelMeshGeometry& geometry = *f.state.mergedMeshes[0]->geometry.Get();
    ASSERT_EQ(geometry.lods.Count(), 2u);
    EXPECT_EQ(CombineTestIndices(geometry.lods.Data()[0].indices),
              (std::vector<uint16_t>{0, 1, 2, 5, 5, 4, 7, 6, 8}));
    EXPECT_EQ(CombineTestIndices(geometry.lods.Data()[1].indices),
              (std::vector<uint16_t>{0, 0, 0, 5, 5, 4, 7, 6, 8}));
}

// The target sits on the second mesh, whose vertices start at 3, so its delta for vertex 1 must
// name vertex 4. With MERGE_OPTION_BAKE_MORPHS the merged mesh carries no targets.
TEST(ModelFileCombine, MorphTargetsMoveWithTheirVerticesUnlessBaked) {
    for (const uint32_t options : {0u, uint32_t(MERGE_OPTION_BAKE_MORPHS)}) {
        SCombineFixture f;
        f.Add({});
        ModelMeshData* morphed = f.Add({});
        ModelMeshMorphTarget* target = ModelFileNewArray(&f.heap, &morphed->morphTargets, 1);
        const ModelMeshMorphVert delta = {1, {0, 0.5f, 0}};
        ModelFileCopyArray(&f.heap, &target->positions, &delta, 1);
        const Token64 smile = 77;
        std::memcpy(&target->mesh, &smile, sizeof(smile));
        f.Batch(options);
        const ModelMeshData& merged = *f.state.mergedMeshes[0];
        if (options & MERGE_OPTION_BAKE_MORPHS) {
            EXPECT_EQ(merged.morphTargets.Count(), 0u);
            continue;
        }
        ASSERT_EQ(merged.morphTargets.Count(), 1u);
        const ModelMeshMorphTarget& copy = merged.morphTargets.Data()[0];
        ModelMeshMorphVert moved;
        ASSERT_EQ(copy.positions.Count(), 1u);
        std::memcpy(&moved, copy.positions.Data(), sizeof(moved));
        // EXPECT_EQ binds its arguments by reference, so the index is compared through a plain
        // local instead of a field of a stored record type.
        const uint16_t index = moved.index;
        EXPECT_EQ(index, 4);
        EXPECT_EQ(copy.normals.Count(), 0u);
        Token64 mesh;
        std::memcpy(&mesh, &copy.mesh, sizeof(mesh));
        EXPECT_EQ(mesh, smile);
    }
}
