// Audio and volume content over the running sound engine (a recording
// device, files served by the asset service): the content drives a real cue
// script, its sounds reach the device, and a real volume control.

#include "Engine/Cinema/Content/CinAudio.h"
#include "Engine/Cinema/Content/CinText.h"
#include "Engine/Cinema/Content/CinVolume.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuTestDevice.h"
#include "Engine/Audio/AuTestEventually.h"
#include "Engine/Audio/AuTestSounds.h"
#include "Engine/Audio/AuVolume.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinTestUtil.h"

#include "Core/Platform/Common/Sync.h"
#include "Services/Asset/Asset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Cinema;
using NPackFile::CRecordHeap;

namespace {

// A group of the type with one static property and one track.
TrackGroupDataV33* CinAudioTestGroup(CRecordHeap& heap, uint8_t type, uint8_t propertyId, uint64_t value,
                                     const char16_t* path) {
    auto* group = CinTestNew<TrackGroupDataV33>(heap);
    group->name = Token64FromStr("sound");
    group->type = type;
    PropertyDataV33* property = CinTestNewArray(heap, group->prop, 1);
    property->type = propertyId;
    property->value = value;
    if (path)
        property->pathVal.Set(heap.StrDup(path));
    return group;
}

// The recording device, counting under a lock what the update thread
// asks of it: plays, and pauses of a channel.
class CCinAudioTestDevice final : public CAuTestDevice {
public:
    bool PlaySound(Audio::SoundHandle sound, Audio::ChannelGroupHandle group, Audio::ChannelHandle* channel,
                   int32_t* error) override {
        CCritSectScope lock(m_lock);
        ++m_plays;
        return CAuTestDevice::PlaySound(sound, group, channel, error);
    }
    void SetPaused(Audio::ChannelHandle channel, bool paused) override {
        CCritSectScope lock(m_lock);
        m_pauses += paused;
        m_resumes += !paused;
        CAuTestDevice::SetPaused(channel, paused);
    }
    int Plays() {
        CCritSectScope lock(m_lock);
        return m_plays;
    }
    int Pauses() {
        CCritSectScope lock(m_lock);
        return m_pauses;
    }
    int Resumes() {
        CCritSectScope lock(m_lock);
        return m_resumes;
    }

private:
    CCritSect m_lock;
    int m_plays = 0;
    int m_pauses = 0;
    int m_resumes = 0;
};

constexpr char16_t CIN_AUDIO_TEST_CUE[] = u"Cinema/Harbour.amsp";

// The cue script "Cinema/Harbour.amsp": the cue "hit" sets the global
// property "level" to 1.5, the cue "tone00" plays a half-second tone.
const char* const kCinAudioTestCue = R"(metaSound {
  name tone00
  category effects00
  fileName {
    fileName Sounds/Tone.asnd
  }
}
handler {
  name hit
  byteCode {
push number 1.5
push token level
call 5
  }
})";

// The cue script "Cinema/Bell.amsp" starts its one meta sound, the tone
// looping for ever, as the script starts: no cue needed.
constexpr char16_t CIN_AUDIO_TEST_LOOP_CUE[] = u"Cinema/Bell.amsp";
const char* const kCinAudioTestLoopCue = R"(metaSound {
  name bell00
  category effects00
  flags 17
  loopMode 1
  fileName {
    fileName Sounds/Tone.asnd
  }
})";

// The sound engine running on the recording device, its files served by
// the asset service.
class CinAudioContent : public testing::Test {
protected:
    void SetUp() override {
        AudioLogReset();
        SAuTestScriptFiles::Get() = {};
        AssetClearBackend();
        AssetSetBackend(SAuTestScriptFiles::GetInfo, SAuTestScriptFiles::Load, nullptr, nullptr);
        CAuScriptTestEngine::Serve(u"Sounds/Tone.asnd", AuTestToneSound());
        CAuScriptTestEngine::Serve(CIN_AUDIO_TEST_CUE, AuTestScriptBytes(kCinAudioTestCue));
        CAuScriptTestEngine::Serve(CIN_AUDIO_TEST_LOOP_CUE, AuTestScriptBytes(kCinAudioTestLoopCue));
        const std::vector<uint8_t> settings = AuTestEffectsSettings();
        AudioDeviceSetOverride(&m_device);
        m_context->SetSettingsBuffer(settings.data(), uint32_t(settings.size()));
        m_context->SetLogLevel(1);
        m_context->Init(nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_context->IsInitialized());
    }
    void TearDown() override {
        m_context->Shutdown();
        m_context->SetSettingsBuffer(nullptr, 0);
        AudioDeviceSetOverride(nullptr);
        AssetClearBackend();
        AudioLogReset();
    }
    float Level() {
        float level = 0.0f;
        m_context->GetPropertyFloat(Token64FromStr("level"), &level);
        return level;
    }

    Audio::IContext* m_context = AudioContext();
    CCinAudioTestDevice m_device;
    CRecordHeap m_heap;
};

TEST_F(CinAudioContent, DrivesItsCueScriptThroughPlayEventsPauseAndStop) {
    CAudio audio(nullptr, CinAudioTestGroup(m_heap, CONTENT_AUDIO, CIN_AUDIO_CUE_PROPERTY, 0, CIN_AUDIO_TEST_CUE));
    audio.Initialize(false, 0);
    ASSERT_NE(audio.GetSound(), nullptr);
    ASSERT_TRUE(AuTestEventually([&] { return audio.IsReady() == 1; }));
    EXPECT_EQ(m_device.Plays(), 0);

    audio.OnPlay();
    TriggerKeyDataV33 key{};
    key.token1 = Token64FromStr("hit");
    audio.OnTrigger(TRACK_AUDIO_EVENTS, key);
    EXPECT_TRUE(AuTestEventually([&] { return Level() == 1.5f; }));
    key.token1 = Token64FromStr("tone00");
    audio.OnTrigger(TRACK_ANIMATION_EVENTS, key);  // not the audio events: nothing
    audio.OnTrigger(TRACK_AUDIO_EVENTS, key);
    EXPECT_TRUE(AuTestEventually([&] { return m_device.Plays() == 1; })) << "the tone never played";

    audio.OnPause();
    EXPECT_TRUE(AuTestEventually([&] { return m_device.Pauses() > 0; })) << "the tone was never paused";

    audio.OnStop();
    EXPECT_EQ(audio.GetSound(), nullptr);
    audio.OnPlay();  // a stopped sound is made again to play
    EXPECT_NE(audio.GetSound(), nullptr);
}

// Without any audio event: the play alone starts the script (its looping
// tone starts itself), a play of the playing sound starts nothing more,
// and a play of the paused sound resumes it.
TEST_F(CinAudioContent, APlayAloneStartsTheScriptLeavesAPlayingOneAndResumesAPausedOne) {
    CAudio audio(nullptr,
                 CinAudioTestGroup(m_heap, CONTENT_AUDIO, CIN_AUDIO_CUE_PROPERTY, 0, CIN_AUDIO_TEST_LOOP_CUE));
    audio.Initialize(false, 0);
    ASSERT_NE(audio.GetSound(), nullptr);
    ASSERT_TRUE(AuTestEventually([&] { return audio.IsReady() == 1; }));
    EXPECT_EQ(m_device.Plays(), 0) << "loaded, not started";

    audio.OnPlay();
    EXPECT_TRUE(AuTestEventually([&] { return m_device.Plays() == 1; })) << "the play alone started nothing";
    EXPECT_TRUE(audio.GetSound()->IsActive());

    audio.OnPlay();  // playing: left alone
    audio.OnPause();
    EXPECT_TRUE(AuTestEventually([&] { return m_device.Pauses() > 0; })) << "the tone was never paused";
    const int resumes = m_device.Resumes();
    audio.OnPlay();  // paused: resumed
    EXPECT_TRUE(AuTestEventually([&] { return m_device.Resumes() > resumes; })) << "the tone was never resumed";
    EXPECT_EQ(m_device.Plays(), 1) << "the tone was started again";
}

TEST_F(CinAudioContent, WithoutACueNameItStaysSilentAndReady) {
    CAudio audio(nullptr, CinAudioTestGroup(m_heap, CONTENT_AUDIO, CIN_AUDIO_CUE_PROPERTY, 0, nullptr));
    audio.Initialize(false, 0);
    audio.OnPlay();
    audio.Refresh();
    EXPECT_EQ(audio.GetSound(), nullptr);
    EXPECT_EQ(audio.IsReady(), 1u);
}

// A speaking model as the text content sees it.
class CCinAudioTestSpeaker final : public ICinSpeaker {
public:
    Token64 GetActorToken() const override { return 0x51; }
    void AttachVoice(Audio::IScript* voice) override { speech = voice; }
    Audio::IScript* speech = nullptr;
};

TEST_F(CinAudioContent, AVoiceGoesToItsSpeakerOrPlaysAlone) {
    struct Case {
        const char* what;
        bool speaker;
    };
    for (const Case& c : {Case{"handed to the speaker, which starts it", true}, Case{"played alone", false}}) {
        SCOPED_TRACE(c.what);
        Audio::IScript* voice = CinAudioCreateSound(CIN_AUDIO_TEST_CUE);
        ASSERT_TRUE(AuTestEventually([&] { return voice->IsLoaded(); }));
        CCinAudioTestSpeaker speaker;
        CinTextStartVoice(voice, c.speaker ? &speaker : nullptr);
        EXPECT_EQ(speaker.speech, c.speaker ? voice : nullptr);
        EXPECT_EQ(voice->IsActive(), !c.speaker);
        voice->Stop();
        voice->Release();
    }
}

TEST(CinVolumeContent, SetsItsControlsLevelFromTheVolumeTrack) {
    Audio::VolumeGroupsCreateDefault();
    CRecordHeap heap;
    const Token64 groupName = Token64FromStr("cinema");
    TrackGroupDataV33* group = CinAudioTestGroup(heap, CONTENT_VOLUME, CIN_VOLUME_GROUP_PROPERTY, groupName, nullptr);
    TrackDataV33* track = CinTestNewArray(heap, group->track, 1);
    track->type = TRACK_VOLUME;
    CinTestSetArray<CurveKeyDataV33>(heap, track->curveKey, {{0.0f, 0.25f, 0.0f, 0.0f}, {2.0f, 0.75f, 0.0f, 0.0f}});
    {
        CVolume volume(nullptr, group);
        volume.Initialize(false, 0);
        Audio::CVolumeControl* control = volume.GetControl();
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->GetGroup(), nullptr);
        EXPECT_EQ(control->GetGroup()->GetName(), groupName);

        volume.Advance(0.0f, 2.0f);
        EXPECT_FLOAT_EQ(control->GetValue(), 0.75f);
        Audio::VolumeGroupsUpdate();
        EXPECT_FLOAT_EQ(Audio::VolumeGroupGetLevel(control->GetGroup()), 0.75f);

        volume.Unload();
        EXPECT_EQ(volume.GetControl(), nullptr);
        EXPECT_EQ(Audio::VolumeGroupFindOrCreate(groupName)->GetControlCount(), 0u);
    }
    Audio::VolumeGroupsFree();
}

}  // namespace
