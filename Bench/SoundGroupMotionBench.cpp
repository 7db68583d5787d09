// Moving sounds, each in a channel group of its own, against OpenAL Soft:
// 200 looping mono 3D voices of 48 kHz noise, one a group, every pass each
// group's channels moved (ours: ChannelGroup::override3DAttributes and its
// getNumChannels, then System::update) and one block of 1,024 frames mixed
// offline to 48 kHz stereo float (ours: readOffline; OpenAL Soft: each
// source's AL_POSITION, then alcRenderSamplesSOFT on its loopback device);
// /0 moves them only, without the mix.
#include "Bench/BenchOpenAlLoopback.h"
#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchSoundImage.h"
#include "Kits/Sound/SoundKit.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t SOUND_MOTION_BLOCK = 1024;
constexpr int32_t SOUND_MOTION_RATE = 48000;
constexpr int32_t SOUND_MOTION_VOICES = 200;

// Where voice i is on pass p: a circle around the listener.
void SoundMotionPlace(uint32_t pass, int32_t voice, float* x, float* z) {
    const float angle = 0.01f * float(pass) + 0.031f * float(voice);
    *x = 10.0f * std::cos(angle);
    *z = 10.0f * std::sin(angle);
}

class CSoundMotionKit {
public:
    explicit CSoundMotionKit(const std::vector<float>& samples) : m_groups(SOUND_MOTION_VOICES) {
        FMOD::Sound sound;
        m_ok = BenchSoundKitStart(&m_system, SOUND_MOTION_VOICES, SOUND_MOTION_BLOCK, FMOD_DSP_RESAMPLER_LINEAR) &&
               BenchSoundKitLoop(m_system, samples, 1, SOUND_MOTION_RATE, FMOD_3D, &sound);
        for (int32_t i = 0; m_ok && i < SOUND_MOTION_VOICES; ++i) {
            FMOD::Channel channel;
            m_ok = m_system.createChannelGroup("emitter", &m_groups[size_t(i)]) == FMOD_OK &&
                   m_system.playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK &&
                   channel.setChannelGroup(m_groups[size_t(i)]) == FMOD_OK;
        }
    }
    ~CSoundMotionKit() { m_system.release(); }
    bool IsOk() const { return m_ok; }
    // out null: the voices move, nothing is mixed.
    void Pass(uint32_t pass, float* out) {
        for (int32_t i = 0; i < SOUND_MOTION_VOICES; ++i) {
            FMOD_VECTOR position{0.0f, 0.0f, 0.0f};
            SoundMotionPlace(pass, i, &position.x, &position.z);
            int32_t count = 0;
            m_groups[size_t(i)].getNumChannels(&count);
            if (count > 0)
                m_groups[size_t(i)].override3DAttributes(&position, nullptr);
        }
        m_system.update();
        if (out)
            m_system.readOffline(out, SOUND_MOTION_BLOCK);
    }

private:
    FMOD::System m_system;
    std::vector<FMOD::ChannelGroup> m_groups;
    bool m_ok = false;
};

// OpenAL Soft's pass: each source moved, then the mix.
void SoundMotionOpenAlPass(CBenchOpenAlLoopback& openAl, uint32_t pass, float* out) {
    for (int32_t i = 0; i < SOUND_MOTION_VOICES; ++i) {
        float x, z;
        SoundMotionPlace(pass, i, &x, &z);
        alSource3f(openAl.Source(size_t(i)), AL_POSITION, x, 0.0f, z);
    }
    if (out)
        openAl.Render(out, SOUND_MOTION_BLOCK);
}

void BM_SoundGroupMotionAgainstOpenAl(benchmark::State& state) {
    const std::vector<float> samples = BenchSoundNoise(SOUND_MOTION_RATE, 1);
    CSoundMotionKit kit(samples);
    CBenchOpenAlLoopback openAl(samples, 1, SOUND_MOTION_RATE, SOUND_MOTION_VOICES, 0.0f);
    if (!kit.IsOk() || !openAl.IsOk()) {
        state.SkipWithError("a mixer did not start its voices");
        return;
    }
    std::vector<float> block(SOUND_MOTION_BLOCK * 2);
    float* out = state.range(0) ? block.data() : nullptr;
    uint32_t ourPass = 0, peerPass = 0;
    BenchRatioLoop(state, [&] { kit.Pass(ourPass++, out); }, [&] { SoundMotionOpenAlPass(openAl, peerPass++, out); });
}

BENCHMARK(BM_SoundGroupMotionAgainstOpenAl)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "200 looping 3D voices, one a channel group, moved and mixed a block of 1,024 "
                               "frames at a time (/1) or moved only (/0), against OpenAL Soft's loopback device:");
}
