/*
 * Describes the byte-packed records of an audio script chunk as tables of typed rows and brings
 * the values of older chunks up to date in place. Tables nest by pointing at the table of a child
 * record, so children are defined before their parents, up to the root table at the end.
 * ScriptChunkFilter hands out one entry per supported version; the entries share that root table
 * and differ only in their conversion hook. A hook treats the new data as ScriptFileData and
 * rewrites single fields, so it relies on every version having the same layout.
 */
#include "Engine/Audio/AuScriptFormat.h"

#include <algorithm>
#include <vector>

using namespace NPackFile;

namespace Audio {

namespace {

// Names and ids are stored as plain 64-bit values, matching the uint64_t fields of the structs;
// the hint bit only marks them as tokens.
constexpr uint32_t TOKEN = PACK_TYPE_QWORD | PACK_HINT_TOKEN;

// Closes a table with the struct's name and its packed size. It is a macro because the name is
// made by stringizing the type.
#define AU_END(type) {PACK_TYPE_TERMINATOR, #type, nullptr, sizeof(type)}

// Rows carry no offsets, so here and in the tables below their order and types must follow the
// struct exactly. Change a table and its struct together.
const PackTypeDef s_envelopePointDataDef[] = {
    {PACK_TYPE_FLOAT, "offset", nullptr, 0},
    {PACK_TYPE_FLOAT, "value", nullptr, 0},
    AU_END(EnvelopePointData),
};

// Packed size is 8 for the token, 8 for the array and 1 for the byte, 17 in all, with no padding
// after the byte.
const PackTypeDef s_envelopeDataDef[] = {
    {TOKEN, "offsetParameter", nullptr, 0},
    {PACK_TYPE_ARRAY, "envelopePoint", s_envelopePointDataDef, 0},
    {PACK_TYPE_BYTE, "offsetType", nullptr, 0},
    AU_END(EnvelopeData),
};

// max is stored before min; swapping the two rows would mislabel the values without changing the
// size of 9.
const PackTypeDef s_rangeDataDef[] = {
    {PACK_TYPE_FLOAT, "max", nullptr, 0},
    {PACK_TYPE_FLOAT, "min", nullptr, 0},
    {PACK_TYPE_BYTE, "distribution", nullptr, 0},
    AU_END(RangeData),
};

// A STRUCT row embeds the child in place, so two ranges of 9 bytes give 18.
const PackTypeDef s_randomParamDataDef[] = {
    {PACK_TYPE_STRUCT, "time", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "value", s_rangeDataDef, 0},
    AU_END(RandomParamData),
};

// POINTER rows take 4 bytes each and the target lies elsewhere in the data, so several parameters
// can point to one envelope. The size is 4 + 4 + 4 + 1 = 13.
const PackTypeDef s_dynamicParamDataDef[] = {
    {PACK_TYPE_POINTER, "envelopeData", s_envelopeDataDef, 0},
    {PACK_TYPE_POINTER, "randomParamData", s_randomParamDataDef, 0},
    {PACK_TYPE_FLOAT, "value", nullptr, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    AU_END(DynamicParamData),
};

// One float and seven embedded parameters: 4 + 7 * 13 = 95 bytes.
// CScriptEnvelopeRenumber::Attenuation lists the same seven by hand.
const PackTypeDef s_attenuationDataDef[] = {
    {PACK_TYPE_FLOAT, "doppler", nullptr, 0},
    {PACK_TYPE_STRUCT, "lowPass", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "highPass", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "pan3D", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "reverb", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "spread3D", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "volumeA", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "volumeB", s_dynamicParamDataDef, 0},
    AU_END(AttenuationData),
};

// The property elements are bare floats, so the row uses the ready-made float definition instead
// of a record table.
const PackTypeDef s_dspDataDef[] = {
    {PACK_TYPE_DWORD, "type", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "property", PackDefFloat, 0},
    AU_END(DspData),
};

// Used by two parents: a buss points to one such record, a snapshot holds an array of them. A
// change here alters both.
const PackTypeDef s_bussDynamicDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "volume", nullptr, 0},
    {PACK_TYPE_ARRAY, "dsp", s_dspDataDef, 0},
    AU_END(BussDynamicData),
};

// output starts at byte 12, which is not a multiple of 8; the struct matches only because it is
// packed to one byte.
const PackTypeDef s_bussDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {TOKEN, "output", nullptr, 0},
    {PACK_TYPE_POINTER, "dynamicData", s_bussDynamicDataDef, 0},
    AU_END(BussData),
};

// Shared by s_categoryDataDef, through a pointer, and s_snapshotDataDef, as array elements.
const PackTypeDef s_categoryDynamicDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_FLOAT, "volume", nullptr, 0},
    {PACK_TYPE_FLOAT, "nonFocusGain", nullptr, 0},
    {PACK_TYPE_FLOAT, "lowPass", nullptr, 0},
    {PACK_TYPE_FLOAT, "highPass", nullptr, 0},
    {PACK_TYPE_FLOAT, "reverbDirect", nullptr, 0},
    {PACK_TYPE_FLOAT, "reverbRoom", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    AU_END(CategoryDynamicData),
};

// The attenuation pointer may be null, and ScriptForEachAttenuation skips such categories.
const PackTypeDef s_categoryDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {TOKEN, "volumeGroupName", nullptr, 0},
    {TOKEN, "outputBussName", nullptr, 0},
    {PACK_TYPE_POINTER, "attenuation", s_attenuationDataDef, 0},
    {PACK_TYPE_POINTER, "dynamicData", s_categoryDynamicDataDef, 0},
    {PACK_TYPE_FLOAT, "muteFadeTime", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "maxAudible", nullptr, 0},
    {PACK_TYPE_BYTE, "maxAudibleBehavior", nullptr, 0},
    AU_END(CategoryData),
};

const PackTypeDef s_musicConditionDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "byteCode", PackDefByte, 0},
    AU_END(MusicConditionData),
};

// Serves both music playlists and meta sounds. The FILENAME row needs no child table and fills the
// 4 bytes of a char16_t pointer.
const PackTypeDef s_fileNameDataDef[] = {
    {TOKEN, "condition", nullptr, 0},
    {TOKEN, "language", nullptr, 0},
    {PACK_TYPE_FLOAT, "volume", nullptr, 0},
    {PACK_TYPE_FLOAT, "weight", nullptr, 0},
    {PACK_TYPE_FILENAME, "fileName", nullptr, 0},
    {PACK_TYPE_BYTE, "audioType", nullptr, 0},
    {PACK_TYPE_BYTE, "noteBase", nullptr, 0},
    {PACK_TYPE_BYTE, "noteMin", nullptr, 0},
    {PACK_TYPE_BYTE, "noteMax", nullptr, 0},
    AU_END(FileNameData),
};

// Embedded records count in full: 32 for tokens, 8 for the array, 12 for floats and flags, 27 for
// three ranges, 13 for the volume and 1 for the last byte make 93.
const PackTypeDef s_musicPlaylistDataDef[] = {
    {TOKEN, "category", nullptr, 0},
    {TOKEN, "name", nullptr, 0},
    {TOKEN, "primaryPlaylistId", nullptr, 0},
    {TOKEN, "secondaryPlaylistId", nullptr, 0},
    {PACK_TYPE_ARRAY, "fileName", s_fileNameDataDef, 0},
    {PACK_TYPE_FLOAT, "fadeInTime", nullptr, 0},
    {PACK_TYPE_FLOAT, "fadeOutTime", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_STRUCT, "initialSilence", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "intervalSilence", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "maxPlayLength", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "volume", s_dynamicParamDataDef, 0},
    {PACK_TYPE_BYTE, "fileIterateMode", nullptr, 0},
    AU_END(MusicPlaylistData),
};

// A token, a flags word and 17 floats: 8 + 4 + 68 = 80 bytes. Since the floats all look alike, a
// swapped pair would pass the size check.
const PackTypeDef s_reverbDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "room", nullptr, 0},
    {PACK_TYPE_FLOAT, "roomHF", nullptr, 0},
    {PACK_TYPE_FLOAT, "roomLF", nullptr, 0},
    {PACK_TYPE_FLOAT, "decayTime", nullptr, 0},
    {PACK_TYPE_FLOAT, "decayHFRatio", nullptr, 0},
    {PACK_TYPE_FLOAT, "reflections", nullptr, 0},
    {PACK_TYPE_FLOAT, "reflectionsDelay", nullptr, 0},
    {PACK_TYPE_FLOAT, "reverb", nullptr, 0},
    {PACK_TYPE_FLOAT, "reverbDelay", nullptr, 0},
    {PACK_TYPE_FLOAT, "referenceHF", nullptr, 0},
    {PACK_TYPE_FLOAT, "referenceLF", nullptr, 0},
    {PACK_TYPE_FLOAT, "diffusion", nullptr, 0},
    {PACK_TYPE_FLOAT, "density", nullptr, 0},
    {PACK_TYPE_FLOAT, "echoDelay", nullptr, 0},
    {PACK_TYPE_FLOAT, "echoDecayRatio", nullptr, 0},
    {PACK_TYPE_FLOAT, "echoWetMix", nullptr, 0},
    {PACK_TYPE_FLOAT, "echoDryMix", nullptr, 0},
    AU_END(ReverbData),
};

const PackTypeDef s_snapshotDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_FLOAT, "blendInTime", nullptr, 0},
    {PACK_TYPE_FLOAT, "blendOutTime", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "buss", s_bussDynamicDataDef, 0},
    {PACK_TYPE_ARRAY, "category", s_categoryDynamicDataDef, 0},
    {PACK_TYPE_BYTE, "priority", nullptr, 0},
    AU_END(SnapshotData),
};

// Reached from the root through a pointer that may be null, so code must test it before using the
// arrays inside.
const PackTypeDef s_audioSettingsDataDef[] = {
    {TOKEN, "defaultSnapshot", nullptr, 0},
    {TOKEN, "effectsBuss", nullptr, 0},
    {PACK_TYPE_FLOAT, "distanceScale", nullptr, 0},
    {PACK_TYPE_FLOAT, "dopplerScale", nullptr, 0},
    {PACK_TYPE_FLOAT, "focusTransition", nullptr, 0},
    {PACK_TYPE_ARRAY, "buss", s_bussDataDef, 0},
    {PACK_TYPE_ARRAY, "category", s_categoryDataDef, 0},
    {PACK_TYPE_ARRAY, "musicCondition", s_musicConditionDataDef, 0},
    {PACK_TYPE_ARRAY, "musicPlaylist", s_musicPlaylistDataDef, 0},
    {PACK_TYPE_ARRAY, "reverb", s_reverbDataDef, 0},
    {PACK_TYPE_ARRAY, "snapshot", s_snapshotDataDef, 0},
    {PACK_TYPE_FILENAME, "bankIndexFileName", nullptr, 0},
    {PACK_TYPE_FILENAME, "bankScriptFileName", nullptr, 0},
    {PACK_TYPE_FILENAME, "musicScriptFileName", nullptr, 0},
    AU_END(AudioSettingsData),
};

const PackTypeDef s_handlerDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "byteCode", PackDefByte, 0},
    AU_END(HandlerData),
};

// The fields run from wide to narrow types: 60 bytes of tokens, arrays and pointer, 44 of floats
// and integers, 78 of parameters, 63 of ranges and 8 single bytes, 253 in all.
const PackTypeDef s_metaSoundDataDef[] = {
    {TOKEN, "category", nullptr, 0},
    {TOKEN, "endCue", nullptr, 0},
    {TOKEN, "name", nullptr, 0},
    {TOKEN, "offsetBone", nullptr, 0},
    {TOKEN, "playlistId", nullptr, 0},
    {PACK_TYPE_ARRAY, "dsp", s_dspDataDef, 0},
    {PACK_TYPE_POINTER, "attenuation", s_attenuationDataDef, 0},
    {PACK_TYPE_ARRAY, "fileName", s_fileNameDataDef, 0},
    {PACK_TYPE_FLOAT, "channelFadeIn", nullptr, 0},
    {PACK_TYPE_FLOAT, "channelFadeOut", nullptr, 0},
    {PACK_TYPE_FLOAT, "endCueOffset", nullptr, 0},
    {PACK_TYPE_FLOAT, "fadeInTime", nullptr, 0},
    {PACK_TYPE_FLOAT, "fadeOutTime", nullptr, 0},
    {PACK_TYPE_FLOAT3, "positionOffset", nullptr, 0},
    {PACK_TYPE_DWORD, "channelMax", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "loopCount", nullptr, 0},
    {PACK_TYPE_STRUCT, "depth", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "pan", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "pitch", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "pitchMS", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "volume", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "volumeMS", s_dynamicParamDataDef, 0},
    {PACK_TYPE_STRUCT, "initialDelay", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "playLength", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "positionOffsetAngle", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "positionRange", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "repeatCount", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "repeatTime", s_rangeDataDef, 0},
    {PACK_TYPE_STRUCT, "startTimeOffset", s_rangeDataDef, 0},
    {PACK_TYPE_BYTE, "channelMode", nullptr, 0},
    {PACK_TYPE_BYTE, "channelPriority", nullptr, 0},
    {PACK_TYPE_BYTE, "fileIterateMode", nullptr, 0},
    {PACK_TYPE_BYTE, "loopMode", nullptr, 0},
    {PACK_TYPE_BYTE, "musicPriority", nullptr, 0},
    {PACK_TYPE_BYTE, "playbackMode", nullptr, 0},
    {PACK_TYPE_BYTE, "positionMode", nullptr, 0},
    {PACK_TYPE_BYTE, "repeatTimeFrom", nullptr, 0},
    AU_END(MetaSoundData),
};

const PackTypeDef s_scriptRefDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_FILENAME, "fileName", nullptr, 0},
    AU_END(ScriptRefData),
};

const PackTypeDef s_triggerMarkerDataDef[] = {
    {TOKEN, "cue", nullptr, 0},
    {TOKEN, "end", nullptr, 0},
    {PACK_TYPE_FLOAT, "time", nullptr, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    AU_END(TriggerMarkerData),
};

// The markers sit in a separate array, so this record stays at 16 bytes however many there are.
const PackTypeDef s_triggerKeyDataDef[] = {
    {TOKEN, "name", nullptr, 0},
    {PACK_TYPE_ARRAY, "triggerMarker", s_triggerMarkerDataDef, 0},
    AU_END(TriggerKeyData),
};

#undef AU_END

// ---- Conversion hooks of older versions (same layout, older values) ----

// The attenuation records of every meta sound and every category.
template <class F>
void ScriptForEachAttenuation(ScriptFileData* root, F&& visit) {
    // The visitor may change fields but not the arrays, as the counts are read once before each
    // loop.
    const uint32_t sounds = root->metaSound.Count();
    for (uint32_t i = 0; i < sounds; ++i) {
        // Records without attenuation are skipped. One that several owners point to is visited
        // once per owner, so a visitor must tolerate repeats.
        if (AttenuationData* attenuation = root->metaSound.Data()[i].attenuation.Get())
            visit(attenuation);
    }
    // With no settings the category count becomes 0, which keeps the loop below from touching the
    // null pointer.
    const AudioSettingsData* settings = root->audioSettings.Get();
    const uint32_t categories = settings ? settings->category.Count() : 0;
    for (uint32_t i = 0; i < categories; ++i) {
        if (AttenuationData* attenuation = settings->category.Data()[i].attenuation.Get())
            visit(attenuation);
    }
}

// Overwrites whatever value was stored. Setting a constant is harmless when a shared record is
// visited twice.
void ScriptFilterDopplerOne(void*, const void*, void* newData, CRecordHeap*) {
    ScriptForEachAttenuation(static_cast<ScriptFileData*>(newData),
                             [](AttenuationData* attenuation) { attenuation->doppler = 1.0f; });
}

// Clears the cue of the root record only; the cue's priority is left as it is.
void ScriptFilterNoMusicCue(void*, const void*, void* newData, CRecordHeap*) {
    static_cast<ScriptFileData*>(newData)->musicCue = 0;
}

// Old 1 and 2 merge into 1, 3 becomes 2 and 128 becomes 3; other values pass through. Old and new
// numbers overlap, so a second pass would corrupt the result: 128 gives 3, then 2.
uint8_t ScriptRenumberOffsetType(uint8_t type) {
    switch (type) {
        case 1:
        case 2: return ENVELOPE_OFFSET_DISTANCE;
        case 3: return ENVELOPE_OFFSET_ANGLE;
        case 128: return ENVELOPE_OFFSET_SCRIPT;
        default: return type;
    }
}

// Envelopes may be shared between parameters: each is renumbered once.
class CScriptEnvelopeRenumber {
public:
    void Param(DynamicParamData& param) {
        EnvelopeData* envelope = param.envelopeData.Get();
        // An envelope is converted only when reached through a parameter whose type selects it.
        if (param.type != DYNAMIC_PARAM_ENVELOPE || !envelope)
            return;
        // Without this check, an envelope with old type 3 used by two parameters would become 2
        // and then 1, turning angle into distance.
        if (std::find(m_done.begin(), m_done.end(), envelope) != m_done.end())
            return;
        m_done.push_back(envelope);
        envelope->offsetType = ScriptRenumberOffsetType(envelope->offsetType);
    }
    // Repeated calls for the same record are harmless, since Param remembers each envelope it has
    // converted.
    void Attenuation(AttenuationData* a) {
        for (DynamicParamData* param : {&a->lowPass, &a->highPass, &a->pan3D, &a->reverb, &a->spread3D,
                                        &a->volumeA, &a->volumeB})
            Param(*param);
    }

private:
    // Holds addresses inside the chunk being converted, so an instance is good for one pass over
    // one chunk.
    std::vector<const EnvelopeData*> m_done;
};

void ScriptFilterEnvelopesAndFlags(void*, const void*, void* newData, CRecordHeap*) {
    auto* root = static_cast<ScriptFileData*>(newData);
    // One instance covers both the attenuations and the sounds' own parameters, so an envelope
    // shared between the two groups is still converted once.
    CScriptEnvelopeRenumber renumber;
    ScriptForEachAttenuation(root, [&renumber](AttenuationData* a) { renumber.Attenuation(a); });
    const uint32_t sounds = root->metaSound.Count();
    for (uint32_t i = 0; i < sounds; ++i) {
        MetaSoundData& sound = root->metaSound.Data()[i];
        for (DynamicParamData* param : {&sound.depth, &sound.pan, &sound.pitch, &sound.pitchMS,
                                        &sound.volume, &sound.volumeMS})
            renumber.Param(*param);
        const uint32_t flags = sound.flags;
        // Replaces the single old bit with bits 7 to 13 and keeps the rest: 0x21 becomes 0x3F81.
        if (flags & META_SOUND_FLAG_OLD_GROUP)
            sound.flags = (flags & ~META_SOUND_FLAG_OLD_GROUP) | META_SOUND_FLAGS_OF_OLD_GROUP;
    }
}

// Turns the old scale around, from 255 as the top number to 0 and from 0 to 4. It must run once
// per value, because 255 gives 0 and a second run would give 4.
uint8_t ScriptRenumberPriority(uint8_t priority) {
    switch (priority) {
        case 255: return 0;
        case 196: return 1;
        case 128: return 2;
        case 64: return 3;
        case 0: return 4;
        default: return priority;
    }
}

void ScriptFilterPriorities(void*, const void*, void* newData, CRecordHeap*) {
    auto* root = static_cast<ScriptFileData*>(newData);
    // A script that carries audio settings keeps its stored priorities, including those of its
    // sounds.
    if (root->audioSettings)
        return;
    root->musicCuePriority = ScriptRenumberPriority(root->musicCuePriority);
    const uint32_t sounds = root->metaSound.Count();
    for (uint32_t i = 0; i < sounds; ++i) {
        MetaSoundData& sound = root->metaSound.Data()[i];
        sound.channelPriority = ScriptRenumberPriority(sound.channelPriority);
    }
}

// The hook that brings data of the version before to each version.
FPackFilterFunc ScriptHookOfVersion(uint32_t version) {
    // Each number is the first version that stores the new values. Data of version 15 thus still
    // needs the steps of 19 and 20, but not those of 8 and 13. A null hook means the values carry
    // over unchanged.
    switch (version) {
        case 8: return ScriptFilterDopplerOne;
        case 13: return ScriptFilterNoMusicCue;
        case 19: return ScriptFilterEnvelopesAndFlags;
        case 20: return ScriptFilterPriorities;
        default: return nullptr;
    }
}

// Keeps the version array and the filter that points into it together. A copy's filter would still
// point at the array of the source object.
struct SScriptVersions {
    // Indexed directly by version number, hence 25 slots for versions 0 to 24.
    PackFilterVersion versions[SCRIPT_CHUNK_VERSION + 1] = {};
    PackFilter filter = {SCRIPT_CHUNK, SCRIPT_CHUNK_VERSION + 1, versions};

    SScriptVersions() {
        // Slots 0 to 6 stay zeroed, without a definition. Raising SCRIPT_CHUNK_VERSION extends the
        // table by itself, but changed values also need a case in ScriptHookOfVersion.
        for (uint32_t v = SCRIPT_CHUNK_OLDEST_VERSION; v <= SCRIPT_CHUNK_VERSION; ++v)
            versions[v] = {g_scriptFileDataDef, ScriptHookOfVersion(v), 0};
    }
};

}  // namespace

// Defined outside the unnamed namespace because the header declares it extern; that declaration
// also lets SScriptVersions use it earlier. Its last row is written out since AU_END is undefined
// by now.
const PackTypeDef g_scriptFileDataDef[] = {
    {TOKEN, "musicCue", nullptr, 0},
    {TOKEN, "reverbOverride", nullptr, 0},
    {TOKEN, "snapshot", nullptr, 0},
    {PACK_TYPE_POINTER, "audioSettings", s_audioSettingsDataDef, 0},
    {PACK_TYPE_ARRAY, "handler", s_handlerDataDef, 0},
    {PACK_TYPE_ARRAY, "metaSound", s_metaSoundDataDef, 0},
    {PACK_TYPE_ARRAY, "scriptRef", s_scriptRefDataDef, 0},
    {PACK_TYPE_ARRAY, "triggerKey", s_triggerKeyDataDef, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "soundPoolCount", nullptr, 0},
    {PACK_TYPE_FLOAT, "fadeInTime", nullptr, 0},
    {PACK_TYPE_FLOAT, "soundPoolDelay", nullptr, 0},
    {PACK_TYPE_FLOAT, "volume", nullptr, 0},
    {PACK_TYPE_BYTE, "musicCuePriority", nullptr, 0},
    {PACK_TYPE_BYTE, "musicMutePriority", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ScriptFileData", nullptr, sizeof(ScriptFileData)},
};

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Initialization of a local static is thread-safe in C++.
const PackFilter& ScriptChunkFilter() {
    static const SScriptVersions s_versions;
    return s_versions.filter;
}

}  // namespace Audio
