#pragma once
// The geometry set of a collision scene: every collision geometry of the map
// and of the dynamic objects, read from "havk" chunks and kept by name. A
// geometry holds animations (variants keyed by a 64-bit sequence token); an
// animation holds collisions (triangle meshes) and blockers (point sets).
// Records whose data would lead a reader past its arrays are skipped with an
// Error line (docs/physics-kit.md).

#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/Collide/CollideFormat.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>

namespace MapCollide {

// Coordinates of stored meshes and placements lie within +-1e9 (game or
// kit units); scales of shapes lie below 1e4.
inline constexpr float COLLIDE_COORDINATE_MAX = 1e9f;
inline constexpr float COLLIDE_SCALE_MAX = 1e4f;
// Whether three coordinates are numbers within +-COLLIDE_COORDINATE_MAX.
inline bool CollideCoordinateFits(const float v[3]) {
    for (unsigned i = 0; i < 3; ++i) {
        if (!(v[i] > -COLLIDE_COORDINATE_MAX && v[i] < COLLIDE_COORDINATE_MAX))
            return false;
    }
    return true;
}

// 0xFFFF: no surface.
inline constexpr uint16_t COLLIDE_NO_SURFACE = 0xFFFF;

// A kit shape of a collision at one uniform scale (one reference held).
struct CCollisionScale {
    float scale;
    CPhysShape* shape;
};

// A triangle mesh in kit units and its tree-code header (the code itself is
// kept but never interpreted here), with its kit mesh (its tree built once,
// on the first request) and the shapes made of it per scale, by ascending
// scale.
struct CCollision {
    uint32_t indexCount;
    const uint16_t* indices;
    uint32_t surfaceCount;
    const uint16_t* surfaces;
    uint32_t vertexCount;
    const PackCollideVec3* vertices;
    CollideMoppHeader moppHeader;  // all zero without tree code
    uint32_t moppCodeBytes;
    const uint8_t* moppCode;
    uint8_t moppBuildType;
    CPhysShape* mesh;
    TFArray<CCollisionScale> scaleCache{MEM_ARENA_COLLISION};
};

struct CBlocker {
    uint32_t pointCount;
    const PackCollideVec3* points;
};

struct CAnimation {
    uint32_t sequence[2];
    uint32_t collisionCount;
    CCollision** collisions;
    uint32_t blockerCount;
    CBlocker** blockers;
};

using CGeometryKey = THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>>;

class CGeometry final : public CGeometryKey {
public:
    CGeometry(const char16_t* name, float extent, uint32_t animationCount);
    ~CGeometry() override;
    CGeometry(const CGeometry&) = delete;
    CGeometry& operator=(const CGeometry&) = delete;

    const char16_t* GetName() const { return GetString(); }
    float GetExtent() const { return m_extent; }
    uint32_t GetAnimationCount() const { return m_animationCount; }
    CAnimation* GetAnimation(uint32_t index) const {
        return index < m_animationCount ? m_animations[index] : nullptr;
    }
    // Appends while the geometry is filled (up to the count it was made for).
    void AddAnimation(CAnimation* animation);

private:
    float m_extent;
    uint32_t m_animationCount = 0;
    uint32_t m_animationAlloc;
    CAnimation** m_animations;
};

// True when the extent is 0, else when the square of half side extent x 32
// (game units) around x, y overlaps the rectangle strictly on both axes.
bool CollideGeometryOverlaps(const CGeometry* geometry, float x, float y, const MathRect& rect);
// The first animation whose sequence is the pair; for (0, 0) without a match
// the first animation; else null.
CAnimation* CollideFindAnimation(const CGeometry* geometry, uint32_t word1, uint32_t word2);
bool CollideHasAnimation(const CGeometry* geometry, uint32_t word1, uint32_t word2);
// 0 when both pairs give the same animation or animations of the same
// collisions and blockers, else 1.
uint32_t CollideAnimationsDiffer(const CGeometry* geometry, const uint32_t pair1[2],
                                 const uint32_t pair2[2]);
// The surface of a triangle: the collision's only surface, the triangle's
// own, or COLLIDE_NO_SURFACE.
uint16_t CollideGetTriangleSurface(const CGeometry* geometry, const uint32_t pair[2],
                                   uint32_t collisionIndex, uint32_t triangleIndex);

// The kit shape of the pair's animation at the scale, with one reference
// for the caller: its collision's shape, or a list over its collisions'
// shapes (children named by their index in the animation); null without
// such an animation or collisions, and for a scale that is not a positive
// number below COLLIDE_SCALE_MAX.
CPhysShape* CollideGetShape(const CGeometry* geometry, const uint32_t pair[2], float scale);

class CGeometrySet {
public:
    CGeometrySet();
    ~CGeometrySet();
    CGeometrySet(const CGeometrySet&) = delete;
    CGeometrySet& operator=(const CGeometrySet&) = delete;

    // Adds the chunk's geometries (named "G<index>" without a name); a named
    // load needs exactly one geometry, else an empty geometry is stored under
    // the name. Answers the geometry count before the call.
    uint32_t LoadGeometryChunk(const PackMapCollideV14* chunk, const char16_t* name);
    // The geometry of name, loading its collision file when it is not known
    // yet; null (with a log line) when the file or its chunk cannot be had
    // or the reference names no file of the game data, and for a geometry
    // without animations.
    CGeometry* LoadGeometryFile(const char16_t* name, const char16_t* collisionFile);
    CGeometry* FindGeometry(const char16_t* name) const;
    uint32_t GetGeometryCount() const { return m_geometries.Count(); }
    // Null past the count.
    CGeometry* GetGeometry(uint32_t index) const;
    uint32_t GetCollisionCount() const { return m_collisions.Count(); }
    uint32_t GetBlockerCount() const { return m_blockers.Count(); }
    uint32_t GetAnimationCount() const { return m_animations.Count(); }
    uint32_t GetSlotCount() const { return m_dictionary.SlotCount(); }

    void ClearGeometry();

private:
    using CDictionary = THashTable<CGeometry, CGeometryKey>;

    void StoreGeometry(CGeometry* geometry);
    void LoadCollisions(const PackMapCollideV14* chunk, TFArray<CCollision*>* loaded);
    void LoadBlockers(const PackMapCollideV14* chunk, TFArray<CBlocker*>* loaded);
    void LoadAnimations(const PackMapCollideV14* chunk, const TFArray<CCollision*>& collisions,
                        const TFArray<CBlocker*>& blockers, TFArray<CAnimation*>* loaded);
    void LoadGeometries(const PackMapCollideV14* chunk, const char16_t* name,
                        const TFArray<CAnimation*>& animations);
    void GrowDictionary(uint32_t geometryCount);

    TFArray<CCollision*> m_collisions;
    TFArray<CBlocker*> m_blockers;
    TFArray<CAnimation*> m_animations;
    TFArray<CGeometry*> m_geometries;
    CDictionary m_dictionary;
};

// Whether a collision file reference may be opened: an archive file id, or a
// relative name inside the game data (no root, drive, "." or ".." part).
bool CollideFileRefAllowed(const char16_t* reference);

}  // namespace MapCollide
