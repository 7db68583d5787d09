// The discovery mask's polygon fill: pixels whose centres lie inside become
// 255, the image's edges clip, and any coordinates stay safe.

#include "Game/Ui/Services/WorldMapRenderer/WorldMapMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using WorldMap::WorldMapMaskFillPolygon;
using WorldMap::WorldMapMaskPoint;

constexpr uint32_t SIDE = 16;

// The image as rows of '#' (255) and '.' (0).
std::string Fill(const std::vector<WorldMapMaskPoint>& points) {
    std::vector<uint8_t> image(SIDE * SIDE, 0);
    WorldMapMaskFillPolygon(image.data(), SIDE, SIDE, SIDE, points.data(), uint32_t(points.size()));
    std::string rows;
    for (uint32_t y = 0; y < SIDE; ++y) {
        for (uint32_t x = 0; x < SIDE; ++x) {
            rows += image[y * SIDE + x] == 255 ? '#' : image[y * SIDE + x] == 0 ? '.' : '?';
        }
        rows += '\n';
    }
    return rows;
}

size_t Covered(const std::string& rows) {
    return size_t(std::count(rows.begin(), rows.end(), '#'));
}

TEST(WorldMapMaskTest, PixelsWhoseCentresLieInsideAreSet) {
    const struct {
        const char* name;
        std::vector<WorldMapMaskPoint> points;
        size_t covered;
    } cases[] = {
        {"square", {{2, 2}, {6, 2}, {6, 5}, {2, 5}}, 12},
        {"square the other way round", {{2, 2}, {2, 5}, {6, 5}, {6, 2}}, 12},
        {"right triangle", {{0, 0}, {8, 0}, {0, 8}}, 28},  // centres on the hypotenuse stay out
        {"concave L", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, 12},
        {"bow tie", {{0, 0}, {8, 8}, {8, 0}, {0, 8}}, 32},  // even-odd: both wings, not the crossing
        {"clipped by every edge", {{-4, -4}, {20, -4}, {20, 20}, {-4, 20}}, SIDE * SIDE},
        {"beyond the image", {{20, 20}, {30, 20}, {30, 30}}, 0},
        {"two points", {{0, 0}, {8, 8}}, 0},
        {"flat", {{0, 3}, {8, 3}, {4, 3}}, 0},
        {"huge coordinates", {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}},
         SIDE * SIDE},
    };
    for (const auto& c : cases) {
        const std::string rows = Fill(c.points);
        EXPECT_EQ(Covered(rows), c.covered) << c.name << "\n" << rows;
        EXPECT_EQ(rows.find('?'), std::string::npos) << c.name;
    }
}

TEST(WorldMapMaskTest, TheSquaresPixelsAreExactlyItsOwn) {
    EXPECT_EQ(Fill({{1, 1}, {3, 1}, {3, 2}, {1, 2}}).substr(0, 3 * (SIDE + 1)),
              std::string(SIDE, '.') + "\n" + ".##" + std::string(SIDE - 3, '.') + "\n" + std::string(SIDE, '.') +
                  "\n");
}

TEST(WorldMapMaskTest, NoImageOrNoPointsDrawNothing) {
    std::vector<uint8_t> image(4, 0);
    const WorldMapMaskPoint square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    WorldMapMaskFillPolygon(nullptr, 2, 2, 2, square, 4);
    WorldMapMaskFillPolygon(image.data(), 2, 2, 2, nullptr, 4);
    WorldMapMaskFillPolygon(image.data(), 0, 2, 2, square, 4);
    EXPECT_EQ(image, std::vector<uint8_t>(4, 0));
    WorldMapMaskFillPolygon(image.data(), 2, 2, 2, square, 4);
    EXPECT_EQ(image, std::vector<uint8_t>(4, 255));
}

}  // namespace
