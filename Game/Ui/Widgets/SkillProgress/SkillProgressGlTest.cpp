// A charge bar on EGL, through the capture-mode harness: three stages of
// the controlled character's charge skill, the first passed (finished),
// the second charging, the third still to come, drawn with the
// demonstration set's segment art (Apps/ArtPack/Art/Ui.art) in the test's
// game data.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillAnimTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/SkillProgress/SkillProgress.h"
#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Sizes the replay and picks the captured step; steps count from 0, so the last of 20 is step 19.
constexpr uint32_t CHARGE_GL_TEST_STEPS = 20;
// 100 x 100, the root's native size, centred on (320, 240). The 200 x 50 bar is centred in it and
// so reaches 50 past it on either side; the sample points below depend on this.
constexpr FrameRect CHARGE_GL_TEST_ROOT = {270, 190, 370, 290};

bool ChargeGlTestIsSegmentArt(uint32_t baseId) {
    return baseId >= SEGMENT_ART_BACKGROUND && baseId <= 157196;
}

class SkillProgressGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        // The filter also records whether the pack offers the background art. The flag is or-ed
        // with itself, so later ids can't clear it.
        SetUpArt([this](uint32_t baseId) {
            m_hasSegmentArt = m_hasSegmentArt || baseId == SEGMENT_ART_BACKGROUND;
            // The shader files of both blends are let in beside the art, because the segments'
            // materials are built from them.
            return ChargeGlTestIsSegmentArt(baseId) ||
                   baseId == Ui::MATERIAL_SHADER_TABLE[SEGMENT_BLEND_NORMAL].fileId ||
                   baseId == Ui::MATERIAL_SHADER_TABLE[SEGMENT_BLEND_ADDITIVE].fileId;
        });
    }
    // The materials every segment of the bar paints with.
    static std::vector<CIGrMaterial*> SegmentMaterials(uint32_t bar) {
        std::vector<CIGrMaterial*> materials;
        // Works only once the bar has its stages, since the style is read from each live segment;
        // a code without a segment is skipped.
        for (uint32_t i = 0; i < 3; ++i) {
            SkillProgressSegmentState state = {};
            if (!SkillProgressSegmentGetState(FrameGetChild(bar, SKILL_PROGRESS_SEGMENT_CHARGE_FIRST + i), &state))
                continue;
            uint32_t mapA = 0, mapB = 0;
            SkillProgressSegmentColorMaps(state.style, &mapA, &mapB);
            const CUiArtName a(mapA), b(mapB);
            // The mode is changed in the local copy only, so art for both modes is gathered
            // whatever mode the stage is in, and the bar itself stays as it was.
            for (const uint32_t mode : {SEGMENT_MODE_RUNNING, SEGMENT_MODE_FINISHED}) {
                state.mode = mode;
                // The rectangle is nominal (a real stage is about 66.7 wide): only each quad's art
                // and blend are used.
                const SkillProgressSegmentPicture picture = SkillProgressSegmentBuildPicture(state, {0, 0, 60, 50});
                for (uint32_t q = 0; q < picture.count; ++q) {
                    const CUiArtName art(picture.quads[q].art);
                    materials.push_back(
                        UiMaterialCache()->GetFileMaterial3(art.Get(), a.Get(), b.Get(), picture.quads[q].blend));
                }
            }
        }
        return materials;
    }

    bool m_hasSegmentArt = false;
};

}  // namespace

TEST_F(SkillProgressGlTest, AChargeBarShowsItsStages) {
    if (!m_hasSegmentArt)
        GTEST_SKIP() << "the demonstration set has no segment art";
    StartGame(std::vector<FrameReplayTestStep>(CHARGE_GL_TEST_STEPS));
    ContentFixture::CDocuments documents;
    documents.Add(u"Test.Charge", ContentFixture::FixtureDoc("Test.Charge", "<SkillDef Name='Smash' DataId='1' "
                                                                           "Type='Ability'><Ability "
                                                                           "LoopStepCount='1,3'/></SkillDef>"));
    const std::unique_ptr<Content::CPool> pool = ContentFixture::FixtureParseSchema(documents);
    ASSERT_NE(pool, nullptr);
    const auto* skill = ContentFixture::FixtureFind<Content::ISkillDef>(*pool, 30, u"Test.Charge.Smash");
    ASSERT_NE(skill, nullptr);
    // One 500 ms step both begins and ends the loop. With a loop count of 1 to 3 it can run past
    // its minimum, which together with the three stages selects a charge bar.
    const ChCliSkillAnimTest::CChCliSkillAnimTestSequence sequence(
        {{0, CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_BEGIN | CharCommon::SKILL_ANIM_STEP_FLAG_REPEAT_END, 500}}, {}, 3);
    auto* stages = const_cast<Animation::PackAnimSequenceChargeStage*>(sequence.Get()->chargeStages.Data());
    // Equal durations give equal widths. The thresholds are 85, 170 and 255, the last being the
    // most a uint8_t holds.
    for (uint32_t i = 0; i < 3; ++i)
        stages[i] = {500, uint8_t(85 * (i + 1))};
    CharCommon::CSkillAnimationData animation;
    ASSERT_TRUE(animation.Bind(skill, 0, sequence.Get()));

    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    const uint32_t root = FrameCreate(m_screen, SKILL_PROGRESS_FRAME_STYLE, 1, SkillProgressRootProc, nullptr);
    FrameSetRect(root, CHARGE_GL_TEST_ROOT);
    // Must come before the skill starts: a root without a character adds no bar.
    FrameSendMsg(root, SKILL_PROGRESS_MSG_SET_CHARACTER, character, nullptr);
    character->Notify(&CharClient::ICharacterNotify::OnSkillStart, static_cast<IAgent*>(nullptr),
                      static_cast<const Content::IContentDef*>(skill), 5u,
                      static_cast<const CharCommon::ISkillAnimationData*>(&animation));
    // 100 meets the threshold 85 but not 170, so the stage index is 1: the first stage finishes
    // and the second runs.
    character->Notify(&CharClient::ICharacterNotify::OnSkillOrderEvent, 0u, skill->GetUid(), 100u);
    const uint32_t bar = FrameGetChild(root, 0);
    ASSERT_NE(bar, 0u);
    // Loaded ahead of the replay, so that the captured step has its materials ready.
    ASSERT_TRUE(LoadMaterials(SegmentMaterials(bar)));

    RunReplay(CHARGE_GL_TEST_STEPS + 10);
    const std::string picture = Capture(CHARGE_GL_TEST_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    // Drops the top byte to match the sampled colours.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // The bar spans 220..420 across, 215..265 up; each stage a third.
    const float y = 240;
    // The stages meet at about 286.7 and 353.3, so x = 240, 300 and 400 fall in the first, second
    // and third.
    const uint32_t finished = CtlReplayTestColourAt(picture, {240, y});
    const uint32_t charging = CtlReplayTestColourAt(picture, {300, y});
    const uint32_t waiting = CtlReplayTestColourAt(picture, {400, y});
    EXPECT_NE(finished, ground) << "the passed stage";
    EXPECT_NE(charging, waiting) << std::hex << charging << " " << waiting;
    // A point well outside the bar must still show the plain background.
    EXPECT_EQ(CtlReplayTestColourAt(picture, {100, 100}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/SkillProgress/Pictures/ChargeBar.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    // Destroyed here, while the controlled character it listens to still exists.
    FrameDestroy(root);
}
