/*
 * Checks the vector, matrix, token, wield letter and name helpers against values worked out by
 * hand. Most of the tests run a table of named cases through one function, so that a failure tells
 * which case broke. Vectors and matrix columns are compared within a small tolerance, and packed
 * tokens and sector numbers exactly. Where bad input is reported by an assert, a catcher counts
 * the reports and the test also checks the value that comes back.
 */
#include "Game/AgentView/AvUtil.h"

#include "Game/Agent/AgAgent.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kAvUtilTestEps = 1e-4f;
// The sine and cosine of 45 degrees, so a vector made of two such components has unit length and
// lies in the middle of a diagonal sector.
constexpr float kAvUtilTestHalf = 0.70710678f;

void AvUtilTestExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kAvUtilTestEps);
    EXPECT_NEAR(actual.y, expected.y, kAvUtilTestEps);
    EXPECT_NEAR(actual.z, expected.z, kAvUtilTestEps);
}

Vec3 AvUtilTestColumn(const Transform& m, uint32_t column) {
    return {m.m[0][column], m.m[1][column], m.m[2][column]};
}

// Lets a case give a direction in plain numbers while the classifier still gets the unit length
// its thresholds expect.
Vec3 AvUtilTestUnit(Vec3 v) {
    MathNormalizeSafeInPlace(&v);
    return v;
}

// An agent that only moves.
class CAvUtilTestAgent final : public IAgent {
public:
    // Only the velocity matters to these tests; the other overrides return fixed values so that
    // the class can be instantiated.
    explicit CAvUtilTestAgent(const Vec3& velocity) : m_velocity(velocity) {}
    uint32_t GetCategory() const override { return AGENT_CATEGORY_DYNAMIC; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return 1; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return AGENT_TYPE_GADGET; }
    Vec3 GetVelocity() override { return m_velocity; }

private:
    Vec3 m_velocity;
};

}  // namespace

// Facing along +x unless a case faces elsewhere; z points down, so a
// negative z rises.
TEST(AvUtilTest, ClassifyDirectionSortsMovementIntoSectors) {
    const Vec3 ahead = {1.0f, 0.0f, 0.0f};
    const Vec3 up = {0.0f, 0.0f, -1.0f};
    const Vec3 down = {0.0f, 0.0f, 1.0f};
    const float h = kAvUtilTestHalf;
    struct Case {
        const char* name;
        Vec3 facing;
        Vec3 movement;
        AvUtil::Direction expected;
    };
    // The expected pair is planar, then spatial. For "ahead left" the dot product is 0.707, below
    // the border for ahead, and the positive cross product picks sector 1. For "straight up, a
    // little left" the normalised climb is about 0.98, so the spatial number is 17 while the
    // planar one stays 2.
    const Case cases[] = {
        {"ahead", ahead, {1.0f, 0.0f, 0.0f}, {0, 0}},
        {"steeply up along an upward facing", up, AvUtilTestUnit({0.1f, 0.0f, -1.0f}), {0, 0}},
        {"ahead left", ahead, {h, h, 0.0f}, {1, 1}},
        {"left", ahead, {0.0f, 1.0f, 0.0f}, {2, 2}},
        {"back left", ahead, {-h, h, 0.0f}, {3, 3}},
        {"back", ahead, {-1.0f, 0.0f, 0.0f}, {4, 4}},
        {"back right", ahead, {-h, -h, 0.0f}, {5, 5}},
        {"right", ahead, {0.0f, -1.0f, 0.0f}, {6, 6}},
        {"ahead right", ahead, {h, -h, 0.0f}, {7, 7}},
        {"rising left", ahead, {0.0f, h, -h}, {2, 20}},
        {"sinking left", ahead, {0.0f, h, h}, {2, 11}},
        {"straight up, a little left", ahead, AvUtilTestUnit({0.0f, 0.2f, -1.0f}), {2, 17}},
        {"straight down, a little ahead", ahead, AvUtilTestUnit({0.2f, 0.0f, 1.0f}), {0, 8}},
        {"straight up, facing down", down, up, {AvUtil::DIRECTION_NONE, 17}},
        {"level, facing down", down, ahead, {AvUtil::DIRECTION_NONE, 8}},
        {"rising, facing down", down, AvUtilTestUnit({1.0f, 0.0f, -1.0f}), {AvUtil::DIRECTION_NONE, 17}},
        {"no movement", ahead, {0.0f, 0.0f, 0.0f}, {AvUtil::DIRECTION_NONE, AvUtil::DIRECTION_NONE}},
        {"no facing", {0.0f, 0.0f, 0.0f}, ahead, {AvUtil::DIRECTION_NONE, AvUtil::DIRECTION_NONE}},
    };
    for (const Case& c : cases) {
        // The two numbers are compared separately, so a failure shows whether the turn or the
        // climb was sorted wrongly.
        const AvUtil::Direction got = AvUtil::ClassifyDirection(c.facing, c.movement);
        EXPECT_EQ(got.planar, c.expected.planar) << c.name;
        EXPECT_EQ(got.spatial, c.expected.spatial) << c.name;
    }
}

TEST(AvUtilTest, HorizontalAndPerpendicularVectors) {
    struct Case {
        const char* name;
        Vec3 v;
        Vec3 horizontal;
    };
    // The first case pins the shortcut for z = 0, which keeps the length 5. The last has a squared
    // horizontal length of 0.00005, under the limit of 0.0001.
    const Case horizontal[] = {
        {"level stays as it is, unnormalised", {3.0f, 4.0f, 0.0f}, {3.0f, 4.0f, 0.0f}},
        {"tilted is flattened and normalised", {3.0f, 4.0f, 5.0f}, {0.6f, 0.8f, 0.0f}},
        {"nearly vertical is zero", {0.005f, 0.005f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : horizontal) {
        SCOPED_TRACE(c.name);
        AvUtilTestExpectNear(AvUtil::HorizontalDirection(c.v), c.horizontal);
    }
    // The two values lie either side of the length limit of 1e-6: their squares are 1e-14 and
    // 1e-10 against 1e-12.
    EXPECT_TRUE(AvUtil::IsHorizontalZero({1e-7f, 0.0f}));
    EXPECT_FALSE(AvUtil::IsHorizontalZero({1e-5f, 0.0f}));

    // The axis of the smallest component; ties keep the earlier axis.
    const Case perpendicular[] = {
        {"z: ties choose x", {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
        {"x: y is smaller", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {"z is smallest: the up axis", {1.0f, 2.0f, 0.5f}, AvUtilTestUnit({-2.0f, 1.0f, 0.0f})},
    };
    // The horizontal field of Case holds the expected perpendicular in this table. The dot product
    // checks the right angle separately from the choice of axis.
    for (const Case& c : perpendicular) {
        SCOPED_TRACE(c.name);
        const Vec3 got = AvUtil::AnyPerpendicular(c.v);
        AvUtilTestExpectNear(got, c.horizontal);
        EXPECT_NEAR(MathDot(got, c.v), 0.0f, kAvUtilTestEps);
    }
}

// The rotation, its matrix and its forward agree for forwards in every
// octant, vertical ones too.
TEST(AvUtilTest, RotationFromForwardRoundTrips) {
    // These must be unit vectors, or the frame builder would report them. (0, 1, 0) and (-0.48,
    // 0.6, 0.64) give a matrix trace below zero, so they exercise the conversion that does not
    // divide by w. The two vertical ones need the substitute side axis.
    const Vec3 forwards[] = {
        {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},   {0.0f, 1.0f, 0.0f},  {-1.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f},  {0.6f, 0.0f, -0.8f}, {-0.48f, 0.6f, 0.64f},
        {0.36f, -0.48f, 0.8f}, {-0.6f, -0.8f, 0.0f},
    };
    for (const Vec3& forward : forwards) {
        SCOPED_TRACE(testing::Message() << forward.x << ", " << forward.y << ", " << forward.z);
        const Quat q = AvUtil::RotationFromForward(forward);
        // A conversion that took the wrong divisor would show up here as a quaternion that is not
        // of unit length.
        EXPECT_NEAR(MathDot(q, q), 1.0f, kAvUtilTestEps);
        AvUtilTestExpectNear(AvUtil::ForwardFromRotation(q), forward);
        const Vec3 position = {5.0f, 6.0f, 7.0f};
        const Transform m = AvUtil::MatrixFromForward(position, forward);
        Transform fromQuat;
        // Rebuilding the matrix from the quaternion checks the whole frame; the forward alone
        // would not notice a wrong roll about it.
        MathTransformFromQuat(&fromQuat, q);
        for (uint32_t column = 0; column < 3; ++column)
            AvUtilTestExpectNear(AvUtilTestColumn(fromQuat, column), AvUtilTestColumn(m, column));
        AvUtilTestExpectNear(AvUtilTestColumn(m, 1), -forward);
        EXPECT_NEAR(AvUtilTestColumn(m, 0).z, 0.0f, kAvUtilTestEps) << "the first axis is horizontal";
        AvUtilTestExpectNear(AvUtilTestColumn(m, 3), position);
        EXPECT_TRUE(AvUtil::IsUnitBasis(m));
    }
    // Forward (0, -1, 0) is the rest direction, so its rotation has to be the identity.
    const Quat identity = AvUtil::RotationFromForward({0.0f, -1.0f, 0.0f});
    EXPECT_NEAR(identity.w, 1.0f, kAvUtilTestEps);
}

// A forward that is not a unit vector is reported; the frame is built from
// its direction, and a zero forward still gives a basis without NaNs.
TEST(AvUtilTest, RotationFromAForwardThatIsNotUnit) {
    // Collects the asserts raised from here on, so that the reports can be counted at the end.
    CAssertCatcher asserts;
    AvUtilTestExpectNear(AvUtil::ForwardFromRotation(AvUtil::RotationFromForward({3.0f, 0.0f, 0.0f})),
                         {1.0f, 0.0f, 0.0f});
    // A zero forward has no direction to normalise and is replaced by (0, -1, 0), which still
    // yields unit axes.
    const Transform zero = AvUtil::MatrixFromForward({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(AvUtil::IsUnitBasis(zero));
    // One report comes from each of the two frames built above; reading the forward back from the
    // quaternion adds none.
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("MathIsUnitVector(forward, 0.01f)"));
}

TEST(AvUtilTest, MatricesFromUpAndSideAndFromAngles) {
    const Vec3 position = {1.0f, 2.0f, 3.0f};
    // With up along -z and side along +x the frame is the identity, which fixes the signs of the
    // second and third axes.
    const Transform level = AvUtil::MatrixFromUpAndSide(position, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f});
    AvUtilTestExpectNear(AvUtilTestColumn(level, 0), {1.0f, 0.0f, 0.0f});
    AvUtilTestExpectNear(AvUtilTestColumn(level, 1), {0.0f, 1.0f, 0.0f});
    AvUtilTestExpectNear(AvUtilTestColumn(level, 2), {0.0f, 0.0f, 1.0f});
    AvUtilTestExpectNear(AvUtilTestColumn(level, 3), position);

    // Up x side is (0, -0.8, 0.6), so its negation (0, 0.8, -0.6) is the second axis; the third is
    // up negated.
    const Transform leaning = AvUtil::MatrixFromUpAndSide(position, {0.0f, -0.6f, -0.8f}, {1.0f, 0.0f, 0.0f});
    AvUtilTestExpectNear(AvUtilTestColumn(leaning, 1), {0.0f, 0.8f, -0.6f});
    AvUtilTestExpectNear(AvUtilTestColumn(leaning, 2), {0.0f, 0.6f, 0.8f});

    Transform fromAngles;
    // Arbitrary angles have to give unit axes, since a rotation does not change lengths; the
    // position must arrive untouched in column 3.
    EXPECT_TRUE(AvUtil::MatrixFromAngles(&fromAngles, position, {0.3f, -1.2f, 2.0f}));
    AvUtilTestExpectNear(AvUtilTestColumn(fromAngles, 3), position);
    EXPECT_TRUE(AvUtil::MatrixFromAngles(&fromAngles, position, {0.0f, 0.0f, 0.0f}));
    AvUtilTestExpectNear(AvUtilTestColumn(fromAngles, 0), {1.0f, 0.0f, 0.0f});
    AvUtilTestExpectNear(AvUtilTestColumn(fromAngles, 1), {0.0f, 1.0f, 0.0f});
}

TEST(AvUtilTest, UnitBasisToleratesTwoHundredths) {
    struct Case {
        float scale;
        bool unit;
    };
    // The scales stay 0.001 away from the limits 0.98 and 1.02, so float rounding cannot tip a
    // case over.
    for (const Case c : {Case{1.0f, true}, Case{1.019f, true}, Case{0.981f, true}, Case{1.021f, false},
                         Case{0.5f, false}}) {
        Transform m;
        MathTransformIdentity(&m);
        // Replaces the third axis by (0, scale, 0), whose length is the scale itself. It is then
        // parallel to the second axis and still passes at 1.0, because only lengths are judged.
        m.m[1][2] = c.scale;
        m.m[2][2] = 0.0f;
        EXPECT_EQ(AvUtil::IsUnitBasis(m), c.unit) << c.scale;
    }
}

TEST(AvUtilTest, VelocityDirectionOfAMovingAgent) {
    CAvUtilTestAgent moving({0.0f, 3.0f, 4.0f});
    AvUtilTestExpectNear(AvUtil::VelocityDirection(&moving), {0.0f, 0.6f, 0.8f});
    // The squared speed is 0.00005, under the limit of 0.0001, so this agent counts as standing
    // still.
    CAvUtilTestAgent creeping({0.0f, 0.005f, 0.005f});
    AvUtilTestExpectNear(AvUtil::VelocityDirection(&creeping), {0.0f, 0.0f, 0.0f});
    AvUtilTestExpectNear(AvUtil::VelocityDirection(nullptr), {0.0f, 0.0f, 0.0f});
}

TEST(AvUtilTest, ScreenPointsInFrontAndInsideAreVisible) {
    struct Case {
        Vec2 point;
        float distance;
        bool visible;
    };
    // The lower border -1 belongs to the screen and the upper border 1 does not. A distance of
    // exactly 0 is already not in front.
    const Case cases[] = {
        {{0.0f, 0.0f}, 10.0f, true},   {{-1.0f, -1.0f}, 10.0f, true}, {{1.0f, 0.0f}, 10.0f, false},
        {{0.0f, 1.0f}, 10.0f, false},  {{0.0f, -1.01f}, 10.0f, false}, {{0.0f, 0.0f}, 0.0f, false},
        {{0.0f, 0.0f}, -5.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvUtil::IsScreenPointVisible(c.point, c.distance), c.visible)
            << c.point.x << ", " << c.point.y << " at " << c.distance;
}

TEST(AvUtilTest, PlacementScalesTheAxesUnlessTheScaleIsOneOrLess) {
    // The position differs from zero so that the check of column 3 below can tell a scaled
    // translation from an untouched one.
    Transform matrix = AvUtil::MatrixFromForward({7.0f, 8.0f, 9.0f}, {1.0f, 0.0f, 0.0f});
    const Transform doubled = AvUtil::PlacementTransform(matrix, 2.0f);
    for (uint32_t column = 0; column < 3; ++column)
        AvUtilTestExpectNear(AvUtilTestColumn(doubled, column), AvUtilTestColumn(matrix, column) * 2.0f);
    AvUtilTestExpectNear(AvUtilTestColumn(doubled, 3), {7.0f, 8.0f, 9.0f});
    // The loop below covers column 3 as well, since the whole matrix must come back unchanged,
    // even for a negative scale.
    for (const float scale : {1.0f, 0.0f, -3.0f}) {
        const Transform same = AvUtil::PlacementTransform(matrix, scale);
        for (uint32_t column = 0; column < 4; ++column)
            AvUtilTestExpectNear(AvUtilTestColumn(same, column), AvUtilTestColumn(matrix, column));
    }
}

TEST(AvUtilTest, TokenLettersPackIntoFiveBitSlots) {
    struct Case {
        const char* name;
        uint64_t token;
        uint32_t slot;
        char letter;
        uint64_t expected;
    };
    // Slot 11 starts at bit 55, as 5 * 11 = 55. In the digit case slot 0 starts with its five bits
    // set, and '3' has letter number 0, so the slot ends empty. The last case replaces 3 by 1 and
    // must leave the 26 in slot 1 alone.
    const Case cases[] = {
        {"a in slot 0", 0, 0, 'a', 1},
        {"upper case counts the same", 0, 1, 'B', uint64_t(2) << 5},
        {"the last slot", 0, 11, 'z', uint64_t(26) << 55},
        {"a digit empties the slot", 0x1F, 0, '3', 0},
        {"the other slots stay", (uint64_t(26) << 5) | 3, 0, 'a', (uint64_t(26) << 5) | 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvUtil::TokenSetLetter(c.token, c.slot, c.letter), c.expected) << c.name;
    EXPECT_EQ(AvUtil::TokenGetLetter(uint64_t(26) << 55, 11), 26u);

    CAssertCatcher asserts;
    // The token must come back unchanged besides being reported; the count below expects exactly
    // one report.
    EXPECT_EQ(AvUtil::TokenSetLetter(5, AvUtil::TOKEN_SLOTS, 'a'), 5u) << "past the last slot";
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST(AvUtilTest, TokenFillTakesOnlyEmptySlots) {
    // 'w' is number 23 and 'd' is number 4, the latter moved up by five bits into slot 1.
    const uint64_t wd = 23 | (uint64_t(4) << 5);
    struct Case {
        const char* name;
        uint64_t token;
        uint64_t expected;
    };
    // Number 8 stands for a letter already present, which the fill must not replace. In the last
    // case the 3 sits at bit 20, which is slot 4, beyond the two slots that are filled.
    const Case cases[] = {
        {"both empty", 0, wd},
        {"slot 0 holds a letter", 8, 8 | (uint64_t(4) << 5)},
        {"both hold letters", 8 | (uint64_t(8) << 5), 8 | (uint64_t(8) << 5)},
        {"slot 1 only", uint64_t(8) << 5, 23 | (uint64_t(8) << 5)},
        {"higher slots stay", uint64_t(3) << 20, wd | (uint64_t(3) << 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvUtil::TokenFill(c.token, 'w', 'd'), c.expected) << c.name;
}

TEST(AvUtilTest, WieldCodesOfItems) {
    struct Case {
        const char* name;
        bool weapon;
        uint32_t weaponType;
        uint32_t custom;
        AvUtil::WieldCodes expected;
    };
    // The first case passes a weapon type and a custom letter to show that both are ignored for an
    // item that is not a weapon. "custom letter" uses the dagger's type 5 and must give 's' twice
    // instead of the dagger's pair. In the last case the low 16 bits are 0, so the pair of type 2
    // applies.
    const Case cases[] = {
        {"not a weapon", false, 5, 's', {'u', 'u'}},
        {"dagger", true, 5, 0, {'w', 'd'}},
        {"pistol", true, 8, 0, {'t', 't'}},
        {"toy", true, 22, 0, {'w', 'w'}},
        {"custom letter", true, 5, 's', {'s', 's'}},
        {"custom code outside the low 16 bits", true, 2, 0x10000, {'b', 'b'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AvUtil::GetWieldCodesOf(c.weapon, c.weaponType, c.custom), c.expected) << c.name;
    // A null item takes the same path as one that is not a weapon, so the wrappers can be tested
    // without any content loaded.
    EXPECT_EQ(AvUtil::GetWieldCodes(nullptr), (AvUtil::WieldCodes{'u', 'u'}));
    EXPECT_TRUE(AvUtil::HasWieldCode(nullptr, 'u'));
    EXPECT_FALSE(AvUtil::HasWieldCode(nullptr, 'w'));
}

TEST(AvUtilTest, StateAndTransitionNamesEndWithTheirTables) {
    // The first and last names alone would miss two entries swapped in the middle, so one ground
    // and one water name are pinned as well.
    EXPECT_EQ(std::u16string(AvUtil::GetStateName(0)), u"Air Fall");
    EXPECT_EQ(std::u16string(AvUtil::GetStateName(47)), u"Ground Idle");
    EXPECT_EQ(std::u16string(AvUtil::GetStateName(94)), u"Water Idle");
    EXPECT_EQ(std::u16string(AvUtil::GetStateName(161)), u"Water Threaten");
    // 161 is the last state, so 162 is the first number that must give null; for transitions that
    // number is 6.
    EXPECT_EQ(AvUtil::GetStateName(162), nullptr);
    EXPECT_EQ(std::u16string(AvUtil::GetTransitionName(0)), u"Land");
    EXPECT_EQ(std::u16string(AvUtil::GetTransitionName(5)), u"Turn 90 Right");
    EXPECT_EQ(AvUtil::GetTransitionName(6), nullptr);
}
