#pragma once
// "Surface" (module 21): what kind of surface lies under a point, as the
// sound token of that surface, for footsteps and impacts. The attribute
// table, and the lists that re-assign single prop shapes or terrain cells to
// another surface, come from chunk "surf" (docs/surfaces.md).

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/MapModuleApi.h"

#include <cstdint>
#include <vector>

class IPackFile;
struct MapSurfaces;

namespace NMap {
class IMap;
}

namespace NMap::ISurface {

// The cast under a point: flag bits 9 and 10 select props and terrain.
inline constexpr int32_t SURFACE_CAST_FILTER = 0x600;
// The cast runs from this far below the point (z down) to this far above.
inline constexpr float SURFACE_CAST_BELOW = 100.0f;
inline constexpr float SURFACE_CAST_ABOVE = 10.0f;

// The editor's operations; the client has none beyond a module's.
class ISurfaceContextTool : public IMapModule {};

class ISurfaceContext : public ISurfaceContextTool {
public:
    // Asserts "sound" when outSound is null (and answers 0, writing nothing).
    // Writes the sound token under the point (0 when none); non-zero when one
    // was found.
    virtual uint32_t GetSurfaceSound(const Vec3& position, uint64_t* outSound, bool ignoreOverrides) = 0;
    // The same for a cast the caller already has (null: the cast missed);
    // outHitPosition, when given, gets the hit position (the position itself
    // without a hit).
    virtual uint32_t GetSurfaceSoundFromHit(const Vec3& position, const MapCollideResult* hit, uint64_t* outSound,
                                            Vec3* outHitPosition, bool ignoreOverrides) = 0;
};

struct SurfaceAttribute {
    uint64_t id;
    uint64_t sound;
    uint32_t flags;
};

// One re-assignment: the surface id, and a bit per terrain cell or prop
// shape index that it covers.
struct SurfaceOverride {
    uint64_t surfaceId = 0;
    std::vector<uint32_t> bits;

    // False for a bit past the end of the bit array.
    bool Covers(uint32_t bit) const;
};

// The overrides of one prop (keyed by its id) or one terrain chunk (keyed by
// SurfaceChunkKey of its coordinate), in their stored order.
class CSurfaceOverrideList final : public THashKeyVal<uint64_t> {
public:
    explicit CSurfaceOverrideList(uint64_t key) : THashKeyVal<uint64_t>(key) {}

    // The first override that covers the bit, or null.
    const SurfaceOverride* Find(uint32_t bit) const;

    std::vector<SurfaceOverride> m_overrides;
};

uint64_t SurfaceChunkKey(int32_t x, int32_t y);

class CSurfaceContext final : public ISurfaceContext {
public:
    // Copies the map's rectangle; map may be null (then the module has no
    // terrain, no cast and a zero rectangle).
    explicit CSurfaceContext(NMap::IMap* map);
    ~CSurfaceContext() override;
    CSurfaceContext(const CSurfaceContext&) = delete;
    CSurfaceContext& operator=(const CSurfaceContext&) = delete;

    uint32_t GetSurfaceSound(const Vec3& position, uint64_t* outSound, bool ignoreOverrides) override;
    uint32_t GetSurfaceSoundFromHit(const Vec3& position, const MapCollideResult* hit, uint64_t* outSound,
                                    Vec3* outHitPosition, bool ignoreOverrides) override;

    // Takes chunk "surf" when the pack file has it. A chunk at another
    // version, or whose arrays run past its data, is refused with an Error
    // line and the module keeps no surfaces: false then.
    bool Load(IPackFile* packFile);

    unsigned AttributeCount() const { return m_attributes.Count(); }
    const SurfaceAttribute& Attribute(unsigned index) const { return m_attributes[index]; }
    const CSurfaceOverrideList* FindPropOverrides(uint64_t propId) const;
    const CSurfaceOverrideList* FindTerrainOverrides(int32_t chunkX, int32_t chunkY) const;

private:
    using ListKey = THashKeyVal<uint64_t>;
    using ListTable = THashTable<CSurfaceOverrideList, ListKey>;

    void Take(const MapSurfaces& chunk);
    void Clear();
    // The id of the override that re-assigns the hit's shape or the
    // terrain cell at the position, or null.
    const SurfaceOverride* FindOverride(const Vec3& position, const MapCollideResult& hit);
    // The terrain's surface index at the position (false without a terrain).
    bool TerrainIndex(const Vec3& position, uint32_t* index);
    // The sound of the attribute at index; false past the table's end.
    bool WriteSound(uint32_t index, uint64_t* outSound) const;

    NMap::IMap* m_map;
    MapRect m_rect;
    TFArray<SurfaceAttribute> m_attributes;
    ListTable m_propOverrides;
    ListTable m_terrainOverrides;
};

}  // namespace NMap::ISurface

// The module table's procedures: the context, with chunk "surf" when the
// pack file has a readable one; it never fails.
IMapModule* SurfaceCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void SurfaceDestroy(IMapModule* module, uint32_t id);
