// An emitter moving past the listener, rendered offline through the device
// and the sound kit, against a numpy render computed from the motion alone.
#include "Engine/Audio/AuEmitter.h"

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuTestClock.h"
#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundKitTestUtil.h"
#include "Kits/Sound/SoundWavTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

// At 960 frames a block, 100 blocks render 96000 frames, or 2 s.
constexpr uint32_t kAuRenderRate = 48000;
constexpr uint32_t kAuRenderBlock = 960;  // 20 ms a pass
constexpr uint32_t kAuRenderBlocks = 100;
// With the listener at the origin, 40 units a second for 2 s carries the emitter from x = -40
// towards +40 at a constant y of 10, so it is nearest, 10 units away, half way through.
const Vec3 kAuRenderStart{-40.0f, 10.0f, 0.0f};
const Vec3 kAuRenderVelocity{40.0f, 0.0f, 0.0f};
const Vec3 kAuRenderForward{0.0f, 1.0f, 0.0f};
const Vec3 kAuRenderUp{0.0f, 0.0f, -1.0f};

// The phase is worked out in double from the frame index rather than summed, so rounding does not
// build up along the tone.
std::vector<float> AuRenderTestTone(uint32_t frames) {
    std::vector<float> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = 0.5f * float(std::sin(2.0 * std::numbers::pi * 440.0 * i / kAuRenderRate));
    return samples;
}

// Bytes past the last whole float are dropped, and memcpy avoids reading floats through a byte
// pointer.
std::vector<float> AuRenderTestReadFloats(const std::string& path) {
    const std::vector<uint8_t> bytes = TestReadFile(path);
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

// The energy of one output side over a run of frames.
double AuRenderTestEnergy(const std::vector<float>& mix, uint32_t first, uint32_t count, uint32_t side) {
    double energy = 0.0;
    // Samples are interleaved in pairs, so side 0 of frame 3 is mix[6] and side 1 is mix[7]. The
    // caller keeps first + count within the frames of the mix.
    for (uint32_t i = first; i < first + count; ++i)
        energy += double(mix[size_t(i) * 2 + side]) * mix[size_t(i) * 2 + side];
    return energy;
}

// Three numbers separated by spaces, the form in which the scene file carries a vector.
std::string AuRenderTestVec(const Vec3& v) {
    return std::to_string(v.x) + ' ' + std::to_string(v.y) + ' ' + std::to_string(v.z);
}

class AuEmitterRenderTest : public ::testing::Test {
protected:
    // The output type is set here because the test body calls Init afterwards. The offline output
    // lets the test pull each block itself instead of following a sound card.
    void SetUp() override {
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        AudioDeviceSetUpdateActive(true);
        m_device = AudioDevice();
        Audio::AudioEmittersStart();
        Audio::AudioEmittersSetListener({0.0f, 0.0f, 0.0f}, 0);
    }
    // The emitters go before the device, because their sub-mixes hold channel groups made on it.
    // The default output is put back for whatever runs next in this process.
    void TearDown() override {
        Audio::AudioEmittersReleaseAll();
        m_device->Release();
        AudioDeviceSetUpdateActive(false);
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
    }

    CAuTestClock m_clock;
    Audio::IDevice* m_device = nullptr;
};

// Each pass the emitter moves on, the interface frame places its sub-mix,
// the update gives the channel group its position and velocity, and the
// kit mixes one block: the sound pans from left to right and falls in pitch
// as it passes.
TEST_F(AuEmitterRenderTest, AnEmitterMovingPastTheListener) {
    ASSERT_TRUE(m_device->Init(false, false));
    CTestFolder folder("auemitterrender");
    ASSERT_TRUE(folder.Valid());
    // The tone lasts 2.5 s against 2 s of rendering, which leaves room for the approach, where the
    // raised pitch uses up source faster than real time.
    const std::vector<uint8_t> image = SoundTestWavImage(AuRenderTestTone(kAuRenderRate * 5 / 2), 1, kAuRenderRate, 32, true);
    // The reference reads the same image from disk that the device plays from memory, so both
    // start from identical samples.
    TestWriteFile(folder.Path("source.wav"), image);
    Audio::SoundHandle sound = 0;
    ASSERT_TRUE(m_device->CreateMemorySound(image.data(), uint32_t(image.size()),
                                            Audio::SOUND_FLAG_SAMPLE | Audio::SOUND_FLAG_3D, &sound));
    ASSERT_EQ(SoundTestSettled(FMOD::Sound(sound)), FMOD_OPENSTATE_READY);

    // The listener has no velocity, so the whole Doppler shift comes from the emitter's motion.
    m_device->SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kAuRenderForward, kAuRenderUp);
    Audio::CEmitter* emitter = Audio::CEmitter::Create(nullptr);
    // The position is set before GetSubMix because a new sub-mix starts at its emitter's place.
    emitter->SetPosition(kAuRenderStart);
    Audio::AudioEmittersAddLive(emitter);
    Audio::CEmitterSubMix* subMix = emitter->GetSubMix(0x1E0F, 0);
    const Audio::ChannelGroupHandle group = subMix->GetChannelGroup();
    ASSERT_NE(group, 0u);
    Audio::ChannelHandle channel = 0;
    int32_t error = -1;
    ASSERT_TRUE(m_device->PlaySound(sound, group, &channel, &error));
    m_device->Start(channel);

    FMOD::System system = SoundKitCurrentSystem();
    std::vector<float> mix(size_t(kAuRenderBlocks) * kAuRenderBlock * 2);
    for (uint32_t k = 0; k < kAuRenderBlocks; ++k) {
        // The position comes from the block number, not from adding steps, so no error
        // accumulates: k = 50 is exactly 1 s and x = 0. Each block is mixed with the position at
        // its start.
        emitter->SetPosition(kAuRenderStart + kAuRenderVelocity * (float(k * kAuRenderBlock) / float(kAuRenderRate)));
        Audio::AudioEmittersPlace();
        // The clock moves before the update so that the velocity is the step over the elapsed
        // time: 0.8 units in 20 ms is 40 units a second. The division is in integers, so a block
        // that is not a whole number of milliseconds would skew that velocity.
        m_clock.Pass(kAuRenderBlock * 1000 / kAuRenderRate);
        Audio::AudioEmittersUpdate();
        ASSERT_EQ(system.readOffline(mix.data() + size_t(k) * kAuRenderBlock * 2, kAuRenderBlock), FMOD_OK);
    }
    EXPECT_TRUE(subMix->IsGroupActive());
    EXPECT_NEAR(subMix->GetVelocity().x, kAuRenderVelocity.x, 0.01f);

    float dopplerScale = 0.0f, distanceFactor = 0.0f, rolloffScale = 0.0f;
    // The scales are read from the running system and handed to the reference, so the two renders
    // cannot disagree about them.
    ASSERT_EQ(system.get3DSettings(&dopplerScale, &distanceFactor, &rolloffScale), FMOD_OK);
    // The stream is a temporary that closes at the end of this statement, so the scene is complete
    // on disk before the script opens it.
    std::ofstream(folder.Path("scene.txt")) << "rate " << kAuRenderRate << "\nblock " << kAuRenderBlock << "\nblocks " << kAuRenderBlocks
                                            << "\nstart " << AuRenderTestVec(kAuRenderStart) << "\nvelocity "
                                            << AuRenderTestVec(kAuRenderVelocity) << "\nforward " << AuRenderTestVec(kAuRenderForward)
                                            << "\nup " << AuRenderTestVec(kAuRenderUp) << "\ndistance " << distanceFactor
                                            << "\ndoppler " << dopplerScale << "\nsource "
                                            << folder.Path("source.wav") << "\n";
    const std::string script = std::string(KX_SOURCE_DIR) + "/Engine/Audio/AuEmitterReference.py";
    // Debian's python3, which python3-numpy serves.
    const std::string command =
        "/usr/bin/python3 " + script + " " + folder.Path("scene.txt") + " " + folder.Path("ref.raw");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<float> reference = AuRenderTestReadFloats(folder.Path("ref.raw"));
    // The loop below indexes both buffers by the same i, so unequal lengths must stop the test
    // here. Both should hold 100 * 960 * 2 = 192000 floats.
    ASSERT_EQ(reference.size(), mix.size());
    float worst = 0.0f;
    for (size_t i = 0; i < mix.size(); ++i)
        worst = std::max(worst, std::fabs(mix[i] - reference[i]));
    EXPECT_LT(worst, 1e-4f);

    // Independent of the reference: left first, right at the end.
    const uint32_t span = kAuRenderBlock * 10;
    // The first 10 blocks cover x from -40 to -32.8. Four times the energy is twice the amplitude,
    // and silence fails too, since 0 is not greater than 0.
    EXPECT_GT(AuRenderTestEnergy(mix, 0, span, 0), 4.0 * AuRenderTestEnergy(mix, 0, span, 1));
    const uint32_t last = kAuRenderBlock * kAuRenderBlocks - span;
    // The last 10 blocks start at frame 86400 and cover x from 32 to 39.2, the mirror of the first
    // check.
    EXPECT_GT(AuRenderTestEnergy(mix, last, span, 1), 4.0 * AuRenderTestEnergy(mix, last, span, 0));
    m_device->ReleaseSound(sound);
}

}  // namespace
