/*
 * Loads rivers from their stored records and takes each reach through building, animation and hit
 * tests. Advance chooses a build and runs at most one Step per frame: a full build sets up buffers
 * and depth maps, pushes its vertex, index and material jobs in separate frames, and StepFinish
 * turns the results into a model. The jobs work on records in a builder lent from the river's pool
 * and on locked buffers, so neither may go before the jobs end. m_buildMask holds what the build
 * renews and which buffers are locked; m_stateFlags collects requests between builds.
 */
#include "Engine/Map/River/River.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrCurve.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/River/RiverFormat.h"
#include "Engine/Map/River/RiverJobs.h"

#include <algorithm>
#include <cmath>

namespace NRiver {

namespace {

std::u16string RiPackText(const NPackFile::TPackPtr<char16_t>& field) {
    char16_t buffer[260];
    PackReadString(field, buffer, 260);
    return buffer;
}

void RiMaterialJobProc(JmJob* job) {
    TelemetryZoneEnter(0, "River Material");
    auto* record = static_cast<RiMaterialJobRecord*>(RiverJobRecord(job));
    record->startFrame = RiverJobsFrame();
    // The job builds nothing itself. It is pushed in a later frame than the vertex and index jobs
    // and runs behind their barriers, so done tells StepFinish that both have written their
    // buffers.
    record->done.store(true, std::memory_order_release);
    RiverJobDone();
    TelemetryZoneLeave();
}

// A model leaves its scene's list before it goes.
void RiReleaseModel(CIGrModel* model) {
    if (!model)
        return;
    GrModelSetScene(model, nullptr);
    GrModelRelease(model);
}

// Advance reads and clears this flag, so it tells whether the callback ran since the last call.
void RiReachRenderCallback(void* userData) {
    static_cast<RiReach*>(userData)->m_stateFlags |= RIVER_REACH_RENDERED;
}

}  // namespace

// ---- River ----

CRiver::CRiver(CRiverContext* context, uint64_t guid) : m_context(context), m_guid(guid) {}

CRiver::~CRiver() = default;

// The points come first, because a reach reads its two ends from m_points while it imports. Points
// and reaches are appended, so a river is to be imported only once.
void CRiver::Import(const PackMapRiverV4& record) {
    m_xTiling = record.xTiling;
    const uint32_t pointCount = record.points.Count();
    const auto* points = record.points.Data();
    m_points.reserve(pointCount);
    for (uint32_t i = 0; i < pointCount; ++i)
        m_points.push_back({points[i][0], points[i][1], points[i][2]});
    // Reach i spans points i and i + 1, so 5 points carry at most 4 reaches and surplus records
    // are dropped. The test for 0 points keeps pointCount - 1 from wrapping to 4294967295.
    const uint32_t reachCount = std::min(record.reaches.Count(), pointCount ? pointCount - 1 : 0);
    const PackMapRiverReachV4* reaches = record.reaches.Data();
    float widest = 0.0f;
    for (uint32_t i = 0; i < reachCount; ++i) {
        auto reach = std::make_unique<RiReach>(this, i);
        reach->Import(reaches[i]);
        widest = std::max(widest, reach->m_width);
        m_reaches.push_back(std::move(reach));
    }
    if (widest > 0.0f)
        m_widestWidth = widest;
    // A reach the broadphase table cannot hold is never found, so never
    // built; it still shapes its neighbours' bends.
    for (const auto& reach : m_reaches)
        m_context->RegisterReach(reach.get());
}

Vec3 CRiver::GetPoint(uint32_t index) const {
    return index < m_points.size() ? m_points[index] : Vec3{};
}

// Gives back the builder the reach already holds, so that each step of a build can ask again, and
// otherwise lends a free one. Null means the pool is used up: the calling step returns with
// m_state unchanged and is tried again in a later frame.
RiBuilder* CRiver::AcquireBuilder(uint32_t reachIndex) {
    for (RiBuilder& builder : m_builders) {
        if (builder.owner == int32_t(reachIndex))
            return &builder;
    }
    for (RiBuilder& builder : m_builders) {
        if (builder.owner < 0) {
            builder.owner = int32_t(reachIndex);
            return &builder;
        }
    }
    return nullptr;
}

// An owner of -1 marks the builder free, and another reach may take it at once, so callers also
// clear their own m_builder.
void CRiver::ReleaseBuilder(RiBuilder* builder) {
    const size_t index = size_t(builder - m_builders);
    ASSERTMSG(index < RIVER_BUILDER_POOL, "index < BUILDER_POOL");
    if (index < RIVER_BUILDER_POOL)
        builder->owner = -1;
}

// ---- Reach ----

RiReach::RiReach(CRiver* river, uint32_t index) : m_river(river), m_index(index) {
    // Two default maps for a reach without materials; Import drops them when the record has some.
    m_textureMaps.resize(2);
    RiverJobsAcquire();
    NMap::IMap* map = river->m_context->GetMap();
    m_fileDepth.SetPath(map ? map->GetName() : nullptr, river->GetGuid(), index);
}

// Waits for nothing: the jobs, buffers and depth maps go here, so no job of this reach may still
// be queued or running.
RiReach::~RiReach() {
    ReleaseJobs();
    ReleaseRender();
    if (m_builder)
        m_river->ReleaseBuilder(m_builder);
}

const Vec3& RiReach::StartPoint() const {
    return m_river->m_points[m_index];
}

// m_index + 1 is in range because CRiver::Import makes fewer reaches than there are points.
const Vec3& RiReach::EndPoint() const {
    return m_river->m_points[m_index + 1];
}

void RiReach::Import(const PackMapRiverReachV4& record) {
    m_frame = RiFrameFromPoints(StartPoint(), EndPoint());
    m_broadId = record.broadId;
    m_fvf = record.fvf ? record.fvf : RIVER_FVF_IMPORT_ZERO;
    m_stateFlags |= RIVER_REACH_FVF_KNOWN;
    m_packFlags = record.flags;
    m_width = record.width;
    m_curveLength = record.curveLength;
    m_curvePercent = record.curvePercent;
    m_cells.across = RiCellCount(m_width);
    // A reach 500 long gets ceil(20.83) = 21 cells along it. The curve count below takes both legs
    // of the bend, so a curve length of 72 gets 6.
    m_cells.along = RiCellCount(MathLength(EndPoint() - StartPoint()));
    m_cells.curve = RiCellCount(2.0f * m_curveLength);
    const uint32_t materialCount = record.materials.Count();
    const PackMapRiverMaterialV4* materials = record.materials.Data();
    if (materialCount)
        m_textureMaps.clear();
    for (uint32_t i = 0; i < materialCount; ++i) {
        const PackMapRiverMaterialV4& material = materials[i];
        const uint32_t tokenCount = material.constantTokens.Count();
        const uint32_t valueCount = material.constantValues.Count();
        if (tokenCount != valueCount)
            LogMsg(LOG_SEVERITY_ERROR, "River: reach %u has %u constant tokens for %u values; the shorter list counts",
                   m_index, tokenCount, valueCount);
        RiMaterialDesc desc;
        desc.materialFile = RiPackText(material.materialFile);
        bool allowed = MapFileNameAllowed(desc.materialFile.c_str());
        const uint32_t textureCount = material.textureFiles.Count();
        for (uint32_t t = 0; t < textureCount; ++t) {
            desc.textureFiles.push_back(RiPackText(material.textureFiles.Data()[t]));
            // One refused name refuses the whole material, whatever names follow.
            allowed = allowed && MapFileNameAllowed(desc.textureFiles.back().c_str());
        }
        if (!allowed)
            LogMsg(LOG_SEVERITY_ERROR,
                   "River: reach %u names a material or texture outside the art tree; it is drawn plain", m_index);
        // Cutting both lists to the shorter one lets BuildModel read them with a single index.
        const uint32_t constants = std::min(tokenCount, valueCount);
        for (uint32_t c = 0; c < constants; ++c) {
            const auto& value = material.constantValues.Data()[c];
            desc.constantTokens.push_back(material.constantTokens.Data()[c]);
            desc.constantValues.push_back({value[0], value[1], value[2], value[3]});
        }
        // Of several materials the last allowed one stays; a refused one leaves what was there
        // before. When none is allowed, m_hasMaterial stays false and BuildMaterial uses its
        // checker.
        if (allowed) {
            m_materialDesc = std::move(desc);
            m_hasMaterial = true;
        }
        const uint32_t mapCount = material.textureMaps.Count();
        for (uint32_t m = 0; m < mapCount; ++m) {
            const PackMapRiverTextureMapV4& map = material.textureMaps.Data()[m];
            // The maps of all materials go into one list, those of a refused material included.
            m_textureMaps.push_back({map.scale, map.speedY, map.speedX, map.tiling, map.uvIndex});
        }
    }
}

void RiReach::UpdateLod(const Vec3& viewer) {
    const float d = std::min(MathLength(viewer - StartPoint()), MathLength(viewer - EndPoint()));
    const float ratio = (d * d) / (RIVER_LOD_DISTANCE * RIVER_LOD_DISTANCE);
    // The ratio is cut to 2 before the conversion, so far distances cannot overflow it. With the
    // default rounding, level 1 begins just past 0.71 times RIVER_LOD_DISTANCE (ratio 0.5) and
    // level 2 at about 1.22 times it (ratio 1.5).
    const uint32_t lod = uint32_t(std::nearbyint(std::min(ratio, 2.0f)));
    if (lod != m_lod) {
        m_lod = lod;
        m_stateFlags |= RIVER_REACH_LOD_CHANGED;
    }
}

// True when the render callback has run since the last call and the reach's flow is not 0.
bool RiReach::Advance(float time, bool jobsFinished, uint32_t frame) {
    if (m_state == RIVER_STATE_IDLE && (m_stateFlags & RIVER_REACH_IN_RANGE) &&
        !(m_stateFlags & RIVER_REACH_TOO_LARGE)) {
        // A missing model asks for a full build as well, so a reach that comes back into range, or
        // whose model could not be made, starts over without a request. A full build takes the
        // current m_lod and m_materialDesc and so covers the smaller requests.
        if ((m_stateFlags & RIVER_REACH_REBUILD) || !m_model) {
            m_state = RIVER_STATE_SETUP;
            m_buildMask = RIVER_BUILD_VERTICES | RIVER_BUILD_INDICES | RIVER_BUILD_MATERIAL;
        } else if (m_stateFlags & RIVER_REACH_REBUILD_MATERIAL) {
            m_state = RIVER_STATE_PUSH_MATERIAL;
            m_buildMask = RIVER_BUILD_MATERIAL;
        } else if (m_stateFlags & RIVER_REACH_LOD_CHANGED) {
            m_state = RIVER_STATE_PUSH_INDICES;
            m_buildMask = RIVER_BUILD_INDICES;
        }
        m_stateFlags &= ~(RIVER_REACH_REBUILD | RIVER_REACH_REBUILD_MATERIAL | RIVER_REACH_LOD_CHANGED);
    }
    // One step per frame, even when Advance is called twice in it. This also puts the frame's
    // barrier between two pushes of the same reach, so the index job finds the vertices of the
    // vertex job written.
    if (m_state != RIVER_STATE_IDLE && m_lastBuildFrame != int64_t(frame)) {
        m_lastBuildFrame = frame;
        Step(frame, jobsFinished);
    }
    // A reach that leaves the range during a build finishes that build first, because its jobs may
    // still write to the locked buffers.
    if (m_state == RIVER_STATE_IDLE && !(m_stateFlags & RIVER_REACH_IN_RANGE))
        ReleaseRender();
    if (!m_model)
        return false;
    Animate(time);
    const bool changed = (m_stateFlags & RIVER_REACH_RENDERED) && m_flow != 0.0f;
    m_stateFlags &= ~RIVER_REACH_RENDERED;
    return changed;
}

void RiReach::Animate(float time) {
    const uint32_t maps = std::min<uint32_t>(uint32_t(m_textureMaps.size()), 4);
    for (uint32_t i = 0; i < maps; ++i) {
        const RiTextureMap& map = m_textureMaps[i];
        // fmod keeps the signed fraction: at time 12 a speed of 1 gives 1.2 and so an offset of
        // 0.2, a speed of -1 gives -0.2.
        const float rows[8] = {1.0f, 0.0f, 0.0f, std::fmod(0.1f * time * map.speedY, 1.0f),
                               0.0f, 1.0f, 0.0f, std::fmod(0.1f * time * map.speedX, 1.0f)};
        GrModelSetTextureTransform(m_model, i, rows);
    }
    // Two phases half a period apart, with a period of 20: at time 15, t is 0.75 and half is 1.25
    // wrapped to 0.25.
    const float t = std::fmod(0.05f * time, 1.0f);
    const float half = std::fmod(0.5f + 0.05f * time, 1.0f);
    GrModelSetConstant(m_model, RIVER_CONSTANT_TIME, GrVec4A{{t, t, t, t}});
    GrModelSetConstant(m_model, RIVER_CONSTANT_TIME_HALF, GrVec4A{{half, half, half, half}});
}

void RiReach::Step(uint32_t frame, bool jobsFinished) {
    switch (m_state) {
    case RIVER_STATE_SETUP:
        StepSetup();
        break;
    case RIVER_STATE_DEPTH_SETUP:
        StepDepthSetup();
        break;
    case RIVER_STATE_DEPTH_WAIT:
        if (m_fileDepth.Poll())
            m_state = RIVER_STATE_PUSH_VERTICES;
        break;
    case RIVER_STATE_PUSH_VERTICES:
        StepPushVertices();
        break;
    case RIVER_STATE_PUSH_INDICES:
        StepPushIndices();
        break;
    case RIVER_STATE_PUSH_MATERIAL:
        StepPushMaterial();
        break;
    case RIVER_STATE_FINISH:
        StepFinish();
        break;
    case RIVER_STATE_BUILT:
        // The job objects wait for the caller's word that the jobs are finished, since the
        // material job sets done while it is still running.
        if (jobsFinished) {
            ReleaseJobs();
            m_state = RIVER_STATE_IDLE;
        }
        break;
    default:
        break;
    }
}

void RiReach::CreateJob(RiJobSlot slot, FJmJobProc proc, void* record) {
    static const char* const s_jobAsserts[JOB_COUNT] = {
        "m_job.jobs[ReachJob::JOB_VERT] == NULL", "m_job.jobs[ReachJob::JOB_INDEX] == NULL",
        "m_job.jobs[ReachJob::JOB_MAT] == NULL"};
    // The slot should be empty, because RIVER_STATE_BUILT ends with ReleaseJobs. If it is not, the
    // old job is freed before its pointer is overwritten.
    ASSERTMSG(!m_jobs[slot], s_jobAsserts[slot]);
    RiverJobFree(m_jobs[slot]);
    m_jobs[slot] = RiverJobCreate(proc, record);
}

void RiReach::EndJobs() {
    m_depth.Unlock();
}

void RiReach::ReleaseJobs() {
    for (JmJob*& job : m_jobs) {
        RiverJobFree(job);
        job = nullptr;
    }
}

// Fills only what is known before the buffers exist: StepSetup adds the locked vertices and
// StepDepthSetup the flow scales, both before StepPushVertices queues the job.
void RiReach::FillVertexRecord(RiVertexJobRecord* record) {
    const uint32_t count = uint32_t(m_river->m_reaches.size());
    const RiReach* next = m_index + 1 < count ? m_river->m_reaches[m_index + 1].get() : nullptr;
    const RiReach* prev = m_index ? m_river->m_reaches[m_index - 1].get() : nullptr;
    const RiReachShape shape =
        RiReachShapeAt(m_river->m_points.data(), uint32_t(m_river->m_points.size()), m_index, m_width,
                       m_curveLength, prev ? prev->m_curveLength : 0.0f, next ? next->m_width : m_width);
    *record = RiVertexJobRecord{};
    record->geometry = RiReachGeometryCompute(shape);
    record->cells = m_cells;
    record->curvePercent = m_curvePercent;
    record->flow = m_flow;
    record->depthMargin = m_depthMargin;
    record->fvf = m_fvf;
    record->vertexSize = GrFvfVertexSize(m_fvf);
    record->packFlags = m_packFlags;
    record->xTiling = m_river->m_xTiling;
    record->widestWidth = m_river->m_widestWidth;
    for (uint32_t j = 0; j < RIVER_TEXCOORD_SETS_MAX; ++j) {
        // Texture coordinates run on from reach to reach: behind reaches with tilings 2 and 3, the
        // third starts at 5. A reach without this set counts as 1.
        float start = 0.0f;
        for (uint32_t r = 0; r < m_index; ++r) {
            const auto& maps = m_river->m_reaches[r]->m_textureMaps;
            start += j < maps.size() ? maps[j].tiling : 1.0f;
        }
        record->sets[j] = {j < m_textureMaps.size() ? m_textureMaps[j].tiling : 1.0f, start};
    }
    // These point into the reach, and the job follows them on a worker, so the reach must stay in
    // place until the job has ended.
    record->depth = &m_depth;
    record->fileDepth = &m_fileDepth;
    record->map = m_river->m_context->GetMap();
}

void RiReach::StepSetup() {
    RiBuilder* builder = m_river->AcquireBuilder(m_index);
    if (!builder)
        return;
    m_builder = builder;
    CreateJob(JOB_VERT, RiVertexJobProc, &builder->vertex);
    RiVertexJobRecord& record = builder->vertex;
    FillVertexRecord(&record);
    m_geometry = record.geometry;
    const RiBuildCounts counts = RiBuildCountsFor(m_cells, m_geometry.nextAcross, m_geometry.successor);
    ReleaseBuffers();
    // Tested before the counts are cast to uint32_t below, so a huge reach cannot slip through as
    // a small number.
    if (counts.vertices > RIVER_VERTICES_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "River: reach %u of river %llu needs %llu vertices, more than %u; it has no model",
               m_index, (unsigned long long)m_river->GetGuid(), (unsigned long long)counts.vertices,
               RIVER_VERTICES_MAX);
        ReleaseJobs();
        m_river->ReleaseBuilder(builder);
        m_builder = nullptr;
        m_buildMask = 0;
        // Stops Advance from starting the same hopeless build again every frame.
        m_stateFlags |= RIVER_REACH_TOO_LARGE;
        m_state = RIVER_STATE_IDLE;
        return;
    }
    m_vertexCount = uint32_t(counts.vertices);
    m_indexCount = uint32_t(counts.indices);
    m_vertexBuffer = GrGeoVertexBufferCreate(m_vertexCount, m_fvf, nullptr, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    m_indexBuffer = GrGeoIndexBufferCreate(m_indexCount, nullptr, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // Everything taken so far is given back. While the reach is in range and has no model, Advance
    // starts the build again in a later frame.
    if (!m_vertexBuffer || !m_indexBuffer) {
        ReleaseBuffers();
        ReleaseJobs();
        m_river->ReleaseBuilder(builder);
        m_builder = nullptr;
        m_state = RIVER_STATE_IDLE;
        return;
    }
    record.vertexCount = m_vertexCount;
    // The buffer stays locked over several frames, until StepFinish. The bit in m_buildMask lets
    // ReleaseBuffers unlock it if the build ends early.
    record.vertices = GrGeoVertexBufferLock(m_vertexBuffer);
    m_buildMask |= RIVER_BUILD_VB_LOCKED;
    m_state = RIVER_STATE_DEPTH_SETUP;
}

void RiReach::StepDepthSetup() {
    const Aabb& box = m_geometry.box;
    m_depth.Setup(box, m_geometry.start, m_geometry.bendEnd, m_width, m_depthMargin);
    m_fileDepth.Setup(box, m_depthMargin);
    // The scales are known only after the depth maps' setup. The vertex job is not queued yet, so
    // its record can still be written.
    m_builder->vertex.flowScales = m_depth.GetFlowTexelScales();
    m_state = RIVER_STATE_DEPTH_WAIT;
}

void RiReach::StepPushVertices() {
    ASSERTMSG(!m_depth.IsLocked(), "m_locked == false");
    // Locked before the push, because StepPushMaterial takes a locked depth map to mean that the
    // vertex job has not ended.
    m_depth.Lock();
    RiverJobPush(m_jobs[JOB_VERT]);
    m_state = RIVER_STATE_PUSH_INDICES;
}

void RiReach::StepPushIndices() {
    RiBuilder* builder = m_river->AcquireBuilder(m_index);
    // A full build gets the builder it has held since StepSetup; an index-only build takes one
    // here for the first time.
    if (!builder || !m_indexBuffer)
        return;
    m_builder = builder;
    if (!(m_buildMask & RIVER_BUILD_VERTICES)) {
        // The model's geoset keeps the indices it draws; the new level gets
        // a buffer of its own.
        CGrGeosetIndexBuffer* fresh =
            GrGeoIndexBufferCreate(m_indexCount, nullptr, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        if (!fresh)
            return;
        m_indexBuffer->DecRef();
        m_indexBuffer = fresh;
    }
    CreateJob(JOB_INDEX, RiIndexJobProc, &builder->index);
    const uint32_t count = uint32_t(m_river->m_reaches.size());
    const RiReach* next = m_index + 1 < count ? m_river->m_reaches[m_index + 1].get() : nullptr;
    RiIndexJobRecord& record = builder->index;
    record = RiIndexJobRecord{};
    record.lod = m_lod;
    record.cells = m_cells;
    record.successor = m_geometry.successor;
    record.predecessor = m_geometry.predecessor;
    // Must agree with the count in the vertex record; both come from RiCellCount of the next
    // reach's width, or of this one's at the river's end.
    record.nextAcross = next ? next->m_cells.across : m_cells.across;
    record.width = m_width;
    record.nextWidth = next ? next->m_width : m_width;
    record.indexCount = m_indexCount;
    record.indices = GrGeoIndexBufferLock(m_indexBuffer);
    m_buildMask |= RIVER_BUILD_IB_LOCKED;
    record.vertices = m_vertexBuffer ? m_vertexBuffer->m_data : nullptr;
    record.vertexCount = m_vertexCount;
    record.vertexSize = GrFvfVertexSize(m_fvf);
    record.origin = m_geometry.start;
    record.box = m_geometry.box;
    record.riverGuid = m_river->GetGuid();
    record.reachIndex = m_index;
    RiverJobPush(m_jobs[JOB_INDEX]);
    m_state = RIVER_STATE_PUSH_MATERIAL;
}

void RiReach::StepPushMaterial() {
    RiBuilder* builder = m_river->AcquireBuilder(m_index);
    if (!builder)
        return;
    // The material job starts in a later frame than the vertex job: it
    // waits while that one runs and through the frame it started in.
    if ((m_buildMask & RIVER_BUILD_VERTICES) &&
        (m_depth.IsLocked() || builder->vertex.startFrame == RiverJobsFrame()))
        return;
    m_builder = builder;
    CreateJob(JOB_MAT, RiMaterialJobProc, &builder->material);
    builder->material.desc = &m_materialDesc;
    // Cleared before the push: a value left from the builder's previous use would let StepFinish
    // run too early.
    builder->material.done.store(false, std::memory_order_release);
    RiverJobPush(m_jobs[JOB_MAT]);
    m_state = RIVER_STATE_FINISH;
}

void RiReach::StepFinish() {
    RiBuilder* builder = m_builder;
    if (!builder || !builder->material.done.load(std::memory_order_acquire))
        return;
    // An index-only build has no vertex job, and the vertex record's frame would then be left from
    // an earlier use of the builder.
    if (m_jobs[JOB_VERT] && m_jobs[JOB_MAT])
        ASSERTMSG(builder->vertex.startFrame != builder->material.startFrame,
                  "m_buildVertex->startFrame != m_buildMaterial->startFrame");
    // The order counts: BuildModel needs the new material and unlocked buffers, and it reads
    // m_buildMask, which is cleared only afterwards.
    BuildMaterial();
    if (m_buildMask & RIVER_BUILD_VB_LOCKED)
        GrGeoVertexBufferUnlock(m_vertexBuffer);
    if (m_buildMask & RIVER_BUILD_IB_LOCKED)
        GrGeoIndexBufferUnlock(m_indexBuffer);
    BuildModel();
    m_state = RIVER_STATE_BUILT;
    m_buildMask = 0;
    m_river->ReleaseBuilder(builder);
    m_builder = nullptr;
}

void RiReach::BuildModel() {
    if (!(m_buildMask & (RIVER_BUILD_VERTICES | RIVER_BUILD_INDICES)) || !m_vertexBuffer || !m_indexBuffer)
        return;
    CGrGeosetVertexBuffer* buffers[1] = {m_vertexBuffer};
    CIGrGeoset* geoset = GrGeoCreateFromBuffers(1, buffers, m_indexBuffer, MEM_ARENA_DEFAULT);
    if (!geoset)
        return;
    CIGrGeometry* geometries[1] = {geoset};
    if (m_buildMask & RIVER_BUILD_VERTICES) {
        // New vertices get a new model with its own transform. An index-only build takes the other
        // branch, which swaps the geoset under the existing model and leaves its transform,
        // material and constants alone.
        RiReleaseModel(m_model);
        m_model = nullptr;
        CIGrMaterial* materials[1] = {m_material};
        m_model = GrModelCreate(1, geometries, materials, 1, nullptr, nullptr);
        // The vertex job has ended and BuildMaterial has taken the flow texels, so the build has
        // no more use for the depth maps.
        m_depth.Release();
        m_fileDepth.Release();
        if (m_model) {
            // Made once and kept for later builds; only its scene and box are set again.
            if (!m_compute)
                m_compute = GrComputeCreate(RiReachRenderCallback, this, 0);
            NMap::IMap* map = m_river->m_context->GetMap();
            CIGrScene* scene = map ? map->GetScene() : nullptr;
            if (m_compute) {
                GrComputeSetScene(m_compute, scene);
                GrComputeSetBoundsBox(m_compute, m_geometry.box.min, m_geometry.box.max);
            }
            GrModelSetGroup(m_model, RIVER_MODEL_GROUP);
            GrModelSetScene(m_model, scene);
            GrTransLoadIdentity(GR_TRANSFORM_WORLD);
            GrTransTranslate(GR_TRANSFORM_WORLD, m_geometry.start);
            GrModelSetTransform(m_model, 0);
        }
    } else if (m_model) {
        GrModelSetGeometry(m_model, 1, geometries);
    }
    // The old geoset goes last, when the model has been replaced or already points to the new one.
    if (m_geoset)
        GrGeoRelease(m_geoset);
    m_geoset = geoset;
    if (m_model && (m_buildMask & RIVER_BUILD_MATERIAL)) {
        GrModelClearTextureTransforms(m_model);
        GrModelSetMaterial(m_model, m_material);
        GrModelSetConstant(m_model, RIVER_CONSTANT_FLOW, GrVec4A{{m_flow, 0.0f, 0.0f, 0.0f}});
        const RiMaterialDesc& desc = m_materialDesc;
        // The surplus that BuildMaterial logged is left out here.
        const size_t constants = std::min<size_t>(desc.constantTokens.size(), RIVER_CONSTANTS_MAX);
        for (size_t i = 0; i < constants; ++i) {
            const Vec4& v = desc.constantValues[i];
            GrModelSetConstant(m_model, desc.constantTokens[i], GrVec4A{{v.x, v.y, v.z, v.w}});
        }
    }
}

// Relies on the lock bits in m_buildMask, so the mask must not be reset while a buffer is locked.
// Bits and pointers are cleared at the end, which makes a second call harmless.
void RiReach::ReleaseBuffers() {
    if (m_vertexBuffer) {
        if (m_buildMask & RIVER_BUILD_VB_LOCKED)
            GrGeoVertexBufferUnlock(m_vertexBuffer);
        m_vertexBuffer->DecRef();
    }
    if (m_indexBuffer) {
        if (m_buildMask & RIVER_BUILD_IB_LOCKED)
            GrGeoIndexBufferUnlock(m_indexBuffer);
        m_indexBuffer->DecRef();
    }
    m_buildMask &= ~(RIVER_BUILD_VB_LOCKED | RIVER_BUILD_IB_LOCKED);
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
}

// Advance calls this each time it finds the reach idle and out of range, so the pointers are set
// to null and repeated calls release nothing twice.
void RiReach::ReleaseRender() {
    if (m_compute) {
        // The callback holds this reach's address, so the compute leaves the scene before the
        // reach drops it.
        GrComputeSetScene(m_compute, nullptr);
        m_compute->DecRef();
        m_compute = nullptr;
    }
    RiReleaseModel(m_model);
    m_model = nullptr;
    if (m_geoset)
        GrGeoRelease(m_geoset);
    m_geoset = nullptr;
    GrMaterialRelease(m_material);
    m_material = nullptr;
    GrTextureRelease(m_flowTexture);
    m_flowTexture = nullptr;
    ReleaseBuffers();
    m_depth.Release();
    m_fileDepth.Release();
}

// distance is read as well as written: it brings in the nearest hit so far and changes only for a
// nearer one. It counts in lengths of direction, so it is in world units only for a unit vector.
bool RiReach::HitBySegment(const Vec3& start, const Vec3& direction, float* distance) const {
    const Vec3& up = m_frame.up;
    const float denominator = MathDot(direction, up);
    if (std::fabs(denominator) < 1e-12f)
        return false;
    const Vec3& origin = StartPoint();
    // For a level reach at height 0 with up (0, 0, -1), a start at height 10 and direction (0, 0,
    // -1) give 10 / 1 = 10.
    const float k = MathDot(origin - start, up) / denominator;
    // Written as a negated test so that a NaN is refused too.
    if (!(k >= 0.0f && k < *distance))
        return false;
    const Vec3 hit = start + direction * k;
    const float halfWidth = 0.5f * m_width;
    const Vec3 local = hit - origin;
    const float along = MathDot(local, m_frame.forward);
    const float across = MathDot(local, m_frame.side);
    const float length = MathLength(EndPoint() - origin);
    // The rectangle runs from control point to control point with the reach's own width; the curve
    // of the bend is not followed.
    bool inside = along >= 0.0f && along <= length && std::fabs(across) <= halfWidth;
    const uint32_t count = uint32_t(m_river->m_reaches.size());
    if (!inside && m_index + 1 < count) {
        // The joint triangle on the outer side of the bend: this reach's end
        // corner, the next reach's start corner and the control point.
        const RiReach& next = *m_river->m_reaches[m_index + 1];
        const float turn = MathCross(Vec2{m_frame.forward.x, m_frame.forward.y},
                                     Vec2{next.m_frame.forward.x, next.m_frame.forward.y});
        // A turn from (0, 1) to (1, 0) has a cross product of -1, so outer is -1 and the triangle
        // lies on the left, where the two rectangles leave a gap.
        const float outer = turn > 0.0f ? 1.0f : -1.0f;
        const Vec3& corner = EndPoint();
        const Vec3 a = corner + m_frame.side * (outer * halfWidth);
        const Vec3 b = corner + next.m_frame.side * (outer * 0.5f * next.m_width);
        const Vec2 p = {hit.x, hit.y};
        const Vec2 v0 = {corner.x, corner.y};
        const Vec2 v1 = {a.x, a.y};
        const Vec2 v2 = {b.x, b.y};
        const float d0 = MathCross(v1 - v0, p - v0);
        const float d1 = MathCross(v2 - v1, p - v1);
        const float d2 = MathCross(v0 - v2, p - v2);
        // Equal signs against all three edges mean inside. Both signs are accepted, because the
        // winding of the triangle changes with the side of the turn.
        inside = (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    }
    if (inside)
        *distance = k;
    return inside;
}

}  // namespace NRiver
