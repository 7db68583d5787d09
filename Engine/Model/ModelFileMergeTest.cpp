// Merging the records of several model files into one.

#include "Engine/Model/ModelFileMerge.h"

#include "Engine/Model/ModelFileMergeTestUtil.h"
#include "Engine/Model/ModelGranny.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// A position, weights and group bytes. A group byte is an index into the mesh's own bindings, not
// into the skeleton.
constexpr uint32_t kMrgSkinned = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP;

// Builds sources and merges them in one heap, so a merged copy is told from its source by its
// address. Source also queues what it makes in m_run, and the order of these calls is the source
// order of the merge. The data pointer it returns is the queued one, so a test can go on filling
// those records until it calls Run.
class ModelFileMergeData : public ::testing::Test {
protected:
    ModelMaterialData* Material(const SMergeTestMaterial& desc) { return MergeTestNewMaterial(&m_heap, desc); }
    ModelMeshData* Mesh(uint32_t materialIndex, const SCombineTestMesh& desc = {}) {
        return MergeTestNewMesh(&m_heap, desc, materialIndex);
    }
    SMergeTestSource Source(const std::vector<SMergeTestPermutation>& permutations,
                            const std::vector<ModelMeshData*>& meshes = {}) {
        SMergeTestSource source = MergeTestNewSource(&m_heap, permutations, meshes);
        m_run.Add(source);
        return source;
    }
    // Merges the sources queued so far. By default there are no options, no selection token and no
    // skeleton.
    void Run(const ModelFileMergeSettings& settings = {}, const ModelSkeletonData* skeleton = nullptr) {
        m_run.Run(&m_heap, settings, skeleton);
        ASSERT_NE(m_run.outData, nullptr);
        ASSERT_NE(m_run.outGeometry, nullptr);
    }
    // Reads permutation 0 because a merge gives one permutation, whatever number its sources have.
    const ModelMaterialData* MergedMaterial(uint32_t m) const {
        return m_run.outData->permutations.Data()[0].materials.Data()[m].Get();
    }
    uint32_t MergedMaterialCount() const { return m_run.outData->permutations.Data()[0].materials.Count(); }
    const ModelMeshData& MergedMesh(uint32_t m) const { return *m_run.outGeometry->meshes.Data()[m].Get(); }
    static uint32_t Sort(const ModelMaterialData* material) { return material->sortOrder; }

    NPackFile::CRecordHeap m_heap{256u << 20};
    SMergeTestRun m_run;
};

Token64 MrgToken(const char16_t* name) {
    return Token64FromStr(name);
}

// The sort order of each merged permutation material.
std::vector<uint32_t> MrgSorts(const ModelFileData* data) {
    // Tests give materials different sort orders as labels, so this list shows which source
    // materials were merged and in what order.
    std::vector<uint32_t> sorts;
    const ModelPermutationData& permutation = data->permutations.Data()[0];
    for (uint32_t m = 0; m < permutation.materials.Count(); ++m)
        sorts.push_back(permutation.materials.Data()[m].Get()->sortOrder);
    return sorts;
}

}  // namespace

// Each source chooses for itself. Token 20 picks sort 2 in the first source, while the second,
// which has no 20, falls back to its first permutation with sort 10. The merged permutation
// carries token 0 in every case, also when a selection was found.
TEST_F(ModelFileMergeData, ThePermutationOfTheSelectionTokenElseTheFirstIsMerged) {
    // Permutations are stored sorted by token.
    const struct {
        const char* what;
        Token64 selection;
        std::vector<uint32_t> sorts;
    } cases[] = {
        {"no token", 0, {1, 10}},
        {"the first source's second token", 20, {2, 10}},
        {"the second source's token", 30, {1, 11}},
        {"a token no source has", 25, {1, 10}},
        {"past every token", 99, {1, 10}},
    };
    const ModelMaterialData* first = Material({.sort = 1});
    const ModelMaterialData* second = Material({.sort = 2});
    const ModelMaterialData* third = Material({.sort = 10});
    const ModelMaterialData* fourth = Material({.sort = 11});
    const std::vector<SMergeTestPermutation> a = {{10, {first}}, {20, {second}}};
    const std::vector<SMergeTestPermutation> b = {{5, {third}}, {30, {fourth}}};
    // Token 25 lies between stored tokens of the second source (5 and 30) and 99 lies past the end
    // of both, so a search of the sorted list must not settle for a neighbour.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A run of its own for each case; the fixture's m_run would collect the sources of all
        // cases.
        SMergeTestRun run;
        run.Add(MergeTestNewSource(&m_heap, a, {}));
        run.Add(MergeTestNewSource(&m_heap, b, {}));
        run.Run(&m_heap, {.selection = c.selection});
        ASSERT_EQ(run.outData->permutations.Count(), 1u);
        const Token64 token = run.outData->permutations.Data()[0].token;
        EXPECT_EQ(token, Token64(0));
        EXPECT_EQ(MrgSorts(run.outData), c.sorts);
    }
    // With no permutations there is no first one to fall back to, so the choice is null.
    SMergeTestSource none = MergeTestNewSource(&m_heap, {}, {});
    EXPECT_EQ(ModelFileMergeSelectPermutation(*none.data, 0), nullptr);
}

// A value above 1 is a distance, one between 0 and 1 a fraction, and 0 and 1 themselves count as
// not set. The largest distance wins but the smallest fraction, which is also the farther choice:
// with r = 2, a fraction of 0.2 gives 10 / k and one of 0.25 only 8 / k.
TEST_F(ModelFileMergeData, LevelOfDetailDistancesOrFractionsOfTheSourcesBoundingRadius) {
    const float k = MODEL_FILE_MERGE_LOD_SCALE;
    // The union of a sphere of radius 1 at the origin and one of radius 1
    // at (2, 0, 0) has radius 2.
    const float r = 2;
    const struct {
        const char* what;
        float lods[2][2];
        float expected[2];
    } cases[] = {
        {"a distance and a fraction", {{3, 0.5f}, {0, 0}}, {3, r / (0.5f * k)}},
        {"two distances", {{3, 4}, {0.5f, 0}}, {3, 4}},
        {"largest distance of the sources", {{3, 4}, {6, 2}}, {6, 4}},
        {"smallest fractions", {{0.25f, 0.5f}, {0.2f, 0.9f}}, {r / (0.2f * k), r / (0.5f * k)}},
        {"nothing", {{0, 0}, {1, 1}}, {0, 0}},
        {"a fraction replaces a distance", {{3, 0}, {0.5f, 0}}, {r / (0.5f * k), 0}},
    };
    // Two rows put 3 and 0.5 into the first slot and differ in the second. With a distance of 4
    // there, the result keeps 3 and 4; with nothing there, the fraction takes the first slot and
    // gives 4 / k.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SMergeTestRun run;
        for (int s = 0; s < 2; ++s) {
            SMergeTestSource source = MergeTestNewSource(&m_heap, {}, {});
            source.data->lodOverride[0] = c.lods[s][0];
            source.data->lodOverride[1] = c.lods[s][1];
            auto* sphere = ModelFileNew<ModelBoundingSphere>(&m_heap);
            // Centres at x = 0 and x = 2: the two spheres together span x from -1 to 3, which is
            // the radius of 2 used for the expected values.
            sphere->center[0] = float(2 * s);
            sphere->radius = 1;
            source.data->boundingSphere.Set(sphere);
            run.Add(source);
        }
        run.Run(&m_heap);
        const float slot0 = run.outData->lodOverride[0];
        const float slot1 = run.outData->lodOverride[1];
        EXPECT_FLOAT_EQ(slot0, c.expected[0]);
        EXPECT_FLOAT_EQ(slot1, c.expected[1]);
        // The merged sphere is the zero one (read as none).
        const ModelBoundingSphere* sphere = run.outData->boundingSphere.Get();
        ASSERT_NE(sphere, nullptr);
        const float radius = sphere->radius;
        EXPECT_EQ(radius, 0.0f);
    }
}

// Follows materials through the remapping of mesh indices. The second source lists its materials
// the other way round, so its index 1 becomes merged index 0 (the skin) and its index 0 becomes
// merged index 1.
TEST_F(ModelFileMergeData, EqualMaterialsAreSharedAndTheirMeshesCombined) {
    // The same file in another letter case and the same textures: one
    // material; another sort order: another.
    const ModelMaterialData* skin = Material({.file = u"Materials/Skin.amat", .textures = {u"T/a.tex"}});
    const ModelMaterialData* same = Material({.file = u"materials/skin.AMAT", .textures = {u"t/A.tex"}});
    const ModelMaterialData* other = Material({.sort = 4});
    // Only the first of these four meshes has a usable material. It joins the second source's skin
    // mesh, so the merged mesh has 3 + 3 = 6 vertices.
    Source({{0, {skin, nullptr}}}, {Mesh(0), Mesh(1), Mesh(MODEL_FILE_MERGE_NO_MATERIAL), Mesh(7)});
    Source({{0, {other, same}}}, {Mesh(1, {.origin = {5, 0, 0}}), Mesh(0)});
    Run();
    ASSERT_EQ(MergedMaterialCount(), 2u);
    // The merged copies lie in the merged heap, names interned.
    EXPECT_NE(MergedMaterial(0), skin);
    // Names compare without regard to case, but the spelling met first is the one kept.
    EXPECT_EQ(std::u16string(MergedMaterial(0)->filename.Get()), u"Materials/Skin.amat");
    EXPECT_EQ(std::u16string(MergedMaterial(0)->textures.Data()[0].filename.Get()), u"T/a.tex");
    EXPECT_EQ(Sort(MergedMaterial(1)), 4u);
    // A null material, no material and an index past the permutation leave
    // their meshes out; the two skin meshes became one.
    ASSERT_EQ(m_run.outGeometry->meshes.Count(), 2u);
    EXPECT_EQ(MergedMesh(0).geometry.Get()->verts.vertexCount, 6u);
    const uint32_t first = MergedMesh(0).materialIndex;
    const uint32_t second = MergedMesh(1).materialIndex;
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
}

// A hash match alone must not share a material; the hashed bytes decide. The test needs a real
// collision, so it looks for one instead of relying on stored values that a change of the key or
// the hash would spoil.
TEST_F(ModelFileMergeData, MaterialsOfEqualHashButOtherBytesStayApart) {
    // Search sort orders for two whose materials hash alike.
    ModelMaterialData* probe = Material({});
    std::unordered_map<uint32_t, uint32_t> sortOfHash;
    std::vector<uint8_t> key;
    uint32_t sorts[2] = {0, 0};
    // If the hash spreads evenly over 32 bits, a repeat is expected after some 80,000 keys, so the
    // bound of 2^22 = 4,194,304 is reached only if something is wrong.
    for (uint32_t sort = 0;; ++sort) {
        ASSERT_LT(sort, 1u << 22) << "no two sort orders hash alike";
        // The probe changes in its sort order alone, so two materials built later with the sort
        // orders found, and otherwise default, have the same two keys.
        probe->sortOrder = sort;
        ModelFileMergeMaterialKey(*probe, &key);
        // try_emplace leaves an existing entry as it is, so on a repeat entry->second is still the
        // earlier sort order and sort the later one.
        const auto [entry, added] = sortOfHash.try_emplace(ModelFileMergeMaterialHash(key), sort);
        if (!added) {
            sorts[0] = entry->second;
            sorts[1] = sort;
            break;
        }
    }
    const ModelMaterialData* a = Material({.sort = sorts[0]});
    const ModelMaterialData* b = Material({.sort = sorts[1]});
    Source({{0, {a}}}, {Mesh(0)});
    Source({{0, {b}}}, {Mesh(0)});
    Run();
    EXPECT_EQ(MrgSorts(m_run.outData), (std::vector<uint32_t>{sorts[0], sorts[1]}));
    // The two meshes could share a batch if their materials were taken for one, so two meshes
    // confirm that they stayed apart.
    EXPECT_EQ(m_run.outGeometry->meshes.Count(), 2u);
}

// 40 + 30 = 70 bindings pass the 64 that one mesh may have, so the second source starts a new
// mesh. The last source's 10 join that newer mesh (30 + 10 = 40), although the first would have
// had room for them too (40 + 10 = 50).
TEST_F(ModelFileMergeData, BindingsOfFortyThirtyAndTenBatchIntoTwoMeshesWithBoneTransforms) {
    const ModelMaterialData* skin = Material({});
    // Bone tokens: the merged skeleton's bones by name.
    ModelTestFiles::CRead rig(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    const auto* skeletonChunk = rig.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL);
    ASSERT_NE(skeletonChunk, nullptr);
    const ModelSkeletonData* skeleton = skeletonChunk->skeletonData.Get();
    const Token64 hips = ModelTokenFromName("Hips");
    const Token64 shin = ModelTokenFromName("Shin_L");
    // The tokens from 1000 on name no bone of the rig; the first two are replaced by real bones,
    // so that one list holds both kinds.
    std::vector<Token64> forty = CombineTestTokens(1000, 40);
    forty[0] = shin;
    forty[1] = hips;
    // One vertex a binding, so that welding keeps every binding.
    Source({{0, {skin}}}, {Mesh(0, {.fvf = kMrgSkinned, .vertexCount = 40, .bindings = forty})});
    Source({{0, {skin}}},
           {Mesh(0, {.fvf = kMrgSkinned, .vertexCount = 30, .bindings = CombineTestTokens(2000, 30)})});
    Source({{0, {skin}}},
           {Mesh(0, {.fvf = kMrgSkinned, .vertexCount = 10, .bindings = CombineTestTokens(3000, 10)})});
    Run({}, skeleton);
    ASSERT_EQ(m_run.outGeometry->meshes.Count(), 2u);
    EXPECT_EQ(MergedMesh(0).boneBindings.Count(), 40u);
    EXPECT_EQ(MergedMesh(1).boneBindings.Count(), 40u);
    // Transforms: the bone index of each binding, 0 for a bone the skeleton
    // lacks (Root 0, Hips 1, ..., Shin_L 4).
    const std::vector<uint32_t> transforms = [&] {
        const auto& list = MergedMesh(0).geometry.Get()->transforms;
        return std::vector<uint32_t>(list.Data(), list.Data() + list.Count());
    }();
    ASSERT_EQ(transforms.size(), 40u);
    // Transforms follow the order of the bindings: the shin was put at 0 and the hips at 1.
    // Binding 2 has no bone and gets 0, which is also the index of Root.
    EXPECT_EQ(transforms[0], 4u);
    EXPECT_EQ(transforms[1], 1u);
    EXPECT_EQ(transforms[2], 0u);
}

namespace {

// Two sources with 3 and 2 obstacles, each with a cloth and a cloud whose
// obstacle index is 1 and a material of its own.
struct SMrgEffectSource {
    uint32_t obstacles;
    // At least 1: the first emitter gets the curve, and emitters - 1 is the index the cloud
    // stores.
    uint32_t emitters;
    // An index into the materials of the source's own permutation, before any remapping.
    uint32_t clothMaterial;
    uint8_t clothFlags;
};

// Fills data in place with records that can be recognised after the merge. Obstacle o has radius o
// + 1, and only obstacle 0 has a transform; only emitter 0 has an opacity curve. A test can
// therefore tell from a merged record which source record it was copied from.
void MrgAddEffects(NPackFile::CRecordHeap* heap, ModelFileData* data, const SMrgEffectSource& desc) {
    ModelObstacleData* obstacles = ModelFileNewArray(heap, &data->obstacles, desc.obstacles);
    for (uint32_t o = 0; o < desc.obstacles; ++o) {
        obstacles[o].radius = float(o + 1);
        if (o == 0) {
            auto* transform = ModelFileNew<ModelMatrix43>(heap);
            transform->x[0] = 7;
            obstacles[o].transform.Set(transform);
        }
    }
    // The second obstacle of the source. With a single obstacle this index is already past the
    // end, and the merge then drops it.
    const uint32_t one = 1;
    ModelClothData* cloth = ModelFileNewArray(heap, &data->clothData, 1);
    cloth->materialIndex = desc.clothMaterial;
    cloth->flags = desc.clothFlags;
    ModelFileCopyArray(heap, &cloth->obstacleIndices, &one, 1);
    ModelClothGroupBinding* binding = ModelFileNewArray(heap, &cloth->groupBindings, 1);
    ModelFileSetString(heap, &binding->boneName, "Rig:Hips");
    auto* cloudData = ModelFileNew<ModelCloudData>(heap);
    data->cloudData.Set(cloudData);
    ModelParticleEmitter* emitters = ModelFileNewArray(heap, &cloudData->emitters, desc.emitters);
    auto* curve = ModelFileNew<ModelParticleCurve>(heap);
    const float keys[2][2] = {{0, 1}, {1, 0}};
    ModelFileCopyArray(heap, &curve->keys, keys, 2);
    emitters[0].opacityCurve.Set(curve);
    ModelParticleCloud* cloud = ModelFileNewArray(heap, &cloudData->clouds, 1);
    cloud->materialIndex = 0;
    // The last emitter rather than the first, so that with two emitters the stored index is 1 and
    // a shift is added to something other than zero.
    const uint32_t lastEmitter = desc.emitters - 1;
    ModelFileCopyArray(heap, &cloud->emitterIndices, &lastEmitter, 1);
    ModelFileCopyArray(heap, &cloud->obstacleIndices, &one, 1);
}

// An empty list gives a value that no test expects as an index, so a dropped index shows up as a
// failed comparison instead of a read past the end.
uint32_t MrgFirst(const NPackFile::TPackArray<uint32_t>& list) {
    return list.Count() ? ModelTestFiles::At(list, 0) : 0xDEADu;
}

}  // namespace

// Indices in effect records are local to their source and must be moved to the merged lists. The
// first source brings 3 obstacles and 1 emitter, so the second one's obstacle 1 becomes 3 + 1 = 4
// and its emitter 1 becomes 1 + 1 = 2.
TEST_F(ModelFileMergeData, ClothsAndCloudsAreCopiedWithRemappedMaterialsAndShiftedIndices) {
    const ModelMaterialData* shared = Material({});
    const ModelMaterialData* own = Material({.sort = 9});
    SMergeTestSource first = Source({{0, {shared}}});
    // The shared material is second here, so the two sources' indices for it differ (0 and 1) and
    // an index copied without remapping would be noticed.
    SMergeTestSource second = Source({{0, {own, shared}}});
    MrgAddEffects(&m_heap, first.data, {3, 1, 0, 0});
    MrgAddEffects(&m_heap, second.data, {2, 2, 1, 0});
    // Without the option even a cloth marked for meshes stays a cloth.
    second.data->clothData.Data()[0].flags = 0x20;
    Run();
    const ModelFileData& data = *m_run.outData;
    ASSERT_EQ(data.obstacles.Count(), 5u);
    // Records copied, transforms too, into the merged heap.
    const ModelObstacleData* obstacles = data.obstacles.Data();
    // Merged obstacle 4 is the second source's obstacle 1, whose radius is 2; merged obstacle 3 is
    // its obstacle 0, the one with a transform.
    const float radius = obstacles[4].radius;
    EXPECT_EQ(radius, 2.0f);
    ASSERT_NE(obstacles[3].transform.Get(), nullptr);
    // A different address shows that the transform was copied too and that the merged record
    // doesn't point into its source.
    EXPECT_NE(obstacles[3].transform.Get(), second.data->obstacles.Data()[0].transform.Get());
    const float x = obstacles[3].transform.Get()->x[0];
    EXPECT_EQ(x, 7.0f);
    ASSERT_EQ(data.clothData.Count(), 2u);
    const ModelClothData* cloths = data.clothData.Data();
    const uint32_t materials[2] = {cloths[0].materialIndex, cloths[1].materialIndex};
    EXPECT_EQ(materials[0], 0u);
    EXPECT_EQ(materials[1], 0u);  // the second source's index 1 is the shared one
    EXPECT_EQ(MrgFirst(cloths[0].obstacleIndices), 1u);
    EXPECT_EQ(MrgFirst(cloths[1].obstacleIndices), 4u);
    EXPECT_EQ(std::string(cloths[1].groupBindings.Data()[0].boneName.Get()), "Rig:Hips");
    // The bone names share one copy.
    EXPECT_EQ(cloths[0].groupBindings.Data()[0].boneName.Get(), cloths[1].groupBindings.Data()[0].boneName.Get());
    const ModelCloudData* clouds = data.cloudData.Get();
    ASSERT_NE(clouds, nullptr);
    ASSERT_EQ(clouds->clouds.Count(), 2u);
    ASSERT_EQ(clouds->emitters.Count(), 3u);
    const uint32_t cloudMaterial = clouds->clouds.Data()[1].materialIndex;
    EXPECT_EQ(cloudMaterial, 1u);  // the second source's own material
    EXPECT_EQ(MrgFirst(clouds->clouds.Data()[1].emitterIndices), 2u);
    EXPECT_EQ(MrgFirst(clouds->clouds.Data()[1].obstacleIndices), 4u);
    // Merged emitter 1 is the second source's first, with the two-key curve. Its other emitter had
    // no curve, and the copy keeps the null.
    const ModelParticleCurve* curve = clouds->emitters.Data()[1].opacityCurve.Get();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->keys.Count(), 2u);
    EXPECT_EQ(clouds->emitters.Data()[2].opacityCurve.Get(), nullptr);
}

// Unlike a mesh, which is left out when it has no usable material, a cloth or cloud stays in the
// merged list and is marked as having none. Three ways lead there: a cloth with no material, a
// cloth with index 5 in a permutation of one, and a cloud with index 3.
TEST_F(ModelFileMergeData, ClothsWithoutAMaterialOrPastThePermutationKeepNoMaterial) {
    const ModelMaterialData* shared = Material({});
    SMergeTestSource source = Source({{0, {shared}}});
    MrgAddEffects(&m_heap, source.data, {1, 1, MODEL_FILE_MERGE_NO_MATERIAL, 0});
    SMergeTestSource past = Source({{0, {shared}}});
    MrgAddEffects(&m_heap, past.data, {1, 1, 5, 0});
    past.data->cloudData.Get()->clouds.Data()[0].materialIndex = 3;
    Run();
    const ModelClothData* cloths = m_run.outData->clothData.Data();
    const uint32_t materials[3] = {cloths[0].materialIndex, cloths[1].materialIndex,
                                   m_run.outData->cloudData.Get()->clouds.Data()[1].materialIndex};
    for (uint32_t material : materials)
        EXPECT_EQ(material, MODEL_FILE_MERGE_NO_MATERIAL);
}

// The same cape is merged twice and ends up in exactly one of the two lists: as a cloth without
// the option, as a mesh with it.
TEST_F(ModelFileMergeData, ACapeMarkedForMeshesBecomesAMeshOfItsMaterialsGroup) {
    ModelTestFiles::CRead cape(ModelTestFiles::Image(ModelTestFiles::ClothCapeText()));
    const auto* data = cape.Lock<ModelFileData>(MODEL_FILE_CHUNK_MODL);
    const auto* geometry = cape.Lock<ModelFileGeometry>(MODEL_FILE_CHUNK_GEOM);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->clothData.Count(), 1u);
    const struct {
        const char* what;
        uint32_t options;
        uint32_t meshes;
        uint32_t cloths;
    } cases[] = {
        {"kept as a cloth", 0, 0, 1},
        {"turned into a mesh", MERGE_OPTION_CLOTH_TO_MESH, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SMergeTestRun run;
        // The cape's records come from a file image and not from the source builder, so they are
        // put into the run's two lists directly. The lists run in parallel, one entry each per
        // source.
        run.data.push_back(data);
        run.geometry.push_back(geometry);
        run.Run(&m_heap, {.options = c.options});
        EXPECT_EQ(run.outGeometry->meshes.Count(), c.meshes);
        EXPECT_EQ(run.outData->clothData.Count(), c.cloths);
    }
}

// For each bone one offset is kept: the one that takes the bone farthest from the origin, counted
// from its rest position. An offset whose translation and rotation are both tiny is dropped before
// that comparison.
TEST_F(ModelFileMergeData, BoneOffsetsCountFromAThresholdAndTheFarthestReachOfABoneWins) {
    ModelTestFiles::CRead rig(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    const ModelSkeletonData* skeleton = rig.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL)->skeletonData.Get();
    const Token64 hips = ModelTokenFromName("Hips");  // rest position (0, 1, 0)
    const Token64 root = ModelTokenFromName("Root");
    const Token64 shin = ModelTokenFromName("Shin_L");
    struct SOffset {
        Token64 bone;
        float translation[3];
        float rotation[4];
    };
    const float identity[4] = {0, 0, 0, 1};
    const float turned[4] = {0.0049999f, 0, 0, 0.9999875f};  // 0.01 radians about x
    // Adds a source that has nothing but bone offsets; each call makes another source, so offsets
    // of one bone can meet both within a source and across sources.
    auto offsets = [&](std::vector<SOffset> list) {
        SMergeTestSource source = Source({});
        ModelBoneOffsetData* records = ModelFileNewArray(&m_heap, &source.data->boneOffsetData, uint32_t(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            records[i].bone = list[i].bone;
            std::memcpy(records[i].translation, list[i].translation, sizeof(records[i].translation));
            std::memcpy(records[i].rotation, list[i].rotation, sizeof(records[i].rotation));
        }
    };
    // The root's shift of 0.0001 falls below the threshold. The shin has no translation at all,
    // yet its turn of 0.01 radians is enough to keep it.
    offsets({{root, {0.0001f, 0, 0}, {0, 0, 0, 1}},   // too small: dropped
             {shin, {0, 0, 0}, {turned[0], 0, 0, turned[3]}},
             {hips, {0, 0.5f, 0}, {0, 0, 0, 1}}});
    // Hips again: (0, 1, 0) + (0, -0.8, 0) is nearer than + (0, 0.5, 0); then
    // (0, 1, 0) + (0.2, 0.6, 0) is farther.
    offsets({{hips, {0, -0.8f, 0}, {identity[0], identity[1], identity[2], identity[3]}},
             {hips, {0.2f, 0.6f, 0}, {0, 0, 0, 1}}});
    Run({}, skeleton);
    // Looked up by bone, so that the test doesn't depend on the order of the merged list.
    std::unordered_map<Token64, float> translationX;
    const NPackFile::TPackArray<ModelBoneOffsetData>& merged = m_run.outData->boneOffsetData;
    for (uint32_t i = 0; i < merged.Count(); ++i) {
        const ModelBoneOffsetData record = ModelTestFiles::At(merged, i);
        const Token64 bone = record.bone;
        translationX[bone] = record.translation[0];
    }
    EXPECT_EQ(translationX.size(), 2u);
    EXPECT_FALSE(translationX.count(root));
    EXPECT_TRUE(translationX.count(shin));
    // Of the three hips offsets only the winner has an x other than 0, so x alone tells which one
    // was kept.
    EXPECT_FLOAT_EQ(translationX[hips], 0.2f);
}

// With baking on, each weighted delta is added to the vertices and the targets are gone from the
// result. The meshes have three vertices each and are combined, so vertex v of the second is
// merged vertex 3 + v.
TEST_F(ModelFileMergeData, MorphWeightsAreBakedIntoTheMergedVertices) {
    const ModelMaterialData* skin = Material({});
    const uint32_t fvf = GR_FVF_POSITION | GR_FVF_NORMAL;
    ModelMeshData* first = Mesh(0, {.fvf = fvf});
    ModelMeshData* second = Mesh(0, {.fvf = fvf, .origin = {0, 5, 0}});
    const Token64 smile = MrgToken(u"Smile");
    // Second mesh, vertex 1: position +(0, 0, 2) per weight, normal toward x;
    // a delta past the mesh's vertices is skipped.
    ModelMeshMorphTarget* target = ModelFileNewArray(&m_heap, &second->morphTargets, 1);
    // The first mesh's delta on its vertex 3 would move the second's vertex 0.
    ModelMeshMorphTarget* past = ModelFileNewArray(&m_heap, &first->morphTargets, 1);
    // The same target name as in the second mesh, so the weight of 0.5 applies to this delta too.
    // If it weren't skipped, merged vertex 3 would move to z = 9 * 0.5 = 4.5.
    past->mesh = smile;
    const ModelMeshMorphVert beyond = {3, {0, 0, 9}};
    ModelFileCopyArray(&m_heap, &past->positions, &beyond, 1);
    target->mesh = smile;
    ModelMeshMorphVert moves[2] = {{1, {0, 0, 2}}, {3, {0, 0, 9}}};
    ModelFileCopyArray(&m_heap, &target->positions, moves, 2);
    ModelMeshMorphVert turn = {1, {1, 0, 0}};
    ModelFileCopyArray(&m_heap, &target->normals, &turn, 1);
    // All normals start at (0, 0, 1), so an x in a merged normal can only come from the morph.
    for (ModelMeshData* mesh : {first, second})
        for (uint32_t v = 0; v < 3; ++v) {
            const float up[3] = {0, 0, 1};
            std::memcpy(CombineTestField(*mesh, v, GR_FVF_NORMAL), up, sizeof(up));
        }
    Source({{0, {skin}}}, {first, second});
    // No mesh has the first target; its weight must change nothing and must not keep the second
    // one from being applied.
    const ModelFileMergeMorphWeight weights[2] = {{MrgToken(u"Frown"), 1, 0}, {smile, 0.5f, 0}};
    Run({.options = MERGE_OPTION_BAKE_MORPHS, .morphWeightCount = 2, .morphWeights = weights});
    ASSERT_EQ(m_run.outGeometry->meshes.Count(), 1u);
    const ModelMeshData& merged = MergedMesh(0);
    EXPECT_EQ(merged.morphTargets.Count(), 0u);
    const auto vec = [&](uint32_t v, uint32_t field) {
        Vec3 value;
        std::memcpy(&value, CombineTestField(merged, v, field), sizeof(value));
        return value;
    };
    // Vertex 1 of the second mesh lay at (1, 5, 0) and moves by (0, 0, 2) * 0.5.
    EXPECT_EQ(vec(4, GR_FVF_POSITION), (Vec3{1, 5, 1}));
    EXPECT_EQ(vec(3, GR_FVF_POSITION), (Vec3{0, 5, 0}));
    EXPECT_EQ(vec(1, GR_FVF_POSITION), (Vec3{1, 0, 0}));  // the first mesh's vertex 1
    // (0, 0, 1) + 0.5 * (1, 0, 0) = (0.5, 0, 1) has length 1.118, and dividing by it gives the
    // expected values: normals are brought back to length 1 after the blend.
    const Vec3 normal = vec(4, GR_FVF_NORMAL);
    EXPECT_NEAR(normal.x, 0.4472136f, 1e-5f);
    EXPECT_NEAR(normal.z, 0.8944272f, 1e-5f);
    EXPECT_EQ(vec(5, GR_FVF_POSITION), (Vec3{2, 5, 0}));
}

// Bone 2 is constrained by the first and the third source. The first one's drag of 0.25 stays, the
// 9 is ignored, and the merged list holds bones 1, 2 and 3 once each.
TEST(ModelFileMergeOverrides, TheFirstConstraintOfABoneWinsAndNoConstraintGivesNull) {
    NPackFile::CRecordHeap heap(1u << 20);
    auto constraints = [&](std::vector<std::pair<Token64, float>> list) {
        auto* overrides = ModelFileNew<ModelSkeletonOverrides>(&heap);
        ModelBoneConstraint* records = ModelFileNewArray(&heap, &overrides->boneConstraints, uint32_t(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            records[i].token = list[i].first;
            records[i].drag = list[i].second;
            ModelBoneConstraintLink link = {};
            // The link's token is derived from the bone's, so that a merged link can be traced to
            // its constraint: bone 3 must bring 103.
            link.token = list[i].first + 100;
            ModelFileCopyArray(&heap, &records[i].links, &link, 1);
        }
        return overrides;
    };
    // A record without constraints counts like a null source, so three sources can still give no
    // merged record at all.
    const ModelSkeletonOverrides* empty = constraints({});
    const ModelSkeletonOverrides* none[3] = {nullptr, empty, nullptr};
    EXPECT_EQ(ModelFileMergeOverrides(&heap, 3, none), nullptr);
    const ModelSkeletonOverrides* sources[3] = {constraints({{1, 0.5f}, {2, 0.25f}}), nullptr,
                                                constraints({{2, 9}, {3, 0.75f}})};
    const ModelSkeletonOverrides* merged = ModelFileMergeOverrides(&heap, 3, sources);
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->boneConstraints.Count(), 3u);
    const ModelBoneConstraint* list = merged->boneConstraints.Data();
    const Token64 tokens[3] = {list[0].token, list[1].token, list[2].token};
    const float drags[3] = {list[0].drag, list[1].drag, list[2].drag};
    EXPECT_EQ(tokens[1], Token64(2));
    EXPECT_EQ(drags[1], 0.25f);
    EXPECT_EQ(tokens[2], Token64(3));
    EXPECT_EQ(drags[2], 0.75f);
    ASSERT_EQ(list[2].links.Count(), 1u);
    // The links need a copy of their own; copying just the constraint would leave it pointing into
    // the source.
    EXPECT_NE(list[2].links.Data(), sources[2]->boneConstraints.Data()[1].links.Data());
    const Token64 linked = list[2].links.Data()[0].token;
    EXPECT_EQ(linked, Token64(103));
}

// Properties are appended and not united by id: 5 occurs in two sources and comes out twice, as 5,
// 7, 5. The null source between them is passed over.
TEST(ModelFileMergeProperties, PropertiesOfAllSourcesFollowInOrderWithTheirTexts) {
    NPackFile::CRecordHeap heap(1u << 20);
    auto properties = [&](std::vector<std::pair<Token64, const char16_t*>> list) {
        auto* record = ModelFileNew<ModelFileProperties>(&heap);
        ModelPropertyData* records = ModelFileNewArray(&heap, &record->properties, uint32_t(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            records[i].id = list[i].first;
            ModelFileSetString(&heap, &records[i].strVal, list[i].second);
        }
        return record;
    };
    const ModelFileProperties* sources[3] = {properties({{5, u"a"}, {7, nullptr}}), nullptr,
                                             properties({{5, u"b"}})};
    const ModelFileProperties* merged = ModelFileMergeProperties(&heap, 3, sources);
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->properties.Count(), 3u);
    const ModelPropertyData* list = merged->properties.Data();
    const Token64 ids[3] = {list[0].id, list[1].id, list[2].id};
    EXPECT_EQ(ids[0], Token64(5));
    EXPECT_EQ(ids[1], Token64(7));
    EXPECT_EQ(ids[2], Token64(5));
    EXPECT_EQ(std::u16string(list[2].strVal.Get()), u"b");
    // The text is copied along with the record, and a null text stays null instead of turning into
    // an empty one.
    EXPECT_NE(list[2].strVal.Get(), sources[2]->properties.Data()[0].strVal.Get());
    EXPECT_EQ(list[1].strVal.Get(), nullptr);
    EXPECT_EQ(merged->fixedOffsetData.Count(), 0u);
}

// Names and blits are strung together in source order, while tokens form a set: {3, 9} and
// {0xF000000000000000, 1, 9} give four tokens, with 9 once.
TEST(ModelFileMergeTool, BlitsAndNamesConcatenateAndPermutationTokensUniteSorted) {
    NPackFile::CRecordHeap heap(1u << 20);
    auto tool = [&](std::vector<Token64> tokens, const char* name, const char16_t* blit) {
        auto* record = ModelFileNew<ModelFileTool>(&heap);
        ModelFileCopyArray(&heap, &record->permutationTokens, tokens.data(), uint32_t(tokens.size()));
        auto* names = ModelFileNewArray(&heap, &record->materialNames, 1);
        ModelFileSetString(&heap, names, name);
        ModelToolBlitTexture* blits = ModelFileNewArray(&heap, &record->blitTextures, 1);
        ModelFileSetString(&heap, &blits->filename, blit);
        record->modelType = 42;
        return record;
    };
    const ModelFileTool* sources[3] = {tool({3, 9}, "Skin", u"a.tex"), nullptr,
                                       tool({0xF000000000000000ull, 1, 9}, "Cape", u"b.tex")};
    const ModelFileTool* merged = ModelFileMergeTool(&heap, 3, sources);
    ASSERT_NE(merged, nullptr);
    std::vector<Token64> tokens;
    for (uint32_t i = 0; i < merged->permutationTokens.Count(); ++i)
        tokens.push_back(ModelTestFiles::At(merged->permutationTokens, i));
    // The largest token has its top bit set. It belongs at the end because tokens compare as
    // unsigned; as a signed number it would be negative and come first.
    EXPECT_EQ(tokens, (std::vector<Token64>{1, 3, 9, 0xF000000000000000ull}));
    ASSERT_EQ(merged->materialNames.Count(), 2u);
    EXPECT_EQ(std::string(merged->materialNames.Data()[1].Get()), "Cape");
    ASSERT_EQ(merged->blitTextures.Count(), 2u);
    EXPECT_EQ(std::u16string(merged->blitTextures.Data()[1].filename.Get()), u"b.tex");
    // The type of 42 that both sources carry isn't taken over; the merged record has 0.
    const Token64 modelType = merged->modelType;
    EXPECT_EQ(modelType, Token64(0));
}

namespace {

// A character of three pieces: body (40,000 vertices, 40 bindings, two
// materials), head (30,000 vertices, 30 bindings, the body's skin) and
// gloves (10 bindings, skin and leather), each with seam vertices where it
// meets the body, the head with a morph target, and the cape of the test
// rig kept as a cloth or turned into a mesh.
// The body's seam vertex 5 follows its binding 5, the neck.
constexpr Token64 kMrgNeck = 1005;

// count bindings from first on, the last of them the neck.
std::vector<Token64> MrgWithNeck(Token64 first, uint32_t count) {
    // The neck replaces the last token instead of being added, so the count stays as asked:
    // MrgWithNeck(2000, 30) gives 2000 to 2028 and then 1005.
    std::vector<Token64> tokens = CombineTestTokens(first, count);
    tokens.back() = kMrgNeck;
    return tokens;
}

// The four sources of one character, set up by the constructor and not yet merged. The cape's
// image is a member because run holds records locked from it, so it has to live as long as run
// does.
struct SMrgCharacter {
    NPackFile::CRecordHeap* heap;
    SMergeTestRun run;
    ModelTestFiles::CRead cape{ModelTestFiles::Image(ModelTestFiles::ClothCapeText())};

    explicit SMrgCharacter(NPackFile::CRecordHeap* recordHeap) : heap(recordHeap) {
        const ModelMaterialData* skin = MergeTestNewMaterial(heap, {.file = u"Materials/skin.amat"});
        const ModelMaterialData* cloth = MergeTestNewMaterial(heap, {.file = u"Materials/tunic.amat"});
        const ModelMaterialData* headSkin = MergeTestNewMaterial(heap, {.file = u"MATERIALS/SKIN.AMAT"});
        const ModelMaterialData* leather = MergeTestNewMaterial(heap, {.file = u"Materials/leather.amat"});
        // Vertex 5 is the body's seam vertex. Vertices lie one unit apart along x, so it is at (5,
        // 0, 0), where the head and the gloves begin; their own seam vertex 0 meets it there.
        ModelMeshData* body = MergeTestNewMesh(
            heap, {.fvf = kMrgSkinned, .vertexCount = 40000, .bindings = CombineTestTokens(1000, 40),
                   .indices = {0, 1, 2, 3, 4, 5}, .seams = {5}}, 0);
        ModelMeshData* tunic = MergeTestNewMesh(heap, {.fvf = kMrgSkinned, .bindings = {1001, 1002}}, 1);
        ModelMeshData* head = MergeTestNewMesh(
            heap, {.fvf = kMrgSkinned, .vertexCount = 30000, .bindings = MrgWithNeck(2000, 30),
                   .seams = {0}, .origin = {5, 0, 0}}, 0);
        ModelMeshMorphTarget* target = ModelFileNewArray(heap, &head->morphTargets, 1);
        target->mesh = Token64FromStr(u"Smile");
        // Moves vertex 2 and not the seam vertex 0, so baking this target leaves the head's seam
        // position where it meets the body.
        const ModelMeshMorphVert move = {2, {0, 1, 0}};
        ModelFileCopyArray(heap, &target->positions, &move, 1);
        ModelMeshData* gloves = MergeTestNewMesh(
            heap, {.fvf = kMrgSkinned, .bindings = MrgWithNeck(3000, 10), .seams = {0},
                   .origin = {5, 0, 0}}, 1);
        ModelMeshData* hands = MergeTestNewMesh(heap, {.fvf = kMrgSkinned, .bindings = {3000}}, 0);
        run.Add(MergeTestNewSource(heap, {{0, {skin, cloth}}}, {body, tunic}));
        run.Add(MergeTestNewSource(heap, {{0, {headSkin}}}, {head}));
        // Only this source has a second permutation. Selecting Blue turns material index 1, the
        // one the gloves use, from leather into the tunic's, while the other sources keep their
        // first permutation.
        run.Add(MergeTestNewSource(heap, {{0, {skin, leather}}, {Token64FromStr(u"Blue"), {skin, cloth}}},
                                   {hands, gloves}));
        // Pushed in the same order into both lists, as the fourth source.
        run.data.push_back(cape.Lock<ModelFileData>(MODEL_FILE_CHUNK_MODL));
        run.geometry.push_back(cape.Lock<ModelFileGeometry>(MODEL_FILE_CHUNK_GEOM));
    }
};

}  // namespace

// Brings the steps together on one character: sharing materials, splitting batches, turning a
// cloth into a mesh and welding seams between meshes that stay separate.
TEST(ModelFileMergeCharacter, BodyHeadGlovesAndCapeMergeIntoFewMeshesWithClosedSeams) {
    NPackFile::CRecordHeap heap(256u << 20);
    SMrgCharacter character(&heap);
    character.run.Run(&heap, {.options = MERGE_OPTION_CLOTH_TO_MESH});
    const ModelFileData* data = character.run.outData;
    const ModelFileGeometry* geometry = character.run.outGeometry;
    // Materials: skin (body, head and hands share it), tunic, leather, cape.
    ASSERT_EQ(data->permutations.Data()[0].materials.Count(), 4u);
    EXPECT_EQ(data->clothData.Count(), 0u);
    // Skin: body and head pass 64 bindings and 65,534 vertices, so two
    // meshes; the hands join the head's. Tunic and leather one each; the
    // cape one.
    ASSERT_EQ(geometry->meshes.Count(), 5u);
    EXPECT_EQ(geometry->meshes.Data()[0].Get()->geometry.Get()->verts.vertexCount, 40000u);
    // The head's 30,000 vertices and the 3 of the hands. Both use the skin, though they come from
    // different sources.
    EXPECT_EQ(geometry->meshes.Data()[1].Get()->geometry.Get()->verts.vertexCount, 30003u);
    std::vector<uint32_t> materials;
    for (uint32_t m = 0; m < geometry->meshes.Count(); ++m)
        materials.push_back(geometry->meshes.Data()[m].Get()->materialIndex);
    EXPECT_EQ(materials, (std::vector<uint32_t>{0, 0, 1, 2, 3}));
    // The morph target came along with shifted indices (not baked).
    EXPECT_EQ(geometry->meshes.Data()[1].Get()->morphTargets.Count(), 1u);
    // The head's and the glove's seam vertices at (5, 0, 0) took the body's
    // seam vertex's influence, the neck, which their meshes bind too
    // (their own first bindings before).
    for (uint32_t m : {1u, 3u}) {
        SCOPED_TRACE(m);
        // Mesh 1 is the head's and mesh 3 the gloves'. Each begins with the vertices of the piece
        // that has the seam, so its vertex 0 is the welded one.
        const ModelMeshData& mesh = *geometry->meshes.Data()[m].Get();
        const std::vector<Token64> bindings = CombineTestBindings(mesh);
        // The influence is stored as an index into this mesh's bindings, so it is turned back into
        // a token before it can be compared with the neck.
        const uint8_t bone = CombineTestBytes(mesh, 0, GR_FVF_GROUP)[0];
        ASSERT_LT(bone, bindings.size());
        EXPECT_EQ(bindings[bone], kMrgNeck);
        // 255 is a full weight in a byte: the neck is the vertex's whole influence and not a blend
        // with the old binding.
        EXPECT_EQ(CombineTestBytes(mesh, 0, GR_FVF_WEIGHTS)[0], 255);
    }
}

// Merges share nothing but the spare pools: sixteen at once on sixteen
// threads give what one alone gives.
TEST(ModelFileMergeCharacter, SixteenMergesAtOnceGiveEqualRecords) {
    NPackFile::CRecordHeap sourceHeap(64u << 20);
    // All merges below read these same source records at the same time, so a merge that wrote to
    // its sources would disturb the others.
    SMrgCharacter character(&sourceHeap);
    const ModelFileMergeSettings settings{.options = MERGE_OPTION_CLOTH_TO_MESH | MERGE_OPTION_BAKE_MORPHS,
                                          .selection = Token64FromStr(u"Blue")};
    std::string expected;
    {
        NPackFile::CRecordHeap heap(64u << 20);
        // The copy shares the source records but has output pointers of its own; sharing one run
        // between threads would mix up the results.
        SMergeTestRun run = character.run;
        run.Run(&heap, settings);
        // The digest is a string of its own and is taken before the heap goes away. It has to
        // describe contents and not addresses, since each merge writes to a different heap.
        expected = MergeTestDigest(run.outData, run.outGeometry);
    }
    constexpr int kThreads = 16;
    std::vector<std::string> digests(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads start.
        threads.emplace_back([&, t] {
            NPackFile::CRecordHeap heap(64u << 20);
            SMergeTestRun run = character.run;
            run.Run(&heap, settings);
            // The vector has its full size before the first thread starts and each thread writes
            // only its own element, so no lock is needed.
            digests[t] = MergeTestDigest(run.outData, run.outGeometry);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(digests[t], expected) << "merge " << t;
    // Equal digests would prove little if all were empty; the tunic's name shows that real records
    // were listed.
    EXPECT_NE(expected.find("material Materials/tunic.amat"), std::string::npos);
}

// An index is checked against its own source's count before it is shifted. Otherwise the first
// source's obstacle 3 would quietly become the second source's first obstacle.
TEST_F(ModelFileMergeData, IndicesPastASourcesOwnObstaclesAndEmittersAreDropped) {
    const ModelMaterialData* shared = Material({});
    SMergeTestSource first = Source({{0, {shared}}});
    SMergeTestSource second = Source({{0, {shared}}});
    MrgAddEffects(&m_heap, first.data, {3, 1, 0, 0});
    MrgAddEffects(&m_heap, second.data, {2, 2, 0, 0});
    // The first source's cloth names its obstacle 2 and a missing 3; its
    // cloud a missing emitter 1 (the second source's first).
    const uint32_t clothObstacles[3] = {2, 3, 0};
    ModelFileCopyArray(&m_heap, &first.data->clothData.Data()[0].obstacleIndices, clothObstacles, 3);
    const uint32_t emitters[2] = {1, 0};
    ModelFileCopyArray(&m_heap, &first.data->cloudData.Get()->clouds.Data()[0].emitterIndices, emitters, 2);
    Run();
    const auto list = [](const NPackFile::TPackArray<uint32_t>& indices) {
        std::vector<uint32_t> values;
        for (uint32_t i = 0; i < indices.Count(); ++i)
            values.push_back(ModelTestFiles::At(indices, i));
        return values;
    };
    // Of {2, 3, 0} only the 3 goes, and the others keep their order. The emitters {1, 0} shrink to
    // {0} in the same way, as the first source has just one.
    EXPECT_EQ(list(m_run.outData->clothData.Data()[0].obstacleIndices), (std::vector<uint32_t>{2, 0}));
    EXPECT_EQ(list(m_run.outData->cloudData.Get()->clouds.Data()[0].emitterIndices), (std::vector<uint32_t>{0}));
    EXPECT_EQ(list(m_run.outData->cloudData.Get()->clouds.Data()[1].emitterIndices), (std::vector<uint32_t>{2}));
}

// The sources have 65,534 and 2 obstacles, one more than the 65,535 that are kept. The second
// source starts at 65,534, so its obstacle 0 still fits and its obstacle 1 would be the first one
// too many.
TEST_F(ModelFileMergeData, ObstaclesPastSixteenBitBasesAreLeftOutWithTheirIndices) {
    const ModelMaterialData* shared = Material({});
    SMergeTestSource first = Source({{0, {shared}}});
    SMergeTestSource second = Source({{0, {shared}}});
    MrgAddEffects(&m_heap, first.data, {MODEL_FILE_MERGE_MAX_OBSTACLES - 1, 1, 0, 0});
    MrgAddEffects(&m_heap, second.data, {2, 1, 0, 0});
    const uint32_t both[2] = {0, 1};
    ModelFileCopyArray(&m_heap, &second.data->clothData.Data()[0].obstacleIndices, both, 2);
    // Set up before the merge, so that the error is recorded for the comparison below.
    CLogCatcher logs;
    Run();
    EXPECT_EQ(m_run.outData->obstacles.Count(), MODEL_FILE_MERGE_MAX_OBSTACLES);
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Model merge: 65536 obstacles, the ones past 65535 are left out."});
    // The second source's obstacle 0 is the last one kept; its 1 is gone.
    const NPackFile::TPackArray<uint32_t>& indices = m_run.outData->clothData.Data()[1].obstacleIndices;
    ASSERT_EQ(indices.Count(), 1u);
    EXPECT_EQ(ModelTestFiles::At(indices, 0), MODEL_FILE_MERGE_MAX_OBSTACLES - 1);
}

// Names and offsets are two lists that belong together by position, so a source gives only as many
// entries as the shorter list has. Without this, the names 21 and 22 would shift all later pairs.
TEST_F(ModelFileMergeData, ActionOffsetsFollowInSourceOrderAndOnlyInPairs) {
    auto offsets = [&](std::vector<Token64> names, uint32_t offsetCount) {
        SMergeTestSource source = Source({});
        ModelFileCopyArray(&m_heap, &source.data->actionOffsetNames, names.data(), uint32_t(names.size()));
        float(*list)[3] = ModelFileNewArray(&m_heap, &source.data->actionOffsets, offsetCount);
        // Makes the x of an offset equal to its name when names run upward by one, so equal lists
        // at the end show that the pairs stayed together.
        for (uint32_t i = 0; i < offsetCount; ++i)
            list[i][0] = float(names.empty() ? 0 : names[0] + i);
    };
    offsets({10, 11}, 2);
    offsets({20, 21, 22}, 1);  // two names without offsets
    offsets({30}, 1);
    // The second source's unequal lists set off an assertion. It is caught here, and the merge
    // still has to finish with the pairs it can form.
    CAssertCatcher asserts;
    Run();
    EXPECT_TRUE(asserts.Saw("target->actionOffsetNamesCount == target->actionOffsetsCount"));
    std::vector<Token64> names;
    std::vector<float> x;
    for (uint32_t i = 0; i < m_run.outData->actionOffsetNames.Count(); ++i) {
        names.push_back(ModelTestFiles::At(m_run.outData->actionOffsetNames, i));
        float offset[3];
        std::memcpy(offset, m_run.outData->actionOffsets.Data() + i, sizeof(offset));
        x.push_back(offset[0]);
    }
    EXPECT_EQ(names, (std::vector<Token64>{10, 11, 20, 30}));
    EXPECT_EQ(x, (std::vector<float>{10, 11, 20, 30}));
    EXPECT_EQ(m_run.outData->actionOffsets.Count(), 4u);
}

// Without a rest position the translation's own length is the reach: 0.5, 0.7 and 0.6. The winner
// is in the middle and negative, so neither the first, the last nor the largest signed value would
// pass.
TEST_F(ModelFileMergeData, ABoneOffsetOfABoneTheSkeletonLacksComparesFromTheOrigin) {
    ModelTestFiles::CRead rig(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
    const ModelSkeletonData* skeleton = rig.Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL)->skeletonData.Get();
    const Token64 tail = ModelTokenFromName("Tail");
    for (float x : {0.5f, -0.7f, 0.6f}) {
        SMergeTestSource source = Source({});
        ModelBoneOffsetData* record = ModelFileNewArray(&m_heap, &source.data->boneOffsetData, 1);
        record->bone = tail;
        record->translation[0] = x;
        // Together with the zeros of a new record this is the rotation that turns nothing, so the
        // translation alone makes these offsets count.
        record->rotation[3] = 1;
    }
    CAssertCatcher asserts;
    Run({}, skeleton);
    // A bone that the skeleton doesn't have is reported by an assertion, but its offset is merged
    // all the same.
    EXPECT_TRUE(asserts.Saw("bone"));
    ASSERT_EQ(m_run.outData->boneOffsetData.Count(), 1u);
    const float x = ModelTestFiles::At(m_run.outData->boneOffsetData, 0).translation[0];
    EXPECT_EQ(x, -0.7f);
}
