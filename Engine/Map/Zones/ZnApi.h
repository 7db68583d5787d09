#pragma once
// Ground cover, map module 26 "Zone" (docs/map-ground-cover.md): the zone
// context that owns the zone definitions, the zones with their per-vertex
// codes, the 21 x 21 chunk ring round the camera whose plants it grows and
// the chunk models that draw them. The stored records of chunk "zon2" are
// declared here; data tools write them, the context reads them in place.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Zones/ZnZoneFormat.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

class IModel;
class IPackFile;
struct MapModuleCreateParams;
struct MapModuleInfo;

namespace NMap {
class IMap;
}

// The chunk's root record; the records it leads to are in ZnZoneFormat.h.
#pragma pack(push, 1)
struct PackMapZoneBroadphase {
    NPackFile::TPackArray<uint8_t> broadphaseData;  // docs/broadphase.md
};
static_assert(sizeof(PackMapZoneBroadphase) == 8);

struct PackMapZones {
    NPackFile::TPackArray<PackMapZoneDef> zoneDefArray;
    NPackFile::TPackArray<PackMapZone> zoneArray;
    PackMapZoneBroadphase broadPhase;
    uint16_t maxBroadId;  // one more than the largest zone broadId
    uint32_t string;  // reserved
};
static_assert(sizeof(PackMapZones) == 30);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapZoneModelDef[];
extern const NPackFile::PackTypeDef g_packMapZoneLayerDefDef[];
extern const NPackFile::PackTypeDef g_packMapZonePageDef[];
extern const NPackFile::PackTypeDef g_packMapZonePageTableDef[];
extern const NPackFile::PackTypeDef g_packMapZoneDefDef[];
extern const NPackFile::PackTypeDef g_packMapZoneEncodingDataDef[];
extern const NPackFile::PackTypeDef g_packMapZoneCollideDataDef[];
extern const NPackFile::PackTypeDef g_packMapZoneDef[];
extern const NPackFile::PackTypeDef g_packMapZoneBroadphaseDef[];
extern const NPackFile::PackTypeDef g_packMapZonesDef[];

namespace MapZone {

struct PlacementInstance;
class CIZone;

inline constexpr uint32_t ZONE_CHUNK_FOURCC = PackFourcc('z', 'o', 'n', '2');
inline constexpr uint32_t ZONE_CHUNK_VERSION = 21;

// The largest by-identifier table a chunk may ask for: identifiers are 16-bit.
inline constexpr uint32_t ZONE_BROAD_ID_LIMIT = 65536;

// Default view radius and the radius of one view-distance step.
inline constexpr float ZONE_VIEW_RADIUS_DEFAULT = 15360.0f;
inline constexpr float ZONE_VIEW_RADIUS_STEP = 3072.0f;

// Flags of CollectPlacements.
enum : uint32_t {
    ZONE_COLLECT_COLLIDABLE = 0x1,        // collidable single placements only
    ZONE_COLLECT_NO_GROUND_COVER = 0x2,   // single placements only
    ZONE_COLLECT_ONLY_GROUND_COVER = 0x4, // tiled fills only
};

// Flags of Advance.
enum : uint32_t {
    ZONE_ADVANCE_SYNCHRONOUS = 0x1,  // chunk models load their files at once
    ZONE_ADVANCE_END_PREFETCH = 0x2, // the prefetched model files are handed back
};

// Bits of MapModuleCreateParams::flags the zone context reads.
enum : uint32_t {
    ZONE_CREATE_FLAG_EDITING = 0x8,
    ZONE_CREATE_FLAG_NO_MODELS = 0x10,
};

// The zone context as the map, collision and the debug drawing see it.
// IMapZone's Advance (elapsed, eye, target (ignored), range, flags),
// SetViewDistanceLevel (steps) and ApplyPrefs (the placement quality and
// pass flags) come first.
class IZoneContext : public IMapZone {
public:
    // The zone after zone in table order, the first one for null; null at the end.
    virtual CIZone* NextZone(CIZone* zone) = 0;
    virtual CIZone* FindZone(uint32_t id) = 0;
    // Appends the placements of every zone over rect (all zeros: the whole
    // map) that the ZONE_COLLECT_ flags select. Exactly one of "single
    // placements" (bit 0 or 1) and "tiled fills" (bit 2) must hold; other
    // combinations report and append nothing.
    virtual void CollectPlacements(TFArray<PlacementInstance>& out, const MapRect& rect, uint32_t flags) = 0;
    // The chunk model the segment a..b hits last (a reference added for the
    // caller), or null; maxDistance null is no limit.
    virtual IModel* TraceModels(const Vec3& a, const Vec3& b, const float* maxDistance) = 0;
    // Chunk models made afterwards draw nothing (ground cover still grows and collides).
    virtual void DisableModels() = 0;
    virtual void EnableModels() = 0;
    virtual void SetDistanceUpdates(bool on) = 0;
    virtual void SetModelLod(bool on) = 0;
    virtual void SetFadeByDistance(bool on) = 0;
    virtual void SetVisible(bool on) = 0;
    virtual void SetHidden(bool on) = 0;
    virtual void SetDebugTint(bool on) = 0;
    virtual void CycleDebugDisplay() = 0;
};

// The module's create procedure: null when the chunk cannot be used.
IMapModule* ZoneContextCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
// The module's strip procedure: copies "zon2" for full maps, drops what the
// client does not read for client maps, nothing for server maps.
uint32_t ZoneContextStrip(IPackFile* source, IPackFile* target, uint32_t mapType);

}  // namespace MapZone
