#include "Engine/Audio/AuContext.h"

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuTestEventually.h"
#include "Engine/Audio/AuTestDevice.h"

#include "Apps/SoundPack/SoundPack.h"

#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A recording device that fills the spectrum with a fixed value.
class CAuContextTestDevice : public CAuTestDevice {
public:
    void GetSpectrum(float* values, int32_t count) override {
        CAuTestDevice::GetSpectrum(values, count);
        for (int32_t i = 0; i < count; ++i)
            values[i] = 0.25f;
    }
};

// A device whose start waits until the test lets it go.
class CAuContextBlockedDevice : public CAuTestDevice {
public:
    bool Init(bool forceStereo, bool largeBuffer) override {
        m_release.Wait(10000);
        return CAuTestDevice::Init(forceStereo, largeBuffer);
    }
    void Let() { m_release.Signal(); }

private:
    CEvent m_release;
};

class AuContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioLogReset();
        AudioDeviceSetOverride(&m_device);
        Audio::AudioSetProcRoot(m_proc.Path("").c_str());
        m_context->SetLogLevel(1);
    }
    void TearDown() override {
        m_context->Shutdown();
        AudioDeviceSetOverride(nullptr);
        Audio::AudioSetProcRoot(nullptr);
        Audio::AudioSetThreadWaits(Audio::AUDIO_START_WAIT_MS, Audio::AUDIO_STOP_WAIT_MS);
        AudioLogReset();
    }
    std::u16string LogText() {
        std::u16string text;
        m_context->GetLogText(text);
        return text;
    }
    // A process named name under the stand-in for /proc.
    void RunProgram(const std::string& pid, const std::string& name) {
        std::filesystem::create_directory(m_proc.Path(pid));
        const std::string line = name + "\n";
        TestWriteFile(m_proc.Path(pid + "/comm"), std::vector<uint8_t>(line.begin(), line.end()));
    }

    Audio::IContext* m_context = AudioContext();
    CAuContextTestDevice m_device;
    CTestFolder m_proc{"AuContextProc"};
};

TEST(AuContextOptions, NamesAnywhereInAnyCase) {
    struct Case {
        const char16_t* options;
        uint32_t flags;
    } cases[] = {
        {nullptr, 0},
        {u"", 0},
        {u"forcestereo", Audio::AUDIO_OPTION_FORCE_STEREO},
        {u"-ForceStereo -LARGEBUFFER", Audio::AUDIO_OPTION_FORCE_STEREO | Audio::AUDIO_OPTION_LARGE_BUFFER},
        {u"x=log,nodsp", Audio::AUDIO_OPTION_LOG | Audio::AUDIO_OPTION_NO_DSP},
        {u"catalogue", Audio::AUDIO_OPTION_LOG},
        {u"forcestere", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Audio::AudioParseOptions(c.options), c.flags) << (c.options ? c.options[0] : 0);
}

TEST_F(AuContextTest, StartsTheDeviceWithItsOptionsAndStopsIt) {
    m_device.SetChannelsPlaying(3);
    m_context->Init(u"forcestereo nodsp", nullptr, nullptr);
    ASSERT_TRUE(m_context->IsInitialized());
    EXPECT_EQ(Audio::AudioGetOptions(), Audio::AUDIO_OPTION_FORCE_STEREO | Audio::AUDIO_OPTION_NO_DSP);
    EXPECT_EQ(m_context->Update(), 1u);
    // A pass reads the device's state into the statistics.
    EXPECT_TRUE(AuTestEventually([&] {
        float stats[Audio::AUDIO_STAT_COUNT];
        m_context->GetStats(stats);
        return stats[Audio::AUDIO_STAT_CHANNELS] == 3.0f;
    }));
    m_context->Shutdown();
    EXPECT_FALSE(m_context->IsInitialized());
    EXPECT_EQ(m_context->Update(), 0u);
    ASSERT_FALSE(m_device.Calls().empty());
    EXPECT_EQ(m_device.Calls().front(), "Init true false");
    EXPECT_EQ(m_device.Calls().back(), "Release");
    const std::u16string log = LogText();
    EXPECT_NE(log.find(u"Info: Audio engine initializing..."), std::u16string::npos);
    EXPECT_NE(log.find(u"Info: Audio engine shut down"), std::u16string::npos);
}

TEST_F(AuContextTest, FailingDeviceLeavesTheEngineStoppedAndRestartable) {
    m_device.SetInitResult(false);
    m_context->Init(nullptr, nullptr, nullptr);
    EXPECT_FALSE(m_context->IsInitialized());
    const std::u16string log = LogText();
    EXPECT_NE(log.find(u"Error: Audio initialization failed. Could not initialize audio device."), std::u16string::npos);
    EXPECT_NE(log.find(u"Error: Audio engine initialization failed!"), std::u16string::npos);
    // Nothing runs: posts and properties do nothing.
    m_context->SetPropertyFloat(7, 1.0f);
    float value = 5.0f;
    EXPECT_FALSE(m_context->GetPropertyFloat(7, &value));
    EXPECT_EQ(value, 0.0f);
    m_context->Shutdown();
    m_device.SetInitResult(true);
    m_context->Init(nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_context->IsInitialized());
    EXPECT_EQ(m_device.CallCount("Init"), 2u);
}

// A device that cannot open (no sound card) is said in the client's log as
// an Error line of the engine's own; an open one says nothing there.
TEST_F(AuContextTest, AFailingDeviceSaysSoInTheClientsLog) {
    const std::u16string text = u"Audio initialization failed. Could not initialize audio device.";
    for (const bool opens : {false, true}) {
        CLogCatcher catcher;
        m_device.SetInitResult(opens);
        m_context->Init(nullptr, nullptr, nullptr);
        EXPECT_EQ(m_context->IsInitialized(), opens);
        EXPECT_EQ(catcher.Saw(LOG_SEVERITY_ERROR, text), !opens) << "device opens: " << opens;
        m_context->Shutdown();
    }
}

// Init and Shutdown never wait for ever on the update thread.
TEST_F(AuContextTest, StartThatNeverEndsFailsInitWithinItsLimit) {
    CAuContextBlockedDevice blocked;
    AudioDeviceSetOverride(&blocked);
    Audio::AudioSetThreadWaits(50, 5000);
    m_context->Init(nullptr, nullptr, nullptr);
    EXPECT_FALSE(m_context->IsInitialized());
    const std::u16string log = LogText();
    EXPECT_NE(log.find(u"Error: Audio engine did not start within 50 ms"), std::u16string::npos);
    EXPECT_NE(log.find(u"Error: Audio engine initialization failed!"), std::u16string::npos);
    blocked.Let();
    m_context->Shutdown();
    EXPECT_FALSE(m_context->IsInitialized());
    EXPECT_EQ(blocked.Calls().back(), "Release");
}

TEST_F(AuContextTest, MasterVolumeFollowsVoiceChatAndMute) {
    RunProgram("100", "bash");
    m_context->SetVoiceChatVolume(0.3f);
    m_context->Init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_context->IsInitialized());
    EXPECT_TRUE(AuTestEventually([] { return Audio::AudioGetMasterVolume() == 1.0f; }));
    m_context->Shutdown();

    RunProgram("200", "Mumble.exe");
    m_context->Init(nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_context->IsVoiceChatRunning());
    EXPECT_TRUE(AuTestEventually([] { return Audio::AudioGetMasterVolume() == 0.3f; }));
    m_context->SetMute(true);
    EXPECT_TRUE(AuTestEventually([] { return Audio::AudioGetMasterVolume() == 0.0f; }));
    m_context->SetMute(false);
}

// The interface thread's array is replaced under the lock; the update thread
// fills values of its own and hands them over.
TEST_F(AuContextTest, SpectrumIsZeroUntilAPassFillsIt) {
    m_context->Init(nullptr, nullptr, nullptr);
    float values[64];
    std::fill(std::begin(values), std::end(values), 9.0f);
    m_context->GetSpectrum(values, 64);
    for (float v : values)
        ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(AuTestEventually([&] {
        m_context->GetSpectrum(values, 64);
        return values[0] == 0.25f && values[63] == 0.25f;
    }));
}

TEST_F(AuContextTest, MusicPriorityOutOfRangePlaysAtNormal) {
    m_context->Init(nullptr, nullptr, nullptr);
    m_context->PlayMusic(0x1234, 7);
    EXPECT_TRUE(AuTestEventually([&] {
        return LogText().find(u"priority = PRIORITY_NORMAL)") != std::u16string::npos;
    }));
}

TEST_F(AuContextTest, PropertiesNeedTheRunningEngine) {
    m_context->Init(nullptr, nullptr, nullptr);
    m_context->SetPropertyFloat(11, 2.5f);
    m_context->SetPropertyToken(12, 99);
    float value = 0.0f;
    Token64 token = 0;
    EXPECT_TRUE(m_context->GetPropertyFloat(11, &value));
    EXPECT_EQ(value, 2.5f);
    EXPECT_TRUE(m_context->GetPropertyToken(12, &token));
    EXPECT_EQ(token, 99u);
    EXPECT_EQ(m_context->GetPropertyCount(), 2);
    EXPECT_EQ(m_context->GetPropertyName(1), 12u);
    EXPECT_EQ(m_context->GetPropertyName(2), 0u);
}

// The running engine has the default volume group with the master control
// in it: mute sets the group's level to 0. Controls join their group while
// the engine runs; shutdown takes it from them.
TEST_F(AuContextTest, TheMasterControlSetsTheDefaultGroupsLevel) {
    Audio::CVolumeControl* early = m_context->CreateVolumeControl(0x4D55);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetGroup(), nullptr);
    m_context->Init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_context->IsInitialized());
    Audio::CVolumeControl* music = m_context->CreateVolumeControl(0x4D55);
    ASSERT_NE(music->GetGroup(), nullptr);
    EXPECT_EQ(music->GetGroup()->GetName(), 0x4D55u);
    ASSERT_NE(Audio::VolumeGroupGetDefault(), nullptr);
    EXPECT_EQ(Audio::VolumeGroupGetDefault()->GetControlCount(), 1u) << "the master control";
    music->SetValue(0.5f, 0.0f);
    EXPECT_TRUE(AuTestEventually([&] { return Audio::VolumeGroupGetLevel(music->GetGroup()) == 0.5f; }));
    m_context->SetMute(true);
    EXPECT_TRUE(AuTestEventually([] { return Audio::VolumeGroupGetLevel(nullptr) == 0.0f; }));
    EXPECT_TRUE(AuTestEventually([&] { return Audio::VolumeGroupGetLevel(music->GetGroup()) == 0.0f; }));
    m_context->SetMute(false);
    m_context->Shutdown();
    EXPECT_EQ(music->GetGroup(), nullptr);
    EXPECT_EQ(Audio::VolumeGroupGetDefault(), nullptr);
    music->Release();
    early->Release();
}

// The context hands out the engine's emitters, running or not.
TEST_F(AuContextTest, CreateEmitterHandsOutAnEngineEmitter) {
    struct : Audio::IEmitterNotify {
        void GetAttachPosition(Token64, float out[3]) override { out[0] = out[1] = out[2] = 0.0f; }
    } owner;
    for (const bool running : {false, true}) {
        if (running)
            m_context->Init(nullptr, nullptr, nullptr);
        Audio::IEmitter* emitter = m_context->CreateEmitter(&owner);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetRefCount(), 1u);
        EXPECT_EQ(static_cast<Audio::CEmitter*>(emitter)->GetNotify(), &owner);
        emitter->Release();
    }
}

// A device that runs a test's step (set before the engine starts) once on
// the update thread, at the end of the first pass, and counts the passes.
class CAuContextHookDevice : public CAuTestDevice {
public:
    void Update() override {
        CAuTestDevice::Update();
        if (m_hook) {
            m_hook();
            m_hook = nullptr;
            m_hookDone.Signal();
        }
        ++m_passes;
    }
    std::function<void()> m_hook;
    CEvent m_hookDone;
    std::atomic<uint32_t> m_passes{0};
};

// The host answers every ray as blocked and counts what it is asked.
class CAuContextTestHost : public Audio::IContextNotify {
public:
    uint32_t TestOcclusion(const Vec3& from, const Vec3& to, float* obstruction, uint32_t* materialFlags, Vec3* hit,
                           Token64* regionId) override {
        m_rays.push_back({from, to});
        *obstruction = 1.0f;
        *materialFlags = 0;
        *hit = from;
        *regionId = 5;
        return 1;
    }
    Token64 GetRegionId(const Vec3&) override {
        ++m_regionQueries;
        return 7;
    }
    std::vector<std::pair<Vec3, Vec3>> m_rays;
    uint32_t m_regionQueries = 0;
};

// The interface frame tests one waiting sub-mix every other frame and asks
// for the reference point's region every frame; shutdown releases the live
// emitter's channel group.
TEST_F(AuContextTest, TheInterfaceFrameTestsOcclusionEveryOtherFrame) {
    CAuContextHookDevice device;
    AudioDeviceSetOverride(&device);
    CAuContextTestHost host;
    Audio::IEmitter* emitter = m_context->CreateEmitter(nullptr);
    emitter->SetPosition({10.0f, 0.0f, 0.0f});
    // Sub-mixes are made by sounds on the update thread: the first pass
    // makes one.
    device.m_hook = [emitter] {
        auto* engineEmitter = static_cast<Audio::CEmitter*>(emitter);
        Audio::AudioEmittersAddLive(engineEmitter);
        engineEmitter->GetSubMix(0x1E0F, 0)->GetChannelGroup();
    };
    m_context->Init(nullptr, nullptr, &host);
    ASSERT_TRUE(m_context->IsInitialized());
    ASSERT_TRUE(device.m_hookDone.Wait(5000));
    uint32_t frames = 0;
    for (int tries = 0; frames < 6 && tries < 1000; ++tries) {
        const uint32_t passes = device.m_passes;
        // A pass between frames puts the tested sub-mix back in the list.
        ASSERT_TRUE(AuTestEventually([&] { return device.m_passes >= passes + 2; }));
        frames += m_context->Update();
    }
    ASSERT_EQ(frames, 6u);
    EXPECT_EQ(host.m_rays.size(), 3u);
    EXPECT_EQ(host.m_regionQueries, 6u);
    ASSERT_FALSE(host.m_rays.empty());
    EXPECT_EQ(host.m_rays[0].second, (Vec3{10.6f, 0.6f, -1.2f}));
    emitter->Release();
    m_context->Shutdown();
    AudioDeviceSetOverride(nullptr);
    EXPECT_EQ(device.CallCount("ReleaseChannelGroup"), 1u);
}

// ---- the script functions in the running engine ----

// Byte code that sets the global property "level" to the value and writes
// what it reads back to the log.
std::string AuContextTestSetAndWrite(const std::string& pushValue) {
    return pushValue + "\npush token level\ncall 5\npush token level\ncall 3\npush number 1\ncall 19\n";
}

// The engine's start registers the script functions: a handler sets and
// reads global properties and asks for the playlist "battle" at the lowest
// priority (engine cue 10 + 0, no delay), which plays from the next pass.
TEST_F(AuContextTest, HandlersReachGlobalPropertiesAndPostMusic) {
    const std::vector<uint8_t> settings = AuMixTestSettingsFile(
        "category {\n name music00\n maxAudible 2\n}\n"
        "musicPlaylist {\n name battle\n category music00\n fileName {\n  fileName Audio/Tone.wav\n  weight 1\n }\n}\n");
    m_context->SetSettingsBuffer(settings.data(), uint32_t(settings.size()));
    m_context->Init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_context->IsInitialized());
    const std::string code = AuContextTestSetAndWrite("push number 3.5") + AuContextTestSetAndWrite("push token calm") +
                             "push number 0\npush token battle\npush number 10\ncall 10";
    const std::vector<uint8_t> bytes =
        AuTestScriptBytes("handler {\n name run\n byteCode {\n" + code + "\n }\n}\n");
    Audio::IScript* script = m_context->CreateScriptFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr);
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(AuTestEventually([&] { return script->IsLoaded(); }));
    script->ExecuteHandler(Token64FromStr("run"));

    EXPECT_TRUE(AuTestEventually([&] { return m_context->GetCurrentMusic() == Token64FromStr("battle"); }));
    const std::u16string log = LogText();
    EXPECT_NE(log.find(u"Info: DebugOut: 3.500000"), std::u16string::npos);
    EXPECT_NE(log.find(u"Info: DebugOut: calm"), std::u16string::npos);
    EXPECT_NE(log.find(u"Info: CContext::PlayMusicInternal (name = battle, priority = PRIORITY_LOWEST)"),
              std::u16string::npos);
    EXPECT_EQ(log.find(u"script execution error"), std::u16string::npos);
    Token64 level = 0;
    EXPECT_TRUE(m_context->GetPropertyToken(Token64FromStr("level"), &level));
    EXPECT_EQ(level, Token64FromStr("calm"));
    script->Release();
}

// ---- music ----

// Settings with a music category and a playlist without songs: once
// started it stays active, waiting for a song it cannot find.
std::vector<uint8_t> AuContextTestMusicSettings() {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(SoundPackWriteScript(SoundPackLines("audioSettings {\n buss {\n name master00\n }\n"
                                                    " category {\n name music00\n outputBussName master00\n }\n"
                                                    " musicPlaylist {\n name calm00\n category music00\n }\n}\n"),
                                     &file, &error))
        << error;
    return file;
}

TEST_F(AuContextTest, MusicCuesReachTheStackAndItsStateComesBack) {
    const std::vector<uint8_t> settings = AuContextTestMusicSettings();
    m_context->SetSettingsBuffer(settings.data(), uint32_t(settings.size()));
    m_context->Init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_context->IsInitialized());
    const Token64 calm = Token64FromStr("calm00");
    m_context->PlayMusic(calm, Audio::MUSIC_PRIORITY_HIGH);
    EXPECT_TRUE(AuTestEventually([&] { return m_context->GetCurrentMusic() == calm; }));
    EXPECT_TRUE(m_context->IsMusicActive());
    EXPECT_FALSE(m_context->IsMusicPlaying());
    m_context->StopMusic(calm);
    EXPECT_TRUE(AuTestEventually([&] { return !m_context->IsMusicActive(); }));
    EXPECT_EQ(m_context->GetCurrentMusic(), 0u);
    std::u16string text = u"x";
    m_context->GetMusicStackText(text);
    EXPECT_TRUE(text.empty());
    m_context->Shutdown();
    EXPECT_NE(LogText().find(u"CMusicStack::ShutDown ()"), std::u16string::npos);
}

// The device as the update thread alone uses it: a playlist file named
// "missing" does not open, one named "empty" has no entries, any other has
// one.
class CAuContextPlaylistDevice : public CAuTestDevice {
public:
    bool CreatePlaylistSound(const char16_t* fileName, Audio::SoundHandle* sound) override {
        const std::u16string name = fileName;
        if (name.find(u"missing") != std::u16string::npos)
            return false;
        if (!CAuTestDevice::CreatePlaylistSound(fileName, sound))
            return false;
        m_empty[*sound] = name.find(u"empty") != std::u16string::npos;
        return true;
    }
    int32_t GetPlaylistCount(Audio::SoundHandle sound) override { return m_empty[sound] ? 0 : 1; }
    void GetPlaylistEntry(Audio::SoundHandle, int32_t, char16_t* text, uint32_t chars) override {
        std::u16string(u"song.ogg").copy(text, chars - 1);
        text[std::min<size_t>(8, chars - 1)] = 0;
    }

private:
    std::map<Audio::SoundHandle, bool> m_empty;
};

TEST_F(AuContextTest, ExternalPlaylistsLoadAtTheNextPassAndFreeTheirTokenWhenTheyFail) {
    CAuContextPlaylistDevice device;
    AudioDeviceSetOverride(&device);
    m_context->Init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_context->IsInitialized());
    m_context->CreateExternalPlaylist(u"/music/list.m3u", 0x99);
    m_context->CreateExternalPlaylist(u"/music/list.m3u", 0x99);
    EXPECT_NE(LogText().find(u"Playlist /music/list.m3u not created.  Token"), std::u16string::npos);
    m_context->CreateExternalPlaylist(u"/music/missing.m3u", 0x9A);
    EXPECT_TRUE(AuTestEventually([&] {
        return LogText().find(u"Can't initialize playlist /music/missing.m3u.  Could not open file.") !=
               std::u16string::npos;
    }));
    // The failed playlist is gone: its token may be used again.
    m_context->CreateExternalPlaylist(u"/music/missing-again.m3u", 0x9A);
    EXPECT_TRUE(AuTestEventually([&] {
        return LogText().find(u"Can't initialize playlist /music/missing-again.m3u.  Could not open file.") !=
               std::u16string::npos;
    }));
    m_context->CreateExternalPlaylist(u"/music/empty.m3u", 0x9B);
    EXPECT_TRUE(AuTestEventually([&] {
        return LogText().find(u"Playlist /music/empty.m3u had no files.") != std::u16string::npos;
    }));
    m_context->Shutdown();
    // The empty playlist's sound at its load, the loaded one's at shutdown.
    EXPECT_EQ(device.CallCount("ReleasePlaylistSound"), 2u);
    AudioDeviceSetOverride(&m_device);
}

}  // namespace
