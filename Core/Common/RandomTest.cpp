#include "Core/Common/Random.h"

#include "Core/Common/Prop.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <vector>

// Expected values were computed with a short Python program that runs the
// generator's step (q = s / 44488; r = s * 48271 - q * 2147483647 mod 2^32;
// r += 2^31 when r is negative as a 32-bit value; 0 becomes 123459876) and
// rounds to 32-bit floats with struct.pack('<f', x) after every float step.

namespace {

std::vector<uint32_t> RandomTestDraws(CRandom& random, unsigned count) {
    std::vector<uint32_t> values;
    for (unsigned i = 0; i < count; ++i)
        values.push_back(random.GetUnsigned());
    return values;
}

TEST(RandomTest, SequencesFromSeeds) {
    struct Case {
        uint32_t seed;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {1, {48271, 182605794, 1291394886, 1914720637, 2078669042}},
        {0, {264553971, 1346969079, 182032190, 1520243613, 2015741486}},  // 123459876
        {42, {2027382, 1226992407, 551494037, 961371815, 1404753842}},
        {0x35855C60, {1431660663, 1668103213, 1110850458, 1343276175, 163005907}},
        {0x7FFFFFFE, {2147435377, 1964926124, 1038694555, 1524157896, 1983535243}},
        {0xFFFFFFFF, {48271, 182605794, 1291394886, 1914720637, 2078669042}},
    };
    for (const Case& c : cases) {
        CRandom random(c.seed);
        EXPECT_EQ(RandomTestDraws(random, 5), c.values) << c.seed;
    }
}

// The textbook generator s * 48271 mod (2^31 - 1) agrees until Schrage's
// intermediate is negative; there this step adds 2^31 instead of 2^31 - 1.
TEST(RandomTest, DiffersFromTheTextbookStepOnlyByTheNegativeCorrection) {
    CRandom random(1);
    uint64_t reference = 1;
    for (unsigned i = 0; i < 4; ++i) {
        reference = reference * 48271 % 2147483647;
        EXPECT_EQ(random.GetUnsigned(), reference) << i;
    }
    reference = reference * 48271 % 2147483647;
    // From 1914720637: q = 43039, 1605 * 48271 - 3399 * 43039 < 0.
    EXPECT_EQ(random.GetUnsigned(), reference + 1);
}

TEST(RandomTest, SeedZeroIsTheSubstituteAndResetRestarts) {
    CRandom zero(0);
    CRandom substitute(RANDOM_SUBSTITUTE_SEED);
    EXPECT_EQ(zero.GetSeed(), 123459876u);
    EXPECT_EQ(zero.GetUnsigned(), substitute.GetUnsigned());

    CRandom random(5);
    const std::vector<uint32_t> first = RandomTestDraws(random, 3);
    random.Reset();
    EXPECT_EQ(RandomTestDraws(random, 3), first);
    random.Seed(1);
    EXPECT_EQ(random.GetSeed(), 1u);
    EXPECT_EQ(random.GetUnsigned(), 48271u);
}

TEST(RandomTest, RangeDraws) {
    struct Case {
        uint32_t min;
        uint32_t max;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {10, 20, {15, 13, 16, 18, 18}},
        {5, 5, {5, 5, 5, 5, 5}},
        // All 2^32 values: the draw itself (the span wraps to 0).
        {0, 0xFFFFFFFF, {2027382, 1226992407, 551494037, 961371815, 1404753842}},
        // A reversed range is the same range.
        {20, 10, {15, 13, 16, 18, 18}},
        {1, 0, {0, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        CRandom random(42);
        std::vector<uint32_t> values;
        for (unsigned i = 0; i < 5; ++i)
            values.push_back(random.GetRange(c.min, c.max));
        EXPECT_EQ(values, c.values) << c.min << ".." << c.max;
    }
}

TEST(RandomTest, FloatDraws) {
    CRandom exclusive(1);
    CRandom inclusive(1);
    const float exclusiveValues[] = {2.247792508569546e-05f, 0.08503241091966629f,
                                     0.601352334022522f, 0.891610860824585f};
    const float inclusiveValues[] = {2.2477935999631882e-05f, 0.08503244817256927f,
                                     0.6013526320457458f, 0.8916112780570984f};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(exclusive.GetFloat(), exclusiveValues[i]) << i;
        EXPECT_EQ(inclusive.GetFloatInclusive(), inclusiveValues[i]) << i;
    }
}

// 247665088 steps to 2^31 - 1, the largest state.
TEST(RandomTest, LargestStateGivesOneOnlyInclusive) {
    CRandom random(247665088);
    EXPECT_EQ(random.GetFloatInclusive(), 1.0f);
    random.Reset();
    EXPECT_EQ(random.GetFloat(), 0x1.fffffp-1f);  // 1 - 2^-21
}

TEST(RandomTest, DiscAndBallPoints) {
    // Seed 7: the first candidate (-0.99968529, 0.19045429, ...) lies outside.
    CRandom disc(7);
    const float discPoints[][2] = {{-0.5810635089874268f, -0.5174421072006226f},
                                   {0.5513797998428345f, -0.3443431854248047f},
                                   {0.2096615433692932f, 0.5721174478530884f}};
    for (const auto& expected : discPoints) {
        float point[2];
        disc.GetDisc(point);
        EXPECT_EQ(point[0], expected[0]);
        EXPECT_EQ(point[1], expected[1]);
    }
    CRandom ball(7);
    const float ballPoints[][3] = {
        {-0.5174421072006226f, 0.5513797998428345f, -0.3443431854248047f},
        {0.2096615433692932f, 0.5721174478530884f, 0.6806862950325012f},
        {-0.3785199820995331f, 0.4614635407924652f, -0.6940189599990845f}};
    for (const auto& expected : ballPoints) {
        float point[3];
        ball.GetBall(point);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(point[i], expected[i]) << i;
    }
}

TEST(RandomTest, PointsInTriangle) {
    struct Case {
        uint32_t seed;
        float a[2], b[2], c[2];
        float expected[3][2];  // the second and third are reflected
    };
    const Case cases[] = {
        {1,
         {0, 0},
         {0, 1},
         {1, 0},
         {{0.08503244817256927f, 2.2477935999631882e-05f},
          {0.10838872194290161f, 0.39864736795425415f},
          {0.8102877140045166f, 0.032044291496276855f}}},
        {11,
         {1, 1},
         {1, 3},
         {5, 1},
         {{4.741427421569824f, 1.0004944801330566f},
          {1.769103765487671f, 1.770242691040039f},
          {1.3463499546051025f, 2.29502534866333f}}},
    };
    for (const Case& c : cases) {
        CRandom random(c.seed);
        for (const auto& expected : c.expected) {
            float point[2];
            random.PointInTriangle(point, c.a, c.b, c.c);
            EXPECT_EQ(point[0], expected[0]) << c.seed;
            EXPECT_EQ(point[1], expected[1]) << c.seed;
        }
    }
}

TEST(RandomTest, TriangleWoundTheOtherWayAsserts) {
    CRandom random(1);
    const float a[] = {0, 0}, b[] = {1, 0}, c[] = {0, 1};
    float point[2];
    CAssertCatcher catcher;
    random.PointInTriangle(point, a, b, c);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"det <= 0"});
}

// The calling thread's generator, in a context of its own.
using RandomThreadTest = CTestPropContext;

TEST_F(RandomThreadTest, NewContextGetsAGeneratorSeededWithZero) {
    auto* random = static_cast<CRandom*>(m_context->slots[PROP_SLOT_RANDOM]);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->GetSeed(), RANDOM_SUBSTITUTE_SEED);
    EXPECT_EQ(RandomGetUnsigned(), 264553971u);
}

TEST_F(RandomThreadTest, FreeFunctionsDrawFromTheThreadGenerator) {
    RandomSeed(1);
    EXPECT_EQ(RandomGetUnsigned(), 48271u);
    RandomSeed(42);
    EXPECT_EQ(RandomGetRange(10, 20), 15u);
    RandomSeed(1);
    EXPECT_EQ(RandomGetFloat(), 2.247792508569546e-05f);
    EXPECT_EQ(RandomGetFloatInclusive(), 0.08503244817256927f);
    // 3 + 0.601352334 * (5 - 3), each step rounded to float.
    EXPECT_EQ(RandomGetFloatRange(3, 5), 4.202704429626465f);
    RandomSeed(7);
    float point[2];
    RandomGetInDisc(point);
    EXPECT_EQ(point[0], -0.5810635089874268f);
    EXPECT_EQ(point[1], -0.5174421072006226f);
}

TEST_F(RandomThreadTest, EachContextHasItsOwnGenerator) {
    RandomSeed(1);
    PropContext* other = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(other);
    EXPECT_EQ(RandomGetUnsigned(), 264553971u);  // seeded with 0
    PropContextSet(m_context);
    EXPECT_EQ(RandomGetUnsigned(), 48271u);
    PropContextDestroy(other);
}

// Without a context, or with one whose slot 0 is empty, the calls assert and
// give neutral results.
TEST(RandomThreadMissingTest, WithoutAGeneratorCallsAssertAndAnswerNeutrally) {
    PropContext* empty = PropContextCreate(PROP_CONTEXT_FLAG_SKIP_CREATE);
    for (PropContext* context : {static_cast<PropContext*>(nullptr), empty}) {
        PropContextSet(context);
        CAssertCatcher catcher;
        RandomSeed(1);
        EXPECT_EQ(RandomGetUnsigned(), 0u);
        EXPECT_EQ(RandomGetRange(7, 9), 7u);
        EXPECT_EQ(RandomGetFloat(), 0.0f);
        EXPECT_EQ(RandomGetFloatInclusive(), 0.0f);
        EXPECT_EQ(RandomGetFloatRange(2, 4), 2.0f);
        float point[2] = {5, 5};
        RandomGetInDisc(point);
        EXPECT_EQ(point[0], 0.0f);
        EXPECT_EQ(point[1], 0.0f);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>(7, "context"));
    }
    PropContextSet(nullptr);
    PropContextDestroy(empty);
}

// The default context holds the default thread generator; a context's destroy
// procedure leaves it alone.
TEST(RandomThreadDefaultTest, DefaultGeneratorIsNeverFreedWithAContext) {
    auto* defaultRandom = static_cast<CRandom*>(GetContextSafe()->slots[PROP_SLOT_RANDOM]);
    ASSERT_NE(defaultRandom, nullptr);
    EXPECT_EQ(defaultRandom->GetSeed(), RANDOM_SUBSTITUTE_SEED);

    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_SKIP_CREATE);
    context->slots[PROP_SLOT_RANDOM] = defaultRandom;
    PropContextDestroy(context);
    EXPECT_EQ(GetContextSafe()->slots[PROP_SLOT_RANDOM], defaultRandom);
    EXPECT_EQ(defaultRandom->GetSeed(), RANDOM_SUBSTITUTE_SEED);
}

}  // namespace
