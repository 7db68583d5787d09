/*
 * Describes the byte layout of the stored prop chunk as static tables, one per record type, which
 * the pack file code walks when a chunk is locked or written. Rows follow the members of the
 * matching struct in PrApi.h in order, and a terminator row closes each table with the struct's
 * name and size. Array and struct rows point to the table of their element, so g_packMapPropDef at
 * the end reaches all the others. PropBuildInstances passes that root both to read its source and
 * to write its result, so a row that disagrees with its struct would affect both directions.
 */
#include "Engine/Map/Prop/PrApi.h"

using namespace NPackFile;

namespace MapPropNs {

// The fields every placed prop record starts with.
#define PROP_OBJ_FIELDS                                                   \
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},                         \
    {PACK_TYPE_ARRAY, "blitTextures", PackDefFilename, 0},                \
    {PACK_TYPE_ARRAY, "constants", g_packMapPropConstantDef, 0},          \
    {PACK_TYPE_QWORD, "guid", nullptr, 0},                                \
    {PACK_TYPE_QWORD, "permutation", nullptr, 0},                         \
    {PACK_TYPE_FLOAT4, "bounds", nullptr, 0},                             \
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},                           \
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},                           \
    {PACK_TYPE_BYTE4, "color", nullptr, 0},                               \
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},                               \
    {PACK_TYPE_FLOAT, "lod1", nullptr, 0},                                \
    {PACK_TYPE_FLOAT, "lod2", nullptr, 0},                                \
    {PACK_TYPE_DWORD, "flags", nullptr, 0},                               \
    {PACK_TYPE_DWORD, "reserved", nullptr, 0},                            \
    {PACK_TYPE_WORD, "broadId", nullptr, 0},                              \
    {PACK_TYPE_WORD, "bucketId", nullptr, 0},                             \
    {PACK_TYPE_BYTE, "byte", nullptr, 0},                                 \
    {PACK_TYPE_BYTE, "sortLayer", nullptr, 0}

// Row sizes must add up to the packed struct: 4 + 16 + 4 = 24 bytes.
const PackTypeDef g_packMapPropConstantDef[] = {
    {PACK_TYPE_DWORD, "token", nullptr, 0},
    {PACK_TYPE_FLOAT4, "constant", nullptr, 0},
    {PACK_TYPE_DWORD, "submodel", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropConstant", nullptr, sizeof(PackMapPropConstant)},
};

// The shared rows alone: 20 bytes of pointer and arrays, then 86 of plain values, 106 in all.
const PackTypeDef g_packMapPropObjDef[] = {
    PROP_OBJ_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapPropObj", nullptr, sizeof(PackMapPropObj)},
};

// The shared rows stand for the struct's base member, so animSequence lands at offset 106.
const PackTypeDef g_packMapPropObjAnimSeqDef[] = {
    PROP_OBJ_FIELDS,
    {PACK_TYPE_QWORD, "animSequence", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropObjAnimSeq", nullptr, sizeof(PackMapPropObjAnimSeq)},
};

const PackTypeDef g_packMapPropTransformDef[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropTransform", nullptr, sizeof(PackMapPropTransform)},
};

// The two arrays run in parallel: the build appends one transform and one guid per member, and the
// head stays in the shared rows. A bucket of three props thus stores two entries in each.
const PackTypeDef g_packMapPropObjInstanceDef[] = {
    PROP_OBJ_FIELDS,
    {PACK_TYPE_ARRAY, "transforms", g_packMapPropTransformDef, 0},
    {PACK_TYPE_ARRAY, "origGuidArray", PackDefQword, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropObjInstance", nullptr, sizeof(PackMapPropObjInstance)},
};

// Has no shared rows: this record carries no model, place or broadphase id of its own.
const PackTypeDef g_packMapPropObjToolDef[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_DWORD, "layerMask", nullptr, 0},
    {PACK_TYPE_BYTE, "glomType", nullptr, 0},
    {PACK_TYPE_ARRAY, "children", PackDefQword, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropObjTool", nullptr, sizeof(PackMapPropObjTool)},
};

// Nothing is padded: glomType is the single byte at 110, so parent starts at the odd offset 111.
const PackTypeDef g_packMapPropObjMetaDef[] = {
    PROP_OBJ_FIELDS,
    {PACK_TYPE_DWORD, "layerMask", nullptr, 0},
    {PACK_TYPE_BYTE, "glomType", nullptr, 0},
    {PACK_TYPE_QWORD, "parent", nullptr, 0},
    {PACK_TYPE_FLOAT3, "glomOrigin", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropObjMeta", nullptr, sizeof(PackMapPropObjMeta)},
};

// Begins with the same 21 bytes as the tool record, then adds 40 bytes of placement, 61 in all.
const PackTypeDef g_packMapPropObjVolumeDef[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_DWORD, "layerMask", nullptr, 0},
    {PACK_TYPE_BYTE, "glomType", nullptr, 0},
    {PACK_TYPE_ARRAY, "children", PackDefQword, 0},
    {PACK_TYPE_FLOAT3, "glomClipScale", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},
    {PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropObjVolume", nullptr, sizeof(PackMapPropObjVolume)},
};

namespace {

// Private to this file and declared nowhere else, so it has to stand before the root table that
// points to it.
const PackTypeDef s_propBroadphaseDef[] = {
    {PACK_TYPE_ARRAY, "broadphaseData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackBroadphaseType", nullptr, sizeof(PackBroadphaseType)},
};

}  // namespace

// The build fills the plain, animated and instance arrays, the broadphase and nextBroadId; the
// tool, meta and volume arrays stay zeroed, hence empty, in its output.
const PackTypeDef g_packMapPropDef[] = {
    {PACK_TYPE_ARRAY, "propArray", g_packMapPropObjDef, 0},
    {PACK_TYPE_ARRAY, "propAnimArray", g_packMapPropObjAnimSeqDef, 0},
    {PACK_TYPE_ARRAY, "propInstanceArray", g_packMapPropObjInstanceDef, 0},
    {PACK_TYPE_ARRAY, "propToolArray", g_packMapPropObjToolDef, 0},
    {PACK_TYPE_ARRAY, "propMetaArray", g_packMapPropObjMetaDef, 0},
    {PACK_TYPE_ARRAY, "propVolumeArray", g_packMapPropObjVolumeDef, 0},
    {PACK_TYPE_WSTRING, "reserved", nullptr, 0},
    {PACK_TYPE_STRUCT, "broadPhase", s_propBroadphaseDef, 0},
    {PACK_TYPE_DWORD, "nextBroadId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapProp", nullptr, sizeof(PackMapProp)},
};

#undef PROP_OBJ_FIELDS

}  // namespace MapPropNs
