#pragma once
// The render manager's placement maths: the host's edge and the pinning of
// objects to it, the way between the render view's pixels and the host's
// parent pixels (magnification and rotation), and whether an object lies in
// the host. Pure functions of their arguments. Points are y up.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"

#include <cstdint>

namespace Ui::WorldMapManagers {

// An object's edge flags.
enum : uint32_t {
    // A marker shown on the rim only: on the edge once past the radius.
    RENDER_EDGE_FLAG_RIM = 1u << 0,
    // A marker that takes the host's icon size on the edge.
    RENDER_EDGE_FLAG_ICON = 1u << 1,
    // The object allows edge pinning: its limit comes 18 pixels nearer.
    RENDER_EDGE_FLAG_PINNED = 1u << 2,
};
inline constexpr float RENDER_EDGE_PIN_INSET = 18.0f;
// Frames smaller than this in either axis are not shown.
inline constexpr float RENDER_FRAME_SIZE_MIN = 4.0f;

// The host's edge in parent pixels: a circle, a rectangle or none.
struct RenderEdge {
    ERenderEdgeType type = RENDER_EDGE_TYPE_NONE;
    Vec2 centre{0, 0};
    float radius = 0;
    FrameRect rect{0, 0, 0, 0};
};

// Where an object is drawn: its centre and size in parent pixels.
struct RenderPlacement {
    Vec2 position;
    Vec2 size;
    bool onEdge;
};

// Tests the object against the edge (not none): an object on it moves onto
// it (and, with the rim or icon flag, takes the icon size). Whether it is on
// the edge.
bool MmRenderEdgePin(const RenderEdge& edge, uint32_t edgeFlags, Vec2 iconSize, RenderPlacement* placement);

// The host's rectangle scaled about its centre.
FrameRect MmRenderScaleRect(const FrameRect& rect, float magnification);

// The host's place in the render view: its rectangle (view pixels, after
// magnification), the magnification, the view's size and the map's turn
// with the cosine and sine of its opposite.
struct RenderParentSpace {
    FrameRect rect{0, 0, 0, 0};
    float magnification = 1;
    Vec2 viewSize{1, 1};
    float rotation = 0;
    float cosine = 1;
    float sine = 0;

    // Keeps the rotation and its opposite's cosine and sine.
    void SetRotation(float radians);
    Vec2 Size() const;
};

// Parent pixels (relative to the rectangle's corner (x0, y0)) to the
// renderer's 0..1 view space: the magnification undone about the
// rectangle's centre, then turned by the rotation about the view's middle.
Vec2 MmRenderParentToView(const RenderParentSpace& space, Vec2 parentPoint);
// Its inverse: a view point magnified about the rectangle's centre, made
// relative to its corner and turned by the opposite of the rotation about
// the rectangle's middle.
Vec2 MmRenderViewToParent(const RenderParentSpace& space, Vec2 viewPoint);
// Turns a point about the pivot by the angle whose cosine and sine are
// given.
Vec2 MmRenderRotateAbout(Vec2 point, Vec2 pivot, float cosine, float sine);
// Whether an object placed off the edge is seen in a host of the size:
// frames below the minimum size are not; touching the host counts.
bool MmRenderIsInParent(const RenderPlacement& placement, Vec2 parentSize, bool hasFrame);
// The target zoom after a wheel turn: a notch (+120) lowers it by the step
// (towards more detail), within 0 and the maximum.
float MmRenderWheelZoom(float targetZoom, int32_t delta, float maxZoom, float step);

}  // namespace Ui::WorldMapManagers
