#pragma once
// The sound engine's one way to the sound kit: Audio::IDevice, whose only
// implementation (CFModDevice) owns the kit's system. Kit objects cross it as
// 32-bit handles that the engine keeps and hands back; 0 is "none", and an
// operation given a 0 handle does nothing (or answers 0 / false). Every
// operation runs on the engine's update thread while an update is active;
// the accessor AudioDevice checks both.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Audio {

using SoundHandle = uint32_t;
using ChannelHandle = uint32_t;
using ChannelGroupHandle = uint32_t;
using SoundGroupHandle = uint32_t;
using DspHandle = uint32_t;

// Kinds of CreateDsp: the kit's built-in units below DSP_KIND_ENGINE_FIRST,
// the engine's own units (computed through the registry, Dsp/AuDsp.h)
// from it on. Other kinds below it fail.
enum : int32_t {
    DSP_KIND_CHORUS,
    DSP_KIND_COMPRESSOR,
    DSP_KIND_DELAY,
    DSP_KIND_DISTORTION,
    DSP_KIND_ECHO,
    DSP_KIND_FLANGE,
    DSP_KIND_HIGHPASS,
    DSP_KIND_HIGHPASS_SIMPLE,
    DSP_KIND_SFX_REVERB,
    DSP_KIND_LOWPASS,
    DSP_KIND_LOWPASS_SIMPLE,
    DSP_KIND_NORMALIZE,
    DSP_KIND_OSCILLATOR,
    DSP_KIND_PARAMEQ,
    DSP_KIND_PITCHSHIFT,
    DSP_KIND_TREMOLO,
    DSP_KIND_BUILTIN_COUNT,
    DSP_KIND_ENGINE_FIRST = 128,
};

// GetSpeakerMode.
enum : int32_t {
    SPEAKER_MODE_UNKNOWN,
    SPEAKER_MODE_MONO,
    SPEAKER_MODE_STEREO,
    SPEAKER_MODE_QUAD,
    SPEAKER_MODE_SURROUND,
    SPEAKER_MODE_5POINT1,
    SPEAKER_MODE_7POINT1,
};

// GetSoundState.
enum : int32_t {
    SOUND_STATE_NONE,
    SOUND_STATE_LOADING,
    SOUND_STATE_READY,
    SOUND_STATE_ERROR,
};

// GetPlayingState. INVALID: no channel, or one the kit no longer knows
// (stolen or ended).
enum : int32_t {
    PLAYING_STATE_STOPPED,
    PLAYING_STATE_PLAYING,
    PLAYING_STATE_INVALID,
};

// Flags of CreateFileSound and CreateMemorySound.
enum : uint32_t {
    SOUND_FLAG_STREAM = 0x1,
    SOUND_FLAG_ENGINE_STREAM = 0x2,  // memory form: the data is an IReadCallback
    SOUND_FLAG_3D = 0x4,
    SOUND_FLAG_SAMPLE = 0x8,         // memory form: decode a copy into a sample
    SOUND_FLAG_ACCURATE_TIME = 0x10, // memory form
};

// SetLoopMode.
enum : int32_t { LOOP_MODE_OFF, LOOP_MODE_FORWARD, LOOP_MODE_BIDI };

// SetHeadRelative: 0 and 2 world-relative, 1 head-relative.
enum : int32_t { HEAD_RELATIVE_WORLD, HEAD_RELATIVE_HEAD, HEAD_RELATIVE_WORLD_TOO };

// The out-error of PlaySound.
enum : int32_t {
    PLAY_ERROR_NONE,
    PLAY_ERROR_MAX_AUDIBLE,  // the sound's group has reached its audible limit
    PLAY_ERROR_OTHER,
};

// The 13 values of the system reverb, in the order of the engine's reverb
// records: levels in millibels, times in seconds, references in Hz,
// diffusion and density in percent.
struct ReverbProperties {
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
};

// The engine object that fills an engine PCM stream (16-bit stereo at
// 48,000 Hz), called on the kit's stream thread.
class IReadCallback {
public:
    virtual void Read(int32_t channels, void* buffer, uint32_t bytes) = 0;
    virtual ~IReadCallback() = default;
};

class IDevice {
public:
    virtual bool CreateSoundGroup(SoundGroupHandle* group) = 0;
    // The channel starts paused. error: PLAY_ERROR_*.
    virtual bool PlaySound(SoundHandle sound, ChannelGroupHandle group, ChannelHandle* channel,
                           int32_t* error) = 0;
    // userData: the engine unit's registry id for kinds from DSP_KIND_ENGINE_FIRST.
    virtual bool CreateDsp(DspHandle* unit, int32_t kind, int32_t userData) = 0;
    virtual bool CreatePlaylistSound(const char16_t* fileName, SoundHandle* sound) = 0;
    virtual bool CreateChannelGroup(ChannelGroupHandle* group) = 0;
    virtual bool CreateFileSound(const char16_t* fileName, uint32_t flags, SoundHandle* sound) = 0;
    // data: an encoded file image of bytes bytes, or with SOUND_FLAG_ENGINE_STREAM
    // the IReadCallback. Without SOUND_FLAG_STREAM or SOUND_FLAG_SAMPLE the kit
    // plays the image in place: it must live as long as the sound.
    virtual bool CreateMemorySound(const void* data, uint32_t bytes, uint32_t flags, SoundHandle* sound) = 0;
    virtual void GetCpuUsage(float* mixing, float* streaming, float* update) = 0;
    virtual void GetMixTarget(DspHandle* unit) = 0;
    // Leaves unit as it was when the kit has no system reverb.
    virtual void GetSystemReverb(DspHandle* unit) = 0;
    virtual bool GetChannelGroupDsp(ChannelGroupHandle group, DspHandle* unit) = 0;
    virtual void GetOutputDsp(DspHandle* unit) = 0;
    virtual bool GetMasterChannelGroup(ChannelGroupHandle* group) = 0;
    virtual uint32_t GetSoundMemory(SoundHandle sound) = 0;
    // Everything the kit holds but the sound data, which GetSoundMemory counts.
    virtual uint32_t GetKitMemory() = 0;
    virtual int32_t GetChannelsPlaying() = 0;
    virtual int32_t GetSpeakerMode() = 0;
    // The mean of both output channels' spectra; values untouched on failure.
    virtual void GetSpectrum(float* values, int32_t count) = 0;
    virtual bool GetWaveData(float* values, int32_t count, int32_t channelOffset) = 0;
    virtual bool Init(bool forceStereo, bool largeBuffer) = 0;
    virtual void SetDopplerScale(float scale) = 0;
    virtual void SetListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up) = 0;
    // Levels in millibels.
    virtual void SetChannelReverb(ChannelHandle channel, float direct, float room) = 0;
    virtual void SetReverbProperties(const ReverbProperties& properties) = 0;
    virtual void Release() = 0;
    virtual void Update() = 0;
    virtual bool AddDspToChannelGroup(ChannelGroupHandle group, DspHandle unit) = 0;
    virtual int32_t AddDspToChannel(ChannelHandle channel, DspHandle unit) = 0;
    virtual int32_t GetSoundState(SoundHandle sound) = 0;
    virtual int32_t GetPlayingState(ChannelHandle channel) = 0;
    virtual bool IsPaused(ChannelHandle channel) = 0;
    virtual void Start(ChannelHandle channel) = 0;
    // The channel must be paused.
    virtual void Seek(ChannelHandle channel, float seconds) = 0;
    virtual void SetEndDelay(ChannelHandle channel, float seconds) = 0;
    // Starts the channel that many seconds after the mixer's clock now.
    virtual void StartDelayed(ChannelHandle channel, float seconds) = 0;
    virtual void SetDopplerLevel(ChannelHandle channel, float level) = 0;
    virtual void SetLoopCount(ChannelHandle channel, int32_t count) = 0;
    virtual void SetLoopMode(ChannelHandle channel, int32_t loopMode) = 0;
    // Points in samples.
    virtual void SetLoopPoints(ChannelHandle channel, uint32_t start, uint32_t end) = 0;
    virtual void SetOcclusion(ChannelHandle channel, float direct, float reverb) = 0;
    virtual void SetPan(ChannelHandle channel, float pan) = 0;
    virtual void SetPanLevel(ChannelHandle channel, float level) = 0;
    virtual void SetPaused(ChannelHandle channel, bool paused) = 0;
    // Of the sound's default frequency.
    virtual void SetFrequencyRatio(ChannelHandle channel, float ratio) = 0;
    virtual void SetGroupPosition(ChannelGroupHandle group, const Vec3& position) = 0;
    virtual void SetChannelPosition(ChannelHandle channel, const Vec3& position) = 0;
    virtual void Set3D(ChannelHandle channel, bool is3D) = 0;
    virtual void SetHeadRelative(ChannelHandle channel, int32_t mode) = 0;
    // 0 (least important) .. 3.
    virtual void SetPriority(ChannelHandle channel, int32_t priority) = 0;
    // 1 spreads over 180 degrees.
    virtual void SetSpread(ChannelHandle channel, float spread) = 0;
    virtual void SetGroupVelocity(ChannelGroupHandle group, const Vec3& velocity) = 0;
    virtual void SetChannelVelocity(ChannelHandle channel, const Vec3& velocity) = 0;
    virtual void SetSoundGroupVolume(SoundGroupHandle group, float volume) = 0;
    virtual void SetChannelGroupVolume(ChannelGroupHandle group, float volume) = 0;
    // Front left, front right, centre, LFE, back left, back right, side left, side right.
    virtual void SetSpeakerMix(ChannelHandle channel, const float levels[8]) = 0;
    virtual void SetVolume(ChannelHandle channel, float volume) = 0;
    virtual void Stop(ChannelHandle channel) = 0;
    virtual int32_t GetPlaylistCount(SoundHandle sound) = 0;
    // The index-th file of a playlist sound; empty when there is none.
    virtual void GetPlaylistEntry(SoundHandle sound, int32_t index, char16_t* text, uint32_t chars) = 0;
    virtual void ReleaseDsp(DspHandle unit) = 0;
    virtual void ReleaseSoundGroup(SoundGroupHandle group) = 0;
    virtual void ReleaseChannelGroup(ChannelGroupHandle group) = 0;
    virtual void ReleaseSound(SoundHandle sound) = 0;
    virtual void ReleasePlaylistSound(SoundHandle sound) = 0;
    virtual void SetSoundGroup(SoundHandle sound, SoundGroupHandle group) = 0;
    virtual bool AddChannelGroup(ChannelGroupHandle parent, ChannelGroupHandle child) = 0;
    virtual int32_t GetGroupChannelCount(ChannelGroupHandle group) = 0;
    virtual float GetChannelGroupVolume(ChannelGroupHandle group) = 0;
    virtual int32_t GetSoundGroupPlaying(SoundGroupHandle group) = 0;
    // -1: unlimited.
    virtual void SetMaxAudible(SoundGroupHandle group, int32_t count) = 0;
    // 0 fail the play, 1 mute, 2 steal the quietest.
    virtual void SetMaxAudibleBehavior(SoundGroupHandle group, int32_t behavior) = 0;
    virtual void SetMuteFadeSpeed(SoundGroupHandle group, float seconds) = 0;
    // input becomes an input of unit.
    virtual bool ConnectDsp(DspHandle unit, DspHandle input) = 0;
    virtual bool DisconnectDspAll(DspHandle unit, bool inputs, bool outputs) = 0;
    virtual bool DisconnectDsp(DspHandle unit, DspHandle other) = 0;
    virtual int32_t GetDspOutputCount(DspHandle unit) = 0;
    virtual bool GetDspOutput(DspHandle unit, int32_t index, DspHandle* output) = 0;
    virtual void SetDspParameter(DspHandle unit, int32_t index, float value) = 0;
    virtual ~IDevice() = default;
};

}  // namespace Audio

// The device. Asserts "s_updateActive" outside an update and
// "id == s_threadId" on a thread other than the first caller's (the device's
// Release forgets that thread); either way the call goes on.
Audio::IDevice* AudioDevice();
void AudioDeviceSetUpdateActive(bool active);
// Tests: the accessor answers this device instead of the kit's (null: the
// kit's again). The checks stay.
void AudioDeviceSetOverride(Audio::IDevice* device);
