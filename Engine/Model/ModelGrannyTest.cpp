#include "Engine/Model/ModelGranny.h"

#include "Engine/Gr/GrFvf.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(ModelGrannyTest, TokenFromNameTakesTheTextAfterTheLastColon) {
    struct {
        const char* name;
        const char* text;
    } const cases[] = {
        {"Hand", "Hand"},
        {"Skel:Hand", "Hand"},
        {"a:b:Hand02", "Hand02"},
        {"Hand:", ""},
        {":Foot", "Foot"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelTokenFromName(c.name), Token64FromStr(c.text)) << c.name;
    EXPECT_NE(ModelTokenFromName("Skel:Hand"), ModelTokenFromName("Hand:Skel"));
    EXPECT_EQ(ModelTokenFromName(nullptr), TOKEN64_INVALID);
}

Matrix ModelGrannyTestKitMatrix(std::mt19937& random) {
    std::uniform_real_distribution<float> range(-3.0f, 3.0f);
    Matrix m;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = range(random);
        m.m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
    return m;
}

TEST(ModelGrannyTest, MatricesChangeLayoutAndPlacePointsAlike) {
    std::mt19937 random(7);
    for (int n = 0; n < 20; ++n) {
        const Matrix kit = ModelGrannyTestKitMatrix(random);
        Transform transform;
        ModelMatrixFromGranny(&transform, kit);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(transform.m[i][j], kit.m[j][i]);
            EXPECT_EQ(transform.m[i][3], kit.m[3][i]);
        }
        const Vec3 p = {1.5f, -2.0f, 0.25f};
        const Vec3 a = ModelGrannyTransformPoint(kit, p);
        const Vec3 b = MathTransformPoint(transform, p);
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);

        Matrix back;
        std::memset(&back, 0x7F, sizeof(back));
        ModelMatrixToGranny(&back, transform);
        EXPECT_EQ(std::memcmp(&back, &kit, sizeof(back)), 0);
    }
}

TEST(ModelGrannyTest, PointTransformUsesRowsAsAxes) {
    Matrix kit = {{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 20, 30, 1}}};
    const Vec3 p = ModelGrannyTransformPoint(kit, {1, 10, 100});
    EXPECT_EQ(p, (Vec3{1 + 40 + 700 + 10, 2 + 50 + 800 + 20, 3 + 60 + 900 + 30}));
}

TEST(ModelGrannyTest, Transpose3x3KeepsTheTranslation) {
    Transform t = {{{1, 2, 3, 10}, {4, 5, 6, 20}, {7, 8, 9, 30}}};
    ModelTransformTranspose3x3(&t);
    const Transform expected = {{{1, 4, 7, 10}, {2, 5, 8, 20}, {3, 6, 9, 30}}};
    EXPECT_EQ(std::memcmp(&t, &expected, sizeof(t)), 0);
}

TEST(ModelGrannyTest, VectorCurveHoldsEndsAndBlendsBetween) {
    const float times[] = {0, 1, 1, 3};
    const Vec3 values[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {40, 4, 0}};
    struct {
        float t;
        Vec3 expected;
    } const cases[] = {
        {-1.0f, {0, 0, 0}},  {0.0f, {0, 0, 0}},  {0.25f, {2.5f, 0, 0}},
        // Of the keys at one time the earlier is reached first.
        {1.0f, {10, 0, 0}},  {2.0f, {30, 2, 0}}, {3.0f, {40, 4, 0}},
        {9.0f, {40, 4, 0}},  {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 v = ModelCurveSampleVector(times, values, 4, c.t);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.t;
    }
    const Vec3 single = {5, 6, 7};
    const float one = 2.0f;
    for (const float t : {0.0f, 2.0f, 4.0f})
        EXPECT_EQ(ModelCurveSampleVector(&one, &single, 1, t), single);
}

TEST(ModelGrannyTest, QuaternionCurveTakesTheShorterArc) {
    const float times[] = {0, 1};
    const float h = std::sqrt(0.5f);
    // A quarter turn about z, stored with the sign of the longer arc.
    const Quat values[] = {{0, 0, 0, 1}, {0, 0, -h, -h}};
    const Quat q = ModelCurveSampleQuat(times, values, 2, 0.5f);
    const float angle = MATH_PI / 8.0f;
    EXPECT_NEAR(q.z, std::sin(angle), 1e-4f);
    EXPECT_NEAR(q.w, std::cos(angle), 1e-4f);
    EXPECT_NEAR(MathDot(q, q), 1.0f, 1e-4f);
}

TEST(ModelGrannyTest, CurveWithoutKeysAsserts) {
    CAssertCatcher catcher;
    EXPECT_EQ(ModelCurveSampleVector(nullptr, nullptr, 0, 1.0f), (Vec3{}));
    EXPECT_EQ(ModelCurveSampleQuat(nullptr, nullptr, 0, 1.0f), MATH_QUAT_IDENTITY);
    EXPECT_EQ(catcher.Count(), 2u);
}

TEST(ModelGrannyTest, BoundsStepByTheFormatsStride) {
    const uint32_t fvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x100;
    const unsigned floats = GrFvfVertexSize(fvf) / 4;
    ASSERT_EQ(floats, 9u);
    std::vector<float> vertices(3 * floats, 1000.0f);  // the other fields lie outside
    const Vec3 positions[3] = {{1, -2, 3}, {-4, 5, 0}, {2, 2, -6}};
    for (int i = 0; i < 3; ++i)
        std::memcpy(&vertices[i * floats], &positions[i], sizeof(Vec3));
    Vec3 min;
    Vec3 max;
    ModelVertexBounds(vertices.data(), 3, fvf, &min, &max);
    EXPECT_EQ(min, (Vec3{-4, -2, -6}));
    EXPECT_EQ(max, (Vec3{2, 5, 3}));
    ModelVertexBounds(vertices.data(), 1, fvf, &min, &max);
    EXPECT_EQ(min, positions[0]);
    EXPECT_EQ(max, positions[0]);
}

TEST(ModelGrannyTest, BoundsRefuseMissingVertices) {
    const float vertex[3] = {1, 2, 3};
    struct {
        const void* data;
        unsigned count;
        uint32_t fvf;
        const char* assertion;
    } const cases[] = {
        {vertex, 0, GR_FVF_POSITION, "vertexCount > 0"},
        {nullptr, 1, GR_FVF_POSITION, "vertexData"},
        {vertex, 1, GR_FVF_DIFFUSE, "fvf & GR_FVF_POSITION"},
    };
    for (const auto& c : cases) {
        CAssertCatcher catcher;
        Vec3 min = {9, 9, 9};
        Vec3 max = {9, 9, 9};
        ModelVertexBounds(c.data, c.count, c.fvf, &min, &max);
        EXPECT_TRUE(catcher.Saw(c.assertion)) << c.assertion;
        EXPECT_EQ(min, (Vec3{}));
        EXPECT_EQ(max, (Vec3{}));
    }
}

TEST(ModelGrannyTest, FloatArrays) {
    const float in[3] = {1, -2, 4};
    float out[4] = {7, 7, 7, 7};
    ModelFloatsCopyScaled(out, in, 3, 0.5f);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.5f, -1, 2, 7}));
    ModelFloatsAddScaled(out, in, 3, 2.0f);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{2.5f, -5, 10, 7}));
    ModelFloatsNegate(out, 2);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{-2.5f, 5, 10, 7}));
}

TEST(ModelGrannyTest, VertexMembersMapToFormatBits) {
    struct {
        const char* name;
        uint32_t fvf;
    } const cases[] = {
        {"Position", GR_FVF_POSITION},     {"position", GR_FVF_POSITION},
        {"BoneWeights", GR_FVF_WEIGHTS},   {"BONEINDICES", GR_FVF_GROUP},
        {"Normal", GR_FVF_NORMAL},         {"DiffuseColor", GR_FVF_DIFFUSE},
        {"DiffuseColor0", GR_FVF_DIFFUSE}, {"Tangent", GR_FVF_TANGENT},
        {"Binormal", GR_FVF_BITANGENT},    {"TangentFrame", GR_FVF_TANGENT_FRAME},
        {"DiffuseColor1", 0},              {"Bitangent", 0},
        {"TextureCoordinates8", 0},        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelGrannyVertexMemberFvf(c.name), c.fvf) << c.name;
    for (uint32_t k = 0; k < 8; ++k) {
        const std::string set = std::to_string(k);
        EXPECT_EQ(ModelGrannyVertexMemberFvf(("TextureCoordinates" + set).c_str()), 0x100u << k);
        EXPECT_EQ(ModelGrannyVertexMemberFvf(("texturecoordinatesf16_" + set).c_str()), 0x10000u << k);
    }
    EXPECT_EQ(ModelGrannyVertexMemberFvf(nullptr), 0u);
}

}  // namespace
