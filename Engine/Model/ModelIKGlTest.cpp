// A biped planted on a slope, drawn on the surfaceless GL backend against
// its stored picture (ModelIKGlTest*.ppm beside this file): the model made
// from its file, a standing clip played, the clock advanced, the pose
// sampled, foot IK on a scripted 20-degree slope, the pose pushed and the
// skinned draw, with the slope drawn as a second model behind it. World +z
// points down; the eye at (0, -1.8, -0.45) looks along +y with -z up and
// sees x in [-1.8, 1.8] and z in [-1.35, 0.45] at y = 0 on 64 x 32 pixels.

#include "Engine/Model/ModelGlTestUtil.h"
#include "Tests/ScriptedGround.h"
#include "Tests/TestPicture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr uint32_t kIKGlBodyColour = 0xFF40C060;
constexpr uint32_t kIKGlSlopeColour = 0xFFB08040;
constexpr float kIKGlSlope = 20.0f * 3.14159265f / 180.0f;
constexpr float kIKGlEyeDistance = 1.8f;
constexpr float kIKGlEyeHeight = 0.45f;  // above the ground at the origin
constexpr float kIKGlFrame = 0.1f;
constexpr int kIKGlFrames = 10;

// A quad of the plane y = depth from (x0, z0) to (x1, z1), halfWidth to
// either side, facing the eye at -y, every vertex on bone with weight 1;
// vertices and triangles append to the text, first counts the vertices
// written before.
void IKGlQuad(std::string* vertices, std::string* triangles, uint32_t* first, float x0, float z0, float x1,
              float z1, float halfWidth, int bone, float depth = 0.0f) {
    const float length = std::hypot(x1 - x0, z1 - z0);
    const float nx = -(z1 - z0) / length * halfWidth;
    const float nz = (x1 - x0) / length * halfWidth;
    for (const auto& [x, z] : {std::pair{x0 - nx, z0 - nz}, std::pair{x0 + nx, z0 + nz}, std::pair{x1 - nx, z1 - nz},
                               std::pair{x1 + nx, z1 + nz}})
        *vertices += "vertex " + std::to_string(x) + " " + std::to_string(depth) + " " + std::to_string(z) +
                     "  0 -1 0  0 0  " + std::to_string(bone) + " 1\n";
    const uint32_t b = *first;
    for (uint32_t index : {b, b + 2, b + 1, b + 1, b + 2, b + 3})
        *triangles += " " + std::to_string(index);
    *first += 4;
}

std::string IKGlMesh(const std::string& bones, const std::string& vertices, const std::string& triangles) {
    return "mesh Body skinned material 0\nbind " + bones + "\n" + vertices + "tri" + triangles +
           "\npermutation Default\nmaterial Paint - id 0\n";
}

// A biped facing +x: the pelvis 1.0 above the root, the front leg 0.3
// ahead and the back leg 0.3 behind, knees bent forward, ankles 0.1 above
// the ground, a foot along +x from each ankle down to the ground; clip
// Stand holds the rest.
std::string IKGlBipedText() {
    std::string text = "skeleton Biped\nbone root - 0 0 0\nbone Pelvis root 0 0 -1\n";
    for (const char* side : {"F", "B"}) {
        const std::string s = side;
        const float x = s == "F" ? 0.3f : -0.3f;
        text += "bone Hip_" + s + " Pelvis " + std::to_string(x) + " 0 0\nbone Knee_" + s + " Hip_" + s +
                " 0.15 0 0.45\nbone Ankle_" + s + " Knee_" + s + " -0.15 0 0.45\n";
    }
    std::string vertices, triangles;
    uint32_t first = 0;
    IKGlQuad(&vertices, &triangles, &first, -0.35f, -1.0f, 0.35f, -1.0f, 0.12f, 0);  // the body
    int bone = 1;
    for (const float x : {0.3f, -0.3f}) {
        IKGlQuad(&vertices, &triangles, &first, x, -1.0f, x + 0.15f, -0.55f, 0.04f, bone);  // thigh
        IKGlQuad(&vertices, &triangles, &first, x + 0.15f, -0.55f, x, -0.1f, 0.04f, bone + 1);  // shin
        IKGlQuad(&vertices, &triangles, &first, x - 0.05f, -0.05f, x + 0.2f, -0.05f, 0.05f, bone + 2);  // foot
        bone += 3;
    }
    return text + IKGlMesh("Pelvis Hip_F Knee_F Ankle_F Hip_B Knee_B Ankle_B", vertices, triangles) +
           "animation Stand 1\nrot Pelvis 0  0 0 0 1\nrot Pelvis 1  0 0 0 1\n";
}

// The ground's section through the origin rising toward +x, 0.5 deep,
// slightly behind the biped.
std::string IKGlSlopeText() {
    const float rise = std::tan(kIKGlSlope);
    std::string vertices, triangles;
    uint32_t first = 0;
    const float below = 0.25f / std::cos(kIKGlSlope);
    IKGlQuad(&vertices, &triangles, &first, -2.0f, 2.0f * rise + below, 2.0f, -2.0f * rise + below, 0.25f, 0,
             0.03f);
    return "skeleton Ground\nbone root - 0 0 0\n" + IKGlMesh("root", vertices, triangles);
}

class ModelIKGlTest : public CModelGlTest {
protected:
    void SetUp() override {
        CModelGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, -kIKGlEyeDistance, -kIKGlEyeHeight}, {0, 0, -kIKGlEyeHeight},
                      {0, 0, -1});
        m_ground.AddSlope({0, 0, 0}, {0, 1, 0}, kIKGlSlope);
    }

    // Both models loaded, the biped standing, its feet planted when asked.
    void Stand(bool footIK) {
        m_slope = Load(u"Models/IKGlSlope.modl", IKGlSlopeText(), kIKGlSlopeColour);
        m_biped = Load(u"Models/IKGlBiped.modl", IKGlBipedText(), kIKGlBodyColour);
        ASSERT_TRUE(m_slope->IsLoadFinalized() && m_slope->m_model);
        ASSERT_TRUE(m_biped->IsLoadFinalized() && m_biped->m_model);
        if (footIK) {
            m_biped->FootIKEnable(CScriptedGround::ProbeCallback, &m_ground);
            const Token64 ankles[2] = {Token64FromStr("Ankle_F"), Token64FromStr("Ankle_B")};
            m_biped->FootIKSetParams(2, ankles, 0.0f, 0.0f, nullptr);
            m_biped->FootIKSetActive(true);
        }
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr("Stand"));
        m_biped->PlayAnimation(0, &request);
    }
    // Frames of the clock, each sampled, solved and pushed; then both
    // models drawn; answers the picture.
    std::string Draw() {
        for (int frame = 0; frame < kIKGlFrames; ++frame) {
            m_biped->AdvanceAnimation(kIKGlFrame, false);
            m_biped->AnimateNow();
        }
        m_slope->AnimateNow();
        return DrawModels({m_slope->m_model, m_biped->m_model});
    }
    Vec3 Position(const char* bone) const {
        Vec3 position;
        return *m_biped->GetBoneWorldPosition(&position, uint32_t(m_biped->GetBoneIndex(Token64FromStr(bone))));
    }
    static std::string Expected(const std::string& name) {
        return std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelIKGlTest" + name + ".ppm";
    }
    // The stored picture's pixels, read only (never written anew);
    // empty when missing.
    static std::string Stored(const std::string& name) {
        const std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
        std::string bytes(header.size() + size_t(kWidth) * kHeight * 3, '\0');
        FILE* file = std::fopen(Expected(name).c_str(), "rb");
        const size_t read = file ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
        if (file)
            std::fclose(file);
        return read == bytes.size() && bytes.compare(0, header.size(), header) == 0 ? bytes.substr(header.size())
                                                                                    : std::string();
    }
    // The pixel over the world point (x, z) of the plane y = 0.
    static size_t PixelAt(float x, float z) {
        const float unit = float(kWidth) / (2 * kIKGlEyeDistance);
        const float top = kIKGlEyeHeight + kIKGlEyeDistance / 2;
        return size_t(std::lround((top + z) * unit)) * kWidth + size_t(std::lround((x + kIKGlEyeDistance) * unit));
    }
    static bool Shows(const std::string& rgb, float x, float z, uint32_t colour) {
        const std::string bytes{char(colour >> 16), char(colour >> 8), char(colour)};
        return TestCountDifferingPixels(rgb.substr(PixelAt(x, z) * 3, 3), bytes, 2) == 0;
    }

    CScriptedGround m_ground;
    CModel* m_biped = nullptr;
    CModel* m_slope = nullptr;
};

// With foot IK the front foot rises onto the slope and the body sinks until
// the back foot reaches down to it: each ankle ends its rest height above
// the ground along the normal, and the picture is the stored one.
TEST_F(ModelIKGlTest, TheBipedsFeetArePlantedOnTheSlope) {
    ASSERT_NO_FATAL_FAILURE(Stand(true));
    const std::string rgb = Draw();
    EXPECT_TRUE(TestComparePicture(Expected("Slope"), kWidth, kHeight, rgb, 2, 1));
    for (const char* ankle : {"Ankle_F", "Ankle_B"}) {
        SCOPED_TRACE(ankle);
        const Vec3 at = Position(ankle);
        Vec3 hit, normal;
        ASSERT_TRUE(m_ground.Trace(at + Vec3{0, 0, -1}, at + Vec3{0, 0, 1}, &hit, &normal));
        EXPECT_NEAR(MathDot(at - hit, normal), 0.1f, 0.02f) << "the ankle's rest height above the slope";
        // The drawn foot follows the ankle; the slope is drawn under it.
        EXPECT_TRUE(Shows(rgb, at.x + 0.075f, at.z + 0.05f, kIKGlBodyColour));
        EXPECT_TRUE(Shows(rgb, at.x + 0.075f, hit.z + 0.15f, kIKGlSlopeColour));
    }
    EXPECT_GT(Position("Pelvis").z, -1.0f + 0.05f) << "the body sank";
}

// Without foot IK the biped stands at its rest, the front foot in the
// slope and the back one in the air: the picture differs from the planted
// one (compared only, so that writing the pictures anew keeps it).
TEST_F(ModelIKGlTest, WithoutFootIKTheFeetAreNotPlanted) {
    ASSERT_NO_FATAL_FAILURE(Stand(false));
    const std::string rgb = Draw();
    EXPECT_GT(TestCountDifferingPixels(rgb, Stored("Slope"), 2), 20u);
    EXPECT_NEAR(Position("Ankle_F").z, -0.1f, 1e-4f);
    EXPECT_NEAR(Position("Pelvis").z, -1.0f, 1e-4f);
}

}  // namespace
