#pragma once
// The world-map renderer: one floor of one continent drawn as a small scene
// of its own, seen by one orthographic camera (the floor's artwork in four
// detail levels of paged chunks over a 1/32 base image, two cloud layers,
// the cover that hides floor switches, and the models others register). It
// owns the view (visible rectangle, zoom, animated pans and zooms),
// converts points between map, continent, view and screen coordinates,
// builds the discovery mask from the discovered sectors and serves the
// interior overlays to its paged images. A render manager makes one per
// host frame and drives it. Client context thread only.
//
// Coordinates:
// - map: world units of one map; its record's mapRect places it.
// - continent: pixels of the floor's full-resolution artwork, x right, y up,
//   origin the floor's bottom-left corner (continentRect of a map has y down).
// - view: 0..1 across the current view rectangle, x right, y up.
// - screen: view pixels, x right, y down.
// - mask: 0..1023 across the floor in both axes, x right, y down.
// Conversions that need a floor or a map record answer false ("no point",
// *out untouched) while none is set.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Game/Ui/Services/WorldMapManagers/WorldMapManagers.h"

#include <cstdint>

class CIGrModel;
class CIGrTexture;
class IPagedImage;

// The view's size in pixels.
struct WorldMapViewSize {
    uint32_t x, y;
    bool operator==(const WorldMapViewSize&) const = default;
};

namespace WorldMap {

enum : uint32_t {
    // IWorldMapItem::GetCoordinateMode.
    WORLD_MAP_COORDS_CONTINENT = 0,  // continent pixels with y downward
    WORLD_MAP_COORDS_MAP = 1,        // map coordinates of the player's map
};

// Interior flags of ShowInterior.
enum : uint32_t {
    WORLD_MAP_INTERIOR_FLAG_DIM = 1,             // dims the map
    WORLD_MAP_INTERIOR_FLAG_CLEAR_CONSTANT = 2,  // clears the chunks' interior constant
};

// A model others place on the map (markers, labels, icons).
class IWorldMapItem {
public:
    virtual ~IWorldMapItem() = default;
    virtual uint32_t GetCoordinateMode() const = 0;
    // Its model for this renderer (never null while registered).
    virtual CIGrModel* GetModel() = 0;
    virtual Vec2 GetPosition() const = 0;
    // Uniform.
    virtual float GetScale() const = 0;
    // Radians about the view axis.
    virtual float GetRotation() const = 0;
    virtual bool IsOnFloor(int32_t floorId) const = 0;
};

// What paged images ask about discovery.
class IWorldMapMaskProvider {
public:
    // Whether a discovered sector's mask bounding box overlaps the rectangle
    // (max of the lefts < min of the rights, and the same for top/bottom).
    virtual bool IsAnyDiscoveredSectorIn(const WorldMapMaskRect& maskRect) const = 0;
    // The current floor's mask texture (no reference added), built on first
    // use; null while no floor is shown.
    virtual CIGrTexture* GetMaskTexture() = 0;

protected:
    ~IWorldMapMaskProvider() = default;
};

// Overlay paged images (interior maps); the finest detail level keeps them.
class IWorldMapOverlayProvider {
public:
    // The overlay's id (the renderer takes a reference on the image).
    virtual uint32_t AddOverlay(IPagedImage* pagedImage, uint32_t handle, float scale) = 0;
    virtual void RemoveOverlay(uint32_t id) = 0;
    virtual void RemoveAllOverlays() = 0;

protected:
    ~IWorldMapOverlayProvider() = default;
};

}  // namespace WorldMap

// Zoom levels run 0 (most detailed) to WORLD_MAP_ZOOM_LEVEL_MAX; a zoom is
// fractional between them. Rectangles are continent pixels, MathRect
// {left, bottom, right, top}.
class IWorldMapRenderer {
public:
    virtual ~IWorldMapRenderer() = default;

    // The player's position on the player's map, seconds since last frame.
    virtual void Advance(const Vec2& playerMapPosition, float dt) = 0;
    // Clears the current render target and draws the scene into it.
    virtual void Render() = 0;
    virtual MathRect GetViewBounds() const = 0;
    virtual MathRect GetTargetViewBounds() const = 0;
    virtual float GetTargetZoom() const = 0;
    // Continent pixels per view pixel at the current zoom.
    virtual float GetScale() = 0;
    virtual float GetZoom() const = 0;
    // Zooms about the continent point anchor (ignored within 0.01 of the
    // target zoom).
    virtual void SetZoom(float zoom, const Vec2& anchor, bool immediate) = 0;
    // floor(GetZoom() + 0.5).
    virtual int32_t GetZoomLevel() const = 0;
    virtual void SetZoomLevel(int32_t level, const Vec2& anchor, bool immediate) = 0;
    virtual void ZoomInLevel(const Vec2& anchor, bool immediate) = 0;
    virtual void ZoomOutLevel(const Vec2& anchor, bool immediate) = 0;
    virtual WorldMapViewSize GetViewSize() const = 0;
    virtual void SetViewSize(const WorldMapViewSize& size) = 0;
    // A continent point.
    virtual void SetCenter(const Vec2& point, bool immediate) = 0;
    virtual Vec2 GetCenter() const = 0;
    // The shown floor's id (0 while none).
    virtual int32_t GetFloorId() const = 0;
    virtual int32_t GetPreviousFloorId() const = 0;
    // 1 while the floor shows, 0 while the cover hides it.
    virtual float GetFloorFade() const = 0;
    virtual int32_t GetRequestedFloorId() const = 0;
    // Fades the cover in, switches to the floor, fades it out.
    virtual void RequestFloor(int32_t floorId) = 0;
    // Moves the centre by -delta x the current rectangle's size at once.
    virtual void PanByFraction(const Vec2& delta) = 0;
    virtual bool IsViewMoving() const = 0;
    virtual bool IsWholeFloorVisible() const = 0;
    virtual bool MapToContinentRect(Vec2* out, const Vec2& point, const MathRect& mapRect,
                                    const MathRectU& continentRect) const = 0;
    // A null map is the player's map.
    virtual bool MapToContinent(Vec2* out, const Vec2& point, const WorldMapMapRecord* map) const = 0;
    virtual bool ContinentToMap(Vec2* out, const Vec2& point, const WorldMapMapRecord* map) const = 0;
    // (x, floor height - y).
    virtual bool FlipY(Vec2* out, const Vec2& point) const = 0;
    virtual bool FlipY(Vec3* out, const Vec3& point) const = 0;
    virtual Vec2 ContinentToScreen(const Vec2& point) const = 0;
    virtual Vec2 ContinentToView(const Vec2& point) const = 0;
    virtual Vec2 ContinentToViewAt(const Vec2& point, const Vec2& centre, float zoom) const = 0;
    virtual Vec2 ViewToContinent(const Vec2& point) const = 0;
    virtual Vec2 ViewToContinentAt(const Vec2& point, const Vec2& centre, float zoom) const = 0;
    // The object's model draws with order sort + 4; an object that is null,
    // already added or without a model asserts and is refused.
    virtual void AddObject(WorldMap::IWorldMapItem* object, int32_t sort) = 0;
    // An object never added asserts and changes nothing.
    virtual void RemoveObject(WorldMap::IWorldMapItem* object) = 0;
    virtual void ClearObjects() = 0;
    virtual void SetObjectSort(WorldMap::IWorldMapItem* object, int32_t sort) = 0;
    // The data manager's bits and the player's map.
    virtual void SetDiscoveredState(const WorldMapDiscoveredState& state) = 0;
    // The continent's floors (kept, not copied); shows floorId.
    virtual void SetContinent(const WorldMapContinentRecord* continent, int32_t floorId) = 0;
    // The interior of the key as an overlay (WORLD_MAP_INTERIOR_FLAG_*);
    // false when there is none of that key, it already shows or its image
    // cannot be opened.
    virtual bool ShowInterior(uint64_t key, uint32_t flags) = 0;
    virtual bool HideInterior() = 0;
    virtual void SetTint(bool on) = 0;
    virtual void SetCloudsFollowZoom(bool on) = 0;
    virtual void SetOverlaysEnabled(bool on) = 0;
    virtual void SetPixelRatio(float ratio) = 0;
    virtual void SetShowSectorOutlines(bool on) = 0;
};

inline constexpr int32_t WORLD_MAP_ZOOM_LEVEL_MAX = 3;

// A renderer for a view of the size (never null); free it with delete.
IWorldMapRenderer* WorldMapRendererCreate(const WorldMapViewSize& viewSize);
