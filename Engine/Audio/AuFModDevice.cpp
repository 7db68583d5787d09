/*
 * Implements the engine's audio device on FMOD, turning plain integer handles into kit objects for
 * the length of a call and back again. Init installs the memory hooks, creates the system, applies
 * the settings that must precede the kit's own init and then starts it; Release undoes this and
 * lets another thread claim the device. Callers reach the single instance through AudioDevice(),
 * which ties it to one thread unless an override is set. The two callbacks at the end run the
 * other way: the kit calls them for samples, and they pass the request on to engine objects found
 * through user data.
 */
#include "Engine/Audio/AuFModDevice.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuFModMode.h"
#include "Engine/Audio/Dsp/AuDsp.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

enum : unsigned {
    // Tags the engine's own scratch buffers, such as those of GetSpectrum, apart from what the kit
    // allocates through the hooks below.
    AUDIO_MEM_CATEGORY = 29,       // "Audio"
    AUDIO_MEM_CATEGORY_FMOD = 30,  // "Audio FMOD"
};

enum : int32_t {
    // Up to 500 channels can be in play, of which the kit mixes at most 100 in software; the rest
    // run as virtual channels, silent but keeping their position.
    FMOD_DEVICE_SOFTWARE_CHANNELS = 100,
    FMOD_DEVICE_VIRTUAL_CHANNELS = 500,
    FMOD_DEVICE_MPEG_CODECS = 100,
    FMOD_DEVICE_LARGE_BUFFER_LENGTH = 1024,
    FMOD_DEVICE_LARGE_BUFFER_COUNT = 10,
    FMOD_DEVICE_DRIVER_NAME_CHARS = 256,
};

// Every memory category of the kit but the sound data, which each sound
// counts for itself.
enum : uint32_t { FMOD_DEVICE_KIT_MEMBITS = FMOD_MEMBITS_ALL & ~uint32_t(FMOD_MEMBITS_SOUND) };

// Must be true whenever AudioDevice() is called; set and cleared by AudioDeviceSetUpdateActive.
std::atomic<bool> s_updateActive{false};
// The thread that owns the kit's device. 0 means unclaimed: the next AudioDevice() call claims it,
// and Release sets it back.
std::atomic<uint32_t> s_threadId{0};
// When not null, AudioDevice() returns this device and neither checks nor claims a thread. The
// pointer is only held here, so the device must stay alive until the override is cleared.
std::atomic<Audio::IDevice*> s_override{nullptr};

// The three hooks are given to the kit together in Init, so a block it frees or resizes came from
// the same arena. The memory type matters only for the assert; no placement depends on it.
void* FModAlloc(uint32_t size, FMOD_MEMORY_TYPE type) {
    ASSERTMSG((type & FMOD_MEMORY_XBOX360_PHYSICAL) == 0, "(type & FMOD_MEMORY_XBOX360_PHYSICAL) == 0");
    return MemAllocDefaultAlign(MEM_ARENA_AUDIO, size, false, __FILE__, __LINE__, AUDIO_MEM_CATEGORY_FMOD, 0);
}

void* FModRealloc(void* ptr, uint32_t size, FMOD_MEMORY_TYPE type) {
    ASSERTMSG((type & FMOD_MEMORY_XBOX360_PHYSICAL) == 0, "(type & FMOD_MEMORY_XBOX360_PHYSICAL) == 0");
    return MemRealloc(MEM_ARENA_AUDIO, ptr, size, __FILE__, __LINE__, AUDIO_MEM_CATEGORY_FMOD, 0);
}

void FModFree(void* ptr, FMOD_MEMORY_TYPE) {
    MemFree(ptr);
}

FMOD_VECTOR FModDeviceVector(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// Full volume out to 10,000,000 units, silent at 100,000,000: the kit never
// attenuates a sound by distance (the engine does).
void FModDeviceSetFlatRolloff(FMOD::Sound sound) {
    // The kit keeps the pointer to these points and does not copy them, so the array must be
    // static. In each point x is the distance and y the volume; z is unused.
    static const FMOD_VECTOR s_points[3] = {{0, 1, 0}, {10000000.0f, 1, 0}, {100000000.0f, 0, 0}};
    sound.set3DCustomRolloff(s_points, 3);
}

// The created object's handle into *handle on success.
template <class T>
bool FModDeviceCreated(FMOD_RESULT result, const T& object, uint32_t* handle) {
    // On failure the caller's handle is not written, so a caller that ignores the result must set
    // it beforehand, as GetSystemReverb does with its target.
    if (result != FMOD_OK)
        return false;
    *handle = object.GetHandle();
    return true;
}

// A getter's value, or fallback when the kit refuses.
template <class T, class F>
T FModDeviceGet(T fallback, F&& get) {
    // The getter fills a separate value, so whatever a refused call may have left in it never
    // reaches the caller. A channel that has ended therefore reads as the fallback, for example
    // not paused or volume 0.
    T value{};
    return get(&value) == FMOD_OK ? value : fallback;
}

// A channel's mode rewritten by change.
template <class F>
void FModDeviceChangeMode(FMOD::Channel channel, F&& change) {
    // The mode is a set of flags that covers looping, 3D and head-relative at once, so it is read
    // first and only the wanted bits are altered. If it cannot be read nothing is set, as writing
    // a mode built from 0 would drop the other flags.
    FMOD_MODE mode = 0;
    if (channel.getMode(&mode) == FMOD_OK)
        channel.setMode(change(mode));
}

// Callers hold handles only; each method wraps them in kit objects for the call. The object itself
// keeps just the system, the reverb unit once found and the driver's name. An empty m_system means
// not initialised, which several methods test.
class CFModDevice final : public Audio::IDevice {
public:
    bool CreateSoundGroup(Audio::SoundGroupHandle* group) override {
        FMOD::SoundGroup created;
        return FModDeviceCreated(m_system.createSoundGroup(nullptr, &created), created, group);
    }
    bool PlaySound(Audio::SoundHandle sound, Audio::ChannelGroupHandle group, Audio::ChannelHandle* channel,
                   int32_t* error) override;
    bool CreateDsp(Audio::DspHandle* unit, int32_t kind, int32_t userData) override;
    // FMOD_UNICODE makes the kit read the name as 16-bit text. No non-blocking flag is given, so
    // the file has been opened when this returns and GetPlaylistCount can read its tags at once.
    bool CreatePlaylistSound(const char16_t* fileName, Audio::SoundHandle* sound) override {
        FMOD::Sound created;
        return FModDeviceCreated(m_system.createSound(fileName, FMOD_UNICODE, nullptr, &created), created, sound);
    }
    bool CreateChannelGroup(Audio::ChannelGroupHandle* group) override {
        FMOD::ChannelGroup created;
        return FModDeviceCreated(m_system.createChannelGroup(nullptr, &created), created, group);
    }
    bool CreateFileSound(const char16_t* fileName, uint32_t flags, Audio::SoundHandle* sound) override;
    bool CreateMemorySound(const void* data, uint32_t bytes, uint32_t flags, Audio::SoundHandle* sound) override;
    void GetCpuUsage(float* mixing, float* streaming, float* update) override {
        float geometry = 0, total = 0;
        m_system.getCPUUsage(mixing, streaming, &geometry, update, &total);
    }
    void GetMixTarget(Audio::DspHandle* unit) override;
    void GetSystemReverb(Audio::DspHandle* unit) override;
    // The head is the unit through which the group's whole mix passes, so effects wired to it act
    // on all of the group's channels.
    bool GetChannelGroupDsp(Audio::ChannelGroupHandle group, Audio::DspHandle* unit) override {
        FMOD::DSP head;
        return FModDeviceCreated(FMOD::ChannelGroup(group).getDSPHead(&head), head, unit);
    }
    void GetOutputDsp(Audio::DspHandle* unit) override {
        FMOD::DSP head;
        FModDeviceCreated(m_system.getDSPHead(&head), head, unit);
    }
    bool GetMasterChannelGroup(Audio::ChannelGroupHandle* group) override {
        FMOD::ChannelGroup master;
        return FModDeviceCreated(m_system.getMasterChannelGroup(&master), master, group);
    }
    // Counts only the sample data of this one sound. GetKitMemory leaves that category out, so the
    // two can be added without counting sound data twice.
    uint32_t GetSoundMemory(Audio::SoundHandle sound) override {
        return FModDeviceGet(0u, [&](uint32_t* used) {
            return FMOD::Sound(sound).getMemoryInfo(FMOD_MEMBITS_SOUND, 0, used);
        });
    }
    uint32_t GetKitMemory() override {
        return FModDeviceGet(0u, [&](uint32_t* used) { return m_system.getMemoryInfo(FMOD_DEVICE_KIT_MEMBITS, 0, used); });
    }
    int32_t GetChannelsPlaying() override {
        return FModDeviceGet(0, [&](int32_t* count) { return m_system.getChannelsPlaying(count); });
    }
    int32_t GetSpeakerMode() override;
    void GetSpectrum(float* values, int32_t count) override;
    bool GetWaveData(float* values, int32_t count, int32_t channelOffset) override {
        return m_system.getWaveData(values, count, channelOffset) == FMOD_OK;
    }
    bool Init(bool forceStereo, bool largeBuffer) override;
    void SetDopplerScale(float scale) override;
    void SetListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up) override;
    void SetChannelReverb(Audio::ChannelHandle channel, float direct, float room) override {
        const FMOD_REVERB_CHANNELPROPERTIES properties = {FModDeviceTruncate(direct), FModDeviceTruncate(room), 0,
                                                          nullptr};
        FMOD::Channel(channel).setReverbProperties(&properties);
    }
    void SetReverbProperties(const Audio::ReverbProperties& properties) override;
    void Release() override;
    // Does nothing before Init or after Release, so an update pass needs no check of its own.
    void Update() override {
        if (m_system)
            m_system.update();
    }
    bool AddDspToChannelGroup(Audio::ChannelGroupHandle group, Audio::DspHandle unit) override {
        return FMOD::ChannelGroup(group).addDSP(FMOD::DSP(unit), nullptr) == FMOD_OK;
    }
    int32_t AddDspToChannel(Audio::ChannelHandle channel, Audio::DspHandle unit) override {
        if (channel && unit)
            FMOD::Channel(channel).addDSP(FMOD::DSP(unit), nullptr);
        return 0;
    }
    int32_t GetSoundState(Audio::SoundHandle sound) override;
    int32_t GetPlayingState(Audio::ChannelHandle channel) override;
    bool IsPaused(Audio::ChannelHandle channel) override {
        return FModDeviceGet(false, [&](bool* paused) { return FMOD::Channel(channel).getPaused(paused); });
    }
    // PlaySound hands out channels that are paused, so a sound is heard only after this call or
    // SetPaused with false.
    void Start(Audio::ChannelHandle channel) override { FMOD::Channel(channel).setPaused(false); }
    void Seek(Audio::ChannelHandle channel, float seconds) override;
    // The delay is added after the end of the sound: the channel still counts as playing until it
    // has passed.
    void SetEndDelay(Audio::ChannelHandle channel, float seconds) override {
        FMOD::Channel(channel).setDelay(FMOD_DELAYTYPE_END_MS, FModDeviceMilliseconds(seconds), 0);
    }
    void StartDelayed(Audio::ChannelHandle channel, float seconds) override;
    void SetDopplerLevel(Audio::ChannelHandle channel, float level) override {
        FMOD::Channel(channel).set3DDopplerLevel(level);
    }
    void SetLoopCount(Audio::ChannelHandle channel, int32_t count) override {
        FMOD::Channel(channel).setLoopCount(count);
    }
    void SetLoopMode(Audio::ChannelHandle channel, int32_t loopMode) override {
        FModDeviceChangeMode(FMOD::Channel(channel), [&](FMOD_MODE mode) { return FModDeviceLoopMode(mode, loopMode); });
    }
    // Both points are in samples and not in milliseconds, unlike Seek.
    void SetLoopPoints(Audio::ChannelHandle channel, uint32_t start, uint32_t end) override {
        FMOD::Channel(channel).setLoopPoints(start, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM);
    }
    void SetOcclusion(Audio::ChannelHandle channel, float direct, float reverb) override;
    // FModDeviceSetIfChanged gets both a way to read the kit's value and a way to write it.
    // SetVolume, SetPanLevel, SetSpread and SetFrequencyRatio use the same pattern.
    void SetPan(Audio::ChannelHandle channel, float pan) override {
        FMOD::Channel kit(channel);
        FModDeviceSetIfChanged(pan, [&](float* v) { return kit.getPan(v); }, [&](float v) { kit.setPan(v); });
    }
    void SetPanLevel(Audio::ChannelHandle channel, float level) override {
        FMOD::Channel kit(channel);
        FModDeviceSetIfChanged(level, [&](float* v) { return kit.get3DPanLevel(v); },
                               [&](float v) { kit.set3DPanLevel(v); });
    }
    void SetPaused(Audio::ChannelHandle channel, bool paused) override { FMOD::Channel(channel).setPaused(paused); }
    void SetFrequencyRatio(Audio::ChannelHandle channel, float ratio) override;
    // The null argument leaves the velocity alone, so position and velocity can be set by separate
    // calls in either order. The same holds for SetGroupVelocity and the two channel versions.
    void SetGroupPosition(Audio::ChannelGroupHandle group, const Vec3& position) override {
        const FMOD_VECTOR kit = FModDeviceVector(position);
        FMOD::ChannelGroup(group).override3DAttributes(&kit, nullptr);
    }
    void SetChannelPosition(Audio::ChannelHandle channel, const Vec3& position) override {
        const FMOD_VECTOR kit = FModDeviceVector(position);
        FMOD::Channel(channel).set3DAttributes(&kit, nullptr);
    }
    void Set3D(Audio::ChannelHandle channel, bool is3D) override {
        FModDeviceChangeMode(FMOD::Channel(channel), [&](FMOD_MODE mode) { return FModDevice3DMode(mode, is3D); });
    }
    void SetHeadRelative(Audio::ChannelHandle channel, int32_t headRelative) override {
        FModDeviceChangeMode(FMOD::Channel(channel),
                             [&](FMOD_MODE mode) { return FModDeviceHeadRelativeMode(mode, headRelative); });
    }
    void SetPriority(Audio::ChannelHandle channel, int32_t priority) override {
        FMOD::Channel(channel).setPriority(FModDevicePriority(priority));
    }
    // The engine's spread is a fraction, while the kit takes degrees: 0.5 becomes 90 and 1 becomes
    // 180. The comparison is made in degrees as well, because that is what get3DSpread returns.
    void SetSpread(Audio::ChannelHandle channel, float spread) override {
        FMOD::Channel kit(channel);
        FModDeviceSetIfChanged(spread * 180.0f, [&](float* v) { return kit.get3DSpread(v); },
                               [&](float v) { kit.set3DSpread(v); });
    }
    void SetGroupVelocity(Audio::ChannelGroupHandle group, const Vec3& velocity) override {
        const FMOD_VECTOR kit = FModDeviceVector(velocity);
        FMOD::ChannelGroup(group).override3DAttributes(nullptr, &kit);
    }
    void SetChannelVelocity(Audio::ChannelHandle channel, const Vec3& velocity) override {
        const FMOD_VECTOR kit = FModDeviceVector(velocity);
        FMOD::Channel(channel).set3DAttributes(nullptr, &kit);
    }
    void SetSoundGroupVolume(Audio::SoundGroupHandle group, float volume) override {
        FMOD::SoundGroup(group).setVolume(volume);
    }
    void SetChannelGroupVolume(Audio::ChannelGroupHandle group, float volume) override {
        FMOD::ChannelGroup(group).setVolume(volume);
    }
    // The eight levels follow the kit's argument order: front left, front right, centre, low
    // frequency, back left, back right, side left, side right.
    void SetSpeakerMix(Audio::ChannelHandle channel, const float l[8]) override {
        FMOD::Channel(channel).setSpeakerMix(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
    }
    void SetVolume(Audio::ChannelHandle channel, float volume) override {
        FMOD::Channel kit(channel);
        FModDeviceSetIfChanged(volume, [&](float* v) { return kit.getVolume(v); }, [&](float v) { kit.setVolume(v); });
    }
    void Stop(Audio::ChannelHandle channel) override { FMOD::Channel(channel).stop(); }
    int32_t GetPlaylistCount(Audio::SoundHandle sound) override;
    void GetPlaylistEntry(Audio::SoundHandle sound, int32_t index, char16_t* text, uint32_t chars) override;
    void ReleaseDsp(Audio::DspHandle unit) override { FMOD::DSP(unit).release(); }
    void ReleaseSoundGroup(Audio::SoundGroupHandle group) override { FMOD::SoundGroup(group).release(); }
    void ReleaseChannelGroup(Audio::ChannelGroupHandle group) override { FMOD::ChannelGroup(group).release(); }
    void ReleaseSound(Audio::SoundHandle sound) override { FMOD::Sound(sound).release(); }
    void ReleasePlaylistSound(Audio::SoundHandle sound) override { ReleaseSound(sound); }
    void SetSoundGroup(Audio::SoundHandle sound, Audio::SoundGroupHandle group) override {
        FMOD::Sound(sound).setSoundGroup(FMOD::SoundGroup(group));
    }
    bool AddChannelGroup(Audio::ChannelGroupHandle parent, Audio::ChannelGroupHandle child) override {
        if (!parent)
            return false;
        FMOD::ChannelGroup(parent).addGroup(FMOD::ChannelGroup(child));
        return true;
    }
    int32_t GetGroupChannelCount(Audio::ChannelGroupHandle group) override {
        return FModDeviceGet(0, [&](int32_t* count) { return FMOD::ChannelGroup(group).getNumChannels(count); });
    }
    float GetChannelGroupVolume(Audio::ChannelGroupHandle group) override {
        return FModDeviceGet(0.0f, [&](float* volume) { return FMOD::ChannelGroup(group).getVolume(volume); });
    }
    int32_t GetSoundGroupPlaying(Audio::SoundGroupHandle group) override {
        return FModDeviceGet(0, [&](int32_t* count) { return FMOD::SoundGroup(group).getNumPlaying(count); });
    }
    // Once the group has this many sounds audible, the behavior set below decides what happens.
    // When it is to fail, the kit refuses the next sound and PlaySound reports
    // PLAY_ERROR_MAX_AUDIBLE.
    void SetMaxAudible(Audio::SoundGroupHandle group, int32_t count) override {
        FMOD::SoundGroup(group).setMaxAudible(count);
    }
    void SetMaxAudibleBehavior(Audio::SoundGroupHandle group, int32_t behavior) override {
        FMOD::SoundGroup(group).setMaxAudibleBehavior(behavior);
    }
    // Matters only when the group's behavior is to mute sounds over the limit: it is the time in
    // seconds such a sound takes to fade.
    void SetMuteFadeSpeed(Audio::SoundGroupHandle group, float seconds) override {
        FMOD::SoundGroup(group).setMuteFadeSpeed(seconds);
    }
    // The signal runs from input to unit, so the arguments are in the reverse of the order of
    // flow.
    bool ConnectDsp(Audio::DspHandle unit, Audio::DspHandle input) override {
        return FMOD::DSP(unit).addInput(FMOD::DSP(input)) == FMOD_OK;
    }
    bool DisconnectDspAll(Audio::DspHandle unit, bool inputs, bool outputs) override {
        return FMOD::DSP(unit).disconnectAll(inputs, outputs) == FMOD_OK;
    }
    bool DisconnectDsp(Audio::DspHandle unit, Audio::DspHandle other) override {
        return FMOD::DSP(unit).disconnectFrom(FMOD::DSP(other)) == FMOD_OK;
    }
    int32_t GetDspOutputCount(Audio::DspHandle unit) override {
        return FModDeviceGet(0, [&](int32_t* count) { return FMOD::DSP(unit).getNumOutputs(count); });
    }
    bool GetDspOutput(Audio::DspHandle unit, int32_t index, Audio::DspHandle* output) override {
        FMOD::DSP found;
        return FModDeviceCreated(FMOD::DSP(unit).getOutput(index, &found), found, output);
    }
    void SetDspParameter(Audio::DspHandle unit, int32_t index, float value) override {
        FMOD::DSP(unit).setParameter(index, value);
    }

private:
    bool InitSystem(bool forceStereo, bool largeBuffer);
    void SetSpeakerMode(bool forceStereo, FMOD_CAPS* caps);
    bool SetDriverFormat();
    bool StartSystem();

    FMOD::System m_system;
    // Found by GetSystemReverb on its first successful search and kept until Release. It belongs
    // to the kit, so it is only forgotten and never released here.
    FMOD::DSP m_systemReverb;
    char16_t m_driverName[FMOD_DEVICE_DRIVER_NAME_CHARS] = {};
};

// Starts the sound paused on a free channel, so that the caller can set volume, position and the
// like before Start makes it audible. On success channel and error are both written; on failure
// channel is 0 and error says whether the sound group's limit was the cause.
bool CFModDevice::PlaySound(Audio::SoundHandle sound, Audio::ChannelGroupHandle group, Audio::ChannelHandle* channel,
                            int32_t* error) {
    ASSERTMSG(channel && error, "channel && error");
    if (!channel || !error)
        return false;
    *channel = 0;
    FMOD::Sound kitSound(sound);
    FMOD::System system;
    FMOD::Channel played;
    // The system is taken from the sound itself, so a handle the kit no longer accepts fails here
    // and ends as PLAY_ERROR_OTHER without a play attempt.
    FMOD_RESULT result = kitSound.getSystemObject(&system);
    if (result == FMOD_OK)
        result = system.playSound(FMOD_CHANNEL_FREE, kitSound, true, &played);
    if (result != FMOD_OK) {
        *error = result == FMOD_ERR_MAXAUDIBLE ? Audio::PLAY_ERROR_MAX_AUDIBLE : Audio::PLAY_ERROR_OTHER;
        return false;
    }
    // With group 0 the channel stays in the master group, where the kit puts new channels.
    if (group)
        played.setChannelGroup(FMOD::ChannelGroup(group));
    *channel = played.GetHandle();
    *error = Audio::PLAY_ERROR_NONE;
    return true;
}

// Kinds below DSP_KIND_ENGINE_FIRST are the kit's built-in effects, and userData is ignored for
// them. From that value on the unit is an engine effect, processed through FModDspReadCallback.
bool CFModDevice::CreateDsp(Audio::DspHandle* unit, int32_t kind, int32_t userData) {
    FMOD::DSP created;
    FMOD_RESULT result;
    if (kind < Audio::DSP_KIND_ENGINE_FIRST) {
        result = m_system.createDSPByType(FModDeviceDspType(kind), &created);
    } else {
        FMOD_DSP_DESCRIPTION description = {};
        // One callback serves every engine unit; the id in the user data tells them apart. An id
        // is used and not a pointer, so that the callback looks the effect up afresh for each
        // block.
        description.read = FModDspReadCallback;
        // The registry id travels as the unit's user data.
        description.userdata = reinterpret_cast<void*>(intptr_t(userData));
        result = m_system.createDSP(&description, &created);
    }
    if (!FModDeviceCreated(result, created, unit))
        return false;
    // A unit made this way starts inactive, and when it is wired up with ConnectDsp nothing else
    // would switch it on.
    created.setActive(true);
    return true;
}

bool CFModDevice::CreateFileSound(const char16_t* fileName, uint32_t flags, Audio::SoundHandle* sound) {
    FMOD::Sound created;
    if (!FModDeviceCreated(m_system.createSound(fileName, FModDeviceFileSoundMode(flags), nullptr, &created), created,
                           sound))
        return false;
    FModDeviceSetFlatRolloff(created);
    return true;
}

bool CFModDevice::CreateMemorySound(const void* data, uint32_t bytes, uint32_t flags, Audio::SoundHandle* sound) {
    // Filled in by FModDeviceMemorySound together with the mode, so both must go to createSound as
    // a pair. FModPcmReadCallback is passed along for sounds whose samples are supplied by an
    // engine object.
    FMOD_CREATESOUNDEXINFO info;
    const FMOD_MODE mode = FModDeviceMemorySound(data, bytes, flags, FModPcmReadCallback, &info);
    FMOD::Sound created;
    if (!FModDeviceCreated(m_system.createSound(data, mode, &info, &created), created, sound))
        return false;
    FModDeviceSetFlatRolloff(created);
    return true;
}

// The target is the first input of the system's head unit, the point where the mix arrives. If
// either step fails the caller's handle is left as it was.
void CFModDevice::GetMixTarget(Audio::DspHandle* unit) {
    FMOD::DSP head;
    FMOD::DSP target;
    if (m_system.getDSPHead(&head) == FMOD_OK)
        FModDeviceCreated(head.getInput(0, &target), target, unit);
}

// Looks for the kit's reverb among the inputs of the mix target and remembers it, so later calls
// skip the search. If it is not there, nothing is written to the caller's handle and the next call
// searches again.
void CFModDevice::GetSystemReverb(Audio::DspHandle* unit) {
    if (!m_systemReverb) {
        Audio::DspHandle target = 0;
        GetMixTarget(&target);
        const int32_t count = FModDeviceGet(0, [&](int32_t* n) { return FMOD::DSP(target).getNumInputs(n); });
        for (int32_t index = 0; index < count && !m_systemReverb; ++index) {
            FMOD::DSP input;
            char name[32] = {};
            uint32_t version = 0;
            int32_t channels = 0, width = 0, height = 0;
            if (FMOD::DSP(target).getInput(index, &input) == FMOD_OK &&
                input.getInfo(name, &version, &channels, &width, &height) == FMOD_OK) {
                // The kit fills a name of at most 32 characters; the last one is forced to 0 so
                // that strcmp stops inside the array.
                name[sizeof(name) - 1] = 0;
                if (!strcmp(name, "SFX Reverb"))
                    m_systemReverb = input;
            }
        }
    }
    if (m_systemReverb)
        *unit = m_systemReverb.GetHandle();
}

// Reports the mode set in the control panel for driver 0, not the one the system runs in, so a
// forced stereo does not show here.
int32_t CFModDevice::GetSpeakerMode() {
    FMOD_CAPS caps = 0;
    int32_t minFrequency = 0, maxFrequency = 0;
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    if (!m_system || m_system.getDriverCaps(0, &caps, &minFrequency, &maxFrequency, &mode) != FMOD_OK)
        return Audio::SPEAKER_MODE_UNKNOWN;
    return FModDeviceSpeakerMode(mode);
}

void CFModDevice::GetSpectrum(float* values, int32_t count) {
    // The size is worked out in 64 bits before the cast below. For a count of 0x40000000 the
    // product is 4 GiB, which would wrap to 0 in 32 bits.
    if (count <= 0 || uint64_t(count) * sizeof(float) > MAX_ALLOC)
        return;
    const unsigned bytes = unsigned(count) * sizeof(float);
    float* left = static_cast<float*>(
        MemAllocDefaultAlign(MEM_ARENA_AUDIO, bytes, true, __FILE__, __LINE__, AUDIO_MEM_CATEGORY, 0));
    float* right = static_cast<float*>(
        MemAllocDefaultAlign(MEM_ARENA_AUDIO, bytes, true, __FILE__, __LINE__, AUDIO_MEM_CATEGORY, 0));
    // Both channels must be read before anything is written, so on failure the caller's values
    // keep their old contents. Otherwise each band is the mean of the two: 0.2 and 0.6 give 0.4.
    if (m_system.getSpectrum(left, count, 0, FMOD_DSP_FFT_WINDOW_RECT) == FMOD_OK &&
        m_system.getSpectrum(right, count, 1, FMOD_DSP_FFT_WINDOW_RECT) == FMOD_OK) {
        for (int32_t i = 0; i < count; ++i)
            values[i] = (left[i] + right[i]) * 0.5f;
    }
    MemFree(left);
    MemFree(right);
}

// False can leave two different states. If creating or configuring the system failed, there is no
// system left; if only the kit's start failed, the system stays alive on the no-sound output and
// still needs Release.
bool CFModDevice::Init(bool forceStereo, bool largeBuffer) {
    // The hooks must be in place before the kit allocates anything, so this comes ahead of
    // System_Create.
    if (FMOD::Memory_Initialize(nullptr, 0, FModAlloc, FModRealloc, FModFree, FMOD_MEMORY_ALL) != FMOD_OK)
        return false;
    if (FMOD::System_Create(&m_system) != FMOD_OK) {
        // Emptied so that the m_system tests in Update, Release and the rest see no system.
        m_system = FMOD::System();
        return false;
    }
    FMOD::Debug_SetLevel(0);
    if (!InitSystem(forceStereo, largeBuffer)) {
        Release();
        return false;
    }
    return StartSystem();
}

// Steps before the kit's init; false when one that must work fails.
bool CFModDevice::InitSystem(bool forceStereo, bool largeBuffer) {
    FMOD_CAPS caps = 0;
    SetSpeakerMode(forceStereo, &caps);
    // An emulated driver or the caller's request gets ten blocks of 1024 samples, 10,240 in all.
    // This adds latency but makes drop-outs less likely. Otherwise the kit's default size stays.
    if ((caps & FMOD_CAPS_HARDWARE_EMULATED) || largeBuffer) {
        if (m_system.setDSPBufferSize(FMOD_DEVICE_LARGE_BUFFER_LENGTH, FMOD_DEVICE_LARGE_BUFFER_COUNT) != FMOD_OK)
            return false;
    }
    FMOD_ADVANCEDSETTINGS advanced = {};
    // The kit checks this size to know which layout of the structure it was given, so it must be
    // set before the call.
    advanced.cbsize = int32_t(sizeof(advanced));
    advanced.maxMPEGcodecs = FMOD_DEVICE_MPEG_CODECS;
    m_system.setAdvancedSettings(&advanced);
    if (m_system.setSoftwareChannels(FMOD_DEVICE_SOFTWARE_CHANNELS) != FMOD_OK)
        return false;
    return SetDriverFormat();
}

// The control panel's speaker mode of driver 0 unless stereo is forced, the
// driver's caps unknown, or the kit refuses the mode.
void CFModDevice::SetSpeakerMode(bool forceStereo, FMOD_CAPS* caps) {
    int32_t minFrequency = 0, maxFrequency = 0;
    FMOD_SPEAKERMODE controlPanelMode = FMOD_SPEAKERMODE_STEREO;
    const bool known = m_system.getDriverCaps(0, caps, &minFrequency, &maxFrequency, &controlPanelMode) == FMOD_OK;
    // InitSystem tests these caps next, so an unknown driver must read as having none.
    if (!known)
        *caps = 0;
    // The tests run left to right: the control panel's mode is tried only if it is known and
    // stereo is not forced, and stereo is set when any of the three conditions holds.
    if (!known || forceStereo || m_system.setSpeakerMode(controlPanelMode) != FMOD_OK)
        m_system.setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
}

// Driver 0's name; SigmaTel cards mix in float with linear resampling.
bool CFModDevice::SetDriverFormat() {
    char name[FMOD_DEVICE_DRIVER_NAME_CHARS] = {};
    FMOD_GUID guid = {};
    // A failure here ends Init with the system released, so the no-sound fallback of StartSystem
    // is not reached.
    if (m_system.getDriverInfo(0, name, FMOD_DEVICE_DRIVER_NAME_CHARS, &guid) != FMOD_OK)
        return false;
    name[FMOD_DEVICE_DRIVER_NAME_CHARS - 1] = 0;
    StrAsciiToUnicode(m_driverName, name, FMOD_DEVICE_DRIVER_NAME_CHARS);
    FMOD_SOUND_FORMAT format;
    FMOD_DSP_RESAMPLER resampler;
    // The plain driver name decides both sample format and resampler. They have to be set before
    // the kit's init, which is why this is the last step of InitSystem.
    FModDeviceSoftwareFormat(name, &format, &resampler);
    m_system.setSoftwareFormat(FMOD_DEVICE_RATE, format, 0, 0, resampler);
    return true;
}

// The kit's init, again in stereo when the card refuses the speaker mode.
// When the kit cannot start at all it runs on the no-sound output, so every
// call still works, and Init answers false.
bool CFModDevice::StartSystem() {
    FMOD_RESULT result = m_system.init(FMOD_DEVICE_VIRTUAL_CHANNELS, FMOD_INIT_OCCLUSION_LOWPASS, nullptr);
    // This error means the output could not create its buffer, which a mode with fewer speakers
    // may get past. Other errors skip the second try.
    if (result == FMOD_ERR_OUTPUT_CREATEBUFFER) {
        m_system.setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
        result = m_system.init(FMOD_DEVICE_VIRTUAL_CHANNELS, FMOD_INIT_OCCLUSION_LOWPASS, nullptr);
    }
    if (result == FMOD_OK)
        return true;
    // The output can be changed here because the system has not been started yet. The occlusion
    // filter is left out of this start, as nothing will be heard.
    m_system.setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    m_system.init(FMOD_DEVICE_VIRTUAL_CHANNELS, FMOD_INIT_NORMAL, nullptr);
    return false;
}

// The kit takes all three 3D settings in one call, so the other two are read and passed back
// unchanged.
void CFModDevice::SetDopplerScale(float scale) {
    float doppler = 0, distanceFactor = 0, rolloffScale = 0;
    if (m_system.get3DSettings(&doppler, &distanceFactor, &rolloffScale) == FMOD_OK)
        m_system.set3DSettings(scale, distanceFactor, rolloffScale);
}

// The order of the four vectors is the kit's: position, velocity, forward, up. Only listener 0 is
// used.
void CFModDevice::SetListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up) {
    const FMOD_VECTOR kit[4] = {FModDeviceVector(position), FModDeviceVector(velocity), FModDeviceVector(forward),
                                FModDeviceVector(up)};
    m_system.set3DListenerAttributes(0, &kit[0], &kit[1], &kit[2], &kit[3]);
}

void CFModDevice::SetReverbProperties(const Audio::ReverbProperties& properties) {
    if (!m_system)
        return;
    const FMOD_REVERB_PROPERTIES kit = FModDeviceReverb(properties);
    m_system.setReverbProperties(&kit);
}

// May be called more than once: without a system it returns at once. The system must be released
// before its handle is cleared, and handles to sounds, channels and units made from it are dead
// afterwards.
void CFModDevice::Release() {
    if (!m_system)
        return;
    m_system.release();
    m_system = FMOD::System();
    // The unit went with the system; a kept handle would stop GetSystemReverb from searching the
    // next one.
    m_systemReverb = FMOD::DSP();
    // Lets the next caller of AudioDevice() claim the device, so the engine may start again on
    // another thread.
    s_threadId = 0;
}

// Handle 0 is NONE, while a handle the kit refuses is ERROR. A sound already playing counts as
// ready, and in-between states such as connecting or buffering all count as loading.
int32_t CFModDevice::GetSoundState(Audio::SoundHandle sound) {
    if (!sound)
        return Audio::SOUND_STATE_NONE;
    FMOD_OPENSTATE state = FMOD_OPENSTATE_ERROR;
    uint32_t percentBuffered = 0;
    bool starving = false;
    if (FMOD::Sound(sound).getOpenState(&state, &percentBuffered, &starving) != FMOD_OK)
        return Audio::SOUND_STATE_ERROR;
    switch (state) {
        case FMOD_OPENSTATE_READY:
        case FMOD_OPENSTATE_PLAYING: return Audio::SOUND_STATE_READY;
        case FMOD_OPENSTATE_ERROR: return Audio::SOUND_STATE_ERROR;
        default: return Audio::SOUND_STATE_LOADING;
    }
}

// Tells a channel that has stopped from one the kit no longer knows: the kit refuses a handle
// whose channel has been reused for another sound, and that reads as invalid.
int32_t CFModDevice::GetPlayingState(Audio::ChannelHandle channel) {
    bool playing = false;
    if (!channel || FMOD::Channel(channel).isPlaying(&playing) != FMOD_OK)
        return Audio::PLAYING_STATE_INVALID;
    return playing ? Audio::PLAYING_STATE_PLAYING : Audio::PLAYING_STATE_STOPPED;
}

void CFModDevice::Seek(Audio::ChannelHandle channel, float seconds) {
    if (!channel)
        return;
    // The channel is expected to be paused, as PlaySound leaves it, so that nothing is heard from
    // the old position before the jump.
    ASSERTMSG(IsPaused(channel), "IsPaused(channel)");
    FMOD::Channel(channel).setPosition(FModDeviceMilliseconds(seconds), FMOD_TIMEUNIT_MS);
}

void CFModDevice::StartDelayed(Audio::ChannelHandle channel, float seconds) {
    uint32_t high = 0, low = 0;
    int32_t rate = 0, outputChannels = 0, inputChannels = 0, bits = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_NOINTERP;
    // The start time is given on the mixer's own clock, a 64-bit sample count split into two
    // halves. Both the clock and the output rate are needed to turn seconds into a point on it, so
    // if either is unknown the channel gets no delay.
    if (!channel || m_system.getDSPClock(&high, &low) != FMOD_OK ||
        m_system.getSoftwareFormat(&rate, &format, &outputChannels, &inputChannels, &resampler, &bits) != FMOD_OK)
        return;
    FModDeviceDelayedStart(&high, &low, rate, seconds);
    FMOD::Channel(channel).setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, high, low);
}

// The kit sets both values in one call, so a change in either one sends the pair. Equal values
// cause no write.
void CFModDevice::SetOcclusion(Audio::ChannelHandle channel, float direct, float reverb) {
    FMOD::Channel kit(channel);
    float currentDirect = 0, currentReverb = 0;
    if (kit.get3DOcclusion(&currentDirect, &currentReverb) == FMOD_OK &&
        (currentDirect != direct || currentReverb != reverb))
        kit.set3DOcclusion(direct, reverb);
}

// The ratio applies to the sound's default frequency and not to the channel's current one, so
// repeated calls do not build up: at 44,100 Hz a ratio of 1.5 gives 66,150 however often it is
// set.
void CFModDevice::SetFrequencyRatio(Audio::ChannelHandle channel, float ratio) {
    FMOD::Channel kit(channel);
    FMOD::Sound sound;
    float frequency = 0, volume = 0, pan = 0;
    int32_t priority = 0;
    if (kit.getCurrentSound(&sound) != FMOD_OK || sound.getDefaults(&frequency, &volume, &pan, &priority) != FMOD_OK)
        return;
    FModDeviceSetIfChanged(frequency * ratio, [&](float* v) { return kit.getFrequency(v); },
                           [&](float v) { kit.setFrequency(v); });
}

int32_t CFModDevice::GetPlaylistCount(Audio::SoundHandle sound) {
    FMOD::Sound kit(sound);
    // No more "FILE" tags than tags.
    const int32_t tags = FModDeviceGet(0, [&](int32_t* n) { return kit.getNumTags(n); });
    int32_t count = 0;
    FMOD_TAG tag = {};
    // The index counts only tags of this name, so the first refusal marks the end. With five tags
    // of which three are "FILE", indices 0 to 2 succeed, 3 fails and the count is 3.
    while (count < tags && kit.getTag("FILE", count, &tag) == FMOD_OK)
        ++count;
    return count;
}

void CFModDevice::GetPlaylistEntry(Audio::SoundHandle sound, int32_t index, char16_t* text, uint32_t chars) {
    if (!text || !chars)
        return;
    // Cleared first, so an entry that cannot be read comes back as an empty name instead of old
    // buffer contents.
    text[0] = 0;
    FMOD_TAG tag = {};
    if (FMOD::Sound(sound).getTag("FILE", index, &tag) == FMOD_OK)
        FModDeviceTagText(tag, text, chars);
}

// Built at compile time, so it is ready before any other static object's constructor could ask for
// it. The kit itself is not touched until Init.
constinit CFModDevice s_fmodDevice;

}  // namespace

FMOD_RESULT FModPcmReadCallback(FMOD::Sound* sound, void* data, uint32_t length) {
    void* user = nullptr;
    // A sound without a reader is no error to the kit: the callback answers OK and leaves the
    // buffer alone.
    if (!sound || sound->getUserData(&user) != FMOD_OK || !user)
        return FMOD_OK;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int32_t channels = 0, bits = 0;
    sound->getFormat(&type, &format, &channels, &bits);
    // The length is in bytes, as the kit passes it, and not in samples. The channel count comes
    // from the sound's format, and the reader needs it to interleave.
    static_cast<Audio::IReadCallback*>(user)->Read(channels, data, length);
    return FMOD_OK;
}

FMOD_RESULT FModDspReadCallback(FMOD_DSP_STATE* state, float* input, float* output, uint32_t length,
                                int32_t inChannels, int32_t outChannels) {
    if (!state || !state->instance)
        return FMOD_ERR_DSP_NOTFOUND;
    FMOD_RESULT result = FMOD_ERR_INTERNAL;
    // The lock is held from the lookup until Process has returned, so a thread that takes the same
    // lock to remove the effect must wait until this block is done. Process should therefore be
    // short and must not wait for such a thread.
    Audio::LockRegistry();
    void* user = nullptr;
    if (state->instance->getUserData(&user) == FMOD_OK) {
        // Reverses the cast in CreateDsp. The id was widened with its sign, so a negative one
        // comes back unchanged.
        const int32_t id = int32_t(reinterpret_cast<intptr_t>(user));
        // An invalid id, or one no longer in the registry, skips the processing and returns
        // FMOD_ERR_INTERNAL, with the output not written.
        if (id != Audio::DSP_INVALID_ID) {
            if (Audio::IDspCallback* unit = Audio::DspLookup(id)) {
                unit->Process(input, output, length, inChannels, outChannels);
                result = FMOD_OK;
            }
        }
    }
    Audio::UnlockRegistry();
    return result;
}

Audio::IDevice* AudioDevice() {
    ASSERTMSG(s_updateActive, "s_updateActive");
    // A stand-in device serves each engine start's thread: only the kit's
    // device forgets its thread when it is released.
    if (Audio::IDevice* override = s_override)
        return override;
    const uint32_t id = ThreadGetCurrentId();
    uint32_t owner = 0;
    // Claims the device if no thread has it; otherwise the exchange fails and puts the current
    // owner in owner. If thread 7 calls first, 0 becomes 7; its later calls fail the exchange but
    // match, while a call from thread 9 sets off the assert.
    if (!s_threadId.compare_exchange_strong(owner, id))
        ASSERTMSG(id == owner, "id == s_threadId");
    return &s_fmodDevice;
}

void AudioDeviceSetUpdateActive(bool active) {
    s_updateActive = active;
}

// Null brings the kit's device back. Switching does not initialise or release either device, so
// that is left to the caller.
void AudioDeviceSetOverride(Audio::IDevice* device) {
    s_override = device;
}
