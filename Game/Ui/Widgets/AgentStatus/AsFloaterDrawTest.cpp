// The depth-faded content of floaters: the shader, parameters and depth a
// quad or fill takes in world and screen mode, the drawing itself, and the
// world-mode colour tint.

#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Flattens the four components into a vector so that one EXPECT_EQ compares them exactly and a
// failure prints them all.
std::vector<float> Params(const FloaterLook& look) {
    return {look.params.x, look.params.y, look.params.z, look.params.w};
}

// The world is set through a global setter, so TearDown clears it while m_world, a member of the
// fixture, still exists.
class AsFloaterLookTest : public ::testing::Test {
protected:
    void SetUp() override { Ui::AgentStatus::FloaterWorldSet(&m_world); }
    void TearDown() override { Ui::AgentStatus::FloaterWorldSet(nullptr); }
    CAsFloaterTestWorld m_world;
};

// World mode: shader 4, {d - 50, 50, fade, 0} and the depth; screen mode:
// the caller's shader, no parameters and no depth; no camera: depth 0.
TEST_F(AsFloaterLookTest, AQuadFadesByItsWorldPointsDepthInWorldModeOnly) {
    struct Case {
        bool world, camera;
        float y, fade;
        uint32_t shader;
        std::vector<float> params;
        bool hasDepth;
        float depth;
    };
    // At y 300 the first parameter is 300 - 50 = 250. It isn't clamped: y 20 gives -30, and the
    // row without a camera, at depth 0, gives -50 yet still reports that it has a depth.
    const Case cases[] = {
        {true, true, 300, 0, 4, {250, 50, 0, 0}, true, 300},
        {true, true, 1000, 0.6f, 4, {950, 50, 0.6f, 0}, true, 1000},
        {true, true, 20, 0, 4, {-30, 50, 0, 0}, true, 20},
        {true, false, 300, 0.2f, 4, {-50, 50, 0.2f, 0}, true, 0},
        {false, true, 300, 0.6f, 7, {0, 0, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        // The rows share one m_world, so each sets the camera flag before it asks for a look.
        m_world.hasCamera = c.camera;
        // The 7 is the caller's shader and comes back only in the screen-mode row; world mode
        // replaces it with 4.
        const FloaterLook look = FloaterQuadLook(c.world, {0, c.y, 0}, c.fade, 7);
        EXPECT_EQ(look.shader, c.shader) << c.y;
        EXPECT_EQ(Params(look), c.params) << c.y;
        EXPECT_EQ(look.hasDepth, c.hasDepth) << c.y;
        EXPECT_EQ(look.depth, c.depth) << c.y;
    }
}

// The fraction is clamped in both modes; world mode adds the depth.
TEST_F(AsFloaterLookTest, AFillClampsItsFractionAndFadesInWorldMode) {
    struct Case {
        bool world;
        float fraction;
        uint32_t shader;
        std::vector<float> params;
    };
    // Every row lies at y 400, so the world rows carry 400 - 50 = 350. A fill's fraction takes the
    // first place and moves the distance pair to the second and third; 1.7 becomes 1 and -0.5
    // becomes 0.
    const Case cases[] = {
        {true, 0.3f, 21, {0.3f, 350, 50, 0}},
        {true, -0.5f, 21, {0, 350, 50, 0}},
        {true, 1.7f, 21, {1, 350, 50, 0}},
        {false, 0.3f, 20, {0.3f, 0, 0, 0}},
        {false, 2, 20, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const FloaterFill fill = {{0, 0, 10, 10}, 0xFFFFFFFF, 1, 2, {16, 16}, {0, 400, 0}, c.world, c.fraction};
        const FloaterLook look = FloaterFillLook(fill);
        EXPECT_EQ(look.shader, c.shader) << c.fraction;
        EXPECT_EQ(Params(look), c.params) << c.fraction;
        EXPECT_EQ(look.hasDepth, c.world) << c.fraction;
    }
}

// Checks the vector builders directly with the depth passed in, so no floater world is needed.
TEST(AsFloaterParamsTest, TheDistanceFadeVectors) {
    const Vec4 fade = UiMaterialCacheDistanceFade(300, FLOATER_FADE_NEAR, FLOATER_FADE_FAR, 0.6f);
    EXPECT_EQ((std::vector<float>{fade.x, fade.y, fade.z, fade.w}), (std::vector<float>{250, 50, 0.6f, 0}));
    // The fraction 1.5 is held to 1 and comes before the distance pair, 300 - 50 = 250 and 50.
    const Vec4 fill = UiMaterialCacheFillDistanceFade(1.5f, 300, FLOATER_FADE_NEAR, FLOATER_FADE_FAR);
    EXPECT_EQ((std::vector<float>{fill.x, fill.y, fill.z, fill.w}), (std::vector<float>{1, 250, 50, 0}));
    // A wipe has two leading values, so the distance pair moves to the last two places; the -1 is
    // held to 0.
    const Vec4 wipe = UiMaterialCacheWipeDistanceFade(0.25f, -1, 300, FLOATER_FADE_NEAR, FLOATER_FADE_FAR);
    EXPECT_EQ((std::vector<float>{wipe.x, wipe.y, wipe.z, wipe.w}), (std::vector<float>{0.25f, 0, 250, 50}));
}

// Without a grading colours pass unchanged; a saturation factor s acts as
// s squared; the hash tells gradings apart and is 0 only for none.
TEST(AsFloaterTintTest, TheTintSquaresTheSaturationAndItsHashTellsGradingsApart) {
    const uint32_t red = 0xFFE95050;
    // A value-initialised tint means no grading.
    const FloaterTint none = {};
    EXPECT_EQ(FloaterTintColor(red, none), red);
    EXPECT_EQ(PostProcTintHash(none), 0u);
    struct Case {
        float saturation;
        float squared;
    };
    // Saturation 1 is still a grading, so its hash must differ from the 0 of none.
    const Case cases[] = {{1, 1}, {0.5f, 0.25f}, {0, 0}};
    std::vector<uint32_t> hashes;
    for (const Case& c : cases) {
        const FloaterTint tint = {true, c.saturation, false, 0, 0};
        // The expected colour comes from UiColorAdjust itself, given the squared factor: the test
        // pins which arguments reach it, not its arithmetic.
        EXPECT_EQ(FloaterTintColor(red, tint), UiColorAdjust(red, &c.squared, nullptr, nullptr)) << c.saturation;
        hashes.push_back(PostProcTintHash(tint));
        EXPECT_NE(hashes.back(), 0u);
    }
    // Shares saturation 0.5 with the second case, so only the tint can tell their hashes apart.
    const FloaterTint tinted = {true, 0.5f, true, 0xFF808080, 0x80FF0000};
    const float squared = 0.25f;
    EXPECT_EQ(FloaterTintColor(red, tinted), UiColorAdjust(red, &squared, &tinted.tintColor, &tinted.tintParams));
    hashes.push_back(PostProcTintHash(tinted));
    // Differs from tinted in the last field alone, so the hash has to cover that field too.
    const FloaterTint otherColor = {true, 0.5f, true, 0xFF808080, 0x8000FF00};
    hashes.push_back(PostProcTintHash(otherColor));
    for (size_t i = 0; i < hashes.size(); ++i)
        for (size_t j = i + 1; j < hashes.size(); ++j)
            EXPECT_NE(hashes[i], hashes[j]) << i << " " << j;
    // Indexes 0 to 2 hold the saturation cases, which puts tinted at 3.
    EXPECT_EQ(PostProcTintHash(tinted), hashes[3]) << "the same grading, the same hash";
}

// --- Drawing ---

bool s_floaterDrawWorld = false;

// Paints a quad on layer 0 and a fill on layer 1.
void FloaterDrawTestProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // Painting is handled here in full; other messages go on to the default procedure.
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const FrameRect rect = {0, 0, 32, 32};
        FloaterDrawQuad(hdr->frameId, 0, rect, 0xFFFFFFFF, COMBAT_EVENT_ATLAS_HEAL, {256, 256}, {0, 300, 0},
                        s_floaterDrawWorld);
        FloaterDrawFill(hdr->frameId, 1,
                        {rect, 0xFFFFFFFF, COMBAT_EVENT_ATLAS_HEAL, COMBAT_EVENT_ATLAS_DAMAGE_DEALT, {256, 256},
                         {0, 300, 0}, s_floaterDrawWorld, 0.5f});
        return;
    }
    FrameDefProc(hdr, param, out);
}

class AsFloaterDrawTest : public CAsFloaterTest {
protected:
    void SetUp() override {
        CAsFloaterTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested for
        // again here.
        if (IsSkipped())
            return;
        Ui::AgentStatus::FloaterWorldSet(&m_world);
    }
    void TearDown() override {
        Ui::AgentStatus::FloaterWorldSet(nullptr);
        CAsFloaterTest::TearDown();
    }
    CAsFloaterTestWorld m_world;
};

// Both modes draw one quad a layer.
TEST_F(AsFloaterDrawTest, AQuadAndAFillDrawOneModelEachInBothModes) {
    for (const bool world : {false, true}) {
        // Set before the frame exists, because the procedure reads the flag when it paints.
        s_floaterDrawWorld = world;
        m_floater = FrameCreate(m_parent, 0, 1, FloaterDrawTestProc, nullptr);
        FrameSetPosAndSize(m_floater, {10, 10}, {32, 32});
        Advance();
        FrameContentPaint(1, 2);
        EXPECT_EQ(Drawn(m_floater, 0), 1u) << world;
        EXPECT_EQ(Drawn(m_floater, 1), 1u) << world;
        // Each mode gets a fresh frame, so the second pass doesn't count what the first one drew.
        FrameDestroy(m_floater);
        m_floater = 0;
    }
}

}  // namespace
