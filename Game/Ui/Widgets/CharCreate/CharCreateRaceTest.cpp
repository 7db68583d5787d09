/*
 * Drives the race step as a child frame and checks it from outside: what lands in the creation
 * context, which calls the recording scene logs, and which look tokens reach the recording stage.
 * Each fixture test starts from a step 1024 wide that has been advanced once, and uses either real
 * clicks on the spots or direct calls to the selection callbacks. The two plain tests call the
 * placement function alone, without a step. Log and tokens are shared through the fixture, so the
 * order of actions and checks inside a test matters.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateRace.h"

#include "Game/Char/CharAppearance.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateIntTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CharCreateRaceTest : public CCharCreateIntTest {
protected:
    void SetUp() override {
        CCharCreateIntTest::SetUp();
        m_step = CharCreateRaceCreate(m_parent, 0, &m_scene);
        // A width of 1024 makes the scale 1024 / 1024 = 1, so spot rectangles can be compared in
        // stage units without conversion.
        FrameSetPosAndSize(m_step, {0, 0}, {1024, m_screen.y});
        Advance();
    }
    Ui::CharCreate::CCharCreateRace* Object() const {
        return CtlDialogTestInstance<Ui::CharCreate::CCharCreateRace>(m_step, CharCreateRaceProc);
    }
    uint32_t Spot(uint32_t race) const { return FrameGetChild(m_step, race); }

    uint32_t m_step = 0;
};

TEST_F(CharCreateRaceTest, OnlyTheOfferedRacesHaveSpots) {
    struct Case {
        uint32_t race;
        bool shown;
        int32_t layer;
    };
    // The layer is compared just for the shown spots; the 0 in the rows of races 0 and 4 is
    // filler.
    const Case cases[] = {{0, false, 0}, {1, true, 0}, {2, true, 1}, {3, true, 2}, {4, false, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Spot(c.race)) << c.race;
        EXPECT_EQ(FrameIsShown(Spot(c.race)), c.shown) << c.race;
        if (c.shown) {
            EXPECT_EQ(FrameGetLayer(Spot(c.race)), c.layer) << c.race;
        }
    }
    // The callbacks are called directly, since a hidden spot cannot be clicked. A race that is not
    // offered must leave the stored race alone and stay silent towards the scene, even on a double
    // click.
    const uint32_t before = CcContextGet()->GetRace();
    Object()->OnSelectionClick(0, false);
    Object()->OnSelectionClick(4, true);
    EXPECT_EQ(CcContextGet()->GetRace(), before);
    EXPECT_TRUE(m_scene.Take().empty());
}

TEST_F(CharCreateRaceTest, ClickingAFigureChoosesItsRace) {
    m_scene.m_stage = nullptr;  // the stand-in row of spots
    Advance();
    for (uint32_t race = 1; race <= 3; ++race) {
        // Each pass expects exactly two log entries, so the log has to be emptied by the Take of
        // the pass before. The order counts too: the appearance change is reported before the pet
        // preview is refreshed.
        Click(Centre(Spot(race)));
        EXPECT_EQ(CcContextGet()->GetRace(), race);
        EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"OnAppearanceChanged(27)", "RefreshPetPreview"}));
    }
    // Each offered figure is named under its spot while no stage plays.
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        const uint32_t name = FrameGetChild(m_step, CHAR_CREATE_STAND_IN_CHILD_FIRST + race);
        // A name that was never created counts the same as a hidden one, so races 0 and 4 pass
        // either way.
        EXPECT_EQ(name && FrameIsShown(name), CcIsRaceSelectable(race)) << race;
    }
    // A double click logs the choice once and then asks to move on. The 0 in Advance(0) matches
    // the child code the step was created under in SetUp.
    DoubleClick(Centre(Spot(2)));
    EXPECT_EQ(CcContextGet()->GetRace(), 2u);
    EXPECT_EQ(m_scene.Take(),
              (std::vector<std::string>{"OnAppearanceChanged(27)", "RefreshPetPreview", "Advance(0)"}));
}

TEST_F(CharCreateRaceTest, HoverAndSelectionWriteTheStageLooks) {
    // Hiding first makes the following show a real change, and showing is what writes the stored
    // race's selected look.
    FrameShow(m_step, false);
    FrameShow(m_step, true);
    const uint32_t race = CcContextGet()->GetRace();
    EXPECT_EQ(m_stage.Token(CharCreateStageVarSelected()), CharCreateRaceDefaultLook(race));

    Object()->OnSelectionClick(1, false);
    EXPECT_EQ(m_stage.Token(CharCreateStageVarSelected()), CharCreateRaceDefaultLook(1));
    // Hovered and selected looks live in separate stage variables: hovering race 3 and leaving it
    // must end with the clear token in the one and race 1 still in the other.
    Object()->OnSelectionHover(3, true);
    EXPECT_EQ(m_stage.Token(CharCreateStageVarHovered()), CharCreateRaceDefaultHoverLook(3));
    Object()->OnSelectionHover(3, false);
    EXPECT_EQ(m_stage.Token(CharCreateStageVarHovered()), CharCreateStageClearToken());
    EXPECT_EQ(m_stage.Token(CharCreateStageVarSelected()), CharCreateRaceDefaultLook(1));

    // Back at the step the stored race's look is selected again.
    m_stage.m_tokens.clear();
    FrameShow(m_step, false);
    FrameShow(m_step, true);
    EXPECT_EQ(m_stage.Token(CharCreateStageVarSelected()), CharCreateRaceDefaultLook(1));
}

TEST_F(CharCreateRaceTest, SpotsStandOnTheirFigures) {
    m_stage.StandAt(500, 300);
    Advance();
    const uint32_t name = FrameGetChild(m_step, CHAR_CREATE_STAND_IN_CHILD_FIRST + 2);
    EXPECT_FALSE(name && FrameIsShown(name)) << "the stage shows the figures";
    // Race 2's spot (13, 0)-(126, 392) at scale 1 centred on the figure.
    const FrameRect human = FrameGetRect(Spot(2));
    // Half the size comes off the figure's point and the rectangle's own offset is kept: x0 = 500
    // - 113 / 2 + 13 = 456.5 and x1 = 456.5 + 113 = 569.5; y0 = 300 - 392 / 2 = 104 and y1 = 496.
    EXPECT_FLOAT_EQ(human.x0, 456.5f);
    EXPECT_FLOAT_EQ(human.y0, 104);
    EXPECT_FLOAT_EQ(human.x1, 569.5f);
    EXPECT_FLOAT_EQ(human.y1, 496);
}

TEST(CharCreateRace, InvertedPlacementKeepsThePreviousSpot) {
    FrameRect out = {1, 2, 3, 4};
    // The left edge 10 lies beyond the right edge 0, so the call fails and must not write to out.
    EXPECT_FALSE(CharCreatePlaceSpot(&out, {10, 10, 0, 20}, {1024, 768}, nullptr, TOKEN64_INVALID, 0, 1));
    EXPECT_FLOAT_EQ(out.x0, 1);
    EXPECT_FLOAT_EQ(out.y1, 4);
    // Rectangles are in 1/1024 of the frame's width.
    ASSERT_TRUE(CharCreatePlaceSpot(&out, {0, 0, 100, 200}, {512, 768}, nullptr, TOKEN64_INVALID, 0, 1));
    // The width sets the scale for both axes: 512 / 1024 = 0.5 turns 100 x 200 into 50 x 100, and
    // the height of 768 has no part in it.
    EXPECT_FLOAT_EQ(out.x1 - out.x0, 50);
    EXPECT_FLOAT_EQ(out.y1 - out.y0, 100);
}

// A stage that places no figure (a backdrop alone) leaves the spot in its
// column of the row, as without a stage; one that places it puts the spot
// on it.
TEST(CharCreateRace, AStageWithoutFiguresKeepsTheRow) {
    struct Case {
        const char* what;
        bool hasStage, runs;
        FrameRect expected;
        bool staged;
    };
    // A 100 x 200 rectangle in a 1024-wide frame, the middle of column 1 of
    // 4 at (384, 384).
    const Case cases[] = {
        {"no stage", false, false, {334, 284, 434, 484}, false},
        {"a stage that does not run the event", true, false, {334, 284, 434, 484}, false},
        {"a figure at (600, 300)", true, true, {550, 200, 650, 400}, true},
    };
    for (const Case& c : cases) {
        CCharCreateIntTestStage stage;
        if (c.runs)
            stage.StandAt(600, 300);
        FrameRect out = {};
        // Starts as the opposite of the expected answer, so the check fails if the call never
        // writes it.
        bool staged = !c.staged;
        ASSERT_TRUE(CharCreatePlaceSpot(&out, {0, 0, 100, 200}, {1024, 768}, c.hasStage ? &stage : nullptr,
                                        TOKEN64_INVALID, 1, 4, &staged))
            << c.what;
        EXPECT_EQ(staged, c.staged) << c.what;
        EXPECT_FLOAT_EQ(out.x0, c.expected.x0) << c.what;
        EXPECT_FLOAT_EQ(out.y0, c.expected.y0) << c.what;
        EXPECT_FLOAT_EQ(out.x1, c.expected.x1) << c.what;
        EXPECT_FLOAT_EQ(out.y1, c.expected.y1) << c.what;
    }
}

TEST_F(CharCreateRaceTest, DescriptionFadesInWhenShown) {
    const uint32_t desc = FrameGetChild(m_step, CHAR_CREATE_RACE_CHILD_DESC);
    ASSERT_TRUE(desc);
    auto* object = CtlDialogTestInstance<Ui::CharCreate::CRaceDesc>(desc, CharCreateRaceDescProc);
    FrameShow(desc, false);
    FrameShow(desc, true);
    // Showing restarts the fade at 0, and nothing moves it until the frame is advanced.
    EXPECT_FLOAT_EQ(object->GetFade(), 0);
    AdvanceBy(2);
    EXPECT_FLOAT_EQ(object->GetFade(), 1);
}

}  // namespace
