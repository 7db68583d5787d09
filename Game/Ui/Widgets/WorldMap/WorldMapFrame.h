#pragma once
// The world map frame: the full-screen map the player opens over the game
// (M; the gameplay scene hosts it as its child WORLD_MAP_HOST_CHILD). It
// holds one render manager, which draws the map and its objects and owns
// the view, zoom and shown floor, and turns the mouse, wheel, keys and game
// pad into the manager's operations: button 2 (or button 0 moved past 4
// pixels) drags, the wheel zooms about the cursor (with key 2 held it steps
// the floor), key 2 with button 0 draws, key 0 with a release sets a
// waypoint. It fades itself and the world in and out (WorldMapTransition.h)
// and destroys itself once closed; its children are the close button, the
// border, the zoom changer, the floor changer and the damage trimming.
// docs/world-map-frame.md. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::WorldMapManagers {
class IRendererManager;
}

// The frame's messages.
enum : uint32_t {
    WORLD_MAP_MSG_GET_RENDERER_MANAGER = 74,  // out IRendererManager**
    WORLD_MAP_MSG_SET_SHOWN = 75,             // param const uint32_t*: 1 open, 0 close
    WORLD_MAP_MSG_GET_SHOWN = 76,             // out uint32_t*
    WORLD_MAP_MSG_ZOOM_IN_AT = 78,            // param const Vec2*: a point in frame units
    // The broadcast that asks the host to show (first word 1) or close (0)
    // the map; the dialog manager sends it too, so the map gives way.
    WORLD_MAP_MSG_SHOW = 0x10000030,
};

// The frame's children.
enum : uint32_t {
    WORLD_MAP_CHILD_CLOSE = 0,
    WORLD_MAP_CHILD_PROGRESS_MAP = 1,
    WORLD_MAP_CHILD_PROGRESS_ALL = 2,
    WORLD_MAP_CHILD_BORDER = 3,
    WORLD_MAP_CHILD_FLOOR_CHANGER = 4,
    WORLD_MAP_CHILD_DAMAGE = 5,
    WORLD_MAP_CHILD_ZOOM_CHANGER = 6,
    WORLD_MAP_CHILD_WAYPOINT_SELECT = 0x500010E,
};

// Its place in the gameplay scene, its dialog id, and the parent's
// notification of its shown state (param 1 shown, 0 closing).
enum : uint32_t {
    WORLD_MAP_HOST_CHILD = 26,
    WORLD_MAP_HOST_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    WORLD_MAP_HOST_LAYER = 500025,
    WORLD_MAP_DIALOG_ID = 53,
    WORLD_MAP_NOTIFY_SHOWN = 3,
};

// The keys and game-pad buttons it takes while shown.
enum : uint32_t {
    WORLD_MAP_KEY_WAYPOINT = 0,
    WORLD_MAP_KEY_DRAW = 2,
    WORLD_MAP_KEY_CLOSE = 9,
    WORLD_MAP_KEY_CENTER = 21,
    WORLD_MAP_KEY_FLOOR_DOWN = 26,
    WORLD_MAP_KEY_FLOOR_UP = 27,
    WORLD_MAP_KEY_COORDINATES = 84,
    WORLD_MAP_KEY_ZOOM_IN = 91,
    WORLD_MAP_KEY_ZOOM_OUT = 106,
    WORLD_MAP_PAD_CENTER = 2,
    WORLD_MAP_PAD_CLOSE_SHOWN = 3,
    WORLD_MAP_PAD_ZOOM_OUT = 8,
    WORLD_MAP_PAD_ZOOM_IN = 9,
    WORLD_MAP_PAD_CLOSE = 136,
};

inline constexpr uint32_t WORLD_MAP_ZOOM_COUNT = 4;
inline constexpr float WORLD_MAP_FADE_SECONDS = 0.6f;
inline constexpr float WORLD_MAP_WHEEL_STEP = 0.375f;
inline constexpr float WORLD_MAP_WHEEL_MAX_ZOOM = 3;
// A press of button 0 becomes a drag past this squared distance (pixels).
inline constexpr float WORLD_MAP_DRAG_START_SQ = 16;
inline constexpr float WORLD_MAP_ICON_SIZE = 64;
// The stick pans this many frame units a second per unit of deflection.
inline constexpr float WORLD_MAP_STICK_PAN = 10;

namespace Ui::WorldMap {

class IWorldMapFrame {
public:
    virtual WorldMapManagers::IRendererManager* GetRendererManager() const = 0;
    virtual bool IsShown() const = 0;
    // Opens (fades in) or closes (fades out, then destroys itself) the map.
    virtual void SetShown(bool shown) = 0;

protected:
    ~IWorldMapFrame() = default;
};

}  // namespace Ui::WorldMap

void WorldMapFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

// The host's answer to WORLD_MAP_MSG_SHOW: an existing map frame (open or
// closing) is told the request; without one, a request to show makes it
// as the host's child WORLD_MAP_HOST_CHILD. The frame, or 0.
uint32_t WorldMapHostShow(uint32_t hostFrameId, bool shown);
// Whether the host's map frame exists and is shown (not closing).
bool WorldMapHostIsShown(uint32_t hostFrameId);
// The request that toggles the host's map (the M key): the broadcast of
// WORLD_MAP_MSG_SHOW with the opposite of WorldMapHostIsShown.
void WorldMapHostToggle(uint32_t hostFrameId);
