// "dcal" versions 1 to 8: vertices are positions only; versions 1 and 2
// have one texture scale and offset, versions 3 to 6 no id. Version 9 is
// the decal module's.

#include "Engine/Map/Format/MfOldMisc.h"

#include "Core/Basics/MathTransform.h"

#include <cstring>

using namespace NPackFile;

namespace {

// Old vertices hold a position and nothing else. Conversion pairs fields by name, so the normal,
// tangent and bitangent of newer vertices find no source here and are left for MfDecalToV9 to work
// out.
const PackTypeDef s_decalVertexV1Def[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapDecalVertex", nullptr, sizeof(PackMapDecalVertexV1)},
};

// The rows give a type and a name but no offset, so their order in these macros has to be the
// order of the fields in the record structs. A row out of place would shift the fields after it.
#define MF_DECAL_PLACE_FIELDS                                                              \
    {PACK_TYPE_FLOAT3, "position", nullptr, 0}, {PACK_TYPE_FLOAT3, "extents", nullptr, 0}, \
        {PACK_TYPE_FLOAT3, "rotation", nullptr, 0}
#define MF_DECAL_LOOK_FIELDS                                                               \
    {PACK_TYPE_FILENAME, "materialFilename", nullptr, 0},                                  \
        {PACK_TYPE_ARRAY, "textureFilenames", PackDefFilename, 0},                         \
        {PACK_TYPE_DWORD, "flags", nullptr, 0}, {PACK_TYPE_FLOAT2, "animTranslation", nullptr, 0}, \
        {PACK_TYPE_FLOAT2, "animScaleRangeX", nullptr, 0},                                 \
        {PACK_TYPE_FLOAT2, "animScaleRangeY", nullptr, 0},                                 \
        {PACK_TYPE_FLOAT2, "animScaleSpeed", nullptr, 0},                                  \
        {PACK_TYPE_FLOAT, "animRotation", nullptr, 0}
#define MF_DECAL_DATA_FIELDS                                                               \
    {PACK_TYPE_ARRAY, "constantTokens", PackDefDword, 0},                                  \
        {PACK_TYPE_ARRAY, "constantValues", PackDefFloat4, 0},                             \
        {PACK_TYPE_ARRAY, "vertices", s_decalVertexV1Def, 0},                              \
        {PACK_TYPE_ARRAY, "indices", PackDefWord, 0}, {PACK_TYPE_ARRAY, "propIds", PackDefQword, 0}, \
        {PACK_TYPE_BYTE, "projection", nullptr, 0}, {PACK_TYPE_QWORD, "surfaceId", nullptr, 0}
// Version 3 brings the second texture set and surfaceBias. The names textureScale and
// textureOffset end here, so conversion by name cannot carry their values over and MfDecalToV3
// copies them by hand.
#define MF_DECAL_V3_FIELDS                                                                 \
    MF_DECAL_PLACE_FIELDS, {PACK_TYPE_FLOAT2, "textureScaleUV0", nullptr, 0},              \
        {PACK_TYPE_FLOAT2, "textureOffsetUV0", nullptr, 0},                                \
        {PACK_TYPE_FLOAT2, "textureScaleUV1", nullptr, 0},                                 \
        {PACK_TYPE_FLOAT2, "textureOffsetUV1", nullptr, 0}, MF_DECAL_LOOK_FIELDS,          \
        {PACK_TYPE_FLOAT, "surfaceBias", nullptr, 0}, MF_DECAL_DATA_FIELDS

const PackTypeDef s_decalV1Def[] = {
    MF_DECAL_PLACE_FIELDS,
    {PACK_TYPE_FLOAT2, "textureScale", nullptr, 0},
    {PACK_TYPE_FLOAT2, "textureOffset", nullptr, 0},
    MF_DECAL_LOOK_FIELDS,
    MF_DECAL_DATA_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapDecal", nullptr, sizeof(PackMapDecalV1)},
};

const PackTypeDef s_decalV3Def[] = {
    MF_DECAL_V3_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapDecal", nullptr, sizeof(PackMapDecalV3)},
};

// The id comes after the last field of the version 3 layout, so the earlier fields keep their
// places.
const PackTypeDef s_decalV7Def[] = {
    MF_DECAL_V3_FIELDS,
    {PACK_TYPE_QWORD, "id", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapDecal", nullptr, sizeof(PackMapDecalV7)},
};
#undef MF_DECAL_V3_FIELDS
#undef MF_DECAL_DATA_FIELDS
#undef MF_DECAL_LOOK_FIELDS
#undef MF_DECAL_PLACE_FIELDS

}  // namespace

// One root struct gives the size for all three versions: the root is a single array field, and the
// type of the records it refers to does not change its size.
#define MF_DECALS_FIELDS(decalDef)                                                         \
    {PACK_TYPE_ARRAY, "decals", decalDef, 0},                                              \
        {PACK_TYPE_TERMINATOR, "PackMapDecals", nullptr, sizeof(PackMapDecals)}

const PackTypeDef g_packMapDecalsV1Def[] = {MF_DECALS_FIELDS(s_decalV1Def)};
const PackTypeDef g_packMapDecalsV3Def[] = {MF_DECALS_FIELDS(s_decalV3Def)};
const PackTypeDef g_packMapDecalsV7Def[] = {MF_DECALS_FIELDS(s_decalV7Def)};
#undef MF_DECALS_FIELDS

// Negating the first column makes the cross product point against the third one. With no turn, t =
// (-1, 0, 0) and b = (0, 1, 0) give n = (0, 0, -1). A quarter turn about z gives t = (0, 1, 0) and
// b = (1, 0, 0), and n is (0, 0, -1) again.
void MfDecalVertexFrame(const float rotation[3], float tangent[3], float bitangent[3], float normal[3]) {
    Transform turn;
    MathTransformFromEuler(&turn, Vec3{rotation[0], rotation[1], rotation[2]});
    const Vec3 t = {-turn.m[0][0], -turn.m[1][0], -turn.m[2][0]};
    const Vec3 b = {turn.m[0][1], turn.m[1][1], turn.m[2][1]};
    const Vec3 n = MathCross(t, b);
    // Each copy takes a whole Vec3, so the caller's arrays need room for three floats.
    std::memcpy(tangent, &t, sizeof(t));
    std::memcpy(bitangent, &b, sizeof(b));
    std::memcpy(normal, &n, sizeof(n));
}

namespace {

// Version 3: both texture sets take the old scale and offset.
void MfDecalToV3(void*, const void* oldData, void* newData, CRecordHeap*) {
    const auto* old = static_cast<const TPackMapDecals<PackMapDecalV1>*>(oldData);
    auto* next = static_cast<TPackMapDecals<PackMapDecalV3>*>(newData);
    const PackMapDecalV1* oldDecals = old->decals.Data();
    PackMapDecalV3* decals = next->decals.Data();
    // Old and new records are paired by index, which relies on the conversion having kept the
    // number and order of the decals.
    for (uint32_t i = 0; i < next->decals.Count(); ++i) {
        std::memcpy(decals[i].textureScaleUV0, oldDecals[i].textureScale, sizeof(decals[i].textureScaleUV0));
        std::memcpy(decals[i].textureScaleUV1, oldDecals[i].textureScale, sizeof(decals[i].textureScaleUV1));
        std::memcpy(decals[i].textureOffsetUV0, oldDecals[i].textureOffset, sizeof(decals[i].textureOffsetUV0));
        std::memcpy(decals[i].textureOffsetUV1, oldDecals[i].textureOffset, sizeof(decals[i].textureOffsetUV1));
        // Versions 1 and 2 have no bias to carry over. Chunks that start at version 3 or later do
        // not pass this step and keep their own.
        decals[i].surfaceBias = 1.0f;
    }
}

// The high word of the ids version 7 gives: bit 31 only.
constexpr uint64_t MF_DECAL_ID_V7_HIGH = uint64_t(1) << 63;

// Version 7: decal i gets the id i + 1 with bit 31 of its high word set.
void MfDecalToV7(void*, const void*, void* newData, CRecordHeap*) {
    auto* next = static_cast<TPackMapDecals<PackMapDecalV7>*>(newData);
    PackMapDecalV7* decals = next->decals.Data();
    // Ids follow the place in the array, so converting the same chunk again gives the same ids:
    // decal 0 gets 0x8000000000000001, decal 1 gets 0x8000000000000002. Chunks stored at version 7
    // or 8 keep the ids they have.
    for (uint32_t i = 0; i < next->decals.Count(); ++i)
        decals[i].id = MF_DECAL_ID_V7_HIGH | (uint64_t(i) + 1);
}

// Version 9: every vertex takes its decal's frame.
void MfDecalToV9(void*, const void*, void* newData, CRecordHeap*) {
    auto* next = static_cast<PackMapDecals*>(newData);
    PackMapDecal* decals = next->decals.Data();
    for (uint32_t i = 0; i < next->decals.Count(); ++i) {
        float rotation[3];
        std::memcpy(rotation, decals[i].rotation, sizeof(rotation));
        // A spare vertex holds the three vectors, worked out once per decal. Its position is not
        // used; the real vertices keep theirs.
        PackMapDecalVertex frame = {};
        MfDecalVertexFrame(rotation, frame.tangent, frame.bitangent, frame.normal);
        PackMapDecalVertex* vertices = decals[i].vertices.Data();
        for (uint32_t v = 0; v < decals[i].vertices.Count(); ++v) {
            std::memcpy(vertices[v].normal, frame.normal, sizeof(frame.normal));
            std::memcpy(vertices[v].tangent, frame.tangent, sizeof(frame.tangent));
            std::memcpy(vertices[v].bitangent, frame.bitangent, sizeof(frame.bitangent));
        }
    }
}

}  // namespace

// The index is the version, so a row's place matters as much as its content. Each row has the
// layout and the step that finishes records just converted to it; a null step means that
// conversion by name is enough. A version 1 chunk passes the steps of 3, 7 and 9, a version 7
// chunk only that of 9. Version 0 has no layout.
const PackFilterVersion g_mfDecalVersions[MF_DECAL_VERSION_COUNT] = {
    {nullptr, nullptr, 0},
    {g_packMapDecalsV1Def, nullptr, 0},
    {g_packMapDecalsV1Def, nullptr, 0},
    {g_packMapDecalsV3Def, MfDecalToV3, 0},
    {g_packMapDecalsV3Def, nullptr, 0},
    {g_packMapDecalsV3Def, nullptr, 0},
    {g_packMapDecalsV3Def, nullptr, 0},
    {g_packMapDecalsV7Def, MfDecalToV7, 0},
    {g_packMapDecalsV7Def, nullptr, 0},
    {g_packMapDecalsDef, MfDecalToV9, 0},
};
