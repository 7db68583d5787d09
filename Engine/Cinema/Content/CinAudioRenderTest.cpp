// Audio content rendered offline: a sequence whose audio content plays a
// cue script over a generated tone, on the real sound engine and the sound
// kit's offline output. Each frame moves the sequence's clock and the
// audio clock by 10 ms, advances the sequence, runs one engine pass on the
// test's thread and pulls that pass's 480 frames of output; the test then
// reads the levels of the render between the frames where it acted.

#include "Engine/Cinema/Content/CinAudio.h"
#include "Engine/Cinema/Content/CinVolume.h"

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptFunctions.h"
#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuSoundFormat.h"
#include "Engine/Audio/AuTestClock.h"
#include "Engine/Audio/AuTestOffline.h"
#include "Engine/Audio/AuVolume.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinTrack.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Kits/Sound/SoundKitInt.h"
#include "Kits/Sound/SoundWavTestUtil.h"
#include "Services/Asset/Asset.h"
#include "Services/Script/Script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Cinema;

namespace {

constexpr uint32_t CIN_RENDER_RATE = 48000;
constexpr uint32_t CIN_RENDER_FRAME_MS = 10;
constexpr uint32_t CIN_RENDER_FRAME_SAMPLES = CIN_RENDER_RATE * CIN_RENDER_FRAME_MS / 1000;
constexpr float CIN_RENDER_TONE_AMPLITUDE = 0.5f;

// The audio content's start key in sequence seconds.
constexpr float CIN_RENDER_START_KEY = 0.5f;

// The cue script's root volume and its meta sound's volume: the cue plays
// at their product.
constexpr float CIN_RENDER_SCRIPT_VOLUME = 0.8f;
constexpr float CIN_RENDER_SOUND_VOLUME = 0.5f;
constexpr float CIN_RENDER_CUE_VOLUME = CIN_RENDER_SCRIPT_VOLUME * CIN_RENDER_SOUND_VOLUME;
// The meta sound's fade-out, which pauses and stops fade over (it fades in
// over 0.05 s).
constexpr float CIN_RENDER_FADE_SECONDS = 0.1f;

constexpr char16_t CIN_RENDER_CUE[] = u"Cinema/Tide.amsp";
constexpr char16_t CIN_RENDER_TONE[] = u"Sounds/Tide.asnd";

// The cue script: its handler "enter" plays the tone, looping for ever, at
// the volumes and fades above.
std::string CinRenderCueText() {
    std::ostringstream text;
    text << "volume " << CIN_RENDER_SCRIPT_VOLUME << R"(
handler {
  name enter
  byteCode {
push token tide00
call 1
  }
}
metaSound {
  name tide00
  category cinema00
  flags 16
  loopMode 1
  fadeInTime 0.05
  fadeOutTime )" << CIN_RENDER_FADE_SECONDS << R"(
  volume {
    value )" << CIN_RENDER_SOUND_VOLUME << R"(
  }
  pitch {
    value 1
  }
  fileName {
    fileName Sounds/Tide.asnd
    volume 1
    weight 1
  }
})";
    return text.str();
}

// One category in the volume group that the volume content drives.
const char* const kCinRenderSettings = R"(audioSettings {
  effectsBuss master00
  buss {
    name master00
  }
  category {
    name cinema00
    volumeGroupName cinemavol00
    outputBussName master00
    maxAudible 4
  }
})";

// A second of 440 Hz, which loops without a seam.
std::vector<uint8_t> CinRenderToneSound() {
    std::vector<float> samples(CIN_RENDER_RATE);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = CIN_RENDER_TONE_AMPLITUDE *
                     float(std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / CIN_RENDER_RATE));
    SSoundPackWaveform tone;
    tone.audio = SoundTestWavImage(samples, 1, CIN_RENDER_RATE, 32, true);
    tone.format = Audio::SOUND_FORMAT_DECODE;
    tone.length = 1.0f;
    tone.numSamples = uint32_t(samples.size());
    return SoundPackWriteSound(tone);
}

// The RMS of one output side of a mono tone at that gain: the kit pans a
// mono source at the centre at constant power.
float CinRenderToneRms(float gain) {
    return gain * CIN_RENDER_TONE_AMPLITUDE / std::numbers::sqrt2_v<float> / std::numbers::sqrt2_v<float>;
}

// The RMS below which the render counts as silent, and the tolerance of a
// level (the sounds' high-pass and low-pass units take off a little).
constexpr float CIN_RENDER_SILENT = 1e-5f;
float CinRenderTolerance(float rms) {
    return rms * 0.02f + CIN_RENDER_SILENT;
}

// Until no sound of the kit is still opening on its loader thread, so that
// a busy machine's slower open shifts nothing (bounded as the kit's own
// waits are).
void CinRenderAwaitKitOpens() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto opening = [] {
        TSoundLock lock(SoundKitLock());
        TSoundTable<SoundSound>& sounds = SoundSounds();
        for (uint32_t i = 0; i < sounds.Size(); ++i)
            if (sounds.IsUsed(i) && sounds.At(i).openState == FMOD_OPENSTATE_LOADING)
                return true;
        return false;
    };
    while (opening() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
}

// The sound engine on the test's thread, as its update thread runs it: the
// real device on the kit's offline output, the settings, the volume
// groups, the cue scripts on a script context with the engine's functions,
// the files served at once; the audio clock moved by the test.
class CCinRenderEngine {
public:
    CCinRenderEngine() {
        SAuTestScriptFiles::Get() = {};
        CAuScriptTestEngine::Serve(CIN_RENDER_CUE, AuTestScriptBytes(CinRenderCueText()));
        CAuScriptTestEngine::Serve(CIN_RENDER_TONE, CinRenderToneSound());
        AssetClearBackend();
        AssetSetBackend(SAuTestScriptFiles::GetInfo, SAuTestScriptFiles::Load, nullptr, nullptr);
        AudioTestUseOfflineOutput();
        AudioDeviceSetOverride(nullptr);
        AudioDeviceSetUpdateActive(true);
        AudioCacheReset();
        m_ready = AudioDevice()->Init(false, false);
        Audio::VolumeGroupsCreateDefault();
        const std::vector<uint8_t> settings = AuTestScriptBytes(kCinRenderSettings);
        m_ready = m_ready && Audio::SettingsLoadFromMemory(settings.data(), uint32_t(settings.size()), nullptr);
        Audio::AudioEmittersStart();
        m_script = ScriptContextCreate();
        Audio::AudioScriptFunctionsRegister(m_script);
        Audio::AudioScriptsStart(m_script);
        Audio::AudioScriptsSetLinks(nullptr);  // the engine's meta sounds
    }
    ~CCinRenderEngine() {
        Audio::AudioScriptsShutdown();
        Audio::AudioScriptsStart(nullptr);
        m_script->Release();
        Audio::AudioEmittersReleaseAll();
        AudioCacheEmpty();
        Audio::SettingsUnload();
        AudioDevice()->Release();
        Audio::VolumeGroupsFree();
        AudioDeviceSetUpdateActive(false);
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
        AssetClearBackend();
    }
    CCinRenderEngine(const CCinRenderEngine&) = delete;
    CCinRenderEngine& operator=(const CCinRenderEngine&) = delete;

    bool IsReady() const { return m_ready; }

    // One update pass a frame after the last, then that frame's output.
    void Pass(std::vector<float>* mix) {
        CinRenderAwaitKitOpens();
        m_clock.Pass(CIN_RENDER_FRAME_MS);
        Audio::VolumeGroupsUpdate();
        Audio::SettingsUpdate();
        Audio::AudioEmittersUpdate();
        Audio::AudioScriptsUpdate(nullptr, nullptr);
        AudioCacheUpdate();
        AudioDevice()->Update();
        std::vector<float> block(size_t(CIN_RENDER_FRAME_SAMPLES) * 2);
        ASSERT_EQ(SoundKitCurrentSystem().readOffline(block.data(), CIN_RENDER_FRAME_SAMPLES), FMOD_OK);
        mix->insert(mix->end(), block.begin(), block.end());
    }

private:
    CAuTestClock m_clock;  // first: the engine runs from here on
    Script::IContext* m_script = nullptr;
    bool m_ready = false;
};

// A sequence of the audio content (and, when it has keys, a volume content
// over the cue's volume group) on the test clock, played frame by frame
// with its own engine.
class CCinRenderRun {
public:
    CCinRenderRun() : m_oldClock(CinSequenceSetClock(CinTestClock)) { g_cinTestNow = 1000 * CIN_TEST_SECOND; }
    ~CCinRenderRun() { CinSequenceSetClock(m_oldClock); }
    CCinRenderRun(const CCinRenderRun&) = delete;
    CCinRenderRun& operator=(const CCinRenderRun&) = delete;

    // The audio content "tide" plays the cue "enter" at the start key, the
    // key's value as the cue's delay; false when the engine did not start.
    bool Make(uint32_t audioFlags, const std::vector<CurveKeyDataV33>& volumeKeys, float delay) {
        TriggerKeyDataV33 start = CinTestTrigger(CIN_RENDER_START_KEY, 0, Token64FromStr("enter"));
        start.value1 = delay;
        CinTestGroup audio;
        audio.name = Token64FromStr("tide");
        audio.type = CONTENT_AUDIO;
        audio.flags = audioFlags;
        audio.properties = {{CIN_AUDIO_CUE_PROPERTY, 0, CIN_RENDER_CUE}};
        audio.tracks = {{TRACK_AUDIO_EVENTS, {}, {}, {start}}};
        CinTestSequence sequence;
        sequence.name = Token64FromStr("harbour");
        sequence.groups = {audio};
        if (!volumeKeys.empty()) {
            CinTestGroup volume;
            volume.name = Token64FromStr("tidelevel");
            volume.type = CONTENT_VOLUME;
            volume.properties = {{CIN_VOLUME_GROUP_PROPERTY, Token64FromStr("cinemavol00"), u""}};
            volume.tracks = {{TRACK_VOLUME, volumeKeys, {}, {}}};
            sequence.groups.push_back(volume);
        }
        CinTestScene scene;
        scene.sequences = {sequence};
        const SceneDataV33* root = CinTestBuildScene(m_heap, scene);
        m_sequence.Initialize(nullptr, &root->sequence.Data()[0]);
        m_sequence.SetListed(true);
        return m_engine.IsReady();
    }
    // The engine's passes until the content is ready, as a scene waits
    // before it plays; their output is not kept.
    bool AwaitReady() {
        std::vector<float> discarded;
        for (int pass = 0; pass < 100 && !m_sequence.IsReady(); ++pass)
            m_engine.Pass(&discarded);
        return m_sequence.IsReady();
    }
    // Frames for that long: the clock moves, the sequence advances, the
    // engine runs a pass and its output is kept.
    void Run(float seconds) {
        for (uint32_t ms = 0; ms < uint32_t(seconds * 1000.0f + 0.5f); ms += CIN_RENDER_FRAME_MS) {
            g_cinTestNow += CIN_TEST_SECOND / 1000 * CIN_RENDER_FRAME_MS;
            m_sequence.Advance();
            m_engine.Pass(&m_mix);
        }
    }
    // The RMS of the left side of the kept output from..to seconds.
    float Rms(float from, float to) const {
        const size_t first = size_t(from * CIN_RENDER_RATE + 0.5f), last = size_t(to * CIN_RENDER_RATE + 0.5f);
        EXPECT_LE(last * 2, m_mix.size());
        double energy = 0.0;
        for (size_t i = first; i < last && i * 2 < m_mix.size(); ++i)
            energy += double(m_mix[i * 2]) * m_mix[i * 2];
        return last > first ? float(std::sqrt(energy / double(last - first))) : 0.0f;
    }
    CSequence& Sequence() { return m_sequence; }

private:
    CCinRenderEngine m_engine;
    FCinClock m_oldClock;
    NPackFile::CRecordHeap m_heap;
    CSequence m_sequence;  // after the engine: its sounds go first
    std::vector<float> m_mix;
};

// Silence before the start key, then the cue's tone at the cue's volume
// times the volume content's level; a pause fades it out over the sound's
// fade and leaves silence, a resume brings it back, a stop fades it out
// for good, and a replay plays it again from the start key. A hidden
// content stays silent throughout, its replay included.
TEST(CinAudioRender, TheCuePlaysFromItsKeyAtItsLevelThroughPauseStopAndReplay) {
    struct Case {
        const char* what;
        uint32_t flags;
        std::vector<CurveKeyDataV33> volumeKeys;
        float level;  // of the cue's volume
        float delay;  // of the cue after its key
    };
    const Case cases[] = {
        {"no volume content", 0, {}, 1.0f, 0.0f},
        {"a volume track at 0.5", 0, {{0.0f, 0.5f, 0.0f, 0.0f}}, 0.5f, 0.0f},
        {"a volume track at 1", 0, {{0.0f, 1.0f, 0.0f, 0.0f}}, 1.0f, 0.0f},
        {"a volume track falling to 0.25 by the key", 0, {{0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.25f, 0.0f, 0.0f}},
         0.25f, 0.0f},
        {"the key's value delays the cue", 0, {}, 1.0f, 0.2f},
        {"hidden", GROUP_FLAG_HIDDEN, {}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCinRenderRun run;
        ASSERT_TRUE(run.Make(c.flags, c.volumeKeys, c.delay));
        ASSERT_TRUE(run.AwaitReady());
        CSequence& sequence = run.Sequence();
        const float playing = CinRenderToneRms(CIN_RENDER_CUE_VOLUME * c.level);
        const float tolerance = CinRenderTolerance(playing);
        // The timeline in seconds of output: play at 0, pause at 1, resume
        // at 1.5, stop at 2, play again at 2.5, on to 3.5; the cue sounds
        // from the start key (and its delay) in each play.
        const float sounds = CIN_RENDER_START_KEY + c.delay;
        const float fadeEnd = CIN_RENDER_FADE_SECONDS + 0.05f;
        sequence.Play(0.0f);
        run.Run(1.0f);
        sequence.Pause();
        run.Run(0.5f);
        sequence.Resume();
        run.Run(0.5f);
        sequence.Stop();
        run.Run(0.5f);
        sequence.Play(0.0f);
        run.Run(1.0f);

        EXPECT_LT(run.Rms(0.0f, sounds), CIN_RENDER_SILENT) << "before the start key";
        EXPECT_NEAR(run.Rms(sounds + 0.1f, 1.0f), playing, tolerance) << "playing";
        if (c.level > 0.0f) {
            const float fading = run.Rms(1.0f, 1.0f + CIN_RENDER_FADE_SECONDS);
            EXPECT_GT(fading, 0.2f * playing) << "the pause fades rather than cuts";
            EXPECT_LT(fading, 0.8f * playing) << "the pause fades rather than cuts";
        }
        EXPECT_LT(run.Rms(1.0f + fadeEnd, 1.5f), CIN_RENDER_SILENT) << "paused";
        EXPECT_NEAR(run.Rms(1.5f + fadeEnd, 2.0f), playing, tolerance) << "resumed";
        EXPECT_LT(run.Rms(2.0f + fadeEnd, 2.5f + sounds), CIN_RENDER_SILENT) << "stopped, and replayed before its key";
        EXPECT_NEAR(run.Rms(2.5f + sounds + 0.1f, 3.5f), playing, tolerance) << "replayed";
    }
}

// A seek back before the start key stops the cue and plays it once more
// from its key: silence until the key comes due again, then the tone at its
// level, not a second copy over the first. A seek that brings no key due
// again leaves the cue playing on.
TEST(CinAudioRender, ASeekPlaysTheCueOnceFromItsKey) {
    struct Case {
        const char* what;
        float to;    // sequence seconds
        bool again;  // the start key comes due again
    };
    const Case cases[] = {
        {"back before the key", 0.2f, true},
        {"back to the key", CIN_RENDER_START_KEY, true},
        {"back past no key", 0.7f, false},
        {"forward", 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCinRenderRun run;
        ASSERT_TRUE(run.Make(0, {}, 0.0f));
        ASSERT_TRUE(run.AwaitReady());
        const float playing = CinRenderToneRms(CIN_RENDER_CUE_VOLUME);
        const float tolerance = CinRenderTolerance(playing);
        run.Sequence().Play(0.0f);
        run.Run(1.0f);
        run.Sequence().Seek(c.to);  // at 1 s of output
        run.Run(1.0f);
        EXPECT_NEAR(run.Rms(CIN_RENDER_START_KEY + 0.1f, 1.0f), playing, tolerance) << "before the seek";
        if (c.again) {
            const float sounds = 1.0f + CIN_RENDER_START_KEY - c.to;
            const float faded = 1.0f + CIN_RENDER_FADE_SECONDS + 0.05f;
            if (sounds > faded) {
                EXPECT_LT(run.Rms(faded, sounds), CIN_RENDER_SILENT) << "stopped until the key";
            }
            EXPECT_NEAR(run.Rms(sounds + 0.1f, 2.0f), playing, tolerance) << "one copy from the key";
        } else {
            EXPECT_NEAR(run.Rms(1.0f, 2.0f), playing, tolerance) << "played on";
        }
    }
}

// A cue whose delay comes due while the sequence is paused waits for the
// resume: silence through the pause, the tone from the resume on.
TEST(CinAudioRender, ACueDueDuringAPauseSoundsFromTheResume) {
    CCinRenderRun run;
    ASSERT_TRUE(run.Make(0, {}, 0.3f));
    ASSERT_TRUE(run.AwaitReady());
    const float playing = CinRenderToneRms(CIN_RENDER_CUE_VOLUME);
    run.Sequence().Play(0.0f);
    run.Run(0.6f);
    run.Sequence().Pause();  // the cue is due at 0.8
    run.Run(1.0f);
    run.Sequence().Resume();
    run.Run(0.6f);
    EXPECT_LT(run.Rms(0.0f, 1.6f), CIN_RENDER_SILENT) << "before the resume";
    EXPECT_NEAR(run.Rms(1.7f, 2.2f), playing, CinRenderTolerance(playing)) << "from the resume on";
}

}  // namespace
