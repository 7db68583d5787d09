// The polygon tests, the clip and the grid window on arbitrary outlines,
// rectangles and cells. Checks: the clip of a finite outline stays in its
// rectangle and holds at most each edge's start, two crossings per edge and
// the four corners; ring indices stay in the ring; a cell difference lists
// exactly the cells outside the overlap; the rasterizer's image holds only 0
// and 255 for edges of any coordinates, on sizes it takes or refuses.
#include "Engine/Services/Polygon/GridWindow.h"
#include "Engine/Services/Polygon/Polygon.h"
#include "Engine/Services/Polygon/PolygonRasterizer.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

enum : uint32_t { POLYGON_FUZZ_MAX_POINTS = 96 };

void PolygonFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// Values whose rounding the checks can bound.
bool PolygonFuzzModest(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]) || std::fabs(values[i]) > 1e5f)
            return false;
    }
    return true;
}

void PolygonFuzzClip(const Vec2* outline, uint32_t count, const AreaRect& rect) {
    TFArray<Vec2> out;
    PolygonClipToRect(outline, count, rect, &out);
    if (out.Count() > 3 * count + 4)
        abort();
    const float bounds[4] = {rect.x0, rect.y0, rect.x1, rect.y1};
    if (!PolygonFuzzModest(bounds, 4) || !PolygonFuzzModest(&outline[0].x, 2 * size_t(count)))
        return;
    const float slack = 0.05f;
    for (const Vec2& p : out) {
        if (!(p.x >= rect.x0 - slack && p.x <= rect.x1 + slack && p.y >= rect.y0 - slack && p.y <= rect.y1 + slack))
            abort();
    }
}

int64_t PolygonFuzzCells(const GridCellRect& rect) {
    return rect.x1 > rect.x0 && rect.y1 > rect.y0 ? int64_t(rect.x1 - rect.x0) * (rect.y1 - rect.y0) : 0;
}

// Rectangles of up to 16 x 16 cells near the origin, from eight bytes.
void PolygonFuzzGrid(const uint8_t* bytes, const AreaRect& area) {
    GridWindow window;
    if (GridWindowInit(&window, area, 1 + bytes[0] % 16, 1 + bytes[1] % 16, 1.0f + bytes[2]) &&
        GridWindowCellIndex(window, {int8_t(bytes[3]) * 1000, int8_t(bytes[4]) * 77}) >= window.width * window.height)
        abort();
    const GridCellRect a = {int8_t(bytes[0]) / 16, int8_t(bytes[1]) / 16, int8_t(bytes[2]) / 16 + 8,
                            int8_t(bytes[3]) / 16 + 8};
    const GridCellRect b = {int8_t(bytes[4]) / 16, int8_t(bytes[5]) / 16, int8_t(bytes[6]) / 16 + 8,
                            int8_t(bytes[7]) / 16 + 8};
    const GridCellRect overlap = {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                                  std::min(a.y1, b.y1)};
    TFArray<GridCell> listA, listB;
    GridRectDiff(a, b, &listA, &listB);
    if (int64_t(listA.Count()) != PolygonFuzzCells(a) - PolygonFuzzCells(overlap) ||
        int64_t(listB.Count()) != PolygonFuzzCells(b) - PolygonFuzzCells(overlap))
        abort();
}

// The outline's bytes as integer corners, into a raster whose size comes from
// one byte (every eighth size not a whole number of tiles).
void PolygonFuzzRaster(const uint8_t* bytes, size_t size, uint8_t sizeByte) {
    const PolygonRasterDims dims = {32u * (1 + sizeByte % 4) + (sizeByte % 8 == 7 ? 16u : 0u),
                                    64u * (1 + (sizeByte >> 2) % 2)};
    CPolygonRasterizer raster;
    raster.Init(dims);
    const size_t count = std::min<size_t>(size / sizeof(PolygonRasterPoint), POLYGON_FUZZ_MAX_POINTS);
    PolygonRasterPoint points[POLYGON_FUZZ_MAX_POINTS];
    memcpy(points, bytes, count * sizeof(PolygonRasterPoint));
    for (size_t i = 0; i < count; ++i)
        raster.AddEdge(points[i], points[(i + 1) % count]);
    raster.Fill();
    uint8_t image[128 * 128] = {};
    raster.CopyToImage(image, sizeof image);
    for (const uint8_t value : image) {
        if (value != 0 && value != 255)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(PolygonFuzzIgnoreAssert);
    return 0;
}

// Input: a rectangle (four floats), eight bytes for the grid, then the
// outline's points (two floats each, at most 96), read again as 3D points.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 24)
        return 0;
    float bounds[4];
    memcpy(bounds, data, sizeof bounds);
    const AreaRect rect = {bounds[0], bounds[1], bounds[2], bounds[3]};
    PolygonFuzzGrid(data + 16, rect);

    Vec2 outline[POLYGON_FUZZ_MAX_POINTS];
    const uint32_t count = uint32_t(std::min<size_t>((size - 24) / sizeof(Vec2), POLYGON_FUZZ_MAX_POINTS));
    memcpy(outline, data + 24, count * sizeof(Vec2));
    PolygonPointInside2D({rect.x0, rect.y0}, outline, count);
    Vec3 outline3[POLYGON_FUZZ_MAX_POINTS];
    const uint32_t count3 = count * 2 / 3;
    memcpy(outline3, outline, count3 * sizeof(Vec3));
    PolygonPointInside3D({rect.x0, rect.y0, rect.x1}, outline3, count3);
    for (uint32_t index = 0; index <= count; ++index)
        PolygonIsVertexSimple(count, outline, index);

    PolygonCrossing crossings[POLYGON_EDGES];
    const PolygonSegment segment = count >= 2 ? PolygonSegment{outline[0], outline[1]}
                                              : PolygonSegment{{rect.x0, rect.y0}, {rect.x1, rect.y1}};
    const uint32_t found = PolygonCrossRect(crossings, segment, rect);
    TFArray<Vec2> added;
    PolygonAddCrossings(crossings, segment, &added);
    PolygonAddFirstCrossing(crossings, &added);
    if (added.Count() != found + (found ? 1 : 0))
        abort();

    PolygonFuzzClip(outline, count, rect);
    PolygonFuzzRaster(data + 24, count * sizeof(Vec2), data[23]);
    return 0;
}
