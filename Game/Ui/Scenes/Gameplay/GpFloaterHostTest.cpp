// The floater host: a tracker event of the controlled character becomes a
// combat text among the host's children, and a destroyed text's code is
// taken again by the next.

#include "Game/Ui/Scenes/Gameplay/GpFloaterHost.h"

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GpFloaterHostTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        UiCombatTracker()->Initialize();
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        m_host = FrameCreate(m_parent, 0x10, 19, GpFloaterHostProc, nullptr);
    }
    void TearDown() override {
        if (m_host)
            FrameDestroy(m_host);
        m_controlled.reset();
        UiCombatTracker()->Shutdown();
        CCtlSkinTestBase::TearDown();
    }
    // The controlled character hits the creature.
    void Hit(IAgent* creature, float amount) {
        auto event = std::make_unique<Ui::CCombatTrackerEvent>(Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT,
                                                               m_controlled->Get()->GetAgent(), creature, nullptr,
                                                               Vec3{0, 0, 0});
        event->SetAmounts(amount, 0);
        UiCombatTracker()->AddEvent(std::move(event));
    }

    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    uint32_t m_host = 0;
};

TEST_F(GpFloaterHostTest, AHitBecomesATextAndItsCodeComesBack) {
    CAsFloaterTestAgent creature(7, AGENT_TYPE_CHAR, {0, 500, 0});
    Hit(&creature, -81);
    const uint32_t text = FrameGetChild(m_host, GP_FLOATER_COMBAT_TEXT_FIRST);
    ASSERT_NE(text, 0u);
    FrameDestroy(text);
    EXPECT_EQ(FrameGetChild(m_host, GP_FLOATER_COMBAT_TEXT_FIRST), 0u);
    Hit(&creature, -12);
    EXPECT_NE(FrameGetChild(m_host, GP_FLOATER_COMBAT_TEXT_FIRST), 0u) << "the freed code first";
    EXPECT_EQ(FrameGetChild(m_host, GP_FLOATER_COMBAT_TEXT_FIRST + 1), 0u);
}

}  // namespace
