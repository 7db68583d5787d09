/*
 * Checks the model subsystem's helpers around the animation kit: name tokens, matrix layouts,
 * curves, vertex formats, bone and animation look-ups, track masks and mirror names. Most tests
 * run a table of cases in a loop and stream the case into the failure text. Skeletons, banks and
 * meshes are built in memory, either by CModelGlueTestRecords or by the kit's own builders. Bad
 * input runs with a CAssertCatcher in scope, so the assertion can be checked along with the
 * fallback result. The variant counter outlives a test, so expectations are worked out from its
 * current value and not from a fixed start.
 */
#include "Engine/Model/ModelGranny.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelGlueTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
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
    // The order of the parts matters: the first name gives the token of "Hand", the second that of
    // "Skel".
    EXPECT_NE(ModelTokenFromName("Skel:Hand"), ModelTokenFromName("Hand:Skel"));
    EXPECT_EQ(ModelTokenFromName(nullptr), TOKEN64_INVALID);
}

// A random affine matrix in the kit's layout, with the axes in rows 0 to 2 and the translation in
// row 3. The last column is fixed at 0, 0, 0, 1 because Transform has no room for it: the way back
// can only restore these constants.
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
    // A fixed seed repeats the same 20 matrices on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int n = 0; n < 20; ++n) {
        const Matrix kit = ModelGrannyTestKitMatrix(random);
        Transform transform;
        ModelMatrixFromGranny(&transform, kit);
        for (int i = 0; i < 3; ++i) {
            // Transform is the kit's matrix transposed, with the translation moved from row 3 to
            // column 3. Values are only moved and never computed, hence the exact comparison.
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(transform.m[i][j], kit.m[j][i]);
            EXPECT_EQ(transform.m[i][3], kit.m[3][i]);
        }
        const Vec3 p = {1.5f, -2.0f, 0.25f};
        // One point goes through both layouts. The sums may be rounded in a different order, so
        // this comparison needs a tolerance.
        const Vec3 a = ModelGrannyTransformPoint(kit, p);
        const Vec3 b = MathTransformPoint(transform, p);
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);

        Matrix back;
        // The fill makes an element that ModelMatrixToGranny leaves unwritten show up below, the
        // constant last column included. The comparison is of bytes, so -0.0 in that column would
        // fail too.
        std::memset(&back, 0x7F, sizeof(back));
        ModelMatrixToGranny(&back, transform);
        EXPECT_EQ(std::memcmp(&back, &kit, sizeof(back)), 0);
    }
}

TEST(ModelGrannyTest, PointTransformUsesRowsAsAxes) {
    Matrix kit = {{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 20, 30, 1}}};
    const Vec3 p = ModelGrannyTransformPoint(kit, {1, 10, 100});
    // x is 1*1 + 10*4 + 100*7 + 10 = 751. Taking the columns as axes would give 1 + 20 + 300 + 10
    // = 331, so a mix-up of the layouts cannot pass.
    EXPECT_EQ(p, (Vec3{1 + 40 + 700 + 10, 2 + 50 + 800 + 20, 3 + 60 + 900 + 30}));
}

TEST(ModelGrannyTest, Transpose3x3KeepsTheTranslation) {
    Transform t = {{{1, 2, 3, 10}, {4, 5, 6, 20}, {7, 8, 9, 30}}};
    // Works in place, so each pair has to be swapped and not overwritten: the 2 at [0][1] and the
    // 4 at [1][0] change places while 10, 20 and 30 stay in the fourth column.
    ModelTransformTranspose3x3(&t);
    const Transform expected = {{{1, 4, 7, 10}, {2, 5, 8, 20}, {3, 6, 9, 30}}};
    EXPECT_EQ(std::memcmp(&t, &expected, sizeof(t)), 0);
}

TEST(ModelGrannyTest, VectorCurveHoldsEndsAndBlendsBetween) {
    // Two keys share the time 1, which makes a jump from 10 to 20 and an interval of zero length
    // that must never be divided by. Time 2 lies half way between the last two keys, so {20, 0, 0}
    // and {40, 4, 0} give {30, 2, 0}.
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
    // Times outside the keys hold the end values: -1 gives the first and 9 the last. NaN compares
    // false with every key time and is expected to give the first value, so it does not spread
    // into the pose.
    for (const auto& c : cases) {
        const Vec3 v = ModelCurveSampleVector(times, values, 4, c.t);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.t;
    }
    // A single key has no interval to blend over, so its value comes back unchanged before, at and
    // after its time.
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
    // The keys' dot product is -h, so one of them has to change sign before blending. Half of the
    // quarter turn is 45 degrees, whose half angle is MATH_PI / 8: z is about 0.383 and w about
    // 0.924. Blending the keys as stored would give z near -0.924 and w near 0.383.
    const Quat q = ModelCurveSampleQuat(times, values, 2, 0.5f);
    const float angle = MATH_PI / 8.0f;
    EXPECT_NEAR(q.z, std::sin(angle), 1e-4f);
    EXPECT_NEAR(q.w, std::cos(angle), 1e-4f);
    // The plain average of the two keys, once their signs agree, has a length of only about 0.92,
    // so a linear blend must be normalised to pass.
    EXPECT_NEAR(MathDot(q, q), 1.0f, 1e-4f);
}

TEST(ModelGrannyTest, CurveWithoutKeysAsserts) {
    CAssertCatcher catcher;
    EXPECT_EQ(ModelCurveSampleVector(nullptr, nullptr, 0, 1.0f), (Vec3{}));
    EXPECT_EQ(ModelCurveSampleQuat(nullptr, nullptr, 0, 1.0f), MATH_QUAT_IDENTITY);
    // One assertion for each call, and each still returns a usable value: the zero vector or the
    // identity rotation.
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
    // Vertices are 36 bytes apart with the position first. A wrong stride would read a 1000 and
    // show it in max. Each axis is taken by itself: min gets -4 from the second vertex, -2 from
    // the first and -6 from the third.
    ModelVertexBounds(vertices.data(), 3, fvf, &min, &max);
    EXPECT_EQ(min, (Vec3{-4, -2, -6}));
    EXPECT_EQ(max, (Vec3{2, 5, 3}));
    // With one vertex both corners equal it. Bounds that started from zero instead of the first
    // vertex would give a min of {0, -2, 0} here.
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
        // Starting from 9 shows that a refused call still writes both outputs, as zeros.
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
    // The fourth element is a guard past the count of 3 and has to stay 7. The calls build on each
    // other: -2 * 0.5 gives -1, then adding -2 * 2 gives -5, and the negation turns it to 5. The
    // last call covers two elements, so the 10 keeps its sign.
    float out[4] = {7, 7, 7, 7};
    ModelFloatsCopyScaled(out, in, 3, 0.5f);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.5f, -1, 2, 7}));
    ModelFloatsAddScaled(out, in, 3, 2.0f);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{2.5f, -5, 10, 7}));
    ModelFloatsNegate(out, 2);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{-2.5f, 5, 10, 7}));
}

TEST(ModelGrannyTest, VertexMembersMapToFormatBits) {
    // Names match whatever their case, and an unknown name gives 0. The near misses matter:
    // "DiffuseColor1" has no bit although "DiffuseColor0" has, and GR_FVF_BITANGENT belongs to
    // "Binormal", not to "Bitangent".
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
    // The two kinds of texture set take eight neighbouring bits each, shifted by the set number:
    // set 3 is 0x800 for the first kind and 0x80000 for the F16 kind.
    for (uint32_t k = 0; k < 8; ++k) {
        const std::string set = std::to_string(k);
        EXPECT_EQ(ModelGrannyVertexMemberFvf(("TextureCoordinates" + set).c_str()), 0x100u << k);
        EXPECT_EQ(ModelGrannyVertexMemberFvf(("texturecoordinatesf16_" + set).c_str()), 0x10000u << k);
    }
    EXPECT_EQ(ModelGrannyVertexMemberFvf(nullptr), 0u);
}

Token64 ModelGrannyTestToken(const char* text) {
    return Token64FromStr(text);
}

TEST(ModelGrannyTest, FindBoneByTokenOfNameOrTextAfterFirstColon) {
    CModelGlueTestRecords records;
    // A bone answers to its whole name or to the text after its first colon, so "a:b:Foot" is
    // found as "b:Foot" but not as "Foot". Bone 4 repeats "Hand", and the lower index 1 has to
    // win. Bone 3 has no name and must not disturb the search.
    const ModelGrannySkeleton* skeleton = records.Skeleton(
        {{"Root", -1}, {"Skel:Hand", 0}, {"a:b:Foot", 1}, {nullptr, 0}, {"Hand", 0}});
    struct {
        const char* text;
        int32_t bone;
    } const cases[] = {
        {"Root", 0}, {"Hand", 1}, {"Skel", -1}, {"Foot", -1}, {"b:Foot", 2}, {"Knee", -1},
    };
    for (const auto& c : cases) {
        const Token64 token = ModelGrannyTestToken(c.text);
        EXPECT_EQ(ModelFindBone(skeleton, token), c.bone) << c.text;
        // The record is the found bone's own entry in the skeleton's array, so the addresses are
        // compared, with null where the index is -1.
        const ModelBoneData* record = ModelFindBoneRecord(skeleton, token);
        EXPECT_EQ(record, c.bone < 0 ? nullptr : &skeleton->Bones.Data()[c.bone]) << c.text;
    }
    EXPECT_EQ(ModelFindBone(nullptr, ModelGrannyTestToken("Root")), -1);
    EXPECT_EQ(ModelFindBoneRecord(nullptr, ModelGrannyTestToken("Root")), nullptr);
}

TEST(ModelGrannyTest, BoneTokenAtUsesTheLastColon) {
    CModelGlueTestRecords records;
    const ModelGrannySkeleton* skeleton = records.Skeleton({{"a:b:Foot", -1}, {nullptr, 0}});
    // The last colon counts here, while ModelFindBone goes by the first. The token given for
    // "a:b:Foot" therefore does not find that bone again through ModelFindBone.
    EXPECT_EQ(ModelBoneTokenAt(skeleton, 0), ModelGrannyTestToken("Foot"));
    // A bone without a name, an index one past the end and a null skeleton all give the invalid
    // token.
    EXPECT_EQ(ModelBoneTokenAt(skeleton, 1), TOKEN64_INVALID);
    EXPECT_EQ(ModelBoneTokenAt(skeleton, 2), TOKEN64_INVALID);
    EXPECT_EQ(ModelBoneTokenAt(nullptr, 0), TOKEN64_INVALID);
}

TEST(ModelGrannyTest, BoneChildrenListEveryChildInOrder) {
    CModelGlueTestRecords records;
    const ModelGrannySkeleton* skeleton =
        records.Skeleton({{"a", -1}, {"b", 0}, {"c", 0}, {"d", 1}, {"e", 0}, {"f", -1}});
    // Only direct children are listed: "d" is under "b" and so missing from the list of "a".
    // Parent -1 lists the roots, 0 and 5, and an index past the last bone gives an empty list.
    struct {
        int32_t bone;
        std::vector<int32_t> children;
    } const cases[] = {
        {0, {1, 2, 4}}, {1, {3}}, {3, {}}, {-1, {0, 5}}, {9, {}},
    };
    for (const auto& c : cases) {
        TFArray<int32_t> children;
        // A value left in the array beforehand shows that the call replaces the contents and does
        // not append to them.
        children.Add(77);
        ModelBoneChildren(skeleton, c.bone, &children);
        EXPECT_EQ(std::vector<int32_t>(children.begin(), children.end()), c.children) << c.bone;
    }
}

// Mirrored names are written from tokens, not from the text typed in the test. Passing the
// expected text through a token as well keeps the comparison independent of how a token spells its
// name.
std::string ModelGrannyTestTokenText(const char* text) {
    char buffer[32];
    Token64ToStr(Token64FromStr(text), buffer, sizeof(buffer));
    return buffer;
}

TEST(ModelGrannyTest, MirrorNamesSwapTheTextAfterTheLastColon) {
    TDictionary<Token64, Token64> map;
    // An entry works in one direction only, so both are stored; the "Skel:RHand" case needs the
    // second.
    map.Set(ModelGrannyTestToken("LHand"), ModelGrannyTestToken("RHand"));
    map.Set(ModelGrannyTestToken("RHand"), ModelGrannyTestToken("LHand"));
    const std::string right = ModelGrannyTestTokenText("RHand");
    struct {
        const char* name;
        std::string mirror;
    } const cases[] = {
        {"Skel:LHand", "Skel:" + right},
        {"a:b:LHand", "a:b:" + right},
        {"LHand", right},
        {"Skel:RHand", "Skel:" + ModelGrannyTestTokenText("LHand")},
        {"Skel:Foot", "Skel:Foot"},
        {"LHand:Skel", "LHand:Skel"},
    };
    // Only the text after the last colon is looked up. "Skel:Foot" has no entry and stays as it
    // is, and so does "LHand:Skel", whose key stands in front of the colon.
    for (const auto& c : cases) {
        char out[64];
        ModelMirrorNameCallback(c.name, out, sizeof(out), &map);
        EXPECT_EQ(std::string(out), c.mirror) << c.name;
    }
    char out[64];
    // Without a map the name is copied unchanged.
    ModelMirrorNameCallback("Skel:LHand", out, sizeof(out), nullptr);
    EXPECT_STREQ(out, "Skel:LHand");
    map.Clear();
}

TEST(ModelGrannyTest, MirrorNamesStayWithinTheBuffer) {
    TDictionary<Token64, Token64> map;
    map.Set(ModelGrannyTestToken("LHand"), ModelGrannyTestToken("RHand"));
    // "Skel:" and a five-letter token text need 11 bytes with the terminator, so sizes 1 to 10 cut
    // the name and 11 and 12 hold it whole. Size 1 leaves room for the terminator alone.
    for (unsigned size = 1; size <= 12; ++size) {
        char out[16];
        // The fill reveals a write to out[size], the first byte past the size passed in. With 16
        // bytes, that byte is inside the array even for size 12.
        std::memset(out, '#', sizeof(out));
        ModelMirrorNameCallback("Skel:LHand", out, size, &map);
        EXPECT_LT(std::strlen(out), size) << size;
        EXPECT_EQ(out[size], '#') << size;
        EXPECT_EQ(std::string(out), ("Skel:" + ModelGrannyTestTokenText("RHand")).substr(0, size - 1))
            << size;
    }
    map.Clear();
}

// Variant selection and its counter are process-wide.
class ModelGrannyAnimTest : public ::testing::Test {
protected:
    // Runs even after a fatal failure in the test body, so a test that turns selection off cannot
    // change the tests after it.
    void TearDown() override { ModelSetAnimVariantSelection(true); }

    // Position of the record in the bank.
    int IndexOf(const ModelAnimationData* record) const {
        // Records are compared by address, so a null or a record of another bank gives -1, which
        // no test expects as a position.
        for (uint32_t i = 0; i < m_bank->animations.Count(); ++i) {
            if (m_bank->animations.Data()[i].Get() == record)
                return int(i);
        }
        return -1;
    }

    // Has to be declared before m_bank, as do the tokens: members are initialised in the order of
    // declaration, and m_bank is built from them.
    CModelGlueTestRecords m_records;
    // A (1) plays variants C (2) and D (3) in turn with itself.
    const Token64 m_a = Token64FromStr("Attack");
    const Token64 m_b = Token64FromStr("Block");
    // The second record under m_a, at position 4, is a decoy: the search has to stop at position 1
    // and never return 4.
    const ModelFileAnimationBank* m_bank = m_records.Bank({
        {m_b},
        {m_a, 0, 0, {2, 3}},
        {Token64FromStr("AttackC")},
        {Token64FromStr("AttackD")},
        {m_a},
    });
};

TEST_F(ModelGrannyAnimTest, VariantsTakeTurnsByTheCounter) {
    ASSERT_TRUE(ModelGetAnimVariantSelection());
    for (int call = 0; call < 7; ++call) {
        const ModelAnimationData* found = ModelFindAnimation(m_bank->animations, m_a);
        // The find steps the counter before it chooses, so the counter is read after the call. The
        // cycle is three long, two variants and the record itself: a counter of 7 leaves 1 and
        // plays position 3, one of 8 leaves 2 and plays position 1.
        const uint32_t k = ModelAnimVariantCounter() % 3;
        EXPECT_EQ(IndexOf(found), k == 0 ? 2 : k == 1 ? 3 : 1) << call;
    }
    const uint32_t counter = ModelAnimVariantCounter();
    EXPECT_EQ(IndexOf(ModelFindAnimation(m_bank->animations, m_b)), 0);
    // A record without variants steps the counter as well, but a token that is not in the bank
    // does not.
    EXPECT_EQ(ModelAnimVariantCounter(), counter + 1);
    EXPECT_EQ(ModelFindAnimation(m_bank->animations, Token64FromStr("Dance")), nullptr);
    EXPECT_EQ(ModelAnimVariantCounter(), counter + 1);
}

TEST_F(ModelGrannyAnimTest, VariantSelectionOffPlaysTheRecord) {
    ModelSetAnimVariantSelection(false);
    for (int call = 0; call < 4; ++call) {
        // Switching selection off changes the record chosen, not the counting: each successful
        // find still makes one step.
        const uint32_t counter = ModelAnimVariantCounter();
        EXPECT_EQ(IndexOf(ModelFindAnimation(m_bank->animations, m_a)), 1);
        EXPECT_EQ(ModelAnimVariantCounter(), counter + 1);
    }
}

TEST_F(ModelGrannyAnimTest, ManyTokensShareOneCounterStep) {
    const Token64 tokens[] = {Token64FromStr("Dance"), m_a, m_b, m_a};
    for (int call = 0; call < 3; ++call) {
        const uint32_t counter = ModelAnimVariantCounter();
        const ModelAnimationData* out[4] = {};
        // The whole list shares one counter value, so both entries of m_a get the same record,
        // where two single finds would get neighbours in the cycle. The unknown first token gives
        // null and does not stop the rest.
        ModelFindAnimations(m_bank->animations, 4, tokens, out);
        EXPECT_EQ(ModelAnimVariantCounter(), counter + 1);
        const uint32_t k = (counter + 1) % 3;
        EXPECT_EQ(out[0], nullptr);
        EXPECT_EQ(IndexOf(out[1]), k == 0 ? 2 : k == 1 ? 3 : 1);
        EXPECT_EQ(IndexOf(out[2]), 0);
        EXPECT_EQ(out[3], out[1]);
    }
    const uint32_t counter = ModelAnimVariantCounter();
    // Starts out non-null, so the null afterwards proves that the slot was written. With no token
    // found the counter stays where it was.
    const ModelAnimationData* none = m_records.New<ModelAnimationData>();
    ModelFindAnimations(m_bank->animations, 1, tokens, &none);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(ModelAnimVariantCounter(), counter);
}

TEST_F(ModelGrannyAnimTest, BadVariantsFallBackToTheRecord) {
    const ModelFileAnimationBank* bank = m_records.Bank({
        {m_a, 0, 0, {99}},
        {m_b, 0, 0, {0, 0, 0, 0, 0}},
    });
    for (int call = 0; call < 2; ++call) {
        CAssertCatcher catcher;
        // Index 99 is outside this bank of two, so the record itself has to come back whichever
        // turn the counter has reached.
        EXPECT_EQ(ModelFindAnimation(bank->animations, m_a), bank->animations.Data()[0].Get());
        const ModelAnimationData* b = ModelFindAnimation(bank->animations, m_b);
        // All stored variants name position 0, so position 0 or the record itself is right,
        // depending on where earlier finds left the counter.
        EXPECT_TRUE(b == bank->animations.Data()[0].Get() || b == bank->animations.Data()[1].Get());
        EXPECT_TRUE(catcher.Saw("stored <= MODEL_ANIM_MAX_VARIANTS"));
    }
    // Five stored variants count as three: a cycle of four.
    std::vector<const ModelAnimationData*> seen;
    CAssertCatcher catcher;
    // Eight calls cover two cycles of four. If all five variants counted, the record itself would
    // return only after six calls, and one of the pairs below would differ.
    for (int call = 0; call < 8; ++call)
        seen.push_back(ModelFindAnimation(bank->animations, m_b));
    for (int call = 0; call < 4; ++call)
        EXPECT_EQ(seen[call], seen[call + 4]);
}

TEST(ModelGrannyTest, SortedListsSearchTokensUnsigned) {
    CModelGlueTestRecords records;
    // Ascending as unsigned numbers. The last two have the top bit set, so a signed comparison
    // would put them before 1 and a search relying on the order would miss tokens.
    const Token64 tokens[] = {1, 7, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000001ull, 0xFFFFFFFF00000000ull};
    std::vector<ModelCompoundAnimationData> compounds;
    for (const Token64 token : tokens)
        compounds.push_back({token, token + 1, 0, 0});
    const ModelFileAnimationBank* bank = records.Bank({}, compounds);

    auto* skeletonData = records.New<ModelSkeletonData>();
    auto* masks = records.New<ModelTrackMask>(5);
    for (int i = 0; i < 5; ++i)
        masks[i].token = tokens[i];
    skeletonData->trackMasks.Set(masks, 5);

    for (int i = 0; i < 5; ++i) {
        const ModelCompoundAnimationData* compound = ModelFindCompoundAnimation(bank, tokens[i]);
        ASSERT_NE(compound, nullptr) << i;
        EXPECT_EQ(compound->start, tokens[i] + 1);
        EXPECT_EQ(ModelFindTrackMask(skeletonData, tokens[i]), &masks[i]) << i;
    }
    // One token below the first entry, one between 1 and 7, one in the gap where the top bit
    // changes, and one above the last.
    for (const Token64 missing : {Token64(0), Token64(5), Token64(0x8000000000000000ull), ~Token64(0)}) {
        EXPECT_EQ(ModelFindCompoundAnimation(bank, missing), nullptr);
        EXPECT_EQ(ModelFindTrackMask(skeletonData, missing), nullptr);
    }
    EXPECT_EQ(ModelFindCompoundAnimation(nullptr, 1), nullptr);
    EXPECT_EQ(ModelFindTrackMask(nullptr, 1), nullptr);
}

// A one-triangle mesh made by the kit. The mesh pointer is taken from the bytes of block, so block
// must stay alive and unchanged while it is used; a copy of the struct would still hold the
// pointer of the first.
struct ModelGrannyTestMesh {
    std::vector<uint8_t> block;
    const Granny::Mesh* mesh = nullptr;

    ModelGrannyTestMesh(const std::vector<std::string>& members, const std::vector<std::string>& morph) {
        Granny::MeshDesc desc;
        desc.name = "Mesh";
        // The size of 12 and the 36 zero bytes give three vertices whatever members are named,
        // since these tests look only at the names.
        desc.vertices = {members, 12, std::vector<uint8_t>(36)};
        if (!morph.empty())
            desc.morphTargets.push_back({"Smile", {morph, 12, std::vector<uint8_t>(36)}});
        desc.indices = {0, 1, 2};
        Granny::BuildMesh(desc, &block);
        EXPECT_TRUE(Granny::CheckMesh(block.data(), block.size()));
        mesh = Granny::MeshFromBlob(block.data());
    }
};

TEST(ModelGrannyTest, MeshFvfOfVerticesOrFirstMorphTarget) {
    const ModelGrannyTestMesh mesh({"Position", "normal", "TextureCoordinates0", "DiffuseColor0"},
                                   {"Position", "Normal"});
    // Index 0 asks for the mesh's own vertices and 1 for its first morph target, whose members may
    // be fewer.
    EXPECT_EQ(ModelGrannyMeshFvf(mesh.mesh, 0), GR_FVF_POSITION | GR_FVF_NORMAL | 0x100u | GR_FVF_DIFFUSE);
    EXPECT_EQ(ModelGrannyMeshFvf(mesh.mesh, 1), GR_FVF_POSITION | GR_FVF_NORMAL);
    const ModelGrannyTestMesh plain({"Position", "TextureCoordinatesF16_1"}, {});
    EXPECT_EQ(ModelGrannyMeshFvf(plain.mesh, 0), GR_FVF_POSITION | 0x20000u);
    // With no morph target the answer is 0, not the format of the mesh's own vertices.
    EXPECT_EQ(ModelGrannyMeshFvf(plain.mesh, 1), 0u);
}

TEST(ModelGrannyTest, MeshFvfAssertsOnUnknownOrTooManyMembers) {
    {
        const ModelGrannyTestMesh mesh({"Position", "Colour", "Normal"}, {});
        CAssertCatcher catcher;
        // An unknown member asserts and adds no bit, but the loop goes on: "Normal" after it is
        // still counted.
        EXPECT_EQ(ModelGrannyMeshFvf(mesh.mesh, 0), GR_FVF_POSITION | GR_FVF_NORMAL);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Unknown granny vertex attribute - Colour"});
    }
    // Exactly the largest number of members passes without an assertion; repeating "Position" only
    // sets the same bit again.
    std::vector<std::string> members(MAX_GRANNY_VERTEX_ELEMENTS, "Position");
    {
        const ModelGrannyTestMesh mesh(members, {});
        CAssertCatcher catcher;
        EXPECT_EQ(ModelGrannyMeshFvf(mesh.mesh, 0), GR_FVF_POSITION);
        EXPECT_EQ(catcher.Count(), 0u);
    }
    // One member past the limit: it asserts and is left out, so GR_FVF_NORMAL is missing from the
    // result.
    members.push_back("Normal");
    {
        const ModelGrannyTestMesh mesh(members, {});
        CAssertCatcher catcher;
        EXPECT_EQ(ModelGrannyMeshFvf(mesh.mesh, 0), GR_FVF_POSITION);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"elemIndex < MAX_GRANNY_VERTEX_ELEMENTS"});
    }
}

// Lets a unique_ptr hand a mask from Granny::NewTrackMask back to the kit instead of using delete,
// also when a test leaves early.
struct ModelGrannyTrackMaskDeleter {
    void operator()(Granny::TrackMask* mask) const { Granny::FreeTrackMask(mask); }
};

std::vector<float> ModelGrannyTestWeights(const Granny::TrackMask* mask) {
    std::vector<float> weights;
    for (uint32_t i = 0; i < mask->BoneWeights.Count(); ++i)
        weights.push_back(Granny::GetTrackMaskBoneWeight(mask, int32_t(i)));
    return weights;
}

TEST(ModelGrannyTest, BuildTrackMaskTakesTheLargestWeightOfTheNamedMasks) {
    CModelGlueTestRecords records;
    const Token64 upper = Token64FromStr("Upper");
    const Token64 lower = Token64FromStr("Lower");
    // Sorted by token: "Upper" before "Lower".
    ASSERT_LT(upper, lower);
    const Granny::TrackMaskDesc descs[2] = {{0.25f, {1.0f, 0.0f}}, {0.0f, {0.0f, 0.5f, 1.0f, 0.0f}}};
    auto* masks = records.New<ModelTrackMask>(2);
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> blob;
        Granny::BuildTrackMask(descs[i], &blob);
        ASSERT_TRUE(Granny::CheckTrackMask(blob.data(), blob.size()));
        // The blob is gone at the end of this turn of the loop, so the mask record is given a copy
        // from the records' heap.
        auto* bytes = static_cast<uint8_t*>(records.Heap().Dup(blob.data(), unsigned(blob.size()), 16));
        masks[i].data.trackMask.Set(bytes, uint32_t(blob.size()));
        masks[i].token = i ? lower : upper;
    }
    auto* skeletonData = records.New<ModelSkeletonData>();
    skeletonData->trackMasks.Set(masks, 2);

    const Token64 missing = Token64FromStr("Tail");
    const struct {
        std::vector<Token64> tokens;
        std::vector<float> weights;
    } cases[] = {
        {{}, {1, 1, 1, 1}},
        {{lower}, {0, 0.5f, 1, 0}},
        // Past its weights "Upper" gives its default.
        {{upper}, {1, 0, 0.25f, 0.25f}},
        {{upper, lower}, {1, 0.5f, 1, 0.25f}},
        {{missing, lower, missing}, {0, 0.5f, 1, 0}},
        {{missing}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Granny::TrackMask, ModelGrannyTrackMaskDeleter> mask(Granny::NewTrackMask(0.5f, 4));
        // The target starts at 0.5, yet no tokens give all 1 and only unknown tokens give all 0,
        // so the old weights are replaced and not mixed in. For both masks the third bone takes
        // the larger of 0.25 and 1.
        ModelBuildTrackMask(skeletonData, unsigned(c.tokens.size()), c.tokens.data(), mask.get());
        EXPECT_EQ(ModelGrannyTestWeights(mask.get()), c.weights) << c.tokens.size();
    }
}

TEST(ModelGrannyTest, MirrorNamesPairBonesThroughTheKit) {
    Granny::SkeletonDesc desc;
    desc.name = "Hero";
    for (const char* name : {"Hero:Root", "Hero:LHand", "Hero:RHand", "Hero:LFoot"}) {
        Granny::BoneDesc bone;
        bone.name = name;
        // The list is empty only for the first bone, which becomes the root; the others are its
        // children.
        bone.parentIndex = desc.bones.empty() ? Granny::NO_PARENT : 0;
        Granny::MakeIdentity(&bone.localTransform);
        desc.bones.push_back(bone);
    }
    std::vector<uint8_t> block;
    Granny::BuildSkeleton(desc, &block);
    const auto* skeleton = reinterpret_cast<const Granny::Skeleton*>(block.data());
    ASSERT_TRUE(Granny::CheckSkeleton(skeleton, block.data(), block.size()));

    TDictionary<Token64, Token64> map;
    const Token64 left = Token64FromStr("LHand");
    const Token64 right = Token64FromStr("RHand");
    map.Set(left, right);
    map.Set(right, left);
    map.Set(Token64FromStr("LFoot"), Token64FromStr("RFoot"));  // no such bone
    // The mirror is built inside these bytes, so the vector has to outlive it and must not be
    // resized.
    std::vector<uint8_t> spec(Granny::GetMirrorSpecSize(4));
    Granny::MirrorSpec* mirror =
        Granny::NewMirrorSpecInPlace(4, Granny::MIRROR_AXIS_X, spec.data(), spec.size());
    ASSERT_TRUE(Granny::SetMirrorBonesByName(mirror, skeleton, ModelMirrorNameCallback, &map));
    // The root has no entry and mirrors to itself, and bones 1 and 2 trade places. "LFoot" maps to
    // a bone the skeleton lacks, so bone 3 also stays its own mirror.
    const int32_t expected[4] = {0, 2, 1, 3};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Granny::GetMirrorBone(mirror, i), expected[i]) << i;
    map.Clear();
}

}  // namespace
