/*
 * Brings the ground-cover zones of older map files to the current layout. The table at the end
 * pairs each version with its layout and, where new fields need values, a step. A step works on
 * newData, which already carries the older contents in the layout of the step's own version, and
 * ignores oldData. Most of the work is in MfZoneStepSpatial, which numbers the zones and builds
 * their spatial index; the other steps fill constants into each layer and, at version 17, its
 * models.
 */
#include "Engine/Map/Format/MfOldTerrainZones.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapFormat.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cmath>
#include <cstring>

using namespace NPackFile;

namespace {

// --- Layouts ------------------------------------------------------------------
// Each older layout is the zone context's with the fields the steps name
// taken away.

// Up to layout V17 models have no height offsets.
const PackTypeDef s_zoneModelV12Def[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_FLOAT, "probability", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT3, "hslOffset", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZoneModel", nullptr, sizeof(PackMapZoneModel) - 2},
};

// The layer fields up to rotRange, shared by the old layouts. The colour ranges are stored between
// this part and the tail, so a layout that has them lists them there.
#define MF_ZONE_LAYER_HEAD                                                                 \
    {PACK_TYPE_BYTE, "type", nullptr, 0}, {PACK_TYPE_BYTE, "height", nullptr, 0},          \
        {PACK_TYPE_BYTE, "width", nullptr, 0}, {PACK_TYPE_BYTE, "radiusGround", nullptr, 0}, \
        {PACK_TYPE_BYTE, "sortGroup", nullptr, 0}, {PACK_TYPE_BYTE, "tiling", nullptr, 0},  \
        {PACK_TYPE_FLOAT2, "scaleRange", nullptr, 0}, {PACK_TYPE_FLOAT, "probability", nullptr, 0}, \
        {PACK_TYPE_FLOAT2, "fadeRange", nullptr, 0}, {PACK_TYPE_FIXED_ARRAY, "rotRange", PackDefFloat2, 3}
// The size is the stored size of the packed layer and must agree with the fields listed: 99 bytes
// with three colour ranges, 99 - 24 = 75 without them (three pairs of 4-byte floats) and 107 with
// four.
#define MF_ZONE_LAYER_TAIL(modelDef, size)                                                  \
    {PACK_TYPE_BYTE, "noise", nullptr, 0}, {PACK_TYPE_DWORD, "layerFlags", nullptr, 0},     \
        {PACK_TYPE_FILENAME, "materialname", nullptr, 0},                                  \
        {PACK_TYPE_ARRAY, "modelArray", modelDef, 0}, {PACK_TYPE_POINTER, "subModel", modelDef, 0}, \
        {PACK_TYPE_DWORD, "reserved", nullptr, 0},                                         \
        {PACK_TYPE_TERMINATOR, "PackMapZoneLayerDef", nullptr, size}

// Layouts V12 to V17: no colour ranges, no scale jitter.
const PackTypeDef s_zoneLayerV12Def[] = {MF_ZONE_LAYER_HEAD,
                                         MF_ZONE_LAYER_TAIL(s_zoneModelV12Def, sizeof(PackMapZoneLayerDefV18<3>) - 24)};
// Layout V18: three colour ranges.
const PackTypeDef s_zoneLayerV18Def[] = {MF_ZONE_LAYER_HEAD,
                                         {PACK_TYPE_FIXED_ARRAY, "hslRanges", PackDefFloat2, 3},
                                         MF_ZONE_LAYER_TAIL(g_packMapZoneModelDef, sizeof(PackMapZoneLayerDefV18<3>))};
// Layouts V19 and V20: four.
const PackTypeDef s_zoneLayerV19Def[] = {MF_ZONE_LAYER_HEAD,
                                         {PACK_TYPE_FIXED_ARRAY, "hslRanges", PackDefFloat2, 4},
                                         MF_ZONE_LAYER_TAIL(g_packMapZoneModelDef, sizeof(PackMapZoneLayerDefV18<4>))};
#undef MF_ZONE_LAYER_HEAD
#undef MF_ZONE_LAYER_TAIL

// The size is the same for every layer layout, because a definition refers to its layers through
// an array and does not contain them.
#define MF_ZONE_DEF_FIELDS(layerDef)                                                        \
    {PACK_TYPE_FILENAME, "defFilename", nullptr, 0}, {PACK_TYPE_DWORD, "token", nullptr, 0}, \
        {PACK_TYPE_ARRAY, "layerDefArray", layerDef, 0}, {PACK_TYPE_QWORD, "timeStamp", nullptr, 0}, \
        {PACK_TYPE_POINTER, "pageTable", g_packMapZonePageTableDef, 0},                    \
        {PACK_TYPE_DWORD, "reserved", nullptr, 0},                                         \
        {PACK_TYPE_TERMINATOR, "PackMapZoneDef", nullptr, sizeof(PackMapZoneDef)}

// Serves the zone layouts both without and with the spatial index, since definitions did not
// change when the index came in.
const PackTypeDef s_zoneDefV12Def[] = {MF_ZONE_DEF_FIELDS(s_zoneLayerV12Def)};
const PackTypeDef s_zoneDefV18Def[] = {MF_ZONE_DEF_FIELDS(s_zoneLayerV18Def)};
const PackTypeDef s_zoneDefV19Def[] = {MF_ZONE_DEF_FIELDS(s_zoneLayerV19Def)};
#undef MF_ZONE_DEF_FIELDS

// Up to layout V15 zones have no broadphase identifier.
const PackTypeDef s_zoneV12Def[] = {
    {PACK_TYPE_DWORD, "zoneFlags", nullptr, 0},
    {PACK_TYPE_DWORD4, "vertRect", nullptr, 0},
    {PACK_TYPE_FLOAT, "waterHeight", nullptr, 0},
    {PACK_TYPE_BYTE, "seed", nullptr, 0},
    {PACK_TYPE_DWORD, "defToken", nullptr, 0},
    {PACK_TYPE_FLOAT2, "range", nullptr, 0},
    {PACK_TYPE_FLOAT, "zPos", nullptr, 0},
    {PACK_TYPE_ARRAY, "flags", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "encodeData", g_packMapZoneEncodingDataDef, 0},
    {PACK_TYPE_ARRAY, "collideData", g_packMapZoneCollideDataDef, 0},
    {PACK_TYPE_ARRAY, "offsetData", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "vertices", PackDefFloat2, 0},
    {PACK_TYPE_DWORD, "reserved", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZone", nullptr, sizeof(PackMapZone) - 2},
};

// Layouts V12 to V15: no spatial index.
const PackTypeDef s_zonesV12Def[] = {
    {PACK_TYPE_ARRAY, "zoneDefArray", s_zoneDefV12Def, 0},
    {PACK_TYPE_ARRAY, "zoneArray", s_zoneV12Def, 0},
    {PACK_TYPE_DWORD, "string", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapZones", nullptr, 20},
};

// The roots with a spatial index. Their zones already use the current zone layout, so only the
// layout of the definitions varies.
#define MF_ZONES_FIELDS(zoneDefDef)                                                         \
    {PACK_TYPE_ARRAY, "zoneDefArray", zoneDefDef, 0}, {PACK_TYPE_ARRAY, "zoneArray", g_packMapZoneDef, 0}, \
        {PACK_TYPE_STRUCT, "broadPhase", g_packMapZoneBroadphaseDef, 0},                   \
        {PACK_TYPE_WORD, "maxBroadId", nullptr, 0}, {PACK_TYPE_DWORD, "string", nullptr, 0}, \
        {PACK_TYPE_TERMINATOR, "PackMapZones", nullptr, sizeof(PackMapZones)}

const PackTypeDef s_zonesV16Def[] = {MF_ZONES_FIELDS(s_zoneDefV12Def)};
const PackTypeDef s_zonesV18Def[] = {MF_ZONES_FIELDS(s_zoneDefV18Def)};
const PackTypeDef s_zonesV19Def[] = {MF_ZONES_FIELDS(s_zoneDefV19Def)};
#undef MF_ZONES_FIELDS

// --- Steps --------------------------------------------------------------------

// The broadphase blob's growth, as the zone tools save it.
constexpr unsigned MF_ZONE_BLOB_GROWTH = 256;
// Identifiers are 16 bits; maxBroadId is one past the last.
constexpr uint32_t MF_ZONE_COUNT_MAX = 0xFFFEu;

// The minimum corner of the map rectangle of the file's "parm"; (0, 0)
// with an Error line without one (such a map fails its load anyway).
void MfZoneMapOrigin(const MapFilterContext* context, float origin[2]) {
    // Set before anything can fail, so the caller has a defined origin on either way out.
    origin[0] = origin[1] = 0.0f;
    IPackFile* packFile = context ? context->packFile : nullptr;
    const auto* params = static_cast<const MapParam*>(
        PackFileLockChunkChecked(packFile, MAP_PARAM_FOURCC, MAP_PARAM_VERSION, g_mapParamDef));
    if (!params) {
        LogMsg(LOG_SEVERITY_ERROR, "Zones: the map has no parameters; old zones are placed from (0, 0)");
        return;
    }
    // Copied out before the unlock, as params points into the locked chunk.
    origin[0] = params->rect[0];
    origin[1] = params->rect[1];
    packFile->UnlockChunk(MAP_PARAM_FOURCC);
}

// The order tests alone would let infinite corners through. Equal corners pass, so a box may have
// no width or height.
bool MfZoneBoxUsable(const BroadphaseRect& box) {
    return std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) &&
           std::isfinite(box.maxY) && box.minX <= box.maxX && box.minY <= box.maxY;
}

// The box of a zone's vertex rectangle (vertex counts unsigned); false when
// it is inverted or not finite.
bool MfZoneBox(const PackMapZone& zone, const float origin[2], BroadphaseRect* box) {
    int32_t rect[4];
    // Copied as bytes, so neither the field's declared type nor its alignment matters. With an
    // origin of -1000, vertex 10 lies at -1000 + 48 * 10 = -520. A rectangle from 10 to 5 gives a
    // minimum above its maximum and is turned down.
    std::memcpy(rect, zone.vertRect, sizeof(rect));
    *box = {origin[0] + MF_ZONE_VERTEX_UNITS * float(uint32_t(rect[0])),
            origin[1] + MF_ZONE_VERTEX_UNITS * float(uint32_t(rect[1])),
            origin[0] + MF_ZONE_VERTEX_UNITS * float(uint32_t(rect[2])),
            origin[1] + MF_ZONE_VERTEX_UNITS * float(uint32_t(rect[3]))};
    return MfZoneBoxUsable(*box);
}

// Every layer of every definition of a root.
template <class TRoot, class FVisit>
void MfZoneEachLayer(TRoot* root, FVisit visit) {
    // The visitor gets a reference into the root's own records, so its changes land in place.
    // TRoot fixes the layer type and must match the layout the data is in; empty arrays are passed
    // over.
    for (uint32_t d = 0; d < root->zoneDefArray.Count(); ++d) {
        auto& layers = root->zoneDefArray.Data()[d].layerDefArray;
        for (uint32_t l = 0; l < layers.Count(); ++l)
            visit(layers.Data()[l]);
    }
}

// Makes both ends of a range equal, so it has no spread. The index is not checked and must be
// below the layer's number of pairs, three or four.
template <class TLayer>
void MfZoneSetRange(TLayer& layer, unsigned index, float value) {
    layer.hslRanges[index][0] = layer.hslRanges[index][1] = value;
}

// Takes null because a layer's subModel may be absent.
void MfZoneSetHeightOffsets(PackMapZoneModel* model) {
    if (model)
        model->zOffsets[0] = model->zOffsets[1] = 128;
}

}  // namespace

// Gives each zone its identifier and stores a broadphase of the zones' boxes in the root. It can
// refuse the chunk at three points: too many zones, a bad rectangle, or no room in the heap. It
// also runs at version 16, where it replaces what a version 15 file stored.
void MfZoneStepSpatial(void* context, const void*, void* newData, CRecordHeap* heap) {
    auto* root = static_cast<PackMapZonesV16Rec*>(newData);
    const uint32_t count = root->zoneArray.Count();
    // At the limit of 65534 zones the last identifier is 65534 and maxBroadId is 65535; one zone
    // more would wrap maxBroadId to 0.
    if (count > MF_ZONE_COUNT_MAX) {
        PackFilterRefuse("the map has more zones than 16-bit broadphase identifiers");
        return;
    }
    float origin[2];
    MfZoneMapOrigin(static_cast<const MapFilterContext*>(context), origin);
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    for (uint32_t i = 0; i < count; ++i) {
        PackMapZone& zone = root->zoneArray.Data()[i];
        BroadphaseRect box;
        if (!MfZoneBox(zone, origin, &box)) {
            // The batch is closed before its broadphase is destroyed, here as on the normal path.
            // The boxes added so far go with it.
            batch->Commit();
            broadphase->Destroy();
            PackFilterRefuse("a zone's vertex rectangle is inverted or not finite");
            return;
        }
        // Identifiers start at 1, so zone 0 has 1. The box below is added under the same number,
        // which ties an index entry to its zone; change both together.
        zone.broadId = uint16_t(i + 1);
        batch->AddBox(i + 1, box);
    }
    // Must come before Save, so that the saved index includes the batch's boxes.
    batch->Commit();
    TFArray<uint8_t> saved(MEM_ARENA_DEFAULT);
    saved.SetGrowSize(MF_ZONE_BLOB_GROWTH);
    broadphase->Save(saved);
    broadphase->Destroy();
    const unsigned bytes = saved.Count();
    // The record needs bytes that outlive this function, and saved is freed on return, so they are
    // copied to the filter's heap. An empty result gives null without being a failure, hence the
    // test of both values below.
    const void* blob = bytes ? heap->Dup(saved.Ptr(), bytes, 1) : nullptr;
    if (bytes && !blob) {
        PackFilterRefuse("the zones' broadphase does not fit in the filter's heap");
        return;
    }
    root->broadPhase.broadphaseData.Set(static_cast<const uint8_t*>(blob), bytes);
    // Three zones have identifiers 1 to 3 and give 4; a map without zones gives 1.
    root->maxBroadId = uint16_t(count + 1);
}

// Models hang on a layer in two places, the single subModel and modelArray, and both need their
// offsets. Only range 0 is set here. When MfZoneStepV18 runs afterwards it overwrites that range,
// while the height offsets stay.
void MfZoneStepV17(void*, const void*, void* newData, CRecordHeap*) {
    MfZoneEachLayer(static_cast<PackMapZonesV18Rec*>(newData), [](PackMapZoneLayerDefV18<3>& layer) {
        MfZoneSetRange(layer, 0, 128.0f);
        MfZoneSetHeightOffsets(layer.subModel.Get());
        for (uint32_t m = 0; m < layer.modelArray.Count(); ++m)
            MfZoneSetHeightOffsets(&layer.modelArray.Data()[m]);
    });
}

// The layer now has four ranges and all of them are written, so no range values from version 17
// are kept.
void MfZoneStepV18(void*, const void*, void* newData, CRecordHeap*) {
    MfZoneEachLayer(static_cast<PackMapZonesV19Rec*>(newData), [](PackMapZoneLayerDefV18<4>& layer) {
        MfZoneSetRange(layer, 0, 0.0f);
        MfZoneSetRange(layer, 1, 0.0f);
        MfZoneSetRange(layer, 2, 0.5f);
        MfZoneSetRange(layer, 3, 1.0f);
    });
}

// Works on the current root type. Only the last range is replaced; the first three keep what they
// hold.
void MfZoneStepV20(void*, const void*, void* newData, CRecordHeap*) {
    MfZoneEachLayer(static_cast<PackMapZones*>(newData),
                    [](PackMapZoneLayerDef& layer) { MfZoneSetRange(layer, 3, 1.0f); });
}

// Indexed by version: eleven empty entries for 0 to 10, then 11 to 21. The root type a step casts
// newData to must match the layout in its own entry, as MfZoneStepV18 does with s_zonesV19Def at
// 18. Entries without a step need no values filled in. If the chunk version is raised without a
// new line here, the added entry is silently empty.
const PackFilterVersion g_mfZoneVersions[MF_ZONE_VERSION_COUNT] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {s_zonesV12Def, nullptr, 0},
    {s_zonesV12Def, nullptr, 0},
    {s_zonesV12Def, nullptr, 0},
    {s_zonesV12Def, nullptr, 0},
    {s_zonesV16Def, MfZoneStepSpatial, 0},
    {s_zonesV16Def, MfZoneStepSpatial, 0},
    {s_zonesV18Def, MfZoneStepV17, 0},
    {s_zonesV19Def, MfZoneStepV18, 0},
    {s_zonesV19Def, nullptr, 0},
    {g_packMapZonesDef, MfZoneStepV20, 0},
    {g_packMapZonesDef, nullptr, 0},
};
