// Portraits drawn on the surfaceless GL backend into their render targets
// and read back, against the stored pictures beside this file
// (Pictures/CharAppearancePortrait*.ppm). The test model is a flat shape in
// the plane y = 0 facing -y: a triangle whose apex points up (-z) with a
// square at its +x corner, and bones that mark the framings' eye and aim
// points. Pixels are read with their alpha: the portrait is drawn over the
// UI, so what the model leaves bare must stay transparent.

#include "Engine/Model/ModelGlTestUtil.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr uint32_t kPortraitColour = 0xFFE08040;
constexpr uint32_t kPortraitSize = 32;

// The shape, drawn from both sides, and the given bone lines.
std::string PortraitModelText(const std::string& bones, const std::string& properties = {}) {
    return "skeleton Doll\nbone Root - 0 0 0\n" + bones +
           "mesh Shape skinned material 0\nbind Root\n"
           "vertex -3 0 3  0 -1 0  0 0  0 1\n"
           "vertex 3 0 3  0 -1 0  1 0  0 1\n"
           "vertex 0 0 -4  0 -1 0  0 1  0 1\n"
           "vertex 2 0 3  0 -1 0  0 0  0 1\n"
           "vertex 4 0 3  0 -1 0  1 0  0 1\n"
           "vertex 4 0 5  0 -1 0  1 1  0 1\n"
           "vertex 2 0 5  0 -1 0  0 1  0 1\n"
           "tri 0 1 2 0 2 1  3 4 5 3 5 4  3 5 6 3 6 5\n"
           "permutation Default\nmaterial Paint - id 0\n" +
           properties;
}

// Eye and aim bones of every framing: the head camera 20 in front of the
// shape, the body camera 40, the select list's 30.
std::string PortraitFramedModelText(const std::string& properties = {}) {
    return PortraitModelText("bone FaceCam Root 0 -20 0\nbone FaceAim Root 0 0 0\n"
                             "bone BodyCam Root 0 -40 0\nbone BodyAim Root 0 0 0\n"
                             "bone PortraitCamL Root 0 -30 0\nbone PortraitAimL Root 0 0 0\n",
                             properties);
}

class CharAppearancePortraitGlTest : public CModelGlTest {
protected:
    void SetUp() override {
        CModelGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_portrait = std::make_unique<Ui::CCharAppearancePortrait>(kPortraitSize, kPortraitSize);
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        for (CModel* model : m_models)
            model->SetScene(nullptr);
        m_portrait.reset();
        CModelGlTest::ReleaseResources();
    }
    // A finalized model of the description in the portrait's scene, each
    // of its own file.
    CModel* Put(const std::string& description) {
        const std::u16string name = u"Models/Doll" + std::u16string(1, char16_t(u'A' + m_models.size())) + u".modl";
        CModel* model = Load(name.c_str(), description, kPortraitColour);
        EXPECT_TRUE(model->IsLoadFinalized());
        model->SetScene(m_portrait->GetScene());
        return model;
    }
    // The portrait's pixels, ARGB.
    std::vector<uint32_t> Texels() const {
        std::vector<uint32_t> texels(size_t(kPortraitSize) * kPortraitSize);
        GrDevSetRenderTarget(m_portrait->GetTexture(), false);
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {kPortraitSize, kPortraitSize}, texels.data()));
        GrDevSetRenderTarget(nullptr, true);
        return texels;
    }
    static std::string RgbOf(const std::vector<uint32_t>& texels) {
        std::string rgb;
        for (uint32_t texel : texels)
            rgb += {char(texel >> 16), char(texel >> 8), char(texel)};
        return rgb;
    }
    // Pixels of the model's colour (within the rounding of the draw).
    static unsigned Painted(const std::vector<uint32_t>& texels) {
        const std::string colour = {char(kPortraitColour >> 16), char(kPortraitColour >> 8), char(kPortraitColour)};
        const std::string rgb = RgbOf(texels);
        unsigned painted = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            painted += TestCountDifferingPixels(rgb.substr(i, 3), colour, 3) == 0;
        return painted;
    }
    static std::string Expected(const std::string& name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharAppearance/Pictures/CharAppearancePortrait" +
               name + ".ppm";
    }

    std::unique_ptr<Ui::CCharAppearancePortrait> m_portrait;
};

// Each framing looks from its own eye bone at its aim bone: the head camera
// is nearest, so its shape is largest; the body framing's scale grows the
// model itself (the points are divided by it); the select list's framing
// takes the model's field of view. Without eye points the camera stands at
// the fallback eye far off and the bare target shows a faint black.
TEST_F(CharAppearancePortraitGlTest, EachFramingLooksFromItsEyePointAtItsTarget) {
    const struct {
        const char* picture;
        std::string model;
        uint32_t framing;
        float scale;
        unsigned minPainted;
        unsigned maxPainted;
        uint32_t bareAlpha;
    } cases[] = {
        {"Head", PortraitFramedModelText(), Ui::CHAR_APPEARANCE_FRAMING_HEAD, 3.0f, 150, 400, 0},
        {"Body", PortraitFramedModelText(), Ui::CHAR_APPEARANCE_FRAMING_BODY, 1.0f, 30, 110, 0},
        {"BodyScaled", PortraitFramedModelText(), Ui::CHAR_APPEARANCE_FRAMING_BODY, 2.0f, 150, 400, 0},
        {"Portrait", PortraitFramedModelText(), Ui::CHAR_APPEARANCE_FRAMING_PORTRAIT, 1.0f, 60, 200, 0},
        {"PortraitFov", PortraitFramedModelText("property PortraitFov number 0.26\n"),
         Ui::CHAR_APPEARANCE_FRAMING_PORTRAIT, 1.0f, 200, 500, 0},
        {"NoEye", PortraitModelText(""), Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f, 1, 12, 0x50},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.picture);
        CModel* model = Put(item.model);
        m_portrait->MarkDirty();
        ASSERT_TRUE(m_portrait->Update(model, true, item.framing, item.scale));
        const std::vector<uint32_t> texels = Texels();
        EXPECT_TRUE(TestComparePicture(Expected(item.picture), kPortraitSize, kPortraitSize, RgbOf(texels), 2, 2));
        const unsigned painted = Painted(texels);
        EXPECT_GE(painted, item.minPainted);
        EXPECT_LE(painted, item.maxPainted);
        EXPECT_EQ(texels[0] >> 24, item.bareAlpha) << "a corner the model leaves bare";
        model->SetScene(nullptr);
    }
}

// A turn draws again and turns the model in front of a camera that stays
// where the unturned framing put it: the flat shape, seen face on, shows
// edge on after a quarter turn and face on again after a half turn.
TEST_F(CharAppearancePortraitGlTest, ATurnTurnsTheModelBeforeTheStandingCamera) {
    CModel* model = Put(PortraitFramedModelText());
    const struct {
        float yaw;
        unsigned minPainted;
        unsigned maxPainted;
    } turns[] = {{0, 30, 110}, {90, 0, 6}, {180, 30, 110}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.yaw);
        m_portrait->SetYaw(turn.yaw);
        ASSERT_TRUE(m_portrait->Update(model, true, Ui::CHAR_APPEARANCE_FRAMING_BODY, 1.0f));
        const unsigned painted = Painted(Texels());
        m_portrait->SetYaw(turn.yaw);
        EXPECT_FALSE(m_portrait->Update(model, true, Ui::CHAR_APPEARANCE_FRAMING_BODY, 1.0f))
            << "the same turn does not draw again";
        EXPECT_GE(painted, turn.minPainted);
        EXPECT_LE(painted, turn.maxPainted);
    }
    model->SetScene(nullptr);
}

// The eye and target read from the model, divided by its scale, with the
// fallbacks of a model that has neither point.
TEST_F(CharAppearancePortraitGlTest, TheViewComesFromThePointsOrTheFallbacks) {
    CModel* framed = Put(PortraitFramedModelText("property PortraitFov number 0.4\n"));
    framed->AnimateNow();
    const Ui::CharAppearancePortraitView head =
        Ui::CharAppearancePortraitViewOf(framed, Ui::CHAR_APPEARANCE_FRAMING_HEAD);
    EXPECT_TRUE(head.eyeFound);
    ModelTestExpectNear(head.eye, {0, -20, 0}, 1e-4f);
    EXPECT_FLOAT_EQ(head.fov, Ui::CHAR_APPEARANCE_PORTRAIT_DEFAULT_FOV);
    const Ui::CharAppearancePortraitView portrait =
        Ui::CharAppearancePortraitViewOf(framed, Ui::CHAR_APPEARANCE_FRAMING_PORTRAIT);
    ModelTestExpectNear(portrait.eye, {0, -30, 0}, 1e-4f);
    EXPECT_FLOAT_EQ(portrait.fov, 0.4f);

    framed->SetScene(nullptr);
    CModel* bare = Put(PortraitModelText(""));
    bare->AnimateNow();
    const Ui::CharAppearancePortraitView none =
        Ui::CharAppearancePortraitViewOf(bare, Ui::CHAR_APPEARANCE_FRAMING_BODY);
    EXPECT_FALSE(none.eyeFound);
    ModelTestExpectNear(none.eye, Ui::CHAR_APPEARANCE_PORTRAIT_FALLBACK_EYE, 0);
    ModelTestExpectNear(none.target, {0, 0, 0}, 0);
}

// The portrait draws when dirty or after a device reset, keeps its picture
// otherwise (also while the model is not ready), and is cleared while there
// is nothing to show; shown again, the model is drawn again.
TEST_F(CharAppearancePortraitGlTest, UpdateDrawsWhenDirtyAndClearsWhileNothingShows) {
    CModel* model = Put(PortraitFramedModelText());
    EXPECT_FALSE(m_portrait->Update(model, false, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f)) << "not ready";
    EXPECT_EQ(Painted(Texels()), 0u);
    EXPECT_TRUE(m_portrait->Update(model, true, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f)) << "new: dirty";
    const unsigned drawn = Painted(Texels());
    EXPECT_GT(drawn, 100u);
    EXPECT_FALSE(m_portrait->Update(model, true, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f)) << "clean";
    EXPECT_FALSE(m_portrait->Update(model, false, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f));
    EXPECT_EQ(Painted(Texels()), drawn) << "a drawn picture stays while the model is not ready";
    m_portrait->MarkDirty();
    EXPECT_TRUE(m_portrait->Update(model, true, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f));

    EXPECT_FALSE(m_portrait->Update(nullptr, true, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f));
    const std::vector<uint32_t> cleared = Texels();
    EXPECT_EQ(Painted(cleared), 0u);
    EXPECT_EQ(cleared[cleared.size() / 2], 0u) << "transparent black";
    EXPECT_FALSE(m_portrait->HasRendered());
    EXPECT_TRUE(m_portrait->Update(model, true, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f)) << "shown again";
    EXPECT_EQ(Painted(Texels()), drawn);

    GrDevNoteReset();
    EXPECT_TRUE(m_portrait->Update(model, true, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f)) << "after a reset";
}

}  // namespace
