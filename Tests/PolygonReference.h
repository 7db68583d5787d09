#pragma once
// References of the polygon tests and benchmark: seeded outlines, the same
// outlines as Boost.Geometry polygons, and Clipper's intersection of an
// outline with a rectangle.

#include "Engine/Services/Polygon/AreaRect.h"

#include "Core/Basics/Math.h"

// Boost 1.74's geometry headers include a header it marks deprecated.
#ifndef BOOST_ALLOW_DEPRECATED_HEADERS
#define BOOST_ALLOW_DEPRECATED_HEADERS
#endif
#include <boost/geometry.hpp>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

using PolygonReferencePoint = boost::geometry::model::d2::point_xy<double>;
using PolygonReferencePolygon = boost::geometry::model::polygon<PolygonReferencePoint>;
using PolygonReferenceRing = boost::geometry::model::ring<PolygonReferencePoint>;
using PolygonReferenceSegment = boost::geometry::model::segment<PolygonReferencePoint>;

inline PolygonReferencePoint PolygonReferenceToBoost(const Vec2& p) {
    return {p.x, p.y};
}

// The outline as a ring, closed and in Boost's orientation.
inline PolygonReferenceRing PolygonReferenceToRing(const std::vector<Vec2>& outline) {
    PolygonReferenceRing ring;
    for (const Vec2& p : outline)
        ring.push_back(PolygonReferenceToBoost(p));
    boost::geometry::correct(ring);
    return ring;
}

inline PolygonReferencePolygon PolygonReferenceToPolygon(const std::vector<Vec2>& outline) {
    PolygonReferencePolygon polygon;
    polygon.outer() = PolygonReferenceToRing(outline);
    return polygon;
}

// A star-shaped simple outline: count points at increasing angles (random
// gaps, counter-clockwise) and radii between minRadius and maxRadius.
inline std::vector<Vec2> PolygonReferenceStar(std::mt19937& random, unsigned count, const Vec2& centre,
                                              float minRadius, float maxRadius) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> angles;
    for (unsigned i = 0; i < count; ++i)
        angles.push_back(unit(random) * MATH_TWO_PI);
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    std::vector<Vec2> outline;
    for (const float angle : angles) {
        const float radius = minRadius + (maxRadius - minRadius) * unit(random);
        outline.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return outline;
}

// A convex outline: points of an ellipse with the given radii at random
// angles, counter-clockwise.
inline std::vector<Vec2> PolygonReferenceConvex(std::mt19937& random, unsigned count, const Vec2& centre,
                                                float radiusX, float radiusY) {
    std::vector<Vec2> outline = PolygonReferenceStar(random, count, {0, 0}, 1.0f, 1.0f);
    for (Vec2& p : outline)
        p = {centre.x + p.x * radiusX, centre.y + p.y * radiusY};
    return outline;
}

// Shoelace area, positive counter-clockwise.
inline double PolygonReferenceSignedArea(std::span<const Vec2> outline) {
    double twice = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % outline.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return twice / 2;
}

// The points as "(x,y) (x,y) ...", four digits each.
inline std::string PolygonReferenceShow(std::span<const Vec2> points) {
    std::string text;
    for (const Vec2& p : points) {
        char buffer[64];
        snprintf(buffer, sizeof buffer, "%s(%.4g,%.4g)", text.empty() ? "" : " ", p.x, p.y);
        text += buffer;
    }
    return text;
}

// Clipper's coordinates: integers of 1/65536 unit.
inline constexpr double POLYGON_REFERENCE_CLIPPER_SCALE = 65536.0;

inline ClipperLib::Path PolygonReferenceToClipper(const std::vector<Vec2>& outline) {
    ClipperLib::Path path;
    for (const Vec2& p : outline)
        path.push_back({ClipperLib::cInt(std::llround(p.x * POLYGON_REFERENCE_CLIPPER_SCALE)),
                        ClipperLib::cInt(std::llround(p.y * POLYGON_REFERENCE_CLIPPER_SCALE))});
    return path;
}

inline ClipperLib::Path PolygonReferenceRectPath(const AreaRect& rect) {
    return PolygonReferenceToClipper({{rect.x0, rect.y0}, {rect.x1, rect.y0}, {rect.x1, rect.y1}, {rect.x0, rect.y1}});
}

// The area of the path's intersection with the clip path (non-zero filling).
inline double PolygonReferenceClipperArea(const ClipperLib::Path& path, const ClipperLib::Path& clip) {
    ClipperLib::Clipper clipper;
    clipper.AddPath(path, ClipperLib::ptSubject, true);
    clipper.AddPath(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    for (const ClipperLib::Path& region : solution)
        area += ClipperLib::Area(region);
    return std::fabs(area) / (POLYGON_REFERENCE_CLIPPER_SCALE * POLYGON_REFERENCE_CLIPPER_SCALE);
}
