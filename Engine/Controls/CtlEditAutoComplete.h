#pragma once
// The auto-complete edit: a class stacked on the edit control (CtlEdit) that
// adds type-ahead completion. The owner gives it candidate strings; while
// the player types, a list pops up under the edit with the candidates that
// begin with the typed text (without regard to case), sorted with numbers
// by value; when the text grew, the first shown candidate completes it and
// the completed part is selected. Up and Down walk the list, activating a
// row takes its text. The edit's notifications still reach the owner.
// docs/controls.md lists the messages. Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The class: stacked on CtlEdit, which it names as its base.
void CtlEditAutoCompleteFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

enum : uint32_t {
    // The list is shown on focus and for an empty text, listing every
    // candidate.
    CTL_EDIT_STYLE_AUTOCOMPLETE_ALWAYS = 0x200000,
};

enum : uint32_t {
    // Param const TFArray<char16_t>*: strings separated by 0 characters.
    CTL_EDIT_AUTOCOMPLETE_MSG_SET_CANDIDATES = 89,
    // Sent to itself before the list is made or placed: out
    // CtlEditAutoCompleteLook, for the classes stacked on it to answer.
    CTL_EDIT_AUTOCOMPLETE_MSG_GET_LOOK = 90,
};

// The candidate list's child code under the edit.
inline constexpr uint32_t CTL_EDIT_AUTOCOMPLETE_CHILD_LIST = 0;

// How the list looks and where it goes, in the edit's units (y up).
struct CtlEditAutoCompleteLook {
    FFrameProc rowProc;   // each candidate's row: a selectable text row
    FFrameProc listProc;  // the list: a scroll view
    float xOffset;        // the list's left edge from the edit's
    float widthExtra;     // added to the edit's width less the offset
    // Below the screen the list opens above the edit: its bottom edge this
    // far above the edit's top edge.
    float flippedY;
    // The list's top edge this far above the edit's bottom edge (0: it
    // hangs right under the edit).
    float y;
    float maxHeight;
};

// The default look: selectable text rows in a scroll view, under the edit
// and as wide, at most 100 high.
CtlEditAutoCompleteLook CtlEditAutoCompleteDefaultLook();

// Replaces the candidates with the strings of the array (each ended by a 0,
// the last one also by the array's end); an empty array removes them all.
// Candidates already present keep their rows.
void CtlEditAutoCompleteSetCandidates(uint32_t frameId, const TFArray<char16_t>& candidates);
