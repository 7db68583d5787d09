#pragma once
// The shape of one river reach (docs/terrain.md, "Rivers"): its frame, its
// straight part from S to E, the bend from E around the next control point
// to B where the next reach starts, and the box of its cross-sections. The
// reach's build, its depth maps and its flow image all read these values.

#include "Core/Basics/Math.h"

#include <cstdint>

// Cells of 24 world units: tessellation, depth maps and flow image.
inline constexpr float RIVER_CELL_SIZE = 24.0f;
// How far the depth maps reach below the reach's lowest point.
inline constexpr float RIVER_DEPTH_MARGIN = 24.0f;
// What the reach's box grows by on every side.
inline constexpr float RIVER_BOX_GROWTH = 0.5f;

// Unit vectors: forward along the reach, side across it (level), up.
struct RiFrame {
    Vec3 up;
    Vec3 side;
    Vec3 forward;
};

// forward = normalize(end - start), side = normalize(forward.y, -forward.x,
// 0), up = normalize(forward x side); a vertical or empty span gives side
// (1, 0, 0) and forward (0, 1, 0) in place of the degenerate vectors.
RiFrame RiFrameFromPoints(const Vec3& start, const Vec3& end);

// One cross-section: the points centre +- halfWidth * side.
struct RiSection {
    Vec3 centre;
    Vec3 side;
    Vec3 forward;
};

struct RiReachGeometry {
    bool successor = false;    // a next reach follows (the bend exists)
    bool predecessor = false;  // a reach comes before
    Vec3 start = {};           // S
    Vec3 straightEnd = {};     // E
    Vec3 bendEnd = {};         // B: where the next reach starts
    Vec3 corner = {};          // the control point the bend turns about
    float bendAngle = 0.0f;    // acos(f . f')
    float straightFraction = 1.0f;  // phi: |E - S| / (|E - S| + |B - E|) in x and y
    RiFrame frame = {};
    RiFrame nextFrame = {};    // the next reach's frame (this one's without)
    float width = 180.0f;
    float halfWidth = 90.0f;
    float nextHalfWidth = 90.0f;  // the next reach's (this one's without)
    uint32_t nextAcross = 4;      // the next reach's across count
    Aabb box = {};                // cross-sections' box grown by 0.5
};

// What the geometry is made from: the river's points, the reach's index
// (it spans points index and index + 1; index + 1 < pointCount), and the
// widths and curve lengths of the reaches around it.
struct RiReachShape {
    const Vec3* points = nullptr;
    uint32_t pointCount = 0;
    uint32_t index = 0;
    float width = 180.0f;
    float curveLength = 72.0f;
    float prevCurveLength = 0.0f;  // the previous reach's
    float nextWidth = 180.0f;      // the next reach's
    uint32_t nextAcross = 4;
    uint32_t bendSteps = 4;  // cross-sections of the bend taken into the box
};

// The shape of reach index between its neighbours: their curve length and
// width (those of the reach itself where it has no neighbour), the counts
// from the widths and the curve length.
RiReachShape RiReachShapeAt(const Vec3* points, uint32_t pointCount, uint32_t index, float width,
                            float curveLength, float prevCurveLength, float nextWidth);

RiReachGeometry RiReachGeometryCompute(const RiReachShape& shape);

// The cross-section at t (0 at E, 1 at B) of the bend: a quadratic curve
// from E over the corner to B whose direction turns from the reach's
// forward vector to the next reach's. Without a successor, E and the
// reach's frame.
RiSection RiReachBendSection(const RiReachGeometry& geometry, float t);

// The counts of cells: max(1, ceil(length / 24)).
uint32_t RiCellCount(float length);
