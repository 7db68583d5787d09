/*
 * Tests the scene's membership lists, its compute pass and its obstacle queries. The fixture makes
 * a fresh scene for each test, and compute objects count their runs into an array so that tests
 * can tell which ones ran. List order is read straight from area 0, and lifetime is checked
 * through links and reference counts. The last test compares box queries with an independent
 * R-tree after many random moves and removals.
 */
#include "Core/Common/Random.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/RTreeReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class GrSceneTest : public GrSceneTestDevice {
protected:
    void SetUp() override {
        GrSceneTestDevice::SetUp();
        m_scene = GrSceneCreate();
    }
    void TearDown() override {
        // Each compute object holds a reference on the scene, so these go first and the fixture's
        // own reference is the last one.
        for (CIGrCompute* compute : m_computes)
            compute->DecRef();
        m_scene->DecRef();
        GrSceneTestDevice::TearDown();
    }
    // A compute object in the scene, counting into m_runs[index].
    CIGrCompute* AddCompute(uint32_t flags, const Vec3& centre) {
        // The slot is the number of objects made so far, taken before the push. There are 8 slots,
        // so a test may add at most 8 objects.
        CIGrCompute* compute = GrComputeCreate(GrSceneTestCount, &m_runs[m_computes.size()], flags);
        GrComputeSetBoundsSphere(compute, centre, 1);
        GrComputeSetScene(compute, m_scene);
        m_computes.push_back(compute);
        return compute;
    }
    std::vector<CIGrCompute*> ListedComputes() const {
        std::vector<CIGrCompute*> listed;
        const TList<CIGrCompute>& list = m_scene->m_areas[0]->computes;
        for (CIGrCompute* c = list.Head(); c; c = list.Next(c))
            listed.push_back(c);
        return listed;
    }
    static GrBound Box(const Vec3& min, const Vec3& max) {
        GrBound bound = {};
        GrBoundSetBox(&bound, min, max);
        return bound;
    }

    CIGrScene* m_scene = nullptr;
    std::vector<CIGrCompute*> m_computes;
    int m_runs[8] = {};
};

TEST_F(GrSceneTest, AddingAgainMovesToTheEnd) {
    CIGrCompute* a = AddCompute(0, {});
    CIGrCompute* b = AddCompute(0, {});
    CIGrCompute* c = AddCompute(0, {});
    // The list goes from a, b, c to b, c, a. Adding c next takes it from the middle, giving b, a,
    // c.
    GrSceneAddCompute(m_scene, a);
    EXPECT_EQ(ListedComputes(), (std::vector<CIGrCompute*>{b, c, a}));
    GrSceneAddCompute(m_scene, c);
    EXPECT_EQ(ListedComputes(), (std::vector<CIGrCompute*>{b, a, c}));
}

TEST_F(GrSceneTest, AddingNullIsRefused) {
    // Catching the assertion lets the call go on to its own null check, which must leave the list
    // empty.
    CAssertCatcher asserts;
    GrSceneAddCompute(m_scene, nullptr);
    EXPECT_TRUE(asserts.Saw("node != existingNode"));
    EXPECT_TRUE(ListedComputes().empty());
}

TEST_F(GrSceneTest, ComputeWithoutFrustumRunsEveryEligibleObjectOncePerFrame) {
    AddCompute(0, {0, 0, 20});
    AddCompute(1, {5000, 0, 0});
    AddCompute(2, {0, 0, -500});
    const struct {
        uint32_t excludeMask;
        // The objects have flags 0, 1 and 2. Mask 1 drops the second, mask 3 drops the second and
        // third, and even a mask of all ones keeps the first.
        int runs[3];
    } cases[] = {{0, {1, 1, 1}}, {1, {1, 0, 1}}, {3, {1, 0, 0}}, {~0u, {1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.excludeMask);
        // A new stamp lets the objects run again in this case; within one stamp the second
        // GrSceneCompute call must add nothing to the counts.
        GrComputeAdvanceStamp();
        std::fill(std::begin(m_runs), std::end(m_runs), 0);
        GrSceneCompute(m_scene, 0, nullptr, c.excludeMask);
        GrSceneCompute(m_scene, 0, nullptr, c.excludeMask);
        EXPECT_EQ(m_runs[0], c.runs[0]);
        EXPECT_EQ(m_runs[1], c.runs[1]);
        EXPECT_EQ(m_runs[2], c.runs[2]);
    }
}

TEST_F(GrSceneTest, ComputeWithFrustumRunsOnlyVisibleBounds) {
    AddCompute(0, {0, 0, 20});
    // Far off to the side of a view along z, so this is the one that must not run.
    AddCompute(0, {5000, 0, 0});
    AddCompute(GR_COMPUTE_SKIP_RENDER_FLAG_200000, {10, 10, 50});
    GrSceneCompute(m_scene, GR_RENDER_FLAG_200000, LookAlongZ(), 0);
    EXPECT_EQ(m_runs[0], 1);
    EXPECT_EQ(m_runs[1], 0);
    EXPECT_EQ(m_runs[2], 1);
}

TEST_F(GrSceneTest, EveryPointAndBoundLiesInAreaZerosCell) {
    Umbra::Cell* cell = m_scene->m_areas[0]->cell;
    ASSERT_NE(cell, nullptr);
    // The second point lies far outside the world box and the third on its edge; neither changes
    // the cell.
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1e9f, -1e9f, 0}, Vec3{-64000, 64000, 25000}}) {
        EXPECT_EQ(GrSceneGetCellAt(m_scene, p), cell);
        EXPECT_EQ(GrSceneGetCellForBound(m_scene, Box(p, p + Vec3{1, 1, 1})), cell);
    }
}

TEST_F(GrSceneTest, DestroyingTheSceneUnlinksItsMembers) {
    CIGrScene* scene = GrSceneCreate();
    CIGrCompute* compute = GrComputeCreate(GrSceneTestCount, &m_runs[0], 0);
    // Links without taking a reference on the scene, so the release below is the last one and
    // destroys it. The compute object must survive with its own single reference.
    GrSceneAddCompute(scene, compute);
    EXPECT_TRUE(compute->m_sceneLink.IsLinked());
    scene->DecRef();
    EXPECT_FALSE(compute->m_sceneLink.IsLinked());
    EXPECT_EQ(compute->GetRefCount(), 1u);
    compute->DecRef();
}

TEST_F(GrSceneTest, AMemberKeepsItsSceneAlive) {
    CIGrScene* scene = GrSceneCreate();
    CIGrCompute* compute = GrComputeCreate(GrSceneTestCount, &m_runs[0], 0);
    // Unlike GrSceneAddCompute, this takes a reference on the scene, which is the one left after
    // the creator lets go. Releasing the compute object at the end gives it up too.
    GrComputeSetScene(compute, scene);
    scene->DecRef();
    EXPECT_EQ(scene->GetRefCount(), 1u);
    EXPECT_TRUE(compute->m_sceneLink.IsLinked());
    compute->DecRef();
}

// Counts every call through the filter data and accepts odd keys.
int GrSceneTestOddOnly(void* data, uintptr_t key) {
    ++*static_cast<int*>(data);
    return key & 1;
}

TEST_F(GrSceneTest, QueriesKeepTheFirstCapacityHitsAndLogOnce) {
    // Six boxes, from 10 to 15 up to 60 to 65 along x, all inside the queried range of 0 to 100.
    // The pointers are just the numbers 1 to 6 and are never followed.
    for (uintptr_t i = 1; i <= 6; ++i)
        GrSceneAddObstacle(m_scene, Box({float(i) * 10, 0, 0}, {float(i) * 10 + 5, 5, 5}),
                           reinterpret_cast<void*>(i));
    void* out[6] = {};
    CLogCatcher log;
    EXPECT_EQ(GrSceneQueryObstacles(m_scene, {0, 0, 0}, {100, 10, 10}, out, 4, 1, nullptr, nullptr), 4u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF), std::vector<std::u16string>{u"RTree max object query count exceed"});
    // The fifth slot stays null, as nothing is written past the capacity.
    EXPECT_EQ(out[4], nullptr);
    // Disabled: no query, the buffer untouched.
    void* untouched[2] = {out, out};
    EXPECT_EQ(GrSceneQueryObstacles(m_scene, {0, 0, 0}, {100, 10, 10}, untouched, 2, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(untouched[0], out);
    // The filter sees every overlap and keeps the odd ones.
    int seen = 0;
    // Keys 1, 3 and 5 pass, which fits the capacity of 6, so the log still holds only the earlier
    // message.
    EXPECT_EQ(GrSceneQueryObstacles(m_scene, {0, 0, 0}, {100, 10, 10}, out, 6, 1, GrSceneTestOddOnly, &seen), 3u);
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(log.Count(), 1u);
}

// Repeats the scene's own corner arithmetic, so the reference compares the same quantised boxes
// and rounding cannot make the two disagree.
BoxTreeBox GrSceneTestQuantize(const CIGrScene* scene, const GrBound& bound) {
    return scene->m_obstacles.QuantizeMinMax(bound.m_centre - bound.m_boxExtent, bound.m_centre + bound.m_boxExtent);
}

TEST_F(GrSceneTest, ObstacleQueriesEqualTheReferenceAsSets) {
    // The fixed seed gives the same boxes on each run.
    CRandom random(7);
    std::vector<BoxTreeHandle*> entries;
    std::vector<GrBound> bounds;
    const auto randomBox = [&random](float size) {
        const Vec3 min = {random.GetFloat() * 2000 - 1000, random.GetFloat() * 2000 - 1000,
                          random.GetFloat() * 500 - 250};
        return Box(min, min + Vec3{random.GetFloat() * size, random.GetFloat() * size, random.GetFloat() * size});
    };
    for (uintptr_t i = 0; i < 300; ++i) {
        bounds.push_back(randomBox(80));
        // Keys start at 1 because key 0 would be a null obstacle, which is refused.
        entries.push_back(GrSceneAddObstacle(m_scene, bounds.back(), reinterpret_cast<void*>(i + 1)));
    }
    // Move a third often enough for in-place moves and reinsertions, remove
    // a tenth (and a null entry).
    for (int round = 0; round < 40; ++round) {
        // Moves 100 of the 300 obstacles each round, 4000 moves in all, keeping the bounds in step
        // for the reference.
        for (size_t i = 0; i < entries.size(); i += 3) {
            bounds[i] = randomBox(80);
            GrSceneUpdateObstacle(m_scene, entries[i], bounds[i]);
        }
    }
    for (size_t i = 0; i < entries.size(); i += 10) {
        GrSceneRemoveObstacle(m_scene, entries[i]);
        // Marks the entry as gone, so the 30 removed obstacles are left out of the reference and
        // 270 remain.
        entries[i] = nullptr;
    }
    GrSceneRemoveObstacle(m_scene, nullptr);
    RTreeReference reference;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i])
            reference.insert({RTreeReferenceToBoost(GrSceneTestQuantize(m_scene, bounds[i]).v), i + 1});
    }
    TFArray<void*> hits;
    hits.Add(nullptr);  // replaced, not appended to
    for (int q = 0; q < 50; ++q) {
        const GrBound query = randomBox(400);
        GrSceneQueryObstaclesArray(m_scene, query.m_centre - query.m_boxExtent,
                                   query.m_centre + query.m_boxExtent, &hits, nullptr, nullptr);
        const BoxTreeBox box = GrSceneTestQuantize(m_scene, query);
        std::vector<RTreeReferenceValue> found;
        reference.query(boost::geometry::index::intersects(RTreeReferenceToBoost(box.v)), std::back_inserter(found));
        std::vector<uintptr_t> want, got;
        for (const RTreeReferenceValue& v : found)
            want.push_back(v.second);
        for (void* v : hits)
            got.push_back(reinterpret_cast<uintptr_t>(v));
        // The two trees may report hits in different orders, so both lists are sorted before
        // comparing. Duplicates are kept and would show as a mismatch.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
    }
}

}  // namespace
