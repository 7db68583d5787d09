#pragma once
// Cloth: a dynamic vertex set whose vertices are particles of a
// position-based simulation. The model layer builds one per cloth section of
// a model file, steps it once per frame with the model's world transform and
// an external force, and hands it the model's obstacles. Steps run at a
// fixed 30 a second (Verlet integration under gravity, wind and the model's
// own motion, then distance links, welds, locked and soft-locked vertices
// that follow the skeleton, and obstacles); the fill blends the last two
// states and writes them through the cloth vertex writers, a second time
// with negated normals for double-sided cloth. Everything that comes from
// the model file (counts, indexes, relationships, distances) is checked
// where it is given: a bad cloth is refused at creation, a bad link level by
// GrClothSetConstraints, both with an error line. Client context thread
// only; the fills share module-level scratch arrays.

#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrObstacle.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathHalf.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"

#include <cstddef>
#include <cstdint>

class CIGrModel;
class IGrDebugModel;

enum : uint32_t {
    GR_CLOTH_FLAG_DOUBLE_SIDED = 0x1,
    GR_CLOTH_FLAG_NORMALIZE = 0x2,   // normals normalised after each step
    GR_CLOTH_FLAG_SOFT_LOCKS = 0x4,  // set by creation when soft locks are given
    GR_CLOTH_FLAG_TANGENTS = 0x10,   // tangents and bitangents too (normalised)
};

enum : uint32_t {
    GR_CLOTH_MEM_CATEGORY = 35,  // "Gr Cloth"
    GR_CLOTH_MAX_VERTICES = 65536,
    GR_CLOTH_MAX_DOUBLE_SIDED_VERTICES = 32768,  // the back copy's indices are i + n
    GR_CLOTH_MAX_UV_SETS = 4,
    GR_CLOTH_MAX_ITERATIONS = 8,
    GR_CLOTH_LEVELS = 2,
};

enum : uint16_t {
    GR_CLOTH_CONSTRAINT_RELATIONSHIP_ONE_SIDED = 0,  // weighted by slack
    GR_CLOTH_CONSTRAINT_RELATIONSHIP_TWO_SIDED = 1,
    GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD = 2,  // A takes B's position
};

inline constexpr float GR_CLOTH_STEP = 1.0f / 30.0f;

// A link record of the model file.
struct GrClothLink {
    uint16_t vertIndexA;
    uint16_t vertIndexB;
    uint16_t relationship;
    Half distance;  // the rest distance, a half float
};
static_assert(sizeof(GrClothLink) == 8);

// A soft lock as the model file gives it.
struct GrClothSoftLockDef {
    uint16_t vertIndex;
    float weight;
};

// A soft lock as the cloth keeps it: pull = (50/3) w^2 + (5/3) w.
struct GrClothSoftLock {
    uint16_t vertIndex;
    float weight;
    float pull;
};

struct GrClothInfluence {
    uint32_t group;  // through the drawing model's group table to a transform
    float weight;
};

// A skinned vertex's influences: locked vertices first, then soft-locked.
struct GrClothVertexGroup {
    uint32_t influenceCount;
    const GrClothInfluence* influences;
};

// The cloth's copy: a run of its influence array.
struct GrClothGroupRun {
    uint32_t first;
    uint32_t count;
};

// How level 1 rebuilds a particle it drops when level 0 comes back.
struct GrClothRebuild {
    float weight[3];
    uint16_t index[3];
};

// One level of detail: its particles, links and triangles.
struct GrClothLevel {
    TFArray<Vec3> positions;
    TFArray<Vec3> prevPositions;
    TFArray<GrClothLink> links;  // ordinary links, then welds
    TFArray<Vec2> linkRest;               // per link its distance r and 1 / (2 r)
    uint32_t firstWeld = 0;
    TFArray<Vec3> restLocked;     // the locked vertices' rest positions
    TFArray<Vec3> skinnedLocked;  // and where the skeleton put them last step
    TFArray<uint16_t> indices;    // front triangles, then the back ones
    uint32_t vertexCount = 0;
};

struct GrClothParams {
    float drag = 0;
    float gravity = 0;
    float weight = 1;
    float compressStiffness = 1;  // 1 - compressibility
    float stretchStiffness = 1;   // 1 - stretchiness
    uint32_t iterations = 1;
    float slack = 0;
    float translateWeight = 1;
    float wind = 0.5f;
};

class CIGrCloth final : public CIGrDynaset {
public:
    CIGrCloth(uint32_t transformCount, const uint32_t* transforms);
    ~CIGrCloth() override;

    // Zero-filled, in the default arena under "Gr Cloth".
    static void* operator new(size_t bytes);

    uint32_t GetDebugToken() const override { return m_debugToken; }
    uint32_t GetFvf() const override { return m_fvf; }
    bool IsWorldSpace(uint32_t) const override { return true; }
    void Fill(const GrDynasetFillArgs& args) override;
    uint32_t GetIndexCount() const override;
    uint32_t GetVertexCount() const override;

    const GrClothLevel& Level() const { return m_levels[m_lod]; }
    GrClothLevel& Level() { return m_levels[m_lod]; }
    bool DoubleSided() const { return m_flags & GR_CLOTH_FLAG_DOUBLE_SIDED; }
    bool HasTangents() const { return m_flags & GR_CLOTH_FLAG_TANGENTS; }

    GrClothParams m_params;
    uint32_t m_flags = 0;
    uint32_t m_fvf = 0;
    uint32_t m_vertexSize = 0;
    uint32_t m_uvSetCount = 0;
    TFArray<Vec3> m_restPositions;
    TFArray<float> m_uvs;  // m_uvSetCount pairs per vertex
    TFArray<Vec3> m_restNormals;
    TFArray<Vec3> m_restTangents;
    TFArray<Vec3> m_restBitangents;
    TFArray<GrClothGroupRun> m_vertGroups;
    TFArray<GrClothInfluence> m_influences;
    TFArray<GrClothSoftLock> m_softLocks;
    TFArray<GrClothRebuild> m_rebuild;
    TFArray<IGrObstacle*> m_obstacles;
    TFArray<Vec3> m_normals;
    TFArray<Vec3> m_normalsPrev;
    TFArray<Vec3> m_tangents;
    TFArray<Vec3> m_tangentsPrev;
    TFArray<Vec3> m_bitangents;
    TFArray<Vec3> m_bitangentsPrev;
    GrClothLevel m_levels[GR_CLOTH_LEVELS];
    uint32_t m_numLockedVerts = 0;
    Transform m_prevTransform = {};
    float m_scale = 1;
    Vec3 m_motionForce = {};
    float m_timer = 0;  // seconds until the next step
    bool m_resetPending = true;
    bool m_hardLock = false;
    uint32_t m_lod = 0;
    uint32_t m_lodLevels = 1;
    uint32_t m_debugToken = 0;
};

// The switch of every cloth: while off, cloths report no vertices and no
// indices and do not step. On at start.
void GrClothSetEnabled(bool enabled);
bool GrClothIsEnabled();

// vertices holds vertexCount records of a position and uvSetCount pairs;
// the locked vertices are the first lockCount; lockedNormals, lockedTangents
// and lockedBitangents (packed 8:8:8, lockCount each) may be null; groups
// gives the influences of the locked vertices, then of the soft-locked ones.
// Null, with an error line, for: more than 4 texture sets, more than 65,536
// vertices (32,768 double-sided), an index count that is no whole number of
// triangles or an index past the vertices, more locks than vertices, a soft
// lock past the vertices, fewer groups than locked and soft-locked vertices,
// or tangents without bitangents.
CIGrCloth* GrClothCreate(uint32_t uvSetCount, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
                         const uint16_t* indices, uint32_t lockCount, const uint32_t* lockedNormals,
                         const uint32_t* lockedTangents, const uint32_t* lockedBitangents, uint32_t softLockCount,
                         const GrClothSoftLockDef* softLocks, uint32_t groupCount, const GrClothVertexGroup* groups,
                         uint32_t transformCount, const uint32_t* transforms, uint32_t flags);
void GrClothRelease(CIGrCloth* cloth);

// Each value clamped (see docs/cloth.md); iterations 1..8.
void GrClothSetParams(CIGrCloth* cloth, int32_t iterations, float drag, float gravity, float weight,
                      float compressibility, float stretchiness, float slack, float translateWeight, float wind);
// Replaces the links of level 0 or 1. False, with an error line and the
// level's links kept, for an index past the level's particles, a weld
// before an ordinary link, a rest distance that is not positive, an unknown
// relationship, or a level that does not exist.
bool GrClothSetConstraints(CIGrCloth* cloth, uint32_t level, uint32_t linkCount, const GrClothLink* links);
// Level 1 over the first vertexCount particles; weights and indices give
// one rebuild record (3 floats, 3 indices below vertexCount) per dropped
// particle. False, with an error line, when refused.
bool GrClothAddLod(CIGrCloth* cloth, uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices,
                   const float* weights, const uint16_t* weightIndices);
void GrClothSetLod(CIGrCloth* cloth, uint32_t level);
// Takes a reference on the obstacle, released with the cloth.
void GrClothAddObstacle(CIGrCloth* cloth, IGrObstacle* obstacle);
void GrClothSetHardLock(CIGrCloth* cloth);
void GrClothSetSoftLock(CIGrCloth* cloth);
// At most one step per call; the first call places the cloth by the world
// transform. The locked and soft-locked vertices follow the submodel's
// palette of the model (checked); without a model they stay at rest.
void GrClothAdvance(CIGrCloth* cloth, CIGrModel* model, float dt, uint32_t submodel, const Vec3& force,
                    const Transform& world);
// Links, welds, normals and obstacles as lines and boxes.
void GrClothDebugDraw(const CIGrCloth* cloth, IGrDebugModel* debug);
// The solver's copy of the level's rest distances, after they change.
void GrClothUpdateLinkRest(GrClothLevel* level);
