// Obstacles given arbitrary records and placements (turns, scales per
// axis, translations) in a scene. Every sphere and plane keeps its shape's
// points of its new place inside its box, however the placement turns or
// unevenly scales it.
#include "Engine/Gr/GrObstacleInt.h"
#include "Engine/Gr/GrScene.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

void GrObstacleFuzzIgnoreAssert(const char*, const char*, unsigned) {}

bool GrObstacleFuzzInside(const GrBound& b, const Vec3& p) {
    // Rounding of the point and of a box that may span a long sweep.
    const auto sum = [](const Vec3& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); };
    const float slack = 1e-3f * (1 + sum(p)) + 1e-5f * (sum(b.m_centre) + sum(b.m_boxExtent));
    return std::fabs(p.x - b.m_centre.x) <= b.m_boxExtent.x + slack &&
           std::fabs(p.y - b.m_centre.y) <= b.m_boxExtent.y + slack &&
           std::fabs(p.z - b.m_centre.z) <= b.m_boxExtent.z + slack;
}

// In a scene: the points of the shape farthest along each axis and diagonal of
// obstacle space, moved to the world.
void GrObstacleFuzzCheck(const CIGrObstacle* obstacle) {
    const GrObstacleData& d = obstacle->m_obstacle;
    if (!obstacle->m_scene || (d.type != GR_OBSTACLE_PLANE && d.type != GR_OBSTACLE_SPHERE))
        return;  // the box follows only in a scene
    const float* m = &d.transform.m[0][0];
    for (uint32_t i = 0; i < 12; ++i)
        if (!std::isfinite(m[i]) || std::fabs(m[i]) > 1e4f)
            return;  // the tree clamps to the world; far values prove nothing here
    const Vec3 scale = {d.type == GR_OBSTACLE_PLANE ? d.length : d.radius,
                        d.type == GR_OBSTACLE_PLANE ? d.width : d.radius,
                        d.type == GR_OBSTACLE_PLANE ? 0 : d.radius};
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || std::fabs(scale.x) > 1e4f ||
        std::fabs(scale.y) > 1e4f)
        return;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                Vec3 local = {float(x), float(y), float(z)};
                if (d.type == GR_OBSTACLE_SPHERE && MathLength(local) > 0)
                    local = local / MathLength(local);
                local = {local.x * std::max(0.0f, scale.x), local.y * std::max(0.0f, scale.y),
                         local.z * std::max(0.0f, scale.z)};
                if (!GrObstacleFuzzInside(obstacle->m_bounds, MathTransformPoint(d.transform, local)))
                    abort();
            }
}

float GrObstacleFuzzFloat(const uint8_t* data) {
    float f;
    memcpy(&f, data, sizeof f);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrObstacleFuzzIgnoreAssert);
    return 0;
}

// Input: type, an operations byte, four dimensions, then one placement per
// move: three angles, three column scales and a translation (nine floats);
// the operations byte calls SetEnabled before a move (bit move % 7) and
// leaves the scene after the third move (bit 7).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 18)
        return 0;
    const float dimensions[4] = {GrObstacleFuzzFloat(data + 2), GrObstacleFuzzFloat(data + 6),
                                 GrObstacleFuzzFloat(data + 10), GrObstacleFuzzFloat(data + 14)};
    const uint8_t ops = data[1];
    IGrObstacle* obstacle = GrObstacleCreate(data[0] % 5, 0, 1, dimensions, 0, 0, 0);
    CIGrScene* scene = GrSceneCreate();
    obstacle->SetScene(scene);
    const CIGrObstacle* object = static_cast<const CIGrObstacle*>(obstacle);
    size_t at = 18;
    constexpr size_t placementBytes = 9 * sizeof(float);
    for (uint32_t move = 0; at + placementBytes <= size && move < 16; ++move, at += placementBytes) {
        float f[9];
        memcpy(f, data + at, sizeof f);
        Transform m;
        MathTransformFromEuler(&m, {f[0], f[1], f[2]}, {f[6], f[7], f[8]}, Vec3{f[3], f[4], f[5]});
        if (ops >> (move % 7) & 1)
            obstacle->SetEnabled(move % 2);
        obstacle->SetTransform(m);
        GrObstacleFuzzCheck(object);
        if (ops & 0x80 && move == 2)
            obstacle->SetScene(nullptr);
    }
    obstacle->Release();
    if (scene->GetRefCount() != 1)
        abort();  // the obstacle gave its reference back
    scene->DecRef();
    return 0;
}
