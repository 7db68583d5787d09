/*
 * Checks the fade helper without a frame or a real world view, by stepping it with chosen times
 * and comparing its values and calls. One fake plays both the world and the listener, so calls to
 * either land in a single list and their relative order is checked too. With the duration at 0.6,
 * a step of 0.06 moves the progress by 0.1.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapTransition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ui::WorldMap::CTransitionHelper;

// What the fade did outside itself, and what it told its listener, as lines.
class CTransitionTestWorld final : public Ui::WorldMap::ITransitionHelperWorld,
                                   public Ui::WorldMap::ITransitionHelperNotify {
public:
    void SetMapCamera(bool on) override { calls.push_back(on ? "camera on" : "camera off"); }
    // The blend is kept as a value and not as a line, so the call lists stay free of one entry for
    // each step.
    void SetCameraTransition(float blend) override { lastBlend = blend; }
    void PlaySound(uint32_t sound) override { calls.push_back("sound " + std::to_string(sound)); }
    void ZoomToPlayer() override { calls.push_back("zoom to player"); }
    bool IsViewSettled() override { return settled; }

    void OnTransitioningChanged(bool was) override { calls.push_back(was ? "was moving" : "was still"); }
    void OnTransitionStateChanged(uint32_t old) override { calls.push_back("from " + std::to_string(old)); }
    void OnTransitionOpened() override { calls.push_back("opened"); }
    void OnTransitionClosed() override { calls.push_back("closed"); }

    std::vector<std::string> calls;
    // Lies outside the blend's range of 0 to 1, so a blend that was never sent can't pass for a
    // real one.
    float lastBlend = -1;
    bool settled = true;
};

class WorldMapTransitionTest : public ::testing::Test {
protected:
    void SetUp() override { m_helper.Init(&m_world, 0.6f, &m_world); }

    CTransitionTestWorld m_world;
    CTransitionHelper m_helper;
};

}  // namespace

TEST_F(WorldMapTransitionTest, TheFadesFollowTheProgress) {
    struct Case {
        float t;
        float world, map, magnification, late;
    };
    // For t = 0.5: the world fade is 0.5 / 0.8 = 0.625, the map fade 0.4 / 0.9, the magnification
    // 20 - 19 * 0.5 = 10.5, and the late fade hasn't begun.
    const Case cases[] = {
        {0.05f, 0.0625f, 0, 20, 0},
        {0.1f, 0.125f, 0, 20, 0},
        {0.5f, 0.625f, 0.4f / 0.9f, 10.5f, 0},
        {0.8f, 1, 0.7f / 0.9f, 20 - 19 * 0.875f, 0},
        {0.95f, 1, 0.85f / 0.9f, 1, 0.5f},
    };
    for (const Case& c : cases) {
        CTransitionHelper helper;
        CTransitionTestWorld world;
        helper.Init(&world, 0.6f, &world);
        helper.Open();
        // A new helper starts at 0, so this single step lands on the row's t.
        helper.Step(c.t * 0.6f);
        EXPECT_NEAR(helper.GetProgress(), c.t, 1e-5f) << c.t;
        EXPECT_NEAR(helper.GetWorldFade(), c.world, 1e-5f) << c.t;
        EXPECT_NEAR(world.lastBlend, c.world, 1e-5f) << c.t;
        EXPECT_NEAR(helper.GetMapFade(), c.map, 1e-5f) << c.t;
        EXPECT_NEAR(helper.GetMagnification(), c.magnification, 1e-4f) << c.t;
        EXPECT_NEAR(helper.GetLateFade(), c.late, 1e-5f) << c.t;
    }
}

TEST_F(WorldMapTransitionTest, OpeningRunsToOpenAndClosingBackToClosed) {
    m_helper.Open();
    // "from 3" is the closed state a new helper starts in.
    EXPECT_EQ(m_world.calls, (std::vector<std::string>{"camera on", "sound 132", "was still", "from 3"}));
    m_world.calls.clear();
    m_helper.Step(0.3f);
    EXPECT_EQ(m_helper.GetState(), uint32_t(Ui::WorldMap::TRANSITION_OPENING));
    // The two steps add up to 0.61 of 0.6 seconds. The overshoot is clamped, which is why the
    // progress can be compared with exactly 1.
    m_helper.Step(0.31f);
    EXPECT_EQ(m_helper.GetState(), uint32_t(Ui::WorldMap::TRANSITION_OPEN));
    EXPECT_EQ(m_helper.GetProgress(), 1);
    EXPECT_EQ(m_world.calls, (std::vector<std::string>{"opened", "was moving", "from 0"}));
    m_world.calls.clear();
    m_helper.Close();
    EXPECT_EQ(m_world.calls, (std::vector<std::string>{"zoom to player", "sound 131", "was still", "from 1"}));
    m_world.calls.clear();
    m_helper.Step(0.7f);
    EXPECT_EQ(m_helper.GetState(), uint32_t(Ui::WorldMap::TRANSITION_CLOSED));
    // "from 2" and "was moving" don't appear, because Step ends a close without SetState.
    EXPECT_EQ(m_helper.GetProgress(), 0);
    // Closed directly: the map camera goes with the world fade, then the end.
    EXPECT_EQ(m_world.calls, (std::vector<std::string>{"camera off", "closed"}));
}

TEST_F(WorldMapTransitionTest, ClosingWaitsForTheViewToSettle) {
    m_helper.Open();
    m_helper.Step(1);
    m_helper.Close();
    m_world.settled = false;
    m_helper.Step(0.3f);
    EXPECT_EQ(m_helper.GetProgress(), 1);
    m_world.settled = true;
    // Moves from 1 to 0.5 only: the 0.3 seconds spent unsettled don't count.
    m_helper.Step(0.3f);
    EXPECT_NEAR(m_helper.GetProgress(), 0.5f, 1e-5f);
}

TEST_F(WorldMapTransitionTest, ARequestMidwayTurnsBackFromTheCurrentProgress) {
    m_helper.Open();
    m_helper.Step(0.3f);
    m_helper.Close();
    // The opening had reached 0.5, and this takes 0.1 off it; neither Close nor Open resets the
    // progress.
    m_helper.Step(0.06f);
    EXPECT_NEAR(m_helper.GetProgress(), 0.4f, 1e-5f);
    m_helper.Open();
    m_helper.Step(0.06f);
    EXPECT_NEAR(m_helper.GetProgress(), 0.5f, 1e-5f);
    EXPECT_EQ(m_helper.GetState(), uint32_t(Ui::WorldMap::TRANSITION_OPENING));
}
