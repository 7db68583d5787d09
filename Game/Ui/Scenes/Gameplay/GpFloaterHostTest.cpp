// The floater host: a tracker event of the controlled character becomes a
// combat text among the host's children, and a destroyed text's code is
// taken again by the next.

#include "Game/Ui/Scenes/Gameplay/GpFloaterHost.h"

#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

class GpFloaterHostTest : public CAsFloaterTest {
protected:
    void SetUp() override {
        CAsFloaterTest::SetUp();
        if (!IsSkipped())
            m_floater = FrameCreate(m_parent, 0x10, 19, GpFloaterHostProc, nullptr);
    }
    // The controlled character hits the creature.
    void Hit(IAgent* creature, float amount) {
        auto event = std::make_unique<Ui::CCombatTrackerEvent>(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT,
                                                               Controlled(), creature, nullptr,
                                                               Vec3{0, 0, 0});
        event->SetAmounts(amount, 0);
        UiCombatTracker()->AddEvent(std::move(event));
    }
};

TEST_F(GpFloaterHostTest, AHitBecomesATextAndItsCodeComesBack) {
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    Hit(&creature, -81);
    const uint32_t text = FrameGetChild(m_floater, GP_FLOATER_COMBAT_TEXT_FIRST);
    ASSERT_NE(text, 0u);
    FrameDestroy(text);
    EXPECT_EQ(FrameGetChild(m_floater, GP_FLOATER_COMBAT_TEXT_FIRST), 0u);
    Hit(&creature, -12);
    EXPECT_NE(FrameGetChild(m_floater, GP_FLOATER_COMBAT_TEXT_FIRST), 0u) << "the freed code first";
    EXPECT_EQ(FrameGetChild(m_floater, GP_FLOATER_COMBAT_TEXT_FIRST + 1), 0u);
}

}  // namespace
