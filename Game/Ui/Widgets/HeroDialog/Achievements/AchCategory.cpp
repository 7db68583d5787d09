/*
 * Draws a category row and, nested in it, a small frame for the completion percentage. The row's
 * OnCreate builds the child frames, SetCategory stores the id, and Refresh fills the children from
 * the content definition. The selected category is kept by the achievement manager, not by the
 * row: a click passes the row's id to it, and IsSelected compares the two. Manager notices arrive
 * through the subscription and lead to Refresh or to a new highlight. The percentage frame has no
 * subscription, so it relies on the row to tell it when to read progress again.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchCategory.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

#include <algorithm>

uint32_t AchCategoryPercent(uint32_t completed, uint32_t total) {
    // The product is formed in 64 bits because completed * 100 can exceed 32 bits. 2 of 3 gives
    // 200 / 3 = 66, and a zero total is answered before the division.
    return total ? uint32_t(uint64_t(completed) * 100 / total) : 0;
}

namespace Ui::Achievements {

namespace {

constexpr uint32_t ACH_CATEGORY_HIGHLIGHT_STYLE = FRAME_STYLE_ROOT_CHILD;
constexpr float ACH_CATEGORY_ICON_ART = 64;
// The side at which the icon is placed; ACH_CATEGORY_ICON_ART is the size handed over with the art
// and is separate from it.
constexpr float ACH_CATEGORY_ICON_SIDE = 32;
constexpr int32_t ACH_CATEGORY_NAME_STYLE = 18;
constexpr int32_t ACH_STATUS_TEXT_STYLE = 6;
constexpr float ACH_CATEGORY_INSET_LEFT = 5;
constexpr float ACH_CATEGORY_INSET_Y = 2;
constexpr float ACH_CATEGORY_GAP = 5;

class CCategoryStatusFrame final : public TFrame<CCategoryStatusFrame, ICategoryStatusFrame> {
public:
    void OnCreate(const void*) { AchTextCreate(ThisFrame(), ACH_STATUS_CHILD_TEXT, 0, ACH_STATUS_TEXT_STYLE); }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    void SetCategory(uint32_t categoryId) override;
    void Refresh() override;

private:
    uint32_t m_categoryId = CharClient::ACHIEVEMENT_CATEGORY_NONE;
};

void CCategoryStatusFrame::SetCategory(uint32_t categoryId) {
    // The id starts as ACHIEVEMENT_CATEGORY_NONE, so setting that value on a new frame also
    // returns here without a read.
    if (categoryId == m_categoryId)
        return;
    m_categoryId = categoryId;
    Refresh();
}

// Shown only while the percentage is not 0.
void CCategoryStatusFrame::Refresh() {
    const uint32_t text = GetChildFrame(ACH_STATUS_CHILD_TEXT);
    CharClient::IAchievementMgr* mgr = AchMgr();
    if (!text)
        return;
    // Both counts start at 0, so without a manager the percentage is 0 and the text is hidden.
    uint32_t total = 0, completed = 0;
    if (mgr)
        mgr->GetCategoryProgress(m_categoryId, &total, &completed, nullptr, nullptr);
    const uint32_t percent = AchCategoryPercent(completed, total);
    // The test is on the rounded value: 1 of 200 gives 0 and stays hidden, 2 of 200 shows 1.
    FrameShow(text, percent != 0);
    if (percent)
        CtlTextSetCodedText(text, TextFormat(ACH_STATUS_TEXT_PERCENT, TEXT_PARAM_NUMERIC1, percent, TEXT_PARAM_END));
    FrameInvalidateNativeSize(ThisFrame());
}

void CCategoryStatusFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const Vec2 text = AchChildSize(ThisFrame(), ACH_STATUS_CHILD_TEXT, {sized->width, sized->height});
    // Centred across the width and flush with y1, the upper edge, since y grows upwards and a
    // child is placed by its lower left corner.
    AchPlace(ThisFrame(), ACH_STATUS_CHILD_TEXT, {sized->x0 + (sized->width - text.x) / 2, sized->y1 - text.y}, text);
}

void CCategoryStatusFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 text = AchChildSize(ThisFrame(), ACH_STATUS_CHILD_TEXT, {msg->maxWidth, msg->maxHeight});
    msg->answer[0] = text.x;
    msg->answer[1] = text.y;
}

class CCategoryFrame final : public TFrame<CCategoryFrame, ICategoryFrame>, public CharClient::IAchievementMgrNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // ICategoryFrame
    uint32_t GetCategoryId() const override { return m_categoryId; }
    void SetCategory(uint32_t categoryId) override;

    // CharClient::IAchievementMgrNotify
    void OnAchievementEvent(uint32_t) override { Refresh(); }
    // The achievement id is ignored in both notices: the row does not check whether the
    // achievement belongs to its category and simply reads everything again.
    void OnAchievementDone(uint32_t) override { Refresh(); }
    void OnSelectedCategoryChanged(uint32_t, uint32_t) override;

private:
    CharClient::IAchievementMgr* Mgr() const { return m_subscription.Get(); }
    bool IsSelected() const;
    void Highlight(bool on) const;
    void Refresh();

    // Source of the manager pointer as well as of the notices. Mgr() can be null, so its callers
    // test it first.
    CAchMgrSubscription m_subscription{this};
    uint32_t m_categoryId = CharClient::ACHIEVEMENT_CATEGORY_NONE;
};

void CCategoryFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, ACH_MOUSE_BUTTONS);
    if (const uint32_t highlight = FrameCreate(self, ACH_CATEGORY_HIGHLIGHT_STYLE, ACH_CATEGORY_CHILD_HIGHLIGHT,
                                               EntryHighlightProc, nullptr)) {
        // The highlight lies on layer 0, beneath the icon (1), the name (2) and the status (3). It
        // and the status have the mouse turned off, which leaves hovering and clicking to the row
        // itself.
        FrameSetLayer(highlight, 0);
        FrameEnableMouse(highlight, 0);
    }
    AchImageSetArt(AchImageCreate(self, ACH_CATEGORY_CHILD_ICON, 1), ACH_CATEGORY_ART_ICON, ACH_CATEGORY_ICON_ART);
    AchTextCreate(self, ACH_CATEGORY_CHILD_NAME, 2, ACH_CATEGORY_NAME_STYLE);
    if (const uint32_t status =
            FrameCreate(self, ACH_CHILD_STYLE, ACH_CATEGORY_CHILD_STATUS, AchCategoryStatusProc, nullptr)) {
        FrameSetLayer(status, 3);
        FrameEnableMouse(status, 0);
    }
    // No category is set yet at this point, so this puts the new highlight into its off state.
    Highlight(IsSelected());
}

bool CCategoryFrame::IsSelected() const {
    // The check against ACHIEVEMENT_CATEGORY_NONE keeps a row without a category from counting as
    // selected when the manager reports that same value.
    return Mgr() && m_categoryId != CharClient::ACHIEVEMENT_CATEGORY_NONE &&
           Mgr()->GetSelectedCategory() == m_categoryId;
}

void CCategoryFrame::Highlight(bool on) const {
    // The message carries the address of a uint32_t, so the bool is widened into a local first.
    uint32_t flag = on;
    if (const uint32_t highlight = GetChildFrame(ACH_CATEGORY_CHILD_HIGHLIGHT))
        FrameSendMsg(highlight, ENTRY_HIGHLIGHT_MSG_SET, &flag, nullptr);
}

void CCategoryFrame::SetCategory(uint32_t categoryId) {
    m_categoryId = categoryId;
    // Refresh does not touch the highlight, so a row given another category has to settle it here.
    Highlight(IsSelected());
    Refresh();
}

// A row whose category content lacks shows nothing.
void CCategoryFrame::Refresh() {
    if (m_categoryId == CharClient::ACHIEVEMENT_CATEGORY_NONE)
        return;
    const Content::IAchievementCategoryDef* categoryDef = CnContextGet()->GetAchievementCategory(m_categoryId);
    ASSERTMSG(categoryDef, "categoryDef != NULL");
    if (!categoryDef)
        return;
    AchImageSetNamed(GetChildFrame(ACH_CATEGORY_CHILD_ICON), categoryDef->GetFileIcon().m_str, ACH_CATEGORY_ICON_ART);
    if (const uint32_t name = GetChildFrame(ACH_CATEGORY_CHILD_NAME))
        CtlTextSetCodedText(name, TextGetCoded(categoryDef->GetTextName()));
    if (const uint32_t status = GetChildFrame(ACH_CATEGORY_CHILD_STATUS)) {
        const bool rotating = AchIsRotating(m_categoryId);
        // Visibility has two levels: the row shows the status frame for rotating categories, and
        // that frame hides its own text at 0 percent.
        FrameShow(status, rotating);
        auto* frame = CtlInstanceFromFrame<ICategoryStatusFrame>(status);
        frame->SetCategory(m_categoryId);
        // SetCategory returns early for an unchanged id, so without this call a progress notice
        // would leave the old percentage standing.
        frame->Refresh();
    }
    // A new name or percentage can change the height the row asks for as well as the places of its
    // children, so both are invalidated.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    // The row does not set its highlight here; it follows the manager through
    // OnSelectedCategoryChanged.
    if (Mgr() && m_categoryId != CharClient::ACHIEVEMENT_CATEGORY_NONE)
        Mgr()->SetSelectedCategory(m_categoryId);
}

// The selected row stays highlighted when the cursor leaves it.
void CCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param means that the cursor has left the row.
    Highlight(param != nullptr || IsSelected());
}

void CCategoryFrame::OnSelectedCategoryChanged(uint32_t, uint32_t) {
    // Under the cursor the highlight stays as it is, and the mouse-over message sent on leaving
    // settles it later. Both ids in the notice are ignored, because IsSelected asks the manager.
    if (!FrameIsMouseOver(ThisFrame()))
        Highlight(IsSelected());
}

// The icon at the left, the percentage at the right, the name between,
// all vertically centred.
void CCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const float middle = (sized->y0 + sized->y1) / 2;
    const Vec2 max = {sized->width, sized->height - 2 * ACH_CATEGORY_INSET_Y};
    AchPlace(self, ACH_CATEGORY_CHILD_HIGHLIGHT, {sized->x0, sized->y0}, {sized->width, sized->height});
    const float left = sized->x0 + ACH_CATEGORY_INSET_LEFT;
    AchPlace(self, ACH_CATEGORY_CHILD_ICON, {left, middle - ACH_CATEGORY_ICON_SIDE / 2},
             {ACH_CATEGORY_ICON_SIDE, ACH_CATEGORY_ICON_SIDE});
    const Vec2 status = AchChildSize(self, ACH_CATEGORY_CHILD_STATUS, max);
    AchPlace(self, ACH_CATEGORY_CHILD_STATUS, {sized->x1 - status.x, middle - status.y / 2}, status);
    const float nameLeft = left + ACH_CATEGORY_ICON_SIDE + ACH_CATEGORY_GAP;
    // The gap before the status is taken only if the status has a width. In a row 200 wide the
    // name starts at 42; a status 30 wide leaves it 200 - 35 - 42 = 123, no status leaves 158.
    const float statusRoom = status.x > 0 ? status.x + ACH_CATEGORY_GAP : 0;
    const Vec2 name = AchChildSize(self, ACH_CATEGORY_CHILD_NAME, {sized->x1 - statusRoom - nameLeft, max.y});
    AchPlace(self, ACH_CATEGORY_CHILD_NAME, {nameLeft, middle - name.y / 2}, name);
}

void CCategoryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 max = {msg->maxWidth, msg->maxHeight};
    const Vec2 status = AchChildSize(self, ACH_CATEGORY_CHILD_STATUS, max);
    // Both gaps are subtracted here even if the status has no width, so the name is then measured
    // 5 narrower than the layout lets it be.
    const float textRoom = max.x - ACH_CATEGORY_INSET_LEFT - ACH_CATEGORY_ICON_SIDE - 2 * ACH_CATEGORY_GAP - status.x;
    const Vec2 name = AchChildSize(self, ACH_CATEGORY_CHILD_NAME, {textRoom, max.y});
    msg->answer[0] = msg->maxWidth;
    // The tallest child decides, with the icon as the lower limit: a name 20 high and a status 14
    // high still give 32 + 4 = 36.
    msg->answer[1] = std::max({ACH_CATEGORY_ICON_SIDE, name.y, status.y}) + 2 * ACH_CATEGORY_INSET_Y;
}

}  // namespace

}  // namespace Ui::Achievements

// The class sits in an unnamed namespace, so code elsewhere creates the row through this function
// and talks to it through ICategoryFrame.
void AchCategoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CCategoryFrame::FrameProc(hdr, param, out);
}

void AchCategoryStatusProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Achievements::CCategoryStatusFrame::FrameProc(hdr, param, out);
}
