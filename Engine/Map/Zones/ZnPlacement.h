#pragma once
// Ground-cover placement: the codes of a zone or of a painted page for one
// chunk become placement groups, one per layer of the definition, each the
// list of model instances with position, rotation, scale and flags. Every
// number comes from a generator reseeded per vertex from the seed, the
// vertex's place and RandomTable, so the same map grows the same plants on
// every client. Nothing is kept between runs. Client context thread.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Random.h"

#include <cstdint>
#include <vector>

namespace NMap {
class IMap;
}

namespace MapZone {

class CIZone;
class ZoneDefinition;
class ZoneDefaultDefinition;
struct ZoneLayer;
struct ZoneLayerModel;
struct ZoneCollide;
struct ZonePage;

// Placement flags of a layer's models.
enum : uint32_t {
    PLACE_FLAG_NO_JITTER = 0x0001,
    PLACE_FLAG_ALIGN = 0x0002,          // to the ground normal
    PLACE_FLAG_ALIGN_QUARTER = 0x0004,  // aligned, a quarter turn towards the slope
    PLACE_FLAG_ALIGN_DAMPED = 0x0008,   // aligned, scaled by 0.35
    PLACE_FLAG_TILT = 0x0010,           // random tilt from the layer's ranges
    PLACE_FLAG_TILT_POSITIVE = 0x0020,
    PLACE_FLAG_RANDOM_HEIGHT = 0x0040,  // with PLACE_FLAG_HEIGHT_RANGE
    PLACE_FLAG_UPSIDE_DOWN = 0x0080,
    PLACE_FLAG_FACE_DOWNHILL = 0x0100,
    PLACE_FLAG_GREY = 0x0200,
    PLACE_FLAG_HEIGHT_RANGE = 0x4000,
    PLACE_FLAG_NOT_ABOVE_ZERO = 0x8000,
    PLACE_FLAG_ALT_MATERIAL = 0x80000,
    PLACE_FLAGS_ALIGNMENT = PLACE_FLAG_ALIGN | PLACE_FLAG_ALIGN_QUARTER | PLACE_FLAG_ALIGN_DAMPED,
};

// PlacementGroup::flags
enum : uint16_t {
    PLACE_GROUP_GROUND_COVER = 0x01,  // tiled fill, drawn instanced
    PLACE_GROUP_COLLIDABLE = 0x02,
    PLACE_GROUP_KIND_1 = 0x04,
    PLACE_GROUP_FLOATS = 0x08,
    PLACE_GROUP_FLAG_10 = 0x10,
    PLACE_GROUP_COLOURED = 0x20,
    PLACE_GROUP_DISTANCE = 0x40,
};

struct PlacementInstance {
    const char16_t* file;
    Vec3 position;  // world
    Vec3 rotation;  // radians about x, y, z
    float scale;
    uint32_t flags;  // PLACE_FLAG_...
};

struct PlacementGroup {
    PlacementGroup() { instances.SetGrowSize(7); }

    TFArray<PlacementInstance> instances;
    const char16_t* material = nullptr;
    float fadeNear = 0.0f;
    float fadeFar = 0.0f;
    uint32_t token = 0;  // set by the chunk ring
    uint16_t flags = 0;  // PLACE_GROUP_...
    uint8_t layer = 0;   // set by the chunk ring
};

// One group per layer of the definition, index = layer index.
using PlacementResult = std::vector<PlacementGroup>;

// What placement reads of the map: its bounds, the ground height (z down)
// and the unit ground normal at a point.
class IZnGround {
public:
    virtual MathRect GetBounds() = 0;
    virtual float GetHeight(float x, float y) = 0;
    virtual Vec3 GetNormal(float x, float y) = 0;

protected:
    ~IZnGround() = default;
};

// The map's ground: its rectangle, its altitude query with tolerance 0 and
// the terrain client's normal over a circle of 15 units (0, 0, -1 without
// a terrain client).
class CZnMapGround final : public IZnGround {
public:
    explicit CZnMapGround(NMap::IMap* map) : m_map(map) {}
    MathRect GetBounds() override;
    float GetHeight(float x, float y) override;
    Vec3 GetNormal(float x, float y) override;

private:
    NMap::IMap* m_map;
};

// What a zone's placement reads besides the zone.
struct ZnPlaceSource {
    IZnGround* ground;
    const ZoneDefaultDefinition* definitions;
    uint32_t quality;  // 0, 1 or 2 (larger counts as 2)
};

// The zone's groups for chunk (x, y); nothing when the chunk misses the
// zone. Groups already in result are kept and added to. Codes whose layer
// or model is past the definition, and codes past the zone's collide data,
// are skipped with one Error line per call.
void PlaceZone(const CIZone& zone, int32_t chunkX, int32_t chunkY, const ZnPlaceSource& source,
               PlacementResult* result);
// A painted page's groups: every non-zero cell code is a fill.
void PlacePage(const ZonePage& page, IZnGround& map, const ZoneDefinition& definition, uint32_t quality,
               PlacementResult* result);

// One code at a vertex or cell position. False when the code's layer or
// model is past the definition's arrays (nothing placed). A fill on a layer
// of tiling 0 places nothing.
bool FillPlacement(IZnGround& map, uint8_t code, uint32_t zoneFlags, Vec2 position,
                   const ZoneDefinition& definition, const ZoneCollide* collide, uint32_t quality,
                   CRandom& random, PlacementResult* result);
bool SinglePlacement(IZnGround& map, uint8_t code, uint32_t zoneFlags, Vec2 position,
                     const ZoneDefinition& definition, const ZoneCollide* collide, uint32_t quality,
                     CRandom& random, PlacementResult* result);

// Most instances of a filled cell at the quality (at most MAX_TILING).
uint32_t LayerFillCount(const ZoneLayer& layer, uint32_t quality);
// 36 - ((lo + r x (hi - lo)) / 255) x 72 from the model's height-offset bytes.
float LayerHeightOffset(const ZoneLayer& layer, uint32_t modelIndex, CRandom& random);
// The layer's sub-model when it has one and a draw is not above its
// probability, else null (no draw without a sub-model).
const ZoneLayerModel* LayerPickSubModel(const ZoneLayer& layer, CRandom& random);

// The generator's seed at a vertex: ((((row << 2) ^ col) << 6 ^ seed) << 8)
// ^ RandomTable[(index + row x col) mod 256].
uint32_t ZnPlaceSeed(uint32_t row, uint32_t col, uint32_t index, uint8_t seed);

}  // namespace MapZone
