// The auto-complete edit's class procedure, its candidates, the refresh
// after each edit by the player, the Up and Down keys, focus and the list's
// notifications, and the wrapper.

#include "Engine/Controls/CtlEditAutoCompleteInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Controls/CtlView.h"

#include <algorithm>

namespace CtlEditAutoComplete {

namespace {

// Engine keys the class takes from the edit.
enum : uint32_t {
    CTL_EDIT_AUTOCOMPLETE_KEY_DOWN = 28,
    CTL_EDIT_AUTOCOMPLETE_KEY_UP = 31,
};

inline constexpr uint32_t CTL_EDIT_AUTOCOMPLETE_BUCKETS = 1024;

// Ids of candidates, for the whole process; 0 is no row's code.
uint32_t s_nextCandidateId;

// Pre-increments, so the first id is 1. When the counter wraps from 0xFFFFFFFF to 0, the second
// increment moves it on to 1.
uint32_t CtlEditAutoCompleteNextId() {
    if (++s_nextCandidateId == 0)
        ++s_nextCandidateId;
    return s_nextCandidateId;
}

// The arrays count their terminator: "ab" has a count of 3 and a length of 2. An array without any
// element gives 0 instead of wrapping below zero.
uint32_t CtlEditAutoCompleteLength(const TFArray<char16_t>& text) {
    return text.Count() ? text.Count() - 1 : 0;
}

}  // namespace

CAutoComplete::Candidate::Candidate(const TFArray<char16_t>& text, uint32_t id, uint32_t generation)
    : m_text(text), m_id(id), m_generation(generation) {
    // The key is set from the member's own array, not from the parameter, because SetCandidates
    // reuses one array for string after string.
    SetString(m_text.Ptr());
}

CAutoComplete::CAutoComplete() {
    // A lone terminator is the empty text, with a count of 1. The first typed character gives a
    // count of 2, so Refresh sees it as growth, and WalkList can hand Ptr() to the edit before
    // anything was typed.
    m_lastText.Add(0);
    m_candidates.Init(CTL_EDIT_AUTOCOMPLETE_BUCKETS);
}

// ---- Messages ----

void CAutoComplete::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_EDIT_AUTOCOMPLETE_MSG_SET_CANDIDATES: SetCandidates(static_cast<const TFArray<char16_t>*>(param)); break;
    case CTL_EDIT_AUTOCOMPLETE_MSG_GET_LOOK:
        ASSERTMSG(out, "look");
        if (out)
            *static_cast<CtlEditAutoCompleteLook*>(out) = CtlEditAutoCompleteDefaultLook();
        break;
    default: break;  // the edit's
    }
}

void CAutoComplete::OnMsg(TCtlMsg<FRAME_MSG_NOTIFY_SELF>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg && msg->notifyId == CTL_EDIT_NOTIFY_CHANGED)
        Refresh();
}

void CAutoComplete::OnMsg(TCtlMsg<FRAME_MSG_FOCUS>, const FrameMsgHdr& hdr, void* param, void*) {
    // A null param is the loss of focus and closes the list. On gaining focus only the ALWAYS
    // style opens one here; otherwise the list waits for Refresh.
    if (!param)
        DestroyList();
    else if ((hdr.style & CTL_EDIT_STYLE_AUTOCOMPLETE_ALWAYS) && !List())
        CreateList();
}

void CAutoComplete::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (const auto* msg = static_cast<const FrameSizedMsg*>(param))
        PlaceList({msg->width, msg->height});
}

void CAutoComplete::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // A row's notification arrives wrapped: the list is the sender and data points to the row's
    // own message. The childId test drops messages from a list that is no longer the current one.
    if (msg && msg->childCode == CTL_EDIT_AUTOCOMPLETE_CHILD_LIST && msg->notifyId == CTL_FRAME_LIST_NOTIFY_ITEM &&
        msg->data && msg->childId == List())
        OnRowNotify(*static_cast<const FrameNotifyMsg*>(msg->data));
}

// ---- Candidates ----

// Strings are read up to each 0 and up to the array's end, so an array
// without its last 0 or cut inside a string reads nothing beyond it.
void CAutoComplete::SetCandidates(const TFArray<char16_t>* strings) {
    ASSERTMSG(strings, "candidates");
    if (!strings)
        return;
    // The generation is a mark that flips between 0 and 1. Strings found in the array get the new
    // mark, and whatever still carries the old one is dropped at the end. An empty array marks
    // nothing, so all go.
    const uint32_t generation = !m_generation;
    const char16_t* data = strings->Ptr();
    const unsigned count = strings->Count();
    TFArray<char16_t> text;
    // For the four elements a, 0, 0, b the starts are 0, 2 and 3: "a" is taken, the empty string
    // at 2 is skipped, and "b" ends at the count of 4.
    for (unsigned start = 0, end = 0; start < count; start = end + 1) {
        end = start;
        while (end < count && data[end])
            ++end;
        if (end == start)
            continue;
        text.Set(data + start, end - start);
        text.Add(0);
        // False means the frame went away during a message, so no member may be touched after it.
        if (!TakeCandidate(text, generation))
            return;
    }
    DropCandidates(generation);
}

bool CAutoComplete::TakeCandidate(const TFArray<char16_t>& text, uint32_t generation) {
    // A known string is only re-marked and keeps its id and row. A string that comes twice in the
    // array also ends here the second time.
    if (Candidate* same = m_candidates.Find(CandidateKey(text.Ptr()))) {
        same->m_generation = generation;
        return true;
    }
    auto* candidate = new Candidate(text, CtlEditAutoCompleteNextId(), generation);
    m_candidates.Add(candidate, StrHashI(candidate->Text()));
    if (!Content())
        return true;
    // The id is kept in a local because getting the look can run other classes' code, after which
    // this frame may be gone. The content is asked for again for the same reason: the list may
    // have closed meanwhile.
    const uint32_t id = ThisFrame();
    const CtlEditAutoCompleteLook look = Look();
    if (!FrameIsValid(id))
        return false;
    if (const uint32_t content = Content())
        AddRow(content, look.rowProc, *candidate);
    return FrameIsValid(id);
}

void CAutoComplete::DropCandidates(uint32_t keptGeneration) {
    const uint32_t id = ThisFrame();
    for (Candidate* candidate = m_candidates.Head(); candidate;) {
        // The successor is fetched first, since the current candidate may be deleted below.
        Candidate* next = m_candidates.Next(candidate);
        if (candidate->m_generation != keptGeneration) {
            // The code outlives the candidate: it is still needed to find the row once the
            // candidate is out of the table and deleted.
            const uint32_t code = candidate->m_id;
            m_candidates.Remove(candidate);
            delete candidate;
            const uint32_t content = Content();
            if (content && CtlFrameListGetItemFrameId(content, code))
                FrameSendMsgEx2(content, reinterpret_cast<void*>(uintptr_t(code)));
            if (!FrameIsValid(id))
                return;
        }
        candidate = next;
    }
    // Stored only after the whole table was walked, when each remaining candidate carries this
    // mark. The next SetCandidates flips from it.
    m_generation = keptGeneration;
}

// ---- Typing ----

// After each edit by the player: the rows that begin with the typed text
// show, and a text that grew is completed by the first of them.
void CAutoComplete::Refresh() {
    const uint32_t id = ThisFrame();
    TFArray<char16_t> typed;
    CtlEditGetTextArray(id, &typed);
    if (!FrameIsValid(id))
        return;
    const uint32_t typedCount = typed.Count();
    // Only lengths are compared. After "i" was completed, typing "t" over the selected part leaves
    // "It", count 3 against 2, and completes again. Deleting the selected part leaves "I", count 2
    // against 2, so the completion doesn't come straight back.
    const bool grew = typedCount > m_lastText.Count();
    // The rows are filtered by the text as typed, also those made now.
    m_lastText = typed;
    // A count of 1 is just the terminator, so this is the empty text.
    if (typedCount <= 1 && !FrameTestStyles(id, CTL_EDIT_STYLE_AUTOCOMPLETE_ALWAYS)) {
        DestroyList();
        return;
    }
    if (!FrameHasFocus(id))
        return;
    if (const uint32_t content = Content())
        FilterRows(content);
    else if (!CreateList())
        return;
    if (!FrameIsValid(id))
        return;
    const uint32_t content = Content();
    if (!content)
        return;
    if (!grew)
        CtlSendMsg88Void(content);
    else
        Complete(typedCount);
}

// The typed text becomes the first shown row's; the added part is selected.
void CAutoComplete::Complete(uint32_t typedCount) {
    uint32_t row = 0;
    CtlFrameListGetRelatedShownItem(Content(), CTL_FRAME_LIST_FIRST, 0, &row, nullptr);
    if (!row)
        return;
    TFArray<char16_t> text;
    CtlTextSelectableGetText(row, &text);
    const uint32_t length = CtlEditAutoCompleteLength(text);
    // Growth makes typedCount at least 1, so the subtraction can't wrap. For a typed "i" the count
    // is 2; with the row "Item 10" of length 7 the cursor goes to 7 and the anchor to 1, which
    // selects "tem 10". The typed letter takes the candidate's case.
    if (length >= typedCount - 1)
        TakeText(text.Ptr(), length, typedCount - 1);
}

// Leaves m_lastText alone, so it still holds what was typed and WalkList can restore it.
void CAutoComplete::TakeText(const char16_t* text, uint32_t cursorIndex, uint32_t selectionIndex) const {
    const uint32_t id = ThisFrame();
    CtlEditSetText(id, text);
    if (!FrameIsValid(id))
        return;
    // The edit may have filtered or cut the text.
    const uint32_t length = CtlGetMsg76(id);
    // Both ends are clamped to what the edit kept: if it cut "Item 10" to 5 characters, cursor 7
    // becomes 5 and anchor 1 stays.
    if (FrameIsValid(id))
        CtlEditSetSelection(id, std::min(cursorIndex, length), std::min(selectionIndex, length));
}

// ---- Keys ----

// From the selected row to the next or previous shown one, and past the
// last back to the typed text; without a selection to the first or last.
void CAutoComplete::WalkList(bool down) {
    const uint32_t content = Content();
    if (!content)
        return;
    const uint32_t id = ThisFrame();
    uint32_t selected = 0;
    const bool haveSelection = CtlFrameListGetSelection(content, &selected);
    uint32_t row = 0, code = 0;
    if (haveSelection)
        CtlFrameListGetRelatedShownItem(content, down ? CTL_FRAME_LIST_AFTER : CTL_FRAME_LIST_BEFORE, selected, &row,
                                        &code);
    else
        CtlFrameListGetRelatedShownItem(content, down ? CTL_FRAME_LIST_FIRST : CTL_FRAME_LIST_LAST, 0, &row, &code);
    // Without a selection, no row is shown at all and the text stays. With one, the walk left the
    // list at either end, also upwards from the first row.
    if (!row) {
        if (!haveSelection)
            return;
        CtlSendMsg88Void(content);
        if (FrameIsValid(id))
            CtlEditSetText(id, m_lastText.Ptr());
        return;
    }
    CtlSendMsg90(content, &code);
    if (!FrameIsValid(row))
        return;
    TFArray<char16_t> text;
    CtlTextSelectableGetText(row, &text);
    CtlEditSetText(id, text.Ptr());
    // Setting the text can run code that closes the list or the edit, so both are checked before
    // scrolling.
    if (FrameIsValid(id) && FrameIsValid(content))
        ScrollToSelection(content);
}

// ---- The list's notifications ----

void CAutoComplete::OnRowNotify(const FrameNotifyMsg& row) {
    const uint32_t content = Content();
    if (!content)
        return;
    if (row.notifyId == CTL_TEXT_SELECTABLE_NOTIFY_ACTIVATED) {
        TFArray<char16_t> text;
        CtlTextSelectableGetText(row.childId, &text);
        const uint32_t id = ThisFrame();
        // Cursor at the end and anchor at 0 select the whole text. It was copied out of the row
        // first, and the list is closed only afterwards.
        TakeText(text.Ptr(), CtlEditAutoCompleteLength(text), 0);
        if (FrameIsValid(id))
            DestroyList();
    } else if (row.notifyId == CTL_TEXT_SELECTABLE_NOTIFY_TEXT_SET && row.param == 0) {
        // A row's place and whether it shows both depend on its text, so it is sorted again and
        // then filtered. The code is copied because the message takes its address.
        uint32_t code = row.childCode;
        FrameSendMsg(content, CTL_FRAME_LIST_MSG_RESORT_ITEM, &code, nullptr);
        if (FrameIsValid(content))
            FilterRow(content, code);
    }
}

}  // namespace CtlEditAutoComplete

// ---- The class ----

void CtlEditAutoCompleteFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    using CtlEditAutoComplete::CAutoComplete;
    if (hdr && hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        if (auto* query = static_cast<FrameClassQuery*>(param))
            *query->baseProcOut = CtlEdit;
        return;
    }
    if (hdr && hdr->msgId == FRAME_MSG_KEY_DOWN && param) {
        const uint32_t key = static_cast<const FrameKeyMsg*>(param)->key;
        if (key == CtlEditAutoComplete::CTL_EDIT_AUTOCOMPLETE_KEY_DOWN ||
            key == CtlEditAutoComplete::CTL_EDIT_AUTOCOMPLETE_KEY_UP) {
            // Both keys end here even when no list is open: WalkList then does nothing, and the
            // key isn't passed on.
            if (CAutoComplete* object = TCtlInstance<CAutoComplete>::GetInstance(hdr))
                object->WalkList(key == CtlEditAutoComplete::CTL_EDIT_AUTOCOMPLETE_KEY_DOWN);
            return;
        }
    }
    TCtlInstance<CAutoComplete>::FrameProc(hdr, param, out);
}

CtlEditAutoCompleteLook CtlEditAutoCompleteDefaultLook() {
    // The values are positional and must follow the field order of CtlEditAutoCompleteLook; the
    // last one is maxHeight.
    return {CtlTextSelectableFrameProc, CtlViewBaseProc, 0, 0, 0, 0, 100.0f};
}

void CtlEditAutoCompleteSetCandidates(uint32_t frameId, const TFArray<char16_t>& candidates) {
    ASSERTMSG(frameId, "frameId");
    if (frameId)
        FrameSendMsg(frameId, CTL_EDIT_AUTOCOMPLETE_MSG_SET_CANDIDATES, const_cast<TFArray<char16_t>*>(&candidates),
                     nullptr);
}
