// The journal's page and its search box.

#include "Game/Ui/Widgets/HintsDialog/HintsDialog.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Text/Text.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/HintsDialog/HintsShared.h"

#include <algorithm>
#include <array>

namespace Ui::HintsDialog {

namespace {

// Builds the journal page and its search box and keeps both laid out. The page creates the search
// box, the list and the category column, then sets up the dialog frame around it if there is one.
// Typing travels from the edit through the search frame into the hint context, not to the list
// directly. Sizes are asked from the inside out, the edit's height deciding the search box's and
// that one the room left for the categories. The y axis points up, so y1 is a frame's top edge.
constexpr uint32_t HINTS_DIALOG_CORNER_ICON = 8;
constexpr uint32_t HINTS_DIALOG_BACKGROUND = 17;
constexpr uint32_t HINTS_DIALOG_BACKGROUND_WIPE = 1;
constexpr uint32_t HINTS_INSET_STYLE = 0x30;
constexpr uint32_t HINTS_CATEGORY_STYLE = 0x30;
constexpr Vec2 HINTS_DIALOG_SIZE = {950, 700};
constexpr float HINTS_COLUMN_WIDTH = 250;
// The column's 250 plus 15 of space.
constexpr float HINTS_LIST_LEFT = 265;
// The vertical space between the search box and the categories, not the one between the columns.
constexpr float HINTS_COLUMN_GAP = 10;
// Space above the edit. The native size adds it and the layout takes it off again, so the two must
// stay in step.
constexpr float HINTS_SEARCH_TOP = 5;
// The edit's notices that carry a new search: changed, Enter.
constexpr uint32_t HINTS_EDIT_NOTIFY_CHANGED = 3;
constexpr uint32_t HINTS_EDIT_NOTIFY_ENTER = 8;

// Wraps a single edit and keeps no copy of its text: each change is read from the edit and passed
// on.
class CSummaryFrame final : public TFrame<CSummaryFrame, ISummaryFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
};

void CSummaryFrame::OnCreate(const void*) {
    const uint32_t edit = FrameCreate(ThisFrame(), HINTS_CHILD_STYLE, HINTS_SEARCH_CHILD_EDIT, CtlEditBoxProc, nullptr);
    // The message parameter is not const, hence the cast. Without an edit there is nothing to
    // prompt, and the frame stays empty.
    if (edit)
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(HINTS_TEXT_SEARCH_PROMPT)),
                     nullptr);
}

// The search holds at most HINTS_SEARCH_MAX_CHARS characters of the edit.
void CSummaryFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->childCode != HINTS_SEARCH_CHILD_EDIT ||
        (notify->notifyId != HINTS_EDIT_NOTIFY_CHANGED && notify->notifyId != HINTS_EDIT_NOTIFY_ENTER))
        return;
    // 15 characters and the terminator. A text of 20 characters reaches the context as at most its
    // first 15.
    std::array<char16_t, HINTS_SEARCH_MAX_CHARS + 1> text{};
    CtlEditGetText(GetChildFrame(HINTS_SEARCH_CHILD_EDIT), text.data(), uint32_t(text.size()));
    // Ends the text even if the edit filled the whole buffer.
    text.back() = 0;
    // Without a context the search is dropped. The buffer lives only until this handler returns.
    if (HintClient::IContext* context = HintContextGet())
        context->SetSearchText(text.data());
}

// Puts the edit at its own height below the top space, across the full width. In a frame 35 high
// with an edit of 30, the edit starts at 35 - 5 - 30 = 0 and fills the rest.
void CSummaryFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    const Vec2 edit = HintsChildSize(self, HINTS_SEARCH_CHILD_EDIT, {sized->width, sized->height});
    HintsPlace(self, HINTS_SEARCH_CHILD_EDIT, {sized->x0, sized->y1 - HINTS_SEARCH_TOP - edit.y},
               {sized->width, edit.y});
}

void CSummaryFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 edit = HintsChildSize(ThisFrame(), HINTS_SEARCH_CHILD_EDIT, {msg->maxWidth, msg->maxHeight});
    msg->answer[0] = edit.x;
    msg->answer[1] = edit.y + HINTS_SEARCH_TOP;
}

// True when the first row has the higher category, false for equal ones. Both items must be
// category rows, since the instances are used without a check.
bool HintsCategoryComesAfter(uint32_t itemA, uint32_t itemB) {
    return CtlInstanceFromFrame<ICategoryFrame>(itemA)->GetCategory() >
           CtlInstanceFromFrame<ICategoryFrame>(itemB)->GetCategory();
}

// The page is also the open dialog 16 for as long as it lives, through its CDialogBase part.
class CHintsDialog final : public TFrame<CHintsDialog, IHintsDialog>, public CDialogBase {
public:
    CHintsDialog() : CDialogBase(HINTS_DIALOG_ID) {}

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    // The dialog frame around the page; 0 outside one.
    uint32_t Dialog() const;
    void CreateCategories();
};

// The children come first, so that they exist when the category changes. A context set to all
// categories is moved to category 0, while any other choice is kept, so the journal opens where
// the player left it.
void CHintsDialog::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, HINTS_CHILD_STYLE, HINTS_DIALOG_CHILD_SEARCH, HintsSummaryProc, nullptr);
    FrameCreate(self, HINTS_CHILD_STYLE, HINTS_DIALOG_CHILD_LIST, HintsListProc, nullptr);
    CreateCategories();
    HintClient::IContext* context = HintContextGet();
    if (context && context->GetCategory() == HintClient::HINT_CATEGORY_ALL)
        context->SetCategory(0);
}

// Each failed creation ends or skips only its own part: without the inset there is no column,
// without the list the inset keeps just its title, and a missing row leaves out one category.
void CHintsDialog::CreateCategories() {
    const uint32_t inset = FrameCreate(ThisFrame(), HINTS_INSET_STYLE, HINTS_DIALOG_CHILD_CATEGORIES, InsetViewProc,
                                       nullptr);
    if (!inset)
        return;
    auto* view = CtlInstanceFromFrame<IInsetView>(inset);
    view->SetTitle(TextGetCoded(HINTS_TEXT_CATEGORIES));
    const uint32_t rows = view->SetContent(HINTS_CHILD_STYLE, 0, CtlFrameListProc, nullptr);
    if (!rows)
        return;
    // The message takes the address of the handler pointer, so the pointer needs a variable.
    FCtlFrameListSortHandler sort = HintsCategoryComesAfter;
    FrameSendMsg(rows, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
    for (uint32_t category = 0; category < HINTS_CATEGORIES; ++category) {
        const uint32_t row = CtlFrameListAddItem(rows, HINTS_CATEGORY_STYLE, category, HintsCategoryProc, nullptr);
        // Must come before the sort: a row answers 9 until its category is set, and rows that all
        // answer 9 would compare as equal.
        if (row)
            CtlInstanceFromFrame<ICategoryFrame>(row)->SetCategory(int32_t(category));
    }
    // Sorts once, after all rows are in.
    FrameSendMsg(rows, CTL_FRAME_LIST_MSG_SORT, nullptr, nullptr);
}

// Looks only at the direct parent and checks its class, so the page can also be used inside
// another kind of frame.
uint32_t CHintsDialog::Dialog() const {
    const uint32_t parent = FrameGetParent(ThisFrame());
    return parent && FrameHasClass(parent, CtlDialogProc) ? parent : 0;
}

// Outside a dialog frame the page has no title, icon or background to set and works without them.
void CHintsDialog::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    const uint32_t dialog = Dialog();
    if (!dialog)
        return;
    CtlDialogSetCornerIcon(dialog, HINTS_DIALOG_CORNER_ICON);
    CtlDialogSetBackground(dialog, HINTS_DIALOG_BACKGROUND);
    CtlDialogSetBackgroundMask(dialog, 0);
    CtlDialogSetBackgroundMask2(dialog, 0);
    CtlDialogSetBackgroundWipe(dialog, HINTS_DIALOG_BACKGROUND_WIPE);
    CtlDialogSetTitle(dialog, TextGetCoded(HINTS_TEXT_TITLE), CTL_DIALOG_KEY_NONE);
}

// The search box above the categories at the left; the list at the right.
void CHintsDialog::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    HintsPlace(self, HINTS_DIALOG_CHILD_LIST, {sized->x0 + HINTS_LIST_LEFT, sized->y0},
               {std::max(1.0f, sized->width - HINTS_LIST_LEFT), sized->height});
    // The height is asked for at the column's fixed width and then used for both the search box
    // and the space below it.
    const Vec2 search = HintsChildSize(self, HINTS_DIALOG_CHILD_SEARCH, {HINTS_COLUMN_WIDTH, sized->height});
    HintsPlace(self, HINTS_DIALOG_CHILD_SEARCH, {sized->x0, sized->y1 - search.y}, {HINTS_COLUMN_WIDTH, search.y});
    // With a page from 0 to 700 and a search box of 35, the categories end at 700 - 35 - 10 = 655.
    const float categoriesTop = sized->y1 - search.y - HINTS_COLUMN_GAP;
    HintsPlace(self, HINTS_DIALOG_CHILD_CATEGORIES, {sized->x0, sized->y0},
               {HINTS_COLUMN_WIDTH, std::max(1.0f, categoriesTop - sized->y0)});
}

// 950 by 700 with the dialog frame's margins.
void CHintsDialog::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Stays zero outside a dialog frame, so the page then asks for the full 950 by 700.
    float margins[4] = {};
    if (const uint32_t dialog = Dialog())
        CtlDialogGetMargins(dialog, margins);
    // Entries 0 and 2 count against the width, 1 and 3 against the height. Margins of 10, 20, 10
    // and 40 give 930 by 640. The offered maximum is not consulted.
    msg->answer[0] = HINTS_DIALOG_SIZE.x - margins[0] - margins[2];
    msg->answer[1] = HINTS_DIALOG_SIZE.y - margins[1] - margins[3];
}

}  // namespace

}  // namespace Ui::HintsDialog

void HintsDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::HintsDialog::CHintsDialog::FrameProc(hdr, param, out);
}

// The page passes this procedure to FrameCreate for its search child. It stands outside the
// namespaces because the header declares it there.
void HintsSummaryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::HintsDialog::CSummaryFrame::FrameProc(hdr, param, out);
}
