// The objective list's widgets on EGL, through the capture-mode harness,
// drawn with the demonstration set's art (Apps/ArtPack/Art/Ui.art) in the
// test's game data: a decorated task title with its level, a counter row
// in text form and a kill bar with its icon, each behind a quest step
// bullet (new, plain and done), and a manual step done by its quest.

#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBullet.h"
#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRow.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"
#include "Tests/TestPicture.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace Ui::ObjectiveList;

namespace {

constexpr uint32_t OBL_GL_STEPS = 8;
// The art the widgets draw with shader 1.
constexpr uint32_t OBL_GL_ART[] = {156052, 156962, 155128, 156952, 102392, 102440, 156971, 156950};
// The progress control's shaders beside the plain one: its cap, edges and
// masked fill.
const uint32_t OBL_GL_SHADERS[] = {Ui::MATERIAL_SHADER_TABLE[3].fileId, Ui::MATERIAL_SHADER_TABLE[5].fileId,
                                   Ui::MATERIAL_SHADER_TABLE[24].fileId};

class OblRowGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        SetUpArt([](uint32_t baseId) {
            for (const uint32_t art : OBL_GL_ART)
                if (baseId == art)
                    return true;
            return baseId == CTL_PROGRESS_ART_BACKGROUND || baseId == CTL_PROGRESS_ART_FILL ||
                   baseId == CTL_PROGRESS_ART_FILL_EDGE || baseId == CTL_PROGRESS_ART_CAP ||
                   baseId == CTL_PROGRESS_ART_TICK || baseId == CTL_PROGRESS_ART_EDGES ||
                   (baseId >= ATTENTION_ART_BURST && baseId <= ATTENTION_ART_PLAIN) ||
                   std::find(std::begin(OBL_GL_SHADERS), std::end(OBL_GL_SHADERS), baseId) != std::end(OBL_GL_SHADERS);
        });
    }
    static ::testing::AssertionResult LoadArt() {
        std::vector<CIGrMaterial*> materials;
        for (const uint32_t art : OBL_GL_ART)
            materials.push_back(UiArtMaterial(art, 1));
        for (const uint32_t art : {uint32_t(CTL_PROGRESS_ART_BACKGROUND), uint32_t(CTL_PROGRESS_ART_FILL),
                                   uint32_t(CTL_PROGRESS_ART_TICK)})
            materials.push_back(UiArtMaterial(art, 1));
        // The new bullet's attention animation: its art is read before the
        // first frame, or a slow machine draws frames without it.
        for (uint32_t art = ATTENTION_ART_BURST; art <= ATTENTION_ART_PLAIN; ++art)
            materials.push_back(UiArtMaterial(art, 1));
        materials.push_back(UiArtMaterial(CTL_PROGRESS_ART_CAP, 3));
        materials.push_back(UiArtMaterial(CTL_PROGRESS_ART_EDGES, 5));
        const CUiArtName fill(CTL_PROGRESS_ART_FILL), edge(CTL_PROGRESS_ART_FILL_EDGE);
        materials.push_back(UiMaterialCache()->GetFileMaterial2(fill.Get(), edge.Get(), 24));
        return LoadMaterials(materials);
    }
    uint32_t Bullet(OblBulletPointParams& params, uint32_t style, const FrameRect& rect) {
        const uint32_t bullet = FrameCreate(m_screen, 0x30 | style, m_nextCode++, OblBulletPointFrameProc, &params);
        FrameSetRect(bullet, rect);
        return bullet;
    }

    uint32_t m_nextCode = 1;
};

}  // namespace

TEST_F(OblRowGlTest, ATitleRowsAndBullets) {
    StartGame(std::vector<FrameReplayTestStep>(OBL_GL_STEPS));
    ASSERT_TRUE(LoadArt());
    Content::CTaskSubRegionCommonDef task;
    task.m_Level = 80;
    task.m_TextObjective = 1201;
    const OblTitleCreateParams titleParams = {0xffffc957, OBL_TITLE_KIND_TASK, &task};
    const uint32_t title =
        FrameCreate(m_screen, 0x1330, m_nextCode++, OblTitleFrameProc, const_cast<OblTitleCreateParams*>(&titleParams));
    FrameSetRect(title, {60, 400, 360, 424});

    const std::u16string name = TextGetCoded(1001);
    COblTestObjective counter(4);
    counter.text = name.c_str();
    counter.value = 2;
    counter.valueB = 5;
    OblBulletPointParams counterParams = {&counter, OBL_BAR_STYLE_QUEST, {}};
    const uint32_t counterBullet = Bullet(counterParams, OBL_BULLET_STYLE_PLAIN_ART, {60, 350, 360, 374});
    FrameSendMsg(counterBullet, OBL_BULLET_MSG_SET_NEW, nullptr, nullptr);

    COblTestObjective kill(3);
    kill.text = name.c_str();
    kill.valueB = 1;
    kill.fraction = 0.6f;
    OblBulletPointParams killParams = {&kill, OBL_BAR_STYLE_EVENT, {}};
    const uint32_t killBullet = Bullet(killParams, OBL_BULLET_STYLE_PLAIN_ART, {60, 280, 360, 330});

    CharClient::CChCliTestQuest quest;
    Content::CQuestStep step;
    step.m_Id = 2;
    step.m_TextName = 1401;
    OblBulletPointParams manualParams = {};
    manualParams.manual = {&quest, &step};
    const uint32_t manual = Bullet(manualParams, OBL_BULLET_STYLE_MANUAL, {60, 230, 360, 254});
    quest.Notify([&](CharClient::IQuestNotify* notify) { notify->OnStepCompleted(&quest, &step); });

    RunReplay(OBL_GL_STEPS + 4);
    const std::string picture = Capture(OBL_GL_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // The bullets: the new one lit, the plain one, the done check mark.
    EXPECT_NE(CtlReplayTestColourAt(picture, {72, 362}), ground) << "the new bullet";
    EXPECT_NE(CtlReplayTestColourAt(picture, {72, 305}), ground) << "the plain bullet";
    EXPECT_NE(CtlReplayTestColourAt(picture, {72, 242}), ground) << "the done bullet";
    // The kill bar: its fill at 60 %, its icon at the right end.
    const uint32_t row = FrameGetChild(killBullet, OBL_BULLET_CHILD_CONTENT);
    const uint32_t bar = FrameGetChild(FrameGetChild(row, OBL_ROW_CHILD_1), OBL_PROGRESS_CHILD_BAR);
    EXPECT_NEAR(CtlProgressGetRatio(bar), 0.6f, 1e-3f);
    const FrameRect barRect = FrameGetRect(bar);
    EXPECT_NE(CtlReplayTestColourAt(picture, {barRect.x0 + 30, (barRect.y0 + barRect.y1) / 2}), ground)
        << "the fill";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {500, 100}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/ObjectiveList/Pictures/Rows.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    for (const uint32_t frame : {title, counterBullet, killBullet, manual})
        FrameDestroy(frame);
}
