/*
 * Replaces audio output with a list of text lines and answers that a test can set. The overrides
 * go through a few private helpers: Record writes a line, Answer writes one and returns a value,
 * and Create and Get also hand out a handle. The Text overloads fix how each argument looks in the
 * line, so tests that compare whole lines depend on them. Setting an answer writes no line, and
 * clearing the lines changes no answer. CAuTestDeviceScope installs such a device for code that
 * fetches the device itself.
 */
#pragma once
// Test support: an Audio::IDevice that records every call as one text line
// ("PlaySound 3 0", "SetVolume 5 0.5", ...) and answers what the test set:
// Init's result, PlaySound's error, failing creations, sound and playing
// states, counts and the speaker mode. Creations hand out 1, 2, 3, ... in
// order; a channel starts paused and IsPaused follows Start, StartDelayed
// and SetPaused. Not thread-safe: the device runs on one thread.

#include "Engine/Audio/AuDevice.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Keeps no time: a channel reports the state the test set, whatever was done to it.
// CAuSoundTestDevice derives from this to let channels end.
class CAuTestDevice : public Audio::IDevice {
public:
    // A reference to the live list: later calls add to it and ClearCalls empties it, so copy it to
    // compare two moments.
    const std::vector<std::string>& Calls() const { return m_calls; }
    // How many recorded lines start with the operation's name and a blank
    // (or are the name alone).
    size_t CallCount(const std::string& name) const {
        size_t count = 0;
        // The blank after the name keeps SetPan from also counting SetPanLevel lines, and position
        // 0 limits the match to the start of the line.
        for (const std::string& call : m_calls)
            count += call == name || call.rfind(name + " ", 0) == 0;
        return count;
    }
    // Handles, pause states and set answers stay. If the last handle was 3, the next one is still
    // 4.
    void ClearCalls() { m_calls.clear(); }

    void SetInitResult(bool result) { m_initResult = result; }
    // PLAY_ERROR_MAX_AUDIBLE or PLAY_ERROR_OTHER makes PlaySound fail with it.
    void SetPlayError(int32_t error) { m_playError = error; }
    // Every creation (sounds, groups, units) fails and leaves its handle 0.
    void SetCreateFails(bool fails) { m_createFails = fails; }
    // Holds for all sounds at once, except that handle 0 answers none whatever is set here.
    void SetSoundState(int32_t state) { m_soundState = state; }
    // Holds for all channels at once until it is set again; channel 0 answers invalid.
    void SetPlayingState(int32_t state) { m_playingState = state; }
    void SetChannelsPlaying(int32_t count) { m_channelsPlaying = count; }
    void SetSpeakerMode(int32_t mode) { m_speakerMode = mode; }
    // The same entries answer for any sound handle but 0, whether or not it came from
    // CreatePlaylistSound.
    void SetPlaylist(const std::vector<std::u16string>& entries) { m_playlist = entries; }

    bool CreateSoundGroup(Audio::SoundGroupHandle* group) override {
        return Create("CreateSoundGroup", group);
    }
    bool PlaySound(Audio::SoundHandle sound, Audio::ChannelGroupHandle group, Audio::ChannelHandle* channel,
                   int32_t* error) override {
        // Written before the checks, so refused plays count in CallCount as well.
        Record("PlaySound", sound, group);
        // Sound 0 fails even when no error was set, and then reports the general error. A failed
        // play leaves the channel argument as it was and uses up no handle.
        if (m_playError != Audio::PLAY_ERROR_NONE || !sound) {
            *error = m_playError ? m_playError : Audio::PLAY_ERROR_OTHER;
            return false;
        }
        *error = Audio::PLAY_ERROR_NONE;
        *channel = ++m_lastHandle;
        m_paused[*channel] = true;
        return true;
    }
    bool CreateDsp(Audio::DspHandle* unit, int32_t kind, int32_t userData) override {
        // Recorded here because Create can only write a bare name; the null name below stops it
        // from adding a second line.
        Record("CreateDsp", kind, userData);
        return Create(nullptr, unit);
    }
    bool CreatePlaylistSound(const char16_t* fileName, Audio::SoundHandle* sound) override {
        Record("CreatePlaylistSound", fileName);
        return Create(nullptr, sound);
    }
    bool CreateChannelGroup(Audio::ChannelGroupHandle* group) override {
        return Create("CreateChannelGroup", group);
    }
    bool CreateFileSound(const char16_t* fileName, uint32_t flags, Audio::SoundHandle* sound) override {
        Record("CreateFileSound", fileName, flags);
        return Create(nullptr, sound);
    }
    bool CreateMemorySound(const void* data, uint32_t bytes, uint32_t flags, Audio::SoundHandle* sound) override {
        // Only the size is written, not the address, which would differ from run to run and spoil
        // comparisons of lines.
        Record("CreateMemorySound", bytes, flags);
        return Create(nullptr, sound);
    }
    void GetCpuUsage(float* mixing, float* streaming, float* update) override {
        Record("GetCpuUsage");
        *mixing = *streaming = *update = 0;
    }
    void GetMixTarget(Audio::DspHandle* unit) override { Get("GetMixTarget", unit); }
    void GetSystemReverb(Audio::DspHandle* unit) override { Get("GetSystemReverb", unit); }
    bool GetChannelGroupDsp(Audio::ChannelGroupHandle group, Audio::DspHandle* unit) override {
        Record("GetChannelGroupDsp", group);
        // Group 0 stops before Get, so the unit stays unwritten and no handle is used up.
        return group && Get(nullptr, unit);
    }
    void GetOutputDsp(Audio::DspHandle* unit) override { Get("GetOutputDsp", unit); }
    bool GetMasterChannelGroup(Audio::ChannelGroupHandle* group) override {
        return Get("GetMasterChannelGroup", group);
    }
    uint32_t GetSoundMemory(Audio::SoundHandle sound) override { return Answer("GetSoundMemory", 0u, sound); }
    uint32_t GetKitMemory() override { return Answer("GetKitMemory", 0u); }
    int32_t GetChannelsPlaying() override { return Answer("GetChannelsPlaying", m_channelsPlaying); }
    int32_t GetSpeakerMode() override { return Answer("GetSpeakerMode", m_speakerMode); }
    // Only the count is recorded; the values are left as the caller had them.
    void GetSpectrum(float* values, int32_t count) override { Record("GetSpectrum", count); }
    // Answers false and leaves the values untouched, so the caller sees no wave data.
    bool GetWaveData(float* values, int32_t count, int32_t channelOffset) override {
        return Answer("GetWaveData", false, count, channelOffset);
    }
    bool Init(bool forceStereo, bool largeBuffer) override {
        return Answer("Init", m_initResult, forceStereo, largeBuffer);
    }
    void SetDopplerScale(float scale) override { Record("SetDopplerScale", scale); }
    void SetListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up) override {
        // Each vector becomes one word joined by commas, for example "SetListener 0,0,0 0,0,0
        // 0,1,0 0,0,1".
        Record("SetListener", position, velocity, forward, up);
    }
    void SetChannelReverb(Audio::ChannelHandle channel, float direct, float room) override {
        Record("SetChannelReverb", channel, direct, room);
    }
    void SetReverbProperties(const Audio::ReverbProperties& p) override {
        // Thirteen values in this fixed order; changing the order changes the line that tests
        // compare.
        Record("SetReverbProperties", p.room, p.roomHF, p.roomLF, p.decayTime, p.decayHFRatio, p.reflections,
               p.reflectionsDelay, p.reverb, p.reverbDelay, p.referenceHF, p.referenceLF, p.diffusion, p.density);
    }
    // Only recorded. The object belongs to the test and goes on answering afterwards.
    void Release() override { Record("Release"); }
    void Update() override { Record("Update"); }
    bool AddDspToChannelGroup(Audio::ChannelGroupHandle group, Audio::DspHandle unit) override {
        // Succeeds when neither handle is 0; whether the handles were ever handed out is not
        // checked.
        return Answer("AddDspToChannelGroup", group && unit, group, unit);
    }
    int32_t AddDspToChannel(Audio::ChannelHandle channel, Audio::DspHandle unit) override {
        return Answer("AddDspToChannel", 0, channel, unit);
    }
    int32_t GetSoundState(Audio::SoundHandle sound) override {
        return Answer("GetSoundState", sound ? m_soundState : Audio::SOUND_STATE_NONE, sound);
    }
    int32_t GetPlayingState(Audio::ChannelHandle channel) override {
        return Answer("GetPlayingState", channel ? m_playingState : Audio::PLAYING_STATE_INVALID, channel);
    }
    // A channel that was never played answers false, since the lookup adds it as not paused.
    bool IsPaused(Audio::ChannelHandle channel) override { return Answer("IsPaused", m_paused[channel], channel); }
    void Start(Audio::ChannelHandle channel) override {
        Record("Start", channel);
        m_paused[channel] = false;
    }
    void Seek(Audio::ChannelHandle channel, float seconds) override { Record("Seek", channel, seconds); }
    void SetEndDelay(Audio::ChannelHandle channel, float seconds) override { Record("SetEndDelay", channel, seconds); }
    void StartDelayed(Audio::ChannelHandle channel, float seconds) override {
        Record("StartDelayed", channel, seconds);
        // The pause ends at once; the delay appears only in the recorded line and holds nothing
        // back.
        m_paused[channel] = false;
    }
    void SetDopplerLevel(Audio::ChannelHandle channel, float level) override {
        Record("SetDopplerLevel", channel, level);
    }
    void SetLoopCount(Audio::ChannelHandle channel, int32_t count) override { Record("SetLoopCount", channel, count); }
    void SetLoopMode(Audio::ChannelHandle channel, int32_t mode) override { Record("SetLoopMode", channel, mode); }
    void SetLoopPoints(Audio::ChannelHandle channel, uint32_t start, uint32_t end) override {
        Record("SetLoopPoints", channel, start, end);
    }
    void SetOcclusion(Audio::ChannelHandle channel, float direct, float reverb) override {
        Record("SetOcclusion", channel, direct, reverb);
    }
    void SetPan(Audio::ChannelHandle channel, float pan) override { Record("SetPan", channel, pan); }
    void SetPanLevel(Audio::ChannelHandle channel, float level) override { Record("SetPanLevel", channel, level); }
    void SetPaused(Audio::ChannelHandle channel, bool paused) override {
        Record("SetPaused", channel, paused);
        // Resuming through here clears the same flag as Start but writes a SetPaused line, so
        // tests can tell which way was taken.
        m_paused[channel] = paused;
    }
    void SetFrequencyRatio(Audio::ChannelHandle channel, float ratio) override {
        Record("SetFrequencyRatio", channel, ratio);
    }
    void SetGroupPosition(Audio::ChannelGroupHandle group, const Vec3& position) override {
        Record("SetGroupPosition", group, position);
    }
    void SetChannelPosition(Audio::ChannelHandle channel, const Vec3& position) override {
        Record("SetChannelPosition", channel, position);
    }
    void Set3D(Audio::ChannelHandle channel, bool is3D) override { Record("Set3D", channel, is3D); }
    void SetHeadRelative(Audio::ChannelHandle channel, int32_t mode) override {
        Record("SetHeadRelative", channel, mode);
    }
    void SetPriority(Audio::ChannelHandle channel, int32_t priority) override {
        Record("SetPriority", channel, priority);
    }
    void SetSpread(Audio::ChannelHandle channel, float spread) override { Record("SetSpread", channel, spread); }
    void SetGroupVelocity(Audio::ChannelGroupHandle group, const Vec3& velocity) override {
        Record("SetGroupVelocity", group, velocity);
    }
    void SetChannelVelocity(Audio::ChannelHandle channel, const Vec3& velocity) override {
        Record("SetChannelVelocity", channel, velocity);
    }
    void SetSoundGroupVolume(Audio::SoundGroupHandle group, float volume) override {
        Record("SetSoundGroupVolume", group, volume);
    }
    void SetChannelGroupVolume(Audio::ChannelGroupHandle group, float volume) override {
        Record("SetChannelGroupVolume", group, volume);
    }
    void SetSpeakerMix(Audio::ChannelHandle channel, const float l[8]) override {
        // The eight levels are passed one by one because the array arrives as a pointer, which
        // would pick the bool overload of Text and print "true".
        Record("SetSpeakerMix", channel, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
    }
    void SetVolume(Audio::ChannelHandle channel, float volume) override { Record("SetVolume", channel, volume); }
    // Neither the pause flag nor the playing state changes. A test that needs the channel to end
    // calls SetPlayingState or uses CAuSoundTestDevice.
    void Stop(Audio::ChannelHandle channel) override { Record("Stop", channel); }
    int32_t GetPlaylistCount(Audio::SoundHandle sound) override {
        return Answer("GetPlaylistCount", sound ? int32_t(m_playlist.size()) : 0, sound);
    }
    void GetPlaylistEntry(Audio::SoundHandle sound, int32_t index, char16_t* text, uint32_t chars) override {
        Record("GetPlaylistEntry", sound, index);
        // With no room even for the terminator, nothing may be written.
        if (!chars)
            return;
        // Leaves an empty string when the sound is 0 or the index is out of range.
        text[0] = 0;
        // One place is kept for the terminator, which goes where the copy ended: with chars 4, the
        // entry "Hello" becomes "Hel" and the zero lands at index 3.
        if (sound && index >= 0 && size_t(index) < m_playlist.size())
            text[m_playlist[size_t(index)].copy(text, chars - 1)] = 0;
    }
    void ReleaseDsp(Audio::DspHandle unit) override { Record("ReleaseDsp", unit); }
    void ReleaseSoundGroup(Audio::SoundGroupHandle group) override { Record("ReleaseSoundGroup", group); }
    void ReleaseChannelGroup(Audio::ChannelGroupHandle group) override { Record("ReleaseChannelGroup", group); }
    void ReleaseSound(Audio::SoundHandle sound) override { Record("ReleaseSound", sound); }
    void ReleasePlaylistSound(Audio::SoundHandle sound) override { Record("ReleasePlaylistSound", sound); }
    void SetSoundGroup(Audio::SoundHandle sound, Audio::SoundGroupHandle group) override {
        Record("SetSoundGroup", sound, group);
    }
    bool AddChannelGroup(Audio::ChannelGroupHandle parent, Audio::ChannelGroupHandle child) override {
        // Only the parent is checked; a child of 0 still succeeds.
        return Answer("AddChannelGroup", parent != 0, parent, child);
    }
    int32_t GetGroupChannelCount(Audio::ChannelGroupHandle group) override {
        return Answer("GetGroupChannelCount", 0, group);
    }
    float GetChannelGroupVolume(Audio::ChannelGroupHandle group) override {
        // A fixed answer: 1 for any group but 0, whatever SetChannelGroupVolume was given before.
        return Answer("GetChannelGroupVolume", group ? 1.0f : 0.0f, group);
    }
    int32_t GetSoundGroupPlaying(Audio::SoundGroupHandle group) override {
        return Answer("GetSoundGroupPlaying", 0, group);
    }
    void SetMaxAudible(Audio::SoundGroupHandle group, int32_t count) override { Record("SetMaxAudible", group, count); }
    void SetMaxAudibleBehavior(Audio::SoundGroupHandle group, int32_t behavior) override {
        Record("SetMaxAudibleBehavior", group, behavior);
    }
    void SetMuteFadeSpeed(Audio::SoundGroupHandle group, float seconds) override {
        Record("SetMuteFadeSpeed", group, seconds);
    }
    bool ConnectDsp(Audio::DspHandle unit, Audio::DspHandle input) override {
        return Answer("ConnectDsp", unit && input, unit, input);
    }
    bool DisconnectDspAll(Audio::DspHandle unit, bool inputs, bool outputs) override {
        // Succeeds for any unit but 0, even one that was never connected, because connections are
        // recorded and not kept.
        return Answer("DisconnectDspAll", unit != 0, unit, inputs, outputs);
    }
    bool DisconnectDsp(Audio::DspHandle unit, Audio::DspHandle other) override {
        return Answer("DisconnectDsp", unit && other, unit, other);
    }
    // Zero outputs agrees with GetDspOutput below, which always fails, so a loop over a unit's
    // outputs ends at once.
    int32_t GetDspOutputCount(Audio::DspHandle unit) override { return Answer("GetDspOutputCount", 0, unit); }
    bool GetDspOutput(Audio::DspHandle unit, int32_t index, Audio::DspHandle* output) override {
        return Answer("GetDspOutput", false, unit, index);
    }
    void SetDspParameter(Audio::DspHandle unit, int32_t index, float value) override {
        Record("SetDspParameter", unit, index, value);
    }

private:
    static std::string Text(const char* name) { return name; }
    // Characters outside ASCII become "?", two of them for a surrogate pair, so file names that
    // differ only there give the same line. Null gives an empty text.
    static std::string Text(const char16_t* text) {
        std::string narrow;
        for (const char16_t* c = text; c && *c; ++c)
            narrow += *c < 0x80 ? char(*c) : '?';
        return narrow;
    }
    static std::string Text(bool value) { return value ? "true" : "false"; }
    // Floats arrive here by promotion. %g keeps six significant digits and drops trailing zeros:
    // 1.0f prints as "1" and 1234567 as "1.23457e+06", so values that are very close can look
    // equal.
    static std::string Text(double value) {
        char text[32];
        snprintf(text, sizeof(text), "%g", value);
        return text;
    }
    static std::string Text(int32_t value) { return std::to_string(value); }
    static std::string Text(uint32_t value) { return std::to_string(value); }
    static std::string Text(const Vec3& v) { return Text(v.x) + "," + Text(v.y) + "," + Text(v.z); }

    template <class... T>
    void Record(const char* name, const T&... args) {
        // Arguments follow in order, each after one blank: a pan of 0.25 on channel 2 gives
        // "SetPan 2 0.25". Without arguments the line is the bare name, which CallCount matches
        // separately.
        std::string line = name;
        ((line += " " + Text(args)), ...);
        m_calls.push_back(line);
    }
    // Records the call and answers result.
    template <class R, class... T>
    R Answer(const char* name, R result, const T&... args) {
        // The result was worked out by the caller already, so recording cannot change it.
        Record(name, args...);
        return result;
    }
    bool Create(const char* name, uint32_t* handle) {
        if (name)
            Record(name);
        // The attempt is on record by now. On failure the handle is not written and keeps what the
        // caller put there, and the counter does not move.
        if (m_createFails)
            return false;
        *handle = ++m_lastHandle;
        return true;
    }
    // Unlike Create, this ignores SetCreateFails and always succeeds. Each call gives a new
    // number, so asking twice for the same unit gives two different handles.
    bool Get(const char* name, uint32_t* handle) {
        if (name)
            Record(name);
        *handle = ++m_lastHandle;
        return true;
    }

    std::vector<std::string> m_calls;
    // Channels enter on PlaySound, on a start or pause call, or merely by being asked about in
    // IsPaused.
    std::map<Audio::ChannelHandle, bool> m_paused;
    std::vector<std::u16string> m_playlist;
    // The last handle given out, shared by sounds, groups, units and channels, so within one
    // device no two of them have the same number. It is raised before use, which keeps 0 free to
    // mean no handle.
    uint32_t m_lastHandle = 0;
    bool m_initResult = true;
    int32_t m_playError = Audio::PLAY_ERROR_NONE;
    bool m_createFails = false;
    // Sounds are ready as soon as they are created unless a test sets another state.
    int32_t m_soundState = Audio::SOUND_STATE_READY;
    int32_t m_playingState = Audio::PLAYING_STATE_PLAYING;
    int32_t m_channelsPlaying = 0;
    int32_t m_speakerMode = Audio::SPEAKER_MODE_STEREO;
};

// The recording device serves as the engine's, with an update active, for
// the scope's lifetime: for code that reaches the device on its own (the
// settings load sets up the reverb).
class CAuTestDeviceScope {
public:
    CAuTestDeviceScope() {
        // The device member is complete before this body runs, so the override points at a
        // finished object.
        AudioDeviceSetOverride(&device);
        AudioDeviceSetUpdateActive(true);
    }
    ~CAuTestDeviceScope() {
        // Undoes the constructor's steps in reverse while the device still exists, so no override
        // is left pointing at a destroyed object.
        AudioDeviceSetUpdateActive(false);
        // Sets no device and does not bring back an earlier one, so scopes must not be nested in
        // each other or in a CAuSoundTestEngine.
        AudioDeviceSetOverride(nullptr);
    }
    CAuTestDeviceScope(const CAuTestDeviceScope&) = delete;
    CAuTestDeviceScope& operator=(const CAuTestDeviceScope&) = delete;

    // Public, so that a test can set answers and read the recorded lines while the scope lasts.
    CAuTestDevice device;
};
