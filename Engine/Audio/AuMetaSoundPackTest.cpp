// Meta sounds of every playback, repeat and channel mode, written by the
// sound pack tool, loaded as script data and played.

#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuSoundTestUtil.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Audio;

namespace {

// One mode to write, load and play, with what the run must show. The starts follow from the repeat
// time: 2 s from each start gives 0, 2 and 4 s, while 2 s from the end of a 1 s channel gives 0
// and 3 s.
struct SPackModeCase {
    const char* what;
    SSoundPackMetaSound sound;
    bool endless;       // channels play until stopped (else 1 s)
    size_t starts;      // channels started within the 5.5 s run
    unsigned playing;   // sounds playing, not fading, at its end
};

SSoundPackMetaSound PackSound(uint8_t playbackMode, std::vector<std::string> files) {
    SSoundPackMetaSound sound;
    sound.name = "mode00";
    sound.category = "sfx00";
    sound.playbackMode = playbackMode;
    sound.files = std::move(files);
    return sound;
}

// Plays a single file in playback mode 0; from is 0 to measure time from the start of a sound and
// 1 to measure it from the end.
SSoundPackMetaSound Repeating(uint32_t flags, float count, float time, uint8_t from) {
    SSoundPackMetaSound sound = PackSound(0, {"Sound/A.asnd"});
    sound.flags = flags;
    sound.repeatCount = count;
    sound.repeatTime = time;
    sound.repeatTimeFrom = from;
    return sound;
}

// The channels outlast the run, so it is the limit that keeps two playing. Starts at 0, 0.5 and so
// on up to 5.0 s make the 11 expected.
SSoundPackMetaSound Limited() {
    SSoundPackMetaSound sound =
        Repeating(META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_REPEAT_UNLIMITED | META_SOUND_FLAG_CHANNEL_LIMIT, 0.0f,
                  0.5f, 0);
    sound.channelMax = 2;
    sound.files = {"Sound/Long.asnd"};
    return sound;
}

TEST(AuMetaSoundPack, PlaysEveryModeFromAWrittenScript) {
    const SPackModeCase cases[] = {
        {"one file per start", PackSound(0, {"Sound/A.asnd", "Sound/B.asnd"}), false, 1, 0},
        {"every file at once", PackSound(1, {"Sound/A.asnd", "Sound/B.asnd", "Sound/C.asnd"}), true, 3, 3},
        {"engine stream", PackSound(2, {}), true, 1, 1},
        {"3 repeats 2 s from each start", Repeating(META_SOUND_FLAG_REPEAT, 3.0f, 2.0f, 0), false, 3, 0},
        {"2 repeats 2 s from each end", Repeating(META_SOUND_FLAG_REPEAT, 2.0f, 2.0f, 1), false, 2, 0},
        {"repeats without a count", Repeating(META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_REPEAT_UNLIMITED, 0.0f, 2.0f, 0),
         false, 3, 0},
        {"two channels at most", Limited(), true, 11, 2},
    };
    for (const SPackModeCase& c : cases) {
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(SoundPackWriteScript(SoundPackMetaSoundLines(c.sound), &file, &error)) << c.what << ": " << error;
        // The engine is built on records, but the meta sound played below comes from the written
        // file.
        CAuTestMetaSound records;
        CAuSoundTestEngine engine(records);
        // A channel of -1 s goes on until it is stopped.
        engine.device.channelSeconds = c.endless ? -1.0f : 1.0f;
        for (const char16_t* name : {u"Sound/A.asnd", u"Sound/B.asnd", u"Sound/C.asnd"})
            engine.files.Add(name, 1.0f);
        engine.files.Add(u"Sound/Long.asnd", 9.0f);
        engine.services.categories[Token64FromStr("sfx00")] = &engine.category;
        CScriptData* data = CScriptData::Create();
        ASSERT_TRUE(data->LoadFromMemory(file.data(), uint32_t(file.size()))) << c.what;
        ASSERT_EQ(data->GetRoot()->metaSound.Count(), 1u);
        CAuTestScript script;
        script.data = data->GetRoot();
        CMetaSound* meta = CMetaSound::Create();
        meta->Init(data->GetRoot()->metaSound.Data(), &script);
        meta->Play();
        // 550 passes of 10 ms are 5.5 s, which ends before the uncounted repeats would start a
        // fourth time at 6 s.
        for (int pass = 0; pass < 550; ++pass) {
            engine.clock.Pass(10);
            meta->Update();
        }
        EXPECT_EQ(engine.device.Starts().size(), c.starts) << c.what;
        unsigned playing = 0;
        // A sound the channel limit has stopped can stay in the list while it fades, so fading
        // sounds are left out of the count.
        for (const CSound* sound = meta->GetSounds().Head(); sound; sound = meta->GetSounds().Next(sound))
            playing += sound->GetState() == CSound::STATE_PLAYING && !sound->IsFadingOut();
        EXPECT_EQ(playing, c.playing) << c.what;
        // The meta sound goes first, because its m_data points into the loaded data.
        meta->Release();
        data->Release();
    }
}

}  // namespace
