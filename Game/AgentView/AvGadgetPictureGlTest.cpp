// A visual gadget on the surfaceless GL backend: the demonstration set's
// crate as a gadget's model, with the props' material pack and the crate's
// planks, served from a test archive. The visual makes the model from the
// gadget's model file, keeps it invisible until it has loaded and places it
// from the gadget's agent: its position and its rotation. Seen from its
// front left and a little above, it must read as a plank box standing where
// the agent is, turned as the agent is turned.

#include "Apps/AssetContent/ContentDemo.h"
#include "Game/Agent/AgTimerTestUtil.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/AgentView/AvGadgetTestUtil.h"
#include "Game/AgentView/AvPictureGlTestUtil.h"
#include "Services/File3/File.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Vec3 kAvGadgetPicEye = {-120.0f, -120.0f, -90.0f};
constexpr Vec3 kAvGadgetPicTarget = {0.0f, 0.0f, -32.0f};
// Pixels a picture may differ by where the faces' edges sample.
constexpr unsigned kAvGadgetPicEdgeNoise = 300;
// A quarter turn's half about z.
constexpr float kAvGadgetPicYaw = 0.7853982f;

// Pixels of the picture that are not the cleared background.
unsigned AvGadgetPicDrawn(const std::string& rgb, const std::string& background) {
    unsigned count = 0;
    for (size_t i = 0; i + 2 < rgb.size() && i + 2 < background.size(); i += 3)
        count += rgb.compare(i, 3, background, i, 3) != 0 ? 1 : 0;
    return count;
}

class AvGadgetPictureGlTest : public CAvPictureGlTest {
protected:
    AvGadgetPictureGlTest() : CAvPictureGlTest(kAvGadgetPicEye, kAvGadgetPicTarget) {}
    void SetUp() override {
        CAvPictureGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const ContentDemoSources sources;
        std::vector<ContentDemoFile> files;
        ASSERT_TRUE(ContentDemoArtFiles(ContentDemoSourceDir(), sources, &files));
        ASSERT_TRUE(ContentDemoMap15Files(ContentDemoSourceDir(), sources, &files));
        for (const ContentDemoFile& file : files)
            m_files.Store(file.baseId, file.bytes);
        MakeArchiveFileIdPath(CONTENT_DEMO_PROP_CRATE_FILE_ID, m_path);
        m_world.modelFile = m_path;
        m_world.makeModel = [this](const char16_t* file) -> IModel* {
            IModel* model = NModel::ModelCreate(file, 0, 0, nullptr, 0, nullptr, nullptr,
                                                NModel::MODEL_MEM_CATEGORY_CHARACTER, NModel::MODEL_MEM_ARENA);
            if (model)
                model->SetScene(m_scene);
            return model;
        };
        m_gadget.state = Token64FromStr("Idle");
    }
    void ReleaseModels() override {
        if (m_visual && m_visual->GetGadgetModel())
            m_visual->GetGadgetModel()->SetScene(nullptr);
        m_visual.reset();
    }

    // The gadget's visual, its model loaded and placed.
    void Build() {
        m_visual.reset(static_cast<AgentView::CAvGadget*>(AgentView::AvGadgetCreate(&m_gadget)));
        ASSERT_NE(m_visual->GetGadgetModel(), nullptr);
        EXPECT_EQ(m_visual->GetGadgetModel()->GetAlpha(), 0.0f) << "invisible while it loads";
        ASSERT_TRUE(TestPumpUntil(
            "the crate's files",
            [this] { return m_visual->GetGadgetModel()->IsReady(3) && !GrMaterialFileGetPendingCount(); },
            [this](int) {
                PumpFiles();
                m_visual->Advance(0.0f, m_eye);
            }));
        m_world.moving = true;
        m_visual->Advance(0.0f, m_eye);
        EXPECT_EQ(m_visual->GetGadgetModel()->GetAlpha(), 1.0f) << "shown once loaded";
    }
    std::string Draw() {
        m_visual->GetGadgetModel()->AnimateNow();
        return RenderCamera(nullptr);
    }

    char16_t m_path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    CAgTestTimerHeap m_timers;
    CAvGadgetTestWorld m_world;
    CAvGadgetTestAgent m_agent{51, {0.0f, 0.0f, 0.0f}};
    CAvGadgetTestGadget m_gadget{&m_agent, GadgetClient::GADGET_TYPE_SIMPLE};
    std::unique_ptr<AgentView::CAvGadget> m_visual;
};

// The crate stands at the agent, turned by the agent's rotation: the
// picture matches the expected one, shows a box of many pixels, and turning
// the agent turns the box.
TEST_F(AvGadgetPictureGlTest, TheGadgetsModelStandsWhereItsAgentIsTurnedAsItIs) {
    const std::string empty = RenderCamera(nullptr);
    m_agent.angles = {kAvGadgetPicYaw, 0.0f, 0.0f};
    ASSERT_NO_FATAL_FAILURE(Build());
    const std::string turned = Draw();
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/AgentView/Pictures/AvGadgetCrate.ppm", kWidth,
                                   kHeight, turned, 8, kAvGadgetPicEdgeNoise));
    EXPECT_GT(AvGadgetPicDrawn(turned, empty), 1500u) << "the crate";

    m_agent.angles = {0.0f, 0.0f, 0.0f};
    m_visual->Advance(0.0f, m_eye);
    const std::string square = Draw();
    EXPECT_GT(TestCountDifferingPixels(turned, square, 8), 200u) << "the agent's rotation turns it";

    m_agent.position = {0.0f, 60.0f, 0.0f};
    m_visual->Advance(0.0f, m_eye);
    EXPECT_GT(TestCountDifferingPixels(square, Draw(), 8), 200u) << "and its position moves it";
}

}  // namespace
