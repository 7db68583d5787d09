// The limited cinematic: casting, conditions, the actors' sides and
// transitions over the lines, playing through the queue to the scene's
// end, skipping, the actors' texts and names, and the line texts' faults.

#include "Game/Cinematic/Cli/CinCliAction.h"
#include "Game/Cinematic/Cli/CinCliLimitedTestUtil.h"
#include "Game/Cinematic/Cli/CinCliUtility.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>

namespace CinematicClient {
namespace {

// These tests drive the limited cinematic by hand. A small XML definition is parsed into content,
// Start casts it against a recording world and scene, and Advance then moves the queue in steps of
// 0.1 s with no real clock. The checks read what the world and scene recorded (chat, voice
// requests, music, variable writes, stops) and the getters kept for tests. The cinematic holds
// plain pointers to its definition, world and scene, so a test makes the content before the
// cinematic and lets the cinematic go first.
const char* const s_lcSpecies =
    "<AffinityDef Name=\"Wild\" Type=\"Intrinsic\" DefaultAttitude=\"Hostile\"/>"
    "<FamilyDef Name=\"Canines\" Affinity=\"Wild\"/>"
    "<SpeciesDef Name=\"Wolf\" DataId=\"1\" Family=\"Canines\" Habitat=\"All\" Sex=\"Male\"/>";

// Three lines: the player and a placeholder, then the player and a wolf
// twice; the first line sets the mood.
const char* const s_lcMeet =
    "<LimitedCinematicDef Name=\"Meet\" DataId=\"5\">"
    "<Role Race=\"Other\" Sex=\"None\" Type=\"Player\"/>"
    "<Role Race=\"Human\" Sex=\"Female\"><TextName Id=\"900\"/></Role>"
    "<Role Race=\"Krevv\" Sex=\"Male\" Type=\"Species\" Species=\"Wolf\" VariantOverride=\"grey\"/>"
    "<LineBlock RoleId=\"1\" MoodMusic=\"Heroic\"><TextLineDefault Id=\"101\"/>"
    "<LeftSideActor RoleId=\"0\"/><RightSideActor RoleId=\"1\"/></LineBlock>"
    "<LineBlock RoleId=\"0\"><TextLineDefault Id=\"102\"/>"
    "<LeftSideActor RoleId=\"0\"/><RightSideActor RoleId=\"2\"/></LineBlock>"
    "<LineBlock RoleId=\"2\"><TextLineDefault Id=\"103\"/>"
    "<LeftSideActor RoleId=\"0\"/><RightSideActor RoleId=\"2\"/></LineBlock>"
    "</LimitedCinematicDef>";

// The fixture owns the world and the scene, so they outlive any cinematic that a test body makes
// on them. The hero is declared before the world because the world holds plain pointers to it, and
// members are destroyed in reverse order.
class LimitedCinematicTest : public ::testing::Test {
protected:
    // The hero is both the character of player id 7 and the controlled character. Passing 7 to
    // Start therefore makes it the star player, while passing 0 leaves it as the controlled
    // character only. Race 1 and sex 0 are the values the player role must later show, because the
    // role itself is declared with race Other and sex None.
    void SetUp() override {
        hero.name = u"Hero";
        hero.traits.race = 1;
        hero.traits.sex = 0;
        world.players[7] = &hero;
        world.controlled = &hero;
        world.audio = false;
    }

    // Advances in frames of 0.1 s until the predicate holds (at most a
    // minute of play); false when it never did.
    bool PlayUntil(CLimitedCinematic& lc, const std::function<bool()>& done, float* elapsed = nullptr) {
        // The predicate is tested before each frame, so a condition that already holds advances
        // nothing, and the final test after the loop covers the 600th frame. The elapsed time is
        // added to and never reset, so one variable can run through several calls and give the
        // time between two events.
        for (int frame = 0; frame < 600; ++frame) {
            if (done())
                return true;
            lc.Advance(0.1f);
            if (elapsed)
                *elapsed += 0.1f;
        }
        return done();
    }

    LcTestCharacter hero;
    CLcTestWorld world;
    CLcTestScene scene;
};

// --- Sides, transitions and slots -------------------------------------------

TEST_F(LimitedCinematicTest, ActorsKeepTheirSideWhileTheyStayAndANewActorTakesTheOther) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));

    // One row per line of the definition. The player stays on the left, so its side is 0
    // throughout. On the right, role 1 takes side 0 on the first line, role 2 replaces it on the
    // second and must take side 1, and on the third it stays and keeps side 1. The speaker columns
    // follow the RoleId of the line block: 1, 0, 2 gives right, left, right.
    const struct {
        int32_t leftRole, rightRole;
        uint32_t leftSide, rightSide;
        uint32_t leftSpeaks, rightSpeaks;
    } expected[] = {{0, 1, 0, 0, 0, 1}, {0, 2, 0, 1, 1, 0}, {0, 2, 0, 1, 0, 1}};
    ASSERT_EQ(lc.GetLeftStates().Count(), 3u);
    for (uint32_t p = 0; p < 3; ++p) {
        const LcActorState& left = lc.GetLeftStates()[p];
        const LcActorState& right = lc.GetRightStates()[p];
        EXPECT_EQ(left.roleIndex, expected[p].leftRole) << p;
        EXPECT_EQ(right.roleIndex, expected[p].rightRole) << p;
        EXPECT_EQ(left.side, expected[p].leftSide) << p;
        EXPECT_EQ(right.side, expected[p].rightSide) << p;
        EXPECT_EQ(left.isSpeaker, expected[p].leftSpeaks) << p;
        EXPECT_EQ(right.isSpeaker, expected[p].rightSpeaks) << p;
        EXPECT_EQ(left.lineIndex, int32_t(p));
    }
    // The player role shows the star player's race and sex; the others their own.
    EXPECT_EQ(lc.GetLeftStates()[0].race, 1u);
    EXPECT_EQ(lc.GetLeftStates()[0].sex, 0u);
    EXPECT_EQ(lc.GetRightStates()[0].race, 2u);
    EXPECT_EQ(lc.GetRightStates()[0].sex, 1u);
    // One model per role; the wolf's species token is the role's.
    ASSERT_EQ(lc.GetModels().Count(), 3u);
    // Only the wolf is a role of type Species, so a single species token is asked for. It comes
    // from the role's VariantOverride.
    ASSERT_EQ(world.speciesTokens.size(), 1u);
    EXPECT_EQ(world.speciesTokens[0], Token64FromStr(u"grey"));
}

TEST_F(LimitedCinematicTest, TheLeavingActorGoesOutAndTheStayingActorNeitherLeavesNorEnters) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
    // Into the second line.
    ASSERT_TRUE(PlayUntil(lc, [&] { return world.voiceRequests.size() == 2; }));

    // Counts how often one actor variable was written since Start, whatever the value. A count
    // shows a repeated or a missing transition, which the final value of the variable alone would
    // not.
    const auto writes = [&](uint32_t side, uint32_t actor, uint32_t kind) {
        return std::count(scene.tokenWrites.begin(), scene.tokenWrites.end(), LcActorVariable(side, actor, kind));
    };
    // The player entered once, on the first line, and never left.
    EXPECT_EQ(writes(0, LC_ACTOR_FIRST, LC_VAR_ENTER), 1);
    EXPECT_EQ(writes(0, LC_ACTOR_FIRST, LC_VAR_LEAVE), 1);  // the scene's set-up only
    // The placeholder entered on side 0 and left; the wolf entered on side 1.
    EXPECT_EQ(writes(0, LC_ACTOR_SECOND, LC_VAR_ENTER), 1);
    // One write comes from the scene's set-up, as for the left actor, and the other from the
    // placeholder really leaving before the second line.
    EXPECT_EQ(writes(0, LC_ACTOR_SECOND, LC_VAR_LEAVE), 2);
    EXPECT_EQ(writes(1, LC_ACTOR_SECOND, LC_VAR_ENTER), 1);
    // Its slot was let go; the wolf holds the other side's slot.
    IModel* model = nullptr;
    Token64 token = 0;
    // A failed call writes nothing, so there is no reference to give back here. The successful
    // calls below return a new reference, which the test must release.
    EXPECT_FALSE(lc.GetActorModel(LC_ACTOR_SECOND, 0, &model, &token));
    ASSERT_TRUE(lc.GetActorModel(LC_ACTOR_SECOND, 1, &model, &token));
    EXPECT_EQ(model, lc.GetModels()[2]);
    // The wolf is Krevv and male, which is race 1 and sex 0, the same pair as the hero's. The
    // token alone could not tell the two actors apart, so the model is compared as well.
    EXPECT_EQ(token, RaceSexToToken(1, 0));
    model->Release();
    ASSERT_TRUE(lc.GetActorModel(LC_ACTOR_FIRST, 0, &model, &token));
    EXPECT_EQ(model, lc.GetModels()[0]);
    model->Release();
    // The transitions' floats.
    EXPECT_EQ(scene.floats[LC_VAR_TRANSITION], LC_TRANSITION_OUT_VALUE);
    EXPECT_EQ(scene.floats[LC_VAR_TRANSITION_IN], 0.45f);
}

// --- Playing through ---------------------------------------------------------------

TEST_F(LimitedCinematicTest, PlaysEveryLineIntoTheChatAndStopsTheSceneTwoSecondsAfterTheLast) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
    float elapsed = 0.0f;
    ASSERT_TRUE(PlayUntil(lc, [&] { return world.chat.size() == 3; }, &elapsed));
    // Taken when the third line reaches the chat, which is where the closing wait begins to count.
    // The difference measured below therefore leaves out the time the lines themselves took.
    const float lastLine = elapsed;
    ASSERT_TRUE(PlayUntil(lc, [&] { return scene.stops > 0; }, &elapsed));

    // The columns are the speaker's name, the name's text id and the line's text id. The
    // placeholder is named by text 900, the player by its character name with id 0, and the wolf
    // role has no TextName, so its id is 0 too.
    const std::vector<CLcTestWorld::Speech> chat = {
        {u"<none>", 900, 101}, {u"Hero", 0, 102}, {u"<none>", 0, 103}};
    EXPECT_EQ(world.chat, chat);
    // The wait, then a frame each for the group, the queue and the stop.
    EXPECT_GE(elapsed - lastLine, LC_LAST_LINE_WAIT);
    EXPECT_LT(elapsed - lastLine, LC_LAST_LINE_WAIT + 0.5f);
    EXPECT_EQ(scene.stops, 1u);
    // The heroic mood (4) started with the first line.
    ASSERT_FALSE(world.music_.empty());
    EXPECT_EQ(world.music_[0], std::make_pair(true, LcMoodMusicToken(4)));
    EXPECT_EQ(lc.GetMoodMusic(), 4u);
}

TEST_F(LimitedCinematicTest, NothingPlaysUntilTheSceneAndEveryModelHaveLoaded) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    scene.loaded = false;
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
    // The models are made inside Start, so a model can be marked as not loaded only after it. From
    // here two things hold the queue back, the scene and this model, and the test lifts them one
    // at a time.
    world.models[1]->loaded = 0;
    for (int frame = 0; frame < 50; ++frame)
        lc.Advance(0.1f);
    // Five seconds have passed without one transition value being written. Once the scene has
    // loaded, two more frames must change nothing either, since the model is still missing and the
    // limit on waiting for models is far from reached.
    EXPECT_TRUE(scene.floats.empty());
    scene.loaded = true;
    lc.Advance(0.1f);
    lc.Advance(0.1f);
    EXPECT_TRUE(scene.floats.empty());
    // The wait refuses to be skipped.
    EXPECT_FALSE(lc.NextLine());
    world.models[1]->loaded = 1;
    lc.Advance(0.1f);
    EXPECT_EQ(scene.floats.count(LC_VAR_TRANSITION), 1u);
}

// A model that never becomes ready (a character copy that never finalizes)
// holds the loaded scene for a while only: then the lines play on and the
// wait is logged, instead of the cinematic waiting until its scene ends.
TEST_F(LimitedCinematicTest, AModelThatNeverLoadsHoldsTheLinesForALimitedTimeOnly) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    CLogCatcher log;
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
    world.models[1]->loaded = 0;
    float elapsed = 0.0f;
    ASSERT_TRUE(PlayUntil(lc, [&] { return scene.floats.count(LC_VAR_TRANSITION) != 0; }, &elapsed));
    // The lower bound shows that the wait is not cut short, and the upper bound allows five frames
    // for the queue to go on to the first transition. The model stays unloaded to the end, so the
    // three chat lines checked last show that later lines do not wait for it again.
    EXPECT_GE(elapsed, LC_MODEL_WAIT_SECONDS);
    EXPECT_LT(elapsed, LC_MODEL_WAIT_SECONDS + 0.5f);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                        u"Limited cinematic: actor models not ready after 10 s, playing on without them"));
    ASSERT_TRUE(PlayUntil(lc, [&] { return world.chat.size() == 3; }));
}

TEST_F(LimitedCinematicTest, NextIsRefusedDuringATransitionAndSkipsTheLineWhileItIsSpoken) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
    // The first write of this variable marks that the actors are coming in, and the voice request
    // marks that the transition is over and the line is being spoken. The same call is refused at
    // the first point and accepted at the second.
    ASSERT_TRUE(PlayUntil(lc, [&] { return scene.floats.count(LC_VAR_TRANSITION_IN) != 0; }));
    EXPECT_FALSE(lc.NextLine());
    ASSERT_TRUE(PlayUntil(lc, [&] { return world.voiceRequests.size() == 1; }));
    // A line reaches the chat when it ends or is skipped, not when it begins. That is why the chat
    // is empty here and holds one entry straight after the skip, without another frame.
    EXPECT_TRUE(world.chat.empty());
    EXPECT_TRUE(lc.NextLine());
    // The skipped line still goes to the chat, the skip variable is set, and
    // the queue is at the second line.
    ASSERT_EQ(world.chat.size(), 1u);
    EXPECT_EQ(world.chat[0].textId, 101u);
    EXPECT_EQ(scene.tokens.count(LC_VAR_LINE_SKIP), 1u);
    EXPECT_EQ(lc.GetQueue()->GetPosition(), 1u);
    // The whole list is compared, so the test fails if a further layer is stopped on this model or
    // if layer 4 is stopped twice.
    EXPECT_EQ(world.models[0]->stoppedLayers, std::vector<uint32_t>{4});
}

TEST_F(LimitedCinematicTest, PreviousAtTheFirstLineEndsTheCinematicAtTheNextAdvance) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
    ASSERT_TRUE(PlayUntil(lc, [&] { return world.voiceRequests.size() == 1; }));
    lc.PreviousLine();
    // Going back from the first line leaves the queue done but does not touch the scene. The stop
    // is left to Advance, because stopping the scene may destroy the cinematic, and Advance
    // touches nothing of the object after that call.
    EXPECT_TRUE(lc.GetQueue()->IsDone());
    EXPECT_EQ(scene.stops, 0u);
    lc.Advance(0.1f);
    EXPECT_EQ(scene.stops, 1u);
}

TEST_F(LimitedCinematicTest, JumpingCountsPlayableLinesAndPausingHoldsTheLine) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
    ASSERT_TRUE(PlayUntil(lc, [&] { return world.voiceRequests.size() == 1; }));
    EXPECT_TRUE(lc.JumpToLine(2));
    EXPECT_EQ(lc.GetQueue()->GetPosition(), 2u);
    ASSERT_TRUE(PlayUntil(lc, [&] { return world.voiceRequests.size() == 2; }));
    // The second voice request is for text 103, so the jump from position 0 to 2 passed over the
    // middle line without starting its voice.
    EXPECT_EQ(world.voiceRequests.back().first, 103u);

    lc.TogglePause();
    EXPECT_TRUE(lc.IsPaused());
    EXPECT_TRUE(lc.GetQueue()->IsPaused());
    // Twenty seconds of frames, far longer than the third line needs, so an unchanged chat and an
    // unstopped scene show that the pause really holds the line. After the pause is lifted the
    // same line carries on and becomes the last chat entry.
    for (int frame = 0; frame < 200; ++frame)
        lc.Advance(0.1f);
    EXPECT_EQ(world.chat.size(), 1u);  // the skipped first line only
    EXPECT_EQ(scene.stops, 0u);
    lc.TogglePause();
    EXPECT_FALSE(lc.GetQueue()->IsPaused());
    ASSERT_TRUE(PlayUntil(lc, [&] { return scene.stops > 0; }));
    EXPECT_EQ(world.chat.back().textId, 103u);
}

TEST_F(LimitedCinematicTest, AStartThatFailsEndsTheCinematicAtTheNextAdvance) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    const struct {
        const char* name;
        bool failModels;
        uint32_t startingLine;
    } cases[] = {{"Meet", true, 0}, {"Meet", false, 3}, {"Missing", false, 0}};
    for (const auto& c : cases) {
        CLcTestWorld failing;
        failing.players[7] = &hero;
        failing.controlled = &hero;
        failing.failModels = c.failModels;
        CLcTestScene stage;
        CLogCatcher log;
        CAssertCatcher asserts;
        CLimitedCinematic lc(&failing);
        EXPECT_FALSE(lc.Start(&stage, content.Cinematic(c.name), 7, c.startingLine)) << c.name;
        lc.Advance(0.1f);
        EXPECT_EQ(stage.stops, 1u) << c.name;
    }
}

// --- Casting ------------------------------------------------------------------------

TEST_F(LimitedCinematicTest, AStarPlayerIdOfZeroLeavesThePlayerRoleEmpty) {
    // The hero is still the controlled character here. The player role stays empty all the same,
    // because casting a player role needs a star player and does not fall back to the controlled
    // character.
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLogCatcher log;
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 0, 0));
    bool logged = false;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_DEBUG))
        logged = logged || text.find(u"Star player does not exist") != std::u16string::npos;
    EXPECT_TRUE(logged);
    // The other roles keep their models at their own indices.
    ASSERT_EQ(lc.GetModels().Count(), 3u);
    // The role without a character keeps a null entry instead of being left out. Role indices are
    // used directly as model indices, so dropping the entry would give the wolf's place, index 2,
    // to no model and shift the others by one.
    EXPECT_EQ(lc.GetModels()[0], nullptr);
    EXPECT_NE(lc.GetModels()[1], nullptr);
    EXPECT_NE(lc.GetModels()[2], nullptr);
    EXPECT_EQ(lc.GetLeftStates()[0].model, nullptr);
    EXPECT_EQ(lc.GetLeftStates()[0].race, LC_RACE_NONE);
    EXPECT_EQ(lc.GetRightStates()[1].model, lc.GetModels()[2]);
    // The player's line plays and goes to the chat without a name.
    ASSERT_TRUE(PlayUntil(lc, [&] { return scene.stops > 0; }));
    ASSERT_EQ(world.chat.size(), 3u);
    EXPECT_EQ(world.chat[1].name, u"");
}

TEST_F(LimitedCinematicTest, PlayerKindsPickTheHighestOrLowestPersonalityAndTiesKeepTheStar) {
    // Each character gets its own race, so the race in the actor state tells who was cast: 0 the
    // hero, 1 tied, 2 charming, 3 dull. With values 0.5, 0.5, 0.9 and 0.2, MostCharming gives race
    // 2 and LeastCharming race 3. With only the tied member in the party, both kinds must keep the
    // hero, so a party member has to be strictly better to replace the star.
    LcTestCharacter tied, charming, dull;
    hero.traits.race = 0;
    hero.traits.personality[0] = 0.5f;
    tied.traits.race = 1;
    tied.traits.personality[0] = 0.5f;
    charming.traits.race = 2;
    charming.traits.personality[0] = 0.9f;
    dull.traits.race = 3;
    dull.traits.personality[0] = 0.2f;
    const struct {
        const char* kind;
        std::vector<LcTestCharacter*> party;
        uint32_t race;
    } cases[] = {
        {"Standard", {&charming}, 0},       {"MostCharming", {&tied, &charming, &dull}, 2},
        {"LeastCharming", {&tied, &charming, &dull}, 3}, {"MostCharming", {&tied}, 0},
        {"LeastCharming", {&tied}, 0},
    };
    for (const auto& c : cases) {
        const std::string body = std::string("<LimitedCinematicDef Name=\"Cast\" DataId=\"8\">") +
                                 "<Role Race=\"Other\" Sex=\"None\" Type=\"Player\" PlayerType=\"" + c.kind + "\"/>" +
                                 "<LineBlock RoleId=\"0\"><TextLineDefault Id=\"1\"/><LeftSideActor RoleId=\"0\"/>"
                                 "<RightSideActor RoleId=\"-1\"/></LineBlock></LimitedCinematicDef>";
        CLcTestContent content(body);
        world.party = c.party;
        CLimitedCinematic lc(&world);
        ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Cast"), 7, 0)) << c.kind;
        EXPECT_EQ(lc.GetLeftStates()[0].race, c.race) << c.kind;
        // A RoleId of -1 leaves the position empty. The line still has a state on that side, so
        // the left and right arrays stay in step.
        EXPECT_EQ(lc.GetRightStates()[0].roleIndex, -1) << c.kind;
    }
}

// --- Conditions -----------------------------------------------------------------------

TEST_F(LimitedCinematicTest, ConditionsHoldWhenEveryClauseHoldsAndAClauseWhenAnyOfItsChecksHolds) {
    // No clauses at all hold, but a clause without checks fails, since none of its checks can
    // hold. Krevv and Human as two clauses fail together, while Human and Female in one clause
    // hold because the hero is female. A madlib answer is compared as a whole and without regard
    // to case: STREET matches Street, but the longer Streetwise and the shorter Stree do not.
    const struct {
        const char* clauses;
        bool holds;
    } cases[] = {
        {"", true},
        {"<LimitedCinematicConditionCheck RaceFlags=\"Krevv\"/>", true},
        {"<LimitedCinematicConditionCheck RaceFlags=\"Human\"/>", false},
        {"<LimitedCinematicConditionCheck GenderFlags=\"Female\"/>", true},
        {"<LimitedCinematicConditionCheck ProfessionFlags=\"Thief\"/>", true},
        {"<LimitedCinematicConditionCheck/>", false},
        {"<LimitedCinematicConditionCheck RaceFlags=\"Krevv\"/><LimitedCinematicConditionCheck RaceFlags=\"Human\"/>",
         false},
        {"<LimitedCinematicConditionCheck RaceFlags=\"Human\" GenderFlags=\"Female\"/>", true},
        {"<LimitedCinematicConditionCheck><LimitedCinematicConditionMadLibCheck MadlibQuestion=\"Origin\" "
         "MadlibAnswer=\"STREET\"/></LimitedCinematicConditionCheck>",
         true},
        {"<LimitedCinematicConditionCheck><LimitedCinematicConditionMadLibCheck MadlibQuestion=\"Origin\" "
         "MadlibAnswer=\"Streetwise\"/></LimitedCinematicConditionCheck>",
         false},
        {"<LimitedCinematicConditionCheck><LimitedCinematicConditionMadLibCheck MadlibQuestion=\"Origin\" "
         "MadlibAnswer=\"Stree\"/></LimitedCinematicConditionCheck>",
         false},
        {"<LimitedCinematicConditionCheck><LimitedCinematicConditionProgressCheck ProgressName=\"Met\" "
         "Type=\"Complete\" LifetimeType=\"Permanent\"/></LimitedCinematicConditionCheck>",
         true},
        {"<LimitedCinematicConditionCheck><LimitedCinematicConditionProgressCheck ProgressName=\"Met\" "
         "Type=\"Incomplete\" LifetimeType=\"Permanent\"/></LimitedCinematicConditionCheck>",
         false},
    };
    hero.traits.race = 1;
    hero.traits.sex = 1;
    hero.traits.profession = 5;
    hero.answers[u"Origin"] = u"Street";
    hero.progress[u"Met"] = 1;
    std::string body = "<LimitedCinematicDef Name=\"Checks\" DataId=\"9\">"
                       "<LimitedCinematicProxyRole Name=\"Any\"><LimitedCinematicDefRole Race=\"Human\" Sex=\"Male\"/>"
                       "</LimitedCinematicProxyRole>"
                       "<LineBlock RoleId=\"0\"><TextLineDefault Id=\"1\"/><LeftSideActor RoleId=\"0\"/>"
                       "<RightSideActor RoleId=\"-1\"/></LineBlock>";
    for (const auto& c : cases)
        body += std::string("<LimitedCinematicCondition Name=\"C\" Target=\"InstanceOwner\">") + c.clauses +
                "</LimitedCinematicCondition>";
    body += "</LimitedCinematicDef>";
    CLcTestContent content(body);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Checks"), 7, 0));
    // The conditions were appended in the order of the cases, so bit i of the results belongs to
    // case i. The results have 32 bits, which limits how many cases this table can take.
    for (uint32_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(((lc.GetConditionResults() >> i) & 1) != 0, cases[i].holds) << i << " " << cases[i].clauses;
}

TEST_F(LimitedCinematicTest, LinesWhoseConditionFailsAreSkippedAndProxiesPickTheirFirstAdmittedRole) {
    hero.traits.race = 1;
    const char* const body =
        "<LimitedCinematicDef Name=\"Proxies\" DataId=\"10\" UsesConditions=\"True\">"
        "<LimitedCinematicCondition Name=\"Krevv\" Target=\"Player\">"
        "<LimitedCinematicConditionCheck RaceFlags=\"Krevv\"/></LimitedCinematicCondition>"
        "<LimitedCinematicCondition Name=\"Human\" Target=\"Player\">"
        "<LimitedCinematicConditionCheck RaceFlags=\"Human\"/></LimitedCinematicCondition>"
        "<LimitedCinematicProxyRole Name=\"Guard\">"
        "<LimitedCinematicDefRole Race=\"Human\" Sex=\"Male\" Condition=\"1\"/>"
        "<LimitedCinematicDefRole Race=\"Jotvar\" Sex=\"Female\" Condition=\"0\"/>"
        "<LimitedCinematicDefRole Race=\"Tiblet\" Sex=\"Male\"/></LimitedCinematicProxyRole>"
        "<LineBlock RoleId=\"0\"><TextLineDefault Id=\"1\"/><LeftSideActor RoleId=\"0\"/><RightSideActor RoleId=\"-1\"/>"
        "</LineBlock>"
        "<LineBlock RoleId=\"0\" Condition=\"1\"><TextLineDefault Id=\"2\"/><LeftSideActor RoleId=\"0\"/>"
        "<RightSideActor RoleId=\"-1\"/></LineBlock>"
        "<LineBlock RoleId=\"0\" Condition=\"0\"><TextLineDefault Id=\"3\"/><LeftSideActor RoleId=\"0\"/>"
        "<RightSideActor RoleId=\"-1\"/></LineBlock>"
        "</LimitedCinematicDef>";
    CLcTestContent content(body);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Proxies"), 7, 0));
    // The hero is Krevv, so condition 0 holds and condition 1 fails, which gives binary 01. The
    // first proxy role needs condition 1 and is passed over, and the second needs condition 0 and
    // is taken. The third has no condition and would be admitted too, but it comes later.
    EXPECT_EQ(lc.GetConditionResults(), 1u);
    ASSERT_EQ(lc.GetLeftStates().Count(), 2u);
    EXPECT_EQ(lc.GetLeftStates()[0].lineIndex, 0);
    // The middle line needs condition 1 and drops out, so playable position 1 is line index 2. The
    // line count checked at the end still includes the skipped line.
    EXPECT_EQ(lc.GetLeftStates()[1].lineIndex, 2);
    // The Jotvar variant (1) plays the guard.
    EXPECT_EQ(lc.GetLeftStates()[0].variantIndex, 1);
    EXPECT_EQ(lc.GetLeftStates()[0].race, 3u);
    EXPECT_EQ(lc.GetLineCount(), 3u);
}

// --- Texts ----------------------------------------------------------------------------

TEST_F(LimitedCinematicTest, ActorIndicesGiveTheSlotsLineTextsAndNamesAndAPlayersNameGoesToTheScene) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    CLimitedCinematic lc(&world);
    ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
    ASSERT_TRUE(PlayUntil(lc, [&] { return world.voiceRequests.size() == 1; }));
    // During the first line both actors are on side 0, so only the odd indices 1, 3, 5 and 7 find
    // a slot in use. Both positions answer the line text 101, although only the right actor
    // speaks. Index 7 gives the placeholder's name 900, and 0 and 9 lie outside the range.
    const struct {
        uint32_t index;
        uint32_t text;
    } cases[] = {{0, 0}, {1, 101}, {2, 0}, {3, 101}, {4, 0}, {5, 0}, {6, 0}, {7, 900}, {8, 0}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(lc.ActorTextOrName(c.index, 40 + c.index), c.text) << c.index;
    // The request is 40 plus the index, so the single entry under 45 shows that only index 5, the
    // player's name, was sent to the scene texts. For that index the returned id is 0.
    ASSERT_EQ(world.sceneTexts.size(), 1u);
    EXPECT_EQ(world.sceneTexts[45], u"Hero");
}

TEST_F(LimitedCinematicTest, LineTextsFallBackToTheDefaultAndFaultyTextLinesGiveNone) {
    const struct {
        const char* textLines;
        uint32_t text;
        const char16_t* logged;
    } cases[] = {
        {"<TextLineDefault Id=\"7\"/>", 7, nullptr},
        {"", 0, u"Default Textline text id is invalid!"},
        {"<LimitedCinematicTextLine><Role Race=\"Human\" Sex=\"Male\" Id=\"3\"/><Text Id=\"22\"/>"
         "</LimitedCinematicTextLine>",
         22, nullptr},
        {"<LimitedCinematicTextLine><Role Race=\"Human\" Sex=\"Male\" Id=\"4\"/><Text Id=\"22\"/>"
         "</LimitedCinematicTextLine>",
         0, u"Textline role (4) does not match actor role (3)!"},
        {"<LimitedCinematicTextLine><Role Race=\"Human\" Sex=\"Male\" Id=\"3\"/></LimitedCinematicTextLine>", 0,
         u"Textline (0) text id is invalid!"},
    };
    for (const auto& c : cases) {
        const std::string body = std::string("<LimitedCinematicDef Name=\"Texts\" DataId=\"11\">") +
                                 "<Role Race=\"Human\" Sex=\"Male\" Id=\"3\"/><LineBlock RoleId=\"0\">" +
                                 c.textLines +
                                 "<LeftSideActor RoleId=\"0\"/><RightSideActor RoleId=\"-1\"/></LineBlock>"
                                 "</LimitedCinematicDef>";
        CLcTestContent content(body);
        CLimitedCinematic lc(&world);
        ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Texts"), 7, 0)) << c.textLines;
        // Made after Start, so it catches only what looking up the text logs. The role's Id is 3
        // while its index is 0, and the text line is matched against the Id. A null message in the
        // table means that the log is not checked for that case.
        CLogCatcher log;
        EXPECT_EQ(lc.SpeakerLineText(0), c.text) << c.textLines;
        if (c.logged) {
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, c.logged)) << c.textLines;
        }
    }
}

// --- Inserted cut-scenes, music and the end ------------------------------------

TEST_F(LimitedCinematicTest, AnInsertedCutSceneLoadsAtOnceAndHoldsItsLineUntilItPlaysOrFailed) {
    const std::string body = std::string("<LimitedCinematicDef Name=\"Inserted\" DataId=\"13\">") +
                             "<Role Race=\"Human\" Sex=\"Male\"/><LineBlock RoleId=\"0\" IsLogOnly=\"True\" "
                             "FileInsertedCinematic=\"1\"><TextLineDefault Id=\"4\"/>"
                             "<LeftSideActor RoleId=\"0\"/><RightSideActor RoleId=\"-1\"/></LineBlock>"
                             "</LimitedCinematicDef>";
    CLcTestContent content(body);
    // The three cases are a cut-scene that has loaded, one that failed and one still loading. The
    // first plays and the second is given up, and in both the line goes on to the chat. The third
    // keeps the line waiting, so after three seconds of frames the chat is still empty.
    const struct {
        bool loads, loading;
        bool plays, goesOn;
    } cases[] = {{true, false, true, true}, {false, false, false, true}, {false, true, false, false}};
    for (const auto& c : cases) {
        CLcTestWorld stage;
        stage.players[7] = &hero;
        stage.controlled = &hero;
        stage.insertedLoads = c.loads;
        stage.insertedLoading = c.loading;
        CLcTestScene main;
        CLimitedCinematic lc(&stage);
        ASSERT_TRUE(lc.Start(&main, content.Cinematic("Inserted"), 7, 0));
        // It started loading with the queue.
        ASSERT_EQ(stage.inserted.size(), 1u);
        EXPECT_FALSE(stage.insertedFiles.empty());
        for (int frame = 0; frame < 30; ++frame)
            lc.Advance(0.1f);
        EXPECT_EQ(stage.inserted[0]->playing, c.plays) << c.loads;
        EXPECT_EQ(stage.inserted[0]->playedFrom, 0.0f) << c.loads;
        // The silent line goes to the chat without a transition.
        EXPECT_EQ(stage.chat.size(), c.goesOn ? 1u : 0u) << c.loads;
        EXPECT_TRUE(main.floats.count(LC_VAR_TRANSITION_IN) == 0) << c.loads;
    }
}

TEST_F(LimitedCinematicTest, MusicStopsBeforeTheNextStartsAndWithTheCinematic) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    {
        // The inner block destroys the cinematic before the record is compared, which produces the
        // last entry, the stop of type 2. Advance is never called, so the mood music of the first
        // line does not mix in. Setting none stops type 9 and starts nothing, so type 2 then
        // starts without another stop.
        CLimitedCinematic lc(&world);
        ASSERT_TRUE(lc.Start(&scene, content.Cinematic("Meet"), 7, 0));
        lc.SetMoodMusic(9);
        lc.SetMoodMusic(LC_MOOD_MUSIC_NONE);
        lc.SetMoodMusic(2);
    }
    const std::vector<std::pair<bool, Token64>> music = {{true, LcMoodMusicToken(9)},
                                                         {false, LcMoodMusicToken(9)},
                                                         {true, LcMoodMusicToken(2)},
                                                         {false, LcMoodMusicToken(2)}};
    EXPECT_EQ(world.music_, music);
}

TEST_F(LimitedCinematicTest, TheSceneMayEndTheCinematicFromInsideItsStop) {
    CLcTestContent content(std::string(s_lcSpecies) + s_lcMeet);
    // Made on the heap because the scene's stop callback deletes it while its own Advance is still
    // on the call stack. Any access to a member after the stop would then touch freed memory.
    CLimitedCinematic* lc = new CLimitedCinematic(&world);
    // The cinema scene is finished, and may destroy its player, as soon as
    // the engine scene stops.
    scene.onStop = [&] {
        delete lc;
        lc = nullptr;
    };
    ASSERT_TRUE(lc->Start(&scene, content.Cinematic("Meet"), 7, 0));
    // Going back is accepted before the first frame, so the queue is done at once and a single
    // Advance reaches the stop. The world keeps its model objects after their release, which lets
    // the loop at the end check that no reference is left.
    lc->PreviousLine();
    lc->Advance(0.1f);
    EXPECT_EQ(lc, nullptr);
    EXPECT_EQ(scene.stops, 1u);
    for (const auto& model : world.models)
        EXPECT_EQ(model->GetRefCount(), 0u);
}

}  // namespace
}  // namespace CinematicClient
