#pragma once
// The records of a cinema scene file: a pack file of type "CINP" with one
// chunk "CSCN" whose root is SceneDataV33. Records are byte-packed as stored
// (docs/cinema-scene-file.md); pointer fields resolve on access, and fields
// are read by value, never bound to a reference.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace Cinema {

inline constexpr uint32_t SCENE_FILE_TYPE = PackFourcc('C', 'I', 'N', 'P');
inline constexpr uint32_t SCENE_CHUNK = PackFourcc('C', 'S', 'C', 'N');
// Only this version is read; older chunks are refused.
inline constexpr uint32_t SCENE_CHUNK_VERSION = 33;

// TrackGroupDataV33::type.
enum EContentType : uint8_t {
    CONTENT_AMBIENT_LIGHT     = 0,
    CONTENT_AUDIO             = 1,
    CONTENT_CAMERA            = 2,
    CONTENT_CAMERA_SELECTOR   = 3,
    CONTENT_CAMERA_TARGET     = 4,
    CONTENT_COLOR_FILTER      = 5,
    CONTENT_DIRECTIONAL_LIGHT = 6,
    CONTENT_FRAMING           = 7,
    CONTENT_IMAGE             = 8,
    CONTENT_MODEL             = 9,
    CONTENT_SCREEN_EFFECTS    = 10,
    CONTENT_SCRIPT            = 11,
    CONTENT_TEXT              = 12,
    CONTENT_UI_MARKER         = 13,
    CONTENT_VOLUME            = 14,
    CONTENT_TYPES             = 15,
};

// TrackGroupDataV33::flags.
enum : uint32_t {
    GROUP_FLAG_HIDDEN         = 1u << 0,
    GROUP_FLAG_SOLO           = 1u << 1,
    GROUP_FLAG_HIGHLIGHT      = 1u << 2,  // feeds a blink nothing starts
    GROUP_FLAG_QUALITY_MODE_0 = 1u << 3,  // drawn only in quality mode 0
    GROUP_FLAG_QUALITY_MODE_1 = 1u << 4,  // drawn only in quality mode 1
};

#pragma pack(push, 1)

struct CurveKeyDataV33 {
    float time;
    float value;
    float inTangent;
    float outTangent;
};

struct FlagKeyDataV33 {
    float time;
    float value;
};

struct TriggerKeyDataV33 {
    float time;
    uint8_t flags1;
    uint8_t flags2;
    uint8_t flags3;
    uint8_t flags4;
    uint64_t token1;
    uint64_t token2;
    float value1;
    float value2;
    float value3;
    float value4;
};

struct TrackDataV33 {
    uint64_t name;
    NPackFile::TPackArray<CurveKeyDataV33> curveKey;
    NPackFile::TPackArray<FlagKeyDataV33> flagKey;
    NPackFile::TPackArray<TriggerKeyDataV33> triggerKey;
    uint8_t type;  // track property id (CinTrack.h)
};

// value: a token, an integer in the low 32 bits, or the bits of a float in
// the low 32 bits, as the property requires.
struct PropertyDataV33 {
    uint64_t value;
    NPackFile::TPackPtr<char16_t> pathVal;
    uint8_t type;  // static property id of the content type
};

struct TrackGroupDataV33 {
    uint64_t name;
    uint32_t flags;
    NPackFile::TPackArray<PropertyDataV33> prop;
    NPackFile::TPackArray<TrackDataV33> track;
    uint8_t type;  // EContentType
};

struct SequenceDataV33 {
    uint64_t name;
    uint64_t playScript;
    uint64_t updateScript;
    NPackFile::TPackPtr<char16_t> environmentMap;
    NPackFile::TPackPtr<char16_t> map;
    NPackFile::TPackPtr<char16_t> clientMap;
    float length;
    uint32_t flags;
    NPackFile::TPackArray<TrackGroupDataV33> trackGroup;
};

struct ColorDefDataV33 {
    float intensity;
    uint8_t color[3];
};

struct AmbientLightDataV33 {
    ColorDefDataV33 ambientGroundColor;
    ColorDefDataV33 ambientSkyColor;
    ColorDefDataV33 fillColor;
    ColorDefDataV33 hemisphericalColor;
    uint64_t name;
};

struct FileNameRefDataV33 {
    uint64_t name;
    NPackFile::TPackPtr<char16_t> fileName;
};

struct ScriptDataV33 {
    uint64_t name;
    NPackFile::TPackArray<uint8_t> byteCode;
};

struct TextEntryDataV33 {
    NPackFile::TPackPtr<char16_t> text;
    uint8_t language;  // 0: the default text
};

struct TextResourceDataV33 {
    uint64_t name;
    uint32_t index;  // the host's text index; 0: none
    uint32_t voiceId;
    NPackFile::TPackArray<TextEntryDataV33> textEntry;
};

// fileNameRef, script and textResource are sorted by name.
struct ResourceDataV33 {
    uint32_t crc;
    NPackFile::TPackArray<AmbientLightDataV33> ambientLightResource;
    NPackFile::TPackArray<FileNameRefDataV33> fileNameRef;
    NPackFile::TPackArray<ScriptDataV33> script;
    NPackFile::TPackArray<TextResourceDataV33> textResource;
};

struct SceneDataV33 {
    uint64_t startingSequence;
    NPackFile::TPackArray<SequenceDataV33> sequence;
    ResourceDataV33 resources;
    NPackFile::TPackPtr<TrackGroupDataV33> trackGroup;
};

#pragma pack(pop)

static_assert(sizeof(CurveKeyDataV33) == 16);
static_assert(sizeof(FlagKeyDataV33) == 8);
static_assert(sizeof(TriggerKeyDataV33) == 40);
static_assert(sizeof(TrackDataV33) == 33);
static_assert(sizeof(PropertyDataV33) == 13);
static_assert(sizeof(TrackGroupDataV33) == 29);
static_assert(sizeof(SequenceDataV33) == 52);
static_assert(sizeof(ColorDefDataV33) == 7);
static_assert(sizeof(AmbientLightDataV33) == 36);
static_assert(sizeof(FileNameRefDataV33) == 12);
static_assert(sizeof(ScriptDataV33) == 16);
static_assert(sizeof(TextEntryDataV33) == 5);
static_assert(sizeof(TextResourceDataV33) == 24);
static_assert(sizeof(ResourceDataV33) == 36);
static_assert(sizeof(SceneDataV33) == 56);

// Resources by name (binary search on the sorted arrays), or null.
const ScriptDataV33* SceneFindScript(const SceneDataV33& scene, uint64_t name);
const TextResourceDataV33* SceneFindText(const SceneDataV33& scene, uint64_t name);
const FileNameRefDataV33* SceneFindFileName(const SceneDataV33& scene, uint64_t name);

// The definition of the root record and the chunk's version table: 34
// versions, of which only the current one can be read.
extern const NPackFile::PackTypeDef g_sceneDataV33Def[];
const PackFilter& SceneChunkFilter();

}  // namespace Cinema
