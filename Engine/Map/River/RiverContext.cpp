/*
 * Keeps a map's rivers and decides which of their reaches are worked on in a frame. Import fills
 * m_rivers, which owns the rivers, and the table from broadphase id to reach. Advance renews the
 * caching query once the eye has moved far enough, then advances the reaches in range, and those
 * leaving until they are idle. The query reports back through TestItem and OnItemLost, which set
 * and clear the in-range flag. The reach lists hold plain pointers into the rivers.
 */
#include "Engine/Map/River/River.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/River/RiverFormat.h"
#include "Engine/Map/River/RiverJobs.h"

#include <algorithm>
#include <cmath>

namespace NRiver {

namespace {

constexpr float RIVER_RANGE_CLIENT = 46080.0f;
constexpr float RIVER_RANGE_FULL = 18432.0f;
constexpr float RIVER_AREA_MARGIN = 15360.0f;
constexpr float RIVER_REQUERY_DISTANCE = 111.0f;
constexpr float RIVER_SEGMENT_REACH = 6144.0f;
// How long destroying the module waits for running jobs.
constexpr uint32_t RIVER_JOBS_STOP_MS = 10000;

bool RiInsideArea(const Vec3& p, const MapRect& rect) {
    return rect.x0 - RIVER_AREA_MARGIN <= p.x && p.x < rect.x1 + RIVER_AREA_MARGIN &&
           rect.y0 - RIVER_AREA_MARGIN <= p.y && p.y < rect.y1 + RIVER_AREA_MARGIN;
}

}  // namespace

CRiverContext::CRiverContext(NMap::IMap* map) : m_map(map) {}

// The jobs stop first, then the rivers go, then the query, and last the broadphase that made the
// query.
CRiverContext::~CRiverContext() {
    if (!RiverJobsStop(RIVER_JOBS_STOP_MS)) {
        // Jobs still write into the reaches: their memory stays.
        for (auto& entry : m_rivers)
            entry.second.release();
        // The released pointers are null now; clearing the map keeps the loop below from
        // dereferencing them.
        m_rivers.clear();
    }
    // Jobs queued when the job manager stopped never run.
    for (auto& entry : m_rivers) {
        for (auto& reach : entry.second->m_reaches)
            reach->EndJobs();
    }
    DestroyRivers();
    if (m_query)
        m_query->Destroy();
    if (m_broadphase)
        m_broadphase->Destroy();
}

// The pointer lists are emptied before the reaches are deleted. With the table empty, a late
// TestItem or OnItemLost finds no reach to touch.
void CRiverContext::DestroyRivers() {
    m_inRange.clear();
    m_leaving.clear();
    m_broadPhaseReaches.clear();
    m_rivers.clear();
}

void CRiverContext::Import(IPackFile* packFile) {
    const int32_t mapType = m_map ? m_map->GetMapType() : int32_t(MAP_TYPE_FULL);
    m_range = mapType != int32_t(MAP_TYPE_FULL) ? RIVER_RANGE_CLIENT : RIVER_RANGE_FULL;
    // The first Advance inside the area must query, however near the eye is to the initial query
    // centre.
    m_flags |= RIVER_CONTEXT_FORCE_QUERY;
    ASSERTMSG(!m_broadphase, "m_broadphase == NULL");
    const auto* chunk = static_cast<const PackMapRiversV4*>(
        PackFileLockChunkChecked(packFile, MAP_RIVER_FOURCC, MAP_RIVER_VERSION, g_packMapRiversV4Def));
    if (chunk)
        ImportRivers(*chunk);
    else
        m_broadPhaseReaches.resize(1, nullptr);
    // Without a chunk, or with one that has no broadphase data, an empty broadphase is made, so
    // that the query can be created either way.
    if (!m_broadphase)
        m_broadphase = BroadphaseCreateStatic();
    m_query = m_broadphase->CreateCachingQuery(this);
    if (chunk)
        packFile->UnlockChunk(MAP_RIVER_FOURCC);
}

void CRiverContext::ImportRivers(const PackMapRiversV4& chunk) {
    const uint32_t nextBroadId = chunk.nextBroadId;
    // RegisterReach checks ids against this table, so it gets its size before the rivers are
    // imported. A nextBroadId of 0 gives one slot, and one past the limit is cut to the limit.
    m_broadPhaseReaches.assign(std::max<uint32_t>(std::min<uint32_t>(nextBroadId, BROADPHASE_ID_LIMIT_16), 1),
                               nullptr);
    const uint32_t bytes = chunk.broadPhase.broadphaseData.Count();
    if (bytes)
        m_broadphase = BroadphaseCreateStaticFromData(bytes, chunk.broadPhase.broadphaseData.Data(),
                                                      uint32_t(m_broadPhaseReaches.size()));
    const uint32_t count = chunk.rivers.Count();
    const PackMapRiverV4* rivers = chunk.rivers.Data();
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t guid = rivers[i].guid;
        if (m_rivers.count(guid)) {
            LogMsg(LOG_SEVERITY_ERROR, "River: the river %llu is stored twice; the second is left out",
                   (unsigned long long)guid);
            continue;
        }
        auto river = std::make_unique<CRiver>(this, guid);
        river->Import(rivers[i]);
        m_rivers.emplace(guid, std::move(river));
    }
}

bool CRiverContext::RegisterReach(RiReach* reach) {
    if (reach->m_broadId >= m_broadPhaseReaches.size()) {
        LogMsg(LOG_SEVERITY_ERROR,
               "River: reach %u of river %llu has the broadphase id %u past the table of %u; it is left out",
               reach->m_index, (unsigned long long)reach->m_river->GetGuid(), reach->m_broadId,
               uint32_t(m_broadPhaseReaches.size()));
        return false;
    }
    m_broadPhaseReaches[reach->m_broadId] = reach;
    return true;
}

void CRiverContext::Advance(float dt, const Vec3& eye, const MapRect& rect, float farDistance, IWater*) {
    m_time += dt;
    const float range = std::min(farDistance, m_range);
    // Time runs on while the eye is outside the area, but the frame number and the jobs' sync do
    // not.
    if (!RiInsideArea(eye, rect))
        return;
    // The distance is measured from the last query and not from the last frame, so small steps add
    // up until they pass 111 units.
    const bool requery = MathLength(eye - m_queryCentre) > RIVER_REQUERY_DISTANCE ||
                         std::fabs(range - m_queryRange) > RIVER_REQUERY_DISTANCE ||
                         (m_flags & RIVER_CONTEXT_FORCE_QUERY);
    if (requery)
        Requery(eye, range);
    ++m_frame;
    // The sync comes before the reaches advance, because they are handed its result.
    const bool jobsFinished = RiverPushSync(m_frame);
    for (RiReach* reach : m_inRange) {
        if (requery && !(m_flags & RIVER_CONTEXT_FREEZE_LOD))
            reach->UpdateLod(eye);
        // A change would invalidate the water's reflections; the map has no
        // water module yet.
        reach->Advance(m_time, jobsFinished, m_frame);
    }
    // A reach back in range advances with the reaches in range.
    for (size_t i = 0; i < m_leaving.size();) {
        RiReach* reach = m_leaving[i];
        const bool back = reach->m_stateFlags & RIVER_REACH_IN_RANGE;
        // A reach that is back was advanced in the loop above, and must not advance twice in a
        // frame. One still out of range goes on until it is idle.
        if (!back)
            reach->Advance(m_time, jobsFinished, m_frame);
        if (back || reach->m_state == RIVER_STATE_IDLE) {
            // No step of i here: the next entry has moved into this slot.
            m_leaving.erase(m_leaving.begin() + ptrdiff_t(i));
            continue;
        }
        ++i;
    }
}

void CRiverContext::Requery(const Vec3& eye, float range) {
    // A range below 1 still gives a square 2 units wide, while m_queryRange keeps the unclamped
    // value that Advance compares with.
    const float half = std::max(range, 1.0f);
    m_queryCentre = eye;
    m_queryRange = range;
    m_queryRect = {eye.x - half, eye.y - half, eye.x + half, eye.y + half};
    m_query->SetRect(m_queryRect);
    TFArray<uint32_t> ids;
    m_query->GetItems(ids);
    m_inRange.clear();
    for (const uint32_t id : ids) {
        RiReach* reach = id < m_broadPhaseReaches.size() ? m_broadPhaseReaches[id] : nullptr;
        if (reach)
            m_inRange.push_back(reach);
    }
    m_flags &= ~RIVER_CONTEXT_FORCE_QUERY;
}

// Returns 1 for unknown ids too; Requery leaves those out when it reads the result.
int CRiverContext::TestItem(uint32_t id) {
    RiReach* reach = id < m_broadPhaseReaches.size() ? m_broadPhaseReaches[id] : nullptr;
    if (reach)
        reach->m_stateFlags |= RIVER_REACH_IN_RANGE;
    return 1;
}

void CRiverContext::OnItemLost(uint32_t id) {
    RiReach* reach = id < m_broadPhaseReaches.size() ? m_broadPhaseReaches[id] : nullptr;
    if (!reach)
        return;
    reach->m_stateFlags &= ~RIVER_REACH_IN_RANGE;
    // One entry per reach, or a reach lost twice would advance twice in a frame.
    if (std::find(m_leaving.begin(), m_leaving.end(), reach) == m_leaving.end())
        m_leaving.push_back(reach);
}

CRiver* CRiverContext::FindRiver(uint64_t guid) {
    const auto found = m_rivers.find(guid);
    return found == m_rivers.end() ? nullptr : found->second.get();
}

CRiver* CRiverContext::GetRiver(uint64_t guid) {
    return FindRiver(guid);
}

bool CRiverContext::IntersectSegment(const Vec3& start, const Vec3& direction, float* distance) {
    const MapRect& mapRect = m_map ? *m_map->GetRect() : MapRect{};
    // The square around the start is clipped to the map: with start.x at 1000 and x0 at 0 it
    // begins at 0 and not at -5144. The direction plays no part in its size.
    const BroadphaseRect box = {std::max(start.x - RIVER_SEGMENT_REACH, mapRect.x0),
                                std::max(start.y - RIVER_SEGMENT_REACH, mapRect.y0),
                                std::min(start.x + RIVER_SEGMENT_REACH, mapRect.x1),
                                std::min(start.y + RIVER_SEGMENT_REACH, mapRect.y1)};
    if (MathRectIsEmpty(box) || !m_broadphase)
        return false;
    TFArray<uint32_t> ids;
    m_broadphase->QueryRect(box, ids);
    bool hit = false;
    for (const uint32_t id : ids) {
        // The broadphase comes with the chunk and may name ids that no
        // reach of it took (one left out, a table shorter than its ids).
        const RiReach* reach = id < m_broadPhaseReaches.size() ? m_broadPhaseReaches[id] : nullptr;
        // No stop at the first hit: the remaining reaches are still tested, with the same distance
        // pointer.
        if (reach && reach->HitBySegment(start, direction, distance))
            hit = true;
    }
    return hit;
}

}  // namespace NRiver

IMapModule* RiverCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* context = new NRiver::CRiverContext(map);
    context->Import(packFile);
    return context;
}

// Can block for up to RIVER_JOBS_STOP_MS while the destructor waits for running jobs.
void RiverDestroy(IMapModule* module, uint32_t) {
    delete module;
}

uint32_t RiverCopyChunk(IPackFile* source, IPackFile* target, uint32_t mapType) {
    return MapModuleCopyClientChunk(source, target, mapType, MAP_RIVER_FOURCC, MAP_RIVER_VERSION, g_packMapRiversV4Def);
}
