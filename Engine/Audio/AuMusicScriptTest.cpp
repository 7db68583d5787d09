/*
 * Runs real scripts through a small test engine and checks what they do to the music stack. The
 * fixture gives the stack settings with the single playlist "song01", and each test builds a
 * script from a text description, lets it load, plays it and then looks at the script's tracker
 * and the stack's count. The stack is a singleton shared by the tests, so the fixture empties it
 * and takes the settings back after each one.
 */
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuScriptTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Audio;

namespace {

// A script whose data names a music cue pushes its own tracker when it
// starts and takes it off at its stop and at its clean-up.
class CMusicScriptTest : public ::testing::Test {
protected:
    CMusicScriptTest() {
        auto* settings = AuTestNew<AudioSettingsData>(m_heap);
        auto* playlist = AuTestNew<MusicPlaylistData>(m_heap);
        playlist->name = Token64FromStr("song01");
        settings->musicPlaylist.Set(playlist, 1);
        CMusicStack::Get().SetSettings(settings);
    }
    ~CMusicScriptTest() override {
        CMusicStack::Get().ShutDown();
        // The stack keeps the bare pointer, so it has to let go of the settings before m_heap is
        // destroyed with the fixture's members.
        CMusicStack::Get().SetSettings(nullptr);
    }
    CScript* StartedScript(const std::string& description) {
        const std::vector<uint8_t> bytes = AuTestScriptBytes(description);
        CScript* script = AudioScriptCreateFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr);
        // Loading takes several passes; the limit of ten turns a script that never loads into a
        // failed check instead of an endless loop.
        for (int i = 0; i < 10 && !script->IsLoaded(); ++i)
            m_engine.Pass();
        EXPECT_TRUE(script->IsLoaded());
        script->Play();
        m_engine.Passes(2);
        return script;
    }

    NPackFile::CRecordHeap m_heap{1u << 16};
    CAuScriptTestEngine m_engine;
    CAuTestLog m_log;
};

TEST_F(CMusicScriptTest, TheMusicCueIsOnTheStackWhileTheScriptPlays) {
    CScript* script = StartedScript("musicCue song01\nmusicCuePriority 3\nvolume 1");
    CMusicTracker* tracker = script->GetMusicTracker();
    ASSERT_TRUE(tracker->IsOnStack());
    EXPECT_EQ(CMusicStack::Get().GetTop(), tracker);
    EXPECT_EQ(tracker->GetName(), Token64FromStr("song01"));
    EXPECT_EQ(tracker->GetPriority(), PRIORITY_HIGH);
    script->Stop();
    m_engine.Pass();
    EXPECT_FALSE(tracker->IsOnStack());
    EXPECT_EQ(CMusicStack::Get().GetTrackerCount(), 0u);
    // Released last, because the checks above still read the tracker that was got from the script.
    script->Release();
}

TEST_F(CMusicScriptTest, TheCleanUpTakesTheTrackerOff) {
    CScript* script = StartedScript("musicCue song01\nvolume 1");
    ASSERT_TRUE(script->GetMusicTracker()->IsOnStack());
    // There is no Stop here: the script is let go while it plays, so the tracker has to leave by
    // the clean-up path.
    script->Release();
    AudioScriptsShutdown();
    EXPECT_EQ(CMusicStack::Get().GetTrackerCount(), 0u);
}

TEST_F(CMusicScriptTest, AScriptWithoutAMusicCuePushesNothing) {
    CScript* script = StartedScript("volume 1");
    EXPECT_FALSE(script->GetMusicTracker()->IsOnStack());
    EXPECT_EQ(CMusicStack::Get().GetTrackerCount(), 0u);
    script->Release();
}

}  // namespace
