// The portrait rig's lights: where each shines and what a light adds to the
// rig.

#include "Engine/Gr/GrLight.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"

#include <gtest/gtest.h>

namespace {

void PortraitExpectNear(const Vec3& got, const Vec3& expected) {
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
}

}  // namespace

// The direction is the negated unit vector of yaw about z and pitch up.
TEST(CharAppearancePortraitTest, ALightShinesAgainstItsYawAndPitch) {
    const struct {
        float yaw;
        float pitch;
        Vec3 direction;
    } cases[] = {
        {0, 0, {-1, 0, 0}},
        {90, 0, {0, -1, 0}},
        {180, 0, {1, 0, 0}},
        {0, 90, {0, 0, -1}},
        {-90, -90, {0, 0, 1}},
        {45, 45, {-0.5f, -0.5f, -0.70710678f}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.yaw);
        SCOPED_TRACE(item.pitch);
        PortraitExpectNear(Ui::CharAppearanceLightDirection({item.yaw, item.pitch, {1, 1, 1}, 1, true}),
                           item.direction);
    }
}

// The rig's first light becomes the dominant light of the rig with its
// colour times its intensity; five of the eight lights are on.
TEST(CharAppearancePortraitTest, TheRigsFirstLightLeadsAndFiveAreOn) {
    const Ui::CharAppearanceLight* lights = Ui::CharAppearancePortraitLights();
    unsigned enabled = 0;
    for (uint32_t i = 0; i < Ui::CHAR_APPEARANCE_PORTRAIT_LIGHTS; ++i)
        enabled += lights[i].enabled;
    EXPECT_EQ(enabled, 5u);
    EXPECT_FALSE(lights[3].enabled);
    EXPECT_FALSE(lights[6].enabled);
    EXPECT_FALSE(lights[7].enabled);

    IGrLightSh* rig = GrLightShCreate();
    Ui::CharAppearanceSetLight(rig, lights[0]);
    const GrLightShRecord* record = GrLightGetShRecord(GrLightOf(rig));
    ASSERT_NE(record, nullptr);
    PortraitExpectNear(record->dominantDirection, Ui::CharAppearanceLightDirection(lights[0]));
    PortraitExpectNear(record->dominantColor, lights[0].color * lights[0].intensity);
    EXPECT_FLOAT_EQ(record->dominantIntensity, 1.05f);
    rig->Release();
}
