#pragma once
// "AREA" (module 27): the map's named regions, flat polygons with a height
// and boxes with portals, each under a 64-bit token, indexed by their boxes
// for point queries (docs/map-data.md).

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Structure/BoxTree.h"

#include <cstdint>
#include <vector>

inline constexpr uint64_t AREA_ID_INVALID = ~uint64_t(0);

enum : uint32_t {
    AREA_TYPE_POLYGON = 0,
    AREA_TYPE_VOLUME = 1,
};

struct AreaPortal {
    Vec3 position;
    Vec3 rotation;
    Vec3 extents;
    bool operator==(const AreaPortal&) const = default;
};

// What AddArea takes and GetAreaData gives back.
struct AreaData {
    uint32_t type = AREA_TYPE_POLYGON;
    int32_t floor = 0;
    std::vector<Vec3> points;  // polygon
    float height = 0.0f;       // polygon: how far it reaches above its lowest point
    std::vector<AreaPortal> portals;  // volume
    Vec3 position = {};               // volume: the box is position +- extents
    Vec3 extents = {};
    Vec3 pointInterior = {};
    Vec3 pointExterior = {};
    uint32_t flags = 0;
};

namespace NMap {

class CAreaContext;

class CArea : public THashKeyVal<uint64_t> {
public:
    CArea(uint64_t token, const AreaData& data);
    virtual ~CArea() = default;
    CArea(const CArea&) = delete;
    CArea& operator=(const CArea&) = delete;

    virtual void GetData(AreaData* out) const;
    virtual bool Contains(const Vec3& point) const = 0;

    uint32_t GetFlags() const { return m_flags; }
    BoxTreeHandle* m_treeEntry = nullptr;

private:
    uint32_t m_type;
    int32_t m_floor;
    uint32_t m_flags;
};

class CAreaContext final : public IAreaContext {
public:
    CAreaContext();
    ~CAreaContext() override;
    CAreaContext(const CAreaContext&) = delete;
    CAreaContext& operator=(const CAreaContext&) = delete;

    void Advance(float) override {}
    uint64_t AddArea(const AreaData& data, uint64_t token) override;
    void RemoveArea(uint64_t token) override;
    uint64_t FindAreaAt(const Vec3& position, uint32_t allowedFlags, uint32_t excludedFlags) override;
    void GetAllAreaData(std::vector<AreaData>* out) override;
    void GetAreaData(uint64_t token, AreaData* out) override;
    void GetAllTokens(std::vector<uint64_t>* out) override;
    // Areas of another type, under a token already taken, or with no points
    // or a coordinate that is not finite are left out (an Error line each);
    // a tool array of another length than the areas' is ignored.
    void Load(IPackFile* packFile) override;

private:
    using AreaKey = THashKeyVal<uint64_t>;

    void DestroyArea(CArea* area);

    THashTable<CArea, AreaKey> m_areas;
    CBoxTree m_tree;
    TFArray<CArea*> m_candidates;
};

}  // namespace NMap

// The module table's procedures; never fails. A map without chunk "area"
// has no areas.
IMapModule* AreaCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void AreaDestroy(IMapModule* module, uint32_t id);
