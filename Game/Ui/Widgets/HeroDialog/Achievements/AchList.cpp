/*
 * Shows the selected category's achievements as entries in a frame list inside a scroll view
 * inside a dialog. A category change runs Rebuild, which clears the list and refills it, at once
 * for a normal category or name by name for a search, where decode requests go out and the
 * text-ready message adds each match. A selection change runs ScrollToSelected, which retries on
 * later advance messages while the entry has no height. Items are keyed by achievement id, which
 * finds an entry and keeps duplicates out.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchList.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntryPrereq.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <vector>

namespace Ui::Achievements {

namespace {

constexpr uint32_t ACH_LIST_ITEM_STYLE = 0x30;
constexpr uint32_t ACH_LIST_DIALOG_STYLE = CTL_DIALOG_STYLE_INTERIOR;
constexpr uint32_t ACH_LIST_VIEW_STYLE = 0x15020;
constexpr float ACH_LIST_MARGINS[4] = {0, 0, -10, 0};
// Set in m_flags while the selected entry is listed but has no height yet.
constexpr uint32_t ACH_LIST_PENDING_SCROLL = 1u << 0;
constexpr float ACH_LIST_BACKGROUND_ART[2] = {512, 32};
constexpr int32_t ACH_LIST_CAPTION_STYLE = 5;
constexpr float ACH_LIST_CAPTION_LEFT = 10;
constexpr float ACH_LIST_CAPTION_TOP = 6;
constexpr float ACH_LIST_POINTS_RIGHT = 16;
constexpr uint32_t ACH_LIST_POINTS_SIZE = 1;

// Calls add with every achievement the category lists: the current set
// of a rotation, the definition's list of another category.
template <class F>
void AchListForEachAchievement(uint32_t categoryId, F add) {
    if (AchIsRotating(categoryId)) {
        // Without a current set nothing is added. The null test sits in the loop condition, so it
        // is repeated on every pass.
        const Content::IAchievementRotationSet* set = AchRotationSet(categoryId);
        for (uint32_t i = 0; set && i < set->GetAchievementCount(); ++i)
            add(set->GetAchievement(i));
        return;
    }
    const Content::IAchievementCategoryDef* categoryDef = CnContextGet()->GetAchievementCategory(categoryId);
    ASSERTMSG(categoryDef, "achievementCategoryDef");
    // Execution goes on after the assert above, so the loop has to cope with a missing definition
    // too.
    for (uint32_t i = 0; categoryDef && i < categoryDef->GetAchievementCount(); ++i)
        add(categoryDef->GetAchievement(i));
}

// Other code reaches the IListFrame side through the frame's instance. The notify side is called
// by the manager that m_subscription is bound to.
class CListFrame final : public TFrame<CListFrame, IListFrame>, public CharClient::IAchievementMgrNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // IListFrame
    uint32_t GetEntry(uint32_t achievementId) const override;
    uint32_t GetView() const override;

    // CharClient::IAchievementMgrNotify
    void OnSelectedAchievementChanged(uint32_t, uint32_t) override { ScrollToSelected(); }
    void OnSelectedCategoryChanged(uint32_t, uint32_t) override { Rebuild(); }

private:
    CharClient::IAchievementMgr* Mgr() const { return m_subscription.Get(); }
    // The frame list that holds the entries, or 0 if the dialog or its view is missing. Callers
    // test for 0.
    uint32_t Items() const;
    void Add(const Content::IAchievementDef* achievementDef) const;
    void Rebuild();
    void RequestSearch();
    void ShowRotationPoints(uint32_t categoryId) const;
    void ScrollToSelected();

    CAchMgrSubscription m_subscription{this};
    uint32_t m_flags = 0;
};

void CListFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // Needed for the retry of a postponed scroll, which runs on the advance message.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    if (const uint32_t header = FrameCreate(self, ACH_CHILD_STYLE, ACH_LIST_CHILD_HEADER, AchHeaderProc, nullptr))
        FrameSetLayer(header, 1);
    if (const uint32_t background = AchImageCreate(self, ACH_LIST_CHILD_BACKGROUND, 0)) {
        const CUiArtName art(ACH_LIST_ART_BACKGROUND);
        CtlInstanceFromFrame<ISimpleImageFrame>(background)->SetImageFull(art.Get(), ACH_LIST_BACKGROUND_ART);
    }
    // Tells the scroll view what to create as its content: a frame list. GetView and Items later
    // walk the same chain, from dialog to page to content.
    CtlViewFrameRecord content = {ACH_LIST_ITEM_STYLE, CtlFrameListProc, nullptr};
    if (const uint32_t dialog = CtlDialogCreate(self, ACH_LIST_DIALOG_STYLE, ACH_LIST_CHILD_DIALOG,
                                                ACH_LIST_VIEW_STYLE, CtlScrollViewProc, &content)) {
        FrameSetLayer(dialog, 1);
        CtlDialogSetMargins(dialog, ACH_LIST_MARGINS);
    }
    AchPointsCreate(self, ACH_LIST_CHILD_POINTS, 1, ACH_LIST_POINTS_SIZE, 0);
    if (const uint32_t caption = AchTextCreate(self, ACH_LIST_CHILD_CAPTION, 1, ACH_LIST_CAPTION_STYLE))
        CtlTextSetCodedText(caption, TextGetCoded(ACH_LIST_TEXT_CAPTION));
    // In this order, since ScrollToSelected looks the selected achievement up among the entries
    // that Rebuild adds.
    Rebuild();
    ScrollToSelected();
}

uint32_t CListFrame::GetView() const {
    const uint32_t dialog = GetChildFrame(ACH_LIST_CHILD_DIALOG);
    return dialog ? CtlDialogGetPage(dialog) : 0;
}

uint32_t CListFrame::Items() const {
    const uint32_t view = GetView();
    return view ? CtlViewGetContentFrameId(view) : 0;
}

uint32_t CListFrame::GetEntry(uint32_t achievementId) const {
    const uint32_t items = Items();
    // The item code given to the list is the achievement's id, so no separate table from id to
    // frame is kept.
    return items ? CtlFrameListGetItemFrameId(items, achievementId) : 0;
}

// An achievement already listed is not listed again; one that requires
// another gets the shorter entry.
void CListFrame::Add(const Content::IAchievementDef* achievementDef) const {
    // Null is accepted and skipped, so callers can pass on a lookup result untested. The duplicate
    // test matters in a search, where an achievement in a rotation may be listed by its own
    // category as well.
    const uint32_t items = Items();
    if (!items || !achievementDef || CtlFrameListGetItemFrameId(items, achievementDef->GetDataId()))
        return;
    const bool prereq = achievementDef->GetPrereq() != nullptr;
    const uint32_t entry = CtlFrameListAddItem(items, ACH_LIST_ITEM_STYLE, achievementDef->GetDataId(),
                                               prereq ? AchEntryPrereqProc : AchEntryProc, nullptr);
    if (!entry)
        return;
    // The interface asked for must match the proc the item was created with, so both choices use
    // the same flag.
    if (prereq)
        CtlInstanceFromFrame<IEntryPrereqFrame>(entry)->SetAchievement(achievementDef);
    else
        CtlInstanceFromFrame<IEntryFrame>(entry)->SetAchievement(achievementDef);
}

void CListFrame::Rebuild() {
    const uint32_t items = Items();
    if (!items || !Mgr())
        return;
    // Cleared before the category is looked at, so that having none selected leaves an empty list.
    // Entry ids fetched earlier must be looked up again afterwards.
    FrameSendMsg(items, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    const uint32_t category = Mgr()->GetSelectedCategory();
    if (category == CharClient::ACHIEVEMENT_CATEGORY_NONE)
        return;
    // A search spans many categories, so there is no single one for the header to name.
    if (const uint32_t header = GetChildFrame(ACH_LIST_CHILD_HEADER))
        FrameShow(header, category != CharClient::ACHIEVEMENT_CATEGORY_SEARCH);
    ShowRotationPoints(category);
    // A search returns here with the list still empty; its entries arrive later with the
    // text-ready messages.
    if (category == CharClient::ACHIEVEMENT_CATEGORY_SEARCH)
        RequestSearch();
    else
        AchListForEachAchievement(category, [this](const Content::IAchievementDef* def) { Add(def); });
    // The list frame itself is laid out again too, because the header's height can differ between
    // categories.
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateLayout(items);
}

void CListFrame::ShowRotationPoints(uint32_t categoryId) const {
    const uint32_t frame = GetChildFrame(ACH_LIST_CHILD_POINTS);
    if (!frame)
        return;
    const bool rotating = AchIsRotating(categoryId);
    FrameShow(frame, rotating);
    // Set to 0 for other categories, where the frame is hidden, so no points of an earlier
    // rotation stay behind.
    uint32_t points = 0;
    if (rotating)
        Mgr()->GetCategoryProgress(categoryId, nullptr, nullptr, &points, nullptr);
    CtlInstanceFromFrame<IPointsFrame>(frame)->SetPoints(points);
}

// Every name of the daily and monthly rotations, then of the other
// categories in content order, is decoded apart and matched when it comes
// back.
void CListFrame::RequestSearch() {
    const uint32_t self = ThisFrame();
    // The achievement's id goes along as the slot and comes back with the decoded name, which is
    // how the reply finds its achievement.
    auto request = [self](const Content::IAchievementDef* def) {
        if (def)
            FrameTextRequestDecode(self, TextGetCoded(def->GetTextName()), def->GetDataId());
    };
    // Gathered first and requested afterwards, because the content order mixes the three kinds. A
    // category that counted as both daily and monthly would go with the daily ones.
    std::vector<uint32_t> daily, monthly, others;
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = CnContextGet()->GetNext(ACH_CONTENT_TYPE_CATEGORY, &cursor)) {
        const uint32_t id = static_cast<const Content::IAchievementCategoryDef*>(def)->GetDataId();
        (Mgr()->IsDailyCategory(id) ? daily : Mgr()->IsMonthlyCategory(id) ? monthly : others).push_back(id);
    }
    for (const std::vector<uint32_t>* ids : {&daily, &monthly, &others}) {
        for (uint32_t id : *ids)
            AchListForEachAchievement(id, request);
    }
}

// A name that comes after the player left the search is dropped.
void CListFrame::OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
    const auto* ready = static_cast<const FrameTextReadyMsg*>(param);
    if (!Mgr() || Mgr()->GetSelectedCategory() != CharClient::ACHIEVEMENT_CATEGORY_SEARCH || !ready->text)
        return;
    // Read when the name arrives and not when it was requested, so a late reply is matched against
    // the current search text.
    const char16_t* search = Mgr()->GetSearchText();
    // An empty search text lets every name through.
    if (*search && !StrStrI(ready->text, search))
        return;
    // The lookup may find nothing, which Add skips. A second reply for the same achievement is
    // dropped there as well.
    Add(CnContextGet()->GetAchievement(ready->slot));
    FrameInvalidateLayout(Items());
}

void CListFrame::ScrollToSelected() {
    // Cleared first, so that each way out ends the retries except the one that sets it again.
    m_flags &= ~ACH_LIST_PENDING_SCROLL;
    const uint32_t view = GetView();
    if (!Mgr() || !view)
        return;
    const uint32_t selected = Mgr()->GetSelectedAchievement();
    // With nothing selected the view goes back to the top.
    if (selected == CharClient::ACHIEVEMENT_NONE) {
        CtlViewScrollVerticalTo(view, 0, true);
        return;
    }
    const uint32_t entry = GetEntry(selected);
    // A selected achievement that is not listed leaves the view where it is.
    if (!entry)
        return;
    const FrameRect rect = FrameGetRect(entry);
    // An entry just added has no height until it has been laid out, and scrolling to its empty
    // rectangle would miss it. The bit makes the next advance message try again.
    if (rect.y1 - rect.y0 <= 0) {
        m_flags |= ACH_LIST_PENDING_SCROLL;
        return;
    }
    CtlViewScrollToRect(view, rect);
}

void CListFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    // Costs only a bit test while no scroll is waiting.
    if (m_flags & ACH_LIST_PENDING_SCROLL)
        ScrollToSelected();
}

// The header at the top, the caption bar below it, the list under both.
void CListFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 max = {sized->width, sized->height};
    // Walks down from the upper edge, as y grows upwards. With a height of 700, a header of 64 and
    // a caption bar of 32, the header takes 636 to 700, the bar 604 to 636 and the list 0 to 604.
    float top = sized->y1;
    const Vec2 header = AchChildSize(self, ACH_LIST_CHILD_HEADER, max);
    AchPlace(self, ACH_LIST_CHILD_HEADER, {sized->x0, top - header.y}, {sized->width, header.y});
    top -= header.y;
    const Vec2 bar = AchChildSize(self, ACH_LIST_CHILD_BACKGROUND, max);
    AchPlace(self, ACH_LIST_CHILD_BACKGROUND, {sized->x0, top - bar.y}, {sized->width, bar.y});
    const Vec2 caption = AchChildSize(self, ACH_LIST_CHILD_CAPTION, max);
    AchPlace(self, ACH_LIST_CHILD_CAPTION, {sized->x0 + ACH_LIST_CAPTION_LEFT, top - ACH_LIST_CAPTION_TOP - caption.y},
             caption);
    const Vec2 points = AchChildSize(self, ACH_LIST_CHILD_POINTS, max);
    // Centred on the caption bar's height, so top must still be the bar's upper edge here and is
    // lowered only afterwards.
    AchPlace(self, ACH_LIST_CHILD_POINTS,
             {sized->x1 - ACH_LIST_POINTS_RIGHT - points.x, top - bar.y / 2 - points.y / 2}, points);
    top -= bar.y;
    // The list gets what is left, but at least a height of 1 when header and bar use up all the
    // room.
    AchPlace(self, ACH_LIST_CHILD_DIALOG, {sized->x0, sized->y0}, {sized->width, std::max(1.0f, top - sized->y0)});
}

}  // namespace

}  // namespace Ui::Achievements

void AchListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CListFrame::FrameProc(hdr, param, out);
}
