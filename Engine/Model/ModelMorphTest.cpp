// The deformation of morphable meshes: weighted position and normal
// deltas, bounds, tangent frames, and the model's weight forms.

#include "Engine/Model/ModelMorph.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/AssertCatcher.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>

using namespace NModel;

namespace {

struct SMorphTestDelta {
    uint16_t index;
    Vec3 vector;
};

struct SMorphTestTarget {
    std::vector<SMorphTestDelta> positions;
    std::vector<SMorphTestDelta> normals;
};

constexpr uint32_t MORPH_TEST_NORMAL_FVF = GR_FVF_POSITION | GR_FVF_NORMAL;
constexpr uint32_t MORPH_TEST_FRAME_FVF = GR_FVF_POSITION | GR_FVF_TANGENT_FRAME;

// Morph target records in a record heap, read in place as from a file.
class CMorphTestTargets {
public:
    explicit CMorphTestTargets(const std::vector<SMorphTestTarget>& targets) {
        m_targets = ModelFileNew<ModelMeshMorphTarget>(&m_heap, uint32_t(targets.size()));
        for (size_t t = 0; t < targets.size(); ++t) {
            Fill(&m_targets[t].positions, targets[t].positions);
            Fill(&m_targets[t].normals, targets[t].normals);
        }
    }
    const ModelMeshMorphTarget* Data() const { return m_targets; }

private:
    void Fill(NPackFile::TPackArray<ModelMeshMorphVert>* field, const std::vector<SMorphTestDelta>& deltas) {
        ModelMeshMorphVert* verts = ModelFileNewArray(&m_heap, field, uint32_t(deltas.size()));
        for (size_t k = 0; k < deltas.size(); ++k) {
            verts[k].index = deltas[k].index;
            const float vector[3] = {deltas[k].vector.x, deltas[k].vector.y, deltas[k].vector.z};
            std::memcpy(verts[k].vector, vector, sizeof(vector));
        }
    }
    NPackFile::CRecordHeap m_heap{1u << 20};
    ModelMeshMorphTarget* m_targets = nullptr;
};

// Vertices of six floats: position then normal.
struct SMorphTestVertex {
    Vec3 position;
    Vec3 normal;
};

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

SMorphTestResult MorphTestRun(const std::vector<SMorphTestTarget>& targets, const std::vector<float>& weights) {
    const CMorphTestTargets records(targets);
    SMorphTestResult result{std::vector<SMorphTestVertex>(kMorphTestBase.size(), {{9, 9, 9}, {9, 9, 9}}),
                            {0, 0, 0},
                            {1, 1, 0}};
    ModelMorphVertices(uint32_t(targets.size()), records.Data(), weights.data(), kMorphTestBase.data(),
                       MORPH_TEST_NORMAL_FVF, result.vertices.data(), MORPH_TEST_NORMAL_FVF,
                       uint32_t(kMorphTestBase.size()), &result.min, &result.max);
    return result;
}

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
    const Case cases[] = {
        {"all zero", {0.0f, 0.0f}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}},
        {"below the threshold", {0.0000009f, -0.0000009f}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}},
        {"half the first", {0.5f, 0.0f}, {2, 0, 0}, {0, 1, 0.5f}, {0, 1, 0}, {0, 0, 0}, {2, 1, 0}},
        {"both", {1.0f, 0.5f}, {3, 0, 0}, {0, 1, 1}, {0, -1, 0}, {0, -1, 0}, {3, 1, 0}},
        {"negative", {-0.25f, 0.0f}, {0.5f, 0, 0}, {0, 1, -0.25f}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const SMorphTestResult result = MorphTestRun(kMorphTestTargets, c.weights);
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
    const SMorphTestResult untouched = MorphTestRun({}, {});
    MorphTestExpectNear(untouched.vertices[0].position, {9, 9, 9}, "no targets");

    CAssertCatcher asserts;
    const SMorphTestResult result = MorphTestRun({{{{7, {5, 5, 5}}, {0, {0, 0, 2}}}, {}}}, {1.0f});
    EXPECT_TRUE(asserts.Saw("idx < vertexCount"));
    MorphTestExpectNear(result.vertices[0].position, {0, 0, 2}, "in range");
    MorphTestExpectNear(result.max, {1, 1, 2}, "bounds");
}

// Only the position and the normal are copied: other destination fields keep
// their bytes.
TEST(ModelMorphVerticesTest, OtherDestinationFieldsAreKept) {
    const uint32_t destFvf = MORPH_TEST_NORMAL_FVF | GR_FVF_DIFFUSE;
    ASSERT_EQ(GrFvfVertexSize(destFvf), 28u);
    std::vector<uint8_t> dest(28 * kMorphTestBase.size(), 0xAB);
    const CMorphTestTargets records(kMorphTestTargets);
    const float weights[] = {1.0f, 0.0f};
    Vec3 min{0, 0, 0}, max{1, 1, 0};
    ModelMorphVertices(2, records.Data(), weights, kMorphTestBase.data(), MORPH_TEST_NORMAL_FVF, dest.data(), destFvf,
                       3, &min, &max);
    Vec3 position1;
    std::memcpy(&position1, &dest[28], sizeof(position1));
    MorphTestExpectNear(position1, {3, 0, 0}, "moved");
    for (size_t v = 0; v < kMorphTestBase.size(); ++v)
        for (size_t k = 24; k < 28; ++k)
            EXPECT_EQ(dest[v * 28 + k], 0xAB) << v;
}

TEST(ModelMorphFrameTest, PackAndUnpack) {
    EXPECT_EQ(ModelMorphPackFrameVector({0, 0, 1}), 0x8080FFu);
    EXPECT_EQ(ModelMorphPackFrameVector({-1, 1, 0}), 0x00FF80u);
    EXPECT_EQ(ModelMorphPackFrameVector({2, -2, 0.5f}), 0xFF00BFu);  // clamped
    MorphTestExpectNear(ModelMorphUnpackFrameVector(0x00FF80u), {-0.707103f, 0.707103f, 0.002773f}, "unpack");
    const Vec3 unit = ModelMorphUnpackFrameVector(0x8080FFu);
    EXPECT_NEAR(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z, 1.0f, 1e-6f);
}

// A normal delta turns the frame: the normal follows, the tangent and the
// bitangent stay square to it; a tiny offset leaves the words as they are.
TEST(ModelMorphFrameTest, NormalDeltasTurnTheFrame) {
    struct SFrameVertex {
        Vec3 position;
        uint32_t frame[3];
    };
    const uint32_t up = ModelMorphPackFrameVector({0, 0, 1});
    const uint32_t east = ModelMorphPackFrameVector({1, 0, 0});
    const uint32_t north = ModelMorphPackFrameVector({0, 1, 0});
    const SFrameVertex base[1] = {{{0, 0, 0}, {up, east, north}}};
    struct Case {
        const char* what;
        Vec3 delta;
        Vec3 frame[3];  // normal, tangent, bitangent
    };
    const float h = 0.707107f;
    const Case cases[] = {
        {"tiny", {0, 0, 0.0005f}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {"toward x", {1, 0, 0}, {{h, 0, h}, {h, 0, -h}, {0, 1, 0}}},
        {"toward y", {0, 1, 0}, {{0, h, h}, {1, 0, 0}, {0, h, -h}}},
    };
    for (const Case& c : cases) {
        const CMorphTestTargets records({{{}, {{0, c.delta}}}});
        SFrameVertex dest[1] = {};
        const float weight = 1.0f;
        Vec3 min{0, 0, 0}, max{0, 0, 0};
        ModelMorphVertices(1, records.Data(), &weight, base, MORPH_TEST_FRAME_FVF, dest, MORPH_TEST_FRAME_FVF, 1, &min,
                           &max);
        if (c.delta.x == 0 && c.delta.y == 0) {
            EXPECT_EQ(dest[0].frame[0], up) << c.what;
            EXPECT_EQ(dest[0].frame[1], east) << c.what;
            EXPECT_EQ(dest[0].frame[2], north) << c.what;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = ModelMorphUnpackFrameVector(dest[0].frame[k]);
            EXPECT_NEAR(v.x, c.frame[k].x, 0.02f) << c.what << " " << k;
            EXPECT_NEAR(v.y, c.frame[k].y, 0.02f) << c.what << " " << k;
            EXPECT_NEAR(v.z, c.frame[k].z, 0.02f) << c.what << " " << k;
        }
    }
}
