// The floater host: a tracker event of the controlled character becomes a
// combat text among the host's children, and a destroyed text's code is
// taken again by the next; its texts show above the scene's HUD.

#include "Game/Ui/Scenes/Gameplay/GpFloaterHost.h"

#include "Game/Ui/Scenes/Gameplay/Gameplay.h"

#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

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

// The band the texts may show in is the host above its sibling HUD (drawn
// over it), clamped to the host; the whole host without a HUD.
TEST_F(GpFloaterHostTest, TextsShowAboveTheHud) {
    FrameSetPosAndSize(m_floater, {0, 0}, {1280, 800});
    Advance();
    const auto band = [this] {
        const FrameRect r = GpFloaterHostVisibleRect(m_floater);
        return std::vector<float>{r.x0, r.y0, r.x1, r.y1};
    };
    EXPECT_EQ(band(), (std::vector<float>{0, 0, 1280, 800})) << "no HUD";
    const uint32_t hud = FrameCreate(m_parent, 0, GAMEPLAY_CHILD_HUD, FrameDefProc, nullptr);
    struct Case {
        Vec2 pos, size;
        float bottom;
    };
    const Case cases[] = {
        {{0, 0}, {1280, 140}, 140},
        {{0, 20}, {1280, 100}, 120},
        {{0, 700}, {1280, 300}, 800},  // past the host's top
    };
    for (const Case& c : cases) {
        FrameSetPosAndSize(hud, c.pos, c.size);
        Advance();
        EXPECT_EQ(band(), (std::vector<float>{0, c.bottom, 1280, 800})) << c.bottom;
    }
    FrameDestroy(hud);
}

}  // namespace
