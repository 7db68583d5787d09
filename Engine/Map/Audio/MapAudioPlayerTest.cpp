/*
 * Drives single players and the day and night pair against a test engine, and checks which scripts
 * and emitters exist, how loud they are and when they are let go. Time passes only through
 * Advance(), so a test takes one short step to catch a fader on its way, or a hundred to let it
 * settle. The engine is declared before the player in each test, so the player is destroyed first
 * and its destructor's Stop() still has an engine to work with.
 */
#include "Engine/Map/Audio/MapAudioPlayer.h"
#include "Engine/Map/Audio/MapAudioTestEngine.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace NMapAudio {
namespace {

// Long enough for the 0.5 s fader to settle within 0.0001.
void MapAudioTestSettle(CMapAudioPlayer& player) {
    // A hundred steps of 0.1 s add up to 10 s, twenty fade times.
    for (int i = 0; i < 100; ++i)
        player.Advance(0.1f);
}

TEST(MapAudioPlayer, TheScriptStartsWhenAudibleFollowsTheFaderAndStopsWhenFadedOut) {
    CMapAudioTestEngine engine;
    CMapAudioPlayer player;
    EXPECT_TRUE(player.Play(u"Sounds/Wind.amsp", MAP_AUDIO_EMITTER_NONE));
    EXPECT_EQ(engine.scripts.size(), 0u) << "silent players hold no script";
    player.SetTarget(0.8f);
    player.Advance(0.1f);
    // This pointer is read again after the player has stopped the script, so the test engine has
    // to keep its script objects beyond their last release.
    CMapAudioTestScript* script = engine.Live(u"Sounds/Wind.amsp");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->plays, 1);
    EXPECT_EQ(script->emitter, nullptr) << "non-positional";
    // The step that starts the script also hands it the faded value, so it doesn't begin at the
    // target volume.
    EXPECT_FLOAT_EQ(script->volume, player.GetValue());
    EXPECT_GT(player.GetValue(), 0.0f);
    EXPECT_LT(player.GetValue(), 0.8f) << "fading in";
    MapAudioTestSettle(player);
    EXPECT_NEAR(script->volume, 0.8f, 1e-3f);
    EXPECT_EQ(script->fadeSeconds, 0.0f);
    player.SetTarget(0.0f);
    MapAudioTestSettle(player);
    EXPECT_FALSE(script->IsLive());
    EXPECT_TRUE(script->stopped);
    EXPECT_EQ(player.GetScript(), nullptr);
    EXPECT_TRUE(player.HasName()) << "the name stays for the next fade-in";
    player.SetTarget(1.0f);
    player.Advance(0.1f);
    EXPECT_NE(engine.Live(u"Sounds/Wind.amsp"), nullptr);
    // The second fade-in makes a new script instead of reviving the stopped one, and the engine's
    // list counts both.
    EXPECT_EQ(engine.scripts.size(), 2u);
}

TEST(MapAudioPlayer, OwnEmittersArePlacedAndReleasedWithTheScript) {
    CMapAudioTestEngine engine;
    CMapAudioPlayer player;
    // Position and vector are given while there is no emitter, so the player must remember them
    // for the one it makes later. The single Advance() makes the fader audible, which lets Play()
    // start the script at once.
    player.SetPosition({1, 2, 3});
    player.SetVector({0, 1, 0});
    player.SetTarget(1.0f);
    player.Advance(0.1f);
    ASSERT_TRUE(player.Play(u"Sounds/Brook.amsp", MAP_AUDIO_EMITTER_OWN));
    ASSERT_EQ(engine.emitters.size(), 1u);
    CMapAudioTestEmitter* emitter = engine.emitters[0].get();
    CMapAudioTestScript* script = engine.Live(u"Sounds/Brook.amsp");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->emitter, emitter);
    EXPECT_EQ(emitter->position, (Vec3{1, 2, 3}));
    EXPECT_EQ(emitter->vector, (Vec3{0, 1, 0}));
    // With a live emitter the new position arrives directly, with no Advance() in between.
    player.SetPosition({4, 5, 6});
    EXPECT_EQ(emitter->position, (Vec3{4, 5, 6}));
    player.Stop();
    EXPECT_EQ(emitter->refs, 0);
    EXPECT_EQ(script->refs, 0);
    EXPECT_EQ(script->emitter, nullptr) << "the script lets go of its emitter";
}

TEST(MapAudioPlayer, TheSameNameKeepsTheScriptAndAnotherNameOrModeRestarts) {
    CMapAudioTestEngine engine;
    CMapAudioPlayer player;
    // The fader is made audible first, so that a Play() that restarts shows at once as one more
    // entry in engine.scripts.
    player.SetTarget(1.0f);
    player.Advance(0.1f);
    ASSERT_TRUE(player.Play(u"Sounds/A.amsp", MAP_AUDIO_EMITTER_NONE));
    EXPECT_TRUE(player.Play(u"Sounds/A.amsp", MAP_AUDIO_EMITTER_NONE));
    EXPECT_EQ(engine.scripts.size(), 1u);
    EXPECT_TRUE(player.Play(u"Sounds/a.amsp", MAP_AUDIO_EMITTER_NONE)) << "names compare case-sensitively";
    EXPECT_EQ(engine.scripts.size(), 2u);
    EXPECT_TRUE(player.Play(u"Sounds/a.amsp", MAP_AUDIO_EMITTER_OWN));
    EXPECT_EQ(engine.scripts.size(), 3u);
    EXPECT_EQ(engine.LiveCount(), 1u);
    EXPECT_FALSE(player.Play(nullptr, MAP_AUDIO_EMITTER_OWN));
    EXPECT_EQ(engine.LiveCount(), 0u);
    EXPECT_EQ(player.GetName(), nullptr);
}

TEST(MapAudioPlayer, ANameTheEngineRefusesLeavesThePlayerSilentUntilANewName) {
    CMapAudioTestEngine engine;
    engine.refused.insert(u"Sounds/Missing.amsp");
    CMapAudioPlayer player;
    player.SetTarget(1.0f);
    player.Advance(0.1f);
    EXPECT_FALSE(player.Play(u"Sounds/Missing.amsp", MAP_AUDIO_EMITTER_OWN));
    EXPECT_EQ(player.GetName(), nullptr);
    // An emitter is made even though the script is refused, so the failing path has one to give
    // back.
    EXPECT_EQ(engine.emitters.size(), 1u);
    EXPECT_EQ(engine.emitters[0]->refs, 0) << "the emitter made for it is released";
    MapAudioTestSettle(player);
    EXPECT_EQ(engine.scripts.size(), 0u) << "no retries";
    EXPECT_TRUE(player.Play(u"Sounds/Here.amsp", MAP_AUDIO_EMITTER_OWN));
    EXPECT_NE(engine.Live(u"Sounds/Here.amsp"), nullptr);
}

TEST(MapAudioPlayer, NamesKeepTheirFirst259UnitsAndTheLongNameStillCountsAsTheSame) {
    CMapAudioTestEngine engine;
    const std::u16string longName(300, u'x');
    CMapAudioPlayer player;
    player.SetTarget(1.0f);
    player.Advance(0.1f);
    ASSERT_TRUE(player.Play(longName.c_str(), MAP_AUDIO_EMITTER_NONE));
    ASSERT_EQ(engine.scripts.size(), 1u);
    EXPECT_EQ(engine.scripts[0]->name, longName.substr(0, 259));
    // The kept name has 259 units and the argument 300. Comparing the whole strings would find
    // them different and restart the script on each call.
    EXPECT_TRUE(player.Play(longName.c_str(), MAP_AUDIO_EMITTER_NONE));
    EXPECT_EQ(engine.scripts.size(), 1u);
}

TEST(MapAudioPlayerPair, TheDayWeightChoosesThePlayerAndANamelessOneGivesWay) {
    // A weight of 0.5 already picks day and 0.49 still picks night. The last two rows want a
    // player that has no name, so the other one is heard against the weight.
    struct Case {
        const char16_t* day;
        const char16_t* night;
        float dayWeight;
        const char16_t* heard;
    } cases[] = {
        {u"Day", u"Night", 0.5f, u"Day"},
        {u"Day", u"Night", 0.49f, u"Night"},
        {u"Day", u"Night", 1.0f, u"Day"},
        {nullptr, u"Night", 1.0f, u"Night"},
        {u"Day", nullptr, 0.0f, u"Day"},
    };
    for (const Case& c : cases) {
        // A fresh engine and pair for each row keep LiveCount() to that row's scripts.
        CMapAudioTestEngine engine;
        CMapAudioPlayerPair pair;
        pair.SetNames(c.day, c.night, MAP_AUDIO_EMITTER_NONE);
        pair.SetVolume(0.6f);
        for (int i = 0; i < 100; ++i)
            pair.Advance(0.1f, c.dayWeight);
        EXPECT_EQ(engine.LiveCount(), 1u) << c.dayWeight;
        EXPECT_NEAR(engine.Volume(c.heard), 0.6f, 1e-3f) << c.dayWeight;
    }
}

TEST(MapAudioPlayerPair, DayAndNightCrossFadeOverTheFadersTime) {
    CMapAudioTestEngine engine;
    CMapAudioPlayerPair pair;
    pair.SetNames(u"Day", u"Night", MAP_AUDIO_EMITTER_NONE);
    pair.SetVolume(1.0f);
    for (int i = 0; i < 100; ++i)
        pair.Advance(0.1f, 1.0f);
    // This step is half the 0.5 s fade time, so both players are caught between silence and full
    // volume and both hold a script.
    pair.Advance(0.25f, 0.0f);
    EXPECT_GT(engine.Volume(u"Day"), 0.1f) << "still fading out";
    EXPECT_GT(engine.Volume(u"Night"), 0.1f) << "fading in";
    for (int i = 0; i < 100; ++i)
        pair.Advance(0.1f, 0.0f);
    EXPECT_EQ(engine.Live(u"Day"), nullptr);
    EXPECT_NEAR(engine.Volume(u"Night"), 1.0f, 1e-3f);
}

TEST(MapAudioPlayerPair, CuesReachOnlyPlayersWithAScript) {
    CMapAudioTestEngine engine;
    CMapAudioPlayerPair pair;
    pair.SetNames(u"Day", u"Night", MAP_AUDIO_EMITTER_NONE);
    pair.SetVolume(1.0f);
    // One step at full day weight starts the day script alone. The night player stays silent and
    // holds no script, so the cue has nothing to reach there.
    pair.Advance(0.1f, 1.0f);
    pair.Cue(Token64FromStr("thunder"), 0.5f);
    ASSERT_NE(engine.Live(u"Day"), nullptr);
    ASSERT_EQ(engine.Live(u"Day")->cues.size(), 1u);
    EXPECT_EQ(engine.Live(u"Day")->cues[0], std::make_pair(Token64FromStr("thunder"), 0.5f));
    EXPECT_EQ(engine.Live(u"Night"), nullptr);
}

}  // namespace
}  // namespace NMapAudio
