// The journal's hint list: the hints of the chosen category in the hint
// context's order, or the hints whose decoded title holds the search text,
// one entry each in a scrolling frame list; scrolled to the chosen hint
// once its entry has a height.

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Widgets/Hint/HintFrames.h"
#include "Game/Ui/Widgets/HintsDialog/HintsDialog.h"
#include "Game/Ui/Widgets/HintsDialog/HintsShared.h"

namespace Ui::HintsDialog {

namespace {

// Keeps a scrolling list of entries in step with the hint context's category. Creation builds a
// dialog whose page is a scroll view around a frame list, then fills it; each category change
// reported by the context clears and fills it again. A plain category adds its entries straight
// away, while a search only requests titles and adds an entry when a decoded one matches. Hint ids
// serve both as item codes and as request slots, so an answer finds its hint again.
constexpr uint32_t HINTS_LIST_DIALOG_STYLE = CTL_DIALOG_STYLE_INTERIOR;
constexpr uint32_t HINTS_LIST_VIEW_STYLE = 0x15020;
constexpr int32_t HINTS_LIST_LAYER = 1;
constexpr float HINTS_LIST_MARGINS[4] = {0, 0, -10, 0};
// Set while the chosen hint has an entry that is still without height.
constexpr uint32_t HINTS_LIST_PENDING_SCROLL = 1u << 0;

class CListFrame final : public TFrame<CListFrame, IListFrame>, public HintClient::IHintContextNotify {
public:
    CListFrame();
    ~CListFrame();
    CListFrame(const CListFrame&) = delete;
    CListFrame& operator=(const CListFrame&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // IListFrame
    uint32_t GetEntry(uint32_t hintId) const override;
    uint32_t GetView() const override;

    // HintClient::IHintContextNotify
    void OnHintCategoryChanged(int32_t) override { Fill(); }

private:
    uint32_t Items() const;
    void Add(const Content::IHintDef& hintDef) const;
    void Fill();
    void ScrollToSelected();

    uint32_t m_flags = 0;
};

// Registration comes before OnCreate(), so a change may arrive when there is no list yet; Fill()
// then returns at once.
CListFrame::CListFrame() {
    if (HintClient::IContext* context = HintContextGet())
        context->AddNotify(this);
}

CListFrame::~CListFrame() {
    // The context is looked up anew and may be gone by now. If it is there, it must drop this
    // pointer before the object dies.
    if (HintClient::IContext* context = HintContextGet())
        context->RemoveNotify(this);
}

void CListFrame::OnCreate(const void*) {
    CtlViewFrameRecord content = {HINTS_CHILD_STYLE, CtlFrameListProc, nullptr};
    const uint32_t dialog = CtlDialogCreate(ThisFrame(), HINTS_LIST_DIALOG_STYLE, HINTS_LIST_CHILD_FRAME,
                                            HINTS_LIST_VIEW_STYLE, CtlScrollViewProc, &content);
    if (!dialog)
        return;
    FrameSetLayer(dialog, HINTS_LIST_LAYER);
    CtlDialogSetMargins(dialog, HINTS_LIST_MARGINS);
    // The context reports changes only, so the first fill is done by hand. The scroll comes
    // second, because it needs the entry to exist.
    Fill();
    ScrollToSelected();
}

// Answers 0 as long as the inner dialog does not exist; Items() and GetEntry() pass that 0 on, so
// their callers check only the last result.
uint32_t CListFrame::GetView() const {
    const uint32_t dialog = GetChildFrame(HINTS_LIST_CHILD_FRAME);
    return dialog ? CtlDialogGetPage(dialog) : 0;
}

uint32_t CListFrame::Items() const {
    const uint32_t view = GetView();
    return view ? CtlViewGetContentFrameId(view) : 0;
}

uint32_t CListFrame::GetEntry(uint32_t hintId) const {
    const uint32_t items = Items();
    return items ? CtlFrameListGetItemFrameId(items, hintId) : 0;
}

// A hint already listed is not listed again.
void CListFrame::Add(const Content::IHintDef& hintDef) const {
    const uint32_t items = Items();
    const uint32_t hintId = hintDef.GetDataId();
    // A search typed further before its titles came back has requested the same title twice; the
    // second answer finds the entry by its id and stops here.
    if (!items || CtlFrameListGetItemFrameId(items, hintId))
        return;
    if (const uint32_t entry = CtlFrameListAddItem(items, HINTS_CHILD_STYLE, hintId, HintsEntryProc, nullptr))
        CtlInstanceFromFrame<IEntryFrame>(entry)->SetHint(&hintDef);
}

// A search asks for every hint's title; the titles come back one by one.
void CListFrame::Fill() {
    const uint32_t items = Items();
    HintClient::IContext* context = HintContextGet();
    if (!items || !context)
        return;
    // Clearing comes before the category is looked at, so the old entries also go when the new
    // category has no hints.
    FrameSendMsg(items, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    const int32_t category = context->GetCategory();
    uint32_t iterator = 0;
    if (category == HintClient::HINT_CATEGORY_SEARCH) {
        // The hint id travels with the request and comes back as ready->slot, the only link from a
        // decoded text to its hint.
        while (const Content::IHintDef* hintDef = context->FindNextHint(HintClient::HINT_CATEGORY_ALL, &iterator))
            FrameTextRequestDecode(ThisFrame(), TextGetCoded(hintDef->GetTextSubject()), hintDef->GetDataId());
    } else if (category != HintClient::HINT_CATEGORY_ALL) {
        // With HINT_CATEGORY_ALL as the chosen category neither branch runs, and the list stays
        // empty.
        while (const Content::IHintDef* hintDef = context->FindNextHint(category, &iterator))
            Add(*hintDef);
    }
    FrameInvalidateLayout(items);
}

// A title that comes after the player left the search is dropped.
void CListFrame::OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
    const auto* ready = static_cast<const FrameTextReadyMsg*>(param);
    HintClient::IContext* context = HintContextGet();
    if (!context || context->GetCategory() != HintClient::HINT_CATEGORY_SEARCH)
        return;
    const Content::IHintDef* hintDef = HintDefGet(ready->slot);
    const char16_t* search = context->GetSearchText();
    // The title is held against the search text of this moment, not the one that was current when
    // the title was requested. The text may stand anywhere in the title, in either case; a null
    // search text lets each title pass.
    if (!hintDef || !ready->text || (search && !StrStrI(ready->text, search)))
        return;
    Add(*hintDef);
    FrameInvalidateLayout(Items());
}

void CListFrame::ScrollToSelected() {
    // Cleared first, so that every way out ends the wait except the one below that sets the flag
    // again.
    m_flags &= ~HINTS_LIST_PENDING_SCROLL;
    HintClient::IContext* context = HintContextGet();
    const uint32_t view = GetView();
    if (!context || !view)
        return;
    const Content::IHintDef* selected = context->GetSelectedHint();
    if (!selected) {
        CtlViewScrollVerticalTo(view, 0, true);
        return;
    }
    const uint32_t entry = GetEntry(selected->GetDataId());
    // A chosen hint that is not listed, such as one of another category, leaves the view where it
    // is and is not tried again.
    if (!entry)
        return;
    const FrameRect rect = FrameGetRect(entry);
    // An entry not laid out yet has no height, say y0 and y1 both 0, and its rectangle is no
    // target to scroll to. The next advance step tries again.
    if (rect.y1 - rect.y0 <= 0) {
        m_flags |= HINTS_LIST_PENDING_SCROLL;
        return;
    }
    CtlViewScrollToRect(view, rect);
}

// Once the scroll is done the flag is off, so the view is not pulled back when the player scrolls
// away.
void CListFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    if (m_flags & HINTS_LIST_PENDING_SCROLL)
        ScrollToSelected();
}

void CListFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t dialog = GetChildFrame(HINTS_LIST_CHILD_FRAME))
        FrameSetRect(dialog, {sized->x0, sized->y0, sized->x1, sized->y1});
}

}  // namespace

}  // namespace Ui::HintsDialog

void HintsListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::HintsDialog::CListFrame::FrameProc(hdr, param, out);
}
