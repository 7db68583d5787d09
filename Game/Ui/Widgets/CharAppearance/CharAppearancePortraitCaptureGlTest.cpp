// A portrait as the UI shows it, through the capture-mode harness: a test
// model drawn into a portrait's target, and a frame that paints the
// portrait's material over the screen's background. Where the model leaves
// the portrait bare the background shows through; the picture is
// Pictures/CharAppearancePortraitCapture.ppm (the 1024 x 768 UI captured at
// 640 x 480).

#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>

using namespace NModel;

namespace {

constexpr uint32_t kCaptureColour = 0xFF40A0E0;
constexpr float kCaptureSide = 128;
// In UI units the 128 texel target is stretched to 256 by 256. At the capture's 640 / 1024 that
// becomes 160 pixels a side.
constexpr FrameRect kCaptureRect = {200, 300, 200 + 2 * kCaptureSide, 300 + 2 * kCaptureSide};

// The shape of the portrait pictures with its head camera 20 in front.
const char* const kCaptureModel =
    "skeleton Doll\nbone Root - 0 0 0\nbone FaceCam Root 0 -20 0\nbone FaceAim Root 0 0 0\n"
    "mesh Shape skinned material 0\nbind Root\n"
    "vertex -3 0 3  0 -1 0  0 0  0 1\nvertex 3 0 3  0 -1 0  1 0  0 1\nvertex 0 0 -4  0 -1 0  0 1  0 1\n"
    "tri 0 1 2 0 2 1\npermutation Default\nmaterial Paint - id 0\n";

// Lets the frame procedure reach the test's portrait. It does not own it, and null means there is
// nothing to paint.
Ui::CCharAppearancePortrait* s_capturePortrait = nullptr;

// Paints the portrait over its whole rectangle.
void PortraitCaptureFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_PAINT && s_capturePortrait) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        s_capturePortrait->Draw(hdr->frameId, {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }
    // Each message goes on to the default handling, the paint message included.
    FrameDefProc(hdr, param, out);
}

class CharAppearancePortraitCaptureGlTest : public CCtlReplayGameTest {
protected:
    void SetUp() override {
        CCtlReplayGameTest::SetUp();
        // A skipped or failed base setup leaves the members at their defaults, which is why
        // ReleaseResources tests its pointers.
        if (IsSkipped() || HasFatalFailure())
            return;
        ModelFileSetCaching(false);
        m_modelsAtStart = ModelGetCount();
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        if (m_model) {
            // The model must leave the scene before the portrait that holds the scene is
            // destroyed.
            m_model->SetScene(nullptr);
            m_model->Release();
        }
        // Model frees are deferred, so they are flushed before the count is compared with the one
        // from SetUp.
        GrModelFlushFrees();
        EXPECT_EQ(ModelGetCount(), m_modelsAtStart) << "the test's model is still alive";
        // Cleared before the reset so that the frame procedure cannot reach a destroyed portrait.
        s_capturePortrait = nullptr;
        m_portrait.reset();
        if (m_file)
            m_file->Release();
        ModelFileGetManager()->Shutdown();
        if (m_colour)
            GrMaterialRelease(m_colour);
        CCtlReplayGameTest::ReleaseResources();
    }
    // The model of the description, finalized, in one colour, in the
    // portrait's scene.
    void LoadModel() {
        const std::vector<uint8_t> image = ModelTestFiles::Image(kCaptureModel);
        // Registers the text model under a file name, so that creating a model by the same name
        // below finds this image.
        m_file = ModelFileGetManager()->FindOrCreate(u"Models/CaptureDoll.modl", image.data(), uint32_t(image.size()),
                                                     false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        // Paired with the Release in ReleaseResources.
        m_file->AddRef();
        m_model = ModelTestCreate(u"Models/CaptureDoll.modl");
        ModelTestAdvanceFiles();
        // A failed ASSERT leaves only this function, so the test wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_model->IsLoadFinalized());
        ASSERT_NE(m_model->m_model, nullptr);
        m_colour = GrBuildColorMaterial(kCaptureColour, 0, 0, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        GrModelSetMaterial(m_model->m_model, m_colour);
        m_model->SetScene(m_portrait->GetScene());
    }

    std::unique_ptr<Ui::CCharAppearancePortrait> m_portrait;
    CModelFile* m_file = nullptr;
    CModel* m_model = nullptr;
    CIGrMaterial* m_colour = nullptr;
    uint32_t m_modelsAtStart = 0;
};

}  // namespace

TEST_F(CharAppearancePortraitCaptureGlTest, TheUiDrawsThePortraitOverItsBackground) {
    StartGame();
    m_portrait = std::make_unique<Ui::CCharAppearancePortrait>(uint32_t(kCaptureSide), uint32_t(kCaptureSide));
    ASSERT_NO_FATAL_FAILURE(LoadModel());
    // The picture is drawn once, before any frame exists; painting afterwards only shows the
    // finished texture.
    ASSERT_TRUE(m_portrait->Update(m_model, true, Ui::CHAR_APPEARANCE_FRAMING_HEAD, 1.0f));
    s_capturePortrait = m_portrait.get();
    const uint32_t frame = FrameCreate(m_screen, 0, 1, PortraitCaptureFrameProc, nullptr);
    FrameSetRect(frame, kCaptureRect);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const std::string expected =
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharAppearance/Pictures/CharAppearancePortraitCapture.ppm";
    EXPECT_TRUE(
        TestComparePicture(expected, FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 4, 8));
    // The centre is (328, 428) in UI units. It shows the model's origin, which lies inside the
    // triangle between its apex at z -4 and its base at z 3.
    const Vec2 centre = {(kCaptureRect.x0 + kCaptureRect.x1) / 2, (kCaptureRect.y0 + kCaptureRect.y1) / 2};
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, centre), kCaptureColour & 0xFFFFFF));
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // From 20 away the view reaches 20 * tan(0.26), about 5.3, to each side. The triangle's lower
    // corners at 3 therefore lie about 72 units from the centre, while this point lies 120 out and
    // stays bare.
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {kCaptureRect.x0 + 8, kCaptureRect.y1 - 8}), ground))
        << "the portrait's bare corner lets the background through";
    // A point outside the portrait's rectangle, to confirm the background colour itself.
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {100, 100}), ground));
}
