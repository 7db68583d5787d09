/*
 * Keeps a map's areas under 64-bit tokens and answers which polygon lies at a point. AreaCreate
 * has Load turn each stored record into an AreaData, which AddArea checks, builds into a polygon
 * or volume object and enters in two places: the hash table by token and the box tree by its
 * bounds. FindAreaAt asks the tree for nearby boxes, then filters them by flags and by the exact
 * outline. Table and tree must hold the same areas, since the tree keeps bare pointers;
 * DestroyArea takes an area out of both.
 */
#include "Engine/Map/Area/Area.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Area/AreaFormat.h"
#include "Engine/Services/Polygon/Polygon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kAreaBuckets = 1024;
// Half the edge of the cube the box tree spans. With 65535 steps over 120000 units, one step of
// the index is about 1.83 units, and boxes are rounded to it.
constexpr float kAreaWorldExtent = 60000.0f;
// How far above and below a query point an area's box is looked for.
constexpr float kAreaQueryReach = 10.0f;

bool AreaIsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether the data can become an area: a known type, points for a polygon,
// and finite numbers throughout.
bool AreaIsFit(const AreaData& data) {
    if (data.type == AREA_TYPE_POLYGON)
        return !data.points.empty() && std::isfinite(data.height) &&
               std::all_of(data.points.begin(), data.points.end(), AreaIsFinite);
    return AreaIsFinite(data.position) && AreaIsFinite(data.extents) && AreaIsFinite(data.pointInterior) &&
           AreaIsFinite(data.pointExterior) &&
           std::all_of(data.portals.begin(), data.portals.end(), [](const AreaPortal& portal) {
               return AreaIsFinite(portal.position) && AreaIsFinite(portal.rotation) && AreaIsFinite(portal.extents);
           });
}

// A stored float3, which may lie at any address.
Vec3 AreaVec(const void* stored) {
    // Records are packed to single bytes, so a float can lie off its natural alignment: a volume's
    // position starts 34 bytes into its record. Copying avoids reading it through a Vec3 pointer.
    Vec3 v;
    MemCopy(&v, stored, sizeof(v));
    return v;
}

// Keeps its points twice in the same order: in full for GetData, and as x and y for the outline
// test.
class CAreaPolygon final : public NMap::CArea {
public:
    CAreaPolygon(uint64_t token, const AreaData& data) : CArea(token, data), m_height(data.height) {
        m_points.SetGrowSize(7);
        m_outline.SetGrowSize(7);
        for (const Vec3& point : data.points) {
            m_points.Add(point);
            m_outline.Add(Vec2{point.x, point.y});
        }
    }

    void GetData(AreaData* out) const override {
        CArea::GetData(out);
        out->points.assign(m_points.begin(), m_points.end());
        out->height = m_height;
    }
    // The point's z plays no part here; height is judged by the box query in FindAreaAt alone. A
    // polygon at z 0 with height 100 has a box from -100 to 0. A query at z -105 spans -115 to -95
    // and meets it, while one at -130 spans -140 to -120 and does not.
    bool Contains(const Vec3& point) const override {
        return PolygonPointInside2D(Vec2{point.x, point.y}, m_outline.Ptr(), m_outline.Count()) != 0;
    }

private:
    TFArray<Vec3> m_points;
    TFArray<Vec2> m_outline;
    float m_height;
};

class CAreaVolume final : public NMap::CArea {
public:
    CAreaVolume(uint64_t token, const AreaData& data)
        : CArea(token, data),
          m_portals(data.portals),
          m_min{data.position.x - data.extents.x, data.position.y - data.extents.y, data.position.z - data.extents.z},
          m_max{data.position.x + data.extents.x, data.position.y + data.extents.y, data.position.z + data.extents.z},
          m_pointInterior(data.pointInterior),
          m_pointExterior(data.pointExterior) {}

    void GetData(AreaData* out) const override {
        CArea::GetData(out);
        // Recovers centre and half size from the corners: position 100 with extent 10 is kept as
        // 90 and 110, giving 200 / 2 = 100 and 20 / 2 = 10.
        out->position = Vec3{(m_min.x + m_max.x) / 2, (m_min.y + m_max.y) / 2, (m_min.z + m_max.z) / 2};
        out->extents = Vec3{(m_max.x - m_min.x) / 2, (m_max.y - m_min.y) / 2, (m_max.z - m_min.z) / 2};
        out->pointInterior = m_pointInterior;
        out->pointExterior = m_pointExterior;
        out->portals = m_portals;
    }
    // Volumes are found through their portals, never by a point.
    bool Contains(const Vec3&) const override { return false; }

private:
    std::vector<AreaPortal> m_portals;
    Vec3 m_min;
    Vec3 m_max;
    Vec3 m_pointInterior;
    Vec3 m_pointExterior;
};

// The box an area is indexed by: a volume's own, a polygon's points with its
// height above the lowest (z grows downwards).
void AreaBox(const AreaData& data, Vec3* min, Vec3* max) {
    if (data.type == AREA_TYPE_VOLUME) {
        *min = Vec3{data.position.x - data.extents.x, data.position.y - data.extents.y,
                    data.position.z - data.extents.z};
        *max = Vec3{data.position.x + data.extents.x, data.position.y + data.extents.y,
                    data.position.z + data.extents.z};
        return;
    }
    *min = *max = data.points.front();
    // The first point seeds both corners, so the points must not be empty; AddArea makes sure of
    // that with AreaIsFit before it calls this.
    for (const Vec3& point : data.points) {
        *min = Vec3{std::min(min->x, point.x), std::min(min->y, point.y), std::min(min->z, point.z)};
        *max = Vec3{std::max(max->x, point.x), std::max(max->y, point.y), std::max(max->z, point.z)};
    }
    // Smaller z is higher up, so the height comes off the minimum: points at z 0 with height 100
    // give -100 to 0.
    min->z -= data.height;
}

// The data of a stored area record.
void AreaFromRecord(const PackMapAreaV4& record, AreaData* data) {
    // Copied for an unknown type too, so that AddArea can name it in its error; neither branch
    // below runs then.
    data->type = record.type;
    data->floor = record.floor;
    data->flags = record.flags;
    if (record.type == AREA_TYPE_VOLUME) {
        data->position = AreaVec(record.volume.position);
        data->extents = AreaVec(record.volume.extents);
        data->pointInterior = AreaVec(record.volume.pointInterior);
        data->pointExterior = AreaVec(record.volume.pointExterior);
        const unsigned portals = record.volume.portals.Count();
        const PackMapAreaPortalV4* portal = record.volume.portals.Data();
        // Fields are copied by name because the stored portal has extents before rotation, and
        // AreaPortal has them the other way round.
        for (unsigned p = 0; p < portals; ++p)
            data->portals.push_back(
                AreaPortal{AreaVec(portal[p].position), AreaVec(portal[p].rotation), AreaVec(portal[p].extents)});
    } else if (record.type == AREA_TYPE_POLYGON) {
        const unsigned points = record.polygon.points.Count();
        const float(*point)[3] = record.polygon.points.Data();
        for (unsigned p = 0; p < points; ++p)
            data->points.push_back(AreaVec(point[p]));
        data->height = record.polygon.height;
    }
}

}  // namespace

namespace NMap {

CArea::CArea(uint64_t token, const AreaData& data)
    : THashKeyVal<uint64_t>(token), m_type(data.type), m_floor(data.floor), m_flags(data.flags) {}

// Resets everything in out, so an override must call this before it fills in its own fields.
void CArea::GetData(AreaData* out) const {
    *out = AreaData{};
    out->type = m_type;
    out->floor = m_floor;
    out->flags = m_flags;
}

CAreaContext::CAreaContext()
    : m_areas(kAreaBuckets, MEM_ARENA_DEFAULT),
      m_tree(Vec3{-kAreaWorldExtent, -kAreaWorldExtent, -kAreaWorldExtent},
             Vec3{kAreaWorldExtent, kAreaWorldExtent, kAreaWorldExtent}),
      m_candidates(MEM_ARENA_DEFAULT) {
    m_areas.Init(kAreaBuckets);
    m_candidates.SetGrowSize(64);
}

CAreaContext::~CAreaContext() {
    // Deleting an area unlinks it from the table, so Head moves on until the table is empty. The
    // tree is still alive here, as members are destroyed after this body.
    while (CArea* area = m_areas.Head())
        DestroyArea(area);
    m_areas.Destroy();
}

uint64_t CAreaContext::AddArea(const AreaData& data, uint64_t token) {
    if (data.type != AREA_TYPE_POLYGON && data.type != AREA_TYPE_VOLUME) {
        LogMsg(LOG_SEVERITY_ERROR, "Area: Area %llx has the unknown type %u and is left out",
               (unsigned long long)token, data.type);
        return AREA_ID_INVALID;
    }
    if (m_areas.Find(token)) {
        LogMsg(LOG_SEVERITY_ERROR, "Area: Area %llx is given twice; the second is left out", (unsigned long long)token);
        return AREA_ID_INVALID;
    }
    if (!AreaIsFit(data)) {
        LogMsg(LOG_SEVERITY_ERROR, "Area: Area %llx has no points or a coordinate that is not finite and is left out",
               (unsigned long long)token);
        return AREA_ID_INVALID;
    }
    CArea* area = data.type == AREA_TYPE_VOLUME ? static_cast<CArea*>(new CAreaVolume(token, data))
                                                : static_cast<CArea*>(new CAreaPolygon(token, data));
    Vec3 min, max;
    AreaBox(data, &min, &max);
    // The tree holds the address as a plain key, made from a CArea pointer because FindAreaAt
    // casts it back to that type. The area keeps the handle so that DestroyArea can remove the
    // entry.
    area->m_treeEntry = m_tree.Insert(m_tree.QuantizeMinMax(min, max), reinterpret_cast<uintptr_t>(area));
    m_areas.Add(area);
    return token;
}

void CAreaContext::DestroyArea(CArea* area) {
    // The tree entry has to go before the area, or a later query would return a pointer to freed
    // memory.
    if (area->m_treeEntry)
        m_tree.Remove(area->m_treeEntry);
    // The area's links leave the table as it goes.
    delete area;
}

void CAreaContext::RemoveArea(uint64_t token) {
    CArea* area = m_areas.Find(token);
    ASSERTMSG(area, "area != NULL");
    if (area)
        DestroyArea(area);
}

uint64_t CAreaContext::FindAreaAt(const Vec3& position, uint32_t allowedFlags, uint32_t excludedFlags) {
    ASSERTMSG(AreaIsFinite(position), "position.x * 0 == 0 && position.y * 0 == 0 && position.z * 0 == 0");
    if (!AreaIsFinite(position))
        return AREA_ID_INVALID;
    const Vec3 reach = {kAreaQueryReach, kAreaQueryReach, kAreaQueryReach};
    const BoxTreeBox box =
        m_tree.QuantizeMinMax(Vec3{position.x - reach.x, position.y - reach.y, position.z - reach.z},
                              Vec3{position.x + reach.x, position.y + reach.y, position.z + reach.z});
    // The tree's results and m_candidates are shared by all calls, so both are cleared of the last
    // query, and two calls on one context must not overlap.
    m_tree.ResetResults();
    m_tree.Query(box, nullptr, nullptr);
    m_candidates.Trim(0);
    for (const uintptr_t key : m_tree.GetResults())
        m_candidates.Add(reinterpret_cast<CArea*>(key));
    m_tree.ResetResults();
    for (const CArea* area : m_candidates) {
        const uint32_t flags = area->GetFlags();
        // An area passes if it has no flag outside allowedFlags and none in excludedFlags. Flags
        // 0x2 fail with allowed 0, pass with allowed 0x3, and fail again once 0x2 is excluded;
        // flags 0 pass whatever the masks. Among overlapping areas the first in the tree's order
        // wins.
        if (!(flags & ~allowedFlags) && !(flags & excludedFlags) && area->Contains(position))
            return area->GetKey();
    }
    return AREA_ID_INVALID;
}

// Appends to out without clearing it, in the same table order as GetAllTokens, so the two lists
// match by index if no area is added or removed between the calls.
void CAreaContext::GetAllAreaData(std::vector<AreaData>* out) {
    for (const CArea* area = m_areas.Head(); area; area = m_areas.Next(area)) {
        out->emplace_back();
        area->GetData(&out->back());
    }
}

void CAreaContext::GetAreaData(uint64_t token, AreaData* out) {
    const CArea* area = m_areas.Find(token);
    ASSERTMSG(area, "area != NULL");
    if (area)
        area->GetData(out);
}

void CAreaContext::GetAllTokens(std::vector<uint64_t>* out) {
    for (const CArea* area = m_areas.Head(); area; area = m_areas.Next(area))
        out->push_back(area->GetKey());
}

void CAreaContext::Load(IPackFile* packFile) {
    const auto* chunk = static_cast<const PackMapAreasV4*>(
        PackFileLockChunkChecked(packFile, MAP_AREA_FOURCC, MAP_AREA_VERSION, g_packMapAreasV4Def));
    if (!chunk)
        return;
    const unsigned count = chunk->areas.Count();
    const unsigned toolCount = chunk->areaTools.Count();
    // A mismatch is just logged: the editor entries are not read here, and the areas load all the
    // same.
    if (toolCount && toolCount != count)
        LogMsg(LOG_SEVERITY_ERROR, "Area: %u editor entries for %u areas are ignored", toolCount, count);
    const PackMapAreaV4* records = chunk->areas.Data();
    for (unsigned i = 0; i < count; ++i) {
        // Made anew for each record, because AreaFromRecord appends to the points and portals
        // already there.
        AreaData data;
        AreaFromRecord(records[i], &data);
        const uint64_t token = records[i].token;
        AddArea(data, token);
    }
    // Released after the last record is read; the areas hold their own copies and keep no pointer
    // into the chunk.
    packFile->UnlockChunk(MAP_AREA_FOURCC);
}

}  // namespace NMap

IMapModule* AreaCreate(NMap::IMap*, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* context = new NMap::CAreaContext();
    if (packFile)
        context->Load(packFile);
    return context;
}

void AreaDestroy(IMapModule* module, uint32_t) { delete module; }
