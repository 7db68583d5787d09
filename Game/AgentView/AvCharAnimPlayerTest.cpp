/*
 * Drives the animation player on a real loaded model while a test double answers its questions
 * about the character, then compares channels, layers, blend times and rates with expected values.
 * A request goes into a queued channel and becomes current at a commit. Tests therefore either
 * stop at the queue to see what was decided there, or commit and look at the sequence the model
 * started. Simulated frames advance the model first, then the player, then commit, because the
 * player works from the sequence's time. The last two suites call the blend and stance functions
 * directly and need no model.
 */
#include "Game/AgentView/AvCharAnimPlayer.h"

#include "Engine/Model/AnimLayer.h"
#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/AgentView/AvUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the player reads, as fields a test sets.
class CAvAnimTestOwner final : public AgentView::IAvCharAnimPlayerOwner {
public:
    // Hands out the fixture's pointer without adding a reference, as the interface demands; the
    // fixture keeps the model alive until its teardown.
    IModel* GetAnimModel() override { return model; }
    Token64 GetDefaultToken() const override { return defaultToken; }
    uint32_t GetFlags() const override { return flags; }
    bool IsStationary() const override { return stationary; }
    bool IsMovementValueSet() const override { return movementValue; }
    bool IsControlled() const override { return false; }
    bool IsDead() const override { return dead; }
    AgentView::AvCharStanceInput GetStanceInput() const override { return stance; }
    float GetAnimationScale() const override { return scale; }
    float GetMachineSpeed() const override { return speed; }
    // Copies as many markers as both sides allow: two stored markers with a capacity of one write
    // one entry and answer 1, and a capacity of 0 leaves the output untouched.
    uint32_t GetSkillMarkers(AgentView::AvCharAnimMarker* out, uint32_t capacity) const override {
        uint32_t count = 0;
        for (; count < markers.size() && count < capacity; ++count)
            out[count] = markers[count];
        return count;
    }
    // Counts the call and ignores the sequence, so a test can tell how often an action was
    // forwarded but not which one.
    void ForwardWeaponAnimation(IAnimationControl*) override { ++forwarded; }
    void ReplayMainHandPose() override { ++mainHandPoses; }
    void PlayRaceDust() override { ++dust; }
    // A constant inside the interface's range [0, 1) keeps every run repeatable.
    float GetRandom() override { return 0.5f; }

    IModel* model = nullptr;
    Token64 defaultToken = 0;
    uint32_t flags = 0;
    // Standing is the default, so an upper-body request becomes a full-body action unless a test
    // clears this first.
    bool stationary = true;
    bool movementValue = false;
    bool dead = false;
    AgentView::AvCharStanceInput stance;
    float scale = 1.0f;
    float speed = 0.0f;
    std::vector<AgentView::AvCharAnimMarker> markers;
    // The three counters add up over the whole test. Neither Init nor Reset of the player touches
    // them, and a fresh fixture per test starts them at 0.
    int forwarded = 0;
    int mainHandPoses = 0;
    int dust = 0;
};

const Token64 kAvAnimWalk = Token64FromStr("Walk");
const Token64 kAvAnimRun = Token64FromStr("Run");
const Token64 kAvAnimWave = Token64FromStr("Wave");
const Token64 kAvAnimStride = Token64FromStr("Stride");
// The rig has no clip of this name, so a request for it reaches the model but starts no sequence.
const Token64 kAvAnimMissing = Token64FromStr("Nothing");
constexpr Quat kAvAnimIdentity = {0.0f, 0.0f, 0.0f, 1.0f};

// A loaded rig with Walk 2 s, Run 1 s, Wave 1 s and Stride 2 s (a natural
// speed of 100), and a player on it.
class AvCharAnimPlayerTest : public NModel::CModelTest {
protected:
    // The order matters: the model needs the base fixture's setup, and the owner gets its model
    // before the player is built on it.
    void SetUp() override {
        NModel::CModelTest::SetUp();
        // Stride is written out by hand because it carries a speed, which the rate test divides
        // by; the other clips come from the helper with just a name and a length in seconds.
        const std::string text = ModelPlaybackTestFiles::RigText() + ModelPlaybackTestFiles::Clip("Walk", "2") +
                                 ModelPlaybackTestFiles::Clip("Run", "1") +
                                 ModelPlaybackTestFiles::Clip("Wave", "1") +
                                 "animation Stride 2 speed 100\nrot Hips 0   0 0 0 1\n";
        m_model = Finalized(Put(u"Models/AvAnimRig.modl", text), NModel::MODEL_CREATE_IGNORE_ZERO_POSE);
        m_owner.model = m_model;
        m_player = std::make_unique<AgentView::CAvCharAnimPlayer>(&m_owner);
    }
    // Tears down in reverse: the player goes first, since its channels link to sequences of the
    // model, then the fixture's model reference, then the base fixture.
    void TearDown() override {
        m_player.reset();
        m_model->Release();
        NModel::CModelTest::TearDown();
    }

    // One frame: the model's clock, the player's advance and its commit.
    void Frame(float dt) {
        // The result is required by the call but not examined; these tests read the player's
        // channels instead.
        NModel::ModelAnimAdvanceResult result;
        m_model->AdvanceLayers(dt, &result);
        m_player->Advance(dt);
        m_player->Commit();
    }
    // Queues with no blend-in and a time of 0, meaning the clip's own length, and commits at once.
    // The base is current on return unless a full-body action holds it in the queue.
    void PlayBase(Token64 token, float blendOut = 0.0f, uint32_t flags = 0) {
        m_player->QueueBaseAnimation(token, 0.0f, 0.0f, blendOut, kAvAnimIdentity, flags);
        m_player->Commit();
    }
    // Returns the player's own channel rather than a copy, so a reference kept across a Commit or
    // Advance shows the new contents.
    const AgentView::CharAnimChannel& Channel(uint32_t index) const { return m_player->GetChannel(index); }

    // Owns one reference, taken in SetUp and released in TearDown.
    NModel::CModel* m_model = nullptr;
    CAvAnimTestOwner m_owner;
    std::unique_ptr<AgentView::CAvCharAnimPlayer> m_player;
};

TEST_F(AvCharAnimPlayerTest, ACommittedBaseBecomesCurrentWithItsSequence) {
    m_player->QueueBaseAnimation(kAvAnimWalk, 0.0f, 0.1f, 0.2f, kAvAnimIdentity, AgentView::CHAR_ANIM_FLAG_LOOP);
    EXPECT_TRUE(m_player->IsBaseQueued());
    // Queueing does not touch the current channel. That channel is still empty here, and an empty
    // base counts as finished.
    EXPECT_TRUE(m_player->IsBaseFinished());
    m_player->Commit();
    EXPECT_FALSE(m_player->IsBaseQueued());
    EXPECT_FALSE(m_player->IsBaseFinished());
    const AgentView::CharAnimChannel& base = Channel(AgentView::CHAR_ANIM_BASE);
    EXPECT_EQ(base.token, kAvAnimWalk);
    ASSERT_NE(base.sequence.Get(), nullptr);
    EXPECT_EQ(base.sequence.Get()->GetToken(), kAvAnimWalk);
    EXPECT_EQ(base.flags & AgentView::CHAR_ANIM_FLAG_NO_SEQUENCE, 0u);
    // One commit that started something gives one dust call.
    EXPECT_EQ(m_owner.dust, 1);
}

TEST_F(AvCharAnimPlayerTest, QueueingTheSameBaseWhilePlayingChangesNothing) {
    PlayBase(kAvAnimWalk);
    // A quarter turn about z: sin 45° and cos 45° are both 0.7071068. It differs from the
    // identity, so the same token counts as a new request.
    const Quat turned = {0.0f, 0.0f, 0.7071068f, 0.7071068f};
    struct Case {
        const char* what;
        Token64 token;
        Quat rotation;
        bool ending;
        bool queued;
    };
    // A request is dropped when it repeats the token and rotation of a base that is still running.
    // Once that base is marked as ending the repeat must be accepted, or the character would be
    // left without a base animation.
    const Case cases[] = {
        {"same token and rotation", kAvAnimWalk, kAvAnimIdentity, false, false},
        {"same token, the base ending", kAvAnimWalk, kAvAnimIdentity, true, true},
        {"another rotation", kAvAnimWalk, turned, false, true},
        {"another token", kAvAnimRun, kAvAnimIdentity, false, true},
    };
    for (const Case& c : cases) {
        // A request left in the queue would make the first row, which expects none, fail for the
        // wrong reason.
        m_player->DropQueuedBase();
        if (c.ending)
            m_player->MarkBaseEnding();
        m_player->QueueBaseAnimation(c.token, 0.0f, 0.0f, 0.0f, c.rotation, 0);
        EXPECT_EQ(m_player->IsBaseQueued(), c.queued) << c.what;
        // The commit empties the queue and, after the second row, replaces the base that was
        // marked as ending, so the mark does not reach the next row.
        PlayBase(kAvAnimWalk);
    }
}

TEST_F(AvCharAnimPlayerTest, AMissingSequenceEndsAtOnceUnlessItLoops) {
    // The channel keeps the missing token and gains the no-sequence flag in both rounds. Without
    // the loop flag a single advance of 0.01 s finishes it; with the flag it stays, because a
    // looping channel does not finish by running out.
    for (const uint32_t flags : {0u, uint32_t(AgentView::CHAR_ANIM_FLAG_LOOP)}) {
        PlayBase(kAvAnimMissing, 0.0f, flags);
        const AgentView::CharAnimChannel& base = Channel(AgentView::CHAR_ANIM_BASE);
        EXPECT_EQ(base.token, kAvAnimMissing);
        EXPECT_NE(base.flags & AgentView::CHAR_ANIM_FLAG_NO_SEQUENCE, 0u);
        m_player->Advance(0.01f);
        EXPECT_EQ(m_player->IsBaseFinished(), flags == 0u) << flags;
        // Clears the looping base of the second round; the first round's is already finished.
        m_player->Init();
    }
}

TEST_F(AvCharAnimPlayerTest, ABaseIsMarkedEndingOneBlendOutBeforeItsEnd) {
    // Walk is 2 s with a blend-out of 0.5 s: ending once the next frame
    // would leave 0.5 s or less.
    PlayBase(kAvAnimWalk, 0.5f);
    // 13 frames of 0.1 s leave 2.0 - 1.3 = 0.7 s. Another frame would leave 0.6 s, still above the
    // blend-out of 0.5 s, so the base is not ending yet.
    for (int frame = 0; frame < 13; ++frame)
        Frame(0.1f);
    EXPECT_FALSE(m_player->IsBaseFinished()) << "0.7 s remain";
    // The tolerance absorbs the rounding error of adding 0.1 thirteen times.
    EXPECT_NEAR(Channel(AgentView::CHAR_ANIM_BASE).lastRemaining, 0.7f, 1e-4f);
    // Now 0.6 s remain and one more frame would leave 0.5 s, which meets the limit. Marking a
    // frame early gives the next base the full blend-out to fade over.
    Frame(0.1f);
    EXPECT_TRUE(m_player->IsBaseFinished()) << "0.6 s remain";
}

TEST_F(AvCharAnimPlayerTest, LoopingAndOpenEndedBasesNeverEndByRunningOut) {
    struct Case {
        const char* what;
        float time;
        uint32_t flags;
    };
    const Case cases[] = {
        {"looping", 0.0f, AgentView::CHAR_ANIM_FLAG_LOOP},
        {"open-ended", -1.0f, 0},
    };
    for (const Case& c : cases) {
        // Both rows play Run with the same rotation. Without the reset the second request would
        // repeat a running base and be ignored, and the open-ended case would go untested.
        m_player->Init();
        m_player->QueueBaseAnimation(kAvAnimRun, c.time, 0.0f, 0.5f, kAvAnimIdentity, c.flags);
        m_player->Commit();
        // 30 frames of 0.1 s are 3 s, three times the length of Run, so an ordinary base would
        // have ended long before.
        for (int frame = 0; frame < 30; ++frame)
            Frame(0.1f);
        EXPECT_FALSE(m_player->IsBaseFinished()) << c.what;
    }
}

TEST_F(AvCharAnimPlayerTest, TheEffectiveLayerFollowsTheMovement) {
    struct Case {
        const char* what;
        bool stationary;
        bool movementValue;
        uint32_t flags;
        uint32_t requested;
        uint32_t effective;
    };
    // Standing turns an upper-body request into a full-body one, while moving grants the layer
    // asked for. A set movement value forces the full body even away from a standing mode, unless
    // the request carries the flag that allows the upper body.
    const Case cases[] = {
        {"standing: full body", true, false, 0, AgentView::CHAR_ANIM_LAYER_UPPER_BODY,
         AgentView::CHAR_ANIM_LAYER_FULL_BODY},
        {"moving: the requested layer", false, false, 0, AgentView::CHAR_ANIM_LAYER_UPPER_BODY,
         AgentView::CHAR_ANIM_LAYER_UPPER_BODY},
        {"moving, full body requested", false, false, 0, AgentView::CHAR_ANIM_LAYER_FULL_BODY,
         AgentView::CHAR_ANIM_LAYER_FULL_BODY},
        {"a movement value: full body", false, true, 0, AgentView::CHAR_ANIM_LAYER_UPPER_BODY,
         AgentView::CHAR_ANIM_LAYER_FULL_BODY},
        {"a movement value, allowed upper", false, true, AgentView::CHAR_ANIM_FLAG_UPPER_MOVING,
         AgentView::CHAR_ANIM_LAYER_UPPER_BODY, AgentView::CHAR_ANIM_LAYER_UPPER_BODY},
    };
    for (const Case& c : cases) {
        m_owner.stationary = c.stationary;
        m_owner.movementValue = c.movementValue;
        // Nothing is committed: the effective layer is already decided when the request is queued.
        // Each request replaces the one before it, so the rows need no reset.
        m_player->QueueActionAnimation(c.requested, kAvAnimWave, 0.0f, 0.1f, 0.3f, c.flags);
        EXPECT_EQ(Channel(AgentView::CHAR_ANIM_ACTION_QUEUED).effectiveLayer, c.effective) << c.what;
        // The query follows the effective layer, so it answers true for an upper-body request that
        // was turned into a full-body one.
        EXPECT_EQ(m_player->IsFullBodyActionQueued(), c.effective == AgentView::CHAR_ANIM_LAYER_FULL_BODY) << c.what;
    }
}

TEST_F(AvCharAnimPlayerTest, AFullBodyActionInTheStancesLetterHasNoBlendOut) {
    m_owner.stance.mainHandCodes[0] = 'x';
    m_owner.stance.mainHandCodes[1] = 'y';
    // The letters are recomputed during Advance; a step of 0 s refreshes them without moving time.
    m_player->Advance(0.0f);
    ASSERT_EQ(m_player->GetLetter(0), 'x');
    struct Case {
        const char* what;
        char letter;
        bool stationary;
        float blendOut;
    };
    // The blend-out becomes 0 when both conditions hold: the action runs on the full body and its
    // first letter is the stance's first letter. With the stance at 'x', a 'w' token keeps its 0.3
    // s, and so does an 'x' token on the upper body.
    const Case cases[] = {
        {"full body, own letter", 'x', true, 0.0f},
        {"full body, other letter", 'w', true, 0.3f},
        {"upper body, own letter", 'x', false, 0.3f},
    };
    for (const Case& c : cases) {
        m_owner.stationary = c.stationary;
        // Writes the row's letter into slot 0 of the token, the slot compared with the player's
        // first letter.
        const Token64 token = AvUtil::TokenSetLetter(kAvAnimWave, 0, c.letter);
        // The requested layer is the same in every row; the movement mode set above decides
        // whether it ends up on the full or the upper body.
        m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_UPPER_BODY, token, 0.0f, 0.1f, 0.3f, 0);
        EXPECT_FLOAT_EQ(Channel(AgentView::CHAR_ANIM_ACTION_QUEUED).blendOut, c.blendOut) << c.what;
    }
}

TEST_F(AvCharAnimPlayerTest, AStandingActionGoesOnTheUpperBodyOnceTheCharacterMoves) {
    m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_UPPER_BODY, kAvAnimWave, 0.0f, 0.1f, 0.3f, 0);
    m_player->Commit();
    ASSERT_TRUE(m_player->IsFullBodyActionPlaying());
    m_owner.stationary = false;
    // Advance finds that the playing action's layer changed from full to upper body and queues the
    // same token again for the new layer. The switch itself waits for the next commit.
    m_player->Advance(0.0f);
    const AgentView::CharAnimChannel& queued = Channel(AgentView::CHAR_ANIM_ACTION_QUEUED);
    EXPECT_EQ(queued.token, kAvAnimWave);
    EXPECT_EQ(queued.effectiveLayer, AgentView::CHAR_ANIM_LAYER_UPPER_BODY);
    EXPECT_FLOAT_EQ(queued.blendIn, 0.0f);
    EXPECT_FLOAT_EQ(queued.blendOut, AgentView::CHAR_ANIM_REQUEUE_BLEND_OUT);
    // The original request had no flags, so both bits come from the requeue: 0x800 | 0x20 = 0x820.
    EXPECT_EQ(queued.flags, AgentView::CHAR_ANIM_REQUEUE_FLAGS);
    m_player->Commit();
    // The wave goes on without a gap, but no longer as a full-body action, so it stops holding the
    // base back.
    EXPECT_TRUE(m_player->IsActionPlaying());
    EXPECT_FALSE(m_player->IsFullBodyActionPlaying());
}

TEST_F(AvCharAnimPlayerTest, AFullBodyActionHoldsTheBaseAndAnUpperBodyOneDoesNot) {
    struct Case {
        const char* what;
        bool stationary;
        bool baseStarts;
    };
    const Case cases[] = {
        {"full body", true, false},
        {"upper body", false, true},
    };
    for (const Case& c : cases) {
        // Starts each row from empty channels, so the action of the row before cannot hold this
        // row's first base.
        m_player->Init();
        m_owner.stationary = c.stationary;
        PlayBase(kAvAnimWalk, 0.0f, AgentView::CHAR_ANIM_FLAG_LOOP);
        m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_UPPER_BODY, kAvAnimWave, 0.0f, 0.1f, 0.3f, 0);
        m_player->QueueBaseAnimation(kAvAnimRun, 0.0f, 0.1f, 0.0f, kAvAnimIdentity, AgentView::CHAR_ANIM_FLAG_LOOP);
        // Both requests meet in one commit. A full-body action starts alone and leaves Run waiting
        // in the queue; an upper-body action lets Run start beside it.
        m_player->Commit();
        EXPECT_TRUE(m_player->IsActionPlaying()) << c.what;
        // With a full-body action the current base reads 0, not Walk: the commit empties the
        // channel rather than leaving the old base in it.
        EXPECT_EQ(Channel(AgentView::CHAR_ANIM_BASE).token, c.baseStarts ? kAvAnimRun : 0) << c.what;
        EXPECT_EQ(m_player->IsBaseQueued(), !c.baseStarts) << c.what;
    }
}

TEST_F(AvCharAnimPlayerTest, AStoppedActionEndsAndTheMainHandPoseReturns) {
    m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, kAvAnimWave, 0.0f, 0.1f, 0.3f,
                                   AgentView::CHAR_ANIM_FLAG_LOOP);
    m_player->Commit();
    EXPECT_EQ(m_owner.forwarded, 1);
    // A second request is put behind the playing one, so that StopAction has to deal with both
    // channels.
    m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, kAvAnimRun, 0.0f, 0.1f, 0.3f, 0);
    m_player->StopAction();
    EXPECT_FALSE(m_player->IsActionQueued());
    // The action counts as stopped at once, although its channel keeps the token until the next
    // commit.
    EXPECT_FALSE(m_player->IsActionPlaying());
    // The request's own blend-out of 0.3 s is replaced by the player's stop blend of 0.25 s.
    EXPECT_FLOAT_EQ(Channel(AgentView::CHAR_ANIM_ACTION).blendOut, AgentView::CHAR_ANIM_STOP_BLEND);
    m_player->Commit();
    EXPECT_EQ(Channel(AgentView::CHAR_ANIM_ACTION).token, 0u);
    // The pose is replayed once, when the action is gone, and not by the commit that started it.
    EXPECT_EQ(m_owner.mainHandPoses, 1);
}

TEST_F(AvCharAnimPlayerTest, EndingALoopingActionLetsItRunOut) {
    m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, kAvAnimWave, 2.0f, 0.1f, 0.3f,
                                   AgentView::CHAR_ANIM_FLAG_LOOP);
    m_player->Commit();
    // Clears the loop flag and also sets the requested time of 2 s back to 0, so the clip's own
    // length decides the end.
    m_player->EndLoopingAction();
    const AgentView::CharAnimChannel& action = Channel(AgentView::CHAR_ANIM_ACTION);
    EXPECT_EQ(action.flags & AgentView::CHAR_ANIM_FLAG_LOOP, 0u);
    EXPECT_FLOAT_EQ(action.time, 0.0f);
    // 12 frames are 1.2 s: past the 1 s of Wave, but short of the 2 s first asked for, so the old
    // time is shown to no longer count.
    for (int frame = 0; frame < 12; ++frame)
        Frame(0.1f);
    EXPECT_FALSE(m_player->IsActionPlaying());
}

TEST_F(AvCharAnimPlayerTest, TheActionRateGoesToTheQueuedActionFirst) {
    m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, kAvAnimWave, 0.0f, 0.1f, 0.3f, 0);
    m_player->Commit();
    m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, kAvAnimRun, 0.0f, 0.1f, 0.3f, 0);
    // Wave is playing and Run is queued. Rate and value belong to the newest request, so Run takes
    // both and Wave stays at 1.0.
    m_player->SetActionRate(2.0f);
    m_player->SetActionValue(5.0f);
    EXPECT_FLOAT_EQ(Channel(AgentView::CHAR_ANIM_ACTION_QUEUED).rate, 2.0f);
    EXPECT_FLOAT_EQ(Channel(AgentView::CHAR_ANIM_ACTION_QUEUED).value, 5.0f);
    EXPECT_FLOAT_EQ(Channel(AgentView::CHAR_ANIM_ACTION).rate, 1.0f);
    m_player->DropQueuedBase();
    // Stopping and committing clears both action channels. The next Wave is then current with
    // nothing queued, and a rate has to go to the playing action.
    m_player->StopAction();
    m_player->Commit();
    m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, kAvAnimWave, 0.0f, 0.1f, 0.3f, 0);
    m_player->Commit();
    m_player->SetActionRate(3.0f);
    EXPECT_FLOAT_EQ(Channel(AgentView::CHAR_ANIM_ACTION).rate, 3.0f);
    // A step of 0 s applies the channel's rate to the model's sequence without moving the
    // animation on.
    m_player->Advance(0.0f);
    EXPECT_FLOAT_EQ(Channel(AgentView::CHAR_ANIM_ACTION).sequence.Get()->GetRate(), 3.0f);
}

TEST_F(AvCharAnimPlayerTest, RatesFollowTheFreezeTheOverrideAndTheScale) {
    struct Case {
        const char* what;
        Token64 base;
        uint32_t flags;
        float overrideTime;
        uint32_t baseFlags;
        bool fullBodyAction;
        float baseRate;
        float actionRate;
    };
    // The animation scale is 1.5 and the machine's speed 150.
    const Case cases[] = {
        {"the animation scale", kAvAnimWalk, 0, 0.0f, 0, false, 1.5f, 1.0f},
        {"the scale times the speed over the clip's", kAvAnimStride, 0, 0.0f, 0, false, 2.25f, 1.0f},
        {"a fixed base rate", kAvAnimStride, 0, 0.0f, AgentView::CHAR_ANIM_FLAG_FIXED_RATE, false, 1.0f, 1.0f},
        {"frozen", kAvAnimStride, 1, 0.0f, 0, false, 0.0f, 0.0f},
        {"the override with a full-body action", kAvAnimWalk, 0, 1.0f, 0, true, 0.5f, 0.5f},
        {"the override with no action", kAvAnimWalk, 0, 1.0f, 0, false, 1.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // Clears the channels and the rate override of the row before.
        m_player->Init();
        m_owner.flags = c.flags;
        m_owner.scale = 1.5f;
        m_owner.speed = 150.0f;
        m_owner.stationary = true;
        // Stride has a natural speed of 100, so its rate is 1.5 * 150 / 100 = 2.25. Walk has none
        // and takes the scale of 1.5 alone. The fixed-rate flag gives 1.0 whatever the scale and
        // speed, and a frozen character gives 0.
        PlayBase(c.base, 0.0f, AgentView::CHAR_ANIM_FLAG_LOOP | c.baseFlags);
        if (c.fullBodyAction) {
            // A full-body action holds the base: only the action plays.
            m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, kAvAnimWave, 0.0f, 0.0f, 0.0f,
                                           AgentView::CHAR_ANIM_FLAG_LOOP);
            m_player->Commit();
            EXPECT_EQ(Channel(AgentView::CHAR_ANIM_BASE).token, 0u) << c.what;
        }
        // The factor is 0.5 in every row, but a time of 0 leaves the override nothing to run for.
        // With time left it still spares the base when no full-body action plays, so Walk stays at
        // 1.5.
        m_player->SetRateOverride(0.5f, c.overrideTime);
        m_player->Advance(0.0f);
        // A full-body action leaves the base channel without a sequence, so there is no base rate
        // to compare in that row.
        if (const IAnimationControl* base = Channel(AgentView::CHAR_ANIM_BASE).sequence.Get()) {
            EXPECT_FLOAT_EQ(base->GetRate(), c.baseRate) << c.what;
        }
        if (const IAnimationControl* action = Channel(AgentView::CHAR_ANIM_ACTION).sequence.Get())
            EXPECT_FLOAT_EQ(action->GetRate(), c.actionRate) << c.what;
        else
            EXPECT_FALSE(c.fullBodyAction) << c.what;
    }
}

TEST_F(AvCharAnimPlayerTest, TheOverrideRunsOutWithTheElapsedTime) {
    m_player->SetRateOverride(0.5f, 0.3f);
    m_player->Advance(0.2f);
    EXPECT_NEAR(m_player->GetRateOverrideTime(), 0.1f, 1e-6f);
    // 0.1 s is left and 0.2 s pass: the remaining time stops at 0 instead of going to -0.1.
    m_player->Advance(0.2f);
    EXPECT_FLOAT_EQ(m_player->GetRateOverrideTime(), 0.0f);
    m_player->SetRateOverride(0.5f, 0.3f);
    m_player->ClearRateOverride();
    EXPECT_FLOAT_EQ(m_player->GetRateOverrideTime(), 0.0f);
}

TEST_F(AvCharAnimPlayerTest, TheSkillsEventMarkersGoOnAFlaggedAction) {
    const Token64 hit = Token64FromStr("hit");
    // Marker times are in milliseconds and sequence events in seconds, so 250 must arrive as 0.25.
    m_owner.markers = {{hit, 250}};
    m_player->QueueActionAnimation(AgentView::CHAR_ANIM_LAYER_FULL_BODY, kAvAnimWave, 0.0f, 0.0f, 0.0f,
                                   AgentView::CHAR_ANIM_FLAG_EVENT_MARKERS);
    m_player->Commit();
    // 0x100 is bit 8, the event-marker flag the action was queued with.
    EXPECT_TRUE(m_player->IsActionFlag8());
    float time = 0.0f;
    // Starts at 1 so that the 0 checked below proves that the call wrote it.
    uint32_t fromEnd = 1;
    ASSERT_TRUE(Channel(AgentView::CHAR_ANIM_ACTION).sequence.Get()->GetEvent(hit, &time, &fromEnd));
    EXPECT_FLOAT_EQ(time, 0.25f);
    EXPECT_EQ(fromEnd, 0u);
}

TEST_F(AvCharAnimPlayerTest, NoModelKeepsTheRequestsQueued) {
    // Without a model the commit must keep the request for a later frame instead of losing it, and
    // a flinch must do nothing.
    m_owner.model = nullptr;
    m_player->QueueBaseAnimation(kAvAnimWalk, 0.0f, 0.0f, 0.0f, kAvAnimIdentity, 0);
    m_player->Commit();
    m_player->PlayFlinch(kAvAnimWave, 0.1f, 0.1f);
    EXPECT_TRUE(m_player->IsBaseQueued());
    EXPECT_EQ(m_owner.dust, 0);
}

TEST_F(AvCharAnimPlayerTest, AFlinchPlaysOnItsOwnLayerOnlyOverAPlayingLiveCharacter) {
    struct Case {
        const char* what;
        bool playing;
        bool dead;
        size_t flinches;
    };
    const Case cases[] = {
        {"nothing playing", false, false, 0},
        {"dead", true, true, 0},
        {"playing and alive", true, false, 1},
    };
    for (const Case& c : cases) {
        m_player->Init();
        // Init clears the player's channels, but flinches live on the model's own layer. They are
        // stopped without a blend, and a step of 0 s lets the model act on it, so the count below
        // belongs to this row alone.
        m_model->StopAllLayers(0.0f);
        NModel::ModelAnimAdvanceResult result;
        m_model->AdvanceLayers(0.0f, &result);
        if (c.playing)
            PlayBase(kAvAnimWalk, 0.0f, AgentView::CHAR_ANIM_FLAG_LOOP);
        // Set after the base has started, and in every row, so the last one is alive again.
        m_owner.dead = c.dead;
        m_player->PlayFlinch(kAvAnimWave, 0.1f, 0.1f);
        TFArray<IAnimationControl*> controls;
        m_model->GetLayerControls(AgentView::CHAR_ANIM_MODEL_LAYER_FLINCH, &controls);
        EXPECT_EQ(controls.Count(), c.flinches) << c.what;
        // A flinch bypasses the channels, so it cannot displace or block an action.
        EXPECT_EQ(m_player->GetChannel(AgentView::CHAR_ANIM_ACTION).token, 0u) << c.what;
    }
}

TEST_F(AvCharAnimPlayerTest, AResetShowsTheDefaultTokenAndTheBaseTimeIsAsked) {
    PlayBase(kAvAnimWalk, 0.0f, AgentView::CHAR_ANIM_FLAG_LOOP);
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    // Five frames of 0.1 s put Walk at about 0.5 s: past 0.4 and short of 0.6.
    EXPECT_TRUE(m_player->IsSequenceAt(0.4f));
    EXPECT_FALSE(m_player->IsSequenceAt(0.6f));
    m_owner.defaultToken = kAvAnimRun;
    m_player->Reset();
    // The default token is shown directly on the model and does not enter the base channel, so the
    // player still reports no running base.
    EXPECT_TRUE(m_player->IsBaseFinished());
    EXPECT_FALSE(m_player->IsSequenceAt(0.0f)) << "no base after a reset";
    TFArray<IAnimationControl*> controls;
    m_model->GetLayerControls(AgentView::CHAR_ANIM_MODEL_LAYER_BASE, &controls);
    bool shown = false;
    // Searches the whole layer, so the result does not depend on how many sequences it holds or in
    // what order.
    for (IAnimationControl* control : controls)
        shown = shown || control->GetToken() == kAvAnimRun;
    EXPECT_TRUE(shown);
}

TEST(AvCharAnimBlendInTest, TheRequestReplacingAPlayingChannelBlendsByItsRules) {
    using AgentView::CHAR_ANIM_FLAG_BLEND_A;
    using AgentView::CHAR_ANIM_FLAG_NO_SEQUENCE;
    using AgentView::CHAR_ANIM_FLAG_OWN_BLEND;
    struct Case {
        const char* what;
        uint32_t requestFlags;
        uint32_t playingFlags;
        // Above 0 the playing channel was timed and the request's 0.3 s applies. At 0 it played to
        // its end, and its own blend-out of 0.4 s is used.
        float playingTime;
        // Caps the blend of a channel that played out: with 1.0 s left the 0.4 s stand, while with
        // 0.1 s left the blend shrinks to 0.1 s.
        float lastRemaining;
        float expected;
    };
    // The request blends in over 0.3 s; the playing channel blends out over 0.4 s.
    const Case cases[] = {
        {"nothing played", 0, CHAR_ANIM_FLAG_NO_SEQUENCE, 0.0f, 0.0f, 0.3f},
        {"the request's own", CHAR_ANIM_FLAG_OWN_BLEND, 0, 0.0f, 0.0f, 0.3f},
        {"timed: the request's", 0, 0, 2.0f, 0.0f, 0.3f},
        {"played out: the playing one's blend-out", 0, 0, 0.0f, 1.0f, 0.4f},
        {"played out, little left", 0, 0, 0.0f, 0.1f, 0.1f},
        {"request A, timed", CHAR_ANIM_FLAG_BLEND_A, 0, 2.0f, 0.0f, 0.3f},
        {"both A, timed", CHAR_ANIM_FLAG_BLEND_A, CHAR_ANIM_FLAG_BLEND_A, 2.0f, 0.0f, 0.25f},
        {"playing A, timed", 0, CHAR_ANIM_FLAG_BLEND_A, 2.0f, 0.0f, 0.4f},
    };
    for (const Case& c : cases) {
        AgentView::CharAnimChannel request;
        request.blendIn = 0.3f;
        request.flags = c.requestFlags;
        AgentView::CharAnimChannel playing;
        playing.token = 1;
        playing.blendOut = 0.4f;
        playing.flags = c.playingFlags;
        playing.time = c.playingTime;
        playing.lastRemaining = c.lastRemaining;
        EXPECT_FLOAT_EQ(AgentView::AvCharAnimBlendIn(request, playing), c.expected) << c.what;
    }
    // Both blend times are left at 0 here; the result is 0.25 s rather than a hard cut.
    AgentView::CharAnimChannel request;
    AgentView::CharAnimChannel playing;
    playing.lastRemaining = 1.0f;
    EXPECT_FLOAT_EQ(AgentView::AvCharAnimBlendIn(request, playing), 0.25f) << "a blend of 0 becomes 0.25";
}

TEST(AvCharAnimStanceTest, TheLettersFollowTheWeaponsTheToolAndTheAlertness) {
    struct Case {
        const char* what;
        AgentView::AvCharStanceInput input;
        // Distinct letters show which slots a rule writes: "abc" turning into "hbc" means that
        // slot 0 alone was changed.
        const char* before;
        const char* letters;
    };
    // Leaves gathering at its default of false, so the weapon rules apply.
    auto input = [](bool alive, bool inForm, char code0, char code1, bool offHand, bool loaded, bool alert) {
        AgentView::AvCharStanceInput in;
        in.alive = alive;
        in.inForm = inForm;
        in.mainHandCodes[0] = code0;
        in.mainHandCodes[1] = code1;
        in.offHandWeapon = offHand;
        in.modelLoaded = loaded;
        in.alert = alert;
        return in;
    };
    auto gathering = [](uint32_t kind) {
        AgentView::AvCharStanceInput in;
        in.gathering = true;
        in.gatheringToolKind = kind;
        return in;
    };
    // The first code fills slots 0 and 1 and the second fills slot 2, so 'x' and 'y' give "xxy". A
    // loaded model that is not alert keeps just slot 1, giving "uxu". Death and form override
    // weapons with "uuu". Gathering looks at the tool alone, and without one it leaves the letters
    // as they were.
    const Case cases[] = {
        {"no weapon", input(true, false, 0, 0, false, false, false), "abc", "uuu"},
        {"a main-hand weapon", input(true, false, 'x', 'y', false, false, false), "abc", "xxy"},
        {"an off-hand weapon", input(true, false, 0, 0, true, false, false), "abc", "www"},
        {"loaded, not alert", input(true, false, 'x', 'y', false, true, false), "abc", "uxu"},
        {"loaded and alert", input(true, false, 'x', 'y', false, true, true), "abc", "xxy"},
        {"dead", input(false, false, 'x', 'y', false, false, false), "abc", "uuu"},
        {"in form", input(true, true, 'x', 'y', true, false, false), "abc", "uuu"},
        {"gathering with a kind-1 tool", gathering(1), "abc", "hbc"},
        {"gathering with a kind-2 tool", gathering(2), "abc", "hbc"},
        {"gathering with another tool", gathering(3), "abc", "wbc"},
        {"gathering without a tool", gathering(0), "abc", "abc"},
    };
    for (const Case& c : cases) {
        // A fresh copy per row, because the function changes the array in place.
        char letters[3] = {c.before[0], c.before[1], c.before[2]};
        AgentView::AvCharAnimComputeStance(c.input, letters);
        // The length is given because the array has no terminating zero.
        EXPECT_EQ(std::string(letters, 3), c.letters) << c.what;
    }
}

}  // namespace
