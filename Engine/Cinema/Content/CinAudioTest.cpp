// Audio and volume content over the running sound engine (a recording
// device): the content drives a real cue script and a real volume control.

#include "Engine/Cinema/Content/CinAudio.h"
#include "Engine/Cinema/Content/CinText.h"
#include "Engine/Cinema/Content/CinVolume.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuTestDevice.h"
#include "Engine/Audio/AuTestEventually.h"
#include "Engine/Audio/AuVolume.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinTestUtil.h"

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

// The scripts the audio content creates: the cue bytes from memory, the
// names asked for kept.
struct SCinAudioTestSounds {
    static SCinAudioTestSounds& Get() {
        static SCinAudioTestSounds s_sounds;
        return s_sounds;
    }
    static Audio::IScript* Create(const char16_t* name) {
        SCinAudioTestSounds& sounds = Get();
        sounds.names.push_back(name);
        return AudioContext()->CreateScriptFromMemory(sounds.bytes.data(), uint32_t(sounds.bytes.size()), nullptr);
    }
    std::vector<uint8_t> bytes;
    std::vector<std::u16string> names;
};

class CinAudioContent : public testing::Test {
protected:
    void SetUp() override {
        AudioLogReset();
        AudioDeviceSetOverride(&m_device);
        m_context->SetLogLevel(1);
        m_context->Init(nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_context->IsInitialized());
        // The cue "hit" sets the global property "level" to 1.5.
        SCinAudioTestSounds::Get().bytes = AuTestScriptBytes(
            "handler {\n name hit\n byteCode {\npush number 1.5\npush token level\ncall 5\n }\n}\n");
        SCinAudioTestSounds::Get().names.clear();
        m_previous = CinAudioSetSoundCreate(SCinAudioTestSounds::Create);
    }
    void TearDown() override {
        CinAudioSetSoundCreate(m_previous);
        m_context->Shutdown();
        AudioDeviceSetOverride(nullptr);
        AudioLogReset();
    }
    float Level() {
        float level = 0.0f;
        m_context->GetPropertyFloat(Token64FromStr("level"), &level);
        return level;
    }

    Audio::IContext* m_context = AudioContext();
    CAuTestDevice m_device;
    CRecordHeap m_heap;
    FCinSoundCreate m_previous = nullptr;
};

TEST_F(CinAudioContent, DrivesItsCueScriptThroughPlayEventsAndStop) {
    CAudio audio(nullptr, CinAudioTestGroup(m_heap, CONTENT_AUDIO, CIN_AUDIO_CUE_PROPERTY, 0, u"Cinema/Harbour.amsp"));
    audio.Initialize(false, 0);
    EXPECT_EQ(SCinAudioTestSounds::Get().names, std::vector<std::u16string>{u"Cinema/Harbour.amsp"});
    Audio::IScript* sound = audio.GetSound();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(AuTestEventually([&] { return audio.IsReady() == 1; }));

    audio.OnPlay();
    TriggerKeyDataV33 key{};
    key.token1 = Token64FromStr("hit");
    audio.OnTrigger(TRACK_ANIMATION_EVENTS, key);  // not the audio events: nothing
    audio.OnTrigger(TRACK_AUDIO_EVENTS, key);
    EXPECT_TRUE(AuTestEventually([&] { return Level() == 1.5f; }));

    audio.OnStop();
    EXPECT_EQ(audio.GetSound(), nullptr);
    audio.OnPlay();  // a stopped sound is made again to play
    EXPECT_EQ(SCinAudioTestSounds::Get().names.size(), 2u);
    EXPECT_NE(audio.GetSound(), nullptr);
}

TEST_F(CinAudioContent, WithoutACueNameItStaysSilentAndReady) {
    CAudio audio(nullptr, CinAudioTestGroup(m_heap, CONTENT_AUDIO, CIN_AUDIO_CUE_PROPERTY, 0, nullptr));
    audio.Initialize(false, 0);
    audio.OnPlay();
    audio.Refresh();
    EXPECT_EQ(audio.GetSound(), nullptr);
    EXPECT_EQ(audio.IsReady(), 1u);
    EXPECT_TRUE(SCinAudioTestSounds::Get().names.empty());
}

// A speaking model as the text content sees it.
class CCinAudioTestSpeaker final : public ICinSpeaker {
public:
    Token64 GetActorToken() const override { return 0x51; }
    void AttachSpeech(Audio::IScript* voice) override { speech = voice; }
    Audio::IScript* speech = nullptr;
};

TEST_F(CinAudioContent, AVoiceGoesToItsSpeakerOrPlaysAlone) {
    struct Case {
        const char* what;
        bool speaker;
    };
    for (const Case& c : {Case{"handed to the speaker, which starts it", true}, Case{"played alone", false}}) {
        SCOPED_TRACE(c.what);
        Audio::IScript* voice = SCinAudioTestSounds::Create(u"Voice/Line.amsp");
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
