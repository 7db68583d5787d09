/*
 * Ties a pannable, zoomable view to stacked map images, clouds, placed objects and a discovery
 * mask, and converts points between map, continent, view and screen space. A continent and floor
 * come first, because the map conversions read the floor record and answer false without it. The
 * discovered state then supplies the sector bits and the player's map. View getters read the view
 * bounds directly, and the current rectangle can trail the target until Advance has moved it
 * there. A request for another floor likewise runs over several Advance calls as a fade out, a
 * switch and a fade in.
 */
#pragma once
// WorldMap::CWorldMapManager, the world-map renderer (WorldMapRenderer.h):
// its scene, camera and items, the view, the conversions, the registered
// objects, the floors with their fade and the discovery masks.

#include "Core/Collections/Array.h"
#include "Engine/Services/Polygon/PolygonRasterizer.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCoverage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapInterior.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItemImagePaged.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapViewBounds.h"

#include <map>
#include <memory>
#include <vector>

class CIGrCamera;
class CIGrScene;
class IGrDebugRender2d;

namespace WorldMap {

// Bits of m_flags. Each value must stay a single bit, because SetFlag clears by complement and a
// value of 3 would clear two flags at once.
enum : uint32_t {
    WORLD_MAP_FLAG_RADIUS_STALE = 1,
    WORLD_MAP_FLAG_SECTOR_OUTLINES = 2,
    WORLD_MAP_FLAG_CLOUDS_FOLLOW_ZOOM = 8,
};

// Floor states.
enum : uint32_t {
    // The state before a request, and again once the fade has finished.
    WORLD_MAP_FLOOR_IDLE = 0,
    // The old floor is still the data floor while the fade value drops from 1 toward 0.
    WORLD_MAP_FLOOR_FADING_OUT = 1,
    // The new floor is already selected and the fade value climbs back to 1.
    WORLD_MAP_FLOOR_FADING_IN = 2,
};

// Images, clouds and cover are owned through unique_ptr. Records and added objects are held as
// plain pointers, so they must stay alive while the manager uses them.
class CWorldMapManager final : public IWorldMapRenderer, public IWorldMapMaskProvider, public IWorldMapOverlayProvider {
public:
    explicit CWorldMapManager(const WorldMapViewSize& viewSize);
    ~CWorldMapManager() override;

    // IWorldMapRenderer
    void Advance(const Vec2& playerMapPosition, float dt) override;
    void Render() override;
    MathRect GetViewBounds() const override { return m_viewBounds.GetCurrent(); }
    MathRect GetTargetViewBounds() const override { return m_viewBounds.GetTarget(); }
    float GetTargetZoom() const override { return m_viewBounds.GetTargetZoom(); }
    float GetScale() override;
    float GetZoom() const override { return m_viewBounds.GetZoom(); }
    // A tiny change, such as 1.0 to 1.005, is dropped together with its anchor. Values that are
    // not finite leave the view as it was.
    void SetZoom(float zoom, const Vec2& anchor, bool immediate) override;
    int32_t GetZoomLevel() const override;
    void SetZoomLevel(int32_t level, const Vec2& anchor, bool immediate) override;
    // Zooming in lowers the level number, for example 2 to 1, and stops at 0. Zooming out raises
    // it and stops at 3.
    void ZoomInLevel(const Vec2& anchor, bool immediate) override;
    void ZoomOutLevel(const Vec2& anchor, bool immediate) override;
    WorldMapViewSize GetViewSize() const override { return m_viewSize; }
    void SetViewSize(const WorldMapViewSize& size) override;
    void SetCenter(const Vec2& point, bool immediate) override;
    Vec2 GetCenter() const override { return m_viewBounds.GetCenter(); }
    // 0 means that no floor is selected.
    int32_t GetFloorId() const override { return m_dataFloor ? m_dataFloor->floorId : 0; }
    int32_t GetPreviousFloorId() const override { return m_previousFloorId; }
    float GetFloorFade() const override { return m_floorFade.value; }
    int32_t GetRequestedFloorId() const override { return m_requestedFloorId; }
    // Asking for the floor already shown leaves the state idle. For another floor the requested
    // and previous ids change at once, while GetFloorId follows when the fade has hidden the old
    // floor.
    void RequestFloor(int32_t floorId) override;
    void PanByFraction(const Vec2& delta) override;
    bool IsViewMoving() const override;
    bool IsWholeFloorVisible() const override;
    bool MapToContinentRect(Vec2* out, const Vec2& point, const MathRect& mapRect,
                            const MathRectU& continentRect) const override;
    // A null map stands for the player's map. On false, out keeps its old value.
    bool MapToContinent(Vec2* out, const Vec2& point, const WorldMapMapRecord* map) const override;
    bool ContinentToMap(Vec2* out, const Vec2& point, const WorldMapMapRecord* map) const override;
    bool FlipY(Vec2* out, const Vec2& point) const override;
    bool FlipY(Vec3* out, const Vec3& point) const override;
    Vec2 ContinentToScreen(const Vec2& point) const override;
    Vec2 ContinentToView(const Vec2& point) const override;
    Vec2 ContinentToViewAt(const Vec2& point, const Vec2& centre, float zoom) const override;
    Vec2 ViewToContinent(const Vec2& point) const override;
    Vec2 ViewToContinentAt(const Vec2& point, const Vec2& centre, float zoom) const override;
    // Adding null or an object that is already registered asserts.
    void AddObject(IWorldMapItem* object, int32_t sort) override;
    void RemoveObject(IWorldMapItem* object) override;
    void ClearObjects() override;
    void SetObjectSort(IWorldMapItem* object, int32_t sort) override;
    void SetDiscoveredState(const WorldMapDiscoveredState& state) override;
    void SetContinent(const WorldMapContinentRecord* continent, int32_t floorId) override;
    // False for an unknown key and for an interior that is already shown.
    bool ShowInterior(uint64_t key, uint32_t flags) override;
    bool HideInterior() override;
    void SetTint(bool on) override;
    void SetCloudsFollowZoom(bool on) override { SetFlag(WORLD_MAP_FLAG_CLOUDS_FOLLOW_ZOOM, on); }
    void SetOverlaysEnabled(bool on) override;
    void SetPixelRatio(float ratio) override;
    void SetShowSectorOutlines(bool on) override { SetFlag(WORLD_MAP_FLAG_SECTOR_OUTLINES, on); }

    // IWorldMapMaskProvider
    bool IsAnyDiscoveredSectorIn(const WorldMapMaskRect& maskRect) const override;
    CIGrTexture* GetMaskTexture() override;

    // IWorldMapOverlayProvider
    uint32_t AddOverlay(IPagedImage* pagedImage, uint32_t handle, float scale) override;
    void RemoveOverlay(uint32_t id) override;
    void RemoveAllOverlays() override;

    // For tests and the fuzz program.
    const WorldMapFloorRecord* GetDataFloor() const { return m_dataFloor; }
    // A negative level selects the base image and levels above 3 share the last one: -1 gives
    // m_base, 7 gives m_levels[3].
    CWorldMapItemImagePaged* GetLevel(int32_t level) {
        return level < 0 ? m_base.get() : m_levels[std::min<int32_t>(level, 3)].get();
    }
    CWorldMapItemClouds& GetClouds() { return *m_clouds; }
    CWorldMapItemImageSimple& GetCover() { return *m_cover; }
    CWorldMapCoverage& GetCoverage() { return m_coverage; }
    // The current floor's mask pixels (empty before the first build).
    const std::vector<uint8_t>* GetMaskImage() const;
    // How many sectors the last mask update drew, and the continent
    // rectangle of the sectors whose bits changed (empty: x0 > x1).
    uint32_t GetMaskSectorsDrawn() const { return m_maskSectorsDrawn; }
    const MathRect& GetMaskChangedRect() const { return m_maskChangedRect; }
    uint32_t GetFloorState() const { return m_floorState; }
    // The cloud alpha of a zoom and floor while the clouds follow the zoom.
    static uint8_t CloudAlphaOf(float zoom, int32_t floorId);
    // The mask pixel of a map point; false without a floor or map.
    bool MapToMaskPixel(PolygonRasterPoint* out, const Vec2& point, const WorldMapMapRecord* map) const;

private:
    // The pixels stay in memory beside the texture, so that a newly discovered sector can be drawn
    // onto them. The texture is a plain pointer, which destroying the entry does not release.
    struct MaskEntry {
        std::vector<uint8_t> image;
        CIGrTexture* texture = nullptr;
    };

    // With flags 9, switching 8 off gives 9 & ~8 = 1, and the other bit survives.
    void SetFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    void SelectFloor(int32_t floorId);
    void ConfigureImages();
    void ComputeSectorBounds();
    CIGrTexture* UpdateMask(const TFArray<uint32_t>& previousBits, bool force);
    void FreeMasks();
    void RunFloorState();
    void PlaceObjects();
    void DrawSectorOutlines();
    template <class F>
    void ForEachPagedImage(F call);

    CIGrCamera* m_camera = nullptr;
    TFArray<uint32_t> m_bits;
    const WorldMapMapRecord* m_playerMap = nullptr;
    const WorldMapFloorRecord* m_dataFloor = nullptr;
    const WorldMapContinentRecord* m_continent = nullptr;
    IGrDebugRender2d* m_debugRender = nullptr;
    uint32_t m_flags = WORLD_MAP_FLAG_RADIUS_STALE | WORLD_MAP_FLAG_CLOUDS_FOLLOW_ZOOM;
    CIGrScene* m_scene = nullptr;
    CWorldMapInterior m_interior;
    std::unique_ptr<CWorldMapItemImagePaged> m_levels[WORLD_MAP_ZOOM_LEVELS];
    std::unique_ptr<CWorldMapItemImagePaged> m_base;
    TFArray<IWorldMapItem*> m_objects;
    // Inserting into a std::map leaves its other entries in place, so a pointer to one entry's
    // image survives the addition of another.
    std::map<int32_t, MaskEntry> m_masks;
    CPolygonRasterizer m_maskRaster;  // the sectors drawn by one mask update
    CWorldMapCoverage m_coverage;
    CWorldMapViewBounds m_viewBounds;
    WorldMapViewSize m_viewSize;
    std::unique_ptr<CWorldMapItemClouds> m_clouds;
    std::unique_ptr<CWorldMapItemImageSimple> m_cover;
    int32_t m_requestedFloorId = 0;
    int32_t m_previousFloorId = 0;
    MathSmoothDampState m_floorFade{0.1f, 1.0f, 1.0f, 0.0f};
    uint32_t m_floorState = WORLD_MAP_FLOOR_IDLE;
    float m_radius = 0.0f;
    uint32_t m_maskSectorsDrawn = 0;
    // All zeros before the first mask update, unlike an update without changes, which leaves x0 >
    // x1.
    MathRect m_maskChangedRect{};
};

}  // namespace WorldMap
