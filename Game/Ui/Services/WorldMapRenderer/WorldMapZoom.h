#pragma once
// Zoom arithmetic of the world map: the scale of a zoom level for a view
// size, the radius of a fractional zoom (half the visible width in
// continent pixels), its inverse, and the rectangle of a zoom about a
// centre. At zoom 0 one continent pixel fills one view pixel.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

#include <cstdint>

namespace WorldMap {

// s_zoomData[level] (level clamped to 0..3), compressed so that the widest
// view spans at most WORLD_MAP_VIEW_SPAN_MAX continent pixels at level 3.
float WorldMapZoomScale(uint32_t level, const WorldMapViewSize& view);
// viewWidth x the interpolated scale x 0.5, never below 0.
float WorldMapZoomRadius(float zoom, const WorldMapViewSize& view);
// The zoom whose radius is the given one (0 for a view without width).
float WorldMapZoomOfRadius(float radius, const WorldMapViewSize& view);
// Half the rectangle's height when the view is higher than wide, else half
// its width, as a zoom.
float WorldMapZoomOfRect(const MathRect& rect, const WorldMapViewSize& view);
// centre +- the half extents of the zoom's radius along the view's wider
// axis; (-0.5, -0.5, 0.5, 0.5) when either half extent is 0.
MathRect WorldMapZoomRect(float zoom, const Vec2& centre, const WorldMapViewSize& view);

inline Vec2 WorldMapRectCentre(const MathRect& rect) {
    return {(rect.x0 + rect.x1) * 0.5f, (rect.y0 + rect.y1) * 0.5f};
}
inline Vec2 WorldMapRectSize(const MathRect& rect) {
    return {rect.x1 - rect.x0, rect.y1 - rect.y0};
}
// Ordered corners and finite values.
bool WorldMapRectIsValid(const MathRect& rect);

}  // namespace WorldMap
