#pragma once
// What the compass's frames share: the scale a frame is shown at, the game
// camera's viewing direction and heading, where the player arrow's art
// goes for a heading, and the maps' teleport line. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The arrow art's pivot lies this far in from its left and top edges (the
// frame's minimum x and maximum y); the art is 256 x 256.
inline constexpr double COMPASS_ARROW_PIVOT_INSET = 7;
inline constexpr float COMPASS_ARROW_ART_SIZE = 256;
// The pivot's distance from the art's centre, sqrt(2) x (128 - 7).
extern const float COMPASS_ARROW_OFFSET_RADIUS;

// The frame's width over its natural width; 1 when either width is 0.
float CompassFrameScaleOf(Vec2 size, Vec2 nativeSize);
float CompassFrameScale(uint32_t frameId);
// The camera's viewing vector (its centre minus its eye); (0, 0, 0)
// without a world view or camera.
Vec3* CompassCameraDirection(Vec3* out);
// atan2 of the vector's y and x: the heading in the map plane.
float CompassHeadingOf(const Vec3& direction);
float CompassCameraHeading();

// The arrow's quad for the camera direction over a paint rectangle: the
// art placed so that its pivot sits on the rectangle's centre and its
// diagonal points along the direction, and its turn about its centre.
struct CompassArrowQuad {
    FrameRect rect;
    float rotation;
};
CompassArrowQuad CompassArrowQuadOf(const FrameRect& paint, const Vec3& direction);

// The compass's and the world map's teleport line ("/.t x, y" at a map
// point): a command of developer builds (KX_DEVELOPER), which the server
// still checks; other builds send nothing.
#ifdef KX_DEVELOPER
inline constexpr bool COMPASS_DEVELOPER_COMMANDS = true;
#else
inline constexpr bool COMPASS_DEVELOPER_COMMANDS = false;
#endif
void CompassSendTeleportLine(int32_t mapX, int32_t mapY);
