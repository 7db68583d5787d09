// The demonstration set's creature Thornback on the surfaceless GL backend:
// its model, the props' material pack and its hide art, as the content set
// writes them, served from a test archive; the model component builds it
// from its model file as it does for a monster whose species names one, and
// the idle clip poses it. Seen from 200 units off, a little above, it must
// read as a beast of its own colours: a dark olive body under pale thorns.

#include "Apps/AssetContent/ContentDemo.h"
#include "Game/AgentView/AvCharModelTestUtil.h"
#include "Game/AgentView/AvPictureGlTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Services/File3/File.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The creature stands on z = 0 (z points down) and faces -y; the eye looks
// at its middle from 200 units off, from its front left and a little above,
// so that the thorns on its back show.
constexpr Vec3 kAvCreaturePicEye = {-138.0f, -138.0f, -70.0f};
constexpr Vec3 kAvCreaturePicTarget = {0.0f, 0.0f, -24.0f};
// Pixels a picture may differ by where the faces' edges sample.
constexpr unsigned kAvCreaturePicEdgeNoise = 300;

// Pixels of the picture whose colour passes the test.
template <typename TTest>
unsigned AvCreaturePicPixels(const std::string& rgb, TTest test) {
    unsigned count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        count += test(uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])) ? 1 : 0;
    return count;
}

class AvCreaturePictureGlTest : public CAvPictureGlTest {
protected:
    AvCreaturePictureGlTest() : CAvPictureGlTest(kAvCreaturePicEye, kAvCreaturePicTarget) {}
    void SetUp() override {
        CAvPictureGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(StoreDemoFiles({ContentDemoArtFiles, ContentDemoMap15Files, ContentDemoCreatureFiles}));
        // The model component reads the low-detail preference.
        PrefInit();
    }
    void ReleaseModels() override {
        if (m_model && m_model->GetModel())
            m_model->GetModel()->SetScene(nullptr);
        m_model.reset();
    }

    // The model component's model of the creature's file, loaded, in the scene.
    void Build() {
        MakeArchiveFileIdPath(CONTENT_DEMO_CREATURE_THORNBACK_FILE_ID, m_path);
        m_owner.hasDef = true;
        m_owner.def.modelFile = m_path;
        m_owner.def.scale = 1.0f;
        m_model = std::make_unique<AgentView::CAvCharModel>(&m_owner);
        ASSERT_TRUE(m_model->CreateModel());
        ASSERT_TRUE(TestPumpUntil(
            "the creature's files", [this] { return m_model->IsLoaded() && !GrMaterialFileGetPendingCount(); },
            [this](int) {
                PumpFiles();
                m_model->Advance(m_eye);
            }));
        m_model->GetModel()->SetScene(m_scene);
    }
    std::string Draw(const char* clip, float seconds) {
        return DrawPose(static_cast<NModel::CModel*>(m_model->GetModel()), clip, seconds);
    }

    char16_t m_path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    CAvModelTestOwner m_owner;
    std::unique_ptr<AgentView::CAvCharModel> m_model;
};

// Standing in its idle clip, the creature shows its hide's dark olive (green
// over red over blue, all dark) and its pale thorns (every channel light,
// red at least blue), not the default texture's squares; and the clip moves
// it: its back a second in, risen, is not where it was at the start.
TEST_F(AvCreaturePictureGlTest, ThornbackStandsInItsOwnColours) {
    ASSERT_NO_FATAL_FAILURE(Build());
    const std::string rest = Draw("uidle", 0.0f);
    const std::string risen = Draw("uidle", 1.0f);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/AgentView/Pictures/AvCreatureThornback.ppm",
                                   kWidth, kHeight, risen, 8, kAvCreaturePicEdgeNoise));
    const unsigned olive = AvCreaturePicPixels(risen, [](uint8_t r, uint8_t g, uint8_t b) {
        return g < 0x90 && g > r && r > b && g > b + 0x10;
    });
    const unsigned pale = AvCreaturePicPixels(risen, [](uint8_t r, uint8_t g, uint8_t b) {
        return r > 0xA0 && g > 0xA0 && b > 0x70 && r >= b;
    });
    EXPECT_GT(olive, 400u) << "the hide";
    EXPECT_GT(pale, 30u) << "the thorns";
    EXPECT_GT(TestCountDifferingPixels(rest, risen, 8), 20u) << "the idle clip moves it";
}

// Its portraits look at it from in front (-y) and above the ground (z is
// down): the wide framing's eye far before its middle, the close one's
// nearer, before its head.
TEST_F(AvCreaturePictureGlTest, ThePortraitPointsStandBeforeTheCreature) {
    ASSERT_NO_FATAL_FAILURE(Build());
    IModel* model = m_model->GetModel();
    const struct {
        const char* eye;
        const char* aim;
        float minDistance, maxDistance;
    } framings[] = {{"portraitcaml", "portraitaiml", 120, 200}, {"portraitcamr", "portraitaimr", 60, 110}};
    for (const auto& framing : framings) {
        SCOPED_TRACE(framing.eye);
        const int eyeBone = model->GetBoneIndex(Token64FromStr(framing.eye));
        const int aimBone = model->GetBoneIndex(Token64FromStr(framing.aim));
        ASSERT_GE(eyeBone, 0);
        ASSERT_GE(aimBone, 0);
        Vec3 eye = {}, aim = {};
        model->GetBoneWorldPosition(&eye, uint32_t(eyeBone));
        model->GetBoneWorldPosition(&aim, uint32_t(aimBone));
        EXPECT_GT(aim.y - eye.y, framing.minDistance);
        EXPECT_LT(aim.y - eye.y, framing.maxDistance);
        EXPECT_LT(eye.z, 0.0f);
        EXPECT_LT(aim.z, 0.0f);
    }
}

}  // namespace
