// The limited cinematic's actions: serial and parallel players, the
// scene's variables and framing values, the spoken line's end time and
// voice, and the line's animation keys and head blends.

#include "Game/Cinematic/Cli/CinCliAction.h"
#include "Game/Cinematic/Cli/CinCliActionLine.h"
#include "Game/Cinematic/Cli/CinCliLimitedTestUtil.h"
#include "Game/Cinematic/Cli/CinCliUtility.h"
#include "Game/Content/ContentValue.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>

namespace CinematicClient {
namespace {

// An item that is done after a number of advances and records its calls.
class CLcTestItem final : public ICinemaQueueItem {
public:
    CLcTestItem(char name, std::string* log, int advances = 1, bool skippable = true)
        : m_name(name), m_log(log), m_advances(advances), m_skippable(skippable) {}
    bool Advance(float) override {
        --m_left;
        return true;
    }
    bool IsDone() override { return m_left <= 0; }
    void SetRunning(bool running) override { *m_log += running ? "r" : "p"; }
    bool Back() override {
        *m_log += std::string("<") + m_name;
        return true;
    }
    bool Next() override {
        *m_log += std::string(">") + m_name;
        return m_skippable;
    }
    bool Begin() override {
        m_left = m_advances;
        *m_log += m_name;
        return true;
    }

private:
    char m_name;
    std::string* m_log;
    int m_advances;
    int m_left = 1;
    bool m_skippable;
};

TEST(LimitedCinematicActions, ASerialPlayerRunsItsItemsInOrderAndStepsBackAndOn) {
    std::string log;
    ICinemaQueueItem* items[] = {new CLcTestItem('a', &log, 2), new CLcTestItem('b', &log, 1, false),
                                 new CLcTestItem('c', &log)};
    CSerialPlayer player(items, 3);
    ASSERT_TRUE(player.Begin());
    for (int i = 0; i < 3; ++i)
        player.Advance(0.1f);
    EXPECT_EQ(log, "ab");
    // b refuses to be skipped: nothing moves.
    EXPECT_FALSE(player.Next());
    EXPECT_EQ(player.GetPosition(), 1u);
    EXPECT_EQ(log, "ab>b");
    // Back from b begins a again; back from a leaves the player before its
    // first item, done; a following next begins a again.
    log.clear();
    EXPECT_TRUE(player.Back());
    EXPECT_TRUE(player.Back());
    EXPECT_TRUE(player.IsDone());
    EXPECT_EQ(log, "<ba<a");
    log.clear();
    EXPECT_TRUE(player.Next());
    EXPECT_EQ(player.GetPosition(), 0u);
    EXPECT_EQ(log, "a");
    // A jump asks the current item first.
    log.clear();
    EXPECT_TRUE(player.JumpTo(2, true));
    EXPECT_EQ(log, ">ac");
    // Paused, nothing advances; the current item hears of it.
    player.SetRunning(false);
    player.Advance(1.0f);
    player.Advance(1.0f);
    EXPECT_FALSE(player.IsDone());
    player.SetRunning(true);
    player.Advance(1.0f);
    player.Advance(1.0f);
    EXPECT_TRUE(player.IsDone());
    EXPECT_EQ(log, ">acpr");
}

TEST(LimitedCinematicActions, AGroupLeftWhilePausedRunsWhenItBeginsAgain) {
    std::string log;
    ICinemaQueueItem* first[] = {new CLcTestItem('a', &log, 2)};
    ICinemaQueueItem* second[] = {new CLcTestItem('b', &log, 2)};
    ICinemaQueueItem* groups[] = {new CLineGroup(first, 1), new CLineGroup(second, 1)};
    CSerialPlayer queue(groups, 2);
    ASSERT_TRUE(queue.JumpTo(1, true));
    // Paused in the second group, back to the first, running again, and on
    // to the second: it plays to its end.
    queue.SetRunning(false);
    queue.Back();
    queue.SetRunning(true);
    queue.Next();
    EXPECT_EQ(queue.GetPosition(), 1u);
    for (int frame = 0; frame < 10 && !queue.IsDone(); ++frame)
        queue.Advance(0.1f);
    EXPECT_TRUE(queue.IsDone());
}

TEST(LimitedCinematicActions, AParallelPlayerIsDoneWhenAllItsItemsAre) {
    std::string log;
    ICinemaQueueItem* items[] = {new CLcTestItem('a', &log, 1), new CLcTestItem('b', &log, 3)};
    CParallelPlayer player(items, 2);
    ASSERT_TRUE(player.Begin());
    EXPECT_EQ(log, "ab");
    player.Advance(0.1f);
    EXPECT_FALSE(player.IsDone());
    player.Advance(0.1f);
    player.Advance(0.1f);
    EXPECT_TRUE(player.IsDone());
    // Every item is asked to skip, and one refusal refuses.
    ICinemaQueueItem* stubborn[] = {new CLcTestItem('c', &log), new CLcTestItem('d', &log, 1, false)};
    CParallelPlayer refusing(stubborn, 2);
    log.clear();
    EXPECT_FALSE(refusing.Next());
    EXPECT_EQ(log, ">c>d");
}

TEST(LimitedCinematicActions, ActorVariablesAreDistinctAndTheTransitionValuesExact) {
    std::set<Token64> tokens;
    for (uint32_t side = 0; side < LC_SIDES; ++side)
        for (uint32_t actor = 0; actor < LC_ACTORS; ++actor)
            for (uint32_t kind = 0; kind < LC_VAR_KINDS; ++kind) {
                const Token64 token = LcActorVariable(side, actor, kind);
                EXPECT_NE(token, 0u);
                tokens.insert(token);
            }
    EXPECT_EQ(tokens.size(), size_t(LC_SIDES * LC_ACTORS * LC_VAR_KINDS));
    EXPECT_EQ(LcActorVariable(1, 0, 7), Token64FromStr(u"lcactorab07"));
    EXPECT_EQ(std::bit_cast<uint32_t>(LC_TRANSITION_OUT_VALUE), 0x3F0CCCCCu);
    std::set<Token64> music;
    for (uint32_t type = 0; type < LC_MOOD_MUSIC_TYPES; ++type)
        music.insert(LcMoodMusicToken(type));
    EXPECT_EQ(music.size(), size_t(LC_MOOD_MUSIC_TYPES));
}

TEST(LimitedCinematicActions, FramingValuesFollowTheActorsRaceAndSex) {
    const struct {
        uint32_t kind, actor, race, sex;
        float value;
    } cases[] = {
        {0, 0, 1, 0, 25.0f},  {0, 1, 1, 0, -25.0f}, {0, 0, 3, 1, 7.0f},   {0, 1, 2, 0, -15.0f},
        {1, 0, 0, 0, -10.0f}, {1, 1, 1, 1, -12.5f}, {1, 0, 4, 0, -1.0f},  {1, 0, 3, 0, 12.0f},
        {1, 1, 3, 1, 7.0f},   {2, 0, 1, 1, 40.0f},  {2, 1, 3, 0, 40.0f},  {2, 0, 3, 1, 30.0f},
        {2, 0, 2, 0, 0.0f},   {3, 0, 0, 0, 45.0f},  {3, 1, 0, 0, -45.0f}, {4, 0, 2, 0, 0.07f},
        {4, 1, 2, 0, -0.07f}, {5, 1, 4, 1, 0.02f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LcFramingValue(c.kind, c.actor, c.race, c.sex), c.value)
            << c.kind << " " << c.actor << " " << c.race << " " << c.sex;
}

// --- The spoken line ----------------------------------------------------------

// Two actors: the player (a Krevv man) on the left and a Human woman on the
// right, who speaks.
const char* const s_lcLine =
    "<LimitedCinematicAnimationDef Name=\"BowHuman\" Flags=\"Gesture\" Race=\"Human\" Sex=\"Female\""
    " SequenceToken=\"bowhuman\"/>"
    "<LimitedCinematicAnimationDef Name=\"Bow\" Flags=\"Gesture\" SequenceToken=\"bow\">"
    "<LimitedCinematicAnimationDef_PlayerAnimation Name=\"BowHuman\"/></LimitedCinematicAnimationDef>"
    "<LimitedCinematicAnimationDef Name=\"StandKrevv\" Flags=\"Pose\" Race=\"Krevv\" Sex=\"Male\""
    " SequenceToken=\"standkrevv\"/>"
    "<LimitedCinematicAnimationDef Name=\"Stand\" Flags=\"Pose\" SequenceToken=\"stand\">"
    "<LimitedCinematicAnimationDef_PlayerAnimation Name=\"StandKrevv\"/></LimitedCinematicAnimationDef>"
    "<LimitedCinematicAnimationDef Name=\"Smile\" Flags=\"FacePose\" SequenceToken=\"smile\">"
    "<LimitedCinematicAnimationDef_PlayerAnimation Name=\"BowHuman\"/></LimitedCinematicAnimationDef>"
    "<LimitedCinematicAnimationDef Name=\"Fidget\" Flags=\"Fidget\" SequenceToken=\"fidget\"/>"
    "<LimitedCinematicDef Name=\"Line\" DataId=\"12\">"
    "<Role Race=\"Other\" Sex=\"None\" Type=\"Player\"/>"
    "<Role Race=\"Human\" Sex=\"Female\" Type=\"Species\"/>"
    "<Role Race=\"Human\" Sex=\"Female\"/>"
    "<LineBlock RoleId=\"2\"><TextLineDefault Id=\"55\"/>"
    "<LeftSideActor RoleId=\"0\"/><RightSideActor RoleId=\"2\"/></LineBlock>"
    "</LimitedCinematicDef>";

class LimitedCinematicLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero.name = u"Hero";
        hero.traits.race = 1;
        hero.traits.sex = 0;
        world.players[7] = &hero;
        world.controlled = &hero;
        // The species role has no species: the models fail, and the states
        // are still those of the line.
        lc.Start(&scene, content.Cinematic("Line"), 7, 0);
    }

    // The line's two actors with models of the test's own.
    void States(LcActorState (&states)[LC_ACTORS], bool speakerIsPlaceholder = true) {
        states[LC_ACTOR_FIRST].roleIndex = 0;
        states[LC_ACTOR_FIRST].role = content.Cinematic("Line")->GetRole(0);
        states[LC_ACTOR_FIRST].race = 1;
        states[LC_ACTOR_FIRST].sex = 0;
        states[LC_ACTOR_FIRST].side = 0;
        states[LC_ACTOR_FIRST].model = &left;
        states[LC_ACTOR_SECOND].roleIndex = 2;
        states[LC_ACTOR_SECOND].role = content.Cinematic("Line")->GetRole(speakerIsPlaceholder ? 2 : 1);
        states[LC_ACTOR_SECOND].race = 2;
        states[LC_ACTOR_SECOND].sex = 1;
        states[LC_ACTOR_SECOND].side = 1;
        states[LC_ACTOR_SECOND].isSpeaker = 1;
        states[LC_ACTOR_SECOND].model = &right;
    }

    static Content::ContentValue AnimationValue(const Content::ILimitedCinematicAnimationDef* animation) {
        Content::ContentValue value{};
        value.m_type = 79;
        value.m_value.ref = static_cast<const Content::IContentDef*>(animation);
        return value;
    }

    CLcTestContent content{s_lcLine};
    LcTestCharacter hero;
    CLcTestWorld world;
    CLcTestScene scene;
    CLcTestModel left, right;
    CLogCatcher log;
    CLimitedCinematic lc{&world};
};

TEST_F(LimitedCinematicLineTest, TheVoiceSetsTheLinesEnd) {
    const struct {
        float voice;  // 0: none
        float talkDelay;
        bool audio;
        float end;
    } cases[] = {
        {3.0f, 0.5f, true, 2.9f},   // 3 + 0.1 + 0.5 - 0.7
        {0.0f, 0.5f, true, 7.1f},   // no voice: the lead and seven seconds
        {3.0f, 0.5f, false, 7.1f},  // audio off: the voice's length is not asked
        {0.4f, 0.0f, true, 0.0f},   // below 0 becomes 0
    };
    for (const auto& c : cases) {
        world.voices.clear();
        if (c.voice > 0.0f)
            world.voices[55] = c.voice;
        world.audio = c.audio;
        LcActorState states[LC_ACTORS];
        States(states);
        CPlayLine line(&lc, 55, states, nullptr, LC_LINE_LEAD, c.talkDelay);
        ASSERT_TRUE(line.Begin());
        line.Advance(0.1f);
        EXPECT_NEAR(line.GetEndTime(), c.end, 1e-5f) << c.voice << " " << c.talkDelay;
        // The speaker starts talking once the delay has passed.
        const bool talking = scene.tokens.count(LcActorVariable(1, LC_ACTOR_SECOND, LC_VAR_TALK)) != 0;
        EXPECT_EQ(talking, c.talkDelay <= 0.1f) << c.voice << " " << c.talkDelay;
        scene.tokens.clear();
    }
    // Each voice was let go with its line.
    EXPECT_EQ(world.releasedVoices, (std::vector<uint32_t>{55, 55, 55}));
}

TEST_F(LimitedCinematicLineTest, ALineWithoutAVoiceFailsUnlessAPlaceholderSpeaksOrThereIsNoSound) {
    const struct {
        bool placeholder;
        bool audio;
        bool begins;
    } cases[] = {{true, true, true}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        world.audio = c.audio;
        LcActorState states[LC_ACTORS];
        States(states, c.placeholder);
        CPlayLine line(&lc, 55, states, nullptr, LC_LINE_LEAD, 0.0f);
        EXPECT_EQ(line.Begin(), c.begins) << c.placeholder << " " << c.audio;
    }
    // A player speaker's voice is asked for the player's race and sex.
    LcActorState states[LC_ACTORS];
    States(states);
    states[LC_ACTOR_FIRST].isSpeaker = 1;
    states[LC_ACTOR_SECOND].isSpeaker = 0;
    world.voiceRequests.clear();
    CPlayLine line(&lc, 55, states, nullptr, LC_LINE_LEAD, 0.0f);
    line.Begin();
    ASSERT_EQ(world.voiceRequests.size(), 1u);
    EXPECT_EQ(world.voiceRequests[0].second, RaceSexToToken(1, 0));
}

TEST_F(LimitedCinematicLineTest, AnimationKeysPlayTheVariantOfTheActorOnTheLayerOfTheirKind) {
    const struct {
        const char16_t* path;
        const char* animation;
        float blendIn, blendOut, duration;
        const char16_t* model;  // "left", "right" or null: nothing plays
        uint32_t layer;
        const char16_t* token;
        float playTime;
    } cases[] = {
        // A gesture of a non-player picks the variant of her race and sex.
        {u"/Roles[2]/Gesture", "Bow", 0.1f, 0.2f, 1.5f, u"right", 4, u"bowhuman", 1.5f},
        // A gesture of the player is played as it is.
        {u"/Roles[0]/Gesture", "Bow", 0.1f, 0.2f, 1.5f, u"left", 4, u"bow", 1.5f},
        // A pose of the player picks the player's variant and loops.
        {u"/Roles[0]/LivePose", "Stand", 0.0f, 0.25f, 3.0f, u"left", 1, u"standkrevv", -1.0f},
        {u"/Roles[2]/Fidget", "Fidget", 0.3f, 0.3f, 2.0f, u"right", 4, u"fidget", 2.0f},
        // No variant fits the player's face pose: nothing plays.
        {u"/Roles[0]/LiveFacePose", "Smile", 0.0f, 0.25f, 1.0f, nullptr, 0, nullptr, 0.0f},
        // Nobody of the line, and a path of another form.
        {u"/Roles[5]/Gesture", "Bow", 0.0f, 0.0f, 1.0f, nullptr, 0, nullptr, 0.0f},
        {u"/Actors[0]/Gesture", "Bow", 0.0f, 0.0f, 1.0f, nullptr, 0, nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        left.played.clear();
        right.played.clear();
        LcActorState states[LC_ACTORS];
        States(states);
        CPlayLine line(&lc, 55, states, nullptr, LC_LINE_LEAD, 0.0f);
        const Content::ContentValue value = AnimationValue(content.Animation(c.animation));
        line.OnSequenceKey(c.path, &value, c.blendIn, c.blendOut, c.duration);
        CLcTestModel* expected = !c.model ? nullptr : std::u16string(c.model) == u"left" ? &left : &right;
        EXPECT_EQ(left.played.size() + right.played.size(), expected ? 1u : 0u) << std::string(c.animation);
        if (!expected || expected->played.empty())
            continue;
        const CLcTestModel::Played& played = expected->played[0];
        EXPECT_EQ(played.layer, c.layer) << c.animation;
        EXPECT_EQ(played.token, Token64FromStr(c.token)) << c.animation;
        EXPECT_EQ(played.easeIn, c.blendIn) << c.animation;
        EXPECT_EQ(played.easeOut, c.blendOut) << c.animation;
        EXPECT_EQ(played.playTime, c.playTime) << c.animation;
    }
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                        u"LC: Failed to find race/gender specific variants for child player animation \"Kx2.Test.Lc.Smile\"") ||
                log.Saw(LOG_SEVERITY_DEBUG,
                        u"LC: Failed to find race/gender specific variants for child player animation \"Smile\""));
}

TEST_F(LimitedCinematicLineTest, EyeKeysSetTheEyesAndHeadBlendsTurnTowardTheOtherActor) {
    LcActorState states[LC_ACTORS];
    States(states);
    CPlayLine line(&lc, 55, states, nullptr, LC_LINE_LEAD, 0.0f);
    const Content::ContentValue strong = Content::ContentValueInitNumber(1.5f);
    const Content::ContentValue off = Content::ContentValueInitNumber(0.0f);
    line.OnSequenceKey(u"/Roles[2]/LiveEye", &strong, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(right.eyesOn);
    EXPECT_EQ(right.eyesWeight, 1.0f);
    line.OnSequenceKey(u"/Roles[2]/LiveEye", &off, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(right.eyesOn);

    // Half way between 0 and 1 the smoothstep is 0.5: half way from the
    // actor's forward point to the other's head (here the common point).
    const Content::ContentValue v0 = Content::ContentValueInitNumber(0.0f);
    const Content::ContentValue v1 = Content::ContentValueInitNumber(1.0f);
    line.OnSequenceBlend(u"/Roles[2]/LiveHead", &v0, &v1, 0.5f);
    const Vec3 forward = LcForwardLookAt(LC_ACTOR_SECOND);
    const Vec3 common = LcCommonLookAt();
    EXPECT_FLOAT_EQ(right.lookAt.x, (forward.x + common.x) / 2);
    EXPECT_FLOAT_EQ(right.lookAt.z, (forward.z + common.z) / 2);
    // At a quarter the weight is 3/16 - 2/64 = 0.15625.
    line.OnSequenceBlend(u"/Roles[2]/LiveHead", &v0, &v1, 0.25f);
    EXPECT_FLOAT_EQ(right.lookAt.x, forward.x + (common.x - forward.x) * 0.15625f);
    // Blends of other tracks leave the heads alone.
    right.lookAt = {};
    line.OnSequenceBlend(u"/Roles[2]/Gesture", &v0, &v1, 0.5f);
    EXPECT_EQ(right.lookAt, (Vec3{}));
}

// An entering actor's look-at is placed only on a model whose head tracking
// is set up: the model refuses an aim target without it.
TEST_F(LimitedCinematicLineTest, TheTransitionInPlacesTheLookAtOnlyOnTrackingModels) {
    for (const int tracking : {0, 1}) {
        SCOPED_TRACE(tracking);
        CLcTestModel first, second;
        first.aimOn = second.aimOn = tracking;
        LcActorState states[LC_ACTORS];
        States(states);
        states[LC_ACTOR_FIRST].model = &first;
        states[LC_ACTOR_SECOND].model = &second;
        for (LcActorState& state : states)
            state.transition = LC_TRANSITION_ENTER;
        CTransitionIn enter(&lc, states, content.Cinematic("Line")->GetLineBlock(0));
        ASSERT_TRUE(enter.Begin());
        EXPECT_EQ(first.lookAt != Vec3{}, bool(tracking));
        EXPECT_EQ(second.lookAt != Vec3{}, bool(tracking));
    }
}

TEST_F(LimitedCinematicLineTest, TrackPathsAreReadByTheFirstKindTheyName) {
    const struct {
        const char16_t* path;
        ELcTrackKind kind;
    } cases[] = {
        {u"/Roles[0]/LivePose", ELcTrackKind::ANIMATION},     {u"/Roles[0]/LiveFacePose", ELcTrackKind::ANIMATION},
        {u"/Roles[0]/Gesture", ELcTrackKind::ANIMATION},      {u"/Roles[0]/Fidget", ELcTrackKind::ANIMATION},
        {u"/Roles[0]/LiveEye", ELcTrackKind::EYE},            {u"/Roles[0]/LiveHead", ELcTrackKind::HEAD},
        {u"/Roles[0]/HeadGesture", ELcTrackKind::ANIMATION},  {u"/Roles[0]/LipSync", ELcTrackKind::LIP_SYNC},
        {u"/Roles[0]/Camera", ELcTrackKind::OTHER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LcClassifyTrack(c.path), c.kind) << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
}

}  // namespace
}  // namespace CinematicClient
