/*
 * Drives single sounds through their states against a recording device, test services and a clock
 * moved by hand, then checks what reached the kit. A test first sets up records, script, category
 * or emitter, starts a sound through CSoundFixture and runs it in passes. The usual path takes one
 * pass a step: loading, starting, setting up, playing; a refusal leads to idle, and distance to
 * suspended. The device keeps its calls as lines of text, operation first and values after, and
 * many expectations are look-ups in that list.
 */
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/Dsp/AuDspVoice.h"
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuSoundTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Audio;

namespace {

// One sound of a meta sound of the records, played by a test script.
class CSoundFixture {
public:
    // Each test begins with one file of one second, named in the records and present among the
    // test files. Adding the same name again gives it another length or format.
    CSoundFixture() {
        records.SetFiles({u"Sound/Step.asnd"});
        engine.files.Add(u"Sound/Step.asnd", 1.0f);
    }
    // The sounds go before the meta sound they were initialised with. This body runs before the
    // members are destroyed, so the releases still find the test engine in place.
    ~CSoundFixture() {
        for (CSound* sound : m_sounds)
            sound->Release();
        if (m_parent)
            m_parent->Release();
    }

    // Creates, initialises and plays a sound without updating it, so a test sees the state Init
    // and Play leave. The fixture owns the returned reference: a test that releases the sound
    // itself must also call Forget, or the destructor releases it a second time.
    CSound* Start(const FileNameData* entry = nullptr, bool useEntry = true) {
        // Made at the first start so that a test can still change the records and the script
        // before it. Later starts share this meta sound and do not initialise it again.
        if (!m_parent) {
            m_parent = CMetaSound::Create();
            m_parent->Init(records.data, &script);
        }
        SoundPlayParams params;
        params.category = &engine.category;
        params.metaSoundData = records.data;
        // Three cases: Start() takes entry 0, Start(Entry(2)) takes entry 2, and Start(nullptr,
        // false) passes no file name at all.
        params.fileNameData = useEntry ? (entry ? entry : records.Entry(0)) : nullptr;
        params.pitchRatio = pitchRatio;
        params.volume = volume;
        params.lowPass = lowPass;
        params.voiceBank = voiceBank;
        params.voiceId = voiceId;
        CSound* sound = CSound::Create();
        sound->Init(params, m_parent);
        sound->Play();
        m_sounds.push_back(sound);
        return sound;
    }
    // Passes of 10 ms until the sound is in that state (at most 100).
    bool RunUntil(CSound* sound, int32_t state) {
        // The state is tested before each pass, so a sound already there is not moved on. The cap
        // of 100 passes, one second of clock time, turns a sound that never arrives into a false
        // result instead of a hang.
        for (int i = 0; i < 100 && sound->GetState() != state; ++i)
            Pass(sound);
        return sound->GetState() == state;
    }
    void Pass(CSound* sound, uint32_t ms = 10) {
        // The clock moves first, so the update sees the new time; fades and the play time depend
        // on it.
        engine.clock.Pass(ms);
        sound->Update();
    }
    // The values of the channel's calls of that operation, in order.
    std::vector<std::string> Values(const std::string& operation, ChannelHandle channel) const {
        // The closing space keeps channel 1 from matching the calls of channel 12. For channel 3,
        // "SetVolume 3 0.5" yields "0.5".
        const std::string prefix = operation + " " + std::to_string(channel) + " ";
        std::vector<std::string> values;
        for (const std::string& call : engine.device.Calls()) {
            if (call.rfind(prefix, 0) == 0)
                values.push_back(call.substr(prefix.size()));
        }
        return values;
    }
    // Whether a channel was asked for in that channel group.
    bool PlayedInGroup(ChannelGroupHandle group) const {
        // The group is the last number of a PlaySound line. The leading space makes the whole
        // number count: group 5 matches "... 5" but not "... 15".
        const std::string suffix = " " + std::to_string(group);
        for (const std::string& call : engine.device.Calls()) {
            if (call.rfind("PlaySound ", 0) == 0 && call.size() > suffix.size() &&
                call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
        }
        return false;
    }
    // A sound looping for ever with a play length, audible to 100, from an
    // emitter at 50: playing, so that moving the emitter suspends it.
    CSound* StartSuspendable(CEmitter** emitter) {
        // An unlimited loop and a play length are both needed: a sound lacking either plays on
        // when its emitter moves away.
        records.data->loopMode = LOOP_MODE_FORWARD;
        records.data->flags = META_SOUND_FLAG_LOOP_UNLIMITED | META_SOUND_FLAG_ATTENUATION_ALL;
        records.SetFalloff(records.OwnAttenuation()->volumeB, 100.0f);
        CAuTestMetaSound::SetRange(records.data->playLength, 30.0f, 30.0f);
        *emitter = engine.Emitter(50.0f);
        script.emitter = *emitter;
        CSound* sound = Start();
        EXPECT_TRUE(RunUntil(sound, CSound::STATE_PLAYING));
        return sound;
    }
    // The test released the sound itself.
    void Forget(CSound* sound) { std::erase(m_sounds, sound); }
    float LastFloat(const std::string& operation, ChannelHandle channel) const {
        const std::vector<std::string> values = Values(operation, channel);
        // Without such a call the answer is NAN, which equals nothing and is near nothing, so an
        // expectation on the value fails instead of passing on a made-up 0.
        return values.empty() ? NAN : std::stof(values.back());
    }

    CAuTestMetaSound records;
    // Built from the records, so it has to stay declared after them: members are constructed in
    // order of declaration and destroyed in reverse.
    CAuSoundTestEngine engine{records};
    CAuTestScript script;
    float pitchRatio = 1.0f;
    float volume = 1.0f;
    float lowPass = 0.0f;
    CBankHeaderData* voiceBank = nullptr;  // not owned
    int32_t voiceId = 0;

private:
    CMetaSound* m_parent = nullptr;
    std::vector<CSound*> m_sounds;
};

TEST(AuSound, WithoutAFileNameWarnsAndIsFinishedAfterTheNextUpdate) {
    CSoundFixture f;
    CSound* sound = f.Start(nullptr, false);
    EXPECT_TRUE(f.engine.log.Saw(u"Warning: CSound: Could not initialize sound.  No valid filename."));
    // The pending play request alone keeps the idle sound from counting as finished. The next
    // update clears it, which gives the owner one pass before it may drop the sound.
    EXPECT_FALSE(sound->IsFinished());  // play requested
    f.Pass(sound);
    EXPECT_EQ(sound->GetState(), CSound::STATE_IDLE);
    EXPECT_TRUE(sound->IsFinished());
    EXPECT_EQ(f.engine.device.CallCount("PlaySound"), 0u);
}

TEST(AuSound, NamesLeavingTheGameDataAreRefused) {
    CSoundFixture f;
    // One name climbs out with "..", one is absolute and one begins with a drive. All three have
    // to end like a missing name, with the same warning and a finished sound.
    f.records.SetFiles({u"../../etc/passwd", u"/tmp/x.asnd", u"C:\\x.asnd"});
    for (unsigned i = 0; i < 3; ++i) {
        CSound* sound = f.Start(f.records.Entry(i));
        EXPECT_TRUE(f.engine.log.Saw(u"Warning: CSound: Could not initialize sound.  No valid filename.")) << i;
        f.Pass(sound);
        EXPECT_TRUE(sound->IsFinished()) << i;
    }
}

TEST(AuSound, LoadsSetsUpAndPlaysThroughItsStates) {
    CSoundFixture f;
    CSound* sound = f.Start();
    EXPECT_TRUE(f.engine.log.Saw(u"Info: CSound: Initializing sound Sound/Step.asnd"));
    // Init has already asked the pool and begun loading; from here one pass moves the sound one
    // state further, and the calls counted after a pass belong to that step.
    EXPECT_EQ(sound->GetState(), CSound::STATE_LOADING);
    EXPECT_EQ(f.engine.services.poolStarts, 1u);
    f.Pass(sound);
    EXPECT_EQ(sound->GetState(), CSound::STATE_STARTING);
    EXPECT_EQ(f.engine.device.CallCount("CreateMemorySound"), 1u);
    f.Pass(sound);
    EXPECT_EQ(sound->GetState(), CSound::STATE_SETTING_UP);
    // The channel exists from this state on but has not started, so its group, priority and other
    // settings are in place before anything is heard.
    ASSERT_NE(sound->GetChannel(), 0u);
    const ChannelHandle channel = sound->GetChannel();
    EXPECT_EQ(f.engine.device.CallCount("SetSoundGroup"), 1u);
    EXPECT_EQ(f.Values("SetPriority", channel).size(), 1u);
    f.Pass(sound);
    EXPECT_EQ(sound->GetState(), CSound::STATE_PLAYING);
    EXPECT_TRUE(f.engine.log.Saw(u"Info: CSound: Playing sound Sound/Step.asnd"));
    EXPECT_EQ(f.engine.device.CallCount("Start"), 1u);
    f.Pass(sound);
    EXPECT_EQ(f.LastFloat("SetVolume", channel), 1.0f);
    EXPECT_FALSE(sound->IsFinished());
    EXPECT_TRUE(sound->IsAudible());
    EXPECT_GT(f.engine.services.poolRefreshes, 0u);
    // The channel ends: back to setting up, and finished.
    f.engine.device.channelSeconds = 0.0f;
    // With channelSeconds at 0 the device reports the channel as ended. The sound returns to
    // setting up, not to idle, and since no play is pending it counts as finished.
    f.Pass(sound);
    EXPECT_EQ(sound->GetState(), CSound::STATE_SETTING_UP);
    EXPECT_TRUE(sound->IsFinished());
}

// Short data plays from memory and is shared under ("csrc", name,
// category, flags); long data and external entries stream, one kit sound
// each.
TEST(AuSound, ChoosesItsCreationFlagsAndSharesShortData) {
    struct Case {
        const char* what;
        float seconds;
        uint8_t format;
        uint8_t loopMode;
        bool emitter;
        uint32_t flags;
        size_t kitSounds;  // made for two sounds of the same file
    };
    // The rows vary one property of the plain short sound: length, format, loop mode or emitter.
    // The last number is 1 where two sounds share a kit sound and 2 for the stream, which cannot
    // be shared because each playing sound reads at its own position.
    const Case cases[] = {
        {"short", 1.0f, 1, 0, false, 0, 1},
        {"long", 11.0f, 1, 0, false, SOUND_FLAG_STREAM, 2},
        {"decode", 1.0f, SOUND_FORMAT_DECODE, 0, false, SOUND_FLAG_SAMPLE, 1},
        {"bidirectional loop", 1.0f, 1, LOOP_MODE_BIDI, false, SOUND_FLAG_SAMPLE, 1},
        {"3D", 1.0f, 1, 0, true, SOUND_FLAG_3D, 1},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        f.engine.files.Add(u"Sound/Step.asnd", c.seconds, c.format);
        f.records.data->loopMode = c.loopMode;
        if (c.emitter)
            f.script.emitter = f.engine.Emitter(1.0f);
        CSound* first = f.Start();
        CSound* second = f.Start();
        f.Pass(first);
        f.Pass(second);
        std::vector<std::string> creations;
        for (const std::string& call : f.engine.device.Calls()) {
            if (call.rfind("CreateMemorySound", 0) == 0)
                creations.push_back(call);
        }
        // An assertion that stops the test, because the next line reads the first entry of the
        // list.
        ASSERT_EQ(creations.size(), c.kitSounds) << c.what;
        EXPECT_EQ(creations[0], "CreateMemorySound 64 " + std::to_string(c.flags)) << c.what;
        EXPECT_EQ(first->GetData(), second->GetData()) << c.what;  // one data object
        // The data above is one object in all rows, streams included; what is made per sound for a
        // stream is the source and its kit sound.
        EXPECT_EQ(first->GetSource() == second->GetSource(), c.kitSounds == 1) << c.what;
    }
}

TEST(AuSound, AMissingFileEndsTheSound) {
    CSoundFixture f;
    f.records.SetFiles({u"Sound/Missing.asnd"});
    CSound* sound = f.Start();
    // The failure shows as early as Init. The sound is idle at once, yet it takes one more update
    // before it is finished, as the play request is still open.
    EXPECT_EQ(sound->GetState(), CSound::STATE_IDLE);
    f.Pass(sound);
    EXPECT_TRUE(sound->IsFinished());
}

// The category's audible limit refuses channels routinely (Info); other
// refusals warn. Both end the sound.
TEST(AuSound, ARefusedChannelEndsTheSound) {
    struct Case {
        int32_t error;
        std::u16string line;
    };
    const Case cases[] = {
        {PLAY_ERROR_MAX_AUDIBLE, u"Info: CSound: Reached category limit with sound file Sound/Step.asnd"},
        {PLAY_ERROR_OTHER, u"Warning: CSound: Could not create audio channel from file Sound/Step.asnd"},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        f.engine.device.SetPlayError(c.error);
        CSound* sound = f.Start();
        // The first pass makes the kit sound and the second asks for a channel, which is where the
        // set error strikes.
        f.Pass(sound);
        f.Pass(sound);
        EXPECT_TRUE(f.engine.log.Saw(c.line));
        EXPECT_EQ(sound->GetState(), CSound::STATE_IDLE);
        // Idle alone is not enough: a further update has to clear the play request before the
        // sound counts as finished.
        f.Pass(sound);
        EXPECT_TRUE(sound->IsFinished());
    }
}

TEST(AuSound, AKitSoundThatFailsToLoadEndsTheSound) {
    CSoundFixture f;
    f.engine.device.SetSoundState(SOUND_STATE_LOADING);
    CSound* sound = f.Start();
    // Two passes instead of one, to show that the sound waits in the starting state as long as the
    // kit is loading and does not count as finished meanwhile.
    f.Pass(sound);
    f.Pass(sound);
    EXPECT_EQ(sound->GetState(), CSound::STATE_STARTING);
    EXPECT_FALSE(sound->IsFinished());
    f.engine.device.SetSoundState(SOUND_STATE_ERROR);
    // A source in error counts as ready, so the waiting ends here and the sound has to look at the
    // state to tell that there is nothing to play.
    f.Pass(sound);
    EXPECT_TRUE(f.engine.log.Saw(u"Error: CSound: Could not create audio source from file Sound/Step.asnd"));
    EXPECT_EQ(sound->GetState(), CSound::STATE_IDLE);
}

TEST(AuSound, ARefusingSoundPoolLeavesTheSoundIdle) {
    CSoundFixture f;
    f.engine.services.poolAccepts = false;
    CSound* sound = f.Start();
    EXPECT_EQ(sound->GetState(), CSound::STATE_IDLE);
    // The pool is asked before any kit sound is made, so a refusal leaves nothing to undo.
    EXPECT_EQ(f.engine.device.CallCount("CreateMemorySound"), 0u);
    f.Pass(sound);
    EXPECT_TRUE(sound->IsFinished());
}

// A sound that never ends by itself and has a play length is suspended
// beyond 1.1 x its audible distance and set up again inside it.
TEST(AuSound, SuspendsNeverEndingSoundsOutOfRangeAndResumesThem) {
    struct Case {
        const char* what;
        uint8_t loopMode;
        uint32_t flags;
        bool playLength;
        bool suspends;
    };
    // Unlimited looping and unlimited repeating both suspend, but each needs its play length. A
    // limited loop or repeat ends by itself and so plays on, even out of range.
    const Case cases[] = {
        {"looping with a play length", LOOP_MODE_FORWARD, META_SOUND_FLAG_LOOP_UNLIMITED, true, true},
        {"looping without a play length", LOOP_MODE_FORWARD, META_SOUND_FLAG_LOOP_UNLIMITED, false, false},
        {"repeating for ever", 0, META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_REPEAT_UNLIMITED, true, true},
        {"repeating a few times", 0, META_SOUND_FLAG_REPEAT, true, false},
        {"looping a few times", LOOP_MODE_FORWARD, 0, true, false},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        f.records.data->loopMode = c.loopMode;
        f.records.data->flags = c.flags | META_SOUND_FLAG_VOLUME_A;
        // The falloff ends at 100, and that becomes the audible distance because the flag selects
        // this record. The sound is then suspended beyond 110.
        f.records.SetFalloff(f.records.OwnAttenuation()->volumeA, 100.0f);
        if (c.playLength)
            CAuTestMetaSound::SetRange(f.records.data->playLength, 30.0f, 30.0f);
        CEmitter* emitter = f.engine.Emitter(50.0f);
        f.script.emitter = emitter;
        CSound* sound = f.Start();
        EXPECT_EQ(sound->GetAudibleDistance(), 100.0f) << c.what;
        ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING)) << c.what;
        // 120 lies beyond 1.1 x 100 = 110. Values between 100 and 110 would leave a playing sound
        // alone, so one hovering at the edge does not flip at each pass.
        f.engine.services.subMixes[emitter].distance = 120.0f;
        f.Pass(sound);
        f.engine.log.Take();
        EXPECT_EQ(sound->GetState() == CSound::STATE_SUSPENDED, c.suspends) << c.what;
        if (!c.suspends)
            continue;
        // A suspended sound holds neither channel nor data, yet it must not count as finished, or
        // its owner would drop it before it could come back.
        EXPECT_EQ(sound->GetChannel(), 0u);
        EXPECT_EQ(sound->GetData(), nullptr);
        EXPECT_FALSE(sound->IsFinished());
        // Staying at 120 must change nothing: the sound neither resumes nor ends.
        f.Pass(sound);
        EXPECT_EQ(sound->GetState(), CSound::STATE_SUSPENDED);
        f.engine.services.subMixes[emitter].distance = 90.0f;
        // At 90 the sound is inside its range again and loads from the beginning, hence the run
        // through all states below.
        f.Pass(sound);
        EXPECT_TRUE(f.engine.log.Saw(u"Info: CSound: Reinitializing sound Sound/Step.asnd at 90.000000 / 100.000000 distance"))
            << c.what;
        EXPECT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING)) << c.what;
    }
}

TEST(AuSound, LogsTheSuspendLine) {
    CSoundFixture f;
    CEmitter* emitter = nullptr;
    CSound* sound = f.StartSuspendable(&emitter);
    ASSERT_EQ(sound->GetState(), CSound::STATE_PLAYING);
    f.engine.services.subMixes[emitter].distance = 120.0f;
    f.Pass(sound);
    // The line gives the current distance first and the audible distance second; the limit of 110
    // that was compared does not appear in it.
    EXPECT_TRUE(f.engine.log.Saw(u"Info: CSound: Suspending sound Sound/Step.asnd at 120.000000 / 100.000000 distance"));
}

TEST(AuSound, AnEmitterAlreadyOutOfRangeSuspendsAtOnce) {
    CSoundFixture f;
    f.records.data->flags = META_SOUND_FLAG_VOLUME_A;
    f.records.SetFalloff(f.records.OwnAttenuation()->volumeA, 100.0f);
    // 150 is beyond 110 from the start. No unlimited loop or repeat is set here, so at the start
    // the distance suspends even a sound that would go on playing once begun.
    f.script.emitter = f.engine.Emitter(150.0f);
    CSound* sound = f.Start();
    EXPECT_EQ(sound->GetState(), CSound::STATE_SUSPENDED);
    // The sound is suspended before the pool is asked, so it takes no place in the pool while it
    // cannot be heard.
    EXPECT_EQ(f.engine.services.poolStarts, 0u);
}

TEST(AuSound, ThePitchSumClampsToItsBounds) {
    struct Case {
        float ratio;
        float parameter;
        float script;
        float expected;
    };
    // The three pitches add their offsets from 1 and do not multiply: 1.5, 1 and 1.25 give 1 + 0.5
    // + 0 + 0.25 = 1.75. Three halves give -0.5, raised to 0.25; 4, 4 and 1 give 7, cut to 4. The
    // first row lands exactly on the upper bound.
    const Case cases[] = {
        {2.0f, 2.0f, 2.0f, 4.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
        {1.5f, 1.0f, 1.25f, 1.75f},
        {0.5f, 0.5f, 0.5f, 0.25f},
        {4.0f, 4.0f, 1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        f.pitchRatio = c.ratio;
        f.records.data->pitch.value = c.parameter;
        f.script.pitch = c.script;
        CSound* sound = f.Start();
        ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
        f.Pass(sound);
        EXPECT_FLOAT_EQ(f.LastFloat("SetFrequencyRatio", sound->GetChannel()), c.expected) << c.ratio;
    }
}

// Occlusion = 1 - (1 - emitter occlusion) x openness; flag 0x8000 leaves the
// emitter's share out but the low-pass openness still counts.
TEST(AuSound, OcclusionFollowsTheEmitterUnlessTheFlagLeavesItOut) {
    struct Case {
        uint32_t flags;
        float lowPass;
        float expected;
    };
    // Openness is 1 minus the low-pass. With occlusion 0.5 and low-pass 0.5 that makes 1 - 0.5 x
    // 0.5 = 0.75; with the flag the emitter counts as 0, leaving 1 - 1 x 0.5 = 0.5.
    const Case cases[] = {
        {0, 0.0f, 0.5f},
        {0, 0.5f, 0.75f},
        {META_SOUND_FLAG_NO_EMITTER_OCCLUSION, 0.0f, 0.0f},
        {META_SOUND_FLAG_NO_EMITTER_OCCLUSION, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        f.records.data->flags = c.flags;
        f.lowPass = c.lowPass;
        CEmitter* emitter = f.engine.Emitter(1.0f);
        f.engine.services.subMixes[emitter].occlusion = 0.5f;
        f.script.emitter = emitter;
        CSound* sound = f.Start();
        ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
        f.Pass(sound);
        const std::vector<std::string> values = f.Values("SetOcclusion", sound->GetChannel());
        ASSERT_FALSE(values.empty());
        float direct = 0.0f, reverb = 0.0f;
        // One call carries the direct and the reverb share. Both have to parse, or the comparisons
        // below would run on the zeros they start with.
        ASSERT_EQ(sscanf(values.back().c_str(), "%f %f", &direct, &reverb), 2);
        EXPECT_FLOAT_EQ(direct, c.expected) << c.flags << " " << c.lowPass;
        EXPECT_FLOAT_EQ(reverb, c.expected) << c.flags << " " << c.lowPass;
    }
}

// Each attenuation parameter comes from the meta sound's own record when
// its flags select it, else from the category's; with neither it keeps its
// default instead of reading a null record.
TEST(AuSound, AttenuationParametersComeFromTheSelectedRecordOrKeepTheirDefault) {
    struct Case {
        const char* what;
        bool own;
        uint32_t flags;
        bool category;
        float expectedVolume;
    };
    // The own record holds 0.25 and the category's 0.5, so the value heard names its source. An
    // own record whose flag is not set is passed over for the category's, and a set flag without
    // an own record falls back to it as well.
    const Case cases[] = {
        {"own, selected", true, META_SOUND_FLAG_VOLUME_A, true, 0.25f},
        {"own, all selected", true, META_SOUND_FLAG_ATTENUATION_ALL, true, 0.25f},
        {"own, not selected", true, 0, true, 0.5f},
        {"category only", false, META_SOUND_FLAG_VOLUME_A, true, 0.5f},
        {"neither", false, 0, false, 1.0f},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        f.records.data->flags = c.flags;
        if (c.own)
            f.records.OwnAttenuation()->volumeA.value = 0.25f;
        AttenuationData* categoryAttenuation = f.records.NewAttenuation();
        categoryAttenuation->volumeA.value = 0.5f;
        // Volume B and the 3D pan are held at 1 so that the volume sent to the channel is volume A
        // alone and can be compared with the parameter directly.
        categoryAttenuation->volumeB.value = 1.0f;
        categoryAttenuation->pan3D.value = 1.0f;
        if (c.own)
            f.records.OwnAttenuation()->volumeB.value = 1.0f;
        f.engine.category.attenuation = c.category ? categoryAttenuation : nullptr;
        // Created before the sound starts, so that an assertion raised during Init is counted as
        // well.
        CAssertCatcher asserts;
        CSound* sound = f.Start();
        ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING)) << c.what;
        f.Pass(sound);
        EXPECT_FLOAT_EQ(sound->GetParam(CSound::PARAM_VOLUME_A).GetValue(), c.expectedVolume) << c.what;
        EXPECT_FLOAT_EQ(f.LastFloat("SetVolume", sound->GetChannel()), c.expectedVolume) << c.what;
        EXPECT_EQ(asserts.Count(), 0u) << c.what;
    }
}

TEST(AuSound, WithoutAnyAttenuationEveryParameterKeepsItsDefault) {
    CSoundFixture f;
    // Setting all these flags selects the own record for each parameter, though none was made, and
    // the category has none either. The two repeat flags are left out because they change how the
    // sound plays, not where its parameters come from.
    f.records.data->flags = 0xFFFFFFFF & ~(META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_REPEAT_UNLIMITED);
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    f.Pass(sound);
    // Doppler comes from a record too; with none to read, no level is sent and the channel keeps
    // what the kit gave it.
    EXPECT_EQ(f.engine.device.CallCount("SetDopplerLevel"), 0u);
    EXPECT_EQ(sound->GetParam(CSound::PARAM_LOW_PASS).GetValue(), 0.0f);
    EXPECT_EQ(sound->GetParam(CSound::PARAM_HIGH_PASS).GetValue(), 0.0f);
    EXPECT_EQ(sound->GetParam(CSound::PARAM_PAN_3D).GetValue(), 1.0f);
    EXPECT_EQ(sound->GetParam(CSound::PARAM_REVERB).GetValue(), 1.0f);
    EXPECT_EQ(sound->GetParam(CSound::PARAM_SPREAD_3D).GetValue(), 0.0f);
    EXPECT_EQ(sound->GetParam(CSound::PARAM_VOLUME_A).GetValue(), 1.0f);
    EXPECT_EQ(sound->GetParam(CSound::PARAM_VOLUME_B).GetValue(), 1.0f);
    EXPECT_EQ(sound->GetAudibleDistance(), AUDIO_AUDIBLE_DISTANCE_NONE);
}

// positionMode 0 is 3D only with an emitter; 1 and 2 always, 1
// head-relative; 2 follows the listener at a random offset.
TEST(AuSound, PositionModesSetThe3DChannel) {
    struct Case {
        uint8_t mode;
        bool emitter;
        const char* is3D;
        bool placed;      // SetChannelPosition each pass
        bool panLevel;    // SetPanLevel and SetSpread
        bool fromSubMix;  // played in the emitter's sub-mix group
    };
    // Emitter mode without an emitter is the one 2D row. Following the listener ignores the
    // emitter's sub-mix even when there is one and plays in the category's output group.
    const Case cases[] = {
        {POSITION_MODE_EMITTER, false, "false", false, false, false},
        {POSITION_MODE_EMITTER, true, "true", false, true, true},
        {POSITION_MODE_HEAD_RELATIVE, false, "true", true, false, false},
        {POSITION_MODE_HEAD_RELATIVE, true, "true", true, true, true},
        {POSITION_MODE_FOLLOW_LISTENER, true, "true", true, true, false},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        f.records.data->positionMode = c.mode;
        // Lower and upper bound are equal, so the random offset has a known length of 3 whatever
        // its direction.
        CAuTestMetaSound::SetRange(f.records.data->positionRange, 3.0f, 3.0f);
        f.engine.services.listener = {10.0f, 0.0f, 0.0f};
        if (c.emitter)
            f.script.emitter = f.engine.Emitter(1.0f);
        CSound* sound = f.Start();
        ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING)) << int(c.mode);
        f.Pass(sound);
        const ChannelHandle channel = sound->GetChannel();
        EXPECT_EQ(f.Values("SetHeadRelative", channel), std::vector<std::string>{std::to_string(c.mode)});
        EXPECT_EQ(f.Values("Set3D", channel), std::vector<std::string>{c.is3D}) << int(c.mode);
        const size_t placements = f.Values("SetChannelPosition", channel).size();
        // The count is exact, so a placement too many or too few shows: by now the following sound
        // has been placed twice and the head-relative one once.
        EXPECT_EQ(placements, c.placed ? (c.mode == POSITION_MODE_FOLLOW_LISTENER ? 2u : 1u) : 0u) << int(c.mode);
        EXPECT_EQ(f.Values("SetPanLevel", channel).empty(), !c.panLevel) << int(c.mode);
        EXPECT_EQ(f.Values("SetSpread", channel).empty(), !c.panLevel) << int(c.mode);
        EXPECT_EQ(f.PlayedInGroup(f.engine.services.subMixGroup), c.fromSubMix) << int(c.mode);
        // The counterpart of the line above: a channel is asked for in one of the two groups and
        // never in both.
        EXPECT_EQ(f.PlayedInGroup(f.engine.category.values.outputGroup), !c.fromSubMix) << int(c.mode);
        if (c.mode == POSITION_MODE_FOLLOW_LISTENER) {
            // The distance is that of the random offset, 3, and not the emitter's 1.
            EXPECT_FLOAT_EQ(sound->GetDistance(), 3.0f);
        }
    }
}

// The kit may play compressed data in place: the source holds a reference
// on the data it was made from, so the cache cannot free the bytes under a
// playing source, and a sound lets go of both when it goes.
TEST(AuSound, TheSourceKeepsItsDataWhileTheSoundPlaysAndBothAreReleased) {
    CSoundFixture f;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    // The getters answer const objects, but the test takes a reference of its own and gives it
    // back, which changes the count.
    CSoundData* data = const_cast<CSoundData*>(sound->GetData());
    CSoundSource* source = const_cast<CSoundSource*>(sound->GetSource());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetData(), data);
    EXPECT_EQ(data->GetRefCount(), 3u);    // the cache, the sound, the source
    EXPECT_EQ(source->GetRefCount(), 2u);  // the cache, the sound
    // A flush while the sound plays evicts neither: the sound touches both.
    AudioCacheFlush();
    // The pass has to come between the flush and the cache's update: in it the sound touches its
    // data and source, which marks them as used since the flush.
    f.Pass(sound);
    AudioCacheUpdate();
    EXPECT_TRUE(data->IsCached());
    EXPECT_TRUE(source->IsCached());
    // A reference of the test's own keeps the data readable to the end, whatever the cache
    // decides, so the counts below can be asked without touching a freed object.
    data->AddRef();
    // Stopped first and released after, so the channel no longer plays when the sound gives up its
    // source.
    sound->StopNow();
    sound->Release();
    f.Forget(sound);
    EXPECT_EQ(data->GetRefCount(), 3u);    // the cache, the source, the test
    EXPECT_EQ(source->GetRefCount(), 1u);  // the cache
    // The cache walks from the oldest: the data, still held by the source,
    // stays; the source goes and lets go of the data.
    AudioCacheFlush();
    AudioCacheUpdate();
    EXPECT_TRUE(data->IsCached());
    EXPECT_EQ(data->GetRefCount(), 2u);  // the cache, the test
    EXPECT_NE(data->GetAudioBytes(), nullptr);
    data->Release();
}

TEST(AuSound, LoopCountsAndPoints) {
    struct Case {
        uint32_t flags;
        uint32_t loopCount;
        std::string expected;
    };
    // The record counts plays and the kit counts repeats, hence 3 becomes 2 and 1 becomes 0. A
    // count of 0 must not turn into -1, which the kit takes as for ever; that value is kept for
    // the unlimited flag, which overrides the count.
    const Case cases[] = {
        {META_SOUND_FLAG_LOOP_UNLIMITED, 3, "-1"},
        {0, 3, "2"},
        {0, 1, "0"},
        {0, 0, "0"},  // not for ever: a count of 0 plays once
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        f.records.data->flags = c.flags;
        f.records.data->loopCount = c.loopCount;
        f.records.data->loopMode = LOOP_MODE_FORWARD;
        CSound* sound = f.Start();
        ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
        EXPECT_EQ(f.Values("SetLoopCount", sound->GetChannel()), std::vector<std::string>{c.expected}) << c.loopCount;
        EXPECT_EQ(f.Values("SetLoopMode", sound->GetChannel()), std::vector<std::string>{"1"});
    }
}

TEST(AuSound, StartOffsetsSeekAndDelay) {
    CSoundFixture f;
    f.engine.files.Add(u"Sound/Step.asnd", 1.0f, 1, 0.5f);
    // Lower and upper bound are equal, so the random start offset is exactly 0.25. It differs from
    // the file's own 0.5, which shows below that the record's value seeks and the file's value
    // delays the start.
    CAuTestMetaSound::SetRange(f.records.data->startTimeOffset, 0.25f, 0.25f);
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    EXPECT_EQ(f.Values("Seek", sound->GetChannel()), std::vector<std::string>{"0.25"});
    EXPECT_EQ(f.Values("StartDelayed", sound->GetChannel()), std::vector<std::string>{"0.5"});
    EXPECT_TRUE(f.engine.log.Saw(u"Info: CSound: Setting time offset of 0.250000 for file Sound/Step.asnd"));
}

// The channel fades in over channelFadeIn, and StopWithFade fades it out
// over channelFadeOut before it stops.
TEST(AuSound, ChannelFadesInAndOut) {
    CSoundFixture f;
    f.records.data->channelFadeIn = 0.1f;
    f.records.data->channelFadeOut = 0.2f;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    const ChannelHandle channel = sound->GetChannel();
    // Sent before the channel starts: the kit's channels start at full volume.
    ASSERT_FALSE(f.Values("SetVolume", channel).empty());
    // The very first volume has to be 0: a later one would let the start of the sound through at
    // full level.
    EXPECT_EQ(f.Values("SetVolume", channel).front(), "0");
    // Half of the fade-in of 100 ms gives 0.5, and the next 50 ms complete it.
    f.Pass(sound, 50);
    EXPECT_NEAR(f.LastFloat("SetVolume", channel), 0.5f, 0.01f);
    f.Pass(sound, 50);
    EXPECT_NEAR(f.LastFloat("SetVolume", channel), 1.0f, 0.01f);
    sound->StopWithFade();
    // The repeated call must neither restart the fade nor cut it short: 100 of 200 ms still give
    // 0.5 below.
    sound->StopWithFade();  // once
    EXPECT_TRUE(sound->IsFadingOut());
    f.Pass(sound, 100);
    EXPECT_NEAR(f.LastFloat("SetVolume", channel), 0.5f, 0.01f);
    EXPECT_FALSE(f.engine.device.IsStopped(channel));
    f.Pass(sound, 100);
    // The pass that reaches 0 still sends that volume with the channel running; the stop follows
    // in the next pass, so the channel is silent before it ends.
    EXPECT_NEAR(f.LastFloat("SetVolume", channel), 0.0f, 0.01f);
    f.Pass(sound, 10);
    EXPECT_TRUE(f.engine.device.IsStopped(channel));
    EXPECT_EQ(sound->GetState(), CSound::STATE_IDLE);
    EXPECT_TRUE(sound->IsFinished());
}

TEST(AuSound, StopWithoutAFadeStopsAtOnce) {
    CSoundFixture f;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    const ChannelHandle channel = sound->GetChannel();
    // With a fade-out time of 0 there is nothing to wait for: the channel stops inside the call,
    // and the sound is finished without another update.
    sound->StopWithFade();
    EXPECT_TRUE(f.engine.device.IsStopped(channel));
    EXPECT_EQ(sound->GetChannel(), 0u);
    EXPECT_TRUE(sound->IsFinished());
}

TEST(AuSound, PauseAndResumeTheChannelOnce) {
    CSoundFixture f;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    const ChannelHandle channel = sound->GetChannel();
    sound->Pause();
    sound->Pause();
    // A single entry although Pause was called twice: the sound remembers that it is paused and
    // does not tell the kit again. Resume below behaves the same way.
    EXPECT_EQ(f.Values("SetPaused", channel), std::vector<std::string>{"true"});
    EXPECT_FALSE(sound->IsAudible());
    const size_t calls = f.engine.device.Calls().size();
    f.Pass(sound);
    EXPECT_EQ(f.engine.device.Calls().size(), calls);  // a paused sound sends nothing
    sound->Resume();
    sound->Resume();
    EXPECT_EQ(f.Values("SetPaused", channel), (std::vector<std::string>{"true", "false"}));
}

// The volume is the product of the channel fade, the meta sound's volume,
// the parameters, the focus factor, the category volume and the play
// volume; the reverb room adds the reverb parameter's millibels.
TEST(AuSound, VolumeAndReverbCombineTheirFactors) {
    CSoundFixture f;
    f.volume = 0.5f;
    f.script.volume = 0.8f;
    f.engine.category.values.volume = 0.5f;
    f.engine.category.values.nonFocusGain = 0.5f;
    f.engine.category.values.reverbDirect = -100.0f;
    f.engine.category.values.reverbRoom = -200.0f;
    f.records.data->flags = META_SOUND_FLAG_REVERB;
    f.records.OwnAttenuation()->reverb.value = 0.1f;
    CEmitter* emitter = f.engine.Emitter(1.0f);
    // At enable fade 0 the non-focus gain counts in full, here 0.5; at 1 the focus factor would be
    // 1 and the gain would have no effect.
    f.engine.services.subMixes[emitter].enableFade = 0.0f;  // focus = 0.5
    f.script.emitter = emitter;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    f.Pass(sound);
    // 0.5 play volume x 0.8 script volume x 0.5 category volume x 0.5 focus = 0.1.
    EXPECT_FLOAT_EQ(f.LastFloat("SetVolume", sound->GetChannel()), 0.5f * 0.8f * 0.5f * 0.5f);
    // The reverb of 0.1 is 2000 x log10(0.1) = -2000 millibels; added to the room's -200 that
    // gives -2200. The direct level stays at the category's -100.
    EXPECT_EQ(f.Values("SetChannelReverb", sound->GetChannel()).back(), "-100 -2200");
}

TEST(AuSound, AnEngineStreamPlaysSilenceFromItsReadCallback) {
    CSoundFixture f;
    f.records.data->playbackMode = PLAYBACK_MODE_DSP_STREAM;
    CSound* sound = f.Start(nullptr, false);
    // An engine stream needs no file name and skips the loading state, because there is no data to
    // wait for.
    EXPECT_EQ(sound->GetState(), CSound::STATE_STARTING);
    EXPECT_EQ(f.engine.device.CallCount("CreateMemorySound 0 2"), 1u);
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    uint8_t buffer[16];
    // Filled with a value other than 0, so the 16 zeros counted afterwards must have been written
    // by Read.
    std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xAB));
    sound->Read(2, buffer, sizeof(buffer));
    EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), 0), 16);
    // The kit sound calls the sound back: it goes with the sound, never
    // kept by the cache.
    EXPECT_FALSE(sound->GetSource()->IsCached());
    // The list is cleared so that the one ReleaseSound counted below belongs to the sound's own
    // release.
    f.engine.device.ClearCalls();
    sound->Release();
    f.Forget(sound);
    EXPECT_EQ(f.engine.device.CallCount("ReleaseSound"), 1u);
}

TEST(AuSound, AnEngineStreamTheDeviceRefusesEndsTheSound) {
    CSoundFixture f;
    f.records.data->playbackMode = PLAYBACK_MODE_DSP_STREAM;
    f.engine.device.SetCreateFails(true);
    CSound* sound = f.Start(nullptr, false);
    // The refusal comes back within Init, so the sound is idle before its first update.
    EXPECT_EQ(sound->GetState(), CSound::STATE_IDLE);
    EXPECT_TRUE(f.engine.log.Saw(u"Error: CSound: Could not create DSP source.  Device source creation error."));
}

// An external playlist's entry streams from disk; any other audio type is
// refused without creating anything.
TEST(AuSound, ExternalFilesStreamOnlyWhenMarkedSo) {
    // Both rounds use the same path and differ in the entry's audio type alone, which decides
    // between streaming and refusal.
    for (const uint8_t audioType : {uint8_t(1), uint8_t(0)}) {
        CSoundFixture f;
        f.records.SetFiles({u"/home/user/Music/song.ogg"});
        f.records.Entry(0)->audioType = audioType;
        // Built by hand, because Start sets no file source. The sound and its meta sound are
        // therefore unknown to the fixture and released at the end of the round, the sound first.
        SoundPlayParams params;
        // Catches the expected assertion of the refused round, so it can be checked by its text.
        CAssertCatcher asserts;
        CMetaSound* parent = CMetaSound::Create();
        parent->Init(f.records.data, &f.script);
        params.category = &f.engine.category;
        params.metaSoundData = f.records.data;
        // This source is what lets an absolute path through; with the default source such a name
        // is refused.
        params.fileSource = FILE_SOURCE_DISK_EXTERNAL;
        params.fileNameData = f.records.Entry(0);
        CSound* sound = CSound::Create();
        sound->Init(params, parent);
        if (audioType == 1) {
            EXPECT_EQ(f.engine.device.CallCount("CreateFileSound /home/user/Music/song.ogg 1"), 1u);
            EXPECT_EQ(sound->GetState(), CSound::STATE_STARTING);
        } else {
            EXPECT_TRUE(asserts.Saw("We should only be streaming external audio files."));
            EXPECT_EQ(f.engine.device.CallCount("CreateFileSound"), 0u);
            EXPECT_EQ(sound->GetState(), CSound::STATE_IDLE);
        }
        sound->Release();
        parent->Release();
    }
}

TEST(AuSound, ReleaseOfTheLastReferenceStopsTheChannel) {
    CSoundFixture f;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    const ChannelHandle channel = sound->GetChannel();
    // Taken while the sound still lives. The difference after the release is the size of one
    // CSound, so the object itself was freed and not merely stopped.
    const int64_t bytes = AudioObjectBytesGet();
    sound->Release();
    f.Forget(sound);
    EXPECT_TRUE(f.engine.device.IsStopped(channel));
    EXPECT_EQ(AudioObjectBytesGet(), bytes - int64_t(sizeof(CSound)));
}

// The angle input: 0 straight ahead of the listener, 180 behind; a
// source on the listener gives the zero direction (90).
TEST(AuSound, TheAngleRunsFromAheadToBehind) {
    struct Case {
        Vec3 source;
        float angle;
    };
    // The angle follows the cosine linearly: 180 - (cos x 0.5 + 0.5) x 180. Ahead gives 0, the
    // side 90, behind 180. A source 45 degrees off has cosine 0.7071 and gives about 26.4, not 45.
    const Case cases[] = {
        {{0.0f, 10.0f, 0.0f}, 0.0f},
        {{0.0f, -10.0f, 0.0f}, 180.0f},
        {{10.0f, 0.0f, 0.0f}, 90.0f},
        {{0.0f, 0.0f, 0.0f}, 90.0f},
        {{10.0f, 10.0f, 0.0f}, 180.0f - (0.70710678f * 0.5f + 0.5f) * 180.0f},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        CEmitter* emitter = f.engine.Emitter(1.0f);
        f.engine.services.subMixes[emitter].position = c.source;
        f.script.emitter = emitter;
        CSound* sound = f.Start();
        // Read straight after the start, without a pass: the angle is already worked out by then.
        EXPECT_NEAR(sound->GetAngle(), c.angle, 0.001f) << c.source.x << "," << c.source.y;
    }
    CSoundFixture f;
    CSound* sound = f.Start();
    // Without an emitter there is no direction and the angle is 0, unlike the 90 of an emitter
    // placed on the listener.
    EXPECT_EQ(sound->GetAngle(), 0.0f);  // no emitter
}

// Dynamic parameters follow their inputs: a volumeA envelope over the
// emitter's distance, the user scale, the play time.
TEST(AuSound, DynamicParametersFollowTheirInputs) {
    CSoundFixture f;
    f.records.data->flags = META_SOUND_FLAG_VOLUME_A;
    // The envelope falls from 1 at distance 0 to 0 at 100, so distance 25 gives 0.75 and 50 gives
    // 0.5.
    f.records.SetFalloff(f.records.OwnAttenuation()->volumeA, 100.0f);
    f.records.OwnAttenuation()->volumeB.value = 1.0f;
    CEmitter* emitter = f.engine.Emitter(25.0f);
    f.script.emitter = emitter;
    f.script.userScale = 0.5f;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    f.Pass(sound);
    EXPECT_FLOAT_EQ(sound->GetParam(CSound::PARAM_VOLUME_A).GetValue(), 0.75f);
    // The test moves the emitter by changing the services' answer; the sound reads it anew in the
    // next pass, and the parameter follows at once.
    f.engine.services.subMixes[emitter].distance = 50.0f;
    f.Pass(sound);
    EXPECT_FLOAT_EQ(sound->GetParam(CSound::PARAM_VOLUME_A).GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(f.LastFloat("SetVolume", sound->GetChannel()), 0.5f);
    EXPECT_EQ(sound->GetUserScale(), 0.5f);
    // Two passes of 10 ms ran after the sound reached the playing state, and the time spent
    // loading and setting up does not count.
    EXPECT_NEAR(sound->GetPlayTime(), 0.02f, 0.001f);
}

// --- effect units -------------------------------------------------------------

// Which units a sound makes when its channel is set up: a voice's follower
// on the channel with the 0.25 s tail, a low-pass without an emitter, a
// high-pass always (both off the channel), nothing at all under "nodsp".
TEST(AuSound, EffectUnitsDependOnVoiceEmitterAndNoDsp) {
    struct Case {
        const char* what;
        bool voice;
        bool emitter;
        uint32_t options;
        std::vector<std::string> kinds;
    };
    // The kinds stand in order of creation: "128" for the voice's follower, "10" for the low-pass
    // that goes away with an emitter, and "7" for the high-pass present in all rows with effects
    // on.
    const Case cases[] = {
        {"file sound", false, false, 0, {"10", "7"}},
        {"file sound with an emitter", false, true, 0, {"7"}},
        {"voice", true, false, 0, {"128", "10", "7"}},
        {"voice with an emitter", true, true, 0, {"128", "7"}},
        {"voice under nodsp", true, false, AUDIO_OPTION_NO_DSP, {}},
        {"file sound under nodsp", false, true, AUDIO_OPTION_NO_DSP | AUDIO_OPTION_LOG, {}},
    };
    for (const Case& c : cases) {
        CSoundFixture f;
        CAuTestVoiceBank voices;
        if (c.voice) {
            f.voiceBank = voices.bank;
            f.voiceId = 42;
        }
        if (c.emitter)
            f.script.emitter = f.engine.Emitter(10.0f);
        f.engine.services.options = c.options;
        CSound* sound = f.Start();
        ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING)) << c.what;
        std::vector<std::string> kinds;
        for (const std::string& call : f.engine.device.Calls()) {
            // The prefix "CreateDsp " has ten characters, so the kind is the text from position 10
            // to the next space.
            if (call.rfind("CreateDsp ", 0) == 0)
                kinds.push_back(call.substr(10, call.find(' ', 10) - 10));
        }
        EXPECT_EQ(kinds, c.kinds) << c.what;
        // Testing for any option is enough here, as the rows with options all include the one that
        // turns effects off. A row with the log option alone would need a closer test.
        const bool follower = c.voice && !c.options;
        EXPECT_EQ(f.Values("AddDspToChannel", sound->GetChannel()).size(), follower ? 1u : 0u) << c.what;
        EXPECT_EQ(f.Values("SetEndDelay", sound->GetChannel()), follower ? std::vector<std::string>{"0.25"}
                                                                         : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(sound->GetEffects().Find(DSP_TYPE_VOICE) != nullptr, follower) << c.what;
    }
}

// Each pass: the follower's level goes to the script's property, the
// filters' cut-offs follow the low-pass openness and the high-pass amount.
TEST(AuSound, EffectUnitsTakeTheirParametersEachPass) {
    CSoundFixture f;
    CAuTestVoiceBank voices;
    f.voiceBank = voices.bank;
    f.voiceId = 42;
    f.lowPass = 0.5f;
    f.engine.category.values.highPass = 0.9f;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    CDsp* follower = sound->GetEffects().Find(DSP_TYPE_VOICE);
    CDsp* lowPass = sound->GetEffects().Find(DSP_TYPE_LOWPASS_SIMPLE);
    CDsp* highPass = sound->GetEffects().Find(DSP_TYPE_HIGHPASS_SIMPLE);
    ASSERT_TRUE(follower && lowPass && highPass);
    // 480 frames of two channels at full level, fed three times below, so the follower has a level
    // above 0 to report.
    std::vector<float> loud(480 * 2, 1.0f), out(480 * 2);
    for (int block = 0; block < 3; ++block)
        follower->Process(loud.data(), out.data(), 480, 2, 2);
    // The level reaches the script during an update, so a pass has to follow the processing before
    // the property can be compared.
    f.Pass(sound);
    ASSERT_GT(follower->GetParameter(0), 0.0f);
    EXPECT_EQ(f.script.floats[SOUND_VOICE_LEVEL_PROPERTY], follower->GetParameter(0));
    // The cut-off value is -8000 x log10(openness): an openness of 0.5 gives about 2408. The
    // high-pass uses 1 minus its amount in the same way, so 0.9 gives 8000.
    EXPECT_NEAR(lowPass->GetParameter(0), -8000.0f * std::log10(0.5f), 0.01f);
    EXPECT_NEAR(highPass->GetParameter(0), -8000.0f * std::log10(1.0f - 0.9f), 0.01f);
    // The units advance and send: the low-pass's cut-off reaches its unit.
    const std::vector<std::string> sent = f.Values("SetDspParameter", lowPass->GetDeviceDsp());
    ASSERT_FALSE(sent.empty());
    // Counting back 16 entries from the end reaches parameter 0 of the last set sent. The check
    // for "0 " makes sure of that and fails if the number of parameters sent changes.
    EXPECT_EQ(sent[sent.size() - 16].substr(0, 2), "0 ");
    EXPECT_NEAR(std::stof(sent[sent.size() - 16].substr(2)), -8000.0f * std::log10(0.5f), 0.01f);
}

// Suspension and the last release give the units back; coming back in
// range makes them anew.
TEST(AuSound, SuspensionAndReleaseGiveTheUnitsBack) {
    CSoundFixture f;
    CEmitter* emitter = nullptr;
    CSound* sound = f.StartSuspendable(&emitter);
    ASSERT_EQ(sound->GetState(), CSound::STATE_PLAYING);
    EXPECT_FALSE(sound->GetEffects().IsEmpty());
    f.engine.services.subMixes[emitter].distance = 120.0f;
    f.Pass(sound);
    ASSERT_EQ(sound->GetState(), CSound::STATE_SUSPENDED);
    EXPECT_TRUE(sound->GetEffects().IsEmpty());
    // As many units released as created: none is left on the device while the sound is suspended.
    EXPECT_EQ(f.engine.device.CallCount("ReleaseDsp"), f.engine.device.CallCount("CreateDsp"));
    f.engine.services.subMixes[emitter].distance = 90.0f;
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    EXPECT_FALSE(sound->GetEffects().IsEmpty());
    // The test now holds two references, the fixture's and this one. Forget hands both over to it,
    // so the two releases below bring the count to 0.
    sound->AddRef();
    f.Forget(sound);
    sound->Release();
    EXPECT_FALSE(sound->GetEffects().IsEmpty());  // another holder keeps it
    // The last reference goes here, and the totals match again, now including the second set made
    // after the resume.
    sound->Release();
    EXPECT_EQ(f.engine.device.CallCount("ReleaseDsp"), f.engine.device.CallCount("CreateDsp"));
}

// A channel that stopped and is played again is set up again with one set
// of units, not two.
TEST(AuSound, ASecondSetUpKeepsOneSetOfUnits) {
    CSoundFixture f;
    CSound* sound = f.Start();
    ASSERT_TRUE(f.RunUntil(sound, CSound::STATE_PLAYING));
    f.engine.device.channelSeconds = 0.0f;
    f.Pass(sound);
    ASSERT_EQ(sound->GetState(), CSound::STATE_SETTING_UP);
    // Back to a channel that does not end by itself, or the new one would count as ended straight
    // away.
    f.engine.device.channelSeconds = -1.0f;
    sound->Play();
    f.Pass(sound);
    // Without voice or emitter a set is two units, the low-pass and the high-pass. Two set-ups
    // create 4, and the first pair is released, which leaves one set in use.
    EXPECT_EQ(f.engine.device.CallCount("CreateDsp"), 4u);
    EXPECT_EQ(f.engine.device.CallCount("ReleaseDsp"), 2u);
}

}  // namespace
