#pragma once
// The world-map model render manager: what a UI frame that shows the world
// map holds (the compass; the world map window later). It turns the
// world-map model's objects into child frames of its host, placed over the
// map, pinned to the host's edge when they lie outside it, and answers the
// host's coordinate questions, zoom and pan. It owns one world-map renderer
// sized to the host's view (docs/world-map-managers.md). Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IWorldMapRenderer;
struct WorldMapDiscoveredState;
struct WorldMapViewSize;

namespace WorldMapModel {
class IWorldMapModel;
}

namespace Ui::WorldMapManagers {

class IRendererManager;

enum : uint32_t {
    // Frame message to an object's frame whenever its object comes onto
    // (first word 1) or leaves (0) the host's edge.
    RENDER_MANAGER_MSG_ON_EDGE = 72,
    // GetObjectFrameParams's answer for "no limit".
    RENDER_MANAGER_NONE = ~0u,
};

enum ERenderEdgeType : uint32_t {
    RENDER_EDGE_TYPE_CIRCLE = 0,
    RENDER_EDGE_TYPE_NONE = 1,
    RENDER_EDGE_TYPE_RECTANGLE = 2,
};

// The create parameter of an object's frame.
struct RendererObjectCreateParams {
    WorldMapModel::IWorldMapModel* object;
    IRendererManager* renderManager;
    uint32_t mouseFlags;
};

// What the host frame tells its manager.
class IRendererParentFrame {
public:
    virtual uint32_t GetFrameId() const = 0;
    virtual bool IsFullMap() const = 0;
    virtual Vec2 GetIconSize() const = 0;
    // The map layout shows an interior (its layout flags) or no longer does.
    virtual void OnInteriorShown(uint32_t layoutFlags) = 0;
    virtual void OnInteriorHidden() = 0;
    // The frame procedure of the model's frame with its child codes
    // [first, term) and mouse flags; null for no frame.
    virtual FFrameProc GetObjectFrameParams(WorldMapModel::IWorldMapModel& model, uint32_t* childCodeFirst,
                                            uint32_t* childCodeTerm, uint32_t* mouseFlags) const = 0;
    // Whether the manager keeps the model at all.
    virtual bool WantsObject(WorldMapModel::IWorldMapModel& model) const = 0;

protected:
    ~IRendererParentFrame() = default;
};

// What a manager tells its listeners.
class IRendererManagerNotify {
public:
    virtual void OnFloorFadeChanged(IRendererManager* manager, float oldFade) {}
    // oldCentre: continent units (y up).
    virtual void OnCenterChanged(IRendererManager* manager, Vec2 oldCentre) {}
    virtual void OnZoomChanged(IRendererManager* manager, float oldZoom) {}
    // The map layout's floor, the floor shown before and the one shown now.
    virtual void OnFloorChanged(int32_t playerFloor, int32_t oldFloor, int32_t newFloor) {}
    // The manager goes away; listeners drop it here.
    virtual void OnRendererManagerDestroyed(IRendererManager* manager) {}

protected:
    ~IRendererManagerNotify() = default;
};

// Points: parent pixels are the host frame's local coordinates (y up), as
// the parent rectangle measures them; view points are the renderer's 0..1
// view space (y up); map points are world units of a map (the current map
// unless an id is given); continent points are the renderer's continent
// pixels (y up) unless the name says ContinentYDown (rows counted from the
// top of the floor's image; ParentPixelsToContinent answers such a point).
// A conversion the renderer cannot make (no floor or map shown) answers
// (0, 0).
class IRendererManager {
public:
    virtual ~IRendererManager() = default;

    virtual void Advance(float dt) = 0;
    // anchor: a point of the current map that the view centres on; the view
    // size in pixels of the render target; the host's rectangle in it.
    virtual void Initialize(Vec2 anchor, uint32_t zoomLevel, Vec2 viewSize, const FrameRect& parentRect,
                            float pixelRatio, float magnification) = 0;
    // Draws the map and its objects into the current render target.
    virtual void Render() = 0;
    // The fixed child code of the model's kind.
    virtual uint32_t GetChildCode(const WorldMapModel::IWorldMapModel& model) = 0;
    virtual void PanByPixels(Vec2 delta) = 0;
    virtual void SetDiscoveredState(const WorldMapDiscoveredState& state) = 0;
    virtual void SetParentRect(Vec2 viewSize, const FrameRect& rect, float magnification) = 0;
    virtual void SetCenterContinentYDown(Vec2 continentPoint, bool immediate) = 0;
    virtual void SetCenterMapId(uint32_t mapId, Vec2 mapPoint, bool immediate) = 0;
    virtual void SetCenterMap(Vec2 mapPoint, bool immediate) = 0;
    // A continent point (y up); immediate also tells the listeners.
    virtual void SetCenter(Vec2 continentPoint, bool immediate) = 0;
    // anchor: a continent point (y up).
    virtual void SetZoom(float zoom, Vec2 anchor, bool immediate) = 0;
    virtual void ZoomInLevel(Vec2 anchor) = 0;
    virtual void SetZoomLevel(int32_t level, Vec2 anchor, bool immediate) = 0;
    virtual void ZoomOutLevel(Vec2 anchor) = 0;
    // A wheel turn (+120 a notch towards more detail) at a point in parent
    // pixels: the continent point under it stays there.
    virtual void OnMouseWheel(int32_t delta, Vec2 parentPoint, float maxZoom, float step) = 0;
    virtual void OnMouseWheel(int32_t delta, Vec2 parentPoint, int32_t maxZoomLevel, float step) = 0;
    virtual void SetTint(bool on) = 0;
    virtual void SetSectorOutlines(bool on) = 0;
    // Through the current map's floor list, clamped to it.
    virtual void StepFloor(int32_t delta) = 0;
    virtual void SetFloor(int32_t floorId) = 0;
    // The stroke the user draws on the map.
    virtual void CanvasEndStroke() = 0;
    virtual void CanvasPointerDown(Vec2 parentPoint) = 0;
    virtual void CanvasPointerMove(Vec2 parentPoint) = 0;
    virtual void CanvasPointerUp(Vec2 parentPoint) = 0;
    // Conversions.
    virtual Vec2 ContinentYDownToParentPixels(Vec2 continentPoint) const = 0;
    virtual Vec2 ContinentYDownToView(Vec2 continentPoint) const = 0;
    // y up to y down and back.
    virtual Vec2 FlipContinentY(Vec2 continentPoint) const = 0;
    virtual Vec2 ParentPixelsToContinent(Vec2 parentPoint) const = 0;
    virtual Vec2 ParentPixelsToMap(Vec2 parentPoint) const = 0;
    virtual Vec2 ParentPixelsToView(Vec2 parentPoint) const = 0;
    virtual Vec2 ParentPixelsToContinentYUp(Vec2 parentPoint) const = 0;
    virtual Vec2 MapIdToContinentYDown(uint32_t mapId, Vec2 mapPoint) const = 0;
    virtual Vec2 MapToContinentYDown(Vec2 mapPoint) const = 0;
    virtual Vec2 MapToParentPixels(Vec2 mapPoint) const = 0;
    virtual Vec2 MapToView(Vec2 mapPoint) const = 0;
    virtual Vec2 MapIdToContinent(uint32_t mapId, Vec2 mapPoint) const = 0;
    virtual Vec2 MapToContinent(Vec2 mapPoint) const = 0;
    virtual Vec2 ViewToParentPixels(Vec2 viewPoint) const = 0;
    virtual Vec2 ViewToContinentAt(Vec2 viewPoint, Vec2 centre, float zoom) const = 0;
    virtual Vec2 ViewToContinent(Vec2 viewPoint) const = 0;
    virtual Vec3 FlipContinentY(Vec3 continentPoint) const = 0;
    virtual Vec2 ContinentToMap(Vec2 continentPoint) const = 0;
    virtual Vec2 ContinentToView(Vec2 continentPoint) const = 0;
    // The floor shown.
    virtual int32_t GetFloorId() const = 0;
    // The parent rectangle's size after magnification.
    virtual Vec2 GetParentSize() const = 0;
    virtual Vec2 GetIconSize() const = 0;
    virtual IWorldMapRenderer* GetRenderer() const = 0;
    virtual uint32_t GetParentFrameId() const = 0;
    virtual bool IsFullMap() const = 0;
    virtual float GetTargetZoom() const = 0;
    // The view's centre in continent units (y up).
    virtual Vec2 GetCenter() const = 0;
    // Continent pixels per view pixel.
    virtual float GetScale() const = 0;
    virtual float GetZoom() const = 0;
    virtual int32_t GetZoomLevel() const = 0;
    virtual bool IsViewMoving() const = 0;
    // A listener already listed is not listed again.
    virtual void AddListener(IRendererManagerNotify* listener) = 0;
    virtual void RemoveListener(IRendererManagerNotify* listener) = 0;
    // The map's turn, radians.
    virtual void SetRotation(float radians) = 0;
    virtual float GetRotation() const = 0;
    // The host's edge in parent pixels: a circle or a rectangle.
    virtual void SetEdgeCircle(Vec2 centre, float radius) = 0;
    virtual void SetEdgeRectangle(const FrameRect& rect) = 0;
};

}  // namespace Ui::WorldMapManagers

// A manager for the host (never null); MmRenderManagerFree frees it.
Ui::WorldMapManagers::IRendererManager* MmRenderManagerCreate(Ui::WorldMapManagers::IRendererParentFrame* host);
void MmRenderManagerFree(Ui::WorldMapManagers::IRendererManager* manager);
// Tests make their own managers: a non-null procedure makes every manager
// from now on, null restores the manager of the program.
using FMmRenderManagerCreate = Ui::WorldMapManagers::IRendererManager* (*)(
    Ui::WorldMapManagers::IRendererParentFrame* host);
void MmRenderManagerSetCreate(FMmRenderManagerCreate create);
// Tests give the managers renderers of their own: a non-null procedure
// makes every manager's renderer from now on, null restores the program's.
using FMmRendererCreate = IWorldMapRenderer* (*)(const WorldMapViewSize& viewSize);
void MmRenderManagerSetRendererCreate(FMmRendererCreate create);
