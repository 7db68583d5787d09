/*
 * Builds playlist and condition records on a test heap, hands them to the one music stack and
 * moves time forward for it. A test describes its records as specs and calls Load, which sorts and
 * fills them. It then calls Pass or Run to advance clock and stack together, and checks the
 * outcome through the device, log and services accessors. The stack and the script setup are
 * reached through static and free functions, so the engine object brackets them: its constructor
 * starts the scripts and its destructor undoes everything.
 */
#pragma once
// Test support of music: the sound test engine (recording device, clock,
// cache, fake services with the music category, waveform files), audio
// settings whose music playlist and condition records the test adds, and
// the music stack set up with them and shut down afterwards.

#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuMusicPlayer.h"
#include "Engine/Audio/AuMusicPlaylist.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuSoundTestUtil.h"

#include "Services/Script/Script.h"

#include <algorithm>
#include <string>
#include <vector>

// Both the default category of a spec and the key under which the constructor registers the test
// category, so a spec that names no category still finds one.
inline constexpr Token64 AU_MUSIC_TEST_CATEGORY = 0x5EF;

// One playlist record as the test describes it.
struct SAuMusicPlaylistSpec {
    Token64 name = 0;
    std::vector<std::u16string> files;
    uint32_t flags = 0;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float initialSilence[2] = {0.0f, 0.0f};  // min, max
    float intervalSilence[2] = {0.0f, 0.0f};
    float maxPlayLength[2] = {0.0f, 0.0f};
    uint8_t iterateMode = Audio::AUDIO_ITERATE_SEQUENTIAL;
    Token64 category = AU_MUSIC_TEST_CATEGORY;
    Token64 primaryPlaylist = 0;
    Token64 secondaryPlaylist = 0;
    std::vector<Token64> conditions;  // per file (missing: 0)
    std::vector<float> volumes;       // per file (missing: 1)
};

// One music condition: its name and byte code.
struct SAuMusicConditionSpec {
    Token64 name = 0;
    std::vector<uint8_t> byteCode;
};

class CAuMusicTestEngine {
public:
    CAuMusicTestEngine() : m_sound(m_records) {
        // Assigned in the body because settings is declared ahead of m_records, whose heap must
        // exist first.
        settings = AuTestNew<Audio::AudioSettingsData>(m_records.heap);
        m_sound.category.values.volume = 1.0f;
        m_records.category->name = AU_MUSIC_TEST_CATEGORY;
        m_sound.services.categories[AU_MUSIC_TEST_CATEGORY] = &m_sound.category;
        m_context = ScriptContextCreate();
        Audio::AudioScriptsStart(m_context);
    }
    // This body runs before the members are destroyed, so the stack shuts down while the device,
    // clock and record heap still exist. The settings are taken from the stack only after
    // ShutDown, and the context is released once the scripts have been given null in its place.
    ~CAuMusicTestEngine() {
        Audio::MusicFreeContextTrackers();
        Audio::CMusicStack::Get().ShutDown();
        Audio::CMusicStack::Get().SetSettings(nullptr);
        Audio::ExternalPlaylistsReleaseAll();
        Audio::AudioScriptsStart(nullptr);
        m_context->Release();
    }
    CAuMusicTestEngine(const CAuMusicTestEngine&) = delete;
    CAuMusicTestEngine& operator=(const CAuMusicTestEngine&) = delete;

    // The settings with these records (sorted by name, as the pack tool
    // writes them), handed to the music stack.
    void Load(std::vector<SAuMusicPlaylistSpec> playlists, std::vector<SAuMusicConditionSpec> conditions = {}) {
        // The vectors are taken by value, so sorting leaves the caller's order alone. Specs named
        // 30, 10, 20 become records 10, 20, 30.
        std::sort(playlists.begin(), playlists.end(), [](auto& a, auto& b) { return a.name < b.name; });
        std::sort(conditions.begin(), conditions.end(), [](auto& a, auto& b) { return a.name < b.name; });
        // At least one element is allocated even for an empty list, while Set below still receives
        // the true count, here 0.
        auto* records = AuTestNew<Audio::MusicPlaylistData>(heap(), unsigned(std::max<size_t>(playlists.size(), 1)));
        for (size_t i = 0; i < playlists.size(); ++i)
            Fill(records[i], playlists[i]);
        settings->musicPlaylist.Set(records, uint32_t(playlists.size()));
        auto* records2 = AuTestNew<Audio::MusicConditionData>(heap(), unsigned(std::max<size_t>(conditions.size(), 1)));
        for (size_t i = 0; i < conditions.size(); ++i) {
            records2[i].name = conditions[i].name;
            auto* code = AuTestNew<uint8_t>(heap(), unsigned(std::max<size_t>(conditions[i].byteCode.size(), 1)));
            // The byte code is copied to the heap, as conditions ends with this call and the
            // records are used after it.
            std::copy(conditions[i].byteCode.begin(), conditions[i].byteCode.end(), code);
            records2[i].byteCode.Set(code, uint32_t(conditions[i].byteCode.size()));
        }
        settings->musicCondition.Set(records2, uint32_t(conditions.size()));
        // Comes last, when both tables are in place, so the stack is never given half-filled
        // settings by this call.
        Audio::CMusicStack::Get().SetSettings(settings);
    }
    const Audio::MusicPlaylistData* Record(Token64 name) const {
        return Audio::CMusicStack::Get().FindPlaylistData(name);
    }
    // One pass of ms milliseconds: the clock, then the stack.
    void Pass(uint32_t ms = 10) {
        // The clock moves first so that Update already works with the new time.
        m_sound.clock.Pass(ms);
        Audio::CMusicStack::Get().Update();
    }
    // Whole steps only, so the total is rounded up: Run(25, 10) makes three passes and advances 30
    // ms. ms must be above 0, since the loop ends only by adding it.
    void Run(uint32_t totalMs, uint32_t ms = 10) {
        for (uint32_t done = 0; done < totalMs; done += ms)
            Pass(ms);
    }

    NPackFile::CRecordHeap& heap() { return m_records.heap; }
    CAuSoundTestDevice& device() { return m_sound.device; }
    CAuTestLog& log() { return m_sound.log; }
    CAuTestSoundFiles& files() { return m_sound.files; }
    CAuTestServices& services() { return m_sound.services; }
    CAuTestCategory& category() { return m_sound.category; }

    Audio::AudioSettingsData* settings = nullptr;

private:
    void Fill(Audio::MusicPlaylistData& record, const SAuMusicPlaylistSpec& spec) {
        record.name = spec.name;
        record.category = spec.category;
        record.primaryPlaylistId = spec.primaryPlaylist;
        record.secondaryPlaylistId = spec.secondaryPlaylist;
        record.flags = spec.flags;
        record.fadeInTime = spec.fadeIn;
        record.fadeOutTime = spec.fadeOut;
        SetRange(record.initialSilence, spec.initialSilence);
        SetRange(record.intervalSilence, spec.intervalSilence);
        SetRange(record.maxPlayLength, spec.maxPlayLength);
        record.volume.value = 1.0f;
        record.fileIterateMode = spec.iterateMode;
        auto* entries = AuTestNew<Audio::FileNameData>(heap(), unsigned(std::max<size_t>(spec.files.size(), 1)));
        for (size_t i = 0; i < spec.files.size(); ++i) {
            entries[i].weight = 1.0f;
            // Lists shorter than files are allowed. With three files and volumes {0.5}, the
            // entries get 0.5, 1 and 1.
            entries[i].volume = i < spec.volumes.size() ? spec.volumes[i] : 1.0f;
            entries[i].condition = i < spec.conditions.size() ? spec.conditions[i] : 0;
            // The name is duplicated on the record heap, so the record does not point into the
            // spec's string.
            entries[i].fileName.Set(heap().StrDup(spec.files[i].c_str()));
        }
        record.fileName.Set(entries, uint32_t(spec.files.size()));
    }
    // The reference to an array of two makes the compiler reject any other length.
    static void SetRange(Audio::RangeData& range, const float (&minMax)[2]) {
        range.min = minMax[0];
        range.max = minMax[1];
        range.distribution = Audio::AUDIO_DISTRIBUTION_UNIFORM;
    }

    // Declared before m_sound, which is constructed from it and therefore has to be destroyed
    // first.
    CAuTestMetaSound m_records;
    CAuSoundTestEngine m_sound;
    Script::IContext* m_context = nullptr;
};
