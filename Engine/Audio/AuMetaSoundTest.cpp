/*
 * Plays meta sounds against a test engine and checks what reaches the device, the log and the
 * owning script. A test changes the records first, then creates, initializes and plays a meta
 * sound, and moves the clock in passes that each end in an Update, because starts, repeats, fades
 * and the end are worked out there. Results are read from the device's channel starts and calls,
 * the log lines, the cues given to the script and the meta sound's own state. Times are compared
 * with a tolerance of a few passes.
 */
#include "Engine/Audio/AuMetaSound.h"

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuSoundTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Audio;

namespace {

// One meta sound of the records played by a test script; passes of 10 ms.
class CMetaSoundFixture {
public:
    // A test starts with one playable file and adds to the records what it needs.
    CMetaSoundFixture() {
        records.SetFiles({u"Sound/Step.asnd"});
        engine.files.Add(u"Sound/Step.asnd", 1.0f);
        script.data = records.script;
    }
    // Runs before the members are destroyed, so the meta sound is released while the engine,
    // records and script it uses still exist. A test that releases meta itself must set it to null
    // or give it a new meta sound, or it would be released twice.
    ~CMetaSoundFixture() {
        if (meta)
            meta->Release();
    }

    // The records have to be set up before this call. It overwrites meta without releasing the old
    // one, so it is meant for one call per fixture; voice and note tests call their own Init form
    // instead.
    CMetaSound* Play() {
        meta = CMetaSound::Create();
        meta->Init(records.data, &script);
        meta->Play();
        return meta;
    }
    // The clock moves first, so that Update already sees the new time.
    void Pass(uint32_t ms = 10) {
        engine.clock.Pass(ms);
        meta->Update();
    }
    // The margin of 0.001 absorbs the rounding of the repeated 0.01f additions. Run(0.1f) makes 10
    // passes; without the margin a sum just short of the goal could add one more.
    void Run(float seconds) {
        for (float done = 0.0f; done < seconds - 0.001f; done += 0.01f)
            Pass();
    }
    // Seconds of the clock until the meta sound has finished (at most limit).
    float RunUntilFinished(float limit) {
        // Time is taken from the clock and not from the number of passes. On reaching the limit it
        // simply returns, so a caller that needs the end must check IsFinished or the time
        // returned.
        const float start = AudioClockGetTotalTime();
        while (!meta->IsFinished() && AudioClockGetTotalTime() - start < limit)
            Pass();
        return AudioClockGetTotalTime() - start;
    }
    // The clock times the channels started at, in order.
    std::vector<float> StartTimes() const {
        std::vector<float> times;
        for (const auto& [channel, time] : engine.device.Starts())
            times.push_back(time);
        return times;
    }
    // Counts the sounds the meta sound still holds, including those fading out, and not the starts
    // made so far.
    unsigned SoundCount() const {
        unsigned count = 0;
        for (const CSound* sound = meta->GetSounds().Head(); sound; sound = meta->GetSounds().Next(sound))
            ++count;
        return count;
    }

    // Must stay declared before engine, which is constructed from it: members are initialized in
    // the order of declaration.
    CAuTestMetaSound records;
    CAuSoundTestEngine engine{records};
    CAuTestScript script;
    CMetaSound* meta = nullptr;
};

// Repeat 3 times, 2 s apart, counted from each start (0) or from the end of
// the last sound (1); each sound plays 1 s.
TEST(AuMetaSound, RepeatsTwoSecondsApartFromTheStartOrFromTheEnd) {
    struct Case {
        uint8_t repeatTimeFrom;
        float gap;       // between two starts
        float finished;  // after the first start
    };
    // With 1 s sounds, counting from the start gives starts at 0, 2 and 4 s and an end at 5 s.
    // Counting from the end gives a gap of 1 + 2 = 3 s, so starts at 0, 3 and 6 s and an end at 7
    // s.
    const Case cases[] = {
        {0, 2.0f, 5.0f},
        {1, 3.0f, 7.0f},
    };
    for (const Case& c : cases) {
        CMetaSoundFixture f;
        f.engine.device.channelSeconds = 1.0f;
        f.records.data->flags = META_SOUND_FLAG_REPEAT;
        f.records.data->repeatTimeFrom = c.repeatTimeFrom;
        // Equal bounds leave one value to draw, which makes the count and the times below exact.
        CAuTestMetaSound::SetRange(f.records.data->repeatCount, 3.0f, 3.0f);
        CAuTestMetaSound::SetRange(f.records.data->repeatTime, 2.0f, 2.0f);
        f.Play();
        // Read before the first pass, so the first channel starts a little later. Adding took and
        // subtracting starts[0] below turns the result into time since that first start.
        const float start = AudioClockGetTotalTime();
        const float took = f.RunUntilFinished(20.0f);
        const std::vector<float> starts = f.StartTimes();
        ASSERT_EQ(starts.size(), 3u) << int(c.repeatTimeFrom);
        EXPECT_NEAR(starts[1] - starts[0], c.gap, 0.05f) << int(c.repeatTimeFrom);
        EXPECT_NEAR(starts[2] - starts[1], c.gap, 0.05f) << int(c.repeatTimeFrom);
        // The last sound is found finished a few passes after its channel ends.
        EXPECT_NEAR(start + took - starts[0], c.finished, 0.1f) << int(c.repeatTimeFrom);
        EXPECT_EQ(f.meta->GetStartCount(), 3u);
        EXPECT_FALSE(f.meta->IsPlaying());
    }
}

// One spawn starts a sound for each of the four entries, with no repeat needed.
TEST(AuMetaSound, PlaybackModeAllStartsEveryEntryOnOneSpawn) {
    CMetaSoundFixture f;
    f.records.SetFiles({u"Sound/A.asnd", u"Sound/B.asnd", u"Sound/C.asnd", u"Sound/D.asnd"});
    for (const char16_t* name : {u"Sound/A.asnd", u"Sound/B.asnd", u"Sound/C.asnd", u"Sound/D.asnd"})
        f.engine.files.Add(name, 1.0f);
    f.records.data->playbackMode = PLAYBACK_MODE_ALL;
    f.Play();
    f.Pass();
    EXPECT_EQ(f.SoundCount(), 4u);
    // The count goes up once per spawn and not once per sound, so four sounds still make one
    // start. A repeat limit therefore counts rounds in this mode.
    EXPECT_EQ(f.meta->GetStartCount(), 1u);
    const std::vector<std::u16string> lines = f.engine.log.Take();
    for (const char16_t* line : {u"Info: Adding sound Sound/A.asnd to cache.", u"Info: Adding sound Sound/D.asnd to cache."})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    // A sound in the list need not have its channel yet, so the channels are counted some passes
    // later.
    f.Run(0.1f);
    EXPECT_EQ(f.StartTimes().size(), 4u);
}

// A meta sound whose playlistId names a loaded external playlist plays the
// user's files from it, streamed from disk; a playlist not registered, or
// registered and not loaded yet, leaves the data's own files.
TEST(AuMetaSound, AnExternalPlaylistReplacesTheOwnFilesOnceLoaded) {
    struct Case {
        const char* what;
        bool registered;
        bool loaded;
        std::string expected;
    } cases[] = {
        {"loaded", true, true, "CreateFileSound /music/one.ogg " + std::to_string(SOUND_FLAG_STREAM)},
        {"registered only", true, false, ""},
        {"not registered", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMetaSoundFixture f;
        f.engine.device.SetPlaylist({u"/music/one.ogg"});
        if (c.registered) {
            // The id has to equal the playlistId set below, which is how the meta sound finds the
            // playlist.
            ASSERT_TRUE(ExternalPlaylistCreate(u"/home/player/list.m3u", 0xE5));
        }
        if (c.loaded)
            ExternalPlaylistsLoad();
        f.records.data->playlistId = 0xE5;
        f.Play();
        f.Run(0.1f);
        const std::vector<std::string>& calls = f.engine.device.Calls();
        const bool streamed = std::find(calls.begin(), calls.end(), c.expected) != calls.end();
        EXPECT_EQ(streamed, !c.expected.empty());
        // In the two cases that fall back to the data's own files, no streamed file sound may be
        // created at all.
        EXPECT_EQ(f.engine.device.CallCount("CreateFileSound") == 0, c.expected.empty());
        // Whichever files are used, exactly one channel starts, so the fallback plays instead of
        // staying silent.
        EXPECT_EQ(f.StartTimes().size(), 1u);
        // The meta sound is released before the playlists because its entries may belong to one of
        // them. The playlists outlive the fixture, so they are dropped here to keep the id from
        // being registered in the next case.
        f.meta->Release();
        f.meta = nullptr;
        ExternalPlaylistsReleaseAll();
    }
}

// The single mode plays one entry per start, chosen by the iterator.
TEST(AuMetaSound, PlaybackModeSingleFollowsTheFileIterator) {
    // Three starts 0.5 s apart over two entries make the sequential iterator wrap around, which
    // gives A, B, A.
    CMetaSoundFixture f;
    f.records.SetFiles({u"Sound/A.asnd", u"Sound/B.asnd"});
    f.engine.files.Add(u"Sound/A.asnd", 1.0f);
    f.engine.files.Add(u"Sound/B.asnd", 1.0f);
    f.records.data->fileIterateMode = AUDIO_ITERATE_SEQUENTIAL;
    f.records.data->flags = META_SOUND_FLAG_REPEAT;
    CAuTestMetaSound::SetRange(f.records.data->repeatCount, 3.0f, 3.0f);
    CAuTestMetaSound::SetRange(f.records.data->repeatTime, 0.5f, 0.5f);
    f.Play();
    f.Pass();
    EXPECT_EQ(f.SoundCount(), 1u);
    // Take empties the log, so the lines of the first pass are kept here and joined with the later
    // ones to get the whole order.
    const std::vector<std::u16string> lines = f.engine.log.Take();
    // Covers the repeats at 0.5 and 1.0 s; the limit of 3 rules out a further one.
    f.Run(1.2f);
    std::vector<std::u16string> names;
    for (const std::u16string& line : lines) {
        // 33 is the length of the prefix matched above, which leaves the file name.
        if (line.rfind(u"Info: CSound: Initializing sound ", 0) == 0)
            names.push_back(line.substr(33));
    }
    for (const std::u16string& line : f.engine.log.Take()) {
        if (line.rfind(u"Info: CSound: Initializing sound ", 0) == 0)
            names.push_back(line.substr(33));
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Sound/A.asnd", u"Sound/B.asnd", u"Sound/A.asnd"}));
}

// With flag 0x4000 and channelMax 2, a third sound playing at once stops the
// oldest with its channel fade-out.
TEST(AuMetaSound, TheChannelLimitStopsTheOldest) {
    // The starts come at 0, 1 and 2 s. The third exceeds the limit of 2, so the first begins its
    // 0.2 s fade while the other two play on. A fading sound stays in the list but no longer
    // counts towards the limit.
    CMetaSoundFixture f;
    f.records.data->flags = META_SOUND_FLAG_CHANNEL_LIMIT | META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_REPEAT_UNLIMITED;
    f.records.data->channelMax = 2;
    f.records.data->channelFadeOut = 0.2f;
    CAuTestMetaSound::SetRange(f.records.data->repeatTime, 1.0f, 1.0f);
    f.Play();
    f.Run(2.1f);  // three sounds, the third now playing
    ASSERT_EQ(f.StartTimes().size(), 3u);
    // New sounds join at the end of the list, so its head is the oldest.
    const CSound* first = f.meta->GetSounds().Head();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsFadingOut());
    unsigned fading = 0, playing = 0;
    for (const CSound* sound = first; sound; sound = f.meta->GetSounds().Next(sound))
        (sound->IsFadingOut() ? fading : playing) += 1;
    EXPECT_EQ(fading, 1u);
    EXPECT_EQ(playing, 2u);
    // The handle is kept because the sound leaves the list once its fade is over.
    const ChannelHandle oldest = first->GetChannel();
    // 0.3 s outlasts the fade of 0.2 s and ends at 2.4 s, before the fourth start at 3 s could
    // change the count.
    f.Run(0.3f);
    EXPECT_TRUE(f.engine.device.IsStopped(oldest));
    EXPECT_EQ(f.SoundCount(), 2u);
}

// The solo is set while a sound plays, so the test covers both effects: the running channel stops
// on the next pass, and the repeats that follow stay silent.
TEST(AuMetaSound, ASoloOfAnotherCategoryStopsTheSoundsAndStartsNoMore) {
    CMetaSoundFixture f;
    f.records.data->flags = META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_REPEAT_UNLIMITED;
    CAuTestMetaSound::SetRange(f.records.data->repeatTime, 0.5f, 0.5f);
    f.Play();
    f.Run(0.2f);
    ASSERT_EQ(f.StartTimes().size(), 1u);
    // Taken before the solo, while the sound is sure to be in the list.
    const ChannelHandle channel = f.meta->GetSounds().Head()->GetChannel();
    f.engine.services.solo = 0x07E4;
    f.Pass();
    EXPECT_TRUE(f.engine.device.IsStopped(channel));
    // At 0.5 s apart, about four more sounds would start in these 2 s if the solo did not hold
    // them back.
    f.Run(2.0f);
    EXPECT_EQ(f.StartTimes().size(), 1u);
    // The device is not even asked to play, so the repeats are held back before a channel is
    // requested.
    EXPECT_EQ(f.engine.device.CallCount("PlaySound"), 1u);
}

// The counterpart of the test above: a solo naming the meta sound's own category must not mute it.
TEST(AuMetaSound, ASoloOfItsOwnCategoryLetsItPlay) {
    CMetaSoundFixture f;
    f.engine.services.solo = f.records.category->name;
    f.Play();
    f.Run(0.2f);
    EXPECT_EQ(f.StartTimes().size(), 1u);
}

// A pausing fade runs over fadeOutTime; the resume with fade comes back
// over fadeOutTime too, not fadeInTime.
TEST(AuMetaSound, ResumeWithFadeAfterAPausingFadeUsesTheFadeOutTime) {
    CMetaSoundFixture f;
    f.records.data->fadeInTime = 1.0f;
    f.records.data->fadeOutTime = 0.5f;
    // An endless channel keeps the sound from ending during the fades.
    f.engine.device.channelSeconds = -1.0f;
    f.Play();
    f.Run(1.1f);
    EXPECT_FLOAT_EQ(f.meta->GetFade(), 1.0f);
    f.meta->PauseWithFade(true);
    EXPECT_TRUE(f.meta->IsPausing());
    // Half of the 0.5 s fade takes the level from 1 to 0.5. The instance counts as pausing, and
    // not yet as paused, until the fade reaches its end.
    f.Run(0.25f);
    EXPECT_NEAR(f.meta->GetFade(), 0.5f, 0.03f);
    EXPECT_FALSE(f.meta->IsPaused());
    f.Run(0.3f);
    EXPECT_TRUE(f.meta->IsPaused());
    EXPECT_FALSE(f.meta->IsPausing());
    EXPECT_TRUE(f.meta->GetSounds().Head()->IsPaused());
    f.meta->Resume(true);
    // The paused state is lifted at once, for the instance and its sound, since the fade can be
    // heard only on a running channel.
    EXPECT_FALSE(f.meta->IsPaused());
    EXPECT_FALSE(f.meta->GetSounds().Head()->IsPaused());
    f.Run(0.25f);
    // 0.25 s of the 0.5 s fadeOutTime gives 0.5; over the 1 s fadeInTime the level would be 0.25
    // here.
    EXPECT_NEAR(f.meta->GetFade(), 0.5f, 0.03f);
    f.Run(0.3f);
    EXPECT_FLOAT_EQ(f.meta->GetFade(), 1.0f);
    EXPECT_FALSE(f.meta->IsPaused());
}

// Before its first sound a pausing fade has nothing to fade: the instance
// pauses at once and starts with the resume.
TEST(AuMetaSound, APauseBeforeTheFirstSoundHoldsTheStartUntilTheResume) {
    CMetaSoundFixture f;
    f.records.data->fadeOutTime = 0.5f;
    f.Play();
    // No pass has run since Play, so there is no sound yet to fade.
    f.meta->PauseWithFade(true);
    EXPECT_TRUE(f.meta->IsPaused());
    EXPECT_FALSE(f.meta->IsPausing());
    f.Run(0.3f);
    EXPECT_TRUE(f.StartTimes().empty());
    f.meta->Resume(true);
    f.Run(0.2f);
    EXPECT_EQ(f.StartTimes().size(), 1u);
}

// Without a fade both changes take effect within the call: no pass runs between them, and the
// level is back at 1 although fadeOutTime is set.
TEST(AuMetaSound, PauseWithoutAFadeAndResumeWithoutOne) {
    CMetaSoundFixture f;
    f.records.data->fadeOutTime = 0.5f;
    f.Play();
    f.Run(0.1f);
    f.meta->PauseWithFade(false);
    EXPECT_TRUE(f.meta->IsPaused());
    f.meta->Resume(false);
    EXPECT_FLOAT_EQ(f.meta->GetFade(), 1.0f);
    EXPECT_FALSE(f.meta->IsPaused());
}

// The 1 s channel is still playing at 0.5 s, so no cue is due. By 3.5 s the end is long past, and
// the passes after it must not play the cue again.
TEST(AuMetaSound, TheEndCuePlaysOnceWhenTheMetaSoundEnds) {
    CMetaSoundFixture f;
    f.engine.device.channelSeconds = 1.0f;
    f.records.data->endCue = 0xE4D;
    f.Play();
    f.Run(0.5f);
    EXPECT_TRUE(f.script.cues.empty());
    // Drops the lines of the start, leaving those written around the end.
    f.engine.log.Take();
    f.Run(3.0f);
    EXPECT_EQ(f.script.cues, std::vector<Token64>{0xE4D});
    EXPECT_TRUE(f.meta->IsFinished());
    const std::vector<std::u16string> lines = f.engine.log.Take();
    const std::u16string line = u"Info: Script Test.amsp, Metasound " +
                                std::u16string(CLogTokenText(f.records.data->name).Str()) + u" setting end cue '" +
                                std::u16string(CLogTokenText(0xE4D).Str()) + u"'";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
}

// While the delay runs, the meta sound already counts as playing though it has no sounds; a script
// that took the empty list for the end would drop it too early.
TEST(AuMetaSound, TheInitialDelayHoldsTheFirstSound) {
    CMetaSoundFixture f;
    CAuTestMetaSound::SetRange(f.records.data->initialDelay, 1.0f, 1.0f);
    f.Play();
    const float played = AudioClockGetTotalTime();
    f.Run(0.9f);
    EXPECT_EQ(f.SoundCount(), 0u);
    EXPECT_TRUE(f.meta->IsPlaying());
    f.Run(0.3f);
    const std::vector<float> starts = f.StartTimes();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0] - played, 1.0f, 0.06f);
}

// A play length ends a looping sound: the instance fades out over
// fadeOutTime from playLength - fadeOutTime on.
TEST(AuMetaSound, ThePlayLengthEndsALoopingInstance) {
    CMetaSoundFixture f;
    f.records.data->loopMode = LOOP_MODE_FORWARD;
    f.records.data->flags = META_SOUND_FLAG_LOOP_UNLIMITED;
    f.records.data->fadeOutTime = 0.5f;
    CAuTestMetaSound::SetRange(f.records.data->playLength, 3.0f, 3.0f);
    f.Play();
    // The fade starts at 3 - 0.5 = 2.5 s, so at 2.4 s the level is still full. At 2.75 s half of
    // the fade is done and the level is about 0.5.
    f.Run(2.4f);
    EXPECT_FLOAT_EQ(f.meta->GetFade(), 1.0f);
    EXPECT_FALSE(f.meta->IsFadingOut());
    f.Run(0.35f);
    EXPECT_TRUE(f.meta->IsFadingOut());
    EXPECT_NEAR(f.meta->GetFade(), 0.5f, 0.1f);
    // About 0.25 s of the fade is left, so the instance has to finish well within the 1 s allowed.
    const float took = f.RunUntilFinished(5.0f);
    EXPECT_LT(took, 1.0f);
    EXPECT_TRUE(f.meta->IsFinished());
}

TEST(AuMetaSound, TheInstanceFadesInOverFadeInTime) {
    CMetaSoundFixture f;
    f.records.data->fadeInTime = 1.0f;
    f.script.volume = 0.5f;
    f.Play();
    f.Pass();
    // One pass of 10 ms in a 1 s fade gives 0.01: the fade starts with the first pass and not with
    // a jump.
    EXPECT_NEAR(f.meta->GetFade(), 0.01f, 0.001f);
    f.Run(0.49f);
    EXPECT_NEAR(f.meta->GetFade(), 0.5f, 0.02f);
    // The instance fade multiplies the script's volume: 0.5 x 0.5 = 0.25.
    EXPECT_NEAR(f.meta->GetVolume(false), 0.25f, 0.01f);
}

// Stop does not cut the channel. At 0.3 s of the 0.5 s fade it is still running; at 0.6 s it is
// stopped and the meta sound has finished.
TEST(AuMetaSound, StopFadesTheInstanceOutThenEndsItsSounds) {
    CMetaSoundFixture f;
    f.records.data->fadeOutTime = 0.5f;
    f.Play();
    f.Run(0.2f);
    const ChannelHandle channel = f.meta->GetSounds().Head()->GetChannel();
    f.meta->Stop();
    EXPECT_TRUE(f.meta->IsFadingOut());
    f.Run(0.3f);
    EXPECT_FALSE(f.engine.device.IsStopped(channel));
    f.Run(0.3f);
    EXPECT_TRUE(f.engine.device.IsStopped(channel));
    EXPECT_TRUE(f.meta->IsFinished());
}

// The note picks the entry and the pitch: 2^((note - noteBase) / 12), and
// the velocity is the volume.
TEST(AuMetaSound, ANoteChoosesItsEntryPitchAndVolume) {
    struct Case {
        uint8_t note;
        float pitch;
    };
    // With the base 60, note 72 is 12 semitones up and gives 2^1 = 2, note 48 is 12 down and gives
    // 0.5, and note 67 gives 2^(7/12), about 1.498.
    const Case cases[] = {{72, 2.0f}, {60, 1.0f}, {48, 0.5f}, {67, 1.4983071f}};
    for (const Case& c : cases) {
        CMetaSoundFixture f;
        f.records.SetFiles({u"Sound/Low.asnd", u"Sound/High.asnd"});
        f.engine.files.Add(u"Sound/High.asnd", 1.0f);
        // The base belongs to the entry, so it is set on entry 1, the one the note chooses.
        f.records.Entry(1)->noteBase = 60;
        f.records.script->flags = SCRIPT_FLAG_NOTE_DRIVEN;
        f.meta = CMetaSound::Create();
        // Fixture Play would call Init, which takes no note, so the steps are spelled out here.
        f.meta->InitNote(f.records.data, 1, c.note, 0.5f, &f.script);
        f.meta->Play();
        f.engine.log.Take();
        f.Pass();
        EXPECT_TRUE(f.engine.log.Saw(u"Info: CSound: Initializing sound Sound/High.asnd")) << int(c.note);
        EXPECT_TRUE(f.meta->IsNoteInstance());
        EXPECT_EQ(f.meta->GetNote(), c.note);
        const CSound* sound = f.meta->GetSounds().Head();
        ASSERT_NE(sound, nullptr);
        EXPECT_FLOAT_EQ(sound->GetParams().pitchRatio, c.pitch) << int(c.note);
        EXPECT_FLOAT_EQ(sound->GetParams().volume, 0.5f);
    }
}

// The index 5 lies beyond the single entry. The error shows up as an assert in InitNote; after it
// the meta sound can still be played and updated, spawns nothing and ends by the second pass.
TEST(AuMetaSound, ANoteOutsideTheEntriesAssertsAndPlaysNothing) {
    CMetaSoundFixture f;
    f.records.script->flags = SCRIPT_FLAG_NOTE_DRIVEN;
    // Has to exist before InitNote so that it catches the assert raised there.
    CAssertCatcher asserts;
    f.meta = CMetaSound::Create();
    f.meta->InitNote(f.records.data, 5, 60, 1.0f, &f.script);
    EXPECT_TRUE(asserts.Saw("m_fileNameIndex < m_data->fileNameCount"));
    f.meta->Play();
    f.Pass();
    EXPECT_EQ(f.SoundCount(), 0u);
    f.Pass();
    EXPECT_TRUE(f.meta->IsFinished());
}

// Goes through three failures in turn: no data, an unknown category and no files. A failed Init
// leaves an object on which Play and IsFinished can still be called.
TEST(AuMetaSound, InitAndPlayFailuresAreLogged) {
    CMetaSoundFixture f;
    f.meta = CMetaSound::Create();
    f.meta->Init(nullptr, &f.script);
    EXPECT_TRUE(f.engine.log.Saw(u"Error: Could not create metasound - invalid data"));
    f.meta->Play();
    EXPECT_TRUE(f.engine.log.Saw(u"Error: No valid data."));
    EXPECT_TRUE(f.meta->IsFinished());
    // Released by hand because the next Create overwrites the pointer; the last one is left to the
    // fixture.
    f.meta->Release();

    f.records.data->category = 0xCA7;
    f.meta = CMetaSound::Create();
    f.meta->Init(f.records.data, &f.script);
    EXPECT_TRUE(f.engine.log.Saw(u"Error: Category " + std::u16string(CLogTokenText(0xCA7).Str()) + u" not found!"));
    f.meta->Release();

    // The unknown category stays set from the step before, so Play gets as far as the file check
    // even without a category.
    f.records.data->fileName.Set(nullptr, 0);
    f.meta = CMetaSound::Create();
    f.meta->Init(f.records.data, &f.script);
    f.meta->Play();
    const std::u16string name(CLogTokenText(f.records.data->name).Str());
    // The message carries just the first 11 characters of the name, so the expected text is cut
    // the same way.
    EXPECT_TRUE(f.engine.log.Saw(u"Error: Error playing MetaSound " + name.substr(0, META_SOUND_ERROR_NAME_CHARS) +
                                 u": No files to play."));
    EXPECT_FALSE(f.meta->IsPlaying());
    EXPECT_TRUE(f.meta->IsFinished());
}

// The whole log is compared, so the parent's line must come first and a successful Init may add no
// line of its own. A second Play on a playing meta sound changes nothing and logs nothing.
TEST(AuMetaSound, PlayLogsTheScriptAndItsParent) {
    CMetaSoundFixture f;
    CAuTestScript parent;
    parent.name = u"Parent.amsp";
    f.script.parent = &parent;
    f.Play();
    const std::vector<std::u16string> lines = f.engine.log.Take();
    const std::u16string name(CLogTokenText(f.records.data->name).Str());
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"Info: Script Parent.amsp's subscript is playing a metasound",
                                                   u"Info: Script Test.amsp playing metasound '" + name + u"'"}));
    f.meta->Play();  // already playing
    EXPECT_TRUE(f.engine.log.Take().empty());
}

// The override is looked up among the engine's categories, so its token has to be registered
// there. Both the category object and the token must come from it.
TEST(AuMetaSound, TheCategoryOverrideReplacesTheDataCategory) {
    CMetaSoundFixture f;
    CAuTestCategory voice;
    f.engine.services.categories[0x701CE] = &voice;
    f.script.categoryOverride = 0x701CE;
    f.Play();
    EXPECT_EQ(f.meta->GetCategory(), &voice);
    EXPECT_EQ(f.meta->GetCategoryToken(), Token64(0x701CE));
}

// A sound that ends by itself is not started beyond its audible distance.
TEST(AuMetaSound, NothingSpawnsBeyondTheAudibleDistanceOfASoundThatEnds) {
    struct Case {
        uint8_t loopMode;
        float distance;
        unsigned sounds;
    };
    // The falloff ends at 100. A sound that would end by itself is skipped at 150 and started at
    // 50; a looping one is started at 150 as well, since it can still be playing when the emitter
    // comes closer.
    const Case cases[] = {{0, 150.0f, 0}, {0, 50.0f, 1}, {LOOP_MODE_FORWARD, 150.0f, 1}};
    for (const Case& c : cases) {
        CMetaSoundFixture f;
        f.records.data->loopMode = c.loopMode;
        f.records.data->flags = META_SOUND_FLAG_VOLUME_A;
        f.records.SetFalloff(f.records.OwnAttenuation()->volumeA, 100.0f);
        f.script.emitter = f.engine.Emitter(c.distance);
        f.Play();
        f.Pass();
        EXPECT_EQ(f.SoundCount(), c.sounds) << int(c.loopMode) << " " << c.distance;
        // The spawn counts even when distance kept the sound from being made, so a skipped sound
        // uses up a repeat.
        EXPECT_EQ(f.meta->GetStartCount(), 1u);
    }
}

TEST(AuMetaSound, NoMoreThanThirtyTwoSoundsAreKeptAlive) {
    CMetaSoundFixture f;
    f.records.data->flags = META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_REPEAT_UNLIMITED;
    // The repeat time equals one pass, so the 100 passes ask for far more sounds than the limit
    // allows.
    CAuTestMetaSound::SetRange(f.records.data->repeatTime, 0.01f, 0.01f);
    f.Play();
    f.Run(1.0f);
    // One sound above the limit is accepted, so the constant is not an exact ceiling for the
    // length of the list.
    EXPECT_LE(f.SoundCount(), META_SOUND_MAX_SOUNDS + 1);
    EXPECT_GE(f.SoundCount(), META_SOUND_MAX_SOUNDS);
    const std::u16string name(CLogTokenText(f.records.data->name).Str());
    EXPECT_TRUE(f.engine.log.Saw(u"Warning: Metasound " + name + u" has exceeded sound limit!"));
}

// A voice plays its bank's waveform, made with the voice marker flag and
// never shared.
TEST(AuMetaSound, AVoiceInstancePlaysItsBankVoiceWithoutAFileEntry) {
    CMetaSoundFixture f;
    // Without file entries Init and Play would fail with no files to play; a voice takes its sound
    // from the bank instead.
    f.records.data->fileName.Set(nullptr, 0);
    CAuTestVoiceBank voices;
    CBankHeaderData* bank = voices.bank;
    ASSERT_TRUE(bank->IsLoaded());
    f.meta = CMetaSound::Create();
    f.meta->InitVoice(f.records.data, bank, 42, &f.script);
    f.meta->Play();
    EXPECT_TRUE(f.meta->IsPlaying());
    f.Pass();
    const CSound* sound = f.meta->GetSounds().Head();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetParams().voiceBank, bank);
    EXPECT_EQ(sound->GetParams().voiceId, 42);
    EXPECT_EQ(sound->GetParams().fileNameData, nullptr);
    f.Run(0.1f);
    EXPECT_EQ(sound->GetState(), CSound::STATE_PLAYING);
    EXPECT_EQ(f.engine.device.CallCount("CreateMemorySound 48 " + std::to_string(SOUND_FLAG_VOICE)), 1u);
    // Released here because voices, declared after the fixture, is destroyed before it, and the
    // meta sound does not count its reference to the bank.
    f.meta->Release();
    f.meta = nullptr;
}

TEST(AuMetaSound, AVoiceMissingFromItsBankEndsAtOnce) {
    CMetaSoundFixture f;
    f.records.data->fileName.Set(nullptr, 0);
    // Nothing is loaded into this bank, so voice 42 cannot be found in it.
    CBankHeaderData* bank = CBankHeaderData::Create();
    f.meta = CMetaSound::Create();
    f.meta->InitVoice(f.records.data, bank, 42, &f.script);
    f.meta->Play();
    f.Pass();
    EXPECT_EQ(f.SoundCount(), 0u);
    EXPECT_EQ(f.engine.device.CallCount("CreateMemorySound"), 0u);
    // The first pass finds no voice to spawn, and by the second the meta sound is finished; the
    // device is never asked for a sound.
    f.Pass();
    EXPECT_TRUE(f.meta->IsFinished());
    // The meta sound goes before the bank, to which it keeps an uncounted pointer.
    f.meta->Release();
    f.meta = nullptr;
    bank->Release();
}

// Measures the audio object bytes before Play, while playing and after the release. The same file
// listed twice still makes two sounds, so the total grows by one CMetaSound and two CSound and
// must return to where it began.
TEST(AuMetaSound, ReleaseGivesBackEverySound) {
    CMetaSoundFixture f;
    f.records.data->playbackMode = PLAYBACK_MODE_ALL;
    f.records.SetFiles({u"Sound/Step.asnd", u"Sound/Step.asnd"});
    const int64_t bytes = AudioObjectBytesGet();
    f.Play();
    f.Run(0.1f);
    EXPECT_EQ(AudioObjectBytesGet(), bytes + int64_t(sizeof(CMetaSound) + 2 * sizeof(CSound)));
    f.meta->Release();
    f.meta = nullptr;
    EXPECT_EQ(AudioObjectBytesGet(), bytes);
}

}  // namespace
