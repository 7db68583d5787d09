/*
 * Checks the tile cache by itself, with pages in plain memory in place of a window texture. The
 * fixture holds a grid of two tiles, one constant and one quantised, and fills are made either
 * through a job group, which must be synchronised before the pages are read, or directly without
 * one.
 */
#include "Engine/Map/Shadow/Windows/WinShadowTiles.h"

#include "Engine/Map/Shadow/ShadowTestUtil.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr uint32_t kTilesPitch = SHADOW_TILE_DIM * SHADOW_TEXEL_BYTES;

struct WinTestPage {
    // Starts at -1, a value no expected result has, so a texel that was never written is noticed.
    // Each sample has two floats, the depth and its square.
    std::vector<float> texels = std::vector<float>(SHADOW_TILE_SAMPLES * 2, -1.0f);
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(texels.data()); }
};

class WinShadowTilesTest : public testing::Test {
protected:
    void SetUp() override {
        TestJobManagerStart();
        m_group = JobManagerGroupCreate();
        ASSERT_NE(m_group, nullptr);
        m_cache.Init(2, 1);
        const ShadowTileData constant = ShadowTestConstantTile(0.5f);
        // All samples hold 65534, which decodes to the top of the range 2 to 6: depth 6, square
        // 36.
        const ShadowTileData quantized =
            ShadowTestQuantizedTile(SHADOW_TILE_QUANTIZED, 2.0f, 6.0f, std::vector<uint16_t>(SHADOW_TILE_SAMPLES, 65534));
        m_cache.SetTile(0, 0, constant.compressionMode, constant.payload.data(), uint32_t(constant.payload.size()));
        m_cache.SetTile(1, 0, quantized.compressionMode, quantized.payload.data(), uint32_t(quantized.payload.size()));
    }
    void TearDown() override {
        JobManagerGroupDestroy(m_group);
        // Cleared by hand because the member's destructor runs only after JmShutdown, when no job
        // may be left to free.
        m_cache.Clear();
        JmShutdown();
    }
    CShadowTileCache m_cache;
    JmGroup* m_group = nullptr;
};

TEST_F(WinShadowTilesTest, PagesInsideTheGridAreDecodedByJobsAndTheRestAtOnce) {
    EXPECT_EQ(m_cache.Range(1, 0).min, 0.0f);
    WinTestPage constant, quantized, outside, below;
    m_cache.FillPage(m_group, 0, 0, constant.Bytes(), kTilesPitch);
    m_cache.FillPage(m_group, 1, 0, quantized.Bytes(), kTilesPitch);
    m_cache.FillPage(m_group, 2, 0, outside.Bytes(), kTilesPitch);
    m_cache.FillPage(m_group, 0, -1, below.Bytes(), kTilesPitch);
    // Pages off the grid are written before any job has been waited for.
    for (float texel : outside.texels)
        ASSERT_EQ(texel, 0.0f);
    for (float texel : below.texels)
        ASSERT_EQ(texel, 0.0f);
    // Jobs write the two inner pages and the ranges, so neither may be read before this.
    JobManagerGroupSync(m_group);
    for (uint32_t k = 0; k < SHADOW_TILE_SAMPLES; ++k) {
        ASSERT_EQ(constant.texels[2 * k], 0.5f);
        ASSERT_EQ(constant.texels[2 * k + 1], 0.25f);
        ASSERT_FLOAT_EQ(quantized.texels[2 * k], 6.0f);
        ASSERT_FLOAT_EQ(quantized.texels[2 * k + 1], 36.0f);
    }
    // A constant tile reports an inverted, empty range, which changes nothing when ranges are
    // merged by minimum and maximum.
    EXPECT_EQ(m_cache.Range(0, 0).min, std::numeric_limits<float>::infinity());
    EXPECT_EQ(m_cache.Range(0, 0).max, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(m_cache.Range(1, 0).min, 2.0f);
    EXPECT_EQ(m_cache.Range(1, 0).max, 6.0f);
    // The first call spares the list these jobs are in; the second frees it.
    m_cache.RetireJobs();
    m_cache.RetireJobs();
}

TEST_F(WinShadowTilesTest, WithoutAGroupThePageIsDecodedAtOnce) {
    WinTestPage page;
    m_cache.FillPage(nullptr, 1, 0, page.Bytes(), kTilesPitch);
    EXPECT_FLOAT_EQ(page.texels[0], 6.0f);
    EXPECT_EQ(m_cache.Range(1, 0).max, 6.0f);
}

TEST_F(WinShadowTilesTest, TilesKeepTheirOwnCopyAndClearEmptiesThem) {
    std::vector<uint8_t> payload = ShadowTestConstantTile(0.75f).payload;
    m_cache.SetTile(0, 0, SHADOW_TILE_CONSTANT, payload.data(), uint32_t(payload.size()));
    // Wiping the source shows that the tile decodes from its own copy.
    payload.assign(payload.size(), 0);
    WinTestPage page;
    m_cache.FillPage(nullptr, 0, 0, page.Bytes(), kTilesPitch);
    EXPECT_EQ(page.texels[0], 0.75f);
    m_cache.Clear();
    EXPECT_EQ(m_cache.TilesX(), 0u);
    // Tile (0, 0) no longer exists, so the page is treated as off the grid and zeroed.
    m_cache.FillPage(nullptr, 0, 0, page.Bytes(), kTilesPitch);
    EXPECT_EQ(page.texels[0], 0.0f);
}

}  // namespace
