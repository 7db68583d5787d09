/*
 * Drives the chunk ring with a grower and models that only record what the ring asks of them. Each
 * test moves the window or updates the ring, then compares the shared log and the ring's getters
 * with the expected chunks. The counts in the log are cleared between steps, while the set of live
 * chunks is kept up by the models' constructors and destructors and so must match the window at
 * any moment. Chunks hold one model each, which lets the tests read model counts as chunk counts.
 */
#include "Engine/Map/Zones/ZnChunk.h"

#include "Engine/Map/Zones/ZnZone.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

using MapZone::IChunkModel;
using MapZone::ZoneChunkRing;

// What the ring asked of the test models.
struct ZnRingLog {
    std::map<std::pair<int32_t, int32_t>, int> grown;  // chunk -> times grown
    std::set<std::pair<int32_t, int32_t>> live;
    // Counted in DropPending and not in the destructor, so the tests also check that the ring
    // makes this call on the models it releases.
    int released = 0;
    int strips = 0;
    std::vector<float> distances;
    std::vector<uint32_t> debugValues;
    std::vector<std::pair<bool, bool>> enabled;
};

// Stands for the whole cover of one chunk. It keeps its chunk's coordinates so that the destructor
// can erase the entry its constructor made, and so that a test can tell which chunk a ring cell's
// model was grown for.
class CZnRingModel final : public IChunkModel {
public:
    CZnRingModel(ZnRingLog* log, int32_t x, int32_t y) : m_log(log), m_chunk(x, y) { m_log->live.insert(m_chunk); }
    ~CZnRingModel() override { m_log->live.erase(m_chunk); }
    uint32_t GetInstanceCount() const override { return 1; }
    uint32_t GetKind() const override { return MapZone::CHUNK_MODEL_KIND_MODELS; }
    void StepFade(float) override {}
    void SetDebugDisplay(uint32_t value) override { m_log->debugValues.push_back(value); }
    void DropPending() override { ++m_log->released; }
    bool Trace(const Vec3&, const Vec3&, float, IModel**) override { return false; }
    void SetEnabled(bool on, bool finish) override { m_log->enabled.emplace_back(on, finish); }
    // Only the squared distance is logged; one entry is added per model and update.
    void OnDistance(const Vec3&, float distanceSq, float, bool) override { m_log->distances.push_back(distanceSq); }
    void SetPassFlags(uint32_t) override {}
    void SetDebugTint(bool) override {}
    void SetFadeByDistance(bool) override {}

    std::pair<int32_t, int32_t> m_chunkPos() const { return m_chunk; }

private:
    ZnRingLog* m_log;
    std::pair<int32_t, int32_t> m_chunk;
};

class CZnRingGrower final : public MapZone::IZoneChunkGrower {
public:
    explicit CZnRingGrower(ZnRingLog* log) : m_log(log) {}
    void BeginStrip() override { ++m_log->strips; }
    // Counting per chunk shows a chunk grown twice, which the live set alone would hide.
    void GrowChunk(int32_t x, int32_t y, std::vector<std::unique_ptr<IChunkModel>>& models) override {
        ++m_log->grown[{x, y}];
        models.push_back(std::make_unique<CZnRingModel>(m_log, x, y));
    }

private:
    ZnRingLog* m_log;
};

constexpr float kZnRingChunk = MapZone::ZONE_CHUNK_UNITS;

// A view rectangle whose chunk window is x0, y0 .. x0 + w, y0 + h.
MapRect ZnRingView(int32_t x0, int32_t y0, int32_t w = 21, int32_t h = 21) {
    // The edges lie one unit inside the outer chunks, so rounding cannot pull in a neighbour.
    // ZnRingView(10, 10) spans 15361 to 47615, which is chunks 10 to 30 and a window of 10 to 31
    // exclusive. With w = 0 the right edge falls left of the left one, which gives an empty
    // window.
    return {x0 * kZnRingChunk + 1, y0 * kZnRingChunk + 1, (x0 + w) * kZnRingChunk - 1, (y0 + h) * kZnRingChunk - 1};
}

class ZnChunkRingTest : public ::testing::Test {
protected:
    // The map starts at world 0, so absolute and map-relative chunk coordinates are equal here and
    // the tests can compare them directly. It is 100 x 100 chunks, numbered 0 to 99.
    void SetUp() override { m_ring.Init(&m_grower, {0, 0, 100 * kZnRingChunk, 100 * kZnRingChunk}); }

    // Every chunk of the window holds exactly the model grown for it.
    void ExpectWindowConsistent() {
        const MapZone::ZoneChunkRect& w = m_ring.GetWindow();
        std::set<std::pair<int32_t, int32_t>> expected;
        for (int32_t y = w.y0; y < w.y1; ++y) {
            for (int32_t x = w.x0; x < w.x1; ++x) {
                const MapZone::ZoneChunk* chunk = m_ring.GetChunk(x, y);
                ASSERT_NE(chunk, nullptr);
                EXPECT_EQ(chunk->chunkX, x);
                EXPECT_EQ(chunk->chunkY, y);
                ASSERT_EQ(chunk->m_models.size(), 1u) << x << "," << y;
                // The cast holds because the fixture's grower creates no other model type. The
                // check catches a ring index that leads to a cell still holding another chunk's
                // model.
                EXPECT_EQ(static_cast<CZnRingModel*>(chunk->m_models[0].get())->m_chunkPos(), std::make_pair(x, y));
                expected.insert({x, y});
            }
        }
        // Also catches models left alive outside the window, which the loop over the window cannot
        // see.
        EXPECT_EQ(m_log.live, expected);
    }

    // The log must be declared first: the ring is destroyed before it, and the models it releases
    // then still write to the log.
    ZnRingLog m_log;
    CZnRingGrower m_grower{&m_log};
    ZoneChunkRing m_ring;
};

TEST_F(ZnChunkRingTest, OneColumnRightReleasesTheLeftColumnAndGrowsTheRightOne) {
    m_ring.MoveWindow(ZnRingView(10, 10));
    ASSERT_EQ(m_log.grown.size(), 441u);
    // 22 steps take the ring offset past its wrap: it is 0 again at step 21 and 1 at step 22.
    for (int step = 1; step <= 22; ++step) {
        m_log.grown.clear();
        m_log.released = 0;
        m_ring.MoveWindow(ZnRingView(10 + step, 10));
        // Checked before the loop below, since looking up a missing chunk in the map would add it
        // and change the size.
        ASSERT_EQ(m_log.grown.size(), 21u);
        for (int32_t y = 10; y < 31; ++y)
            EXPECT_EQ(m_log.grown[std::make_pair(30 + step, y)], 1);
        EXPECT_EQ(m_log.released, 21);
        EXPECT_EQ(m_log.live.count({9 + step, 10}), 0u);
        EXPECT_EQ(m_ring.GetRingOffsetX(), uint32_t(step % 21));  // wraps from 20 to 0
        ExpectWindowConsistent();
    }
}

TEST_F(ZnChunkRingTest, ACornerMoveGrowsEachNewChunkOnce) {
    m_ring.MoveWindow(ZnRingView(10, 10));
    m_log.grown.clear();
    m_ring.MoveWindow(ZnRingView(9, 11));  // one left, one up: the corner (9, 31) lies in two strips
    // The new left column and the new row have 21 chunks each and share one: 21 + 21 - 1 = 41.
    EXPECT_EQ(m_log.grown.size(), 41u);
    for (const auto& [chunk, times] : m_log.grown)
        EXPECT_EQ(times, 1) << chunk.first << "," << chunk.second;
    EXPECT_EQ(m_log.grown.count({9, 31}), 1u);
    ExpectWindowConsistent();
}

TEST_F(ZnChunkRingTest, MovesWithoutOverlapRegrowEverythingWithOffsetsReset) {
    struct Case {
        int32_t dx, dy;
    };
    // A move by 21 is the smallest without overlap. In {-30, 5} the rows still overlap but the
    // columns do not, so no chunk is shared.
    const Case cases[] = {{21, 0}, {0, 21}, {-30, 5}, {25, 25}};
    for (const Case& c : cases) {
        m_ring.MoveWindow(ZnRingView(40, 40));
        m_ring.MoveWindow(ZnRingView(41, 42));  // some scrolled offsets first
        m_log.grown.clear();
        m_log.released = 0;
        m_ring.MoveWindow(ZnRingView(41 + c.dx, 42 + c.dy));
        EXPECT_EQ(m_log.grown.size(), 441u) << c.dx << "," << c.dy;
        EXPECT_EQ(m_log.released, 441);
        EXPECT_EQ(m_ring.GetRingOffsetX(), 0u);
        EXPECT_EQ(m_ring.GetRingOffsetY(), 0u);
        ExpectWindowConsistent();
    }
}

TEST_F(ZnChunkRingTest, AWindowOffTheMapIsEmptyAndReleasesEverything) {
    m_ring.MoveWindow(ZnRingView(0, 0));
    m_log.grown.clear();
    // Off the map in x, in y and in both.
    const MapRect offMap[] = {ZnRingView(-40, 0), ZnRingView(0, 120), ZnRingView(200, 200)};
    for (const MapRect& view : offMap) {
        m_ring.MoveWindow(ZnRingView(0, 0));
        m_ring.MoveWindow(view);
        // An empty window must be the all-zero rectangle, not a clipped one with its edges
        // crossed.
        EXPECT_EQ(m_ring.GetWindow(), MapZone::ZoneChunkRect{});
        EXPECT_TRUE(m_log.live.empty());
    }
}

TEST_F(ZnChunkRingTest, WindowsClipToTheMapAndToTheRing) {
    struct Case {
        MapRect view;
        MapZone::ZoneChunkRect window;
    };
    // In the third case the view is 31 x 25 chunks, so 10 and 4 are too many; half goes from each
    // side, moving the start from (10, 10) to (15, 12). The ring is kept between cases, so each
    // window is also a move from the one before.
    const Case cases[] = {
        {ZnRingView(-5, -5), {0, 0, 16, 16}},
        {ZnRingView(90, 95), {90, 95, 100, 100}},
        {ZnRingView(10, 10, 31, 25), {15, 12, 36, 33}},  // wider than the ring: the middle 21
        {{1536.0f * 3, 1536.0f * 3, 1536.0f * 3, 1536.0f * 3}, {}},  // on a border: empty
    };
    for (const Case& c : cases) {
        m_ring.MoveWindow(c.view);
        EXPECT_EQ(m_ring.GetWindow(), c.window);
        ExpectWindowConsistent();
    }
}

TEST_F(ZnChunkRingTest, DistancesAreTheChunkCentresOrZeroWithoutDistanceUpdates) {
    m_ring.MoveWindow(ZnRingView(0, 0, 1, 1));
    m_ring.Update(0.1f, {0, 0, 0}, true);
    ASSERT_EQ(m_log.distances.size(), 1u);
    // The chunk's centre is (768, 768), so the squared distance from the origin is 2 x 589,824 =
    // 1,179,648; no root is taken.
    EXPECT_FLOAT_EQ(m_log.distances[0], 2 * 768.0f * 768.0f);
    m_ring.Update(0.1f, {0, 0, 0}, false);  // not moved: no distance update
    EXPECT_EQ(m_log.distances.size(), 1u);
    m_ring.SetDistanceUpdates(false);
    // The camera has moved, so the models are updated without force, but with the distance taken
    // as 0.
    m_ring.Update(0.1f, {5000, 5000, 0}, false);
    ASSERT_EQ(m_log.distances.size(), 2u);
    EXPECT_EQ(m_log.distances[1], 0.0f);
}

// A ring cell keeps the distance it last passed on when another chunk
// grows in it, so the new chunk's models see the change from there.
TEST_F(ZnChunkRingTest, ACellKeepsItsLastDistanceWhenAnotherChunkGrowsInIt) {
    struct Case {
        int32_t dx, dy;  // the next window, one chunk wide: moves without overlap reuse cell 0
    };
    const Case cases[] = {{1, 0}, {0, 3}, {30, 30}};
    for (const Case& c : cases) {
        m_ring.MoveWindow(ZnRingView(10, 10, 1, 1));
        // 3000 units to the right of the centre of chunk (10, 10), a squared distance of
        // 9,000,000.
        const Vec3 far = {10 * kZnRingChunk + 768.0f + 3000.0f, 10 * kZnRingChunk + 768.0f, 0};
        m_ring.Update(0.1f, far, true);
        ASSERT_FLOAT_EQ(m_ring.GetChunk(10, 10)->lastDistanceSq, 3000.0f * 3000.0f);
        m_log.grown.clear();
        m_ring.MoveWindow(ZnRingView(10 + c.dx, 10 + c.dy, 1, 1));
        ASSERT_EQ(m_log.grown.size(), 1u);
        const MapZone::ZoneChunk* grown = m_ring.GetChunk(10 + c.dx, 10 + c.dy);
        ASSERT_NE(grown, nullptr);
        // No Update has run since the move, so this value can only be left over from the earlier
        // chunk; a cell never updated would hold 0.
        EXPECT_FLOAT_EQ(grown->lastDistanceSq, 3000.0f * 3000.0f) << c.dx << "," << c.dy;
        m_ring.MoveWindow(ZnRingView(60, 60, 0, 0));  // empty: the next case starts anew
    }
}

TEST_F(ZnChunkRingTest, DebugDisplayCyclesThroughHiddenAndStateThree) {
    m_ring.MoveWindow(ZnRingView(0, 0, 1, 1));
    const uint32_t expectedFlags[] = {MapZone::ZONE_RING_HIDDEN, MapZone::ZONE_RING_DEBUG_3, 0,
                                      MapZone::ZONE_RING_HIDDEN};
    for (uint32_t flags : expectedFlags) {
        m_ring.CycleDebugDisplay();
        // Masked because the ring starts with the visible flag set, which the cycle is not about.
        EXPECT_EQ(m_ring.GetFlags() & (MapZone::ZONE_RING_HIDDEN | MapZone::ZONE_RING_DEBUG_3), flags);
    }
    // One model gets one value per step; the exact match also shows that growing it sent none.
    EXPECT_EQ(m_log.debugValues, (std::vector<uint32_t>{2, 3, 0, 2}));
}

TEST_F(ZnChunkRingTest, AnInvisibleRingDisablesTheModelsItGrows) {
    // Hidden before anything is grown, so both logged calls come from the growing itself.
    m_ring.SetVisible(false);
    m_ring.MoveWindow(ZnRingView(0, 0, 2, 1));
    ASSERT_EQ(m_log.enabled.size(), 2u);
    for (const auto& call : m_log.enabled)
        EXPECT_EQ(call, std::make_pair(false, true));
}

}  // namespace
