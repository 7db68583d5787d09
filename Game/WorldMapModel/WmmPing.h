#pragma once
// A ping: a short-lived attention signal on the map. Each renderer draws
// its icon and, one layer above, a ring that expands and fades once a
// second. It shows fully for two seconds, fades out during the third and
// the model context removes it at three. Client context thread only.

#include "Game/WorldMapModel/WmmKinds.h"

namespace WorldMapModel {

inline constexpr uint32_t WMM_ICON_PING = 16934081;
inline constexpr uint32_t WMM_ICON_PING_RING = 16934082;
inline constexpr float WMM_PING_ICON_SIZE = 64.0f;
inline constexpr float WMM_PING_RING_SIZE = 256.0f;
inline constexpr uint32_t WMM_PING_STEADY_MS = 2000;
inline constexpr uint32_t WMM_PING_RING_PERIOD_MS = 1000;
inline constexpr float WMM_PING_RING_PHASE_MIN = 0.0001f;
// Blue in the colour word's byte order, the alpha on top.
inline constexpr uint32_t WMM_PING_COLOR = 0x00FF0000;

// The ping's opacity factor elapsedMs after it came: 1 for two seconds,
// then 1 - x^2 with x the fraction of the current second.
float WmmPingPulse(uint32_t elapsedMs);
// The ring's phase (its scale) and alpha byte elapsedMs after the ping came.
float WmmPingRingPhase(uint32_t elapsedMs);
uint8_t WmmPingRingAlpha(float phase);
// The colour word of the ping's icon at an opacity (0 .. 1).
uint32_t WmmPingColor(float opacity);

class CWorldMapPing;

// The ring of one renderer.
class CWorldMapPingRing final : public IWorldMapObject {
public:
    explicit CWorldMapPingRing(CWorldMapPing* owner);
    ~CWorldMapPingRing();
    CWorldMapPingRing(const CWorldMapPingRing&) = delete;
    CWorldMapPingRing& operator=(const CWorldMapPingRing&) = delete;

    // Phase and alpha for the time elapsed since the ping came.
    void Advance(uint32_t elapsedMs);
    float GetPhase() const { return m_phase; }

    // IWorldMapObject
    uint32_t GetCoordType() const override;
    CIGrModel* GetGraphicsModel(IWorldMapRenderer*) override { return m_model; }
    Vec2 GetPosition(IWorldMapRenderer* renderer) override;
    float GetRotation(IWorldMapRenderer* renderer) override;
    float GetScale(IWorldMapRenderer* renderer) override;
    bool IsDrawable() const override { return true; }

private:
    CWorldMapPing* m_owner;
    CIGrModel* m_model;
    float m_phase = WMM_PING_RING_PHASE_MIN;
};

class CWorldMapPing final : public CWorldMapModel, public IWorldMapPing {
public:
    // Reports "coordType < WORLD_MAP_COORD_COUNT" (and keeps continent
    // coordinates) for a coordinate type of 2 or more.
    CWorldMapPing(Vec2 position, uint32_t coordType, int32_t floor);
    ~CWorldMapPing() override;

    uint32_t GetElapsedMs() const;
    // The ring of that renderer, or null.
    CWorldMapPingRing* FindRing(IWorldMapRenderer* renderer) const;

    // IWorldMapModel
    IWorldMapPing* AsPing() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override { return m_coordType; }
    void Advance(float elapsedSeconds) override;
    // IWorldMapObject
    Vec2 GetPosition(IWorldMapRenderer*) override { return m_position; }
    // IWorldMapModelBase
    void OnShow(IWorldMapRenderer* renderer) override;
    void OnRendererRemoved(IWorldMapRenderer* renderer) override;
    void OnRendererAdded(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) override;
    void OnHide(IWorldMapRenderer* renderer) override;
    float GetOpacityFactor() const override { return WmmPingPulse(GetElapsedMs()); }
    Vec2 GetSize(IWorldMapRenderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }
    // IWorldMapPing
    float GetFade() const override { return GetOpacityFactor(); }

private:
    struct Ring {
        IWorldMapRenderer* renderer;
        CWorldMapPingRing* ring;
        bool shown;  // the ring is in the renderer's scene
    };
    Ring* FindRecord(IWorldMapRenderer* renderer);

    uint32_t m_coordType;
    uint32_t m_created;
    Vec2 m_position;
    TFArray<Ring> m_rings;
};

}  // namespace WorldMapModel
