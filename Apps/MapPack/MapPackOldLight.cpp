// Chunk "lght" at an older version (docs/map-chunks.md): the description's
// lights written in the layout of versions 1 to 15, as a file of that
// version held them, so that the conversion steps can be run on them.
//
//   lightversion <1-16>                        the version "lght" is written at
//   lightvolumeflood <x> <y> <z> [<name>]      the volume above's flood point
//                                              (versions 8 to 15) and name (7 to 15)
//
// Each layout keeps what it has a field for: version 1 the day group of
// each point light (type, elevation and azimuth 0), versions 1 to 4 no
// portals or volumes, versions 1 to 13 no portals, version 3 the curve's
// shape index without the noise bit, version 14 a portal's day fades. Before
// version 10 a volume light holds the images its statements give, up to the
// last index given (a file of those versions held three), from version 10
// all four. Broadphase ids count points, portals and volumes from 1.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Format/MfOldLight.h"
#include "Engine/Map/Format/MfOldLightFormat.h"

#include <bit>
#include <type_traits>

using NPackFile::CRecordHeap;
using NPackFile::TPackArray;

namespace {

bool MpkOldLightFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

bool MpkOldLightVersion(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t version = 0;
    if (!words.Number(MAP_LIGHT_VERSION, &version) || !version || !words.AtEnd())
        return MpkOldLightFail(reason, "lightversion needs a version of 1 to 16");
    desc->oldLights.version = version;
    return true;
}

bool MpkOldLightFlood(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    const std::vector<SMapPackLight>& lights = desc->lights.lights;
    if (lights.empty() || lights.back().kind != MPK_LIGHT_VOLUME)
        return MpkOldLightFail(reason, "lightvolumeflood follows no lightvolume");
    SMapPackOldVolume volume;
    volume.light = lights.size() - 1;
    if (!words.Vec(&volume.floodPoint))
        return MpkOldLightFail(reason, "lightvolumeflood needs a point");
    volume.name = words.Rest();
    desc->oldLights.volumes.push_back(volume);
    return true;
}

// What is being written: the description, the heap and its lights by kind
// (indices in the description's list).
struct MpkOldLightScene {
    const SMapPackDesc& desc;
    CRecordHeap* heap;
    std::vector<size_t> byKind[MPK_LIGHT_PORTAL + 1];
};

// A volume light's older fields: the given ones, or its centre and no name.
SMapPackOldVolume MpkOldVolume(const SMapPackDesc& desc, size_t index) {
    for (const SMapPackOldVolume& volume : desc.oldLights.volumes) {
        if (volume.light == index)
            return volume;
    }
    return {index, desc.lights.lights[index].position, {}};
}

// count zero-filled records as an array field; null when the heap is full.
template <class T>
T* MpkOldArray(CRecordHeap* heap, size_t count, TPackArray<T>* array) {
    T* records = MpkNew<T>(heap, count);
    if (records)
        array->Set(records, uint32_t(count));
    return records;
}

bool MpkOldPoint(CRecordHeap* heap, const Vec3& point, TPackArray<float[3]>* array) {
    auto* record = MpkOldArray(heap, 1, array);
    if (record)
        MemCopy(record, &point, sizeof(point));
    return record != nullptr;
}

template <class TLight>
void MpkOldLightFill(const PackMapLight& from, TLight* to) {
    MemCopy(to->position, from.position, sizeof(from.position));
    MemCopy(to->color, from.color, sizeof(from.color));
    to->intensity = from.intensity;
    to->nearDistance = from.nearDistance;
    to->farDistance = from.farDistance;
    if constexpr (requires { to->flags; })
        to->flags = from.flags;
}

void MpkOldCurveFill(const PackMapCurve& from, PackMapCurve* to) {
    *to = from;
}

// Version 3's curve: the shape's index (17 for the shape that came later;
// 0 without a shape bit).
void MpkOldCurveFill(const PackMapCurve& from, PackMapCurveV3* to) {
    const uint32_t shapes = from.curveType & MAP_CURVE_TYPE_SHAPES;
    *to = {from.gust, from.gustFreq, from.noise, from.phase, shapes ? uint32_t(std::countr_zero(shapes)) : 0u};
}

// A point light as a light of version 1 (its day group) or as a group.
template <class TGroup>
bool MpkOldGroupFill(CRecordHeap* heap, const SMapPackLight& light, TGroup* to) {
    if constexpr (std::is_same_v<TGroup, PackMapLightV1>) {
        MpkOldLightFill(light.groups[0], to);
        return true;
    } else {
        if constexpr (requires { to->guid; })
            to->guid = light.guid;
        auto* lights = MpkOldArray(heap, MAP_LIGHT_GROUPS, &to->lights);
        if (!lights)
            return false;
        for (uint32_t k = 0; k < MAP_LIGHT_GROUPS; ++k)
            MpkOldLightFill(light.groups[k], &lights[k]);
        if constexpr (requires { to->curves; }) {
            auto* curve = MpkOldArray(heap, 1, &to->curves);
            if (!curve)
                return false;
            MpkOldCurveFill(light.curve, curve);
        }
        return true;
    }
}

bool MpkOldImagesFill(CRecordHeap* heap, const SMapPackLight& light, TPackArray<PackMapVolumeImage>* to) {
    auto* images = MpkOldArray(heap, MAP_VOLUME_IMAGE_TYPES, to);
    for (uint32_t k = 0; images && k < MAP_VOLUME_IMAGE_TYPES; ++k) {
        if (!MapPackLightImage(light.images[k], heap, &images[k]))
            return false;
    }
    return images != nullptr;
}

// Before version 10: the images up to the last one given, one size each.
bool MpkOldImagesFill(CRecordHeap* heap, const SMapPackLight& light, TPackArray<PackMapVolumeImageV6>* to) {
    uint32_t count = 0;
    for (uint32_t k = 0; k < MAP_VOLUME_IMAGE_TYPES; ++k) {
        if (light.images[k].embedded || !light.images[k].file.empty())
            count = k + 1;
    }
    auto* images = MpkOldArray(heap, count, to);
    // Each made as the newest layout holds it (in the heap, whose records
    // its references reach), then stored in the old one.
    auto* image = MpkNew<PackMapVolumeImage>(heap, 1);
    for (uint32_t k = 0; images && image && k < count; ++k) {
        *image = {};
        if (!MapPackLightImage(light.images[k], heap, image))
            return false;
        images[k].filename.Set(image->filename.Get());
        images[k].dims = image->dims[0];
        images[k].format = image->format;
        images[k].image.Set(image->image.Data(), image->image.Count());
    }
    return images && image;
}

template <class TVolume>
bool MpkOldVolumeFill(const MpkOldLightScene& scene, size_t index, TVolume* to) {
    const SMapPackLight& light = scene.desc.lights.lights[index];
    const SMapPackOldVolume old = MpkOldVolume(scene.desc, index);
    to->guid = light.guid;
    MemCopy(to->intensities, light.intensities, sizeof(light.intensities));
    if constexpr (requires { to->minExt; }) {
        const Vec3 lo = {light.position.x - light.extents.x, light.position.y - light.extents.y,
                         light.position.z - light.extents.z};
        const Vec3 hi = {light.position.x + light.extents.x, light.position.y + light.extents.y,
                         light.position.z + light.extents.z};
        MemCopy(to->minExt, &lo, sizeof(lo));
        MemCopy(to->maxExt, &hi, sizeof(hi));
    } else {
        MemCopy(to->position, &light.position, sizeof(light.position));
        MemCopy(to->extents, &light.extents, sizeof(light.extents));
    }
    if constexpr (requires { to->name; }) {
        if (!old.name.empty())
            to->name.Set(MapPackWideDup(scene.heap, old.name));
    }
    if constexpr (requires { to->floodPoint; })
        MemCopy(to->floodPoint, &old.floodPoint, sizeof(old.floodPoint));
    if constexpr (requires { to->floodPoints; }) {
        if (!MpkOldPoint(scene.heap, old.floodPoint, &to->floodPoints))
            return false;
    }
    return MpkOldImagesFill(scene.heap, light, &to->images);
}

template <class TPortal>
bool MpkOldPortalFill(CRecordHeap* heap, const SMapPackLight& light, TPortal* to) {
    to->guid = light.guid;
    auto* corners = MpkOldArray(heap, light.points.size(), &to->points);
    if (!corners)
        return false;
    MemCopy(corners, light.points.data(), light.points.size() * sizeof(Vec3));
    if constexpr (requires { to->portalData; }) {
        auto* data = MpkOldArray(heap, MAP_LIGHT_GROUPS, &to->portalData);
        if (!data)
            return false;
        MemCopy(data, light.portal, sizeof(light.portal));
    } else {
        const PackMapPortalData& day = light.portal[0];
        to->fadeCamera = day.fadeCamera;
        to->fadeLight = day.fadeLight;
        to->lighten = day.lighten;
        to->darken = day.darken;
    }
    return true;
}

// The lights of one kind as an array field, each filled by fill (index in
// the description, record); with broadphase ids, each box goes to boxes.
template <class T, class TFill>
bool MpkOldFillAll(const MpkOldLightScene& scene, uint32_t kind, TPackArray<T>* array,
                   std::vector<BroadphaseRect>* boxes, TFill fill) {
    const std::vector<size_t>& indices = scene.byKind[kind];
    T* records = MpkOldArray(scene.heap, indices.size(), array);
    if (!records)
        return false;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (!fill(indices[i], &records[i]))
            return false;
        if constexpr (requires { records[i].broadId; }) {
            boxes->push_back(MapPackLightBox(scene.desc.lights.lights[indices[i]]));
            records[i].broadId = uint16_t(boxes->size());
        }
    }
    return true;
}

template <class TRoot>
TRoot* MpkOldRoot(const MpkOldLightScene& scene) {
    auto* root = MpkNew<TRoot>(scene.heap, 1);
    if (!root)
        return nullptr;
    CRecordHeap* heap = scene.heap;
    const std::vector<SMapPackLight>& lights = scene.desc.lights.lights;
    const auto group = [&](size_t index, auto* record) { return MpkOldGroupFill(heap, lights[index], record); };
    const auto portal = [&](size_t index, auto* record) { return MpkOldPortalFill(heap, lights[index], record); };
    const auto volume = [&](size_t index, auto* record) { return MpkOldVolumeFill(scene, index, record); };
    std::vector<BroadphaseRect> boxes;
    bool filled = true;
    if constexpr (requires { root->groups; })
        filled = MpkOldFillAll(scene, MPK_LIGHT_POINT, &root->groups, &boxes, group);
    if constexpr (requires { root->lights; })
        filled = MpkOldFillAll(scene, MPK_LIGHT_POINT, &root->lights, &boxes, group);
    if constexpr (requires { root->pointLights; })
        filled = MpkOldFillAll(scene, MPK_LIGHT_POINT, &root->pointLights, &boxes, group);
    if constexpr (requires { root->portalLights; })
        filled = filled && MpkOldFillAll(scene, MPK_LIGHT_PORTAL, &root->portalLights, &boxes, portal);
    if constexpr (requires { root->volumeLights; })
        filled = filled && MpkOldFillAll(scene, MPK_LIGHT_VOLUME, &root->volumeLights, &boxes, volume);
    if constexpr (requires { root->broadPhase; }) {
        MapPackBroadphaseBlob(boxes, heap, &root->broadPhase);
        root->maxBroadId = uint16_t(boxes.size() + 1);
    }
    return filled ? root : nullptr;
}

void* MpkOldLightRootAt(uint32_t version, const MpkOldLightScene& scene) {
    switch (version) {
    case 1:
        return MpkOldRoot<PackMapLightsV1>(scene);
    case 2:
        return MpkOldRoot<PackMapLightsV2>(scene);
    case 3:
        return MpkOldRoot<PackMapLightsV3>(scene);
    case 4:
        return MpkOldRoot<PackMapLightsV4>(scene);
    case 5:
        return MpkOldRoot<PackMapLightsV5>(scene);
    case 6:
        return MpkOldRoot<PackMapLightsV6>(scene);
    case 7:
        return MpkOldRoot<PackMapLightsV7>(scene);
    case 8:
        return MpkOldRoot<PackMapLightsV8>(scene);
    case 9:
        return MpkOldRoot<PackMapLightsV9>(scene);
    case 10:
        return MpkOldRoot<PackMapLightsV10>(scene);
    case 11:
    case 12:
        return MpkOldRoot<PackMapLightsV11>(scene);
    case 13:
        return MpkOldRoot<PackMapLightsV13>(scene);
    case 14:
        return MpkOldRoot<PackMapLightsV14>(scene);
    case 15:
        return MpkOldRoot<PackMapLightsV15>(scene);
    default:
        return nullptr;
    }
}

}  // namespace

bool MapPackOldLightKnows(const std::string& keyword) {
    return keyword == "lightversion" || keyword == "lightvolumeflood";
}

bool MapPackOldLightParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    return keyword == "lightversion" ? MpkOldLightVersion(words, desc, reason) : MpkOldLightFlood(words, desc, reason);
}

bool MapPackOldLightWrite(const SMapPackDesc& desc, CRecordHeap* heap, IPackFile* file) {
    const uint32_t version = desc.oldLights.version;
    if (version >= MAP_LIGHT_VERSION || !MapPackHasLights(desc))
        return true;
    MpkOldLightScene scene = {desc, heap, {}};
    for (size_t i = 0; i < desc.lights.lights.size(); ++i)
        scene.byKind[desc.lights.lights[i].kind].push_back(i);
    void* root = MpkOldLightRootAt(version, scene);
    return root && file->WriteChunk(MAP_LIGHT_FOURCC, version, g_mapLightVersions[version].rootType, root);
}
