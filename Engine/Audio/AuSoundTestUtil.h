/*
 * Builds a small sound engine for one test, with script records made in memory. CAuTestMetaSound
 * holds the records, and CAuSoundTestEngine, constructed from it, installs its device and services
 * as overrides, so the code under test reaches them without being handed them. Waveforms added
 * through the engine's files come back from the asset service as reads that are already complete.
 * A test steers a run by the fakes' public fields, moves time with the clock, and reads counters,
 * recorded device calls and channel start times. The records must outlive the engine, whose
 * category keeps a raw pointer into their heap.
 */
#pragma once
// Test support of sounds and meta sounds: the engine services, the owning
// script and a category as fakes; a recording device whose channels end
// after a set time of the audio clock; waveform files served at once by a
// fake asset service; and the meta sound records built in a heap.

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuScriptTestUtil.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuSoundServices.h"
#include "Engine/Audio/AuTestClock.h"
#include "Engine/Audio/AuTestDevice.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// A category whose values the test sets.
class CAuTestCategory final : public Audio::ICategory {
public:
    // Read both by the getters below and by CAuTestServices::GetCategoryValues, so one assignment
    // here changes what either path answers.
    Audio::SoundCategoryValues values;
    const Audio::AttenuationData* attenuation = nullptr;

    Audio::SoundGroupHandle GetSoundGroup() const override { return values.soundGroup; }
    const Audio::CategoryData* GetRecord() const override { return values.record; }
    float GetLowPass() const override { return values.lowPass; }
    float GetHighPass() const override { return values.highPass; }
    float GetNonFocusGain() const override { return values.nonFocusGain; }
    float GetReverbDirect() const override { return values.reverbDirect; }
    float GetReverbRoom() const override { return values.reverbRoom; }
    float GetVolume() const override { return values.volume; }
};

// The engine services as the test sets them; emitters are real objects
// whose sub-mix values come from here.
class CAuTestServices final : public Audio::ISoundServices {
public:
    // Pointers are not owned: an added category must stay alive as long as a sound may look it up.
    std::map<Token64, CAuTestCategory*> categories;
    std::map<Audio::CEmitter*, Audio::SoundSubMixValues> subMixes;
    // One group for all emitters. It differs from the 700 and 800 that CAuSoundTestEngine gives
    // its category, so a handle in a recorded call tells which group was used.
    Audio::ChannelGroupHandle subMixGroup = 900;
    // The answer of PoolTryStart. Refused attempts are counted in poolStarts too.
    bool poolAccepts = true;
    unsigned poolStarts = 0;
    unsigned poolTouches = 0;
    unsigned poolRefreshes = 0;
    Token64 solo = 0;
    uint32_t options = 0;  // AUDIO_OPTION_*
    unsigned passRequests = 0;
    Vec3 listener{};
    Vec3 forward{0.0f, 1.0f, 0.0f};
    Vec3 reference{};

    Audio::ICategory* FindCategory(Token64 name) override {
        const auto found = categories.find(name);
        return found == categories.end() ? nullptr : found->second;
    }
    // The cast holds only while each category that reaches these services is a CAuTestCategory.
    // Null gives default values.
    Audio::SoundCategoryValues GetCategoryValues(Audio::ICategory* category) override {
        return category ? static_cast<CAuTestCategory*>(category)->values : Audio::SoundCategoryValues{};
    }
    const Audio::AttenuationData* GetCategoryAttenuation(Audio::ICategory* category) override {
        return category ? static_cast<CAuTestCategory*>(category)->attenuation : nullptr;
    }
    void AddRefEmitter(Audio::CEmitter* emitter) override { emitter->AddRef(); }
    void ReleaseEmitter(Audio::CEmitter* emitter) override { emitter->Release(); }
    // An emitter without an entry gets a default one here, so a test need not register it. Both
    // names are ignored: an emitter has one set of values for every pair.
    Audio::SoundSubMixValues GetSubMix(Audio::CEmitter* emitter, Token64, Token64) override {
        return subMixes[emitter];
    }
    Audio::ChannelGroupHandle GetSubMixGroup(Audio::CEmitter*, Token64, Token64) override { return subMixGroup; }
    bool PoolTryStart(Audio::CSound*) override {
        ++poolStarts;
        return poolAccepts;
    }
    void PoolTouch(Audio::CSound*) override { ++poolTouches; }
    void PoolRefresh(Audio::CSound*) override { ++poolRefreshes; }
    // Goes to the current device, so with the engine's device installed the link appears there as
    // an AddChannelGroup line, and parent 0 gives false.
    bool AddChannelGroup(Audio::ChannelGroupHandle parent, Audio::ChannelGroupHandle child) override {
        return AudioDevice()->AddChannelGroup(parent, child);
    }
    Token64 GetSolo() override { return solo; }
    uint32_t GetOptions() override { return options; }
    void RequestPass() override { ++passRequests; }
    void GetListener(Vec3* position, Vec3* direction) override {
        *position = listener;
        *direction = forward;
    }
    Vec3 GetListenerReference() override { return reference; }
    Audio::CPropertyEntry* GetGlobalProperty(Token64) override { return nullptr; }
};

// A voice bank of one voice (id 42, 1 s of 48 bytes of audio).
class CAuTestVoiceBank {
public:
    // Wraps the audio from the inside out: waveform, sound image, voice, bank file. The
    // initializer of bank has already run although it is declared last, so the load has an object
    // to fill.
    CAuTestVoiceBank() {
        SSoundPackWaveform waveform;
        waveform.length = 1.0f;
        waveform.audio.assign(48, uint8_t(3));
        SSoundPackVoice voice;
        voice.voiceId = 42;
        voice.length = 1.0f;
        voice.image = SoundPackWriteSound(waveform);
        const std::vector<uint8_t> file = SoundPackWriteBank({voice});
        bank->LoadFromMemory(u"Voice/Bank4.abnk", file.data(), uint32_t(file.size()), 0);
    }
    // Gives back the reference from Create. Copying is deleted because a second holder would
    // release the same reference again.
    ~CAuTestVoiceBank() { bank->Release(); }
    CAuTestVoiceBank(const CAuTestVoiceBank&) = delete;
    CAuTestVoiceBank& operator=(const CAuTestVoiceBank&) = delete;

    Audio::CBankHeaderData* bank = Audio::CBankHeaderData::Create();
};

// The owning script as the test sets it.
class CAuTestScript final : public Audio::IMetaSoundOwner {
public:
    std::u16string name = u"Test.amsp";
    IMetaSoundOwner* parent = nullptr;
    Token64 categoryOverride = 0;
    Audio::CEmitter* emitter = nullptr;
    float userScale = 1.0f;
    float volume = 1.0f;
    float pitch = 1.0f;
    float parameter = 0.0f;
    // Not owned; a test can point it at CAuTestMetaSound::script.
    const Audio::ScriptFileData* data = nullptr;
    std::vector<Token64> cues;
    std::map<Token64, float> floats;  // what SetPropertyFloat set

    const char16_t* GetLogName() override { return name.c_str(); }
    IMetaSoundOwner* GetParentOwner() override { return parent; }
    Token64 GetCategoryOverride() override { return categoryOverride; }
    Audio::CEmitter* GetEmitter() override { return emitter; }
    float GetUserScale() override { return userScale; }
    Audio::CPropertyEntry* GetProperty(Token64) override { return nullptr; }
    // The last write to a name wins. Values land only in floats: GetProperty still answers null
    // for the same name.
    void SetPropertyFloat(Token64 name, float value) override { floats[name] = value; }
    // The flag is ignored, so both forms of the query give the same volume.
    float GetEffectiveVolume(bool) override { return volume; }
    float GetScriptPitch() override { return pitch; }
    float GetScriptParameter() override { return parameter; }
    const Audio::ScriptFileData* GetScriptFileData() override { return data; }
    // Cues keep their order and duplicates; the float that comes with them is dropped.
    void PlayCue(Token64 cue, float) override { cues.push_back(cue); }
};

// The recording device; a started channel plays for channelSeconds of the
// audio clock (negative: until stopped), then reports stopped.
class CAuSoundTestDevice final : public CAuTestDevice {
public:
    float channelSeconds = -1.0f;

    // emplace keeps the first start time if a channel is started twice. StartDelayed and SetPaused
    // do not pass through here, so a channel set going by them has no start time and never runs
    // out.
    void Start(Audio::ChannelHandle channel) override {
        CAuTestDevice::Start(channel);
        m_started.emplace(channel, AudioClockGetTotalTime());
    }
    void Stop(Audio::ChannelHandle channel) override {
        CAuTestDevice::Stop(channel);
        // The mark stays for good, even across a later Start. New plays are not affected, since
        // PlaySound gives each channel a new number.
        m_stopped[channel] = true;
    }
    int32_t GetPlayingState(Audio::ChannelHandle channel) override {
        // Asking the base first also records the query, and any state other than playing that the
        // test set wins over the timing below.
        const int32_t state = CAuTestDevice::GetPlayingState(channel);
        if (state != Audio::PLAYING_STATE_PLAYING || m_stopped[channel])
            return state == Audio::PLAYING_STATE_PLAYING ? Audio::PLAYING_STATE_INVALID : state;
        const auto started = m_started.find(channel);
        // With channelSeconds 0.5 and a start at clock 2.0, the channel plays until the clock
        // reads 2.5 and then answers stopped. Zero ends it at once. A channel ended by Stop
        // answers invalid instead, so the two endings can be told apart.
        if (channelSeconds >= 0.0f && started != m_started.end() &&
            AudioClockGetTotalTime() - started->second >= channelSeconds)
            return Audio::PLAYING_STATE_STOPPED;
        return state;
    }
    // The clock time the channel started at, or -1.
    float StartTime(Audio::ChannelHandle channel) const {
        const auto started = m_started.find(channel);
        return started == m_started.end() ? -1.0f : started->second;
    }
    // Ordered by handle, and handles rise with each play, so walking the map follows the order of
    // the PlaySound calls, not of the starts.
    const std::map<Audio::ChannelHandle, float>& Starts() const { return m_started; }
    // True only after an explicit Stop, not for a channel whose time ran out.
    bool IsStopped(Audio::ChannelHandle channel) { return m_stopped[channel]; }

private:
    std::map<Audio::ChannelHandle, float> m_started;
    std::map<Audio::ChannelHandle, bool> m_stopped;
};

// Waveform files served by the asset service, each read completed at once.
class CAuTestSoundFiles {
public:
    CAuTestSoundFiles() {
        // The file table is static and outlives this object, so files of an earlier test would
        // still be served without this.
        Files().clear();
        AssetClearBackend();
        AssetSetBackend(GetInfo, Load, nullptr, nullptr);
    }
    ~CAuTestSoundFiles() { AssetClearBackend(); }
    CAuTestSoundFiles(const CAuTestSoundFiles&) = delete;
    CAuTestSoundFiles& operator=(const CAuTestSoundFiles&) = delete;

    // A waveform of that length under the name.
    void Add(const std::u16string& name, float seconds, uint8_t format = 1, float startOffset = 0.0f) {
        SSoundPackWaveform waveform;
        waveform.length = seconds;
        waveform.offset = startOffset;
        // The fraction is cut off: 0.5 s gives 24000 samples. The audio below is 64 bytes whatever
        // the length, so only the header fields tell how long the sound is.
        waveform.numSamples = uint32_t(seconds * 48000.0f);
        waveform.format = format;
        waveform.audio.assign(64, uint8_t(7));
        Files()[name] = SoundPackWriteSound(waveform);
    }
    // The bytes are served as they are and need not form a valid waveform. A name already present
    // is replaced.
    void AddFile(const std::u16string& name, const std::vector<uint8_t>& bytes) { Files()[name] = bytes; }

private:
    // Static because the asset service calls plain functions that carry no object. Two of these
    // objects alive together would share the table and the back end.
    static std::map<std::u16string, std::vector<uint8_t>>& Files() {
        static std::map<std::u16string, std::vector<uint8_t>> s_files;
        return s_files;
    }
    static bool GetInfo(const char16_t* path, uint32_t* size) {
        const auto found = Files().find(path);
        if (found == Files().end())
            return false;
        *size = uint32_t(found->second.size());
        return true;
    }
    static void Load(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
        // One reference goes out with the handle; the other keeps the record alive to the end of
        // this function, even if the handle is released during completion.
        auto* record = new CLoadRecord(buffer, size, notify);
        record->AddRef();
        record->AddRef();
        *handle = record;
        // The buffer is filled between begin and complete, since whoever learns of the completion
        // may read it at once.
        LoadRecordBegin(record);
        const std::vector<uint8_t>& bytes = Files()[path];
        // The smaller of the two sizes bounds the copy; if the file is shorter than asked, the
        // rest of the buffer is left as it was.
        std::memcpy(buffer, bytes.data(), std::min<size_t>(size, bytes.size()));
        LoadRecordComplete(record);
        record->Release();
    }
};

// A meta sound record and the category's record in one heap.
class CAuTestMetaSound {
public:
    // Must stay the first member: the initializers below allocate from it, and members are built
    // in order of declaration.
    NPackFile::CRecordHeap heap{1u << 20};
    Audio::MetaSoundData* data = AuTestNew<Audio::MetaSoundData>(heap);
    Audio::CategoryData* category = AuTestNew<Audio::CategoryData>(heap);
    Audio::ScriptFileData* script = AuTestNew<Audio::ScriptFileData>(heap);

    CAuTestMetaSound() {
        category->name = 0x5EF;
        category->outputBussName = 0xB055;
        // Must equal category->name, since the engine registers the category under that name and
        // FindCategory looks it up by it.
        data->category = 0x5EF;
        data->name = 0x4D455441;
        data->loopCount = 1;
        data->volume.value = 1.0f;
        data->pitch.value = 1.0f;
    }
    void SetFiles(const std::vector<std::u16string>& names) {
        // Each call builds a new array and replaces the old one, so pointers from an earlier Entry
        // call no longer reach the record in use. Equal weights favor no file.
        auto* entries = AuTestNew<Audio::FileNameData>(heap, unsigned(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            entries[i].weight = 1.0f;
            // The name is copied into the heap, so the caller's strings may go away after the
            // call.
            entries[i].fileName.Set(heap.StrDup(names[i].c_str()));
        }
        data->fileName.Set(entries, uint32_t(names.size()));
    }
    // The index must be below the number of names last given to SetFiles.
    Audio::FileNameData* Entry(unsigned index) { return data->fileName.Data() + index; }
    // The meta sound's own attenuation record.
    Audio::AttenuationData* OwnAttenuation() {
        // Made on the first call and returned again later, so settings from several calls collect
        // in one record.
        if (!data->attenuation)
            data->attenuation.Set(AuTestNew<Audio::AttenuationData>(heap));
        return data->attenuation.Get();
    }
    // Belongs to the heap but is attached to nothing; the caller links it, for example through
    // CAuTestCategory::attenuation.
    Audio::AttenuationData* NewAttenuation() { return AuTestNew<Audio::AttenuationData>(heap); }
    // A distance envelope that falls from 1 to 0 at distance.
    void SetFalloff(Audio::DynamicParamData& param, float distance) {
        auto* envelope = AuTestNew<Audio::EnvelopeData>(heap);
        auto* points = AuTestNew<Audio::EnvelopePointData>(heap, 2);
        // For a distance of 100 the points are (0, 1) and (100, 0), in rising order of distance.
        points[0] = {0.0f, 1.0f};
        points[1] = {distance, 0.0f};
        envelope->envelopePoint.Set(points, 2);
        envelope->offsetType = Audio::ENVELOPE_OFFSET_DISTANCE;
        param.envelopeData.Set(envelope);
        // The type is set as well as the envelope, because CDynamicParamRecord passes the two on
        // separately.
        param.type = Audio::DYNAMIC_PARAM_ENVELOPE;
    }
    static void SetRange(Audio::RangeData& range, float min, float max) {
        range.min = min;
        range.max = max;
        // Written too, so a range used before keeps nothing of its earlier setting.
        range.distribution = 0;
    }
};

// The engine around sounds and meta sounds: clock, recording device, cache,
// fake services, one category of the record and waveform files.
class CAuSoundTestEngine {
public:
    // The members are built before this body, so the clock already runs on fake time and the
    // device and services exist when they are installed.
    explicit CAuSoundTestEngine(CAuTestMetaSound& records) {
        AudioDeviceSetOverride(&device);
        AudioDeviceSetUpdateActive(true);
        AudioCacheReset();
        AudioSoundServicesSetOverride(&services);
        category.values.record = records.category;
        category.values.soundGroup = 700;
        category.values.outputGroup = 800;
        // The key is taken now: renaming the category record later leaves it registered under the
        // old name.
        services.categories[records.category->name] = &category;
    }
    ~CAuSoundTestEngine() {
        for (Audio::CEmitter* emitter : m_emitters)
            emitter->Release();
        // The cache is emptied while the device is still installed, because giving up cached
        // sounds may call it. The overrides go afterwards, before the members they point at are
        // destroyed.
        AudioCacheEmpty(0);
        AudioSoundServicesSetOverride(nullptr);
        AudioDeviceSetUpdateActive(false);
        AudioDeviceSetOverride(nullptr);
    }
    CAuSoundTestEngine(const CAuSoundTestEngine&) = delete;
    CAuSoundTestEngine& operator=(const CAuSoundTestEngine&) = delete;

    // An emitter at that distance from the listener (released with the engine).
    Audio::CEmitter* Emitter(float distance) {
        // The reference from Create stays with m_emitters; the caller borrows the pointer and
        // needs its own reference to use it beyond the engine's life.
        Audio::CEmitter* emitter = Audio::CEmitter::Create(nullptr);
        m_emitters.push_back(emitter);
        // Only the sub-mix answer carries the distance. The emitter gets no position, and moving
        // services.listener does not change it.
        services.subMixes[emitter].distance = distance;
        return emitter;
    }

    // Declared first, so it is built first and destroyed last: the engine stays marked as running
    // while the other members go.
    CAuTestClock clock;
    CAuTestLog log;
    CAuSoundTestDevice device;
    CAuTestServices services;
    CAuTestCategory category;
    CAuTestSoundFiles files;

private:
    std::vector<Audio::CEmitter*> m_emitters;
};
