/*
 * Shows one achievement as two rows of child frames and keeps them in step with the player's
 * progress. SetAchievement stores the definition, and Refresh reads the progress once and hands it
 * to ShowPoints and ShowRequirement. Manager notices lead to the same Refresh, but only when they
 * carry the entry's own achievement id. RowHeights measures the children for both the native size
 * and the layout, so the height asked for and the places given rest on the same figures. The name
 * line is filled by a free function that takes the entry's frame, which lets another kind of entry
 * use it too.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchNameLine.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchProgressBar.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

#include <algorithm>

void AchEntrySetNameLine(uint32_t entry, const Content::IAchievementDef& achievementDef) {
    // The line is looked up by child code inside the given frame, so any caller must keep its name
    // line at ACH_ENTRY_CHILD_NAME. A frame without one is left alone.
    Ui::Achievements::INameLineFrame* line = AchNameLineGet(entry, ACH_ENTRY_CHILD_NAME);
    if (!line)
        return;
    const AchProgress progress = AchReadProgress(&achievementDef);
    line->SetName(TextGetCoded(achievementDef.GetTextName()));
    // The marker stands for work under way: an achievement not yet begun has none, and completing
    // it removes it.
    line->SetMarker(progress.inProgress && !progress.complete);
    line->SetToolTip(AchCodedOrEmpty(achievementDef.GetTextDescription()));
}

namespace Ui::Achievements {

namespace {

constexpr int32_t ACH_ENTRY_DONE_STYLE = 14;
constexpr float ACH_ENTRY_INSET_LEFT = 10;
constexpr float ACH_ENTRY_INSET_RIGHT = 5;
constexpr float ACH_ENTRY_INSET_Y = 7;
// Width of the column at the right edge, which holds the earned points in the first row and the
// next points or the done text in the second.
constexpr float ACH_ENTRY_SLOT = 100;
constexpr float ACH_ENTRY_BAR_WIDTH = 300;
constexpr uint32_t ACH_ENTRY_POINTS_SIZE = 1;
constexpr uint32_t ACH_ENTRY_POINTS_EARNED = 1;
constexpr uint32_t ACH_ENTRY_POINTS_POSSIBLE = 2;

class CEntryFrame final : public TFrame<CEntryFrame, IEntryFrame>, public CharClient::IAchievementMgrNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IEntryFrame
    void SetAchievement(const Content::IAchievementDef* achievementDef) override;

    // CharClient::IAchievementMgrNotify
    void OnAchievementEvent(uint32_t achievementId) override { RefreshIfOwn(achievementId); }
    void OnAchievementDone(uint32_t achievementId) override { RefreshIfOwn(achievementId); }

private:
    CharClient::IAchievementMgr* Mgr() const { return m_subscription.Get(); }
    void RefreshIfOwn(uint32_t achievementId);
    void Refresh();
    void ShowPoints(const AchProgress& progress) const;
    void ShowRequirement(const AchProgress& progress) const;
    // The heights of the two rows within the width.
    Vec2 RowHeights(float width) const;

    CAchMgrSubscription m_subscription{this};
    // A bare pointer that the entry does not own, so the definition must stay alive for as long as
    // the entry may refresh from it.
    const Content::IAchievementDef* m_achievementDef = nullptr;
};

void CEntryFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, ACH_CHILD_STYLE, ACH_ENTRY_CHILD_NAME, AchNameLineProc, nullptr);
    AchTextCreate(self, ACH_ENTRY_CHILD_REQUIREMENT, 0, ACH_TEXT_STYLE_DEFAULT);
    AchPointsCreate(self, ACH_ENTRY_CHILD_POINTS, 1, ACH_ENTRY_POINTS_SIZE, ACH_ENTRY_POINTS_EARNED);
    AchPointsCreate(self, ACH_ENTRY_CHILD_NEXT_POINTS, 1, ACH_ENTRY_POINTS_SIZE, ACH_ENTRY_POINTS_POSSIBLE);
    FrameCreate(self, ACH_CHILD_STYLE, ACH_ENTRY_CHILD_BAR, AchProgressBarProc, nullptr);
    // The done text is constant, so it is set once here and Refresh merely shows or hides it.
    if (const uint32_t done = AchTextCreate(self, ACH_ENTRY_CHILD_DONE, 0, ACH_ENTRY_DONE_STYLE))
        CtlTextSetCodedText(done, TextGetCoded(ACH_ENTRY_TEXT_DONE));
    // Without a definition this goes no further than the manager assertion; the children get their
    // content once SetAchievement is called.
    Refresh();
}

void CEntryFrame::SetAchievement(const Content::IAchievementDef* achievementDef) {
    ASSERTMSG(achievementDef, "achievementDef");
    // The same definition again causes no refresh; changes in its progress come in through the
    // manager's notices instead.
    if (!achievementDef || achievementDef == m_achievementDef)
        return;
    m_achievementDef = achievementDef;
    Refresh();
}

void CEntryFrame::RefreshIfOwn(uint32_t achievementId) {
    // Notices carry a data id rather than a definition, so the ids are compared. An entry without
    // a definition ignores them.
    if (m_achievementDef && m_achievementDef->GetDataId() == achievementId)
        Refresh();
}

void CEntryFrame::Refresh() {
    ASSERTMSG(Mgr(), "achievementMgr");
    if (!m_achievementDef || !Mgr())
        return;
    ASSERTMSG(m_achievementDef->GetTierCount(), "tiers");
    // The points and the count are taken from a tier, so a definition without tiers leaves the
    // entry unchanged.
    if (!m_achievementDef->GetTierCount())
        return;
    const uint32_t self = ThisFrame();
    const AchProgress progress = AchReadProgress(m_achievementDef);
    AchEntrySetNameLine(self, *m_achievementDef);
    ShowPoints(progress);
    // Reverse of the condition for the next points in ShowPoints, so one of the two is shown at a
    // time. They share a place in the layout.
    if (const uint32_t done = GetChildFrame(ACH_ENTRY_CHILD_DONE))
        FrameShow(done, progress.complete);
    if (const uint32_t bar = GetChildFrame(ACH_ENTRY_CHILD_BAR))
        CtlInstanceFromFrame<IProgressBarFrame>(bar)->SetAchievement(m_achievementDef);
    ShowRequirement(progress);
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// The points earned; the next tier's while the achievement is not complete.
void CEntryFrame::ShowPoints(const AchProgress& progress) const {
    if (IPointsFrame* earned = AchPointsGet(ThisFrame(), ACH_ENTRY_CHILD_POINTS))
        earned->SetPoints(progress.points);
    const uint32_t next = GetChildFrame(ACH_ENTRY_CHILD_NEXT_POINTS);
    if (!next)
        return;
    FrameShow(next, !progress.complete);
    const Content::IAchievementTier* tier = m_achievementDef->GetTier(progress.shownTier);
    // Points are signed in the content. Clamping comes before the cast, as -1 would otherwise turn
    // into 4294967295.
    if (!progress.complete && tier)
        CtlInstanceFromFrame<IPointsFrame>(next)->SetPoints(uint32_t(std::max(0, tier->GetPoints())));
}

// The count against the shown tier's target, where the achievement has a
// requirement text.
void CEntryFrame::ShowRequirement(const AchProgress& progress) const {
    const uint32_t requirement = GetChildFrame(ACH_ENTRY_CHILD_REQUIREMENT);
    if (!requirement)
        return;
    const uint32_t format = m_achievementDef->GetTextProgressFormat();
    // A format of 0 means that the achievement has no requirement text, and the child is hidden
    // rather than left with its former text.
    FrameShow(requirement, format != 0);
    if (!format)
        return;
    const Content::IAchievementTier* tier = m_achievementDef->GetTier(progress.shownTier);
    const uint32_t target = tier ? uint32_t(std::max(0, tier->GetCount())) : 0;
    // The current value fills the first numeric parameter and the target the second, for example 3
    // and 10. A missing tier or a negative count gives a target of 0.
    CtlTextSetCodedText(requirement, TextFormat(format, TEXT_PARAM_NUMERIC1, progress.value, TEXT_PARAM_NUMERIC1 + 1,
                                                target, TEXT_PARAM_END));
}

// The result is a pair of heights, not a size: x is the first row's and y the second row's.
Vec2 CEntryFrame::RowHeights(float width) const {
    const uint32_t self = ThisFrame();
    const float inner = std::max(1.0f, width - ACH_ENTRY_INSET_LEFT - ACH_ENTRY_INSET_RIGHT);
    // A height large enough not to limit the children, so that they report the full height they
    // need at the given width.
    constexpr float unbounded = 100000;
    const Vec2 name = AchChildSize(self, ACH_ENTRY_CHILD_NAME, {inner - ACH_ENTRY_SLOT, unbounded});
    const Vec2 points = AchChildSize(self, ACH_ENTRY_CHILD_POINTS, {ACH_ENTRY_SLOT, unbounded});
    float second = 0;
    // The tallest of the four sets the second row's height, and both the next points and the done
    // text are asked whichever of them is shown.
    for (uint32_t code : {ACH_ENTRY_CHILD_NEXT_POINTS, ACH_ENTRY_CHILD_DONE, ACH_ENTRY_CHILD_BAR,
                          ACH_ENTRY_CHILD_REQUIREMENT})
        second = std::max(second, AchChildSize(self, code, {ACH_ENTRY_BAR_WIDTH, unbounded}).y);
    return {std::max(name.y, points.y), second};
}

// First row: the name line and the points earned. Second row: the
// requirement text, the bar and, at the right, the next points or the
// done text.
void CEntryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const float left = sized->x0 + ACH_ENTRY_INSET_LEFT;
    const float right = sized->x1 - ACH_ENTRY_INSET_RIGHT;
    // y grows upwards, so the rows are laid out downwards from y1. With y1 = 64 and rows of 20 and
    // 30, top is 57, the row middles are 47 and 22, and the second row ends at 7, the lower inset.
    const float top = sized->y1 - ACH_ENTRY_INSET_Y;
    const Vec2 rows = RowHeights(sized->width);
    const float firstMiddle = top - rows.x / 2;
    const Vec2 name = AchChildSize(self, ACH_ENTRY_CHILD_NAME, {right - ACH_ENTRY_SLOT - left, rows.x});
    AchPlace(self, ACH_ENTRY_CHILD_NAME, {left, firstMiddle - name.y / 2}, name);
    const Vec2 points = AchChildSize(self, ACH_ENTRY_CHILD_POINTS, {ACH_ENTRY_SLOT, rows.x});
    // The earned points are aligned to the right edge, while the children of the second row start
    // at the left edge of the slot.
    AchPlace(self, ACH_ENTRY_CHILD_POINTS, {right - points.x, firstMiddle - points.y / 2}, points);
    const float secondMiddle = top - rows.x - rows.y / 2;
    for (uint32_t code : {ACH_ENTRY_CHILD_NEXT_POINTS, ACH_ENTRY_CHILD_DONE}) {
        const Vec2 size = AchChildSize(self, code, {ACH_ENTRY_SLOT, rows.y});
        AchPlace(self, code, {right - ACH_ENTRY_SLOT, secondMiddle - size.y / 2}, size);
    }
    // Counted back from the right edge, so the requirement text gets what remains at the left: in
    // an entry 500 wide the bar starts at 95 and the text has 85.
    const float barLeft = right - ACH_ENTRY_SLOT - ACH_ENTRY_BAR_WIDTH;
    const Vec2 bar = AchChildSize(self, ACH_ENTRY_CHILD_BAR, {ACH_ENTRY_BAR_WIDTH, rows.y});
    // Only the height the bar reports is used; its width is fixed.
    AchPlace(self, ACH_ENTRY_CHILD_BAR, {barLeft, secondMiddle - bar.y / 2}, {ACH_ENTRY_BAR_WIDTH, bar.y});
    const Vec2 requirement = AchChildSize(self, ACH_ENTRY_CHILD_REQUIREMENT, {barLeft - left, rows.y});
    AchPlace(self, ACH_ENTRY_CHILD_REQUIREMENT, {left, secondMiddle - requirement.y / 2}, requirement);
}

void CEntryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 rows = RowHeights(msg->maxWidth);
    msg->answer[0] = msg->maxWidth;
    // Rows of 20 and 30 ask for 50 + 14 = 64, which the layout fills exactly.
    msg->answer[1] = rows.x + rows.y + 2 * ACH_ENTRY_INSET_Y;
}

}  // namespace

}  // namespace Ui::Achievements

void AchEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CEntryFrame::FrameProc(hdr, param, out);
}
