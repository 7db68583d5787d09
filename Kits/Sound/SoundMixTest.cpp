// Offline mixes against outside references: a numpy reference mix of the
// same sources and settings, sox's level statistics, SDL's disk output,
// libsoxr's resampling and FFTW's spectrum.
#include "Kits/Sound/SoundKit.h"

#include "Kits/Sound/SoundKitTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <fftw3.h>
#include <gtest/gtest.h>
#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <thread>
#include <vector>

namespace {

std::vector<float> SoundTestTone(uint32_t frames, uint32_t channels, double hz, double rate, float amplitude) {
    std::vector<float> samples(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c)
            samples[size_t(i) * channels + c] =
                amplitude * float(std::sin(2.0 * std::numbers::pi * hz * (c + 1) * i / rate));
    return samples;
}

struct SoundTestVoice {
    std::vector<float> samples;
    uint32_t channels;
    uint32_t rate;
    float volume;
    float pan;
    uint32_t start;
    float frequency;
    int32_t loopCount;  // -2: no loop
    uint32_t loopStart, loopEnd;
    FMOD_MODE create = FMOD_DEFAULT;  // decoded whole unless told
};

// A resampled mono tone, a resampled stereo noise, a sine looped five
// times and one looped for ever, each with its own gain, pan and start; a
// stereo noise longer than a voice's ring, decoded as it plays.
std::vector<SoundTestVoice> SoundTestScene() {
    return {
        {SoundTestTone(13230, 1, 440.0, 44100.0, 0.6f), 1, 44100, 0.5f, 0.3f, 100, 44100.0f, -2, 0, 0},
        {SoundTestNoise(8000, 0.3f), 2, 48000, 0.8f, -0.4f, 0, 60000.0f, -2, 0, 0},
        {SoundTestTone(480, 1, 1000.0, 48000.0, 0.4f), 1, 48000, 1.0f, -1.0f, 2000, 48000.0f, 5, 100, 399},
        {SoundTestTone(200, 1, 240.0, 48000.0, 0.7f), 1, 48000, 0.3f, 1.0f, 7000, 48000.0f, -1, 0, 199},
        {SoundTestNoise(2 * 12000, 0.25f, 7), 2, 48000, 0.6f, 0.2f, 1500, 48000.0f, -2, 0, 0,
         FMOD_CREATECOMPRESSEDSAMPLE},
    };
}

constexpr uint32_t SOUND_TEST_SCENE_FRAMES = 16000;

// Plays the scene on the system, each voice starting at clock + its start.
void SoundTestPlayScene(CSoundTestSystem& system, const std::vector<SoundTestVoice>& voices, uint64_t clock) {
    for (const SoundTestVoice& voice : voices) {
        const FMOD_MODE loop = voice.loopCount == -2 ? FMOD_LOOP_OFF : FMOD_LOOP_NORMAL;
        FMOD::Channel channel =
            system.Play(system.MakeSamples(voice.samples, voice.channels, loop | voice.create, voice.rate), true);
        ASSERT_EQ(channel.setVolume(voice.volume), FMOD_OK);
        ASSERT_EQ(channel.setPan(voice.pan), FMOD_OK);
        ASSERT_EQ(channel.setFrequency(voice.frequency), FMOD_OK);
        if (voice.loopCount != -2) {
            ASSERT_EQ(channel.setLoopPoints(voice.loopStart, FMOD_TIMEUNIT_PCM, voice.loopEnd, FMOD_TIMEUNIT_PCM),
                      FMOD_OK);
            ASSERT_EQ(channel.setLoopCount(voice.loopCount), FMOD_OK);
        }
        const uint64_t start = clock + voice.start;
        ASSERT_EQ(channel.setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, uint32_t(start >> 32), uint32_t(start)), FMOD_OK);
        ASSERT_EQ(channel.setPaused(false), FMOD_OK);
    }
}

std::vector<float> SoundTestReadFloats(const std::string& path) {
    const std::vector<uint8_t> bytes = TestReadFile(path);
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

float SoundTestMaxError(const std::vector<float>& a, const std::vector<float>& b) {
    float error = 0.0f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        error = std::max(error, std::fabs(a[i] - b[i]));
    return error;
}

// The reference's own cubic weights are in double, the kit's in float: the
// two mixes agree within 1e-6 of full scale.
TEST(SoundMixTest, OfflineRenderMatchesTheNumpyReference) {
    CTestFolder folder("soundmix");
    ASSERT_TRUE(folder.Valid());
    const std::vector<SoundTestVoice> voices = SoundTestScene();
    std::ostringstream scene;
    scene << SOUND_TEST_SCENE_FRAMES << ' ' << SOUND_TEST_RATE << '\n';
    for (size_t i = 0; i < voices.size(); ++i) {
        const SoundTestVoice& voice = voices[i];
        const std::string name = folder.Path("source" + std::to_string(i) + ".wav");
        TestWriteFile(name, SoundTestWavImage(voice.samples, voice.channels, voice.rate, 32, true));
        scene << name << ' ' << voice.volume << ' ' << voice.pan << ' ' << voice.start << ' ' << voice.frequency
              << ' ' << voice.loopCount << ' ' << voice.loopStart << ' ' << voice.loopEnd << '\n';
    }
    std::ofstream(folder.Path("scene.txt")) << scene.str();
    CSoundTestSystem system;
    SoundTestPlayScene(system, voices, 0);
    const std::vector<float> mix = system.Render(SOUND_TEST_SCENE_FRAMES);
    TestWriteFile(folder.Path("mix.wav"), SoundTestWavImage(mix, 2, SOUND_TEST_RATE, 32, true));

    const std::string script = std::string(KX_SOURCE_DIR) + "/Kits/Sound/SoundMixReference.py";
    // Debian's python3, which python3-numpy serves (the one on PATH may lack it).
    const std::string command =
        "/usr/bin/python3 " + script + " " + folder.Path("scene.txt") + " " + folder.Path("ref.raw");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<float> reference = SoundTestReadFloats(folder.Path("ref.raw"));
    ASSERT_EQ(reference.size(), mix.size());
    EXPECT_LT(SoundTestMaxError(mix, reference), 1e-6f);

    // sox's view of the same file: the largest and smallest sample, and the
    // RMS of all samples.
    const std::string stat = TestCommandOutput("sox " + folder.Path("mix.wav") + " -n stat 2>&1");
    ASSERT_FALSE(stat.empty());
    auto statValue = [&](const char* label) {
        const size_t at = stat.find(label);
        return at == std::string::npos ? -1.0 : std::atof(stat.c_str() + stat.find(':', at) + 1);
    };
    const auto [smallest, largest] = std::minmax_element(reference.begin(), reference.end());
    double squares = 0.0;
    for (float value : reference)
        squares += double(value) * value;
    EXPECT_NEAR(statValue("Maximum amplitude"), *largest, 1e-4);
    EXPECT_NEAR(statValue("Minimum amplitude"), *smallest, 1e-4);
    EXPECT_NEAR(statValue("RMS     amplitude"), std::sqrt(squares / reference.size()), 1e-4);
}

// The same scene through SDL's disk driver: the scene starts at the clock
// read when it is set up plus a margin, and the two renders are compared
// from their first sound on. (The file also holds what SDL writes while
// the device is still paused after its opening, before the first mix: a
// buffer of silence when its thread runs first, as under load.)
TEST(SoundMixTest, SdlDiskOutputEqualsTheOfflineRender) {
    constexpr uint32_t kMargin = 24000;
    CSoundTestSystem offline;
    SoundTestPlayScene(offline, SoundTestScene(), kMargin);
    const std::vector<float> expected = offline.Render(kMargin + SOUND_TEST_SCENE_FRAMES);

    CTestFolder folder("sounddisk");
    ASSERT_TRUE(folder.Valid());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", folder.Path("out.raw").c_str(), 1);
    uint64_t base;
    {
        CSoundTestSystem system(FMOD_DSP_RESAMPLER_CUBIC, 64, 32, FMOD_OUTPUTTYPE_AUTODETECT);
        ASSERT_EQ(system.InitResult(), FMOD_OK);
        base = system.Clock() + kMargin;
        SoundTestPlayScene(system, SoundTestScene(), base);
        ASSERT_LT(system.Clock(), base) << "the scene was set up after its start";
        // Wait for the mixer clock itself, with a generous limit for a hung output.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (system.Clock() < base + SOUND_TEST_SCENE_FRAMES + 4096 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    const std::vector<float> disk = SoundTestReadFloats(folder.Path("out.raw"));
    const auto sounding = [](float value) { return value != 0.0f; };
    const auto expectedStart = std::find_if(expected.begin(), expected.end(), sounding);
    ASSERT_NE(expectedStart, expected.end()) << "the scene is silent";
    // The first sound lies at the scene's start or after it (silence the
    // paused device wrote only delays it).
    const auto diskStart = std::find_if(disk.begin() + long(base) * 2, disk.end(), sounding);
    ASSERT_NE(diskStart, disk.end()) << "nothing sounded in the file";
    const long offset = long(diskStart - disk.begin()) - long(expectedStart - expected.begin());
    ASSERT_GE(offset, 0);
    ASSERT_GE(long(disk.size()) - offset, long(expected.size())) << "the file ends before the scene";
    const std::vector<float> got(disk.begin() + offset, disk.begin() + offset + long(expected.size()));
    EXPECT_EQ(SoundTestMaxError(got, expected), 0.0f);
}

// Cubic interpolation is no band-limited resampler: against libsoxr's
// high-quality resampling it is compared in the pass band only, tones well
// below half the source rate, with an error that grows with the tone.
TEST(SoundMixTest, CubicResamplingAgreesWithSoxrInThePassBand) {
    struct {
        double hz;
        float error;
    } cases[] = {{500.0, 1e-5f}, {2000.0, 5e-4f}, {5000.0, 1e-2f}};
    for (const auto& test : cases) {
        constexpr uint32_t kFrames = 44100 / 4;
        const std::vector<float> tone = SoundTestTone(kFrames, 1, test.hz, 44100.0, 0.5f);
        CSoundTestSystem system;
        FMOD::Channel channel = system.Play(system.MakeSamples(tone, 1, FMOD_DEFAULT, 44100), true);
        ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
        ASSERT_EQ(channel.setPaused(false), FMOD_OK);
        const uint32_t outFrames = kFrames * 48000 / 44100;
        const std::vector<float> kit = system.RenderLeft(outFrames);
        std::vector<float> peer(outFrames);
        size_t done = 0;
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        ASSERT_EQ(soxr_oneshot(44100, 48000, 1, tone.data(), tone.size(), nullptr, peer.data(), peer.size(), &done,
                               nullptr, &quality, nullptr),
                  nullptr);
        // Away from both ends, where soxr's filter sees the edges.
        float error = 0.0f;
        for (size_t i = 1000; i + 1000 < std::min<size_t>(done, outFrames); ++i)
            error = std::max(error, std::fabs(kit[i] - peer[i]));
        EXPECT_LT(error, test.error) << test.hz << " Hz";
    }
}

TEST(SoundMixTest, SpectrumAgreesWithFftw) {
    constexpr int32_t kBins = 1024;
    CSoundTestSystem system;
    FMOD::Channel channel = system.Play(system.MakeSamples(SoundTestTone(48000, 1, 3000.0, 48000.0, 0.5f)), true);
    ASSERT_EQ(channel.setPan(-1.0f), FMOD_OK);
    ASSERT_EQ(channel.setPaused(false), FMOD_OK);
    system.Render(4096);
    for (FMOD_DSP_FFT_WINDOW window : {FMOD_DSP_FFT_WINDOW_RECT, FMOD_DSP_FFT_WINDOW_HANNING}) {
        std::vector<float> spectrum(kBins), wave(2 * kBins);
        ASSERT_EQ(system->getSpectrum(spectrum.data(), kBins, 0, window), FMOD_OK);
        ASSERT_EQ(system->getWaveData(wave.data(), 2 * kBins, 0), FMOD_OK);
        std::vector<float> in(2 * kBins);
        double windowSum = 0.0;
        for (int32_t i = 0; i < 2 * kBins; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (2 * kBins - 1));
            const double weight = window == FMOD_DSP_FFT_WINDOW_RECT ? 1.0 : hann;
            windowSum += weight;
            in[size_t(i)] = float(wave[size_t(i)] * weight);
        }
        std::vector<fftwf_complex> out(kBins + 1);
        fftwf_plan plan = fftwf_plan_dft_r2c_1d(2 * kBins, in.data(), out.data(), FFTW_ESTIMATE);
        fftwf_execute(plan);
        fftwf_destroy_plan(plan);
        for (int32_t bin = 0; bin < kBins; ++bin) {
            const double magnitude = 2.0 * std::hypot(out[size_t(bin)][0], out[size_t(bin)][1]) / windowSum;
            ASSERT_NEAR(spectrum[size_t(bin)], magnitude, 1e-4) << "bin " << bin;
        }
        // 3,000 Hz is bin 128 of 23.4375 Hz bins; a full-amplitude tone reads its amplitude.
        EXPECT_EQ(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin(), 128);
        EXPECT_NEAR(spectrum[128], 0.5f, 0.01f);
    }
    std::vector<float> tooMany(8192);
    EXPECT_EQ(system->getSpectrum(tooMany.data(), 100, 0, FMOD_DSP_FFT_WINDOW_RECT), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system->getWaveData(tooMany.data(), 16, 2), FMOD_ERR_INVALID_PARAM);
}

}  // namespace
