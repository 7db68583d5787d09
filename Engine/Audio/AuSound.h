#pragma once
// Sounds: one playback of a meta sound (one file entry, one voice or one
// engine stream), from loading its data to the end of its channel. A sound
// loads or shares its sound data and device source through the audio
// cache, has the device make a channel, sets the channel up from the meta
// sound's record and then, once per pass, sends its volume, pitch, pan,
// filters, reverb send, occlusion and 3D parameters. A looping sound far out
// of range is suspended (channel and data released) and set up again when
// the listener comes back. Update thread only; the meta sound creates,
// updates and releases its sounds.

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuDynamicParam.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/Token/Token.h"

#include <cstdint>

template <class T>
class TAudioPool;

namespace Audio {

class CBankHeaderData;
class CEmitter;
class CMetaSound;
class CSoundData;
class CSoundSource;
class ICategory;
class IMetaSoundOwner;
struct AttenuationData;
struct DynamicParamData;
struct FileNameData;
struct MetaSoundData;
struct ScriptFileData;
struct SoundCategoryValues;

// Where a sound's file comes from.
enum : uint8_t {
    FILE_SOURCE_DATA = 0,           // the game data, through the audio cache
    FILE_SOURCE_DISK_EXTERNAL = 1,  // an external playlist's file, streamed
};

// MetaSoundData::playbackMode.
enum : uint8_t {
    PLAYBACK_MODE_SINGLE = 0,      // one file per start, by the file iterator
    PLAYBACK_MODE_ALL = 1,         // every file entry at once
    PLAYBACK_MODE_DSP_STREAM = 2,  // an engine stream without a file
};

// MetaSoundData::positionMode.
enum : uint8_t {
    POSITION_MODE_EMITTER = 0,          // 3D only with an emitter
    POSITION_MODE_HEAD_RELATIVE = 1,    // always 3D, head-relative
    POSITION_MODE_FOLLOW_LISTENER = 2,  // always 3D, at a random offset from the listener
};

// MetaSoundData::flags read by sounds and meta sounds.
enum : uint32_t {
    META_SOUND_FLAG_REPEAT = 0x4,
    META_SOUND_FLAG_REPEAT_UNLIMITED = 0x8,
    META_SOUND_FLAG_LOOP_UNLIMITED = 0x10,
    META_SOUND_FLAG_ATTENUATION_ALL = 0x20,
    META_SOUND_FLAG_DOPPLER = 0x80,
    META_SOUND_FLAG_LOW_PASS = 0x100,
    META_SOUND_FLAG_PAN_3D = 0x200,
    META_SOUND_FLAG_SPREAD_3D = 0x400,
    META_SOUND_FLAG_VOLUME_A = 0x800,
    META_SOUND_FLAG_VOLUME_B = 0x1000,
    META_SOUND_FLAG_REVERB = 0x2000,
    META_SOUND_FLAG_CHANNEL_LIMIT = 0x4000,
    META_SOUND_FLAG_NO_EMITTER_OCCLUSION = 0x8000,
    META_SOUND_FLAG_HIGH_PASS = 0x20000,
};

// The category record's flags: bit 0 leaves the owner volume out.
enum : uint32_t {
    CATEGORY_FLAG_NO_OWNER_VOLUME = 0x1,
};

// The script property a voice sound publishes its follower's level in.
inline constexpr Token64 SOUND_VOICE_LEVEL_PROPERTY = 0x834251A5F6ULL;
// Data longer than this plays as a stream.
inline constexpr float SOUND_STREAM_MIN_SECONDS = 10.0f;
// A voice's channel lives this long after its data ends.
inline constexpr float SOUND_VOICE_END_DELAY = 0.25f;
// A never-ending sound is suspended beyond this factor of its audible distance.
inline constexpr float SOUND_SUSPEND_DISTANCE_FACTOR = 1.1f;
inline constexpr float SOUND_AUDIBLE_DISTANCE_UNSET = 1000000.0f;

enum : unsigned { SOUND_FILE_NAME_CHARS = 260 };

// The creation flag that marks a voice (the device ignores it).
inline constexpr uint32_t SOUND_FLAG_VOICE = 0x20;

// What a meta sound hands each of its sounds.
struct SoundPlayParams {
    CBankHeaderData* voiceBank = nullptr;  // a voice's bank (not counted), or null
    int32_t voiceId = 0;
    ICategory* category = nullptr;
    const MetaSoundData* metaSoundData = nullptr;
    uint8_t fileSource = FILE_SOURCE_DATA;
    const FileNameData* fileNameData = nullptr;  // the file entry, or null
    float lowPass = 0.0f;
    float pitchRatio = 1.0f;
    float volume = 1.0f;
};

// A file entry's name into SOUND_FILE_NAME_CHARS units. A name of the game
// data must stay inside it; an external playlist's files are the user's
// own. False, with an empty name, when there is no usable name.
bool SoundResolveEntryName(const FileNameData* entry, uint8_t fileSource, char16_t* name);
// The sound data of a file through the audio cache: the cached one, else a
// new load (logged and cached); one reference for the caller, or null when
// the file cannot be read.
CSoundData* SoundFindOrLoadData(const char16_t* name);

// The device's SOUND_STATE_* of a source; a missing source, or one in
// error (logged with the file name), is in error.
int32_t SoundSourceState(CSoundSource* source, const char16_t* fileName);
// Puts the kit sound into the sound group and plays it into the channel
// group at the priority; a refusal is logged (the category's limit at Info
// level, any other as a Warning) and leaves the channel 0.
bool SoundPlayChannel(SoundHandle sound, SoundGroupHandle soundGroup, ChannelGroupHandle group, int32_t priority,
                      const char16_t* fileName, ChannelHandle* channel);

// The attenuation record that holds a parameter (selection bit of the
// flags): the meta sound's own when its flags select it (or 0x20 selects
// all), else the category's; null when there is neither, and the parameter
// then keeps its default.
const AttenuationData* SoundAttenuationFor(const MetaSoundData* record, const AttenuationData* categoryAttenuation,
                                           uint32_t selectionBit);
// The audible distance of the attenuation a sound of the record plays with.
float SoundAudibleDistance(const MetaSoundData* record, const AttenuationData* categoryAttenuation);

// The emitter sub-mix a sound of the record plays from: its category's
// output buss and the record's offset bone.
struct SSoundSubMixKey {
    Token64 buss = 0;
    Token64 bone = 0;
};
SSoundSubMixKey SoundSubMixKey(ICategory* category, const MetaSoundData* record);
// The distance of that sub-mix of the emitter to the listener.
float SoundEmitterDistance(CEmitter* emitter, ICategory* category, const MetaSoundData* record);

class CSound final : public IReadCallback, public IDynamicParamProvider, public IRefCount {
public:
    // The sound's states.
    enum EState : int32_t {
        STATE_IDLE = 0,
        STATE_LOADING = 1,
        STATE_STARTING = 2,
        STATE_SETTING_UP = 3,
        STATE_PLAYING = 4,
        STATE_SUSPENDED = 5,
    };

    // The ten dynamic parameters.
    enum EParam : unsigned {
        PARAM_PAN,
        PARAM_PITCH,
        PARAM_REVERB,
        PARAM_VOLUME,
        PARAM_VOLUME_A,
        PARAM_VOLUME_B,
        PARAM_PAN_3D,
        PARAM_SPREAD_3D,
        PARAM_LOW_PASS,
        PARAM_HIGH_PASS,
        PARAM_COUNT
    };

    // A sound from the spare list with one reference; Init follows at once.
    static CSound* Create();

    void Init(const SoundPlayParams& params, CMetaSound* parent);

    void Play();
    void Pause();
    void Resume();
    void StopNow();
    void StopWithFade();
    bool IsFinished() const;
    bool IsAudible() const;
    void Update();

    // IReadCallback: the engine stream is silence.
    void Read(int32_t channels, void* buffer, uint32_t bytes) override;

    // IDynamicParamProvider
    float GetDistance() override;
    CPropertyEntry* GetGlobalProperty(Token64 name) override;
    float GetUserScale() override;
    CPropertyEntry* GetScriptProperty(Token64 name) override;
    float GetAngle() override;
    float GetPlayTime() override;

    // IRefCount
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    int32_t GetState() const { return m_state; }
    ChannelHandle GetChannel() const { return m_channel; }
    bool IsPlayRequested() const { return m_playRequested; }
    bool IsPaused() const { return m_paused; }
    bool IsFadingOut() const { return m_fadingOut; }
    float GetAudibleDistance() const { return m_audibleDistance; }
    // The volume last sent to the channel.
    float GetChannelVolume() const { return m_channelVolume; }
    const char16_t* GetFileName() const { return m_fileName; }
    const SoundPlayParams& GetParams() const { return m_params; }
    CMetaSound* GetParent() const { return m_parent; }
    // The owning script (through the meta sound), or null.
    IMetaSoundOwner* GetOwner() const;
    CEmitter* GetEmitter() const { return m_emitter; }
    const CDynamicParam& GetParam(EParam param) const { return m_param[param]; }
    const CSoundSource* GetSource() const { return m_source; }
    const CSoundData* GetData() const { return m_data; }

    // The meta sound's list of its sounds.
    TLink<CSound> m_metaSoundLink;

private:
    friend class ::TAudioPool<CSound>;

    CSound();
    ~CSound() override;

    bool ResolveFileName();
    void Load();
    void LoadEngineStream();
    void LoadExternalFile();
    void LoadData();
    void Fail();
    uint32_t SourceFlags() const;
    Token64 CategoryToken() const;
    void CreateSourceFromData();
    void BindNewSource(SoundHandle sound, uint32_t flags, CSoundData* data);
    void ReleaseSourceAndData();
    void UpdateLoading();
    void StartChannel();
    void SetUpChannel();
    static int32_t LoopCount(const MetaSoundData* record);
    Vec3 FollowPosition() const;
    void SendVolume(IDevice* device, const SoundCategoryValues& category);
    void UpdatePlaying();
    void UpdateSuspended();
    bool IsOutOfRange();
    void Suspend();

    uint32_t m_refCount = 1;
    CMetaSound* m_parent = nullptr;
    ChannelHandle m_channel = 0;
    int32_t m_state = STATE_IDLE;
    SoundPlayParams m_params;
    CEmitter* m_emitter = nullptr;
    float m_audibleDistance = SOUND_AUDIBLE_DISTANCE_UNSET;
    Vec3 m_positionOffset{};
    float m_positionOffsetLength = 0.0f;
    char16_t m_fileName[SOUND_FILE_NAME_CHARS] = {};
    CSoundData* m_data = nullptr;
    CSoundSource* m_source = nullptr;
    CTimer m_playTime;
    CLinearFade m_channelFade;
    float m_focusFactor = 1.0f;
    float m_channelVolume = 0.0f;
    bool m_playRequested = false;
    bool m_paused = false;
    bool m_fadingOut = false;
    // The engine's effect units (voice follower, low-pass, high-pass) come
    // with the engine's own units; until then sounds play as under "nodsp".
    CDynamicParam m_param[PARAM_COUNT];
};

}  // namespace Audio
