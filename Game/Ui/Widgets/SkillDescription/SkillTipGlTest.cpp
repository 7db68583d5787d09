// A skill tool tip on EGL, through the capture-mode harness: the test
// content's strike skill for the default snapshot, its name and recharge
// cost over its summary, then its six fact lines (the strike, the buff
// with its stack count, the flag, the area and interact types and the
// range), each under its icon. The art is not in the test's game data, so
// the icons show the missing-art colour: the picture shows where each
// part is drawn and the texts beside them.

#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescriptionTestUtil.h"
#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SKILL_TIP_GL_TEST_STEPS = 6;
constexpr FrameRect SKILL_TIP_GL_TEST_RECT = {40, 40, 400, 440};

class SkillTipGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        SetUpArt([](uint32_t) { return false; });
    }
};

}  // namespace

TEST_F(SkillTipGlTest, AStrikeSkillsToolTip) {
    StartGame(std::vector<FrameReplayTestStep>(SKILL_TIP_GL_TEST_STEPS));
    ContentFixture::CDocuments documents;
    documents.fileRefs = {u"", u"icons/bleed.png", u"icons/custom.png"};
    documents.Add(u"Test.Desc", ContentFixture::FixtureDoc("Test.Desc", SkillDescriptionTest::DescTestDocument()));
    const std::unique_ptr<Content::CPool> pool = ContentFixture::FixtureParseSchema(documents);
    ASSERT_NE(pool, nullptr);
    const auto* strike = ContentFixture::FixtureFind<Content::ISkillDef>(*pool, 30, u"Test.Desc.Strike");
    ASSERT_NE(strike, nullptr);
    SkillDescriptionTest::CDescTestWorld world;
    world.m_hasMultiplier = true;
    world.m_multiplier = 0.5f;
    ISkillFactWorld* previous = SkillFactSetWorld(&world);

    const uint32_t tip = FrameCreate(m_screen, 0, 1, SkillTipFrameProc, nullptr);
    FrameSetRect(tip, SKILL_TIP_GL_TEST_RECT);
    CtlInstanceFromFrame<Ui::ISkillTipFrame>(tip)->SetSkill(nullptr, strike);
    FrameSystemAdvance(0.016f, 0.016f, 0.016f);
    const uint32_t root = FrameGetChild(tip, SKILL_TIP_CHILD_DESCRIPTION);
    ASSERT_NE(FrameGetChild(root, SKILL_DESCRIPTION_CHILD_FACT_FIRST + 5), 0u);

    RunReplay(SKILL_TIP_GL_TEST_STEPS + 4);
    const std::string picture = Capture(SKILL_TIP_GL_TEST_STEPS - 1);
    SkillFactSetWorld(previous);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // The first fact line's icon, at the left edge below the header.
    const FrameRect line = FrameGetRect(FrameGetChild(root, SKILL_DESCRIPTION_CHILD_FACT_FIRST));
    EXPECT_NE(CtlReplayTestColourAt(picture, {line.x0 + 16, (line.y0 + line.y1) / 2}), ground) << "the icon";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {600, 20}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/SkillDescription/Pictures/StrikeTip.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    FrameDestroy(tip);
}
