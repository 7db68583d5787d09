#include "Game/Ui/Widgets/Compass/CompassArrow.h"

#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/Compass/CompassHelpers.h"
#include "Game/Ui/Widgets/Compass/CompassTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float COMPASS_ARROW_TEST_PI = 3.14159265f;

// The art's pivot (7 in from its left and top) after the quad's turn.
Vec2 CompassArrowTestPivot(const CompassArrowQuad& quad) {
    const Vec2 c = {(quad.rect.x0 + quad.rect.x1) / 2, (quad.rect.y0 + quad.rect.y1) / 2};
    const float px = quad.rect.x0 + 7 - c.x, py = quad.rect.y1 - 7 - c.y;
    const float cs = std::cos(quad.rotation), sn = std::sin(quad.rotation);
    return {c.x + px * cs - py * sn, c.y + px * sn + py * cs};
}

class CompassArrowTest : public CCompassTestBase {
protected:
    uint32_t MakeArrow() {
        m_params = {&m_object, m_manager, 0};
        const uint32_t arrow = FrameCreate(m_compass, 0, 0x5000108, CompassPlayerArrowProc, &m_params);
        FrameSetPosAndSize(arrow, {0, 0}, FrameGetNativeSize(arrow));
        return arrow;
    }

    CCompassTestObject m_object{WorldMapModel::WORLD_MAP_MODEL_TYPE_AGENT};
    Ui::WorldMapManagers::RendererObjectCreateParams m_params{};
};

}  // namespace

// The frame's width over its natural width; a frame of no width, or of no
// natural width, is at scale 1 (never a division by 0).
TEST(CompassFrameScaleTest, TheWidthOverTheNaturalWidth) {
    const struct {
        Vec2 size, native;
        float scale;
    } cases[] = {{{95, 95}, {190, 190}, 0.5f}, {{237.5f, 10}, {190, 190}, 1.25f}, {{0, 50}, {190, 190}, 1},
                 {{100, 100}, {0, 0}, 1},        {{100, 100}, {0, 40}, 1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CompassFrameScaleOf(c.size, c.native), c.scale) << c.size.x << " " << c.native.x;
}

// The camera's heading turns the quad; its pivot stays on the paint
// rectangle's centre and the quad's centre lies g along the direction.
TEST(CompassArrowQuadTest, TheArrowTurnsAboutThePlayer) {
    const float g = COMPASS_ARROW_OFFSET_RADIUS;
    EXPECT_NEAR(g, 171.11984f, 1e-3f);
    const struct {
        FrameRect paint;
        Vec3 direction;
        Vec2 centre;
        float rotation;
    } cases[] = {
        {{0, 0, 190, 190}, {1, 0, -0.5f}, {95 + g, 95}, COMPASS_ARROW_TEST_PI / 4},
        {{0, 0, 190, 190}, {0, 3, 0}, {95, 95 + g}, 3 * COMPASS_ARROW_TEST_PI / 4},
        {{0, 0, 190, 190}, {-2, 0, 0}, {95 - g, 95}, COMPASS_ARROW_TEST_PI + COMPASS_ARROW_TEST_PI / 4},
        {{50, 20, 240, 210}, {1, 1, 0}, {145 + g * 0.70710678f, 115 + g * 0.70710678f}, COMPASS_ARROW_TEST_PI / 2},
    };
    for (const auto& c : cases) {
        const CompassArrowQuad quad = CompassArrowQuadOf(c.paint, c.direction);
        EXPECT_NEAR((quad.rect.x0 + quad.rect.x1) / 2, c.centre.x, 1e-3f) << c.direction.x << " " << c.direction.y;
        EXPECT_NEAR((quad.rect.y0 + quad.rect.y1) / 2, c.centre.y, 1e-3f);
        EXPECT_FLOAT_EQ(quad.rect.x1 - quad.rect.x0, 256);
        EXPECT_NEAR(quad.rotation, c.rotation, 1e-5f);
        const Vec2 pivot = CompassArrowTestPivot(quad);
        EXPECT_NEAR(pivot.x, (c.paint.x0 + c.paint.x1) / 2, 1e-2f) << "the pivot on the player";
        EXPECT_NEAR(pivot.y, (c.paint.y0 + c.paint.y1) / 2, 1e-2f);
    }
}

// Looking straight down (no horizontal direction) the quad stays on the
// centre, turned by the arc tangent of zeros.
TEST(CompassArrowQuadTest, AVerticalViewKeepsTheQuadCentred) {
    const CompassArrowQuad quad = CompassArrowQuadOf({0, 0, 190, 190}, {1e-8f, 0, -1});
    EXPECT_NEAR((quad.rect.x0 + quad.rect.x1) / 2, 95, 1e-3f);
    EXPECT_NEAR((quad.rect.y0 + quad.rect.y1) / 2, 95, 1e-3f);
    EXPECT_NEAR(quad.rotation, std::atan2(0.0f, 1e-8f) + COMPASS_ARROW_TEST_PI / 4, 1e-6f);
}

// A real frame without a natural size is at scale 1.
TEST_F(CompassArrowTest, AFrameWithoutNaturalWidthIsAtScaleOne) {
    const uint32_t plain = FrameCreate(m_parent, 0, 9, FrameDefProc, nullptr);
    FrameSetPosAndSize(plain, {0, 0}, {120, 40});
    EXPECT_FLOAT_EQ(CompassFrameScale(plain), 1);
    FrameDestroy(plain);
}

// The arrow's natural size follows the compass's scale (the GL test shows
// what it draws).
TEST_F(CompassArrowTest, TheArrowIsAsLargeAsTheCompassDisc) {
    CAssertCatcher asserts;
    MakeCompass();
    const uint32_t arrow = MakeArrow();
    const struct {
        float compassWidth, arrowWidth;
    } cases[] = {{190, 190}, {95, 95}, {0, 190}, {237.5f, 237.5f}};
    for (const auto& c : cases) {
        FrameSetPosAndSize(m_compass, {400, 300}, {c.compassWidth, c.compassWidth});
        Advance();
        FrameInvalidateNativeSize(arrow);
        EXPECT_FLOAT_EQ(FrameGetNativeSize(arrow).x, c.arrowWidth) << c.compassWidth;
        EXPECT_FLOAT_EQ(FrameGetNativeSize(arrow).y, c.arrowWidth);
    }
    FrameDestroy(arrow);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}
