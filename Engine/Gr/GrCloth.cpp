// Cloth creation, parameters, links, levels of detail and obstacles.

#include "Engine/Gr/GrClothInt.h"

#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrFvf.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One switch for all cloths. Turned off, it makes them report no indices and no vertices, while
// their data stays as it is.
bool s_clothEnabled = true;

// NaN gives low.
float GrClothClamp(float value, float low, float high) {
    // fmax returns the operand that is a number, so NaN turns into low here; std::clamp would let
    // NaN through.
    return std::fmin(std::fmax(value, low), high);
}

// Returns false so that a check can log and fail in one statement.
bool GrClothRefuse(const char* what) {
    LogMsg(LOG_SEVERITY_ERROR, "Cloth refused: %s.", what);
    return false;
}

uint32_t GrClothFvf(uint32_t uvSetCount, uint32_t flags) {
    // Each texture set takes one bit from bit 8 upwards: two sets give (4 - 1) << 8 = 0x300, none
    // gives 0.
    uint32_t fvf = GR_FVF_POSITION | GR_FVF_NORMAL | ((1u << uvSetCount) - 1) << 8;
    if (flags & GR_CLOTH_FLAG_TANGENTS)
        fvf |= GR_FVF_TANGENT | GR_FVF_BITANGENT;
    return fvf;
}

// An empty list passes, even with a null pointer. Otherwise every index has to name one of the
// level's own vertices, as later code uses them unchecked.
bool GrClothIndicesValid(uint32_t indexCount, const uint16_t* indices, uint32_t vertexCount) {
    if (indexCount % 3)
        return GrClothRefuse("the index count is no whole number of triangles");
    if (indexCount && !indices)
        return GrClothRefuse("no indices");
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return GrClothRefuse("an index lies past the vertices");
    return true;
}

bool GrClothGroupsValid(uint32_t groupCount, const GrClothVertexGroup* groups) {
    if (groupCount && !groups)
        return GrClothRefuse("no vertex groups");
    // Summed in 64 bits, since 32-bit counts from many groups could wrap round and slip under the
    // limit below.
    uint64_t influences = 0;
    for (uint32_t g = 0; g < groupCount; ++g) {
        if (groups[g].influenceCount && !groups[g].influences)
            return GrClothRefuse("a vertex group without influences");
        influences += groups[g].influenceCount;
    }
    // Keeps the size of the joined influence array in bytes within 32 bits.
    if (influences > UINT32_MAX / sizeof(GrClothInfluence))
        return GrClothRefuse("too many influences");
    return true;
}

// Runs before anything is allocated, so a refused cloth leaves nothing to free. The order matters
// too: the vertex count is checked before the indices and soft locks that are measured against it.
bool GrClothCreateValid(uint32_t uvSetCount, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
                        const uint16_t* indices, uint32_t lockCount, const uint32_t* lockedNormals,
                        const uint32_t* lockedTangents, const uint32_t* lockedBitangents, uint32_t softLockCount,
                        const GrClothSoftLockDef* softLocks, uint32_t groupCount, const GrClothVertexGroup* groups,
                        uint32_t flags) {
    if (uvSetCount > GR_CLOTH_MAX_UV_SETS)
        return GrClothRefuse("more than 4 texture sets");
    if (!vertexCount || !vertices)
        return GrClothRefuse("no vertices");
    const bool doubleSided = flags & GR_CLOTH_FLAG_DOUBLE_SIDED;
    // A double-sided cloth numbers its back vertices after the front ones in the same 16-bit
    // indices, so it may have half as many: 2 * 32768 = 65536.
    if (vertexCount > (doubleSided ? GR_CLOTH_MAX_DOUBLE_SIDED_VERTICES : GR_CLOTH_MAX_VERTICES))
        return GrClothRefuse(doubleSided ? "more than 32768 vertices on a double-sided cloth"
                                         : "more than 65536 vertices");
    if (!GrClothIndicesValid(indexCount, indices, vertexCount))
        return false;
    if (lockCount > vertexCount)
        return GrClothRefuse("more locked vertices than vertices");
    // Tangents and bitangents come as a pair, and only together with normals.
    if ((lockedTangents != nullptr) != (lockedBitangents != nullptr) || (lockedTangents && !lockedNormals))
        return GrClothRefuse("locked tangents without bitangents or normals");
    if (softLockCount && !softLocks)
        return GrClothRefuse("no soft locks");
    for (uint32_t s = 0; s < softLockCount; ++s)
        if (softLocks[s].vertIndex >= vertexCount)
            return GrClothRefuse("a soft lock lies past the vertices");
    // Each locked and soft-locked vertex needs a group. The sum is widened because the soft lock
    // count has no upper limit of its own and could wrap in 32 bits.
    if (uint64_t(groupCount) < uint64_t(lockCount) + softLockCount)
        return GrClothRefuse("fewer vertex groups than locked and soft-locked vertices");
    return GrClothGroupsValid(groupCount, groups);
}

// Without packed data the array is left alone, which on a new cloth means empty.
void GrClothUnpack(TFArray<Vec3>* out, uint32_t count, const uint32_t* packed) {
    if (!packed)
        return;
    out->SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        (*out)[i] = MathVec3UnpackUnorm8(packed[i]);
}

// Joins the influences of all groups into one array and keeps a start and a count for each. Groups
// of 2, 3 and 1 influences become {0, 2}, {2, 3} and {5, 1}. It appends, so it expects a cloth
// whose influence array is still empty.
void GrClothSetGroups(CIGrCloth* cloth, uint32_t groupCount, const GrClothVertexGroup* groups) {
    cloth->m_vertGroups.SetCount(groupCount);
    for (uint32_t g = 0; g < groupCount; ++g) {
        // The start is the count before this group's influences are added, so this line has to
        // precede the Add.
        cloth->m_vertGroups[g] = {cloth->m_influences.Count(), groups[g].influenceCount};
        cloth->m_influences.Add(groups[g].influences, groups[g].influenceCount);
    }
}

void GrClothSetSoftLocks(CIGrCloth* cloth, uint32_t softLockCount, const GrClothSoftLockDef* softLocks) {
    cloth->m_softLocks.SetCount(softLockCount);
    for (uint32_t s = 0; s < softLockCount; ++s) {
        const float w = softLocks[s].weight;
        // The third value is a quadratic in the weight: 0 gives 0, 0.1 gives about 0.33 and 0.2
        // gives about 1. It goes on rising above that, to about 18.3 at weight 1.
        cloth->m_softLocks[s] = {softLocks[s].vertIndex, w, 16.666666f * w * w + 1.6666667f * w};
    }
    // The flag follows the data. Creation copies the caller's flags whole, so this must run
    // afterwards to overrule whatever they said about soft locks.
    if (softLockCount)
        cloth->m_flags |= GR_CLOTH_FLAG_SOFT_LOCKS;
    else
        cloth->m_flags &= ~uint32_t(GR_CLOTH_FLAG_SOFT_LOCKS);
}

// The level's particles from positions at the given byte stride, its
// triangles (and the reversed ones of the back copy) and its locked rest
// positions.
void GrClothBuildLevel(CIGrCloth* cloth, uint32_t level, uint32_t vertexCount, uint32_t strideBytes,
                       const float* positions, uint32_t indexCount, const uint16_t* indices) {
    GrClothLevel& l = cloth->m_levels[level];
    l.vertexCount = vertexCount;
    l.positions.SetCount(vertexCount);
    // Stepping in bytes lets one loop read both the interleaved vertex records of level 0 and the
    // tightly packed positions used for level 1.
    const auto* bytes = reinterpret_cast<const uint8_t*>(positions);
    for (uint32_t v = 0; v < vertexCount; ++v)
        std::memcpy(&l.positions[v], bytes + size_t(v) * strideBytes, sizeof(Vec3));
    l.indices.Set(indices, indexCount);
    if (cloth->DoubleSided()) {
        // Back vertices are the front ones plus the vertex count, and the reversed order turns the
        // triangle round. With 100 vertices, triangle 0, 1, 2 gets the back 102, 101, 100. At the
        // limit the highest index is 32767 + 32768 = 65535, which still fits.
        const auto n = uint16_t(vertexCount);
        for (uint32_t t = 0; t + 2 < indexCount; t += 3) {
            const uint16_t back[3] = {uint16_t(indices[t + 2] + n), uint16_t(indices[t + 1] + n),
                                      uint16_t(indices[t] + n)};
            l.indices.Add(back, 3);
        }
    }
    // Locked vertices are the first ones of a level, so the leading positions are their rest
    // positions. The level therefore needs at least that many vertices.
    l.restLocked.Set(l.positions.Ptr(), cloth->m_numLockedVerts);
    l.skinnedLocked.SetCount(cloth->m_numLockedVerts);
    // Previous and current positions start out equal, so a new level has no movement between them.
    l.prevPositions = l.positions;
}

// Fits the six direction arrays to a vertex count. Entries that exist before and after keep their
// values and added ones become zero: from 60 to 100 the last 40 are cleared, from 100 to 60
// nothing is. This relies on SetCount keeping the leading entries.
void GrClothSizeDirections(CIGrCloth* cloth, uint32_t count) {
    for (TFArray<Vec3>* a : {&cloth->m_normals, &cloth->m_normalsPrev, &cloth->m_tangents, &cloth->m_tangentsPrev,
                             &cloth->m_bitangents, &cloth->m_bitangentsPrev}) {
        const uint32_t before = std::min(a->Count(), count);
        a->SetCount(count);
        std::fill(a->begin() + before, a->end(), Vec3{});
    }
}

// Checks the whole list before the caller stores any of it, so a bad list leaves the old links in
// place.
bool GrClothLinksValid(uint32_t linkCount, const GrClothLink* links, uint32_t particleCount) {
    if (linkCount && !links)
        return GrClothRefuse("no links");
    // Welds have to form the tail of the list, because one index, firstWeld, is all that separates
    // the two kinds later.
    bool weldsHit = false;
    for (uint32_t i = 0; i < linkCount; ++i) {
        const GrClothLink& link = links[i];
        if (link.vertIndexA >= particleCount || link.vertIndexB >= particleCount)
            return GrClothRefuse("a link index lies past the particles");
        if (link.relationship > GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD)
            return GrClothRefuse("a link of an unknown relationship");
        if (link.relationship == GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD) {
            weldsHit = true;
            // A weld's distance is not examined; the test below is for ordinary links.
            continue;
        }
        if (weldsHit)
            return GrClothRefuse("an ordinary link follows a weld");
        // The distance is a half float: 0x8000 is its sign, the other bits are zero for a value of
        // zero. Negative values and both zeros are refused, as the rest length becomes a divisor.
        if ((link.distance & 0x8000) || !(link.distance & 0x7FFF))
            return GrClothRefuse("a link's rest distance is not positive");
    }
    return true;
}

// Level 1 back to level 0: each dropped particle from its record.
void GrClothRebuildDropped(CIGrCloth* cloth, const GrClothLevel& from, GrClothLevel* to) {
    // The dropped vertices are the tail of level 0, in record order. If level 1 has 60 of 100
    // vertices, record 0 restores vertex 60 and record 39 vertex 99.
    for (uint32_t r = 0; r < cloth->m_rebuild.Count(); ++r) {
        const GrClothRebuild& record = cloth->m_rebuild[r];
        const uint32_t v = from.vertexCount + r;
        // Both position sets are rebuilt with the same weights, so a restored particle also takes
        // over the blended movement of its three sources.
        for (auto [source, dest] : {std::pair{&from.positions, &to->positions},
                                    std::pair{&from.prevPositions, &to->prevPositions}}) {
            const Vec3* p = source->Ptr();
            (*dest)[v] = p[record.index[0]] * record.weight[0] + p[record.index[1]] * record.weight[1] +
                         p[record.index[2]] * record.weight[2];
        }
    }
}

}  // namespace

// ---- CIGrCloth ----

CIGrCloth::CIGrCloth(uint32_t transformCount, const uint32_t* transforms)
    : CIGrDynaset(0, nullptr, transformCount, transforms, GR_DYNASET_TYPE_CLOTH) {}

CIGrCloth::~CIGrCloth() {
    // Gives back the reference that GrClothAddObstacle took for each entry.
    for (IGrObstacle* obstacle : m_obstacles)
        obstacle->Release();
}

void* CIGrCloth::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(CIGrCloth), true, __FILE__, __LINE__,
                    GR_CLOTH_MEM_CATEGORY, 0);
}

// The back triangles are already in the index array, so nothing is doubled here, unlike in the
// vertex count.
uint32_t CIGrCloth::GetIndexCount() const {
    return s_clothEnabled ? Level().indices.Count() : 0;
}

// The level counts particles, which both sides share, so a double-sided cloth has twice as many
// vertices: 100 particles give 200.
uint32_t CIGrCloth::GetVertexCount() const {
    return s_clothEnabled ? Level().vertexCount * (DoubleSided() ? 2 : 1) : 0;
}

// ---- Module ----

void GrClothUpdateLinkRest(GrClothLevel* level) {
    level->linkRest.SetCount(level->links.Count());
    for (uint32_t i = 0; i < level->links.Count(); ++i) {
        const float r = MathHalfToFloat(level->links[i].distance);
        // Stores the rest length and half its inverse, so 2 gives {2, 0.25}. For ordinary links
        // the link check has made sure that r is above zero.
        level->linkRest[i] = {r, 0.5f / r};
    }
}

void GrClothSetEnabled(bool enabled) {
    s_clothEnabled = enabled;
}

bool GrClothIsEnabled() {
    return s_clothEnabled;
}

// Guards the entry points that take a cloth. Each condition is asserted and then tested again, so
// where an assert lets execution go on, the caller gets false and leaves the cloth untouched.
bool GrClothCheck(const CIGrCloth* cloth) {
    ASSERTMSG(cloth, "ptr");
    if (!cloth)
        return false;
    GrIdCheckType(cloth, DDI_ID_DYNASET);
    // The id type comes first: GetDynasetType may be called only once the object is known to be a
    // dynaset.
    if (cloth->IdType() != DDI_ID_DYNASET)
        return false;
    ASSERTMSG(cloth->GetDynasetType() == GR_DYNASET_TYPE_CLOTH, "GetDynasetType() == GR_DYNASET_TYPE_CLOTH");
    return cloth->GetDynasetType() == GR_DYNASET_TYPE_CLOTH;
}

// Returns a cloth with one reference for the caller, or null with a logged reason if the input is
// refused. The input arrays are copied into the cloth's own. Only level 0 exists afterwards, and
// it has no links until GrClothSetConstraints.
CIGrCloth* GrClothCreate(uint32_t uvSetCount, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
                         const uint16_t* indices, uint32_t lockCount, const uint32_t* lockedNormals,
                         const uint32_t* lockedTangents, const uint32_t* lockedBitangents, uint32_t softLockCount,
                         const GrClothSoftLockDef* softLocks, uint32_t groupCount, const GrClothVertexGroup* groups,
                         uint32_t transformCount, const uint32_t* transforms, uint32_t flags) {
    if (!GrClothCreateValid(uvSetCount, vertexCount, vertices, indexCount, indices, lockCount, lockedNormals,
                            lockedTangents, lockedBitangents, softLockCount, softLocks, groupCount, groups, flags))
        return nullptr;
    auto* cloth = new CIGrCloth(transformCount, transforms);
    cloth->IncRef();
    // The flags, like the locked count below, have to be set before the level is built, which
    // reads both.
    cloth->m_flags = flags;
    cloth->m_fvf = GrClothFvf(uvSetCount, flags);
    cloth->m_vertexSize = GrFvfVertexSize(cloth->m_fvf);
    cloth->m_uvSetCount = uvSetCount;
    cloth->m_numLockedVerts = lockCount;
    // Floats in one vertex record: a position and two for each texture set. Two sets make 7
    // floats, a stride of 28 bytes.
    const uint32_t floats = 3 + 2 * uvSetCount;
    cloth->m_restPositions.SetCount(vertexCount);
    cloth->m_uvs.SetCount(vertexCount * 2 * uvSetCount);
    // Splits the interleaved records into positions and texture coordinates. With no texture sets
    // m_uvs is empty, and the test avoids taking the address of an element that does not exist.
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const float* record = vertices + size_t(v) * floats;
        cloth->m_restPositions[v] = {record[0], record[1], record[2]};
        if (uvSetCount)
            std::memcpy(&cloth->m_uvs[v * 2 * uvSetCount], record + 3, 8 * uvSetCount);
    }
    GrClothUnpack(&cloth->m_restNormals, lockCount, lockedNormals);
    GrClothUnpack(&cloth->m_restTangents, lockCount, lockedTangents);
    GrClothUnpack(&cloth->m_restBitangents, lockCount, lockedBitangents);
    GrClothSetGroups(cloth, groupCount, groups);
    GrClothBuildLevel(cloth, 0, vertexCount, 4 * floats, vertices, indexCount, indices);
    GrClothSetSoftLocks(cloth, softLockCount, softLocks);
    GrClothSizeDirections(cloth, vertexCount);
    return cloth;
}

// Null or an object of another type is reported by the check and otherwise ignored.
void GrClothRelease(CIGrCloth* cloth) {
    if (GrClothCheck(cloth))
        cloth->DecRef();
}

// Forces every value into its range instead of refusing it; a NaN becomes the lower limit.
void GrClothSetParams(CIGrCloth* cloth, int32_t iterations, float drag, float gravity, float weight,
                      float compressibility, float stretchiness, float slack, float translateWeight, float wind) {
    if (!GrClothCheck(cloth))
        return;
    GrClothParams& p = cloth->m_params;
    p.drag = GrClothClamp(drag, 0, 1);
    p.gravity = GrClothClamp(gravity, -2, 2);
    p.weight = GrClothClamp(weight, 1, 10);
    // The caller gives softness, the cloth stores stiffness: a compressibility of 0.25 becomes
    // 0.75.
    p.compressStiffness = GrClothClamp(1 - compressibility, 0, 1);
    // Stiffness against stretching never falls below 0.3, even at a stretchiness of 1.
    p.stretchStiffness = GrClothClamp(1 - stretchiness, 0.3f, 1);
    p.iterations = uint32_t(std::clamp(iterations, 1, int32_t(GR_CLOTH_MAX_ITERATIONS)));
    p.slack = GrClothClamp(slack, 0, 1);
    p.translateWeight = GrClothClamp(translateWeight, 0, 1);
    p.wind = GrClothClamp(wind, -2, 2);
}

// Replaces the links of one level. Indices are checked against that level's own particles, so the
// second level has to be added before its links.
bool GrClothSetConstraints(CIGrCloth* cloth, uint32_t level, uint32_t linkCount, const GrClothLink* links) {
    if (!GrClothCheck(cloth))
        return false;
    if (level >= cloth->m_lodLevels)
        return GrClothRefuse("links for a level that does not exist");
    GrClothLevel& l = cloth->m_levels[level];
    if (!GrClothLinksValid(linkCount, links, l.vertexCount))
        return false;
    l.links.Set(links, linkCount);
    // The rest lengths are derived from the links and run parallel to them, so they are renewed
    // with every new list.
    GrClothUpdateLinkRest(&l);
    // Without welds this stays at the link count, which makes the whole list ordinary. With five
    // links and the first weld at 3, links 0 to 2 are ordinary and 3 and 4 are welds.
    l.firstWeld = linkCount;
    for (uint32_t i = 0; i < linkCount; ++i)
        if (links[i].relationship == GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD) {
            l.firstWeld = i;
            break;
        }
    return true;
}

// Adds the one coarser level a cloth can have. It consists of the first vertexCount vertices of
// level 0; for each of the others the caller supplies three weights and three indices that restore
// it. All checks come before the first change, so a refusal leaves the cloth as it was.
bool GrClothAddLod(CIGrCloth* cloth, uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices,
                   const float* weights, const uint16_t* weightIndices) {
    if (!GrClothCheck(cloth))
        return false;
    const GrClothLevel& top = cloth->m_levels[0];
    if (cloth->m_lodLevels != 1)
        return GrClothRefuse("a second level of detail added twice");
    // The locked vertices lead every level, so the coarser one may not cut into them.
    if (!vertexCount || vertexCount < cloth->m_numLockedVerts || vertexCount > top.vertexCount)
        return GrClothRefuse("a level of detail of fewer vertices than locked or more than level 0");
    if (!GrClothIndicesValid(indexCount, indices, vertexCount))
        return false;
    // Going from 100 to 60 vertices drops 40 and needs 120 weights and 120 indices. With nothing
    // dropped both arrays may be null.
    const uint32_t dropped = top.vertexCount - vertexCount;
    if (dropped && (!weights || !weightIndices))
        return GrClothRefuse("no rebuild records");
    // A dropped vertex may be built only from vertices the coarser level keeps, since the others
    // have no position there.
    for (uint32_t i = 0; i < 3 * dropped; ++i)
        if (weightIndices[i] >= vertexCount)
            return GrClothRefuse("a rebuild index lies past the level's vertices");
    cloth->m_rebuild.SetCount(dropped);
    for (uint32_t r = 0; r < dropped; ++r) {
        GrClothRebuild& record = cloth->m_rebuild[r];
        std::memcpy(record.weight, weights + 3 * r, sizeof(record.weight));
        std::memcpy(record.index, weightIndices + 3 * r, sizeof(record.index));
    }
    // Starts from the current positions of level 0, not the rest positions.
    GrClothBuildLevel(cloth, 1, vertexCount, sizeof(Vec3), &top.positions.Ptr()->x, indexCount, indices);
    cloth->m_lodLevels = 2;
    return true;
}

// Switches levels and carries the particle state across. A level that is too high becomes the last
// one, so 5 on a cloth with a single level means 0. Choosing the current level changes nothing.
void GrClothSetLod(CIGrCloth* cloth, uint32_t level) {
    if (!GrClothCheck(cloth))
        return;
    const uint32_t lod = std::min(level, cloth->m_lodLevels - 1);
    if (lod == cloth->m_lod)
        return;
    const GrClothLevel& from = cloth->m_levels[cloth->m_lod];
    GrClothLevel& to = cloth->m_levels[lod];
    cloth->m_timer = 0;
    GrClothSizeDirections(cloth, to.vertexCount);
    // Both levels number their common vertices alike, so the smaller count is copied straight
    // over: 60 between levels of 100 and 60.
    const uint32_t kept = std::min(from.vertexCount, to.vertexCount);
    std::memcpy(to.positions.Ptr(), from.positions.Ptr(), kept * sizeof(Vec3));
    std::memcpy(to.prevPositions.Ptr(), from.prevPositions.Ptr(), kept * sizeof(Vec3));
    // The levels differ at this point, so 0 can only mean coming from level 1: the tail of level 0
    // is out of date and has to be rebuilt from the vertices level 1 kept.
    if (lod == 0)
        GrClothRebuildDropped(cloth, from, &to);
    cloth->m_lod = lod;
}

void GrClothAddObstacle(CIGrCloth* cloth, IGrObstacle* obstacle) {
    if (!GrClothCheck(cloth) || !obstacle)
        return;
    // Held until the cloth is destroyed. An obstacle added twice is listed twice, with a reference
    // for each entry.
    obstacle->AddRef();
    cloth->m_obstacles.Add(obstacle);
}

// Sets one switch on the cloth; the soft lock records and their flag stay as they are.
// GrClothSetSoftLock clears the same switch.
void GrClothSetHardLock(CIGrCloth* cloth) {
    if (GrClothCheck(cloth))
        cloth->m_hardLock = true;
}

void GrClothSetSoftLock(CIGrCloth* cloth) {
    if (GrClothCheck(cloth))
        cloth->m_hardLock = false;
}

// ---- Debug drawing ----

namespace {

enum : uint32_t {
    GR_CLOTH_DEBUG_LINK = 0xFF00FF00,
    GR_CLOTH_DEBUG_WELD = 0xFFFF0000,
    GR_CLOTH_DEBUG_NORMAL = 0xFF0000FF,
    GR_CLOTH_DEBUG_TANGENT = 0xFFFF00FF,
    GR_CLOTH_DEBUG_BITANGENT = 0xFF00FFFF,
    GR_CLOTH_DEBUG_OBSTACLE = 0xFFFFFF00,
};

// half is half the edge, so 0.15 draws a box 0.3 wide.
void GrClothDebugBox(IGrDebugModel* debug, const Vec3& centre, float half, uint32_t color) {
    debug->DrawBox(centre - Vec3{half, half, half}, centre + Vec3{half, half, half}, color, nullptr);
}

void GrClothDebugLinks(const GrClothLevel& l, IGrDebugModel* debug) {
    const Vec3* p = l.positions.Ptr();
    for (uint32_t i = 0; i < l.links.Count(); ++i) {
        const GrClothLink& link = l.links[i];
        // From firstWeld on all links are welds; they get one box at their second particle instead
        // of a line.
        if (i >= l.firstWeld) {
            GrClothDebugBox(debug, p[link.vertIndexB], 0.15f, GR_CLOTH_DEBUG_WELD);
            continue;
        }
        // Draws the link at its rest length, centred between its particles, so strain becomes
        // visible. With particles 10 apart and a rest length of 8, the line stops 1 short of each;
        // a compressed link reaches past them.
        const Vec3 mid = (p[link.vertIndexA] + p[link.vertIndexB]) * 0.5f;
        const Vec3 half = MathNormalizeCopy(p[link.vertIndexB] - p[link.vertIndexA], 1e-6f) *
                          (MathHalfToFloat(link.distance) * 0.5f);
        debug->DrawLine(mid - half, mid + half, GR_CLOTH_DEBUG_LINK);
        GrClothDebugBox(debug, mid - half, 0.1f, GR_CLOTH_DEBUG_LINK);
        GrClothDebugBox(debug, mid + half, 0.1f, GR_CLOTH_DEBUG_LINK);
    }
}

void GrClothDebugObstacle(const GrObstacleData& o, IGrDebugModel* debug) {
    const Transform& t = o.transform;
    const GrClothShape s = GrClothShapeOf(o);
    switch (o.type) {
    case GR_OBSTACLE_CAPSULE:
        // The height includes the round ends, so the sphere centres lie one radius in from either
        // end: at 2 and 8 along the axis for height 10 and radius 2.
        debug->DrawSphere(s.origin + s.axis * s.radius, s.radius, GR_CLOTH_DEBUG_OBSTACLE, 8);
        debug->DrawSphere(s.origin + s.axis * (s.height - s.radius), s.radius, GR_CLOTH_DEBUG_OBSTACLE, 8);
        debug->DrawCylinder({}, o.radius, o.height, GR_CLOTH_DEBUG_OBSTACLE, 16, &t, 0);
        break;
    case GR_OBSTACLE_CYLINDER:
        // Drawn with a fixed length of 100; the obstacle's height plays no part.
        debug->DrawCylinder({}, o.radius, 100, GR_CLOTH_DEBUG_OBSTACLE, 16, &t, 0);
        break;
    case GR_OBSTACLE_PLANE:
        debug->DrawGrid({}, 100, 100, 10, 10, GR_CLOTH_DEBUG_OBSTACLE, &t);
        break;
    case GR_OBSTACLE_SPHERE:
        debug->DrawSphere(s.origin, s.radius, GR_CLOTH_DEBUG_OBSTACLE, 8);
        break;
    // Other types draw nothing.
    default:
        break;
    }
}

}  // namespace

// Draws the current level alone: its links, the directions at each particle and then the
// obstacles. Nothing in the cloth changes.
void GrClothDebugDraw(const CIGrCloth* cloth, IGrDebugModel* debug) {
    if (!GrClothCheck(cloth) || !debug)
        return;
    const GrClothLevel& l = cloth->Level();
    GrClothDebugLinks(l, debug);
    for (uint32_t v = 0; v < l.vertexCount; ++v) {
        const Vec3 p = l.positions[v];
        // Directions are drawn at their stored length, so one that is still zero, as after sizing,
        // shows no line.
        debug->DrawLine(p, p + cloth->m_normals[v], GR_CLOTH_DEBUG_NORMAL);
        if (cloth->HasTangents()) {
            debug->DrawLine(p, p + cloth->m_tangents[v], GR_CLOTH_DEBUG_TANGENT);
            debug->DrawLine(p, p + cloth->m_bitangents[v], GR_CLOTH_DEBUG_BITANGENT);
        }
    }
    for (const IGrObstacle* obstacle : cloth->m_obstacles)
        GrClothDebugObstacle(obstacle->GetData(), debug);
}
