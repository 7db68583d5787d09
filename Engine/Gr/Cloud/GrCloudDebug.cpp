// The debug figures of clouds: obstacles, emitter axes and spawn shapes.

#include "Engine/Gr/Cloud/GrCloud.h"

#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrScene.h"

#include <algorithm>
#include <cmath>

namespace {

// Length in the emitter's own units: CloudDebugAxes carries the vector through the emitter's
// transform, so a scaled emitter shows longer or shorter axes.
constexpr float CLOUD_DEBUG_AXIS_LENGTH = 10;
constexpr uint32_t CLOUD_DEBUG_SPHERE_SEGMENTS = 8;
constexpr uint32_t CLOUD_DEBUG_CIRCLE_SEGMENTS = 16;
constexpr float CLOUD_DEBUG_QUERY_HALF = 300;
constexpr uint32_t CLOUD_DEBUG_OBSTACLE_COLOR = 0xFFFF8000;
constexpr uint32_t CLOUD_DEBUG_SHAPE_COLOR = 0xFF00FFFF;
constexpr uint32_t CLOUD_DEBUG_AXIS_COLORS[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

// Draws spheres and planes; an obstacle of another type, or one flagged as disabled, leaves no
// figure.
void CloudDebugObstacle(IGrDebugModel* debug, const GrObstacleData& obstacle) {
    if (obstacle.flags & GR_OBSTACLE_FLAG_DISABLED)
        return;
    if (obstacle.type == GR_OBSTACLE_SPHERE) {
        // The centre goes through the obstacle's transform but the radius is passed as stored, so
        // a scale in the transform does not change the drawn sphere.
        debug->DrawSphere(MathTransformPoint(obstacle.transform, {0, 0, 0}), obstacle.radius,
                          CLOUD_DEBUG_OBSTACLE_COLOR, CLOUD_DEBUG_SPHERE_SEGMENTS);
    } else if (obstacle.type == GR_OBSTACLE_PLANE) {
        // Length and width act as half extents about the local origin: length 50 and width 20
        // outline a rectangle of 100 by 40 in the plane z = 0.
        const float x = obstacle.length;
        const float y = obstacle.width;
        const Vec3 corners[4] = {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}};
        for (uint32_t i = 0; i < 4; ++i)
            debug->DrawLine(MathTransformPoint(obstacle.transform, corners[i]),
                            MathTransformPoint(obstacle.transform, corners[(i + 1) % 4]), CLOUD_DEBUG_OBSTACLE_COLOR);
    }
}

// A circle of the given radius in the emitter's x-y plane, at height z.
void CloudDebugCircle(IGrDebugModel* debug, const Transform& frame, float radius, float z) {
    // Starts at angle 0. The last step, i = 16, comes back to a full turn, which closes the circle
    // without an extra line.
    Vec3 last = MathTransformPoint(frame, {radius, 0, z});
    for (uint32_t i = 1; i <= CLOUD_DEBUG_CIRCLE_SEGMENTS; ++i) {
        const float angle = MATH_TWO_PI * float(i) / CLOUD_DEBUG_CIRCLE_SEGMENTS;
        const Vec3 next = MathTransformPoint(frame, {radius * std::cos(angle), radius * std::sin(angle), z});
        debug->DrawLine(last, next, CLOUD_DEBUG_SHAPE_COLOR);
        last = next;
    }
}

void CloudDebugRectangle(IGrDebugModel* debug, const Transform& frame, float x, float y) {
    const Vec3 corners[4] = {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}};
    for (uint32_t i = 0; i < 4; ++i)
        debug->DrawLine(MathTransformPoint(frame, corners[i]), MathTransformPoint(frame, corners[(i + 1) % 4]),
                        CLOUD_DEBUG_SHAPE_COLOR);
}

// Draws the spawn area from the two ends of shapeSize. The emitter must have its advance record,
// which is read without a check.
void CloudDebugShape(IGrDebugModel* debug, const CloudEmitter& emitter) {
    const CRandomSpread& size = emitter.advance->shapeSize;
    const float b = size.base;
    // A spread may be negative, so m is never below b: base 5 with spread 3 gives b = 5 and m = 8,
    // while spread -2 gives 5 for both.
    const float m = std::max(size.base, size.base + size.spread);
    const Transform& frame = emitter.transform;
    switch (emitter.advance->shape) {
    // For a ring the second number is a depth and not a radius: both circles have radius b, and
    // the second lies m below the first along local z.
    case CLOUD_SHAPE_RING:
        CloudDebugCircle(debug, frame, b, 0);
        CloudDebugCircle(debug, frame, b, -m);
        break;
    case CLOUD_SHAPE_DISC:
        CloudDebugCircle(debug, frame, b, 0);
        CloudDebugCircle(debug, frame, m, 0);
        break;
    // The line runs from the centre to the middle of the rectangle's edge at x = m, so the local x
    // direction can be told from y.
    case CLOUD_SHAPE_CYLINDER:
        debug->DrawLine(MathTransformPoint(frame, {0, 0, 0}), MathTransformPoint(frame, {m, 0, 0}),
                        CLOUD_DEBUG_SHAPE_COLOR);
        CloudDebugRectangle(debug, frame, m, b);
        break;
    case CLOUD_SHAPE_RECTANGLE:
        CloudDebugRectangle(debug, frame, m, b);
        break;
    case CLOUD_SHAPE_SPHERE:
        debug->DrawSphere(MathTransformPoint(frame, {0, 0, 0}), b, CLOUD_DEBUG_SHAPE_COLOR,
                          CLOUD_DEBUG_SPHERE_SEGMENTS);
        debug->DrawSphere(MathTransformPoint(frame, {0, 0, 0}), m, CLOUD_DEBUG_SHAPE_COLOR,
                          CLOUD_DEBUG_SPHERE_SEGMENTS);
        break;
    default:
        break;  // bone shapes have no figure of their own
    }
}

void CloudDebugAxes(IGrDebugModel* debug, const Transform& frame) {
    const Vec3 origin = MathTransformPoint(frame, {0, 0, 0});
    for (uint32_t axis = 0; axis < 3; ++axis) {
        // Picks x, y or z by index from the address of x, which relies on the three floats of Vec3
        // lying next to each other.
        Vec3 direction = {0, 0, 0};
        (&direction.x)[axis] = CLOUD_DEBUG_AXIS_LENGTH;
        debug->DrawLine(origin, origin + MathTransformVector(frame, direction), CLOUD_DEBUG_AXIS_COLORS[axis]);
    }
}

}  // namespace

// Draws nothing when the dynaset has no cloud block or there is no debug model. The cloud's own
// obstacles come first, then the figures of the slots below emittersInUse; slots that were never
// handed out are not touched.
void GrCloudDebugDraw(const CIGrCloud* cloud, IGrDebugModel* debug) {
    const CloudData* data = GrCloudFromDynaset(cloud);
    if (!data || !debug)
        return;
    for (const IGrObstacle* obstacle : cloud->m_obstacles)
        CloudDebugObstacle(debug, obstacle->GetData());
    for (uint32_t i = 0; i < data->emittersInUse; ++i) {
        CloudDebugAxes(debug, data->emitters[i].transform);
        CloudDebugShape(debug, data->emitters[i]);
    }
}

void GrCloudDebugDrawObstacles(IGrDebugModel* debug, CIGrScene* scene) {
    if (!debug || !scene)
        return;
    TFArray<void*> found;
    // The query volume is an axis-aligned box of 600 units a side around the world origin, so
    // obstacles near its corners can be found although they lie farther than 300 units away.
    const Vec3 half = {CLOUD_DEBUG_QUERY_HALF, CLOUD_DEBUG_QUERY_HALF, CLOUD_DEBUG_QUERY_HALF};
    GrSceneQueryObstaclesArray(scene, -half, half, &found, nullptr, nullptr);
    // The query hands back untyped pointers; the cast relies on each of them being an IGrObstacle.
    for (void* obstacle : found)
        CloudDebugObstacle(debug, static_cast<const IGrObstacle*>(obstacle)->GetData());
}
