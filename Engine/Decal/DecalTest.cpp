/*
 * Checks the decal ids and CDecal on its own, without a ring: the packing of ids, what Init copies
 * and derives, the countdown of the life, the flags and the texture animation. Several tests walk
 * a table of cases, building a new decal for each so that no state carries over. Arguments mostly
 * start from DecalTestArgs, with only the fields under test changed. Where input is refused,
 * CAssertCatcher collects the asserts, so that the decal can be examined afterwards.
 */
#include "Engine/Decal/Decal.h"

#include "Engine/Decal/DecalTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Rows = std::array<float, 8>;

constexpr uint32_t kConstantIds[] = {11, 12};
constexpr Vec4 kConstantValues[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};

// Gives args the two shader constants and the world data.
void SetArrays(DecalArgs* args, const uint64_t* worldData, uint32_t worldDataCount) {
    // The arguments only point at the arrays, so worldData has to stay alive until Init has run.
    args->constantIds = kConstantIds;
    args->constantValues = kConstantValues;
    args->constantCount = 2;
    args->worldData = worldData;
    args->worldDataCount = worldDataCount;
}

Rows TransformOf(const CDecal& decal) {
    Rows rows;
    // A copy rather than the decal's own pointer, so that rows taken before a step can be compared
    // with those after it, as TheRowsStayAtTheStart does.
    std::copy(decal.GetTextureTransform(), decal.GetTextureTransform() + 8, rows.begin());
    return rows;
}

void ExpectRows(const Rows& actual, const Rows& expected, const char* label) {
    // The tolerance absorbs float rounding: the cosine of a float quarter turn is not exactly 0,
    // and repeated steps of 0.3 add up inexactly.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << label << " entry " << i;
}

// The state shared by a new decal and a reset one. It is not all zeros: the axes, the texture
// scale and the radius have values of their own, and the z axis points to -1, whereas Init would
// derive (0, 0, 1) from these x and y axes. The texture rows are all 0 until an Init sets them.
void ExpectEmpty(const CDecal& decal) {
    EXPECT_FALSE(decal.IsInUse());
    EXPECT_EQ(decal.GetMaterialIndex(), DECAL_MATERIAL_NONE);
    EXPECT_EQ(decal.GetCentre(), (Vec3{0, 0, 0}));
    EXPECT_EQ(decal.GetHalfExtents(), (Vec3{0, 0, 0}));
    EXPECT_EQ(decal.GetXAxis(), (Vec3{1, 0, 0}));
    EXPECT_EQ(decal.GetYAxis(), (Vec3{0, 1, 0}));
    EXPECT_EQ(decal.GetZAxis(), (Vec3{0, 0, -1}));
    EXPECT_EQ(decal.GetTexScale0(), (Vec2{1, 1}));
    EXPECT_EQ(decal.GetTexOffset1(), (Vec2{0, 0}));
    EXPECT_EQ(decal.GetBoundingRadius(), 1.0f);
    EXPECT_EQ(decal.GetLifeRemaining(), 0.0f);
    EXPECT_EQ(decal.GetId(), (DecalId{0, 0}));
    EXPECT_EQ(decal.GetFlags(), 0u);
    EXPECT_EQ(decal.GetTextureAnimation(), 0u);
    EXPECT_EQ(decal.GetConstantIds().Count(), 0u);
    EXPECT_EQ(decal.GetConstantValues().Count(), 0u);
    EXPECT_EQ(decal.GetWorldData().Count(), 0u);
    EXPECT_EQ(TransformOf(decal), Rows{});
}

// ---- Ids ----

TEST(DecalId, TheTypeIsBit31OfTheHighWord) {
    struct Case {
        uint64_t value;
        uint32_t low;
        uint32_t high;
        uint32_t type;
    };
    // The values sit on both sides of the type bit: 0x7FFFFFFF is the largest high word that is
    // still dynamic and 0x80000000 the smallest static one. The low word plays no part in the
    // type.
    const Case cases[] = {
        {0, 0, 0, DECAL_TYPE_DYNAMIC},
        {0x100000000ull, 0, 1, DECAL_TYPE_DYNAMIC},
        {0x7FFFFFFF00000005ull, 5, 0x7FFFFFFF, DECAL_TYPE_DYNAMIC},
        {0x8000000000000005ull, 5, 0x80000000, DECAL_TYPE_STATIC},
        {~0ull, 0xFFFFFFFF, 0xFFFFFFFF, DECAL_TYPE_STATIC},
    };
    for (const Case& c : cases) {
        const DecalId id = DecalIdFromU64(c.value);
        EXPECT_EQ(id, (DecalId{c.low, c.high})) << c.value;
        EXPECT_EQ(DecalIdToU64(id), c.value);
        EXPECT_EQ(DecalIdGetType(id), c.type) << c.value;
        const DecalId bare = DecalIdWithoutType(id);
        EXPECT_EQ(bare, (DecalId{c.low, c.high & 0x7FFFFFFF}));
        EXPECT_EQ(DecalIdWithType(bare, DECAL_TYPE_STATIC), (DecalId{c.low, c.high | 0x80000000}));
        // Setting the dynamic type has to clear the bit, not just leave it: for the value
        // 0x8000000000000005 the high word goes from 0x80000000 to 0.
        EXPECT_EQ(DecalIdWithType(id, DECAL_TYPE_DYNAMIC), bare);
    }
    // All bits are set, so the invalid id also reads as static; compare with it before asking for
    // the type.
    EXPECT_EQ(DecalIdToU64(DECAL_ID_INVALID), ~0ull);
}

// ---- The object ----

TEST(Decal, StartsAndResetsEmpty) {
    CDecal decal;
    ExpectEmpty(decal);
    // The arguments fill the arrays, the animation and the flags, so that Reset has something to
    // wipe in each of them.
    const uint64_t worldData[] = {99};
    DecalArgs args = DecalTestArgs({1, 2, 3});
    SetArrays(&args, worldData, 1);
    args.textureAnimation = 1;
    args.flags = DECAL_FLAG_HIDDEN;
    decal.Init(args, {4, 5});
    // The world's answer is not part of the arguments; it is set apart from Init, and Reset must
    // clear it too.
    decal.SetWorldAnswer(1);
    decal.Reset();
    ExpectEmpty(decal);
    EXPECT_EQ(decal.GetWorldAnswer(), 0u);
}

TEST(Decal, InitCopiesTheArguments) {
    uint64_t worldData[] = {99, 0x123456789ull, 7};
    DecalArgs args;
    SetArrays(&args, worldData, 3);
    args.centre = {10, 20, 30};
    // The largest extent is the middle one, so a radius taken from the first or last would show.
    args.halfExtents = {2, 5, 3};
    args.xAxis = {0, 1, 0};
    args.yAxis = {0, 0, 1};
    args.materialIndex = 6;
    args.texScale0 = {2, 3};
    args.texOffset0 = {-1, 0.5f};
    args.texScale1 = {4, 5};
    args.texOffset1 = {0.25f, -2};
    args.sortValue = 1.5f;
    args.lifeTime = 4;
    args.flags = DECAL_FLAG_PASS_FLAG1 | DECAL_FLAG_COMPUTE_FRAMES;
    args.projection = DECAL_PROJECTION_CYLINDRICAL;
    args.type = DECAL_TYPE_STATIC;
    CDecal decal;
    decal.Init(args, {8, 9});
    worldData[0] = 0;  // the decal keeps its own copy

    EXPECT_TRUE(decal.IsInUse());
    EXPECT_EQ(decal.GetId(), (DecalId{8, 9}));
    EXPECT_EQ(decal.GetCentre(), (Vec3{10, 20, 30}));
    EXPECT_EQ(decal.GetHalfExtents(), (Vec3{2, 5, 3}));
    EXPECT_EQ(decal.GetZAxis(), (Vec3{1, 0, 0}));  // x cross y
    // The radius is the largest half extent times the square root of 2, here 5 x 1.4142135. The
    // comparison is exact, so a change to the way it is computed can fail here by a rounding step.
    EXPECT_EQ(decal.GetBoundingRadius(), 5 * 1.4142135f);
    EXPECT_EQ(decal.GetMaterialIndex(), 6u);
    EXPECT_EQ(decal.GetTexScale0(), (Vec2{2, 3}));
    EXPECT_EQ(decal.GetTexOffset0(), (Vec2{-1, 0.5f}));
    EXPECT_EQ(decal.GetTexScale1(), (Vec2{4, 5}));
    EXPECT_EQ(decal.GetTexOffset1(), (Vec2{0.25f, -2}));
    EXPECT_EQ(std::vector<uint32_t>(decal.GetConstantIds().begin(), decal.GetConstantIds().end()),
              (std::vector<uint32_t>{11, 12}));
    ASSERT_EQ(decal.GetConstantValues().Count(), 2u);
    EXPECT_EQ(decal.GetConstantValues()[1], (Vec4{5, 6, 7, 8}));
    EXPECT_EQ(std::vector<uint64_t>(decal.GetWorldData().begin(), decal.GetWorldData().end()),
              (std::vector<uint64_t>{99, 0x123456789ull, 7}));
    EXPECT_EQ(decal.GetSortValue(), 1.5f);
    EXPECT_EQ(decal.GetLifeTime(), 4.0f);
    // The remaining life starts at the full life time, and CountDownLife lowers it from there.
    EXPECT_EQ(decal.GetLifeRemaining(), 4.0f);
    EXPECT_EQ(decal.GetProjection(), DECAL_PROJECTION_CYLINDRICAL);
    EXPECT_EQ(decal.GetType(), DECAL_TYPE_STATIC);
    EXPECT_TRUE(decal.HasPassFlag1());
    // Neither of the two flags given hides the decal or makes it exclusive.
    EXPECT_TRUE(decal.IsVisible());
    EXPECT_FALSE(decal.IsExclusive());
}

// A count without its array asserts and copies nothing.
TEST(Decal, ArraysWithoutDataAreDropped) {
    struct Case {
        bool ids, values, worldData;
        unsigned constants, worldValues;
    };
    const uint64_t worldData[] = {5, 6};
    // Ids and values form a pair with one count: if either array is missing, both end up empty.
    // The world data has its own count, so losing it leaves the 2 constants in place, and the
    // reverse.
    const Case cases[] = {
        {true, true, true, 2, 2},
        {false, true, true, 0, 2},
        {true, false, true, 0, 2},
        {true, true, false, 2, 0},
    };
    for (const Case& c : cases) {
        DecalArgs args = DecalTestArgs();
        SetArrays(&args, worldData, 2);
        args.constantIds = c.ids ? kConstantIds : nullptr;
        args.constantValues = c.values ? kConstantValues : nullptr;
        args.worldData = c.worldData ? worldData : nullptr;
        CAssertCatcher asserts;
        CDecal decal;
        decal.Init(args, {1, 0});
        // A missing array raises a single assert, and Init still goes on to fill the rest of the
        // decal.
        EXPECT_EQ(asserts.Count(), size_t(c.ids && c.values && c.worldData ? 0 : 1));
        EXPECT_EQ(decal.GetConstantIds().Count(), c.constants);
        EXPECT_EQ(decal.GetConstantValues().Count(), c.constants);
        EXPECT_EQ(decal.GetWorldData().Count(), c.worldValues);
    }
}

TEST(Decal, TheZAxisAndRadiusFollowTheFrame) {
    struct Case {
        Vec3 xAxis, yAxis, zAxis;
        Vec3 halfExtents;
        float radius;
    };
    // The frames are right-handed, with z = x cross y: swapping the x and y axes of the first case
    // turns z round to (0, 0, -1). The largest half extent stands first in the second case and
    // last in the third, so its position must not matter.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, 1.4142135f},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {3, 1, 2}, 3 * 1.4142135f},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 2, 7}, 7 * 1.4142135f},
    };
    for (const Case& c : cases) {
        DecalArgs args = DecalTestArgs();
        args.xAxis = c.xAxis;
        args.yAxis = c.yAxis;
        args.halfExtents = c.halfExtents;
        CDecal decal;
        decal.Init(args, {1, 0});
        EXPECT_EQ(decal.GetZAxis(), c.zAxis);
        EXPECT_EQ(decal.GetBoundingRadius(), c.radius);
    }
}

TEST(Decal, LifeCountsDownOnlyWithALifeTime) {
    struct Case {
        bool inUse;
        float lifeTime;
        std::vector<bool> alive;  // after each second
    };
    // With a life of 2 the remaining life goes 1, 0, and 0 already counts as ended. The decal
    // keeps answering false after that, since it does not reset itself; its owner has to. An
    // unused decal answers true, which lets a ring count down empty slots without removing them.
    const Case cases[] = {
        {true, 0, {true, true, true}},
        {true, -1, {true, true, true}},
        {true, 2, {true, false, false}},
        {true, 2.5f, {true, true, false}},
        {false, 2, {true, true, true}},
    };
    for (const Case& c : cases) {
        CDecal decal;
        if (c.inUse) {
            DecalArgs args = DecalTestArgs();
            args.lifeTime = c.lifeTime;
            decal.Init(args, {1, 0});
        }
        std::vector<bool> alive;
        for (size_t i = 0; i < c.alive.size(); ++i)
            alive.push_back(decal.CountDownLife(1));
        EXPECT_EQ(alive, c.alive) << c.inUse << " " << c.lifeTime;
    }
}

TEST(Decal, ExclusiveAndVisibleFollowTheFlags) {
    struct Case {
        uint32_t textureAnimation;
        uint32_t flags;
        bool exclusive;
        bool visible;
        bool passFlag1;
    };
    // Either a texture animation or DECAL_FLAG_EXCLUSIVE makes a decal exclusive; the second case
    // has no flags at all. Hiding affects only visibility.
    const Case cases[] = {
        {0, 0, false, true, false},
        {1, 0, true, true, false},
        {0, DECAL_FLAG_EXCLUSIVE, true, true, false},
        {0, DECAL_FLAG_HIDDEN, false, false, false},
        {0, DECAL_FLAG_PASS_FLAG1 | DECAL_FLAG_COMPUTE_FRAMES, false, true, true},
    };
    for (const Case& c : cases) {
        DecalArgs args = DecalTestArgs();
        args.textureAnimation = c.textureAnimation;
        args.flags = c.flags;
        CDecal decal;
        decal.Init(args, {1, 0});
        EXPECT_EQ(decal.IsExclusive(), c.exclusive) << c.flags;
        EXPECT_EQ(decal.IsVisible(), c.visible) << c.flags;
        EXPECT_EQ(decal.HasPassFlag1(), c.passFlag1) << c.flags;
    }
}

TEST(Decal, SetVisibleTogglesOnlyTheHiddenFlag) {
    DecalArgs args = DecalTestArgs();
    args.flags = DECAL_FLAG_EXCLUSIVE | DECAL_FLAG_PASS_FLAG1;
    CDecal decal;
    decal.Init(args, {1, 0});
    decal.SetVisible(0);
    EXPECT_FALSE(decal.IsVisible());
    EXPECT_EQ(decal.GetFlags(), DECAL_FLAG_EXCLUSIVE | DECAL_FLAG_PASS_FLAG1 | DECAL_FLAG_HIDDEN);
    // Any non-zero value shows the decal, not just 1. The flags are compared as a whole to prove
    // that the other two survive both calls.
    decal.SetVisible(2);
    EXPECT_TRUE(decal.IsVisible());
    EXPECT_EQ(decal.GetFlags(), DECAL_FLAG_EXCLUSIVE | DECAL_FLAG_PASS_FLAG1);
}

// ---- Texture animation ----

// u row = (su c, -sv s, 0, pu - (su c - sv s) / 2),
// v row = (su s, sv c, 0, pv - (su s + sv c) / 2).
TEST(Decal, TextureAnimationScrollsScalesAndRotates) {
    struct Case {
        const char* label;
        Vec2 scrollSpeed;
        // In the order lowest u, highest u, lowest v, highest v.
        float scaleRange[4];
        Vec2 scaleSpeed;
        float rotationSpeed;
        float dt;
        int steps;
        // The u row's four entries, then the v row's. The fourth of each row is the offset, which
        // keeps the texture's middle in place while it scales and turns.
        Rows rows;
    };
    const float quarterTurn = MATH_HALF_PI;
    // For the scaled turn the cosine is 0 and the sine 1, and the scales are clamped from 1 to 2
    // and 3. The u row is then (0, -3, 0, 0.25 + 3 / 2) and the v row (2, 0, 0, -2 / 2). The case
    // at rest takes no step and so checks the rows that Init leaves behind.
    const Case cases[] = {
        {"at rest", {0, 0}, {1, 1, 1, 1}, {0, 0}, 0, 1, 0, {1, 0, 0, -0.5f, 0, 1, 0, -0.5f}},
        // Phases wrap at 1: 0.3 x 4 = 1.2 -> 0.2; negative ones stay negative.
        {"scroll", {0.3f, -0.2f}, {1, 1, 1, 1}, {0, 0}, 0, 1, 4, {1, 0, 0, -0.3f, 0, 1, 0, -1.3f}},
        // u: 1.5, 2, 2.5 -> turned back and clamped to 2, then 1.5;
        // v: 0.75, 0.5, 0.25 -> turned back and clamped to 0.5, then 0.75.
        {"scale bounces", {0, 0}, {1, 2, 0.5f, 1}, {0.5f, -0.25f}, 0, 1, 4,
         {1.5f, 0, 0, -0.75f, 0, 0.75f, 0, -0.375f}},
        {"quarter turn", {0, 0}, {1, 1, 1, 1}, {0, 0}, quarterTurn, 1, 1, {0, -1, 0, 0.5f, 1, 0, 0, -0.5f}},
        {"half turn in two", {0, 0}, {1, 1, 1, 1}, {0, 0}, quarterTurn, 0.5f, 4,
         {-1, 0, 0, 0.5f, 0, -1, 0, 0.5f}},
        {"scaled turn", {0.25f, 0}, {2, 2, 3, 3}, {0, 0}, quarterTurn, 1, 1,
         {0, -3, 0, 0.25f + 1.5f, 2, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        DecalArgs args = DecalTestArgs();
        args.textureAnimation = 1;
        args.scrollSpeed = c.scrollSpeed;
        std::copy(std::begin(c.scaleRange), std::end(c.scaleRange), args.scaleRange);
        args.scaleSpeed = c.scaleSpeed;
        args.rotationSpeed = c.rotationSpeed;
        CDecal decal;
        decal.Init(args, {1, 0});
        for (int i = 0; i < c.steps; ++i)
            decal.AnimateTexture(c.dt);
        ExpectRows(TransformOf(decal), c.rows, c.label);
    }
}

// Scales start at 1 and are clamped into their ranges at the first step.
TEST(Decal, ScalesStartAtOneAndAreClampedIntoTheirRange) {
    DecalArgs args = DecalTestArgs();
    args.textureAnimation = 1;
    // The starting scale of 1 lies below the u range and above the v range, so both ends of the
    // clamp are tried.
    const float range[4] = {2, 3, 0.25f, 0.5f};
    std::copy(std::begin(range), std::end(range), args.scaleRange);
    args.scaleSpeed = {0.5f, 0.5f};
    CDecal decal;
    decal.Init(args, {1, 0});
    ExpectRows(TransformOf(decal), {1, 0, 0, -0.5f, 0, 1, 0, -0.5f}, "start");
    decal.AnimateTexture(1);  // u 1.5 -> 2 (speed turned), v 1.5 -> 0.5 (speed turned)
    ExpectRows(TransformOf(decal), {2, 0, 0, -1, 0, 0.5f, 0, -0.25f}, "clamped");
    decal.AnimateTexture(1);  // u 2 - 0.5 -> 2 (turned again), v 0.5 - 0.5 -> 0.25
    // Without scroll or rotation an offset is minus half its scale: -2 / 2 and -0.25 / 2.
    ExpectRows(TransformOf(decal), {2, 0, 0, -1, 0, 0.25f, 0, -0.125f}, "turned");
}

// A new Init starts the animation over; without the marker nothing moves.
TEST(Decal, TheRowsStayAtTheStart) {
    struct Case {
        uint32_t textureAnimation;
        bool initAgain;
    };
    // In the first case the step moves the rows and the second Init has to bring them back; in the
    // second the step itself must change nothing, although the speeds are set.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        DecalArgs args = DecalTestArgs();
        args.textureAnimation = c.textureAnimation;
        args.scrollSpeed = {0.25f, 0.5f};
        args.scaleRange[1] = 2;
        args.scaleSpeed = {0.5f, 0};
        args.rotationSpeed = 1;
        CDecal decal;
        decal.Init(args, {1, 0});
        const Rows start = TransformOf(decal);
        decal.AnimateTexture(1);
        if (c.initAgain)
            decal.Init(args, {2, 0});
        // Compared exactly, without ExpectRows: the rows are either untouched or computed again
        // from the same start.
        EXPECT_EQ(TransformOf(decal), start) << c.textureAnimation;
    }
}

}  // namespace
