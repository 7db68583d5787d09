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

using RTreeReferencePoint = boost::geometry::model::point<int, 3, boost::geometry::cs::cartesian>;
using RTreeReferenceBox = boost::geometry::model::box<RTreeReferencePoint>;
using RTreeReferenceValue = std::pair<RTreeReferenceBox, uintptr_t>;
using RTreeReference = boost::geometry::index::rtree<RTreeReferenceValue, boost::geometry::index::quadratic<16>>;

// A box in the order x min, x max, y min, y max, z min, z max.
inline RTreeReferenceBox RTreeReferenceToBoost(const int16_t box[6]) {
    return {{box[0], box[2], box[4]}, {box[1], box[3], box[5]}};
}
