#include "Game/Ui/Services/Experience/Experience.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Const/ConstLevel.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Takes every bubble and writes down each call.
class CExpTestBar final : public Ui::IExperienceBarCallbacks, public Ui::IExperienceContextNotify {
public:
    struct Bubble {
        float speed;
        uint32_t amount;
        bool operator==(const Bubble&) const = default;
    };
    uint32_t AddBubble(const Vec2& screenPosition, float speed, uint32_t amount) override {
        EXPECT_EQ(screenPosition.x, 40.0f);
        EXPECT_EQ(screenPosition.y, 30.0f);
        bubbles.push_back({speed, amount});
        return amount;
    }
    void OnExperienceChanged(uint32_t oldDisplayedExperience) override {
        calls.push_back("Experience " + std::to_string(oldDisplayedExperience));
    }
    void OnLevelChanged(uint32_t oldLevel) override { calls.push_back("Level " + std::to_string(oldLevel)); }
    void OnGainHeldBack(uint32_t reason, uint32_t amount) override {
        calls.push_back("Held " + std::to_string(reason) + " " + std::to_string(amount));
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<Bubble> bubbles;
    std::vector<std::string> calls;
};

constexpr uint32_t EXP_TEST_REASON = 3;
constexpr uint32_t EXP_TEST_OTHER_REASON = 5;
const Vec2 s_expTestFrom{40.0f, 30.0f};

// The controlled character (a monster, so any level up to 100 is taken)
// with its core stats at level 39 and 500,000 experience, and a service
// of the test's own with the bar registered.
class ExperienceTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        m_coreStats = m_character->CreateCoreStats();
        m_coreStats->SetBasics(CharClient::CoreStatsBasics{{}, 39, 39, 1});
        m_coreStats->SetExperience(500000, 0, 0);
        ASSERT_TRUE(m_character->NotifyCoreStatsCreated());
        ASSERT_TRUE(m_character->Finalize());
        CharClientContext()->SetControlledCharacter(m_character);
        m_service.AddListener(&m_bar);
        m_service.RegisterExperienceBar(&m_bar);
    }
    void TearDown() override {
        m_service.RemoveListener(&m_bar);
        if (m_registered)
            m_service.UnregisterExperienceBar(&m_bar);
        CharClientContext()->SetControlledCharacter(nullptr);
        CharClientContext()->RemoveCharacter(m_character);
        CTestPropContext::TearDown();
    }
    void Gain(uint32_t amount, uint32_t reason) {
        m_coreStats->SetExperience(m_coreStats->GetExperience() + amount, 0, reason);
    }

    ChCliTest::CChCliTestAgent m_agent{12, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CExpTestBar m_bar;
    Ui::Experience::CContext m_service;
    bool m_registered = true;
};

}  // namespace

TEST_F(ExperienceTest, TheBarStartsFromTheCoreStatsAndFollowsThem) {
    EXPECT_EQ(m_service.GetExperience(), 500000u);
    EXPECT_EQ(m_service.GetLevel(), 39u);
    Gain(250, 0);
    m_coreStats->SetLevel(40);
    EXPECT_EQ(m_bar.Take(), (std::vector<std::string>{"Experience 500000", "Level 39"}));
    EXPECT_EQ(m_service.GetExperience(), 500250u);
    EXPECT_EQ(m_service.GetLevel(), 40u);
    m_service.UnregisterExperienceBar(&m_bar);
    m_registered = false;
    EXPECT_EQ(m_service.GetExperience(), 0u);
    EXPECT_EQ(m_service.GetLevel(), 0u);
    Gain(250, 0);
    EXPECT_EQ(m_bar.Take(), std::vector<std::string>{});
}

// A held gain does not move the bar until it is released, then all of it
// at once; two held gains of a reason go oldest first, one per release,
// and a release of a reason with nothing held does nothing.
TEST_F(ExperienceTest, HeldGainsWaitForTheirRelease) {
    m_service.RegisterExperienceEvent(EXP_TEST_REASON);
    Gain(1000, EXP_TEST_REASON);
    Gain(30, EXP_TEST_OTHER_REASON);
    Gain(2000, EXP_TEST_REASON);
    EXPECT_EQ(m_bar.Take(), (std::vector<std::string>{"Held 3 1000", "Experience 500000", "Held 3 2000"}));
    EXPECT_EQ(m_service.GetExperience(), 500030u);

    m_service.ReleaseExperience(EXP_TEST_REASON, s_expTestFrom);
    EXPECT_EQ(m_service.GetExperience(), 501030u);
    EXPECT_EQ(m_bar.Take(), std::vector<std::string>{"Experience 500030"});
    m_service.ReleaseExperienceSilently(EXP_TEST_REASON);
    EXPECT_EQ(m_service.GetExperience(), 503030u);
    m_service.ReleaseExperience(EXP_TEST_REASON, s_expTestFrom);
    m_service.ReleaseExperience(EXP_TEST_OTHER_REASON, s_expTestFrom);
    EXPECT_EQ(m_bar.Take(), std::vector<std::string>{"Experience 501030"});
    // Only the first release made bubbles: 1,000 at the step of 294.
    EXPECT_EQ(m_bar.bubbles.size(), 4u);
    m_service.UnregisterExperienceEvent(EXP_TEST_REASON);
}

// The bubbles of one release: one per hundredth of the level's step, the
// last carrying the rest, each 50 faster than the one before.
TEST_F(ExperienceTest, AReleaseSplitsItsGainIntoBubbles) {
    using Bubbles = std::vector<CExpTestBar::Bubble>;
    const struct {
        const char* name;
        uint32_t level;
        uint32_t amount;
        Bubbles bubbles;
    } cases[] = {
        {"four of 250 at a step of 294", 39, 1000, {{350, 250}, {400, 250}, {450, 250}, {500, 250}}},
        {"the last takes the rest", 39, 1001, {{350, 250}, {400, 250}, {450, 250}, {500, 251}}},
        {"one bubble for less than a step", 39, 100, {{350, 100}}},
        {"levels past 79 take its step of 2,410", 85, 4000, {{350, 2000}, {400, 2000}}},
    };
    m_service.RegisterExperienceEvent(EXP_TEST_REASON);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_coreStats->SetLevel(c.level);
        Gain(c.amount, EXP_TEST_REASON);
        m_bar.bubbles.clear();
        m_service.ReleaseExperience(EXP_TEST_REASON, s_expTestFrom);
        EXPECT_EQ(m_bar.bubbles, c.bubbles);
    }
    m_service.UnregisterExperienceEvent(EXP_TEST_REASON);
}

// A gain of many steps makes no more than EXPERIENCE_BUBBLES_MAX bubbles,
// and together they carry all of it. A step of 0 (a gain recorded before
// the core stats had their level) would divide by zero: one bubble.
TEST_F(ExperienceTest, BubblesAreCappedAndAStepOf0GivesOne) {
    EXPECT_EQ(ExperienceBubbleCount(700, 0), 1u);
    EXPECT_EQ(ExperienceBubbleCount(700, 1), 18u);
    EXPECT_EQ(ExperienceBubbleCount(100000, 1), EXPERIENCE_BUBBLES_MAX);
    EXPECT_EQ(ExperienceBubbleCount(0, 39), 0u);
    EXPECT_EQ(ExperienceBubbleCount(0xFFFFFFFFu, 100), EXPERIENCE_BUBBLES_MAX);
    m_service.RegisterExperienceEvent(EXP_TEST_REASON);
    m_coreStats->SetLevel(1);
    Gain(100123, EXP_TEST_REASON);
    m_service.ReleaseExperience(EXP_TEST_REASON, s_expTestFrom);
    ASSERT_EQ(m_bar.bubbles.size(), size_t{EXPERIENCE_BUBBLES_MAX});
    uint32_t sum = 0;
    for (const CExpTestBar::Bubble& bubble : m_bar.bubbles)
        sum += bubble.amount;
    EXPECT_EQ(sum, 100123u);
    EXPECT_EQ(m_bar.bubbles.front().amount, 1001u);
    EXPECT_EQ(m_bar.bubbles.back().speed, 99 * 50.0f + 350.0f);
    m_service.UnregisterExperienceEvent(EXP_TEST_REASON);
}

// A loss never wraps into a gain: it is not held back, whatever its reason,
// and what the bar shows drops at once; gains still held stay held.
TEST_F(ExperienceTest, ALossJumps) {
    m_service.RegisterExperienceEvent(EXP_TEST_REASON);
    Gain(1000, EXP_TEST_REASON);
    m_bar.Take();
    m_coreStats->SetExperience(400000, 0, EXP_TEST_REASON);
    EXPECT_EQ(m_service.GetExperience(), 399000u);
    EXPECT_EQ(m_bar.Take(), std::vector<std::string>{"Experience 500000"});
    ASSERT_EQ(m_service.GetHeldGains().size(), 1u);
    m_coreStats->SetExperience(200, 0, 0);
    EXPECT_EQ(m_service.GetExperience(), 0u);
    m_service.ReleaseExperienceSilently(EXP_TEST_REASON);
    EXPECT_EQ(m_service.GetExperience(), 1000u);
    m_service.UnregisterExperienceEvent(EXP_TEST_REASON);
}

// Calls that break the contract are asserted and change nothing.
TEST_F(ExperienceTest, ContractBreachesAreAssertedAndIgnored) {
    CExpTestBar other;
    const struct {
        const char* name;
        std::function<void()> call;
        const char* assertion;
    } cases[] = {
        {"a second bar", [&] { m_service.RegisterExperienceBar(&other); }, "!m_experienceBar"},
        {"another bar leaves", [&] { m_service.UnregisterExperienceBar(&other); }, "m_experienceBar == callback"},
        {"a reason past the reasons", [&] { m_service.RegisterExperienceEvent(CHAR_EXPERIENCE_REASONS); },
         "reason < CHAR_EXPERIENCE_REASONS"},
        {"a reason registered twice",
         [&] {
             m_service.RegisterExperienceEvent(1);
             m_service.RegisterExperienceEvent(1);
             m_service.UnregisterExperienceEvent(1);
         },
         "!m_registeredExperienceEvents.TestBit(reason)"},
        {"a reason not registered", [&] { m_service.UnregisterExperienceEvent(2); },
         "m_registeredExperienceEvents.TestBit(reason)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher catcher;
        c.call();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.assertion});
    }
    Gain(10, 1);
    EXPECT_EQ(m_service.GetExperience(), 500010u);
    EXPECT_TRUE(m_service.GetHeldGains().empty());
    EXPECT_TRUE(other.calls.empty());

    // Without a bar a release is refused.
    m_service.UnregisterExperienceBar(&m_bar);
    m_registered = false;
    CAssertCatcher catcher;
    m_service.ReleaseExperience(0, s_expTestFrom);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"m_experienceBar"});
}

// The process-wide service is one object.
TEST(ExperienceContextTest, OneStaticService) {
    EXPECT_EQ(ExperienceContextGet(), ExperienceContextGet());
    EXPECT_EQ(ExperienceContextGet()->GetExperience(), 0u);
}
