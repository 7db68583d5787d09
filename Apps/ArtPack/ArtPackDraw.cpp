// Drawing an image's shapes: each pixel's coverage from 4 x 4 samples, its
// colour laid over the pixel (source over, straight alpha).

#include "Apps/ArtPack/ArtPack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 4 x 4 gives 16 samples a pixel, so coverage moves in steps of 1/16.
constexpr int ARTPACK_SAMPLES = 4;  // per axis

struct ArtPackBounds {
    int x0, y0, x1, y1;  // pixels, x1 and y1 past the last
};

// The inset moves all four sides inward. Left and top edges are included, right and bottom ones
// not, so two rectangles sharing an edge don't both take a sample on it. A width of 10 with inset
// 3 leaves 3 to 7; an inset of half the width or more leaves nothing.
bool ArtPackInRect(const SArtPackShape& shape, float x, float y, float inset) {
    return x >= shape.x + inset && x < shape.x + shape.width - inset && y >= shape.y + inset &&
           y < shape.y + shape.height - inset;
}

float ArtPackDistanceSquared(const SArtPackShape& shape, float x, float y) {
    return (x - shape.x) * (x - shape.x) + (y - shape.y) * (y - shape.y);
}

// Even-odd: a ray to the right crosses the outline an odd number of times.
bool ArtPackInPolygon(const std::vector<SArtPackPoint>& points, float x, float y) {
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge from last to first is tested
    // too.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const SArtPackPoint& a = points[i];
        const SArtPackPoint& b = points[j];
        // The first test counts a vertex shared by two edges consistently and skips horizontal
        // edges, so the divisor b.y - a.y is never zero.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

bool ArtPackCovers(const SArtPackShape& shape, float x, float y) {
    switch (shape.kind) {
    case ARTPACK_SHAPE_RECT:
    case ARTPACK_SHAPE_GRADIENT:
        return ArtPackInRect(shape, x, y, 0);
    case ARTPACK_SHAPE_BORDER:
        // When the thickness reaches half the rectangle's width or height, the inner rectangle is
        // empty and the border fills the whole shape.
        return ArtPackInRect(shape, x, y, 0) && !ArtPackInRect(shape, x, y, shape.thickness);
    case ARTPACK_SHAPE_DISC:
        return ArtPackDistanceSquared(shape, x, y) <= shape.radius * shape.radius;
    case ARTPACK_SHAPE_RING: {
        const float distance = ArtPackDistanceSquared(shape, x, y);
        // A thickness of the radius or more makes a full disc; the inner <= 0 test then keeps the
        // centre point, where distance > 0 would fail.
        const float inner = std::max(shape.radius - shape.thickness, 0.0f);
        return distance <= shape.radius * shape.radius && (inner <= 0 || distance > inner * inner);
    }
    case ARTPACK_SHAPE_POLYGON:
        return ArtPackInPolygon(shape.points, x, y);
    }
    return false;
}

// The range of pixels worth sampling, clamped to the image so that the drawing loop can't index
// outside it.
ArtPackBounds ArtPackShapeBounds(const SArtPackShape& shape, const SArtPackImage& image) {
    float x0 = shape.x, y0 = shape.y, x1 = shape.x + shape.width, y1 = shape.y + shape.height;
    if (shape.kind == ARTPACK_SHAPE_DISC || shape.kind == ARTPACK_SHAPE_RING) {
        x0 = shape.x - shape.radius, y0 = shape.y - shape.radius;
        x1 = shape.x + shape.radius, y1 = shape.y + shape.radius;
    } else if (shape.kind == ARTPACK_SHAPE_POLYGON) {
        // Starts inverted so that the first point sets all four sides; with no points the range
        // stays empty.
        x0 = y0 = std::numeric_limits<float>::max(), x1 = y1 = -x0;
        for (const SArtPackPoint& point : shape.points) {
            x0 = std::min(x0, point.x), y0 = std::min(y0, point.y);
            x1 = std::max(x1, point.x), y1 = std::max(y1, point.y);
        }
    }
    // Clamps while still a float, since converting an out-of-range float to int is undefined.
    const auto clampTo = [](float value, uint32_t limit) {
        return int(std::clamp(value, 0.0f, float(limit)));
    };
    // The extra 1 only adds a spare column and row, which get zero coverage.
    return {clampTo(std::floor(x0), image.width), clampTo(std::floor(y0), image.height),
            clampTo(std::ceil(x1) + 1, image.width), clampTo(std::ceil(y1) + 1, image.height)};
}

uint32_t ArtPackChannel(uint32_t color, int shift) {
    return (color >> shift) & 0xFF;
}

// The gradient's colour on a row: its top colour on the rectangle's first
// row of pixel centres, its bottom colour on the last.
uint32_t ArtPackColorAt(const SArtPackShape& shape, int row) {
    // A height of 1 or less would make the divisor below zero or negative.
    if (shape.kind != ARTPACK_SHAPE_GRADIENT || shape.height <= 1)
        return shape.colors[0];
    // With y 10 and height 5, row 10 gives 0, row 12 gives 0.5 and row 14 gives 1. The clamp holds
    // rows beyond the ends, which a fractional y can produce.
    const float t = std::clamp((float(row) + 0.5f - (shape.y + 0.5f)) / (shape.height - 1), 0.0f, 1.0f);
    uint32_t color = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = float(ArtPackChannel(shape.colors[0], shift));
        const float b = float(ArtPackChannel(shape.colors[1], shift));
        color |= uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return color;
}

// The colour laid over the pixel with the coverage (0 to 1) scaling its
// alpha.
uint32_t ArtPackOver(uint32_t pixel, uint32_t color, float coverage) {
    // An opaque colour at coverage 0.5 over a transparent pixel gives alpha 128 and its own red,
    // green and blue unchanged, because the weighted sum is divided by the resulting alpha.
    const float sourceAlpha = float(ArtPackChannel(color, 24)) / 255.0f * coverage;
    const float destAlpha = float(ArtPackChannel(pixel, 24)) / 255.0f;
    const float alpha = sourceAlpha + destAlpha * (1 - sourceAlpha);
    // Also guards the division below.
    if (alpha <= 0)
        return 0;
    uint32_t out = uint32_t(std::lround(alpha * 255.0f)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float source = float(ArtPackChannel(color, shift));
        const float dest = float(ArtPackChannel(pixel, shift));
        const float value = (source * sourceAlpha + dest * destAlpha * (1 - sourceAlpha)) / alpha;
        out |= uint32_t(std::clamp(std::lround(value), 0l, 255l)) << shift;
    }
    return out;
}

// Samples sit at 0.125, 0.375, 0.625 and 0.875 on each axis. A rectangle over the left half of a
// pixel takes 8 of 16, which is 0.5.
float ArtPackCoverage(const SArtPackShape& shape, int px, int py) {
    int inside = 0;
    for (int sy = 0; sy < ARTPACK_SAMPLES; ++sy) {
        for (int sx = 0; sx < ARTPACK_SAMPLES; ++sx) {
            const float x = float(px) + (float(sx) + 0.5f) / ARTPACK_SAMPLES;
            const float y = float(py) + (float(sy) + 0.5f) / ARTPACK_SAMPLES;
            inside += ArtPackCovers(shape, x, y);
        }
    }
    return float(inside) / (ARTPACK_SAMPLES * ARTPACK_SAMPLES);
}

void ArtPackDrawShape(const SArtPackShape& shape, const SArtPackImage& image, std::vector<uint32_t>* pixels) {
    const ArtPackBounds bounds = ArtPackShapeBounds(shape, image);
    for (int py = bounds.y0; py < bounds.y1; ++py) {
        // Colour varies only by row, so it is worked out once for each.
        const uint32_t color = ArtPackColorAt(shape, py);
        for (int px = bounds.x0; px < bounds.x1; ++px) {
            const float coverage = ArtPackCoverage(shape, px, py);
            uint32_t& pixel = (*pixels)[size_t(py) * image.width + size_t(px)];
            if (coverage > 0)
                pixel = ArtPackOver(pixel, color, coverage);
        }
    }
}

}  // namespace

// Clears the buffer to transparent whatever it held, then draws in list order, later shapes over
// earlier ones.
void ArtPackDraw(const SArtPackImage& image, std::vector<uint32_t>* pixels) {
    pixels->assign(size_t(image.width) * image.height, 0);
    for (const SArtPackShape& shape : image.shapes)
        ArtPackDrawShape(shape, image, pixels);
}
