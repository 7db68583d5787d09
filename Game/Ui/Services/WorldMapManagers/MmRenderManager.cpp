#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"

#include "Core/Common/Assert.h"

namespace Ui::WorldMapManagers {

namespace {

// The manager until the world-map renderer exists: the view's state and
// nothing drawn. Without a map picture there is no scale, so every pixel of
// the host stands for the view's centre.
class CRendererManager final : public IRendererManager {
public:
    explicit CRendererManager(IRendererParentFrame* host) : m_parentFrame(host) {
        ASSERTMSG(m_parentFrame, "m_parentFrame");
    }

    void Advance(float) override {}
    void Initialize(Vec2 anchor, uint32_t, Vec2, const FrameRect&, float, float) override {
        SetCenterMap(anchor, true);
    }
    uint32_t GetChildCode(const WorldMapModel::IWorldMapModel&) override { return 0; }
    void PanByPixels(Vec2) override {}
    void SetParentRect(Vec2, const FrameRect&, float) override {}
    void SetCenterMap(Vec2 mapPoint, bool) override { m_center = mapPoint; }
    void SetZoom(float zoom, Vec2, bool) override { m_zoom = zoom; }
    void SetTint(bool) override {}
    void SetFloor(int32_t floorId) override { m_floor = floorId; }
    void CanvasEndStroke() override {}
    void CanvasPointerDown(Vec2) override {}
    void CanvasPointerMove(Vec2) override {}
    void CanvasPointerUp(Vec2) override {}
    Vec2 ParentPixelsToContinent(Vec2) const override { return m_center; }
    Vec2 ParentPixelsToMap(Vec2) const override { return m_center; }
    Vec2 ContinentToMap(Vec2 continentPoint) const override { return continentPoint; }
    int32_t GetFloorId() const override { return m_floor; }
    Vec2 GetIconSize() const override { return m_parentFrame->GetIconSize(); }
    uint32_t GetParentFrameId() const override { return m_parentFrame->GetFrameId(); }
    bool IsFullMap() const override { return m_parentFrame->IsFullMap(); }
    Vec2 GetCenter() const override { return m_center; }
    float GetZoom() const override { return m_zoom; }
    void SetRotation(float radians) override { m_rotation = radians; }
    float GetRotation() const override { return m_rotation; }
    void SetEdgeCircle(Vec2, float) override {}
    void SetEdgeRectangle(const FrameRect&) override {}
    void Render() override {}
    void SetDiscoveredState(const WorldMapDiscoveredState&) override {}
    void SetCenterContinentYDown(Vec2, bool) override {}
    void SetCenterMapId(uint32_t, Vec2 mapPoint, bool immediate) override { SetCenterMap(mapPoint, immediate); }
    void SetCenter(Vec2, bool) override {}
    void ZoomInLevel(Vec2) override {}
    void SetZoomLevel(int32_t, Vec2, bool) override {}
    void ZoomOutLevel(Vec2) override {}
    void OnMouseWheel(int32_t, Vec2, float, float) override {}
    void OnMouseWheel(int32_t, Vec2, int32_t, float) override {}
    void SetSectorOutlines(bool) override {}
    void StepFloor(int32_t) override {}
    Vec2 ContinentYDownToParentPixels(Vec2) const override { return {0, 0}; }
    Vec2 ContinentYDownToView(Vec2) const override { return {0, 0}; }
    Vec2 FlipContinentY(Vec2 p) const override { return p; }
    Vec3 FlipContinentY(Vec3 p) const override { return p; }
    Vec2 ParentPixelsToView(Vec2) const override { return {0, 0}; }
    Vec2 ParentPixelsToContinentYUp(Vec2) const override { return m_center; }
    Vec2 MapIdToContinentYDown(uint32_t, Vec2 p) const override { return p; }
    Vec2 MapToContinentYDown(Vec2 p) const override { return p; }
    Vec2 MapToParentPixels(Vec2) const override { return {0, 0}; }
    Vec2 MapToView(Vec2) const override { return {0, 0}; }
    Vec2 MapIdToContinent(uint32_t, Vec2 p) const override { return p; }
    Vec2 MapToContinent(Vec2 p) const override { return p; }
    Vec2 ViewToParentPixels(Vec2) const override { return {0, 0}; }
    Vec2 ViewToContinentAt(Vec2, Vec2 centre, float) const override { return centre; }
    Vec2 ViewToContinent(Vec2) const override { return m_center; }
    Vec2 ContinentToView(Vec2) const override { return {0, 0}; }
    Vec2 GetParentSize() const override { return {0, 0}; }
    IWorldMapRenderer* GetRenderer() const override { return nullptr; }
    float GetTargetZoom() const override { return m_zoom; }
    float GetScale() const override { return 1; }
    int32_t GetZoomLevel() const override { return 0; }
    bool IsViewMoving() const override { return false; }
    void AddListener(IRendererManagerNotify*) override {}
    void RemoveListener(IRendererManagerNotify*) override {}

private:
    IRendererParentFrame* m_parentFrame;
    Vec2 m_center{0, 0};
    float m_zoom = 0;
    float m_rotation = 0;
    int32_t m_floor = 0;
};

IRendererManager* MmRenderManagerCreateDefault(IRendererParentFrame* host) {
    return new CRendererManager(host);
}

FMmRenderManagerCreate s_create = MmRenderManagerCreateDefault;

}  // namespace

}  // namespace Ui::WorldMapManagers

Ui::WorldMapManagers::IRendererManager* MmRenderManagerCreate(Ui::WorldMapManagers::IRendererParentFrame* host) {
    return Ui::WorldMapManagers::s_create(host);
}

void MmRenderManagerFree(Ui::WorldMapManagers::IRendererManager* manager) {
    delete manager;
}

void MmRenderManagerSetCreate(FMmRenderManagerCreate create) {
    Ui::WorldMapManagers::s_create = create ? create : Ui::WorldMapManagers::MmRenderManagerCreateDefault;
}
