// Linked models drawn on the surfaceless GL backend against their stored
// picture (ModelLinkGlTest*.ppm beside this file): an arm posed by its
// clip carries a sword on its hand bone and one on its upper arm; the arm's
// tint passes to the hand's sword through link flag 0x20 and not to the
// other. The eye at (0, 0, -3) sees x in [-3, 3] and y in [-1.5, 1.5] at
// z = 0 on 64 x 32 pixels.

#include "Engine/Model/ModelAnimGlTestFiles.h"
#include "Engine/Model/ModelGlTestUtil.h"
#include "Tests/TestPicture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr uint32_t kLinkGlArmColour = 0xFF40C060;
constexpr uint32_t kLinkGlSwordColour = 0xFFE0E0E0;
// A tint with alpha 1: the colour times (1, 0.3, 0.3).
constexpr float kLinkGlTint[4] = {1.0f, 0.3f, 0.3f, 1.0f};
constexpr float kLinkGlSwordLength = 1.0f;

// The arm of the animated pictures with a hand bone at the forearm's end.
std::string LinkGlArmText() {
    return ModelAnimGlTestFiles::ArmText("bone Hand Fore 1.4 0 0\n");
}

// A blade along the grip's +x.
std::string LinkGlSwordText() {
    return "skeleton Sword\nbone Grip - 0 0 0\n" +
           ModelAnimGlTestFiles::Strip("Grip", {{0.0f, {{0, 1.0f}}}, {kLinkGlSwordLength, {{0, 1.0f}}}});
}

// Each colour channel times the tint's.
uint32_t LinkGlTinted(uint32_t colour) {
    uint32_t tinted = colour & 0xFF000000u;
    for (int channel = 0; channel < 3; ++channel) {
        const float value = float((colour >> (16 - 8 * channel)) & 0xFF) * kLinkGlTint[channel];
        tinted |= uint32_t(std::lround(value)) << (16 - 8 * channel);
    }
    return tinted;
}

class ModelLinkGlTest : public CModelGlTest {
protected:
    // The arm bent a sixteenth turn up (a quarter of the clip's way) with a
    // sword in its hand (link flag 0x20) and one on its upper arm, turned to
    // point down (no flags); the arm tinted to pass the tint on.
    void Pose() {
        m_arm = Load(u"Models/LinkGlArm.modl", LinkGlArmText(), kLinkGlArmColour);
        m_handSword = Load(u"Models/LinkGlSword.modl", LinkGlSwordText(), kLinkGlSwordColour);
        m_armSword = Load(u"Models/LinkGlSword.modl", LinkGlSwordText(), kLinkGlSwordColour);
        ASSERT_TRUE(m_arm->m_model && m_handSword->m_model && m_armSword->m_model);
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr("Bend"));
        m_arm->PlayAnimation(0, &request);
        m_arm->LinkModel(Token64FromStr("Hand"), m_handSword, 0, 0x20, nullptr);
        Transform down;
        MathTransformFromQuat(&down, Quat{0, 0, -0.7071068f, 0.7071068f}, Vec3{1.0f, -0.3f, 0});
        m_arm->LinkModel(Token64FromStr("Upper"), m_armSword, 0, 0, &down);
        m_arm->SetTint(CModel::MODEL_TINT_DEFAULT_TECHNIQUE, kLinkGlTint, true);
        m_arm->AdvanceAnimation(0.25f, false);
        m_arm->AnimateNow();
    }
    // Every model's appearance update, then the three drawn; answers the
    // picture.
    std::string Draw() {
        for (CModel* model : {m_arm, m_handSword, m_armSword})
            model->UpdateAppearance(0);
        return DrawModels({m_arm->m_model, m_handSword->m_model, m_armSword->m_model});
    }
    // The pixel over the point (x, y) of the plane z = 0, whole target
    // coordinates at pixel centres.
    static size_t PixelAt(float x, float y) {
        const float unit = float(kWidth) / 6;
        return size_t(std::lround((1.5f - y) * unit)) * kWidth + size_t(std::lround((x + 3) * unit));
    }
    // Whether that pixel shows the colour, within the rounding of the draw.
    static bool Shows(const std::string& rgb, float x, float y, uint32_t colour) {
        const std::string bytes = {char(colour >> 16), char(colour >> 8), char(colour)};
        return TestCountDifferingPixels(rgb.substr(PixelAt(x, y) * 3, 3), bytes, 3) == 0;
    }

    CModel* m_arm = nullptr;
    CModel* m_handSword = nullptr;
    CModel* m_armSword = nullptr;
};

// The hand's sword follows the bent forearm and takes the arm's tint; the
// upper arm's sword points down in its own colour.
TEST_F(ModelLinkGlTest, ASwordInTheHandOfAPosedArmTakesTheArmsTint) {
    ASSERT_NO_FATAL_FAILURE(Pose());
    const std::string rgb = Draw();
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelLinkGlTestSword.ppm", kWidth,
                                   kHeight, rgb, 2, 1));
    // The hand at 1.4 along the forearm turned 22.5 degrees; the blade's
    // middle half its length on.
    const float along = 1.4f + kLinkGlSwordLength / 2;
    EXPECT_TRUE(Shows(rgb, along * 0.9238795f, along * 0.3826834f, LinkGlTinted(kLinkGlSwordColour)))
        << "the hand's sword";
    EXPECT_TRUE(Shows(rgb, -1.5f, -0.3f - kLinkGlSwordLength / 2, kLinkGlSwordColour)) << "the upper arm's sword";
    EXPECT_TRUE(Shows(rgb, -2.0f, 0.0f, LinkGlTinted(kLinkGlArmColour))) << "the arm";
}

}  // namespace
