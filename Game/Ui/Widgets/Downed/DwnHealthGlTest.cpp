// The downed banner and the downed health bar on EGL, through the
// capture-mode harness, once both have wiped in: the banner with its
// caption, and the bar of a character at half health with its downed
// caption, drawn with the demonstration set's art (Apps/ArtPack/Art/Ui.art)
// in the test's game data.

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

using namespace Ui::Downed;

// 70 advances of 16 ms: the bar's wipe (1 s) is done, the banner is in the
// second it stays.
constexpr uint32_t DOWNED_GL_TEST_STEPS = 70;
// The banner's and the fill's wipe shaders.
constexpr uint32_t DOWNED_GL_TEST_BANNER_SHADER = 9;
constexpr uint32_t DOWNED_GL_TEST_FILL_SHADER = 39;

// The downed frames' art files of the demonstration set in an archive of
// the test's own.
class DwnHealthGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        SetUpArt([](uint32_t baseId) {
            const bool art = baseId >= DOWNED_ART_BAR_BACKGROUND && baseId <= DOWNED_ART_BANNER_MASK;
            const bool wipeShader = baseId == Ui::MATERIAL_SHADER_TABLE[DOWNED_GL_TEST_BANNER_SHADER].fileId ||
                                    baseId == Ui::MATERIAL_SHADER_TABLE[DOWNED_GL_TEST_FILL_SHADER].fileId;
            return art || wipeShader;
        });
    }

    // The materials the frames paint with, loaded.
    static ::testing::AssertionResult LoadArt() {
        const struct {
            uint32_t art, shader;
        } used[] = {{DOWNED_ART_BAR_BACKGROUND, 1}, {DOWNED_ART_BAR_FRAME, 1}, {DOWNED_ART_HEALTH_ICON, 1}};
        std::vector<CIGrMaterial*> materials;
        for (const auto& u : used)
            materials.push_back(UiArtMaterial(u.art, u.shader));
        const CUiArtName banner(DOWNED_ART_BANNER), bannerMask(DOWNED_ART_BANNER_MASK);
        const CUiArtName fill(DOWNED_ART_HEALTH_FILL), fillMask(DOWNED_ART_BAR_FILL_MASK);
        materials.push_back(
            UiMaterialCache()->GetFileMaterial2(banner.Get(), bannerMask.Get(), DOWNED_GL_TEST_BANNER_SHADER));
        materials.push_back(
            UiMaterialCache()->GetFileMaterial2(fill.Get(), fillMask.Get(), DOWNED_GL_TEST_FILL_SHADER));
        return LoadMaterials(materials);
    }
};

}  // namespace

TEST_F(DwnHealthGlTest, TheBannerAndTheHealthBar) {
    StartGame(std::vector<FrameReplayTestStep>(DOWNED_GL_TEST_STEPS));
    ASSERT_TRUE(LoadArt());
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    character->CreateHealth(170.0f, 340.0f, 0.0f, CharClient::CHAR_LIFE_DOWNED);
    const uint32_t banner = FrameCreate(m_screen, DOWNED_STYLE, 1, DownedBannerProc, nullptr);
    const FrameRect bannerRect = {256, 520, 768, 648};
    FrameSetRect(banner, bannerRect);
    DownedCreateRecord record = {character};
    const uint32_t bar = FrameCreate(m_screen, DOWNED_STYLE, 2, DownedHealthBarProc, &record);
    const FrameRect barRect = {332, 200, 691, 261};
    FrameSetRect(bar, barRect);

    RunReplay(DOWNED_GL_TEST_STEPS + 10);
    const std::string picture = Capture(DOWNED_GL_TEST_STEPS - 1);  // the last advance's
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_NE(CtlReplayTestColourAt(picture, {bannerRect.x0 + 20, (bannerRect.y0 + bannerRect.y1) / 2}), ground)
        << "the banner";
    // Half the health: the fill's red over the bar's left half, the dark
    // backdrop over its right half.
    const float barMiddle = (barRect.y0 + barRect.y1) / 2;
    const uint32_t filled = CtlReplayTestColourAt(picture, {barRect.x0 + 0.25f * 359, barMiddle + 10});
    const uint32_t empty = CtlReplayTestColourAt(picture, {barRect.x0 + 0.75f * 359, barMiddle + 10});
    EXPECT_GT(filled >> 16, 0xA0u) << std::hex << filled;
    EXPECT_LT(empty >> 16, 0x40u) << std::hex << empty;
    EXPECT_NE(CtlReplayTestColourAt(picture, {barRect.x0 + 2, (barRect.y0 + barRect.y1) / 2}), ground)
        << "the icon left of the bar";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {100, 100}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Downed/Pictures/BannerAndBar.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    FrameDestroy(bar);
}
