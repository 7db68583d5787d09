// The achievement list's header: the category's icon, name and points, or
// for the daily and monthly rotations their mark, count and bar; the
// monthly one is named after its month.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Const/ConstTime.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchList.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

#include <algorithm>

namespace Ui::Achievements {

namespace {

// Keeps two sets of child frames, one for ordinary categories and one for rotations, and shows one
// set at a time. OnCreate builds all of them and calls Refresh, which reads the selected category
// and its progress from the manager, switches the sets and fills the visible one. The manager's
// notices run Refresh again. The native height follows from which children are shown, so Refresh
// invalidates size and layout after switching, and the sized message then places the children.
constexpr float ACH_HEADER_ICON_ART = 64;
constexpr float ACH_HEADER_MARK_ART = 32;
constexpr int32_t ACH_HEADER_NAME_STYLE = 7;
constexpr int32_t ACH_HEADER_COUNT_STYLE = 5;
constexpr uint32_t ACH_HEADER_BAR_STYLE = 0x30;
constexpr float ACH_HEADER_HEIGHT = 64;
// Less than the two rows together: 64 + 80 = 144, so their boxes overlap by 20. Each row is
// measured from its own edge, which puts the row centres at 92 and 40 above the bottom.
constexpr float ACH_HEADER_HEIGHT_ROTATING = 124;
constexpr float ACH_HEADER_FIRST_ROW = 64;
constexpr float ACH_HEADER_SECOND_ROW = 80;
constexpr float ACH_HEADER_GAP = 8;
// Distance from the header's right edge to the left edge of the count, and also the room the name
// leaves free for it.
constexpr float ACH_HEADER_COUNT_RIGHT = 118;
constexpr float ACH_HEADER_BAR_HEIGHT = 50;
constexpr uint32_t ACH_HEADER_MONTHS = 12;

class CHeaderFrame final : public TFrame<CHeaderFrame, IHeaderFrame>, public CharClient::IAchievementMgrNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // CharClient::IAchievementMgrNotify
    void OnAchievementDone(uint32_t) override { Refresh(); }
    // The ids in the notice are ignored, as Refresh asks the manager for the current selection
    // itself.
    void OnSelectedCategoryChanged(uint32_t, uint32_t) override { Refresh(); }

private:
    // May be null. Refresh tests it before calling the Show methods, and ShowName depends on that
    // test.
    CharClient::IAchievementMgr* Mgr() const { return m_subscription.Get(); }
    void Refresh();
    void ShowCategory(uint32_t categoryId, uint32_t points) const;
    void ShowRotation(uint32_t completed, uint32_t total) const;
    void ShowName(const Content::IAchievementCategoryDef& categoryDef) const;
    bool Shown(uint32_t childCode) const;

    CAchMgrSubscription m_subscription{this};
};

void CHeaderFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // Both sets are created whatever the category is, so a later change of category only has to
    // show and hide frames.
    AchImageCreate(self, ACH_HEADER_CHILD_ICON, 0);
    AchImageCreate(self, ACH_HEADER_CHILD_ROTATION, 0);
    AchPointsCreate(self, ACH_HEADER_CHILD_POINTS, 0, 1, 0);
    AchTextCreate(self, ACH_HEADER_CHILD_NAME, 0, ACH_HEADER_NAME_STYLE);
    AchTextCreate(self, ACH_HEADER_CHILD_COUNT, 0, ACH_HEADER_COUNT_STYLE);
    if (const uint32_t bar = FrameCreate(self, ACH_HEADER_BAR_STYLE, ACH_HEADER_CHILD_BAR, CtlProgressProc, nullptr)) {
        CtlProgressColors colours;
        CtlProgressColorsInit(&colours);
        colours.bar = ACH_COLOR_DONE;
        CtlProgressSetColors(bar, colours);
    }
    // Comes last, because Refresh fills only children that exist already.
    Refresh();
}

// A child that could not be created counts as hidden.
bool CHeaderFrame::Shown(uint32_t childCode) const {
    const uint32_t child = GetChildFrame(childCode);
    return child && FrameIsShown(child);
}

// Nothing to show without a category or for the search results.
void CHeaderFrame::Refresh() {
    // A missing manager is treated like having no category selected.
    const uint32_t category = Mgr() ? Mgr()->GetSelectedCategory() : CharClient::ACHIEVEMENT_CATEGORY_NONE;
    // The children keep their former content here. For a search CListFrame::Rebuild hides the
    // whole header.
    if (category == CharClient::ACHIEVEMENT_CATEGORY_NONE || category == CharClient::ACHIEVEMENT_CATEGORY_SEARCH)
        return;
    const Content::IAchievementCategoryDef* categoryDef = CnContextGet()->GetAchievementCategory(category);
    ASSERTMSG(categoryDef, "achievementCategoryDef");
    if (!categoryDef)
        return;
    uint32_t total = 0, completed = 0, points = 0;
    // The last result is not wanted, hence the null pointer. The other three start at 0.
    Mgr()->GetCategoryProgress(category, &total, &completed, &points, nullptr);
    const bool rotating = AchIsRotating(category);
    // The two loops use opposite conditions, so the icon and points never show together with the
    // mark, count and bar. The name belongs to both sets and stays out of them.
    for (uint32_t code : {ACH_HEADER_CHILD_ICON, ACH_HEADER_CHILD_POINTS})
        if (const uint32_t child = GetChildFrame(code))
            FrameShow(child, !rotating);
    for (uint32_t code : {ACH_HEADER_CHILD_ROTATION, ACH_HEADER_CHILD_COUNT, ACH_HEADER_CHILD_BAR})
        if (const uint32_t child = GetChildFrame(code))
            FrameShow(child, rotating);
    if (rotating)
        ShowRotation(completed, total);
    else
        ShowCategory(category, points);
    ShowName(*categoryDef);
    // Has to follow the FrameShow calls, since the native height is worked out from what is shown:
    // going from a category to a rotation raises it from 64 to 124.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CHeaderFrame::ShowCategory(uint32_t categoryId, uint32_t points) const {
    // Found again by id without a test for null, so the caller must have checked that the category
    // exists, as Refresh does.
    const Content::IAchievementCategoryDef* categoryDef = CnContextGet()->GetAchievementCategory(categoryId);
    const uint32_t icon = GetChildFrame(ACH_HEADER_CHILD_ICON);
    // The category's own icon comes first. The general art is used when the named one can't be
    // set.
    if (!AchImageSetNamed(icon, categoryDef->GetFileIcon().m_str, ACH_HEADER_ICON_ART))
        AchImageSetArt(icon, ACH_HEADER_ART_ICON, ACH_HEADER_ICON_ART);
    if (IPointsFrame* display = AchPointsGet(ThisFrame(), ACH_HEADER_CHILD_POINTS))
        display->SetPoints(points);
}

void CHeaderFrame::ShowRotation(uint32_t completed, uint32_t total) const {
    // Equality also holds for 0 of 0, so a rotation that reports no achievements gets the done
    // mark.
    const bool complete = completed == total;
    AchImageSetArt(GetChildFrame(ACH_HEADER_CHILD_ROTATION),
                   complete ? ACH_HEADER_ART_ROTATION_DONE : ACH_HEADER_ART_ROTATION_OPEN, ACH_HEADER_MARK_ART);
    if (const uint32_t count = GetChildFrame(ACH_HEADER_CHILD_COUNT))
        CtlTextSetCodedText(count, TextFormat(ACH_HEADER_TEXT_COUNT, TEXT_PARAM_NUMERIC1, completed,
                                              TEXT_PARAM_NUMERIC1 + 1, total, TEXT_PARAM_END));
    if (const uint32_t bar = GetChildFrame(ACH_HEADER_CHILD_BAR))
        CtlProgressSetValue(bar, completed, total);
}

// The monthly category is named after the month its rotation set names.
void CHeaderFrame::ShowName(const Content::IAchievementCategoryDef& categoryDef) const {
    const uint32_t name = GetChildFrame(ACH_HEADER_CHILD_NAME);
    if (!name)
        return;
    // Only the monthly category looks at a rotation set. For any other, and when there is no set,
    // month stays 0 and fails the range test below.
    const Content::IAchievementRotationSet* set =
        Mgr()->IsMonthlyCategory(categoryDef.GetDataId()) ? Mgr()->GetMonthlyRotationSet() : nullptr;
    const int32_t month = set ? set->GetMonth() : 0;
    // Months count from 1. A month of 3 gives the third month's name, while 0 or 13 falls back to
    // the category's own text.
    if (month >= 1 && month <= int32_t(ACH_HEADER_MONTHS))
        CtlTextSetCodedText(name, TextFormat(ACH_HEADER_TEXT_MONTH, TEXT_PARAM_SEGMENT1,
                                             ConstTimeGetMonthName(uint32_t(month), false), TEXT_PARAM_END));
    else
        CtlTextSetCodedText(name, TextGetCoded(categoryDef.GetTextName()));
}

// First row, the top 64: the icon, the name, the count and the points.
// Second row, the bottom 80: the bar and the rotation mark at its right.
void CHeaderFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 max = {sized->width, ACH_HEADER_FIRST_ROW};
    // The y axis points up, so the first row hangs from y1 and the second stands on y0.
    const float firstMiddle = sized->y1 - ACH_HEADER_FIRST_ROW / 2;
    // AchPlace takes the lower left corner, so half the child's height is taken off the row's
    // middle.
    auto centred = [&](uint32_t code, float left, Vec2 size, float middle) {
        AchPlace(self, code, {left, middle - size.y / 2}, size);
    };
    const Vec2 icon = AchChildSize(self, ACH_HEADER_CHILD_ICON, max);
    centred(ACH_HEADER_CHILD_ICON, sized->x0, icon, firstMiddle);
    const Vec2 points = AchChildSize(self, ACH_HEADER_CHILD_POINTS, max);
    centred(ACH_HEADER_CHILD_POINTS, sized->x1 - points.x, points, firstMiddle);
    const Vec2 count = AchChildSize(self, ACH_HEADER_CHILD_COUNT, max);
    centred(ACH_HEADER_CHILD_COUNT, sized->x1 - ACH_HEADER_COUNT_RIGHT, count, firstMiddle);
    const float nameLeft = sized->x0 + (icon.x > 0 ? icon.x + ACH_HEADER_GAP : 0);
    // Points and count belong to different sets, so the larger reserve is enough. With a width of
    // 640, an icon of 64 and points of 60, the name gets 72 to 580, which is 508.
    const float nameRight = sized->x1 - std::max(points.x, count.x > 0 ? ACH_HEADER_COUNT_RIGHT : 0.0f);
    const Vec2 name = AchChildSize(self, ACH_HEADER_CHILD_NAME, {nameRight - nameLeft, ACH_HEADER_FIRST_ROW});
    centred(ACH_HEADER_CHILD_NAME, nameLeft, name, firstMiddle);
    const float secondMiddle = sized->y0 + ACH_HEADER_SECOND_ROW / 2;
    const Vec2 mark = AchChildSize(self, ACH_HEADER_CHILD_ROTATION, {sized->width, ACH_HEADER_SECOND_ROW});
    centred(ACH_HEADER_CHILD_ROTATION, sized->x1 - mark.x, mark, secondMiddle);
    // The bar takes the width the mark leaves and never less than 1: with a mark of 32 in 640 it
    // is 608 wide.
    centred(ACH_HEADER_CHILD_BAR, sized->x0, {std::max(1.0f, sized->width - mark.x), ACH_HEADER_BAR_HEIGHT},
            secondMiddle);
}

void CHeaderFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const bool tall = Shown(ACH_HEADER_CHILD_ROTATION) || Shown(ACH_HEADER_CHILD_BAR);
    // Takes the whole width on offer; only the height depends on the content.
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = tall ? ACH_HEADER_HEIGHT_ROTATING : ACH_HEADER_HEIGHT;
}

}  // namespace

}  // namespace Ui::Achievements

void AchHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CHeaderFrame::FrameProc(hdr, param, out);
}
