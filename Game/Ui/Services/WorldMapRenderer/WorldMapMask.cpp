#include "Game/Ui/Services/WorldMapRenderer/WorldMapMask.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace WorldMap {

namespace {

struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
};

// Where the edge crosses the row's centre line (y + 0.5), as the first
// pixel whose centre lies at or right of the crossing.
int64_t FirstPixelRightOf(const Edge& e, int64_t row) {
    // x at yc = row + 0.5: x0 + (yc - y0) (x1 - x0) / (y1 - y0), kept in
    // halves so the arithmetic stays exact: 2 yc = 2 row + 1.
    const int64_t dy = e.y1 - e.y0;
    const int64_t num = (2 * row + 1 - 2 * e.y0) * (e.x1 - e.x0) + 2 * e.x0 * dy;  // 2 x dy
    // First px with px + 0.5 >= x: 2 px + 1 >= num / dy  ->  px >= (num / dy - 1) / 2.
    const int64_t den = 2 * dy;
    const int64_t t = num - dy;  // (2 px) dy >= num - dy
    // ceil(t / den) for a positive den.
    return t >= 0 ? (t + den - 1) / den : -((-t) / den);
}

}  // namespace

void WorldMapMaskFillPolygon(uint8_t* image, uint32_t width, uint32_t height, uint32_t pitch,
                             const WorldMapMaskPoint* points, uint32_t count) {
    if (!image || !points || count < 3 || width == 0 || height == 0) {
        return;
    }
    std::vector<Edge> edges;
    edges.reserve(count);
    int64_t top = INT64_MAX;
    int64_t bottom = INT64_MIN;
    for (uint32_t i = 0; i < count; ++i) {
        const WorldMapMaskPoint& a = points[i];
        const WorldMapMaskPoint& b = points[(i + 1) % count];
        auto clampCoord = [](int32_t v) {
            return static_cast<int64_t>(std::clamp(v, -WORLD_MAP_MASK_COORD_LIMIT, WORLD_MAP_MASK_COORD_LIMIT));
        };
        const int64_t ax = clampCoord(a.x), ay = clampCoord(a.y), bx = clampCoord(b.x), by = clampCoord(b.y);
        if (ay == by) {
            continue;  // a horizontal edge crosses no centre line
        }
        edges.push_back(ay < by ? Edge{ax, ay, bx, by} : Edge{bx, by, ax, ay});
        top = std::min(top, std::min(ay, by));
        bottom = std::max(bottom, std::max(ay, by));
    }
    if (edges.empty()) {
        return;
    }
    const int64_t firstRow = std::max<int64_t>(top, 0);
    const int64_t endRow = std::min<int64_t>(bottom, height);
    std::vector<int64_t> crossings;
    crossings.reserve(edges.size());
    for (int64_t row = firstRow; row < endRow; ++row) {
        crossings.clear();
        // The centre line y + 0.5 crosses the edge when y0 <= row < y1.
        for (const Edge& e : edges) {
            if (e.y0 <= row && row < e.y1) {
                crossings.push_back(FirstPixelRightOf(e, row));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        uint8_t* line = image + static_cast<size_t>(row) * pitch;
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int64_t from = std::max<int64_t>(crossings[i], 0);
            const int64_t to = std::min<int64_t>(crossings[i + 1], width);
            if (from < to) {
                std::memset(line + from, 255, static_cast<size_t>(to - from));
            }
        }
    }
}

}  // namespace WorldMap
