// The engine's overhead on its sounds: one update pass of 500 meta sounds,
// each playing one looping 2D sound on the kit's offline device, against
// the kit calls those sounds make each pass issued directly (volume,
// frequency, pan, reverb send and the playing state of each channel, then
// the device's update).
#include "Bench/BenchRatioReporter.h"
#include "Engine/Audio/AuFModDevice.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuSoundFormat.h"
#include "Engine/Audio/AuSoundTestUtil.h"
#include "Engine/Audio/AuTestOffline.h"
#include "Kits/Sound/SoundKitInt.h"

#include <cstring>
#include <vector>

namespace {

// Measures what CMetaSound::Update adds to the device calls beneath it. A generated tone is
// registered as a sound file, 500 meta sounds play it, and passes run until they are all playing
// or a limit is reached. Both timed sides then work on the same channels and end with the device's
// update. The offline output is chosen before the device starts, and the meta sounds are released
// before the cache is emptied and the device let go.
constexpr unsigned META_SOUND_BENCH_COUNT = 500;

// A float mono WAV image of a short tone.
std::vector<uint8_t> MetaSoundBenchWav() {
    std::vector<uint8_t> file;
    // Appends the low bytes of value, lowest first, as WAV requires: put(16, 4) writes 16, 0, 0,
    // 0.
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(uint8_t(value >> (8 * i)));
    };
    auto tag = [&](const char* name) {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(name[i]));
    };
    const uint32_t frames = 4800;
    tag("RIFF");
    // The RIFF size counts everything after its own field: 36 bytes of header and 19200 of
    // samples, 19236 in all.
    put(36 + frames * 4, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    // Format 3 is IEEE float; the fields after it are one channel, 48000 frames a second, the byte
    // rate, 4 bytes a frame and 32 bits a sample.
    put(3, 2);
    put(1, 2);
    put(48000, 4);
    put(48000 * 4, 4);
    put(4, 2);
    put(32, 2);
    tag("data");
    put(frames * 4, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // A ramp from 0 to 0.099 that repeats every 100 frames. The 4800 frames hold 48 whole
        // ramps, so the pattern carries on unbroken across the loop point.
        float value = 0.1f * float(i % 100) / 100.0f;
        uint32_t word;
        std::memcpy(&word, &value, sizeof(word));
        put(word, 4);
    }
    return file;
}

void BM_MetaSoundPassAgainstDirectCalls(benchmark::State& state) {
    AudioTestUseOfflineOutput();
    CAuTestMetaSound records;
    CAuSoundTestEngine engine(records);
    // Without an override AudioDevice() gives the kit's device; engine.device is put back at the
    // end.
    AudioDeviceSetOverride(nullptr);
    Audio::IDevice* device = AudioDevice();
    if (!device->Init(false, false)) {
        state.SkipWithError("the kit's offline device did not start");
        return;
    }
    engine.category.values.soundGroup = 0;
    engine.category.values.outputGroup = 0;
    SSoundPackWaveform waveform;
    // 4800 frames at 48000 a second.
    waveform.length = 0.1f;
    waveform.format = Audio::SOUND_FORMAT_DECODE;
    waveform.audio = MetaSoundBenchWav();
    engine.files.AddFile(u"Sound/Loop.asnd", SoundPackWriteSound(waveform));
    records.SetFiles({u"Sound/Loop.asnd"});
    // Looping without limit keeps the short tone playing through however many timed passes are
    // run.
    records.data->loopMode = Audio::LOOP_MODE_FORWARD;
    records.data->flags = Audio::META_SOUND_FLAG_LOOP_UNLIMITED;
    CAuTestScript script;
    script.data = records.script;
    std::vector<Audio::CMetaSound*> metas;
    for (unsigned i = 0; i < META_SOUND_BENCH_COUNT; ++i) {
        metas.push_back(Audio::CMetaSound::Create());
        // The meta sound is given pointers to records.data and to the local script; both outlive
        // the releases at the end.
        metas.back()->Init(records.data, &script);
        metas.back()->Play();
    }
    // Until every sound plays (the kit opens the shared sample once).
    for (int pass = 0; pass < 2000; ++pass) {
        engine.clock.Pass(10);
        unsigned playing = 0;
        for (Audio::CMetaSound* meta : metas) {
            meta->Update();
            const Audio::CSound* sound = meta->GetSounds().Head();
            // Adds 1 for a playing sound and 0 for a meta sound whose list is still empty.
            playing += sound && sound->GetState() == Audio::CSound::STATE_PLAYING;
        }
        device->Update();
        if (playing == META_SOUND_BENCH_COUNT)
            break;
    }
    // Channel handles are gathered once, before timing, so the direct side doesn't pay for walking
    // the meta sounds' lists.
    std::vector<Audio::ChannelHandle> channels;
    for (Audio::CMetaSound* meta : metas) {
        if (const Audio::CSound* sound = meta->GetSounds().Head())
            channels.push_back(sound->GetChannel());
    }
    if (channels.size() != META_SOUND_BENCH_COUNT) {
        state.SkipWithError("not every sound started");
    } else {
        float step = 0.0f;
        BenchRatioLoop(
            state,
            [&] {
                engine.clock.Pass(10);
                for (Audio::CMetaSound* meta : metas)
                    meta->Update();
                device->Update();
            },
            [&] {
                // Flips between 0.5 and 0, so the volume set below alternates between 1.0 and 0.5
                // and changes on every pass.
                step = step == 0.0f ? 0.5f : 0.0f;
                for (const Audio::ChannelHandle channel : channels) {
                    device->SetFrequencyRatio(channel, 1.0f);
                    device->SetPan(channel, 0.0f);
                    device->SetVolume(channel, 0.5f + step);
                    device->SetChannelReverb(channel, 0.0f, 0.0f);
                    // Keeps the state query from being optimized away, as its result is not used
                    // otherwise.
                    benchmark::DoNotOptimize(device->GetPlayingState(channel));
                }
                device->Update();
            });
    }
    // Runs after a skipped measurement too, so the meta sounds are released on both paths.
    for (Audio::CMetaSound* meta : metas)
        meta->Release();
    AudioCacheEmpty(0);
    device->Release();
    AudioDeviceSetOverride(&engine.device);
    SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
}

BENCHMARK(BM_MetaSoundPassAgainstDirectCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "one update pass of 500 meta sounds, each playing one looping sound, against the "
                               "kit calls those sounds make issued directly:");
}
