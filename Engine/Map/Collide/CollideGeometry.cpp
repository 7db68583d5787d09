/*
 * Turns stored collision chunks into runtime records and answers queries on them: overlap,
 * animation, physics shape and triangle surface. Loading runs from collisions and blockers through
 * animations to geometries, because a later kind refers to an earlier one by its index in the
 * chunk. CGeometrySet keeps the records of the chunks it has loaded, while geometries and
 * animations merely point at shared ones. Physics shapes are built on first request and cached in
 * their collision until ClearGeometry.
 */
#include "Engine/Map/Collide/CollideGeometry.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapData.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace MapCollide {

namespace {

constexpr unsigned COLLIDE_MEM_CATEGORY = 137;
constexpr unsigned COLLIDE_MESH_MEM_CATEGORY = 139;
// A stored extent is one byte in steps of this many kit units: 3 means 12, and the largest, 255,
// means 1020.
constexpr float COLLIDE_EXTENT_UNIT = 4.0f;
constexpr float COLLIDE_GAME_UNITS_PER_KIT_UNIT = 32.0f;

// Callers add up block sizes in 64 bits; a sum above 0x7FFFFFFF is refused here before the cast to
// unsigned could cut it short. Null is an expected result, and the callers test for it.
void* CollideAlloc(uint64_t bytes, unsigned category) {
    if (bytes > 0x7FFFFFFFu)
        return nullptr;
    return MemAlloc(MEM_ARENA_COLLISION, unsigned(bytes), 8, true, __FILE__, __LINE__, category,
                    MEM_FLAG_MAY_FAIL);
}

// An empty array may come with a null pointer, which memcpy does not accept even for zero bytes.
void CollideCopyBytes(void* to, const void* from, uint64_t bytes) {
    if (bytes)
        std::memcpy(to, from, size_t(bytes));
}

// 16-bit arrays are padded to an even count, so that what follows them
// stays 4-byte aligned.
uint64_t CollideWordBytes(uint32_t count) {
    // Three indices take 4 words, 8 bytes; six take 12 bytes as they are.
    return (uint64_t(count) + (count & 1)) * sizeof(uint16_t);
}

// Why a stored mesh cannot be used, or null when it can.
const char* CollideMeshFault(const PackMapCollideCollisionV14& entry, CollideMoppHeader* mopp) {
    // The later code relies on these checks instead of repeating them: the copy takes the code
    // size from the header, and the mesh is built from the indices as stored. On success with tree
    // code present, *mopp holds the decoded header; without tree code it is left as the caller set
    // it.
    const uint32_t indexCount = entry.indices.Count();
    const uint32_t vertexCount = entry.vertices.Count();
    if (indexCount % 3)
        return "its index count is not a multiple of three";
    const uint16_t* indices = entry.indices.Data();
    for (uint32_t i = 0; i < indexCount; ++i) {
        uint16_t index;
        // Stored arrays are byte-packed, so elements are copied out before they are read.
        std::memcpy(&index, indices + i, sizeof(index));
        if (index >= vertexCount)
            return "a triangle index is at or above its vertex count";
    }
    const PackCollideVec3* vertices = entry.vertices.Data();
    for (uint32_t i = 0; i < vertexCount; ++i) {
        PackCollideVec3 vertex;
        std::memcpy(&vertex, vertices + i, sizeof(vertex));
        if (!CollideCoordinateFits(vertex.v))
            return "a vertex is not a number within the world's reach";
    }
    // With 12 indices, 4 triangles, the count must be 1 or 4. A mesh without triangles may have no
    // surfaces at all, since 0 equals 0 / 3.
    const uint32_t surfaceCount = entry.surfaces.Count();
    if (surfaceCount != 1 && surfaceCount != indexCount / 3)
        return "its surface count is neither one nor one per triangle";
    const uint32_t moppBytes = entry.moppCodeData.Count();
    if (moppBytes && !CollideMoppHeaderRead(entry.moppCodeData.Data(), moppBytes, mopp))
        return "its tree code header is bad";
    return nullptr;
}

// Puts the record and its arrays into one block, so that a single MemFree releases them:
// CCollision, indices, surfaces, vertices, code. With S = sizeof(CCollision), 3 indices, 1 surface
// and 3 vertices, the surfaces start at S + 8, the vertices at S + 12 and the code at S + 48. The
// entry must have passed CollideMeshFault, which also filled in mopp.
CCollision* CollideCollisionCopy(const PackMapCollideCollisionV14& entry, const CollideMoppHeader& mopp) {
    const uint32_t indexCount = entry.indices.Count();
    const uint32_t surfaceCount = entry.surfaces.Count();
    const uint32_t vertexCount = entry.vertices.Count();
    const uint32_t moppBytes = entry.moppCodeData.Count();
    const uint32_t codeBytes = moppBytes ? uint32_t(mopp.byteCodeSize) : 0;
    const uint64_t indexOffset = sizeof(CCollision);
    const uint64_t surfaceOffset = indexOffset + CollideWordBytes(indexCount);
    const uint64_t vertexOffset = surfaceOffset + CollideWordBytes(surfaceCount);
    const uint64_t codeOffset = vertexOffset + uint64_t(vertexCount) * sizeof(PackCollideVec3);
    auto* block = static_cast<uint8_t*>(CollideAlloc(codeOffset + codeBytes, COLLIDE_MESH_MEM_CATEGORY));
    if (!block)
        return nullptr;
    // Constructed in place because the record holds a scaleCache array; CollideCollisionFree runs
    // the matching destructor.
    auto* collision = new (block) CCollision{};
    CollideCopyBytes(block + indexOffset, entry.indices.Data(), indexCount * sizeof(uint16_t));
    CollideCopyBytes(block + surfaceOffset, entry.surfaces.Data(), surfaceCount * sizeof(uint16_t));
    CollideCopyBytes(block + vertexOffset, entry.vertices.Data(), vertexCount * sizeof(PackCollideVec3));
    collision->indexCount = indexCount;
    collision->indices = reinterpret_cast<const uint16_t*>(block + indexOffset);
    collision->surfaceCount = surfaceCount;
    collision->surfaces = reinterpret_cast<const uint16_t*>(block + surfaceOffset);
    collision->vertexCount = vertexCount;
    collision->vertices = reinterpret_cast<const PackCollideVec3*>(block + vertexOffset);
    // Splits the stored bytes in three: of 121 bytes, the first 20 are the header, the next 100
    // the code and the last one the build type. A mesh without tree code keeps the zeroed fields.
    if (moppBytes) {
        const uint8_t* data = entry.moppCodeData.Data();
        CollideCopyBytes(block + codeOffset, data + COLLIDE_MOPP_HEADER_BYTES, codeBytes);
        collision->moppHeader = mopp;
        collision->moppCodeBytes = codeBytes;
        collision->moppCode = block + codeOffset;
        collision->moppBuildType = data[moppBytes - 1];
    }
    return collision;
}

// One block again, the points right behind the record. ClearGeometry frees it without a destructor
// call, so CBlocker must not gain a member that needs one.
CBlocker* CollideBlockerCopy(const PackMapCollideBlockerV14& entry) {
    const uint32_t count = entry.vertices.Count();
    auto* block = static_cast<uint8_t*>(
        CollideAlloc(sizeof(CBlocker) + uint64_t(count) * sizeof(PackCollideVec3), COLLIDE_MEM_CATEGORY));
    if (!block)
        return nullptr;
    auto* blocker = new (block) CBlocker{};
    CollideCopyBytes(block + sizeof(CBlocker), entry.vertices.Data(), count * sizeof(PackCollideVec3));
    blocker->pointCount = count;
    blocker->points = reinterpret_cast<const PackCollideVec3*>(block + sizeof(CBlocker));
    return blocker;
}

// The records that an index array names among those just loaded; an index
// past them is left out with an Error line, a skipped record and an index
// of none silently.
template <class T>
uint32_t CollideResolve(const NPackFile::TPackArray<uint32_t>& indices, const TFArray<T*>& loaded, T** out,
                        const char* what, uint32_t owner) {
    // The caller's out array needs room for as many entries as there are indices. Results are
    // packed together, so positions can shift: {2, none, 5} yields two records, with 5 in second
    // place. An index that is listed twice yields its record twice.
    uint32_t count = 0;
    const uint32_t* data = indices.Data();
    for (uint32_t i = 0; i < indices.Count(); ++i) {
        uint32_t index;
        std::memcpy(&index, data + i, sizeof(index));
        // Tested before the range check, which the none value would fail and so cause an Error
        // line.
        if (index == COLLIDE_INDEX_NONE)
            continue;
        if (index >= loaded.Count()) {
            LogMsg(LOG_SEVERITY_ERROR, "Collide: %s index %u of record %u is past the chunk's %u", what, index,
                   owner, loaded.Count());
            continue;
        }
        // Null marks a record that could not be loaded; it holds the place so that the indices
        // after it stay right.
        if (loaded[index])
            out[count++] = loaded[index];
    }
    return count;
}

// Sizes both pointer arrays for the stored index counts, which CollideResolve can only fall short
// of; the counts kept in the record are the resolved ones. The pointers are borrowed from the set.
// As with CBlocker, the block is freed without a destructor call.
CAnimation* CollideAnimationCopy(const PackMapCollideAnimationV14& entry, const TFArray<CCollision*>& collisions,
                                 const TFArray<CBlocker*>& blockers, uint32_t owner) {
    const uint32_t collisionMax = entry.collisionIndices.Count();
    const uint32_t blockerMax = entry.blockerIndices.Count();
    const uint64_t collisionOffset = sizeof(CAnimation);
    const uint64_t blockerOffset = collisionOffset + uint64_t(collisionMax) * sizeof(CCollision*);
    auto* block = static_cast<uint8_t*>(
        CollideAlloc(blockerOffset + uint64_t(blockerMax) * sizeof(CBlocker*), COLLIDE_MEM_CATEGORY));
    if (!block)
        return nullptr;
    auto* animation = new (block) CAnimation{};
    std::memcpy(animation->sequence, entry.sequence, sizeof(animation->sequence));
    animation->collisions = reinterpret_cast<CCollision**>(block + collisionOffset);
    animation->blockers = reinterpret_cast<CBlocker**>(block + blockerOffset);
    animation->collisionCount =
        CollideResolve(entry.collisionIndices, collisions, animation->collisions, "collision", owner);
    animation->blockerCount = CollideResolve(entry.blockerIndices, blockers, animation->blockers, "blocker", owner);
    return animation;
}

// The smallest power of two that is not below the value, from 8 up to 0x80000000: 3 gives 8 and
// 200 gives 256. The loop stops at the top value, so the result fits in 32 bits even when the
// argument does not.
uint32_t CollideRoundUpPow2(uint64_t value) {
    uint64_t result = 8;
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return uint32_t(result);
}

bool CollideAnimationMatches(const CAnimation* animation, uint32_t word1, uint32_t word2) {
    return animation->sequence[0] == word1 && animation->sequence[1] == word2;
}

// The cache owns one reference to each of its scaled shapes. They go first, then the mesh they
// were made from, then the record's members and last the block that holds it all.
void CollideCollisionFree(CCollision* collision) {
    for (const CCollisionScale& entry : collision->scaleCache)
        entry.shape->Release();
    PhysRelease(collision->mesh);
    collision->~CCollision();
    MemFree(collision);
}

// The collision's shape at the scale, one reference for the caller; built
// once per scale over the mesh built once per collision.
CPhysShape* CollideCollisionShape(CCollision* collision, float scale) {
    // The cache is sorted by rising scale, and the search stops at the first entry not below the
    // wanted one. With 0.5, 1 and 2 cached, a request for 1.5 stops at position 2, where the new
    // shape is inserted to keep the order. Scales match only when exactly equal, so a NaN would
    // never be found again; CollideGetShape refuses it beforehand.
    TFArray<CCollisionScale>& cache = collision->scaleCache;
    unsigned at = 0;
    while (at < cache.Count() && cache[at].scale < scale)
        ++at;
    if (at < cache.Count() && cache[at].scale == scale) {
        cache[at].shape->AddRef();
        return cache[at].shape;
    }
    // The unscaled mesh is kept even if the scaling below fails, so a later call only has to
    // repeat that step.
    if (!collision->mesh)
        collision->mesh = PhysShapeCreateMesh(collision->indices, collision->indexCount,
                                              collision->vertices ? collision->vertices->v : nullptr,
                                              collision->vertexCount);
    if (!collision->mesh)
        return nullptr;
    CPhysShape* shape = PhysShapeCreateScaledMesh(collision->mesh, scale);
    if (!shape)
        return nullptr;
    // The reference from creation passes to the cache; the AddRef makes the one the caller must
    // release.
    cache.Insert(at, {scale, shape});
    shape->AddRef();
    return shape;
}

// A file-id name means the game data's archive: without one (a test
// without data) nothing is there to read, which is no fault of the caller.
bool CollideFileIdWithoutArchive(const char16_t* collisionFile) {
    // An id of zero means the name is an ordinary path, which takes the normal way through the
    // loader.
    const uint32_t fileId = ExtractArchiveFileId(collisionFile, nullptr);
    if (!fileId || FileIdPathsHaveArchive())
        return false;
    LogMsg(LOG_SEVERITY_ERROR, "Unable to load geometry file 0x%x: no archive holds the game data", fileId);
    return true;
}

// Takes a length because a part ends at a separator, not at a zero. Only the exact parts "." and
// ".." and the empty part count; a name that merely contains dots passes.
bool CollideNamePartUnsafe(const char16_t* part, unsigned length) {
    return !length || (length == 1 && part[0] == u'.') || (length == 2 && part[0] == u'.' && part[1] == u'.');
}

}  // namespace

// The capacity is fixed here. If the allocation fails it drops to zero, so AddAnimation stores
// nothing instead of writing through a null pointer.
CGeometry::CGeometry(const char16_t* name, float extent, uint32_t animationCount)
    : CGeometryKey(name), m_extent(extent), m_animationAlloc(animationCount) {
    m_animations = animationCount
                       ? static_cast<CAnimation**>(
                             CollideAlloc(uint64_t(animationCount) * sizeof(CAnimation*), COLLIDE_MEM_CATEGORY))
                       : nullptr;
    if (!m_animations)
        m_animationAlloc = 0;
}

// Frees the pointer array alone; the animations belong to the set and may be shared with other
// geometries.
CGeometry::~CGeometry() {
    MemFree(m_animations);
}

// The limit is tested again after the ASSERT so that an animation too many is dropped and not
// written past the array.
void CGeometry::AddAnimation(CAnimation* animation) {
    ASSERT(m_animationCount < m_animationAlloc);
    if (m_animationCount < m_animationAlloc)
        m_animations[m_animationCount++] = animation;
}

// An extent of zero gives no bounds to test, so the geometry counts as overlapping any rectangle.
// Otherwise it is a half-width: an extent of 8 kit units is 256 game units, and at x = 1000 the
// square spans 744 to 1256. A rectangle that starts at exactly 1256 only touches it and does not
// overlap.
bool CollideGeometryOverlaps(const CGeometry* geometry, float x, float y, const MathRect& rect) {
    if (geometry->GetExtent() == 0.0f)
        return true;
    const float r = geometry->GetExtent() * COLLIDE_GAME_UNITS_PER_KIT_UNIT;
    return std::max(x - r, rect.x0) < std::min(x + r, rect.x1) && std::max(y - r, rect.y0) < std::min(y + r, rect.y1);
}

// The first match wins if a pair occurs twice. The pair 0, 0 stands for the default: an animation
// stored under it is preferred, else the geometry's first one is used. A pair with just one zero
// word gets no such fallback.
CAnimation* CollideFindAnimation(const CGeometry* geometry, uint32_t word1, uint32_t word2) {
    for (uint32_t i = 0; i < geometry->GetAnimationCount(); ++i) {
        if (CollideAnimationMatches(geometry->GetAnimation(i), word1, word2))
            return geometry->GetAnimation(i);
    }
    return !word1 && !word2 ? geometry->GetAnimation(0) : nullptr;
}

bool CollideHasAnimation(const CGeometry* geometry, uint32_t word1, uint32_t word2) {
    return CollideFindAnimation(geometry, word1, word2) != nullptr;
}

// Compares what the pairs lead to, not the pairs themselves: two sequences with the same
// collisions and blockers in the same order give 0. Comparing pointers is enough because
// animations share the set's records. Two pairs that both find nothing are equal too; the same
// records in another order count as different.
uint32_t CollideAnimationsDiffer(const CGeometry* geometry, const uint32_t pair1[2], const uint32_t pair2[2]) {
    const CAnimation* a = CollideFindAnimation(geometry, pair1[0], pair1[1]);
    const CAnimation* b = CollideFindAnimation(geometry, pair2[0], pair2[1]);
    if (a == b)
        return 0;
    if (!a || !b)
        return 1;
    if (a->collisionCount != b->collisionCount || a->blockerCount != b->blockerCount)
        return 1;
    for (uint32_t i = 0; i < a->collisionCount; ++i) {
        if (a->collisions[i] != b->collisions[i])
            return 1;
    }
    for (uint32_t i = 0; i < a->blockerCount; ++i) {
        if (a->blockers[i] != b->blockers[i])
            return 1;
    }
    return 0;
}

// The caller receives one reference and must release it, or null when there is nothing to build.
// The scale tests are written as negations so that a NaN fails them as well.
CPhysShape* CollideGetShape(const CGeometry* geometry, const uint32_t pair[2], float scale) {
    const CAnimation* animation = CollideFindAnimation(geometry, pair[0], pair[1]);
    // A scale from the file that is not a positive number below the limit
    // would give the kit a degenerate or unbounded mesh.
    if (!animation || !animation->collisionCount || !(scale > 0.0f) || !(scale < COLLIDE_SCALE_MAX))
        return nullptr;
    // A lone collision is returned as its cached shape, without a list around it.
    if (animation->collisionCount == 1)
        return CollideCollisionShape(animation->collisions[0], scale);
    TFArray<CPhysShape*> children(MEM_ARENA_TEMP);
    for (uint32_t i = 0; i < animation->collisionCount; ++i) {
        if (CPhysShape* child = CollideCollisionShape(animation->collisions[i], scale))
            children.Add(child);
    }
    // All or nothing: a list with a child left out would have a hole in the collision and would no
    // longer line up with the animation's collisions by position.
    CPhysShape* list = children.Count() == animation->collisionCount
                           ? PhysShapeCreateList(children.Ptr(), children.Count())
                           : nullptr;
    // The references taken in the loop above are given back whether or not a list was made.
    for (CPhysShape* child : children)
        child->Release();
    return list;
}

// collisionIndex counts in the animation's resolved list, which can be shorter than the stored
// one. A single surface serves the whole mesh, whatever the triangle index; with 4 surfaces,
// triangle 3 gets the last one and triangle 4 gets COLLIDE_NO_SURFACE.
uint16_t CollideGetTriangleSurface(const CGeometry* geometry, const uint32_t pair[2], uint32_t collisionIndex,
                                   uint32_t triangleIndex) {
    const CAnimation* animation = CollideFindAnimation(geometry, pair[0], pair[1]);
    if (!animation || collisionIndex >= animation->collisionCount)
        return COLLIDE_NO_SURFACE;
    const CCollision* collision = animation->collisions[collisionIndex];
    if (collision->surfaceCount == 1)
        return collision->surfaces[0];
    return triangleIndex < collision->surfaceCount ? collision->surfaces[triangleIndex] : COLLIDE_NO_SURFACE;
}

// Accepts an archive file id, or a relative path whose parts all have real names. "maps/a" passes;
// "/a", "c:a", "maps//a", "maps/../a" and "maps/" do not, the last because it ends in an empty
// part.
bool CollideFileRefAllowed(const char16_t* reference) {
    if (!reference || !reference[0])
        return false;
    if (ExtractArchiveFileId(reference, nullptr))
        return true;
    if (reference[0] == u'/' || reference[0] == u'\\')
        return false;
    const char16_t* part = reference;
    for (const char16_t* c = reference;; ++c) {
        if (*c == u':')
            return false;
        // The terminating zero closes a part just as a separator does, so the last part is checked
        // before the path is accepted.
        if (*c == u'/' || *c == u'\\' || !*c) {
            if (CollideNamePartUnsafe(part, unsigned(c - part)))
                return false;
            if (!*c)
                return true;
            part = c + 1;
        }
    }
}

CGeometrySet::CGeometrySet()
    : m_collisions(MEM_ARENA_COLLISION),
      m_blockers(MEM_ARENA_COLLISION),
      m_animations(MEM_ARENA_COLLISION),
      m_geometries(MEM_ARENA_COLLISION),
      m_dictionary(CDictionary::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_COLLISION) {
    m_dictionary.Init(CDictionary::MIN_SLOT_COUNT);
}

CGeometrySet::~CGeometrySet() {
    ClearGeometry();
}

// Enters the geometry under both its name and its load order; FindGeometry uses the first,
// GetGeometry the second.
void CGeometrySet::StoreGeometry(CGeometry* geometry) {
    m_dictionary.Add(geometry);
    m_geometries.Add(geometry);
}

// Returns the set index of the chunk's first geometry: with 10 already loaded, the chunk's
// geometry 2 is number 12 of the set. A name demands a chunk with exactly one geometry. If that
// fails, an empty geometry is stored under the name, so that the next lookup finds it and the file
// is not read again.
uint32_t CGeometrySet::LoadGeometryChunk(const PackMapCollideV14* chunk, const char16_t* name) {
    const uint32_t before = m_geometries.Count();
    const uint32_t geometryCount = chunk ? chunk->geometries.Count() : 0;
    if (!geometryCount || (name && geometryCount != 1)) {
        if (name)
            StoreGeometry(new CGeometry(name, 0.0f, 0));
        return before;
    }
    // These lists match the chunk's own numbering and last for this call only; the member arrays
    // keep the records of all chunks loaded so far.
    TFArray<CCollision*> collisions(MEM_ARENA_TEMP);
    TFArray<CBlocker*> blockers(MEM_ARENA_TEMP);
    TFArray<CAnimation*> animations(MEM_ARENA_TEMP);
    LoadCollisions(chunk, &collisions);
    LoadBlockers(chunk, &blockers);
    LoadAnimations(chunk, collisions, blockers, &animations);
    GrowDictionary(geometryCount);
    LoadGeometries(chunk, name, animations);
    return before;
}

void CGeometrySet::LoadCollisions(const PackMapCollideV14* chunk, TFArray<CCollision*>* loaded) {
    const PackMapCollideCollisionV14* entries = chunk->collisions.Data();
    for (uint32_t i = 0; i < chunk->collisions.Count(); ++i) {
        // Cleared for each entry so that a mesh without tree code does not take over the header of
        // the one before.
        CollideMoppHeader mopp = {};
        CCollision* collision = nullptr;
        if (const char* fault = CollideMeshFault(entries[i], &mopp))
            LogMsg(LOG_SEVERITY_ERROR, "Collide: skipping collision %u: %s", i, fault);
        else
            collision = CollideCollisionCopy(entries[i], mopp);
        if (collision)
            m_collisions.Add(collision);
        // Added even when null, to keep positions equal to the chunk's indices: if the second of
        // three is bad, the list holds a record, null and a record, while m_collisions gains two.
        loaded->Add(collision);
    }
}

void CGeometrySet::LoadBlockers(const PackMapCollideV14* chunk, TFArray<CBlocker*>* loaded) {
    const PackMapCollideBlockerV14* entries = chunk->blockers.Data();
    for (uint32_t i = 0; i < chunk->blockers.Count(); ++i) {
        CBlocker* blocker = CollideBlockerCopy(entries[i]);
        if (blocker)
            m_blockers.Add(blocker);
        loaded->Add(blocker);
    }
}

// Needs the lists of collisions and blockers complete, since the stored indices are resolved
// during the copy. The position i is passed on only to name the record in Error lines.
void CGeometrySet::LoadAnimations(const PackMapCollideV14* chunk, const TFArray<CCollision*>& collisions,
                                  const TFArray<CBlocker*>& blockers, TFArray<CAnimation*>* loaded) {
    const PackMapCollideAnimationV14* entries = chunk->animations.Data();
    for (uint32_t i = 0; i < chunk->animations.Count(); ++i) {
        CAnimation* animation = CollideAnimationCopy(entries[i], collisions, blockers, i);
        if (animation)
            m_animations.Add(animation);
        loaded->Add(animation);
    }
}

// Aims at two slots per geometry of the chunk: 100 geometries ask for 200, rounded up to 256. A
// table that is already larger is left alone.
void CGeometrySet::GrowDictionary(uint32_t geometryCount) {
    const uint32_t wanted = CollideRoundUpPow2(uint64_t(geometryCount) * 2);
    if (m_dictionary.SlotCount() < wanted)
        m_dictionary.SetSlotCount(wanted);
}

void CGeometrySet::LoadGeometries(const PackMapCollideV14* chunk, const char16_t* name,
                                  const TFArray<CAnimation*>& animations) {
    const PackMapCollideGeometryV14* entries = chunk->geometries.Data();
    for (uint32_t i = 0; i < chunk->geometries.Count(); ++i) {
        const PackMapCollideGeometryV14& entry = entries[i];
        // Without a name the geometries are called G0, G1 and so on by their place in the chunk.
        // The copy stops after 7 characters, which leaves the last element as the terminating
        // zero. The numbering starts over with the next chunk, so an index tells such geometries
        // apart better than a name.
        char16_t generated[8] = {};
        if (!name) {
            char text[16];
            std::snprintf(text, sizeof(text), "G%u", i);
            for (unsigned c = 0; c + 1 < 8 && text[c]; ++c)
                generated[c] = char16_t(text[c]);
        }
        const uint32_t count = entry.animations.Count();
        auto* geometry = new CGeometry(name ? name : generated, entry.quantizedExtents * COLLIDE_EXTENT_UNIT, count);
        TFArray<CAnimation*> resolved(MEM_ARENA_TEMP);
        // Sized for the worst case first, because CollideResolve writes straight into the array,
        // then cut to the number it found.
        resolved.SetCount(count);
        resolved.SetCount(CollideResolve(entry.animations, animations, resolved.Ptr(), "animation", i));
        for (CAnimation* animation : resolved)
            geometry->AddAnimation(animation);
        StoreGeometry(geometry);
    }
}

CGeometry* CGeometrySet::FindGeometry(const char16_t* name) const {
    if (!name)
        return nullptr;
    const THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>> key(name);
    return m_dictionary.Find(key);
}

CGeometry* CGeometrySet::GetGeometry(uint32_t index) const {
    return index < m_geometries.Count() ? m_geometries[index] : nullptr;
}

// A name that is already stored is answered from the set, and collisionFile is then not looked at.
// When no chunk can be locked nothing is stored, so a later call tries the file again.
CGeometry* CGeometrySet::LoadGeometryFile(const char16_t* name, const char16_t* collisionFile) {
    CGeometry* geometry = FindGeometry(name);
    if (!geometry) {
        if (CollideFileIdWithoutArchive(collisionFile))
            return nullptr;
        IPackFile* packFile =
            CollideFileRefAllowed(collisionFile) ? PackFileLoadDefault(collisionFile, 0, nullptr) : nullptr;
        CollideApplyHavokFilter(packFile);
        const auto* chunk = static_cast<const PackMapCollideV14*>(
            PackFileLockChunkChecked(packFile, COLLIDE_FOURCC, COLLIDE_VERSION, g_packMapCollideV14Def));
        if (!chunk) {
            LogMsg(LOG_SEVERITY_ERROR, "Unable to load geometry file 0x%u",
                   collisionFile ? ExtractArchiveFileId(collisionFile, nullptr) : 0u);
            if (packFile)
                packFile->Release();
            return nullptr;
        }
        // The records copy what they keep out of the chunk, so it can be unlocked and the file
        // released right away.
        LoadGeometryChunk(chunk, name);
        packFile->UnlockChunk(COLLIDE_FOURCC);
        packFile->Release();
        geometry = FindGeometry(name);
    }
    // An empty geometry, such as the one LoadGeometryChunk stores for an unsuitable file, is
    // reported as a failure here but stays in the set.
    return geometry && geometry->GetAnimationCount() ? geometry : nullptr;
}

// Collisions go through CollideCollisionFree because they hold shapes and a cache; blockers and
// animations are plain blocks. Pointers to these records that were obtained earlier are invalid
// afterwards. The dictionary is set up again at the end, so the set can be loaded anew.
void CGeometrySet::ClearGeometry() {
    for (CCollision* collision : m_collisions)
        CollideCollisionFree(collision);
    for (CBlocker* blocker : m_blockers)
        MemFree(blocker);
    for (CAnimation* animation : m_animations)
        MemFree(animation);
    m_collisions.Free();
    m_blockers.Free();
    m_animations.Free();
    m_geometries.Free();
    m_dictionary.Destroy();
    m_dictionary.Init(CDictionary::MIN_SLOT_COUNT);
}

}  // namespace MapCollide
