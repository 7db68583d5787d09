#pragma once
// A marker of the marker client on the map: it follows the marker's
// position, floor, colour and rotation, fades by zoom level as its
// definition says and carries a height arrow unless the definition gives
// its own icon size or asks for none. The compass's marker frames listen to
// it. Client context thread only.

#include "Core/Collections/TagList.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/WorldMapModel/WmmMarkerArrows.h"

namespace WorldMapModel {

inline constexpr float WMM_MARKER_ICON_SIZE = 32.0f;
inline constexpr float WMM_DEGREES_TO_RADIANS = 0.017453292f;

// Bits of a marker definition's flags the map reads.
enum : uint32_t {
    WMM_MARKER_DEF_SCALES = 1u << 0,
    WMM_MARKER_DEF_HIDDEN_ZOOM_1 = 1u << 1,
    WMM_MARKER_DEF_HIDDEN_ZOOM_3 = 1u << 2,
    WMM_MARKER_DEF_NO_ARROW = 1u << 11,
    WMM_MARKER_DEF_HIDDEN_ZOOM_2 = 1u << 21,
    WMM_MARKER_DEF_HIDDEN_ZOOM_0 = 1u << 22,
    WMM_MARKER_DEF_OWN_SIZE = 1u << 23,
    WMM_MARKER_DEF_EDGE_FREE = 1u << 24,
    WMM_MARKER_DEF_EVERY_FLOOR = 1u << 26,
    WMM_MARKER_DEF_MATERIAL_3 = 1u << 28,
};
// Bits of a marker's own flags the map reads.
enum : uint32_t {
    WMM_MARKER_FLAG_PINNED = 1u << 4,
    WMM_MARKER_FLAG_EVERY_FLOOR = 1u << 5,
};

// The icon's size: the definition's own (its texture dimensions) with
// bit 23, else 32 x 32.
Vec2 WmmMarkerIconSize(const MarkerClient::IMarkerDef* markerDef);
// The model flags (pinned to the edge, every floor) of a marker.
uint32_t WmmMarkerModelFlags(const MarkerClient::IMarker* marker);

class CWorldMapMarker final : public CWorldMapModel,
                              public IWorldMapMarker,
                              public IHeightArrowObject,
                              public MarkerClient::IMarkerNotify {
public:
    // Subscribes to the thread's marker client.
    explicit CWorldMapMarker(MarkerClient::IMarker* marker);
    // Every listener hears OnMarkerDestroyed first.
    ~CWorldMapMarker() override;

    bool ScalesWithRenderer() const { return m_state & STATE_SCALES; }
    // The record of that renderer, or null.
    const WmmArrowRecord* FindRecord(IWorldMapRenderer* renderer) const { return m_markerData.Find(renderer); }

    // IWorldMapModel
    IWorldMapMarker* AsMarker() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override;
    void SetLayer(IWorldMapRenderer* renderer, int32_t layer) override;
    bool IsOnFloor(int32_t floor) const override;
    bool IsPinnedToEdge() const override { return m_modelFlags & WORLD_MAP_MODEL_FLAG_PINNED_TO_EDGE; }
    // IWorldMapObject, IWorldMapModelBase and IHeightArrowObject
    Vec2 GetPosition(IWorldMapRenderer* renderer) override;
    float GetRotation(IWorldMapRenderer* renderer) override;
    float GetScale(IWorldMapRenderer* renderer) override;
    Vec2 GetSize(IWorldMapRenderer* renderer) override;
    Vec3 GetWorldPosition() const override;
    // IWorldMapModelBase
    void OnShow(IWorldMapRenderer* renderer) override;
    void OnRendererRemoved(IWorldMapRenderer* renderer) override;
    void OnRendererAdded(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) override;
    void OnHide(IWorldMapRenderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }
    void SetRotation(IWorldMapRenderer* renderer, float mapRotation) override;
    void UpdateChildOpacity(IWorldMapRenderer* renderer) override;
    // IWorldMapMarker
    MarkerClient::IMarker* GetMarker() override { return m_marker; }
    bool IsHighlighted() const override { return m_state & STATE_HIGHLIGHTED; }
    void SetHighlighted(bool highlighted) override;
    void AddNotify(IWorldMapMarkerNotify* notify) override { m_notifiers.AddUnique(notify); }
    void RemoveNotify(IWorldMapMarkerNotify* notify) override { m_notifiers.RemoveTag(notify); }
    // MarkerClient::IMarkerNotify (this object's marker only)
    void OnMarkerFloorChanged(MarkerClient::IMarker* marker, int32_t previousFloor) override;
    void OnMarkerFlagsChanged(MarkerClient::IMarker* marker, uint32_t previousFlags) override;
    void OnMarkerColorChanged(MarkerClient::IMarker* marker, const uint8_t previousColor[4]) override;

private:
    enum : uint32_t {
        STATE_HIGHLIGHTED = 0x1,
        STATE_SCALES = 0x2,
    };

    uint32_t DefFlags() const;

    uint32_t m_state = 0;
    MarkerClient::IMarker* m_marker;
    uint32_t m_modelFlags;
    CWmmArrowRecords m_markerData;
    TTagList<IWorldMapMarkerNotify> m_notifiers;
};

}  // namespace WorldMapModel
