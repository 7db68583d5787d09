#pragma once
// The input-method candidate window: one page of conversion candidates in
// numbered rows, side by side (horizontal pages, with paging buttons and a
// page label) or one under the other (vertical pages, with a scroll bar),
// the selected candidate highlighted. The edit that composes makes it from
// the input-method candidate message and passes each new page on as
// message 72. The user's choices go back to the input method as device
// commands (GrDevImeControl); the paging buttons page the input method's
// list (InputImePageDown, InputImePageUp). A bottom class: it passes no
// message on. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Child codes: the rows are CHILD_CANDIDATE_FIRST up to, not including,
// CHILD_CANDIDATE_TERM.
enum : uint32_t {
    CTL_IME_CAND_CHILD_NEXT_PAGE = 0,  // a button labelled ">"
    CTL_IME_CAND_CHILD_PREV_PAGE = 1,  // a button labelled "<"
    CHILD_CANDIDATE_FIRST = 2,
    CHILD_CANDIDATE_TERM = 12,
    CTL_IME_CAND_CHILD_SCROLL = 13,
    CTL_IME_CAND_CHILD_PAGE_LABEL = 14,  // a text control
};

// Rows, at most this many candidates a page.
inline constexpr uint32_t CTL_IME_CAND_ROWS = CHILD_CANDIDATE_TERM - CHILD_CANDIDATE_FIRST;

enum : uint32_t {
    // param const FrameImeCandidatesMsg*: the new page; its strings are
    // read from its block, never past the block's byte count.
    CTL_IME_CAND_MSG_SET_PAGE = 72,
    // Sent to itself at creation, layout, measuring and each new page, out
    // CtlImeCandClassRecord*, preset to the defaults: a class stacked on it
    // may change its children's classes and its measures.
    CTL_IME_CAND_MSG_GET_CLASS = 73,
};

// Message 73's record. A procedure left null is the default one.
struct CtlImeCandClassRecord {
    FFrameProc nextPageProc;  // CtlBtnDefaultLookProc
    FFrameProc prevPageProc;  // CtlBtnDefaultLookProc
    FFrameProc rowProc;       // CtlImeCandRowProc
    FFrameProc scrollProc;    // CtlScrollProc
    FFrameProc pageLabelProc;  // CtlTextFrameProc
    float prevPageGap;         // 2: left of the previous-page button
    float scrollGap;           // 0: left of the scroll bar
    float pageLabelGap;        // 6: left of the page label
    float horizontalNumberWidth;  // 16: the rows' number column on horizontal pages
    float verticalMinWidth;       // 60: the rows' least width on vertical pages
    float verticalNumberWidth;    // 24: the number column on vertical pages
};

void CtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* out);
// The default row: a selectable row whose number is centred in its column.
void CtlImeCandRowProc(const FrameMsgHdr* hdr, void* param, void* out);
