// The discovery mask drawn from sector records without a device: polygons
// too small to enclose anything, points far off the floor, and conversions
// of floors and maps without size.

#include "Game/Ui/Services/WorldMapRenderer/WorldMapMask.h"

#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using namespace ::WorldMap;

// One map over a 1024 x 1024 floor, one map unit a mask pixel.
struct SMaskFloor {
    explicit SMaskFloor(std::vector<Vec2> points) : polygon(std::move(points)) {
        sector = {polygon.data(), uint32_t(polygon.size()), {}, 0};
        map = {{0, 0, 1024, 1024}, {0, 0, 1024, 1024}, &sector, 1, 1};
        floor.width = 1024;
        floor.height = 1024;
        floor.maps = &map;
        floor.mapCount = 1;
        bits.Add(1u);
    }
    uint32_t Draw() {
        CPolygonRasterizer raster;
        raster.Init({WORLD_MAP_MASK_SIZE, WORLD_MAP_MASK_SIZE});
        std::vector<uint8_t> image(size_t(WORLD_MAP_MASK_SIZE) * WORLD_MAP_MASK_SIZE, 0);
        WorldMapMaskDraw(floor, bits, TFArray<uint32_t>(), true, &raster, image.data());
        return uint32_t(std::count(image.begin(), image.end(), uint8_t(255)));
    }

    std::vector<Vec2> polygon;
    WorldMapSectorRecord sector{};
    WorldMapMapRecord map{};
    WorldMapFloorRecord floor{};
    TFArray<uint32_t> bits;
};

TEST(WorldMapMaskTest, SectorsCoverTheirPixelsAndNothingElse) {
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<Vec2> points;
        uint32_t covered;
    } cases[] = {
        // Map y up, mask rows down: the square's pixels all the same.
        {"square", {{10, 10}, {30, 10}, {30, 20}, {10, 20}}, 200},
        {"no points", {}, 0},
        {"one point", {{5, 5}}, 0},
        {"two points", {{0, 0}, {1000, 1000}}, 0},  // a line encloses nothing
        // The rasterizer cuts what lies below the mask at its last row.
        {"around the floor", {{-huge, -huge}, {huge, -huge}, {huge, huge}, {-huge, huge}}, 1024 * 1023},
        {"off the floor", {{5000, 5000}, {6000, 5000}, {6000, 6000}}, 0},
        {"not a number", {{nan, nan}, {nan, 5}, {5, nan}}, 0},
        {"a point not a number", {{10, 10}, {30, 10}, {nan, 0}, {30, 20}, {10, 20}}, 200},  // left out
    };
    for (const auto& c : cases) {
        SMaskFloor floor(c.points);
        EXPECT_EQ(floor.Draw(), c.covered) << c.name;
    }
}

TEST(WorldMapMaskTest, FloorsAndMapsWithoutSizeConvertNoPoint) {
    SMaskFloor floor({{10, 10}, {30, 10}, {30, 20}});
    PolygonRasterPoint pixel{-1, -1};
    EXPECT_TRUE(WorldMapMapToMaskPixel(&pixel, {512, 512}, floor.floor, floor.map));
    EXPECT_EQ(pixel, (PolygonRasterPoint{512, 512}));
    floor.floor.width = 0;
    EXPECT_FALSE(WorldMapMapToMaskPixel(&pixel, {1, 1}, floor.floor, floor.map));
    floor.floor.width = 1024;
    floor.map.mapRect = {5, 5, 5, 9};  // no width
    EXPECT_FALSE(WorldMapMapToMaskPixel(&pixel, {1, 1}, floor.floor, floor.map));
    EXPECT_EQ(floor.Draw(), 0u);
    EXPECT_EQ(pixel, (PolygonRasterPoint{512, 512}));
}

}  // namespace
