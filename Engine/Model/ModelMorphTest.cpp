// The deformation of morphable meshes: weighted position and normal
// deltas, bounds, tangent frames, and the model's weight forms.

#include "Engine/Model/ModelMorph.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// A readable form of one delta, which CMorphTestTargets turns into a file record.
struct SMorphTestDelta {
    uint16_t index;
    Vec3 vector;
};

struct SMorphTestTarget {
    std::vector<SMorphTestDelta> positions;
    std::vector<SMorphTestDelta> normals;
};

// The two formats differ in how they store the normal, and so select the two branches for normal
// deltas in ModelMorphVertices.
constexpr uint32_t MORPH_TEST_NORMAL_FVF = GR_FVF_POSITION | GR_FVF_NORMAL;
constexpr uint32_t MORPH_TEST_FRAME_FVF = GR_FVF_POSITION | GR_FVF_TANGENT_FRAME;

// Morph target records in a record heap, read in place as from a file.
class CMorphTestTargets {
public:
    // Builds the records through the file-writing helpers, so the code under test walks the same
    // packed arrays that it meets in a model file.
    explicit CMorphTestTargets(const std::vector<SMorphTestTarget>& targets) {
        m_targets = ModelFileNew<ModelMeshMorphTarget>(&m_heap, uint32_t(targets.size()));
        for (size_t t = 0; t < targets.size(); ++t) {
            Fill(&m_targets[t].positions, targets[t].positions);
            Fill(&m_targets[t].normals, targets[t].normals);
        }
    }
    // The records live in this object's heap, so the pointer must not outlive it.
    const ModelMeshMorphTarget* Data() const { return m_targets; }

private:
    void Fill(NPackFile::TPackArray<ModelMeshMorphVert>* field, const std::vector<SMorphTestDelta>& deltas) {
        ModelMeshMorphVert* verts = ModelFileNewArray(&m_heap, field, uint32_t(deltas.size()));
        for (size_t k = 0; k < deltas.size(); ++k) {
            verts[k].index = deltas[k].index;
            // Goes through a plain float array because the record stores its vector as three
            // floats, not as a Vec3.
            const float vector[3] = {deltas[k].vector.x, deltas[k].vector.y, deltas[k].vector.z};
            std::memcpy(verts[k].vector, vector, sizeof(vector));
        }
    }
    NPackFile::CRecordHeap m_heap{1u << 20};
    ModelMeshMorphTarget* m_targets = nullptr;
};

// Vertices of six floats: position then normal.
struct SMorphTestVertex {
    // The struct is handed over as raw vertex memory, so its member order and its 24 bytes have to
    // match MORPH_TEST_NORMAL_FVF.
    Vec3 position;
    Vec3 normal;
};

// The positions span the box from (0, 0, 0) to (1, 1, 0), which MorphTestRun uses as its starting
// bounds.
const std::vector<SMorphTestVertex> kMorphTestBase = {
    {{0, 0, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}},
};

// Two targets: the first moves vertex 1 by (2, 0, 0) and tilts its normal,
// the second moves vertex 2 down by 4.
const std::vector<SMorphTestTarget> kMorphTestTargets = {
    {{{1, {2, 0, 0}}}, {{1, {0, 0, 1}}}},
    {{{2, {0, -4, 0}}}, {}},
};

struct SMorphTestResult {
    std::vector<SMorphTestVertex> vertices;
    Vec3 min;
    Vec3 max;
};

// Runs the deformation on the shared base with equal source and destination formats. It needs one
// weight per target.
SMorphTestResult MorphTestRun(const std::vector<SMorphTestTarget>& targets, const std::vector<float>& weights) {
    const CMorphTestTargets records(targets);
    // The 9s are in no base vertex, so a vertex that was never written can be told from one that
    // was restored.
    SMorphTestResult result{std::vector<SMorphTestVertex>(kMorphTestBase.size(), {{9, 9, 9}, {9, 9, 9}}),
                            {0, 0, 0},
                            {1, 1, 0}};
    ModelMorphVertices(uint32_t(targets.size()), records.Data(), weights.data(), kMorphTestBase.data(),
                       MORPH_TEST_NORMAL_FVF, result.vertices.data(), MORPH_TEST_NORMAL_FVF,
                       uint32_t(kMorphTestBase.size()), &result.min, &result.max);
    return result;
}

// Compares by component with a small tolerance, as weighted sums need not be exact in floating
// point.
void MorphTestExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

}  // namespace

// Weights below the threshold restore the base; others move positions and
// normals by weight x delta (normals not renormalised) and grow the bounds.
TEST(ModelMorphVerticesTest, WeightedDeltasAndBounds) {
    struct Case {
        const char* what;
        std::vector<float> weights;
        Vec3 vertex1;
        Vec3 normal1;
        Vec3 vertex2;
        Vec3 min;
        Vec3 max;
    };
    // In "both", vertex 1 goes to x = 1 + 2 * 1 = 3 and vertex 2 to y = 1 - 4 * 0.5 = -1, which
    // stretches the box at both ends. In "negative", vertex 1 goes back to x = 1 - 2 * 0.25 = 0.5,
    // yet the maximum stays 1 because the bounds never shrink.
    const Case cases[] = {
        {"all zero", {0.0f, 0.0f}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}},
        {"below the threshold", {0.0000009f, -0.0000009f}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}},
        {"half the first", {0.5f, 0.0f}, {2, 0, 0}, {0, 1, 0.5f}, {0, 1, 0}, {0, 0, 0}, {2, 1, 0}},
        {"both", {1.0f, 0.5f}, {3, 0, 0}, {0, 1, 1}, {0, -1, 0}, {0, -1, 0}, {3, 1, 0}},
        {"negative", {-0.25f, 0.0f}, {0.5f, 0, 0}, {0, 1, -0.25f}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const SMorphTestResult result = MorphTestRun(kMorphTestTargets, c.weights);
        // No target names vertex 0, so it must equal the base for all weights.
        MorphTestExpectNear(result.vertices[0].position, kMorphTestBase[0].position, c.what);
        MorphTestExpectNear(result.vertices[0].normal, kMorphTestBase[0].normal, c.what);
        MorphTestExpectNear(result.vertices[1].position, c.vertex1, c.what);
        MorphTestExpectNear(result.vertices[1].normal, c.normal1, c.what);
        MorphTestExpectNear(result.vertices[2].position, c.vertex2, c.what);
        MorphTestExpectNear(result.min, c.min, c.what);
        MorphTestExpectNear(result.max, c.max, c.what);
    }
}

// Without targets nothing is written; a delta on a vertex past the count
// asserts and is skipped, the others still apply.
TEST(ModelMorphVerticesTest, NoTargetsAndDeltasPastTheVertices) {
    // The weight list is empty as well, which is fine because the function returns before reading
    // a weight.
    const SMorphTestResult untouched = MorphTestRun({}, {});
    MorphTestExpectNear(untouched.vertices[0].position, {9, 9, 9}, "no targets");

    // Has to exist before the run so that the expected assert is caught and execution goes on to
    // the next delta.
    CAssertCatcher asserts;
    // Index 7 is past the 3 base vertices. The delta on vertex 0 follows it in the same list,
    // which shows that the loop skips one entry and does not stop.
    const SMorphTestResult result = MorphTestRun({{{{7, {5, 5, 5}}, {0, {0, 0, 2}}}, {}}}, {1.0f});
    EXPECT_TRUE(asserts.Saw("idx < vertexCount"));
    MorphTestExpectNear(result.vertices[0].position, {0, 0, 2}, "in range");
    // Only z grows, to 2; had the skipped delta of (5, 5, 5) reached the bounds, the other
    // components would have grown as well.
    MorphTestExpectNear(result.max, {1, 1, 2}, "bounds");
}

// Only the position and the normal are copied: other destination fields keep
// their bytes.
TEST(ModelMorphVerticesTest, OtherDestinationFieldsAreKept) {
    // Adds a 4-byte field after position and normal, so the destination stride is 28 while the
    // source stride stays 24.
    const uint32_t destFvf = MORPH_TEST_NORMAL_FVF | GR_FVF_DIFFUSE;
    // The byte offsets below are written out as numbers, so the test stops here if the vertex size
    // differs.
    ASSERT_EQ(GrFvfVertexSize(destFvf), 28u);
    // A fill pattern that makes any write to the extra field visible.
    std::vector<uint8_t> dest(28 * kMorphTestBase.size(), 0xAB);
    const CMorphTestTargets records(kMorphTestTargets);
    const float weights[] = {1.0f, 0.0f};
    Vec3 min{0, 0, 0}, max{1, 1, 0};
    ModelMorphVertices(2, records.Data(), weights, kMorphTestBase.data(), MORPH_TEST_NORMAL_FVF, dest.data(), destFvf,
                       3, &min, &max);
    // Byte 28 is the start of vertex 1. Its x is 1 + 2 = 3, which also proves that each side
    // advances by its own stride.
    Vec3 position1;
    std::memcpy(&position1, &dest[28], sizeof(position1));
    MorphTestExpectNear(position1, {3, 0, 0}, "moved");
    for (size_t v = 0; v < kMorphTestBase.size(); ++v)
        for (size_t k = 24; k < 28; ++k)
            EXPECT_EQ(dest[v * 28 + k], 0xAB) << v;
}

TEST(ModelMorphFrameTest, PackAndUnpack) {
    // A component of 0 packs as 128, or 0x80, and 1 packs as 255.
    EXPECT_EQ(ModelMorphPackFrameVector({0, 0, 1}), 0x8080FFu);
    EXPECT_EQ(ModelMorphPackFrameVector({-1, 1, 0}), 0x00FF80u);
    // 2 would give 383 and is cut to 255, -2 falls below 0 and becomes 0, and 0.5 gives 191, or
    // 0xBF.
    EXPECT_EQ(ModelMorphPackFrameVector({2, -2, 0.5f}), 0xFF00BFu);  // clamped
    // The NaN packs as 0 while the true zeros beside it pack as 0x80.
    EXPECT_EQ(ModelMorphPackFrameVector({std::nanf(""), 0, 0}), 0x008080u);
    // The bytes unpack to (-1, 1, 1/255), and dividing by the length of about 1.4142 gives these
    // values. The small z remains because 0x80 does not stand for exactly 0.
    MorphTestExpectNear(ModelMorphUnpackFrameVector(0x00FF80u), {-0.707103f, 0.707103f, 0.002773f}, "unpack");
    const Vec3 unit = ModelMorphUnpackFrameVector(0x8080FFu);
    EXPECT_NEAR(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z, 1.0f, 1e-6f);
}

// A normal delta turns the frame: the normal follows, the tangent and the
// bitangent stay square to it; a tiny offset leaves the words as they are.
TEST(ModelMorphFrameTest, NormalDeltasTurnTheFrame) {
    // Has to match MORPH_TEST_FRAME_FVF in memory: a position followed by the three words of the
    // frame.
    struct SFrameVertex {
        Vec3 position;
        uint32_t frame[3];
    };
    const uint32_t up = ModelMorphPackFrameVector({0, 0, 1});
    const uint32_t east = ModelMorphPackFrameVector({1, 0, 0});
    const uint32_t north = ModelMorphPackFrameVector({0, 1, 0});
    // The words go in as normal, tangent and bitangent, the order in which MorphOffsetFrame reads
    // them.
    const SFrameVertex base[1] = {{{0, 0, 0}, {up, east, north}}};
    struct Case {
        const char* what;
        Vec3 delta;
        Vec3 frame[3];  // normal, tangent, bitangent
    };
    // One over the square root of 2: a unit normal plus a unit delta square to it lies at 45
    // degrees, with both components at this value.
    const float h = 0.707107f;
    // The tiny delta has a squared length of 0.00000025, below the 0.000001 cutoff. Toward y, the
    // normal becomes (0, h, h); crossed with the tangent (1, 0, 0) it gives the bitangent (0, h,
    // -h), and the tangent stays as it was.
    const Case cases[] = {
        {"tiny", {0, 0, 0.0005f}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {"toward x", {1, 0, 0}, {{h, 0, h}, {h, 0, -h}, {0, 1, 0}}},
        {"toward y", {0, 1, 0}, {{0, h, h}, {1, 0, 0}, {0, h, -h}}},
    };
    for (const Case& c : cases) {
        // The positions list is empty, so only the frame can change.
        const CMorphTestTargets records({{{}, {{0, c.delta}}}});
        SFrameVertex dest[1] = {};
        const float weight = 1.0f;
        Vec3 min{0, 0, 0}, max{0, 0, 0};
        ModelMorphVertices(1, records.Data(), &weight, base, MORPH_TEST_FRAME_FVF, dest, MORPH_TEST_FRAME_FVF, 1, &min,
                           &max);
        // Picks out the tiny case, the only one without x or y. Its words are compared exactly,
        // because a skipped offset must not even repack them.
        if (c.delta.x == 0 && c.delta.y == 0) {
            EXPECT_EQ(dest[0].frame[0], up) << c.what;
            EXPECT_EQ(dest[0].frame[1], east) << c.what;
            EXPECT_EQ(dest[0].frame[2], north) << c.what;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = ModelMorphUnpackFrameVector(dest[0].frame[k]);
            // The tolerance is wide because one step of an 8-bit component is already about 0.008.
            EXPECT_NEAR(v.x, c.frame[k].x, 0.02f) << c.what << " " << k;
            EXPECT_NEAR(v.y, c.frame[k].y, 0.02f) << c.what << " " << k;
            EXPECT_NEAR(v.z, c.frame[k].z, 0.02f) << c.what << " " << k;
        }
    }
}

namespace {

// The body mesh (skinned: normals at byte 20 of 40) with Smile lifting
// vertex 1 by 2 and tilting its normal, and Frown dropping vertex 2 by 3;
// extra adds lines after the targets.
std::string MorphTestModelText(const std::string& extra = "") {
    // Smile comes before Frown, and weights are matched to targets in this order. The text is a
    // complete model, so the tests run through the normal loading path.
    return std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh +
           "permutation Default\nmaterial Skin Materials/skin.amat id 0 sort 3\ntexture Textures/skin.tex\n"
           "permutation Pale\nmaterial Skin Materials/skin.amat id 0 sort 3\ntexture Textures/skin.tex\n"
           "morph Smile\nmorph-pos 1 0 2 0\nmorph-normal 1 0 0 -1\n"
           "morph Frown\nmorph-pos 2 0 -3 0\n" +
           extra;
}

// Field and Scribble address raw vertex bytes with these numbers, so they hold only for the body
// mesh's vertex format.
constexpr uint32_t MORPH_TEST_BODY_STRIDE = 40;
constexpr uint32_t MORPH_TEST_BODY_NORMAL = 20;

// Works on real models with vertex sets, and so skips its tests when the base fixture has no
// device.
class ModelMorphModelTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
    }
    // Each call takes the next letter for the path, so two models made in one test do not share a
    // file name.
    CModel* Make(const std::string& text, uint32_t createFlags) {
        return Finalized(Put(u"Models/MorphTest" + std::u16string(1, char16_t(u'A' + m_made++)) + u".modl", text),
                         createFlags);
    }
    // Returns the first submodel with the dynamic flag, or null; the tests assert on the result
    // before using it.
    static ModelSubmodelData* Morphable(CModel* model) {
        for (uint32_t s = 0; s < model->m_submodelData.Count(); ++s)
            if (model->m_submodelData[s].flags & ModelSubmodelData::FLAG_DYNAMIC)
                return &model->m_submodelData[s];
        return nullptr;
    }
    // Reads the set's stored vertices directly. It does no range check, so vertex and offset must
    // lie inside the set.
    static Vec3 Field(const ModelSubmodelData& record, uint32_t vertex, uint32_t offset) {
        Vec3 v;
        const auto* bytes = static_cast<const uint8_t*>(GrAppDynasetGetData(record.dynaset)->vertices);
        std::memcpy(&v, bytes + vertex * MORPH_TEST_BODY_STRIDE + offset, sizeof(v));
        return v;
    }
    // Overwrites only the position of vertex 1. If the mark is still there after a call, the set
    // was not refilled.
    static void Scribble(const ModelSubmodelData& record) {
        const Vec3 mark{7, 7, 7};
        auto* bytes = static_cast<uint8_t*>(GrAppDynasetGetData(record.dynaset)->vertices);
        std::memcpy(bytes + MORPH_TEST_BODY_STRIDE, &mark, sizeof(mark));
    }
    // The height of the centre of the set's box (its extents are raised
    // to at least 1).
    static float CentreY(const ModelSubmodelData& record) {
        // The bounds are not reached through the base type, hence the cast to the concrete set.
        return static_cast<CIGrDynaset*>(record.dynaset)->m_bounds.centre.y;
    }
    uint32_t m_made = 0;
};

}  // namespace

// Finalisation fills the set with the base mesh; the token weights then
// deform it once: a target missing from the list weighs 0, and the
// changed flag is cleared so that a second call does nothing.
TEST_F(ModelMorphModelTest, TokenWeightsDeformOncePerChange) {
    CModel* model = Make(MorphTestModelText(), MODEL_CREATE_DEFORM_VARIANT);
    ModelSubmodelData* record = Morphable(model);
    ASSERT_NE(record, nullptr);
    // Field assumes this stride, so the test ends here if the set uses another format.
    ASSERT_EQ(GrFvfVertexSize(record->dynaset->GetFvf()), MORPH_TEST_BODY_STRIDE);
    EXPECT_EQ(GrAppDynasetGetData(record->dynaset)->indexCount, 18u);
    MorphTestExpectNear(Field(*record, 1, 0), {0.2f, 0.9f, 0}, "reset");
    EXPECT_NEAR(CentreY(*record), 0.55f, 1e-5f);

    // Smile is matched, Other names no target and is ignored, and Frown is missing from the list.
    const ModelMorphWeight weights[] = {{Token64FromStr("Smile"), 0.5f, 0}, {Token64FromStr("Other"), 1.0f, 0}};
    model->SetMorphWeights(2, weights);
    ModelApplyMorphsByToken(model, false);
    // Vertex 1 rises by 2 * 0.5 from 0.9 to 1.9.
    MorphTestExpectNear(Field(*record, 1, 0), {0.2f, 1.9f, 0}, "smile");
    // (0, 0, 1) plus half of (0, 0, -1) is (0, 0, 0.5); the shortened normal is kept as it is.
    MorphTestExpectNear(Field(*record, 1, MORPH_TEST_BODY_NORMAL), {0, 0, 0.5f}, "smile normal");
    MorphTestExpectNear(Field(*record, 2, 0), {-0.2f, 0.9f, 0}, "frown absent");
    // The top of the box rises from 1.0 to 1.9 while the bottom stays at 0.1, so the centre moves
    // from 0.55 to 1.0.
    EXPECT_NEAR(CentreY(*record), 1.0f, 1e-5f);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_MORPH_WEIGHTS_CHANGED);

    Scribble(*record);
    // Force is passed on purpose: it does not replace the changed flag, which the first call
    // cleared.
    ModelApplyMorphsByToken(model, true);
    MorphTestExpectNear(Field(*record, 1, 0), {7, 7, 7}, "no new weights");

    // At full reduced detail only force deforms.
    model->SetMorphWeights(0, nullptr);
    // A level of 1 is the first value that blocks unforced deformation, since the check asks for
    // less than 1.
    model->m_lod[CModel::MODEL_LOD_CURRENT] = 1.0f;
    ModelApplyMorphsByToken(model, false);
    MorphTestExpectNear(Field(*record, 1, 0), {7, 7, 7}, "reduced detail");
    // The blocked call must leave the change pending, or the forced call after it would find
    // nothing to do.
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_MORPH_WEIGHTS_CHANGED);
    ModelApplyMorphsByToken(model, true);
    // The empty list gives both targets weight 0. The base copy still runs, and it is what removes
    // the mark.
    MorphTestExpectNear(Field(*record, 1, 0), {0.2f, 0.9f, 0}, "all zero restores the base");
    EXPECT_NEAR(CentreY(*record), 0.55f, 1e-5f);
    model->Release();
}

// The reset converts the base vertices into the set and copies the indices,
// whatever the set held.
TEST_F(ModelMorphModelTest, ResetRefillsVerticesAndIndices) {
    CModel* model = Make(MorphTestModelText(), MODEL_CREATE_DEFORM_VARIANT);
    ModelSubmodelData* record = Morphable(model);
    ASSERT_NE(record, nullptr);
    Scribble(*record);
    GrAppDynasetWin* data = GrAppDynasetGetData(record->dynaset);
    ASSERT_EQ(data->indexCount, 18u);
    // The first index of the mesh is 0, so a 5 here shows whether the indices are copied again.
    data->indices[0] = 5;
    ModelResetMorphDynasets(model);
    MorphTestExpectNear(Field(*record, 1, 0), {0.2f, 0.9f, 0}, "position");
    MorphTestExpectNear(Field(*record, 1, MORPH_TEST_BODY_NORMAL), {0, 0, 1}, "normal");
    EXPECT_EQ(data->indices[0], 0u);
    // The last of the 18 indices is checked too, so a copy that stops early would be noticed.
    EXPECT_EQ(data->indices[17], 7u);
    EXPECT_NEAR(CentreY(*record), 0.55f, 1e-5f);
    model->Release();
}

// More than 64 targets move the token weights to the heap: one line per
// submodel in every call.
TEST_F(ModelMorphModelTest, ManyTargetsLogTheHeapSwitchPerCall) {
    std::string extra;
    // 63 targets plus Smile and Frown make 65, the smallest count that no longer fits the local
    // array. The added ones have no deltas and change no vertex.
    for (int i = 0; i < 63; ++i)
        extra += "morph Extra" + std::to_string(i) + "\n";
    CModel* model = Make(MorphTestModelText(extra), MODEL_CREATE_DEFORM_VARIANT);
    ModelSubmodelData* record = Morphable(model);
    ASSERT_NE(record, nullptr);
    const ModelMorphWeight weights[] = {{Token64FromStr("Frown"), 1.0f, 0}};
    // Created after the model, so lines logged while it loads are not counted.
    CLogCatcher log;
    for (int call = 0; call < 2; ++call) {
        // The weights are set again before each call because the previous call cleared the changed
        // flag; without this the second call would return early and log nothing.
        model->SetMorphWeights(1, weights);
        ModelApplyMorphsByToken(model, false);
    }
    EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF),
              std::vector<std::u16string>(2, u"Model: Local array switched to heap memory"));
    // Frown at full weight takes vertex 2 from 0.9 down by 3 to -2.1, which shows that weights on
    // the heap reach the right target.
    MorphTestExpectNear(Field(*record, 2, 0), {-0.2f, -2.1f, 0}, "frown");
    model->Release();
}

// Clip weights deform the submodel when they change (or with force); a
// weight count other than the mesh's target count leaves it alone.
TEST_F(ModelMorphModelTest, ClipWeightsDeformWhenTheyChange) {
    // The clip drives only Smile, from 0.2 at time 0 to 0.6 at time 2.
    CModel* model = Make(MorphTestModelText("animation Grin 2\nrot Hips 0   0 0 0 1\nmorph-weights\n"
                                            "vector Smile 0 1\nvkey 0   0.2\nvkey 2   0.6\n"),
                         0);
    ModelSubmodelData* record = Morphable(model);
    ASSERT_NE(record, nullptr);
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, Token64FromStr("Grin"));
    model->PlayAnimation(0, &request);
    // At time 0.5 a quarter of the way is done: 0.2 + 0.4 * 0.25 = 0.3.
    ModelAdvance(0, 0.0f, 0.5f);
    model->AnimateNow();
    // The count covers both targets although the clip names only one; ModelApplyMorphs requires it
    // to equal the mesh's target count.
    ASSERT_EQ(record->morphWeightCount, 2u);
    // Smile lifts by 2 * 0.3 = 0.6, from 0.9 to 1.5. AnimateNow has applied the weights already,
    // so the test makes no call of its own before this check.
    MorphTestExpectNear(Field(*record, 1, 0), {0.2f, 1.5f, 0}, "weight 0.3");
    EXPECT_FALSE(record->flags & ModelSubmodelData::FLAG_MORPH_WEIGHTS_CHANGED);

    Scribble(*record);
    ModelApplyMorphs(model, false);
    MorphTestExpectNear(Field(*record, 1, 0), {7, 7, 7}, "unchanged");
    // Fakes a mismatch with the mesh's two targets; even force must not get past it.
    record->morphWeightCount = 1;
    ModelApplyMorphs(model, true);
    MorphTestExpectNear(Field(*record, 1, 0), {7, 7, 7}, "count mismatch");
    record->morphWeightCount = 2;
    // The stored weights were not touched by the rejected call, so with the count restored the
    // same 1.5 comes back.
    ModelApplyMorphs(model, true);
    MorphTestExpectNear(Field(*record, 1, 0), {0.2f, 1.5f, 0}, "forced");
    model->m_animateLink.Unlink();
    model->Release();
    AnimScratchFreeThreadMemory();
}
