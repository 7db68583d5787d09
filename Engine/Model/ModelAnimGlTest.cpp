// Animated skinned models drawn on the surfaceless GL backend against their
// stored pictures (ModelAnimGlTest*.ppm beside this file): a model made from
// its file, a clip played, the clock advanced, the pose sampled and pushed,
// the renderer's skinned draw. The eye at (0, 0, -3) sees x in [-3, 3] and
// y in [-1.5, 1.5] at z = 0 on 64 x 32 pixels.

#include "Engine/Model/ModelAnimGlTestFiles.h"
#include "Engine/Model/ModelGlTestUtil.h"
#include "Tests/TestPicture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr uint32_t kAnimGlColour = 0xFF40C060;

class ModelAnimGlTest : public CModelGlTest {
protected:
    // The finalized model of a description, drawn in one plain colour.
    void Load(const std::string& description) {
        m_model = CModelGlTest::Load(u"Models/Arm.modl", description, kAnimGlColour);
        ASSERT_TRUE(m_model->IsLoadFinalized());
        ASSERT_NE(m_model->m_model, nullptr);
    }
    // Plays the clip from the model's clock, replacing what plays.
    void Play(const char* clip, uint32_t flags = 0) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr(clip));
        request.flags = flags;
        m_model->PlayAnimation(0, &request);
    }
    // The clock moved by seconds, the pose sampled and pushed, the model
    // drawn; answers the picture.
    std::string DrawAt(float seconds) {
        m_model->AdvanceAnimation(seconds, false);
        m_model->AnimateNow();
        return DrawModels({m_model->m_model});
    }
    static std::string Expected(const std::string& name) {
        return std::string(KX_SOURCE_DIR) + "/Engine/Model/ModelAnimGlTest" + name + ".ppm";
    }
    // Pixel centres lie on whole target coordinates (the Direct3D 9 rule):
    // column c shows x = c / unit - 3, row r shows y = 1.5 - r / unit.
    static size_t PixelAt(float x, float y) {
        const float unit = float(kWidth) / 6;
        return size_t(std::lround((1.5f - y) * unit)) * kWidth + size_t(std::lround((x + 3) * unit));
    }
    static std::string PixelBytes(uint32_t colour) { return {char(colour >> 16), char(colour >> 8), char(colour)}; }
    // Whether the pixel over the point (x, y) of the plane z = 0 shows the
    // model's colour (within the rounding of the draw).
    static bool Painted(const std::string& rgb, float x, float y) {
        return TestCountDifferingPixels(rgb.substr(PixelAt(x, y) * 3, 3), PixelBytes(kAnimGlColour), 2) == 0;
    }
    // The picture reflected on x = 0, which runs through the centres of
    // column kWidth / 2; column 0's reflection lies outside and shows the
    // background.
    static std::string Reflected(const std::string& rgb) {
        std::string reflected = rgb;
        for (uint32_t row = 0; row < kHeight; ++row) {
            const size_t start = size_t(row) * kWidth * 3;
            reflected.replace(start, 3, PixelBytes(DX_GL_SCENE_BACKGROUND));
            for (uint32_t column = 1; column < kWidth; ++column)
                reflected.replace(start + column * 3, 3, rgb, start + (kWidth - column) * 3, 3);
        }
        return reflected;
    }

    CModel* m_model = nullptr;
};

// The elbow straight at 0 s, an eighth turn up at 0.5 s, a quarter turn at
// 1 s: the forearm leaves the x axis for the y axis above the elbow.
TEST_F(ModelAnimGlTest, TheArmBendsAtTheElbowAsTheClipSays) {
    const struct {
        float at;  // seconds into the clip
        const char* picture;
        bool alongX;  // the forearm lies along +x
        bool upright;  // the forearm stands along +y above the elbow
    } cases[] = {
        {0.0f, "Bend0", true, false},
        {0.5f, "Bend05", false, false},
        {1.0f, "Bend1", false, true},
    };
    ASSERT_NO_FATAL_FAILURE(Load(ModelAnimGlTestFiles::ArmText()));
    Play("Bend");
    float clock = 0.0f;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.picture);
        const std::string rgb = DrawAt(item.at - clock);
        clock = item.at;
        EXPECT_TRUE(TestComparePicture(Expected(item.picture), kWidth, kHeight, rgb, 2, 1));
        EXPECT_TRUE(Painted(rgb, -1.5f, 0.0f)) << "the upper arm stays";
        EXPECT_EQ(Painted(rgb, 1.1f, 0.0f), item.alongX);
        EXPECT_EQ(Painted(rgb, 0.0f, 1.1f), item.upright);
        EXPECT_EQ(Painted(rgb, 0.75f, 0.75f), !item.alongX && !item.upright) << "the eighth turn's diagonal";
    }
}

// In a scene the renderer poses the model itself: its compute animates the
// advanced model before the draw, with the picture AnimateNow gives.
TEST_F(ModelAnimGlTest, TheRenderersComputePosesTheArm) {
    ASSERT_NO_FATAL_FAILURE(Load(ModelAnimGlTestFiles::ArmText()));
    m_model->SetScene(m_scene);
    Play("Bend");
    m_model->AdvanceAnimation(1.0f, false);
    const std::string rgb = RenderCamera(nullptr);
    EXPECT_TRUE(TestComparePicture(Expected("Bend1"), kWidth, kHeight, rgb, 2, 1));
    EXPECT_TRUE(Painted(rgb, 0.0f, 1.1f)) << "the forearm stands";
    EXPECT_EQ(m_model->m_pendingTime, 0.0f) << "the compute took the advanced time";
}

// The left elbow's clip bends the right elbow instead when mirrored, either
// by the request or by the model: the picture is the plain one reflected.
TEST_F(ModelAnimGlTest, AMirroredLiftBendsTheOtherArm) {
    const struct {
        const char* what;
        uint32_t flags;
        bool mirroredModel;
        const char* picture;
    } cases[] = {
        {"plain", 0, false, "Lift"},
        {"mirrored request", MODEL_ANIM_FLAG_MIRROR, false, "LiftMirrored"},
        {"mirrored model", 0, true, "LiftMirrored"},
    };
    ASSERT_NO_FATAL_FAILURE(Load(ModelAnimGlTestFiles::ArmsText()));
    std::string plain;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        m_model->SetMirrored(item.mirroredModel);
        Play("Lift", item.flags);
        const std::string rgb = DrawAt(1.0f);
        EXPECT_TRUE(TestComparePicture(Expected(item.picture), kWidth, kHeight, rgb, 2, 1));
        const bool mirrored = item.flags || item.mirroredModel;
        EXPECT_EQ(Painted(rgb, 1.6f, 1.0f), !mirrored) << "the left forearm stands";
        EXPECT_EQ(Painted(rgb, -1.6f, 1.0f), mirrored) << "the right forearm stands";
        EXPECT_EQ(Painted(rgb, 2.4f, 0.0f), mirrored) << "the left forearm lies";
        EXPECT_EQ(Painted(rgb, -2.4f, 0.0f), !mirrored) << "the right forearm lies";
        if (!mirrored)
            plain = rgb;
        else
            EXPECT_LT(TestCountDifferingPixels(Reflected(plain), rgb, 2), 1u);
    }
}

}  // namespace
