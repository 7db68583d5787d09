/*
 * Draws one achievement's progress as a bar, a medal and a reward mark, and explains it in a tool
 * tip. SetAchievement stores the definition, reads the progress once through AchReadProgress and
 * hands that same reading to the three Show methods, which find their children by code. The
 * progress itself is not kept: the tool tip reads it again on hover, while the picture stays as
 * the last SetAchievement left it. Layout is separate from content and works from the frame's size
 * and the bar's natural height.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchProgressBar.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

constexpr float ACH_BAR_MEDAL_SIDE = 32;
constexpr float ACH_BAR_ATLAS_SIZE[2] = {256, 64};
// The atlas width over the medal side, 256 / 32. With two rows that makes 16 cells, so a change to
// the atlas or the side must change this too.
constexpr uint32_t ACH_BAR_ATLAS_COLUMNS = 8;
constexpr uint32_t ACH_BAR_MEDAL_SHADER = 3;
constexpr uint32_t ACH_BAR_BAR_STYLE = 0x30;
// Equal to the medal's side, so a frame of natural height has room for the medal and the reward
// mark even when the bar is thinner.
constexpr float ACH_BAR_MIN_HEIGHT = 32;

// The medal cell: the repeat's for an achievement that repeats, the
// title's for one that rewards a title, else the shown tier's, at most 9.
uint32_t AchBarMedalCell(const Content::IAchievementDef& achievementDef, const AchProgress& progress) {
    // The repeat is tested first, so an achievement that both repeats and rewards a title gets the
    // repeat's cell.
    if (achievementDef.GetProgressRepeat())
        return ACH_BAR_MEDAL_REPEAT;
    if (achievementDef.GetTitle())
        return ACH_BAR_MEDAL_TITLE;
    // Shown tiers count from 0, so the first tier uses cell 0. The cap keeps high tiers off cells
    // 10 and 11, which belong to the repeat and the title: shown tier 12 gives cell 9.
    return std::min<uint32_t>(progress.shownTier, ACH_BAR_MEDAL_TIER_MAX);
}

// The cell's content rectangle in the atlas, in artwork pixels, rows from
// the top.
void AchBarMedalRect(uint32_t cell, float rect[4]) {
    // The remainder is the column and the quotient the row. Cell 10 is column 2 of row 1, which
    // gives the rectangle 64, 32 to 96, 64.
    const float x = float(cell % ACH_BAR_ATLAS_COLUMNS) * ACH_BAR_MEDAL_SIDE;
    const float y = float(cell / ACH_BAR_ATLAS_COLUMNS) * ACH_BAR_MEDAL_SIDE;
    rect[0] = x;
    rect[1] = y;
    rect[2] = x + ACH_BAR_MEDAL_SIDE;
    rect[3] = y + ACH_BAR_MEDAL_SIDE;
}

// Orange once complete, else grey.
uint32_t AchBarMedalColour(const AchProgress& progress) {
    return progress.complete ? ACH_COLOR_DONE : ACH_BAR_MEDAL_GREY;
}

// The tier the achievement works on, the title it rewards, or its repeat.
const char16_t* AchBarToolTip(const Content::IAchievementDef& achievementDef, const AchProgress& progress) {
    if (const Content::ITitleDef* title = achievementDef.GetTitle())
        return TextFormat(ACH_BAR_TEXT_TIP_TITLE, TEXT_PARAM_SEGMENT1, TextGetCoded(title->GetTextTitle()),
                          TEXT_PARAM_END);
    if (achievementDef.GetProgressRepeat())
        return TextGetCoded(ACH_BAR_TEXT_TIP_REPEAT);
    // Counts from 1 for the reader. With 2 of 5 tiers done it is 3; with all 5 done the minimum
    // keeps it at 5 instead of 6.
    const uint32_t tier = std::min(progress.tiersDone + 1, progress.tierCount);
    return TextFormat(ACH_BAR_TEXT_TIP_TIER, TEXT_PARAM_NUMERIC1, tier, TEXT_PARAM_NUMERIC1 + 1, progress.tierCount,
                      TEXT_PARAM_END);
}

}  // namespace

namespace Ui::Achievements {

namespace {

// The frame behind IProgressBarFrame. It holds nothing but the definition, which stays null until
// the first accepted SetAchievement, so handlers that can run before then must test it.
class CProgressBarFrame final : public TFrame<CProgressBarFrame, IProgressBarFrame> {
public:
    void SetAchievement(const Content::IAchievementDef* achievementDef) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    void ShowMedal(const AchProgress& progress) const;
    void ShowBar(const AchProgress& progress) const;
    void ShowReward(const AchProgress& progress) const;

    const Content::IAchievementDef* m_achievementDef = nullptr;
};

// Makes the children once, without content. The layers put the reward mark at 0, the bar at 1 and
// the medal at 2. A child that could not be made is skipped here and again in the Show methods, so
// the rest still works.
void CProgressBarFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t medal = AchImageCreate(self, ACH_BAR_CHILD_MEDAL, 2))
        CtlInstanceFromFrame<ISimpleImageFrame>(medal)->SetShader(ACH_BAR_MEDAL_SHADER);
    AchImageCreate(self, ACH_BAR_CHILD_REWARD, 0);
    if (const uint32_t bar = FrameCreate(self, ACH_BAR_BAR_STYLE, ACH_BAR_CHILD_BAR, CtlProgressProc, nullptr)) {
        FrameSetLayer(bar, 1);
        // The children take no mouse input, the pictures through AchImageCreate and the bar here;
        // the hover belongs to the frame itself, which makes the tool tip.
        FrameEnableMouse(bar, 0);
        CtlProgressColors colours;
        // The initialisation must come before the bar's colour is set, as it works on the whole
        // structure and only that one colour is chosen here.
        CtlProgressColorsInit(&colours);
        colours.bar = ACH_COLOR_DONE;
        CtlProgressSetColors(bar, colours);
    }
    FrameEnableMouse(self, ACH_MOUSE_HOVER);
}

void CProgressBarFrame::SetAchievement(const Content::IAchievementDef* achievementDef) {
    ASSERTMSG(achievementDef && achievementDef->GetTierCount(), "tiers");
    // The test is repeated after the assert so that a refused definition also leaves the frame
    // untouched when execution goes on. A definition without tiers would otherwise read as
    // complete, since 0 done of 0 passes the comparison in AchReadProgress.
    if (!achievementDef || !achievementDef->GetTierCount())
        return;
    // Only the pointer is kept, and a later hover uses it, so the definition must stay valid until
    // another one replaces it or the frame goes away.
    m_achievementDef = achievementDef;
    const AchProgress progress = AchReadProgress(achievementDef);
    ShowMedal(progress);
    ShowBar(progress);
    ShowReward(progress);
}

void CProgressBarFrame::ShowMedal(const AchProgress& progress) const {
    const uint32_t medal = GetChildFrame(ACH_BAR_CHILD_MEDAL);
    if (!medal)
        return;
    float rect[4];
    AchBarMedalRect(AchBarMedalCell(*m_achievementDef, progress), rect);
    // A named local, because the pointer from Get is still needed in the SetImage call two lines
    // below.
    const CUiArtName art(ACH_BAR_ART_MEDALS);
    auto* image = CtlInstanceFromFrame<ISimpleImageFrame>(medal);
    image->SetImage(art.Get(), ACH_BAR_ATLAS_SIZE, rect);
    image->SetColor(AchBarMedalColour(progress));
}

// The value against the shown tier's target.
void CProgressBarFrame::ShowBar(const AchProgress& progress) const {
    const uint32_t bar = GetChildFrame(ACH_BAR_CHILD_BAR);
    // A missing tier gives a target of 0. A negative count is raised to 0 before the cast, as -1
    // would otherwise turn into 4294967295.
    const Content::IAchievementTier* tier = m_achievementDef->GetTier(progress.shownTier);
    if (bar)
        CtlProgressSetValue(bar, progress.value, tier ? uint32_t(std::max(0, tier->GetCount())) : 0);
}

void CProgressBarFrame::ShowReward(const AchProgress& progress) const {
    const uint32_t reward = GetChildFrame(ACH_BAR_CHILD_REWARD);
    if (!reward)
        return;
    // Without rewards the mark is hidden, but the layout still keeps its column, so medals and
    // bars line up between frames of equal width.
    const bool shown = m_achievementDef->GetRewardBaseCount() != 0;
    FrameShow(reward, shown);
    if (shown)
        AchImageSetArt(reward, progress.complete ? ACH_BAR_ART_REWARD_DONE : ACH_BAR_ART_REWARD_OPEN,
                       ACH_BAR_MEDAL_SIDE);
}

void CProgressBarFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // No tool tip is made for a null param or before an achievement has been set.
    if (param && m_achievementDef)
        CtlDialogCreateToolTipCoded(ThisFrame(), ACH_BAR_CHILD_TOOL_TIP,
                                    AchBarToolTip(*m_achievementDef, AchReadProgress(m_achievementDef)));
}

// The reward mark at the right, the medal left of it, the bar across the
// rest, all vertically centred.
void CProgressBarFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    // The pictures are centred by their fixed side and the bar by its own height. In a frame from
    // y 0 to 40 the middle is 20 and the pictures start at 4.
    const float middle = (sized->y0 + sized->y1) / 2;
    const float top = middle - ACH_BAR_MEDAL_SIDE / 2;
    AchPlace(self, ACH_BAR_CHILD_REWARD, {sized->x1 - ACH_BAR_MEDAL_SIDE, top},
             {ACH_BAR_MEDAL_SIDE, ACH_BAR_MEDAL_SIDE});
    const float medalLeft = sized->x1 - 2 * ACH_BAR_MEDAL_SIDE;
    AchPlace(self, ACH_BAR_CHILD_MEDAL, {medalLeft, top}, {ACH_BAR_MEDAL_SIDE, ACH_BAR_MEDAL_SIDE});
    // For a frame from x 0 to 300 the reward mark starts at 268, the medal at 236, and the bar
    // gets the 236 before it. In a frame narrower than the two pictures the bar's width stays at 1
    // rather than going negative.
    const float width = std::max(1.0f, medalLeft - sized->x0);
    const Vec2 bar = AchChildSize(self, ACH_BAR_CHILD_BAR, {width, sized->height});
    AchPlace(self, ACH_BAR_CHILD_BAR, {sized->x0, middle - bar.y / 2}, {width, bar.y});
}

void CProgressBarFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 bar = AchChildSize(ThisFrame(), ACH_BAR_CHILD_BAR, {msg->maxWidth, msg->maxHeight});
    // The frame asks for the whole width it is offered, since the bar stretches; only the height
    // depends on the content.
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = std::max(bar.y, ACH_BAR_MIN_HEIGHT);
}

}  // namespace

}  // namespace Ui::Achievements

void AchProgressBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CProgressBarFrame::FrameProc(hdr, param, out);
}
