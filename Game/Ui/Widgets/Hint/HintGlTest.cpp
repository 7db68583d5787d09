// The hint bubbles on EGL, through the capture-mode harness: an attached
// hint whose arrow points down to the right at its anchor, with its
// picture and key label, and the movement hint with its four key labels.
// The demonstration content's art where it has the hint art (the missing-art
// colour where not); the texts show the test decoder's "En <id>".

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/Hint/HintTestUtil.h"
#include "Tests/TestPicture.h"

#include <optional>
#include <string>
#include <utility>

namespace {

constexpr Vec2 HINT_GL_POS = {200, 200};
constexpr uint32_t HINT_GL_STEPS = 30;

class HintGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        if (m_bubble)
            FrameDestroy(std::exchange(m_bubble, 0));
        m_keys.reset();
        CAsDemoArtGlTest::ReleaseResources();
    }
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(HINT_GL_STEPS));
        HintTestLoadContent(&m_packs);
        m_keys.emplace();
    }
    void ExpectPicture(const char* name) {
        FrameSetPosAndSize(m_bubble, HINT_GL_POS, FrameGetNativeSizeFit(m_bubble, {450, 1000}));
        const std::string picture = CaptureWhenArtIn(HINT_GL_STEPS);
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Hint/Pictures/" + name + ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    }
    uint32_t Bubble(FFrameProc proc) {
        m_bubble = FrameCreate(m_screen, 0x14 | FRAME_STYLE_NOTIFY, 0, proc, static_cast<Ui::IHintFrameNotify*>(&m_notify));
        return m_bubble;
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    std::optional<CHintTestKeyRemap> m_keys;
    CHintTestFrameNotify m_notify;
    uint32_t m_bubble = 0;
};

TEST_F(HintGlTest, AnAttachedHint) {
    Start();
    ASSERT_NE(Bubble(HintAttachedFrameProc), 0u);
    auto* attached = CtlInstanceFromFrame<Ui::IHintAttachedFrame>(m_bubble);
    attached->Init(HINT_TEST_KEYED, HINT_TEST_ANCHOR);
    attached->SetPointerSide(HINT_POINTER_BOTTOM_RIGHT);
    ExpectPicture("AttachedHint");
}

TEST_F(HintGlTest, TheMovementHint) {
    Start();
    ASSERT_NE(Bubble(HintFloatingFrameProc), 0u);
    auto* floating = CtlInstanceFromFrame<Ui::IHintFloatingFrame>(m_bubble);
    floating->SetHint(HINT_TEST_MOVEMENT);
    floating->SetOverlay(HintMovementOverlayProc);
    ExpectPicture("MovementHint");
}

}  // namespace
