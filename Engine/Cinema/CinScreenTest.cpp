// The screen on the surfaceless GL device: the picture from the display
// metrics and sub-rectangle, the framing it keeps for the frame, the
// projection it loads and what it asks of the post-processing layer.
#include "Engine/Cinema/CinScreen.h"

#include "Engine/Cinema/CinPostEffectsTestUtil.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dx9/DxGlFrontTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTrans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Cinema;

// Runs a real screen on the test device and records what it asks of post-processing. The fixture
// owns the screen through a raw pointer, so a test makes it with NewScreen, and DeleteScreen,
// called by the test or by ReleaseResources, ends it.
class CinScreenTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        // A base setup that skipped or failed does not stop this override by itself, so it must
        // return before touching the device settings.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The default output is 4:3 with an empty display rectangle, which stands for no
        // sub-rectangle; tests that need another size set it again.
        SetOutput(1024, 768, {0, 0, 0, 0});
    }
    void ReleaseResources() override {
        // The screen goes first, because its deletion still flushes the device.
        DeleteScreen();
        ReleaseDeviceObjects();
    }
    // The queued draws run before their quads go.
    void DeleteScreen() {
        GrDevFlush();
        GrDevEmptySortGroups();
        delete m_screen;
        // ReleaseResources calls this again after a test that deleted its own screen; with the
        // pointer null, the second delete does nothing.
        m_screen = nullptr;
        GrModelFlushFrees();
    }
    // Changes only the settings. A screen that already exists takes up the new size in its next
    // PreparePass, which several tests below depend on.
    static void SetOutput(uint32_t width, uint32_t height, const GrViewport& display) {
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, width, false);
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, height, false);
        GrDevSetDisplayViewport(display);
    }
    // Overwrites the pointer without deleting, so an earlier screen must have gone through
    // DeleteScreen first.
    CScreen* NewScreen() {
        m_screen = new CScreen;
        m_screen->Init();
        return m_screen;
    }
    // A pass's framing in the mode, flushed as the context flushes each pass.
    void Frame(uint32_t mode, uint32_t pass = 0) {
        // The order matters: the mode is chosen, PreparePass measures the output, and DrawFraming
        // then works out the bars from both.
        m_screen->SetFramingMode(mode);
        m_screen->PreparePass(pass);
        m_screen->DrawFraming(0xFF000000);
        GrDevFlush();
    }

    // Its log is read with Take, which also empties it, so each check sees just the calls made
    // since the last one.
    CCinPostEffectsRecorder m_effects;
    CScreen* m_screen = nullptr;
};

// One output and mode with the framing expected. The picture width is in pixels of the display's
// part of the output, which can be narrower than the output itself.
struct ScreenFramingCase {
    const char* name;
    uint32_t width, height;
    GrViewport display;
    uint32_t mode;
    float pictureWidth;
    float bars[CIN_BARS];  // left, top, right, bottom
    float horizontalScale;
    float pictureFraction;
};

// In the sub-rectangle row the picture is 5040 - 2520 = 2520 columns wide. At 4:3 its 1080 rows
// need 1440 columns, a fraction of 0.5714286, which leaves 0.2142857 on either side and a scale of
// 2520 / 1440 = 1.75. The same size without a display rectangle gets no bars.
const ScreenFramingCase kScreenFramingCases[] = {
    {"1680 x 1050 mode 1", 1680, 1050, {0, 0, 0, 0}, 1, 1680, {0, 0.05f, 0, 0.15f}, 1, 1},
    {"1024 x 768 mode 2", 1024, 768, {0, 0, 0, 0}, 2, 1024, {0, 0.1166667f, 0, 0.2166667f}, 1.1333333f, 1},
    {"21:9 mode 3 on one display", 2520, 1080, {0, 0, 0, 0}, 3, 2520, {0, 0, 0, 0}, 1, 1},
    // The middle display of three, 2520 x 1080 each.
    {"21:9 mode 3 on a display sub-rectangle", 7560, 1080, {2520, 0, 5040, 1080}, 3, 2520,
     {0.2142857f, 0, 0.2142857f, 0}, 1.75f, 0.5714286f},
    {"mode 0", 1024, 768, {0, 0, 0, 0}, 0, 1024, {0, 0, 0, 0}, 1, 1},
};

TEST_F(CinScreenTest, FramingFollowsTheDisplay) {
    for (const ScreenFramingCase& c : kScreenFramingCases) {
        SCOPED_TRACE(c.name);
        // Set before the screen is made, so both its first measurement and the pass see this
        // case's output.
        SetOutput(c.width, c.height, c.display);
        NewScreen();
        Frame(c.mode);
        EXPECT_EQ(m_screen->GetWidth(), uint32_t(c.pictureWidth));
        EXPECT_EQ(m_screen->GetHeight(), c.height);
        EXPECT_NEAR(m_screen->GetAspect(), c.pictureWidth / float(c.height), 1e-5f);
        for (unsigned bar = 0; bar < CIN_BARS; ++bar)
            EXPECT_NEAR(m_screen->GetBarSize(bar), c.bars[bar], 1e-5f) << bar;
        EXPECT_NEAR(m_screen->GetHorizontalScale(), c.horizontalScale, 1e-5f);
        EXPECT_NEAR(m_screen->GetPictureFraction(), c.pictureFraction, 1e-5f);
        // The next case makes its own screen, so nothing held from this framing can reach it.
        DeleteScreen();
    }
}

TEST_F(CinScreenTest, AHostsViewportStandsUntilTheDisplayGivesOne) {
    SetOutput(1000, 500, {0, 0, 0, 0});
    NewScreen();
    // The middle half of 1000 columns gives the width of 500 expected below.
    m_screen->SetViewport(0.25f, 0.0f, 0.75f, 1.0f);
    m_screen->PreparePass(0);
    EXPECT_EQ(m_screen->GetViewport().left, 0.25f);
    EXPECT_EQ(m_screen->GetWidth(), 500u);
    // Columns 500 to 1000 of 1000 are the fractions 0.5 to 1, and they replace the viewport set by
    // hand.
    SetOutput(1000, 500, {500, 0, 1000, 500});
    m_screen->PreparePass(0);
    EXPECT_EQ(m_screen->GetViewport().left, 0.5f);
    EXPECT_EQ(m_screen->GetViewport().right, 1.0f);
    // The display's rectangle goes: so does the viewport it gave.
    SetOutput(1000, 500, {0, 0, 0, 0});
    // The earlier 0.25 to 0.75 does not come back: once a display has given a viewport, its end
    // leads to the whole output.
    m_screen->PreparePass(0);
    EXPECT_EQ(m_screen->GetViewport().left, 0.0f);
    EXPECT_EQ(m_screen->GetViewport().right, 1.0f);
    EXPECT_EQ(m_screen->GetWidth(), 1000u);
}

TEST_F(CinScreenTest, ModesSetTheLeastBarsAndTheFramedAspect) {
    SetOutput(1000, 500, {0, 0, 0, 0});
    NewScreen();
    // A new screen has no framing, so its framed aspect is the plain 1000 / 500.
    EXPECT_EQ(m_screen->GetFramingMode(), CIN_FRAMING_NONE);
    EXPECT_NEAR(m_screen->GetFramedAspect(), 2.0f, 1e-6f);
    m_screen->SetFramingMode(CIN_FRAMING_LETTERBOX);
    // The framed aspect follows a change of size: 1000 / (400 x 0.8).
    SetOutput(1000, 400, {0, 0, 0, 0});
    m_screen->PreparePass(0);
    EXPECT_NEAR(m_screen->GetFramedAspect(), 1000.0f / 320.0f, 1e-5f);
    // The height is the short side here: 400 / 600 is less than 1000 / 800.
    EXPECT_NEAR(m_screen->GetInterfaceScale(), 400.0f / 600.0f, 1e-6f);
}

TEST_F(CinScreenTest, FramingIsDrawnOncePerFrame) {
    NewScreen();
    Frame(CIN_FRAMING_WIDE);
    const float top = m_screen->GetBarSize(CIN_BAR_TOP);
    // A change of size within the frame does not move the bars...
    SetOutput(1680, 1050, {0, 0, 0, 0});
    // No PreparePass comes between, so this repeated draw still belongs to the same frame.
    m_screen->DrawFraming(0xFF000000);
    EXPECT_EQ(m_screen->GetBarSize(CIN_BAR_TOP), top);
    // ...the next pass does.
    Frame(CIN_FRAMING_WIDE, 1);
    // 1680 columns at 2:1 fill 840 of 1050 rows. The fifth left over is exactly what the least
    // bars take, so the top stays at 0.05.
    EXPECT_NEAR(m_screen->GetBarSize(CIN_BAR_TOP), 0.05f, 1e-6f);
}

TEST_F(CinScreenTest, APictureOfZeroPixelsHasNoFramingAndNoProjection) {
    NewScreen();
    // A normal frame first, so there are real bars to clear and a real aspect to keep.
    Frame(CIN_FRAMING_WIDE);
    const float aspect = m_screen->GetAspect();
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    // Copied by value, so that a later change to the current matrix cannot alter the reference.
    const GrMatrix before = *GrTransGetCurrent(GR_TRANSFORM_PROJECTION);
    SetOutput(0, 0, {0, 0, 0, 0});
    Frame(CIN_FRAMING_WIDE);
    EXPECT_EQ(m_screen->GetWidth(), 0u);
    // The last good aspect survives the empty picture, while the bars and the scale below return
    // to neutral.
    EXPECT_EQ(m_screen->GetAspect(), aspect);
    EXPECT_TRUE(std::isfinite(m_screen->GetFramedAspect()));
    for (unsigned bar = 0; bar < CIN_BARS; ++bar)
        EXPECT_EQ(m_screen->GetBarSize(bar), 0.0f);
    EXPECT_EQ(m_screen->GetHorizontalScale(), 1.0f);
    // The angle is valid, so the empty picture alone must keep the projection from being loaded.
    m_screen->ApplyPortraitCamera(1.0f);
    const GrMatrix after = *GrTransGetCurrent(GR_TRANSFORM_PROJECTION);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(after.m[row][column], before.m[row][column]);
}

TEST_F(CinScreenTest, PortraitProjectionSpansTheDiagonal) {
    SetOutput(512, 512, {0, 0, 0, 0});
    NewScreen();
    m_screen->PreparePass(0);
    const float far = 5000.0f;
    // An angle of 0 is expected to act as 1.3 radians, whose half is the 0.65 in the second row.
    // The square output makes both half sides equal, so one number serves for both axes.
    const struct {
        float fov;
        float halfHeight;
    } cases[] = {{3.1415927f / 2, far / std::sqrt(2.0f)}, {0.0f, far * std::tan(0.65f) / std::sqrt(2.0f)}};
    for (const auto& c : cases) {
        // Starting from identity means the entries checked afterwards come from this call and not
        // from the previous case.
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        m_screen->ApplyPortraitCamera(c.fov);
        const GrMatrix* projection = GrTransGetCurrent(GR_TRANSFORM_PROJECTION);
        // The entries are reciprocals of the half sides, about 1 / 3535.5 = 0.00028 in the first
        // case, hence the very small tolerance.
        EXPECT_NEAR(projection->m[0][0], 1.0f / c.halfHeight, 1e-7f) << c.fov;
        EXPECT_NEAR(projection->m[1][1], 1.0f / c.halfHeight, 1e-7f) << c.fov;
    }
    // A negative field of view loads nothing.
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    m_screen->ApplyPortraitCamera(-0.5f);
    // Still the 1 of the identity matrix.
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_PROJECTION)->m[0][0], 1.0f);
}

TEST_F(CinScreenTest, PostProcessingIsStartedAndStoppedOnlyByTheScreenThatStartedIt) {
    NewScreen();
    EXPECT_EQ(m_effects.Take(), std::vector<std::string>{"Start"});
    DeleteScreen();
    EXPECT_EQ(m_effects.Take(), std::vector<std::string>{"Stop"});
    // Makes the layer look as if someone else had started it. The screen must then neither start
    // it nor stop it when deleted.
    m_effects.m_started = true;
    NewScreen();
    DeleteScreen();
    EXPECT_TRUE(m_effects.Take().empty());
}

TEST_F(CinScreenTest, AdvanceBlendsOutsideTheWorldOrWhenOverridden) {
    NewScreen();
    // Drops the "Start" that making the screen recorded.
    m_effects.Take();
    // The four rows are the full truth table: the blend stands still only in the world without the
    // override.
    const struct {
        bool inWorld, override_;
        bool advances;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}, {false, true, true}};
    for (const auto& c : cases) {
        m_screen->SetInWorld(c.inWorld);
        m_screen->SetOverride(c.override_);
        m_screen->Advance(0.5f);
        const std::vector<std::string> calls = m_effects.Take();
        EXPECT_EQ(calls, c.advances ? std::vector<std::string>{"Advance 0.5"} : std::vector<std::string>{});
    }
}


TEST_F(CinScreenTest, EffectsAreNeutralAtTheStartAndSwitchedOffAtTheEnd) {
    NewScreen();
    m_effects.Take();
    m_screen->ResetEffects();
    // The lists are compared whole, so the order of the calls counts as well as their content.
    EXPECT_EQ(m_effects.Take(), CIN_TEST_NEUTRAL_SET_B);
    m_screen->EndEffects();
    // Ending repeats the neutral settings first; the disable and the reset follow them in this
    // order.
    std::vector<std::string> end = CIN_TEST_NEUTRAL_SET_B;
    end.push_back("Disable 1024");
    end.push_back("ResetEnvParams");
    EXPECT_EQ(m_effects.Take(), end);
}

}  // namespace
