// Reverb zones with their callers: a cue script's reverb override, the
// interface frame's phase B testing the sweep's ray queries, and the chain
// of the kit's reverb and the echo on the kit's offline output.

#include "Engine/Audio/AuReverb.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuTestOffline.h"

#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundKitTestUtil.h"
#include "Kits/Sound/SoundWavTestUtil.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Audio;

namespace {

// The script's override record joins the reverb's list when the script
// starts, weighs the script's volume times its owner's volume each pass,
// and leaves at stop and at clean-up.
TEST(AuReverbScript, AScriptWithAReverbOverridePushesAndReleasesIt) {
    CAuScriptTestEngine engine;
    SScriptLinks links = AuScriptTestLinks();
    const SScriptLinks engineLinks = AudioScriptsEngineLinks();
    links.pushReverbOverride = engineLinks.pushReverbOverride;
    links.releaseReverbOverride = engineLinks.releaseReverbOverride;
    AudioScriptsSetLinks(&links);
    const std::vector<uint8_t> bytes = AuTestScriptBytes("volume 0.5\nreverbOverride cave00\nmetaSound {\nname loop\nflags 1\n}\n");
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop" : "clean-up");
        CScript* script = AudioScriptCreateFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr);
        for (int i = 0; i < 10 && !script->IsLoaded(); ++i)
            engine.Pass();
        ASSERT_TRUE(script->IsLoaded());
        const SReverbOverride* record = script->GetReverbOverride();
        EXPECT_FALSE(record->m_link.IsLinked()) << "not before the start";
        script->Play();
        engine.Passes(2);
        EXPECT_TRUE(record->m_link.IsLinked());
        EXPECT_EQ(record->name, Token64FromStr("cave00"));
        EXPECT_EQ(record->weight, 1.0f) << "the base volume does not count";
        EXPECT_EQ(ReverbGetOverrideCount(), 1u);
        script->SetVolume(0.25f, 0.0f);
        engine.Passes(2);
        EXPECT_EQ(record->weight, 0.25f);
        if (stop) {
            script->Stop();
            engine.Pass();
            EXPECT_FALSE(record->m_link.IsLinked());
            script->Release();
        } else {
            // Its sound ends: the finished script held by the engine alone
            // is cleaned up.
            script->Release();
            SAuScriptTestLinks::Get().sounds.back()->finished = true;
            engine.Passes(2);
            EXPECT_EQ(engine.LiveScripts(), 0u);
        }
        EXPECT_EQ(ReverbGetOverrideCount(), 0u);
    }
}

// A device that counts the update passes.
class CAuReverbPassDevice final : public CAuTestDevice {
public:
    void Update() override {
        CAuTestDevice::Update();
        ++passes;
    }
    std::atomic<uint32_t> passes{0};
};

// The host answers every ray as clear and records it.
class CAuReverbRayHost final : public IContextNotify {
public:
    uint32_t TestOcclusion(const Vec3& from, const Vec3& to, float* obstruction, uint32_t* materialFlags, Vec3* hit,
                           Token64* regionId) override {
        rays.push_back({from, to});
        *obstruction = 0.0f;
        *materialFlags = 0;
        *hit = to;
        *regionId = 0;
        return 1;
    }
    Token64 GetRegionId(const Vec3&) override { return 0; }
    std::vector<std::pair<Vec3, Vec3>> rays;
};

// Every other interface frame tests the oldest ray query from the
// reference point; with "nodsp" there is none.
TEST(AuReverbContext, PhaseBTestsTheSweepsOldestRay) {
    const std::vector<uint8_t> settings = AuMixTestSettingsFile("");
    IContext* context = AudioContext();
    const Vec3 reference{4.0f, -2.0f, 8.0f};
    // "nodsp" first: the engine's options stay as other tests expect them.
    for (const bool noDsp : {true, false}) {
        SCOPED_TRACE(noDsp);
        CAuReverbPassDevice device;
        CAuReverbRayHost host;
        AudioDeviceSetOverride(&device);
        context->SetSettingsBuffer(settings.data(), uint32_t(settings.size()));
        context->SetListenerReference(reference);
        context->Init(noDsp ? u"nodsp" : nullptr, nullptr, &host);
        ASSERT_TRUE(context->IsInitialized());
        const uint32_t start = TimeGetMs();
        while (device.passes < 2 && TimeGetMs() - start < 5000)
            ThreadSleep(1);
        ASSERT_GE(device.passes.load(), 2u);
        uint32_t frames = 0;
        for (int tries = 0; frames < 4 && tries < 100000; ++tries)
            frames += context->Update();
        context->Shutdown();
        context->SetSettingsBuffer(nullptr, 0);
        AudioDeviceSetOverride(nullptr);
        ASSERT_EQ(frames, 4u);
        if (noDsp) {
            EXPECT_TRUE(host.rays.empty());
            continue;
        }
        ASSERT_EQ(host.rays.size(), 2u);
        for (uint32_t k = 0; k < 2; ++k) {
            EXPECT_EQ(host.rays[k].first, reference) << k;
            EXPECT_EQ(host.rays[k].second, reference + ReverbStepDirection(3 * (k + 1)) * REVERB_RAY_DEVICE_LENGTH)
                << k;
        }
    }
}

// The engine's options without "nodsp", whatever the last start had.
class CAuReverbRenderHost final : public IReverbHost {
public:
    uint32_t GetOptions() override { return 0; }
    Vec3 GetReferencePoint() override { return {}; }
    float GetDistanceFactor() override { return 1.0f; }
};

// The kit's reverb reaches the output only through the echo: a burst's
// reverb tail is heard with the echo's dry level at 1 and gone with dry and
// wet at 0 (the echo takes the record one pass late, before the burst).
TEST(AuReverbRender, TheReverbTailPassesThroughTheEcho) {
    constexpr uint32_t rate = 48000;
    constexpr uint32_t passFrames = 4096;
    std::vector<float> burst(rate / 10);
    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = (i * 2654435761u >> 16) % 2 ? 0.5f : -0.5f;
    const std::vector<uint8_t> image = SoundTestWavImage(burst, 1, rate, 32, true);
    for (const float dry : {1.0f, 0.0f}) {
        SCOPED_TRACE(dry);
        CAuReverbRenderHost host;
        ReverbSetHost(&host);
        AudioTestUseOfflineOutput();
        AudioDeviceSetUpdateActive(true);
        IDevice* device = AudioDevice();
        ASSERT_TRUE(device->Init(false, false));
        CAuTestClock clock;
        const std::vector<uint8_t> settings = AuMixTestSettingsFile(
            "reverb {\nname hall\nroom 0\nroomHF 0\nroomLF 0\ndecayTime 3\ndecayHFRatio 1\nreflections 0\n"
            "reverb 0\nreverbDelay 0.01\nreferenceHF 5000\nreferenceLF 250\ndiffusion 100\ndensity 100\n"
            "echoDryMix " + std::to_string(dry) + "\n}\n");
        ASSERT_TRUE(SettingsLoadFromMemory(settings.data(), uint32_t(settings.size()), nullptr));
        SReverbOverride hall;
        hall.name = Token64FromStr("hall");
        hall.weight = 1.0f;
        ReverbPushOverride(&hall);
        std::vector<float> block(size_t(passFrames) * 2);
        const auto pass = [&] {
            clock.Pass(100);
            SettingsUpdate();
            EXPECT_EQ(SoundKitCurrentSystem().readOffline(block.data(), passFrames), FMOD_OK);
        };
        pass();
        pass();
        SoundHandle sound = 0;
        ASSERT_TRUE(device->CreateMemorySound(image.data(), uint32_t(image.size()), SOUND_FLAG_SAMPLE, &sound));
        SoundTestSettled(FMOD::Sound(sound));
        ChannelHandle channel = 0;
        int32_t error = 0;
        ASSERT_TRUE(device->PlaySound(sound, 0, &channel, &error));
        device->Start(channel);
        for (int i = 0; i < 3; ++i)  // the burst, 0.1 s, ends in the second
            pass();
        double tail = 0.0;
        for (int i = 0; i < 3; ++i) {
            pass();
            for (float v : block)
                tail += double(v) * v;
        }
        SettingsUnload();
        device->Release();
        AudioDeviceSetUpdateActive(false);
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
        ReverbSetHost(nullptr);
        if (dry > 0.0f)
            EXPECT_GT(tail, 1.0);
        else
            EXPECT_LT(tail, 1e-9);
    }
}

}  // namespace
