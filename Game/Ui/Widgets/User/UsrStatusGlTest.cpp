// The status icons on EGL, through the capture-mode harness: a square in
// each status's colour inside its icon, crossed by a grey bar when the
// user does not represent or is an enemy, except offline; no status draws
// nothing.

#include "Game/Ui/Widgets/User/UsrStatus.h"

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

namespace {

using Ui::User::IStatus;

// Large enough for three separate samples in one icon: the margin one unit inside the left edge,
// the plain square 16 above the centre, and the bar at the centre.
constexpr float kSide = 64;
constexpr uint32_t kBar = 0xA0A0A0;

class UsrStatusGlTest : public CCtlReplayGameTest {
protected:
    // Lays the icons out five to a row, 100 apart across and 120 down, with y growing upwards.
    // Code 7 lands in column 2 of the second row: x from 260 to 324, y from 380 to 444. The code
    // is also the icon's child code under the screen.
    FrameRect MakeIcon(uint32_t code, uint32_t status, uint32_t flags) {
        const FrameRect rect = {60 + 100 * float(code % 5), 500 - 120 * float(code / 5),
                                60 + 100 * float(code % 5) + kSide, 500 - 120 * float(code / 5) + kSide};
        const uint32_t icon = FrameCreate(m_screen, 0, code, UserStatusProc, nullptr);
        FrameSetRect(icon, rect);
        CtlInstanceFromFrame<IStatus>(icon)->SetStatus(status, flags);
        return rect;
    }
};

}  // namespace

TEST_F(UsrStatusGlTest, SquaresInTheStatusColoursCrossedWhereFlagged) {
    StartGame();
    struct Case {
        uint32_t status;
        uint32_t flags;
        uint32_t colour;  // ~0: nothing drawn
        bool bar;
    };
    // The flagged rows cover the exceptions as well: offline keeps a plain square although a flag
    // is set, and no status stays blank even with both flags.
    const Case cases[] = {
        {0, 0, 0x808080, false},
        {1, 0, 0xFFA500, false},
        {2, 0, 0x00FF00, false},
        {3, 0, 0x2099F2, false},
        {Ui::User::USER_STATUS_NONE, 0, ~0u, false},
        {0, Ui::User::USER_STATUS_FLAG_NOT_REPRESENTING, 0x808080, false},
        {1, Ui::User::USER_STATUS_FLAG_ENEMY_WVW, 0xFFA500, true},
        {2, Ui::User::USER_STATUS_FLAG_NOT_REPRESENTING, 0x00FF00, true},
        {3, 3, 0x2099F2, true},
        {Ui::User::USER_STATUS_NONE, 3, ~0u, false},
    };
    FrameRect rects[std::size(cases)];
    for (uint32_t i = 0; i < std::size(cases); ++i)
        rects[i] = MakeIcon(i, cases[i].status, cases[i].flags);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    // The mask drops the top byte, because the expected colours here are 24-bit without alpha.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const FrameRect& r = rects[i];
        const Vec2 centre = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        const Vec2 above = {centre.x, centre.y + 16};
        EXPECT_EQ(CtlReplayTestColourAt(picture, {r.x0 + 1, centre.y + 16}), ground) << "the margin stays clear";
        // A blank icon must match the background exactly at both points, while drawn colours below
        // only have to be near the expected ones.
        if (c.colour == ~0u) {
            EXPECT_EQ(CtlReplayTestColourAt(picture, above), ground);
            EXPECT_EQ(CtlReplayTestColourAt(picture, centre), ground);
            continue;
        }
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, above), c.colour));
        EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, centre), c.bar ? kBar : c.colour));
    }
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/User/Pictures/StatusIcons.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 16, 20));
}
