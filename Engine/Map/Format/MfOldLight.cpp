// The conversion steps of the light chunk "lght". Each step gets the chunk
// at the previous version (read only) and already converted by field name
// into its own version, and fills in what the names cannot carry; what it
// adds comes from the filter's record heap.

#include "Engine/Map/Format/MfOldLight.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MfOldLightFormat.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cmath>
#include <cstring>
#include <span>

using NPackFile::CRecordHeap;
using NPackFile::TPackArray;

namespace {

// The bit each old curve type became in version 4.
constexpr uint32_t s_curveMapping[MF_LIGHT_CURVE_MAPPING_COUNT] = {
    1u << 0,  1u << 1,  1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,  1u << 8,
    1u << 9,  1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15, 1u << 16,
};

// The renderer mask bit version 5 set on every point light.
constexpr uint32_t MF_LIGHT_FLAG_POINT_MASK = 0x4;

// Names shown in a step's Error line when it refuses its old records.
constexpr char MF_LIGHT_CHECK_CURVE[] = "oldCurve.curveType < arrsize(CURVE_MAPPING)";
constexpr char MF_LIGHT_CHECK_IMAGES[] = "newVolume.imageCount == 3";
constexpr char MF_LIGHT_CHECK_IDS[] = "lightCount < 0xFFFF (16-bit broadphase ids)";
constexpr char MF_LIGHT_CHECK_HEAP[] = "the conversion's record heap holds the new records";

// The records of an array field (none when it designates nothing).
template <class T>
std::span<T> MfLightItems(const TPackArray<T>& array) {
    T* data = array.Data();
    return data ? std::span<T>(data, array.Count()) : std::span<T>();
}

// count zero-filled records of the heap (one at least, so that an empty
// array has an address); null, refusing the chunk, when they do not fit.
template <class T>
T* MfLightNew(CRecordHeap* heap, size_t count) {
    const uint64_t bytes = uint64_t(count ? count : 1) * sizeof(T);
    void* records = bytes <= 0x7FFFFFFFu ? heap->Alloc(unsigned(bytes)) : nullptr;
    if (!records)
        PackFilterRefuse(MF_LIGHT_CHECK_HEAP);
    return static_cast<T*>(records);
}

// A copy in the heap of an array of records without pointer fields.
template <class T>
bool MfLightCopyPlain(CRecordHeap* heap, const TPackArray<T>& from, TPackArray<T>* to) {
    const std::span<T> items = MfLightItems(from);
    T* records = MfLightNew<T>(heap, items.size());
    if (!records)
        return false;
    if (!items.empty())
        std::memcpy(records, items.data(), items.size_bytes());
    to->Set(records, uint32_t(items.size()));
    return true;
}

// Old and new arrays pair up record by record; counts that differ refuse.
bool MfLightSameCount(size_t oldCount, size_t newCount, const char* check) {
    if (oldCount == newCount)
        return true;
    PackFilterRefuse(check);
    return false;
}

Vec3 MfLightRead3(const void* field) {
    Vec3 value;
    std::memcpy(&value, field, sizeof(value));
    return value;
}

void MfLightWrite3(void* field, const Vec3& value) {
    std::memcpy(field, &value, sizeof(value));
}

// A step over the old and the new root; TOld and TNew are the layouts of
// the version before and of the step's own.
template <class TOld, class TNew, void (*Step)(const TOld&, TNew&, CRecordHeap*)>
void MfLightStep(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    if (oldData && newData && heap)
        Step(*static_cast<const TOld*>(oldData), *static_cast<TNew*>(newData), heap);
}

// A step that needs the new root alone.
template <class TNew, void (*Step)(TNew&, CRecordHeap*)>
void MfLightNewStep(void*, const void*, void* newData, CRecordHeap* heap) {
    if (newData && heap)
        Step(*static_cast<TNew*>(newData), heap);
}

// ---- Versions 2 to 5: groups, curves, guids, point lights ----

// Version 2: one group per old light, holding two copies of it (flags 0).
void MfLightGroupPerLight(const PackMapLightsV1& from, PackMapLightsV2& to, CRecordHeap* heap) {
    const std::span<PackMapLightV1> lights = MfLightItems(from.lights);
    auto* groups = MfLightNew<PackMapLightgroupsV2>(heap, lights.size());
    if (!groups)
        return;
    for (size_t i = 0; i < lights.size(); ++i) {
        auto* copies = MfLightNew<PackMapLightV2>(heap, MAP_LIGHT_GROUPS);
        if (!copies)
            return;
        for (uint32_t k = 0; k < MAP_LIGHT_GROUPS; ++k)
            static_cast<PackMapLightV1&>(copies[k]) = lights[i];
        groups[i].lights.Set(copies, MAP_LIGHT_GROUPS);
    }
    to.groups.Set(groups, uint32_t(lights.size()));
}

// Version 3: the groups keep their lights (type and azimuth too) and get
// one flat curve each.
void MfLightGroupCurves(const PackMapLightsV2& from, PackMapLightsV3& to, CRecordHeap* heap) {
    const std::span<PackMapLightgroupsV2> oldGroups = MfLightItems(from.groups);
    auto* groups = MfLightNew<PackMapLightgroupsV3>(heap, oldGroups.size());
    if (!groups)
        return;
    for (size_t i = 0; i < oldGroups.size(); ++i) {
        auto* curve = MfLightNew<PackMapCurveV3>(heap, 1);
        if (!curve || !MfLightCopyPlain(heap, oldGroups[i].lights, &groups[i].lights))
            return;
        *curve = {0.0f, 0.0f, 0.0f, 1.0f, 0};
        groups[i].curves.Set(curve, 1);
    }
    to.lights.Set(groups, uint32_t(oldGroups.size()));
}

// Version 4: guids 1, 2, ... in group order; curve types become bits, with
// offset 0 and amplitude 1.
void MfLightGuidsAndCurveBits(const PackMapLightsV3& from, PackMapLightsV4& to, CRecordHeap*) {
    const std::span<PackMapLightgroupsV3> oldGroups = MfLightItems(from.lights);
    const std::span<PackMapPointLightgroupsV4> groups = MfLightItems(to.lights);
    if (!MfLightSameCount(oldGroups.size(), groups.size(), "srcLights->groupCount == destLights->groupCount"))
        return;
    for (size_t i = 0; i < groups.size(); ++i) {
        groups[i].guid = uint64_t(i) + 1;
        const std::span<PackMapCurveV3> oldCurves = MfLightItems(oldGroups[i].curves);
        const std::span<PackMapCurve> curves = MfLightItems(groups[i].curves);
        if (!MfLightSameCount(oldCurves.size(), curves.size(), "srcGroup->curveCount == destGroup->curveCount"))
            return;
        for (size_t k = 0; k < curves.size(); ++k) {
            const uint32_t oldType = oldCurves[k].curveType;
            if (oldType >= MF_LIGHT_CURVE_MAPPING_COUNT) {
                PackFilterRefuse(MF_LIGHT_CHECK_CURVE);
                return;
            }
            curves[k].offset = 0.0f;
            curves[k].amplitude = 1.0f;
            curves[k].curveType = s_curveMapping[oldType];
        }
    }
}

// Version 5: the groups become point lights, each light with the point
// mask bit; no spot lights.
void MfLightPointLights(const PackMapLightsV4& from, PackMapLightsV5& to, CRecordHeap* heap) {
    const std::span<PackMapPointLightgroupsV4> oldGroups = MfLightItems(from.lights);
    auto* groups = MfLightNew<PackMapPointLightgroupsV4>(heap, oldGroups.size());
    if (!groups)
        return;
    for (size_t i = 0; i < oldGroups.size(); ++i) {
        groups[i].guid = oldGroups[i].guid;
        if (!MfLightCopyPlain(heap, oldGroups[i].lights, &groups[i].lights) ||
            !MfLightCopyPlain(heap, oldGroups[i].curves, &groups[i].curves))
            return;
        for (PackMapLight& light : MfLightItems(groups[i].lights))
            light.flags = light.flags | MF_LIGHT_FLAG_POINT_MASK;
    }
    to.pointLights.Set(groups, uint32_t(oldGroups.size()));
}

// ---- Versions 8 to 10: volume boxes and images ----

// Version 8: the flood point lies at the box's centre in x and y, halfway
// between its centre and its top in z.
void MfLightFloodPoint(PackMapLightsV8& to, CRecordHeap*) {
    for (PackMapVolumeLightV8& volume : MfLightItems(to.volumeLights)) {
        const Vec3 lo = MfLightRead3(volume.minExt);
        const Vec3 hi = MfLightRead3(volume.maxExt);
        const float centreZ = (lo.z + hi.z) / 2.0f;
        MfLightWrite3(volume.floodPoint, {(lo.x + hi.x) / 2.0f, (lo.y + hi.y) / 2.0f, (centreZ + hi.z) / 2.0f});
    }
}

// Version 9: the corners become a centre and half sizes, without rotation.
void MfLightVolumeCentres(const PackMapLightsV8& from, PackMapLightsV9& to, CRecordHeap*) {
    const std::span<PackMapVolumeLightV8> oldVolumes = MfLightItems(from.volumeLights);
    const std::span<PackMapVolumeLightV9> volumes = MfLightItems(to.volumeLights);
    if (!MfLightSameCount(oldVolumes.size(), volumes.size(), "srcLights->volumeCount == destLights->volumeCount"))
        return;
    for (size_t i = 0; i < volumes.size(); ++i) {
        const Vec3 lo = MfLightRead3(oldVolumes[i].minExt);
        const Vec3 hi = MfLightRead3(oldVolumes[i].maxExt);
        const Vec3 centre = {(lo.x + hi.x) / 2.0f, (lo.y + hi.y) / 2.0f, (lo.z + hi.z) / 2.0f};
        MfLightWrite3(volumes[i].position, centre);
        MfLightWrite3(volumes[i].extents, {hi.x - centre.x, hi.y - centre.y, hi.z - centre.z});
        MfLightWrite3(volumes[i].rotation, {0.0f, 0.0f, 0.0f});
    }
}

// An image of version 10 in a new place (its references stored again), as
// wide as it is high.
void MfLightMoveImage(const PackMapVolumeImage& from, uint32_t side, PackMapVolumeImage* to) {
    to->filename.Set(from.filename.Get());
    to->dims[0] = side;
    to->dims[1] = side;
    to->format = from.format;
    to->image.Set(from.image.Data(), from.image.Count());
}

// Version 10: three square images become four, the fourth empty.
void MfLightFourImages(const PackMapLightsV9& from, PackMapLightsV10& to, CRecordHeap* heap) {
    const std::span<PackMapVolumeLightV9> oldVolumes = MfLightItems(from.volumeLights);
    const std::span<PackMapVolumeLightV10> volumes = MfLightItems(to.volumeLights);
    if (!MfLightSameCount(oldVolumes.size(), volumes.size(), "srcLights->volumeCount == destLights->volumeCount"))
        return;
    for (size_t i = 0; i < volumes.size(); ++i) {
        const std::span<PackMapVolumeImageV6> oldImages = MfLightItems(oldVolumes[i].images);
        const std::span<PackMapVolumeImage> converted = MfLightItems(volumes[i].images);
        if (oldImages.size() != MF_LIGHT_OLD_VOLUME_IMAGES || converted.size() != MF_LIGHT_OLD_VOLUME_IMAGES) {
            PackFilterRefuse(MF_LIGHT_CHECK_IMAGES);
            return;
        }
        auto* images = MfLightNew<PackMapVolumeImage>(heap, MAP_VOLUME_IMAGE_TYPES);
        if (!images)
            return;
        for (uint32_t k = 0; k < MF_LIGHT_OLD_VOLUME_IMAGES; ++k)
            MfLightMoveImage(converted[k], oldImages[k].dims, &images[k]);
        volumes[i].images.Set(images, MAP_VOLUME_IMAGE_TYPES);
    }
}

// ---- Versions 11 and 12: the broadphase of every light's box ----

// A box on the ground by its centre and half sizes; the zero box when it is
// not finite or inverted, which the broadphase would not take.
BroadphaseRect MfLightBox(float x, float y, float halfX, float halfY) {
    const BroadphaseRect box = {x - halfX, y - halfY, x + halfX, y + halfY};
    const bool finite = std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) &&
                        std::isfinite(box.maxY);
    return finite && MathRectIsValid(box) ? box : BroadphaseRect{};
}

// A group's box: its first light's position and range; none without a light.
template <class TGroups>
BroadphaseRect MfLightGroupBox(const TGroups& group) {
    const auto lights = MfLightItems(group.lights);
    if (lights.empty())
        return {};
    return MfLightBox(lights[0].position[0], lights[0].position[1], lights[0].farDistance, lights[0].farDistance);
}

// Numbers every point group, spot group and volume light from 1 in that
// order and stores the dynamic broadphase of their boxes.
void MfLightNumber(PackMapLightsV11& to, CRecordHeap* heap) {
    const std::span<PackMapPointLightgroups> points = MfLightItems(to.pointLights);
    const std::span<PackMapSpotLightgroupsV11> spots = MfLightItems(to.spotLights);
    const std::span<PackMapVolumeLightV11> volumes = MfLightItems(to.volumeLights);
    const uint64_t count = uint64_t(points.size()) + spots.size() + volumes.size();
    // maxBroadId, one past the last, is 16-bit too.
    if (count >= 0xFFFF) {
        PackFilterRefuse(MF_LIGHT_CHECK_IDS);
        return;
    }
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    batch->Reserve(uint32_t(count), 0);
    uint16_t id = 1;
    for (PackMapPointLightgroups& group : points) {
        group.broadId = id;
        batch->AddBox(id++, MfLightGroupBox(group));
    }
    for (PackMapSpotLightgroupsV11& group : spots) {
        group.broadId = id;
        batch->AddBox(id++, MfLightGroupBox(group));
    }
    for (PackMapVolumeLightV11& volume : volumes) {
        volume.broadId = id;
        batch->AddBox(id++, MfLightBox(volume.position[0], volume.position[1], volume.extents[0], volume.extents[1]));
    }
    batch->Commit();
    TFArray<uint8_t> blob;
    broadphase->Save(blob);
    broadphase->Destroy();
    auto* bytes = MfLightNew<uint8_t>(heap, blob.Count());
    if (!bytes)
        return;
    std::memcpy(bytes, blob.Ptr(), blob.Count());
    to.broadPhase.Set(bytes, blob.Count());
    to.maxBroadId = id;
}

// ---- Versions 13 and 15: flood point lists, portal groups ----

bool MfLightInsideVolume(const Vec3& point, const PackMapVolumeLight& volume) {
    const Vec3 centre = MfLightRead3(volume.position);
    const Vec3 half = MfLightRead3(volume.extents);
    const auto within = [](float value, float mid, float reach) {
        return value >= mid - reach && value <= mid + reach;
    };
    return within(point.x, centre.x, half.x) && within(point.y, centre.y, half.y) &&
           within(point.z, centre.z, half.z);
}

// Version 13: the flood point becomes a list of one; one outside its
// volume (bounds included) moves to the volume's centre, with a message.
void MfLightFloodPointLists(const PackMapLightsV11& from, PackMapLightsV13& to, CRecordHeap* heap) {
    const std::span<PackMapVolumeLightV11> oldVolumes = MfLightItems(from.volumeLights);
    const std::span<PackMapVolumeLight> volumes = MfLightItems(to.volumeLights);
    if (!MfLightSameCount(oldVolumes.size(), volumes.size(), "srcLights->volumeCount == destLights->volumeCount"))
        return;
    for (size_t i = 0; i < volumes.size(); ++i) {
        auto* point = MfLightNew<float[3]>(heap, 1);
        if (!point)
            return;
        Vec3 flood = MfLightRead3(oldVolumes[i].floodPoint);
        if (!MfLightInsideVolume(flood, volumes[i])) {
            flood = MfLightRead3(volumes[i].position);
            char16_t name[128];
            NPackFile::PackReadString(volumes[i].name, name, 128);
            LogMsg(LOG_SEVERITY_PERF, u"Light volume '%s' owns a flood point outside of its volume", name);
        }
        MfLightWrite3(point, flood);
        volumes[i].floodPoints.Set(point, 1);
    }
}

// Version 15: a portal's fade values become one record per light group.
void MfLightPortalGroups(const PackMapLightsV14& from, PackMapLightsV15& to, CRecordHeap* heap) {
    const std::span<PackMapPortalLightV14> oldPortals = MfLightItems(from.portalLights);
    const std::span<PackMapPortalLight> portals = MfLightItems(to.portalLights);
    if (!MfLightSameCount(oldPortals.size(), portals.size(), "srcLights->portalCount == destLights->portalCount"))
        return;
    for (size_t i = 0; i < portals.size(); ++i) {
        auto* data = MfLightNew<PackMapPortalData>(heap, MAP_LIGHT_GROUPS);
        if (!data)
            return;
        const PackMapPortalLightV14& old = oldPortals[i];
        for (uint32_t k = 0; k < MAP_LIGHT_GROUPS; ++k)
            data[k] = {old.fadeCamera, old.fadeLight, old.lighten, old.darken};
        portals[i].portalData.Set(data, MAP_LIGHT_GROUPS);
    }
}

}  // namespace

const PackFilterVersion g_mapLightVersions[MAP_LIGHT_VERSION_COUNT] = {
    {nullptr, nullptr, 0},
    {g_packMapLightsV1Def, nullptr, 0},
    {g_packMapLightsV2Def, MfLightStep<PackMapLightsV1, PackMapLightsV2, MfLightGroupPerLight>, 0},
    {g_packMapLightsV3Def, MfLightStep<PackMapLightsV2, PackMapLightsV3, MfLightGroupCurves>, 0},
    {g_packMapLightsV4Def, MfLightStep<PackMapLightsV3, PackMapLightsV4, MfLightGuidsAndCurveBits>, 0},
    {g_packMapLightsV5Def, MfLightStep<PackMapLightsV4, PackMapLightsV5, MfLightPointLights>, 0},
    {g_packMapLightsV6Def, nullptr, 0},
    {g_packMapLightsV7Def, nullptr, 0},
    {g_packMapLightsV8Def, MfLightNewStep<PackMapLightsV8, MfLightFloodPoint>, 0},
    {g_packMapLightsV9Def, MfLightStep<PackMapLightsV8, PackMapLightsV9, MfLightVolumeCentres>, 0},
    {g_packMapLightsV10Def, MfLightStep<PackMapLightsV9, PackMapLightsV10, MfLightFourImages>, 0},
    {g_packMapLightsV11Def, MfLightNewStep<PackMapLightsV11, MfLightNumber>, 0},
    {g_packMapLightsV11Def, MfLightNewStep<PackMapLightsV11, MfLightNumber>, 0},
    {g_packMapLightsV13Def, MfLightStep<PackMapLightsV11, PackMapLightsV13, MfLightFloodPointLists>, 0},
    {g_packMapLightsV14Def, nullptr, 0},
    {g_packMapLightsV15Def, MfLightStep<PackMapLightsV14, PackMapLightsV15, MfLightPortalGroups>, 0},
    {g_packMapLightsDef, nullptr, 0},
};
