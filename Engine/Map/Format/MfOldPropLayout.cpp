// The older layouts of "prp2", each version's records described by the
// fields it has; a step of the chunk filter converts by field name between
// neighbouring versions (docs/map-chunks.md).

#include "Engine/Map/Format/MfOldProp.h"
#include "Engine/Map/Format/MfOldPropInt.h"

using namespace NPackFile;

namespace {

// Describes the stored records of the older "prp2" layouts as tables of typed, named fields, each
// ended by a terminator that holds the packed record size. Small macros give one or two fields,
// head macros string them into the common part of a prop, and further macros build the record and
// root tables from a head. The version table at the end pairs a root table with the step that
// brings data up to that version, or with null where no step is named. Entries must follow the
// member order of the packed structs in MfOldProp.h, because the tables carry no offsets.
#define MF_PROP_FILENAME {PACK_TYPE_FILENAME, "filename", nullptr, 0}
#define MF_PROP_BLIT {PACK_TYPE_ARRAY, "blitTextures", PackDefFilename, 0}
#define MF_PROP_GUID {PACK_TYPE_QWORD, "guid", nullptr, 0}
// Two entries, 8 and 16 bytes, which account for the growth of the head from 69 bytes in
// PackMapPropObjV14 to 93 in PackMapPropObjV17.
#define MF_PROP_BOUNDS {PACK_TYPE_QWORD, "permutation", nullptr, 0}, {PACK_TYPE_FLOAT4, "bounds", nullptr, 0}
// Also used by the volume record together with MF_PROP_SCALE, so a change here alters more than
// the prop heads.
#define MF_PROP_PLACE {PACK_TYPE_FLOAT3, "position", nullptr, 0}, {PACK_TYPE_FLOAT3, "rotation", nullptr, 0}
#define MF_PROP_COLOR {PACK_TYPE_BYTE4, "color", nullptr, 0}
#define MF_PROP_SCALE {PACK_TYPE_FLOAT, "scale", nullptr, 0}
#define MF_PROP_LOD16 {PACK_TYPE_WORD, "lod1", nullptr, 0}, {PACK_TYPE_WORD, "lod2", nullptr, 0}
// Keeps the names of MF_PROP_LOD16 but widens both values from 2 to 4 bytes, taking the head from
// 49 to 53 bytes. The meaning changes along with the type, so the version 6 row names
// MfPropStepLodFractions.
#define MF_PROP_LOD {PACK_TYPE_FLOAT, "lod1", nullptr, 0}, {PACK_TYPE_FLOAT, "lod2", nullptr, 0}
#define MF_PROP_FLAGS {PACK_TYPE_DWORD, "flags", nullptr, 0}
#define MF_PROP_BROAD_ID {PACK_TYPE_WORD, "broadId", nullptr, 0}
#define MF_PROP_BUCKET {PACK_TYPE_WORD, "bucketId", nullptr, 0}
#define MF_PROP_BYTE {PACK_TYPE_BYTE, "byte", nullptr, 0}

// The number in a head's name is that of its packed struct, not of a single chunk version: this
// one serves versions 3 to 5.
#define MF_PROP_HEAD_V5 MF_PROP_FILENAME, MF_PROP_GUID, MF_PROP_PLACE, MF_PROP_SCALE, MF_PROP_LOD16, MF_PROP_FLAGS, MF_PROP_BYTE
#define MF_PROP_HEAD_V6 MF_PROP_FILENAME, MF_PROP_GUID, MF_PROP_PLACE, MF_PROP_SCALE, MF_PROP_LOD, MF_PROP_FLAGS, MF_PROP_BYTE
// The colour goes in before the scale, not at the end, so scale moves from offset 36 to 40 and all
// later fields shift with it. Old and new records therefore can't be overlaid, even where their
// fields share names.
#define MF_PROP_HEAD_V7 \
    MF_PROP_FILENAME, MF_PROP_GUID, MF_PROP_PLACE, MF_PROP_COLOR, MF_PROP_SCALE, MF_PROP_LOD, MF_PROP_FLAGS, MF_PROP_BYTE
// The texture array comes second, which moves guid from offset 4 to 12.
#define MF_PROP_HEAD_V9                                                                                      \
    MF_PROP_FILENAME, MF_PROP_BLIT, MF_PROP_GUID, MF_PROP_PLACE, MF_PROP_COLOR, MF_PROP_SCALE, MF_PROP_LOD, \
        MF_PROP_FLAGS, MF_PROP_BYTE
// The identifier is placed before the closing byte, which moves from offset 64 to 66.
#define MF_PROP_HEAD_V11                                                                                     \
    MF_PROP_FILENAME, MF_PROP_BLIT, MF_PROP_GUID, MF_PROP_PLACE, MF_PROP_COLOR, MF_PROP_SCALE, MF_PROP_LOD, \
        MF_PROP_FLAGS, MF_PROP_BROAD_ID, MF_PROP_BYTE
#define MF_PROP_HEAD_V14                                                                                     \
    MF_PROP_FILENAME, MF_PROP_BLIT, MF_PROP_GUID, MF_PROP_PLACE, MF_PROP_COLOR, MF_PROP_SCALE, MF_PROP_LOD, \
        MF_PROP_FLAGS, MF_PROP_BROAD_ID, MF_PROP_BUCKET, MF_PROP_BYTE
// Permutation and bounds sit between guid and position, so position moves from offset 20 to 44.
#define MF_PROP_HEAD_V17                                                                                    \
    MF_PROP_FILENAME, MF_PROP_BLIT, MF_PROP_GUID, MF_PROP_BOUNDS, MF_PROP_PLACE, MF_PROP_COLOR, MF_PROP_SCALE, \
        MF_PROP_LOD, MF_PROP_FLAGS, MF_PROP_BROAD_ID, MF_PROP_BUCKET, MF_PROP_BYTE

// A plain and an animated prop of one head.
#define MF_PROP_KINDS(version, head, Head)                                                             \
    const PackTypeDef s_propObj##version##Def[] = {                                                    \
        head, {PACK_TYPE_TERMINATOR, "PackMapPropObj", nullptr, sizeof(Head)}};                         \
    const PackTypeDef s_propAnim##version##Def[] = {                                                   \
        head,                                                                                          \
        {PACK_TYPE_QWORD, "animSequence", nullptr, 0},                                                 \
        {PACK_TYPE_TERMINATOR, "PackMapPropObjAnimSeq", nullptr, sizeof(TPackMapPropObjAnimSeq<Head>)}};
// A meta prop of one head.
#define MF_PROP_META(version, head, Head)                                                             \
    const PackTypeDef s_propMeta##version##Def[] = {                                                  \
        head,                                                                                         \
        {PACK_TYPE_DWORD, "layerMask", nullptr, 0},                                                   \
        {PACK_TYPE_BYTE, "glomType", nullptr, 0},                                                     \
        {PACK_TYPE_QWORD, "parent", nullptr, 0},                                                      \
        {PACK_TYPE_FLOAT3, "glomOrigin", nullptr, 0},                                                 \
        {PACK_TYPE_TERMINATOR, "PackMapPropObjMeta", nullptr, sizeof(TPackMapPropObjMeta<Head>)}};

// A head macro can be passed as one argument although it expands to many comma-separated entries,
// since arguments are split before they are expanded. The head and the struct must be given as a
// matching pair: the struct supplies just the size in the terminator, and the compiler does not
// compare it with the fields. Meta tables start at V11 because the first root with a meta array,
// that of version 12, uses this head.
MF_PROP_KINDS(V5, MF_PROP_HEAD_V5, PackMapPropObjV5)
MF_PROP_KINDS(V6, MF_PROP_HEAD_V6, PackMapPropObjV6)
MF_PROP_KINDS(V7, MF_PROP_HEAD_V7, PackMapPropObjV7)
MF_PROP_KINDS(V9, MF_PROP_HEAD_V9, PackMapPropObjV9)
MF_PROP_KINDS(V11, MF_PROP_HEAD_V11, PackMapPropObjV11)
MF_PROP_KINDS(V14, MF_PROP_HEAD_V14, PackMapPropObjV14)
MF_PROP_KINDS(V17, MF_PROP_HEAD_V17, PackMapPropObjV17)
MF_PROP_META(V11, MF_PROP_HEAD_V11, PackMapPropObjV11)
MF_PROP_META(V14, MF_PROP_HEAD_V14, PackMapPropObjV14)
MF_PROP_META(V17, MF_PROP_HEAD_V17, PackMapPropObjV17)

const PackTypeDef s_propInstanceV17Def[] = {
    MF_PROP_HEAD_V17,
    {PACK_TYPE_ARRAY, "transforms", MapPropNs::g_packMapPropTransformDef, 0},
    {PACK_TYPE_ARRAY, "origGuidArray", PackDefQword, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropObjInstance", nullptr, sizeof(PackMapPropObjInstanceV17)},
};

// Used up to version 11, also by the root that already has the index. Here glomType is the last
// field, at offset 44 of 45 bytes.
const PackTypeDef s_propToolV5Def[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_DWORD, "layerMask", nullptr, 0},
    {PACK_TYPE_FLOAT3, "glomOrigin", nullptr, 0},
    {PACK_TYPE_FLOAT3, "glomClipScale", nullptr, 0},
    {PACK_TYPE_QWORD, "glomTargetId", nullptr, 0},
    {PACK_TYPE_BYTE, "glomType", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropObjTool", nullptr, sizeof(PackMapPropObjToolV5)},
};

// Shared by the V11, V14 and V17 roots. With the placement fields gone, glomType follows layerMask
// at offset 12.
const PackTypeDef s_propToolV12Def[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_DWORD, "layerMask", nullptr, 0},
    {PACK_TYPE_BYTE, "glomType", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPropObjTool", nullptr, sizeof(PackMapPropObjToolV12)},
};

// A volume has its own position, rotation and scale but no file name or other head fields. The
// fields add up to 53 bytes: 13 as in the tool entry, 12 for the clip scale, 24 for the placement
// and 4 for the scale.
const PackTypeDef s_propVolumeV12Def[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_DWORD, "layerMask", nullptr, 0},
    {PACK_TYPE_BYTE, "glomType", nullptr, 0},
    {PACK_TYPE_FLOAT3, "glomClipScale", nullptr, 0},
    MF_PROP_PLACE,
    MF_PROP_SCALE,
    {PACK_TYPE_TERMINATOR, "PackMapPropObjVolume", nullptr, sizeof(PackMapPropObjVolumeV12)},
};

// The index data is an array of plain bytes here, so its inner structure is not described by this
// table.
const PackTypeDef s_propBroadphaseDef[] = {
    {PACK_TYPE_ARRAY, "broadphaseData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackBroadphaseType", nullptr, sizeof(PackBroadphaseType)},
};

#define MF_PROP_ARRAY(name, def) {PACK_TYPE_ARRAY, name, def, 0}
// The index is embedded as a struct, not reached through a pointer, so its 8 bytes lie in the root
// itself with nextBroadId directly after them.
#define MF_PROP_INDEX \
    {PACK_TYPE_STRUCT, "broadPhase", s_propBroadphaseDef, 0}, {PACK_TYPE_DWORD, "nextBroadId", nullptr, 0}

// The size is taken from the V5 root for every head. That holds because the root consists of three
// 8-byte arrays whatever their elements are, giving 24 bytes each time.
#define MF_PROP_ROOT_V3(version)                                                                          \
    const PackTypeDef s_propRoot##version##Def[] = {                                                      \
        MF_PROP_ARRAY("propArray", s_propObj##version##Def),                                              \
        MF_PROP_ARRAY("propAnimArray", s_propAnim##version##Def),                                         \
        MF_PROP_ARRAY("propToolArray", s_propToolV5Def),                                                  \
        {PACK_TYPE_TERMINATOR, "PackMapProp", nullptr, sizeof(TPackMapPropV3<PackMapPropObjV5>)}};
// The version argument is pasted into the names of the prop, animated and meta tables, so all
// three must already exist for that suffix. Tools and volumes do not depend on the head and use
// fixed tables.
#define MF_PROP_ROOT_V12(version, Head)                                                                   \
    const PackTypeDef s_propRoot##version##Def[] = {                                                      \
        MF_PROP_ARRAY("propArray", s_propObj##version##Def),                                              \
        MF_PROP_ARRAY("propAnimArray", s_propAnim##version##Def),                                         \
        MF_PROP_ARRAY("propToolArray", s_propToolV12Def),                                                 \
        MF_PROP_ARRAY("propMetaArray", s_propMeta##version##Def),                                         \
        MF_PROP_ARRAY("propVolumeArray", s_propVolumeV12Def),                                             \
        MF_PROP_INDEX,                                                                                    \
        {PACK_TYPE_TERMINATOR, "PackMapProp", nullptr, sizeof(TPackMapPropV12<Head>)}};

// The suffix names the prop head, not the chunk version. The V11 root made here belongs to
// versions 12 and 13, while version 11 itself has the same head with the old tool entries and no
// meta or volume arrays, and so needs the separate s_propRootV11IndexDef.
MF_PROP_ROOT_V3(V5)
MF_PROP_ROOT_V3(V6)
MF_PROP_ROOT_V3(V7)
MF_PROP_ROOT_V3(V9)
MF_PROP_ROOT_V12(V11, PackMapPropObjV11)
MF_PROP_ROOT_V12(V14, PackMapPropObjV14)

const PackTypeDef s_propRootV11IndexDef[] = {
    MF_PROP_ARRAY("propArray", s_propObjV11Def),
    MF_PROP_ARRAY("propAnimArray", s_propAnimV11Def),
    MF_PROP_ARRAY("propToolArray", s_propToolV5Def),
    MF_PROP_INDEX,
    {PACK_TYPE_TERMINATOR, "PackMapProp", nullptr, sizeof(PackMapPropV11)},
};

// Instance groups come third, ahead of the tools, which moves propToolArray from offset 16 to 24.
// Six arrays of 8 bytes, the 8-byte index and the 4-byte counter make up the 60 bytes.
const PackTypeDef s_propRootV17Def[] = {
    MF_PROP_ARRAY("propArray", s_propObjV17Def),
    MF_PROP_ARRAY("propAnimArray", s_propAnimV17Def),
    MF_PROP_ARRAY("propInstanceArray", s_propInstanceV17Def),
    MF_PROP_ARRAY("propToolArray", s_propToolV12Def),
    MF_PROP_ARRAY("propMetaArray", s_propMetaV17Def),
    MF_PROP_ARRAY("propVolumeArray", s_propVolumeV12Def),
    MF_PROP_INDEX,
    {PACK_TYPE_TERMINATOR, "PackMapProp", nullptr, sizeof(PackMapPropV17)},
};

}  // namespace

// Versions 3 to 5 share a layout, as do 7 and 8, 9 and 10, 12 and 13, 14 to
// 16 and 17 to 20.
const PackFilterVersion g_mapPropVersions[MAP_PROP_VERSION_COUNT] = {
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {s_propRootV5Def, nullptr, 0},
    {s_propRootV5Def, nullptr, 0},
    {s_propRootV5Def, nullptr, 0},
    {s_propRootV6Def, MfPropStepLodFractions, 0},
    {s_propRootV7Def, MfPropStepColor, 0},
    {s_propRootV7Def, nullptr, 0},
    {s_propRootV9Def, MfPropStepLodScale, 0},
    {s_propRootV9Def, MfPropStepToolLayer, 0},
    {s_propRootV11IndexDef, MfPropStepIndex, 0},
    {s_propRootV11Def, MfPropStepSplitTools, 0},
    {s_propRootV11Def, nullptr, 0},
    {s_propRootV14Def, MfPropStepBucket, 0},
    {s_propRootV14Def, nullptr, 0},
    {s_propRootV14Def, nullptr, 0},
    {s_propRootV17Def, MfPropStepColorDefaults, 0},
    {s_propRootV17Def, nullptr, 0},
    {s_propRootV17Def, nullptr, 0},
    {s_propRootV17Def, nullptr, 0},
    {MapPropNs::g_packMapPropDef, nullptr, 0},
};

// The version is used directly as the row number, so the table needs a row for each version in
// order, including the three empty ones at the start. A row left out would still compile: later
// versions would get their neighbour's layout and the last row would be null.
const NPackFile::PackTypeDef* MapPropRootDef(uint32_t version) {
    // Version 2 passes the bound and returns the null stored in its row, 21 returns the current
    // layout, and 22 is refused before the table is read. Callers have to test for null in both
    // cases.
    return version < MAP_PROP_VERSION_COUNT ? g_mapPropVersions[version].rootType : nullptr;
}
