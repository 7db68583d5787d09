#pragma once
// The auto-complete edit's object, shared by its two files: the candidates,
// the refresh, the keys and the list's notifications (CtlEditAutoComplete.cpp)
// and the candidate list itself (CtlEditAutoCompleteList.cpp).

#include "Engine/Controls/CtlEditAutoComplete.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CtlEditAutoComplete {

class CAutoComplete final : public TCtlInstance<CAutoComplete> {
public:
    using CandidateKey = THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>;

    // One candidate string; the key points into its own copy.
    class Candidate final : public CandidateKey {
    public:
        Candidate(const TFArray<char16_t>& text, uint32_t id, uint32_t generation);
        Candidate(const Candidate&) = delete;
        Candidate& operator=(const Candidate&) = delete;
        ~Candidate() override = default;

        const char16_t* Text() const { return m_text.Ptr(); }

        TFArray<char16_t> m_text;  // with its terminator
        uint32_t m_id;             // the row's child code
        uint32_t m_generation;
    };

    CAutoComplete();
    CAutoComplete(const CAutoComplete&) = delete;
    CAutoComplete& operator=(const CAutoComplete&) = delete;
    ~CAutoComplete() { m_candidates.Destroy(); }

    // Up (false) and Down (true), which the class takes from the edit.
    void WalkList(bool down);

private:
    friend class TCtlInstance<CAutoComplete>;
    struct Record {};  // none

    void OnMsg(TCtlMsg<FRAME_MSG_FOCUS>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_NOTIFY_SELF>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // Candidates.
    void SetCandidates(const TFArray<char16_t>* strings);
    // Marks the candidate equal to the string, or makes one (and its row);
    // false when the edit died on the way.
    bool TakeCandidate(const TFArray<char16_t>& text, uint32_t generation);
    void DropCandidates(uint32_t keptGeneration);

    // Typing.
    void Refresh();
    void Complete(uint32_t typedCount);
    // The edit's text and selection, the indices kept within its text.
    void TakeText(const char16_t* text, uint32_t cursorIndex, uint32_t selectionIndex) const;
    void OnRowNotify(const FrameNotifyMsg& row);

    // The list (CtlEditAutoCompleteList.cpp).
    uint32_t List() const;
    uint32_t Content() const;
    CtlEditAutoCompleteLook Look() const;
    // False when no list came of it.
    bool CreateList();
    void DestroyList() const;
    void PlaceList(Vec2 size) const;
    void AddRow(uint32_t content, FFrameProc rowProc, const Candidate& candidate) const;
    // Shows or hides the row by the typed text; a row without text stays.
    void FilterRow(uint32_t content, uint32_t code) const;
    void FilterRows(uint32_t content) const;
    void ScrollToSelection(uint32_t content) const;

    TFArray<char16_t> m_lastText;  // the text of the last refresh, terminated
    THashTable<Candidate, CandidateKey> m_candidates;
    uint32_t m_generation = 0;
};

}  // namespace CtlEditAutoComplete
