// Effect units in a channel's chain, rendered offline through the device
// and the sound kit: a high-pass and a low-pass whose cut-offs the units
// send, against the same one-pole filters run by sox on the same noise.
#include "Engine/Audio/Dsp/AuDsp.h"

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuTestClock.h"
#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundKitTestUtil.h"
#include "Kits/Sound/SoundSpectrumTestUtil.h"
#include "Kits/Sound/SoundWavTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDspRenderRate = 48000;
constexpr uint32_t kDspRenderBlock = 1024;
constexpr uint32_t kDspRenderSegment = 4096;

// The mean power of each octave band from 100 Hz to 12.8 kHz, in dB.
std::vector<double> DspRenderOctaves(const std::vector<float>& signal) {
    const std::vector<double> power = SoundTestPowerSpectrum(signal, kDspRenderSegment);
    const double binHz = double(kDspRenderRate) / kDspRenderSegment;
    std::vector<double> bands;
    for (double f = 100.0; f < 12800.0; f *= 2.0) {
        double sum = 0.0;
        size_t count = 0;
        for (size_t bin = size_t(std::ceil(f / binHz)); double(bin) * binHz < 2.0 * f; ++bin, ++count)
            sum += power[bin];
        bands.push_back(10.0 * std::log10(sum / double(count)));
    }
    return bands;
}

TEST(AudioDspRender, FiltersInTheChannelChainMatchSox) {
    TEST_REQUIRE(TestHasProgram("sox"), "sox is missing");
    CTestFolder folder("AuDspRender");
    ASSERT_TRUE(folder.Valid());
    CAuTestClock clock;
    SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    AudioDeviceSetUpdateActive(true);
    Audio::IDevice* device = AudioDevice();
    ASSERT_TRUE(device->Init(false, false));

    const std::vector<float> noise = SoundTestNoise(3 * kDspRenderRate, 0.5f);
    const std::vector<uint8_t> image = SoundTestWavImage(noise, 1, kDspRenderRate, 32, true);
    TestWriteFile(folder.Path("noise.wav"), image);
    Audio::SoundHandle sound = 0;
    ASSERT_TRUE(device->CreateMemorySound(image.data(), uint32_t(image.size()), Audio::SOUND_FLAG_SAMPLE, &sound));
    ASSERT_EQ(SoundTestSettled(FMOD::Sound(sound)), FMOD_OPENSTATE_READY);
    Audio::ChannelHandle channel = 0;
    int32_t error = 0;
    ASSERT_TRUE(device->PlaySound(sound, 0, &channel, &error));

    Audio::CDsp* highPass = Audio::DspCreate(Audio::DSP_TYPE_HIGHPASS_SIMPLE);
    Audio::CDsp* lowPass = Audio::DspCreate(Audio::DSP_TYPE_LOWPASS_SIMPLE);
    ASSERT_TRUE(highPass && lowPass);
    highPass->SetParameter(0, 200.0f, 0);
    lowPass->SetParameter(0, 2000.0f, 0);
    for (Audio::CDsp* unit : {highPass, lowPass}) {
        unit->Advance();
        device->AddDspToChannel(channel, unit->GetDeviceDsp());
    }
    device->Start(channel);

    FMOD::System system = SoundKitCurrentSystem();
    const uint32_t frames = 117 * kDspRenderBlock;  // about 2.5 s
    std::vector<float> mix(size_t(frames) * 2);
    for (uint32_t done = 0; done < frames; done += kDspRenderBlock)
        ASSERT_EQ(system.readOffline(mix.data() + size_t(done) * 2, kDspRenderBlock), FMOD_OK);
    std::vector<float> left(frames);
    for (uint32_t i = 0; i < frames; ++i)
        left[i] = mix[size_t(i) * 2];

    const std::string command = "sox " + folder.Path("noise.wav") + " " + folder.Path("sox.wav") +
                                " highpass -1 200 lowpass -1 2000 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<float> sox = SoundTestReadWav(folder.Path("sox.wav")).samples;
    ASSERT_GE(sox.size(), size_t(frames));
    sox.resize(frames);
    const std::vector<double> ours = DspRenderOctaves(left), theirs = DspRenderOctaves(sox);
    // The pan's gain is the same in every band: compare the shapes.
    double offset = 0.0;
    for (size_t band = 0; band < ours.size(); ++band)
        offset += (ours[band] - theirs[band]) / double(ours.size());
    for (size_t band = 0; band < ours.size(); ++band)
        EXPECT_NEAR(ours[band] - offset, theirs[band], 0.5) << "octave from " << 100 * (1 << band) << " Hz";
    // The low-pass's 2 kHz reached its unit: the top octave lies well below
    // the 400 Hz one (the kit's default cut-off is 5 kHz).
    EXPECT_LT(ours.back(), ours[2] - 10.0);

    // The channel goes before its units: the kit keeps its chain only while
    // they live.
    device->Stop(channel);
    Audio::DspDestroy(highPass);
    Audio::DspDestroy(lowPass);
    device->ReleaseSound(sound);
    device->Release();
    AudioDeviceSetUpdateActive(false);
    SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
}

}  // namespace
