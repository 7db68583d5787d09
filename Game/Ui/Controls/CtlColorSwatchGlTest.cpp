// A row of colour swatches on EGL, through the capture-mode harness: six
// swatches of six colours (no dye, so each shows its base colour), the
// second one chosen. The swatch art is not in the test's game data, so the
// dabs show the missing-art texture in each swatch's colour, and the
// overlays the missing-art colour where their wipes show them.

#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

constexpr Content::ContentColorRgb SWATCH_GL_TEST_COLOURS[] = {
    {224, 64, 64}, {64, 224, 64}, {64, 64, 224}, {224, 224, 64}, {224, 64, 224}, {64, 224, 224}};
constexpr float SWATCH_GL_TEST_SIDE = 64;
constexpr float SWATCH_GL_TEST_STEP = 96;
constexpr Vec2 SWATCH_GL_TEST_ORIGIN = {100, 300};

class CtlColorSwatchGlTest : public CCtlReplayGameTest {};

}  // namespace

TEST_F(CtlColorSwatchGlTest, ARowWithTheSecondChosen) {
    StartGame();
    uint32_t index = 0;
    for (const Content::ContentColorRgb& colour : SWATCH_GL_TEST_COLOURS) {
        const uint32_t id = FrameCreate(m_screen, 0, index, CtlColorSwatchProc, nullptr);
        const float x = SWATCH_GL_TEST_ORIGIN.x + SWATCH_GL_TEST_STEP * float(index);
        FrameSetRect(id, {x, SWATCH_GL_TEST_ORIGIN.y, x + SWATCH_GL_TEST_SIDE, SWATCH_GL_TEST_ORIGIN.y + SWATCH_GL_TEST_SIDE});
        auto* swatch = CtlInstanceFromFrame<Ui::ICtlColorSwatch>(id);
        swatch->SetDye(nullptr, colour);
        swatch->SetSelected(index == 1);
        ++index;
    }
    for (int step = 0; step < 4; ++step)
        FrameSystemAdvance(0.1f, 0.1f, 0.1f);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {50, 50}), ground);
    // The chosen swatch's frame reaches past its lower right corner (the
    // overlay moved by 3/32 of 64); the others' do not.
    const float shift = SWATCH_GL_TEST_SIDE * 3 / 32;
    for (uint32_t n = 0; n < 3; ++n) {
        const Vec2 beyond = {SWATCH_GL_TEST_ORIGIN.x + SWATCH_GL_TEST_STEP * float(n) + SWATCH_GL_TEST_SIDE + shift / 2,
                             SWATCH_GL_TEST_ORIGIN.y - shift / 2};
        EXPECT_EQ(CtlReplayTestColourAt(picture, beyond) != ground, n == 1) << n;
    }
    // Each dab in its own colour.
    const Vec2 first = SWATCH_GL_TEST_ORIGIN + Vec2{8, SWATCH_GL_TEST_SIDE - 8};
    EXPECT_NE(CtlReplayTestColourAt(picture, first),
              CtlReplayTestColourAt(picture, first + Vec2{2 * SWATCH_GL_TEST_STEP, 0}));
    EXPECT_TRUE(TestComparePicture(GamePicture("ColorSwatchRow"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 64, 40));
}
