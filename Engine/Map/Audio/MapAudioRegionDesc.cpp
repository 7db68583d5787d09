/*
 * Builds regions from descriptions, reads descriptions back off regions, and fills them from
 * stored map records. Each direction has a step for the kind (source or override) and one for the
 * shape, and overload resolution on the region's base classes picks the right pair. Creating and
 * describing each switch over the region type, so a new type needs a case in both. A description
 * holds bare pointers to names and points that belong to a region or a stored region, so it must
 * not outlive them.
 */
#include "Engine/Map/Audio/MapAudioRegionDesc.h"

#include "Core/Platform/Common/Mem.h"

namespace NMapAudio {

namespace {

using Desc = CMapAudioRegionDesc;

// TShape and TYPE are deduced from the base class of the region: a CMapAudioSphereSource matches
// here through TMapAudioSource, and the override overload drops out because its deduction fails.
template <class TShape, uint32_t TYPE>
void MapAudioApplyKind(TMapAudioSource<TShape, TYPE>* region, const Desc& desc) {
    region->SetSourceNames(desc.sourceDay, desc.sourceNight);
}

template <class TShape, uint32_t TYPE>
void MapAudioApplyKind(TMapAudioOverride<TShape, TYPE>* region, const Desc& desc) {
    region->SetAmbienceNames(desc.ambienceDay, desc.ambienceNight);
    // A new region's fader is still at 0, so this only sets the name; the script starts from a
    // later Update() once the interior is audible.
    region->SetInteriorName(desc.interior);
    region->SetExteriorVolume(desc.exteriorVolume);
    region->SetPriority(desc.priority);
    region->SetOverrideMode(desc.overrideMode);
    // A band that isn't positive is refused after an assertion, and the new region then keeps its
    // initial band of 1.
    region->SetFadeBand(desc.fadeBand);
}

void MapAudioApplyShape(CMapAudioPolygon* region, const Desc& desc) {
    region->SetPoints(desc.points, desc.pointCount);
    region->SetHeight(desc.height);
}

void MapAudioApplyShape(CMapAudioCylinder* region, const Desc& desc) {
    region->SetPosition(desc.position);
    region->SetHeight(desc.height);
    region->SetRadius(desc.radius);
}

void MapAudioApplyShape(CMapAudioSphere* region, const Desc& desc) {
    region->SetPosition(desc.position);
    region->SetRadius(desc.radius);
}

// Takes the source class and not CMapAudioPoint, because SetPosition() exists only there, and both
// setters there also pass the value on to the two players.
void MapAudioApplyShape(CMapAudioPointSource* region, const Desc& desc) {
    region->SetPosition(desc.position);
    region->SetOrientation(desc.orientation);
}

template <class TRegion>
CMapAudioRegion* MapAudioMake(IMapAudioWeights* owner, const Desc& desc, uint64_t id) {
    // Ownership goes to the caller as a bare pointer. Deleting it through CMapAudioRegion is
    // right, as that destructor is virtual, and it stops the players.
    auto* region = new TRegion(owner, id, desc.flags);
    MapAudioApplyKind(region, desc);
    MapAudioApplyShape(region, desc);
    return region;
}

template <class TShape, uint32_t TYPE>
void MapAudioDescribeKind(const TMapAudioSource<TShape, TYPE>& region, Desc* desc) {
    // The names point into the players' own buffers, so they change with the next name set and end
    // with the region. Null means the player has no name, which is also the case after the engine
    // refused one.
    desc->sourceDay = region.GetPair().Day().GetName();
    desc->sourceNight = region.GetPair().Night().GetName();
}

template <class TShape, uint32_t TYPE>
void MapAudioDescribeKind(const TMapAudioOverride<TShape, TYPE>& region, Desc* desc) {
    desc->ambienceDay = region.GetPair().Day().GetName();
    desc->ambienceNight = region.GetPair().Night().GetName();
    desc->interior = region.GetInterior().GetName();
    desc->exteriorVolume = region.GetExteriorVolume();
    desc->priority = region.GetPriority();
    desc->overrideMode = region.GetOverrideMode();
    desc->fadeBand = region.GetFadeBand();
}

void MapAudioDescribeShape(const CMapAudioPolygon& region, Desc* desc) {
    // Points into the region's own array, so a later SetPoints() can leave this pointer stale.
    desc->points = region.GetPoints().Ptr();
    desc->pointCount = region.GetPoints().Count();
    desc->height = region.GetHeight();
}

void MapAudioDescribeShape(const CMapAudioCylinder& region, Desc* desc) {
    desc->position = region.GetPosition();
    desc->height = region.GetHeight();
    desc->radius = region.GetRadius();
}

void MapAudioDescribeShape(const CMapAudioSphere& region, Desc* desc) {
    desc->position = region.GetPosition();
    desc->radius = region.GetRadius();
}

// The base shape is enough here, unlike when applying, since both getters are declared on it.
void MapAudioDescribeShape(const CMapAudioPoint& region, Desc* desc) {
    desc->position = region.GetPosition();
    desc->orientation = region.GetOrientation();
}

template <class TRegion>
bool MapAudioDescribe(const CMapAudioRegion& region, Desc* desc) {
    // The cast is unchecked. It holds because the caller picks TRegion by GetType(), which each
    // class answers with its own TYPE.
    const auto& kind = static_cast<const TRegion&>(region);
    MapAudioDescribeKind(kind, desc);
    MapAudioDescribeShape(kind, desc);
    return true;
}

}  // namespace

CMapAudioRegion* MapAudioCreateRegion(IMapAudioWeights* owner, const Desc& desc, uint64_t id) {
    const uint32_t type = desc.type;
    switch (type) {
    case MAP_AUDIO_REGION_POINT_SOURCE: return MapAudioMake<CMapAudioPointSource>(owner, desc, id);
    case MAP_AUDIO_REGION_POLYGON_SOURCE: return MapAudioMake<CMapAudioPolygonSource>(owner, desc, id);
    case MAP_AUDIO_REGION_POLYGON_OVERRIDE: return MapAudioMake<CMapAudioPolygonOverride>(owner, desc, id);
    case MAP_AUDIO_REGION_CYLINDER_SOURCE: return MapAudioMake<CMapAudioCylinderSource>(owner, desc, id);
    case MAP_AUDIO_REGION_CYLINDER_OVERRIDE: return MapAudioMake<CMapAudioCylinderOverride>(owner, desc, id);
    case MAP_AUDIO_REGION_SPHERE_SOURCE: return MapAudioMake<CMapAudioSphereSource>(owner, desc, id);
    case MAP_AUDIO_REGION_SPHERE_OVERRIDE: return MapAudioMake<CMapAudioSphereOverride>(owner, desc, id);
    // An unknown type yields null after the assertion, so the caller has to test the result.
    default: ASSERT_SWITCH_DEFAULT(type); return nullptr;
    }
}

void MapAudioReadStoredRegion(const PackMapAudioRegion& record, MapAudioStoredRegion* out) {
    Desc& desc = out->desc;
    desc = {};
    // Copying bytes asks nothing of the record's alignment, but the literal sizes here and below
    // must match the fields on both sides.
    MemCopy(&desc.type, &record.regionType, 4);
    MemCopy(&desc.overrideMode, &record.overrideMode, 4);
    // The two lists run in step: fields[i] is read into out->names[i], and names[i] is then set to
    // that buffer. Reordering one alone would, for instance, put a day name in a night field.
    const NPackFile::TPackPtr<char16_t>* fields[5] = {&record.filenameSourceDay, &record.filenameAmbientDay,
                                                      &record.filenameSourceNight, &record.filenameAmbientNight,
                                                      &record.filenameInterior};
    const char16_t** names[5] = {&desc.sourceDay, &desc.ambienceDay, &desc.sourceNight, &desc.ambienceNight,
                                 &desc.interior};
    for (unsigned i = 0; i < 5; ++i) {
        NPackFile::PackReadString(*fields[i], out->names[i], MAP_AUDIO_NAME_CHARS);
        *names[i] = out->names[i];
    }
    MemCopy(&desc.exteriorVolume, &record.exteriorVolume, 4);
    MemCopy(&desc.priority, &record.priority, 4);
    const float(*points)[3] = record.points.Data();
    // Without point data the record's count is ignored, so the loop below doesn't read through
    // null.
    const uint32_t count = points ? record.points.Count() : 0;
    out->points.SetCount(count);
    // Each stored point is three floats, so this relies on Vec3 being just as large.
    for (uint32_t i = 0; i < count; ++i)
        MemCopy(&out->points[i], points[i], sizeof(Vec3));
    // Taken only after SetCount(), since resizing may move the storage.
    desc.points = out->points.Ptr();
    desc.pointCount = count;
    MemCopy(&desc.position, record.position, sizeof(Vec3));
    MemCopy(&desc.orientation, record.orientation, sizeof(Vec3));
    MemCopy(&desc.fadeBand, &record.fadeBand, 4);
    MemCopy(&desc.height, &record.height, 4);
    MemCopy(&desc.radius, &record.radius, 4);
    MemCopy(&desc.flags, &record.flags, 4);
    // The id goes beside the description, not into it, as MapAudioCreateRegion() takes it as an
    // argument of its own.
    MemCopy(&out->id, &record.guid, 8);
}

// The description is reset first, so fields the type doesn't have keep their defaults: a sphere
// source leaves the points, height and interior name untouched.
bool MapAudioDescribeRegion(const CMapAudioRegion& region, Desc* desc) {
    *desc = {};
    const uint32_t type = region.GetType();
    desc->type = type;
    desc->flags = region.GetFlags();
    // Each case must name the class whose TYPE is that value, or the unchecked cast in
    // MapAudioDescribe() would read the wrong object.
    switch (type) {
    case MAP_AUDIO_REGION_POINT_SOURCE: return MapAudioDescribe<CMapAudioPointSource>(region, desc);
    case MAP_AUDIO_REGION_POLYGON_SOURCE: return MapAudioDescribe<CMapAudioPolygonSource>(region, desc);
    case MAP_AUDIO_REGION_POLYGON_OVERRIDE: return MapAudioDescribe<CMapAudioPolygonOverride>(region, desc);
    case MAP_AUDIO_REGION_CYLINDER_SOURCE: return MapAudioDescribe<CMapAudioCylinderSource>(region, desc);
    case MAP_AUDIO_REGION_CYLINDER_OVERRIDE: return MapAudioDescribe<CMapAudioCylinderOverride>(region, desc);
    case MAP_AUDIO_REGION_SPHERE_SOURCE: return MapAudioDescribe<CMapAudioSphereSource>(region, desc);
    case MAP_AUDIO_REGION_SPHERE_OVERRIDE: return MapAudioDescribe<CMapAudioSphereOverride>(region, desc);
    // On false, the type and flags are already filled in and the rest is at its defaults.
    default: ASSERT_SWITCH_DEFAULT(type); return false;
    }
}

}  // namespace NMapAudio
