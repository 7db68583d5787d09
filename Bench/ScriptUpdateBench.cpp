// An update pass of 500 playing cue scripts, each with a looping meta sound
// on an emitter of its own, against the device calls that pass makes for
// their sounds issued directly: per sound its occlusion, pitch, pan,
// volume, reverb send, 3D pan level and spread and its playing state, per
// emitter the position and velocity of its channel group, then the kit's
// update. The ratio is the engine's overhead over the kit calls.
#include "Bench/BenchRatioReporter.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuSoundFormat.h"
#include "Engine/Audio/AuTestOffline.h"
#include "Engine/Audio/AuUtil.h"
#include "Kits/Sound/SoundKitInt.h"
#include "Services/Asset/Asset.h"
#include "Services/Script/Script.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int SCRIPT_BENCH_COUNT = 500;

const char* const kScriptBenchSettings = R"(audioSettings {
  effectsBuss master00
  distanceScale 32
  buss {
    name master00
  }
  category {
    name effects00
    outputBussName master00
    maxAudible 1000
  }
})";

const char* const kScriptBenchScript = R"(metaSound {
  name hum00
  flags 1
  category effects00
  loopMode 1
  volume {
    value 1
  }
  fileName {
    fileName Bench/Hum.asnd
    volume 1
    weight 1
  }
})";

// Runs step until done answers true or a generous time has passed: the kit
// opens sounds on its loader thread, which a busy machine holds back for
// any number of our passes. False when the time ran out.
template <typename TDone, typename TStep>
bool ScriptBenchAwait(TDone&& done, TStep&& step) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        step();
        std::this_thread::yield();
    }
    return true;
}

std::vector<uint8_t> ScriptBenchFile(const char* description) {
    std::vector<uint8_t> file;
    std::string error;
    return SoundPackWriteScript(SoundPackLines(description), &file, &error) ? file : std::vector<uint8_t>{};
}

// The one waveform the scripts play (read at once) and its WAV image, which
// the direct channels play.
std::vector<uint8_t> s_hum;
std::vector<uint8_t> s_humWav;

bool ScriptBenchGetInfo(const char16_t*, uint32_t* size) {
    *size = uint32_t(s_hum.size());
    return true;
}

void ScriptBenchLoad(const char16_t*, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
    auto* record = new CLoadRecord(buffer, size, notify);
    record->AddRef();
    if (handle) {
        record->AddRef();
        *handle = record;
    }
    LoadRecordBegin(record);
    std::memcpy(buffer, s_hum.data(), std::min<size_t>(size, s_hum.size()));
    LoadRecordComplete(record);
    record->Release();
}

// The engine on this thread with the kit's device, the settings and the
// playing scripts; and the same number of channels and groups of its own
// for the direct calls.
class CScriptBench {
public:
    CScriptBench() {
        SSoundPackWaveform hum;
        hum.audio = SoundPackToneWav(220.0, 1.0, 22050);
        hum.format = Audio::SOUND_FORMAT_DECODE;
        hum.length = 1.0f;
        hum.numSamples = 22050;
        s_hum = SoundPackWriteSound(hum);
        s_humWav = hum.audio;
        AssetClearBackend();
        AssetSetBackend(ScriptBenchGetInfo, ScriptBenchLoad, nullptr, nullptr);
        AudioTestUseOfflineOutput();
        AudioDeviceSetUpdateActive(true);
        AudioClockReset();
        AudioEngineSetRunning(true);
        AudioCacheReset();
        m_device = AudioDevice();
        if (!m_device->Init(true, false))
            return;
        const std::vector<uint8_t> settings = ScriptBenchFile(kScriptBenchSettings);
        if (!Audio::SettingsLoadFromMemory(settings.data(), uint32_t(settings.size()), nullptr))
            return;
        Audio::AudioEmittersStart();
        m_context = ScriptContextCreate();
        Audio::AudioScriptsStart(m_context);
        const std::vector<uint8_t> script = ScriptBenchFile(kScriptBenchScript);
        for (int i = 0; i < SCRIPT_BENCH_COUNT; ++i) {
            Audio::CEmitter* emitter = Audio::CEmitter::Create(nullptr);
            emitter->SetEnabled(true);
            emitter->SetPosition({float(i % 25) * 40.0f, float(i / 25) * 40.0f, 0.0f});
            Audio::CScript* cue = Audio::AudioScriptCreateFromMemory(script.data(), uint32_t(script.size()), emitter);
            cue->Play();
            m_emitters.push_back(emitter);
            m_scripts.push_back(cue);
        }
        // Until every sound plays (the kit opens the shared sample once).
        const bool playing = ScriptBenchAwait(
            [&] { return m_device->GetChannelsPlaying() >= SCRIPT_BENCH_COUNT; }, [&] { EnginePass(); });
        m_error = playing ? nullptr : "not every script's sound started within a minute";
    }
    ~CScriptBench() {
        for (Audio::CScript* script : m_scripts)
            script->Release();
        for (Audio::CEmitter* emitter : m_emitters)
            emitter->Release();
        Audio::AudioScriptsShutdown();
        Audio::AudioEmittersReleaseAll();
        AudioCacheEmpty();
        Audio::SettingsUnload();
        if (m_context)
            m_context->Release();
        m_device->Release();
        AudioEngineSetRunning(false);
        AudioDeviceSetUpdateActive(false);
        AssetClearBackend();
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
    }
    // Why the scripts' side cannot run, or null.
    const char* Error() const { return m_error; }

    // The engine's pass: the clock, the emitters, the scripts with their
    // meta sounds and sounds, the kit's update.
    void EnginePass() {
        AudioClockAdvance();
        Audio::AudioEmittersUpdate();
        Audio::AudioScriptsUpdate(nullptr, nullptr);
        m_device->Update();
    }

    // The kit has 500 channels: the scripts let theirs go before the bench
    // plays its own, so that no play of the bench steals a channel. Why not
    // every direct channel plays, or null.
    const char* SwitchToDirectChannels() {
        for (Audio::CScript* script : m_scripts)
            script->Release();
        m_scripts.clear();
        Audio::AudioScriptsShutdown();
        if (!ScriptBenchAwait([&] { return m_device->GetChannelsPlaying() == 0; }, [&] { EnginePass(); }))
            return "the scripts' channels did not end within a minute";
        if (const char* error = StartDirectChannels())
            return error;
        return m_device->GetChannelsPlaying() == SCRIPT_BENCH_COUNT ? nullptr : "a direct channel ended or was stolen";
    }

    // The same device calls for channels the bench plays itself.
    void DirectPass() {
        m_step += 0.001f;
        for (size_t i = 0; i < m_channels.size(); ++i) {
            const Audio::ChannelHandle channel = m_channels[i];
            m_device->SetGroupPosition(m_groups[i], {float(i % 25) * 1.25f, float(i / 25) * 1.25f, m_step});
            m_device->SetGroupVelocity(m_groups[i], {0.0f, 0.0f, 0.0f});
            m_device->SetOcclusion(channel, 0.0f, 0.0f);
            m_device->SetFrequencyRatio(channel, 1.0f);
            m_device->SetPan(channel, 0.0f);
            m_device->SetVolume(channel, 1.0f - m_step * 0.01f);
            m_device->SetChannelReverb(channel, 0.0f, 0.0f);
            m_device->SetPanLevel(channel, 1.0f);
            m_device->SetSpread(channel, 0.0f);
            benchmark::DoNotOptimize(m_device->GetPlayingState(channel));
        }
        m_device->Update();
    }

private:
    // The kit opens the sample in the background: the plays wait until it
    // is ready, then each must start.
    const char* StartDirectChannels() {
        Audio::SoundHandle sound = 0;
        if (!m_device->CreateMemorySound(s_humWav.data(), uint32_t(s_humWav.size()), 0, &sound))
            return "the direct channels' sound was refused";
        if (!ScriptBenchAwait([&] { return m_device->GetSoundState(sound) != Audio::SOUND_STATE_LOADING; },
                              [&] { m_device->Update(); }))
            return "the direct channels' sound did not open within a minute";
        if (m_device->GetSoundState(sound) != Audio::SOUND_STATE_READY)
            return "the direct channels' sound did not open";
        while (m_channels.size() < size_t(SCRIPT_BENCH_COUNT)) {
            Audio::ChannelGroupHandle group = 0;
            Audio::ChannelHandle channel = 0;
            int32_t error = 0;
            if (!m_device->CreateChannelGroup(&group))
                return "a direct channel group was refused";
            m_groups.push_back(group);
            if (!m_device->PlaySound(sound, group, &channel, &error))
                return "a direct channel did not start";
            m_device->Set3D(channel, true);
            m_device->Start(channel);
            m_channels.push_back(channel);
        }
        return nullptr;
    }

    Audio::IDevice* m_device = nullptr;
    Script::IContext* m_context = nullptr;
    std::vector<Audio::CEmitter*> m_emitters;
    std::vector<Audio::CScript*> m_scripts;
    std::vector<Audio::ChannelGroupHandle> m_groups;
    std::vector<Audio::ChannelHandle> m_channels;
    float m_step = 0.0f;
    const char* m_error = "the device or the settings did not start";
};

// The kit cannot hold both sides' channels at once: the engine's passes are
// timed first, then as many direct passes on the bench's own channels.
void BM_ScriptPassAgainstDirectKitCalls(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CScriptBench bench;
    if (const char* error = bench.Error()) {
        state.SkipWithError(error);
        return;
    }
    Clock::duration ours{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        bench.EnginePass();
        ours += Clock::now() - start;
    }
    if (const char* error = bench.SwitchToDirectChannels()) {
        state.SkipWithError(error);
        return;
    }
    Clock::duration peer{};
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        const Clock::time_point start = Clock::now();
        bench.DirectPass();
        peer += Clock::now() - start;
    }
    BenchSetRatio(state, std::chrono::duration<double>(ours).count(), std::chrono::duration<double>(peer).count());
}

BENCHMARK(BM_ScriptPassAgainstDirectKitCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "an update pass of 500 playing scripts with their meta sounds, against the device "
                               "calls their sounds make issued directly:");
}
