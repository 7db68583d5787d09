// The engine's own effect units through the kit's custom-unit path, against
// the same computations written as plain loops over the same buffers: 64
// voices, each a voice follower over a block of 1,024 stereo frames and a
// noise generator filling one (/0 white, /1 pink, /2 brown). Ours: for every
// unit the device's read callback (the unit's user data, the registry lock,
// the lookup, the virtual Process); the peer: the follower's sum and level
// step and the generator's draws inline.
#include "Bench/BenchRatioReporter.h"
#include "Bench/BenchSoundImage.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuFModDevice.h"
#include "Engine/Audio/AuTestOffline.h"
#include "Engine/Audio/Dsp/AuDspNoise.h"
#include "Engine/Audio/Dsp/AuDspVoice.h"
#include "Kits/Sound/SoundKit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Runs a follower and a noise generator for each voice, once through FModDspReadCallback and once
// as the plain structs below, with one shared input block and the same output layout. The
// benchmark starts the offline device, creates the units, and compares one follower block between
// the two sides before timing anything. State in the units and in the plain structs carries over
// from block to block, so the loops measure running voices. Every path after a successful Init
// ends in the same teardown.
constexpr uint32_t DSP_BENCH_VOICES = 64;
constexpr uint32_t DSP_BENCH_FRAMES = 1024;
constexpr int32_t DSP_BENCH_CHANNELS = 2;
// Samples are interleaved: 1,024 frames of 2 channels make 2,048 floats a block.
constexpr size_t DSP_BENCH_VALUES = size_t(DSP_BENCH_FRAMES) * DSP_BENCH_CHANNELS;

// The follower's state and step as plain code.
struct SDspBenchFollower {
    float level = 0.0f;
    float velocity = 0.0f;

    void Process(const float* input, float* output) {
        // The follower only listens: the sound passes through unchanged.
        std::memcpy(output, input, DSP_BENCH_VALUES * sizeof(float));
        float sum = 0.0f;
        for (uint32_t i = 0; i < DSP_BENCH_FRAMES; ++i)
            sum += std::fabs(input[i]);
        const float mean = sum / float(DSP_BENCH_FRAMES) * 1.2f;
        const float dt = float(DSP_BENCH_FRAMES) * Audio::DSP_VOICE_SECONDS_PER_FRAME;
        // The velocity is in level per block and changes gradually. From rest it is 1.65 dt and
        // then 2.65 dt, its cap. If the mean then drops below the level, it goes 2.05, 1.45, 0.85,
        // 0.25, -0.35 dt, so the level starts down only on the fifth block. A level equal to the
        // mean takes the falling branch.
        velocity = level < mean ? std::min(velocity + 1.65f * dt, 2.65f * dt) : std::max(velocity - 0.6f * dt, -1.6f * dt);
        level = std::clamp(level + velocity, 0.0f, 1.0f);
    }
};

// The generator's colours as plain code.
struct SDspBenchNoise {
    uint32_t state = 12345;
    uint32_t counter = 1;
    // The running sum of rows, so that a sample changes one row without adding up all five.
    float pinkSum = 0.0f;
    float brownSum = 0.0f;
    float rows[5] = {};

    float White() {
        // The multiply and add wrap at 32 bits, which unsigned arithmetic defines; the sequence
        // depends on it.
        state = state * 196314165u + 907633515u;
        // The top 23 bits become the mantissa of a float in [2, 4). Taking off 3 and halving gives
        // [-0.5, 0.5): a state of 0 yields -0.5.
        return (std::bit_cast<float>((state >> 9) | 0x40000000u) - 3.0f) * 0.5f;
    }
    float Pink() {
        // The trailing zeros of the counter pick the row: odd counts renew row 0, so every second
        // sample, 2 and 6 renew row 1, 4 renews row 2, 8 renews row 3, and multiples of 16 all
        // share row 4. A counter wrapped to 0 has 32 trailing zeros and also lands on row 4.
        const int row = std::min(std::countr_zero(counter), 4);
        for (int draw = 0; draw < 64; ++draw) {
            const float next = White();
            const float sum = pinkSum + next - rows[row];
            // Row and sum change together or not at all. A draw that would leave the range is
            // dropped for another, and after 64 misses both keep their old values.
            if (sum >= -4.0f && sum <= 4.0f) {
                rows[row] = next;
                pinkSum = sum;
                break;
            }
        }
        ++counter;
        // With the sum held to 4 and the extra draw to 0.5, the result stays within 0.5625 either
        // way.
        return (pinkSum + White()) * 0.125f;
    }
    float Brown() {
        for (int draw = 0; draw < 64; ++draw) {
            // A random walk in steps of at most 0.5. Steps past 8 are redrawn, and the final
            // factor of 1/16 keeps the output within 0.5.
            const float sum = brownSum + White();
            if (sum >= -8.0f && sum <= 8.0f) {
                brownSum = sum;
                break;
            }
        }
        return brownSum * 0.0625f;
    }
    void Process(int32_t colour, float* output) {
        switch (colour) {
        case Audio::DSP_NOISE_WHITE:
            for (size_t i = 0; i < DSP_BENCH_VALUES; ++i)
                output[i] = White();
            break;
        case Audio::DSP_NOISE_PINK:
            for (size_t i = 0; i < DSP_BENCH_VALUES; ++i)
                output[i] = Pink();
            break;
        default:
            for (size_t i = 0; i < DSP_BENCH_VALUES; ++i)
                output[i] = Brown();
            break;
        }
    }
};

// One voice's engine units and their kit units.
struct SDspBenchVoice {
    Audio::CDsp* follower = nullptr;
    Audio::CDsp* noise = nullptr;
    FMOD::DSP followerKit;
    FMOD::DSP noiseKit;
};

// Both sides do the same work: one block from rest through the kit's
// callback and through the plain follower gives one level.
bool DspBenchSameFollowerLevel(SDspBenchVoice& voice, float* input, float* output) {
    // The callback finds its unit through this pointer to the kit object, so the voice must stay
    // in place during the call.
    FMOD_DSP_STATE follower = {&voice.followerKit, nullptr};
    FModDspReadCallback(&follower, input, output, DSP_BENCH_FRAMES, DSP_BENCH_CHANNELS, DSP_BENCH_CHANNELS);
    SDspBenchFollower plain;
    // The second block of the buffer takes this output, leaving the unit's own intact.
    plain.Process(input, output + DSP_BENCH_VALUES);
    // A level above 0 is required because two silent results would agree without showing anything.
    return std::fabs(voice.follower->GetParameter(0) - plain.level) <= 1e-6f && plain.level > 0.0f;
}

void BM_DspUnitsAgainstPlainLoops(benchmark::State& state) {
    AudioTestUseOfflineOutput();
    AudioDeviceSetUpdateActive(true);
    Audio::IDevice* device = AudioDevice();
    if (!device->Init(false, false)) {
        state.SkipWithError("the kit's offline device did not start");
        AudioDeviceSetUpdateActive(false);
        return;
    }
    const int32_t colour = int32_t(state.range(0));
    std::vector<SDspBenchVoice> voices(DSP_BENCH_VOICES);
    bool ok = true;
    for (SDspBenchVoice& voice : voices) {
        voice.follower = Audio::DspCreate(Audio::DSP_TYPE_VOICE);
        voice.noise = Audio::DspCreate(Audio::DSP_TYPE_NOISE);
        // The order matters: both pointers are tested before either is asked for its device unit.
        ok = ok && voice.follower && voice.noise && voice.follower->GetDeviceDsp() && voice.noise->GetDeviceDsp();
        if (!ok)
            break;
        voice.noise->SetParameter(0, float(colour), 0.0f);
        voice.followerKit = FMOD::DSP(voice.follower->GetDeviceDsp());
        voice.noiseKit = FMOD::DSP(voice.noise->GetDeviceDsp());
    }
    const std::vector<float> input = BenchSoundNoise(DSP_BENCH_FRAMES, DSP_BENCH_CHANNELS);
    // Each voice owns two blocks in a row, the follower's and then the noise: voice 1 starts at
    // float 4,096 and its noise at 6,144.
    std::vector<float> output(DSP_BENCH_VALUES * DSP_BENCH_VOICES * 2);
    std::vector<SDspBenchFollower> plainFollowers(DSP_BENCH_VOICES);
    std::vector<SDspBenchNoise> plainNoise(DSP_BENCH_VOICES);
    // The callback takes a non-const input pointer, and all voices share this one block.
    float* const in = const_cast<float*>(input.data());
    if (ok && !DspBenchSameFollowerLevel(voices[0], in, output.data())) {
        state.SkipWithError("the unit and the plain loop gave different follower levels");
    } else if (ok) {
        BenchRatioLoop(
            state,
            [&] {
                for (uint32_t v = 0; v < DSP_BENCH_VOICES; ++v) {
                    float* out = output.data() + size_t(v) * 2 * DSP_BENCH_VALUES;
                    FMOD_DSP_STATE follower = {&voices[v].followerKit, nullptr};
                    FMOD_DSP_STATE noise = {&voices[v].noiseKit, nullptr};
                    FModDspReadCallback(&follower, in, out, DSP_BENCH_FRAMES, DSP_BENCH_CHANNELS, DSP_BENCH_CHANNELS);
                    FModDspReadCallback(&noise, in, out + DSP_BENCH_VALUES, DSP_BENCH_FRAMES, DSP_BENCH_CHANNELS,
                                        DSP_BENCH_CHANNELS);
                }
                benchmark::DoNotOptimize(output.data());
            },
            [&] {
                for (uint32_t v = 0; v < DSP_BENCH_VOICES; ++v) {
                    float* out = output.data() + size_t(v) * 2 * DSP_BENCH_VALUES;
                    plainFollowers[v].Process(input.data(), out);
                    plainNoise[v].Process(colour, out + DSP_BENCH_VALUES);
                }
                benchmark::DoNotOptimize(output.data());
                // The levels never reach the output buffer, so without this the compiler could
                // drop their computation.
                benchmark::DoNotOptimize(plainFollowers.data());
            });
    } else {
        state.SkipWithError("the device made no unit for the engine's kinds");
    }
    // The units are destroyed while the device is still up, before Release.
    for (SDspBenchVoice& voice : voices) {
        Audio::DspDestroy(voice.follower);
        Audio::DspDestroy(voice.noise);
    }
    device->Release();
    AudioDeviceSetUpdateActive(false);
}

// The argument is the colour handed to both sides.
BENCHMARK(BM_DspUnitsAgainstPlainLoops)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "64 voices' voice follower and noise generator (/0 white, /1 pink, /2 brown) over "
                               "blocks of 1,024 stereo frames through the kit's custom-unit path, against the same "
                               "computations as plain loops:");
}
