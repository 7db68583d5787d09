#pragma once
// Heights for the terrain client's tests: chunk blocks of 35 x 35 samples
// with their border, as the terrain data module pins them, filled from a
// function of the global vertex (border samples of the map's edge chunks
// included), and the pin table over them; vectors compared within a
// tolerance.

#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/TerrainClient/TrnGeoQuery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// (x, y, z) made a unit vector in double.
inline Vec3 TrnTestUnit(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    return {float(x / length), float(y / length), float(z / length)};
}

inline void TrnTestExpectNear(const Vec3& got, const Vec3& want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

class CTrnTestHeights {
public:
    using FHeight = std::function<float(int vx, int vy)>;

    CTrnTestHeights(uint32_t chunkColumns, uint32_t chunkRows, const FHeight& height)
        : m_blocks(size_t(chunkColumns) * chunkRows, std::vector<float>(35 * 35)) {
        m_table.chunkColumns = chunkColumns;
        m_table.chunkRows = chunkRows;
        for (uint32_t cy = 0; cy < chunkRows; ++cy) {
            for (uint32_t cx = 0; cx < chunkColumns; ++cx) {
                std::vector<float>& block = m_blocks[cy * chunkColumns + cx];
                for (int ly = -1; ly <= 33; ++ly) {
                    for (int lx = -1; lx <= 33; ++lx)
                        block[size_t((ly + 1) * 35 + lx + 1)] = height(int(32 * cx) + lx, int(32 * cy) + ly);
                }
                m_table.blocks.Add(block.data() + 36);
            }
        }
    }
    CTrnTestHeights(const CTrnTestHeights&) = delete;
    CTrnTestHeights& operator=(const CTrnTestHeights&) = delete;

    const TrnHeightTable& Table() const { return m_table; }
    // Local vertex (0, 0) of a chunk's block.
    const float* Chunk(uint32_t cx, uint32_t cy) const { return m_table.blocks[cy * m_table.chunkColumns + cx]; }
    void Unpin(uint32_t cx, uint32_t cy) { m_table.blocks[cy * m_table.chunkColumns + cx] = nullptr; }
    // The ground over the map rectangle whose north-west corner is (x0, y1).
    NTerrain::TrnGeoGround Ground(float x0, float y1) const {
        const float east = x0 + 3072.0f * float(m_table.chunkColumns);
        const float south = y1 - 3072.0f * float(m_table.chunkRows);
        return {&m_table, {x0, south, east, y1}, {32 * m_table.chunkColumns, 32 * m_table.chunkRows}};
    }

private:
    TrnHeightTable m_table;
    std::vector<std::vector<float>> m_blocks;
};
