#pragma once
// Boost.Geometry's R-tree over the map box tree's quantised boxes, the
// reference of its tests and benchmark.

// Boost 1.74's geometry headers include a header it marks deprecated.
#ifndef BOOST_ALLOW_DEPRECATED_HEADERS
#define BOOST_ALLOW_DEPRECATED_HEADERS
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cstdint>
#include <utility>
#include <vector>

using RTreeReferencePoint = boost::geometry::model::point<int, 3, boost::geometry::cs::cartesian>;
using RTreeReferenceBox = boost::geometry::model::box<RTreeReferencePoint>;
using RTreeReferenceValue = std::pair<RTreeReferenceBox, uintptr_t>;
using RTreeReference = boost::geometry::index::rtree<RTreeReferenceValue, boost::geometry::index::quadratic<16>>;

// A box in the order x min, x max, y min, y max, z min, z max.
inline RTreeReferenceBox RTreeReferenceToBoost(const int16_t box[6]) {
    return {{box[0], box[2], box[4]}, {box[1], box[3], box[5]}};
}

// Two-dimensional rectangles (the broadphase's) by identifier.
using RTreeReferencePoint2 = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
using RTreeReferenceBox2 = boost::geometry::model::box<RTreeReferencePoint2>;
using RTreeReferenceValue2 = std::pair<RTreeReferenceBox2, uint32_t>;
using RTreeReference2 = boost::geometry::index::rtree<RTreeReferenceValue2, boost::geometry::index::quadratic<16>>;

inline RTreeReferenceBox2 RTreeReferenceToBoost2(float minX, float minY, float maxX, float maxY) {
    return {{minX, minY}, {maxX, maxY}};
}

// The identifiers of the rectangles whose insides meet the box's: Boost's
// intersects also takes those that only touch it, which leave a common part
// without area.
inline void RTreeReferenceOverlapping2(const RTreeReference2& tree, const RTreeReferenceBox2& box,
                                       std::vector<uint32_t>& ids) {
    for (auto it = tree.qbegin(boost::geometry::index::intersects(box)); it != tree.qend(); ++it) {
        RTreeReferenceBox2 common{{0, 0}, {0, 0}};
        if (boost::geometry::intersection(it->first, box, common) && boost::geometry::area(common) > 0)
            ids.push_back(it->second);
    }
}
