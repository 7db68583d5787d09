// The HUD root on EGL, through the capture-mode harness: the HUD across a
// 1024 x 768 screen at its natural height, with its background art drawn
// from the demonstration set's art and its children laid out. The skill
// bar's halves show their empty slots on their group frames; every other
// child is tinted by a test class over it, so the picture shows where each
// one lies (the experience bar along the bottom, the orb and buff bar in
// the middle, the profession bar and the endurance bar); the right panel
// shows the compass (its disc's off-screen picture, a dark square under
// the plain shader, its bezel and faint zoom control) over its backdrop;
// the swap button waits hidden for the character's managers, and the
// evade button shows disabled. The test data has no material packs, so
// every shader is the plain one: the overlay's patterns show unwiped.

#include "Apps/AssetContent/ContentDemo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/Hud/Hud.h"
#include "Game/Ui/Widgets/Hud/HudAnimOverlay.h"
#include "Game/Ui/Widgets/Hud/HudChildren.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarEvade.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarRoot.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"
#include "Game/Pref/Pref.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

struct HudGlTint {
    uint32_t code;
    uint32_t color;
};

// The least children's tints, by code.
constexpr HudGlTint HUD_GL_TINTS[] = {
    {HUD_CHILD_EXPERIENCE_BAR, 0xFF8040C0}, {HUD_CHILD_PROFESSION_BAR, 0xFFC0A020},
    {HUD_CHILD_HEALTH_ORB, 0xFFE02020},     {HUD_CHILD_BUFF_BAR, 0xFF20C060},
    {HUD_CHILD_ENDURANCE_BAR, 0xFFE0C040},
};
// The skill bar's art: its group frames, empty slots and evade button.
constexpr uint32_t HUD_GL_SKILLBAR_ART[] = {
    SKILLBAR_ROOT_ART_GROUP_1, SKILLBAR_ROOT_ART_GROUP_2, SKILLBAR_ROOT_ART_GROUP_3,  SKILLBAR_ROOT_ART_GROUP_5,
    SKILL_IMAGE_ART_DEFAULT_ICON, SKILL_IMAGE_ART_BORDER, SKILL_IMAGE_ART_INPUT_ATLAS, SKILL_IMAGE_ART_ICON_MASK,   SKILLBAR_EVADE_ART_NORMAL, SKILLBAR_EVADE_ART_HOVER,   SKILLBAR_EVADE_ART_PRESSED,
    SKILLBAR_EVADE_ART_DISABLED};

// The compass's art: its disc, bezel, zoom buttons and ticks.
constexpr uint32_t HUD_GL_COMPASS_ART[] = {COMPASS_ART_MASK,         COMPASS_ART_BEZEL,    COMPASS_ART_ZOOM_IN,
                                           COMPASS_ART_ZOOM_IN + 3,  COMPASS_ART_ZOOM_OUT, COMPASS_ART_ZOOM_OUT + 3,
                                           COMPASS_ART_TICK,         COMPASS_ART_TICK_CURRENT};

bool HudGlIsPanelArt(uint32_t fileId) {
    for (uint32_t art : HUD_GL_SKILLBAR_ART)
        if (art == fileId)
            return true;
    for (uint32_t art : HUD_GL_COMPASS_ART)
        if (art == fileId)
            return true;
    return false;
}

uint32_t HudGlTintOf(uint32_t frameId) {
    const uint32_t code = FrameGetChildCode(frameId);
    for (const HudGlTint& tint : HUD_GL_TINTS) {
        if (tint.code == code)
            return tint.color;
    }
    return 0;
}

// Paints its frame in the tint of its code.
void HudGlTintProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        CIGrMaterial* material = UiMaterialCache()->GetSolidMaterial(HudGlTintOf(hdr->frameId), 1);
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterialDefault(material);
        params.SetModelRect({paint->x0, paint->y0, paint->x1, paint->y1});
        FrameSetContent(hdr->frameId, params);
        GrMaterialRelease(material);
        return;
    }
    FrameDefProc(hdr, param, out);
}

class HudGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        CCtlReplayGameTest::ReleaseResources();
        if (m_opened)
            m_files.Close();
    }
    // The demonstration set's HUD art in the default archive.
    void StoreArt() {
        ASSERT_TRUE(m_files.Open());
        m_opened = true;
        std::vector<ContentDemoFile> files;
        ASSERT_TRUE(ContentDemoArtFiles(ContentDemoSourceDir(), ContentDemoSources{}, &files));
        for (const ContentDemoFile& file : files) {
            if ((file.baseId >= HUD_ART_CORNER && file.baseId <= HUD_ART_OVERLAY_RAMP_SECOND) ||
                HudGlIsPanelArt(file.baseId))
                m_files.Store(file.baseId, file.bytes);
        }
        std::vector<CIGrMaterial*> materials;
        for (uint32_t art = HUD_ART_CORNER; art <= HUD_ART_OVERLAY_RAMP_SECOND; ++art)
            materials.push_back(UiArtMaterial(art, 1));
        for (uint32_t art : HUD_GL_SKILLBAR_ART) {
            materials.push_back(UiArtMaterial(art, 1));
            materials.push_back(UiArtMaterial(art, 2));
        }
        for (uint32_t art : HUD_GL_COMPASS_ART)
            materials.push_back(UiArtMaterial(art, 1));
        // The textures load as between the client's frames, before the
        // first paint asks for them.
        WaitForArt();
        for (CIGrMaterial* material : materials)
            GrMaterialRelease(material);
    }

    CGrTexFileTestArchive m_files;
    bool m_opened = false;
};

}  // namespace

TEST_F(HudGlTest, TheHudWithItsChildrenAt1024x768) {
    StartGame();
    PrefReinit();
    ASSERT_NO_FATAL_FAILURE(StoreArt());
    ChCliTest::CChCliTestControlled controlled;
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    const uint32_t hud = FrameCreate(m_screen, 0x10, 15, HudProc, nullptr);
    const Vec2 natural = FrameGetNativeSizeFit(hud, {1024, 768});
    FrameSetPosAndSize(hud, {0, 0}, {1024, natural.y});
    for (const HudGlTint& tint : HUD_GL_TINTS)
        FrameAddClass(FrameGetChild(hud, tint.code), HudGlTintProc, 0);

    ASSERT_EQ(CtlInstanceFromFrame<Ui::Hud::IHudFrame>(hud)->GetCharacter(), controlled.Get());
    // What the first frame asks for (the compass disc's mask and material)
    // is there for the second, the one captured.
    RunReplay(1);
    WaitForArt();
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    // The orb in the middle, the slots of the skill bar's halves either
    // side, the experience bar along the bottom; nothing above the HUD.
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {512, 64}), 0xE02020, 8));
    EXPECT_NE(CtlReplayTestColourAt(picture, {300, 40}), FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    EXPECT_NE(CtlReplayTestColourAt(picture, {700, 40}), FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    EXPECT_TRUE(CtlReplayTestNear(CtlReplayTestColourAt(picture, {100, 4}), 0x8040C0, 8));
    EXPECT_EQ(CtlReplayTestColourAt(picture, {512, 600}), FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Hud/Pictures/Hud.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
