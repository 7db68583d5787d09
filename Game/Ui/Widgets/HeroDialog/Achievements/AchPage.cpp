/*
 * Puts the achievements page together from a summary, a category list and an achievement list, and
 * defines the order of the categories. Creation first sees to it that the manager has a selection,
 * then makes the child frames, then fills the category rows from content and sorts them once. The
 * sort handler gets row frames and reads the category ids back from them, so a row needs its
 * category before the sort runs. The page object has no fields: the selection stays in the manager
 * and the layout is computed anew from the size message.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchCategory.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchList.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

#include <algorithm>

// A strict order, as a sort needs: an ordinary category compared with itself gives false. For
// ordinary ids 7 and 3, (7, 3) gives true and (3, 7) false. Without a manager no category comes
// after another.
bool AchPageCategoryComesAfter(uint32_t a, uint32_t b) {
    CharClient::IAchievementMgr* mgr = AchMgr();
    if (!mgr || mgr->IsDailyCategory(a))
        return false;
    if (mgr->IsMonthlyCategory(a))
        return mgr->IsDailyCategory(b);
    return AchIsRotating(b) || b < a;
}

namespace Ui::Achievements {

namespace {

constexpr uint32_t ACH_PAGE_PANEL_STYLE = 0x90;
constexpr uint32_t ACH_PAGE_ROWS_STYLE = 0x5000;
constexpr uint32_t ACH_PAGE_ROW_STYLE = 0x30;
constexpr float ACH_PAGE_COLUMN_WIDTH = 250;
constexpr float ACH_PAGE_COLUMN_GAP = 10;
// The column's 250 plus 15 of space; ACH_PAGE_COLUMN_GAP is the vertical gap between summary and
// categories.
constexpr float ACH_PAGE_LIST_LEFT = 265;

bool AchPageRowComesAfter(uint32_t rowA, uint32_t rowB) {
    return AchPageCategoryComesAfter(CtlInstanceFromFrame<ICategoryFrame>(rowA)->GetCategoryId(),
                                     CtlInstanceFromFrame<ICategoryFrame>(rowB)->GetCategoryId());
}

class CPageFrame final : public TFrame<CPageFrame, IPageFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    void CreateCategories() const;
};

// The first opening selects the daily category; later ones keep the
// manager's selection.
void CPageFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    CharClient::IAchievementMgr* mgr = AchMgr();
    // This runs before the list is created, so the list finds the selection already made. If
    // content has no daily category, the selection stays at none.
    if (mgr && mgr->GetSelectedCategory() == CharClient::ACHIEVEMENT_CATEGORY_NONE) {
        uint32_t cursor = 0;
        while (const Content::IContentDef* def = CnContextGet()->GetNext(ACH_CONTENT_TYPE_CATEGORY, &cursor)) {
            const uint32_t id = static_cast<const Content::IAchievementCategoryDef*>(def)->GetDataId();
            if (mgr->IsDailyCategory(id)) {
                mgr->SetSelectedCategory(id);
                break;
            }
        }
    }
    for (uint32_t code : {ACH_PAGE_CHILD_SUMMARY, ACH_PAGE_CHILD_LIST})
        if (const uint32_t child =
                FrameCreate(self, ACH_CHILD_STYLE, code, code == ACH_PAGE_CHILD_LIST ? AchListProc : AchSummaryProc,
                            nullptr))
            FrameSetLayer(child, 1);
    CreateCategories();
}

void CPageFrame::CreateCategories() const {
    const uint32_t inset =
        FrameCreate(ThisFrame(), ACH_PAGE_PANEL_STYLE, ACH_PAGE_CHILD_CATEGORIES, InsetViewProc, nullptr);
    // Without the inset or its content frame the page goes on with just the summary and the list.
    if (!inset)
        return;
    auto* view = CtlInstanceFromFrame<IInsetView>(inset);
    view->SetTitle(TextGetCoded(ACH_PAGE_TEXT_CATEGORIES));
    const uint32_t rows = view->SetContent(ACH_PAGE_ROWS_STYLE, 0, CtlFrameListProc, nullptr);
    if (!rows)
        return;
    // The message takes the address of the handler, hence the local variable. It is sent before
    // the sort message, which depends on it.
    FCtlFrameListSortHandler sort = AchPageRowComesAfter;
    FrameSendMsg(rows, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = CnContextGet()->GetNext(ACH_CONTENT_TYPE_CATEGORY, &cursor)) {
        const uint32_t id = static_cast<const Content::IAchievementCategoryDef*>(def)->GetDataId();
        // The category id doubles as the item's code in the list, so a row can be looked up by its
        // category.
        if (const uint32_t row = CtlFrameListAddItem(rows, ACH_PAGE_ROW_STYLE, id, AchCategoryProc, nullptr))
            CtlInstanceFromFrame<ICategoryFrame>(row)->SetCategory(id);
    }
    // One sort after the last row, when all rows know their category.
    FrameSendMsg(rows, CTL_FRAME_LIST_MSG_SORT, nullptr, nullptr);
}

// The summary above the categories in the left column; the list at the
// right.
void CPageFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    // The y axis points up, so y1 is the top edge. With y0 = 0, y1 = 620 and a summary 120 high,
    // the summary spans 500 to 620 and the categories 0 to 490.
    const Vec2 summary = AchChildSize(self, ACH_PAGE_CHILD_SUMMARY, {ACH_PAGE_COLUMN_WIDTH, sized->height});
    AchPlace(self, ACH_PAGE_CHILD_SUMMARY, {sized->x0, sized->y1 - summary.y}, {ACH_PAGE_COLUMN_WIDTH, summary.y});
    const float categoriesTop = sized->y1 - summary.y - ACH_PAGE_COLUMN_GAP;
    // The lower bound of 1 keeps the height positive when the summary needs more than the page
    // has; the list's width below is bounded in the same way.
    AchPlace(self, ACH_PAGE_CHILD_CATEGORIES, {sized->x0, sized->y0},
             {ACH_PAGE_COLUMN_WIDTH, std::max(1.0f, categoriesTop - sized->y0)});
    AchPlace(self, ACH_PAGE_CHILD_LIST, {sized->x0 + ACH_PAGE_LIST_LEFT, sized->y0},
             {std::max(1.0f, sized->width - ACH_PAGE_LIST_LEFT), sized->height});
}

// The page takes the room the hero window gives it.
void CPageFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

}  // namespace

}  // namespace Ui::Achievements

void AchPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CPageFrame::FrameProc(hdr, param, out);
}
