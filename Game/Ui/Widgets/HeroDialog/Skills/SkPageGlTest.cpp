// The skills and traits page on EGL, through the capture-mode harness: the
// side bar with its two points counters and three buttons beside the
// skills view (the heal, utility and elite grids with their skill-bar
// slots, locked entries with their prices) and beside the weapon skills
// view (the sword, greatsword and shield grids with hand labels and a tray
// entry). Art the test's game data lacks shows in the missing-art colour.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace SkPageGlTests {

using namespace Ui::Skills;

// The host dialog wipes in over its first frames; the picture is the last.
constexpr uint32_t SK_GL_FRAMES = 24;

class SkPageGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        if (m_loaded) {
            m_world.Release();
            PrefReinit();
            m_loaded = false;
        }
        CCtlReplayGameTest::ReleaseResources();
    }

    // The page on the whole screen showing the sub-tab; the last frame.
    std::string PagePicture(int32_t subTab) {
        StartGame(std::vector<FrameReplayTestStep>(SK_GL_FRAMES));
        PrefReinit();
        m_world.Load();
        m_loaded = true;
        if (HasFatalFailure())
            return {};
        m_world.player->GetSkillMgr()->SetSkillPoints(4);
        m_world.player->GetSkillMgr()->UnlockSkill(CnContextGet()->GetSkill(1), 0);
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, subTab);
        const uint32_t page = FrameCreate(m_screen, SKILLS_PAGE_STYLE_CHILD, 1, SkillTraitViewProc, nullptr);
        EXPECT_NE(page, 0u);
        FrameSetPosAndSize(page, {0, 0}, FrameGetScreenSize());
        RunReplay();
        return Capture(SK_GL_FRAMES - 1);
    }
    static std::string Expected(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/HeroDialog/Skills/Pictures/" + name + ".ppm";
    }

    CContentTestThreadContext m_thread;
    SkillsTest::CSkillsTestWorld m_world;
    bool m_loaded = false;
};

TEST_F(SkPageGlTest, TheSkillsView) {
    const std::string picture = PagePicture(SKILLS_VIEW_SKILLS);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(Expected("SkillsView"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture,
                                   64, 40));
}

TEST_F(SkPageGlTest, TheWeaponSkillsView) {
    const std::string picture = PagePicture(SKILLS_VIEW_WEAPONS);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(Expected("WeaponSkillsView"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 64, 40));
}

}  // namespace SkPageGlTests
