// The achievements page's summary: the total points, the title the
// character displays, and the search box.

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

#include <algorithm>
#include <array>

namespace Ui::Achievements {

namespace {

constexpr int32_t ACH_SUMMARY_CAPTION_STYLE = 9;
// The largest size, which has no icon of its own, in the colour of earned points.
constexpr uint32_t ACH_SUMMARY_POINTS_SIZE = 2;
constexpr uint32_t ACH_SUMMARY_POINTS_COLOUR = 1;
constexpr float ACH_SUMMARY_SEARCH_GAP = 5;
constexpr uint32_t ACH_SUMMARY_CONTROL_STYLE = 0x30;
// The edit's notices that carry a new search: changed, Enter.
constexpr uint32_t ACH_SUMMARY_EDIT_CHANGED = 3;
constexpr uint32_t ACH_SUMMARY_EDIT_ENTER = 8;
// Top to bottom. Layout and natural size both walk this list, so a child added here is placed and
// measured alike; one left out is neither.
constexpr uint32_t ACH_SUMMARY_CHILD_ORDER[] = {ACH_SUMMARY_CHILD_CAPTION, ACH_SUMMARY_CHILD_POINTS,
                                                ACH_SUMMARY_CHILD_TITLES, ACH_SUMMARY_CHILD_SEARCH};

// The frame that joins the three controls to the player and the manager. It keeps no copy of the
// points, title or search text: each is read from its source when shown or from its control when
// the user changes it.
class CSummaryFrame final : public TFrame<CSummaryFrame, ISummaryFrame>, public CharClient::IAchievementMgrNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // CharClient::IAchievementMgrNotify
    void OnPointsChanged(uint32_t, uint32_t, uint32_t) override { ShowPoints(); }

private:
    CharClient::IAchievementMgr* Mgr() const { return m_subscription.Get(); }
    void CreateTitles() const;
    void ShowPoints() const;
    void OnTitlePicked() const;
    void OnSearchChanged() const;

    // Subscribes while the frame object is being built, before OnCreate has made any child, and
    // unsubscribes with its destruction. Points that change before the display exists are
    // harmless, as ShowPoints then finds no child.
    CAchMgrSubscription m_subscription{this};
};

void CSummaryFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t caption = AchTextCreate(self, ACH_SUMMARY_CHILD_CAPTION, 0, ACH_SUMMARY_CAPTION_STYLE))
        CtlTextSetCodedText(caption, TextGetCoded(ACH_SUMMARY_TEXT_CAPTION));
    // The returned display is not kept; ShowPoints looks it up by its child code, so it has to be
    // called after this line.
    AchPointsCreate(self, ACH_SUMMARY_CHILD_POINTS, 0, ACH_SUMMARY_POINTS_SIZE, ACH_SUMMARY_POINTS_COLOUR);
    ShowPoints();
    CreateTitles();
    if (const uint32_t edit =
            FrameCreate(self, ACH_SUMMARY_CONTROL_STYLE, ACH_SUMMARY_CHILD_SEARCH, CtlEditBoxProc, nullptr))
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(ACH_SUMMARY_TEXT_SEARCH_PROMPT)),
                     nullptr);
}

// No title first, then every title the account owns; the displayed one is
// selected.
void CSummaryFrame::CreateTitles() const {
    const uint32_t list =
        FrameCreate(ThisFrame(), ACH_SUMMARY_CONTROL_STYLE, ACH_SUMMARY_CHILD_TITLES, UiDropListProc, nullptr);
    if (!list)
        return;
    // Entry 0 stands for no title throughout: it is the fallback selection below, and
    // OnTitlePicked takes it as the request to clear.
    CtlDropListAddEntry(list, 0, TextGetCoded(ACH_SUMMARY_TEXT_NO_TITLE));
    CharClient::CPlayer* player = AchControlledPlayer();
    const CharClient::CAccountMgr* account = player ? player->GetAccountMgr() : nullptr;
    // GetNext moves the cursor on with each call and ends the loop with null. The cast below rests
    // on the type asked for, which must stay that of titles.
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = CnContextGet()->GetNext(ACH_CONTENT_TYPE_TITLE, &cursor)) {
        const auto* title = static_cast<const Content::ITitleDef*>(def);
        // Without a player or account no title passes, and the list holds just its first entry.
        if (account && account->IsTitleUnlocked(title->GetDataId()))
            CtlDropListAddEntry(list, title->GetDataId(), TextGetCoded(title->GetTextTitle()));
    }
    const uint32_t current = player ? player->GetTitle() : 0;
    // The displayed title may be absent from the list, for example when the account does not count
    // it as unlocked; the first entry is then selected.
    CtlDropListSelect(list, CtlDropListHasEntry(list, current) ? current : 0);
}

// Serves both the first display and each change of points. Without a manager, or once the player
// that owned it has gone, it shows 0.
void CSummaryFrame::ShowPoints() const {
    if (IPointsFrame* points = AchPointsGet(ThisFrame(), ACH_SUMMARY_CHILD_POINTS))
        points->SetPoints(Mgr() ? Mgr()->GetTotalPoints() : 0);
}

void CSummaryFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->childCode == ACH_SUMMARY_CHILD_TITLES && notify->notifyId == CTL_DROP_LIST_NOTIFY_SELECTION)
        OnTitlePicked();
    else if (notify->childCode == ACH_SUMMARY_CHILD_SEARCH &&
             (notify->notifyId == ACH_SUMMARY_EDIT_CHANGED || notify->notifyId == ACH_SUMMARY_EDIT_ENTER))
        OnSearchChanged();
}

// The picked title becomes the displayed one; the first entry clears it.
void CSummaryFrame::OnTitlePicked() const {
    CharClient::CPlayer* player = AchControlledPlayer();
    uint32_t titleId = 0;
    // Nothing is sent when the list has no selection or the picked title is already the displayed
    // one, so selecting the current entry again costs no request.
    if (!player || !CtlDropListGetSelection(GetChildFrame(ACH_SUMMARY_CHILD_TITLES), &titleId) ||
        titleId == player->GetTitle())
        return;
    if (titleId)
        player->RequestSelectTitle(titleId);
    else
        player->RequestClearTitle();
}

// The search holds at most ACH_SEARCH_MAX_CHARS characters of the edit.
void CSummaryFrame::OnSearchChanged() const {
    // One element more than the limit, for the terminator. The full size goes to the edit, and the
    // last element is set to 0 afterwards, so the text ends within the array whatever the edit
    // wrote.
    std::array<char16_t, ACH_SEARCH_MAX_CHARS + 1> text{};
    CtlEditGetText(GetChildFrame(ACH_SUMMARY_CHILD_SEARCH), text.data(), uint32_t(text.size()));
    text.back() = 0;
    // The text lives on this call's stack, so the pointer is good only until the method returns.
    if (Mgr())
        Mgr()->SetSearchText(text.data());
}

// Top to bottom: the caption and the points centred, the title list and,
// 5 below it, the search box across the width.
void CSummaryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    // Here y grows upwards, so the walk starts at y1 and subtracts. From 200, with heights 20, 57,
    // 24 and 24, the caption lands at 180, the points at 123, the titles at 99 and, after the gap
    // of 5, the search at 70.
    float top = sized->y1;
    for (uint32_t code : ACH_SUMMARY_CHILD_ORDER) {
        if (code == ACH_SUMMARY_CHILD_SEARCH)
            top -= ACH_SUMMARY_SEARCH_GAP;
        const Vec2 size = AchChildSize(self, code, {sized->width, sized->height});
        const bool centred = code == ACH_SUMMARY_CHILD_CAPTION || code == ACH_SUMMARY_CHILD_POINTS;
        // A centred child keeps its natural width and is moved in by half the rest: 100 wide in
        // 300 starts 100 from the left. The others take the full width, which makes that offset 0.
        const float width = centred ? size.x : sized->width;
        AchPlace(self, code, {sized->x0 + (sized->width - width) / 2, top - size.y}, {width, size.y});
        top -= size.y;
    }
}

void CSummaryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The height starts with the one gap that the layout subtracts before the search box; the two
    // must stay equal or the last child would not fit the natural height. The width is that of the
    // widest child.
    float width = 0, height = ACH_SUMMARY_SEARCH_GAP;
    for (uint32_t code : ACH_SUMMARY_CHILD_ORDER) {
        const Vec2 size = AchChildSize(ThisFrame(), code, {msg->maxWidth, msg->maxHeight});
        width = std::max(width, size.x);
        height += size.y;
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

}  // namespace

}  // namespace Ui::Achievements

void AchSummaryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CSummaryFrame::FrameProc(hdr, param, out);
}
