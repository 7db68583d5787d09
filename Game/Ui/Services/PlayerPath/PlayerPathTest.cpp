#include "Game/Ui/Services/PlayerPath/PlayerPath.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CPathTestAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return 7; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
    Vec3 GetPosition() override { return position; }

    Vec3 position{0, 0, 0};
};

class CPathTestListener final : public Ui::IPlayerPathNotify {
public:
    void OnPointAdded(Vec2 point) override {
        points.push_back(point);
        if (leaveOnCall)
            PlayerPathGet()->RemoveListener(this);
    }
    std::vector<Vec2> points;
    bool leaveOnCall = false;
};

// A controlled character whose agent stands where the test puts it, and an
// empty path.
class PlayerPathTest : public testing::Test {
protected:
    void SetUp() override {
        PlayerPathClear();
        CharClient::CContext* context = CharClientContext();
        m_character = context->CreateCharacter(&m_agent);
        m_character->Finalize();
        context->SetControlledCharacter(m_character);
    }
    void TearDown() override {
        CharClient::CContext* context = CharClientContext();
        context->SetControlledCharacter(nullptr);
        context->RemoveCharacter(m_character);
        PlayerPathClear();
    }
    void WalkTo(float x, float y) {
        m_agent.position = {x, y, 5};
        PlayerPathGet()->Advance();
    }

    CPathTestAgent m_agent;
    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace

// A point joins the path at the first advance and then whenever the
// character is 128 map units or more from the newest point.
TEST_F(PlayerPathTest, APointJoinsEvery128Units) {
    const struct {
        Vec2 to;
        uint32_t count;
    } steps[] = {
        {{10, 20}, 1},           // the first point, wherever it is
        {{137, 20}, 1},          // 127 units: too near
        {{138, 20}, 2},          // 128 units
        {{138, -107}, 2},        // 127 from the newest, farther from the first
        {{138 + 90, 20 + 90}, 2},  // 127.3 units
        {{138 + 91, 20 + 91}, 3},  // 128.7 units
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        WalkTo(steps[i].to.x, steps[i].to.y);
        EXPECT_EQ(PlayerPathGet()->GetCount(), steps[i].count) << "step " << i;
    }
    EXPECT_EQ(PlayerPathGet()->GetPoint(0), (Vec2{10, 20}));
    EXPECT_EQ(PlayerPathGet()->GetPoint(2), (Vec2{229, 111}));
}

// Without a controlled character the path does not grow.
TEST_F(PlayerPathTest, NoCharacterAddsNothing) {
    CharClientContext()->SetControlledCharacter(nullptr);
    WalkTo(500, 500);
    EXPECT_EQ(PlayerPathGet()->GetCount(), 0u);
}

// The ring keeps the newest 500 points in order: after 600 the oldest is
// the 101st; listeners hear of every point and may leave while told.
TEST_F(PlayerPathTest, TheRingKeepsTheNewest500InOrder) {
    CPathTestListener stays, leaves;
    leaves.leaveOnCall = true;
    PlayerPathGet()->AddListener(&leaves);
    PlayerPathGet()->AddListener(&stays);
    for (int i = 0; i < 600; ++i)
        WalkTo(float(i) * 128, 0);
    PlayerPathGet()->RemoveListener(&stays);
    Ui::IPlayerPath* path = PlayerPathGet();
    ASSERT_EQ(path->GetCount(), Ui::PLAYER_PATH_POINTS_MAX);
    const struct {
        uint32_t index;
        float x;
    } cases[] = {{0, 100 * 128}, {1, 101 * 128}, {398, 498 * 128}, {399, 499 * 128}, {400, 500 * 128},
                 {499, 599 * 128}};
    for (const auto& c : cases)
        EXPECT_EQ(path->GetPoint(c.index), (Vec2{c.x, 0})) << "index " << c.index;
    EXPECT_EQ(leaves.points.size(), 1u);
    ASSERT_EQ(stays.points.size(), 600u);
    EXPECT_EQ(stays.points.back(), (Vec2{599 * 128, 0}));
}

// An index past the count asserts and answers the origin.
TEST_F(PlayerPathTest, AnIndexPastTheCountAnswersTheOrigin) {
    WalkTo(300, 400);
    CAssertCatcher asserts;
    EXPECT_EQ(PlayerPathGet()->GetPoint(1), (Vec2{0, 0}));
    EXPECT_TRUE(asserts.Saw("index < m_count"));
}
