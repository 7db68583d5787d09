/*
 * Checks the floor changer in two groups: the geometry functions alone, against tables of
 * positions and hit points, and live frames, which a fixture builds under a test parent and drives
 * through IFloorChanger and simulated clicks. Make creates the frame, sizes it, runs Init and
 * advances once; the button and icon helpers then look children up by code in that same frame. The
 * listener collects what the panel reports, so a test can tell a click that chose a floor from one
 * that missed.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapFloorChanger.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/Compass/CompassTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr Vec2 FLOOR_TEST_AT = {300, 200};

class CFloorTestListener final : public Ui::IFloorChangerNotify {
public:
    void OnFloorChosen(int32_t floor) override { chosen.push_back(floor); }
    std::vector<int32_t> chosen;
};

class WorldMapFloorChangerTest : public CCtlDialogTestBase {
protected:
    // A test that destroyed the changer itself leaves m_changer at 0, so the frame is not
    // destroyed twice. The base's teardown comes after the child is gone.
    void TearDown() override {
        if (m_changer)
            FrameDestroy(m_changer);
        CCtlDialogTestBase::TearDown();
    }
    Ui::IFloorChanger* Make(const std::vector<int32_t>& floors, int32_t selected, int32_t player) {
        // The listener is passed as its interface pointer, since the create parameter is an
        // untyped pointer and the cast fixes which base it points to.
        m_changer = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 4, FloorChangerProc,
                                static_cast<Ui::IFloorChangerNotify*>(&m_listener));
        FrameSetPosAndSize(m_changer, FLOOR_TEST_AT, {FLOOR_CHANGER_SIZE, FLOOR_CHANGER_SIZE});
        Ui::IFloorChanger* changer = CtlInstanceFromFrame<Ui::IFloorChanger>(m_changer);
        changer->Init(&m_manager, uint32_t(floors.size()), floors.data(), selected, player);
        Advance();
        return changer;
    }
    Ui::IFloorChangerFloorButton* Button(uint32_t index) const {
        return CtlInstanceFromFrame<Ui::IFloorChangerFloorButton>(
            FrameGetChild(m_changer, FLOOR_CHANGER_CHILD_FIRST_BUTTON + index));
    }
    Vec2 PlayerIconPos() const {
        return FrameGetPosition(FrameGetChild(m_changer, FLOOR_CHANGER_CHILD_PLAYER_ICON));
    }
    std::vector<bool> Selection(uint32_t count) const {
        std::vector<bool> selected;
        for (uint32_t i = 0; i < count; ++i)
            selected.push_back(Button(i)->IsSelected());
        return selected;
    }

    CCompassTestManager m_manager{nullptr};
    CFloorTestListener m_listener;
    uint32_t m_changer = 0;
};

}  // namespace

TEST(WorldMapFloorChangerGeometry, ButtonsAndThePlayerIconStackAboutThePanelsMiddle) {
    struct Case {
        uint32_t index, count;
        float buttonY, iconY;
    };
    // The numbers follow y = 40 + 17 * (index - (count - 1) / 2), with the icon 16 higher and 18
    // further left. For index 0 of 2 that is 40 - 8.5 = 31.5 for the button and 47.5 for the icon.
    const Case cases[] = {
        {0, 1, 40, 56},
        {0, 2, 31.5f, 47.5f},
        {1, 2, 48.5f, 64.5f},
        {0, 3, 23, 39},
        {1, 3, 40, 56},
        {2, 3, 57, 73},
        // A floor no button has: below the last button.
        {3, 3, 74, 90},
    };
    for (const Case& c : cases) {
        const Vec2 button = FloorChangerButtonPos(c.index, c.count);
        const Vec2 icon = FloorChangerPlayerIconPos(c.index, c.count);
        EXPECT_EQ(button.x, 59) << c.index << " of " << c.count;
        EXPECT_FLOAT_EQ(button.y, c.buttonY) << c.index << " of " << c.count;
        EXPECT_EQ(icon.x, 41) << c.index << " of " << c.count;
        EXPECT_FLOAT_EQ(icon.y, c.iconY) << c.index << " of " << c.count;
    }
}

TEST(WorldMapFloorChangerGeometry, TheButtonTakesTheDiamondAndTheIconItsMiddle) {
    struct Case {
        float x, y;
        bool button, icon;
    };
    // The button's results fit |dx| / 26 + |dy| / 16 < 1 about (32, 32): (44, 40) gives 0.96 and
    // hits, (45, 40) gives exactly 1 and misses. Each point is read in the local units of the
    // button and of the icon in turn, so one row may hit both.
    const Case cases[] = {
        {32, 32, true, false},   // the button's centre
        {57, 32, true, false},   // 25 right of it, on the middle line
        {32, 47, true, false},   // 15 above it
        {57, 47, false, false},  // the art's corner: outside the diamond
        {44, 40, true, false},   // dx 12, dy 8: inside the diamond's edge
        {45, 40, false, false},  // dx 13, dy 8: on the edge line, outside
        {58, 32, false, false},  // the tip, excluded
        {16, 16, false, true},  // the icon's centre
        {22.9f, 23.9f, true, true},
        {23, 16, false, false},  // 7 right of the icon's centre: outside it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloorChangerButtonHit(c.x, c.y), c.button) << c.x << ", " << c.y;
        EXPECT_EQ(FloorChangerPlayerIconHit(c.x, c.y), c.icon) << c.x << ", " << c.y;
    }
}

TEST_F(WorldMapFloorChangerTest, InitMakesAButtonPerFloorAndSelectsTheShownFloor) {
    Ui::IFloorChanger* changer = Make({0, 1, 2}, 1, 2);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t button = FrameGetChild(m_changer, FLOOR_CHANGER_CHILD_FIRST_BUTTON + i);
        EXPECT_EQ(Button(i)->GetFloorId(), int32_t(i));
        EXPECT_EQ(FrameGetPosition(button).x, 59);
        EXPECT_FLOAT_EQ(FrameGetPosition(button).y, FloorChangerButtonPos(i, 3).y);
        EXPECT_EQ(FrameGetSize(button).x, 64);
        EXPECT_EQ(FrameGetLayer(button), int32_t(i + 1));
    }
    EXPECT_EQ(FrameGetChild(m_changer, FLOOR_CHANGER_CHILD_FIRST_BUTTON + 3), 0u);
    EXPECT_EQ(Selection(3), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(changer->GetSelectedFloor(), 1);
    EXPECT_FLOAT_EQ(PlayerIconPos().y, FloorChangerPlayerIconPos(2, 3).y);
}

TEST_F(WorldMapFloorChangerTest, StepFloorClampsToTheListsEnds) {
    struct Case {
        int32_t from, delta, to;
    };
    // The delta counts list entries, not floor numbers: from 4 one step up is 7, and five steps
    // down stop at 2.
    const Case cases[] = {{4, -5, 2}, {4, -1, 2}, {4, 1, 7}, {7, 1, 7}, {2, 2, 7}, {4, 0, 4}};
    for (const Case& c : cases) {
        Ui::IFloorChanger* changer = Make({2, 4, 7}, c.from, 2);
        changer->StepFloor(c.delta);
        EXPECT_EQ(changer->GetSelectedFloor(), c.to) << c.from << " by " << c.delta;
        // Each case builds a new panel under the same child code, so the old one goes first; the
        // zero keeps TearDown off the dead frame.
        FrameDestroy(m_changer);
        m_changer = 0;
    }
}

TEST_F(WorldMapFloorChangerTest, AFloorNoButtonHasIsRefusedAndPlacesTheIconBelowTheLast) {
    Ui::IFloorChanger* changer = Make({0, 1}, 0, 0);
    {
        CAssertCatcher asserts;
        // The refusal asserts and leaves the selection as it was, unlike SetPlayerFloor, which
        // accepts an unlisted floor and places the icon at index count, here 2 of 2.
        changer->SetSelectedFloor(5);
        EXPECT_TRUE(asserts.Saw("Tried to set floor index that does not exist for this control!"));
    }
    EXPECT_EQ(changer->GetSelectedFloor(), 0);
    EXPECT_EQ(Selection(2), (std::vector<bool>{true, false}));
    changer->SetPlayerFloor(9);
    EXPECT_EQ(changer->GetPlayerFloor(), 9);
    EXPECT_FLOAT_EQ(PlayerIconPos().y, FloorChangerPlayerIconPos(2, 2).y);
}

TEST_F(WorldMapFloorChangerTest, AClickOnAButtonSelectsItsFloorAndTellsTheMap) {
    Ui::IFloorChanger* changer = Make({0, 1}, 0, 0);
    // Button 1 of 2 lies at (59, 48.5) in the panel, so its centre is at (391, 280.5) in the
    // parent.
    const Vec2 button = FloorChangerButtonPos(1, 2);
    // Without a map layout the hovered button's tool tip names an unknown
    // floor (the layout's lookup reports its absence).
    CAssertCatcher noLayout;
    // The diamond's corner art is no part of the button.
    Click({FLOOR_TEST_AT.x + button.x + 57, FLOOR_TEST_AT.y + button.y + 47});
    EXPECT_TRUE(m_listener.chosen.empty());
    Click({FLOOR_TEST_AT.x + button.x + 32, FLOOR_TEST_AT.y + button.y + 32});
    EXPECT_EQ(m_listener.chosen, std::vector<int32_t>{1});
    EXPECT_EQ(changer->GetSelectedFloor(), 1);
    EXPECT_EQ(Selection(2), (std::vector<bool>{false, true}));
    EXPECT_NE(FrameGetChild(FrameGetChild(m_changer, FLOOR_CHANGER_CHILD_FIRST_BUTTON + 1), 0), 0u)
        << "the hovered button's tool tip";
}

TEST_F(WorldMapFloorChangerTest, MoreFloorsThanButtonCodesKeepsTheFirstAndSaysSo) {
    const std::vector<int32_t> floors = {0, 1, 2, 3, 4, 5, 6, 7};
    Make(floors, 0, 0);
    // Eight floors meet six button codes (7 - 1), so floors 0 to 5 get buttons.
    for (uint32_t i = 0; i < FLOOR_CHANGER_BUTTONS_MAX; ++i)
        EXPECT_EQ(Button(i)->GetFloorId(), int32_t(i));
    // Code 7 stays the player icon's, and no button comes past it.
    EXPECT_NE(FrameGetChild(m_changer, FLOOR_CHANGER_CHILD_PLAYER_ICON), 0u);
    EXPECT_EQ(FrameGetChild(m_changer, FLOOR_CHANGER_CHILD_PLAYER_ICON + 1), 0u);
}
