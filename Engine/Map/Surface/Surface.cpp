/*
 * Answers which sound belongs to the surface under a point. Load copies the stored chunk into an
 * attribute table and two hash tables of overrides, one keyed by prop id and one by terrain chunk.
 * A lookup casts through the point, tries the overrides for what was hit, and otherwise takes an
 * index from the prop shape or the terrain into the attribute table. Absent map modules are
 * tolerated at each step and lead to a plainer answer or to none.
 */
#include "Engine/Map/Surface/Surface.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/Surface/SurfaceFormat.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace NMap::ISurface {

namespace {

// Passed to both override tables at construction and again at each Init, so a cleared table has
// the same size as a new one.
constexpr unsigned kSurfaceListSlots = 1024;
constexpr unsigned kSurfaceAttributeGrowth = 10;
// Chunk coordinates are 32-bit; offsets past this many chunks have none.
constexpr float kSurfaceChunkLimit = 2147483648.0f;

// The chunk of an offset from the map rectangle's minimum corner, truncated
// toward zero; false for a NaN or an offset past the 32-bit range.
bool SurfaceChunkOf(float offset, int32_t* chunk) {
    const float chunks = offset / TRN_CHUNK_DIMS;
    // Written as a negated range test because a NaN fails both comparisons and so is refused too.
    // Converting a float outside the int32_t range is undefined, so the check must come before the
    // cast.
    if (!(chunks > -kSurfaceChunkLimit && chunks < kSurfaceChunkLimit))
        return false;
    *chunk = int32_t(chunks);
    return true;
}

void SurfaceCopyOverrides(const NPackFile::TPackArray<MapSurfaceOverride>& records,
                          std::vector<SurfaceOverride>* out) {
    const unsigned count = records.Count();
    const MapSurfaceOverride* data = records.Data();
    // Makes a deep copy, bit words included, because the records lie in chunk memory that Load
    // unlocks as soon as Take returns.
    out->resize(count);
    for (unsigned i = 0; i < count; ++i) {
        SurfaceOverride& entry = (*out)[i];
        entry.surfaceId = data[i].surfaceId;
        entry.bits.resize(data[i].bitArray.Count());
        // An empty array may have no storage, and memcpy must not be given a null pointer even for
        // zero bytes.
        if (!entry.bits.empty())
            std::memcpy(entry.bits.data(), data[i].bitArray.Data(), entry.bits.size() * sizeof(uint32_t));
    }
}

template <class I>
I* SurfaceModuleOf(NMap::IMap* map, uint32_t id) {
    // Gives null for a missing map, a missing module or one of another type, so callers need a
    // single check.
    return map ? dynamic_cast<I*>(map->GetModule(id)) : nullptr;
}

}  // namespace

bool SurfaceOverride::Covers(uint32_t bit) const {
    // Bit 40 is bit 8 of word 1. The word is checked against the size before it is read, so a
    // short array simply covers fewer bits.
    const uint32_t word = bit / 32;
    return word < bits.size() && (bits[word] >> (bit % 32) & 1u);
}

const SurfaceOverride* CSurfaceOverrideList::Find(uint32_t bit) const {
    // Stored order decides between overlapping overrides: if two hold bit 3, the earlier one wins.
    // The result points into m_overrides and lasts only as long as that vector is unchanged.
    for (const SurfaceOverride& entry : m_overrides) {
        if (entry.Covers(bit))
            return &entry;
    }
    return nullptr;
}

uint64_t SurfaceChunkKey(int32_t x, int32_t y) {
    // Each half goes through uint32_t first; otherwise a negative y would sign-extend over x.
    // Chunk (1, -1) gives 0x00000001FFFFFFFF.
    return uint64_t(uint32_t(x)) << 32 | uint32_t(y);
}

CSurfaceContext::CSurfaceContext(NMap::IMap* map)
    : m_map(map),
      m_rect(map ? *map->GetRect() : MapRect{}),
      m_propOverrides(kSurfaceListSlots),
      m_terrainOverrides(kSurfaceListSlots) {
    m_attributes.SetGrowSize(kSurfaceAttributeGrowth);
    m_propOverrides.Init(kSurfaceListSlots);
    m_terrainOverrides.Init(kSurfaceListSlots);
}

// Take hands its lists to these tables and nothing in this class deletes them singly, so both
// tables are destroyed here.
CSurfaceContext::~CSurfaceContext() {
    m_propOverrides.Destroy();
    m_terrainOverrides.Destroy();
}

uint32_t CSurfaceContext::GetSurfaceSound(const Vec3& position, uint64_t* outSound, bool ignoreOverrides) {
    ASSERTMSG(outSound, "sound");
    if (!outSound)
        return 0;
    MapCollideResult result = {};
    auto* collide = SurfaceModuleOf<IMapCollide>(m_map, MAP_MODULE_COLLIDE);
    // Since z points down, adding moves the start below the point. For z = -30 the cast runs from
    // 70 to -40.
    const Vec3 from = {position.x, position.y, position.z + SURFACE_CAST_BELOW};
    const Vec3 to = {position.x, position.y, position.z - SURFACE_CAST_ABOVE};
    // Without a collision module the lookup goes on as a miss, which still lets the terrain
    // answer.
    const bool hit = collide && collide->Cast(from, to, SURFACE_CAST_FILTER, &result);
    return GetSurfaceSoundFromHit(position, hit ? &result : nullptr, outSound, nullptr, ignoreOverrides);
}

uint32_t CSurfaceContext::GetSurfaceSoundFromHit(const Vec3& position, const MapCollideResult* hit,
                                                 uint64_t* outSound, Vec3* outHitPosition, bool ignoreOverrides) {
    ASSERTMSG(outSound, "sound");
    if (!outSound)
        return 0;
    *outSound = 0;
    // Set before any lookup, so the caller gets a position even when no sound is found.
    if (outHitPosition)
        *outHitPosition = hit ? hit->hitPosition : position;
    if (hit && !ignoreOverrides) {
        // An override bypasses the attribute table: its surfaceId itself is written as the sound.
        // A miss never gets here, even over a terrain cell that has an override.
        if (const SurfaceOverride* found = FindOverride(position, *hit)) {
            *outSound = found->surfaceId;
            return 1;
        }
    }
    uint32_t index = 0;
    // An objectId of 0 marks a terrain hit, which is handled like a miss: the index comes from the
    // terrain at the position.
    if (hit && hit->objectId)
        index = hit->material;
    else if (!TerrainIndex(position, &index))
        return 0;
    return WriteSound(index, outSound);
}

bool CSurfaceContext::Load(IPackFile* packFile) {
    // UINT32_MAX stands for no chunk as well as no pack file. Neither is an error, and the return
    // comes before Clear, so earlier contents stay.
    const uint32_t version = packFile ? packFile->GetChunkVersion(MAP_SURFACE_FOURCC) : UINT32_MAX;
    if (version == UINT32_MAX)
        return true;
    // Comes before the checks, so a refused chunk leaves the module empty and not with the
    // surfaces of an earlier load.
    Clear();
    if (version != MAP_SURFACE_VERSION) {
        LogMsg(LOG_SEVERITY_ERROR, "Surface: chunk \"surf\" is at version %u, not %u; the map has no surfaces",
               version, MAP_SURFACE_VERSION);
        return false;
    }
    const auto* chunk = static_cast<const MapSurfaces*>(
        packFile->LockChunkChecked(MAP_SURFACE_FOURCC, MAP_SURFACE_VERSION, g_mapSurfacesDef));
    if (!chunk) {
        LogMsg(LOG_SEVERITY_ERROR, "Surface: chunk \"surf\" runs past its data; the map has no surfaces");
        return false;
    }
    // Must run while the chunk is locked; it copies all it needs, so no pointer into the chunk
    // outlives the unlock.
    Take(*chunk);
    packFile->UnlockChunk(MAP_SURFACE_FOURCC);
    return true;
}

const CSurfaceOverrideList* CSurfaceContext::FindPropOverrides(uint64_t propId) const {
    return m_propOverrides.Find(propId);
}

const CSurfaceOverrideList* CSurfaceContext::FindTerrainOverrides(int32_t chunkX, int32_t chunkY) const {
    return m_terrainOverrides.Find(SurfaceChunkKey(chunkX, chunkY));
}

void CSurfaceContext::Take(const MapSurfaces& chunk) {
    // The order must be kept: shape materials and terrain indices are positions in this table, not
    // ids. Take only adds, and relies on Load having cleared first.
    const MapSurfaceAttribute* attributes = chunk.attributeData.Data();
    for (unsigned i = 0; i < chunk.attributeData.Count(); ++i)
        m_attributes.Add({attributes[i].Id, attributes[i].Sound, attributes[i].flags});
    const MapSurfaceTerrainOverride* terrain = chunk.terrainArray.Data();
    for (unsigned i = 0; i < chunk.terrainArray.Count(); ++i) {
        auto* list = new CSurfaceOverrideList(SurfaceChunkKey(terrain[i].chunkCoord[0], terrain[i].chunkCoord[1]));
        SurfaceCopyOverrides(terrain[i].overrideArray, &list->m_overrides);
        m_terrainOverrides.Add(list);
    }
    const MapSurfacePropOverride* props = chunk.propArray.Data();
    for (unsigned i = 0; i < chunk.propArray.Count(); ++i) {
        auto* list = new CSurfaceOverrideList(props[i].propId);
        SurfaceCopyOverrides(props[i].overrideArray, &list->m_overrides);
        m_propOverrides.Add(list);
    }
}

void CSurfaceContext::Clear() {
    m_attributes.Free();
    // The tables are used again after a clear, so each Destroy is followed by an Init.
    m_propOverrides.Destroy();
    m_propOverrides.Init(kSurfaceListSlots);
    m_terrainOverrides.Destroy();
    m_terrainOverrides.Init(kSurfaceListSlots);
}

const SurfaceOverride* CSurfaceContext::FindOverride(const Vec3& position, const MapCollideResult& hit) {
    // A prop hit ends here whether or not its shape is covered; terrain overrides are never tried
    // for it.
    if (hit.objectId) {
        const CSurfaceOverrideList* list = FindPropOverrides(hit.objectId);
        return list ? list->Find(hit.shapeKey) : nullptr;
    }
    auto* terrain = SurfaceModuleOf<ITerrain>(m_map, MAP_MODULE_TERRAIN);
    uint32_t cell = 0;
    int32_t chunkX = 0, chunkY = 0;
    // The cell number counts within a chunk, so the chunk is needed too. With x0 = -6144 and
    // chunks of 3,072 units, x = -3062 is 3,082 from the corner and falls in chunk 1. If any step
    // fails, there is no override.
    if (!terrain || !terrain->GetCell(position.x, position.y, &cell) ||
        !SurfaceChunkOf(position.x - m_rect.x0, &chunkX) || !SurfaceChunkOf(position.y - m_rect.y0, &chunkY))
        return nullptr;
    const CSurfaceOverrideList* list = FindTerrainOverrides(chunkX, chunkY);
    return list ? list->Find(cell) : nullptr;
}

bool CSurfaceContext::TerrainIndex(const Vec3& position, uint32_t* index) {
    auto* terrain = SurfaceModuleOf<ITerrain>(m_map, MAP_MODULE_TERRAIN);
    if (!terrain)
        return false;
    // GetSurfaceIndex also reports a cell, which is not needed here.
    uint32_t cell = 0;
    *index = terrain->GetSurfaceIndex(position.x, position.y, &cell);
    return true;
}

bool CSurfaceContext::WriteSound(uint32_t index, uint64_t* outSound) const {
    // With three attributes, index 3 and above have no sound. outSound is left alone then, holding
    // the 0 the caller wrote earlier.
    if (index >= m_attributes.Count())
        return false;
    *outSound = m_attributes[index].sound;
    return true;
}

}  // namespace NMap::ISurface

IMapModule* SurfaceCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* context = new NMap::ISurface::CSurfaceContext(map);
    // The result is ignored on purpose of the contract that creation never fails: after a refused
    // chunk the module exists but finds no sounds.
    context->Load(packFile);
    return context;
}

// Pairs with SurfaceCreate, which allocates with new. Deleting through the base pointer reaches
// the context's destructor because that destructor is virtual.
void SurfaceDestroy(IMapModule* module, uint32_t) {
    delete module;
}
