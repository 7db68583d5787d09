/*
 * Checks the level of detail bottom up: first the pure size and error formulas against worked
 * values, then whole maps run through a test world that requests, moves and releases chunks. The
 * map tests look at leaf counts, index lists and shared edge vertices, and nearly all end with a
 * crack check over the map. Flat ground isolates the effect of distance and neighbours, while
 * seeded hills bring in rough boxes and forced splits.
 */
#include "Engine/Map/TerrainClient/TrnChunk.h"
#include "Engine/Map/TerrainClient/TrnChunkTestWorld.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Flat ground gives every box an error of 0, so splits can come only from the viewer's distance or
// from a neighbour.
float LodTestFlat(int, int) { return 0.0f; }

// Smooth hills, with a rough patch of random bumps in one corner of the map.
CLodTestWorld::FHeight LodTestHills(uint32_t seed) {
    // Shared ownership keeps the table alive in every copy of the returned function. Its 65536
    // entries match the 0xFFFF mask below, so no index can run past the end.
    auto noise = std::make_shared<std::vector<float>>(1 << 16);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> bump(-60.0f, 60.0f);
    for (float& value : *noise)
        value = bump(random);
    const float phase = float(seed % 7);
    return [noise, phase](int vx, int vy) {
        const float hills = 300.0f * std::sin(0.05f * float(vx) + phase) * std::cos(0.037f * float(vy));
        // With 32 tiles to a chunk, the rough patch starts inside the third chunk of each axis;
        // smaller maps see the hills alone.
        const bool rough = vx > 70 && vy > 70;
        return hills + (rough ? (*noise)[(vx * 257 + vy) & 0xFFFF] : 0.0f);
    };
}


}  // namespace

// The values sit around the steps of the formula: 1.4 gives floor 0 and size 1, while 1.5 gives
// floor 1, limit 3 and size 2. The pair 24 with box size 8 shows the cap.
TEST(TrnChunkLod, WantedBoxSizeFollowsTheLodValueAndSaturatesFarAway) {
    const struct {
        float value;
        uint32_t boxSize, wanted;
    } cases[] = {
        {0.0f, 32, 1},      {1.4f, 32, 1},     {1.5f, 32, 2},   {3.0f, 32, 4},  {10.5f, 32, 8},
        {22.2f, 32, 16},    {24.0f, 32, 32},   {24.0f, 8, 8},   {-5.0f, 32, 1},
        // Past the u32 range the floor saturates instead of wrapping to a small size.
        {7e9f, 32, 32},     {std::numeric_limits<float>::infinity(), 16, 16},
        {std::numeric_limits<float>::quiet_NaN(), 32, 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NTerrain::TrnWantedBoxSize(c.value, c.boxSize), c.wanted) << c.value;
    EXPECT_FLOAT_EQ(NTerrain::TrnLodValue(30000.0f), 0.0002f * (30000.0f + 81000.0f));
    // At 1e7 the fourth power lifts the value to about 2e11, far past the u32 range, so this goes
    // through the saturating branch.
    EXPECT_EQ(NTerrain::TrnWantedBoxSize(NTerrain::TrnLodValue(1e7f), 32), 32u);
}

TEST(TrnChunkLod, BoxErrorMeasuresTheDistanceToTheCornerPlanes) {
    const auto error = [](const std::vector<float>& heights, uint32_t size) {
        return NTerrain::TrnBoxError(heights.data(), size + 1, size);
    };
    EXPECT_EQ(error(std::vector<float>(9, 0.0f), 2), 0u);
    // A plane through all four corners.
    std::vector<float> plane(25);
    // The corners come to 0, -28, 40 and 12. Opposite pairs have equal sums, so both triangles lie
    // in one plane and every vertex on it.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            plane[5 * i + j] = 10.0f * float(i) - 7.0f * float(j);
    EXPECT_EQ(error(plane, 4), 0u);
    // One raised centre of a size-2 box: sqrt(h^2) x 4 / 9.
    const struct {
        float height;
        uint32_t error;
    } cases[] = {{90.0f, 40}, {-90.0f, 40}, {92.0f, 41}, {1000.0f, 255}};
    // The sign vanishes in the square. 92 gives 40.9 and rounds to 41, the first value over the
    // split limit, and 1000 would give 444 but is held at 255.
    for (const auto& c : cases) {
        std::vector<float> bump(9, 0.0f);
        bump[4] = c.height;
        EXPECT_EQ(error(bump, 2), c.error) << c.height;
    }
}

// Two triangles make six indices. Using just the vertices 0 to 3 also pins the numbering that puts
// the chunk corners first, on which the small vertex count of a coarse chunk rests.
TEST(TrnChunkLod, AFlatFarChunkKeepsBoxZeroWithTwoTriangles) {
    CLodTestWorld world(1, 1, LodTestFlat, 6144.0f);
    world.RequestAll(world.View(1e6f, 1e6f));
    NTerrain::CTrnChunk* chunk = world.Chunk(0, 0);
    EXPECT_EQ(chunk->GetLeafCount(), 1u);
    const std::vector<uint16_t>& list = world.lists[{0, 0}];
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(std::set<uint16_t>(list.begin(), list.end()), (std::set<uint16_t>{0, 1, 2, 3}));
    world.ExpectCrackFree();
}

TEST(TrnChunkLod, ABoxRougherThanTheLimitIsAlwaysSplit) {
    // One spike in the middle: box 0's error passes 40, the smaller boxes
    // around the spike differ from it by more than the merge limit.
    CLodTestWorld world(1, 1, [](int vx, int vy) { return vx == 16 && vy == 16 ? -20000.0f : 0.0f; }, 6144.0f);
    world.RequestAll(world.View(1e6f, 1e6f));
    NTerrain::CTrnChunk* chunk = world.Chunk(0, 0);
    // A spike of 20000 over 33 x 33 vertices gives about 4 * 20000 / 1089 = 73. The viewer is far
    // enough to want the whole box, so the split comes from the error alone.
    EXPECT_GT(chunk->GetErrorField()[0], 40u);
    EXPECT_TRUE(chunk->GetBoxMap().IsSplit(0));
    EXPECT_GE(chunk->GetLeafCount(), 4u);
    world.ExpectCrackFree();
}

TEST(TrnChunkLod, ANeighbourOfAFullDetailChunkSplitsItsEdgeToTiles) {
    CLodTestWorld world(2, 1, LodTestFlat, 1000.0f);
    world.RequestAll(world.View(1500.0f, 1500.0f));
    ASSERT_TRUE(world.Chunk(0, 0)->FlagTest(NTerrain::CHUNK_FLAG_FULL_DETAIL));
    ASSERT_FALSE(world.Chunk(1, 0)->FlagTest(NTerrain::CHUNK_FLAG_FULL_DETAIL));
    // 32 x 32 tiles with two triangles each make 2048 triangles, or 6144 indices.
    EXPECT_EQ((world.lists[{0, 0}].size()), 6144u);
    const auto edge = world.EdgeVertices(1, 0, NTerrain::TRN_DIR_WEST);
    // The flat chunk would not split by itself. Its west edge is refined because the boxes across
    // it are split, halving the edge down to single tiles: 32 tiles, 33 vertices.
    EXPECT_EQ(edge.size(), 33u) << "every vertex of the shared edge";
    EXPECT_EQ(edge, world.EdgeVertices(0, 0, NTerrain::TRN_DIR_EAST));
    EXPECT_EQ(world.EdgeVertices(1, 0, NTerrain::TRN_DIR_EAST).size(), 2u) << "flat: the far edge stays coarse";
    world.ExpectCrackFree();
}

TEST(TrnChunkLod, SplitsNeverLeaveTheMap) {
    CLodTestWorld world(3, 3, LodTestHills(3), 0.0f);
    world.RequestAll(world.View(4608.0f, 4608.0f));
    uint32_t inward = 0;
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            const NTerrain::CTrnChunk* chunk = world.Chunk(x, y);
            // In the order of the direction numbers: west, east, north, south. A split towards the
            // outside must be dropped before it is recorded, so those lists stay empty.
            const bool outward[4] = {x == 0, x == 2, y == 0, y == 2};
            for (uint32_t dir = 0; dir < NTerrain::TRN_DIRS; ++dir) {
                if (outward[dir])
                    EXPECT_EQ(chunk->GetSplitList(dir).Count(), 0u) << x << "," << y << " " << dir;
                else
                    inward += chunk->GetSplitList(dir).Count();
            }
        }
    }
    // Without this, the test would also pass on a map that never sends a split.
    EXPECT_GT(inward, 0u) << "rough enough to send splits at all";
    world.ExpectCrackFree();
}

// The far side coarsens: the splits it sent are no longer justified, so the
// receiving chunk is triangulated again from scratch.
TEST(TrnChunkLod, ANeighbourThatCoarsensRetriangulatesTheReceiver) {
    CLodTestWorld world(2, 1, LodTestFlat, 1000.0f);
    world.RequestAll(world.View(1500.0f, 1500.0f));
    ASSERT_EQ(world.EdgeVertices(1, 0, NTerrain::TRN_DIR_WEST).size(), 33u);
    // Forgets the first build, so the count below covers the move alone.
    world.triangulated.clear();
    world.Move(world.View(-1e6f, 1500.0f));
    EXPECT_FALSE(world.Chunk(0, 0)->FlagTest(NTerrain::CHUNK_FLAG_FULL_DETAIL));
    // Exactly one pass: the receiver must start over to lose the old edge splits, and must not be
    // triangulated repeatedly.
    EXPECT_EQ((world.triangulated[{1, 0}]), 1u);
    EXPECT_EQ(world.EdgeVertices(1, 0, NTerrain::TRN_DIR_WEST).size(), 2u);
    EXPECT_EQ((world.lists[{0, 0}].size()), 6u);
    EXPECT_EQ((world.lists[{1, 0}].size()), 6u);
    world.ExpectCrackFree();
}

// Random heightfields seen from viewer paths: once every step ran, the
// chunks meet without cracks and no reduced list passes 6,144 indices.
TEST(TrnChunkLod, RandomTerrainsStayCrackFreeAlongViewerPaths) {
    const struct {
        uint32_t seed;
        float lodDistance;
    } cases[] = {{1, 3072.0f}, {2, 6144.0f}, {7, 0.0f}, {11, 9216.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        CLodTestWorld world(4, 4, LodTestHills(c.seed), c.lodDistance);
        std::mt19937 random(c.seed);
        // The range starts at negative coordinates, so some of the viewers stand outside the map.
        std::uniform_real_distribution<float> at(-2000.0f, 14000.0f);
        world.RequestAll(world.View(at(random), at(random)));
        world.ExpectCrackFree();
        // Stops at the first failing step, since later ones would just repeat the same breakage.
        for (int step = 0; step < 6 && !testing::Test::HasFailure(); ++step) {
            world.Move({at(random), at(random), -400.0f * float(step)});
            world.ExpectCrackFree();
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x) {
                    // A bit still set would mean an undelivered stitch, which SplitStep asserts
                    // against on the next move.
                    EXPECT_EQ(world.Chunk(x, y)->GetSplitsToBeSent(), 0u);
                    EXPECT_FALSE(world.Chunk(x, y)->FlagTest(NTerrain::CHUNK_FLAG_AWAITING_TRIANGULATION |
                                                             NTerrain::CHUNK_FLAG_AWAITING_MODELING));
                }
            }
        }
    }
}

// A chunk that leaves and comes back is rebuilt from a recycled object.
TEST(TrnChunkLod, AReleasedChunkComesBackFreshAndStillFits) {
    CLodTestWorld world(3, 1, LodTestHills(5), 2000.0f);
    world.RequestAll(world.View(4608.0f, 1536.0f));
    world.Release(2, 0);
    EXPECT_EQ(world.Grid().FreeCount(), 1u);
    // The remaining chunk must drop its link, or it would go on reading the splits of a released
    // object.
    EXPECT_EQ(world.Chunk(1, 0)->GetNeighbour(NTerrain::TRN_DIR_EAST), nullptr);
    world.Request({2, 0, 3, 1}, world.View(4608.0f, 1536.0f));
    // The free count going back from 1 to 0 shows that the released object was taken up again, so
    // state left over from its first life would show up in the crack check.
    EXPECT_EQ(world.Grid().FreeCount(), 0u);
    EXPECT_EQ(world.Chunk(1, 0)->GetNeighbour(NTerrain::TRN_DIR_EAST), world.Chunk(2, 0));
    world.ExpectCrackFree();
}
