/*
 * Steps damped channels on their own, then drives a whole controller and compares its blends and
 * events with worked figures. The fixture enters the game with a controlled character, a listener
 * that writes down event names, and sources whose answers are plain fields. A test raises a cause,
 * calls Advance once or through Settle, then reads the getters; where it reads without advancing,
 * the value has to change within the call itself. The last test builds its own controller and
 * thread contexts, because the fixture hands the controller a context explicitly.
 */
#include "Game/Ui/Services/AnimController/AcController.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Core/Common/Prop.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A character agent standing where the test puts it.
class CAcTestAgent final : public IAgent {
public:
    explicit CAcTestAgent(uint32_t agentId, Vec3 position = {}) : m_agentId(agentId), m_position(position) {}
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
    Vec3 GetPosition() override { return m_position; }

private:
    uint32_t m_agentId;
    Vec3 m_position;
};

// The answers are public fields, so a test can change them while the controller holds a pointer to
// this object. Their starting values mean nothing is going on and a camera is available, which
// gives hits a side.
class CAcTestSources final : public Ui::IAnimControllerSources {
public:
    bool IsChatActive() override { return chat; }
    bool IsMinipetBattle(CharClient::CCharacter*) override { return battle; }
    bool IsDyeActive() override { return dye; }
    bool GetCameraForward(Vec3* out) override {
        *out = forward;
        return camera;
    }
    bool chat = false, battle = false, dye = false, camera = true;
    Vec3 forward = {1, 0, 0};
};

// Records the names of events in the order they arrive and drops their values, except for flag 0.
// Events without an override here, such as flag 1 or the mode-two blend, leave no trace, so an
// empty list says nothing about those.
class CAcTestListener final : public Ui::IAnimControllerNotify {
public:
    void OnFadeChanged(float, float) override { events.push_back("fade"); }
    void OnFlagBlendChanged(float) override { events.push_back("flag"); }
    void OnControlledCharacterChanged() override { events.push_back("character"); }
    void OnHitFeedbackChanged(float, const float*) override { events.push_back("hit"); }
    void OnLifeStateBlendChanged(float, float, float) override { events.push_back("life"); }
    void OnDyeFadeChanged(float) override { events.push_back("dye"); }
    void OnStateFlag0Changed(bool on) override { events.push_back(on ? "flag0 on" : "flag0 off"); }
    void OnMinipetBattleBlendChanged(float) override { events.push_back("battle"); }
    void OnStunBlendChanged(float, float, float) override { events.push_back("stun"); }
    void OnModeBlendChanged(float) override { events.push_back("mode"); }
    // Matches the whole string anywhere since the last clear; it tells neither order nor count.
    bool Saw(const std::string& event) const {
        for (const std::string& e : events) {
            if (e == event)
                return true;
        }
        return false;
    }
    std::vector<std::string> events;
};

// The controller in the game with the thread's character context, and a
// controlled character of 1000 health standing at the origin.
class AcControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The contexts are given before EnterGame, and the character is already controlled by
        // then, so the game is entered with a character in place.
        m_controller.SetContexts(CharClientContext(), &m_sources);
        m_controller.AddNotify(&m_listener);
        CharClient::CContext* context = CharClientContext();
        m_character = context->CreateCharacter(&m_agent);
        m_character->CreateHealth(1000, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
        m_character->Finalize();
        context->SetControlledCharacter(m_character);
        m_controller.EnterGame();
        // Drops whatever setting up and entering the game sent, so that a test sees just the
        // events it causes.
        m_listener.events.clear();
    }
    void TearDown() override {
        // The controller leaves while the character still exists; only then is the character
        // removed.
        m_controller.LeaveGame();
        CharClientContext()->RemoveCharacter(m_character);
    }
    // Long enough for every channel to settle on its target.
    void Settle() {
        // 200 steps of 0.05 make 10 seconds, passed as both scaled and unscaled time so that the
        // chat channels settle too.
        for (int i = 0; i < 200; ++i)
            m_controller.Advance(0.05f, 0.05f);
    }
    void Hit(float change, IAgent* source) {
        // Calls the health listener directly and leaves the character's health alone. A negative
        // change is a loss; 250 lost out of a maximum of 1000 gives a strength of 0.25.
        m_controller.OnHealthChanged(m_character, change, 0, nullptr, source, 0);
    }

    CAcTestSources m_sources;
    CAcTestListener m_listener;
    // Declared after the sources and the listener, so it is destroyed before them; it holds
    // pointers to both.
    Ui::CController m_controller;
    CAcTestAgent m_agent{7};
    CharClient::CCharacter* m_character = nullptr;
};

TEST(AcChannelTest, ChannelSnapsOntoItsTargetAndThenStays) {
    AcChannel channel{{0.1f, 0, 1, 0}};
    int steps = 0;
    // The loop ends at the first step that reports no movement, so a channel that crept toward its
    // target without settling would keep it running.
    while (AcChannelAdvance(&channel, 0.05f, 0.001f))
        ++steps;
    EXPECT_GT(steps, 1);
    // Compared exactly: damping alone merely approaches 1, and it is the snap that lands on it.
    // The velocity must be 0 as well, or the next step could carry the value off again.
    EXPECT_EQ(channel.damp.value, 1.0f);
    EXPECT_EQ(channel.damp.velocity, 0.0f);
    EXPECT_FALSE(AcChannelAdvance(&channel, 0.05f, 0.001f));
}

// The clamped channel never leaves 0..1, and snaps once it crossed its
// target even when the step went far past it.
TEST(AcChannelTest, ClampedChannelStaysInRangeAndSnapsWhenCrossing) {
    struct Case {
        float value, target, velocity, seconds;
        float expected;
    };
    // In the first row a velocity of 50 over 0.1 seconds amounts to a move of 5, far outside the
    // range. In the third, clamping alone would not produce 0.8; the crossing has to be noticed.
    // The last row passes no time, so its distance of 0.0005, below the limit of 0.001, is the
    // sole reason to snap.
    const Case cases[] = {
        {0.5f, 1.0f, 50.0f, 0.1f, 1.0f},   // overshoots: clamped, then snapped
        {0.5f, 0.0f, -50.0f, 0.1f, 0.0f},  // the same downward
        {0.2f, 0.8f, 30.0f, 0.1f, 0.8f},   // crosses the target inside the range
        {0.9995f, 1.0f, 0.0f, 0.0f, 1.0f}, // within the snap distance
    };
    for (const Case& c : cases) {
        AcClampedChannel channel{{0.5f, c.value, c.target, c.velocity}, 0.001f};
        EXPECT_TRUE(AcClampedChannelAdvance(&channel, c.seconds));
        EXPECT_EQ(channel.damp.value, c.expected) << c.value << " -> " << c.target;
        EXPECT_EQ(channel.damp.velocity, 0.0f);
    }
    // The opposite case: neither near nor past its target, the value must move part of the way and
    // not snap.
    AcClampedChannel still{{0.5f, 0.3f, 0.6f, 0.0f}, 0.001f};
    AcClampedChannelAdvance(&still, 0.05f);
    EXPECT_GT(still.damp.value, 0.3f);
    EXPECT_LT(still.damp.value, 0.6f);
}

// Zero seconds rule out any damping, so a changed value can come from the snap alone. Four
// components of 0.0005 lie sqrt(4) * 0.0005 = 0.001 away, exactly the limit, which still has to
// snap.
TEST(AcChannelTest, FourComponentChannelSnapsOnTheDistanceOfAllFour) {
    AcChannel4 channel{0.1f, {0.0005f, 0.0005f, 0.0005f, 0.0005f}, {}, {}};
    // Each component is within 0.001, so is the whole distance (0.001).
    EXPECT_TRUE(AcChannel4Advance(&channel, 0.0f, 0.001f));
    EXPECT_EQ(channel.value[0], 0.0f);
    AcChannel4 apart{0.1f, {0.0009f, 0.0009f, 0.0009f, 0.0009f}, {}, {}};
    // Each is within 0.001 but together they are 0.0018 away.
    EXPECT_FALSE(AcChannel4Advance(&apart, 0.0f, 0.001f));
    // Without a snap and without time the value stays untouched, which is also why the step
    // answers false.
    EXPECT_EQ(apart.value[3], 0.0009f);
}

TEST_F(AcControllerTest, LowHealthTargetFollowsHealthAndLifeState) {
    struct Case {
        float health;
        uint32_t lifeState;
        float expected;
    };
    // The living rows fit a ramp from 0 at 85% health to 1 at 15%: at 500 of 1000 it gives (0.85 -
    // 0.5) / 0.7 = 0.5. Downed reads 1 whatever the health, and dead reads 0 even at 100.
    const Case cases[] = {
        {500, CharClient::CHAR_LIFE_ALIVE, 0.5f},  {900, CharClient::CHAR_LIFE_ALIVE, 0.0f},
        {850, CharClient::CHAR_LIFE_ALIVE, 0.0f},  {150, CharClient::CHAR_LIFE_ALIVE, 1.0f},
        {0, CharClient::CHAR_LIFE_ALIVE, 1.0f},    {500, CharClient::CHAR_LIFE_DOWNED, 1.0f},
        {100, CharClient::CHAR_LIFE_DEAD, 0.0f},
    };
    for (const Case& c : cases) {
        m_character->GetHealth()->SetHealth(c.health);
        m_character->SetLifeState(c.lifeState);
        Settle();
        EXPECT_NEAR(m_controller.GetLowHealthIntensity(), c.expected, 1e-6f) << c.health << " " << c.lifeState;
    }
}

// The weights are ordered behind, left, right, ahead. A source at (-10, 10) lies at 45 degrees
// between behind and left, so each gets 0.25 * 0.7071 = 0.1767767. Height does not count: (0, 0,
// 5) has no horizontal direction, and all sides get the full 0.25. Nor does distance: 2000 away
// weighs the same as 10.
TEST_F(AcControllerTest, HitImpulseWeightsBySide) {
    struct Case {
        Vec3 source;
        float weights[4];
    };
    // The camera looks along +x, so +y is its left; a hit of 250 is a
    // quarter of the health.
    const Case cases[] = {
        {{-10, 0, 0}, {0.25f, 0, 0, 0}},  // from straight behind
        {{10, 0, 0}, {0, 0, 0, 0.25f}},   // ahead
        {{0, 10, 0}, {0, 0.25f, 0, 0}},
        {{0, -10, 0}, {0, 0, 0.25f, 0}},
        {{-10, 10, 0}, {0.1767767f, 0.1767767f, 0, 0}},
        {{0, 0, 5}, {0.25f, 0.25f, 0.25f, 0.25f}},  // on the character's own spot
        {{-2000, 0, 0}, {0.25f, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CAcTestAgent source(8, c.source);
        Hit(-250, &source);
        // Read before any Advance, because the impulse is set by the hit itself and fades from
        // then on.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(m_controller.GetHitImpulse()[i], c.weights[i], 1e-6f) << c.source.x << " " << c.source.y;
        m_listener.events.clear();
        m_controller.Advance(0.01f, 0.01f);
        EXPECT_TRUE(m_listener.Saw("hit"));
        // Points at the controller's own array, so the same pointer shows the faded values after
        // Settle below.
        const float* direction = m_controller.GetHitDirection();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(direction[i] > 0, c.weights[i] > 0) << i;
        Settle();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(direction[i], 0.0f) << "the hit fades out";
    }
    Hit(-5000, nullptr);  // more than the health counts as all of it
    // 5000 / 1000 would be 5 and is limited to 1. Without a source the hit counts on all sides, so
    // the first weight is enough to check.
    EXPECT_EQ(m_controller.GetHitImpulse()[0], 1.0f);
}

// A health without a maximum would divide by zero: no hit, and the
// intensity reads it as full health.
TEST_F(AcControllerTest, HealthWithoutMaximumLeavesNoNaN) {
    m_character->GetHealth()->SetHealthMax(0);
    m_character->GetHealth()->SetHealth(0);
    Hit(-100, nullptr);
    Settle();
    // A NaN equals nothing, not even itself, so these exact comparisons fail if 0 / 0 gets into a
    // channel.
    EXPECT_EQ(m_controller.GetHitImpulse()[0], 0.0f);
    EXPECT_EQ(m_controller.GetLowHealthIntensity(), 0.0f);
}

TEST_F(AcControllerTest, SelfInflictedLossesAndHealsGiveNoHit) {
    CAcTestAgent other(9, {-10, 0, 0});
    // The source is the controlled character's own agent, which is what makes the loss
    // self-inflicted.
    Hit(-100, &m_agent);
    Hit(+100, &other);
    m_controller.Advance(0.05f, 0.05f);
    EXPECT_FALSE(m_listener.Saw("hit"));
    // The counter-check: a loss from the same other agent does send the event, so the silence
    // above was not due to the setup.
    Hit(-100, &other);
    m_controller.Advance(0.05f, 0.05f);
    EXPECT_TRUE(m_listener.Saw("hit"));
}

TEST_F(AcControllerTest, HitWithoutSourceOrCameraCountsOnEverySide) {
    m_sources.camera = false;
    CAcTestAgent source(8, {-10, 0, 0});
    // The first pass lacks just the camera, the second the source too. No time passes between
    // them, so 0.5 after the second hit also shows that hits do not add up to 1. The casts give
    // the braced list a single element type.
    for (IAgent* agent : {static_cast<IAgent*>(&source), static_cast<IAgent*>(nullptr)}) {
        Hit(-500, agent);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m_controller.GetHitImpulse()[i], 0.5f) << i;
    }
}

TEST_F(AcControllerTest, StateFlagBroadcastsEveryTime) {
    m_controller.SetStateFlag0(true);
    m_controller.SetStateFlag0(true);
    m_controller.SetStateFlag0(false);
    // Comparing the whole list proves order and count, and that the setter sends at once, without
    // an Advance.
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"flag0 on", "flag0 on", "flag0 off"}));
    m_controller.SetStateFlag1(true);
    EXPECT_TRUE(m_controller.GetStateFlag1());
    EXPECT_FALSE(m_controller.GetStateFlag0());
}

// Each source moves its channel and its event; once settled, nothing more
// is sent.
TEST_F(AcControllerTest, EventsMoveTheirChannelsUntilSettled) {
    // The value functions are built to reach 2 for each case: either two blends are added, or a
    // single one is doubled. The lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Case {
        const char* event;
        void (*cause)(Ui::CController*, CharClient::CCharacter*);
        float (*value)(const Ui::CController*);
    };
    const Case cases[] = {
        {"life", [](Ui::CController* c, CharClient::CCharacter* ch) { c->OnDeath(ch, {}); },
         [](const Ui::CController* c) { return c->GetDefeatedBlend() + c->GetNotAliveBlend(); }},
        {"stun", [](Ui::CController* c, CharClient::CCharacter*) { c->OnCharacterStunChanged(2, true); },
         [](const Ui::CController* c) { return 2 * c->GetStunBlend2(); }},
        {"flag", [](Ui::CController* c, CharClient::CCharacter*) { c->OnCharacterStateFlagChanged(true); },
         [](const Ui::CController* c) { return 2 * c->GetFlagBlend(); }},
        {"battle", [](Ui::CController* c, CharClient::CCharacter*) { c->OnMinipetBattleBegun(); },
         [](const Ui::CController* c) { return 2 * c->GetMinipetBattleBlend(); }},
        {"mode", [](Ui::CController* c, CharClient::CCharacter*) { c->OnCharacterModeChanged(2); },
         [](const Ui::CController* c) { return c->GetModeBlend() + c->GetModeTwoBlend(); }},
    };
    // The controller is not reset between cases, so earlier causes stay in force. That works
    // because each case settles before the next begins, leaving the new cause's channels as the
    // ones that move.
    for (const Case& c : cases) {
        m_listener.events.clear();
        c.cause(&m_controller, m_character);
        Settle();
        EXPECT_TRUE(m_listener.Saw(c.event)) << c.event;
        EXPECT_EQ(c.value(&m_controller), 2.0f) << c.event;
        m_listener.events.clear();
        m_controller.Advance(0.05f, 0.05f);
        EXPECT_TRUE(m_listener.events.empty()) << c.event;
    }
}

TEST_F(AcControllerTest, ChatMovesWithTheUnscaledTime) {
    m_controller.OnChatActivityChanged(true);
    // No scaled time passes here, so a fade that moved with the scaled seconds would stay at 0.
    m_controller.Advance(0, 0.1f);
    EXPECT_GT(m_controller.GetChatFade(), 0.0f);
    EXPECT_TRUE(m_listener.Saw("fade"));
    m_sources.chat = true;
    // The reset asks the source and puts the fade on its end value at once, while the reveal below
    // needs an Advance to move.
    EXPECT_TRUE(m_controller.ResetChatFade());
    EXPECT_EQ(m_controller.GetChatFade(), 1.0f);
    m_controller.SetChatReveal(true);
    m_controller.Advance(0, 0.1f);
    EXPECT_GT(m_controller.GetChatReveal(), 0.0f);
}

TEST_F(AcControllerTest, DyeFadeIsLinearAndClamped) {
    m_sources.dye = true;
    // The fade moves by 1 per second: 0.25 seconds give 0.25, 2 more would give 2.25 and are
    // clamped to 1, and half a second without dye brings it back to 0.5.
    m_controller.Advance(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(m_controller.GetDyeFade(), 0.25f);
    m_controller.Advance(2, 2);
    EXPECT_EQ(m_controller.GetDyeFade(), 1.0f);
    m_listener.events.clear();
    m_controller.Advance(1, 1);
    // At its limit the fade no longer changes, so no event is sent although the dye is still
    // active.
    EXPECT_FALSE(m_listener.Saw("dye"));
    m_sources.dye = false;
    m_controller.Advance(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(m_controller.GetDyeFade(), 0.5f);
}

// A new controlled character starts the blends where its state is; one
// going away leaves the controller without one, and nothing moves toward
// a character's state while there is none.
TEST_F(AcControllerTest, ControlledCharacterChangesAndGoesAway) {
    CAcTestAgent deadAgent(11);
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* dead = context->CreateCharacter(&deadAgent);
    dead->CreateHealth(0, 1000, 0, CharClient::CHAR_LIFE_DEAD);
    dead->Finalize();
    context->SetControlledCharacter(dead);
    EXPECT_EQ(m_controller.GetCharacter(), dead);
    EXPECT_TRUE(m_listener.Saw("character"));
    // No Advance has run since the change of character, so the blends must have jumped to the dead
    // state and not faded there.
    EXPECT_EQ(m_controller.GetDefeatedBlend(), 1.0f);
    EXPECT_EQ(m_controller.GetNotAliveBlend(), 1.0f);
    m_listener.events.clear();
    // Removing the character while it is controlled must make the controller drop its pointer,
    // since the Settle below would otherwise work on a destroyed one.
    context->RemoveCharacter(dead);
    EXPECT_EQ(m_controller.GetCharacter(), nullptr);
    EXPECT_TRUE(m_listener.Saw("character"));
    Settle();
    EXPECT_EQ(m_controller.GetLowHealthIntensity(), 0.0f);
    context->SetControlledCharacter(m_character);
    EXPECT_EQ(m_controller.GetCharacter(), m_character);
    EXPECT_EQ(m_controller.GetDefeatedBlend(), 0.0f);
}

TEST_F(AcControllerTest, EventOfAnotherCharacterIsReportedAndIgnored) {
    CAcTestAgent otherAgent(12);
    CharClient::CCharacter* other = CharClientContext()->CreateCharacter(&otherAgent);
    // In place before the call, so that the failed check is recorded and the test can go on.
    CAssertCatcher catcher;
    m_controller.OnDeath(other, {});
    Settle();
    // Looks for the text of the checked expression, so renaming the parameter or the member in the
    // controller breaks this test.
    EXPECT_TRUE(catcher.Saw("character == m_character"));
    EXPECT_EQ(m_controller.GetDefeatedBlend(), 0.0f);
    CharClientContext()->RemoveCharacter(other);
}

// In the game the chat fade follows the chat context's opening and closing.
TEST_F(AcControllerTest, TheChatFadeFollowsTheChatOpening) {
    ChatClient::IContext* chat = CtCliContextGet();
    // The expected values hang on the state found here, so the test works from either one, and the
    // second toggle puts that state back.
    const bool wasOpen = chat->IsOpen();
    chat->ToggleOpen();
    Settle();
    EXPECT_EQ(m_controller.GetChatFade(), wasOpen ? 0.0f : 1.0f);
    chat->ToggleOpen();
    Settle();
    EXPECT_EQ(m_controller.GetChatFade(), wasOpen ? 1.0f : 0.0f);
}

TEST_F(AcControllerTest, EnterGameTakesTheMinipetBattleAtOnce) {
    // The fixture has already entered the game, so the test leaves first and sets the battle
    // before entering again. No Advance follows, so the blend has to start at 1.
    m_controller.LeaveGame();
    m_sources.battle = true;
    m_controller.EnterGame();
    EXPECT_EQ(m_controller.GetMinipetBattleBlend(), 1.0f);
    CAssertCatcher catcher;
    // There are three stun channels, 0 to 2, so kind 3 would index past the array if it were not
    // turned away.
    m_controller.OnCharacterStunChanged(3, true);  // logged, nothing asserted
    EXPECT_EQ(catcher.Count(), 0u);
}

}  // namespace

namespace {

// Installs a client context of its own on the thread for its lifetime.
class CAcTestThreadContext {
public:
    // The previous context is read before the new one is set, or there would be nothing to go back
    // to.
    CAcTestThreadContext() : m_previous(PropContextGet()), m_context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)) {
        PropContextSet(m_context);
    }
    ~CAcTestThreadContext() {
        // Restored before the destruction, so the thread is not left with a destroyed context as
        // its current one.
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }
    // A copy would destroy the same context a second time.
    CAcTestThreadContext(const CAcTestThreadContext&) = delete;
    CAcTestThreadContext& operator=(const CAcTestThreadContext&) = delete;

private:
    PropContext* m_previous;
    PropContext* m_context;
};

}  // namespace

// Without a context given, each entry into the game takes the thread's
// character context of that entry: the one of an earlier entry may be gone.
TEST(AcControllerEntryTest, EachEntryTakesTheThreadsContextOfThatEntry) {
    // Created before either context is installed and given none, so it has to look one up on
    // entry.
    Ui::CController controller;
    auto first = std::make_unique<CAcTestThreadContext>();
    controller.EnterGame();
    controller.LeaveGame();
    // The first context is still alive but no longer the thread's current one, so a controller
    // that kept it would fail quietly at the check below and not crash.
    auto second = std::make_unique<CAcTestThreadContext>();
    CAcTestAgent agent{9};
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context->CreateCharacter(&agent);
    character->Finalize();
    controller.EnterGame();
    // Set after the entry, so the controller hears of it only if it listens to the second context;
    // otherwise its character would stay null.
    context->SetControlledCharacter(character);
    EXPECT_EQ(controller.GetCharacter(), character);
    controller.LeaveGame();
    context->SetControlledCharacter(nullptr);
    context->RemoveCharacter(character);
    // Reverse order of creation: the second one restores the first as current, so the first must
    // still exist.
    second.reset();
    first.reset();
}
