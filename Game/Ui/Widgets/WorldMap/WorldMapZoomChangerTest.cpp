/*
 * Checks the zoom changer in two ways: its pure scale and size functions against worked numbers,
 * and the live control through simulated pointer input. The fixture builds the control under the
 * test base's parent frame, binds it to a recording manager and aims clicks at the centres of the
 * children's rects. The manager's Take then gives back the zoom requests as texts such as "zoom
 * 0.75". The control must be destroyed before the manager, because its ticks are listeners of the
 * manager.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapZoomChanger.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Away from the origin, so that a pointer moved to {0, 0} hovers no part of the control.
constexpr Vec2 ZOOM_TEST_AT = {500, 200};

class WorldMapZoomChangerTest : public CWorldMapTestBase {
protected:
    void TearDown() override {
        // Zero means that no control was made or that the test has destroyed it already. The
        // manager is a member and outlives this call, so the ticks can still leave its listeners.
        if (m_changer)
            FrameDestroy(m_changer);
        CWorldMapTestBase::TearDown();
    }
    void Make() {
        m_manager = std::make_unique<CWorldMapTestManager>(nullptr);
        m_changer = FrameCreate(m_parent, 0, 6, ZoomChangerProc, nullptr);
        CtlInstanceFromFrame<Ui::WorldMap::IZoomChanger>(m_changer)->BindRendererManager(m_manager.get());
        FrameSetPosAndSize(m_changer, ZOOM_TEST_AT, FrameGetNativeSize(m_changer));
        Advance();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_changer, code); }
    Vec2 CentreOf(uint32_t code) const {
        const FrameRect r = FrameGetRect(Child(code));
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    float TickScale(uint32_t index) const {
        return CtlInstanceFromFrame<Ui::WorldMap::IZoomTick>(Child(ZOOM_CHANGER_CHILD_TICK_FIRST + index))->GetScale();
    }

    std::unique_ptr<CWorldMapTestManager> m_manager;
    uint32_t m_changer = 0;
};

}  // namespace

TEST(WorldMapZoomTickScale, TicksGrowNextToTheZoom) {
    struct Case {
        uint32_t index;
        float zoom;
        bool hovered;
        float scale;
    };
    // Tick 4 stands for 1.0 and tick 5 for 1.25, so zoom 1.125 is half a step from both and each
    // gets half the growth: 1 + 0.75 x 0.5 = 1.375. Zooms past either end count as the end tick's
    // value, and hovering gives the full 1.75 at any distance.
    const Case cases[] = {
        {4, 1.0f, false, 1.75f},   {3, 1.0f, false, 1.0f},   {5, 1.0f, false, 1.0f},
        {4, 1.125f, false, 1.375f}, {5, 1.125f, false, 1.375f}, {6, 1.125f, false, 1.0f},
        {0, 0.0f, false, 1.75f},   {12, 3.0f, false, 1.75f}, {0, -0.5f, false, 1.75f},
        {12, 3.5f, false, 1.75f},  {7, 0.0f, false, 1.0f},   {7, 0.0f, true, 1.75f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ZoomTickScale(c.index, c.zoom, c.hovered), c.scale) << c.index << " at " << c.zoom;
}

TEST(WorldMapZoomTickScale, TheNativeHeightHoldsBothButtonsAndTheTicks) {
    // Two buttons take 64 and 13 ticks take 104; the 14 gaps of 3 between these 15 children add
    // 42, which makes 210.
    const Vec2 size = ZoomChangerNativeSize({32, 32}, {8, 8});
    EXPECT_EQ(size.x, 32);
    EXPECT_EQ(size.y, 210);
}

TEST_F(WorldMapZoomChangerTest, TheButtonsStepAQuarterWithinTheRange) {
    struct Case {
        uint32_t button;
        float zoom;
        std::string glide;
    };
    // The closer button lowers the zoom and the farther one raises it. From 0.1 and 2.9 a full
    // quarter would leave the range, so the request stops at 0 and 3.
    const Case cases[] = {
        {ZOOM_CHANGER_CHILD_IN, 1.0f, "zoom 0.75"},
        {ZOOM_CHANGER_CHILD_IN, 0.1f, "zoom 0"},
        {ZOOM_CHANGER_CHILD_OUT, 1.0f, "zoom 1.25"},
        {ZOOM_CHANGER_CHILD_OUT, 2.9f, "zoom 3"},
    };
    Make();
    for (const Case& c : cases) {
        m_manager->zoom = c.zoom;
        Click(CentreOf(c.button));
        EXPECT_EQ(m_manager->Take(), std::vector<std::string>{c.glide}) << c.button << " at " << c.zoom;
        // A short click never sweeps.
        AdvanceBy(0.3f);
        EXPECT_TRUE(m_manager->Take().empty()) << c.button << " at " << c.zoom;
    }
}

TEST_F(WorldMapZoomChangerTest, AButtonHeldPastTheWaitSweepsFromTheTarget) {
    Make();
    m_manager->zoom = 2;
    const Vec2 out = CentreOf(ZOOM_CHANGER_CHILD_OUT);
    Move(out, 0);
    Down(0, out, 1);
    EXPECT_EQ(m_manager->Take(), std::vector<std::string>{"zoom 2.25"});
    // The target is put back to 2 before each advance, so the last sweep has a known start: 2 + 4
    // x 0.05 seconds = 2.2.
    m_manager->targetZoom = 2;
    AdvanceBy(0.25f);
    m_manager->Take();
    m_manager->targetZoom = 2;
    FrameSystemAdvance(0.05f, 0.05f, 0.05f);
    EXPECT_EQ(m_manager->Take(), std::vector<std::string>{"zoom 2.2"});
    Up(0, out, 0);
    Advance();
    Advance();
    EXPECT_TRUE(m_manager->Take().empty()) << "released";
}

TEST_F(WorldMapZoomChangerTest, ATickGlidesToItsValueAndFollowsTheZoom) {
    Make();
    EXPECT_EQ(m_manager->listeners.size(), size_t(TICK_COUNT));
    Click(CentreOf(ZOOM_CHANGER_CHILD_TICK_FIRST + 6));
    EXPECT_EQ(m_manager->Take(), std::vector<std::string>{"zoom 1.5"});
    // The click left the pointer on tick 6, which would draw at 1.75 for being hovered; it has to
    // leave before the scale of 1.0 is checked.
    Move({0, 0}, 0);
    Advance();
    m_manager->ChangeZoom(1.125f);
    EXPECT_FLOAT_EQ(TickScale(4), 1.375f);
    EXPECT_FLOAT_EQ(TickScale(5), 1.375f);
    EXPECT_FLOAT_EQ(TickScale(6), 1.0f);
    // The ticks stand from the closer button down to the farther one.
    EXPECT_GT(CentreOf(ZOOM_CHANGER_CHILD_TICK_FIRST).y, CentreOf(ZOOM_CHANGER_CHILD_TICK_FIRST + 12).y);
    EXPECT_GT(CentreOf(ZOOM_CHANGER_CHILD_IN).y, CentreOf(ZOOM_CHANGER_CHILD_TICK_FIRST).y);
    EXPECT_LT(CentreOf(ZOOM_CHANGER_CHILD_OUT).y, CentreOf(ZOOM_CHANGER_CHILD_TICK_FIRST + 12).y);
    FrameDestroy(m_changer);
    // Keeps TearDown from destroying the same frame again.
    m_changer = 0;
    EXPECT_TRUE(m_manager->listeners.empty()) << "the ticks let go";
}
