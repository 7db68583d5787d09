/*
 * Animates a ping from the time since its creation. Advance refreshes the icon's opacity in each
 * renderer and passes one elapsed time to every ring, which derives its scale and alpha from it.
 * Rings are made when a renderer is added, enter its scene in OnShow, leave it in OnHide and are
 * deleted with the renderer or the ping. A ring keeps a plain pointer to its ping and asks it for
 * position, rotation and base scale, so the ping must outlive it.
 */
#include "Game/WorldMapModel/WmmPing.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Game/WorldMapModel/WmmRenderer.h"

#include <algorithm>

namespace WorldMapModel {

// At 2500 ms x is 0.5 and the result 0.75; at 2999 ms it is about 0.002. At 3000 ms x wraps to 0
// and the result is 1 again, so the fade relies on the ping being removed by then.
float WmmPingPulse(uint32_t elapsedMs) {
    if (elapsedMs < WMM_PING_STEADY_MS)
        return 1.0f;
    const float x = float(elapsedMs % WMM_PING_RING_PERIOD_MS) / float(WMM_PING_RING_PERIOD_MS);
    return 1.0f - x * x;
}

float WmmPingRingPhase(uint32_t elapsedMs) {
    // The lower bound keeps the ring's scale above zero at the start of each period.
    return std::max(WMM_PING_RING_PHASE_MIN,
                    float(elapsedMs % WMM_PING_RING_PERIOD_MS) / float(WMM_PING_RING_PERIOD_MS));
}

// Needs a phase within 0 to 1, or the value leaves the byte's range. Phase 0.5 gives 191.
uint8_t WmmPingRingAlpha(float phase) { return uint8_t((1.0f - phase * phase) * 255.0f); }

uint32_t WmmPingColor(float opacity) {
    // Clamped before the byte conversion, which truncates: 0.5 becomes 127, so the word is
    // 0x7FFF0000.
    return (uint32_t(uint8_t(std::clamp(opacity, 0.0f, 1.0f) * 255.0f)) << 24) | WMM_PING_COLOR;
}

// ------------------------------------------------------------------ ring

CWorldMapPingRing::CWorldMapPingRing(CWorldMapPing* owner)
    : m_owner(owner), m_model(WmmBuildQuadIcon(WMM_ICON_PING_RING, {WMM_PING_RING_SIZE, WMM_PING_RING_SIZE})) {
    if (m_model)
        GrModelSetColor(m_model, WmmPingColor(1.0f));
    // Takes the ping's current time, so a ring made for a late renderer is in step with the
    // others.
    Advance(owner->GetElapsedMs());
}

CWorldMapPingRing::~CWorldMapPingRing() {
    if (m_model)
        GrModelRelease(m_model);
}

void CWorldMapPingRing::Advance(uint32_t elapsedMs) {
    // Stored even without a model, since GetScale reads it.
    m_phase = WmmPingRingPhase(elapsedMs);
    if (m_model)
        GrModelSetAlpha(m_model, WmmPingRingAlpha(m_phase));
}

uint32_t CWorldMapPingRing::GetCoordType() const { return m_owner->GetCoordType(); }

Vec2 CWorldMapPingRing::GetPosition(IWorldMapRenderer* renderer) { return m_owner->GetPosition(renderer); }

float CWorldMapPingRing::GetRotation(IWorldMapRenderer* renderer) { return m_owner->GetRotation(renderer); }

// The quad is built at full size and shrunk by the phase: at 0.5 the 256 unit ring covers 128
// units before the owner's scale.
float CWorldMapPingRing::GetScale(IWorldMapRenderer* renderer) { return m_owner->GetScale(renderer) * m_phase; }

// ------------------------------------------------------------------ ping

CWorldMapPing::CWorldMapPing(Vec2 position, uint32_t coordType, int32_t floor)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_PING, WORLD_MAP_MODEL_FLAG_PINNED_TO_EDGE),
      m_coordType(coordType < WORLD_MAP_COORD_COUNT ? coordType : WORLD_MAP_COORD_CONTINENT),
      m_created(TimeGetMs()),
      m_position(position) {
    ASSERTMSG(coordType < WORLD_MAP_COORD_COUNT, "coordType < WORLD_MAP_COORD_COUNT");
    m_rings.SetGrowSize(32);
    AddFloor(floor);
}

CWorldMapPing::~CWorldMapPing() {
    for (const Ring& ring : m_rings)
        delete ring.ring;
}

// Unsigned subtraction stays right when the clock wraps: created at 0xFFFFFF00 and read at 0x100,
// it gives 512.
uint32_t CWorldMapPing::GetElapsedMs() const { return TimeGetMs() - m_created; }

CWorldMapPingRing* CWorldMapPing::FindRing(IWorldMapRenderer* renderer) const {
    for (const Ring& ring : m_rings) {
        if (ring.renderer == renderer)
            return ring.ring;
    }
    return nullptr;
}

CWorldMapPing::Ring* CWorldMapPing::FindRecord(IWorldMapRenderer* renderer) {
    for (Ring& ring : m_rings) {
        if (ring.renderer == renderer)
            return &ring;
    }
    return nullptr;
}

CIGrModel* CWorldMapPing::CreateModel(IWorldMapRenderer* renderer) {
    CIGrModel* model = WmmBuildQuadIcon(WMM_ICON_PING, {WMM_PING_ICON_SIZE, WMM_PING_ICON_SIZE});
    if (model)
        GrModelSetColor(model, WmmPingColor(GetOpacity(renderer)));
    return model;
}

void CWorldMapPing::Advance(float) {
    // The opacity factor depends on time alone, so it has to be reapplied on each advance.
    for (unsigned i = 0; i < RendererCount(); ++i)
        UpdateOpacity(RendererAt(i));
    const uint32_t elapsed = GetElapsedMs();
    for (const Ring& ring : m_rings)
        ring.ring->Advance(elapsed);
}

void CWorldMapPing::OnShow(IWorldMapRenderer* renderer) {
    Ring* record = FindRecord(renderer);
    // A ring without a model is never marked shown, so OnHide will not try to remove it.
    if (!record || record->shown || !record->ring->GetGraphicsModel(renderer))
        return;
    WmmRendererAddObject(renderer, record->ring, GetLayer(renderer) + 1);
    record->shown = true;
}

void CWorldMapPing::OnHide(IWorldMapRenderer* renderer) {
    Ring* record = FindRecord(renderer);
    if (!record || !record->shown)
        return;
    WmmRendererRemoveObject(renderer, record->ring);
    record->shown = false;
}

void CWorldMapPing::OnRendererAdded(IWorldMapRenderer* renderer, int32_t, float) {
    // A renderer added twice keeps its first ring. A new one stays out of the scene until OnShow.
    if (FindRing(renderer))
        return;
    m_rings.Add({renderer, new CWorldMapPingRing(this), false});
}

void CWorldMapPing::OnRendererRemoved(IWorldMapRenderer* renderer) {
    for (unsigned i = 0; i < m_rings.Count(); ++i) {
        if (m_rings[i].renderer == renderer) {
            // Must come before the delete, because the renderer's scene still refers to a shown
            // ring.
            OnHide(renderer);
            delete m_rings[i].ring;
            // Deleting may reorder the array, so the loop ends here; OnRendererAdded allows one
            // entry per renderer.
            m_rings.DeleteUnordered(i);
            return;
        }
    }
}

Vec2 CWorldMapPing::GetSize(IWorldMapRenderer* renderer) {
    const float size = WMM_PING_ICON_SIZE * WmmRendererGetScale(renderer);
    return {size, size};
}

}  // namespace WorldMapModel
