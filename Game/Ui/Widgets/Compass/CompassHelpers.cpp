/*
 * Turns the world view's camera into a direction and a heading, and from these works out where the
 * player arrow's quad goes. Everything is computed afresh on each call, with plain fallbacks where
 * there is no camera or no width.
 */
#include "Game/Ui/Widgets/Compass/CompassHelpers.h"

#include "Game/Comm/CommCli.h"
#include "Game/WorldView/WvContext.h"

#include <cmath>

namespace {

constexpr float COMPASS_DIRECTION_EPSILON = 1e-6f;
constexpr float COMPASS_ARROW_TURN = 0.7853982f;
constexpr char16_t COMPASS_TELEPORT_FORMAT[] = u"/.t %i, %i";

}  // namespace

const float COMPASS_ARROW_OFFSET_RADIUS =
    float(std::sqrt(2 * (COMPASS_ARROW_ART_SIZE / 2 - COMPASS_ARROW_PIVOT_INSET) *
                    (COMPASS_ARROW_ART_SIZE / 2 - COMPASS_ARROW_PIVOT_INSET)));

float CompassFrameScaleOf(Vec2 size, Vec2 nativeSize) {
    // Only widths count: 95 over a natural 190 gives 0.5. A zero on either side falls back to 1
    // instead of dividing.
    if (size.x == 0 || nativeSize.x == 0)
        return 1;
    return size.x / nativeSize.x;
}

float CompassFrameScale(uint32_t frameId) {
    return CompassFrameScaleOf(FrameGetSize(frameId), FrameGetNativeSize(frameId));
}

Vec3* CompassCameraDirection(Vec3* out) {
    *out = {0, 0, 0};
    if (!WorldViewExists() || !WorldView()->IsCameraAvailable())
        return out;
    Vec3 eye{}, centre{};
    float fov = 0;
    WorldView()->GetCameraView(1, &eye, &centre, &fov);
    *out = {centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
    return out;
}

float CompassHeadingOf(const Vec3& direction) {
    return std::atan2(direction.y, direction.x);
}

float CompassCameraHeading() {
    Vec3 direction;
    return CompassHeadingOf(*CompassCameraDirection(&direction));
}

// The quad's centre lies ahead of the pivot by the offset radius, about 171.1. For direction (1,
// 0) the pivot starts at (-121, +121) from the art's centre, and the turn of 45 degrees brings it
// to (-171.1, 0), back on the rectangle's centre. A zero direction has heading 0 and leaves the
// quad itself centred.
CompassArrowQuad CompassArrowQuadOf(const FrameRect& paint, const Vec3& direction) {
    Vec2 n = {direction.x, direction.y};
    MathNormalizeSafe2D(&n, COMPASS_DIRECTION_EPSILON);
    const Vec2 q = {(paint.x0 + paint.x1) * 0.5f + COMPASS_ARROW_OFFSET_RADIUS * n.x,
                    (paint.y0 + paint.y1) * 0.5f + COMPASS_ARROW_OFFSET_RADIUS * n.y};
    const float half = COMPASS_ARROW_ART_SIZE / 2;
    return {{q.x - half, q.y - half, q.x + half, q.y + half}, CompassHeadingOf(direction) + COMPASS_ARROW_TURN};
}

void CompassSendTeleportLine(int32_t mapX, int32_t mapY) {
    if constexpr (COMPASS_DEVELOPER_COMMANDS)
        CommCliProcessFormat(COMPASS_TELEPORT_FORMAT, mapX, mapY);
}
