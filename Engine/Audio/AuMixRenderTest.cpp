// Category, volume group and buss levels, and a snapshot blend over its
// time, through the device on the kit's offline output, against the sound
// kit's numpy reference mix of the same sources at the levels the test
// computes itself from the settings.
#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuMixer.h"

#include "Engine/Audio/AuTestOffline.h"
#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundKitTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>

using namespace Audio;

namespace {

// Frames mixed after each update pass of 100 ms: whole mixer blocks.
constexpr uint32_t AU_RENDER_PASS_FRAMES = 4096;
constexpr uint32_t AU_RENDER_RATE = 48000;

std::vector<float> AuRenderTone(double hz, uint32_t frames, float amplitude) {
    std::vector<float> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * i / AU_RENDER_RATE));
    return samples;
}

// One tone played in a category as a sound plays it: in the category's
// sound group, under its output buss, at the category's volume each pass.
struct SAuRenderVoice {
    const char* category;
    std::vector<float> samples;
    std::vector<uint8_t> image;
    ChannelHandle channel = 0;
    std::vector<double> levels;  // the level the test expects in each pass
};

class AuMixRenderTest : public testing::Test {
protected:
    void SetUp() override {
        AudioTestUseOfflineOutput();
        AudioDeviceSetUpdateActive(true);
        ASSERT_TRUE(AudioDevice()->Init(false, false));
        VolumeGroupsCreateDefault();
    }
    void TearDown() override {
        SettingsUnload();
        VolumeGroupsFree();
        AudioDevice()->Release();
        AudioDeviceSetUpdateActive(false);
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
    }

    bool Load(const std::string& settingsLines) {
        m_file = AuMixTestSettingsFile(settingsLines);
        return SettingsLoadFromMemory(m_file.data(), uint32_t(m_file.size()), nullptr);
    }

    void Play(SAuRenderVoice& voice) {
        IDevice* device = AudioDevice();
        const ICategory* category = CategoryFind(Token64FromStr(voice.category));
        ASSERT_TRUE(category);
        voice.image = SoundTestWavImage(voice.samples, 1, AU_RENDER_RATE, 32, true);
        SoundHandle sound = 0;
        ASSERT_TRUE(device->CreateMemorySound(voice.image.data(), uint32_t(voice.image.size()), SOUND_FLAG_SAMPLE,
                                              &sound));
        SoundTestSettled(FMOD::Sound(sound));
        device->SetSoundGroup(sound, category->GetSoundGroup());
        int32_t error = 0;
        ASSERT_TRUE(device->PlaySound(sound, MixerFindBussGroup(category->GetRecord()->outputBussName),
                                      &voice.channel, &error));
        device->Start(voice.channel);
    }

    // passes update passes, each followed by its frames of output; before
    // pass k (from 0) the step runs.
    std::vector<float> Render(std::vector<SAuRenderVoice>& voices, uint32_t passes,
                              const std::function<void(uint32_t)>& step) {
        std::vector<float> mix;
        for (uint32_t k = 0; k < passes; ++k) {
            step(k);
            m_clock.Pass(100);
            VolumeGroupsUpdate();
            SettingsUpdate();
            for (SAuRenderVoice& voice : voices)
                AudioDevice()->SetVolume(voice.channel, CategoryFind(Token64FromStr(voice.category))->GetVolume());
            std::vector<float> block(size_t(AU_RENDER_PASS_FRAMES) * 2);
            EXPECT_EQ(SoundKitCurrentSystem().readOffline(block.data(), AU_RENDER_PASS_FRAMES), FMOD_OK);
            mix.insert(mix.end(), block.begin(), block.end());
        }
        return mix;
    }

    // The numpy mix of every voice, pass by pass at its expected level.
    std::vector<float> Reference(const std::vector<SAuRenderVoice>& voices, uint32_t passes) {
        std::ostringstream scene;
        scene << passes * AU_RENDER_PASS_FRAMES << ' ' << AU_RENDER_RATE << '\n';
        for (size_t v = 0; v < voices.size(); ++v) {
            for (uint32_t k = 0; k < passes; ++k) {
                const auto first = voices[v].samples.begin() + long(k * AU_RENDER_PASS_FRAMES);
                const std::vector<float> piece(first, first + AU_RENDER_PASS_FRAMES);
                const std::string name = m_folder.Path("v" + std::to_string(v) + "p" + std::to_string(k) + ".wav");
                TestWriteFile(name, SoundTestWavImage(piece, 1, AU_RENDER_RATE, 32, true));
                scene << name << ' ' << voices[v].levels[k] << " 0 " << k * AU_RENDER_PASS_FRAMES << ' '
                      << AU_RENDER_RATE << " -2 0 0\n";
            }
        }
        std::ofstream(m_folder.Path("scene.txt")) << scene.str();
        const std::string command = "/usr/bin/python3 " + std::string(KX_SOURCE_DIR) +
                                    "/Kits/Sound/SoundMixReference.py " + m_folder.Path("scene.txt") + " " +
                                    m_folder.Path("ref.raw");
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::vector<uint8_t> bytes = TestReadFile(m_folder.Path("ref.raw"));
        std::vector<float> reference(bytes.size() / sizeof(float));
        std::memcpy(reference.data(), bytes.data(), reference.size() * sizeof(float));
        return reference;
    }

    static float MaxError(const std::vector<float>& a, const std::vector<float>& b) {
        float error = a.size() == b.size() ? 0.0f : INFINITY;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            error = std::max(error, std::fabs(a[i] - b[i]));
        return error;
    }

    CAuTestClock m_clock;
    CAuTestLog m_log;
    CTestFolder m_folder{"AuMixRender"};
    std::vector<uint8_t> m_file;
};

// Music through its buss into the master buss, effects straight into the
// master buss; the default snapshot sets every level.
const std::string s_renderSettings = std::string(R"(
  defaultSnapshot normal00
  category {
    name music00
    volumeGroupName musicvol00
    outputBussName music00
    maxAudible 4
  }
  category {
    name sfx00
    outputBussName master00
    maxAudible 4
  }
)") + AU_MIX_TEST_BUSS_TREE + R"(
  snapshot {
    name normal00
    blendOutTime 1
    category {
      name music00
      flags 1
      volume 0.8
    }
    category {
      name sfx00
      flags 1
      volume 0.9
    }
    buss {
      name master00
      flags 1
      volume 0.75
    }
    buss {
      name music00
      flags 1
      volume 0.5
    }
  }
  snapshot {
    name loud00
    priority 1
    blendInTime 0.5
    category {
      name music00
      flags 1
      volume 0.4
    }
    buss {
      name music00
      flags 1
      volume 1
    }
  }
)";

}  // namespace

TEST_F(AuMixRenderTest, CategoryVolumeGroupAndBussLevelsMultiply) {
    ASSERT_TRUE(Load(s_renderSettings));
    constexpr uint32_t passes = 12;
    std::vector<SAuRenderVoice> voices(2);
    voices[0].category = "music00";
    voices[0].samples = AuRenderTone(440.0, passes * AU_RENDER_PASS_FRAMES, 0.5f);
    voices[1].category = "sfx00";
    voices[1].samples = AuRenderTone(1250.0, passes * AU_RENDER_PASS_FRAMES, 0.4f);
    for (SAuRenderVoice& voice : voices)
        Play(voice);
    CVolumeControl* master = VolumeControlCreate(AUDIO_MASTER_VOLUME_GROUP);
    CVolumeControl* music = VolumeControlCreate(Token64FromStr("musicvol00"));
    music->SetValue(0.5f, 0.0f);
    // Master control 1, then 0.6 from pass 4; effects muted from pass 8.
    for (uint32_t k = 0; k < passes; ++k) {
        const double masterLevel = k < 4 ? 1.0 : 0.6;
        voices[0].levels.push_back(0.8 * 0.5 * masterLevel * 0.5 * 0.75);
        voices[1].levels.push_back(k < 8 ? 0.9 * masterLevel * 0.75 : 0.0);
    }
    const std::vector<float> mix = Render(voices, passes, [&](uint32_t k) {
        if (k == 4)
            master->SetValue(0.6f, 0.0f);
        if (k == 8)
            CategoriesSetMute(true, Token64FromStr("sfx00"));
    });
    EXPECT_LT(MaxError(mix, Reference(voices, passes)), 1e-4f);
    music->Release();
    master->Release();
}

TEST_F(AuMixRenderTest, ASnapshotBlendsLinearlyOverItsTime) {
    ASSERT_TRUE(Load(s_renderSettings));
    constexpr uint32_t passes = 12;
    constexpr uint32_t pushPass = 3;
    std::vector<SAuRenderVoice> voices(1);
    voices[0].category = "music00";
    voices[0].samples = AuRenderTone(660.0, passes * AU_RENDER_PASS_FRAMES, 0.5f);
    Play(voices[0]);
    // normal -> loud over min(0.5 s in, 1 s out) = 5 passes. The busses
    // take the snapshot in the pass that applies it and move in that pass;
    // the categories, updated before the mixer, move from the next one.
    auto blend = [](double from, double to, int steps) { return from + std::clamp(steps, 0, 5) / 5.0 * (to - from); };
    for (uint32_t k = 0; k < passes; ++k) {
        const int bussSteps = int(k) - int(pushPass) + 1;
        voices[0].levels.push_back(blend(0.8, 0.4, bussSteps - 1) * blend(0.5, 1.0, bussSteps) * 0.75);
    }
    CSnapshotTracker loud(Token64FromStr("loud00"));
    const std::vector<float> mix = Render(voices, passes, [&](uint32_t k) {
        if (k == pushPass)
            MixerPushSnapshot(&loud);
    });
    EXPECT_LT(MaxError(mix, Reference(voices, passes)), 1e-4f);
    EXPECT_EQ(MixerGetAppliedSnapshot(), Token64FromStr("loud00"));
    MixerReleaseSnapshot(&loud);
}
