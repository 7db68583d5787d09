/*
 * Builds the death breakdown page: a drop list of three views above an inset that holds the chosen
 * one. Creation makes both children, fills the drop list and selects an entry; the selection
 * notice comes back to the page, which destroys the old content and makes the view for the new
 * choice. The page fills the single lists itself, while the attackers' columns fill themselves as
 * they are created. No choice or row is stored here, as the drop list's selection is read again at
 * each rebuild.
 */
#include "Game/Ui/Widgets/DeathBreakdown/DeathBreakdownMain.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/DeathBreakdown/DeathBreakdownMultiSkillList.h"

namespace {

constexpr uint32_t DEATH_BREAKDOWN_DROP_LIST_STYLE = 0x30;
constexpr uint32_t DEATH_BREAKDOWN_INSET_STYLE = 0x30;
constexpr uint32_t DEATH_BREAKDOWN_CONTENT_STYLE = 0x30;
constexpr uint32_t DEATH_BREAKDOWN_LIST_VIEW_STYLE = 0x11000;
constexpr uint32_t DEATH_BREAKDOWN_COLUMNS_VIEW_STYLE = 0x1400;
constexpr float DEATH_BREAKDOWN_PAGE_TOP = 5;
constexpr float DEATH_BREAKDOWN_PAGE_GAP = 10;
// The native size is made of these constants and the drop list's height, not of the content, so
// changing the view leaves the page's size alone.
constexpr float DEATH_BREAKDOWN_PAGE_WIDTH = 500;
constexpr float DEATH_BREAKDOWN_PAGE_VIEW_HEIGHT = 400;

}  // namespace

namespace Ui::DeathBreakdown {

class CDeathBreakdownDialogPage final : public TFrame<CDeathBreakdownDialogPage, IDeathBreakdownDialogPage> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The title and background are set on the parent, so the page has to be a direct child of
        // its dialog.
        const uint32_t dialog = FrameGetParent(self);
        CtlDialogSetTitle(dialog, TextGetCoded(DEATH_BREAKDOWN_TEXT_TITLE), 0);
        CtlDialogSetBackground(dialog, DEATH_BREAKDOWN_DIALOG_BACKGROUND);
        // The inset must exist before the selection at the end of this function: Rebuild returns
        // at once if either child is missing, and the page would open empty.
        const uint32_t inset =
            FrameCreate(self, DEATH_BREAKDOWN_INSET_STYLE, DEATH_BREAKDOWN_PAGE_CHILD_INSET, InsetViewProc, nullptr);
        if (inset)
            CtlInstanceFromFrame<IInsetView>(inset)->SetTitleBarShown(false);
        const uint32_t dropList = FrameCreate(self, DEATH_BREAKDOWN_DROP_LIST_STYLE,
                                              DEATH_BREAKDOWN_PAGE_CHILD_DROP_LIST, UiDropListProc, nullptr);
        if (!dropList)
            return;
        // Indexed by display type, so the captions must stand in the order of the codes 0, 1 and
        // 2. The same index becomes the entry's value, on which Rebuild switches.
        const uint32_t captions[DEATH_BREAKDOWN_DISPLAY_TYPES] = {
            DEATH_BREAKDOWN_TEXT_RECENT_HITS, DEATH_BREAKDOWN_TEXT_TOP_SKILLS, DEATH_BREAKDOWN_TEXT_TOP_ATTACKERS};
        for (uint32_t type = 0; type < DEATH_BREAKDOWN_DISPLAY_TYPES; ++type)
            CtlDropListAddEntry(dropList, type, TextGetCoded(captions[type]));
        // The drop list tells of the selection: the page opens on it.
        CtlDropListSelect(dropList, DEATH_BREAKDOWN_TOP_SKILLS);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        // Both the child and the kind of notice are checked, so that nothing but a new selection
        // destroys and remakes the content.
        if (msg->childCode == DEATH_BREAKDOWN_PAGE_CHILD_DROP_LIST && msg->notifyId == CTL_DROP_LIST_NOTIFY_SELECTION)
            Rebuild();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        // One rect is passed from child to child: the top space comes off, the drop list is
        // placed, the gap comes off, and the inset gets the rest. The order of the calls is thus
        // the order on the page.
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, DEATH_BREAKDOWN_PAGE_TOP);
        if (const uint32_t dropList = GetChildFrame(DEATH_BREAKDOWN_PAGE_CHILD_DROP_LIST))
            FrameSetMargins(dropList, 0x114, &rect, nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, DEATH_BREAKDOWN_PAGE_GAP);
        if (const uint32_t inset = GetChildFrame(DEATH_BREAKDOWN_PAGE_CHILD_INSET))
            FrameSetMargins(inset, 0x60, &rect, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t dropList = GetChildFrame(DEATH_BREAKDOWN_PAGE_CHILD_DROP_LIST);
        const float listHeight = dropList ? FrameGetNativeSizeFit(dropList, {msg->maxWidth, msg->maxHeight}).y : 0;
        msg->answer[0] = DEATH_BREAKDOWN_PAGE_WIDTH;
        // A drop list 24 high, for example, gives a page of 500 by 434; without a drop list its
        // height counts as 0.
        msg->answer[1] = listHeight + DEATH_BREAKDOWN_PAGE_GAP + DEATH_BREAKDOWN_PAGE_VIEW_HEIGHT;
    }

private:
    // Each choice shows the log as it is now: the content is made anew.
    void Rebuild() {
        const uint32_t insetFrame = GetChildFrame(DEATH_BREAKDOWN_PAGE_CHILD_INSET);
        const uint32_t dropList = GetChildFrame(DEATH_BREAKDOWN_PAGE_CHILD_DROP_LIST);
        if (!insetFrame || !dropList)
            return;
        IInsetView* inset = CtlInstanceFromFrame<IInsetView>(insetFrame);
        // The old content has to go first, since MakeContent asserts that the inset is empty and
        // makes nothing if it is not.
        if (const uint32_t content = inset->GetContentFrame())
            FrameDestroy(content);
        const uint32_t displayType = CtlDropListGetSelectionValue(dropList);
        switch (displayType) {
        case DEATH_BREAKDOWN_RECENT_HITS:
        case DEATH_BREAKDOWN_TOP_SKILLS: {
            ISkillList* list = MakeContent(inset, DEATH_BREAKDOWN_LIST_VIEW_STYLE, DeathBreakdownSkillListProc);
            if (!list)
                return;
            if (displayType == DEATH_BREAKDOWN_RECENT_HITS)
                list->ShowRecentHits();
            else
                list->ShowTopSkills();
            break;
        }
        // The columns ask for their own rows when they are created, so there is no list to fill
        // here and the answer is dropped.
        case DEATH_BREAKDOWN_TOP_ATTACKERS:
            MakeContent(inset, DEATH_BREAKDOWN_COLUMNS_VIEW_STYLE, DeathBreakdownMultiSkillListProc);
            break;
        default:
            ASSERT_SWITCH_DEFAULT(displayType);
            break;
        }
    }
    static ISkillList* MakeContent(IInsetView* inset, uint32_t viewStyle, FFrameProc proc) {
        const uint32_t pageFrameId = inset->GetContentFrame();
        ASSERTMSG(!pageFrameId, "!pageFrameId");
        if (pageFrameId)
            return nullptr;
        const uint32_t content = inset->SetContent(DEATH_BREAKDOWN_CONTENT_STYLE, viewStyle, proc, nullptr);
        // Only the single list's procedure has an ISkillList behind its frame, so the cast is tied
        // to it. For the columns null is the normal answer and does not mean that creation failed.
        return content && proc == DeathBreakdownSkillListProc ? static_cast<ISkillList*>(FrameGetObject(content))
                                                               : nullptr;
    }
};

}  // namespace Ui::DeathBreakdown

void DeathBreakdownDialogPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DeathBreakdown::CDeathBreakdownDialogPage::FrameProc(hdr, param, out);
}
