// Model files: stages, reads through the asset layer, defaults, the
// placeholder, materials, geosets, skeleton files, sharing and listeners.

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace NModel;

namespace {

std::u16string Number(uint32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::u16string ModelTestDisplay(const std::u16string& name) {
    return CModelFileDisplayName(name.c_str()).Text();
}

bool SawPart(const CLogCatcher& log, LogSeverity severity, const std::u16string& part) {
    for (const std::u16string& text : log.Texts(severity))
        if (text.find(part) != std::u16string::npos)
            return true;
    return false;
}

const ModelMeshGeometry* MeshGeometry(const CModelFile* file, uint32_t mesh) {
    return file->m_geomData->meshes.Data()[mesh]->geometry.Get();
}

// The placeholder: a 30-unit cube on one bone of a model named "Load
// Failure", no materials.
void ExpectPlaceholder(const CModelFile* file) {
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FAILED));
    EXPECT_TRUE(file->IsReady());
    EXPECT_EQ(file->m_materials.Count(), 0u);
    ASSERT_NE(file->m_data, nullptr);
    EXPECT_EQ(file->m_data->permutations.Count(), 0u);
    EXPECT_EQ(file->m_collisionData, nullptr);
    ASSERT_NE(file->m_animationData, nullptr);
    EXPECT_FALSE(file->m_animationData->bank);
    EXPECT_NE(file->m_toolData, nullptr);
    ASSERT_NE(file->m_skeletonData, nullptr);
    EXPECT_EQ(file->m_skeletonChunk->skeletonData.Get(), file->m_skeletonData);
    const ModelGrannyModel* model = file->m_skeletonData->grannyModel.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->Name.Get(), "Load Failure");
    EXPECT_EQ(model->InitialPlacement.Orientation.w, 1.0f);
    const ModelGrannySkeleton* skeleton = model->Skeleton.Get();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_STREQ(skeleton->Name.Get(), "");
    EXPECT_EQ(skeleton->LODType, 1u);
    ASSERT_EQ(skeleton->Bones.Count(), 1u);
    const ModelBoneData& bone = skeleton->Bones.Data()[0];
    EXPECT_STREQ(bone.Name.Get(), "");
    EXPECT_EQ(bone.ParentIndex, -1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(bone.InverseWorld4x4[i][j], i == j ? 1.0f : 0.0f);
    ASSERT_EQ(file->m_geomData->meshes.Count(), 1u);
    const ModelMeshGeometry* geometry = MeshGeometry(file, 0);
    EXPECT_EQ(geometry->verts.vertexCount, 8u);
    EXPECT_EQ(geometry->verts.mesh.fvf, 0x101u);
    ASSERT_EQ(geometry->verts.mesh.vertices.Count(), 160u);
    const float expected[8][5] = {
        {-15, -15, -15, 0, 0}, {15, -15, -15, 1, 0}, {-15, 15, -15, 0, 0}, {15, 15, -15, 1, 0},
        {-15, -15, 15, 0, 1},  {15, -15, 15, 1, 1},  {-15, 15, 15, 0, 1},  {15, 15, 15, 1, 1},
    };
    EXPECT_EQ(std::memcmp(geometry->verts.mesh.vertices.Data(), expected, sizeof(expected)), 0);
    const std::vector<uint16_t> indices(geometry->indices.indices.Data(),
                                        geometry->indices.indices.Data() + geometry->indices.indices.Count());
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 5, 4, 0, 1, 5, 1, 7, 5, 1, 3, 7, 3, 6, 7, 3, 2, 6,
                                              2, 4, 6, 2, 0, 4, 4, 7, 6, 4, 5, 7, 2, 1, 0, 2, 3, 1}));
}

class ModelFileTest : public CModelFileTest {};

}  // namespace

// A missing asset gives a ready file with the placeholder in one step.
TEST_F(ModelFileTest, AMissingAssetGivesTheReadyPlaceholder) {
    CLogCatcher log;
    CModelFile* file = Open(GrTexFileTestName(0x3001));
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_START));
    file->Advance(false);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Model '0x003001' file not found"));
    ExpectPlaceholder(file);
}

// A file read through the asset layer goes through every stage, one per
// step; Advance (1) does them all at once.
TEST_F(ModelFileTest, AFileGoesThroughItsStagesOnePerStep) {
    const std::vector<uint8_t> image = ModelTestImage({{{}}}, {SModelTestMesh{}}, 2);
    CModelFile* file = Stored(0x3002, image);
    const uint32_t stages[] = {LOAD_STAGE_FILE_OPEN, LOAD_STAGE_FILE_LOADED, LOAD_STAGE_MATERIAL_LOADING,
                               LOAD_STAGE_LOADED};
    for (uint32_t stage : stages) {
        EXPECT_FALSE(file->IsReady());
        file->Advance(false);
        EXPECT_EQ(file->GetLoadStage(), stage);
    }
    EXPECT_TRUE(file->IsReady());
    EXPECT_EQ(CModelFile::s_pendingReads, 0u);
    EXPECT_EQ(file->m_materials.Count(), 1u);
    EXPECT_EQ(ModelFileSkeletonBoneCount(file->m_skeletonData), 2u);

    CModelFile* atOnce = Stored(0x3003, image);
    atOnce->Advance(true);
    EXPECT_TRUE(atOnce->CheckLoadStage(LOAD_STAGE_LOADED));
    EXPECT_EQ(atOnce->m_geomData->meshes.Count(), 1u);
}

// An image that is not a model pack file fails, read from the archive or
// given in memory, and stays failed through the later steps.
TEST_F(ModelFileTest, AnImageOfAnotherTypeFailsAndStaysFailed) {
    const std::vector<std::vector<uint8_t>> images = {GrMatTestPack({}), {1, 2, 3, 4, 5, 6, 7, 8}};
    uint32_t fileId = 0x3010;
    for (const std::vector<uint8_t>& image : images) {
        CLogCatcher log;
        CModelFile* file = Stored(fileId, image);
        file->Advance(false);
        file->Advance(false);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                            u"Model '" + ModelTestDisplay(GrTexFileTestName(fileId)) + u"' is not a valid model file"));
        ExpectPlaceholder(file);
        file->Advance(true);
        ExpectPlaceholder(file);

        CModelFile* fromMemory = FromMemory(u"Models/other" + Number(fileId) + u".modl", image);
        ExpectPlaceholder(fromMemory);
        ++fileId;
    }
}

// Files without the MODL, GEOM or SKEL chunk load with empty defaults.
TEST_F(ModelFileTest, MissingChunksLoadAsEmptyDefaults) {
    CModelTestImage image;
    ModelFileProperties* properties = image.New<ModelFileProperties>();
    image.Write(*properties);
    CModelFile* file = FromMemory(u"Models/props.modl", image.Bytes());
    file->Advance(true);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
    ASSERT_NE(file->m_data, nullptr);
    EXPECT_EQ(file->m_data->permutations.Count(), 0u);
    ASSERT_NE(file->m_geomData, nullptr);
    EXPECT_EQ(file->m_geomData->meshes.Count(), 0u);
    ASSERT_NE(file->m_skeletonChunk, nullptr);
    EXPECT_EQ(file->m_skeletonData, nullptr);
    EXPECT_EQ(file->m_materials.Count(), 0u);
    EXPECT_NE(file->m_propertyData, nullptr);
    EXPECT_EQ(file->m_animationData, nullptr);
    EXPECT_EQ(file->m_toolData, nullptr);
    EXPECT_TRUE(file->HasAllLodIndices());
}

// The file keeps its own copy of a caller's image.
TEST_F(ModelFileTest, AFileFromMemoryCopiesTheImage) {
    std::vector<uint8_t> image = ModelTestImage({{{}}}, {SModelTestMesh{}}, 1);
    CModelFile* file = FromMemory(u"Models/memory.modl", image);
    std::fill(image.begin(), image.end(), uint8_t(0xCD));
    image.clear();
    image.shrink_to_fit();
    file->Advance(true);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
    const ModelMeshGeometry* geometry = MeshGeometry(file, 0);
    EXPECT_EQ(geometry->verts.vertexCount, 3u);
    EXPECT_EQ(geometry->indices.indices.Data()[2], 2);
}

// A file found by the fuzz program, whose mesh geometry record lies at an
// odd offset of its chunk: the records the file reads start aligned (the
// pack layer lays the chunk out again), and the file loads.
TEST_F(ModelFileTest, AGeometryRecordAtAnOddOffsetIsReadAligned) {
    const std::vector<uint8_t> image =
        TestReadFile(std::string(KX_SOURCE_DIR) + "/Engine/Model/FuzzCorpus/ModelFileFuzz/misaligned-geometry");
    ASSERT_FALSE(image.empty());
    CLogCatcher log;
    CModelFile* file = FromMemory(u"Models/misaligned.modl", image);
    file->Advance(true);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
    ASSERT_EQ(file->m_geomData->meshes.Count(), 1u);
    const ModelMeshGeometry* geometry = MeshGeometry(file, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(geometry) % alignof(uint32_t), 0u);
    // Its vertex count passes its (empty) vertex bytes.
    EXPECT_EQ(geometry->verts.vertexCount, 0u);
    EXPECT_TRUE(SawPart(log, LOG_SEVERITY_ERROR, u"mesh 4294967295 vertices of 136 bytes in 0 bytes; 0 are used"));
}

// Only a file of exactly one permutation gets materials.
TEST_F(ModelFileTest, MaterialsComeFromTheOnlyPermutation) {
    const std::vector<std::vector<std::vector<SModelTestMaterial>>> cases = {
        {},                   // no permutation
        {{{}, {}}, {{}}},     // two permutations
        {{{}, {}, {}}},       // one of three materials
    };
    const unsigned expected[] = {0, 0, 3};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        CModelFile* file = FromMemory(u"Models/perm" + Number(uint32_t(i)) + u".modl",
                                      ModelTestImage(cases[i], {}, 1));
        file->Advance(true);
        EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
        EXPECT_EQ(file->m_materials.Count(), expected[i]);
    }
}

// A material whose file is missing makes the file fail with the placeholder.
TEST_F(ModelFileTest, AnInvalidMaterialFailsTheFile) {
    SModelTestMaterial missing;
    missing.file = u"materials/missing.amat";
    missing.textures = 1;
    CLogCatcher log;
    CModelFile* file = FromMemory(u"Models/badmat.modl", ModelTestImage({{missing}}, {SModelTestMesh{}}, 1));
    for (int step = 0; step < 4 && !file->IsReady(); ++step)
        file->Advance(false);
    ExpectPlaceholder(file);
}

// Up to 32 textures of a material are kept on the stack; more move to the
// heap with a Perf line.
TEST_F(ModelFileTest, ManyTexturesMoveToTheHeap) {
    for (uint32_t textures : {32u, 33u}) {
        SModelTestMaterial material;
        material.file = u"materials/many.amat";
        material.textures = textures;
        CLogCatcher log;
        FromMemory(u"Models/tex" + Number(textures) + u".modl", ModelTestImage({{material}}, {SModelTestMesh{}}, 1));
        EXPECT_EQ(log.Saw(LOG_SEVERITY_PERF, u"Model: Local array switched to heap memory"), textures > 32);
    }
}

// A sound material file is waited for, then the file is loaded.
TEST_F(ModelFileTest, AMaterialFileIsWaitedFor) {
    SModelTestMaterial stored;
    stored.file = StoreFile(0x3020, GrMatTestPack({}));
    stored.textures = 1;
    GrMatTestAssetState().hold = true;
    CModelFile* file = FromMemory(u"Models/goodmat.modl", ModelTestImage({{stored}}, {SModelTestMesh{}}, 1));
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING));
    ASSERT_EQ(file->m_materials.Count(), 1u);
    file->Advance(false);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING));
    GrMatTestAssetState().hold = false;
    GrMatTestDeliverHeld();
    GrMaterialAdvanceFileLoads();
    file->Advance(false);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
    EXPECT_TRUE(GrMaterialIsValid(file->m_materials[0]));
}

// Geosets for the file's own skeleton are cached; for another they are new.
TEST_F(ModelFileTest, GeosetsOfTheOwnSkeletonAreCached) {
    SModelTestMesh mesh;
    mesh.vertexCount = 4;
    mesh.indices = {0, 1, 2, 1, 2, 3};
    mesh.lods = {{0, 1, 2}, {}};
    mesh.transforms = {1};
    SModelTestMesh plain;
    CModelFile* file = FromMemory(u"Models/geo.modl", ModelTestImage({{{}}}, {mesh, plain}, 2));
    file->Advance(true);
    const Granny::Skeleton* own = ModelFileKitSkeleton(file->m_skeletonData);
    ASSERT_NE(own, nullptr);

    CIGrGeoset* lod1 = nullptr;
    CIGrGeoset* lod2 = reinterpret_cast<CIGrGeoset*>(1);
    CIGrGeoset* full = file->CreateGeosets(0, own, &lod1, &lod2);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(lod1, nullptr);
    EXPECT_EQ(lod2, nullptr);  // the second list is empty
    EXPECT_EQ(GrGeoGetIndexCount(full), 6u);
    EXPECT_EQ(GrGeoGetIndexCount(lod1), 3u);
    EXPECT_EQ(GrGeoGetVertexCount(full), 4u);
    CIGrGeoset* lod1Again = nullptr;
    EXPECT_EQ(file->CreateGeosets(0, own, &lod1Again, nullptr), full);
    EXPECT_EQ(lod1Again, lod1);
    GrGeoRelease(full);
    GrGeoRelease(full);
    GrGeoRelease(lod1);
    GrGeoRelease(lod1Again);

    CModelTestImage otherImage;
    const Granny::Skeleton* another = ModelFileKitSkeleton(otherImage.Skeleton(2)->skeletonData.Get());
    CIGrGeoset* otherLod1 = nullptr;
    CIGrGeoset* first = file->CreateGeosets(0, another, &otherLod1, nullptr);
    CIGrGeoset* second = file->CreateGeosets(0, another, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, full);
    ASSERT_NE(otherLod1, nullptr);
    EXPECT_NE(otherLod1, lod1);
    EXPECT_EQ(GrGeoGetIndexCount(otherLod1), 3u);
    GrGeoRelease(first);
    GrGeoRelease(second);
    GrGeoRelease(otherLod1);

    EXPECT_EQ(file->GetMeshIndexSetCount(0), 2u);
    EXPECT_EQ(file->GetMeshIndexSetCount(1), 1u);
    EXPECT_FALSE(file->HasAllLodIndices());
    uint32_t fvf = 0;
    CIGrAppDynaset* dynaset = file->CreateDynaset(0, &fvf);
    EXPECT_NE(dynaset, nullptr);
    EXPECT_EQ(fvf, MODEL_TEST_FVF);
    dynaset->DecRef();

    CAssertCatcher asserts;
    EXPECT_EQ(file->CreateGeosets(2, own, nullptr, nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("submodelIndex < m_geomData->meshCount"));
}

// A model on a skeleton file takes that file's skeleton once it is ready.
TEST_F(ModelFileTest, AModelTakesTheSkeletonOfItsSkeletonFile) {
    const std::u16string skeletonName = StoreFile(0x3030, ModelTestImage({}, {}, 3));
    CModelTestImage image;
    image.Write(*image.Data({{{}}}));
    image.Write(*image.SkeletonReference(skeletonName));
    SModelTestMesh mesh;
    mesh.transforms = {5};
    image.Write(*image.Geometry({mesh}));
    CLogCatcher log;
    CModelFile* file = FromMemory(u"Models/onskel.modl", image.Bytes());
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    EXPECT_FALSE(file->IsReady());
    file->Advance(true);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_LOADED));
    ASSERT_NE(file->m_skeletonModelFile, nullptr);
    EXPECT_TRUE(file->m_skeletonModelFile->IsReady());
    EXPECT_EQ(file->m_skeletonData, file->m_skeletonModelFile->m_skeletonData);
    EXPECT_EQ(ModelFileSkeletonBoneCount(file->m_skeletonData), 3u);
    // The mesh's bones are checked against the skeleton file's.
    EXPECT_EQ(MeshGeometry(file, 0)->transforms.Data()[0], 0u);
    EXPECT_TRUE(SawPart(log, LOG_SEVERITY_ERROR, u"mesh bone index 5 is not below 3"));
}

// Skeleton files chain one level only: a second level or a cycle fails the
// file that would chain, with an Error line, instead of recursing.
TEST_F(ModelFileTest, SkeletonFilesChainOneLevelOnly) {
    const std::u16string a = GrTexFileTestName(0x3040), b = GrTexFileTestName(0x3041),
                         c = GrTexFileTestName(0x3042);
    auto onSkeleton = [](const std::u16string& skeletonFile) {
        CModelTestImage image;
        image.Write(*image.SkeletonReference(skeletonFile));
        return image.Bytes();
    };
    // A names B, B names A.
    StoreFile(0x3040, onSkeleton(b));
    StoreFile(0x3041, onSkeleton(a));
    {
        CLogCatcher log;
        CModelFile* fileA = Open(a);
        fileA->Advance(true);
        EXPECT_TRUE(fileA->IsReady());
        EXPECT_TRUE(SawPart(log, LOG_SEVERITY_ERROR, u"has a skeleton file of its own"));
    }
    // A2 names B2, which names C.
    StoreFile(0x3043, onSkeleton(GrTexFileTestName(0x3044)));
    StoreFile(0x3044, onSkeleton(c));
    StoreFile(0x3042, ModelTestImage({}, {}, 2));
    {
        CLogCatcher log;
        CModelFile* fileA2 = Open(GrTexFileTestName(0x3043));
        fileA2->Advance(true);
        ExpectPlaceholder(fileA2);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                            u"Model '0x003043' skeleton file '0x003044' has a skeleton file of its own"));
    }
    // A file naming itself.
    StoreFile(0x3045, onSkeleton(GrTexFileTestName(0x3045)));
    CModelFile* self = Open(GrTexFileTestName(0x3045));
    self->Advance(true);
    ExpectPlaceholder(self);
}

// Releasing at zero asserts and changes nothing; caching parks a released
// file for 30 seconds until it is taken again.
TEST_F(ModelFileTest, ReleaseAndParking) {
    auto* file = new (MEM_ARENA_DEFAULT) CModelFile(u"Models/parked.modl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    {
        CAssertCatcher asserts;
        file->Release();
        EXPECT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(file->m_refCount, 0);
        EXPECT_FALSE(file->m_unusedLink.IsLinked());
    }
    ModelFileSetCaching(true);
    file->AddRef();
    file->Release();
    EXPECT_TRUE(file->m_unusedLink.IsLinked());
    EXPECT_EQ(CModelFile::s_unused.Tail(), file);
    EXPECT_EQ(file->m_unusedTime, 30.0f);
    file->AddRef();
    EXPECT_FALSE(file->m_unusedLink.IsLinked());
    EXPECT_EQ(file->m_refCount, 1);
    ModelFileSetCaching(false);
    file->Release();  // deletes
}

namespace {

class CRecordingNotifier : public CModelFile::CMFNotifier {
public:
    CRecordingNotifier(std::vector<int>* calls, int id) : m_calls(calls), m_id(id) {}
    void OnModelFileReady(CModelFile*) override { m_calls->push_back(m_id); }

private:
    std::vector<int>* m_calls;
    int m_id;
};

}  // namespace

// Listeners hear at once when added to a ready file, once each, and last
// first when the file becomes ready.
TEST_F(ModelFileTest, ListenersHearInReverseOrder) {
    auto* file = new (MEM_ARENA_DEFAULT) CModelFile(u"Models/heard.modl", MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    file->AddRef();
    std::vector<int> calls;
    CRecordingNotifier one(&calls, 1), two(&calls, 2), three(&calls, 3);
    file->AddNotifier(&one);
    file->AddNotifier(&two);
    file->AddNotifier(&one);
    file->AddNotifier(&three);
    EXPECT_TRUE(calls.empty());
    file->RemoveNotifier(&three);
    file->SetLoadStage(LOAD_STAGE_LOADED);
    file->NotifyReady();
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
    calls.clear();
    file->AddNotifier(&three);
    EXPECT_EQ(calls, std::vector<int>{3});
    file->Release();
}

// Renderer flags and sort orders of material records.
TEST(ModelFileRulesTest, MaterialFlagsAndSortOrders) {
    const struct {
        uint32_t file, gr;
    } flags[] = {{0x10, 0x8}, {0x1, 0x8000}, {0x2, 0x4000}, {0x80, 0x100000}, {0x93, 0x10C008}, {0xFF6C, 0x0}};
    for (const auto& item : flags)
        EXPECT_EQ(ModelMaterialFlagsToGr(item.file), item.gr) << item.file;
    const uint32_t sorts[] = {0, 2, 2, 3, 6, 8, 8, 9, 9, 9, 5, 12, 12, 12, 12, 13, 14};
    for (uint32_t i = 0; i < 17; ++i)
        EXPECT_EQ(ModelMaterialSortToGr(i), sorts[i]) << i;
    CAssertCatcher asserts;
    EXPECT_EQ(ModelMaterialSortToGr(17), 0u);
    EXPECT_TRUE(asserts.Saw("materialData->sortOrder < arrsize(MODEL_TO_GR_SORT)"));
}

// The model asset groups' categories pass; the neighbours fail.
TEST(ModelFileRulesTest, MemoryCategories) {
    for (unsigned category : {93u, 100u, 120u, 141u, 156u})
        EXPECT_TRUE(ModelFileCheckMemCategory(category)) << category;
    // Those the game's plain model files are charged to.
    for (unsigned category : {unsigned(NModel::MODEL_MEM_CATEGORY_DECAL), unsigned(NModel::MODEL_MEM_CATEGORY_CHARACTER),
                              unsigned(NModel::MODEL_MEM_CATEGORY_EFFECT)})
        EXPECT_TRUE(ModelFileCheckMemCategory(category)) << category;
    CAssertCatcher asserts;
    for (unsigned category : {92u, 121u, 140u, 157u, 0u})
        EXPECT_FALSE(ModelFileCheckMemCategory(category)) << category;
    EXPECT_EQ(asserts.Count(), 5u);
    EXPECT_TRUE(
        asserts.Saw("Invalid model memory category, you must use an asset memory category that ends in _MODEL"));
}
