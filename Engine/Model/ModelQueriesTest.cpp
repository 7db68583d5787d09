// Model queries and settings on models set up field by field: readiness,
// morph weights, properties, render flags, colour, scene, instances and
// the cylinder on renderer models, the cluster export and game data of
// files, the emitter-bone segments, the log line, and the static triangles
// against Assimp's reading of the same model.

#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelQueries.h"

#include "Apps/ModelPack/ModelPackRecords.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/GrTriangleCollector.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Services/Ring/Ring.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// A model made in the model's arena with one reference, for tests that set
// its fields; what it is given it releases as a model does.
class CModelQueriesModel {
public:
    CModelQueriesModel() : m_model(new (MODEL_MEM_ARENA, MODEL_MEM_CATEGORY) CModel) { m_model->AddRef(); }
    ~CModelQueriesModel() { Reset(); }
    // Releases the model (before the device goes).
    void Reset() {
        if (!m_model)
            return;
        // Not built by the model: not its to release.
        m_model->m_skeleton = nullptr;
        m_model->Release();
        m_model = nullptr;
    }
    CModelQueriesModel(const CModelQueriesModel&) = delete;
    CModelQueriesModel& operator=(const CModelQueriesModel&) = delete;
    CModel* operator->() const { return m_model; }
    CModel& operator*() const { return *m_model; }
    // The model holds the file from now on.
    void AddFile(CModelFile* file) const {
        file->AddRef();
        m_model->m_geomFiles.Add(file);
    }

private:
    CModel* m_model;
};

// Stands for a built skeleton where only its presence counts.
const Granny::Skeleton s_modelQueriesSkeleton = {};

// The log throttle's clock: every test starts 20 s after the last, so
// lines of earlier tests never hold back its own.
uint32_t s_modelQueriesNow = 0;
uint32_t ModelQueriesClock() {
    return s_modelQueriesNow;
}

class CModelQueriesClock {
public:
    CModelQueriesClock() {
        s_modelQueriesNow += 20000;
        LogSetThrottleClock(ModelQueriesClock);
    }
    ~CModelQueriesClock() { LogSetThrottleClock(nullptr); }
};

Transform ModelQueriesTransform(float turnZ, float scale, const Vec3& move) {
    Transform t;
    MathTransformFromEuler(&t, {0, 0, turnZ}, move, scale);
    return t;
}

// Positions in a vector.
class CModelQueriesTriangles final : public ITriangleCollector {
public:
    Vec3* AppendPositions(uint32_t count) override {
        m_positions.resize(m_positions.size() + count);
        return m_positions.data() + m_positions.size() - count;
    }
    Vec3* GetPositions(uint32_t* outCount) override {
        *outCount = uint32_t(m_positions.size());
        return m_positions.data();
    }
    std::vector<Vec3> m_positions;
};

}  // namespace

// ---- Fields only ----

class ModelQueriesTest : public ::testing::Test {
protected:
    CModelQueriesClock m_clock;
    CModelQueriesModel m_model;
};

TEST_F(ModelQueriesTest, ReadinessNeedsTheFinalizedSkeletonOnlyWhenAsked) {
    struct Case {
        bool finalized;
        bool skeleton;
        uint32_t flags;
        uint32_t ready;
    };
    const Case cases[] = {
        {false, false, 0, 1}, {true, true, 0, 1}, {false, true, 1, 0}, {true, false, 1, 0},
        {true, true, 1, 1},
        // No bank files to wait for.
        {false, false, 2, 1}, {true, true, 3, 1}, {false, true, 3, 0},
    };
    for (const Case& c : cases) {
        m_model->SetLoadFinalized(c.finalized);
        m_model->m_skeleton = c.skeleton ? &s_modelQueriesSkeleton : nullptr;
        EXPECT_EQ(m_model->IsReady(c.flags), c.ready) << c.finalized << c.skeleton << c.flags;
    }
    m_model->SetLoadFinalized(false);
}

TEST_F(ModelQueriesTest, MorphWeightsKeepTheWeightsThatCountInOrder) {
    const ModelMorphWeight first[] = {{0x11, 0.5f, 7}, {0x22, 0.0000005f, 8}, {0x33, -0.2f, 9}};
    m_model->SetMorphWeights(3, first);
    ASSERT_EQ(m_model->m_morphWeights.Count(), 2u);
    const ModelMorphWeight kept[] = {m_model->m_morphWeights[0], m_model->m_morphWeights[1]};
    EXPECT_EQ(kept[0].token, 0x11u);
    EXPECT_EQ(kept[0].weight, 0.5f);
    EXPECT_EQ(kept[0].value, 7u);
    EXPECT_EQ(kept[1].token, 0x33u);
    EXPECT_EQ(kept[1].weight, -0.2f);
    EXPECT_EQ(kept[1].value, 9u);
    EXPECT_TRUE(m_model->m_flags & MODEL_FLAG_MORPH_WEIGHTS_CHANGED);

    // A new list replaces the old; an empty one still marks the change.
    m_model->m_flags = 0;
    m_model->SetMorphWeights(0, nullptr);
    EXPECT_EQ(m_model->m_morphWeights.Count(), 0u);
    EXPECT_TRUE(m_model->m_flags & MODEL_FLAG_MORPH_WEIGHTS_CHANGED);
}

// Property records at odd addresses, as in a file; the table sorted by
// token.
TEST_F(ModelQueriesTest, PropertiesAnswerTheirTypeAndTheDefaultOtherwise) {
    const float number = 1.25f;
    uint32_t numberBits;
    std::memcpy(&numberBits, &number, sizeof(numberBits));
    struct Record {
        Token64 token;
        uint32_t type;
        uint64_t val;
    };
    const Record records[] = {
        {0x100, 0, 1},                                // set flag
        {0x200, 0, 0},                                // clear flag
        {0x300, 1, 0xABCD000000000000ull | numberBits},  // number in the low word
        {0x400, 3, 0x12345678FFFFFFF9ull},            // -7 in the low word
        {0x500, 2, 0x0123456789ABCDEFull},
        {0x600, 9, 5},                                // a type nobody reads
    };
    std::vector<uint8_t> bytes(1 + sizeof(ModelPropertyData) * std::size(records));
    for (size_t i = 0; i < std::size(records); ++i) {
        auto* data = reinterpret_cast<ModelPropertyData*>(bytes.data() + 1 + i * sizeof(ModelPropertyData));
        data->id = records[i].token;
        data->type = records[i].type;
        data->val = records[i].val;
        m_model->m_properties.Add({records[i].token, data});
    }
    // Before the skeleton every read gives its default.
    EXPECT_FALSE(m_model->HasProperty(0x100));
    EXPECT_EQ(m_model->GetFloatProperty(0x300, 4.5f), 4.5f);
    EXPECT_EQ(m_model->GetU64Property(0x500, 3), 3u);

    m_model->m_skeleton = &s_modelQueriesSkeleton;
    struct Case {
        Token64 token;
        bool flag;
        float number;
        int integer;
        uint64_t word;
    };
    const Case cases[] = {
        {0x100, true, 4.5f, 6, 3},    {0x200, false, 4.5f, 6, 3},   {0x300, false, 1.25f, 6, 3},
        {0x400, false, 4.5f, -7, 3},  {0x500, false, 4.5f, 6, 0x0123456789ABCDEFull},
        {0x600, false, 4.5f, 6, 3},   {0x250, false, 4.5f, 6, 3},   {0x700, false, 4.5f, 6, 3},
        {0x050, false, 4.5f, 6, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_model->HasProperty(c.token), c.flag) << c.token;
        EXPECT_EQ(m_model->GetFloatProperty(c.token, 4.5f), c.number) << c.token;
        EXPECT_EQ(m_model->GetIntProperty(c.token, 6), c.integer) << c.token;
        EXPECT_EQ(m_model->GetU64Property(c.token, 3), c.word) << c.token;
    }
}

// Without a renderer model the word changes alone.
TEST_F(ModelQueriesTest, RenderFlagsAreReplacedClearedAndAdded) {
    m_model->SetRenderFlags(0x5, true);
    EXPECT_EQ(m_model->m_renderFlags, 0x5u);
    m_model->ClearRenderFlags(0x4, false);
    EXPECT_EQ(m_model->m_renderFlags, 0x1u);
    m_model->AddRenderFlags(0x30, false);
    EXPECT_EQ(m_model->m_renderFlags, 0x31u);
    m_model->SetRenderFlags(0x8, false);
    EXPECT_EQ(m_model->m_renderFlags, 0x8u);
}

TEST_F(ModelQueriesTest, InstanceTransformsReplaceAndKeepValuesWhenNoneAreGiven) {
    const Transform transforms[] = {ModelQueriesTransform(0, 1, {1, 0, 0}), ModelQueriesTransform(0, 1, {2, 0, 0}),
                                    ModelQueriesTransform(0, 1, {3, 0, 0})};
    const uint32_t values[] = {10, 20, 30};
    m_model->SetInstanceTransforms(2, transforms, values);
    ASSERT_EQ(m_model->m_instanceTransforms.Count(), 2u);
    EXPECT_EQ(m_model->m_instanceTransforms[1].m[0][3], 2.0f);
    ASSERT_EQ(m_model->m_instanceValues.Count(), 2u);
    EXPECT_EQ(m_model->m_instanceValues[1], 20u);
    // The first instance places the model.
    EXPECT_EQ(std::memcmp(&m_model->m_transform, &transforms[0], sizeof(Transform)), 0);

    // Three without values after one: the value kept stays, the others are
    // 0 (not what the array held before).
    m_model->SetInstanceTransforms(3, transforms, values);
    const uint32_t other[] = {11};
    m_model->SetInstanceTransforms(1, transforms, other);
    m_model->SetInstanceTransforms(3, transforms, nullptr);
    ASSERT_EQ(m_model->m_instanceTransforms.Count(), 3u);
    EXPECT_EQ(m_model->m_instanceTransforms[2].m[0][3], 3.0f);
    ASSERT_EQ(m_model->m_instanceValues.Count(), 3u);
    EXPECT_EQ(m_model->m_instanceValues[0], 11u);
    EXPECT_EQ(m_model->m_instanceValues[1], 0u);
    EXPECT_EQ(m_model->m_instanceValues[2], 0u);

    m_model->SetInstanceTransforms(0, nullptr, nullptr);
    EXPECT_EQ(m_model->m_instanceTransforms.Count(), 0u);
    EXPECT_EQ(m_model->m_instanceValues.Count(), 0u);
}

TEST_F(ModelQueriesTest, TheCylinderIsZeroWithoutARendererModel) {
    float centre[2] = {9, 9};
    float radius = 9;
    float zRange[2] = {9, 9};
    m_model->GetBoundingCylinder(centre, &radius, zRange);
    for (float value : {centre[0], centre[1], radius, zRange[0], zRange[1]})
        EXPECT_EQ(value, 0.0f);
}

// The line is "Model '<name>': " and the text, with the given severity; the
// same text again within ten seconds is dropped.
TEST_F(ModelQueriesTest, TheLogLineNamesTheModelAndIsThrottled) {
    CLogCatcher log;
    m_model->m_transform = ModelQueriesTransform(0, 1, {1, 2.5f, -3});
    m_model->LogPosition();
    ModelLog(&*m_model, LOG_SEVERITY_PERF, "%d frames", 12);
    m_model->LogPosition();
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Lines()[0],
              (LogCaughtLine{LOG_SEVERITY_ERROR, u"Model '': m_transform.posiiton = (1.000, 2.500, -3.000)"}));
    EXPECT_EQ(log.Lines()[1], (LogCaughtLine{LOG_SEVERITY_PERF, u"Model '': 12 frames"}));
    s_modelQueriesNow += 10000;
    m_model->LogPosition();
    EXPECT_EQ(log.Count(), 3u);
}

// The whole line stays within 1,024 characters however long the text.
TEST_F(ModelQueriesTest, ALongLogTextIsCut) {
    CLogCatcher log;
    const std::string text(3000, 'x');
    ModelLog(&*m_model, LOG_SEVERITY_DEBUG, "%s", text.c_str());
    ASSERT_EQ(log.Count(), 1u);
    const std::u16string line = log.Lines()[0].text;
    EXPECT_EQ(line.rfind(u"Model '': xxx", 0), 0u);
    EXPECT_LT(line.size(), 1024u);
    EXPECT_GT(line.size(), 1000u);
}

// ---- Emitter-bone segments ----

class ModelQueriesSegmentsTest : public ModelQueriesTest {
protected:
    void SetUp() override { RingInit(nullptr); }
    void TearDown() override { RingFinalize(); }
};

// Without emitter bones: one zero-length segment at the model's position,
// in a ring block of room for 256.
TEST_F(ModelQueriesSegmentsTest, AModelWithoutEmitterBonesGivesOneSegmentAtItsPosition) {
    m_model->m_transform = ModelQueriesTransform(0.5f, 1, {4, -5, 6});
    CloudBoneBuffer buffer = {};
    ModelEmitterBoneSegments(&*m_model, 1, &buffer);
    ASSERT_NE(buffer.segments, nullptr);
    ASSERT_NE(buffer.allocHandle, nullptr);
    EXPECT_EQ(buffer.count, 1u);
    EXPECT_EQ(buffer.bytes, 256u * sizeof(Vec3[2]));
    for (const Vec3& end : buffer.segments[0]) {
        EXPECT_EQ(end.x, 4.0f);
        EXPECT_EQ(end.y, -5.0f);
        EXPECT_EQ(end.z, 6.0f);
    }
    RingBlockFree(buffer.allocHandle);
}

TEST_F(ModelQueriesSegmentsTest, AMissingModelOrBufferAssertsAndWritesNothing) {
    CAssertCatcher asserts;
    CloudBoneBuffer buffer = {};
    ModelEmitterBoneSegments(nullptr, 0, &buffer);
    ModelEmitterBoneSegments(&*m_model, 0, nullptr);
    EXPECT_TRUE(asserts.Saw("userData"));
    EXPECT_TRUE(asserts.Saw("outBoneBuffer"));
    EXPECT_EQ(buffer.segments, nullptr);
    EXPECT_EQ(buffer.allocHandle, nullptr);
}

// A ring too small for the block: asserted there, and the record stays
// empty.
TEST(ModelQueriesRingTest, ARingWithoutRoomLeavesTheRecordEmpty) {
    RingSetup setup;
    setup.bufferBytes = 1024;
    RingInit(&setup);
    {
        CModelQueriesModel model;
        CAssertCatcher asserts;
        CloudBoneBuffer buffer = {};
        ModelEmitterBoneSegments(&*model, 0, &buffer);
        EXPECT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(buffer.segments, nullptr);
        EXPECT_EQ(buffer.count, 0u);
        EXPECT_EQ(buffer.allocHandle, nullptr);
    }
    RingFinalize();
}

// ---- On renderer models ----

class ModelQueriesRendererTest : public GrModelTestDevice {
protected:
    void SetUp() override {
        GrModelTestDevice::SetUp();
        m_renderer = MakeGeoset(2);
        ASSERT_TRUE(m_renderer);
        m_model->m_model = m_renderer.get();
    }
    void TearDown() override {
        m_model->m_model = nullptr;
        m_model.Reset();
        m_renderer.reset();
        GrModelTestDevice::TearDown();
    }

    CModelQueriesModel m_model;
    GrModelTestPtr m_renderer;
};

TEST_F(ModelQueriesRendererTest, RenderFlagsReachEverySubmodel) {
    m_model->SetRenderFlags(0x5, false);
    m_model->ClearRenderFlags(0x4, false);
    m_model->AddRenderFlags(0x40, false);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(GrModelGetSubmodelUserFlags(m_renderer.get(), i), 0x41u) << i;
}

TEST_F(ModelQueriesRendererTest, TheColourIsKeptAndReachesTheRendererModel) {
    const uint8_t rgba[4] = {10, 20, 30, 40};
    m_model->SetColor(rgba, true);
    EXPECT_EQ(std::memcmp(m_model->m_color, rgba, 4), 0);
    for (const GrSubmodel& submodel : m_renderer->m_submodel) {
        uint8_t colour[4] = {};
        GrSubmodelGetColor(submodel.renderData, colour);
        EXPECT_EQ(std::memcmp(colour, rgba, 4), 0);
    }
}

// One reference on the scene held (the renderer model holds its own); the
// renderer model moves with it.
TEST_F(ModelQueriesRendererTest, TheSceneIsHeldAndGivenToTheRendererModel) {
    CIGrScene* first = GrSceneCreate();
    CIGrScene* second = GrSceneCreate();
    m_model->SetScene(first);
    EXPECT_EQ(first->GetRefCount(), 3u);
    EXPECT_EQ(m_renderer->m_scene, first);
    m_model->SetScene(first);
    EXPECT_EQ(first->GetRefCount(), 3u);
    m_model->SetScene(second);
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(second->GetRefCount(), 3u);
    EXPECT_EQ(m_renderer->m_scene, second);
    m_model->SetScene(nullptr);
    EXPECT_EQ(second->GetRefCount(), 1u);
    EXPECT_EQ(m_renderer->m_scene, nullptr);
    EXPECT_EQ(m_model->m_scene, nullptr);
    first->DecRef();
    second->DecRef();
}

// No instances left: the renderer model is told so.
TEST_F(ModelQueriesRendererTest, NoInstancesClearTheRendererModelsInstances) {
    const Transform transforms[] = {ModelQueriesTransform(0, 1, {1, 0, 0}), ModelQueriesTransform(0, 1, {2, 0, 0})};
    GrModelSetInstances(m_renderer.get(), 2, transforms, nullptr);
    m_model->SetInstanceTransforms(0, nullptr, nullptr);
    uint32_t count = 9;
    uint32_t visible = 9;
    const Transform* matrices = nullptr;
    const uint32_t* values = nullptr;
    const uint32_t* bits = nullptr;
    IGrModelGetInstances(m_renderer.get(), &count, &matrices, &values, &visible, &bits);
    EXPECT_EQ(count, 0u);
}

// The renderer's cylinder of the one model.
TEST_F(ModelQueriesRendererTest, TheCylinderIsTheRenderersOfTheModel) {
    const Transform moved = ModelQueriesTransform(0, 3, {10, 20, 30});
    GrModelSetTransforms(m_renderer.get(), 1, &moved);
    CIGrModel* const models[] = {m_renderer.get()};
    float want[5];
    GrModelsGetCylinder(1, models, &want[0], &want[1], &want[2], &want[3]);
    ASSERT_GT(want[2], 0.0f);
    float centre[2];
    float radius;
    float zRange[2];
    m_model->GetBoundingCylinder(centre, &radius, zRange);
    EXPECT_EQ(centre[0], want[0]);
    EXPECT_EQ(centre[1], want[1]);
    EXPECT_EQ(radius, want[2]);
    EXPECT_EQ(zRange[0], want[3]);
    EXPECT_EQ(zRange[1], want[4]);
    EXPECT_GT(centre[0], 5.0f);
}

// The renderer's world stack: an invertible matrix is valid, one moved
// too far is not.
TEST_F(ModelQueriesRendererTest, TheWorldTransformTestReadsTheWorldStack) {
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, {5, 6, 7});
    EXPECT_TRUE(ModelIsWorldTransformValid());
    GrTransTranslate(GR_TRANSFORM_WORLD, {2e10f, 0, 0});
    EXPECT_FALSE(ModelIsWorldTransformValid());
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
}

// ---- On model files ----

class ModelQueriesFileTest : public CModelFileTest {
protected:
    void TearDown() override {
        m_model.Reset();
        CModelFileTest::TearDown();
    }

    CModelQueriesClock m_clock;
    CModelQueriesModel m_model;
};

namespace {

enum : uint32_t {
    MODEL_QUERIES_CONSTANT_A = 0x4100,
    MODEL_QUERIES_CONSTANT_B = 0x4200,
};

// A one-mesh file whose first material has constants A (1, 2, 3, 4) and B
// (5, 6, 7, 8) and three textures; with a bank of animationCount clips.
std::vector<uint8_t> ModelQueriesClusterImage(uint32_t animationCount, uint32_t meshCount = 1) {
    CModelTestImage image;
    auto* data = image.New<ModelFileData>();
    ModelPermutationData* permutation = ModelFileNewArray(image.Heap(), &data->permutations, 1);
    auto* pointers = ModelFileNewArray(image.Heap(), &permutation->materials, 1);
    auto* material = image.New<ModelMaterialData>();
    pointers[0].Set(material);
    ModelConstantData* constants = ModelFileNewArray(image.Heap(), &material->constants, 2);
    constants[0].name = MODEL_QUERIES_CONSTANT_A;
    constants[1].name = MODEL_QUERIES_CONSTANT_B;
    for (uint32_t k = 0; k < 4; ++k) {
        constants[0].value[k] = float(1 + k);
        constants[1].value[k] = float(5 + k);
    }
    // The third names no file.
    ModelTextureData* textures = ModelFileNewArray(image.Heap(), &material->textures, 3);
    ModelFileSetString(image.Heap(), &textures[0].filename, u"Textures/first.tex");
    ModelFileSetString(image.Heap(), &textures[1].filename, u"Textures/second.tex");
    image.Write(*data);
    image.Write(*image.Geometry(std::vector<SModelTestMesh>(meshCount)));
    image.Write(*image.Skeleton(2));
    if (animationCount) {
        std::vector<std::vector<uint8_t>> clips;
        for (uint32_t i = 0; i < animationCount; ++i)
            clips.push_back(ModelTestAnimationBlob("Clip" + std::to_string(i), 1));
        image.Write(*image.Animations(clips));
    }
    return image.Bytes();
}

}  // namespace

TEST_F(ModelQueriesFileTest, TheClusterExportGivesTheMeshConstantsInPlaceAndTextures) {
    CModelFile* file = FromMemory(u"Models/cluster.modl", ModelQueriesClusterImage(0));
    file->Advance(true);
    ASSERT_TRUE(file->IsReady());
    m_model.AddFile(file);
    m_model->m_skeleton = ModelFileKitSkeleton(file->m_skeletonData);
    struct Case {
        std::vector<uint32_t> ids;
        uint32_t textureCount;
        std::vector<float> firstValues;  // x of each output constant
        uint32_t texturesOut;
    };
    const Case cases[] = {
        {{MODEL_QUERIES_CONSTANT_A, MODEL_QUERIES_CONSTANT_B}, 5, {1, 5}, 3},
        // Ids in another order than the material's: no match in place.
        {{MODEL_QUERIES_CONSTANT_B, MODEL_QUERIES_CONSTANT_A}, 1, {0, 0}, 1},
        // More ids than constants: the rest stay zero.
        {{MODEL_QUERIES_CONSTANT_A, 0x9999, MODEL_QUERIES_CONSTANT_B}, 0, {1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::array<float, 4>> constants(c.ids.size(), {-1, -1, -1, -1});
        CIGrGeoset* geoset = nullptr;
        CIGrTexture* textures[5] = {};
        uint32_t textureCount = c.textureCount;
        CAssertCatcher asserts;
        ASSERT_EQ(m_model->GetClusterData(&geoset, textures, &textureCount, c.ids.data(),
                                          reinterpret_cast<float(*)[4]>(constants.data()),
                                          uint32_t(c.ids.size())),
                  1u);
        EXPECT_EQ(asserts.Count(), 0u);
        ASSERT_NE(geoset, nullptr);
        EXPECT_EQ(GrGeoGetIndexCount(geoset), 3u);
        GrGeoRelease(geoset);
        EXPECT_EQ(textureCount, c.texturesOut);
        // A texture without a file name is none, never a load of no name.
        for (uint32_t i = 0; i < textureCount; ++i) {
            EXPECT_EQ(textures[i] != nullptr, i < 2) << i;
            if (textures[i])
                GrTextureRelease(textures[i]);
        }
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(constants[i][0], c.firstValues[i]) << i;
            EXPECT_EQ(constants[i][3], c.firstValues[i] ? c.firstValues[i] + 3 : 0) << i;
        }
    }
}

// An animated file, two meshes, or two files: refused with the line.
TEST_F(ModelQueriesFileTest, TheClusterExportRefusesAnythingButOneStillMesh) {
    CModelFile* animated = FromMemory(u"Models/animated.modl", ModelQueriesClusterImage(1));
    CModelFile* twoMeshes = FromMemory(u"Models/two-meshes.modl", ModelQueriesClusterImage(0, 2));
    CModelFile* still = FromMemory(u"Models/still.modl", ModelQueriesClusterImage(0));
    for (CModelFile* file : {animated, twoMeshes, still})
        file->Advance(true);
    const std::vector<std::vector<CModelFile*>> refused = {{animated}, {twoMeshes}, {still, still}, {}};
    for (const std::vector<CModelFile*>& files : refused) {
        CLogCatcher log;
        s_modelQueriesNow += 20000;
        m_model->ReleaseFiles(&m_model->m_geomFiles);
        for (CModelFile* file : files)
            m_model.AddFile(file);
        CIGrGeoset* geoset = reinterpret_cast<CIGrGeoset*>(&log);
        uint32_t textureCount = 2;
        EXPECT_EQ(m_model->GetClusterData(&geoset, nullptr, &textureCount, nullptr, nullptr, 0), 0u);
        EXPECT_EQ(geoset, nullptr);
        EXPECT_EQ(textureCount, 2u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Model '': GetClusterData (null)"});
    }
}

// The first ready file with game data answers; none leaves the size alone.
TEST_F(ModelQueriesFileTest, GameDataComesFromTheFirstReadyFileThatHasIt) {
    CModelTestImage withGame;
    withGame.Write(*withGame.Geometry({SModelTestMesh{}}));
    auto* game = withGame.New<ModelFileGame>();
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    withGame.Blob(&game->gameData, bytes);
    withGame.Write(*game);
    CModelFile* plain = FromMemory(u"Models/plain.modl", ModelTestImage({{}}, {SModelTestMesh{}}, 1));
    CModelFile* gameFile = FromMemory(u"Models/game.modl", withGame.Bytes());
    plain->Advance(true);
    gameFile->Advance(true);
    ASSERT_TRUE(gameFile->IsReady());

    uint32_t size = 99;
    m_model.AddFile(plain);
    EXPECT_EQ(m_model->GetGameData(&size), nullptr);
    EXPECT_EQ(size, 99u);
    m_model.AddFile(gameFile);
    const uint8_t* data = m_model->GetGameData(&size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), bytes);
}

// ---- Static triangles against Assimp ----

namespace {

aiMatrix4x4 ModelQueriesAiMatrix(const Transform& t) {
    return aiMatrix4x4(t.m[0][0], t.m[0][1], t.m[0][2], t.m[0][3], t.m[1][0], t.m[1][1], t.m[1][2], t.m[1][3],
                       t.m[2][0], t.m[2][1], t.m[2][2], t.m[2][3], 0, 0, 0, 1);
}

}  // namespace

// The skinned test model's glb read by Assimp, its triangles moved by the
// same matrices: per instance T the collector's A T p (T A T p with
// applyInstance); without instances the model's own transform is T. The
// dynamic copy of the mesh adds nothing.
TEST_F(ModelQueriesFileTest, StaticTrianglesAreAssimpsUnderTheSameMatrices) {
    const std::string text = ModelTestFiles::SkinnedTwoLodText();
    std::vector<uint8_t> glb;
    std::string error;
    ASSERT_TRUE(ModelPackWriteGlb(ModelTestFiles::Desc(text), &glb, &error)) << error;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(glb.data(), glb.size(), 0, "glb");
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    const aiMesh* mesh = nullptr;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i)
        if (ModelPackToken(scene->mMeshes[i]->mName.C_Str()) == ModelPackToken("Body"))
            mesh = scene->mMeshes[i];
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->mNumFaces, 6u);

    CModelFile* file = Stored(0x3301, ModelTestFiles::Image(text));
    file->Advance(true);
    ASSERT_TRUE(file->IsReady());
    // The model's submodels hold these: the mesh, and its dynamic copy.
    ModelSubmodelData submodels[2] = {};
    for (ModelSubmodelData& submodel : submodels) {
        submodel.geoset = file->CreateGeosets(0, ModelFileKitSkeleton(file->m_skeletonData), nullptr, nullptr);
        ASSERT_NE(submodel.geoset, nullptr);
    }
    uint32_t fvf = 0;
    submodels[1].dynaset = file->CreateDynaset(0, &fvf);
    ASSERT_NE(submodels[1].dynaset, nullptr);
    m_model->m_submodelData.Add(submodels, 2);
    m_model->m_transform = ModelQueriesTransform(-0.3f, 1, {0, 0, 9});

    const Transform outer = ModelQueriesTransform(0.7f, 0.5f, {1, 2, 3});
    const Transform instances[] = {ModelQueriesTransform(1.5708f, 1, {5, 0, 0}),
                                   ModelQueriesTransform(0.2f, 2, {0, -4, 1})};
    struct Case {
        uint32_t instanceCount;
        bool applyInstance;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{2, true}}) {
        m_model->m_instanceTransforms.SetCount(0);
        m_model->m_instanceTransforms.Add(instances, c.instanceCount);
        std::vector<aiVector3D> want;
        for (uint32_t k = 0; k < std::max(c.instanceCount, 1u); ++k) {
            const aiMatrix4x4 t = ModelQueriesAiMatrix(c.instanceCount ? instances[k] : m_model->m_transform);
            aiMatrix4x4 m = ModelQueriesAiMatrix(outer) * t;
            if (c.applyInstance)
                m = t * m;
            for (unsigned f = 0; f < mesh->mNumFaces; ++f)
                for (unsigned v = 0; v < mesh->mFaces[f].mNumIndices; ++v)
                    want.push_back(m * mesh->mVertices[mesh->mFaces[f].mIndices[v]]);
        }
        CModelQueriesTriangles got;
        m_model->CollectTriangles(outer, &got, c.applyInstance);
        ASSERT_EQ(got.m_positions.size(), want.size()) << c.instanceCount << c.applyInstance;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got.m_positions[i].x, want[i].x, 1e-4f) << i;
            EXPECT_NEAR(got.m_positions[i].y, want[i].y, 1e-4f) << i;
            EXPECT_NEAR(got.m_positions[i].z, want[i].z, 1e-4f) << i;
        }
    }
}

// A file not read yet has no records: asserted and refused, never read.
TEST_F(ModelQueriesFileTest, TheClusterExportOfAFileWithoutRecordsAssertsAndRefuses) {
    CModelFile* file = Open(u"Models/not-read.modl");
    ASSERT_EQ(file->m_data, nullptr);
    m_model.AddFile(file);
    CAssertCatcher asserts;
    CLogCatcher log;
    CIGrGeoset* geoset = nullptr;
    uint32_t textureCount = 1;
    float constants[1][4];
    const uint32_t ids[] = {MODEL_QUERIES_CONSTANT_A};
    EXPECT_EQ(m_model->GetClusterData(&geoset, nullptr, &textureCount, ids, constants, 1), 0u);
    EXPECT_TRUE(asserts.Saw("data"));
    EXPECT_TRUE(asserts.Saw("geometryData"));
    EXPECT_EQ(geoset, nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Model '': GetClusterData (null)"});
}

// ---- On finalized models ----

namespace {

// The parts of a plain model file a test changes before it is written.
struct SModelQueriesPlain {
    CModelTestImage image;
    ModelFileData* data;
    ModelFileSkeleton* skeleton;
};

// A one-mesh file over a chain of four bones, each one unit above its
// parent; change edits its records before they are written.
template <class F>
std::vector<uint8_t> ModelQueriesPlainImage(F&& change) {
    SModelQueriesPlain plain;
    plain.data = plain.image.Data({{SModelTestMaterial{}}});
    plain.skeleton = plain.image.Skeleton(4);
    change(plain);
    plain.image.Write(*plain.data);
    plain.image.Write(*plain.image.Geometry({SModelTestMesh{}}));
    plain.image.Write(*plain.skeleton);
    return plain.image.Bytes();
}

}  // namespace

class ModelQueriesModelTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        RingInit(nullptr);
    }
    void TearDown() override {
        RingFinalize();
        CModelTest::TearDown();
    }
    CModel* FinalizedPlain(const std::u16string& name, const std::vector<uint8_t>& image) {
        FromMemory(name, image);
        return Finalized(name);
    }

    CModelQueriesClock m_clock;
};

// Ready for bit 1 only once finalized; bit 0 at any time.
TEST_F(ModelQueriesModelTest, AModelIsReadyOnceFinalized) {
    const std::u16string name = u"Models/ready.modl";
    FromMemory(name, ModelQueriesPlainImage([](SModelQueriesPlain&) {}));
    CModel* model = ModelTestCreate(name);
    EXPECT_EQ(model->IsReady(0), 1u);
    EXPECT_EQ(model->IsReady(1), 0u);
    EXPECT_FALSE(model->IsStatic());
    ModelTestAdvanceFiles();
    EXPECT_EQ(model->IsReady(1), 1u);
    EXPECT_EQ(model->IsReady(3), 1u);
    model->Release();
}

// Static only without anything that moves: constraints, effects, sound,
// animations (the wind is not asked).
TEST_F(ModelQueriesModelTest, AModelIsStaticOnlyWithNothingThatMoves) {
    struct Case {
        const char* what;
        void (*change)(SModelQueriesPlain&);
        bool isStatic;
    };
    const Case cases[] = {
        {"plain", [](SModelQueriesPlain&) {}, true},
        {"wind",
         [](SModelQueriesPlain& p) { p.data->windData.Set(p.image.New<ModelWindData>()); }, true},
        {"sound",
         [](SModelQueriesPlain& p) { ModelFileSetString(p.image.Heap(), &p.data->soundScript, u"Sounds/hum.snd"); },
         false},
        {"obstacle",
         [](SModelQueriesPlain& p) { ModelFileNewArray(p.image.Heap(), &p.data->obstacles, 1); }, false},
        {"constraint",
         [](SModelQueriesPlain& p) {
             ModelFileNewArray(p.image.Heap(), &p.skeleton->skeletonData->boneConstraints, 1);
         },
         false},
        {"animation",
         [](SModelQueriesPlain& p) { p.image.Write(*p.image.Animations({ModelTestAnimationBlob("Sway", 1)})); },
         false},
    };
    uint32_t fileId = 0;
    for (const Case& c : cases) {
        const std::u16string name = u"Models/static" + std::u16string(1, char16_t(u'a' + fileId++)) + u".modl";
        CModel* model = FinalizedPlain(name, ModelQueriesPlainImage(c.change));
        ASSERT_TRUE(model->IsLoadFinalized()) << c.what;
        EXPECT_EQ(model->IsStatic(), c.isStatic) << c.what;
        model->Release();
    }
}

// Segments between the bones each pair names, from their world positions;
// pairs naming a missing bone are skipped; never more than 256.
TEST_F(ModelQueriesModelTest, EmitterBonePairsGiveSegmentsBetweenTheirBones) {
    struct Case {
        std::vector<uint32_t> pairs;
        std::vector<std::pair<float, float>> segments;  // start and end heights
    };
    const Case cases[] = {
        {{0x00010000u, 0x00030002u, 0x00090001u, 0x00000003u, 0x00010004u}, {{0, 1}, {2, 3}, {3, 0}}},
        {std::vector<uint32_t>(300, 0x00020001u), std::vector<std::pair<float, float>>(256, {1, 2})},
    };
    uint32_t fileId = 0;
    for (const Case& c : cases) {
        const std::u16string name = u"Models/emit" + std::u16string(1, char16_t(u'a' + fileId++)) + u".modl";
        CModel* model = FinalizedPlain(name, ModelQueriesPlainImage([&](SModelQueriesPlain& p) {
            ModelFileCopyArray(p.image.Heap(), &p.skeleton->skeletonData->emitterBones, c.pairs.data(),
                               uint32_t(c.pairs.size()));
        }));
        ASSERT_TRUE(model->IsLoadFinalized());
        CloudBoneBuffer buffer = {};
        ModelEmitterBoneSegments(model, 0, &buffer);
        ASSERT_EQ(buffer.count, c.segments.size());
        for (uint32_t i = 0; i < buffer.count; ++i) {
            EXPECT_FLOAT_EQ(buffer.segments[i][0].y, c.segments[i].first) << i;
            EXPECT_FLOAT_EQ(buffer.segments[i][1].y, c.segments[i].second) << i;
            EXPECT_EQ(buffer.segments[i][0].x, 0.0f) << i;
        }
        RingBlockFree(buffer.allocHandle);
        model->Release();
    }
}

namespace {

CIGrScene* s_modelQueriesLinkScene = nullptr;
const uint8_t kModelQueriesLinkRed[4] = {200, 10, 20, 255};

bool ModelQueriesHasRed(const CModel* model) {
    uint8_t drawn[4] = {};
    GrSubmodelGetColor(model->m_model->m_submodel[0].renderData, drawn);
    return std::memcmp(model->m_color, kModelQueriesLinkRed, 4) == 0 &&
           std::memcmp(drawn, kModelQueriesLinkRed, 4) == 0;
}

}  // namespace

// What a parent passes on reaches its linked children and theirs: the
// colour with propagation to children of link flag 0x10, render flags with
// propagation and the scene to every child; the model and its renderer
// model both hold it.
TEST_F(ModelQueriesModelTest, SettingsPassDownTheLinks) {
    s_modelQueriesLinkScene = GrSceneCreate();
    const struct {
        const char* what;
        uint32_t linkFlags;
        void (*change)(CModel*);
        bool (*reached)(const CModel*);
        bool toChildren;  // child and grandchild
        bool toPlain;     // the root's child without flags
    } cases[] = {
        {"colour", 0x10, [](CModel* m) { m->SetColor(kModelQueriesLinkRed, true); }, ModelQueriesHasRed, true, false},
        {"colour kept", 0x10, [](CModel* m) { m->SetColor(kModelQueriesLinkRed, false); }, ModelQueriesHasRed, false,
         false},
        {"colour without 0x10", 0, [](CModel* m) { m->SetColor(kModelQueriesLinkRed, true); }, ModelQueriesHasRed,
         false, false},
        {"render flags", 0, [](CModel* m) { m->SetRenderFlags(0x5, true); },
         [](const CModel* m) { return m->m_renderFlags == 0x5 && GrModelGetSubmodelUserFlags(m->m_model, 0) == 0x5; },
         true, true},
        {"render flags kept", 0, [](CModel* m) { m->AddRenderFlags(0x5, false); },
         [](const CModel* m) { return m->m_renderFlags == 0x5 && GrModelGetSubmodelUserFlags(m->m_model, 0) == 0x5; },
         false, false},
        {"scene", 0, [](CModel* m) { m->SetScene(s_modelQueriesLinkScene); },
         [](const CModel* m) { return m->m_scene == s_modelQueriesLinkScene && m->m_model->m_scene == s_modelQueriesLinkScene; },
         true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        CModel* root = Sword();
        const SModelTestSwords swords = LinkSwords(root, "Grip", test.linkFlags);
        test.change(root);
        EXPECT_TRUE(test.reached(root));
        EXPECT_EQ(test.reached(swords.child), test.toChildren);
        EXPECT_EQ(test.reached(swords.grandchild), test.toChildren);
        EXPECT_EQ(test.reached(swords.plain), test.toPlain);
        root->SetScene(nullptr);
        UnlinkSwords(root, swords);
        root->Release();
    }
    EXPECT_EQ(s_modelQueriesLinkScene->GetRefCount(), 1u) << "every model let go of the scene";
    s_modelQueriesLinkScene->DecRef();
    s_modelQueriesLinkScene = nullptr;
}

// With includeChildren the linked children's segments follow the parent's,
// from the children's placed poses.
TEST_F(ModelQueriesModelTest, EmitterSegmentsOfLinkedChildrenFollowOnRequest) {
    CModel* sword = Sword();
    CModel* child = FinalizedPlain(u"Models/emitchild.modl", ModelQueriesPlainImage([](SModelQueriesPlain& p) {
        const uint32_t pair = 0x00010000u;
        ModelFileCopyArray(p.image.Heap(), &p.skeleton->skeletonData->emitterBones, &pair, 1);
    }));
    sword->LinkModel(Token64FromStr("Tip"), child, 0, 0, nullptr);
    ASSERT_TRUE(child->m_flags & MODEL_FLAG_LINKED);
    sword->AnimateNow();
    const Vec3 swordAt = {sword->m_transform.m[0][3], sword->m_transform.m[1][3], sword->m_transform.m[2][3]};
    const Vec3 from = MathTransformPoint(child->m_transform, Vec3{0, 0, 0});
    const Vec3 to = MathTransformPoint(child->m_transform, Vec3{0, 1, 0});
    ASSERT_GT(MathLength(from - swordAt), 0.5f) << "the child sits on the tip";
    const struct {
        uint32_t includeChildren;
        std::vector<std::array<Vec3, 2>> segments;
    } cases[] = {{0, {{swordAt, swordAt}}}, {1, {{from, to}}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.includeChildren);
        CloudBoneBuffer buffer = {};
        ModelEmitterBoneSegments(sword, test.includeChildren, &buffer);
        ASSERT_EQ(buffer.count, test.segments.size());
        for (uint32_t i = 0; i < buffer.count; ++i) {
            ModelTestExpectNear(buffer.segments[i][0], test.segments[i][0], 1e-4f, "start");
            ModelTestExpectNear(buffer.segments[i][1], test.segments[i][1], 1e-4f, "end");
        }
        RingBlockFree(buffer.allocHandle);
    }
    UnlinkAndRelease(sword, child);
    sword->Release();
}

// The line carries the root file's name, a file-id name as its number.
TEST_F(ModelQueriesModelTest, TheLogLineCarriesTheModelsName) {
    const std::vector<uint8_t> image = ModelQueriesPlainImage([](SModelQueriesPlain&) {});
    CModel* named = FinalizedPlain(u"Models/named.modl", image);
    CModel* stored = Finalized(StoreFile(0x3401, image));
    CLogCatcher log;
    ModelLog(named, LOG_SEVERITY_PERF, "%s", "hello");
    ModelLog(stored, LOG_SEVERITY_PERF, "%s", "hello");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF),
              (std::vector<std::u16string>{u"Model 'Models/named.modl': hello", u"Model '0x003401': hello"}));
    named->Release();
    stored->Release();
}
