/*
 * Describes the byte layout of a cinema scene file to the pack file reader and looks up resources
 * by name in a scene. The definition tables form a tree: a table points to the tables of its
 * nested records, so the leaves stand first and the root, g_sceneDataV33Def, last.
 * SceneChunkFilter hands out the root through a table indexed by chunk version. Entries follow the
 * members of the matching packed struct in the header, in order and stored width, so a change to
 * one has to be made in the other too.
 */
#include "Engine/Cinema/CinSceneFormat.h"

#include "Engine/Audio/AuScriptFormat.h"

using namespace NPackFile;

namespace Cinema {

namespace {

// Stored as a plain 64-bit value; the hint marks its meaning and adds no bytes.
constexpr uint32_t TOKEN = PACK_TYPE_QWORD | PACK_HINT_TOKEN;

// Closes a table with the record's name and C++ size. The size follows the struct by itself, while
// the entries before it are kept in step by hand.
#define CIN_END(type) {PACK_TYPE_TERMINATOR, #type, nullptr, sizeof(type)}

const PackTypeDef s_curveKeyDataDef[] = {
    {PACK_TYPE_FLOAT, "time", nullptr, 0},
    {PACK_TYPE_FLOAT, "value", nullptr, 0},
    {PACK_TYPE_FLOAT, "inTangent", nullptr, 0},
    {PACK_TYPE_FLOAT, "outTangent", nullptr, 0},
    CIN_END(CurveKeyDataV33),
};

const PackTypeDef s_flagKeyDataDef[] = {
    {PACK_TYPE_FLOAT, "time", nullptr, 0},
    {PACK_TYPE_FLOAT, "value", nullptr, 0},
    CIN_END(FlagKeyDataV33),
};

const PackTypeDef s_triggerKeyDataDef[] = {
    {PACK_TYPE_FLOAT, "time", nullptr, 0},
    {PACK_TYPE_BYTE, "flags1", nullptr, 0},
    {PACK_TYPE_BYTE, "flags2", nullptr, 0},
    {PACK_TYPE_BYTE, "flags3", nullptr, 0},
    {PACK_TYPE_BYTE, "flags4", nullptr, 0},
    {TOKEN, "token1", nullptr, 0},
    {TOKEN, "token2", nullptr, 0},
    {PACK_TYPE_FLOAT, "value1", nullptr, 0},
    {PACK_TYPE_FLOAT, "value2", nullptr, 0},
    {PACK_TYPE_FLOAT, "value3", nullptr, 0},
    {PACK_TYPE_FLOAT, "value4", nullptr, 0},
    CIN_END(TriggerKeyDataV33),
};

// There is no padding: 8 bytes of name, three arrays of 8 and 1 byte of type make 33, so from the
// second element of a track array on, members lie unaligned.
const PackTypeDef s_trackDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_ARRAY, "curveKey", s_curveKeyDataDef, 0},
    {PACK_TYPE_ARRAY, "flagKey", s_flagKeyDataDef, 0},
    {PACK_TYPE_ARRAY, "triggerKey", s_triggerKeyDataDef, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    CIN_END(TrackDataV33),
};

const PackTypeDef s_propertyDataDef[] = {
    {TOKEN, "value", nullptr, 0},
    {PACK_TYPE_WSTRING, "pathVal", nullptr, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    CIN_END(PropertyDataV33),
};

const PackTypeDef s_trackGroupDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "prop", s_propertyDataDef, 0},
    {PACK_TYPE_ARRAY, "track", s_trackDataDef, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    CIN_END(TrackGroupDataV33),
};

// The three paths take 4 bytes each, whether entered as a file name or a wide string: 24 + 12 + 4
// + 4 + 8 = 52.
const PackTypeDef s_sequenceDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {TOKEN, "playScript", nullptr, 0},
    {TOKEN, "updateScript", nullptr, 0},
    {PACK_TYPE_FILENAME, "environmentMap", nullptr, 0},
    {PACK_TYPE_WSTRING, "map", nullptr, 0},
    {PACK_TYPE_WSTRING, "clientMap", nullptr, 0},
    {PACK_TYPE_FLOAT, "length", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "trackGroup", s_trackGroupDataDef, 0},
    CIN_END(SequenceDataV33),
};

const PackTypeDef s_colorDefDataDef[] = {
    {PACK_TYPE_FLOAT, "intensity", nullptr, 0},
    {PACK_TYPE_BYTE3, "color", nullptr, 0},
    CIN_END(ColorDefDataV33),
};

// Struct entries lie inline, unlike arrays and pointers: four colours of 7 bytes put name at
// offset 28 and end the record at 36.
const PackTypeDef s_ambientLightDataDef[] = {
    {PACK_TYPE_STRUCT, "ambientGroundColor", s_colorDefDataDef, 0},
    {PACK_TYPE_STRUCT, "ambientSkyColor", s_colorDefDataDef, 0},
    {PACK_TYPE_STRUCT, "fillColor", s_colorDefDataDef, 0},
    {PACK_TYPE_STRUCT, "hemisphericalColor", s_colorDefDataDef, 0},
    {TOKEN, "name", nullptr, 0},
    CIN_END(AmbientLightDataV33),
};

const PackTypeDef s_fileNameRefDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_FILENAME, "fileName", nullptr, 0},
    CIN_END(FileNameRefDataV33),
};

const PackTypeDef s_scriptDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_ARRAY, "byteCode", PackDefByte, 0},
    CIN_END(ScriptDataV33),
};

const PackTypeDef s_textEntryDataDef[] = {
    {PACK_TYPE_WSTRING, "text", nullptr, 0},
    {PACK_TYPE_BYTE, "language", nullptr, 0},
    CIN_END(TextEntryDataV33),
};

const PackTypeDef s_textResourceDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_DWORD, "index", nullptr, 0},
    {PACK_TYPE_DWORD, "voiceId", nullptr, 0},
    {PACK_TYPE_ARRAY, "textEntry", s_textEntryDataDef, 0},
    CIN_END(TextResourceDataV33),
};

const PackTypeDef s_resourceDataDef[] = {
    {PACK_TYPE_DWORD, "crc", nullptr, 0},
    {PACK_TYPE_ARRAY, "ambientLightResource", s_ambientLightDataDef, 0},
    {PACK_TYPE_ARRAY, "fileNameRef", s_fileNameRefDataDef, 0},
    {PACK_TYPE_ARRAY, "script", s_scriptDataDef, 0},
    {PACK_TYPE_ARRAY, "textResource", s_textResourceDataDef, 0},
    CIN_END(ResourceDataV33),
};

#undef CIN_END

// Versions 0 to 32 have no layout here: their chunks cannot be read.
struct SSceneVersions {
    // Indexed by version number, hence 34 entries for versions 0 to 33.
    PackFilterVersion versions[SCENE_CHUNK_VERSION + 1] = {};
    // Points into this same object, so a copy would still refer to the versions of its source.
    PackFilter filter = {SCENE_CHUNK, SCENE_CHUNK_VERSION + 1, versions};

    SSceneVersions() { versions[SCENE_CHUNK_VERSION] = {g_sceneDataV33Def, nullptr, 0}; }
};

}  // namespace

// The header's extern declaration gives this const table external linkage and lets SSceneVersions
// name it before this point.
const PackTypeDef g_sceneDataV33Def[] = {
    {TOKEN, "startingSequence", nullptr, 0},
    {PACK_TYPE_ARRAY, "sequence", s_sequenceDataDef, 0},
    {PACK_TYPE_STRUCT, "resources", s_resourceDataDef, 0},
    {PACK_TYPE_POINTER, "trackGroup", s_trackGroupDataDef, 0},
    {PACK_TYPE_TERMINATOR, "SceneDataV33", nullptr, sizeof(SceneDataV33)},
};

const PackFilter& SceneChunkFilter() {
    // Built on the first call and kept until the program ends, so the returned reference and the
    // filter's pointer to its versions stay valid.
    static const SSceneVersions s_versions;
    return s_versions.filter;
}

// The search is shared with the audio script format and relies on the array being sorted by name.
const ScriptDataV33* SceneFindScript(const SceneDataV33& scene, uint64_t name) {
    return Audio::ScriptFindRecord(scene.resources.script, name);
}

const TextResourceDataV33* SceneFindText(const SceneDataV33& scene, uint64_t name) {
    return Audio::ScriptFindRecord(scene.resources.textResource, name);
}

const FileNameRefDataV33* SceneFindFileName(const SceneDataV33& scene, uint64_t name) {
    return Audio::ScriptFindRecord(scene.resources.fileNameRef, name);
}

}  // namespace Cinema
