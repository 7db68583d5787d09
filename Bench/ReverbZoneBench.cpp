// One minute of a looping stereo voice through the kit's system reverb, in
// passes of 20 ms (960 frames at 48 kHz): ours blends two reverb zones
// whose weights change every pass (so every pass sends new properties),
// advances the environment echo behind the reverb and mixes the block
// through the device and the sound kit's offline output; OpenAL Soft blends
// the same two records, sets them on an EAX reverb in an auxiliary slot fed
// by the source's send (its own echo standing for ours) and renders the
// block on a loopback device.
#include "Bench/BenchOpenAlLoopback.h"
#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchSoundImage.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuReverb.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuTestClock.h"
#include "Apps/SoundPack/SoundPack.h"
#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundWavTestUtil.h"

#include <AL/efx.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Renders the same noise with the same changing zone weights through two mixers and times a minute
// of each. Both sides take their weights from one function and their zone values from one table:
// ours gets the table as a compiled settings script and leaves the blending to the engine, while
// the peer blends here and converts the result to EFX units. Each pass sets the weights, updates
// the reverb and then renders one block, in that order, so a block is heard with its own pass's
// weights. The output is not compared, only the time.
constexpr uint32_t REVERB_BENCH_RATE = 48000;
// 960 frames at 48,000 a second last 20 ms, the step the test clock is given; 3,000 such passes
// make 60 seconds. Change one of these constants and the others must follow.
constexpr uint32_t REVERB_BENCH_BLOCK = 960;
constexpr uint32_t REVERB_BENCH_PASSES = 3000;  // one minute
constexpr uint32_t REVERB_BENCH_PASS_MS = 20;

// The two zones, in the records' order of values.
const float s_reverbBenchZones[2][Audio::REVERB_VALUE_COUNT] = {
    {-1000, -500, -200, 2.0f, 0.8f, -1200, 0.02f, -300, 0.03f, 5000, 250, 100, 80, 0.1f, 0.3f, 0.5f, 1.0f},
    {-3000, -100, 0, 6.0f, 1.2f, 200, 0.1f, 500, 0.05f, 8000, 100, 60, 40, 0.2f, 0.6f, 0.2f, 0.8f},
};
// The index is shared three ways: by these names, by the columns of the zone table and by the
// numbers v[0] to v[14] in Apply. A field moved in one place must move in all of them.
const char* const s_reverbBenchFields[Audio::REVERB_VALUE_COUNT] = {
    "room",        "roomHF",      "roomLF",    "decayTime", "decayHFRatio", "reflections",    "reflectionsDelay",
    "reverb",      "reverbDelay", "referenceHF", "referenceLF", "diffusion", "density", "echoDelay",
    "echoDecayRatio", "echoWetMix", "echoDryMix"};

// The weights of a pass.
void ReverbBenchWeights(uint32_t pass, float* first, float* second) {
    // The swing stays within 0.5 either way, so the first weight runs from 0.5 to 1.5, the second
    // from 1 to 2, and their sum stays at 2.5. Pass 0 gives 1 and 1.5, shares of 40% and 60%; near
    // pass 157 the shares are swapped.
    const float swing = 0.5f * std::sin(0.01f * float(pass));
    *first = 1.0f + swing;
    *second = 1.5f - swing;
}

// Writes both zones as script text, one line per value, such as "room -1000.000000", and compiles
// it. A failed compile gives an empty vector, which the constructor of our side takes as a failed
// start.
std::vector<uint8_t> ReverbBenchSettings() {
    std::vector<std::string> lines = {"audioSettings {", "distanceScale 1"};
    for (int zone = 0; zone < 2; ++zone) {
        lines.push_back("reverb {");
        // The names must match the tokens given to the overrides, which is how a weight finds its
        // zone.
        lines.push_back(zone ? "name zoneb" : "name zonea");
        for (unsigned i = 0; i < Audio::REVERB_VALUE_COUNT; ++i)
            lines.push_back(std::string(s_reverbBenchFields[i]) + " " + std::to_string(s_reverbBenchZones[zone][i]));
        lines.push_back("}");
    }
    lines.push_back("}");
    std::vector<uint8_t> file;
    std::string error;
    return SoundPackWriteScript(lines, &file, &error) ? file : std::vector<uint8_t>{};
}

class CReverbBenchOurs {
public:
    explicit CReverbBenchOurs(const std::vector<uint8_t>& image) : m_settings(ReverbBenchSettings()) {
        // The output type is chosen before the device is fetched and started. This one does not
        // run in real time, so blocks are mixed as fast as they are read.
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        AudioDeviceSetUpdateActive(true);
        m_device = AudioDevice();
        // The chain stops at the first failure, and its order matters: the sound must be ready and
        // the settings loaded before the voice is played.
        m_ok = !m_settings.empty() && m_device->Init(false, false) &&
               m_device->CreateMemorySound(image.data(), uint32_t(image.size()), Audio::SOUND_FLAG_SAMPLE, &m_sound) &&
               BenchSoundWaitReady(m_device, m_sound) &&
               Audio::SettingsLoadFromMemory(m_settings.data(), uint32_t(m_settings.size()), nullptr) && Play();
        m_zones[0].name = Token64FromStr("zonea");
        m_zones[1].name = Token64FromStr("zoneb");
        for (Audio::SReverbOverride& zone : m_zones)
            Audio::ReverbPushOverride(&zone);
    }
    ~CReverbBenchOurs() {
        Audio::SettingsUnload();
        m_device->ReleaseSound(m_sound);
        m_device->Release();
        AudioDeviceSetUpdateActive(false);
    }
    bool IsOk() const { return m_ok; }

    // Writes the weights straight into the records pushed by the constructor, without pushing
    // again. The weights start over at pass 0 on each call, while the voice and the reverb's tail
    // carry on from the last one. Every pass overwrites out, which needs room for one block only.
    void Minute(float* out) {
        for (uint32_t pass = 0; pass < REVERB_BENCH_PASSES; ++pass) {
            ReverbBenchWeights(pass, &m_zones[0].weight, &m_zones[1].weight);
            m_clock.Pass(REVERB_BENCH_PASS_MS);
            Audio::ReverbUpdate();
            SoundKitCurrentSystem().readOffline(out, REVERB_BENCH_BLOCK);
        }
    }

private:
    bool Play() {
        Audio::ChannelHandle channel = 0;
        int32_t error = 0;
        if (!m_device->PlaySound(m_sound, 0, &channel, &error))
            return false;
        // Looping is set before Start, since the voice has to last through every pass of every
        // call to Minute.
        m_device->SetLoopMode(channel, Audio::LOOP_MODE_FORWARD);
        m_device->SetLoopCount(channel, -1);
        m_device->SetChannelReverb(channel, 0.0f, 0.0f);
        m_device->Start(channel);
        return true;
    }

    // Declared first, so the clock exists before the constructor body fetches the device and is
    // destroyed only after the destructor body has released it.
    CAuTestClock m_clock;
    std::vector<uint8_t> m_settings;
    Audio::IDevice* m_device = nullptr;
    Audio::SoundHandle m_sound = 0;
    Audio::SReverbOverride m_zones[2];
    bool m_ok = false;
};

// Millibels as a gain, within the EAX parameter's range.
float ReverbBenchGain(float millibels, float most) {
    // 100 millibels are one decibel and 20 decibels a factor of ten in amplitude, hence the 2000:
    // -1000 gives about 0.316, 0 gives 1 and 200 about 1.26. Only the top is clamped, as the power
    // cannot go below zero.
    return std::fmin(std::pow(10.0f, millibels / 2000.0f), most);
}

class CReverbBenchOpenAl {
public:
    explicit CReverbBenchOpenAl(const std::vector<float>& samples)
        : m_loopback(samples, 2, int32_t(REVERB_BENCH_RATE), 1, 0.0f) {
        // On this early return both ids stay 0, so the destructor deletes nothing.
        if (!m_loopback.IsOk())
            return;
        alGenEffects(1, &m_effect);
        // The type has to be set first: a new effect is of the null type and takes none of the EAX
        // parameters that Apply sets.
        alEffecti(m_effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
        alGenAuxiliaryEffectSlots(1, &m_slot);
        alSource3i(m_loopback.Source(0), AL_AUXILIARY_SEND_FILTER, ALint(m_slot), 0, AL_FILTER_NULL);
        // One check covers all the calls above, as AL holds an error until it is read.
        m_ok = alGetError() == AL_NO_ERROR;
    }
    ~CReverbBenchOpenAl() {
        if (m_slot)
            alDeleteAuxiliaryEffectSlots(1, &m_slot);
        if (m_effect)
            alDeleteEffects(1, &m_effect);
    }
    bool IsOk() const { return m_ok; }

    void Minute(float* out) {
        for (uint32_t pass = 0; pass < REVERB_BENCH_PASSES; ++pass) {
            float first = 0.0f;
            float second = 0.0f;
            ReverbBenchWeights(pass, &first, &second);
            Apply(Blend(first, second));
            m_loopback.Render(out, REVERB_BENCH_BLOCK);
        }
    }

private:
    using TValues = std::vector<float>;
    // A weighted mean taken on the raw values, so levels are averaged in millibels and not as
    // gains. At pass 0 the room level is (1 * -1000 + 1.5 * -3000) / 2.5 = -2200, a gain of about
    // 0.08. The total is never zero with the weights above.
    static TValues Blend(float first, float second) {
        TValues values(Audio::REVERB_VALUE_COUNT);
        const float total = first + second;
        for (unsigned i = 0; i < Audio::REVERB_VALUE_COUNT; ++i)
            values[i] = (first * s_reverbBenchZones[0][i] + second * s_reverbBenchZones[1][i]) / total;
        return values;
    }
    void Apply(const TValues& v) {
        alEffectf(m_effect, AL_EAXREVERB_GAIN, ReverbBenchGain(v[0], 1.0f));
        alEffectf(m_effect, AL_EAXREVERB_GAINHF, ReverbBenchGain(v[1], 1.0f));
        alEffectf(m_effect, AL_EAXREVERB_GAINLF, ReverbBenchGain(v[2], 1.0f));
        alEffectf(m_effect, AL_EAXREVERB_DECAY_TIME, v[3]);
        alEffectf(m_effect, AL_EAXREVERB_DECAY_HFRATIO, v[4]);
        alEffectf(m_effect, AL_EAXREVERB_REFLECTIONS_GAIN, ReverbBenchGain(v[5], 3.16f));
        alEffectf(m_effect, AL_EAXREVERB_REFLECTIONS_DELAY, v[6]);
        alEffectf(m_effect, AL_EAXREVERB_LATE_REVERB_GAIN, ReverbBenchGain(v[7], 10.0f));
        alEffectf(m_effect, AL_EAXREVERB_LATE_REVERB_DELAY, v[8]);
        alEffectf(m_effect, AL_EAXREVERB_HFREFERENCE, v[9]);
        alEffectf(m_effect, AL_EAXREVERB_LFREFERENCE, v[10]);
        // The records hold diffusion and density in percent, EFX wants 0 to 1: a blend of 76
        // becomes 0.76.
        alEffectf(m_effect, AL_EAXREVERB_DIFFUSION, v[11] / 100.0f);
        alEffectf(m_effect, AL_EAXREVERB_DENSITY, v[12] / 100.0f);
        // EFX refuses an echo time under 0.075 seconds. These two zones blend to between 0.1 and
        // 0.2, so the floor matters only if the table changes.
        alEffectf(m_effect, AL_EAXREVERB_ECHO_TIME, std::fmax(v[13], 0.075f));
        alEffectf(m_effect, AL_EAXREVERB_ECHO_DEPTH, v[14]);
        // A slot copies the effect's values when the effect is attached, so it must be attached
        // again after every change; without this line the new values would not be heard.
        alAuxiliaryEffectSloti(m_slot, AL_EFFECTSLOT_EFFECT, ALint(m_effect));
    }

    // Declared before the ids and destroyed after the destructor body, so the loopback is still
    // there when the slot and the effect are deleted.
    CBenchOpenAlLoopback m_loopback;
    ALuint m_effect = 0;
    ALuint m_slot = 0;
    bool m_ok = false;
};

void BM_ReverbZonesAgainstOpenAlEax(benchmark::State& state) {
    const std::vector<float> samples = BenchSoundNoise(REVERB_BENCH_RATE, 2);
    CReverbBenchOurs ours(SoundTestWavImage(samples, 2, REVERB_BENCH_RATE, 32, true));
    CReverbBenchOpenAl openAl(samples);
    if (!ours.IsOk() || !openAl.IsOk()) {
        state.SkipWithError("a mixer did not start its reverb");
        return;
    }
    // One block of two channels, 1,920 floats, shared by both sides because neither reads it back.
    std::vector<float> out(REVERB_BENCH_BLOCK * 2);
    BenchRatioLoop(state, [&] { ours.Minute(out.data()); }, [&] { openAl.Minute(out.data()); });
}

// The count is fixed at three, as a single iteration already renders whole minutes of sound.
BENCHMARK(BM_ReverbZonesAgainstOpenAlEax)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "one minute of stereo through the reverb zones' blend, the echo and the kit's "
                               "system reverb, against OpenAL Soft's EAX reverb on a loopback device:");
}
