// The hero window on EGL, through the capture-mode harness: the dialog
// with its title and six tabs, the equipment page shown, its parts stood
// in for by blocks of one colour each (slot columns green, weapon sets
// amber, the doll grey, the attribute list blue) where the page puts
// them; the page's own separators, outfit buttons and inventory list as
// they are (their art is not in the test's game data: the missing-art
// colour). The picture shows the page's layout: the right column, the
// middle's columns and the doll between.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"
#include "Game/Ui/Widgets/HeroDialog/HeroDialog.h"
#include "Tests/TestPicture.h"

#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace HeroDialogGlTests {

using namespace Ui::Equipment;

constexpr uint32_t HERO_GL_AGENT = 35;
// The window wipes in over its first frames; the picture is the last.
constexpr uint32_t HERO_GL_FRAMES = 24;
constexpr Vec2 HERO_GL_POS = {30, 20};
constexpr Vec2 HERO_GL_SIZE = {960, 700};

// The parts' colours: slot columns, weapon sets, the doll, the attributes.
CIGrMaterial* s_heroGlColours[4];

CIGrMaterial* HeroGlPartColour(uint32_t childCode) {
    if (childCode == PAGE_CHILD_PAPER_DOLL)
        return s_heroGlColours[2];
    if (childCode == PAGE_CHILD_ATTRIBUTES)
        return s_heroGlColours[3];
    return childCode >= PAGE_CHILD_WEAPONS ? s_heroGlColours[1] : s_heroGlColours[0];
}

// A part: a block of its colour, 54 wide and as tall as a column of five
// slots.
void HeroGlPartProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = 54;
        msg->answer[1] = 290;
        return;
    }
    if (hdr && hdr->msgId == FRAME_MSG_PAINT) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterial(HeroGlPartColour(FrameGetChildCode(hdr->frameId)), {1, 1});
        params.SetModelRect({paint->x0 + 2, paint->y0 + 2, paint->x1 - 2, paint->y1 - 2});
        FrameSetContent(hdr->frameId, params);
        return;
    }
    FrameDefProc(hdr, param, out);
}

uint32_t HeroGlCreatePart(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, HeroGlPartProc, nullptr);
}

const EqpPageParts s_heroGlParts = {
    HeroGlCreatePart,
    nullptr,
    HeroGlCreatePart,
    HeroGlCreatePart,
    nullptr,
    [](uint32_t parent, uint32_t childCode, CharClient::CCharacter*) {
        return HeroGlCreatePart(parent, PAGE_STYLE_CHILD, childCode);
    },
    nullptr,
    nullptr,
    HeroGlCreatePart,
    nullptr,
    nullptr,
    nullptr,
};

class HeroDialogGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        EqpPageSetParts(nullptr);
        if (m_player) {
            m_player.reset();
            PrefReinit();
        }
        CCtlReplayGameTest::ReleaseResources();
    }

    void StartCharacter() {
        PrefReinit();
        ASSERT_TRUE(m_player.emplace(HERO_GL_AGENT).Ready());
    }

    std::optional<ChCliTest::CChCliTestControlledPlayer> m_player;
};

TEST_F(HeroDialogGlTest, TheEquipmentPageInTheHeroWindow) {
    StartGame(std::vector<FrameReplayTestStep>(HERO_GL_FRAMES));
    StartCharacter();
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t colours[] = {0xFF30C060, 0xFFE0A020, 0xFF303030, 0xFF2060E0};
    for (size_t i = 0; i < std::size(colours); ++i)
        s_heroGlColours[i] = Colour(colours[i]);
    EqpPageSetParts(&s_heroGlParts);
    const uint32_t dialog = CtlDialogCreate(m_screen, HERO_DIALOG_STYLE, 1, 0, HeroDialogProc, nullptr);
    ASSERT_NE(dialog, 0u);
    FrameSetPosAndSize(dialog, HERO_GL_POS, HERO_GL_SIZE);
    RunReplay();
    const uint32_t page = FrameGetChild(CtlDialogGetPage(dialog), HERO_DIALOG_CHILD_PAGE);
    ASSERT_TRUE(page && FrameHasClass(page, EqpPageProc));
    const std::string picture = Capture(HERO_GL_FRAMES - 1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const FrameRect armor = FrameGetRect(FrameGetChild(page, PAGE_CHILD_ARMOR));
    EXPECT_NE(CtlReplayTestColourAt(picture, {(armor.x0 + armor.x1) / 2, (armor.y0 + armor.y1) / 2}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/HeroDialog/Pictures/"
                                                             "HeroEquipmentPage.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace HeroDialogGlTests
