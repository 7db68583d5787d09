#pragma once
// The world-map model render manager: what a UI frame that shows the world
// map holds (the compass; the world map window later). It turns the
// world-map model's objects into child frames of its host, placed over the
// map, pinned to the host's edge when they lie outside it, and answers the
// host's coordinate questions, zoom and pan. Its world-map renderer comes
// with the world map: until then the manager keeps the view's state (zoom,
// centre, rotation, floor, edge), draws nothing and makes no object frames
// (docs/compass.md). Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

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

// Points: parent pixels are the host frame's local coordinates; map points
// are world units of the current map; continent points are the map
// layout's continent units.
class IRendererManager {
public:
    virtual ~IRendererManager() = default;

    virtual void Advance(float dt) = 0;
    // anchor: a point of the current map that the view centres on; the view
    // size in pixels of the render target; the host's rectangle in it.
    virtual void Initialize(Vec2 anchor, uint32_t zoomLevel, Vec2 viewSize, const FrameRect& parentRect,
                            float pixelRatio, float magnification) = 0;
    // The fixed child code of the model's kind.
    virtual uint32_t GetChildCode(const WorldMapModel::IWorldMapModel& model) = 0;
    virtual void PanByPixels(Vec2 delta) = 0;
    virtual void SetParentRect(Vec2 viewSize, const FrameRect& rect, float magnification) = 0;
    virtual void SetCenterMap(Vec2 mapPoint, bool immediate) = 0;
    virtual void SetZoom(float zoom, Vec2 anchor, bool immediate) = 0;
    virtual void SetTint(bool on) = 0;
    virtual void SetFloor(int32_t floorId) = 0;
    // The stroke the user draws on the map.
    virtual void CanvasEndStroke() = 0;
    virtual void CanvasPointerDown(Vec2 parentPoint) = 0;
    virtual void CanvasPointerMove(Vec2 parentPoint) = 0;
    virtual void CanvasPointerUp(Vec2 parentPoint) = 0;
    virtual Vec2 ParentPixelsToContinent(Vec2 parentPoint) const = 0;
    virtual Vec2 ParentPixelsToMap(Vec2 parentPoint) const = 0;
    virtual Vec2 ContinentToMap(Vec2 continentPoint) const = 0;
    // The floor shown.
    virtual int32_t GetFloorId() const = 0;
    virtual Vec2 GetIconSize() const = 0;
    virtual uint32_t GetParentFrameId() const = 0;
    virtual bool IsFullMap() const = 0;
    // The view's centre in continent units.
    virtual Vec2 GetCenter() const = 0;
    virtual float GetZoom() const = 0;
    // The map's turn, radians.
    virtual void SetRotation(float radians) = 0;
    virtual float GetRotation() const = 0;
    // The host's edge: a circle in parent pixels.
    virtual void SetEdgeCircle(Vec2 centre, float radius) = 0;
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
