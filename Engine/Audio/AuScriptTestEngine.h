#pragma once
// Test support of cue scripts: the engine "running" on the test's own thread
// (the test is the update thread and runs the passes), script files put
// into the audio cache or served by an asset back end, and meta sounds,
// voice banks and snapshot trackers recorded by fakes of the links.

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuTestClock.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Services/Asset/Asset.h"
#include "Services/Script/Script.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A meta sound that records what its script asks of it. It finishes when
// stopped or when the test says so.
class CAuScriptTestSound final : public Audio::IScriptMetaSound {
public:
    CAuScriptTestSound(const Audio::MetaSoundData* data, Audio::CScript* script) : data(data), script(script) {}

    void Release() override {
        if (--refCount == 0)
            delete this;
    }
    void AddRef() override { ++refCount; }
    uint32_t GetRefCount() const override { return refCount; }
    void SetOwnerToken(Token64 token) override { owner = token; }
    Token64 GetOwnerToken() const override { return owner; }
    void SetPlayParameters(float v, float p, float) override {
        volume = v;
        pitch = p;
    }
    void Play() override { ++plays; }
    void Stop() override { stopped = true; }
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }
    void Update() override { ++updates; }
    bool IsFinished() override { return stopped || finished; }
    int32_t GetNote() const override { return note; }
    Token64 GetName() const override { return data->name; }
    bool HasSoundPlaying() override { return soundPlaying; }

    Token64 Name() const { return data->name; }

    const Audio::MetaSoundData* data;
    Audio::CScript* script;  // not counted
    uint32_t refCount = 1;
    Token64 owner = 0;
    float volume = 0.0f;
    float pitch = 0.0f;
    int32_t note = -1;
    uint32_t fileIndex = 0;
    int32_t voiceId = 0;
    int plays = 0;
    int updates = 0;
    bool stopped = false;
    bool paused = false;
    bool finished = false;
    bool soundPlaying = false;

private:
    ~CAuScriptTestSound() override = default;
};

// A voice bank of one row whose load the test completes.
class CAuScriptTestBank final : public Audio::IScriptVoiceBank {
public:
    CAuScriptTestBank(int32_t row, std::vector<int32_t> voices) : row(row), voices(std::move(voices)) {}
    void Release() override {
        if (--refCount == 0)
            delete this;
    }
    void AddRef() override { ++refCount; }
    uint32_t GetRefCount() const override { return refCount; }
    bool IsLoaded() override { return loaded; }
    int32_t GetLanguageRow() const override { return row; }
    bool HasVoice(int32_t voiceId) override {
        for (const int32_t voice : voices)
            if (voice == voiceId)
                return true;
        return false;
    }
    bool CopyVoice(int32_t voiceId, TFArray<uint8_t>* bytes, float* seconds) override {
        if (!HasVoice(voiceId))
            return false;
        const uint8_t wave[4] = {1, 2, 3, uint8_t(voiceId)};
        bytes->Add(wave, 4);
        *seconds = 1.5f;
        return true;
    }

    int32_t row;
    std::vector<int32_t> voices;
    uint32_t refCount = 1;
    bool loaded = false;

private:
    ~CAuScriptTestBank() override = default;
};

// What the fakes recorded; one test at a time.
struct SAuScriptTestLinks {
    std::vector<CAuScriptTestSound*> sounds;  // one reference each
    // Banks by fallback flag: [0] the voice language's, [1] row 0's.
    CAuScriptTestBank* banks[2] = {nullptr, nullptr};
    std::vector<std::pair<bool, int32_t>> bankLookups;  // (fallback, voice id)
    std::u16string voiceScript;
    std::vector<Token64> pushedSnapshots;
    int releasedSnapshots = 0;

    static SAuScriptTestLinks& Get() {
        static SAuScriptTestLinks s_links;
        return s_links;
    }
    static CAuScriptTestSound* Record(CAuScriptTestSound* sound) {
        sound->AddRef();
        Get().sounds.push_back(sound);
        return sound;
    }
    void Clear() {
        for (CAuScriptTestSound* sound : sounds)
            sound->Release();
        for (CAuScriptTestBank*& bank : banks) {
            if (bank)
                bank->Release();
            bank = nullptr;
        }
        *this = SAuScriptTestLinks{};
    }
    // The sounds started of that meta sound name.
    std::vector<CAuScriptTestSound*> Named(const char* name) const {
        std::vector<CAuScriptTestSound*> found;
        for (CAuScriptTestSound* sound : sounds)
            if (sound->Name() == Token64FromStr(name))
                found.push_back(sound);
        return found;
    }
};

inline Audio::SScriptLinks AuScriptTestLinks() {
    Audio::SScriptLinks links;
    links.createMetaSound = [](const Audio::MetaSoundData* data, Audio::CScript* script) -> Audio::IScriptMetaSound* {
        return SAuScriptTestLinks::Record(new CAuScriptTestSound(data, script));
    };
    links.createVoiceMetaSound = [](const Audio::MetaSoundData* data, Audio::IScriptVoiceBank*, int32_t voiceId,
                                    Audio::CScript* script) -> Audio::IScriptMetaSound* {
        CAuScriptTestSound* sound = SAuScriptTestLinks::Record(new CAuScriptTestSound(data, script));
        sound->voiceId = voiceId;
        return sound;
    };
    links.createNoteMetaSound = [](const Audio::MetaSoundData* data, uint32_t fileIndex, uint8_t note, float,
                                   Audio::CScript* script) -> Audio::IScriptMetaSound* {
        CAuScriptTestSound* sound = SAuScriptTestLinks::Record(new CAuScriptTestSound(data, script));
        sound->note = note;
        sound->fileIndex = fileIndex;
        return sound;
    };
    links.findVoiceBank = [](int32_t voiceId, bool fallback) -> Audio::IScriptVoiceBank* {
        SAuScriptTestLinks& state = SAuScriptTestLinks::Get();
        state.bankLookups.push_back({fallback, voiceId});
        CAuScriptTestBank* bank = state.banks[fallback ? 1 : 0];
        if (bank)
            bank->AddRef();
        return bank;
    };
    links.defaultVoiceScript = [](char16_t* name, unsigned chars) {
        const std::u16string& script = SAuScriptTestLinks::Get().voiceScript;
        const size_t count = std::min<size_t>(script.size(), chars - 1);
        std::copy_n(script.begin(), count, name);
        name[count] = 0;
    };
    links.pushSnapshot = [](Audio::CScript*, Token64 snapshot) {
        SAuScriptTestLinks::Get().pushedSnapshots.push_back(snapshot);
    };
    links.releaseSnapshot = [](Audio::CScript*) { ++SAuScriptTestLinks::Get().releasedSnapshots; };
    return links;
}

// An "AMSP" file from a sound pack script description (one statement a
// line); fails the test on a writer error.
inline std::vector<uint8_t> AuTestScriptBytes(const std::string& description) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(SoundPackWriteScript(SoundPackLines(description), &file, &error)) << error;
    return file;
}

// Files the asset service serves at once.
struct SAuTestScriptFiles {
    std::map<std::u16string, std::vector<uint8_t>> files;
    unsigned reads = 0;

    static SAuTestScriptFiles& Get() {
        static SAuTestScriptFiles s_files;
        return s_files;
    }
    static bool GetInfo(const char16_t* path, uint32_t* size) {
        const auto found = Get().files.find(path);
        if (found == Get().files.end())
            return false;
        *size = uint32_t(found->second.size());
        return true;
    }
    static void Load(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
        ++Get().reads;
        auto* record = new CLoadRecord(buffer, size, notify);
        record->AddRef();
        if (handle) {
            record->AddRef();
            *handle = record;
        }
        LoadRecordBegin(record);
        const std::vector<uint8_t>& bytes = Get().files[path];
        std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), size));
        LoadRecordComplete(record);
        record->Release();
    }
};

// The engine running on the test's thread: the test clock, the cache, a
// script context, the fake links and the served files.
class CAuScriptTestEngine {
public:
    // serveFiles: the asset service serves the files of Serve (else the
    // back end stays the test's, and scripts come from the cache).
    explicit CAuScriptTestEngine(bool serveFiles = true) : m_serveFiles(serveFiles) {
        AudioCacheReset();
        m_context = ScriptContextCreate();
        Audio::AudioScriptsStart(m_context);
        const Audio::SScriptLinks links = AuScriptTestLinks();
        Audio::AudioScriptsSetLinks(&links);
        SAuTestScriptFiles::Get() = {};
        if (m_serveFiles) {
            AssetClearBackend();
            AssetSetBackend(SAuTestScriptFiles::GetInfo, SAuTestScriptFiles::Load, nullptr, nullptr);
        }
    }
    ~CAuScriptTestEngine() {
        Audio::AudioScriptsShutdown();
        AudioCacheEmpty();
        SAuScriptTestLinks::Get().Clear();
        Audio::AudioScriptsSetLinks(nullptr);
        m_context->Release();
        if (m_serveFiles)
            AssetClearBackend();
    }
    CAuScriptTestEngine(const CAuScriptTestEngine&) = delete;
    CAuScriptTestEngine& operator=(const CAuScriptTestEngine&) = delete;

    // One update pass ms after the last.
    void Pass(uint32_t ms = 10) {
        m_clock.Pass(ms);
        Audio::AudioScriptsUpdate(&m_scripts, &m_subScripts);
    }
    void Passes(int count, uint32_t ms = 10) {
        for (int i = 0; i < count; ++i)
            Pass(ms);
    }
    static void Serve(const std::u16string& name, const std::vector<uint8_t>& bytes) {
        SAuTestScriptFiles::Get().files[name] = bytes;
    }
    // The script data of the bytes, cached under the file name as if read.
    static void Cache(const std::u16string& name, const std::vector<uint8_t>& bytes) {
        Audio::CScriptData* data = Audio::CScriptData::Create();
        EXPECT_TRUE(data->LoadFromMemory(bytes.data(), uint32_t(bytes.size())));
        data->SetKey(Audio::CACHE_KIND_SCRIPT, name.c_str());
        AudioCacheInsert(data);
        data->Release();
    }
    uint32_t LiveScripts() const { return m_scripts; }
    uint32_t LiveSubScripts() const { return m_subScripts; }
    CAuTestClock& Clock() { return m_clock; }
    Script::IContext* Context() const { return m_context; }

private:
    CAuTestClock m_clock;
    Script::IContext* m_context = nullptr;
    bool m_serveFiles;
    uint32_t m_scripts = 0;
    uint32_t m_subScripts = 0;
};
