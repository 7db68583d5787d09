/*
 * Tests the dynamic vertex set base through CGrDynTestSet, a small concrete set that records each
 * Fill it receives. The plain tests build a set, call the free functions and read the public
 * fields back. Tests that expect the same error line more than once use a fixture that turns log
 * throttling off, and the by-id tests use a device fixture that also supplies a frustum. The
 * bounds and fill callbacks write into objects passed as their context, so those objects must
 * outlive the calls. Sets are held by a smart pointer that drops the reference taken when they
 * were made.
 */
#include "Engine/Gr/GrDyn.h"

#include "Engine/Gr/GrDynTestUtil.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include "Core/Basics/MathHalf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// What the bounds callback was last told.
struct GrDynTestBoundsCall {
    int calls = 0;
    uint32_t value = 0;
    const GrVectorBox* bounds = nullptr;
    // Starts at 7, a value the code never passes, so a check for 0 or 1 cannot succeed unless the
    // callback ran.
    uint32_t worldSpace = 7;
};

// The context must point to a GrDynTestBoundsCall. The box pointer is kept rather than its
// contents, so a test can check that the callback was given the set's own m_bounds.
void GrDynTestOnBounds(uint32_t value, const GrVectorBox* bounds, void* context, uint32_t worldSpace) {
    auto* call = static_cast<GrDynTestBoundsCall*>(context);
    ++call->calls;
    call->value = value;
    call->bounds = bounds;
    call->worldSpace = worldSpace;
}

// Appends to the same vector that Fill writes to when m_order is set, so the vector shows which of
// the two ran first.
void GrDynTestOnFill(void* context) {
    static_cast<std::vector<int>*>(context)->push_back(CGrDynTestSet::GR_DYN_TEST_CALLBACK);
}

// Leaves w out; tests that care about it check it on their own.
void GrDynTestExpectVec3(const Vec4& got, const Vec3& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

// The zero box in local space, of which the callback was told last.
void GrDynTestExpectZeroBox(const CIGrDynaset& dynaset, const GrDynTestBoundsCall& call, int calls) {
    // The extents expected are 1, as GrDynasetSetBounds raises the zero box's extents before
    // storing it. The calls argument is the total since the recorder was made, not since the last
    // check.
    GrDynTestExpectVec3(dynaset.m_bounds.centre, {0, 0, 0});
    GrDynTestExpectVec3(dynaset.m_bounds.extent, {1, 1, 1});
    EXPECT_EQ(dynaset.m_worldSpace, 0u);
    EXPECT_EQ(call.calls, calls);
    EXPECT_EQ(call.bounds, &dynaset.m_bounds);
    EXPECT_EQ(call.worldSpace, 0u);
}

// Copies the table into a vector so that EXPECT_EQ compares length and contents together and
// prints both on failure.
std::vector<uint32_t> GrDynTestTable(const TFArray<uint32_t>& array) {
    return std::vector<uint32_t>(array.Ptr(), array.Ptr() + array.Count());
}

// Unthrottled logging matters here because every case of a loop logs from the same source line,
// which the throttle could otherwise hold back.
class GrDynBoundsTest : public GrDynTestLogAll {};

class GrDynIdTest : public GrSceneTestDevice {};

}  // namespace

// Each row builds a set in one way and lists the tables it should end with. The used count is one
// more than the largest entry, so a single transform 7 gives 8, and {0, 3, 1, 2} gives 4. In the
// last row the table has max(2, 0) = 2 entries although the per-group counts add up to 5; its used
// count of 5 comes from entry 4.
TEST(GrDynTest, ConstructionFillsTheGroupTables) {
    const uint32_t counts[] = {2, 3};
    const uint32_t five[] = {0, 1, 2, 3, 4};
    const uint32_t four[] = {0, 3, 1, 2};
    const uint32_t pair[] = {4, 1};
    const struct {
        const char* name;
        // Stored as functions so that each set is made inside the loop and released before the
        // next one is built.
        std::function<GrDynTestPtr<CGrDynTestSet>()> make;
        uint32_t groups;
        std::vector<uint32_t> groupTransformCount;
        std::vector<uint32_t> transforms;
        uint32_t used;
    } cases[] = {
        {"one transform", [] { return GrDynTestMake(7u, uint16_t(GR_DYNASET_TYPE_STREAK)); }, 1, {1}, {7}, 8},
        {"groups from the transform count",
         [&] { return GrDynTestMake(0u, nullptr, 4u, four, uint16_t(GR_DYNASET_TYPE_CLOUD)); }, 4, {1, 1, 1, 1},
         {0, 3, 1, 2}, 4},
        {"more transforms than groups",
         [&] { return GrDynTestMake(2u, nullptr, 5u, five, uint16_t(GR_DYNASET_TYPE_CLOUD)); }, 2, {1, 1},
         {0, 1, 2, 3, 4}, 5},
        {"no transform table",
         [] { return GrDynTestMake(3u, nullptr, 1u, nullptr, uint16_t(GR_DYNASET_TYPE_CLOTH)); }, 3, {1, 1, 1},
         {0, 0, 0}, 1},
        {"no groups and no transforms",
         [] { return GrDynTestMake(0u, nullptr, 0u, nullptr, uint16_t(GR_DYNASET_TYPE_GENERIC)); }, 1, {1}, {0}, 1},
        {"per-group counts",
         [&] { return GrDynTestMake(2u, counts, 0u, pair, uint16_t(GR_DYNASET_TYPE_GENERIC)); }, 2, {2, 3},
         {4, 1}, 5},
    };
    for (const auto& c : cases) {
        GrDynTestPtr<CGrDynTestSet> dynaset = c.make();
        EXPECT_EQ(dynaset->m_groupCount, c.groups) << c.name;
        EXPECT_EQ(GrDynTestTable(dynaset->m_groupTransformCount), c.groupTransformCount) << c.name;
        EXPECT_EQ(GrDynTestTable(dynaset->m_transforms), c.transforms) << c.name;
        EXPECT_EQ(GrDynasetGetTransformCount(dynaset.get()), c.used) << c.name;
        uint32_t groups = 0;
        const uint32_t* transforms = nullptr;
        GrDynasetGetGroupTransforms(dynaset.get(), &groups, &transforms);
        EXPECT_EQ(groups, c.groups) << c.name;
        // Compares addresses: the getter must lend the set's own table, not a copy.
        EXPECT_EQ(transforms, dynaset->m_transforms.Ptr()) << c.name;
        EXPECT_EQ(dynaset->IdType(), uint32_t(DDI_ID_DYNASET)) << c.name;
    }
}

// The first set has a zero count for its second group, which raises an assertion and refuses the
// whole table, so group 0 also loses its valid count. The second has a transform index that cannot
// be counted, which is logged and replaced by 0.
TEST(GrDynTest, RefusedTablesFallBackToOneTransformAGroup) {
    const uint32_t counts[] = {1, 0};
    // Must exist before the set is made, as the assertion is raised inside the constructor.
    CAssertCatcher asserts;
    GrDynTestPtr<CGrDynTestSet> zeroCount = GrDynTestMake(2u, counts, 0u, nullptr, uint16_t(GR_DYNASET_TYPE_APP));
    EXPECT_TRUE(asserts.Saw("m_groupTransformCount[group]"));
    EXPECT_EQ(GrDynTestTable(zeroCount->m_groupTransformCount), (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(GrDynTestTable(zeroCount->m_transforms), (std::vector<uint32_t>{0, 0}));

    // The count of transforms used would wrap to 0.
    CLogCatcher log;
    GrDynTestPtr<CGrDynTestSet> wrapping = GrDynTestMake(0xFFFFFFFFu, uint16_t(GR_DYNASET_TYPE_APP));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Transform 0 is past the transform count."));
    EXPECT_EQ(GrDynTestTable(wrapping->m_transforms), (std::vector<uint32_t>{0}));
    // One transform is in use after the fallback, the entry 0 plus one.
    EXPECT_EQ(GrDynasetGetTransformCount(wrapping.get()), 1u);
}

// A set that was never given a box holds true zeros, extents included. Only passing through
// GrDynasetSetBounds raises them to 1, so this state differs from a cleared one.
TEST(GrDynTest, ANewSetHasAZeroBoxAndTheDefaults) {
    GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_LIGHTNING));
    EXPECT_EQ(dynaset->GetDynasetType(), GR_DYNASET_TYPE_LIGHTNING);
    EXPECT_EQ(dynaset->GetDebugToken(), 0u);
    EXPECT_EQ(dynaset->GetIndexCount(), 0u);
    const GrVectorBox zero = {};
    // A byte comparison covers all eight floats at once, the w components too.
    EXPECT_EQ(std::memcmp(&dynaset->m_bounds, &zero, sizeof(zero)), 0);
    EXPECT_EQ(dynaset->m_worldSpace, 0u);
    EXPECT_EQ(dynaset->m_boundsValue, 0xFFFFFFFFu);
    EXPECT_EQ(dynaset->m_boundsContext, nullptr);
    EXPECT_EQ(dynaset->m_fillContext, nullptr);
    // The default callbacks do nothing.
    GrDynasetClearBounds(dynaset.get());
    // Called directly with a null context, which the default ignores.
    dynaset->m_fillCallback(nullptr);
}

TEST(GrDynTest, TypeNamesAreTheLoggedOnes) {
    const char* const names[] = {"GENERIC", "APP", "CLOUD", "HEIGHTMAP", "LIGHTNING", "STREAK", "CLOTH", ""};
    // Runs one past the last type: 7 equals GR_DYNASET_TYPES and must give the empty name instead
    // of reading beyond the table.
    for (uint32_t type = 0; type < 8; ++type)
        EXPECT_STREQ(GrDynasetTypeName(type), names[type]) << type;
}

// The rows put the bad value in the centre or the extent, as too large, too negative or NaN. The
// extent of -1000001 shows that the size is judged without its sign. Rows that ask for world space
// must still end in local space.
TEST_F(GrDynBoundsTest, InvalidBoxesAreLoggedAndReplacedByTheZeroBox) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vec4 centre;
        Vec4 extent;
        bool worldSpace;
        uint16_t type;
        const char16_t* line;
    } cases[] = {
        {{2000000, 0, 0, 1}, {1, 1, 1, 1}, true, GR_DYNASET_TYPE_STREAK,
         u"Invalid dynaset (of type 5) bounds (world space=true)"},
        {{2000000, 0, 0, 1}, {1, 1, 1, 1}, false, GR_DYNASET_TYPE_CLOUD,
         u"Invalid dynaset (of type 2) bounds (world space=false)"},
        {{0, nan, 0, 1}, {1, 1, 1, 1}, true, GR_DYNASET_TYPE_APP,
         u"Invalid dynaset (of type 1) bounds (world space=true)"},
        {{0, 0, 0, 1}, {1, 1, -1000001, 1}, false, GR_DYNASET_TYPE_CLOTH,
         u"Invalid dynaset (of type 6) bounds (world space=false)"},
        {{0, 0, 0, 1}, {nan, 1, 1, 1}, false, GR_DYNASET_TYPE_CLOTH,
         u"Invalid dynaset (of type 6) bounds (world space=false)"},
    };
    for (const auto& c : cases) {
        GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, c.type);
        GrDynTestBoundsCall call;
        GrDynasetSetBoundsCallback(dynaset.get(), GrDynTestOnBounds, &call, 3);
        // Created anew for each case, so the list of lines holds only what this one call logged.
        CLogCatcher log;
        GrDynasetSetBounds(dynaset.get(), {c.centre, c.extent}, c.worldSpace);
        // Comparing the whole list also proves that exactly one error was written.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line});
        // The one call expected shows that the callback is still told when the box was refused,
        // and is told of the replacement.
        GrDynTestExpectZeroBox(*dynaset, call, 1);
    }
}

// The values sit exactly on the limit, which is inclusive, and a NaN in w is no reason to refuse.
// The stored extent.w becomes 1 because fmax passes over the NaN.
TEST_F(GrDynBoundsTest, TheLimitsAndTheFourthComponentsAreAccepted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_CLOUD));
    CLogCatcher log;
    GrDynasetSetBounds(dynaset.get(), {{-1000000, 1000000, 0, nan}, {1000000, 2, 2, nan}}, true);
    EXPECT_EQ(log.Count(), 0u);
    GrDynTestExpectVec3(dynaset->m_bounds.centre, {-1000000, 1000000, 0});
    EXPECT_EQ(dynaset->m_bounds.extent.w, 1.0f);
    EXPECT_EQ(dynaset->m_worldSpace, 1u);
}

// Extents of 0.5 and 0 are raised to 1, while 3 stays; w goes from 0 to 1 in the same way.
TEST(GrDynTest, ExtentsAreRaisedToOneAndTheCallbackSeesTheStoredBox) {
    GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_CLOUD));
    GrDynTestBoundsCall call;
    GrDynasetSetBoundsCallback(dynaset.get(), GrDynTestOnBounds, &call, 9);
    GrDynasetSetBounds(dynaset.get(), {{4, 5, 6, 1}, {0.5f, 0, 3, 0}}, true);
    GrDynTestExpectVec3(dynaset->m_bounds.centre, {4, 5, 6});
    GrDynTestExpectVec3(dynaset->m_bounds.extent, {1, 1, 3});
    EXPECT_EQ(dynaset->m_bounds.extent.w, 1.0f);
    EXPECT_EQ(dynaset->m_worldSpace, 1u);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.value, 9u);
    EXPECT_EQ(call.bounds, &dynaset->m_bounds);
    EXPECT_EQ(call.worldSpace, 1u);

    // Clearing counts as setting a box, so the recorder reaches two calls.
    GrDynasetClearBounds(dynaset.get());
    GrDynTestExpectZeroBox(*dynaset, call, 2);
}

// The second row spans 2, 8 and 4, which halves to extents 1, 4 and 2 around centre (3, 8, 8). In
// the third both corners coincide: the half span is 0, and the stored extent is raised to 1.
TEST(GrDynTest, CornersGiveTheCentreAndHalfTheSpan) {
    const struct {
        Vec4 min;
        Vec4 max;
        Vec3 centre;
        Vec3 extent;
    } cases[] = {
        {{-3, -3, -3, 0}, {3, 3, 3, 0}, {0, 0, 0}, {3, 3, 3}},
        {{2, 4, 6, 0}, {4, 12, 10, 0}, {3, 8, 8}, {1, 4, 2}},
        {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_APP));
        GrDynasetSetBoundsMinMax(dynaset.get(), c.min, c.max, true);
        GrDynTestExpectVec3(dynaset->m_bounds.centre, c.centre);
        GrDynTestExpectVec3(dynaset->m_bounds.extent, c.extent);
        EXPECT_EQ(dynaset->m_worldSpace, 1u);
    }
}

// Three groups write three entries. The fourth is filled with 0xEE beforehand and must keep it,
// which shows that nothing is written past the group count.
TEST(GrDynTest, GroupBoundsRepeatTheOneBoxForEveryGroup) {
    GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(3u, nullptr, 1u, nullptr, uint16_t(GR_DYNASET_TYPE_CLOUD));
    GrDynasetSetBounds(dynaset.get(), {{1, 2, 3, 1}, {4, 5, 6, 1}}, true);
    GrPackedBox out[4];
    std::memset(out, 0xEE, sizeof(out));
    EXPECT_TRUE(GrDynasetGetGroupBounds(dynaset.get(), out));
    const GrPackedBox want = {MathVec3ToHalf3({1, 2, 3}), MathVec3ToHalf3({4, 5, 6})};
    // The boxes are compared as bytes against the same half-float conversion, so no tolerance is
    // needed.
    for (uint32_t g = 0; g < 3; ++g)
        EXPECT_EQ(std::memcmp(&out[g], &want, sizeof(want)), 0) << g;
    const uint8_t* guard = reinterpret_cast<const uint8_t*>(&out[3]);
    EXPECT_TRUE(std::all_of(guard, guard + sizeof(GrPackedBox), [](uint8_t b) { return b == 0xEE; }));

    GrDynasetClearBounds(dynaset.get());
    // The answer is the world-space flag, which clearing resets; it does not report success.
    EXPECT_FALSE(GrDynasetGetGroupBounds(dynaset.get(), out));
}

// Passing null swaps in the default but still stores the new context and value, so the old
// recorder stays at one call while m_boundsContext and m_boundsValue change.
TEST(GrDynTest, CallbacksInstallAndNullRestoresTheDefault) {
    GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_CLOUD));
    GrDynTestBoundsCall call;
    GrDynasetSetBoundsCallback(dynaset.get(), GrDynTestOnBounds, &call, 1);
    GrDynasetClearBounds(dynaset.get());
    EXPECT_EQ(call.calls, 1);
    int other = 0;
    GrDynasetSetBoundsCallback(dynaset.get(), nullptr, &other, 2);
    GrDynasetClearBounds(dynaset.get());
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(dynaset->m_boundsContext, &other);
    EXPECT_EQ(dynaset->m_boundsValue, 2u);

    std::vector<int> order;
    GrDynasetSetFillCallback(dynaset.get(), GrDynTestOnFill, &order);
    dynaset->m_fillCallback(dynaset->m_fillContext);
    EXPECT_EQ(order.size(), 1u);
    // After this the fill callback is the default: calling it adds nothing to order, although the
    // new context is stored.
    GrDynasetSetFillCallback(dynaset.get(), nullptr, &other);
    dynaset->m_fillCallback(dynaset->m_fillContext);
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(dynaset->m_fillContext, &other);
}

// A null handle returns before the type check and so raises no assertion. For a handle of the
// wrong type the catcher lets execution continue past the assertion, which exercises the early
// return behind it.
TEST(GrDynTest, TheFillCallbackChecksItsHandle) {
    CAssertCatcher asserts;
    GrDynasetSetFillCallback(nullptr, GrDynTestOnFill, nullptr);
    EXPECT_EQ(asserts.Count(), 0u);

    // A handle of another kind is refused and left as it is.
    GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_CLOUD));
    dynaset->ReleaseDdiId();
    std::vector<int> order;
    GrDynasetSetFillCallback(dynaset.get(), GrDynTestOnFill, &order);
    EXPECT_TRUE(asserts.Saw("ptr->m_type == type"));
    // Still null: neither the function nor the context was stored.
    EXPECT_EQ(dynaset->m_fillContext, nullptr);
    dynaset->m_fillCallback(dynaset->m_fillContext);
    EXPECT_TRUE(order.empty());
}

// 4 elements of 12 bytes need 48, so 47 bytes hold only 47 / 12 = 3 and are logged. Nothing to
// write into an empty buffer fits without a line. In the last row the product is 2 to the power
// 35, which would be 0 in 32 bits; the right answer is 0xFFFFFFF0 / 16 = 0x0FFFFFFF.
TEST_F(GrDynBoundsTest, FitCountsWhatTheBufferHolds) {
    const struct {
        uint32_t count;
        uint32_t elementBytes;
        uint32_t bufferBytes;
        uint32_t fit;
        bool logged;
    } cases[] = {
        {4, 12, 48, 4, false}, {4, 12, 47, 3, true}, {4, 12, 100, 4, false},
        {0, 12, 0, 0, false},  {3, 2, 5, 2, true},   {0x80000000u, 16, 0xFFFFFFF0u, 0x0FFFFFFFu, true},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        EXPECT_EQ(GrDynasetFitCount(c.count, c.elementBytes, c.bufferBytes, "vertices"), c.fit) << c.bufferBytes;
        EXPECT_EQ(log.Count(), c.logged ? 1u : 0u) << c.bufferBytes;
    }
    CLogCatcher log;
    GrDynasetFitCount(4, 12, 47, "vertices");
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Dynaset fill of 4 vertices does not fit 47 bytes."));
}

// The set's format and counts are first read by id, as a draw would, and then one fill is sent
// through.
TEST_F(GrDynIdTest, ByIdCallsReachTheSetAndFillGetsTheFrustumsView) {
    const CIGrFrustum* frustum = LookAlongZ();
    GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_CLOUD));
    EXPECT_EQ(GrDynasetIdGetFvf(dynaset->DdiId()), uint32_t(GR_FVF_POSITION));
    EXPECT_EQ(GrDynasetIdGetVertexCount(dynaset->DdiId()), 3u);
    EXPECT_EQ(GrDynasetIdGetIndexCount(dynaset->DdiId()), 0u);

    std::vector<int> order;
    // Fill and the fill callback share this vector, so the later comparison proves that the
    // callback ran before Fill.
    dynaset->m_order = &order;
    GrDynasetSetFillCallback(dynaset.get(), GrDynTestOnFill, &order);
    uint8_t vertices[36];
    const uint32_t groupTable[] = {0};
    const Transform transforms[1] = {};
    uint32_t worldSpace = 0;
    // The view is left null here; GrDynasetIdFill puts in the address of the frustum's m_view. The
    // other arguments checked below must arrive unchanged.
    const GrDynasetFillArgs args = {3,          vertices,    sizeof(vertices), GR_FVF_POSITION, 0, nullptr, 0,
                                    groupTable, 1,           transforms,       nullptr,         &worldSpace,
                                    GR_DYNASET_DRAW_SORT_MASK};
    GrDynasetIdFill(dynaset->DdiId(), frustum->DdiId(), args);
    EXPECT_EQ(order, (std::vector<int>{CGrDynTestSet::GR_DYN_TEST_CALLBACK, CGrDynTestSet::GR_DYN_TEST_FILL}));
    // ASSERT stops the test here, as the next line would otherwise index an empty vector.
    ASSERT_EQ(dynaset->m_fills.size(), 1u);
    const GrDynasetFillArgs& got = dynaset->m_fills[0];
    EXPECT_EQ(got.view, &frustum->m_view);
    EXPECT_EQ(got.vertices, static_cast<void*>(vertices));
    EXPECT_EQ(got.vertexBytes, sizeof(vertices));
    EXPECT_EQ(got.groupTable, groupTable);
    EXPECT_EQ(got.transforms, transforms);
    EXPECT_EQ(got.worldSpace, &worldSpace);
    EXPECT_EQ(got.drawFlags, GR_DYNASET_DRAW_SORT_MASK);
}

// Covers an id whose set is gone, the id 0 and a missing frustum. The log lines show type 2 for
// the set and type 3 for the frustum, which tells which lookup failed.
TEST_F(GrDynIdTest, MissingIdsAreLoggedAndAnswerNothing) {
    const CIGrFrustum* frustum = LookAlongZ();
    GrDynTestPtr<CGrDynTestSet> dynaset = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_CLOUD));
    std::vector<int> order;
    dynaset->m_order = &order;
    GrDynasetSetFillCallback(dynaset.get(), GrDynTestOnFill, &order);
    uint32_t worldSpace = 0;
    GrDynasetFillArgs args = {};
    args.worldSpace = &worldSpace;
    // The temporary handle releases its set at the end of this statement, so the id that is left
    // no longer names one.
    const int32_t freed = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_CLOUD))->DdiId();
    const struct {
        const char* name;
        std::function<uint32_t()> call;
        const char16_t* line;
    } cases[] = {
        {"fvf", [&] { return GrDynasetIdGetFvf(freed); }, u"Dereferenced id object of type 2 is null.\n"},
        {"vertex count", [&] { return GrDynasetIdGetVertexCount(freed); },
         u"Dereferenced id object of type 2 is null.\n"},
        {"index count", [&] { return GrDynasetIdGetIndexCount(0); }, u"Dereferenced id object of type 2 is null.\n"},
        {"fill of a missing set",
         [&] {
             GrDynasetIdFill(freed, frustum->DdiId(), args);
             return 0u;
         },
         u"Dereferenced id object of type 2 is null.\n"},
        {"fill for a missing frustum",
         [&] {
             // The set exists here, yet neither its callback nor Fill may run without a frustum;
             // the empty vectors at the end confirm it.
             GrDynasetIdFill(dynaset->DdiId(), 0, args);
             return 0u;
         },
         u"Dereferenced id object of type 3 is null.\n"},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        CLogCatcher log;
        EXPECT_EQ(c.call(), 0u) << c.name;
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.line)) << c.name;
        EXPECT_TRUE(asserts.Saw("ptr")) << c.name;
    }
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(dynaset->m_fills.empty());
}
