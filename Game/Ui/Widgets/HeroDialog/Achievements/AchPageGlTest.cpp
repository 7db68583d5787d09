// The achievements page on EGL, through the capture-mode harness with the
// demonstration content's skin and the page's own art: the summary, the
// five categories with the daily one at 50 %, and the selected category's
// list: an achievement of three tiers two done with its reward mark, one
// of twelve tiers, and a shorter entry that names its prerequisite. The
// texts show the test decoder's "En <id>".

#include "Apps/AssetContent/ContentDemo.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchTestUtil.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchiveTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>

namespace {

using namespace AchTest;

constexpr uint32_t ACH_GL_STEPS = 30;

class AchPageGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        if (m_page)
            FrameDestroy(std::exchange(m_page, 0));
        if (std::exchange(m_loaded, false))
            m_world.Release();
        PrefReinit();
        CAsDemoArtGlTest::ReleaseResources();
    }
    // The page's art over the demonstration set's.
    static void StorePageArt() {
        ContentDemoSources sources;
        sources.art = "Game/Ui/Widgets/HeroDialog/Achievements/Pictures/AchPage.art";
        std::vector<ContentDemoFile> files;
        ASSERT_TRUE(ContentDemoArtFiles(KX_SOURCE_DIR, sources, &files));
        IArchive* archive = FileArchiveGetDefault();
        ASSERT_NE(archive, nullptr);
        for (const ContentDemoFile& file : files) {
            archive->WriteFileCompressed(file.baseId, 0, uint32_t(file.bytes.size()), file.bytes.data(), 0, nullptr);
            EXPECT_TRUE(FileArchiveTestUtil::WaitIdle(archive));
        }
    }

    CAchTestWorld m_world;
    bool m_loaded = false;
    uint32_t m_page = 0;
};

TEST_F(AchPageGlTest, ThePageWithCategoriesAndEntries) {
    ASSERT_NO_FATAL_FAILURE(StorePageArt());
    StartGame(std::vector<FrameReplayTestStep>(ACH_GL_STEPS));
    PrefReinit();
    m_loaded = true;
    ASSERT_NO_FATAL_FAILURE(m_world.Load());
    CAchTestMgr& mgr = m_world.mgr;
    mgr.totalPoints = 245;
    mgr.sums[ACH_TEST_DAILY] = {2, 1, 10};
    mgr.sums[ACH_TEST_CATEGORY_LOW] = {16, 13, 75};
    mgr.progress[ACH_TEST_THREE_TIERS] = {2, 15, true, 25};
    mgr.progress[ACH_TEST_TWELVE_TIERS] = {11, 330, false, 115};
    mgr.selectedCategory = ACH_TEST_CATEGORY_LOW;
    m_page = FrameCreate(m_screen, 0x30, 40, AchPageProc, nullptr);
    ASSERT_NE(m_page, 0u);
    FrameSetPosAndSize(m_page, {10, 10}, {900, FRAME_REPLAY_TEST_HEIGHT - 20.0f});
    const std::string picture = CaptureWhenArtIn(ACH_GL_STEPS);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/HeroDialog/Achievements/Pictures/AchPage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
