#pragma once
// The compass: the round map in the combat HUD's corner (the HUD's right
// panel makes it as its child HUD_RIGHT_CHILD_COMPASS). It shows the world
// map about the controlled character, turned with the camera unless the
// player keeps north up (PREF_FLAG_COMPASS_ROTATION), with the world-map
// objects as child frames that the render manager pins to its rim
// (CompassObjects.h), a bezel that turns with the map and a zoom control
// (CompassZoom.h) that stays faint until the mouse is over the compass.
// Mouse button 2 drags the view (it eases back to the character after a
// pause or when the character starts or stops moving), the wheel zooms,
// button 0 draws on the map; with key 0 held a release sets the player's
// waypoint there, with key 84 held a staff account asks the server to
// teleport there. docs/compass.md. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::WorldMapManagers {
class IRendererManager;
}

// The compass's art (archive file ids).
enum : uint32_t {
    COMPASS_ART_PLAYER_ARROW = 156083,  // 256 x 256, its pivot 7 in from the left and top
    COMPASS_ART_MASK = 156084,          // 256 x 256, the disc (33, 33)-(223, 223) opaque
    COMPASS_ART_BEZEL = 156085,         // 256 x 256, the ring about the disc
    COMPASS_ART_ZOOM_IN = 156086,       // 32 x 32 each: normal, hover, pressed, disabled
    COMPASS_ART_ZOOM_OUT = 156090,      // likewise
    COMPASS_ART_TICK = 156094,          // 16 x 16
    COMPASS_ART_TICK_CURRENT = 156095,  // 16 x 16
    COMPASS_ART_PING = 156098,          // 64 x 64, white: the ping takes its colour
    COMPASS_ART_PARTY_MEMBER = 102537,  // 32 x 32
};

// Children, by code.
enum : uint32_t {
    COMPASS_CHILD_BEZEL = 0,
    COMPASS_CHILD_ZOOM_CONTROL = 1,
};

enum : uint32_t {
    COMPASS_ZOOM_LEVELS = 4,  // 0 (nearest) to 3
    // The compass's mouse mask: buttons 0 and 2, hover and wheel.
    COMPASS_MOUSE_MASK = 0x35,
    // The held keys of a release: set the waypoint; teleport (staff only).
    COMPASS_KEY_WAYPOINT = 0,
    COMPASS_KEY_TELEPORT = 84,
    COMPASS_SOUND_ZOOM = 133,
    // The anchor points the compass keeps: its bottom-left corner and the
    // leave button's place on its rim.
    COMPASS_ANCHOR_CORNER = 19,
    COMPASS_ANCHOR_LEAVE_BUTTON = 1,
};

// The render view and the disc of it that shows: the compass's natural
// side is the disc's.
inline constexpr float COMPASS_VIEW_SIZE = 256;
inline constexpr float COMPASS_DISC_MIN = 33;
inline constexpr float COMPASS_DISC_MAX = 223;
inline constexpr float COMPASS_DISC_SIZE = COMPASS_DISC_MAX - COMPASS_DISC_MIN;
// How far the bezel (and with it the zoom control) reaches past the
// compass's frame on each side, at scale 1: whoever places the compass
// keeps this much room about it.
inline constexpr float COMPASS_BEZEL_REACH = (COMPASS_VIEW_SIZE - COMPASS_DISC_SIZE) / 2;
// The circle the zoom control's children and the leave button stand on.
inline constexpr float COMPASS_RIM_RADIUS = 113;
// The blank disc's colour while the map draws nothing.
inline constexpr uint32_t COMPASS_DISC_COLOR = 0xFF1C2630;

namespace Ui::Compass {

class ICompassFrame {
public:
    virtual uint32_t GetZoomLevel() const = 0;
    virtual WorldMapManagers::IRendererManager* GetRendererManager() const = 0;

protected:
    ~ICompassFrame() = default;
};

}  // namespace Ui::Compass

// The zoom for a level (0..3): 0.375 a level; -0.25 at level 0 inside an
// interior.
float CompassZoomOf(uint32_t level, bool interior);
// The map's turn for a camera heading: north up when the heading is pi / 2.
float CompassRotationOf(float heading);
// The point on the rim circle about centre at the angle (radians from +x,
// turning toward the bottom of the screen, as the rim's places are given).
Vec2 CompassRimPoint(Vec2 centre, float radius, float angle);

void CompassFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
