#pragma once
// Rivers, map module 18 "River" (docs/terrain.md, "Rivers"): water ribbons
// along control points, read from chunk "rive". Each river is made of
// reaches, one per pair of consecutive points. Each frame the module finds
// the reaches around the viewer through the chunk's static broadphase,
// picks their level of detail and advances their builds, whose vertex,
// index and material work runs on the river job group (RiverJobs.h). Built
// reaches draw as models in group 10, animated by shader constants.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/River/RiverBuild.h"
#include "Engine/Map/River/RiverDepth.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/JobManager/JobManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CGrGeosetIndexBuffer;
class CGrGeosetVertexBuffer;
class CIGrCompute;
class CIGrGeoset;
class CIGrMaterial;
class CIGrModel;
class CIGrTexture;
class IPackFile;
struct PackMapRiverMaterialV4;
struct PackMapRiverReachV4;
struct PackMapRiverV4;
struct PackMapRiversV4;

namespace NMap {
class IMap;
}

namespace NRiver {

class CRiver;
class CRiverContext;

inline constexpr uint32_t RIVER_MODEL_GROUP = 10;
inline constexpr uint32_t RIVER_CONSTANT_TIME = 0x59F1A1B3;
inline constexpr uint32_t RIVER_CONSTANT_TIME_HALF = 0xC8036164;
inline constexpr uint32_t RIVER_CONSTANT_FLOW = 0x357970D9;
inline constexpr uint32_t RIVER_MATERIAL_FLAGS = 0x108000;
inline constexpr uint32_t RIVER_FVF_DEFAULT = 889;  // before import
inline constexpr uint32_t RIVER_FVF_IMPORT_ZERO = 777;
inline constexpr uint32_t RIVER_CONSTANTS_MAX = 16;
inline constexpr uint32_t RIVER_TEXTURES_MAX = 9;  // slots of one material
inline constexpr uint32_t RIVER_BUILDER_POOL = 5;
inline constexpr float RIVER_LOD_DISTANCE = 2400.0f;

// Reach state flags.
enum : uint32_t {
    RIVER_REACH_IN_RANGE = 1u << 0,
    RIVER_REACH_RENDERED = 1u << 1,  // the render callback fired
    RIVER_REACH_FVF_KNOWN = 1u << 2,
    RIVER_REACH_LOD_CHANGED = 1u << 3,
    RIVER_REACH_REBUILD = 1u << 4,
    RIVER_REACH_REBUILD_MATERIAL = 1u << 5,
    RIVER_REACH_TOO_LARGE = 1u << 6,  // more vertices than 16-bit indices reach: never built
};

// Build mask bits.
enum : uint32_t {
    RIVER_BUILD_VERTICES = 1u << 0,
    RIVER_BUILD_INDICES = 1u << 1,
    RIVER_BUILD_MATERIAL = 1u << 2,
    RIVER_BUILD_VB_LOCKED = 1u << 3,
    RIVER_BUILD_IB_LOCKED = 1u << 4,
};

// Build states.
enum : uint32_t {
    RIVER_STATE_SETUP = 0,
    RIVER_STATE_DEPTH_SETUP = 1,
    RIVER_STATE_DEPTH_WAIT = 2,
    RIVER_STATE_PUSH_VERTICES = 3,
    RIVER_STATE_PUSH_INDICES = 4,
    RIVER_STATE_PUSH_MATERIAL = 5,
    RIVER_STATE_FINISH = 6,
    RIVER_STATE_BUILT = 7,
    RIVER_STATE_IDLE = 8,
};

// Context flags.
enum : uint32_t {
    RIVER_CONTEXT_FREEZE_LOD = 1u << 2,
    RIVER_CONTEXT_FORCE_QUERY = 1u << 4,
};

enum RiJobSlot : uint32_t { JOB_VERT = 0, JOB_INDEX = 1, JOB_MAT = 2, JOB_COUNT = 3 };

struct RiTextureMap {
    float scale = 1.0f;
    float speedY = 0.0f;
    float speedX = 0.0f;
    float tiling = 1.0f;
    uint8_t uvIndex = 0;
};

struct RiMaterialDesc {
    std::u16string materialFile;
    std::vector<std::u16string> textureFiles;
    std::vector<uint32_t> constantTokens;
    std::vector<Vec4> constantValues;  // as many as tokens
};

struct RiMaterialJobRecord {
    const RiMaterialDesc* desc = nullptr;
    std::atomic<bool> done{false};
    uint32_t startFrame = 0;
};

// A builder holds one reach's job records while it builds.
struct RiBuilder {
    int32_t owner = -1;  // reach index, -1 when free
    RiVertexJobRecord vertex;
    RiIndexJobRecord index;
    RiMaterialJobRecord material;
};

class RiReach {
public:
    RiReach(CRiver* river, uint32_t index);
    ~RiReach();
    RiReach(const RiReach&) = delete;
    RiReach& operator=(const RiReach&) = delete;

    // The stored reach (its index spans points index and index + 1).
    void Import(const PackMapRiverReachV4& record);
    // Level 0 to 2 from the viewer's distance to the nearer control point.
    void UpdateLod(const Vec3& viewer);
    // One frame: true when the reach reports a change.
    bool Advance(float time, bool jobsFinished, uint32_t frame);
    // Drops model, material, buffers, flow texture and depth maps.
    void ReleaseRender();
    // Once the job group has stopped: a vertex job that never ran leaves
    // the depth grid unlocked, so that it can be released.
    void EndJobs();
    bool HitBySegment(const Vec3& start, const Vec3& direction, float* distance) const;

    const Vec3& StartPoint() const;
    const Vec3& EndPoint() const;

    CRiver* m_river;
    uint32_t m_index;
    RiFrame m_frame = {};
    float m_width = 180.0f;
    float m_curveLength = 72.0f;
    float m_curvePercent = 0.05f;
    float m_flow = 8.0f;
    float m_depthMargin = RIVER_DEPTH_MARGIN;
    RiCellCounts m_cells;
    std::vector<RiTextureMap> m_textureMaps;
    RiMaterialDesc m_materialDesc;
    bool m_hasMaterial = false;
    uint32_t m_fvf = RIVER_FVF_DEFAULT;
    uint32_t m_lod = 0;
    uint32_t m_stateFlags = 0;
    uint32_t m_packFlags = 0;
    uint32_t m_broadId = 0;
    uint32_t m_state = RIVER_STATE_IDLE;
    uint32_t m_buildMask = 0;
    int64_t m_lastBuildFrame = -1;

    RiReachGeometry m_geometry;
    CIGrModel* m_model = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrGeoset* m_geoset = nullptr;
    CGrGeosetVertexBuffer* m_vertexBuffer = nullptr;
    CGrGeosetIndexBuffer* m_indexBuffer = nullptr;
    CIGrTexture* m_flowTexture = nullptr;
    CIGrCompute* m_compute = nullptr;
    RiDepth m_depth;
    RiDepthFile m_fileDepth;
    JmJob* m_jobs[JOB_COUNT] = {};
    RiBuilder* m_builder = nullptr;
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;

private:
    void Step(uint32_t frame, bool jobsFinished);
    void StepSetup();
    void StepDepthSetup();
    void StepPushVertices();
    void StepPushIndices();
    void StepPushMaterial();
    void StepFinish();
    void BuildModel();
    void BuildMaterial();
    void Animate(float time);
    void CreateJob(RiJobSlot slot, FJmJobProc proc, void* record);
    void ReleaseJobs();
    void ReleaseBuffers();
    void FillVertexRecord(RiVertexJobRecord* record);
};

class CRiver {
public:
    CRiver(CRiverContext* context, uint64_t guid);
    ~CRiver();
    CRiver(const CRiver&) = delete;
    CRiver& operator=(const CRiver&) = delete;

    // The control points and one reach per pair of them (reaches past the
    // points are ignored).
    void Import(const PackMapRiverV4& record);
    uint64_t GetGuid() const { return m_guid; }
    Vec3 GetPoint(uint32_t index) const;
    RiBuilder* AcquireBuilder(uint32_t reachIndex);
    void ReleaseBuilder(RiBuilder* builder);

    CRiverContext* m_context;
    uint64_t m_guid;
    std::vector<std::unique_ptr<RiReach>> m_reaches;
    std::vector<Vec3> m_points;
    RiBuilder m_builders[RIVER_BUILDER_POOL];
    float m_xTiling = 1.0f;
    float m_widestWidth = 180.0f;
};

class IRiverContext : public IMapRiver {
public:
    virtual CRiver* FindRiver(uint64_t guid) = 0;
    virtual CRiver* GetRiver(uint64_t guid) = 0;
    // The nearest river surface along start + k * direction with k below
    // *distance; true when one is hit (then *distance is its k).
    virtual bool IntersectSegment(const Vec3& start, const Vec3& direction, float* distance) = 0;
};

class CRiverContext final : public IRiverContext, public IBroadphaseQueryNotify {
public:
    explicit CRiverContext(NMap::IMap* map);
    ~CRiverContext() override;
    CRiverContext(const CRiverContext&) = delete;
    CRiverContext& operator=(const CRiverContext&) = delete;

    // Reads chunk "rive" of the pack file (null: no rivers).
    void Import(IPackFile* packFile);

    void Advance(float dt, const Vec3& eye, const MapRect& rect, float farDistance, IWater* water) override;
    CRiver* FindRiver(uint64_t guid) override;
    CRiver* GetRiver(uint64_t guid) override;
    bool IntersectSegment(const Vec3& start, const Vec3& direction, float* distance) override;

    int TestItem(uint32_t id) override;
    void OnItemLost(uint32_t id) override;

    // Takes the reach into the table at its broadphase id: false, with an
    // Error line, when the id lies past the table.
    bool RegisterReach(RiReach* reach);

    NMap::IMap* GetMap() const { return m_map; }
    uint32_t GetFrame() const { return m_frame; }
    float GetRange() const { return m_range; }
    float GetTime() const { return m_time; }
    const std::vector<RiReach*>& GetReachesInRange() const { return m_inRange; }
    const std::vector<RiReach*>& GetReachesLeaving() const { return m_leaving; }
    uint32_t m_flags = 0;

private:
    void ImportRivers(const PackMapRiversV4& chunk);
    void Requery(const Vec3& eye, float range);
    void DestroyRivers();

    NMap::IMap* m_map;
    std::unordered_map<uint64_t, std::unique_ptr<CRiver>> m_rivers;
    float m_time = 0.0f;
    float m_range = 1111.0f;
    Vec3 m_queryCentre = {10.09f, 10.09f, 10.09f};
    BroadphaseRect m_queryRect = {10.09f, 10.09f, 10.09f, 10.09f};
    float m_queryRange = 10.09f;
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseCachingQuery* m_query = nullptr;
    std::vector<RiReach*> m_broadPhaseReaches;
    std::vector<RiReach*> m_inRange;
    std::vector<RiReach*> m_leaving;
    uint32_t m_frame = 0;
};

}  // namespace NRiver

// The module table's procedures; never fails (a map without "rive" has no
// rivers).
IMapModule* RiverCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void RiverDestroy(IMapModule* module, uint32_t id);
// Copies chunk "rive" (version 4) unchanged from one pack file being written
// into another, for maps of the full and client types: 1 when copied.
uint32_t RiverCopyChunk(IPackFile* source, IPackFile* target, uint32_t mapType);
