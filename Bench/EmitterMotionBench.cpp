// 200 emitters circling the listener, each with one looping mono 3D channel,
// updated and mixed once a pass (20 ms, 960 frames at 48 kHz): ours moves
// the emitters, places their sub-mixes, tests one occlusion ray, updates
// them (3D position and velocity of each channel group), hands each
// channel its occlusion and mixes a block through the device and the sound
// kit's offline output; OpenAL Soft gets the same positions, velocities and
// occlusion (a low-pass direct filter) on 200 sources of a loopback device
// and renders the block. The second run leaves the mix out: the updates
// alone against OpenAL Soft's source calls.
//
// The device runs the kit with 100 real channels (the rest virtual, as the
// engine always does); OpenAL Soft mixes every source.
#include "Bench/BenchOpenAlLoopback.h"
#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchSoundImage.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuTestClock.h"
#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundWavTestUtil.h"

#include <AL/efx.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t EMITTER_BENCH_COUNT = 200;
constexpr uint32_t EMITTER_BENCH_RATE = 48000;
constexpr uint32_t EMITTER_BENCH_BLOCK = 960;
constexpr uint32_t EMITTER_BENCH_PASS_MS = 20;
constexpr float EMITTER_BENCH_PASS_SECONDS = 0.02f;

// Emitter i circles the listener at its own radius and speed.
Vec3 EmitterBenchPlace(uint32_t i, uint32_t pass) {
    const float radius = 5.0f + float(i % 40);
    const float angle = 0.3f * float(i) + (0.2f + 0.01f * float(i % 17)) * float(pass) * EMITTER_BENCH_PASS_SECONDS;
    return {radius * std::cos(angle), radius * std::sin(angle), float(i % 5) - 2.0f};
}

// The host: rays to targets east of the listener are blocked.
class CEmitterBenchHost final : public Audio::IContextNotify {
public:
    uint32_t TestOcclusion(const Vec3& from, const Vec3& to, float* obstruction, uint32_t* materialFlags, Vec3* hit,
                           Token64* regionId) override {
        *obstruction = 0.0f;
        *materialFlags = 0;
        *hit = to.x > 0.0f ? from : to;
        *regionId = 1;
        return 1;
    }
    Token64 GetRegionId(const Vec3&) override { return 0; }
};

class CEmitterBenchOurs {
public:
    explicit CEmitterBenchOurs(const std::vector<uint8_t>& image) : m_occlusion(EMITTER_BENCH_COUNT) {
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        AudioDeviceSetUpdateActive(true);
        m_device = AudioDevice();
        m_ok = m_device->Init(false, false) &&
               m_device->CreateMemorySound(image.data(), uint32_t(image.size()),
                                           Audio::SOUND_FLAG_SAMPLE | Audio::SOUND_FLAG_3D, &m_sound) &&
               BenchSoundWaitReady(m_device, m_sound);
        Audio::AudioEmittersStart();
        Audio::AudioEmittersSetListener({0.0f, 0.0f, 0.0f}, 0);
        m_device->SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        for (uint32_t i = 0; m_ok && i < EMITTER_BENCH_COUNT; ++i)
            m_ok = AddEmitter(i);
    }
    ~CEmitterBenchOurs() {
        for (Audio::CEmitter* emitter : m_emitters)
            emitter->Release();
        Audio::AudioEmittersReleaseAll();
        m_device->ReleaseSound(m_sound);
        m_device->Release();
        AudioDeviceSetUpdateActive(false);
    }
    bool IsOk() const { return m_ok; }
    const std::vector<float>& Occlusion() const { return m_occlusion; }

    // out null: the update without the mix.
    void Pass(float* out) {
        for (uint32_t i = 0; i < EMITTER_BENCH_COUNT; ++i)
            m_emitters[i]->SetPosition(EmitterBenchPlace(i, m_pass));
        Audio::AudioEmittersTestOcclusion(&m_host, {0.0f, 0.0f, 0.0f});
        Audio::AudioEmittersPlace();
        m_clock.Pass(EMITTER_BENCH_PASS_MS);
        Audio::AudioEmittersUpdate();
        for (uint32_t i = 0; i < EMITTER_BENCH_COUNT; ++i) {
            m_occlusion[i] = m_subMixes[i]->GetOcclusion();
            m_device->SetOcclusion(m_channels[i], m_occlusion[i], 0.0f);
        }
        if (out)
            SoundKitCurrentSystem().readOffline(out, EMITTER_BENCH_BLOCK);
        ++m_pass;
    }

private:
    bool AddEmitter(uint32_t i) {
        Audio::CEmitter* emitter = Audio::CEmitter::Create(nullptr);
        emitter->SetPosition(EmitterBenchPlace(i, 0));
        emitter->SetEnabled(true);
        Audio::AudioEmittersAddLive(emitter);
        m_emitters.push_back(emitter);
        Audio::CEmitterSubMix* subMix = emitter->GetSubMix(1, 0);
        m_subMixes.push_back(subMix);
        Audio::ChannelHandle channel = 0;
        int32_t error = 0;
        if (!subMix || !m_device->PlaySound(m_sound, subMix->GetChannelGroup(), &channel, &error))
            return false;
        m_device->SetLoopMode(channel, Audio::LOOP_MODE_FORWARD);
        m_device->SetLoopCount(channel, -1);
        m_device->Start(channel);
        m_channels.push_back(channel);
        return true;
    }

    CAuTestClock m_clock;
    CEmitterBenchHost m_host;
    Audio::IDevice* m_device = nullptr;
    Audio::SoundHandle m_sound = 0;
    std::vector<Audio::CEmitter*> m_emitters;
    std::vector<Audio::CEmitterSubMix*> m_subMixes;
    std::vector<Audio::ChannelHandle> m_channels;
    std::vector<float> m_occlusion;
    uint32_t m_pass = 1;
    bool m_ok = false;
};

// The peer: OpenAL Soft's loopback device with one looping mono source per
// emitter, no distance rolloff (as the device's flat rolloff), and a low-pass
// direct filter per source for the occlusion.
class CEmitterBenchOpenAl {
public:
    explicit CEmitterBenchOpenAl(const std::vector<float>& samples)
        : m_al(samples, 1, int32_t(EMITTER_BENCH_RATE), int32_t(EMITTER_BENCH_COUNT), 0.0f),
          m_filters(EMITTER_BENCH_COUNT) {
        if (!m_al.IsOk())
            return;
        alGenFilters(ALsizei(EMITTER_BENCH_COUNT), m_filters.data());
        for (uint32_t i = 0; i < EMITTER_BENCH_COUNT; ++i) {
            alFilteri(m_filters[i], AL_FILTER_TYPE, AL_FILTER_LOWPASS);
            alSourcef(m_al.Source(i), AL_ROLLOFF_FACTOR, 0.0f);
            const Vec3 place = EmitterBenchPlace(i, 0);
            alSource3f(m_al.Source(i), AL_POSITION, place.x, place.y, place.z);
        }
        m_ok = alGetError() == AL_NO_ERROR;
    }
    ~CEmitterBenchOpenAl() {
        if (m_al.IsOk())
            alDeleteFilters(ALsizei(m_filters.size()), m_filters.data());
    }
    bool IsOk() const { return m_ok; }

    void Pass(const std::vector<float>& occlusion, float* out) {
        for (uint32_t i = 0; i < EMITTER_BENCH_COUNT; ++i) {
            const Vec3 place = EmitterBenchPlace(i, m_pass);
            const Vec3 velocity = (place - EmitterBenchPlace(i, m_pass - 1)) / EMITTER_BENCH_PASS_SECONDS;
            alSource3f(m_al.Source(i), AL_POSITION, place.x, place.y, place.z);
            alSource3f(m_al.Source(i), AL_VELOCITY, velocity.x, velocity.y, velocity.z);
            alFilterf(m_filters[i], AL_LOWPASS_GAINHF, 1.0f - occlusion[i]);
            alSourcei(m_al.Source(i), AL_DIRECT_FILTER, ALint(m_filters[i]));
        }
        if (out)
            m_al.Render(out, EMITTER_BENCH_BLOCK);
        ++m_pass;
    }

private:
    CBenchOpenAlLoopback m_al;
    std::vector<ALuint> m_filters;
    uint32_t m_pass = 1;
    bool m_ok = false;
};

void BM_EmitterMotionAgainstOpenAl(benchmark::State& state) {
    const std::vector<float> samples = BenchSoundNoise(EMITTER_BENCH_RATE, 1);
    const std::vector<uint8_t> image = SoundTestWavImage(samples, 1, EMITTER_BENCH_RATE, 32, true);
    CEmitterBenchOurs ours(image);
    CEmitterBenchOpenAl openAl(samples);
    if (!ours.IsOk() || !openAl.IsOk()) {
        state.SkipWithError("a mixer did not start its channels");
        return;
    }
    std::vector<float> block(EMITTER_BENCH_BLOCK * 2);
    float* out = state.range(0) ? block.data() : nullptr;
    BenchRatioLoop(state, [&] { ours.Pass(out); }, [&] { openAl.Pass(ours.Occlusion(), out); });
}

// 1: updated and mixed; 0: the updates alone.
BENCHMARK(BM_EmitterMotionAgainstOpenAl)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "a 20 ms pass of 200 moving 3D channels (positions, velocities, occlusion) updated "
                               "and mixed, against OpenAL Soft's 3D sources on a loopback device:");
}
