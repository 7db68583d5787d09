/*
 * Turns the content's audio definitions into map audio regions and hands them, with a map's
 * ambience files, to a map audio context. AuStartMapSounds collects the definitions,
 * AuMapSoundsAdd walks them, and AuMapRegionFromDef converts one at a time: the location fixes the
 * shape and a source type first, then the source or override data fills in the rest. One
 * AuMapRegion is reused for the whole walk, so each conversion clears it before filling it.
 */
#include "Game/Audio/AuMapSounds.h"

#include "Engine/Map/Audio/MapAudioRegion.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"

#include "Core/Common/Guid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t AU_CONTENT_AUDIO_TYPE = 50;
constexpr uint32_t AU_CONTENT_AUDIO_SOURCE = 0;  // Audio.Type

// A GUID 7E5A0015-0000-4000-8000-000000000021 gives 0x7E5A001500000021. Its last four bytes are 00
// 00 00 21, loaded as a little-endian word and swapped back so that they read in written order. A
// definition without a GUID gets id 0.
uint64_t AuMapRegionId(const Guid* guid) {
    if (!guid)
        return 0;
    uint32_t tail = 0;
    std::memcpy(&tail, guid->data4 + 4, sizeof(tail));
    return uint64_t(guid->data1) << 32 | __builtin_bswap32(tail);
}

Vec3 AuMapPoint(const Content::ContentFloat4* point) {
    return point ? Vec3{point->v[0], point->v[1], point->v[2]} : Vec3{};
}

// The shape's fields and the region type of a source (override: + 1).
bool AuMapRegionShape(const Content::ILocationDef& location, AuMapRegion* out, uint32_t* sourceType) {
    CMapAudioRegionDesc& desc = out->desc;
    if (const Content::ILocationSphere* sphere = location.GetLocationSphere()) {
        desc.position = AuMapPoint(sphere->GetCenter());
        desc.radius = sphere->GetRadius();
        *sourceType = NMapAudio::MAP_AUDIO_REGION_SPHERE_SOURCE;
    } else if (const Content::ILocationCylinder* cylinder = location.GetLocationCylinder()) {
        desc.position = AuMapPoint(cylinder->GetCenter());
        desc.radius = cylinder->GetRadius();
        desc.height = cylinder->GetHeight();
        *sourceType = NMapAudio::MAP_AUDIO_REGION_CYLINDER_SOURCE;
    } else if (const Content::ILocationPoly* poly = location.GetLocationPoly()) {
        // The outline lies at the bottom of its z range (z grows downward)
        // and reaches up by the range.
        const Content::ContentFloat2 range = poly->GetZRange();
        // A range of 10,30 or 30,10 gives bottom 30 and height 20, so the order of the two ends
        // does not matter.
        const float bottom = std::max(range.v[0], range.v[1]);
        desc.height = std::abs(range.v[1] - range.v[0]);
        const Content::ContentFloat2* points = poly->GetPointsArray();
        // A missing point array counts as an empty outline, whatever count the definition reports.
        const uint32_t count = points ? poly->GetPointsCount() : 0;
        out->points.SetCount(count);
        for (uint32_t i = 0; i < count; ++i)
            out->points[i] = Vec3{points[i].v[0], points[i].v[1], bottom};
        *sourceType = NMapAudio::MAP_AUDIO_REGION_POLYGON_SOURCE;
    } else if (const Content::ILocationPoint* point = location.GetLocationPoint()) {
        desc.position = AuMapPoint(point->GetPoint());
        *sourceType = NMapAudio::MAP_AUDIO_REGION_POINT_SOURCE;
    } else {
        // The shape is none of the four above, such as a multipoint; the caller drops the
        // definition.
        return false;
    }
    // Taken only after the outline is filled, because resizing the array can move its storage. The
    // description borrows this pointer, so it holds only while out->points stays unchanged. Other
    // shapes get a count of 0 from the trimmed array.
    desc.points = out->points.Ptr();
    desc.pointCount = out->points.Count();
    return true;
}

}  // namespace

bool AuMapRegionFromDef(const Content::IAudioDef& def, AuMapRegion* out) {
    CMapAudioRegionDesc& desc = out->desc;
    desc = {};
    out->points.Trim(0);
    const Content::ILocationDef* location = def.GetLocation();
    uint32_t type = 0;
    if (!location || !AuMapRegionShape(*location, out, &type))
        return false;
    // The source data counts only when the definition's type says source; the override is tried
    // for whatever is left.
    const Content::IAudioSource* source = def.GetType() == AU_CONTENT_AUDIO_SOURCE ? def.GetAudioSource() : nullptr;
    const Content::IAudioOverride* override = def.GetAudioOverride();
    if (source) {
        desc.sourceDay = source->GetFileSourceDay().m_str;
        desc.sourceNight = source->GetFileSourceNight().m_str;
    } else if (override && type != NMapAudio::MAP_AUDIO_REGION_POINT_SOURCE) {
        // Each override region type directly follows its source type, so polygon source becomes
        // polygon override. A point has no such partner, which is why the condition above keeps it
        // out.
        type += 1;
        desc.ambienceDay = override->GetFileAmbientDay().m_str;
        desc.ambienceNight = override->GetFileAmbientNight().m_str;
        desc.interior = override->GetFileInterior().m_str;
        desc.exteriorVolume = override->GetExteriorVolume();
        desc.fadeBand = override->GetFadeBand();
        desc.priority = uint32_t(override->GetPriority());
        desc.overrideMode = override->GetAudioOverrideMode();
    } else {
        return false;
    }
    desc.type = type;
    desc.flags = (def.GetDisabled() ? uint32_t(NMapAudio::MAP_AUDIO_REGION_DISABLED) : 0u) |
                 (def.GetUnderwater() ? uint32_t(NMapAudio::MAP_AUDIO_REGION_UNDERWATER) : 0u);
    out->id = AuMapRegionId(def.GetGuid());
    return true;
}

void AuMapSoundsAdd(IMapAudioContext* audio, const Content::IMapDef* map,
                    const std::vector<const Content::IAudioDef*>& defs) {
    if (map) {
        audio->SetSurfaceAmbience(map->GetFileAudioDaySurface().m_str, map->GetFileAudioNightSurface().m_str);
        audio->SetUnderwaterAmbience(map->GetFileAudioDayUnderwater().m_str,
                                     map->GetFileAudioNightUnderwater().m_str);
    }
    // Its description points into its own array, which the next definition overwrites; an outline
    // needed after AddRegion returns has to be copied there.
    AuMapRegion region;
    for (const Content::IAudioDef* def : defs)
        if (def && AuMapRegionFromDef(*def, &region))
            audio->AddRegion(region.desc, region.id);
}

void AuStartMapSounds(uint32_t mapId) {
    IMapAudioContext* audio = MapThunkGetAudio();
    const Content::CContext* content = CnContextGet();
    if (!audio || !content)
        return;
    std::vector<const Content::IAudioDef*> defs;
    uint32_t cursor = 0;
    // The cast relies on the content type: everything listed under type 50 is taken to be an audio
    // definition.
    while (const Content::IContentDef* def = content->GetNext(AU_CONTENT_AUDIO_TYPE, &cursor))
        defs.push_back(static_cast<const Content::IAudioDef*>(def));
    AuMapSoundsAdd(audio, content->GetMap(mapId), defs);
}
