#pragma once
// The zone chunk ring (docs/map-ground-cover.md): the 21 x 21 window of
// 1,536-unit chunks round the camera whose ground cover is grown. Moving
// the window releases the chunks that leave it and grows only those that
// enter; every frame the models fade and learn their chunk's distance.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/Zones/ZnModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace MapZone {

inline constexpr uint32_t ZONE_RING_SIZE = 21;
inline constexpr uint32_t ZONE_RING_CHUNKS = ZONE_RING_SIZE * ZONE_RING_SIZE;

// ZoneChunkRing flags.
enum : uint32_t {
    ZONE_RING_NO_DISTANCE = 0x01,   // chunk distances are taken as 0
    ZONE_RING_VISIBLE = 0x02,       // models are visible; new ones hidden while clear
    ZONE_RING_NO_LOD = 0x04,        // passed inverted to the models' distance update
    ZONE_RING_HIDDEN = 0x08,        // debug display state 2
    ZONE_RING_DEBUG_3 = 0x20,       // debug display state 3
    ZONE_RING_DEBUG_TINT = 0x40,
    ZONE_RING_FADE_BY_DISTANCE = 0x80,
};

// A chunk's window rectangle in absolute chunks: x0, y0 inclusive, x1, y1 exclusive.
struct ZoneChunkRect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    bool operator==(const ZoneChunkRect&) const = default;
    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
};

struct ZoneChunk {
    std::vector<std::unique_ptr<IChunkModel>> m_models;
    int32_t chunkX = -1;  // relative to the map's first chunk; -1 unassigned
    int32_t chunkY = -1;
    float lastDistanceSq = 0;
    uint32_t stamp = 0xFFFFFFFF;
};

// What grows a chunk: the zone context's placement and model manager.
class IZoneChunkGrower {
public:
    // Before the chunks of one strip.
    virtual void BeginStrip() = 0;
    // Appends the models of the chunk (map-relative chunk coordinates).
    virtual void GrowChunk(int32_t chunkX, int32_t chunkY, std::vector<std::unique_ptr<IChunkModel>>& models) = 0;

protected:
    ~IZoneChunkGrower() = default;
};

class ZoneChunkRing {
public:
    ZoneChunkRing() = default;
    ZoneChunkRing(const ZoneChunkRing&) = delete;
    ZoneChunkRing& operator=(const ZoneChunkRing&) = delete;
    ~ZoneChunkRing() { ReleaseAll(); }

    // mapRect: the map bounds in world units.
    void Init(IZoneChunkGrower* grower, const MapRect& mapRect);
    // viewRect in world units.
    void MoveWindow(const MapRect& viewRect);
    void Update(float elapsed, const Vec3& camera, bool force);

    void SetDistanceUpdates(bool on);
    void SetModelLod(bool on);
    void SetFadeByDistance(bool on);
    void SetVisible(bool on);
    void SetHidden(bool on);
    void SetDebugTint(bool on);
    void CycleDebugDisplay();
    // passFlags: 3 when map preference 1 is above 1, else 2.
    void ApplyQuality(uint32_t passFlags);

    // The model the segment hits last, with a reference for the caller; null when none.
    IModel* TraceModels(const Vec3& a, const Vec3& b, const float* maxDistance);
    void ReleaseAll();

    uint32_t GetFlags() const { return m_flags; }
    const ZoneChunkRect& GetWindow() const { return m_window; }
    const ZoneChunkRect& GetMapChunks() const { return m_mapChunks; }
    uint32_t GetRingOffsetX() const { return m_ringOffset[0]; }
    uint32_t GetRingOffsetY() const { return m_ringOffset[1]; }
    // The chunk of an absolute chunk inside the window, or null.
    const ZoneChunk* GetChunk(int32_t x, int32_t y) const;
    const std::vector<ZoneChunk>& GetChunks() const { return m_chunks; }

private:
    uint32_t RingIndex(int32_t x, int32_t y) const;
    void ReleaseRect(const ZoneChunkRect& rect);
    void GrowRect(const ZoneChunkRect& rect);
    void ReleaseChunk(ZoneChunk& chunk);
    void UpdateDistance(ZoneChunk& chunk, const Vec3& camera);
    template <class F>
    void ForEachModel(F&& f);

    std::vector<ZoneChunk> m_chunks;
    IZoneChunkGrower* m_grower = nullptr;
    ZoneChunkRect m_window;
    ZoneChunkRect m_mapChunks;
    MapRect m_mapRect = {};
    int32_t m_ringOrigin[2] = {0, 0};
    uint32_t m_ringOffset[2] = {0, 0};
    Vec3 m_lastPosition = {};
    uint32_t m_flags = ZONE_RING_VISIBLE;
};

// The debug display value and ring flags after one CycleDebugDisplay step.
uint32_t ZoneRingNextDebugFlags(uint32_t flags, uint32_t* displayValue);

}  // namespace MapZone
