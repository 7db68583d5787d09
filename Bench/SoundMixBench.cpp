// The sound kit's mixer against OpenAL Soft's: 64 and 256 looping stereo
// voices of 44.1 kHz noise, resampled to 48 kHz stereo float, mixed offline
// a block of 1,024 frames at a time (our readOffline with cubic resampling;
// OpenAL Soft's loopback device and alcRenderSamplesSOFT with its default
// resampler).
#include "Bench/BenchOpenAlLoopback.h"
#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchSoundImage.h"
#include "Kits/Sound/SoundKit.h"

#include <vector>

namespace {

constexpr uint32_t SOUND_BENCH_BLOCK = 1024;
constexpr int32_t SOUND_BENCH_SOURCE_RATE = 44100;

class CSoundBenchKit {
public:
    CSoundBenchKit(const std::vector<float>& samples, int32_t voices) {
        FMOD::Sound sound;
        m_ok = BenchSoundKitStart(&m_system, voices, SOUND_BENCH_BLOCK, FMOD_DSP_RESAMPLER_CUBIC) &&
               BenchSoundKitLoop(m_system, samples, 2, SOUND_BENCH_SOURCE_RATE, 0, &sound);
        for (int32_t i = 0; m_ok && i < voices; ++i) {
            FMOD::Channel channel;
            m_ok = m_system.playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK &&
                   channel.setFrequency(float(SOUND_BENCH_SOURCE_RATE) * (1.0f + 0.001f * float(i))) == FMOD_OK;
        }
    }
    ~CSoundBenchKit() { m_system.release(); }
    bool IsOk() const { return m_ok; }
    void Mix(float* out) { m_system.readOffline(out, SOUND_BENCH_BLOCK); }

private:
    FMOD::System m_system;
    bool m_ok = false;
};

void BM_SoundMixAgainstOpenAl(benchmark::State& state) {
    const int32_t voices = int32_t(state.range(0));
    const std::vector<float> samples = BenchSoundNoise(SOUND_BENCH_SOURCE_RATE, 2);
    CSoundBenchKit kit(samples, voices);
    CBenchOpenAlLoopback openAl(samples, 2, SOUND_BENCH_SOURCE_RATE, voices, 0.001f);
    if (!kit.IsOk() || !openAl.IsOk()) {
        state.SkipWithError("a mixer did not start its voices");
        return;
    }
    std::vector<float> out(SOUND_BENCH_BLOCK * 2);
    BenchRatioLoop(state, [&] { kit.Mix(out.data()); }, [&] { openAl.Render(out.data(), SOUND_BENCH_BLOCK); });
}

BENCHMARK(BM_SoundMixAgainstOpenAl)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "a block of 1,024 frames of 64 and 256 resampled stereo voices mixed offline, "
                               "against OpenAL Soft's loopback device:");
}
