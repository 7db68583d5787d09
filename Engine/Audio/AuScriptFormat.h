#pragma once
// The records of an audio script file: a pack file of type "AMSP" with one
// chunk "AMSP" whose root is ScriptFileData. Records are byte-packed as
// stored (docs/audio-scripts.md); pointer fields resolve on access, and
// fields are read by value, never bound to a reference.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace Audio {

inline constexpr uint32_t SCRIPT_FILE_TYPE = PackFourcc('A', 'M', 'S', 'P');
inline constexpr uint32_t SCRIPT_CHUNK = PackFourcc('A', 'M', 'S', 'P');
inline constexpr uint32_t SCRIPT_CHUNK_VERSION = 24;
// Older chunks down to this version share the current layout; the
// conversion hooks bring their values up to date. Older ones are refused.
inline constexpr uint32_t SCRIPT_CHUNK_OLDEST_VERSION = 7;
// Script files and the settings live in the audio arena, category "Audio".
inline constexpr unsigned SCRIPT_DATA_MEM_CATEGORY = 29;

// The envelope inputs (EnvelopeData::offsetType).
enum : uint8_t {
    ENVELOPE_OFFSET_PLAY_TIME = 0,
    ENVELOPE_OFFSET_DISTANCE  = 1,
    ENVELOPE_OFFSET_ANGLE     = 2,
    ENVELOPE_OFFSET_SCRIPT    = 3,
    ENVELOPE_OFFSET_GLOBAL    = 4,
    ENVELOPE_OFFSET_PROVIDER  = 5,
};

// DynamicParamData::type.
enum : uint8_t {
    DYNAMIC_PARAM_CONSTANT = 0,
    DYNAMIC_PARAM_RANDOM   = 1,
    DYNAMIC_PARAM_ENVELOPE = 2,
};

#pragma pack(push, 1)

struct EnvelopePointData {
    float offset;
    float value;
};

struct EnvelopeData {
    uint64_t offsetParameter;
    NPackFile::TPackArray<EnvelopePointData> envelopePoint;
    uint8_t offsetType;
};

// A range whose min and max are both 0 counts as not set.
struct RangeData {
    float max;
    float min;
    uint8_t distribution;
};

struct RandomParamData {
    RangeData time;
    RangeData value;
};

struct DynamicParamData {
    NPackFile::TPackPtr<EnvelopeData> envelopeData;
    NPackFile::TPackPtr<RandomParamData> randomParamData;
    float value;
    uint8_t type;
};

struct AttenuationData {
    float doppler;
    DynamicParamData lowPass;
    DynamicParamData highPass;
    DynamicParamData pan3D;
    DynamicParamData reverb;
    DynamicParamData spread3D;
    DynamicParamData volumeA;
    DynamicParamData volumeB;
};

struct DspData {
    uint32_t type;
    uint32_t flags;
    NPackFile::TPackArray<float> property;
};

struct BussDynamicData {
    uint64_t name;
    uint32_t flags;
    float volume;
    NPackFile::TPackArray<DspData> dsp;
};

struct BussData {
    uint64_t name;
    uint32_t flags;
    uint64_t output;
    NPackFile::TPackPtr<BussDynamicData> dynamicData;
};

struct CategoryDynamicData {
    uint64_t name;
    float volume;
    float nonFocusGain;
    float lowPass;
    float highPass;
    float reverbDirect;
    float reverbRoom;
    uint32_t flags;
};

struct CategoryData {
    uint64_t name;
    uint64_t volumeGroupName;
    uint64_t outputBussName;
    NPackFile::TPackPtr<AttenuationData> attenuation;
    NPackFile::TPackPtr<CategoryDynamicData> dynamicData;
    float muteFadeTime;
    uint32_t flags;
    uint32_t maxAudible;
    uint8_t maxAudibleBehavior;
};

struct MusicConditionData {
    uint64_t name;
    uint32_t flags;
    NPackFile::TPackArray<uint8_t> byteCode;
};

struct FileNameData {
    uint64_t condition;
    uint64_t language;
    float volume;
    float weight;
    NPackFile::TPackPtr<char16_t> fileName;
    uint8_t audioType;  // 1: streamed from disk
    uint8_t noteBase;
    uint8_t noteMin;
    uint8_t noteMax;
};

struct MusicPlaylistData {
    uint64_t category;
    uint64_t name;
    uint64_t primaryPlaylistId;
    uint64_t secondaryPlaylistId;
    NPackFile::TPackArray<FileNameData> fileName;
    float fadeInTime;
    float fadeOutTime;
    uint32_t flags;
    RangeData initialSilence;
    RangeData intervalSilence;
    RangeData maxPlayLength;
    DynamicParamData volume;
    uint8_t fileIterateMode;
};

struct ReverbData {
    uint64_t name;
    uint32_t flags;
    float room;
    float roomHF;
    float roomLF;
    float decayTime;
    float decayHFRatio;
    float reflections;
    float reflectionsDelay;
    float reverb;
    float reverbDelay;
    float referenceHF;
    float referenceLF;
    float diffusion;
    float density;
    float echoDelay;
    float echoDecayRatio;
    float echoWetMix;
    float echoDryMix;
};

struct SnapshotData {
    uint64_t name;
    float blendInTime;
    float blendOutTime;
    uint32_t flags;
    NPackFile::TPackArray<BussDynamicData> buss;
    NPackFile::TPackArray<CategoryDynamicData> category;
    uint8_t priority;
};

struct AudioSettingsData {
    uint64_t defaultSnapshot;
    uint64_t effectsBuss;
    float distanceScale;
    float dopplerScale;
    float focusTransition;
    NPackFile::TPackArray<BussData> buss;
    NPackFile::TPackArray<CategoryData> category;
    NPackFile::TPackArray<MusicConditionData> musicCondition;
    NPackFile::TPackArray<MusicPlaylistData> musicPlaylist;
    NPackFile::TPackArray<ReverbData> reverb;
    NPackFile::TPackArray<SnapshotData> snapshot;
    NPackFile::TPackPtr<char16_t> bankIndexFileName;
    NPackFile::TPackPtr<char16_t> bankScriptFileName;
    NPackFile::TPackPtr<char16_t> musicScriptFileName;
};

struct HandlerData {
    uint64_t name;
    uint32_t flags;
    NPackFile::TPackArray<uint8_t> byteCode;
};

// MetaSoundData::flags: the bit older files set, and the bits it stands for.
enum : uint32_t {
    META_SOUND_FLAG_OLD_GROUP = 0x20,
    META_SOUND_FLAGS_OF_OLD_GROUP = 0x3F80,
};

struct MetaSoundData {
    uint64_t category;
    uint64_t endCue;
    uint64_t name;
    uint64_t offsetBone;
    uint64_t playlistId;
    NPackFile::TPackArray<DspData> dsp;
    NPackFile::TPackPtr<AttenuationData> attenuation;
    NPackFile::TPackArray<FileNameData> fileName;
    float channelFadeIn;
    float channelFadeOut;
    float endCueOffset;
    float fadeInTime;
    float fadeOutTime;
    float positionOffset[3];
    uint32_t channelMax;
    uint32_t flags;
    uint32_t loopCount;
    DynamicParamData depth;
    DynamicParamData pan;
    DynamicParamData pitch;
    DynamicParamData pitchMS;
    DynamicParamData volume;
    DynamicParamData volumeMS;
    RangeData initialDelay;
    RangeData playLength;
    RangeData positionOffsetAngle;
    RangeData positionRange;
    RangeData repeatCount;
    RangeData repeatTime;
    RangeData startTimeOffset;
    uint8_t channelMode;
    uint8_t channelPriority;
    uint8_t fileIterateMode;
    uint8_t loopMode;
    uint8_t musicPriority;
    uint8_t playbackMode;
    uint8_t positionMode;
    uint8_t repeatTimeFrom;
};

struct ScriptRefData {
    uint64_t name;
    NPackFile::TPackPtr<char16_t> fileName;
};

struct TriggerMarkerData {
    uint64_t cue;
    uint64_t end;
    float time;
    uint8_t type;
};

struct TriggerKeyData {
    uint64_t name;
    NPackFile::TPackArray<TriggerMarkerData> triggerMarker;
};

struct ScriptFileData {
    uint64_t musicCue;
    uint64_t reverbOverride;
    uint64_t snapshot;
    NPackFile::TPackPtr<AudioSettingsData> audioSettings;
    NPackFile::TPackArray<HandlerData> handler;
    NPackFile::TPackArray<MetaSoundData> metaSound;
    NPackFile::TPackArray<ScriptRefData> scriptRef;
    NPackFile::TPackArray<TriggerKeyData> triggerKey;
    uint32_t flags;  // bit 1: the script's sounds use sound pools
    uint32_t soundPoolCount;
    float fadeInTime;
    float soundPoolDelay;
    float volume;
    uint8_t musicCuePriority;
    uint8_t musicMutePriority;
};

#pragma pack(pop)

static_assert(sizeof(EnvelopePointData) == 8);
static_assert(sizeof(EnvelopeData) == 17);
static_assert(sizeof(RangeData) == 9);
static_assert(sizeof(RandomParamData) == 18);
static_assert(sizeof(DynamicParamData) == 13);
static_assert(sizeof(AttenuationData) == 95);
static_assert(sizeof(DspData) == 16);
static_assert(sizeof(BussDynamicData) == 24);
static_assert(sizeof(BussData) == 24);
static_assert(sizeof(CategoryDynamicData) == 36);
static_assert(sizeof(CategoryData) == 45);
static_assert(sizeof(MusicConditionData) == 20);
static_assert(sizeof(FileNameData) == 32);
static_assert(sizeof(MusicPlaylistData) == 93);
static_assert(sizeof(ReverbData) == 80);
static_assert(sizeof(SnapshotData) == 37);
static_assert(sizeof(AudioSettingsData) == 88);
static_assert(sizeof(HandlerData) == 20);
static_assert(sizeof(MetaSoundData) == 253);
static_assert(sizeof(ScriptRefData) == 12);
static_assert(sizeof(TriggerMarkerData) == 21);
static_assert(sizeof(TriggerKeyData) == 16);
static_assert(sizeof(ScriptFileData) == 82);

// The record of that name in an array sorted by name (token order is
// unsigned order: high word first, then low word), or null.
template <class T>
const T* ScriptFindRecord(const NPackFile::TPackArray<T>& records, uint64_t name) {
    const T* first = records.Data();
    uint32_t lo = 0;
    uint32_t hi = first ? records.Count() : 0;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint64_t midName = first[mid].name;
        if (midName == name)
            return &first[mid];
        if (midName < name)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// Whether a range is set (min or max not 0).
inline bool RangeIsSet(const RangeData& range) {
    const float max = range.max;
    const float min = range.min;
    return max != 0.0f || min != 0.0f;
}

// The definition of the root record and the chunk's version table (the
// hooks that bring versions 7 to 23 up to date).
extern const NPackFile::PackTypeDef g_scriptFileDataDef[];
const PackFilter& ScriptChunkFilter();

}  // namespace Audio
