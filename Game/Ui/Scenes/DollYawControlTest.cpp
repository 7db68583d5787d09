// The doll yaw control: drags by relative movement turn the doll a quarter
// degree per pixel and keep it within one turn; after the release the
// drag's last movement coasts on and dies away, without wrapping; only the
// buttons it takes start a drag; the interface resets and reads the yaw.

#include "Game/Ui/Scenes/DollYawControl.h"

#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Controls/CtlBtnTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t DOLL_YAW_TEST_WIDTH = 800;
constexpr Vec2 DOLL_YAW_TEST_INSIDE = {200, 200};

class DollYawControlTest : public CCtlBtnTestBase {
protected:
    void SetUp() override {
        CCtlBtnTestBase::SetUp();
        const uint32_t size[2] = {DOLL_YAW_TEST_WIDTH, 600};
        EvtOsUpdateDispatched(EVENT_WINDOW_SIZED, size);
        m_control = FrameCreate(m_parent, 0, 1, DollYawControlProc, nullptr);
        FrameSetPosAndSize(m_control, {100, 100}, {300, 300});
        Advance();
        Move(DOLL_YAW_TEST_INSIDE);
    }
    void TearDown() override {
        EvtOsReset();
        CCtlBtnTestBase::TearDown();
    }
    Ui::CDollYawControl* Object() const { return static_cast<Ui::CDollYawControl*>(Yaw()); }
    Ui::IDollYawControl* Yaw() const { return CtlInstanceFromFrame<Ui::IDollYawControl>(m_control); }
    // A relative movement of dx pixels with the button mask held.
    void Drag(float dx, uint32_t buttons = 1) const {
        const float x = dx / float(DOLL_YAW_TEST_WIDTH) * m_screen.x;
        Mouse(EVENT_OS_MOUSE_RELATIVE, EVT_OS_MOUSE_MOTION, {x, 0}, buttons);
    }
    static void Frame() { FrameSystemAdvance(1.0f / 60, 1.0f / 60, 1.0f / 60); }

    uint32_t m_control = 0;
};

}  // namespace

// A quarter degree a pixel; a drag step that reaches a turn either way
// takes one turn off.
TEST_F(DollYawControlTest, DragTurnsAndWrapsOnce) {
    struct Case {
        const char* what;
        std::vector<float> moves;
        float yaw;
    };
    const Case cases[] = {
        {"720 pixels right add 180 degrees", {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60}, 180},
        {"left", {-100, -20}, -30},
        {"reaching a turn wraps", {1000, 440}, 0},
        {"past a turn", {1000, 500}, 15},
        {"a turn to the left", {-1000, -460}, -5},
        {"one step of two turns wraps once", {2900}, 365},
    };
    for (const Case& c : cases) {
        Yaw()->ResetYaw();
        Down(0, DOLL_YAW_TEST_INSIDE, 1);
        EXPECT_TRUE(Object()->IsDragging()) << c.what;
        for (const float dx : c.moves)
            Drag(dx);
        Up(0, DOLL_YAW_TEST_INSIDE, 0);
        EXPECT_FALSE(Object()->IsDragging()) << c.what;
        EXPECT_NEAR(Yaw()->GetYaw(), c.yaw, 1e-3) << c.what;
    }
}

// While the button is held the frames only damp the movement; after the
// release each frame adds the fading movement's quarter until it stops,
// past a turn without wrapping.
TEST_F(DollYawControlTest, ReleaseCoastsOnTheFadingSpeed) {
    Down(0, DOLL_YAW_TEST_INSIDE, 1);
    Drag(1400);
    Drag(40);
    EXPECT_NEAR(Yaw()->GetYaw(), 0, 1e-3);
    Frame();
    EXPECT_NEAR(Yaw()->GetYaw(), 0, 1e-3) << "no coasting while dragging";
    EXPECT_NEAR(Object()->GetInertia().movement.x, 36, 1e-3);
    Drag(40);
    Up(0, DOLL_YAW_TEST_INSIDE, 0);
    Yaw()->ResetYaw();
    float expected = 0, speed = 40;
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        speed *= 0.9f;
        expected += speed * DOLL_YAW_DEGREES_PER_PIXEL;
        EXPECT_NEAR(Yaw()->GetYaw(), expected, 1e-3) << frame;
    }
    for (int frame = 0; frame < 200; ++frame)
        Frame();
    const float rest = Yaw()->GetYaw();
    Frame();
    EXPECT_EQ(Yaw()->GetYaw(), rest) << "the movement died away";
    EXPECT_NEAR(rest, 40 * 0.9f / 0.1f * DOLL_YAW_DEGREES_PER_PIXEL, 0.5f);

    // Coasting is not wrapped.
    Yaw()->ResetYaw();
    Down(0, DOLL_YAW_TEST_INSIDE, 1);
    Drag(1400);
    Drag(36);
    Up(0, DOLL_YAW_TEST_INSIDE, 0);
    Frame();
    EXPECT_NEAR(Yaw()->GetYaw(), 359 + 36 * 0.9f * DOLL_YAW_DEGREES_PER_PIXEL, 1e-3);
}

// Buttons 0 and 2 start a drag; button 1 reaches the frame below.
TEST_F(DollYawControlTest, OnlyItsButtonsDrag) {
    Down(1, DOLL_YAW_TEST_INSIDE, 2);
    EXPECT_FALSE(Object()->IsDragging());
    Up(1, DOLL_YAW_TEST_INSIDE, 0);
    Down(2, DOLL_YAW_TEST_INSIDE, 4);
    EXPECT_TRUE(Object()->IsDragging());
    Drag(-8, 4);
    Up(2, DOLL_YAW_TEST_INSIDE, 0);
    EXPECT_NEAR(Yaw()->GetYaw(), -2, 1e-4);
}
