#pragma once
// The world-map objects as the renderers see them: what a renderer draws
// (IWorldMapObject), the model side through which a renderer registers,
// shows and hides an object (IWorldMapModel), the common part of the kind
// interfaces (IWorldMapModelBase), and the base class every kind derives
// from (CWorldMapModel) with its floor set, per-renderer records and
// opacity rule. The kinds live in WmmKinds.h. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Game/WorldMapModel/WmmTypes.h"

#include <cstdint>

class CIGrModel;
class IWorldMapRenderer;

namespace WorldMapModel {

// The kind interfaces (WmmKinds.h), one per kind of object.
class IWorldMapAgent;
class IWorldMapBug;
class IWorldMapInstanceBoundary;
class IWorldMapLabel;
class IWorldMapMarker;
class IWorldMapModelBase;
class IWorldMapParty;
class IWorldMapPath;
class IWorldMapPing;
class IWorldMapResShrine;
class IWorldMapResourceNode;
class IWorldMapStroke;

// The classes of the kinds, by model type (the text lines of a label are
// no list's; the height arrow is no model's).
class CWorldMapAgent;              // 0, WmmAgent.h
class CWorldMapInstanceBoundary;   // 2, WmmBoundary.h
class CWorldMapLabel;              // 3, WmmLabel.h
class CWorldMapLabelObject;        // 3, WmmLabel.h
class CWorldMapLabelObjectText;    // 3, WmmLabel.h
class CWorldMapMarker;             // 4, WmmMarker.h
class CWorldMapParty;              // 5, WmmParty.h
class CWorldMapPath;               // 6, WmmPath.h
class CWorldMapPing;               // 7, WmmPing.h
class CWorldMapResShrine;          // 8, WmmShrine.h
class CWorldMapResourceNode;       // 9, WmmNode.h
class CWorldMapStroke;             // 10, WmmStroke.h
class CWorldMapHeightArrow;        // WmmHeightArrow.h

// What a renderer draws.
class IWorldMapObject {
public:
    virtual uint32_t GetCoordType() const = 0;
    // The model of that renderer's record (null with a report when the
    // renderer is not registered).
    virtual CIGrModel* GetGraphicsModel(IWorldMapRenderer* renderer) = 0;
    virtual Vec2 GetPosition(IWorldMapRenderer* renderer) = 0;
    // Radians.
    virtual float GetRotation(IWorldMapRenderer* renderer) = 0;
    virtual float GetScale(IWorldMapRenderer* renderer) = 0;
    virtual bool IsDrawable() const = 0;

protected:
    ~IWorldMapObject() = default;
};

// The model side of an object.
class IWorldMapModel {
public:
    virtual ~IWorldMapModel() = default;

    // Reports "iter != term" for a renderer not registered.
    virtual void RemoveRenderer(IWorldMapRenderer* renderer) = 0;
    // Reports "iter->renderer != renderer" for one already registered.
    virtual void AddRenderer(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) = 0;
    virtual void Show(IWorldMapRenderer* renderer) = 0;
    virtual void Hide(IWorldMapRenderer* renderer) = 0;
    virtual void SetLayer(IWorldMapRenderer* renderer, int32_t layer) = 0;
    virtual void UpdateOpacity(IWorldMapRenderer* renderer) = 0;
    virtual int32_t GetLayer(IWorldMapRenderer* renderer) const = 0;
    virtual float GetOpacity(IWorldMapRenderer* renderer) const = 0;
    virtual uint32_t GetModelType() const = 0;
    virtual bool IsOnFloor(int32_t floor) const = 0;
    virtual bool IsPinnedToEdge() const = 0;

    // The kind views: each kind answers its own, null for the others.
    virtual IWorldMapAgent* AsAgent() { return nullptr; }
    virtual IWorldMapModelBase* AsModelBase() { return nullptr; }
    // No kind answers it (the reserved type's notes).
    virtual IWorldMapBug* AsBug() { return nullptr; }
    virtual IWorldMapInstanceBoundary* AsInstanceBoundary() { return nullptr; }
    virtual IWorldMapLabel* AsLabel() { return nullptr; }
    virtual IWorldMapMarker* AsMarker() { return nullptr; }
    virtual IWorldMapParty* AsParty() { return nullptr; }
    virtual IWorldMapPath* AsPath() { return nullptr; }
    virtual IWorldMapPing* AsPing() { return nullptr; }
    virtual IWorldMapResourceNode* AsResourceNode() { return nullptr; }
    virtual IWorldMapResShrine* AsResShrine() { return nullptr; }
    virtual IWorldMapStroke* AsStroke() { return nullptr; }

    // A new graphics model holding one reference, or null (not shown).
    virtual CIGrModel* CreateModel(IWorldMapRenderer* renderer) = 0;
    virtual uint32_t GetCoordType() const = 0;
    // Only pings and strokes change with time.
    virtual void Advance(float elapsedSeconds) {}
};

// The common part of every kind interface; the hooks are called first by
// the model operations of the same name.
class IWorldMapModelBase {
public:
    virtual void OnShow(IWorldMapRenderer* renderer) {}
    virtual void OnRendererRemoved(IWorldMapRenderer* renderer) {}
    virtual void OnRendererAdded(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) {}
    virtual void OnHide(IWorldMapRenderer* renderer) {}
    virtual float GetOpacityFactor() const { return 1.0f; }
    virtual float GetRendererOpacityFactor(IWorldMapRenderer* renderer) const { return 1.0f; }
    virtual uint32_t GetCoordType() const = 0;
    virtual Vec2 GetPosition(IWorldMapRenderer* renderer) = 0;
    // Width and height in renderer pixels (at the current scale where the
    // kind says so).
    virtual Vec2 GetSize(IWorldMapRenderer* renderer) = 0;
    virtual IWorldMapModel* GetModel() = 0;
    // Kinds that keep a rotation per renderer store it.
    virtual void SetRotation(IWorldMapRenderer* renderer, float mapRotation) {}
    // Kinds with child objects (label lines, height arrows) pass a new
    // opacity on to them.
    virtual void UpdateChildOpacity(IWorldMapRenderer* renderer) {}

protected:
    ~IWorldMapModelBase() = default;
};

// The base of every kind.
class CWorldMapModel : public IWorldMapModel, public IWorldMapObject {
public:
    // Reports "m_type < WORLD_MAP_MODEL_TYPES".
    CWorldMapModel(uint32_t type, uint32_t flags);
    ~CWorldMapModel() override;
    CWorldMapModel(const CWorldMapModel&) = delete;
    CWorldMapModel& operator=(const CWorldMapModel&) = delete;

    // IWorldMapModel
    void RemoveRenderer(IWorldMapRenderer* renderer) override;
    void AddRenderer(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) override;
    void Show(IWorldMapRenderer* renderer) override;
    void Hide(IWorldMapRenderer* renderer) override;
    void SetLayer(IWorldMapRenderer* renderer, int32_t layer) override;
    void UpdateOpacity(IWorldMapRenderer* renderer) override;
    int32_t GetLayer(IWorldMapRenderer* renderer) const override;
    float GetOpacity(IWorldMapRenderer* renderer) const override;
    uint32_t GetModelType() const override { return m_type; }
    bool IsOnFloor(int32_t floor) const override;
    bool IsPinnedToEdge() const override { return (m_flags & WORLD_MAP_MODEL_FLAG_PINNED_TO_EDGE) != 0; }

    // IWorldMapObject (the coordinate type and position are the kind's)
    CIGrModel* GetGraphicsModel(IWorldMapRenderer* renderer) override;
    float GetRotation(IWorldMapRenderer* renderer) override { return 0.0f; }
    // The renderer's scale while zoomed out beyond level 0, else 1.
    float GetScale(IWorldMapRenderer* renderer) override;
    bool IsDrawable() const override { return true; }

    // The floor set; each change recomputes every record's opacity.
    void AddFloor(int32_t floor);
    void RemoveFloor(int32_t floor);
    const TFArray<int32_t>& GetFloors() const { return m_floors; }
    // Opacities at zoom levels 0 to 3.
    void SetZoomOpacity(float z0, float z1, float z2, float z3);
    const float* GetZoomOpacity() const { return m_zoomOpacity; }
    void RefreshOpacity();
    // Colours every record's model (32-bit ARGB).
    void SetColor(uint32_t color);

    // The opacity rule for one renderer (floor, zoom, the kind's factors,
    // the floor change).
    float ComputeOpacity(IWorldMapRenderer* renderer);

protected:
    struct RendererData {
        CIGrModel* model = nullptr;
        float opacity = 0.0f;
        IWorldMapRenderer* renderer = nullptr;
        int32_t layer = 0;
    };

    // The record of that renderer, or null.
    RendererData* FindRendererData(IWorldMapRenderer* renderer);
    const RendererData* FindRendererData(IWorldMapRenderer* renderer) const;
    // Moves the object from the floor *stored to floor (a single-floor
    // kind's floor change).
    void ReplaceFloor(int32_t* stored, int32_t floor);
    unsigned RendererCount() const { return m_rendererData.Count(); }
    IWorldMapRenderer* RendererAt(unsigned index) const { return m_rendererData[index].renderer; }

private:
    void ApplyOpacity(RendererData& data);

    uint32_t m_flags;
    TFArray<int32_t> m_floors;
    TFArray<RendererData> m_rendererData;
    uint32_t m_type;
    float m_zoomOpacity[WORLD_MAP_ZOOM_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Followed positions (characters, party members): no area and no floor
// yet, and how far the position moves before its area is looked at again.
inline constexpr uint64_t WMM_AREA_NONE = ~0ull;
inline constexpr int32_t WMM_FLOOR_NONE = 0x7FFFFFFF;
inline constexpr float WMM_FOLLOW_STEP_SQ = 3600.0f;  // 60 units

// Follows a world position between floors: once it is 60 units from
// *lastPosition (or when forced) it becomes the last position, and when the
// area under it differs from *areaId (or when forced) that area's floor is
// written to *floor; whether it was.
bool WmmFollowArea(const Vec3& position, bool force, Vec3* lastPosition, uint64_t* areaId, int32_t* floor);

// A quad icon for a kind: the square (-w/2, -h/2) to (w/2, h/2) with the UI
// material of the texture file id; null when no material exists.
CIGrModel* WmmBuildQuadIcon(uint32_t textureFileId, Vec2 size, uint32_t materialFlags = 1);

}  // namespace WorldMapModel
