// The game load scene on EGL, through the capture-mode harness, on the
// 1024 x 768 UI screen: a wide scene (the image filled by height, centred
// across), a tall one (filled by width), a demonstration loading a map
// without a definition (its id as the name, no image) and a scene too small
// for the image (black with the column). The art files are not in the
// test's game data, so the image and the border show the missing-art
// colour: the pictures show where each lies.

#include "Engine/Frame/Frame.h"
#include "Game/Main/MainTestParams.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Scenes/GameLoad/GlFrame.h"
#include "Game/Ui/Scenes/GameLoad/GlFrameTestUtil.h"
#include "Tests/TestPicture.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace {

struct GlFrameGlCase {
    const char* name;  // of the expected picture
    FrameRect scene;
    uint32_t mapId;
    bool demo;
};

class GlFrameGlTest : public CCtlReplayGameTest, public testing::WithParamInterface<GlFrameGlCase> {
protected:
    void ReleaseResources() override {
        m_content.reset();
        CCtlReplayGameTest::ReleaseResources();
    }

    std::optional<CGlFrameTestContent> m_content;
};

uint32_t GlFrameGlColourAt(const std::string& picture, Vec2 point) {
    return CtlReplayTestColourAt(picture, point);
}

}  // namespace

TEST_P(GlFrameGlTest, Layout) {
    const GlFrameGlCase& c = GetParam();
    const CMainTestParams params = c.demo ? CMainTestParams{"-demo"} : CMainTestParams{};
    StartGame();
    m_content.emplace();
    ASSERT_TRUE(m_content->Loaded());
    const uint32_t scene = FrameCreate(m_screen, 0, 1, UiScnGameLoadProc, nullptr);
    FrameSetRect(scene, c.scene);
    uint32_t mapId = c.mapId;
    FrameBroadcastMsg(FRAME_MSG_MAP_LOAD, &mapId, nullptr);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const FrameRect image = GlFrameImageRect({0, 0, c.scene.x1 - c.scene.x0, c.scene.y1 - c.scene.y0}, 0);
    const bool hasImage = image.x1 > image.x0 && c.mapId == 15;
    const Vec2 centre = {c.scene.x0 + (image.x0 + image.x1) / 2, c.scene.y0 + (image.y0 + image.y1) / 2};
    if (hasImage) {
        EXPECT_NE(GlFrameGlColourAt(picture, centre), 0u) << "the image's art";
    }
    // The scene's top corners stay black.
    EXPECT_TRUE(CtlReplayTestNear(GlFrameGlColourAt(picture, {c.scene.x0 + 2, c.scene.y1 - 2}), 0));
    EXPECT_TRUE(CtlReplayTestNear(GlFrameGlColourAt(picture, {c.scene.x1 - 2, c.scene.y1 - 2}), 0));
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Scenes/GameLoad/Pictures/" + c.name + ".ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlFrameGlTest,
                         testing::Values(GlFrameGlCase{"Wide", {0, 200, 1024, 560}, 15, false},
                                         GlFrameGlCase{"Tall", {312, 0, 712, 768}, 15, false},
                                         GlFrameGlCase{"DemoWithoutDefinition", {0, 0, 1024, 768}, 17, true},
                                         GlFrameGlCase{"TooSmall", {0, 300, 1024, 450}, 15, false}),
                         [](const testing::TestParamInfo<GlFrameGlCase>& info) { return info.param.name; });
