// The paper doll's stage on the surfaceless GL backend: a flat test figure
// (a triangle whose apex points up, -z, with a square at its +x corner,
// facing -y) drawn by the doll's camera of a human into the render target
// and read back against Pictures/EqpPaperDoll*.ppm. The corners stay
// transparent: the doll is drawn over the equipment page. A quarter turn
// shows the flat figure edge on, a half turn face on again but mirrored.

#include "Engine/Model/ModelGlTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDollInt.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr uint32_t kEqpDollColour = 0xFF40A0E0;
constexpr uint32_t kEqpDollWidth = 40;
constexpr uint32_t kEqpDollHeight = 64;

// The figure, about a human's height, drawn from both sides, its feet at
// the origin.
const std::string kEqpDollFigure =
    "skeleton Doll\nbone Root - 0 0 0\n"
    "mesh Shape skinned material 0\nbind Root\n"
    "vertex -20 0 0  0 -1 0  0 0  0 1\n"
    "vertex 20 0 0  0 -1 0  1 0  0 1\n"
    "vertex 0 0 -60  0 -1 0  0 1  0 1\n"
    "vertex 14 0 -4  0 -1 0  0 0  0 1\n"
    "vertex 26 0 -4  0 -1 0  1 0  0 1\n"
    "vertex 26 0 -16  0 -1 0  1 1  0 1\n"
    "vertex 14 0 -16  0 -1 0  0 1  0 1\n"
    "tri 0 1 2 0 2 1  3 4 5 3 5 4  3 5 6 3 6 5\n"
    "permutation Default\nmaterial Paint - id 0\n";

class EqpPaperDollGlTest : public CModelGlTest {
protected:
    void SetUp() override {
        CModelGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_stage = std::make_unique<CEqpPaperDollStage>();
        m_stage->Resize(kEqpDollWidth, kEqpDollHeight);
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        if (m_model)
            m_model->SetScene(nullptr);
        m_stage.reset();
        CModelGlTest::ReleaseResources();
    }
    std::vector<uint32_t> Texels() const {
        std::vector<uint32_t> texels(size_t(kEqpDollWidth) * kEqpDollHeight);
        GrDevSetRenderTarget(m_stage->GetTexture(), false);
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {kEqpDollWidth, kEqpDollHeight}, texels.data()));
        GrDevSetRenderTarget(nullptr, true);
        return texels;
    }
    static std::string RgbOf(const std::vector<uint32_t>& texels) {
        std::string rgb;
        for (uint32_t texel : texels)
            rgb += {char(texel >> 16), char(texel >> 8), char(texel)};
        return rgb;
    }
    static unsigned Covered(const std::vector<uint32_t>& texels) {
        unsigned covered = 0;
        for (uint32_t texel : texels)
            covered += (texel >> 24) != 0;
        return covered;
    }
    static std::string Expected(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/HeroDialog/Equipment/Pictures/EqpPaperDoll" + name +
               ".ppm";
    }

    std::unique_ptr<CEqpPaperDollStage> m_stage;
    CModel* m_model = nullptr;
};

}  // namespace

TEST_F(EqpPaperDollGlTest, TheHumanCameraDrawsTheTurnedFigureIntoTheTarget) {
    ASSERT_EQ(m_stage->GetWidth(), kEqpDollWidth);
    ASSERT_EQ(m_stage->GetHeight(), kEqpDollHeight);
    m_model = Load(u"Models/PaperDoll.modl", kEqpDollFigure, kEqpDollColour);
    m_model->SetScene(m_stage->GetScene());
    const EqpPaperDollCamera camera = EqpPaperDollRaceOf(CHAR_RACE_HUMAN).camera;
    const struct {
        const char* picture;
        float rotation;
        unsigned minCovered;
        unsigned maxCovered;
    } cases[] = {
        {"Front", 0, 300, 2000},
        {"QuarterTurn", std::numbers::pi_v<float> / 2, 0, 80},
        {"HalfTurn", std::numbers::pi_v<float>, 300, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        m_stage->Render(m_model, camera, c.rotation);
        const std::vector<uint32_t> texels = Texels();
        EXPECT_TRUE(TestComparePicture(Expected(c.picture), kEqpDollWidth, kEqpDollHeight, RgbOf(texels), 2, 2));
        const unsigned covered = Covered(texels);
        EXPECT_GE(covered, c.minCovered);
        EXPECT_LE(covered, c.maxCovered);
        EXPECT_EQ(texels.front() >> 24, 0u) << "a corner the figure leaves bare";
        EXPECT_EQ(texels.back() >> 24, 0u) << "a corner the figure leaves bare";
    }
}
