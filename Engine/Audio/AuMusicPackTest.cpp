/*
 * Checks that music playlists and conditions survive the sorting done when settings are packed.
 * The fixture starts a script context, which the conditions' byte code needs, and loads the same
 * settings text for each test. The tests then go through the music stack to read the order of the
 * records, the fields and nested data of moved ones, the results of the conditions, and the state
 * left after an unload.
 */
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuMusicPlaylist.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptFormat.h"

#include "Services/Script/Script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Audio;

namespace {

Token64 MusicToken(const char* name) {
    return Token64FromStr(name);
}

// Playlists and conditions in an order the engine could not search: the
// pack tool sorts them by name, and every moved record still reaches its
// files, its volume envelope and its byte code.
constexpr const char* s_musicSettings = R"(
  buss {
    name master00
  }
  category {
    name music00
    outputBussName master00
  }
  musicCondition {
    name zzday00
    byteCode {
      push number 1
    }
  }
  musicCondition {
    name aanight00
    byteCode {
      push number 0
    }
  }
  musicCondition {
    name mmdusk00
    byteCode {
      push number 2
      push number 2
      less
    }
  }
  musicPlaylist {
    name zzbattle00
    category music00
    fadeInTime 0.5
    fadeOutTime 1.5
    flags 3
    fileIterateMode 1
    initialSilence {
      min 1
      max 2
    }
    intervalSilence {
      min 5
      max 10
    }
    maxPlayLength {
      min 60
      max 90
    }
    fileName {
      fileName Music/Battle1.asnd
      weight 1
      volume 0.5
      condition zzday00
    }
    fileName {
      fileName Music/Battle2.asnd
      weight 3
    }
    volume {
      type 2
      envelopeData {
        offsetType 0
        envelopePoint {
          offset 0
          value 0.25
        }
        envelopePoint {
          offset 10
          value 1
        }
      }
    }
  }
  musicPlaylist {
    name aacalm00
    category music00
    fileIterateMode 0
    fileName {
      fileName Music/Calm.asnd
    }
  }
  musicPlaylist {
    name mmshuffle00
    category music00
    fileIterateMode 2
  }
  musicPlaylist {
    name bbafterfirst00
    category music00
    fileIterateMode 3
  }
  musicPlaylist {
    name ccfirstonce00
    category music00
    fileIterateMode 4
    primaryPlaylistId user00
    secondaryPlaylistId user01
  }
)";

class CMusicPackTest : public ::testing::Test {
protected:
    // The load is checked with EXPECT because gtest's ASSERT macros return from the function,
    // which a constructor does not allow.
    CMusicPackTest() {
        m_context = ScriptContextCreate();
        AudioScriptsStart(m_context);
        EXPECT_TRUE(engine.Load(s_musicSettings));
    }
    ~CMusicPackTest() override {
        // The audio code lets go of the context before the fixture releases it, so it is not left
        // holding a released one. The engine is a member and is destroyed after this body.
        AudioScriptsStart(nullptr);
        m_context->Release();
    }

    CAuMixTestEngine engine;
    Script::IContext* m_context = nullptr;
};

// The text writes zzbattle00 before aacalm00 and zzday00 before aanight00. Order is judged by
// token value, not by spelling.
TEST_F(CMusicPackTest, PlaylistsAndConditionsAreSortedByName) {
    const AudioSettingsData* settings = CMusicStack::Get().GetSettings();
    ASSERT_NE(settings, nullptr);
    std::vector<Token64> playlists, conditions;
    for (uint32_t i = 0; i < settings->musicPlaylist.Count(); ++i)
        playlists.push_back(Token64(settings->musicPlaylist.Data()[i].name));
    for (uint32_t i = 0; i < settings->musicCondition.Count(); ++i)
        conditions.push_back(Token64(settings->musicCondition.Data()[i].name));
    // The counts matter beside the order: a list that lost records, even an empty one, would still
    // pass as sorted.
    EXPECT_EQ(playlists.size(), 5u);
    EXPECT_EQ(conditions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(playlists.begin(), playlists.end()));
    EXPECT_TRUE(std::is_sorted(conditions.begin(), conditions.end()));
    for (const char* name : {"zzbattle00", "aacalm00", "mmshuffle00", "bbafterfirst00", "ccfirstonce00"})
        EXPECT_NE(CMusicStack::Get().FindPlaylistData(MusicToken(name)), nullptr) << name;
}

// Follows a moved record into the data it refers to, the file list, a string and the envelope, as
// well as its plain fields.
TEST_F(CMusicPackTest, MovedRecordsKeepTheirFieldsAndTargets) {
    const MusicPlaylistData* battle = CMusicStack::Get().FindPlaylistData(MusicToken("zzbattle00"));
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(Token64(battle->category), MusicToken("music00"));
    EXPECT_EQ(float(battle->fadeInTime), 0.5f);
    EXPECT_EQ(float(battle->fadeOutTime), 1.5f);
    // The 3 in the text is both flags together.
    EXPECT_EQ(uint32_t(battle->flags), MUSIC_PLAYLIST_FLAG_LOOP | MUSIC_PLAYLIST_FLAG_INTERRUPTING);
    EXPECT_EQ(float(battle->initialSilence.min), 1.0f);
    EXPECT_EQ(float(battle->intervalSilence.max), 10.0f);
    EXPECT_EQ(float(battle->maxPlayLength.min), 60.0f);
    EXPECT_EQ(int(battle->fileIterateMode), AUDIO_ITERATE_SEQUENTIAL);
    // The files inside a playlist keep their written order: Battle1 with its volume and condition
    // at 0, Battle2 at 1. The count is asserted first because both are indexed below.
    ASSERT_EQ(battle->fileName.Count(), 2u);
    char16_t name[64];
    ASSERT_TRUE(NPackFile::PackReadString(battle->fileName.Data()[1].fileName, name, 64));
    EXPECT_EQ(std::u16string(name), u"Music/Battle2.asnd");
    EXPECT_EQ(float(battle->fileName.Data()[0].volume), 0.5f);
    EXPECT_EQ(Token64(battle->fileName.Data()[0].condition), MusicToken("zzday00"));
    // The envelope is reached through a reference, so null and the count of two points are ruled
    // out before the second point is read.
    ASSERT_NE(battle->volume.envelopeData.Get(), nullptr);
    ASSERT_EQ(battle->volume.envelopeData.Get()->envelopePoint.Count(), 2u);
    EXPECT_EQ(float(battle->volume.envelopeData.Get()->envelopePoint.Data()[1].value), 1.0f);
    // Covers fields that zzbattle00 leaves out: the two playlist ids, and the iterate mode written
    // as 4.
    const MusicPlaylistData* firstOnce = CMusicStack::Get().FindPlaylistData(MusicToken("ccfirstonce00"));
    ASSERT_NE(firstOnce, nullptr);
    EXPECT_EQ(int(firstOnce->fileIterateMode), AUDIO_ITERATE_SHUFFLE_FIRST_ONCE);
    EXPECT_EQ(Token64(firstOnce->primaryPlaylistId), MusicToken("user00"));
    EXPECT_EQ(Token64(firstOnce->secondaryPlaylistId), MusicToken("user01"));
}

// zzday00 pushes 1, which is true, and aanight00 pushes 0, which is false. mmdusk00 asks whether 2
// is less than 2, false because the comparison is strict. Name 0 means no condition and holds
// while settings are loaded.
TEST_F(CMusicPackTest, ConditionsRunTheirMovedByteCode) {
    CMusicStack& stack = CMusicStack::Get();
    EXPECT_TRUE(stack.EvaluateMusicCondition(MusicToken("zzday00")));
    EXPECT_FALSE(stack.EvaluateMusicCondition(MusicToken("aanight00")));
    EXPECT_FALSE(stack.EvaluateMusicCondition(MusicToken("mmdusk00")));
    EXPECT_TRUE(stack.EvaluateMusicCondition(0));
}

// The tracker is a local still on the stack when the settings go, so the unload itself has to
// unlink it.
TEST_F(CMusicPackTest, TheUnloadShutsTheStackDown) {
    CMusicTracker tracker;
    tracker.SetName(MusicToken("aacalm00"));
    MusicInsertTracker(&tracker);
    ASSERT_TRUE(tracker.IsOnStack());
    engine.Run(100);
    // Inserting has already put the tracker on the stack; the current music is read after this
    // update.
    CMusicStack::Get().Update();
    EXPECT_EQ(CMusicStack::Get().GetCurrentMusicName(), MusicToken("aacalm00"));
    SettingsUnload();
    EXPECT_FALSE(tracker.IsOnStack());
    EXPECT_EQ(CMusicStack::Get().GetCurrent(), nullptr);
    EXPECT_EQ(CMusicStack::Get().GetSettings(), nullptr);
    // Without settings even name 0 is false, although it is true while they are loaded.
    EXPECT_FALSE(CMusicStack::Get().EvaluateMusicCondition(0));
}

}  // namespace
