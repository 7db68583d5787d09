/*
 * Keeps the chunks around the camera in a fixed ring of 21 x 21 slots and grows or releases only
 * those that enter or leave the view. Init sets the map's bounds and the slots, and until then
 * MoveWindow does nothing. MoveWindow shifts the window and has the grower fill new chunks with
 * models, while Update steps their fades and passes on camera distances. The display setters
 * change the ring's flags, and several also pass the setting to the models that exist at that
 * moment.
 */
#include "Engine/Map/Zones/ZnChunk.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Zones/ZnZone.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MapZone {

namespace {

// Raised on every window move; a chunk grows at most once per move.
uint32_t s_znGrowStamp = 0;

// Low edges round down and high edges round up, so partly covered chunks count. Edges at 1.2 and
// 3.1 chunks give 1 and 4, which is chunks 1, 2 and 3, as the high end is exclusive.
int32_t ZnChunkFloor(float world) {
    return int32_t(std::floor(world / ZONE_CHUNK_UNITS));
}

int32_t ZnChunkCeil(float world) {
    return int32_t(std::ceil(world / ZONE_CHUNK_UNITS));
}

// Used for the map's own edges: the nearest chunk line keeps a small float error from adding or
// losing a row.
int32_t ZnChunkRound(float world) {
    return int32_t(std::lround(world / ZONE_CHUNK_UNITS));
}

// A side longer than the ring keeps its middle 21 chunks.
void ZnRingClipSide(int32_t& lo, int32_t& hi) {
    // With lo 0 and hi 26 the excess is 5, so the side becomes 2 to 23. More than 21 chunks on a
    // side would make two of them share a slot.
    const int32_t excess = hi - lo - int32_t(ZONE_RING_SIZE);
    if (excess <= 0)
        return;
    lo += excess / 2;
    hi = lo + int32_t(ZONE_RING_SIZE);
}

// Rects that don't overlap give a low edge at or beyond the high one, so the result has to be
// tested with IsEmpty.
ZoneChunkRect ZnRingIntersect(const ZoneChunkRect& a, const ZoneChunkRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

uint32_t ZnRingWrap(int64_t value) {
    const int64_t size = ZONE_RING_SIZE;
    // In C++ the remainder of a negative value is negative: -1 % 21 is -1, and adding 21 before
    // the second remainder gives slot 20.
    return uint32_t(((value % size) + size) % size);
}

}  // namespace

// Steps from normal (0) to hidden (2) to the third display (3) and back. Both bits are cleared
// first, so the result never has both set.
uint32_t ZoneRingNextDebugFlags(uint32_t flags, uint32_t* displayValue) {
    const uint32_t cleared = flags & ~uint32_t(ZONE_RING_HIDDEN | ZONE_RING_DEBUG_3);
    if (flags & ZONE_RING_DEBUG_3) {
        *displayValue = 0;
        return cleared;
    }
    if (flags & ZONE_RING_HIDDEN) {
        *displayValue = 3;
        return cleared | ZONE_RING_DEBUG_3;
    }
    *displayValue = 2;
    return cleared | ZONE_RING_HIDDEN;
}

// Releases the old chunks first, so it may be called again for another map. The display flags are
// kept.
void ZoneChunkRing::Init(IZoneChunkGrower* grower, const MapRect& mapRect) {
    ReleaseAll();
    m_grower = grower;
    m_mapRect = mapRect;
    m_mapChunks = {ZnChunkRound(mapRect.x0), ZnChunkRound(mapRect.y0), ZnChunkRound(mapRect.x1),
                   ZnChunkRound(mapRect.y1)};
    m_window = {};
    m_ringOrigin[0] = m_ringOrigin[1] = 0;
    m_ringOffset[0] = m_ringOffset[1] = 0;
    m_chunks.resize(ZONE_RING_CHUNKS);
}

template <class F>
void ZoneChunkRing::ForEachModel(F&& f) {
    // Entries are dereferenced unchecked, so a grower must not leave a null model in the list.
    for (ZoneChunk& chunk : m_chunks)
        for (std::unique_ptr<IChunkModel>& model : chunk.m_models)
            f(*model);
}

// The offset is the slot of the window's first chunk. With origin 10 and offset 0, chunk 14 has
// slot 4; after a move to origin 13 the offset is 3 and chunk 14 still has slot 3 + 1 = 4, so its
// models stay where they are.
uint32_t ZoneChunkRing::RingIndex(int32_t x, int32_t y) const {
    const uint32_t ix = ZnRingWrap(int64_t(m_ringOffset[0]) + x - m_ringOrigin[0]);
    const uint32_t iy = ZnRingWrap(int64_t(m_ringOffset[1]) + y - m_ringOrigin[1]);
    return ix + ZONE_RING_SIZE * iy;
}

const ZoneChunk* ZoneChunkRing::GetChunk(int32_t x, int32_t y) const {
    // Outside the window the index would wrap onto a slot that belongs to another chunk.
    if (m_chunks.empty() || m_window.IsEmpty() || x < m_window.x0 || x >= m_window.x1 || y < m_window.y0 ||
        y >= m_window.y1)
        return nullptr;
    return &m_chunks[RingIndex(x, y)];
}

// DropPending has to come before clear, which destroys the models.
void ZoneChunkRing::ReleaseChunk(ZoneChunk& chunk) {
    for (std::unique_ptr<IChunkModel>& model : chunk.m_models)
        model->DropPending();
    chunk.m_models.clear();
}

void ZoneChunkRing::ReleaseRect(const ZoneChunkRect& rect) {
    for (int32_t y = rect.y0; y < rect.y1; ++y)
        for (int32_t x = rect.x0; x < rect.x1; ++x)
            ReleaseChunk(m_chunks[RingIndex(x, y)]);
}

void ZoneChunkRing::GrowRect(const ZoneChunkRect& rect) {
    if (rect.IsEmpty())
        return;
    if (m_grower)
        m_grower->BeginStrip();
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            ZoneChunk& chunk = m_chunks[RingIndex(x, y)];
            // The strips of one move overlap at the corners, and the stamp keeps such a chunk from
            // being grown twice.
            if (chunk.stamp == s_znGrowStamp)
                continue;
            chunk.stamp = s_znGrowStamp;
            ReleaseChunk(chunk);
            // The grower counts chunks from the map's first chunk, while the window uses world
            // chunk coordinates.
            chunk.chunkX = x - m_mapChunks.x0;
            chunk.chunkY = y - m_mapChunks.y0;
            if (m_grower)
                m_grower->GrowChunk(chunk.chunkX, chunk.chunkY, chunk.m_models);
        }
    }
    // New models must match a ring that is switched off. The call covers all models, not just the
    // new ones.
    if (!(m_flags & ZONE_RING_VISIBLE))
        ForEachModel([](IChunkModel& model) { model.SetEnabled(false, true); });
}

void ZoneChunkRing::MoveWindow(const MapRect& viewRect) {
    if (m_chunks.empty())
        return;
    ++s_znGrowStamp;
    ZoneChunkRect next = {std::max(ZnChunkFloor(viewRect.x0), m_mapChunks.x0),
                          std::max(ZnChunkFloor(viewRect.y0), m_mapChunks.y0),
                          std::min(ZnChunkCeil(viewRect.x1), m_mapChunks.x1),
                          std::min(ZnChunkCeil(viewRect.y1), m_mapChunks.y1)};
    // Every empty result becomes the same value, so moving from one empty window to another ends
    // at the comparison below.
    if (next.IsEmpty())
        next = {};
    ZnRingClipSide(next.x0, next.x1);
    ZnRingClipSide(next.y0, next.y1);
    if (next == m_window)
        return;
    const ZoneChunkRect old = m_window;
    if (!next.IsEmpty() && !old.IsEmpty() && !ZnRingIntersect(old, next).IsEmpty()) {
        // The strips of the old window outside the new one, released while RingIndex still uses
        // the old origin. A corner may be released twice, which does nothing the second time.
        ReleaseRect({old.x0, old.y0, std::min(next.x0, old.x1), old.y1});
        ReleaseRect({old.x0, old.y0, old.x1, std::min(next.y0, old.y1)});
        ReleaseRect({std::max(next.x1, old.x0), old.y0, old.x1, old.y1});
        ReleaseRect({old.x0, std::max(next.y1, old.y0), old.x1, old.y1});
        // Offset and origin advance by the same amount, so chunks that stay keep their slots.
        // Moving x from 0..21 to 3..24 sets the offset to 3, and the new chunks 21 to 23 take
        // slots 0 to 2, just left by chunks 0 to 2.
        m_ringOffset[0] = ZnRingWrap(int64_t(m_ringOffset[0]) + next.x0 - old.x0);
        m_ringOffset[1] = ZnRingWrap(int64_t(m_ringOffset[1]) + next.y0 - old.y0);
        m_ringOrigin[0] = next.x0;
        m_ringOrigin[1] = next.y0;
        m_window = next;
        GrowRect({next.x0, next.y0, std::min(old.x0, next.x1), next.y1});
        GrowRect({next.x0, next.y0, next.x1, std::min(old.y0, next.y1)});
        GrowRect({std::max(old.x1, next.x0), next.y0, next.x1, next.y1});
        GrowRect({next.x0, std::max(old.y1, next.y0), next.x1, next.y1});
        return;
    }
    // Nothing is shared with the old window, so all of it goes, again before the origin changes,
    // and the slots start over at offset 0.
    if (!old.IsEmpty())
        ReleaseRect(old);
    m_ringOrigin[0] = next.x0;
    m_ringOrigin[1] = next.y0;
    m_ringOffset[0] = m_ringOffset[1] = 0;
    m_window = next;
    GrowRect(next);
}

void ZoneChunkRing::UpdateDistance(ZoneChunk& chunk, const Vec3& camera) {
    // The distance is squared and measured in the ground plane to the chunk's centre; the camera's
    // height is left out. With distance updates off it stays 0, as if the camera stood at the
    // centre.
    float distanceSq = 0;
    if (!(m_flags & ZONE_RING_NO_DISTANCE)) {
        const float half = ZONE_CHUNK_UNITS / 2;
        const float dx = m_mapRect.x0 + ZONE_CHUNK_UNITS * float(chunk.chunkX) + half - camera.x;
        const float dy = m_mapRect.y0 + ZONE_CHUNK_UNITS * float(chunk.chunkY) + half - camera.y;
        distanceSq = dx * dx + dy * dy;
    }
    const float change = std::fabs(distanceSq - chunk.lastDistanceSq);
    const bool lod = !(m_flags & ZONE_RING_NO_LOD);
    for (std::unique_ptr<IChunkModel>& model : chunk.m_models)
        model->OnDistance(camera, distanceSq, change, lod);
    // The stored distance follows only after a large enough change, so a slow camera's small steps
    // add up until they pass the threshold.
    if (change > CHUNK_MODEL_LOD_CHANGE)
        chunk.lastDistanceSq = distanceSq;
}

void ZoneChunkRing::Update(float elapsed, const Vec3& camera, bool force) {
    // Fades run on every call, but distances are passed on only when the camera moved. Use force
    // when they must be refreshed for a camera standing still.
    const bool moved = force || camera.x != m_lastPosition.x || camera.y != m_lastPosition.y ||
                       camera.z != m_lastPosition.z;
    for (ZoneChunk& chunk : m_chunks) {
        for (std::unique_ptr<IChunkModel>& model : chunk.m_models)
            model->StepFade(elapsed);
        if (moved)
            UpdateDistance(chunk, camera);
    }
    m_lastPosition = camera;
}

// Only the flag changes here; the models notice at the next Update that moves or is forced.
void ZoneChunkRing::SetDistanceUpdates(bool on) {
    m_flags = on ? m_flags & ~uint32_t(ZONE_RING_NO_DISTANCE) : m_flags | ZONE_RING_NO_DISTANCE;
}

void ZoneChunkRing::SetModelLod(bool on) {
    m_flags = on ? m_flags & ~uint32_t(ZONE_RING_NO_LOD) : m_flags | ZONE_RING_NO_LOD;
}

void ZoneChunkRing::SetFadeByDistance(bool on) {
    m_flags = on ? m_flags | ZONE_RING_FADE_BY_DISTANCE : m_flags & ~uint32_t(ZONE_RING_FADE_BY_DISTANCE);
    ForEachModel([on](IChunkModel& model) { model.SetFadeByDistance(on); });
}

void ZoneChunkRing::SetVisible(bool on) {
    m_flags = on ? m_flags | ZONE_RING_VISIBLE : m_flags & ~uint32_t(ZONE_RING_VISIBLE);
    ForEachModel([on](IChunkModel& model) { model.SetEnabled(on, true); });
}

void ZoneChunkRing::SetHidden(bool on) {
    // Display value 2 is the one CycleDebugDisplay uses for the hidden state.
    m_flags = on ? m_flags | ZONE_RING_HIDDEN : m_flags & ~uint32_t(ZONE_RING_HIDDEN);
    ForEachModel([on](IChunkModel& model) { model.SetDebugDisplay(on ? 2 : 0); });
}

void ZoneChunkRing::SetDebugTint(bool on) {
    m_flags = on ? m_flags | ZONE_RING_DEBUG_TINT : m_flags & ~uint32_t(ZONE_RING_DEBUG_TINT);
    ForEachModel([on](IChunkModel& model) { model.SetDebugTint(on); });
}

void ZoneChunkRing::CycleDebugDisplay() {
    uint32_t value = 0;
    m_flags = ZoneRingNextDebugFlags(m_flags, &value);
    ForEachModel([value](IChunkModel& model) { model.SetDebugDisplay(value); });
}

// The ring stores no copy of the pass flags, so this reaches only the models present now.
void ZoneChunkRing::ApplyQuality(uint32_t passFlags) {
    ForEachModel([passFlags](IChunkModel& model) { model.SetPassFlags(passFlags); });
}

IModel* ZoneChunkRing::TraceModels(const Vec3& a, const Vec3& b, const float* maxDistance) {
    const float limit = maxDistance ? *maxDistance : std::numeric_limits<float>::infinity();
    IModel* slot = nullptr;
    IModel* winner = nullptr;
    ForEachModel([&](IChunkModel& model) {
        // A hit does not shorten the limit, so the last hit in slot order wins, which need not be
        // the nearest.
        if (model.Trace(a, b, limit, &slot))
            winner = slot;
    });
    // Only the winner gets a reference, and the caller has to release it.
    if (winner)
        winner->AddRef();
    return winner;
}

void ZoneChunkRing::ReleaseAll() {
    for (ZoneChunk& chunk : m_chunks)
        ReleaseChunk(chunk);
    // Without slots, MoveWindow and GetChunk do nothing until Init is called again.
    m_chunks.clear();
    m_window = {};
}

}  // namespace MapZone
