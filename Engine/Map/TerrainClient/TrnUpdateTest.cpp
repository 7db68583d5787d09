/*
 * Drives CTrnUpdate against a test site that logs each piece of chunk work as text, so the tests
 * can check what ran, how often and in which order. Most tests place the viewer with View, which
 * moves the active rect and queues tasks, then call Run or RunDry and compare the log, the rect,
 * the budget or the units left. The expected numbers follow from the step costs and from chunks
 * 3,072 units wide.
 */
#include "Engine/Map/TerrainClient/TrnUpdate.h"

#include "Engine/Map/TerrainClient/TrnUpdateTestSite.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A terrain of w x h chunks whose north-west corner is (0, 3072 h).
struct UpdateTestRig {
    UpdateTestRig(uint32_t w, uint32_t h)
        : site({w, h}), update(&site, {0.0f, 0.0f, 3072.0f * w, 3072.0f * h}, {w, h}) {
        site.Attach(&update);
        north = 3072.0f * h;
    }
    // A point in the north-west half-chunk cell of chunk (cx, cy).
    Vec3 At(float cx, float cy) const { return {3072.0f * cx + 700.0f, north - 3072.0f * cy - 700.0f, 0.0f}; }
    // Flag 1 means that the next view change is free to lower the budget again.
    void View(float cx, float cy) { update.SetView(At(cx, cy), At(cx, cy), 1); }
    // Runs frames of units until the queue is empty.
    void RunDry(uint32_t units = NTerrain::TRN_BUDGET_HIGH) {
        // The frame limit turns a queue that never empties into a failed check instead of a hang.
        // The extra Run installs chunks whose last task used up the units, and with an empty queue
        // it is the call that retries pending rects.
        for (int frame = 0; frame < 100 && update.Tasks().Count(); ++frame)
            update.Run(units);
        update.Run(units);
    }

    CTrnUpdateTestSite site;
    NTerrain::CTrnUpdate update;
    float north = 0.0f;
};

std::vector<std::pair<uint32_t, uint32_t>> UpdateTestRectChunks(const MathRectU& r) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x)
            out.push_back({x, y});
    }
    return out;
}

TEST(TrnUpdateTest, FirstViewFarFromTheStartGrantsAHighFrameAndRequestsTheWholeRect) {
    UpdateTestRig rig(4, 4);
    rig.View(1, 1);
    EXPECT_EQ(rig.update.GetBudget(), NTerrain::TRN_BUDGET_HIGH);
    // The default radius of 8 around chunk (1, 1) reaches past all four edges, so the clip leaves
    // the whole grid.
    EXPECT_EQ(rig.update.GetActiveRect(), (MathRectU{0, 0, 4, 4}));
    EXPECT_EQ(rig.site.Existing(), UpdateTestRectChunks({0, 0, 4, 4}));
    NTerrain::CTrnTaskQueue& tasks = rig.update.Tasks();
    EXPECT_EQ(tasks.Count(NTerrain::TASK_LOAD), 16u);
    EXPECT_EQ(tasks.Count(NTerrain::TASK_SPLIT), 16u);
    EXPECT_EQ(tasks.Count(NTerrain::TASK_MATERIAL_ACTIVATION), 16u);
    EXPECT_EQ(tasks.Count(NTerrain::TASK_TRIANGULATION), 1u);

    // A first view within 1,536 units of the start point is no teleport.
    CTrnUpdateTestSite site({4, 4});
    NTerrain::CTrnUpdate near(&site, {-49152.0f, 0.0f, -30000.0f, 49152.0f}, {4, 4});
    site.Attach(&near);
    // 1,000 units along both axes make a squared distance of 2,000,000, below the limit of
    // 2,359,296.
    near.SetView({-49152.0f + 1000.0f, 49152.0f - 1000.0f, 0.0f}, {}, 1);
    EXPECT_EQ(near.GetBudget(), NTerrain::TRN_BUDGET_LOW);
    EXPECT_FALSE(MathRectIsEmpty(near.GetActiveRect()));
}

TEST(TrnUpdateTest, HalfChunkCellsDriveTheRequestSequenceAndTheActiveRect) {
    struct Move {
        const char* name;
        Vec3 offset;
        uint32_t seqStep;  // the cell's step, plus one per strip requested
        bool lodDirty;
        MathRectU rect;
    };
    UpdateTestRig rig(16, 16);
    rig.update.SetSwapDistance(3 * 3072.0f);
    const Vec3 start = {3072.0f * 8 + 100.0f, rig.north - 3072.0f * 8 - 100.0f, 0.0f};
    rig.update.SetView(start, start, 1);
    // The start lies 100 units inside chunk 8. An offset of 1,000 stays in the first half-chunk of
    // 1,536, 1,600 reaches the second half, and 3,100 passes 3,072 into chunk 9, where the cell
    // step and the new column's request add one each.
    const Move moves[] = {
        {"within the cell", {1000.0f, -1000.0f, 50.0f}, 0, false, {5, 5, 12, 12}},
        {"the next cell east, same chunk", {1600.0f, 0.0f, 0.0f}, 1, true, {5, 5, 12, 12}},
        {"the cell south of it, same chunk", {1600.0f, -1600.0f, 0.0f}, 1, true, {5, 5, 12, 12}},
        {"into the next chunk east", {3100.0f, -1600.0f, 0.0f}, 2, true, {6, 5, 13, 12}},
    };
    for (const Move& move : moves) {
        rig.update.ClearFlags(NTerrain::TRN_UPDATE_LOD_DIRTY);
        // No Run happens between the moves, since one that empties the queue would set the
        // sequence back to 0.
        const uint32_t seq = rig.update.GetRequestSeq();
        rig.update.SetView(start + move.offset, start, 1);
        EXPECT_EQ(rig.update.GetRequestSeq() - seq, move.seqStep) << move.name;
        EXPECT_EQ((rig.update.GetFlags() & NTerrain::TRN_UPDATE_LOD_DIRTY) != 0, move.lodDirty)
            << move.name;
        EXPECT_EQ(rig.update.GetActiveRect(), move.rect) << move.name;
    }
    // The column that left was released, the one that came was created.
    EXPECT_EQ(rig.site.Existing(), UpdateTestRectChunks({6, 5, 13, 12}));
    EXPECT_EQ(rig.site.CountOf("release"), 7u);
}

TEST(TrnUpdateTest, ADiagonalMoveReleasesAndRequestsOnlyTheStrips) {
    UpdateTestRig rig(16, 16);
    rig.update.SetSwapDistance(3 * 3072.0f);
    rig.View(8, 8);
    rig.RunDry();
    const size_t loads = rig.site.CountOf("load");
    rig.View(9, 7);
    EXPECT_EQ(rig.update.GetActiveRect(), (MathRectU{6, 4, 13, 11}));
    EXPECT_EQ(rig.site.Existing(), UpdateTestRectChunks({6, 4, 13, 11}));
    // The rect goes from {5, 5, 12, 12} to {6, 4, 13, 11}. The bottom row has 7 chunks and the
    // left column 6 more, as their shared corner is counted once. The requested row and column add
    // up the same way.
    EXPECT_EQ(rig.site.CountOf("release"), 13u);  // one row and one column of 7
    rig.RunDry();
    EXPECT_EQ(rig.site.CountOf("load") - loads, 13u);
}

// While a chunk next to the viewer waits for its full-detail model, each
// view change adds 10, up to just below the one-frame grant.
TEST(TrnUpdateTest, AWaitingNearChunkGrowsTheBudgetWithinItsBound) {
    UpdateTestRig rig(4, 4);
    rig.View(1, 1);
    rig.RunDry();
    rig.site.SetChunkFlags({1, 1}, NTerrain::CHUNK_FLAG_FULL_DETAIL_PENDING);
    const Vec3 at = rig.At(1, 1);
    rig.update.SetView(at, at, 1);
    EXPECT_EQ(rig.update.GetBudget(), NTerrain::TRN_BUDGET_LOW + 10);
    EXPECT_NE(rig.update.GetFlags() & NTerrain::TRN_UPDATE_NEAR_WAITING, 0u);
    // From 3, the budget would reach 5,503 at the 550th change and is held at 5,499 instead. A
    // thousand changes are well past that point.
    for (int change = 0; change < 1000; ++change)
        rig.update.SetView(at, at, 1);
    EXPECT_EQ(rig.update.GetBudget(), NTerrain::TRN_BUDGET_HIGH - 1);
    rig.site.ClearChunkFlags({1, 1}, NTerrain::CHUNK_FLAG_FULL_DETAIL_PENDING);
    rig.update.SetView(at, at, 1);
    EXPECT_EQ(rig.update.GetBudget(), NTerrain::TRN_BUDGET_LOW);
}

TEST(TrnUpdateTest, SwapDistanceGivesTheRadius) {
    struct Case {
        float swapDistance;
        uint32_t radius;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {7680.0f, 3},           // 2.5 chunks round to 2, held at 3
        {0.0f, 3},
        {-5000.0f, 3},
        {12288.0f, 4},
        {13824.0f, 4},          // 4.5: halves go to the even neighbour
        {16896.0f, 6},          // 5.5
        {30720.0f, 10},
        {40000.0f, NTerrain::TRN_RADIUS_MAX},  // 13 chunks: the chain buffer holds 10
        {std::nanf(""), NTerrain::TRN_RADIUS_DEFAULT},
        {inf, NTerrain::TRN_RADIUS_DEFAULT},
    };
    EXPECT_EQ(NTerrain::TRN_RADIUS_MAX, 10u);
    for (const Case& c : cases) {
        // The distance over the limit and the two that are not finite log an error, which the
        // catcher takes in.
        CLogCatcher log;
        UpdateTestRig rig(1, 1);
        rig.update.SetSwapDistance(c.swapDistance);
        EXPECT_EQ(rig.update.GetRadius(), c.radius) << c.swapDistance;
    }
    // The bound keeps every chunk of the square within the chain buffer.
    const uint32_t side = 2 * NTerrain::TRN_RADIUS_MAX + 1;
    EXPECT_LE(side * side * NTerrain::TRN_CHAIN_NODES_PER_CHUNK, NTerrain::TRN_CHAIN_NODES_MAX);
    EXPECT_GT((side + 2) * (side + 2) * NTerrain::TRN_CHAIN_NODES_PER_CHUNK,
              NTerrain::TRN_CHAIN_NODES_MAX);
}

TEST(TrnUpdateTest, TheActiveRectIsClippedToTheGrid) {
    struct Case {
        const char* name;
        float cx, cy;
        MathRectU rect;
    };
    const Case cases[] = {
        {"north-west corner", 0, 0, {0, 0, 4, 4}},
        {"south-east corner", 7, 7, {4, 4, 8, 8}},
        {"east edge", 7, 3, {4, 0, 8, 7}},
        {"far outside", -20, -20, {0, 0, 0, 0}},
        {"just outside the east", 11, 3, {8, 0, 8, 0}},
    };
    for (const Case& c : cases) {
        UpdateTestRig rig(8, 8);
        rig.update.SetSwapDistance(3 * 3072.0f);
        rig.View(c.cx, c.cy);
        // At chunk 11 with radius 3 the rect would start at column 8, just past the last one. Such
        // rects without area are reported as all zeros, so the table's form is converted first.
        const MathRectU expected = MathRectIsEmpty(c.rect) ? MathRectU{0, 0, 0, 0} : c.rect;
        EXPECT_EQ(rig.update.GetActiveRect(), expected) << c.name;
        EXPECT_EQ(rig.site.Existing(), UpdateTestRectChunks(expected)) << c.name;
    }
}

TEST(TrnUpdateTest, ViewsThatAreNotNumbersAreIgnored) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3 views[] = {{nan, 0.0f, 0.0f}, {0.0f, inf, 0.0f}, {-inf, 0.0f, 0.0f},
                          {0.0f, 0.0f, nan}};
    for (const Vec3& view : views) {
        UpdateTestRig rig(8, 8);
        rig.update.SetView(view, view, 1);
        EXPECT_EQ(rig.update.GetActiveRect(), (MathRectU{0, 0, 0, 0}));
        EXPECT_EQ(rig.update.GetBudget(), NTerrain::TRN_BUDGET_LOW);
        EXPECT_EQ(rig.update.GetRequestSeq(), 0u);
    }
    // A huge but finite view is a view far off the map.
    UpdateTestRig rig(8, 8);
    // The cells are clamped to 2^30 before the cast, which puts the viewer far off the grid and
    // leaves the clipped rect empty.
    rig.update.SetView({3.0e38f, -3.0e38f, 0.0f}, {}, 1);
    EXPECT_EQ(rig.update.GetActiveRect(), (MathRectU{0, 0, 0, 0}));
}

// 8 x 8 chunks in 2 x 2 blocks of 4 x 4; block rows count northwards, so
// block (0, 1) holds chunk rows 0 to 3 and block (0, 0) rows 4 to 7.
TEST(TrnUpdateTest, BlockStreamingHoldsRequestsUntilTheirBlockLoads) {
    struct Case {
        const char* name;
        bool moveAway;
        size_t loads;
        unsigned pendingLeft;
    };
    const Case cases[] = {{"queued once its block loads", false, 16, 0},
                          {"dropped after the viewer left", true, 0, 1}};
    for (const Case& c : cases) {
        CTrnUpdateTestBlocks blocks({2, 2});
        UpdateTestRig rig(8, 8);
        rig.update.Queuer().Init(&blocks, {8, 8});
        rig.update.SetSwapDistance(3 * 3072.0f);
        rig.View(0, 0);  // asks for {0, 0, 4, 4}, all in block (0, 1)
        rig.RunDry();
        EXPECT_EQ(rig.site.CountOf("load"), 0u) << c.name;
        ASSERT_EQ(rig.update.Queuer().m_pending.Count(), 1u) << c.name;
        EXPECT_EQ(rig.update.Queuer().m_pending[0].block, (BlockCoord{0, 1})) << c.name;
        // The rect of the first view no longer touches the active one, so the next Run drops it
        // although its block has loaded by then. The one entry left belongs to the new view.
        if (c.moveAway)
            rig.View(7, 7);  // {4, 4, 8, 8}: block (1, 0), not loaded either
        blocks.Load({0, 1});
        rig.RunDry();
        EXPECT_EQ(rig.site.CountOf("load"), c.loads) << c.name;
        EXPECT_EQ(rig.update.Queuer().m_pending.Count(), c.pendingLeft) << c.name;
    }
}

TEST(TrnUpdateTest, ALoadedBlockQueuesAllItsChunksAPendingOneOnlyTheRequestedPart) {
    CTrnUpdateTestBlocks blocks({2, 2});
    {
        UpdateTestRig rig(8, 8);
        rig.update.Queuer().Init(&blocks, {8, 8});
        rig.update.SetSwapDistance(3 * 3072.0f);
        blocks.Load({0, 1});
        EXPECT_EQ(blocks.pins, 1);
        // Block (0, 1) is already loaded, so all 16 of its chunks are queued for the sake of chunk
        // (3, 3). The other three blocks keep their parts as pending, and loading block (1, 1)
        // later adds just the 4 chunks of row 3.
        rig.View(6, 6);  // {3, 3, 8, 8}: chunk (3, 3) of block (0, 1)
        rig.RunDry();
        EXPECT_EQ(rig.site.CountOf("load"), 16u);
        EXPECT_EQ(rig.site.Existing().size(), 16u);
        blocks.Load({1, 1});  // its requested part: {4, 3, 8, 4}
        rig.RunDry();
        EXPECT_EQ(rig.site.CountOf("load"), 20u);
        EXPECT_EQ(rig.update.Queuer().m_pending.Count(), 2u);  // blocks (0, 0) and (1, 0)
        // One pin per loaded block: the short pins that RetryPending takes through IsBlockLoaded
        // have been returned.
        EXPECT_EQ(blocks.pins, 2);
    }
    // The queuer unpins what it pinned.
    EXPECT_EQ(blocks.pins, 0);
}

TEST(TrnUpdateTest, AHighBudgetLastsOneFrameAndAWaitingMaterialSpendsTheRestInFives) {
    UpdateTestRig rig(1, 1);
    rig.site.pagedImageReady = false;
    rig.View(0, 0);
    ASSERT_EQ(rig.update.GetBudget(), NTerrain::TRN_BUDGET_HIGH);
    rig.update.Run(0);
    // Load 120 + 970 (error field), split 45, triangulation 201 (one leaf),
    // model 1000, activation 330: the rest goes in steps of 5.
    const uint64_t fixed = 120 + 970 + 45 + 201 + 1000 + 330;
    // The fixed steps cost 2,666, so 5,497,334 units go to waits of 5 and 4 remain, too few for
    // another wait.
    EXPECT_EQ(rig.update.GetUnitsLeft(), (5500000 - fixed) % 5);
    EXPECT_EQ(rig.update.GetBudget(), NTerrain::TRN_BUDGET_LOW);
    EXPECT_EQ(rig.update.Tasks().Count(), 1u);
    struct Frame {
        uint32_t baseLevelValue;
        uint64_t waits;
    };
    // The larger of the current and the base budget counts. The current one is back at 3, so the
    // frames have 3,000 and 5,000 units, which makes 600 and 1,000 waits.
    for (const Frame& frame : {Frame{NTerrain::TRN_BUDGET_LOW, 600}, Frame{NTerrain::TRN_BUDGET_MEDIUM, 1000}}) {
        rig.update.SetBaseBudget(frame.baseLevelValue);
        const uint64_t waits = rig.site.waits;
        rig.update.Run(0);
        EXPECT_EQ(rig.site.waits - waits, frame.waits);
        EXPECT_EQ(rig.update.GetUnitsLeft(), 0u);
    }
    rig.site.pagedImageReady = true;
    rig.update.Run(0);
    EXPECT_EQ(rig.site.CountOf("material"), 1u);
    EXPECT_EQ(rig.site.CountOf("install"), 1u);
}

TEST(TrnUpdateTest, AThreeThousandUnitFrameEndsTwoFullDetailLoadsWithErrorFields) {
    UpdateTestRig rig(3, 1);
    rig.site.nearChunks = true;
    rig.View(0, 0);
    rig.update.Run(NTerrain::TRN_BUDGET_LOW);
    EXPECT_EQ(rig.site.CountOf("error"), 2u);
    EXPECT_EQ(rig.site.CountOf("load"), 3u);  // the third chunk's first phase
    // Two complete loads cost 2 x 1,120 and the third chunk's first phase 120 more. The 640 units
    // left cannot pay for its second phase of 1,000.
    EXPECT_EQ(rig.update.GetUnitsLeft(), 3000u - 3 * 120 - 2 * 1000);
}

TEST(TrnUpdateTest, TheOlderRequestRunsFirstAndInstallsWhenTheNewerBecomesBest) {
    UpdateTestRig rig(8, 1);
    rig.update.SetSwapDistance(3 * 3072.0f);
    rig.View(0, 0);  // {0, 0, 4, 1}
    // No frame runs between the two views, so chunk 0 leaves before any of its tasks has started,
    // and chunks 1 to 3 keep their older sequence.
    rig.View(4, 0);  // {1, 0, 8, 1}: chunk 0 leaves, 4 to 7 come with a newer key
    rig.RunDry();
    const std::vector<std::string>& log = rig.site.log;
    const auto first = std::find(log.begin(), log.end(), "load 4,0");
    ASSERT_GE(first - log.begin(), 4);
    const std::vector<std::string> before(first - 3, first);
    EXPECT_EQ(before, (std::vector<std::string>{"install 1,0", "install 2,0", "install 3,0"}));
    // The character after the space is the chunk's column, a single digit on this grid of 8.
    for (auto line = log.begin(); line != first; ++line) {
        const char x = (*line)[line->find(' ') + 1];
        EXPECT_TRUE(x >= '0' && x <= '3') << *line;
    }
    EXPECT_EQ(rig.site.installed.size(), 7u);
}

TEST(TrnUpdateTest, ReleasingChunksFinishesTheActiveTriangulationFirst) {
    UpdateTestRig rig(8, 1);
    rig.update.SetSwapDistance(3 * 3072.0f);
    rig.View(0, 0);
    // Loads 4 x 1090 and splits 4 x 45 leave 460: two triangulations of 201.
    rig.update.Run(NTerrain::TRN_BUDGET_MEDIUM);
    ASSERT_EQ(rig.update.Tasks().GetActiveTask(), NTerrain::TASK_TRIANGULATION);
    EXPECT_EQ(rig.site.CountOf("triangulate"), 2u);
    // Chunk 0 leaves the rect while two chunks are still not triangulated. All four must be
    // triangulated and modeled before the release, so the counts below stop at its log line.
    rig.View(4, 0);
    const std::vector<std::string>& log = rig.site.log;
    const auto release = std::find(log.begin(), log.end(), "release 0,0");
    ASSERT_NE(release, log.end());
    EXPECT_EQ(std::count(log.begin(), release, "triangulate 3,0"), 1);
    EXPECT_EQ(std::count(log.begin(), release, "model 0,0"), 1);
    EXPECT_EQ(std::count(log.begin(), release, "model 3,0"), 1);
    EXPECT_NE(rig.update.Tasks().GetActiveTask(), NTerrain::TASK_TRIANGULATION);
}

TEST(TrnUpdateTest, StitchesCostFiveAndNeedBothChunksBuilt) {
    UpdateTestRig rig(3, 1);
    rig.site.stitches = {{0, 0, NTerrain::TRN_DIR_EAST}, {2, 0, NTerrain::TRN_DIR_EAST},
                         {1, 0, NTerrain::TRN_DIR_WEST}};
    rig.View(0, 0);
    rig.RunDry();
    // (2, 0) has no eastern neighbour.
    EXPECT_EQ(rig.site.CountOf("stitch"), 2u);
}

TEST(TrnUpdateTest, ChunksTheTerrainMarksAreNeverQueued) {
    UpdateTestRig rig(2, 1);
    rig.site.excluded = {{1, 0}};
    rig.site.pagedImageReady = false;
    rig.View(0, 0);
    EXPECT_EQ(rig.update.Tasks().Count(NTerrain::TASK_LOAD), 1u);
    // This call runs a frame, but the material task waits for the image and stays queued, so the
    // chunks are counted and none is ready. The next call empties the queue and returns 1 by that
    // alone, although one of the two chunks is never built.
    EXPECT_EQ(rig.update.GetLoadProgress(), 0.0f);
    rig.site.pagedImageReady = true;
    EXPECT_EQ(rig.update.GetLoadProgress(), 1.0f);
    EXPECT_EQ(rig.site.installed.size(), 1u);
}

TEST(TrnUpdateTest, LoadProgressOfAnEmptyRectIsCompleteAndGrantsAHighFrame) {
    UpdateTestRig rig(4, 4);
    // No view was set, so there is neither a rect nor a task.
    EXPECT_EQ(rig.update.GetLoadProgress(), 1.0f);
    EXPECT_EQ(rig.update.GetBudget(), NTerrain::TRN_BUDGET_HIGH);
}

TEST(TrnUpdateTest, ChunksWhoseLastTaskTookTheFrameLastUnitsAreInstalledNextFrame) {
    UpdateTestRig rig(1, 1);
    // (97 x 1433 + 204800) / 1024 gives 335, and 120 + 970 + 45 + 335 + 1000 + 330 + 200 = 3,000.
    // The loop ends at zero units, before another pass could install the chunk.
    rig.site.leafCount = 97;  // triangulation 335: the chunk's tasks cost 3,000
    rig.View(0, 0);
    rig.update.Run(NTerrain::TRN_BUDGET_LOW);
    EXPECT_EQ(rig.update.Tasks().Count(), 0u);
    EXPECT_EQ(rig.update.GetUnitsLeft(), 0u);
    EXPECT_EQ(rig.site.CountOf("install"), 0u);
    rig.update.Run(0);
    EXPECT_EQ(rig.site.CountOf("install"), 1u);
}

TEST(TrnUpdateTest, ALodChangeRequeuesTheChunkAndDisabledUpdatesRunNothing) {
    UpdateTestRig rig(2, 1);
    rig.View(0, 0);
    rig.RunDry();
    const size_t loads = rig.site.CountOf("load");
    const size_t splits = rig.site.CountOf("split");
    rig.site.lodChanged = {{1, 0}};
    // A disabled Run returns before it looks at the LOD flag, so the flag is still set when
    // updates are enabled again.
    rig.update.SetFlags(NTerrain::TRN_UPDATE_DISABLED | NTerrain::TRN_UPDATE_LOD_DIRTY);
    rig.update.Run(NTerrain::TRN_BUDGET_HIGH);
    EXPECT_EQ(rig.site.CountOf("split"), splits);
    rig.update.ClearFlags(NTerrain::TRN_UPDATE_DISABLED);
    rig.RunDry();
    EXPECT_EQ(rig.site.CountOf("load") - loads, 0u);  // built: no new first phase work
    // Both chunks are split again, but just the one that changed side gets its materials activated
    // anew: two activations from the first build and one more.
    EXPECT_EQ(rig.site.CountOf("split") - splits, 2u);
    EXPECT_EQ(rig.site.CountOf("activate"), 3u);
}

}  // namespace
