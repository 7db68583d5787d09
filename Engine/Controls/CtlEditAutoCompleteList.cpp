// The auto-complete edit's candidate list: a scroll view under the edit
// whose content is a frame list with its selection layer, one selectable
// text row per candidate, sorted with numbers by value; its making, its
// place, and the rows shown for the typed text.

#include "Engine/Controls/CtlEditAutoCompleteInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Controls/CtlView.h"

#include <algorithm>

namespace CtlEditAutoComplete {

namespace {

// Escape or a press outside closes the list; a change of its natural size
// places it again. A popup, so that the edit, which clips its children,
// does not hide it.
constexpr uint32_t CTL_EDIT_AUTOCOMPLETE_LIST_STYLE =
    FRAME_STYLE_EPHEMERAL | FRAME_STYLE_POPUP | FRAME_STYLE_SIZE_TO_PARENT | CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr int32_t CTL_EDIT_AUTOCOMPLETE_LIST_LAYER = -1;
// Activated on the release over it, one line, selected under the mouse.
constexpr uint32_t CTL_EDIT_AUTOCOMPLETE_ROW_STYLE = CTL_TEXT_SELECTABLE_STYLE_ACTIVATE_ON_RELEASE |
                                                     CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE |
                                                     CTL_TEXT_SELECTABLE_STYLE_SELECT_ON_HOVER;

Vec2 CtlEditAutoCompleteSize(uint32_t frameId) {
    const FrameRect r = FrameGetRect(frameId);
    return {r.x1 - r.x0, r.y1 - r.y0};
}

}  // namespace

uint32_t CAutoComplete::List() const {
    return FrameGetChild(ThisFrame(), CTL_EDIT_AUTOCOMPLETE_CHILD_LIST);
}

uint32_t CAutoComplete::Content() const {
    const uint32_t view = List();
    return view ? CtlViewGetContentFrameId(view) : 0;
}

CtlEditAutoCompleteLook CAutoComplete::Look() const {
    CtlEditAutoCompleteLook look{};
    FrameSendMsg(ThisFrame(), CTL_EDIT_AUTOCOMPLETE_MSG_GET_LOOK, nullptr, &look);
    return look;
}

bool CAutoComplete::CreateList() {
    const uint32_t id = ThisFrame();
    ASSERTMSG(!List(), "!FrameGetChild(m_frameId, CHILD_CANDIDATE_LIST)");
    if (List())
        return false;
    const CtlEditAutoCompleteLook look = Look();
    if (!FrameIsValid(id))
        return false;
    ASSERTMSG(look.listProc && look.rowProc, "look.listProc && look.rowProc");
    if (!look.listProc || !look.rowProc)
        return false;
    CtlViewFrameRecord content{0, CtlFrameListSelectProc, nullptr};
    const uint32_t view =
        FrameCreate(id, CTL_EDIT_AUTOCOMPLETE_LIST_STYLE, CTL_EDIT_AUTOCOMPLETE_CHILD_LIST, look.listProc, &content);
    if (!FrameIsValid(id) || !FrameIsValid(view))
        return false;
    FrameSetLayer(view, CTL_EDIT_AUTOCOMPLETE_LIST_LAYER);
    const uint32_t list = CtlViewGetContentFrameId(view);
    if (!list)
        return false;
    // Before the rows: each row is placed as its text comes.
    FCtlFrameListSortHandler sort = CtlTextSelectableSortPredicate;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
    for (const Candidate* candidate = m_candidates.Head(); candidate; candidate = m_candidates.Next(candidate)) {
        AddRow(list, look.rowProc, *candidate);
        if (!FrameIsValid(id) || !FrameIsValid(list))
            return false;
    }
    PlaceList(CtlEditAutoCompleteSize(id));
    return FrameIsValid(id) && List();
}

void CAutoComplete::DestroyList() const {
    if (const uint32_t view = List())
        FrameDestroy(view);
}

// Under the edit at its natural height within the look's maximum; above
// the edit when its lower corner would be below the screen.
void CAutoComplete::PlaceList(Vec2 size) const {
    const uint32_t id = ThisFrame();
    const uint32_t view = List();
    if (!view)
        return;
    const CtlEditAutoCompleteLook look = Look();
    if (!FrameIsValid(id) || !FrameIsValid(view))
        return;
    const float width = std::max(0.0f, size.x - look.xOffset + look.widthExtra);
    const Vec2 natural = FrameGetNativeSizeFit(view, {width, look.maxHeight});
    if (!FrameIsValid(id) || !FrameIsValid(view))
        return;
    const float height = look.maxHeight > 0 ? std::min(natural.y, look.maxHeight) : natural.y;
    Vec2 corner{look.xOffset, look.y - height};
    if (FrameLocalToScreen(id, corner).y < 0)
        corner.y = size.y + look.flippedY;
    FrameSetPosAndSize(view, corner, {width, height});
}

// A shown row; its text comes with message 82, whose notification places
// and filters it.
void CAutoComplete::AddRow(uint32_t content, FFrameProc rowProc, const Candidate& candidate) const {
    const uint32_t row =
        CtlFrameListAddItem(content, CTL_EDIT_AUTOCOMPLETE_ROW_STYLE, candidate.m_id, rowProc, nullptr);
    if (row)
        CtlSendMsg82(row, const_cast<char16_t*>(candidate.Text()));
}

void CAutoComplete::FilterRow(uint32_t content, uint32_t code) const {
    const uint32_t row = CtlFrameListGetItemFrameId(content, code);
    if (!row)
        return;
    TFArray<char16_t> text;
    CtlTextSelectableGetText(row, &text);
    if (!text.Count() || !text[0])
        return;
    const uint32_t typedLength = m_lastText.Count() - 1;
    CtlFrameListShowItem(content, code, StrCmpI(text.Ptr(), m_lastText.Ptr(), typedLength) == 0);
}

void CAutoComplete::FilterRows(uint32_t content) const {
    const uint32_t id = ThisFrame();
    for (const Candidate* candidate = m_candidates.Head(); candidate; candidate = m_candidates.Next(candidate)) {
        FilterRow(content, candidate->m_id);
        if (!FrameIsValid(id) || !FrameIsValid(content))
            return;
    }
}

void CAutoComplete::ScrollToSelection(uint32_t content) const {
    uint32_t code = 0;
    if (!CtlFrameListGetSelection(content, &code))
        return;
    FrameRect rect{};
    CtlFrameListGetItemRect(content, code, &rect);
    if (const uint32_t view = List())
        CtlViewScrollToRect(view, FrameScreenToLocalRect(content, rect));
}

}  // namespace CtlEditAutoComplete
